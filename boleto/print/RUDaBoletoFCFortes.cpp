/*
 * Runs a print job: the public Imprimir calls do the base class's part first and then share one
 * routine that builds a form, prepares its report and sends the result to its destination. Without
 * a filter that is the preview or the printer; with one, the pages become a PDF, HTML or JPEG
 * output. The form lives only for the job, while the printer selection and file name it changes
 * are kept outside it.
 */
#include "boleto/print/RUDaBoletoFCFortes.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QDir>

#include "boleto/print/PdfSenha.h"
#include "boleto/print/RUDaBoletoFCFortesFr.h"
#include "platform/report/exports.h"
#include "platform/report/pdf.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"

namespace boleto {

namespace {

// Creates missing folders and replaces an existing file; a short write counts as a failure.
void gravar(const QString& nome, const QByteArray& dados) {
  QDir().mkpath(QFileInfo(nome).absolutePath());
  QFile f(nome);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
    throw ERUDaBoletoException("Erro ao gravar o arquivo: " + nome.toStdString());
}

// Drops only the last suffix: "boletos/lote.a.pdf" becomes "boletos/lote.a". A name without a
// suffix is returned as it is.
QString semExtensao(const QString& nome) {
  const QFileInfo fi(nome);
  return fi.completeSuffix().isEmpty() ? nome : QDir(fi.path()).filePath(fi.completeBaseName());
}

}  // namespace

void TRUDaBoletoFCFortes::Imprimir() {
  TRUDaBoletoFCClass::Imprimir();
  ExecutarImpressao(nullptr);
}

void TRUDaBoletoFCFortes::Imprimir(std::ostream& stream) {
  TRUDaBoletoFCClass::Imprimir(stream);
  // Only the PDF branch uses the stream; another filter would print or write to NomeArquivo()
  // instead.
  if (Filtro != TRUDaBoletoFCFiltro::fiPDF)
    throw ERUDaBoletoException("Impressão por Stream apenas para o Filtro PDF.");
  ExecutarImpressao(&stream);
}

void TRUDaBoletoFCFortes::ExecutarImpressao(std::ostream* stream) {
  TRUDaBoletoFCFortesFr form(*this);
  report::Report& r = form.Relatorio();
  report::PrinterSelection& impressora = report::currentPrinter();
  if (NumCopias() > 0 && impressora.copies != NumCopias()) impressora.copies = NumCopias();
  r.showPrintDialog = MostrarSetup;
  r.showProgress = MostrarProgresso;
  if (!PrinterName.empty()) impressora.printerName = Q(PrinterName);

  if (Filtro == TRUDaBoletoFCFiltro::fiNenhum) {
    if (MostrarPreview) {
      const QString legenda = TituloPreview.empty() ? QString() : Q(TituloPreview);
      // Cleared before prepare(), since the caption goes to the preview separately.
      r.title.clear();
      report::preview(r.prepare(), legenda);
    } else {
      report::printWithDialog(r.prepare());
    }
    return;
  }

  const report::Document doc = r.prepare();
  // With no pages, nothing is written to the file or the stream.
  if (doc.pages.empty()) return;
  const QString nome = Q(NomeArquivo());
  switch (Filtro) {
    case TRUDaBoletoFCFiltro::fiPDF: {
      report::PdfOptions opcoes;
      opcoes.creationDate = DataCriacaoPDF;
      QBuffer buffer;
      buffer.open(QIODevice::WriteOnly);
      report::writePdf(doc, buffer, opcoes);
      QByteArray pdf = buffer.data();
      if (!PdfSenha.empty()) pdf = AplicarSenhaPDF(pdf, PdfSenha);
      if (stream) {
        stream->write(pdf.constData(), pdf.size());
        if (!*stream) throw ERUDaBoletoException("Erro ao gravar o PDF no stream");
      } else {
        gravar(nome, pdf);
      }
      break;
    }
    case TRUDaBoletoFCFiltro::fiHTML:
      gravar(nome, report::toHtml(doc).toUtf8());
      break;
    case TRUDaBoletoFCFiltro::fiJPG: {
      SetNomeArquivo(semExtensao(nome).toStdString());
      const QString base = Q(NomeArquivo());
      for (int i = 0; i < int(doc.pages.size()); ++i) {
        // Numbers start at 1 with three digits, so page index 0 of "lote" gives "lote001.jpeg".
        const QString arquivo = base + QStringLiteral("%1.jpeg").arg(i + 1, 3, 10, QLatin1Char('0'));
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        if (!doc.render(i, 150).save(arquivo, "JPEG", 100))
          throw ERUDaBoletoException("Erro ao gravar o arquivo: " + arquivo.toStdString());
      }
      break;
    }
    case TRUDaBoletoFCFiltro::fiNenhum: break;
  }
}

}  // namespace boleto
