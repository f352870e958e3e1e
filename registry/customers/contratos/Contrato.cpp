/*
 * Checks, stores, lists and adjusts recurring contracts. Screen values travel as DadosContrato:
 * ConfereContrato must accept them before GravaContrato writes them, since the write repeats only
 * the parsing of the amount, and LeContrato turns a row back into the same form. MontaConsulta
 * builds the list's statement and DescricaoFiltro describes the same choices in words, so the two
 * must treat out-of-range choices alike. All of them share one convention for the status column:
 * NULL is active, "N" is inactive.
 */
#include "registry/customers/contratos/Contrato.h"

#include <cstdio>

#include "lib/text_helpers.h"
#include "platform/rtl/format.h"

namespace contratos {

namespace {

// An unset date is stored as NULL, which LeContrato turns back into an unset date.
db::Param data(const rtl::Date& d) { return d.isNull() ? db::Param(nullptr) : db::Param(d); }
db::Param texto(const std::string& t) { return t.empty() ? db::Param(nullptr) : db::Param(t); }

// Rejects empty text, signs and spaces, so the std::stoi calls that follow it cannot throw on the
// short pieces they are given.
bool digitos(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// The amount as typed ("1.234,56"), its grouping dots dropped.
std::optional<rtl::Decimal> valorDigitado(const std::string& t) {
  // Dots are taken as grouping wherever they stand, so "1.234,56" becomes "1234,56" and "12.50" is
  // read as 1250.
  std::string s;
  for (char ch : t)
    if (ch != '.') s += ch;
  return rtl::Decimal::parseDisplay(s);
}

}  // namespace

// Returns at the first failed check, so the order decides which message the user sees and which
// field gets the focus. The term checks compare `duracao` and `frequencia` with exact texts from
// kDuracoes and kFrequencias; a changed item there would silently switch them off.
std::optional<Recusa> ConfereContrato(const DadosContrato& d, const rtl::Date& hoje) {
  if (d.cliente.empty() || d.clienteControle <= 0) return Recusa{"O Cliente tem que ser preenchido.", "CbCliente"};
  if (d.numero.size() != 6) return Recusa{"O Numero tem que ter 6 numeros.", "EditNumero"};
  if (d.codigoRegistro.size() != 14)
    return Recusa{"O Codigo de Registro tem que ter 14 numeros.", "EditCodigoRegistro"};
  if (d.dataProxRec.isNull())
    return Recusa{"A Data do proximo recebimento tem que ser preenchida.", "EditDataProxRec"};
  if (d.frequencia.empty()) return Recusa{"A Frequencia tem que ser preenchida.", "CBFrequencia"};
  if (d.duracao.empty()) return Recusa{"A Duração tem que ser preenchida.", "CBDuracao"};
  if (d.duracao == "Definida" && d.frequencia == "Mensal") {
    const std::string& m = d.mesAno;
    // The length is tested first because the index and both substr calls rely on seven characters.
    bool ok = m.size() == 7 && m[2] == '/' && digitos(m.substr(0, 2)) && digitos(m.substr(3, 4));
    if (ok) {
      const int mes = std::stoi(m.substr(0, 2)), ano = std::stoi(m.substr(3, 4));
      // Only the year is compared with today, so in December 2024 the term "01/2024" still passes.
      // An inactive contract is exempt from that comparison and can be saved with a term from an
      // earlier year.
      ok = mes >= 1 && mes <= 12 && ano != 0 && (!d.ativo || ano >= hoje.year);
    }
    if (!ok) return Recusa{"Mês/Ano inválido, digite novamente.", "EditMesAno"};
  }
  if (d.duracao == "Definida" && d.frequencia == "Anual") {
    const std::string& m = d.mesAno;
    const bool ok = m.size() == 4 && digitos(m) && m != "0000" && std::stoi(m) >= hoje.year;
    if (!ok) return Recusa{"Ano inválido, digite novamente.", "EditMesAno"};
  }
  if (d.valor.empty()) return Recusa{"O Valor tem que ser preenchido.", "EditValor"};
  const auto v = valorDigitado(d.valor);
  // Covers text that is not a number as well as zero and negative amounts; the empty field was
  // given its own message above.
  if (!v || !v->isPositive()) return Recusa{"O Valor tem que ser maior que 0.", "EditValor"};
  if (d.vendedor < 1) return Recusa{"O Vendedor tem que ser preenchido.", "DbVendedor"};
  if (d.tipoPagamento < 1) return Recusa{"O Tipo de Pagamento tem que ser preenchido.", "DbTipoPagamento"};
  return std::nullopt;
}

std::string CodigoRegistro(const std::string& numero, const rtl::Date& data) {
  char b[16];
  // Number "000123" with the date 05/03/2024 gives "00012305032024", the 14 characters that
  // ConfereContrato asks for.
  std::snprintf(b, sizeof b, "%02d%02d%04d", data.day, data.month, data.year);
  return numero + b;
}

std::optional<rtl::Date> ProximoRecebimento(const std::string& frequencia, const rtl::Date& data) {
  if (data.isNull()) return std::nullopt;
  if (frequencia == "Mensal") {
    // The remainder wraps December round to January: 12 % 12 + 1 = 1, and the next line raises the
    // year. A contract of 20/12/2024 is first due on 05/01/2025.
    const int m = data.month % 12 + 1;
    return rtl::Date{data.month == 12 ? data.year + 1 : data.year, m, 5};
  }
  if (frequencia == "Anual")
    return rtl::Date{data.year + 1, data.month, std::min(data.day, rtl::Date::daysInMonth(data.year + 1, data.month))};
  return std::nullopt;
}

// Insert and update share one parameter set, so a new column needs a parameter here and a place in
// both statements.
std::int64_t GravaContrato(db::Connection& c, const DadosContrato& d, std::int64_t controle) {
  const auto v = valorDigitado(d.valor);
  if (!v) throw std::runtime_error("'" + d.valor + "' não é um valor válido");
  db::Params p{
      {"pCliente", d.clienteControle},
      {"pDocumento", std::string("CTR")},
      {"pNumero", d.numero},
      {"pData", data(d.data)},
      {"pCodigoRegistro", d.codigoRegistro},
      {"pFrequencia", d.frequencia},
      {"pObs", texto(d.obs)},
      {"pDuracao", d.duracao},
      {"pMesAno", d.duracao == "Definida" ? texto(d.mesAno) : db::Param(nullptr)},
      {"pValor", v->sql()},
      {"pVendedor", d.vendedor},
      {"pTipoPagamento", d.tipoPagamento},
      {"pDataUltRec", data(d.dataUltRec)},
      {"pDataProxRec", d.dataProxRec},
      {"pAtivo", d.ativo ? db::Param(nullptr) : db::Param(std::string("N"))},
  };
  if (controle == 0) {
    return static_cast<std::int64_t>(
        c.execute("INSERT INTO tcontrato (Cliente, Documento, Numero, Data, CodigoRegistro, Frequencia, Obs, Duracao, "
                  "MesAno, Valor, Vendedor, TipoPagamento, DataUltRec, DataProxRec, Ativo) VALUES (:pCliente, "
                  ":pDocumento, :pNumero, :pData, :pCodigoRegistro, :pFrequencia, :pObs, :pDuracao, :pMesAno, :pValor, "
                  ":pVendedor, :pTipoPagamento, :pDataUltRec, :pDataProxRec, :pAtivo)",
                  p)
            .lastInsertId);
  }
  // Added only now because the insert statement has no such parameter.
  p.set("pC", controle);
  // An UPDATE that matches no row is not an SQL error, so without this query saving a contract
  // deleted in the meantime would look successful.
  if (c.query("SELECT 1 FROM tcontrato WHERE Controle = :pC", {{"pC", controle}}).empty())
    throw std::runtime_error("O Registro que você selecionou não existe no Banco de Dados.");
  c.execute(
      "UPDATE tcontrato SET Cliente = :pCliente, Documento = :pDocumento, Numero = :pNumero, Data = :pData, "
      "CodigoRegistro = :pCodigoRegistro, Frequencia = :pFrequencia, Obs = :pObs, Duracao = :pDuracao, MesAno = "
      ":pMesAno, Valor = :pValor, Vendedor = :pVendedor, TipoPagamento = :pTipoPagamento, DataUltRec = :pDataUltRec, "
      "DataProxRec = :pDataProxRec, Ativo = :pAtivo WHERE Controle = :pC",
      p);
  return controle;
}

// The left join lets a contract load even when its customer row is gone. Null keys become 0, which
// ConfereContrato refuses, so such a contract can be opened but must be completed before it is
// saved.
std::optional<DadosContrato> LeContrato(db::Connection& c, std::int64_t controle) {
  const auto r = c.query(
      "SELECT tcontrato.*, tcli.Nome AS NomeCliente FROM tcontrato LEFT JOIN tcli ON tcli.Controle = "
      "tcontrato.Cliente WHERE tcontrato.Controle = :pC",
      {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  DadosContrato d;
  d.clienteControle = l["Cliente"].isNull() ? 0 : l["Cliente"].asInt();
  d.cliente = l["NomeCliente"].asString();
  d.numero = l["Numero"].asString();
  d.data = l["Data"].isNull() ? rtl::Date{} : l["Data"].asDate();
  d.codigoRegistro = l["CodigoRegistro"].asString();
  d.frequencia = l["Frequencia"].asString();
  d.duracao = l["Duracao"].asString();
  d.mesAno = l["MesAno"].asString();
  // The amount becomes edit text with two decimals, the form valorDigitado reads on saving. A null
  // amount shows as "0,00", which the save check refuses.
  d.valor = l["Valor"].isNull() ? "0,00" : l["Valor"].asDecimal().edit(2);
  d.vendedor = l["Vendedor"].isNull() ? 0 : l["Vendedor"].asInt();
  d.tipoPagamento = l["TipoPagamento"].isNull() ? 0 : l["TipoPagamento"].asInt();
  d.dataUltRec = l["DataUltRec"].isNull() ? rtl::Date{} : l["DataUltRec"].asDate();
  d.dataProxRec = l["DataProxRec"].isNull() ? rtl::Date{} : l["DataProxRec"].asDate();
  d.obs = l["Obs"].asString();
  // Anything but "N" counts as active, which covers the NULL that GravaContrato writes.
  d.ativo = l["Ativo"].asString() != "N";
  return d;
}

bool ContratoEmUso(db::Connection& c, std::int64_t controle) {
  // Billing writes the contract's key to Recorrente, so a contract counts as in use from its first
  // receivable on. One row is enough to decide.
  return !c.query("SELECT 1 FROM tcontasr WHERE Recorrente = :pC LIMIT 1", {{"pC", controle}}).empty();
}

Consulta MontaConsulta(const Filtro& f, const rtl::Date& hoje) {
  Consulta q;
  q.sql =
      "SELECT tcontrato.Controle, tcontrato.Cliente, tcontrato.Documento, tcontrato.Numero, tcontrato.Data, "
      "tcontrato.CodigoRegistro, tcontrato.Frequencia, tcontrato.Duracao, tcontrato.MesAno, tcontrato.Valor, "
      "tcontrato.Vendedor, tcontrato.TipoPagamento, tcontrato.DataUltRec, tcontrato.DataProxRec, tcontrato.Obs, "
      "tcontrato.Ativo, CONCAT(IFNULL(tcli.Nome, ''), '   [', IFNULL(tcli.NomeFantasia, ''), ']') AS Nome, "
      "tvend.Nome AS NomeVendedor, ttipopagamento.Nome AS NomeTipoPagamento, ttipopagamento.ConvenioBancario "
      "FROM tcontrato LEFT JOIN tcli ON tcli.Controle = tcontrato.Cliente LEFT JOIN tvend ON tvend.Controle = "
      "tcontrato.Vendedor LEFT JOIN ttipopagamento ON ttipopagamento.Controle = tcontrato.TipoPagamento WHERE ";
  // The positions follow kCampos, with no column at 0 because that item searches them all. A new
  // field needs an entry in both arrays, and the limit 11 raised here, in the loop and in
  // DescricaoFiltro.
  static const char* colunas[] = {nullptr,
                                  "tcli.Nome",
                                  "tcli.CpfCnpj",
                                  "tcli.Cidade",
                                  "tvend.Nome",
                                  "tcontrato.Numero",
                                  "tcontrato.CodigoRegistro",
                                  "tcontrato.Frequencia",
                                  "tcontrato.Obs",
                                  "tcontrato.Duracao",
                                  "tcontrato.MesAno"};
  const int campo = f.campo >= 0 && f.campo < 11 ? f.campo : 0;
  if (campo == 0) {
    // The parentheses matter because AND binds tighter than OR: without them the period and status
    // conditions would apply only to the last column.
    q.sql += "(";
    for (int i = 1; i < 11; ++i) q.sql += std::string(i > 1 ? " OR " : "") + colunas[i] + " LIKE :pTexto";
    q.sql += ")";
  } else {
    q.sql += std::string(colunas[campo]) + " LIKE :pTexto";
  }
  // The typed text reaches the statement as a parameter; only column names from the fixed table
  // are joined into the SQL. All ten comparisons share this one parameter.
  q.params.set("pTexto", lib::PadraoContem(f.texto));
  const std::string coluna = f.base == 'V' ? "tcontrato.DataProxRec" : "tcontrato.Data";
  if (f.periodo == 0) {
    q.sql += " AND " + coluna + " >= :pDataInicial";
    // Moves today to the chosen day of this month: on 20/03 with day 5 it goes back 15 days to
    // 05/03. A day still ahead gives a later start, so on 10/03 day 15 gives 15/03. There is no
    // upper limit, so later dates are listed too.
    q.params.set("pDataInicial", hoje.addDays(-(hoje.day - f.dia)));
  } else if (f.periodo == 1) {
    q.sql += " AND " + coluna + " BETWEEN :pDataInicial AND :pDataFinal";
    q.params.set("pDataInicial", f.de);
    q.params.set("pDataFinal", f.ate);
  }
  if (f.status == 'A') q.sql += " AND tcontrato.Ativo IS NULL";
  if (f.status == 'D') q.sql += " AND tcontrato.Ativo IS NOT NULL";
  // Due dates run from the earliest on, contract dates from the newest back; the number settles
  // ties.
  q.sql += f.base == 'V' ? " ORDER BY tcontrato.DataProxRec, tcontrato.Numero"
                         : " ORDER BY tcontrato.Data DESC, tcontrato.Numero DESC";
  return q;
}

// ContratosDaLista reads this result by column name, so the names and the `Nome` alias in the
// statement must stay as they are.
db::Result ConsultaContratos(db::Connection& c, const Filtro& f, const rtl::Date& hoje) {
  const Consulta q = MontaConsulta(f, hoje);
  return c.query(q.sql, q.params);
}

std::string DescricaoFiltro(const Filtro& f) {
  // An unknown period is described as all entries, which matches MontaConsulta: it adds no date
  // condition for one. The field index falls back to 0 in both places too.
  const int periodo = f.periodo >= 0 && f.periodo < 3 ? f.periodo : 2;
  std::string s = std::string("Periodo: ") + kPeriodos[periodo];
  if (periodo == 0) s += " " + std::to_string(f.dia);
  if (periodo == 1)
    s += " de " + rtl::FormatDateTime("dd/mm/yyyy", f.de) + " a " + rtl::FormatDateTime("dd/mm/yyyy", f.ate);
  s += f.base == 'V' ? " por data de Vencimento" : " por data de Lancamento";
  s += f.status == 'A' ? " com Status em Ativo" : f.status == 'D' ? " com Status Inativo" : " sendo todos Ativo e Inativo";
  s += std::string(" Campo de consulta: ") + kCampos[f.campo >= 0 && f.campo < 11 ? f.campo : 0];
  if (!f.texto.empty()) s += " Texto digitado: " + f.texto;
  return s;
}

Reajuste AplicaReajuste(db::Connection& c, const std::vector<std::int64_t>& listados, int mes, rtl::Decimal taxa) {
  Reajuste out;
  db::Transaction t(c);
  for (const std::int64_t k : listados) {
    // The amount is read under a row lock, so another change to it cannot slip in between this
    // read and the update and be lost.
    const auto r = c.query("SELECT Frequencia, Data, Valor FROM tcontrato WHERE Controle = :pC FOR UPDATE", {{"pC", k}});
    // Contracts that are gone, not monthly, undated or from another month are skipped without
    // notice. Only the month counts, whatever the contract's year.
    if (r.empty() || r[0]["Frequencia"].asString() != "Mensal" || r[0]["Data"].isNull() ||
        r[0]["Data"].asDate().month != mes)
      continue;
    const rtl::Decimal valor = r[0]["Valor"].asDecimal();
    // The increase is rounded before it is added, so the sum reported equals the change stored:
    // 150,00 at 4,5 per cent gives 6,75 and a new amount of 156,75. Nothing marks a contract as
    // adjusted, so a second call raises it again.
    const rtl::Decimal aumento = valor.percent(taxa, 2);
    c.execute("UPDATE tcontrato SET Valor = :pValor WHERE Controle = :pC", {{"pValor", (valor + aumento).sql()}, {"pC", k}});
    ++out.contratos;
    out.aumento += aumento;
  }
  t.commit();
  return out;
}

std::optional<int> LeMes(const std::string& texto) {
  // Unreadable text becomes 0, which the range check rejects along with months such as 13.
  const int m = rtl::StrToIntDef(texto, 0);
  if (m < 1 || m > 12) return std::nullopt;
  return m;
}

// "4,5" means 4,5 per cent. The text goes to the parser as typed, without the dot removal that
// valorDigitado does for amounts.
std::optional<rtl::Decimal> LeTaxa(const std::string& texto) { return rtl::Decimal::parseDisplay(texto); }

}  // namespace contratos
