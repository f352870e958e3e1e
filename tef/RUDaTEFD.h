/*
 * Declares the object an application configures and calls to take a payment, and that the drivers
 * call back into. Control goes down from an operation such as CRT to a driver and comes back up
 * while that driver works: the Banese one reads EsperaResposta and Relogio, calls OnAguardaResp
 * and DoExibeMsg, and pauses through Espera. Events and settings are therefore shared state that
 * has to be in place before an operation starts. The pending list, the request and response states
 * and the keyboard flag live here rather than in a driver.
 */
#pragma once
// TRUDaTEFD: the card payment component. It owns one driver per payment manager, keeps
// one as the current driver, forwards every operation to it, keeps the approved
// responses still to be confirmed, and reaches the receipt printer, the screen and the
// keyboard only through the events the application sets.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "tef/RUDaTEFComum.h"
#include "tef/RUDaTEFResp.h"

namespace tef {

class TRUDaTEFDClass;
class TRUDaTEFDClassTXT;
class TRUDaTEFDCliSiTef;
class TRUDaTEFDVeSPague;
class TRUDaTEFDPayGo;
class TRUDaTEFDPayGoWeb;
class TRUDaTEFDBanese;
class TRUDaTEFDTicketCar;
class TRUDaTEFDCliDTEF;
class TRUDaTEFDCappta;

// The fields are public beside their setters, so code that assigns a field directly bypasses
// whatever its setter does with the value.
struct TRUDaTEFDIdentificacao {
  void SetNomeAplicacao(const std::string& v);
  void SetVersaoAplicacao(const std::string& v);
  void SetSoftwareHouse(const std::string& v);
  void SetRazaoSocial(const std::string& v);
  void SetRegistroCertificacao(const std::string& v);
  std::string NomeAplicacao, VersaoAplicacao, SoftwareHouse, RazaoSocial, RegistroCertificacao;
};

class TRUDaTEFD {
 public:
  TRUDaTEFD();
  // Defined out of line because destroying drivers_ needs the complete TRUDaTEFDClass, which is
  // just forward declared here.
  ~TRUDaTEFD();
  // Drivers are built with a reference to their owner, as TRUDaTEFDBanese shows, so a copied
  // component would hold drivers still tied to the first one. Deleting the copy also removes the
  // implicit moves, so the object has to stay at one address.
  TRUDaTEFD(const TRUDaTEFD&) = delete;
  TRUDaTEFD& operator=(const TRUDaTEFD&) = delete;

  std::string Name = "RUDaTEFD";
  TRUDaTEFDIdentificacao Identificacao;

  // --- events -----------------------------------------------------------------------
  std::function<void(const std::string& arquivo, int segundosTimeOut, bool& interromper)> OnAguardaResp;
  // Handlers return nothing and answer through their reference parameters, here modalResult. A
  // handler that leaves such a parameter alone hands back the value the caller put there.
  std::function<void(TRUDaTEFDOperacaoMensagem, const std::string& mensagem, int& modalResult)> OnExibeMsg;
  std::function<void(const std::string& dados)> OnExibeQRCode;
  std::function<void(bool bloqueia, bool& tratado)> OnBloqueiaMouseTeclado;
  std::function<void(bool& tratado)> OnRestauraFocoAplicacao;
  std::function<void(bool& tratado)> OnLimpaTeclado;
  std::function<void(TRUDaTEFDOperacaoECF, TRUDaTEFDResp& resp, int& retornoECF)> OnComandaECF;
  std::function<void(rtl::Decimal descAcre, int& retornoECF)> OnComandaECFSubtotaliza;
  std::function<void(const std::string& indiceECF, rtl::Decimal valor, int& retornoECF)> OnComandaECFPagamento;
  std::function<void(const std::string& coo, const std::string& indiceECF, rtl::Decimal valor, int& retornoECF)>
      OnComandaECFAbreVinculado;
  std::function<void(TRUDaTEFDTipoRelatorio, int via, const std::vector<std::string>& imagem, int& retornoECF)>
      OnComandaECFImprimeVia;
  std::function<void(TRUDaTEFDInfoECF, std::string& retornoECF)> OnInfoECF;
  std::function<void(TRUDaTEFDReq&)> OnAntesFinalizarRequisicao;
  std::function<void(TRUDaTEFDRespostasPendentes&)> OnDepoisConfirmarTransacoes;
  std::function<void(TRUDaTEFDResp&)> OnAntesCancelarTransacao;
  // Whether the application recorded this approved transaction as a payment. When set, a
  // pending transaction the recovery at the start (or an answer left by an earlier
  // request) finds is confirmed only when this answers true, and undone (NCN) otherwise.
  std::function<bool(const TRUDaTEFDResp&)> OnTransacaoRegistrada;
  std::function<void(TRUDaTEFDRespostasPendentes&)> OnDepoisCancelarTransacoes;
  std::function<void(TRUDaTEFDReqEstado)> OnMudaEstadoReq;
  std::function<void(TRUDaTEFDRespEstado)> OnMudaEstadoResp;
  std::function<void(TRUDaTEFDTipo gp, const std::string& linha, bool& tratado)> OnGravarLog;

  // The clock and the pause of every wait; tests may replace them.
  std::function<rtl::DateTime()> Relogio = [] { return rtl::DateTime::now(); };
  // Unlike Relogio it has no default here. Calling an empty std::function throws
  // std::bad_function_call, so test it before a call.
  std::function<void(int ms)> Dormir;

  // --- settings ---------------------------------------------------------------------
  bool MultiplosCartoes() const { return multiplosCartoes_; }
  void SetMultiplosCartoes(bool v);
  int NumeroMaximoCartoes() const { return numeroMaximoCartoes_; }
  // Negative limits are stored as 0, so -3 becomes 0 while 4 stays 4.
  void SetNumeroMaximoCartoes(int v) { numeroMaximoCartoes_ = v < 0 ? 0 : v; }
  bool AutoAtivarGP() const { return autoAtivarGP_; }
  void SetAutoAtivarGP(bool v);
  bool ExibirMsgAutenticacao = true;
  bool AutoEfetuarPagamento() const { return autoEfetuarPagamento_; }
  void SetAutoEfetuarPagamento(bool v);
  bool AutoFinalizarCupom() const { return autoFinalizarCupom_; }
  void SetAutoFinalizarCupom(bool v);
  int NumVias() const { return numVias_; }
  void SetNumVias(int v);
  bool ImprimirViaClienteReduzida = false;
  int EsperaSTS() const { return esperaSTS_; }
  void SetEsperaSTS(int v);
  int EsperaSleep() const { return esperaSleep_; }
  void SetEsperaSleep(int v);
  int EsperaMinimaMensagemFinal = 5;
  // Longest wait for a manager's response, in seconds; a wait never goes on forever.
  int EsperaResposta = 600;
  std::string PathBackup();
  void SetPathBackup(const std::string& v);
  const std::string& ArqLOG() const { return arqLOG_; }
  void SetArqLOG(const std::string& v);
  bool CHQEmGerencial = false;
  rtl::Decimal TrocoMaximo;
  bool SuportaSaque = true;
  bool SuportaDesconto = true;
  bool ConfirmarAntesDosComprovantes = false;

  // --- state ------------------------------------------------------------------------
  TRUDaTEFDTipo GPAtual() const { return gpAtual_; }
  void SetGPAtual(TRUDaTEFDTipo v);
  // Dereferences tef_ with no test, and tef_ is initialised to nullptr, so a driver must have been
  // made current first. The reference belongs to the driver current at the time of the call; fetch
  // it again after SetGPAtual.
  TRUDaTEFDClass& TEF() { return *tef_; }
  bool TecladoBloqueado() const { return tecladoBloqueado_; }
  // The Banese driver throws on a new request while its waiting flag is set, so a handler that
  // runs during a wait must not start another operation.
  bool AguardandoResposta() const;
  TRUDaTEFDReq& Req();
  TRUDaTEFDResp& Resp();
  // Hands out the component's own list, not a copy, so a caller's changes to it are seen by the
  // component too.
  TRUDaTEFDRespostasPendentes& RespostasPendentes() { return respostasPendentes_; }
  TRUDaTEFDReqEstado EstadoReq() const { return estadoReq_; }
  void SetEstadoReq(TRUDaTEFDReqEstado v);
  TRUDaTEFDRespEstado EstadoResp() const { return estadoResp_; }
  void SetEstadoResp(TRUDaTEFDRespEstado v);
  // In the Banese driver the request is written under its ArqTemp name and renamed to ArqReq,
  // after which the driver waits for ArqSTS and then for ArqResp.
  std::string ArqTemp() const;
  std::string ArqReq() const;
  std::string ArqSTS() const;
  std::string ArqResp() const;
  std::string GPExeName() const;
  rtl::DateTime TempoInicialMensagemOperador, TempoInicialMensagemCliente;

  // --- drivers ----------------------------------------------------------------------
  const std::vector<std::unique_ptr<TRUDaTEFDClass>>& Drivers() const { return drivers_; }
  // Returns the common base; the typed accessors below reach members that belong to one driver.
  // OnObtemInformacao, for example, is reached through TEFBanese() and must be set before ADM runs
  // on that driver, which otherwise throws.
  TRUDaTEFDClass& Driver(TRUDaTEFDTipo tipo);
  TRUDaTEFDPayGo& TEFPayGo();
  TRUDaTEFDPayGoWeb& TEFPayGoWeb();
  TRUDaTEFDBanese& TEFBanese();
  TRUDaTEFDTicketCar& TEFTicketCar();
  TRUDaTEFDCliDTEF& TEFCliDTEF();
  TRUDaTEFDCappta& TEFCappta();
  TRUDaTEFDClassTXT& TEFDial();
  TRUDaTEFDClassTXT& TEFAuttar();
  TRUDaTEFDClassTXT& TEFDisc();
  TRUDaTEFDClassTXT& TEFHiper();
  TRUDaTEFDCliSiTef& TEFCliSiTef();
  TRUDaTEFDVeSPague& TEFVeSPague();
  TRUDaTEFDClassTXT& TEFGPU();
  TRUDaTEFDClassTXT& TEFGood();
  TRUDaTEFDClassTXT& TEFFoxWin();
  TRUDaTEFDClassTXT& TEFPetrocard();
  TRUDaTEFDClassTXT& TEFCrediShop();
  TRUDaTEFDClassTXT& TEFConvCard();
  TRUDaTEFDClassTXT& TEFCliSiTefModular();
  TRUDaTEFDClassTXT& TEFDirecao();

  // --- operations -------------------------------------------------------------------
  void Inicializar(TRUDaTEFDTipo gp = TRUDaTEFDTipo::gpNenhum);
  void DesInicializar(TRUDaTEFDTipo gp = TRUDaTEFDTipo::gpNenhum);
  // Not every manager can be started from here: the Banese and Cappta drivers throw ERUDaTEFDErro
  // from AtivarGP.
  void AtivarGP(TRUDaTEFDTipo gp = TRUDaTEFDTipo::gpNenhum);
  bool Inicializado(TRUDaTEFDTipo gp = TRUDaTEFDTipo::gpNenhum);
  void ATV(TRUDaTEFDTipo gp = TRUDaTEFDTipo::gpNenhum);
  bool ADM(TRUDaTEFDTipo gp = TRUDaTEFDTipo::gpNenhum);
  // Callers need to handle both a result and exceptions. With the Banese driver, false means the
  // manager answered with a code other than 00, while a missing status or response file is thrown
  // as an error.
  bool CRT(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado = "",
           int moeda = 0);
  // Support depends on the driver: Banese returns false without sending anything, and Cappta
  // throws.
  bool CHQ(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado = "",
           const std::string& cmc7 = "", char tipoPessoa = ' ', const std::string& documentoPessoa = "",
           const rtl::Date& dataCheque = {}, const std::string& banco = "", const std::string& agencia = "",
           const std::string& agenciaDC = "", const std::string& conta = "", const std::string& contaDC = "",
           const std::string& cheque = "", const std::string& chequeDC = "", const std::string& compensacao = "");
  bool CNC(const std::string& rede, const std::string& nsu, const rtl::DateTime& dataHoraTransacao, rtl::Decimal valor,
           const std::string& codigoAutorizacaoTransacao = "");
  // The Banese driver ignores these four arguments and confirms with one fixed request line, so
  // there the call cannot select a particular transaction.
  void CNF(const std::string& rede, const std::string& nsu, const std::string& finalizacao,
           const std::string& documentoVinculado = "");
  void NCN(const std::string& rede, const std::string& nsu, const std::string& finalizacao, rtl::Decimal valor = {},
           const std::string& documentoVinculado = "");
  bool PRE(rtl::Decimal valor, const std::string& documentoVinculado = "", int moeda = 0);
  bool CDP(const std::string& entidadeCliente, std::string& resposta);
  void ExibirMensagemPinPad(const std::string& msgPinPad);

  // Receipt closing, printing and the pending list.
  void FinalizarCupom(bool desbloquearMouseTecladoNoTermino = true);
  void ImprimirTransacoesPendentes();
  void ConfirmarTransacoesPendentes(bool apagarRespostasPendentes = true);
  void CancelarTransacoesPendentes();
  void ApagarRespostasPendentes();
  void AgruparRespostasPendentes(TRUDaTEFDArrayGrupoRespostasPendentes& grupo);

  // Printer and screen wrappers the drivers call.
  char EstadoECF();
  std::string InfoECFAsString(TRUDaTEFDInfoECF operacao);
  static constexpr rtl::Decimal kSemPadrao = rtl::Decimal::fromRaw(-987871580000);
  rtl::Decimal InfoECFAsDouble(TRUDaTEFDInfoECF operacao, rtl::Decimal defaultValue);
  int DoExibeMsg(TRUDaTEFDOperacaoMensagem operacao, const std::string& mensagem, bool manterTempoMinimo = false);
  void DoExibeQRCode(const std::string& dados);
  int ComandarECF(TRUDaTEFDOperacaoECF operacao);
  int ECFSubtotaliza(rtl::Decimal descAcres);
  int ECFPagamento(const std::string& indice, rtl::Decimal valor);
  int ECFAbreVinculado(const std::string& coo, const std::string& indice, rtl::Decimal valor);
  int ECFImprimeVia(TRUDaTEFDTipoRelatorio tipoRelatorio, int via, const std::vector<std::string>& imagem);
  void BloquearMouseTeclado(bool bloqueia);
  void LimparTeclado();
  void RestaurarFocoAplicacao();
  void AguardarTempoMinimoDeExibicao(const rtl::DateTime& inicio);

  // Writes a log line through the current driver.
  void GravaLog(const std::string& linha);
  // CNF in the Banese driver depends on these pauses, 1000 + 2000 + 2000 ms, to give the manager
  // time to handle its files.
  void Espera(int ms);

 private:
  void imprimirResposta(TRUDaTEFDResp& r, bool ultima, TRUDaTEFDTipoRelatorio tipo, std::string& msgAutenticacao);
  void registrarPagamentos();
  bool fecharCupom();

  // Members are destroyed in reverse order of declaration, so the drivers go before the events and
  // settings above them but after respostasPendentes_. Unless ~TRUDaTEFD clears them earlier, a
  // driver's destructor may still read the events but must not touch the pending list.
  std::vector<std::unique_ptr<TRUDaTEFDClass>> drivers_;
  // Does not own its target, which belongs to drivers_; it must be reset if that driver is ever
  // removed or replaced.
  TRUDaTEFDClass* tef_ = nullptr;
  TRUDaTEFDTipo gpAtual_ = TRUDaTEFDTipo::gpNenhum;
  TRUDaTEFDRespostasPendentes respostasPendentes_;
  TRUDaTEFDReqEstado estadoReq_ = TRUDaTEFDReqEstado::reqNenhum;
  TRUDaTEFDRespEstado estadoResp_ = TRUDaTEFDRespEstado::respNenhum;
  bool multiplosCartoes_ = false, autoAtivarGP_ = true, autoEfetuarPagamento_ = false, autoFinalizarCupom_ = true;
  bool tecladoBloqueado_ = false;
  int numeroMaximoCartoes_ = 0, numVias_ = 2, esperaSTS_ = 7, esperaSleep_ = 250;
  std::string pathBackup_, arqLOG_;
};

}  // namespace tef
