// The sales reports on the private server: the filter window's levels by the role's
// grants and the refusal order, the restriction to the user's own salesperson, the period
// to the second, every report's rows and totals read back from its PDF and compared with
// sums written apart over the same sales, the level cuts, the quantity reports' group
// exclusion, the mechanic reports over one mechanic's items, the work hours from the
// recorded sales, the per-vehicle figures of the daily list and the exports read back as CSV.
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>
#include <algorithm>

#include "access/Logado.h"
#include "boleto/print/tests/ferramentas.h"
#include "platform/report/pdf.h"
#include "platform/testing/testing.h"
#include "sales/relatorios/FRVendaPeriodo.h"
#include "sales/relatorios/FVendaRegiao.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using relvenda::TF_RVendaPeriodo;

// One line of a sale as venda() takes it. A zero grupo or mecanico is stored as NULL, not as key
// 0, so that the item belongs to no group or mechanic in the queries.
struct Item {
  std::int64_t produto;
  std::int64_t grupo;     // 0: none
  std::int64_t mecanico;  // 0: none
  // Decimal texts handed to the database as they stand. custo and total are for the whole line,
  // not per unit: two brake pads costing 40.00 and sold at 90.00 are written "80.00" and "180.00".
  const char *qtd, *custo, *total, *comissao;
  // Goes to MovSucata, NULL when left out; the scrap report's independent sums count the items
  // where it is not NULL.
  const char* sucata = nullptr;
};

// Fixture that seeds roles, company, staff, groups, products and customers, and replaces the two
// output hooks of relvenda. A test records sales with venda(), opens a window with abre(), clicks,
// and then reads the captured print through texto() or the captured spreadsheet through csv().
// Nothing reaches a viewer, so the checks work on what the reports really wrote.
class Relatorios : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    // Role 1 has full access and is the one logged in by default; role 2 has not, so a test about
    // grants must set PapelLogado to 2 and record them with concede().
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), "
                "(2, 'BALCAO', 'N')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    c().execute("INSERT INTO tempresa (Controle, Empresa, Rua, Numero, Bairro, Cidade, Estado, Telefone, Celular) "
                "VALUES (1, 'AUTO PECAS MODELO', 'RUA DAS FLORES', '12', 'CENTRO', 'CAMPINAS', 'SP', '1933334444', "
                "'19987654321')");
    // ANA is tied to user 7, whom the test of the own-salesperson restriction logs in as.
    // Salesperson 1, the one most sales here use, is expected in the prints as VENDEDOR.
    c().execute("INSERT INTO tvend (Controle, Nome, Usuario) VALUES (2, 'ANA', 7)");
    c().execute("INSERT INTO tmec (Controle, Nome) VALUES (1, 'JOSE'), (2, 'PEDRO')");
    // The three times cover a value without seconds, a group with no time and a full value; the
    // work-hours test depends on all three.
    c().execute("INSERT INTO tgrupo (Controle, Grupo, Tempo) VALUES (1, 'FREIOS', '00:30'), (2, 'OLEOS', NULL), "
                "(3, 'PNEUS', '01:15:00')");
    c().execute("INSERT INTO tmarca (Controle, Marca) VALUES (1, 'BOSCH')");
    // The independent sums below write this product's key as the literal 1, so it has to stay the
    // first product created. It is also the one given a brand, which is why the brand report
    // expects a single row.
    pastilha_ = produto("PASTILHA DIANT", "40.00", "90.00", "8", "00 - MERCADORIA", ", Marca", ", 1");
    oleo_ = produto("OLEO 5W30", "20.00", "35.00", "30");
    pneu_ = produto("PNEU 175/70", "200.00", "320.00", "4");
    maria_ = cliente("MARIA SILVA");
    joao_ = cliente("JOAO SOUZA");
    setConfig("RelatorioVendavendNomenclaturaTitulo", "de Vendas");
    setConfig("RelatorioVendaVendNomenclaturaNome", "Vendedor");
    setConfig("RelatorioVendaMecNomenclaturaTitulo", "de Vendas");
    setConfig("RelatorioVendaMecNomenclaturaNome", "Mecânico");
    setConfig("DefiniGrupoExlcRelQtdMecVend", "");
    // Keeps each print with its modal flag at the same index of the two vectors. The lambda
    // captures this, so it must not stay installed after the test.
    relvenda::MostraRelatorio() = [this](report::Document d, bool modal, QWidget*) {
      impressos_.push_back(std::move(d));
      modais_.push_back(modal);
    };
    // Receives the path of the written workbook, which csv() opens later.
    relvenda::AbrePlanilha() = [this](const std::string& a) { planilhas_.push_back(a); };
  }
  void TearDown() override {
    // Both hooks point into this fixture object, which is gone after the test; left installed, a
    // later print would write into destroyed vectors.
    relvenda::MostraRelatorio() = nullptr;
    relvenda::AbrePlanilha() = nullptr;
    // The logged role and user are shared by the whole test program, so a test that changes them
    // must not hand them to the next one.
    PapelLogado = 0;
    UsuarioLogado = 0;
  }

  // A sale with its items as the sale save leaves them: the header's money the sums of
  // its items, margin = total − real cost.
  void venda(const char* doc, const char* num, const char* data, const char* hora, std::int64_t cli,
             std::int64_t vend, const char* placa, std::initializer_list<Item> itens) {
    // Numbers the items from 1 in the order they are given.
    int n = 0;
    // Number, name and key come from tproduto through the SELECT, so an unknown product key would
    // insert no item at all. The margin is derived: total 90.00 and cost 40.00 store 50.00 and
    // 55.56 %, while a zero total stores 0 % instead of dividing by zero. ComissaoPV 1.00,
    // VlrTaxaTipoVenda 1.00 and Extra 0.50 are fixed per item, so their expected sums depend only
    // on how many items there are.
    for (const auto& i : itens)
      c().execute(
          "INSERT INTO titemvenda (Documento, Numero, Data, NumMaterial, Produto, Quantidade, CustoReal, Total, "
          "VlrMargem, Margem, Comissao, ComissaoPV, VlrTaxaTipoVenda, Extra, Grupo, Mecanico, NumItem, Placa, "
          "MovSucata) SELECT :pD, :pN, :pDt, Controle, Produto, :pQ, :pC, :pT, :pT - :pC, "
          "IF(:pT = 0, 0, (:pT - :pC) / :pT * 100), :pCo, 1.00, 1.00, 0.50, :pG, :pM, :pI, :pP, :pS FROM tproduto "
          "WHERE Controle = :pPr",
          {{"pD", doc}, {"pN", num}, {"pDt", data}, {"pQ", i.qtd}, {"pC", i.custo}, {"pT", i.total},
           {"pCo", i.comissao}, {"pG", i.grupo ? db::Param(i.grupo) : db::Param(nullptr)},
           {"pM", i.mecanico ? db::Param(i.mecanico) : db::Param(nullptr)}, {"pI", std::int64_t{++n}},
           {"pP", placa}, {"pS", i.sucata ? db::Param(i.sucata) : db::Param(nullptr)}, {"pPr", i.produto}});
    // Must run after the items, since the header is summed from them. For the first sale of
    // vendasDoMes() the costs 80 + 80 + 200 give 360.00, the totals 180 + 140 + 320 give 640.00,
    // and the margin is 280.00 or 43.75 %. The filter uses kind and number together because two
    // sales may share a number.
    c().execute(
        "INSERT INTO tvenda (Documento, Numero, Data, Hora, Cliente, Vendedor, Placa, Veiculo, Km, CustoReal, Total, "
        "VlrMargem, Margem, Comissao, VlrTaxaTipoVenda, TotalMO, TotalMT) SELECT :pD, :pN, :pDt, :pH, "
        ":pCli, :pV, :pP, 'GOL 1.0', '45000', SUM(CustoReal), SUM(Total), SUM(VlrMargem), "
        "IF(SUM(Total) = 0, 0, SUM(VlrMargem) / SUM(Total) * 100), SUM(Comissao), SUM(VlrTaxaTipoVenda), 0, "
        "SUM(Total) FROM titemvenda WHERE Documento = :pD AND Numero = :pN",
        {{"pD", doc}, {"pN", num}, {"pDt", data}, {"pH", hora}, {"pCli", cli}, {"pV", vend}, {"pP", placa}});
  }

  // The month of March 2024 up to the 15th: four sales of two salespeople, a sale of
  // kind "OS" with the same number as a "VEN" one, one sale outside the period.
  void vendasDoMes() {
    // Stands on the first second of the period and spreads over three groups and two mechanics, so
    // a wrong lower bound or a mixed-up group or mechanic changes the sums.
    venda("VEN", "000010", "2024-03-01", "00:00:00", maria_, 1, "ABC1D23",
          {{pastilha_, 1, 1, "2", "80.00", "180.00", "9.00"},
           {oleo_, 2, 2, "4", "80.00", "140.00", "7.00"},
           {pneu_, 3, 2, "1", "200.00", "320.00", "16.00"}});
    // Shares only the number with the sale above; a join by number alone would mix the items of
    // both.
    venda("OS", "000010", "2024-03-05", "14:20:00", joao_, 1, "XYZ9K88",
          {{oleo_, 2, 1, "1", "20.00", "35.00", "1.75"}, {pastilha_, 1, 1, "1", "40.00", "90.00", "4.50"}});
    // The last second of the period, and the only sale of salesperson 2. With it the four sales
    // inside the period total 640 + 125 + 640 + 90 = 1495.00, at a cost of 860.00.
    venda("VEN", "000011", "2024-03-15", "23:59:59", maria_, 2, "ABC1D23",
          {{pneu_, 3, 1, "2", "400.00", "640.00", "32.00"}});
    // The item without a mechanic, and the one item with MovSucata filled.
    venda("VEN", "000012", "2024-03-10", "09:00:00", joao_, 1, "XYZ9K88",
          {{pastilha_, 1, 0, "1", "40.00", "90.00", "4.50", "1"}});
    // One second past the period. The independent sums leave it out too, by cutting at Data <=
    // '2024-03-15'.
    venda("VEN", "000013", "2024-03-16", "00:00:00", maria_, 1, "ABC1D23", {{oleo_, 2, 1, "1", "20.00", "35.00", "1.75"}});
  }

  // The filter window of `classe`, opened as the menu opens it, on 15/03/2024.
  TF_RVendaPeriodo* abre(const std::string& classe) {
    // The expectation only records a failure and the pointer is dereferenced right after, so
    // classe must name an existing report.
    const auto* d = relvenda::Relatorio(classe);
    EXPECT_NE(d, nullptr) << classe;
    auto* t = new TF_RVendaPeriodo(c(), *d);
    // The window is deleted once closed, so a test must not touch t after t->close().
    t->setAttribute(Qt::WA_DeleteOnClose);
    // The clock is replaced after construction and before show(). The period the tests expect,
    // 01/03 to 15/03/2024, follows this date, not the day the tests run.
    t->hoje = [] { return rtl::Date{2024, 3, 15}; };
    t->agora = [] { return rtl::DateTime{{2024, 3, 15}, {18, 0, 0, 0}}; };
    t->show();
    return t;
  }
  static void escolhe(QComboBox* cb, std::int64_t chave) {
    // The key is wrapped as qlonglong to compare with the data the box holds. A key that is not
    // listed gives index -1, which leaves the box without a selection.
    cb->setCurrentIndex(cb->findData(QVariant::fromValue<qlonglong>(chave)));
  }
  void escolheCliente(TF_RVendaPeriodo* t, const QString& nome) {
    t->CbCliente->lineEdit()->setText(nome);
    // setText() does not emit editingFinished, so it is emitted by hand, as when the user leaves
    // the field; the tests read the chosen customer only after it.
    emit t->CbCliente->lineEdit()->editingFinished();
  }
  // The text of the last print as pdftotext reads it.
  std::string texto() {
    EXPECT_FALSE(impressos_.empty());
    // The expectation above does not stop the test, and back() on an empty vector is undefined, so
    // a missing print becomes an empty text and the later checks fail normally.
    if (impressos_.empty()) return {};
    testing_support::TempDir dir;
    const QString pdf = QString::fromStdString((dir / "r.pdf").string());
    report::writePdf(impressos_.back(), pdf);
    return boleto::ferramentas::pdfParaTexto(pdf).toStdString();
  }
  // The money text of an independent sum.
  std::string reais(const std::string& sql) { return "R$ " + c().query(sql)[0].at(0).asDecimal().display(2); }
  // Grants the role 2 the functions `nomes` of `form` (the others refused).
  void concede(const std::string& form, std::initializer_list<const char*> nomes, std::initializer_list<const char*> todas) {
    // Records every function of todas for the form, with 'S' for those also in nomes and 'N' for
    // the rest. A name given only in nomes is therefore never recorded.
    for (const char* f : todas) {
      const auto id = c().execute("INSERT INTO tfuncao (Nome, Formulario) VALUES (:pN, :pF)", {{"pN", f}, {"pF", form}})
                          .lastInsertId;
      bool sim = false;
      // Compares the characters, not the pointers, as equal literals need not share an address.
      for (const char* n : nomes) sim = sim || std::string(n) == f;
      c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, :pF, :pH)",
                  {{"pF", static_cast<std::int64_t>(id)}, {"pH", sim ? "S" : "N"}});
    }
  }
  // The cells of a written xlsx, one line per row, through Gnumeric's ssconvert.
  std::vector<std::string> csv(const std::string& xlsx) {
    testing_support::TempDir dir;
    const auto saida = (dir / "p.csv").string();
    // Needs ssconvert on the path. Cells are joined by "|" without quoting, so a cell that held
    // "|" itself would read as two.
    EXPECT_EQ(std::system(("ssconvert -T Gnumeric_stf:stf_assistant -O 'separator=| quoting-mode=never' '" + xlsx +
                           "' '" + saida + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    QFile f(QString::fromStdString(saida));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<std::string> linhas;
    // Dropping the empty parts removes the piece after the last line break, so linhas.size() is
    // the number of written lines, the heading included.
    for (const auto& l : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
      linhas.push_back(l.toStdString());
    return linhas;
  }

  std::int64_t pastilha_ = 0, oleo_ = 0, pneu_ = 0, maria_ = 0, joao_ = 0;
  // Grows with each print in the test; texto() reads the last one, so an older print must be read
  // before the next click.
  std::vector<report::Document> impressos_;
  std::vector<bool> modais_;
  std::vector<std::string> planilhas_;
};

// Plain, case-sensitive substring search. A short text such as "Total" is also found inside longer
// ones, so an absence check on it is broad: it fails if the word occurs anywhere in the print.
bool contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }
// The line of `texto` that holds `parte`, without the blanks around it.
std::string linhaCom(const std::string& texto, const std::string& parte) {
  // Takes the first occurrence only. In "x\n  Exceto Grupos\ny" it is at 4, the line breaks are at
  // 1 and 17, and the 15 characters from 2 are the line, which the trimming then reduces to
  // "Exceto Grupos".
  const auto i = texto.find(parte);
  if (i == std::string::npos) return {};
  const auto a = texto.rfind('\n', i), b = texto.find('\n', i);
  // On the first line a is npos, and the unsigned b - a - 1 wraps round to b, which is the right
  // length from position 0.
  std::string l = texto.substr(a == std::string::npos ? 0 : a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  l.erase(0, l.find_first_not_of(' '));
  l.erase(l.find_last_not_of(' ') + 1);
  return l;
}

// Walks the granted sets of the three levels. Either of the first two levels enables the group,
// even when it is the only one granted; "Basico" alone fixes level 2 with the group disabled, and
// no grant at all leaves nothing selected and no print.
TEST_F(Relatorios, TheLevelGroupFollowsTheGrantsAndARefusedLevelMovesToTheNextGranted) {
  PapelLogado = 2;
  const char* classe = "TF_RVendaVendProdutoPeriodo";
  // Levels are the indexes of RGMargemItem: 0 is "Completo com Margem", 1 "Simples sem Margem" and
  // 2 "Basico". A selection of -1 means none.
  struct Caso {
    std::vector<const char*> concedidos;
    bool habilitado;
    int escolhido;
    bool visualiza;
    int clicado, depois;  // after a click on `clicado` (-1: none) the selection is `depois`
  } casos[] = {
      {{"Completo com Margem", "Simples sem Margem", "Basico"}, true, 0, true, -1, 0},
      {{"Simples sem Margem", "Basico"}, true, 1, true, 0, 1},
      {{"Completo com Margem", "Basico"}, true, 0, true, 1, 0},
      {{"Completo com Margem"}, true, 0, true, 2, 0},
      {{"Simples sem Margem"}, true, 1, true, 2, 1},
      {{"Basico"}, false, 2, true, -1, 2},
      {{}, false, -1, false, -1, -1},
  };
  for (const auto& caso : casos) {
    // Each case records its own grants, and the rows that point at the functions go before the
    // functions themselves.
    c().execute("DELETE FROM tpapelfuncao");
    c().execute("DELETE FROM tfuncao");
    for (const char* f : {"Completo com Margem", "Simples sem Margem", "Basico"}) {
      const auto id =
          c().execute("INSERT INTO tfuncao (Nome, Formulario) VALUES (:pN, :pF)", {{"pN", f}, {"pF", classe}}).lastInsertId;
      const bool sim = std::find_if(caso.concedidos.begin(), caso.concedidos.end(),
                                    [&](const char* g) { return std::string(g) == f; }) != caso.concedidos.end();
      c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, :pF, :pH)",
                  {{"pF", static_cast<std::int64_t>(id)}, {"pH", sim ? "S" : "N"}});
    }
    // Lets the role see all salespeople. Without it the own-salesperson restriction would also act
    // on this report and could disable the print button for a reason this test is not about.
    concede("TF_Vend", {"Funcao Visualizar todos Cadastros"}, {"Funcao Visualizar todos Cadastros"});
    // Empties the recorded messages, so the refusal found below can only come from this case.
    s_.clear();
    auto* t = abre(classe);
    SCOPED_TRACE(caso.concedidos.size());
    EXPECT_EQ(t->RGMargem->isEnabled(), caso.habilitado);
    EXPECT_EQ(t->nivelEscolhido(), caso.escolhido);
    EXPECT_EQ(t->BotaoVisualizar->isEnabled(), caso.visualiza);
    if (caso.clicado >= 0) {
      t->RGMargemItem[caso.clicado]->click();
      // A refused click does not stay: with levels 0 and 2 granted, clicking 1 ends on 0, and with
      // only 1 granted, clicking 2 ends on 1.
      EXPECT_EQ(t->nivelEscolhido(), caso.depois);
      EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
    }
    t->close();
  }
}

TEST_F(Relatorios, AUserWhoMayNotSeeAllSalespeopleGetsOnlyHisOwnRow) {
  PapelLogado = 2;
  // The level is granted so that the state of the print button depends on the salesperson alone.
  concede("TF_RVendaVendProdutoPeriodo", {"Completo com Margem"}, {"Completo com Margem"});
  // The function is recorded but refused, which is what ties the user to his own row.
  concede("TF_Vend", {}, {"Funcao Visualizar todos Cadastros"});
  UsuarioLogado = 9;  // no salesperson row
  auto* t = abre("TF_RVendaVendProdutoPeriodo");
  EXPECT_EQ(s_.lastText(), "Voçe não esta cadastrado como vendedor.");
  EXPECT_FALSE(t->BotaoVisualizar->isEnabled());
  EXPECT_FALSE(t->DBLookupComboBox1->isEnabled());
  t->close();

  UsuarioLogado = 7;  // ANA
  t = abre("TF_RVendaVendProdutoPeriodo");
  EXPECT_TRUE(t->BotaoVisualizar->isEnabled());
  // The box stays closed even though the user has a row: it is filled with his own name and he
  // cannot pick another.
  EXPECT_FALSE(t->DBLookupComboBox1->isEnabled());
  EXPECT_EQ(t->DBLookupComboBox1->currentText(), "ANA");
  t->close();
}

TEST_F(Relatorios, ThePeriodIncludesBothBoundsToTheSecond) {
  vendasDoMes();
  // Two sales one second apart, recorded for the narrowed period further down.
  venda("VEN", "000020", "2024-03-08", "10:00:00", maria_, 1, "", {{oleo_, 2, 0, "1", "20.00", "35.00", "1.75"}});
  venda("VEN", "000021", "2024-03-08", "09:59:59", maria_, 1, "", {{oleo_, 2, 0, "1", "20.00", "35.00", "1.75"}});
  // The window is left on its opening period, so this first print checks the default hours as well
  // as the dates.
  auto* t = abre("TF_RVendaCliVeiculoPeriodo");
  escolheCliente(t, "MARIA SILVA");
  t->BotaoVisualizar->click();
  std::string s = texto();
  EXPECT_TRUE(contem(s, "Período: 01/03/2024 00:00:00 a 15/03/2024 23:59:59")) << s;
  for (const char* dentro : {"000010", "000011", "000020", "000021"}) EXPECT_TRUE(contem(s, dentro)) << dentro;
  EXPECT_FALSE(contem(s, "000013"));  // 00:00:00 of the day after the period

  t->EditDataFinal->setDate(QDate(2024, 3, 8));
  // With the end at 09:59:59, the sale of that very second stays and the one at 10:00:00 falls
  // out: the bound is inclusive and compares date and hour together.
  t->EditHoraFinal->setTime(QTime(9, 59, 59));
  t->BotaoVisualizar->click();
  s = texto();
  EXPECT_TRUE(contem(s, "000021"));
  EXPECT_FALSE(contem(s, "000020"));
  EXPECT_FALSE(contem(s, "000011"));

  t->EditDataInicial->setDate(QDate(2024, 3, 9));  // start after the end
  t->BotaoVisualizar->click();
  // An inverted period is not refused; it prints a report with no rows.
  EXPECT_TRUE(contem(texto(), "Quantidade de Registros: 0"));
  t->close();
}

// Each report at each level against sums written apart over the same sales. `total` is
// the independent "Total:" of the summary (empty: the level prints none) and `linhas`
// the independent number of rows.
TEST_F(Relatorios, EveryReportsRowsAndTotalsMatchIndependentSums) {
  vendasDoMes();
  // Only the card carries a fee, 2.50 %: an instalment of 320.00 costs 8.00 and one of 640.00
  // costs 16.00.
  c().execute("INSERT INTO ttipopagamento (Controle, Nome, TaxaCusto) VALUES (4, 'CARTAO', 2.50), (5, 'DINHEIRO', 0)");
  // Card receipts are 320 + 320 + 640 = 1280.00 with 32.00 of fees, which gives the net 1.248,00
  // expected below; cash adds 125.00. Sale 000012 has no receipt, so the payment reports total
  // less than the sales reports.
  c().execute("INSERT INTO trecebimento (Documento, Numero, TipoPagamento, Parcela, Valor, VlrTaxaTipoVenda) VALUES "
              "('VEN', '000010', 4, 1, 320.00, 8.00), ('VEN', '000010', 4, 2, 320.00, 8.00), "
              "('OS', '000010', 5, 1, 125.00, 0), ('VEN', '000011', 4, 1, 640.00, 16.00)");
  // Joined by kind and number, because with the number alone the items of both sales 000010 would
  // be counted twice. The date is enough for the cut, as the one sale outside the period is on the
  // next day.
  const std::string itens =
      " FROM titemvenda i JOIN tvenda v ON v.Documento = i.Documento AND v.Numero = i.Numero WHERE v.Data <= "
      "'2024-03-15' ";
  // For the reports with one row per sale: summing v.Total over joined items would repeat the
  // header's total once per item.
  const std::string vendas = " FROM tvenda v WHERE v.Data <= '2024-03-15' ";
  struct Caso {
    const char* classe;
    std::int64_t assunto;  // salesperson, mechanic, product, group or payment type
    int nivel;
    // Both are SQL texts, not results. total is run by reais() and linhas by the row check, each
    // reading the first cell; a fixed count is written as "SELECT 1" or "SELECT 2".
    std::string total, linhas;
    // Texts the print must and must not hold. The absent ones prove that a lower level leaves its
    // columns out, or that another subject's rows stay out.
    std::vector<std::string> presentes, ausentes;
  } casos[] = {
      {"TF_RVendaVendTodosPeriodo", 0, 0, "SELECT SUM(i.Total)" + itens, "SELECT COUNT(DISTINCT v.Vendedor)" + itens,
       {"Relatorio de Vendas por Vendedor por Todos", "VENDEDOR", "ANA"}, {}},
      {"TF_RVendaVendProdutoPeriodo", 1, 0, "SELECT SUM(i.Total)" + itens + "AND v.Vendedor = 1",
       "SELECT COUNT(DISTINCT i.NumMaterial)" + itens + "AND v.Vendedor = 1",
       {"Relatorio de Vendas por Vendedor por Produto", "PASTILHA DIANT", "Custo:", "Percentual Margem:"}, {}},
      {"TF_RVendaVendProdutoPeriodo", 1, 1, "", "SELECT COUNT(DISTINCT i.NumMaterial)" + itens + "AND v.Vendedor = 1",
       {"Total", "Est. Atual"}, {"Custo", "Margem", "Comissão:"}},
      {"TF_RVendaVendProdutoPeriodo", 1, 2, "", "SELECT COUNT(DISTINCT i.NumMaterial)" + itens + "AND v.Vendedor = 1",
       {"Produto", "Qtd"}, {"Total", "Est. Atual", "Custo"}},
      {"TF_RVendaVendClientePeriodo", 1, 0, "SELECT SUM(v.Total)" + vendas + "AND v.Vendedor = 1",
       "SELECT COUNT(*)" + vendas + "AND v.Vendedor = 1", {"MARIA SILVA", "JOAO SOUZA", "GOL 1.0"}, {}},
      {"TF_RVendaVendGrupoPeriodo", 1, 0, "SELECT SUM(i.Total)" + itens + "AND v.Vendedor = 1",
       "SELECT COUNT(DISTINCT i.Grupo)" + itens + "AND v.Vendedor = 1", {"FREIOS", "OLEOS", "PNEUS"}, {}},
      {"TF_RVendaVendMarcaPeriodo", 1, 0, "SELECT SUM(i.Total)" + itens + "AND v.Vendedor = 1 AND i.NumMaterial = 1",
       "SELECT 1", {"BOSCH"}, {}},
      // One row per sale, by kind and number: "VEN" 000010 and "OS" 000010 are two.
      {"TF_RVendaVendQtdPeriodo", 1, 0, "SELECT SUM(v.Total)" + vendas + "AND v.Vendedor = 1",
       "SELECT COUNT(*)" + vendas + "AND v.Vendedor = 1", {"Total de Quantidades", "Exceto Grupos"}, {}},
      {"TF_RVendaVendQtdGrupoPeriodo", 1, 1, "", "SELECT COUNT(DISTINCT i.Grupo)" + itens + "AND v.Vendedor = 1",
       {"Total de Qtds"}, {"Custo:"}},
      {"TF_RVendaMecProdutoPeriodo", 1, 0, "SELECT SUM(i.Total)" + itens + "AND i.Mecanico = 1",
       "SELECT COUNT(DISTINCT i.NumMaterial, i.Produto)" + itens + "AND i.Mecanico = 1",
       {"Relatorio de Vendas por Mecânico por Produto", "Extra:"}, {}},
      {"TF_RVendaMecGrupoPeriodo", 2, 0, "SELECT SUM(i.Total)" + itens + "AND i.Mecanico = 2",
       "SELECT COUNT(DISTINCT i.Grupo)" + itens + "AND i.Mecanico = 2", {"OLEOS", "PNEUS"}, {"FREIOS"}},
      {"TF_RVendaMecQtdGrupoPeriodo", 1, 0, "SELECT SUM(i.Total)" + itens + "AND i.Mecanico = 1",
       "SELECT COUNT(DISTINCT i.Grupo)" + itens + "AND i.Mecanico = 1", {"JOSE", "Total de Qtds"}, {}},
      {"TF_RVendaProdTodosPeriodo", 0, 0, "SELECT SUM(i.Total)" + itens, "SELECT COUNT(DISTINCT i.NumMaterial)" + itens,
       {"Relatorio de Vendas por Produto por Todos", "Todos os Produtos", "OLEO 5W30"}, {}},
      {"TF_RVendaProdClientePeriodo", 1, 0, "SELECT SUM(i.Total)" + itens + "AND i.NumMaterial = 1",
       "SELECT COUNT(*)" + itens + "AND i.NumMaterial = 1", {"Total de Quantidades", "ABC1D23"}, {}},
      {"TF_RVendaGrupoProdutoPeriodo", 2, 0, "SELECT SUM(i.Total)" + itens + "AND i.Grupo = 2", "SELECT 1",
       {"OLEO 5W30"}, {"PASTILHA"}},
      {"TF_RVendaGrupoTodosPeriodo", 0, 2, "", "SELECT COUNT(DISTINCT i.Grupo)" + itens, {"Todos os Grupos"},
       {"Total", "Custo"}},
      {"TF_RVendaTipoClientePeriodo", 4, 0, "SELECT SUM(Valor) FROM trecebimento WHERE TipoPagamento = 4",
       "SELECT COUNT(*) FROM trecebimento WHERE TipoPagamento = 4", {"CARTAO", "Taxa Adm", "Total Liquido: R$ 1.248,00"},
       {}},
      {"TF_RVendaTipoTodosPeriodo", 0, 1, "SELECT SUM(Valor) FROM trecebimento", "SELECT 2", {"CARTAO", "DINHEIRO"},
       {"Taxa Adm", "Total Liquido"}},
      {"TF_RVendaDetalheTodosPeriodo", 0, 0, "SELECT SUM(i.Total)" + itens, "SELECT COUNT(*)" + itens,
       {"JOSE", "PEDRO", "ANA", "FREIOS"}, {}},
      {"TF_RVendaSucataTodosPeriodo", 0, 0, "SELECT SUM(i.Total)" + itens + "AND i.MovSucata IS NOT NULL",
       "SELECT COUNT(*)" + itens + "AND i.MovSucata IS NOT NULL", {"000012", "Deixado"}, {"000011"}},
      {"TF_RVendaDiaTodosPeriodo", 0, 0, "SELECT SUM(v.Total)" + vendas, "SELECT COUNT(*)" + vendas,
       {"Relatorio de Vendas do Dia Todas"}, {"Quantidade de Veiculos"}},
      {"TF_RVendaRotaOficinaTodosPeriodo", 0, 1, "", "SELECT COUNT(*)" + vendas, {"XYZ9K88", "45000"}, {"Custo"}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.classe) + " nivel " + std::to_string(caso.nivel));
    auto* t = abre(caso.classe);
    t->EditDataInicial->setDate(QDate(2024, 3, 1));  // the month's sales (the daily report opens on today)
    // The pointer is tested because a report may have no subject box; such cases carry 0 as
    // assunto.
    if (t->DBLookupComboBox1) escolhe(t->DBLookupComboBox1, caso.assunto);
    t->RGMargemItem[caso.nivel]->click();
    t->BotaoVisualizar->click();
    const auto s = texto();
    EXPECT_TRUE(contem(s, "AUTO PECAS MODELO"));
    // The stored digits come out formatted: 1933334444 as (19)3333-4444 and the mobile 19987654321
    // as (19)9.8765-4321.
    EXPECT_TRUE(contem(s, "CAMPINAS - SP (19)3333-4444 (19)9.8765-4321")) << s;
    // For all salespeople the independent sum is 1495.00, for salesperson 1 it is 640 + 125 + 90 =
    // 855.00. An empty text asks for the opposite check, that the summary has no total.
    if (!caso.total.empty())
      EXPECT_TRUE(contem(s, "Total: " + reais(caso.total))) << reais(caso.total) << "\n" << s;
    else
      EXPECT_FALSE(contem(s, "Total:")) << s;
    // The count follows the report's own row: salesperson 1 has three sales but, over them, three
    // products and three groups, so the queries count sales, products or groups as each case
    // needs.
    EXPECT_TRUE(contem(s, "Quantidade de Registros: " + c().query(caso.linhas)[0].at(0).asString())) << s;
    for (const auto& p : caso.presentes) EXPECT_TRUE(contem(s, p)) << p << "\n" << s;
    for (const auto& a : caso.ausentes) EXPECT_FALSE(contem(s, a)) << a << "\n" << s;
    t->close();
    // Without this, a case that printed nothing would pass or fail on the previous case's print.
    impressos_.clear();
  }
}

// The period a filter window opens on: the daily sales report today, the others the month
// up to today.
TEST_F(Relatorios, TheDailyReportOpensOnTodayAndTheOthersOnTheMonth) {
  struct Caso {
    const char* classe;
    // Only the start differs between the two; both periods end on the fixed today, the 15th.
    QDate inicio;
  } casos[] = {{"TF_RVendaDiaTodosPeriodo", QDate(2024, 3, 15)}, {"TF_RVendaProdTodosPeriodo", QDate(2024, 3, 1)}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.classe);
    auto* t = abre(k.classe);
    EXPECT_EQ(t->EditDataInicial->date(), k.inicio);
    EXPECT_EQ(t->EditDataFinal->date(), QDate(2024, 3, 15));
    t->close();
  }
}

TEST_F(Relatorios, TheSalespersonReportsTitleComesFromTheNamingSettings) {
  vendasDoMes();
  auto* t = abre("TF_RVendaVendProdutoPeriodo");
  escolhe(t->DBLookupComboBox1, 1);
  t->BotaoVisualizar->click();
  // The reports differ in how they are shown: this one is handed over as modal, while the one per
  // customer further down is not.
  EXPECT_TRUE(modais_.back());
  EXPECT_TRUE(contem(texto(), "Relatorio de Vendas por Vendedor por Produto"));
  t->close();
  // Changed between two windows, so the second one shows that the new name reaches both the title
  // and the subject line.
  setConfig("RelatorioVendaVendNomenclaturaNome", "Consultor");
  t = abre("TF_RVendaVendClientePeriodo");
  escolhe(t->DBLookupComboBox1, 1);
  t->BotaoVisualizar->click();
  EXPECT_FALSE(modais_.back());
  const auto s = texto();
  EXPECT_TRUE(contem(s, "Relatorio de Vendas por Consultor por Cliente"));
  EXPECT_TRUE(contem(s, "Consultor: VENDEDOR"));
  t->close();
}

TEST_F(Relatorios, MissingSubjectsAreToldAndNothingRuns) {
  // The messages are compared whole. Two mechanic reports spell the word differently, "mecânico"
  // and "mecanico", so the texts must not be unified here unless the reports change too.
  struct Caso {
    const char* classe;
    const char* mensagem;
  } casos[] = {{"TF_RVendaVendGrupoPeriodo", "Indique o vendedor."},
               {"TF_RVendaMecClientePeriodo", "Indique o mecânico."},
               {"TF_RVendaMecQtdGrupoPeriodo", "Indique o mecanico."},
               {"TF_RVendaProdClientePeriodo", "Indique o produto."},
               {"TF_RVendaGrupoProdutoPeriodo", "Indique o grupo."},
               {"TF_RVendaTipoClientePeriodo", "Indique o tipo de pagamento."},
               {"TF_RVendaPlacaProdutoPeriodo", "Indique a placa."},
               {"TF_RVendaCliProdutoPeriodo", "O Cliente tem que ser preenchido."}};
  for (const auto& caso : casos) {
    auto* t = abre(caso.classe);
    // Clicked with no subject chosen, as the window opens.
    t->BotaoVisualizar->click();
    EXPECT_EQ(s_.lastText(), caso.mensagem);
    t->close();
  }
  // Checked once after all the cases: none of them reached the print hook.
  EXPECT_TRUE(impressos_.empty());
}

TEST_F(Relatorios, TheQuantityReportsLeaveOutTheConfiguredGroupsAndItemsWithoutGroup) {
  vendasDoMes();
  // Group 0 is stored as NULL. Its quantity of 5 would raise the total below from 10 to 15 if the
  // item were counted.
  venda("VEN", "000030", "2024-03-12", "08:00:00", maria_, 1, "", {{oleo_, 0, 1, "5", "100.00", "175.00", "8.75"}});
  auto* t = abre("TF_RVendaVendQtdPeriodo");
  escolhe(t->DBLookupComboBox1, 1);
  t->BotaoVisualizar->click();
  auto s = texto();
  // With no group configured the line holds the label alone, so the whole line is compared instead
  // of a part of it.
  EXPECT_EQ(linhaCom(s, "Exceto Grupos"), "Exceto Grupos");
  EXPECT_FALSE(contem(s, "000030"));  // its only item has no group
  // Every quantity of salesperson 1's grouped items: 2 + 4 + 1 + 1 + 1 + 1.
  EXPECT_TRUE(contem(s, "Total de Quantidades 10")) << s;
  t->close();

  // A list with a blank and an entry that is no number: groups 2 and 3 are still excluded, "x" has
  // no effect, and the print repeats the text as typed.
  setConfig("DefiniGrupoExlcRelQtdMecVend", "2, x,3");
  t = abre("TF_RVendaVendQtdPeriodo");
  escolhe(t->DBLookupComboBox1, 1);
  t->BotaoVisualizar->click();
  s = texto();
  EXPECT_TRUE(contem(s, "Exceto Grupos 2, x,3"));
  EXPECT_TRUE(contem(s, "Total de Quantidades 4")) << s;  // the brake pads alone
  // The three sales are VEN 000010, OS 000010 and VEN 000012. Each keeps its row because it has
  // brake pads left, though two of them lose other items.
  EXPECT_TRUE(contem(s, "Quantidade de Registros: 3")) << s;
  t->close();
}

TEST_F(Relatorios, AMechanicsSaleListsTheWholeSaleButTotalsOnlyHisItems) {
  // Three items, one of them mechanic 1's.
  venda("VEN", "000040", "2024-03-04", "11:00:00", maria_, 1, "ABC1D23",
        {{pastilha_, 1, 1, "1", "40.00", "90.00", "4.50"},
         {oleo_, 2, 2, "2", "40.00", "70.00", "3.50"},
         {pneu_, 3, 0, "1", "200.00", "320.00", "16.00"}});
  auto* t = abre("TF_RVendaMecClientePeriodo");
  escolhe(t->DBLookupComboBox1, 1);
  t->BotaoVisualizar->click();
  const auto s = texto();
  EXPECT_TRUE(contem(s, "R$ 480,00")) << s;  // the sale's own total on its line
  EXPECT_TRUE(contem(s, "Total: R$ 90,00")) << s;
  EXPECT_TRUE(contem(s, "Custo: R$ 40,00"));
  // Taken over the mechanic's item alone: (90 - 40) / 90 = 55,56 %. The whole sale, 480.00 at a
  // cost of 280.00, would give 41,67 %.
  EXPECT_TRUE(contem(s, "Percentual Margem: 55,56 (%)")) << s;
  EXPECT_TRUE(contem(s, "Quantidade de Registros: 1"));
  EXPECT_TRUE(contem(s, "Mecânico: JOSE")) << s;
  t->close();
}

TEST_F(Relatorios, WorkHoursComeFromTheRecordedSalesAndGroupTimes) {
  // The brake pads' group has 00:30, so two pieces make one hour; the oil's group has no time, so
  // its item is listed and counted apart but adds nothing.
  venda("VEN", "000050", "2024-03-04", "14:00:00", maria_, 1, "",
        {{pastilha_, 1, 1, "2", "80.00", "180.00", "9.00"}, {oleo_, 2, 1, "1", "20.00", "35.00", "1.75"}});
  venda("VEN", "000051", "2024-03-06", "08:30:00", joao_, 1, "", {{pneu_, 3, 1, "4", "800.00", "1280.00", "64.00"}});
  auto* t = abre("TF_RVendaMecHoraTrabalhoPeriodo");
  escolhe(t->DBLookupComboBox1, 1);
  t->BotaoVisualizar->click();
  EXPECT_TRUE(s_.inputs().empty());  // nothing is asked
  const auto s = texto();
  EXPECT_TRUE(contem(s, "Relatorio de Vendas por Mecânico por Hora Trabalho"));
  EXPECT_TRUE(contem(s, "14:00"));
  EXPECT_TRUE(contem(s, "00:30:00"));
  EXPECT_TRUE(contem(s, "01:00:00"));  // 2 × 00:30
  EXPECT_TRUE(contem(s, "05:00:00"));  // 4 × 01:15:00
  // One hour of brake pads and five of tyres: 2 × 00:30 + 4 × 01:15.
  EXPECT_TRUE(contem(s, "Total de Horas Padrão: 06:00:00")) << s;
  EXPECT_TRUE(contem(s, "Itens sem tempo no cadastro de grupo: 1"));
  EXPECT_TRUE(contem(s, "OLEO 5W30"));  // listed, without a time
  EXPECT_TRUE(contem(s, "Quantidade de Registros: 3"));
  // The same data gives the same print.
  t->BotaoVisualizar->click();
  // Compares the whole text, so nothing that varies from one print to the next, such as a random
  // or measured time, may enter this report.
  EXPECT_EQ(texto(), s);
  t->close();
}

TEST_F(Relatorios, AZeroTotalShowsAnEmptyPercentage) {
  // Cost and total are both zero, so the margin percentage has no value. The recorded sale holds
  // 0, yet the print must leave the place before "(%)" blank instead of showing a figure.
  venda("VEN", "000060", "2024-03-04", "11:00:00", maria_, 2, "", {{oleo_, 2, 0, "1", "0.00", "0.00", "0.00"}});
  auto* t = abre("TF_RVendaVendTodosPeriodo");
  t->BotaoVisualizar->click();
  const auto s = texto();
  EXPECT_TRUE(contem(s, "Percentual Margem: (%)")) << s;
  EXPECT_TRUE(contem(s, "ANA"));
  t->close();
}

TEST_F(Relatorios, TheProductPerCustomerSummaryCountsEachSalesCommissionOnce) {
  // The same product twice in one sale gives two rows of one header, whose commission is 4.50 +
  // 4.50 = 9.00. Adding it per row would give 18.00.
  venda("VEN", "000070", "2024-03-04", "11:00:00", maria_, 1, "",
        {{pastilha_, 1, 0, "1", "40.00", "90.00", "4.50"}, {pastilha_, 1, 0, "1", "40.00", "90.00", "4.50"}});
  auto* t = abre("TF_RVendaProdClientePeriodo");
  escolhe(t->DBLookupComboBox1, pastilha_);
  t->BotaoVisualizar->click();
  const auto s = texto();
  EXPECT_TRUE(contem(s, "Comissão: R$ 9,00")) << s;  // the sale's, once
  // This one does add per item: 1.00 of ComissaoPV for each of the two.
  EXPECT_TRUE(contem(s, "Personalizada: R$ 2,00")) << s;
  EXPECT_TRUE(contem(s, "Quantidade de Registros: 2"));
  t->close();
}

TEST_F(Relatorios, TheDailyListsVehicleFiguresComeFromTheSameSales) {
  // Without this setting the test of all reports expects the same list, at the same level, to
  // print no vehicle figures.
  setConfig("ModoOperacaoPadraoVorlenTipoSistema", "1");
  // The margins of the first three sales, 15.00 + 120.00 + 50.00, are the 185.00 behind the net
  // average below; their totals 35.00 + 320.00 + 90.00 are the 445.00 behind the gross one.
  venda("VEN", "000080", "2024-03-04", "11:00:00", maria_, 1, "ABC1D23", {{oleo_, 2, 0, "1", "20.00", "35.00", "1.75"}});
  venda("VEN", "000081", "2024-03-05", "11:00:00", maria_, 1, "ABC1D23", {{pneu_, 3, 0, "1", "200.00", "320.00", "16.00"}});
  venda("VEN", "000082", "2024-03-06", "11:00:00", joao_, 1, "XYZ9K88", {{pastilha_, 1, 0, "1", "40.00", "90.00", "4.50"}});
  venda("VEN", "000083", "2024-03-06", "12:00:00", joao_, 1, "QQQ1A11", {{oleo_, 2, 0, "1", "0.00", "0.00", "0.00"}});
  auto* t = abre("TF_RVendaDiaTodosPeriodo");
  t->EditDataInicial->setDate(QDate(2024, 3, 1));
  t->BotaoVisualizar->click();
  auto s = texto();
  // Two vehicles (one plate twice, a zero sale not a vehicle); 445,00 / 2 and 185,00 / 2.
  EXPECT_TRUE(contem(s, "Quantidade de Veiculos: 2")) << s;
  EXPECT_TRUE(contem(s, "Valor Bruto Medio por Veiculo: R$ 222,50")) << s;
  EXPECT_TRUE(contem(s, "Valor Liquido Medio por Veiculo: R$ 92,50")) << s;
  EXPECT_FALSE(contem(s, "Hora"));
  t->RGMargemItem[1]->click();
  t->BotaoVisualizar->click();
  // The figures show money, and the second level prints none of them.
  EXPECT_FALSE(contem(texto(), "Quantidade de Veiculos"));

  // No vehicle: no average.
  t->RGMargemItem[0]->click();
  t->EditDataInicial->setDate(QDate(2024, 3, 6));
  // From 11:30 on the 6th only the zero sale of 12:00 is left. It still counts as no vehicle, so
  // an average would divide by zero; the print gives the count and omits the amounts.
  t->EditHoraInicial->setTime(QTime(11, 30, 0));
  t->BotaoVisualizar->click();
  s = texto();
  EXPECT_TRUE(contem(s, "Quantidade de Veiculos: 0")) << s;
  EXPECT_FALSE(contem(s, "Medio por Veiculo: R$")) << s;
  t->close();

  // Set before a new window is opened. The hour looked for, 11:00, cannot come from the period
  // line, which runs from 00:00:00 to 23:59:59.
  setConfig("RelatorioVendaDiaMostrarHorario", "SIM");
  t = abre("TF_RVendaDiaTodosPeriodo");
  t->EditDataInicial->setDate(QDate(2024, 3, 1));
  t->BotaoVisualizar->click();
  EXPECT_TRUE(contem(texto(), "11:00"));
  t->close();
}

TEST_F(Relatorios, TheExportsWriteTheLevelsColumnsAndSlashedDates) {
  venda("VEN", "000090", "2024-03-15", "10:00:00", maria_, 1, "ABC1D23", {{oleo_, 2, 0, "2", "40.00", "70.00", "3.50"}});
  auto* t = abre("TF_RVendaCliVeiculoPeriodo");
  escolheCliente(t, "MARIA SILVA");
  t->BotaoExportar->click();
  // An assertion that stops the test, because back() on the next line needs an element.
  ASSERT_EQ(planilhas_.size(), 1u);
  auto linhas = csv(planilhas_.back());
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0], "Placa|Veiculo|Km|Data|Documento|Numero|Custo|Total|Margem|%");
  // Margin 70 - 40 = 30, and 30 / 70 = 42,86 %. Money is written with a decimal comma and the date
  // as year/month/day.
  EXPECT_EQ(linhas[1], "ABC1D23|GOL 1.0|45000|2024/03/15|VEN|000090|40,00|70,00|30,00|42,86");
  t->RGMargemItem[1]->click();
  t->BotaoExportar->click();
  linhas = csv(planilhas_.back());
  ASSERT_EQ(linhas.size(), 2u);
  // The second level drops the four money columns and keeps the others in the same order.
  EXPECT_EQ(linhas[0], "Placa|Veiculo|Km|Data|Documento|Numero");
  EXPECT_EQ(linhas[1], "ABC1D23|GOL 1.0|45000|2024/03/15|VEN|000090");
  t->close();

  auto* d = abre("TF_RVendaDetalheTodosPeriodo");
  d->RGMargemItem[2]->click();
  d->BotaoExportar->click();
  linhas = csv(planilhas_.back());
  ASSERT_EQ(linhas.size(), 2u);
  // At this level two columns keep their place with an empty heading and empty cells, so the
  // columns after them do not shift.
  EXPECT_EQ(linhas[0], "Data|Veiculo|Placa|Controle|Quantidade|Produto|Grupo|||Cliente|Tipo de Pagamento|Numero|"
                       "Vendedor|Mecanico");
  EXPECT_EQ(linhas[1], "2024/03/15|GOL 1.0|ABC1D23|" + std::to_string(oleo_) +
                           "|2.000|OLEO 5W30|OLEOS|||MARIA SILVA|Consulte|000090|VENDEDOR|");
  d->close();

  // The export right is checked with its messages.
  PapelLogado = 2;
  // "Botao Exportar" is recorded as refused, while the level is granted so that the window itself
  // can be used.
  concede("TF_RVendaSucataTodosPeriodo", {"Completo com Margem"}, {"Completo com Margem", "Botao Exportar"});
  auto* u = abre("TF_RVendaSucataTodosPeriodo");
  EXPECT_FALSE(u->BotaoExportar->isEnabled());
  // Called directly because the disabled button would swallow a click; the method has to check the
  // right by itself.
  u->Exportar();
  // Still the three workbooks exported above, two per vehicle and one detailed: the refused call
  // wrote none.
  EXPECT_EQ(planilhas_.size(), 3u);
  EXPECT_TRUE(s_.shownContaining("Acesso negado"));
  u->close();
}

// The customer field lists the names containing the typed text as itself: "%" and "_"
// match only themselves.
TEST_F(Relatorios, TheCustomerSearchTakesTheTypedTextAsItself) {
  // Pairs chosen to expose a wildcard: as SQL patterns, "A_B" would also match AXB and "100%"
  // would also match 100X.
  for (const char* nome : {"A_B", "AXB", "100%", "100X"}) cliente(nome);
  auto* t = abre("TF_RVendaCliProdutoPeriodo");
  t->CbCliente->setFocus();
  // The cast is unchecked, so the field's completer must keep a QStringListModel as its model.
  const auto* lista = static_cast<QStringListModel*>(t->CbCliente->lineEdit()->completer()->model());
  // Reads the list anew at each call, as the wait below polls it until the answer arrives.
  const auto nomes = [&] {
    std::vector<std::string> n;
    for (const QString& s : lista->stringList()) n.push_back(s.toStdString());
    return n;
  };
  for (const char* texto : {"A_B", "100%"}) {
    t->CbCliente->lineEdit()->clear();
    // Sends real key presses one by one, so the search is driven as by a user; setText() would put
    // the whole text in at once.
    QTest::keyClicks(t->CbCliente->lineEdit(), texto);
    // The searches run off the screen's thread: wait for the answer, then a moment more
    // so that no older answer replaces the newest.
    QTest::qWaitFor([&] { return nomes() == std::vector<std::string>{texto}; }, 5000);
    QTest::qWait(300);
    EXPECT_EQ(nomes(), std::vector<std::string>{texto});
  }
  t->close();
}

TEST_F(Relatorios, TheCustomerSearchListsTheNewestKeysCustomers) {
  // With MARIA SILVA these make five names with an "M". ZILMA REIS leaves at "MAR" and JOSE MOTA
  // already at "MA", so each key gives a different count and a late answer can be told from the
  // newest.
  cliente("MARIANA LIMA");
  cliente("MARCOS ALVES");
  cliente("JOSE MOTA");
  cliente("ZILMA REIS");
  auto* t = abre("TF_RVendaCliProdutoPeriodo");
  t->CbCliente->setFocus();
  QTest::keyClicks(t->CbCliente->lineEdit(), "mar");
  // Typed in small letters, the text is turned to capitals in the field.
  EXPECT_EQ(t->CbCliente->currentText(), "MAR");
  // "M" (5 names), "MA" (4) and "MAR" (3) were searched; the newest answer stays.
  QTest::qWaitFor([&] { return t->clientesListados() == 3; }, 5000);
  EXPECT_EQ(t->clientesListados(), 3);
  QTest::qWait(300);
  EXPECT_EQ(t->clientesListados(), 3);
  // Added to the text already there, which becomes "MARIA" and matches MARIA SILVA and MARIANA
  // LIMA.
  QTest::keyClicks(t->CbCliente->lineEdit(), "IA");
  QTest::qWaitFor([&] { return t->clientesListados() == 2; }, 5000);
  EXPECT_EQ(t->clientesListados(), 2);
  escolheCliente(t, "MARIANA");  // no customer of exactly that name
  // Part of a name is not a choice: the field is emptied and the key goes to 0, so no earlier
  // customer stays selected unseen.
  EXPECT_EQ(t->CbCliente->currentText(), "");
  EXPECT_EQ(t->clienteEscolhido(), 0);
  escolheCliente(t, "MARIA SILVA");
  EXPECT_EQ(t->clienteEscolhido(), maria_);
  t->close();
}

}  // namespace

namespace {

// Adds postal regions to the March sales and opens the regional consult instead of a filter
// window. The expected figures are those of the four sales inside the period, grouped by the
// region given to each.
class VendaRegiao : public Relatorios {
 protected:
  void SetUp() override {
    Relatorios::SetUp();
    // After the parent's SetUp, because the sales need its products and customers.
    vendasDoMes();
    // Keys 1 and 2 share the region and differ in the district, so they fall into one row by
    // region and two by district. The sale of key 4 is expected under "Outras regiões".
    c().execute("INSERT INTO tcepregiao (Controle, CepInicial, CepFinal, Regiao, Bairro) VALUES "
                "(1, '04000', '04099', 'Zona Sul', 'Moema'), (2, '04100', '04199', 'Zona Sul', 'Saude'), "
                "(3, '06000', '06299', 'Grande São Paulo', 'Osasco'), (4, '01000', '01099', '', 'Centro')");
    // Number 000010 exists in two kinds, so the kind is needed here and on the next line; the
    // other two numbers are unique.
    c().execute("UPDATE tvenda SET CepRegiao = 1 WHERE Documento = 'VEN' AND Numero = '000010'");
    c().execute("UPDATE tvenda SET CepRegiao = 2 WHERE Documento = 'OS' AND Numero = '000010'");
    c().execute("UPDATE tvenda SET CepRegiao = 3 WHERE Numero = '000011'");
    c().execute("UPDATE tvenda SET CepRegiao = 4 WHERE Numero = '000012'");
  }
  // The window as the sale editor opens it, with its period choice.
  TF_VendaRegiao* abreRegiao(int periodo, const QString& dia, const rtl::Date& hoje) {
    auto* t = new TF_VendaRegiao(c());
    t->setAttribute(Qt::WA_DeleteOnClose);
    t->hoje = [hoje] { return hoje; };
    // The period travels as dynamic properties and is set before show(). With choice 1 the results
    // cover the two dates below: the sale of the 16th stays out although today is given as the
    // 20th.
    t->setProperty("Periodo", periodo);
    t->setProperty("Dia", dia);
    t->setProperty("DataInicial", QDate(2024, 3, 1));
    t->setProperty("DataFinal", QDate(2024, 3, 15));
    t->show();
    return t;
  }
  // One text per row, its six columns joined by "|", in the order shown, so that a whole row can
  // be compared at once.
  static std::vector<std::string> lista(TF_VendaRegiao* t) {
    std::vector<std::string> v;
    for (int i = 0; i < t->ListView1->topLevelItemCount(); ++i) {
      std::string l;
      for (int k = 0; k < 6; ++k) l += (k ? "|" : "") + t->ListView1->topLevelItem(i)->text(k).toStdString();
      v.push_back(l);
    }
    return v;
  }
};

TEST_F(VendaRegiao, TotalsTheSalesByRegionOrDistrict) {
  // Zona Sul joins both sales 000010: cost 360 + 60 = 420, total 640 + 125 = 765, margin 345, and
  // 345 / 765 = 45,10 %.
  auto* t = abreRegiao(1, "1", {2024, 3, 20});
  EXPECT_EQ(lista(t), (std::vector<std::string>{
                          "Zona Sul|Todos os bairros desta região|420,00|765,00|345,00|45,10",
                          "Grande São Paulo|Todos as cidades da região metropolitana grande São Paulo|400,00|640,00|"
                          "240,00|37,50",
                          "Outras regiões|Outras regiões|40,00|90,00|50,00|55,56"}));
  // Counts the rows listed, not the four sales behind them.
  EXPECT_EQ(t->LabelRegistros->text(), "3 Registros encontrados.");
  // The title carries the overall figures: 1495 - 860 = 635, and 635 / 1495 = 42,47 %.
  EXPECT_EQ(t->windowTitle().toStdString(),
            "Consulta de Vendas da cidade de São Paulo e região metropolitana grande São Paulo | custo real 860,00 "
            "total geral 1.495,00 margem 635,00 (42,47 %)");

  t->RGRegiaoB->click();
  const auto bairros = lista(t);
  // Zona Sul splits into Moema and Saude, which makes four rows of the three. The rows are then
  // looked up by content, so their order is not fixed here.
  EXPECT_EQ(bairros.size(), 4u);
  EXPECT_NE(std::find(bairros.begin(), bairros.end(), "Zona Sul|Moema|360,00|640,00|280,00|43,75"), bairros.end());
  EXPECT_NE(std::find(bairros.begin(), bairros.end(), "Grande São Paulo|Osasco|400,00|640,00|240,00|37,50"),
            bairros.end());

  t->RGRegiaoR->click();
  t->ComboBoxCampos->setCurrentIndex(1);
  // Changing the text is enough to list again; no button is pressed before the next check.
  t->EditCriterioRapido->setText("Sul");
  EXPECT_EQ(lista(t).size(), 2u);  // the region found and the sales of no region
  // rfind() from position 0 returns 0 only when the line starts with this text, so the figures
  // after it are left open.
  EXPECT_EQ(lista(t)[1].rfind("Outras regiões|Outras regiões|", 0), 0u) << lista(t)[1];
  t->close();
}

// The region typed is looked for as itself: "%", "_" and "\" match only themselves (the
// sales of no region are listed beside it, as always).
TEST_F(VendaRegiao, TypedRegionIsSearchedAsItself) {
  // The same kind of pairs as in the customer search, now as region names; renaming keys 1 and 2
  // apart also ends their shared row.
  c().execute("UPDATE tcepregiao SET Regiao = 'A_B' WHERE Controle = 1");
  c().execute("UPDATE tcepregiao SET Regiao = 'AXB' WHERE Controle = 2");
  c().execute("UPDATE tcepregiao SET Regiao = '100%' WHERE Controle = 3");
  auto* t = abreRegiao(1, "1", {2024, 3, 20});
  t->ComboBoxCampos->setCurrentIndex(1);
  const auto regioes = [&](const char* texto) {
    t->EditCriterioRapido->setText(texto);
    t->BotaoConsultar->click();  // also for the texts too short to search as typed
    std::vector<std::string> r;
    for (int i = 0; i < t->ListView1->topLevelItemCount(); ++i) r.push_back(t->ListView1->topLevelItem(i)->text(0).toStdString());
    // Sorted by character code so the checks do not depend on the window's order; "AXB" comes
    // before "A_B" because "X" has a lower code than "_".
    std::sort(r.begin(), r.end());
    return r;
  };
  EXPECT_EQ(regioes("A_B"), (std::vector<std::string>{"A_B", "Outras regiões"}));
  EXPECT_EQ(regioes("_"), (std::vector<std::string>{"A_B", "Outras regiões"}));
  EXPECT_EQ(regioes("100%"), (std::vector<std::string>{"100%", "Outras regiões"}));
  // As a wildcard "%" would bring back all the regions; as itself it is only in "100%".
  EXPECT_EQ(regioes("%"), (std::vector<std::string>{"100%", "Outras regiões"}));
  EXPECT_EQ(regioes("AXB"), (std::vector<std::string>{"AXB", "Outras regiões"}));
  EXPECT_EQ(regioes("A"), (std::vector<std::string>{"AXB", "A_B", "Outras regiões"}));
  t->close();
}

TEST_F(VendaRegiao, TheMonthFromADayAfterTheMonthsEndListsNothing) {
  // Today is in April, which has no 31st, so the period is empty and the list has to be empty too,
  // not moved to another day.
  auto* t = abreRegiao(0, "31", {2024, 4, 15});
  EXPECT_TRUE(lista(t).empty());
  EXPECT_EQ(t->LabelRegistros->text(), "0 Registros encontrados.");
  // A day that is no number makes the consult show a message.
  t->EditDia->setText("x");
  t->BotaoConsultar->click();
  EXPECT_TRUE(s_.shownContaining("consultar as vendas por região"));
  t->close();
}

}  // namespace
