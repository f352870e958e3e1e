/*
 * Delivers finished report documents to the preview, the printer, a PDF file or a stream, and
 * helps callers handle several at once. Encadear joins documents before delivery, while
 * NomeNaColecao keeps their file names apart.
 */
#include "fiscal/impressao/SaidaImpressao.h"

#include <QIODevice>
#include <stdexcept>

#include "fiscal/print/RUDaDFeReport.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "platform/report/pdf.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/report/printer.h"

namespace fiscal {

void MostrarOuImprimir(report::Document doc, const TRUDaDFeReport& dfe, const QString& legenda) {
  if (doc.pages.empty()) throw std::runtime_error("Nada a imprimir: " + legenda.toStdString());
  if (dfe.MostraPreview) {
    report::preview(std::move(doc), legenda);
    return;
  }
  if (!report::printDocument(doc)) throw std::runtime_error("Erro ao imprimir: " + legenda.toStdString());
}

std::string GravarPDF(const report::Document& doc, const TRUDaDFeReport& dfe, const std::string& arquivo) {
  report::PdfFilter filtro;
  TDFeReportFortes::AjustarFiltroPDF(filtro, dfe, arquivo);
  report::writePdf(doc, filtro);
  return filtro.fileName.toStdString();
}

void GravarPDF(const report::Document& doc, QIODevice& stream) { report::writePdf(doc, stream); }

void Encadear(report::Document& todos, report::Document&& doc) {
  // Taking the first document whole keeps its title and settings for the joined result.
  if (todos.pages.empty())
    todos = std::move(doc);
  else
    todos.append(std::move(doc));
}

// With two documents, "lote.pdf" and the suffix "7" give "lote-7.pdf".
std::string NomeNaColecao(const std::string& nome, std::size_t total, const std::string& sufixo) {
  if (total <= 1) return nome;
  const std::string ext = ExtrairExtensao(nome);
  return nome.substr(0, nome.size() - ext.size()) + "-" + sufixo + ext;
}

}  // namespace fiscal
