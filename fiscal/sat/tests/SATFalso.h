#pragma once
// The test double of the SAT device library: a shared library exporting the sixteen
// functions of the SAT standard under their names, answering as the published SAT
// standard describes. The tests steer it through SATFalso_Controle (same build,
// same compiler): how it answers the next command, and how it completes a sale into the
// signed CF-e it returns.
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct SATFalsoControle {
  std::mutex m;
  std::string codigoDeAtivacao = "12345678";
  // "normal"; "ocupado" (busy answer); "outraSessao" (the answer of another session);
  // "semResposta" (an empty answer); "outraSessaoSempre"
  std::string modo = "normal";
  int respostasOutraSessao = 1;  // how many answers "outraSessao" gets wrong
  // How the device's answer to a sale or cancellation comes out malformed (empty: whole):
  // "semDocumento" (the success code with no document), "base64Invalido", "naoXml" (Base64
  // of a text that is not XML), "xmlCortado" (the document cut in half), "cortada" (only
  // "<session>|"), "mensagemEnorme" (a refusal whose message runs to 2 MB).
  std::string deformar;
  // The device keeps the malformed answer as the session's (a query of the session gets it
  // again); otherwise it keeps the whole answer, as when the answer was damaged on its way.
  bool deformarNaMemoria = false;
  // Completes sale data into the full CF-e the device signs and returns (UTF-8 XML).
  std::function<std::string(const std::string& dadosVenda)> CompletarVenda;
  // Completes cancellation data into the cancellation CF-e.
  std::function<std::string(const std::string& dadosCancelamento)> CompletarCancelamento;
  // A CF-e prepared beforehand: returned for every sale when not empty.
  std::string cfePronto;
  // Device memory: the answer of each session; a file keeps it across processes.
  std::map<int, std::string> respostas;
  std::string arquivoEstado;
  int vendasEmitidas = 0;
  int camposStatus = 27;
  std::string estadoOperacao = "DESBLOQUEADO";
  // Each call: the function's name and its arguments joined by "|".
  std::vector<std::string> chamadas;
  // Called inside every function, before it answers (the concurrency test blocks here).
  std::function<void(const char* funcao)> Durante;
  // Functions that hang once they have done their work (a sale is issued and kept in the
  // device's memory), until Soltar; `travadas` counts the calls hanging.
  std::set<std::string> travar;
  int travadas = 0;
  bool soltar = false;
  std::condition_variable cv;
  void Soltar() {
    std::unique_lock l(m);
    soltar = true;
    cv.notify_all();
    cv.wait(l, [this] { return travadas == 0; });
  }

  void Reiniciar() {
    modo = "normal";
    respostasOutraSessao = 1;
    deformar.clear();
    deformarNaMemoria = false;
    respostas.clear();
    chamadas.clear();
    vendasEmitidas = 0;
    camposStatus = 27;
    estadoOperacao = "DESBLOQUEADO";
    cfePronto.clear();
    arquivoEstado.clear();
    Durante = nullptr;
    travar.clear();
    soltar = false;
  }
};

using SATFalsoControleFn = SATFalsoControle* (*)();
