// The rules the counter sale added to the document core, on the core itself: a typed
// number checked under its lock, a fiscal document refusing alteration and deletion at
// the last moment, the locked payment lines an alteration keeps, the counter's own
// settings, and what the counter adds beside the core (quantity prefix, tape, search).
#include "BaseDocumento.h"
#include "app/CatalogoConfiguracao.h"
#include "lib/RotinasVenda.h"
#include "sales/CupomVenda.h"
#include "sales/ExcluiVenda.h"
#include "sales/FrenteCaixa.h"
#include "sales/GravaVenda.h"
#include "sales/ItemProduto.h"

using rtl::Decimal;
using namespace vendas;

namespace {

// The core takes its settings by name from here, so one save routine serves several screens. The
// tests below show the first name making the plate mandatory and the third deciding whether a sale
// may exceed the stock.
const RegrasVenda kFrente{"FrenteCaixaObrigatorioPlaca", "FrenteCaixaVerificaRegistroIdentico",
                          "PermiteFrenteCaixaSemEstoque", true};

// cliente_ starts at 0 and venda() reads it, so a test registers its customer before it builds the
// first sale.
class FrenteCaixaNucleo : public BaseDocumento {
 protected:
  // Builds a sale of one row at 10,00 without discount. Callers set numero afterwards: with the
  // save's flag false it is a number typed for a new sale, with true it names the sale to alter.
  Venda venda(std::int64_t produto, const char* qtd) {
    Venda v;
    // Casting to a reference assigns only the Orcamento part of v and leaves the members that
    // Venda adds as they were. A cast by value would fill a temporary and lose the rows.
    static_cast<Orcamento&>(v) = orcamento(cliente_, agora_.date, {{produto, "10,00", qtd, "0"}});
    v.tipoFrete = "9-Não";
    return v;
  }
  std::int64_t cliente_ = 0;
};

TEST_F(FrenteCaixaNucleo, NumeroDigitadoJaGravadoERecusadoSemEscreverNada) {
  cliente_ = cliente("ANA");
  const auto p = produto("OLEO", "5", "10", "10");
  Venda a = venda(p, "1");
  a.numero = "000012";
  GravaVenda(c(), a, false, agora_, "", kFrente);
  Venda b = venda(p, "2");
  b.numero = "000012";
  // A plain try is used because the message is compared as well as the exception type. ADD_FAILURE
  // is reached only when the second save goes through.
  try {
    GravaVenda(c(), b, false, agora_, "", kFrente);
    ADD_FAILURE();
  } catch (const GravacaoRecusada& e) {
    EXPECT_EQ(std::string(e.what()), TextoNumeroExistente());
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "1");
  // The first sale took 1 of the 10 in stock. Had the refused one written anything before it
  // threw, its 2 units would leave 7.
  EXPECT_EQ(qtd(p), "9");
}

TEST_F(FrenteCaixaNucleo, DocumentoFiscalEmitidoRecusaAlteracaoEExclusao) {
  cliente_ = cliente("ANA");
  const auto p = produto("OLEO", "5", "10", "10");
  Venda v = venda(p, "1");
  const std::string n = GravaVenda(c(), v, false, agora_, "", kFrente).numero;
  struct Caso {
    const char *doc, *num;
    bool recusa;
  } casos[] = {{"NFC-E", "000000001", true}, {"NFS-E", "000000002", true}, {"MIXTO", "NF-E NFS-E", true},
               {"OUTRO", "1", true}, {nullptr, nullptr, false}};
  // The order of the cases matters: the last one puts both columns back to NULL, and the
  // alteration after the loop needs the sale free again. OUTRO shows that a document kind outside
  // the known names also locks the sale.
  for (const auto& k : casos) {
    // There is no WHERE because the test holds a single sale. The null cases must reach the
    // database as NULL, hence the explicit db::Param around each value.
    c().execute("UPDATE tvenda SET DocFiscal = :pD, NumFiscal = :pN",
                {{"pD", k.doc ? db::Param(std::string(k.doc)) : db::Param(nullptr)},
                 {"pN", k.num ? db::Param(std::string(k.num)) : db::Param(nullptr)}});
    Venda alt = venda(p, "3");
    alt.numero = n;
    EXPECT_EQ(RecusaAlteracaoVenda(c(), "NC", n, 1, 0, true).has_value(), k.recusa) << (k.doc ? k.doc : "nenhum");
    if (k.recusa) {
      // The save and the deletion are called although the check above has already refused, since
      // each must enforce the rule by itself when a caller did not ask first.
      EXPECT_THROW(GravaVenda(c(), alt, true, agora_, "", kFrente), GravacaoRecusada);
      EXPECT_THROW(ExcluiVenda(c(), "NC", n), GravacaoRecusada);
      // Stock shows that both refusals came without effect: the alteration to 3 would leave 7, and
      // the deletion would give the unit back and leave 10.
      EXPECT_EQ(qtd(p), "9") << k.doc;
    }
  }
  Venda alt = venda(p, "3");
  alt.numero = n;
  GravaVenda(c(), alt, true, agora_, "", kFrente);
  // An alteration returns the old quantity before taking the new one: 9 + 1 - 3 = 7. Without the
  // return it would be 6.
  EXPECT_EQ(qtd(p), "7");
}

TEST_F(FrenteCaixaNucleo, AlteracaoLevaAsLinhasLivresComSeusLancamentosEGuardaAsTravadas) {
  cliente_ = cliente("ANA");
  const auto p = produto("OLEO", "5", "10", "10");
  Venda v = venda(p, "1");
  const std::string n = GravaVenda(c(), v, false, agora_, "", kFrente).numero;
  // Returns the generated key of the payment line, which the cash, receivable and card rows below
  // store in Recebimento. That link is how an alteration finds the entries belonging to a line.
  const auto linha = [&](const char* valor) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO trecebimento (Documento, Numero, Valor) VALUES ('NC', :pN, :pV)",
                    {{"pN", n}, {"pV", std::string(valor)}})
            .lastInsertId);
  };
  const auto livre = linha("1"), fechado = linha("2"), tef = linha("3");
  c().execute("INSERT INTO tcaixaabertfecham (Status) VALUES ('Fechado')");
  // The cycle inserted just above has the highest key. Its status Fechado is what locks the second
  // payment line, through the cash entry that points to it.
  const auto ciclo = c().query("SELECT MAX(Controle) AS c FROM tcaixaabertfecham")[0]["c"].asInt();
  c().execute("INSERT INTO tcaixa (DocOrigem, NumOrigem, Credito, Recebimento) VALUES ('NC', :pN, 1, :pR)",
              {{"pN", n}, {"pR", livre}});
  c().execute("INSERT INTO tcaixa (DocOrigem, NumOrigem, Credito, Recebimento, CaixaAbertFecham) VALUES ('NC', :pN, 2, "
              ":pR, :pC)",
              {{"pN", n}, {"pR", fechado}, {"pC", ciclo}});
  c().execute("INSERT INTO tcontasr (DocOrigem, NumOrigem, Valor, Recebimento) VALUES ('NC', :pN, 1, :pR)",
              {{"pN", n}, {"pR", livre}});
  c().execute("INSERT INTO tcartaor (DocOrigem, NumOrigem, Valor, Recebimento) VALUES ('NC', :pN, 2, :pR)",
              {{"pN", n}, {"pR", fechado}});
  // An empty text means the line is free. This one already has a cash entry and a receivable, so
  // having entries does not lock a line; a closed cash cycle or an active TEF operation does.
  EXPECT_EQ(BloqueioRecebimento(c(), "NC", n, livre), "");
  EXPECT_EQ(BloqueioRecebimento(c(), "NC", n, fechado), "Lancamento de caixa consta como ja fechado.");
  c().execute("UPDATE trecebimento SET Tef = 'S' WHERE Controle = :pR", {{"pR", tef}});
  EXPECT_EQ(BloqueioRecebimento(c(), "NC", n, tef), "Este recebimento é uma operação TEF ativa.");
  // Clearing the mark makes the third line free again before the save, so it is expected to go
  // together with the first.
  c().execute("UPDATE trecebimento SET Tef = NULL WHERE Controle = :pR", {{"pR", tef}});

  Venda alt = venda(p, "2");
  alt.numero = n;
  GravaVenda(c(), alt, true, agora_, "", kFrente);
  // GROUP_CONCAT joins the values of all rows left, so one comparison proves both how many stayed
  // and which: of 1, 2 and 3 only the locked 2.00.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Valor ORDER BY Controle) FROM trecebimento"), "2.00");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Credito ORDER BY Controle) FROM tcaixa"), "2.00");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr"), "0");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Valor) FROM tcartaor"), "2.00");
  EXPECT_EQ(qtd(p), "8");
}

TEST_F(FrenteCaixaNucleo, ConfiguracoesDoFrenteDeCaixa) {
  cliente_ = cliente("ANA");
  const auto p = produto("OLEO", "5", "10", "1");
  setConfig("PermiteVendaSemEstoque", "NAO");
  // Two units against a stock of one, so that the stock rule is what decides whether this sale is
  // saved.
  Venda v = venda(p, "2");
  // The sale editor's setting does not bind the counter; the counter's own does.
  EXPECT_NO_THROW(GravaVenda(c(), v, false, agora_, "", kFrente));
  setConfig("PermiteFrenteCaixaSemEstoque", "NAO");
  Venda w = venda(p, "2");
  EXPECT_THROW(GravaVenda(c(), w, false, agora_, "", kFrente), GravacaoRecusada);
  setConfig("FrenteCaixaObrigatorioPlaca", "SIM");
  const auto r = ValidaVenda(c(), venda(p, "1"), false, kFrente);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->texto, "A Placa tem que ser preenchido.");
  // The same sale without kFrente passes: the counter's plate setting does not reach the default
  // rules.
  EXPECT_FALSE(ValidaVenda(c(), venda(p, "1"), false));
}

TEST_F(FrenteCaixaNucleo, BuscaNaOrdemChaveBarrasFornecedorDescricao) {
  // Product 2's barcode is product 1's key, product 3's supplier code is product 2's barcode.
  const auto a = produto("A", "1", "2", "1");
  const auto chave = std::to_string(a);
  // The barcode of b repeats the key of a, so searching that text must give a while a is active,
  // because the key is tried first.
  const auto b = produto("B", "1", "2", "1", "00 - MERCADORIA", ", CodigoBarras", ", '" + chave + "'");
  const auto d = produto("D", "1", "2", "1", "00 - MERCADORIA", ", CodigoFornecedor", ", 'XYZ'");
  const auto e = produto(chave + "X", "1", "2", "1", "00 - MERCADORIA", ", CodigoFornecedor", ", 'E1'");
  // The description of f equals the supplier code of e. Searching E1 must give e, which proves
  // that the supplier code is tried before the description.
  const auto f = produto("E1", "1", "2", "1");
  // Digits too long for a key: a barcode, or a supplier code of digits.
  const auto g = produto("G", "1", "2", "1", "00 - MERCADORIA", ", CodigoBarras", ", '7891234567895'");
  const auto h = produto("H", "1", "2", "1", "00 - MERCADORIA", ", CodigoFornecedor", ", '7891234567000'");
  struct Caso {
    std::string texto;
    std::int64_t produto;
  } casos[] = {{chave, a},           {"00" + chave, a},     {"XYZ", d}, {"E1", e}, {chave + "X", e},
               {"7891234567895", g}, {"7891234567000", h}, {"nada", 0}, {"99999999999999999999", 0}};
  // Leading zeros do not change a key, so 00 before the key of a still finds a. The text of twenty
  // nines exceeds a 64-bit integer and must end as not found, shown here as 0.
  for (const auto& k : casos) {
    const auto r = LocalizaProdutoPorOrdem(c(), k.texto);
    EXPECT_EQ(r ? r->controle : 0, k.produto) << k.texto;
  }
  c().execute("UPDATE tproduto SET Ativo = 'N' WHERE Controle = :pC", {{"pC", a}});
  // With a inactive the same text is no longer answered by key and falls through to the barcode of
  // b.
  EXPECT_EQ(LocalizaProdutoPorOrdem(c(), chave)->controle, b);
  (void)f;
}

TEST_F(FrenteCaixaNucleo, RegraDaMaoDeObraComSuasConfiguracoes) {
  // The rule's figures are settings seeded with the values it always had, listed beside
  // the rule's other settings.
  app::SemeiaConfiguracoes(c(), true);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Configuracao, Definicao, Modulo) ORDER BY Configuracao) FROM "
                  "tconfiguracao WHERE Configuracao LIKE 'AssociaVenda%'"),
            "AssociaVendaGrupoServicoTecnico|56|Configurações Diversas,"
            "AssociaVendaQtdItensServicoTecnico|2|Configurações Diversas,"
            "AssociaVendaSaldoMinimo|400,00|Configurações Diversas");
  cliente_ = cliente("ANA");
  setConfig("ProdutoGrupoServicoMaoObra", "7");
  // Group 7 matches the labour setting above, and the 56 of the next product matches the seeded
  // technician group. The price of 399.99 lies one cent under the seeded minimum balance of
  // 400,00.
  const auto mo = produto("SERVICO", "0", "399.99", "100", "09 - SERVICOS", ", Grupo", ", 7");
  const auto tecnico = produto("TECNICO", "0", "0", "100", "00 - MERCADORIA", ", Grupo", ", 56");
  const auto outro = produto("PECA", "10", "200", "100");
  // Saves a sale, runs the association on it and reads back its labour row by the sale's own
  // number, so earlier sales do not disturb the result.
  const auto grava = [&](std::initializer_list<Linha> linhas) {
    Venda v;
    static_cast<Orcamento&>(v) = orcamento(cliente_, agora_.date, linhas);
    v.tipoFrete = "9";
    const std::string n = GravaVenda(c(), v, false, agora_, "", kFrente).numero;
    lib::AssociaVendaMaoObra(c(), "NC", n);
    return campo("SELECT CONCAT_WS('|', Tipo, Total, VlrDesconto) FROM tvendamaoobra WHERE Numero = :pN", {{"pN", n}});
  };
  // Neither route is met: 399,99 is under 400,00 and one technician row is under the required two.
  // The next sale adds a second such row and qualifies by count alone.
  EXPECT_EQ(grava({{mo, "399,99", "1", "0"}, {tecnico, "0,00", "1", "0"}}), "<nenhum>");
  EXPECT_EQ(grava({{mo, "399,99", "1", "0"}, {tecnico, "0,00", "1", "0"}, {tecnico, "0,00", "1", "0"}}),
            "P|399.99|0.00");
  // With no technician row, this sale qualifies by balance. The stored total is the labour row's
  // 500,00, while the stored discount comes from the other row.
  EXPECT_EQ(grava({{mo, "500,00", "1", "0"}, {outro, "200,00", "1", "100,00"}}), "P|500.00|100.00");
  // The rule's figures are settings: a balance of 300,00 qualifies the first sale.
  setConfig("AssociaVendaSaldoMinimo", "300,00");
  EXPECT_EQ(grava({{mo, "399,99", "1", "0"}, {tecnico, "0,00", "1", "0"}}), "P|399.99|0.00");
  setConfig("AssociaVendaSaldoMinimo", "1000,00");
  setConfig("AssociaVendaGrupoServicoTecnico", "57");
  // The same rows qualified earlier by count. Now the minimum of 1000,00 closes the balance route,
  // and with group 57 set the two rows of group 56 no longer count.
  EXPECT_EQ(grava({{mo, "399,99", "1", "0"}, {tecnico, "0,00", "1", "0"}, {tecnico, "0,00", "1", "0"}}), "<nenhum>");
}

TEST(FrenteCaixaCupomTela, LinhasDaFitaEPrefixos) {
  EmpresaVenda e;
  e.empresa = "LOJA";
  e.endereco = "RUA A 1";
  e.bairro = "CENTRO";
  e.cidade = "SAO PAULO";
  e.estado = "SP";
  e.telefone = "1133334444";
  e.email = "a@b.com";
  ItemDocumento i;
  i.codigo = 7;
  i.descricao = "OLEO";
  i.preco = Decimal::fromInt(13);
  i.quantidade = *Decimal::parseDisplay("1,5");
  // Fills the row's total, 13,00 x 1,5 = 19,50, which the tape prints at the end of the item's
  // second line.
  CalculaItem(i);
  const auto l = CupomTela(e, {"NC", "000009", {2026, 3, 2}, {10, 30, 5}}, {i}, {{7, "OL-1"}});
  const std::vector<std::string> esperado{"LOJA",
                                          "RUA A 1 - CENTRO",
                                          "SAO PAULO - SP (11)3333-4444",
                                          "E-mail: a@b.com",
                                          "Doc: NC Numero: 000009 Data: 02/03/2026 Hora: 10:30:05",
                                          " ",
                                          std::string(40, '-'),
                                          "Produto     Qtd   R$ Valor",
                                          std::string(40, '-'),
                                          "001 - OLEO",
                                          "7 | OL-1 13,00 x 1,500 = 19,50"};
  EXPECT_EQ(l, esperado);
  // Without items only the nine heading lines remain; an item adds two, which gives the eleven
  // above.
  EXPECT_EQ(CupomTela(e, {"NC", "", {2026, 3, 2}, {10, 30, 5}}, {}, {}).size(), 9u);
  struct Caso {
    const char* texto;
    const char* qtd;
  } casos[] = {{"5", "5,000"}, {"999", "999,000"}, {"0,5", "0,500"}, {"0", ""}, {"1000", ""}, {"-2", ""}, {"", ""}, {"a", ""}};
  for (const auto& k : casos) {
    // No value means the text is not a quantity prefix. Among these cases 999 is accepted, while
    // 1000, zero, a negative, an empty text and a letter are refused.
    const auto q = PrefixoQuantidade(k.texto);
    EXPECT_EQ(q ? q->edit(3) : "", k.qtd) << k.texto;
  }
  // The counter's range of a line's quantity: five whole digits, thousandths at most.
  struct Limite {
    const char* qtd;
    bool aceita;
  } limites[] = {{"1", true},         {"0,001", true},      {"99999,999", true}, {"0", false},
                 {"-1", false},       {"0,0005", false},    {"100000", false},  {"789000000", false},
                 {"7891000100103", false}};
  // The last case is a product barcode, as a reader would send it into the quantity field: its
  // thirteen digits must not pass as a quantity. 0,0005 fails for its fourth decimal place.
  for (const auto& k : limites) EXPECT_EQ(QuantidadeNoLimite(*rtl::Decimal::parseDisplay(k.qtd)), k.aceita) << k.qtd;
  EXPECT_EQ(DocumentoAutomatico("F8"), DocumentoFinal::Cupom);
  // Nenhum is a recognised choice of issuing no document, unlike the empty result below for a text
  // that names no choice.
  EXPECT_EQ(DocumentoAutomatico("ESC"), DocumentoFinal::Nenhum);
  EXPECT_EQ(DocumentoAutomatico("9"), DocumentoFinal::NFe);
  EXPECT_EQ(DocumentoAutomatico("2"), std::nullopt);
  EXPECT_EQ(DocumentoAutomatico(""), std::nullopt);
}

}  // namespace
