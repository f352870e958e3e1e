#include "lib/Bloqueio.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "lib/core_tables.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {

// Two workstations, even clones with one host and user name, sign their locks apart:
// the id is made once per work folder and read back the same afterwards.
TEST(EstacaoBloqueio, EachWorkstationHasItsOwnIdMadeOnce) {
  testing_support::TempDir a, b;
  const std::string idA = lib::IdEstacao(a / "work");
  EXPECT_EQ(idA.size(), 38u);
  EXPECT_EQ(lib::IdEstacao(a / "work"), idA);
  EXPECT_EQ(testing_support::readFile(a / "work" / "estacao.id"), idA + "\n");
  EXPECT_NE(lib::IdEstacao(b / "work"), idA);
  std::filesystem::create_directories(b / "estragado");
  testing_support::writeFile(b / "estragado" / "estacao.id", "x");
  EXPECT_THROW(lib::IdEstacao(b / "estragado"), std::runtime_error);  // never silently replaced
}

// The core tables, the lock owners and a few document tables; two workstations, each on
// a connection of its own.
struct Bloqueio : ::testing::Test {
  testing_support::TestDatabase tdb;
  db::Connection& a = tdb.conn();
  db::Connection b;
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};
  std::vector<std::string> documentos = {"torc", "tvenda", "tcli", "tped", "tinv",
                                         "tinversao", "tcotacao", "tcontrato"};

  void SetUp() override {
    auto tables = lib::coreTables();
    for (auto& t : lib::TabelasBloqueio()) tables.push_back(t);
    for (const auto& d : documentos)
      tables.push_back(schema::table(d, {schema::controle(), {"Numero", "varchar(9)"},
                                         {"Edit", "char(1)"}}));
    schema::add(tables);
    schema::apply(a, tables);
    b.connect(tdb.params());
    for (const auto& d : documentos)
      a.execute("INSERT INTO " + d + " (Controle, Numero) VALUES (5, '000123'), (6, '000124')");
    a.execute("INSERT INTO tfilial (Controle, Nome) VALUES (5, 'LOJA 2')");
    a.execute("INSERT INTO tconfiguracao (Controle, Configuracao) VALUES (5, 'X')");
  }
  void TearDown() override { lib::DefineEstacaoBloqueio("TESTE"); }

  // Every lock stored in the test tables, as "table:Controle=value".
  std::vector<std::string> travas() {
    std::vector<std::string> out;
    auto all = documentos;
    all.push_back("tfilial");
    all.push_back("tconfiguracao");
    for (const auto& d : all)
      for (const auto& r : b.query("SELECT Controle, Edit FROM " + d + " WHERE Edit IS NOT NULL"))
        out.push_back(d + ":" + r["Controle"].asString() + "=" + r["Edit"].asString());
    return out;
  }
};

TEST_F(Bloqueio, EachKindLocksItsOwnTableByItsKey) {
  struct Caso {
    const char* tipo;
    const char* chave;
    const char* trava;
  };
  const Caso casos[] = {
      {"Orc", "000123", "torc:5=A"},         {"Venda", "000124", "tvenda:6=A"},
      {"Cli", "5", "tcli:5=A"},              {"Ped", "6", "tped:6=A"},
      {"Inversao", "5", "tinversao:5=A"},    {"InversaoEspecial", "5", "tinv:5=A"},
      {"Cotacao", "5", "tcotacao:5=A"},      {"tcotacao", "5", "tcotacao:5=A"},
      {"Contrato", "6", "tcontrato:6=A"},    {"tcontrato", "6", "tcontrato:6=A"},
      {"Filial", "5", "tfilial:5=A"},        {"tfilial", "5", "tfilial:5=A"},
      {"Configuracao", "5", "tconfiguracao:5=A"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.tipo);
    EXPECT_TRUE(lib::EfetuaBloqueioDocumento(a, k.tipo, "A", k.chave));
    EXPECT_EQ(travas(), std::vector<std::string>{k.trava});
    EXPECT_EQ(lib::ConsultaBloqueioDocumento(b, k.tipo, k.chave), "A");
    EXPECT_TRUE(lib::EfetuaBloqueioDocumento(a, k.tipo, "N", k.chave));
    EXPECT_TRUE(travas().empty());  // "N" stores NULL, never the letter
    EXPECT_EQ(lib::ConsultaBloqueioDocumento(b, k.tipo, k.chave), "");
  }
  EXPECT_TRUE(boxes.boxes().empty());

  // "T" only for quotes and purchase orders; other values and kinds change nothing.
  EXPECT_FALSE(lib::EfetuaBloqueioDocumento(a, "Venda", "T", "000123"));
  EXPECT_FALSE(lib::EfetuaBloqueioDocumento(a, "Cli", "S", "5"));
  EXPECT_FALSE(lib::EfetuaBloqueioDocumento(a, "Nada", "A", "5"));
  EXPECT_FALSE(lib::EfetuaBloqueioDocumento(a, "cli", "A", "5"));  // kinds are exact
  EXPECT_EQ(lib::ConsultaBloqueioDocumento(a, "Nada", "5"), "");
  EXPECT_TRUE(travas().empty());
  EXPECT_TRUE(lib::EfetuaBloqueioDocumento(a, "Orc", "T", "000123"));
  EXPECT_EQ(travas(), std::vector<std::string>{"torc:5=T"});
  EXPECT_TRUE(boxes.boxes().empty());

  // A deleted record reads as free.
  a.execute("DELETE FROM torc WHERE Controle = 5");
  EXPECT_EQ(lib::ConsultaBloqueioDocumento(a, "Orc", "000123"), "");
  EXPECT_FALSE(lib::LeBloqueio(a, "Orc", "000123").has_value());
}

TEST_F(Bloqueio, TwoWorkstationsTakeAndReleaseOnlyTheirOwnLocks) {
  lib::DefineEstacaoBloqueio("PC-A");
  ASSERT_TRUE(lib::BloqueiaDocumento(a, "Cli", "5", "A"));

  lib::DefineEstacaoBloqueio("PC-B");
  EXPECT_FALSE(lib::EfetuaBloqueioDocumento(b, "Cli", "A", "5"));
  EXPECT_FALSE(lib::EfetuaBloqueioDocumento(b, "Cli", "E", "5"));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(lib::BloqueiaDocumento(b, "Cli", "5", "E"));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.lastText(), "Este registro esta sendo alterado por outro usuario.");
  EXPECT_EQ(boxes.boxes()[0].box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(boxes.boxes()[0].box.caption, "Mensagem do sistema");
  // The second workstation's release leaves the first one's lock in place.
  EXPECT_FALSE(lib::EfetuaBloqueioDocumento(b, "Cli", "N", "5"));
  EXPECT_EQ(lib::ConsultaBloqueioDocumento(b, "Cli", "5"), "A");

  lib::DefineEstacaoBloqueio("PC-A");
  EXPECT_TRUE(lib::EfetuaBloqueioDocumento(a, "Cli", "N", "5"));
  EXPECT_EQ(lib::ConsultaBloqueioDocumento(b, "Cli", "5"), "");
  EXPECT_FALSE(lib::EfetuaBloqueioDocumento(a, "Cli", "N", "5"));  // nothing left to release

  // The second workstation deletes; the first is refused with the delete text.
  lib::DefineEstacaoBloqueio("PC-B");
  ASSERT_TRUE(lib::BloqueiaDocumento(b, "Cli", "5", "E"));
  lib::DefineEstacaoBloqueio("PC-A");
  boxes.clear();
  EXPECT_FALSE(lib::BloqueiaDocumento(a, "Cli", "5", "A"));
  EXPECT_EQ(boxes.lastText(), "Este registro esta sendo excluido por outro usuario.");
  // "Efetuar desbloqueio" clears whoever's lock it is.
  lib::Desbloqueia(a, "Cli", "5");
  EXPECT_EQ(lib::ConsultaBloqueioDocumento(b, "Cli", "5"), "");
  EXPECT_TRUE(b.query("SELECT 1 FROM tbloqueio").empty());

  // Conversions name their document.
  lib::DefineEstacaoBloqueio("PC-B");
  ASSERT_TRUE(lib::EfetuaBloqueioDocumento(b, "Orc", "T", "000123"));
  ASSERT_TRUE(lib::EfetuaBloqueioDocumento(b, "Ped", "T", "5"));
  lib::DefineEstacaoBloqueio("PC-A");
  boxes.clear();
  EXPECT_FALSE(lib::BloqueiaDocumento(a, "Orc", "000123", "A"));
  EXPECT_FALSE(lib::BloqueiaDocumento(a, "Ped", "5", "E"));
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].box.text,
            "Este orcamento esta sendo transformando em venda por outro usuario.");
  EXPECT_EQ(boxes.boxes()[1].box.text,
            "Este pedido esta sendo transformando em compra por outro usuario.");
}

TEST_F(Bloqueio, SaleLockByTableAndNumber) {
  lib::DefineEstacaoBloqueio("PC-A");
  EXPECT_TRUE(lib::EfetuaBloqueioRegistro(a, "tvenda", "000123", "S"));
  lib::DefineEstacaoBloqueio("PC-B");
  EXPECT_EQ(lib::ConsultaBloqueioRegistro(b, "tvenda", "000123"), "S");
  EXPECT_FALSE(lib::EfetuaBloqueioRegistro(b, "tvenda", "000123", "S"));
  EXPECT_EQ(lib::TextoRecusaBloqueio("Venda", "S"), "Esta sendo emitida uma NFS-e por outro usuario.");
  EXPECT_FALSE(lib::EfetuaBloqueioRegistro(b, "tvenda", "000123", "N"));
  EXPECT_EQ(lib::ConsultaBloqueioRegistro(b, "tvenda", "000123"), "S");
  lib::DefineEstacaoBloqueio("PC-A");
  EXPECT_TRUE(lib::EfetuaBloqueioRegistro(a, "tvenda", "000123", "N"));
  EXPECT_EQ(lib::ConsultaBloqueioRegistro(b, "tvenda", "000123"), "");
  EXPECT_EQ(lib::ConsultaBloqueioRegistro(b, "tvenda", "999999"), "");
  EXPECT_TRUE(boxes.boxes().empty());
}

// A copy of the program killed mid-edit leaves its lock behind. The next copy on the same
// workstation, in the same boot, sees it is no longer running and takes the record over; a
// copy still running, one from another boot (or a cloned machine) and another
// workstation's keep their lock.
TEST_F(Bloqueio, ALockLeftByAProgramNoLongerRunningOnThisWorkstationIsTakenOver) {
  const pid_t morto = ::fork();
  if (morto == 0) ::_exit(0);
  ASSERT_GT(morto, 0);
  ::waitpid(morto, nullptr, 0);
  const std::string aqui = "{11111111-2222-3333-4444-555555555555}", boot = "/0f3c-boot";
  const std::string eu = aqui + "/" + std::to_string(::getpid()) + boot;
  const struct {
    std::string dono;
    bool tomado;
  } casos[] = {
      {aqui + "/" + std::to_string(morto) + boot, true},
      {aqui + "/" + std::to_string(::getppid()) + boot, false},  // still running
      {aqui + "/" + std::to_string(morto) + "/77aa-earlier-boot", false},  // or a clone's
      {"{99999999-2222-3333-4444-555555555555}/" + std::to_string(morto) + boot, false},
      {aqui + "/" + std::to_string(morto), false},  // a signature without its boot
      {eu, false},  // this copy's own lock
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.dono);
    for (const char* valor : {"A", "E"}) {
      lib::DefineEstacaoBloqueio(c.dono);
      ASSERT_TRUE(lib::TomaBloqueio(a, "Cli", "5", valor));
      lib::DefineEstacaoBloqueio(eu);
      boxes.clear();
      EXPECT_EQ(lib::ConsultaBloqueioDocumento(b, "Cli", "5"), c.tomado ? "" : valor);
      EXPECT_EQ(lib::BloqueiaDocumento(b, "Cli", "5", "A"), c.tomado);
      EXPECT_EQ(boxes.boxes().size(), c.tomado ? 0u : 1u);
      EXPECT_EQ(lib::ConsultaBloqueioDocumento(a, "Cli", "5"), c.tomado ? "A" : valor);
      // Taken over, the lock is this copy's: it releases it.
      EXPECT_EQ(lib::EfetuaBloqueioDocumento(b, "Cli", "N", "5"), c.tomado || c.dono == eu);
      lib::Desbloqueia(a, "Cli", "5");
    }
  }
}

TEST_F(Bloqueio, FailuresShowTheirBoxAndLeaveTheLockAlone) {
  // A key that is not a whole number for a Controle kind.
  EXPECT_EQ(lib::ConsultaBloqueioDocumento(a, "Cli", "5 OR 1=1"), "");
  EXPECT_EQ(boxes.lastText(),
            "Erro de excessão na tabela tcli, não foi possivel consultar o campo Edit deste registro.");
  EXPECT_EQ(boxes.boxes().back().box.icon, ui::Icon::Error);
  EXPECT_FALSE(lib::EfetuaBloqueioDocumento(a, "Cli", "A", "abc"));
  EXPECT_EQ(boxes.lastText(),
            "Erro de excessão na tabela tcli, não foi possivel inserir A no campo Edit deste registro.");
  // A kind whose table this database does not have.
  EXPECT_FALSE(lib::EfetuaBloqueioDocumento(a, "Transp", "E", "1"));
  EXPECT_EQ(boxes.lastText(),
            "Erro de excessão na tabela ttransp, não foi possivel inserir E no campo Edit deste registro.");
  // Table names of the by-table routines are checked before any statement.
  boxes.clear();
  EXPECT_EQ(lib::ConsultaBloqueioRegistro(a, "tnada", "1"), "");
  EXPECT_FALSE(lib::EfetuaBloqueioRegistro(a, "tvenda SET Edit = 'X' WHERE 1 = 1 OR tvenda", "1", "S"));
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_TRUE(boxes.boxes()[0].box.text.starts_with("Ação: Tentativa de ConsultaBloqueioRegistro.\n\nErro: "));
  EXPECT_TRUE(boxes.boxes()[1].box.text.starts_with("Ação: Tentativa de EfetuaBloqueioRegistro.\n\nErro: "));
  EXPECT_TRUE(travas().empty());
}

TEST_F(Bloqueio, TakesPartInTheCallersTransaction) {
  {
    db::Transaction t(a);
    EXPECT_TRUE(lib::TomaBloqueio(a, "Cli", "5", "A"));
  }  // rolled back
  EXPECT_EQ(lib::ConsultaBloqueioDocumento(b, "Cli", "5"), "");
  EXPECT_TRUE(b.query("SELECT 1 FROM tbloqueio").empty());
  {
    db::Transaction t(a);
    EXPECT_TRUE(lib::TomaBloqueio(a, "Cli", "5", "A"));
    t.commit();
  }
  EXPECT_EQ(lib::ConsultaBloqueioDocumento(b, "Cli", "5"), "A");
}

TEST_F(Bloqueio, TwoWorkstationsRacingForTheSameRowsNeverBothWin) {
  constexpr int kLinhas = 60;
  for (int i = 100; i < 100 + kLinhas; ++i)
    a.execute("INSERT INTO tcli (Controle) VALUES (:pC)", {{"pC", std::int64_t{i}}});
  std::vector<std::atomic<int>> vitorias(kLinhas);
  auto disputa = [&] {
    db::Connection c;
    c.connect(tdb.params());
    for (int i = 0; i < kLinhas; ++i)
      if (lib::TomaBloqueio(c, "Cli", std::to_string(100 + i), "A")) ++vitorias[i];
  };
  std::thread t1(disputa), t2(disputa);
  t1.join();
  t2.join();
  for (int i = 0; i < kLinhas; ++i) EXPECT_EQ(vitorias[i].load(), 1) << "row " << 100 + i;
}

}  // namespace
