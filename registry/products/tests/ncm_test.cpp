// The NCM/NBS lookup in the approximate-tax table (a small table in the IBPT's layout,
// tests/data/TabelaIBPTax_exemplo.csv, written for these tests): the memo of a found
// code, the refusals, and the mass update's NCM action.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <utility>
#include <vector>

#include "BaseProduto.h"
#include "platform/os/paths.h"
#include "registry/products/AtualizaMassa.h"
#include "registry/products/ConsultaNCM.h"
#include "registry/products/FProd.h"
#include "platform/testing/caminhos.h"

namespace {

namespace fs = std::filesystem;

class NCM : public BaseProduto {
 protected:
  void SetUp() override {
    BaseProduto::SetUp();
    antes_ = os::workFolder();
    os::setWorkFolder(pasta_.path());
    c().execute("INSERT INTO tconf (IBPTax) VALUES ('26.1.A')");
    arquivo_ = produtos::ArquivoIBPTax(c());
  }
  void TearDown() override {
    os::setWorkFolder(antes_);
    BaseProduto::TearDown();
  }
  void copiaTabela() { fs::copy_file(fs::path(testing_support::CaminhoFonte("registry/products/tests/data")) / "TabelaIBPTax_exemplo.csv", arquivo_); }
  testing_support::TempDir pasta_;
  fs::path antes_, arquivo_;
};

TEST_F(NCM, FoundCodesGiveTheirRatesAndTheOthersSayWhy) {
  EXPECT_EQ(arquivo_.filename(), "TabelaIBPTax26.1.A.csv");
  EXPECT_FALSE(produtos::ConsultaNCM(arquivo_, "27101932"));
  EXPECT_NE(s_.lastText().find("Ação: Tentativa de localizar o arquivo do IBPT."), std::string::npos);
  EXPECT_NE(s_.lastText().find("Erro: não foi encontrado " + arquivo_.string()), std::string::npos);
  copiaTabela();
  const auto i = produtos::ConsultaNCM(arquivo_, "27101932");
  ASSERT_TRUE(i);
  EXPECT_EQ(produtos::TextoMemoNCM(*i),
            "Óleos lubrificantes\nFed. Nac. 13.45\nFed. Imp. 15.20\nEstadual 18.00\nMunicipal 0.00");
  EXPECT_TRUE(produtos::ConsultaNCM(arquivo_, "1401"));  // an NBS code
  s_.clear();
  EXPECT_FALSE(produtos::ConsultaNCM(arquivo_, "123"));
  EXPECT_NE(s_.lastText().find("devem conter entre 4 e 9 digitos."), std::string::npos);
  EXPECT_FALSE(produtos::ConsultaNCM(arquivo_, "99999999"));
  EXPECT_NE(s_.lastText().find("Erro: não foi possivel localizar o codigo digitado 99999999"), std::string::npos);
  // A table that cannot be read is removed, so the next lookup takes a fresh one.
  testing_support::writeFile(arquivo_, "codigo;ex\n");
  EXPECT_FALSE(produtos::ConsultaNCM(arquivo_, "27101932"));
  EXPECT_NE(s_.lastText().find("Ação: Tentativa de abrir o arquivo do IBPT."), std::string::npos);
  EXPECT_FALSE(fs::exists(arquivo_));
}

TEST(MemoNCM, RatesAreWrittenWithAPointAndAtLeastTwoDecimals) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"4.2", "4.20"}, {"13,4567", "13.4567"}, {"0", "0.00"}, {"1.000,50", "1000.50"}, {"18.100", "18.10"}};
  for (const auto& [lido, escrito] : casos) {
    fiscal::TRUDaIBPTaxRegistro r;
    r.Descricao = "Filtros";
    r.FederalNacional = fiscal::LerNumeroIBPTax(lido);
    r.Municipal = fiscal::LerNumeroIBPTax(lido);
    EXPECT_EQ(produtos::TextoMemoNCM(r),
              "Filtros\nFed. Nac. " + escrito + "\nFed. Imp. 0.00\nEstadual 0.00\nMunicipal " + escrito)
        << lido;
  }
}

// Leaving the code on the product screen: what the table says is written in the memo
// beside it while the user types the next fields, never in a box that would take their keys.
TEST_F(NCM, LeavingTheCodeOnTheScreenAnswersBesideItWithoutABox) {
  auto* t = new TF_Prod(c());
  t->show();
  t->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t));
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  // The code typed and left for the next field, whose text is typed at once.
  const auto digita = [&](const char* ncm, const char* cfop) {
    t->EditNCM->setFocus();
    t->EditNCM->clear();
    QTest::keyClicks(t->EditNCM, ncm);
    t->EditCFOPde->setFocus();  // leaving the code
    t->EditCFOPde->clear();
    QTest::keyClicks(t->EditCFOPde, cfop);
  };
  const auto memo = [&] { return t->MemoNCM->toPlainText().toStdString(); };
  s_.clear();
  digita("27101932", "5102");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !t->consultandoNCM(); }, 5000));
  EXPECT_EQ(t->EditCFOPde->text(), "5102");
  EXPECT_NE(memo().find("Ação: Tentativa de localizar o arquivo do IBPT."), std::string::npos) << memo();
  copiaTabela();
  digita("27101932", "5405");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !t->consultandoNCM(); }, 5000));
  EXPECT_EQ(t->EditCFOPde->text(), "5405");
  EXPECT_EQ(memo(), "Óleos lubrificantes\nFed. Nac. 13.45\nFed. Imp. 15.20\nEstadual 18.00\nMunicipal 0.00");
  digita("99999999", "5102");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !t->consultandoNCM(); }, 5000));
  EXPECT_NE(memo().find("Erro: não foi possivel localizar o codigo digitado 99999999"), std::string::npos) << memo();
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
  t->close();
}

TEST_F(NCM, TheMassUpdateWritesOnlyCodesOfTheTable) {
  const auto p = produto("OLEO");
  copiaTabela();
  produtos::EntradaMassa e;
  produtos::SelecaoMassa s;
  s.listados = {p};
  e.texto = "99999999";
  EXPECT_FALSE(produtos::AtualizaEmMassa(c(), 15, e, s, "03", {2026, 12, 15}));
  EXPECT_TRUE(linha(p)["NCM"].isNull());
  e.texto = "27101932";
  ASSERT_TRUE(produtos::AtualizaEmMassa(c(), 15, e, s, "03", {2026, 12, 15}));
  EXPECT_EQ(linha(p)["NCM"].asString(), "27101932");
}

}  // namespace
