/*
 * Edit page and list of supplier credits, with warranty claims as a second constructor over the
 * same code. The descriptor in tipo_ supplies what differs: table, titles, setting and report.
 * Altering, viewing and deleting all fill the page through carrega, which refreshes the suppliers,
 * blanks the page and then reads the record. Salvar goes the other way, gathering the controls
 * into a Lancamento for GravaLancamento, and hands over to the base class only after a successful
 * write.
 */
#include "sales/credits/FCreditoR.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/credits/OrdemHistorico.h"
#include "screens/TelaComum.h"

using namespace creditos;

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// Placeholder of the notes box. limpaEdicao puts it in, eventFilter clears it on focus and Salvar
// stores it as no text, so all three must use this same constant.
const char* kObservacao = "Observação...";

// The initialisers are positional, so both descriptors must follow the field order of
// TipoLancamentoTela.
const TipoLancamentoTela kTelaCredito{kCredito,
                                      "TF_CreditoR",
                                      "CreditoR",
                                      "Credito a Receber",
                                      "Lancamento de Credito a Receber",
                                      "CreditoReceberObrigatorioOrigem",
                                      "TF_RCreditoR",
                                      "Listagem da Relação dos Creditos a Receber"};
const TipoLancamentoTela kTelaGarantia{kGarantia,
                                       "TF_GarantiaR",
                                       "GarantiaR",
                                       "Garantia a Receber",
                                       "Lancamento de Garantia a Receber",
                                       "GarantiaReceberObrigatorioOrigem",
                                       "TF_RGarantiaR",
                                       "Listagem da Relação das Garantias a Receber"};

// Works byte by byte, which suits the unaccented names used here: "Credito a Receber" becomes
// "credito a receber". The cast to unsigned char is needed because std::tolower is undefined for
// negative values.
std::string minusculo(std::string s) {
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

TF_CreditoR::TF_CreditoR(db::Connection& conn, QWidget* parent) : TF_CreditoR(conn, kTelaCredito, parent) {}

TF_GarantiaR::TF_GarantiaR(db::Connection& conn, QWidget* parent) : TF_CreditoR(conn, kTelaGarantia, parent) {
  // The shared constructor has already set "F_CreditoR", so the name is replaced once it has
  // finished.
  setObjectName("F_GarantiaR");
}

TF_CreditoR::TF_CreditoR(db::Connection& conn, const TipoLancamentoTela& tipo, QWidget* parent)
    : CadastroRegistro(conn, tipo.titulo, {"Todos Pesquisáveis", "Fornecedor", "Numero", "Numero Origem", "Numero Fiscal"},
                       parent),
      tipo_(tipo) {
  setObjectName("F_CreditoR");
  CadastrodeFornecedor1 = Cadastros->addAction("Cadastro de Fornecedor");
  CadastrodeFornecedor1->setObjectName("CadastrodeFornecedor1");
  connect(CadastrodeFornecedor1, &QAction::triggered, this, [this] {
    // The right is checked before the supplier screen is created, and nothing opens when
    // createScreen gives no dialog.
    if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_Forn")) return;
    if (auto* d = qobject_cast<QDialog*>(ui::createScreen("TF_Forn", this))) acesso::ExecutaTela(d);
  });

  DbFornecedor = new QComboBox(PanelPrincipal);
  // Object names matter here: Salvar finds the control to focus by the name carried in a Recusa,
  // such as "EditNumOrigem" or "EditTotal". Renaming one would lose the focus without any error.
  DbFornecedor->setObjectName("DbFornecedor");
  DbFornecedor->setToolTip("Escolha o Cliente, caso queira cadastrar um novo clique no menu Cadastro e depois Cadastro "
                           "de Clientes");
  EditDoc = new QComboBox(PanelPrincipal);
  EditDoc->setObjectName("EditDoc");
  EditDoc->addItem(tipo_.lancamento.documento);
  EditNumero = new QLineEdit(PanelPrincipal);
  EditNumero->setObjectName("EditNumero");
  EditNumero->setMaxLength(6);
  EditDocOrigem = new QComboBox(PanelPrincipal);
  EditDocOrigem->setObjectName("EditDocOrigem");
  EditDocOrigem->addItems({"COM", "CPT"});
  EditNumOrigem = acesso::EditLimitado(PanelPrincipal, "EditNumOrigem", 6, "[0-9]*");
  EditData = new QDateEdit(PanelPrincipal);
  EditData->setObjectName("EditData");
  EditTotal = acesso::EditLimitado(PanelPrincipal, "EditTotal", 10, "[0-9,]*");
  EditDataVencimento = new QDateEdit(PanelPrincipal);
  EditDataVencimento->setObjectName("EditDataVencimento");
  for (auto* d : {EditData, EditDataVencimento}) {
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
  }
  MemoIC = new QPlainTextEdit(PanelPrincipal);
  MemoIC->setObjectName("MemoIC");
  // Routes the focus events of the notes box through eventFilter, which removes the placeholder.
  MemoIC->installEventFilter(this);
  ListViewItems = new QTableWidget(PanelPrincipal);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewItems->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewItems->verticalHeader()->hide();
  ListViewItems->setColumnCount(10);
  ListViewItems->setHorizontalHeaderLabels({"Origem", "Comprador - Vendedor", "Tipo Pagamento - Natureza da Operação",
                                            "Parcela", "Data", "Doc.", "Numero", "Total", "Doc.", "Num. Fiscal"});
  connect(ListViewItems->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int coluna) { OrdenaHistorico(ListViewItems, coluna, OrdemDoHistorico()); });

  auto* g = new QGridLayout;
  int col = 0;
  // Puts a label in row 0 and its control in row 1, and moves to the next column only after the
  // second. The eight calls fill columns 0 to 7, leaving `col` at 8 for the settlement controls
  // below.
  auto campo = [&](const char* rotulo, QWidget* w) {
    g->addWidget(new QLabel(rotulo, PanelPrincipal), 0, col);
    g->addWidget(w, 1, col++);
  };
  campo("Fornecedor", DbFornecedor);
  campo("Documento", EditDoc);
  campo("Número", EditNumero);
  campo("Doc. Origem", EditDocOrigem);
  campo("Núm. Origem", EditNumOrigem);
  campo("Data", EditData);
  campo("Total", EditTotal);
  campo("Vencimento", EditDataVencimento);
  auto* quit = new QHBoxLayout;
  quit->addWidget(CheckBoxQuitacao);
  quit->addWidget(Label21);
  g->addLayout(quit, 0, col);
  g->addWidget(EditDataQuitacao, 1, col);
  auto* lay = new QVBoxLayout(PanelPrincipal);
  lay->addLayout(g);
  lay->addWidget(MemoIC);
  lay->addWidget(ListViewItems, 1);
  // The two dates have rights of their own, apart from the other fields. Alterar later looks at
  // whether EditData is enabled to choose where the focus goes.
  defineGruposDireito({{"Funcao Alt. Data", {EditData}}, {"Botao Alt. Vencimento", {EditDataVencimento}}});

  // The origin check accepts only a number of exactly six characters, hence CompletaZeros6 on
  // leaving the field. An empty field is left alone, so it is still reported as not filled.
  connect(EditNumOrigem, &QLineEdit::editingFinished, this, [this] {
    if (!EditNumOrigem->text().isEmpty()) EditNumOrigem->setText(str(lib::CompletaZeros6(EditNumOrigem->text().toStdString())));
  });
  connect(EditTotal, &QLineEdit::editingFinished, this, [this] { saiDoTotal(); });
}

// Credits carry their own fiscal document, while a warranty claim shows that of its complementary
// note, matched on both number and kind. The LEFT JOIN keeps claims that have no such note, with
// NULL fiscal columns. The statement must end without a WHERE, because carrega appends one.
DefinicaoLista TF_CreditoR::definicao() const {
  const std::string t = tipo_.lancamento.tabela;
  const bool credito = t == "tcreditor";
  DefinicaoLista d;
  d.tabela = t;
  d.selecao = "SELECT " + t + ".Controle, " + t + ".Documento, " + t + ".Numero, " + t + ".Fornecedor, " + t +
              ".Emissao, " + t + ".Vencimento, " + t + ".Quitacao, " + t + ".Historico, " + t + ".Total, " + t +
              ".DocOrigem, " + t + ".NumOrigem, " +
              (credito ? "tcreditor.DocFiscal, tcreditor.NumFiscal" : "tcompl.DocFiscal, tcompl.NumFiscal") +
              ", tforn.Nome FROM " + t + " LEFT JOIN tforn ON " + t + ".Fornecedor = tforn.Controle" +
              (credito ? "" : " LEFT JOIN tcompl ON tgarantiar.NumOrigem = tcompl.Numero AND tgarantiar.DocOrigem = "
                              "tcompl.Documento");
  d.colunasBusca = {"tforn.Nome", t + ".Numero", t + ".NumOrigem", credito ? "tcreditor.NumFiscal" : "tcompl.NumFiscal"};
  return d;
}

// The fields must be columns of the SELECT built in definicao. "Total" must keep its title, since
// the printed list sums the column by it. With colunaLivre not overridden here, the last column,
// "Observação", takes the spare width.
std::vector<CadastroRegistro::ColunaGrade> TF_CreditoR::colunasGrade() const {
  return {{"Controle", "Controle"},     {"Fornecedor", "Nome"},       {"Doc.", "Documento"},
          {"Numero", "Numero"},         {"Data", "Emissao"},          {"Total", "Total", true},
          {"Vencimento", "Vencimento"}, {"Quitação", "Quitacao"},     {"Doc.", "DocOrigem"},
          {"Num.Origem", "NumOrigem"},  {"Doc. Fiscal", "DocFiscal"}, {"Num. Fiscal", "NumFiscal"},
          {"Observação", "Historico"}};
}

// Only the untouched placeholder is cleared, so real notes survive the focus. The event is passed
// on in every case, leaving the base class its own filtering.
bool TF_CreditoR::eventFilter(QObject* o, QEvent* e) {
  if (o == MemoIC && e->type() == QEvent::FocusIn && MemoIC->toPlainText() == kObservacao) MemoIC->clear();
  return CadastroRegistro::eventFilter(o, e);
}

// Text that does not parse stays as typed, so Salvar can quote it in its refusal.
void TF_CreditoR::saiDoTotal() {
  const auto v = rtl::Decimal::parseDisplay(EditTotal->text().toStdString());
  if (v) EditTotal->setText(str(v->edit(2)));
}

// Refills the suppliers and selects the previous one again by key, since its position may have
// changed. If it is no longer listed, findData answers -1 and nothing is selected. A failed query
// is reported and not thrown, leaving the list empty.
void TF_CreditoR::abreQrys() {
  const QVariant atual = DbFornecedor->currentData();
  DbFornecedor->clear();
  try {
    for (const auto& l : conn_.query("SELECT Controle, Nome FROM tforn WHERE Ativo IS NULL ORDER BY Nome, Controle"))
      DbFornecedor->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  } catch (const std::exception& e) {
    ui::showError("consultar fornecedores", e.what());
  }
  DbFornecedor->setCurrentIndex(atual.isValid() ? DbFornecedor->findData(atual) : -1);
  aplicaDireitos();
}

// Brings the page to the state of a new record, and carrega also starts from it so that nothing of
// the previous record remains. Supplier and origin kind start unselected: the user has to choose
// them, because Salvar reads no selection as 0 and as empty text.
void TF_CreditoR::limpaEdicao() {
  setWindowTitle(tipo_.titulo);
  DbFornecedor->setCurrentIndex(-1);
  EditDoc->setCurrentIndex(0);
  EditNumero->clear();
  EditDocOrigem->setCurrentIndex(-1);
  EditNumOrigem->clear();
  EditData->setDate(ParaQDate(hoje()));
  EditTotal->setText("0,00");
  EditDataVencimento->setDate(ParaQDate(hoje()));
  mostraQuitacao(std::nullopt);
  MemoIC->setPlainText(kObservacao);
  ListViewItems->setRowCount(0);
}

// Answers false, after telling the user, when the row is gone; the page is then blank. abreQrys
// must run before the supplier is looked up, or the search would go through an outdated list.
bool TF_CreditoR::carrega(std::int64_t controle) {
  abreQrys();
  limpaEdicao();
  // Reusing the list's SELECT also brings tforn.Nome, needed below for a supplier that the active
  // list leaves out.
  const auto r = conn_.query(definicao().selecao + " WHERE " + tabela() + ".Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  const auto& l = r[0];
  const std::int64_t fornecedor = l["Fornecedor"].asInt();
  // The key is wrapped as qlonglong, the same type abreQrys stores in the items, so that findData
  // compares like with like.
  int i = DbFornecedor->findData(QVariant::fromValue<qlonglong>(fornecedor));
  if (i < 0 && !l["Fornecedor"].isNull()) {
    // An inactive supplier still names its own credits.
    DbFornecedor->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(fornecedor));
    i = DbFornecedor->count() - 1;
  }
  DbFornecedor->setCurrentIndex(i);
  EditNumero->setText(str(l["Numero"].asString()));
  EditDocOrigem->setCurrentIndex(EditDocOrigem->findText(str(l["DocOrigem"].asString())));
  EditNumOrigem->setText(str(l["NumOrigem"].asString()));
  // A NULL date leaves today's date, set by limpaEdicao, in the control.
  if (!l["Emissao"].isNull()) EditData->setDate(ParaQDate(l["Emissao"].asDate()));
  if (!l["Vencimento"].isNull()) EditDataVencimento->setDate(ParaQDate(l["Vencimento"].asDate()));
  EditTotal->setText(str(l["Total"].asDecimal().display(2)));
  mostraQuitacao(l["Quitacao"].isNull() ? std::nullopt : std::optional<rtl::Date>(l["Quitacao"].asDate()));
  MemoIC->setPlainText(str(l["Historico"].asString()));
  const auto h = HistoricoFornecedor(conn_, fornecedor);
  ListViewItems->setRowCount(static_cast<int>(h.size()));
  for (int k = 0; k < static_cast<int>(h.size()); ++k) {
    const auto& x = h[k];
    // The order must match the ten header labels set in the constructor, because the cells are
    // filled by position.
    const std::string campos[] = {x["Origem"].asString(),    x["Pessoa"].asString(),  x["Tipo"].asString(),
                                  x["Parcela"].asString(),   x["Data"].asString(),    x["Documento"].asString(),
                                  x["Numero"].asString(),    x["Total"].asDecimal().display(2),
                                  x["DocFiscal"].asString(), x["NumFiscal"].asString()};
    for (int j = 0; j < 10; ++j) ListViewItems->setItem(k, j, new QTableWidgetItem(TextoDaGrade(campos[j])));
  }
  return true;
}

// The supplier list is read again before the page opens, so one registered in the meantime can be
// chosen.
void TF_CreditoR::Inserir() {
  abreQrys();
  if (!abreInsercao()) return;
  aplicaDireitos();
  DbFornecedor->setFocus();
}

// Stops at the first obstacle: missing right, no row selected, or a row held by another user.
// abreAlteracao loads the record through carrega, and the rights are applied to the filled page
// before the confirmation is asked.
void TF_CreditoR::Alterar() {
  if (!permite("Botao Alterar")) return;
  const std::int64_t k = selecionado();
  if (k <= 0 || !livre(k)) return;
  const auto c = abreAlteracao("alterar " + registro(), [this](std::int64_t x) { return carrega(x); });
  if (!c) return;
  aplicaDireitos();
  // The supplier of an existing entry cannot be changed. Salvar still reads it from the disabled
  // box, so the selection made by carrega must stay in place.
  DbFornecedor->setEnabled(false);
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Lancamento de " + registro() +
                        ".\r\r- Não existe aviso relevante para esta operação.\r\rConfirma a alteração do registro?",
                    EditData->isEnabled() ? static_cast<QWidget*>(EditData) : focusWidget() ? focusWidget() : EditTotal,
                    nullptr, "liberar " + registro());
}

// excluiRegistro of the base class drives the deletion; this supplies the loader, the wording and
// the DELETE. Once the row is gone, its amount no longer counts in the sum checked against the
// origin document.
void TF_CreditoR::Excluir() {
  // Kept in a named variable because excluiRegistro receives a bare pointer into it through
  // c_str().
  const std::string falha = "Ação: Tentativa de excluir lancamento de " + minusculo(registro()) + ".";
  excluiRegistro(
      "excluir lancamento de " + minusculo(registro()), [](std::int64_t) { return false; },
      [this](std::int64_t x) { return carrega(x); },
      "Atenção leia como funciona a Exclusão de um Lancamento de " + registro() +
          ".\r\r- Não existe aviso relevante para esta operação.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t x) {
        conn_.execute("DELETE FROM " + tabela() + " WHERE Controle = :pC", {{"pC", x}});
        return std::vector<std::string>{};
      },
      falha.c_str(), "liberar " + registro());
}

void TF_CreditoR::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar " + registro(), [this](std::int64_t x) { return carrega(x); });
}

void TF_CreditoR::Cancelar() { cancela(EmEdicao(), "liberar " + registro()); }

// Works only while inserting or altering. Supplier and total are checked here, the origin rules in
// GravaLancamento, and each refusal leaves the page open with the typed values.
void TF_CreditoR::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  const auto recusa = [this](const Recusa& r) {
    erro(r.mensagem);
    if (auto* w = findChild<QWidget*>(str(r.campo))) w->setFocus();
  };
  Lancamento l;
  l.fornecedor = DbFornecedor->currentIndex() < 0 ? 0 : DbFornecedor->currentData().toLongLong();
  if (l.fornecedor < 1) return recusa({"O Fornecedor tem que ser preenchido.", "DbFornecedor"});
  l.totalDigitado = EditTotal->text().toStdString();
  const auto total = rtl::Decimal::parseDisplay(l.totalDigitado);
  // Two messages for a bad total: text of two or more characters that does not parse is quoted
  // back, while shorter text counts as not filled.
  if (l.totalDigitado.size() >= 2 && !total)
    return recusa({"'" + l.totalDigitado + "' não é um valor válido para o Total.", "EditTotal"});
  if (l.totalDigitado.size() < 2 || !total) return recusa({"O Total tem que ser preenchido.", "EditTotal"});
  l.total = *total;
  l.emissao = DeQDate(EditData->date());
  l.vencimento = DeQDate(EditDataVencimento->date());
  const std::string memo = MemoIC->toPlainText().toStdString();
  // The untouched placeholder becomes empty text, which GravaLancamento stores as NULL.
  l.historico = memo == kObservacao ? "" : memo.substr(0, 255);
  l.docOrigem = EditDocOrigem->currentIndex() < 0 ? "" : EditDocOrigem->currentText().toStdString();
  l.numOrigem = EditNumOrigem->text().toStdString();
  const std::int64_t emEdicao = EmEdicao();
  try {
    // The origin checks run only when this setting is exactly "SIM"; otherwise the origin fields
    // are stored as they stand.
    const bool obrigatorio = lib::RetornaConfiguracao(conn_, tipo_.obrigatorio) == "SIM";
    std::string numero;
    // Key 0 asks for an insert. `numero` is filled only in that case, hence the test before it is
    // shown.
    if (const auto r = GravaLancamento(conn_, tipo_.lancamento, l, ins ? 0 : emEdicao, obrigatorio, &numero))
      return recusa(*r);
    if (ins) EditNumero->setText(str(numero));
  } catch (const std::exception& e) {
    // Returning before `salvo` keeps the page in its editing state, so the user can try again.
    ui::showError((ins ? "inserir " : "atualizar ") + registro(), e.what());
    return;
  }
  salvo(ins, emEdicao, "liberar " + registro());
}

// Prints the listed rows, not the record on the edit page.
void TF_CreditoR::Imprimir() { imprimeLista(tipo_.relatorio, tipo_.tituloLista); }
