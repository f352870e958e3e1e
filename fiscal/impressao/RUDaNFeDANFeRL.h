#pragma once
// The NF-e print component: the DANFE of one note or of every note of the linked
// component in the portrait, landscape or simplified layout, to the preview, the
// printer, PDF files or one PDF stream; the events of the component's event batch and
// its number voiding with their own forms.
#include <QFont>
#include <QString>
#include <memory>
#include <string>

#include "fiscal/impressao/RUDaNFeDANFEClass.h"
#include "platform/report/document.h"

namespace report {
class Report;
}

namespace fiscal {

struct TItemEvento;
struct TInutNFe;
struct TRetInutNFe;

enum TNomeFonte : std::uint8_t { nfTimesNewRoman, nfCourierNew, nfArial };

struct TFonte {
  TNomeFonte Nome = nfTimesNewRoman;
  bool Negrito = false;
  int TamanhoFonteRazaoSocial = 8;
  int TamanhoFonteEndereco = 0;  // 0 or less: 7
  int TamanhoFonteInformacoesComplementares = 8;
  int TamanhoFonteDemaisCampos = 8;
  QString Familia() const;
};

// The status of a note on every layout, first match wins: the cancelled flag, not sent,
// authorised, cancelled (101, 135, 151, 155), denied (110, 205, 301, 302), any other
// answer (its reason).
struct TStatusDANFe {
  std::string texto;   // red text over the key box; empty: none
  std::string faixa;   // "NF-e CANCELADA" / "NF-e DENEGADA" banner; empty: none
  bool protocolo = true;  // the protocol box shows its title and value
  std::string semValor;   // the grey text of a note that has no fiscal value yet
};
TStatusDANFe StatusDANFe(const TNFe& nfe, bool cancelada);
bool StatusCancelada(int cStat);
bool StatusDenegada(int cStat);

class TRUDaNFeDANFeRL : public TRUDaNFeDANFEClass {
 public:
  TRUDaNFeDANFeRL();

  std::string MarcadAgua;
  int LarguraCodProd = 54;
  TFonte Fonte;
  bool ExibeEAN() const { return exibeEAN_; }
  virtual void setExibeEAN(bool v);  // always false under the portrait layout
  int AltLinhaComun = 30;
  int EspacoEntreProdutos = 7;
  bool AlternaCoresProdutos = false;
  QColor CorDestaqueProdutos = Qt::white;
  int TamanhoLogoHeight = 0;
  int TamanhoLogoWidth = 0;
  int RecuoEndereco = 0;
  int RecuoEmpresa = 0;
  bool LogoemCima = false;
  int RecuoLogo = 0;
  bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
  // The moment printed as "DATA / HORA DA IMPRESSÃO"; null: now.
  rtl::DateTime MomentoImpressao;

  void SetTipoDANFE(TfscTipoImpressao tipo) override;
  using TRUDaDFeDANFeReport::ImprimirEVENTO;
  using TRUDaDFeDANFeReport::ImprimirINUTILIZACAO;
  void ImprimirDANFE(const TNFe* nfe) override;
  void ImprimirDANFECancelado(const TNFe* nfe) override;
  // One file per note; the file names, one a line, end in ArquivoPDF.
  void ImprimirDANFEPDF(const TNFe* nfe) override;
  // One PDF holding every note asked for.
  void ImprimirDANFEPDF(QIODevice* stream, const TNFe* nfe) override;
  void ImprimirEVENTO(const TNFe* nfe) override;
  void ImprimirEVENTOPDF(const TNFe* nfe) override;
  void ImprimirEVENTOPDF(QIODevice* stream, const TNFe* nfe) override;
  void ImprimirINUTILIZACAO(const TNFe* nfe) override;
  void ImprimirINUTILIZACAOPDF(const TNFe* nfe) override;
  void ImprimirINUTILIZACAOPDF(QIODevice* stream, const TNFe* nfe) override;

  // The layout a note prints in: landscape or simplified when the note was issued for it
  // (its tpImp; a note received from a supplier prints as its issuer chose), else
  // TipoDANFE.
  TfscTipoImpressao LayoutDaNota(const TNFe& nfe) const;
  // The laid-out DANFE of one note in LayoutDaNota; for a PDF (`pdf`) with the note's
  // document title and keywords.
  report::Document DocumentoDANFE(const TNFe& nfe, bool pdf) const;
  report::Document DocumentoEvento(const TItemEvento& evento, const TNFe* nfe) const;
  report::Document DocumentoInutilizacao(const TNFe* nfe) const;

 protected:
  const char* NomeClasse() const override { return "TRUDaNFeDANFeRL"; }

 private:
  // Each event with the loaded note of its key (or none), or every event with `nfe`.
  std::vector<std::pair<const TItemEvento*, const TNFe*>> EventosAImprimir(const TNFe* nfe) const;
  bool exibeEAN_ = false;
};

// The layouts (one file each); `pdf`: laid out for a PDF file or stream.
report::Document MontarDANFeRetrato(const TRUDaNFeDANFeRL& danfe, const TNFe& nfe, bool pdf);
report::Document MontarDANFePaisagem(const TRUDaNFeDANFeRL& danfe, const TNFe& nfe, bool pdf);
report::Document MontarDANFeSimplificado(const TRUDaNFeDANFeRL& danfe, const TNFe& nfe);
report::Document MontarEventoNFe(const TRUDaNFeDANFeRL& danfe, const TItemEvento& evento, const TNFe* nfe);
report::Document MontarInutilizacaoNFe(const TRUDaNFeDANFeRL& danfe, const TInutNFe& pedido,
                                       const TRetInutNFe& retorno, const TNFe* nfe);

}  // namespace fiscal
