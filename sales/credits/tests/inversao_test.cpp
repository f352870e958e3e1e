// Product mix-ups on the private server, single and special: the difference at the
// registry's prices, the product checks, the stock moved by a save and put back by a
// deletion, the alteration that replaces the mix-up whole (or leaves the old one when it
// fails), the numbers kept for reuse, the salesperson's voucher and the authorization, and
// both screens driven through their widgets.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "access/CatalogoFuncoes.h"
#include "access/Logado.h"
#include "app/CatalogoConfiguracao.h"
#include "platform/report/pdf.h"
#include "platform/testing/testing.h"
#include "registry/products/FConProduto.h"
#include "sales/credits/FInversao.h"
#include "sales/credits/FInversaoEspecial.h"
#include "sales/credits/Inversao.h"
#include "sales/FVenda.h"
#include "sales/credits/RInversaoVale.h"
#include "sales/credits/TelasCreditos.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using creditos::Inversao;
using creditos::TipoInversao;
using rtl::Decimal;

// Takes display text, with a comma for decimals and dots for thousands. The optional is
// dereferenced unchecked, so the text must be valid.
Decimal d(const char* t) { return *Decimal::parseDisplay(t); }

// Gives each test two products of group 1 and one of group 2, ten of each in stock, and a sale of
// two `w_`. Salesperson 2 and employee 5 share user 3, the link by which a mix-up's voucher finds
// its employee. The helpers turn vouchers and stock into one line of text, so that a single
// comparison covers the whole effect of an operation.
class Inversoes : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    // These globals belong to the process, not to the database, so TearDown has to reset them. The
    // role has full access; the test of the right to print switches to a narrower one.
    PapelLogado = 1;
    UsuarioLogado = 1;
    app::SemeiaConfiguracoes(c(), true);
    c().execute("INSERT INTO tusuario (Controle, Nome, Papel) VALUES (3, 'JOAO', 1)");
    c().execute("INSERT INTO tvend (Controle, Nome, Usuario, CpfCnpj, RgInscEst) VALUES (2, 'JOAO VENDEDOR', 3, "
                "'52998224725', '12.345.678-9')");
    c().execute("INSERT INTO tfunc (Controle, Nome, Usuario) VALUES (5, 'JOAO DA SILVA', 3)");
    c().execute("INSERT INTO tempresa (Controle, Empresa, CNPJ, Cidade) VALUES (1, 'PNEUS CENTRO', '11222333000181', "
                "'SAO PAULO')");
    // The last two arguments are extra columns and their values, appended to the INSERT; each
    // begins with a comma and both must list the same number of entries. `w_` sells at 10.00 with
    // supplier code FA-1.
    w_ = produto("FILTRO A", "5.00", "10.00", "10.00", "00 - MERCADORIA", ", Grupo, CodigoFornecedor", ", 1, 'FA-1'");
    // Same group as `w_` but 5.00 dearer, which makes the usual mix-up a deficit.
    r_ = produto("FILTRO B", "5.00", "15.00", "10.00", "00 - MERCADORIA", ", Grupo, CodigoBarras", ", 1, '7891234'");
    // Group 2, so it fails the same-group check until a test moves it to group 1.
    x_ = produto("PASTILHA", "5.00", "20.00", "10.00", "00 - MERCADORIA", ", Grupo", ", 2");
    venda("000123", {{w_, "FILTRO A", "2.00"}});
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  struct ItemVenda {
    std::int64_t produto;
    const char* nome;
    const char* qtd;
  };
  // The sale belongs to salesperson 2 and is dated 10 March 2026; the authorization test looks for
  // that day in the printed text.
  void venda(const char* numero, std::initializer_list<ItemVenda> itens) {
    c().execute("INSERT INTO tvenda (Documento, Numero, Vendedor, Data) VALUES ('NC', :pN, 2, '2026-03-10')",
                {{"pN", std::string(numero)}});
    for (const auto& i : itens)
      c().execute("INSERT INTO titemvenda (Documento, Numero, NumMaterial, Produto, Quantidade) VALUES ('NC', :pN, :pM, "
                  ":pP, :pQ)",
                  {{"pN", std::string(numero)}, {"pM", i.produto}, {"pP", std::string(i.nome)}, {"pQ", std::string(i.qtd)}});
  }
  // A mix-up of two `w_` for `r_` on sale 000123. The total is passed in and not calculated, so a
  // test can choose its sign; the default is (10.00 - 15.00) x 2.
  Inversao simples(const char* total = "-10,00") {
    Inversao i;
    i.vendedor = 2;
    i.emissao = {2026, 3, 15};
    i.vencimento = {2026, 3, 31};
    i.numOrigem = "000123";
    i.errado = w_;
    i.certo = r_;
    i.quantidade = d("2,00");
    i.total = d(total);
    return i;
  }
  std::string vales() {
    // CONCAT_WS leaves NULL values out, which would shift the fields, so an open settlement is
    // shown as "-". With no vouchers GROUP_CONCAT gives NULL, which the tests see as "<NULL>".
    return campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Funcionario, Numero, DocOrigem, NumOrigem, Total, NumParcela, "
                 "QtdParcela, COALESCE(Quitacao, '-'), Historico) ORDER BY Numero SEPARATOR ' / ') FROM tvale");
  }
  // Always in the order `w_`, `r_`, `x_`; the untouched start is "10|10|10".
  std::string estoque() { return qtd(w_) + "|" + qtd(r_) + "|" + qtd(x_); }
  std::int64_t w_ = 0, r_ = 0, x_ = 0;
};

TEST_F(Inversoes, TheDifferenceIsTheWrongPriceLessTheRightOneTimesTheQuantityToTheCent) {
  // The last case fixes the rounding: 0.33 - 0.10 is 0.23, times 1.5 is 0.345, and the half cent
  // goes up to 0.35.
  const struct {
    const char *errado, *certo, *q, *diferenca;
  } casos[] = {
      {"10,00", "15,00", "2", "-10,00"}, {"15,00", "10,00", "2", "10,00"}, {"10,00", "10,00", "2", "0,00"},
      {"8,50", "10,00", "2", "-3,00"},   {"11,25", "10,00", "1", "1,25"},  {"10,00", "8,50", "1,5", "2,25"},
      {"1.234,50", "0,01", "1", "1.234,49"}, {"0,33", "0,10", "1,5", "0,35"},
  };
  for (const auto& k : casos)
    EXPECT_EQ(creditos::DiferencaInversao(d(k.errado), d(k.certo), d(k.q)).display(2), k.diferenca)
        << k.errado << " " << k.certo << " " << k.q;
}

TEST_F(Inversoes, ProductsAreFoundByKeyBarCodeSupplierCodeOrNameTheLastBoughtFirst) {
  // Two products answer to "FA-1": the one bought most recently wins, never-bought last.
  const auto y = produto("FILTRO A2", "5.00", "12.00", "1.00", "00 - MERCADORIA", ", CodigoFornecedor", ", 'FA-1'");
  // Both products get a purchase item, `w_` first and the new one second, which makes the new one
  // the last bought.
  c().execute("INSERT INTO titemcompra (Produto) VALUES (:pA), (:pB)", {{"pA", w_}, {"pB", y}});
  // Zero stands for "not found".
  const auto achado = [&](const std::string& t) {
    const auto p = creditos::LocalizaProdutoInversao(c(), t);
    return p ? p->controle : 0;
  };
  EXPECT_EQ(achado(std::to_string(r_)), r_);
  // Digits alone may be a key or a bar code; no product has this key, so the bar code answers.
  EXPECT_EQ(achado("7891234"), r_);
  EXPECT_EQ(achado("FA-1"), y);
  EXPECT_EQ(achado("PASTILHA"), x_);
  // Only the whole name matches. The screens rely on this: a partial name finds nothing and opens
  // the lookup.
  EXPECT_EQ(achado("PASTI"), 0);
  // A text with letters is not compared with the key: "12ABC" is nobody's.
  EXPECT_EQ(achado(std::to_string(r_) + "ABC"), 0);
}

TEST_F(Inversoes, ProductChecksInOrder) {
  const auto id = [](std::int64_t k) { return std::to_string(k); };
  // Placed in group 1 so that it passes the group check and reaches the price check.
  const auto sem = produto("SEM PRECO", "5.00", "0", "1.00", "00 - MERCADORIA", ", Grupo", ", 1");
  c().execute("UPDATE tproduto SET Venda = NULL WHERE Controle = :pC", {{"pC", sem}});
  // Each row passes the checks before the one it aims at. An unknown product, tried without the
  // group rule, ends in the same message as one without a price.
  const struct {
    std::int64_t errado;
    std::string certo;
    bool mesmoGrupo;
    const char* mensagem;
  } casos[] = {
      {0, id(r_), true, "O Produto errado tem que ser preenchido."},
      {w_, "", true, "O Produto certo tem que ser preenchido."},
      {w_, id(w_), true, "O Produto errado e o certo são os mesmos."},
      {w_, id(x_), true, "Inversão permitida somente para produtos do mesmo grupo."},
      {w_, id(x_), false, ""},
      {w_, id(r_), true, ""},
      {w_, id(sem), true, "O Produto certo não possui preço de venda no cadastro de produtos."},
      {w_, "999999", false, "O Produto certo não possui preço de venda no cadastro de produtos."},
  };
  for (const auto& k : casos) {
    // The message for an empty right product is an argument because the single and the special
    // entry word it differently.
    const auto r = creditos::ConfereProdutos(c(), k.errado, k.certo, k.mesmoGrupo, "O Produto certo tem que ser preenchido.");
    EXPECT_EQ(r ? r->mensagem : "", k.mensagem) << k.certo;
  }
  // The special entry also wants a quantity, before the group.
  const std::optional<Decimal> zero = Decimal{};
  // The product is also of another group, so getting the quantity message proves which check runs
  // first. Leaving the pointer out, as above, skips the quantity check.
  EXPECT_EQ(creditos::ConfereProdutos(c(), w_, id(x_), true, "O Codigo tem que ser preenchido.", &zero)->mensagem,
            "A Quantidade tem que ser maior que 0.");
}

TEST_F(Inversoes, ChargeableOnlyByTheSettingOfItsSign) {
  // A zero difference is not chargeable even with both settings on, and "sim" in small letters
  // does not count as on. The last row shows that a deficit ignores the surplus setting.
  const struct {
    const char *deficit, *superavit, *total;
    bool cobravel;
  } casos[] = {
      {"SIM", "NAO", "-10,00", true}, {"SIM", "NAO", "10,00", false}, {"SIM", "SIM", "0,00", false},
      {"sim", "NAO", "-10,00", false}, {"NAO", "SIM", "10,00", true}, {"NAO", "SIM", "-0,01", false},
  };
  // The seeded settings charge deficits only.
  EXPECT_TRUE(creditos::InversaoCobravel(c(), d("-0,01")));
  // Run before the loop, because setConfig replaces the seeded values.
  EXPECT_FALSE(creditos::InversaoCobravel(c(), d("0,01")));
  for (const auto& k : casos) {
    setConfig("InversaoDeficitImprimimeAutorizacao", k.deficit);
    setConfig("InversaoSuperavitImprimimeAutorizacao", k.superavit);
    EXPECT_EQ(creditos::InversaoCobravel(c(), d(k.total)), k.cobravel) << k.deficit << k.superavit << k.total;
  }
}

// Follows one mix-up through insert, alteration, deletion and a new insert, each step starting
// from the rows the last one left.
TEST_F(Inversoes, SaveAlterAndDeleteMoveTheStockTheVoucherAndTheNumber) {
  auto r = creditos::GravaInversao(c(), TipoInversao::Simples, simples(), 0);
  EXPECT_EQ(r.numero, "000001");
  EXPECT_EQ(r.vale, "000001");
  EXPECT_EQ(r.aviso, "");
  // A save adds the quantity to the wrong product and takes it from the right one: 10 + 2 and 10 -
  // 2.
  EXPECT_EQ(estoque(), "12|8|10");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, Numero, Vendedor, Total, DocOrigem, NumOrigem, Quantidade, "
                  "COALESCE(Quitacao, '-')) FROM tinversao"),
            "INV|000001|2|-10.00|NC|000123|2.00|-");
  // The voucher holds the deficit as a positive amount and points back to the mix-up by "INV" and
  // its number.
  EXPECT_EQ(vales(), "5|000001|INV|000001|10.00|01|01|-|[Vale gerado automaticamente a partir de uma inversão cujo "
                     "origem foi NC 000123]");
  EXPECT_EQ(campo("SELECT Descricao FROM tvale"), "inversão de produtos que equivocadamente realizei");
  // The voucher of a mix-up posts nothing in the cash book.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "0");

  // An alteration replaces the mix-up under its number: the stock as a fresh save leaves
  // it, the old voucher gone (its number not kept for reuse) and a new one drawn.
  const auto antigo = std::stoll(campo("SELECT Controle FROM tinversao"));
  auto nova = simples();
  nova.quitacao = rtl::Date{2026, 3, 20};
  r = creditos::GravaInversao(c(), TipoInversao::Simples, nova, antigo);
  EXPECT_EQ(r.numero, "000001");
  // The old effect is undone before the new one is applied; otherwise the stock would read
  // 14|6|10.
  EXPECT_EQ(estoque(), "12|8|10");
  // One row, and its key is newer than the old one.
  EXPECT_EQ(campo("SELECT CONCAT(COUNT(*), '|', MIN(Controle) > " + std::to_string(antigo) + ") FROM tinversao"), "1|1");
  // The voucher is 000002 because 000001 was not given back, and it takes over the settlement date
  // of the mix-up.
  EXPECT_EQ(vales(), "5|000002|INV|000001|10.00|01|01|2026-03-20|[Vale gerado automaticamente a partir de uma inversão "
                     "cujo origem foi NC 000123]");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");

  // Deleting puts the stock back, removes the voucher and keeps the number for the next.
  EXPECT_EQ(creditos::ExcluiInversao(c(), TipoInversao::Simples, std::stoll(campo("SELECT Controle FROM tinversao"))), "");
  EXPECT_EQ(estoque(), "10|10|10");
  EXPECT_EQ(vales(), "<NULL>");
  // Only the number of the mix-up is kept; that of its voucher is not.
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero) FROM tnumero"), "INV000001");
  EXPECT_EQ(creditos::GravaInversao(c(), TipoInversao::Simples, simples(), 0).numero, "000001");
  // Drawing the kept number also removes it from tnumero, so it cannot be handed out twice.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");
  EXPECT_EQ(creditos::ExcluiInversao(c(), TipoInversao::Simples, 999999), "O Registro que você selecionou não existe no banco de dados.");
}

TEST_F(Inversoes, NoVoucherWithoutChargeNorWithoutTheSalespersonsEmployee) {
  // The seeded settings charge deficits only, so a surplus brings neither a voucher nor a warning.
  auto r = creditos::GravaInversao(c(), TipoInversao::Simples, simples("10,00"), 0);
  EXPECT_EQ(r.vale, "");
  EXPECT_EQ(r.aviso, "");
  EXPECT_EQ(vales(), "<NULL>");
  // The salesperson of the template has no user: the warning comes on every save, the
  // mix-up and its stock effect stand.
  for (const char* total : {"-10,00", "10,00"}) {
    auto i = simples(total);
    i.vendedor = 1;
    r = creditos::GravaInversao(c(), TipoInversao::Simples, i, 0);
    EXPECT_EQ(r.aviso, "Não foi possivel localizar o funcionario para gerar Vale.") << total;
  }
  EXPECT_EQ(vales(), "<NULL>");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tinversao"), "3");
  // Three mix-ups of two pieces each: 10 + 6 and 10 - 6. The missing employee held back the
  // voucher only.
  EXPECT_EQ(estoque(), "16|4|10");
}

TEST_F(Inversoes, TheSpecialMixUpStoresItsItemsAndMovesEveryStock) {
  venda("000200", {{w_, "FILTRO A", "3.00"}});
  c().execute("UPDATE tproduto SET Venda = 8.50 WHERE Controle = :pC", {{"pC", w_}});
  Inversao i = simples();
  i.numOrigem = "000200";
  // Each difference is the wrong price less the right one, times the quantity: (8.50 - 10.00) x 2
  // = -3.00 and (8.50 - 7.25) x 1 = 1.25.
  i.itens = {{r_, "FILTRO B", d("2"), d("10,00"), d("8,50"), d("-3,00")},
             {x_, "PASTILHA", d("1"), d("7,25"), d("8,50"), d("1,25")}};
  auto r = creditos::GravaInversao(c(), TipoInversao::Especial, i, 0);
  EXPECT_EQ(r.numero, "000001");
  // The wrong product gains the sum of the item quantities, 2 + 1, and each right product loses
  // its own.
  EXPECT_EQ(estoque(), "13|8|9");
  // The stored total is the sum of the differences, -3.00 + 1.25. The -10.00 that `simples` put in
  // the header is not used.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, Numero, Total, NumOrigem, NumMaterialErrado = " + std::to_string(w_) +
                  ") FROM tinv"),
            "INV-E|000001|-1.75|000200|1");
  // The items take the date of the mix-up and are numbered from 1 in the order given.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Numero, Data, Produto, Quantidade, Venda, VendaErrado, Diferenca, "
                  "NumItem) ORDER BY NumItem SEPARATOR ' / ') FROM titeminv"),
            "000001|2026-03-15|FILTRO B|2.00|10.00|8.50|-3.00|1 / 000001|2026-03-15|PASTILHA|1.00|7.25|8.50|1.25|2");
  EXPECT_EQ(vales(), "5|000001|INV-E|000001|1.75|01|01|-|[Vale gerado automaticamente a partir de uma inversão especial "
                     "cujo origem foi NC 000200]");
  // Altered without changes: the stock as after the first save, the items written afresh.
  const auto k = std::stoll(campo("SELECT Controle FROM tinv"));
  r = creditos::GravaInversao(c(), TipoInversao::Especial, i, k);
  EXPECT_EQ(estoque(), "13|8|9");
  // Two and not four: the alteration removes the old items before it writes the new ones.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM titeminv"), "2");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvale"), "1");
  // Deleted: all three stocks back, the number kept under its kind.
  EXPECT_EQ(creditos::ExcluiInversao(c(), TipoInversao::Especial, std::stoll(campo("SELECT Controle FROM tinv"))), "");
  EXPECT_EQ(estoque(), "10|10|10");
  // The three counts cover the header, its items and its voucher, so nothing is left behind.
  EXPECT_EQ(campo("SELECT CONCAT(COUNT(*), '|', (SELECT COUNT(*) FROM titeminv), '|', (SELECT COUNT(*) FROM tvale)) "
                  "FROM tinv"),
            "0|0|0");
  // Special mix-ups keep their freed numbers under "INV-E", apart from the "INV" ones.
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero) FROM tnumero"), "INV-E000001");
}

TEST_F(Inversoes, AFailedAlterationLeavesTheOldMixUpWhole) {
  creditos::GravaInversao(c(), TipoInversao::Simples, simples(), 0);
  // The snapshot includes the key: a row deleted and inserted again with equal values would still
  // be noticed.
  const std::string antes = campo("SELECT CONCAT_WS('|', Controle, Numero, Total) FROM tinversao") + "/" + vales() + "/" +
                            estoque();
  // Another workstation holds the right product's row: the alteration cannot put its
  // stock back and fails after it has removed the voucher and the row.
  db::Connection outra;
  outra.connect(db_.params());
  // Keeps the second connection's lock until the end of the test, past the final comparison.
  db::Transaction trava(outra);
  // Setting Qtd to itself changes nothing but takes the row lock.
  outra.execute("UPDATE tproduto SET Qtd = Qtd WHERE Controle = :pC", {{"pC", r_}});
  // Cuts the lock wait to one second for this connection, so the test does not sit through the
  // server's default.
  c().execute("SET SESSION innodb_lock_wait_timeout = 1");
  EXPECT_THROW(creditos::GravaInversao(c(), TipoInversao::Simples, simples("-20,00"),
                                       std::stoll(campo("SELECT Controle FROM tinversao"))),
               std::exception);
  // Plain reads are not stopped by the row lock still held, so the comparison can run at once.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Controle, Numero, Total) FROM tinversao") + "/" + vales() + "/" + estoque(),
            antes);
}

TEST_F(Inversoes, TheAuthorizationNamesTheAmountWithoutSignTheMonthOfPrintingAndTheSaleDay) {
  auto i = simples("-1.234,56");
  creditos::GravaInversao(c(), TipoInversao::Simples, i, 0);
  creditos::Autorizacao a;
  // The printing date lies in the month after the issue, which lets the text below show which date
  // each phrase uses. ASSERT, because the rest needs `a` filled in.
  ASSERT_EQ(creditos::AutorizacaoInversao(c(), TipoInversao::Simples, "000001", {2026, 4, 2}, a),
            creditos::ImpressaoInversao::Composta);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("autorizacao.pdf");
  report::writePdf(creditos::TF_RInversaoVale(a), pdf);
  QProcess p;
  // Reads the text back from the finished PDF; the pdftotext program must be installed on the
  // machine.
  p.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(p.waitForFinished());
  // Line breaks depend on the layout; `simplified` turns them into single spaces so that whole
  // sentences can be searched for.
  const QString texto = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  // The amount loses its sign and has no thousands dot, the month and closing date come from the
  // printing day, and 10 March from the sale. The city stored in capitals is printed as "Sao
  // Paulo".
  for (const char* parte :
       {"Eu JOAO VENDEDOR portador do RG: 12.345.678-9 e CPF: 529.982.247-25",
        "desta a empresa PNEUS CENTRO de CNPJ: 11.222.333/0001-81", "pertinentes ao mês de abril de 2026",
        "no valor de R$ 1234,56 referente a inversão de produtos que equivocadamente realizei cujo registro de origem é "
        "NC 000123 do dia 10 de março de 2026.",
        "JOAO VENDEDOR", "Sao Paulo, 02 de abril de 2026"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
  EXPECT_EQ(creditos::AutorizacaoInversao(c(), TipoInversao::Simples, "000009", {2026, 4, 2}, a),
            creditos::ImpressaoInversao::NaoLocalizada);
  creditos::GravaInversao(c(), TipoInversao::Simples, simples("10,00"), 0);
  // The surplus saved just above has number 000002. It exists but is not charged, an answer
  // distinct from "not found".
  EXPECT_EQ(creditos::AutorizacaoInversao(c(), TipoInversao::Simples, "000002", {2026, 4, 2}, a),
            creditos::ImpressaoInversao::NaoCobravel);
  // The origin sale gone: its date cannot be named, nothing is printed.
  c().execute("DELETE FROM tvenda");
  EXPECT_EQ(creditos::AutorizacaoInversao(c(), TipoInversao::Simples, "000001", {2026, 4, 2}, a),
            creditos::ImpressaoInversao::SemVenda);
}

// Drives the real screens. Authorizations go into `previas_` instead of a preview window, and the
// lookup can be replaced by a function that chooses without waiting for a user.
class TelaInversao : public Inversoes {
 protected:
  void SetUp() override {
    Inversoes::SetUp();
    // The hook is shared by the process and this function captures `this`, so TearDown must
    // replace it before the fixture is destroyed.
    creditos::PreviaAutorizacao() = [this](report::Document doc) { previas_.push_back(std::move(doc)); };
  }
  void TearDown() override {
    creditos::PreviaAutorizacao() = [](report::Document) {};
    // Puts back the modal lookup, since a test may have replaced it.
    CadastroInversao::MostraConsulta() = [](QDialog& d) { d.exec(); };
    // Closed screens free themselves: no stale one is left for the next test's lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Inversoes::TearDown();
  }
  template <class T>
  T* abre() {
    // The test does not own the screen: it frees itself after being closed, which is why the tests
    // end with `close`.
    auto* t = new T(c());
    // A fixed day makes the default dates predictable: from 15 March 2026 the due date becomes 31
    // March.
    t->hoje = [] { return rtl::Date{2026, 3, 15}; };
    t->show();
    return t;
  }
  static void origem(CadastroInversao* t, const char* numero) {
    t->EditNumOrigem->setText(numero);
    // Setting the text from code does not emit `editingFinished`, and the lookup of the sale hangs
    // on that signal.
    emit t->EditNumOrigem->editingFinished();
  }
  static void codigo(CadastroInversao* t, const std::string& texto) {
    t->EditCodigo->setText(QString::fromStdString(texto));
    emit t->EditCodigo->editingFinished();
  }
  std::vector<report::Document> previas_;
};

TEST_F(TelaInversao, TheSingleScreenConfirmsSavesAndPrintsTheAuthorization) {
  auto* t = abre<TF_Inversao>();
  t->BotaoInserir->click();
  EXPECT_EQ(t->EditDataVencimento->date(), QDate(2026, 3, 31));
  // An unknown sale is reported and the field emptied, so the bad number cannot stay behind.
  origem(t, "999");
  EXPECT_EQ(s_.lastText(), "Venda não localizada.");
  EXPECT_EQ(t->EditNumOrigem->text(), "");
  origem(t, "123");
  // The short number is filled with zeros to six digits, as the sale is stored.
  EXPECT_EQ(t->EditNumOrigem->text(), "000123");
  EXPECT_EQ(t->DbVendedor->currentText(), "JOAO VENDEDOR");
  ASSERT_EQ(t->DBProdutoErrado->count(), 1);
  t->DBProdutoErrado->setCurrentIndex(0);
  // Saving needs a total worked out by Confirma; before that it is refused.
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Confira os dados e clique no Botão Confirma antes de salvar.");
  codigo(t, "7891234");
  // The bar code typed is replaced by the product's key.
  EXPECT_EQ(t->EditCodigo->text().toLongLong(), r_);
  EXPECT_EQ(t->PanelProdutoCerto->text(), "FILTRO B");
  t->BotaoConfirma->click();
  EXPECT_EQ(t->EditTotal->text(), "-10,00");
  // After the confirmation the fields behind the total are locked, so it cannot fall out of step
  // with them.
  for (QWidget* w : std::initializer_list<QWidget*>{t->BotaoConfirma, t->EditNumOrigem, t->GBProdutoErrado, t->GBProdutoCerto})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  t->BotaoSalvar->click();
  EXPECT_EQ(estoque(), "12|8|10");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total) FROM tinversao"), "000001|-10.00");
  EXPECT_EQ(campo("SELECT Total FROM tvale"), "10.00");
  // Saving a chargeable mix-up prints its authorization once, without a further click.
  ASSERT_EQ(previas_.size(), 1u);
  EXPECT_TRUE(s_.shownContaining("Parabens registro inserido com sucesso."));
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 6)->text(), "FILTRO A");
  EXPECT_EQ(t->DBGrid1->item(0, 8)->text(), "FILTRO B");

  // The menu prints a deficit again, and refuses a surplus.
  t->ImprimirVale->trigger();
  EXPECT_EQ(previas_.size(), 2u);
  // The row is changed behind the screen's back: the refusal that follows shows that the menu goes
  // by the stored total, not by what was printed before.
  c().execute("UPDATE tinversao SET Total = 10.00");
  t->ImprimirVale->trigger();
  EXPECT_EQ(s_.lastText(), "Impressão de autorização de desconto não permitida.");
  EXPECT_EQ(previas_.size(), 2u);
  t->close();
}

TEST_F(TelaInversao, AnAlterationConfirmsAgainAtTodaysPricesAndAnUnknownCodeOpensTheLookup) {
  creditos::GravaInversao(c(), TipoInversao::Simples, simples(), 0);
  auto* t = abre<TF_Inversao>();
  // Answers are queued before the click, because the question is asked and answered inside it.
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(t->EditCodigo->text().toLongLong(), r_);
  EXPECT_EQ(t->DBProdutoErrado->currentData().toLongLong(), w_);
  // Loading the stored mix-up does not count as a confirmation, even with nothing changed.
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Confira os dados e clique no Botão Confirma antes de salvar.");
  // A name typed in part finds nothing: the lookup opens on it and its choice comes back.
  CadastroInversao::MostraConsulta() = [](QDialog& d) { static_cast<TF_ConProduto&>(d).Bt2Click(); };
  // Group 1 lets the product through the group check, and the new price gives (10.00 - 12.50) x 2
  // = -5.00 below.
  c().execute("UPDATE tproduto SET Grupo = 1, Venda = 12.50 WHERE Controle = :pC", {{"pC", x_}});
  codigo(t, "PASTIL");
  EXPECT_EQ(t->EditCodigo->text().toLongLong(), x_);
  EXPECT_EQ(t->PanelProdutoCerto->text(), "PASTILHA");
  t->BotaoConfirma->click();
  EXPECT_EQ(t->EditTotal->text(), "-5,00");
  t->BotaoSalvar->click();
  EXPECT_TRUE(s_.shownContaining("Parabens registro alterado com sucesso."));
  // The old right product is back at 10 and the new one gives up two pieces; the wrong product
  // keeps its gain.
  EXPECT_EQ(estoque(), "12|10|8");
  // The "-" at the end means that the Edit mark is empty again after the save.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total, COALESCE(Edit, '-')) FROM tinversao"), "000001|-5.00|-");
  EXPECT_EQ(campo("SELECT Total FROM tvale"), "5.00");
  // Deleting from the screen frees the number.
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_TRUE(s_.shownContaining("Parabens registro excluido com sucesso."));
  EXPECT_EQ(estoque(), "10|10|10");
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero) FROM tnumero"), "INV000001");
  t->close();
}

TEST_F(TelaInversao, TheSalespersonOfTheUserIsFixed) {
  setConfig("DefiniVendedorAuto", "SIM");
  // User 3 is the one tied to salesperson 2, and must be logged in before the screen is created.
  UsuarioLogado = 3;
  auto* t = abre<TF_Inversao>();
  // The sale now names another salesperson, so finding the sale would change the name on the
  // screen if it were not fixed.
  c().execute("UPDATE tvenda SET Vendedor = 1");
  t->BotaoInserir->click();
  EXPECT_EQ(t->DbVendedor->currentText(), "JOAO VENDEDOR");
  EXPECT_FALSE(t->DbVendedor->isEnabled());
  origem(t, "123");
  EXPECT_EQ(t->DbVendedor->currentText(), "JOAO VENDEDOR");
  t->close();
}

TEST_F(TelaInversao, TheSpecialScreenEntersItemsUpToTheQuantitySold) {
  venda("000200", {{w_, "FILTRO A", "3.00"}});
  c().execute("UPDATE tproduto SET Venda = 8.50 WHERE Controle = :pC", {{"pC", w_}});
  // With these prices each `r_` costs -1.50 and each `x_` brings 1.25 against the 8.50 of `w_`.
  c().execute("UPDATE tproduto SET Venda = 10.00 WHERE Controle = :pC", {{"pC", r_}});
  c().execute("UPDATE tproduto SET Venda = 7.25, Grupo = 1 WHERE Controle = :pC", {{"pC", x_}});
  auto* t = abre<TF_InversaoEspecial>();
  t->BotaoInserir->click();
  origem(t, "200");
  t->DBProdutoErrado->setCurrentIndex(0);
  // Leaving the quantity field runs the check against what was sold; the item is recorded only by
  // BotaoGravarItem.
  const auto item = [&](std::int64_t produto, const char* q) {
    codigo(t, std::to_string(produto));
    t->EditQtd->setText(q);
    emit t->EditQtd->editingFinished();
  };
  item(r_, "3");
  // Entering the code field again drops the unfinished row.
  t->BotaoGravarItem->click();
  ASSERT_EQ(t->ListViewItems->rowCount(), 1);
  // (8.50 - 10.00) x 3.
  EXPECT_EQ(t->ListViewItems->item(0, 5)->text(), "-4,50");
  // A second row beyond what was sold is refused.
  item(x_, "1");
  // Three were sold and three are already entered, so one more would make four.
  EXPECT_EQ(s_.lastText(), "A Quantidade total do produto certo não pode ser maior que a do produto errado.");
  // The first row reopened with 2 replaces its quantity.
  QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
  // The focus event is sent by hand, so the result does not depend on the window really having the
  // focus. The refused row goes and the recorded one stays.
  QApplication::sendEvent(t->EditCodigo, &entra);
  EXPECT_EQ(t->ListViewItems->rowCount(), 1);
  item(r_, "2");
  EXPECT_EQ(t->EditQtd->text(), "2");
  t->BotaoGravarItem->click();
  EXPECT_EQ(t->ListViewItems->item(0, 5)->text(), "-3,00");
  // Once an item is recorded, the sale and the wrong product are locked, because the items were
  // priced and limited by them.
  EXPECT_FALSE(t->EditNumOrigem->isEnabled());
  EXPECT_FALSE(t->GBProdutoErrado->isEnabled());
  // Salvar while an item waits completes it and saves nothing.
  item(x_, "1");
  // This first click only records the waiting item; the second one, below, saves.
  t->BotaoSalvar->click();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tinv"), "0");
  ASSERT_EQ(t->ListViewItems->rowCount(), 2);
  EXPECT_EQ(t->ListViewItems->item(1, 5)->text(), "1,25");
  // -3.00 + 1.25.
  EXPECT_EQ(t->EditTotal->text(), "-1,75");
  // 2 + 1 reaches the three sold, so there is no room for another item and the entry is closed.
  EXPECT_FALSE(t->GBProdutoCerto->isEnabled());
  EXPECT_FALSE(t->BotaoGravarItem->isEnabled());
  t->BotaoSalvar->click();
  EXPECT_TRUE(s_.shownContaining("Parabens registro inserido com sucesso."));
  EXPECT_EQ(estoque(), "13|8|9");
  EXPECT_EQ(campo("SELECT Total FROM tinv"), "-1.75");
  EXPECT_EQ(campo("SELECT Total FROM tvale"), "1.75");
  ASSERT_EQ(previas_.size(), 1u);

  // An alteration shows the stored items; Delete removes one after the question.
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->ListViewItems->rowCount(), 2);
  // The stored 2.00 is shown without its decimals.
  EXPECT_EQ(t->ListViewItems->item(0, 3)->text(), "2");
  t->ListViewItems->setCurrentCell(1, 0);
  s_.queueAnswer(ui::Answer::Yes);
  // The key event goes straight to the table, whose current row is the one to be removed.
  QKeyEvent apaga(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(t->ListViewItems, &apaga);
  EXPECT_EQ(t->ListViewItems->rowCount(), 1);
  EXPECT_EQ(t->EditTotal->text(), "-3,00");
  // With two of the three pieces left in the list, the entry opens again.
  EXPECT_TRUE(t->BotaoGravarItem->isEnabled());
  t->BotaoSalvar->click();
  EXPECT_TRUE(s_.shownContaining("Parabens registro alterado com sucesso."));
  // The stock follows the shorter list: `w_` now gains two only, and `x_` is back to its start.
  EXPECT_EQ(estoque(), "12|8|10");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total) FROM tinv"), "000001|-3.00");
  t->close();
}

// The sale editor's "Outros" opens both registers as the program registers them.
TEST_F(TelaInversao, TheSaleEditorOpensBothRegisters) {
  // Registers the screens before the sale editor is asked to open them.
  creditos::registraTelasCreditos(c());
  auto venda = std::make_unique<TF_Venda>(c());
  venda->show();
  for (const char* item : {"LancamentoInversao", "LancamentoInversaoEspecial"}) {
    // The menu actions are found by object name, so renaming one breaks this lookup.
    auto* a = venda->findChild<QAction*>(item);
    ASSERT_TRUE(a) << item;
    std::string aberta;
    // `trigger` does not return while the modal screen is open. The timer, set beforehand, fires
    // inside the screen's own event loop, notes its class and closes it; if none opens, `aberta`
    // stays empty and the comparison fails.
    QTimer::singleShot(0, [&aberta] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        aberta = m->metaObject()->className();
        static_cast<QDialog*>(m)->reject();
      }
    });
    a->trigger();
    EXPECT_EQ(aberta, std::string("T") + (std::string(item) == "LancamentoInversao" ? "F_Inversao" : "F_InversaoEspecial"));
  }
  EXPECT_FALSE(s_.shownContaining("não está disponível"));
}

// Settling a mix-up accepts a date before its issue and leaves its voucher open; the
// authorization from the menu takes the right to print.
TEST_F(TelaInversao, SettlingBeforeTheIssueAndTheRightToPrint) {
  creditos::GravaInversao(c(), TipoInversao::Simples, simples(), 0);
  auto* t = abre<TF_Inversao>();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  s_.queueAnswer(ui::Answer::Yes);
  // The settlement date typed is two weeks before the issue of 15 March.
  s_.queueInput("01/03/2026");
  t->BotaoQuitar->click();
  EXPECT_EQ(campo("SELECT Quitacao FROM tinversao"), "2026-03-01");
  // Settling from this screen touches the mix-up alone, unlike an alteration, which passes its
  // date on to the voucher.
  EXPECT_EQ(campo("SELECT COALESCE(Quitacao, 'aberto') FROM tvale"), "aberto");
  t->close();

  // Fills tfuncao, from which the grants below are selected; with it empty the role would get no
  // rows.
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', 'N')");
  // Grants the functions of this screen except printing, so the refusal can only come from that
  // one right.
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, IF(Nome = 'Botao Imprimir', "
              "'N', 'S') FROM tfuncao WHERE Formulario = 'TF_Inversao'");
  // The role is changed before the new screen is created.
  PapelLogado = 2;
  t = abre<TF_Inversao>();
  // The mix-up was settled above, so the status choice is switched before the test counts on
  // seeing it in the grid.
  t->RGStatusT->click();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->ImprimirVale->trigger();
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  // The refusal comes before any document is built for the preview.
  EXPECT_TRUE(previas_.empty());
  t->close();
}

}  // namespace
