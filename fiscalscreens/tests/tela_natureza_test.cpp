// The natures screen: the CST wording of the company's regime, the default box locking the
// purpose, stock and codes, the refusal to untick the stored default, and an insert
// through the screen.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <tuple>

#include "access/Logado.h"
#include "fiscalscreens/FNaturezaOperacao.h"
#include "sales/tests/BaseDocumento.h"

namespace {

// Seeds one full-access role and logs it in. The company row is left to the tests because the tax
// regime is what varies between them.
class TelaNatureza : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
  }
  // Resets the login globals, which would otherwise carry over into the next test.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
};

TEST_F(TelaNatureza, RegimeDecidesTheCstWordingAndTheTableTheCodeButtonsOpen) {
  setConfig("NaturezaOperacaoLinkCFOPDentroEstado", "https://tabela.example/cfop#5000");
  setConfig("NaturezaOperacaoLinkCFOPForaEstado", "https://tabela.example/cfop#6000");
  setConfig("NaturezaOperacaoLinkCST", "https://tabela.example/cst");
  setConfig("NaturezaOperacaoLinkCSOSN", "https://tabela.example/csosn");
  for (const auto& [regime, rotulo, tabela] :
       {std::tuple{"03 - REGIME NORMAL", "CST", "https://tabela.example/cst"},
        std::tuple{"01 - SIMPLES NACIONAL", "CSOSN", "https://tabela.example/csosn"}}) {
    // The old company is removed so that one row, with this pass's regime, is there when the
    // screen is built.
    c().execute("DELETE FROM tempresa");
    c().execute("INSERT INTO tempresa (Controle, Empresa, RegimeTributario) VALUES (1, 'LOJA', :pR)",
                {{"pR", std::string(regime)}});
    TF_NaturezaOperacao t(c());
    std::vector<std::string> abertos;
    // Replaces the opening of an address with a recorder, so no browser starts. Returning true
    // reports success to the screen.
    t.abreLink = [&](const std::string& u) {
      abertos.push_back(u);
      return true;
    };
    t.show();
    EXPECT_EQ(t.LabelCST->text().toStdString(), rotulo);
    t.SBCFOPde->click();
    t.SBCFOPfe->click();
    t.SBCST->click();
    // The comparison covers order as well as content: the two CFOP addresses are the same in both
    // passes, and the third follows the regime.
    EXPECT_EQ(abertos, (std::vector<std::string>{"https://tabela.example/cfop#5000", "https://tabela.example/cfop#6000",
                                                 tabela}));
    // A successful opening must be silent; a failed one is tested below.
    EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
  }
  // An address the desktop cannot open is said so.
  TF_NaturezaOperacao t(c());
  // Returning false stands for a desktop that could not open the address, and the message must
  // then name the address in full.
  t.abreLink = [](const std::string&) { return false; };
  t.show();
  t.SBCFOPde->click();
  EXPECT_EQ(s_.lastText(), "Não foi possivel abrir o endereço https://tabela.example/cfop#5000.");
}

TEST_F(TelaNatureza, TheDefaultBoxLocksItsFieldsAndTheStoredDefaultStaysTicked) {
  c().execute("INSERT INTO tempresa (Controle, Empresa, RegimeTributario) VALUES (1, 'LOJA', '03 - REGIME NORMAL')");
  TF_NaturezaOperacao t(c());
  t.show();
  t.BotaoInserir->click();
  ASSERT_EQ(t.Estado(), "Inserindo");
  t.EditNaturezaOperacao->setText("VENDA DE MERCADORIA");
  // A code is typed before the box is ticked so that the later empty check proves ticking erased
  // it; an untouched field would be empty anyway.
  t.EditCFOPde->setText("5102");
  // setChecked emits the toggle signals just as a user's click does, so the screen's reaction runs
  // here.
  t.CheckBoxPadrao->setChecked(true);
  EXPECT_EQ(t.CbFinalidadeFiscal->currentText(), "NORMAL");
  EXPECT_FALSE(t.CbFinalidadeFiscal->isEnabled());
  EXPECT_EQ(t.CbMovEstoque->currentText(), "SIM");
  EXPECT_TRUE(t.EditCFOPde->text().isEmpty());
  EXPECT_FALSE(t.EditCST->isEnabled());
  // The type is still chosen by hand; the test sets it before saving.
  t.CBTipo->setCurrentText("SAIDA");
  s_.clear();
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  // The purpose is saved as NORMAL even though its combo is disabled, so locking a field does not
  // keep its value out of the insert.
  EXPECT_EQ(campo("SELECT CONCAT(NaturezaOperacao, '|', FinalidadeFiscal, '|', Tipo, '|', Padrao) FROM "
                  "tnaturezaoperacao"),
            "VENDA DE MERCADORIA|NORMAL|SAIDA|S");

  // Altering the default, the box cannot be unticked.
  t.DBGrid1->selectRow(0);
  // Queued ahead of the click, which asks for confirmation before entering the alteration.
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  ASSERT_EQ(t.Estado(), "Alterando") << s_.lastText();
  // Drops earlier boxes so that the refusal checked below can only come from the untick.
  s_.clear();
  // The untick goes through and is then undone by the screen, which is why the box is read again
  // after the message.
  t.CheckBoxPadrao->setChecked(false);
  EXPECT_EQ(s_.lastText(), "Voçe não pode desmarcar a unica Natureza de Operação padrão para emissão de NF-e na Venda.");
  EXPECT_TRUE(t.CheckBoxPadrao->isChecked());
  t.BotaoCancelar->click();
  // Cancelling must release the lock as well: Edit is back to NULL, leaving the row free for
  // another alteration.
  EXPECT_EQ(campo("SELECT IFNULL(Edit, 'NULL') FROM tnaturezaoperacao"), "NULL");
}

}  // namespace
