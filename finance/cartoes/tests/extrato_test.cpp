// The acquirer statements: workbooks written with libxlsxwriter in the cells each
// statement uses, converted to .xls and .csv with Gnumeric's ssconvert, read back by our
// readers; the start rows, padding and end rules of each statement; the import applied
// in one transaction (reconciled rows, the first instalment's forecast, credited
// instalments without cash entries); a cell that is not a date and a failed update
// changing nothing; and the screen's menu with its access check.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <xlsxwriter.h>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <map>
#include <variant>

#include "access/Logado.h"
#include "finance/cartoes/CartaoR.h"
#include "finance/cartoes/Extrato.h"
#include "finance/cartoes/FCartaoR.h"
#include "finance/cartoes/Planilha.h"
#include "platform/rtl/format.h"
#include "sales/tests/BaseDocumento.h"

namespace {

namespace fs = std::filesystem;
using Valor = std::variant<std::string, double, rtl::Date>;
using Celulas = std::map<std::pair<int, int>, Valor>;  // (row, column) from 1

// A string of `n` characters (not bytes): `inicio` and then "-".
std::string comTamanho(std::string inicio, std::size_t n) {
  std::size_t chars = 0;
  for (unsigned char ch : inicio)
    if ((ch & 0xC0) != 0x80) ++chars;
  while (chars++ < n) inicio += '-';
  return inicio;
}

class Extratos : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    pasta_ = fs::temp_directory_path() / ("cartoes_extrato_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta_);
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'CARTOES', 'C')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, ContaCredito) VALUES (4, 'CREDITO VISA', 1)");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2026-03-01', 'Aberto')");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(pasta_, ec);
    BaseDocumento::TearDown();
  }
  // The workbook as .xlsx, and the same converted to .xls and .csv.
  // A statement's sheet starts with its title in A1 (ssconvert's csv leaves out the
  // empty rows and columns before the first written cell, as a sheet without one would).
  std::vector<std::string> planilhas(const std::string& nome, Celulas celulas) {
    if (!celulas.count({1, 1})) celulas[{1, 1}] = std::string("Extrato");
    const std::string xlsx = (pasta_ / (nome + ".xlsx")).string();
    // libxlsxwriter writes numbers with the C library's locale: the sheet's XML needs ".".
    const std::string antes = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    lxw_workbook* w = workbook_new(xlsx.c_str());
    lxw_worksheet* s = workbook_add_worksheet(w, nullptr);
    lxw_format* f = workbook_add_format(w);
    format_set_num_format(f, "dd/mm/yyyy");
    for (const auto& [rc, v] : celulas) {
      const auto lin = static_cast<lxw_row_t>(rc.first - 1);
      const auto col = static_cast<lxw_col_t>(rc.second - 1);
      if (const auto* t = std::get_if<std::string>(&v)) worksheet_write_string(s, lin, col, t->c_str(), nullptr);
      else if (const auto* n = std::get_if<double>(&v)) worksheet_write_number(s, lin, col, *n, nullptr);
      else {
        const auto& d = std::get<rtl::Date>(v);
        lxw_datetime dt{d.year, static_cast<std::uint8_t>(d.month), static_cast<std::uint8_t>(d.day), 0, 0, 0};
        worksheet_write_datetime(s, lin, col, &dt, f);
      }
    }
    EXPECT_EQ(workbook_close(w), LXW_NO_ERROR);
    std::setlocale(LC_NUMERIC, antes.c_str());
    const std::string xls = (pasta_ / (nome + ".xls")).string(), csv = (pasta_ / (nome + ".csv")).string();
    EXPECT_EQ(std::system(("ssconvert '" + xlsx + "' '" + xls + "' >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(std::system(("ssconvert -T Gnumeric_stf:stf_assistant -O 'separator=; format=preserve "
                           "locale=pt_BR.UTF-8' '" + xlsx + "' '" + csv + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    return {xlsx, xls, csv};
  }
  std::int64_t cartao(const char* data, const char* previsao, const char* numAut, const char* parcela,
                      const char* qtd) {
    previsoes_.push_back(previsao);
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcartaor (Documento, Numero, TipoPagamento, Data, Previsao, NumDoc, NumAut, "
                    "NumParcela, QtdParcela, ValorBruto, TaxaCusto, ValorLiquido) VALUES ('CAR', LPAD(:pN, 6, '0'), "
                    "4, :pD, :pP, '000777', :pA, :pNP, :pQ, 100, 2, 98)",
                    {{"pN", std::to_string(++numero_)}, {"pD", std::string(data)}, {"pP", std::string(previsao)},
                     {"pA", std::string(numAut)}, {"pNP", std::string(parcela)}, {"pQ", std::string(qtd)}})
            .lastInsertId);
  }
  std::string estado() {
    return campo("SELECT GROUP_CONCAT(CONCAT_WS('|', IFNULL(Conferido, '-'), Previsao, IFNULL(Concretizado, '-')) "
                 "ORDER BY Controle SEPARATOR ';') FROM tcartaor");
  }
  // Every row back as written: open, not reconciled, its first forecast.
  void limpa() {
    c().execute("UPDATE tcartaor SET Conferido = NULL, Concretizado = NULL");
    for (std::size_t i = 0; i < previsoes_.size(); ++i)
      c().execute("UPDATE tcartaor SET Previsao = :pP WHERE Numero = LPAD(:pN, 6, '0')",
                  {{"pP", previsoes_[i]}, {"pN", std::to_string(i + 1)}});
  }
  std::vector<std::string> previsoes_;
  fs::path pasta_;
  int numero_ = 0;
};

TEST_F(Extratos, TheReadersGiveEachCellAsTheSheetShowsItInEveryFormat) {
  const Celulas celulas{{{1, 1}, rtl::Date{2026, 3, 5}}, {{1, 2}, 1234.0},  {{1, 3}, 2.5},
                        {{2, 1}, std::string("Transações do Período")},        {{3, 4}, std::string("O'NEIL; \"A\"")}};
  for (const auto& arquivo : planilhas("leitura", celulas)) {
    const auto p = cartoes::LePlanilha(arquivo);
    EXPECT_EQ(p.celula(1, 1), "05/03/2026") << arquivo;
    EXPECT_EQ(p.celula(1, 2), "1234") << arquivo;
    EXPECT_EQ(p.celula(1, 3), "2,5") << arquivo;
    EXPECT_EQ(p.celula(2, 1), "Transações do Período") << arquivo;
    EXPECT_EQ(p.celula(3, 4), "O'NEIL; \"A\"") << arquivo;
    EXPECT_EQ(p.celula(3, 3), "") << arquivo;
    EXPECT_EQ(p.linhas(), 3) << arquivo;
  }
  const std::string outro = (pasta_ / "x.ods").string();
  EXPECT_THROW(cartoes::LePlanilha(outro), cartoes::PlanilhaInvalida);
  const std::string falso = (pasta_ / "falso.xlsx").string();
  std::ofstream(falso) << "not a zip";
  EXPECT_THROW(cartoes::LePlanilha(falso), cartoes::PlanilhaInvalida);
  // A csv from a spreadsheet saved in Latin-1 is read as the same text.
  EXPECT_EQ(cartoes::LeCsv("Transa\xE7\xF5" "es do Per\xEDodo;1\r\n").celula(1, 1), "Transações do Período");
}

// GetNet sales by capture date: A7 of 29 characters moves the first row from 7 to 13.
TEST_F(Extratos, GetNetCaptureReconcilesTheTransactionAndGivesTheFirstInstalmentItsForecast) {
  const auto p1 = cartao("2026-03-02", "2026-04-01", "001234", "01", "03");
  cartao("2026-03-02", "2026-05-01", "001234", "02", "03");
  cartao("2026-03-02", "2026-06-01", "001234", "03", "03");
  cartao("2026-03-02", "2026-04-01", "001234", "01", "02");  // another count of instalments
  cartao("2026-03-03", "2026-04-01", "005678", "01", "01");
  (void)p1;
  struct Caso {
    std::string a7;
    int inicio;
  };
  for (const auto& k : {Caso{comTamanho("Lançamentos por captura", 29), 13}, Caso{comTamanho("Vendas", 28), 7},
                        Caso{"", 7}}) {
    limpa();
    Celulas cel{{{5, 2}, std::string("01/03/2026 a 31/03/2026")}};
    if (!k.a7.empty()) cel[{7, 1}] = k.a7;
    for (int r = 8; r < k.inicio; ++r) cel[{r, 1}] = std::string("Cabeçalho");
    const int i = k.inicio;
    // The authorisation code as a number, the count of one digit: padded to match.
    cel[{i, 1}] = rtl::Date{2026, 3, 2};
    cel[{i, 4}] = rtl::Date{2026, 4, 2};
    cel[{i, 7}] = 1234.0;
    cel[{i, 8}] = 777.0;
    cel[{i, 10}] = 3.0;
    cel[{i + 1, 1}] = rtl::Date{2026, 3, 3};
    cel[{i + 1, 4}] = rtl::Date{2026, 4, 3};
    cel[{i + 1, 7}] = std::string("999999");  // matches nothing: passed over
    cel[{i + 1, 10}] = std::string("1");
    cel[{i + 2, 1}] = std::string("Transações do Período: 2");
    cel[{i + 3, 1}] = rtl::Date{2026, 3, 3};  // after the end: not read
    cel[{i + 3, 7}] = std::string("005678");
    cel[{i + 3, 10}] = std::string("01");
    for (const auto& arquivo : planilhas("captura" + std::to_string(i), cel)) {
      limpa();
      const auto l = cartoes::LeExtrato(cartoes::Extrato::GetNetCaptura, cartoes::LePlanilha(arquivo));
      EXPECT_EQ(rtl::toIsoText(l.inicio) + " " + rtl::toIsoText(l.fim), "2026-03-01 2026-03-31") << arquivo;
      ASSERT_EQ(l.linhas.size(), 2u) << arquivo;
      EXPECT_EQ(l.linhas[0].linha, i);
      EXPECT_EQ(l.linhas[0].numAut + "/" + l.linhas[0].qtdParcela + "/" + l.linhas[0].numDoc, "001234/03/000777");
      const auto r = cartoes::AplicaExtrato(c(), cartoes::Extrato::GetNetCaptura, l);
      EXPECT_EQ(r.falha, "");
      EXPECT_EQ(r.encontradas, 1);
      EXPECT_EQ(r.atualizadas, 3);
      EXPECT_EQ(estado(), "A|2026-04-02|-;A|2026-05-01|-;A|2026-06-01|-;-|2026-04-01|-;-|2026-04-01|-") << arquivo;
    }
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "0");
}

// GetNet payments: the period inside B2 by its length; rows from 4 while B is written;
// a row without I passed over.
TEST_F(Extratos, GetNetPaymentsCreditTheInstalmentWhoseForecastIsThePaymentDate) {
  cartao("2026-03-02", "2026-04-01", "001234", "01", "02");
  cartao("2026-03-02", "2026-05-01", "001234", "02", "02");
  cartao("2026-03-02", "2026-04-05", "004321", "01", "01");
  for (const std::size_t tamanho : {156u, 150u}) {
    const std::size_t antes = tamanho == 156 ? 96 : 95;
    const std::string titulo =
        comTamanho(comTamanho("Extrato personalizado de pagamentos realizados", antes) + "01/04/2026 a 30/04/2026", tamanho);
    Celulas cel{{{2, 2}, titulo}};
    const auto linha = [&cel](int r, rtl::Date pago, rtl::Date venda, const char* aut, const char* qtd) {
      cel[{r, 2}] = std::string("GETNET");
      cel[{r, 3}] = pago;
      cel[{r, 6}] = venda;
      cel[{r, 8}] = std::string("777");
      if (*aut) cel[{r, 9}] = std::string(aut);
      cel[{r, 11}] = std::string(qtd);
    };
    linha(4, {2026, 4, 1}, {2026, 3, 2}, "1234", "2");
    linha(5, {2026, 4, 6}, {2026, 3, 2}, "4321", "1");  // paid on another date: nothing
    linha(6, {2026, 4, 1}, {2026, 3, 2}, "", "2");      // no authorisation: passed over
    linha(8, {2026, 4, 5}, {2026, 3, 2}, "4321", "1");  // after the empty row 7: not read
    cel[{6, 3}] = std::string("não é data");
    for (const auto& arquivo : planilhas("pagos" + std::to_string(tamanho), cel)) {
      limpa();
      const auto l = cartoes::LeExtrato(cartoes::Extrato::GetNetPagamentos, cartoes::LePlanilha(arquivo));
      EXPECT_EQ(rtl::toIsoText(l.inicio) + " " + rtl::toIsoText(l.fim), "2026-04-01 2026-04-30") << arquivo;
      ASSERT_EQ(l.linhas.size(), 2u) << arquivo;
      const auto r = cartoes::AplicaExtrato(c(), cartoes::Extrato::GetNetPagamentos, l);
      EXPECT_EQ(r.atualizadas, 1);
      EXPECT_EQ(estado(), "-|2026-04-01|2026-04-01;-|2026-05-01|-;-|2026-04-05|-") << arquivo;
    }
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "0") << "credited by a statement: no cash entry";
}

// Cielo: rows from 4 while the date column holds exactly 10 characters; the period from
// the last row's date to the first's.
TEST_F(Extratos, CieloSalesReconcileAndPaymentsCredit) {
  cartao("2026-03-02", "2026-04-01", "001234", "01", "02");
  cartao("2026-03-02", "2026-05-01", "001234", "02", "02");
  cartao("2026-03-01", "2026-04-01", "000042", "01", "01");
  Celulas vendas{{{1, 1}, std::string("Extrato personalizado vendas realizadas")},
                 {{4, 1}, rtl::Date{2026, 3, 2}}, {{4, 6}, 1234.0},  {{4, 8}, rtl::Date{2026, 4, 2}},
                 {{5, 1}, rtl::Date{2026, 3, 1}}, {{5, 6}, 42.0},    {{5, 8}, rtl::Date{2026, 4, 3}},
                 {{6, 1}, std::string("Total")},  {{7, 1}, rtl::Date{2026, 3, 1}}, {{7, 6}, 1234.0}};
  for (const auto& arquivo : planilhas("cielo_vendas", vendas)) {
    limpa();
    const auto l = cartoes::LeExtrato(cartoes::Extrato::CieloVendas, cartoes::LePlanilha(arquivo));
    EXPECT_EQ(rtl::toIsoText(l.inicio) + " " + rtl::toIsoText(l.fim), "2026-03-01 2026-03-02") << arquivo;
    ASSERT_EQ(l.linhas.size(), 2u) << arquivo;
    const auto r = cartoes::AplicaExtrato(c(), cartoes::Extrato::CieloVendas, l);
    EXPECT_EQ(r.encontradas, 2);
    EXPECT_EQ(estado(), "A|2026-04-02|-;A|2026-05-01|-;A|2026-04-03|-") << arquivo;
  }
  Celulas pagos{{{4, 1}, rtl::Date{2026, 3, 2}}, {{4, 5}, std::string("1234")}, {{4, 6}, rtl::Date{2026, 4, 1}},
                {{5, 1}, rtl::Date{2026, 3, 1}}, {{5, 5}, std::string("42")},   {{5, 6}, rtl::Date{2026, 4, 9}},
                {{6, 6}, std::string("Total geral")}};
  for (const auto& arquivo : planilhas("cielo_pagos", pagos)) {
    limpa();
    const auto l = cartoes::LeExtrato(cartoes::Extrato::CieloPagamentos, cartoes::LePlanilha(arquivo));
    // Listed oldest first the period would start after its end; here newest first.
    EXPECT_EQ(rtl::toIsoText(l.inicio) + " " + rtl::toIsoText(l.fim), "2026-04-09 2026-04-01") << arquivo;
    const auto r = cartoes::AplicaExtrato(c(), cartoes::Extrato::CieloPagamentos, l);
    EXPECT_EQ(r.atualizadas, 1);
    EXPECT_EQ(estado(), "-|2026-04-01|2026-04-01;-|2026-05-01|-;-|2026-04-01|-") << arquivo;
  }
  EXPECT_EQ(cartoes::VisaoDoExtrato(cartoes::Extrato::CieloPagamentos).status, 'R');
  EXPECT_EQ(cartoes::VisaoDoExtrato(cartoes::Extrato::GetNetPagamentos).data, 'P');
}

TEST_F(Extratos, AFailureChangesNothing) {
  cartao("2026-03-02", "2026-04-01", "001234", "01", "01");
  cartao("2026-03-03", "2026-04-01", "005678", "01", "01");
  // A cell that should be a date stops the reading: nothing is applied.
  Celulas ruim{{{4, 1}, rtl::Date{2026, 3, 2}}, {{4, 6}, 1234.0}, {{4, 8}, std::string("amanhã")}};
  EXPECT_THROW(cartoes::LeExtrato(cartoes::Extrato::CieloVendas, cartoes::LePlanilha(planilhas("ruim", ruim)[0])),
               rtl::ConvertError);
  // A row another workstation holds makes the second update fail: the first is undone
  // and the failure is reported.
  Celulas cel{{{4, 1}, rtl::Date{2026, 3, 2}}, {{4, 6}, 1234.0}, {{4, 8}, rtl::Date{2026, 4, 2}},
              {{5, 1}, rtl::Date{2026, 3, 3}}, {{5, 6}, 5678.0}, {{5, 8}, rtl::Date{2026, 4, 3}}};
  const auto l = cartoes::LeExtrato(cartoes::Extrato::CieloVendas, cartoes::LePlanilha(planilhas("trava", cel)[0]));
  db::Connection outra;
  outra.connect(db_.params());
  outra.execute("START TRANSACTION");
  outra.execute("SELECT Controle FROM tcartaor WHERE NumAut = '005678' FOR UPDATE");
  c().execute("SET SESSION innodb_lock_wait_timeout = 1");
  const auto r = cartoes::AplicaExtrato(c(), cartoes::Extrato::CieloVendas, l);
  outra.execute("ROLLBACK");
  EXPECT_EQ(r.falha.rfind("Linha 5 Num. Autorização 005678: ", 0), 0u) << r.falha;
  EXPECT_EQ(estado(), "-|2026-04-01|-;-|2026-04-01|-");
}

TEST_F(Extratos, TheScreenImportsThroughItsMenuWithTheAlterationRight) {
  cartao("2026-03-02", "2026-04-01", "001234", "01", "01");
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'CAIXA', 'N')");
  UsuarioLogado = 1;
  Celulas cel{{{4, 1}, rtl::Date{2026, 3, 2}}, {{4, 6}, 1234.0}, {{4, 8}, rtl::Date{2026, 4, 2}}};
  const std::string arquivo = planilhas("tela", cel)[2];
  auto* t = new TF_CartaoR(c());
  t->hoje = [] { return rtl::Date{2026, 3, 10}; };
  t->escolheArquivo = [&arquivo] { return arquivo; };
  PapelLogado = 2;
  t->show();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->ArquivoExtratopersonalizadovendasrealizadas1->trigger();
  EXPECT_EQ(estado(), "-|2026-04-01|-") << "refused without the right";
  PapelLogado = 1;
  t->ArquivoExtratopersonalizadovendasrealizadas1->trigger();
  EXPECT_EQ(estado(), "A|2026-04-02|-");
  EXPECT_EQ(t->ComboBoxPeriodo->currentIndex(), 1);
  EXPECT_EQ(t->DataInicial->date(), QDate(2026, 3, 2));
  EXPECT_TRUE(t->RGDataL->isChecked());
  EXPECT_TRUE(t->RGConcretizadoA->isChecked());
  EXPECT_EQ(t->DBGrid1->rowCount(), 1);
  t->close();
  PapelLogado = 0;
  UsuarioLogado = 0;
}

}  // namespace
