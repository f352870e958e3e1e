#include "platform/report/pdf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <stdexcept>

namespace report {

namespace {

constexpr int kPdfDpi = 1200;

QPageSize pageSizeOf(const Page& p) {
  return QPageSize(p.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Qt stamps the time of writing into the info dictionary ("D:yyyyMMddHHmmss" plus a
// zone); it is overwritten in place with the chosen date, padded to the same length so
// that the cross-reference offsets stay right.
void stampDate(QByteArray& pdf, const QDateTime& when) {
  static const QRegularExpression infoDate(QStringLiteral(R"(/CreationDate \((D:[^)]*)\))"));
  const auto m = infoDate.match(QString::fromLatin1(pdf));
  if (!m.hasMatch()) return;
  QByteArray value = "D:" + when.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z";
  if (value.size() > m.capturedLength(1)) value.truncate(m.capturedLength(1));
  pdf.replace(m.capturedStart(1), m.capturedLength(1), value.leftJustified(m.capturedLength(1), ' '));
}

}  // namespace

void writePdf(const Document& doc, QIODevice& out, const PdfOptions& options) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfDpi);
    writer.setCreator(options.creator);
    writer.setTitle(doc.title);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!doc.pages.empty()) writer.setPageSize(pageSizeOf(doc.pages.front()));
    QPainter painter(&writer);
    const Mapper m{double(kPdfDpi), double(kPdfDpi)};
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
      if (i > 0) {
        writer.setPageSize(pageSizeOf(doc.pages[i]));
        writer.newPage();
      }
      doc.paintPage(static_cast<int>(i), painter, m);
    }
    painter.end();
  }
  QByteArray pdf = buffer.data();
  if (options.creationDate.isValid()) {
    stampDate(pdf, options.creationDate);
  }
  if (out.write(pdf) != pdf.size()) throw std::runtime_error("Erro ao gravar PDF");
}

void writePdf(const Document& doc, const QString& fileName, const PdfOptions& options) {
  const QFileInfo fi(fileName);
  if (!QDir().mkpath(fi.absolutePath()))
    throw std::runtime_error(("Erro ao gerar PDF. Diretório: " + fi.absolutePath() + " não pode ser criado").toStdString());
  QFile f(fileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error(("Erro ao gravar PDF: " + fileName).toStdString());
  writePdf(doc, f, options);
}

}  // namespace report
