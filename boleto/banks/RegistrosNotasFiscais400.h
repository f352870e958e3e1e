#pragma once
// The invoice records (type 4) of a CNAB 400 detail, written alike by the layouts that send
// a title's NF-e list with it (ABC Brasil, Fibra, Banco Industrial, Pine).
#include "boleto/RUDaBancoClass.h"
#include "boleto/RUDaTitulo.h"

namespace boleto {

// One record for every three entries of the title's NF-e list, in list order, each entry
// a block of 80: `NumNFe` blank-filled to 15, `ValorNFe` in cents (13), `EmissaoNFe` as
// "ddmmyyyy" and `ChaveNFe` zero-filled to 44. A record short of three entries is completed
// with blocks of 15 blanks and 65 zeros. "4", the three blocks, 153 blanks and the
// sequence number (the remittance's line count plus one); appended as built.
void GerarRegistrosNotasFiscais400(const TRUDaTitulo& t, TStringList& remessa);

}  // namespace boleto
