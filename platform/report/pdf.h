#pragma once
// PDF output of a laid-out report.
#include <QDateTime>
#include <QString>

#include "platform/report/document.h"

class QIODevice;

namespace report {

struct PdfOptions {
  QString creator = QStringLiteral("Vorlen");
  // The creation date written into the file; invalid means now. Two writes of the same
  // document with the same date give identical files.
  QDateTime creationDate;
};

// The PDF output as a print form sets it up.
struct PdfFilter {
  QString fileName;
  bool showProgress = true;
  PdfOptions options;
};

// Writes every page of `doc` (title and keywords from the document). Throws std::runtime_error when
// the device cannot be written.
void writePdf(const Document& doc, QIODevice& out, const PdfOptions& options = {});
// Writes to a file, creating missing folders.
void writePdf(const Document& doc, const QString& fileName, const PdfOptions& options = {});
inline void writePdf(const Document& doc, const PdfFilter& filter) { writePdf(doc, filter.fileName, filter.options); }

}  // namespace report
