#pragma once
// The configuration of the older generation's component: the fiscal configuration root
// with its general part holding the municipality's provider as "Cidades.ini" and the
// provider's INI file describe it (loaded by writing CodigoMunicipio, see
// pnfsConfiguracaoIni.cpp), the issuer and its credentials on the provider's site, and the
// file part with the folders of generated files, RPS, notes and cancellations (the current
// generation's folder rules).
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/dfe/RUDaDFeConfiguracoes.h"
#include "nfse/RUDaNFSeXConfiguracoes.h"
#include "nfse/legado/pnfsConversao.h"

namespace nfse::legado {

struct TConfigGeral {
  std::string VersaoSoap, Prefixo2, Prefixo3, Prefixo4, Identificador, QuebradeLinha, RetornoNFSe, ProLinkNFSe,
      HomLinkNFSe, DadosSenha;
  bool UseCertificateHTTP = false;
};

struct TConfigRemover {
  bool QuebradeLinhaRetorno = false, EComercial = false, Tabulacao = false, TagQuebradeLinhaUnica = false,
       TagTransform = false;
};

struct TConfigNameSpace {
  std::string Producao, Homologacao;
};

struct TConfigAssinar {
  bool RPS = false, Lote = false, URI = false, ConsSit = false, ConsLote = false, ConsNFSeRps = false,
       ConsNFSe = false, Cancelar = false, RpsGerar = false, LoteGerar = false, SubstituirRps = false,
       Substituir = false, AbrirSessao = false, FecharSessao = false, ConsURL = false;
};

struct TConfigXML {
  std::string Layout, VersaoDados, VersaoXML, NameSpace;
  bool CabecalhoStr = false, DadosStr = false;
  std::string VersaoAtrib;
};

struct TConfigSchemas {
  bool Validar = false;
  std::string DefTipos, Cabecalho, ServicoTeste, ServicoEnviar, ServicoConSit, ServicoConLot, ServicoConRps,
      ServicoConSeqRps, ServicoConNfse, ServicoCancelar, ServicoGerar, ServicoEnviarSincrono, ServicoSubstituir,
      ServicoAbrirSessao, ServicoFecharSessao, ServicoConURL;
};

struct TConfigSoapAction {
  std::string Teste, Recepcionar, ConsSit, ConsLote, ConsNFSeRps, ConsNFSe, Cancelar, Gerar, RecSincrono,
      Substituir, AbrirSessao, FecharSessao, ConsURL;
};

struct TConfigURL {
  std::string HomRecepcaoLoteRPS, HomConsultaLoteRPS, HomConsultaNFSeRPS, HomConsultaSitLoteRPS,
      HomConsultaSeqRPS, HomConsultaNFSe, HomCancelaNFSe, HomGerarNFSe, HomRecepcaoSincrono, HomSubstituiNFSe,
      HomAbrirSessao, HomFecharSessao, HomConsultaURL;
  std::string ProRecepcaoLoteRPS, ProConsultaLoteRPS, ProConsultaSeqRPS, ProConsultaNFSeRPS,
      ProConsultaSitLoteRPS, ProConsultaNFSe, ProCancelaNFSe, ProGerarNFSe, ProRecepcaoSincrono,
      ProSubstituiNFSe, ProAbrirSessao, ProFecharSessao, ProConsultaURL;
};

struct TConfigGrupoMsgRet {
  std::string GrupoMsg, Recepcionar, ConsSit, ConsLote, ConsNFSeRps, ConsNFSe, Cancelar, Gerar, RecSincrono,
      Substituir, AbrirSessao, FecharSessao, ConsURL;
};

struct TParamEnvelope {
  std::string Envelope;
  bool IncluiEncodingCab = false, IncluiEncodingDados = false, CabecalhoStr = false, DadosStr = false;
  std::string TagGrupo, TagElemento, DocElemento, InfElemento;
};

struct TConfigEnvelope {
  std::string CabecalhoMsg;
  TParamEnvelope Recepcionar, Teste, ConsSit, ConsLote, ConsNFSeRps, ConsNFSe, Cancelar, Gerar, RecSincrono,
      Substituir, AbrirSessao, FecharSessao, ConsURL;
};

// A named value of the credentials template (DadosSenha).
struct TDadosSenhaParamsCollectionItem {
  std::string Param, Conteudo;
};

// The issuer and its credentials on the provider's site. The password, the pass phrase and
// the access key are written to an INI file sealed with the installation key, and masked in
// every text the component saves (Mascarar).
class TEmitenteConfNFSe {
 public:
  std::string CNPJ, InscMun, RazSocial, WebUser, WebSenha, WebFraseSecr, WebChaveAcesso;
  std::vector<TDadosSenhaParamsCollectionItem> DadosSenhaParams;
  nfse::TDadosEmitente DadosEmitente;

  // The seven texts and the address data; the password parameters stay.
  void Assign(const TEmitenteConfNFSe& de);
  // The text with the three secrets (those not empty) as "****" where one stands as a
  // whole value (see MascararValores).
  std::string Mascarar(const std::string& texto) const;
};

// Everything the municipality load fills: the municipality's texts from "Cidades.ini" and
// the provider records from the provider's file. A load fills a fresh one and the
// configuration takes it only when both files were read whole.
struct TConfigMunicipio {
  TnfseProvedor Provedor = proNenhum;
  std::string xProvedor, xMunicipio, xUF, xNomeURL_H, xNomeURL_P, xLinkURL_H, xLinkURL_P, Banco_P, Banco_H;
  TConfigGeral ConfigGeral;
  TConfigRemover ConfigRemover;
  TConfigNameSpace ConfigNameSpace;
  TConfigAssinar ConfigAssinar;
  TConfigXML ConfigXML;
  TConfigSchemas ConfigSchemas;
  TConfigSoapAction ConfigSoapAction;
  TConfigURL ConfigURL;
  TConfigEnvelope ConfigEnvelope;
  TConfigGrupoMsgRet ConfigGrupoMsgRet;
};

// The text with each secret that is not empty written "****" where it stands as a whole
// value: the text of an element, a quoted attribute or JSON value, or a line of its own
// (a form field), as written or XML-escaped. The same characters inside longer values stay.
std::string MascararValores(std::string texto, std::initializer_list<const std::string*> segredos);

class TGeralConfNFSe : public fiscal::TGeralConf {
 public:
  using fiscal::TGeralConf::TGeralConf;

  int CodigoMunicipio() const { return codigoMunicipio_; }
  // A code other than 0 runs the load (SetConfigMunicipio); 0 is stored and loads nothing.
  void setCodigoMunicipio(int codigo);
  // Loads the stored municipality from "Cidades.ini" and its provider's file. Whole or not
  // at all: on any failure the previous municipality, provider and records stay and
  // std::runtime_error says why.
  void SetConfigMunicipio();

  TnfseProvedor Provedor() const { return m_.Provedor; }
  const std::string& xProvedor() const { return m_.xProvedor; }
  const std::string& xMunicipio() const { return m_.xMunicipio; }
  const std::string& xUF() const { return m_.xUF; }
  const std::string& xNomeURL_H() const { return m_.xNomeURL_H; }
  const std::string& xNomeURL_P() const { return m_.xNomeURL_P; }
  const std::string& xLinkURL_H() const { return m_.xLinkURL_H; }
  const std::string& xLinkURL_P() const { return m_.xLinkURL_P; }
  const std::string& Banco_P() const { return m_.Banco_P; }
  const std::string& Banco_H() const { return m_.Banco_H; }
  const TConfigGeral& ConfigGeral() const { return m_.ConfigGeral; }
  const TConfigRemover& ConfigRemover() const { return m_.ConfigRemover; }
  const TConfigNameSpace& ConfigNameSpace() const { return m_.ConfigNameSpace; }
  const TConfigAssinar& ConfigAssinar() const { return m_.ConfigAssinar; }
  const TConfigXML& ConfigXML() const { return m_.ConfigXML; }
  const TConfigSchemas& ConfigSchemas() const { return m_.ConfigSchemas; }
  const TConfigSoapAction& ConfigSoapAction() const { return m_.ConfigSoapAction; }
  const TConfigURL& ConfigURL() const { return m_.ConfigURL; }
  const TConfigEnvelope& ConfigEnvelope() const { return m_.ConfigEnvelope; }
  const TConfigGrupoMsgRet& ConfigGrupoMsgRet() const { return m_.ConfigGrupoMsgRet; }

  std::string SenhaWeb, UserWeb, CNPJPrefeitura;
  bool ConsultaLoteAposEnvio = false;
  // The folders of "Cidades.ini" and of the provider files; empty: the program's folder.
  std::string PathIniCidades, PathIniProvedor;
  TEmitenteConfNFSe Emitente;
  std::string Key, Auth, RequestId;
  int Resposta = 0;

  // The issuer's three secrets and the prefecture's web password masked.
  std::string Mascarar(const std::string& texto) const {
    return MascararValores(texto, {&Emitente.WebSenha, &Emitente.WebFraseSecr, &Emitente.WebChaveAcesso, &SenhaWeb});
  }

  // The base settings, the provider and the issuer; nothing of the municipality load.
  void Assign(const fiscal::TGeralConf& de) override;
  // The issuer with its credentials sealed, beside the base settings.
  void GravarIni(ini::IniFile& ini) const override;
  void LerIni(ini::IniFile& ini) override;

 private:
  int codigoMunicipio_ = 0;
  TConfigMunicipio m_;
};

// The current generation's folders and file rules, plus the one flag of this generation.
class TArquivosConfNFSe : public nfse::TArquivosConfNFSe {
 public:
  using nfse::TArquivosConfNFSe::TArquivosConfNFSe;
  bool SalvarApenasNFSeProcessadas = false;
  void Assign(fiscal::TArquivosConf& de) override;
};

class TConfiguracoesNFSe : public fiscal::TConfiguracoes {
 public:
  explicit TConfiguracoesNFSe(fiscal::TRUDaDFe* owner);
  TGeralConfNFSe& Geral() { return static_cast<TGeralConfNFSe&>(fiscal::TConfiguracoes::Geral()); }
  TArquivosConfNFSe& Arquivos() { return static_cast<TArquivosConfNFSe&>(fiscal::TConfiguracoes::Arquivos()); }

 protected:
  std::unique_ptr<fiscal::TGeralConf> CriarGeralConf() override { return std::make_unique<TGeralConfNFSe>(*this); }
  std::unique_ptr<fiscal::TArquivosConf> CriarArquivosConf() override {
    return std::make_unique<TArquivosConfNFSe>(*this);
  }
  // Its services resource is "RUDaNFSeServicos".
  std::unique_ptr<fiscal::TWebServicesConf> CriarWebServicesConf() override;
};

// The load itself, for a code and the two folders, starting from the values of the last
// load (which the fields a load does not read keep): what the configuration takes when it
// succeeds. An empty `pathIniCidades` becomes the program's folder. Raises
// std::runtime_error with the reason: a file missing, a municipality without a provider,
// a shipped file that does not match its checksum.
TConfigMunicipio CarregarMunicipio(int codigo, std::string& pathIniCidades, const std::string& pathIniProvedor,
                                   const TConfigMunicipio& anterior);
// The checksum list shipped beside the INI files: "<sha-256 in hex>  <file name>" a line.
extern const char* const kArquivoSomas;  // "ArqINI.sha256"

}  // namespace nfse::legado
