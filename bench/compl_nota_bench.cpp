// A complementary note of 50 items saved in one transaction, on the private test server
// (scripts/testdb): an outgoing credit note (header, items, product stock, the supplier
// credit) and an incoming note that moves the average cost (header, items, stock, cost and
// margin). Prints milliseconds per save beside a floor measured in the same run: the same
// rows written by plain statements, each prepared once, in one transaction, nothing read.
// Target: at most twice the floor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/ListaTabelas.h"
#include "finance/compl/Complementar.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"

#include "bench/medida.h"

namespace {

constexpr int kItens = 50;

}  // namespace

int main() {
  testing_support::useBrazilianLocale();
  testing_support::TestDatabase banco;
  db::Connection& c = banco.conn();
  app::RegistraTabelas();
  schema::apply(c, schema::tables());
  c.execute("INSERT INTO tempresa (CNPJ, Estado, Empresa) VALUES ('11.222.333/0001-81', 'SP', 'AUTO CENTER')");
  // The keys are given explicitly because the notes and the floor's statements refer to them as
  // literals: supplier 3, seller 1, operation types 10 and 11.
  c.execute("INSERT INTO tforn (Controle, Nome, CpfCnpj, Estado) VALUES (3, 'PNEUS SUL', '22333444000150', 'PR')");
  c.execute("INSERT INTO tvend (Controle, Nome) VALUES (1, 'VENDEDOR')");
  c.execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, Tipo, MovEstoque, GeraCredito) VALUES "
            "(10, 'DEVOLUCAO', 'SAIDA', 'S', 'S')");
  c.execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, Tipo, MovEstoque, CalcCustoMedio) VALUES "
            "(11, 'ENTRADA BONIFICADA', 'ENTRADA', 'S', 'S')");
  std::vector<std::int64_t> produtos;
  // One product per item of the note. Every run moves 2 units of each, and the 10 outgoing saves
  // and 10 outgoing floor runs take 40 in total, far below the 100000 in stock.
  for (int i = 0; i < kItens; ++i)
    produtos.push_back(static_cast<std::int64_t>(
        c.execute("INSERT INTO tproduto (Produto, Custo, Lucro, Venda, Qtd, Grupo, TipoItemSped) VALUES (:pN, 10, 40, "
                  "14, 100000, 1, '00 - MERCADORIA')",
                  {{"pN", "PRODUTO " + std::to_string(i)}})
            .lastInsertId));
  complementar::OpcoesGravacao opcoes;
  opcoes.hora = {10, 0, 0};
  opcoes.hoje = {2026, 3, 10};

  // Each item is worth 2 x 11 = 22, so 50 items give the 1100 that the floor writes as a literal.
  // Changing the quantity, the value or `kItens` means changing the floor's figures as well.
  auto nota = [&](std::int64_t natureza, const char* tipo) {
    complementar::NotaCompl n;
    n.natureza = natureza;
    n.tipo = tipo;
    n.destinatario = 3;
    n.vendedor = 1;
    n.data = opcoes.hoje;
    n.obs = "DEVOLUCAO PARCIAL";
    for (auto p : produtos) {
      complementar::ItemCompl i;
      i.produto = p;
      i.descricao = "PRODUTO";
      i.quantidade = rtl::Decimal::fromInt(2);
      i.valor = rtl::Decimal::fromInt(11);
      i.cfop = "5949";
      i.cst = "00";
      n.itens.push_back(i);
    }
    return n;
  };
  const auto saida = nota(10, "SAIDA"), entrada = nota(11, "ENTRADA");
  auto grava = [&](const complementar::NotaCompl& n) {
    const auto r = complementar::GravaCompl(c, n, "", opcoes);
    if (!r.avisos.empty()) std::fprintf(stderr, "aviso: %s\n", r.avisos[0].mensagem.c_str());
  };

  // Incremented before use, so each floor run writes a note number of its own, from 900001 on.
  int piso = 900000;
  // Values that a save has to work out are literals here, which leaves the cost of the writes
  // alone. `comCredito` picks the outgoing form, with the credit row and stock going down;
  // otherwise stock goes up and the cost is updated.
  auto chao = [&](bool comCredito) {
    const std::string numero = std::to_string(++piso);
    db::Transaction t(c);
    c.execute("INSERT INTO tcompl (Documento, Numero, Tipo, NaturezaOperacao, MovEstoque, GeraCredito, Destinatario, "
              "Data, Hora, Total, Vendedor, Finalizada, TipoFrete, Valor, Desconto, Frete, Outros, IPI, ST, Seguro, Obs) "
              "VALUES ('CPT', :pN, :pT, 10, 'S', 'S', 3, :pD, '10:00:00', 1100, 1, 'S', '9', 1100, 0, 0, 0, 0, 0, 0, "
              "'DEVOLUCAO PARCIAL')",
              {{"pN", numero}, {"pT", std::string(comCredito ? "SAIDA" : "ENTRADA")}, {"pD", opcoes.hoje}});
    // The credit points back to the note through `DocOrigem` and `NumOrigem`, and falls due 30
    // days after 10 March 2026, on 9 April.
    if (comCredito)
      c.execute("INSERT INTO tcreditor (Fornecedor, Emissao, Vencimento, Historico, Documento, Numero, Total, DocOrigem, "
                "NumOrigem) VALUES (3, :pD, :pV, 'DEVOLUCAO PARCIAL', 'CRF', :pN, 1100, 'CPT', :pN)",
                {{"pD", opcoes.hoje}, {"pV", opcoes.hoje.addDays(30)}, {"pN", numero}});
    int k = 0;
    for (auto p : produtos) {
      c.execute("INSERT INTO titemcompl (Documento, Numero, Data, NumMaterial, Produto, Quantidade, Custo, Total, "
                "VlrDesconto, Grupo, CFOP, CST, NumItem, AliqICMS, AliqICMSST, AliqIPI) VALUES ('CPT', :pN, :pD, :pP, "
                "'PRODUTO', 2, 11, 22, 0, 1, '5949', '00', :pI, 0, 0, 0)",
                {{"pN", numero}, {"pD", opcoes.hoje}, {"pP", p}, {"pI", ++k}});
      // An operator cannot be a bound parameter, so the sign is part of the text. The text is the
      // same for every product of a note, so one prepared statement can serve them all.
      c.execute(std::string("UPDATE tproduto SET Qtd = Qtd ") + (comCredito ? "-" : "+") + " 2 WHERE Controle = :pP",
                {{"pP", p}});
      // 39.86 is the margin that keeps the price at 14 over a cost of 10.01: 14 / 10.01 = 1.3986.
      if (!comCredito)
        c.execute("UPDATE tproduto SET Custo = 10.01, Lucro = 39.86 WHERE Controle = :pP", {{"pP", p}});
    }
    // The commit belongs to the timed stretch, so the floor pays for it as a save does.
    t.commit();
  };
  // One untimed run of each kind, so that first-use costs such as preparing the statements stay
  // out of the samples.
  grava(saida);
  grava(entrada);
  chao(true);
  chao(false);
  for (const bool credito : {true, false}) {
    std::vector<double> salva, piso_;
    // Save and floor take turns within a round, so a slow spell of the machine weighs on both and
    // disturbs their ratio less than two separate series would.
    for (int rodada = 0; rodada < 9; ++rodada) {
      salva.push_back(cronometra([&] { grava(credito ? saida : entrada); }));
      piso_.push_back(cronometra([&] { chao(credito); }));
    }
    const Medida s = resume(salva), f = resume(piso_);
    std::printf("nota %s de %d itens: mediana %.1f ms (%.1f a %.1f)\n",
                credito ? "de saida com credito" : "de entrada com custo medio", kItens, s.mediana, s.minimo, s.maximo);
    std::printf("piso (mesmas linhas, comandos preparados): mediana %.1f ms (%.1f a %.1f)\n", f.mediana, f.minimo,
                f.maximo);
    // A ratio of the two medians, not a median of the ratios of each round.
    std::printf("razão: %.2f (alvo: no máximo 2)\n", s.mediana / f.mediana);
  }
  return 0;
}
