#pragma once
// What the slip component keeps for the banks' web services: the service settings and
// query filter, the assignor's credentials, a bank's answer for one title, and the
// conversions between the slip enumerations and the texts the services exchange.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "boleto/RUDaBoletoTipos.h"
#include "boleto/RUDaBoletoUtil.h"
#include "boleto/RUDaObjectList.h"

namespace boleto {

struct TRUDaDataPeriodo {
  rtl::Date DataInicio;
  rtl::Date DataFinal;
};

// Filter of an online list query.
class TRUDaBoletoWSFiltroConsulta {
 public:
  int contaCaucao = 0;
  std::string cnpjCpfPagador;
  TRUDaDataPeriodo dataVencimento;
  TRUDaDataPeriodo dataRegistro;
  TRUDaDataPeriodo dataMovimento;
  TRUDaIndicadorSituacaoBoleto indicadorSituacao = TRUDaIndicadorSituacaoBoleto::isbNenhum;
  int codigoEstadoTituloCobranca = 0;
  TRUDaIndicadorBoletoVencido boletoVencido = TRUDaIndicadorBoletoVencido::ibvNenhum;
  long double indiceContinuidade = 0;
  int modalidadeCobranca = 0;
  int carteira = 0;
  int carteiraVariacao = 0;

  // Back to the initial values; carteiraVariacao keeps its value.
  void Clear();
};

// HTTP back end of the services' transport.
enum class TSSLHttpLib : std::uint8_t { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };

// Settings of the bank web services (the driver of the online registration derives
// from it and overrides Enviar).
class TRUDaWebService {
 public:
  virtual ~TRUDaWebService() = default;

  TfscTipoAmbiente Ambiente = TfscTipoAmbiente::taHomologacao;
  TOperacao Operacao = TOperacao::tpInclui;
  std::string VersaoDF = "1.2";
  TRUDaBoletoWSFiltroConsulta Filtro;
  std::string ArquivoCRT;
  std::string ArquivoKEY;
  std::string ArquivoPFX;
  TSSLHttpLib SSLHttpLib = TSSLHttpLib::httpOpenSSL;

  // Transport of the REST services: proxy, time-out (milliseconds), extra trusted server
  // certificates (PEM file; empty: the process-wide ones).
  std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
  int TimeOut = 5000;
  std::string ArquivoCAs;
  // Settings of the banks' services by name, in place of the built-in values: their
  // addresses ("inter.cobranca", "sicoob.cobranca.homologacao") and sandbox values
  // ("sicoob.token.sandbox").
  std::map<std::string, std::string> ParametrosBancos;

  const std::string& ChavePrivada() const { return chavePrivada_; }
  const std::string& Certificado() const { return certificado_; }
  // Key and certificate held in memory replace the files named before.
  void SetChavePrivada(const std::string& v);
  void SetCertificado(const std::string& v);

  virtual bool Enviar();

 private:
  std::string chavePrivada_;
  std::string certificado_;
};

// OAuth2 client credentials and notice flags of the assignor.
class TRUDaCedenteWS {
 public:
  std::string ClientID;
  std::string ClientSecret;
  std::string KeyUser;
  std::string Scope;
  bool IndicadorPix = false;
  bool IndicadorSMS = false;
  bool IndicadorEmail = false;
};

struct TRUDaBoletoHeader {
  std::string Versao, Autenticacao, Usuario_Servico, Usuario;
  TOperacao Operacao = TOperacao::tpInclui;
  int Indice = 0;
  std::string Sistema_Origem;
  int Agencia = 0;
  std::string Id_Origem;
  rtl::DateTime Data_Hora;
  std::string Id_Processo, CNPJCPF_Beneficiario;
  void Assign(const TRUDaBoletoHeader& o) { *this = o; }
};

struct TRUDaBoletoControleNegocial {
  std::string OriRetorno, CodRetorno, NSU, Retorno;
  void Assign(const TRUDaBoletoControleNegocial& o) { *this = o; }
};

struct TRUDaBoletoComprovante {
  std::string Hora;
  rtl::Date Data;
  void Assign(const TRUDaBoletoComprovante& o) { *this = o; }
};

struct TRUDaBoletoIDBoleto {
  std::string CodBarras, LinhaDig, NossoNum, URL, IDBoleto, URLPDF;
  void Assign(const TRUDaBoletoIDBoleto& o) { *this = o; }
};

struct TRUDaBoletoSacadoRet {
  TRUDaPessoa Pessoa = TRUDaPessoa::pFisica;
  std::string NomeSacado, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP, Email,
      Fone;
  void Assign(const TRUDaBoletoSacadoRet& o) { *this = o; }
};

struct TRUDaBoletoSacadoAvalistaRet {
  TRUDaPessoa Pessoa = TRUDaPessoa::pFisica;
  std::string NomeAvalista, CNPJCPF;
  void Assign(const TRUDaBoletoSacadoAvalistaRet& o) { *this = o; }
};

// The title as the bank knows it.
struct TRUDaBoletoTituloRet {
  std::string CodBarras, LinhaDig, URL, Instrucao1, Instrucao2, Instrucao3;
  int Parcela = 0;
  rtl::Decimal PercentualMulta;
  bool MultaValorFixo = false;
  std::string SeuNumero;
  TRUDaTipoDiasIntrucao TipoDiasProtesto = TRUDaTipoDiasIntrucao::diCorridos;
  rtl::Date Vencimento, DataDocumento;
  std::string NumeroDocumento, EspecieDoc;
  TRUDaAceiteTitulo Aceite = TRUDaAceiteTitulo::atSim;
  rtl::Date DataProcessamento;
  std::string NossoNumero, UsoBanco, Carteira, EspecieMod;
  rtl::Decimal ValorDocumento;
  std::vector<std::string> Mensagem, Informativo, Instrucoes;
  TRUDaBoletoSacadoRet Sacado;
  TRUDaBoletoSacadoAvalistaRet SacadoAvalista;
  rtl::Date DataCredito, DataAbatimento, DataDesconto, DataDesconto2, DataDesconto3, DataMoraJuros,
      DataMulta, DataProtesto;
  int DiasDeProtesto = 0;
  rtl::Date DataBaixa;
  std::string HoraBaixa;
  rtl::Date DataLimitePagto;
  rtl::Decimal ValorDespesaCobranca, ValorAbatimento, ValorDesconto, ValorDesconto2, ValorDesconto3,
      ValorMoraJuros, ValorMulta, ValorIOF, ValorOutrasDespesas, ValorOutrosCreditos, ValorRecebido;
  std::string CodigoMora;
  TRUDaCarteiraEnvio CarteiraEnvio = TRUDaCarteiraEnvio::tceCedente;
  TRUDaCodigoNegativacao CodigoNegativacao = TRUDaCodigoNegativacao::cnNenhum;
  TRUDaCodigoDesconto CodigoDesconto = TRUDaCodigoDesconto::cdSemDesconto;
  TRUDaCodigoJuros CodigoMoraJuros = TRUDaCodigoJuros::cjValorDia;
  TRUDaCodigoMulta CodigoMulta = TRUDaCodigoMulta::cmValorFixo;
  rtl::Decimal ValorPago;
  TRUDaCaracTitulo CaracTitulo = TRUDaCaracTitulo::tcSimples;
  TTipo_Pagamento TipoPagamento = TTipo_Pagamento::tpAceita_Qualquer_Valor;
  int QtdePagamentoParcial = 0, QtdeParcelas = 0;
  rtl::Decimal ValorMinPagamento, ValorMaxPagamento, PercentualMinPagamento, PercentualMaxPagamento;
  int Modalidade = 0;
  long double CodigoCliente = 0;
  rtl::Date DataRegistro;
  rtl::Decimal ValorAtual;
  std::string Contrato, CodigoEstadoTituloCobranca, EstadoTituloCobranca;
  rtl::Date DataMovimento;
  std::string EMV, UrlPix, TxId, CodigoOcorrenciaCartorio, CodigoCanalTituloCobranca;

  // Every field except CodigoOcorrenciaCartorio.
  void Assign(const TRUDaBoletoTituloRet& o);
};

struct TRUDaBoletoDadosRet {
  TRUDaBoletoControleNegocial ControleNegocial;
  TRUDaBoletoComprovante Comprovante;
  std::string Excecao;
  TRUDaBoletoIDBoleto IDBoleto;
  TRUDaBoletoTituloRet TituloRet;
  void Assign(const TRUDaBoletoDadosRet& o);
};

struct TRUDaBoletoRejeicao {
  std::string Campo, Mensagem, Valor, Codigo, Versao, Ocorrencia;
  void Assign(const TRUDaBoletoRejeicao& o) { *this = o; }
};

using TRUDaBoletoListaRejeicao = TObjectList<TRUDaBoletoRejeicao>;

// A bank web service's answer for one title.
class TRUDaBoletoRetornoWS {
 public:
  TRUDaBoletoHeader Header;
  std::string CodRetorno, OriRetorno, MsgRetorno;
  TRUDaBoletoDadosRet DadosRet;
  int HTTPResultCode = 0;
  std::string JSON;
  std::string JSONEnvio;
  bool indicadorContinuidade = false;
  int proximoIndice = 0;
  // The request went out and its answer was lost (time-out, dropped connection): the
  // bank may hold the title or not, so it is queried before it is registered again.
  bool ResultadoIncerto = false;

  const TRUDaBoletoListaRejeicao& ListaRejeicao() const { return listaRejeicao_; }
  TRUDaBoletoRejeicao& CriarRejeicaoLista() { return listaRejeicao_.New(); }
  // Copies the answer (not JSONEnvio) and appends copies of the source's rejections.
  void Assign(const TRUDaBoletoRetornoWS& o);

 private:
  TRUDaBoletoListaRejeicao listaRejeicao_;
};

using TListaRUDaBoletoRetornoWS = TObjectList<TRUDaBoletoRetornoWS>;

// Conversions to and from the services' texts: the comparison ignores letter case,
// the last matching entry wins; an unknown text gives the first value with the flag
// cleared, a value without text an empty text.
std::pair<TOperacao, bool> StringToOperacao(const std::string& s);
std::string OperacaoToString(TOperacao v);
std::pair<TRUDaCodigoJuros, bool> StringToCodigoJuros(const std::string& s);
std::string CodigoJurosToString(TRUDaCodigoJuros v);
std::pair<TRUDaCodigoNegativacao, bool> StringToCodigoNegativacao(const std::string& s);
std::pair<TTipo_Pagamento, bool> StringToTipoPagamento(const std::string& s);
std::string TipoPagamentoToString(TTipo_Pagamento v);
std::pair<TRUDaAceiteTitulo, bool> StringToAceiteTitulo(const std::string& s);
std::string AceiteTituloToString(TRUDaAceiteTitulo v);
std::string MetodoHTTPToString(TMetodoHTTP v);

}  // namespace boleto
