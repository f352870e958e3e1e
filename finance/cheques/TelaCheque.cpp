/*
 * Common base of the received and issued cheque screens, with one page to edit a cheque and one to
 * search. atual_ holds the key of the cheque on the page, or 0 for a new one, and decides whether
 * Gravar inserts or updates. Abre loads the page, daTela reads it back and novaLinha empties it.
 * abreListas must run before a cheque is opened, since the combos can only select keys they hold.
 * Saving, cancelling, deleting and moving between cheques end with verificarepasse, the hook where
 * a derived screen reflects the pass-on state.
 */
#include "finance/cheques/TelaCheque.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "access/Permissao.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.trimmed().toStdString(); }
// An absent date shows as empty text, which daTela reads back as absent.
QString dataTexto(const std::optional<rtl::Date>& d) {
  return d ? str(rtl::FormatDateTime(rtl::kShortDateFormat, *d)) : QString();
}
}  // namespace

TelaCheque::TelaCheque(db::Connection& conn, const cheques::TipoCheque& tipo, const QString& titulo, QWidget* parent)
    : QDialog(parent), conn_(conn), tipo_(tipo) {
  setWindowTitle(titulo);
  // The kind is told by address, here and in abreListas and Consultar, so the caller must pass the
  // kRecebido object itself, not a copy.
  const bool recebido = &tipo == &cheques::kRecebido;
  auto* raiz = new QVBoxLayout(this);
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  Listagem = MainMenu1->addMenu("Listagem");
  Listagem->setObjectName("Listagem1");
  raiz->setMenuBar(MainMenu1);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  raiz->addWidget(PageControl1);

  // Page "Cadastro".
  TabCadastro = new QWidget;
  TabCadastro->setObjectName("TabCadastro");
  PageControl1->addTab(TabCadastro, "Cadastro");
  // A max of 0 keeps Qt's default length. With maiusculo the text is upper-cased as it is typed;
  // setText sends the cursor to the end, so its position is saved and put back. setText does not
  // emit textEdited, so the handler does not call itself.
  const auto linha = [this](const char* nome, int max = 0, bool maiusculo = false) {
    auto* e = new QLineEdit(TabCadastro);
    e->setObjectName(nome);
    if (max) e->setMaxLength(max);
    if (maiusculo)
      connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int p = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(p);
      });
    return e;
  };
  const auto combo = [this](const char* nome) {
    auto* c = new QComboBox(TabCadastro);
    c->setObjectName(nome);
    return c;
  };
  EditControle = linha("EditControle", 11);
  DbPessoa = combo(recebido ? "DbCliente" : "DbFornecedor");
  EditEntrada = linha(recebido ? "EditEntrada" : "EditSaida", 10);
  EditEmitente = linha("EditEmitente", 80, true);
  EditDocumento = linha("EditDocumento", 5, true);
  EditNumero = linha("EditNumero", 9);
  EditBomPara = linha("EditBomPara", 10);
  EditDeposito = linha("EditDeposito", 10);
  DbTipoVenda = combo("DbTipoVenda");
  DbBanco = combo("DbBanco");
  EditAgencia = linha("EditAgencia", 6, true);
  EditNumCheque = linha("EditNumCheque", 6, true);
  EditValor = linha("EditValor", 14);
  // A typed point becomes a comma, so "12.5" turns into "12,5" under the user's fingers; the
  // cursor is restored for the same reason as above.
  connect(EditValor, &QLineEdit::textEdited, EditValor, [this](const QString& t) {
    if (!t.contains('.')) return;
    const int p = EditValor->cursorPosition();
    EditValor->setText(QString(t).replace('.', ','));
    EditValor->setCursorPosition(p);
  });
  auto* f = new QFormLayout(TabCadastro);
  f->addRow("Código", EditControle);
  f->addRow(recebido ? "Cliente" : "Fornecedor", DbPessoa);
  f->addRow(recebido ? "Entrada" : "Saida", EditEntrada);
  f->addRow("Emitente", EditEmitente);
  auto* origem = new QGroupBox("Origem", TabCadastro);
  auto* fo = new QFormLayout(origem);
  fo->addRow("Documento", EditDocumento);
  fo->addRow("Número", EditNumero);
  f->addRow(origem);
  auto* comp = new QGroupBox("Compensação", TabCadastro);
  comp->setObjectName("GBCompensacao");
  auto* fc = new QFormLayout(comp);
  fc->addRow("Bom para", EditBomPara);
  LabelDeposito = new QLabel("Depositado", comp);
  LabelDeposito->setObjectName("LabelDeposito");
  fc->addRow(LabelDeposito, EditDeposito);
  f->addRow(comp);
  auto* dados = new QGroupBox("Dados e Valor", TabCadastro);
  auto* fd = new QFormLayout(dados);
  fd->addRow(recebido ? "Tipo de Venda" : "Tipo de Compra", DbTipoVenda);
  fd->addRow("Banco", DbBanco);
  fd->addRow("Agência", EditAgencia);
  fd->addRow("Num. Cheque", EditNumCheque);
  fd->addRow("Valor R$", EditValor);
  f->addRow(dados);
  auto* nav = new QHBoxLayout;
  const auto botao = [this](QBoxLayout* l, const char* nome, const char* texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    // Keeps Enter from pressing a button, since keyPressEvent uses it to move to the next field.
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
  };
  BotaoPrimeiro = botao(nav, "BotaoPrimeiro", "|<");
  BotaoAnterior = botao(nav, "BotaoAnterior", "<");
  BotaoProximo = botao(nav, "BotaoProximo", ">");
  BotaoUltimo = botao(nav, "BotaoUltimo", ">|");
  nav->addStretch();
  BotaoGravar = botao(nav, "BotaoGravar", "&Gravar");
  BotaoCancelar = botao(nav, "BotaoCancelar", "&Cancelar");
  BotaoExcluir = botao(nav, "BotaoExcluir", "Excluir");
  BotaoSair = botao(nav, "BotaoSair", "&Sair");
  f->addRow(nav);

  // Search page.
  TabConsulta = new QWidget;
  TabConsulta->setObjectName("TabConsulta");
  PageControl1->addTab(TabConsulta, recebido ? "Consulta cheques recebido" : "Consulta cheques emitido");
  auto* v = new QVBoxLayout(TabConsulta);
  auto* rg = new QGroupBox("Consultar por", TabConsulta);
  rg->setObjectName("RGConsultar");
  auto* lr = new QHBoxLayout(rg);
  RGADepositar = new QRadioButton("&A Depositar", rg);
  RGADepositar->setObjectName("RGADepositar");
  RGTodos = new QRadioButton("&Todos", rg);
  RGTodos->setObjectName("RGTodos");
  RGADepositar->setChecked(true);
  lr->addWidget(RGADepositar);
  lr->addWidget(RGTodos);
  v->addWidget(rg);
  EditConsulta = new QLineEdit(TabConsulta);
  EditConsulta->setObjectName("EditConsulta");
  v->addWidget(EditConsulta);
  DBGrid1 = new QTableWidget(TabConsulta);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->hide();
  v->addWidget(DBGrid1);
  auto* lv = new QHBoxLayout;
  BotaoVoltar = botao(lv, "BotaoVoltar", "Voltar");
  lv->addStretch();
  v->addLayout(lv);

  connect(BotaoGravar, &QPushButton::clicked, this, [this] { Gravar(); });
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
  connect(BotaoExcluir, &QPushButton::clicked, this, [this] { Excluir(); });
  connect(BotaoSair, &QPushButton::clicked, this, [this] { close(); });
  connect(BotaoPrimeiro, &QPushButton::clicked, this, [this] { navega(-1, true); });
  connect(BotaoAnterior, &QPushButton::clicked, this, [this] { navega(-1, false); });
  connect(BotaoProximo, &QPushButton::clicked, this, [this] { navega(1, false); });
  connect(BotaoUltimo, &QPushButton::clicked, this, [this] { navega(1, true); });
  connect(BotaoVoltar, &QPushButton::clicked, this, [this] { PageControl1->setCurrentWidget(TabCadastro); });
  // editingFinished fires on Enter and again when the focus leaves; codigoSaiu copes with the
  // repeat by ignoring the code already open.
  connect(EditControle, &QLineEdit::editingFinished, this, [this] { codigoSaiu(); });
  // clicked fires once, for the button the user pressed; toggled would fire for both buttons and
  // search twice.
  for (auto* r : {RGADepositar, RGTodos})
    connect(r, &QRadioButton::clicked, this, [this] {
      EditConsulta->clear();
      EditConsulta->setFocus();
      Consultar();
    });
  connect(EditConsulta, &QLineEdit::textEdited, this, [this](const QString& t) {
    EditConsulta->setText(t.toUpper());
    Consultar();
  });
  // This also runs when code changes the page, as Gravar, Cancelar and focaCampo do, not only when
  // the user clicks a tab.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
    if (PageControl1->widget(i) == TabConsulta) {
      // Entering the search drops what is pending on the page.
      novaLinha();
      // Must follow novaLinha, which enables the code box again.
      EditControle->setEnabled(false);
      EditConsulta->clear();
      EditConsulta->setFocus();
      Consultar();
    } else {
      EditControle->setEnabled(true);
      const int linha = DBGrid1->currentRow();
      // Back from the search, the current grid row is opened. Consultar selects the first hit, so
      // that one opens even if the user picked none; with no hits there is no current row and the
      // page stays empty.
      if (linha >= 0 && DBGrid1->item(linha, 0)) Abre(DBGrid1->item(linha, 0)->text().toLongLong());
      verificarepasse();
    }
  });
  // The defaults for these two boxes are filled in by eventFilter when they receive the focus.
  for (QLineEdit* e : {EditEntrada, EditEmitente}) e->installEventFilter(this);
}

// The permission is looked up under classe_, which the derived constructor sets, so each screen
// has its own rights.
bool TelaCheque::permite(const char* funcao) { return VerificaPermissao(conn_, funcao, classe_); }

// Fills defaults on entering a box, and only when it is empty, so that typed or loaded text is not
// replaced. The event is then passed on, so focus handling goes on as usual.
bool TelaCheque::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    if (o == EditEntrada && EditEntrada->text().isEmpty())
      EditEntrada->setText(str(rtl::FormatDateTime(rtl::kShortDateFormat, hoje())));
    // The issuer is suggested only once a person is chosen. emitentePadrao is virtual, as the
    // source of the suggestion differs between the screens.
    if (o == EditEmitente && EditEmitente->text().isEmpty() && DbPessoa->currentIndex() >= 0 &&
        DbPessoa->currentData().toLongLong() >= 1)
      EditEmitente->setText(emitentePadrao().toUpper());
  }
  return QDialog::eventFilter(o, e);
}

void TelaCheque::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TelaCheque::abreListas() {
  // The key column is a parameter because tbancos uses ID where the other tables use Controle.
  // Clearing first lets a second call refresh the list without doubling it. A failed query throws
  // through to the caller.
  const auto enche = [this](QComboBox* c, const std::string& sql, const char* chave, const char* nome) {
    c->clear();
    for (const auto& l : conn_.query(sql))
      c->addItem(str(l[nome].asString()), QVariant::fromValue<qlonglong>(l[chave].asInt()));
    // Undoes Qt's automatic selection of the first item, which would otherwise pass for a choice.
    c->setCurrentIndex(-1);
  };
  const bool recebido = &tipo_ == &cheques::kRecebido;
  enche(DbPessoa,
        recebido ? "SELECT Controle, Nome FROM tcli WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome, Controle"
                 : "SELECT Controle, Nome FROM tforn WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome, Controle",
        "Controle", "Nome");
  enche(DbBanco, "SELECT ID, CODIGO, NOME FROM tbancos ORDER BY NOME", "ID", "NOME");
  enche(DbTipoVenda, "SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome",
        "Controle", "Nome");
}

// Besides clearing the widgets this resets atual_, so the next Gravar inserts. clear() does not
// emit textEdited, so the typing handlers stay quiet.
void TelaCheque::novaLinha() {
  atual_ = 0;
  repassado_ = 0;
  for (QLineEdit* e : {EditControle, EditEntrada, EditEmitente, EditDocumento, EditNumero, EditBomPara, EditDeposito,
                       EditAgencia, EditNumCheque, EditValor})
    e->clear();
  for (QComboBox* c : {DbPessoa, DbTipoVenda, DbBanco}) c->setCurrentIndex(-1);
  EditControle->setEnabled(true);
}

void TelaCheque::Abre(std::int64_t controle) {
  // Read before anything is reset, so an unknown key leaves the page as it was.
  const auto ch = cheques::LeCheque(conn_, tipo_, controle);
  if (!ch) return;
  // Must come before the assignments below, because it sets atual_ and repassado_ back to 0.
  novaLinha();
  atual_ = controle;
  repassado_ = ch->repassado;
  // findData compares with the qlonglong stored by abreListas, so the key is wrapped in the same
  // type. A key of 0, or one not in the list, leaves the combo without a selection.
  const auto escolhe = [](QComboBox* c, std::int64_t k) {
    c->setCurrentIndex(k > 0 ? c->findData(QVariant::fromValue<qlonglong>(k)) : -1);
  };
  EditControle->setText(QString::number(controle));
  escolhe(DbPessoa, ch->pessoa);
  escolhe(DbTipoVenda, ch->tipoVenda);
  escolhe(DbBanco, ch->bancoID);
  EditEntrada->setText(dataTexto(ch->entrada));
  EditEmitente->setText(str(ch->emitente));
  EditDocumento->setText(str(ch->documento));
  EditNumero->setText(str(ch->numero));
  EditBomPara->setText(dataTexto(ch->bomPara));
  EditDeposito->setText(dataTexto(ch->deposito));
  EditAgencia->setText(str(ch->agencia));
  EditNumCheque->setText(str(ch->numCheque));
  EditValor->setText(ch->valor ? str(ch->valor->edit(2)) : QString());
}

// Reads the page into a Cheque, or returns nullopt when the amount or a date cannot be read. With
// avisa false it does so silently; with true it names the bad text and puts the focus on its box.
// Whether the values are acceptable together is left to cheques::VerificaCheque.
std::optional<cheques::Cheque> TelaCheque::daTela(bool avisa) {
  cheques::Cheque ch;
  ch.controle = atual_;
  // An open cheque keeps its key whatever the code box says. For a new one a typed code is taken
  // over; an empty or non-numeric one leaves 0.
  if (!atual_ && !EditControle->text().trimmed().isEmpty()) ch.controle = EditControle->text().trimmed().toLongLong();
  ch.pessoa = DbPessoa->currentIndex() < 0 ? 0 : DbPessoa->currentData().toLongLong();
  ch.tipoVenda = DbTipoVenda->currentIndex() < 0 ? 0 : DbTipoVenda->currentData().toLongLong();
  ch.bancoID = DbBanco->currentIndex() < 0 ? 0 : DbBanco->currentData().toLongLong();
  ch.emitente = s(EditEmitente->text());
  ch.documento = s(EditDocumento->text());
  ch.numero = s(EditNumero->text());
  ch.agencia = s(EditAgencia->text());
  ch.numCheque = s(EditNumCheque->text());
  ch.repassado = repassado_;
  // An empty box counts as good and leaves the date unset; only text that does not parse is a
  // failure.
  const auto data = [&](QLineEdit* e, std::optional<rtl::Date>& d) {
    if (s(e->text()).empty()) return true;
    d = rtl::TryStrToDate(s(e->text()), hoje());
    if (!d && avisa) {
      ui::showMessage("'" + s(e->text()) + "' não é uma data válida", ui::Icon::Error);
      e->setFocus();
    }
    return d.has_value();
  };
  if (!s(EditValor->text()).empty()) {
    ch.valor = rtl::Decimal::parseDisplay(s(EditValor->text()));
    if (!ch.valor) {
      if (avisa) {
        ui::showMessage("'" + s(EditValor->text()) + "' não é um valor de ponto flutuante válido", ui::Icon::Error);
        EditValor->setFocus();
      }
      return std::nullopt;
    }
  }
  // The || stops at the first bad date, so the user gets one message at a time, and the amount has
  // been checked before any of them.
  if (!data(EditEntrada, ch.entrada) || !data(EditBomPara, ch.bomPara) || !data(EditDeposito, ch.deposito))
    return std::nullopt;
  return ch;
}

// Takes the column name reported by VerificaCheque to its box. The person and entry columns are
// named differently for each kind, so they are compared with tipo_; a name not listed here ends at
// the cashing date.
void TelaCheque::focaCampo(const std::string& coluna) {
  PageControl1->setCurrentWidget(TabCadastro);
  QWidget* w = EditBomPara;
  if (coluna == tipo_.pessoa) w = DbPessoa;
  else if (coluna == "Emitente") w = EditEmitente;
  else if (coluna == "BancoID") w = DbBanco;
  else if (coluna == "Agencia") w = EditAgencia;
  else if (coluna == "NumCheque") w = EditNumCheque;
  else if (coluna == "Valor") w = EditValor;
  else if (coluna == tipo_.entrada) w = EditEntrada;
  w->setFocus();
}

// Goes through permission, reading, validation, duplicate check and write, and stops at the first
// failure. False means nothing was cleared, so the user can correct the input; true means the
// cheque was written and the page is empty for the next one.
bool TelaCheque::Gravar() {
  if (!permite("Botao Alterar")) return false;
  PageControl1->setCurrentWidget(TabCadastro);
  const auto ch = daTela(true);
  if (!ch) return false;
  if (const auto r = cheques::VerificaCheque(tipo_, *ch)) {
    ui::showMessage(r->mensagem, ui::Icon::Error);
    focaCampo(r->campo);
    return false;
  }
  try {
    const bool novo = atual_ == 0;
    // Needed only for a new cheque with a typed code. codigoSaiu normally opens an existing code
    // when the box is left, so this catches the remaining cases, such as a row added by another
    // user in the meantime.
    if (novo && ch->controle > 0 && cheques::LeCheque(conn_, tipo_, ch->controle)) {
      ui::showMessage("Já existe um cheque com o código " + std::to_string(ch->controle) + ".", ui::Icon::Error);
      EditControle->setFocus();
      return false;
    }
    cheques::GravaCheque(conn_, tipo_, *ch, novo);
  } catch (const std::exception& e) {
    ui::showError("gravar o cheque", e.what());
    return false;
  }
  novaLinha();
  verificarepasse();
  EditControle->setFocus();
  return true;
}

void TelaCheque::Cancelar() {
  PageControl1->setCurrentWidget(TabCadastro);
  novaLinha();
  verificarepasse();
  EditControle->setFocus();
}

// With no cheque open this merely empties the page. The deletion goes through the virtual
// excluiLinha, since each kind has its own way to delete, and a failure leaves the cheque on
// display.
void TelaCheque::Excluir() {
  if (!ui::confirm("Confirma a eliminação do Registro?")) return;
  if (!permite("Botao Excluir")) return;
  PageControl1->setCurrentWidget(TabCadastro);
  if (atual_) {
    try {
      excluiLinha(atual_);
    } catch (const std::exception& e) {
      ui::showError("excluir o cheque", e.what());
      return;
    }
  }
  novaLinha();
  verificarepasse();
  EditControle->setFocus();
}

// The sign of passo gives the direction and extremo jumps to that end. With keys 3, 5, 9 and 5
// open, next goes to 9 and a further next stays there; from a blank page next gives 3 and previous
// gives 9. The list is read afresh on each call, so added and deleted cheques are taken into
// account.
void TelaCheque::navega(int passo, bool extremo) {
  const auto ordem = cheques::OrdemCheques(conn_, tipo_);
  if (ordem.empty()) return;
  auto it = std::find(ordem.begin(), ordem.end(), atual_);
  std::int64_t alvo;
  if (extremo) alvo = passo < 0 ? ordem.front() : ordem.back();
  else if (it == ordem.end()) alvo = passo < 0 ? ordem.back() : ordem.front();
  else if (passo < 0) alvo = it == ordem.begin() ? *it : *(it - 1);
  else alvo = it + 1 == ordem.end() ? *it : *(it + 1);
  // Even when the target is the cheque already open it is loaded again, which discards unsaved
  // edits.
  Abre(alvo);
  verificarepasse();
}

// Leaving the code box opens the cheque with that code. A code not found changes nothing, so on a
// blank page it remains as the code for a new cheque. Skipping the code already open avoids a
// reload that would wipe the edits.
void TelaCheque::codigoSaiu() {
  const qlonglong k = EditControle->text().trimmed().toLongLong();
  if (k > 0 && k != atual_ && cheques::LeCheque(conn_, tipo_, k)) Abre(k);
  verificarepasse();
}

void TelaCheque::Consultar() {
  db::Result r;
  try {
    // The result is complete before the grid is touched, so a failed search leaves the previous
    // rows in place.
    r = cheques::BuscaCheques(conn_, tipo_, EditConsulta->text().toStdString(), RGADepositar->isChecked());
  } catch (const std::exception& e) {
    ui::showError("consultar os cheques", e.what());
    return;
  }
  const bool recebido = &tipo_ == &cheques::kRecebido;
  // clear() removes the headings too, so they are set again on each search.
  DBGrid1->clear();
  DBGrid1->setColumnCount(7);
  DBGrid1->setHorizontalHeaderLabels({"Codigo", recebido ? "Cliente" : "Fornecedor", recebido ? "Entrada" : "Saida",
                                      "Bom Para", "Valor", "Depositado", "Emitente"});
  DBGrid1->setRowCount(static_cast<int>(r.size()));
  for (int i = 0; i < static_cast<int>(r.size()); ++i) {
    const auto& l = r[static_cast<std::size_t>(i)];
    const auto data = [&l](const std::string& n) {
      return l[n].isNull() ? QString() : str(rtl::FormatDateTime(rtl::kShortDateFormat, l[n].asDate()));
    };
    // The values follow the order of the headings above. Column 0 must stay the bare key, because
    // the page-change handler converts its text to a number to open the row.
    const QString v[] = {str(l["Controle"].asString()), str(l["Nome"].asString()), data(tipo_.entrada), data("BomPara"),
                         l["Valor"].isNull() ? QString() : str("R$ " + l["Valor"].asDecimal().display(2)),
                         data("Deposito"), str(l["Emitente"].asString())};
    for (int j = 0; j < 7; ++j) DBGrid1->setItem(i, j, new QTableWidgetItem(v[j]));
  }
  if (!r.empty()) DBGrid1->selectRow(0);
}
