#pragma once
// External tools the slip print tests run on the PDFs written (poppler's pdftotext and
// pdftoppm, zbar's zbarimg; installed by scripts/setup). A missing tool fails the test
// with its name and package.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace boleto::ferramentas {

// The tool's standard output; an empty text (with the failure recorded) when the tool is
// missing, does not finish or ends with an error.
inline QString rodar(const QString& programa, const QStringList& args, const char* pacote) {
  if (QStandardPaths::findExecutable(programa).isEmpty()) {
    ADD_FAILURE() << programa.toStdString() << " not found: install the Debian package " << pacote
                  << " (scripts/setup)";
    return {};
  }
  QProcess p;
  p.start(programa, args);
  if (!p.waitForFinished(60000)) {
    ADD_FAILURE() << programa.toStdString() << " did not finish";
    p.kill();
    p.waitForFinished();
    return {};
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << programa.toStdString() << " " << args.join(' ').toStdString() << " failed: "
                  << p.exitCode() << " " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfParaTexto(const QString& pdf) {
  return rodar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, "poppler-utils");
}

}  // namespace boleto::ferramentas
