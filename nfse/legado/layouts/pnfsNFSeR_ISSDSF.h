#pragma once
// The ISSDSF layout's readers: the first RPS of a lot (with three fields of its header)
// and the NFS-e of an answer listing issued notes (Notas, Nota or ConsultaNFSe). Both fill
// the reader's record over what it holds, bring SIAFI codes back to IBGE codes, join the
// split phones and sum the items into ValorServicos. The Siat layout reads the same
// documents; its NFS-e totals leave the ISS as the record holds it.
#include "nfse/legado/pnfsNFSeR.h"

namespace nfse::legado {

bool LerRPS_ISSDSF(TNFSeR& r);
bool LerNFSe_ISSDSF(TNFSeR& r);
bool LerNFSe_Siat(TNFSeR& r);

}  // namespace nfse::legado
