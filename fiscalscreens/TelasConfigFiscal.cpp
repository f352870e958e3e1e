/*
 * Fills the screen registry with one factory per class name, each building its screen under the
 * parent widget it is given. The factories capture conn by reference, so the connection must
 * outlive their use, while contextoDFe is copied into the two that need it. TF_NFSeChecarResposta
 * takes no connection.
 */
#include "fiscalscreens/TelasConfigFiscal.h"

#include "fiscalscreens/FConfiguracaoFiscal.h"
#include "fiscalscreens/FDFeExportar.h"
#include "fiscalscreens/FMovFiscal1.h"
#include "fiscalscreens/FNFSeChecarResposta.h"
#include "fiscalscreens/FNFeCCe.h"
#include "fiscalscreens/FNFeCancelada.h"
#include "fiscalscreens/FNFeReferenciar.h"
#include "fiscalscreens/FNaturezaOperacao.h"
#include "platform/ui/screens.h"

namespace configfiscal {

void registraTelasConfigFiscal(db::Connection& conn, std::function<ContextoDFe()> contextoDFe) {
  ui::registerScreen("TF_DFeExportar",
                     [&conn, contextoDFe](QWidget* p) { return new TF_DFeExportar(conn, contextoDFe, p); });
  ui::registerScreen("TF_ConfiguracaoFiscal", [&conn](QWidget* p) { return new TF_ConfiguracaoFiscal(conn, p); });
  ui::registerScreen("TF_NaturezaOperacao", [&conn](QWidget* p) { return new TF_NaturezaOperacao(conn, p); });
  ui::registerScreen("TF_NFeCancelada", [&conn](QWidget* p) { return new TF_NFeCancelada(conn, p); });
  // The context is asked for each time the screen is built, not at registration; calling an empty
  // std::function would throw, so without one the equipment text is empty.
  ui::registerScreen("TF_MovFiscal1", [&conn, contextoDFe](QWidget* p) {
    return new TF_MovFiscal1(conn, contextoDFe ? contextoDFe().equipamentoCFe : std::string(), p);
  });
  ui::registerScreen("TF_NFeCCe", [&conn](QWidget* p) { return new TF_NFeCCe(conn, p); });
  ui::registerScreen("TF_NFeReferenciar", [&conn](QWidget* p) { return new TF_NFeReferenciar(conn, p); });
  ui::registerScreen("TF_NFSeChecarResposta", [](QWidget* p) { return new TF_NFSeChecarResposta(p); });
}

}  // namespace configfiscal
