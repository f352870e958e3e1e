#include "platform/net/curl_session.h"

#include "platform/net/trust_store.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

namespace net::detail {
namespace {

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TransferError::Kind kindOf(CURLcode rc, long code) {
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_PARTIAL_FILE:
      return TransferError::Kind::Connect;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
      return TransferError::Kind::Timeout;
    case CURLE_ABORTED_BY_CALLBACK:
      return TransferError::Kind::Cancelled;
    case CURLE_LOGIN_DENIED:
      return TransferError::Kind::Login;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ISSUER_ERROR:
      return TransferError::Kind::Tls;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE:
      return TransferError::Kind::Local;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_PRET_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_HTTP_RETURNED_ERROR:
      return TransferError::Kind::Server;
    default:
      return code >= 400 ? TransferError::Kind::Server : TransferError::Kind::Other;
  }
}

// What failed, in the program's words: the library's own texts are English and are not
// shown to the user; its code stays for support.
std::string textoFalha(TransferError::Kind kind) {
  switch (kind) {
    case TransferError::Kind::Connect:
      return "não foi possível conectar ao servidor (endereço não encontrado, conexão recusada ou sem internet)";
    case TransferError::Kind::Timeout:
      return "o servidor não respondeu no tempo limite";
    case TransferError::Kind::Login:
      return "o servidor recusou o usuário ou a senha";
    case TransferError::Kind::Tls:
      return "a conexão segura com o servidor falhou (certificado não confiável ou protocolo recusado)";
    case TransferError::Kind::Server:
      return "o servidor recusou o pedido";
    case TransferError::Kind::Local:
      return "não foi possível ler ou gravar o arquivo local";
    default:
      return "falha na comunicação com o servidor";
  }
}

}  // namespace

CurlSession::CurlSession() {
  globalInit();
  curl_ = curl_easy_init();
  if (!curl_) throw TransferError(TransferError::Kind::Other, "Não foi possivel iniciar a biblioteca de rede.");
}

CurlSession::~CurlSession() { curl_easy_cleanup(curl_); }

void CurlSession::prepare(const TransferOptions& o) {
  curl_easy_reset(curl_);
  options_ = o;
  cancelled_ = false;
  cancelFlag_ = nullptr;
  lastReply_.clear();
  lastRefusal_.clear();
  localError_.clear();
  errorBuffer_[0] = '\0';
  const std::filesystem::path bundle = o.caBundle.empty() ? defaultCaBundle() : o.caBundle;
  caBundle_ = bundle.string();

  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, o.timeoutMs);
  // Passive mode answers are also waited for at most this long.
  curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, o.connectTimeoutMs / 1000));
  if (o.stallSeconds > 0) {
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, o.stallSeconds);
  }
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CurlSession::discard);
  curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &CurlSession::onProgress);
  curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);  // only to feed onDebug the reply lines
  curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &CurlSession::onDebug);
  curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, this);

  // TLS: the peer's certificate and host name are verified against the system store plus
  // the extra bundle; nothing older than TLS 1.2 is accepted. The store is the process's
  // shared one (TrustStore), handed to each new connection by onSslContext: libcurl reads
  // no bundle of its own, and keeps none of its own between connections.
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl_, CURLOPT_SSLVERSION,
                   static_cast<long>(o.tls13 ? CURL_SSLVERSION_TLSv1_3 : CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(curl_, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(curl_, CURLOPT_CAPATH, nullptr);
  curl_easy_setopt(curl_, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  clientCert_ = nullptr;
  clientKey_ = nullptr;
  curl_easy_setopt(curl_, CURLOPT_SSL_CTX_FUNCTION, &CurlSession::onSslContext);
  curl_easy_setopt(curl_, CURLOPT_SSL_CTX_DATA, this);
}

void CurlSession::setClientKey(x509_st* cert, evp_pkey_st* key) {
  clientCert_ = cert;
  clientKey_ = key;
  curl_easy_setopt(curl_, CURLOPT_SSL_CTX_FUNCTION, &CurlSession::onSslContext);
  curl_easy_setopt(curl_, CURLOPT_SSL_CTX_DATA, this);
}

void CurlSession::perform(const std::string& what) {
  const CURLcode rc = curl_easy_perform(curl_);
  if (rc == CURLE_OK) return;
  const long code = responseCode();
  using Kind = TransferError::Kind;
  auto kind = cancelled_ ? Kind::Cancelled : kindOf(rc, code);
  // A server that answered a command with a refusal (a 4xx or 5xx reply line of FTP or
  // SMTP) was reached: the request was refused, whatever the library makes of the
  // dialogue's end, and the reply says why.
  if (!lastRefusal_.empty() && (kind == Kind::Connect || kind == Kind::Other)) kind = Kind::Server;
  std::string message = what + ": ";
  if (kind == Kind::Cancelled)
    message += "operação cancelada.";
  else if (!localError_.empty())
    message += localError_;
  else
    message += textoFalha(kind) + " (código " + std::to_string(static_cast<int>(rc)) + ")";
  const std::string& reply = lastRefusal_.empty() ? lastReply_ : lastRefusal_;
  if (!reply.empty() && (kind == Kind::Server || kind == Kind::Login)) message += " (" + reply + ")";
  throw TransferError(kind, message, static_cast<int>(code), reply);
}

long CurlSession::responseCode() const {
  long code = 0;
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

size_t CurlSession::discard(char*, size_t size, size_t n, void*) { return size * n; }

int CurlSession::onProgress(void* p, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                            curl_off_t ulNow) {
  auto* self = static_cast<CurlSession*>(p);
  if (self->cancelFlag_ && self->cancelFlag_->exchange(false)) self->cancelled_ = true;
  if (self->cancelled_) return 1;
  if (!self->options_.progress) return 0;
  const bool up = ulTotal > 0 || ulNow > 0;
  const bool go = up ? self->options_.progress(ulNow, ulTotal) : self->options_.progress(dlNow, dlTotal);
  if (!go) self->cancelled_ = true;
  return go ? 0 : 1;
}

int CurlSession::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* p) {
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* self = static_cast<CurlSession*>(p);
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // FTP reply lines start with their code; HTTP's status line with "HTTP/" (the header
  // lines after it are not kept).
  if (line.rfind("HTTP/", 0) == 0 || (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                                      std::isdigit(static_cast<unsigned char>(line[1])) &&
                                      std::isdigit(static_cast<unsigned char>(line[2])))) {
    self->lastReply_ = line;
    // The refusal that ended the dialogue: a later positive reply (other than the
    // goodbye to QUIT) means the client went on past it, as FTP does when EPSV is refused.
    if (line[0] == '4' || line[0] == '5') self->lastRefusal_ = line;
    else if (line.rfind("221", 0) != 0) self->lastRefusal_.clear();
  }
  return 0;
}

CURLcode CurlSession::onSslContext(CURL*, void* sslCtx, void* p) {
  auto* self = static_cast<CurlSession*>(p);
  auto* ctx = static_cast<SSL_CTX*>(sslCtx);
  X509_STORE* store = TrustStore(self->caBundle_, self->localError_);
  if (!store) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set1_cert_store(ctx, store);
  X509_STORE_free(store);  // the context holds its own reference now
  if (self->clientCert_ && self->clientKey_ &&
      (SSL_CTX_use_certificate(ctx, self->clientCert_) != 1 || SSL_CTX_use_PrivateKey(ctx, self->clientKey_) != 1)) {
    self->localError_ = "Não foi possivel usar o certificado do cliente.";
    return CURLE_SSL_CERTPROBLEM;
  }
  return CURLE_OK;
}

}  // namespace net::detail
