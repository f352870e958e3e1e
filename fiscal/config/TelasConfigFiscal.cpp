/*
 * Hooks up the fiscal settings and NF-e event screens: under each class name it registers a lambda
 * that builds the screen when called, so nothing is created here. The lambdas keep the connection
 * by reference, so it must outlive the registrations.
 */
#include "fiscal/config/TelasConfigFiscal.h"

#include "fiscal/config/FConfiguracaoFiscal.h"
#include "fiscal/config/FDFeExportar.h"
#include "fiscal/config/FMovFiscal1.h"
#include "fiscal/config/FNFSeChecarResposta.h"
#include "fiscal/config/FNFeCCe.h"
#include "fiscal/config/FNFeCancelada.h"
#include "fiscal/config/FNFeReferenciar.h"
#include "fiscal/config/FNaturezaOperacao.h"
#include "platform/ui/screens.h"

namespace configfiscal {

void registraTelasConfigFiscal(db::Connection& conn, std::function<ContextoDFe()> contextoDFe) {
  // This screen receives the context function itself, so it can ask for the context whenever it
  // needs it.
  ui::registerScreen("TF_DFeExportar",
                     [&conn, contextoDFe](QWidget* p) { return new TF_DFeExportar(conn, contextoDFe, p); });
  ui::registerScreen("TF_ConfiguracaoFiscal", [&conn](QWidget* p) { return new TF_ConfiguracaoFiscal(conn, p); });
  ui::registerScreen("TF_NaturezaOperacao", [&conn](QWidget* p) { return new TF_NaturezaOperacao(conn, p); });
  ui::registerScreen("TF_NFeCancelada", [&conn](QWidget* p) { return new TF_NFeCancelada(conn, p); });
  ui::registerScreen("TF_MovFiscal1", [&conn, contextoDFe](QWidget* p) {
    // The context is asked for when the screen is built, not at registration, so the equipment is
    // the one configured by then; with no context function the screen gets an empty string.
    return new TF_MovFiscal1(conn, contextoDFe ? contextoDFe().equipamentoCFe : std::string(), p);
  });
  ui::registerScreen("TF_NFeCCe", [&conn](QWidget* p) { return new TF_NFeCCe(conn, p); });
  ui::registerScreen("TF_NFeReferenciar", [&conn](QWidget* p) { return new TF_NFeReferenciar(conn, p); });
  ui::registerScreen("TF_NFSeChecarResposta", [](QWidget* p) { return new TF_NFSeChecarResposta(p); });
}

}  // namespace configfiscal
