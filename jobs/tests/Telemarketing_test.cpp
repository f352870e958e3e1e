// The central telemarketing database (a second database on the private server): the
// export of pending quotations, the caller's history read there and in a branch, and the
// association of a sale with its quotations by origin.
#include <gtest/gtest.h>

#include <thread>

#include "company/Filiais.h"
#include "app/ListaTabelas.h"
#include "jobs/AssociaCotacaoVenda.h"
#include "jobs/Telemarketing.h"
#include "jobs/tests/Lojas.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"

namespace {

// Runs the telemarketing jobs against two test databases, `local` as the shop and `central` as the
// telemarketing side, so a test can seed both and read the result from either. SetUp stores the
// central's TCP address and login in the shop's ttelemarketing row, and the jobs find the central
// through it; moving its Porta to a closed port takes the central down. The helpers insert
// quotations and a sale for the same customer, and the quotation keys they return are compared
// with the links read back by ligacoes(). contexto() fixes the clock and collects the job's report
// lines in `relato`.
class Central : public ::testing::Test {
 protected:
  // The tables are registered before schema::tables() is read for the shop. The central gets its
  // own table list.
  void SetUp() override {
    app::RegistraTabelas();
    schema::apply(l(), schema::tables());
    schema::apply(t(), jobs::TabelasCentralTelemarketing());
    l().execute("INSERT INTO ttelemarketing (Controle, Nome, Host, Porta, BancoDados, Usuario, Senha) VALUES "
                "(1, 'CENTRAL', :pH, :pP, :pB, :pU, :pS)",
                {{"pH", lojas_teste::Empresa::hostTcp()},
                 {"pP", static_cast<std::int64_t>(lojas_teste::Empresa::portaTcp())},
                 {"pB", central.name()},
                 {"pU", testing_support::testServer().user},
                 {"pS", testing_support::testServer().password}});
    // The three phones differ on purpose: a landline and a second mobile with area code, and a
    // first mobile without one. Local quotations default to the second mobile, central ones carry
    // the landline, so both match this customer.
    l().execute("INSERT INTO tcli (Controle, Nome, Telefone, Celular, Celular2) VALUES (1, 'ANA', '1932221111', "
                "'998887777', '19977776666')");
  }
  db::Connection& l() { return local.conn(); }
  db::Connection& t() { return central.conn(); }

  // Telemarketing is left out of the insert, which makes the row one that the export still has to
  // copy.
  std::int64_t cotacaoLocal(const std::string& data, const std::string& celular = "19977776666") {
    return static_cast<std::int64_t>(
        l().execute("INSERT INTO tcotacao (Nome, Celular, Data, Hora, FilialPadrao) VALUES ('ANA', :pC, :pD, '10:00', 1)",
                    {{"pC", celular}, {"pD", data}})
            .lastInsertId);
  }
  // `velu` is the key of the shop quotation this row is a copy of, null when it has none. Only
  // Telefone is filled, so a test that searches by mobile must set Celular afterwards.
  std::int64_t cotacaoCentral(const std::string& data, const std::string& hora, db::Param velu, db::Param filial,
                              db::Param operador = nullptr) {
    return static_cast<std::int64_t>(
        t().execute("INSERT INTO tcotacao (Nome, Telefone, Data, Hora, VeluMarinto, FilialPadrao, Operador) VALUES "
                    "('ANA', '1932221111', :pD, :pH, :pV, :pF, :pO)",
                    {{"pD", data}, {"pH", hora}, {"pV", velu}, {"pF", filial}, {"pO", operador}})
            .lastInsertId);
  }
  // The sale always belongs to customer 1, whose phones lead to the quotations.
  void venda(const std::string& numero, const std::string& data, const char* total = "100") {
    l().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Data, Total) VALUES ('NC', :pN, 1, :pD, :pT)",
                {{"pN", numero}, {"pD", data}, {"pT", std::string(total)}});
  }
  jobs::ContextoAssocia contexto() {
    jobs::ContextoAssocia c;
    c.local = local.params();
    c.cnpjEmpresa = "11.222.333/0001-81";  // branch digit 1
    c.agora = [] { return rtl::DateTime{{2026, 12, 15}, {9, 30, 0}}; };
    // The lambda captures the fixture, so the context must not outlive the test.
    c.relato.adicionaLinha = [this](const std::string& estado, const std::string& texto) {
      relato.push_back(estado + "|" + texto);
      return 0;
    };
    return c;
  }
  // "Origem:Cotacao:Operador" of each link of the sale, by key.
  std::vector<std::string> ligacoes(const std::string& numero = "000001") {
    // A null operator is written as "-", so a link without one reads "L:5:-" and differs from a
    // link to operator 0.
    std::vector<std::string> r;
    for (const auto& x : l().query("SELECT Origem, Cotacao, Operador FROM tcotacaovenda WHERE Documento = 'NC' AND "
                                   "Numero = :pN ORDER BY Controle",
                                   {{"pN", numero}}))
      r.push_back(x["Origem"].asString() + ":" + x["Cotacao"].asString() + ":" +
                  (x["Operador"].isNull() ? "-" : x["Operador"].asString()));
    return r;
  }

  testing_support::TestDatabase local, central;
  std::vector<std::string> relato;
};

using V = std::vector<std::string>;

TEST_F(Central, LocalOnlyAndItsOwnExportedCopy) {
  venda("000001", "2026-12-14");
  // Counted back from the sale on 14 December; the fixed clock stands one day later, on the 15th.
  const auto k = cotacaoLocal("2026-11-14");  // 30 days before: inside
  cotacaoLocal("2026-11-13");                 // 31 days before: outside
  ASSERT_TRUE(jobs::VerificaAssociaCotacaoVenda(contexto(), "NC", "000001"));
  EXPECT_EQ(ligacoes(), V{"L:" + std::to_string(k) + ":-"});
  // Its copy is the only central match: still one "L".
  t().execute("INSERT INTO tcotacao (Celular, Data, Hora, VeluMarinto, FilialPadrao) VALUES ('19977776666', "
              "'2026-11-14', '10:00', :pV, 1)",
              {{"pV", k}});
  // The central row's VeluMarinto equals k, which ties it to the local quotation already linked,
  // so it adds no second link.
  ASSERT_TRUE(jobs::VerificaAssociaCotacaoVenda(contexto(), "NC", "000001"));
  EXPECT_EQ(ligacoes(), V{"L:" + std::to_string(k) + ":-"});  // rebuilt, not doubled
  // A mobile stored without its area code is not searched: a quotation by the full number
  // alone finds nothing.
  l().execute("DELETE FROM tcotacao");
  t().execute("DELETE FROM tcotacao");
  cotacaoLocal("2026-12-01", "19998887777");
  ASSERT_TRUE(jobs::VerificaAssociaCotacaoVenda(contexto(), "NC", "000001"));
  // Finding no quotation is a success: the call returned true, the link made earlier is gone and
  // nothing is reported.
  EXPECT_TRUE(ligacoes().empty());
  EXPECT_TRUE(relato.empty());
}

TEST_F(Central, OriginsFromTheCentral) {
  t().execute("INSERT INTO toperador (Controle, Nome) VALUES (7, 'BIA TELE')");
  venda("000001", "2026-12-14");
  // A local quotation not exported, and one of the telemarketing team with operator 7.
  const auto k = cotacaoLocal("2026-12-10");
  // No VeluMarinto and branch 0 mark the row as the team's own, which gives origin "T".
  const auto tele = cotacaoCentral("2026-12-11", "08:00", nullptr, std::int64_t{0}, std::int64_t{7});
  ASSERT_TRUE(jobs::VerificaAssociaCotacaoVenda(contexto(), "NC", "000001"));
  EXPECT_EQ(ligacoes(), (V{"L:" + std::to_string(k) + ":-", "T:" + std::to_string(tele) + ":7"}));
  // The operator exists only at the central, so the association has to bring the row to the shop;
  // a later run also refreshes a changed name.
  EXPECT_EQ(l().query("SELECT Nome FROM toperador WHERE Controle = 7")[0]["Nome"].asString(), "BIA TELE");
  t().execute("UPDATE toperador SET Nome = 'BIA' WHERE Controle = 7");
  ASSERT_TRUE(jobs::VerificaAssociaCotacaoVenda(contexto(), "NC", "000001"));
  EXPECT_EQ(l().query("SELECT Nome FROM toperador WHERE Controle = 7")[0]["Nome"].asString(), "BIA");

  // Mixed origins at the central: the local link becomes one "O" link to the oldest.
  const auto outra = cotacaoCentral("2026-12-05", "08:00", std::int64_t{99}, std::int64_t{5});
  ASSERT_TRUE(jobs::VerificaAssociaCotacaoVenda(contexto(), "NC", "000001"));
  EXPECT_EQ(ligacoes(), V{"O:" + std::to_string(outra) + ":-"});

  // No local quotation: the central alone.
  l().execute("DELETE FROM tcotacao");
  ASSERT_TRUE(jobs::VerificaAssociaCotacaoVenda(contexto(), "NC", "000001"));
  EXPECT_EQ(ligacoes(), V{"O:" + std::to_string(outra) + ":-"});
  // Without the team's row only the copy from branch 5 is left, and the same quotation changes
  // from "O" to "F".
  t().execute("DELETE FROM tcotacao WHERE Controle = :pC", {{"pC", tele}});
  ASSERT_TRUE(jobs::VerificaAssociaCotacaoVenda(contexto(), "NC", "000001"));
  EXPECT_EQ(ligacoes(), V{"F:" + std::to_string(outra) + ":-"});

  // A sale of total 0 loses its links and gets none.
  l().execute("UPDATE tvenda SET Total = 0");
  ASSERT_TRUE(jobs::VerificaAssociaCotacaoVenda(contexto(), "NC", "000001"));
  EXPECT_TRUE(ligacoes().empty());
}

TEST_F(Central, ACentralThatIsDownGoesToTheJobListNotABox) {
  venda("000001", "2026-12-14");
  const auto k = cotacaoLocal("2026-12-10");
  l().execute("UPDATE ttelemarketing SET Porta = :pP", {{"pP", static_cast<std::int64_t>(lojas_teste::PortaFechada())}});
  // The result is false although the local link was written: the two stages do not succeed or fail
  // together.
  EXPECT_FALSE(jobs::VerificaAssociaCotacaoVenda(contexto(), "NC", "000001"));
  EXPECT_EQ(ligacoes(), V{"L:" + std::to_string(k) + ":-"});  // the local stage stands
  ASSERT_EQ(relato.size(), 1u);
  EXPECT_NE(relato[0].find("Erro|TVerificaAssociaCotacaoVenda: Ação: Tentativa de associar cotacao (Etapa telemarketing)."),
            std::string::npos)
      << relato[0];
}

TEST_F(Central, ExportCopiesEachPendingRowOnceEvenWhenRunsOverlap) {
  // 1200 rows exceed the 1000 one run may take, so neither run can finish the work alone.
  for (int i = 0; i < 1200; ++i) cotacaoLocal("2026-12-10");
  // Telemarketing = 0 is the mark of a row claimed by a run. Row 1 stays claimed throughout, so at
  // most 1199 rows can be exported.
  l().execute("UPDATE tcotacao SET Telemarketing = 0 WHERE Controle = 1");  // another run is copying it
  jobs::ResultadoExportacao a, b;
  std::thread x([&] { a = jobs::ExportaTelemarketing(local.params()); });
  std::thread y([&] { b = jobs::ExportaTelemarketing(local.params()); });
  x.join();
  y.join();
  // `a` and `b` are written by the threads and may be read only after both joins.
  EXPECT_EQ(a.falhas + b.falhas, 0);
  const auto copias = t().query("SELECT COUNT(*) AS n, COUNT(DISTINCT VeluMarinto) AS d, MAX(VeluMarinto) AS m FROM tcotacao");
  // How the rows split between the two runs depends on timing, so only the sum is compared.
  EXPECT_EQ(copias[0]["n"].asInt(), a.exportadas + b.exportadas);
  EXPECT_EQ(copias[0]["d"].asInt(), copias[0]["n"].asInt());  // no row twice
  // Only the row claimed by hand is still at 0, so neither run left a claim of its own behind.
  EXPECT_EQ(l().query("SELECT COUNT(*) AS n FROM tcotacao WHERE Telemarketing = 0")[0]["n"].asInt(), 1);
  // Each local row knows its copy.
  EXPECT_EQ(l().query("SELECT COUNT(*) AS n FROM tcotacao l WHERE Telemarketing > 0")[0]["n"].asInt(),
            a.exportadas + b.exportadas);
  const auto uma = t().query("SELECT Controle, Celular, FilialPadrao, Medida FROM tcotacao WHERE VeluMarinto = 2");
  ASSERT_EQ(uma.size(), 1u);
  EXPECT_EQ(uma[0]["Celular"].asString(), "19977776666");
  EXPECT_EQ(uma[0]["Medida"].asInt(), 0);  // an empty key goes as 0
  // The link works both ways: the copy holds the local key in VeluMarinto, and the local row holds
  // the copy's key in Telemarketing.
  EXPECT_EQ(l().query("SELECT Telemarketing FROM tcotacao WHERE Controle = 2")[0]["Telemarketing"].asInt(),
            uma[0]["Controle"].asInt());
  // Later runs share the rest, 1000 at most each.
  while (jobs::ExportaTelemarketing(local.params()).exportadas > 0) {
  }
  // The loop ends only because exported rows stop being pending. 1200 rows less the claimed one
  // leave 1199.
  EXPECT_EQ(t().query("SELECT COUNT(*) AS n FROM tcotacao")[0]["n"].asInt(), 1199);
}

TEST_F(Central, HistoryLocalCentralAndBranch) {
  l().execute("INSERT INTO tfilial (Controle, Nome) VALUES (5, 'FILIAL CENTRO')");
  const auto k1 = cotacaoLocal("2026-12-10", "19977776666");
  const auto k2 = cotacaoLocal("2026-12-11", "19977776666");
  auto linhas = jobs::CotacoesLocais(l(), "19977776666", {});
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0].colunas[0], std::to_string(k2));  // newest first
  EXPECT_EQ(linhas[0].colunas[12], "Local");
  EXPECT_EQ(jobs::CotacoesLocais(l(), "19977776666", {k2}).size(), 1u);  // a listed key is not listed again

  cotacaoCentral("2026-12-12", "09:00", nullptr, std::int64_t{0});             // the team's own
  t().execute("UPDATE tcotacao SET Celular = '19977776666'");
  // Its VeluMarinto is k1, which is in the list passed below, so two of the three central rows
  // remain.
  cotacaoCentral("2026-12-10", "09:00", std::int64_t{k1}, std::int64_t{5});     // the copy of a listed one
  cotacaoCentral("2026-12-09", "09:00", std::int64_t{777}, std::int64_t{5});    // another shop's
  t().execute("UPDATE tcotacao SET Celular = '19977776666'");
  // This name hides the fixture's `central` for the rest of the test; t() still reaches the
  // database.
  const auto central = jobs::ConsultaCotacaoTelemarketing(local.params(), "19977776666", {k1, k2});
  ASSERT_EQ(central.size(), 2u);
  EXPECT_EQ(central[0].colunas[12], "Telemarketing");
  // Branch 0 comes back as no branch at all, while 5 is kept as a value.
  EXPECT_FALSE(central[0].filialPadrao);
  ASSERT_TRUE(central[1].filialPadrao);
  EXPECT_EQ(*central[1].filialPadrao, 5);
  // A central that is down answers nothing, silently.
  l().execute("UPDATE ttelemarketing SET Porta = :pP", {{"pP", static_cast<std::int64_t>(lojas_teste::PortaFechada())}});
  EXPECT_TRUE(jobs::ConsultaCotacaoTelemarketing(local.params(), "19977776666", {}, 2).empty());

  // A branch (here the local database itself) lists its sales to the phone; one down gives an error row.
  l().execute("INSERT INTO tvend (Controle, Nome) VALUES (3, 'RUI')");
  // The margin follows from the other figures: 1234.5 - 800 = 434.5, which is 35.2% of the total.
  l().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Vendedor, Data, Total, CustoReal, VlrMargem, Margem) "
              "VALUES ('NC', '000010', 1, 3, '2026-12-01', 1234.5, 800, 434.5, 35.2)");
  filiais::Filial f;
  f.nome = "FILIAL CENTRO";
  const auto p = local.params();
  f.host = lojas_teste::Empresa::hostTcp();
  f.porta = static_cast<int>(lojas_teste::Empresa::portaTcp());
  f.bancoDados = local.name();
  f.usuario = p.user;
  f.senha = p.password;
  const auto vendas = jobs::ConsultaClienteFilial(f, "1932221111", {});
  ASSERT_EQ(vendas.size(), 1u);
  // Thirteen columns, with the date as day/month/year and amounts with a decimal comma; fields a
  // sale does not have stay empty.
  EXPECT_EQ(vendas[0], (V{"FILIAL CENTRO", "RUI", "", "", "", "01/12/2026", "", "NC", "000010", "800,00", "1.234,50",
                          "434,50", "35,20"}));
  // Here the exclusion list holds sale numbers, not quotation keys.
  EXPECT_TRUE(jobs::ConsultaClienteFilial(f, "1932221111", {"000010"}).empty());
  f.porta = static_cast<int>(lojas_teste::PortaFechada());
  const auto erro = jobs::ConsultaClienteFilial(f, "1932221111", {}, 2);
  // Unlike the central, a branch that is down is not silent: its row keeps the branch name in
  // column 0 and "Erro" in column 1.
  ASSERT_EQ(erro.size(), 1u);
  EXPECT_EQ(erro[0][0], "FILIAL CENTRO");
  EXPECT_EQ(erro[0][1], "Erro");
  EXPECT_EQ(erro[0][12], "-");
}

}  // namespace
