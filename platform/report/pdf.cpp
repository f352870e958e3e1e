/*
 * Turns a laid-out document into PDF bytes with Qt's PDF writer and then edits those bytes for
 * what the writer cannot set itself. The pages are first painted into a memory buffer; the
 * finished bytes then get a chosen creation date, written in place, and after that the keywords,
 * appended as an incremental update. Only the final result goes to the output device, in one
 * write. The file name variant creates the folder, opens the file and hands it to the device
 * variant. Errors are reported by throwing std::runtime_error.
 */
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
  // Latin-1 maps each byte to one character, so the match positions in the string are also byte
  // positions in the file.
  const auto m = infoDate.match(QString::fromLatin1(pdf));
  if (!m.hasMatch()) return;
  QByteArray value = "D:" + when.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z";
  // A 17 character value such as D:20240131120000Z replacing a 23 character one with a zone like
  // +01'00' gets six trailing spaces; a longer value would be cut instead.
  if (value.size() > m.capturedLength(1)) value.truncate(m.capturedLength(1));
  pdf.replace(m.capturedStart(1), m.capturedLength(1), value.leftJustified(m.capturedLength(1), ' '));
}

// A PDF text string: UTF-16BE with its byte-order mark, written in hex so that no
// character of the text needs escaping.
QByteArray pdfTextString(const QString& text) {
  QByteArray hex = "<FEFF";
  // Each UTF-16 unit becomes four hex digits, so "Aé" gives <FEFF004100E9>; a character outside
  // the basic plane is written as its two surrogates.
  for (const QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
  return hex + ">";
}

// Qt's writer has no keywords entry; they are added by an incremental update: a new
// revision of the information dictionary (its entries plus /Keywords), its
// cross-reference section and a trailer pointing back at the first one.
void addKeywords(QByteArray& pdf, const QString& keywords) {
  // The last trailer and startxref are the ones in force, so the search runs from the end of the
  // file.
  const int trailerAt = pdf.lastIndexOf("trailer");
  const int startAt = pdf.lastIndexOf("startxref");
  if (trailerAt < 0 || startAt < trailerAt) throw std::runtime_error("Erro ao gerar PDF: trailer não encontrado");
  const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startAt - trailerAt));
  const QString tail = QString::fromLatin1(pdf.mid(startAt));
  static const QRegularExpression infoRef(QStringLiteral(R"(/Info\s+(\d+)\s+0\s+R)"));
  static const QRegularExpression rootRef(QStringLiteral(R"(/Root\s+(\d+)\s+0\s+R)"));
  static const QRegularExpression size(QStringLiteral(R"(/Size\s+(\d+))"));
  static const QRegularExpression id(QStringLiteral(R"(/ID\s*\[[^\]]*\])"));
  static const QRegularExpression prev(QStringLiteral(R"(startxref\s+(\d+))"));
  const auto mInfo = infoRef.match(trailer), mRoot = rootRef.match(trailer), mSize = size.match(trailer),
             mPrev = prev.match(tail);
  if (!mInfo.hasMatch() || !mRoot.hasMatch() || !mSize.hasMatch() || !mPrev.hasMatch())
    throw std::runtime_error("Erro ao gerar PDF: trailer incompleto");
  const QByteArray info = mInfo.captured(1).toLatin1();
  // The leading newline keeps object 2 from matching inside "12 0 obj".
  const int objAt = pdf.indexOf("\n" + info + " 0 obj");
  const int open = objAt < 0 ? -1 : pdf.indexOf("<<", objAt);
  const int end = open < 0 ? -1 : pdf.indexOf("endobj", open);
  // The last >> before endobj closes the dictionary. A search that failed earlier passes -1 down
  // the chain, and the single check below catches them all.
  const int close = end < 0 ? -1 : pdf.lastIndexOf(">>", end);
  if (close <= open) throw std::runtime_error("Erro ao gerar PDF: informações do documento não encontradas");
  const QByteArray entries = pdf.mid(open + 2, close - open - 2);

  if (!pdf.endsWith('\n')) pdf += '\n';
  // Offsets are counted from the start of the file, so each is taken just before its part is
  // appended.
  const qsizetype objOffset = pdf.size();
  pdf += info + " 0 obj\n<<" + entries + "/Keywords " + pdfTextString(keywords) + "\n>>\nendobj\n";
  const qsizetype xrefOffset = pdf.size();
  // A cross-reference entry must be exactly 20 bytes: ten digits of offset, five of generation,
  // the letter, the blanks and the line end. The space before the newline belongs to it.
  pdf += "xref\n" + info + " 1\n" + QByteArray::number(objOffset).rightJustified(10, '0') + " 00000 n \n";
  // The object number is reused, so /Size stays as it was; /Prev leads readers to the older
  // section for every other object.
  pdf += "trailer\n<< /Size " + mSize.captured(1).toLatin1() + " /Root " + mRoot.captured(1).toLatin1() +
         " 0 R /Info " + info + " 0 R";
  const auto mId = id.match(trailer);
  if (mId.hasMatch()) pdf += " " + mId.captured(0).toLatin1();
  pdf += " /Prev " + mPrev.captured(1).toLatin1() + " >>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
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
    // The first page starts when the painter opens the writer, so its size has to be set before
    // that.
    if (!doc.pages.empty()) writer.setPageSize(pageSizeOf(doc.pages.front()));
    QPainter painter(&writer);
    const Mapper m{double(kPdfDpi), double(kPdfDpi)};
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
      if (i > 0) {
        // The size must be set before newPage, which starts the page with the layout then in
        // force.
        writer.setPageSize(pageSizeOf(doc.pages[i]));
        writer.newPage();
      }
      doc.paintPage(static_cast<int>(i), painter, m);
    }
    // Ending the painter makes the writer finish the file with its cross-reference table and
    // trailer, so the buffer is read only afterwards.
    painter.end();
  }
  QByteArray pdf = buffer.data();
  if (options.creationDate.isValid()) {
    stampDate(pdf, options.creationDate);
  }
  // Runs after the date is stamped, because the info entries are copied into the new revision and
  // must already hold the chosen date.
  if (!doc.keywords.isEmpty()) addKeywords(pdf, doc.keywords);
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
