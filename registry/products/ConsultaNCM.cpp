/*
 * Looks up a fiscal code in the tax table file and words each failure for the user. ProcuraNCM
 * opens the table afresh on each call and returns either a row or an error text, without any
 * screen call. ConsultaNCM wraps it and shows that text in a box, so it belongs where a message
 * box may open. TextoMemoNCM then formats a found row for display.
 */
#include "registry/products/ConsultaNCM.h"

#include "lib/TabelaIBPTax.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"

namespace produtos {
namespace {

// A rate with "." and its four places, trailing zeros dropped down to two.
std::string taxa(rtl::Decimal v) {
  // The loop stops at two places after the point: "13.4500" becomes "13.45", "0.1250" becomes
  // "0.125" and "0.0000" becomes "0.00".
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

std::filesystem::path ArquivoIBPTax(db::Connection& c) { return lib::ArquivoTabelaIBPTax(c, os::workFolder()); }

std::string TextoMemoNCM(const fiscal::TRUDaIBPTaxRegistro& i) {
  return i.Descricao + "\nFed. Nac. " + taxa(i.FederalNacional) + "\nFed. Imp. " + taxa(i.FederalImportado) +
         "\nEstadual " + taxa(i.Estadual) + "\nMunicipal " + taxa(i.Municipal);
}

ResultadoNCM ProcuraNCM(const std::filesystem::path& arquivo, const std::string& codigo) {
  ResultadoNCM r;
  if (!std::filesystem::exists(arquivo)) {
    r.erro = ui::errorText("localizar o arquivo do IBPT", "não foi encontrado " + arquivo.string(), kSolucaoArquivo);
    return r;
  }
  fiscal::TRUDaIBPTax t;
  try {
    // A false return is thrown so that it shares the cleanup below with a reader exception; the
    // text "vazio" is dropped there.
    if (!t.AbrirTabela(arquivo)) throw fiscal::ERUDaIBPTax("vazio");
  } catch (const std::exception&) {
    // With the error code, a failed delete does not throw, and the caller still gets the error
    // text.
    std::error_code ec;
    std::filesystem::remove(arquivo, ec);
    r.erro = ui::errorText("abrir o arquivo do IBPT", "não foi encontrado " + arquivo.string(), kSolucaoArquivo);
    return r;
  }
  // Tested after the file, so a missing or unreadable table is reported ahead of a short code.
  if (codigo.size() <= 3) {
    r.erro = "Ação: Tentativa cadastrar o codigo NCM para produtos ou NBS para serviços.\n\nErro: o codigo "
             "NCM para produtos ou NBS para serviços devem conter entre 4 e 9 digitos.\n\nSolução: consulte "
             "seu escritorio de contabilidade, pois eles lhe informaram corretamente qual codigo NCM ou NBS "
             "corresponde a este item em questão.";
    return r;
  }
  const auto* i = t.Procurar(codigo);
  if (!i) {
    r.erro = ui::errorText("localização do codigo NCM", "não foi possivel localizar o codigo digitado " + codigo,
                           kSolucaoCodigo);
    return r;
  }
  // Copied by value, because the table object is destroyed on return.
  r.registro = *i;
  return r;
}

std::optional<fiscal::TRUDaIBPTaxRegistro> ConsultaNCM(const std::filesystem::path& arquivo,
                                                       const std::string& codigo) {
  auto r = ProcuraNCM(arquivo, codigo);
  if (!r.registro) ui::showMessage(r.erro, ui::Icon::Error);
  return r.registro;
}

}  // namespace produtos
