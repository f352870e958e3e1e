// The administration, closing and mirror screens driven offscreen by keys and clicks on
// the private server: what lands in the tables and the log, what the grids and the edit
// page show, and the signature actions answered by the loopback service off the
// user-interface thread.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "BasePonto.h"
#include "ServicoAssinaturaTeste.h"
#include "access/Logado.h"
#include "finance/ponto/FPonto.h"
#include "finance/ponto/FPontoEspelho.h"
#include "finance/ponto/FPontoFechamentoJornada.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"

namespace {

// The scripted boxes with the events of a real screen: a wait lets the screen run its
// events (timers, repaints) while the work goes on elsewhere.
struct ComEventos : ui::ScriptedService {
  void processEvents() override { QApplication::processEvents(); }
};

struct PontoTelasCadastro : BasePonto {
  const rtl::Date hoje{2026, 3, 10};
  void SetUp() override {
    c.execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  template <typename T, typename... A>
  T* abre(A&&... a) {
    auto* t = new T(c, std::forward<A>(a)...);
    t->setAttribute(Qt::WA_DeleteOnClose);
    t->hoje = [this] { return hoje; };
    if constexpr (requires { t->agora; }) t->agora = [this] { return rtl::DateTime{hoje, {9, 15, 0, 0}}; };
    t->show();
    return t;
  }
  static QStringList linha(QTableWidget* g, int i) {
    QStringList r;
    for (int j = 0; j < g->columnCount(); ++j) r << (g->item(i, j) ? g->item(i, j)->text() : QString());
    return r;
  }
  static int coluna(QTableWidget* g, const QString& titulo) {
    for (int j = 0; j < g->columnCount(); ++j)
      if (g->horizontalHeaderItem(j) && g->horizontalHeaderItem(j)->text() == titulo) return j;
    return -1;
  }
  static QAction* acao(QWidget* tela, const QString& texto) {
    for (auto* a : tela->findChildren<QAction*>())
      if (a->text() == texto) return a;
    return nullptr;
  }
  std::string historico() {
    return campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Acao, Usuario, DataHora, Motivo, Anterior, Novo) ORDER BY "
                 "Controle SEPARATOR '\\n') FROM tpontohistorico");
  }
};

TEST_F(PontoTelasCadastro, AdministrationInsertsCorrectsAndDeletesMarksByKeyWithTheirReasons) {
  const auto ana = funcionario("ANA", 1);
  funcionario("BIA", 1);
  auto* t = abre<TF_Ponto>();
  t->Periodo.ComboBoxPeriodo->setCurrentIndex(2);  // "Todos lancamentos"
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);

  // A forgotten mark typed without a reason: refused, nothing written.
  QTest::keyClick(t, Qt::Key_F2);
  ASSERT_EQ(t->Estado(), "Inserindo");
  t->DbFuncionario->setCurrentIndex(t->DbFuncionario->findText("ANA"));
  t->EditData->setDate(QDate(2026, 3, 9));
  QTest::keyClicks(t->EditHora, "083015");
  EXPECT_EQ(t->EditHora->text(), "08:30:15");
  t->CBTipoMarcacao->setCurrentIndex(t->CBTipoMarcacao->findText("1ª Entrada"));
  QTest::keyClick(t, Qt::Key_F12);
  EXPECT_EQ(caixas.lastText(), "Informe o motivo da alteração.");
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontomarcacao"), 0);

  QTest::keyClicks(t->EditJustificativa, "esqueceu de marcar");
  QTest::keyClick(t, Qt::Key_F12);
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Funcionario, DataMarcacao, HoraMarcacao, TipoMarcacaoDescricao, "
                  "TipoRegistroDescricao, Justificativa) FROM tpontomarcacao"),
            std::to_string(ana) + "|2026-03-09|08:30:15|1ª Entrada|Incluido|ESQUECEU DE MARCAR");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(linha(t->DBGrid1, 0).mid(1, 5),
            (QStringList{"09/03/2026", "08:30:15", "ANA", "1ª Entrada", "Incluido"}));

  // Corrected: a time past the day refused, then the new time with its reason; the old
  // values stay in the log.
  t->DBGrid1->selectRow(0);
  caixas.queueAnswer(ui::Answer::Yes);
  QTest::keyClick(t, Qt::Key_F3);
  ASSERT_EQ(t->Estado(), "Alterando");
  t->EditHora->clear();
  QTest::keyClicks(t->EditHora, "250000");
  t->EditJustificativa->setText("RELOGIO ADIANTADO");
  QTest::keyClick(t, Qt::Key_F12);
  EXPECT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(campo("SELECT HoraMarcacao FROM tpontomarcacao"), "08:30:15");
  t->EditHora->clear();
  QTest::keyClicks(t->EditHora, "084500");
  QTest::keyClick(t, Qt::Key_F12);
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', HoraMarcacao, Justificativa) FROM tpontomarcacao"),
            "08:45:00|RELOGIO ADIANTADO");
  EXPECT_EQ(t->DBGrid1->item(0, 2)->text(), "08:45:00");

  // Deleted with its reason asked in a box.
  t->DBGrid1->selectRow(0);
  caixas.queueAnswer(ui::Answer::Yes);
  caixas.queueInput("lancada em dobro");
  QTest::keyClick(t, Qt::Key_F4);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontomarcacao"), 0);
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  const std::string h = historico();
  EXPECT_NE(h.find("|1|2026-03-10 09:15:00|ESQUECEU DE MARCAR|"), std::string::npos) << h;
  EXPECT_NE(h.find("HoraMarcacao=08:30:15"), std::string::npos) << h;
  EXPECT_NE(h.find("|lancada em dobro|"), std::string::npos) << h;
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontohistorico"), 3);
  t->close();
}

TEST_F(PontoTelasCadastro, ClosingScreenClosesOnOpeningEditsAndReclassifiesTheListing) {
  const auto ana = funcionario("ANA", 1);
  for (const char* d : {"2026-03-02", "2026-03-03"})
    for (auto [h, tipo] : {std::pair{"08:00:00", "1ª Entrada"}, std::pair{"12:00:00", "1ª Saida"},
                           std::pair{"13:00:00", "2ª Entrada"}, std::pair{"17:30:00", "2ª Saida"}})
      marca(ana, d, h, tipo);
  auto* t = abre<TF_PontoFechamentoJornada>();
  // Opening closed every day from the first mark up to yesterday, by the screen's clock.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', COUNT(*), MIN(DataFechamento), MAX(DataFechamento)) FROM "
                  "tpontofechamentojornada WHERE Funcionario = :pF",
                  {{"pF", ana}}),
            "8|2026-03-02|2026-03-09");
  t->Periodo.ComboBoxPeriodo->setCurrentIndex(2);
  ASSERT_EQ(t->DBGrid1->rowCount(), 8);
  const int realizada = coluna(t->DBGrid1, "Qtd Realizada");
  ASSERT_GE(realizada, 0);
  const std::int64_t segunda = conta(
      "SELECT Controle FROM tpontofechamentojornada WHERE DataFechamento = '2026-03-02' AND Funcionario = :pF",
      {{"pF", ana}});
  int linhaSegunda = -1;
  for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
    if (t->DBGrid1->item(i, 0)->text().toLongLong() == segunda) linhaSegunda = i;
  ASSERT_GE(linhaSegunda, 0);
  EXPECT_EQ(t->DBGrid1->item(linhaSegunda, realizada)->text(), "08:30:00");

  // The edit page: the second exit typed, the worked time computed again, the reason asked.
  t->DBGrid1->selectRow(linhaSegunda);
  caixas.queueAnswer(ui::Answer::Yes);
  QTest::keyClick(t, Qt::Key_F3);
  ASSERT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(t->EditSaida[1]->text(), "17:30:00");
  t->EditSaida[1]->clear();
  QTest::keyClicks(t->EditSaida[1], "180000");
  caixas.queueInput(std::string());  // a blank reason is refused
  QTest::keyClick(t, Qt::Key_F12);
  EXPECT_EQ(caixas.lastText(), "Informe o motivo da alteração.");
  EXPECT_EQ(t->Estado(), "Alterando");
  caixas.queueInput("saiu mais tarde");
  QTest::keyClick(t, Qt::Key_F12);
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Saida02, CargaHorariaTotal, Manual) FROM tpontofechamentojornada WHERE "
                  "Controle = :pC",
                  {{"pC", segunda}}),
            "18:00:00|09:00:00|S");
  const std::string h = historico();
  EXPECT_NE(h.find("Alteração de fechamento|1|2026-03-10 09:15:00|saiu mais tarde|"), std::string::npos) << h;
  EXPECT_NE(h.find("Saida02=17:30:00"), std::string::npos) << h;

  // Saturdays as the pass stores them ("SÁBADO").
  t->ComboBoxDia->setCurrentIndex(7);  // "Sab"
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, coluna(t->DBGrid1, "Dia Semana"))->text(), "SÁBADO");
  // The listing filtered to Tuesdays and made holidays ("Ferias"): only the listed day.
  t->ComboBoxDia->setCurrentIndex(3);  // "Ter"
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);  // 03/03: the days up to yesterday
  t->DBGrid1->selectRow(0);
  caixas.queueAnswer(ui::Answer::Yes);
  caixas.queueInput("ferias coletivas");
  QAction* ferias = acao(t, "Aplicar nos registros listador");
  ASSERT_NE(ferias, nullptr);
  ferias->trigger();
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(DataFechamento, '=', ClassificacaoJornada) ORDER BY DataFechamento) "
                  "FROM tpontofechamentojornada WHERE Funcionario = :pF AND ClassificacaoJornada = 8",
                  {{"pF", ana}}),
            "2026-03-03=8");
  t->close();
}

TEST_F(PontoTelasCadastro, MirrorScreenBuildsLastMonthOnOpeningAndSendsSignatureActionsOffTheUiThread) {
  testing_support::TempDir dir;
  secrets::setKeyFile(dir / "vorlen.key");
  const auto ana = funcionario("ANA SOUZA", 1);
  for (int d = 2; d <= 6; ++d)
    c.execute("INSERT INTO tpontofechamentojornada (Funcionario, DataFechamento, DiaSemana, ClassificacaoJornada, "
              "CodigoHorario, CargaHorariaEsperada, CargaHorariaTotal, Entrada01, Saida01) VALUES (:pF, :pD, "
              "'SEGUNDA', 1, '0001', '08:00:00', '08:00:00', '08:00:00', '12:00:00')",
              {{"pF", ana}, {"pD", "2026-02-0" + std::to_string(d)}});
  ServicoAssinaturaTeste servico;
  ponto::ContextoPonto x;
  x.assinatura.pasta = dir.path();
  x.assinatura.servico.base = servico.base();
  x.assinatura.servico.opcoes.caBundle = servico.ca();
  std::string token = "token-da-loja";
  x.assinatura.tokenProcesso = &token;
  x.assinatura.servico.token = token;
  servico.responde("GET /api/requests", 200, R"({"data":[]})");

  auto* t = abre<TF_PontoEspelho>(x);
  // Opening built February's mirror, listed with the colour of a mirror not yet sent.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Funcionario, MesAno, LEFT(Arquivo, 4)) FROM tpontoespelho"),
            std::to_string(ana) + "|02/2026|%PDF");
  t->Periodo.ComboBoxPeriodo->setCurrentIndex(2);
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, coluna(t->DBGrid1, "Funcionario"))->text(), "ANA SOUZA");
  EXPECT_EQ(t->DBGrid1->item(0, 0)->background().color(), QColor(255, 204, 153));

  // A reminder of a waiting request: the service answers while the screen keeps running
  // its events (a timer fires during the call), and the answer is shown.
  c.execute("UPDATE tpontoespelho SET DocId = 40, DocKey = 'DK40', SignKey = 'SK40', DataSolicitacao = '2026-03-05'");
  c.execute("UPDATE tfunc SET Celular = '11988887777' WHERE Controle = :pF", {{"pF", ana}});
  t->BotaoConsultar->click();
  t->DBGrid1->selectRow(0);
  bool timerNaEspera = false;
  servico.responde("POST /api/reminders/sms", 200, "{}");
  servico.demora(std::chrono::milliseconds(400));
  ComEventos eventos;
  ui::ScopedService escopoEventos{eventos};
  eventos.queueAnswer(ui::Answer::Yes);
  eventos.onBox = [&](const ui::Box& b) {
    if (b.text.find("Confirma enviar o SMS?") != std::string::npos)
      QTimer::singleShot(100, [&] { timerNaEspera = eventos.openWaitScreens() > 0; });
  };
  QAction* sms = acao(t, "Relembrar Solicitação por SMS");
  ASSERT_NE(sms, nullptr);
  sms->trigger();
  EXPECT_EQ(eventos.lastText(), "Parabens SMS enviado com sucesso.");
  EXPECT_TRUE(timerNaEspera);
  EXPECT_EQ(servico.pedidos().back().alvo, "/api/reminders/sms?signing_key=SK40&phone=11988887777");
  eventos.onBox = nullptr;
  servico.demora(std::chrono::milliseconds(0));

  // A cancellation the service fails: the error is shown and the request stays.
  servico.responde("POST /api/requests/cancelled", 500, R"({"message":"erro interno"})");
  t->DBGrid1->selectRow(0);
  eventos.queueAnswer(ui::Answer::Yes);
  acao(t, "Cancelar Solicitação")->trigger();
  EXPECT_EQ(eventos.lastText(), "A plataforma recusou o cancelamento da solicitação.");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocKey, SignKey) FROM tpontoespelho"), "DK40|SK40");
  EXPECT_EQ(t->DBGrid1->item(0, 0)->background().color(), QColor(255, 255, 153));
  t->close();
}

}  // namespace
