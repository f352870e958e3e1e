/*
 * Searches the prospect table and makes its two kinds of change, each as a single UPDATE on one
 * Controle. ConsultaProspectos builds its SQL from fixed pieces picked by the field choice;
 * ReivindicaProspecto sets the owner and GravaProspecto the call outcome, and neither touches the
 * other's columns. Both judge success by the number of affected rows.
 */
#include "registry/customers/contratos/Prospecto.h"

#include <stdexcept>

#include "lib/text_helpers.h"

namespace contratos {

db::Result ConsultaProspectos(db::Connection& c, int campo, const std::string& texto) {
  static const char* telefones =
      "tprospecto.EmpresaTelefone1 LIKE :pT OR tprospecto.EmpresaTelefone2 LIKE :pT OR tprospecto.EmpresaTelefone3 "
      "LIKE :pT OR tprospecto.EmpresaTelefone4 LIKE :pT OR tprospecto.EmpresaTelefone5 LIKE :pT";
  static const char* emails =
      "tprospecto.EmpresaEmail1 LIKE :pT OR tprospecto.EmpresaEmail2 LIKE :pT OR tprospecto.EmpresaEmail3 LIKE :pT OR "
      "tprospecto.EmpresaEmail4 LIKE :pT OR tprospecto.EmpresaEmail5 LIKE :pT";
  struct Escolha {
    std::string condicao, ordem;
  };
  // The position is the field choice, so this must keep the order and length of kCamposProspecto.
  // Choice 5, for example, matches any of the five phones but sorts by the first.
  const Escolha escolhas[] = {
      {std::string("tprospecto.Controle LIKE :pT OR tprospecto.CNPJ LIKE :pT OR tprospecto.RazaoSocial LIKE :pT OR "
                   "tprospecto.NomeFantasia LIKE :pT OR ") +
           telefones + " OR " + emails +
           " OR tprospecto.Status LIKE :pT OR tprospecto.Cidade LIKE :pT OR tprospecto.CEP LIKE :pT OR tusuario.Nome "
           "LIKE :pT",
       "tprospecto.Cidade"},
      {"tprospecto.Controle LIKE :pT", "tprospecto.Controle"},
      {"tprospecto.CNPJ LIKE :pT", "tprospecto.CNPJ"},
      {"tprospecto.RazaoSocial LIKE :pT", "tprospecto.RazaoSocial"},
      {"tprospecto.NomeFantasia LIKE :pT", "tprospecto.NomeFantasia"},
      {telefones, "tprospecto.EmpresaTelefone1"},
      {emails, "tprospecto.EmpresaEmail1"},
      {"tprospecto.Status LIKE :pT", "tprospecto.Status"},
      {"tusuario.Nome LIKE :pT", "tusuario.Nome"},
  };
  // A choice outside 0 to 8 falls back to the search over all fields.
  const Escolha& e = escolhas[campo >= 0 && campo < 9 ? campo : 0];
  // The LEFT JOIN keeps unclaimed prospects in the list, with a null NomeUsuario; a search by user
  // name alone leaves them out, since null never matches LIKE. The typed text travels only as the
  // parameter pT, not inside the SQL.
  return c.query(
      "SELECT tprospecto.Controle, tprospecto.Usuario, tprospecto.Status, tprospecto.CNPJ, "
      "tprospecto.InscricaoEstadual, tprospecto.RazaoSocial, tprospecto.NomeFantasia, tprospecto.DataAbertura, "
      "tprospecto.SimplesNacional, tprospecto.EmpresaTelefone1, tprospecto.EmpresaTelefone2, "
      "tprospecto.EmpresaTelefone3, tprospecto.EmpresaTelefone4, tprospecto.EmpresaTelefone5, tprospecto.EmpresaEmail1, "
      "tprospecto.EmpresaEmail2, tprospecto.EmpresaEmail3, tprospecto.EmpresaEmail4, tprospecto.EmpresaEmail5, "
      "tprospecto.Ativo, tprospecto.Cidade, tprospecto.CEP, tusuario.Nome AS NomeUsuario FROM tprospecto LEFT JOIN "
      "tusuario ON tprospecto.Usuario = tusuario.Controle WHERE (" +
          e.condicao + ") ORDER BY " + e.ordem + ", tprospecto.CEP",
      {{"pT", lib::PadraoContem(texto)}});
}

Reivindicacao ReivindicaProspecto(db::Connection& c, std::int64_t controle, std::int64_t usuario) {
  // The test for a free row sits in the UPDATE itself, so when two users claim the same prospect
  // at once only the first changes it; the second gets zero rows and JaTemDono. Null and 0 both
  // mean free.
  const auto r = c.execute("UPDATE tprospecto SET Usuario = :pU WHERE Controle = :pC AND (Usuario IS NULL OR Usuario = 0)",
                           {{"pU", usuario}, {"pC", controle}});
  return r.affectedRows == 1 ? Reivindicacao::Feita : Reivindicacao::JaTemDono;
}

void GravaProspecto(db::Connection& c, std::int64_t controle, const std::string& status, bool ativo) {
  // An active prospect is stored as null and only an inactive one as N; an empty status also
  // becomes null.
  const auto r = c.execute("UPDATE tprospecto SET Ativo = :pA, Status = :pS WHERE Controle = :pC",
                           {{"pA", ativo ? db::Param(nullptr) : db::Param(std::string("N"))},
                            {"pS", status.empty() ? db::Param(nullptr) : db::Param(status)},
                            {"pC", controle}});
  if (r.affectedRows == 0) throw std::runtime_error("O Registro que você selecionou não existe no Banco de Dados.");
}

}  // namespace contratos
