#pragma once
// The report's pages as HTML, plain text and a spreadsheet (xlsx).
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/report/document.h"

namespace report {

// One absolutely positioned block per page, sized in millimetres; every text escaped,
// pictures and barcodes embedded as PNG data.
QString toHtml(const Document& doc);
// The texts of each page in reading order: one line per distinct top position, texts
// of a line left to right at their columns; pages separated by a form feed.
QString toText(const Document& doc);
// A list export: one spreadsheet row per title, column header (once), group header,
// detail, group footer and summary band; its texts from left to right in the cells.
// Page headers and footers are left out. Returns false when the file cannot be written.
bool writeXlsx(const Document& doc, const QString& fileName, const QString& sheetName = QStringLiteral("Plan1"));
// A grid export: the titles in row 1 and each row below, one cell per column (an empty
// text an empty cell). `dateFormats` holds, per column, a spreadsheet date format
// ("dd/mmm/yy"): a cell of that column reading dd/mm/yyyy is written as that date in that
// format; an empty format or another text stays text. Returns false when the file cannot
// be written.
bool writeXlsxTable(const QStringList& titles, const std::vector<QStringList>& rows, const QString& fileName,
                    const std::vector<QString>& dateFormats = {}, const QString& sheetName = QStringLiteral("Plan1"));

// Writes `doc` to `fileName` by its extension: .pdf, .html/.htm, .txt or .xlsx.
// Returns false for another extension or when the file cannot be written.
bool saveAs(const Document& doc, const QString& fileName);

}  // namespace report
