/*
 * Answers small questions about the database's records: the text of one column, whether a matching
 * document, item, plate or payment exists, whether a code belongs to a comma-separated list. The
 * yes/no checks that query the database run inside guarded, which turns an exception into an error
 * box and a fixed answer; the functions that return text let exceptions reach their caller. Values
 * travel as query parameters. Table and column names supplied by callers go through the schema
 * functions before they are quoted into the SQL.
 */
#include "lib/ConsultaCampo.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/plain_number.h"
#include "platform/ui/messages.h"

namespace lib {
namespace {

std::string trimLeft(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

std::string upperAscii(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // the bytes of accented letters have where char is signed.
  for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// Accepts only text that is a whole number from end to end: "-12" passes, while "", " 12", "+12",
// "12a" and a number too large for long long answer false.
bool parseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The text form of a value read from a column of the given declared type.
std::string textForm(const db::Field& f, const std::string& tabela, const std::string& campo) {
  if (f.isNull()) return {};
  std::string v = f.asString();
  const schema::Table* t = schema::find(tabela);
  const schema::Column* col = t ? t->column(campo) : nullptr;
  // A table or column the declared schema does not know has no type to format by, so its stored
  // text is answered unchanged.
  if (!col) return v;
  const std::string type = schema::normaliseType(col->type);
  // Dates become day-first text: "2024-03-05 14:07:09" gives "05/03/2024 14:07:09" from a datetime
  // column and "05/03/2024" from a date column. A value that parses as a null date gives empty
  // text.
  if (type == "date" || type == "datetime") {
    auto dt = rtl::parseIsoDateTime(v);
    if (dt.isNull()) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", dt.date.day, dt.date.month, dt.date.year);
    // The date is copied out of buf here because the time part below writes over the same buffer.
    std::string out = buf;
    if (type == "datetime") {
      std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", dt.time.hour, dt.time.minute,
                    dt.time.second);
      out += buf;
    }
    return out;
  }
  // The rfind at position 0 is a prefix test, so a decimal type that carries its size matches too.
  // Only the decimal point changes, and no thousands separator is added: "1234.50" becomes
  // "1234,50".
  if (type == "double" || type == "float" || type.rfind("decimal", 0) == 0) {
    for (auto& ch : v)
      if (ch == '.') ch = ',';
  }
  return v;
}

bool anyRow(db::Connection& c, const std::string& sql, const db::Params& p) {
  return !c.query(sql, p).empty();
}

// Finds codigo as a whole item of the list, by text. With "2" in "12,2,20" the hit at position 1
// is refused because "1" stands before it, and the one at position 3 is accepted between its
// commas. Only the spaces that open the list are dropped; one after a comma belongs to the item,
// so "1, 2" does not contain "2".
bool inList(const std::string& codigo, const std::string& lista) {
  const std::string l = trimLeft(lista);
  if (codigo.empty() || l.size() < codigo.size()) return false;
  for (std::size_t p = 0; p + codigo.size() <= l.size(); ++p) {
    if (l.compare(p, codigo.size(), codigo) != 0) continue;
    const bool startOk = p == 0 || l[p - 1] == ',';
    const std::size_t after = p + codigo.size();
    const bool endOk = after == l.size() || l[after] == ',';
    if (startOk && endOk) return true;
  }
  return false;
}

// The database form: the list's codes that exist in `tabela`, then the code among them.
bool codeInTable(db::Connection& c, const char* tabela, int codigo, const std::string& lista) {
  // An empty list would produce "IN ()", which MySQL rejects, so it is refused here with a
  // readable message.
  if (lista.empty()) throw std::runtime_error("Lista de códigos vazia.");
  std::vector<long long> codes;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = lista.find(',', start);
    std::string item = lista.substr(start, comma == std::string::npos ? std::string::npos
                                                                      : comma - start);
    long long v = 0;
    // One bad item rejects the whole list: "3,,5" and "3, 5" both throw, on the empty item and on
    // the one with a space.
    if (!parseInt(item, v)) throw std::runtime_error("'" + item + "' não é um número inteiro válido.");
    codes.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::string sql = std::string("SELECT Controle FROM ") + tabela + " WHERE Controle IN (";
  db::Params p;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // Each code gets a numbered parameter, so "3,7" builds "IN (:p0, :p1)" with p0 = 3 and p1 = 7.
    const std::string name = "p" + std::to_string(i);
    sql += (i ? ", :" : ":") + name;
    p.set(name, static_cast<std::int64_t>(codes[i]));
  }
  sql += ")";
  // The query returns the listed codes that exist in the table, so true needs both: codigo is in
  // the list and has a row there.
  for (const auto& r : c.query(sql, p))
    if (r["Controle"].asInt() == codigo) return true;
  return false;
}

// Runs f and answers its result. When f throws a std::exception, the user sees a box with operacao
// and the message, and the caller gets onFailure, which it cannot tell apart from a real answer.
// Each check therefore chooses the value that suits it.
template <typename F>
bool guarded(const char* operacao, bool onFailure, F f) {
  try {
    return f();
  } catch (const std::exception& e) {
    ui::showError(operacao, e.what());
    return onFailure;
  }
}

// Looks for a row with the same person, fiscal document type and number. tabela and pessoaCol are
// joined into the SQL as they are, so callers must pass fixed names, as the three checks below do.
// A pessoa that is not a whole number throws before any query.
bool duplicateDocument(db::Connection& c, const char* tabela, const char* pessoaCol,
                       const std::string& pessoa, const std::string& docFiscal,
                       const std::string& numFiscal) {
  long long p = 0;
  if (!parseInt(pessoa, p)) throw std::runtime_error("'" + pessoa + "' não é um número inteiro válido.");
  return anyRow(c,
                std::string("SELECT 1 FROM ") + tabela + " WHERE " + pessoaCol +
                    " = :pP AND DocFiscal = :pD AND NumFiscal = :pN LIMIT 1",
                {{"pP", static_cast<std::int64_t>(p)}, {"pD", docFiscal}, {"pN", numFiscal}});
}

// TIS is what separates the two callers: ExisteProduto asks for "00" and ExisteServico for "09".
bool itemOfKind(db::Connection& c, const std::string& documento, const std::string& numero,
                const char* tis) {
  return anyRow(c,
                "SELECT 1 FROM titemvenda WHERE Documento = :pD AND Numero = :pN AND TIS = :pT LIMIT 1",
                {{"pD", documento}, {"pN", numero}, {"pT", std::string(tis)}});
}

}  // namespace

// Reads campo from one row whose campoChave equals valorChave. No row, a null and an empty value
// all answer empty text. The query has no ORDER BY, so campoChave should identify a single row;
// among several the server decides which is read.
std::string RetornaValorCampo(db::Connection& c, const std::string& campo,
                              const std::string& tabela, const std::string& campoChave,
                              const std::string& valorChave) {
  // A column this build declares is a known name; any other is asked of the database (a
  // restored backup's own tables), which costs two more round trips.
  const auto declarada = [&](const std::string& coluna) {
    const schema::Table* t = schema::find(tabela);
    return t && t->column(coluna);
  };
  if (!declarada(campo)) schema::requireLiveColumn(c, tabela, campo);
  if (!declarada(campoChave)) schema::requireLiveColumn(c, tabela, campoChave);
  auto r = c.query("SELECT " + db::quoteIdentifier(campo) + " AS v FROM " +
                       db::quoteIdentifier(tabela) + " WHERE " + db::quoteIdentifier(campoChave) +
                       " = :pV LIMIT 1",
                   {{"pV", valorChave}});
  return r.empty() ? std::string() : textForm(r[0]["v"], tabela, campo);
}

// A setting without a row reads as empty text, so callers cannot tell a missing setting from an
// empty one.
std::string RetornaConfiguracao(db::Connection& c, const std::string& chave) {
  return RetornaValorCampo(c, "Definicao", "tconfiguracao", "Configuracao", chave);
}

// The newest Data recorded for the plate in tabela, in the day-first form of textForm; empty when
// the plate has no row.
std::string RetornaUltimaDataPlaca(db::Connection& c, const std::string& tabela,
                                   const std::string& placa) {
  schema::requireColumn(tabela, "Data");
  schema::requireColumn(tabela, "Placa");
  auto r = c.query("SELECT Data AS v FROM " + db::quoteIdentifier(tabela) +
                       " WHERE Placa = :pP ORDER BY Data DESC LIMIT 1",
                   {{"pP", placa}});
  return r.empty() ? std::string() : textForm(r[0]["v"], tabela, "Data");
}

bool VerificaSeCampoJaExiste(db::Connection& c, const std::string& campo,
                             const std::string& tabela, const std::string& valor) {
  return guarded("verificar se campo ja existe", false, [&] {
    schema::requireColumn(tabela, campo);
    // There is no LIMIT here because the first row may differ only in case: with "abc" and "ABC"
    // stored, a search for "ABC" may have to pass over "abc".
    auto rows = c.query("SELECT " + db::quoteIdentifier(campo) + " AS v FROM " +
                            db::quoteIdentifier(tabela) + " WHERE " + db::quoteIdentifier(campo) +
                            " = :pV",
                        {{"pV", valor}});
    // The server may compare without regard to case; the exact text is demanded here.
    for (const auto& r : rows)
      if (r["v"].asString() == valor) return true;
    return false;
  });
}

// Looks for a document of the same kind, person and total dated today. An unknown tipo answers
// false without a query or a box, while a total that cannot be parsed shows the box and answers
// false.
bool ConsultaRegistroIgual(db::Connection& c, const std::string& tipo, const std::string& total,
                           int pessoa) {
  return guarded("ConsultaRegistroIgual", false, [&] {
    const char* tabela = nullptr;
    const char* pessoaCol = "Cliente";
    if (tipo == "Orc") tabela = "torc";
    else if (tipo == "Venda") tabela = "tvenda";
    else if (tipo == "Compras") tabela = "tcompras", pessoaCol = "Fornecedor";
    else if (tipo == "Compl") tabela = "tcompl", pessoaCol = "Destinatario";
    else if (tipo == "Balcao") tabela = "tbalc";
    if (!tabela) return false;
    const auto valor = rtl::Decimal::parseDisplay(total);
    if (!valor) throw std::runtime_error("'" + total + "' não é um valor válido.");
    return anyRow(c,
                  std::string("SELECT 1 FROM ") + tabela + " WHERE " + pessoaCol +
                      " = :pP AND Data = :pD AND Total = :pT LIMIT 1",
                  {{"pP", static_cast<std::int64_t>(pessoa)}, {"pD", rtl::Date::today()}, {"pT", valor->sql()}});
  });
}

bool VerificaSeOrcamentoTemProdutoCalcao(db::Connection& c, const std::string& numero) {
  // Unlike the other guarded checks, a failure here answers true, so the quotation counts as
  // having the product when that could not be determined.
  return guarded("consultar produto calção", true, [&] {
    // When the setting is missing, produto is empty and the query still runs, looking for items
    // with an empty NumMaterial.
    const std::string produto = RetornaConfiguracao(c, "ProdutoCalcaoCoringa");
    return anyRow(c, "SELECT 1 FROM titemorc WHERE Numero = :pN AND NumMaterial = :pM LIMIT 1",
                  {{"pN", numero}, {"pM", produto}});
  });
}

bool ConsultaAssociacaoMedidaModelo(db::Connection& c, int medida, int marca, int modelo,
                                    const std::string& anoMod) {
  return guarded("ConsultaAssociacaoMedidaModelo", false, [&] {
    return anyRow(c,
                  "SELECT 1 FROM tmedidamodelo WHERE Medida = :pM AND Marca = :pMa AND "
                  "Modelo = :pMo AND AnoMod = :pA LIMIT 1",
                  {{"pM", static_cast<std::int64_t>(medida)},
                   {"pMa", static_cast<std::int64_t>(marca)},
                   {"pMo", static_cast<std::int64_t>(modelo)},
                   {"pA", anoMod}});
  });
}

bool VerificaSeExisteRecebimentoTEF(db::Connection& c, const std::string& documento,
                                    const std::string& numero) {
  return guarded("VerificaSeExisteRecebimentoTEF", false, [&] {
    return anyRow(c,
                  "SELECT 1 FROM trecebimento WHERE Tef = 'S' AND Documento = :pD AND Numero = :pN LIMIT 1",
                  {{"pD", documento}, {"pN", numero}});
  });
}

bool VerificaSeCompraJaExiste(db::Connection& c, const std::string& fornecedor,
                              const std::string& docFiscal, const std::string& numFiscal) {
  return guarded("consultar se compra ja existe", false, [&] {
    return duplicateDocument(c, "tcompras", "Fornecedor", fornecedor, docFiscal, numFiscal);
  });
}

bool VerificaSePedidoJaExiste(db::Connection& c, const std::string& fornecedor,
                              const std::string& docFiscal, const std::string& numFiscal) {
  return guarded("consultar se pedido ja existe", false, [&] {
    return duplicateDocument(c, "tped", "Fornecedor", fornecedor, docFiscal, numFiscal);
  });
}

bool VerificaSeComplementarJaExiste(db::Connection& c, const std::string& destinatario,
                                    const std::string& docFiscal, const std::string& numFiscal) {
  return guarded("consultar se nota complementar ja existe", false, [&] {
    return duplicateDocument(c, "tcompl", "Destinatario", destinatario, docFiscal, numFiscal);
  });
}

bool ExisteProduto(db::Connection& c, const std::string& documento, const std::string& numero) {
  return guarded("verificar ExisteProduto", false, [&] {
    // Another document type is an error, not a plain "no": the exception makes guarded show a box
    // before answering false. ExisteServico is stricter and takes "NC" alone.
    if (documento != "NC" && documento != "BC")
      throw std::runtime_error("Documento '" + documento + "' não aceito.");
    return itemOfKind(c, documento, numero, "00");
  });
}

bool ExisteServico(db::Connection& c, const std::string& documento, const std::string& numero) {
  return guarded("verificar ExisteServico", false, [&] {
    if (documento != "NC") throw std::runtime_error("Documento '" + documento + "' não aceito.");
    return itemOfKind(c, documento, numero, "09");
  });
}

// Slides along the text and asks tveic about the 7 and the 8 characters at each position. In
// "Placa ABC-1234" the 8 characters from position 6 are the plate with its hyphen. Each position
// costs one query until the first hit: 20 characters without a plate take 14, so long texts are
// slow.
bool VerificaSeContemPlaca(db::Connection& c, const std::string& texto) {
  const std::string t = trimLeft(texto);
  if (t.size() < 7) return false;
  return guarded("VerificaSeContemPlaca", false, [&] {
    for (std::size_t p = 0; p + 7 <= t.size(); ++p) {
      // At the last position only 7 characters remain; substr shortens the second piece and both
      // parameters are equal.
      if (anyRow(c, "SELECT 1 FROM tveic WHERE Placa = :p7 OR Placa = :p8 LIMIT 1",
                 {{"p7", t.substr(p, 7)}, {"p8", t.substr(p, 8)}}))
        return true;
    }
    return false;
  });
}

bool VerificaSePlacaConstaUltimaCompraGenerico(db::Connection& c, const std::string& produto,
                                               const std::string& placa) {
  return guarded("VerificaSePlacaConstaUltimaCompraGenerico", false, [&] {
    // Takes the latest purchase holding the product; the number breaks ties between purchases of
    // the same date. Older purchases are not searched, even when their notes mention the plate.
    auto r = c.query(
        "SELECT tcompras.Obs AS Obs FROM tcompras JOIN titemcompra ON titemcompra.Numero = "
        "tcompras.Numero WHERE titemcompra.Produto = :pP ORDER BY tcompras.Data DESC, "
        "tcompras.Numero DESC LIMIT 1",
        {{"pP", produto}});
    const std::string obs = trimLeft(r.empty() ? std::string() : r[0]["Obs"].asString());
    if (obs.size() <= 6) return false;
    for (std::size_t p = 0; p + 7 <= obs.size(); ++p) {
      // Only the note's text is put in upper case, so placa must already arrive that way to match.
      if (placa == upperAscii(obs.substr(p, 7)) || placa == upperAscii(obs.substr(p, 8)))
        return true;
    }
    return false;
  });
}

bool VerificaSeNatOperacaoAltDataMovEstoque(db::Connection& c, int codigo,
                                            const std::string& lista) {
  return guarded("VerificaSeNatOperacaoAltDataMovEstoque", false,
                 [&] { return codeInTable(c, "tnaturezaoperacao", codigo, lista); });
}

bool VerificaSeGrupoEstaNaConfiguracao(db::Connection& c, int codigo, const std::string& lista) {
  return guarded("VerificaSeGrupoEstaNaConfiguracao", false,
                 [&] { return codeInTable(c, "tgrupo", codigo, lista); });
}

// Compares text only and never touches the database, so a code deleted from its table still
// matches. Unlike the form that takes an int, an empty list answers false without a box, and "05"
// does not match "5".
bool VerificaSeGrupoEstaNaConfiguracaoPelaString(const std::string& codigo,
                                                 const std::string& lista) {
  return inList(codigo, lista);
}
bool VerificaSeFornEstaNaConfiguracaoPelaString(const std::string& codigo,
                                                const std::string& lista) {
  return inList(codigo, lista);
}
bool VerificaSeCliEstaNaConfiguracaoPelaString(const std::string& codigo,
                                               const std::string& lista) {
  return inList(codigo, lista);
}

// Goes by the state of the company with the lowest Controle: "SP" gives "SAT", "CE" gives "MFE",
// and any other state or an empty table gives empty text. The column test comes first because the
// SELECT would fail on a database without it.
std::string ModoSATDaEmpresa(db::Connection& c) {
  if (!schema::columnExists(c, "tempresa", "Estado")) return {};  // no company registry yet
  const auto r = c.query("SELECT Estado FROM tempresa ORDER BY Controle LIMIT 1");
  if (r.empty()) return {};
  const std::string uf = r[0]["Estado"].asString();
  return uf == "SP" ? "SAT" : uf == "CE" ? "MFE" : "";
}

}  // namespace lib
