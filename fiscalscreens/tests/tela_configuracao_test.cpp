// The fiscal configuration screen over an installation's five rows: the role's "Botao
// Alterar" decides whether it can alter (whatever the user's name); an alteration shows
// the stored values (a retired choice unselected, an old protocol as TLS 1.2), applies
// the security presets and saves the five rows, releasing the lock.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include "access/Logado.h"
#include "fiscalscreens/FConfiguracaoFiscal.h"
#include "platform/secrets/secrets.h"
#include "sales/tests/BaseDocumento.h"

namespace {

// Holds the shared starting state. The company-wide rows are seeded once per test, while
// PapelLogado is left for the test to set before it builds the screen.
class TelaConfiguracao : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), "
                "(2, 'CAIXA', 'N')");
    // Envio and SSLType hold values the alteration test expects not to see as stored: 'Antigo'
    // leaves its combo unselected and 'LT_all' shows as LT_TLSv1_2.
    c().execute("INSERT INTO tnfse (Descricao, Envio, SSLType) VALUES ('Configurações Fiscais', 'Antigo', 'LT_all')");
    c().execute("INSERT INTO tnfe (Numero, SSLLib, SSLCryptLib, SSLHttpLib, SSLXmlSignLib, SSLType) VALUES (41, "
                "'libOpenSSL', 'cryOpenSSL', 'httpOpenSSL', 'xsLibXml2', 'LT_TLSv1_2')");
    c().execute("INSERT INTO tnfce (Ambiente) VALUES ('HOMOLOGACAO')");
    c().execute("INSERT INTO tcontador () VALUES ()");
    // Both columns start as NULL, so the values found after saving can only have come from the
    // screen.
    c().execute("INSERT INTO tmdfe (Ambiente, Emissao) VALUES (NULL, NULL)");
    UsuarioLogado = 1;
  }
  // The logged role and user are globals that outlive the fixture, so they go back to 0 or the
  // next test would inherit them.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
};

TEST_F(TelaConfiguracao, TheRoleRightDecidesWhetherItAlters) {
  for (const auto& [papel, pode] : {std::pair{1, true}, std::pair{2, false}}) {
    // The role is set before the screen is built. UsuarioLogado stays 1 in both passes, so the
    // role alone explains the different button state.
    PapelLogado = papel;
    TF_ConfiguracaoFiscal t(c());
    t.show();
    ASSERT_EQ(t.DBGrid1->rowCount(), 1);
    EXPECT_EQ(t.BotaoAlterar->isEnabled(), pode) << papel;
    EXPECT_FALSE(t.BotaoInserir->isEnabled());
    EXPECT_FALSE(t.BotaoExcluir->isEnabled());
  }
}

TEST_F(TelaConfiguracao, AnAlterationShowsStoredValuesAndSavesTheFiveRows) {
  PapelLogado = 1;
  TF_ConfiguracaoFiscal t(c());
  t.show();
  t.DBGrid1->selectRow(0);
  // The answer is queued before the click because the question is asked while the click is still
  // being handled.
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  ASSERT_EQ(t.Estado(), "Alterando") << s_.lastText();
  // 'A' in Edit marks the row as taken for alteration; the same column must read NULL again after
  // saving.
  EXPECT_EQ(campo("SELECT Edit FROM tnfse"), "A");
  EXPECT_EQ(t.combo("CbEnvio")->currentIndex(), -1);  // a retired choice
  EXPECT_EQ(t.combo("cbNFSeSSLType")->currentText(), "LT_TLSv1_2");
  // The stored 41 is shown padded with zeros to nine digits.
  EXPECT_EQ(t.edit("EditNFeNumero")->text(), "000000041");
  EXPECT_EQ(t.combo("cbNFeAmbiente")->currentText(), "HOMOLOGACAO");

  // Qt emits textActivated for a user's choice, not for setCurrentText, so the signal is raised by
  // hand to run the presets. Raising it does not move the combo itself, which is why cbSSLLib is
  // set separately below.
  emit t.combo("cbSSLLib")->textActivated("libWinCrypt");
  EXPECT_EQ(t.combo("cbCryptLib")->currentText(), "cryWinCrypt");
  EXPECT_EQ(t.combo("cbHttpLib")->currentText(), "httpWinHttp");
  EXPECT_EQ(t.combo("cbSSLType")->currentText(), "LT_TLSv1_2");
  t.combo("cbSSLLib")->setCurrentText("libWinCrypt");
  t.edit("EditCNAEServico")->setText("620150100");
  t.edit("EditAliquotaServico")->setText("2,50");
  t.edit("EditWebSenha")->setText("segredo");
  t.edit("EditCpfCnpj")->setText("11.222.333/0001-81");
  t.combo("cbMDFeEmissao")->setCurrentIndex(1);
  // Meanwhile an NF-e is issued: the number shown is not written back.
  c().execute("UPDATE tnfe SET Numero = 42");
  // Clearing the recorded boxes first ensures the text checked next was produced by the save.
  s_.clear();
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(t.Estado(), "Navegando");
  // CONCAT gives NULL when one argument is NULL, hence the IFNULL around the two nullable columns.
  // The typed "2,50" is stored as 2.50, and the unselected Envio is saved as NULL, not as its old
  // text.
  EXPECT_EQ(campo("SELECT CONCAT(CNAE, '|', Aliquota, '|', SSLType, '|', IFNULL(Envio, 'NULL'), '|', "
                  "IFNULL(Edit, 'NULL')) FROM tnfse"),
            "620150100|2.50|LT_TLSv1_2|NULL|NULL");
  // The password is checked for being sealed, since the column must not hold the typed text.
  EXPECT_TRUE(secrets::isSealed(campo("SELECT WebSenha FROM tnfse")));
  // Numero stays 42 although the screen still shows 41, while the library choices from the same
  // row are written.
  EXPECT_EQ(campo("SELECT CONCAT(Numero, '|', SSLLib, '|', SSLCryptLib, '|', Ambiente) FROM tnfe"),
            "42|libWinCrypt|cryWinCrypt|HOMOLOGACAO");
  // The punctuation typed in the document number is dropped, leaving 14 digits.
  EXPECT_EQ(campo("SELECT CpfCnpj FROM tcontador"), "11222333000181");
  EXPECT_EQ(campo("SELECT CONCAT(Emissao, '|', Ambiente) FROM tmdfe"), "1|HOMOLOGACAO");
}

TEST_F(TelaConfiguracao, ARowGoneBeforeTheAlterationIsAMessage) {
  PapelLogado = 1;
  TF_ConfiguracaoFiscal t(c());
  t.show();
  t.DBGrid1->selectRow(0);
  // The row is deleted after the grid was filled, so the selection still points at it and the
  // click has to discover the loss by reading the table again.
  c().execute("DELETE FROM tnfse");
  t.BotaoAlterar->click();
  EXPECT_EQ(t.Estado(), "Navegando");
  EXPECT_EQ(s_.lastText(), "Este registro não foi encontrado no banco de dados.");
  // The refused alteration must not put the row back.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfse"), "0");
}

}  // namespace
