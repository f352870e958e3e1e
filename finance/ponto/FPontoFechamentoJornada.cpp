/*
 * Lists and edits the closed working days of tpontofechamentojornada, and changes many of them at
 * once from the menus. The first showing closes the days up to yesterday and then lists. Single
 * edits travel from the page through DiaDaPagina to SalvaDia. Bulk changes take their keys from
 * the grid through Listados, so the filters decide what they touch: Reclassificar writes after one
 * confirmation, while Corrige builds a preview, shows it and writes after a second one. Saving,
 * importing a certificate and both bulk paths obtain user, time and reason from Motivo and stop
 * when it returns nothing.
 */
#include "finance/ponto/FPontoFechamentoJornada.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTableWidget>

#include <fstream>
#include <sstream>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "finance/ponto/Fechamento.h"
#include "finance/ponto/Marcacao.h"
#include "finance/ponto/RPontoFechamentoJornada.h"
#include "lib/ConsultaCampo.h"
#include "lib/date_helpers.h"
#include "lib/validators.h"
#include "lib/text_helpers.h"
#include "lib/Bloqueio.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/rtl/format.h"
#include "screens/TelaComum.h"
#include "platform/ui/messages.h"

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }
// An empty field becomes "no value" instead of empty text, so a mark that was not made stays
// distinct from one at "00:00:00".
std::optional<std::string> campo(const QLineEdit* e) {
  if (e->text().isEmpty()) return std::nullopt;
  return s(e->text());
}
const char* kRecusaAlteracao = "Atenção redobrada, leia como funciona este menu ";
}  // namespace

// The order of the criteria is used as an index: sqlLista switches on the position in this list,
// with 0 for the search over several columns and 1 to 4 for a single criterion. A new or moved
// entry needs the same change there.
TF_PontoFechamentoJornada::TF_PontoFechamentoJornada(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Fechamento de Jornada",
                     {"Todos Pesquisáveis", "Funcionario", "Dia da Semana", "Tipo de Jornada", "Tipo de Horario"},
                     parent) {
  setObjectName("F_PontoFechamentoJornada");
  DbFuncionario = new QComboBox(PanelPrincipal);
  DbFuncionario->setObjectName("DbFuncionario");
  EditData = new QDateEdit(PanelPrincipal);
  EditData->setObjectName("EditData");
  EditData->setDisplayFormat("dd/MM/yyyy");
  EditData->setCalendarPopup(true);
  EditDiaSemana = acesso::EditMaiusculo(PanelPrincipal, "EditDiaSemana", 8);
  EditDiaSemana->setReadOnly(true);
  DbClassificacao = new QComboBox(PanelPrincipal);
  DbClassificacao->setObjectName("DbClassificacaoJornada");
  DbHorario = new QComboBox(PanelPrincipal);
  DbHorario->setObjectName("DbHorario");
  EditInicio = acesso::EditLimitado(PanelPrincipal, "EditInicio", 8);
  EditFim = acesso::EditLimitado(PanelPrincipal, "EditFim", 8);
  EditEsperada = acesso::EditLimitado(PanelPrincipal, "EditEsperada", 8);
  EditRealizada = acesso::EditLimitado(PanelPrincipal, "EditRealizada", 8);
  // These four are results, not input: start, end and expected hours are copied from the chosen
  // schedule, and the realized hours are calculated from the marks or copied with them.
  for (auto* e : {EditInicio, EditFim, EditEsperada, EditRealizada}) e->setReadOnly(true);
  auto* g = new QGridLayout(PanelPrincipal);
  int linha = 0;
  // Each logical column takes two grid columns, label and field: col 0 uses 0 and 1, col 1 uses 2
  // and 3. The row is not advanced here, so two calls can share a line and the caller steps linha
  // itself.
  auto poe = [&](const char* rotulo, QWidget* w, int col = 0) {
    g->addWidget(new QLabel(rotulo, PanelPrincipal), linha, col * 2);
    g->addWidget(w, linha, col * 2 + 1);
  };
  poe("Fucionario", DbFuncionario);
  ++linha;
  poe("Data", EditData);
  poe("Dia da Semana", EditDiaSemana, 1);
  ++linha;
  poe("Tipo de Jornada", DbClassificacao);
  poe("Tipo de Horario", DbHorario, 1);
  ++linha;
  poe("Inicio", EditInicio);
  poe("Fim", EditFim, 1);
  ++linha;
  for (int i = 0; i < 5; ++i) {
    // Gives "01" to "05", the suffixes that the entry and exit columns of the schedule table also
    // use.
    const std::string n = "0" + std::to_string(i + 1);
    EditEntrada[i] = acesso::EditLimitado(PanelPrincipal, ("EditEntrada" + n).c_str(), 8);
    EditSaida[i] = acesso::EditLimitado(PanelPrincipal, ("EditSaida" + n).c_str(), 8);
    g->addWidget(new QLabel(q("Entrada " + n), PanelPrincipal), linha, 0);
    g->addWidget(EditEntrada[i], linha, 1);
    g->addWidget(new QLabel(q("Saida " + n), PanelPrincipal), linha, 2);
    g->addWidget(EditSaida[i], linha++, 3);
    for (auto* e : {EditEntrada[i], EditSaida[i]}) {
      // DigitaHora formats the text while it is typed. setText does not emit textEdited, so the
      // correction does not come back into this handler.
      connect(e, &QLineEdit::textEdited, this, [e](const QString& t) {
        const QString m = q(ponto::DigitaHora(s(t)));
        if (m != t) {
          e->setText(m);
          e->setCursorPosition(static_cast<int>(m.size()));
        }
      });
      connect(e, &QLineEdit::editingFinished, this, [this, e] {
        // A cleared field is a valid edit, meaning that the mark does not exist, and the total has
        // to be calculated without it.
        if (e->text().isEmpty()) return Recalcula();
        // Eight characters are demanded besides a valid time, so "08:00" with its five is refused
        // and "08:00:00" is taken. A refused text is removed and the focus returns to the field.
        if (!lib::ValidaHora(s(e->text())) || e->text().size() != 8) {
          ui::showMessage("Horario invalido.", ui::Icon::Error);
          e->clear();
          e->setFocus();
          return;
        }
        Recalcula();
      });
    }
  }
  poe("Qtd Esperada", EditEsperada);
  poe("Qtd Realizada", EditRealizada, 1);
  g->setRowStretch(++linha, 1);
  // dateChanged is also emitted when code sets another date, so the weekday follows both the user
  // and the loading of a record.
  connect(EditData, &QDateEdit::dateChanged, this,
          [this](const QDate& d) { EditDiaSemana->setText(q(lib::RetornaDiaSemana(ponto::DeQDate(d)))); });
  // activated is emitted for a choice made by the user and not for setCurrentIndex. That lets
  // carrega select the stored entries without TrataJornadaHorario wiping or replacing the times of
  // the record.
  connect(DbClassificacao, &QComboBox::activated, this, [this] { TrataJornadaHorario(); });
  connect(DbHorario, &QComboBox::activated, this, [this] { TrataJornadaHorario(); });

  ComboBoxDia = new QComboBox(PanelFiltroRapido);
  ComboBoxDia->setObjectName("ComboBoxDia");
  // The order matters: sqlLista adds the index to a fixed date to find the weekday, with 0 for no
  // weekday filter.
  ComboBoxDia->addItems({"Tod", "Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"});
  Periodo.monta(*this, GBPeriodo, DataInicial, DataFinal, hoje, [this] {
    EditCriterioRapido->clear();
    consultar();
  });
  if (auto* l = qobject_cast<QHBoxLayout*>(PanelFiltroRapido->layout())) l->insertWidget(l->indexOf(GBPeriodo) + 1, ComboBoxDia);
  // Connected after the entries are in place, because adding the first one to an empty box changes
  // the index and would already start a listing.
  connect(ComboBoxDia, &QComboBox::currentIndexChanged, this, [this] { consultar(); });

  // Menus.
  auto* fechamento = MainMenu1->addMenu("Fechamento");
  fechamento->addAction("Realizar Fechamento de Hoje", this, [this] {
    if (!VerificaPermissao(conn_, "Menu Fechamento Dia Corrente", "TF_PontoFechamentoJornada")) return;
    // Includes the current day, which the closing at the first showing leaves out by stopping at
    // yesterday.
    RealizaFechamento(hoje());
  });
  auto* atestado = MainMenu1->addMenu("Atestado");
  atestado->addAction("Aplicar nos registros listados", this, [this] {
    // The number is the classification key given to Reclassifica. Consulta paints days of
    // classification 4 blue.
    Reclassificar("Menu Ferias Aplicar", 4,
                  std::string(kRecusaAlteracao) + "definir periodo de licença saude.\r\r- Será definido como licença "
                  "saude todos os lancamentos listados neste momento.\r\r- Clique em Yes se sabe realmente o que esta "
                  "fazendo.\r\rConfirma efetuar a alteração?",
                  "definir periodo de licença saude");
  });
  atestado->addAction("Importar", this, [this] {
    if (!VerificaPermissao(conn_, "Menu Atestado Importar", "TF_PontoFechamentoJornada")) return;
    const std::int64_t k = selecionado();
    if (!k) return;
    const QString arquivo = QFileDialog::getOpenFileName(this, "Selecionar arquivo no formato *.pdf", {},
                                                         "Arquivos no Formato *.pdf (*.pdf)");
    if (arquivo.isEmpty()) return;
    // The file is read whole, in binary mode, before the reason is asked. Cancelling either the
    // file dialog or the reason leaves the database as it was.
    std::ifstream f(arquivo.toStdString(), std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    const auto a = Motivo("Importar atestado");
    if (!a) return;
    try {
      ponto::ImportaAtestado(conn_, k, o.str(), hoje(), *a);
    } catch (const ponto::AtestadoGrande& e) {
      ui::showMessage(e.what(), ui::Icon::Error);
      return;
    } catch (const std::exception& e) {
      ui::showMessage("Ação: Tentativa de importar arquivo PDF\r\rErro: " + std::string(e.what()) + "\r\r" +
                          ui::kSupportSolution,
                      ui::Icon::Error);
      return;
    }
    consultar();
    ui::showMessage("Parabens registro alterado com sucesso.");
  });
  atestado->addAction("Exportar", this, [this] {
    if (!VerificaPermissao(conn_, "Menu Atestado Exportar", "TF_PontoFechamentoJornada")) return;
    const std::int64_t k = selecionado();
    // No selected row and no stored certificate both end as an empty result, so one message serves
    // the two cases.
    const auto bytes = k ? ponto::ExportaAtestado(conn_, k) : std::nullopt;
    if (!bytes) {
      ui::showMessage("Arquivo não encontrado no Banco de Dados.", ui::Icon::Error);
      return;
    }
    const auto d = ponto::LeDiaPorChave(conn_, k, false);
    // The employee's name and the date of the day are used to propose a file name; the user may
    // change it in the dialog.
    const std::string nome = lib::RetornaValorCampo(conn_, "Nome", "tfunc", "Controle", std::to_string(d->funcionario));
    const QString destino = QFileDialog::getSaveFileName(
        this, "Exportar arquivo no formato *.pdf",
        q(ponto::NomeArquivoAtestado(lib::PrimeiraLetraMaiuscula(nome), d->data)), "Arquivos *.pdf (*.pdf)");
    if (destino.isEmpty()) return;
    // The temporary stream closes the file at the end of the statement, before success is
    // announced.
    std::ofstream(destino.toStdString(), std::ios::binary) << *bytes;
    ui::showMessage("Parabens arquivo PDF do atestado foi exportado com sucesso.");
  });
  MainMenu1->addMenu("Ferias")->addAction("Aplicar nos registros listador", this, [this] {
    // Classification 8 here and 10 in the suspension menu are the two that Consulta paints green.
    Reclassificar("Menu Ferias Aplicar", 8,
                  std::string(kRecusaAlteracao) + "definir periodo de ferias.\r\r- Será definido como ferias todos os "
                  "lancamentos listados neste momento.\r\r- Clique em Yes se sabe realmente o que esta "
                  "fazendo.\r\rConfirma efetuar a alteração?",
                  "definir periodo de ferias");
  });
  MainMenu1->addMenu("Suspensão")->addMenu("Aplicar nos registros listador")->addAction("110 - Suspensão Governo", this, [this] {
    Reclassificar("Menu Suspensao Governo Aplicar", 10,
                  std::string(kRecusaAlteracao) + "definir suspensão governo.\r\r- Será definido como suspensão "
                  "governo todos os lancamentos listados neste momento.\r\r- Clique em Yes se sabe realmente o que "
                  "esta fazendo.\r\rConfirma efetuar a alteração?",
                  "definir periodo de suspensão governo");
  });
  // The actions below hand Corrige a callback that asks for the values and returns a preview; the
  // writing is left to Corrige. A cancelled prompt is reported by a default Correcao, whose acao
  // is empty, and invalid input by an exception whose text is shown.
  CorrigirMarcacoes = Outros->addMenu("Corrigir Marcações");
  // The first argument completes the opening sentence, the second begins the description of what
  // happens to the listed days. The actions capture this helper by value, because the constructor
  // has ended by the time they run.
  auto texto = [](const char* o, const char* a) {
    return std::string(kRecusaAlteracao) + o + ".\r\r- " + a +
           " todos os lancamentos listados neste momento.\r\r- Clique em Yes se sabe realmente o que esta "
           "fazendo.\r\rConfirma efetuar a alteração?";
  };
  CorrigirMarcacoes->addAction("Alterar Funcionario", this, [this, texto] {
    Corrige(texto("alterar funcionario", "Será alterado o funcionario de"), [this](const std::vector<std::int64_t>& k) {
      const auto v = ui::inputBox("Todos registros listados receberam novo funcionario", "Informe o controle do novo funcionario");
      if (!v) return ponto::Correcao{};
      bool ok = false;
      const auto f = q(*v).toLongLong(&ok);
      // ok is false for empty text or anything that is not a whole number. Without this test such
      // input would go on as employee 0.
      if (!ok) throw db::Error("Controle do funcionario invalido.");
      return ponto::PreviaAlteraFuncionario(conn_, k, f);
    });
  });
  CorrigirMarcacoes->addAction("Alterar Ano da Marcação", this, [this, texto] {
    Corrige(texto("alterar ano da marcação", "Será alterado o ano da data de marcação de"),
            [this](const std::vector<std::int64_t>& k) {
              const auto v = ui::inputBox("Todos registros listados receberam novo ano da data de marcação",
                                          "Informe o novo ano da data de marcação");
              if (!v) return ponto::Correcao{};
              bool ok = false;
              const int ano = q(*v).toInt(&ok);
              if (!ok) throw db::Error("Ano da data de marcação invalido.");
              return ponto::PreviaAlteraAno(conn_, k, ano);
            });
  });
  CorrigirMarcacoes->addAction("Alterar Horario de Almoço", this, [this, texto] {
    Corrige(texto("alterar horario de almoço", "Será alterado o horario de almoço de"),
            [this](const std::vector<std::int64_t>& k) {
              const auto v = ui::inputBox("Todos registros listados receberam esta quantidade de hora",
                                          "Informe a nova qualtidade de hora de almoço", "01:30");
              if (!v) return ponto::Correcao{};
              return ponto::PreviaAlteraAlmoco(conn_, k, *v);
            });
  });
  // Asks for three values, or five with Saturday, and stores each one through a pointer into j.
  // The value j starts with is offered as the default. Cancelling one prompt gives up the whole
  // set, so a half-filled Jornada does not reach a preview.
  auto jornada = [](bool sabado, const char* saida) -> std::optional<ponto::Jornada> {
    ponto::Jornada j;
    std::vector<std::pair<const char*, std::string*>> p{
        {"Informe a hora de inicio da jornada (Obrigatorio)", &j.inicio},
        {"Informe a quantidade de hora de almoço (Obrigatorio)", &j.almoco},
        {saida, &j.saida}};
    if (sabado) {
      p.push_back({"Informe a hora de inicio da jornada no Sabado (Obrigatorio)", &j.inicioSabado});
      p.push_back({"Informe a hora de saida no Sabado (Obrigatorio)", &j.saidaSabado});
    }
    for (auto& [t, v] : p) {
      const auto r = ui::inputBox(t, t, *v);
      if (!r) return std::nullopt;
      *v = *r;
    }
    return j;
  };
  CorrigirMarcacoes->addAction("Alterar Horario Realizado", this, [this, texto, jornada] {
    Corrige(texto("alterar horario realizado", "Será alterado o horario realizado de"),
            [this, jornada](const std::vector<std::int64_t>& k) {
              const auto j = jornada(true, "Informe a hora de saida (Obrigatorio)");
              return j ? ponto::PreviaAlteraRealizado(conn_, k, *j) : ponto::Correcao{};
            });
  });
  CorrigirMarcacoes->addAction("Definir Hora Extra Realizada", this, [this, texto] {
    Corrige(texto("definir hora extra realizada", "Será somada a quantidade de hora extra informada aos dias escolhidos entre"),
            [this](const std::vector<std::int64_t>& k) {
              const auto v = ui::inputBox("Todos registros listados receberam hora extra",
                                          "Informe a quantidade de hora extra de cada dia (negativa para retirar)",
                                          "01:00:00");
              if (!v) return ponto::Correcao{};
              // The days it goes to, chosen by the user among the listed ones.
              std::string lista;
              // Offers the listed keys as the default answer, for example "12,15,18"; the user
              // removes the days that should not receive the time.
              for (auto c : k) lista += (lista.empty() ? "" : ",") + std::to_string(c);
              const auto dias = ui::inputBox("Dias que receberam hora extra",
                                             "Informe os controles dos dias separados por virgula", lista);
              if (!dias) return ponto::Correcao{};
              std::vector<std::int64_t> escolhidos;
              // Empty parts are skipped and spaces trimmed, so "12, 15,," is read as 12 and 15.
              for (const auto& parte : q(*dias).split(',', Qt::SkipEmptyParts)) {
                bool ok = false;
                const auto c = parte.trimmed().toLongLong(&ok);
                // A key outside the list is refused, which keeps the correction within the days
                // the user was looking at. One bad entry rejects the whole answer, since the
                // exception leaves before a preview exists.
                if (!ok || std::find(k.begin(), k.end(), c) == k.end())
                  throw db::Error("O dia " + s(parte.trimmed()) + " não está listado.");
                escolhidos.push_back(c);
              }
              return ponto::PreviaHoraExtra(conn_, escolhidos, *v);
            });
  });
  CorrigirMarcacoes->addAction("Definir para Trabalho Normal", this, [this, texto, jornada] {
    Corrige(texto("alterar para trabalho normal", "Será alterado para trabalho normal"),
            [this, jornada](const std::vector<std::int64_t>& k) {
              const auto j = jornada(false, "Informe o horario de saida (Obrigatorio)");
              return j ? ponto::PreviaTrabalhoNormal(conn_, k, *j) : ponto::Correcao{};
            });
  });
  CorrigirMarcacoes->addAction("Ajustar Horario pela Escala", this, [this, texto] {
    Corrige(texto("ajustar horario pela escala", "Será ajustado o horario pela escala de"),
            [this](const std::vector<std::int64_t>& k) { return ponto::PreviaAjustaEscala(conn_, k); });
  });
  // The check without a message hides the submenu from users who lack the right; Corrige checks
  // the same function again, with a message, when an action is run.
  CorrigirMarcacoes->menuAction()->setVisible(
      VerificaPermissaoSilenciosa(conn_, "Menu Corrigir Marcacoes", "TF_PontoFechamentoJornada"));
  acesso::CoresFoco(this);
  // A failed read of the setting does not keep the screen from opening; configuracaoData_ then
  // keeps its initial value, and Imprimir passes that to RegraDataImpressao.
  try {
    configuracaoData_ = lib::RetornaConfiguracao(conn_, "PontoDataHoraRelatorioFechamentoJornada");
  } catch (const std::exception&) {
  }
}

void TF_PontoFechamentoJornada::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  if (mostrado_) return;
  // Set before the closing starts, because its progress callback processes events and a repeated
  // show event must not start a second one. The listing comes from the end of RealizaFechamento.
  mostrado_ = true;
  RealizaFechamento(hoje().addDays(-1));
}

// Closes the days up to ultimoDia and lists again, also after a failure, so that the grid shows
// whatever was written. The wait window is closed before a message appears.
void TF_PontoFechamentoJornada::RealizaFechamento(const rtl::Date& ultimoDia) {
  try {
    auto espera = ui::openWait("Realizando fechamento de jornada aguarde...");
    const auto r = ponto::RealizaFechamentoJornada(conn_, ultimoDia, hoje(), {[&](int i, int n, const std::string& nome) {
      espera->setProgress(i, n);
      espera->setDetail(nome);
      // The closing occupies the user-interface thread; without this the progress would not be
      // drawn until the end.
      ui::service().processEvents();
    }});
    espera.reset();
    if (r == ponto::ResultadoFechamento::SemMarcacoes)
      ui::showMessage("Nenhuma marcação de ponto foi encontrada.", ui::Icon::Exclamation);
  } catch (const std::exception& e) {
    ui::showError("realizar fechamento de jornada", e.what());
  }
  consultar();
}

// Returns the statement and fills p with the values it names, so text and parameters have to be
// used together. The user's text goes in as a parameter, while the column names come from
// constants.
std::string TF_PontoFechamentoJornada::sqlLista(db::Params& p) const {
  std::string onde;
  const bool vazio = EditCriterioRapido->text().isEmpty();
  p.set("pP", padrao());
  // With an empty criterion the test becomes IS NOT NULL. Choosing "Tipo de Horario" and typing
  // nothing therefore lists the days that have a schedule name, while the default search accepts a
  // day as soon as one of its five columns is filled.
  auto cmp = [&](const char* col) { return std::string(col) + (vazio ? " IS NOT NULL" : " LIKE :pP"); };
  switch (ComboBoxCampos->currentIndex()) {
    case 1: onde = "(" + cmp("tfunc.Nome") + " OR " + cmp("tfunc.NomeFantasia") + ")"; break;
    case 2: onde = cmp("f.DiaSemana"); break;
    case 3: onde = cmp("cl.Nome"); break;
    case 4: onde = cmp("h.Nome"); break;
    default:
      onde = "(" + cmp("tfunc.Nome") + " OR " + cmp("tfunc.NomeFantasia") + " OR " + cmp("f.DiaSemana") + " OR " +
             cmp("cl.Nome") + " OR " + cmp("h.Nome") + ")";
  }
  onde += Periodo.condicao("f.DataFechamento", p);
  if (ComboBoxDia->currentIndex() > 0) {
    // The weekday as the pass stores it: 4 January 2026 is a Sunday ("Dom" is item 1).
    onde += " AND f.DiaSemana = :pDia";
    // The base is Saturday 3 January 2026, one day before that Sunday. "Ter" is item 3 and gives 6
    // January, a Tuesday; "Sab" is item 7 and gives 10 January, a Saturday.
    p.set("pDia", lib::RetornaDiaSemana(rtl::Date{2026, 1, 3}.addDays(ComboBoxDia->currentIndex())));
  }
  // The left joins keep days without a classification, schedule or certificate, unless the
  // criterion asks for them. A day with two certificates comes back as two rows, which is why
  // Listados removes repeated keys.
  return "SELECT f.Controle, f.ClassificacaoJornada, f.Funcionario, f.DataFechamento, f.DiaSemana, f.CodigoHorario, "
         "f.CargaHorariaEsperada, f.CargaHorariaTotal, f.Entrada01, f.Saida01, f.Entrada02, f.Saida02, "
         "f.HoraInicioJornada, f.HoraFimJornada, f.Divergente, cl.Nome AS TipoJornada, h.Nome AS TipoHorario, "
         "tfunc.Nome, a.Controle AS Atestado FROM tpontofechamentojornada f LEFT JOIN tpontoclassificacaojornada cl "
         "ON f.ClassificacaoJornada = cl.Controle LEFT JOIN tpontohorario h ON f.CodigoHorario = h.Codigo LEFT JOIN "
         "tfunc ON f.Funcionario = tfunc.Controle LEFT JOIN tpontoatestado a ON f.Controle = a.FechamentoJornada "
         "WHERE " +
         onde + " ORDER BY f.DataFechamento DESC, tfunc.Nome";
}

void TF_PontoFechamentoJornada::Consulta() {
  db::Params p;
  const std::string sql = sqlLista(p);
  const auto r = conn_.query(sql, p);
  // The column positions are relied on elsewhere: Listados reads the key from column 0 and
  // Imprimir copies columns 1 to 11. A column inserted in between shifts the printed report.
  preencheGrade(r,
                {"Controle", "Data", "Dia Semana", "Tipo Jornada", "Tipo Horario", "Funcionario", "Entrada 01",
                 "Saida 01", "Entrada 02", "Saida 02", "Qtd Realizada", "Qtd Esperada", "Inicio Jornada",
                 "Fim Jornada"},
                {"Controle", "DataFechamento", "DiaSemana", "TipoJornada", "TipoHorario", "Nome", "Entrada01",
                 "Saida01", "Entrada02", "Saida02", "CargaHorariaTotal", "CargaHorariaEsperada", "HoraInicioJornada",
                 "HoraFimJornada"});
  for (int i = 0; i < static_cast<int>(r.size()); ++i) {
    const auto& l = r[static_cast<std::size_t>(i)];
    const auto cl = l["ClassificacaoJornada"].asInt();
    const std::string nome = l["TipoJornada"].asString(), w = l["CargaHorariaTotal"].asString(),
                      e = l["CargaHorariaEsperada"].asString();
    // The first match decides: green for classifications 8 and 10, blue for 4, orange for the
    // three names below, then yellow for a day with no or too few hours. A total of 07:30:00 is
    // 27000 seconds against 28800 for 08:00:00 and turns yellow; equal times stay plain. Validity
    // and length are tested first, so incomplete text does not reach the conversion.
    QColor cor;
    if (cl == 8 || cl == 10) cor = QColor(0x99, 0xFF, 0xCC);
    else if (cl == 4) cor = QColor(0x00, 0xBF, 0xFF);
    else if (nome == "Falta Não Abonada" || nome == "Folga Não Remunerada" || nome == "Suspensão") cor = QColor(0xFF, 0xCC, 0x99);
    else if (w == "00:00:00" || (lib::ValidaHora(w) && lib::ValidaHora(e) && w.size() == 8 && e.size() == 8 &&
                                 lib::ConverteHoraSegundos(w) < lib::ConverteHoraSegundos(e)))
      cor = QColor(0xFF, 0xFF, 0x99);
    if (!cor.isValid()) continue;
    for (int j = 0; j < DBGrid1->columnCount(); ++j)
      if (auto* it = DBGrid1->item(i, j)) it->setBackground(cor);
  }
}

// Returns the keys in grid order, each one once. This is the scope of the bulk changes: what the
// filters hide is not included.
std::vector<std::int64_t> TF_PontoFechamentoJornada::Listados() const {
  std::vector<std::int64_t> k;
  for (int i = 0; i < DBGrid1->rowCount(); ++i)
    if (auto* it = DBGrid1->item(i, 0)) {
      const auto c = it->text().toLongLong();
      if (std::find(k.begin(), k.end(), c) == k.end()) k.push_back(c);
    }
  return k;
}

void TF_PontoFechamentoJornada::carregaListas() {
  DbFuncionario->clear();
  DbFuncionario->addItem(QString(), 0);
  for (const auto& r : conn_.query("Select Controle,Nome From tfunc Where Ativo IS NULL Order by Nome"))
    DbFuncionario->addItem(q(r["Nome"].asString()), QVariant::fromValue<qlonglong>(r["Controle"].asInt()));
  DbClassificacao->clear();
  // The blank entry carries 0, the empty text is used for schedules because their key is the text
  // Codigo. The searches in carrega use the same types, a number for the first two lists and text
  // for the third.
  DbClassificacao->addItem(QString(), 0);
  for (const auto& r : conn_.query("Select Controle, CONCAT(Codigo,' - ',Nome) AS Nome From tpontoclassificacaojornada Order By Codigo"))
    DbClassificacao->addItem(q(r["Nome"].asString()), QVariant::fromValue<qlonglong>(r["Controle"].asInt()));
  DbHorario->clear();
  DbHorario->addItem(QString(), QString());
  for (const auto& r : conn_.query("Select Codigo, CONCAT(Codigo,' - ',Nome) AS Nome From tpontohorario Order By Nome"))
    DbHorario->addItem(q(r["Nome"].asString()), q(r["Codigo"].asString()));
}

// Selects the blank entries, so the lists must have been filled before: on an empty box index 0
// selects nothing. Inserir and carrega both call carregaListas first.
void TF_PontoFechamentoJornada::limpaEdicao() {
  DbFuncionario->setCurrentIndex(0);
  EditData->setDate(ponto::ParaQDate(hoje()));
  // Written explicitly because dateChanged is not emitted when the field already holds today's
  // date, and the weekday of an earlier record would remain.
  EditDiaSemana->setText(q(lib::RetornaDiaSemana(hoje())));
  DbClassificacao->setCurrentIndex(0);
  DbHorario->setCurrentIndex(0);
  for (auto* e : {EditInicio, EditFim, EditEsperada, EditRealizada}) e->clear();
  for (int i = 0; i < 5; ++i) {
    EditEntrada[i]->clear();
    EditSaida[i]->clear();
  }
}

bool TF_PontoFechamentoJornada::carrega(std::int64_t controle) {
  carregaListas();
  limpaEdicao();
  const auto d = ponto::LeDiaPorChave(conn_, controle, false);
  if (!d) {
    ui::showMessage("O Registro que você selecionou não existe no Banco de Dados.", ui::Icon::Error);
    return false;
  }
  // An employee missing from the list, such as an inactive one, gives -1 and is shown as the blank
  // entry. The same applies to an unknown classification or schedule below.
  DbFuncionario->setCurrentIndex(std::max(0, DbFuncionario->findData(QVariant::fromValue<qlonglong>(d->funcionario))));
  EditData->setDate(ponto::ParaQDate(d->data));
  // Has to follow setDate, whose signal fills in the calculated weekday; in this order the stored
  // text is what remains on the page.
  EditDiaSemana->setText(q(d->diaSemana));
  DbClassificacao->setCurrentIndex(std::max(0, DbClassificacao->findData(QVariant::fromValue<qlonglong>(d->classificacao))));
  DbHorario->setCurrentIndex(std::max(0, DbHorario->findData(q(d->codigoHorario))));
  EditInicio->setText(q(d->inicio.value_or("")));
  EditFim->setText(q(d->fim.value_or("")));
  EditEsperada->setText(q(d->esperada.value_or("")));
  EditRealizada->setText(q(d->total.value_or("")));
  for (int i = 0; i < 5; ++i) {
    EditEntrada[i]->setText(q(d->entrada[i].value_or("")));
    EditSaida[i]->setText(q(d->saida[i].value_or("")));
  }
  return true;
}

// Fills or clears the times according to the chosen classification and schedule. Classifications 3
// to 8 carry no times, and everything is cleared. Classifications 1, 2 and 9 take their values
// from a schedule; any other key, or no schedule chosen, leaves the fields as they are.
void TF_PontoFechamentoJornada::TrataJornadaHorario() {
  const auto cl = DbClassificacao->currentData().toLongLong();
  const std::string codigo = s(DbHorario->currentData().toString());
  auto limpaHoras = [this] {
    for (int i = 0; i < 5; ++i) {
      EditEntrada[i]->clear();
      EditSaida[i]->clear();
    }
  };
  if (cl >= 3 && cl <= 8) {
    limpaHoras();
    for (auto* e : {EditInicio, EditFim, EditEsperada, EditRealizada}) e->clear();
    return;
  }
  if (codigo.empty() || (cl != 1 && cl != 2 && cl != 9)) return;
  const auto h = conn_.query("SELECT * FROM tpontohorario WHERE Codigo = :pC", {{"pC", codigo}});
  if (h.empty()) return;
  EditInicio->setText(q(h[0]["HoraInicioJornada"].asString()));
  EditFim->setText(q(h[0]["HoraFimJornada"].asString()));
  EditEsperada->setText(q(h[0]["CargaHoraria"].asString()));
  // Classification 1 takes the day as worked to schedule: the marks are copied and a load of
  // 08:00:00 appears as both expected and realized. For 2 and 9 the expected hours are kept, but
  // marks and realized hours are emptied.
  if (cl == 1) {
    for (int i = 0; i < 5; ++i) {
      const std::string n = "0" + std::to_string(i + 1);
      EditEntrada[i]->setText(q(h[0]["Entrada" + n].asString()));
      EditSaida[i]->setText(q(h[0]["Saida" + n].asString()));
    }
    // Set by hand because setText does not emit editingFinished, so Recalcula is not run by the
    // copying above.
    EditRealizada->setText(q(h[0]["CargaHoraria"].asString()));
  } else {
    limpaHoras();
    EditRealizada->clear();
  }
}

// Collects the page into a Dia for the total, the check and the saving. Its total field is not
// filled from EditRealizada; Recalcula obtains the total from the marks through CalculaTotal.
ponto::Dia TF_PontoFechamentoJornada::DiaDaPagina() const {
  ponto::Dia d;
  // Key 0 marks a day that has no row yet.
  d.controle = Estado() == "Inserindo" ? 0 : EmEdicao();
  d.funcionario = DbFuncionario->currentData().toLongLong();
  d.data = ponto::DeQDate(EditData->date());
  d.diaSemana = s(EditDiaSemana->text());
  d.classificacao = DbClassificacao->currentData().toLongLong();
  d.codigoHorario = s(DbHorario->currentData().toString());
  d.inicio = campo(EditInicio);
  d.fim = campo(EditFim);
  d.esperada = campo(EditEsperada);
  for (int i = 0; i < 5; ++i) {
    d.entrada[i] = campo(EditEntrada[i]);
    d.saida[i] = campo(EditSaida[i]);
  }
  return d;
}

void TF_PontoFechamentoJornada::Recalcula() { EditRealizada->setText(q(ponto::CalculaTotal(DiaDaPagina()))); }

// Returns nothing both when the prompt is cancelled and when ExigeMotivo refuses the text, which
// is then already explained to the user. Callers just stop. The time is read after the answer, so
// it is the moment the reason was given and not when the prompt opened.
std::optional<ponto::Autoria> TF_PontoFechamentoJornada::Motivo(const std::string& titulo) {
  const auto m = ui::inputBox(titulo, "Informe o motivo da alteração (Obrigatorio)");
  if (!m) return std::nullopt;
  ponto::Autoria a{UsuarioLogado, agora(), *m};
  try {
    ponto::ExigeMotivo(a);
  } catch (const ponto::MotivoObrigatorio& e) {
    ui::showMessage(e.what(), ui::Icon::Error);
    return std::nullopt;
  }
  return a;
}

void TF_PontoFechamentoJornada::Inserir() {
  if (!abreInsercao()) return;
  // The order counts: limpaEdicao selects entries that exist once the lists are filled.
  carregaListas();
  limpaEdicao();
  // Undoes the lock that Alterar puts on the employee, which would otherwise carry over to an
  // insertion after an edit.
  DbFuncionario->setEnabled(true);
  DbFuncionario->setFocus();
}

void TF_PontoFechamentoJornada::Alterar() {
  const auto c = abreAlteracao("alterar fechamento de jornada", [&](std::int64_t k) { return carrega(k); });
  if (!c) return;
  DbFuncionario->setEnabled(false);
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Fechamento de Jornada.\r\r- Modificar um "
                    "fechamento de jornada pode implicar em como o sistema se comporta.\r\rConfirma a alteração do "
                    "registro?",
                    EditData, nullptr, "liberar fechamento de jornada");
}

void TF_PontoFechamentoJornada::Excluir() {
  excluiRegistro(
      "excluir fechamento de jornada", [](std::int64_t) { return false; }, [&](std::int64_t k) { return carrega(k); },
      "Atenção leia como funciona a Exclusão de um Fechamento de Jornada.\r\r- Excluir um fechamento de jornada pode "
      "implicar em como o sistema se comporta.\r\rConfirma a exclusão do registro?",
      [&](std::int64_t k) {
        const auto m = ui::inputBox("Exclusão de fechamento de jornada", "Informe o motivo da exclusão (Obrigatorio)");
        // A cancelled prompt arrives at ExcluiDia as an empty reason.
        ponto::ExcluiDia(conn_, k, {UsuarioLogado, agora(), m.value_or("")});
        return std::vector<std::string>{};
      },
      "Ação: Tentativa de excluir fechamento de jornada.\r\rErro: o registro não pôde ser excluido.\r\r"
      "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.",
      "liberar fechamento de jornada");
}

void TF_PontoFechamentoJornada::Visualizar() {
  visualizaRegistro("visualizar fechamento de jornada", [&](std::int64_t c) { return carrega(c); });
}

void TF_PontoFechamentoJornada::Salvar() {
  const bool inserindo = Estado() == "Inserindo";
  if (!inserindo && Estado() != "Alterando") return;
  const ponto::Dia d = DiaDaPagina();
  // The day is checked before the reason is asked, so the user does not write a justification for
  // something that will be refused.
  if (const auto recusa = ponto::RecusaDia(d)) {
    ui::showMessage(*recusa, ui::Icon::Error);
    return;
  }
  const auto a = Motivo(inserindo ? "Inclusão de fechamento de jornada" : "Alteração de fechamento de jornada");
  if (!a) return;
  try {
    ponto::SalvaDia(conn_, d, *a);
  } catch (const std::exception& e) {
    ui::showError(inserindo ? "inserir fechamento de jornada" : "atualizar fechamento de jornada", e.what());
    // Leaving before salvo keeps the page in editing, with its values intact for another attempt.
    return;
  }
  salvo(inserindo, EmEdicao(), "liberar fechamento de jornada");
}

void TF_PontoFechamentoJornada::Cancelar() { cancela(EmEdicao(), "liberar fechamento de jornada"); }

// Looks at the lock of the selected row; the codes "A" and "E" refuse, with a message, and other
// answers pass.
bool TF_PontoFechamentoJornada::LinhaAtualLivre() {
  const std::string b = lib::ConsultaBloqueioDocumento(conn_, "PontoFechamentoJornada", std::to_string(selecionado()));
  if (b == "A" || b == "E") {
    ui::showMessage(lib::TextoRecusaBloqueio("PontoFechamentoJornada", b), ui::Icon::Exclamation);
    return false;
  }
  return true;
}

void TF_PontoFechamentoJornada::Reclassificar(const char* funcao, std::int64_t chave, const std::string& pergunta,
                                              const std::string& acao) {
  if (!VerificaPermissao(conn_, funcao, "TF_PontoFechamentoJornada")) return;
  const auto k = Listados();
  if (k.empty()) {
    ui::showMessage("Nenhum registro listado.", ui::Icon::Exclamation);
    return;
  }
  // The lock is tested first, and the short circuit spares the user the question when the row is
  // taken.
  if (!LinhaAtualLivre() || !ui::confirm(pergunta)) return;
  const auto a = Motivo("Motivo");
  if (!a) return;
  try {
    ponto::Reclassifica(conn_, k, chave, acao, *a);
  } catch (const std::exception& e) {
    ui::showError(acao, e.what());
  }
  // Also reached after a failure, so the grid shows the state of the database and not what was
  // attempted.
  consultar();
}

// Runs a correction in two stages: previa asks for the values and calculates the changes, and
// nothing is written until the user has seen them, confirmed a second time and given a reason.
// Access and locks are checked before the first question.
void TF_PontoFechamentoJornada::Corrige(const std::string& pergunta,
                                        const std::function<ponto::Correcao(const std::vector<std::int64_t>&)>& previa) {
  if (!VerificaPermissao(conn_, "Menu Corrigir Marcacoes", "TF_PontoFechamentoJornada")) return;
  const auto k = Listados();
  if (k.empty()) {
    ui::showMessage("Nenhum registro listado.", ui::Icon::Exclamation);
    return;
  }
  const auto bloqueados = ponto::DiasBloqueados(conn_, k);
  if (!bloqueados.empty()) {
    const std::string b = lib::ConsultaBloqueioDocumento(conn_, "PontoFechamentoJornada", std::to_string(bloqueados[0]));
    // The lock may have been released between the two queries, and the second answer is then
    // empty; "A" stands in for it so that there is still a refusal text to show.
    ui::showMessage(lib::TextoRecusaBloqueio("PontoFechamentoJornada", b.empty() ? "A" : b), ui::Icon::Exclamation);
    return;
  }
  if (!ui::confirm(pergunta)) return;
  ponto::Correcao c;
  try {
    c = previa(k);
  } catch (const std::exception& e) {
    ui::showMessage(e.what(), ui::Icon::Error);
    return;
  }
  if (c.acao.empty()) return;  // a prompt was cancelled
  // The preview: every day that changes, before and after.
  std::string texto = "Previa: " + std::to_string(c.mudancas.size()) + " dia(s) serão alterados.\r\r";
  for (const auto& m : c.mudancas) {
    texto += rtl::FormatDateTime("dd/mm/yyyy", m.antes.data) + " (" + std::to_string(m.antes.controle) + "):";
    // Adds a value to the text when it differs, with "-" for an empty one. If the first entry of
    // day 12 moves from 08:00:00 to 08:15:00 and the total stays the same, the line reads
    // "05/03/2026 (12): E1 08:00:00 > 08:15:00".
    auto dif = [&](const char* n, const std::string& a, const std::string& b) {
      if (a != b) texto += std::string(" ") + n + " " + (a.empty() ? "-" : a) + " > " + (b.empty() ? "-" : b);
    };
    dif("Funcionario", std::to_string(m.antes.funcionario), std::to_string(m.depois.funcionario));
    dif("Data", rtl::toIsoText(m.antes.data), rtl::toIsoText(m.depois.data));
    dif("Jornada", std::to_string(m.antes.classificacao), std::to_string(m.depois.classificacao));
    for (int i = 0; i < 5; ++i) {
      dif(("E" + std::to_string(i + 1)).c_str(), m.antes.entrada[i].value_or(""), m.depois.entrada[i].value_or(""));
      dif(("S" + std::to_string(i + 1)).c_str(), m.antes.saida[i].value_or(""), m.depois.saida[i].value_or(""));
    }
    dif("Realizada", m.antes.total.value_or(""), m.depois.total.value_or(""));
    texto += "\r";
  }
  for (const auto& [chave, porque] : c.recusas) texto += "Não alterado " + std::to_string(chave) + ": " + porque + "\r";
  // With nothing to change there is nothing to confirm; the text is still shown because it carries
  // the reason for each refused day.
  if (c.mudancas.empty()) {
    ui::showMessage(texto, ui::Icon::Exclamation);
    return;
  }
  if (!ui::confirm(texto + "\rConfirma gravar estas alterações?")) return;
  const auto a = Motivo(c.acao);
  if (!a) return;
  try {
    // Receives the preview the user confirmed together with the listed keys; the values are not
    // asked for again.
    ponto::AplicaCorrecao(conn_, c, k, *a);
  } catch (const std::exception& e) {
    ui::showError(c.acao, e.what());
    return;
  }
  consultar();
}

void TF_PontoFechamentoJornada::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  if (gradeVazia("Selecione o registro que deseja imprimir.", true)) return;
  ponto::Relatorio r;
  const auto e = conn_.query("SELECT Empresa, CONCAT_WS(' ', Rua, Numero, Complemento) AS Endereco, Bairro, Cidade, "
                             "Estado, Telefone, Celular FROM tempresa ORDER BY Controle LIMIT 1");
  if (!e.empty()) {
    // Puts " - " between two texts when both are present, so an address without a district does
    // not end in a dangling dash.
    auto junta = [](const std::string& a, const std::string& b) { return a.empty() ? b : b.empty() ? a : a + " - " + b; };
    std::string l3 = junta(e[0]["Cidade"].asString(), e[0]["Estado"].asString());
    if (lib::ValidaTelefone(e[0]["Telefone"].asString())) l3 += " " + lib::MascaraTelefone(e[0]["Telefone"].asString());
    if (lib::ValidaCelular(e[0]["Celular"].asString())) l3 += " " + lib::MascaraCelular(e[0]["Celular"].asString());
    r.empresa = {e[0]["Empresa"].asString(), junta(e[0]["Endereco"].asString(), e[0]["Bairro"].asString()), l3};
  }
  r.impresso = agora();
  std::vector<std::int64_t> linhas;
  // From the editing page one record is printed, the one being edited or else the selected one.
  // From the list the rows shown are printed, together with a description of the filter that
  // produced them.
  if (PageControl->currentWidget() == PaginaEdits) {
    linhas.push_back(EmEdicao() ? EmEdicao() : selecionado());
  } else {
    linhas = Listados();
    r.filtro = Periodo.descricao() + " Campo de consulta: " + s(ComboBoxCampos->currentText());
    if (!EditCriterioRapido->text().isEmpty()) r.filtro += " Texto digitado: " + s(EditCriterioRapido->text());
  }
  r.data = ponto::RegraDataImpressao(configuracaoData_, Periodo.entreDatas(), Periodo.dataFinal());
  for (int i = 0; i < DBGrid1->rowCount(); ++i) {
    // The lines are copied from the grid and not read from the database, so the report repeats
    // what was last listed; changes typed on the page but not yet saved are not in it.
    if (std::find(linhas.begin(), linhas.end(), DBGrid1->item(i, 0)->text().toLongLong()) == linhas.end()) continue;
    auto t = [&](int j) { return DBGrid1->item(i, j) ? s(DBGrid1->item(i, j)->text()) : std::string(); };
    // Columns 1 to 11 run from the date to the expected hours. The key in column 0 and the start
    // and end of the working day in 12 and 13 are left out.
    r.linhas.push_back({t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9), t(10), t(11)});
    // For a single record the first matching row is enough; a second row with the same key would
    // print the day twice.
    if (linhas.size() == 1) break;
  }
  report::preview(ponto::TF_RPontoFechamentoJornada(r));
}

void TF_PontoFechamentoJornada::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_PontoFechamentoJornada", true);
}
