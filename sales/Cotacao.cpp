/*
 * Searches, validates, saves, reads and deletes customer quotations, and formats phone and plate
 * fields key by key. A save expects an operator found through the user and a record that passed
 * validation, since it repeats none of those checks. Unset texts and keys are stored as NULL and
 * come back as empty texts and zeros, so a record can be read, edited and saved again. The key
 * functions hold no state: each takes the current text and one key, and answers the new text, or
 * nothing when the key is refused.
 */
#include "sales/Cotacao.h"

#include <cctype>
#include <stdexcept>

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"

namespace vendas {
namespace {

db::Param textoOuNulo(const std::string& t) { return t.empty() ? db::Param(nullptr) : db::Param(t); }
// Zero or less means nothing chosen and is stored as NULL; `inteiro` turns NULL back into 0 on
// reading.
db::Param chaveOuNula(std::int64_t v) { return v > 0 ? db::Param(v) : db::Param(nullptr); }
std::int64_t inteiro(const db::Field& f) { return f.isNull() ? 0 : f.asInt(); }
bool digito(char c) { return c >= '0' && c <= '9'; }
bool letra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

Consulta ConsultaCotacoes(const FiltroCotacao& f) {
  Consulta q;
  q.sql =
      "SELECT tcotacao.Controle, tcotacao.Nome, tcotacao.Telefone, tcotacao.Celular, tcotacao.Celular2, "
      "tcotacao.Medida, tcotacao.Veiculo, tcotacao.Data, tcotacao.Placa, tcotacao.Hora, tcotacao.Qtd, tcotacao.Edit, "
      "tcotacao.Operador, tcotacao.FilialIndicada, tmedida.Controle AS Controle_1, tmedida.Medida AS Medida_1, "
      "fp_modelo.codigo_modelo, fp_modelo.modelo, tfilial.Controle AS Controle_2, tfilial.Nome AS Nome_1, "
      "tvend.Controle AS Controle_3, tvend.Nome AS Nome_2 FROM tcotacao LEFT JOIN tmedida ON tcotacao.Medida = "
      "tmedida.Controle LEFT JOIN fp_modelo ON tcotacao.Veiculo = fp_modelo.codigo_modelo LEFT JOIN tvend ON "
      "tcotacao.Operador = tvend.Controle LEFT JOIN tfilial ON tcotacao.FilialIndicada = tfilial.Controle WHERE ";
  // Row 0 searches every column and the others one kind of data each. Rows shorter than nine are
  // filled up with null pointers, which end the loop below.
  static const char* colunas[][9] = {
      {"tcotacao.Nome", "tcotacao.Controle", "tcotacao.Telefone", "tcotacao.Celular", "tcotacao.Celular2",
       "tmedida.Medida", "fp_modelo.modelo", "tvend.Nome", "tfilial.Nome"},
      {"tcotacao.Controle"}, {"tcotacao.Nome"}, {"tcotacao.Telefone", "tcotacao.Celular", "tcotacao.Celular2"},
      {"tmedida.Medida"}, {"fp_modelo.modelo"}, {"tvend.Nome"}, {"tfilial.Nome"}};
  // A field number outside 0 to 7 falls back to the search over all columns.
  const int campo = f.campo >= 0 && f.campo <= 7 ? f.campo : 0;
  std::string cond;
  for (const char* col : colunas[campo]) {
    if (!col) break;
    cond += std::string(cond.empty() ? "" : " OR ") + col + " LIKE :pCriterio";
  }
  // The brackets are needed because AND binds tighter than OR: without them the operator and date
  // limits would apply to the last column only.
  q.sql += "(" + cond + ")";
  q.params.set("pCriterio", lib::PadraoContem(f.criterio));
  if (!f.todas) {
    q.sql += " AND tvend.Controle = :pOperador";
    q.params.set("pOperador", f.operador);
  }
  // Any `periodo` other than 0 or 1 leaves the dates unlimited.
  if (f.periodo == 0) {
    q.sql += " AND tcotacao.Data >= :pDataInicial";
    // Moves to day `dia` of the current month: on the 20th with `dia` 5, adding 5 - 20 = -15 days
    // gives the 5th.
    q.params.set("pDataInicial", f.hoje.addDays(f.dia - f.hoje.day));
  } else if (f.periodo == 1) {
    q.sql += " AND tcotacao.Data BETWEEN :pDataInicial AND :pDataFinal";
    q.params.set("pDataInicial", f.inicial);
    q.params.set("pDataFinal", f.final_);
  }
  q.sql += " GROUP BY tcotacao.Controle ORDER BY tcotacao.Data DESC, tcotacao.Hora DESC";
  return q;
}

// Answers 0 when no seller is tied to the user, a value `ValidaCotacao` refuses.
std::int64_t OperadorDoUsuario(db::Connection& c, std::int64_t usuario) {
  const std::string v = lib::RetornaValorCampo(c, "Controle", "tvend", "Usuario", std::to_string(usuario));
  return v.empty() ? 0 : std::stoll(v);
}

std::optional<int> DigitoFilial(const std::string& cnpjEmpresa) {
  const std::string d = lib::RemoveMascara(cnpjEmpresa);
  if (d.size() != 14) return std::nullopt;
  for (char c : d)
    if (!digito(c)) return std::nullopt;
  // The twelfth digit is the last one of the CNPJ's branch number: one ending in /0003-90 gives 3,
  // and so does branch 0013.
  return d[11] - '0';
}

// The first failure wins, in the order of the tests. The second text names the field concerned,
// and is empty for the missing seller, which no field here can supply.
std::optional<RecusaCotacao> ValidaCotacao(const Cotacao& k, std::int64_t operador) {
  if (k.nome.empty()) return RecusaCotacao{"O Nome tem que ser preenchido.", "EditNome"};
  if (!lib::ValidaCelular(lib::RemoveMascara(k.celular)))
    return RecusaCotacao{"O Celular tem que ser preenchido.", "EditCelular"};
  if (k.medida <= 0) return RecusaCotacao{"A Medida tem que ser preenchido.", "DBMedida"};
  if (k.veiculo <= 0) return RecusaCotacao{"A Veiculo tem que ser preenchido.", "DBModeloVeic"};
  if (k.filialIndicada <= 0) return RecusaCotacao{"A Filial indicada tem que ser preenchido.", "DBFilial"};
  if (operador <= 0) return RecusaCotacao{"Vendedor não associado ao usuario que voce esta logado.", ""};
  return std::nullopt;
}

void GravaCotacao(db::Connection& c, Cotacao& k, const rtl::DateTime& agora, std::int64_t operador,
                  const std::string& cnpjEmpresa) {
  const auto filial = DigitoFilial(cnpjEmpresa);
  db::Params p{{"pNome", k.nome},
               {"pTelefone", textoOuNulo(lib::RemoveMascara(k.telefone))},
               {"pCelular", textoOuNulo(lib::RemoveMascara(k.celular))},
               {"pCelular2", textoOuNulo(lib::RemoveMascara(k.celular2))},
               {"pPlaca", textoOuNulo(k.placa)},
               {"pMedida", chaveOuNula(k.medida)},
               {"pVeiculo", chaveOuNula(k.veiculo)},
               {"pData", agora.date},
               {"pHora", agora.time},
               {"pQtd", nullptr},
               {"pOperador", operador},
               {"pFilialIndicada", chaveOuNula(k.filialIndicada)},
               {"pObs", textoOuNulo(k.obs)},
               {"pFilialPadrao", filial ? db::Param(static_cast<std::int64_t>(*filial)) : db::Param(nullptr)}};
  // A positive key means the row already exists. An update also replaces the date, time and
  // operator with those of this save.
  if (k.controle > 0) {
    p.set("pC", k.controle);
    c.execute("update tcotacao set Nome = :pNome, Telefone = :pTelefone, Celular = :pCelular, Celular2 = :pCelular2, "
              "Placa = :pPlaca, Medida = :pMedida, Veiculo = :pVeiculo, Data = :pData, Hora = :pHora, Qtd = :pQtd, "
              "Operador = :pOperador, FilialIndicada = :pFilialIndicada, Obs = :pObs, FilialPadrao = :pFilialPadrao "
              "where Controle = :pC",
              p);
    return;
  }
  // The new key goes back into `k`, so saving the same record again updates this row instead of
  // adding another.
  k.controle = static_cast<std::int64_t>(
      c.execute("insert into tcotacao ( Nome, Telefone, Celular, Celular2, Placa, Medida, Veiculo, Data, Hora, Qtd, "
                "Operador, FilialIndicada, Obs, FilialPadrao) values ( :pNome, :pTelefone, :pCelular, :pCelular2, "
                ":pPlaca, :pMedida, :pVeiculo, :pData, :pHora, :pQtd, :pOperador, :pFilialIndicada, :pObs, "
                ":pFilialPadrao)",
                p)
          .lastInsertId);
}

std::optional<Cotacao> LeCotacao(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT * FROM tcotacao WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  Cotacao k;
  k.controle = controle;
  k.nome = l["Nome"].asString();
  k.telefone = l["Telefone"].asString();
  k.celular = l["Celular"].asString();
  k.celular2 = l["Celular2"].asString();
  k.placa = l["Placa"].asString();
  k.obs = l["Obs"].asString();
  k.medida = inteiro(l["Medida"]);
  k.veiculo = inteiro(l["Veiculo"]);
  k.filialIndicada = inteiro(l["FilialIndicada"]);
  return k;
}

void ExcluiCotacao(db::Connection& c, std::int64_t controle) {
  // No row affected means the quotation was already gone, which is reported as an error and not
  // passed over.
  if (c.execute("delete from tcotacao where Controle = :pC", {{"pC", controle}}).affectedRows == 0)
    throw std::runtime_error("A cotação " + std::to_string(controle) + " não existe mais.");
}

// Separators are added just before the digit that follows them. Typing 11987654321 for a mobile
// runs through "(11", "(11)9" and "(11)9.8765-4" to "(11)9.8765-4321"; a landline gives
// "(11)3333-4444". Backspace removes one character, separators included.
std::optional<std::string> TeclaTelefone(const std::string& texto, char tecla, bool celular) {
  if (tecla == '\b') return texto.empty() ? texto : texto.substr(0, texto.size() - 1);
  if (!digito(tecla)) return std::nullopt;
  std::string t = texto;
  const std::size_t n = t.size();
  if (n == 1) {
    // A lone "(" is what remains after deleting the digit behind it; it is dropped here and put
    // back with the second digit.
    if (t == "(") t.clear();
    else t = "(" + t;
  }
  if (t.size() == 3) t += ")";
  if (celular) {
    if (t.size() == 5) t += ".";
    if (t.size() == 10) t += "-";
  } else if (t.size() == 8) {
    t += "-";
  }
  return t + tecla;
}

std::optional<std::string> TeclaPlaca(const std::string& texto, char tecla) {
  if (tecla == '\b') return texto.empty() ? texto : texto.substr(0, texto.size() - 1);
  std::string t = texto;
  // `n` stays the length before this key, even when a hyphen is added to or removed from `t`; all
  // the position tests below count on that.
  const std::size_t n = t.size();
  const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(tecla)));
  if (n < 3 && !letra(k)) return std::nullopt;
  // "ABC" followed by 1 becomes "ABC-1".
  if (n == 3 && digito(k)) t += "-";
  if (n == 4 && t[3] == '-' && !digito(k)) return std::nullopt;
  // The fifth position after the hyphen rule decides the plate's kind: "ABC-1" takes a digit for
  // the old form or a letter for the new one.
  if (n == 5 && !letra(k) && !digito(k)) return std::nullopt;
  bool novaPlaca = false;
  if (n == 6 && t[5] >= 'A' && t[5] <= 'Z') {
    // "ABC-1D": the new national plate, without the hyphen.
    std::erase(t, '-');
    novaPlaca = true;
  }
  if (!novaPlaca && n > 5 && !digito(k)) return std::nullopt;
  // Seven characters without a hyphen, such as "ABC1D23", are a complete new plate; "ABC-123"
  // still takes its last digit.
  if (n == 7 && texto[3] != '-') return std::nullopt;
  return t + k;
}

}  // namespace vendas
