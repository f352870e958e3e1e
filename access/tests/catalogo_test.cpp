#include <gtest/gtest.h>

#include <set>

#include "access/CatalogoFuncoes.h"
#include "TabelasTeste.h"
#include "access/TabelasAcesso.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

using acesso::AtualizaFuncaoSistema;
using acesso::CatalogoFuncoes;

namespace {

std::size_t utf8Len(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
  return n;
}

TEST(Catalogo, TableFitsTheColumnsAndHasNoRepeatedPair) {
  std::set<std::pair<std::string, std::string>> pares;
  std::set<std::string> classes;
  std::size_t total = 0;
  for (const auto& t : CatalogoFuncoes()) {
    EXPECT_TRUE(t.formulario.starts_with("TF_")) << t.formulario;
    EXPECT_TRUE(classes.insert(t.formulario).second) << t.formulario;
    EXPECT_LE(utf8Len(t.formulario), 35u);
    EXPECT_LE(utf8Len(t.descricao), 50u) << t.descricao;
    EXPECT_FALSE(t.modulo.empty());
    for (const auto& f : t.funcoes) {
      EXPECT_LE(utf8Len(f), 35u) << f;
      EXPECT_TRUE(pares.insert({f, t.formulario}).second) << f << " " << t.formulario;
      ++total;
    }
  }
  EXPECT_EQ(CatalogoFuncoes().size(), 109u);
  EXPECT_EQ(total, 734u);
  // Names that screens pass in their shortened form.
  EXPECT_TRUE(pares.count({"Menu Permite Salvar Vorlen Rede Loc", "TF_SenhaMySQL"}));
  EXPECT_TRUE(pares.count({"Funcao Meta 11 Qtd. Vermelho Vend.", "TF_Vend"}));
  EXPECT_TRUE(pares.count({"Visualizar", "TF_ConProdutoFilialComp"}));
  EXPECT_TRUE(pares.count({"Funcao Perm. Login Digitado Sempre", "TF_LoginBio"}));
  EXPECT_TRUE(pares.count({"Botao Visualizar", "TF_CaixaAbertura"}));
  // The receipts screen checks these three: a role can be granted them.
  for (const char* f : {"Botao Alterar", "Botao Excluir", "Botao Imprimir"})
    EXPECT_TRUE(pares.count({f, "TF_Recibo"})) << f;
}

class Refresh : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplyAccessTables(c());
  }
  db::Connection& c() { return db_.conn(); }
  std::int64_t count(const std::string& where = "1") {
    return c().query("SELECT COUNT(*) AS n FROM tfuncao WHERE " + where)[0]["n"].asInt();
  }
  testing_support::TestDatabase db_;
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
};

TEST_F(Refresh, FillsAnEmptyTableOnceAndOnlyAddsWhatIsMissing) {
  ASSERT_TRUE(AtualizaFuncaoSistema(c()));
  EXPECT_EQ(count(), 734);
  EXPECT_EQ(s_.waitMessages(), std::vector<std::string>{"Atualizando funções do sistema aguarde..."});
  EXPECT_EQ(s_.openWaitScreens(), 0);
  EXPECT_TRUE(s_.boxes().empty());
  auto cli = c().query("SELECT Descricao FROM tfuncao WHERE Nome = 'Botao Mapa' AND Formulario = 'TF_Cli'");
  ASSERT_EQ(cli.size(), 1u);
  EXPECT_EQ(cli[0]["Descricao"].asString(), "Cadastro de Cliente");
  EXPECT_EQ(count("Formulario = 'TF_Prod'"), 21);
  EXPECT_EQ(count("Formulario = 'TF_ProdNuvem'"), 17);
  EXPECT_EQ(count("Formulario IN ('TF_MalaEmail', 'TF_ProdMenosVend1')"), 0);

  // A row removed by hand comes back with a new key; a re-described row stays as it is.
  c().execute("DELETE FROM tfuncao WHERE Nome = 'Botao Excluir' AND Formulario = 'TF_Cli'");
  c().execute("UPDATE tfuncao SET Descricao = 'MEU TEXTO' WHERE Formulario = 'TF_Usuario'");
  const auto maxAntes = c().query("SELECT MAX(Controle) AS m FROM tfuncao")[0]["m"].asInt();
  ASSERT_TRUE(AtualizaFuncaoSistema(c()));
  EXPECT_EQ(count(), 734);
  EXPECT_EQ(count("Nome = 'Botao Excluir' AND Formulario = 'TF_Cli' AND Controle > " + std::to_string(maxAntes)), 1);
  EXPECT_EQ(count("Formulario = 'TF_Usuario' AND Descricao = 'MEU TEXTO'"), 6);
  EXPECT_TRUE(s_.boxes().empty());
}

TEST_F(Refresh, FailedInsertIsShownAndTheRestGoesOnFailedLookupStops) {
  c().execute(
      "CREATE TRIGGER tfuncao_recusa BEFORE INSERT ON tfuncao FOR EACH ROW "
      "IF NEW.Formulario = 'TF_Cli' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'; END IF");
  EXPECT_FALSE(AtualizaFuncaoSistema(c()));  // the rest was added, yet not every function
  EXPECT_EQ(count(), 734 - 18);
  ASSERT_EQ(s_.boxes().size(), 18u);
  EXPECT_EQ(s_.boxes()[0].box.text,
            "Ação: Tentativa de cadastrar função.\n\nErro: recusado\n\n"
            "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.");

  s_.clear();
  c().execute("DROP TABLE tfuncao");
  EXPECT_FALSE(AtualizaFuncaoSistema(c()));
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_EQ(s_.boxes()[0].box.icon, ui::Icon::Error);
  EXPECT_EQ(s_.openWaitScreens(), 0);
}

}  // namespace
