/*
 * Loads a fiscal note from an XML file, checks that it is of the requested model and previews it.
 * The click handler asks for the file and fills a request with callbacks; AbreXmlNota does the
 * work and turns exceptions into a message box. The print component is set up before the preview
 * callback runs, since that callback prints with whatever the component holds by then.
 */
#include "app/AbreXmlFiscal.h"

#include <QFileDialog>

#include <stdexcept>

#include "app/ComponenteNFe.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace app {

bool AbreXmlNota(db::Connection& c, fiscal::TRUDaNFe& nfe, const PedidoAbreXml& p) {
  const bool nfce = p.modelo == 65;
  const std::string sigla = nfce ? "NFC-e" : "NF-e";
  try {
    nfe.NotasFiscais.Clear();
    // At least one note must have been loaded, because item 0 is read right after.
    if (nfe.NotasFiscais.LoadFromFile(p.arquivo.string(), false) < 1)
      throw std::runtime_error("O arquivo não contém uma nota fiscal eletrônica.");
    const fiscal::TNFe& n = nfe.NotasFiscais[0].NFe();
    if (n.Ide.modelo != p.modelo) {
      ui::showMessage(std::string("Arquivo XML não é uma ") + (nfce ? "NFC-e modelo 65." : "NF-e modelo 55."),
                      ui::Icon::Error, "Mensagem do sistema");
      return false;
    }
    const auto empresa = c.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
    // Without a company row the text is empty, and the test below then treats any note as a third
    // party's, even one whose issuer has no number.
    const std::string cnpj = empresa.empty() ? std::string() : lib::RemoveMascara(empresa[0]["CNPJ"].asString());
    if (p.impressao) {
      if (!cnpj.empty() && lib::RemoveMascara(n.Emit.CNPJCPF) == cnpj) {
        if (p.propria) p.propria(*p.impressao);
      } else {
        p.impressao->Logo.clear();
        p.impressao->ExpandeLogoMarca = false;
      }
    }
    if (p.imprime) p.imprime(nfe);
    return true;
  } catch (const std::exception& e) {
    ui::showMessage("Ação: Tentativa de abrir XML de " + sigla + ".\r\rErro: " + e.what() +
                        "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.",
                    ui::Icon::Error, "Mensagem do sistema");
    return false;
  }
}

void AbrirArquivoXmlClick(db::Connection& c, int modelo, const std::function<void(fiscal::TRUDaDFeReport&)>& propria,
                          QWidget* pai) {
  const bool nfce = modelo == 65;
  const QString arquivo = QFileDialog::getOpenFileName(
      pai, nfce ? "Abrir NFC-Eletronica no formato XML" : "Abrir NF-Eletronica no formato XML", {},
      "Arquivos *.xml (*.xml)");
  if (arquivo.isEmpty()) return;
  // k must outlive the call at the end: the request points into its print component and the
  // preview works on its nfe.
  ComponenteNFe k(c, modelo);
  PedidoAbreXml p;
  p.modelo = modelo;
  p.arquivo = arquivo.toStdString();
  p.impressao = &k.impressao();
  p.propria = propria;
  p.imprime = [](fiscal::TRUDaNFe& n) { n.NotasFiscais.Imprimir(); };
  AbreXmlNota(c, k.nfe, p);
}

}  // namespace app
