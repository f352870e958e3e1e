/*
 * Prints laid-out documents on a system printer. A printer is first configured from the shared
 * selection and the document's first page, then each page is painted at the printer's resolution.
 * The variant without a printer argument does both steps on a printer of its own.
 */
#include "platform/report/printer.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

PrinterSelection& currentPrinter() {
  // Created on the first call and kept until the process ends; callers get a reference, so their
  // changes reach later prints.
  static PrinterSelection selection;
  return selection;
}

bool printerSupportsDuplex(const QString& printerName) {
  const QPrinterInfo info =
      printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
  if (info.isNull()) return false;
  for (auto mode : info.supportedDuplexModes())
    if (mode == QPrinter::DuplexLongSide || mode == QPrinter::DuplexShortSide || mode == QPrinter::DuplexAuto)
      return true;
  return false;
}

namespace {

QPageSize pageSizeOf(const Page& p) {
  return QPageSize(p.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

}  // namespace

void configurePrinter(QPrinter& printer, const Document& doc, const PrinterSelection& sel) {
  // The name is applied only to native output, so a printer set to write a PDF file stays that
  // way.
  if (!sel.printerName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
    printer.setPrinterName(sel.printerName);
  // A count of zero or less prints one copy.
  printer.setCopyCount(std::max(1, sel.copies));
  printer.setDuplex(sel.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
  printer.setDocName(doc.jobTitle.isEmpty() ? doc.title : doc.jobTitle);
  // Positions then count from the paper's edge; the report's margins are already part of the band
  // positions.
  printer.setFullPage(true);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  if (!doc.pages.empty()) printer.setPageSize(pageSizeOf(doc.pages.front()));
}

bool printDocument(const Document& doc, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const Mapper m{double(printer.resolution()), double(printer.resolution())};
  for (std::size_t i = 0; i < doc.pages.size(); ++i) {
    if (i > 0) {
      // Set before newPage, so that the new size applies to the page about to start.
      printer.setPageSize(pageSizeOf(doc.pages[i]));
      if (!printer.newPage()) return false;
    }
    doc.paintPage(static_cast<int>(i), painter, m);
  }
  return painter.end();
}

bool printDocument(const Document& doc) {
  QPrinter printer(QPrinter::HighResolution);
  configurePrinter(printer, doc, currentPrinter());
  return printDocument(doc, printer);
}

}  // namespace report
