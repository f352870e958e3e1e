// The product's movement list on its edit page, over sales saved by the sale save and the
// purchases, complementary notes and mix-up corrections of the tables their areas declare.
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "registry/products/Agendamento.h"
#include "registry/products/ConsultaNCM.h"
#include "registry/products/FProd.h"
#include "registry/products/ListaMovimento.h"
#include "registry/products/MovimentoProduto.h"
#include "registry/products/PrecoGenerico.h"
#include "registry/tests/VendaRegistro.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class Movimento : public BaseVendas {
 protected:
  Movimento() : BaseVendas("Produto") {}
  void SetUp() override {
    BaseVendas::SetUp();
    ana_ = insere("tcli", "Nome", "ANA", "", "");
    bia_ = insere("tcli", "Nome", "BIA", "", "");
    c().execute("INSERT INTO tveic (Cliente, Placa, KmMediaDia) VALUES (:pC, 'ABC1D23', '40')", {{"pC", ana_}});
    carro_ = static_cast<std::int64_t>(c().query("SELECT MAX(Controle) AS c FROM tveic")[0]["c"].asInt());
    oleo_ = insere("tproduto", "Produto", "OLEO 20W50", ", Custo, Venda, Qtd", ", 20, 40, 500");
    filtro_ = insere("tproduto", "Produto", "FILTRO", ", Custo, Venda, Qtd", ", 10, 25, 500");
  }
  static QStringList coluna(const QTreeWidget* l, int c) {
    QStringList s;
    for (int i = 0; i < l->topLevelItemCount(); ++i) s << l->topLevelItem(i)->text(c);
    return s;
  }
  std::int64_t ana_ = 0, bia_ = 0, carro_ = 0, oleo_ = 0, filtro_ = 0;
};

TEST_F(Movimento, ViewingAProductListsItsFiftyNewestSalesWithCustomerPlateAndAmounts) {
  // 55 sales of the oil on 55 days, the last one with the vehicle, and one of another product.
  for (int i = 0; i < 55; ++i) {
    VendaTeste v{ana_, 1, rtl::Date{2026, 1, 1}.addDays(i), -1, {{oleo_, "40,00", "2"}}};
    if (i == 54) v = {bia_, 1, rtl::Date{2026, 1, 1}.addDays(i), -1, {{oleo_, "1.250,50", "1,5"}, {filtro_, "25,00", "1"}}};
    ASSERT_FALSE(GravaVendaTeste(c(), v).empty());
  }
  ASSERT_FALSE(GravaVendaTeste(c(), {ana_, 1, {2026, 2, 26}, carro_, {{filtro_, "25,00", "1"}}}).empty());

  auto* t = new TF_Prod(c());
  t->show();
  t->EditCriterioRapido->setText("OLEO");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  t->BotaoVisualizar->click();
  auto* l = t->findChild<ListaMovimento*>("ListViewItems");
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->topLevelItemCount(), 50);
  EXPECT_EQ(l->headerItem()->text(1), "Cliente - Fornecedor - Vendedor");
  for (int c = 0; c < l->columnCount(); ++c)  // every caption whole
    EXPECT_GE(l->columnWidth(c), l->header()->fontMetrics().horizontalAdvance(l->headerItem()->text(c)))
        << l->headerItem()->text(c).toStdString();
  // Newest first: the 55th sale (25/02/2026), then the 54th; the five oldest are not listed.
  QStringList primeira;
  for (int c = 0; c < 10; ++c) primeira << l->topLevelItem(0)->text(c);
  EXPECT_EQ(primeira, (QStringList{"VENDA", "BIA", "NC", "000055", "24/02/2026", "1.250,50", "1,5", "1.875,75", "", ""}));
  EXPECT_EQ(l->topLevelItem(1)->text(4), "23/02/2026");
  EXPECT_EQ(l->topLevelItem(1)->text(7), "80,00");
  EXPECT_EQ(l->topLevelItem(49)->text(4), "06/01/2026");
  EXPECT_FALSE(coluna(l, 3).contains("000056"));  // the filter's sale

  // The filter: its two sales, the one with the vehicle's plate first.
  t->BotaoCancelar->click();
  t->EditCriterioRapido->setText("FILTRO");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  t->BotaoVisualizar->click();
  ASSERT_EQ(l->topLevelItemCount(), 2);
  EXPECT_EQ(coluna(l, 1), (QStringList{"ANA", "BIA"}));
  EXPECT_EQ(coluna(l, 8), (QStringList{"ABC1D23", ""}));

  // Inserting shows an empty list.
  t->BotaoCancelar->click();
  t->BotaoInserir->click();
  EXPECT_EQ(l->topLevelItemCount(), 0);
  delete t;
}

// Opens the product named `nome` in view mode and answers its movement list.
ListaMovimento* visualiza(TF_Prod* t, const char* nome) {
  t->EditCriterioRapido->setText(nome);
  if (t->DBGrid1->rowCount() != 1) return nullptr;
  t->DBGrid1->selectRow(0);
  t->BotaoVisualizar->click();
  return t->findChild<ListaMovimento*>("ListViewItems");
}

QStringList linha(const QTreeWidget* l, int i) {
  QStringList s;
  for (int c = 0; c < 10; ++c) s << l->topLevelItem(i)->text(c);
  return s;
}

TEST_F(Movimento, PurchasesNotesAndMixUpsAreListedWithTheirPartiesAndStates) {
  const auto forn = insere("tforn", "Nome", "DISTRIBUIDORA SUL", "", "");
  const auto cliente = insere("tforn", "Nome", "OFICINA NORTE", "", "");
  const auto fita = insere("tproduto", "Produto", "FITA VEDA", ", Custo, Venda, Qtd", ", 3, 6, 10");
  c().execute("INSERT INTO tvend (Controle, Nome) VALUES (2, 'CARLOS')");
  // One sale of the oil (the origin of the mix-ups).
  const auto venda = GravaVendaTeste(c(), {ana_, 2, {2026, 3, 1}, -1, {{oleo_, "40,00", "1"}}});
  ASSERT_FALSE(venda.empty());
  // A purchase of oil and filter, as the purchase save writes header and items.
  c().execute(
      "INSERT INTO tcompras (Documento, Numero, DocFiscal, NumFiscal, Fornecedor, Data, TipoCompra, Parcela, Total,"
      " Finalizada, Valor, Desconto) VALUES ('COM', '000007', 'NF-E', '000000123', :pF, '2026-03-02', 1, 0, 224.50,"
      " 'SIM', 230.00, 5.50)",
      {{"pF", forn}});
  c().execute(
      "INSERT INTO titemcompra (Documento, Numero, Fornecedor, Produto, Quantidade, PrecoCusto, VlrDesconto, Total,"
      " Data, Obs) VALUES ('COM', '000007', :pF, :pO, 12.5, 18.40, 5.50, 224.50, '2026-03-02', 'OLEO 20W50'),"
      " ('COM', '000007', :pF, :pT, 1, 0, 0, 0, '2026-03-02', 'FILTRO')",
      {{"pF", forn}, {"pO", oleo_}, {"pT", filtro_}});
  // An outgoing note to a branch still waiting for its acceptance there, and an incoming
  // note from the supplier, not shared.
  c().execute(
      "INSERT INTO tcompl (Documento, Numero, Tipo, Destinatario, Data, Vendedor, Valor, Desconto, Total, Finalizada,"
      " Compartilhada) VALUES ('CPT', '000001', 'SAIDA', :pC, '2026-03-03', 2, 80, 0, 80, 'S', 'AA'),"
      " ('CPT', '000002', 'ENTRADA', :pF, '2026-03-04', 2, 20, 0, 20, 'S', NULL)",
      {{"pC", cliente}, {"pF", forn}});
  c().execute(
      "INSERT INTO titemcompl (Documento, Numero, Data, NumMaterial, Produto, Quantidade, Custo, Total, VlrDesconto,"
      " NumItem) VALUES ('CPT', '000001', '2026-03-03', :pO, 'OLEO 20W50', 2, 40, 80, 0, 1),"
      " ('CPT', '000002', '2026-03-04', :pO, 'OLEO 20W50', 0.5, 40, 20, 0, 1)",
      {{"pO", oleo_}});
  // The oil handed over in place of the filter, and in place of the filter and the tape.
  c().execute(
      "INSERT INTO tinversao (Vendedor, Emissao, Vencimento, Documento, Numero, Total, DocOrigem, NumOrigem,"
      " NumMaterialErrado, NumMaterialCerto, Quantidade) VALUES (2, '2026-03-05', '2026-04-05', 'INV', '000001',"
      " -15.00, 'NC', :pV, :pO, :pT, 1)",
      {{"pV", venda}, {"pO", oleo_}, {"pT", filtro_}});
  c().execute(
      "INSERT INTO tinv (Vendedor, Emissao, Vencimento, Documento, Numero, Total, DocOrigem, NumOrigem,"
      " NumMaterialErrado) VALUES (2, '2026-03-06', '2026-04-06', 'INV-E', '000003', 22.00, 'NC', :pV, :pO)",
      {{"pV", venda}, {"pO", oleo_}});
  c().execute(
      "INSERT INTO titeminv (Documento, Numero, Data, NumMaterial, Produto, Quantidade, Venda, VendaErrado, Diferenca,"
      " NumItem) VALUES ('INV-E', '000003', '2026-03-06', :pT, 'FILTRO', 0.5, 25, 40, 7.50, 1),"
      " ('INV-E', '000003', '2026-03-06', :pF, 'FITA VEDA', 0.5, 6, 40, 17.00, 2)",
      {{"pT", filtro_}, {"pF", fita}});

  auto* t = new TF_Prod(c());
  t->show();
  auto* l = visualiza(t, "OLEO");
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->topLevelItemCount(), 6);
  using L = QStringList;
  EXPECT_EQ(linha(l, 0), (L{"INV-E. ENTRADA", "CARLOS", "INV-E", "000003", "06/03/2026", "40,00", "1", "22,00", "", ""}));
  EXPECT_EQ(linha(l, 1), (L{"INV. ENTRADA", "CARLOS", "INV", "000001", "05/03/2026", "", "1", "-15,00", "", ""}));
  EXPECT_EQ(linha(l, 2), (L{"CPT. ENTRADA", "DISTRIBUIDORA SUL", "CPT", "000002", "04/03/2026", "40,00", "0,5", "20,00", "", ""}));
  EXPECT_EQ(linha(l, 3), (L{"CPT. SAIDA", "OFICINA NORTE", "CPT", "000001", "03/03/2026", "40,00", "2", "80,00",
                            "Atenção:", "Status aguardando aceite quantidade não incrementada."}));
  EXPECT_EQ(linha(l, 4), (L{"COMPRA", "DISTRIBUIDORA SUL", "COM", "000007", "02/03/2026", "18,40", "12,5", "224,50", "", ""}));
  EXPECT_EQ(linha(l, 5)[0], "VENDA");

  // The filter: the right product of both mix-ups, and bought at no cost.
  t->BotaoCancelar->click();
  l = visualiza(t, "FILTRO");
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->topLevelItemCount(), 3);
  EXPECT_EQ(linha(l, 0), (L{"INV-E. SAIDA", "CARLOS", "INV-E", "000003", "06/03/2026", "25,00", "0,5", "7,50", "", ""}));
  EXPECT_EQ(linha(l, 1), (L{"INV. SAIDA", "CARLOS", "INV", "000001", "05/03/2026", "", "1", "-15,00", "", ""}));
  EXPECT_EQ(linha(l, 2), (L{"COMPRA", "DISTRIBUIDORA SUL", "COM", "000007", "02/03/2026", "0,00", "1", "0,00", "", ""}));
  t->BotaoCancelar->click();
  l = visualiza(t, "FITA");
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->topLevelItemCount(), 1);
  EXPECT_EQ(linha(l, 0)[7], "17,00");
  delete t;
}

TEST_F(Movimento, EachSourceListsItsFiftyNewestAndTheOtherStatesOfASharedNote) {
  const auto forn = insere("tforn", "Nome", "DISTRIBUIDORA SUL", "", "");
  for (int i = 1; i <= 55; ++i) {
    const auto dia = rtl::Date{2026, 1, 1}.addDays(i);
    std::string numero = std::to_string(i);
    numero.insert(0, 6 - numero.size(), '0');
    c().execute("INSERT INTO titemcompra (Documento, Numero, Fornecedor, Produto, Quantidade, PrecoCusto, VlrDesconto,"
                " Total, Data) VALUES ('COM', :pN, :pF, :pP, 1, 10, 0, 10, :pD)",
                {{"pN", numero}, {"pF", forn}, {"pP", oleo_}, {"pD", dia}});
  }
  const char* estados[] = {"AE", "AF", "E", "A"};
  for (int i = 0; i < 4; ++i) {
    const std::string n = "00000" + std::to_string(i + 1);
    c().execute("INSERT INTO tcompl (Documento, Numero, Tipo, Destinatario, Data, Compartilhada) VALUES"
                " ('CPT', :pN, 'SAIDA', :pF, '2026-01-01', :pS)",
                {{"pN", n}, {"pF", forn}, {"pS", estados[i]}});
    c().execute("INSERT INTO titemcompl (Documento, Numero, Data, NumMaterial, Quantidade, Custo, Total, NumItem)"
                " VALUES ('CPT', :pN, :pD, :pP, 1, 5, 5, 1)",
                {{"pN", n}, {"pD", rtl::Date{2025, 12, 1}.addDays(i)}, {"pP", oleo_}});
  }
  const auto m = produtos::MovimentosProduto(c(), oleo_);
  std::vector<std::string> compras, notas;
  for (const auto& x : m) (x.origem == "COMPRA" ? compras : notas).push_back(x.numero + " " + x.placa + " " + x.veiculo);
  ASSERT_EQ(compras.size(), 50u);
  EXPECT_EQ(compras.front(), "000055  ");  // newest first, the five oldest left out
  EXPECT_EQ(compras.back(), "000006  ");
  EXPECT_EQ(notas, (std::vector<std::string>{"000004  ", "000003  ",
                                             "000002 Atenção: Status aguardando envio do arquivo fiscal para filial.",
                                             "000001 Atenção: Status aguardando envio do lancamento para filial."}));
}

TEST_F(Movimento, HeaderClicksSortByTextDateOrAmountAndInvertEachColumn) {
  ListaMovimento l;
  l.Preenche({{"VENDA", "CARLA", "NC", "000009", "05/01/2026", "999,00", "2", "1.998,00", "", ""},
              {"VENDA", "ana", "NC", "000010", "20/12/2025", "1.000,00", "10", "10.000,00", "", ""},
              {"VENDA", "BRUNO", "NC", "000011", "xx", "-5,00", "1,5", "-7,50", "", ""},
              {"VENDA", "DIEGO", "NC", "000012", "07/01/2026", "1.000,00", "1", "1.000,00", "", ""}});
  EXPECT_EQ(coluna(&l, 4), (QStringList{"07/01/2026", "05/01/2026", "20/12/2025", "xx"}));  // filled: newest first

  struct Caso {
    int coluna;
    QStringList esperado;
  } casos[] = {
      {4, {"xx", "20/12/2025", "05/01/2026", "07/01/2026"}},  // "Data" again: oldest first
      {4, {"07/01/2026", "05/01/2026", "20/12/2025", "xx"}},  // and a third time newest first
      {1, {"ana", "BRUNO", "CARLA", "DIEGO"}},                 // text ascends on the first click
      {1, {"DIEGO", "CARLA", "BRUNO", "ana"}},
      {7, {"10.000,00", "1.998,00", "1.000,00", "-7,50"}},     // amounts by value, descending first
      {7, {"-7,50", "1.000,00", "1.998,00", "10.000,00"}},
      {6, {"10", "2", "1,5", "1"}},
  };
  l.resize(1400, 300);
  l.show();
  for (const auto& k : casos) {
    auto* h = l.header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      {h->sectionViewportPosition(k.coluna) + h->sectionSize(k.coluna) / 2, h->height() / 2});
    EXPECT_EQ(coluna(&l, k.coluna), k.esperado) << k.coluna;
  }
  // Equal amounts keep their order (the sort is stable): "1.000,00" of ana before DIEGO's.
  l.OrdenaColuna(5);
  EXPECT_EQ(coluna(&l, 5), (QStringList{"1.000,00", "1.000,00", "999,00", "-5,00"}));
  EXPECT_EQ(coluna(&l, 1), (QStringList{"ana", "DIEGO", "CARLA", "BRUNO"}));
}

// A shop's database of an older version lacks tables and a column this program declares:
// the product's views ask the database, leave out what it does not have and show no error.
TEST_F(Movimento, AnOlderDatabaseWithoutDeclaredTablesShowsWhatItHas) {
  const auto forn = insere("tforn", "Nome", "DISTRIBUIDORA SUL", "", "");
  ASSERT_FALSE(GravaVendaTeste(c(), {ana_, 1, {2026, 3, 1}, carro_, {{oleo_, "40,00", "1"}}}).empty());
  c().execute("INSERT INTO titemcompra (Documento, Numero, Fornecedor, Produto, Quantidade, PrecoCusto, VlrDesconto,"
              " Total, Data) VALUES ('COM', '000007', :pF, :pP, 2, 18, 0, 36, '2026-03-02')",
              {{"pF", forn}, {"pP", oleo_}});
  c().execute("UPDATE titemvenda SET Placa = 'ABC1D23'");  // the vehicle whose distance dates it
  c().execute("INSERT INTO tempresa (Estado) VALUES ('SP')");
  for (const char* t : {"titemcompl", "tinversao", "tinv", "titeminv", "tprodutoregcom", "tconf"})
    c().execute(std::string("DROP TABLE ") + t);
  c().execute("ALTER TABLE titemvenda DROP COLUMN Agendamento");
  ASSERT_TRUE(schema::find("tinversao"));  // still in the program's own list
  ASSERT_TRUE(schema::hasColumn("titemvenda", "Agendamento"));
  s_.clear();

  std::vector<std::string> origens;
  for (const auto& m : produtos::MovimentosProduto(c(), oleo_)) origens.push_back(m.origem + " " + m.numero);
  EXPECT_EQ(origens, (std::vector<std::string>{"VENDA 000001", "COMPRA 000007"}));
  // No maintenance date to recalculate where the sale items have none.
  EXPECT_EQ(produtos::RecalculaAgendamento(c(), oleo_, "10000", ""), 0);
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
  // The price rules are not there: said at once, before the cost is asked.
  produtos::MostraPrecoGenerico(c(), oleo_);
  EXPECT_TRUE(s_.inputs().empty());
  EXPECT_EQ(s_.lastText(),
            "As regras de preço de produtos genericos ainda não estão disponíveis nesta versão do sistema.");
  // The IBPT table's name without the settings' version.
  EXPECT_EQ(produtos::ArquivoIBPTax(c()).filename(), "TabelaIBPTaxSP.csv");
}

}  // namespace
