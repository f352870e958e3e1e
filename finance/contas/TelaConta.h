#pragma once
// What the payables, receivables and card receivables screens build and ask alike: the
// list page's period, day and option filters beside the quick search, the money columns,
// the row colours and the listed keys of the grid; the check of the selected row against
// other users' locks; and the date and amount boxes of their settlements.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <QDate>
#include <QString>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

class QCheckBox;
class QColor;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace contas {

QString str(const std::string& s);
void erro(const std::string& t);   // an error box
void aviso(const std::string& t);  // a warning box
QDate qdata(const rtl::Date& d);
rtl::Date deQDate(const QDate& d);
// A money field's value; zero when empty or unreadable.
rtl::Decimal valor(const QLineEdit* e);
// A money column's text with two decimals; empty for NULL.
std::string dinheiro(const db::Field& f);
// A date box of the entry page ("dd/MM/yyyy", with its calendar).
QDateEdit* CampoData(QWidget* pai, const char* nome);

// --- the list page --------------------------------------------------------------------
// "Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos" at `indice`.
QComboBox* ComboPeriodo(QWidget* painel, int indice);
// The two-digit day of the first period, "1".
QLineEdit* EditDiaPeriodo(QWidget* painel);
// A titled row of radio buttons `botoes`, one for each of `textos`.
QGroupBox* GrupoOpcoes(QWidget* painel, const char* nome, const char* titulo,
                       std::initializer_list<QRadioButton**> botoes, std::initializer_list<const char*> textos);
// The status and date groups, "Periodo:", the period and the day, in that order before
// `antes` (the between-dates box) of the quick-search panel.
void InsereFiltros(QWidget* painel, QWidget* antes, QWidget* status, QWidget* datas, QComboBox* periodo,
                   QLineEdit* dia);
// The day for the first period, the dates box for the second, neither for the third.
void MostraPeriodo(const QComboBox* periodo, QLineEdit* dia, QWidget* datas);
// Columns `colunas` of the grid show the money of fields `campos` of `r`, right-aligned.
void MostraDinheiro(QTableWidget* grade, const db::Result& r, const std::vector<std::string>& campos,
                    std::initializer_list<int> colunas);
void PintaLinha(QTableWidget* grade, int linha, const QColor& cor);
// The keys (first column) of every listed row, in list order.
std::vector<std::int64_t> Listados(const QTableWidget* grade);

// --- the operations on the selected row ----------------------------------------------
// False, with "Este Lacamento de <lancamento> esta sendo alterado|excluido por outro
// usuario.", while another user edits or deletes row `k` of lock kind `tipoBloqueio`.
bool LancamentoLivre(db::Connection& c, const std::string& tipoBloqueio, std::int64_t k,
                     const std::string& lancamento);
// A date typed in a box offering `padrao`, which stands when the box is dismissed; nothing
// when the text is not a date.
std::optional<rtl::Date> DataDigitada(const std::string& titulo, const std::string& prompt, const std::string& padrao,
                                      const rtl::Date& hoje);
// The short date text ("dd/mm/yyyy").
std::string TextoData(const rtl::Date& d);
// An amount typed in the box `pergunta` offering `atual` (the column's text), which stands
// when the box is dismissed; nothing when the text is not an amount.
std::optional<rtl::Decimal> TotalDigitado(const std::string& pergunta, const std::string& atual);

// The settlement box clicked. Checked, it needs `podeQuitar` (it goes back unchecked
// otherwise) and shows `data` set to `dataMostrada` with its caption `rotulo` (if any);
// unchecked, it needs `podeDesfazer` (it goes back checked otherwise) and hides them.
// The rights are asked only when the click needs them.
void QuitacaoClicada(QCheckBox* caixa, QDateEdit* data, QWidget* rotulo, bool marcada,
                     const std::function<bool()>& podeQuitar, const std::function<bool()>& podeDesfazer,
                     const rtl::Date& dataMostrada);

}  // namespace contas
