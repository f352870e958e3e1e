#pragma once
// The TicketCar fleet-card manager: key-value request files with the sold item's data (or
// a price list), the manager program started for each request, a status file and the
// receipt lines of the response file.
#include <functional>

#include "tef/RUDaTEFDClass.h"

namespace tef {

struct TRUDaTEFDTicketCarDadosVenda {
  int NumGNF = 0, NumCOO = 0, NumCNF = 0, CodProduto = 0, IndProdServ = 0, IndISS = 0, PosTotalizador = 0;
  std::string CodTCS, DescricaoProduto;
  rtl::Decimal QuantProduto, VlrDesconto, VlrUnitario;
};

class TRUDaTEFDTicketCar : public TRUDaTEFDClass {
 public:
  explicit TRUDaTEFDTicketCar(TRUDaTEFD& owner);
  int NumLoja = 0, NumCaixa = 0;
  bool AtualizaPrecos = false;
  std::function<void(TRUDaTEFDTicketCarDadosVenda&)> OnObtemDadosVenda;
  std::function<void(std::vector<std::string>& listaProdutos)> OnObtemListaProdutos;

  // The request text for an operation ("ADM" or "CRT").
  std::string Requisicao(const std::string& operacao, rtl::Decimal valor);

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
  void CNF(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  using TRUDaTEFDClass::CNC;
  bool CNC(const std::string&, const std::string&, const rtl::DateTime&, rtl::Decimal, const std::string&) override {
    return true;
  }

 protected:
  std::string NomeClasse() const override { return "TRUDaTEFDTicketCar"; }

 private:
  bool transacao(const std::string& operacao, const std::string& documento, rtl::Decimal valor);
  bool enviar(const std::string& operacao, rtl::Decimal valor);
  TRUDaTEFArquivo status_, resposta_;
};

}  // namespace tef
