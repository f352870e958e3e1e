/*
 * Lets the user correct a product's basic data and hands back what was confirmed. Pergunta creates
 * the dialog, has the caller show it and collects the answer in the finished signal. While it is
 * open, leaving the cost or margin field recalculates the price, and leaving the price field
 * recalculates the margin. Confirma checks the fields configured as mandatory and only then
 * replaces Dados. The finished handler reads Dados and Cancelar, so both must be set before the
 * dialog closes.
 */
#include "registry/products/FProdCorDadBasico.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "screens/TelaComum.h"
#include "lib/ConsultaCampo.h"
#include "platform/ui/messages.h"
#include "registry/products/CalculoPreco.h"

using rtl::Decimal;

namespace {
QLineEdit* campo(QWidget* pai, const char* nome, int max, const char* filtro) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setMaxLength(max);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(filtro), e));
  return e;
}
QString str(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TF_ProdCorDadBasico::TF_ProdCorDadBasico(db::Connection& conn, const DadosBasicos& atuais, bool semCusto,
                                         QWidget* parent)
    : QDialog(parent), Dados(atuais), conn_(conn), semCusto_(semCusto) {
  setObjectName("F_ProdCorDadBasico");
  setWindowTitle("Corrige dados basicos");
  setAttribute(Qt::WA_DeleteOnClose);
  EditProduto = acesso::EditMaiusculo(this, "EditProduto", 120);
  // The filter takes thousands dots and one decimal comma, as in 1.234,56; only the margin also
  // accepts a leading minus.
  EditCusto = campo(this, "EditCusto", 12, "[0-9.]*,?[0-9]*");
  EditLucro = campo(this, "EditLucro", 10, "-?[0-9.]*,?[0-9]*");
  EditVenda = campo(this, "EditVenda", 12, "[0-9.]*,?[0-9]*");
  EditDura = campo(this, "EditDura", 5, "[0-9]*");
  EditValidade = campo(this, "EditValidade", 2, "[0-9]*");
  BitBtn1 = new QPushButton("Confirma", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("&Cancelar", this);
  BitBtn2->setObjectName("BitBtn2");
  // Qt lets an auto-default button of a dialog answer Enter, so Enter typed in a field could
  // otherwise confirm or cancel.
  for (auto* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
  EditProduto->setText(str(atuais.Produto));
  EditCusto->setText(str(atuais.Custo.display(2)));
  EditLucro->setText(str(atuais.Lucro.display(2)));
  EditVenda->setText(str(atuais.Venda.display(2)));
  // -1 means not filled in and leaves the field blank, while 0 is a real value and is shown.
  if (atuais.Durabilidade >= 0) EditDura->setText(QString::number(atuais.Durabilidade));
  if (atuais.Validade >= 0) EditValidade->setText(QString::number(atuais.Validade));
  EditCusto->setEnabled(!semCusto);

  auto* g = new QGridLayout(this);
  int l = 0;
  for (auto [rotulo, w] : {std::pair<const char*, QLineEdit*>{"Produto", EditProduto}, {"Custo R$", EditCusto},
                           {"Lucro (%)", EditLucro}, {"Venda R$", EditVenda}, {"Dura(Km)", EditDura},
                           {"Valid", EditValidade}}) {
    g->addWidget(new QLabel(rotulo, this), l, 0);
    g->addWidget(w, l++, 1);
  }
  g->addWidget(BitBtn1, l, 0);
  g->addWidget(BitBtn2, l, 1);

  // When CalculaVenda gives no result the price stays as it was. setText does not emit
  // editingFinished, so this handler and the one that derives the margin from the price cannot set
  // each other off.
  const auto venda = [this] {
    if (auto v = produtos::CalculaVenda(Decimal::parseDisplay(EditCusto->text().toStdString()),
                                        Decimal::parseDisplay(EditLucro->text().toStdString())))
      EditVenda->setText(str(v->edit(2)));
  };
  connect(EditCusto, &QLineEdit::editingFinished, this, venda);
  connect(EditLucro, &QLineEdit::editingFinished, this, venda);
  connect(EditVenda, &QLineEdit::editingFinished, this, [this] {
    if (auto l = produtos::CalculaLucro(Decimal::parseDisplay(EditCusto->text().toStdString()),
                                        Decimal::parseDisplay(EditVenda->text().toStdString())))
      EditLucro->setText(str(l->edit(2)));
  });
  connect(EditDura, &QLineEdit::editingFinished, this, [this] {
    const QString d = EditDura->text();
    // One or two digits are refused, except a lone 0: 50 is cleared, 500 stays. Empty passes here,
    // as Confirma decides whether the field is mandatory.
    if ((d.size() == 1 && d != "0") || d.size() == 2) {
      ui::showMessage("A Durabilidade em km deve conter entre 3 e 6 numeros.", ui::Icon::Error);
      EditDura->clear();
      EditDura->setFocus();
    }
  });
  connect(BitBtn1, &QPushButton::clicked, this, &TF_ProdCorDadBasico::Confirma);
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    Cancelar = true;
    reject();
  });
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      // Escape takes the button's path so that Cancelar becomes true; a bare reject would leave it
      // false and Pergunta would answer with the opening values.
      BitBtn2->click();
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
}

void TF_ProdCorDadBasico::Confirma() {
  // A setting that cannot be read counts as not SIM, so a failed query makes the field optional
  // instead of blocking the screen.
  const auto sim = [this](const char* chave) {
    try {
      return lib::RetornaValorCampo(conn_, "Definicao", "tconfiguracao", "Configuracao", chave) == "SIM";
    } catch (const std::exception&) {
      return false;
    }
  };
  if (sim("ProdutoObrigatorioCadastroDurabilidade") && EditDura->text().isEmpty()) {
    ui::showMessage("A Durabilidade em Km rodados tem que ser preenchido.", ui::Icon::Error);
    EditDura->setFocus();
    return;
  }
  if (sim("ProdutoObrigatorioCadastroValidade") && EditValidade->text().isEmpty()) {
    ui::showMessage("A Validade em numero de meses tem que ser preenchido.", ui::Icon::Error);
    EditValidade->setFocus();
    return;
  }
  // Built whole before it replaces the caller's values; an empty number counts as zero.
  DadosBasicos d = Dados;
  d.Produto = EditProduto->text().trimmed().toStdString();
  const auto num = [](const QLineEdit* e) { return Decimal::parseDisplay(e->text().toStdString()).value_or(Decimal()); };
  // With semCusto the cost in Dados stays as the caller passed it, though the disabled field still
  // feeds the price and margin calculations.
  if (!semCusto_) d.Custo = num(EditCusto);
  d.Lucro = num(EditLucro);
  d.Venda = num(EditVenda);
  d.Durabilidade = EditDura->text().isEmpty() ? -1 : EditDura->text().toInt();
  d.Validade = EditValidade->text().isEmpty() ? -1 : EditValidade->text().toInt();
  Dados = d;
  Cancelar = false;
  accept();
}

std::optional<TF_ProdCorDadBasico::DadosBasicos> TF_ProdCorDadBasico::Pergunta(
    db::Connection& conn, const DadosBasicos& atuais, bool semCusto, QWidget* parent,
    const std::function<void(TF_ProdCorDadBasico&)>& mostra) {
  auto* w = new TF_ProdCorDadBasico(conn, atuais, semCusto, parent);
  std::optional<DadosBasicos> resposta;
  bool terminou = false;
  // The dialog deletes itself on closing, so the answer is copied while w still exists. The lambda
  // writes to locals of this function, which is why w must not outlive it.
  connect(w, &QDialog::finished, w, [&resposta, &terminou, w] {
    terminou = true;
    if (!w->Cancelar) resposta = w->Dados;
  });
  mostra(*w);
  if (!terminou) delete w;  // never answered: nothing deletes it otherwise
  return resposta;
}
