/*
 * Sends the HTTP request of the SSL facade through the net transfer layer and stores the reply or
 * the failure in the fields of the base class. Connection settings are copied from the facade
 * before each transfer, unless FixarConfiguracao has frozen them so that a send thread no longer
 * reads the facade. Execute then works from these copies alone for certificate, proxy and
 * time-out.
 */
#include "fiscal/ssl/RUDaDFeHttpCurl.h"

#include "fiscal/ssl/RUDaDFeSSLOpenSSL.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

void TDFeHttpCurl::CopiarDoFacade() {
  certificado_.clear();
  senha_.clear();
  certA3_.reset();
  chaveA3_.reset();
  if (ssl_.UseCertificateHTTP && ssl_.SSLCryptClass().CertificadoLido()) {
    certificado_ = ssl_.SSLCryptClass().GetCertPFXData();
    senha_ = ssl_.Senha();
    auto* crypto = dynamic_cast<TDFeSSLCryptOpenSSL*>(&ssl_.SSLCryptClass());
    // Without PFX bytes, the loaded certificate and key objects are used instead. Each gets an
    // extra reference, which the deleter gives back, so they outlive a change in the facade.
    if (certificado_.empty() && crypto && crypto->Certificado() && crypto->ChavePrivada()) {
      X509_up_ref(crypto->Certificado());
      certA3_.reset(crypto->Certificado(), X509_free);
      EVP_PKEY_up_ref(crypto->ChavePrivada());
      chaveA3_.reset(crypto->ChavePrivada(), EVP_PKEY_free);
    }
  }
  proxy_.clear();
  if (!ssl_.ProxyHost.empty()) proxy_ = ssl_.ProxyHost + (ssl_.ProxyPort.empty() ? "" : ":" + ssl_.ProxyPort);
  proxyUsuario_ = ssl_.ProxyUser;
  proxySenha_ = ssl_.ProxyPass;
  arquivoCAs_ = ssl_.ArquivoCAs;
  timeOut_ = ssl_.TimeOut;
  tls13_ = ssl_.SSLType == LT_TLSv1_3;
}

void TDFeHttpCurl::FixarConfiguracao() {
  CopiarDoFacade();
  // The caller's wait decides the time-out of a send thread; the transfer's own limit
  // only bounds an abandoned thread.
  if (timeOut_ > 0) timeOut_ += 1000;
  fixa_ = true;
}

void TDFeHttpCurl::ConfigurarConexao() {
  TDFeSSLHttpClass::ConfigurarConexao();
  ultimoErro_.clear();
  // Clears an abort left from the previous transfer, which would otherwise stop this one at its
  // first progress call.
  abortar_ = false;
  if (!fixa_) CopiarDoFacade();
}

void TDFeHttpCurl::Execute() {
  ConfigurarConexao();
  net::HttpRequest req;
  req.method = Method;
  req.url = URL;
  req.headers = HeaderReq;
  req.body = DataReq;
  req.clientCertificateData = certificado_;
  req.clientCertificatePassword = senha_;
  req.clientX509 = certA3_.get();
  req.clientKey = chaveA3_.get();
  req.proxy = proxy_;
  req.proxyUser = proxyUsuario_;
  req.proxyPassword = proxySenha_;
  std::string tipo = MimeType;
  if (!SoapAction.empty()) {
    // SOAP 1.2 carries the action in the content type, SOAP 1.1 in its own header.
    if (LowerAscii(tipo).find("soap+xml") != std::string::npos && LowerAscii(tipo).find("action=") == std::string::npos)
      tipo += "; action=\"" + SoapAction + "\"";
    req.headers.emplace_back("SOAPAction", "\"" + SoapAction + "\"");
  }
  if (!tipo.empty()) req.headers.emplace_back("Content-Type", tipo);
  net::TransferOptions o;
  // Without a positive time-out the whole transfer gets 0, while connecting is still limited to
  // 15000 ms.
  const long limite = timeOut_ > 0 ? timeOut_ : 0;
  o.timeoutMs = limite;
  o.connectTimeoutMs = limite > 0 ? limite : 15000;
  o.caBundle = arquivoCAs_;
  o.tls13 = tls13_;
  // Polled during the transfer; returning false asks it to stop, which lets another thread cancel
  // through the atomic flag.
  o.progress = [this](std::int64_t, std::int64_t) { return !abortar_.load(); };
  try {
    net::HttpResponse r = net::httpRequest(req, o);
    HTTPResultCode = r.status;
    DataResp = std::move(r.body);
    HeaderResp = std::move(r.headers);
  } catch (const net::TransferError& e) {
    // The internal code is the kind of transport failure (1 connection, 2 time-out,
    // 3 cancelled, 4 login, 5 TLS, 6 server, 7 local, 8 other).
    InternalErrorCode = static_cast<int>(e.kind()) + 1;
    // After a transport failure this holds the transfer's own error code, not an HTTP status, so
    // check InternalErrorCode first.
    HTTPResultCode = e.code();
    ultimoErro_ = e.what();
  }
}

}  // namespace fiscal
