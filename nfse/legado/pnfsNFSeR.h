#pragma once
// Reading one RPS or one NFS-e of the older generation into a record. The text is parsed
// (never searched): its element names tell an NFS-e from an RPS; the provider is the one
// the caller set, or the one the city INI file gives for the municipality the document
// names, or the configured one; the layout family and version follow from the provider.
// For an NFS-e the header every layout shares is read here, then the layout's reader
// runs. The record is filled over what it holds: nothing is reset, lists grow.
#include <array>
#include <functional>
#include <string>

#include "fiscal/xml/fscLeitor.h"
#include "nfse/legado/pnfsConversao.h"
#include "nfse/legado/pnfsNFSe.h"

namespace nfse::legado {

class TNFSeR;

// Carried for the layouts; no reader consults them.
struct TLeitorOpcoes {
  std::string PathArquivoMunicipios, PathArquivoTabServicos;
};

// The reader of a layout: fills the record from the reader's text and groups; yes when it
// succeeded.
using TLeitorLayout = std::function<bool(TNFSeR&)>;
struct TLeitores {
  std::array<TLeitorLayout, loGeisWeb + 1> Rps, Nfse;
};
// The layout readers this system has.
const TLeitores& LeitoresDoSistema();

// A date as a provider writes it with slashes: "DD/MM/YYYY hh:nn:ss" (or month first), the
// time optional; empty for an empty text. Another text raises fiscal::ERUDaException naming
// `elemento`.
rtl::DateTime DataHoraComBarras(const std::string& texto, bool mesPrimeiro, std::string_view elemento);

class TNFSeR {
 public:
  explicit TNFSeR(TNFSe& nfse, const TLeitores& leitores = LeitoresDoSistema());
  TNFSeR(const TNFSeR&) = delete;
  TNFSeR& operator=(const TNFSeR&) = delete;

  fiscal::TLeitor Leitor;  // the text (Arquivo) and the current group (Grupo)
  TNFSe& NFSe;
  TLeitorOpcoes Opcoes;
  std::string VersaoXML;
  TnfseProvedor Provedor = proNenhum;  // proNenhum: found from the text
  bool TabServicosExt = false;
  TnfseProvedor ProvedorConf = proNenhum;
  std::string PathIniCidades;  // the folder of "Cidades.ini"
  TVersaoNFSe VersaoNFSe = ve100;
  TLayOutXML LayoutXML = loNone;
  TnfseSimNao Producao = snSim;

  // The level of the group buffers at which the NFS-e's information group was found: 1,
  // or 0 when there was none.
  int Nivel() const { return nivel_; }

  // No when the text is neither an NFS-e nor an RPS, or its layout has no reader. A text
  // that is not XML raises fiscal::EXmlInvalido.
  bool LerXml();
  bool LerRPS();
  bool LerNFSe();
  // The provider the "Provedor" key of the municipality's section names, or proNenhum.
  // Without the file, std::runtime_error "Arquivo de Parâmetro não encontrado: <file>".
  TnfseProvedor ObterProvedorMunicipio(const std::string& codigo);
  // The service-list item of the current group, in the provider's form, and its text.
  void LerItemListaServico();

 private:
  std::string Texto(std::string_view tag);
  TnfseProvedor ProvedorDoGrupo(std::string_view grupo, std::string_view campo);
  TnfseProvedor ProvedorDoPrestador();
  void DerivarLayout();
  void LerCabecalhoNfse();
  void LerDepoisDaNfse();

  const TLeitores& leitores_;
  int nivel_ = 0;
};

}  // namespace nfse::legado
