#include "sales/fiscal/TelaFiscal.h"

#include <QClipboard>
#include <QGuiApplication>

#include "access/Permissao.h"
#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "lib/CertificadoFiscal.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "sales/fiscal/EmissaoNota.h"

namespace vendas::fiscal {

namespace {

// The component as the installation has it: OpenSSL, the company's state, the schema
// and document folders of the work folder.
void configura(db::Connection& c, ::fiscal::TRUDaNFe& nfe) {
  auto& cfg = nfe.Configuracoes();
  cfg.Geral().setSSLLib(::fiscal::libOpenSSL);
  auto uf = c.query("SELECT Estado FROM tempresa ORDER BY Controle LIMIT 1");
  cfg.WebServices().setUF(uf.empty() || uf[0]["Estado"].asString().empty() ? "SP" : uf[0]["Estado"].asString());
  const auto base = os::workFolder();
  cfg.Arquivos().setPathSchemas((base / "NF-e" / "Schemas").string() + "/");
  cfg.Arquivos().setPathSalvar((base / "NF-e" / "Arquivos").string());
  cfg.Arquivos().PathNFe = (base / "NF-e" / "NFe").string();
  cfg.Arquivos().PathEvento = (base / "NF-e" / "Eventos").string();
  cfg.Arquivos().PathInu = (base / "NF-e" / "Inutilizacao").string();
}

}  // namespace

bool EmiteDocumentoFiscal(db::Connection& c, const std::string& tipo, const VendaFiscal& v, const std::string& tela,
                          bool perguntar, QWidget*) {
  const bool nfce = tipo == "NFC-E";
  if (tipo != "NF-E" && !nfce) {
    ui::showMessage("A emissão deste documento fiscal não está disponível nesta versão.", ui::Icon::Exclamation);
    return false;
  }
  if (!VerificaPermissao(c, nfce ? "Botao Emitir NFC-e" : "Botao Emitir NF-e", tela)) return false;
  ::fiscal::TRUDaNFe nfe;
  configura(c, nfe);
  ::fiscal::TRUDaNFeDANFeRL danfe;
  ::fiscal::TRUDaNFeDANFCeFortes danfce;
  if (nfce)
    danfce.setRUDaNFe(&nfe);
  else
    danfe.setRUDaNFe(&nfe);

  PedidoNota p;
  p.modelo = nfce ? 65 : 55;
  p.documento = v.documento;
  p.numero = v.numero;
  p.cpfCnpjLista = v.cpfCnpj;
  p.perguntar = perguntar;
  p.pastaInstalacao = os::workFolder();
  p.configuraCertificado = [&c](::fiscal::TRUDaNFe& n) {
    lib::ConfiguraCertificadoFiscal(c, n, [] { return ui::inputBox("Certificado Digital", "Informe o PIN do certificado digital A3."); });
  };
  p.imprime = [](::fiscal::TRUDaNFe& n) {
    try {
      n.NotasFiscais.Imprimir();
    } catch (const std::exception& e) {
      ui::showError("imprimir o documento fiscal", e.what());
    }
  };
  p.copia = [](const std::string& texto) {
    if (auto* cb = QGuiApplication::clipboard()) cb->setText(QString::fromStdString(texto));
  };
  try {
    return EmiteNotaVenda(c, nfe, p) != Resultado::Parada;
  } catch (const std::exception& e) {
    ui::showError(std::string("emitir a ") + (nfce ? "NFC-e" : "NF-e") + " Venda", e.what());
    return false;
  }
}

}  // namespace vendas::fiscal
