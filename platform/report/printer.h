#pragma once
// Printing through the system's printers, and the engine's one printer selection that
// every print of the process shares (printer name, copies, duplex).
#include <QString>

#include "platform/report/document.h"

class QPrinter;

namespace report {

struct PrinterSelection {
  QString printerName;  // empty: the system's default printer
  int copies = 1;
  bool duplex = false;
};

// The process-wide selection the report forms adjust before a print.
PrinterSelection& currentPrinter();
// Whether the named printer (empty: the default one) can print on both sides.
bool printerSupportsDuplex(const QString& printerName);

// Sets `printer` up from the selection (name, copies, duplex) and the document's first
// page size.
void configurePrinter(QPrinter& printer, const Document& doc, const PrinterSelection& sel);
// Paints every page on `printer`, one page of paper per report page. Returns false when
// the printer could not be started.
bool printDocument(const Document& doc, QPrinter& printer);
// Prints on the current printer selection, without a dialog.
bool printDocument(const Document& doc);

}  // namespace report
