/*
 * Declares the driver that talks to SiTef through library calls instead of exchange files, with
 * its own response type. The public members hold the configuration, and the two callbacks carry
 * menus and field requests to the host, which answers through reference parameters.
 * IniciarRequisicaoSiTef, ContinuarRequisicaoSiTef and FinalizarTransacao belong together in that
 * order. The private members keep the request's state between these calls, so one driver object
 * serves one dialogue at a time.
 */
#pragma once
// The SiTef manager: every operation is one interactive function of the SiTef client
// library, run as a start call, a loop of continuation calls in which the library leads
// the dialogue with the operator through the driver's events, and a finishing call that
// confirms or undoes the transaction.
#include <functional>
#include <string>
#include <vector>

#include "tef/RUDaTEFCliSiTefAPI.h"
#include "tef/RUDaTEFDClass.h"

namespace tef {

// The kind of input asked for in OnObtemCampo, passed beside the numeric tipoCampo so that a
// handler can pick a form of entry without knowing the library's field numbers.
enum class TRUDaTEFDCliSiTefOperacaoCampo { tcString, tcDouble, tcCMC7, tcBarCode, tcStringMask };

class TRUDaTEFDRespCliSiTef : public TRUDaTEFDResp {
 public:
  // Stores a field the library sent: repeated ids (141, 142, 600-607, 611-624) fill the
  // next free sequence from 1, the others sequence 0; bytes outside 32..127 escaped.
  void GravaInformacao(int identificacao, const std::string& informacao);
  void ConteudoToProperty() override;
};

class TRUDaTEFDCliSiTef : public TRUDaTEFDClass {
 public:
  // Explicit, so a TRUDaTEFD never turns into a driver by implicit conversion; there is no way to
  // build one without an owner.
  explicit TRUDaTEFDCliSiTef(TRUDaTEFD& owner);

  // These start empty and are plain public members, so an assignment is neither checked nor
  // noticed by the driver.
  std::string EnderecoIP, CodigoLoja, NumeroTerminal, CNPJEstabelecimento, CNPJSoftwareHouse, Operador;
  int PortaPinPad = 0;
  // A vector rather than a map: order is kept and the same name may occur twice.
  std::vector<std::string> ParametrosAdicionais;  // name=value
  std::string Restricoes;
  // Being const, it cannot store the generated time, so two calls may differ: "140509" and, a
  // second later, "140510". Code that needs one number for a whole transaction must take it once
  // or set it beforehand.
  std::string DocumentoFiscal() const;  // the current time "hhmmss" while empty
  void SetDocumentoFiscal(const std::string& v) { documentoFiscal_ = v; }
  // As with DocumentoFiscal, an unset value is worked out anew at each call and not kept.
  rtl::DateTime DataHoraFiscal() const;  // now while unset
  void SetDataHoraFiscal(const rtl::DateTime& v) { dataHoraFiscal_ = v; }
  // Function codes are members and not constants, so a host can change them for one driver
  // instance without touching another.
  int OperacaoATV = 111, OperacaoADM = 110, OperacaoCRT = 0, OperacaoCHQ = 1, OperacaoCNC = 200, OperacaoPRE = 115,
      OperacaoReImpressao = 112;
  // The handler answers through itemSelecionado and voltarMenu, both references. An unassigned
  // std::function throws std::bad_function_call when invoked, so it has to be tested or assigned
  // first.
  std::function<void(const std::string& titulo, const std::vector<std::string>& opcoes, int& itemSelecionado,
                     bool& voltarMenu)>
      OnExibeMenu;
  // The length limits are handed to the handler along with the request, so it can check the entry
  // before returning. The text goes back in resposta, and the two flags tell an entry from a step
  // back.
  std::function<void(const std::string& titulo, int tamanhoMinimo, int tamanhoMaximo, int tipoCampo,
                     TRUDaTEFDCliSiTefOperacaoCampo operacao, std::string& resposta, bool& digitado,
                     bool& voltarMenu)>
      OnObtemCampo;
  bool ExibirErroRetorno = false;
  bool UsaUTF8 = false;
  std::string PinPadChaveAcesso, PinPadIdentificador;
  // Hands out the live list and not a copy: whatever the caller adds or clears changes what the
  // driver holds.
  std::vector<std::string>& Respostas() { return respostas_; }
  int UltimoSTS() const { return ultimoSTS_; }
  TRUDaTEFCliSiTefAPI& API() { return api_; }
  // A plain assignment into the API wrapper; nothing is loaded or reloaded at this point.
  void SetPathDLL(const std::string& v) { api_.PathDLL = v; }

  bool SuportaSubtotalizacao();

  // The dialogue with the library.
  std::int32_t IniciarRequisicaoSiTef(std::int32_t modalidade, const std::string& operacao, std::string paramAdic,
                                      std::string documentoVinculado, rtl::Decimal valor);
  // Takes no arguments because it works from the state left by IniciarRequisicaoSiTef, so it has
  // meaning only after that call.
  std::int32_t ContinuarRequisicaoSiTef();
  // True confirms and false undoes. The document must be the one the request was started with,
  // since it identifies the transaction to be closed.
  void FinalizarTransacao(bool confirma, const std::string& documentoVinculado, const std::string& paramAdic);
  void TratarErroRetorno(std::int32_t sts);

  // Passed to the library.
  std::int32_t DefineMensagemPermanentePinPad(const std::string& mensagem);
  std::int32_t ObtemQuantidadeTransacoesPendentes(const rtl::Date& data, const std::string& cupomFiscal);
  // Two results come back separately: the return value and codigoResposta, which is filled by
  // reference like dadosRx. The 16-bit parameters silently narrow larger integers.
  std::int32_t EnviaRecebeSiTefDireto(std::int16_t redeDestino, std::int16_t funcaoSiTef, std::int16_t offsetCartao,
                                      const std::string& dadosTx, std::string& dadosRx, std::int16_t& codigoResposta,
                                      std::int16_t tempoEsperaRx, const std::string& cupomFiscal, bool confirmar);
  std::int32_t ValidaCampoCodigoEmBarras(const std::string& dados, std::int16_t& tipo);
  bool VerificaPresencaPinPad();
  std::string ObtemDadoPinPadDiretoEx(int tipoDocumento, const std::string& chaveAcesso,
                                      const std::string& identificador);

  void SetNumVias(int v) override { TRUDaTEFDClass::SetNumVias(v); }
  std::string CopiarResposta() override;
  void ProcessarResposta() override;
  bool ProcessarRespostaPagamento(const std::string& indiceFPG_ECF, rtl::Decimal valor) override;
  void ExigirRequisicaoIniciada() override;
  void Inicializar() override;
  void DesInicializar() override;
  void AtivarGP() override;
  // Does nothing, so a normal return is no sign that the library has been initialised.
  void VerificaAtivo() override {}
  void ATV() override;
  bool ADM() override;
  bool CRT(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado,
           int moeda) override;
  bool CDP(const std::string& entidadeCliente, std::string& resposta) override;
  bool CHQ(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado,
           const std::string& cmc7, char tipoPessoa, const std::string& documentoPessoa, const rtl::Date& dataCheque,
           const std::string& banco, const std::string& agencia, const std::string& agenciaDC,
           const std::string& conta, const std::string& contaDC, const std::string& cheque,
           const std::string& chequeDC, const std::string& compensacao) override;
  using TRUDaTEFDClass::NCN;
  // Declaring this overload hides the base's other NCN overloads; the using line above brings them
  // back for calls made through this type. The same holds for CNF and CNC below.
  void NCN(const std::string& rede, const std::string& nsu, const std::string& finalizacao, rtl::Decimal valor,
           const std::string& documentoVinculado) override;
  using TRUDaTEFDClass::CNF;
  void CNF(const std::string& rede, const std::string& nsu, const std::string& finalizacao,
           const std::string& documentoVinculado) override;
  using TRUDaTEFDClass::CNC;
  bool CNC(const std::string& rede, const std::string& nsu, const rtl::DateTime& dataHoraTransacao, rtl::Decimal valor,
           const std::string& codigoAutorizacaoTransacao) override;
  bool PRE(rtl::Decimal valor, const std::string& documentoVinculado, int moeda) override;
  void ExibirMensagemPinPad(const std::string& msgPinPad) override;

 protected:
  std::string NomeClasse() const override { return "TRUDaTEFDCliSiTef"; }

 private:
  // Gives the current response as its concrete type, so the object held by the base must be a
  // TRUDaTEFDRespCliSiTef.
  TRUDaTEFDRespCliSiTef& RespSiTef();
  std::int32_t executa(std::int32_t modalidade, const std::string& operacao, const std::string& paramAdic,
                       const std::string& documento, rtl::Decimal valor);
  std::string resposta(int tipoCampo) const;

  TRUDaTEFCliSiTefAPI api_;
  std::string documentoFiscal_;
  rtl::DateTime dataHoraFiscal_;
  std::vector<std::string> respostas_;
  int ultimoSTS_ = 0;
  // These flags outlive a single call, so a value left by one operation is still there when the
  // next one begins unless it is reset.
  bool iniciouRequisicao_ = false, reimpressao_ = false, cancelamento_ = false;
  std::string arqBackUp_, documentosProcessados_;
  std::string paramAdicAtual_;
};

}  // namespace tef
