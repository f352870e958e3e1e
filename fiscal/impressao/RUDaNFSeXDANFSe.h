#pragma once
// The printed service invoice (DANFSe) of the current NFS-e generation: the provider
// block taken from the note printed (or the component's issuer settings), customer
// fallbacks, stamps, and the layout chosen by the provider (portrait, SimplISS, ISSNet);
// one note or every note of the linked component to the preview, the printer, PDF files
// (one per note) or one PDF stream.
#include <string>
#include <vector>

#include "fiscal/print/RUDaDFeReport.h"
// Qt's `emit` keyword macro would swallow the service-invoice model's field of that name;
// nothing here emits a signal.
#ifdef emit
#undef emit
#endif
#include "nfse/RUDaNFSeX.h"
#include "platform/report/document.h"

class QIODevice;

namespace nfse {
class TRUDaNFSeXProvider;
}

namespace fiscal {

struct TPrestadorConfig {
  std::string RazaoSocial, NomeFantasia, InscricaoMunicipal, InscricaoEstadual, CNPJ, Endereco, Complemento, Municipio,
      UF, Fone, EMail, Logo, Numero, CEP, Bairro, CodigoMunicipio;
};
struct TTomadorConfig {
  std::string InscricaoEstadual, InscricaoMunicipal, Fone, Endereco, Complemento, Email;
};
enum TTipoDANFSE : std::uint8_t { tpPadrao, tpISSDSF, tpFiorilli };
enum TLayoutDANFSe : std::uint8_t { ldRetrato, ldSimplISS, ldISSNet };

class TRUDaNFSeXDANFSeRL : public TRUDaDFeReport, public nfse::TRUDaNFSeXImpressao {
 public:
  TRUDaNFSeXDANFSeRL() = default;
  ~TRUDaNFSeXDANFSeRL() override;
  TRUDaNFSeXDANFSeRL(const TRUDaNFSeXDANFSeRL&) = delete;
  TRUDaNFSeXDANFSeRL& operator=(const TRUDaNFSeXDANFSeRL&) = delete;

  // The link both ways: the component's ImprimirNota prints through this printer.
  nfse::TRUDaNFSeX* RUDaNFSe() const { return nfse_; }
  void setRUDaNFSe(nfse::TRUDaNFSeX* c);

  TPrestadorConfig Prestador;
  TTomadorConfig Tomador;
  std::string OutrasInformacaoesImp;
  std::string Prefeitura;
  std::string Atividade;
  bool Cancelada = false;
  bool ImprimeCanhoto = false;
  TTipoDANFSE TipoDANFSE = tpPadrao;
  nfse::TnfseProvedor Provedor = nfse::proNenhum;
  nfse::TnfseSimNao Producao = nfse::snSim;
  // The moment printed as the print date; null: now.
  rtl::DateTime MomentoImpressao;

  void VisualizarDANFSe(const nfse::TNFSe* nfse);
  void ImprimirDANFSe(const nfse::TNFSe* nfse) override;
  // One file per note; the names, one a line, end in ArquivoPDF.
  void ImprimirDANFSePDF(const nfse::TNFSe* nfse) override;
  // One PDF holding every note asked for.
  void ImprimirDANFSePDF(QIODevice* stream, const nfse::TNFSe* nfse) override;
  void DefinirProvedor(nfse::TnfseProvedor p) override { Provedor = p; }
  void DefinirProducao(nfse::TnfseSimNao p) override { Producao = p; }
  std::string ArquivoPDFGerado() const override { return ArquivoPDF(); }

  // The provider block from `nota`, each empty field from the component's issuer.
  void PreencherDadosPrestador(const nfse::TNFSe& nota);
  TLayoutDANFSe Layout() const;
  // One note laid out (its pages numbered on their own).
  report::Document Documento(const nfse::TNFSe& nota);

  std::string AplicarSeparadorPathPDF(const std::string& pasta) const override;

 private:
  std::vector<const nfse::TNFSe*> Notas(const nfse::TNFSe* nfse) const;
  nfse::TRUDaNFSeX* nfse_ = nullptr;
};

// One note in `layout`: `quebraLinha` is the provider's line-break sequence, `detalhar`
// prints the item rows instead of the description, `localPrestacao` the place of the
// service (portrait); `provedor` (may be absent) names the codes of the boxes.
report::Document MontarDANFSe(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& nota, TLayoutDANFSe layout,
                              const std::string& quebraLinha, bool detalhar, bool localPrestacao,
                              nfse::TRUDaNFSeXProvider* provedor = nullptr);
report::Document MontarDANFSeRetrato(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& nota,
                                     const std::string& quebraLinha, bool detalhar, bool localPrestacao,
                                     nfse::TRUDaNFSeXProvider* provedor);
report::Document MontarDANFSeSimplISS(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& nota,
                                      const std::string& quebraLinha, bool detalhar, nfse::TRUDaNFSeXProvider* provedor);
report::Document MontarDANFSeISSNet(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& nota,
                                    const std::string& quebraLinha, bool detalhar, nfse::TRUDaNFSeXProvider* provedor);

}  // namespace fiscal
