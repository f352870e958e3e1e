#pragma once
// What the print tests share: the notes of the NF-e tests made ready to print (key,
// protocol), a temporary folder, and the PDF read back as text and as the barcodes and
// QR codes zbarimg finds on its pages.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

#include "boleto/print/tests/ferramentas.h"
#include "platform/report/document.h"
#include "platform/report/elements.h"
#include "fiscal/nfe/tests/NotaTeste.h"

namespace fiscal::teste {

// A note as the authority returned it: written once (its key), authorised with a
// protocol.
inline TNFe NotaAutorizada(TNFe n, int cStat = 100) {
  Escrever(n);
  n.procNFe.cStat = cStat;
  n.procNFe.nProt = "135250000012345";
  n.procNFe.dhRecbto = Momento(2025, 3, 10, 10, 21, 5);
  n.procNFe.xMotivo = cStat == 100 ? "Autorizado o uso da NF-e" : "Outro";
  n.procNFe.chNFe = n.infNFe.ID.substr(3);
  return n;
}

inline std::string Chave(const TNFe& n) { return n.infNFe.ID.substr(3); }

inline std::string TextoPDF(const std::string& pdf) {
  return boleto::ferramentas::pdfParaTexto(QString::fromStdString(pdf)).toStdString();
}

// pdfinfo's "Title" and "Keywords" lines of a PDF.
inline std::pair<std::string, std::string> Informacoes(const std::string& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
  p.waitForFinished();
  std::string titulo, chaves;
  for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    if (l.startsWith(QStringLiteral("Title:"))) titulo = l.mid(6).trimmed().toStdString();
    if (l.startsWith(QStringLiteral("Keywords:"))) chaves = l.mid(9).trimmed().toStdString();
  }
  return {titulo, chaves};
}

// Every symbol zbarimg reads on every page, as "TYPE:data".
inline QStringList CodigosPDF(const std::string& pdf, int dpi = 300) {
  QTemporaryDir dir;
  const QString prefixo = dir.filePath(QStringLiteral("p"));
  boleto::ferramentas::rodar(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                              QString::fromStdString(pdf), prefixo},
                             "poppler-utils");
  QStringList r;
  for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
      ADD_FAILURE() << "zbarimg not found: install zbar-tools";
      return r;
    }
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), dir.filePath(f)});
    p.waitForFinished(60000);
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      r << l;
  }
  return r;
}

// The text with every run of blanks and line breaks made one blank: texts that wrap on
// a narrow roll read as one line.
inline std::string Junto(const std::string& texto) {
  std::string r;
  for (char c : texto) {
    const bool branco = c == ' ' || c == '\n' || c == '\r' || c == '\f' || c == '\t';
    if (branco) {
      if (!r.empty() && r.back() != ' ') r += ' ';
    } else {
      r += c;
    }
  }
  return r;
}

// Every visible one-line text of the laid-out pages that is wider than the room its label
// gives it (the widest of its lines; a text turned sideways against the label's height),
// as "text: needs N mm, has M mm". Such a text prints cut.
inline std::vector<std::string> TextosQueNaoCabem(const report::Document& d) {
  std::vector<std::string> r;
  for (const auto& p : d.pages)
    for (const auto& b : p.bands)
      for (const auto& e : b.elements) {
        const auto* l = dynamic_cast<const report::Label*>(e.get());
        if (!l || !l->visible || l->wordWrap || l->text.trimmed().isEmpty() || !l->pageNumberFormat.isEmpty())
          continue;
        double precisa = 0;
        for (const QString& linha : l->text.split(QLatin1Char('\n')))
          precisa = std::max(precisa, report::Label::textWidth(linha, l->font));
        const bool deLado = std::abs(std::abs(l->angle) - 90) < 1;
        const double tem = deLado ? l->rect.height() : l->rect.width();
        if (precisa > tem + 0.2)
          r.push_back(l->text.toStdString() + ": needs " + std::to_string(precisa) + " mm, has " + std::to_string(tem) +
                      " mm");
      }
  return r;
}

inline int Ocorrencias(const std::string& texto, const std::string& parte) {
  int n = 0;
  for (auto at = texto.find(parte); at != std::string::npos; at = texto.find(parte, at + parte.size())) ++n;
  return n;
}

}  // namespace fiscal::teste
