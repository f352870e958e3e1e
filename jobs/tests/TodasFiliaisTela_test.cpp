#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "access/FConProdutoFilialTodos.h"
#include "access/Filiais.h"
#include "jobs/tests/Lojas.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"

namespace {

TEST(TodasFiliaisTela, ConsultarRebuildsTheTableAndNamesTheFailedBranches) {
  testing_support::TempDir dir;
  secrets::setKeyFile(dir / "vorlen.key");
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};
  lojas_teste::Empresa empresa;
  auto& l = empresa.local();
  l.execute("INSERT INTO tproduto (Controle, Produto, Qtd, Venda) VALUES (1, 'CORREIA DENTADA', 2, 80)");
  empresa.loja(1).conn.execute("INSERT INTO tproduto (Controle, Produto, Qtd) VALUES (1, 'CORREIA', 6)");
  // Without a company record the own shop is not recognised by its number: its row must
  // reach the main database itself.
  auto matriz = *filiais::LeFilial(l, 1);
  const auto servidor = testing_support::testServer();
  matriz.host = lojas_teste::Empresa::hostTcp();
  matriz.porta = static_cast<int>(lojas_teste::Empresa::portaTcp());
  matriz.bancoDados = empresa.localParams().database;
  matriz.usuario = servidor.user;
  matriz.senha = servidor.password;
  filiais::GravaFilial(l, matriz, false);
  // The main connection as the screen's: over TCP, so the rebuild's own connections reach it.
  db::Connection conn;
  conn.connect(empresa.localParams());
  TF_ConProdutoFilialTodos t(conn);
  t.show();
  EXPECT_EQ(t.DBGrid1->rowCount(), 0);  // no snapshot yet
  t.BotaoConsultar->click();
  std::string caixas;
  for (const auto& b : boxes.boxes()) caixas += b.box.text + " | ";
  ASSERT_EQ(t.DBGrid1->rowCount(), 1) << caixas;
  // Columns: Controle, Produto, one per active branch (1, 2, 3, 4, 6), Venda.
  ASSERT_EQ(t.DBGrid1->columnCount(), 8);
  EXPECT_EQ(t.DBGrid1->horizontalHeaderItem(3)->text(), "LOJA 2");
  EXPECT_EQ(t.DBGrid1->item(0, 2)->text(), "2.00");
  EXPECT_EQ(t.DBGrid1->item(0, 4)->text(), "6.00");
  EXPECT_TRUE(t.windowTitle().startsWith("Consulta de Produtos - Todas as Filiais  - Consultado em "));
  EXPECT_TRUE(t.windowTitle().endsWith("[Erro na filial: SEM CNPJ]")) << t.windowTitle().toStdString();
}

}  // namespace
