/*
 * Decodes two coded fields of a return detail by their numeric value, so that "1" and "01" select
 * the same case.
 */
#include "boleto/banks/RUDaRetornoTitulo400.h"

#include "boleto/RUDaBoleto.h"

namespace boleto::retorno400 {

bool Especie(const std::string& codigo, const char* outros, std::string& especie) {
  // Text that is not a number becomes -1, which no case lists, and so ends in the false branch
  // like an unknown code.
  switch (StrToIntDef(codigo, -1)) {
    case 1: especie = "DM"; return true;
    case 2: especie = "NP"; return true;
    case 3: especie = "CH"; return true;
    case 4: especie = "LC"; return true;
    case 5: especie = "RC"; return true;
    case 8: especie = "AS"; return true;
    case 12: especie = "DS"; return true;
    case 31: especie = "CC"; return true;
    case 99: especie = outros; return true;
    default: return false;
  }
}

void Caracteristica(const std::string& codigo, TRUDaTitulo& t) {
  // Has to come before StrToInt, which is given no default here; the message then names the field
  // and shows the character.
  if (!IsInteger(codigo))
    throw ERUDaBoletoException("Característica do título inválida na posição 108: \"" + codigo + "\"");
  switch (StrToInt(codigo)) {
    case 1: t.CaracTitulo = TRUDaCaracTitulo::tcSimples; break;
    case 2: t.CaracTitulo = TRUDaCaracTitulo::tcVinculada; break;
    case 3: t.CaracTitulo = TRUDaCaracTitulo::tcCaucionada; break;
    case 4: t.CaracTitulo = TRUDaCaracTitulo::tcDescontada; break;
    default: break;
  }
}

}  // namespace boleto::retorno400
