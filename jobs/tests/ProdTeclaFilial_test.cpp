// F2 in the product registry: the selected product's stock in every branch, in the
// simple or the complete lookup by the logged-in role's rights.
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "access/CatalogoFuncoes.h"
#include "company/FConProdutoFilial.h"
#include "access/Logado.h"
#include "access/TabelasAcesso.h"
#include "company/TelasFilial.h"
#include "jobs/tests/Lojas.h"
#include "lib/Bloqueio.h"
#include "platform/db/schema.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"
#include "registry/products/FProd.h"

namespace {

class TeclaFilial : public ::testing::Test {
 protected:
  void SetUp() override {
    secrets::setKeyFile(dir_ / "vorlen.key");
    empresa_ = std::make_unique<lojas_teste::Empresa>();
    auto& l = empresa_->local();
    auto t = acesso::TabelasAcesso();
    for (auto& b : lib::TabelasBloqueio()) t.push_back(b);
    schema::add(t);
    schema::apply(l, t);
    l.execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'BALCAO', NULL)");
    ASSERT_TRUE(acesso::AtualizaFuncaoSistema(l));
    l.execute("INSERT INTO tproduto (Controle, Produto, Qtd, Custo, Lucro, Venda) VALUES (7, 'FILTRO', 4, 10, 50, 15)");
    empresa_->loja(0).conn.execute(
        "INSERT INTO tproduto (Controle, Produto, Qtd, Custo, Lucro, Venda) VALUES (7, 'FILTRO', 2, 9, 60, 14.4)");
    // The screens' connection over TCP, as the branch workers reach the main database.
    conn_.connect(empresa_->localParams());
    acesso::registraTelasFilial(conn_, [] {});
  }
  void TearDown() override { PapelLogado = 0; }

  // The counter role with the simple lookup granted or refused; never the complete one.
  void balcao(bool simples) {
    empresa_->local().execute(
        "INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, IF(Formulario = "
        "'TF_ConProdutoFilial', :pS, 'N') FROM tfuncao WHERE Formulario IN ('TF_ConProdutoFilial', "
        "'TF_ConProdutoFilialComp')",
        {{"pS", std::string(simples ? "S" : "N")}});
    PapelLogado = 2;
  }

  struct Aberta {
    std::string classe;
    qlonglong produto = -1;
    int colunas = 0;
    QStringList loja2;  // the row of LOJA 2
  };
  // Presses F2 on the product list and reads the lookup it opens once every branch answered.
  Aberta f2() {
    Aberta a;
    TF_Prod t(conn_);
    t.show();
    EXPECT_EQ(t.DBGrid1->rowCount(), 1);
    t.DBGrid1->selectRow(0);
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<TF_ConProdutoFilialBase*>(w);
        if (!d || !d->isVisible()) continue;
        a.classe = d->metaObject()->className();
        a.produto = d->ControleProduto;
        a.colunas = d->ListView1->columnCount();
        QElapsedTimer relogio;
        relogio.start();
        while (d->ListView1->topLevelItemCount() < 5 && relogio.elapsed() < 20000) QTest::qWait(20);
        for (int i = 0; i < d->ListView1->topLevelItemCount(); ++i)
          if (d->ListView1->topLevelItem(i)->text(0) == "LOJA 2")
            for (int c = 0; c < a.colunas; ++c) a.loja2 << d->ListView1->topLevelItem(i)->text(c);
        d->close();
      }
    });
    QTest::keyClick(t.DBGrid1, Qt::Key_F2, Qt::ShiftModifier);  // the tool bar has F2
    return a;
  }

  testing_support::TempDir dir_;
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
  std::unique_ptr<lojas_teste::Empresa> empresa_;
  db::Connection conn_;
};

TEST_F(TeclaFilial, FullAccessOpensTheCompleteLookupOfTheSelectedProduct) {
  PapelLogado = 1;
  const auto a = f2();
  EXPECT_EQ(a.classe, "TF_ConProdutoFilialComp");
  EXPECT_EQ(a.produto, 7);
  EXPECT_EQ(a.colunas, 8);  // with cost and margin
  EXPECT_EQ(a.loja2, (QStringList{"LOJA 2", "7", "FILTRO", "2", "", "9,00", "60,00", "14,40"}));
}

TEST_F(TeclaFilial, TheCounterRoleGetsTheSimpleLookupOrTheRefusal) {
  balcao(true);
  auto a = f2();
  EXPECT_EQ(a.classe, "TF_ConProdutoFilial");
  EXPECT_EQ(a.produto, 7);
  EXPECT_EQ(a.loja2, (QStringList{"LOJA 2", "7", "FILTRO", "2", "", "14,40"}));

  empresa_->local().execute("UPDATE tpapelfuncao SET Habilitado = 'N'");
  s_.clear();
  a = f2();
  EXPECT_TRUE(a.classe.empty());  // nothing opened
  EXPECT_TRUE(s_.shownContaining("Acesso negado"));
}

}  // namespace
