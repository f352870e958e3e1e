/*
 * Drives TimersPrincipal with a clock the test moves by hand and a job starter that only records,
 * so hours of ticks run without waiting. A test writes its settings, calls cria(), usually Arma(),
 * then avanca(), and checks the recorded starts, closings and timer states. cria() has to come
 * before anything that starts a job or moves time, because the recorder and avanca() both use the
 * clock it makes. The last test puts the real starter back to run a job for real.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "access/tests/BaseAcesso.h"
#include "app/TimersPrincipal.h"
#include "jobs/IniciaTarefa.h"

using namespace principal;

namespace {

// A clock the test moves: steady milliseconds and the wall time they correspond to.
class RelogioTeste : public Relogio {
 public:
  explicit RelogioTeste(rtl::DateTime inicio) : inicio_(inicio) {}
  std::int64_t ms() const override { return ms_; }
  // Start time plus elapsed time, split into whole days and a time of day. Started at 22:10 and
  // moved 20 hours, the total is 79800000 + 72000000 = 151800000 ms: one day over, and 65400000 ms
  // left, 18:10 of the next day.
  rtl::DateTime agora() const override {
    const std::int64_t dia = 86400000, total = inicio_.time.msecsOfDay() + ms_;
    return {inicio_.date.addDays(total / dia), rtl::Time::fromMsecs(total % dia)};
  }
  // Takes an absolute position since the start, not a step to add.
  void define(std::int64_t ms) { ms_ = ms; }

 private:
  rtl::DateTime inicio_;
  std::int64_t ms_ = 0;
};

rtl::DateTime em(int h, int m, rtl::Date dia = rtl::Date::today()) { return {dia, {h, m, 0, 0}}; }

class Timers : public BaseAcesso {
 protected:
  // The recorder reads `relogio` at each start, not when it is installed, so it follows whichever
  // clock the latest cria() made.
  void SetUp() override {
    BaseAcesso::SetUp();
    anterior_ = jobs::DefineIniciador([this](const std::string& nome) { iniciadas.push_back({nome, relogio->ms()}); });
  }
  // The recorder captures this fixture, so the former starter must be back before the fixture is
  // destroyed.
  void TearDown() override {
    jobs::DefineIniciador(anterior_);
    BaseAcesso::TearDown();
  }
  // The timer set on a clock starting at `inicio`.
  TimersPrincipal& cria(rtl::DateTime inicio = em(8, 0)) {
    relogio = std::make_unique<RelogioTeste>(inicio);
    TimersPrincipal::Acoes a;
    // Read through the fixture at each call, so a test may change `statusCaixa` after cria() and
    // the timers see the new value.
    a.statusCaixa = [this] { return statusCaixa; };
    a.fechamentoCaixa = [this] { ++fechamentosCaixa; };
    a.fechaSistema = [this] { fechamentos.push_back(relogio->agora()); };
    t = std::make_unique<TimersPrincipal>(c(), a, relogio.get());
    return *t;
  }
  // Moves the clock to `alvo` ms, stopping at every due tick on the way.
  void avanca(std::int64_t alvo) {
    // The next due time is asked again after each Processa(), since a tick can change its own
    // timer's interval or turn it off. A tick due exactly at `alvo` still runs.
    while (auto p = t->ProximoDisparo()) {
      if (*p > alvo) break;
      // The clock stands on the due time itself while the tick runs, so the recorded starts are
      // exact multiples of the interval.
      relogio->define(*p);
      t->Processa();
    }
    // `alvo` counts from the clock's start, so a second call goes on from the first: 360000 and
    // then 420000 moves one minute.
    relogio->define(alvo);
  }
  std::vector<std::int64_t> inicios(const std::string& tarefa) const {
    std::vector<std::int64_t> r;
    for (const auto& [n, ms] : iniciadas)
      if (n == tarefa) r.push_back(ms);
    return r;
  }

  // Declared before `t`, so it is destroyed after the timers that were given its raw pointer.
  std::unique_ptr<RelogioTeste> relogio;
  std::unique_ptr<TimersPrincipal> t;
  // Job name and clock position of each start. cria() does not empty it, so a test that builds
  // several timer sets clears it itself.
  std::vector<std::pair<std::string, std::int64_t>> iniciadas;
  std::vector<rtl::DateTime> fechamentos;
  std::string statusCaixa;
  int fechamentosCaixa = 0;
  jobs::Iniciador anterior_;
};

// Each name serves both as the setting that turns the job on and as the name the job is started
// by.
const char* kMalas[] = {"MalaEmailAniversariantesAuto", "MalaEmailManutencaoAgendadaAuto", "MalaSMSAniversariantesAuto",
                        "MalaSMSManutencaoAgendadaAuto", "MalaSMSBoasVindasAuto"};

TEST_F(Timers, ArmingFollowsTheSettingsAndTheLocalBackupFlag) {
  struct Caso {
    std::map<std::string, std::string> config;
    std::string backupLocal;
    std::vector<std::string> ligados;
  };
  // The settings match "SIM" exactly: "sim" arms nothing. The two backup timers also need the
  // local backup flag. The closing hour is judged by its length alone: "7" leaves the timer off,
  // while "07" and even "xx" arm it.
  const std::vector<Caso> casos = {
      {{}, "SIM", {kTimerAtualizaFilial}},
      {{{"MalaEmailAniversariantesAuto", "SIM"}, {"MalaSMSBoasVindasAuto", "sim"}, {"UploadBackupFTP", "SIM"},
        {"EnviaBackupEmail", "SIM"}},
       "SIM",
       {kTimerEmailAniversariantes, kTimerUploadBackupFTP, kTimerEnviaBackupEmail, kTimerAtualizaFilial}},
      {{{"UploadBackupFTP", "SIM"}, {"EnviaBackupEmail", "SIM"}}, "NAO", {kTimerAtualizaFilial}},
      {{{"DefiniHorarioFechaSistema", "7"}}, "", {kTimerAtualizaFilial}},
      {{{"DefiniHorarioFechaSistema", "07"}}, "", {kTimerFechaSistema, kTimerAtualizaFilial}},
      {{{"DefiniHorarioFechaSistema", "xx"}}, "", {kTimerFechaSistema, kTimerAtualizaFilial}},
      {{{"AberturaFechamentoCaixaObrCicloDiario", "SIM"}, {"DefiniHorarioToleranciaFechamentoCaixa", "11"}},
       "",
       {kTimerAtualizaFilial, kTimerCaixaHorarioTolerancia}},
      {{{"AberturaFechamentoCaixaObrCicloDiario", "NAO"}, {"DefiniHorarioToleranciaFechamentoCaixa", "11"}},
       "",
       {kTimerAtualizaFilial}},
  };
  for (const Caso& caso : casos) {
    // Settings left by the previous case would otherwise arm timers in this one.
    c().execute("DELETE FROM tconfiguracao");
    for (const auto& [k, v] : caso.config) setConfig(k, v);
    cria().Arma(caso.backupLocal);
    std::vector<std::string> ligados;
    for (const Temporizador& x : t->timers())
      if (x.Enabled) ligados.push_back(x.nome);
    // Both lists are sorted because only the set of enabled timers matters, not their order.
    std::sort(ligados.begin(), ligados.end());
    auto esperado = caso.ligados;
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(ligados, esperado) << "backup " << caso.backupLocal << ", " << caso.config.size() << " settings";
    EXPECT_FALSE(t->timer(kTimerAvisos).Enabled);
  }
}

TEST_F(Timers, EachTimerStartsItsJobAtItsInterval) {
  for (const char* k : kMalas) setConfig(k, "SIM");
  setConfig("UploadBackupFTP", "SIM");
  setConfig("EnviaBackupEmail", "SIM");
  cria().Arma("SIM");
  t->ArmaAvisos();
  // The jobs are not real here, so they never disable their own timers: the SMS timers all
  // stay enabled and do not block one another.
  avanca(2400000);
  const struct {
    const char* tarefa;
    int intervalo;
  } casos[] = {
      {"MalaEmailAniversariantesAuto", 60000},   {"MalaEmailManutencaoAgendadaAuto", 180000},
      {"MalaSMSAniversariantesAuto", 300000},    {"MalaSMSManutencaoAgendadaAuto", 420000},
      {"MalaSMSBoasVindasAuto", 540000},         {"TUploadBackupFTP", 1200000},
      {"TExportaFilialProduto", 2100000},        {"TEnviaBackupEmail", 2400000},
  };
  for (const auto& caso : casos) {
    const auto v = inicios(caso.tarefa);
    ASSERT_FALSE(v.empty()) << caso.tarefa;
    EXPECT_EQ(v.front(), caso.intervalo) << caso.tarefa;
    // Whole division gives the ticks that fit, the one at the very end included: 2400000 / 540000
    // is 4 (the last at 2160000), and 2400000 / 60000 is 40.
    EXPECT_EQ(static_cast<std::int64_t>(v.size()), 2400000 / caso.intervalo) << caso.tarefa;
  }
  // TimerAvisos: once, after a second, then off.
  EXPECT_EQ(inicios("TAvisos"), std::vector<std::int64_t>{1000});
  EXPECT_FALSE(t->timer(kTimerAvisos).Enabled);
}

TEST_F(Timers, MailJobWaitsAMinuteAtATimeWhileACampaignScreenIsOpen) {
  setConfig("MalaEmailManutencaoAgendadaAuto", "SIM");
  cria().Arma("SIM");
  QWidget campanha;
  campanha.setObjectName("F_MalaSMS");  // either campaign screen holds the e-mail jobs back
  campanha.show();
  // The first tick at 180000 finds the screen open and shortens the interval, so the job is tried
  // again at 240000, 300000 and 360000, each time held back.
  avanca(180000 + 3 * 60000);
  EXPECT_TRUE(inicios("MalaEmailManutencaoAgendadaAuto").empty());
  EXPECT_EQ(t->timer(kTimerEmailManutencaoAgendada).Interval, 60000);
  EXPECT_TRUE(t->timer(kTimerEmailManutencaoAgendada).Enabled);
  // Hiding is enough to release the job: the window still exists with its name, but is no longer
  // visible.
  campanha.hide();
  avanca(180000 + 4 * 60000);
  EXPECT_EQ(inicios("MalaEmailManutencaoAgendadaAuto"), std::vector<std::int64_t>{180000 + 4 * 60000});
  // The other timers were not touched by the deferral.
  EXPECT_EQ(t->timer(kTimerAtualizaFilial).Interval, 2100000);
}

TEST_F(Timers, SMSJobWaitsWhileAnotherSMSJobRunsOrTheSMSCampaignIsOpen) {
  struct Caso {
    const char* configBoasVindas;   // setting of the welcome SMS, whose timer is off
    const char* telaAberta;         // a screen open during the tick, or ""
    bool inicia;
  };
  const Caso casos[] = {
      {"SIM", "", false},           // the welcome job is running: the birthday job waits
      {"NAO", "", true},            // a disabled timer of a job turned off blocks nothing
      {"NAO", "F_MalaSMS", false},  // SMS campaign open
      {"NAO", "F_MalaEmail", true}, // the e-mail campaign does not hold SMS back
  };
  for (const Caso& caso : casos) {
    iniciadas.clear();
    setConfig("MalaSMSAniversariantesAuto", "SIM");
    setConfig("MalaSMSManutencaoAgendadaAuto", "NAO");
    setConfig("MalaSMSBoasVindasAuto", caso.configBoasVindas);
    cria();
    // Only the birthday timer is enabled, without Arma(), which leaves the welcome timer off while
    // its setting may say SIM. That combination is what counts as a welcome job still running.
    t->SetEnabled(kTimerSMSAniversariantes, true);
    QWidget tela;
    if (*caso.telaAberta) {
      tela.setObjectName(caso.telaAberta);
      tela.show();
    }
    avanca(300000);
    EXPECT_EQ(!inicios("MalaSMSAniversariantesAuto").empty(), caso.inicia)
        << caso.configBoasVindas << " " << caso.telaAberta;
    EXPECT_EQ(t->timer(kTimerSMSAniversariantes).Interval, caso.inicia ? 300000 : 60000);
    EXPECT_FALSE(t->timer(kTimerSMSBoasVindas).Enabled) << "a timer defers only itself";
  }
}

TEST_F(Timers, WelcomeSMSCalledDirectlyStartsAtOnce) {
  setConfig("MalaSMSBoasVindasAuto", "SIM");
  cria();
  t->TimerSMSBoasVindasTimer();
  EXPECT_EQ(inicios("MalaSMSBoasVindasAuto"), std::vector<std::int64_t>{0});
}

TEST_F(Timers, ProgramClosesAtTheFirstHourlyTickInsideTheConfiguredHour) {
  const std::int64_t hora = 3600000;
  setConfig("DefiniHorarioFechaSistema", "22");
  // Started at 21:30: the tick at 22:30 closes.
  cria(em(21, 30)).Arma("");
  // Ticks fall at 22:30, 23:30 and 00:30, and only the first is inside hour 22, hence a single
  // closing.
  avanca(3 * hora);
  ASSERT_EQ(fechamentos.size(), 1u);
  EXPECT_EQ(fechamentos[0].time.hour, 22);
  EXPECT_EQ(fechamentos[0].time.minute, 30);
  // Started at 22:10: ticks at 23:10, 00:10, ... never inside 22 that day.
  fechamentos.clear();
  cria(em(22, 10)).Arma("");
  // Stops at 18:10 of the next day, before the tick at 22:10 that would be inside the hour again.
  avanca(20 * hora);
  EXPECT_TRUE(fechamentos.empty());
  // Armed by length, but not an hour: never closes.
  setConfig("DefiniHorarioFechaSistema", "xx");
  cria(em(0, 0)).Arma("");
  // Twenty-four hourly ticks pass through every hour of the day, so no hour can match "xx".
  avanca(24 * hora);
  EXPECT_TRUE(fechamentos.empty());
  EXPECT_TRUE(t->timer(kTimerFechaSistema).Enabled);
}

TEST_F(Timers, CashDeskCycleLeftOpenPastItsDayIsClosedAfterTheToleranceHour) {
  c().execute(
      "CREATE TABLE tcaixaabertfecham (Controle int(11) NOT NULL AUTO_INCREMENT PRIMARY KEY, Status varchar(10), "
      "DataAbertura date)");
  setConfig("AberturaFechamentoCaixaObrCicloDiario", "SIM");
  setConfig("DefiniHorarioToleranciaFechamentoCaixa", "11");
  const rtl::Date hoje = rtl::Date::today();
  struct Caso {
    const char* nome;
    int diasAtras;        // opening date of the newest cycle
    const char* status;   // of the cycle row and of StatusCaixa
    int papel;
    const char* adm;      // AberturaFechamentoCaixaObrCicloDiarioAdm
    int hora;             // wall time of the tick
    bool fecha;
  };
  const Caso casos[] = {
      {"opened yesterday, after the hour", 1, "Aberto", 2, "NAO", 12, true},
      {"opened today", 0, "Aberto", 2, "NAO", 12, false},
      {"before the tolerance hour", 1, "Aberto", 2, "NAO", 10, false},
      {"cash desk closed", 1, "Fechado", 2, "NAO", 12, false},
      {"full-access role", 1, "Aberto", 1, "NAO", 12, false},
      {"full-access role, Adm SIM", 1, "Aberto", 1, "SIM", 12, true},
  };
  for (const Caso& caso : casos) {
    c().execute("DELETE FROM tcaixaabertfecham");
    // The older row is always closed and shares the date, so a case that expects closing passes
    // only if the newest row decides.
    c().execute("INSERT INTO tcaixaabertfecham (Status, DataAbertura) VALUES ('Fechado', :pD), (:pS, :pD)",
                {{"pS", std::string(caso.status)}, {"pD", hoje.addDays(-caso.diasAtras)}});
    setConfig("AberturaFechamentoCaixaObrCicloDiarioAdm", caso.adm);
    PapelLogado = caso.papel;
    statusCaixa = caso.status;
    fechamentosCaixa = 0;
    // Armed so that the first tick (10 minutes later) falls at the case's hour.
    cria(em(caso.hora - 1, 55)).Arma("");
    // Exactly one tick: for hour 12 the clock starts at 11:55 and the tick falls at 12:05.
    avanca(600000);
    EXPECT_EQ(fechamentosCaixa, caso.fecha ? 1 : 0) << caso.nome;
  }
  // Still open and the closing screen closed without closing: forced again ten minutes later.
  PapelLogado = 2;
  statusCaixa = "Aberto";
  c().execute("UPDATE tcaixaabertfecham SET Status = 'Aberto', DataAbertura = :pD", {{"pD", hoje.addDays(-1)}});
  fechamentosCaixa = 0;
  cria(em(12, 0)).Arma("");
  avanca(3 * 600000);
  // The fake closing action only counts and leaves the cycle open, so each of the ticks at 12:10,
  // 12:20 and 12:30 asks again.
  EXPECT_EQ(fechamentosCaixa, 3);
}

TEST_F(Timers, DefaultStarterRunsARegisteredJobAndIgnoresAnUnknownOne) {
  // An empty starter brings back the default one in place of the recorder; TearDown still restores
  // what was there before SetUp.
  jobs::DefineIniciador({});
  std::atomic<int> rodou{0};
  jobs::RegistraTarefa("TTesteTarefa", [&] { ++rodou; });
  jobs::IniciaTarefa("TTesteTarefaDesconhecida");
  jobs::IniciaTarefa("TTesteTarefa");
  // The job may run on another thread, so this polls for up to about a second (200 × 5 ms) and
  // stops as soon as it has run.
  for (int i = 0; i < 200 && rodou == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(rodou, 1);
  // Replaces the registered function, which holds a reference to the local `rodou` and must not be
  // called after this test returns.
  jobs::RegistraTarefa("TTesteTarefa", {});
}

}  // namespace
