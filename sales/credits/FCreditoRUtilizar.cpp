/*
 * Lets the user pick open credits of one supplier and use them on a payable. Showing the dialog
 * loads the payable and fills the grid; a double click marks or unmarks a row, after an
 * item-by-item confirmation if the setting asks for it, and the button hands the marked credit
 * numbers to UtilizaCreditos. The grid is the working state: marks, totals and numbers are read
 * back from the text of its cells, so their format and column order matter to the calculations.
 */
#include "sales/credits/FCreditoRUtilizar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>
#include <tuple>

#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "screens/CadastroPadrao.h"

using namespace creditos;

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// A mark is recognised by comparing the whole cell text with this constant, padding included, so a
// cell holding a bare X would count as unselected.
const QString kMarca = "    X    ";
// Column positions, in the same order as the header labels, the widths and the array v in
// preenche. A column added or moved must change in all four places, along with the literal 13.
enum { cUtilizar, cFornecedor, cDoc, cNumero, cData, cTotal, cVencimento, cQuitacao, cDocOrigem, cNumOrigem,
       cDocFiscal, cNumFiscal, cObs };

// Reads back an amount written by display(2). Text that does not parse counts as zero and adds
// nothing to a sum.
rtl::Decimal deTexto(const QString& t) { return rtl::Decimal::parseDisplay(t.toStdString()).value_or(rtl::Decimal{}); }

}  // namespace

TF_CreditoRUtilizar::TF_CreditoRUtilizar(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_CreditoRUtilizar");
  setWindowTitle("Creditos a receber em aberto encontrados para este fornecedor");
  resize(1000, 500);
  BotaoUtilizarCredito = new QPushButton("&Utilizar", this);
  BotaoUtilizarCredito->setObjectName("BotaoUtilizarCredito");
  BotaoUtilizarCredito->setToolTip("Utilizar todos os creditos selecionados no momento");
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  // Qt makes buttons in a dialog auto-default; without this, Enter pressed in the grid could click
  // one of them.
  for (auto* b : {BotaoUtilizarCredito, BotaoSair}) b->setAutoDefault(false);
  auto painel = [this](const char* nome, const char* texto) {
    auto* l = new QLabel(texto, this);
    l->setObjectName(nome);
    l->setStyleSheet("QLabel { color: white; font-weight: bold; background: palette(highlight); padding: 4px; }");
    return l;
  };
  PanelContaPagar = painel("PanelContaPagar", "Conta a pagar");
  PanelTotal = painel("PanelTotal", "Total a pagar");
  PanelCreditoUtilizar = painel("PanelCreditoUtilizar", "Credito selecionado");
  ListView1 = new QTableWidget(this);
  ListView1->setObjectName("ListView1");
  ListView1->setToolTip("Duplo click para selecionar os registros que serão utilizados");
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->verticalHeader()->hide();
  ListView1->setColumnCount(13);
  ListView1->setHorizontalHeaderLabels({"Utilizar", "Fornecedor", "Doc.", "Numero", "Data", "Total", "Vencimento",
                                        "Quitação", "Doc.", "Num.Origem", "Doc. Fiscal", "Num.Fiscal", "Observação"});
  const int larguras[] = {47, 215, 35, 60, 75, 60, 75, 75, 40, 70, 65, 70, 600};
  for (int i = 0; i < 13; ++i) ListView1->setColumnWidth(i, larguras[i]);
  auto* topo = new QHBoxLayout;
  topo->addWidget(BotaoUtilizarCredito);
  topo->addWidget(BotaoSair);
  topo->addWidget(PanelContaPagar);
  topo->addWidget(PanelTotal);
  topo->addWidget(PanelCreditoUtilizar, 1);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(topo);
  lay->addWidget(ListView1, 1);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(BotaoUtilizarCredito, &QPushButton::clicked, this, [this] { BotaoUtilizarCreditoClick(); });
  connect(ListView1, &QTableWidget::cellDoubleClicked, this, [this] { ListView1DblClick(); });
  try {
    CreditoReceberObrigDigDadoConfNotaCompra =
        lib::RetornaConfiguracao(conn_, "CreditoReceberObrigDigDadoConfNotaCompra") == "SIM";
  } catch (const std::exception&) {
  }
}

void TF_CreditoRUtilizar::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Loading waits for the show event because the opener sets ContaP after construction. Showing
  // the dialog again rebuilds the rows, so earlier marks are lost.
  preenche();
}

void TF_CreditoRUtilizar::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return reject();
  QDialog::keyPressEvent(e);
}

void TF_CreditoRUtilizar::preenche() {
  ListView1->setRowCount(0);
  try {
    conta_ = LeContaPagar(conn_, property("ContaP").toLongLong());
    if (!conta_) return;
    const auto r = CreditosEmAberto(conn_, conta_->fornecedor);
    ListView1->setRowCount(static_cast<int>(r.size()));
    for (int i = 0; i < static_cast<int>(r.size()); ++i) {
      const auto& l = r[i];
      const auto data = [&](const char* c) {
        return l[c].isNull() ? std::string() : rtl::FormatDateTime(rtl::kShortDateFormat, l[c].asDate());
      };
      const std::string v[] = {"",
                               l["Nome"].asString(),
                               l["Documento"].asString(),
                               l["Numero"].asString(),
                               data("Emissao"),
                               l["Total"].asDecimal().display(2),
                               data("Vencimento"),
                               data("Quitacao"),
                               l["DocOrigem"].asString(),
                               l["NumOrigem"].asString(),
                               l["DocFiscal"].asString(),
                               l["NumFiscal"].asString(),
                               l["Historico"].asString()};
      // Every column gets an item, even where the text is empty, because the other methods call
      // item()->text() without testing for null.
      for (int j = 0; j < 13; ++j) {
        auto* it = new QTableWidgetItem(str(v[j]));
        it->setBackground(QColor(0xFF, 0xFF, 0xE1));
        it->setForeground(QColor(0, 0, 0x80));
        ListView1->setItem(i, j, it);
      }
    }
    PanelContaPagar->setText("Conta a pagar " + str(conta_->total.display(2)));
    PanelTotal->setText("Total a pagar " + str(conta_->total.display(2)));
  } catch (const std::exception& e) {
    ui::showError("consultar os creditos a receber", e.what());
  }
}

// Asks for purchase items until their values add up exactly to the credit in the row. For a credit
// of 100,00, items worth 60,00 and 40,00 end the loop with true; 60,00 and 50,00 make 110,00,
// which the next pass refuses. A cancelled prompt or a failed check, other than a repeated item,
// returns false and forgets the sum, which lives in this call. A credit of zero passes without a
// prompt. The caller must give a valid row and have conta_ loaded.
bool TF_CreditoRUtilizar::confirmaCredito(int linha) {
  const rtl::Decimal credito = deTexto(ListView1->item(linha, cTotal)->text());
  const std::string numFiscal = ListView1->item(linha, cNumFiscal)->text().toStdString();
  rtl::Decimal confirmado;
  // Each purchase item proves the credit once.
  std::set<std::tuple<std::string, rtl::Date, std::int64_t>> usados;
  while (confirmado != credito) {
    if (confirmado > credito) {
      erro("Valor confirmado esta maior que o valor do credito.");
      return false;
    }
    const char* tNota = "Numero da Nota Fiscal de Compra (Obrigatorio)";
    const auto nota = ui::inputBox(tNota, tNota);
    if (!nota) return false;
    const std::string n = lib::RemoveEspacos(*nota);
    if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos) {
      erro("Numero invalido.");
      return false;
    }
    const char* tData = "Data da Nota Fiscal de Compra (Obrigatorio)";
    const auto dataTexto = ui::inputBox(tData, tData);
    if (!dataTexto) return false;
    const auto data = rtl::TryStrToDate(*dataTexto, hoje());
    if (!data) {
      erro("Data invalida.");
      return false;
    }
    const char* tItem = "Controle do item da Nota Fiscal de Compra (Obrigatorio)";
    const auto item = ui::inputBox(tItem, tItem);
    if (!item) return false;
    const std::string p = lib::RemoveEspacos(*item);
    // Digits alone, and at most eleven of them, so the stoll below can neither overflow nor throw;
    // it stands outside the try block.
    if (p.empty() || p.size() > 11 || p.find_first_not_of("0123456789") != std::string::npos) {
      erro("Controle do produto invalido.");
      return false;
    }
    const std::int64_t produto = std::stoll(p);
    const std::string padrao = lib::CompletaZeros9(n);
    try {
      if (!ExisteItemCompra(conn_, conta_->fornecedor, n, *data, produto)) {
        erro("Ação: Tentativa de localizar nota fiscal de compra.\r\rFornecedor: " + conta_->nome + "\r\r" +
             "Numero da Nota Fiscal de Compra: " + padrao + "\r\r" + "Data da Nota Fiscal de Compra: " + *dataTexto +
             "\r\r" + "Controle do Item da Nota Fiscal de Compra: " + p + "\r\r" +
             "Solução: Verifique se os dados que você digitou estão corretos e se esta " +
             "nota de compra realmente existe lancada no sistema.");
        return false;
      }
      // The value that counts towards the credit is looked up by the row's own fiscal number, not
      // by the purchase number typed. The purchase merely has to exist for this supplier.
      const auto total = TotalItemComplementar(conn_, conta_->fornecedor, numFiscal, produto);
      if (!total) {
        erro("Ação: Tentativa de localizar nota fiscal complementar.\r\rFornecedor: " + conta_->nome + "\r\r" +
             "Numero da Nota Fiscal Complementar: " + numFiscal + "\r\r" +
             "Controle do Item da Nota Fiscal de Compra: " + p + "\r\r" +
             "Solução: Verifique se os dados que você digitou estão corretos e se a " +
             "nota complementar realmente existe lancada no sistema.");
        return false;
      }
      // Tested before the sum grows, so the same item entered twice cannot count twice. A repeat
      // keeps the sum reached so far and asks again.
      if (!usados.insert({padrao, *data, produto}).second) {
        erro("Este item da nota fiscal de compra ja foi confirmado para este credito.");
        continue;
      }
      confirmado += *total;
    } catch (const std::exception& e) {
      ui::showError("localizar nota fiscal de compra", e.what());
      return false;
    }
    ui::showMessage("Valor ja confirmado: " + confirmado.display(2), ui::Icon::Information);
  }
  return true;
}

void TF_CreditoRUtilizar::ListView1DblClick() {
  if (ListView1->rowCount() == 0) {
    aviso("Não existe nenhum credito a receber na lista para ser utilizado.");
    return;
  }
  const int linha = ListView1->currentRow();
  if (linha < 0 || !conta_) return;
  // The confirmation comes before the mark changes, so a refused or cancelled one leaves the row
  // as it was.
  if (CreditoReceberObrigDigDadoConfNotaCompra && !confirmaCredito(linha)) return;
  auto* marca = ListView1->item(linha, cUtilizar);
  marca->setText(marca->text() == kMarca ? QString() : kMarca);
  recalcula();
}

// Recounts the marked rows from scratch after each change. With a payable of 500,00 and credits of
// 120,00 and 80,00 marked, it shows 2 credits, 200,00 selected and 300,00 to pay. The amount to
// pay may fall below zero here; the excess is refused when the button is clicked.
void TF_CreditoRUtilizar::recalcula() {
  int n = 0;
  rtl::Decimal soma;
  for (int i = 0; i < ListView1->rowCount(); ++i)
    if (ListView1->item(i, cUtilizar)->text() == kMarca) {
      ++n;
      soma += deTexto(ListView1->item(i, cTotal)->text());
    }
  PanelCreditoUtilizar->setText(QString::number(n) + " Credito selecionado " + str(soma.display(2)));
  // Skips the 14 characters of "Conta a pagar ", trailing space included, to reach the amount
  // preenche wrote after them. The caption and this number must change together.
  const rtl::Decimal conta = deTexto(PanelContaPagar->text().mid(14));
  PanelTotal->setText("Total a pagar " + str((conta - soma).display(2)));
}

void TF_CreditoRUtilizar::BotaoUtilizarCreditoClick() {
  if (!VerificaPermissao(conn_, "Botao Utilizar", "TF_CreditoRUtilizar")) return;
  std::vector<std::string> numeros;
  rtl::Decimal soma;
  for (int i = 0; i < ListView1->rowCount(); ++i)
    if (ListView1->item(i, cUtilizar)->text() == kMarca) {
      numeros.push_back(ListView1->item(i, cNumero)->text().toStdString());
      soma += deTexto(ListView1->item(i, cTotal)->text());
    }
  if (numeros.empty() || !conta_) {
    aviso("Nenhuma utilização de credito foi realizada no contas a pagar.");
    return;
  }
  // Equality passes, so credits may cover the whole payable. The comparison uses the total loaded
  // by preenche.
  if (soma > conta_->total) {
    aviso("Total de credito selecionado não pode ser maior que o total do contas a pagar.");
    return;
  }
  try {
    const std::string recusa = UtilizaCreditos(conn_, conta_->controle, numeros, hoje());
    if (!recusa.empty()) {
      // A refusal comes back as text, not as an exception. The list is then read again, which
      // drops the marks, so the user chooses anew from the credits open now.
      aviso(recusa);
      return preenche();
    }
  } catch (const std::exception& e) {
    // After an exception the dialog stays open with its marks in place, so the user can try again.
    ui::showError("utilizar credito no Contas a Pagar", e.what());
    return;
  }
  ui::showMessage(std::to_string(numeros.size()) + " credito(s) utilizado(s) com sucesso no contas a pagar.",
                  ui::Icon::Information);
  accept();
}
