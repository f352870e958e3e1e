/*
 * Builds a supplier note from the test's data, has it authorised, and returns its key with the
 * bytes of the authorised file. The environment's note list is emptied before and after, so notes
 * do not carry over between calls.
 */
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
    // Codes of 8 characters, or of 12 and more, are repeated here; other lengths, such as 123,
    // become SEM GTIN.
    d.Prod.cEANTrib = i.cEAN.size() == 8 || i.cEAN.size() >= 12 ? i.cEAN : "SEM GTIN";
    if (!i.xProd.empty()) d.Prod.xProd = i.xProd;
    d.Prod.qCom = *rtl::Decimal::parsePlain(i.qtd);
    d.Prod.qTrib = d.Prod.qCom;
    d.Prod.vUnCom = d.Prod.vUnTrib = rtl::Decimal::fromDouble(i.custo);
    d.Prod.vProd = d.Prod.qCom.times(rtl::Decimal::fromDouble(i.custo), 2);
    d.Prod.vDesc = *rtl::Decimal::parsePlain(i.desconto);
    d.Prod.CFOP = i.cfop;
    d.Prod.uCom = i.uCom;
  }
  // The note's vNF as the test gives it, the items adding up to it as the authority checks:
  // what the goods do not make up is the last item's other charges (or discount).
  fiscal::teste::SomaTotais(f);
  // With vNF 100.00 and items adding up to 90.00, `falta` is 10.00 and goes to vOutro; items at
  // 120.00 give -20.00, which adds 20.00 to vDesc.
  const rtl::Decimal falta = *rtl::Decimal::parsePlain(n.vNF) - f.Total.ICMSTot.vNF;
  if (f.Det.Count() > 0) {
    auto& ultimo = f.Det[f.Det.Count() - 1].Prod;
    if (falta.isNegative())
      ultimo.vDesc += -falta;
    else
      ultimo.vOutro += falta;
  }
  // Summed again because the last item may have changed; the payment below takes the new total.
  fiscal::teste::SomaTotais(f);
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
  // Read before the list is cleared, since the note itself supplies the file name.
  r.xml = testing_support::readFile(a.nfe.NotasFiscais[0].CalcularNomeArquivoCompleto());
  a.nfe.NotasFiscais.Clear();
  return r;
}

}  // namespace compras_teste
