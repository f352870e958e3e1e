// The registers' lookups on the staff edit page through the lookup interface (played
// here by a service of the test): company by CNPJ with its phones, complement and state
// registration, a closed company, the postal code and the municipality code; the field
// exits; the mechanic's latest items.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QHeaderView>
#include <QLabel>

#include <atomic>
#include <thread>

#include "BaseEquipe.h"
#include "lib/ConsultaCadastro.h"
#include "platform/ui/screens.h"
#include "registry/staff/FComp.h"
#include "registry/staff/FMec.h"

namespace {

struct Servico : lib::ConsultaCadastro {
  std::vector<lib::EnderecoCep> enderecos;
  // The postal register answers only once released, and then with this failure when set.
  std::atomic<bool> liberado{true};
  std::string falha;
  std::vector<lib::MunicipioIBGE> municipios;
  std::optional<lib::EmpresaReceita> empresa;
  std::string ie = "123456789";
  std::vector<std::string> pedidos;
  std::vector<lib::EnderecoCep> BuscaPorCep(const std::string& cep) override {
    pedidos.push_back("cep " + cep);
    return responde();
  }
  std::vector<lib::EnderecoCep> BuscaPorLogradouro(const std::string& uf, const std::string& cidade,
                                                   const std::string& rua, const std::string&) override {
    pedidos.push_back("rua " + uf + "/" + cidade + "/" + rua);
    return responde();
  }
  std::vector<lib::EnderecoCep> responde() {
    while (!liberado) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!falha.empty()) throw std::runtime_error(falha);
    return enderecos;
  }
  std::vector<lib::MunicipioIBGE> BuscaMunicipio(const std::string& nome, const std::string& uf) override {
    pedidos.push_back("municipio " + nome + "/" + uf);
    return municipios;
  }
  std::optional<lib::EmpresaReceita> ConsultaCNPJ(const std::string& cnpj) override {
    pedidos.push_back("cnpj " + cnpj);
    return empresa;
  }
  std::optional<lib::PessoaReceita> ConsultaCPF(const std::string&, const rtl::Date&) override { return {}; }
  std::string InscricaoEstadual(const std::string& uf, const std::string& cnpj) override {
    pedidos.push_back("ie " + uf + " " + cnpj);
    return ie;
  }
};

class Consultas : public BaseEquipe {
 protected:
  void SetUp() override {
    BaseEquipe::SetUp();
    anterior_ = lib::DefineServicoConsultaCadastro(&servico);
    setConfig("ConsultaCNPJMecanismo", "2");
  }
  void TearDown() override {
    lib::DefineServicoConsultaCadastro(anterior_);
    BaseEquipe::TearDown();
  }
  TF_Comp* novo() {
    auto* t = new TF_Comp(c());
    t->show();
    t->BotaoInserir->click();
    return t;
  }
  // Leaves the field as the user does and waits for the register's answer to arrive.
  static void sai(TF_Comp* t, QLineEdit* e) {
    emit e->editingFinished();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t->consultandoEndereco(); }, 5000));
  }
  Servico servico;
  lib::ConsultaCadastro* anterior_ = nullptr;
};

TEST_F(Consultas, CompanyFillsThePageWithPhonesAndStateRegistration) {
  lib::EmpresaReceita e;
  e.nome = "AUTO PECAS LTDA";
  e.abertura = {2001, 5, 3};
  e.complemento = "****";
  e.bairro = std::string(45, 'B');
  e.cidade = "SAO PAULO";
  e.uf = "SP";
  e.cep = "01310100";
  e.telefone = "(11) 3333-4444 / (11) 5555-6666";
  e.situacao = "ATIVA";
  servico.empresa = e;
  servico.municipios = {{"RJ", "SAO PAULO", "3300000"}, {"SP", "São Paulo", "3550308"}};
  auto* t = novo();
  t->EditCompl->setText("SALA 1");
  t->EditCpfCnpj->setText("11222333000181");
  emit t->EditCpfCnpj->editingFinished();  // checked and masked; no registry asked
  EXPECT_EQ(t->EditCpfCnpj->text(), "11.222.333/0001-81");
  EXPECT_TRUE(servico.pedidos.empty());
  t->SBCpfCnpj->click();
  EXPECT_EQ(t->EditNome->text(), "AUTO PECAS LTDA");
  EXPECT_EQ(t->EditCompl->text(), "SALA 1");  // asterisks are not copied
  EXPECT_EQ(t->EditBairro->text().size(), 40);
  EXPECT_EQ(t->EditTelefone->text(), "(11)3333-4444");
  EXPECT_EQ(t->EditTelefone2->text(), "(11)5555-6666");
  EXPECT_EQ(t->EditCep->text(), "01310-100");
  EXPECT_EQ(t->EditRgInscEst->text(), "123456789");
  EXPECT_EQ(t->EditCodMunicipio->text(), "3550308");  // only the city of the typed state
  EXPECT_EQ(servico.pedidos[0], "cnpj 11222333000181");

  // A complement with more than asterisks is copied, cut to its 30 characters; one phone
  // of 11 digits is a mobile.
  servico.empresa->complemento = "SALA * " + std::string(30, 'C');
  servico.empresa->telefone = "11988887777";
  t->EditTelefone->clear();
  t->EditTelefone2->clear();
  t->SBCpfCnpj->click();
  EXPECT_EQ(t->EditCompl->text(), QString::fromStdString("SALA * " + std::string(23, 'C')));
  EXPECT_EQ(t->EditCelular->text(), "(11)9.8888-7777");
  EXPECT_TRUE(t->EditTelefone->text().isEmpty());
  t->close();
}

TEST_F(Consultas, ClosedCompanyAnsweredNoDiscardsTheRecord) {
  lib::EmpresaReceita e;
  e.nome = "FECHADA LTDA";
  e.telefone = "11987654321";
  e.situacao = "BAIXADA";
  servico.empresa = e;
  auto* t = novo();
  t->EditCpfCnpj->setText("11222333000181");
  s_.queueAnswer(ui::Answer::No);
  t->SBCpfCnpj->click();
  EXPECT_TRUE(s_.shownContaining("CNPJ consta como baixado na receita federal, deseja consinuar mesmo assim?"));
  EXPECT_EQ(t->Estado(), "Navegando");
  t->close();

  // Altering never looks up on leaving the field.
  const auto k = pessoa("tcomp", "OUTRO");
  t = new TF_Comp(c());
  t->show();
  servico.pedidos.clear();
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  t->EditCpfCnpj->setText("11222333000181");
  emit t->EditCpfCnpj->editingFinished();
  EXPECT_TRUE(servico.pedidos.empty());
  (void)k;
  t->close();
}

TEST_F(Consultas, PostalCodeAndFieldExits) {
  servico.enderecos = {{"01310100", "Avenida", "Paulista", "de 1 a 600", "Bela Vista", "São Paulo", "SP", "3550308"}};
  auto* t = novo();
  t->EditCep->setText("0131");
  emit t->EditCep->editingFinished();
  EXPECT_EQ(s_.lastText(), "Cep inválido, tente novamente.");
  EXPECT_TRUE(t->EditCep->text().isEmpty());
  t->EditCep->setText("01310-100");
  sai(t, t->EditCep);
  EXPECT_EQ(t->EditEndereco->text(), "Avenida Paulista");  // a number range is not a complement
  EXPECT_EQ(t->EditCodMunicipio->text(), "3550308");
  // Other complements follow the street; "Até" in any case is a range too.
  for (auto [complemento, rua] : {std::pair{"BLOCO B", "Avenida Paulista BLOCO B"},
                                  std::pair{"Até 200", "Avenida Paulista"}}) {
    servico.enderecos[0].complemento = complemento;
    t->EditCep->setText("01310-100");
    sai(t, t->EditCep);
    EXPECT_EQ(t->EditEndereco->text(), rua);
  }
  t->EditEmail->setText("Errado@");
  emit t->EditEmail->editingFinished();
  EXPECT_EQ(s_.lastText(), "E-mail inválido, tente novamente.");
  EXPECT_EQ(t->EditEmail->text(), "Errado@");
  t->EditCodMunicipio->setText("123");
  s_.clear();
  emit t->EditCodMunicipio->editingFinished();
  // (The active window's focus then leaves the refused e-mail, which is refused again.)
  EXPECT_TRUE(s_.shownContaining("Codigo do municipio inválido, tente novamente."));
  EXPECT_TRUE(t->EditCodMunicipio->text().isEmpty());
  // Live masks of the phones.
  QTest::keyClicks(t->EditCelular, "11987654321");
  EXPECT_EQ(t->EditCelular->text(), "(11)9.8765-4321");
  QTest::keyClicks(t->EditTelefone, "11a33334444");  // a letter is dropped
  EXPECT_EQ(t->EditTelefone->text(), "(11)3333-4444");
  t->close();
}

TEST_F(Consultas, StreetLookupFillsOneAddressAndListsSeveral) {
  servico.enderecos = {{"01310100", "Avenida", "Paulista", "", "Bela Vista", "São Paulo", "SP", "3550308"}};
  auto* t = novo();
  t->EditCidade->setText("SÃO PAULO");
  t->EditEstado->setText("SP");
  t->EditEndereco->setText("PAULISTA");
  sai(t, t->EditEndereco);
  EXPECT_EQ(servico.pedidos.back(), "rua SP/SAO PAULO/PAULISTA");
  EXPECT_EQ(t->EditCep->text(), "01310-100");
  EXPECT_EQ(t->EditEndereco->text(), "Avenida Paulista");

  // Several addresses go to the postal-code lookup screen, one row each.
  int linhas = -1;
  QString rua;
  ui::registerScreen("TF_ConsultaCEP", [&](QWidget* p) {
    auto* d = new QDialog(p);
    auto* e = new QLineEdit(d);
    e->setObjectName("EditEndereco");
    auto* l = new QTreeWidget(d);
    l->setObjectName("ListView1");
    QTimer::singleShot(0, d, [d, l, e, &linhas, &rua] {
      linhas = l->topLevelItemCount();
      rua = e->text();
      d->reject();
    });
    return d;
  });
  servico.enderecos.push_back({"01311000", "Avenida", "Paulista", "lado par", "Bela Vista", "São Paulo", "SP", "3550308"});
  t->EditCep->clear();
  t->EditEndereco->setText("PAULISTA");
  sai(t, t->EditEndereco);
  EXPECT_EQ(linhas, 2);
  EXPECT_EQ(rua, "PAULISTA");
  ui::registerScreen("TF_ConsultaCEP", [](QWidget*) { return static_cast<QWidget*>(nullptr); });
  t->close();
}

// The user goes on typing while the register is asked: nothing typed meanwhile is
// overwritten or sent elsewhere, and a failure is a line on the screen, never a box.
TEST_F(Consultas, APostalLookupNeverHoldsTheUserNorOverwritesWhatIsTypedMeanwhile) {
  servico.enderecos = {{"01310100", "Avenida", "Paulista", "", "Bela Vista", "São Paulo", "SP", "3550308"}};
  auto* t = novo();
  t->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t));
  servico.liberado = false;
  t->EditCep->setFocus();
  QTest::keyClicks(t->EditCep, "01310100");
  ASSERT_EQ(t->EditCep->text(), "01310-100");
  t->EditNumero->setFocus();  // leaving the postal code starts the lookup
  ASSERT_TRUE(t->consultandoEndereco());
  QTest::keyClicks(t->EditNumero, "120");
  t->EditBairro->setFocus();
  QTest::keyClicks(t->EditBairro, "JARDINS");
  servico.liberado = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !t->consultandoEndereco(); }, 5000));
  EXPECT_EQ(t->EditEndereco->text(), "Avenida Paulista");
  EXPECT_EQ(t->EditCidade->text(), "São Paulo");
  EXPECT_EQ(t->EditCodMunicipio->text(), "3550308");
  EXPECT_EQ(t->EditNumero->text(), "120");
  EXPECT_EQ(t->EditBairro->text(), "JARDINS") << "the district typed meanwhile was overwritten";
  EXPECT_TRUE(t->EditBairro->hasFocus()) << "the answer moved the focus away from the field being typed";

  // Each failure of the register is a line beside the fields, and the typing goes on.
  struct Caso {
    const char* campo;
    const char* falha;
  } casos[] = {{"EditCep", "Não foi possível conectar ao serviço de CEP: verifique a conexão com a internet."},
               {"EditEndereco", "O serviço de CEP não respondeu no tempo limite."}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.campo);
    t->close();
    t = novo();
    t->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t));
    servico.falha = k.falha;
    t->EditCidade->setText("SAO PAULO");
    t->EditEstado->setText("SP");
    auto* campo = t->findChild<QLineEdit*>(k.campo);
    campo->setFocus();
    QTest::keyClicks(campo, std::string(k.campo) == "EditCep" ? "01310100" : "PAULISTA");
    s_.clear();
    t->EditNumero->setFocus();
    QTest::keyClicks(t->EditNumero, "77");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t->consultandoEndereco(); }, 5000));
    EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
    EXPECT_TRUE(t->LabelConsulta->isVisible());
    EXPECT_EQ(t->LabelConsulta->text().toStdString(), std::string("Não foi possível consultar o CEP: ") + k.falha);
    EXPECT_EQ(t->EditNumero->text(), "77");
  }
  // A street without its city and state says how to search, in the line.
  servico.falha.clear();
  t->close();
  t = novo();
  s_.clear();
  t->EditEndereco->setText("PAULISTA");
  emit t->EditEndereco->editingFinished();
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
  EXPECT_EQ(t->LabelConsulta->text(),
            "Para localizar o CEP pelo endereço informe a cidade e o estado, ou use o botão de consulta do CEP.");
  t->close();
}

TEST_F(Consultas, MechanicItemsNewestFirstAtMostFiftyOfEachKind) {
  const auto m = pessoa("tmec", "MECANICO");
  for (int i = 1; i <= 60; ++i) {
    char num[8];
    std::snprintf(num, sizeof num, "%06d", i);
    const std::string data = "2026-10-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1);
    c().execute("INSERT INTO tvenda (Documento, Numero, Data, Placa) VALUES ('NC', :pN, :pD, 'ABC1234')",
                {{"pN", std::string(num)}, {"pD", data}});
    c().execute("INSERT INTO titemvenda (Documento, Numero, Data, Produto, Custo, Quantidade, Total, Mecanico)"
                " VALUES ('NC', :pN, :pD, 'OLEO', 1234.5, 2, 2469, :pM)",
                {{"pN", std::string(num)}, {"pD", data}, {"pM", m}});
  }
  auto* t = new TF_Mec(c());
  t->show();
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->Estado(), "Visualizando");
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 50);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(4), "28/10/2026");
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(5), "1.234,50");
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(8), "ABC1234");
  // The next click on "Data" sorts ascending; "Numero" sorts from the largest.
  emit t->ListViewItems->header()->sectionClicked(4);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(4).right(7), "10/2026");
  EXPECT_LE(QDate::fromString(t->ListViewItems->topLevelItem(0)->text(4), "dd/MM/yyyy"),
            QDate::fromString(t->ListViewItems->topLevelItem(49)->text(4), "dd/MM/yyyy"));
  emit t->ListViewItems->header()->sectionClicked(3);
  EXPECT_GT(t->ListViewItems->topLevelItem(0)->text(3).toInt(), t->ListViewItems->topLevelItem(49)->text(3).toInt());
  t->close();
}

}  // namespace
