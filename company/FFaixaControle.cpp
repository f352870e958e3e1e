/*
 * Lists the rows of `tfaixacontrole`, opens one for viewing or changing, and writes back its
 * start, current and end numbers. A change runs from Alterar, which loads the row through carrega,
 * to Salvar, which parses the three fields, collects the ranges of the other active branches,
 * validates and stores. carrega leaves behind what that save needs: the row's key, the table name
 * to ask the branches about, and the current number as it was read. Those three are reset together
 * with the fields, so they describe the row on the page or nothing.
 */
#include "company/FFaixaControle.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>

#include "company/Filiais.h"
#include "screens/TelaComum.h"
#include "lib/Numeracao.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace {

// Seconds each other branch gets to tell its range before the save goes on without it.
constexpr unsigned kTempoConsulta = 5;

// An empty field becomes nullopt and so stays distinct from a typed 0. The edit takes up to 11
// digits, so 99999999999 parses as a qlonglong but is above 2147483647, the largest signed 32-bit
// value, and throws; callers must catch.
std::optional<std::int64_t> numero(const QLineEdit* e) {
  if (e->text().isEmpty()) return std::nullopt;
  bool ok = false;
  const qlonglong v = e->text().toLongLong(&ok);
  if (!ok || v > 2147483647LL) throw std::out_of_range("número fora da faixa");
  return v;
}

// NULL becomes an empty field, which numero turns back into nullopt, so an untouched NULL is still
// NULL when the page is saved.
QString texto(const db::Field& f) { return f.isNull() ? QString() : QString::fromStdString(f.asString()); }

// The same table's range at every other active branch that answers.
std::vector<lib::FaixaOutraLoja> faixasDasFiliais(db::Connection& c, const std::string& tabela) {
  std::vector<lib::FaixaOutraLoja> out;
  for (const auto& f : filiais::OutrasFiliaisAtivas(c, CnpjEmpresa(c))) {
    try {
      // The connection belongs to one pass of the loop and the try sits inside it, so a branch
      // that fails is skipped and the next one is still asked. Ranges pushed before a failure stay
      // in the list.
      db::Connection ramo;
      ramo.connect(filiais::ParametrosConexao(f, kTempoConsulta));
      // A row with either end NULL is no interval and is left out of the comparison.
      for (const auto& r : ramo.query("SELECT Inicial, Final FROM tfaixacontrole WHERE Tabela = :pT", {{"pT", tabela}}))
        if (!r["Inicial"].isNull() && !r["Final"].isNull())
          out.push_back({f.nome, r["Inicial"].asInt(), r["Final"].asInt()});
    } catch (const std::exception&) {
      // A branch that does not answer cannot be compared; the save does not wait for it.
    }
  }
  return out;
}

}  // namespace

TF_FaixaControle::TF_FaixaControle(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de Faixa de Controle", {"Todos Pesquisáveis", "Controle", "Janela"}, parent) {
  setObjectName("F_FaixaControle");
  auto edit = [this](const char* nome, bool digitos) {
    auto* e = new QLineEdit(PanelPrincipal);
    e->setObjectName(nome);
    // Eleven digits is more than a 32-bit key can have, so the length alone does not bound the
    // value; numero checks it on saving.
    e->setMaxLength(digitos ? 11 : 50);
    if (digitos) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    return e;
  };
  EditControle = edit("EditControle", false);
  EditJanela = edit("EditJanela", false);
  EditInicial = edit("EditInicial", true);
  EditAtual = edit("EditAtual", true);
  EditFinal = edit("EditFinal", true);
  EditInicial->setToolTip(
      "Controle Inicial\nNo caso da primeira filial cadastrada é obrigatorio inicial com 1 mesmo que o atual seja "
      "diferente.");
  auto* g = new QGridLayout(PanelPrincipal);
  int l = 0;
  for (auto [rotulo, w] : std::initializer_list<std::pair<const char*, QWidget*>>{{"Controle", EditControle},
                                                                                  {"Janela", EditJanela},
                                                                                  {"Controle Inicial", EditInicial},
                                                                                  {"Controle Atual", EditAtual},
                                                                                  {"Controle Final", EditFinal}}) {
    g->addWidget(new QLabel(rotulo, PanelPrincipal), l, 0);
    g->addWidget(w, l++, 1);
  }
  g->setRowStretch(l, 1);
  // This page adds and removes no rows: Inserir has an empty body and Excluir stops after its
  // permission check, so both buttons start disabled.
  BotaoInserir->setEnabled(false);
  BotaoExcluir->setEnabled(false);
  acesso::CoresFoco(this);
  // Needs the five edits to exist already, since it clears each of them.
  limpaEdicao();
  voltaLista(false);
}

void TF_FaixaControle::Consulta() {
  auto espera = ui::openWait("Consultando Dados Aguarde...");
  const int campo = ComboBoxCampos->currentIndex();
  // The condition is one of three fixed texts and the typed criterion travels as the parameter
  // :pP, so user text does not become part of the SQL. Index 0, and any other than 1 or 2,
  // searches both columns.
  const std::string cond = campo == 1   ? "Controle LIKE :pP ORDER BY Controle"
                           : campo == 2 ? "Janela LIKE :pP ORDER BY Janela"
                                        : "Controle LIKE :pP OR Janela LIKE :pP ORDER BY Controle";
  // The headings and the column names are paired by position, so a column added to one list must
  // be added at the same place in the other.
  preencheGrade(
      conn_.query("SELECT Controle, Janela, Inicial, Atual, Final, Edit FROM tfaixacontrole WHERE " + cond,
                  {{"pP", padrao()}}),
      {"Controle", "Janela", "Controle Inicial", "Controle Atual", "Controle Final"},
      {"Controle", "Janela", "Inicial", "Atual", "Final"});
}

// An editando_ of 0 means that no row is loaded.
void TF_FaixaControle::limpaEdicao() {
  editando_ = 0;
  tabelaEditada_.clear();
  atualLido_.reset();
  for (auto* e : {EditControle, EditJanela, EditInicial, EditAtual, EditFinal}) e->clear();
}

bool TF_FaixaControle::carrega(std::int64_t controle) {
  // Clearing comes before the query, so a row that has vanished leaves an empty page and not the
  // values of the one opened before.
  limpaEdicao();
  auto r = conn_.query("SELECT Controle, Janela, Tabela, Inicial, Atual, Final FROM tfaixacontrole WHERE Controle = :pC",
                       {{"pC", controle}});
  if (r.empty()) {
    ui::showMessage("O Registro que você selecionou não existe no Banco de Dados.", ui::Icon::Error);
    return false;
  }
  editando_ = controle;
  tabelaEditada_ = r[0]["Tabela"].asString();
  // The current number is kept as read, apart from what the user types over it; SalvaFaixaControle
  // receives both. It stays empty when the column is NULL.
  if (!r[0]["Atual"].isNull()) atualLido_ = r[0]["Atual"].asInt();
  EditControle->setText(texto(r[0]["Controle"]));
  EditJanela->setText(texto(r[0]["Janela"]));
  EditInicial->setText(texto(r[0]["Inicial"]));
  EditAtual->setText(texto(r[0]["Atual"]));
  EditFinal->setText(texto(r[0]["Final"]));
  return true;
}

void TF_FaixaControle::Alterar() {
  const std::int64_t c = selecionado();
  if (!permite("Botao Alterar")) return;
  if (!abreRegistro(c, "Alterando", "A", "alterar cadastro de Faixa de Controle", true, [&] { return podeMexer(c); },
                    [&] { return carrega(c); }))
    return;
  // The key and the window name identify the range, so they are locked after loading; the three
  // numbers stay open to change.
  EditControle->setEnabled(false);
  EditJanela->setEnabled(false);
  // The question comes after the row has been opened for changing, so a "no" has to go through
  // desisteDaAlteracao and cannot simply return.
  if (ui::confirm("Atenção leia como funciona a Alteração de uma Faixa de Controle.\n\n- Modificar uma Faixa de "
                  "Controle pode implicar em como o sistema se comporta.\n- No campo controle do referido cadastro "
                  "alterado.\n\nConfirma a alteração do registro?")) {
    EditInicial->setFocus();
    return;
  }
  desisteDaAlteracao(c, "liberar cadastro de Faixa de Controle");
}

void TF_FaixaControle::Excluir() { permite("Botao Excluir"); }

void TF_FaixaControle::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  // The same button opens and closes the view: a second press clears the page and goes back to the
  // list.
  if (Estado() == "Visualizando") {
    limpaEdicao();
    voltaLista(false);
    return;
  }
  const std::int64_t c = selecionado();
  abreRegistro(c, "Visualizando", nullptr, "visualizar cadastro de Faixa de Controle", false,
               [&] { return registroExiste(c); }, [&] { return carrega(c); });
}

void TF_FaixaControle::Salvar() {
  if (Estado() != "Alterando") return;
  lib::FaixaControle f;
  try {
    // All three numbers are parsed before anything else happens, so one out of range ends the save
    // with no branch contacted and nothing written.
    f = {numero(EditInicial), numero(EditAtual), numero(EditFinal)};
  } catch (const std::exception&) {
    ui::showMessage("Não foi possivel atualizar o registro de Faixa de Controle.", ui::Icon::Error);
    return;
  }
  std::string recusa;
  {
    // The inner block ends the wait window's life before a refusal is shown.
    auto espera = ui::openWait("Consultando Dados Aguarde...");
    try {
      // Without a start there is no range to compare, so the branches are not contacted and the
      // check gets an empty list. An exception here becomes the refusal text, which also stops the
      // save.
      recusa = lib::ValidaFaixaControle(f, f.inicial ? faixasDasFiliais(conn_, tabelaEditada_)
                                                     : std::vector<lib::FaixaOutraLoja>{});
    } catch (const std::exception& e) {
      recusa = e.what();
    }
  }
  if (!recusa.empty()) {
    ui::showMessage(recusa, ui::Icon::Error);
    EditInicial->setFocus();
    return;
  }
  try {
    lib::SalvaFaixaControle(conn_, editando_, f, atualLido_);
  } catch (const std::exception&) {
    ui::showMessage("Não foi possivel atualizar o registro de Faixa de Controle.", ui::Icon::Error);
    return;
  }
  // Reached only after the row was stored; on the earlier returns the page stays in "Alterando"
  // and the user can correct and retry.
  salvo(false, editando_, "liberar cadastro de Faixa de Controle");
}

void TF_FaixaControle::Cancelar() { cancela(editando_, "liberar cadastro de Faixa de Controle"); }

void TF_FaixaControle::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = "TF_RFaixaControle";
  l->titulo = "Listagem da Relação das Faixas de Controle";
  acesso::ImprimeListagem()(*l);
}

void TF_FaixaControle::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_FaixaControle", false);
}
