#pragma once
// The Banese card manager: one fixed-layout request line per file, a status file and a
// response file whose first line carries the result and the receipt in fixed positions.
#include <functional>

#include "tef/RUDaTEFDClass.h"

namespace tef {

class TRUDaTEFDBanese : public TRUDaTEFDClass {
 public:
  explicit TRUDaTEFDBanese(TRUDaTEFD& owner);
  std::string ArqRespBkp = "C:\\bcard\\resposta.txt";
  std::string ArqRespMovBkp = "C:\\bcard\\copiamovimento.txt";
  std::function<void(int& itemSelecionado)> OnObtemInformacao;

  // Receipt lines of a response's first line: 40-character pieces from character 25.
  static std::vector<std::string> LinhasComprovante(const std::string& primeiraLinha);

  bool ProcessarRespostaPagamento(const std::string& indiceFPG_ECF, rtl::Decimal valor) override;
  void AtivarGP() override;
  void VerificaAtivo() override {}
  bool ADM() override;
  bool CRT(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado,
           int moeda) override;
  bool CHQ(rtl::Decimal, const std::string&, const std::string&, const std::string&, char, const std::string&,
           const rtl::Date&, const std::string&, const std::string&, const std::string&, const std::string&,
           const std::string&, const std::string&, const std::string&, const std::string&) override {
    return false;
  }
  using TRUDaTEFDClass::NCN;
  void NCN(const std::string&, const std::string&, const std::string&, rtl::Decimal, const std::string&) override {}
  using TRUDaTEFDClass::CNF;
  void CNF(const std::string&, const std::string&, const std::string&, const std::string&) override;
  using TRUDaTEFDClass::CNC;
  bool CNC(const std::string&, const std::string&, const rtl::DateTime&, rtl::Decimal, const std::string&) override {
    return true;
  }

 protected:
  std::string NomeClasse() const override { return "TRUDaTEFDBanese"; }

 private:
  bool transacao(const std::string& operacao, const std::string& documento, rtl::Decimal valor);
  bool enviar(char tipo, rtl::Decimal valor);
  std::vector<std::string> primeiraLinhaDe(const std::string& arquivo);
};

}  // namespace tef
