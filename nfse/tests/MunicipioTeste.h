/*
 * Plays two municipal services on the local machine and prepares the component that calls them. In
 * either server a POST runs through Atender, which unwraps the envelope, checks the message
 * inside, picks an answer by the message's root element, logs a Pedido and replies. A test starts
 * a server first, hands its Url() to Instalacao, which writes the municipality file, then calls
 * Preparar on a component and PreencherRps on a note. Handlers run on the server's threads, so the
 * log and the pending lots are kept under a mutex, while the fields that steer the answers are
 * read without one and have to be set before the call.
 */
#pragma once
// What the service-invoice tests share: an installation of their own (program folder
// with its municipality file, installation key), the test company's certificate, and a
// loopback HTTPS municipality that plays the ABRASF v2 service over SOAP 1.2: it
// validates every data message against the 2.04 schema, verifies every signature with
// xmlsec1 (each on its own) and answers as the municipality would.
#include <libxml/tree.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/ssl/tests/ServidorTeste.h"
#include "fiscal/util/ValidadorSchema.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/tests/AssinaturasTeste.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/testing/caminhos.h"

namespace nfse_teste {

inline fiscal_teste::CertificadosTeste& Certs() {
  // Built on first use and then shared by the whole test program. Servers and clients have to draw
  // on the same set, or the certificate a signature is checked against would not be the one that
  // signed it.
  static fiscal_teste::CertificadosTeste c;
  return c;
}

// Borrows the component's own escaping, so the servers wrap their answers by the same rules.
inline std::string Escapar(const std::string& t) { return nfse::TRUDaNFSeXWebservice::Escapar(t); }

// One request as the server judged it. An empty erroSchema means that the message was readable and
// valid; assinaturaConfere says something only when assinado is true, and caminho is filled by
// MunicipioV1 alone.
struct Pedido {
  std::string operacao, dados, erroSchema, caminho;
  bool assinado = false, assinaturaConfere = false;
};

// The ABRASF v2 municipality.
struct MunicipioV2 {
  fiscal_teste::ServidorHttps s{Certs().servidorCert, Certs().servidorChave, Certs().ca};
  fiscal::TSchemaXML schema{testing_support::CaminhoFonte("nfse/schemas/abrasf/v2.04/nfse_v2-04.xsd")};
  // Guards pedidos and lotePendente. The fields that steer the answer are not covered by it.
  std::mutex m;
  std::vector<Pedido> pedidos;
  // Any value other than 200 replaces the prepared answer by a fault, unless respostaComStatus is
  // set. The request is still checked and logged in both cases.
  int status = 200;            // 500: a SOAP fault
  bool respostaComStatus = false;  // the answer itself under that status
  // Wins over respostaDe, and both win over the refusal of an invalid message, so a test can force
  // an answer whatever was sent.
  std::string respostaFixa;    // an answer body given by the test
  // The key is the operation without its "Request" ending, for example "GerarNfse".
  std::map<std::string, std::string> respostaDe;  // by operation, the answer body given by the test
  // Atomic, so that two requests served at once get different numbers. It is raised before use,
  // which makes the first note 101.
  std::atomic<int> numero{100};
  std::string lotePendente;    // the notes of the last asynchronous lot

  MunicipioV2() {
    // The handler keeps a pointer to this object, so the object has to stay where it is for as
    // long as the server runs.
    s.server.Post("/v2", [this](const httplib::Request& req, httplib::Response& res) { Atender(req, res); });
    // Started last, when the route is registered and the members are built, because a request may
    // arrive at once.
    s.Iniciar();
  }
  std::string Url() const { return s.Url("/v2"); }
  std::vector<Pedido> Pedidos() {
    // Returns a copy taken under the lock, so the test can walk through it while further requests
    // are logged.
    std::lock_guard<std::mutex> g(m);
    return pedidos;
  }

  // The answer travels as escaped text inside outputXML and not as child elements, so the client
  // has to parse twice: first the envelope, then the text. The wrapper is named after the
  // operation: "GerarNfse" gives ns2:GerarNfseResponse.
  static std::string Envelope(const std::string& operacao, const std::string& resposta) {
    return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><ns2:" + operacao +
           "Response xmlns:ns2=\"http://nfse.abrasf.org.br\"><outputXML>" + Escapar(resposta) +
           "</outputXML></ns2:" + operacao + "Response></soap:Body></soap:Envelope>";
  }

  // Separate from m because CompNfse is called while m is held, and a std::mutex must not be
  // locked twice by one thread. The order is m first, then this one; nothing that holds this one
  // asks for m.
  std::mutex mEmitidas;
  std::map<std::string, std::string> emitidas;  // the notes made, by number

  // Gives the declaration the next number, wraps it in a note and keeps the result, so that a
  // later query by number finds it through Emitida.
  std::string CompNfse(const std::string& rps) {
    const std::string n = std::to_string(++numero);
    std::string comp = CompNfseDe(n, rps);
    std::lock_guard<std::mutex> g(mEmitidas);
    emitidas[n] = comp;
    return comp;
  }
  // An empty string means that no note has that number; Atender relies on it to fall through to
  // the "not found" answer.
  std::string Emitida(const std::string& n) {
    std::lock_guard<std::mutex> g(mEmitidas);
    const auto i = emitidas.find(n);
    return i == emitidas.end() ? std::string() : i->second;
  }
  // The amounts are fixed and match what PreencherRps fills in: 5% of 1000.00 is 50.00, and
  // 1000.00 - 50.00 - 6.50 leaves 943.50. They do not follow the RPS that was sent. The elements
  // carry no namespace of their own and take the default one of the response around them.
  static std::string CompNfseDe(const std::string& n, const std::string& rps) {
    return "<CompNfse><Nfse versao=\"2.04\"><InfNfse Id=\"N" + n + "\"><Numero>" + n +
           "</Numero><CodigoVerificacao>AB12CD</CodigoVerificacao><DataEmissao>2024-03-05T10:20:30</DataEmissao>"
           "<OutrasInformacoes>Consulte em https://nfse.teste.gov/n?c=AB12CD</OutrasInformacoes>"
           "<ValoresNfse><BaseCalculo>1000.00</BaseCalculo><Aliquota>5.00</Aliquota><ValorIss>50.00</ValorIss>"
           "<ValorLiquidoNfse>943.50</ValorLiquidoNfse></ValoresNfse><PrestadorServico><RazaoSocial>AUTO PECAS TESTE "
           "LTDA</RazaoSocial><Endereco><Endereco>Rua A</Endereco><Numero>1</Numero><Bairro>Centro</Bairro>"
           "<CodigoMunicipio>1505304</CodigoMunicipio><Uf>PA</Uf><Cep>68270000</Cep></Endereco></PrestadorServico>"
           "<OrgaoGerador><CodigoMunicipio>1505304</CodigoMunicipio><Uf>PA</Uf></OrgaoGerador>"
           "<DeclaracaoPrestacaoServico>" + rps + "</DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>";
  }

  // The InfDeclaracaoPrestacaoServico of every Rps of a request, without signatures.
  static std::vector<std::string> Declaracoes(const fiscal::TDocumentoXml& doc) {
    std::vector<std::string> r;
    // Held in a std::function because the walk has to call itself by name.
    std::function<void(const xmlNode*)> andar = [&](const xmlNode* no) {
      for (const xmlNode* c = no->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        // A match is copied and not searched further. The signature sits beside this element, not
        // in it, so it stays out of the copy.
        if (fiscal::NomeLocal(c) == "InfDeclaracaoPrestacaoServico")
          r.push_back(fiscal::XmlDe(c));
        else
          andar(c);
      }
    };
    andar(doc.Raiz());
    return r;
  }

  // Runs in four steps: unwrap, judge, choose the answer, log and reply. An exception from the
  // first three ends in the catch and becomes erroSchema, so even an unreadable request is logged
  // and answered, with an empty outputXML unless another status is set.
  void Atender(const httplib::Request& req, httplib::Response& res) {
    Pedido p;
    std::string resposta;
    try {
      fiscal::TDocumentoXml env(req.body);
      const auto* corpo = nfse::xml::Achar(env.Raiz(), "Body");
      const xmlNode* op = nullptr;
      // Takes the first element under Body; whitespace between the tags is a node too and has to
      // be skipped.
      for (const xmlNode* c = corpo ? corpo->children : nullptr; c && !op; c = c->next)
        if (c->type == XML_ELEMENT_NODE) op = c;
      p.operacao = std::string(fiscal::NomeLocal(op));
      // Cuts the seven letters of "Request": "GerarNfseRequest" becomes "GerarNfse". For a name
      // shorter than that the subtraction wraps round, resize throws, and the request counts as
      // unreadable.
      p.operacao.resize(p.operacao.size() - 7);  // "...Request"
      p.dados = nfse::xml::Texto(op, "nfseDadosMsg");
      std::string erros;
      // A refusal without a text still has to leave something here, because an empty erroSchema
      // stands for a valid message.
      if (!schema.Validar(p.dados, erros)) p.erroSchema = erros.empty() ? "invalido" : erros;
      p.assinado = p.dados.find("Signature") != std::string::npos;
      if (p.assinado) {
        std::string erro;
        // The verdict comes back through the error text: nothing in it counts as a good signature.
        ElementosAssinados(p.dados, Certs().clienteCert, erro);
        p.assinaturaConfere = erro.empty();
      }
      // The message was only text inside the envelope, so it is parsed again as a document of its
      // own. Its root element, not the operation's name, selects the answer from here on.
      fiscal::TDocumentoXml dados(p.dados);
      const std::string raiz(fiscal::NomeLocal(dados.Raiz()));
      const std::string ns = " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"";
      // The order of the branches is the order of precedence: the test's own answers, then the
      // schema refusal, then the answer by message type.
      if (!respostaFixa.empty()) {
        resposta = respostaFixa;
      } else if (respostaDe.count(p.operacao)) {
        resposta = respostaDe.at(p.operacao);
      } else if (!p.erroSchema.empty()) {
        resposta = "<" + p.operacao + "Resposta" + ns + "><ListaMensagemRetorno><MensagemRetorno><Codigo>E160</Codigo>"
                   "<Mensagem>Arquivo em desacordo com o XML Schema</Mensagem></MensagemRetorno></ListaMensagemRetorno></" +
                   p.operacao + "Resposta>";
      } else if (raiz == "GerarNfseEnvio" || raiz == "EnviarLoteRpsSincronoEnvio") {
        std::string lista;
        // One note per declaration, in the order sent: a lot of three RPS is answered with three
        // CompNfse.
        for (const auto& d : Declaracoes(dados)) lista += CompNfse(d);
        const std::string nome = raiz == "GerarNfseEnvio" ? "GerarNfseResposta" : "EnviarLoteRpsSincronoResposta";
        // Both messages are answered in the same shape; only the synchronous lot adds its number,
        // the date and the protocol. The alert L000 goes along with the notes, so a reader has to
        // keep a warning apart from a failure.
        resposta = "<" + nome + ns + ">" +
                   (raiz == "GerarNfseEnvio" ? ""
                                             : "<NumeroLote>" + nfse::xml::Texto(nfse::xml::Achar(dados.Raiz(), "LoteRps"), "NumeroLote") +
                                                   "</NumeroLote><DataRecebimento>2024-03-05T10:20:00</DataRecebimento>"
                                                   "<Protocolo>PROT77</Protocolo>") +
                   "<ListaNfse>" + lista + "<ListaMensagemAlertaRetorno><MensagemRetorno><Codigo>L000</Codigo>"
                   "<Mensagem>Processado com alerta</Mensagem></MensagemRetorno></ListaMensagemAlertaRetorno></ListaNfse></" +
                   nome + ">";
      } else if (raiz == "EnviarLoteRpsEnvio") {
        // Covers lotePendente, which the query below may read on another thread.
        std::lock_guard<std::mutex> g(m);
        // The notes are made on arrival but not returned: this answer gives only the protocol, and
        // ConsultarLoteRpsEnvio delivers them.
        for (const auto& d : Declaracoes(dados)) lotePendente += CompNfse(d);
        resposta = "<EnviarLoteRpsResposta" + ns + "><NumeroLote>" +
                   nfse::xml::Texto(nfse::xml::Achar(dados.Raiz(), "LoteRps"), "NumeroLote") +
                   "</NumeroLote><DataRecebimento>2024-03-05T10:20:00</DataRecebimento><Protocolo>PROT88</Protocolo>"
                   "</EnviarLoteRpsResposta>";
      } else if (raiz == "ConsultarLoteRpsEnvio") {
        std::lock_guard<std::mutex> g(m);
        // Situation 4 comes with the first query; the waiting phase is played by MunicipioV1.
        resposta = "<ConsultarLoteRpsResposta" + ns + "><Situacao>4</Situacao><ListaNfse>" + lotePendente +
                   "</ListaNfse></ConsultarLoteRpsResposta>";
      } else if (raiz == "SubstituirNfseEnvio") {
        // The replaced note (the number asked) and the replacing one, from the RPS sent.
        const std::string pedida = nfse::xml::Texto(nfse::xml::Achar(dados.Raiz(), "IdentificacaoNfse"), "Numero");
        // Makes an ordinary note first, to be given the requested number afterwards. That uses up
        // a number: on a fresh server this one is built as 101 and the replacing note becomes 102.
        std::string substituida = CompNfse("<InfDeclaracaoPrestacaoServico/>");
        // Eight is the length of "<Numero>". The first such element is the note's own number,
        // ahead of the one in the address, so only that is overwritten; the Id keeps the number
        // the note was built with.
        const auto a = substituida.find("<Numero>") + 8;
        substituida.replace(a, substituida.find("</Numero>") - a, pedida);
        const auto d = Declaracoes(dados);
        resposta = "<SubstituirNfseResposta" + ns + "><RetSubstituicao><NfseSubstituida>" + substituida +
                   "</NfseSubstituida><NfseSubstituidora>" + (d.empty() ? std::string() : CompNfse(d[0])) +
                   "</NfseSubstituidora></RetSubstituicao></SubstituirNfseResposta>";
      } else if (const std::string faixa =
                     raiz == "ConsultarNfseFaixaEnvio"
                         ? Emitida(nfse::xml::Texto(nfse::xml::Achar(dados.Raiz(), "Faixa"), "NumeroNfseInicial"))
                         : std::string();
                 !faixa.empty()) {
        // Reached only if the first number of the range belongs to a note this server made.
        // Otherwise faixa is empty, no later branch fits this root, and the answer is E10. The end
        // of the range is not looked at.
        resposta = "<ConsultarNfseFaixaResposta" + ns + "><ListaNfse>" + faixa + "</ListaNfse></ConsultarNfseFaixaResposta>";
      } else if (raiz == "ConsultarNfseServicoPrestadoEnvio" || raiz == "ConsultarNfseServicoTomadoEnvio") {
        // Two notes of RPS 7 and 8 of the test company.
        std::string lista;
        // Every query makes two new notes, so the note numbers go up from call to call while the
        // RPS stay 7 and 8.
        for (const char* rps : {"7", "8"})
          lista += CompNfse(std::string("<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>") + rps +
                            "</Numero><Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps></Rps>"
                            "</InfDeclaracaoPrestacaoServico>");
        // Swaps the five letters of "Envio" for "Resposta": ConsultarNfseServicoTomadoEnvio is
        // answered by ConsultarNfseServicoTomadoResposta.
        const std::string nome = raiz.substr(0, raiz.size() - 5) + "Resposta";
        resposta = "<" + nome + ns + "><ListaNfse>" + lista + "<Pagina>1</Pagina></ListaNfse></" + nome + ">";
      } else if (raiz == "CancelarNfseEnvio") {
        // The confirmation repeats the content of the request it confirms, so the client gets back
        // the very note it asked to cancel.
        resposta = "<CancelarNfseResposta" + ns + "><RetCancelamento><NfseCancelamento><Confirmacao><Pedido>" +
                   fiscal::ConteudoXmlDe(nfse::xml::Achar(dados.Raiz(), "Pedido")) +
                   "</Pedido><DataHora>2024-03-06T08:00:00</DataHora></Confirmacao></NfseCancelamento></RetCancelamento>"
                   "</CancelarNfseResposta>";
      } else {
        resposta = "<" + p.operacao + "Resposta" + ns + "><ListaMensagemRetorno><MensagemRetorno><Codigo>E10</Codigo>"
                   "<Mensagem>Não encontrado</Mensagem></MensagemRetorno></ListaMensagemRetorno></" + p.operacao + "Resposta>";
      }
    } catch (const std::exception& e) {
      // Fields read before the failure keep their values, so the log may show the operation of a
      // message that could not be parsed.
      p.erroSchema = std::string("pedido ilegivel: ") + e.what();
    }
    {
      // Logged before the reply goes out: once the client's call has returned, the test finds the
      // request in Pedidos().
      std::lock_guard<std::mutex> g(m);
      pedidos.push_back(p);
    }
    if (status != 200 && respostaComStatus) {
      res.status = status;
      res.set_content(Envelope(p.operacao, resposta), "application/soap+xml; charset=utf-8");
      return;
    }
    if (status != 200) {
      res.status = status;
      res.set_content("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                      "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>Servico indisponivel</faultstring>"
                      "</soap:Fault></soap:Body></soap:Envelope>",
                      "application/soap+xml; charset=utf-8");
      return;
    }
    res.set_content(Envelope(p.operacao, resposta), "application/soap+xml; charset=utf-8");
  }
};

// The ABRASF v1 municipality (SOAP 1.1): asynchronous lots whose situation reads "2"
// (not yet processed) for the first `esperasAteProcessar` queries, then "4".
struct MunicipioV1 {
  fiscal_teste::ServidorHttps s{Certs().servidorCert, Certs().servidorChave, Certs().ca};
  fiscal::TSchemaXML schema{testing_support::CaminhoFonte("nfse/schemas/abrasf/v1.00/nfse.xsd")};
  std::mutex m;
  std::vector<Pedido> pedidos;
  // Whole RPS as XML, kept from sending until the lot is queried, when the notes are made from
  // them.
  std::vector<std::string> rpsPendentes;
  std::string respostaFixa;  // an answer body given by the test
  // With 1, the first query reads "2" and the second "4"; with 0 the lot is done at the first
  // query.
  int esperasAteProcessar = 1;
  int consultasSituacao = 0;

  MunicipioV1() {
    // Two addresses share the handler; Pedido.caminho tells a test which of them was called.
    for (const char* caminho : {"/v1", "/v1/lotes"})
      s.server.Post(caminho, [this](const httplib::Request& req, httplib::Response& res) { Atender(req, res); });
    s.Iniciar();
  }
  std::string Url() const { return s.Url("/v1"); }
  std::vector<Pedido> Pedidos() {
    std::lock_guard<std::mutex> g(m);
    return pedidos;
  }

  // A v1 note made from the RPS it answers (its identification, service and taker).
  static std::string CompNfse(const fiscal::TDocumentoXml& rps, int numero) {
    const auto* inf = nfse::xml::Achar(rps.Raiz(), "InfRps");
    // Gives the inner XML of a direct child, or nothing if the RPS lacks it. Only the content is
    // copied because the note names some groups differently: Tomador in the RPS becomes
    // TomadorServico here.
    auto parte = [&](const char* nome) {
      const auto* no = nfse::xml::Filho(inf, nome);
      return no ? fiscal::ConteudoXmlDe(no) : std::string();
    };
    return "<CompNfse><Nfse><InfNfse><Numero>" + std::to_string(numero) +
           "</Numero><CodigoVerificacao>V1COD</CodigoVerificacao><DataEmissao>2024-03-05T11:00:00</DataEmissao>"
           "<IdentificacaoRps>" + parte("IdentificacaoRps") + "</IdentificacaoRps><DataEmissaoRps>2024-03-05</DataEmissaoRps>"
           "<NaturezaOperacao>1</NaturezaOperacao><OptanteSimplesNacional>2</OptanteSimplesNacional>"
           "<IncentivadorCultural>2</IncentivadorCultural><Competencia>2024-03-05T00:00:00</Competencia>"
           "<Servico>" + parte("Servico") + "</Servico><PrestadorServico><IdentificacaoPrestador><Cnpj>" +
           Certs().cnpj + "</Cnpj></IdentificacaoPrestador><RazaoSocial>AUTO PECAS TESTE LTDA</RazaoSocial>"
           "</PrestadorServico><TomadorServico>" + parte("Tomador") + "</TomadorServico><OrgaoGerador>"
           "<CodigoMunicipio>3501905</CodigoMunicipio><Uf>SP</Uf></OrgaoGerador></InfNfse></Nfse></CompNfse>";
  }

  // Works like its v2 counterpart, with two differences: an invalid message is only noted in the
  // log and still gets its normal answer, and the lock is held while the answer is chosen, since
  // the counters and pending RPS are used there.
  void Atender(const httplib::Request& req, httplib::Response& res) {
    Pedido p;
    p.caminho = req.path;
    std::string resposta;
    const std::string ns = " xmlns=\"http:/www.abrasf.org.br/nfse.xsd\"";
    try {
      fiscal::TDocumentoXml env(req.body);
      // The SOAP version is judged by the namespace of the envelope. A wrong one is noted, not
      // refused, and the later errors are appended so that this text is not lost.
      if (fiscal::NamespaceDe(env.Raiz()) != "http://schemas.xmlsoap.org/soap/envelope/") p.erroSchema = "nao e SOAP 1.1";
      const auto* corpo = nfse::xml::Achar(env.Raiz(), "Body");
      const xmlNode* op = nullptr;
      for (const xmlNode* c = corpo ? corpo->children : nullptr; c && !op; c = c->next)
        if (c->type == XML_ELEMENT_NODE) op = c;
      // The name is used whole; no ending is cut off as in v2.
      p.operacao = std::string(fiscal::NomeLocal(op));
      p.dados = nfse::xml::Texto(op, "inputXML");
      std::string erros;
      if (!schema.Validar(p.dados, erros)) p.erroSchema += erros.empty() ? "invalido" : erros;
      p.assinado = p.dados.find("Signature") != std::string::npos;
      if (p.assinado) {
        std::string erro;
        ElementosAssinados(p.dados, Certs().clienteCert, erro);
        p.assinaturaConfere = erro.empty();
      }
      fiscal::TDocumentoXml dados(p.dados);
      const std::string raiz(fiscal::NomeLocal(dados.Raiz()));
      // Held to the end of the try block. CompNfse takes no lock in this struct, so it can be
      // called under this one.
      std::lock_guard<std::mutex> g(m);
      if (!respostaFixa.empty()) {
        resposta = respostaFixa;
      } else if (raiz == "EnviarLoteRpsEnvio") {
        std::function<void(const xmlNode*)> andar = [&](const xmlNode* no) {
          for (const xmlNode* c = no->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE) {
              // Each RPS gets a root tag that declares the namespace, because it is parsed later
              // as a document of its own, away from the lot that declared it.
              if (fiscal::NomeLocal(c) == "Rps")
                rpsPendentes.push_back("<Rps" + ns + ">" + fiscal::ConteudoXmlDe(c) + "</Rps>");
              else
                andar(c);
            }
        };
        andar(dados.Raiz());
        resposta = "<EnviarLoteRpsResposta" + ns + "><NumeroLote>" +
                   nfse::xml::Texto(nfse::xml::Achar(dados.Raiz(), "LoteRps"), "NumeroLote") +
                   "</NumeroLote><DataRecebimento>2024-03-05T10:59:00</DataRecebimento><Protocolo>V1PROT</Protocolo>"
                   "</EnviarLoteRpsResposta>";
      } else if (raiz == "ConsultarSituacaoLoteRpsEnvio") {
        // Counted before the comparison: with one wait, query 1 gives 1 <= 1 and "2", query 2
        // gives 2 <= 1, which is false, and "4".
        ++consultasSituacao;
        resposta = "<ConsultarSituacaoLoteRpsResposta" + ns + "><NumeroLote>9</NumeroLote><Situacao>" +
                   std::string(consultasSituacao <= esperasAteProcessar ? "2" : "4") +
                   "</Situacao></ConsultarSituacaoLoteRpsResposta>";
      } else if (raiz == "ConsultarLoteRpsEnvio") {
        std::string lista;
        // Raised before use, so the notes are 501, 502 and so on. It starts afresh at each query,
        // which gives the same RPS the same number when a lot is queried again.
        int n = 500;
        for (const auto& r : rpsPendentes) lista += CompNfse(fiscal::TDocumentoXml(r), ++n);
        resposta = "<ConsultarLoteRpsResposta" + ns + "><ListaNfse>" + lista + "</ListaNfse></ConsultarLoteRpsResposta>";
      } else {
        resposta = "<ConsultarNfseRpsResposta" + ns + "><ListaMensagemRetorno><MensagemRetorno><Codigo>E10</Codigo>"
                   "<Mensagem>Nao encontrado</Mensagem></MensagemRetorno></ListaMensagemRetorno></ConsultarNfseRpsResposta>";
      }
    } catch (const std::exception& e) {
      p.erroSchema += std::string("pedido ilegivel: ") + e.what();
    }
    {
      // The lock of the try block is released by now; taking the same mutex while still holding it
      // would hang the server.
      std::lock_guard<std::mutex> g(m);
      pedidos.push_back(p);
    }
    res.set_content("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><ws:" +
                        p.operacao + "Response xmlns:ws=\"http://ws.teste.gov\"><outputXML>" + Escapar(resposta) +
                        "</outputXML></ws:" + p.operacao + "Response></soapenv:Body></soapenv:Envelope>",
                    "text/xml; charset=utf-8");
  }
};

// An installation whose municipality file names the loopback services.
struct Instalacao : fiscal_teste::Instalacao {
  // The defaults point at port 1 of the local machine, where normally nothing listens, so a call
  // to a service the test did not start fails instead of reaching something else.
  explicit Instalacao(const std::string& urlV2 = "https://127.0.0.1:1/v2", const std::string& urlV1 = "https://127.0.0.1:1/v1",
                      const std::string& urlNacional = "https://127.0.0.1:1/nacional") {
    // The stream closes when the constructor ends, so the file is complete before a component can
    // read it.
    std::ofstream f(programa / "RUDaNFSeXServicos.ini");
    // Production and homologation get the same address, so either environment reaches the
    // loopback. Besides the two working municipalities there are three awkward ones: a provider
    // without an address, an empty provider and an unknown one.
    f << "; municipality file of the test installation\n"
         "[1505304]\nNome=Oriximina\nUF=PA\nProvedor=ISSNet\nVersao=2.04\nParams=NaoDividir100:\n"
         "ProRecepcionar=" << urlV2 << "\nHomRecepcionar=" << urlV2 << "\n"
         "[3501905]\nNome=Amparo\nUF=SP\nProvedor=Ginfes\nProRecepcionar=" << urlV1 << "\nHomRecepcionar=" << urlV1 << "\n"
         "[3550308]\nNome=Sao Paulo\nUF=SP\nProvedor=Tecnos\n"
         "[1500107]\nNome=Abaetetuba\nUF=PA\nProvedor=\n"
         "[1500206]\nNome=Acara\nUF=PA\nProvedor=Desconhecido\n"
         "[ISSNet]\nHomLinkURL=https://nfse.teste.gov/h?n=%NumeroNFSe%\n"
         "[PadraoNacional]\nProRecepcionar=" << urlNacional << "\nHomRecepcionar=" << urlNacional << "\n";
  }
};

// A component set up as the shop's: the company certificate, homologation, files under
// the test folder, the test authority trusted.
inline void Preparar(nfse::TRUDaNFSeX& c, const std::filesystem::path& pasta) {
  // Sets the common ground that the tests then adjust. Whatever a test wants different, such as
  // another schema folder, has to be set after this call, or it is overwritten here.
  auto& conf = c.Configuracoes();
  conf.Geral().setSSLLib(fiscal::libOpenSSL);
  conf.Certificados().setArquivoPFX(Certs().pfx);
  conf.Certificados().setSenha(Certs().senha);
  conf.Arquivos().setPathSalvar((pasta / "docs").string());
  conf.Arquivos().setPathSchemas(testing_support::CaminhoFonte("nfse/schemas/abrasf/v2.04"));
  conf.Geral().MontarPathSchema = false;
  conf.Arquivos().PathGer = (pasta / "nfse").string();
  conf.WebServices().Ambiente = fiscal::taHomologacao;
  c.SSL().ArquivoCAs = Certs().ca;
  conf.Geral().Emitente.CNPJ = Certs().cnpj;
  conf.Geral().Emitente.InscMun = "12345";
}

// One RPS as the sale routines fill it.
inline void PreencherRps(nfse::TNFSe& n, const std::string& numero) {
  // Fills a note that is complete enough to be sent as it stands. Its amounts are the ones
  // MunicipioV2 answers with: 1000 at 5% is 50 of ISS, and less 6.50 of PIS that leaves 943.50.
  n.IdentificacaoRps.Numero = numero;
  // A series with letters suits the municipal layouts only; tests that send a DPS replace it with
  // "1".
  n.IdentificacaoRps.Serie = "A1";
  n.IdentificacaoRps.Tipo = nfse::trRPS;
  n.DataEmissao = {{2024, 3, 5}, {10, 0, 0, 0}};
  n.Competencia = {{2024, 3, 5}, {}};
  n.Prestador.IdentificacaoPrestador.CpfCnpj = Certs().cnpj;
  n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = "12345";
  n.Servico.Valores.ValorServicos = nfse::D("1000");
  n.Servico.Valores.ValorPis = nfse::D("6.5");
  n.Servico.Valores.Aliquota = nfse::D("5");
  n.Servico.Valores.IssRetido = nfse::stNormal;
  n.Servico.ItemListaServico = "1401";
  n.Servico.Discriminacao = "Troca de oleo e filtro";
  n.Servico.CodigoMunicipio = "1505304";
  n.Servico.ExigibilidadeISS = nfse::exiExigivel;
  n.Tomador.IdentificacaoTomador.CpfCnpj = "12345678909";
  n.Tomador.RazaoSocial = "JOAO DA SILVA";
  n.Tomador.Endereco.Endereco = "Rua B";
  n.Tomador.Endereco.Numero = "10";
  n.Tomador.Endereco.Bairro = "Centro";
  n.Tomador.Endereco.CodigoMunicipio = "1505304";
  n.Tomador.Endereco.UF = "PA";
  // The hyphen is there on purpose of the layouts' digits-only rule: the DPS shows this post code
  // as 68270000.
  n.Tomador.Endereco.CEP = "68270-000";
  n.OptanteSimplesNacional = nfse::snNao;
}

}  // namespace nfse_teste
