#pragma once
// What each service-invoice operation leaves behind: the municipality's answer (status,
// numbers, dates, link), the errors and alerts it reported or the framework found before
// sending, summaries of the listed notes and the texts that went over the wire; and the
// parameter objects of the queries, the cancellation and the events.
#include <memory>
#include <string>
#include <vector>

#include "fiscal/nfe/TLista.h"
#include "nfse/RUDaNFSeXClass.h"
#include "nfse/RUDaNFSeXConversao.h"

namespace nfse {

struct TNFSeEventoCollectionItem { std::string Codigo, Descricao, Correcao; };
using TNFSeEventoCollection = TLista<TNFSeEventoCollectionItem>;
struct TNFSeResumoCollectionItem {
  std::string NumeroNota, CodigoVerificacao, NumeroRps, SerieRps, Situacao, DescSituacao, Link, Protocolo,
      SerieNota;
  DateTime Data;
  int NSU = 0;
  std::string ChaveDFe, TipoDoc, idNota, NomeArq;
};
using TNFSeResumoCollection = TLista<TNFSeResumoCollectionItem>;
struct TNotasCanceladasCollectionItem { std::string NumeroNota, CodigoVerficacao, InscricaoMunicipalPrestador; };

struct TInfConsultaNFSe {
  TtpConsulta tpConsulta = tcPorNumero;
  TtpPeriodo tpPeriodo = tpEmissao;
  TtpRetorno tpRetorno = trXml;
  std::string NumeroIniNFSe, NumeroFinNFSe, SerieNFSe, NumeroLote;
  DateTime DataInicial, DataFinal;
  std::string CNPJPrestador, IMPrestador, CNPJTomador, IMTomador, CNPJInter, IMInter, RazaoInter, CadEconomico,
      CodServ, CodVerificacao, ChaveNFSe;
  int Pagina = 1;
  // Fills the object from its section of INI text or an INI file (a missing key gives
  // the field's default); raises ERUDaNFSeException for an argument that is neither.
  bool LerFromIni(const std::string& iniTextoOuArquivo);
};
struct TInfConsultaLinkNFSe {
  DateTime Competencia, DtEmissao;
  std::string NumeroNFSe, SerieNFSe;
  int NumeroRps = 0;
  std::string SerieRps, TipoRps;
  int Pagina = 0;
  // Fills the object from its section of INI text or an INI file (a missing key gives
  // the field's default); raises ERUDaNFSeException for an argument that is neither.
  bool LerFromIni(const std::string& iniTextoOuArquivo);
};
struct TInfCancelamento {
  std::string NumeroNFSe, SerieNFSe, ChaveNFSe;
  DateTime DataEmissaoNFSe;
  std::string CodCancelamento, MotCancelamento, NumeroLote;
  int NumeroRps = 0;
  std::string SerieRps;
  Decimal ValorNFSe;
  std::string CodVerificacao, email, NumeroNFSeSubst, SerieNFSeSubst, CodServ;
  // Fills the object from its section of INI text or an INI file (a missing key gives
  // the field's default); raises ERUDaNFSeException for an argument that is neither.
  bool LerFromIni(const std::string& iniTextoOuArquivo);
};
struct TpedRegEvento {
  std::string ID;
  int tpAmb = 0;
  std::string verAplic;
  DateTime dhEvento;
  std::string chNFSe;
  int nPedRegEvento = 0;
  TtpEvento tpEvento = teCancelamento;
  int cMotivo = 0;
  std::string xMotivo, chSubstituta;
};
struct TInfEvento {
  std::string ID, verAplic;
  int ambGer = 0, nSeqEvento = 0;
  DateTime dhProc;
  std::string nDFe;
  TpedRegEvento pedRegEvento;
  // Fills the object from its section of INI text or an INI file (a missing key gives
  // the field's default); raises ERUDaNFSeException for an argument that is neither.
  bool LerFromIni(const std::string& iniTextoOuArquivo);
};
struct TNFSeCancelamento {
  DateTime DataHora;
  std::string Motivo;
  bool Cancelada() const;
};
struct TRetCancelamento {
  std::string NumeroLote, Situacao;
  DateTime DataHora;
  std::string MsgCanc, Sucesso, Link, NumeroNota;
  TPedidoCancelamento Pedido;
  TLista<TNotasCanceladasCollectionItem> NotasCanceladas;
};

class TNFSeWebserviceResponse {
 public:
  virtual ~TNFSeWebserviceResponse() = default;
  std::string Situacao, DescSituacao, NumeroLote;
  bool Sucesso = false;
  std::string NumeroNota, SerieNota;
  DateTime Data, DataCanc;
  std::string idNota, Link, Protocolo, NumeroRps, SerieRps, CodigoVerificacao, idEvento;
  TtpEvento tpEvento = teCancelamento;
  int nSeqEvento = 0;
  TNFSeEventoCollection Alertas, Erros;
  TNFSeResumoCollection Resumos;
  // The data message sent and the answer's data (XmlEnvio and XmlRetorno are the same
  // storage).
  std::string ArquivoEnvio, ArquivoRetorno;
  std::string& XmlEnvio() { return ArquivoEnvio; }
  std::string& XmlRetorno() { return ArquivoRetorno; }
  std::string HtmlRetorno, EnvelopeEnvio, EnvelopeRetorno;

  virtual void Clear();
  // Adds an error item.
  void Erro(const std::string& codigo, const std::string& descricao, const std::string& correcao = "");
};

class TNFSeEmiteResponse : public TNFSeWebserviceResponse {
 public:
  int MaxRps = 0, MinRps = 0;
  TmodoEnvio ModoEnvio = meLoteAssincrono;
  std::string NomeArq;
  void Clear() override;
};
class TNFSeConsultaSituacaoResponse : public TNFSeWebserviceResponse {};
class TNFSeConsultaLoteRpsResponse : public TNFSeWebserviceResponse {};
class TNFSeConsultaNFSeporRpsResponse : public TNFSeWebserviceResponse {
 public:
  std::string TipoRps, NumNotaSubstituidora;
  TNFSeCancelamento Cancelamento;
  void Clear() override;
};
class TNFSeConsultaNFSeResponse : public TNFSeWebserviceResponse {
 public:
  TMetodo Metodo = tmConsultarNFSe;
  TInfConsultaNFSe InfConsultaNFSe;
  void Clear() override;
};
class TNFSeConsultaLinkNFSeResponse : public TNFSeWebserviceResponse {
 public:
  TMetodo Metodo = tmConsultarLinkNFSe;
  TInfConsultaLinkNFSe InfConsultaLinkNFSe;
  void Clear() override;
};
class TNFSeCancelaNFSeResponse : public TNFSeWebserviceResponse {
 public:
  TInfCancelamento InfCancelamento;
  TRetCancelamento RetCancelamento;
  void Clear() override;
};
class TNFSeSubstituiNFSeResponse : public TNFSeCancelaNFSeResponse {
 public:
  std::string TipoRps, PedCanc, NumNotaSubstituida, NumNotaSubstituidora;
  void Clear() override;
};
class TNFSeGerarTokenResponse : public TNFSeWebserviceResponse {
 public:
  std::string Token;
  DateTime DataExpiracao;
  void Clear() override;
};
class TNFSeEnviarEventoResponse : public TNFSeWebserviceResponse {
 public:
  std::string Token;
  DateTime DataExpiracao;
  TInfEvento InfEvento;
  void Clear() override;
};
class TNFSeConsultarEventoResponse : public TNFSeWebserviceResponse {
 public:
  std::string ChaveNFSe;
  void Clear() override;
};
class TNFSeConsultarDFeResponse : public TNFSeWebserviceResponse {
 public:
  int NSU = -1;
  std::string ChaveNFSe;
  void Clear() override;
};
class TNFSeConsultarParamResponse : public TNFSeWebserviceResponse {
 public:
  TParamMunic tpParamMunic = pmConvenio;
  int CodigoMunicipio = 0;
  std::string CodigoServico;
  DateTime Competencia;
  std::string NumeroBeneficio;
  std::vector<std::string> Parametros;
  void Clear() override;
};
class TNFSeConsultarSeqRpsResponse : public TNFSeWebserviceResponse {
 public:
  std::string CodCid, IMPrestador, CPFCNPJRemetente;
  int NroUltimoRps = 0;
  void Clear() override;
};

// The pieces of a message a provider hands to its message builder, for one build.
struct TNFSeParamsResponse {
  std::string Xml, TagEnvio, Prefixo, Prefixo2, NameSpace, NameSpace2, IdAttr, Versao, Serie, Motivo,
      CodigoVerificacao;
  void Clear() { *this = {}; }
};

// One response per operation, for the life of the component.
struct TWebServices {
  TNFSeEmiteResponse Gerar, Emite;
  TNFSeConsultaSituacaoResponse ConsultaSituacao;
  TNFSeConsultaLoteRpsResponse ConsultaLoteRps;
  TNFSeConsultaNFSeporRpsResponse ConsultaNFSeporRps;
  TNFSeConsultaNFSeResponse ConsultaNFSe;
  TNFSeConsultaLinkNFSeResponse ConsultaLinkNFSe;
  TNFSeCancelaNFSeResponse CancelaNFSe;
  TNFSeSubstituiNFSeResponse SubstituiNFSe;
  TNFSeGerarTokenResponse GerarToken;
  TNFSeEnviarEventoResponse EnviarEvento;
  TNFSeConsultarEventoResponse ConsultarEvento;
  TNFSeConsultarDFeResponse ConsultarDFe;
  TNFSeConsultarParamResponse ConsultarParam;
  TNFSeConsultarSeqRpsResponse ConsultarSeqRps;
};

}  // namespace nfse
