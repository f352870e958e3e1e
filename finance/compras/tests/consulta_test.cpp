// The purchase and order lists' tools and the purchase reports on the private server: the
// description copied, the supplier and plate corrections carried to the order, each
// reaching only its own supplier's document; the printed form of a purchase and of an
// order; the nine reports (period bounds, subjects, sums kept apart in the comparison of
// purchases and sales); the list's highlighting of an NF-e without its XML; the filter
// forms and the quick search.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "access/Logado.h"
#include "finance/compras/ConsultaCompra.h"
#include "finance/compras/FCompra.h"
#include "finance/compras/FRCompraFiltro.h"
#include "finance/compras/ImpressaoCompra.h"
#include "finance/compras/Pedido.h"
#include "finance/compras/RelatoriosCompra.h"
#include "platform/report/exports.h"
#include "platform/report/pdf.h"
#include "platform/testing/modais.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using compras::Decimal;
// Reads a figure as the screens show it, with a decimal comma. The result is dereferenced
// unchecked, so pass only well-formed literals.
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

// Gives the tests a logged-in user, the registers a purchase refers to, and helpers to save
// purchases. Supplier 3 owns the purchases, 4 holds a purchase under the same number, and 5 is the
// target of the supplier correction.
class Consulta : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    // Full access, as the report form checks the role; one test takes it away to see the report
    // withheld.
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    c().execute("INSERT INTO tusuario (Controle, Nome) VALUES (1, 'ANA')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL'), (4, 'OUTRO'), (5, 'CERTO')");
    c().execute("INSERT INTO tcomp (Controle, Nome) VALUES (2, 'COMPRADOR')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, DiasPV, DiasDV, PedeDetalha) VALUES (5, 'BOLETO', "
                "'BOLETO', 30, 30, 'NAO')");
    // The two products below use groups 1 and 2. Groups 3 and 4 have no product and appear only on
    // rows inserted directly, which makes those rows easy to tell apart in the reports.
    c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (1, 'PNEUS'), (2, 'OLEOS'), (3, 'FILTROS'), (4, 'VELAS')");
    pneu_ = produto("PNEU 175/70", "10.00", "15.00", "0", "00 - MERCADORIA", ", Grupo", ", 1");
    oleo_ = produto("OLEO 5W30", "10.00", "15.00", "0", "00 - MERCADORIA", ", Grupo", ", 2");
  }
  // The logged-in role and user are globals that outlive the fixture, so they are cleared for
  // whatever test runs next.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  compras::ItemCompra item(std::int64_t produto, const char* descricao, const char* qtd, const char* custo) {
    compras::ItemCompra i;
    i.produto = produto;
    i.descricao = descricao;
    i.valores.custo = d(custo);
    i.valores.qtd = d(qtd);
    i.valores.total = compras::TotalItem(i.valores.custo, i.valores.qtd, {});
    i.estoque = {d(custo), d("50"), d("15,00")};
    return i;
  }
  // A purchase of supplier 3 dated `data`, in `parcelas` instalments from that day.
  std::string compra(rtl::Date data, std::vector<compras::ItemCompra> itens, int parcelas = 0,
                     const std::string& obs = "") {
    compras::Compra k;
    k.fornecedor = 3;
    k.comprador = 2;
    k.tipoPagamento = 5;
    k.data = data;
    k.docFiscal = "NF-E";
    // Gives nine digits, 000000101 for the first purchase of a test, 000000102 for the second. The
    // tests quote these numbers, so the order of their calls to this helper matters.
    k.numFiscal = "000000" + std::to_string(100 + ++notas_);
    k.obs = obs;
    k.itens = std::move(itens);
    for (const auto& i : k.itens) k.total += i.valores.total;
    k.parcela = parcelas;
    // With no instalments the list is empty and the purchase has no payables.
    k.parcelas = compras::ParcelasCompra(k.total, parcelas, data, 30, 30);
    const auto r = compras::GravaCompra(c(), k, {}, {}, {data, {10, 0, 0}});
    // EXPECT and not ASSERT, because an ASSERT needs a function returning void. After a refusal
    // the test goes on with the number as returned.
    EXPECT_EQ(r.recusa, "");
    return r.numero;
  }
  // Another supplier's purchase under the same number, as older data may hold.
  void mesmoNumeroOutroFornecedor(const std::string& numero) {
    // Written straight to the table, since a save would draw a number of its own. The total of 99
    // and the plate in the note are there to show up wherever a query matches by number and
    // forgets the supplier.
    c().execute("INSERT INTO tcompras (Documento, Numero, Fornecedor, Data, Total, Obs) VALUES ('COM', :pN, 4, "
                "'2026-03-05', 99, 'ABC-1234')",
                {{"pN", numero}});
    // The item carries group 3 although its product is registered in group 1, so a report grouping
    // by the item's own column lists it under FILTROS.
    c().execute("INSERT INTO titemcompra (Documento, Numero, Fornecedor, Produto, Obs, Quantidade, PrecoCusto, Total, "
                "Data, Grupo) VALUES ('COM', :pN, 4, :pP, 'ALHEIO', 1, 99, 99, '2026-03-05', 3)",
                {{"pN", numero}, {"pP", pneu_}});
  }
  std::int64_t pneu_ = 0, oleo_ = 0;
  int notas_ = 0;
};

TEST_F(Consulta, CopyAndCorrectionsReachOnlyTheSupplierOfTheDocument) {
  // Lines of 22,00 and 15,00 make 37,00, in two instalments. The plate stands in the note in both
  // cases, after two leading blanks.
  const std::string n = compra({2026, 3, 1}, {item(pneu_, "PNEU 175/70", "2", "11,00"), item(oleo_, "OLEO", "1,5", "10,00")},
                               2, "  Placa abc-1234 do carro ABC-1234");
  mesmoNumeroOutroFornecedor(n);
  // The description keeps the note exactly as typed, leading blanks included.
  EXPECT_EQ(compras::DescricaoDocumento(c(), {"COM", n, 3}),
            "2 - PNEU 175/70 Unit. R$ 11,00 Total R$ 22,00 \n1,5 - OLEO Unit. R$ 10,00 Total R$ 15,00 \n\n"
            "Total Geral R$ 37,00\n\n  Placa abc-1234 do carro ABC-1234\n");
  // An order that became this purchase.
  c().execute("INSERT INTO tped (Documento, Numero, Fornecedor, DocCompra, NumCompra, Obs) VALUES ('PED', '000009', 3, "
              "'COM', :pN, 'x')",
              {{"pN", n}});
  c().execute("INSERT INTO titemped (Documento, Numero, Fornecedor, Produto) VALUES ('PED', '000009', 3, :pP)",
              {{"pP", pneu_}});

  // The plate: checked as typed, replaced whatever its case.
  struct Caso {
    // The plate to replace, the one to put in its place, and the refusal expected, empty when the
    // correction is done.
    const char *errada, *certa, *recusa;
  };
  // The three refusals come first and must leave the note alone, for the last case needs ABC-1234
  // still in it. ABC1234 is refused for want of its hyphen, while XYZ1D23, with a letter among the
  // digits, passes without one.
  const Caso casos[] = {{"ABC1234", "XYZ-9876", "Placa errada invalida."},
                        {"ABC-9999", "XYZ-9876", "Placa errada não encontrada na observação."},
                        {"ABC-1234", "XYZ98", "Placa certa invalida."},
                        {"ABC-1234", "XYZ1D23", ""}};
  for (const auto& k : casos) EXPECT_EQ(compras::CorrigePlacaCompra(c(), {"COM", n, 3}, k.errada, k.certa), k.recusa)
                                  << k.errada << " " << k.certa;
  // Both spellings are replaced, and the leading blanks are gone from the stored note.
  EXPECT_EQ(campo("SELECT Obs FROM tcompras WHERE Fornecedor = 3"), "Placa XYZ1D23 do carro XYZ1D23");
  // The order's note was only x, so the corrected text is copied over it whole and not searched
  // for the plate.
  EXPECT_EQ(campo("SELECT Obs FROM tped"), "Placa XYZ1D23 do carro XYZ1D23");
  // The same number and the same plate, but another supplier: unchanged.
  EXPECT_EQ(campo("SELECT Obs FROM tcompras WHERE Fornecedor = 4"), "ABC-1234");

  // The supplier: the purchase, its items, its payables and its order move; the other
  // supplier's purchase of that number stays.
  EXPECT_EQ(compras::CorrigeFornecedorCompra(c(), {"COM", n, 3}, 77), "Fornecedor não encontrado.");
  ASSERT_EQ(compras::CorrigeFornecedorCompra(c(), {"COM", n, 3}, 5), "");
  // In order: purchases, items, payables, order, order item. The 4 in the first two parts is the
  // other supplier's purchase with its item; everything else has moved from 3 to 5.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(Fornecedor ORDER BY Fornecedor) FROM tcompras), (SELECT "
                  "GROUP_CONCAT(Fornecedor ORDER BY Controle) FROM titemcompra), (SELECT GROUP_CONCAT(Fornecedor) FROM "
                  "tcontasp), (SELECT Fornecedor FROM tped), (SELECT Fornecedor FROM titemped))"),
            "4,5|5,5,4|5,5|5|5");
  EXPECT_EQ(compras::DescricaoDocumento(c(), {"COM", n, 3}), "") << "no purchase of that supplier is left";
}

// The text pdftotext reads from the document written as PDF, lines joined by blanks.
QString TextoPdf(const report::Document& doc) {
  // Goes through a real PDF file and the pdftotext program, which must be installed. If it fails
  // the text is empty, and the tests then fail on the words they look for.
  testing_support::TempDir d;
  const auto pdf = d.path() / "doc.pdf", txt = d.path() / "doc.txt";
  report::writePdf(doc, QString::fromStdString(pdf.string()));
  if (std::system(("pdftotext '" + pdf.string() + "' '" + txt.string() + "'").c_str()) != 0) return {};
  // Runs of blanks and line breaks become single blanks, so the expected phrases do not depend on
  // the page layout.
  return QString::fromStdString(testing_support::readFile(txt)).simplified();
}

TEST_F(Consulta, ThePrintedFormOfAPurchaseAndOfAnOrder) {
  vendas::EmpresaVenda e;
  e.empresa = "AUTO PECAS BOA VIAGEM";
  const std::string n = compra({2026, 3, 1}, {item(pneu_, "PNEU 175/70", "2", "50,00")}, 2, "ENTREGA RAPIDA");
  // The time of printing is passed in, which makes the "Imp:" line predictable.
  const QString t = TextoPdf(compras::ImprimeDocumentoCompra(c(), {"COM", n, 3}, e, {{2026, 3, 2}, {9, 0, 0}}));
  // 2 at 50,00 are 100,00, in two instalments of 50,00. The due dates count 30 days from 01/03,
  // giving 31/03, and 30 more, giving 30/04.
  for (const char* esperado : {"AUTO PECAS BOA VIAGEM", "Listagem da Nota de Compra", "Imp: 02/03/2026 09:00:00",
                               "Fornecedor: PNEUS SUL", "Tipo de pagamento: BOLETO", "PNEU 175/70", "50,00", "100,00",
                               "ENTREGA RAPIDA", "Parcelamento: [50,00 para 31/03/2026] [50,00 para 30/04/2026]"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();

  auto p = compras::Compra{};
  p.fornecedor = 3;
  p.comprador = 2;
  p.tipoPagamento = 5;
  p.data = {2026, 3, 3};
  // The order states two instalments but has no list of values and dates, and its printed form has
  // no "Parcelamento:" line.
  p.parcela = 2;
  p.itens = {item(oleo_, "OLEO 5W30", "3", "10,00")};
  p.total = d("30,00");
  ASSERT_EQ(compras::GravaPedido(c(), p, {}).recusa, "");
  // Orders are numbered apart from purchases: this one is 000001 although a purchase was saved
  // before it.
  const QString o = TextoPdf(compras::ImprimeDocumentoCompra(c(), {"PED", "000001", 3}, e, {{2026, 3, 3}, {9, 0, 0}}));
  EXPECT_TRUE(o.contains("Listagem da Nota do Pedido")) << o.toStdString();
  EXPECT_TRUE(o.contains("OLEO 5W30"));
  EXPECT_FALSE(o.contains("Parcelamento:"));
  // The right number under the wrong supplier gives an empty document, not someone else's order.
  EXPECT_TRUE(report::toText(compras::ImprimeDocumentoCompra(c(), {"PED", "000001", 4}, e, {})).isEmpty());
}

TEST_F(Consulta, ReportsByPeriodSubjectAndTheComparisonKeepsPurchasesAndSalesApart) {
  const std::string a = compra({2026, 3, 1}, {item(pneu_, "PNEU A", "1", "10,00"), item(pneu_, "PNEU B", "1", "10,00")});
  // The last day of the period, to be included; the next purchase falls one day later and must
  // stay out.
  compra({2026, 3, 31}, {item(oleo_, "OLEO", "2", "20,00")});
  compra({2026, 4, 1}, {item(oleo_, "OLEO FORA", "1", "5,00")});
  mesmoNumeroOutroFornecedor(a);
  // The tyre group: two purchase items of 10,00 and three sale items of 5,00; the plugs
  // only sold.
  c().execute("INSERT INTO titemvenda (Documento, Numero, Data, Quantidade, Total, Grupo) VALUES ('NC', '000001', "
              "'2026-03-02', 1, 5, 1), ('NC', '000001', '2026-03-02', 1, 5, 1), ('NC', '000002', '2026-03-03', 1, 5, 1), "
              "('NC', '000003', '2026-03-04', 2, 7.5, 3), ('NC', '000004', '2026-03-04', 1, 3, 4), ('NC', '000005', "
              "'2026-04-04', 1, 8, 1)");
  const rtl::Date de{2026, 3, 1}, ate{2026, 3, 31};
  // Flattens a report into one string: each cell ends with a bar, each row with a semicolon, and
  // each total starts with an equals sign. Two bars together are an empty cell.
  const auto linhas = [&](compras::RelatorioCompra r, std::int64_t chave = 0) {
    const auto l = compras::MontaRelatorioCompra(c(), r, chave, de, ate);
    std::string t;
    for (const auto& x : l.linhas) {
      for (const auto& v : x) t += v + "|";
      t += ";";
    }
    for (const auto& x : l.totais) t += "=" + x;
    return t;
  };
  using R = compras::RelatorioCompra;
  // Sold comes first, then bought. Joining the tyre group's two purchase items to its three sale
  // items would make six rows, 30,00 sold and 60,00 bought, in place of 15,00 and 20,00. A group
  // with only one of the two sides is still listed, the other left blank.
  EXPECT_EQ(linhas(R::GrupoComparativo),
            "FILTROS|R$ 7,50|R$ 99,00||;OLEOS||R$ 40,00||;PNEUS|R$ 15,00|R$ 20,00||;VELAS|R$ 3,00|||;=Total: "
            "Vendido R$ 25,50   Comprado R$ 159,00");
  // Supplier 3 alone, the last day of the period included, April left out.
  EXPECT_EQ(linhas(R::FornecedorPadrao, 3),
            "COMPRADOR|01/03/2026|COM|000001|NF-E|000000101|R$ 20,00|;COMPRADOR|31/03/2026|COM|000002|NF-E|"
            "000000102|R$ 40,00|;=Total: R$ 60,00");
  // Items joined to their own purchase: the other supplier's purchase of number 000001
  // adds no line.
  EXPECT_EQ(linhas(R::FornecedorDetalhe, 3),
            "PNEU A|01/03/2026|COM|000001|NF-E|000000101|R$ 10,00|1|R$ 0,00|R$ 10,00|;PNEU B|01/03/2026|COM|000001|"
            "NF-E|000000101|R$ 10,00|1|R$ 0,00|R$ 10,00|;OLEO|31/03/2026|COM|000002|NF-E|000000102|R$ 20,00|2|R$ "
            "0,00|R$ 40,00|;=Total: R$ 60,00");
  // No supplier is asked for here, so the other supplier's 99,00 counts: 99,00 + 40,00 + 20,00 =
  // 159,00.
  EXPECT_EQ(linhas(R::GrupoAninhado), "FILTROS|R$ 99,00|;OLEOS|R$ 40,00|;PNEUS|R$ 20,00|;=Total: R$ 159,00");
  EXPECT_EQ(linhas(R::GrupoDetalhe, 2),
            "OLEO|31/03/2026|COM|000002|R$ 20,00|2|R$ 0,00|R$ 40,00|;=Qtd. Total.: 2=Valor Total.: R$ 40,00");
  const auto produto = compras::MontaRelatorioCompra(c(), R::ProdutoDetalhe, oleo_, de, ate);
  // The title names the product as its purchase item in the period describes it: OLEO, not the
  // registered OLEO 5W30 nor April's OLEO FORA.
  EXPECT_EQ(produto.titulo, "Listagem todas as Compras unico Produto detalhe - Produto: OLEO - Período: 01/03/2026 a "
                            "31/03/2026");
  const auto vazio = compras::MontaRelatorioCompra(c(), R::Dia, 0, {2027, 1, 1}, {2027, 1, 31});
  // A period without purchases gives no rows but still a total.
  EXPECT_TRUE(vazio.linhas.empty());
  EXPECT_EQ(vazio.totais, std::vector<std::string>{"Total: R$ ,00"});
  // Totals drop the zero before the comma, unlike the cells of the rows, which show R$ 0,00.
  EXPECT_EQ(compras::TotalRelatorio(d("0,50")), "R$ ,50");
  EXPECT_EQ(compras::TotalRelatorio(d("1234,56")), "R$ 1.234,56");
}

TEST_F(Consulta, TheListHighlightsAnNFeWithoutItsXMLWhenTheSettingAsks) {
  compra({2026, 3, 1}, {item(pneu_, "PNEU", "1", "10,00")});
  // The second of three purchases is given its XML below, the first becomes an NFC-E, and the
  // third stays an NF-E without a file, the only one to be highlighted.
  const std::string comXML = compra({2026, 3, 2}, {item(pneu_, "PNEU", "1", "10,00")});
  // 000000102 is the fiscal number the helper gave to that second purchase.
  c().execute("INSERT INTO tarquivofiscalcom (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal) VALUES ('COM', "
              ":pN, 'NF-E', '000000102', 'x')",
              {{"pN", comXML}});
  c().execute("UPDATE tcompras SET DocFiscal = 'NFC-E' WHERE Numero = '000001'");
  compra({2026, 3, 3}, {item(pneu_, "PNEU", "1", "10,00")});
  // Opens a new list on each call, after the setting was written, and returns each row's number
  // with its colour, in the order shown. The number is read from column 3 and the colour from
  // column 1.
  const auto cores = [&] {
    TF_Compra t(c());
    // Fixes today's date, on which the list's opening period depends; with the real clock the
    // March purchases would drop out of it.
    t.hoje = [] { return rtl::Date{2026, 3, 20}; };
    t.show();
    std::string r;
    for (int i = 0; i < t.DBGrid1->rowCount(); ++i)
      r += t.DBGrid1->item(i, 3)->text().toStdString() + ":" +
           (t.DBGrid1->item(i, 1)->background().color() == QColor(255, 160, 122) ? "destaque" : "-") + " ";
    return r;
  };
  setConfig("PintaCompraNFeSemXmlArmazenado", "SIM");
  EXPECT_EQ(cores(), "000003:destaque 000002:- 000001:- ");
  setConfig("PintaCompraNFeSemXmlArmazenado", "NAO");
  EXPECT_EQ(cores(), "000003:- 000002:- 000001:- ");
}

TEST_F(Consulta, TheListsPeriod) {
  // February's purchase lies outside the opening period but within the last 30 days, which tells
  // the two apart.
  compra({2026, 2, 27}, {item(pneu_, "PNEU", "1", "10,00")});
  compra({2026, 3, 1}, {item(pneu_, "PNEU", "1", "10,00")});
  compra({2026, 3, 2}, {item(pneu_, "PNEU", "1", "10,00")});
  TF_Compra t(c());
  t.hoje = [] { return rtl::Date{2026, 3, 20}; };
  t.show();
  const auto numeros = [&] {
    std::string r;
    for (int i = 0; i < t.DBGrid1->rowCount(); ++i) r += t.DBGrid1->item(i, 3)->text().toStdString() + " ";
    return r;
  };
  EXPECT_EQ(numeros(), "000003 000002 ") << "from the first day of this month";
  t.EditDia->setText("2");
  t.BotaoConsultar->click();
  EXPECT_EQ(numeros(), "000003 ");
  // One day beyond the fixed today, the 20th.
  t.EditDia->setText("21");
  t.BotaoConsultar->click();
  EXPECT_EQ(numeros(), "") << "a day after today";
  t.ComboBoxPeriodo->setCurrentIndex(1);
  // 30 days back from 20 March. The rows are checked without a click on the button, so choosing
  // the period alone refreshes the list.
  EXPECT_EQ(t.DataInicial->date(), QDate(2026, 2, 18)) << "the last 30 days";
  EXPECT_EQ(numeros(), "000003 000002 000001 ");
  // Both ends count: the purchase of 1 March, the last day, is found, while those of 27 February
  // and 2 March are not.
  t.DataInicial->setDate(QDate(2026, 2, 28));
  t.DataFinal->setDate(QDate(2026, 3, 1));
  t.BotaoConsultar->click();
  EXPECT_EQ(numeros(), "000002 ");
  // The third choice ignores the dates just typed and brings every purchase back.
  t.ComboBoxPeriodo->setCurrentIndex(2);
  EXPECT_EQ(numeros(), "000003 000002 000001 ");
  // The quick search waits for a third character; a quote is text.
  t.EditCriterioRapido->setText("00");
  EXPECT_EQ(numeros(), "000003 000002 000001 ");
  t.EditCriterioRapido->setText("'03");
  EXPECT_EQ(numeros(), "");
  t.EditCriterioRapido->setText("003");
  EXPECT_EQ(numeros(), "000003 ");
}

TEST_F(Consulta, FilterFormsAskForTheirSubjectAndTheQuickSearchPadsTheNumber) {
  compra({2026, 3, 1}, {item(pneu_, "PNEU", "1", "10,00")});
  std::vector<acesso::Listagem> impressos;
  // Takes the place of the printing, so reports are collected here. The hook is global and refers
  // to a local vector, hence its reset to null further down.
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressos.push_back(l); };
  TF_RCompraFiltro f(c(), "TF_RCompraFornecedor");
  f.hoje = [] { return rtl::Date{2026, 3, 20}; };
  f.show();
  // The form is opened for the supplier reports, and this label's text decides which of them is
  // printed: it leads to TF_RCompraFornecedorDetalhe below.
  f.Label4->setText("Compras por Fornecedor Detalhe");
  f.BitBtn1->click();
  EXPECT_TRUE(impressos.empty());
  EXPECT_EQ(s_.lastText(), "O Fornecedor tem que ser preenchido.");
  // The combo box is searched by the supplier's key, stored as a 64-bit value, and not by the name
  // shown.
  f.Escolha->setCurrentIndex(f.Escolha->findData(QVariant::fromValue<qlonglong>(3)));
  f.BitBtn1->click();
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_EQ(impressos[0].relatorio, "TF_RCompraFornecedorDetalhe");
  // The period was not typed: it runs from the first of the month to the fixed today.
  EXPECT_EQ(impressos[0].titulo, "Listagem todas as Compras unico Fornecedor detalhe - Fornecedor: PNEUS SUL - "
                                 "Período: 01/03/2026 a 20/03/2026");
  EXPECT_EQ(impressos[0].linhas.size(), 1u);
  // A role without the right to view purchases gets no report.
  c().execute("UPDATE tpapel SET AcessoCompleto = 'N'");
  // The form is still the one opened with full access, so the right is checked at each click and
  // not only on opening.
  f.BitBtn1->click();
  EXPECT_EQ(impressos.size(), 1u);
  c().execute("UPDATE tpapel SET AcessoCompleto = 'S'");
  acesso::ImprimeListagem() = nullptr;

  struct Caso {
    const char *doc, *numero, *padded, *campo;
  };
  // NF-E is padded to nine digits and looked up by fiscal number, COM to six and by the purchase's
  // own number. NFS is searched as typed, with no zeros added.
  for (const Caso& k : {Caso{"NF-E", "123", "000000123", "Numero Fiscal"}, Caso{"COM", "45", "000045", "Numero"},
                        Caso{"NFS", "77", "77", "Numero Fiscal"}}) {
    TF_ListCompra l(c());
    std::string campo, texto;
    // Receives the purchase list that the picker would show. Its field and search text are copied
    // to strings while the dialog is at hand.
    l.mostraCompra = [&](QDialog& d) {
      auto& t = static_cast<TF_Compra&>(d);
      campo = t.ComboBoxCampos->currentText().toStdString();
      texto = t.EditCriterioRapido->text().toStdString();
    };
    l.EditDoc->setCurrentIndex(l.EditDoc->findText(k.doc));
    l.EditNumero->setText(k.numero);
    l.BitBtn1->click();
    EXPECT_EQ(texto, k.padded) << k.doc;
    EXPECT_EQ(campo, k.campo) << k.doc;
  }
}

// The purchase found by its number, in the program's own composition: shown modally on the
// purchase found and left with Esc, it frees itself when it closes, once, and the picker
// goes on.
TEST_F(Consulta, ThePurchaseOpenedByItsNumberIsFreedOnce) {
  compra({2026, 3, 1}, {item(pneu_, "PNEU", "1", "10,00")});
  std::vector<int> linhas;
  // Called for modal windows as they appear. Esc must be sent from here, because the click below
  // does not return until the purchase list has closed.
  testing_support::RespondeModais responde([&](QWidget* m) {
    if (auto* t = qobject_cast<TF_Compra*>(m)) linhas.push_back(t->DBGrid1->rowCount());
    QTest::keyClick(m, Qt::Key_Escape);
    return true;
  });
  TF_ListCompra l(c());
  l.show();
  l.EditDoc->setCurrentIndex(l.EditDoc->findText("COM"));
  l.EditNumero->setText("1");
  l.BitBtn1->click();
  // Exactly one modal window was seen, so no message or second list came up on the way.
  EXPECT_EQ(responde.vistos, std::vector<std::string>{"F_Compra"});
  // The list was already narrowed to the purchase when it appeared, though only 1 was typed for
  // 000001.
  EXPECT_EQ(linhas, std::vector<int>{1});
  EXPECT_TRUE(l.isVisible());
}

}  // namespace
