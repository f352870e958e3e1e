#include "nfse/legado/webservices/pnfsRetornoWS.h"

#include "fiscal/util/TextoFiscal.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/legado/pnfsConversao.h"

namespace nfse::legado {

std::string RemoverCaracteres(const std::string& texto, const TConfigRemover& remover, TnfseProvedor p) {
  std::string t = texto;
  if (remover.Tabulacao) TrocarTodas(t, "#9", "");
  if (remover.QuebradeLinhaRetorno)
    for (const char* s : {"\n", "\r", "&#xD;", "&#xd;"}) TrocarTodas(t, s, "");
  if (remover.TagQuebradeLinhaUnica)
    for (const char* s : {"<br&amp;>", "lt;brgt;", "</>"}) TrocarTodas(t, s, "");
  if (remover.EComercial) {
    TrocarTodas(t, "&amp;", "");
    if (p == proIPM) TrocarTodas(t, "&", "");
  }
  return TirarCDATA(t);
}

namespace {

// Every XML declaration of the text: one left inside an answer after its escaping was
// undone would make the whole text unreadable as XML.
std::string SemDeclaracoes(std::string t) {
  for (auto i = t.find("<?xml"); i != std::string::npos; i = t.find("<?xml", i)) {
    const auto f = t.find("?>", i);
    if (f == std::string::npos) break;
    t.erase(i, f + 2 - i);
  }
  return t;
}

std::string Conteudo(const std::string& xml, const std::string& nome) {
  // The element is looked for by its local name; a prefixed name asks for the same.
  const auto dois = nome.find(':');
  return SepararConteudoTag(xml, dois == std::string::npos ? nome : nome.substr(dois + 1), false, true, true);
}

}  // namespace

std::string ExtrairRetornoWS(std::string& retornoWS, const std::string& grupo, const std::string& tag,
                             const TOpcoesRetornoWS& o) {
  std::string t = retornoWS;
  TrocarTodas(t, "&lt;", "<");
  TrocarTodas(t, "&gt;", ">");
  TrocarTodas(t, "lt;", "<");
  TrocarTodas(t, "gt;", ">");
  t = RetirarEspacosXml(SemDeclaracoes(RemoverCaracteres(t, o.Remover, o.Provedor)));
  retornoWS = t;

  // The older answers of two providers come in an 8-bit code page.
  if (o.Provedor == proNFSeBrasil || o.Provedor == proIPM) t = RecodificarUtf8(t);
  t = EscaparEComercialAvulso(DecodificarEntidades(t));
  if (o.RetirarAcentos) t = fiscal::RetirarAcentosFiscal(t);

  std::string r;
  if (!grupo.empty()) {
    r = Conteudo(t, grupo);
  } else {
    for (const char* nome : {"return", "outputXML", "RetornoXML", "Body"}) {
      r = Conteudo(t, nome);
      if (!r.empty()) break;
    }
  }
  if (r.empty()) r = t;
  r = SemDeclaracoes(r);
  if (!tag.empty()) {
    std::string interno = Conteudo(r, tag);
    if (!interno.empty()) return interno;
  }
  return r;
}

}  // namespace nfse::legado
