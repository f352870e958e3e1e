#pragma once
// Password protection of a written PDF.
#include <QByteArray>
#include <string>

namespace boleto {

// The PDF `pdf` encrypted (AES-256) so that it opens only with `senha`. Throws
// ERUDaBoletoException when the PDF cannot be read or encrypted.
QByteArray AplicarSenhaPDF(const QByteArray& pdf, const std::string& senha);

}  // namespace boleto
