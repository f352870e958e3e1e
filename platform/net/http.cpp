/*
 * Turns an HttpRequest into a libcurl transfer and collects the answer in an HttpResponse.
 * performOn does the work for both entry points: httpRequest gives it a session that lasts one
 * call, while HttpClient keeps its session so that connections can be reused. The header and body
 * callbacks fill the response while perform() runs. Failed transfers throw, but an HTTP error
 * status such as 404 is returned as an ordinary response.
 */
#include "platform/net/http.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/net/curl_session.h"

namespace net {
namespace {

bool sameText(const std::string& a, const std::string& b) {
  // The size test comes first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  // Some other character exists at this point, so the second search cannot fail. " text/html\r\n"
  // becomes "text/html".
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

size_t onBody(char* data, size_t size, size_t n, void* r) {
  static_cast<HttpResponse*>(r)->body.append(data, size * n);
  // Returning less than was received would make libcurl abort the transfer.
  return size * n;
}

size_t onHeader(char* data, size_t size, size_t n, void* r) {
  auto* resp = static_cast<HttpResponse*>(r);
  const std::string line(data, size * n);
  if (line.rfind("HTTP/", 0) == 0) {
    resp->headers.clear();  // a redirect or "100 Continue" came before the final answer
  } else {
    // Only the first colon separates, so "Host: a:80" gives "Host" and "a:80". The blank line that
    // ends the headers has none and is skipped. Repeated headers stay as separate entries.
    const auto colon = line.find(':');
    if (colon != std::string::npos)
      resp->headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
  return size * n;
}

struct SlistFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

std::string HttpResponse::header(const std::string& name) const {
  // The first match wins, and a missing header looks the same as an empty one.
  for (const auto& [k, v] : headers)
    if (sameText(k, name)) return v;
  return {};
}

namespace {

HttpResponse performOn(detail::CurlSession& session, const HttpRequest& request, const TransferOptions& options) {
  if (request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0)
    throw TransferError(TransferError::Kind::Other, "Endereço inválido: " + request.url);
  session.prepare(options);
  CURL* c = session.handle();
  HttpResponse response;
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // The first address may be plain http, but a redirect is followed only to https.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody);
  // The handle keeps pointers to this local response and to the header list below. They are stale
  // once this function returns, so the next request on the session must begin with prepare(),
  // which resets them.
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &response);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &response);

  std::unique_ptr<curl_slist, SlistFree> headers;
  for (const auto& [k, v] : request.headers) {
    // "Name:" alone would remove the header; "Name;" sends it with an empty value.
    curl_slist* l = curl_slist_append(headers.release(), (v.empty() ? k + ";" : k + ": " + v).c_str());
    // After the first entry the append returns the same head. Without the release() above, this
    // reset would free the list it is about to hold.
    headers.reset(l);
  }
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  // A PATCH without a body still says so ("Content-Length: 0"): some servers otherwise wait
  // for a body until the connection closes.
  const bool withBody = !request.body.empty() || request.method == "POST" || request.method == "PUT" ||
                        request.method == "PATCH";
  if (withBody) {
    // The explicit size lets the body contain zero bytes. libcurl does not copy the data, so
    // request.body must stay unchanged until perform() returns.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
  }
  // POSTFIELDS has already selected POST, so other methods replace the name, including a GET with
  // a body. HEAD uses NOBODY because changing only the name would leave libcurl waiting for a
  // body.
  if (request.method == "HEAD")
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  else if (request.method != "GET" && request.method != "POST")
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  else if (request.method == "GET" && withBody)
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "GET");

  const std::string cert = request.clientCertificate.string();
  // One source is used, in this order: OpenSSL objects, a PKCS#12 file, PKCS#12 bytes. An object
  // pair with one half missing falls through to the next. setClientKey has to follow prepare(),
  // which clears the pair.
  if (request.clientX509 && request.clientKey) {
    session.setClientKey(request.clientX509, request.clientKey);
  } else if (!cert.empty()) {
    curl_easy_setopt(c, CURLOPT_SSLCERT, cert.c_str());
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(c, CURLOPT_KEYPASSWD, request.clientCertificatePassword.c_str());
  } else if (!request.clientCertificateData.empty()) {
    curl_blob blob{const_cast<char*>(request.clientCertificateData.data()),
                   request.clientCertificateData.size(), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &blob);
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(c, CURLOPT_KEYPASSWD, request.clientCertificatePassword.c_str());
  }
  // With no proxy given here, libcurl still follows environment variables such as https_proxy.
  if (!request.proxy.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXY, request.proxy.c_str());
    curl_easy_setopt(c, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    if (!request.proxyUser.empty()) {
      curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
      curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, request.proxyPassword.c_str());
    }
  }
  session.perform(request.method + " " + request.url);
  // After redirects this is the status of the last response.
  response.status = static_cast<int>(session.responseCode());
  return response;
}

}  // namespace

HttpResponse httpRequest(const HttpRequest& request, const TransferOptions& options) {
  detail::CurlSession session;
  return performOn(session, request, options);
}

HttpClient::HttpClient() : session_(std::make_unique<detail::CurlSession>()) {}
HttpClient::~HttpClient() = default;

// The session is shared by successive calls, so two threads must not use one client at the same
// time.
HttpResponse HttpClient::request(const HttpRequest& request, const TransferOptions& options) {
  return performOn(*session_, request, options);
}

}  // namespace net
