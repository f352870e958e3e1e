#pragma once
// The client of the MF-e Integrador's file exchange: a command is an XML file dropped into
// the input folder (written under a temporary name, then renamed), its answer the XML file
// of the same number that the Integrador writes into the output folder. The wait polls
// every 100 ms for at least 25 s and re-submits a command not yet taken every 5 s; it
// blocks the calling thread, so screens call it from a worker thread.
//
// Both folders are settings. By default they are the Integrador's own "C:\Integrador\Input\"
// and "C:\Integrador\Output\"; the Integrador program runs only on Windows, so elsewhere
// the defaults are Integrador/Input and Integrador/Output under the work folder, where the
// two folders shared from the Windows machine that runs it are mounted.
#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/dfe/RUDaIntegrador.h"
#include "fiscal/sat/RUDaIntegradorPagamento.h"
#include "fiscal/sat/SessoesRecentes.h"
#include "platform/rtl/datetime.h"

namespace fiscal::sat {

class EComandoIntegradorException : public std::runtime_error {
 public:
  explicit EComandoIntegradorException(const std::string& m, bool tempoEsgotado = false)
      : std::runtime_error(m), TempoEsgotado(tempoEsgotado) {}
  bool TempoEsgotado;
};

// Time as the exchange sees it: the moment (names, backups, logs), a monotonic clock for
// the wait and the pause between polls. Tests replace it.
class TRelogioIntegrador {
 public:
  virtual ~TRelogioIntegrador() = default;
  virtual rtl::DateTime Agora() { return rtl::DateTime::now(); }
  virtual std::chrono::milliseconds Monotonico();
  virtual void Dormir(std::chrono::milliseconds ms);
};

class TRUDaIntegradorXML : public fiscal::TRUDaIntegrador {
 public:
  TRUDaIntegradorXML();

  std::string ArqLOG;
  TRUDaGravarLog OnGravarLog;
  std::function<void(int& numeroSessao)> OnGetNumeroSessao;
  TRelogioIntegrador* Relogio = nullptr;  // none: the system's
  // Recent command numbers, kept across restarts (read when first needed).
  std::string ArqSessoes;

  const std::string& PastaInput() const { return pastaInput_; }
  const std::string& PastaOutput() const { return pastaOutput_; }
  void setPastaInput(const std::string& v) { pastaInput_ = comBarra(v); }
  void setPastaOutput(const std::string& v) { pastaOutput_ = comBarra(v); }
  std::string PastaBackup;
  int Timeout = 30;  // seconds; up to 25 waits 25

  bool ErroTimeout() const { return erroTimeout_; }
  const std::string& ErroResposta() const { return erro_; }
  const std::string& UltimaResposta() const { return resposta_; }
  const TIntegradorResposta& IntegradorResposta() const { return integradorResposta_; }

  int GerarNumeroSessao();
  std::string Enviar(bool adicionarNumeroSessao) override;
  std::string ConsultarNumeroSessaoIntegrador(int numeroSessao);
  TRespostaPagamento EnviarPagamento(TEnviarPagamento& pagamento);
  TRespostaStatusPagamento EnviarStatusPagamento(TStatusPagamento& status);
  TRespostaVerificarStatusValidador VerificarStatusValidador(TVerificarStatusValidador& v);
  TRetornoRespostaFiscal RespostaFiscal(TRespostaFiscal& r);
  void DoLog(const std::string& linha);

  // Writes the command, waits for its answer and returns the result part (the whole
  // answer for the Integrador's own "EE" code).
  std::string EnviaComando(int numeroSessao, const std::string& nome, const std::string& comando,
                           int timeOutComando);

 private:
  static std::string comBarra(const std::string& v);
  TRelogioIntegrador& relogio();
  void CriarArquivo(const std::string& caminho, const std::string& comando);
  // Takes a command file back from the input folder by renaming it; false when it is gone
  // (the Integrador has it).
  bool Retomar(const std::string& caminhoXml);
  std::string ProcurarResposta(int numero);
  void Backup(const std::string& nome, const std::string& conteudo);
  std::string Falhar(const std::string& classe, const std::string& m);

  std::string pastaInput_, pastaOutput_;
  bool erroTimeout_ = false;
  std::string erro_, resposta_;
  TIntegradorResposta integradorResposta_;
  std::set<int> respondidos_;  // numbers whose answer was taken: one answer per number
  TSessoesRecentes sessoes_;
  std::string sessoesCarregadas_;
  bool sessoesLidas_ = false;
};

// The command with the activation codes and the validator key masked, and the network
// document's passwords: for logs and backup copies.
std::string MascararComandoIntegrador(const std::string& xml);

}  // namespace fiscal::sat
