/*
 * Runs the payment-type registry screen: a searchable grid over ttipopagamento and an edit page
 * for one row. Opening a row goes through carrega, which resets the page with limpaEdicao, fills
 * the fields and then applies the field rules; Salvar takes the opposite path and hands the
 * collected values to vendas::GravaTipoPagamento. The base class CadastroPadrao drives the states,
 * and the handlers here give it callbacks. The rules read the active box, so it must be set before
 * they run, and the TEF rules run as a chain from operation to modality to instalments.
 */
#include "sales/FTipoPagamento.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "access/Permissao.h"
#include "platform/db/db.h"
#include "platform/rtl/decimal.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/TipoPagamento.h"
#include "sales/UsoCadastro.h"
#include "screens/TelaComum.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
const char* kLiberar = "liberar cadastro de tipo de pagamento";

// Qt selects the first item when one is added to an empty combo, so the index goes back to -1 at
// the end. Without that a new record would seem to have a choice nobody made.
QComboBox* lista(QWidget* pai, const char* nome, const std::vector<std::string>& itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  for (const auto& i : itens) c->addItem(str(i));
  c->setCurrentIndex(-1);
  return c;
}

// No choice reads as an empty text here and as key 0 in chave, so Salvar needs no separate test
// for an unselected combo.
std::string escolha(const QComboBox* c) { return c->currentIndex() < 0 ? "" : c->currentText().toStdString(); }
std::int64_t chave(const QComboBox* c) { return c->currentIndex() < 0 ? 0 : c->currentData().toLongLong(); }
// findText gives -1 for a text that is not in the list, so a stored value that is no longer
// offered shows as no choice instead of keeping the previous one.
void escolhe(QComboBox* c, const std::string& texto) { c->setCurrentIndex(c->findText(str(texto))); }

// Refills a lookup and keeps the user's choice by key, not by position. If the account with
// Controle 7 sat on row 2 and a new name now sorts before it, findData finds 7 again on row 3. A
// key missing from the new rows ends as no choice.
void enche(QComboBox* c, const db::Result& r) {
  // Has to be read before clear, which drops the items together with their keys.
  const std::int64_t antes = chave(c);
  c->clear();
  for (const auto& l : r) c->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  c->setCurrentIndex(antes > 0 ? c->findData(QVariant::fromValue<qlonglong>(antes)) : -1);
}

// The one item of a lookup's context menu clears its choice, so the column is saved NULL.
void desmarca(QComboBox* c, const char* texto) {
  // With this policy Qt builds the context menu from the widget's own actions, which is why the
  // action is added to the combo and no menu object is created.
  c->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* a = new QAction(texto, c);
  QObject::connect(a, &QAction::triggered, c, [c] { c->setCurrentIndex(-1); });
  c->addAction(a);
}

}  // namespace

// The three search names passed to the base line up by position with the three conditions and
// orderings in Consulta; a new one has to be added in all of them.
TF_TipoPagamento::TF_TipoPagamento(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de Tipos de Pagamento", {"Todos Pesquisáveis", "Nome", "Janela"}, parent) {
  setObjectName("F_TipoPagamento");
  defineLimpaFiltroAoTrocarCampo(true);
  auto* P = PanelPrincipal;
  CheckBoxAtivo = new QCheckBox("Ativo", P);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  EditControle = acesso::EditLimitado(P, "EditControle", 11, "[0-9]*");
  // The key is shown, not typed: carrega writes it for an existing row and Salvar after an
  // insertion.
  EditControle->setEnabled(false);
  EditNome = acesso::EditMaiusculo(P, "EditNome", 20);
  // JanelaEscolhida compares the texts of this list literally (\"CARTAO\", \"CONTAS\" and so on),
  // so an item that is renamed stops triggering its defaults without any error.
  ComboBoxJanela = lista(P, "ComboBoxJanela", vendas::JanelasTipoPagamento());
  ComboBoxMeioPgtFiscal = lista(P, "ComboBoxMeioPgtFiscal", vendas::MeiosPgtFiscal());
  ComboBoxAdquirente = lista(P, "ComboBoxAdquirente", vendas::Adquirentes());
  EditSerialPOS = acesso::EditLimitado(P, "EditSerialPOS", 20);
  // The three lookups start empty; carregaListas fills them later with the row key as item data,
  // which chave reads back.
  ComboBoxConvenio = lista(P, "ComboBoxConvenio", {});
  ComboBoxContaCredito = lista(P, "ComboBoxContaCredito", {});
  ComboBoxContaDebito = lista(P, "ComboBoxContaDebito", {});
  desmarca(ComboBoxConvenio, "Desmarca Convenio");
  desmarca(ComboBoxContaCredito, "Desmarca Conta");
  desmarca(ComboBoxContaDebito, "Desmarca Conta");
  EditTaxaCusto = acesso::EditLimitado(P, "EditTaxaCusto", 5, "[0-9,]*");
  EditDiasPV = acesso::EditLimitado(P, "EditDiasPV", 3, "[0-9]*");
  EditDiasDV = acesso::EditLimitado(P, "EditDiasDV", 3, "[0-9]*");
  ComboBoxPedeDetalha = lista(P, "ComboBoxPedeDetalha", {"SIM", "NAO"});
  ComboBoxPedeBandeira = lista(P, "ComboBoxPedeBandeira", {"SIM", "NAO"});
  EditQtdImprimeCupom = acesso::EditLimitado(P, "EditQtdImprimeCupom", 1, "[1-9]");
  GroupBoxTef = new QGroupBox(
      "Dados TEF - Preencha somente se você usa esta funcionalidade, havendo duvidas na ativação do servico e no "
      "preenchimento entre em contato com o suporte",
      P);
  GroupBoxTef->setObjectName("GroupBoxTef");
  ComboBoxTefProvedor = lista(GroupBoxTef, "ComboBoxTefProvedor", vendas::TefProvedores());
  // OperacaoTefEscolhida and ModalidadeTefEscolhida match and select these items by their full
  // text, number included, so the texts here and in those methods must stay identical.
  ComboBoxTefOperacao = lista(GroupBoxTef, "ComboBoxTefOperacao", vendas::TefOperacoes());
  ComboBoxTefModalidade = lista(GroupBoxTef, "ComboBoxTefModalidade", vendas::TefModalidades());
  ComboBoxTefQtdParcelas = lista(GroupBoxTef, "ComboBoxTefQtdParcelas", vendas::TefQtdParcelas());
  auto* ft = new QFormLayout(GroupBoxTef);
  ft->addRow("Provedor", ComboBoxTefProvedor);
  ft->addRow("Tipo de Operação", ComboBoxTefOperacao);
  ft->addRow("Modalidade Financiamento", ComboBoxTefModalidade);
  ft->addRow("Quantidade de Parcelas", ComboBoxTefQtdParcelas);
  // The nine headings pair by position with the nine column names that carrega passes to
  // MostraUso.
  ListViewUso = vendas::ListaUso(
      P, "ListViewUso", {"Origem", "Cliente", "Documento", "Numero", "Data", "Valor", "Taxa", "Valor taxa", "Parcela"});

  ComboBoxContaCredito->setToolTip(
      "Conta do Caixa para Credito\nRelaciona a qual conta do caixa do tipo credito este tipo de pagamento será "
      "ligado.\nPara desmarcar uma conta ja indicada anteriormente clique com o botão direito do mouse.");
  ComboBoxContaDebito->setToolTip(
      "Conta do Caixa para Debito\nRelaciona a qual conta do caixa do tipo debito este tipo de pagamento será "
      "ligado.\nPara desmarcar uma conta ja indicada anteriormente clique com o botão direito do mouse.");
  EditTaxaCusto->setToolTip(
      "Taxa de Custo (%)\nDefine a taxa de custo caso exista quando você receber com este tipo de pagamento.");
  EditDiasPV->setToolTip(
      "Quantidade de Dias para o Primeiro Vencimento\nDefine a quantidade de dias para o vencimento da primeira "
      "parcela.");
  EditDiasDV->setToolTip(
      "Quantidade de Dias para os Demais Vencimentos\nDefine a quantidade de dias para os demais vencimentos depois "
      "do primeiro.");
  ComboBoxPedeDetalha->setToolTip(
      "Permite Alterar a Data de Vencimento\nDefini se permiti ou não alterar as datas de vencimento durante o "
      "lancamento.");
  ComboBoxPedeBandeira->setToolTip(
      "Permite Informar Bandeira Cartão do Cliente\nDefini se permiti ou não alterar informar a bandeira, numero "
      "documento e numero autorização do cartão do cliente durante o lancamento.");
  EditQtdImprimeCupom->setToolTip(
      "Quantidade de vias do cupom não fiscal\nDefine a quantidade de vias que será impressa do cupom não fiscal.");

  auto* f = new QFormLayout;
  f->addRow(CheckBoxAtivo);
  f->addRow("Controle", EditControle);
  f->addRow("Nome", EditNome);
  f->addRow("Janela Relacionada", ComboBoxJanela);
  f->addRow("Meio de Pagamento Fiscal", ComboBoxMeioPgtFiscal);
  f->addRow("Adquirente", ComboBoxAdquirente);
  f->addRow("Serial POS", EditSerialPOS);
  f->addRow("Convenio Bancario para Boleto", ComboBoxConvenio);
  f->addRow("Conta do Caixa para Credito", ComboBoxContaCredito);
  f->addRow("Conta do Caixa para Debito", ComboBoxContaDebito);
  f->addRow("Taxa Custo (%)", EditTaxaCusto);
  f->addRow("Dias Primeiro Venc", EditDiasPV);
  f->addRow("Dias Demais Venc", EditDiasDV);
  f->addRow("Altera Data", ComboBoxPedeDetalha);
  f->addRow("Bandeira", ComboBoxPedeBandeira);
  f->addRow("Qtd. imp. Cupom", EditQtdImprimeCupom);
  auto* h = new QHBoxLayout(P);
  auto* esquerda = new QVBoxLayout;
  esquerda->addLayout(f);
  esquerda->addWidget(GroupBoxTef);
  h->addLayout(esquerda);
  // Stretch 1 gives the spare width to the usage list, while the form on the left keeps the width
  // its fields ask for.
  h->addWidget(ListViewUso, 1);

  // Qt runs the slots of a signal in the order they were connected, so whatever this call attaches
  // to the box has already run when the handler below puts the locks back.
  ligaCheckBoxAtivo(CheckBoxAtivo);
  // Ticking the box again enables every field; the locks the rules put back.
  connect(CheckBoxAtivo, &QCheckBox::toggled, this, [this](bool marcado) {
    if (!marcado) return;
    MeioEscolhido();
    OperacaoTefEscolhida();
  });
  // The combos use activated, which Qt emits for a user's choice but not for setCurrentIndex. That
  // keeps carrega from overwriting a stored fee or number of days with the defaults of
  // JanelaEscolhida; it also means that code which sets a combo has to call the rule itself.
  connect(ComboBoxJanela, &QComboBox::activated, this, [this] { JanelaEscolhida(); });
  connect(ComboBoxMeioPgtFiscal, &QComboBox::activated, this, [this] { MeioEscolhido(); });
  connect(ComboBoxTefOperacao, &QComboBox::activated, this, [this] { OperacaoTefEscolhida(); });
  connect(ComboBoxTefModalidade, &QComboBox::activated, this, [this] { ModalidadeTefEscolhida(); });
  connect(EditNome, &QLineEdit::editingFinished, this, [this] { saiDoNome(); });

  auto* cadastros = new QMenu("Cadastros", MainMenu1);
  MainMenu1->insertMenu(Outros->menuAction(), cadastros);
  CadastrodeConta1 = cadastros->addAction("Cadastro de Conta", this, [this] {
    // The right is checked under the name of the screen being opened, not under this one.
    if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_CaixaConta")) return;
    if (auto* w = qobject_cast<QDialog*>(ui::createScreen("TF_CaixaConta", this))) acesso::ExecutaTela(w);
    // Accounts may have been added in that screen, so the lists are read again while a record is
    // being edited; enche keeps the current choices. In other states there is no need, since
    // limpaEdicao reloads them before the next edit.
    if (Estado() == "Inserindo" || Estado() == "Alterando") carregaListas();
  });
  CadastrodeConta1->setObjectName("CadastrodeConta1");
  auto* filtros = Outros->addMenu("Filtros especiais");
  auto* ativo = filtros->addMenu("Ativo");
  // The mark starts on this entry because filtro_ starts empty; filtroAtivo moves it.
  MenuAtivoTodos = ativo->addAction("◙ Todos", this, [this] { filtroAtivo(0); });
  MenuAtivoSoAtivos = ativo->addAction("    Somente ativos", this, [this] { filtroAtivo(1); });
  MenuAtivoSoDesativados = ativo->addAction("    Somente desativados", this, [this] { filtroAtivo(2); });
  MenuAtivoTodos->setObjectName("MenuAtivoTodos");
  MenuAtivoSoAtivos->setObjectName("MenuAtivoSoAtivos");
  MenuAtivoSoDesativados->setObjectName("MenuAtivoSoDesativados");
}

// Takes 0, 1 or 2, which indexes the three arrays below and the menu entries alike. A NULL in
// Ativo means active, so the filters test for NULL and not for a value.
void TF_TipoPagamento::filtroAtivo(int qual) {
  const char* filtros[] = {"", " And ttipopagamento.Ativo IS NULL", " And ttipopagamento.Ativo IS NOT NULL"};
  // The fragment begins with \" And\" because Consulta pastes it straight after its search
  // condition.
  filtro_ = filtros[qual];
  QAction* itens[] = {MenuAtivoTodos, MenuAtivoSoAtivos, MenuAtivoSoDesativados};
  const char* nomes[] = {"Todos", "Somente ativos", "Somente desativados"};
  for (int i = 0; i < 3; ++i)
    itens[i]->setText(QString(i == qual ? "◙    " : "        ") + nomes[i]);
  consultar();
}

// A show event brings the screen back to the grid, with a fresh query and the cursor in the search
// box. The state is set before the query runs.
void TF_TipoPagamento::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

void TF_TipoPagamento::Consulta() {
  // The clamp keeps the index inside the three-element arrays: with nothing chosen, -1 becomes 0
  // and the search covers both name and module.
  const int campo = std::clamp(ComboBoxCampos->currentIndex(), 0, 2);
  // The parentheses around the OR matter once filtro_ is appended: without them \"Nome LIKE x OR
  // Janela LIKE x And Ativo IS NULL\" would bind the filter to the second half only and list
  // disabled types whose name matches. The search text itself is bound as pT; only fixed fragments
  // are concatenated.
  const char* conds[] = {"(Nome LIKE :pT OR Janela LIKE :pT)", "Nome LIKE :pT", "Janela LIKE :pT"};
  const char* ordens[] = {"Nome", "Nome", "Janela"};
  const auto r = conn_.query(
      std::string("SELECT Controle, Nome, Janela, TaxaCusto, QtdImprimeCupom, DiasPV, DiasDV, PedeDetalha, "
                  "MeioPgtFiscal, Ativo, ContaCredito, ContaDebito, TefProvedor FROM ttipopagamento WHERE ") +
          conds[campo] + filtro_ + " ORDER BY " + ordens[campo],
      {{"pT", padrao()}});
  // Headings and column names are two lists of twelve that pair by position.
  preencheGrade(r,
                {"Controle", "Nome", "Janela Relac.", "Pagamento Fiscal", "Adquirente", "Conta Credito", "Conta Debito",
                 "Taxa Custo (%)", "Primeiro Venc", "Demais Venc", "Det. Datas", "Impr. Cup"},
                {"Controle", "Nome", "Janela", "MeioPgtFiscal", "TefProvedor", "ContaCredito", "ContaDebito",
                 "TaxaCusto", "DiasPV", "DiasDV", "PedeDetalha", "QtdImprimeCupom"},
                1);
  // Column 7 is TaxaCusto, counting from 0 in the list above. A text that does not parse as a
  // number, such as an empty cell, is left as it is and only aligned.
  for (int i = 0; i < DBGrid1->rowCount(); ++i) {
    auto* item = DBGrid1->item(i, 7);
    if (auto d = rtl::Decimal::parsePlain(item->text().toStdString())) item->setText(str(d->display(2)));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
}

// One failure ends the loading: lists filled before it keep their new rows, the later ones keep
// what they had. The error is shown here and not passed on, so the edit page still opens.
void TF_TipoPagamento::carregaListas() {
  try {
    enche(ComboBoxContaCredito, vendas::ContasDoTipo(conn_, "C"));
    enche(ComboBoxContaDebito, vendas::ContasDoTipo(conn_, "D"));
    enche(ComboBoxConvenio, vendas::ConveniosAtivos(conn_));
  } catch (const std::exception& e) {
    ui::showError("consultar contas do caixa e convenios", e.what());
  }
}

// Puts the page in the state of a new record and is also the first step of carrega, so nothing
// from the previous record shows through. The box is ticked early because MeioEscolhido reads it
// further down.
void TF_TipoPagamento::limpaEdicao() {
  nomeOriginal_.clear();
  CheckBoxAtivo->setChecked(true);
  EditControle->clear();
  EditNome->clear();
  // Cleared before the reload, or enche would faithfully restore the choices of the record shown
  // before.
  for (auto* c : {ComboBoxConvenio, ComboBoxContaCredito, ComboBoxContaDebito}) c->setCurrentIndex(-1);
  carregaListas();
  escolhe(ComboBoxJanela, "NENHUM");
  escolhe(ComboBoxMeioPgtFiscal, "OUTROS");
  // Called by hand, since escolhe changes the combo without emitting activated; it settles whether
  // the acquirer is open for the default means.
  MeioEscolhido();
  EditSerialPOS->clear();
  EditQtdImprimeCupom->setText("1");
  EditTaxaCusto->setText("0,00");
  EditDiasPV->setText("30");
  EditDiasDV->setText("30");
  escolhe(ComboBoxPedeDetalha, "SIM");
  escolhe(ComboBoxPedeBandeira, "SIM");
  // The TEF fields start blank and open, which also lifts the locks that the TEF rules may have
  // left from another record.
  for (auto* c : {ComboBoxTefProvedor, ComboBoxTefOperacao, ComboBoxTefModalidade, ComboBoxTefQtdParcelas}) {
    c->setCurrentIndex(-1);
    habilita(c, true);
  }
  ListViewUso->setRowCount(0);
}

// Loads one row into the edit page. When the row is gone, for example deleted at another
// workstation, it reports that and returns false, leaving the page with the defaults of
// limpaEdicao.
bool TF_TipoPagamento::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto r = conn_.query("SELECT * FROM ttipopagamento WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    erro("O Registro que você selecionou não existe no banco de dados.");
    return false;
  }
  const auto& l = r[0];
  EditControle->setText(QString::number(controle));
  // Kept so that saiDoNome can tell an unchanged name from a duplicate.
  nomeOriginal_ = l["Nome"].asString();
  EditNome->setText(str(nomeOriginal_));
  escolhe(ComboBoxJanela, l["Janela"].asString());
  escolhe(ComboBoxMeioPgtFiscal, l["MeioPgtFiscal"].asString());
  escolhe(ComboBoxAdquirente, l["Adquirente"].asString());
  EditSerialPOS->setText(str(l["SerialPOS"].asString()));
  // NULL and 0 both mean no choice. A key that the refilled list does not hold shows as no choice
  // too, because findData then returns -1.
  const auto poeChave = [](QComboBox* c, const db::Field& f) {
    const std::int64_t k = f.isNull() ? 0 : f.asInt();
    c->setCurrentIndex(k > 0 ? c->findData(QVariant::fromValue<qlonglong>(k)) : -1);
  };
  poeChave(ComboBoxConvenio, l["ConvenioBancario"]);
  poeChave(ComboBoxContaCredito, l["ContaCredito"]);
  poeChave(ComboBoxContaDebito, l["ContaDebito"]);
  EditQtdImprimeCupom->setText(str(l["QtdImprimeCupom"].asString()));
  // A NULL fee shows as an empty field, not as zero.
  const auto taxa = l["TaxaCusto"].isNull() ? std::nullopt : rtl::Decimal::parsePlain(l["TaxaCusto"].asString());
  EditTaxaCusto->setText(taxa ? str(taxa->display(2)) : QString());
  EditDiasPV->setText(str(l["DiasPV"].asString()));
  EditDiasDV->setText(str(l["DiasDV"].asString()));
  escolhe(ComboBoxPedeDetalha, l["PedeDetalha"].asString());
  escolhe(ComboBoxPedeBandeira, l["PedeBandeira"].asString());
  escolhe(ComboBoxTefProvedor, l["TefProvedor"].asString());
  escolhe(ComboBoxTefOperacao, l["TefOperacao"].asString());
  escolhe(ComboBoxTefModalidade, l["TefModalidadeFinan"].asString());
  escolhe(ComboBoxTefQtdParcelas, l["TefQtdParcelas"].asString());
  // Only the stored value \"N\" unticks the box. It has to be set before the two rules below,
  // whose locks read it.
  CheckBoxAtivo->setChecked(l["Ativo"].asString() != "N");
  vendas::MostraUso(ListViewUso, vendas::UsoTipoPagamento(conn_, controle),
                    {"Origem", "Cliente", "Documento", "Numero", "Data", "Valor", "TaxaTipoVenda", "VlrTaxaTipoVenda",
                     "Parcela"},
                    {"Valor", "TaxaTipoVenda", "VlrTaxaTipoVenda"});
  // The combos were set by code, so the rules are run explicitly, after the values they read are
  // in place. JanelaEscolhida is left out because it would replace the stored fee and days with
  // defaults.
  MeioEscolhido();
  OperacaoTefEscolhida();
  EditControle->setEnabled(false);
  return true;
}

// Fills in defaults for the chosen module, overwriting what was typed: CARTAO sets 3,50 and 30/30
// days, CONTAS sets only the days and leaves the fee. A module not named here changes nothing.
void TF_TipoPagamento::JanelaEscolhida() {
  const std::string j = escolha(ComboBoxJanela);
  if (j == "NENHUM" || j == "CHEQUE" || j == "BOLETO") {
    EditTaxaCusto->clear();
    EditDiasPV->clear();
    EditDiasDV->clear();
  } else if (j == "CONTAS") {
    EditDiasPV->setText("30");
    EditDiasDV->setText("30");
  } else if (j == "CARTAO") {
    EditTaxaCusto->setText("3,50");
    EditDiasPV->setText("30");
    EditDiasDV->setText("30");
  }
}

// The acquirer belongs to card means only. For other means it is cleared as well as locked, so
// that Salvar does not store a value the user can no longer see as relevant.
void TF_TipoPagamento::MeioEscolhido() {
  const bool cartao = vendas::MeioDeCartao(escolha(ComboBoxMeioPgtFiscal));
  if (!cartao) ComboBoxAdquirente->setCurrentIndex(-1);
  habilita(ComboBoxAdquirente, cartao && CheckBoxAtivo->isChecked());
}

// First link of the TEF chain. Choosing \"04 - DEBITO\" sets the modality to \"01 - A VISTA\" and
// locks it, and the call at the end then sets the instalments to \"01 - PARCELA\" and locks them
// too. An operation outside the two fixed ones frees the modality, provided the record is active.
void TF_TipoPagamento::OperacaoTefEscolhida() {
  const std::string o = escolha(ComboBoxTefOperacao);
  const bool livre = CheckBoxAtivo->isChecked();
  if (o == "00 - OPERADOR INFORMA" || o == "04 - DEBITO") {
    escolhe(ComboBoxTefModalidade, o == "04 - DEBITO" ? "01 - A VISTA" : "00 - OPERADOR INFORMA");
    habilita(ComboBoxTefModalidade, false);
  } else {
    habilita(ComboBoxTefModalidade, livre);
    // Only a blank modality gets the default; one already chosen survives a change between free
    // operations.
    if (ComboBoxTefModalidade->currentIndex() < 0) escolhe(ComboBoxTefModalidade, "00 - OPERADOR INFORMA");
  }
  // Needed in both branches, because a modality set by code emits no activated and the instalments
  // would keep the previous rule.
  ModalidadeTefEscolhida();
}

// Last link of the chain: the two fixed modalities dictate the instalments, the others open the
// field on an active record and fill it only if blank.
void TF_TipoPagamento::ModalidadeTefEscolhida() {
  const std::string m = escolha(ComboBoxTefModalidade);
  if (m == "00 - OPERADOR INFORMA" || m == "01 - A VISTA") {
    escolhe(ComboBoxTefQtdParcelas, m == "01 - A VISTA" ? "01 - PARCELA" : "00 - OPERADOR INFORMA");
    habilita(ComboBoxTefQtdParcelas, false);
  } else {
    habilita(ComboBoxTefQtdParcelas, CheckBoxAtivo->isChecked());
    if (ComboBoxTefQtdParcelas->currentIndex() < 0) escolhe(ComboBoxTefQtdParcelas, "00 - OPERADOR INFORMA");
  }
}

// Warns about a duplicate name as soon as the field is left and puts the cursor back. It stays
// quiet for a blank name and outside insertion and alteration.
void TF_TipoPagamento::saiDoNome() {
  const std::string nome = EditNome->text().trimmed().toStdString();
  if (nome.empty() || (Estado() != "Inserindo" && Estado() != "Alterando")) return;
  // A record being altered would find its own name in the table, so an unchanged name is not
  // looked up.
  if (Estado() == "Alterando" && nome == nomeOriginal_) return;
  try {
    if (vendas::NomeTipoPagamentoExiste(conn_, nome)) {
      erro("Já existe um Tipo de Pagamento cadastrado exatamente com este nome.");
      EditNome->setFocus();
    }
  } catch (const std::exception& e) {
    ui::showError("consultar tipo de pagamento", e.what());
  }
}

void TF_TipoPagamento::Inserir() {
  if (!abreInsercao()) return;
  EditNome->setFocus();
}

void TF_TipoPagamento::Alterar() {
  const auto c = abreAlteracao("alterar cadastro de tipo de pagamento", [this](std::int64_t k) { return carrega(k); });
  // An empty result means that the alteration was not opened, so there is nothing to confirm.
  if (!c) return;
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Tipo de Pagamento.\r\r- Modificar um tipo de "
                    "pagamento pode implicar em como o sistema se comporta.\r- No lancamento de vendas, lancamento de "
                    "compras, relatorios e outros.\r\rConfirma a alteração do registro?",
                    EditNome, CheckBoxAtivo, kLiberar);
}

// The base runs the deletion and this method supplies the steps: the first callback explains that
// the type is in use and answers true, the next loads the record for viewing, the last deletes it.
void TF_TipoPagamento::Excluir() {
  excluiRegistro(
      "excluir cadastro de tipo de pagamento",
      [this](std::int64_t k) {
        if (!vendas::TipoPagamentoEmUso(conn_, k)) return false;
        ui::showMessage(vendas::kTipoPagamentoEmUso, ui::Icon::Exclamation);
        return true;
      },
      [this](std::int64_t k) { return carrega(k); },
      "Atenção leia como funciona a Exclusão de um Tipo de Pagamento.\r\r- Excluir um tipo de pagamento pode causar "
      "desordem no sistema, nas seguintes situações.\r- Caso ja exista lancamentos de recebimentos com este tipo de "
      "pagamento.\r- Caso ja exista lancamentos de pagamentos com este tipo de pagamento.\r- Veja na lista abaixo se "
      "existe algum lancamento e analise se pode excluir.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t k) { return vendas::ExcluiTipoPagamento(conn_, k); },
      "Ação: Tentativa de excluir cadastro de tipo de pagamento.", kLiberar);
}

void TF_TipoPagamento::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar cadastro de tipo de pagamento", [this](std::int64_t k) { return carrega(k); });
}

void TF_TipoPagamento::Cancelar() { cancela(EmEdicao(), kLiberar); }

// Collects the page into one structure and saves it. An exception or a refusal leaves the page as
// the user typed it; only a returned key leads to salvo.
void TF_TipoPagamento::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  vendas::CadastroTipoPagamento t;
  t.nome = EditNome->text().trimmed().toStdString();
  t.janela = escolha(ComboBoxJanela);
  t.meioPgtFiscal = escolha(ComboBoxMeioPgtFiscal);
  t.adquirente = escolha(ComboBoxAdquirente);
  t.serialPos = EditSerialPOS->text().trimmed().toStdString();
  // A lookup without a choice goes as 0. Fee, days and copies travel as the typed text and are not
  // parsed here.
  t.convenio = chave(ComboBoxConvenio);
  t.contaCredito = chave(ComboBoxContaCredito);
  t.contaDebito = chave(ComboBoxContaDebito);
  t.qtdImprimeCupom = EditQtdImprimeCupom->text().trimmed().toStdString();
  t.taxaCusto = EditTaxaCusto->text().trimmed().toStdString();
  t.diasPV = EditDiasPV->text().trimmed().toStdString();
  t.diasDV = EditDiasDV->text().trimmed().toStdString();
  t.pedeDetalha = escolha(ComboBoxPedeDetalha);
  t.pedeBandeira = escolha(ComboBoxPedeBandeira);
  t.tefProvedor = escolha(ComboBoxTefProvedor);
  t.tefOperacao = escolha(ComboBoxTefOperacao);
  t.tefModalidade = escolha(ComboBoxTefModalidade);
  t.tefQtdParcelas = escolha(ComboBoxTefQtdParcelas);
  t.ativo = CheckBoxAtivo->isChecked();
  const std::int64_t emEdicao = EmEdicao();
  std::vector<std::string> tarefas;
  std::optional<vendas::RecusaCadastro> recusa;
  std::optional<std::int64_t> gravado;
  try {
    // Key 0 stands for an insertion. recusa and tarefas are filled by the call, the result is the
    // key of the row written.
    gravado = vendas::GravaTipoPagamento(conn_, t, ins ? 0 : emEdicao, recusa, tarefas);
  } catch (const std::exception& e) {
    ui::showError(ins ? "inserir cadastro de tipo de pagamento" : "atualizar cadastro de tipo de pagamento", e.what());
    return;
  }
  if (!gravado) {
    if (recusa) {
      if (!recusa->mensagem.empty()) erro(recusa->mensagem);
      // The refusal names its field by Qt object name, so the setObjectName texts in the
      // constructor are a contract with the validation and must not be changed on one side alone.
      if (auto* w = findChild<QWidget*>(str(recusa->campo))) w->setFocus();
    }
    return;
  }
  if (ins) EditControle->setText(QString::number(*gravado));
  // Reached only after a successful save, so no task is started for a record that was refused.
  iniciaTarefas(tarefas);
  salvo(ins, emEdicao, kLiberar);
}

void TF_TipoPagamento::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  // The listing is built from the grid, so nothing is printed from the edit page.
  if (PageControl->currentWidget() != PaginaGrid) return;
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = "TF_RTipoPagamento";
  l->titulo = "Listagem da Relação dos Tipos de Pagamento";
  // Twelve titles in the order of the twelve grid columns of Consulta.
  l->colunas = {"Controle", "Nome",       "Janela",      "Meio Pgt Fiscal", "Adquirente", "Credito",
                "Debito",   "Taxa Custo (%)", "Prim. Venc.", "Dem. Venc.", "Det. Datas", "Impr. Cup."};
  acesso::ImprimeListagem()(*l);
}

void TF_TipoPagamento::Exportar() {
  if (!permite("Botao Exportar")) return;
  if (PageControl->currentWidget() != PaginaGrid) return;
  exporta("TF_TipoPagamento", false);
}
