#pragma once
// The settings a provider describes itself with: general behaviour and capabilities,
// each environment's addresses, the element names of each message, which messages are
// signed and the schema of each. The provider base gives them their starting values,
// loads addresses and free parameters from the municipality table, and the concrete
// provider overrides what its layout needs.
#include <string>
#include <utility>
#include <vector>

#include "nfse/RUDaNFSeXConversao.h"
#include "platform/ini/ini.h"

namespace nfse {

// The name of the municipality table's setting that holds the URL of an operation, without
// its "Pro"/"Hom" prefix ("Recepcionar", "ConsultarNFSeRps", ...).
std::string ChaveDaUrl(TMetodo m);

// The free parameters of the municipality table: "Key:value|Flag:|Key:v1,v2".
class TRUDaNFSeXConfigParams {
 public:
  const std::string& AsString() const { return texto_; }
  void setAsString(const std::string& v);
  // The trimmed name is a parameter (names compared ignoring case).
  bool TemParametro(const std::string& aParam) const;
  // The value of the parameter of exactly this name; empty when absent.
  std::string ValorParametro(const std::string& aParam) const;
  // `aValor` occurs, ignoring case, inside the parameter's value (a substring test).
  bool ParamTemValor(const std::string& aParam, const std::string& aValor) const;

 private:
  const std::string* Achar(const std::string& nome) const;
  std::string texto_;
  std::vector<std::pair<std::string, std::string>> entradas_;  // entries without a name have no "="
};

struct TRUDaNFSeXAutenticacao {
  bool RequerCertificado = false, RequerLogin = false, RequerChaveAcesso = false,
       RequerChaveAutorizacao = false, RequerFraseSecreta = false;
};

struct TRUDaNFSeXServicosDispobilizados {
  bool EnviarLoteAssincrono = false, EnviarLoteSincrono = false, EnviarUnitario = false,
       ConsultarSituacao = false, ConsultarLote = false, ConsultarRps = false, ConsultarNfse = false,
       ConsultarFaixaNfse = false, ConsultarServicoPrestado = false, ConsultarServicoTomado = false,
       CancelarNfse = false, SubstituirNfse = false, GerarToken = false, EnviarEvento = false,
       ConsultarEvento = false, ConsultarDFe = false, ConsultarParam = false, ConsultarSeqRps = false,
       ConsultarLinkNfse = false, ConsultarNfseChave = false, TestarEnvio = false;
};

struct TConfigGeral {
  std::string Identificador, QuebradeLinha;
  bool UseCertificateHTTP = false, UseAuthorizationHeader = false;
  int NumMaxRpsGerar = 0, NumMaxRpsEnviar = 0, NumMinRpsEnviar = 0;
  bool TabServicosExt = false;
  TmodoEnvio ModoEnvio = meAutomatico;
  bool ConsultaSitLote = false, ConsultaLote = false, ConsultaNFSe = false, ConsultaPorFaixa = false,
       CancPreencherMotivo = false, CancPreencherSerieNfse = false, CancPreencherCodVerificacao = false,
       ConsultaPorFaixaPreencherNumNfseFinal = false;
  TRUDaNFSeXConfigParams Params;
  TnfseProvedor Provedor = proNenhum;
  TVersaoNFSe Versao = ve100;
  std::string xMunicipio;
  TfscTipoAmbiente Ambiente = taProducao;
  std::string CodIBGE;
  bool DetalharServico = false;
  TLayout Layout = loABRASF;
  std::string IniTabServicos;
  TFormatoArq FormatoArqEnvio = tfaXml, FormatoArqRetorno = tfaXml, FormatoArqEnvioSoap = tfaXml,
              FormatoArqRetornoSoap = tfaXml, FormatoArqRecibo = tfaXml, FormatoArqNota = tfaXml,
              FormatoArqEvento = tfaXml;
  bool ImprimirLocalPrestServ = false;
  TRUDaNFSeXAutenticacao Autenticacao;
  TRUDaNFSeXServicosDispobilizados ServicosDisponibilizados;

  void LoadParams(const ini::IniFile& ini, const std::string& secao);
};

struct TWebserviceInfo {
  std::string LinkURL, NameSpace, XMLNameSpace, Recepcionar, ConsultarLote, ConsultarNFSeRps,
      ConsultarSituacao, ConsultarNFSe, ConsultarNFSePorChave, ConsultarNFSePorFaixa,
      ConsultarNFSeServicoPrestado, ConsultarNFSeServicoTomado, ConsultarLinkNFSe, CancelarNFSe, GerarNFSe,
      RecepcionarSincrono, SubstituirNFSe, AbrirSessao, FecharSessao, TesteEnvio, SoapAction, GerarToken,
      EnviarEvento, ConsultarEvento, ConsultarDFe, ConsultarParam, ConsultarSeqRps;
};

struct TConfigWebServices {
  std::string VersaoDados, VersaoAtrib, AtribVerLote;
  TWebserviceInfo Producao, Homologacao;

  void LoadUrlProducao(const ini::IniFile& ini, const std::string& secao);
  void LoadUrlHomologacao(const ini::IniFile& ini, const std::string& secao);
  void LoadLinkUrlProducao(const ini::IniFile& ini, const std::string& secao);
  void LoadLinkUrlHomologacao(const ini::IniFile& ini, const std::string& secao);
  void LoadNameSpaceProducao(const ini::IniFile& ini, const std::string& secao);
  void LoadNameSpaceHomologacao(const ini::IniFile& ini, const std::string& secao);
  void LoadXMLNameSpaceProducao(const ini::IniFile& ini, const std::string& secao);
  void LoadXMLNameSpaceHomologacao(const ini::IniFile& ini, const std::string& secao);
  void LoadSoapActionProducao(const ini::IniFile& ini, const std::string& secao);
  void LoadSoapActionHomologacao(const ini::IniFile& ini, const std::string& secao);
};

struct TDocElement { std::string xmlns, InfElemento, DocElemento; };

struct TConfigMsgDados {
  std::string Prefixo, PrefixoTS, DadosCabecalho;
  TDocElement XmlRps, LoteRps, LoteRpsSincrono, ConsultarSituacao, ConsultarLote, ConsultarNFSeRps,
      ConsultarNFSe, ConsultarNFSePorChave, ConsultarNFSePorFaixa, ConsultarNFSeServicoPrestado,
      ConsultarNFSeServicoTomado, ConsultarLinkNFSe, CancelarNFSe, GerarNFSe, SubstituirNFSe, AbrirSessao,
      FecharSessao, GerarToken, EnviarEvento, ConsultarEvento, ConsultarDFe, ConsultarParam, ConsultarSeqRps;
  bool GerarNSLoteRps = false, GerarPrestadorLoteRps = false, UsarNumLoteConsLote = false;
  // The 23 message elements, in order.
  std::vector<TDocElement*> Elementos();
};

struct TConfigAssinar {
  bool Rps = false, LoteRps = false, ConsultarSituacao = false, ConsultarLote = false, ConsultarNFSeRps = false,
       ConsultarNFSe = false, ConsultarNFSePorChave = false, ConsultarNFSePorFaixa = false,
       ConsultarNFSeServicoPrestado = false, ConsultarNFSeServicoTomado = false, ConsultarLinkNFSe = false,
       CancelarNFSe = false, RpsGerarNFSe = false, LoteGerarNFSe = false, RpsSubstituirNFSe = false,
       SubstituirNFSe = false, AbrirSessao = false, FecharSessao = false, GerarToken = false,
       EnviarEvento = false, ConsultarEvento = false, ConsultarDFe = false, ConsultarParam = false,
       ConsultarSeqRps = false;
  bool IncluirURI = false, AssinaturaAdicional = false;
  TAssinaturas Assinaturas = taConfigProvedor;
};

struct TConfigSchemas {
  std::string Recepcionar, ConsultarSituacao, ConsultarLote, ConsultarNFSeRps, ConsultarNFSe,
      ConsultarNFSePorChave, ConsultarNFSePorFaixa, ConsultarNFSeServicoPrestado, ConsultarNFSeServicoTomado,
      CancelarNFSe, GerarNFSe, RecepcionarSincrono, SubstituirNFSe, AbrirSessao, FecharSessao, Teste,
      GerarToken, EnviarEvento, ConsultarEvento, ConsultarDFe, ConsultarParam, ConsultarSeqRps,
      ConsultarLinkNFSe;
  bool Validar = false;
  std::vector<std::string*> Nomes();
};

}  // namespace nfse
