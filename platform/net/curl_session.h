#pragma once
// Internal to the network layer: one libcurl easy handle with the options of
// TransferOptions applied, TLS verification on, the server's reply lines kept, and
// errors turned into TransferError.
#include <curl/curl.h>

#include <atomic>
#include <string>

#include "platform/net/transfer.h"

struct x509_st;
struct evp_pkey_st;

namespace net::detail {

class CurlSession {
 public:
  CurlSession();
  ~CurlSession();
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  CURL* handle() const { return curl_; }
  // Resets the per-request options (the connection cache stays) and applies `o`.
  void prepare(const TransferOptions& o);
  // Runs the request; throws TransferError. `what` starts the message ("Download de x").
  void perform(const std::string& what);
  // The client certificate and key presented by the next request (after prepare).
  void setClientKey(x509_st* cert, evp_pkey_st* key);
  // A flag another thread may set to stop the running request; consumed by the request
  // it stops.
  void setCancelFlag(std::atomic<bool>* flag) { cancelFlag_ = flag; }
  // The last reply line the server sent (FTP) or the status line (HTTP).
  const std::string& lastReply() const { return lastReply_; }
  // The 4xx or 5xx reply line (a refusal) that ended the request's dialogue, or empty:
  // kept through the goodbye to QUIT, dropped when a positive reply follows it.
  const std::string& lastRefusal() const { return lastRefusal_; }
  long responseCode() const;

 private:
  static size_t discard(char*, size_t size, size_t n, void*);
  static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                        curl_off_t ulNow);
  static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
  static CURLcode onSslContext(CURL*, void* sslCtx, void* self);

  CURL* curl_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  TransferOptions options_;
  std::string caBundle_;
  x509_st* clientCert_ = nullptr;
  evp_pkey_st* clientKey_ = nullptr;
  std::string lastReply_;
  std::string lastRefusal_;
  std::string localError_;
  bool cancelled_ = false;
  std::atomic<bool>* cancelFlag_ = nullptr;
};

}  // namespace net::detail
