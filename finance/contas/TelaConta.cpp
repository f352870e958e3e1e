/*
 * Shared helpers for the account screens: short conversions between text, dates, money and Qt
 * types, builders for the list page's filters, and the checks and prompts around a selected row.
 * The builders only create widgets and hand them back; InsereFiltros places them in the panel and
 * MostraPeriodo then shows the ones the chosen period needs. The grid helpers work on cells that
 * are already in place. Nothing is kept between calls, so all state lives in the widgets and the
 * connection passed in.
 */
#include "finance/contas/TelaConta.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include "screens/TelaComum.h"
#include "lib/Bloqueio.h"
#include "platform/ui/messages.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

namespace contas {

using rtl::Decimal;

QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }
QDate qdata(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
rtl::Date deQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
Decimal valor(const QLineEdit* e) { return Decimal::parseDisplay(e->text().toStdString()).value_or(Decimal{}); }
std::string dinheiro(const db::Field& f) { return f.isNull() ? std::string() : f.asDecimal().display(2); }

QDateEdit* CampoData(QWidget* pai, const char* nome) {
  auto* d = new QDateEdit(pai);
  d->setObjectName(nome);
  d->setDisplayFormat("dd/MM/yyyy");
  d->setCalendarPopup(true);
  return d;
}

// MostraPeriodo goes by the position of these entries, so their order must stay in step with its
// tests for 0 and 1.
QComboBox* ComboPeriodo(QWidget* painel, int indice) {
  auto* c = new QComboBox(painel);
  c->setObjectName("ComboBoxPeriodo");
  c->addItems({"Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos"});
  c->setCurrentIndex(indice);
  return c;
}

QLineEdit* EditDiaPeriodo(QWidget* painel) {
  QLineEdit* e = acesso::EditLimitado(painel, "EditDia", 2, "[0-9]*");
  e->setText("1");
  e->setMaximumWidth(e->fontMetrics().averageCharWidth() * 6);
  return e;
}

QGroupBox* GrupoOpcoes(QWidget* painel, const char* nome, const char* titulo,
                       std::initializer_list<QRadioButton**> botoes, std::initializer_list<const char*> textos) {
  auto* g = new QGroupBox(titulo, painel);
  g->setObjectName(nome);
  auto* l = new QHBoxLayout(g);
  auto t = textos.begin();
  // Buttons and texts are walked side by side, so `textos` needs at least as many entries as
  // `botoes`.
  for (auto** b : botoes) {
    *b = new QRadioButton(*t++, g);
    l->addWidget(*b);
  }
  return g;
}

void InsereFiltros(QWidget* painel, QWidget* antes, QWidget* status, QWidget* datas, QComboBox* periodo,
                   QLineEdit* dia) {
  auto* f = qobject_cast<QHBoxLayout*>(painel->layout());
  if (!f) return;
  // Every insert uses the same index and pushes the earlier ones right, hence the reversed order.
  // With `antes` at 2, the day goes in first and ends at 6, after status 2, dates 3, caption 4 and
  // period 5, while `antes` moves to 7.
  const int i = f->indexOf(antes);
  f->insertWidget(i, dia);
  f->insertWidget(i, periodo);
  f->insertWidget(i, new QLabel("Periodo:", painel));
  f->insertWidget(i, datas);
  f->insertWidget(i, status);
}

void MostraPeriodo(const QComboBox* periodo, QLineEdit* dia, QWidget* datas) {
  const int p = periodo->currentIndex();
  dia->setVisible(p == 0);
  datas->setVisible(p == 1);
}

// `campos` is indexed by grid column, so its entries must line up with the columns. The grid needs
// a row for each row of `r`, with its items already created, because item() gives null for an
// empty cell.
void MostraDinheiro(QTableWidget* grade, const db::Result& r, const std::vector<std::string>& campos,
                    std::initializer_list<int> colunas) {
  for (int i = 0; i < static_cast<int>(r.size()); ++i)
    for (int j : colunas) {
      grade->item(i, j)->setText(str(dinheiro(r[i][campos[j]])));
      grade->item(i, j)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void PintaLinha(QTableWidget* grade, int linha, const QColor& cor) {
  for (int j = 0; j < grade->columnCount(); ++j) grade->item(linha, j)->setBackground(cor);
}

std::vector<std::int64_t> Listados(const QTableWidget* grade) {
  std::vector<std::int64_t> r;
  for (int i = 0; i < grade->rowCount(); ++i) r.push_back(grade->item(i, 0)->text().toLongLong());
  return r;
}

bool LancamentoLivre(db::Connection& c, const std::string& tipoBloqueio, std::int64_t k,
                     const std::string& lancamento) {
  // Only the answers "A" (being changed) and "E" (being deleted) hold the row; any other answer
  // lets the operation go on.
  const std::string trava = lib::ConsultaBloqueioDocumento(c, tipoBloqueio, std::to_string(k));
  if (trava != "A" && trava != "E") return true;
  aviso("Este Lacamento de " + lancamento + " esta sendo " + (trava == "A" ? "alterado" : "excluido") +
        " por outro usuario.");
  return false;
}

std::optional<rtl::Date> DataDigitada(const std::string& titulo, const std::string& prompt, const std::string& padrao,
                                      const rtl::Date& hoje) {
  return rtl::TryStrToDate(ui::inputBox(titulo, prompt, padrao).value_or(padrao), hoje);
}

std::string TextoData(const rtl::Date& d) { return rtl::FormatDateTime(rtl::kShortDateFormat, d); }

std::optional<Decimal> TotalDigitado(const std::string& pergunta, const std::string& atual) {
  // The column's text is parsed and written again in editing form; text that is not an amount is
  // offered as zero.
  const std::string padrao = Decimal::parseDisplay(atual).value_or(Decimal{}).edit(2);
  return Decimal::parseDisplay(ui::inputBox(pergunta, pergunta, padrao).value_or(padrao));
}

void QuitacaoClicada(QCheckBox* caixa, QDateEdit* data, QWidget* rotulo, bool marcada,
                     const std::function<bool()>& podeQuitar, const std::function<bool()>& podeDesfazer,
                     const rtl::Date& dataMostrada) {
  // Only the right that matches the click is asked. On refusal setChecked puts the tick back
  // without emitting clicked, and the date and caption stay as they were.
  if (marcada ? !podeQuitar() : !podeDesfazer()) {
    caixa->setChecked(!marcada);
    return;
  }
  if (marcada) data->setDate(qdata(dataMostrada));
  if (rotulo) rotulo->setVisible(marcada);
  data->setVisible(marcada);
}

}  // namespace contas
