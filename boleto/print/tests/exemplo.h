/*
 * Gives a boleto one fixed assignor and appends numbered titles to it, so tests can compare
 * against literal texts. The callers run cedente first, which selects the bank, and then titulo
 * once per slip. Changing a value here breaks the literals in the tests.
 */
#pragma once
// The Banco do Brasil assignor and title that the slip print tests render.
#include <string>

#include "boleto/RUDaBoleto.h"

namespace boleto::exemplo {

// Tests compare this whole text with the QR data and search for its br.gov.bcb.pix part.
inline const char* const kEmv =
    "00020101021226830014br.gov.bcb.pix2561qrpix.bb.com.br/pix/v2/cobv/abc5204000053039865406"
    "1234.565802BR5920AUTO PECAS SILVA LTD6008CURITIBA62070503***6304ABCD";

inline void cedente(TRUDaBoleto& boleto) {
  boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  TRUDaCedente& c = boleto.Cedente();
  c.Nome = "Auto Peças Silva Ltda";
  c.SetCNPJCPF("11222333000181");
  c.SetAgencia("3064");
  c.AgenciaDigito = "3";
  c.SetConta("10207");
  c.ContaDigito = "7";
  c.Convenio = "1234567";
  c.Logradouro = "Av. Brasil";
  c.NumeroRes = "500";
  c.Bairro = "Centro";
  c.Cidade = "Curitiba";
  c.UF = "PR";
  c.CEP = "80010-100";
}

// Appends to the list and returns the stored title. n sets the numbers: 1 gives nosso número 101,
// document NF-1001 and instalment 1. Keep n within the 12 instalments declared.
inline TRUDaTitulo& titulo(TRUDaBoleto& boleto, int n = 1, const std::string& nome = "José da Silva") {
  TRUDaTitulo& t = boleto.CriarTituloNaLista();
  t.SetCarteira("17");
  t.SetNossoNumero(std::to_string(100 + n));
  t.SetVencimento(rtl::Date{2025, 3, 10});
  t.SetValorDocumento(rtl::Decimal::fromDouble(1234.56));
  t.DataDocumento = rtl::Date{2025, 2, 20};
  t.DataProcessamento = rtl::Date{2025, 2, 21};
  t.NumeroDocumento = "NF-" + std::to_string(1000 + n);
  t.SetLocalPagamento("Pagável em qualquer banco");
  t.SetTotalParcelas(12);
  t.SetParcela(n);
  t.Sacado().NomeSacado = nome;
  t.Sacado().CNPJCPF = "111.444.777-35";
  t.Sacado().Logradouro = "Rua das Flores";
  t.Sacado().Numero = "12";
  t.Sacado().Bairro = "Bacacheri";
  t.Sacado().Cidade = "Curitiba";
  t.Sacado().UF = "PR";
  t.Sacado().CEP = "82510-000";
  t.Mensagem = {"Não receber após 30 dias"};
  t.Adicionais().Detalhamento = {"Pastilhas de freio dianteiras", "Mão de obra"};
  t.QrCode().emv = kEmv;
  return t;
}

}  // namespace boleto::exemplo
