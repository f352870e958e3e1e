/*
 * Turns a MailMessage into one SMTP transfer on a CurlSession made for the call. sendMail checks
 * the header values, sets the server and login, fills the envelope, then the headers, then the
 * body parts, and performs the transfer last. Envelope and headers are built separately from the
 * same addresses. The small structs own the libcurl lists and the MIME tree, which have to live
 * until the transfer has ended. Text helpers turn UTF-8 values into header words and bodies into
 * CR LF lines.
 */
#include "platform/net/smtp.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <ctime>
#include <memory>
#include <stdexcept>

#include "platform/net/curl_session.h"

namespace net {
namespace {

// A CR or LF would end the header line, and the rest of the value would be read as a header of its
// own.
void semQuebra(const std::string& v) {
  if (v.find_first_of("\r\n") != std::string::npos) throw std::invalid_argument("cabeçalho de e-mail com quebra de linha");
}

// The bodies are left out because they may hold line breaks. An attachment's name and type are
// checked, since both end up in the headers of its part.
void confere(const MailMessage& m) {
  if (m.to.empty() && m.cc.empty()) throw std::invalid_argument("e-mail sem destinatário");
  semQuebra(m.from);
  semQuebra(m.fromName);
  semQuebra(m.replyTo);
  semQuebra(m.subject);
  for (const auto& t : m.to) semQuebra(t);
  for (const auto& t : m.cc) semQuebra(t);
  for (const auto& a : m.attachments) semQuebra(a.name), semQuebra(a.contentType);
}

std::string base64(const std::string& v) {
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock writes: 39 bytes need 52 + 1. The returned count leaves the NUL out, so the
  // resize drops it.
  std::string out(4 * ((v.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(v.data()), static_cast<int>(v.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// A header text: as it is when plain ASCII, else RFC 2047 encoded words (39 bytes each,
// never splitting a character: 64 characters), folded onto lines of their own, so no line
// passes 76 characters.
std::string cabecalho(const std::string& v) {
  bool ascii = true;
  for (unsigned char c : v) ascii = ascii && c < 0x80;
  if (ascii) return v;
  std::string out;
  for (std::size_t de = 0; de < v.size();) {
    // v[ate] is the first byte after the piece. While it is a UTF-8 continuation byte (10xxxxxx)
    // the cut would split a character, so it moves back: a two-byte "é" at offsets 38 and 39 moves
    // the cut from 39 to 38.
    std::size_t ate = std::min(v.size(), de + 39);
    while (ate < v.size() && (static_cast<unsigned char>(v[ate]) & 0xC0) == 0x80) --ate;
    // Readers drop the white space between two adjacent encoded words, so the fold adds no space
    // to the decoded text.
    out += (out.empty() ? "" : "\r\n ") + std::string("=?UTF-8?B?") + base64(v.substr(de, ate - de)) + "?=";
    de = ate;
  }
  return out;
}

// The text with CR LF line ends.
std::string crlf(const std::string& t) {
  std::string s;
  s.reserve(t.size() + t.size() / 32);
  for (std::size_t i = 0; i < t.size(); ++i) {
    // A lone LF gains a CR, while an existing CR LF stays as it is: "a\nb\r\nc" becomes
    // "a\r\nb\r\nc".
    if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) s += '\r';
    s += t[i];
  }
  return s;
}

std::string lista(const std::vector<std::string>& v) {
  std::string r;
  for (const auto& t : v) r += (r.empty() ? "" : ", ") + t;
  return r;
}

// "<random hex>@<the sender's domain>"; the domain "localhost" for a sender without one.
std::string identificador(const std::string& from) {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) throw std::runtime_error("Não foi possivel gerar o identificador do e-mail.");
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (unsigned char c : b) id += hex[c >> 4], id += hex[c & 15];
  // The last "@" starts the domain; an address ending in "@" counts as having none.
  const auto arroba = from.rfind('@');
  const std::string dominio = arroba == std::string::npos || arroba + 1 == from.size() ? "localhost" : from.substr(arroba + 1);
  return "<" + id + "@" + dominio + ">";
}

struct Mime {
  curl_mime* p = nullptr;
  ~Mime() {
    if (p) curl_mime_free(p);
  }
};

// Owns a libcurl string list. A failed append returns null and leaves the old list intact, so p is
// replaced only after the check and the destructor still frees what was there.
struct Lista {
  curl_slist* p = nullptr;
  ~Lista() { curl_slist_free_all(p); }
  void add(const std::string& s) {
    curl_slist* n = curl_slist_append(p, s.c_str());
    if (!n) throw std::bad_alloc();
    p = n;
  }
};

void parteTexto(curl_mime* mime, const char* tipo, const std::string& texto, const char* codificacao) {
  curl_mimepart* parte = curl_mime_addpart(mime);
  const std::string t = crlf(texto);
  // libcurl copies the bytes, so the local text may go when the function returns.
  curl_mime_data(parte, t.data(), t.size());
  curl_mime_type(parte, (std::string(tipo) + "; charset=UTF-8").c_str());
  curl_mime_encoder(parte, codificacao);
}

// The message's parts: the text alone (8 bit); with an HTML body, the text and the HTML
// as alternatives; attachments after them. Text parts and files are base64-encoded.
void montaPartes(CURL* c, curl_mime* raiz, const MailMessage& m) {
  if (m.htmlBody.empty() && m.attachments.empty()) {
    parteTexto(raiz, "text/plain", m.body, "8bit");
    return;
  }
  if (m.htmlBody.empty()) {
    parteTexto(raiz, "text/plain", m.body, "base64");
  } else {
    curl_mime* alternativas = curl_mime_init(c);
    parteTexto(alternativas, "text/plain", m.body, "base64");
    parteTexto(alternativas, "text/html", m.htmlBody, "base64");
    curl_mimepart* parte = curl_mime_addpart(raiz);
    curl_mime_subparts(parte, alternativas);  // the part owns it from here
    curl_mime_type(parte, "multipart/alternative");
  }
  for (const auto& a : m.attachments) {
    curl_mimepart* parte = curl_mime_addpart(raiz);
    curl_mime_data(parte, a.data.data(), a.data.size());
    const std::string nome = cabecalho(a.name);
    curl_mime_filename(parte, nome.c_str());
    curl_mime_type(parte, (a.contentType + "; name=\"" + nome + "\"").c_str());
    curl_mime_encoder(parte, "base64");
  }
}

}  // namespace

std::string mailDate(std::time_t quando) {
  static const char* dias[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  gmtime_r(&quando, &tm);
  char b[64];
  // tm_year counts from 1900 (126 is 2026), and gmtime_r gives UTC, hence the fixed +0000.
  std::snprintf(b, sizeof b, "%s, %02d %s %04d %02d:%02d:%02d +0000", dias[tm.tm_wday], tm.tm_mday, meses[tm.tm_mon],
                tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return b;
}

void sendMail(const SmtpAccount& a, const MailMessage& m, const TransferOptions& options) {
  // Comes first, so a refused message never gets as far as a session.
  confere(m);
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
  // The envelope decides who receives the message, so the Cc addresses go here as well as in their
  // header. libcurl keeps only the pointer to such a list: rcpt and cab must outlive perform.
  Lista rcpt;
  for (const auto& t : m.to) rcpt.add("<" + t + ">");
  for (const auto& t : m.cc) rcpt.add("<" + t + ">");
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.p);

  Lista cab;
  cab.add("Date: " + mailDate(std::time(nullptr)));
  cab.add("From: " + (m.fromName.empty() ? m.from : cabecalho(m.fromName) + " <" + m.from + ">"));
  if (!m.to.empty()) cab.add("To: " + lista(m.to));
  if (!m.cc.empty()) cab.add("Cc: " + lista(m.cc));
  if (!m.replyTo.empty()) cab.add("Reply-To: " + m.replyTo);
  cab.add("Subject: " + cabecalho(m.subject));
  cab.add("Message-ID: " + identificador(m.from));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab.p);

  // Declared after the session, so the tree is freed before the handle it was made with.
  Mime raiz;
  raiz.p = curl_mime_init(c);
  montaPartes(c, raiz.p, m);
  curl_easy_setopt(c, CURLOPT_MIMEPOST, raiz.p);
  // confere has ensured that Cc has an address when To is empty, so front() has an element to
  // return.
  s.perform("Envio de e-mail para " + (m.to.empty() ? m.cc.front() : m.to.front()));
}

}  // namespace net
