/*
 * Runs the NF-e operations over the notes, events and settings the component holds. An operation
 * loads its input into the matching web service object, executes it and, in most cases, hands a
 * failure's message to GerarException. Cancellations and correction letters both rebuild EventoNFe
 * and go out through EnviarEvento, so they replace the events that were there. The same settings
 * choose the service address, the schema file and the QR code version. The two builders at the
 * end, for the NFC-e QR code address and the contingency key, work by strict field order and
 * width.
 */
#include "fiscal/nfe/RUDaNFe.h"

#include <cstdio>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/ImpressaoNFe.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorSchema.h"

namespace fiscal {
namespace {

// Writes two digits per byte, high half first: byte 0x4A gives "4A", or "4a" with minusculas.
// Reading the bytes as unsigned char keeps values above 127 from becoming negative indexes.
std::string Hex(std::string_view bytes, bool minusculas) {
  static const char* const kMai = "0123456789ABCDEF";
  static const char* const kMin = "0123456789abcdef";
  const char* d = minusculas ? kMin : kMai;
  std::string r;
  r.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    r += d[c >> 4];
    r += d[c & 15];
  }
  return r;
}

}  // namespace

// A number that matches no known version falls back to ve400 instead of failing.
TfscVersaoDF VersaoDFDe(double versao) {
  bool ok = true;
  const TfscVersaoDF v = DblToVersaoDF(ok, versao);
  return ok ? v : ve400;
}
TfscVersaoDF DblToVersaoDFOu(double versao) { return VersaoDFDe(versao); }

// Keeps ASCII letters, digits, '-', '_' and '.', and strips leading dots only after the filter:
// "../a.xml" becomes "..a.xml" and then "a.xml". Different inputs can end up with the same name.
std::string NomeArquivoSeguro(const std::string& nome) {
  std::string r;
  for (char c : nome)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.')
      r += c;
  while (!r.empty() && r.front() == '.') r.erase(0, 1);
  if (r.empty()) r = "sem-nome";
  return r;
}

TRUDaNFe::TRUDaNFe() : webServices_(std::make_unique<TWebServices>(*this)) {}
TRUDaNFe::~TRUDaNFe() {
  // The destructor body runs before the members are destroyed, so this object is still whole while
  // the print component is told.
  if (danfe_) danfe_->ComponenteRemovido(this);
}

std::unique_ptr<TConfiguracoes> TRUDaNFe::CriarConfiguracoes() { return std::make_unique<TConfiguracoesNFe>(this); }

void TRUDaNFe::SetStatus(TStatusRUDaNFe s) {
  // Setting the current status again raises no callback. On a change the field is stored first, so
  // a handler that reads the status finds the new one.
  if (s == status_) return;
  status_ = s;
  if (OnStatusChange) OnStatusChange(s);
}

std::string TRUDaNFe::SchemaDoServico(const std::string& nomeServico) {
  bool ok = true;
  const TLayOut l = ServicoToLayOut(ok, nomeServico);
  return ok ? SchemaNFeToStr(LayOutToSchemaNFe(l)) : "";
}

std::string TRUDaNFe::GetNomeModeloDFe() { return ModeloDFToPrefixo(Configuracoes().Geral().ModeloDF()); }
std::string TRUDaNFe::GetNameSpaceURI() { return kNamespaceNFe; }

bool TRUDaNFe::ValidarComSchema(const std::string& xml, const std::string& arquivoSchema, std::string& erros) {
  // The lock covers the cache lookup, the loading and the validation itself, so a schema is loaded
  // once per path and validations on this component run one at a time. If loading throws, the
  // entry stays null and the next call tries again.
  std::lock_guard<std::mutex> g(mutexSchemas_);
  auto& s = schemas_[arquivoSchema];
  if (!s) s = std::make_unique<TSchemaXML>(arquivoSchema);
  return s->Validar(xml, erros);
}

bool TRUDaNFe::CstatConfirmada(int c) { return c == 100 || c == 150; }
bool TRUDaNFe::CstatProcessado(int c) {
  return c == 100 || c == 110 || c == 150 || c == 301 || c == 302 || c == 303;
}
bool TRUDaNFe::CstatCancelada(int c) { return c == 101 || c == 135 || c == 151 || c == 155; }

// Layouts before 3.10 do not use the authorisation service, and neither does NFC-e 3.10 in state
// 13 (Amazonas); other combinations from 3.10 on do.
bool TRUDaNFe::EhAutorizacao(TfscVersaoDF versao, TfscModeloDF modelo, int ufCodigo) const {
  if (versao < ve310) return false;
  return !(modelo == moNFCe && versao == ve310 && ufCodigo == 13);
}

void TRUDaNFe::LerServicoDeParams(TLayOut layout, double& versao, std::string& url, std::string& servico,
                                  std::string& soapAction) {
  TConfiguracoesNFe& c = Configuracoes();
  // Under SVC contingency the virtual authority takes the place of the issuer's state in the
  // lookup, so the address comes from its entry and not from the state's.
  std::string uf = c.WebServices().UF();
  if (c.Geral().FormaEmissao == teSVCAN) uf = "SVC-AN";
  if (c.Geral().FormaEmissao == teSVCRS) uf = "SVC-RS";
  versao = VersaoDFToDbl(c.Geral().VersaoDF);
  url.clear();
  servico.clear();
  soapAction.clear();
  // The qualified name reaches the base class lookup, which this method's own name hides. The
  // version goes in as the configured one.
  TRUDaDFe::LerServicoDeParams(GetNomeModeloDFe(), uf, c.WebServices().Ambiente, LayOutToServico(layout), versao, url,
                               servico, soapAction);
}

std::string TRUDaNFe::LerVersaoDeParams(TLayOut layout) {
  TConfiguracoesNFe& c = Configuracoes();
  const double v = TRUDaDFe::LerVersaoDeParams(GetNomeModeloDFe(), c.WebServices().UF(), c.WebServices().Ambiente,
                                               LayOutToServico(layout), VersaoDFToDbl(c.Geral().VersaoDF));
  return VersaoParaTexto(v);
}

std::string TRUDaNFe::GerarNomeArqSchema(TLayOut layout, double versaoServico) {
  const std::string base = SchemaDoServico(LayOutToServico(layout));
  // A service without a known layout has no schema name, so the result is an empty path and no
  // file is looked for.
  if (base.empty()) return "";
  double v = versaoServico;
  return LocalizarSchema(base, v);
}

std::string TRUDaNFe::GerarNomeArqSchemaEvento(TSchemaNFe schema, double versaoServico) {
  // Version 0 gives an empty path. Otherwise the name is the folder, the event schema's name,
  // "_v", the version and ".xsd"; only EPEC puts the model prefix before "_v", as its schema
  // differs by model.
  if (versaoServico == 0) return "";
  std::string pasta = Configuracoes().Arquivos().PathSchemas();
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  return pasta + SchemaEventoToNome(schema) + (schema == schEnvEPEC ? GetNomeModeloDFe() : "") + "_v" +
         VersaoParaTexto(versaoServico) + ".xsd";
}

// The tests go in order and the first match wins, so a text holding "<infNFe" counts as a note
// whatever else it contains. A text with none of the marks is also taken for a note.
TSchemaNFe TRUDaNFe::IdentificaSchema(const std::string& xml) {
  if (xml.find("<infNFe") != std::string::npos) return schNfe;
  if (xml.find("<infCanc") != std::string::npos) return schcancNFe;
  if (xml.find("<infInut") != std::string::npos) return schInutNFe;
  if (xml.find("<infEvento") == std::string::npos) return schNfe;
  const auto i = xml.find("<tpEvento>");
  const auto f = xml.find("</tpEvento>");
  // The 10 is the length of "<tpEvento>". A missing or misplaced tag leaves the type empty, which
  // ends in the correction letter schema like other unlisted types.
  const std::string tipo =
      i == std::string::npos || f == std::string::npos || f < i ? "" : Trim(xml.substr(i + 10, f - i - 10));
  if (tipo == "110111") return schEnvEventoCancNFe;
  if (tipo == "210200" || tipo == "210210" || tipo == "210220" || tipo == "210240") return schEnvConfRecebto;
  if (tipo == "110140") return schEnvEPEC;
  return schEnvCCe;
}

// ---- operations ----------------------------------------------------------------------

bool TRUDaNFe::Enviar(const std::string& lote, bool imprimir, bool sincrono, bool zipado) {
  // Both results are cleared before the checks, so a batch refused here does not leave the
  // previous answer to be read as its own.
  WebServices().Enviar.Clear();
  WebServices().Retorno.Clear();
  if (NotasFiscais.empty()) GerarException("ERRO: Nenhuma NF-e adicionada ao Lote");
  if (NotasFiscais.Count() > 50)
    GerarException("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                   std::to_string(NotasFiscais.Count()));
  NotasFiscais.Assinar(true);
  // Each note is checked once, inside the batch as it is sent. A batch refused is told as
  // its first note refused alone, in that note's own words; with every note sound, the
  // batch's own fault is what stands.
  bool r = false;
  try {
    r = WebServices().Envia(lote, sincrono, zipado);
  } catch (const ERUDaNFeLoteRecusado&) {
    NotasFiscais.Validar();
    throw;
  }
  // Printing depends on each note's own status, not on the batch result: an authorised note is
  // printed even when others in the batch were refused.
  if (imprimir && DANFE())
    for (auto& n : NotasFiscais)
      if (n->Confirmada()) n->Imprimir();
  return r;
}

bool TRUDaNFe::Consultar(const std::string& chave, bool extrairEventos) {
  if (NotasFiscais.empty() && chave.empty())
    GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
  TNFeConsulta& c = WebServices().Consulta;
  c.ExtrairEventos = extrairEventos;
  // A given key takes over from the loaded notes, which are discarded. Without one, the loaded
  // notes are queried in turn; a failure does not stop the loop but makes the final result false.
  if (!chave.empty()) {
    NotasFiscais.Clear();
    c.NFeChave = chave;
    return c.Executar();
  }
  bool todas = true;
  for (auto& n : NotasFiscais) {
    c.NFeChave = n->NumID();
    if (!c.Executar()) todas = false;
  }
  return todas;
}

bool TRUDaNFe::Cancelamento(const std::string& justificativa, std::int64_t lote) {
  if (NotasFiscais.empty()) GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!");
  TNFeConsulta& c = WebServices().Consulta;
  // Each note is queried first, because the cancellation event needs its protocol number, and then
  // goes in a batch of its own. With three notes that is three queries and three batches; those
  // sent before a failure stay sent.
  for (auto& n : NotasFiscais) {
    c.NFeChave = n->NumID();
    if (!c.Executar()) GerarException(c.Msg);
    EventoNFe.Evento.clear();
    TItemEvento& e = EventoNFe.New();
    e.InfEvento.CNPJ = n->NFe().Emit.CNPJCPF;
    e.InfEvento.chNFe = c.NFeChave;
    e.InfEvento.dhEvento = rtl::DateTime::now();
    e.InfEvento.tpEvento = teCancelamento;
    e.InfEvento.detEvento.nProt = c.Protocolo;
    e.InfEvento.detEvento.xJust = justificativa;
    if (!EnviarEvento(lote)) GerarException(WebServices().EnvEvento.Msg);
  }
  return true;
}

bool TRUDaNFe::EnviarEvento(std::int64_t idLote) {
  if (EventoNFe.Evento.empty()) GerarException("ERRO: Nenhum Evento adicionado ao Lote");
  EventoNFe.SepararPartesInteressadas();
  // The limit applies to the events as they stand after SepararPartesInteressadas, so the split
  // has to come before the count. Exactly 20 still passes.
  if (EventoNFe.Evento.size() > 20)
    GerarException("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: " +
                   std::to_string(EventoNFe.Evento.size()));
  TNFeEnvEvento& ws = WebServices().EnvEvento;
  ws.idLote = idLote;
  for (TItemEvento& item : EventoNFe.Evento) {
    TInfEvento& e = item.InfEvento;
    // Zero means the caller gave no sequence number; a number already set is kept.
    if (e.nSeqEvento == 0) e.nSeqEvento = 1;
    e.tpAmb = Configuracoes().WebServices().Ambiente;
    // With no notes loaded there is nothing to complete the event from, so the caller must have
    // filled in its key, CNPJ and protocol.
    if (NotasFiscais.empty()) continue;
    const std::string chave = SomenteNumeros(e.chNFe);
    NotaFiscal* nota = nullptr;
    // An event without a key belongs to the first note. Otherwise the key, reduced to digits, must
    // match a loaded note.
    if (chave.empty()) {
      nota = &NotasFiscais[0];
    } else {
      for (auto& n : NotasFiscais)
        if (n->NumID() == chave) {
          nota = n.get();
          break;
        }
      if (!nota) GerarException("Não existe NFe com a chave [" + chave + "] carregada");
      if (!nota) continue;
    }
    if (Trim(e.CNPJ).empty()) e.CNPJ = nota->NFe().Emit.CNPJCPF;
    if (chave.empty()) e.chNFe = nota->NumID();
    // A cancellation's protocol comes from the event itself, then from the loaded note, and only
    // as a last resort from a query to the authority.
    if (e.tpEvento == teCancelamento && Trim(e.detEvento.nProt).empty()) {
      e.detEvento.nProt = nota->NFe().procNFe.nProt;
      if (Trim(e.detEvento.nProt).empty()) {
        TNFeConsulta& c = WebServices().Consulta;
        c.NFeChave = e.chNFe;
        if (!c.Executar()) GerarException(c.Msg);
        e.detEvento.nProt = c.Protocolo;
      }
    }
  }
  const bool r = ws.Executar();
  if (!r) GerarException(ws.Msg);
  return r;
}

bool TRUDaNFe::EnviarCartaCorrecao(std::int64_t idLote) {
  // The letters are copied into EventoNFe, replacing its events, and CartaCorrecao stays
  // unchanged. The type is forced to teCCe whatever the copied event held.
  EventoNFe.Evento.clear();
  for (const TItemEvento& c : CartaCorrecao.Evento) {
    TItemEvento& e = EventoNFe.New();
    e.InfEvento = c.InfEvento;
    e.InfEvento.setcOrgao(c.InfEvento.cOrgao());
    e.InfEvento.detEvento.setxCondUso(c.InfEvento.detEvento.xCondUso());
    e.InfEvento.tpEvento = teCCe;
  }
  return EnviarEvento(idLote);
}

bool TRUDaNFe::Inutilizar(const std::string& cnpj, const std::string& justificativa, int ano, int serie,
                          int numInicial, int numFinal) {
  // The document model comes from the settings, not from the loaded notes, so it must be set to
  // the model whose numbers are being voided.
  WebServices().Inutiliza(cnpj, justificativa, ano, Configuracoes().Geral().ModeloDFCodigo(), serie, numInicial,
                          numFinal);
  return true;
}

bool TRUDaNFe::DistribuicaoDFe(int cUFAutor, const std::string& cnpjcpf, const std::string& ultNSU,
                               const std::string& nsu, const std::string& chNFe) {
  TDistribuicaoDFe& d = WebServices().DistribuicaoDFe;
  // Emptying the request first keeps values of an earlier query out of this one.
  d.Pedido = {};
  d.Pedido.cUFAutor = cUFAutor;
  d.Pedido.CNPJCPF = cnpjcpf;
  d.Pedido.ultNSU = ultNSU;
  d.Pedido.NSU = nsu;
  d.Pedido.Chave = chNFe;
  const bool r = d.Executar();
  if (!r) GerarException(d.Msg);
  return r;
}

bool TRUDaNFe::AdministrarCSC(const std::string& raizCNPJ, TfscIndOperacao indOP, int idCSC,
                              const std::string& codigoCSC) {
  TAdministrarCSCNFCe& s = WebServices().AdministrarCSCNFCe;
  s.RaizCNPJ = raizCNPJ;
  s.indOP = indOP;
  s.IdCSC = idCSC;
  s.CodigoCSC = codigoCSC;
  const bool r = s.Executar();
  if (!r) GerarException(s.Msg);
  return r;
}

void TRUDaNFe::EnviarEmail(const std::string& para, const std::string& assunto,
                           const std::vector<std::string>* mensagem, const std::vector<std::string>* cc,
                           const std::vector<std::string>* anexos, const std::string* dadosAnexo,
                           const std::string& nomeArq, const std::vector<std::string>* replyTo,
                           const std::vector<std::string>* bcc) {
  SetStatus(stNFeEmail);
  try {
    TRUDaDFe::EnviarEmail(para, assunto, mensagem, cc, anexos, dadosAnexo, nomeArq, replyTo, bcc);
  } catch (...) {
    // The status goes back to idle on failure too; otherwise the component would keep showing that
    // it is sending mail.
    SetStatus(stIdle);
    throw;
  }
  SetStatus(stIdle);
}

void TRUDaNFe::ImprimirEvento() {
  if (!DANFE()) GerarException("Componente DANFE não associado.");
  if (DANFE()) DANFE()->ImprimirEVENTO();
}

void TRUDaNFe::ImprimirEventoPDF() {
  if (!DANFE()) GerarException("Componente DANFE não associado.");
  if (DANFE()) DANFE()->ImprimirEVENTOPDF(nullptr);
}

void TRUDaNFe::ImprimirInutilizacao() {
  if (!DANFE()) GerarException("Componente DANFE não associado.");
  if (DANFE()) DANFE()->ImprimirINUTILIZACAO();
}

void TRUDaNFe::ImprimirInutilizacaoPDF() {
  if (!DANFE()) GerarException("Componente DANFE não associado.");
  if (DANFE()) DANFE()->ImprimirINUTILIZACAOPDF(nullptr);
}

void TRUDaNFe::EnviarEmailEvento(const std::string& para, const std::string& assunto,
                                 const std::vector<std::string>* mensagem, const std::vector<std::string>* cc,
                                 const std::vector<std::string>* anexos, const std::vector<std::string>* replyTo) {
  if (EventoNFe.Evento.empty()) throw ERUDaNFeException("ERRO: Nenhum Evento adicionado ao Lote");
  // The message carries one event's document under that event's name; the events of a
  // batch go one per message.
  if (EventoNFe.Evento.size() > 1)
    throw ERUDaNFeException("Envie um evento por e-mail: o lote tem " + std::to_string(EventoNFe.Evento.size()) +
                            " eventos");
  const TItemEvento& e = EventoNFe.Evento.front();
  // What goes to the customer is the event as the authority registered it, never the
  // request alone.
  const std::string proc = ProcEventoDoItem(e, EventoNFe.Versao);
  if (proc.empty())
    throw ERUDaNFeException("Evento sem registro da autoridade não pode ser enviado por e-mail: " +
                            (e.InfEvento.id.empty() ? e.InfEvento.CalcularId() : e.InfEvento.id));
  if (!DANFE()) throw ERUDaNFeException("Componente DANFE não associado.");
  // Working on a copy keeps the generated PDFs out of the caller's own list. They are created
  // before ArquivosPDFGerados is read, since that is where their paths come from.
  std::vector<std::string> lista = anexos ? *anexos : std::vector<std::string>{};
  DANFE()->ImprimirEVENTOPDF(nullptr);
  for (const std::string& a : DANFE()->ArquivosPDFGerados()) lista.push_back(a);
  // The attachment's name keeps only the digits of the id: "ID110111..." gives
  // "110111...-procEventoNFe.xml".
  const std::string id = e.InfEvento.id.empty() ? e.InfEvento.CalcularId() : e.InfEvento.id;
  EnviarEmail(para, assunto, mensagem, cc, &lista, &proc, SomenteNumeros(id) + "-procEventoNFe.xml", replyTo);
}

bool TRUDaNFe::GravarStream(std::ostream& saida) {
  saida << EventoNFe.GerarXML();
  // Flushing brings a delayed write error into the stream's state before that state is returned.
  saida.flush();
  return static_cast<bool>(saida);
}

// ---- NFC-e QR code -------------------------------------------------------------------

TfscVersaoQrCode TRUDaNFe::AjustarVersaoQRCode(TfscVersaoQrCode versaoQRCode, TfscVersaoDF versaoXML) {
  // Up to layout 3.10 the QR code is veqr000 whatever the settings say. Later layouts do not take
  // veqr000, so it is raised to veqr100, and other settings stand.
  if (versaoXML <= ve310) return veqr000;
  return versaoQRCode == veqr000 ? veqr100 : versaoQRCode;
}

std::string TRUDaNFe::GetURLQRCode(int cUF, TfscTipoAmbiente tipoAmbiente, const std::string& chaveNFe,
                                   const std::string& destinatario, const rtl::DateTime& dataHoraEmissao,
                                   rtl::Decimal valorTotalNF, rtl::Decimal valorTotalICMS,
                                   const std::string& digestValue, double versao) {
  TGeralConfNFe& g = Configuracoes().Geral();
  // The hash would otherwise be made of public data only: anyone could forge it.
  if (g.CSC().empty()) GerarException("CSC não informado: impossível gerar o QR Code da NFC-e");
  const TfscVersaoQrCode vqr = AjustarVersaoQRCode(g.VersaoQRCode, VersaoDFDe(versao));
  const std::string urlBase = LerURLDeParams("NFCe", CodigoUFToStr(cUF), tipoAmbiente, "URL-QRCode",
                                             VersaoQrCodeToDbl(vqr));
  const std::string chave = SomenteNumeros(chaveNFe);
  const std::string dest = Trim(destinatario);
  // States 35, 41 and 50 (São Paulo, Paraná, Mato Grosso do Sul) get the date and digest in
  // lower-case hex. The case matters because both texts are hashed below; the final hash is upper
  // case for all states.
  const bool minusculas = cUF == 35 || cUF == 41 || cUF == 50;
  const std::string dataHex = Hex(DataHoraComFusoUF(cUF, dataHoraEmissao), minusculas);
  const std::string digestHex = Hex(digestValue, minusculas);
  const auto idCSC = LerInteiro(g.IdCSC());
  // An identifier that is not a number counts as 0. Going through an integer also drops leading
  // zeros, which version 2.00 relies on.
  const std::int64_t nToken = idCSC.value_or(0);
  std::string token = std::to_string(nToken);
  // Older versions need exactly six digits: 1 becomes "000001", and a longer number keeps its last
  // six.
  if (vqr != veqr200) {
    token = PreencherEsquerda(token, 6);
    token = token.substr(token.size() - 6);
  }
  const std::string total = valorTotalNF.plain(2);
  const std::string icms = valorTotalICMS.plain(2);
  std::string param;
  if (vqr == veqr200) {
    param = chave + "|" + VersaoQrCodeToStr(vqr) + "|" + TipoAmbienteToStr(tipoAmbiente) + "|";
    // Only a note issued offline (emission type 9 in its key) carries the day, total and digest,
    // as the authority may not hold the note yet when the code is read. Day 5 is written "05".
    if (TipoEmissaoDaChave(chave) == 9) {
      char dia[8];
      std::snprintf(dia, sizeof dia, "%.2d", dataHoraEmissao.date.day);
      param += std::string(dia) + "|" + total + "|" + digestHex + "|";
    }
  } else {
    param = "chNFe=" + chave + "&nVersao=100&tpAmb=" + TipoAmbienteToStr(tipoAmbiente) +
            (dest.empty() ? "" : "&cDest=" + dest) + "&dhEmi=" + dataHex + "&vNF=" + total + "&vICMS=" + icms +
            "&digVal=" + digestHex + "&cIdToken=";
  }
  // The hash covers the parameters exactly as they appear in the address, then the token and the
  // CSC with nothing between. The CSC itself is never put in the address, and any later change to
  // param or token would make the hash wrong.
  const std::string hash = Hex(SHA1(param + token + g.CSC()), false);
  if (vqr == veqr200)
    return urlBase + (urlBase.find("?p=") == std::string::npos ? "?p=" : "") + param + token + "|" + hash;
  // The configured address may already hold a query, in which case the parameters continue it with
  // "&" instead of opening one with "?".
  return urlBase + (urlBase.find('?') != std::string::npos ? "&" : "?") + param + token + "&cHashQRCode=" + hash;
}

std::string TRUDaNFe::GetURLConsultaNFCe(int cUF, TfscTipoAmbiente tipoAmbiente, double versao) {
  // The same version adjustment as for the QR code keeps the two addresses of a note on the same
  // version.
  const TfscVersaoQrCode vqr = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, VersaoDFDe(versao));
  return LerURLDeParams("NFCe", CodigoUFToStr(cUF), tipoAmbiente, "URL-ConsultaNFCe", VersaoQrCodeToDbl(vqr));
}

// ---- contingency key -----------------------------------------------------------------

std::string TRUDaNFe::GerarChaveContingencia(const TNFe& nfe) {
  const bool exterior = nfe.Dest.EnderDest.UF == "EX";
  std::string uf;
  if (exterior) {
    uf = "99";
  } else {
    // An outgoing note takes the recipient's municipality, an incoming one the issuer's. The first
    // two digits of the municipality code are the state: 3550308 gives "35".
    const int cMun = nfe.Ide.tpNF == tnSaida ? nfe.Dest.EnderDest.cMun : nfe.Emit.EnderEmit.cMun;
    uf = std::to_string(cMun).substr(0, 2);
  }
  const TfscTipoEmissao t = nfe.Ide.tpEmis;
  // Emission types outside these four are written as "0".
  const std::string tipo =
      (t == teContingencia || t == teFSDA || t == teSVCAN || t == teSVCRS) ? TipoEmissaoToStr(t) : "0";
  // A foreign recipient gets fourteen zeros; a CPF of 11 digits is padded on the left to 14.
  std::string doc = exterior ? std::string(14, '0') : Trim(nfe.Dest.CNPJCPF);
  if (!exterior) doc = doc.size() > 14 ? doc.substr(0, 14) : PreencherEsquerda(doc, 14);
  const std::int64_t raw = nfe.Total.ICMSTot.vNF.raw();
  // The raw value counts ten-thousandths, and half a centavo rounds away from zero: 12.345 is
  // 123450, plus 50 is 123500, divided by 100 is 1235. The sign is then dropped and the amount
  // takes 14 digits.
  const std::int64_t centavos = (raw >= 0 ? raw + 50 : raw - 50) / 100;
  std::string valor = PreencherEsquerda(std::to_string(centavos < 0 ? -centavos : centavos), 14);
  valor = valor.substr(valor.size() - 14);
  // The flags say whether there is ICMS and ICMS-ST: "1" for a value other than zero, "2" for
  // none.
  const std::string icms = nfe.Total.ICMSTot.vICMS.raw() != 0 ? "1" : "2";
  const std::string st = nfe.Total.ICMSTot.vST.raw() != 0 ? "1" : "2";
  char dia[4];
  std::snprintf(dia, sizeof dia, "%02d", nfe.Ide.dEmi.date.day);
  const std::string base = uf + tipo + doc + valor + icms + st + dia;
  // The widths add up to 2 + 1 + 14 + 14 + 1 + 1 + 2 = 35. A municipality code of 0 gives a
  // one-digit state and is refused here, as is a document number with letters or punctuation.
  if (base.size() != 35 || !SoDigitos(base))
    throw ERUDaNFeException("Chave de contingência com parte não numérica: " + base);
  // Modulo 11 check digit: from the right the weights run 2 to 9 and start again, so the ninth
  // digit has weight 2 once more.
  int soma = 0, peso = 2;
  for (auto it = base.rbegin(); it != base.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  // Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so both become 0. A sum
  // of 47 leaves 3 and gives 8. The finished key has 36 digits.
  const int dv = resto < 2 ? 0 : 11 - resto;
  return base + std::to_string(dv);
}

}  // namespace fiscal
