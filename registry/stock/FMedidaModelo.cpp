/*
 * Keeps the records that tie a tyre size to a vehicle make, model and year, on top of the list and
 * edit flow of CadastroPadrao. Consulta fills the grid, while carrega brings one record into the
 * form for changing, deleting and viewing. The model list depends on the chosen make and the year
 * list on the chosen model, so they have to be filled in that order. Salvar checks the form,
 * writes it and then starts the tasks that the write collected.
 */
#include "registry/stock/FMedidaModelo.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTableWidget>
#include <algorithm>

#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "registry/stock/MedidaModelo.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }

// Keys are stored as text, so escolhe can find them by the text of a database value. The list ends
// with nothing selected.
void enche(QComboBox* c, const db::Result& r, const char* chave, const char* texto) {
  const QSignalBlocker b(c);
  c->clear();
  for (const auto& l : r) c->addItem(str(l[texto].asString()), str(l[chave].asString()));
  c->setCurrentIndex(-1);
}

// Gives -1 without a selection, and 0 when the stored text is not a number; the handlers stop at
// both.
int chave(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentData().toInt() : -1; }
// findData returns -1 for a key that is not in the list, which leaves the box unselected.
void escolhe(QComboBox* c, const std::string& k) { c->setCurrentIndex(c->findData(str(k))); }

}  // namespace

TF_MedidaModelo::TF_MedidaModelo(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de Associação Medida com Modelo de Veiculos",
                     {"Todos Pesquisáveis", "Controle", "Medida", "Marca", "Modelo", "Ano"}, parent) {
  setObjectName("F_MedidaModelo");
  auto* g = new QGridLayout(PanelPrincipal);
  EditControle = new QLineEdit(PanelPrincipal);
  EditControle->setObjectName("EditControle");
  EditControle->setMaxLength(11);
  const auto lista = [&](const char* nome) {
    auto* c = new QComboBox(PanelPrincipal);
    c->setObjectName(nome);
    return c;
  };
  DBMedida = lista("DBMedida");
  DBMarcaVeic = lista("DBMarcaVeic");
  DBModeloVeic = lista("DBModeloVeic");
  DBAnoMod = lista("DBAnoMod");
  int l = 0;
  for (auto [rotulo, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"Controle", EditControle}, {"Medida", DBMedida}, {"Marca - Veiculo", DBMarcaVeic},
           {"Modelo - Veiculo", DBModeloVeic}, {"Ano Modelo", DBAnoMod}}) {
    g->addWidget(new QLabel(rotulo, PanelPrincipal), l, 0);
    g->addWidget(w, l++, 1);
  }
  // These fire on a choice by the user, not on a selection made from code, which is why carrega
  // calls the two handlers itself.
  connect(DBMarcaVeic, &QComboBox::activated, this, [this] { MarcaEscolhida(); });
  connect(DBModeloVeic, &QComboBox::activated, this, [this] { ModeloEscolhido(); });
  ProcessarAssociaoRetroativa1 = Outros->addAction("Processar Associação Retroativa");
  ProcessarAssociaoRetroativa1->setObjectName("ProcessarAssociaoRetroativa1");
  connect(ProcessarAssociaoRetroativa1, &QAction::triggered, this, [this] { ProcessarAssociacaoRetroativa(); });
}

void TF_MedidaModelo::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

void TF_MedidaModelo::Consulta() {
  // The order must follow the search fields given to the constructor, shifted by one because entry
  // 0 there searches all of them. For example, "Marca" is index 3 and uses colunas[2],
  // fp_marca.marca.
  static const char* colunas[] = {"tmedidamodelo.Controle", "tmedida.Medida", "fp_marca.marca", "fp_modelo.modelo",
                                  "tmedidamodelo.AnoMod"};
  // With no field selected the index is -1, which becomes 0 and searches all columns.
  const int campo = std::clamp(ComboBoxCampos->currentIndex(), 0, 5);
  std::string cond;
  // For all fields this builds five "Like :pT" tests joined by "or", all sharing the one bound
  // pattern. The parentheses in the query keep them together.
  if (campo == 0)
    for (const char* c : colunas) cond += std::string(cond.empty() ? "" : " or ") + c + " Like :pT";
  else
    cond = std::string(colunas[campo - 1]) + " Like :pT";
  const std::string ordem = campo == 0 ? "tmedida.Medida" : colunas[campo - 1];
  // Only the fixed column names are joined into the text; the pattern is bound. The left joins
  // keep an association whose size, make or model row is missing, so it can still be found by its
  // other columns. tmedida.Controle gets an alias so that "Controle" means the key of the
  // association.
  const auto r = conn_.query(
      "SELECT tmedidamodelo.Controle,tmedidamodelo.AnoMod,tmedidamodelo.Data,tmedida.Controle AS Controle_1,"
      "tmedida.Medida,fp_marca.codigo_marca,fp_marca.marca,fp_modelo.codigo_modelo,fp_modelo.modelo FROM "
      "tmedidamodelo LEFT JOIN tmedida ON tmedidamodelo.Medida=tmedida.Controle LEFT JOIN fp_marca ON "
      "tmedidamodelo.Marca=fp_marca.codigo_marca LEFT JOIN fp_modelo ON tmedidamodelo.Modelo=fp_modelo.codigo_modelo"
      " Where (" +
          cond + ") ORDER BY " + ordem + ", fp_modelo.modelo, tmedidamodelo.AnoMod, tmedidamodelo.Data",
      {{"pT", padrao()}});
  preencheGrade(r, {"Controle", "Medida", "Marca Veiculo", "Modelo Veiculo", "Ano Modelo", "Data"},
                {"Controle", "Medida", "marca", "modelo", "AnoMod", "Data"});
}

// Sizes and makes are read again each time. Models and years are only emptied, since they need a
// make and a model first.
void TF_MedidaModelo::limpaEdicao() {
  EditControle->clear();
  try {
    enche(DBMedida, conn_.query("Select Controle,Medida From tmedida Order By Medida"), "Controle", "Medida");
    enche(DBMarcaVeic, conn_.query("Select codigo_marca,marca From fp_marca Order By marca"), "codigo_marca", "marca");
  } catch (const std::exception& e) {
    ui::showError("consultar medidas e marcas", e.what());
  }
  DBModeloVeic->clear();
  DBAnoMod->clear();
}

// The years belong to the previous model, so they are emptied before the models of the new make
// are loaded.
void TF_MedidaModelo::MarcaEscolhida() {
  DBAnoMod->clear();
  if (chave(DBMarcaVeic) <= 0) return;
  enche(DBModeloVeic,
        conn_.query("Select codigo_modelo,modelo,codigo_marca From fp_modelo Where codigo_marca=:pM Order By modelo",
                    {{"pM", std::int64_t{chave(DBMarcaVeic)}}}),
        "codigo_modelo", "modelo");
  DBModeloVeic->setEnabled(true);
}

void TF_MedidaModelo::ModeloEscolhido() {
  if (chave(DBModeloVeic) <= 0) return;
  // The year serves as both key and text because AnoMod is matched and saved by the year itself,
  // not by id_ano.
  enche(DBAnoMod,
        conn_.query("Select id_ano,ano From fp_ano Where codigo_modelo=:pM Order By ano",
                    {{"pM", std::int64_t{chave(DBModeloVeic)}}}),
        "ano", "ano");
  DBAnoMod->setEnabled(true);
}

// Fills the form from one record, or shows a message and returns false when the record is gone,
// with the form already cleared. Each selection must come before the handler that loads the next
// list: make, models, model, years, year. Choosing a model before MarcaEscolhida has run would
// find an empty list and select nothing.
bool TF_MedidaModelo::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto r = conn_.query("SELECT Controle,Medida,Marca,Modelo,AnoMod FROM tmedidamodelo WHERE Controle = :pC",
                             {{"pC", controle}});
  if (r.empty()) {
    ui::showMessage("O Registro que você selecionou não existe no Banco de Dados.", ui::Icon::Exclamation);
    return false;
  }
  EditControle->setText(str(r[0]["Controle"].asString()));
  EditControle->setEnabled(false);
  escolhe(DBMedida, r[0]["Medida"].asString());
  escolhe(DBMarcaVeic, r[0]["Marca"].asString());
  MarcaEscolhida();
  escolhe(DBModeloVeic, r[0]["Modelo"].asString());
  ModeloEscolhido();
  escolhe(DBAnoMod, r[0]["AnoMod"].asString());
  return true;
}

void TF_MedidaModelo::Inserir() {
  if (abreInsercao()) DBMedida->setFocus();
}

void TF_MedidaModelo::Alterar() {
  const auto c = abreAlteracao("alterar Associação", [this](std::int64_t k) { return carrega(k); });
  // An empty result means that no record was opened for change, so no confirmation is asked.
  if (!c) return;
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de Associação Medida com modelo de veiculos.\r\r- Modificar "
                    "uma associação pode implicar em como o sistema se comporta.\r\rConfirma a alteração do registro?",
                    DBMedida, nullptr, "liberar Associação");
}

void TF_MedidaModelo::Excluir() {
  excluiRegistro(
      "excluir Associação", [](std::int64_t) { return false; }, [this](std::int64_t k) { return carrega(k); },
      "Atenção leia como funciona a Exclusão de Associação Medida com modelo de veiculos.\r\r- Excluir uma "
      "associação pode implicar em como o sistema se comporta.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t k) {
        // The tasks collected by the deletion are handed back to excluiRegistro instead of being
        // started here.
        std::vector<std::string> tarefas;
        estoque::ExcluiAssociacao(conn_, k, &tarefas);
        return tarefas;
      },
      "Erro de excessão, não foi possivel excluir o registro em tmedidamodelo.", "liberar Associação");
}

void TF_MedidaModelo::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar Associação", [this](std::int64_t k) { return carrega(k); });
}

void TF_MedidaModelo::Cancelar() { cancela(EmEdicao(), "liberar Associação"); }

// Does nothing unless a record is being inserted or changed. A failed check or an exception
// returns before salvo, so the typed values stay in the form to be corrected.
void TF_MedidaModelo::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  // Unselected lists go in as -1 and an unselected year as empty text, leaving it to
  // ChecaAssociacao to judge them.
  estoque::Associacao a{chave(DBMedida), chave(DBMarcaVeic), chave(DBModeloVeic),
                        DBAnoMod->currentIndex() >= 0 ? DBAnoMod->currentText().toStdString() : std::string(),
                        EditControle->text().trimmed().toStdString()};
  try {
    if (auto r = estoque::ChecaAssociacao(conn_, a, ins, EmEdicao())) {
      erro(r->mensagem);
      // The check names the field by its widget's object name, such as "DBMedida", so those names
      // must stay in step with it. An unknown name just leaves the focus where it is.
      if (auto* w = findChild<QWidget*>(str(r->campo))) w->setFocus();
      return;
    }
    const auto h = hoje();
    // Ten characters and the terminator, as in "2024-03-05".
    char dia[11];
    std::snprintf(dia, sizeof dia, "%04d-%02d-%02d", h.year, h.month, h.day);
    std::vector<std::string> tarefas;
    const auto k = estoque::GravaAssociacao(conn_, a, ins, EmEdicao(), dia, &tarefas);
    // Without a key the save ends here: no task is started and salvo is not called.
    if (!k) return;
    EditControle->setText(QString::number(*k));
    iniciaTarefas(tarefas);
    salvo(ins, *k, "liberar Associação");
  } catch (const acesso::CampoAlemDaColuna& e) {
    erro(e.what());
    if (auto* w = findChild<QWidget*>(str(e.campo()))) w->setFocus();
    return;
  } catch (const std::exception& e) {
    ui::showError(ins ? "inserir Associação" : "atualizar Associação", e.what());
  }
}

void TF_MedidaModelo::ProcessarAssociacaoRetroativa() {
  // Inserting associations needs the right to insert them.
  if (!permite("Botao Inserir")) return;
  std::vector<std::string> tarefas;
  try {
    estoque::AssociacaoRetroativa(conn_, &tarefas);
  } catch (const std::exception& e) {
    ui::showError("Cadastrar Associação Medida, Modelo", e.what());
  }
  // Runs after an error too, so tasks collected before the failure are still started and the grid
  // shows what is now stored.
  iniciaTarefas(tarefas);
  consultar();
}

void TF_MedidaModelo::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  if (PageControl->currentWidget() != PaginaGrid) return;
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = "TF_RMedidaModelo";
  l->titulo = "Listagem de Associação Medida com Modelo de Veiculos";
  // Six headings in the same order as the grid columns set up by Consulta; a change to one needs
  // the same change in the other.
  l->colunas = {"Controle", "Medida", "Marca - Veiculo", "Modelo - Veiculo", "Ano - Modelo", "Data"};
  acesso::ImprimeListagem()(*l);
}

void TF_MedidaModelo::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_MedidaModelo", true);
}
