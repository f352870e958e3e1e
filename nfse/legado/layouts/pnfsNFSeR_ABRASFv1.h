#pragma once
// The first ABRASF layout's readers: an RPS (Rps / InfRps) and the NFS-e a municipality
// returns, after the header every NFS-e layout shares. Both fill the reader's record over
// what it holds; money is read exactly, a malformed amount or date names its element, and
// every item and instalment of the document is read.
#include "nfse/legado/pnfsNFSeR.h"

namespace nfse::legado {

bool LerRPS_ABRASF_V1(TNFSeR& r);
bool LerNFSe_ABRASF_V1(TNFSeR& r);

}  // namespace nfse::legado
