#pragma once
// How a background job reports to the main window: a row of the job list (the job log),
// tray balloons and its timer's interval. A job never opens a message box over the screen
// at work: its failures go to its row and to a balloon, which take no focus and wait for
// nobody. The main window installs calls that run on the user-interface thread; tests
// record them. Any call may be unset. Texts never carry a secret.
#include <functional>
#include <string>

#include "platform/ui/messages.h"

namespace jobs {

struct RelatoTarefa {
  // Adds a row (state word, text) and answers its number.
  std::function<int(const std::string& estado, const std::string& texto)> adicionaLinha;
  std::function<void(int linha, const std::string& estado, const std::string& texto)> alteraLinha;
  std::function<void(bool aviso, const std::string& titulo, const std::string& texto)> balao;
  // The tray's error balloon.
  std::function<void(const std::string& titulo, const std::string& texto)> balaoErro;
  // A question box with Yes and No; true for Yes (the certificate notice asks it at start,
  // never about a failure).
  std::function<bool(const std::string& texto, ui::Icon icone)> pergunta;
  std::function<void(int ms)> intervaloTimer;
  std::function<void(bool ligado)> ativaTimer;
};

// One job-list row that the job changes as it goes.
class LinhaTarefa {
 public:
  LinhaTarefa(const RelatoTarefa& r, const std::string& estado, const std::string& texto) : r_(r) {
    if (r_.adicionaLinha) linha_ = r_.adicionaLinha(estado, texto);
  }
  void operator()(const std::string& estado, const std::string& texto) const {
    if (r_.alteraLinha) r_.alteraLinha(linha_, estado, texto);
  }

 private:
  const RelatoTarefa& r_;
  int linha_ = -1;
};

// A failure of the named job: a row "Erro" with "<job>: <text>" and the tray's error
// balloon titled with the job's name, saying `aviso` when given (the fuller notice the
// settings ask for), else the text.
inline void AvisaErro(const RelatoTarefa& r, const std::string& tarefa, const std::string& texto,
                      const std::string& aviso = {}) {
  LinhaTarefa(r, "Erro", tarefa + ": " + texto);
  if (r.balaoErro) r.balaoErro(tarefa, aviso.empty() ? texto : aviso);
}

// Where the background work that screens start (the telemarketing export after a quote)
// reports its failures: the main window installs its job list and tray at start.
inline RelatoTarefa& RelatoSegundoPlano() {
  static RelatoTarefa r;
  return r;
}

}  // namespace jobs
