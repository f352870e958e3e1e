/*
 * Plays a tax authority for the tests on a local server. Each request enters through Atender,
 * which picks a programmed failure, unwraps the SOAP body, records the request and lets Responder
 * validate it, run the matching service and validate the answer. Notes, numbers, batches and
 * events live in maps shared by the services, so a note authorised in one call is a duplicate, can
 * be queried or can be cancelled in later ones. One mutex guards this state. Schema and header
 * errors are collected for Erros and do not stop the answer.
 */
#include "fiscal/nfe/tests/AutoridadeTeste.h"

#include "fiscal/nfe/tests/RegrasAutoridade.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <libxml/tree.h>

#include "fiscal/util/ValidadorSchema.h"
#include "fiscal/xml/DocumentoXml.h"
#include "platform/testing/testing.h"
#include "platform/testing/time_factor.h"
#include "platform/testing/caminhos.h"

namespace fiscal_teste {
namespace {

const char* const kNs = "http://www.portalfiscal.inf.br/nfe";

// Finds the first occurrence from position de by plain text search. The tag must carry no
// attributes, and a missing or unclosed element gives "", the same as an empty one.
std::string Campo(const std::string& xml, const std::string& tag, std::size_t de = 0) {
  const std::string a = "<" + tag + ">", f = "</" + tag + ">";
  const auto i = xml.find(a, de);
  if (i == std::string::npos) return "";
  const auto j = xml.find(f, i);
  return j == std::string::npos ? "" : xml.substr(i + a.size(), j - i - a.size());
}

// Takes the first place where the name is followed by an equals sign and a quote, wherever in the
// text it stands; the wanted attribute therefore has to come first. For versao="4.00" the value
// starts 8 characters after the match: 6 of the name and 2 more.
std::string Atributo(const std::string& xml, const std::string& nome) {
  const auto i = xml.find(nome + "=\"");
  if (i == std::string::npos) return "";
  const auto j = xml.find('"', i + nome.size() + 2);
  return xml.substr(i + nome.size() + 2, j - i - nome.size() - 2);
}

// Appends to saida each element of that name, tags included. An element ends at the first closing
// tag after its start, so elements nested in one of the same name are not supported.
std::string Elementos(const std::string& xml, const std::string& tag, std::vector<std::string>& saida) {
  std::size_t p = 0;
  for (;;) {
    const auto i = xml.find("<" + tag + " ", p);
    const auto i2 = xml.find("<" + tag + ">", p);
    // Looking for the name followed by a space or by ">" keeps "evento" from matching a longer
    // name. npos is the largest value, so min picks whichever form was found.
    const auto ini = std::min(i, i2);
    if (ini == std::string::npos) break;
    const auto f = xml.find("</" + tag + ">", ini);
    if (f == std::string::npos) break;
    // The closing tag is the name plus three characters, which are added to reach its end.
    saida.push_back(xml.substr(ini, f + tag.size() + 3 - ini));
    p = f;
  }
  return "";
}

// The content of the SOAP body's message element, parsed as XML.
std::string CorpoSoap(const std::string& soap, bool& zip) {
  fiscal::TDocumentoXml doc(soap);
  // Depth-first search with an explicit stack. zip is written when the message element is found,
  // so the caller has to initialise it.
  std::vector<const _xmlNode*> pilha{doc.Raiz()};
  while (!pilha.empty()) {
    const _xmlNode* n = pilha.back();
    pilha.pop_back();
    const std::string_view nome = fiscal::NomeLocal(n);
    if (nome == "nfeDadosMsg" || nome == "nfeDadosMsgZip") {
      zip = nome == "nfeDadosMsgZip";
      // A zipped message is base64 text, a plain one is the XML inside the element. In the nested
      // case below, the added x element gives the content a single root to parse, and each
      // recursion peels off one level.
      std::string c = zip ? fiscal::TextoDe(n) : fiscal::ConteudoXmlDe(n);
      // The national distribution service nests one more nfeDadosMsg.
      if (!zip && c.find("<nfeDadosMsg") != std::string::npos) return CorpoSoap("<x>" + c + "</x>", zip);
      return c;
    }
    for (const _xmlNode* f = n->children; f; f = f->next)
      if (f->type == XML_ELEMENT_NODE) pilha.push_back(f);
  }
  return "";
}

// The nfeCabecMsg of a SOAP envelope, when it has one.
void CabecalhoSoap(const std::string& soap, PedidoRecebido& p) {
  fiscal::TDocumentoXml doc(soap);
  std::vector<const _xmlNode*> pilha{doc.Raiz()};
  while (!pilha.empty()) {
    const _xmlNode* n = pilha.back();
    pilha.pop_back();
    if (fiscal::NomeLocal(n) == "nfeCabecMsg") {
      // Without a header p is left untouched, and comCabecalho keeps the value it came with.
      p.comCabecalho = true;
      // An element may have no namespace at all, in which case libxml2 leaves ns null.
      if (n->ns && n->ns->href) p.nsCabecalho = reinterpret_cast<const char*>(n->ns->href);
      for (const _xmlNode* f = n->children; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE) continue;
        if (fiscal::NomeLocal(f) == "cUF") p.cUF = fiscal::TextoDe(f);
        if (fiscal::NomeLocal(f) == "versaoDados") p.versaoDados = fiscal::TextoDe(f);
      }
      return;
    }
    for (const _xmlNode* f = n->children; f; f = f->next)
      if (f->type == XML_ELEMENT_NODE) pilha.push_back(f);
  }
}

// The services of layout 3.10: path, the 4.00 service that does the same, and the element
// their answer comes in.
struct Servico310 {
  const char* caminho;
  const char* equivalente;
  const char* resultado;
};
// caminho also ends the namespace of the answer and the one expected in the request header.
// equivalente must be spelled as in Responder's comparisons, otherwise the request falls through
// to the echo.
const Servico310 kServicos310[] = {
    {"NfeStatusServico2", "NFeStatusServico4", "nfeStatusServicoNF2Result"},
    {"NfeAutorizacao", "NFeAutorizacao4", "nfeAutorizacaoLoteResult"},
    {"NfeRetAutorizacao", "NFeRetAutorizacao4", "nfeRetAutorizacaoLoteResult"},
    {"NfeConsulta2", "NFeConsultaProtocolo4", "nfeConsultaNF2Result"},
    {"NfeInutilizacao2", "NFeInutilizacao4", "nfeInutilizacaoNF2Result"},
    {"RecepcaoEvento", "NFeRecepcaoEvento4", "nfeRecepcaoEventoResult"},
};

// A null result marks a service outside layout 3.10, and the callers branch on it. A found entry
// points into the static table and stays valid.
const Servico310* Servico310De(const std::string& caminho) {
  for (const Servico310& s : kServicos310)
    if (caminho == s.caminho) return &s;
  return nullptr;
}

// Runs a shell pipeline over the text through temporary files. A non-zero status gives "", and for
// a pipeline that is the status of its last command.
std::string Comando(const std::string& cmd, const std::string& entrada) {
  testing_support::TempDir d;
  const std::string in = (d.path() / "in").string(), out = (d.path() / "out").string();
  testing_support::writeFile(in, entrada);
  // The parentheses make the redirections apply to the whole pipeline. In "base64 -d | gzip -d"
  // the input would otherwise go to gzip and not to base64.
  if (std::system(("(" + cmd + ") < " + in + " > " + out + " 2>/dev/null").c_str()) != 0) return "";
  return testing_support::readFile(out);
}

std::string Envelope(const std::string& servico, const std::string& corpo) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/" +
         servico + "\">" + corpo + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

// A 3.10 answer: the header with the state and the version, the result element of the
// service.
std::string Envelope310(const Servico310& s, int cUF, const std::string& versao, const std::string& corpo) {
  const std::string ns = std::string("http://www.portalfiscal.inf.br/nfe/wsdl/") + s.caminho;
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap:Header><nfeCabecMsg xmlns=\"" + ns + "\"><cUF>" + std::to_string(cUF) + "</cUF><versaoDados>" +
         versao + "</versaoDados></nfeCabecMsg></soap:Header><soap:Body><" + s.resultado + " xmlns=\"" + ns + "\">" +
         corpo + "</" + s.resultado + "></soap:Body></soap:Envelope>";
}

}  // namespace

// The table is read once, on the first call, from lines of the form code|text; lines that are
// empty or begin with # are skipped. For "100|abc" the bar is at 3, giving code 100 and text
// "abc". If the file cannot be opened the map stays empty and each code gets the generic text.
std::string TextoCStat(int cStat) {
  static const std::map<int, std::string> textos = [] {
    std::map<int, std::string> m;
    std::ifstream f(testing_support::CaminhoFonte("fiscal/nfe/tests") + "/dados/cstat.txt");
    std::string l;
    while (std::getline(f, l)) {
      if (l.empty() || l[0] == '#') continue;
      const auto b = l.find('|');
      m[std::stoi(l.substr(0, b))] = l.substr(b + 1);
    }
    return m;
  }();
  const auto i = textos.find(cStat);
  return i == textos.end() ? "Rejeição" : i->second;
}

AutoridadeTeste::AutoridadeTeste(CertificadosTeste& certs, std::string nome, int cUF)
    : certs_(certs), nome_(std::move(nome)), cUF_(cUF), servidor_(certs.servidorCert, certs.servidorChave, certs.ca) {
  // The trailing slash is needed, since schema names are appended by plain concatenation.
  PastaSchemas = testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/";
  for (const char* s : {"NFeStatusServico4", "NFeAutorizacao4", "NFeRetAutorizacao4", "NFeConsultaProtocolo4",
                        "NFeInutilizacao4", "NFeRecepcaoEvento4", "RecepcaoEPEC", "NFeDistribuicaoDFe", "CscNFCe",
                        "Generico", "NfeStatusServico2", "NfeAutorizacao", "NfeRetAutorizacao", "NfeConsulta2",
                        "NfeInutilizacao2", "RecepcaoEvento"}) {
    // Copied into a string that the handler captures by value, so that each route keeps its own
    // service name after the loop moves on.
    const std::string servico = s;
    servidor_.server.Post("/ws/" + servico + ".asmx", [this, servico](const httplib::Request& r, httplib::Response& res) {
      Atender(servico, r, res);
    });
  }
  // Several workers let other requests be answered while one sleeps in a programmed delay. The
  // pool and the routes are set before the server starts.
  servidor_.server.new_task_queue = [] { return new httplib::ThreadPool(12); };
  servidor_.Iniciar();
}

AutoridadeTeste::~AutoridadeTeste() = default;

// Programs the next vezes requests of a service to fail, replacing what was left of an earlier
// programme for it. An empty service name applies to whichever service is called, and zero vezes
// cancels.
void AutoridadeTeste::FalharProximas(const std::string& servico, Falha falha, int vezes) {
  std::lock_guard<std::recursive_mutex> g(mutex_);
  falhas_[servico] = {falha, vezes};
}

// Returns a copy taken under the lock, so a test can read it while the server goes on. The mutex
// is recursive: a Decisao callback runs while Atender holds it and may still call these methods
// from its thread.
std::vector<PedidoRecebido> AutoridadeTeste::Pedidos() const {
  std::lock_guard<std::recursive_mutex> g(mutex_);
  return pedidos_;
}

int AutoridadeTeste::Contar(const std::string& servico) const {
  std::lock_guard<std::recursive_mutex> g(mutex_);
  int n = 0;
  for (const auto& p : pedidos_) n += p.servico == servico;
  return n;
}

std::vector<std::string> AutoridadeTeste::Erros() const {
  std::lock_guard<std::recursive_mutex> g(mutex_);
  return erros_;
}

std::map<std::string, int> AutoridadeTeste::Autorizacoes() const {
  std::lock_guard<std::recursive_mutex> g(mutex_);
  return autorizacoes_;
}

// Makes a note known without a batch, or gives a known one a new status and protocol. It fills
// neither numeros_ nor autorizacoes_, so the number is not reserved against another key and the
// note is not counted as authorised by a batch.
void AutoridadeTeste::Autorizar(const std::string& chave, int cStat) {
  std::lock_guard<std::recursive_mutex> g(mutex_);
  Nota& n = notas_[chave];
  n.cStat = cStat;
  n.nProt = NovoProtocolo();
}

// Requires the lock, since it changes schemas_ and erros_. Each schema is loaded at its first use
// and kept, so a later change of PastaSchemas does not affect the ones already loaded. papel says
// in the error whether a request, an answer or an event detail failed.
void AutoridadeTeste::Validar(const std::string& xml, const std::string& schema, const std::string& papel) {
  auto& s = schemas_[schema];
  if (!s) s = std::make_unique<fiscal::TSchemaXML>(PastaSchemas + schema);
  std::string e;
  if (!s->Validar(xml, e)) erros_.push_back(papel + " " + schema + ": " + e);
}

// Shifts the UTC clock back three hours and writes the matching offset: 01:00 UTC on 11 March
// becomes 22:00:00-03:00 on 10 March. The shift comes before the split into day and time, so the
// date follows it.
std::string AutoridadeTeste::Agora() const {
  // Brasília time, as the authorities answer.
  const auto t = std::chrono::floor<std::chrono::seconds>(Relogio() - std::chrono::hours{3});
  const auto dia = std::chrono::floor<std::chrono::days>(t);
  const std::chrono::year_month_day d{dia};
  const std::chrono::hh_mm_ss h{t - dia};
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02u-%02uT%02ld:%02ld:%02ld-03:00", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), static_cast<long>(h.hours().count()),
                static_cast<long>(h.minutes().count()), static_cast<long>(h.seconds().count()));
  return b;
}

std::string AutoridadeTeste::NovoProtocolo() { return std::to_string(++protocolo_); }

// Parsing, recording and processing happen under the lock; the programmed failure is acted out
// after its release. Requests are thus processed one at a time, while a delayed answer holds up no
// other request.
void AutoridadeTeste::Atender(const std::string& servico, const httplib::Request& req, httplib::Response& res) {
  Falha falha = Falha::Nenhuma;
  std::string resposta;
  {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    // A failure programmed for this very service goes before one programmed for any service. One
    // use is taken per request, and the entry stops applying at zero.
    for (const std::string& k : {servico, std::string()}) {
      auto f = falhas_.find(k);
      if (f != falhas_.end() && f->second.second > 0) {
        falha = f->second.first;
        --f->second.second;
        break;
      }
    }
    bool zip = false;
    std::string dados;
    try {
      dados = CorpoSoap(req.body, zip);
    } catch (const std::exception& e) {
      erros_.push_back(servico + ": envelope ilegível: " + e.what());
    }
    if (zip) dados = Comando("base64 -d | gzip -d", dados);
    PedidoRecebido p{servico, dados, req.get_header_value("Content-Type")};
    // The same body was already parsed above, where a parsing error is recorded, so it is not
    // reported a second time.
    try {
      CabecalhoSoap(req.body, p);
    } catch (const std::exception&) {
    }
    ConferirCabecalho(servico, p);
    // Recorded before processing, so requests that are made to fail also count in Pedidos and
    // Contar.
    pedidos_.push_back(p);
    // With ProcessarAntesDeFalhar the state changes and just the answer is lost. A note authorised
    // this way and then met with a 500 comes back as duplicate 204 when it is sent again.
    if (falha == Falha::Nenhuma || ProcessarAntesDeFalhar) resposta = Responder(servico, dados);
    pedidos_.back().resposta = resposta;
  }
  switch (falha) {
    case Falha::Atraso:
      // After the delay the request leaves the switch and gets its answer, which is empty unless
      // ProcessarAntesDeFalhar was set.
      std::this_thread::sleep_for(std::chrono::milliseconds(testing_support::scaledMs(AtrasoMs)));
      break;
    case Falha::Http500:
      res.status = 500;
      res.set_content("Erro interno", "text/plain");
      return;
    case Falha::FalhaSoap:
      res.set_content("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault>"
                      "<soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason><soap:Text "
                      "xml:lang=\"pt\">Servidor ocupado</soap:Text></soap:Reason></soap:Fault></soap:Body>"
                      "</soap:Envelope>",
                      "application/soap+xml");
      return;
    case Falha::Vazia:
      res.set_content("", "application/soap+xml");
      return;
    case Falha::Malformada:
      res.set_content("<soap:Envelope><soap:Body><nfeResultMsg><retEnviNFe", "application/soap+xml");
      return;
    case Falha::Nenhuma:
      break;
  }
  res.set_content(resposta, "application/soap+xml; charset=utf-8");
}

void AutoridadeTeste::ConferirCabecalho(const std::string& servico, const PedidoRecebido& p) {
  // Layout 3.10 needs the header in the service's own namespace, with a two-digit state and the
  // same version as the message. Services ending in 4 and the distribution must come without it;
  // the others are accepted either way.
  if (Servico310De(servico)) {
    const std::string ns = "http://www.portalfiscal.inf.br/nfe/wsdl/" + servico;
    if (!p.comCabecalho || p.nsCabecalho != ns || p.cUF.size() != 2 || p.versaoDados != Atributo(p.dados, "versao"))
      erros_.push_back(servico + ": cabeçalho nfeCabecMsg ausente ou errado (ns " + p.nsCabecalho + ", cUF " + p.cUF +
                       ", versaoDados " + p.versaoDados + ")");
  } else if ((servico.back() == '4' || servico == "NFeDistribuicaoDFe") && p.comCabecalho) {
    erros_.push_back(servico + ": cabeçalho SOAP num serviço que não o aceita");
  }
}

// Validates the request, runs the service and validates its answer, then wraps it in the envelope
// of the layout used. A 3.10 path is first translated to its 4.00 equivalent, so both layouts
// share the same processing and the same state.
std::string AutoridadeTeste::Responder(const std::string& caminho, const std::string& dados) {
  const Servico310* s310 = Servico310De(caminho);
  const std::string servico = s310 ? s310->equivalente : caminho;
  // Kept in a member because the answer builders below write it into their XML. It belongs to the
  // current request and relies on the lock held by Atender. For 4.00 the status request is checked
  // against consStatServ_v4.00.xsd.
  versao_ = s310 ? "3.10" : "4.00";
  const std::string v = "_v" + versao_ + ".xsd";
  std::string r;
  if (servico == "NFeStatusServico4") {
    Validar(dados, "consStatServ" + v, "pedido");
    r = Status();
    Validar(r, "retConsStatServ" + v, "resposta");
  } else if (servico == "NFeAutorizacao4") {
    Validar(dados, "enviNFe" + v, "pedido");
    r = Autorizacao(dados);
    Validar(r, "retEnviNFe" + v, "resposta");
  } else if (servico == "NFeRetAutorizacao4") {
    Validar(dados, "consReciNFe" + v, "pedido");
    r = RetAutorizacao(dados);
    Validar(r, "retConsReciNFe" + v, "resposta");
  } else if (servico == "NFeConsultaProtocolo4") {
    Validar(dados, "consSitNFe" + v, "pedido");
    r = Consulta(dados);
    Validar(r, "retConsSitNFe" + v, "resposta");
  } else if (servico == "NFeInutilizacao4") {
    Validar(dados, "inutNFe" + v, "pedido");
    r = Inutilizacao(dados);
    Validar(r, "retInutNFe" + v, "resposta");
  } else if (servico == "NFeRecepcaoEvento4" || servico == "RecepcaoEPEC") {
    // The EPEC batch schema is the NF-e's; an NFC-e EPEC travels in the common batch.
    const bool epecNFe = servico == "RecepcaoEPEC" && Campo(dados, "chNFe").substr(20, 2) == "55";
    Validar(dados, epecNFe ? "envEPEC_v1.00.xsd" : "envEvento_v1.00.xsd", "pedido");
    r = Evento(dados);
    Validar(r, "retEnvEvento_v1.00.xsd", "resposta");
  } else if (servico == "NFeDistribuicaoDFe") {
    Validar(dados, "distDFeInt_v1.01.xsd", "pedido");
    r = Distribuicao(dados);
    Validar(r, "retDistDFeInt_v1.01.xsd", "resposta");
  } else if (servico == "CscNFCe") {
    // The pack has no schema for these messages: the request is checked by its fields.
    const std::string op = Campo(dados, "indOp");
    // The root of a CNPJ has 8 digits, and dadosCsc must be present exactly when the operation is
    // 3. A violation is recorded, and the answer is sent all the same.
    if (dados.find("<admCscNFCe xmlns=\"") != 0 || Campo(dados, "raizCNPJ").size() != 8 ||
        (op == "3") != (dados.find("<dadosCsc>") != std::string::npos))
      erros_.push_back("pedido admCscNFCe: " + dados);
    const int c = op == "2" ? 151 : 150;
    r = std::string("<retAdmCscNFCe xmlns=\"") + kNs + "\" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>" + op +
        "</indOp><cStat>" + std::to_string(c) + "</cStat><xMotivo>" + TextoCStat(c) + "</xMotivo>";
    if (op == "1")
      r += "<dadosCsc><idCsc>000001</idCsc><codigoCsc>AAAABBBBCCCCDDDD</codigoCsc></dadosCsc>"
           "<dadosCsc><idCsc>000002</idCsc><codigoCsc>EEEEFFFFGGGGHHHH</codigoCsc></dadosCsc>";
    r += "</retAdmCscNFCe>";
  } else {
    // A service without a branch above, such as Generico, echoes the message in a bare envelope,
    // with no schema check.
    return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><eco>" + dados +
           "</eco></soap:Body></soap:Envelope>";
  }
  // Events keep version 1.00 even on a 3.10 path. The std::string makes this a comparison of text
  // and not of pointers.
  if (s310) return Envelope310(*s310, cUF_, s310->equivalente == std::string("NFeRecepcaoEvento4") ? "1.00" : versao_, r);
  return Envelope(servico, r);
}

std::string AutoridadeTeste::Status() {
  return std::string("<retConsStatServ xmlns=\"") + kNs + "\" versao=\"" + versao_ + "\"><tpAmb>2</tpAmb><verAplic>" + nome_ +
         "</verAplic><cStat>107</cStat><xMotivo>" + TextoCStat(107) + "</xMotivo><cUF>" + std::to_string(cUF_) +
         "</cUF><dhRecbto>" + Agora() + "</dhRecbto><tMed>" + std::to_string(TMed) + "</tMed></retConsStatServ>";
}

// Writes protNFe in the order the answer's schema is validated for. nProt and digVal are left out
// when empty, as in a rejection, and an empty motivo takes the table's text. The date is the
// moment of this call, so a later query shows its own time.
std::string AutoridadeTeste::Protocolo(const std::string& chave, const Nota& n, std::string motivo) {
  std::string p = "<protNFe versao=\"" + versao_ + "\"><infProt><tpAmb>2</tpAmb><verAplic>" + nome_ + "</verAplic><chNFe>" +
                  chave + "</chNFe><dhRecbto>" + Agora() + "</dhRecbto>";
  if (!n.nProt.empty()) p += "<nProt>" + n.nProt + "</nProt>";
  if (!n.digVal.empty()) p += "<digVal>" + n.digVal + "</digVal>";
  if (motivo.empty()) motivo = TextoCStat(n.cStat);
  // A duplicate's reason replaces any other text and quotes the latest receipt number issued by
  // this authority.
  if (n.cStat == 204) motivo = "Rejeição: Duplicidade de NF-e [nRec:" + std::to_string(recibo_) + "]";
  return p + "<cStat>" + std::to_string(n.cStat) + "</cStat><xMotivo>" + motivo + "</xMotivo></infProt></protNFe>";
}

namespace {
// The statuses that close a note's number: authorised (100, 150) or denied. Any other status is a
// rejection, after which the same key may be sent again.
bool Processado(int c) { return c == 100 || c == 110 || c == 150 || c == 301 || c == 302 || c == 303; }
bool Denegada(int c) { return c == 110 || c == 301 || c == 302 || c == 303; }
}  // namespace

// Decides one note of a batch; returns its protocol.
std::string AutoridadeTeste::ProcessarNota(const std::string& nfe) {
  const std::string id = Atributo(nfe, "Id");
  // The Id is "NFe" followed by the 44-digit key.
  const std::string chave = id.size() > 3 ? id.substr(3) : id;
  // State, issuer, model, series and number: the same number under another key is a
  // duplicate with a different key.
  const std::string numero = chave.size() == 44 ? chave.substr(0, 2) + chave.substr(6, 28) : chave;
  // The lookup creates an entry for a new key, and n refers into the map.
  Nota& n = notas_[chave];
  if (Processado(n.cStat)) {
    // A denied note stays denied; an authorised one is a duplicate.
    Nota dup;
    dup.cStat = Denegada(n.cStat) ? 205 : 204;
    return Protocolo(chave, dup);
  }
  const auto outro = numeros_.find(numero);
  if (outro != numeros_.end() && outro->second != chave) {
    Nota dup;
    dup.cStat = 539;
    return Protocolo(chave, dup);
  }
  const int nNF = std::atoi(Campo(nfe, "nNF").c_str());
  std::string detalhe;
  // The result 0 means no rule was broken. A rule may also answer with a denial, which is not a
  // rejection: it goes on below and is stored with a protocol.
  const int regra = PrimeiraRegraQuebrada(nfe, {Relogio(), EmitentesIrregulares, DestinatariosIrregulares}, detalhe);
  if (regra != 0 && !Processado(regra)) {
    // n must not be used after the erase, so the answer is built from a separate Nota.
    notas_.erase(chave);
    Nota rej;
    rej.cStat = regra;
    std::string motivo = TextoCStat(regra);
    const auto i = motivo.find("[nItem:");
    // The table's text holds a sample item number; from the bracket on it is replaced by the item
    // found. With detalhe "2" it ends in [nItem:2].
    if (i != std::string::npos) motivo = motivo.substr(0, i) + "[nItem:" + detalhe + "]";
    return Protocolo(chave, rej, motivo);
  }
  // A broken rule goes before the test's Decisao, and without either the note is authorised.
  n.cStat = regra != 0 ? regra : Decisao ? Decisao(chave, nNF) : 100;
  n.digVal = Campo(nfe, "DigestValue");
  n.xml = nfe;
  if (Processado(n.cStat)) {
    n.nProt = NovoProtocolo();
    // A denied note takes its number too, so a later note with that number under another key gets
    // 539. Only authorised ones are counted below.
    numeros_[numero] = chave;
    if (n.cStat == 100 || n.cStat == 150) ++autorizacoes_[chave];
  } else {
    n.nProt.clear();
    // The status is copied first because the erase destroys the note that n refers to.
    const int c = n.cStat;
    notas_.erase(chave);
    Nota rej;
    rej.cStat = c;
    return Protocolo(chave, rej);
  }
  return Protocolo(chave, n);
}

std::string AutoridadeTeste::Autorizacao(const std::string& dados) {
  std::vector<std::string> nfes;
  Elementos(dados, "NFe", nfes);
  const bool sinc = Campo(dados, "indSinc") == "1";
  std::string protocolos;
  std::vector<std::string> chaves;
  // Notes are decided here in asynchronous batches as well; the receipt only postpones handing
  // over the protocols.
  for (const std::string& nfe : nfes) protocolos += ProcessarNota(nfe);
  std::string r = std::string("<retEnviNFe xmlns=\"") + kNs + "\" versao=\"" + versao_ + "\"><tpAmb>2</tpAmb><verAplic>" +
                  nome_ + "</verAplic>";
  if (sinc) {
    return r + "<cStat>104</cStat><xMotivo>" + TextoCStat(104) + "</xMotivo><cUF>" + std::to_string(cUF_) +
           "</cUF><dhRecbto>" + Agora() + "</dhRecbto>" + protocolos + "</retEnviNFe>";
  }
  const std::string nRec = std::to_string(++recibo_);
  // Despite the field's name, what is stored is the finished protocol XML of the whole batch, as
  // one text.
  lotes_[nRec].chaves.push_back(protocolos);
  return r + "<cStat>103</cStat><xMotivo>" + TextoCStat(103) + "</xMotivo><cUF>" + std::to_string(cUF_) +
         "</cUF><dhRecbto>" + Agora() + "</dhRecbto><infRec><nRec>" + nRec + "</nRec><tMed>" + std::to_string(TMed) +
         "</tMed></infRec></retEnviNFe>";
}

std::string AutoridadeTeste::RetAutorizacao(const std::string& dados) {
  const std::string nRec = Campo(dados, "nRec");
  std::string r = std::string("<retConsReciNFe xmlns=\"") + kNs + "\" versao=\"" + versao_ + "\"><tpAmb>2</tpAmb><verAplic>" +
                  nome_ + "</verAplic><nRec>" + nRec + "</nRec>";
  const auto l = lotes_.find(nRec);
  int c = 104;
  if (l == lotes_.end()) {
    c = 106;
  } else if (l->second.consultas++ < ConsultasEmProcessamento ||
             (ProcessamentoAleatorio > 0 && (semente_ = semente_ * 1103515245u + 12345u) % ProcessamentoAleatorio == 0)) {
    c = 105;
  }
  r += "<cStat>" + std::to_string(c) + "</cStat><xMotivo>" + TextoCStat(c) + "</xMotivo><cUF>" +
       std::to_string(cUF_) + "</cUF><dhRecbto>" + Agora() + "</dhRecbto>";
  // The batch stays in lotes_, so asking again for a finished receipt can return the same
  // protocols.
  if (c == 104)
    for (const auto& p : l->second.chaves) r += p;
  return r + "</retConsReciNFe>";
}

std::string AutoridadeTeste::Consulta(const std::string& dados) {
  const std::string chave = Campo(dados, "chNFe");
  std::string r = std::string("<retConsSitNFe xmlns=\"") + kNs + "\" versao=\"" + versao_ + "\"><tpAmb>2</tpAmb><verAplic>" +
                  nome_ + "</verAplic>";
  const auto n = notas_.find(chave);
  if (n == notas_.end() || !Processado(n->second.cStat)) {
    return r + "<cStat>217</cStat><xMotivo>" + TextoCStat(217) + "</xMotivo><cUF>" + std::to_string(cUF_) +
           "</cUF><dhRecbto>" + Agora() + "</dhRecbto><chNFe>" + chave + "</chNFe></retConsSitNFe>";
  }
  // A cancelled note answers 101 on the outside, while its protocol below keeps the status of the
  // authorisation. The events accepted for it follow in the order they arrived.
  const int c = n->second.cancelada ? 101 : n->second.cStat;
  r += "<cStat>" + std::to_string(c) + "</cStat><xMotivo>" + TextoCStat(c) + "</xMotivo><cUF>" +
       std::to_string(cUF_) + "</cUF><dhRecbto>" + Agora() + "</dhRecbto><chNFe>" + chave + "</chNFe>" +
       Protocolo(chave, n->second);
  for (const auto& p : n->second.procEventos) r += p;
  return r + "</retConsSitNFe>";
}

std::string AutoridadeTeste::Inutilizacao(const std::string& dados) {
  const std::string id = Atributo(dados, "Id");
  // A repeat is recognised by the identical Id, which carries the range: after 1 to 10, a request
  // for 5 to 7 has another Id and is accepted. The check has to come before the insert. A repeat
  // gets neither the range's fields nor a protocol.
  const bool repetida = inutilizadas_.count(id) > 0;
  inutilizadas_.insert(id);
  const int c = repetida ? 563 : 102;
  std::string r = std::string("<retInutNFe xmlns=\"") + kNs + "\" versao=\"" + versao_ + "\"><infInut><tpAmb>2</tpAmb><verAplic>" +
                  nome_ + "</verAplic><cStat>" + std::to_string(c) + "</cStat><xMotivo>" + TextoCStat(c) +
                  "</xMotivo><cUF>" + Campo(dados, "cUF") + "</cUF>";
  if (!repetida)
    r += "<ano>" + Campo(dados, "ano") + "</ano><CNPJ>" + Campo(dados, "CNPJ") + "</CNPJ><mod>" + Campo(dados, "mod") +
         "</mod><serie>" + Campo(dados, "serie") + "</serie><nNFIni>" + Campo(dados, "nNFIni") + "</nNFIni><nNFFin>" +
         Campo(dados, "nNFFin") + "</nNFFin>";
  r += "<dhRecbto>" + Agora() + "</dhRecbto>";
  if (!repetida) r += "<nProt>" + NovoProtocolo() + "</nProt>";
  return r + "</infInut></retInutNFe>";
}

std::string AutoridadeTeste::Evento(const std::string& dados) {
  std::vector<std::string> eventos;
  Elementos(dados, "evento", eventos);
  std::string resultados;
  for (const std::string& e : eventos) {
    const std::string tipo = Campo(e, "tpEvento"), seq = Campo(e, "nSeqEvento"), chave = Campo(e, "chNFe");
    std::string esquema = tipo == "110111" ? "envEventoCancNFe_v1.00.xsd"
                          : tipo == "110110" ? "envCCe_v1.00.xsd"
                          : tipo.rfind("2102", 0) == 0 ? "envConfRecebto_v1.00.xsd"
                                                       : "";
    // Each event is checked in a batch of its own, since one request may mix types and each type
    // has its own batch schema.
    if (!esquema.empty())
      Validar(std::string("<envEvento xmlns=\"") + kNs + "\" versao=\"1.00\"><idLote>1</idLote>" + e + "</envEvento>",
              esquema, "pedido");
    // The detail against its type's own schema, where the pack has one.
    const std::string modelo = chave.size() == 44 ? (chave.substr(20, 2) == "65" ? "NFCe" : "NFe") : "";
    // The schema of the note's model is tried before the general one, and the first that exists is
    // used: for type 110111 and model 55, e110111NFe and then e110111. A type with neither is not
    // checked here.
    for (const std::string& nome : {"e" + tipo + modelo + "_v1.00.xsd", "e" + tipo + "_v1.00.xsd"}) {
      if (!std::filesystem::exists(PastaSchemas + nome)) continue;
      const auto i = e.find("<detEvento"), f = e.find("</detEvento>");
      // The content is put under a new opening tag that declares the namespace, because the
      // fragment cut out of the batch has lost the one it inherited.
      const auto c = e.find('>', i) + 1;
      Validar(std::string("<detEvento versao=\"1.00\" xmlns=\"") + kNs + "\">" + e.substr(c, f - c) + "</detEvento>",
              nome, "detalhe");
      break;
    }
    int c;
    const auto n = notas_.find(chave);
    // A recipient's manifestation or an EPEC may come before the authority knows the note.
    const bool manifestacao = tipo.rfind("2102", 0) == 0 || tipo == "110140";
    // 217 is an unknown note and 573 the same type and sequence already registered for it. 135 is
    // an event linked to its note, 136 one accepted while the note is not known.
    if (!manifestacao && (n == notas_.end() || !Processado(n->second.cStat)))
      c = 217;
    else if (n != notas_.end() && n->second.eventos.count(tipo + "/" + seq))
      c = 573;
    else
      c = manifestacao && n == notas_.end() ? 136 : 135;
    std::string ret = "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>" + nome_ +
                      "</verAplic><cOrgao>" + Campo(e, "cOrgao") + "</cOrgao><cStat>" + std::to_string(c) +
                      "</cStat><xMotivo>" + TextoCStat(c) + "</xMotivo><chNFe>" + chave + "</chNFe><tpEvento>" + tipo +
                      "</tpEvento><xEvento>" + (tipo == "110140" ? std::string("Registro de EPEC") : Campo(e, "descEvento")) + "</xEvento><nSeqEvento>" + seq +
                      "</nSeqEvento><dhRegEvento>" + Agora() + "</dhRegEvento>";
    if (c == 135 || c == 136) ret += "<nProt>" + NovoProtocolo() + "</nProt>";
    ret += "</infEvento></retEvento>";
    // Events are kept inside the note, so one answered with 136 leaves no trace, and its
    // repetition is accepted again. Marking the note as cancelled changes what Consulta answers
    // from then on.
    if (c == 135 && n != notas_.end()) {
      n->second.eventos.insert(tipo + "/" + seq);
      if (tipo == "110111") n->second.cancelada = true;
      n->second.procEventos.push_back("<procEventoNFe versao=\"1.00\">" + e + ret + "</procEventoNFe>");
    }
    resultados += ret;
  }
  return std::string("<retEnvEvento xmlns=\"") + kNs + "\" versao=\"1.00\"><idLote>" + Campo(dados, "idLote") +
         "</idLote><tpAmb>2</tpAmb><verAplic>" + nome_ + "</verAplic><cOrgao>" + std::to_string(cUF_) +
         "</cOrgao><cStat>128</cStat><xMotivo>" + TextoCStat(128) + "</xMotivo>" + resultados + "</retEnvEvento>";
}

std::string AutoridadeTeste::Distribuicao(const std::string& dados) {
  // A non-zero value refuses the request with that status, with zeroed counters and no documents.
  if (RecusaDistribuicao)
    return std::string("<retDistDFeInt xmlns=\"") + kNs + "\" versao=\"1.01\"><tpAmb>2</tpAmb><verAplic>" + nome_ +
           "</verAplic><cStat>" + std::to_string(RecusaDistribuicao) + "</cStat><xMotivo>" +
           TextoCStat(RecusaDistribuicao) + "</xMotivo><dhResp>" + Agora() + "</dhResp><ultNSU>000000000000000</ultNSU>"
           "<maxNSU>000000000000000</maxNSU></retDistDFeInt>";
  std::string ult = Campo(dados, "ultNSU");
  if (ult.empty()) ult = Campo(dados, "NSU");
  if (ult.empty()) ult = "000000000000000";
  // Starting from the number asked for means that an empty answer returns it unchanged, and the
  // client's position does not move.
  std::string docs, maior = ult;
  for (const Documento& d : Distribuir) {
    // Documents up to ult are skipped only when the request came with ultNSU; the other forms of
    // query get the whole list. The numbers are compared as text, which follows numeric order only
    // while they have equal width, as with 000000000000009 and 000000000000010.
    if (d.nsu <= ult && Campo(dados, "ultNSU") == ult) continue;
    // The option -w0 keeps base64 from breaking the text into lines.
    const std::string zip = Comando("gzip -c | base64 -w0", d.xml);
    docs += "<docZip NSU=\"" + d.nsu + "\" schema=\"" + d.schema + "\">" + zip + "</docZip>";
    if (d.nsu > maior) maior = d.nsu;
  }
  const int c = docs.empty() ? 137 : 138;
  // ultNSU and maxNSU are the same, which tells the client that nothing is left to fetch.
  std::string r = std::string("<retDistDFeInt xmlns=\"") + kNs + "\" versao=\"1.01\"><tpAmb>2</tpAmb><verAplic>" +
                  nome_ + "</verAplic><cStat>" + std::to_string(c) + "</cStat><xMotivo>" + TextoCStat(c) +
                  "</xMotivo><dhResp>" + Agora() + "</dhResp><ultNSU>" + maior + "</ultNSU><maxNSU>" + maior +
                  "</maxNSU>";
  if (!docs.empty()) r += "<loteDistDFeInt>" + docs + "</loteDistDFeInt>";
  return r + "</retDistDFeInt>";
}

}  // namespace fiscal_teste
