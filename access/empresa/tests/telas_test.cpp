// The company screen, the postal-code lookup writing back into the screen that opened it,
// and the state tax rates, driven through their widgets on the private database.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>

#include "access/Logado.h"
#include "access/empresa/Empresa.h"
#include "access/empresa/FConsultaCEP.h"
#include "access/empresa/FDadosEmpresa.h"
#include "access/empresa/FEstado.h"
#include "access/empresa/tests/BaseEmpresa.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "lib/ConsultaCadastro.h"
#include "platform/ui/messages.h"

namespace {

// Each test gets its own database, a scripted message service and role 1 as the logged role.
// Members are built in the order declared and destroyed in reverse, so in_, which holds s_, goes
// before it.
class Telas : public ::testing::Test {
 protected:
  void SetUp() override {
    // Role 1 has full access and role 2 has none, which the export test relies on. The company's
    // state is SP, which later blocks deleting that state, and its postal code has 6 digits
    // instead of 8 on purpose.
    c().executeScript(
        "INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'BALCAO', NULL);"
        "INSERT INTO tfuncao (Nome, Formulario) VALUES ('Botao Alterar', 'TF_DadosEmpresa'),"
        " ('Botao Visualizar', 'TF_DadosEmpresa'), ('Botao Exportar Certificado', 'TF_DadosEmpresa'),"
        " ('Botao Alterar', 'TF_Estado'), ('Botao Excluir', 'TF_Estado');"
        "INSERT INTO tempresa (Controle, EmpresaRazaoSocial, Empresa, CNPJ, Estado, Cep)"
        " VALUES (1, 'AUTO PECAS SOL LTDA', 'AUTO PECAS SOL', '11222333000181', 'SP', '130151');");
    empresa::GaranteLinhasEmpresa(c());
    PapelLogado = 1;
  }
  // The logged role is a global that outlives the fixture, so it is cleared to keep it from
  // reaching the next test.
  void TearDown() override { PapelLogado = 0; }
  db::Connection& c() { return b_.c(); }
  // Reads the first column of the first row, so the query must return at least one row.
  std::string campo(const char* sql) { return c().query(sql)[0].at(0).asString(); }

  empresa_teste::BaseEmpresa b_;
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
};

// Stands in for the public lookup service. A postal code search returns whatever the test put in
// enderecos, whatever code is asked, while a street search throws, which drives the path for a
// service that is down.
struct ServicoFalso : lib::ConsultaCadastro {
  std::vector<lib::EnderecoCep> enderecos;
  std::vector<lib::EnderecoCep> BuscaPorCep(const std::string&) override { return enderecos; }
  std::vector<lib::EnderecoCep> BuscaPorLogradouro(const std::string&, const std::string&, const std::string&,
                                                   const std::string&) override {
    throw std::runtime_error("fora do ar");
  }
  std::vector<lib::MunicipioIBGE> BuscaMunicipio(const std::string&, const std::string&) override { return {}; }
  std::optional<lib::EmpresaReceita> ConsultaCNPJ(const std::string&) override { return std::nullopt; }
  std::optional<lib::PessoaReceita> ConsultaCPF(const std::string&, const rtl::Date&) override { return std::nullopt; }
  std::string InscricaoEstadual(const std::string&, const std::string&) override { return {}; }
};

}  // namespace

TEST_F(Telas, CompanyIsAlteredUnderItsLockAndSavedOrRefused) {
  TF_DadosEmpresa t(c());
  // Fixes the screen's date, so the registration date saved below can be compared with 2026-02-01
  // on whatever day the test runs.
  t.hoje = [] { return rtl::Date{2026, 2, 1}; };
  ASSERT_EQ(t.DBGrid1->rowCount(), 1);
  EXPECT_FALSE(t.BotaoInserir->isEnabled());
  EXPECT_FALSE(t.BotaoExcluir->isEnabled());
  // Answers are queued before the click, because the notice is shown and answered while the click
  // is being handled.
  s_.queueAnswer(ui::Answer::Yes);  // the alteration notice
  t.BotaoAlterar->click();
  ASSERT_EQ(t.Estado(), "Alterando");
  // The company row is locked while it is altered.
  EXPECT_EQ(campo("SELECT Edit FROM tempresa"), "A");
  EXPECT_EQ(t.EditCpfCnpj->text(), "11.222.333/0001-81");
  EXPECT_EQ(t.EditCep->text(), "");  // a stored postal code of 6 characters shows nothing

  // A check that fails keeps the screen and writes nothing.
  t.EditNome->setText("AB");
  // Two letters fall below the minimum of 3, so the save stops before the database and the row
  // keeps its old name.
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Nome ou Razão Social deve conter entre 3 e 80 digitos.");
  EXPECT_EQ(t.Estado(), "Alterando");
  EXPECT_EQ(campo("SELECT EmpresaRazaoSocial FROM tempresa"), "AUTO PECAS SOL LTDA");

  t.EditNome->setText("AUTO PECAS SOL COMERCIO LTDA");
  t.EditSMTPSenha->setText("segredo");
  t.RBSmtpNao->setChecked(true);
  t.EditSMTPServidor->setText("smtp.sol.com.br");
  // Choosing the authentication rewrites the port: SSL gives 465, then SIM gives 587. The last
  // choice is the one the save must store.
  t.CBSMTPAutenticacao->setCurrentText("SSL");
  EXPECT_EQ(t.EditSMTPPorta->text(), "465");
  t.CBSMTPAutenticacao->setCurrentText("SIM");
  EXPECT_EQ(t.EditSMTPPorta->text(), "587");
  EXPECT_EQ(t.EditSMTPSenha->echoMode(), QLineEdit::Password);
  t.RBNenhum->setChecked(true);
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(t.Estado(), "Navegando");
  EXPECT_EQ(campo("SELECT EmpresaRazaoSocial FROM tempresa"), "AUTO PECAS SOL COMERCIO LTDA");
  // IFNULL makes a NULL lock and an empty one read the same; either means the row is free again.
  EXPECT_EQ(campo("SELECT IFNULL(Edit, '') FROM tempresa"), "");  // released
  EXPECT_EQ(campo("SELECT DataCadastro FROM tempresa"), "2026-02-01");
  // The mail password must reach the table sealed, not as the text typed above.
  EXPECT_TRUE(secrets::isSealed(campo("SELECT Senha FROM tconfigemail")));
  EXPECT_EQ(campo("SELECT Porta FROM tconfigemail"), "587");

  // Another workstation altering it meanwhile is refused.
  c().execute("UPDATE tempresa SET Edit = 'A'");
  // The lock written straight into the row plays the part of the other workstation. The click
  // finds it, shows the refusal and leaves the screen out of alteration.
  t.BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo alterado por outro usuario.");
  EXPECT_EQ(t.Estado(), "Navegando");
}

TEST_F(Telas, CertificateStoredFromItsFileAndExportedOnlyWithItsRight) {
  fiscal_teste::CertificadosTeste certs;
  TF_DadosEmpresa t(c());
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  t.RBA1->setChecked(true);
  // The A1 choice works from a file and its password, so the password field appears and the serial
  // number field stays hidden.
  EXPECT_TRUE(t.EditSenhaCertificado->isVisibleTo(&t));
  EXPECT_FALSE(t.EditNumeroSerie->isVisibleTo(&t));
  // This hook takes the place of the file dialog, which would otherwise wait for a user.
  t.escolheCertificado = [&] { return QString::fromStdString(certs.pfx); };
  t.BotaoProcurarCertificado->click();
  // Only the file name is shown, without its folder.
  EXPECT_EQ(t.EditNomeCertificado->text().toStdString(), std::filesystem::path(certs.pfx).filename().string());
  t.EditSenhaCertificado->setText(QString::fromStdString(certs.senha));
  t.BotaoSalvar->click();
  ASSERT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(campo("SELECT Modelo FROM tcertificadodigital"), "A1");
  // The test types no expiry date, so a value here was filled in by the save itself.
  EXPECT_FALSE(c().query("SELECT DataValidade FROM tcertificadodigital")[0]["DataValidade"].isNull());

  // Reopened, the stored certificate is kept without searching the file again.
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  // The stored password comes back into its field, which lets the second save pass with no file
  // chosen again.
  EXPECT_EQ(t.EditSenhaCertificado->text().toStdString(), certs.senha);
  t.BotaoSalvar->click();
  ASSERT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");

  // Export: refused for a role without the right, written where the user chose otherwise.
  testing_support::TempDir d;
  const QString destino = QString::fromStdString((d / "copia.pfx").string());
  QString proposto;
  // Replaces the dialog that asks where to save: it records the name the screen proposes and
  // answers with the test's own path.
  t.escolheDestinoCertificado = [&](const QString& p) {
    proposto = p;
    return destino;
  };
  // The role changes while the same screen stays open. It is refused as role 2 and accepted again
  // as role 1, so the right is checked at each click and not once when the screen is built.
  PapelLogado = 2;
  t.BotaoExportarCertificado->click();
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  EXPECT_FALSE(std::filesystem::exists(d / "copia.pfx"));
  PapelLogado = 1;
  t.BotaoExportarCertificado->click();
  EXPECT_EQ(s_.lastText(), "Parabens certificado exportado com sucesso.");
  // Both files are read as binary and compared byte by byte: the exported copy must equal the file
  // first chosen.
  std::ifstream a(certs.pfx, std::ios::binary), b(d / "copia.pfx", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
  // The proposed name is the original one without its extension.
  EXPECT_EQ(proposto.toStdString(), std::filesystem::path(certs.pfx).stem().string());
}

TEST_F(Telas, PostalCodeLookupWritesIntoTheScreenThatOpenedIt) {
  ServicoFalso servico;
  // The service is installed as a pointer to a local, so the previous one is kept and put back
  // before the local goes out of scope.
  auto* anterior = lib::DefineServicoConsultaCadastro(&servico);
  // The first address has a complement starting with "lado" and a district of 45 letters, to show
  // what is dropped and what is cut to 40. The second has a complement that must be kept.
  servico.enderecos = {{"01310100", "", "Avenida Paulista", "lado par", std::string(45, 'B'), "São Paulo", "SP", "3550308"},
                       {"01310200", "", "Avenida Paulista", "apto 12", "Bela Vista", "São Paulo", "SP", "3550308"}};
  TF_DadosEmpresa empresaTela(c());
  {
    TF_ConsultaCEP l(&empresaTela);
    l.EditCEP->setText("01310-100");
    l.BuscarCEP();
    ASSERT_EQ(l.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(l.ListView1->topLevelItem(0)->text(0), "01310-100");
    EXPECT_EQ(l.ListView1->topLevelItem(0)->text(1), "Avenida Paulista lado par");
    // No row was selected here, so the first result is the one written.
    ASSERT_TRUE(l.EscreveEscolhido());
    EXPECT_EQ(empresaTela.EditCep->text(), "01310-100");
    EXPECT_EQ(empresaTela.EditEndereco->text(), "Avenida Paulista");  // "lado ..." is not copied
    EXPECT_EQ(empresaTela.EditBairro->text(), QString(40, 'B'));
    EXPECT_EQ(empresaTela.EditCodMunicipio->text(), "3550308");
  }
  {
    TF_ConsultaCEP l(&empresaTela);
    // No postal code is typed this time; the fake returns both addresses whatever it is asked.
    l.BuscarCEP();
    l.ListView1->setCurrentItem(l.ListView1->topLevelItem(1));
    ASSERT_TRUE(l.EscreveEscolhido());
    EXPECT_EQ(empresaTela.EditEndereco->text(), "Avenida Paulista apto 12");
  }
  {
    // Opened from the main window (no caller with address fields): listed, nothing written.
    TF_ConsultaCEP l;
    l.BuscarCEP();
    EXPECT_FALSE(l.EscreveEscolhido());
    // The fake throws on this search; the screen must catch it and turn it into a message.
    l.BuscarLogradouro();
    EXPECT_NE(s_.lastText().find("Ésta consulta publica pelo Logradouro esta fora do ar nesse momento."),
              std::string::npos);
    EXPECT_NE(s_.lastText().find("fora do ar"), std::string::npos);
    servico.enderecos.clear();
    l.BuscarCEP();
    EXPECT_EQ(s_.lastText(), "Cep ou endereço não localizado, confira os dados digitado e tente novamente.");
  }
  lib::DefineServicoConsultaCadastro(anterior);
}

TEST_F(Telas, StateRatesAreSeededCheckedAndKeptWhileInUse) {
  {
    TF_Estado t(c());
    // The fixture adds no states, so the 27 rows come from opening the screen.
    ASSERT_EQ(t.DBGrid1->rowCount(), 27);
    const auto ordem = c().query("SELECT Estado FROM testado ORDER BY Controle");
    EXPECT_EQ(ordem[0]["Estado"].asString(), "AC");
    // Alphabetical order would put RN at index 19, so the keys follow the seed's own order.
    EXPECT_EQ(ordem[19]["Estado"].asString(), "RS");
    EXPECT_EQ(ordem[26]["Estado"].asString(), "TO");
    // The blank row after a command stores nothing.
    t.Icms->setText("18");
    // No state is selected yet, so a typed rate has no row to go to and the save is refused.
    t.BitBtn1->click();
    EXPECT_EQ(s_.lastText(), "Selecione o estado antes de gravar as aliquotas.");
    int sp = -1;
    for (int i = 0; i < t.DBGrid1->rowCount(); ++i)
      if (t.DBGrid1->item(i, 1)->text() == "SP") sp = i;
    t.Vai(sp);
    EXPECT_EQ(t.EditEstado->text(), "SP");
    t.Icms->setText("18");
    t.Icms1->setText("12,5");
    t.FCP->setText("101");
    // FCP at 101 is refused, and the valid 18 typed beside it is not stored either: one bad rate
    // stops the whole row.
    t.BitBtn1->click();
    EXPECT_NE(s_.lastText().find("Aliquota inválida"), std::string::npos);
    EXPECT_TRUE(c().query("SELECT Icms FROM testado WHERE Estado = 'SP'")[0]["Icms"].isNull());
    t.FCP->setText("2");
    t.BitBtn1->click();
    // The comma typed in "12,5" is read as the decimal mark and stored as 12.50. CONCAT_WS skips
    // NULLs, so three numbers in the result prove that all three rates were saved.
    EXPECT_EQ(campo("SELECT CONCAT_WS(' ', Icms, Icms1, FCP) FROM testado WHERE Estado = 'SP'"), "18.00 12.50 2.00");
    EXPECT_EQ(t.EditEstado->text(), "");  // a new blank row is current
    // The blank row lives on the screen alone; no row without a state reached the table.
    EXPECT_EQ(campo("SELECT COUNT(*) FROM testado WHERE Estado IS NULL"), "0");

    // SP is the company's state: not deleted. RJ is deleted after the question.
    t.Vai(sp);
    // Even with the question answered Yes, the delete is refused, because the company row uses SP.
    s_.queueAnswer(ui::Answer::Yes);
    t.BitBtn4->click();
    EXPECT_EQ(s_.lastText(), "Este estado esta em uso no cadastro e não pode ser excluido.");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM testado WHERE Estado = 'SP'"), "1");
    for (int i = 0; i < t.DBGrid1->rowCount(); ++i)
      if (t.DBGrid1->item(i, 1)->text() == "RJ") t.Vai(i);
    s_.queueAnswer(ui::Answer::Yes);
    t.BitBtn4->click();
    // 27 seeded rows less RJ leaves 26.
    EXPECT_EQ(campo("SELECT COUNT(*) FROM testado"), "26");
  }
  // A table with rows gets nothing added, even with states missing.
  TF_Estado outra(c());
  // Seeding depends on the table being empty, not on which states it has, so a deleted state does
  // not return when the screen is opened again.
  EXPECT_EQ(outra.DBGrid1->rowCount(), 26);
}
