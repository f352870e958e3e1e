/*
 * Lets the user pick one mass action, its new value and the products it applies to, then hands all
 * of it to AtualizaEmMassa. The products are either the keys received from the caller or a choice
 * by group and brand, and the two ways exclude each other on screen. The position in the action
 * list drives everything: it decides which input is visible and is the number passed on to the
 * update. Follow-up tasks returned by the update are started at the end.
 */
#include "registry/products/FAtualizaEstoque.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <set>

#include "screens/CadastroPadrao.h"
#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "registry/products/AtualizaMassa.h"

// Builds the controls, connects them and then sets the starting state. The dialog deletes itself
// when closed, so it has to be created with new and not used afterwards. The connection is kept by
// reference and must outlive it.
TF_AtualizaEstoque::TF_AtualizaEstoque(db::Connection& conn, std::vector<std::int64_t> listados,
                                       const QString& registros, std::string regime, QWidget* parent)
    : QDialog(parent), conn_(conn), listados_(std::move(listados)), registros_(registros), regime_(std::move(regime)) {
  setObjectName("F_AtualizaEstoque");
  setWindowTitle("Atualização de dados do cadastro de produtos e ou serviços em massa");
  setAttribute(Qt::WA_DeleteOnClose);
  ComboBoxAcao = new QComboBox(this);
  ComboBoxAcao->setObjectName("ComboBoxAcao");
  for (const auto& a : produtos::AcoesMassa()) ComboBoxAcao->addItem(QString::fromStdString(a));
  ComboBoxAcao->setMaxVisibleItems(23);
  // No action is preselected; saving refuses to go on while the index is -1.
  ComboBoxAcao->setCurrentIndex(-1);
  CheckBoxLista = new QCheckBox("Todos listados agora", this);
  CheckBoxLista->setObjectName("CheckBoxLista");
  CheckBoxLista->setChecked(true);
  ComboBoxLista = new QComboBox(this);
  ComboBoxLista->setObjectName("ComboBoxLista");
  CheckBoxGrupo = new QCheckBox("Todos os &Grupos", this);
  CheckBoxGrupo->setObjectName("CheckBoxGrupo");
  CheckBoxGrupo->setChecked(true);
  DBGrupo = new QComboBox(this);
  DBGrupo->setObjectName("DBGrupo");
  CheckBoxMarca = new QCheckBox("Todas as &Marcas", this);
  CheckBoxMarca->setObjectName("CheckBoxMarca");
  CheckBoxMarca->setChecked(true);
  DBMarca = new QComboBox(this);
  DBMarca->setObjectName("DBMarca");
  // Both lists start disabled and empty because their "all" boxes start ticked; they are filled
  // when the box is unticked.
  for (auto* b : {DBGrupo, DBMarca}) b->setEnabled(false);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setMaxLength(9);
  // Typing is limited to digits and the decimal comma, so no minus sign or thousands point can be
  // entered.
  Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9,]*"), Edit1));
  CbUnidade = new QComboBox(this);
  CbUnidade->setObjectName("CbUnidade");
  CbUnidade->addItems({"UN", "PC", "CX", "LT", "GF", "CT", "KG", "MT", "KIT", "PAR", "BOX", "OEM"});
  CbUnidade->setCurrentIndex(-1);
  CBItemSpeed = new QComboBox(this);
  CBItemSpeed->setObjectName("CBItemSpeed");
  CBItemSpeed->addItems({"00 - MERCADORIA PARA REVENDA", "09 - SERVIÇOS"});
  CBItemSpeed->setCurrentIndex(-1);
  CBST = new QComboBox(this);
  CBST->setObjectName("CBST");
  CBST->addItems({"SIM", "NAO"});
  CBST->setCurrentIndex(-1);
  CheckBoxImpar = new QCheckBox("Não", this);
  CheckBoxImpar->setObjectName("CheckBoxImpar");
  BotaoSalvar = new QPushButton("S&alvar", this);
  BotaoSalvar->setObjectName("BotaoSalvar");
  BotaoSalvar->setToolTip("Salvar [F12]");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  BotaoCancelar->setToolTip("Cancelar [F11]");
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setToolTip("Sair [F8]");
  // Without this, Enter in an input field could press one of these buttons, as QDialog does with
  // auto-default ones.
  for (auto* b : {BotaoSalvar, BotaoCancelar, BotaoSair}) b->setAutoDefault(false);
  rotuloEdit_ = new QLabel("Digite aqui", this);
  rotuloUnidade_ = new QLabel("Unidade", this);
  rotuloSped_ = new QLabel("Tipo Item Sped", this);
  rotuloST_ = new QLabel("ST", this);
  rotuloImpar_ = new QLabel("Ímpar", this);

  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel("Ação", this), 0, 0);
  g->addWidget(ComboBoxAcao, 0, 1, 1, 3);
  g->addWidget(CheckBoxLista, 1, 0);
  g->addWidget(ComboBoxLista, 1, 1, 1, 3);
  g->addWidget(CheckBoxGrupo, 2, 0);
  g->addWidget(DBGrupo, 2, 1);
  g->addWidget(CheckBoxMarca, 2, 2);
  g->addWidget(DBMarca, 2, 3);
  g->addWidget(rotuloEdit_, 3, 0);
  g->addWidget(Edit1, 3, 1);
  g->addWidget(rotuloUnidade_, 4, 0);
  g->addWidget(CbUnidade, 4, 1);
  g->addWidget(rotuloSped_, 5, 0);
  g->addWidget(CBItemSpeed, 5, 1);
  g->addWidget(rotuloST_, 6, 0);
  g->addWidget(CBST, 6, 1);
  g->addWidget(rotuloImpar_, 7, 0);
  g->addWidget(CheckBoxImpar, 7, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  for (auto* b : {BotaoSalvar, BotaoCancelar, BotaoSair}) botoes->addWidget(b);
  g->addLayout(botoes, 8, 0, 1, 4);

  // Wires an "all" box to its list. The inner function copies the pointers because it runs long
  // after this constructor has returned; sql and coluna are literals, so they stay valid.
  const auto caixa = [this](QCheckBox* box, QComboBox* lista, const char* sql, const char* coluna) {
    connect(box, &QCheckBox::toggled, this, [=, this](bool todos) {
      lista->setEnabled(!todos);
      // Emptied in both directions: ticking the box drops the old choice, and unticking it reads
      // the table afresh without doubling the entries.
      lista->clear();
      if (todos) return;
      try {
        for (const auto& r : conn_.query(sql))
          lista->addItem(QString::fromStdString(r[coluna].asString()),
                         QVariant::fromValue<qlonglong>(r["Controle"].asInt()));
      } catch (const std::exception& e) {
        // After a failed query the list may be empty, and an empty list yields key 0, which saving
        // rejects.
        ui::showError("consultar", e.what());
      }
      lista->setFocus();
    });
  };
  caixa(CheckBoxGrupo, DBGrupo, "SELECT Controle, Grupo FROM tgrupo ORDER BY Grupo", "Grupo");
  caixa(CheckBoxMarca, DBMarca, "SELECT Controle, Marca FROM tmarca ORDER BY Marca", "Marca");
  connect(ComboBoxAcao, &QComboBox::currentIndexChanged, this, &TF_AtualizaEstoque::acaoAlterada);
  connect(CheckBoxLista, &QCheckBox::toggled, this, &TF_AtualizaEstoque::listaAlterada);
  connect(BotaoSalvar, &QPushButton::clicked, this, &TF_AtualizaEstoque::BotaoSalvarClick);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  // Returns the inputs to their starting values but leaves CheckBoxLista as the user set it.
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] {
    ComboBoxAcao->setCurrentIndex(-1);
    CheckBoxGrupo->setChecked(true);
    CheckBoxMarca->setChecked(true);
    for (auto* c : {CbUnidade, CBItemSpeed, CBST}) c->setCurrentIndex(-1);
    CheckBoxImpar->setChecked(false);
    Edit1->clear();
    acaoAlterada();
  });
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BotaoSair->click();
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
  // The signals fire only on later changes, so the first state has to be applied by hand: no value
  // field visible, group and brand locked.
  acaoAlterada();
  listaAlterada();
}

// The numbers are positions in the list from AcoesMassa, so reordering that list means changing
// them here too. Position 6 shows the unit, 9 the odd box, 10 the Sped type and 11 the ST;
// position 8 and no choice (-1) show no input at all.
void TF_AtualizaEstoque::acaoAlterada() {
  const int a = ComboBoxAcao->currentIndex();
  const bool edit = (a >= 0 && a <= 5) || a == 7 || (a >= 12 && a <= 22);
  Edit1->setVisible(edit);
  rotuloEdit_->setVisible(edit);
  CbUnidade->setVisible(a == 6);
  rotuloUnidade_->setVisible(a == 6);
  CheckBoxImpar->setVisible(a == 9);
  rotuloImpar_->setVisible(a == 9);
  CBItemSpeed->setVisible(a == 10);
  rotuloSped_->setVisible(a == 10);
  CBST->setVisible(a == 11);
  rotuloST_->setVisible(a == 11);
}

// The caller's listing and the group or brand choice exclude each other. Ticking the box puts both
// filters back to "all" before locking them, which also empties their lists, so no forgotten
// filter narrows the update.
void TF_AtualizaEstoque::listaAlterada() {
  const bool lista = CheckBoxLista->isChecked();
  ComboBoxLista->setEnabled(lista);
  ComboBoxLista->clear();
  if (lista) {
    ComboBoxLista->addItem(registros_);
    ComboBoxLista->setCurrentIndex(0);
    CheckBoxGrupo->setChecked(true);
    CheckBoxMarca->setChecked(true);
  }
  CheckBoxGrupo->setEnabled(!lista);
  CheckBoxMarca->setEnabled(!lista);
}

// Checks permission, action and selection in that order, and writes nothing until all three pass.
void TF_AtualizaEstoque::BotaoSalvarClick() {
  // Changing many products at once is an alteration of the registry.
  if (!VerificaPermissao(conn_, "Botao Alterar", "TF_Prod")) return;
  const int acao = ComboBoxAcao->currentIndex();
  if (acao < 0) {
    ui::showMessage("Antes de tudo defina uma ação que deseja realizar.", ui::Icon::Error);
    ComboBoxAcao->setFocus();
    return;
  }
  // The inputs are all collected, visible or not: a number typed for one action is still in texto
  // after switching to the unit action. The action number tells which one is meant.
  produtos::EntradaMassa e;
  e.texto = Edit1->text().toStdString();
  e.unidade = CbUnidade->currentText().toStdString();
  e.itemSped = CBItemSpeed->currentText().toStdString();
  e.st = CBST->currentText().toStdString();
  e.impar = CheckBoxImpar->isChecked();
  produtos::SelecaoMassa s;
  s.lista = CheckBoxLista->isChecked();
  s.listados = listados_;
  // A list without a current entry gives an invalid value that converts to 0, which the next test
  // catches. An unticked box therefore never goes through as "all products".
  if (!CheckBoxGrupo->isChecked()) s.grupo = DBGrupo->currentData().toLongLong();
  if (!CheckBoxMarca->isChecked()) s.marca = DBMarca->currentData().toLongLong();
  if ((!CheckBoxGrupo->isChecked() && s.grupo <= 0) || (!CheckBoxMarca->isChecked() && s.marca <= 0)) {
    ui::showMessage("Não foi encontrado produtos ou servicos neste criterio de seleção.", ui::Icon::Error);
    return;
  }
  std::optional<produtos::ResultadoMassa> r;
  {
    // The inner block ends the life of the wait notice before a message box can open.
    auto espera = ui::openWait("Realizando atualização aguarde...");
    r = produtos::AtualizaEmMassa(conn_, acao, e, s, regime_, hoje());
  }
  // An empty result ends without the success message and without starting tasks; the dialog stays
  // open with the entries as they were.
  if (!r) {
    Edit1->isVisible() ? Edit1->setFocus() : ComboBoxAcao->setFocus();
    return;
  }
  ui::showMessage("Parabens atualização realizada com sucesso.\n\nProdutos atualizados: " +
                      std::to_string(r->alterados) + ".",
                  ui::Icon::Information);
  // The set drops repeated task names, so each one is handed over once: B, A, B becomes A, B.
  const std::set<std::string> tarefas(r->tarefas.begin(), r->tarefas.end());
  IniciaTarefasRegistro({tarefas.begin(), tarefas.end()});
}
