/*
 * Places texts, frames, grey bars and barcodes on a report band, with geometry in millimetres, and
 * prepares the strings and fonts they use. Caixa and Faixa add their frame first and then write
 * into it through Texto. The references returned belong to elements the band created, so a caller
 * can still adjust them.
 */
#include "fiscal/impressao/FormularioFiscal.h"

namespace fiscal::form {

QString Q(const std::string& texto) {
  QString t = QString::fromStdString(texto);
  // The pair goes first: with the lone CR replaced first, each CR LF would become two line breaks.
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

QFont Fonte(const QString& familia, double pontos, bool negrito, bool italico) {
  QFont f(familia);
  f.setPointSizeF(pontos);
  f.setBold(negrito);
  f.setItalic(italico);
  // No ligatures: a reader copying text from the PDF gets the letters as printed ("fl.").
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

report::Label& Texto(report::Band& b, const QRectF& r, const QString& texto, const QFont& fonte, Qt::Alignment al,
                     const QColor& cor) {
  report::Label& l = b.addLabel(r, texto, fonte.pointSizeF(), fonte.bold(), al);
  // addLabel takes only size and weight; the whole font brings family, italics and the shaping
  // strategy.
  l.font = fonte;
  l.color = cor;
  return l;
}

report::Label& Memo(report::Band& b, const QRectF& r, const QString& texto, const QFont& fonte, Qt::Alignment al) {
  report::Label& l = b.addMemo(r, texto, fonte.pointSizeF());
  l.font = fonte;
  l.align = al;
  return l;
}

report::Label& Caixa(report::Band& b, const QRectF& r, const QString& titulo, const QString& valor,
                     const QFont& fonteTitulo, const QFont& fonteValor, Qt::Alignment al) {
  b.addFrame(r, 0.2);
  // A box 8 mm high gives its title 2.6 mm; one 4 mm high is halved, 2 mm each.
  const double alturaTitulo = std::min(2.6, r.height() / 2);
  Texto(b, QRectF(r.x() + 0.6, r.y() + 0.2, r.width() - 1.2, alturaTitulo), titulo, fonteTitulo);
  return Texto(b, QRectF(r.x() + 0.8, r.y() + alturaTitulo, r.width() - 1.6, r.height() - alturaTitulo - 0.2), valor,
               fonteValor, al);
}

report::Barcode& BarrasChave(report::Band& b, const QRectF& area, const std::string& digitos) {
  // An area 100 mm wide starting at 10 gives 85 mm of bars starting at 17.5.
  const double w = std::min(area.width(), 85.0);
  report::Barcode& barras =
      b.addBarcode(QRectF(area.x() + (area.width() - w) / 2, area.y(), w, area.height()), report::Symbology::Code128C, digitos);
  return barras;
}

void Faixa(report::Band& b, const QRectF& r, const QString& texto, const QFont& fonte) {
  report::Frame& f = b.addFrame(r, 0.2);
  f.fill = QColor(0x80, 0x80, 0x80);
  QFont negrito = fonte;
  negrito.setBold(true);
  Texto(b, r, texto, negrito, Qt::AlignCenter, Qt::white);
}

}  // namespace fiscal::form
