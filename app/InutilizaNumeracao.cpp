/*
 * Asks for a number range and a justification, sends the voiding request through the NF-e
 * component and records the outcome. A refused confirmation, a cancelled prompt or a failed
 * certificate or request returns false; once the request has gone through, later failures are
 * reported but the result stays true. The component carries state between the steps: the request
 * leaves its answer and processed XML in WebServices().Inutilizacao, where the error box and the
 * database record pick them up.
 */
#include "app/InutilizaNumeracao.h"

#include <fstream>

#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "app/ComponenteNFe.h"
#include "platform/ui/segundo_plano.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"

namespace app {

namespace {

const char* kCaption = "Mensagem do sistema";
const char* kLeitura =
    "Solução: Leia com atenção esta mensagem e corrija o que esta errado, caso não consiga ou não seja tecnicamente "
    "possivel entre em contato com o suporte e informe a mensagem de erro completa.";
const char* kSuporte = "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.";

void caixa(const std::string& texto, ui::Icon icone) { ui::showMessage(texto, icone, kCaption); }

}  // namespace

LinhaInutilizacao LinhaDaInutilizacao(const std::string& inicial, const std::string& final_,
                                      const std::string& justificativa) {
  // The cut at 50 characters falls on the joined text, so a long justification pushes the range
  // out: after 40 characters there is room for just " [Inutiliz".
  return {lib::CompletaZeros(inicial, 6), lib::CompletaZeros(final_, 9),
          rtl::Utf8Copy(justificativa + " [Inutilizado de " + inicial + " até " + final_ + "]", 1, 50)};
}

bool InutilizaNumeracao(db::Connection& c, fiscal::TRUDaNFe& nfe, const PedidoInutilizacao& p) {
  const bool nfce = p.modelo == 65;
  const std::string sigla = nfce ? "NFC-e" : "NF-e";
  if (!ui::confirm("Voce tem certeza que deseja inutilizar a numeração de " + sigla + "?")) return false;
  try {
    if (p.configuraCertificado) p.configuraCertificado(nfe);
  } catch (const std::exception& e) {
    // An exception with an empty message ends the action without a box.
    if (*e.what()) caixa(e.what(), ui::Icon::Error);
    return false;
  }
  const auto cfg = c.query(nfce ? "SELECT Ambiente FROM tnfce ORDER BY Controle LIMIT 1"
                                : "SELECT Ambiente FROM tnfe ORDER BY Controle LIMIT 1");
  // The component belongs to the caller and may have been used before, so its notes are cleared
  // and the model and version set again for this request.
  nfe.NotasFiscais.Clear();
  auto& geral = nfe.Configuracoes().Geral();
  geral.setModeloDF(nfce ? fiscal::moNFCe : fiscal::moNFe);
  geral.VersaoDF = fiscal::ve400;
  if (nfce) geral.VersaoQRCode = fiscal::veqr200;
  // Production needs the exact text "PRODUCAO"; another value, or no configuration row, selects
  // the test environment.
  nfe.Configuracoes().WebServices().Ambiente =
      !cfg.empty() && cfg[0]["Ambiente"].asString() == "PRODUCAO" ? fiscal::taProducao : fiscal::taHomologacao;

  const std::string titulo = "WebServices Inutilização ";
  // Cancelling any of the three prompts leaves here before a request exists, so there is nothing
  // to undo.
  const auto inicial = ui::inputBox(titulo, "Número Inicial");
  if (!inicial) return false;
  const auto final_ = ui::inputBox(titulo, "Número Final");
  if (!final_) return false;
  const auto justificativa = ui::inputBox(titulo, "Justificativa");
  if (!justificativa) return false;

  // Taken outside the try block because the error box reads Retorno from it and the later insert
  // reads the XML.
  auto& ws = nfe.WebServices().Inutilizacao;
  try {
    const auto empresa = c.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
    const std::string cnpj = empresa.empty() ? std::string() : empresa[0]["CNPJ"].asString();
    // Converted inside the try block, so an exception over a mistyped number ends in the same box
    // as a failed request.
    const int de = rtl::StrToInt(*inicial), ate = rtl::StrToInt(*final_);
    auto espera = ui::openWait("Inutilizando numeração aguarde...");
    // The lambda captures locals by reference and the code below reads the answer, so this call
    // must not return before the work is done. The wait object is destroyed when the block is
    // left, ahead of the error box.
    ui::EmSegundoPlano([&] { nfe.Inutilizar(cnpj, *justificativa, p.hoje.year, 1, de, ate); });
  } catch (const std::exception& e) {
    caixa("Ação: Tentativa de inutilização da numeração de " + sigla + ".\r\rErro Excessão: " + e.what() +
              "\r\rErro Motivo Retorno: " + ws.Retorno.xMotivo + "\r\rCodigo do Status: " +
              std::to_string(ws.Retorno.cStat) + "\r\r" + kLeitura,
          ui::Icon::Error);
    return false;
  }

  const auto linha = LinhaDaInutilizacao(*inicial, *final_, *justificativa);
  try {
    c.execute("INSERT INTO tarquivofiscalcanc (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, "
              "Justificativa, Data) VALUES ('INU', :pNO, :pDF, :pNF, :pXML, :pJ, :pData)",
              {{"pNO", linha.numOrigem},
               {"pDF", std::string(nfce ? "NFC-E" : "NF-E")},
               {"pNF", linha.numFiscal},
               {"pXML", ws.XML_ProcInutNFe},
               {"pJ", linha.justificativa},
               {"pData", p.hoje}});
  } catch (const std::exception& e) {
    // The range is void at the authority whatever happens here: its processed XML is kept
    // in a file, and the box says where.
    std::string guardado;
    // Has its own try block so that a folder or file error cannot suppress the box below; guardado
    // then stays empty and the box names no file.
    try {
      std::filesystem::create_directories(p.pastaGuarda);
      const auto arquivo = p.pastaGuarda / ("INU-" + std::string(nfce ? "NFC-E" : "NF-E") + "-" + linha.numOrigem +
                                            "-" + linha.numFiscal + "-procInutNFe.xml");
      // The temporary stream is closed at the end of this statement, before the file is looked
      // for.
      std::ofstream(arquivo, std::ios::binary) << ws.XML_ProcInutNFe;
      if (std::filesystem::exists(arquivo)) guardado = arquivo.string();
    } catch (const std::exception&) {
    }
    caixa("Ação: Tentativa de armazenar XML inutilização da numeração de " + sigla +
              ".\r\rinutilização realizada com sucesso, porem não foi possivel armazenar o arquivo XML no banco de "
              "dados.\r\rErro: " + e.what() +
              (guardado.empty() ? std::string() : "\r\rO arquivo XML foi guardado em: " + guardado) + "\r\r" + kSuporte,
          ui::Icon::Exclamation);
  }
  if (p.imprime) {
    try {
      // A print failure is shown and goes no further: the range is already void, so the action
      // still returns true.
      p.imprime(nfe);
    } catch (const std::exception& e) {
      ui::showError("imprimir a inutilização", e.what());
    }
  }
  return true;
}

void InutilizarNumeracaoClick(db::Connection& c, int modelo) {
  ComponenteNFe k(c, modelo);
  PedidoInutilizacao p;
  p.modelo = modelo;
  p.configuraCertificado = [&c](fiscal::TRUDaNFe& n) { ComponenteNFe::ConfiguraCertificado(c, n); };
  p.imprime = [](fiscal::TRUDaNFe& n) {
    // The print works from InutNFe, so the request is put there first.
    n.InutNFe = n.WebServices().Inutilizacao.Pedido;
    n.ImprimirInutilizacao();
  };
  p.pastaGuarda = os::workFolder() / "NF-e" / "Inutilizacao";
  InutilizaNumeracao(c, k.nfe, p);
}

}  // namespace app
