/*
 * Client for the HTTP interface of a document signing service: files, folders, companies,
 * signature requests and reminders. A public method checks its arguments, builds the query or
 * body, and sends it through a short-lived Chamada, which adds the credentials and unpacks the
 * JSON reply. Methods returning bool answer true only for status 200 or 204, while those returning
 * JSON throw ErroPlugSign when the expected member is absent. Service replies and transport errors
 * quoted in exceptions pass through Mascara first, so that the token does not show up in a
 * message.
 */
#include "finance/ponto/PlugSign.h"

#include <fstream>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/net/http.h"

namespace ponto {

namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// An empty text is blank, and so is one made only of spaces and control characters. The unsigned
// cast keeps accented UTF-8 bytes from counting as negative and therefore blank.
bool Vazio(const std::string& v) {
  for (char ch : v)
    if (static_cast<unsigned char>(ch) > ' ') return false;
  return true;
}
void Exige(const std::string& v, const char* mensagem) {
  if (Vazio(v)) throw ErroPlugSign(mensagem);
}
// The match is exact, case included: "yes" is not in kSimNao.
bool Em(const std::string& v, std::initializer_list<const char*> lista) {
  for (const char* x : lista)
    if (v == x) return true;
  return false;
}
// A blank value leaves the parameter out altogether instead of sending it empty.
void Opcional(Query& q, const char* nome, const std::string& v) {
  if (!Vazio(v)) q.emplace_back(nome, v);
}

// `auto` with braces deduces std::initializer_list<const char*>, the type Em takes.
const auto kAcesso = {"Everyone", "Departments", "OnlyMe"};
const auto kStatusPedido = {"Pending", "Signed", "Declined", "Cancelled"};
const auto kStatusEmpresa = {"Active", "Suspended", "Inactive"};
const auto kSimNao = {"Yes", "No"};

// The JSON text of a body with characters outside 32..127 written as \u sequences.
std::string JsonAscii(const std::string& corpo) {
  try {
    return nlohmann::json::parse(corpo).dump(-1, ' ', true);
  } catch (const std::exception&) {
    // A body that is not JSON, such as an HTML error page, becomes one quoted JSON string; bytes
    // that are not valid UTF-8 are replaced, since dump would otherwise throw.
    return nlohmann::json(corpo).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  }
}

std::string LeArquivo(const std::filesystem::path& p) {
  // Binary mode keeps the bytes of a PDF unchanged on Windows, where text mode would convert line
  // ends.
  std::ifstream f(p, std::ios::binary);
  if (!f) throw ErroPlugSign("Não foi possivel ler o arquivo " + p.string() + ".");
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

}  // namespace

// Works byte by byte on the UTF-8 text: a space becomes "%20" and "ã" becomes "%C3%A3". A "/"
// becomes "%2F", so a key or id put in a path stays one segment.
std::string CodificaUrl(const std::string& v) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  for (unsigned char ch : v) {
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      r += static_cast<char>(ch);
    } else {
      r += '%';
      r += hex[ch >> 4];
      r += hex[ch & 15];
    }
  }
  return r;
}

// Replaces the token and the masked password, both as written and URL-encoded, because an error
// text may quote the request's URL, where a value stands in its encoded form.
std::string TPlugSign::Mascara(std::string t) const {
  for (const std::string* segredo : {&s_.token, &s_.senhaMascarada})
    for (const std::string& forma : {*segredo, CodificaUrl(*segredo)}) {
      // An unset secret is empty, and find would match it at position 0 forever. With at least
      // four characters, each replacement by "***" shortens the text, so the loop below ends.
      if (forma.size() < 4) continue;
      for (std::size_t p; (p = t.find(forma)) != std::string::npos;) t.replace(p, forma.size(), "***");
    }
  return t;
}

namespace {

// Holds only references, so the client and the settings must outlive it; it is made as a local
// inside one method call.
struct Chamada {
  const TPlugSign& cliente;
  const ServicoAssinatura& s;
  // Query values are encoded here, but names and path are sent as given, so callers encode ids
  // themselves. Parameters travel in the URL for POST and PUT as well, with an empty body unless
  // one is passed. The status is left to the caller; only a failed transport throws, with its text
  // masked.
  net::HttpResponse envia(const std::string& metodo, const std::string& caminho, const Query& q,
                          const std::string& corpo = {}, const std::string& tipo = {}, bool bearer = true) const {
    net::HttpRequest r;
    r.method = metodo;
    r.url = s.base + "/" + caminho;
    for (std::size_t i = 0; i < q.size(); ++i)
      r.url += (i ? "&" : "?") + q[i].first + "=" + CodificaUrl(q[i].second);
    r.headers = {{"Accept", "application/json; charset=utf-8"},
                 {"Authorization", bearer ? "Bearer " + s.token : s.token}};
    if (!tipo.empty()) r.headers.emplace_back("Content-Type", tipo);
    r.body = corpo;
    try {
      return net::httpRequest(r, s.opcoes);
    } catch (const std::exception& e) {
      throw ErroPlugSign(cliente.Mascara(e.what()));
    }
  }
  nlohmann::json json(const net::HttpResponse& r) const {
    try {
      return nlohmann::json::parse(r.body);
    } catch (const std::exception& e) {
      throw ErroPlugSign(cliente.Mascara(std::string("Resposta invalida do servico: ") + e.what()));
    }
  }
  // Takes the named array (`lista`) or object out of the reply. The status is not looked at here:
  // an error reply is noticed because it lacks the member, and its masked body then becomes the
  // message.
  nlohmann::json membro(const net::HttpResponse& r, const char* nome, bool lista) const {
    const auto j = json(r);
    if (!j.is_object() || !j.contains(nome))
      throw ErroPlugSign(cliente.Mascara(std::string("Resposta sem o membro ") + nome + ": " + JsonAscii(r.body)));
    const auto& m = j.at(nome);
    if (lista ? !m.is_array() : !m.is_object())
      throw ErroPlugSign(std::string("Conversion from ") + m.type_name() + " to " + (lista ? "array" : "object") +
                         " is not supported");
    return m;
  }
  // 204 is a success without a body, so it suits the calls that need only a yes or no.
  static bool ok(const net::HttpResponse& r) { return r.status == 200 || r.status == 204; }
};

// Builds a form-data body with the plain fields first and the PDF last. `limite` is an output: the
// caller must put the same boundary in the Content-Type header, or the service cannot split the
// parts.
std::string Multipart(const std::vector<std::pair<std::string, std::string>>& campos, const std::string& arquivo,
                      const std::string& nomeArquivo, std::string& limite) {
  std::random_device rd;
  // The boundary must not occur inside the file's bytes, so random numbers are drawn for each
  // body.
  limite = "----VorlenLimite" + std::to_string(rd()) + std::to_string(rd());
  std::string b;
  for (const auto& [n, v] : campos)
    b += "--" + limite + "\r\nContent-Disposition: form-data; name=\"" + n + "\"\r\n\r\n" + v + "\r\n";
  std::string seguro;
  // A quote or line break would end the file name's header value early: `a"b.pdf` is sent as
  // `a_b.pdf`.
  for (char ch : nomeArquivo) seguro += (ch == '"' || ch == '\r' || ch == '\n') ? '_' : ch;
  b += "--" + limite + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + seguro +
       "\"\r\nContent-Type: application/pdf\r\n\r\n" + arquivo + "\r\n--" + limite + "--\r\n";
  return b;
}

// The first blank field decides the message. A null pointer means the call has no such field:
// UpdateCompany passes neither surname nor e-mail.
void ChecaEmpresa(const std::string& name, const std::string* last_name, const std::string& company_name,
                  const std::string* email, const std::string& cnpj, const std::string& address,
                  const std::string& phone) {
  Exige(name, "Informe o nome do administrador da empresa");
  if (last_name) Exige(*last_name, "Informe o sobrenome do administrador da empresa");
  Exige(company_name, "Informe o nome da empresa");
  if (email) Exige(*email, "Informe o e-mail do administrador da empresa");
  Exige(cnpj, "Informe o CNPJ devidamente formatado ou apenas números");
  Exige(address, "Informe o endereço da empresa");
  Exige(phone,
        "Informe o telefone da empresa, somente números com DDD, caso seja um celular com WhatsApp, o mesmo será "
        "utilizado nas comunicações");
}

}  // namespace

// Declares the local `ch` over this client and its settings, so it works only inside TPlugSign's
// methods and once per scope.
#define CHAMADA Chamada ch{*this, s_}

nlohmann::json TPlugSign::ListCompanies(const std::string& name) {
  CHAMADA;
  Query q;
  Opcional(q, "name", name);
  return ch.membro(ch.envia("GET", "companies", q), "data", true);
}

std::optional<nlohmann::json> TPlugSign::SendRequests(const nlohmann::json& body) {
  if (!body.is_object()) throw ErroPlugSign("Informe os dados para envio");
  CHAMADA;
  const auto r = ch.envia("POST", "requests/documents", {}, body.dump(), "application/json");
  // A status other than 200 or 204 answers nothing instead of throwing; a failed transport still
  // throws from envia.
  if (!Chamada::ok(r)) return std::nullopt;
  return ch.membro(r, "data", false);
}

nlohmann::json TPlugSign::UploadFile(const std::string& name, const std::filesystem::path& file,
                                     const std::string& folder, int optimizer) {
  Exige(name, "Informe o nome do arquivo");
  Exige(file.string(), "Informe o arquivo");
  if (optimizer != 0 && optimizer != 1) throw ErroPlugSign("Informe 0 ou 1 para optimizer");
  std::vector<std::pair<std::string, std::string>> campos{{"name", name}, {"optimizer", std::to_string(optimizer)}};
  if (!Vazio(folder)) campos.emplace_back("folder", folder);
  std::string limite;
  // This must come before the request, since Multipart fills the `limite` used in the Content-Type
  // below. An unreadable file throws here, before anything is sent.
  const std::string corpo = Multipart(campos, LeArquivo(file), file.filename().string(), limite);
  CHAMADA;
  const auto r = ch.envia("POST", "files/upload", {}, corpo, "multipart/form-data; boundary=" + limite, false);
  return ch.membro(r, "data", false);
}

nlohmann::json TPlugSign::UploadFileWithRequest(const std::string& name, const std::filesystem::path& file,
                                                const std::string& message, const std::string& email, int chain) {
  Exige(name, "Informe o nome do arquivo");
  Exige(file.string(), "Informe o arquivo");
  Exige(message, "Informe a mensagem");
  Exige(email, "Informe o e-mail");
  if (chain != 0 && chain != 1) throw ErroPlugSign("Informe 0 ou 1 para chain");
  std::string limite;
  const std::string corpo =
      Multipart({{"name", name}, {"message", message}, {"email[0]", email}, {"chain", std::to_string(chain)}},
                LeArquivo(file), file.filename().string(), limite);
  CHAMADA;
  const auto r = ch.envia("POST", "files/upload/requests", {}, corpo, "multipart/form-data; boundary=" + limite, false);
  // Here "data" is a list, unlike in UploadFile; one file was sent, so its first element is the
  // answer.
  const auto d = ch.membro(r, "data", true);
  if (d.empty() || !d[0].is_object()) throw ErroPlugSign("O servico não devolveu o documento enviado.");
  return d[0];
}

Download TPlugSign::DownloadFile(const std::string& document_key) {
  Exige(document_key, "Informe a chave do documento");
  CHAMADA;
  const auto r = ch.envia("GET", "files/download/" + CodificaUrl(document_key), {});
  // The status is handed over unchecked with the body, so the caller must look at it before
  // treating the bytes as the document.
  return {r.status, r.body};
}

bool TPlugSign::UpdateDocument(const std::string& id, const std::string& name, const std::string& folder) {
  for (const auto* v : {&id, &name, &folder}) Exige(*v, "Todos os parâmetros são obrigatórios");
  CHAMADA;
  return Chamada::ok(ch.envia("PUT", "docs/" + CodificaUrl(id), {{"name", name}, {"folder", folder}}));
}

nlohmann::json TPlugSign::ListDocuments(const std::string& name, const std::string& file_name,
                                        const std::string& editted, const std::string& document_key,
                                        const std::string& is_template, const std::string& folder) {
  // Blank means no filter and passes; only a filled value has to be "Yes" or "No".
  if (!Vazio(editted) && !Em(editted, kSimNao)) throw ErroPlugSign("Editted (Yes/No)");
  if (!Vazio(is_template) && !Em(is_template, kSimNao)) throw ErroPlugSign("Is template (Yes/No)");
  Query q;
  Opcional(q, "editted", editted);
  Opcional(q, "is_template", is_template);
  Opcional(q, "folder", folder);
  Opcional(q, "document_key", document_key);
  Opcional(q, "file_name", file_name);
  Opcional(q, "name", name);
  CHAMADA;
  return ch.membro(ch.envia("GET", "docs", q), "data", true);
}

nlohmann::json TPlugSign::GetCompany(const std::string& id) {
  Exige(id, "Informe o ID");
  CHAMADA;
  return ch.membro(ch.envia("GET", "companies/" + CodificaUrl(id), {}), "data", false);
}

bool TPlugSign::UpdateCompany(const std::string& id, const std::string& name, const std::string& company_name,
                              const std::string& cnpj, const std::string& address, const std::string& phone,
                              const std::string& status) {
  ChecaEmpresa(name, nullptr, company_name, nullptr, cnpj, address, phone);
  // An update requires the status, whereas CreateCompany accepts a blank one and leaves it out.
  Exige(status, "Informe o status");
  if (!Em(status, kStatusEmpresa)) throw ErroPlugSign("Status inválido");
  CHAMADA;
  return Chamada::ok(ch.envia("PUT", "companies/" + CodificaUrl(id),
                              {{"name", name}, {"company_name", company_name}, {"cnpj", cnpj}, {"address", address},
                               {"phone", phone}, {"status", status}}));
}

nlohmann::json TPlugSign::CreateCompany(const std::string& name, const std::string& last_name,
                                        const std::string& company_name, const std::string& email,
                                        const std::string& cnpj, const std::string& address, const std::string& phone,
                                        const std::string& password, const std::string& status) {
  ChecaEmpresa(name, &last_name, company_name, &email, cnpj, address, phone);
  if (!Vazio(status) && !Em(status, kStatusEmpresa)) throw ErroPlugSign("Status inválido");
  Query q{{"name", name}, {"last_name", last_name}, {"company_name", company_name}, {"email", email},
          {"cnpj", cnpj},  {"address", address},     {"phone", phone}};
  Opcional(q, "status", status);
  Opcional(q, "password", password);
  // The password travels in the query, so an error text could quote it. A copy of the settings
  // carries it as senhaMascarada, and a second client built from that copy does the masking; this
  // client's own settings stay unchanged. That is why CHAMADA is not used here.
  ServicoAssinatura s = s_;
  s.senhaMascarada = password;
  const TPlugSign comSenha(s);
  Chamada ch{comSenha, s};
  const auto r = ch.envia("POST", "companies", q);
  // 201 (Created) counts as success too, which Chamada::ok would not accept.
  if (r.status != 200 && r.status != 201) throw ErroPlugSign(comSenha.Mascara(JsonAscii(r.body)));
  return ch.membro(r, "company", false);
}

std::int64_t TPlugSign::CreateFolder(const std::string& name, const std::string& folder,
                                     const std::string& accessibility) {
  Exige(name, "Informe o nome");
  if (!Vazio(accessibility) && !Em(accessibility, kAcesso)) throw ErroPlugSign("Acessibilidade inválida");
  Query q{{"name", name}};
  Opcional(q, "accessbility", accessibility);
  Opcional(q, "folder", folder);
  CHAMADA;
  const auto r = ch.envia("POST", "folders", q);
  if (r.status != 200 && r.status != 201) throw ErroPlugSign(Mascara(JsonAscii(r.body)));
  const auto j = ch.json(r);
  // The id has to be a JSON integer: a reply holding "12" as text is refused, as
  // get<std::int64_t>() would throw on it with the library's own exception.
  if (!j.is_object() || !j.contains("id") || !j["id"].is_number_integer())
    throw ErroPlugSign("Resposta sem o membro id: " + Mascara(JsonAscii(r.body)));
  return j["id"].get<std::int64_t>();
}

nlohmann::json TPlugSign::ListFolders(const std::string& id, const std::string& name, const std::string& accessibility) {
  if (!Vazio(accessibility) && !Em(accessibility, kAcesso)) throw ErroPlugSign("Acessibilidade inválida");
  Query q;
  Opcional(q, "id", id);
  Opcional(q, "name", name);
  Opcional(q, "accessbility", accessibility);
  CHAMADA;
  return ch.membro(ch.envia("GET", "folders", q), "data", true);
}

bool TPlugSign::UpdateFolder(const std::string& id, const std::string& name, const std::string& accessibility) {
  // All three are required, so a rename must also pass the current accessibility.
  for (const auto* v : {&id, &name, &accessibility}) Exige(*v, "Todos os parâmetros são obrigatórios");
  if (!Em(accessibility, kAcesso)) throw ErroPlugSign("Acessibilidade inválida");
  CHAMADA;
  return Chamada::ok(ch.envia("PUT", "folders/" + CodificaUrl(id), {{"name", name}, {"accessibility", accessibility}}));
}

bool TPlugSign::DeleteFolder(const std::string& id) {
  Exige(id, "Informe o código");
  CHAMADA;
  return Chamada::ok(ch.envia("DELETE", "folders/" + CodificaUrl(id), {}));
}

bool TPlugSign::DeleteDocument(const std::string& id) {
  Exige(id, "Informe o código");
  CHAMADA;
  // The id goes as a query parameter here, not as part of the path as in DeleteFolder.
  return Chamada::ok(ch.envia("DELETE", "docs", {{"id", id}}));
}

nlohmann::json TPlugSign::ListRequests(const std::string& email, const std::string& signing_key,
                                       const std::string& document, const std::string& status) {
  // A filled status must be one of the four in kStatusPedido; a wrong one is refused before any
  // request is made.
  if (!Vazio(status) && !Em(status, kStatusPedido)) throw ErroPlugSign("Status inválido");
  Query q;
  Opcional(q, "email", email);
  Opcional(q, "signing_key", signing_key);
  Opcional(q, "document", document);
  Opcional(q, "status", status);
  CHAMADA;
  return ch.membro(ch.envia("GET", "requests", q), "data", true);
}

bool TPlugSign::CancelRequest(const std::string& signing_key) {
  Exige(signing_key, "Informe o signing key");
  CHAMADA;
  // Cancelling is a POST with the key in the query and no body; the answer tells only whether the
  // service accepted it.
  return Chamada::ok(ch.envia("POST", "requests/cancelled", {{"signing_key", signing_key}}));
}

bool TPlugSign::RemindByWhatsApp(const std::string& signing_key, const std::string& phone) {
  for (const auto* v : {&signing_key, &phone}) Exige(*v, "Todos os parâmetros são obrigatórios");
  CHAMADA;
  return Chamada::ok(ch.envia("POST", "reminders/whatsapp", {{"signing_key", signing_key}, {"phone", phone}}));
}

bool TPlugSign::RemindBySMS(const std::string& signing_key, const std::string& phone) {
  for (const auto* v : {&signing_key, &phone}) Exige(*v, "Todos os parâmetros são obrigatórios");
  CHAMADA;
  return Chamada::ok(ch.envia("POST", "reminders/sms", {{"signing_key", signing_key}, {"phone", phone}}));
}

bool TPlugSign::RemindByEmail(const std::string& signing_key, const std::string& message) {
  for (const auto* v : {&signing_key, &message}) Exige(*v, "Todos os parâmetros são obrigatórios");
  CHAMADA;
  // The message is free text sent in the URL, so envia's encoding matters: "Olá" goes out as
  // "Ol%C3%A1".
  return Chamada::ok(ch.envia("POST", "reminders/email", {{"signing_key", signing_key}, {"message", message}}));
}

nlohmann::json TPlugSign::ListHistories(const std::string& document_key) {
  CHAMADA;
  return ch.membro(ch.envia("GET", "histories/" + CodificaUrl(document_key), {}), "data", true);
}

}  // namespace ponto
