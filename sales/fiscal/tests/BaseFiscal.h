#pragma once
// A sale database with what an installation that issues notes has: the company of the
// test certificate (São Paulo, regime normal), the NF-e and NFC-e settings rows, the
// default nature of operation, the state table, two payment types and the tax-burden
// table file; and the NF-e component pointed at the loopback authorities.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "sales/fiscal/EmissaoNota.h"
#include "sales/fiscal/tests/ChamadasAutoridade.h"
#include "sales/tests/BaseDocumento.h"

class BaseFiscal : public BaseDocumento {
 protected:
  void SetUp() override;
  // A product of the given NCM, CFOP, CST and ICMS rate; `extra`/`valores` as for produto().
  std::int64_t produtoFiscal(const std::string& nome, const std::string& ncm = "87083090",
                             const std::string& tipoItem = "00 - MERCADORIA", const std::string& extra = "",
                             const std::string& valores = "");
  // A customer of São Paulo (or of `uf`) with a valid CPF.
  std::int64_t clienteFiscal(const std::string& uf = "SP", const std::string& cpf = "11144477735");
  // A sale "NC" of the customer with the items (product, total, discount).
  struct Item {
    std::int64_t produto;
    const char* total;
    const char* desconto = "0";
    const char* tis = "00";
  };
  std::string venda(std::int64_t cliente, std::initializer_list<Item> itens, const std::string& extraCols = "",
                    const std::string& extraVals = "");
  void pagamento(const std::string& numero, const std::string& meio, const char* valor);
  vendas::fiscal::PedidoNota pedido(int modelo, const std::string& numero);

  fiscal_teste::AmbienteNFe amb_;
  std::filesystem::path pasta_;
  int impressoes_ = 0;
  int vendas_ = 0;
};
