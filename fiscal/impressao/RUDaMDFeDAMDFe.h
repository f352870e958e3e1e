#pragma once
// The DAMDFE (printed companion of an MDF-e) and the printed MDF-e event, read straight
// from the manifest component's model. Linked to an MDF-e component, a print without a
// manifest given covers every manifest of its collection, and the event prints cover its
// event batch.
#include <set>
#include <string>
#include <vector>

#include "fiscal/mdfe/EventoMDFe.h"
#include "fiscal/mdfe/ImpressaoMDFe.h"
#include "fiscal/mdfe/MDFe.h"
#include "fiscal/print/RUDaDFeReport.h"
#include "platform/rtl/datetime.h"
#include "platform/report/document.h"

class QIODevice;

namespace fiscal {

enum TDadosExtrasDAMDFe : std::uint8_t { deValorTotal, deRelacaoDFe };

class TRUDaMDFeDAMDFeRL : public TRUDaDFeReport, public mdfe::TRUDaMDFeImpressao {
 public:
  ~TRUDaMDFeDAMDFeRL() override;
  std::string Protocolo;
  bool Cancelada = false;
  bool Encerrado = false;
  std::set<TDadosExtrasDAMDFe> ImprimeDadosExtras{deValorTotal, deRelacaoDFe};
  bool ExibirMunicipioDescarregamento = true;
  rtl::DateTime MomentoImpressao;

  // The two-way link with the MDF-e component (its DAMDFE points back here).
  mdfe::TRUDaMDFe* RUDaMDFe() const { return mdfe_; }
  void setRUDaMDFe(mdfe::TRUDaMDFe* m);

  void ImprimirDAMDFe(const mdfe::TMDFe* mdfe) override;
  // One file per manifest: the key + "-mdfe.pdf" unless a name is given; the file
  // names, one a line (CR LF between them), end in ArquivoPDF.
  void ImprimirDAMDFePDF(const mdfe::TMDFe* mdfe) override;
  void ImprimirDAMDFePDF(QIODevice* stream, const mdfe::TMDFe* mdfe);
  void ImprimirEVENTO(const mdfe::TMDFe* mdfe) override;
  void ImprimirEVENTOPDF(const mdfe::TMDFe* mdfe) override;
  std::string ArquivoPDFGerado() const override { return ArquivoPDF(); }
  void VincularMDFe(mdfe::TRUDaMDFe* m) override;

  report::Document Documento(const mdfe::TMDFe& mdfe) const;
  // The same with the PDF's document title and keywords.
  report::Document DocumentoPDF(const mdfe::TMDFe& mdfe) const;
  // The event's print; the manifest, when given, adds its own and its issuer's boxes.
  report::Document DocumentoEvento(const mdfe::TInfEventoCollectionItem& evento, const mdfe::TMDFe* mdfe) const;
  // The same with the PDF's document title and keywords.
  report::Document DocumentoEventoPDF(const mdfe::TInfEventoCollectionItem& evento, const mdfe::TMDFe* mdfe) const;
  // The description lines of the event's content, aligned for a fixed-pitch font; none
  // for a type the print does not describe.
  static std::vector<std::string> LinhasDescricaoEvento(const mdfe::TInfEvento& evento);
  // The memo lines of one unloading municipality: the entries dealt left and right.
  static std::vector<std::string> LinhasDocumentos(const mdfe::TinfMunDescargaCollectionItem& m,
                                                   const std::string& cnpjEmitente);

 private:
  std::vector<const mdfe::TMDFe*> AImprimir(const mdfe::TMDFe* mdfe) const;
  const mdfe::TMDFe* ManifestoDoEvento(const mdfe::TInfEventoCollectionItem& e, const mdfe::TMDFe* dado) const;
  mdfe::TRUDaMDFe* mdfe_ = nullptr;
};

}  // namespace fiscal
