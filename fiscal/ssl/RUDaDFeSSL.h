#pragma once
// The certificates, signing and transport facade of the fiscal components: it loads the
// digital certificate (A1 PKCS#12 from a file, from memory or downloaded from an https
// address), signs XML (enveloped XML-DSig), validates XML against an XSD, verifies
// signatures, computes digests and HMACs and sends SOAP or plain HTTP requests with the
// client certificate. The work is done by three exchangeable back-ends (crypto, HTTP,
// XML signature); the bases here refuse what they do not implement.
//
// Back-ends of this build: OpenSSL 3 for the certificate and digests (an A3 certificate
// through the PKCS#11 module of its token), libcurl (OpenSSL) for HTTPS, libxml2
// (canonical XML) with OpenSSL for signatures. The Windows-only
// choices of older configurations (CryptoAPI, WinINet, WinHTTP, Indy, MSXML) select the
// same back-ends.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/base/TSSLDgst.h"
#include "platform/net/http.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

enum TSSLLib : std::uint8_t { libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt, libCustom };
enum TSSLCryptLib : std::uint8_t { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum TSSLHttpLib : std::uint8_t { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum TSSLXmlSignLib : std::uint8_t { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum TSSLTipoCertificado : std::uint8_t { tpcDesconhecido, tpcA1, tpcA3 };
enum TSSLHashOutput : std::uint8_t { outHexa, outBase64, outBinary };
enum TSSLStoreLocation : std::uint8_t {
  slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard
};
// TLS versions of the socket layer. Nothing below TLS 1.2 is ever used: older choices
// of a configuration are raised to TLS 1.2.
enum TSSLType : std::uint8_t {
  LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2
};

class TDFeSSL;

class TDadosCertificado {
 public:
  std::string NumeroSerie;
  std::string Certificadora;  // from IssuerName
  rtl::DateTime DataVenc;
  rtl::DateTime DataInicioValidade;
  std::string RazaoSocial;    // from SubjectName
  std::string CNPJ;           // from SubjectName
  TSSLTipoCertificado Tipo = tpcDesconhecido;
  std::string DERBase64;
  std::string ThumbPrint;

  const std::string& SubjectName() const { return subject_; }
  void setSubjectName(const std::string& s);
  const std::string& IssuerName() const { return issuer_; }
  void setIssuerName(const std::string& s);
  void Clear();

 private:
  std::string subject_;
  std::string issuer_;
};

using TListaCertificados = std::vector<TDadosCertificado>;

// The parts of a subject or issuer name the fiscal components use.
std::string CNPJDoSubject(const std::string& subject);
std::string RazaoSocialDoSubject(const std::string& subject);
std::string CertificadoraDoIssuer(const std::string& issuer);

class TDFeSSLCryptClass {
 public:
  explicit TDFeSSLCryptClass(TDFeSSL& owner);
  virtual ~TDFeSSLCryptClass() = default;

  virtual std::string GetCertPFXData();
  virtual void CarregarCertificadoDeArquivoPFX();
  virtual void CarregarCertificadoDeURLPFX();
  virtual void CarregarCertificadoDeDadosPFX();
  virtual void CarregarCertificadoDeNumeroSerie();
  virtual void LerInfoCertificadoCarregado();
  virtual void Clear();
  virtual std::string Versao() { return ""; }
  // Raw digest of `dados`, signed with the certificate's private key when `assina`.
  virtual std::string CalcHash(const std::string& dados, TSSLDgst digest, bool assina);
  virtual bool ValidarHash(const std::string& dados, TSSLDgst digest, const std::string& hashRaw,
                           bool assinado);
  virtual void DescarregarCertificado();
  virtual std::string SelecionarCertificado();
  virtual void LerCertificadosStore();
  virtual bool CarregarCertificadoPublico(const std::string& dadosX509Base64);

  void CarregarCertificado();
  TDadosCertificado& DadosCertificado() { return dados_; }
  TListaCertificados& ListaCertificados() { return lista_; }
  bool CertificadoLido() const { return lido_; }
  // The loaded certificate's PEM text (certificate only) and DER in Base64; empty when none.
  virtual std::string CertificadoPEM() { return ""; }

 protected:
  [[noreturn]] void NaoSuportado(const std::string& operacao, bool implementado = false) const;
  virtual const char* NomeClasse() const { return "TDFeSSLCryptClass"; }
  TDFeSSL& ssl_;
  TDadosCertificado dados_;
  TListaCertificados lista_;
  bool lido_ = false;
};

// A request and its answer on one HTTP back-end object. Every request begins with
// ConfigurarConexao; Execute performs it.
class TDFeSSLHttpClass {
 public:
  explicit TDFeSSLHttpClass(TDFeSSL& owner);
  virtual ~TDFeSSLHttpClass() = default;

  std::string DataReq;
  std::string DataResp;
  net::HttpHeaders HeaderReq;
  net::HttpHeaders HeaderResp;
  std::string URL;
  std::string Method = "GET";
  std::string MimeType;
  std::string SoapAction;
  int HTTPResultCode = 0;
  int InternalErrorCode = 0;

  virtual void ConfigurarConexao();
  virtual std::string GetLastErrorDesc() { return ""; }
  virtual void Execute();
  // Cancels a running request (another thread may call it).
  virtual void Abortar() {}
  // The exchange every HTTP back-end shares: POST when there is content, else GET;
  // raises the text with both codes, the URL, the transport's error and the answer.
  std::string Enviar(const std::string& conteudo, const std::string& url, const std::string& soapAction,
                     const std::string& mimeType, const std::string& authorization, bool validarCodigo);

 protected:
  TDFeSSL& ssl_;
};

class TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignClass(TDFeSSL& owner);
  virtual ~TDFeSSLXmlSignClass() = default;
  virtual std::string Assinar(const std::string& xml, const std::string& docElement,
                              const std::string& infElement, const std::string& signatureNode,
                              const std::string& selectionNamespaces, const std::string& idSignature,
                              const std::string& idAttr);
  virtual bool Validar(const std::string& xml, const std::string& arqSchema, std::string& msgErro);
  virtual bool VerificarAssinatura(const std::string& xml, std::string& msgErro, const std::string& infElement,
                                   const std::string& signatureNode, const std::string& selectionNamespaces,
                                   const std::string& idSignature, const std::string& idAttr);

 protected:
  // Puts the empty Signature template before the last end tag of the document element.
  std::string InserirModeloAssinatura(const std::string& xml, bool adicionarX509, const std::string& docElement,
                                      const std::string& idSignature, const std::string& idAttr);
  // Tidies a signed text: non-UTF-8 declaration and line breaks out, the certificate in.
  static std::string AjustarXMLAssinado(const std::string& xml, const std::string& certBase64);
  static TSSLDgst ObterDigestAssinatura(const std::string& xml);
  TDFeSSL& ssl_;
};

using TDFeSSLAntesDeAssinar = std::function<void(std::string& conteudoXML, const std::string& docElement,
                                                 const std::string& infElement, const std::string& signatureNode,
                                                 const std::string& selectionNamespaces,
                                                 const std::string& idSignature)>;

class TDFeSSL {
 public:
  TDFeSSL();
  ~TDFeSSL();
  TDFeSSL(const TDFeSSL&) = delete;
  TDFeSSL& operator=(const TDFeSSL&) = delete;

  void Clear();

  // Back-ends.
  TSSLCryptLib SSLCryptLib() const { return cryptLib_; }
  void setSSLCryptLib(TSSLCryptLib v);
  TSSLHttpLib SSLHttpLib() const { return httpLib_; }
  void setSSLHttpLib(TSSLHttpLib v);
  TSSLXmlSignLib SSLXmlSignLib() const { return xmlSignLib_; }
  void setSSLXmlSignLib(TSSLXmlSignLib v);
  TDFeSSLCryptClass& SSLCryptClass() { return *crypt_; }
  TDFeSSLHttpClass& SSLHttpClass() { return *http_; }
  TDFeSSLXmlSignClass& SSLXmlSignClass() { return *xmlSign_; }
  // A new HTTP back-end of the configured kind (the send thread has one of its own).
  std::unique_ptr<TDFeSSLHttpClass> NovoHttpClass();

  TSSLType SSLType = LT_TLSv1_2;
  TSSLDgst SSLDgst = dgstSHA1;
  TSSLStoreLocation StoreLocation = slCurrentUser;
  std::string StoreName = "My";
  std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
  int TimeOut = 5000;  // milliseconds
  bool TimeOutPorThread = false;
  std::string NameSpaceURI;
  bool UseCertificateHTTP = true;
  TDFeSSLAntesDeAssinar AntesDeAssinar;
  // Extra trusted certificates for the servers (PEM); empty: the process-wide bundle.
  std::string ArquivoCAs;
  // The PKCS#11 module through which a certificate by serial number (A3: smart card or
  // token) is reached; `Senha` is then the token's PIN.
  std::string ModuloPKCS11;
  // Lets the user pick one of the listed certificates; answers its serial number, or
  // empty when the user gave up. Without it a single certificate is taken as it is.
  std::function<std::string(const TListaCertificados&)> OnSelecionarCertificado;

  // Certificate sources: setting one clears the competing ones and unloads.
  const std::string& ArquivoPFX() const { return arquivoPFX_; }
  void setArquivoPFX(const std::string& v);
  const std::string& DadosPFX() const { return dadosPFX_; }
  void setDadosPFX(const std::string& v);
  const std::string& URLPFX() const { return urlPFX_; }
  void setURLPFX(const std::string& v);
  const std::string& NumeroSerie() const { return numeroSerie_; }
  void setNumeroSerie(const std::string& v);
  std::string Senha() const;
  void setSenha(const std::string& v);

  // Used by the crypto back-end when it loads data.
  void GuardarDadosPFX(const std::string& v) { dadosPFX_ = v; }

  // Certificate.
  void CarregarCertificado();
  void CarregarCertificadoSeNecessario();
  void DescarregarCertificado();
  bool CertificadoLido() const { return crypt_->CertificadoLido(); }
  const TDadosCertificado& DadosCertificado();
  std::string CertNumeroSerie() { return Dados().NumeroSerie; }
  rtl::DateTime CertDataVenc() { return Dados().DataVenc; }
  std::string CertCertificadora() { return Dados().Certificadora; }
  std::string CertIssuerName() { return Dados().IssuerName(); }
  std::string CertSubjectName() { return Dados().SubjectName(); }
  std::string CertRazaoSocial() { return Dados().RazaoSocial; }
  std::string CertCNPJ() { return Dados().CNPJ; }
  TSSLTipoCertificado CertTipo() { return Dados().Tipo; }
  TListaCertificados& ListaCertificados() { return crypt_->ListaCertificados(); }
  void LerCertificadosStore() { crypt_->LerCertificadosStore(); }
  std::string SelecionarCertificado();
  bool CarregarCertificadoPublico(const std::string& dadosX509Base64);
  void ValidarCNPJCertificado(const std::string& cnpjDocumento);

  // Signatures.
  std::string Assinar(const std::string& xml, const std::string& docElement, const std::string& infElement,
                      const std::string& signatureNode = "", const std::string& selectionNamespaces = "",
                      const std::string& idSignature = "", const std::string& idAttr = "");
  bool Validar(const std::string& xml, const std::string& arqSchema, std::string& msgErro);
  bool VerificarAssinatura(const std::string& xml, std::string& msgErro, const std::string& infElement = "",
                           const std::string& signatureNode = "", const std::string& selectionNamespaces = "",
                           const std::string& idSignature = "", const std::string& idAttr = "");

  // Digests.
  std::string CalcHash(const std::string& dados, TSSLDgst digest, TSSLHashOutput modoSaida = outHexa,
                       bool assina = false);
  std::string CalcHashArquivo(const std::string& nomeArquivo, TSSLDgst digest,
                              TSSLHashOutput modoSaida = outHexa, bool assina = false);
  // `hash` in the form CalcHash gives with outHexa, outBase64 or raw bytes.
  bool ValidarHash(const std::string& dados, TSSLDgst digest, const std::string& hash, bool assinado = false);
  static std::string CalcHMAC(const std::string& dados, const std::string& chave, TSSLDgst digest);

  // Transport.
  std::string Enviar(const std::string& conteudoXML, const std::string& url, const std::string& soapAction,
                     const std::string& mimeType = "", const std::string& authorization = "",
                     bool validarCodigo = true);
  void HTTPMethod(const std::string& method, const std::string& url);
  std::string HTTPGet(const std::string& url);
  std::string HTTPPost(const std::string& dados, const std::string& url);
  int HTTPResultCode() const { return http_->HTTPResultCode; }
  int InternalErrorCode() const { return http_->InternalErrorCode; }

 private:
  TDadosCertificado& Dados();
  std::unique_ptr<TDFeSSLCryptClass> crypt_;
  std::unique_ptr<TDFeSSLHttpClass> http_;
  std::unique_ptr<TDFeSSLXmlSignClass> xmlSign_;
  TSSLCryptLib cryptLib_ = cryNone;
  TSSLHttpLib httpLib_ = httpNone;
  TSSLXmlSignLib xmlSignLib_ = xsNone;
  std::string arquivoPFX_, dadosPFX_, urlPFX_, numeroSerie_;
  std::string senhaEmbaralhada_, chaveSenha_;
  std::mutex envio_;  // serialises the HTTP sends of this facade
};

}  // namespace fiscal
