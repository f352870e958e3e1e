/*
 * Plays a municipal web service for the tests: it takes requests over HTTPS, classifies each by
 * how it carries its message, applies the transport rules and answers from a file. Atender is the
 * common entry; it branches early to AtenderToken for the token path, and otherwise settles
 * envelope and action, refuses or picks the file, and records the request last. Handlers can run
 * on the server's own threads while a test configures or reads the object, so the answers, client,
 * tokens and records are shared under m_. ElementoDoCorpo and MensagemDoPedido work on a recorded
 * request alone and need no lock.
 */
#include "nfse/tests/MunicipioLoopback.h"

#include <libxml/tree.h>
#include <openssl/evp.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "nfse/tests/MunicipioTeste.h"
#include "platform/rtl/text.h"
#include "platform/testing/testing.h"

namespace nfse_teste {

namespace {

constexpr const char* kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kSoap12 = "http://www.w3.org/2003/05/soap-envelope";

// Binary mode keeps the bytes as stored, so they still agree with the charset the file declares.
std::string Ler(const std::filesystem::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) throw std::runtime_error("resposta sem arquivo: " + arquivo.string());
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Contem(const std::string& texto, const std::string& trecho) { return texto.find(trecho) != std::string::npos; }

// The value of a parameter of a header ("action" of a SOAP 1.2 content type).
std::string Parametro(const std::string& cabecalho, const std::string& nome) {
  // The name is sought in a lower-cased copy, so nome must be given in lower case, but the value
  // is cut from the original and keeps its case. With action="urn:x" the closing quote is at 6,
  // and 6 - 1 = 5 characters give urn:x; an unquoted value ends at a semicolon or space.
  const std::string baixo = rtl::LowerCase(cabecalho);
  const auto p = baixo.find(nome + "=");
  if (p == std::string::npos) return {};
  std::string v = cabecalho.substr(p + nome.size() + 1);
  if (!v.empty() && v[0] == '"') return v.substr(1, v.find('"', 1) - 1);
  return v.substr(0, v.find_first_of("; "));
}

// Decodes Base64 into text. EVP_DecodeBlock counts the bytes that padding stands for and leaves
// them zero, so "YTo=" comes back as 3 bytes, "a:" and a zero, and the trailing zeros are dropped.
// Input it rejects gives an empty text.
std::string Base64(const std::string& texto) {
  std::string r((texto.size() / 4 + 1) * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                reinterpret_cast<const unsigned char*>(texto.data()), static_cast<int>(texto.size()));
  if (n < 0) return {};
  r.resize(static_cast<std::size_t>(n));
  while (!r.empty() && r.back() == '\0') r.pop_back();
  return r;
}

// Skips the text and comment nodes between elements. A null node is accepted, so the result of a
// failed search for the Body can be passed straight in.
const xmlNode* PrimeiroElemento(const xmlNode* no) {
  for (const xmlNode* c = no ? no->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) return c;
  return nullptr;
}

}  // namespace

const char* NomeEnvelope(Envelope e) {
  switch (e) {
    case Envelope::Soap11: return "SOAP 1.1";
    case Envelope::Soap12: return "SOAP 1.2";
    case Envelope::Json: return "JSON";
    case Envelope::Multipart: return "multipart";
    case Envelope::Nenhum: break;
  }
  return "nenhum";
}

MunicipioLoopback::MunicipioLoopback(std::filesystem::path respostas, bool certificadoCliente)
    : s_(Certs().servidorCert, Certs().servidorChave, certificadoCliente ? Certs().ca : std::string()),
      pasta_(std::move(respostas)) {
  // The routes are registered before the server starts, so no request can arrive without a
  // handler. The lambda holds this, which ties the server to this object.
  const auto atender = [this](const httplib::Request& req, httplib::Response& res) { Atender(req, res); };
  s_.server.Post(".*", atender);
  s_.server.Put(".*", atender);
  s_.server.Get(".*", atender);
  s_.server.Delete(".*", atender);
  s_.Iniciar();
}

// Sets the fallback for requests that ResponderPor does not name. The status also applies to the
// files named there.
void MunicipioLoopback::Responder(const std::string& arquivo, int status) {
  std::lock_guard<std::mutex> g(m_);
  resposta_ = arquivo;
  status_ = status;
}

// Replaces the whole table; entries of an earlier call do not remain.
void MunicipioLoopback::ResponderPor(std::map<std::string, std::string> arquivos) {
  std::lock_guard<std::mutex> g(m_);
  respostas_ = std::move(arquivos);
}

// An empty clienteId lifts the token requirement and makes the token endpoint refuse everyone.
// Tokens already handed out stay valid after a change of client.
void MunicipioLoopback::ExigirToken(std::string clienteId, std::string segredo) {
  std::lock_guard<std::mutex> g(m_);
  clienteId_ = std::move(clienteId);
  segredo_ = std::move(segredo);
}

// Returns a copy made under the lock, so a test can go through it while further requests are being
// recorded.
std::vector<PedidoHttp> MunicipioLoopback::Pedidos() {
  std::lock_guard<std::mutex> g(m_);
  return pedidos_;
}

std::vector<std::string> MunicipioLoopback::Tokens() {
  std::lock_guard<std::mutex> g(m_);
  return tokens_;
}

void MunicipioLoopback::AtenderToken(const httplib::Request& req, httplib::Response& res, PedidoHttp& p) {
  std::string id = req.get_param_value("client_id"), segredo = req.get_param_value("client_secret");
  // Basic credentials replace those of the form. "Basic YTpi" decodes to "a:b", giving id "a" and
  // secret "b"; the split is at the first colon, so a secret may contain others.
  if (rtl::LowerCase(p.autorizacao).rfind("basic ", 0) == 0) {
    const std::string par = Base64(p.autorizacao.substr(6));
    id = par.substr(0, par.find(':'));
    segredo = par.find(':') == std::string::npos ? std::string() : par.substr(par.find(':') + 1);
  }
  // Held until the return: the caller records the request afterwards under this same mutex, which
  // is not recursive.
  std::lock_guard<std::mutex> g(m_);
  // Without the test for an empty clienteId_, a request with neither id nor secret would match a
  // client that was never set.
  if (req.get_param_value("grant_type") != "client_credentials" || clienteId_.empty() || id != clienteId_ ||
      segredo != segredo_) {
    p.recusa = "401 cliente desconhecido";
    res.status = 401;
    res.set_content(R"({"error":"invalid_client"})", "application/json");
    return;
  }
  // The count and the port make up the token, so the first one on port 4433 would be tk-1-4433.
  // Atender accepts it for as long as it stays in tokens_; the lifetime is only told to the
  // client.
  tokens_.push_back("tk-" + std::to_string(tokens_.size() + 1) + "-" + std::to_string(s_.port));
  res.set_content(nlohmann::json{{"access_token", tokens_.back()}, {"token_type", "Bearer"}, {"expires_in", 3600}}.dump(),
                  "application/json");
}

void MunicipioLoopback::Atender(const httplib::Request& req, httplib::Response& res) {
  PedidoHttp p;
  p.metodo = req.method;
  p.caminho = req.path;
  p.alvo = req.target;
  p.tipoConteudo = req.get_header_value("Content-Type");
  p.autorizacao = req.get_header_value("Authorization");
  p.corpo = nfse::DecodificarResposta(req.body, {{"Content-Type", p.tipoConteudo}});
  const std::string tipo = rtl::LowerCase(p.tipoConteudo);
  // Copies p as it stands at the call, so it must run after the envelope, action and refusal have
  // been filled in.
  auto registrar = [&] {
    std::lock_guard<std::mutex> g(m_);
    pedidos_.push_back(p);
  };
  auto recusar = [&](int status, const std::string& motivo) {
    p.recusa = std::to_string(status) + " " + motivo;
    res.status = status;
    res.set_content(motivo, "text/plain");
  };
  // Handled before the token check, since a client has no token yet when it asks for one.
  if (req.path == "/oauth/token") {
    AtenderToken(req, res, p);
    return registrar();
  }
  if (Contem(tipo, "multipart/form-data")) {
    p.envelope = Envelope::Multipart;
    for (const auto& [nome, parte] : req.files) p.partes.push_back({nome, parte.filename, parte.content});
  } else if (Contem(tipo, "json")) {
    p.envelope = Envelope::Json;
  } else {
    // The SOAP version is taken from the namespace of the root and not from the content type,
    // which is what lets a mismatch between the two be noticed below. Any other root leaves the
    // envelope at Nenhum.
    try {
      const fiscal::TDocumentoXml doc(p.corpo);
      const std::string ns(fiscal::NamespaceDe(doc.Raiz()));
      if (fiscal::NomeLocal(doc.Raiz()) == "Envelope" && ns == kSoap12) p.envelope = Envelope::Soap12;
      if (fiscal::NomeLocal(doc.Raiz()) == "Envelope" && ns == kSoap11) p.envelope = Envelope::Soap11;
    } catch (const std::exception&) {
      // not XML: a plain body of some other kind
    }
  }
  // SOAP 1.2 carries its action as a parameter of the content type, SOAP 1.1 in a header of its
  // own.
  p.acao = p.envelope == Envelope::Soap12 ? Parametro(p.tipoConteudo, "action") : req.get_header_value("SOAPAction");
  bool exigeToken;
  std::set<std::string> tokens;
  {
    // Copies what the checks need and releases the lock, because the answering branch takes it
    // again.
    std::lock_guard<std::mutex> g(m_);
    exigeToken = !clienteId_.empty();
    for (const auto& t : tokens_) tokens.insert("Bearer " + t);
  }
  // The order decides which refusal is seen: a SOAP 1.1 request lacking both SOAPAction and token
  // gets the 500, not the 401. Comparing only the start of the content type lets parameters such
  // as a charset follow.
  if (p.envelope == Envelope::Soap12 && tipo.rfind("application/soap+xml", 0) != 0) {
    recusar(415, "SOAP 1.2 fora de application/soap+xml");
  } else if (p.envelope == Envelope::Soap11 && tipo.rfind("text/xml", 0) != 0) {
    recusar(415, "SOAP 1.1 fora de text/xml");
  } else if (p.envelope == Envelope::Soap11 && !req.has_header("SOAPAction")) {
    p.recusa = "500 sem SOAPAction";
    res.status = 500;
    res.set_content(std::string("<soap:Envelope xmlns:soap=\"") + kSoap11 +
                        "\"><soap:Body><soap:Fault><faultcode>soap:Client</faultcode><faultstring>SOAPAction ausente"
                        "</faultstring></soap:Fault></soap:Body></soap:Envelope>",
                    "text/xml; charset=utf-8");
  } else if (exigeToken && !tokens.count(p.autorizacao)) {
    recusar(401, "token ausente ou desconhecido");
  } else {
    std::string arquivo;
    int status = 200;
    {
      std::string elemento;
      // Done before the lock is taken, as it parses the body again. On failure elemento stays
      // empty and is skipped as a key.
      if (p.envelope == Envelope::Soap11 || p.envelope == Envelope::Soap12 || p.envelope == Envelope::Json) try {
          elemento = ElementoDoCorpo(p);
        } catch (const std::exception&) {
          // an envelope without a Body's element: answered by its action or path
        }
      std::string acao = p.acao;
      // The header value often comes in quotes, while the keys of the table are written without
      // them; p.acao keeps the text as sent. The size test keeps a lone quote from being cut
      // twice.
      if (acao.size() >= 2 && acao.front() == '"' && acao.back() == '"') acao = acao.substr(1, acao.size() - 2);
      std::lock_guard<std::mutex> g(m_);
      arquivo = resposta_;
      status = status_;
      // The first key found wins, from the Body's element to the path. Empty keys are skipped, so
      // an entry under "" is not matched by a request without an action.
      for (const auto& chave : {elemento, acao, p.caminho}) {
        const auto a = chave.empty() ? respostas_.end() : respostas_.find(chave);
        if (a != respostas_.end()) {
          arquivo = a->second;
          break;
        }
      }
    }
    if (arquivo.empty()) {
      recusar(404, "sem resposta para o pedido");
    } else {
      const std::string r = Ler(pasta_ / arquivo);
      // The charset the answer's XML declaration names, as a service sends it; else UTF-8.
      std::string charset = "utf-8";
      if (r.rfind("<?xml", 0) == 0) {
        const std::string declaracao = r.substr(0, r.find("?>"));
        // The searched text is 10 characters long, so the value starts at e + 10 and runs to the
        // next double quote. A declaration without it keeps utf-8.
        const auto e = declaracao.find("encoding=\"");
        if (e != std::string::npos) charset = declaracao.substr(e + 10, declaracao.find('"', e + 10) - e - 10);
      }
      // SOAP 1.2 is tried first, so an answer naming both namespaces goes out as 1.2. JSON is told
      // by its first character that is not blank.
      const std::string tipoResposta = Contem(r, kSoap12)   ? "application/soap+xml; charset=" + charset
                                       : Contem(r, kSoap11) ? "text/xml; charset=" + charset
                                       : r.find_first_not_of(" \r\n\t") != std::string::npos &&
                                               (r[r.find_first_not_of(" \r\n\t")] == '{' ||
                                                r[r.find_first_not_of(" \r\n\t")] == '[')
                                           ? std::string("application/json")
                                           : "application/xml; charset=" + charset;
      res.status = status;
      res.set_content(r, tipoResposta);
    }
  }
  // Runs for refused requests as well, after recusa is set.
  registrar();
}

std::string ElementoDoCorpo(const PedidoHttp& p) {
  // A JSON request carries its message in its "xml" member.
  if (p.envelope == Envelope::Json)
    return std::string(fiscal::NomeLocal(fiscal::TDocumentoXml(MensagemDoPedido(p, "xml")).Raiz()));
  const fiscal::TDocumentoXml env(p.corpo);
  // A Body that is missing or holds no element gives an empty name.
  const auto* op = PrimeiroElemento(nfse::xml::Filho(env.Raiz(), "Body"));
  return op ? std::string(fiscal::NomeLocal(op)) : std::string();
}

// Finds the message in the parsed tree but, where it can, cuts it from p.corpo, so that prefixes
// and spacing stay as sent. When the tags cannot be located in the text, BytesDe supplies the
// element instead.
std::string MensagemDoPedido(const PedidoHttp& p, const std::string& campo) {
  switch (p.envelope) {
    case Envelope::Soap11:
    case Envelope::Soap12: {
      const fiscal::TDocumentoXml env(p.corpo, true);
      const xmlNode* corpo = nfse::xml::Filho(env.Raiz(), "Body");
      const xmlNode* no = PrimeiroElemento(corpo);
      // A path may start at another element of the Body (the payload of a SOAP-encoded
      // request, which the Body's first element refers to).
      const std::string primeiro = campo.substr(0, campo.find('/'));
      // Another element of the Body is tried only when the first name is neither its first element
      // nor a child of that element.
      if (no && !primeiro.empty() && primeiro != fiscal::NomeLocal(no) && !nfse::xml::Filho(no, primeiro))
        if (const xmlNode* outro = nfse::xml::Filho(corpo, primeiro)) no = outro;
      std::stringstream caminho(campo);
      // Only the first name may be the element the path starts at; every later one is a
      // child, even of the same name ("EnviaLoteRps/EnviaLoteRps").
      bool primeira = true;
      // With "RecepcionarLoteRps/inputXML" the first name matches the current element and moves
      // nothing, and the second steps to the child. With "inputXML" alone the first name already
      // steps down. A name not found leaves no null and ends the walk.
      for (std::string parte; no && std::getline(caminho, parte, '/'); primeira = false)
        if (!primeira || parte != std::string(fiscal::NomeLocal(no))) no = nfse::xml::Filho(no, parte);
      if (!no) throw std::runtime_error("o corpo nao tem " + campo);
      // Empty: the Body's element is the message, as it stands in the request.
      if (campo.empty()) {
        const std::string nome = (no->ns && no->ns->prefix ? std::string(reinterpret_cast<const char*>(no->ns->prefix)) + ":" : std::string()) +
                                 std::string(fiscal::NomeLocal(no));
        // The last closing tag is taken, so a nested element of the same name stays inside the
        // cut.
        const auto i = p.corpo.find("<" + nome), j = p.corpo.rfind("</" + nome + ">");
        // A root whose prefix only the envelope declares is taken with that declaration.
        const std::string inicio = i == std::string::npos ? "" : p.corpo.substr(i, p.corpo.find('>', i) - i);
        const bool prefixoDeFora =
            no->ns && no->ns->prefix &&
            inicio.find("xmlns:" + std::string(reinterpret_cast<const char*>(no->ns->prefix)) + "=") == std::string::npos;
        // The closing tag adds 3 characters to the name, so "</Lote>" is 4 + 3 = 7 long.
        if (i != std::string::npos && j != std::string::npos && j > i && !prefixoDeFora)
          return p.corpo.substr(i, j + nome.size() + 3 - i);
        return env.BytesDe(no);
      }
      // A message carried as markup is taken as it stands in the request, as the
      // service reads it; its ancestors' declarations are not its own.
      if (PrimeiroElemento(no)) {
        // A message followed by other elements (the service's credentials) is its first.
        const xmlNode* segundo = PrimeiroElemento(no)->next;
        while (segundo && segundo->type != XML_ELEMENT_NODE) segundo = segundo->next;
        if (segundo) {
          const xmlNode* m = PrimeiroElemento(no);
          const std::string nome =
              (m->ns && m->ns->prefix ? std::string(reinterpret_cast<const char*>(m->ns->prefix)) + ":" : std::string()) +
              std::string(fiscal::NomeLocal(m));
          const auto i = p.corpo.find("<" + nome), j = p.corpo.find("</" + nome + ">", i);
          if (i != std::string::npos && j != std::string::npos) return p.corpo.substr(i, j + nome.size() + 3 - i);
          return env.BytesDe(m);
        }
        const std::string nome =
            (no->ns && no->ns->prefix ? std::string(reinterpret_cast<const char*>(no->ns->prefix)) + ":" : std::string()) +
            std::string(fiscal::NomeLocal(no));
        // The character after the name must end it, or "<inputXML" would also match
        // "<inputXMLExtra>". The cut starts after the opening tag's ">", leaving the container
        // itself out.
        std::size_t i = std::string::npos;
        for (auto k = p.corpo.find("<" + nome); k != std::string::npos; k = p.corpo.find("<" + nome, k + 1)) {
          const char c = k + 1 + nome.size() < p.corpo.size() ? p.corpo[k + 1 + nome.size()] : '\0';
          if (c == '>' || c == ' ') {
            i = p.corpo.find('>', k) + 1;
            break;
          }
        }
        const auto j = i == std::string::npos ? i : p.corpo.find("</" + nome + ">", i);
        if (i != std::string::npos && j != std::string::npos) return p.corpo.substr(i, j - i);
        return env.BytesDe(PrimeiroElemento(no));
      }
      return fiscal::TextoDe(no);
    }
    case Envelope::Json: {
      if (campo.empty()) return p.corpo;
      const auto j = nlohmann::json::parse(p.corpo);
      // j is const, where reading an absent key is undefined, so contains has to be asked first.
      if (!j.contains(campo) || !j[campo].is_string()) throw std::runtime_error("o JSON nao tem " + campo);
      return j[campo].get<std::string>();
    }
    case Envelope::Multipart: {
      // The first part that fits is returned. With an empty campo it must begin with "<" at its
      // very first character.
      for (const auto& parte : p.partes)
        if (campo.empty() ? parte.conteudo.rfind('<', 0) == 0 : parte.nome == campo || parte.arquivo == campo)
          return parte.conteudo;
      throw std::runtime_error("o formulario nao tem a parte " + campo);
    }
    case Envelope::Nenhum: break;
  }
  return p.corpo;
}

}  // namespace nfse_teste
