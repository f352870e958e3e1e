#pragma once
// The authorities' rejection rules a note is checked against before it is sent: each
// rule of the table that the note breaks adds its code and text to the report.
#include <string>

#include "fiscal/nfe/fscNFe.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

struct TContextoRegras {
  TfscTipoAmbiente Ambiente = taHomologacao;
  int UFCodigo = 0;
  TfscTipoEmissao FormaEmissao = teNormal;
  rtl::DateTime Agora;  // the current time in the component's zone
};

// True when the key of infNFe's Id agrees, digit by digit, with the note's fields.
bool ConferirChaveComCampos(const TNFe& nfe);

// True when no rule is broken; otherwise `relatorio` is "Erro(s) nas Regras de negócios
// da nota: " + number + CRLF and each broken rule's message with CRLF, in table order.
bool ValidarRegrasDeNegocio(const TNFe& nfe, const TContextoRegras& contexto, std::string& relatorio);

}  // namespace fiscal
