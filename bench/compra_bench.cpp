// A purchase of 200 items saved in one transaction (header, items, product stock and cost,
// two payables, the cash debit), on the private test server (scripts/testdb); prints
// milliseconds per save beside a floor measured in the same run: the same rows written by
// plain statements, each prepared once, in one transaction, nothing read. Target: at most
// twice the floor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/ListaTabelas.h"
#include "finance/compras/Compra.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"

#include "bench/medida.h"

namespace {

// Times two lambdas in turn on one connection to a fresh test database. compra builds a purchase
// in memory, prices its items and stock, splits the total into instalments and hands it to
// GravaCompra; chao writes the same kinds of rows with literal values. Both depend on the
// supplier, buyer, account, payment type, open cash cycle and products inserted first, and both
// leave their rows behind, so the tables grow from round to round.
constexpr int kItens = 200;

}  // namespace

int main() {
  testing_support::useBrazilianLocale();
  testing_support::TestDatabase banco;
  db::Connection& c = banco.conn();
  app::RegistraTabelas();
  schema::apply(c, schema::tables());
  c.execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL')");
  c.execute("INSERT INTO tcomp (Controle, Nome) VALUES (2, 'COMPRADOR')");
  c.execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'PAGAMENTOS', 'D')");
  // Payment type 5 debits account 1, so that account has to exist, and its 30 and 30 days are the
  // ones compra passes to ParcelasCompra.
  c.execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, ContaDebito, DiasPV, DiasDV, PedeDetalha) VALUES "
            "(5, 'BOLETO', 'BOLETO', 1, 30, 30, 'NAO')");
  // Key 9 is the open cycle that the floor's tcaixa row refers to.
  c.execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2026-03-01', 'Aberto')");
  std::vector<std::int64_t> produtos;
  for (int i = 0; i < kItens; ++i)
    produtos.push_back(static_cast<std::int64_t>(
        c.execute("INSERT INTO tproduto (Produto, Custo, Lucro, Venda, Qtd, Comissao, TipoItemSped) VALUES (:pN, 10, 40, "
                  "14, 100, 2, '00 - MERCADORIA')",
                  {{"pN", "PRODUTO " + std::to_string(i)}})
            .lastInsertId));
  const rtl::DateTime agora{{2026, 3, 2}, {10, 0, 0}};
  const compras::OpcoesCompra opcoes{true, true, ""};

  // The whole purchase is rebuilt on each call, so the time measured includes the item arithmetic
  // as well as the save.
  auto compra = [&] {
    compras::Compra k;
    k.fornecedor = 3;
    k.comprador = 2;
    k.tipoPagamento = 5;
    k.data = agora.date;
    for (auto p : produtos) {
      compras::ItemCompra i;
      i.produto = p;
      i.descricao = "PRODUTO";
      i.valores.custo = rtl::Decimal::fromInt(11);
      i.valores.qtd = rtl::Decimal::fromInt(2);
      i.valores.total = compras::TotalItem(i.valores.custo, i.valores.qtd, {});
      // These are the stock, cost, profit and price the products were inserted with: 100, 10, 40
      // and 14.
      i.estoqueLido = compras::Estoque{rtl::Decimal::fromInt(100), rtl::Decimal::fromInt(10),
                                       rtl::Decimal::fromInt(40), rtl::Decimal::fromInt(14)};
      i.estoque = compras::PropoeValoresEstoque(i.valores.custo, i.valores.qtd, *i.estoqueLido, std::nullopt, {}, true);
      k.total += i.valores.total;
      k.itens.push_back(i);
    }
    k.parcela = 2;
    // The instalments are computed from k.total, so this has to come after the item loop: 200
    // items of 2 x 11 make 4400.
    k.parcelas = compras::ParcelasCompra(k.total, 2, k.data, 30, 30);
    const auto r = compras::GravaCompra(c, k, std::nullopt, opcoes, agora);
    // A refused save is only reported on stderr; its time still enters the median, so figures
    // printed beside this message do not measure a full save.
    if (!r.recusa.empty()) std::fprintf(stderr, "recusada: %s\n", r.recusa.c_str());
  };
  // Incremented before use, so the first floor purchase is 900001 and each run writes under a
  // number of its own.
  int piso = 900000;
  auto chao = [&] {
    const std::string numero = std::to_string(++piso);
    db::Transaction t(c);
    c.execute("INSERT INTO tcompras (Documento, Numero, Fornecedor, Data, TipoCompra, Parcela, Total, Comprador, "
              "Finalizada) VALUES ('COM', :pN, 3, :pD, 5, 2, 4400, 2, 'SIM')",
              {{"pN", numero}, {"pD", agora.date}});
    for (auto p : produtos) {
      c.execute("INSERT INTO titemcompra (Documento, Numero, Fornecedor, Produto, Quantidade, VlrDesconto, Data, Total, "
                "Obs, PrecoCusto, CustoEstoque, LucroEstoque, VendaEstoque, Comprador) VALUES ('COM', :pN, 3, :pP, 2, "
                "0, :pD, 22, 'PRODUTO', 11, 10.02, 40, 14.03, 2)",
                {{"pN", numero}, {"pP", p}, {"pD", agora.date}});
      // The literals follow from the purchase: (100 x 10 + 2 x 11) / 102 gives 10.02, and 40% over
      // that gives 14.03.
      c.execute("UPDATE tproduto SET Custo = 10.02, Lucro = 40, Venda = 14.03, DataUltimaCompra = :pD, Qtd = Qtd + 2 "
                "WHERE Controle = :pP",
                {{"pD", agora.date}, {"pP", p}});
    }
    // Two payables of 2200 add up to the 4400 of the header; appending k to the number keeps them
    // distinct, 9000011 and 9000012.
    for (int k = 1; k <= 2; ++k)
      c.execute("INSERT INTO tcontasp (Documento, Numero, DocOrigem, NumOrigem, NumParcela, QtdParcela, Fornecedor, "
                "Valor, Emissao, Vencimento, TipoConta, Total) VALUES ('CP', :pC, 'COM', :pN, :pK, '02', 3, 2200, :pD, "
                ":pD, 5, 2200)",
                {{"pC", numero + std::to_string(k)}, {"pN", numero}, {"pK", "0" + std::to_string(k)}, {"pD", agora.date}});
    c.execute("INSERT INTO tcaixa (Conta, Documento, Numero, DocOrigem, NumOrigem, Data, Hora, Debito, CaixaAbertFecham) "
              "VALUES (1, 'CX', :pN, 'COM', :pN, :pD, '10:00:00', 4400, 9)",
              {{"pN", numero}, {"pD", agora.date}});
    t.commit();
  };
  // One unmeasured run of each, so that first-use costs such as preparing statements stay out of
  // the rounds.
  compra();
  chao();
  std::vector<double> salva, piso_;
  // The two alternate within each round, so a change in the machine's load falls on both.
  for (int rodada = 0; rodada < 9; ++rodada) {
    salva.push_back(cronometra(compra));
    piso_.push_back(cronometra(chao));
  }
  const Medida s = resume(salva), f = resume(piso_);
  std::printf("compra de %d itens: mediana %.1f ms (%.1f a %.1f)\n", kItens, s.mediana, s.minimo, s.maximo);
  std::printf("piso (mesmas linhas, comandos preparados): mediana %.1f ms (%.1f a %.1f)\n", f.mediana, f.minimo,
              f.maximo);
  std::printf("razão: %.2f (alvo: no máximo 2)\n", s.mediana / f.mediana);
  return 0;
}
