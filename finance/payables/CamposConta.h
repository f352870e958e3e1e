#pragma once
// What the entry pages of the payables and the receivables screens do alike with their
// fields: the value fields' arithmetic on leaving one, and the choice of the origin kind.
#include <string>

class QComboBox;
class QLineEdit;
class QWidget;

namespace db {
class Connection;
}

namespace pagar {

// The value fields of an entry page.
struct CamposValor {
  QLineEdit *valor, *credito, *jurosP, *jurosV, *total;
};
// Leaving `campo`, one of `f`: an empty field reads "0,00"; a value that is not negative
// is reformatted and becomes the total (with `valorZeraJuros` credit and both interest
// fields go back to "0,00"); a positive credit clears the interest and sets the total;
// a positive rate sets the interest amount and the total; a positive interest amount
// sets the rate (refused when the value equals the credit) and the total. The field is
// reformatted to two decimals.
void SaidaDoValor(const CamposValor& f, QLineEdit* campo, bool valorZeraJuros);

// The origin kinds an entry page treats apart, their table and the setting that allows
// the loose kind.
struct OrigensConta {
  const char* unificada;   // "CPU" / "CRU": refused
  const char* recorrente;  // "CPR" / "CRR": refused
  const char* avulsa;      // "CPA" / "CRA": refused when the setting is "NAO", else numbered
  const char* tabela;
  const char* configuracaoAvulsa;
};
// The origin kind chosen in `doc`: a refused kind shows "Este documento de origem não
// pode ser utilizado." and clears the choice; the loose kind draws its next number into
// `num`, which is then locked, and the focus goes to `seguinte`; any other kind frees
// `num` (cleared) while `inserindo`.
void OrigemEscolhida(db::Connection& c, QComboBox* doc, QLineEdit* num, QWidget* seguinte, bool inserindo,
                     const OrigensConta& o);

}  // namespace pagar
