#pragma once
// The second ABRASF layout's readers: an RPS as the layout's writer writes it, and the
// NFS-e that embeds its declaration. Both fill the reader's record over what it holds.
// Money is read exactly; a date or amount that is present and malformed is an error
// naming its element; an absent retention or Simples Nacional flag keeps the record's
// default (not retained, not opting) rather than reading as retained or opting.
#include "nfse/legado/pnfsNFSeR.h"

namespace nfse::legado {

bool LerRPS_ABRASF_V2(TNFSeR& r);
bool LerNFSe_ABRASF_V2(TNFSeR& r);

}  // namespace nfse::legado
