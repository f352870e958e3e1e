/*
 * Prints invoices, their events and number voidings by choosing a layout, having it built as a
 * report document and passing that to the preview, the printer, PDF files or a stream. The
 * Documento methods produce one document each, and the Imprimir methods gather the notes or
 * events, then chain the documents into one job or stream, or write one file apiece. Events and
 * voidings come from the linked component, which must be assigned first. The file variants share
 * arquivoPDF_, reset at the start of each run, and use up the document name set by the caller.
 */
#include "fiscal/impressao/RUDaNFeDANFeRL.h"

#include <QIODevice>

#include "fiscal/impressao/DANFeRLComum.h"
#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/SaidaImpressao.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"

namespace fiscal {

QString TFonte::Familia() const {
  switch (Nome) {
    case nfCourierNew: return QStringLiteral("Courier New");
    case nfArial: return QStringLiteral("Arial");
    // Leaves the switch for the return below, which also serves any value without a case of its
    // own.
    case nfTimesNewRoman: break;
  }
  return QStringLiteral("Times New Roman");
}

bool StatusCancelada(int cStat) { return cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155; }
bool StatusDenegada(int cStat) { return cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302; }

TStatusDANFe StatusDANFe(const TNFe& nfe, bool cancelada) {
  TStatusDANFe s;
  const int cStat = nfe.procNFe.cStat;
  // The flag comes before the stored status, so a note still recorded as 100 prints as cancelled
  // once the caller says so.
  if (cancelada) {
    s.texto = s.faixa = "NF-e CANCELADA";
  } else if (cStat <= 0) {
    // Only normal and SCAN emission count as unsent here. A note issued in another contingency
    // mode without an answer keeps the defaults: no status text and the protocol box shown.
    if (nfe.Ide.tpEmis == teNormal || nfe.Ide.tpEmis == teSCAN) {
      s.texto = "NF-E NÃO ENVIADA PARA SEFAZ";
      s.protocolo = false;
      s.semValor = "NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL";
    }
  } else if (cStat == 100 || cStat == 150) {
    // authorised: no status text
  } else if (StatusCancelada(cStat)) {
    s.texto = s.faixa = "NF-e CANCELADA";
  } else if (StatusDenegada(cStat)) {
    s.texto = s.faixa = "NF-e DENEGADA";
  } else {
    // An answer outside the known groups shows the reason it came with, hides the protocol and
    // gets no banner.
    s.texto = nfe.procNFe.xMotivo;
    s.protocolo = false;
  }
  return s;
}

TRUDaNFeDANFeRL::TRUDaNFeDANFeRL() = default;

// Reads the layout in force, so choose the layout before switching this on; under portrait the
// request is dropped, not remembered.
void TRUDaNFeDANFeRL::setExibeEAN(bool v) { exibeEAN_ = TipoDANFE() == tiRetrato ? false : v; }

void TRUDaNFeDANFeRL::SetTipoDANFE(TfscTipoImpressao tipo) {
  TRUDaNFeDANFEClass::SetTipoDANFE(tipo);
  // Keeps the rule of setExibeEAN when the layout changes afterwards. Going back to landscape does
  // not switch the barcode on again.
  if (tipo == tiRetrato) exibeEAN_ = false;
}

TfscTipoImpressao TRUDaNFeDANFeRL::LayoutDaNota(const TNFe& nfe) const {
  // A note issued for portrait does not insist on it: with TipoDANFE set to tiPaisagem it prints
  // in landscape, while one issued as tiSimplificado stays simplified.
  return nfe.Ide.tpImp == tiPaisagem || nfe.Ide.tpImp == tiSimplificado ? nfe.Ide.tpImp : TipoDANFE();
}

report::Document TRUDaNFeDANFeRL::DocumentoDANFE(const TNFe& nfe, bool pdf) const {
  report::Document doc;
  switch (LayoutDaNota(nfe)) {
    case tiPaisagem: doc = MontarDANFePaisagem(*this, nfe, pdf); break;
    case tiSimplificado: doc = MontarDANFeSimplificado(*this, nfe); break;
    // Portrait also takes in every remaining value that TipoDANFE may hold.
    default: doc = MontarDANFeRetrato(*this, nfe, pdf); break;
  }
  if (pdf) {
    doc.title = form::Q("DANFE - Nota fiscal nº " + danfe::NumeroNota(nfe.Ide.nNF));
    doc.keywords = form::Q(danfe::PalavrasChave(nfe, true));
  }
  return doc;
}

report::Document TRUDaNFeDANFeRL::DocumentoEvento(const TItemEvento& evento, const TNFe* nfe) const {
  return MontarEventoNFe(*this, evento, nfe);
}

report::Document TRUDaNFeDANFeRL::DocumentoInutilizacao(const TNFe* nfe) const {
  // Request and answer are both read from the component, so without one there is nothing to lay
  // out.
  if (!RUDaNFe()) throw ERUDaNFeException("Componente RUDaNFe não atribuído");
  return MontarInutilizacaoNFe(*this, RUDaNFe()->InutNFe, RUDaNFe()->WebServices().Inutilizacao.Retorno, nfe);
}

void TRUDaNFeDANFeRL::ImprimirDANFE(const TNFe* nfe) {
  const auto notas = NotasAImprimir(nfe);
  if (notas.empty()) throw ERUDaNFeException("Nenhuma NF-e para imprimir");
  report::Document todos;
  // The notes become one job, so the user gets a single preview or print run for the whole batch.
  for (const TNFe* n : notas) {
    Encadear(todos, DocumentoDANFE(*n, false));
  }
  todos.title = QStringLiteral("DANFe");
  MostrarOuImprimir(std::move(todos), *this, QStringLiteral("DANFe"));
}

void TRUDaNFeDANFeRL::ImprimirDANFECancelado(const TNFe* nfe) { TRUDaDFeDANFeReport::ImprimirDANFECancelado(nfe); }

void TRUDaNFeDANFeRL::ImprimirDANFEPDF(const TNFe* nfe) {
  arquivoPDF_.clear();
  // The name is taken and cleared before anything can fail, so it serves this call alone and
  // cannot leak into the next one, even when there are no notes.
  const std::string nome = NomeDocumento();
  LimparNomeDocumento();
  const auto notas = NotasAImprimir(nfe);
  if (notas.empty()) throw ERUDaNFeException("Nenhuma NF-e para imprimir");
  for (const TNFe* n : notas) {
    const std::string chave = SomenteDigitos(n->infNFe.ID);
    const std::string padrao = chave + "-nfe.pdf";
    // Without a caller's name the file is named after the access key. With one, NomeNaColecao also
    // receives the number of notes and the key, since one name has to serve the whole batch.
    const std::string arquivo =
        nome.empty() ? NomeArquivoPDF(padrao) : IncluirSeparador(PathPDF()) + NomeNaColecao(nome, notas.size(), chave);
    const std::string gravado = GravarPDF(DocumentoDANFE(*n, true), *this, arquivo);
    if (!arquivoPDF_.empty()) arquivoPDF_ += "\r\n";
    // Added after each file is written, so if a later note fails the list still names the files
    // already finished.
    arquivoPDF_ += gravado;
  }
}

// Leaves the document name and the list of written files untouched, as no file is involved.
void TRUDaNFeDANFeRL::ImprimirDANFEPDF(QIODevice* stream, const TNFe* nfe) {
  if (!stream) throw ERUDaNFeException("AStream precisa estar definido");
  const auto notas = NotasAImprimir(nfe);
  if (notas.empty()) throw ERUDaNFeException("Nenhuma NF-e para imprimir");
  report::Document todos;
  for (const TNFe* n : notas) {
    Encadear(todos, DocumentoDANFE(*n, true));
  }
  GravarPDF(todos, *stream);
}

std::vector<std::pair<const TItemEvento*, const TNFe*>> TRUDaNFeDANFeRL::EventosAImprimir(const TNFe* nfe) const {
  if (!RUDaNFe()) throw ERUDaNFeException("Componente RUDaNFe não atribuído");
  std::vector<std::pair<const TItemEvento*, const TNFe*>> r;
  TRUDaNFe& c = *RUDaNFe();
  for (const TItemEvento& e : c.EventoNFe.Evento) {
    // A note given by the caller is paired with every event without comparing keys. Otherwise the
    // first loaded note whose key has the same digits is used, and null remains when none matches.
    // The pointers refer to the component's own collections, so these must not change while the
    // result is in use.
    const TNFe* par = nfe;
    if (!nfe) {
      const std::string chave = SomenteDigitos(e.InfEvento.chNFe);
      for (auto& n : c.NotasFiscais)
        if (SomenteDigitos(n->NFe().infNFe.ID) == chave) {
          par = &n->NFe();
          break;
        }
    }
    r.emplace_back(&e, par);
  }
  if (r.empty()) throw ERUDaNFeException("Nenhum evento para imprimir");
  return r;
}

void TRUDaNFeDANFeRL::ImprimirEVENTO(const TNFe* nfe) {
  report::Document todos;
  for (const auto& [e, n] : EventosAImprimir(nfe)) {
    Encadear(todos, DocumentoEvento(*e, n));
  }
  MostrarOuImprimir(std::move(todos), *this, QStringLiteral("Evento NF-e"));
}

void TRUDaNFeDANFeRL::ImprimirEVENTOPDF(const TNFe* nfe) {
  arquivoPDF_.clear();
  const std::string nome = NomeDocumento();
  LimparNomeDocumento();
  const auto eventos = EventosAImprimir(nfe);
  for (const auto& [e, n] : eventos) {
    // An event without a stored id gets a calculated one, because the id names the file.
    std::string id = SomenteDigitos(e->InfEvento.id.empty() ? e->InfEvento.CalcularId() : e->InfEvento.id);
    const std::string arquivo = nome.empty() ? NomeArquivoPDF(id + "-procEventoNFe.pdf")
                                             : IncluirSeparador(PathPDF()) + NomeNaColecao(nome, eventos.size(), id);
    const std::string gravado = GravarPDF(DocumentoEvento(*e, n), *this, arquivo);
    if (!arquivoPDF_.empty()) arquivoPDF_ += "\r\n";
    arquivoPDF_ += gravado;
  }
}

void TRUDaNFeDANFeRL::ImprimirEVENTOPDF(QIODevice* stream, const TNFe* nfe) {
  if (!stream) throw ERUDaNFeException("AStream precisa estar definido");
  report::Document todos;
  for (const auto& [e, n] : EventosAImprimir(nfe)) {
    Encadear(todos, DocumentoEvento(*e, n));
  }
  GravarPDF(todos, *stream);
}

void TRUDaNFeDANFeRL::ImprimirINUTILIZACAO(const TNFe* nfe) {
  if (!RUDaNFe()) throw ERUDaNFeException("Componente RUDaNFe não atribuído");
  MostrarOuImprimir(DocumentoInutilizacao(nfe), *this, QStringLiteral("Inutilização NF-e"));
}

void TRUDaNFeDANFeRL::ImprimirINUTILIZACAOPDF(const TNFe* nfe) {
  // Checked here as well as in DocumentoInutilizacao, because the id for the file name is read
  // from the component first.
  if (!RUDaNFe()) throw ERUDaNFeException("Componente RUDaNFe não atribuído");
  arquivoPDF_.clear();
  const std::string id = SomenteDigitos(RUDaNFe()->InutNFe.ID());
  const std::string arquivo = NomeArquivoPDF(id + "-procInutNFe.pdf");
  // Cleared only after NomeArquivoPDF has run, so a name set by the caller is still in place when
  // the file name is built.
  LimparNomeDocumento();
  arquivoPDF_ = GravarPDF(DocumentoInutilizacao(nfe), *this, arquivo);
}

void TRUDaNFeDANFeRL::ImprimirINUTILIZACAOPDF(QIODevice* stream, const TNFe* nfe) {
  if (!stream) throw ERUDaNFeException("AStream precisa estar definido");
  if (!RUDaNFe()) throw ERUDaNFeException("Componente RUDaNFe não atribuído");
  GravarPDF(DocumentoInutilizacao(nfe), *stream);
}

}  // namespace fiscal
