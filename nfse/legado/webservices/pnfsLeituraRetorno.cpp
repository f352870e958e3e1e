#include "nfse/legado/webservices/pnfsLeituraRetorno.h"

namespace nfse::legado {

void LimparRetorno(fiscal::TLeitor& l, TnfseProvedor p) {
  const std::string bruto = l.Arquivo;
  l.Arquivo =
      p == proIssCuritiba ? RetirarNameSpace(bruto) : RetirarNameSpace(RetirarXmlLang(RetirarPrefixos(bruto, p)));
  l.Grupo = l.Documento();
}

}  // namespace nfse::legado
