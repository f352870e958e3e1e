// Purchase orders on the private server: an order's save writes the order and nothing
// else, its numbers are a sequence of their own and pooled on deletion, an alteration
// rewrites it whole; turning it into a purchase has every effect of a purchase save, dated
// the day of the conversion with the cash entry on the order's date, moves its stored XML
// and links it; an order becomes one purchase even when two workstations convert it at once.
#include <thread>

#include "finance/compras/Pedido.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using compras::Decimal;
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

class Pedidos : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL'), (4, 'OUTRO')");
    c().execute("INSERT INTO tcomp (Controle, Nome) VALUES (2, 'COMPRADOR')");
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'PAGAMENTOS', 'D')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, ContaDebito, DiasPV, DiasDV, PedeDetalha) VALUES "
                "(5, 'BOLETO', 'BOLETO', 1, 30, 30, 'NAO')");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2026-02-01', 'Aberto')");
    pneu_ = produto("PNEU 175/70", "40.00", "60.00", "4", "00 - MERCADORIA", ", Lucro, DataUltimaAltPreco",
                    ", 50, '2025-01-01'");
  }

  // `qtd` at `custo`, the stock group as typed.
  compras::ItemCompra item(std::int64_t produto, const char* qtd, const char* custo, const char* venda = "60,00",
                           const char* bonus = "0") {
    compras::ItemCompra i;
    i.produto = produto;
    i.descricao = "PNEU 175/70";
    i.valores.custo = d(custo);
    i.valores.qtd = d(qtd);
    i.valores.total = compras::TotalItem(i.valores.custo, i.valores.qtd, {});
    i.valores.bonus = d(bonus);
    i.estoque = {d(custo), d("50,00"), d(venda)};
    return i;
  }
  compras::Compra pedido(std::vector<compras::ItemCompra> itens, int parcelas = 3) {
    compras::Compra k;
    k.fornecedor = 3;
    k.comprador = 2;
    k.tipoPagamento = 5;
    k.data = {2026, 2, 20};
    k.docFiscal = "NF-E";
    k.numFiscal = "000000123";
    k.itens = std::move(itens);
    for (const auto& i : k.itens) k.total += i.valores.total;
    k.parcela = parcelas;
    return k;
  }
  compras::ChaveCompra chave(const std::string& numero, std::int64_t fornecedor = 3) { return {"PED", numero, fornecedor}; }
  compras::ResultadoCompra gera(const compras::ChaveCompra& k, db::Connection* conn = nullptr) {
    db::Connection& cc = conn ? *conn : c();
    const auto plano = compras::PlanoDoPedido(cc, k, agora_.date);
    return compras::GeraCompraDoPedido(cc, k, plano ? plano->parcelas : std::vector<compras::Parcela>{}, opcoes_,
                                       agora_);
  }
  std::string produtoLinha(std::int64_t p) {
    return campo("SELECT CONCAT_WS('|', Qtd, Custo, Venda, IFNULL(DataUltimaCompra, '-'), DataUltimaAltPreco) FROM "
                 "tproduto WHERE Controle = :pC",
                 {{"pC", p}});
  }
  std::string lista(const std::string& expr, const std::string& resto) {
    return campo("SELECT IFNULL(GROUP_CONCAT(" + expr + " ORDER BY Controle SEPARATOR ';'), '') " + resto);
  }
  // Everything a purchase would write.
  std::string efeitos() {
    return campo("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM tcompras), (SELECT COUNT(*) FROM titemcompra), (SELECT "
                 "COUNT(*) FROM tcontasp), (SELECT COUNT(*) FROM tcreditor), (SELECT COUNT(*) FROM tcaixa), (SELECT "
                 "COUNT(*) FROM tfilialproduto))");
  }
  std::string pedidos() {
    return lista("CONCAT_WS('|', Numero, Fornecedor, Total, IFNULL(NumCompra, 'livre'))", "FROM tped") + "/" +
           lista("CONCAT_WS('|', Numero, Produto, Quantidade, Total)", "FROM titemped");
  }

  std::int64_t pneu_ = 0;
  compras::OpcoesCompra opcoes_{true, true, ""};
  const rtl::DateTime agora_{{2026, 3, 1}, {10, 30, 0}};
};

TEST_F(Pedidos, AnOrderWritesOnlyItselfItsNumbersAreItsOwnAndAlterationRewritesIt) {
  const std::string produtoAntes = produtoLinha(pneu_);
  auto r = compras::GravaPedido(c(), pedido({item(pneu_, "6", "50,00")}), {});
  ASSERT_EQ(r.recusa, "");
  EXPECT_EQ(r.numero, "000001");
  EXPECT_EQ(compras::GravaPedido(c(), pedido({item(pneu_, "1", "50,00")}), {}).numero, "000002");
  EXPECT_EQ(produtoLinha(pneu_), produtoAntes);
  EXPECT_EQ(efeitos(), "0|0|0|0|0|0");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, Data, Parcela, Valor, Finalizada, IFNULL(Bonus, 'NULL')) FROM tped "
                  "WHERE Numero = '000001'"),
            "PED|2026-02-20|3|300.00|SIM|NULL");

  // The alteration: the same number, the old items replaced.
  r = compras::GravaPedido(c(), pedido({item(pneu_, "2", "50,00"), item(pneu_, "1", "30,00")}), chave("000001"));
  ASSERT_EQ(r.recusa, "");
  EXPECT_EQ(r.numero, "000001");
  EXPECT_EQ(pedidos(), "000002|3|50.00|livre;000001|3|130.00|livre/000002|" + std::to_string(pneu_) +
                           "|1.000|50.00;000001|" + std::to_string(pneu_) + "|2.000|100.00;000001|" +
                           std::to_string(pneu_) + "|1.000|30.00");
  // A product gone since it was typed: neither a new order nor the alteration is written.
  const std::string antes = pedidos();
  const auto outro = produto("CAMARA", "5.00", "9.00", "1");
  auto curto = pedido({item(pneu_, "1", "50,00"), item(outro, "1", "5,00")});
  c().execute("DELETE FROM tproduto WHERE Controle = :pC", {{"pC", outro}});
  EXPECT_NE(compras::GravaPedido(c(), curto, {}).recusa.find("Erro de localização no item"), std::string::npos);
  EXPECT_NE(compras::GravaPedido(c(), curto, chave("000001")).recusa, "");
  EXPECT_EQ(pedidos(), antes);
  EXPECT_EQ(compras::GravaPedido(c(), pedido({item(pneu_, "1", "50,00")}), chave("000001", 4)).recusa,
            compras::kCompraSumiu)
      << "another supplier's order of that number";

  // Deleting gives the number back; the next order takes it, purchases keep their own.
  EXPECT_EQ(compras::ExcluiPedido(c(), chave("000001")), "");
  EXPECT_EQ(pedidos(), "000002|3|50.00|livre/000002|" + std::to_string(pneu_) + "|1.000|50.00");
  EXPECT_EQ(compras::GravaPedido(c(), pedido({item(pneu_, "1", "50,00")}), {}).numero, "000001");
  EXPECT_EQ(compras::GravaPedido(c(), pedido({item(pneu_, "1", "50,00")}), {}).numero, "000003");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");
}

TEST_F(Pedidos, TheConversionHasEveryPurchaseEffectWithTheWorkedDates) {
  // An order of 20/02, 300,00 in three, a bonus of 5,00; its NF-e stored with it.
  auto p = pedido({item(pneu_, "6", "50,00", "60,00", "5,00")});
  p.nfe = compras::NFeCompra{"123", {2026, 2, 19}, "<nfeProc>\xE9</nfeProc>", {}};
  ASSERT_EQ(compras::GravaPedido(c(), p, {}).recusa, "");
  // A purchase before it takes the purchase number 000001.
  c().execute("INSERT INTO tcompras (Documento, Numero, Fornecedor, Data, Total) VALUES ('COM', '000001', 4, "
              "'2026-02-25', 1)");

  const auto r = gera(chave("000001"));
  ASSERT_EQ(r.recusa, "");
  EXPECT_EQ(r.numero, "000002");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Data, Total, Parcela, DocFiscal, NumFiscal, Bonus) FROM tcompras WHERE "
                  "Numero = '000002'"),
            "2026-03-01|300.00|3|NF-E|000000123|5.00");
  // Stock 4 + 6; the sale price as it was keeps its date of change.
  EXPECT_EQ(produtoLinha(pneu_), "10|50.00|60.00|2026-03-01|2025-01-01");
  EXPECT_EQ(lista("CONCAT_WS('|', NumOrigem, NumParcela, QtdParcela, Valor, Emissao, Vencimento)",
                  "FROM tcontasp WHERE DocOrigem = 'COM'"),
            "000002|01|03|100.00|2026-03-01|2026-03-31;000002|02|03|100.00|2026-03-01|2026-04-30;"
            "000002|03|03|100.00|2026-03-01|2026-05-30");
  EXPECT_EQ(lista("CONCAT_WS('|', NumOrigem, Data, Debito, Historico)", "FROM tcaixa"),
            "000002|2026-02-20|300.00|PNEUS SUL BOLETO");
  EXPECT_EQ(lista("CONCAT_WS('|', Documento, Total, Emissao, Vencimento, NumOrigem, Historico)", "FROM tcreditor"),
            "CRF|5.00|2026-03-01|2026-03-31|000002|[Credito gerado automaticamente a partir de valor bonus]");
  EXPECT_EQ(lista("CONCAT_WS('|', DocOrigem, NumOrigem, HEX(ArquivoFiscal) = HEX('<nfeProc>\xE9</nfeProc>'))",
                  "FROM tarquivofiscalcom"),
            "COM|000002|1");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocCompra, NumCompra) FROM tped"), "COM|000002");

  // Once converted: not again, not altered, not deleted.
  const std::string convertido = efeitos() + produtoLinha(pneu_);
  EXPECT_EQ(gera(chave("000001")).recusa, compras::kPedidoJaGerado);
  EXPECT_EQ(compras::GravaPedido(c(), pedido({item(pneu_, "1", "50,00")}), chave("000001")).recusa,
            compras::kPedidoJaGerado);
  EXPECT_EQ(compras::ExcluiPedido(c(), chave("000001")), compras::kPedidoJaGerado);
  EXPECT_EQ(efeitos() + produtoLinha(pneu_), convertido);

  // Deleting the purchase returns the stock and frees the order for a new conversion.
  ASSERT_EQ(compras::ExcluiCompra(c(), {"COM", "000002", 3}), "");
  EXPECT_EQ(campo("SELECT IFNULL(NumCompra, 'livre') FROM tped"), "livre");
  EXPECT_EQ(campo("SELECT Qtd FROM tproduto WHERE Controle = :pC", {{"pC", pneu_}}), "4");
  EXPECT_EQ(gera(chave("000001")).recusa, "");
}

// An order typed from a supplier's note hands the note's key to the purchase it becomes,
// kept when the order is altered: the note is stocked once, by whichever comes first.
TEST_F(Pedidos, AnOrderFromANoteStocksTheNoteOnce) {
  const std::string kChave = "43260212345678000190550010000001231000001234";
  const auto daNota = [&](compras::Compra k) {
    k.nfe = compras::NFeCompra{"123", {2026, 2, 19}, "<nfeProc/>", kChave};
    return k;
  };
  ASSERT_EQ(compras::GravaPedido(c(), daNota(pedido({item(pneu_, "6", "50,00")})), {}).recusa, "");
  // Altered, the note is not handed again (the screen hands it on insertion only).
  ASSERT_EQ(compras::GravaPedido(c(), pedido({item(pneu_, "5", "50,00")}), chave("000001")).recusa, "");
  ASSERT_EQ(compras::GravaPedido(c(), daNota(pedido({item(pneu_, "2", "50,00")})), {}).numero, "000002");
  const auto r = gera(chave("000001"));
  ASSERT_EQ(r.recusa, "");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, ChaveNFe) FROM tcompras"), r.numero + "|" + kChave);
  EXPECT_EQ(produtoLinha(pneu_), "9|50.00|60.00|2026-03-01|2025-01-01");
  const std::string convertido = efeitos() + produtoLinha(pneu_) + pedidos();

  // Neither the other order from the note nor a purchase typed from it stocks it again.
  EXPECT_EQ(gera(chave("000002")).recusa, compras::RecusaNFeLancada(r.numero));
  EXPECT_EQ(compras::GravaCompra(c(), daNota(pedido({item(pneu_, "2", "50,00")})), {}, opcoes_, agora_).recusa,
            compras::RecusaNFeLancada(r.numero));
  EXPECT_EQ(efeitos() + produtoLinha(pneu_) + pedidos(), convertido);
}

TEST_F(Pedidos, RefusedConversionsWriteNothing) {
  const auto outro = produto("CAMARA", "5.00", "9.00", "1");
  ASSERT_EQ(compras::GravaPedido(c(), pedido({item(pneu_, "6", "50,00"), item(outro, "1", "5,00")}), {}).recusa, "");
  auto semFiscal = pedido({item(pneu_, "1", "50,00")});
  semFiscal.docFiscal.clear();
  ASSERT_EQ(compras::GravaPedido(c(), semFiscal, {}).numero, "000002");
  auto semNumero = pedido({item(pneu_, "1", "50,00")});
  semNumero.numFiscal.clear();
  ASSERT_EQ(compras::GravaPedido(c(), semNumero, {}).numero, "000003");
  c().execute("INSERT INTO tped (Documento, Numero, Fornecedor, DocFiscal, NumFiscal, Total) VALUES ('PED', '000004', "
              "3, 'NF-E', '1', 10)");
  const std::string antes = efeitos() + produtoLinha(pneu_) + pedidos();

  EXPECT_EQ(gera(chave("000002")).recusa, compras::kPedidoSemDocFiscal);
  EXPECT_EQ(gera(chave("000003")).recusa, compras::kPedidoSemNumFiscal);
  EXPECT_EQ(gera(chave("000004")).recusa, compras::kPedidoSemItens);
  EXPECT_EQ(gera(chave("000001", 4)).recusa, compras::kCompraSumiu) << "the number alone reaches no other order";
  c().execute("UPDATE tped SET Edit = 'A' WHERE Numero = '000001'");
  EXPECT_EQ(gera(chave("000001")).recusa, "Este pedido esta sendo alterado por outro usuario.");
  c().execute("UPDATE tped SET Edit = NULL");
  // A product deleted since the order: the purchase is not made short of it.
  c().execute("DELETE FROM tproduto WHERE Controle = :pC", {{"pC", outro}});
  EXPECT_EQ(gera(chave("000001")).recusa, "Erro de localização no item " + std::to_string(outro) +
                                              ", não foi possivel localiza-lo no Cadastro de Produtos. Nada foi gravado.");
  EXPECT_EQ(efeitos() + produtoLinha(pneu_) + pedidos(), antes);
  // A closed cash-desk cycle: the purchase, its stock and the link all rolled back.
  c().execute("DELETE FROM titemped WHERE Produto = :pC", {{"pC", outro}});
  const std::string semOutro = efeitos() + produtoLinha(pneu_) + pedidos();
  c().execute("UPDATE tcaixaabertfecham SET Status = 'Fechado'");
  EXPECT_EQ(gera(chave("000001")).recusa, compras::kCompraCaixaFechado);
  EXPECT_EQ(efeitos() + produtoLinha(pneu_) + pedidos(), semOutro);
}

TEST_F(Pedidos, TwoWorkstationsConvertingOneOrderMakeOnePurchase) {
  ASSERT_EQ(compras::GravaPedido(c(), pedido({item(pneu_, "6", "50,00")}), {}).recusa, "");
  for (int rodada = 0; rodada < 5; ++rodada) {
    compras::ResultadoCompra a, b;
    std::thread t1([&] {
      db::Connection conn;
      conn.connect(db_.params());
      a = gera(chave("000001"), &conn);
    });
    std::thread t2([&] {
      db::Connection conn;
      conn.connect(db_.params());
      b = gera(chave("000001"), &conn);
    });
    t1.join();
    t2.join();
    EXPECT_EQ((a.recusa.empty() ? 1 : 0) + (b.recusa.empty() ? 1 : 0), 1) << a.recusa << " / " << b.recusa;
    EXPECT_EQ(a.recusa.empty() ? b.recusa : a.recusa, compras::kPedidoJaGerado);
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcompras"), "1");
    EXPECT_EQ(campo("SELECT Qtd FROM tproduto WHERE Controle = :pC", {{"pC", pneu_}}), "10");
    EXPECT_EQ(lista("CONCAT_WS('|', NumOrigem, Valor)", "FROM tcontasp"),
              "000001|100.00;000001|100.00;000001|100.00");
    // Free the order again for the next round.
    ASSERT_EQ(compras::ExcluiCompra(c(), {"COM", "000001", 3}), "");
  }
}

}  // namespace
