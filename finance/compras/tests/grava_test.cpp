// Purchases on the private server: the save with every effect (stock, average cost, margin,
// price, credits, payables, cash, stored XML), the average taken from the stock of the
// moment of the save, the rewrite on alteration and the deletion with the number pooled,
// and the refusals that leave nothing half-written (a product gone, a closed cash-desk
// cycle, a settled payable, a number in use); the payment change.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "finance/compras/Compra.h"
#include "sales/tests/BaseDocumento.h"
#include "sales/tests/CiclosCaixa.h"

namespace {

using compras::Decimal;
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

class Compras : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL'), (4, 'OUTRO')");
    c().execute("INSERT INTO tcomp (Controle, Nome) VALUES (2, 'COMPRADOR')");
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'PAGAMENTOS', 'D'), (2, 'VELHA', 'D')");
    c().execute("UPDATE tcaixaconta SET Ativo = 'N' WHERE Controle = 2");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, ContaDebito, DiasPV, DiasDV, PedeDetalha) VALUES "
                "(5, 'BOLETO', 'BOLETO', 1, 30, 30, 'NAO'), (6, 'DINHEIRO', 'NENHUM', 1, 0, 0, 'NAO'), "
                "(7, 'INATIVA', 'CONTAS', 2, 30, 30, 'NAO')");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2026-03-01', 'Aberto')");
    pneu_ = produto("PNEU 175/70", "8.00", "12.00", "10", "00 - MERCADORIA", ", Lucro, DataUltimaAltPreco",
                    ", 40, '2025-01-01'");
  }

  // 5 at 11,00 less 10 %, 5 % and 0,50, as the item entry proposes it from stock 10 at 8,00.
  compras::ItemCompra item(std::int64_t produto, const char* qtd, const char* custo, bool deducoes = false) {
    compras::ItemCompra i;
    i.produto = produto;
    i.descricao = "PNEU 175/70";
    i.valores.custo = d(custo);
    i.valores.qtd = d(qtd);
    i.valores.total = compras::TotalItem(i.valores.custo, i.valores.qtd, {});
    if (deducoes) i.deducoes = {d("10"), d("5"), d("0,50")};
    compras::CreditosDoItem(i.valores, i.deducoes);
    const auto r = c().query("SELECT Qtd, Custo, Lucro, Venda FROM tproduto WHERE Controle = :pC", {{"pC", produto}});
    if (!r.empty()) {
      i.estoqueLido = compras::Estoque{r[0]["Qtd"].asDecimal(), r[0]["Custo"].asDecimal(), r[0]["Lucro"].asDecimal(),
                                       r[0]["Venda"].asDecimal()};
      i.estoque = compras::PropoeValoresEstoque(i.valores.custo, i.valores.qtd, *i.estoqueLido,
                                                compras::LucroDaRegra(c(), produto, i.valores.custo), i.deducoes, true);
    }
    return i;
  }
  compras::Compra compra(std::vector<compras::ItemCompra> itens, std::int64_t tipo = 5, int parcelas = 3) {
    compras::Compra k;
    k.fornecedor = 3;
    k.comprador = 2;
    k.tipoPagamento = tipo;
    k.data = {2026, 3, 1};
    k.itens = std::move(itens);
    for (const auto& i : k.itens) k.total += i.valores.total;
    k.parcela = parcelas;
    k.parcelas = compras::ParcelasCompra(k.total, parcelas, k.data, 30, 30);
    return k;
  }
  compras::ResultadoCompra grava(const compras::Compra& k, std::optional<compras::ChaveCompra> alterada = {}) {
    return compras::GravaCompra(c(), k, alterada, opcoes_, agora_);
  }
  compras::ChaveCompra chave(const std::string& numero, std::int64_t fornecedor = 3) { return {"COM", numero, fornecedor}; }
  std::string produtoLinha(std::int64_t p) {
    return campo("SELECT CONCAT_WS('|', Qtd, Custo, Lucro, Venda, DataUltimaCompra, DataUltimaAltPreco) FROM tproduto "
                 "WHERE Controle = :pC",
                 {{"pC", p}});
  }
  // The rows of `resto` ("FROM ... WHERE ...") as `expr` joined by ";" in key order.
  std::string lista(const std::string& expr, const std::string& resto) {
    return campo("SELECT IFNULL(GROUP_CONCAT(" + expr + " ORDER BY Controle SEPARATOR ';'), '') " + resto);
  }
  std::string pagar() {
    return lista("CONCAT_WS('|', NumOrigem, Fornecedor, NumParcela, QtdParcela, Valor, Vencimento, TipoConta)",
                 "FROM tcontasp WHERE DocOrigem = 'COM'");
  }
  std::string caixa() {
    return lista("CONCAT_WS('|', Conta, DocOrigem, NumOrigem, Data, Debito, IFNULL(Historico, 'NULL'), "
                 "CaixaAbertFecham)", "FROM tcaixa");
  }
  std::string contagens() {
    return campo("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM tcompras), (SELECT COUNT(*) FROM titemcompra), (SELECT "
                 "COUNT(*) FROM tcontasp), (SELECT COUNT(*) FROM tcreditor), (SELECT COUNT(*) FROM tcaixa), (SELECT "
                 "COUNT(*) FROM tarquivofiscalcom))");
  }

  std::int64_t pneu_ = 0;
  compras::OpcoesCompra opcoes_{true, true, ""};
  const rtl::DateTime agora_{{2026, 3, 2}, {10, 30, 0}};
};

TEST_F(Compras, ASaveWritesEveryEffectWithTheWorkedFigures) {
  auto k = compra({item(pneu_, "5", "11,00", true)});
  k.docFiscal = "NF-E";
  k.numFiscal = "000000123";
  // The bytes as read: a byte-order mark, a carriage return, a byte that is no UTF-8.
  const std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<nfeProc>\xE9</nfeProc>";
  k.nfe = compras::NFeCompra{"123", {2026, 2, 27}, xml, {}};
  const auto r = grava(k);
  ASSERT_EQ(r.recusa, "");
  EXPECT_EQ(r.numero, "000001");
  EXPECT_EQ(produtoLinha(pneu_), "15|8.30|40.00|11.62|2026-03-01|2026-03-02");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total, Valor, Desconto, CreditoCamp, Credito, Bonus, Finalizada) FROM "
                  "tcompras"),
            "000001|55.00|55.00|0.00|5.50|2.48|2.50|SIM");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Quantidade, PrecoCusto, Total, CustoEstoque, LucroEstoque, VendaEstoque) FROM "
                  "titemcompra"),
            "5.000|11.0000|55.00|8.30|40.00|11.62");
  EXPECT_EQ(lista("CONCAT_WS('|', Documento, Total, Vencimento, NumOrigem, Historico)", "FROM tcreditor"),
            "CRF|5.50|2026-03-31|000001|[Credito gerado automaticamente a partir de percentual campanha];"
            "CRF|2.48|2026-03-31|000001|[Credito gerado automaticamente a partir de percentual credito];"
            "CRF|2.50|2026-03-31|000001|[Credito gerado automaticamente a partir de valor bonus]");
  EXPECT_EQ(pagar(), "000001|3|01|03|18.33|2026-03-31|5;000001|3|02|03|18.33|2026-04-30|5;"
                     "000001|3|03|03|18.34|2026-05-30|5");
  EXPECT_EQ(caixa(), "1|COM|000001|2026-03-01|55.00|PNEUS SUL BOLETO|9");
  EXPECT_EQ(campo("SELECT HEX(ArquivoFiscal) = HEX(:pX) FROM tarquivofiscalcom WHERE NumOrigem = '000001' AND "
                  "NumFiscal = '000000123'",
                  {{"pX", xml}}),
            "1");

  // 100,00 in three from 01/03 at 30/30 days, on an account that is inactive: no cash.
  auto cem = compra({item(pneu_, "10", "10,00")}, 7);
  ASSERT_EQ(grava(cem).recusa, "");
  EXPECT_EQ(lista("CONCAT_WS('|', Valor, Vencimento)", "FROM tcontasp WHERE NumOrigem = "
                  "'000002'"),
            "33.33|2026-03-31;33.33|2026-04-30;33.34|2026-05-30");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa WHERE NumOrigem = '000002'"), "0");
}

TEST_F(Compras, TheAverageComesFromTheStockAtTheSaveAndATypedValueStands) {
  auto proposto = item(pneu_, "5", "11,00", true);
  auto digitado = proposto;
  digitado.estoque = {d("9,00"), d("50,00"), d("13,50")};
  // Another workstation's purchase raised the stock to 20 meanwhile.
  c().execute("UPDATE tproduto SET Qtd = 20 WHERE Controle = :pC", {{"pC", pneu_}});
  ASSERT_EQ(grava(compra({proposto})).recusa, "");
  // (20 x 8,00 + 5 x 8,905) / 25 = 8,18; margin 40 gives 11,45.
  EXPECT_EQ(produtoLinha(pneu_), "25|8.18|40.00|11.45|2026-03-01|2026-03-02");
  ASSERT_EQ(grava(compra({digitado})).recusa, "");
  EXPECT_EQ(produtoLinha(pneu_), "30|9.00|50.00|13.50|2026-03-01|2026-03-02");
  EXPECT_EQ(campo("SELECT CustoEstoque FROM titemcompra WHERE Numero = '000002'"), "9.00");
  // A price-rule bracket holding the cost (its ends included): the cost typed and the rule's margin.
  const auto regrado = produto("OLEO 5W30", "20.00", "30.00", "4", "00 - MERCADORIA", ", Lucro", ", 40");
  c().execute("INSERT INTO tprodutoregcom (Produto, CustoInicial, CustoFinal, Lucro) VALUES (:pP, 10, 11, 25)",
              {{"pP", regrado}});
  ASSERT_EQ(grava(compra({item(regrado, "2", "11,00", true)})).recusa, "");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Qtd, Custo, Lucro, Venda) FROM tproduto WHERE Controle = :pC",
                  {{"pC", regrado}}),
            "6|11.00|25.00|13.75");
}

TEST_F(Compras, AlterationRewritesAndDeletionReturnsStockPoolsTheNumberAndFreesTheOrder) {
  c().execute("UPDATE tproduto SET Qtd = 5 WHERE Controle = :pC", {{"pC", pneu_}});
  ASSERT_EQ(grava(compra({item(pneu_, "3", "10,00")})).numero, "000001");
  EXPECT_EQ(qtd(pneu_), "8");
  const auto r = grava(compra({item(pneu_, "4", "10,00")}), chave("000001"));
  ASSERT_EQ(r.recusa, "");
  EXPECT_EQ(r.numero, "000001");
  EXPECT_EQ(qtd(pneu_), "9");
  EXPECT_EQ(contagens(), "1|1|3|0|1|0") << "the old payables and cash entry replaced, not added";
  EXPECT_EQ(caixa(), "1|COM|000001|2026-03-01|40.00|PNEUS SUL BOLETO|9");

  // Orders that became purchase 000001: this supplier's and another's.
  c().execute("INSERT INTO tped (Documento, Numero, Fornecedor, DocCompra, NumCompra) VALUES ('PED', '000007', 3, "
              "'COM', '000001'), ('PED', '000008', 4, 'COM', '000001')");
  EXPECT_EQ(compras::ExcluiCompra(c(), chave("000001", 4)), compras::kCompraSumiu) << "another supplier's number";
  EXPECT_EQ(compras::ExcluiCompra(c(), chave("000001")), "");
  EXPECT_EQ(qtd(pneu_), "5");
  EXPECT_EQ(contagens(), "0|0|0|0|0|0");
  EXPECT_EQ(lista("CONCAT_WS('|', Numero, IFNULL(NumCompra, 'livre'))", "FROM tped"),
            "000007|livre;000008|000001");
  EXPECT_EQ(grava(compra({item(pneu_, "1", "10,00")})).numero, "000001") << "the pooled number";
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero WHERE Documento = 'COM'"), "0");
}

TEST_F(Compras, UndoingAPurchaseGivesBackTheCostMarginAndPriceItChanged) {
  // Stock 10 at 8,00, margin 40, price 12,00; a purchase of 5 at 11,00 gives 9,00 and 12,60.
  ASSERT_EQ(grava(compra({item(pneu_, "5", "11,00")})).recusa, "");
  const std::string comprado = "15|9.00|40.00|12.60|2026-03-01|2026-03-02";
  ASSERT_EQ(produtoLinha(pneu_), comprado);
  // Rewritten with its item typed again as it was (read from the product as it stands),
  // three times over: nothing drifts.
  for (int vez = 1; vez <= 3; ++vez) {
    ASSERT_EQ(grava(compra({item(pneu_, "5", "11,00")}), chave("000001")).recusa, "");
    EXPECT_EQ(produtoLinha(pneu_), comprado) << "rewrite " << vez;
  }
  // What the item entry reads while the purchase is altered: the product without it.
  const auto sem = compras::EstoqueSemCompra(c(), chave("000001"), pneu_);
  ASSERT_TRUE(sem);
  EXPECT_EQ(sem->qtd.shortest() + "|" + sem->custo.display(2) + "|" + sem->lucro.display(2) + "|" +
                sem->venda.display(2),
            "10|8,00|40,00|12,00");
  EXPECT_EQ(compras::ExcluiCompra(c(), chave("000001")), "");
  EXPECT_EQ(produtoLinha(pneu_), "10|8.00|40.00|12.00|2026-03-01|2026-03-02");
}

TEST_F(Compras, UndoingAfterTheProductChangedTakesTheAverageWithoutThePurchase) {
  struct Caso {
    const char* nome;
    std::vector<std::pair<const char*, const char*>> linhas;  // quantity, cost of purchase 000001
    const char* depois;  // what happens to the product before 000001 is deleted
    const char* resultado;
  };
  const Caso casos[] = {
      // 000002 of 5 at 14,00 over 15 at 9,00 gives 10,25; without 000001: (205 - 55) / 15.
      {"another purchase averaged over it", {{"5", "11,00"}}, "purchase", "15|10.00|40.00|14.00"},
      // Two lines of one product: the first line's values stand again.
      {"two lines of one product", {{"2", "10,00"}, {"3", "11,00"}}, "", "10|8.00|40.00|12.00"},
      // A line stored before the values were kept: (9,00 x 15 - 55,00) / 10.
      {"a line without the values before it", {{"5", "11,00"}}, "legacy", "10|8.00|40.00|11.20"},
      // The cost typed by hand since: (9,50 x 15 - 55,00) / 10 = 8,75.
      {"a cost changed by hand", {{"5", "11,00"}}, "hand", "10|8.75|40.00|12.25"},
  };
  for (const auto& k : casos) {
    c().execute("DELETE FROM titemcompra");
    c().execute("DELETE FROM tcompras");
    c().execute("DELETE FROM tcontasp");
    c().execute("DELETE FROM tcaixa");
    c().execute("DELETE FROM tnumero");
    c().execute("UPDATE tproduto SET Qtd = 10, Custo = 8, Lucro = 40, Venda = 12 WHERE Controle = :pC", {{"pC", pneu_}});
    std::vector<compras::ItemCompra> itens;
    for (const auto& [q, custo] : k.linhas) itens.push_back(item(pneu_, q, custo));
    const auto numero = grava(compra(itens)).numero;
    ASSERT_FALSE(numero.empty()) << k.nome;
    const std::string depois = k.depois;
    if (depois == "purchase") {
      ASSERT_EQ(grava(compra({item(pneu_, "5", "14,00")})).recusa, "") << k.nome;
      ASSERT_EQ(campo("SELECT CONCAT_WS('|', Qtd, Custo) FROM tproduto WHERE Controle = :pC", {{"pC", pneu_}}),
                "20|10.25");
    } else if (depois == "legacy") {
      c().execute("UPDATE titemcompra SET CustoAnterior = NULL, LucroAnterior = NULL, VendaAnterior = NULL");
    } else if (depois == "hand") {
      c().execute("UPDATE tproduto SET Custo = 9.5 WHERE Controle = :pC", {{"pC", pneu_}});
    }
    EXPECT_EQ(compras::ExcluiCompra(c(), chave(numero)), "") << k.nome;
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', Qtd, Custo, Lucro, Venda) FROM tproduto WHERE Controle = :pC",
                    {{"pC", pneu_}}),
              k.resultado)
        << k.nome;
  }
}

TEST_F(Compras, ACostBeyondCentsIsKeptAndTheLineTotalIsTheOneGiven) {
  auto i = item(pneu_, "3", "5,1232");
  i.valores.total = d("15,37");  // the note's vProd
  ASSERT_EQ(grava(compra({i})).recusa, "");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', PrecoCusto, Total) FROM titemcompra"), "5.1232|15.37");
  EXPECT_EQ(campo("SELECT Total FROM tcompras"), "15.37");
}

// One supplier note is stocked by one purchase, whatever the setting for documents without
// a key says; a rewrite keeps the key, and a deletion frees it.
TEST_F(Compras, ANoteIsStockedOnceWhateverTheSetting) {
  setConfig("PermiteCompraMesmoForDocNumFiscal", "SIM");
  const std::string chaveNota(44, '5');
  auto daNota = [&](const char* qtd) {
    auto k = compra({item(pneu_, qtd, "10,00")});
    k.docFiscal = "NF-E";
    k.numFiscal = "000001234";
    k.nfe = compras::NFeCompra{"1234", {2026, 2, 27}, "<nfeProc/>", chaveNota};
    return k;
  };
  ASSERT_EQ(grava(daNota("5")).recusa, "");
  EXPECT_EQ(grava(daNota("5")).recusa, compras::RecusaNFeLancada("000001"));
  // The rewrite of the purchase keeps its note's key, and another is still refused.
  auto sem = compra({item(pneu_, "4", "10,00")});
  sem.docFiscal = "NF-E";
  sem.numFiscal = "000001234";
  ASSERT_EQ(grava(sem, chave("000001")).recusa, "");
  EXPECT_EQ(compras::CompraDaChave(c(), chaveNota), "000001");
  EXPECT_EQ(grava(daNota("5")).recusa, compras::RecusaNFeLancada("000001"));
  EXPECT_EQ(qtd(pneu_), "14");
  EXPECT_EQ(contagens(), "1|1|3|0|1|1");
  // The same fiscal number without a key follows the setting: allowed here.
  EXPECT_EQ(grava(sem).recusa, "");
  EXPECT_EQ(compras::ExcluiCompra(c(), chave("000001")), "");
  EXPECT_EQ(grava(daNota("5")).recusa, "") << "the note is free again once its purchase is deleted";
}

// Two workstations saving the same note over and over for a bounded time: one purchase.
TEST_F(Compras, TwoWorkstationsSavingTheSameNoteMakeOnePurchase) {
  const std::string chaveNota(44, '7');
  std::atomic<int> gravadas{0}, recusadas{0}, erros{0};
  const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  auto posto = [&] {
    db::Connection conn;
    conn.connect(db_.params());
    while (std::chrono::steady_clock::now() < fim) {
      compras::Compra k;
      k.fornecedor = 3;
      k.comprador = 2;
      k.tipoPagamento = 5;
      k.data = {2026, 3, 1};
      compras::ItemCompra i;
      i.produto = pneu_;
      i.descricao = "PNEU";
      i.valores = {d("10,00"), d("5"), {}, d("50,00"), {}, {}, {}};
      i.estoque = {d("8,67"), d("40"), d("12,14")};
      k.itens = {i};
      k.total = d("50,00");
      k.parcela = 1;
      k.parcelas = compras::ParcelasCompra(k.total, 1, k.data, 30, 30);
      k.docFiscal = "NF-E";
      k.numFiscal = "000004321";
      k.nfe = compras::NFeCompra{"4321", {2026, 2, 27}, "<nfeProc/>", chaveNota};
      try {
        const auto r = compras::GravaCompra(conn, k, std::nullopt, opcoes_, agora_);
        (r.recusa.empty() ? gravadas : recusadas)++;
      } catch (const std::exception&) {
        ++erros;
      }
    }
  };
  std::thread a(posto), b(posto);
  a.join();
  b.join();
  EXPECT_EQ(gravadas.load(), 1);
  EXPECT_GT(recusadas.load(), 0);
  EXPECT_EQ(erros.load(), 0);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM tcompras), (SELECT COUNT(*) FROM titemcompra), "
                  "(SELECT COUNT(*) FROM tcontasp), (SELECT COUNT(*) FROM tarquivofiscalcom))"),
            "1|1|1|1");
  EXPECT_EQ(qtd(pneu_), "15");
}

TEST_F(Compras, RefusalsWriteNothing) {
  ASSERT_EQ(grava(compra({item(pneu_, "3", "10,00")})).recusa, "");
  const std::string antes = contagens() + "/" + produtoLinha(pneu_) + "/" + pagar() + "/" + caixa();
  auto estado = [&] { return contagens() + "/" + produtoLinha(pneu_) + "/" + pagar() + "/" + caixa(); };

  // A product removed since it was typed: the purchase is not saved short of it.
  const auto outro = produto("CAMARA", "5.00", "9.00", "1");
  auto semProduto = compra({item(pneu_, "1", "10,00"), item(outro, "1", "5,00")});
  c().execute("DELETE FROM tproduto WHERE Controle = :pC", {{"pC", outro}});
  EXPECT_NE(grava(semProduto).recusa.find("Erro de localização no item"), std::string::npos);
  EXPECT_EQ(estado(), antes);
  // Nor its alteration: the old purchase stays whole.
  EXPECT_NE(grava(semProduto, chave("000001")).recusa, "");
  EXPECT_EQ(estado(), antes);

  // A typed number in use.
  auto numerada = compra({item(pneu_, "1", "10,00")});
  numerada.numero = "1";
  EXPECT_EQ(grava(numerada).recusa, compras::kCompraNumeroUsado);

  // The cash-desk cycle closed: a purchase that books in the cash book writes nothing.
  c().execute("UPDATE tcaixaabertfecham SET Status = 'Fechado'");
  EXPECT_EQ(grava(compra({item(pneu_, "1", "10,00")})).recusa, compras::kCompraCaixaFechado);
  EXPECT_EQ(grava(compra({item(pneu_, "4", "10,00")}), chave("000001")).recusa, compras::kCompraCaixaFechado);
  EXPECT_EQ(estado(), antes);
  c().execute("UPDATE tcaixaabertfecham SET Status = 'Aberto'");

  // A settled payable: alteration, deletion and payment change refused.
  c().execute("UPDATE tcontasp SET Quitacao = '2026-03-05' WHERE NumParcela = '01'");
  const std::string quitada = estado();
  EXPECT_EQ(grava(compra({item(pneu_, "4", "10,00")}), chave("000001")).recusa, compras::kCompraQuitada);
  EXPECT_EQ(compras::ExcluiCompra(c(), chave("000001")), compras::kCompraQuitada);
  EXPECT_EQ(compras::AlteraPagamentoCompra(c(), chave("000001"), 6, 0, {}, opcoes_, "ANA", agora_).recusa,
            compras::kCompraQuitada);
  EXPECT_EQ(estado(), quitada);
}

TEST_F(Compras, PaymentChangeRebuildsPayablesAndTheCashEntryWithItsNote) {
  auto k = compra({item(pneu_, "30", "10,00")}, 6, 0);
  ASSERT_EQ(grava(k).recusa, "");
  c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (10, '2026-03-02', 'Aberto')");
  c().execute("INSERT INTO tped (Documento, Numero, Fornecedor, DocCompra, NumCompra, TipoCompra, Parcela) VALUES "
              "('PED', '000007', 3, 'COM', '000001', 6, 0), ('PED', '000008', 4, 'COM', '000001', 6, 0)");
  const auto parcelas = compras::ParcelasCompra(d("300,00"), 3, k.data, 30, 30);
  const auto r = compras::AlteraPagamentoCompra(c(), chave("000001"), 5, 3, parcelas, opcoes_, "ANA", agora_);
  ASSERT_EQ(r.recusa, "");
  EXPECT_EQ(pagar(), "000001|3|01|03|100.00|2026-03-31|5;000001|3|02|03|100.00|2026-04-30|5;"
                     "000001|3|03|03|100.00|2026-05-30|5");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', TipoCompra, Parcela) FROM tcompras"), "5|3");
  EXPECT_EQ(lista("CONCAT_WS('|', Numero, TipoCompra, Parcela)", "FROM tped"),
            "000007|5|3;000008|6|0");
  // The entry is replaced in its own cycle, its history followed by the note.
  EXPECT_EQ(caixa(), "1|COM|000001|2026-03-01|300.00|PNEUS SUL DINHEIRO [Tipo de Pagamento alterado via "
                     "F_ComprasPagamento em 02/03/2026 10:30:00 pelo usuario: ANA]|9");
  // Back to a type without instalments: no payables.
  ASSERT_EQ(compras::AlteraPagamentoCompra(c(), chave("000001"), 6, 0, {}, opcoes_, "ANA", agora_).recusa, "");
  EXPECT_EQ(pagar(), "");
  // Another workstation altering it holds the lock.
  c().execute("UPDATE tcompras SET Edit = 'A'");
  EXPECT_EQ(compras::AlteraPagamentoCompra(c(), chave("000001"), 5, 3, parcelas, opcoes_, "ANA", agora_).recusa,
            compras::kCompraTravada);
}

// A purchase whose cash entry lies in a cycle closed since: its alteration, its payment
// change and its deletion leave the closed cycle's rows and stored totals as they were and
// reverse the entry in the open cycle; with no cycle open each is refused whole.
TEST_F(Compras, AClosedCycleKeepsItsEntryAndTheOpenOneTakesTheReversal) {
  struct Caso {
    const char* nome;
    bool cicloAberto;
    std::function<std::string()> opera;  // the refusal, empty when done
    const char* abertas;                 // the open cycle's entries after it: credit|debit
  };
  std::string numero;  // the purchase of the case
  const Caso casos[] = {
      {"alterada", true, [&] { return grava(compra({item(pneu_, "4", "10,00")}), chave(numero)).recusa; },
       "30.00|-,-|40.00"},
      {"pagamento alterado", true,
       [&] { return compras::AlteraPagamentoCompra(c(), chave(numero), 6, 0, {}, opcoes_, "ANA", agora_).recusa; },
       "30.00|-,-|30.00"},
      {"excluida", true, [&] { return compras::ExcluiCompra(c(), chave(numero)); }, "30.00|-"},
      {"alterada sem ciclo aberto", false,
       [&] { return grava(compra({item(pneu_, "4", "10,00")}), chave(numero)).recusa; }, ""},
      {"pagamento alterado sem ciclo aberto", false,
       [&] { return compras::AlteraPagamentoCompra(c(), chave(numero), 6, 0, {}, opcoes_, "ANA", agora_).recusa; },
       ""},
      {"excluida sem ciclo aberto", false, [&] { return compras::ExcluiCompra(c(), chave(numero)); }, ""},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    teste_caixa::RecomecaCiclo(c(), 9);
    for (const char* t : {"tcompras", "titemcompra", "tcontasp", "tnumero"})
      c().execute(std::string("DELETE FROM ") + t);
    const auto g = grava(compra({item(pneu_, "3", "10,00")}));
    ASSERT_EQ(g.recusa, "");
    numero = g.numero;
    teste_caixa::FechaCiclo(c(), 9, {{2026, 3, 2}, {18, 0, 0, 0}});
    const std::string fechado = teste_caixa::RetratoDoCiclo(c(), 9);
    ASSERT_NE(fechado.find(" / 1|-|30.00"), std::string::npos) << fechado;
    const std::string antes = contagens() + "/" + pagar() + "/" + produtoLinha(pneu_);
    if (k.cicloAberto) teste_caixa::AbreCiclo(c(), {{2026, 3, 3}, {8, 0, 0, 0}});
    const std::string recusa = k.opera();
    EXPECT_EQ(teste_caixa::RetratoDoCiclo(c(), 9), fechado);
    EXPECT_EQ(teste_caixa::EntradasForaDoCiclo(c(), 9), k.abertas);
    if (!k.cicloAberto) {
      EXPECT_EQ(recusa, compras::kCompraCaixaFechado);
      EXPECT_EQ(contagens() + "/" + pagar() + "/" + produtoLinha(pneu_), antes);
      continue;
    }
    EXPECT_EQ(recusa, "");
  }
}

TEST(HistoricoPagamento, KeepsTheEndOfALongHistory) {
  const rtl::DateTime agora{{2026, 3, 2}, {10, 30, 0}};
  EXPECT_EQ(compras::HistoricoPagamentoAlterado("", agora, "ANA"),
            "[Tipo de Pagamento alterado via F_ComprasPagamento em 02/03/2026 10:30:00 pelo usuario: ANA]");
  const std::string h = compras::HistoricoPagamentoAlterado(std::string(300, 'x'), agora, "ANA");
  EXPECT_EQ(h.size(), 255u);
  EXPECT_EQ(h.substr(h.size() - 4), "ANA]");
}

}  // namespace
