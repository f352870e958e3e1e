/*
 * Plays the MDF-e authority for the tests: an HTTPS server with one POST route per web service,
 * which keeps manifests, lots and events in memory. A request enters at Atender, which picks a
 * planned failure, unpacks and logs the message, and lets Responder build the answer; Processar
 * decides on manifests for both synchronous and lot sending. Requests and answers are checked
 * against the schemas where one applies, and mismatches go to a list of errors instead of changing
 * the answer, so a test has to read Erros(). Server threads and the test share this state under
 * one recursive mutex.
 */
#include "fiscal/mdfe/tests/AutoridadeMDFe.h"

#include <chrono>
#include <thread>

#include <libxml/tree.h>

#include "fiscal/nfe/Gzip.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/xml/DocumentoXml.h"
#include "platform/testing/time_factor.h"
#include "platform/testing/caminhos.h"

namespace fiscal_teste {
namespace {

const char* const kNs = "http://www.portalfiscal.inf.br/mdfe";
// Ends in a slash because Validar appends the bare schema file name.
const std::string kSchemas = testing_support::CaminhoFonte("fiscal/schemas") + "/mdfe/v3.00/";

// Text of the first element written exactly as <tag>, or empty; an opening tag with attributes is
// not matched. For "<tpAmb>2</tpAmb>" the opening tag has 7 characters and the closing one starts
// at 8, so one character, "2", is cut from position 7.
std::string Campo(const std::string& xml, const std::string& tag) {
  const std::string a = "<" + tag + ">", f = "</" + tag + ">";
  const auto i = xml.find(a);
  if (i == std::string::npos) return "";
  const auto j = xml.find(f, i);
  return j == std::string::npos ? "" : xml.substr(i + a.size(), j - i - a.size());
}

// Value of the first nome="..." in the text, whatever element holds it. The + 2 skips the equals
// sign and the opening quote: for Id the value starts 4 characters after the name.
std::string Atributo(const std::string& xml, const std::string& nome) {
  const auto i = xml.find(nome + "=\"");
  if (i == std::string::npos) return "";
  const auto j = xml.find('"', i + nome.size() + 2);
  return xml.substr(i + nome.size() + 2, j - i - nome.size() - 2);
}

// The content of the SOAP body's mdfeDadosMsg, parsed as XML.
std::string CorpoSoap(const std::string& soap) {
  fiscal::TDocumentoXml doc(soap);
  std::vector<const _xmlNode*> pilha{doc.Raiz()};
  // Depth-first search with an explicit stack, by local name, so the prefix the client chose for
  // the element does not matter.
  while (!pilha.empty()) {
    const _xmlNode* n = pilha.back();
    pilha.pop_back();
    if (fiscal::NomeLocal(n) == "mdfeDadosMsg") {
      const std::string c = fiscal::ConteudoXmlDe(n);
      // Synchronous sending carries Base64 text, not XML: content without any '<' is returned as
      // plain text.
      return c.find('<') == std::string::npos ? fiscal::TextoDe(n) : c;
    }
    for (const _xmlNode* f = n->children; f; f = f->next)
      if (f->type == XML_ELEMENT_NODE) pilha.push_back(f);
  }
  return "";
}

// The namespace of mdfeRetMsg ends in the service's own name, so each service answers in its own
// namespace.
std::string Envelope(const std::string& servico, const std::string& corpo) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><mdfeRetMsg "
         "xmlns=\"http://www.portalfiscal.inf.br/mdfe/wsdl/" +
         servico + "\">" + corpo + "</mdfeRetMsg></soap:Body></soap:Envelope>";
}

// A fixed instant, so the dates in the answers are the same in every run.
std::string Agora() { return "2026-12-16T09:16:01-03:00"; }

// Codes not listed get the bare "Rejeicao", so a test may decide on any code and still receive a
// reason text.
std::string Texto(int cStat) {
  switch (cStat) {
    case 100: return "Autorizado o uso do MDF-e";
    case 103: return "Arquivo recebido com sucesso";
    case 104: return "Arquivo processado";
    case 105: return "Arquivo em processamento";
    case 107: return "Servico em Operacao";
    case 132: return "Encerramento de MDF-e homologado";
    case 150: return "Autorizado o uso do MDF-e, autorizacao concedida fora de prazo";
    case 217: return "Rejeicao: MDF-e nao consta na base de dados da SEFAZ";
    case 226: return "Rejeicao: Codigo da UF do Emitente diverge da UF autorizadora";
    case 252: return "Rejeicao: Ambiente informado diverge do Ambiente de recebimento";
  }
  return "Rejeicao";
}

}  // namespace

AutoridadeMDFe::AutoridadeMDFe(CertificadosTeste& certs)
    : certs_(certs), servidor_(certs.servidorCert, certs.servidorChave, certs.ca) {
  for (const char* s : {"MDFeStatusServico", "MDFeRecepcao", "MDFeRecepcaoSinc", "MDFeRetRecepcao",
                        "MDFeConsulta", "MDFeRecepcaoEvento", "MDFeConsNaoEnc",
                        "MDFeDistribuicaoDFe"}) {
    // Copied to a string that the handler captures by value, since the handler runs long after the
    // loop has ended.
    const std::string servico = s;
    servidor_.server.Post("/ws/" + servico + ".asmx",
                          [this, servico](const httplib::Request& r, httplib::Response& res) {
                            Atender(servico, r, res);
                          });
  }
  // Started only after every route is registered, so no request can arrive before its handler
  // exists.
  servidor_.Iniciar();
}

AutoridadeMDFe::~AutoridadeMDFe() = default;

// Plans the failure for the next `vezes` requests of the service and replaces what was still
// pending for it. An empty service name covers the services without an entry of their own.
void AutoridadeMDFe::FalharProximas(const std::string& servico, FalhaMDFe falha, int vezes) {
  std::lock_guard<std::recursive_mutex> g(mutex_);
  falhas_[servico] = {falha, vezes};
}

// Returns a copy made under the lock, so the test can go through it while server threads add more
// requests. The other getters do the same.
std::vector<PedidoMDFe> AutoridadeMDFe::Pedidos() const {
  std::lock_guard<std::recursive_mutex> g(mutex_);
  return pedidos_;
}

// Counts every request that arrived, including those answered with a failure, because Atender logs
// before it fails.
int AutoridadeMDFe::Contar(const std::string& servico) const {
  std::lock_guard<std::recursive_mutex> g(mutex_);
  int n = 0;
  for (const auto& p : pedidos_) n += p.servico == servico;
  return n;
}

std::vector<std::string> AutoridadeMDFe::Erros() const {
  std::lock_guard<std::recursive_mutex> g(mutex_);
  return erros_;
}

std::map<std::string, int> AutoridadeMDFe::Autorizacoes() const {
  std::lock_guard<std::recursive_mutex> g(mutex_);
  return autorizacoes_;
}

std::string AutoridadeMDFe::Protocolo(const std::string& chave) const {
  std::lock_guard<std::recursive_mutex> g(mutex_);
  const auto i = manifestos_.find(chave);
  return i == manifestos_.end() ? "" : i->second.protocolo;
}

// Checks a text against one schema and records the errors with its role. Each schema is loaded at
// first use and kept for later calls. The caller must hold mutex_, as both schemas_ and erros_
// change here. Responder ignores the returned text: an invalid request is still answered.
std::string AutoridadeMDFe::Validar(const std::string& xml, const std::string& schema,
                                    const std::string& papel) {
  auto& s = schemas_[schema];
  if (!s) s = std::make_unique<fiscal::TSchemaXML>(kSchemas + schema);
  std::string erros;
  if (!s->Validar(xml, erros)) {
    erros_.push_back(papel + " fora do schema " + schema + ": " + erros);
    return erros;
  }
  return "";
}

// Handles one request: takes the planned failure, unpacks and logs the message, processes it if
// due, then answers. The lock is taken in two short blocks and not held while the answer is sent.
void AutoridadeMDFe::Atender(const std::string& servico, const httplib::Request& req,
                             httplib::Response& res) {
  FalhaMDFe falha = FalhaMDFe::Nenhuma;
  std::string dados;
  {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    auto f = falhas_.find(servico);
    // The service's own entry comes first; the entry with the empty name is consulted only when
    // there is none.
    if (f == falhas_.end()) f = falhas_.find("");
    if (f != falhas_.end() && f->second.second > 0) {
      falha = f->second.first;
      // Counted down per request and removed at zero: with 2 planned, the first request leaves 1,
      // the second erases the entry and the third is answered normally.
      if (--f->second.second == 0) falhas_.erase(f);
    }
    try {
      dados = CorpoSoap(req.body);
      // The synchronous message is compressed and in Base64; the unpacked size is limited to 1 <<
      // 20 bytes, 1 MiB.
      if (servico == "MDFeRecepcaoSinc")
        dados = fiscal::GzipDescompactar(fiscal::Base64Decode(dados), 1 << 20);
    } catch (const std::exception& e) {
      erros_.push_back(servico + ": mensagem ilegível: " + e.what());
    }
    // Logged even when unpacking failed, so the number of requests stays true to what the client
    // sent.
    pedidos_.push_back({servico, dados});
  }
  std::string corpo;
  // With ProcessarAntesDeFalhar the request takes full effect although the client only sees a
  // failure: a manifest can be authorised while its answer is lost. Without it, a failing request
  // leaves the manifests, lots and events untouched.
  if (falha == FalhaMDFe::Nenhuma || ProcessarAntesDeFalhar) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    corpo = Responder(servico, dados);
  }
  switch (falha) {
    case FalhaMDFe::Nenhuma: break;
    case FalhaMDFe::Atraso:
      // Waits outside the lock, so that other requests and the test's getters are not held up.
      std::this_thread::sleep_for(std::chrono::milliseconds(testing_support::scaledMs(AtrasoMs)));
      break;
    case FalhaMDFe::Http500:
      res.status = 500;
      res.set_content("erro interno", "text/plain");
      return;
    case FalhaMDFe::FalhaSoap:
      res.set_content(
          "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault>"
          "<soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason><soap:Text "
          "xml:lang=\"pt\">Servico indisponivel</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>",
          "application/soap+xml");
      return;
    case FalhaMDFe::Vazia:
      res.set_content("", "application/soap+xml");
      return;
    case FalhaMDFe::Malformada:
      // The elements are left open, so the text cannot be parsed as XML.
      res.set_content("<soap:Envelope><soap:Body><retMDFe>", "application/soap+xml");
      return;
  }
  res.set_content(Envelope(servico, corpo), "application/soap+xml; charset=utf-8");
}

// Decides on one manifest and returns its protMDFe, or an empty string when rejected, with the
// code and reason in cStat and motivo. The text may be the manifest alone or a lot around it. The
// caller must hold mutex_.
std::string AutoridadeMDFe::Processar(const std::string& mdfe, int& cStat, std::string& motivo) {
  const std::string id = Atributo(mdfe, "Id");
  // The Id is "MDFe" followed by the access key, so the first 4 characters are dropped; a shorter
  // Id gives an empty key.
  const std::string chave = id.size() > 4 ? id.substr(4) : "";
  // count comes first because operator[] would add an empty entry, and a later query would then
  // find a manifest that was never authorised.
  if (manifestos_.count(chave) && manifestos_[chave].cStat == 100) {
    cStat = 100;  // the same signed manifest again: the protocol it already has
    motivo = Texto(100);
    return manifestos_[chave].protocolo;
  }
  cStat = Decisao ? Decisao(chave) : 100;
  // Applied after Decisao and therefore stronger: a manifest not in the test environment gets 252
  // whatever the test decided.
  if (Campo(mdfe, "tpAmb") != "2") cStat = 252;
  motivo = Texto(cStat);
  // A rejected manifest is not stored, so its key can be sent again and a query for it answers
  // 217.
  if (cStat != 100 && cStat != 150) return "";
  Manifesto& m = manifestos_[chave];
  m.cStat = cStat;
  // The same counter numbers events, so no protocol number is given twice by one authority.
  m.nProt = std::to_string(++protocolo_);
  m.digVal = Campo(mdfe, "DigestValue");
  m.protocolo = "<protMDFe versao=\"3.00\"><infProt Id=\"MDFe" + m.nProt + "\"><tpAmb>2</tpAmb><verAplic>RS20261216" +
                "</verAplic><chMDFe>" + chave + "</chMDFe><dhRecbto>" + Agora() + "</dhRecbto><nProt>" + m.nProt +
                "</nProt><digVal>" + m.digVal + "</digVal><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" +
                motivo + "</xMotivo></infProt></protMDFe>";
  // Grows only for a new authorisation, not when the existing protocol is handed back; a resend of
  // a manifest held with 100 therefore leaves it at 1.
  ++autorizacoes_[chave];
  return m.protocolo;
}

// Builds the answer of one service, without the SOAP envelope, and updates the stored state. The
// caller must hold mutex_.
std::string AutoridadeMDFe::Responder(const std::string& servico, const std::string& dados) {
  const std::string cab = "<tpAmb>2</tpAmb><verAplic>RS20261216</verAplic>";
  // Two headers because the schemas fix the order of elements: the sending answers have cUF right
  // after tpAmb, the others built from `cab` have it after xMotivo or not at all.
  const std::string cabUF = "<tpAmb>2</tpAmb><cUF>43</cUF><verAplic>RS20261216</verAplic>";
  const std::string ns = std::string(" xmlns=\"") + kNs + "\" versao=\"3.00\"";
  if (servico == "MDFeStatusServico") {
    Validar(dados, "consStatServMDFe_v3.00.xsd", "pedido");
    const std::string r = "<retConsStatServMDFe" + ns + ">" + cab + "<cStat>107</cStat><xMotivo>" + Texto(107) +
                          "</xMotivo><cUF>43</cUF><dhRecbto>" + Agora() + "</dhRecbto><tMed>1</tMed></retConsStatServMDFe>";
    Validar(r, "retConsStatServMDFe_v3.00.xsd", "resposta");
    return r;
  }
  if (servico == "MDFeRecepcaoSinc") {
    Validar(dados, "mdfe_v3.00.xsd", "pedido");
    int cStat = 0;
    std::string motivo;
    const std::string prot = Processar(dados, cStat, motivo);
    // The outer code is 100 whenever there is a protocol; the exact one stays inside it. A
    // decision of 150 gives 100 outside and 150 in infProt, while a rejection such as 226 appears
    // outside with no protocol.
    const std::string r = "<retMDFe" + ns + ">" + cabUF + "<cStat>" +
                          std::to_string(prot.empty() ? cStat : 100) + "</cStat><xMotivo>" +
                          (prot.empty() ? motivo : Texto(100)) + "</xMotivo>" + prot + "</retMDFe>";
    Validar(r, "retMDFe_v3.00.xsd", "resposta");
    return r;
  }
  if (servico == "MDFeRecepcao") {
    Validar(dados, "enviMDFe_v3.00.xsd", "pedido");
    // The lot is only stored under a new receipt number. Its manifests are decided when the
    // receipt is queried, so until then they are unknown to the other services.
    const std::string recibo = std::to_string(++recibo_);
    lotes_[recibo].push_back(dados);
    consultasLote_[recibo] = 0;
    const std::string r = "<retEnviMDFe" + ns + ">" + cabUF + "<cStat>103</cStat><xMotivo>" + Texto(103) +
                          "</xMotivo><infRec><nRec>" + recibo + "</nRec><dhRecbto>" + Agora() +
                          "</dhRecbto><tMed>1</tMed></infRec></retEnviMDFe>";
    Validar(r, "retEnviMDFe_v3.00.xsd", "resposta");
    return r;
  }
  if (servico == "MDFeRetRecepcao") {
    Validar(dados, "consReciMDFe_v3.00.xsd", "pedido");
    const std::string recibo = Campo(dados, "nRec");
    std::string r;
    if (!lotes_.count(recibo)) {
      r = "<retConsReciMDFe" + ns + ">" + cab + "<nRec>" + recibo + "</nRec><cStat>248</cStat><xMotivo>Rejeicao: "
          "Recibo inexistente</xMotivo><cUF>43</cUF></retConsReciMDFe>";
    } else if (consultasLote_[recibo]++ < ConsultasEmProcessamento) {
      // The counter is compared before it grows: with ConsultasEmProcessamento at 2, the queries
      // that see 0 and 1 answer 105 and the third gets the result.
      r = "<retConsReciMDFe" + ns + ">" + cab + "<nRec>" + recibo + "</nRec><cStat>105</cStat><xMotivo>" +
          Texto(105) + "</xMotivo><cUF>43</cUF></retConsReciMDFe>";
    } else {
      std::string prots;
      for (const auto& lote : lotes_[recibo]) {
        int cStat = 0;
        std::string motivo;
        std::string p = Processar(lote, cStat, motivo);
        if (p.empty()) {
          // Processar returns nothing for a rejection, but the lot answer needs one protMDFe per
          // manifest, so one is written here without nProt and digVal. The key is taken from the
          // Id that follows <infMDFe.
          const std::string id = Atributo(lote.substr(lote.find("<infMDFe")), "Id");
          p = "<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>RS20261216</verAplic><chMDFe>" +
              id.substr(4) + "</chMDFe><dhRecbto>" + Agora() + "</dhRecbto><cStat>" + std::to_string(cStat) +
              "</cStat><xMotivo>" + motivo + "</xMotivo></infProt></protMDFe>";
        }
        prots += p;
      }
      // 104 speaks for the lot alone: it is sent even when the manifest was rejected, and the
      // manifest's own result is in its infProt.
      r = "<retConsReciMDFe" + ns + ">" + cab + "<nRec>" + recibo + "</nRec><cStat>104</cStat><xMotivo>" +
          Texto(104) + "</xMotivo><cUF>43</cUF>" + prots + "</retConsReciMDFe>";
    }
    Validar(r, "retConsReciMDFe_v3.00.xsd", "resposta");
    return r;
  }
  if (servico == "MDFeRecepcaoEvento") {
    Validar(dados, "eventoMDFe_v3.00.xsd", "pedido");
    const std::string tipo = Campo(dados, "tpEvento");
    // From the event type to the group that carries its detail and the schema of that group, which
    // is checked separately from the event itself.
    const std::map<std::string, std::pair<std::string, std::string>> detalhes = {
        {"110111", {"evCancMDFe", "evCancMDFe_v3.00.xsd"}},
        {"110112", {"evEncMDFe", "evEncMDFe_v3.00.xsd"}},
        {"110114", {"evIncCondutorMDFe", "evIncCondutorMDFe_v3.00.xsd"}},
        {"110115", {"evIncDFeMDFe", "evInclusaoDFeMDFe_v3.00.xsd"}},
        {"110116", {"evPagtoOperMDFe", "evPagtoOperMDFe_v3.00.xsd"}},
        {"110117", {"evConfirmaServMDFe", "evConfirmaServMDFe_v3.00.xsd"}},
        {"110118", {"evAlteracaoPagtoServMDFe", "evAlteracaoPagtoServMDFe_v3.00.xsd"}}};
    const auto d = detalhes.find(tipo);
    if (d == detalhes.end()) {
      // Recorded for the test, yet the event still goes on to the decision and gets an answer.
      erros_.push_back("evento de tipo desconhecido " + tipo);
    } else {
      // The group is cut out and its opening tag rewritten with the namespace, which it otherwise
      // inherits from the event's root and would lose. The + 2 stands for the angle brackets:
      // evEncMDFe has 9 characters, so its content starts 11 after the group does.
      const auto i = dados.find("<" + d->second.first + ">");
      const auto f = dados.find("</" + d->second.first + ">");
      if (i == std::string::npos || f == std::string::npos)
        erros_.push_back("evento sem o grupo " + d->second.first);
      else
        Validar("<" + d->second.first + " xmlns=\"" + kNs + "\">" +
                    dados.substr(i + d->second.first.size() + 2, f - i - d->second.first.size() - 2) + "</" +
                    d->second.first + ">",
                d->second.second, "detalhe do evento");
    }
    const std::string chave = Campo(dados, "chMDFe");
    int cStat = DecisaoEvento;
    // An event needs a manifest authorised here; for an unknown key 217 replaces the test's
    // decision. This also means that the operator[] calls below, reached with 135 or 136, find an
    // existing entry.
    if (!manifestos_.count(chave)) cStat = 217;
    // Cancellation (110111) and closing (110112) both take the manifest off the list of those not
    // closed, but only when registered with 135.
    if (cStat == 135 && (tipo == "110111" || tipo == "110112")) manifestos_[chave].encerrado = true;
    // A number is used up even by a rejected event, since the Id of the answer needs it; nProt
    // itself is sent only with 135 or 136.
    const std::string nProt = std::to_string(++protocolo_);
    std::string r = "<retEventoMDFe" + ns + "><infEvento Id=\"ID" + nProt + "\">" + cab + "<cOrgao>" +
                    chave.substr(0, 2) + "</cOrgao><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" +
                    (cStat == 135 ? std::string("Evento registrado e vinculado a MDF-e") : Texto(cStat)) +
                    "</xMotivo><chMDFe>" + chave + "</chMDFe><tpEvento>" + tipo + "</tpEvento><xEvento>Evento" +
                    "</xEvento><nSeqEvento>" + Campo(dados, "nSeqEvento") + "</nSeqEvento><dhRegEvento>" + Agora() +
                    "</dhRegEvento>" + (cStat == 135 || cStat == 136 ? "<nProt>" + nProt + "</nProt>" : "") +
                    "</infEvento></retEventoMDFe>";
    Validar(r, "retEventoMDFe_v3.00.xsd", "resposta");
    if (cStat == 135 || cStat == 136) {
      // "</eventoMDFe>" has 13 characters, so the cut ends just after the event and the answer can
      // follow it.
      const std::string proc = "<procEventoMDFe xmlns=\"" + std::string(kNs) + "\" versao=\"3.00\">" +
                               dados.substr(0, dados.rfind("</eventoMDFe>") + 13) + r.substr(0) + "</procEventoMDFe>";
      std::string semNs = proc;
      // The answer element inside the processed event takes its namespace from the root.
      const std::string nsRet = " xmlns=\"" + std::string(kNs) + "\"";
      const auto p = semNs.find("<retEventoMDFe" + nsRet);
      // "<retEventoMDFe" has 14 characters; the declaration right after it is erased and the one
      // of the event stays.
      if (p != std::string::npos) semNs.erase(p + 14, nsRet.size());
      Validar(semNs, "procEventoMDFe_v3.00.xsd", "evento processado");
      manifestos_[chave].eventos.push_back(semNs);
    }
    // Runs last, so what the test changes reaches only the client: the answer was already checked
    // and the stored event keeps the original.
    if (AlterarRespostaEvento) AlterarRespostaEvento(r);
    return r;
  }
  if (servico == "MDFeDistribuicaoDFe") {
    // No published schema covers this form: its fields are checked one by one.
    if (dados.find(std::string("<distDFeInt xmlns=\"") + kNs + "\" versao=\"1.00\">") != 0 ||
        Campo(dados, "tpAmb") != "2" || (Campo(dados, "CNPJ").size() != 14 && Campo(dados, "CPF").size() != 11) ||
        dados.find("cUFAutor") != std::string::npos)
      erros_.push_back("pedido de distribuição fora do leiaute: " + dados);
    std::string docs;
    int nsu = 0;
    // Every query delivers the whole of Distribuir, numbered from 1; the NSU asked for is not
    // looked at.
    for (const auto& d : Distribuir) {
      const std::string numero = std::to_string(++nsu);
      // NSU has a fixed width of 15 digits: document 1 becomes fourteen zeros and a 1. The content
      // travels compressed and in Base64.
      docs += "<docZip NSU=\"" + std::string(15 - numero.size(), '0') + numero +
              "\" schema=\"" + d.schema + "\">" + fiscal::Base64Encode(fiscal::GzipCompactar(d.xml)) + "</docZip>";
    }
    const int cStat = docs.empty() ? 137 : 138;
    // ultNSU is the number of the last document sent. With three documents it ends in 3, below the
    // fixed maxNSU ending in 9, which tells the client that more remain.
    return "<retDistDFeInt xmlns=\"" + std::string(kNs) + "\" versao=\"1.00\"><tpAmb>2</tpAmb><verAplic>RS1</verAplic>"
           "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" +
           (cStat == 138 ? "Documento localizado" : "Nenhum documento localizado") +
           "</xMotivo><dhResp>" + Agora() + "</dhResp><ultNSU>" + std::string(14, '0') + std::to_string(nsu % 10) +
           "</ultNSU><maxNSU>000000000000009</maxNSU>" + (docs.empty() ? "" : "<loteDistDFeInt>" + docs + "</loteDistDFeInt>") +
           "</retDistDFeInt>";
  }
  if (servico == "MDFeConsNaoEnc") {
    Validar(dados, "consMDFeNaoEnc_v3.00.xsd", "pedido");
    std::string lista;
    // Lists the manifests held with 100 that no cancellation or closing has marked. The list
    // decides the code: 111 with at least one, 112 when empty.
    for (const auto& [chave, m] : manifestos_)
      if (m.cStat == 100 && !m.encerrado)
        lista += "<infMDFe><chMDFe>" + chave + "</chMDFe><nProt>" + m.nProt + "</nProt></infMDFe>";
    const int cStat = lista.empty() ? 112 : 111;
    const std::string r = "<retConsMDFeNaoEnc" + ns + ">" + cab + "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" +
                          (cStat == 111 ? "Consulta realizada com sucesso" : "Nao existem MDF-e nao encerrados") +
                          "</xMotivo><cUF>43</cUF>" + lista + "</retConsMDFeNaoEnc>";
    Validar(r, "retConsMDFeNaoEnc_v3.00.xsd", "resposta");
    return r;
  }
  if (servico == "MDFeConsulta") {
    Validar(dados, "consSitMDFe_v3.00.xsd", "pedido");
    const std::string chave = Campo(dados, "chMDFe");
    std::string r;
    const auto i = manifestos_.find(chave);
    if (i == manifestos_.end())
      r = "<retConsSitMDFe" + ns + ">" + cab + "<cStat>217</cStat><xMotivo>" + Texto(217) +
          "</xMotivo><cUF>43</cUF></retConsSitMDFe>";
    else
    {
      std::string eventos;
      // Events follow in the order they were registered. The manifest's status stays that of its
      // authorisation, so a cancellation or closing shows only in these events.
      for (const auto& e : i->second.eventos) eventos += e;
      const std::string inicio = "<retConsSitMDFe" + ns + ">" + cab + "<cStat>" + std::to_string(i->second.cStat) +
                                 "</cStat><xMotivo>" + Texto(i->second.cStat) + "</xMotivo><cUF>43</cUF>" +
                                 i->second.protocolo;
      // The pack gives procEventoMDFe of this answer a single open child, while the event
      // registered is eventoMDFe followed by retEventoMDFe: the answer is checked without
      // its events, and each event was checked against procEventoMDFe when registered.
      Validar(inicio + "</retConsSitMDFe>", "retConsSitMDFe_v3.00.xsd", "resposta");
      return inicio + eventos + "</retConsSitMDFe>";
    }
    Validar(r, "retConsSitMDFe_v3.00.xsd", "resposta");
    return r;
  }
  return "";
}

}  // namespace fiscal_teste
