#pragma once
// The main window's eleven timers: each tick decides whether its background job may run
// now and starts it by name (jobs::IniciaTarefa), or runs the hourly close of the program
// and the forced closing of a cash-desk cycle left open past its day.
//
// The timers run on the user-interface thread. Time comes from a clock that tests replace:
// with the system clock one Qt timer wakes the set at the next due tick; with a test clock
// the test moves the clock and calls Processa().
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

class QTimer;

namespace db {
class Connection;
}

namespace principal {

class Relogio {
 public:
  virtual ~Relogio() = default;
  virtual std::int64_t ms() const = 0;        // steady milliseconds
  virtual rtl::DateTime agora() const = 0;    // wall clock
};

// One timer with the behaviour of a form timer: enabling it (or changing its interval
// while enabled) starts a new period; it ticks every Interval ms while enabled.
struct Temporizador {
  std::string nome;
  int Interval = 0;
  bool Enabled = false;
  std::int64_t proximo = 0;  // clock ms of the next tick while enabled
};

// Jobs and their timers (the jobs re-arm their own timer when they end).
inline constexpr const char* kTimerEmailAniversariantes = "TimerEmailAniversariantes";
inline constexpr const char* kTimerEmailManutencaoAgendada = "TimerEmailManutencaoAgendada";
inline constexpr const char* kTimerSMSAniversariantes = "TimerSMSAniversariantes";
inline constexpr const char* kTimerSMSManutencaoAgendada = "TimerSMSManutencaoAgendada";
inline constexpr const char* kTimerSMSBoasVindas = "TimerSMSBoasVindas";
inline constexpr const char* kTimerUploadBackupFTP = "TimerUploadBackupFTP";
inline constexpr const char* kTimerEnviaBackupEmail = "TimerEnviaBackupEmail";
inline constexpr const char* kTimerAtualizaFilial = "TimerAtualizaFilial";
inline constexpr const char* kTimerFechaSistema = "TimerFechaSistema";
inline constexpr const char* kTimerCaixaHorarioTolerancia = "TimerCaixaHorarioTolerancia";
inline constexpr const char* kTimerAvisos = "TimerAvisos";

class TimersPrincipal : public QObject {
  Q_OBJECT
 public:
  struct Acoes {
    std::function<std::string()> statusCaixa;  // "Aberto", "Fechado" or empty
    std::function<void()> fechamentoCaixa;     // the menu item FechamentoDoCaixa
    std::function<void()> fechaSistema;        // the program's close at the configured hour
  };
  // `relogio` null: the system clock, driven by a Qt timer. Otherwise the caller drives
  // the set with Processa(); `relogio` must outlive this object.
  TimersPrincipal(db::Connection& conn, Acoes acoes, Relogio* relogio = nullptr, QObject* parent = nullptr);
  ~TimersPrincipal() override;

  // The timer of that name; throws std::out_of_range for an unknown name.
  Temporizador& timer(const std::string& nome);
  const std::vector<Temporizador>& timers() const { return timers_; }
  void SetEnabled(const std::string& nome, bool enabled);
  void SetInterval(const std::string& nome, int ms);

  // The arming of the start: each timer whose setting asks for it, then TimerAtualizaFilial.
  // `backupLocal` is the workstation's "Backup Local" flag. TimerAvisos is armed
  // separately, as the last step of the start (ArmaAvisos).
  void Arma(const std::string& backupLocal);
  void ArmaAvisos() { SetEnabled(kTimerAvisos, true); }
  // Stops every timer (closing the program).
  void ParaTodos();

  // Runs every tick that is due at the clock's current time.
  void Processa();
  // Clock ms of the next due tick, or nothing when every timer is off.
  std::optional<std::int64_t> ProximoDisparo() const;

  // The tick handlers. The customer registry calls TimerSMSBoasVindasTimer directly after
  // a save while "MalaSMSBoasVindasAuto" is "SIM".
  void TimerEmailAniversariantesTimer();
  void TimerEmailManutencaoAgendadaTimer();
  void TimerSMSAniversariantesTimer();
  void TimerSMSManutencaoAgendadaTimer();
  void TimerSMSBoasVindasTimer();
  void TimerUploadBackupFTPTimer();
  void TimerEnviaBackupEmailTimer();
  void TimerAtualizaFilialTimer();
  void TimerFechaSistemaTimer();
  void TimerCaixaHorarioToleranciaTimer();
  void TimerAvisosTimer();

 private:
  void dispara(Temporizador& t);
  void reagenda();
  void adia(const std::string& nome);
  void mailEmail(const std::string& timer, const std::string& tarefa);
  void mailSMS(const std::string& timer, const std::string& tarefa);
  std::string config(const std::string& chave);

  db::Connection& conn_;
  Acoes acoes_;
  std::unique_ptr<Relogio> proprio_;
  Relogio* relogio_;
  QTimer* despertador_ = nullptr;
  std::vector<Temporizador> timers_;
};

}  // namespace principal
