#pragma once
// The text of a laid-out print as pdftotext reads it back from its PDF.
#include <string>

#include "boleto/print/tests/ferramentas.h"
#include "platform/report/pdf.h"
#include "platform/testing/testing.h"

inline std::string TextoPdf(const report::Document& d) {
  testing_support::TempDir dir;
  const QString pdf = QString::fromStdString((dir / "print.pdf").string());
  report::writePdf(d, pdf);
  return boleto::ferramentas::pdfParaTexto(pdf).toStdString();
}
