/*
 * Shared half of two registers of product mix-ups, one kept in tinversao and one in tinv; the
 * TipoInversao given at construction picks table, lock type, form name and texts. The edit page
 * starts blank through Inserir or is filled from a stored row by carrega. The origin sale's number
 * loads the items from which the wrong product is chosen, and the typed product code is resolved
 * and handed to the subclass. itensVenda_ and the DBProdutoErrado list are filled and emptied
 * together, because the sold quantity is searched in one by the code chosen in the other. A
 * subclass reads the header through cabecalho() and ends its save with concluiGravacao().
 */
#include "sales/credits/CadastroInversao.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/ConsultasDocumento.h"
#include "sales/credits/RInversaoVale.h"
#include "screens/ExclusaoRegistro.h"
#include "screens/TelaComum.h"

using namespace creditos;

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// Passed to the frame's cancel, save, change and delete calls, so they all name the unlocking
// operation with the same words.
const char* kLiberar = "liberar Inversão";

// A setting counts as on just when its value is exactly "SIM". A failed read counts as off, so an
// optional behaviour never stops the screen from opening.
bool ligado(db::Connection& c, const char* chave) {
  try {
    return lib::RetornaConfiguracao(c, chave) == "SIM";
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// The function is returned by reference to a static, so assigning to it replaces how the lookup is
// shown for all registers in the process. By default it runs the dialog modally.
std::function<void(QDialog&)>& CadastroInversao::MostraConsulta() {
  static std::function<void(QDialog&)> f = [](QDialog& d) { d.exec(); };
  return f;
}

CadastroInversao::CadastroInversao(db::Connection& conn, TipoInversao tipo, QWidget* parent)
    : CadastroRegistro(conn, QString::fromUtf8("Lançamento de Inversão"),
                       {QString::fromUtf8("Todos Pesquisáveis"), "Vendedor", "Numero", "Numero Origem",
                        "Produto Errado", "Produto Certo"},
                       parent),
      tipo_(tipo) {
  // Index 5 is "Produto Certo", the last of the search fields. Removing the last one keeps indexes
  // 0 to 4 unchanged, which matters because filtro() passes the bare index on to the query.
  if (tipo == TipoInversao::Especial) ComboBoxCampos->removeItem(5);
  CadastrodeVendedor1 = Cadastros->addAction("Cadastro de Vendedor");
  CadastrodeVendedor1->setObjectName("CadastrodeVendedor1");
  connect(CadastrodeVendedor1, &QAction::triggered, this, [this] {
    if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_Vend")) return;
    // The cast gives null when the created screen is no dialog, and then nothing is opened.
    if (auto* d = qobject_cast<QDialog*>(ui::createScreen("TF_Vend", this))) acesso::ExecutaTela(d);
  });
  ImprimirVale = Outros->addAction(QString::fromUtf8("Imprimir Autorização de Desconto"));
  ImprimirVale->setObjectName("ImprimirVale");
  connect(ImprimirVale, &QAction::triggered, this, [this] {
    // The authorization names the salesperson's pay: it takes the right to print.
    if (!permite("Botao Imprimir")) return;
    // Without a selected row there is no key to look up, and the menu item does nothing. The
    // authorization is composed by number, so the key is first turned into the row's Numero.
    const std::int64_t k = selecionado();
    if (k <= 0) return;
    std::string numero;
    try {
      numero = lib::RetornaValorCampo(conn_, "Numero", tabela(), "Controle", std::to_string(k));
    } catch (const std::exception& e) {
      return ui::showError("imprimir autorização de desconto", e.what());
    }
    imprimeAutorizacao(numero, true);
  });

  // The object name is set together with the creation, so a combo made here can be found by the
  // same name as its member.
  auto combo = [this](const char* nome, QWidget* pai) {
    auto* c = new QComboBox(pai);
    c->setObjectName(nome);
    c->setMaxVisibleItems(10);
    return c;
  };
  EditDoc = combo("EditDoc", PanelPrincipal);
  // The combo has this single entry and stays disabled: the document type follows from the
  // register and is not a choice of the user.
  EditDoc->addItem(tipo == TipoInversao::Simples ? "INV" : "INV-E");
  EditDoc->setEnabled(false);
  EditNumero = new QLineEdit(PanelPrincipal);
  EditNumero->setObjectName("EditNumero");
  EditNumero->setMaxLength(6);
  EditNumero->setEnabled(false);
  EditData = new QDateEdit(PanelPrincipal);
  EditData->setObjectName("EditData");
  DbVendedor = combo("DbVendedor", PanelPrincipal);
  EditTotal = new QLineEdit(PanelPrincipal);
  EditTotal->setObjectName("EditTotal");
  EditTotal->setMaxLength(10);
  EditTotal->setEnabled(false);
  EditDataVencimento = new QDateEdit(PanelPrincipal);
  EditDataVencimento->setObjectName("EditDataVencimento");
  for (auto* d : {EditData, EditDataVencimento}) {
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
  }
  EditDocOrigem = combo("EditDocOrigem", PanelPrincipal);
  EditDocOrigem->addItem("NC");
  EditDocOrigem->setEnabled(false);
  // The pattern admits digits alone, at most 6, and also the empty text, which saiNumOrigem takes
  // as nothing entered.
  EditNumOrigem = acesso::EditLimitado(PanelPrincipal, "EditNumOrigem", 6, "[0-9]*");

  GBProdutoErrado = new QGroupBox(QString::fromUtf8("Produto lançado errado - Extornar a qtd para o Estoque"),
                                  PanelPrincipal);
  GBProdutoErrado->setObjectName("GBProdutoErrado");
  DBProdutoErrado = combo("DBProdutoErrado", GBProdutoErrado);
  (new QVBoxLayout(GBProdutoErrado))->addWidget(DBProdutoErrado);
  GBProdutoCerto = new QGroupBox(PanelPrincipal);
  GBProdutoCerto->setObjectName("GBProdutoCerto");
  EditCodigo = new QLineEdit(GBProdutoCerto);
  EditCodigo->setObjectName("EditCodigo");
  EditCodigo->setMaxLength(13);
  PanelProdutoCerto = new QLabel(GBProdutoCerto);
  PanelProdutoCerto->setObjectName("PanelProdutoCerto");
  PanelProdutoCerto->setFrameShape(QFrame::Panel);
  PanelProdutoCerto->setFrameShadow(QFrame::Sunken);
  // Kept in a member so that a subclass can add widgets to the group. Column 1 is left free here,
  // and column 2 with the description takes the spare width.
  gradeCerto_ = new QGridLayout(GBProdutoCerto);
  gradeCerto_->addWidget(new QLabel(QString::fromUtf8("Cód. do Produto (F2)"), GBProdutoCerto), 0, 0);
  gradeCerto_->addWidget(EditCodigo, 1, 0);
  gradeCerto_->addWidget(new QLabel("Produto Certo - Retirar a qtd do Estoque", GBProdutoCerto), 0, 2);
  gradeCerto_->addWidget(PanelProdutoCerto, 1, 2);
  gradeCerto_->setColumnStretch(2, 1);

  auto* g = new QGridLayout;
  int col = 0;
  // Puts the label in row linha and the widget right below it, then moves col on by the span. The
  // first run gives Documento 0, Número 1, Data 2, Vendedor 3 and 4, Total 5; col must be set back
  // to 0 before the next run, which uses rows 2 and 3.
  auto campo = [&](const char* rotulo, QWidget* w, int linha, int span = 1) {
    g->addWidget(new QLabel(QString::fromUtf8(rotulo), PanelPrincipal), linha, col);
    g->addWidget(w, linha + 1, col, 1, span);
    col += span;
  };
  campo("Documento", EditDoc, 0);
  campo("Número", EditNumero, 0);
  campo("Data", EditData, 0);
  campo("Vendedor", DbVendedor, 0, 2);
  campo("Total", EditTotal, 0);
  col = 0;
  campo("Vencimento", EditDataVencimento, 2);
  campo("Doc. Origem", EditDocOrigem, 2);
  campo("Núm. Origem", EditNumOrigem, 2);
  // After the three fields of the second run col is 3, so the settlement box and its date span
  // columns 3 and 4, right under Vendedor. These widgets were created by the base constructor and
  // only get their place here.
  auto* quitacao = new QHBoxLayout;
  quitacao->addWidget(CheckBoxQuitacao);
  quitacao->addWidget(Label21, 1);
  g->addLayout(quitacao, 2, col, 1, 2);
  g->addWidget(EditDataQuitacao, 3, col, 1, 2);
  g->setColumnStretch(3, 2);
  g->setColumnStretch(5, 1);
  layoutPagina_ = new QVBoxLayout(PanelPrincipal);
  layoutPagina_->addLayout(g);
  layoutPagina_->addWidget(GBProdutoErrado);
  layoutPagina_->addWidget(GBProdutoCerto);
  // Ties the two date fields to the named rights. Alterar relies on this when it asks whether
  // EditData is enabled before choosing the field to start in.
  defineGruposDireito({{"Funcao Alt. Data", {EditData}}, {"Botao Alt. Vencimento", {EditDataVencimento}}});

  for (QWidget* w : std::initializer_list<QWidget*>{EditCodigo, DbVendedor, DBProdutoErrado}) w->installEventFilter(this);
  // editingFinished comes from Enter or from leaving the field, not from setText, so filling the
  // page from a stored row does not start these lookups.
  connect(EditNumOrigem, &QLineEdit::editingFinished, this, [this] { saiNumOrigem(); });
  connect(EditCodigo, &QLineEdit::editingFinished, this, [this] { saiCodigo(); });
}

// The name is concatenated into SQL text in this class, so it must stay one of these fixed
// literals and never come from input.
std::string CadastroInversao::tabela() const { return tipo_ == TipoInversao::Simples ? "tinversao" : "tinv"; }
std::string CadastroInversao::tipoBloqueio() const {
  return tipo_ == TipoInversao::Simples ? "Inversao" : "InversaoEspecial";
}
std::string CadastroInversao::formulario() const {
  return tipo_ == TipoInversao::Simples ? "TF_Inversao" : "TF_InversaoEspecial";
}

// Settled rows and rows without a due date keep the default colour, and testing for null first
// keeps asDate() off an empty column. With today at 10/05, a due date of 09/05 gives FFCC99, 10/05
// gives FFFF99 and 11/05 gives no colour.
std::optional<Cor> CadastroInversao::corLinha(const db::Row& l) const {
  if (!l["Quitacao"].isNull() || l["Vencimento"].isNull()) return std::nullopt;
  if (l["Vencimento"].asDate() < hoje()) return Cor{0xFF, 0xCC, 0x99};
  if (l["Vencimento"].asDate() == hoje()) return Cor{0xFF, 0xFF, 0x99};
  return std::nullopt;
}

bool CadastroInversao::eventFilter(QObject* o, QEvent* e) {
  // Coming back to the window (the lookup closing) is not entering the field.
  if (o == EditCodigo && e->type() == QEvent::FocusIn) {
    // Without this test, closing the lookup would run entraCodigo() again and could drop the code
    // the lookup has just put in the field.
    const auto r = static_cast<QFocusEvent*>(e)->reason();
    if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) entraCodigo();
  }
  if (o == EditCodigo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
    // The lookup starts with an empty search text. After a choice the code takes the same path as
    // a typed one, and the key is consumed whether or not something was chosen.
    if (consultaProduto(QString())) saiCodigo();
    return true;
  }
  // The two lookups open their lists when the keyboard moves into them.
  if ((o == DbVendedor || o == DBProdutoErrado) && e->type() == QEvent::FocusIn) {
    const auto r = static_cast<QFocusEvent*>(e)->reason();
    // A mouse click is left out because it opens the list by itself; only Tab and Shift+Tab need
    // the help.
    if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason) static_cast<QComboBox*>(o)->showPopup();
  }
  return CadastroRegistro::eventFilter(o, e);
}

// Refills the salesperson list and decides whether the user may choose from it. It has to run
// after the screen's state is set, since a preset salesperson is selected only while inserting.
void CadastroInversao::abreQrys() {
  DbVendedor->clear();
  try {
    // Ativo being null marks the salespeople offered here. A stored mix-up may still point to one
    // outside this list, a case carrega handles.
    for (const auto& l : conn_.query("SELECT Controle, Nome FROM tvend WHERE Ativo IS NULL ORDER BY Nome"))
      DbVendedor->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  } catch (const std::exception& e) {
    ui::showError("consultar cadastro de vendedor", e.what());
  }
  DbVendedor->setCurrentIndex(-1);
  DbVendedor->setEnabled(true);
  vendedorFixo_ = false;
  if (ligado(conn_, "DefiniVendedorAuto")) {
    std::int64_t v = 0;
    try {
      // A failure here leaves v at 0, which has the same effect as a user with no salesperson: the
      // list stays open to choice.
      v = VendedorDoUsuario(conn_, UsuarioLogado);
    } catch (const std::exception&) {
    }
    if (v > 0) {
      vendedorFixo_ = true;
      // When an existing record is opened the list is locked as well, but the selection is left to
      // carrega, which shows the salesperson stored in the record rather than the logged-in
      // user's.
      if (Estado() == "Inserindo") DbVendedor->setCurrentIndex(DbVendedor->findData(QVariant::fromValue<qlonglong>(v)));
      DbVendedor->setEnabled(false);
    }
  }
  aplicaDireitos();
}

// Brings the page to its state for a new record and also enables again the fields that may have
// been disabled for an earlier one. carrega calls it before filling, so nothing of the record
// shown before can remain.
void CadastroInversao::limpaEdicao() {
  setWindowTitle(QString::fromUtf8("Lançamento de Inversão"));
  EditDoc->setCurrentIndex(0);
  EditDocOrigem->setCurrentIndex(0);
  EditNumero->clear();
  EditNumOrigem->clear();
  EditNumOrigem->setEnabled(true);
  EditData->setDate(ParaQDate(hoje()));
  EditTotal->setText("0,00");
  EditDataVencimento->setDate(ParaQDate(lib::RetornaUltimoDiaMes(hoje())));
  mostraQuitacao(std::nullopt);
  GBProdutoErrado->setEnabled(true);
  itensVenda_.clear();
  DBProdutoErrado->clear();
  GBProdutoCerto->setEnabled(true);
  EditCodigo->setEnabled(true);
  EditCodigo->clear();
  PanelProdutoCerto->clear();
  // The subclass clears its part last, when the shared fields and the sale's items are already
  // empty.
  limpaProdutos();
}

// Reloads the items and keeps the chosen wrong product if the new sale has it too. Going from a
// sale with products 7 and 9, with 9 chosen, to one with 9 and 12 keeps 9; a sale without 9 leaves
// nothing chosen.
void CadastroInversao::carregaItensVenda(const std::string& numero) {
  const QVariant atual = DBProdutoErrado->currentData();
  itensVenda_ = ItensVendaInversao(conn_, numero);
  DBProdutoErrado->clear();
  for (const auto& i : itensVenda_)
    DBProdutoErrado->addItem(str(i.produto), QVariant::fromValue<qlonglong>(i.numMaterial));
  DBProdutoErrado->setCurrentIndex(atual.isValid() ? DBProdutoErrado->findData(atual) : -1);
}

void CadastroInversao::saiNumOrigem() {
  // An empty number may be left without a message, and a disabled field must not reload the items.
  if (EditNumOrigem->text().isEmpty() || !EditNumOrigem->isEnabled()) return;
  // The converted number is written back first, so the field, the item query and the salesperson
  // query all work with the same text.
  const std::string numero = lib::CompletaZeros6(EditNumOrigem->text().toStdString());
  EditNumOrigem->setText(str(numero));
  try {
    carregaItensVenda(numero);
    if (itensVenda_.empty()) {
      erro("Venda não localizada.");
      EditNumOrigem->clear();
      EditNumOrigem->setFocus();
      return;
    }
    DBProdutoErrado->setFocus();
    // The sale's salesperson is proposed only where the user could also choose one; a list locked
    // by abreQrys keeps its selection.
    if (DbVendedor->isEnabled())
      DbVendedor->setCurrentIndex(
          DbVendedor->findData(QVariant::fromValue<qlonglong>(VendedorVenda(conn_, numero))));
  } catch (const std::exception& e) {
    ui::showError("consultar venda", e.what());
  }
}

// Testing the index first makes "nothing chosen" a plain 0, and cabecalho passes that 0 on.
std::int64_t CadastroInversao::errado() const {
  return DBProdutoErrado->currentIndex() < 0 ? 0 : DBProdutoErrado->currentData().toLongLong();
}

// Searches the loaded items, not the database, so it answers for the sale last loaded by
// carregaItensVenda. If no item matches, a default Decimal is returned. Two lines of product 7
// with quantities 2 and 5 give 2.
rtl::Decimal CadastroInversao::quantidadeVendida() const {
  // A product on several lines counts with the first of them, as the list orders them.
  for (const auto& i : itensVenda_)
    if (i.numMaterial == errado()) return i.quantidade;
  return {};
}

bool CadastroInversao::consultaProduto(const QString& texto) {
  return vendas::ConsultaProdutoDoDocumento(conn_, this,
                                            tipo_ == TipoInversao::Simples ? "inversao" : "inversaoespecial",
                                            EditCodigo, texto, MostraConsulta());
}

// Resolves the code in up to two attempts: the typed text directly, then whatever the lookup left
// in EditCodigo. If both fail the focus returns to the field and the subclass is not told of any
// product.
void CadastroInversao::saiCodigo() {
  const std::string texto = EditCodigo->text().trimmed().toStdString();
  if (texto.empty()) return;
  try {
    auto p = LocalizaProdutoInversao(conn_, texto);
    if (!p) {
      if (!consultaProduto(str(texto))) {
        EditCodigo->setFocus();
        return;
      }
      p = LocalizaProdutoInversao(conn_, EditCodigo->text().trimmed().toStdString());
      if (!p) {
        EditCodigo->setFocus();
        return;
      }
    }
    // The field ends up with the product's Controle, whatever text found it, so the page holds one
    // form of the code before produtoEncontrado runs.
    EditCodigo->setText(QString::number(p->controle));
    produtoEncontrado(*p);
  } catch (const std::exception& e) {
    ui::showError("consultar produto", e.what());
  }
}

// Collects the shared fields without validating them. No salesperson and no wrong product come out
// as 0, and an unticked settlement box as no date.
Inversao CadastroInversao::cabecalho() const {
  Inversao i;
  i.vendedor = DbVendedor->currentIndex() < 0 ? 0 : DbVendedor->currentData().toLongLong();
  i.emissao = DeQDate(EditData->date());
  i.vencimento = DeQDate(EditDataVencimento->date());
  i.quitacao = quitacaoMarcada();
  i.numOrigem = EditNumOrigem->text().toStdString();
  i.errado = errado();
  return i;
}

// Checks the row again because the list may be older than the table. When it is gone the user is
// told and taken back to the list.
bool CadastroInversao::existe(std::int64_t controle) {
  if (!conn_.query("SELECT 1 FROM " + tabela() + " WHERE Controle = :pC", {{"pC", controle}}).empty()) return true;
  aviso("O Registro que você selecionou não existe no banco de dados.");
  voltaLista(false);
  return false;
}

// The order matters: abreQrys rebuilds the salesperson list, limpaEdicao empties the page, and
// only then are the stored values set, because either of the two would wipe them. False means the
// row no longer exists.
bool CadastroInversao::carrega(std::int64_t controle) {
  abreQrys();
  limpaEdicao();
  // The left join keeps a mix-up whose salesperson has no row in tvend; an inner join would report
  // it as not existing.
  const auto r = conn_.query("SELECT " + tabela() + ".*, tvend.Nome FROM " + tabela() + " LEFT JOIN tvend ON " +
                                 tabela() + ".Vendedor = tvend.Controle WHERE " + tabela() + ".Controle = :pC",
                             {{"pC", controle}});
  if (r.empty()) {
    aviso("O Registro que você selecionou não existe no banco de dados.");
    return false;
  }
  const auto& l = r[0];
  int i = DbVendedor->findData(QVariant::fromValue<qlonglong>(l["Vendedor"].asInt()));
  // A salesperson missing from the list is added with the joined name. Otherwise the record would
  // show nobody, and cabecalho would return 0 in place of the stored code.
  if (i < 0 && !l["Vendedor"].isNull()) {
    DbVendedor->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Vendedor"].asInt()));
    i = DbVendedor->count() - 1;
  }
  DbVendedor->setCurrentIndex(i);
  EditNumero->setText(str(l["Numero"].asString()));
  EditNumOrigem->setText(str(l["NumOrigem"].asString()));
  if (!l["Emissao"].isNull()) EditData->setDate(ParaQDate(l["Emissao"].asDate()));
  if (!l["Vencimento"].isNull()) EditDataVencimento->setDate(ParaQDate(l["Vencimento"].asDate()));
  EditTotal->setText(str(l["Total"].asDecimal().display(2)));
  mostraQuitacao(l["Quitacao"].isNull() ? std::nullopt : std::optional<rtl::Date>(l["Quitacao"].asDate()));
  // limpaEdicao has emptied the product combo, so this load selects nothing and the stored wrong
  // product is chosen right after it. It cannot be found before the sale's items are in the list.
  carregaItensVenda(l["NumOrigem"].asString());
  DBProdutoErrado->setCurrentIndex(
      DBProdutoErrado->findData(QVariant::fromValue<qlonglong>(l["NumMaterialErrado"].asInt())));
  // Comes last so that the subclass finds the header, the sale's items and the wrong product
  // already in place.
  carregaProdutos(l);
  return true;
}

void CadastroInversao::Inserir() {
  if (!abreInsercao()) return;
  // Must follow abreInsercao(), as abreQrys looks at the state to decide whether to preset the
  // user's salesperson.
  abreQrys();
  EditNumOrigem->setFocus();
}

void CadastroInversao::Alterar() {
  if (!permite("Botao Alterar")) return;
  const std::int64_t k = selecionado();
  // The checks run from left to right and stop at the first failure, so the user sees one message:
  // the row is gone, or another user holds it.
  if (k <= 0 || !existe(k) || !livre(k)) return;
  const auto c = abreAlteracao("alterar Inversão", [this](std::int64_t x) { return carrega(x); });
  if (!c) return;
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Lançamento de Inversão.\r\r- Não existe aviso "
                    "relevante para esta operação.\r\rConfirma a alteração do registro?",
                    EditData->isEnabled() ? static_cast<QWidget*>(EditData) : EditNumOrigem, nullptr, kLiberar);
}

void CadastroInversao::Excluir() {
  const std::int64_t k = selecionado();
  // The existence check runs only for a selected row and a user with the right to delete;
  // otherwise control goes straight on to excluiRegistro.
  if (k > 0 && permite("Botao Excluir") && !existe(k)) return;
  excluiRegistro(
      "excluir lancamento de inversão", [](std::int64_t) { return false; },
      [this](std::int64_t x) { return carrega(x); },
      "Atenção leia como funciona a Exclusão de um Lancamento de Inversão.\r\r- Não existe aviso relevante para esta "
      "operação.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t x) {
        // A text returned by ExcluiInversao is the reason for a refusal. It is thrown as
        // RegistroEmUso so that it leaves the callback as a refusal and not as a completed
        // deletion; an empty text means the deletion went through.
        const std::string recusa = ExcluiInversao(conn_, tipo_, x);
        if (!recusa.empty()) throw acesso::RegistroEmUso(recusa);
        return std::vector<std::string>{};
      },
      tipo_ == TipoInversao::Simples ? "Erro de excessão, não foi possivel excluir o registro em tinversao."
                                     : "Erro de excessão, não foi possivel excluir o registro em tinv.",
      kLiberar);
}

void CadastroInversao::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  // While a record is already being viewed the existence check is skipped and the call goes
  // directly to visualizaRegistro.
  if (Estado() != "Visualizando" && !existe(selecionado())) return;
  visualizaRegistro("visualizar Inversão", [this](std::int64_t x) { return carrega(x); });
}

void CadastroInversao::Cancelar() { cancela(EmEdicao(), kLiberar); }

void CadastroInversao::Imprimir() {
  if (tipo_ == TipoInversao::Simples) imprimeLista("TF_RInversao", "Listagem da Relação das Inversões");
  else imprimeLista("TF_RInversaoEspecial", "Listagem da Relação das Inversões Especial");
}

// The number assigned by the save is shown before the success message. The authorization comes
// last and is asked for with doMenu false, so a mix-up that is not chargeable brings no message
// after a normal save.
void CadastroInversao::concluiGravacao(bool inserindo, std::int64_t controle, const ResultadoInversao& r) {
  EditNumero->setText(str(r.numero));
  salvo(inserindo, controle, kLiberar);
  if (!r.aviso.empty()) aviso(r.aviso);
  imprimeAutorizacao(r.numero, false);
}

// Exceptions stop here, so a printing problem after a save is reported as a printing problem and
// does not reach the save that called it.
void CadastroInversao::imprimeAutorizacao(const std::string& numero, bool doMenu) {
  try {
    Autorizacao a;
    switch (AutorizacaoInversao(conn_, tipo_, numero, hoje(), a)) {
      case ImpressaoInversao::Composta:
        // The authorization data is used in this case alone; the other results print nothing.
        PreviaAutorizacao()(TF_RInversaoVale(a));
        break;
      case ImpressaoInversao::NaoLocalizada:
        aviso("Não foi possivel localizar o registro para impressão.");
        break;
      case ImpressaoInversao::NaoCobravel:
        if (doMenu) aviso("Impressão de autorização de desconto não permitida.");
        break;
      case ImpressaoInversao::SemVenda:
        aviso("Não foi possivel localizar a venda de origem desta inversão, a autorização de desconto não foi "
              "impressa.");
        break;
    }
  } catch (const std::exception& e) {
    ui::showError("imprimir autorização de desconto", e.what());
  }
}
