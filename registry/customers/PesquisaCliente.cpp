/*
 * Writes the SQL pieces for searching customers: the column list, the row limit, and the WHERE and
 * ORDER BY text. CondicaoCliente chooses the condition from the filter and puts the matching
 * parameters into p as it goes, so text and parameters belong to the same query. Plates and
 * scheduled maintenance live in other tables; those are queried at once, and the customer keys
 * found are written into the condition, which therefore reflects the data at the moment it was
 * built.
 */
#include "registry/customers/PesquisaCliente.h"

#include <vector>

#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/text.h"

namespace clientes {
namespace {

// "tcli.Controle IN (...)" for the keys, or a condition no row meets.
std::string naLista(const std::vector<std::int64_t>& chaves) {
  // An empty IN () is a syntax error in MySQL, and leaving the condition out would let every
  // customer through.
  if (chaves.empty()) return "1 = 0";
  std::string s;
  for (auto k : chaves) s += (s.empty() ? "" : ",") + std::to_string(k);
  return "tcli.Controle IN (" + s + ")";
}

// The owners of the vehicles whose plate contains the criterion as typed or without mask.
std::optional<std::string> termoPlaca(db::Connection& c, const std::string& criterio) {
  // No value means the criterion is too short to search by plate, which differs from the condition
  // "1 = 0" for a plate that nobody has.
  if (PlacaCurta(criterio)) return std::nullopt;
  std::vector<std::int64_t> donos;
  for (const auto& r : c.query("SELECT DISTINCT Cliente FROM tveic WHERE Cliente IS NOT NULL AND (Placa LIKE :pPlaca1"
                               " OR Placa LIKE :pPlaca2)",
                               {{"pPlaca1", lib::PadraoContem(criterio)}, {"pPlaca2", lib::PadraoContem(lib::RemoveMascara(criterio))}}))
    donos.push_back(r["Cliente"].asInt());
  return naLista(donos);
}

}  // namespace

// Lets through one to nine digits, which fit a 32-bit integer: "200" stays as it is, while empty
// text or a ten-digit number gives "50000".
std::string LimiteLinhas(const std::string& limite) {
  return !limite.empty() && limite.size() <= 9 && lib::ContemSomenteNumeros(limite) ? limite : "50000";
}

// Converting to U32 counts characters rather than bytes, so an accented letter, two bytes in
// UTF-8, counts once.
bool PlacaCurta(const std::string& criterio) { return rtl::Utf8ToU32(lib::RemoveMascara(criterio)).size() < 3; }

// CONCAT returns NULL as soon as one argument is NULL, so each address part goes through IFNULL;
// otherwise one blank field would lose the whole address.
std::string ColunasListaCliente() {
  return "tcli.Controle, tcli.Nome, tcli.NomeFantasia, tcli.CpfCnpj, tcli.RgInscEst, tcli.Telefone, tcli.Telefone2,"
         " tcli.Celular, tcli.Celular2, tcli.Email, tcli.Email2, tcli.Pessoa, tcli.DataCadastro, tcli.Ativo,"
         " CONCAT(IFNULL(tcli.Endereco, ''), ' ', IFNULL(tcli.Numero, ''), ' ', IFNULL(tcli.Complemento, ''),"
         " IFNULL(tcli.Bairro, ''), ' - ', IFNULL(tcli.Cidade, ''), ' - ', IFNULL(tcli.Estado, ''), ' ',"
         " IFNULL(tcli.Cep, '')) AS Endereco";
}

std::string CondicaoManutencao(db::Connection& c, const rtl::Date& inicio, const rtl::Date& fim) {
  // Without these columns the query would fail, so the search simply finds nobody. Both ends of
  // the date range are included.
  if (!schema::columnExists(c, "titemvenda", "Agendamento") || !schema::columnExists(c, "tvenda", "Cliente"))
    return "1 = 0";
  std::vector<std::int64_t> k;
  // Items belong to their sale by kind and number: a counter sale brought over keeps its
  // own numbering.
  for (const auto& r : c.query("SELECT DISTINCT tvenda.Cliente FROM tvenda INNER JOIN titemvenda ON titemvenda.Numero ="
                               " tvenda.Numero AND titemvenda.Documento = tvenda.Documento WHERE"
                               " titemvenda.Agendamento >= :pDI AND titemvenda.Agendamento <= :pDF",
                               {{"pDI", inicio}, {"pDF", fim}}))
    k.push_back(r["Cliente"].asInt());
  return naLista(k);
}

std::optional<std::string> CondicaoCliente(db::Connection& c, const FiltroCliente& f, db::Params& p) {
  std::string restr;
  if (!f.consulta) {
    // A gender text other than these three means no filter, as does a person kind other than "F"
    // or "J" below.
    if (f.genero == "M" || f.genero == "F" || f.genero == "O") {
      restr += " AND tcli.Sexo = :pSexo";
      p.set("pSexo", f.genero);
    }
  } else {
    restr += " AND tcli.Ativo IS NULL";
  }
  if (f.pessoa == "F" || f.pessoa == "J") {
    restr += " AND tcli.Pessoa = :pPessoa";
    p.set("pPessoa", f.pessoa);
  }
  if (f.mala == 1) {
    // Month and day as fixed-width text sort like dates: "03-05" lies between "03-01" and "03-31".
    // The bounds need that two-digit form. The typed criterion plays no part in this branch, and
    // customers without a birth date do not match.
    p.set("pMDI", f.diaMesInicial);
    p.set("pMDF", f.diaMesFinal);
    return " WHERE DATE_FORMAT(tcli.DataNascimento, '%m-%d') >= :pMDI AND DATE_FORMAT(tcli.DataNascimento, '%m-%d') <="
           " :pMDF" + restr + " ORDER BY tcli.Nome, tcli.Controle";
  }
  if (f.mala == 2) return " WHERE " + CondicaoManutencao(c, f.dataInicial, f.dataFinal) + " ORDER BY tcli.Nome, tcli.Controle";

  // Nothing typed matches every row that has the column: no LIKE to evaluate, so the
  // index of the list's order is walked for the rows the grid shows (and any column
  // matches the key, which every row has).
  const bool vazio = f.criterio.empty();
  if (!vazio) p.set("pP", lib::PadraoContem(f.criterio));
  const auto contem = [&](const char* col) {
    // restr begins with " AND " and goes inside each column's parentheses, so it holds for each
    // alternative. Two columns filtered by person kind give ((tcli.Email LIKE :pP AND tcli.Pessoa
    // = :pPessoa) OR (tcli.Email2 LIKE :pP AND tcli.Pessoa = :pPessoa)).
    return std::string("(tcli.") + col + (vazio ? " IS NOT NULL" : " LIKE :pP") + restr + ")";
  };
  const auto algum = [&](std::initializer_list<const char*> cols) {
    std::string s;
    for (const char* col : cols) s += (s.empty() ? "" : " OR ") + contem(col);
    return "(" + s + ")";
  };
  switch (f.campo) {
    case 1: {
      const auto t = termoPlaca(c, f.criterio);
      // This is the one path that returns no condition, so a caller has to check before using the
      // result; p may already hold filter parameters by then.
      if (!t) return std::nullopt;
      return " WHERE (" + *t + restr + ") ORDER BY tcli.Controle";
    }
    case 2: return " WHERE " + contem("Controle") + " ORDER BY tcli.Controle";
    case 3: return " WHERE " + contem("Nome") + " ORDER BY tcli.Nome, tcli.Controle";
    case 4: return " WHERE " + contem("NomeFantasia") + " ORDER BY tcli.NomeFantasia, tcli.Controle";
    case 5: return " WHERE " + contem("CpfCnpj") + " ORDER BY tcli.CpfCnpj, tcli.Controle";
    case 6: return " WHERE " + contem("RgInscEst") + " ORDER BY tcli.RgInscEst, tcli.Controle";
    case 7: return " WHERE " + algum({"Telefone", "Telefone2", "Celular", "Celular2"}) + " ORDER BY tcli.Telefone, tcli.Controle";
    // In the lookup, fields 8 and 9 leave the switch and end in the search over all columns below.
    case 8:
      if (!f.consulta) return " WHERE " + algum({"Email", "Email2"}) + " ORDER BY tcli.Email, tcli.Controle";
      break;
    case 9:
      if (!f.consulta) return " WHERE " + contem("Cidade") + " ORDER BY tcli.Cidade, tcli.Controle";
      break;
    default: break;
  }
  std::string ou = vazio        ? contem("Controle")
                   : f.consulta ? algum({"Nome", "Controle", "NomeFantasia", "CpfCnpj", "RgInscEst", "Telefone",
                                         "Telefone2", "Celular", "Celular2"})
                                : algum({"Nome", "Controle", "NomeFantasia", "CpfCnpj", "RgInscEst", "Telefone",
                                         "Telefone2", "Celular", "Celular2", "Email", "Email2", "Cidade"});
  // The plate alternative: in the registry list without the filters, in the lookup with them.
  if (const auto t = termoPlaca(c, f.criterio)) ou = "(" + ou + " OR (" + *t + (f.consulta ? restr : "") + "))";
  return " WHERE " + ou + " ORDER BY tcli.Nome, tcli.Controle";
}

}  // namespace clientes
