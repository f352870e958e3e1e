/*
 * Asks the bank for its list of titles, matches them with the receivables and settles the listed
 * ones on request. BotaoConsultarClick drives the path: it empties the last result, loads the
 * agreement through `carrega_`, queries with filtro(), builds `retorno_`, writes the text log and
 * fills the grid. The settlement works on `retorno_` and the grid as that query left them, so a
 * consultation has to come first. The component is held by reference and must outlive the dialog.
 */
#include "finance/receivables/FBoletoOnLineRetorno.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "boleto/RUDaBoleto.h"
#include "finance/receivables/ColunasRetorno.h"
#include "platform/ui/messages.h"

namespace {
QDate qdata(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
rtl::Date deQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TF_BoletoOnLineRetorno::TF_BoletoOnLineRetorno(db::Connection& conn, boleto::TRUDaBoleto& b,
                                               std::function<std::string()> carrega, std::string pastaLog,
                                               receber::OpcoesCaixa caixa, QWidget* parent)
    : QDialog(parent), conn_(conn), boleto_(b), carrega_(std::move(carrega)), pastaLog_(std::move(pastaLog)),
      caixa_(caixa) {
  setObjectName("F_BoletoOnLineRetorno");
  setWindowTitle("Consulta retorno de boletos online junto ao banco");
  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  BotaoQuitarTudo = new QPushButton("Quitar Tudo", this);
  BotaoQuitarTudo->setToolTip("Quitar todos os registros listados no momento");
  BotaoSair = new QPushButton("&Sair", this);
  PanelBoletos = new QLabel("Boletos", this);
  PanelTotal = new QLabel("Total", this);
  for (auto* l : {PanelBoletos, PanelTotal}) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  topo->addWidget(BotaoQuitarTudo);
  topo->addWidget(BotaoSair);
  topo->addStretch();
  topo->addWidget(PanelBoletos);
  topo->addWidget(PanelTotal);
  raiz->addLayout(topo);

  auto* filtros = new QHBoxLayout;
  ComboBoxCampos = new QComboBox(this);
  ComboBoxCampos->addItems({"Todos Pesquisáveis", "CPF - CNPJ", "Cod. Estado Titulo"});
  EditCriterioRapido = new QLineEdit(this);
  ComboBoxPeriodo = new QComboBox(this);
  ComboBoxPeriodo->addItems({"Mes atual a partir do dia", "Periodo entre datas"});
  ComboBoxPeriodo->setCurrentIndex(1);
  EditDia = new QLineEdit("1", this);
  EditDia->setMaxLength(2);
  EditDia->setMaximumWidth(EditDia->fontMetrics().averageCharWidth() * 6);
  GBPeriodo = new QGroupBox("Selecione o periodo", this);
  auto* gp = new QHBoxLayout(GBPeriodo);
  DataInicial = new QDateEdit(GBPeriodo);
  DataFinal = new QDateEdit(GBPeriodo);
  for (auto* d : {DataInicial, DataFinal}) {
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
  }
  gp->addWidget(DataInicial);
  gp->addWidget(new QLabel("a", GBPeriodo));
  gp->addWidget(DataFinal);
  // Builds one titled group and stores each new radio button through the address of its member
  // pointer. `textos` is walked in step with `botoes` and has no end check, so it needs at least
  // as many entries. Buttons that share the group box as parent exclude one another, which keeps
  // the status choice apart from the date choice.
  const auto grupo = [this](const char* titulo, const char* dica, std::initializer_list<QRadioButton**> botoes,
                            std::initializer_list<const char*> textos) {
    auto* g = new QGroupBox(titulo, this);
    g->setToolTip(dica);
    auto* l = new QHBoxLayout(g);
    auto t = textos.begin();
    for (auto** bt : botoes) {
      *bt = new QRadioButton(*t++, g);
      l->addWidget(*bt);
    }
    return g;
  };
  auto* status = grupo("Status",
                       "Status do Boleto junto ao banco\nEscolha um tipo de status que sera consultado junto ao "
                       "banco.\nA = Boletos em aberto.\nB = Boletos baixado, Liquidado, Protestado e todas as demais "
                       "situações.",
                       {&RGStatusA, &RGStatusB}, {"A", "B"});
  auto* datas = grupo("Data",
                      "Data de Busca\nEscolha por qual data será feita a busca e ordenação dos registros.\nR = por "
                      "data de Registro.\nM = por data de Movimento.\nV = por data de Vencimento.",
                      {&RGDataR, &RGDataM, &RGDataV}, {"R", "M", "V"});
  RGStatusB->setChecked(true);
  RGDataM->setChecked(true);
  BotaoConsultar = new QPushButton("Consultar [F9]", this);
  BotaoConsultar->setAutoDefault(false);
  LabelRegistros = new QLabel(this);
  filtros->addWidget(new QLabel("Campo:", this));
  filtros->addWidget(ComboBoxCampos);
  filtros->addWidget(EditCriterioRapido, 1);
  filtros->addWidget(ComboBoxPeriodo);
  filtros->addWidget(EditDia);
  filtros->addWidget(GBPeriodo);
  filtros->addWidget(status);
  filtros->addWidget(datas);
  filtros->addWidget(BotaoConsultar);
  filtros->addWidget(LabelRegistros);
  raiz->addLayout(filtros);
  DBGrid1 = receber::ListaDeRetorno(this, true);
  raiz->addWidget(DBGrid1);
  resize(1300, 560);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
  connect(BotaoConsultar, &QPushButton::clicked, this, [this] { BotaoConsultarClick(); });
  connect(BotaoQuitarTudo, &QPushButton::clicked, this, [this] { BotaoQuitarTudoClick(); });
  // `activated` answers a choice by the user, not setCurrentIndex, so code that changes the box
  // has to call periodoEscolhido itself.
  connect(ComboBoxPeriodo, &QComboBox::activated, this, [this] { periodoEscolhido(); });
}

void TF_BoletoOnLineRetorno::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Each show starts the period values afresh: with the second period item chosen, both dates go
  // back to yesterday.
  periodoEscolhido();
  EditCriterioRapido->setFocus();
}

void TF_BoletoOnLineRetorno::keyPressEvent(QKeyEvent* e) {
  // Returning here keeps F9 from going on to QDialog.
  if (e->key() == Qt::Key_F9) return BotaoConsultarClick();
  QDialog::keyPressEvent(e);
}

// Shows the day field for the first period item and the two dates for the other, and resets the
// one it shows. With 01/03/2024 as today, both dates become 29/02/2024.
void TF_BoletoOnLineRetorno::periodoEscolhido() {
  const bool dia = ComboBoxPeriodo->currentIndex() == 0;
  EditDia->setVisible(dia);
  GBPeriodo->setVisible(!dia);
  if (dia) EditDia->setText("1");
  const QDate ontem = qdata(agora().date.addDays(-1));
  if (!dia) {
    DataInicial->setDate(ontem);
    DataFinal->setDate(ontem);
  }
}

// Copies the fields as they stand, the hidden ones too; `periodo` tells the query which of the day
// and the dates counts. The positions of the field and period boxes go out as plain numbers, so
// reordering their items changes the meaning of a search.
receber::FiltroOnline TF_BoletoOnLineRetorno::filtro() const {
  receber::FiltroOnline f;
  f.campo = ComboBoxCampos->currentIndex();
  f.texto = EditCriterioRapido->text().toStdString();
  f.periodo = ComboBoxPeriodo->currentIndex();
  f.dia = EditDia->text().toStdString();
  f.inicio = deQDate(DataInicial->date());
  f.fim = deQDate(DataFinal->date());
  f.status = RGStatusA->isChecked() ? 'A' : 'B';
  f.data = RGDataR->isChecked() ? 'R' : RGDataV->isChecked() ? 'V' : 'M';
  return f;
}

void TF_BoletoOnLineRetorno::BotaoConsultarClick() {
  // Emptied before the agreement is loaded, so a refusal leaves no titles of an earlier query for
  // "Quitar Tudo" to settle.
  retorno_ = {};
  receber::PreencheListaDeRetorno(DBGrid1, retorno_, true);
  if (const std::string erro = carrega_ ? carrega_() : std::string("Convenio bancario não carregado.");
      !erro.empty()) {
    ui::showMessage(erro, ui::Icon::Error);
    return;
  }
  // One reading of the clock serves both the query date and the name of the log.
  const rtl::DateTime quando = agora();
  // Declared outside the try and filled through a pointer: whatever it holds when the query throws
  // still goes on to the listing and the log.
  receber::ConsultaOnline c;
  try {
    const auto espera = ui::openWait("Consultando boleto online junto ao banco aguarde...");
    receber::ConsultaBoletos(boleto_, filtro(), quando.date, &c);
  } catch (const std::exception& e) {
    ui::showMessage(e.what(), ui::Icon::Error);
  }
  try {
    retorno_ = receber::ListaRetorno(conn_, c.titulos, receber::ContaDoCedente(boleto_), true);
  } catch (const std::exception& e) {
    ui::showError("consultar retorno de boletos online", e.what());
  }
  // The log depends on the bank's titles, not on the match with the receivables, so it is written
  // even when ListaRetorno has failed. An answer without titles leaves no file and keeps the
  // window title.
  if (!c.titulos.empty()) {
    QDir().mkpath(q(pastaLog_));
    arquivoLog_ = (QDir(q(pastaLog_)).filePath(q(receber::NomeLogConsulta(quando)))).toStdString();
    QFile f(q(arquivoLog_));
    if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::fromStdString(c.log));
    else ui::showMessage("Não foi possivel gravar o log da consulta em " + arquivoLog_, ui::Icon::Exclamation);
    setWindowTitle(q(arquivoLog_));
  }
  receber::PreencheListaDeRetorno(DBGrid1, retorno_, true);
  // This panel counts the bank's titles and LabelRegistros counts the lines built from them. If
  // ListaRetorno throws after 12 titles came in, the screen shows "12 Boletos" and "0 Registros
  // encontrados."
  PanelBoletos->setText(QString::number(c.titulos.size()) + " Boletos");
  PanelTotal->setText("Total " + q(retorno_.soma.display(2)));
  LabelRegistros->setText(QString::number(retorno_.linhas.size()) + " Registros encontrados.");
}

void TF_BoletoOnLineRetorno::BotaoQuitarTudoClick() {
  // `aposQuitar` runs when QuitaTudoListado answers true, so the receivables list is not read
  // again for nothing.
  if (receber::QuitaTudoListado(conn_, retorno_, DBGrid1, caixa_, agora().time, true) && aposQuitar) aposQuitar();
}
