#pragma once
// Sales of the tests: what a cash register fills before sending (sale form) and what the
// device adds when it authorises the receipt.
#include "fiscal/sat/fscCFe.h"

namespace cfe_teste {

using fiscal::cfe::TCFe;
using rtl::Decimal;

inline Decimal Dec(const char* s) { return *Decimal::parsePlain(s); }

// The fixed data of a cash register and `itens` items paid in cash.
inline void PreencherVenda(TCFe& c, int itens = 1) {
  c.infCFe.versaoDadosEnt = Dec("0.07");
  c.ide.CNPJ = "16716114000172";
  c.ide.signAC = std::string(344, 'A');
  c.ide.numeroCaixa = 1;
  c.Emit.CNPJ = "11222333000181";
  c.Emit.IE = "111.111.111.111";
  c.Emit.indRatISSQN = fiscal::irNao;
  c.Emit.cRegTrib = fiscal::RTSimplesNacional;
  for (int i = 1; i <= itens; ++i) {
    auto& d = c.AddDet();
    d.nItem = i;
    d.Prod.cProd = "P" + std::to_string(i);
    d.Prod.xProd = "Pastilha de freio " + std::to_string(i);
    d.Prod.NCM = "87083090";
    d.Prod.CFOP = "5.102";
    d.Prod.uCom = "UN";
    d.Prod.qCom = Dec("2");
    d.Prod.vUnCom = Dec("45.9");
    d.Imposto.ICMS.CSOSN = fiscal::csosn102;
    d.Imposto.PIS.CST = fiscal::pis49;
    d.Imposto.COFINS.CST = fiscal::cof49;
  }
  auto& mp = c.Pagto.Add();
  mp.cMP = fiscal::mpDinheiro;
  mp.vMP = Dec("91.8").times(Decimal::fromInt(itens), 2) + Dec("8.2");  // change 8,20
}

// What the device fills in an authorised receipt of the sale in `c`.
inline void CompletarComoDispositivo(TCFe& c, int nCFe = 123) {
  c.infCFe.versao = Dec("0.07");
  c.infCFe.versaoSB = 10000;
  c.infCFe.ID = "35240311222333000181590001234560001231234567";
  c.ide.cUF = 35;
  c.ide.cNF = 123456;
  c.ide.modelo = 59;
  c.ide.nserieSAT = 123456;
  c.ide.nCFe = nCFe;
  c.ide.dhEmi = {{2024, 3, 5}, {14, 35, 10}};
  c.ide.cDV = 7;
  c.ide.tpAmb = fiscal::taHomologacao;
  c.ide.assinaturaQRCODE = std::string(344, 'Q');
  c.Emit.xNome = "AUTO PECAS TESTE LTDA";
  c.Emit.EnderEmit = {"RUA DAS FLORES", "12", "", "CENTRO", "SAO PAULO", 1310100};
  Decimal total;
  for (auto& d : c.Det) {
    d.Prod.vProd = d.Prod.vUnCom.times(d.Prod.qCom, 2);
    d.Prod.vItem = d.Prod.vProd;
    total += d.Prod.vItem;
  }
  c.Total.ICMSTot.vProd = total;
  c.Total.vCFe = total;
  // The change is what every means paid beyond the receipt's total.
  Decimal pago;
  for (const auto& m : c.Pagto.Itens) pago += m.vMP;
  c.Pagto.vTroco = c.Pagto.Itens.empty() ? Decimal() : pago - total;
}

}  // namespace cfe_teste
