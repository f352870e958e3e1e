/*
 * Keeps the installed lookup service in an atomic pointer and runs two lookups through it. Each
 * lookup loads the pointer once and works on that copy. The CNPJ lookup turns a missing service or
 * an exception into a box and nothing, whereas the municipality lookup lets exceptions pass.
 */
#include "lib/ConsultaCadastro.h"

#include <atomic>
#include <exception>

#include "lib/text_helpers.h"
#include "platform/ui/messages.h"

namespace lib {
namespace {
std::atomic<ConsultaCadastro*> servico{nullptr};
}

ConsultaCadastro* ServicoConsultaCadastro() { return servico.load(); }
// The swap hands back the old pointer, so a caller can put it back later.
ConsultaCadastro* DefineServicoConsultaCadastro(ConsultaCadastro* s) { return servico.exchange(s); }

std::optional<EmpresaReceita> ConsultaCNPJReceita(const std::string& cnpj) {
  auto* s = ServicoConsultaCadastro();
  if (!s) {
    ui::showMessage("Consulta desativada, acesse a central de configuração e ative.", ui::Icon::Exclamation);
    return std::nullopt;
  }
  try {
    // espera is destroyed on leaving the try block, before the handler shows its box.
    auto espera = ui::openWait("Consultando CNPJ aguarde...");
    return s->ConsultaCNPJ(cnpj);
  } catch (const std::exception& e) {
    ui::showMessage("Ação: Tentativa de consulta publica na receita federal.\n\nErro: Ésta consulta publica da receita "
                    "federal esta fora do ar nesse momento.\n\nErro de exceção: " +
                        std::string(e.what()) +
                        "\n\nSolução: Faça o cadastro manualmente e ou tente novamente mais tarde.",
                    ui::Icon::Error);
    return std::nullopt;
  }
}

std::string CodigoMunicipioIBGE(const std::string& cidade, const std::string& uf) {
  auto* s = ServicoConsultaCadastro();
  if (!s || cidade.empty() || uf.empty()) return {};
  const auto normal = [](const std::string& x) { return ConverteMaiuscula(RemoveAcentos(x)); };
  std::string codigo;
  // No break on a match, so the last one wins.
  for (const auto& m : s->BuscaMunicipio(RemoveAcentos(cidade), uf))
    if (m.uf == uf && normal(m.municipio) == normal(cidade)) codigo = m.codMunicipio;
  return codigo;
}

}  // namespace lib
