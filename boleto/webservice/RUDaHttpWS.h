#pragma once
// The HTTP client a bank writer owns and shares with its token client: whole header
// lines, a MIME type, a request document, proxy, time-out and the TLS client certificate
// and key (PEM or DER, in memory or in files); one libcurl handle for the whole call, so
// the titles of one call share one connection and one TLS handshake.
#include <string>
#include <vector>

#include "platform/net/client_identity.h"
#include "platform/net/http.h"

namespace boleto::ws {

class THttpWS {
 public:
  std::vector<std::string> Headers;  // "Name: value" lines; an entry may hold several joined by CR LF
  std::string MimeType;
  std::string Documento;  // request body
  std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
  int TimeOut = 0;         // milliseconds; 0: the transport's default
  std::string ArquivoCAs;  // extra trusted server certificates (PEM); empty: the process-wide ones

  // The client certificate and key: data wins over the file names; empty: none.
  void DefinirIdentidade(const std::string& certificado, const std::string& chave, const std::string& arquivoCRT,
                         const std::string& arquivoKEY);

  // Performs the request; an HTTP error status is an answer. Throws net::TransferError
  // when no answer came (time-out, refused or dropped connection, TLS failure).
  void Executar(const std::string& metodo, const std::string& url);

  int ResultCode = 0;
  std::string ResultString;
  int ErroSocket = 0;  // 0, or the kind of transport failure of the last request
  std::string Resposta;

 private:
  net::HttpClient client_;
  net::ClientIdentity identidade_;
  std::string chaveIdentidade_;  // what identidade_ was read from
};

// The standard reason phrase of an HTTP status ("Bad Request"), or empty.
std::string TextoStatusHTTP(int status);

}  // namespace boleto::ws
