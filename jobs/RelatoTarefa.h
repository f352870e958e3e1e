#pragma once
// How a background job reports to the main window: a row of the job list, tray balloons,
// message boxes and its timer's interval. The main window installs calls that run on the
// user-interface thread; tests record them. Any call may be unset. Texts never carry a
// secret.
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
  std::function<void(const std::string& texto, ui::Icon icone)> caixa;
  // A question box with Yes and No; true for Yes.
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
// balloon titled with the job's name.
inline void AvisaErro(const RelatoTarefa& r, const std::string& tarefa, const std::string& texto) {
  LinhaTarefa(r, "Erro", tarefa + ": " + texto);
  if (r.balaoErro) r.balaoErro(tarefa, texto);
}

}  // namespace jobs
