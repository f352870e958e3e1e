/*
 * Keeps the register of cash accounts on top of CadastroPadrao, which supplies the grid, the edit
 * page and the insert, alter and delete flows. The methods here mostly plug in what is particular
 * to an account: the search query, the loading of a record by carrega, the duplicate checks on
 * leaving a field, and the rules in vendas that save or delete. Estado() decides what is allowed,
 * since the field checks and Salvar do nothing outside inserting or altering. Consulta fixes the
 * column order that Exportar later depends on.
 */
#include "sales/FCaixaConta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "sales/CaixaConta.h"
#include "sales/UsoCadastro.h"
#include "screens/TelaComum.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// Shared by altering, deleting, cancelling and saving, so that all four pass the base class the
// same action text.
const char* kLiberar = "liberar cadastro de conta do caixa";

}  // namespace

// The order of the search fields is a contract with Consulta, which uses the combo's index to pick
// both the condition and the sort column.
TF_CaixaConta::TF_CaixaConta(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de Conta do Caixa", {"Todos Pesquisáveis", "Nome", "Tipo", "Gera Vale"}, parent) {
  setObjectName("F_CaixaConta");
  defineLimpaFiltroAoTrocarCampo(true);
  CheckBoxAtivo = new QCheckBox("Ativo", PanelPrincipal);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  CheckBoxAtivo->setToolTip("Ativo\nDefini se este cadastro fica ativo ou desativado nas listas onde ele aparece fora "
                            "daqui.");
  EditControle = acesso::EditLimitado(PanelPrincipal, "EditControle", 11, "[0-9]*");
  EditControle->setToolTip("Controle\nDeixe em branco pois o sistema vai definir uma sequencia automaticamente.");
  EditNome = acesso::EditMaiusculo(PanelPrincipal, "EditNome", 50);
  EditNome->setToolTip("Nome\nNome da conta do caixa.");
  ComboBoxTipo = new QComboBox(PanelPrincipal);
  ComboBoxTipo->setObjectName("ComboBoxTipo");
  // The first letter of each item is the code stored in the table, and carrega selects items by
  // position. Changing a text or the order here means changing Salvar and carrega too; the same
  // holds for SIM and NAO below.
  ComboBoxTipo->addItems({"CREDITO", "DEBITO"});
  ComboBoxTipo->setToolTip("Tipo\nDefine se esta conta vei gerar credito ou debito no lançamento de caixa.");
  ComboBoxGeraVale = new QComboBox(PanelPrincipal);
  ComboBoxGeraVale->setObjectName("ComboBoxGeraVale");
  ComboBoxGeraVale->addItems({"SIM", "NAO"});
  ListViewUso = vendas::ListaUso(PanelPrincipal, "ListViewUso",
                                 {"Origem", "Conta", "Documento", "Numero", "Data", "Credito", "Debito", "Doc. Origem",
                                  "Num. Origem", "Observação"});
  auto* lay = new QVBoxLayout(PanelPrincipal);
  auto* f = new QFormLayout;
  f->addRow(CheckBoxAtivo);
  f->addRow("Controle", EditControle);
  f->addRow("Nome", EditNome);
  f->addRow("Tipo", ComboBoxTipo);
  f->addRow("Gera Vale", ComboBoxGeraVale);
  lay->addLayout(f);
  lay->addWidget(ListViewUso, 1);
  ligaCheckBoxAtivo(CheckBoxAtivo);
  // editingFinished fires on Enter as well as on loss of focus, and in any state of the screen, so
  // both handlers check the state themselves.
  connect(EditControle, &QLineEdit::editingFinished, this, [this] { saiDoControle(); });
  connect(EditNome, &QLineEdit::editingFinished, this, [this] { saiDoNome(); });
}

// Each show drops back to the grid in the browsing state and queries again, so the list is fresh
// when the screen reappears.
void TF_CaixaConta::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

void TF_CaixaConta::Consulta() {
  // With nothing selected the index is -1, which the clamp turns into 0, the search over all three
  // fields. It also keeps the index inside the two arrays below.
  const int campo = std::clamp(ComboBoxCampos->currentIndex(), 0, 3);
  const char* conds[] = {"(Nome LIKE :pT OR Tipo LIKE :pT OR GeraVale LIKE :pT)", "Nome LIKE :pT", "Tipo LIKE :pT",
                         "GeraVale LIKE :pT"};
  const char* ordens[] = {"Nome", "Nome", "Tipo", "GeraVale"};
  // Only text from the fixed arrays is joined into the SQL; what the user typed goes in as the
  // bound parameter pT.
  const auto r = conn_.query(std::string("SELECT Controle, Nome, Tipo, GeraVale, Data, Ativo FROM tcaixaconta WHERE ") +
                                 conds[campo] + " ORDER BY " + ordens[campo],
                             {{"pT", padrao()}});
  // Titles and field names pair up by position. Ativo has to stay last, because Exportar removes
  // the last column.
  preencheGrade(r, {"Controle", "Nome", "Tipo", "Gera Vale", "Data Cadastro", "Ativo"},
                {"Controle", "Nome", "Tipo", "GeraVale", "Data", "Ativo"});
  DBGrid1->setColumnHidden(5, true);  // read by the print only
  for (int i = 0; i < DBGrid1->rowCount(); ++i)
    for (int j : {2, 3}) DBGrid1->item(i, j)->setTextAlignment(Qt::AlignCenter);
}

// These are the defaults of a new account: active, no voucher and no type. Leaving the type at -1
// makes the user choose, as Salvar then sends an empty type. The key field is enabled again here
// because carrega locks it.
void TF_CaixaConta::limpaEdicao() {
  nomeOriginal_.clear();
  CheckBoxAtivo->setChecked(true);
  EditControle->clear();
  EditControle->setEnabled(true);
  EditNome->clear();
  ComboBoxTipo->setCurrentIndex(-1);
  ComboBoxGeraVale->setCurrentIndex(1);
  ListViewUso->setRowCount(0);
}

// Clears the page first, so a record that is gone leaves blank fields rather than those of the
// previous account. The false result tells the calling flow that nothing was loaded.
bool TF_CaixaConta::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto r = conn_.query("SELECT * FROM tcaixaconta WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    erro("O Registro que você selecionou não existe no banco de dados.");
    return false;
  }
  const auto& l = r[0];
  EditControle->setText(QString::number(controle));
  // Kept so that saiDoNome can tell an untouched name from a changed one.
  nomeOriginal_ = l["Nome"].asString();
  EditNome->setText(str(nomeOriginal_));
  const std::string tipo = l["Tipo"].asString();
  // A letter other than C or D leaves the type unselected. The two fields below have a fallback
  // instead: anything but S reads as NAO, and anything but N as active.
  ComboBoxTipo->setCurrentIndex(tipo == "C" ? 0 : tipo == "D" ? 1 : -1);
  ComboBoxGeraVale->setCurrentIndex(l["GeraVale"].asString() == "S" ? 0 : 1);
  CheckBoxAtivo->setChecked(l["Ativo"].asString() != "N");
  vendas::MostraUso(ListViewUso, vendas::UsoContaCaixa(conn_, controle),
                    {"Origem", "NomeConta", "Documento", "Numero", "Data", "Credito", "Debito", "DocOrigem", "NumOrigem",
                     "Historico"},
                    {"Credito", "Debito"});
  // The key of an existing account cannot be changed; this comes after limpaEdicao, which enables
  // the field.
  EditControle->setEnabled(false);
  return true;
}

// Checks a hand-typed key while inserting. A blank one passes, since the number is then assigned
// on saving. A taken key is cleared, so that simply moving on falls back to the automatic number.
void TF_CaixaConta::saiDoControle() {
  if (Estado() != "Inserindo" || EditControle->text().isEmpty()) return;
  try {
    if (!conn_.query("SELECT 1 FROM tcaixaconta WHERE Controle = :pC", {{"pC", EditControle->text().toStdString()}})
             .empty()) {
      erro("Já existe uma Conta cadastrada com este Controle, digite outro controle ou deixe em branco para que o "
           "Vorlen Sistema defina um para você.");
      EditControle->clear();
      EditControle->setFocus();
    }
  } catch (const std::exception& e) {
    ui::showError("consultar conta do caixa", e.what());
  }
}

void TF_CaixaConta::saiDoNome() {
  const std::string nome = EditNome->text().trimmed().toStdString();
  if (nome.empty() || (Estado() != "Inserindo" && Estado() != "Alterando")) return;
  // Without this an account being altered would find its own row and be reported as a duplicate.
  // If CAIXA stays CAIXA the lookup is skipped; if it becomes BANCO the name is looked up.
  if (Estado() == "Alterando" && nome == nomeOriginal_) return;
  try {
    if (vendas::NomeContaCaixaExiste(conn_, nome)) {
      erro("Já existe uma Conta cadastrada exatamente com este nome.");
      // The text is left in place for correction. This is an early warning only: Salvar does not
      // consult its outcome and leaves the decision to GravaContaCaixa.
      EditNome->setFocus();
    }
  } catch (const std::exception& e) {
    ui::showError("consultar conta do caixa", e.what());
  }
}

void TF_CaixaConta::Inserir() {
  if (!abreInsercao()) return;
  CheckBoxAtivo->setChecked(true);
  EditNome->setFocus();
}

void TF_CaixaConta::Alterar() {
  // The flow gets carrega as a callback and returns the key only if the record was opened; without
  // one there is nothing to confirm.
  const auto c = abreAlteracao("alterar cadastro de conta do caixa", [this](std::int64_t k) { return carrega(k); });
  if (!c) return;
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de uma Conta do Caixa.\r\r- Modificar uma conta do caixa "
                    "pode implicar em como o sistema se comporta.\r- No lancamento de caixa.\r\rConfirma a alteração "
                    "do registro?",
                    EditNome, nullptr, kLiberar);
}

void TF_CaixaConta::Excluir() {
  excluiRegistro(
      "excluir cadastro de conta do caixa",
      [this](std::int64_t k) {
        // True means the account is in use and the user has already been told; false lets the
        // deletion go on.
        if (!vendas::ContaCaixaEmUso(conn_, k)) return false;
        ui::showMessage(vendas::kContaCaixaEmUso, ui::Icon::Exclamation);
        return true;
      },
      [this](std::int64_t k) { return carrega(k); },
      "Atenção leia como funciona a Exclusão de uma Conta do Caixa.\r\r- Excluir uma conta do caixa pode causar "
      "desordem no sistema, nas seguintes situações.\r- Caso ja exista lancamentos de caixa com este tipo de "
      "conta.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t k) { return vendas::ExcluiContaCaixa(conn_, k); },
      "Ação: Tentativa de excluir cadastro de conta do caixa.", kLiberar);
}

void TF_CaixaConta::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar cadastro de conta do caixa", [this](std::int64_t k) { return carrega(k); });
}

void TF_CaixaConta::Cancelar() { cancela(EmEdicao(), kLiberar); }

void TF_CaixaConta::Salvar() {
  // Taken once at the start, because the choice of key, the error text and the closing call must
  // all agree on whether this was an insertion.
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  vendas::ContaCaixa k;
  k.nome = EditNome->text().trimmed().toStdString();
  // CREDITO is saved as C and DEBITO as D. No selection gives an empty type, whereas a missing
  // voucher choice below becomes N.
  k.tipo = ComboBoxTipo->currentIndex() < 0 ? "" : ComboBoxTipo->currentText().left(1).toStdString();
  k.geraVale = ComboBoxGeraVale->currentIndex() < 0 ? "N" : ComboBoxGeraVale->currentText().left(1).toStdString();
  k.ativo = CheckBoxAtivo->isChecked();
  k.controle = EditControle->text().trimmed().toStdString();
  k.data = hoje();
  const std::int64_t emEdicao = EmEdicao();
  std::vector<std::string> tarefas;
  std::optional<vendas::RecusaCadastro> recusa;
  std::optional<std::int64_t> gravado;
  try {
    // Key 0 stands for a new account. There are three outcomes: an exception, no value with the
    // reason in recusa, or the key of the saved record. The first two leave the page open with its
    // input.
    gravado = vendas::GravaContaCaixa(conn_, k, ins ? 0 : emEdicao, recusa, tarefas);
  } catch (const std::exception& e) {
    ui::showError(ins ? "inserir cadastro de conta do caixa" : "atualizar cadastro de conta do caixa", e.what());
    return;
  }
  if (!gravado) {
    if (recusa) {
      if (!recusa->mensagem.empty()) erro(recusa->mensagem);
      // The refusal names the field by its object name, so the names set in the constructor must
      // match those the saving rules return. An empty message only moves the focus.
      if (auto* w = findChild<QWidget*>(str(recusa->campo))) w->setFocus();
    }
    return;
  }
  // Shows the key the new account was given, which the user may have left blank.
  if (ins) EditControle->setText(QString::number(*gravado));
  iniciaTarefas(tarefas);
  salvo(ins, emEdicao, kLiberar);
}

void TF_CaixaConta::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  if (PageControl->currentWidget() != PaginaGrid) return;
  // No listing means there is nothing to print, so the method ends quietly.
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = "TF_RCaixaConta";
  l->titulo = "Relatorio de Contas do Caixa";
  acesso::ImprimeListagem()(*l);
}

void TF_CaixaConta::Exportar() {
  if (!permite("Botao Exportar")) return;
  if (PageControl->currentWidget() != PaginaGrid) return;
  // Title and cells must be dropped together to stay aligned. A column added after Ativo in
  // Consulta would be the one removed instead.
  auto l = listagemDaGrade(false);
  // The grid's own columns, without the print's active flag.
  l.colunas.pop_back();
  for (auto& linha : l.linhas) linha.pop_back();
  if (l.linhas.empty()) {
    erro("Selecione o registro que deseja exportar.");
    return;
  }
  l.relatorio = "TF_CaixaConta";
  l.titulo = "Exportando dados do Vorlen Sistema para o Excel";
  acesso::ExportaListagem()(l);
}
