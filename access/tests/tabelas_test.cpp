/*
 * Checks the seeding of the access tables on a test database: the schema is applied first, the
 * seeder then runs twice with different passwords, and the rows read back must still be those of
 * the first run. A second database covers empty installation passwords.
 */
#include <gtest/gtest.h>

#include "access/Senha.h"
#include "TabelasTeste.h"
#include "access/TabelasAcesso.h"
#include "platform/testing/testing.h"

TEST(TabelasAcesso, SeedsRolesAndUsersOnceWithHashedInstallationPasswords) {
  testing_support::TestDatabase db;
  auto& c = db.conn();
  ApplyAccessTables(c);
  acesso::SemeiaTabelasAcesso(c, "fabrica1", "suporte1");
  acesso::SemeiaTabelasAcesso(c, "outra", "outra");  // a second run adds nothing, changes nothing

  auto papeis = c.query("SELECT Controle, Nome, Descricao, AcessoCompleto FROM tpapel ORDER BY Controle");
  // Exactly two rows after two runs show that the second call inserted no duplicate role.
  ASSERT_EQ(papeis.size(), 2u);
  EXPECT_EQ(papeis[0]["Controle"].asInt(), 1);
  EXPECT_EQ(papeis[0]["Nome"].asString(), "ADMINISTRADOR");
  EXPECT_EQ(papeis[0]["AcessoCompleto"].asString(), "S");
  EXPECT_EQ(papeis[1]["Nome"].asString(), "VORLEN");
  EXPECT_EQ(papeis[1]["Descricao"].asString(), "EXCLUSIVO PARA PRESTAÇÃO DE SUPORTE VORLEN");
  EXPECT_EQ(papeis[1]["AcessoCompleto"].asString(), "S");

  auto users = c.query("SELECT Nome, Senha, Papel, Ativo FROM tusuario ORDER BY Controle");
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0]["Nome"].asString(), "ADMIN");
  EXPECT_EQ(users[0]["Papel"].asInt(), 1);
  EXPECT_TRUE(users[0]["Ativo"].isNull());
  EXPECT_TRUE(acesso::IsSenhaHash(users[0]["Senha"].asString()));
  // Still the first run's password: had the second call rewritten the row, "outra" would match
  // here instead.
  EXPECT_TRUE(acesso::VerificaSenha("fabrica1", users[0]["Senha"].asString()).confere);
  EXPECT_EQ(users[1]["Nome"].asString(), "VORLEN");
  // Compared with the key just read, not with a literal, so the link is checked whatever number
  // the second role received.
  EXPECT_EQ(users[1]["Papel"].asInt(), papeis[1]["Controle"].asInt());
  EXPECT_TRUE(acesso::VerificaSenha("suporte1", users[1]["Senha"].asString()).confere);

  // Without a support password the support user has no typed login at all.
  testing_support::TestDatabase db2;
  ApplyAccessTables(db2.conn());
  acesso::SemeiaTabelasAcesso(db2.conn(), "", "");
  EXPECT_TRUE(db2.conn().query("SELECT Senha FROM tusuario WHERE Nome = 'VORLEN'")[0]["Senha"].isNull());
}

