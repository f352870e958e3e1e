#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "access/FProdNuvem.h"
#include "access/Logado.h"
#include "access/TabelasAcesso.h"
#include "jobs/ExportaNuvem.h"
#include "jobs/tests/Lojas.h"
#include "lib/Bloqueio.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"

namespace {

constexpr const char* kInstalacao = "12345678000195";

struct Catalogo : ::testing::Test {
  testing_support::TempDir dir;
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};
  std::unique_ptr<lojas_teste::Empresa> empresa;
  testing_support::TestDatabase central;

  void SetUp() override {
    secrets::setKeyFile(dir / "vorlen.key");
    empresa = std::make_unique<lojas_teste::Empresa>();
    auto acesso = acesso::TabelasAcesso();
    for (auto& b : lib::TabelasBloqueio()) acesso.push_back(b);
    schema::add(acesso);
    schema::apply(local(), acesso);
    local().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    local().execute("INSERT INTO tusuario (Controle, Nome, Papel) VALUES (1, 'ADMIN', 1)");
    UsuarioLogado = 1;
    PapelLogado = 1;
    local().execute("INSERT INTO tramonegocio (Controle, Codigo) VALUES (1, '03')");
    schema::apply(central.conn(), jobs::TabelasNuvem());
    auto& n = central.conn();
    n.execute("INSERT INTO tproduto (Empresa, RamoNegocio, Controle, Produto, CodigoBarras, Venda) VALUES "
              "('99999999000191', '03', 1, 'PASTILHA FREIO DIANTEIRA', '7891234567895', 40), "
              "('88888888000191', '03', 9, 'PASTILHA FREIO DIANTEIRA', NULL, 42), "  // the same name elsewhere
              "('88888888000191', '03', 2, 'FREIO PASTILHA', NULL, 10), "            // the words the other way
              "(:pMinha, '03', 3, 'PASTILHA FREIO MINHA', NULL, 10), "              // this company's own
              "('77777777000191', '05', 4, 'PASTILHA FREIO OUTRO RAMO', NULL, 10)",
              {{"pMinha", std::string(kInstalacao)}});
  }
  void TearDown() override {
    UsuarioLogado = 0;
    PapelLogado = 0;
  }
  db::Connection& local() { return empresa->local(); }
  db::ConnectParams nuvem() {
    auto p = testing_support::testServer();
    p.database = central.name();
    return p;
  }
  static std::vector<std::string> nomes(TF_ProdNuvem& t) {
    std::vector<std::string> v;
    for (int i = 0; i < t.DBGrid1->rowCount(); ++i) v.push_back(t.DBGrid1->item(i, 4)->text().toStdString());
    return v;
  }
};

TEST_F(Catalogo, SearchShowsOneRowPerNameOfTheBusinessTypeWithoutTheCompanysOwn) {
  TF_ProdNuvem t(local(), nuvem(), kInstalacao);
  t.show();
  EXPECT_EQ(t.TrackBar1->maximum(), 5);  // the count of the cloud's products
  t.EditCriterioRapido->setText("PASTILHA FREIO");
  t.BotaoConsultar->click();
  EXPECT_EQ(nomes(t), (std::vector<std::string>{"PASTILHA FREIO DIANTEIRA"}));
  // A quote is searched for as text.
  t.EditCriterioRapido->setText("' OR '1'='1");
  t.BotaoConsultar->click();
  EXPECT_EQ(t.DBGrid1->rowCount(), 0);
  // Without an installation code the company's own rows are offered too; the limit holds.
  TF_ProdNuvem semCodigo(local(), nuvem(), "");
  semCodigo.show();
  semCodigo.TrackBar1->setValue(1);
  semCodigo.EditCriterioRapido->setText("PASTILHA");
  semCodigo.BotaoConsultar->click();
  EXPECT_EQ(semCodigo.DBGrid1->rowCount(), 1);
  semCodigo.TrackBar1->setValue(10);
  semCodigo.BotaoConsultar->click();
  EXPECT_EQ(nomes(semCodigo),
            (std::vector<std::string>{"FREIO PASTILHA", "PASTILHA FREIO DIANTEIRA", "PASTILHA FREIO MINHA"}));
}

TEST_F(Catalogo, InsertTakesTheSelectedRowIntoTheLocalRegistry) {
  TF_ProdNuvem t(local(), nuvem(), kInstalacao);
  t.show();
  t.EditCriterioRapido->setText("DIANTEIRA");
  t.BotaoConsultar->click();
  ASSERT_EQ(t.DBGrid1->rowCount(), 1);
  t.DBGrid1->selectRow(0);
  boxes.queueAnswer(ui::Answer::Yes);
  t.BotaoInserir->click();
  auto r = local().query("SELECT Produto, Qtd FROM tproduto");
  ASSERT_EQ(r.size(), 1u) << (boxes.boxes().empty() ? "" : boxes.boxes().back().box.text);
  EXPECT_EQ(r[0]["Produto"].asString(), "PASTILHA FREIO DIANTEIRA");
  EXPECT_EQ(r[0]["Qtd"].asString(), "0");
}

}  // namespace
