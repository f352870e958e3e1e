// The receivables screen's slip operations on a Bradesco agreement registered by
// remittance: the slip button issues (nosso número, remittance file, `tboleto`, print) and
// then reprints, the list's pop-up copies the nosso número, "Baixar" writes the one-title write-off file, and the instruction a
// settlement asks for after its commit writes the same file through the screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>

#include "BaseBoleto.h"
#include "access/Logado.h"
#include "finance/receivables/FContaR.h"

namespace {

namespace fs = std::filesystem;

class TelaContaRBoleto : public BaseBoleto {
 protected:
  void SetUp() override {
    BaseBoleto::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
};

TEST_F(TelaContaRBoleto, TheSlipButtonIssuesOnceThenReprintsAndTheFilesMenuWritesTheWriteOff) {
  const auto cb = convenio("0000001", "0000122", "0009999");
  const auto k = receber(cb, "000007");
  TF_ContaR t(c());
  t.ajustaBoleto = [this](boletos::AmbienteBoleto& a) {
    a.caminhoPadrao = pasta_.path().string();
    a.imprime = [this](boleto::TRUDaBoleto&) { ++impressos_; };
  };
  t.show();
  ASSERT_EQ(t.DBGrid1->rowCount(), 1);
  t.DBGrid1->setCurrentCell(0, 0);
  EXPECT_EQ(t.BotaoBoleto->text(), "Emitir &Boleto");
  EXPECT_FALSE(t.MenuGerenciarArquivos->isEnabled());  // no nosso número yet
  EXPECT_FALSE(t.MenuCobranca->isEnabled());

  t.BotaoBoleto->click();
  EXPECT_EQ(campo("SELECT NossoNumero FROM tcontasr WHERE Controle = :pC", {{"pC", k}}), "0000123") << s_.lastText();
  EXPECT_EQ(campo("SELECT CONCAT(DocOrigem, NumOrigem, Registro) FROM tboleto"), "CR000007Remessa");
  EXPECT_TRUE(fs::exists(fs::path(remessas_) / "0000123.rem"));
  EXPECT_EQ(impressos_, 1);
  ASSERT_EQ(t.DBGrid1->currentRow(), 0);
  EXPECT_EQ(t.BotaoBoleto->text(), "Imprimir &Boleto");
  EXPECT_TRUE(t.MenuGerenciarArquivos->isEnabled());
  EXPECT_TRUE(t.MenuCobranca->isEnabled());

  t.CopiarNossoNumero->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "0000123");

  t.BotaoBoleto->click();  // a reprint registers nothing more
  EXPECT_EQ(impressos_, 2);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto"), "1");

  t.Baixar->trigger();
  const fs::path baixa = fs::path(remessas_) / "toRemessaBaixar 0000123.rem";
  ASSERT_TRUE(fs::exists(baixa)) << s_.lastText();
  fs::remove(baixa);

  // What a settlement or a write-off asks after its commit.
  t.instrucaoBanco(k, receber::Instrucao::Baixar);
  EXPECT_TRUE(fs::exists(baixa)) << s_.lastText();
}

TEST_F(TelaContaRBoleto, WithoutTheSlipRightNothingIsIssued) {
  c().execute("UPDATE tpapel SET AcessoCompleto = 'N'");
  const auto cb = convenio("0000001", "0000001", "0009999");
  receber(cb, "000001");
  TF_ContaR t(c());
  t.ajustaBoleto = [this](boletos::AmbienteBoleto& a) { a.caminhoPadrao = pasta_.path().string(); };
  t.show();
  ASSERT_EQ(t.DBGrid1->rowCount(), 1);
  t.DBGrid1->setCurrentCell(0, 0);
  t.EmitirBoleto();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr WHERE NossoNumero IS NOT NULL"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto"), "0");
  EXPECT_TRUE(fs::is_empty(remessas_));
}

}  // namespace
