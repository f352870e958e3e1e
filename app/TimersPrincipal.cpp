/*
 * Keeps a set of named timers on one clock; their ticks start background jobs or test the closing
 * rules against settings and the database. Each change of the set ends in reagenda, which sets a
 * single Qt timer to the earliest due time. That timer calls Processa, which finds the due timers
 * and reaches their handlers through the kTimers table. With a caller's clock there is no Qt timer
 * and the caller must call Processa.
 */
#include "app/TimersPrincipal.h"

#include <QElapsedTimer>
#include <QTimer>
#include <exception>
#include <stdexcept>

#include "access/Logado.h"
#include "jobs/IniciaTarefa.h"
#include "lib/ConsultaCampo.h"
#include "lib/system_helpers_qt.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

namespace principal {
namespace {

// Retry period in milliseconds, one minute, for a mailing that cannot start now.
constexpr int kAdiamento = 60000;

class RelogioSistema : public Relogio {
 public:
  RelogioSistema() { t_.start(); }
  std::int64_t ms() const override { return t_.elapsed(); }
  rtl::DateTime agora() const override { return rtl::DateTime::now(); }

 private:
  QElapsedTimer t_;
};

using Handler = void (TimersPrincipal::*)();
struct Definicao {
  const char* nome;
  int intervalo;
  Handler tick;
};
// Timers due together tick in the order of these rows. The constructor copies name and interval
// from here and dispara finds the handler by name, so a new timer needs a row.
const Definicao kTimers[] = {
    {kTimerEmailAniversariantes, 60000, &TimersPrincipal::TimerEmailAniversariantesTimer},
    {kTimerEmailManutencaoAgendada, 180000, &TimersPrincipal::TimerEmailManutencaoAgendadaTimer},
    {kTimerSMSAniversariantes, 300000, &TimersPrincipal::TimerSMSAniversariantesTimer},
    {kTimerSMSManutencaoAgendada, 420000, &TimersPrincipal::TimerSMSManutencaoAgendadaTimer},
    {kTimerSMSBoasVindas, 540000, &TimersPrincipal::TimerSMSBoasVindasTimer},
    {kTimerUploadBackupFTP, 1200000, &TimersPrincipal::TimerUploadBackupFTPTimer},
    {kTimerEnviaBackupEmail, 2400000, &TimersPrincipal::TimerEnviaBackupEmailTimer},
    {kTimerAtualizaFilial, 2100000, &TimersPrincipal::TimerAtualizaFilialTimer},
    {kTimerFechaSistema, 3600000, &TimersPrincipal::TimerFechaSistemaTimer},
    {kTimerCaixaHorarioTolerancia, 600000, &TimersPrincipal::TimerCaixaHorarioToleranciaTimer},
    {kTimerAvisos, 1000, &TimersPrincipal::TimerAvisosTimer},
};

// The SMS timers with the setting that arms each, in the order they are looked at.
struct SMS {
  const char* timer;
  const char* config;
};
const SMS kSMS[] = {
    {kTimerSMSAniversariantes, "MalaSMSAniversariantesAuto"},
    {kTimerSMSManutencaoAgendada, "MalaSMSManutencaoAgendadaAuto"},
    {kTimerSMSBoasVindas, "MalaSMSBoasVindasAuto"},
};

}  // namespace

TimersPrincipal::TimersPrincipal(db::Connection& conn, Acoes acoes, Relogio* relogio, QObject* parent)
    : QObject(parent), conn_(conn), acoes_(std::move(acoes)), relogio_(relogio) {
  setObjectName("TimersPrincipal");
  if (!relogio_) {
    proprio_ = std::make_unique<RelogioSistema>();
    relogio_ = proprio_.get();
    despertador_ = new QTimer(this);
    despertador_->setSingleShot(true);
    connect(despertador_, &QTimer::timeout, this, &TimersPrincipal::Processa);
  }
  for (const Definicao& d : kTimers) timers_.push_back({d.nome, d.intervalo, false, 0});
}

TimersPrincipal::~TimersPrincipal() = default;

Temporizador& TimersPrincipal::timer(const std::string& nome) {
  for (Temporizador& t : timers_)
    if (t.nome == nome) return t;
  throw std::out_of_range("Temporizador desconhecido: " + nome);
}

void TimersPrincipal::SetEnabled(const std::string& nome, bool enabled) {
  Temporizador& t = timer(nome);
  t.Enabled = enabled;
  // A timer that is already on starts its period again: enabled at 50000 with an interval of
  // 60000, it is next due at 110000.
  if (enabled) t.proximo = relogio_->ms() + t.Interval;
  reagenda();
}

void TimersPrincipal::SetInterval(const std::string& nome, int ms) {
  Temporizador& t = timer(nome);
  t.Interval = ms;
  if (t.Enabled) t.proximo = relogio_->ms() + t.Interval;
  reagenda();
}

std::string TimersPrincipal::config(const std::string& chave) { return lib::RetornaConfiguracao(conn_, chave); }

void TimersPrincipal::Arma(const std::string& backupLocal) {
  // Only the exact text "NAO" holds the backup timers back; with an empty flag their settings
  // decide.
  const bool backup = backupLocal != "NAO";
  const struct {
    const char* timer;
    bool arma;
  } passos[] = {
      {kTimerEmailAniversariantes, config("MalaEmailAniversariantesAuto") == "SIM"},
      {kTimerEmailManutencaoAgendada, config("MalaEmailManutencaoAgendadaAuto") == "SIM"},
      {kTimerSMSAniversariantes, config("MalaSMSAniversariantesAuto") == "SIM"},
      {kTimerSMSManutencaoAgendada, config("MalaSMSManutencaoAgendadaAuto") == "SIM"},
      {kTimerSMSBoasVindas, config("MalaSMSBoasVindasAuto") == "SIM"},
      {kTimerUploadBackupFTP, config("UploadBackupFTP") == "SIM" && backup},
      {kTimerEnviaBackupEmail, config("EnviaBackupEmail") == "SIM" && backup},
      // The hour settings are tested by their length only; the tick checks the hour.
      {kTimerFechaSistema, config("DefiniHorarioFechaSistema").size() == 2},
      {kTimerCaixaHorarioTolerancia, config("AberturaFechamentoCaixaObrCicloDiario") == "SIM" &&
                                         config("DefiniHorarioToleranciaFechamentoCaixa").size() == 2},
  };
  for (const auto& p : passos)
    if (p.arma) SetEnabled(p.timer, true);
  SetEnabled(kTimerAtualizaFilial, true);
}

void TimersPrincipal::ParaTodos() {
  for (Temporizador& t : timers_) t.Enabled = false;
  reagenda();
}

std::optional<std::int64_t> TimersPrincipal::ProximoDisparo() const {
  std::optional<std::int64_t> p;
  for (const Temporizador& t : timers_)
    if (t.Enabled && (!p || t.proximo < *p)) p = t.proximo;
  return p;
}

void TimersPrincipal::Processa() {
  // Read once for the whole pass, so a timer that a tick arms with a positive interval is not due
  // until a later pass.
  const std::int64_t agora = relogio_->ms();
  // Each timer due now ticks once, in the order of the set; a tick may re-arm any timer.
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    Temporizador& t = timers_[i];
    if (!t.Enabled || t.proximo > agora) continue;
    // Set before the tick, so that a SetEnabled or adia in the handler has the last word. Missed
    // periods are not made up: a 60000 ms timer due at 60000 but processed at 200000 ticks once
    // and is next due at 260000.
    t.proximo = agora + t.Interval;
    dispara(t);
  }
  reagenda();
}

void TimersPrincipal::dispara(Temporizador& t) {
  for (const Definicao& d : kTimers)
    if (t.nome == d.nome) {
      // A standard exception ends only this tick: it is shown, the other due timers still run and
      // Processa still reaches reagenda.
      try {
        (this->*d.tick)();
      } catch (const std::exception& e) {
        ui::showError("executar o " + t.nome, e.what());
      }
      return;
    }
}

void TimersPrincipal::reagenda() {
  if (!despertador_) return;
  const auto p = ProximoDisparo();
  if (!p) {
    despertador_->stop();
    return;
  }
  // An overdue tick gives a wait of 0. The cap of 24 hours keeps the value within int; a wake
  // before the due time finds nothing to run and sets the wait again.
  const std::int64_t espera = std::max<std::int64_t>(0, *p - relogio_->ms());
  despertador_->start(static_cast<int>(std::min<std::int64_t>(espera, 24LL * 3600 * 1000)));
}

// The one-minute interval stays after the retry; the period from kTimers is not put back here. A
// timer that was off is turned on, which can happen when a handler is called directly.
void TimersPrincipal::adia(const std::string& nome) {
  Temporizador& t = timer(nome);
  t.Enabled = false;
  t.Interval = kAdiamento;
  SetEnabled(nome, true);
}

// An open mailing form of either kind postpones the job; unlike mailSMS, the state of other timers
// is not considered.
void TimersPrincipal::mailEmail(const std::string& nomeTimer, const std::string& tarefa) {
  if (lib::FormularioAberto("F_MalaEmail") || lib::FormularioAberto("F_MalaSMS")) {
    adia(nomeTimer);
    return;
  }
  jobs::IniciaTarefa(tarefa);
}

void TimersPrincipal::mailSMS(const std::string& nomeTimer, const std::string& tarefa) {
  // One modem for the three SMS jobs: a disabled SMS timer whose setting is "SIM" means its
  // job is running.
  for (const SMS& outro : kSMS) {
    if (nomeTimer == outro.timer) continue;
    // Both conditions are needed: a timer that is off while its setting is not "SIM" is just
    // unused and must not hold up the others.
    if (!timer(outro.timer).Enabled && config(outro.config) == "SIM") {
      adia(nomeTimer);
      return;
    }
  }
  if (lib::FormularioAberto("F_MalaSMS")) {
    adia(nomeTimer);
    return;
  }
  jobs::IniciaTarefa(tarefa);
}

void TimersPrincipal::TimerEmailAniversariantesTimer() {
  mailEmail(kTimerEmailAniversariantes, "MalaEmailAniversariantesAuto");
}
void TimersPrincipal::TimerEmailManutencaoAgendadaTimer() {
  mailEmail(kTimerEmailManutencaoAgendada, "MalaEmailManutencaoAgendadaAuto");
}
void TimersPrincipal::TimerSMSAniversariantesTimer() { mailSMS(kTimerSMSAniversariantes, "MalaSMSAniversariantesAuto"); }
void TimersPrincipal::TimerSMSManutencaoAgendadaTimer() {
  mailSMS(kTimerSMSManutencaoAgendada, "MalaSMSManutencaoAgendadaAuto");
}
void TimersPrincipal::TimerSMSBoasVindasTimer() { mailSMS(kTimerSMSBoasVindas, "MalaSMSBoasVindasAuto"); }
void TimersPrincipal::TimerUploadBackupFTPTimer() { jobs::IniciaTarefa("TUploadBackupFTP"); }
void TimersPrincipal::TimerEnviaBackupEmailTimer() { jobs::IniciaTarefa("TEnviaBackupEmail"); }
void TimersPrincipal::TimerAtualizaFilialTimer() { jobs::IniciaTarefa("TExportaFilialProduto"); }

void TimersPrincipal::TimerAvisosTimer() {
  // Turned off before the job starts, so the one-second period cannot start it again and a later
  // re-arm is not undone.
  SetEnabled(kTimerAvisos, false);
  jobs::IniciaTarefa("TAvisos");
}

void TimersPrincipal::TimerFechaSistemaTimer() {
  // The setting holds the hour alone: "22" is validated as "22:00" and then compared with the
  // first two characters of the clock's text, so a tick at 22:35 matches.
  if (!lib::ValidaHora(config("DefiniHorarioFechaSistema") + ":00")) return;
  const std::string hora = rtl::FormatDateTime(rtl::kLongTimeFormat, relogio_->agora().time).substr(0, 2);
  if (hora != config("DefiniHorarioFechaSistema")) return;
  if (acoes_.fechaSistema) acoes_.fechaSistema();
}

void TimersPrincipal::TimerCaixaHorarioToleranciaTimer() {
  const auto tolerancia = rtl::TryStrToTime(config("DefiniHorarioToleranciaFechamentoCaixa") + ":00");
  if (!tolerancia) return;  // not a valid time (ValidaHora)
  const rtl::DateTime agora = relogio_->agora();
  // Strictly later: with "20" the check passes only after 20:00:00.
  if (!(agora.time > *tolerancia)) return;
  if (!acoes_.statusCaixa || acoes_.statusCaixa() != "Aberto") return;
  // The current cycle is the newest row; a closed one is not a current cycle here.
  const auto ciclo = conn_.query("SELECT Status, DataAbertura FROM tcaixaabertfecham ORDER BY Controle DESC LIMIT 1");
  if (ciclo.empty() || ciclo[0]["Status"].asString() != "Aberto" || ciclo[0]["DataAbertura"].isNull()) return;
  // A cycle opened today is left alone. One opened on the 5th is closed on the 6th at the
  // earliest, and again only past the tolerance hour.
  if (!(ciclo[0]["DataAbertura"].asDate() < agora.date)) return;
  // Arma tested this too, but the setting may have changed since.
  if (config("AberturaFechamentoCaixaObrCicloDiario") != "SIM") return;
  const bool completo =
      lib::RetornaValorCampo(conn_, "AcessoCompleto", "tpapel", "Controle", std::to_string(PapelLogado)) == "S";
  // A role with full access is exempt unless the Adm setting is "SIM" as well.
  if (completo && config("AberturaFechamentoCaixaObrCicloDiarioAdm") != "SIM") return;
  if (acoes_.fechamentoCaixa) acoes_.fechamentoCaixa();
}

}  // namespace principal
