/*
 * Keeps the correction letters of a fiscal note and sends them as events to the tax authority. A
 * letter is first stored without date or event, then listed with a sequence number worked out from
 * its position, and sending uses that number and fills in both columns. Those two columns are the
 * state the functions share: while they are null the letter can still be sent or deleted. A stored
 * event can later be read back into the structure the event component uses.
 */
#include "fiscalscreens/CartaCorrecao.h"

#include <libxml/tree.h>

#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/config/XmlFiscal.h"
#include "fiscal/xml/DocumentoXml.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace configfiscal {

namespace {

// An absent parent or element reads as empty, so optional fields need no test by the caller.
std::string texto(const xmlNode* pai, std::string_view nome) {
  const xmlNode* e = pai ? PrimeiroElemento(pai->children, nome) : nullptr;
  return e ? ::fiscal::TextoAparadoDe(e) : std::string();
}

// Empty counts as 0. The exceptions of std::stoi are replaced with a message that shows the stored
// content.
int inteiro(const std::string& s) {
  try {
    return s.empty() ? 0 : std::stoi(s);
  } catch (const std::exception&) {
    throw std::runtime_error("O evento armazenado tem um numero inválido: " + s);
  }
}

// A tab counts as a break too, so it never reaches the event text.
bool quebra(char ch) { return ch == '\r' || ch == '\n' || ch == '\t'; }

}  // namespace

// Gives the one-line form that is sent, measured and compared: "a\r\n\r\nb" becomes "a b".
std::string TextoDoEvento(const std::string& texto) {
  std::string r;
  bool branco = false;
  for (char ch : texto) {
    if (quebra(ch)) {
      branco = true;
      continue;
    }
    // A run of breaks is only remembered, and becomes one space when another character follows.
    // Breaks at the start or end therefore leave nothing, and none is added after an existing
    // space.
    if (branco && !r.empty() && r.back() != ' ') r += ' ';
    branco = false;
    r += ch;
  }
  while (!r.empty() && r.back() == ' ') r.pop_back();
  std::size_t i = 0;
  while (i < r.size() && r[i] == ' ') ++i;
  return r.substr(i);
}

// Gives the stored form, with every line closed by CR LF: "a\nb" becomes "a\r\nb\r\n".
std::string TextoGuardado(const std::string& texto) {
  std::string r, linha;
  auto fecha = [&] {
    r += linha + "\r\n";
    linha.clear();
  };
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char ch = texto[i];
    if (ch == '\r') {
      if (i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      fecha();
    } else if (ch == '\n') {
      fecha();
    } else {
      linha += ch;
    }
  }
  // Closes a last line that had no break. Text already ending in one gains no extra line, and an
  // empty text becomes a single CR LF.
  if (!linha.empty() || r.empty()) fecha();
  return r;
}

std::vector<CartaCCe> CartasDaNota(db::Connection& c, const NotaCCe& n) {
  const auto r = c.query(
      "SELECT Controle, Data, Correcao FROM tarquivofiscalcce WHERE DocOrigem = :pDO AND NumOrigem = :pNO AND "
      "DocFiscal = :pDF AND NumFiscal = :pNF ORDER BY Controle DESC",
      {{"pDO", n.documento}, {"pNO", n.numero}, {"pDF", n.docFiscal}, {"pNF", n.numFiscal}});
  std::vector<CartaCCe> v;
  // The rows come newest first, so numbering starts at the count: three letters get 3, 2, 1. The
  // number is not stored and depends on the rows present at the time of the query.
  int seq = static_cast<int>(r.size());
  for (const auto& l : r) {
    CartaCCe k;
    k.controle = l["Controle"].asInt();
    k.sequencia = seq--;
    k.data = l["Data"].isNull() ? std::string() : l["Data"].asString();
    k.correcao = l["Correcao"].asString();
    v.push_back(std::move(k));
  }
  return v;
}

Gravacao GravaCarta(db::Connection& c, const NotaCCe& n, const std::string& texto) {
  const std::string evento = TextoDoEvento(texto);
  // Counted in characters, not bytes, and on the one-line form, since that is what the event
  // carries.
  const int tam = static_cast<int>(rtl::Utf8Length(evento));
  if (tam < kMinimoCorrecao || tam > kMaximoCorrecao) return Gravacao::Tamanho;
  db::Transaction t(c);
  // The note's letters locked, so two workstations do not write the same text twice.
  const auto r = c.query(
      "SELECT Correcao FROM tarquivofiscalcce WHERE DocOrigem = :pDO AND NumOrigem = :pNO AND DocFiscal = :pDF AND "
      "NumFiscal = :pNF FOR UPDATE",
      {{"pDO", n.documento}, {"pNO", n.numero}, {"pDF", n.docFiscal}, {"pNF", n.numFiscal}});
  // Both sides are compared in the one-line form, so a text that differs from a stored one only in
  // its line breaks is still a repeat.
  for (const auto& l : r)
    if (TextoDoEvento(l["Correcao"].asString()) == evento) return Gravacao::Repetida;
  // Data and ArquivoFiscal are not given here; EnviaCarta fills them once the event is registered.
  c.execute("INSERT INTO tarquivofiscalcce (DocOrigem, NumOrigem, DocFiscal, NumFiscal, Correcao) VALUES (:pDO, :pNO, "
            ":pDF, :pNF, :pC)",
            {{"pDO", n.documento}, {"pNO", n.numero}, {"pDF", n.docFiscal}, {"pNF", n.numFiscal},
             {"pC", TextoGuardado(texto)}});
  t.commit();
  return Gravacao::Gravada;
}

// The null tests are part of the DELETE itself, so a letter that another workstation has sent
// since the list was shown is kept, and the result is false.
bool ExcluiCarta(db::Connection& c, const NotaCCe& n, std::int64_t controle) {
  const auto r = c.execute(
      "DELETE FROM tarquivofiscalcce WHERE Controle = :pC AND DocOrigem = :pDO AND NumOrigem = :pNO AND Data IS NULL "
      "AND ArquivoFiscal IS NULL",
      {{"pC", controle}, {"pDO", n.documento}, {"pNO", n.numero}});
  return r.affectedRows == 1;
}

EnvioCCe EnviaCarta(db::Connection& c, ::fiscal::TRUDaNFe& nfe, const NotaCCe& n, const CartaCCe& carta,
                    const std::string& cnpj, const rtl::DateTime& agora) {
  using namespace ::fiscal;
  EnvioCCe res;
  // The component is reused between sends. Leftover notes and events are cleared so that this
  // letter is the only event, which the reads of Evento[0] below rely on.
  nfe.NotasFiscais.Clear();
  nfe.EventoNFe.Evento.clear();
  nfe.EventoNFe.idLote = 1;
  TItemEvento& e = nfe.EventoNFe.New();
  e.InfEvento.chNFe = n.chave;
  e.InfEvento.CNPJ = lib::RemoveMascara(cnpj);
  e.InfEvento.dhEvento = agora;
  e.InfEvento.tpEvento = teCCe;
  // Comes from CartasDaNota, so the list should be fresh when a letter is sent.
  e.InfEvento.nSeqEvento = carta.sequencia;
  e.InfEvento.versaoEvento = "1.00";
  e.InfEvento.detEvento.xCorrecao = TextoDoEvento(carta.correcao);
  e.InfEvento.detEvento.setxCondUso("");
  auto& ws = nfe.WebServices().EnvEvento;
  // The authority answers on a worker thread, under the wait screen, while the screen
  // keeps repainting; the letter is recorded here, on this thread's connection.
  try {
    const auto espera = ui::openWait("Enviando carta de correção aguarde...");
    ui::EmSegundoPlano([&nfe] { nfe.EnviarEvento(1); });
  } catch (const std::exception& ex) {
    // The fields of the authority's answer are added to the exception text. The row is not touched
    // on this path, so the letter stays unsent.
    res.erro = std::string("Ocorreram erros ao enviar a Carta de Correção:\r\nLote: 1\r\nAmbiente: ") +
               (ws.EventoRetorno.tpAmb == taProducao ? "1" : "2") +
               "\r\nOrgao: " + std::to_string(ws.EventoRetorno.cOrgao) + "\r\n\r\nStatus: " +
               std::to_string(ws.EventoRetorno.cStat) + "\r\nMotivo: " + ws.EventoRetorno.xMotivo + "\r\n\r\n" +
               ex.what();
    return res;
  }
  const auto& ret = nfe.EventoNFe.Evento[0].RetInfEvento;
  // Only statuses 135 and 136 go on to the recording; any other is shown with its code and reason,
  // and the row stays as it was.
  if (ret.cStat != 135 && ret.cStat != 136) {
    res.erro = "Ocorreu o seguinte erro ao enviar a carta de correção:\r\nCódigo:" + std::to_string(ret.cStat) +
               "\r\nMotivo: " + ret.xMotivo;
    return res;
  }
  // Joins the signed event with the authority's answer, giving the form ItemDoEventoProcessado
  // reads back.
  const std::string proc = GerarProcEventoNFe(nfe.EventoNFe.Evento[0].XMLAssinado, ret.XML);
  const auto r = c.execute(
      "UPDATE tarquivofiscalcce SET Data = :pD, ArquivoFiscal = :pA WHERE Controle = :pC AND Data IS NULL",
      {{"pD", ret.dhRegEvento.date}, {"pA", proc}, {"pC", carta.controle}});
  // Data IS NULL in the update keeps a letter already recorded from being overwritten. No row
  // changed means the event exists at the authority but not here, so `registrada` stays false and
  // the message says so.
  if (r.affectedRows != 1) {
    res.erro = "A carta de correção foi registrada pela SEFAZ, porem não foi possivel gravar o evento em "
               "tarquivofiscalcce: a carta foi alterada ou excluida por outro usuario.";
    return res;
  }
  res.registrada = true;
  return res;
}

// A missing row and a letter without an event both give nothing.
std::optional<std::string> EventoDaCarta(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT ArquivoFiscal FROM tarquivofiscalcce WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty() || r[0]["ArquivoFiscal"].isNull()) return std::nullopt;
  return r[0]["ArquivoFiscal"].asString();
}

::fiscal::TItemEvento ItemDoEventoProcessado(const std::string& procEvento) {
  using namespace ::fiscal;
  // The nodes below belong to this document, so the item returned takes texts and numbers from
  // them and no pointers.
  TDocumentoXml doc(procEvento);
  const xmlNode* raiz = doc.Raiz();
  const xmlNode* ev = PrimeiroElemento(raiz, "evento");
  const xmlNode* ret = PrimeiroElemento(raiz, "retEvento");
  // Both halves are required: the event as sent and the authority's answer.
  if (!ev || !ret) throw std::runtime_error("O XML armazenado não é um evento processado da NF-e.");
  const xmlNode* inf = PrimeiroElemento(ev->children, "infEvento");
  const xmlNode* infRet = PrimeiroElemento(ret->children, "infEvento");
  if (!inf || !infRet) throw std::runtime_error("O XML armazenado não é um evento processado da NF-e.");
  TItemEvento item;
  TInfEvento& e = item.InfEvento;
  AtributoDe(inf, "Id", e.id);
  e.setcOrgao(inteiro(texto(inf, "cOrgao")));
  // Anything but "1", an absent element included, is taken as the test environment.
  e.tpAmb = texto(inf, "tpAmb") == "1" ? taProducao : taHomologacao;
  e.CNPJ = texto(inf, "CNPJ").empty() ? texto(inf, "CPF") : texto(inf, "CNPJ");
  e.chNFe = texto(inf, "chNFe");
  e.dhEvento = rtl::parseIsoDateTime(texto(inf, "dhEvento"));
  // Set, not read from the XML: this function is meant for correction letters only.
  e.tpEvento = teCCe;
  e.nSeqEvento = inteiro(texto(inf, "nSeqEvento"));
  e.versaoEvento = texto(inf, "verEvento");
  e.detEvento.xCorrecao = texto(inf, "xCorrecao");
  e.detEvento.setxCondUso(texto(inf, "xCondUso"));
  TRetInfEvento& r = item.RetInfEvento;
  r.cStat = inteiro(texto(infRet, "cStat"));
  r.xMotivo = texto(infRet, "xMotivo");
  r.nProt = texto(infRet, "nProt");
  r.chNFe = texto(infRet, "chNFe");
  r.nSeqEvento = inteiro(texto(infRet, "nSeqEvento"));
  r.dhRegEvento = rtl::parseIsoDateTime(texto(infRet, "dhRegEvento"));
  r.tpEvento = teCCe;
  // Marks the item as answered, since the return part was filled from the stored XML.
  item.Respondido = true;
  return item;
}

// The sequence is padded to two digits, so letter 3 gives a name starting with "CC-E 03".
std::string NomeArquivoCarta(int sequencia, const std::string& numFiscal, const std::string& chave) {
  return os::safeFileName("CC-E " + lib::CompletaZeros(std::to_string(sequencia), 2) + " " + numFiscal + " - " + chave);
}

}  // namespace configfiscal
