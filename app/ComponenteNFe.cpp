/*
 * Builds the NF-e component in order: settings, SSL, status window, then the print of the model.
 */
#include "app/ComponenteNFe.h"

#include "lib/CertificadoFiscal.h"
#include "lib/ConfiguraSSLFiscal.h"
#include "lib/FStatus.h"
#include "platform/ui/messages.h"
#include "sales/fiscal/TelaFiscal.h"

namespace app {

ComponenteNFe::ComponenteNFe(db::Connection& c, int modelo) : modelo_(modelo) {
  vendas::fiscal::ConfiguraComponenteNFe(c, nfe);
  // Model 65 passes no DANFE here; any other value takes danfe, the same choice impressao() makes.
  lib::ConfiguraSSLNFe(c, nfe, modelo == 65 ? nullptr : &danfe);
  lib::MostraStatusNFe(nfe);
  if (modelo == 65)
    danfce.setRUDaNFe(&nfe);
  else
    danfe.setRUDaNFe(&nfe);
}

void ComponenteNFe::ConfiguraCertificado(db::Connection& c, fiscal::TRUDaNFe& n) {
  lib::ConfiguraCertificadoFiscal(c, n, [] { return ui::inputBox("Certificado Digital", "Informe o PIN do certificado digital A3."); });
}

}  // namespace app
