/*
 * Runs the vehicle part of the carrier screen: a grid that mirrors veiculos_, a panel for entering
 * one vehicle, and the plate lists inseri_ and deleta_ that tell the save what to write.
 * Confirming the panel or removing a row changes these members in memory, and Salvar passes them
 * to GravaVeiculos from the callback of SalvaPessoa. Activation differs: it updates the table at
 * once. Row i of the grid stands for element i of veiculos_, so the grid is refilled after the
 * vector changes. painelAberto_ says the panel is in use, painelNovo_ that it holds a new vehicle
 * rather than a listed one.
 */
#include "registry/suppliers/FTransp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <algorithm>

#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "registry/suppliers/CadastrosFornecedor.h"

using fornecedores::RecusaPlaca;
using fornecedores::Veiculo;

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
std::string txt(const QLineEdit* e) { return e->text().trimmed().toStdString(); }

// The digit pattern also matches empty text, so a numeric field can be left blank. The validator
// is a child of the field and is deleted with it.
QLineEdit* campo(QWidget* pai, const char* nome, int max, bool digitos) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setMaxLength(max);
  if (digitos) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
  return e;
}

void aviso(const char* t) { ui::showMessage(t, ui::Icon::Exclamation); }

}  // namespace

TF_Transp::TF_Transp(db::Connection& conn, QWidget* parent)
    : equipe::CadastroPessoa(conn, fornecedores::CadastroTransportadora(), parent) {
  setObjectName("F_Transp");
  EditRgInscEst->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), EditRgInscEst));
  // Runs after the base constructor because it uses PanelPrincipal, grade_ and proximaLinha_ from
  // the base class.
  montaVeiculos();
}

// The widgets are children of GBVeiculo, itself a child of PanelPrincipal, so Qt deletes them and
// the class keeps plain pointers.
void TF_Transp::montaVeiculos() {
  GBVeiculo = new QGroupBox("Veiculos", PanelPrincipal);
  GBVeiculo->setObjectName("GBVeiculo");
  auto* g = new QGridLayout(GBVeiculo);
  EditPlaca = acesso::EditMaiusculo(GBVeiculo, "EditPlaca", 8);
  EditEstadoVeiculo = acesso::EditMaiusculo(GBVeiculo, "EditEstadoVeiculo", 2);
  EditRenavam = campo(GBVeiculo, "EditRenavam", 10, true);
  DBTipoVeiculo = new QComboBox(GBVeiculo);
  DBTipoVeiculo->setObjectName("DBTipoVeiculo");
  DBCarroceria = new QComboBox(GBVeiculo);
  DBCarroceria->setObjectName("DBCarroceria");
  EditTara = campo(GBVeiculo, "EditTara", 5, true);
  EditCapKG = campo(GBVeiculo, "EditCapKG", 5, true);
  EditCapM3 = campo(GBVeiculo, "EditCapM3", 5, true);
  EditRNTC = campo(GBVeiculo, "EditRNTC", 8, true);
  // A CPF is 14 characters long with its punctuation, eleven digits, two dots and a dash, so both
  // the masked and the bare form fit.
  EditCPFMotorista = campo(GBVeiculo, "EditCPFMotorista", 14, false);
  EditCPFMotorista->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.-]*"), EditCPFMotorista));
  EditNomeMotorista = acesso::EditMaiusculo(GBVeiculo, "EditNomeMotorista", 50);
  BotaoAdicVeic = new QPushButton("+", GBVeiculo);
  BotaoAdicVeic->setObjectName("BotaoAdicVeic");
  BotaoConfVeiculo = new QPushButton("Confrmar", GBVeiculo);
  BotaoConfVeiculo->setObjectName("BotaoConfVeiculo");
  BotaoCancVeic = new QPushButton("Cancelar", GBVeiculo);
  BotaoCancVeic->setObjectName("BotaoCancVeic");
  LabelVeiculos = new QLabel(GBVeiculo);
  LabelVeiculos->setObjectName("LabelVeiculos");
  DBGridVeiculos = new QTableWidget(GBVeiculo);
  DBGridVeiculos->setObjectName("DBGridVeiculos");
  DBGridVeiculos->setColumnCount(11);
  DBGridVeiculos->setHorizontalHeaderLabels({"Placa", "UF", "Renavam", "Tipo", "Carroceria", "Tara", "Cap. KG",
                                             "Cap. M3", "RNTC", "CPF Motorista", "Nome Motorista"});
  DBGridVeiculos->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridVeiculos->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridVeiculos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  int col = 0;
  // Puts a label in row 0 and its field in row 1 of the current column, then moves one column on.
  // After the eleven calls below col is 11, so the buttons take columns 11 to 13 and the grid
  // spans 14.
  const auto par = [&](const char* rotulo, QWidget* w) {
    g->addWidget(new QLabel(rotulo, GBVeiculo), 0, col);
    g->addWidget(w, 1, col++);
  };
  par("Placa", EditPlaca);
  par("UF", EditEstadoVeiculo);
  par("Renavam", EditRenavam);
  par("Tipo do Veiculo", DBTipoVeiculo);
  par("Tipo da Carroceria", DBCarroceria);
  par("Tara", EditTara);
  par("Cap. KL", EditCapKG);
  par("Cap. M3", EditCapM3);
  par("RNTC", EditRNTC);
  par("CPF Motorista", EditCPFMotorista);
  par("Nome Motorista", EditNomeMotorista);
  g->addWidget(BotaoAdicVeic, 1, col);
  g->addWidget(BotaoConfVeiculo, 1, col + 1);
  g->addWidget(BotaoCancVeic, 1, col + 2);
  g->addWidget(DBGridVeiculos, 2, 0, 1, col + 3);
  g->addWidget(LabelVeiculos, 3, 0, 1, col + 3);
  // Takes the next free row of the base layout and advances the counter, so a group added later
  // goes below this one.
  grade_->addWidget(GBVeiculo, proximaLinha_++, 0, 1, 9);

  EditPlaca->installEventFilter(this);
  DBGridVeiculos->installEventFilter(this);
  connect(BotaoAdicVeic, &QPushButton::clicked, this, [this] { BotaoAdicVeicClick(); });
  connect(BotaoConfVeiculo, &QPushButton::clicked, this, [this] { BotaoConfVeiculoClick(); });
  connect(BotaoCancVeic, &QPushButton::clicked, this, [this] { BotaoCancVeicClick(); });
  connect(DBGridVeiculos, &QTableWidget::cellDoubleClicked, this, [this] { DBGridVeiculosDblClick(); });
  // The plate is checked only for a new vehicle. In an alteration the plate is already in the list
  // given to ChecaPlaca, and would count as a duplicate of itself.
  connect(EditPlaca, &QLineEdit::editingFinished, this, [this] {
    if (painelAberto_ && painelNovo_) EditPlacaExit();
  });
  connect(EditCPFMotorista, &QLineEdit::editingFinished, this, [this] {
    const std::string d = lib::RemoveMascara(txt(EditCPFMotorista));
    // A CPF that is empty or not yet eleven characters long is left as typed, with no message.
    if (d.size() != 11) return;
    if (!lib::ValidaCPF(d)) {
      ui::showMessage("CPF inválido, tente novamente.", ui::Icon::Error);
      EditCPFMotorista->setFocus();
      return;
    }
    EditCPFMotorista->setText(str(lib::MascaraCPF(d)));
  });
  PopupMenuVeiculos = new QMenu(DBGridVeiculos);
  PopupMenuVeiculos->setObjectName("PopupMenuVeiculos");
  Alterarveiculo1 = PopupMenuVeiculos->addAction("Alterar veiculo", this, [this] { DBGridVeiculosDblClick(); });
  Excluirveiculo1 = PopupMenuVeiculos->addAction("Excluir veiculo", this, [this] { RemoveVeiculo(); });
  PopupMenuVeiculos->addSeparator();
  Ativarveiculo1 = PopupMenuVeiculos->addAction("Ativar veiculo", this, [this] { AtivaVeiculo(true); });
  Desativarveiculo1 = PopupMenuVeiculos->addAction(
      "Desativar veiculo (Use se a transportadora não usa mais o veiculo)", this, [this] { AtivaVeiculo(false); });
  Alterarveiculo1->setObjectName("Alterarveiculo1");
  Excluirveiculo1->setObjectName("Excluirveiculo1");
  Ativarveiculo1->setObjectName("Ativarveiculo1");
  Desativarveiculo1->setObjectName("Desativarveiculo1");
  DBGridVeiculos->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGridVeiculos, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuVeiculos->popup(DBGridVeiculos->viewport()->mapToGlobal(p)); });
  DBGridVeiculos->horizontalHeader()->setSectionsClickable(true);
  // A header click sorts veiculos_ itself and not the table items, which keeps grid rows and
  // vector elements in step. The sort is stable: clicking Tipo and then UF gives the rows by UF
  // and, within one UF, by Tipo.
  connect(DBGridVeiculos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
    const auto chave = [c](const Veiculo& v) -> std::string {
      switch (c) {
        case 0: return v.placa;
        case 1: return v.estadoVeiculo;
        case 2: return v.renavam;
        case 3: return v.tipo;
        case 4: return v.carroceria;
        case 8: return v.rntc;
        case 9: return v.cpfMotorista;
        case 10: return v.nomeMotorista;
        default: return {};
      }
    };
    // Columns 5 to 7 are compared as numbers, so 900 comes before 10000; compared as text, "10000"
    // would come first.
    const auto numero = [c](const Veiculo& v) { return c == 5 ? v.tara : c == 6 ? v.capKG : v.capM3; };
    std::stable_sort(veiculos_.begin(), veiculos_.end(), [&](const Veiculo& a, const Veiculo& b) {
      return (c >= 5 && c <= 7) ? numero(a) < numero(b) : chave(a) < chave(b);
    });
    mostraVeiculos();
  });
  // Must stay last: it uses the buttons, combo boxes, grid and label created above, and gives the
  // panel its closed state.
  limpaExtras();
}

// Takes over printable keys in the plate field and Delete in the grid; other events go on to the
// base class.
bool TF_Transp::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == EditPlaca && !k->text().isEmpty() && k->key() != Qt::Key_Backspace && k->text()[0].isPrint()) {
      // DigitaPlaca receives the current text and the typed character and returns the new text, or
      // nothing if the key is not taken. The event is consumed in both cases, otherwise the field
      // would insert the character itself as well.
      const auto novo = fornecedores::DigitaPlaca(EditPlaca->text().toStdString(), k->text().toLatin1()[0]);
      if (novo) {
        EditPlaca->setText(str(*novo));
        EditPlaca->setCursorPosition(static_cast<int>(novo->size()));
      }
      return true;
    }
    if (o == DBGridVeiculos && k->key() == Qt::Key_Delete) {
      RemoveVeiculo();
      return true;
    }
  }
  return equipe::CadastroPessoa::eventFilter(o, e);
}

// Rebuilds the cells from veiculos_ and selects the first row, so a caller that wants another row
// selected must do it afterwards, as AtivaVeiculo does. setItem takes ownership of each item and
// deletes the one it replaces.
void TF_Transp::mostraVeiculos() {
  DBGridVeiculos->setRowCount(static_cast<int>(veiculos_.size()));
  for (int i = 0; i < static_cast<int>(veiculos_.size()); ++i) {
    const auto& v = veiculos_[i];
    const QStringList cel{str(v.placa), str(v.estadoVeiculo), str(v.renavam), str(v.tipo), str(v.carroceria),
                          QString::number(v.tara), QString::number(v.capKG), QString::number(v.capM3),
                          str(v.rntc), str(v.cpfMotorista), str(v.nomeMotorista)};
    for (int c = 0; c < cel.size(); ++c) {
      auto* it = new QTableWidgetItem(cel[c]);
      if (v.ativo == "N") it->setBackground(palette().color(QPalette::Button));
      DBGridVeiculos->setItem(i, c, it);
    }
  }
  if (!veiculos_.empty()) DBGridVeiculos->selectRow(0);
}

// Includes vehicles confirmed on the screen but not saved yet, so a plate entered twice in one
// edit is noticed before the table knows it.
std::vector<std::string> TF_Transp::placasDaLista() const {
  std::vector<std::string> p;
  for (const auto& v : veiculos_) p.push_back(v.placa);
  return p;
}

void TF_Transp::limpaExtras() {
  BotaoCancVeicClick();
  DBTipoVeiculo->clear();
  for (const auto& t : fornecedores::TiposRodado()) DBTipoVeiculo->addItem(str(t));
  DBCarroceria->clear();
  for (const auto& t : fornecedores::TiposCarroceria()) DBCarroceria->addItem(str(t));
  // Adding to an empty combo box selects its first item, so the selection is removed again.
  // Without this painelVazio would take that item for data the user entered.
  DBTipoVeiculo->setCurrentIndex(-1);
  DBCarroceria->setCurrentIndex(-1);
  // The list and both plate lists are emptied together, or the plates of one carrier would be
  // carried into the save of the next.
  veiculos_.clear();
  inseri_.clear();
  deleta_.clear();
  mostraVeiculos();
  LabelVeiculos->setText(str(fornecedores::RotuloVeiculos(0)));
}

void TF_Transp::carregaExtras(const equipe::Pessoa& p) {
  // p.controle must hold a number, as std::stoll throws on empty or non-numeric text. inseri_ and
  // deleta_ are not touched here; limpaExtras is what empties them.
  veiculos_ = fornecedores::VeiculosDaTransportadora(conn_, std::stoll(p.controle));
  mostraVeiculos();
  LabelVeiculos->setText(str(fornecedores::RotuloVeiculos(veiculos_.size())));
}

// Opens the panel for a new vehicle and does nothing unless the carrier is being inserted or
// altered. DBGridVeiculosDblClick also uses it to open the panel.
void TF_Transp::BotaoAdicVeicClick() {
  if (Estado() != "Inserindo" && Estado() != "Alterando") return;
  for (QWidget* w : std::initializer_list<QWidget*>{EditPlaca, EditEstadoVeiculo, EditRenavam, DBTipoVeiculo,
                                                   DBCarroceria, EditTara, EditCapKG, EditCapM3, EditRNTC,
                                                   EditCPFMotorista, EditNomeMotorista})
    w->setEnabled(true);
  painelAberto_ = true;
  painelNovo_ = true;
  BotaoAdicVeic->hide();
  BotaoConfVeiculo->show();
  BotaoCancVeic->show();
  EditPlaca->setFocus();
}

void TF_Transp::DBGridVeiculosDblClick() {
  if (!permite("Menu Alterar Veiculo")) return;
  if (Estado() != "Alterando") return aviso("Operação só é permitida quando esta alterando o cadastro.");
  if (veiculos_.empty()) return aviso("Não existe nenhum veiculo na lista.");
  const int i = DBGridVeiculos->currentRow();
  if (i < 0 || i >= static_cast<int>(veiculos_.size()))
    return aviso("Clique exatamente em cima da veiculo que deseja alterar.");
  BotaoAdicVeicClick();
  // Has to follow BotaoAdicVeicClick, which sets the flag to true, and precede the disabling of
  // EditPlaca: a focused field that is disabled can emit editingFinished, which would then run the
  // check for new plates.
  painelNovo_ = false;
  const auto& v = veiculos_[i];
  EditPlaca->setText(str(v.placa));
  // The plate is the key by which BotaoConfVeiculoClick finds the vehicle again, so it cannot be
  // edited here.
  EditPlaca->setEnabled(false);
  EditEstadoVeiculo->setText(str(v.estadoVeiculo));
  EditRenavam->setText(str(v.renavam));
  DBTipoVeiculo->setCurrentIndex(DBTipoVeiculo->findText(str(v.tipo)));
  DBCarroceria->setCurrentIndex(DBCarroceria->findText(str(v.carroceria)));
  // Zero is shown as a blank field, and toInt turns the blank back into 0 on confirmation.
  EditTara->setText(v.tara ? QString::number(v.tara) : QString());
  EditCapKG->setText(v.capKG ? QString::number(v.capKG) : QString());
  EditCapM3->setText(v.capM3 ? QString::number(v.capM3) : QString());
  EditRNTC->setText(str(v.rntc));
  EditCPFMotorista->setText(str(lib::MascaraCPF(v.cpfMotorista)));
  EditNomeMotorista->setText(str(v.nomeMotorista));
  BotaoCancVeic->setFocus();
}

// Runs when the plate field is left and again from Salvar. An empty plate passes, so callers that
// need one must test for it themselves.
bool TF_Transp::EditPlacaExit() {
  const std::string placa = txt(EditPlaca);
  if (placa.empty()) return true;
  RecusaPlaca r = RecusaPlaca::Nenhuma;
  try {
    r = fornecedores::ChecaPlaca(conn_, placa, placasDaLista(), Estado() == "Inserindo", EmEdicao());
  } catch (const std::exception& e) {
    ui::showError("consultar placa", e.what());
    // A failed query blocks the plate but keeps the typed text, so the user can try again.
    return false;
  }
  // Shared ending of the refusals that concern just the plate: message, empty field, focus back on
  // it. It returns false so that a case can return its result directly.
  const auto recusa = [this](const char* texto, ui::Icon icone) {
    ui::showMessage(texto, icone);
    EditPlaca->clear();
    EditPlaca->setFocus();
    return false;
  };
  switch (r) {
    case RecusaPlaca::Nenhuma: return true;
    case RecusaPlaca::NaLista: return recusa("Placa já existente na lista.", ui::Icon::Error);
    case RecusaPlaca::Invalida: return recusa("Placa inválida, tente novamente.", ui::Icon::Error);
    case RecusaPlaca::OutraTransportadora:
      return recusa("Já existe uma transportadora cadastrada com esta placa.",
                    Estado() == "Inserindo" ? ui::Icon::Exclamation : ui::Icon::Error);
    // This refusal cancels the edit of the carrier, not just the plate.
    case RecusaPlaca::PropriaTransportadora:
      ui::showMessage("Esta transportadora já é a dona desta Placa, operação não autorizada.", ui::Icon::Error);
      Cancelar();
      return false;
  }
  return true;
}

bool TF_Transp::BotaoConfVeiculoClick() {
  const std::string placa = txt(EditPlaca);
  // Seven characters must remain once spaces and mask are removed, but the list keeps the plate as
  // typed, trimmed. Only the length is tested here; the checks against the list and the table
  // belong to EditPlacaExit.
  if (lib::RemoveMascara(lib::RemoveEspacos(placa)).size() != 7) {
    ui::showMessage("Placa inválida, tente novamente.", ui::Icon::Error);
    EditPlaca->clear();
    EditPlaca->setFocus();
    return false;
  }
  // Points into veiculos_, so nothing may be added to or removed from the vector until the last
  // field is assigned.
  Veiculo* v = nullptr;
  if (painelNovo_) {
    veiculos_.push_back(Veiculo{});
    v = &veiculos_.back();
    v->placa = placa;
  } else {
    // Searched by plate and not by row number, since a header click may have reordered the list
    // while the panel was open.
    for (auto& x : veiculos_)
      if (x.placa == placa) v = &x;
    if (!v) return false;
  }
  v->estadoVeiculo = txt(EditEstadoVeiculo);
  v->renavam = txt(EditRenavam);
  v->rntc = txt(EditRNTC);
  v->nomeMotorista = txt(EditNomeMotorista);
  v->tipo = DBTipoVeiculo->currentIndex() >= 0 ? DBTipoVeiculo->currentText().toStdString() : std::string();
  v->carroceria = DBCarroceria->currentIndex() >= 0 ? DBCarroceria->currentText().toStdString() : std::string();
  v->tara = EditTara->text().toInt();
  v->capKG = EditCapKG->text().toInt();
  v->capM3 = EditCapM3->text().toInt();
  v->cpfMotorista = lib::RemoveMascara(txt(EditCPFMotorista));
  // Every confirmation is written by the save, however many there are.
  inseri_.push_back(placa);
  mostraVeiculos();
  // Closing the panel clears its fields, so it comes after they have been read.
  BotaoCancVeicClick();
  return true;
}

// The common way to close the panel, used after a confirmation as well as on cancel. It resets the
// fields, buttons and flags, and leaves veiculos_, inseri_ and deleta_ alone.
void TF_Transp::BotaoCancVeicClick() {
  for (auto* e : {EditPlaca, EditEstadoVeiculo, EditRenavam, EditTara, EditCapKG, EditCapM3, EditRNTC,
                  EditCPFMotorista, EditNomeMotorista}) {
    // Clearing comes before disabling: if the plate field has focus, disabling it can emit
    // editingFinished while painelAberto_ is still true, and EditPlacaExit then finds an empty
    // plate and returns without a message.
    e->clear();
    e->setEnabled(false);
  }
  DBTipoVeiculo->setCurrentIndex(-1);
  DBCarroceria->setCurrentIndex(-1);
  DBTipoVeiculo->setEnabled(false);
  DBCarroceria->setEnabled(false);
  BotaoConfVeiculo->hide();
  BotaoCancVeic->hide();
  BotaoAdicVeic->show();
  painelAberto_ = false;
  painelNovo_ = false;
}

void TF_Transp::RemoveVeiculo() {
  if (!permite("Menu Excluir Veiculo")) return;
  if (Estado() != "Alterando") return aviso("Operação só é permitida quando esta alterando o cadastro.");
  if (veiculos_.empty()) return aviso("Não existe nenhum veiculo na lista.");
  const int i = DBGridVeiculos->currentRow();
  if (i < 0 || i >= static_cast<int>(veiculos_.size()))
    return aviso("Clique exatamente em cima da veiculo que deseja alterar.");
  // Copied, because the element it comes from is erased below.
  const std::string placa = veiculos_[i].placa;
  bool guardado = false;
  try {
    // Tells a stored vehicle from one that was just confirmed on the screen. The carrier is part
    // of the condition because the same plate may stand under another carrier.
    guardado = !conn_.query("SELECT Controle FROM tveictransp WHERE Placa = :pP AND Transportadora = :pT",
                            {{"pP", placa}, {"pT", EmEdicao()}})
                    .empty();
  } catch (const std::exception& e) {
    ui::showError("consultar veiculo", e.what());
    return;
  }
  if (!guardado) {
    aviso("Este registro não foi encontrado no banco de dados.");
    veiculos_.erase(veiculos_.begin() + i);
    mostraVeiculos();
    return;
  }
  if (!ui::confirm("Confirma excluir o item selecionado?")) return;
  // The stored row stays in the table until the carrier is saved; here its plate is only noted for
  // that save.
  deleta_.push_back(placa);
  veiculos_.erase(veiculos_.begin() + i);
  mostraVeiculos();
  // The panel may be showing the removed vehicle, so it is closed and what was typed in it is
  // dropped.
  if (painelAberto_) BotaoCancVeicClick();
}

void TF_Transp::AtivaVeiculo(bool ativar) {
  if (!permite(ativar ? "Menu Ativar Veiculo" : "Menu Desativar Veiculo")) return;
  if (Estado() != "Alterando") return aviso("Operação só é permitida quando esta alterando o cadastro.");
  if (veiculos_.empty()) return aviso("Não existe nenhum veiculo na lista.");
  const int i = DBGridVeiculos->currentRow();
  if (i < 0 || i >= static_cast<int>(veiculos_.size()))
    return aviso(ativar ? "Clique exatamente em cima da veiculo que deseja ativar."
                        : "Clique exatamente em cima da veiculo que deseja desativar.");
  Veiculo& v = veiculos_[i];
  // An empty ativo means active and "N" means inactive; in the table the active state is written
  // as NULL.
  if (ativar && v.ativo.empty()) return aviso("Veiculo ja esta ativado.");
  if (!ativar && v.ativo == "N") return aviso("Veiculo ja esta desativado.");
  if (!ui::confirm(ativar ? "Confirma a ativação do veiculo?" : "Confirma a desativação do veiculo?")) return;
  try {
    // Only this carrier's row of the plate.
    const auto r = conn_.execute("UPDATE tveictransp SET Ativo = :pA WHERE Placa = :pPlaca AND Transportadora = :pT",
                                 {{"pA", ativar ? db::Param(nullptr) : db::Param(std::string("N"))},
                                  {"pPlaca", v.placa},
                                  {"pT", EmEdicao()}});
    // A vehicle confirmed but not saved yet has no row to update, so it ends here and its state in
    // the list does not change.
    if (r.affectedRows == 0) return aviso("Este registro não foi encontrado no banco de dados.");
  } catch (const std::exception& e) {
    ui::showError(ativar ? "ativar veiculo" : "desativar veiculo", e.what());
    return;
  }
  // The row is changed in the list rather than the list read again, so vehicles confirmed
  // and not yet saved stay in it.
  v.ativo = ativar ? "" : "N";
  mostraVeiculos();
  // mostraVeiculos has moved the selection to the first row, so the vehicle just changed is
  // selected again.
  DBGridVeiculos->selectRow(i);
  ui::showMessage(ativar ? "Parabens veiculo ativado com sucesso." : "Parabens veiculo desativado com sucesso.",
                  ui::Icon::Information);
}

bool TF_Transp::painelVazio() const {
  for (auto* e : {EditPlaca, EditRenavam, EditTara, EditCapKG, EditCapM3, EditCPFMotorista, EditNomeMotorista})
    if (!e->text().trimmed().isEmpty()) return false;
  return DBTipoVeiculo->currentIndex() < 0 && DBCarroceria->currentIndex() < 0;
}

// Settles an open panel first, then checks the person, then writes. A refusal or error along the
// way returns before salvo, so the edit is not reported as saved.
void TF_Transp::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  if (painelAberto_) {
    // A panel that was opened and left blank is closed and does not hold up the save.
    if (painelVazio()) {
      BotaoCancVeicClick();
    } else {
      // Tested before EditPlacaExit because that lets an empty plate pass: a panel with a driver's
      // name but no plate stops here.
      if (lib::RemoveMascara(lib::RemoveEspacos(txt(EditPlaca))).size() != 7) {
        ui::showMessage("Placa inválida, tente novamente.", ui::Icon::Error);
        EditPlaca->clear();
        EditPlaca->setFocus();
        return;
      }
      if (painelNovo_ && !EditPlacaExit()) return;
      // Brings the vehicle still in the panel into veiculos_ and inseri_, so it is written without
      // the user pressing the confirm button.
      if (!BotaoConfVeiculoClick()) return;
    }
  }
  const equipe::Pessoa p = doFormulario();
  const std::string operacao = ins ? "inserir cadastro de Fornecedor" : "atualizar cadastro de Fornecedor";
  try {
    if (auto r = equipe::ChecaPessoa(conn_, cadastro(), p, ins, original())) {
      mostraRecusa(*r);
      return;
    }
  } catch (const std::exception& e) {
    ui::showError(operacao, e.what());
    return;
  }
  // The carrier and its vehicles are one save: a failure writes neither.
  std::optional<std::int64_t> controle;
  // Declared outside the callback and filled by GravaVeiculos through the pointer, so the error
  // message can name a plate.
  std::string placa;
  try {
    std::optional<equipe::Recusa> recusa;
    // The vehicles are written in the callback because they need the carrier's id, which a new
    // carrier (passed as 0) gets from its own insert. Returning false tells SalvaPessoa that they
    // failed.
    controle = equipe::SalvaPessoa(conn_, cadastro(), p, ins, ins ? 0 : EmEdicao(), original(), recusa,
                                   [&](std::int64_t gravado) {
                                     try {
                                       fornecedores::GravaVeiculos(conn_, gravado, veiculos_, inseri_, deleta_, &placa);
                                       return true;
                                     } catch (const std::exception& e) {
                                       ui::showMessage("Ação: Tentativa de salvar veiculo try inseri atualiza item."
                                                       "\n\nErro: " + std::string(e.what()) + "\n\nPlaca: " + placa +
                                                           "\n\n" + ui::kSupportSolution,
                                                       ui::Icon::Error);
                                       return false;
                                     }
                                   });
    if (!controle) {
      // Without an id nothing is reported as saved. A vehicle failure has already shown its
      // message in the callback, so a message is added here only for a refusal.
      if (recusa) mostraRecusa(*recusa);
      return;
    }
  } catch (const std::exception& e) {
    ui::showError(operacao, e.what());
    return;
  }
  EditControle->setText(QString::number(*controle));
  salvo(ins, *controle, "liberar cadastro de Fornecedor");
}

void TF_Transp::Cancelar() {
  // The panel is closed first, so its flags are already false when the base class cancels the
  // edit.
  BotaoCancVeicClick();
  equipe::CadastroPessoa::Cancelar();
}

// Exceptions are not caught here; they reach the caller.
void TF_Transp::excluiRegistro(std::int64_t controle) { fornecedores::ExcluiTransportadora(conn_, controle); }
