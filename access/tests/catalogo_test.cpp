#include <gtest/gtest.h>

#include <set>

#include "access/CatalogoFuncoes.h"
#include "TabelasTeste.h"
#include "access/Permissao.h"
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
  EXPECT_EQ(CatalogoFuncoes().size(), 115u);
  EXPECT_EQ(total, 741u);
  // Names that screens pass in their shortened form.
  EXPECT_TRUE(pares.count({"Menu Permite Salvar Vorlen Rede Loc", "TF_SenhaMySQL"}));
  EXPECT_TRUE(pares.count({"Funcao Meta 11 Qtd. Vermelho Vend.", "TF_Vend"}));
  EXPECT_TRUE(pares.count({"Visualizar", "TF_ConProdutoFilialComp"}));
  EXPECT_TRUE(pares.count({"Funcao Perm. Login Digitado Sempre", "TF_LoginBio"}));
  EXPECT_TRUE(pares.count({"Botao Visualizar", "TF_CaixaAbertura"}));
  // The receipts screen checks these three: a role can be granted them.
  for (const char* f : {"Botao Alterar", "Botao Excluir", "Botao Imprimir"})
    EXPECT_TRUE(pares.count({f, "TF_Recibo"})) << f;
  // The manifestation has its own screen's right, the movement report one of its own.
  EXPECT_TRUE(pares.count({"Botao Manifestar", "TF_NFeManifestar"}));
  EXPECT_FALSE(pares.count({"NF-e Manifestar pela chave", "TF_SATStatusOperacional"}));
  EXPECT_TRUE(pares.count({"Botao Visualizar", "TF_MovFiscal1"}));
  // Every moved function lands on a catalogued pair and leaves a pair that is not.
  for (const auto& m : acesso::FuncoesMovidas()) {
    EXPECT_TRUE(pares.count({m.nome, m.formulario})) << m.nome;
    EXPECT_FALSE(pares.count({m.nomeAntigo, m.formularioAntigo})) << m.nomeAntigo;
  }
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
  EXPECT_EQ(count(), 741);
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
  EXPECT_EQ(count(), 741);
  EXPECT_EQ(count("Nome = 'Botao Excluir' AND Formulario = 'TF_Cli' AND Controle > " + std::to_string(maxAntes)), 1);
  EXPECT_EQ(count("Formulario = 'TF_Usuario' AND Descricao = 'MEU TEXTO'"), 6);
  EXPECT_TRUE(s_.boxes().empty());
}

TEST_F(Refresh, FailedInsertIsShownAndTheRestGoesOnFailedLookupStops) {
  c().execute(
      "CREATE TRIGGER tfuncao_recusa BEFORE INSERT ON tfuncao FOR EACH ROW "
      "IF NEW.Formulario = 'TF_Cli' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'; END IF");
  EXPECT_FALSE(AtualizaFuncaoSistema(c()));  // the rest was added, yet not every function
  EXPECT_EQ(count(), 741 - 18);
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

// A database whose roles were granted the manifestation under the fiscal options screen.
TEST_F(Refresh, MovedFunctionKeepsEveryRolesGrantAndTheOldPairGoes) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', NULL), (3, 'CAIXA', NULL), "
              "(4, 'GERENTE', NULL), (5, 'ESTOQUE', NULL)");
  c().execute("INSERT INTO tfuncao (Controle, Nome, Formulario, Descricao) VALUES "
              "(40, 'NF-e Manifestar pela chave', 'TF_SATStatusOperacional', 'Outras Opcoes Fiscais'), "
              "(41, 'NF-e Abrir arquivo XML', 'TF_SATStatusOperacional', 'Outras Opcoes Fiscais')");
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, 40, 'S'), (3, 40, 'N'), (4, 40, 'S'), "
              "(2, 41, 'S'), (5, 41, 'S')");
  auto pode = [&](int papel) {
    return VerificaPermissaoSilenciosa(c(), papel, "Botao Manifestar", "TF_NFeManifestar");
  };
  EXPECT_FALSE(pode(2));  // the new pair is not there yet

  acesso::TransfereFuncoesMovidas(c());
  EXPECT_TRUE(pode(2));
  EXPECT_FALSE(pode(3));  // a grant switched off stays off
  EXPECT_TRUE(pode(4));
  EXPECT_FALSE(pode(5));  // the role that never held it does not get it
  EXPECT_EQ(count("Nome = 'NF-e Manifestar pela chave'"), 0);
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tpapelfuncao WHERE Funcao = 40")[0]["n"].asInt(), 0);
  auto novo = c().query("SELECT Descricao FROM tfuncao WHERE Nome = 'Botao Manifestar' AND Formulario = "
                        "'TF_NFeManifestar'");
  ASSERT_EQ(novo.size(), 1u);
  EXPECT_EQ(novo[0]["Descricao"].asString(), "Manifestacao de NF-e");
  // The other functions of the old screen and their grants are untouched.
  EXPECT_TRUE(VerificaPermissaoSilenciosa(c(), 2, "NF-e Abrir arquivo XML", "TF_SATStatusOperacional"));
  EXPECT_TRUE(VerificaPermissaoSilenciosa(c(), 5, "NF-e Abrir arquivo XML", "TF_SATStatusOperacional"));

  // The refresh runs it again: nothing doubles, and a grant changed since stays changed.
  c().execute("UPDATE tpapelfuncao p JOIN tfuncao f ON f.Controle = p.Funcao SET p.Habilitado = 'N' "
              "WHERE f.Formulario = 'TF_NFeManifestar' AND p.Papel = 4");
  ASSERT_TRUE(AtualizaFuncaoSistema(c()));
  EXPECT_EQ(count(), 741);  // the catalogue, no more
  EXPECT_EQ(count("Formulario = 'TF_NFeManifestar'"), 1);
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tpapelfuncao p JOIN tfuncao f ON f.Controle = p.Funcao "
                      "WHERE f.Formulario = 'TF_NFeManifestar'")[0]["n"].asInt(),
            3);
  EXPECT_FALSE(pode(4));
}

}  // namespace
