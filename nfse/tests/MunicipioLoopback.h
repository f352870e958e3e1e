#pragma once
// A loopback municipality for the provider table: HTTPS on any path that requires the
// company's client certificate (issued by the test authority), records every request and
// answers it with a fixture file, the service's answer as it stands on the wire. Before
// it answers it refuses what a service refuses before reading the message: a SOAP 1.2
// envelope under another content type than application/soap+xml and a SOAP 1.1 one under
// another than text/xml (415), a SOAP 1.1 request without its SOAPAction header (500 with
// a fault), and, once a token is required, any request without "Bearer <token>" (401). Its
// token endpoint (POST /oauth/token, form grant_type=client_credentials with the client's
// id and secret in the form or as Basic authorization) hands a token to the client it
// knows and refuses any other (401).
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fiscal/ssl/tests/ServidorTeste.h"

namespace nfse_teste {

// How a request carries its message.
enum class Envelope { Soap11, Soap12, Nenhum, Json, Multipart };
const char* NomeEnvelope(Envelope e);

// One part of a multipart form: its name, file name and content.
struct ParteFormulario {
  std::string nome, arquivo, conteudo;
};

struct PedidoHttp {
  std::string metodo, caminho, tipoConteudo, acao, autorizacao, corpo;
  std::string alvo;  // the request target as sent: the path and the query, escapes kept
  std::vector<ParteFormulario> partes;  // a multipart form's parts (its body is read into them)
  Envelope envelope = Envelope::Nenhum;
  std::string recusa;  // the status and reason it was refused with; empty: answered
};

class MunicipioLoopback {
 public:
  // `respostas`: the folder of the fixture files. A municipality whose service takes no
  // client certificate (`certificadoCliente` false) serves HTTPS without asking for one.
  explicit MunicipioLoopback(std::filesystem::path respostas, bool certificadoCliente = true);
  std::string Url(const std::string& caminho) const { return s_.Url(caminho); }
  // Every request is answered with this fixture file (relative to the folder); its
  // content type follows the answer (SOAP 1.2, SOAP 1.1, JSON, else XML), with the charset
  // its XML declaration names, under the HTTP status given.
  void Responder(const std::string& arquivo, int status = 200);
  // A conversation of several operations: each request is answered with the file given for
  // its SOAP Body's element (a JSON request: its message's root), else for its SOAP action,
  // else for its path; a request none of
  // them names gets the file of Responder (none: 404).
  void ResponderPor(std::map<std::string, std::string> arquivos);
  // Requests other than the token's need a token handed to this client.
  void ExigirToken(std::string clienteId, std::string segredo);
  std::vector<PedidoHttp> Pedidos();
  // The tokens handed out, in order.
  std::vector<std::string> Tokens();

 private:
  void Atender(const httplib::Request& req, httplib::Response& res);
  void AtenderToken(const httplib::Request& req, httplib::Response& res, PedidoHttp& p);

  fiscal_teste::ServidorHttps s_;
  std::filesystem::path pasta_;
  std::mutex m_;
  std::vector<PedidoHttp> pedidos_;
  std::vector<std::string> tokens_;
  std::map<std::string, std::string> respostas_;
  std::string resposta_, clienteId_, segredo_;
  int status_ = 200;
};

// The message a request carries: for SOAP, the element reached from the Body's first
// element by the path of local names `campo` ("RecepcionarLoteRps/inputXML"; empty: that
// first element; a path may start at another element of the Body), as the XML it holds (its first element when others follow it) or, when it holds only text, that text (an escaped
// message); for JSON, the string member `campo` (empty: the whole body, a JSON message); for a multipart form, the part whose
// name or file name is `campo` (empty: the part that holds XML), as sent; for a plain body, the
// body. The body is read in the charset its content type names. Raises on a request that
// does not hold it.
std::string MensagemDoPedido(const PedidoHttp& p, const std::string& campo);
// The local name of the Body's first element of a SOAP request; of a JSON request, its
// message's root.
std::string ElementoDoCorpo(const PedidoHttp& p);

}  // namespace nfse_teste
