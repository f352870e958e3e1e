/*
 * Declares a payment driver and the response class that its answers are read into. The operations
 * CRT, CHQ, CNC, CNF, NCN and ADM override the general driver interface, so callers can work
 * through the base class without knowing this manager. Beneath them, the protocol methods share
 * one socket, one request frame and one response frame held as members, so a second operation
 * begun on the same object would work on the frames of the first.
 */
#pragma once
// The V&SPague manager, reached through one TCP connection to its client program:
// services opened and closed per operation, request and answer frames, the manager's
// dialogue with the operator, and the TEF operations on top.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tef/RUDaTEFDClass.h"
#include "tef/RUDaTEFDVeSPagueCmd.h"
#include "tef/RUDaTEFSocket.h"

namespace tef {

class TRUDaTEFDRespVeSPague : public TRUDaTEFDResp {
 public:
  // The result does not depend on the content: even a newly created, empty response reports
  // approval, so this value cannot tell a refusal.
  bool TransacaoAprovada() const override { return true; }
  void GravaInformacao(const std::string& palavraChave, const std::string& informacao);
  void ConteudoToProperty() override;
};

class TRUDaTEFDVeSPague : public TRUDaTEFDClass {
 public:
  // The default terminator is defined outside the class and copied into the Terminador member when
  // a driver is constructed; changing that member affects one driver alone.
  static const std::string kTerminador;
  explicit TRUDaTEFDVeSPague(TRUDaTEFD& owner);

  std::string EnderecoIP = "localhost";
  std::string Porta = "60906";
  // The starting value comes from the member initialiser and does not pass through SetTimeOut.
  int TimeOut() const { return timeOut_; }
  void SetTimeOut(int v);
  std::string Terminador = kTerminador;
  std::string Aplicacao, AplicacaoVersao, Terminal;
  std::string GPExeParams;
  // TransacaoADM, TransacaoOpcao and TransacaoPix start empty, while the others carry a default
  // transaction name.
  std::string TransacaoCRT = "Cartao Vender", TransacaoCHQ = "Cheque Consultar",
              TransacaoCNC = "Administracao Cancelar", TransacaoPendente = "Administracao Pendente",
              TransacaoReImpressao = "Administracao Reimprimir", TransacaoADM, TransacaoOpcao, TransacaoPix;
  bool TemPendencias = false;
  std::string Estabelecimento, Loja, ComputadorNome, ComputadorEndereco;
  // The choice comes back through the itemSelecionado reference, since the callback returns
  // nothing. An unassigned std::function throws when called, so test it first.
  std::function<void(const std::string& titulo, const std::vector<std::string>& opcoes,
                     const std::vector<std::string>& memo, int& itemSelecionado)>
      OnExibeMenu;
  // Both resposta and digitado are references the handler writes: the text, and a flag beside it.
  std::function<void(const std::string& titulo, const std::string& mascara, char tipo, std::string& resposta,
                     bool& digitado)>
      OnObtemCampo;

  // These return references to the driver's own frames, not copies, so a change made by the caller
  // alters what the driver works with.
  TRUDaTEFDVeSPagueCmd& ReqVS() { return reqVS_; }
  TRUDaTEFDVeSPagueCmd& RespVS() { return respVS_; }

  // The protocol.
  int Conectar();
  int Desconectar();
  void TransmitirReceber();
  void AvaliarRetorno(int codigo);
  void IniciarServico();
  void FinalizarServico();
  void ExecutarColeta();
  std::string ObtemDadosPinPad(const std::string& pTipoDocumento);

  // Overrides.
  void SetNumVias(int) override { TRUDaTEFDClass::SetNumVias(2); }
  void Inicializar() override;
  void DesInicializar() override;
  void AtivarGP() override;
  void VerificaAtivo() override;
  void ATV() override;
  void FinalizarRequisicao() override;
  void ProcessarResposta() override;
  bool ProcessarRespostaPagamento(const std::string& indiceFPG_ECF, rtl::Decimal valor) override;
  void VerificarTransacoesPendentesClass(bool aVerificarCupom) override;
  bool ADM() override;
  bool CRT(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado,
           int moeda) override;
  bool CHQ(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado,
           const std::string& cmc7, char tipoPessoa, const std::string& documentoPessoa, const rtl::Date& dataCheque,
           const std::string& banco, const std::string& agencia, const std::string& agenciaDC,
           const std::string& conta, const std::string& contaDC, const std::string& cheque,
           const std::string& chequeDC, const std::string& compensacao) override;
  using TRUDaTEFDClass::NCN;
  // The using declaration keeps the base class overloads of NCN visible, which this override would
  // otherwise hide from callers holding this type. The same holds for CNF and CNC.
  void NCN(const std::string& rede, const std::string& nsu, const std::string& finalizacao, rtl::Decimal valor,
           const std::string& documentoVinculado) override;
  using TRUDaTEFDClass::CNF;
  void CNF(const std::string& rede, const std::string& nsu, const std::string& finalizacao,
           const std::string& documentoVinculado) override;
  using TRUDaTEFDClass::CNC;
  bool CNC(const std::string& rede, const std::string& nsu, const rtl::DateTime& dataHoraTransacao, rtl::Decimal valor,
           const std::string& codigoAutorizacaoTransacao) override;

  // Bounds of the loops that repeat until the manager answers as expected.
  static constexpr int kTentativas = 10;

 protected:
  std::string NomeClasse() const override { return "TRUDaTEFDVeSPague"; }

 private:
  // The document is taken by value, so the method can alter its copy without touching the caller's
  // string.
  int enviarTransacao(const std::string& transacao, const std::string& header, const std::string& linhaExtra,
                      std::string documento, rtl::Decimal valor);
  int carregarResposta();
  void finalizarDesfazimento();
  void desfazerTransacaoPendente(const std::string& nsu, rtl::Decimal valor);
  std::string erroSocket(const char* inicio);
  void enviar();
  std::string textoParaLog(const std::string& frame) const;

  // The driver owns the socket, and the pointer is null until one is created. Holding it this way
  // also makes the driver impossible to copy.
  std::unique_ptr<TRUDaTEFSocket> socket_;
  TRUDaTEFDVeSPagueCmd reqVS_, respVS_;
  int timeOut_ = 1000;
  bool cancelandoTransacao_ = false;
  bool respostaDigitada_ = false;
};

}  // namespace tef
