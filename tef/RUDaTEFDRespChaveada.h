#pragma once
// The response of the managers whose answers the driver itself turns into content lines
// (Banese, TicketCar, D-TEF): every answer counts as approved, fields are stored at
// sequence 0 with "\x" escapes, and a fixed set of ids fills the properties.
#include "tef/RUDaTEFResp.h"

namespace tef {

class TRUDaTEFDRespChaveada : public TRUDaTEFDResp {
 public:
  // `viaLojaComCliente`: the lines of the first copy are appended to the second.
  // `dtef`: the D-TEF fields (top-up, brand, discount, acquirer) are read too and field
  // 899-130 is not the operator's text.
  explicit TRUDaTEFDRespChaveada(bool viaLojaComCliente, bool dtef = false)
      : viaLojaComCliente_(viaLojaComCliente), dtef_(dtef) {}
  bool TransacaoAprovada() const override { return true; }
  void GravaInformacao(int identificacao, const std::string& informacao);
  void ConteudoToProperty() override;
  void ProcessarTipoInterno(const TRUDaTEFLinha& linha) override;

 private:
  bool viaLojaComCliente_;
  bool dtef_;
};

// The lines of a receipt as one escaped field value, and back.
std::string JuntaLinhas(const std::vector<std::string>& linhas);

}  // namespace tef
