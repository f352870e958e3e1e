#pragma once
// What the portrait and the landscape DANFE share: number and address texts, the
// additional data with the instalments and payments their boxes could not hold, and the
// split of that text between the box of the first page and its continuation.
#include <QString>
#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/report/elements.h"

namespace fiscal {

struct TNFe;
struct TVolCollectionItem;
class TRUDaNFeDANFeRL;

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

}  // namespace danfe
}  // namespace fiscal
