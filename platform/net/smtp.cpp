#include "platform/net/smtp.h"

#include <cstring>
#include <ctime>
#include <stdexcept>

#include "platform/net/curl_session.h"

namespace net {
namespace {

void semQuebra(const std::string& v) {
  if (v.find_first_of("\r\n") != std::string::npos) throw std::invalid_argument("cabeçalho de e-mail com quebra de linha");
}

// RFC 2047 encoded word when the text is not plain ASCII.
std::string cabecalho(const std::string& v) {
  bool ascii = true;
  for (unsigned char c : v) ascii = ascii && c < 0x80;
  if (ascii) return v;
  static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < v.size(); i += 3) {
    const unsigned n = (unsigned char)v[i] << 16 | (unsigned char)v[i + 1] << 8 | (unsigned char)v[i + 2];
    out += b64[n >> 18 & 63], out += b64[n >> 12 & 63], out += b64[n >> 6 & 63], out += b64[n & 63];
  }
  if (i + 1 == v.size()) {
    const unsigned n = (unsigned char)v[i] << 16;
    out += b64[n >> 18 & 63], out += b64[n >> 12 & 63], out += "==";
  } else if (i + 2 == v.size()) {
    const unsigned n = (unsigned char)v[i] << 16 | (unsigned char)v[i + 1] << 8;
    out += b64[n >> 18 & 63], out += b64[n >> 12 & 63], out += b64[n >> 6 & 63], out += '=';
  }
  return "=?UTF-8?B?" + out + "?=";
}

struct Leitura {
  const std::string* texto;
  std::size_t pos = 0;
};

size_t le(char* buf, size_t size, size_t n, void* p) {
  auto* l = static_cast<Leitura*>(p);
  const size_t k = std::min(size * n, l->texto->size() - l->pos);
  std::memcpy(buf, l->texto->data() + l->pos, k);
  l->pos += k;
  return k;
}

}  // namespace

std::string formatMessage(const MailMessage& m) {
  if (m.to.empty()) throw std::invalid_argument("e-mail sem destinatário");
  semQuebra(m.from);
  semQuebra(m.replyTo);
  semQuebra(m.subject);
  for (const auto& t : m.to) semQuebra(t);
  std::string to;
  for (const auto& t : m.to) to += (to.empty() ? "" : ", ") + t;
  char data[64];
  const std::time_t agora = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&agora, &tm);
  std::strftime(data, sizeof data, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  std::string s = std::string("Date: ") + data + "\r\nFrom: " + m.from + "\r\nTo: " + to + "\r\n";
  if (!m.replyTo.empty()) s += "Reply-To: " + m.replyTo + "\r\n";
  s += "Subject: " + cabecalho(m.subject) + "\r\nMIME-Version: 1.0\r\n"
       "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
  for (std::size_t i = 0; i < m.body.size(); ++i) {
    const char c = m.body[i];
    if (c == '\n' && (i == 0 || m.body[i - 1] != '\r')) s += '\r';
    // A line that starts with a dot is doubled by curl's own dot-stuffing.
    s += c;
  }
  s += "\r\n";
  return s;
}

void sendMail(const SmtpAccount& a, const MailMessage& m, const TransferOptions& options) {
  const std::string texto = formatMessage(m);
  detail::CurlSession s;
  s.prepare(options);
  CURL* c = s.handle();
  const std::string url = std::string(a.security == SmtpSecurity::Tls ? "smtps://" : "smtp://") + a.host + ":" +
                          std::to_string(a.port);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  if (a.security == SmtpSecurity::StartTls) curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (!a.user.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, a.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, a.password.c_str());
  }
  const std::string from = "<" + m.from + ">";
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_slist* rcpt = nullptr;
  for (const auto& t : m.to) rcpt = curl_slist_append(rcpt, ("<" + t + ">").c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
  Leitura l{&texto};
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &le);
  curl_easy_setopt(c, CURLOPT_READDATA, &l);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  try {
    s.perform("Envio de e-mail para " + m.to.front());
  } catch (...) {
    curl_slist_free_all(rcpt);
    throw;
  }
  curl_slist_free_all(rcpt);
}

}  // namespace net
