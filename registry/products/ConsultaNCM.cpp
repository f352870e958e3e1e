#include "registry/products/ConsultaNCM.h"

#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"

namespace produtos {
namespace {

std::string primeiro(db::Connection& c, const char* tabela, const char* coluna) {
  if (!schema::columnExists(c, tabela, coluna)) return {};
  const auto r = c.query(std::string("SELECT ") + coluna + " AS v FROM " + tabela + " ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : r[0]["v"].asString();
}

// A rate with "." and its four places, trailing zeros dropped down to two.
std::string taxa(rtl::Decimal v) {
  std::string t = v.plain(4);
  while (t.size() > t.find('.') + 3 && t.back() == '0') t.pop_back();
  return t;
}

const char* kSolucaoArquivo =
    "Solução: Baixe do site do IBPT o arquivo TabelaIBPTax e cole no caminho indicado acima, caso não "
    "consiga ou não seja tecnicamente possivel entre em contato com o suporte e informe a mensagem de erro completa.";
const char* kSolucaoCodigo =
    "Solução: consulte seu escritorio de contabilidade, pois eles lhe informaram corretamente qual codigo NCM "
    "corresponde a este item em questão.";

}  // namespace

std::filesystem::path ArquivoIBPTax(db::Connection& c) {
  return os::workFolder() /
         ("TabelaIBPTax" + primeiro(c, "tempresa", "Estado") + primeiro(c, "tconf", "IBPTax") + ".csv");
}

std::string TextoMemoNCM(const fiscal::TRUDaIBPTaxRegistro& i) {
  return i.Descricao + "\nFed. Nac. " + taxa(i.FederalNacional) + "\nFed. Imp. " + taxa(i.FederalImportado) +
         "\nEstadual " + taxa(i.Estadual) + "\nMunicipal " + taxa(i.Municipal);
}

std::optional<fiscal::TRUDaIBPTaxRegistro> ConsultaNCM(const std::filesystem::path& arquivo,
                                                       const std::string& codigo) {
  if (!std::filesystem::exists(arquivo)) {
    ui::showMessage(ui::errorText("localizar o arquivo do IBPT", "não foi encontrado " + arquivo.string(),
                                  kSolucaoArquivo),
                    ui::Icon::Error);
    return std::nullopt;
  }
  fiscal::TRUDaIBPTax t;
  try {
    if (!t.AbrirTabela(arquivo)) throw fiscal::ERUDaIBPTax("vazio");
  } catch (const std::exception&) {
    std::error_code ec;
    std::filesystem::remove(arquivo, ec);
    ui::showMessage(ui::errorText("abrir o arquivo do IBPT", "não foi encontrado " + arquivo.string(),
                                  kSolucaoArquivo),
                    ui::Icon::Error);
    return std::nullopt;
  }
  if (codigo.size() <= 3) {
    ui::showMessage("Ação: Tentativa cadastrar o codigo NCM para produtos ou NBS para serviços.\n\nErro: o codigo "
                    "NCM para produtos ou NBS para serviços devem conter entre 4 e 9 digitos.\n\nSolução: consulte "
                    "seu escritorio de contabilidade, pois eles lhe informaram corretamente qual codigo NCM ou NBS "
                    "corresponde a este item em questão.",
                    ui::Icon::Error);
    return std::nullopt;
  }
  const auto* i = t.Procurar(codigo);
  if (!i) {
    ui::showMessage(ui::errorText("localização do codigo NCM", "não foi possivel localizar o codigo digitado " + codigo,
                                  kSolucaoCodigo),
                    ui::Icon::Error);
    return std::nullopt;
  }
  return *i;
}

}  // namespace produtos
