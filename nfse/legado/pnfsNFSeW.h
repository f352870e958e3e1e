#pragma once
// Writing an RPS of the older generation. TNFSeW is what a note holds: setting its layout
// creates that layout's writer, GerarXml runs it. TNFSeWClass is the writer of no layout
// (loNone, loElotech): it carries the settings the note copies into every writer and
// refuses to write. TNFSeWLayout is the base of every layout writer, with the steps they
// all share: the field writer emptied before, the alerts deciding the result after, and
// the file name from the digits of the RPS element's Id.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/xml/fscGerador.h"
#include "nfse/legado/pnfsConversao.h"
#include "nfse/legado/pnfsNFSe.h"

namespace nfse::legado {

class TNFSeW;

// Carried for the layouts; no writer consults them.
struct TGeradorOpcoes {
  bool AjustarTagNro = true;
  bool NormatizarMunicipios = false;
  TnfseTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
  std::string PathArquivoMunicipios;
  bool ValidarInscricoes = false;
  bool ValidarListaServicos = false;
};

class TNFSeWClass {
 public:
  explicit TNFSeWClass(TNFSeW& owner);
  virtual ~TNFSeWClass() = default;
  TNFSeWClass(const TNFSeWClass&) = delete;
  TNFSeWClass& operator=(const TNFSeWClass&) = delete;

  fiscal::TGerador Gerador;  // the XML text and its alerts
  TGeradorOpcoes Opcoes;
  TNFSe* NFSe = nullptr;     // not owned
  TnfseProvedor Provedor = proNenhum;
  std::string Atributo, Prefixo3, Prefixo4, Identificador, URL;
  TVersaoNFSe VersaoNFSe = ve100;
  std::string DefTipos, ServicoEnviar;
  std::string QuebradeLinha = ";";
  std::string VersaoDados = "1.0";
  fiscal::TfscTipoAmbiente Ambiente = fiscal::taProducao;

  // Both raise fiscal::ERUDaDFeException "TNFSeWClass.<operation>, não implementado".
  virtual std::string ObterNomeArquivo();
  virtual bool GerarXml();

 protected:
  TNFSeW& owner_;
};

class TNFSeWLayout : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  // The digits of NFSe->InfID.ID, every other character dropped, and ".xml".
  std::string ObterNomeArquivo() override;
  // Empties the field writer's alerts and text, sets its line-break text to QuebradeLinha,
  // writes the RPS and forms its Id; yes when no alert was raised (the text is produced
  // either way).
  bool GerarXml() override;

 protected:
  virtual void GerarRps() = 0;
  // Atributo as the root's namespace declaration: URL followed by DefTipos (which gets a
  // "/" first when URL does not end in one), declared for the prefix Prefixo4 names when
  // it has one, else as the default namespace.
  void FormarAtributo();
};

// The writer of each layout, by the layout's number; an empty entry (and always loNone
// and loElotech) gives the writer of no layout.
using TFabricaEscritor = std::function<std::unique_ptr<TNFSeWClass>(TNFSeW&)>;
using TEscritores = std::array<TFabricaEscritor, loGeisWeb + 1>;
// The layout writers this system has.
const TEscritores& EscritoresDoSistema();

class TNFSeW {
 public:
  explicit TNFSeW(TNFSe& nfse, const TEscritores& escritores = EscritoresDoSistema());
  TNFSeW(const TNFSeW&) = delete;
  TNFSeW& operator=(const TNFSeW&) = delete;

  TLayOutXML LayOutXML() const { return layout_; }
  // Another layout replaces the writer (its settings lost) by that layout's, whose NFSe
  // is this front's record; the same layout keeps the writer as it is.
  void SetLayOutXML(TLayOutXML layout);
  TNFSeWClass& NFSeWClass() { return *escritor_; }
  TNFSe& NFSe() { return nfse_; }

  // Back to the writer of no layout, whose NFSe is empty.
  void Clear();
  bool GerarXml() { return escritor_->GerarXml(); }

 private:
  TNFSe& nfse_;
  const TEscritores& escritores_;
  TLayOutXML layout_ = loNone;
  std::unique_ptr<TNFSeWClass> escritor_;
};

}  // namespace nfse::legado
