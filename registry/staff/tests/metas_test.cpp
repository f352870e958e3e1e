// The goal panels over seeded sales: hand-computed figures of a salesperson and of a
// mechanic, the empty period, a negative margin, malformed settings and the rights.
#include "BaseEquipe.h"
#include "registry/staff/Metas.h"

namespace {

using equipe::LinhaMeta;

// The seeded rows fall either between these two days or in November, so a row wrongly taken from
// outside the period shows in the figures, such as the 1000.00 of 30 November.
const rtl::Date kIni{2026, 12, 1}, kFim{2026, 12, 15};
// Grants whatever function name the panel asks about, so the full list of rows comes back; the
// rights test passes stricter predicates instead.
auto todas = [](const std::string&) { return true; };

// Seeds one set of sales read through both panels. The December items of v and m total 100 + 200 +
// 150 + 0 = 450 and their margins 50 + 80 + 120 - 30 = 220, which gives 220 / 450 = 48,89 %.
// Changing one seed therefore moves expected texts in several tests.
class Metas : public BaseEquipe {
 protected:
  void SetUp() override {
    BaseEquipe::SetUp();
    c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (5, 'MAO DE OBRA'), (66, 'GARANTIA'), (7, 'REVISAO'),"
                " (8, 'RETORNO')");
    setConfig("ProdutoGrupoServicoMaoObra", "5");
    setConfig("ProdutoGrupoRevisaoGratuita", "7");
    setConfig("ProdutoGrupoRetornoDefeito", "8");
    // Group 66 leaves the commission base but not the margin figure: 220 less its 80 is 140, so 10
    // % gives the salesperson 14,00 and 2,5 % gives the mechanic 3,50.
    setConfig("DefiniGrupoExlcComisMecVendLucroLiquido", "66");
    setConfig("DefiniComissaoVendedorLucroLiquido", "10");
    setConfig("DefiniComissaoMecanicoLucroLiquido", "2,5");
    // The people come before the sales because venda() and item() bind their keys by value.
    v = pessoa("tvend", "VENDEDOR");
    outro = pessoa("tvend", "OUTRO");
    m = pessoa("tmec", "MECANICO");
    venda("NC", "000001", "2026-12-02", v, "ABC1234", "300.00");
    item("NC", "000001", "2026-12-02", 5, "100.00", "50.00", m, "ABC1234");
    item("NC", "000001", "2026-12-02", 66, "200.00", "80.00", m, "ABC1234");
    venda("NC", "000002", "2026-12-03", v, "ABC1234", "150.00");
    item("NC", "000002", "2026-12-03", 7, "150.00", "120.00", m, "ABC1234");
    // A sale of zero whose item has a negative margin adds nothing to the gross value, yet takes
    // 30 off both the margin and the commission base.
    venda("NC", "000003", "2026-12-04", v, "XYZ9A88", "0.00");
    item("NC", "000003", "2026-12-04", 8, "0.00", "-30.00", m, "XYZ9A88");
    venda("NC", "000004", "2026-11-30", v, "ABC1234", "1000.00");  // before the period
    item("NC", "000004", "2026-11-30", 5, "1000.00", "500.00", m, "ABC1234");
    // Another kind under the same number belongs to another salesperson.
    venda("BC", "000001", "2026-12-02", outro, "QQQ1111", "999.00");
    // An item row names no salesperson, so that tie has to come from its sale. Matching by number
    // alone would add this 999.00 to v; mechanic 900 keeps it out of m's figures.
    item("BC", "000001", "2026-12-02", 5, "999.00", "999.00", 900, "QQQ1111");
    // The discount of 10.00 turns the 100.00 gross of group 5 into the balance of R$ 90,00. The BC
    // row shares only the number and must not count.
    c().execute("INSERT INTO tvendamaoobra (Tipo, Documento, Numero, Data, VlrDesconto, Total) VALUES"
                " ('P', 'NC', '000001', '2026-12-02', 10.00, 100.00), ('P', 'BC', '000001', '2026-12-02', 0, 999)");
    // The second return is dated before the period, so the count has to stay at 1.
    c().execute("INSERT INTO tretornodefeito (Data, DocOrigem, NumOrigem, MecOrigem) VALUES"
                " ('2026-12-05', 'NC', '000001', :pM), ('2026-11-20', 'NC', '000001', :pM)",
                {{"pM", m}});
    // Colour A adds up to 2 + 1.5 = 3,50 inside the period. The single V row is from November, so
    // its figure stays an empty text.
    c().execute("INSERT INTO tvendaamaverm (Cor, Qtd, Data, Vendedor) VALUES ('A', 2, '2026-12-02', :pV),"
                " ('A', 1.5, '2026-12-10', :pV), ('V', 4, '2026-11-10', :pV)",
                {{"pV", v}});
  }
  void venda(const char* doc, const char* num, const char* data, std::int64_t vend, const char* placa,
             const char* total) {
    c().execute("INSERT INTO tvenda (Documento, Numero, Data, Vendedor, Placa, Total) VALUES (:pD, :pN, :pDt, :pV, :pP, :pT)",
                {{"pD", std::string(doc)}, {"pN", std::string(num)}, {"pDt", std::string(data)}, {"pV", vend},
                 {"pP", std::string(placa)}, {"pT", std::string(total)}});
  }
  void item(const char* doc, const char* num, const char* data, int grupo, const char* total, const char* margem,
            std::int64_t mec, const char* placa) {
    c().execute("INSERT INTO titemvenda (Documento, Numero, Data, Grupo, Total, VlrMargem, Mecanico, Placa)"
                " VALUES (:pD, :pN, :pDt, :pG, :pT, :pM, :pMec, :pP)",
                {{"pD", std::string(doc)}, {"pN", std::string(num)}, {"pDt", std::string(data)},
                 {"pG", std::int64_t{grupo}}, {"pT", std::string(total)}, {"pM", std::string(margem)},
                 {"pMec", mec}, {"pP", std::string(placa)}});
  }
  // Keeps the panel's order, so one comparison covers the number of rows, their places and their
  // texts.
  static std::vector<std::string> totais(const std::vector<LinhaMeta>& l) {
    std::vector<std::string> t;
    for (const auto& x : l) t.push_back(x.total);
    return t;
  }
  std::int64_t v = 0, outro = 0, m = 0;
};

TEST_F(Metas, SalespersonFiguresOfThePeriod) {
  const auto l = equipe::MetasVendedor(c(), v, kIni, kFim, todas);
  ASSERT_EQ(l.size(), 11u);
  EXPECT_EQ(totais(l), (std::vector<std::string>{"R$ 450,00", "48,89 %", "R$ 14,00", "R$ 100,00", "R$ 200,00", "1",
                                                 "1", "1", "1", "3,50", ""}));
  EXPECT_EQ(l[3].saldo, "R$ 90,00");
  EXPECT_EQ(l[4].saldo, "R$ 0,00");
  EXPECT_EQ(l[0].saldo, "-");
  EXPECT_EQ(l[2].meta, "Calculo baseada na definição da central de configuração exceto grupo(s) 66");
  EXPECT_EQ(l[3].meta, "Valor total bruto do grupo 5 MAO DE OBRA");
  EXPECT_EQ(l[4].meta, "Valor total bruto do grupo 66 GARANTIA");
  EXPECT_EQ(l[6].meta, "Quantidade total de veiculos atendido do grupo 7 REVISAO exceto duplicados");
}

TEST_F(Metas, MechanicFiguresOfThePeriod) {
  const auto l = equipe::MetasMecanico(c(), m, kIni, kFim, todas);
  // The mechanic is matched on the items themselves, and his panel ends after nine rows, without
  // the salesperson's two colour figures.
  EXPECT_EQ(totais(l), (std::vector<std::string>{"R$ 450,00", "48,89 %", "R$ 3,50", "R$ 100,00", "R$ 200,00", "1",
                                                 "1", "1", "1"}));
}

TEST_F(Metas, EmptyPeriodNegativeMarginAndLargeAmounts) {
  const auto vazio = pessoa("tvend", "SEM VENDAS");
  // With no sales the margin reads 0,00 % although its divisor is zero. Three counts come back as
  // empty texts while the ninth row shows "0", and both forms are expected.
  EXPECT_EQ(totais(equipe::MetasVendedor(c(), vazio, kIni, kFim, todas)),
            (std::vector<std::string>{"R$ 0,00", "0,00 %", "R$ 0,00", "R$ 0,00", "R$ 0,00", "", "", "", "0", "", ""}));
  EXPECT_EQ(totais(equipe::MetasMecanico(c(), pessoa("tmec", "SEM ITENS"), kIni, kFim, todas)),
            (std::vector<std::string>{"R$ 0,00", "0,00 %", "R$ 0,00", "R$ 0,00", "R$ 0,00", "", "", "", "0"}));
  const auto n = pessoa("tmec", "PREJUIZO");
  // -156250 / 1250000 gives -12,50 %, and the gross value is long enough to need two thousands
  // separators.
  item("NC", "000009", "2026-12-10", 1, "1250000.00", "-156250.00", n, "AAA1111");
  const auto l = equipe::MetasMecanico(c(), n, kIni, kFim, todas);
  EXPECT_EQ(l[0].total, "R$ 1.250.000,00");
  EXPECT_EQ(l[1].total, "-12,50 %");  // a loss keeps its sign
}

TEST_F(Metas, MalformedSettingsAreNotAvailable) {
  setConfig("ProdutoGrupoRevisaoGratuita", "");
  std::vector<equipe::LinhaMeta> l;
  // A point is no decimal separator: "2.5" is not read as 25 %.
  for (const std::string percentual : {"dez", "2.5", "1.2.3,4"}) {
    setConfig("DefiniComissaoVendedorLucroLiquido", percentual);
    l = equipe::MetasVendedor(c(), v, kIni, kFim, todas);
    EXPECT_EQ(l[2].total, "Não disponível") << percentual;
    EXPECT_NE(l[2].meta.find("DefiniComissaoVendedorLucroLiquido (\"" + percentual + "\") não é um número"),
              std::string::npos)
        << l[2].meta;
    // This row fails because of its own empty setting, whatever the percentage holds; a bad
    // setting marks its row and leaves the list in place.
    EXPECT_EQ(l[6].total, "Não disponível");
  }
  setConfig("DefiniComissaoVendedorLucroLiquido", "10");
  // One unreadable entry makes the whole figure unavailable. Skipping it would show a commission
  // worked out on the wrong groups.
  setConfig("DefiniGrupoExlcComisMecVendLucroLiquido", "66,X");
  l = equipe::MetasVendedor(c(), v, kIni, kFim, todas);
  EXPECT_EQ(l[2].total, "Não disponível");
  setConfig("DefiniGrupoExlcComisMecVendLucroLiquido", "66, 7");
  EXPECT_EQ(equipe::MetasVendedor(c(), v, kIni, kFim, todas)[2].total, "R$ 2,00");  // (50 - 30) x 10%
}

TEST_F(Metas, OnlyTheGrantedFiguresAndTheMailedReport) {
  // The predicate receives the name of the function that guards a figure, and a refused figure is
  // left out of the list instead of being shown empty.
  const auto l = equipe::MetasVendedor(c(), v, kIni, kFim,
                                       [](const std::string& f) { return f == "Funcao Meta 11 Qtd. Vermelho Vend."; });
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].meta, "Quantidade total de itens vendidos que no ato da venda se encontravam na cor status vermelho");
  EXPECT_TRUE(equipe::MetasVendedor(c(), v, kIni, kFim, [](const std::string&) { return false; }).empty());

  // Five heading lines come first, then one line per figure, so index 5 is the first figure. This
  // m hides the fixture's mechanic key.
  const auto m = equipe::MensagemMetas("LOJA", kIni, kFim, "VENDEDOR", {{"Valor total bruto", "R$ 1,00", "-"}});
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(m[2], "Periodo 01/12/2026 a 15/12/2026");
  EXPECT_EQ(m[3], "Para: VENDEDOR");
  // The 17 characters of the title are padded to 55, then follow a space and the value padded to
  // 10. The balance "-" is not printed.
  EXPECT_EQ(m[5], "Valor total bruto" + std::string(38, ' ') + " R$ 1,00   ");
  // A title of 70 characters is cut to 55, which keeps the values in one column.
  const auto longo = equipe::MensagemMetas("L", kIni, kFim, "N", {{std::string(70, 'x'), "1", "-"}});
  EXPECT_EQ(longo[5], std::string(55, 'x') + " 1" + std::string(9, ' '));
}

}  // namespace
