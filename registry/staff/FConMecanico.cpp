/*
 * Looks up mechanics in tmec by field, person type and typed text, and can hand the chosen one to
 * the work sequence screen. A tag shared by the whole program tells whether the lookup was opened
 * to choose someone and for whom. It has to be set before the screen is constructed, because the
 * constructor reads it to show or hide the choose button. Closing clears it, so the next opening
 * starts as a plain lookup unless the tag is set again.
 */
#include "registry/staff/FConMecanico.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "screens/CadastroPadrao.h"
#include "screens/TelaComum.h"
#include "screens/TelaConsulta.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/staff/Pessoa.h"

// Returns a reference to one string that lives as long as the program, so the opener assigns to it
// directly. Empty means a plain lookup.
std::string& ConsultaMecanico() {
  static std::string tag;
  return tag;
}

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }

QStringList camposMecanico() {
  QStringList l;
  for (const auto& c : equipe::CamposBusca()) l << str(c);
  return l;
}

}  // namespace

TF_ConMecanico::TF_ConMecanico(db::Connection& conn, QWidget* parent)
    : ConsultaPadrao(conn, {"F_ConMecanico", "Consultar Mecanicos", 900, 500, camposMecanico(), 100, 800, "TF_Mec"},
                     parent) {
  RGTipoPessoa = new QComboBox(this);
  RGTipoPessoa->setObjectName("RGTipoPessoa");
  RGTipoPessoa->addItems({"T", "F", "J"});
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
  // The tag is read again at each tick, so the button follows its current value and not the one at
  // opening.
  connect(Timer1, &QTimer::timeout, this,
          [this] { acesso::PiscaContagem(LabelRegistros, Bt2, Linhas, !ConsultaMecanico().empty()); });
  Timer1->start();
  acesso::LigaTrocaDeCampo(ComboBoxCampos, RGTipoPessoa, EditCriterioRapido, 1, [this] { AtualizaConsulta(); });
  // Field 1 waits for three characters before searching; the others search at each change. Below
  // three, the previous rows stay in the grid.
  connect(EditCriterioRapido, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (ComboBoxCampos->currentIndex() != 1 || t.size() >= 3) AtualizaConsulta();
  });
  connect(Bt2, &QPushButton::clicked, this, [this] { Bt2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    ConsultaMecanico().clear();
    reject();
  });
  // Enter chooses the row when the choose button is showing and otherwise moves to the next
  // control. Remaining keys go to the standard handling.
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      if (Bt2->isVisible()) Bt2Click();
      else focusNextChild();
      return true;
    }
    return teclaPadrao(e);
  });
  // Called directly, so the first list loads without the three-character rule.
  AtualizaConsulta();
}

// Covers a screen destroyed without passing through either button, which would otherwise leave its
// tag for the next lookup.
TF_ConMecanico::~TF_ConMecanico() { ConsultaMecanico().clear(); }

// Joins one condition per search column with OR. For columns A and B and person "F" it gives "(A
// LIKE :pT AND Ativo IS NULL AND Pessoa = :pP) OR (B LIKE :pT AND Ativo IS NULL AND Pessoa =
// :pP)". The typed text travels as a parameter, while column names are joined into the SQL and
// come from ColunasBusca, which must return at least one.
void TF_ConMecanico::AtualizaConsulta() {
  const auto& cols = equipe::ColunasBusca(ComboBoxCampos->currentIndex());
  db::Params p{{"pT", lib::PadraoContem(EditCriterioRapido->text().toStdString())}};
  std::string cond;
  const QString pessoa = RGTipoPessoa->currentText();
  for (const auto& c : cols)
    cond += (cond.empty() ? "" : " OR ") + ("(" + c + " LIKE :pT AND Ativo IS NULL" +
                                            (pessoa == "T" ? std::string() : std::string(" AND Pessoa = :pP")) + ")");
  // Set only when the SQL contains :pP, which "T" leaves out.
  if (pessoa != "T") p.set("pP", pessoa.toStdString());
  try {
    const auto r = conn_.query("Select Controle,Nome,NomeFantasia,CpfCnpj,RgInscEst,Telefone,Telefone2,Celular,"
                               "Celular2,Pessoa,DataCadastro From tmec Where " +
                                   cond + " Order By " + cols.front(),
                               p);
    const QStringList titulos{"Controle", "Nome - Razão Social", "Apelido - Nome Fantasia", "CPF - CNPJ",
                              "RG - Insc. Estadual", "Telefone", "Telefone 2", "Celular", "Celular 2", "Data Cadastro"};
    // Same order as the captions above. Pessoa is selected too but not shown.
    const char* campos[] = {"Controle", "Nome", "NomeFantasia", "CpfCnpj", "RgInscEst", "Telefone", "Telefone2",
                            "Celular", "Celular2", "DataCadastro"};
    std::vector<LinhasConsulta::Linha> linhas(r.size());
    for (std::size_t i = 0; i < r.size(); ++i)
      for (int j = 0; j < 10; ++j) {
        std::string v = r[i][campos[j]].asString();
        // Columns 5 and 6 are phones, 7 and 8 mobiles, and the two kinds have different masks.
        if (j == 5 || j == 6) v = lib::MascaraTelefone(v);
        if (j == 7 || j == 8) v = lib::MascaraCelular(v);
        linhas[i].textos << TextoDaGrade(v);
      }
    mostraLinhas(titulos, std::move(linhas), 1);
    // The count is taken from the model, so the rows must already have been handed over.
    LabelRegistros->setText(QString::number(Linhas->rowCount()) + " Registros encontrados.");
  } catch (const std::exception& e) {
    ui::showError("consultar mecanicos", e.what());
  }
}

// Writes the choice back only for the tag "sequencia" with a row selected, into the nearest
// ancestor named F_MecSequencia. In other cases the dialog is still accepted, so acceptance alone
// does not prove that a mechanic was chosen.
void TF_ConMecanico::Bt2Click() {
  const int r = linhaAtual();
  if (ConsultaMecanico() == "sequencia" && r >= 0) {
    // The work sequence screen that opened the lookup.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
      if (w->objectName() == "F_MecSequencia") {
        // Both edits must be found before either is written, so key and name do not get out of
        // step. They are then disabled to keep the pair as chosen.
        auto* codigo = w->findChild<QLineEdit*>("EditControle");
        auto* nome = w->findChild<QLineEdit*>("EditNome");
        if (codigo && nome) {
          codigo->setText(Linhas->texto(r, 0));
          nome->setText(Linhas->texto(r, 1));
          codigo->setEnabled(false);
          nome->setEnabled(false);
        }
        break;
      }
  }
  ConsultaMecanico().clear();
  accept();
}
