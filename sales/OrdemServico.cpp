/*
 * Reads, checks, saves and deletes service orders in tordemservico. Loading turns null keys into 0
 * and saving turns them back into null, so callers work with plain values. RecusaOrdemServico uses
 * no database and the save does not call it, so a caller that wants the required fields enforced
 * must ask it first. Save and delete each open a transaction and commit after their last check.
 */
#include "sales/OrdemServico.h"

#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "platform/db/db.h"
#include "platform/rtl/text.h"

namespace vendas {
namespace {

// A key of zero or less means "none chosen" and is stored as null.
db::Param chave(std::int64_t v) { return v > 0 ? db::Param(v) : db::Param(nullptr); }
db::Param texto(const std::string& t) { return t.empty() ? db::Param(nullptr) : db::Param(t); }
std::int64_t inteiro(const db::Field& f) { return f.isNull() ? 0 : f.asInt(); }

}  // namespace

std::vector<std::string> NumerosOrdemServico(db::Connection& c) {
  std::vector<std::string> r;
  for (const auto& l : c.query("SELECT Numero FROM tordemservico WHERE Documento = 'OS' ORDER BY Numero"))
    r.push_back(l["Numero"].asString());
  return r;
}

std::optional<OrdemServico> LeOrdemServico(db::Connection& c, const std::string& numero) {
  const auto r = c.query("SELECT * FROM tordemservico WHERE Documento = 'OS' AND Numero = :pN", {{"pN", numero}});
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  OrdemServico o;
  o.documento = l["Documento"].asString();
  o.numero = l["Numero"].asString();
  o.cliente = inteiro(l["Cliente"]);
  o.vendedor = inteiro(l["Vendedor"]);
  o.mecanico = inteiro(l["Mecanico"]);
  // A null date becomes the default Date, the value RecusaOrdemServico takes as not filled in.
  o.data = l["Data"].isNull() ? rtl::Date{} : l["Data"].asDate();
  o.placa = l["Placa"].asString();
  o.veiculo = l["Veiculo"].asString();
  o.defRelatado = l["DefRelatado"].asString();
  o.defEncontrado = l["DefEncontrado"].asString();
  o.nivelCombustivel = l["NivelCombustivel"].asString();
  o.km = l["Km"].asString();
  o.eqpto = l["Eqpto"].asString();
  return o;
}

// Two lookups in a row: the plate gives the model code in tveic, and the code gives the name in
// fp_modelo. An empty result at the first step ends the search.
std::string ModeloDaPlaca(db::Connection& c, const std::string& placa) {
  if (placa.empty()) return {};
  const std::string modelo = lib::RetornaValorCampo(c, "Modelo", "tveic", "Placa", placa);
  if (modelo.empty()) return {};
  return lib::RetornaValorCampo(c, "modelo", "fp_modelo", "codigo_modelo", modelo);
}

// Answers the first failure alone, so the order of the checks decides which message and field the
// user meets first.
std::optional<RecusaOS> RecusaOrdemServico(const OrdemServico& o, bool oficina) {
  if (o.cliente <= 0) return RecusaOS{"O Cliente tem que ser preenchido.", "DbCliente"};
  if (o.data == rtl::Date{}) return RecusaOS{"A Data tem que ser preenchida.", "EditData"};
  if (oficina && o.placa.empty()) return RecusaOS{"A Placa tem que ser preenchida.", "DbPlaca"};
  // Trimmed so that a text made of blanks counts as empty.
  if (rtl::Trim(o.defRelatado).empty())
    return RecusaOS{"O Defeito Relatado Pelo Cliente tem que ser preenchido.", "DBMemo1"};
  return std::nullopt;
}

std::string GravaOrdemServico(db::Connection& c, OrdemServico& o) {
  db::Transaction t(c);
  // An empty number is what marks an order as new and selects the insert below.
  const bool nova = o.numero.empty();
  std::string numero = o.numero;
  if (nova) {
    numero = lib::RetornaNumeroSequencial(c, "tordemservico", "Documento", "OS");
    if (numero.empty()) throw std::runtime_error("Não foi possível numerar a ordem de serviço.");
  }
  // With a plate, the looked-up model replaces whatever veiculo held, even when the lookup finds
  // nothing; without one, the vehicle given by the caller is kept.
  const std::string veiculo = o.placa.empty() ? o.veiculo : ModeloDaPlaca(c, o.placa);
  // Bound from the local number, because o.numero is still empty for a new order at this point.
  const db::Params p{{"pDocumento", o.documento},       {"pNumero", numero},
                     {"pCliente", chave(o.cliente)},    {"pData", o.data},
                     {"pVendedor", chave(o.vendedor)},  {"pMecanico", chave(o.mecanico)},
                     {"pPlaca", texto(o.placa)},        {"pVeiculo", texto(veiculo)},
                     {"pDefRelatado", texto(o.defRelatado)}, {"pDefEncontrado", texto(o.defEncontrado)},
                     {"pNivel", texto(o.nivelCombustivel)}, {"pKm", texto(o.km)},
                     {"pEqpto", texto(o.eqpto)}};
  // On an update, zero affected rows need not mean the order is gone: a database may count just
  // the rows whose values changed. The SELECT tells an order saved without changes from a missing
  // one, and only the missing one throws.
  if (nova)
    c.execute("INSERT INTO tordemservico (Documento, Numero, Cliente, Data, Vendedor, Mecanico, Placa, Veiculo, "
              "DefRelatado, DefEncontrado, NivelCombustivel, Km, Eqpto) VALUES (:pDocumento, :pNumero, :pCliente, "
              ":pData, :pVendedor, :pMecanico, :pPlaca, :pVeiculo, :pDefRelatado, :pDefEncontrado, :pNivel, :pKm, "
              ":pEqpto)",
              p);
  else if (c.execute("UPDATE tordemservico SET Cliente = :pCliente, Data = :pData, Vendedor = :pVendedor, Mecanico = "
                     ":pMecanico, Placa = :pPlaca, Veiculo = :pVeiculo, DefRelatado = :pDefRelatado, DefEncontrado = "
                     ":pDefEncontrado, NivelCombustivel = :pNivel, Km = :pKm, Eqpto = :pEqpto WHERE Documento = "
                     ":pDocumento AND Numero = :pNumero",
                     p)
               .affectedRows == 0 &&
           c.query("SELECT Controle FROM tordemservico WHERE Documento = :pDocumento AND Numero = :pNumero", p)
               .empty())
    throw std::runtime_error("A ordem de serviço " + numero + " não existe mais no banco de dados.");
  t.commit();
  // The caller's object changes after the commit, so a save that throws leaves a new order without
  // a number and it can be saved again as new.
  o.numero = numero;
  o.veiculo = veiculo;
  return numero;
}

void ExcluiOrdemServico(db::Connection& c, const std::string& documento, const std::string& numero) {
  db::Transaction t(c);
  // The count is checked before the number goes to the pool; otherwise deleting an order already
  // removed would add its number a second time.
  if (c.execute("DELETE FROM tordemservico WHERE Documento = :pD AND Numero = :pN", {{"pD", documento}, {"pN", numero}})
          .affectedRows == 0)
    throw std::runtime_error("A ordem de serviço " + numero + " não existe mais no banco de dados.");
  c.execute("insert into tnumero ( Documento, Numero) values ( :pDocumento, :pNumero)",
            {{"pDocumento", documento}, {"pNumero", numero}});
  t.commit();
}

}  // namespace vendas
