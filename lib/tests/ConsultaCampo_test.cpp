#include "lib/ConsultaCampo.h"

#include <gtest/gtest.h>

#include "lib/core_tables.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {

// The core tables plus the few document tables the checks read.
struct Fixture : ::testing::Test {
  testing_support::TestDatabase tdb;
  db::Connection& c = tdb.conn();
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};

  void SetUp() override {
    auto tables = lib::coreTables();
    tables.push_back(schema::table("tveic", {schema::controle(), {"Placa", "varchar(8)"},
                                             {"Data", "date"}}));
    tables.push_back(schema::table("tvenda", {schema::controle(), {"Cliente", "int(11)"},
                                              {"Data", "date"}, {"Total", "double"}}));
    schema::add(tables);
    schema::apply(c, tables);
    c.execute(
        "INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES "
        "('Mala Direta', 'MalaSMSMecanismo', '1'), ('Relatorios', 'SemValor', NULL), "
        "('Relatorios', 'Senha', 'segredo')");
  }
};

TEST_F(Fixture, FieldLookupReadsBoundValuesAndRefusesUnknownNames) {
  EXPECT_EQ(lib::RetornaConfiguracao(c, "MalaSMSMecanismo"), "1");
  EXPECT_EQ(lib::RetornaConfiguracao(c, "NaoExiste"), "");
  EXPECT_EQ(lib::RetornaConfiguracao(c, "SemValor"), "");
  // A hostile value is only a value: it matches no key.
  EXPECT_EQ(lib::RetornaConfiguracao(c, "x' OR '1'='1"), "");
  EXPECT_EQ(lib::RetornaValorCampo(c, "Definicao", "tconfiguracao", "Configuracao",
                                   "' UNION SELECT Definicao FROM tconfiguracao -- "),
            "");
  // Unknown or crafted names never reach the server; the error goes to the caller.
  EXPECT_THROW(lib::RetornaValorCampo(c, "Nada", "tconfiguracao", "Configuracao", "x"), db::Error);
  EXPECT_THROW(lib::RetornaValorCampo(c, "Definicao", "tconfiguracao",
                                      "Configuracao = Configuracao OR 1", "x"),
               db::Error);
  EXPECT_THROW(lib::RetornaValorCampo(c, "Definicao", "tnada", "Controle", "1"), db::Error);
  // A table of a restored backup that this build does not declare is asked of the database.
  c.execute("CREATE TABLE tlegado (Controle INT PRIMARY KEY, Nome VARCHAR(20))");
  c.execute("INSERT INTO tlegado VALUES (7, 'ANTIGO')");
  ASSERT_EQ(schema::find("tlegado"), nullptr);
  EXPECT_EQ(lib::RetornaValorCampo(c, "Nome", "tlegado", "Controle", "7"), "ANTIGO");
  EXPECT_THROW(lib::RetornaValorCampo(c, "Nada", "tlegado", "Controle", "7"), db::Error);
  EXPECT_TRUE(boxes.boxes().empty());
  // Dates come in their Brazilian text form.
  c.execute("INSERT INTO tveic (Placa, Data) VALUES ('ABC-1234', '2024-03-05'), ('ABC-1234', '2025-01-31')");
  EXPECT_EQ(lib::RetornaUltimaDataPlaca(c, "tveic", "ABC-1234"), "31/01/2025");
  EXPECT_EQ(lib::RetornaUltimaDataPlaca(c, "tveic", "XYZ-0000"), "");
}

TEST_F(Fixture, ExistenceChecks) {
  c.execute("INSERT INTO tramonegocio (Codigo, Descricao) VALUES ('01', 'ABC')");
  EXPECT_TRUE(lib::VerificaSeCampoJaExiste(c, "Descricao", "tramonegocio", "ABC"));
  EXPECT_FALSE(lib::VerificaSeCampoJaExiste(c, "Descricao", "tramonegocio", "abc"));
  EXPECT_TRUE(boxes.boxes().empty());
  // An unknown column is a failure: the box and false.
  EXPECT_FALSE(lib::VerificaSeCampoJaExiste(c, "Senha", "tramonegocio", "ABC"));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.lastText().find("Ação: Tentativa de verificar se campo ja existe."),
            std::string::npos);

  c.execute("INSERT INTO tvenda (Cliente, Data, Total) VALUES (12, CURDATE(), 1234.56), "
            "(13, CURDATE() - INTERVAL 1 DAY, 50)");
  EXPECT_TRUE(lib::ConsultaRegistroIgual(c, "Venda", "1.234,56", 12));
  EXPECT_FALSE(lib::ConsultaRegistroIgual(c, "Venda", "1.234,56", 13));
  EXPECT_FALSE(lib::ConsultaRegistroIgual(c, "Venda", "50,00", 13));  // not today
  EXPECT_FALSE(lib::ConsultaRegistroIgual(c, "Ped", "1.234,56", 12));
  // The amount is read with its sign, never stripped of it.
  c.execute("INSERT INTO tvenda (Cliente, Data, Total) VALUES (14, CURDATE(), 50)");
  EXPECT_FALSE(lib::ConsultaRegistroIgual(c, "Venda", "-50,00", 14));
  EXPECT_TRUE(lib::ConsultaRegistroIgual(c, "Venda", "50,00", 14));

  c.execute("INSERT INTO tveic (Placa) VALUES ('ABC1D23'), ('DEF-4567')");
  EXPECT_TRUE(lib::VerificaSeContemPlaca(c, "ABC1D23"));
  EXPECT_TRUE(lib::VerificaSeContemPlaca(c, "carro DEF-4567 na revisao"));
  EXPECT_FALSE(lib::VerificaSeContemPlaca(c, "ZZZ9Z99 e outras"));
  EXPECT_FALSE(lib::VerificaSeContemPlaca(c, "ABC1D2"));
  // A list of codes that is not made of whole numbers is a failure.
  boxes.clear();
  EXPECT_FALSE(lib::VerificaSeGrupoEstaNaConfiguracao(c, 3, "3,x"));
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST(CodeList, WholeItemMatch) {
  struct Case {
    const char* code;
    const char* list;
    bool expected;
  } cases[] = {{"7", "17,27", false}, {"7", "1,7", true},   {"7", "7", true},
               {"7", "", false},      {"7", "1, 7", false}, {"3", "3, 7", true},
               {"12", "3,12", true},  {"1", "12,21", false}, {"7", "  7,8", true}};
  for (const auto& k : cases) {
    EXPECT_EQ(lib::VerificaSeGrupoEstaNaConfiguracaoPelaString(k.code, k.list), k.expected)
        << k.code << " in '" << k.list << "'";
    EXPECT_EQ(lib::VerificaSeCliEstaNaConfiguracaoPelaString(k.code, k.list), k.expected);
  }
}

}  // namespace
