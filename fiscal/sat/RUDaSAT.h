#pragma once
// The SAT component: issues and cancels CF-e-SAT receipts through the device driver its
// model chooses (the device library loaded at run time, or the MF-e through the
// Integrador). Every device command runs through one frame: a fresh session number, the
// busy guard, the driver call (or an answer hook), the parsed answer, the check that the
// answer belongs to this session (with recovery by ConsultarNumeroSessao), and the
// decoding of the receipt returned.
//
// Device calls block until the device answers or TempoLimiteDispositivo runs out: callers
// on a screen run them on a worker thread under the wait screen. The busy guard is atomic, so a second command from any
// thread fails with "SAT ocupado!" before it touches the component's state.
#include <atomic>
#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/sat/RUDaSATClass.h"
#include "fiscal/sat/SessoesRecentes.h"
#include "fiscal/sat/fscCFe.h"
#include "fiscal/sat/fscCFeCanc.h"
#include "fiscal/sat/fscRede.h"

namespace fiscal::sat {

class TRUDaIntegradorXML;

enum TRUDaSATModelo { satNenhum, satDinamico_cdecl, satDinamico_stdcall, mfe_Integrador_XML };

// Prints the receipt extracts; the printing component implements it.
class TRUDaSATExtratoClass {
 public:
  virtual ~TRUDaSATExtratoClass() = default;
  virtual void ImprimirExtrato(cfe::TCFe& cfe) = 0;
  virtual void ImprimirExtratoResumido(cfe::TCFe& cfe) = 0;
  virtual void ImprimirExtratoCancelamento(cfe::TCFe& cfe, cfe::canc::TCFeCanc& canc) = 0;
  // The SAT component `sat` is going away: a link the extract keeps to it must go too.
  virtual void SATLiberado(const TRUDaSAT* sat) {}
  // The receipt's printed form the MF-e integrator receives with the fiscal answer: the
  // receipt printer's extract gives its text; a report extract gives none.
  virtual std::string ImpressaoFiscalMFe(const cfe::TCFe&) { return {}; }
};

class TRUDaSAT {
 public:
  TRUDaSAT();
  ~TRUDaSAT();
  TRUDaSAT(const TRUDaSAT&) = delete;
  TRUDaSAT& operator=(const TRUDaSAT&) = delete;

  cfe::TCFe CFe;
  cfe::canc::TCFeCanc CFeCanc;
  TRede Rede;
  TRUDaSATResposta Resposta;
  TRUDaSATStatus Status;
  TRUDaSATConfig Config;
  TRUDaSATConfigArquivos ConfigArquivos{*this};
  std::vector<std::unique_ptr<cfe::TCFe>> LoteCFe;
  std::vector<std::unique_ptr<cfe::canc::TCFeCanc>> LoteCFeCanc;

  // Events.
  std::function<void(std::string& chave)> OnGetcodigoDeAtivacao;
  std::function<void(std::string& chave)> OnGetsignAC;
  std::function<void(int& numeroSessao)> OnGetNumeroSessao;
  TRUDaGravarLog OnGravarLog;
  std::function<void()> OnAguardandoRespostaChange;
  std::function<void(const std::string& dados, std::string& retorno)> OnEnviarDadosVenda,
      OnCancelarUltimaVenda, OnConsultarNumeroSessao;
  std::function<void(std::string& retorno)> OnConsultaStatusOperacional, OnExtrairLogs,
      OnConsultarSAT, OnConsultarUltimaSessaoFiscal;
  std::function<void(int codigo, const std::string& mensagem)> OnMensagemSEFAZ;
  std::function<void(std::string& pasta, const std::string& cnpj, const rtl::DateTime& data)> OnCalcPath;
  // The clock of the dates the component stamps (files, folders); the system's by default.
  std::function<rtl::DateTime()> Relogio;
  rtl::DateTime Agora() const { return Relogio ? Relogio() : rtl::DateTime::now(); }

  // Settings of the workstation. The device library is loaded only from NomeDLL, an
  // absolute file path, and only when its SHA-256 (hex) equals ChecksumDLL, the value
  // the administrator confirmed; nothing else chooses the library.
  const std::string& NomeDLL() const { return nomeDLL_; }
  void setNomeDLL(const std::string& v);
  std::string ChecksumDLL;
  std::string ArqLOG;
  // Recent session numbers, kept across restarts.
  std::string ArqSessoes;
  // The sale or cancellation under way: written before the device is called, removed once
  // its answer is stored; found at the next start, that session is asked of the device.
  std::string ArqPendente;
  // How long a call into the device library may take. A call that has not returned by
  // then fails with ERUDaSATSemResposta; a sale or cancellation then asks the device for
  // its session (and keeps the pending journal when that fails too).
  std::chrono::milliseconds TempoLimiteDispositivo{std::chrono::minutes(3)};
  bool ValidarNumeroSessaoResposta = true;
  int NumeroTentativasValidarSessao = 1;
  std::string PrefixoCFe = "CFe";

  TRUDaSATModelo Modelo() const { return modelo_; }
  void setModelo(TRUDaSATModelo m);
  std::string ModeloStr() const { return driver_->ModeloStr(); }
  TRUDaSATClass& SAT() { return *driver_; }
  TRUDaIntegradorXML* Integrador() const { return integrador_; }
  void setIntegrador(TRUDaIntegradorXML* i) { integrador_ = i; }
  TRUDaSATExtratoClass* Extrato = nullptr;
  TRUDaMail* MAIL() const { return base_.MAIL(); }
  void setMAIL(TRUDaMail* m) { base_.setMAIL(m); }

  bool Inicializado() const { return inicializado_; }
  void Inicializar();
  void DesInicializar();
  // True when Inicializar found a sale left pending and took its CF-e from the device:
  // the caller must not issue that sale again.
  bool CFeRecuperado() const { return cfeRecuperado_; }

  int numeroSessao() const { return numeroSessao_.load(); }
  bool AguardandoResposta() const { return aguardando_.load(); }
  const std::string& RespostaComando() const { return respostaComando_; }
  std::string codigoDeAtivacao() const;
  std::string signAC() const;

  int GerarnumeroSessao();
  // Takes the busy guard, draws the session number and logs the command.
  void IniciaComando(const std::string& comandoLog = "");
  // Parses the answer and checks its session; an answer that carries no session (the
  // Integrador's XML answer to a payment message) is finished with `verificarSessao` false.
  std::string FinalizaComando(const std::string& resultado, bool verificarSessao = true);
  // The receipt of a 6000 (a cancellation's of a 7000) answer into CFe (CFeCanc). A
  // document that cannot be read, or reads without an access key and number, raises
  // ERUDaSATResultadoDesconhecido and leaves the model as it was.
  void DecodificaRetorno6000();
  void DecodificaRetorno7000();
  void DoLog(const std::string& linha);

  void InicializaCFe(cfe::TCFe* cfe = nullptr);
  void CFe2CFeCanc();
  bool ValidarDadosVenda(const std::string& dadosVenda, std::string& msgErro);
  double VerificarVersaoSAT(double versaoLayout);
  std::string GetNomeModeloCFe() const { return PrefixoCFe; }
  std::string CalcCFeNomeArq(const std::string& pasta, const std::string& nomeArquivo,
                             const std::string& sufixo = "", const std::string& extensao = ".xml");
  std::string CalcCFeCancNomeArq(const std::string& pasta, const std::string& nomeArquivo,
                                 const std::string& sufixo = "", const std::string& extensao = ".xml");
  bool LerLoteCFe(const std::string& arquivo, bool gravarXml);
  void ImprimirExtrato();
  void ImprimirExtratoResumido();
  void ImprimirExtratoCancelamento();
  void EnviarEmail(const std::string& para, const std::string& assunto,
                   const std::vector<std::string>* mensagem = nullptr,
                   const std::vector<std::string>* cc = nullptr,
                   const std::vector<std::string>* anexos = nullptr);

  // Device commands; each returns the decoded answer line.
  std::string AtivarSAT(int subComando, const std::string& CNPJ, int cUF);
  std::string AssociarAssinatura(const std::string& CNPJvalue, const std::string& assinaturaCNPJs);
  std::string AtualizarSoftwareSAT();
  std::string BloquearSAT();
  std::string DesbloquearSAT();
  std::string ComunicarCertificadoICPBRASIL(const std::string& certificado);
  std::string ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao = "");
  std::string ConsultarSAT();
  std::string ConsultarStatusOperacional();
  std::string ConsultarNumeroSessao(int cNumeroDeSessao);
  std::string ConsultarUltimaSessaoFiscal();
  // A sale: anything but 6000 raises ERUDaSATNaoEmitido with the device's code and message;
  // an answer or a receipt that cannot be read raises ERUDaSATResultadoDesconhecido and
  // keeps the pending journal.
  std::string EnviarDadosVenda(const std::string& dadosVenda);
  std::string EnviarDadosVenda();
  // A cancellation: anything but 7000 raises ERUDaSATNaoEmitido; unreadable as for a sale.
  std::string CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento);
  std::string CancelarUltimaVenda();
  std::string TesteFimAFim(const std::string& dadosVenda);
  std::string TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacaoOuEmergencia, int opcao,
                                     const std::string& novoCodigo);
  // The device's log: written to a stream (opened empty or truncated by the caller; left
  // untouched unless the device answers 15000), split into lines, or saved to a file.
  std::string ExtrairLogs(std::ostream& destino);
  std::string ExtrairLogs(std::vector<std::string>& linhas);
  std::string ExtrairLogs(const std::string& nomeArquivo);

  // Texts logged or saved on disk with the secrets they may hold masked: the activation
  // code and the network document's passwords.
  std::string Mascarar(const std::string& texto) const;

 private:
  // Runs one command in the frame; `chamar` gives the driver's answer (or the hook's).
  std::string Executar(const std::string& comandoLog, const std::function<std::string()>& chamar);
  std::string ChamarComHook(const std::function<void(std::string&)>& hook,
                            const std::function<std::string()>& driver);
  // Asks the device for the answer of `sessao` after a lost answer; true when it answered.
  bool RecuperarSessao(int sessao, const std::string& motivo);
  // The texts of ERUDaSATResultadoDesconhecido: an answer line that cannot be read, and a
  // success code whose document cannot be read.
  std::string RespostaIlegivel(int sessao) const;
  std::string SemDocumentoLegivel(int codigo, const std::string& motivo) const;
  void GravarPendente(int sessao, const std::string& operacao);
  void LimparPendente();
  void RecuperarPendente();
  void setAguardando(bool v);
  void RecusarSeOcupado() const;
  std::string SalvarArquivo(const std::string& caminho, const std::string& conteudo);

  std::unique_ptr<TRUDaSATClass> driver_;
  TRUDaSATModelo modelo_ = satNenhum;
  TRUDaIntegradorXML* integrador_ = nullptr;
  std::string nomeDLL_;
  bool inicializado_ = false;
  bool cfeRecuperado_ = false;
  std::atomic<bool> aguardando_{false};
  std::atomic<int> numeroSessao_{0};
  std::string respostaComando_;
  std::string comandoLog_;
  int sessaoAVerificar_ = 0;
  int errosSessaoCount_ = 0;
  TSessoesRecentes sessoes_;
  TRUDaDFe base_;  // the mail hand-off
  std::mutex log_;
};

// Text between "<tag>" and "</tag>" replaced by asterisks.
std::string MascararElemento(std::string texto, const std::string& tag);

}  // namespace fiscal::sat
