// The technical responsible of the notes: the checks of its four settings, their save in
// one go, and the settings screen under the fiscal configuration's rights.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "BaseFiscal.h"
#include "access/Logado.h"
#include "sales/fiscal/FResponsavelTecnico.h"
#include "sales/fiscal/ResponsavelTecnico.h"

namespace {

using vendas::fiscal::ConfereResponsavelTecnico;
using vendas::fiscal::FalhaResponsavelTecnico;
using vendas::fiscal::ResponsavelTecnico;

TEST(ResponsavelTecnicoRegras, EachFieldIsChecked) {
  using F = FalhaResponsavelTecnico;
  // The CNPJ has correct check digits. The cases below take this record and spoil one field at a
  // time, so the field reported can be told for certain.
  const ResponsavelTecnico bom{"11.222.333/0001-81", "SUPORTE DA LOJA", "suporte@loja.com.br", "(11) 5555-0000"};
  // Four empty fields pass, meaning no technical responsible is set; once some are filled, an
  // empty one is refused. The contact made of two blanks counts as empty, the short CNPJ has 13
  // digits instead of 14, and the one ending in 82 fails on its last check digit.
  struct Caso {
    const char* nome;
    ResponsavelTecnico r;
    F::Campo campo;
  } casos[] = {
      {"completo", bom, F::Nenhum},
      {"todos vazios", {}, F::Nenhum},
      {"CNPJ com digito errado", {"11.222.333/0001-82", bom.contato, bom.email, bom.fone}, F::CNPJ},
      {"CNPJ curto", {"1122233300018", bom.contato, bom.email, bom.fone}, F::CNPJ},
      {"CNPJ vazio", {"", bom.contato, bom.email, bom.fone}, F::CNPJ},
      {"sem contato", {bom.cnpj, "  ", bom.email, bom.fone}, F::Contato},
      {"e-mail sem arroba", {bom.cnpj, bom.contato, "suporte.loja.com.br", bom.fone}, F::Email},
      {"e-mail com espaco", {bom.cnpj, bom.contato, "sup orte@loja.com.br", bom.fone}, F::Email},
      {"telefone curto", {bom.cnpj, bom.contato, bom.email, "5555"}, F::Fone},
      {"telefone com letras", {bom.cnpj, bom.contato, bom.email, "11 5555-000A"}, F::Fone},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto f = ConfereResponsavelTecnico(caso.r);
    EXPECT_EQ(f.campo, caso.campo) << f.mensagem;
    // The message and the field must agree: there is text exactly when a field is at fault.
    EXPECT_EQ(f.mensagem.empty(), caso.campo == F::Nenhum);
  }
}

class ResponsavelTecnicoTela : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    // Role 1 has full access and role 2 does not; the tests switch between them through
    // PapelLogado.
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), "
                "(2, 'CAIXA', 'N')");
    PapelLogado = 1;
  }
  // PapelLogado is global, so it is put back to 0 lest a later test run under this role.
  void TearDown() override { PapelLogado = 0; }
  // Reads one setting as stored; a setting without a row comes back as "<nenhum>".
  std::string config(const char* chave) {
    return campo("SELECT Definicao FROM tconfiguracao WHERE Configuracao = :pC", {{"pC", std::string(chave)}});
  }
};

TEST_F(ResponsavelTecnicoTela, SavesTheFourSettingsOnlyWhenTheyAreSound) {
  setConfig("ResponsavelTecnicoCNPJ", "11222333000181");
  setConfig("ResponsavelTecnicoContato", "ANTIGO");
  // The screen reads the settings when it is built, so the two rows have to exist before this
  // line.
  TF_ResponsavelTecnico t(c());
  EXPECT_EQ(t.EditCNPJ->text(), "11222333000181");
  EXPECT_EQ(t.EditContato->text(), "ANTIGO");

  t.EditContato->setText("SUPORTE DA LOJA");
  // Has an at sign but no dot in the domain, which is enough for a refusal.
  t.EditEmail->setText("suporte@loja");
  t.EditFone->setText("(11) 5555-0000");
  EXPECT_FALSE(t.BotaoGravarClick());
  EXPECT_EQ(s_.lastText(), "O e-mail do responsável técnico é inválido.");
  // The new contact was valid, yet it was not written either: the four settings are saved together
  // or not at all, and the e-mail still has no row.
  EXPECT_EQ(config("ResponsavelTecnicoContato"), "ANTIGO");
  EXPECT_EQ(config("ResponsavelTecnicoEmail"), "<nenhum>");

  t.EditEmail->setText("suporte@loja.com.br");
  ASSERT_TRUE(t.BotaoGravarClick()) << s_.lastText();
  EXPECT_EQ(config("ResponsavelTecnicoCNPJ"), "11222333000181");
  EXPECT_EQ(config("ResponsavelTecnicoContato"), "SUPORTE DA LOJA");
  EXPECT_EQ(config("ResponsavelTecnicoEmail"), "suporte@loja.com.br");
  // Saved as digits, without the punctuation typed on the screen.
  EXPECT_EQ(config("ResponsavelTecnicoFone"), "1155550000");
  // The notes read what was saved.
  const auto r = vendas::fiscal::ResponsavelTecnicoInstalacao(c());
  EXPECT_EQ(r.email, "suporte@loja.com.br");
  EXPECT_EQ(r.fone, "1155550000");

  // A role without the fiscal configuration's right changes nothing.
  PapelLogado = 2;
  // The screen was opened under role 1 and is still the same object, so the refusal shows that the
  // right is checked at the click and not just on opening.
  t.EditContato->setText("OUTRO");
  EXPECT_FALSE(t.BotaoGravarClick());
  EXPECT_EQ(config("ResponsavelTecnicoContato"), "SUPORTE DA LOJA");
}

}  // namespace
