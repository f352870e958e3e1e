#pragma once
// What every print of a sale reads beside its rows (the company lines, the payment lines
// in the order of entry) and the receipt-printer text of a sale: the tagged lines of the
// receipt printer (bold, double height and width, inverted, double rule, cut) that
// platform/devices/escpos turns into the printer's bytes.
//
//   auto texto = vendas::CupomVendaEscPos(c, "NC", "000123", vendas::LeEmpresaVenda(c), cnpj, agora);
//   devices::EnviaRaw(impressora, devices::EscPosDeTags(texto.texto, espacos, 48));
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "sales/Documento.h"

namespace db {
class Connection;
}

namespace vendas {

// The company lines of the prints (first tempresa row).
struct EmpresaVenda {
  std::string empresa, endereco, bairro, cidade, estado, telefone, celular, email, cnpj;
  std::string cabecalho1, cabecalho2, cabecalho3, rodape1, rodape2;
  std::string telefones;              // the valid phones, formatted, separated by blanks
  std::string linhaEndereco() const;  // Endereco - Bairro
  // Cidade - Estado, then the phone and the mobile, masked, when they are valid.
  std::string linhaCidade() const;
};
EmpresaVenda LeEmpresaVenda(db::Connection& c);

// The payment lines of a sale, in the order of entry, with the receipt copies their type
// asks for.
struct PagamentoVenda {
  std::string nome;
  rtl::Decimal valor, troco;
  int qtdImprimeCupom = 0;
};
std::vector<PagamentoVenda> PagamentosVenda(db::Connection& c, const std::string& documento,
                                            const std::string& numero);

// The receipt of a sale, every copy in one text that starts with "</zera>": copies as the
// first payment entered asks (one when fewer or none); the item lines spread over
// `colunas` (devices::EspalhaColunas). `cnpjNaImpressao` is
// VendaOrcImprimiCNPJImpressaoCupomNaoFiscal "SIM".
std::string CupomVendaEscPos(db::Connection& c, const std::string& documento, const std::string& numero,
                             const EmpresaVenda& empresa, bool cnpjNaImpressao, const rtl::DateTime& agora,
                             int colunas = 48);

}  // namespace vendas
