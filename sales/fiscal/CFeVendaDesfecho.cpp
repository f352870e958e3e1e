/*
 * Runs one command against the SAT device and turns the way it ends, a normal return or one of
 * three kinds of exception, into a DesfechoSAT the caller can branch on.
 */
#include "sales/fiscal/CFeVendaDesfecho.h"

#include "fiscal/sat/RUDaSAT.h"
#include "platform/ui/messages.h"

namespace vendas::fiscal {

namespace sat = ::fiscal::sat;

DesfechoSAT ExecutaNoSAT(sat::TRUDaSAT& aparelho, const std::string& espera, const std::function<void()>& comando) {
  DesfechoSAT d;
  auto tela = ui::openWait(espera);
  try {
    comando();
    // Reached only when the command returned without throwing, so feito stays false on each
    // failure path.
    d.feito = true;
  } catch (const sat::ERUDaSATNaoEmitido& e) {
    d.codigo = e.codigoDeRetorno;
    d.mensagem = sat::MensagemParaTela(aparelho.Resposta.mensagemRetorno);
  } catch (const sat::ERUDaSATResultadoDesconhecido& e) {
    d.desconhecido = true;
    d.mensagem = sat::MensagemParaTela(e.what());
  } catch (const std::exception& e) {
    // Refused before the device took the command (busy, the data, the frame's checks).
    d.mensagem = sat::MensagemParaTela(e.what());
  }
  return d;
}

}  // namespace vendas::fiscal
