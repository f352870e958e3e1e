#pragma once
// A lookup a screen starts when a field is left (a postal code, a tax table) and that must
// not hold the user: the work runs on a worker thread while the screen keeps taking keys
// and clicks, and its answer comes back on the screen's thread once the worker ends.
//
//   ConsultaSemBloqueio<std::vector<lib::EnderecoCep>>(this, [cep, s] { return s->BuscaPorCep(cep); },
//       [this](auto achados, const std::string& falha) { ... });
//
// `pronto` gets the result, or nothing and the error's text when the work threw. It is not
// called when `dono` has gone meanwhile. The work must not touch widgets; whatever it
// needs from the screen is copied into it before it starts.
#include <QObject>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

template <typename R>
void ConsultaSemBloqueio(QObject* dono, std::function<R()> trabalho,
                         std::function<void(std::optional<R>, const std::string&)> pronto) {
  std::packaged_task<R()> tarefa(std::move(trabalho));
  auto fim = std::make_shared<std::future<R>>(tarefa.get_future());
  // A future of a packaged task does not wait for its thread when it goes, so a screen
  // closed during the lookup closes at once; the thread ends on its own.
  std::thread(std::move(tarefa)).detach();
  auto* espera = new QTimer(dono);
  espera->setInterval(20);
  QObject::connect(espera, &QTimer::timeout, dono, [espera, fim, pronto = std::move(pronto)] {
    if (fim->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    espera->stop();
    espera->deleteLater();
    std::optional<R> r;
    std::string falha;
    try {
      r = fim->get();
    } catch (const std::exception& e) {
      falha = e.what();
    } catch (...) {
      falha = "erro desconhecido";
    }
    pronto(std::move(r), falha);
  });
  espera->start();
}
