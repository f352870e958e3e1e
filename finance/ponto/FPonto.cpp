/*
 * Lets the user list, insert, change and delete time-clock marks. The list joins the name filter
 * with the chosen period, and the form is filled by carrega for an existing mark or emptied by
 * limpaEdicao for a new one. Salvar checks the form with RecusaMarcacao and hands it to
 * InsereMarcacao or AlteraMarcacao, depending on the state of the screen. Each write carries an
 * Autoria with the user, the time and the reason. Permissions, edit states and locks are reached
 * through the calls inherited from CadastroPadrao.
 */
#include "finance/ponto/FPonto.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>

#include "access/Logado.h"
#include "finance/ponto/Marcacao.h"
#include "screens/TelaComum.h"
#include "platform/ui/messages.h"

namespace {
// fromStdString reads the bytes as UTF-8, so texts passed here must be in that encoding.
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TF_Ponto::TF_Ponto(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Administração do Ponto", {"Funcionario"}, parent) {
  setObjectName("F_Ponto");
  DbFuncionario = new QComboBox(PanelPrincipal);
  DbFuncionario->setObjectName("DbFuncionario");
  DbFuncionario->setMaxVisibleItems(10);
  EditData = new QDateEdit(PanelPrincipal);
  EditData->setObjectName("EditData");
  EditData->setDisplayFormat("dd/MM/yyyy");
  EditData->setCalendarPopup(true);
  // Eight characters are the length of "hh:mm:ss".
  EditHora = acesso::EditLimitado(PanelPrincipal, "EditHora", 8);
  CBTipoMarcacao = new QComboBox(PanelPrincipal);
  CBTipoMarcacao->setObjectName("CBTipoMarcacao");
  for (const auto& t : ponto::TiposMarcacao()) CBTipoMarcacao->addItem(q(t));
  EditJustificativa = acesso::EditMaiusculo(PanelPrincipal, "EditJustificativa", 100);
  auto* g = new QGridLayout(PanelPrincipal);
  const std::pair<const char*, QWidget*> campos[] = {{"Fucionario", DbFuncionario},
                                                     {"Data Marcação", EditData},
                                                     {"Hora Marcação", EditHora},
                                                     {"Tipo Marcação", CBTipoMarcacao},
                                                     {"Justificativa", EditJustificativa}};
  int linha = 0;
  for (const auto& [rotulo, w] : campos) {
    g->addWidget(new QLabel(rotulo, PanelPrincipal), linha, 0);
    // The row number advances only here, after the label has taken the same row.
    g->addWidget(w, linha++, 1);
  }
  // linha is now 5, one past the last field; this empty row takes the spare height and keeps the
  // fields together at the top.
  g->setRowStretch(linha, 1);
  // The time mask: digits only, ":" after the hours and the minutes.
  connect(EditHora, &QLineEdit::textEdited, this, [this](const QString& t) {
    // textEdited fires for the user's typing and not for setText, so the correction below does not
    // call this handler again and a time loaded by carrega is shown as stored.
    const QString m = q(ponto::DigitaHora(t.toStdString()));
    // Rewritten only when the mask changed something; otherwise the cursor would jump to the end
    // at each key.
    if (m != t) {
      EditHora->setText(m);
      EditHora->setCursorPosition(static_cast<int>(m.size()));
    }
  });
  // The callback clears the quick search before querying, so a new period is not narrowed by an
  // old search text.
  Periodo.monta(*this, GBPeriodo, DataInicial, DataFinal, hoje, [this] {
    EditCriterioRapido->clear();
    consultar();
  });
  acesso::CoresFoco(this);
  // Comes after Periodo is set up, because sqlLista takes its date condition from it.
  consultar();
}

// The text and p belong together: the name goes in as a parameter, and Periodo.condicao receives
// the same p for its part of the condition.
std::string TF_Ponto::sqlLista(db::Params& p) const {
  p.set("pNome", padrao());
  return "SELECT m.Controle, m.DataMarcacao, m.HoraMarcacao, f.Nome, m.TipoMarcacaoDescricao, m.TipoRegistroDescricao, "
         "m.Justificativa, m.Funcionario FROM tpontomarcacao m LEFT JOIN tfunc f ON m.Funcionario = f.Controle WHERE "
         "f.Nome LIKE :pNome" +
         Periodo.condicao("m.DataMarcacao", p) + " ORDER BY m.DataMarcacao DESC, m.HoraMarcacao DESC";
}

void TF_Ponto::Consulta() {
  db::Params p;
  // Built in its own statement so that p is filled before the query receives it.
  const std::string sql = sqlLista(p);
  // Headings and columns are matched by position; "Funcionario" shows the name, not the code.
  preencheGrade(conn_.query(sql, p),
                {"Controle", "Data Marcação", "Hora Marcação", "Funcionario", "Tipo Marcação", "Tipo Registro",
                 "Justificativa"},
                {"Controle", "DataMarcacao", "HoraMarcacao", "Nome", "TipoMarcacaoDescricao", "TipoRegistroDescricao",
                 "Justificativa"});
}

void TF_Ponto::carregaFuncionarios() {
  DbFuncionario->clear();
  // The blank first entry carries 0, which Salvar treats as no employee chosen.
  DbFuncionario->addItem(QString(), 0);
  for (const auto& r : conn_.query("Select Controle,Nome From tfunc Where Ativo IS NULL Order by Nome"))
    DbFuncionario->addItem(q(r["Nome"].asString()), QVariant::fromValue<qlonglong>(r["Controle"].asInt()));
}

void TF_Ponto::limpaEdicao() {
  DbFuncionario->setCurrentIndex(0);
  EditData->setDate(ponto::ParaQDate(hoje()));
  EditHora->clear();
  // Leaves no type selected, so the user has to choose one instead of saving a default unnoticed.
  CBTipoMarcacao->setCurrentIndex(-1);
  EditJustificativa->clear();
}

// The list is loaded and the form emptied before the row is read, so a missing record leaves no
// values of an earlier one on screen.
bool TF_Ponto::carrega(std::int64_t controle) {
  carregaFuncionarios();
  limpaEdicao();
  const auto r = conn_.query("SELECT Funcionario, DataMarcacao, HoraMarcacao, TipoMarcacaoDescricao, Justificativa "
                             "FROM tpontomarcacao WHERE Controle = :pC",
                             {{"pC", controle}});
  if (r.empty()) {
    ui::showMessage("O Registro que você selecionou não existe no Banco de Dados.", ui::Icon::Error);
    return false;
  }
  // The list holds active employees only. An inactive one is added by code, 57 as "(57)", so the
  // mark keeps its employee when it is saved.
  const int i = DbFuncionario->findData(QVariant::fromValue<qlonglong>(r[0]["Funcionario"].asInt()));
  if (i < 0)
    DbFuncionario->addItem("(" + QString::number(r[0]["Funcionario"].asInt()) + ")",
                           QVariant::fromValue<qlonglong>(r[0]["Funcionario"].asInt()));
  // With i at -1 the entry just added is the last one, at count() - 1.
  DbFuncionario->setCurrentIndex(i < 0 ? DbFuncionario->count() - 1 : i);
  EditData->setDate(ponto::ParaQDate(r[0]["DataMarcacao"].asDate()));
  EditHora->setText(q(r[0]["HoraMarcacao"].asString()));
  // A stored description that is not in the list gives -1, which leaves the type unselected.
  CBTipoMarcacao->setCurrentIndex(CBTipoMarcacao->findText(q(r[0]["TipoMarcacaoDescricao"].asString())));
  EditJustificativa->setText(q(r[0]["Justificativa"].asString()));
  return true;
}

void TF_Ponto::Inserir() {
  if (!abreInsercao()) return;
  carregaFuncionarios();
  limpaEdicao();
  DbFuncionario->setFocus();
}

void TF_Ponto::Alterar() {
  const auto c = abreAlteracao("alterar administração de ponto", [&](std::int64_t k) { return carrega(k); });
  if (!c) return;
  // The employee cannot be changed on an existing mark. Salvar still reads the code, since a
  // disabled combo box keeps its selection.
  DbFuncionario->setEnabled(false);
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de uma Marcação de Ponto.\r\r- Modificar uma marcação de "
                    "ponto pode implicar em como o sistema se comporta.\r\rConfirma a alteração do registro?",
                    EditData, nullptr, "liberar administração de ponto");
}

void TF_Ponto::Excluir() {
  excluiRegistro(
      "excluir administração de ponto", [](std::int64_t) { return false; }, [&](std::int64_t k) { return carrega(k); },
      "Atenção leia como funciona a Exclusão de uma Marcação de Ponto.\r\r- Excluir uma marcação de ponto pode causar "
      "desordem no fechamento da jornada.\r\rConfirma a exclusão do registro?",
      [&](std::int64_t k) {
        // A prompt that returns nothing is passed on as an empty reason, leaving the decision to
        // ExcluiMarcacao.
        const auto motivo = ui::inputBox("Exclusão de marcação", "Informe o motivo da exclusão");
        ponto::ExcluiMarcacao(conn_, k, {UsuarioLogado, agora(), motivo.value_or("")});
        return std::vector<std::string>{};
      },
      "Ação: Tentativa de excluir administração de ponto.\r\rErro: o registro não pôde ser excluido.\r\r"
      "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.",
      "liberar administração de ponto");
}

void TF_Ponto::Visualizar() {
  visualizaRegistro("visualizar administração de ponto", [&](std::int64_t c) { return carrega(c); });
}

void TF_Ponto::Salvar() {
  const bool inserindo = Estado() == "Inserindo";
  // Outside insertion and alteration there is nothing to save.
  if (!inserindo && Estado() != "Alterando") return;
  ponto::DadosMarcacao d{DbFuncionario->currentData().toLongLong(), ponto::DeQDate(EditData->date()),
                         EditHora->text().toStdString(), CBTipoMarcacao->currentText().toStdString(), {}};
  // After a refusal the focus goes to the first cause in this order: no employee, no time,
  // otherwise the type.
  if (const auto recusa = ponto::RecusaMarcacao(d)) {
    ui::showMessage(*recusa, ui::Icon::Error);
    (d.funcionario < 1 ? static_cast<QWidget*>(DbFuncionario)
     : d.hora.empty()  ? static_cast<QWidget*>(EditHora)
                       : static_cast<QWidget*>(CBTipoMarcacao))
        ->setFocus();
    return;
  }
  // The justification travels as the reason in Autoria, not as part of the mark's data.
  const ponto::Autoria a{UsuarioLogado, agora(), EditJustificativa->text().toStdString()};
  try {
    if (inserindo)
      ponto::InsereMarcacao(conn_, d, a);
    else
      ponto::AlteraMarcacao(conn_, EmEdicao(), d, a);
  } catch (const ponto::MotivoObrigatorio& e) {
    // Handled apart from other errors, so the user lands on the field that is missing.
    ui::showMessage(e.what(), ui::Icon::Error);
    EditJustificativa->setFocus();
    return;
  } catch (const std::exception& e) {
    ui::showError(inserindo ? "inserir administração de ponto" : "atualizar administração de ponto", e.what());
    return;
  }
  // Reached only after a successful write; the failures above return first and leave the typed
  // values in the form.
  salvo(inserindo, EmEdicao(), "liberar administração de ponto");
}

void TF_Ponto::Cancelar() { cancela(EmEdicao(), "liberar administração de ponto"); }

void TF_Ponto::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  // Empty when there is no listing to print.
  auto l = listagemParaImprimir();
  if (!l) return;
  l->relatorio = "TF_RPonto";
  l->titulo = "Listagem da Relação da Marcação de Ponto";
  acesso::ImprimeListagem()(*l);
}

void TF_Ponto::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_Ponto", true);
}
