#pragma once
// What the service-invoice component and its notes ask of the printed-note component
// (DANFSe) linked to it. The print side implements it; with no note given each print
// covers every note of the component it is linked to.
#include <string>

#include "nfse/RUDaNFSeXConversao.h"

class QIODevice;

namespace nfse {

class TNFSe;

class TRUDaNFSeXImpressao {
 public:
  virtual ~TRUDaNFSeXImpressao() = default;
  virtual void ImprimirDANFSe(const TNFSe* nfse) = 0;
  // One file per note; the names, one a line, end in ArquivoPDFGerado.
  virtual void ImprimirDANFSePDF(const TNFSe* nfse) = 0;
  // One PDF holding every note asked for.
  virtual void ImprimirDANFSePDF(QIODevice* stream, const TNFSe* nfse) = 0;
  virtual void DefinirProvedor(TnfseProvedor provedor) = 0;
  virtual void DefinirProducao(TnfseSimNao producao) = 0;
  // The file (or files, CR LF between them) written by the last PDF print.
  virtual std::string ArquivoPDFGerado() const = 0;
};

}  // namespace nfse
