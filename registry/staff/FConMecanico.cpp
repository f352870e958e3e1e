#include "registry/staff/FConMecanico.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "screens/TelaConsulta.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/staff/Pessoa.h"

std::string& ConsultaMecanico() {
  static std::string tag;
  return tag;
}

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TF_ConMecanico::TF_ConMecanico(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_ConMecanico");
  setWindowTitle("Consultar Mecanicos");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(900, 500);
  ComboBoxCampos = new QComboBox(this);
  ComboBoxCampos->setObjectName("ComboBoxCampos");
  for (const auto& c : equipe::CamposBusca()) ComboBoxCampos->addItem(str(c));
  RGTipoPessoa = new QComboBox(this);
  RGTipoPessoa->setObjectName("RGTipoPessoa");
  RGTipoPessoa->addItems({"T", "F", "J"});
  EditCriterioRapido = acesso::EditMaiusculo(this, "EditCriterioRapido", 100);
  DBGrid1 = new QTableWidget(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->verticalHeader()->hide();
  LabelRegistros = new QLabel(this);
  LabelRegistros->setObjectName("LabelRegistros");
  Bt2 = new QPushButton("Confirma", this);
  Bt2->setObjectName("Bt2");
  BitBtn1 = new QPushButton("&Sair", this);
  BitBtn1->setObjectName("BitBtn1");
  for (auto* b : {Bt2, BitBtn1}) b->setAutoDefault(false);
  auto* topo = new QHBoxLayout;
  topo->addWidget(new QLabel("Campo:", this));
  topo->addWidget(ComboBoxCampos);
  topo->addWidget(new QLabel("Pessoa", this));
  topo->addWidget(RGTipoPessoa);
  topo->addWidget(EditCriterioRapido, 1);
  topo->addWidget(LabelRegistros);
  auto* baixo = new QHBoxLayout;
  baixo->addStretch();
  baixo->addWidget(Bt2);
  baixo->addWidget(BitBtn1);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(topo);
  lay->addWidget(DBGrid1, 1);
  lay->addLayout(baixo);

  Bt2->setVisible(!ConsultaMecanico().empty());
  Timer1 = new QTimer(this);
  Timer1->setInterval(800);
  connect(Timer1, &QTimer::timeout, this,
          [this] { acesso::PiscaContagem(LabelRegistros, Bt2, DBGrid1, !ConsultaMecanico().empty()); });
  Timer1->start();
  acesso::LigaTrocaDeCampo(ComboBoxCampos, RGTipoPessoa, EditCriterioRapido, 1, [this] { AtualizaConsulta(); });
  connect(EditCriterioRapido, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (ComboBoxCampos->currentIndex() != 1 || t.size() >= 3) AtualizaConsulta();
  });
  connect(Bt2, &QPushButton::clicked, this, [this] { Bt2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    ConsultaMecanico().clear();
    reject();
  });
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    switch (e->key()) {
      case Qt::Key_Escape:
        BitBtn1->click();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (Bt2->isVisible()) Bt2Click();
        else focusNextChild();
        return true;
      case Qt::Key_F3:
        if (VerificaPermissao(conn_, "Botao Visualizar", "TF_Mec"))
          if (auto* d = qobject_cast<QDialog*>(ui::createScreen("TF_Mec", this))) d->exec();
        AtualizaConsulta();
        return true;
      default:
        return false;
    }
  });
  AtualizaConsulta();
}

TF_ConMecanico::~TF_ConMecanico() { ConsultaMecanico().clear(); }

void TF_ConMecanico::AtualizaConsulta() {
  const auto& cols = equipe::ColunasBusca(ComboBoxCampos->currentIndex());
  db::Params p{{"pT", lib::PadraoContem(EditCriterioRapido->text().toStdString())}};
  std::string cond;
  const QString pessoa = RGTipoPessoa->currentText();
  for (const auto& c : cols)
    cond += (cond.empty() ? "" : " OR ") + ("(" + c + " LIKE :pT AND Ativo IS NULL" +
                                            (pessoa == "T" ? std::string() : std::string(" AND Pessoa = :pP")) + ")");
  if (pessoa != "T") p.set("pP", pessoa.toStdString());
  try {
    const auto r = conn_.query("Select Controle,Nome,NomeFantasia,CpfCnpj,RgInscEst,Telefone,Telefone2,Celular,"
                               "Celular2,Pessoa,DataCadastro From tmec Where " +
                                   cond + " Order By " + cols.front(),
                               p);
    const QStringList titulos{"Controle", "Nome - Razão Social", "Apelido - Nome Fantasia", "CPF - CNPJ",
                              "RG - Insc. Estadual", "Telefone", "Telefone 2", "Celular", "Celular 2", "Data Cadastro"};
    const char* campos[] = {"Controle", "Nome", "NomeFantasia", "CpfCnpj", "RgInscEst", "Telefone", "Telefone2",
                            "Celular", "Celular2", "DataCadastro"};
    DBGrid1->clear();
    DBGrid1->setColumnCount(10);
    DBGrid1->setHorizontalHeaderLabels(titulos);
    DBGrid1->setRowCount(static_cast<int>(r.size()));
    for (int i = 0; i < static_cast<int>(r.size()); ++i)
      for (int j = 0; j < 10; ++j) {
        std::string v = r[i][campos[j]].asString();
        if (j == 5 || j == 6) v = lib::MascaraTelefone(v);
        if (j == 7 || j == 8) v = lib::MascaraCelular(v);
        DBGrid1->setItem(i, j, new QTableWidgetItem(str(v)));
      }
    if (DBGrid1->rowCount() > 0) DBGrid1->selectRow(0);
    LabelRegistros->setText(QString::number(DBGrid1->rowCount()) + " Registros encontrados.");
  } catch (const std::exception& e) {
    ui::showError("consultar mecanicos", e.what());
  }
}

void TF_ConMecanico::Bt2Click() {
  const int r = DBGrid1->currentRow();
  if (ConsultaMecanico() == "sequencia" && r >= 0) {
    // The work sequence screen that opened the lookup.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
      if (w->objectName() == "F_MecSequencia") {
        auto* codigo = w->findChild<QLineEdit*>("EditControle");
        auto* nome = w->findChild<QLineEdit*>("EditNome");
        if (codigo && nome) {
          codigo->setText(DBGrid1->item(r, 0)->text());
          nome->setText(DBGrid1->item(r, 1)->text());
          codigo->setEnabled(false);
          nome->setEnabled(false);
        }
        break;
      }
  }
  ConsultaMecanico().clear();
  accept();
}
