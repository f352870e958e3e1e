#pragma once
// Drawing aids every fiscal form of this folder shares: the framed box with a small
// title and its value, plain texts, and the conversions from the model's texts and the
// report units (96 per inch) of the form designs to the engine's millimetres.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <string>

#include "platform/report/elements.h"
#include "platform/report/report.h"

namespace fiscal::form {

// The model's text for a label: UTF-8, CR LF and lone CR as line breaks.
QString Q(const std::string& texto);
// Report units (96 per inch) to millimetres.
inline double U(double unidades) { return unidades * 25.4 / 96.0; }
QFont Fonte(const QString& familia, double pontos, bool negrito = false, bool italico = false);

report::Label& Texto(report::Band& b, const QRectF& r, const QString& texto, const QFont& fonte,
                     Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter, const QColor& cor = Qt::black);
// A multi-line text that wraps at its width and grows its band.
report::Label& Memo(report::Band& b, const QRectF& r, const QString& texto, const QFont& fonte,
                    Qt::Alignment al = Qt::AlignLeft | Qt::AlignTop);
// A frame with `titulo` in its top line and `valor` below it.
report::Label& Caixa(report::Band& b, const QRectF& r, const QString& titulo, const QString& valor,
                     const QFont& fonteTitulo, const QFont& fonteValor,
                     Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter);
// The Code 128 C barcode of an access key, centred in `area` and at most 85 mm wide so
// that its bars stay narrow enough to leave the readers their quiet zone.
report::Barcode& BarrasChave(report::Band& b, const QRectF& area, const std::string& digitos);
// A grey bar across the band with white bold text.
void Faixa(report::Band& b, const QRectF& r, const QString& texto, const QFont& fonte);

}  // namespace fiscal::form
