#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "company/FConProdutoFilialTodos.h"
#include "company/Filiais.h"
#include "jobs/tests/Lojas.h"
#include "platform/db/schema.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"
#include "registry/stock/FMedidaLocaliza.h"
#include "registry/stock/TabelasEstoque.h"
#include "registry/stock/TelasEstoque.h"

namespace {

struct TodasFiliaisTela : ::testing::Test {
  testing_support::TempDir dir;
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};
  std::unique_ptr<lojas_teste::Empresa> empresa;
  db::Connection conn;

  void SetUp() override {
    secrets::setKeyFile(dir / "vorlen.key");
    empresa = std::make_unique<lojas_teste::Empresa>();
    auto& l = empresa->local();
    const auto estoque = estoque::TabelasEstoque();  // the tyre size tables the finder reads
    schema::add(estoque);
    schema::apply(l, estoque);
    l.execute("INSERT INTO tmedida (Controle, Medida) VALUES (77, '165/70R13')");
    l.execute("INSERT INTO tproduto (Controle, Produto, Qtd, Venda, Medida) VALUES (1, 'CORREIA DENTADA', 2, 80, NULL), "
              "(2, 'PNEU 165/70R13 79T', 4, 250, 77)");
    empresa->loja(1).conn.execute("INSERT INTO tproduto (Controle, Produto, Qtd) VALUES (1, 'CORREIA', 6)");
    // Without a company record the own shop is not recognised by its number: its row must
    // reach the main database itself.
    auto matriz = *filiais::LeFilial(l, 1);
    const auto servidor = testing_support::testServer();
    matriz.host = lojas_teste::Empresa::hostTcp();
    matriz.porta = static_cast<int>(lojas_teste::Empresa::portaTcp());
    matriz.bancoDados = empresa->localParams().database;
    matriz.usuario = servidor.user;
    matriz.senha = servidor.password;
    filiais::GravaFilial(l, matriz, false);
    // The main connection as the screen's: over TCP, so the rebuild's own connections reach it.
    conn.connect(empresa->localParams());
  }
  static QStringList produtos(const TF_ConProdutoFilialTodos& t) {
    QStringList p;
    for (int i = 0; i < t.DBGrid1->rowCount(); ++i) p << t.DBGrid1->item(i, 1)->text();
    return p;
  }
};

TEST_F(TodasFiliaisTela, ConsultarRebuildsTheTableAndNamesTheFailedBranches) {
  TF_ConProdutoFilialTodos t(conn);
  t.show();
  EXPECT_EQ(t.DBGrid1->rowCount(), 0);  // no snapshot yet
  t.BotaoConsultar->click();
  std::string caixas;
  for (const auto& b : boxes.boxes()) caixas += b.box.text + " | ";
  ASSERT_EQ(t.DBGrid1->rowCount(), 2) << caixas;
  // Columns: Controle, Produto, one per active branch (1, 2, 3, 4, 6), Venda.
  ASSERT_EQ(t.DBGrid1->columnCount(), 8);
  EXPECT_EQ(t.DBGrid1->horizontalHeaderItem(3)->text(), "LOJA 2");
  EXPECT_EQ(t.DBGrid1->item(0, 1)->text(), "CORREIA DENTADA");
  EXPECT_EQ(t.DBGrid1->item(0, 2)->text(), "2.00");
  EXPECT_EQ(t.DBGrid1->item(0, 4)->text(), "6.00");
  EXPECT_TRUE(t.windowTitle().startsWith("Consulta de Produtos - Todas as Filiais  - Consultado em "));
  EXPECT_TRUE(t.windowTitle().endsWith("[Erro na filial: SEM CNPJ]")) << t.windowTitle().toStdString();
  // The wait screen told each step of the rebuild.
  const auto& w = boxes.waitMessages();
  for (const char* passo : {"Deletando tabelas temp e log anteriores aguarde...", "Baixando os dados da matriz aguarde...",
                            "Baixando os dados das filiais aguarde...", "Consultando local aguarde..."})
    EXPECT_NE(std::find(w.begin(), w.end(), passo), w.end()) << passo;
}

TEST_F(TodasFiliaisTela, TheWaitScreenNamesEachBranchAsItFailsAndTheOthersStillShow) {
  // Branch 4 refuses the connection, the one without a number cannot be found.
  empresa->local().execute("UPDATE tfilial SET Porta = :pP WHERE Controle = 4",
                           {{"pP", std::int64_t{lojas_teste::PortaFechada()}}});
  empresa->loja(2).conn.execute("INSERT INTO tproduto (Controle, Produto, Qtd) VALUES (1, 'CORREIA', 9)");
  TF_ConProdutoFilialTodos t(conn);
  t.show();
  t.BotaoConsultar->click();
  // One line per failure, each adding its branch to the ones before it.
  const auto& d = boxes.waitDetails();
  ASSERT_EQ(d.size(), 2u) << ::testing::PrintToString(d);
  const std::string primeira = d[0].substr(std::string("Erro na filial: ").size());
  EXPECT_TRUE(d[0] == "Erro na filial: LOJA 4" || d[0] == "Erro na filial: SEM CNPJ") << d[0];
  EXPECT_EQ(d[1], d[0] + " | " + (primeira == "LOJA 4" ? "SEM CNPJ" : "LOJA 4"));
  // The branches that answered fill their columns; the failed one stays blank.
  ASSERT_EQ(t.DBGrid1->rowCount(), 2);
  ASSERT_EQ(t.DBGrid1->horizontalHeaderItem(4)->text(), "LOJA 3");
  EXPECT_EQ(t.DBGrid1->item(0, 2)->text(), "2.00");
  EXPECT_EQ(t.DBGrid1->item(0, 4)->text(), "6.00");
  ASSERT_EQ(t.DBGrid1->horizontalHeaderItem(5)->text(), "LOJA 4");
  EXPECT_EQ(t.DBGrid1->item(0, 5)->text(), "");
  EXPECT_TRUE(t.windowTitle().endsWith("[Erro na filial: LOJA 4 | SEM CNPJ]")) << t.windowTitle().toStdString();
}

TEST_F(TodasFiliaisTela, F5SearchesTheFinderSizeAndF9NeedsTheRowsSize) {
  auto& l = empresa->local();
  l.execute("INSERT INTO cnv_marca (id, nome) VALUES (1, 'FIAT')");
  l.execute("INSERT INTO cnv_modelo (id, marca, nome) VALUES (10, 1, 'UNO')");
  l.execute("INSERT INTO cnv_ano (id, ano) VALUES (100, '2010')");
  l.execute("INSERT INTO cnv_modelo_ano (id, modelo, ano) VALUES (1000, 10, 100)");
  l.execute("INSERT INTO cnv_versao (id, versao) VALUES (5, 'MILLE')");
  l.execute("INSERT INTO cnv_modelo_ano_versao (modelo_ano, versao, medida) VALUES (1000, 5, 77)");
  l.execute("INSERT INTO cnv_medida (id, medida) VALUES (77, '165/70R13 79T')");
  estoque::registraTelasEstoque(conn);
  TF_ConProdutoFilialTodos t(conn);
  t.show();
  t.BotaoConsultar->click();
  ASSERT_EQ(produtos(t), (QStringList{"CORREIA DENTADA", "PNEU 165/70R13 79T"}));

  // F5: the finder's size is searched when it closes.
  bool aberto = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TF_MedidaLocaliza*>(w); f && f->isVisible()) {
        aberto = true;
        f->DBMarca->setCurrentIndex(0);
        f->ProcessaModelo();
        f->DBModelo->setCurrentIndex(0);
        f->ProcessaAno();
        f->DBAno->setCurrentIndex(0);
        f->ProcessaVersao();
        f->DBVersao->setCurrentIndex(0);
        f->ProcessaMedida();
        f->BotaoMedida->click();
      }
  });
  QTest::keyClick(&t, Qt::Key_F5);
  EXPECT_TRUE(aberto);
  EXPECT_EQ(t.EditCriterioRapido->text(), "165/70R13");
  EXPECT_EQ(t.EditCriterioRapido->cursorPosition(), 9);
  EXPECT_EQ(produtos(t), (QStringList{"PNEU 165/70R13 79T"}));

  // F9: the tyre has a size; the quotation register is not part of this build yet.
  boxes.clear();
  t.DBGrid1->selectRow(0);
  QTest::keyClick(&t, Qt::Key_F9);
  EXPECT_EQ(boxes.lastText(), "O cadastro de cotações ainda não está disponível nesta versão do sistema.");
  // A product without a size is refused.
  t.EditCriterioRapido->clear();
  t.ConsultaNormalLocal();
  t.DBGrid1->selectRow(0);
  ASSERT_EQ(t.DBGrid1->item(0, 1)->text(), "CORREIA DENTADA");
  QTest::keyClick(&t, Qt::Key_F9);
  EXPECT_EQ(boxes.lastText(), "Produto sem medida cadastrada.");
  EXPECT_EQ(t.BotaoConsultar->text(), "Consultar [F9]");  // the key does not rebuild
}

}  // namespace
