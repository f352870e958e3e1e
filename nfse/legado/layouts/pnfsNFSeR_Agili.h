#pragma once
// The Agili layout's readers: the RPS this system writes (Rps / InfDeclaracaoPrestacaoServico)
// and the NFS-e the Agili system returns, which embeds the declaration. Version 1.00 reads
// the layout's negative codes and groups, later versions the plain fields.
#include "nfse/legado/pnfsNFSeR.h"

namespace nfse::legado {

bool LerRPS_Agili(TNFSeR& r);
bool LerNFSe_Agili(TNFSeR& r);

}  // namespace nfse::legado
