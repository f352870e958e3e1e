// Saving, rewriting and deleting complementary notes on the private server: the rows a
// note writes, its stock, dates and average cost, the supplier credit, warranty claim and
// voucher it raises, and a failed rewrite that keeps the old note whole.
#include <functional>
#include <string>

#include "finance/compl/Complementar.h"
#include "sales/tests/BaseDocumento.h"

using namespace complementar;
using rtl::Decimal;

namespace {

// Takes display notation, with a comma for the decimals, and needs text the parser accepts because
// the result is dereferenced directly.
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

class NotaComplementar : public BaseDocumento {
 protected:
  // The tests refer to the supplier as 3 and to the natures by their keys 10 to 14, so these must
  // keep their meaning when new ones are added.
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tempresa (CNPJ, Estado, Empresa) VALUES ('11.222.333/0001-81', 'SP', 'AUTO CENTER')");
    c().execute("INSERT INTO tforn (Controle, Nome, CpfCnpj, Estado) VALUES (3, 'PNEUS SUL', '22333444000150', 'PR')");
    // The natures differ in their flags, which decide the side effects of a note: 10 moves stock
    // and raises a credit, 11 moves stock and averages the cost, 12 does neither, 13 raises a
    // warranty claim and 14 a voucher.
    natureza(10, "DEVOLUCAO", "SAIDA", "MovEstoque = 'S', GeraCredito = 'S'");
    natureza(11, "ENTRADA BONIFICADA", "ENTRADA", "MovEstoque = 'S', CalcCustoMedio = 'S'");
    natureza(12, "SIMPLES REMESSA", "AMBAS", "");
    natureza(13, "GARANTIA", "SAIDA", "GeraGarantia = 'S'");
    natureza(14, "AVARIA VENDEDOR", "SAIDA", "GeraVale = 'S'");
    o_.hora = {10, 30, 0};
    o_.hoje = {2026, 3, 10};
  }
  // `flags` is a piece of SQL placed as it stands after SET, so a nature can switch on any set of
  // columns. Columns not named keep the schema's defaults.
  void natureza(std::int64_t k, const char* nome, const char* tipo, const std::string& flags) {
    c().execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, Tipo) VALUES (:pC, :pN, :pT)",
                {{"pC", k}, {"pN", nome}, {"pT", tipo}});
    // An empty list has to skip the UPDATE, because SET with nothing after it is a syntax error.
    if (!flags.empty()) c().execute("UPDATE tnaturezaoperacao SET " + flags + " WHERE Controle = :pC", {{"pC", k}});
  }
  // The description is read from the product table, so the product must already exist. `valor` is
  // the unit price; tests that need a tax rate or a discount set them on the returned item.
  ItemCompl item(std::int64_t produto, const char* qtd, const char* valor) {
    ItemCompl i;
    i.produto = produto;
    i.descricao = campo("SELECT Produto FROM tproduto WHERE Controle = :pC", {{"pC", produto}});
    i.quantidade = d(qtd);
    i.valor = d(valor);
    return i;
  }
  // Fills in each field the checks require, so a test can change one thing and know that nothing
  // else is refused.
  NotaCompl nota(std::int64_t natureza, const char* tipo, std::vector<ItemCompl> itens) {
    NotaCompl n;
    n.natureza = natureza;
    n.tipo = tipo;
    n.destinatario = 3;
    n.vendedor = 1;
    n.data = {2026, 3, 10};
    n.obs = kPlaceholderObs;
    n.itens = std::move(itens);
    return n;
  }
  // Opens the CONCAT_WS call and leaves it open: the caller's text has to close the parenthesis
  // after its columns. CONCAT_WS drops NULLs without leaving an empty place, so nullable columns
  // need an IFNULL or the row comes out shorter.
  std::string linha(const std::string& sql, const db::Params& p = {}) { return campo("SELECT CONCAT_WS('|', " + sql, p); }
  OpcoesGravacao o_;
};

TEST_F(NotaComplementar, OutgoingCreditNoteRaisesOneCreditThatFollowsAlterationAndDeletion) {
  const auto p = produto("PNEU 175/70", "50.00", "100.00", "5");
  auto n = nota(10, "SAIDA", {item(p, "1", "100,00")});
  // The empty third argument means a new note; passing an existing number, as further down,
  // rewrites that note.
  const auto r = GravaCompl(c(), n, "", o_);
  EXPECT_EQ(r.numero, "000001");
  EXPECT_TRUE(r.avisos.empty());
  // The credit falls due 30 days after its issue, 10 March to 9 April, and points back to the note
  // through DocOrigem and NumOrigem. That pair is what lets a change or deletion be checked
  // against the right credit.
  EXPECT_EQ(linha("Documento, Numero, Total, Emissao, Vencimento, DocOrigem, NumOrigem) FROM tcreditor"),
            "CRF|000001|100.00|2026-03-10|2026-04-09|CPT|000001");
  EXPECT_EQ(qtd(p), "4");

  // Altered to 120,00: the same number, a new Controle, exactly one credit of the new total.
  n.itens = {item(p, "1", "120,00")};
  const auto a = GravaCompl(c(), n, r.numero, o_);
  EXPECT_EQ(a.numero, "000001");
  // A rewrite replaces the row rather than updating it, so a Controle kept from before no longer
  // finds the note. The number is the lasting key.
  EXPECT_NE(a.controle, r.controle);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcompl"), "1");
  EXPECT_EQ(linha("COUNT(*), SUM(Total)) FROM tcreditor"), "1|120.00");
  EXPECT_EQ(qtd(p), "4");  // the old quantity given back, the new one taken

  // Deleted: the credit goes, the stock comes back and the number is reused.
  ASSERT_TRUE(ExcluiCompl(c(), "000001"));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcreditor"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM titemcompl"), "0");
  EXPECT_EQ(qtd(p), "5");
  EXPECT_EQ(GravaCompl(c(), nota(12, "SAIDA", {item(p, "1", "1,00")}), "", o_).numero, "000001");
  // Reusing a freed number must also take it out of tnumero; left there, it could be handed to a
  // second note.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero WHERE Documento = 'CPT'"), "0");
}

TEST_F(NotaComplementar, IncomingNoteAveragesTheCostFromStockOnHand) {
  struct Caso {
    const char* qtdAntes;
    const char* qtdDepois;
    const char* custo;
    const char* lucro;
  };
  // 10 units at 4,00 plus 10 for 50,00; without positive stock the entry's unit cost.
  const Caso casos[] = {{"10", "20", "4.50", "77.78"}, {"-10", "0", "5.00", "60.00"}, {"0", "10", "5.00", "60.00"}};
  // Each round creates its own product and note and deletes neither, so the check below selects by
  // the product key.
  for (const auto& k : casos) {
    const auto p = produto("OLEO 5W30", "4.00", "8.00", k.qtdAntes);
    const auto r = GravaCompl(c(), nota(11, "ENTRADA", {item(p, "10", "5,00")}), "", o_);
    EXPECT_TRUE(r.avisos.empty()) << k.qtdAntes;
    // With 10 in stock the cost is (10 x 4,00 + 10 x 5,00) / 20 = 4.50, and the margin follows as
    // (8 - 4.50) / 4.50 = 77.78 percent. From zero or negative stock the cost is 5.00 and the
    // margin 3 / 5 = 60 percent. The sale price stays at 8.00.
    EXPECT_EQ(linha("Qtd, Custo, Lucro, Venda) FROM tproduto WHERE Controle = :pC", {{"pC", p}}),
              std::string(k.qtdDepois) + "|" + k.custo + "|" + k.lucro + "|8.00")
        << k.qtdAntes;
  }
}

TEST_F(NotaComplementar, DeletingAnIncomingNoteLowersStockAndKeepsTheCost) {
  const auto p = produto("FILTRO", "4.00", "8.00", "10");
  GravaCompl(c(), nota(11, "ENTRADA", {item(p, "10", "5,00")}), "", o_);
  ASSERT_TRUE(ExcluiCompl(c(), "000001"));
  // Stock goes from 10 to 20 and back to 10, but the cost stays at the averaged 4.50 and does not
  // return to 4.00.
  EXPECT_EQ(linha("Qtd, Custo) FROM tproduto WHERE Controle = :pC", {{"pC", p}}), "10|4.50");
  // The freed number is kept in tnumero, from where the next new note takes it.
  EXPECT_EQ(campo("SELECT Numero FROM tnumero WHERE Documento = 'CPT'"), "000001");
  // Deleting a note that no longer exists reports false and does not throw.
  EXPECT_FALSE(ExcluiCompl(c(), "000001"));
}

TEST_F(NotaComplementar, LastSaleAndPurchaseDatesOnlyForTheListedNatures) {
  const auto p = produto("PASTILHA", "10.00", "20.00", "5");
  // The options name no natures yet, so the sale leaves the last sale date NULL even though the
  // stock moves.
  GravaCompl(c(), nota(10, "SAIDA", {item(p, "1", "20,00")}), "", o_);
  EXPECT_EQ(campo("SELECT DataUltimaVenda FROM tproduto WHERE Controle = :pC", {{"pC", p}}), "<NULL>");
  // A list of nature keys separated by commas. Nature 10 is the second entry here, so a comparison
  // with the whole text or with the first entry would miss it.
  o_.altDataUltVenda = "7,10";
  o_.altDataUltCompra = "11";
  GravaCompl(c(), nota(10, "SAIDA", {item(p, "1", "20,00")}), "", o_);
  auto e = nota(11, "ENTRADA", {item(p, "1", "10,00")});
  // A date different from both the sale and `hoje`, so the expected purchase date can only have
  // come from the note itself.
  e.data = {2026, 3, 12};
  GravaCompl(c(), e, "", o_);
  // Two sales and one purchase of one unit each: 5 - 1 - 1 + 1 = 4.
  EXPECT_EQ(linha("DataUltimaVenda, DataUltimaCompra, Qtd) FROM tproduto WHERE Controle = :pC", {{"pC", p}}),
            "2026-03-10|2026-03-12|4");
}

TEST_F(NotaComplementar, HeaderStoresNullsForWhatWasNotGivenAndTheNaturesFlags) {
  const auto p = produto("CALOTA", "10.00", "20.00", "5");
  auto n = nota(12, "SAIDA", {item(p, "2", "15,00")});
  // An observation this short is expected to end up as NULL, the sixth "n" in the row below, like
  // the fields that were not given.
  n.obs = "ok";
  GravaCompl(c(), n, "", o_);
  // Flags the nature does not have are stored as NULL rather than as 'N'. Each nullable column is
  // wrapped in IFNULL because CONCAT_WS would drop it and shift the rest.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(Transportadora, 'n'), IFNULL(TipoVolume, 'n'), "
                  "IFNULL(QuantidadeVolume, 'n'), IFNULL(DocFiscal, 'n'), IFNULL(NumFiscal, 'n'), IFNULL(Obs, 'n'), "
                  "IFNULL(MovEstoque, 'n'), IFNULL(GeraCredito, 'n'), IFNULL(GeraGarantia, 'n'), IFNULL(GeraVale, 'n'), "
                  "IFNULL(Compartilhada, 'n'), Finalizada, TipoFrete, Valor, Total) FROM tcompl"),
            "n|n|n|n|n|n|n|n|n|n|n|S|9|30.00|30.00");
  EXPECT_EQ(qtd(p), "5");  // this nature moves no stock
  EXPECT_EQ(linha("NumItem, NumMaterial, Quantidade, Custo, Total) FROM titemcompl"),
            "1|" + std::to_string(p) + "|2.00|15.00|30.00");
}

TEST_F(NotaComplementar, StoredTotalIsTheItemsTaxesAndSharesAdded) {
  const auto p = produto("AMORTECEDOR", "10.00", "20.00", "5");
  // Three equal items, with a discount on the first alone, make the tax differ per item: 10
  // percent of 90, 100 and 100.
  auto n = nota(12, "SAIDA", {item(p, "1", "100,00"), item(p, "1", "100,00"), item(p, "1", "100,00")});
  for (auto& i : n.itens) i.aliqIPI = d("10");
  n.itens[0].desconto = d("10,00");
  // An amount that three items cannot share evenly: rounded shares of 3,33 would add up to 9,99.
  // The expected total, 300 - 10 + 29 + 10 = 329, holds only if the full 10,00 is counted.
  n.seguro = d("10,00");
  GravaCompl(c(), n, "", o_);
  // IPI on the totals (9 + 10 + 10), insurance once.
  EXPECT_EQ(linha("Valor, Desconto, IPI, Seguro, Total) FROM tcompl"), "300.00|10.00|29.00|10.00|329.00");
}

TEST_F(NotaComplementar, WarrantyAndVoucherNaturesWriteTheirDocuments) {
  const auto p = produto("BATERIA", "100.00", "200.00", "5");
  GravaCompl(c(), nota(13, "SAIDA", {item(p, "1", "80,00")}), "", o_);
  // The claim has its own numbering under GRF and falls due 30 days after the note, like the
  // credit.
  EXPECT_EQ(linha("Documento, Numero, Total, Vencimento, DocOrigem, NumOrigem) FROM tgarantiar"),
            "GRF|000001|80.00|2026-04-09|CPT|000001");

  // No employee behind the salesperson: a warning and no voucher, the authorisation still printed.
  auto r = GravaCompl(c(), nota(14, "SAIDA", {item(p, "1", "30,00")}), "", o_);
  // The voucher is an extra to the note: when it cannot be written, the note is still saved and
  // the reason comes back as a warning instead of an exception.
  ASSERT_EQ(r.avisos.size(), 1u);
  EXPECT_EQ(r.avisos[0].mensagem, "Não foi possivel localizar o funcionario para gerar Vale.");
  EXPECT_TRUE(r.imprimeVale);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvale"), "0");

  c().execute("INSERT INTO tusuario (Controle, Nome) VALUES (7, 'ANA')");
  // The employee is found by way of the user: the salesperson points to user 7, and so does
  // employee 9. Without this link the note would give the same warning as before.
  c().execute("UPDATE tvend SET Usuario = 7 WHERE Controle = 1");
  c().execute("INSERT INTO tfunc (Controle, Nome, Usuario) VALUES (9, 'ANA SOUZA', 7)");
  r = GravaCompl(c(), nota(14, "SAIDA", {item(p, "1", "30,00")}), "", o_);
  EXPECT_TRUE(r.avisos.empty());
  // Unlike the credit and the claim, the voucher falls due on 31 March, the last day of the note's
  // month. Its description is the name of the nature, and it is a single instalment, 01 of 01.
  EXPECT_EQ(linha("Funcionario, Documento, Emissao, DocOrigem, NumOrigem, Descricao, NumParcela, QtdParcela, Total, "
                  "Vencimento, IFNULL(Quitacao, 'n'), Historico) FROM tvale"),
            "9|VL|2026-03-10|CPT|" + r.numero +
                "|AVARIA VENDEDOR|01|01|30.00|2026-03-31|n|[Vale gerado automaticamente a partir de uma nota "
                "complementar]");
  // Raising a voucher records no cash movement.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "0");
}

TEST_F(NotaComplementar, MissingProductIsSkippedWithItsMessage) {
  const auto p = produto("ESCAPAMENTO", "10.00", "20.00", "5");
  auto n = nota(10, "SAIDA", {item(p, "1", "10,00"), item(p, "1", "10,00")});
  // The description is kept apart from the key, since it is all the message has to name an item
  // whose product cannot be found.
  n.itens[1].produto = 99999;
  n.itens[1].descricao = "SUMIU";
  const auto r = GravaCompl(c(), n, "", o_);
  ASSERT_EQ(r.avisos.size(), 1u);
  EXPECT_EQ(r.avisos[0].mensagem,
            "Erro de localização no item SUMIU, não foi possivel localiza-lo no Cadastro de Produtos.");
  // The item that was found is saved as usual and moves its stock, 5 - 1 = 4; the missing one
  // leaves no row.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM titemcompl"), "1");
  EXPECT_EQ(qtd(p), "4");
}

// A rewrite whose new content the server refuses leaves the note as it was: its row, its
// items, its credit and the stock it moved.
TEST_F(NotaComplementar, FailedRewriteKeepsTheOldNoteWhole) {
  const auto p = produto("RADIADOR", "10.00", "20.00", "5");
  auto n = nota(10, "SAIDA", {item(p, "2", "50,00")});
  const auto r = GravaCompl(c(), n, "", o_);
  // Written straight to the row because the NotaCompl used here never carries the reference. The
  // sound rewrite at the end must therefore take it over from the old row.
  c().execute("UPDATE tcompl SET DocRef = 'NF-E', NumRef = '35260311222333000181550010000001231000001234'");
  n.itens = {item(p, "1", "50,00")};
  // Too long for the description column, so the server itself refuses the item. Nothing in the
  // note's required fields is wrong, which makes the failure come during the writing.
  n.itens[0].descricao = std::string(200, 'X');
  EXPECT_THROW(GravaCompl(c(), n, r.numero, o_), db::Error);
  // The same Controle as at first shows that the original row came back, not a new row with equal
  // content.
  EXPECT_EQ(linha("Controle, Total, DocRef) FROM tcompl"), std::to_string(r.controle) + "|100.00|NF-E");
  EXPECT_EQ(linha("COUNT(*), SUM(Quantidade)) FROM titemcompl"), "1|2.00");
  EXPECT_EQ(linha("COUNT(*), SUM(Total)) FROM tcreditor"), "1|100.00");
  // Still the stock after the first save, 5 - 2 = 3: neither the return of the old quantity nor
  // the taking of the new one may remain.
  EXPECT_EQ(qtd(p), "3");

  // A sound rewrite keeps the reference.
  n.itens = {item(p, "1", "50,00")};
  GravaCompl(c(), n, r.numero, o_);
  EXPECT_EQ(linha("Total, DocRef, NumRef) FROM tcompl"), "50.00|NF-E|35260311222333000181550010000001231000001234");
}

TEST_F(NotaComplementar, ChecksRefuseInOrderAndATypedNumberInUse) {
  const auto p = produto("LAMPADA", "1.00", "2.00", "5");
  // Takes up number 000001, which the last case below then tries to use.
  GravaCompl(c(), nota(12, "SAIDA", {item(p, "1", "2,00")}), "", o_);
  // `muda` spoils one field of an otherwise valid note, so the message can be traced to that
  // field; `nome` labels the case in a failure.
  struct Caso {
    const char* nome;
    std::function<void(NotaCompl&)> muda;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"natureza", [](NotaCompl& n) { n.natureza = 0; }, "A Natureza da operação tem que ser preenchida."},
      {"tipo", [](NotaCompl& n) { n.tipo.clear(); }, "O Tipo tem que ser preenchido."},
      {"destinatario", [](NotaCompl& n) { n.destinatario = 0; }, "O Destinatario tem que ser preenchido."},
      {"vendedor", [](NotaCompl& n) { n.vendedor = 0; }, "O Vendedor tem que ser preenchido."},
      {"itens", [](NotaCompl& n) { n.itens.clear(); }, "Pelo menos um produto tem que ser preenchido."},
      {"numero", [](NotaCompl& n) { n.numero = "000001"; }, "O numero 000001 ja pertence a outra nota complementar."},
  };
  for (const auto& k : casos) {
    auto n = nota(12, "SAIDA", {item(p, "1", "3,00")});
    k.muda(n);
    // The check returns a message when it refuses and an empty result when the note may be saved.
    // The empty last argument says the note is new.
    const auto r = ChecaCompl(c(), n, "");
    ASSERT_TRUE(r) << k.nome;
    EXPECT_EQ(r->mensagem, k.mensagem) << k.nome;
  }
  auto n = nota(12, "SAIDA", {item(p, "1", "3,00")});
  n.numero = "000001";
  // Saving refuses a number in use by itself, with an exception, so a caller that skipped the
  // check, or lost the number to another workstation after it, does not overwrite the other note.
  EXPECT_THROW(GravaCompl(c(), n, "", o_), db::Error);
  n.numero = "000050";
  EXPECT_FALSE(ChecaCompl(c(), n, ""));
  // A free number that was typed is kept as it is, although the sequence stands much lower.
  EXPECT_EQ(GravaCompl(c(), n, "", o_).numero, "000050");
}

TEST_F(NotaComplementar, IncomingFiscalDocumentRequiredAndNotTwice) {
  const auto p = produto("CORREIA", "1.00", "2.00", "5");
  setConfig("ComplementarObrigatorioDocNumFiscalEntrada", "SIM");
  // With "NAO", a second note from the same supplier with the same fiscal document is refused.
  setConfig("PermiteComplementarMesmoForDocNumFiscal", "NAO");
  auto n = nota(11, "ENTRADA", {item(p, "1", "3,00")});
  // The document type is asked for before its number, so filling in one field at a time leads from
  // one message to the next.
  EXPECT_EQ(ChecaCompl(c(), n, "")->mensagem, "O Documento Fiscal tem que ser preenchido.");
  n.docFiscal = "NF-E";
  EXPECT_EQ(ChecaCompl(c(), n, "")->mensagem, "O Numero Fiscal tem que ser preenchido.");
  n.numFiscal = "123";
  EXPECT_FALSE(ChecaCompl(c(), n, ""));
  const auto r = GravaCompl(c(), n, "", o_);
  // The number is padded with zeros to nine digits when stored, so "123" becomes "000000123".
  EXPECT_EQ(campo("SELECT NumFiscal FROM tcompl"), "000000123");
  n.numFiscal = "000000123";
  // The first note now holds this document, so the same data that passed before the save is
  // refused when offered as another new note.
  const auto dup = ChecaCompl(c(), n, "");
  ASSERT_TRUE(dup);
  EXPECT_EQ(dup->icone, ui::Icon::Exclamation);
  // Altering the same note with its own fiscal document passes.
  EXPECT_FALSE(ChecaCompl(c(), n, r.numero));
}

TEST_F(NotaComplementar, NoteToABranchWaitsToBeSent) {
  const auto p = produto("VELA", "1.00", "2.00", "5");
  // The CNPJ is that of supplier 3, the recipient used by nota(), and this match is what makes the
  // recipient a branch.
  c().execute("INSERT INTO tfilial (Nome, CpfCnpj) VALUES ('FILIAL PR', '22333444000150')");
  GravaCompl(c(), nota(12, "SAIDA", {item(p, "1", "3,00")}), "", o_);
  // Being addressed to a branch is not enough: while the setting is missing, the note is not
  // queued for sending.
  EXPECT_EQ(campo("SELECT Compartilhada FROM tcompl"), "<NULL>");
  setConfig("FilialCompNotaComplementarInserir", "SIM");
  const auto r = GravaCompl(c(), nota(12, "SAIDA", {item(p, "1", "3,00")}), "", o_);
  EXPECT_TRUE(r.compartilhar);
  EXPECT_EQ(campo("SELECT Compartilhada FROM tcompl WHERE Numero = :pN", {{"pN", r.numero}}), "AE");
  // An incoming note is not shared even though the other party is a branch; only the outgoing side
  // has something to send.
  EXPECT_FALSE(GravaCompl(c(), nota(12, "ENTRADA", {item(p, "1", "3,00")}), "", o_).compartilhar);
}

}  // namespace
