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

namespace {

std::string base64(const std::string& v) {
  static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0, linha = 0;
  auto poe = [&](char c) {
    out += c;
    if (++linha == 76) out += "\r\n", linha = 0;
  };
  for (; i + 2 < v.size(); i += 3) {
    const unsigned n = (unsigned char)v[i] << 16 | (unsigned char)v[i + 1] << 8 | (unsigned char)v[i + 2];
    poe(b64[n >> 18 & 63]), poe(b64[n >> 12 & 63]), poe(b64[n >> 6 & 63]), poe(b64[n & 63]);
  }
  if (i + 1 == v.size()) {
    const unsigned n = (unsigned char)v[i] << 16;
    poe(b64[n >> 18 & 63]), poe(b64[n >> 12 & 63]), poe('='), poe('=');
  } else if (i + 2 == v.size()) {
    const unsigned n = (unsigned char)v[i] << 16 | (unsigned char)v[i + 1] << 8;
    poe(b64[n >> 18 & 63]), poe(b64[n >> 12 & 63]), poe(b64[n >> 6 & 63]), poe('=');
  }
  if (linha) out += "\r\n";
  return out;
}

// The text with CR LF line ends.
std::string crlf(const std::string& t) {
  std::string s;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) s += '\r';
    // A line that starts with a dot is doubled by curl's own dot-stuffing.
    s += t[i];
  }
  return s;
}

std::string parteTexto(const char* tipo, const std::string& t) {
  return std::string("Content-Type: ") + tipo + "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
         base64(crlf(t));
}

std::string fronteira(const char* tipo, const MailMessage& m) {
  // A boundary that no part can contain: base64 parts never hold "=_" followed by text.
  return std::string("=_vorlen_") + tipo + "_" + std::to_string(m.body.size() + m.htmlBody.size()) + "_" +
         std::to_string(m.attachments.size());
}

}  // namespace

std::string formatMessage(const MailMessage& m) {
  if (m.to.empty() && m.cc.empty()) throw std::invalid_argument("e-mail sem destinatário");
  semQuebra(m.from);
  semQuebra(m.fromName);
  semQuebra(m.replyTo);
  semQuebra(m.subject);
  for (const auto& t : m.to) semQuebra(t);
  for (const auto& t : m.cc) semQuebra(t);
  for (const auto& a : m.attachments) semQuebra(a.name), semQuebra(a.contentType);
  auto lista = [](const std::vector<std::string>& v) {
    std::string r;
    for (const auto& t : v) r += (r.empty() ? "" : ", ") + t;
    return r;
  };
  char data[64];
  const std::time_t agora = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&agora, &tm);
  std::strftime(data, sizeof data, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  const std::string from = m.fromName.empty() ? m.from : cabecalho(m.fromName) + " <" + m.from + ">";
  std::string s = std::string("Date: ") + data + "\r\nFrom: " + from + "\r\n";
  if (!m.to.empty()) s += "To: " + lista(m.to) + "\r\n";
  if (!m.cc.empty()) s += "Cc: " + lista(m.cc) + "\r\n";
  if (!m.replyTo.empty()) s += "Reply-To: " + m.replyTo + "\r\n";
  s += "Subject: " + cabecalho(m.subject) + "\r\nMIME-Version: 1.0\r\n";
  if (m.htmlBody.empty() && m.attachments.empty()) {
    s += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + crlf(m.body) + "\r\n";
    return s;
  }
  std::string corpo;
  if (m.htmlBody.empty()) {
    corpo = parteTexto("text/plain", m.body);
  } else {
    const std::string alt = fronteira("alt", m);
    corpo = "Content-Type: multipart/alternative; boundary=\"" + alt + "\"\r\n\r\n--" + alt + "\r\n" +
            parteTexto("text/plain", m.body) + "--" + alt + "\r\n" + parteTexto("text/html", m.htmlBody) + "--" +
            alt + "--\r\n";
  }
  if (m.attachments.empty()) return s + corpo;
  const std::string mix = fronteira("mix", m);
  s += "Content-Type: multipart/mixed; boundary=\"" + mix + "\"\r\n\r\n--" + mix + "\r\n" + corpo;
  for (const auto& a : m.attachments)
    s += "--" + mix + "\r\nContent-Type: " + a.contentType + "; name=\"" + cabecalho(a.name) +
         "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" +
         cabecalho(a.name) + "\"\r\n\r\n" + base64(a.data);
  s += "--" + mix + "--\r\n";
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
  for (const auto& t : m.cc) rcpt = curl_slist_append(rcpt, ("<" + t + ">").c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
  Leitura l{&texto};
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &le);
  curl_easy_setopt(c, CURLOPT_READDATA, &l);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  try {
    s.perform("Envio de e-mail para " + (m.to.empty() ? m.cc.front() : m.to.front()));
  } catch (...) {
    curl_slist_free_all(rcpt);
    throw;
  }
  curl_slist_free_all(rcpt);
}

}  // namespace net
