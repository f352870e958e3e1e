#pragma once
// TRUDaTEFDClass: the base of every payment-manager driver, with the whole exchange of a
// file-exchange manager (request written under a temporary name and renamed, status and
// response waits, backup copies of approved responses, confirmation and undo, receipts
// in a management report, recovery at the next start). TRUDaTEFDClassTXT is the
// file-exchange variant the twelve file managers use unchanged.
#include <memory>
#include <set>
#include <string>

#include "tef/RUDaTEFD.h"

namespace tef {

class TRUDaTEFDClass {
 public:
  TRUDaTEFDClass(TRUDaTEFD& owner, TRUDaTEFDTipo tipo, std::string name);
  virtual ~TRUDaTEFDClass() = default;
  TRUDaTEFDClass(const TRUDaTEFDClass&) = delete;
  TRUDaTEFDClass& operator=(const TRUDaTEFDClass&) = delete;

  TRUDaTEFD& Owner() { return owner_; }
  const std::string& Name() const { return name_; }
  TRUDaTEFDTipo Tipo() const { return tipo_; }
  virtual bool EhTXT() const { return false; }

  std::string ArqLOG;
  bool LogDebug = false;
  bool Habilitado = false;
  bool AutoAtivarGP = true;
  int NumVias() const { return numVias_; }
  virtual void SetNumVias(int v) { numVias_ = v; }
  int EsperaSTS = 7;

  const std::string& ArqReq() const { return arqReq_; }
  const std::string& ArqTemp() const { return arqTemp_; }
  const std::string& ArqResp() const { return arqResp_; }
  const std::string& ArqSTS() const { return arqSTS_; }
  const std::string& GPExeName() const { return gpExeName_; }
  void SetArqReq(const std::string& v);
  void SetArqTemp(const std::string& v);
  void SetArqResp(const std::string& v);
  void SetArqSTS(const std::string& v);
  void SetGPExeName(const std::string& v);

  TRUDaTEFDReq& Req() { return req_; }
  TRUDaTEFDResp& Resp() { return *resp_; }
  bool AguardandoResposta() const { return aguardandoResposta_; }
  bool Inicializado() const { return inicializado_; }
  void SetInicializado(bool v);
  int Sequencia() const { return sequencia_; }

  // Field ids of the current content that the operator typed: their values never reach
  // a log or a backup file.
  std::set<int> CamposSigilosos;

  // Writes a log line: control characters named when `traduz`; card numbers masked.
  void GravaLog(const std::string& linha, bool traduz = false);
  std::unique_ptr<TRUDaTEFDResp> CriarResposta(TRUDaTEFDTipo tipo);
  void VerificaInicializado();
  // The content as logs and backups may carry it: the typed fields masked (log lines also
  // mask card numbers; a backup keeps every other value exactly, for the recovery).
  std::string TextoSeguro(const TRUDaTEFArquivo& conteudo) const;

  // Steps of an operation, overridden by drivers.
  virtual void IniciarRequisicao(const std::string& header, int identificacao = 0);
  virtual void IncluirDadosAutomacao() {}
  virtual void FinalizarRequisicao();
  virtual bool RespostaCorrespondeRequisicao();
  virtual void LerRespostaRequisicao();
  virtual void FinalizarResposta(bool apagarArqResposta);
  virtual std::string CopiarResposta();
  virtual void ProcessarResposta();
  virtual bool ProcessarRespostaPagamento(const std::string& indiceFPG_ECF, rtl::Decimal valor);
  virtual void ExigirRequisicaoIniciada();
  virtual void ImprimirRelatorio();
  virtual void ConfirmarEReimprimirTransacoesPendentes();
  virtual void ValidarPagamento(rtl::Decimal valor);
  virtual bool OperacaoDePagamento(const std::string& header);

  // Public operations.
  virtual void Inicializar();
  virtual void DesInicializar();
  virtual void AtivarGP();
  virtual void VerificaAtivo();
  virtual void VerificarTransacoesPendentesClass(bool aVerificarCupom);
  virtual void CancelarTransacoesPendentesClass();
  virtual void ConfirmarTransacoesAnteriores();
  virtual void ATV();
  virtual bool ADM();
  virtual bool CRT(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado,
                   int moeda);
  virtual bool CDP(const std::string& entidadeCliente, std::string& resposta);
  virtual bool CHQ(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado,
                   const std::string& cmc7, char tipoPessoa, const std::string& documentoPessoa,
                   const rtl::Date& dataCheque, const std::string& banco, const std::string& agencia,
                   const std::string& agenciaDC, const std::string& conta, const std::string& contaDC,
                   const std::string& cheque, const std::string& chequeDC, const std::string& compensacao);
  virtual void NCN();
  virtual void NCN(const std::string& rede, const std::string& nsu, const std::string& finalizacao, rtl::Decimal valor,
                   const std::string& documentoVinculado);
  virtual void CNF();
  virtual void CNF(const std::string& rede, const std::string& nsu, const std::string& finalizacao,
                   const std::string& documentoVinculado);
  virtual bool CNC();
  virtual bool CNC(const std::string& rede, const std::string& nsu, const rtl::DateTime& dataHoraTransacao,
                   rtl::Decimal valor, const std::string& codigoAutorizacaoTransacao);
  virtual bool PRE(rtl::Decimal valor, const std::string& documentoVinculado, int moeda);
  virtual void ExibirMensagemPinPad(const std::string& msgPinPad);

  // Attempts per backup file in one recovery pass; a file still failing stays for the
  // next start.
  static constexpr int kTentativasRecuperacao = 3;

 protected:
  // The class name the messages show.
  virtual std::string NomeClasse() const { return "TRUDaTEFDClass"; }
  void SubstituiResposta(std::unique_ptr<TRUDaTEFDResp> r) { resp_ = std::move(r); }
  bool& SalvarBackups() { return salvarBackups_; }
  void SetAguardandoResposta(bool v) { aguardandoResposta_ = v; }
  void MarcarInicializado(bool v) { inicializado_ = v; }
  int& SequenciaRef() { return sequencia_; }
  // Backup files of this driver, in folder-listing order.
  std::vector<std::string> ArquivosBackup();
  // An approved answer found in the response file that neither the pending list nor a
  // backup copy holds (the manager took a request this program had given up on): kept as
  // a backup and undone (NCN); the backup goes once the manager has the NCN, and stays
  // for the recovery at the next start when it does not.
  void CancelarRespostaOrfa();
  // True when `r` is a transaction of the pending list or of a backup copy.
  bool RespostaConhecida(const TRUDaTEFDResp& r);
  // An answer found while waiting for another request's: an approval nobody holds is kept
  // as a backup (never just deleted), shown to the operator and resolved when the next
  // request starts (ResolverRespostasGuardadas); the response file is then free for the
  // awaited answer.
  void GuardarRespostaDeOutraRequisicao();
  // The kept answers: confirmed (CNF) only where the application says it recorded the
  // transaction, undone (NCN) otherwise; a backup whose request fails stays for the next
  // start.
  void ResolverRespostasGuardadas();
  // Whether the application recorded the transaction (OnTransacaoRegistrada); true when
  // it gives no answer, as the recovery always did.
  bool TransacaoRegistrada(const TRUDaTEFDResp& r);
  // Waits, up to EsperaSTS seconds, for the response file to be whole: every line a
  // field ("key = value"), the trailer 999-999 present and the size unchanged between
  // two looks. False when it stays otherwise.
  bool AguardarRespostaCompleta();
  // Reads the whole response file into the response: false when an amount cannot be read
  // or lies beyond the money type, or an approval carries a negative amount.
  bool RespostaLegivel();
  // The response file stayed incomplete or malformed: it is kept as a backup, whatever it
  // holds is undone (NCN), and ERUDaTEFDRespostaInvalida tells the operator.
  [[noreturn]] void RecusarRespostaInvalida();
  // Waits for `arquivo` (EsperaSleep steps, OnAguardaResp at each) until it exists, the
  // handler interrupts or `limiteSegundos` pass; counts down when `regressiva`.
  bool AguardarArquivo(const std::string& arquivo, int limiteSegundos, bool regressiva, bool& interrompido);

  // The payment answer of drivers without the file cycle: the backup, the pending copy,
  // the payment registered on the receipt (asking `pergunta` on a printer failure), and
  // the receipt finished when nothing remains to pay. Always true.
  bool ProcessarPagamentoDireto(const std::string& indiceFPG_ECF, rtl::Decimal valor,
                                std::unique_ptr<TRUDaTEFDResp> copia, const std::string& pergunta,
                                bool desbloquearNoFim);
  // A receipt in one management report: backup first, retried on a printer failure while
  // the operator answers yes; with `comMensagem` keyboard blocked and "IMPRIMINDO..." shown
  // for at least 5 seconds.
  void ImprimirLinhasGerencial(const std::vector<std::string>& linhas, bool comMensagem);
  static constexpr const char* kImpressoraNaoResponde = "Impressora não responde\r\nDeseja imprimir novamente ?";

  std::string arqReq_, arqTemp_, arqResp_, arqSTS_, gpExeName_;

 private:
  TRUDaTEFD& owner_;
  TRUDaTEFDTipo tipo_;
  std::string name_;
  int numVias_ = 2;
  TRUDaTEFDReq req_;
  std::unique_ptr<TRUDaTEFDResp> resp_;
  bool aguardandoResposta_ = false;
  bool inicializado_ = false;
  int sequencia_ = 0;
  bool salvarBackups_ = true;
  std::vector<std::string> guardadas_;  // backups of answers of earlier requests
};

class TRUDaTEFDClassTXT : public TRUDaTEFDClass {
 public:
  TRUDaTEFDClassTXT(TRUDaTEFD& owner, TRUDaTEFDTipo tipo, std::string name);
  bool EhTXT() const override { return true; }

 protected:
  std::string NomeClasse() const override { return "TRUDaTEFDClassTXT"; }
};

// Starts a manager's program from its path with an argument list, without a shell and
// without waiting for it. False when it could not be started.
bool IniciarPrograma(const std::string& programa, const std::vector<std::string>& argumentos);

}  // namespace tef
