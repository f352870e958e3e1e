/*
 * Checks the technical responsible's four values and replaces their rows in tconfiguracao. The
 * writer runs the check first and turns its first fault into an exception, so no row is touched
 * for a refused set. Check and writer normalise the values by the same calls, so the text that
 * passed is the text stored.
 */
#include "sales/fiscal/ResponsavelTecnico.h"

#include <stdexcept>
#include <string_view>

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/rtl/text.h"

namespace vendas::fiscal {

namespace {

// The phone's digits; empty when it holds anything but digits and the usual marks.
std::string digitosFone(const std::string& fone) {
  // "+55 (11) 5555-0100" gives "551155550100", 12 digits; "5555-0100 r2" gives an empty text
  // because of the letter, which the length test of the check then refuses.
  std::string d;
  for (char ch : fone) {
    if (ch >= '0' && ch <= '9')
      d += ch;
    else if (std::string_view(" ()-.+").find(ch) == std::string_view::npos)
      return {};
  }
  return d;
}

}  // namespace

FalhaResponsavelTecnico ConfereResponsavelTecnico(const ResponsavelTecnico& r) {
  using F = FalhaResponsavelTecnico;
  const std::string cnpj = lib::RemoveMascara(rtl::Trim(r.cnpj)), fone = digitosFone(rtl::Trim(r.fone));
  const std::string contato = rtl::Trim(r.contato), email = rtl::Trim(r.email);
  // The phone is tested here as typed, not as digits: a lone "abc" has no digits and would
  // otherwise pass for a blank set.
  if (cnpj.empty() && contato.empty() && email.empty() && rtl::Trim(r.fone).empty()) return {};
  if (cnpj.size() != 14 || !lib::ValidaCNPJ(cnpj)) return {F::CNPJ, "O CNPJ do responsável técnico é inválido."};
  if (contato.empty()) return {F::Contato, "Informe o nome da pessoa de contato do responsável técnico."};
  if (contato.size() > 60) return {F::Contato, "O contato do responsável técnico deve ter no máximo 60 caracteres."};
  if (!lib::ValidaEmail(email) || email.size() > 60) return {F::Email, "O e-mail do responsável técnico é inválido."};
  if (fone.size() < 6 || fone.size() > 14)
    return {F::Fone, "O telefone do responsável técnico deve ter de 6 a 14 dígitos."};
  return {};
}

void GravaResponsavelTecnico(db::Connection& c, const ResponsavelTecnico& r) {
  if (const auto falha = ConfereResponsavelTecnico(r); falha.campo != FalhaResponsavelTecnico::Nenhum)
    throw std::invalid_argument(falha.mensagem);
  const std::pair<const char*, std::string> valores[] = {
      {"ResponsavelTecnicoCNPJ", lib::RemoveMascara(rtl::Trim(r.cnpj))},
      {"ResponsavelTecnicoContato", rtl::Trim(r.contato)},
      {"ResponsavelTecnicoEmail", rtl::Trim(r.email)},
      {"ResponsavelTecnicoFone", digitosFone(rtl::Trim(r.fone))}};
  db::Transaction t(c);
  // Delete and insert leave one row per key even where there were several. A blank set also writes
  // its four rows, with an empty Definicao.
  for (const auto& [chave, valor] : valores) {
    c.execute("DELETE FROM tconfiguracao WHERE Configuracao = :pC", {{"pC", std::string(chave)}});
    c.execute("INSERT INTO tconfiguracao (Modulo, Descricao, Configuracao, Definicao, Data) VALUES ('Fiscal', "
              "'Responsável técnico dos documentos fiscais', :pC, :pD, CURDATE())",
              {{"pC", std::string(chave)}, {"pD", valor}});
  }
  t.commit();
}

}  // namespace vendas::fiscal
