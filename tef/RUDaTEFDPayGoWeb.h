/*
 * Fits a client library called in process into the driver contract of the component. The response
 * class adds only the interpretation of the returned fields; the driver overrides the operations
 * and sends those that start a transaction through its private request and execution steps. The
 * hooks for reading and finishing an answer are empty, because the answer is loaded as soon as the
 * library call returns.
 */
#pragma once
// The PayGo Web manager: every TEF operation is one transaction of the PayGo Web client
// library (through its binding), its results mapped onto the response model.
#include <functional>

#include "tef/RUDaTEFDClass.h"
#include "tef/RUDaTEFPGWebAPI.h"

namespace tef {

class TRUDaTEFDRespPayGoWeb : public TRUDaTEFDResp {
 public:
  // Works from Conteudo and ViaClienteReduzida, so both must be filled before the call.
  void ConteudoToProperty() override;
};

class TRUDaTEFDPayGoWeb : public TRUDaTEFDClass {
 public:
  // The owner must outlive the driver, whose callbacks reach it long after construction.
  explicit TRUDaTEFDPayGoWeb(TRUDaTEFD& owner);
  TRUDaTEFPGWebAPI& PGWebAPI() { return api_; }
  // Read at each request, so a changed number applies from the next operation on.
  std::uint16_t OperacaoATV = 0, OperacaoADM = 32, OperacaoCRT = 33, OperacaoCHQ = 36, OperacaoCNC = 34,
                OperacaoPRE = 35;
  // Receives the proposed status and may overwrite it. It is called both for transactions reported
  // by the library and for those recovered from backups.
  std::function<void(std::uint32_t& status, const std::string& mensagem, TRUDaTEFDResp& resp)>
      OnAvaliarTransacaoPendente;
  void SetPathDLL(const std::string& v) { api_.SetPathLib(v); }
  // Returns a reference, so it serves for reading and for setting. It only holds the preference
  // for pending transactions; unlike the component's method of the same name, it confirms nothing.
  bool& ConfirmarTransacoesPendentes() { return api_.ConfirmarTransacoesPendentesNoHost; }

  void LerRespostaRequisicao() override {}
  void FinalizarResposta(bool) override {}
  void Inicializar() override;
  void DesInicializar() override;
  void AtivarGP() override;
  void VerificaAtivo() override {}
  void VerificarTransacoesPendentesClass(bool aVerificarCupom) override;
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
  void NCN() override;
  void NCN(const std::string& rede, const std::string& nsu, const std::string& finalizacao, rtl::Decimal valor,
           const std::string& documentoVinculado) override;
  void CNF() override;
  void CNF(const std::string& rede, const std::string& nsu, const std::string& finalizacao,
           const std::string& documentoVinculado) override;
  bool CNC() override;
  bool CNC(const std::string& rede, const std::string& nsu, const rtl::DateTime& dataHoraTransacao, rtl::Decimal valor,
           const std::string& codigoAutorizacaoTransacao) override;
  bool PRE(rtl::Decimal valor, const std::string& documentoVinculado, int moeda) override;
  void ExibirMensagemPinPad(const std::string& msgPinPad) override;

 protected:
  std::string NomeClasse() const override { return "TRUDaTEFDPayGoWeb"; }

 private:
  void fazerRequisicao(std::uint16_t operacao, const std::string& header, const std::vector<std::string>& extras,
                       int moeda, std::string documento, rtl::Decimal valor);
  bool executarRequisicao();
  void carregarResposta();
  // Its callbacks capture the address of this driver, which therefore must not be copied or moved.
  TRUDaTEFPGWebAPI api_;
};

}  // namespace tef
