#pragma once
// What the NF-e component asks of the print component linked to it (DANFE, NFC-e
// receipt, event and voiding prints). The print side implements it.
#include <string>
#include <vector>

class QIODevice;

namespace fiscal {

class TNFe;
class TRUDaDFe;

class TRUDaNFeImpressao {
 public:
  virtual ~TRUDaNFeImpressao() = default;
  // The linked component is being destroyed: the print forgets it.
  virtual void ComponenteRemovido(const TRUDaDFe* componente) = 0;
  // One note, or (null) every note of the component.
  virtual void ImprimirDANFE(const TNFe* nfe) = 0;
  virtual void ImprimirDANFECancelado(const TNFe* nfe) = 0;
  virtual void ImprimirDANFEResumido(const TNFe* nfe) = 0;
  // PDF files in the print's PDF folder (their names in ArquivoPDFGerado), or the PDF
  // written into a stream.
  virtual void ImprimirDANFEPDF(const TNFe* nfe) = 0;
  virtual void ImprimirDANFEPDF(QIODevice* stream, const TNFe* nfe) = 0;
  virtual void ImprimirDANFEResumidoPDF(const TNFe* nfe) = 0;
  virtual void ImprimirDANFEResumidoPDF(QIODevice* stream, const TNFe* nfe) = 0;
  // The component's event batch and voiding request.
  virtual void ImprimirEVENTO() = 0;
  virtual void ImprimirEVENTOPDF(const TNFe* nfe) = 0;
  virtual void ImprimirINUTILIZACAO() = 0;
  virtual void ImprimirINUTILIZACAOPDF(const TNFe* nfe) = 0;
  // The note's DANFE as a PDF file; returns the file's path (the e-mail attaches it).
  virtual std::string GerarPDFDANFE(const TNFe* nfe) = 0;
  // The files the last PDF print wrote, one a line ("\r\n").
  virtual std::string ArquivoPDFGerado() const = 0;

  // ArquivoPDFGerado as a list of file names.
  std::vector<std::string> ArquivosPDFGerados() const {
    const std::string todos = ArquivoPDFGerado();
    std::vector<std::string> r;
    for (std::size_t i = 0; i < todos.size();) {
      std::size_t fim = todos.find("\r\n", i);
      if (fim == std::string::npos) fim = todos.size();
      if (fim > i) r.push_back(todos.substr(i, fim - i));
      i = fim + 2;
    }
    return r;
  }
};

}  // namespace fiscal
