#pragma once
// A sale to pay, its payment types, cash accounts, an open cash-desk cycle and a bank
// agreement, on the program's whole schema.
#include "BaseDocumento.h"
#include "sales/GravaPagamento.h"

class BasePagamento : public BaseDocumento {
 protected:
  void SetUp() override;

  // A sale "NC" of the total, dated `data`, of the customer made in SetUp.
  void venda(const std::string& numero, const char* total, const rtl::Date& data = {2024, 1, 10});
  // A payment type; `janela` "NENHUM", "CONTAS", ...; `conta` its credit cash account.
  std::int64_t tipo(const std::string& nome, const std::string& janela, const char* taxa = "0", int diasPV = 30,
                    int diasDV = 30, std::int64_t conta = 0, const std::string& pedeDetalha = "NAO",
                    std::int64_t convenio = 0);
  vendas::LinhaPagamento linha(std::int64_t tipo, const char* valor, std::optional<int> parcelas = std::nullopt);

  // The payment as the screen would ask it from the sale editor, with the lines loaded now.
  vendas::PedidoPagamento pedido(const std::string& numero, std::vector<vendas::LinhaPagamento> linhas);
  vendas::Gravacao grava(const vendas::PedidoPagamento& p);
  std::int64_t conta(const std::string& sql, const db::Params& p = {});

  std::int64_t cli_ = 0;
  std::int64_t dinheiro_ = 0;  // cash, credit account 1
};

rtl::Decimal dec(const char* s);
