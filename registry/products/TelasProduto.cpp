/*
 * Connects the product screens to the application: it gives the GTIN lookup its certificate setup
 * and registers a factory under each screen name. A factory builds a new window with the parent it
 * is given when it is called, so no window is built here. The callbacks hold the connection by
 * reference, so it must outlive them.
 */
#include "registry/products/TelasProduto.h"

#include "lib/CertificadoFiscal.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/products/ConsultaGTIN.h"
#include "registry/products/FCadastroLista.h"
#include "registry/products/FConProduto.h"
#include "registry/products/FEtiquetaQtd.h"
#include "registry/products/FProd.h"

namespace produtos {

void registraTelasProduto(db::Connection& conn) {
  // The GTIN registry is asked with the company's certificate.
  OpcoesConsultaGTIN().configuraCertificado = [&conn](fiscal::TRUDaDFe& g) {
    // The PIN box is passed on as a callback, so registration itself asks nothing.
    lib::ConfiguraCertificadoFiscal(conn, g, [] {
      return ui::service().input(
          {.title = "Certificado digital A3", .label = "PIN do certificado:", .preset = {}, .password = true});
    });
  };
  ui::registerScreen("TF_Prod", [&conn](QWidget* p) { return new TF_Prod(conn, p); });
  ui::registerScreen("TF_ConProduto", [&conn](QWidget* p) { return new TF_ConProduto(conn, p); });
  ui::registerScreen("TF_EtiquetaQtd", [&conn](QWidget* p) { return new TF_EtiquetaQtd(conn, p); });
  // One class serves the three lists; the constant selects which.
  ui::registerScreen("TF_Grupo", [&conn](QWidget* p) { return new TF_CadastroLista(conn, TF_CadastroLista::kGrupo, p); });
  ui::registerScreen("TF_Marca", [&conn](QWidget* p) { return new TF_CadastroLista(conn, TF_CadastroLista::kMarca, p); });
  ui::registerScreen("TF_Medida",
                     [&conn](QWidget* p) { return new TF_CadastroLista(conn, TF_CadastroLista::kMedida, p); });
}

}  // namespace produtos
