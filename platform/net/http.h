#pragma once
// HTTP(S) requests over libcurl. The server's certificate is always verified (system
// store plus the extra bundle of the options); a client certificate (PKCS#12 file and its
// password, or an OpenSSL certificate and key) can be presented, as the tax and bank web
// services require. An answer with an
// error status is still an answer: it is returned, and the caller reads status and body
// (a SOAP fault comes with status 500). Failures to get any answer throw TransferError.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/transfer.h"

// OpenSSL's certificate and key types.
struct x509_st;
struct evp_pkey_st;

namespace net {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;  // each sent as given, one with an empty value sent empty
  std::string body;  // sent when not empty or when the method is POST/PUT/PATCH
  std::filesystem::path clientCertificate;  // PKCS#12; empty: none
  std::string clientCertificateData;        // PKCS#12 bytes in memory (used when no file is named)
  std::string clientCertificatePassword;    // never logged
  // A client certificate whose private key never leaves its device (a smart card or
  // token behind an OpenSSL key): presented instead of the PKCS#12 fields when both are
  // set. The caller keeps them alive for the request.
  x509_st* clientX509 = nullptr;
  evp_pkey_st* clientKey = nullptr;
  // HTTP proxy "host:port" (empty: none) and its account; the password is never logged.
  std::string proxy;
  std::string proxyUser;
  std::string proxyPassword;
};

struct HttpResponse {
  int status = 0;
  HttpHeaders headers;  // of the final answer, in order
  std::string body;
  bool ok() const { return status >= 200 && status < 300; }
  // First header of that name (letter case ignored), or empty.
  std::string header(const std::string& name) const;
};

HttpResponse httpRequest(const HttpRequest& request, const TransferOptions& options = {});

namespace detail {
class CurlSession;
}

// A client for a run of requests: it keeps one libcurl handle, so requests to the same
// server share one connection and one TLS handshake. One thread uses it at a time.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  HttpResponse request(const HttpRequest& request, const TransferOptions& options = {});

 private:
  std::unique_ptr<detail::CurlSession> session_;
};

}  // namespace net
