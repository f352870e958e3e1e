/*
 * Hooks the time-clock windows into the application's screen registry as factories, so a window is
 * built when its factory is called, not at registration. Factories that need installation data
 * call contexto() themselves and pass the result to the constructor.
 */
#include "finance/ponto/TelasPonto.h"

#include "finance/ponto/FPonto.h"
#include "finance/ponto/FPontoEspelho.h"
#include "finance/ponto/FPontoFechamentoJornada.h"
#include "finance/ponto/FPontoMarcacao.h"
#include "finance/ponto/FPontoMarcacaoBio.h"
#include "platform/ui/screens.h"

namespace ponto {

void registraTelasPonto(db::Connection& conn, std::function<ContextoPonto()> contexto) {
  // With WA_DeleteOnClose Qt frees the dialog once it closes, so callers must not use or delete
  // the pointer after that.
  auto solta = [](QDialog* t) {
    t->setAttribute(Qt::WA_DeleteOnClose);
    return t;
  };
  // conn is captured by reference, so the connection must outlive these factories.
  ui::registerScreen("TF_PontoMarcacao", [&conn, contexto, solta](QWidget* p) {
    return solta(new TF_PontoMarcacao(conn, contexto(), p));
  });
  ui::registerScreen("TF_PontoMarcacaoBio", [&conn, contexto, solta](QWidget* p) {
    return solta(new TF_PontoMarcacaoBio(conn, contexto(), p));
  });
  ui::registerScreen("TF_Ponto", [&conn, solta](QWidget* p) { return solta(new TF_Ponto(conn, p)); });
  ui::registerScreen("TF_PontoFechamentoJornada",
                     [&conn, solta](QWidget* p) { return solta(new TF_PontoFechamentoJornada(conn, p)); });
  ui::registerScreen("TF_PontoEspelho", [&conn, contexto, solta](QWidget* p) {
    return solta(new TF_PontoEspelho(conn, contexto(), p));
  });
}

}  // namespace ponto
