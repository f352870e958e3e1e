#pragma once
// What the entry pages of the payables and the receivables screens do alike with their
// fields: the value fields' arithmetic on leaving one, and the choice of the origin kind.
#include <optional>
#include <string>

#include "finance/contas/LancamentoConta.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QString;
class QWidget;

namespace db {
class Connection;
}

namespace contas {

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

// The fields of an instalment on an entry page.
struct CamposParcela {
  QComboBox *tipoPagamento, *docOrigem;
  QLineEdit *numOrigem, *numParcela, *qtdParcela;
  QDateEdit *data, *vencimento, *quitacao;
  QCheckBox* quitado;
  CamposValor valores;
  QPlainTextEdit* historico;
};
// The first of the payment type, the two-digit instalment number and count, the value
// and the total that is not filled: its message and its field; nothing when all are.
struct CampoRecusado {
  const char* mensagem;
  QWidget* campo;
};
std::optional<CampoRecusado> CampoNaoPreenchido(const CamposParcela& f);
// The instalment the page shows; the notes without `placeholder`, at most 255
// characters.
void LeParcela(const CamposParcela& f, const QString& placeholder, Parcela& p);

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

}  // namespace contas
