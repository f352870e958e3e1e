// The prospect calling list: the search per field choice, the claim that never replaces an
// owner, the save of the status and active flag only, and the screen's claim and change.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "BaseContrato.h"
#include "access/Logado.h"
#include "registry/customers/contratos/FProspecto.h"
#include "registry/customers/contratos/Prospecto.h"
#include "lib/ConsultaCadastro.h"
#include "platform/ui/screens.h"
#include <QDialog>
#include <QTimer>
#include <map>
#include <memory>

namespace {

class Prospecto : public BaseContrato {
 protected:
  void SetUp() override {
    BaseContrato::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    ana_ = static_cast<std::int64_t>(c().execute("INSERT INTO tusuario (Nome) VALUES ('ANA')").lastInsertId);
    beto_ = static_cast<std::int64_t>(c().execute("INSERT INTO tusuario (Nome) VALUES ('BETO')").lastInsertId);
    PapelLogado = 1;
    UsuarioLogado = static_cast<int>(ana_);
    a_ = prospecto("12345678000195", "PNEUS ALFA LTDA", "CURITIBA", "80010100", "4133330001", "contato@alfa.com.br");
    b_ = prospecto("98765432000198", "AUTO BETA ME", "LONDRINA", "86010000", "4333330002", "beta@exemplo.com");
    c().execute("UPDATE tprospecto SET Usuario = :pU, Status = 'Empresa Não Existe' WHERE Controle = :pC",
                {{"pU", beto_}, {"pC", b_}});
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  std::int64_t prospecto(const char* cnpj, const char* razao, const char* cidade, const char* cep, const char* fone,
                         const char* email) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tprospecto (CNPJ, RazaoSocial, NomeFantasia, Cidade, CEP, EmpresaTelefone3, "
                    "EmpresaEmail2, Estado, SimplesNacional, DataAbertura) VALUES (:pC, :pR, :pR, :pCi, :pCep, :pF, "
                    ":pE, 'SAO PAULO', 'NÃO', '15/08/2010')",
                    {{"pC", std::string(cnpj)},
                     {"pR", std::string(razao)},
                     {"pCi", std::string(cidade)},
                     {"pCep", std::string(cep)},
                     {"pF", std::string(fone)},
                     {"pE", std::string(email)}})
            .lastInsertId);
  }
  std::string chaves(int campo, const std::string& texto) {
    std::string s;
    for (const auto& l : contratos::ConsultaProspectos(c(), campo, texto)) s += l["Controle"].asString() + ",";
    return s;
  }
  std::int64_t ana_ = 0, beto_ = 0, a_ = 0, b_ = 0;
};

TEST_F(Prospecto, TheSearchMatchesTheChosenFieldIgnoringCaseAndOrdersByIt) {
  const std::string a = std::to_string(a_) + ",", b = std::to_string(b_) + ",";
  struct Caso {
    int campo;
    std::string texto, esperado;
  };
  const std::vector<Caso> casos{
      {0, "", a + b},             // every row, by city
      {0, "beto", b},             // the owner's name, any case
      {0, "alfa", a},             // the e-mail
      {2, "98765", b},            // CNPJ
      {3, "PNEUS", a},            // legal name
      {5, "33330001", a},         // any of the phones
      {6, "exemplo", b},          // any of the e-mails
      {7, "", b},                 // a single column: only rows where it has a value
      {7, "EXISTE", b},           // status
      {8, "", b},                 // owner's name
      {8, "ana", ""},
      {1, std::to_string(b_), b},  // code
      {0, "' OR '1'='1", ""},      // bound, not pasted
  };
  for (const auto& k : casos) EXPECT_EQ(chaves(k.campo, k.texto), k.esperado) << k.campo << " " << k.texto;
}

TEST_F(Prospecto, AClaimTakesOnlyAFreeProspectAndTheSaveWritesStatusAndActiveOnly) {
  EXPECT_EQ(contratos::ReivindicaProspecto(c(), a_, ana_), contratos::Reivindicacao::Feita);
  EXPECT_EQ(contratos::ReivindicaProspecto(c(), a_, beto_), contratos::Reivindicacao::JaTemDono);
  EXPECT_EQ(contratos::ReivindicaProspecto(c(), b_, ana_), contratos::Reivindicacao::JaTemDono);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Usuario ORDER BY Controle) FROM tprospecto"),
            std::to_string(ana_) + "," + std::to_string(beto_));
  contratos::GravaProspecto(c(), b_, "Telefones desatualizados", false);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Status, Ativo, Usuario, RazaoSocial) FROM tprospecto WHERE Controle = :pC",
                  {{"pC", b_}}),
            "Telefones desatualizados|N|" + std::to_string(beto_) + "|AUTO BETA ME");
  contratos::GravaProspecto(c(), b_, "", true);
  EXPECT_EQ(campo("SELECT CONCAT(IFNULL(Status, 'NULL'), IFNULL(Ativo, 'NULL')) FROM tprospecto WHERE Controle = :pC",
                  {{"pC", b_}}),
            "NULLNULL");
  EXPECT_THROW(contratos::GravaProspecto(c(), b_ + 100, "", true), std::runtime_error);
}

TEST_F(Prospecto, TheScreenClaimsTheFreeRowAndSavesTheCallsOutcome) {
  TF_Prospecto t(c());
  t.show();
  ASSERT_EQ(t.DBGrid1->rowCount(), 2);
  t.DBGrid1->setCurrentCell(1, 0);  // LONDRINA: BETO's
  EXPECT_FALSE(t.BotaoUsuario->isEnabled());
  t.DBGrid1->setCurrentCell(0, 0);  // CURITIBA: free
  ASSERT_TRUE(t.BotaoUsuario->isEnabled());
  t.BotaoUsuario->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(campo("SELECT Usuario FROM tprospecto WHERE Controle = :pC", {{"pC", a_}}), std::to_string(ana_));
  EXPECT_EQ(t.DBGrid1->item(0, 1)->text(), "ANA");

  s_.queueAnswer(ui::Answer::Yes);
  t.DBGrid1->setCurrentCell(0, 0);
  t.BotaoAlterar->click();
  ASSERT_EQ(t.Estado(), "Alterando") << s_.lastText();
  EXPECT_EQ(t.EditEstado->text(), "SP");
  EXPECT_EQ(t.EditCep->text(), "80010-100");
  EXPECT_EQ(t.RGSimplesNacional->currentText(), "NAO");
  EXPECT_EQ(campo("SELECT Edit FROM tprospecto WHERE Controle = :pC", {{"pC", a_}}), "A");
  t.EditNome->setText("OUTRO NOME");  // shown only, never stored
  t.CheckBoxAtivo->setChecked(false);
  EXPECT_TRUE(t.CBStatus->isEnabled());
  t.CBStatus->setCurrentText("Tem Sistema e Não Quer Trocar");
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Status, Ativo, RazaoSocial, IFNULL(Edit, 'livre')) FROM tprospecto WHERE "
                  "Controle = :pC",
                  {{"pC", a_}}),
            "Tem Sistema e Não Quer Trocar|N|PNEUS ALFA LTDA|livre");
}

// The register service as the shop's installation sets it: here it answers the
// municipalities of one name and records what it was asked.
struct Cadastro : lib::ConsultaCadastro {
  std::vector<lib::MunicipioIBGE> municipios;
  std::vector<std::string> pedidos;
  std::vector<lib::EnderecoCep> BuscaPorCep(const std::string&) override { return {}; }
  std::vector<lib::EnderecoCep> BuscaPorLogradouro(const std::string&, const std::string&, const std::string&,
                                                   const std::string&) override {
    return {};
  }
  std::vector<lib::MunicipioIBGE> BuscaMunicipio(const std::string& nome, const std::string& uf) override {
    pedidos.push_back(nome + "/" + uf);
    return municipios;
  }
  std::optional<lib::EmpresaReceita> ConsultaCNPJ(const std::string&) override { return {}; }
  std::optional<lib::PessoaReceita> ConsultaCPF(const std::string&, const rtl::Date&) override { return {}; }
  std::string InscricaoEstadual(const std::string&, const std::string&) override { return {}; }
};

TEST_F(Prospecto, TheLookupsBesideTheFieldsAskTheRegisterAndFillTheMunicipalityCode) {
  Cadastro servico;
  lib::MunicipioIBGE a, b;
  a.municipio = "SÃO JOSÉ DOS PINHAIS";
  a.uf = "PR";
  a.codMunicipio = "4125506";
  b.municipio = "SAO JOSE";
  b.uf = "SC";
  b.codMunicipio = "4216602";
  servico.municipios = {b, a};
  auto* anterior = lib::DefineServicoConsultaCadastro(&servico);
  // The lookup screens record what they were opened with and close at once.
  // Shared with the factories, which outlive the test in the registry.
  auto registro = std::make_shared<std::map<std::string, std::vector<std::string>>>();
  auto& abertas = *registro;
  for (const char* nome : {"TF_ConsultaCNPJ", "TF_ConsultaCPF", "TF_ConsultaCEP"})
    ui::registerScreen(nome, [registro, nome](QWidget* p) {
      auto* d = new QDialog(p);
      for (const char* campo : {"EditCNPJ", "EditCEP", "EditCidade", "EditEstado"}) (new QLineEdit(d))->setObjectName(campo);
      QObject::connect(d, &QDialog::finished, d, [registro, nome, d] {
        auto& v = (*registro)[nome];
        for (const char* campo : {"EditCNPJ", "EditCEP", "EditCidade", "EditEstado"})
          v.push_back(d->findChild<QLineEdit*>(campo)->text().toStdString());
      });
      QTimer::singleShot(0, d, &QDialog::reject);
      return d;
    });
  TF_Prospecto t(c());
  t.show();
  t.DBGrid1->setCurrentCell(0, 0);
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  ASSERT_EQ(t.Estado(), "Alterando") << s_.lastText();

  // Leaving the city: the code of the city whose accent-free name and state match.
  t.EditCidade->setText("São José dos Pinhais");
  t.EditEstado->setText("PR");
  emit t.EditCidade->editingFinished();
  EXPECT_EQ(servico.pedidos, std::vector<std::string>{"Sao Jose dos Pinhais/PR"});
  EXPECT_EQ(t.EditCodMunicipio->text(), "4125506");
  // A typed code of 7 digits is kept and not asked again.
  emit t.EditEstado->editingFinished();
  EXPECT_EQ(servico.pedidos.size(), 1u);

  // The register button: a CNPJ is masked and shown to the company lookup, then the code asked.
  t.EditCodMunicipio->clear();
  t.EditCpfCnpj->setText("12345678000195");
  t.SBCpfCnpj->click();
  ASSERT_EQ(abertas["TF_ConsultaCNPJ"].size(), 4u);
  EXPECT_EQ(abertas["TF_ConsultaCNPJ"][0], "12.345.678/0001-95");
  EXPECT_EQ(t.EditCodMunicipio->text(), "4125506");
  t.EditCpfCnpj->setText("123");
  t.SBCpfCnpj->click();
  EXPECT_EQ(s_.lastText(), "Digite o CPF ou CNPJ primeiro");
  EXPECT_TRUE(abertas["TF_ConsultaCPF"].empty());

  // The postal-code button opens its lookup with the whole CEP, the city and the state.
  t.EditCep->setText("83005-000");
  t.SBCep->click();
  EXPECT_EQ(abertas["TF_ConsultaCEP"], (std::vector<std::string>{"", "83005-000", "São José dos Pinhais", "PR"}));
  lib::DefineServicoConsultaCadastro(anterior);
  t.BotaoCancelar->click();
}

}  // namespace
