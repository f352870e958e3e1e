/*
 * Copies queued product changes from a shop's database to a central one shared by several
 * installations. AdicionaItemExportarGeral puts an entry in the queue with its operation, and
 * ExecutaExportacaoNuvem takes entries of one entity and one operation, applies them and removes
 * those that worked. A failed entry stays queued and is reported as a list row and a balloon.
 * AtualizaGeralRamoNegocio works without the queue and rewrites the business code on rows already
 * copied.
 */
#include "jobs/ExportaNuvem.h"

#include <gtest/gtest.h>

#include "jobs/tests/Lojas.h"
#include "lib/FilaExportacao.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"

namespace {

// Central rows are stored under this code in their Empresa column. It has fourteen digits; a short
// one such as "123" stops the export.
constexpr const char* kInstalacao = "12345678000195";

// Holds the shop, the central database and the records of what the export reports. boxes must be
// declared before scoped, which refers to it. The shop is held by pointer because SetUp has to set
// the key file before building it.
struct Nuvem : ::testing::Test {
  testing_support::TempDir dir;
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};
  std::unique_ptr<lojas_teste::Empresa> empresa;
  testing_support::TestDatabase central;  // the maker's central database
  std::vector<std::string> avisos;  // the job list's rows, "state|text"
  std::vector<std::string> baloes;  // the tray's error balloons, "title|text"

  void SetUp() override {
    secrets::setKeyFile(dir / "vorlen.key");
    empresa = std::make_unique<lojas_teste::Empresa>();
    schema::apply(central.conn(), jobs::TabelasNuvem());
    // The code '03', not the key 1, is what each newly copied product receives as RamoNegocio.
    local().execute("INSERT INTO tramonegocio (Controle, Codigo, Descricao) VALUES (1, '03', 'AUTO PECAS')");
    local().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES ('NuvemGeralCompProdutoAvisaErro', 'SIM')");
  }
  db::Connection& local() { return empresa->local(); }
  // The central database is reached over TCP with the Unix socket cleared, so that changing the
  // port really changes where the export connects. The date is fixed because it is written to the
  // copied rows.
  jobs::ContextoNuvem contexto() {
    jobs::ContextoNuvem c;
    c.local = empresa->localParams();
    c.nuvem = testing_support::testServer();
    c.nuvem.host = lojas_teste::Empresa::hostTcp();
    c.nuvem.port = lojas_teste::Empresa::portaTcp();
    c.nuvem.unixSocket.clear();
    c.nuvem.database = central.name();
    c.codigoInstalacao = kInstalacao;
    c.hoje = [] { return rtl::Date{2026, 12, 15}; };
    c.relato.adicionaLinha = [this](const std::string& e, const std::string& x) {
      avisos.push_back(e + "|" + x);
      return static_cast<int>(avisos.size()) - 1;
    };
    c.relato.balaoErro = [this](const std::string& t, const std::string& x) { baloes.push_back(t + "|" + x); };
    return c;
  }
  // Counts the whole queue, whatever the operation, so 0 means that nothing is left to insert or
  // to delete.
  std::int64_t fila() { return local().query("SELECT COUNT(*) AS n FROM texportageral")[0]["n"].asInt(); }
  // Inserts a product and queues it for export. The values are chosen to be changed on the way:
  // stock of 25 and minimum of 3 arrive as zero, the dots in the NCM are dropped, and a weight of
  // 0 arrives as NULL.
  void produto(int k, const std::string& barras) {
    local().execute(
        "INSERT INTO tproduto (Controle, Produto, CodigoBarras, Custo, Lucro, Venda, Qtd, EstMinimo, NCM, Peso, Ativo) "
        "VALUES (:pC, :pP, :pB, 10.5, 20, 12.6, 25, 3, '8708.7090', 0, NULL)",
        {{"pC", k}, {"pP", "PRODUTO " + std::to_string(k)}, {"pB", barras}});
    ASSERT_TRUE(lib::AdicionaItemExportarGeral(local(), "tproduto", std::to_string(k), "I"));
  }
};

TEST_F(Nuvem, ProductsAreCopiedUnderTheInstallationInBatchesOfTen) {
  // Twelve entries exceed one batch of ten, so the first call leaves 2 for the next. Product 1 has
  // a valid EAN-13: its first twelve digits, weighted 1 and 3 in turn, add up to 135, so the check
  // digit is 5. Product 2 ends in 0 and fails.
  for (int k = 1; k <= 12; ++k) produto(k, k == 1 ? "7891234567895" : k == 2 ? "7891234567890" : "78912A");
  // The length is given because the bytes include a zero, at which a plain C string would end.
  // Getting all 11 back shows that the photo travels as binary data.
  const std::string foto("\x89PNG\r\n\x1a\n\0\xff\xfe", 11);
  local().execute("UPDATE tproduto SET Foto = :pF WHERE Controle = 1", {{"pF", foto}});
  auto r = jobs::ExecutaExportacaoNuvem(jobs::EntidadeNuvem::Produto, "I", contexto());
  EXPECT_EQ(r.aplicados, 10);
  EXPECT_EQ(fila(), 2);
  EXPECT_EQ(jobs::ExecutaExportacaoNuvem(jobs::EntidadeNuvem::Produto, "I", contexto()).aplicados, 2);
  auto& n = central.conn();
  auto p = n.query("SELECT * FROM tproduto WHERE Empresa = :pE ORDER BY Controle", {{"pE", kInstalacao}});
  ASSERT_EQ(p.size(), 12u);
  EXPECT_EQ(p[0]["RamoNegocio"].asString(), "03");
  EXPECT_EQ(p[0]["CodigoBarras"].asString(), "7891234567895");
  EXPECT_TRUE(p[1]["CodigoBarras"].isNull());  // wrong check digit
  EXPECT_TRUE(p[2]["CodigoBarras"].isNull());  // a letter
  EXPECT_EQ(p[0]["Qtd"].asString(), "0.000");  // stock is never shared
  EXPECT_EQ(p[0]["EstMinimo"].asString(), "0.000");
  EXPECT_EQ(p[0]["Custo"].asString(), "10.500");
  EXPECT_EQ(p[0]["NCM"].asString(), "87087090");
  EXPECT_TRUE(p[0]["Peso"].isNull());  // only when above 0
  EXPECT_EQ(p[0]["Foto"].asString(), foto);
  EXPECT_EQ(p[0]["DataUltimaAlteracao"].asString(), "2026-12-15");
  // An alteration updates the row and keeps its business type; a deletion marks it.
  n.execute("UPDATE tproduto SET RamoNegocio = '07' WHERE Controle = 1");
  local().execute("UPDATE tproduto SET Produto = 'ALTERADO', Ativo = 'N' WHERE Controle = 1");
  ASSERT_TRUE(lib::AdicionaItemExportarGeral(local(), "tproduto", "1", "I"));
  ASSERT_TRUE(lib::AdicionaItemExportarGeral(local(), "tproduto", "2", "E"));
  // Each call handles one operation, so the queued change and the queued deletion need a call
  // each. Queuing "I" for a product already copied updates its row instead of adding another.
  EXPECT_EQ(jobs::ExecutaExportacaoNuvem(jobs::EntidadeNuvem::Produto, "I", contexto()).aplicados, 1);
  EXPECT_EQ(jobs::ExecutaExportacaoNuvem(jobs::EntidadeNuvem::Produto, "E", contexto()).aplicados, 1);
  p = n.query("SELECT Controle, Produto, RamoNegocio, Ativo, DataExclusao FROM tproduto WHERE Controle IN (1, 2) "
              "ORDER BY Controle");
  EXPECT_EQ(p[0]["Produto"].asString() + "/" + p[0]["RamoNegocio"].asString() + "/" + p[0]["Ativo"].asString(),
            "ALTERADO/07/N");
  // The deleted product's row stays in the central database, marked with the export's date, while
  // the row that was only altered keeps a null DataExclusao.
  EXPECT_EQ(p[1]["DataExclusao"].asString(), "2026-12-15");
  EXPECT_TRUE(p[0]["DataExclusao"].isNull());
  EXPECT_EQ(fila(), 0);
  EXPECT_TRUE(avisos.empty());
  EXPECT_TRUE(baloes.empty());
  // The business type changes: every row of the company takes the new code.
  local().execute("UPDATE tramonegocio SET Codigo = '05' WHERE Controle = 1");
  jobs::AtualizaGeralRamoNegocio(contexto());
  // One distinct value across the table means that the row set to '07' and the one marked as
  // deleted took the new code too.
  EXPECT_EQ(n.query("SELECT DISTINCT RamoNegocio FROM tproduto").size(), 1u);
  EXPECT_EQ(n.query("SELECT RamoNegocio FROM tproduto LIMIT 1")[0]["RamoNegocio"].asString(), "05");
}

TEST_F(Nuvem, NothingMovesWithoutAnInstallationCodeOrACloudThatAnswers) {
  produto(1, "");
  auto c = contexto();
  c.codigoInstalacao = "123";
  EXPECT_EQ(jobs::ExecutaExportacaoNuvem(jobs::EntidadeNuvem::Produto, "I", c).aplicados, 0);
  c = contexto();
  // Nothing listens on this port, so the probe fails, and tempoSondaMs limits how long it may
  // take.
  c.nuvem.port = lojas_teste::PortaFechada();
  c.tempoSondaMs = 500;
  EXPECT_EQ(jobs::ExecutaExportacaoNuvem(jobs::EntidadeNuvem::Produto, "I", c).aplicados, 0);
  // The entry survives both attempts, and neither is reported: a missing code or an unreachable
  // cloud just postpones the export.
  EXPECT_EQ(fila(), 1);
  EXPECT_TRUE(avisos.empty());
  EXPECT_TRUE(baloes.empty());
  // A failing entry stays queued and is reported with its label line.
  central.conn().execute("ALTER TABLE tproduto DROP COLUMN CSP");
  auto r = jobs::ExecutaExportacaoNuvem(jobs::EntidadeNuvem::Produto, "I", contexto());
  EXPECT_EQ(r.aplicados, 0);
  EXPECT_EQ(fila(), 1);
  ASSERT_EQ(avisos.size(), 1u);
  // Only the fixed start is compared, since the text after "Erro: " comes from the database. The
  // row names the exporter, the step and the product key, so the failing entry can be found.
  EXPECT_EQ(avisos[0].rfind("Erro|TExportaGeralProduto: Ação: Tentativa de inserir/atualizar geral produto (try exec "
                            "sql).\n\nProduto: 1\n\nErro: ",
                            0),
            0u)
      << avisos[0];
  ASSERT_EQ(baloes.size(), 1u);
  EXPECT_EQ(baloes[0].rfind("TExportaGeralProduto|Ação: Tentativa de inserir/atualizar geral produto (try exec "
                            "sql).\n\nProduto: 1\n\nErro: ",
                            0),
            0u)
      << baloes[0];
}

}  // namespace
