/*
 * Edits service orders in one dialog that is either viewing or editing. Mostra loads an order into
 * the fields and returns to viewing, while the new and alter buttons set Status and unlock the
 * fields through habilita. Saving gathers the fields with daTela, has them checked, writes them
 * and shows the stored order again. The number in mostrado_ ties these steps together: navigation,
 * deletion and printing act on it, not on the text of the number field. Status tells saving
 * whether that number applies or a new order is being entered.
 */
#include "sales/FOrdemServico.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/ui/messages.h"
#include "sales/FROrdemServico.h"

namespace {

// Names this screen in the permission checks, together with the name of the button being used.
constexpr const char* kTela = "TF_OrdemServico";

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// The object name is more than a label: BtGravarClick looks widgets up by name to move the focus
// to a refused field.
QPushButton* botao(QWidget* pai, const char* nome, const char* texto, const char* dica = nullptr) {
  auto* b = new QPushButton(QString::fromUtf8(texto), pai);
  b->setObjectName(nome);
  // Keeps QDialog from clicking a button on Enter, which this form uses to move between fields.
  b->setAutoDefault(false);
  if (dica) b->setToolTip(QString::fromUtf8(dica));
  return b;
}

QComboBox* lista(QWidget* pai, const char* nome) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  return c;
}

// The key of the chosen item (itemData), 0 when none.
std::int64_t chave(const QComboBox* c) {
  // 0 stands for no choice here and in Mostra, which turns a stored 0 back into an empty
  // selection.
  return c->currentIndex() < 0 ? 0 : c->currentData().toLongLong();
}
// findData returns -1 for a key that is not in the list, so a record that is no longer active, and
// was therefore not loaded, shows as blank just like a null value.
void escolhe(QComboBox* c, const QVariant& v) { c->setCurrentIndex(v.isNull() ? -1 : c->findData(v)); }

}  // namespace

TF_OrdemServico::TF_OrdemServico(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_OrdemServico");
  setWindowTitle(QString::fromUtf8("Lancamento de Ordem de Serviço"));
  mostraImpressao = [](report::Document d) { report::preview(std::move(d)); };
  // Only the exact value "0" selects the standard mode; an empty or different setting means
  // workshop mode. It has to be read before the widgets are built, since the captions and the
  // hidden fields depend on it.
  oficina_ = lib::RetornaConfiguracao(conn_, "ModoOperacaoPadraoVorlenTipoSistema") != "0";
  auto* raiz = new QVBoxLayout(this);
  auto* cabecalho = new QLabel(QString::fromUtf8("Lançamento Ordem Serviço"), this);
  cabecalho->setObjectName("PanelCabecalho");
  raiz->addWidget(cabecalho);

  auto* g = new QGridLayout;
  EditDocumento = lista(this, "EditDocumento");
  EditDocumento->addItem("OS");
  EditNumero = new QLineEdit(this);
  EditNumero->setObjectName("EditNumero");
  EditData = new QDateEdit(this);
  EditData->setObjectName("EditData");
  EditData->setDisplayFormat("dd/MM/yyyy");
  EditData->setCalendarPopup(true);
  DbCliente = lista(this, "DbCliente");
  DbVendedor = lista(this, "DbVendedor");
  DbMecanico = lista(this, "DbMecanico");
  DbPlaca = lista(this, "DbPlaca");
  EditKm = new QLineEdit(this);
  EditKm->setObjectName("EditKm");
  EditKm->setMaxLength(6);
  DBCombustivel = lista(this, "DBCombustivel");
  // These texts are also the stored values: daTela saves the chosen text and Mostra finds it again
  // with findText. Rewording one would leave orders saved with the old text showing no level.
  for (const char* n : {"4/4", "3/4", "2/4", "1/4", "RES"}) DBCombustivel->addItem(n);
  EditEqpto = new QLineEdit(this);
  EditEqpto->setObjectName("EditEqpto");
  EditEqpto->setMaxLength(10);
  DBTextVeiculo = new QLabel(this);
  DBTextVeiculo->setObjectName("DBTextVeiculo");
  LabelMecanico = new QLabel(oficina_ ? "Mecanico" : "Tecnico", this);
  LabelPlaca = new QLabel(oficina_ ? "Placa" : "Modelo", this);
  LabelKm = new QLabel(oficina_ ? "Km" : "", this);
  LabelCombustivel = new QLabel(oficina_ ? QString::fromUtf8("Combustível") : QString(), this);
  int linha = 0;
  // Puts a caption and its widget on one row and then moves to the next. A caption that depends on
  // the mode is passed in as an existing label; otherwise one is created from the text.
  auto poe = [&](const QString& rotulo, QWidget* w, QLabel* l = nullptr) {
    g->addWidget(l ? l : new QLabel(rotulo, this), linha, 0);
    g->addWidget(w, linha++, 1);
  };
  poe("Documento", EditDocumento);
  poe(QString::fromUtf8("Número"), EditNumero);
  poe("Data", EditData);
  poe("Cliente", DbCliente);
  poe("Vendedor", DbVendedor);
  poe({}, DbMecanico, LabelMecanico);
  poe({}, DbPlaca, LabelPlaca);
  poe("Veiculo", DBTextVeiculo);
  poe({}, EditKm, LabelKm);
  poe({}, DBCombustivel, LabelCombustivel);
  poe("Equipamento", EditEqpto);
  // The fields are created in both modes and only hidden here, so Mostra and habilita can use them
  // without testing for null.
  if (!oficina_) {
    // The standard mode has no odometer or fuel level.
    for (QWidget* w : std::initializer_list<QWidget*>{EditKm, DBCombustivel, LabelKm, LabelCombustivel}) w->hide();
  }
  raiz->addLayout(g);
  auto* memos = new QGridLayout;
  DBMemo1 = new QPlainTextEdit(this);
  DBMemo1->setObjectName("DBMemo1");
  DBMemo2 = new QPlainTextEdit(this);
  DBMemo2->setObjectName("DBMemo2");
  LabelDefEncontrado = new QLabel(oficina_ ? "Defeito Encontrado Pelo Mecanico" : "Defeito Encontrado Pelo Tecnico", this);
  memos->addWidget(new QLabel("Defeito Relatado Pelo Cliente", this), 0, 0);
  memos->addWidget(LabelDefEncontrado, 0, 1);
  memos->addWidget(DBMemo1, 1, 0);
  memos->addWidget(DBMemo2, 1, 1);
  raiz->addLayout(memos);

  auto* nav = new QHBoxLayout;
  NavPrimeiro = botao(this, "NavPrimeiro", "|<");
  NavAnterior = botao(this, "NavAnterior", "<");
  NavProximo = botao(this, "NavProximo", ">");
  NavUltimo = botao(this, "NavUltimo", ">|");
  for (auto* b : {NavPrimeiro, NavAnterior, NavProximo, NavUltimo}) nav->addWidget(b);
  raiz->addLayout(nav);
  auto* barra = new QHBoxLayout;
  BitBtn5 = botao(this, "BitBtn5", "&Nova Ordem");
  BitBtn4 = botao(this, "BitBtn4", "&Alterar", "Clique Aqui para possibilitar Alteração nesta Ordem de Serviço");
  BtGravar = botao(this, "BtGravar", "&Gravar Nota", "Gravar venda exibida");
  BtCancelar = botao(this, "BtCancelar", "&Cancelar Nota", "Cancela venda");
  BitBtn1 = botao(this, "BitBtn1", "&Excluir Nota", "Excluir venda exibida");
  BitBtn2 = botao(this, "BitBtn2", "Imprimir &Folha",
                  "Clique Aqui para Imprimir em impressora a Jato de Tinta ou em Matricial folha Grande");
  BtSair = botao(this, "BtSair", "&Sair", "Retorna a tela principal");
  for (auto* b : {BitBtn5, BitBtn4, BtGravar, BtCancelar, BitBtn1, BitBtn2, BtSair}) barra->addWidget(b);
  raiz->addLayout(barra);

  connect(BitBtn5, &QPushButton::clicked, this, &TF_OrdemServico::BitBtn5Click);
  connect(BitBtn4, &QPushButton::clicked, this, &TF_OrdemServico::BitBtn4Click);
  connect(BtGravar, &QPushButton::clicked, this, &TF_OrdemServico::BtGravarClick);
  connect(BtCancelar, &QPushButton::clicked, this, &TF_OrdemServico::BtCancelarClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TF_OrdemServico::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TF_OrdemServico::BitBtn2Click);
  connect(BtSair, &QPushButton::clicked, this, &QDialog::close);
  // activated fires only for a choice made by the user, not for setCurrentIndex. Loading an order
  // therefore does not replace its customer with the one registered for the plate.
  connect(DbPlaca, qOverload<int>(&QComboBox::activated), this, [this] { DbPlacaExit(); });
  connect(NavPrimeiro, &QPushButton::clicked, this, [this] { navega(-1, true); });
  connect(NavAnterior, &QPushButton::clicked, this, [this] { navega(-1, false); });
  connect(NavProximo, &QPushButton::clicked, this, [this] { navega(1, false); });
  connect(NavUltimo, &QPushButton::clicked, this, [this] { navega(1, true); });

  // The lists must be filled before Mostra, which selects entries by looking up their keys.
  carregaListas();
  habilita(false);
  Mostra();
}

void TF_OrdemServico::carregaListas() {
  auto enche = [this](QComboBox* c, const char* sql, const char* chaveCol, const char* texto) {
    c->clear();
    for (const auto& l : conn_.query(sql)) c->addItem(q(l[texto].asString()), QVariant::fromValue(l[chaveCol].asInt()));
    // A combo box selects its first item when it is filled from empty; this clears that, so no
    // customer or seller is chosen by accident.
    c->setCurrentIndex(-1);
  };
  enche(DbCliente, "SELECT Controle, Nome FROM tcli WHERE Ativo IS NULL ORDER BY Nome", "Controle", "Nome");
  enche(DbVendedor, "Select Controle,Nome From tvend Where Ativo IS NULL Order by Nome", "Controle", "Nome");
  enche(DbMecanico, "Select Controle,Nome From tmec Where Ativo IS NULL Order By Nome", "Controle", "Nome");
  DbPlaca->clear();
  for (const auto& l : conn_.query("Select Cliente,Placa,Modelo From tveic Order by Placa"))
    DbPlaca->addItem(q(l["Placa"].asString()), q(l["Placa"].asString()));
  DbPlaca->setCurrentIndex(-1);
}

// Switches between viewing (false) and editing (true). Navigation and the record buttons work only
// while viewing, save and cancel only while editing. It reads mostrado_, so that must be up to
// date before the call: with no order shown, alter, delete and print stay disabled.
void TF_OrdemServico::habilita(bool sim) {
  EditDocumento->setEnabled(false);
  EditNumero->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{DbCliente, EditData, DbMecanico, DbVendedor, DbPlaca, DBMemo1, DBMemo2})
    w->setEnabled(sim);
  // In the standard mode these stay disabled even while editing, and daTela does not read them.
  for (QWidget* w : std::initializer_list<QWidget*>{EditKm, DBCombustivel, EditEqpto}) w->setEnabled(sim && oficina_);
  BitBtn5->setEnabled(!sim);
  BitBtn4->setEnabled(!sim && !mostrado_.empty());
  BitBtn1->setEnabled(!sim && !mostrado_.empty());
  BitBtn2->setEnabled(!sim && !mostrado_.empty());
  BtGravar->setEnabled(sim);
  BtCancelar->setEnabled(sim);
  for (auto* b : {NavPrimeiro, NavAnterior, NavProximo, NavUltimo}) b->setEnabled(!sim);
}

// Falls back to the last number when the requested order is not found, and to a blank order when
// there are none. It does not change Status; callers set that themselves.
void TF_OrdemServico::Mostra(const std::string& numero) {
  std::optional<vendas::OrdemServico> o;
  if (!numero.empty()) o = vendas::LeOrdemServico(conn_, numero);
  if (!o) {
    const auto numeros = vendas::NumerosOrdemServico(conn_);
    if (!numeros.empty()) o = vendas::LeOrdemServico(conn_, numeros.back());
  }
  const vendas::OrdemServico v = o.value_or(vendas::OrdemServico{});
  // Set before the closing habilita call, which enables the record buttons according to it.
  mostrado_ = o ? v.numero : std::string();
  EditNumero->setText(q(v.numero));
  EditData->setDate(v.data == rtl::Date{} ? QDate() : QDate(v.data.year, v.data.month, v.data.day));
  escolhe(DbCliente, v.cliente ? QVariant::fromValue(v.cliente) : QVariant());
  escolhe(DbVendedor, v.vendedor ? QVariant::fromValue(v.vendedor) : QVariant());
  escolhe(DbMecanico, v.mecanico ? QVariant::fromValue(v.mecanico) : QVariant());
  escolhe(DbPlaca, v.placa.empty() ? QVariant() : QVariant(q(v.placa)));
  DBTextVeiculo->setText(q(v.veiculo));
  EditKm->setText(q(v.km));
  DBCombustivel->setCurrentIndex(DBCombustivel->findText(q(v.nivelCombustivel)));
  EditEqpto->setText(q(v.eqpto));
  DBMemo1->setPlainText(q(v.defRelatado));
  DBMemo2->setPlainText(q(v.defEncontrado));
  habilita(false);
}

// Reads the numbers again on each step, so orders added or removed meanwhile are taken into
// account. A negative passo goes back, a positive one forward, and extremo jumps to that end.
void TF_OrdemServico::navega(int passo, bool extremo) {
  const auto numeros = vendas::NumerosOrdemServico(conn_);
  if (numeros.empty()) return;
  if (extremo) return Mostra(passo < 0 ? numeros.front() : numeros.back());
  // Needs the numbers in ascending string order. If the shown order has gone, this lands on the
  // next higher one: with 0001 and 0003 left and 0002 shown, back gives 0001 and forward gives
  // 0003.
  auto it = std::lower_bound(numeros.begin(), numeros.end(), mostrado_);
  if (passo < 0) {
    if (it != numeros.begin()) --it;
  } else if (it != numeros.end() && *it == mostrado_ && std::next(it) != numeros.end()) {
    ++it;
  }
  // The end position means the shown number is above all the remaining ones, so the last order is
  // shown.
  Mostra(it == numeros.end() ? numeros.back() : *it);
}

vendas::OrdemServico TF_OrdemServico::daTela() const {
  vendas::OrdemServico o;
  // While inserting, mostrado_ still holds the order that was on screen before, so it must not be
  // used: an empty number marks the order as new.
  o.numero = Status == "Inserindo" ? std::string() : mostrado_;
  o.cliente = chave(DbCliente);
  o.vendedor = chave(DbVendedor);
  o.mecanico = chave(DbMecanico);
  const QDate d = EditData->date();
  if (d.isValid()) o.data = rtl::Date{d.year(), d.month(), d.day()};
  o.placa = DbPlaca->currentIndex() < 0 ? std::string() : s(DbPlaca->currentText());
  o.veiculo = s(DBTextVeiculo->text());
  o.defRelatado = s(DBMemo1->toPlainText());
  o.defEncontrado = s(DBMemo2->toPlainText());
  if (oficina_) {
    o.km = s(EditKm->text());
    o.nivelCombustivel = DBCombustivel->currentIndex() < 0 ? std::string() : s(DBCombustivel->currentText());
    o.eqpto = s(EditEqpto->text());
  }
  return o;
}

// Starts from Mostra, then blanks the fields it filled. Nothing is written and no number is taken
// until the order is saved.
void TF_OrdemServico::BitBtn5Click() {
  Mostra();
  Status = "Inserindo";
  EditNumero->clear();  // numbered when saved
  for (QComboBox* c : {DbCliente, DbVendedor, DbMecanico, DbPlaca, DBCombustivel}) c->setCurrentIndex(-1);
  for (QLineEdit* e : {EditKm, EditEqpto}) e->clear();
  DBMemo1->clear();
  DBMemo2->clear();
  DBTextVeiculo->clear();
  const rtl::Date hoje = agora().date;
  EditData->setDate(QDate(hoje.year, hoje.month, hoje.day));
  // Has to come after Mostra, which ends by locking the fields.
  habilita(true);
  DbCliente->setFocus();
}

// The permission is checked before Status changes, so a refusal leaves the screen in viewing.
void TF_OrdemServico::BitBtn4Click() {
  if (mostrado_.empty()) return;
  if (!VerificaPermissao(conn_, "Botao Alterar", kTela)) return;
  Status = "Alterando";
  habilita(true);
  DBMemo2->setFocus();
}

// Fills in the customer and model registered for the chosen plate. When the lookup finds no
// customer, the one already selected is kept.
void TF_OrdemServico::DbPlacaExit() {
  if (DbPlaca->currentIndex() < 0) return;
  const std::string placa = s(DbPlaca->currentText());
  const std::string cliente = lib::RetornaValorCampo(conn_, "Cliente", "tveic", "Placa", placa);
  if (!cliente.empty()) escolhe(DbCliente, QVariant::fromValue(static_cast<std::int64_t>(std::stoll(cliente))));
  DBTextVeiculo->setText(q(vendas::ModeloDaPlaca(conn_, placa)));
}

void TF_OrdemServico::BtGravarClick() {
  // Without an edit in progress there is nothing to save.
  if (Status != "Inserindo" && Status != "Alterando") return;
  vendas::OrdemServico o = daTela();
  // A refusal carries the message and the object name of the field at fault. Status is left alone,
  // so the user can correct the field and save again.
  if (const auto r = vendas::RecusaOrdemServico(o, oficina_)) {
    ui::showMessage(r->mensagem, ui::Icon::Error);
    if (auto* w = findChild<QWidget*>(q(r->campo))) w->setFocus();
    return;
  }
  try {
    vendas::GravaOrdemServico(conn_, o);
  } catch (const std::exception& e) {
    // Nothing was written: the fields keep what was typed.
    ui::showError(Status == "Inserindo" ? "inserir ordem de serviço" : "alterar ordem de serviço", e.what());
    return;
  }
  Status = "Navegando";
  // Reads the order back from the database, using the number left in o by the save.
  Mostra(o.numero);
}

// Drops the edit by loading from the database again. It shows the last order, even when an earlier
// one was being altered.
void TF_OrdemServico::BtCancelarClick() {
  if (Status == "Navegando" && mostrado_.empty()) {
    ui::showMessage("Não existe nenhum registro para ser cancelado.", ui::Icon::Exclamation);
    return;
  }
  Status = "Navegando";
  Mostra();
}

// Goes from the cheapest check to the final one: an order on screen, the permission, the user's
// confirmation. If the deletion throws, the order stays on screen; otherwise the last remaining
// one is shown.
void TF_OrdemServico::BitBtn1Click() {
  if (mostrado_.empty()) {
    ui::showMessage("Não existe nenhum registro para ser excluido.", ui::Icon::Exclamation);
    return;
  }
  if (!VerificaPermissao(conn_, "Botao Excluir", kTela)) return;
  if (!ui::confirm("Confirma a eliminação do Registro?")) return;
  try {
    vendas::ExcluiOrdemServico(conn_, s(EditDocumento->currentText()), mostrado_);
  } catch (const std::exception& e) {
    ui::showError("excluir ordem de serviço", e.what());
    return;
  }
  Mostra();
}

void TF_OrdemServico::BitBtn2Click() {
  if (mostrado_.empty()) {
    ui::showMessage("Não existe nenhum registro para ser impresso.", ui::Icon::Exclamation);
    return;
  }
  // Prints the stored order by its number, not the contents of the fields. The time comes from
  // agora, which can be replaced like mostraImpressao.
  mostraImpressao(vendas::ImprimeOrdemServico(conn_, s(EditDocumento->currentText()), mostrado_, agora()));
}

void TF_OrdemServico::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // The two memos are left out because Enter is a line break there.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !DBMemo1->hasFocus() && !DBMemo2->hasFocus()) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}
