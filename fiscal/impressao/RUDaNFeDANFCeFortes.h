#pragma once
// The NFC-e consumer receipt on a paper roll (80 or 58 mm): the sale receipt with its
// items, totals, payments, access key, consumer block and QR code (stacked below or
// beside the consumer data), the summarised receipt without items, and the receipt of a
// cancelled NFC-e; to the preview, the printer, a PDF file or a PDF stream.
#include <QFont>
#include <string>

#include "fiscal/impressao/RUDaNFeDANFEClass.h"
#include "platform/report/document.h"

namespace fiscal {

class TRUDaNFeDANFCeFortes : public TRUDaNFeDANFCEClass {
 public:
  TRUDaNFeDANFCeFortes();

  int TamanhoLogoHeight = 50;
  int TamanhoLogoWidth = 77;
  QFont FonteLinhaItem;

  using TRUDaDFeDANFeReport::ImprimirEVENTO;
  void ImprimirDANFE(const TNFe* nfe) override;
  void ImprimirDANFECancelado(const TNFe* nfe) override;
  void ImprimirDANFEResumido(const TNFe* nfe) override;
  void ImprimirDANFEPDF(const TNFe* nfe) override;
  void ImprimirDANFEPDF(QIODevice* stream, const TNFe* nfe) override;
  void ImprimirDANFEResumidoPDF(const TNFe* nfe) override;
  void ImprimirDANFEResumidoPDF(QIODevice* stream, const TNFe* nfe) override;
  void ImprimirEVENTO(const TNFe* nfe) override;
  void ImprimirEVENTOPDF(const TNFe* nfe) override;
  void ImprimirEVENTOPDF(QIODevice* stream, const TNFe* nfe) override;

  // The laid-out receipt of one note: sale or cancellation, whole or summarised.
  report::Document Documento(const TNFe& nfe, bool cancelamento, bool resumido) const;
  // The QR content: the note's own, else the linked component's for the note.
  std::string ConteudoQRCode(const TNFe& nfe) const;
  std::string URLConsulta(const TNFe& nfe) const;
  // The roll width in millimetres: LarguraBobina pixels at 96 per inch, rounded.
  int LarguraPapelMM() const;
  // The print job's name: NomeDocumento, or the key + "-cancelado" (cancellation) +
  // "-nfe.xml".
  std::string NomeTrabalho(const TNFe& nfe, bool cancelamento) const;

 protected:
  const char* NomeClasse() const override { return "TRUDaNFeDANFCeFortes"; }

 private:
  const TNFe& Nota(const TNFe* nfe) const;
  void Imprimir(const TNFe* nfe, bool cancelamento, bool resumido);
  void SalvarPDF(const TNFe* nfe, bool cancelamento, bool resumido);
  void SalvarPDF(QIODevice* stream, const TNFe* nfe, bool cancelamento, bool resumido);
};

}  // namespace fiscal
