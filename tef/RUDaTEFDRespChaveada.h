#pragma once
// The response of the managers whose answers the driver itself turns into content lines
// (Banese, TicketCar, D-TEF): every answer counts as approved, fields are stored at
// sequence 0 with "\x" escapes, and a fixed set of ids fills the properties.
#include "tef/RUDaTEFResp.h"

namespace tef {

class TRUDaTEFDRespChaveada : public TRUDaTEFDResp {
 public:
  // `viaLojaComCliente`: the lines of the first copy are appended to the second.
  explicit TRUDaTEFDRespChaveada(bool viaLojaComCliente) : viaLojaComCliente_(viaLojaComCliente) {}
  bool TransacaoAprovada() const override { return true; }
  void GravaInformacao(int identificacao, const std::string& informacao);
  void ConteudoToProperty() override;
  void ProcessarTipoInterno(const TRUDaTEFLinha& linha) override;

 private:
  bool viaLojaComCliente_;
};

// The lines of a receipt as one escaped field value, and back.
std::string JuntaLinhas(const std::vector<std::string>& linhas);

}  // namespace tef
