#include "finance/compras/tests/NotaFornecedor.h"

#include <gtest/gtest.h>

#include "fiscal/nfe/tests/NotaTeste.h"
#include "fiscal/util/TextoFiscal.h"
#include "platform/testing/testing.h"

namespace compras_teste {

NotaAutorizada Autoriza(fiscal_teste::AmbienteNFe& a, const Nota& n) {
  a.nfe.NotasFiscais.Clear();
  fiscal::NotaFiscal& nota = a.NovaNota(n.nNF);
  fiscal::TNFe& f = nota.NFe();
  f.Dest.CNPJCPF = n.destinatario;
  f.Dest.xNome = "AUTO CENTER COMPRADOR LTDA";
  f.Det.Clear();
  int k = 0;
  for (const ItemNota& i : n.itens) {
    fiscal::TDetCollectionItem& d = fiscal::teste::ItemSimples(f, ++k);
    d.Prod.cEAN = i.cEAN;
    d.Prod.cEANTrib = i.cEAN.size() == 8 || i.cEAN.size() >= 12 ? i.cEAN : "SEM GTIN";
    if (!i.xProd.empty()) d.Prod.xProd = i.xProd;
    d.Prod.qCom = *rtl::Decimal::parsePlain(i.qtd);
    d.Prod.qTrib = d.Prod.qCom;
    d.Prod.vUnCom = d.Prod.vUnTrib = i.custo;
    d.Prod.vProd = d.Prod.qCom.times(rtl::Decimal::fromDouble(i.custo), 2);
    d.Prod.vDesc = *rtl::Decimal::parsePlain(i.desconto);
    d.Prod.CFOP = i.cfop;
    d.Prod.uCom = i.uCom;
  }
  f.Total.ICMSTot.vNF = *rtl::Decimal::parsePlain(n.vNF);
  f.pag[0].vPag = f.Total.ICMSTot.vNF;
  f.InfAdic.infCpl = n.infCpl;
  int d = 0;
  for (const auto& [venc, valor] : n.duplicatas) {
    fiscal::TDupCollectionItem& dup = f.Cobr.Dup.New();
    dup.nDup = "00" + std::to_string(++d);
    dup.dVenc = rtl::DateTime{venc, {}};
    dup.vDup = *rtl::Decimal::parsePlain(valor);
  }
  NotaAutorizada r;
  EXPECT_TRUE(a.nfe.Enviar("1", false, true)) << a.nfe.NotasFiscais[0].Msg();
  r.chave = a.nfe.NotasFiscais[0].NumID();
  r.xml = testing_support::readFile(a.nfe.NotasFiscais[0].CalcularNomeArquivoCompleto());
  a.nfe.NotasFiscais.Clear();
  return r;
}

}  // namespace compras_teste
