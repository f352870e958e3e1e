#pragma once
// The rejection-reason texts several CNAB 400 layouts share, by occurrence type and
// reason code, with the few rows in which some of those layouts differ.
#include <string>

#include "boleto/RUDaBoletoTipos.h"

namespace boleto {

// Whose variant of the shared list: the reference one (HSBC, Banco do Nordeste, Bic)
// or one of the layouts that change a few of its rows.
enum class TListaMotivos400 { Referencia, Uniprime, UniprimeNortePR, MoneyPlus, Bradesco };

// The text of `codigo` in the list of `tipo`, or nullptr when the list lacks it (a layout
// with a fallback text of its own).
const char* TextoMotivoRejeicao400(TRUDaTipoOcorrencia tipo, int codigo, TListaMotivos400 lista);

// The text of `codigo` in the list of `tipo`; for a code or type the list lacks, the code
// in two digits followed by " - Outros Motivos".
std::string MotivoRejeicao400(TRUDaTipoOcorrencia tipo, int codigo,
                              TListaMotivos400 lista = TListaMotivos400::Referencia);

}  // namespace boleto
