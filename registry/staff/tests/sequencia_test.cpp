// The time-clock rule, the mechanics' rotation for quotes and sales, and the work
// sequence's save.
#include "BaseEquipe.h"
#include "lib/SequenciaMecanico.h"
#include "registry/staff/MecSequencia.h"

namespace {

const rtl::Date kHoje{2026, 12, 15};

TEST(Ponto, MarksOfTheDayByCount) {
  const struct {
    long long marcas;
    bool dentro;
  } casos[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, false}, {5, true}, {6, true}};
  for (const auto& k : casos) EXPECT_EQ(lib::MarcasEstaoNoTrabalho(k.marcas), k.dentro) << k.marcas;
}

class Equipe : public BaseEquipe {};

TEST_F(Equipe, ClockedInFollowsUserEmployeeAndTodaysMarks) {
  const struct {
    int marcas;
    const char* dia;
    bool dentro;
  } casos[] = {{1, "2026-12-15", true},  {2, "2026-12-15", false}, {3, "2026-12-15", true},
               {4, "2026-12-15", false}, {3, "2026-12-14", false}, {0, "2026-12-15", false}};
  for (const auto& k : casos) {
    const auto u = usuario(std::string("U") + std::to_string(k.marcas) + k.dia);
    funcionarioComMarcas(u, k.marcas, k.dia);
    const auto v = pessoa("tvend", "VEND", ", Usuario", ", " + std::to_string(u));
    const auto m = pessoa("tmec", "MEC", ", Usuario", ", " + std::to_string(u));
    EXPECT_EQ(lib::VerificaVendedorBateuPonto(c(), std::to_string(v), kHoje), k.dentro) << k.marcas << " " << k.dia;
    EXPECT_EQ(lib::VerificaMecanicoBateuPonto(c(), std::to_string(m), kHoje), k.dentro) << k.marcas << " " << k.dia;
  }
  // No user, or a user without an employee: not at work, and no box.
  const auto semUsuario = pessoa("tvend", "SEM USUARIO");
  const auto semFunc = pessoa("tvend", "SEM FUNC", ", Usuario", ", " + std::to_string(usuario("SOZINHO")));
  EXPECT_FALSE(lib::VerificaVendedorBateuPonto(c(), std::to_string(semUsuario), kHoje));
  EXPECT_FALSE(lib::VerificaVendedorBateuPonto(c(), std::to_string(semFunc), kHoje));
  EXPECT_TRUE(s_.boxes().empty());
}

class Rotacao : public BaseEquipe {
 protected:
  void SetUp() override {
    BaseEquipe::SetUp();
    setConfig("DefiniMecanicoBaseadoSequencia", "SIM");
    setConfig("SomenteDefiniMecanicoBaseadoSequenciaTiverPonto", "NAO");
    for (int i = 1; i <= 3; ++i) {
      const auto u = usuario("MEC" + std::to_string(i));
      m[i] = pessoa("tmec", "MECANICO " + std::to_string(i), ", Usuario", ", " + std::to_string(u));
      f[i] = static_cast<std::int64_t>(
          c().execute("INSERT INTO tfunc (Nome, Usuario) VALUES ('F', :pU)", {{"pU", u}}).lastInsertId);
      c().execute("INSERT INTO tmecsequencia (Mecanico, Sequencia, Ativo) VALUES (:pM, :pS, 'S')",
                  {{"pM", m[i]}, {"pS", i * 10}});
    }
  }
  void venda(const std::string& numero, std::int64_t mecanico) {
    c().execute("INSERT INTO tvenda (Documento, Numero, Mecanico) VALUES ('NC', :pN, :pM)",
                {{"pN", numero}, {"pM", mecanico}});
  }
  void entra(int i, int marcas = 1) {
    for (int k = 0; k < marcas; ++k)
      c().execute("INSERT INTO tpontomarcacao (Funcionario, DataMarcacao) VALUES (:pF, '2026-12-15')", {{"pF", f[i]}});
  }
  int proximo() { return lib::DefineMecanicoSequencia(c(), "tvenda", kHoje); }
  std::int64_t m[4]{}, f[4]{};
};

TEST_F(Rotacao, NextAfterTheLatestDocumentWrappingToTheFirst) {
  EXPECT_EQ(proximo(), m[1]);  // no document with a mechanic yet
  venda("000001", m[2]);
  EXPECT_EQ(proximo(), m[3]);
  venda("000002", m[3]);
  EXPECT_EQ(proximo(), m[1]);
  // The newest document by number, not by insertion; documents without one are skipped.
  venda("000000", m[1]);
  c().execute("INSERT INTO tvenda (Documento, Numero) VALUES ('NC', '000003')");
  EXPECT_EQ(proximo(), m[1]);
  EXPECT_EQ(lib::DefineMecanicoSequencia(c(), "torc", kHoje), m[1]);  // quotes have their own latest
}

TEST_F(Rotacao, InactiveRemovedAndSingleRows) {
  venda("000001", m[1]);
  c().execute("UPDATE tmecsequencia SET Ativo = 'N' WHERE Mecanico = :pM", {{"pM", m[2]}});
  EXPECT_EQ(proximo(), m[3]);  // the inactive one is skipped
  venda("000002", m[2]);       // an inactive row still gives its position
  EXPECT_EQ(proximo(), m[3]);
  c().execute("DELETE FROM tmecsequencia WHERE Mecanico = :pM", {{"pM", m[2]}});
  EXPECT_EQ(proximo(), m[1]);  // out of the rotation: from the start
  c().execute("UPDATE tmecsequencia SET Ativo = 'N' WHERE Mecanico = :pM", {{"pM", m[1]}});
  venda("000003", m[3]);
  EXPECT_EQ(proximo(), m[3]);  // only one active: him, whatever the last document
  setConfig("DefiniMecanicoBaseadoSequencia", "NAO");
  EXPECT_EQ(proximo(), 0);
  setConfig("DefiniMecanicoBaseadoSequencia", "SIM");
  c().execute("DELETE FROM tmecsequencia");
  EXPECT_EQ(proximo(), 0);
  EXPECT_TRUE(s_.boxes().empty());
}

TEST_F(Rotacao, OnlyMechanicsAtWorkWhenTheClockDecides) {
  setConfig("SomenteDefiniMecanicoBaseadoSequenciaTiverPonto", "SIM");
  venda("000001", m[2]);
  EXPECT_EQ(proximo(), 0);  // nobody in: three tries, no answer
  entra(2);
  EXPECT_EQ(proximo(), m[2]);  // 3, wraps to 1, then 2
  entra(1, 2);                 // out for the break
  entra(3, 4);                 // gone home
  EXPECT_EQ(proximo(), m[2]);
  entra(1);                    // back from the break
  EXPECT_EQ(proximo(), m[1]);
  c().execute("DELETE FROM tvenda");
  EXPECT_EQ(proximo(), m[1]);  // no document: the first, when he is in
}

TEST_F(Rotacao, AFailureShowsTheBoxAndAnswersNone) {
  EXPECT_EQ(lib::DefineMecanicoSequencia(c(), "tcli; drop table tmec", kHoje), 0);
  EXPECT_NE(s_.lastText().find("Ação: Tentativa de definir o mecanico da sequencia."), std::string::npos);
}

TEST_F(Equipe, WorkSequenceSavesAllOrNothing) {
  const auto a = pessoa("tmec", "ANA"), b = pessoa("tmec", "BETO");
  using equipe::LinhaSequencia;
  std::vector<LinhaSequencia> lista{{std::to_string(b), "BETO", "20", "SIM"}, {std::to_string(a), "ANA", "10", "NAO"}};
  equipe::GravaSequencia(c(), lista);
  auto lida = equipe::LeSequencia(c());
  ASSERT_EQ(lida.size(), 2u);  // ascending position whatever the order added
  EXPECT_EQ(lida[0].nome, "ANA");
  EXPECT_EQ(lida[0].ativo, "NAO");
  EXPECT_EQ(c().query("SELECT Ativo FROM tmecsequencia WHERE Mecanico = :pM", {{"pM", a}})[0]["Ativo"].asString(), "N");

  // A row that cannot be written keeps the old sequence, not the rows written before it
  // (another order and other positions than the old ones).
  const std::vector<LinhaSequencia> nova{{std::to_string(b), "BETO", "5", "NAO"},
                                         {std::to_string(a + b), "", "99999999999", "SIM"},
                                         {std::to_string(a), "ANA", "30", "SIM"}};
  EXPECT_THROW(equipe::GravaSequencia(c(), nova), std::exception);
  const auto mantida = equipe::LeSequencia(c());
  ASSERT_EQ(mantida.size(), 2u);
  EXPECT_EQ(mantida[0].mecanico + "/" + mantida[0].sequencia + "/" + mantida[0].ativo,
            std::to_string(a) + "/10/NAO");
  EXPECT_EQ(mantida[1].mecanico + "/" + mantida[1].sequencia + "/" + mantida[1].ativo,
            std::to_string(b) + "/20/SIM");

  // A mechanic deleted from the registry shows with an empty name; an empty list empties.
  c().execute("DELETE FROM tmec WHERE Controle = :pC", {{"pC", b}});
  EXPECT_EQ(equipe::LeSequencia(c())[1].nome, "");
  equipe::GravaSequencia(c(), {});
  EXPECT_TRUE(equipe::LeSequencia(c()).empty());
}

TEST(Sequencia, RowClashesByMechanicThenPositionAsTyped) {
  using equipe::LinhaSequencia;
  const std::vector<LinhaSequencia> lista{{"1", "ANA", "1", "SIM"}, {"2", "BETO", "2", "SIM"}};
  EXPECT_EQ(equipe::ChecaLinhaSequencia(lista, {"2", "BETO", "5", "SIM"}), "Mecanico já existente na lista.");
  EXPECT_EQ(equipe::ChecaLinhaSequencia(lista, {"3", "CAIO", "2", "SIM"}), "Sequencia já existente na lista.");
  EXPECT_FALSE(equipe::ChecaLinhaSequencia(lista, {"3", "CAIO", "02", "SIM"}));  // "02" differs from "2"
}

}  // namespace
