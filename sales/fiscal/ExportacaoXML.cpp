/*
 * Reads the archived XML of a sale's fiscal document into the component of its kind and writes it
 * to the chosen path as XML or PDF. ExportaDocumentoVenda checks the sale and fetches the archive
 * row, then ExportaArquivoFiscal picks the exporter by `tipo`; service invoices are dispatched
 * earlier because their exporter needs the connection. The exporters share one path: load, build a
 * suggested name from the document's own number and key, ask through `escolhe`, write, confirm. A
 * cancelled dialog returns false without a message, and a PDF that did not reach its name returns
 * false after one. Other failures may throw, so callers must be ready to catch.
 */
#include "sales/fiscal/ExportacaoXML.h"

#include <filesystem>

#include "fiscal/impressao/RUDaMDFeDAMDFe.h"
#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/impressao/RUDaNFSeXDANFSe.h"
#include "fiscal/impressao/RUDaSATExtrato.h"
#include "fiscal/mdfe/MDFe.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/sat/fscCFe.h"
#include "lib/ConsultaCampo.h"
#include "lib/LogotipoFiscal.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/NFSeConsultas.h"
#include "sales/fiscal/NFSeTela.h"

namespace vendas::fiscal {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTitulo = "Mensagem do sistema";

// The chosen name with the extension, unless it already ends with it.
std::string comExtensao(const std::string& nome, const std::string& ext) {
  // The size test comes first because the subtraction would wrap around for a name shorter than
  // the extension. With ".pdf", "nota" becomes "nota.pdf" and "nota.pdf" stays as it is.
  return nome.size() >= ext.size() && nome.compare(nome.size() - ext.size(), ext.size(), ext) == 0 ? nome : nome + ext;
}

// Moves the PDF the print wrote to the chosen name; false (message shown) when it could not.
bool renomeia(const std::string& gerado, const std::string& destino) {
  std::error_code ec;
  // When both names are equal no rename is tried and `ec` stays clear, so the check below alone
  // decides.
  if (gerado != destino) fs::rename(gerado, destino, ec);  // an older file of that name is replaced
  // The absence of an error is not enough: with equal names nothing has yet shown that the print
  // left a file there.
  if (!ec && fs::is_regular_file(destino)) return true;
  // The system's reason is added only when the rename itself failed; the generated path is shown
  // so that the user can still find the PDF.
  ui::showMessage("Ação: Tentativa de exportar o arquivo PDF.\r\rErro: não foi possivel gravar " + destino +
                      (ec ? " (" + ec.message() + ")" : std::string()) + "; o arquivo gerado ficou em " + gerado +
                      "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.",
                  ui::Icon::Error, kTitulo);
  return false;
}

void sucesso(const std::string& texto) { ui::showMessage(texto, ui::Icon::Information, kTitulo); }

bool exportaNota(const ArquivoFiscal& a, const PedidoExportacao& p) {
  // Whatever is not "NFC-E" is handled as an NF-e, so the caller must filter the kinds first, as
  // ExportaArquivoFiscal does.
  const bool nfce = p.tipo == "NFC-E";
  const std::string nome = nfce ? "NFC-Eletronica" : "NF-Eletronica";
  ::fiscal::TRUDaNFe nfe;
  nfe.NotasFiscais.LoadFromString(a.xml);
  // Guards the index below, which needs at least one loaded note.
  if (nfe.NotasFiscais.empty()) throw std::runtime_error("O arquivo XML armazenado desta venda é inválido.");
  // A reference into the component's list: `nfe` must stay alive and its list unchanged until the
  // print is done.
  const ::fiscal::TNFe& n = nfe.NotasFiscais[0].NFe();
  const std::string sugestao =
      p.tipo + " " + lib::CompletaZeros9(std::to_string(n.Ide.nNF)) + " - " + n.procNFe.chNFe;
  if (!p.pdf) {
    // The extension travels in the suggested name here and the answer is used as given, while the
    // PDF branch suggests a bare name and completes it afterwards.
    const auto destino = p.escolhe("Exportar " + nome + " no formato XML", "Arquivos *.xml|*.xml", sugestao + ".xml");
    if (!destino) return false;
    if (!nfe.NotasFiscais.GravarXML(*destino)) throw std::runtime_error("não foi possivel gravar " + *destino);
    sucesso("Parabens arquivo XML da " + nome + " foi exportado com sucesso.");
    return true;
  }
  const auto destino = p.escolhe("Exportar " + nome + " no formato PDF", "Arquivos *.pdf|*.pdf", sugestao);
  if (!destino) return false;
  const std::string arquivo = comExtensao(*destino, ".pdf");
  ::fiscal::TRUDaNFeDANFeRL danfe;
  ::fiscal::TRUDaNFeDANFCeFortes danfce;
  ::fiscal::TRUDaDFeDANFeReport& r = nfce ? static_cast<::fiscal::TRUDaDFeDANFeReport&>(danfce) : danfe;
  lib::PoeLogotipoEmpresa(danfe);
  // Printing into the destination's own folder lets the later step be a plain rename within one
  // directory.
  r.setPathPDF(fs::path(arquivo).parent_path().string() + "/");
  // Must run before ArquivoPDF() is read, since renomeia needs the path that this print produced.
  r.ImprimirDANFEPDF(&n);
  if (!renomeia(r.ArquivoPDF(), arquivo)) return false;
  sucesso("Parabens arquivo PDF da " + nome + " foi exportado com sucesso.");
  return true;
}

bool exportaCFe(const ArquivoFiscal& a, const PedidoExportacao& p) {
  ::fiscal::cfe::TCFe cfe;
  cfe.SetXMLString(a.xml);
  const std::string sugestao = "CF-E " + lib::CompletaZeros6(std::to_string(cfe.ide.nCFe)) + " - " + cfe.infCFe.ID;
  if (!p.pdf) {
    const auto destino = p.escolhe("Exportar CF-Eletronico no formato XML", "Arquivos *.xml|*.xml", sugestao);
    if (!destino) return false;
    // The suggestion carried no extension, so it is completed here before writing.
    if (!cfe.SaveToFile(comExtensao(*destino, ".xml"))) throw std::runtime_error("não foi possivel gravar " + *destino);
    sucesso("Parabens arquivo XML do CF-Eletronico foi exportado com sucesso.");
    return true;
  }
  const auto destino = p.escolhe("Exportar CF-Eletronica no formato PDF", "Arquivos *.pdf|*.pdf", sugestao);
  if (!destino) return false;
  const std::string arquivo = comExtensao(*destino, ".pdf");
  ::fiscal::TRUDaSATExtratoFortes extrato;
  // Filter, folder and document name must all be set before ImprimirExtrato, which takes only the
  // coupon.
  extrato.Filtro = ::fiscal::fiPDF;
  extrato.setPathPDF(fs::path(arquivo).parent_path().string() + "/");
  // The extract is given the chosen file name in advance; renomeia then moves the file only if
  // ArquivoPDF() reports another path.
  extrato.setNomeDocumento(fs::path(arquivo).filename().string());
  extrato.ImprimirExtrato(&cfe);
  if (!renomeia(extrato.ArquivoPDF(), arquivo)) return false;
  sucesso("Parabens arquivo PDF do CF-Eletronico foi exportado com sucesso.");
  return true;
}

bool exportaMDFe(const ArquivoFiscal& a, const PedidoExportacao& p) {
  ::fiscal::mdfe::TRUDaMDFe mdfe;
  // Zero means that nothing was loaded, and the first manifest is indexed right after.
  if (mdfe.Manifestos.LoadFromString(a.xml) == 0)
    throw std::runtime_error("O arquivo XML armazenado desta venda é inválido.");
  const ::fiscal::mdfe::TMDFe& m = mdfe.Manifestos[0].MDFe();
  const std::string sugestao =
      "MDF-E " + lib::CompletaZeros9(std::to_string(m.Ide.nMDF)) + " - " + m.procMDFe.chMDFe;
  if (!p.pdf) {
    const auto destino =
        p.escolhe("Exportar MDF-Eletronico no formato XML", "Arquivos *.xml|*.xml", sugestao + ".xml");
    if (!destino) return false;
    if (!mdfe.Manifestos.GravarXML(*destino)) throw std::runtime_error("não foi possivel gravar " + *destino);
    sucesso("Parabens arquivo XML do MDF-Eletronico foi exportado com sucesso.");
    return true;
  }
  const auto destino = p.escolhe("Exportar MDF-Eletronico no formato PDF", "Arquivos *.pdf|*.pdf", sugestao);
  if (!destino) return false;
  const std::string arquivo = comExtensao(*destino, ".pdf");
  ::fiscal::TRUDaMDFeDAMDFeRL damdfe;
  // The printer is tied to the component that holds the manifest; `mdfe` is declared earlier, so
  // it is destroyed after the printer.
  damdfe.setRUDaMDFe(&mdfe);
  damdfe.setPathPDF(fs::path(arquivo).parent_path().string() + "/");
  damdfe.ImprimirDAMDFePDF(&m);
  if (!renomeia(damdfe.ArquivoPDF(), arquivo)) return false;
  sucesso("Parabens arquivo PDF do MDF-Eletronico foi exportado com sucesso.");
  return true;
}

// The service invoice through the installation's component: the XML as archived, or the
// DANFSe the component prints under its own name ("…-nfse.pdf"), then moved to the chosen
// name.
bool exportaNFSe(db::Connection& c, const ArquivoFiscal& a, const PedidoExportacao& p) {
  // The configured component is checked before the XML is parsed or a dialog opened, so the user
  // is not asked for a name in vain.
  if (lib::RetornaValorCampo(c, "Componente", "tnfse", "Controle", "1") == "RUDaNFSe") {
    ui::showMessage("A exportação de NFS-e pelo componente RUDaNFSe não está disponível nesta versão.",
                    ui::Icon::Exclamation, kTitulo);
    return false;
  }
  nfse::TRUDaNFSeX componente;
  ::fiscal::TRUDaNFSeXDANFSeRL danfse;
  // Receives the component and the printer together: further down the note is printed through the
  // list, yet the resulting path is read from `danfse`.
  PreparaLeituraNFSe(c, componente, danfse, p.instalacao);
  auto& lista = componente.NotasFiscais();
  lista.Clear();
  // Both a failed load and a load that yields no invoice stop here, before Items(0) is touched.
  if (!lista.LoadFromString(a.xml, true) || lista.Count() == 0)
    throw std::runtime_error("O arquivo XML armazenado desta venda é inválido.");
  const nfse::TNFSe& n = lista.Items(0).NFSe;
  const std::string sugestao =
      "NFS-E " + lib::CompletaZeros9(n.Numero) + " - " + n.CodigoVerificacao;
  if (!p.pdf) {
    const auto destino = p.escolhe("Exportar NFS-Eletronica no formato XML", "Arquivos *.xml|*.xml", sugestao);
    if (!destino) return false;
    // Written from the archived text, not from the loaded list, which in this branch served only
    // to suggest the name.
    GravaXmlArquivado(comExtensao(*destino, ".xml"), a.xml);
    sucesso("Parabens arquivo XML da NFS-Eletronica foi exportado com sucesso.");
    return true;
  }
  const auto destino = p.escolhe("Exportar NFS-Eletronica no formato PDF", "Arquivos *.pdf|*.pdf", sugestao);
  if (!destino) return false;
  const std::string arquivo = comExtensao(*destino, ".pdf");
  danfse.setPathPDF(fs::path(arquivo).parent_path().string() + "/");
  // Works on the loaded component just before printing, so neither a cancelled dialog nor the XML
  // branch pays for it.
  CompletaPrestadorTomadorNFSeX(c, componente);
  lista.Items(0).ImprimirPDF();
  if (!renomeia(danfse.ArquivoPDF(), arquivo)) return false;
  sucesso("Parabens arquivo PDF da NFS-Eletronica foi exportado com sucesso.");
  return true;
}

}  // namespace

bool ExportaDocumentoVenda(db::Connection& c, const PedidoExportacao& p) {
  // The manifest is not among the sale's fiscal columns: its archive row alone says the
  // sale has one.
  if (p.tipo == "MDF-E") {
    const auto a = ArquivoFiscalVenda(c, p.documento, p.numero, p.tipo);
    // A missing archive row returns false without a message, because here it simply means that the
    // sale has no manifest.
    return a && exportaMDFe(*a, p);
  }
  auto v = c.query("SELECT DocFiscal, NumFiscal FROM tvenda WHERE Documento = :pD AND Numero = :pN",
                   {{"pD", p.documento}, {"pN", p.numero}});
  // The empty test must come first, since v[0] exists only when the sale was found.
  if (v.empty() || !TemDocumento(v[0]["DocFiscal"].asString(), v[0]["NumFiscal"].asString(), p.tipo)) return false;
  const auto a = ArquivoFiscalVenda(c, p.documento, p.numero, p.tipo);
  // The sale's columns claim a document at this point, so a missing archive row is reported to the
  // user instead of passing as "nothing to export".
  if (!a) {
    ui::showMessage("O arquivo XML deste documento fiscal não foi localizado.", ui::Icon::Exclamation, kTitulo);
    return false;
  }
  if (p.tipo == "NFS-E") return exportaNFSe(c, *a, p);
  return ExportaArquivoFiscal(*a, p);
}

bool ExportaArquivoFiscal(const ArquivoFiscal& a, const PedidoExportacao& p) {
  if (p.tipo == "CF-E") return exportaCFe(a, p);
  if (p.tipo == "NF-E" || p.tipo == "NFC-E") return exportaNota(a, p);
  if (p.tipo == "MDF-E") return exportaMDFe(a, p);
  // Reached by unknown kinds and also by "NFS-E", which needs the connection and goes through
  // ExportaDocumentoVenda.
  return false;
}

}  // namespace vendas::fiscal
