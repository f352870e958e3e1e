#pragma once
// The data-message generator of the older generation: the identity, namespace and
// credential fields a call hands it (ConfigurarGerador of the web-service base).
#include <string>

#include "nfse/legado/pnfsConversao.h"

namespace nfse::legado {

class TNFSeG {
 public:
  TnfseProvedor Provedor = proNenhum;
  TVersaoNFSe VersaoNFSe = ve100;
  std::string Prefixo3, Prefixo4, NameSpaceDad, VersaoXML;
  int CodMunicipio = 0;
  std::string Identificador, VersaoDados, IdCanc, CNPJPrefeitura;
  std::string CNPJ, IM, RazaoSocial, UserWeb, SenhaWeb, FraseSecreta, ChaveAcessoPrefeitura;
  std::string Key, Auth, RequestId;
  int Resposta = 0;
};

}  // namespace nfse::legado
