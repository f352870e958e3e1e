/*
 * Strips an answer down to plain element names before its fields are read, and splits EL's message
 * elements into code and text.
 */
#include "nfse/legado/webservices/pnfsLeituraRetorno.h"

#include "platform/rtl/text.h"

namespace nfse::legado {

void LimparRetorno(fiscal::TLeitor& l, TnfseProvedor p) {
  const std::string bruto = l.Arquivo;
  l.Arquivo =
      p == proIssCuritiba ? RetirarNameSpace(bruto) : RetirarNameSpace(RetirarXmlLang(RetirarPrefixos(bruto, p)));
  l.Grupo = l.Documento();
}

std::vector<std::pair<std::string, std::string>> MensagensEL(fiscal::TLeitor& l) {
  std::vector<std::pair<std::string, std::string>> r;
  for (int k = 1; !l.rExtrai(1, "mensagens", k).empty(); ++k) {
    const std::string t = fiscal::LerTexto(l.rCampo(fiscal::tcStr, "mensagens"));
    // "E001 - Falha" gives "E001" and, from index 7, "Falha"; seven characters or fewer leave no
    // text.
    const std::string mensagem = t.size() > 7 ? t.substr(7) : "";
    if (rtl::Trim(mensagem).empty()) break;
    r.emplace_back(t.substr(0, 4), mensagem);
  }
  return r;
}

}  // namespace nfse::legado
