/*
 * Declares the packed records shared with the PayGo Web library and the class through which an
 * application drives it. The owner fills in the settings and assigns the std::function events,
 * calls Inicializar, then opens a transaction with IniciarTransacao, adds parameters and runs it
 * with ExecutarTransacao. The private helpers turn the library's PW_GetData requests into calls to
 * those events. The loaded, initialised and in-transaction flags, the transaction data in dados_
 * and the idle moment in tempoOcioso_ are state shared by the calls.
 */
#pragma once
// The binding of the PayGo Web client library: loaded at run time, initialised on a
// working folder, one transaction at a time with the library's data-capture dialogue
// answered through the owner's events, confirmation and undo, pending transactions,
// PIN-pad messages and data, and the library's idle processing.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tef/RUDaTEFBiblioteca.h"
#include "tef/RUDaTEFResp.h"

namespace tef {

// Inherits the base constructors, so it is raised like ERUDaTEFErro, and a handler for the base
// class catches it too. Catch it first where PayGo Web failures need their own treatment.
class ERUDaTEFPayGoWeb : public ERUDaTEFErro {
 public:
  using ERUDaTEFErro::ERUDaTEFErro;
};

enum class TRUDaTEFPGWebAPIExibicaoQRCode { qreNaoSuportado, qreAuto, qreExibirNoPinPad, qreExibirNoCheckOut };
enum class TRUDaTEFPGWebAPITerminalMensagem { tmTodas, tmOperador, tmCliente };
// Tells OnAguardaPinPad which PIN-pad step is being waited for, so that the owner can show a
// suitable text. The private operacaoPinPad and aguardarPinPad take the same value.
enum class TRUDaTEFPGWebAPIOperacaoPinPad {
  ppGetCard, ppGetPIN, ppGetData, ppGoOnChip, ppFinishChip, ppConfirmData, ppGenericCMD, ppDataConfirmation,
  ppDisplay, ppGetUserData, ppWaitEvent, ppRemoveCard, ppGetPINBlock, ppTestKey, ppLerQRCode
};

// The owner's view of a field to capture: ordinary strings and ints in place of the fixed arrays
// and single bytes of PW_GetData. OnObtemCampo and ValidarRespostaCampo both receive it as const,
// so an answer travels back only through their other arguments.
struct TRUDaTEFPGWebAPIDefinicaoCampo {
  std::string Titulo, MascaraDeCaptura;
  int TiposEntradaPermitidos = 0, TamanhoMinimo = 0, TamanhoMaximo = 0;
  std::uint32_t ValorMinimo = 0, ValorMaximo = 0;
  bool OcultarDadosDigitados = false;
  int ValidacaoDado = 0;
  bool AceitaNulo = false;
  std::string ValorInicial;
  bool bTeclasDeAtalho = false;
  std::string MsgValidacao, MsgConfirmacao, MsgDadoMaior, MsgDadoMenor;
  int TipoEntradaCodigoBarras = 0;
  bool OmiteMsgAlerta = false;
};

// The library's capture record, byte for byte as the library lays it out (12,500 bytes).
#pragma pack(push, 1)
struct PW_GetData {
  std::uint16_t wIdentificador;
  std::uint8_t bTipoDeDado;
  char szPrompt[84];
  // Must stay within 0 to 40, because the two arrays that follow hold 40 entries each; a larger
  // count would index past them.
  std::uint8_t bNumOpcoesMenu;
  char vszTextoMenu[40][41];
  char vszValorMenu[40][256];
  char szMascaraDeCaptura[41];
  std::uint8_t bTiposEntradaPermitidos, bTamanhoMinimo, bTamanhoMaximo;
  std::uint32_t ulValorMinimo, ulValorMaximo;
  std::uint8_t bOcultarDadosDigitados, bValidacaoDado, bAceitaNulo;
  char szValorInicial[41];
  std::uint8_t bTeclasDeAtalho;
  char szMsgValidacao[84], szMsgConfirmacao[84], szMsgDadoMaior[84], szMsgDadoMenor[84];
  std::uint8_t bCapturarDataVencCartao;
  // Sits at byte 12,402, which is not a multiple of four. Without the one-byte packing the
  // compiler would move it to 12,404 and displace every later field. Copy the value out rather
  // than keeping a uint32_t pointer to it.
  std::uint32_t ulTipoEntradaCartao;
  std::uint8_t bItemInicial, bNumeroCapturas;
  char szMsgPrevia[84];
  std::uint8_t bTipoEntradaCodigoBarras, bOmiteMsgAlerta, bIniciaPelaEsquerda, bNotificarCancelamento,
      bAlinhaPelaDireita;
  // Fills bytes 12,497 and 12,498, which puts bIndice in the last byte, 12,499. Removing it would
  // break the size check below.
  std::uint8_t reservado[2];
  std::uint8_t bIndice;  // set by the binding: the record's position in the array
};
struct TPW_OperationsEx {
  std::uint8_t bOperType;
  char szOperName[21];
  char szAuthSyst[21];
  char szValue[21];
  std::uint8_t fAuthPreferential;
};
#pragma pack(pop)
// Stops the build if a field is added, resized or left unpacked, instead of letting the library
// write over a record of another shape.
static_assert(sizeof(PW_GetData) == 12500, "PW_GetData has the library's size");
// One type byte, three names of 21 bytes and one flag byte: 1 + 63 + 1 = 65.
static_assert(sizeof(TPW_OperationsEx) == 65, "TPW_OperationsEx has the library's size");
using TArrPW_OperationsEx = TPW_OperationsEx[11];

class TRUDaTEFPGWebAPI {
 public:
#ifdef _WIN32
  static constexpr const char* kNomeBiblioteca = "PGWebLib.dll";
#else
  static constexpr const char* kNomeBiblioteca = "libPGWebLib.so";
#endif
  // The groups are padded to four digits, so two versions written this way sort as text in the
  // same order as by number.
  static constexpr const char* kVersaoMinima = "0004.0000.0082.0003";

  TRUDaTEFPGWebAPI();
  ~TRUDaTEFPGWebAPI();

  // --- settings ---------------------------------------------------------------------
  const std::string& PathLib() const { return pathLib_; }
  void SetPathLib(const std::string& v);
  const std::string& DiretorioTrabalho() const { return diretorioTrabalho_; }
  void SetDiretorioTrabalho(const std::string& v);
  // Starts as the platform's name but can be changed for each object, while kNomeBiblioteca stays
  // fixed.
  std::string NomeBiblioteca = kNomeBiblioteca;
  bool Carregada() const { return carregada_; }
  bool Inicializada() const { return inicializada_; }
  void SetInicializada(bool v);
  bool EmTransacao() const { return emTransacao_; }
  // Hands out the object's own data, not a copy: changes made through the reference alter the
  // binding's state, and the reference must not outlive this object.
  TRUDaTEFParametros& DadosDaTransacao() { return dados_; }
  void SetSoftwareHouse(const std::string& v);
  void SetNomeAplicacao(const std::string& v);
  void SetVersaoAplicacao(const std::string& v);
  void SetNomeEstabelecimento(const std::string& v);
  void SetCNPJEstabelecimento(const std::string& v);
  void SetPontoCaptura(const std::string& v);
  // These are public as well as having setters. Assigning them directly skips whatever the setter
  // does, so prefer the setter.
  std::string SoftwareHouse, NomeAplicacao, VersaoAplicacao, NomeEstabelecimento, CNPJEstabelecimento, PontoCaptura;
  std::string EnderecoIP, PortaTCP;
  int PortaPinPad = 0;
  TRUDaTEFParametros ParametrosAdicionais;
  bool SuportaSaque = false, SuportaDesconto = false, SuportaViasDiferenciadas = true,
       ImprimeViaClienteReduzida = false, UtilizaSaldoTotalVoucher = false, RemocaoCartaoPinPad = false,
       ExibeMensagemCheckout = true;
  TRUDaTEFPGWebAPIExibicaoQRCode ExibicaoQRCode = TRUDaTEFPGWebAPIExibicaoQRCode::qreAuto;
  bool ConfirmarTransacoesPendentesNoHost = true;
  bool PerguntarCartaoDigitadoAposCancelarLeitura = false;
  // Longest a transaction or a PIN-pad wait may go on while the library only answers
  // "nothing yet", in seconds; then it ends as timed out.
  int LimiteSegundos = 600;
  // The clock of the idle processing; tests may replace it.
  std::function<rtl::DateTime()> Relogio = [] { return rtl::DateTime::now(); };
  // Has no initialiser here, unlike Relogio. Calling an empty std::function throws
  // std::bad_function_call, so it must be set or tested before use.
  std::function<void(int ms)> Dormir;

  // --- events -----------------------------------------------------------------------
  std::function<void(const std::string& linha, bool& tratado)> OnGravarLog;
  // The handler answers by writing to item and cancelado, both passed by reference.
  std::function<void(const std::string& titulo, const std::vector<std::string>& opcoes, int& item, bool& cancelado)>
      OnExibeMenu;
  std::function<void(const TRUDaTEFPGWebAPIDefinicaoCampo&, std::string& resposta, bool& validado, bool& cancelado)>
      OnObtemCampo;
  std::function<void(const std::string& mensagem, TRUDaTEFPGWebAPITerminalMensagem, int milissegundos)>
      OnExibeMensagem;
  std::function<void(const std::string& dados)> OnExibeQRCode;
  std::function<void(TRUDaTEFPGWebAPIOperacaoPinPad, bool& cancelar)> OnAguardaPinPad;
  // status is passed by reference, so the handler decides by changing it. The five strings
  // identify the transaction and come in the order FinalizarTransacao expects them.
  std::function<void(std::uint32_t& status, const std::string& reqNum, const std::string& locRef,
                     const std::string& extRef, const std::string& virtMerch, const std::string& authSyst)>
      OnAvaliarTransacaoPendente;

  // --- operations ---------------------------------------------------------------------
  void Inicializar();
  void DesInicializar();
  std::string ObterInfo(std::uint16_t iINFO);
  void GravarLog(const std::string& linha, bool traduz = false);
  void IniciarTransacao(std::uint8_t iOPER, const std::vector<std::string>& parametrosTransacao = {});
  void AdicionarParametro(std::uint16_t iINFO, const std::string& valor, bool sigiloso = false);
  void AdicionarParametro(const std::string& chaveValor);
  bool ExecutarTransacao();
  std::int16_t AbortarTransacao();
  void ObterDadosDaTransacao();
  void FinalizarTransacao(std::uint32_t status, const std::string& reqNum, const std::string& locRef,
                          const std::string& extRef, const std::string& virtMerch, const std::string& authSyst);
  void EstornarTransacaoEmAndamento();
  void TratarTransacaoPendente();
  std::uint8_t VerificarPresencaPinPad();
  void ExibirMensagemPinPad(const std::string& msg);
  // Both length limits are single bytes, so neither can exceed 255.
  std::string ObterDadoPinPad(std::uint16_t iMessageId, std::uint8_t minLen, std::uint8_t maxLen,
                              std::int16_t timeOutSec);
  std::string VersaoLib();
  // The operations the library offers for a kind (only with PW_iGetOperationsEx).
  void ObterOperacoes(std::uint8_t tipoOperacao, TArrPW_OperationsEx& operacoes);
  // resposta is a non-const reference, so the check may rewrite it. Use the variable after the
  // call, not a copy taken before.
  std::string ValidarRespostaCampo(std::string& resposta, const TRUDaTEFPGWebAPIDefinicaoCampo& def);
  // Runs the library's idle processing when its moment has come (the application calls
  // this from its timer; the operations call it too).
  void ProcessarOcioso();
  void AgendarOcioso(const std::string& texto = "");
  rtl::DateTime ProximoOcioso() const { return tempoOcioso_; }

 private:
  void carregar();
  void descarregar();
  // Has to leave by throwing: returning from a [[noreturn]] function is undefined behaviour.
  // falhaSe carries no such promise, so code after it can still run.
  [[noreturn]] void falha(const std::string& msg);
  void falhaSe(const std::string& msg);
  std::string msgResultado();
  void exibirMensagem(std::string texto, TRUDaTEFPGWebAPITerminalMensagem t, int ms);
  void adicionarObrigatorios();
  int capacidades() const;
  // dados points to an array of n records. Each takes 12,500 bytes, so ten need 125,000; weigh
  // that before placing them on the stack.
  std::int16_t obterDados(PW_GetData* dados, int n);
  bool respostaAutomatica(PW_GetData& d);
  std::int16_t menu(PW_GetData& d);
  // The default of -1 for validacao cannot clash with a value from the record, whose
  // bValidacaoDado is an unsigned byte.
  bool capturarCampo(PW_GetData& d, std::string& resposta, const std::string& titulo = "",
                     const std::string& mascara = "", int validacao = -1, bool semInicial = false);
  std::int16_t cartao(PW_GetData& d);
  std::int16_t cartaoDigitado(PW_GetData& d);
  std::int16_t operacaoPinPad(TRUDaTEFPGWebAPIOperacaoPinPad op, std::uint8_t indice);
  std::int16_t aguardarPinPad(TRUDaTEFPGWebAPIOperacaoPinPad op);
  std::int16_t exibirCheckout(PW_GetData& d, bool qr);
  void sairDaTransacao();
  void* f(const char* nome) const;

  std::string pathLib_, diretorioTrabalho_;
  bool carregada_ = false, inicializada_ = false, emTransacao_ = false, usouPinPad_ = false;
  TRUDaTEFParametros dados_;
  TRUDaTEFBiblioteca lib_;
  std::vector<std::pair<std::string, void*>> funcoes_;
  std::string ultimoQRCode_;
  rtl::DateTime tempoOcioso_;
};

}  // namespace tef
