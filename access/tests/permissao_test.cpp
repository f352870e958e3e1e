/*
 * Checks how a role's right to a function is decided from tpapel, tfuncao and tpapelfuncao. The
 * fixture seeds a small catalogue, and each test sets the global PapelLogado before asking. One
 * check explains a refusal in a message box and the silent one only returns the answer, while
 * LeDireitos decides several functions of a screen together and ExplicaDireito turns one such
 * result into a box. The tests require all of them to agree, to see table changes at the next
 * call, and to follow their own rule when the database fails.
 */
#include <gtest/gtest.h>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "TabelasTeste.h"
#include "access/TabelasAcesso.h"
#include "platform/testing/testing.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace {

// The two texts separate a function that exists but is not granted from one missing in tfuncao for
// that class.
const char* kNegado = "Acesso negado, contate o administrador do sistema.";
const char* kNaoCadastrada =
    "Ação: Tentativa de verificar permissao.\n\nErro: Função ainda não cadastrada pelo administrador do "
    "sistema.\n\nSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";

class Permissao : public ::testing::Test {
 protected:
  // Grant numbers are fixed because later tests update single rows by them: grant 1 is role 2's
  // insert on TF_Cli and grant 2 its delete.
  void SetUp() override {
    ApplyAccessTables(c());
    c().executeScript(
        "INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'BALCAO', NULL),"
        " (3, 'CAIXA', 'N');"
        "INSERT INTO tfuncao (Controle, Nome, Formulario, Descricao) VALUES"
        " (10, 'Botao Inserir', 'TF_Cli', 'Cadastro de Cliente'),"
        " (11, 'Botao Excluir', 'TF_Cli', 'Cadastro de Cliente'),"
        " (12, 'Botao Alterar', 'TF_Cli', 'Cadastro de Cliente'),"
        " (13, 'Botao Imprimir', 'TF_Cli', 'Cadastro de Cliente'),"
        " (20, 'Botao Inserir', 'TF_Prod', 'Cadastro de Produto'),"
        " (21, 'Botao Inserir', 'TF_ProdNuvem', 'Cadastro de Produto');"
        // Role 2: granted, refused, empty value, first of two rows wins, one class only.
        "INSERT INTO tpapelfuncao (Controle, Papel, Funcao, Habilitado) VALUES"
        " (1, 2, 10, 'S'), (2, 2, 11, 'N'), (3, 2, 12, ''), (4, 2, 13, 'S'), (5, 2, 13, 'N'),"
        " (6, 2, 20, 'S'), (7, 2, 21, 'N'), (8, 3, 10, 'S');");
  }
  // The role is a global that outlives the fixture. Clearing it makes the next test start with
  // nobody logged in.
  void TearDown() override { PapelLogado = 0; }
  db::Connection& c() { return db_.conn(); }
  testing_support::TestDatabase db_;
};

struct Caso {
  int papel;
  const char* funcao;
  const char* formulario;
  bool permitido;
  const char* mensagem;  // shown by VerificaPermissao, nullptr for none
};

TEST_F(Permissao, DecidesByRoleAndGrantWithAndWithoutMessage) {
  // The order of the decision shows in the cases. Full access comes first, so role 1 passes even
  // for an unknown function. The catalogue comes next, so role 0 gets the "not catalogued" text
  // for an unknown function and the plain refusal for a known one. Grants come last: function 13
  // has rows 4 ('S') and 5 ('N') for role 2, and row 4 decides.
  const Caso casos[] = {
      {1, "Botao Inserir", "TF_Cli", true, nullptr},          // full access
      {1, "Funcao Inexistente", "TF_Nada", true, nullptr},    // full access passes uncatalogued
      {2, "Botao Inserir", "TF_Cli", true, nullptr},          // granted
      {2, "Botao Excluir", "TF_Cli", false, kNegado},         // refused
      {2, "Botao Alterar", "TF_Cli", false, kNegado},         // empty value
      {2, "Botao Imprimir", "TF_Cli", true, nullptr},         // first grant row decides
      {2, "Botao Visualizar", "TF_Prod", false, kNaoCadastrada},  // not catalogued
      {2, "Botao Inserir", "TF_Venda", false, kNaoCadastrada},    // name known under another class only
      {2, "Botao Inserir", "TF_Prod", true, nullptr},         // same name and description, two classes
      {2, "Botao Inserir", "TF_ProdNuvem", false, kNegado},
      {3, "Botao Inserir", "TF_Cli", true, nullptr},          // AcessoCompleto other than "S" uses grants
      {3, "Botao Inserir", "TF_Prod", false, kNegado},        // no grant row
      {0, "Botao Inserir", "TF_Cli", false, kNegado},         // before any login
      {0, "Botao Visualizar", "TF_Nada", false, kNaoCadastrada},
      {99, "Botao Inserir", "TF_Cli", false, kNegado},        // role that does not exist
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(k.papel) + " " + k.funcao + " " + k.formulario);
    // A new service for each case keeps the boxes of one case out of the count of the next.
    ui::ScriptedService s;
    ui::ScopedService in(s);
    PapelLogado = k.papel;
    EXPECT_EQ(VerificaPermissao(c(), k.funcao, k.formulario), k.permitido);
    if (k.mensagem) {
      ASSERT_EQ(s.boxes().size(), 1u);
      EXPECT_EQ(s.boxes()[0].box.text, k.mensagem);
      EXPECT_EQ(s.boxes()[0].box.caption, "Mensagem do sistema");
      EXPECT_EQ(s.boxes()[0].box.icon, ui::Icon::Exclamation);
    } else {
      EXPECT_TRUE(s.boxes().empty());
    }
    s.clear();
    EXPECT_EQ(VerificaPermissaoSilenciosa(c(), k.funcao, k.formulario), k.permitido);
    // The overload with an explicit role must give the same answer as the one reading the global,
    // which the last check of the loop finds unchanged.
    EXPECT_EQ(VerificaPermissaoSilenciosa(c(), k.papel, k.funcao, k.formulario), k.permitido);
    EXPECT_TRUE(s.boxes().empty());
    EXPECT_EQ(PapelLogado, k.papel);
  }
}

// Every change goes straight to the tables between two checks, so an answer kept from an earlier
// call would make this test fail.
TEST_F(Permissao, GrantChangesTakeEffectAtTheNextCheck) {
  ui::ScriptedService s;
  ui::ScopedService in(s);
  PapelLogado = 2;
  EXPECT_FALSE(VerificaPermissaoSilenciosa(c(), "Botao Excluir", "TF_Cli"));
  c().execute("UPDATE tpapelfuncao SET Habilitado = 'S' WHERE Controle = 2");
  EXPECT_TRUE(VerificaPermissaoSilenciosa(c(), "Botao Excluir", "TF_Cli"));
  c().execute("UPDATE tpapelfuncao SET Habilitado = 'N' WHERE Controle = 1");
  EXPECT_FALSE(VerificaPermissaoSilenciosa(c(), "Botao Inserir", "TF_Cli"));
  c().execute("UPDATE tpapel SET AcessoCompleto = 'S' WHERE Controle = 2");
  // Full access now covers a function that is not catalogued, and the next line shows that it also
  // overrides grant 1, which is 'N' by now.
  EXPECT_TRUE(VerificaPermissaoSilenciosa(c(), "Qualquer", "TF_Qualquer"));
  EXPECT_TRUE(VerificaPermissaoSilenciosa(c(), "Botao Inserir", "TF_Cli"));
  c().execute("UPDATE tpapel SET AcessoCompleto = 'N' WHERE Controle = 2");
  // Grant 1 is still 'N', so taking full access away brings the refusal back.
  EXPECT_FALSE(VerificaPermissaoSilenciosa(c(), "Botao Inserir", "TF_Cli"));
}

// Several functions of one screen read together are each decided as its own check decides
// it, in the order asked: grants, refusals and an uncatalogued one side by side, the same
// function twice, a role without grants, one that does not exist.
TEST_F(Permissao, SeveralFunctionsReadTogetherDecideEachAsItsOwnCheck) {
  using D = Direito;
  struct Lote {
    int papel;
    std::vector<std::string> funcoes;
    std::vector<Direito> esperado;
  };
  // In the first batch delete is 'N', insert 'S', view is not in tfuncao, alter has an empty value
  // and print is decided by its first row. Delete is asked twice and must be answered twice,
  // giving six results in the order asked.
  const Lote lotes[] = {
      {2,
       {"Botao Excluir", "Botao Inserir", "Botao Visualizar", "Botao Alterar", "Botao Imprimir", "Botao Excluir"},
       {D::Negado, D::Permitido, D::NaoCadastrada, D::Negado, D::Permitido, D::Negado}},
      {1, {"Botao Excluir", "Funcao Inexistente"}, {D::Permitido, D::Permitido}},
      {3, {"Botao Excluir", "Botao Inserir"}, {D::Negado, D::Permitido}},
      {99, {"Botao Visualizar", "Botao Inserir"}, {D::NaoCadastrada, D::Negado}},
      {2, {"Botao Inserir"}, {D::Permitido}},
  };
  ui::ScriptedService s;
  ui::ScopedService in(s);
  for (const auto& k : lotes) {
    SCOPED_TRACE(k.papel);
    PapelLogado = k.papel;
    const auto d = LeDireitos(c(), k.funcoes, "TF_Cli");
    EXPECT_EQ(d, k.esperado);
    // Both sizes limit the loop, so a result of the wrong length is reported by the comparison
    // above and nothing is read past the end.
    for (std::size_t i = 0; i < d.size() && i < k.funcoes.size(); ++i)
      EXPECT_EQ(d[i] == D::Permitido, VerificaPermissaoSilenciosa(c(), k.funcoes[i], "TF_Cli")) << k.funcoes[i];
  }
  EXPECT_TRUE(s.boxes().empty());
  // An allowed right returns true and shows nothing, so the three calls leave exactly two boxes,
  // in the order of the refusals.
  EXPECT_TRUE(ExplicaDireito(D::Permitido));
  EXPECT_FALSE(ExplicaDireito(D::Negado));
  EXPECT_FALSE(ExplicaDireito(D::NaoCadastrada));
  ASSERT_EQ(s.boxes().size(), 2u);
  EXPECT_EQ(s.boxes()[0].box.text, kNegado);
  EXPECT_EQ(s.boxes()[1].box.text, kNaoCadastrada);
  c().execute("DROP TABLE tpapelfuncao");
  // PapelLogado is still 2 from the last batch, a role without full access, so the grants have to
  // be read. LeDireitos passes the database error on to its caller, where the single checks turn
  // it into a refusal.
  EXPECT_THROW(LeDireitos(c(), {"Botao Inserir", "Botao Excluir"}, "TF_Cli"), db::Error);
}

TEST_F(Permissao, DatabaseErrorRefusesWithErrorBoxOrSilently) {
  ui::ScriptedService s;
  ui::ScopedService in(s);
  // Role 2 has no full access, so the check has to go on to the dropped tfuncao.
  PapelLogado = 2;
  c().execute("DROP TABLE tfuncao");
  EXPECT_FALSE(VerificaPermissao(c(), "Botao Inserir", "TF_Cli"));
  ASSERT_EQ(s.boxes().size(), 1u);
  EXPECT_EQ(s.boxes()[0].box.icon, ui::Icon::Error);
  EXPECT_TRUE(s.boxes()[0].box.text.starts_with("Ação: Tentativa de verificar permissao.\n\nErro: "));
  // The box carries the database's own error text, recognised here by the table name in it.
  EXPECT_NE(s.boxes()[0].box.text.find("tfuncao"), std::string::npos);
  s.clear();
  EXPECT_FALSE(VerificaPermissaoSilenciosa(c(), "Botao Inserir", "TF_Cli"));
  EXPECT_TRUE(s.boxes().empty());
}

}  // namespace
