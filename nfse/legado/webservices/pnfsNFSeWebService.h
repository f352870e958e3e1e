#pragma once
// The base of every web-service operation of the older generation: one call of the fiscal
// web-service template with the provider's conventions: URL and SOAP action of the
// operation for the environment, MIME type by SOAP version, the envelope from the
// provider's template (a multipart form for IPM, a JSON object for Centi), and the texts
// of the data message: namespaces and prefixes, password data, the generator's identity
// fields, the lot's opening and closing texts, the RPS of a lot, the signature node and the
// XML declaration.
//
// An error ends the call also when the log handler takes it (Executar answers false then),
// and every saved copy and log line has the issuer's credentials masked.
#include <initializer_list>
#include <string>

#include "fiscal/dfe/RUDaDFeWebService.h"
#include "nfse/legado/componente/pnfsRUDaNFSe.h"
#include "nfse/legado/webservices/pnfsNFSeG.h"

namespace nfse::legado {

class TNFSeWebService : public fiscal::TDFeWebService {
 public:
  explicit TNFSeWebService(TRUDaNFSe& owner);

  bool Executar() override;

  TRUDaNFSe& Componente() { return comp_; }
  TnfseProvedor Provedor = proNenhum;
  TStatusRUDaNFSe Status = stNFSeIdle;
  TLayOutNFSe Layout = LayNfseRecepcaoLote;
  std::string NameSpaceDad, NameSpaceCab, URI, URISig, URIRef, TagI, TagF, DadosSenha, DadosEnvelope, Separador;
  std::string Prefixo2, Prefixo3, Prefixo4, NameSpace, DefTipos, Cabecalho, xsdServico, VersaoXML;
  TVersaoNFSe VersaoNFSe = ve100;
  std::string xSignatureNode, xDSIGNSLote, xIdSignature;
  std::string TagGrupo, TagElemento, DocElemento, InfElemento;
  bool CabecalhoStr = false, DadosStr = false;
  std::string vNotas, NameSpaceCan;

  // The data message's steps, in the order an operation calls them.
  void PrepararDadosMsg(bool incluiEncodingCab);
  std::string SubstituirParametrosSenha(std::string texto);
  void ConfigurarGerador(TNFSeG& g);
  void DefinirTagsLote();
  // One RPS of the lot in the provider's form. The providers whose lot carries one RPS
  // refuse a second.
  void IncluirRps(const std::string& xml);
  void IncluirRpsAssinado(const std::string& xml);
  void DefinirNoAssinatura(const std::string& tagLote);
  void AjustarDeclaracaoXML(bool incluiEncodingDados);
  // The operation's envelope settings: header and data escaping, group and element tags.
  void CopiarEnvelope(const TParamEnvelope& e);
  // The answer proper of RetornoWS (cleaned in place) by the provider's answer groups:
  // the common one and the operation's.
  std::string ExtrairRetorno(const std::string& grupoOperacao);

 protected:
  void PrepararServico() override;
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void MontarEnvelopeSoap() override;
  void EncerrarServico() override;
  std::string MontarCabecalhoSoap() override { return CabMsg; }
  std::string GerarVersaoDadosSoap() override;
  void LancarErro(const std::string& msg, const std::exception* e = nullptr) override;
  std::string SemSegredos(const std::string& texto) override;
  std::string NomeClasse() const override { return "TNFSeWebService"; }

  bool Homologacao();
  TConfiguracoesNFSe& Conf() { return comp_.Configuracoes(); }
  TGeralConfNFSe& Geral() { return comp_.Configuracoes().Geral(); }

 private:
  void IncluirUnico(const std::string& rps);
  TRUDaNFSe& comp_;
  int rpsNoLote_ = 0;
};

// Whether the provider is one of the list.
bool ProvedorEm(TnfseProvedor p, std::initializer_list<TnfseProvedor> lista);

// Whether a provider's lot carries a single RPS.
bool LoteDeUmRps(TnfseProvedor p);

}  // namespace nfse::legado
