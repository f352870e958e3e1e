// The sale, payment and cash helpers of lib/ on the program's own schema: fee and margin,
// the labour and warranty summaries, the scrap casings the customer did not leave, unpaid
// sales, period figures and the cash-desk cycle.
#include "BaseDocumento.h"
#include "lib/RotinasVenda.h"
#include "sales/ExcluiVenda.h"
#include "sales/GravaVenda.h"

using namespace vendas;

namespace {

// The fixture writes sale rows straight into the tables, so each test can pick exact totals, costs
// and margins, and reads them back as short strings. Only the first scrap test goes through
// GravaVenda, because there the stock movement of a real sale is part of what is checked.
class RotinasVendaTest : public BaseDocumento {
 protected:
  // A stored sale header and its items (total, real cost, group, discount, scrap count).
  struct ItemBruto {
    // Amounts are kept as text so that they reach the SQL exactly as written. A null grupo is
    // stored as SQL NULL, which puts the item in no group at all.
    const char *total, *custoReal, *grupo, *desconto;
  };
  // The header's figures come from the caller and are not summed from the items, so the two may
  // disagree on purpose: the labour cases pass a header of zeros with items of several hundred.
  // Only the item margin is worked out here, in SQL, as total less real cost.
  void venda(const std::string& numero, const char* total, const char* custoReal, const char* vlrMargem,
             std::initializer_list<ItemBruto> itens, const rtl::Date& data = {2026, 3, 2}) {
    c().execute(
        "INSERT INTO tvenda (Documento, Numero, Data, Hora, Total, CustoReal, Comissao, Extra, VlrMargem) VALUES "
        "('NC', :pN, :pD, '10:00:00', :pT, :pC, 0, 0, :pM)",
        {{"pN", numero}, {"pD", data}, {"pT", std::string(total)}, {"pC", std::string(custoReal)},
         {"pM", std::string(vlrMargem)}});
    std::int64_t n = 0;
    for (const auto& i : itens) {
      ++n;
      // Item n is dated n days after the header, so no two items of a sale share a date. With the
      // default 2 March, the third item falls on 5 March, which lets a test tell the last item's
      // date from the header's.
      c().execute(
          "INSERT INTO titemvenda (Documento, Numero, Data, NumItem, Produto, Total, CustoReal, Comissao, Extra, "
          "VlrMargem, Grupo, VlrDesconto) VALUES ('NC', :pN, :pD, :pI, CONCAT('ITEM ', :pI), :pT, :pC, 0, 0, :pT - :pC, "
          ":pG, :pDs)",
          {{"pN", numero}, {"pD", data.addDays(n)}, {"pI", n}, {"pT", std::string(i.total)},
           {"pC", std::string(i.custoReal)}, {"pG", i.grupo ? db::Param(std::string(i.grupo)) : db::Param(nullptr)},
           {"pDs", std::string(i.desconto)}});
    }
  }
  // Gives one text for the whole sale, with fields parted by a slash and items by a space, in item
  // order. CONCAT_WS skips NULL arguments, so a column that may be NULL has to be wrapped in
  // IFNULL by the caller, or its field vanishes and the rest shift left. The filter is on the
  // number alone.
  std::string itens(const std::string& colunas, const std::string& numero) {
    return campo("SELECT GROUP_CONCAT(CONCAT_WS('/', " + colunas + ") ORDER BY NumItem SEPARATOR ' ') FROM titemvenda "
                 "WHERE Numero = :pN",
                 {{"pN", numero}});
  }
};

TEST_F(RotinasVendaTest, TaxaTipoVendaEspalhadaNosItensComTotalEZeradaPeloCusto) {
  venda("000001", "200.00", "120.00", "80.00", {{"100.00", "60.00", nullptr, "0"}, {"100.00", "60.00", nullptr, "0"},
                                                {"0.00", "0.00", nullptr, "0"}});
  // The header margin goes from 80 to 70 by the fee, and the percentage is the new margin over the
  // total: 70 / 200 = 35.00.
  lib::AdicionaTaxaTipoVenda(c(), "NC", "000001", "10.00");
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', VlrTaxaTipoVenda, VlrMargem, Margem) FROM tvenda"), "10.00/70.00/35.00");
  // Half the fee on each item whose total is above zero, nothing on the third.
  EXPECT_EQ(itens("IFNULL(VlrTaxaTipoVenda,'-'), VlrMargem, IFNULL(Margem,'-')", "000001"),
            "5.00/35.00/35.00 5.00/35.00/35.00 -/0.00/-");
  // A second fee adds to the header's and lowers the margin by the new fee only.
  lib::AdicionaTaxaTipoVenda(c(), "NC", "000001", "4.00");
  // 10 + 4 = 14 of fee, and 70 - 4 = 66 of margin, or 33% of 200. Taking the accumulated 14 off
  // the already reduced 70 would give 56 instead.
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', VlrTaxaTipoVenda, VlrMargem, Margem) FROM tvenda"), "14.00/66.00/33.00");
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();

  // Removing the fee sets the column to NULL and brings the margin back to total less cost, 200 -
  // 120 = 80, or 40%. Commission and extra are 0 in these rows, so they play no part in the
  // result.
  lib::ZeraTaxaTipoVenda(c(), "NC", "000001");
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', IFNULL(VlrTaxaTipoVenda,'-'), VlrMargem, Margem) FROM tvenda"), "-/80.00/40.00");
  EXPECT_EQ(itens("IFNULL(VlrTaxaTipoVenda,'-'), VlrMargem, IFNULL(Margem,'-')", "000001"),
            "-/40.00/40.00 -/40.00/40.00 -/0.00/-");

  // Sold below cost: the header's percentage stops at 0, the item keeps its negative one.
  venda("000002", "50.00", "80.00", "-30.00", {{"50.00", "80.00", nullptr, "0"}});
  lib::ZeraTaxaTipoVenda(c(), "NC", "000002");
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', VlrMargem, Margem) FROM tvenda WHERE Numero = '000002'"), "-30.00/0.00");
  // The item's percentage is -30 / 50 = -60%, while the header above shows 0.00 for the same loss.
  // Code that reads Margem must not expect the two levels to agree on a losing sale.
  EXPECT_EQ(itens("VlrMargem, Margem", "000002"), "-30.00/-60.00");
}

TEST_F(RotinasVendaTest, TaxaNumaVendaDeTotalZeroRecusadaSemTocarOsItens) {
  // The header total is zero but the item's is 10, so the item alone would qualify for a share of
  // the fee. Its untouched row therefore shows that the refusal at the header also stops the item
  // step.
  venda("000003", "0.00", "0.00", "0.00", {{"10.00", "5.00", nullptr, "0"}});
  lib::AdicionaTaxaTipoVenda(c(), "NC", "000003", "2.00");
  EXPECT_NE(s_.lastText().find("Ação: Tentativa de adicionar taxa tipo de venda no cabecalho da nota de venda."),
            std::string::npos)
      << s_.lastText();
  EXPECT_EQ(campo("SELECT IFNULL(VlrTaxaTipoVenda, '-') FROM tvenda"), "-");
  EXPECT_EQ(itens("IFNULL(VlrTaxaTipoVenda,'-'), VlrMargem", "000003"), "-/5.00");
}

// Labour group 60; group 56 is the technical services group the count rule reads.
TEST_F(RotinasVendaTest, ResumoMaoDeObraPorSaldoEContagemDeServicosTecnicos) {
  // The group has to be configured before the association runs, since it decides which items add
  // up to the labour total.
  setConfig("ProdutoGrupoServicoMaoObra", "60");
  struct Caso {
    const char* nome;
    std::initializer_list<ItemBruto> itens;
    const char* esperado;  // the summary row, or "<nenhum>"
  };
  // The type compares labour with the discounts summed over all the items, whatever their group: P
  // when labour is higher, Z when equal, N when lower. A row is written if the balance is high
  // enough or if there are two items of group 56. 500 - 100 = 400 passes with no technician, 350
  // with one does not, so the cutoff lies between them. The stored Total is the gross labour, 500
  // and not 400.
  const Caso casos[] = {
      {"350 sem desconto e um tecnico", {{"350.00", "0", "60", "0"}, {"80.00", "0", "56", "0"}}, "<nenhum>"},
      {"350 e dois tecnicos", {{"350.00", "0", "60", "0"}, {"80.00", "0", "56", "0"}, {"80.00", "0", "56", "0"}},
       "P/0.00/350.00"},
      {"500 com 100 de desconto nas pecas",
       {{"500.00", "0", "60", "0"}, {"300.00", "0", "7", "100.00"}}, "P/100.00/500.00"},
      {"500 com 500 de desconto e um tecnico", {{"500.00", "0", "60", "0"}, {"300.00", "0", "56", "500.00"}},
       "<nenhum>"},
      {"500 com 500 de desconto e dois tecnicos",
       {{"500.00", "0", "60", "0"}, {"300.00", "0", "56", "500.00"}, {"80.00", "0", "56", "0"}}, "Z/500.00/500.00"},
      {"mao de obra com desconto acima", {{"450.00", "0", "60", "0"}, {"80.00", "0", "56", "0"},
                                          {"80.00", "0", "56", "0"}, {"900.00", "0", "7", "600.00"}},
       "N/600.00/450.00"},
      {"mao de obra zero nunca", {{"0.00", "0", "60", "0"}, {"80.00", "0", "56", "0"}, {"80.00", "0", "56", "0"}},
       "<nenhum>"},
  };
  // Starting at 10 keeps the suffix at two digits, so the seven cases get the six-digit numbers
  // 000010 to 000016. Adding cases past 99 would break that width.
  int n = 10;
  for (const auto& k : casos) {
    const std::string numero = "0000" + std::to_string(n++);
    venda(numero, "0", "0", "0", k.itens);
    // An old row of the sale is replaced (or removed when the sale no longer qualifies).
    c().execute("INSERT INTO tvendamaoobra (Tipo, Documento, Numero, Total) VALUES ('X', 'NC', :pN, 1)", {{"pN", numero}});
    lib::AssociaVendaMaoObra(c(), "NC", numero);
    // The helper campo answers "<nenhum>" when the query finds no row, so the cases that must
    // leave nothing are compared in the same way as the others.
    EXPECT_EQ(campo("SELECT CONCAT_WS('/', Tipo, VlrDesconto, Total) FROM tvendamaoobra WHERE Numero = :pN",
                    {{"pN", numero}}),
              k.esperado)
        << k.nome;
    // The count is checked apart from the content, because a leftover 'X' row standing beside the
    // new one would not necessarily show in the text read above.
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tvendamaoobra WHERE Numero = :pN", {{"pN", numero}}),
              std::string(k.esperado) == "<nenhum>" ? "0" : "1")
        << k.nome;
  }
  // The date is the last item's; the wait screen said what ran.
  EXPECT_EQ(campo("SELECT Data FROM tvendamaoobra WHERE Numero = '000011'"), "2026-03-05");
  EXPECT_EQ(s_.waitMessages().front(), "Realizando associação venda mão de obra aguarde...");
  // Every wait screen opened in the loop must have been closed again, including in the cases that
  // write no row.
  EXPECT_EQ(s_.openWaitScreens(), 0);

  // A sale without items loses its old row and gets none; the warranty table is its own.
  c().execute("INSERT INTO tvendagartotal (Tipo, Documento, Numero, Total) VALUES ('P', 'NC', '000099', 1)");
  setConfig("ProdutoGrupoGarantiaTotal", "66");
  // Sale 000099 has no rows in titemvenda, only the summary row inserted above, which must be gone
  // afterwards.
  lib::AssociaVendaGarantiaTotal(c(), "NC", "000099");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvendagartotal"), "0");
  venda("000098", "0", "0", "0", {{"400.00", "0", "66", "0"}});
  // One item of 400 with no discount and no technical service qualifies on balance alone, as in
  // the labour summary, but by the group set for the warranty.
  lib::AssociaVendaGarantiaTotal(c(), "NC", "000098");
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', Tipo, VlrDesconto, Total) FROM tvendagartotal"), "P/0.00/400.00");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvendamaoobra WHERE Numero = '000098'"), "0");
}

// The sale credits the scrap stock for every tyre sold; the casings the customer took
// home are taken back, and a deletion afterwards takes back exactly what stayed.
TEST_F(RotinasVendaTest, CarcacasNaoDeixadasSaemDoEstoqueSucataEAExclusaoFechaAConta) {
  const auto cli = cliente("ANA");
  const auto pneu = produto("PNEU 175/70", "200", "350", "10");
  const auto oleo = produto("OLEO", "20", "40", "10");
  const auto carcaca = produto("CARCACA", "0", "0", "5");
  // The switch must be on before the sale is stored, because it is the storing that credits the
  // scrap stock.
  setConfig("IncrementaEstoqueSucata", "SIM");
  // The link reads one casing for each tyre sold. The oil gets no such link, so it must cause
  // neither a stock movement nor a question.
  c().execute("INSERT INTO tprodutosuccar (ProdutoSucata, Tipo, Codigo, Qtd) VALUES (:pS, 'Produto', :pP, 1)",
              {{"pS", carcaca}, {"pP", std::to_string(pneu)}});
  Venda v;
  static_cast<Orcamento&>(v) = orcamento(cli, {2026, 3, 2}, {{pneu, "350,00", "4", "0"}, {oleo, "40,00", "1", "0"}});
  const std::string n = GravaVenda(c(), v, false, agora_, "").numero;
  // 5 casings in stock plus 4 tyres at 1 each. This is the starting point for the subtraction
  // further down.
  ASSERT_EQ(qtd(carcaca), "9");
  // Boxes raised while the sale was being stored are dropped, so the checks on the first box and
  // on the number of inputs see only the scrap questions.
  s_.clear();

  int pagamentos = 0;
  s_.queueAnswer(ui::Answer::No);  // not every casing was left
  // Queued inputs are consumed in order: the text is refused with a box, the 9 is refused because
  // only 4 tyres were sold, and the 1 is accepted. Three recorded inputs prove that both bad ones
  // led to a new question.
  s_.queueInput("abc");
  s_.queueInput("9");  // more than the item's quantity: asked again, silently
  s_.queueInput("1");
  lib::LancaEstoqueSucataVenda(c(), "NC", n, [&] { ++pagamentos; });
  EXPECT_EQ(pagamentos, 1);
  ASSERT_EQ(s_.inputs().size(), 3u);
  EXPECT_EQ(s_.inputs()[0].label, "Informe a quantidade que o cliente deixou entre 0 e 4");
  EXPECT_EQ(s_.inputs()[0].preset, "4");
  int invalidas = 0;
  // The comparison adds 1 for each matching box. The total must be 1, since only "abc" raises the
  // message.
  for (const auto& b : s_.boxes()) invalidas += b.box.text == "Quantidade invalida.";
  EXPECT_EQ(invalidas, 1);
  EXPECT_EQ(s_.boxes().front().box.text,
            "Confirma que o cliente deixou na loja todas as carcaças antigas após a instalação do PNEU 175/70 ?");
  EXPECT_EQ(s_.lastText(), "Parabens informação registrada com sucesso.");
  EXPECT_EQ(qtd(carcaca), "6");  // 9 - 1 x (4 - 1)
  // MovSucata on the tyre item now holds the casings that stayed, 1, while the oil keeps its NULL.
  // The deletion of the sale depends on this figure, so it must change together with the stock.
  EXPECT_EQ(itens("NumItem, IFNULL(MovSucata, '-')", n), "1/1 2/-");

  // With a payment line the payment entry opens at once, without the questions.
  c().execute("INSERT INTO trecebimento (Documento, Numero, Valor) VALUES ('NC', :pN, 1440)", {{"pN", n}});
  s_.clear();
  lib::LancaEstoqueSucataVenda(c(), "NC", n, [&] { ++pagamentos; });
  EXPECT_EQ(pagamentos, 2);
  EXPECT_TRUE(s_.boxes().empty());

  ExcluiVenda(c(), "NC", n);
  // 6 - 1 = 5: the deletion takes off the one casing recorded on the item. Taking off the 4 first
  // credited would leave 2, counting the three missing casings twice.
  EXPECT_EQ(qtd(carcaca), "5");  // where it stood before the sale
  EXPECT_EQ(qtd(pneu), "10");
}

TEST_F(RotinasVendaTest, CarcacaZeroDeixadaDevolveTudoECancelarAceitaOPadrao) {
  const auto pneu = produto("PNEU 185", "200", "350", "10");
  const auto carcaca = produto("CARCACA", "0", "0", "8");
  setConfig("IncrementaEstoqueSucata", "SIM");
  // Two casings per tyre here, so a mix-up between tyres and casings shows in the stock.
  c().execute("INSERT INTO tprodutosuccar (ProdutoSucata, Tipo, Codigo, Qtd) VALUES (:pS, 'Produto', :pP, 2)",
              {{"pS", carcaca}, {"pP", std::to_string(pneu)}});
  // The items are inserted by hand, each with 2 tyres and MovSucata already at 2, as if all had
  // been left. No stock is credited this way, so the casings still stand at 8 before the first
  // call.
  for (const char* n : {"000050", "000051"})
    c().execute("INSERT INTO titemvenda (Documento, Numero, NumItem, NumMaterial, Quantidade, MovSucata) VALUES ('NC', "
                ":pN, 1, :pP, 2, '2')",
                {{"pN", std::string(n)}, {"pP", pneu}});
  s_.queueAnswer(ui::Answer::No);
  s_.queueInput("0");
  // Runs with an empty payment callback, so the scrap entry must work without one.
  lib::LancaEstoqueSucataVenda(c(), "NC", "000050", {});
  EXPECT_EQ(qtd(carcaca), "4");  // 8 - 2 x (2 - 0)
  s_.queueAnswer(ui::Answer::No);
  s_.queueInput(std::nullopt);  // cancelled: the default, the whole quantity left
  lib::LancaEstoqueSucataVenda(c(), "NC", "000051", {});
  // With the default of 2 left, the movement is 2 x (2 - 2) = 0 and the stock stays at 4.
  EXPECT_EQ(qtd(carcaca), "4");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(MovSucata ORDER BY Numero) FROM titemvenda"), "0,2");
}

TEST_F(RotinasVendaTest, VendasSemPagamentoEFigurasDoPeriodo) {
  const auto linha = [&](const char* n, const char* data, const char* hora, const char* total, const char* placa,
                         const char* pgt) {
    // The margin is stored as a quarter of the total, so the margin sum over a period can be
    // worked out from the totals. A null plate or payment flag becomes SQL NULL.
    c().execute("INSERT INTO tvenda (Documento, Numero, Data, Hora, Total, VlrMargem, Placa, Pgt) VALUES ('NC', :pN, :pD, "
                ":pH, :pT, :pT / 4, :pP, :pG)",
                {{"pN", std::string(n)}, {"pD", std::string(data)}, {"pH", std::string(hora)}, {"pT", std::string(total)},
                 {"pP", placa ? db::Param(std::string(placa)) : db::Param(nullptr)},
                 {"pG", pgt ? db::Param(std::string(pgt)) : db::Param(nullptr)}});
  };
  linha("000007", "2026-03-02", "08:00:00", "100.00", "ABC1234", "T");
  linha("000009", "2026-03-02", "09:00:00", "50.00", "ABC1234", nullptr);
  linha("000008", "2026-03-02", "18:00:00", "30.00", nullptr, "F");
  linha("000006", "2026-03-03", "08:00:00", "20.00", "XYZ9876", nullptr);  // after the period
  linha("000010", "2026-03-02", "07:59:59", "0.00", "DEF5555", nullptr);   // before it
  const rtl::DateTime de{{2026, 3, 2}, {8, 0, 0}}, ate{{2026, 3, 2}, {18, 0, 0}};
  // Sale 000008 is flagged 'F' and stands at exactly 18:00:00, so finding it shows that 'F' counts
  // as unpaid and that the end of the period is included.
  EXPECT_EQ(lib::VerificaVendaSemPagamentoInformado(c(), "tvenda", de, ate), "000008");
  // Up to 08:30 the only sale is 000007, which is paid, and the answer is then an empty string.
  EXPECT_EQ(lib::VerificaVendaSemPagamentoInformado(c(), "tvenda", {{2026, 3, 2}, {8, 0, 0}}, {{2026, 3, 2}, {8, 30, 0}}),
            "");
  EXPECT_EQ(lib::RetornaQtdPlacasPeriodo(c(), de, ate), 1);  // one plate twice, a NULL plate not counted
  // The two days hold three different plates, yet 2 is expected, so one must be left out. DEF5555
  // is the one on a sale with a total of 0.00.
  EXPECT_EQ(lib::RetornaQtdPlacasPeriodo(c(), {{2026, 3, 2}, {0, 0, 0}}, {{2026, 3, 3}, {23, 59, 59}}), 2);
  // These two take whole days without hours: 100 + 50 + 30 + 0 = 180 on the first day. The margins
  // of both days are 25 + 12.50 + 7.50 + 5 + 0 = 50.
  EXPECT_EQ(lib::RetornaTotalVendasPeriodo(c(), {2026, 3, 2}, {2026, 3, 2}), "180.00");
  EXPECT_EQ(lib::RetornaTotalMargemPeriodo(c(), {2026, 3, 2}, {2026, 3, 3}), "50.00");
  EXPECT_TRUE(s_.boxes().empty());
}

TEST_F(RotinasVendaTest, CicloDoCaixaAtualEAnteriorECaixaFechado) {
  // No cycle at all: refused with the closed-status box (the program keeps running).
  EXPECT_EQ(lib::RetornaStatusCaixa(c()), "");
  // The flag says whether a closed cycle is acceptable. With false, a missing cycle and a closed
  // one are refused alike with 0, so callers must treat 0 as no cycle.
  EXPECT_EQ(lib::RetornaCicloCaixa(c(), false), 0);
  EXPECT_NE(s_.lastText().find("Erro: Ciclo do caixa retornou com o status Fechado portanto não pode ser utilizado."),
            std::string::npos);
  c().execute("INSERT INTO tcaixaabertfecham (Controle, Status) VALUES (3, 'Fechado')");
  // Cycle 3 is the only one, so nothing comes before it and the answer is 0 with a box.
  EXPECT_EQ(lib::RetornaCicloCaixaAnterior(c()), 0);
  EXPECT_NE(s_.lastText().find("Ação: Tentativa de retornar ciclo do caixa anterior.\n\nErro: Ciclo do caixa anterior "
                               "inexistente."),
            std::string::npos);
  EXPECT_EQ(lib::RetornaCicloCaixa(c(), false), 0);
  EXPECT_EQ(lib::RetornaCicloCaixa(c(), true), 3);
  // Once cycle 4 opens, it is the current one and the closed cycle 3 becomes the previous one,
  // with no box raised.
  c().execute("INSERT INTO tcaixaabertfecham (Controle, Status) VALUES (4, 'Aberto')");
  s_.clear();
  EXPECT_EQ(lib::RetornaStatusCaixa(c()), "Aberto");
  EXPECT_EQ(lib::RetornaCicloCaixa(c(), false), 4);
  EXPECT_EQ(lib::RetornaCicloCaixaAnterior(c()), 3);
  EXPECT_TRUE(s_.boxes().empty());

  // Each cash row points to its cycle through CaixaAbertFecham. Sale 000001 and payment 11 sit in
  // closed cycle 3, sale 000002 and payment 12 in open cycle 4, so both lookups can be checked
  // both ways.
  c().execute("INSERT INTO tcaixa (DocOrigem, NumOrigem, Recebimento, CaixaAbertFecham) VALUES ('NC', '000001', 11, 3), "
              "('NC', '000002', 12, 4)");
  EXPECT_TRUE(lib::VerificaSeCaixaFechado(c(), "NC", "000001"));
  EXPECT_FALSE(lib::VerificaSeCaixaFechado(c(), "NC", "000002"));
  EXPECT_TRUE(lib::VerificaSeCaixaFechadoRecebimento(c(), 11));
  EXPECT_FALSE(lib::VerificaSeCaixaFechadoRecebimento(c(), 12));
}

// A payment line's own rows go; the other lines' rows and other sales stay.
TEST_F(RotinasVendaTest, LinhaDePagamentoLevaSoOsProprios) {
  const auto r1 = static_cast<std::int64_t>(
      c().execute("INSERT INTO trecebimento (Documento, Numero, Valor) VALUES ('NC', '000001', 10)").lastInsertId);
  // The second payment line is taken to get the next id, r1 + 1, which the rows and checks below
  // rely on.
  c().execute("INSERT INTO trecebimento (Documento, Numero, Valor) VALUES ('NC', '000001', 20)");
  // Each table gets three rows: the line's own, the other line of the same sale, and another sale
  // with the same payment id. The last one shows that the deletion matches the sale as well as the
  // payment.
  for (const char* t : {"tcaixa", "tcontasr", "tcartaor"})
    c().execute(std::string("INSERT INTO ") + t +
                    " (DocOrigem, NumOrigem, Recebimento) VALUES ('NC', '000001', :pR), ('NC', '000001', :pR + 1), "
                    "('NC', '000002', :pR)",
                {{"pR", r1}});
  EXPECT_TRUE(lib::ExcluiRecebimentoControle(c(), r1));
  lib::ExcluiContaReceberRecebimento(c(), "NC", "000001", r1);
  lib::ExcluiCartaoReceberRecebimento(c(), "NC", "000001", r1);
  lib::ExcluiLancamentoCaixaRecebimento(c(), "NC", "000001", r1);
  EXPECT_TRUE(lib::RecebimentoAtualizaBandeira(c(), r1 + 1, "VISA"));
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Valor, IFNULL(Bandeira, ''))) FROM trecebimento"), "20.00VISA");
  // Ids are shown relative to r1, so the expected text does not depend on the counter: /1 is the
  // other line and /0 the row of sale 000002.
  for (const char* t : {"tcaixa", "tcontasr", "tcartaor"})
    EXPECT_EQ(campo(std::string("SELECT GROUP_CONCAT(CONCAT(NumOrigem, '/', Recebimento - :pR) ORDER BY Controle) FROM ") +
                        t,
                    {{"pR", r1}}),
              "000001/1,000002/0")
        << t;
  // Without a payment id, the deletion covers every remaining cash row of the sale.
  lib::ExcluiLancamentoCaixa(c(), "NC", "000001");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(NumOrigem) FROM tcaixa"), "000002");
  EXPECT_TRUE(s_.boxes().empty());
}

// Deleting a payable reopens the supplier credits it used: their history reads as the use
// on payables leaves it, naming the payable's kind and number.
TEST_F(RotinasVendaTest, CreditosDoFornecedorQuitadosPelaContaExcluidaVoltamAbertos) {
  // Credits 1 and 2 were settled by payable 000123 and credit 3 by 000124. Credit 4 carries 000123
  // as its origin and in other wording, so it catches a search for the bare number.
  c().execute(
      "INSERT INTO tcreditor (Fornecedor, Documento, Numero, Emissao, Vencimento, Quitacao, Historico, Total, DocOrigem,"
      " NumOrigem) VALUES"
      " (7, 'CRF', '000001', '2026-02-01', '2026-03-03', '2026-03-02', '[Quitado via utilização documento CP 000123]',"
      " 40.00, 'COM', '000010'),"
      " (7, 'CRF', '000002', '2026-02-01', '2026-03-03', '2026-03-02', '[Quitado via utilização documento CP 000123]',"
      " 9.90, NULL, NULL),"
      " (7, 'CRF', '000003', '2026-02-05', '2026-03-07', '2026-03-02', '[Quitado via utilização documento CP 000124]',"
      " 15.00, NULL, NULL),"
      " (8, 'CRF', '000004', '2026-02-05', '2026-03-07', NULL,"
      " '[Credito gerado automaticamente a partir de percentual campanha] pedido 000123', 5.00, 'COM', '000123')");
  // Reopening clears both the settlement date and the history, and leaves the amount as it was.
  lib::DesfazQuitacaoCreditoFornecedor(c(), "CP ", "000123");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('/', Numero, IFNULL(Quitacao, '-'), IFNULL(Historico, '-'), Total)"
                  " ORDER BY Numero SEPARATOR ' | ') FROM tcreditor"),
            "000001/-/-/40.00 | 000002/-/-/9.90 | "
            "000003/2026-03-02/[Quitado via utilização documento CP 000124]/15.00 | "
            "000004/-/[Credito gerado automaticamente a partir de percentual campanha] pedido 000123/5.00");
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();

  // The marker is matched whole: reopening payable 12 leaves the credits of 123 settled
  // (and the other way round), though one number begins the other.
  c().execute("UPDATE tcreditor SET Quitacao = '2026-03-02', Historico = '[Quitado via utilização documento CP 123]' "
              "WHERE Numero = '000001'");
  // Other text stands before the marker here, so it has to be found inside the history and not
  // only at its start.
  c().execute("UPDATE tcreditor SET Quitacao = '2026-03-02', Historico = 'devolução [Quitado via utilização documento "
              "CP 12]' WHERE Numero = '000002'");
  lib::DesfazQuitacaoCreditoFornecedor(c(), "CP ", "12");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('/', Numero, IFNULL(Quitacao, '-')) ORDER BY Numero) FROM tcreditor "
                  "WHERE Numero IN ('000001', '000002')"),
            "000001/2026-03-02,000002/-");
  // The kind is passed without its trailing space this time and must still match the same marker.
  lib::DesfazQuitacaoCreditoFornecedor(c(), "CP", "123");
  EXPECT_EQ(campo("SELECT Quitacao FROM tcreditor WHERE Numero = '000001'"), "<NULL>");

  // The texts are values of the pattern, never part of the statement.
  lib::DesfazQuitacaoCreditoFornecedor(c(), "CP ", "' OR '1'='1");
  // Credit 000003 is the only one still settled at this point, so a pattern that matched too much
  // would show here.
  EXPECT_EQ(campo("SELECT Quitacao FROM tcreditor WHERE Numero = '000003'"), "2026-03-02");
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
}

// Counter sales ("BC") keep to their own tables: the fee goes on and off tbalc/titembalc
// only, and an unpaid counter sale is found there.
TEST_F(RotinasVendaTest, VendaBalcaoUsaAsSuasTabelas) {
  // The ordinary sale has the same number as the counter sale, so only the document kind keeps
  // them apart.
  venda("000001", "100.00", "60.00", "40.00", {{"100.00", "60.00", nullptr, "0"}});
  c().execute("INSERT INTO tbalc (Documento, Numero, Data, Hora, Total, CustoReal, Comissao, Extra, VlrMargem, Pgt)"
              " VALUES ('BC', '000001', '2026-03-02', '09:30:00', 50.00, 20.00, 0, 0, 30.00, NULL)");
  c().execute("INSERT INTO titembalc (Documento, Numero, NumItem, Produto, Total, CustoReal, Comissao, Extra, VlrMargem)"
              " VALUES ('BC', '000001', 1, 'ITEM 1', 30.00, 12.00, 0, 0, 18.00),"
              " ('BC', '000001', 2, 'ITEM 2', 20.00, 8.00, 0, 0, 12.00)");
  lib::AdicionaTaxaTipoVenda(c(), "BC", "000001", "5.00");
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', VlrTaxaTipoVenda, VlrMargem, Margem) FROM tbalc"), "5.00/25.00/50.00");
  // The fee is split evenly by item count and not by value: 5 / 2 = 2.50 each, though the items
  // are 30 and 20. The margins become 18 - 2.50 = 15.50 and 12 - 2.50 = 9.50.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('/', VlrTaxaTipoVenda, VlrMargem) ORDER BY NumItem SEPARATOR ' ')"
                  " FROM titembalc"),
            "2.50/15.50 2.50/9.50");
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', IFNULL(VlrTaxaTipoVenda, '-'), VlrMargem) FROM tvenda"), "-/40.00");
  lib::ZeraTaxaTipoVenda(c(), "BC", "000001");
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', IFNULL(VlrTaxaTipoVenda, '-'), VlrMargem, Margem) FROM tbalc"),
            "-/30.00/60.00");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('/', IFNULL(VlrTaxaTipoVenda, '-'), VlrMargem) ORDER BY NumItem"
                  " SEPARATOR ' ') FROM titembalc"),
            "-/18.00 -/12.00");
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();

  const rtl::DateTime de{{2026, 3, 2}, {8, 0, 0}}, ate{{2026, 3, 2}, {18, 0, 0}};
  // The caller names the table to search. The sale's NULL payment flag counts as unpaid, and
  // setting it to 'T' below takes the sale out of the answer.
  EXPECT_EQ(lib::VerificaVendaSemPagamentoInformado(c(), "tbalc", de, ate), "000001");
  c().execute("UPDATE tbalc SET Pgt = 'T'");
  EXPECT_EQ(lib::VerificaVendaSemPagamentoInformado(c(), "tbalc", de, ate), "");
}

}  // namespace
