#pragma once
// The Infisc layout's NFS-e reader: a document with an NFS-e element or an infNFSe with
// attributes, read as version 1.1 when the reader's VersaoNFSe is ve110 and as 1.00
// otherwise. There is no RPS of this layout to read.
#include "nfse/legado/pnfsNFSeR.h"

namespace nfse::legado {

bool LerNFSe_Infisc(TNFSeR& r);
bool LerNFSe_Infisc_V100(TNFSeR& r);
bool LerNFSe_Infisc_V110(TNFSeR& r);

}  // namespace nfse::legado
