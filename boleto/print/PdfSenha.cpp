/*
 * Re-encrypts a PDF entirely in memory with qpdf and reports a failure as ERUDaBoletoException.
 */
#include "boleto/print/PdfSenha.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

#include "boleto/RUDaBoletoUtil.h"

namespace boleto {

QByteArray AplicarSenhaPDF(const QByteArray& pdf, const std::string& senha) {
  try {
    QPDF entrada;
    entrada.setSuppressWarnings(true);
    // qpdf reads from the caller's bytes without copying them, so pdf must stay unchanged until
    // write() ends.
    entrada.processMemoryFile("boleto.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
    QPDFWriter w(entrada);
    w.setOutputMemory();
    // The same text opens and owns the file; printing and copying stay allowed.
    w.setR6EncryptionParameters(senha.c_str(), senha.c_str(), true, true, true, true, true, true, qpdf_r3p_full, true);
    w.write();
    std::shared_ptr<Buffer> saida = w.getBufferSharedPointer();
    // The bytes are copied, because the qpdf buffer is released on return.
    return QByteArray(reinterpret_cast<const char*>(saida->getBuffer()), static_cast<qsizetype>(saida->getSize()));
  } catch (const std::exception& e) {
    throw ERUDaBoletoException(std::string("Erro ao aplicar a senha do PDF: ") + e.what());
  }
}

}  // namespace boleto
