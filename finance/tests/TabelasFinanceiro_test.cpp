// The money tables on the program's own schema: the screens' edit lock of a payment type,
// a cash account, a supplier credit and a counter sale takes and releases its row.
#include <gtest/gtest.h>

#include "app/ListaTabelas.h"
#include "lib/Bloqueio.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {

struct TabelasFinanceiro : ::testing::Test {
  // Declaration order matters here: c refers to tdb and scoped is built from boxes, so each must
  // come after the object it uses and is destroyed before it.
  testing_support::TestDatabase tdb;
  db::Connection& c = tdb.conn();
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};

  // Registration runs first, and then the list that schema::tables() returns is applied to the
  // test connection.
  void SetUp() override {
    app::RegistraTabelas();
    schema::apply(c, schema::tables());
  }
  // Reads the lock column straight from the table, past the lock functions. A missing row, a NULL
  // and a stored text give different results, so a failed insert cannot pass for a released lock.
  std::string edit(const std::string& tabela) {
    const auto r = c.query("SELECT Edit FROM " + tabela + " WHERE Controle = 9");
    return r.empty() ? "<sem linha>" : r[0]["Edit"].isNull() ? "NULL" : r[0]["Edit"].asString();
  }
};

TEST_F(TabelasFinanceiro, EditLocksTakeAndReleaseTheirRow) {
  struct Caso {
    const char* tipo;
    const char* tabela;
    const char* linha;  // the row as its screen stores it
  };
  const Caso casos[] = {
      {"TipoPagamento", "ttipopagamento",
       "INSERT INTO ttipopagamento (Controle, Nome, Janela, MeioPgtFiscal, ContaCredito, TaxaCusto, DiasPV, DiasDV,"
       " PedeDetalha) VALUES (9, 'CARTAO', 'CARTAO', 'CARTAO DE CREDITO', 1, 3.50, 30, 30, 'NAO')"},
      {"CaixaConta", "tcaixaconta",
       "INSERT INTO tcaixaconta (Controle, Nome, Tipo, GeraVale, Data) VALUES (9, 'VENDAS', 'C', 'N', '2026-02-10')"},
      {"CreditoR", "tcreditor",
       "INSERT INTO tcreditor (Controle, Fornecedor, Documento, Numero, Emissao, Vencimento, Total) VALUES"
       " (9, 3, 'CRF', '000001', '2026-03-02', '2026-04-01', 25.00)"},
      {"Balc", "tbalc",
       "INSERT INTO tbalc (Controle, Documento, Numero, Data, Total) VALUES (9, 'BC', '000001', '2026-03-02', 10.00)"},
  };
  // Each row has Controle 9, the key that the lock calls and edit() use. "A" must be stored as the
  // lock, and "N" must put the column back to NULL, which the query function reports as an empty
  // string.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.tipo);
    c.execute(k.linha);
    EXPECT_TRUE(lib::EfetuaBloqueioDocumento(c, k.tipo, "A", "9"));
    EXPECT_EQ(edit(k.tabela), "A");
    EXPECT_EQ(lib::ConsultaBloqueioDocumento(c, k.tipo, "9"), "A");
    EXPECT_TRUE(lib::EfetuaBloqueioDocumento(c, k.tipo, "N", "9"));
    EXPECT_EQ(edit(k.tabela), "NULL");
    EXPECT_EQ(lib::ConsultaBloqueioDocumento(c, k.tipo, "9"), "");
  }
  // Checked once after the loop: none of the four cases may have raised a message box.
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.lastText();
}

}  // namespace
