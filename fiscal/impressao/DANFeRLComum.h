#pragma once
// What the portrait and the landscape DANFE share: number and address texts, the
// additional data with the instalments and payments their boxes could not hold, the
// split of that text between the box of the first page and its continuation, and the
// layout state and page rules of both forms.
#include <QFont>
#include <QString>
#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "platform/report/elements.h"
#include "platform/report/report.h"

namespace fiscal {

struct TNFe;
struct TVolCollectionItem;

namespace danfe {

std::string NumeroNota(int nNF);  // "000.000.000"
std::string SerieNota(int serie);  // "000"
// The keywords of a note's PDF: number, emission date, addressee, its CNPJ/CPF as stored
// and, with `comValor`, the note's total.
std::string PalavrasChave(const TNFe& nfe, bool comValor);
// Street, ", " + number (left out when "0" or empty), `sepCpl` + complement when given.
std::string EnderecoLinha(const std::string& xLgr, const std::string& nro, const std::string& xCpl,
                          const std::string& sepCpl);
// The whole text of the additional data box: the builders' text, then the instalments
// beyond the first `noQuadroDup` and the payments beyond the first `noQuadroPag` (when
// payments print in their box), one block a line, so no entry is left off the DANFE.
std::string TextoDadosAdicionais(const TRUDaNFeDANFeRL& d, const TNFe& nfe, std::size_t noQuadroDup,
                                 std::size_t noQuadroPag);
// Splits `texto` so that the first part fits `altura` mm in `memo`: cut repeatedly at the
// last blank or line break; the delimiter of the last cut belongs to neither part.
std::pair<QString, QString> DividirTexto(const QString& texto, report::Label memo, double altura);

// Report units a left-aligned data field of a box gives up while the DANFE is written
// to a PDF, so that the PDF's text never runs into the next box; printing keeps the width.
inline constexpr double kDiferencaPDF = 10;
// Narrows `campo` by `diferenca` mm when it is left-aligned; returns it.
report::Label& MenosLarguraPDF(report::Label& campo, double diferenca);

// The ISSQN box prints when asked for, or when the note has service values and the
// issuer a municipal registration.
bool MostraISSQN(const TRUDaNFeDANFeRL& d, const TNFe& nfe);

// The items' code column title for a column `largura` mm wide: the short title below 114
// pixels, in two lines at 90 pixels or narrower, where one line does not fit.
QString TituloCodigoProduto(double largura);
// A volume's line: quantity (above zero), kind, brand, numbering, gross and net weight
// (above zero, three decimals).
std::array<QString, 6> ValoresDoVolume(const TVolCollectionItem& vol);

// The protocol box of the key block by emission type: its title and value, whether the
// consultation lines print (the third, the authority's site, only once answered), and the
// contingency key that a second barcode carries.
struct ProtocoloDANFe {
  std::string titulo = "PROTOCOLO DE AUTORIZAÇÃO DE USO";
  std::string valor;
  bool consulta = false;
  bool consultaSefaz = false;
  std::string chaveContingencia;  // 36 digits; empty: no second barcode
};
ProtocoloDANFe Protocolo(const TRUDaNFeDANFeRL& d, const TNFe& nfe);

// The grey contingency notice under the header (empty: none) and its entry line.
struct AvisoContingencia {
  std::string aviso;
  std::string entrada;
};
AvisoContingencia Contingencia(const TNFe& nfe);

// The texts of an item row that follow the printer's rules: unit, quantity and unit value
// by `ImprimeValor`, origin and CST (none for a service item).
struct TextosItem {
  std::string unidade, quantidade, valorUnitario, cst;
};
TextosItem TextosDoItem(const TRUDaNFeDANFeRL& d, const TNFe& nfe, std::size_t item);

// "DATA / HORA DA IMPRESSÃO: " with the moment of the print (now when unset) and the user.
std::string LinhaUsuario(const TRUDaNFeDANFeRL& d);

// What a DANFE layout keeps while it lays out one note: the printer and the note, the
// report, the note's status and key, the fonts of the boxes, the row height of the common
// boxes, the width a left-aligned field gives up in a PDF, and the page being printed
// (counted by the page header). The page rules both layouts follow are here too.
class FormularioDANFe {
 protected:
  FormularioDANFe(const TRUDaNFeDANFeRL& d, const TNFe& nfe, bool pdf);

  // Page and printer margins, the note's status and key (the report's title), and the
  // watermark picture when its file exists.
  void preparar(const report::PageSetup& pagina);
  // The page header's count of the page it prints; returns the new page number.
  int novaPagina() { return ++pagina_; }
  // From the second page on the item heading reads as a continuation, and a note without
  // items has none.
  void continuarCabecalhoDosItens(report::Band& cabecalho, report::Label* titulo);
  // The additional data the first page could not hold, after the items, across `largura`
  // from `x`: its title, the text and the frame.
  void continuacao(report::Band& s, double x, double largura, const QString& resto, const QFont& fonte);
  // The continuation goes to a page of its own unless it may share the first page.
  void quebraAntesDaContinuacao(report::Band& s);

  const TRUDaNFeDANFeRL& d_;
  const TNFe& n_;
  report::Report r_;
  TStatusDANFe status_;
  std::string chave_;
  QString fam_;
  QFont fTitulo_, fValor_, fSecao_, fItem_;
  double alt_ = 7;
  double difPDF_ = 0;  // mm a left-aligned data field gives up in a PDF
  int pagina_ = 0;
};

}  // namespace danfe
}  // namespace fiscal
