/*
 * Chooses and runs the writer that turns a TNFSe into the XML of an RPS. TNFSeW owns one writer at
 * a time and replaces it when the layout changes, taking the new one from a table indexed by
 * layout. GerarXml then goes to that writer, where TNFSeWLayout wraps the layout's own GerarRps.
 */
#include "nfse/legado/pnfsNFSeW.h"

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/util/TextoFiscal.h"
#include "nfse/legado/layouts/pnfsNFSeW_ABRASFv1.h"
#include "nfse/legado/layouts/pnfsNFSeW_ABRASFv2.h"
#include "nfse/legado/layouts/pnfsNFSeW_Agili.h"
#include "nfse/legado/layouts/pnfsNFSeW_ISSDSF.h"
#include "nfse/legado/layouts/pnfsNFSeW_Infisc.h"

namespace nfse::legado {

TNFSeWClass::TNFSeWClass(TNFSeW& owner) : owner_(owner) {
  Gerador.FIgnorarTagNivel = "|?xml version|NFSe xmlns|infNFSe versao|obsCont|obsFisco|";
}

std::string TNFSeWClass::ObterNomeArquivo() {
  throw fiscal::ERUDaDFeException("TNFSeWClass.ObterNomeArquivo, não implementado");
}

bool TNFSeWClass::GerarXml() {
  throw fiscal::ERUDaDFeException("TNFSeWClass.GerarXml, não implementado");
}

std::string TNFSeWLayout::ObterNomeArquivo() {
  // An Id of "rps15" gives "15.xml"; without a record the name is just ".xml".
  return fiscal::SomenteNumeros(NFSe ? NFSe->InfID.ID : std::string()) + ".xml";
}

bool TNFSeWLayout::GerarXml() {
  // The result depends on this list being empty, so an alert left from an earlier run would fail a
  // good one.
  Gerador.ListaDeAlertas.clear();
  Gerador.ArquivoFormatoXML.clear();
  Gerador.Opcoes.QuebraLinha = QuebradeLinha;
  GerarRps();
  return Gerador.ListaDeAlertas.empty();
}

void TNFSeWLayout::FormarAtributo() {
  if (!DefTipos.empty() && (URL.empty() || URL.back() != '/')) DefTipos = "/" + DefTipos;
  const std::string valor = "\"" + URL + DefTipos + "\"";
  if (fiscal::Trim(Prefixo4).empty()) {
    Atributo = " xmlns=" + valor;
    return;
  }
  std::string nome = Prefixo4;
  // "ns4:" is declared as xmlns:ns4, since the colon belongs to the use of the prefix and not to
  // its name.
  if (const auto dois = nome.find(':'); dois != std::string::npos) nome.erase(dois, 1);
  Atributo = " xmlns:" + nome + "=" + valor;
}

const TEscritores& EscritoresDoSistema() {
  static const TEscritores escritores = [] {
    TEscritores e{};
    e[loABRASFv1] = [](TNFSeW& w) { return std::make_unique<TNFSeW_ABRASFv1>(w); };
    e[loABRASFv2] = [](TNFSeW& w) { return std::make_unique<TNFSeW_ABRASFv2>(w); };
    e[loISSDSF] = [](TNFSeW& w) { return std::make_unique<TNFSeW_ISSDSF>(w); };
    e[loSiat] = [](TNFSeW& w) { return std::make_unique<TNFSeW_Siat>(w); };
    e[loInfisc] = [](TNFSeW& w) { return std::make_unique<TNFSeW_Infisc>(w); };
    e[loAgili] = [](TNFSeW& w) { return std::make_unique<TNFSeW_Agili>(w); };
    return e;
  }();
  return escritores;
}

TNFSeW::TNFSeW(TNFSe& nfse, const TEscritores& escritores) : nfse_(nfse), escritores_(escritores) {
  Clear();
}

void TNFSeW::Clear() {
  layout_ = loNone;
  escritor_ = std::make_unique<TNFSeWClass>(*this);
}

void TNFSeW::SetLayOutXML(TLayOutXML layout) {
  if (layout == layout_) return;
  escritor_.reset();
  // The range is tested before the table is indexed, and an empty entry falls back to TNFSeWClass.
  const bool temEscritor = layout != loNone && layout != loElotech && layout < escritores_.size() &&
                           escritores_[layout];
  escritor_ = temEscritor ? escritores_[layout](*this) : std::make_unique<TNFSeWClass>(*this);
  escritor_->NFSe = &nfse_;
  layout_ = layout;
}

}  // namespace nfse::legado
