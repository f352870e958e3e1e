// The customer registry screen and the customer lookup dialog: the list's search modes,
// insert, alter and delete through the screen with their messages and queues, a row gone
// between listing and loading, vehicles added, changed to the Mercosul plate and
// transferred, the campaign hand-off, the prints, and the lookup dialog's search modes,
// tag and caption.
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "BaseCliente.h"
#include "platform/os/paths.h"
#include "registry/import/tests/EscreveDbf.h"
#include "lib/ConsultaCadastro.h"
#include "platform/report/exports.h"
#include "platform/ui/screens.h"
#include "registry/customers/FRCli.h"
#include "registry/customers/TelasCliente.h"

namespace {

class Tela : public BaseCliente {
 protected:
  TF_Cli* abre(const std::string& tipoSistema = "0") {
    OpcoesCliente o;
    o.TipoSistema = tipoSistema;
    o.TipoVeiculo = "0";
    o.ClienteCadastroLimiteConsulta = &limite_;
    auto* t = new TF_Cli(c(), o);
    t->hoje = [] { return rtl::Date{2026, 12, 15}; };
    t->previa = [this](report::Document d) { impresso_ = report::toText(d).toStdString(); };
    t->show();
    return t;
  }
  void seleciona(QTableWidget* g, std::int64_t controle) {
    for (int i = 0; i < g->rowCount(); ++i)
      if (g->item(i, 0)->text().toLongLong() == controle) {
        g->selectRow(i);
        return;
      }
    FAIL() << controle;
  }
  std::vector<std::string> nomes(QTableWidget* g, int col = 1) {
    std::vector<std::string> r;
    for (int i = 0; i < g->rowCount(); ++i) r.push_back(g->item(i, col)->text().toStdString());
    return r;
  }
  std::string limite_;
  std::string impresso_;
};

// The list's own buttons (map and the three mailings) stand in the tool bar after "Sair",
// each as wide as its caption, not as rows across the whole window.
TEST_F(Tela, TheMailingAndMapButtonsStandInTheToolBar) {
  auto* t = abre();
  QTest::qWait(0);
  for (auto* b : {t->BotaoMapa, t->BotaoMalaEmail, t->BotaoMalaEtiqueta, t->BotaoMalaSMS}) {
    SCOPED_TRACE(b->text().toStdString());
    EXPECT_EQ(b->parentWidget(), t->BotaoSair->parentWidget());
    EXPECT_EQ(b->mapTo(t, QPoint()).y(), t->BotaoSair->mapTo(t, QPoint()).y());
    EXPECT_GT(b->mapTo(t, QPoint()).x(), t->BotaoSair->mapTo(t, QPoint()).x());
    EXPECT_LT(b->width(), t->width() / 4);
  }
  t->close();
}

TEST_F(Tela, ListSearchesByChooserFiltersPlateAndBirthdays) {
  const auto ana = cliente("ANA", ", Sexo, Pessoa, DataNascimento", ", 'F', 'F', '1990-12-20'");
  const auto beto = cliente("BETO", ", Sexo, Pessoa, Email, DataNascimento", ", 'M', 'F', 'beto@x.com', '1985-01-05'");
  const auto oficina = cliente("OFICINA ABC", ", Pessoa, Cidade", ", 'J', 'SANTOS'");
  veiculo(beto, "XYZ1A23");
  auto* t = abre();
  EXPECT_EQ(t->windowTitle().toStdString().rfind("Cadastrado 1 Veiculo(s)", 0), std::string::npos);  // Ana first
  EXPECT_EQ(nomes(t->DBGrid1), (std::vector<std::string>{"ANA", "BETO", "OFICINA ABC"}));
  EXPECT_EQ(t->LabelRegistros->text(), "3 Registros encontrados.");
  EXPECT_EQ(t->LimiteConsulta(), "50000");

  // "Todos Pesquisáveis": the plate alternative ignores the person filter.
  t->RGTipoPessoa->setCurrentText("J");
  t->EditCriterioRapido->setText("XYZ");
  EXPECT_EQ(nomes(t->DBGrid1), (std::vector<std::string>{"BETO"}));
  t->EditCriterioRapido->setText("SANTOS");
  EXPECT_EQ(nomes(t->DBGrid1), (std::vector<std::string>{"OFICINA ABC"}));
  // With "Placa" the filters apply.
  t->ComboBoxCampos->setCurrentIndex(1);
  t->EditCriterioRapido->setText("XYZ");
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  t->RGTipoPessoa->setCurrentText("T");
  t->ComboBoxCampos->setCurrentIndex(1);
  t->EditCriterioRapido->setText("XYZ1");
  EXPECT_EQ(nomes(t->DBGrid1), (std::vector<std::string>{"BETO"}));
  // A plate shorter than three characters is refused before any query.
  s_.clear();
  t->EditCriterioRapido->setText("X-");
  t->BotaoConsultar->click();
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  EXPECT_EQ(s_.lastText(), "Informe pelo menos 3 caracteres da placa para consultar.");

  // Gender, e-mail and city items.
  t->ComboBoxCampos->setCurrentIndex(0);
  t->RGGeneroCons->setCurrentText("F");
  EXPECT_EQ(nomes(t->DBGrid1), (std::vector<std::string>{"ANA"}));
  t->RGGeneroCons->setCurrentText("T");
  t->ComboBoxCampos->setCurrentIndex(8);
  t->EditCriterioRapido->setText("beto@");
  EXPECT_EQ(nomes(t->DBGrid1), (std::vector<std::string>{"BETO"}));

  // Birthdays: 15/12 to 31/12 finds Ana; 20/12 to 10/01 compares as text and finds nobody.
  t->ComboBoxMala->setCurrentIndex(1);
  t->ComboBoxDiaF->setCurrentText("31");
  t->BotaoConsultar->click();
  EXPECT_EQ(nomes(t->DBGrid1), (std::vector<std::string>{"ANA"}));
  t->ComboBoxDiaI->setCurrentText("20");
  t->ComboBoxMesF->setCurrentText("01");
  t->ComboBoxDiaF->setCurrentText("10");
  t->BotaoConsultar->click();
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  // Scheduled maintenance: nobody in a build without sales.
  t->ComboBoxMala->setCurrentIndex(2);
  EXPECT_TRUE(t->GBPeriodo->isVisibleTo(t));
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  (void)ana;
  (void)oficina;
  t->close();
}

TEST_F(Tela, RowLimitFromTheSettingAndTheTemporaryChange) {
  for (int i = 0; i < 5; ++i) cliente("CLIENTE " + std::to_string(i));
  setConfig("ClienteCadastroLimiteConsulta", "ABC");
  auto* t = abre();
  EXPECT_EQ(t->LimiteConsulta(), "50000");
  s_.queueInput("2");
  t->Alteraotemporariadolimitederegistros1->trigger();
  t->BotaoConsultar->click();
  EXPECT_EQ(t->DBGrid1->rowCount(), 2);
  s_.queueInput("x1");
  t->Alteraotemporariadolimitederegistros1->trigger();
  EXPECT_EQ(t->LimiteConsulta(), "50000");
  t->close();
  setConfig("ClienteCadastroLimiteConsulta", "3");
  auto* u = abre();
  EXPECT_EQ(u->DBGrid1->rowCount(), 3);
  u->close();
}

// A registry of many customers opens on its first page of rows by name (ties by key) and
// reads the next as the grid is taken to its end by keyboard; the pages joined are the
// whole list in order, the row limit still caps it, a typed word finds a customer past the
// first page, and the mailing gets every customer listed, not only those shown.
TEST_F(Tela, TheListReadsAPageAtATimeAndTheMailingGetsEveryRowListed) {
  // Three customers per name, so the order within a name decides where a page ends.
  std::string sql = "INSERT INTO tcli (Nome, Email, DataCadastro) VALUES ";
  for (int i = 0; i < 449; ++i)
    sql += std::string(i ? ", " : "") + "('CLIENTE " + std::to_string(1000 + (i * 7) % 150) + "', 'c" +
           std::to_string(i) + "@x.com', '2026-01-01')";
  c().execute(sql);
  const auto zuleica = cliente("ZULEICA", ", Email", ", 'z@x.com'");
  std::vector<std::string> todos;
  for (const auto& r : c().query("SELECT Controle FROM tcli ORDER BY Nome, Controle"))
    todos.push_back(r["Controle"].asString());
  ASSERT_EQ(todos.size(), 450u);
  const auto chaves = [](QTableWidget* g) {
    std::vector<std::string> r;
    for (int i = 0; i < g->rowCount(); ++i) r.push_back(g->item(i, 0)->text().toStdString());
    return r;
  };
  const auto primeiras = [&](std::size_t n) { return std::vector<std::string>(todos.begin(), todos.begin() + n); };

  auto* t = abre();
  EXPECT_EQ(chaves(t->DBGrid1), primeiras(200));
  EXPECT_EQ(t->LabelRegistros->text(), "Mais de 200 Registros encontrados.");
  // Two characters typed search nothing yet: the next page is still the list's shown.
  QTest::keyClicks(t->EditCriterioRapido, "ZU");
  t->DBGrid1->setFocus();
  QTest::keyClick(t->DBGrid1, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(chaves(t->DBGrid1), primeiras(400));
  EXPECT_EQ(t->LabelRegistros->text(), "Mais de 400 Registros encontrados.");
  QTest::keyClick(t->DBGrid1, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(chaves(t->DBGrid1), todos);
  EXPECT_EQ(t->LabelRegistros->text(), "450 Registros encontrados.");

  // A word typed searches the whole registry.
  t->EditCriterioRapido->setFocus();
  QTest::keyClicks(t->EditCriterioRapido, "LE");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 0)->text().toLongLong(), zuleica);

  // The mailing of the list opened on its first page hands over all 450.
  t->EditCriterioRapido->clear();
  t->BotaoConsultar->click();
  ASSERT_EQ(t->DBGrid1->rowCount(), 200);
  std::vector<clientes::EnvioMala> envios;
  clientes::AbreMalaDireta() = [&](const clientes::EnvioMala& e) { envios.push_back(e); };
  t->BotaoMalaEmail->click();
  ASSERT_EQ(envios.size(), 1u);
  std::string esperado;
  for (const auto& k : todos) esperado += (esperado.empty() ? "" : ",") + k;
  EXPECT_EQ(envios[0].controle, esperado);
  clientes::AbreMalaDireta() = nullptr;
  t->close();

  // The row limit caps the pages read.
  setConfig("ClienteCadastroLimiteConsulta", "250");
  auto* u = abre();
  u->DBGrid1->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(u->DBGrid1, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(chaves(u->DBGrid1), primeiras(250));
  EXPECT_EQ(u->LabelRegistros->text(), "250 Registros encontrados.");
  u->close();
}

// With nothing typed, each item of the chooser lists the customers that have its column
// (an empty text is not a value), in the item's order; "Todos Pesquisáveis" lists all.
TEST_F(Tela, NothingTypedListsTheCustomersThatHaveTheChosenColumn) {
  cliente("ANA", ", NomeFantasia, Celular", ", 'LOJA', '11999998888'");
  cliente("BETO", ", Email2", ", 'b@x.com'");
  cliente("CARLOS", ", NomeFantasia", ", ''");
  cliente("DORA");
  auto* t = abre();
  const auto lista = [&] {
    std::string r;
    for (const auto& n : nomes(t->DBGrid1)) r += (r.empty() ? "" : "|") + n;
    return r;
  };
  const struct {
    int campo;
    const char* nomes;
  } casos[] = {{0, "ANA|BETO|CARLOS|DORA"}, {4, "CARLOS|ANA"}, {7, "ANA"}, {8, "BETO"}, {9, ""}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.campo);
    t->ComboBoxCampos->setCurrentIndex(k.campo);
    t->BotaoConsultar->click();
    EXPECT_EQ(lista(), k.nomes);
  }
  t->close();
}

// The success box takes the focus from the field last typed in: that field's own check
// must not take the record just saved for another customer with the same name.
TEST_F(Tela, TheSuccessBoxLeavingTheNameFieldFindsNoDuplicate) {
  auto* t = abre();
  t->BotaoInserir->click();
  t->EditNome->setText("MARIA DE SOUZA");
  s_.clear();
  bool saiu = false;
  s_.onBox = [&](const ui::Box&) {
    if (saiu) return;
    saiu = true;
    emit t->EditNome->editingFinished();
  };
  t->BotaoSalvar->click();
  s_.onBox = nullptr;
  ASSERT_EQ(s_.boxes().size(), 1u) << s_.lastText();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(t->Estado(), "Navegando");
  t->close();
}

TEST_F(Tela, InsertAlterAndDeleteThroughTheScreen) {
  auto* t = abre();
  t->BotaoInserir->click();
  EXPECT_EQ(t->Estado(), "Inserindo");
  t->EditNome->setText("CARLOS");
  QTest::keyClicks(t->EditTelefone, "1133334444");
  EXPECT_EQ(t->EditTelefone->text(), "(11)3333-4444");
  QTest::keyClicks(t->EditCelular, "11988887777");
  EXPECT_EQ(t->EditCelular->text(), "(11)9.8888-7777");
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(t->Estado(), "Navegando");
  const auto k = c().query("SELECT Controle, Telefone, Celular FROM tcli WHERE Nome = 'CARLOS'");
  ASSERT_EQ(k.size(), 1u);
  EXPECT_EQ(k[0]["Telefone"].asString(), "1133334444");
  const std::int64_t carlos = k[0]["Controle"].asInt();
  EXPECT_EQ(filaNuvem(), std::vector<std::string>{"tcli:" + std::to_string(carlos) + ":I"});

  // A two-letter name is refused and the screen stays on the page.
  t->BotaoInserir->click();
  t->EditNome->setText("AB");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Nome ou Razão Social deve conter entre 3 e 80 digitos.");
  EXPECT_EQ(t->Estado(), "Inserindo");
  t->BotaoCancelar->click();

  // Another workstation holds the lock.
  c().execute("UPDATE tcli SET Edit = 'A' WHERE Controle = :pC", {{"pC", carlos}});
  seleciona(t->DBGrid1, carlos);
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo alterado por outro usuario.");
  EXPECT_EQ(t->Estado(), "Navegando");
  c().execute("UPDATE tcli SET Edit = NULL");

  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t->DBGrid1, carlos);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(t->EditTelefone->text(), "(11)3333-4444");
  t->EditEmail->setText("carlos@x.com.br");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(linha(carlos)["Email"].asString(), "carlos@x.com.br");
  EXPECT_TRUE(linha(carlos)["Edit"].isNull());

  // Delete: the customer, its vehicles and the queue.
  veiculo(carlos, "ABC-1234");
  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t->DBGrid1, carlos);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_TRUE(c().query("SELECT 1 FROM tcli").empty());
  EXPECT_TRUE(c().query("SELECT 1 FROM tveic").empty());
  EXPECT_EQ(filaNuvem().back().substr(0, 6), "tveic:");
  t->close();
}

TEST_F(Tela, ARowGoneBetweenListingAndLoadingGivesAMessage) {
  const auto a = cliente("ANA");
  auto* t = abre();
  QPointer<TF_Cli> vivo(t);
  c().execute("DELETE FROM tcli WHERE Controle = :pC", {{"pC", a}});
  seleciona(t->DBGrid1, a);
  s_.clear();
  t->BotaoVisualizar->click();
  EXPECT_TRUE(s_.shownContaining("não foi encontrado") || s_.shownContaining("não existe"));
  ASSERT_TRUE(vivo);
  EXPECT_EQ(t->Estado(), "Navegando");
  t->close();
}

TEST_F(Tela, VehiclesAddedChangedToMercosulAndTransferred) {
  const auto ana = cliente("ANA"), beto = cliente("BETO");
  c().execute("INSERT INTO fp_marca (codigo_marca, marca, tipo) VALUES (59, 'VW - VOLKSWAGEN', 1)");
  c().execute("INSERT INTO fp_modelo (codigo_modelo, codigo_marca, modelo) VALUES (5940, 59, 'GOL 1.0')");
  c().execute("INSERT INTO fp_ano (id_ano, ano, valor, combustivel, codigo_modelo) VALUES (7, '2015', 45210, 'Gasolina', 5940)");
  c().execute("INSERT INTO tconf (Fipe) VALUES ('2017-09-26')");
  auto* t = abre("1");
  EXPECT_FALSE(t->GBVeiculo->isHidden());
  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t->DBGrid1, ana);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(t->LabelQtdVeiculos->text(), "Clique no botão adicionar veiculo para cadastrar.");
  t->BotaoAdicVeic->click();
  QTest::keyClicks(t->EditPlaca, "abc1234");
  EXPECT_EQ(t->EditPlaca->text(), "ABC-1234");
  t->DBMarcaVeic->setCurrentIndex(0);
  emit t->DBMarcaVeic->activated(0);
  ASSERT_EQ(t->DBModeloVeic->count(), 1);
  t->DBModeloVeic->setCurrentIndex(0);
  emit t->DBModeloVeic->activated(0);
  ASSERT_EQ(t->DBAnoMod->count(), 1);
  t->DBAnoMod->setCurrentIndex(0);
  t->BotaoConfVeiculo->click();
  EXPECT_EQ(s_.boxes().back().box.caption, "Vorlen informa");
  EXPECT_EQ(s_.lastText(), "R$ 45.210,00 valor tabela fipe em setembro de 2017");
  EXPECT_EQ(t->LabelQtdVeiculos->text(), "1 Veiculo cadastrado.");
  t->BotaoSalvar->click();
  auto v = c().query("SELECT Cliente, Placa, Marca, Modelo, KmMediaDia FROM tveic");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0]["Cliente"].asInt(), ana);
  EXPECT_EQ(v[0]["Modelo"].asInt(), 5940);
  EXPECT_EQ(c().query("SELECT AnoMod FROM tveic")[0]["AnoMod"].asString(), "2015");
  EXPECT_EQ(v[0]["KmMediaDia"].asString(), "55");  // an empty distance per day

  // Immediate operations need the alteration state.
  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t->DBGrid1, ana);
  t->BotaoVisualizar->click();
  t->Alterarplacaparapadromercosul1->trigger();
  EXPECT_EQ(s_.lastText(), "Operação só é permitida quando esta alterando o cadastro.");
  t->BotaoVisualizar->click();

  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t->DBGrid1, ana);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->DBGridVeiculos->rowCount(), 1);
  s_.queueInput("abc12c4");
  t->Alterarplacaparapadromercosul1->trigger();
  EXPECT_EQ(s_.lastText(), "Placa padrão mercosul invalida.");
  s_.queueInput("abc1c34");
  s_.queueAnswer(ui::Answer::Yes);
  t->Alterarplacaparapadromercosul1->trigger();
  EXPECT_EQ(s_.lastText(), "Parabens placa alterada com sucesso.");
  EXPECT_EQ(c().query("SELECT Placa FROM tveic")[0]["Placa"].asString(), "ABC1C34");
  s_.queueAnswer(ui::Answer::Yes);
  t->Alterarplacaparapadromercosul1->trigger();
  EXPECT_EQ(s_.lastText(), "Placa já esta no padrão mercosul.");

  s_.queueInput("");
  t->Transferirpropriedadeveiculo1->trigger();
  EXPECT_EQ(s_.lastText(), "Cliente proprietario novo não localizado no cadastro.");
  s_.queueInput(std::to_string(beto));
  s_.queueAnswer(ui::Answer::Yes);
  t->Transferirpropriedadeveiculo1->trigger();
  EXPECT_EQ(c().query("SELECT Cliente FROM tveic")[0]["Cliente"].asInt(), beto);
  EXPECT_EQ(t->DBGridVeiculos->rowCount(), 0);
  t->BotaoSalvar->click();
  EXPECT_EQ(c().query("SELECT Cliente FROM tveic")[0]["Cliente"].asInt(), beto);  // the save left it alone
  t->close();
}

TEST_F(Tela, CampaignHandOffWarnsAboutUnreachableCustomers) {
  const auto a = cliente("ANA", ", Email", ", 'ana@x.com'");
  const auto b = cliente("BETO", ", Email", ", 'beto@x.com'");
  const auto sem = cliente("CARLOS");
  std::vector<clientes::EnvioMala> envios;
  clientes::AbreMalaDireta() = [&](const clientes::EnvioMala& e) { envios.push_back(e); };
  auto* t = abre();
  s_.clear();
  t->BotaoMalaEmail->click();  // No: the list keeps the unreachable one
  EXPECT_TRUE(s_.shownContaining("Total de clientes na lista: 3"));
  EXPECT_TRUE(s_.shownContaining("Deseja gerar a mala direta para os 2 clientes que contem e-mail cadastrado?"));
  EXPECT_TRUE(envios.empty());
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 0)->text().toLongLong(), sem);
  t->BotaoMalaEmail->click();  // all unreachable
  EXPECT_TRUE(s_.lastText().rfind("Ação: Tentativa de gerar e-mails para mala direta.", 0) == 0);
  t->BotaoConsultar->click();
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoMalaEmail->click();
  ASSERT_EQ(envios.size(), 1u);
  EXPECT_EQ(envios[0].formulario, "TF_MalaEmail");
  EXPECT_EQ(envios[0].controle, std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(sem));
  EXPECT_EQ(envios[0].assunto, "Promocao por tempo limitado");
  EXPECT_EQ(envios[0].destinatarios, "Todos os Clientes que estão na lista");

  // From the edit page one customer is handed over; the traditional mail does nothing there.
  envios.clear();
  c().execute("UPDATE tcli SET Celular = '11988887777' WHERE Controle = :pC", {{"pC", a}});
  t->DBGrid1->selectRow(0);
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->Estado(), "Visualizando");
  t->BotaoMalaSMS->click();
  t->BotaoMalaEmail->click();
  t->BotaoMalaEtiqueta->click();
  ASSERT_EQ(envios.size(), 2u);
  EXPECT_EQ(envios[0].formulario, "TF_MalaSMS");
  EXPECT_EQ(envios[0].controle, std::to_string(a));
  EXPECT_EQ(envios[0].destinatarios, "Cliente unico selecionado");
  EXPECT_EQ(envios[1].destinatarios, "Todos os Clientes que estão na lista");
  t->close();
  clientes::AbreMalaDireta() = nullptr;
}

TEST_F(Tela, PrintsRenderTheListAndTheCustomerWithVehicles) {
  const auto a = cliente("ANA");
  cliente("BETO");
  cliente("CARLOS");
  auto* t = abre();
  t->BotaoImprimir->click();
  EXPECT_NE(impresso_.find("Listagem de Clientes"), std::string::npos);
  EXPECT_NE(impresso_.find("CARLOS"), std::string::npos);
  EXPECT_NE(impresso_.find("Quatidade de Registros: 3"), std::string::npos) << impresso_;
  t->close();

  const auto sem = clientes::TF_RCliVeic(c(), a, {}, rtl::DateTime::now());
  const std::string s = report::toText(sem).toStdString();
  EXPECT_NE(s.find("Km media por Dia"), std::string::npos) << s;  // one empty vehicle band
  EXPECT_NE(s.find("Quatidade de Registros: 1"), std::string::npos);
  veiculo(a, "ABC-1234", "40");
  veiculo(a, "DEF5G67", "20");
  const std::string com = report::toText(clientes::TF_RCliVeic(c(), a, {}, rtl::DateTime::now())).toStdString();
  ASSERT_NE(com.find("DEF5G67"), std::string::npos);
  EXPECT_LT(com.find("DEF5G67"), com.find("ABC-1234"));  // newest first
}

// A registry lookup service that answers from a table, as the company lookups will.
struct ConsultaFalsa : lib::ConsultaCadastro {
  std::vector<std::string> pedidos;
  std::vector<lib::EnderecoCep> BuscaPorCep(const std::string& cep) override {
    pedidos.push_back("cep " + cep);
    return {{"11010000", "RUA", "XV DE NOVEMBRO", "até 200", "CENTRO", "SANTOS", "SP", "3548500"}};
  }
  std::vector<lib::EnderecoCep> BuscaPorLogradouro(const std::string& uf, const std::string& cidade,
                                                   const std::string& rua, const std::string&) override {
    pedidos.push_back("rua " + uf + "/" + cidade + "/" + rua);
    return {{"01001000", "PRAÇA", "DA SE", "lado ímpar", "SE", "SAO PAULO", "SP", "3550308"}};
  }
  std::vector<lib::MunicipioIBGE> BuscaMunicipio(const std::string& nome, const std::string& uf) override {
    pedidos.push_back("municipio " + nome + "/" + uf);
    return {{"SP", "São Paulo", "3550308"}};
  }
  std::optional<lib::EmpresaReceita> ConsultaCNPJ(const std::string& cnpj) override {
    pedidos.push_back("cnpj " + cnpj);
    lib::EmpresaReceita e;
    e.nome = "AUTO PECAS BOA VIAGEM LTDA";
    e.cidade = "SAO PAULO";
    e.uf = "SP";
    e.telefone = "(11) 3333-4444";
    e.situacao = situacao;
    return e;
  }
  std::optional<lib::PessoaReceita> ConsultaCPF(const std::string&, const rtl::Date&) override { return std::nullopt; }
  std::string InscricaoEstadual(const std::string& uf, const std::string& cnpj) override {
    pedidos.push_back("ie " + uf + " " + cnpj);
    return "110042490114";
  }
  std::string situacao = "ATIVA";
};

TEST_F(Tela, DocumentAndPostalCodeFillANewCustomerThroughTheLookupService) {
  ConsultaFalsa f;
  lib::DefineServicoConsultaCadastro(&f);
  auto* t = abre();
  t->BotaoInserir->click();
  t->EditCpfCnpj->setText("11222333000181");
  t->EditCpfCnpjExit();  // leaving the field checks and masks it, and asks no registry
  EXPECT_EQ(t->EditCpfCnpj->text(), "11.222.333/0001-81");
  EXPECT_TRUE(f.pedidos.empty());
  EXPECT_TRUE(t->EditNome->text().isEmpty());
  t->SBCpfCnpj->click();  // the lookup the user asks for
  EXPECT_EQ(t->EditNome->text(), "AUTO PECAS BOA VIAGEM LTDA");
  EXPECT_EQ(t->EditTelefone->text(), "(11)3333-4444");
  EXPECT_EQ(t->EditRgInscEst->text(), "110042490114");
  EXPECT_EQ(t->EditCodMunicipio->text(), "3550308");
  EXPECT_EQ(f.pedidos, (std::vector<std::string>{"cnpj 11222333000181", "ie SP 11222333000181",
                                                 "municipio SAO PAULO/SP"}));
  t->EditCep->setText("11010-000");
  t->EditCepExit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !t->consultandoEndereco(); }, 5000));
  EXPECT_EQ(t->EditEndereco->text(), "RUA XV DE NOVEMBRO");  // "até 200" is a number range
  EXPECT_EQ(t->EditCidade->text(), "SANTOS");
  t->EditCep->setText("1101");
  s_.clear();
  t->EditCepExit();
  EXPECT_EQ(s_.lastText(), "Cep inválido, tente novamente.");
  EXPECT_TRUE(t->EditCep->text().isEmpty());
  // Without a postal code the street, city and state search by street.
  t->EditCidade->setText("SÃO PAULO");
  t->EditEstado->setText("SP");
  t->EditEndereco->setText("PRAÇA DA SÉ");
  t->EditEnderecoExit();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !t->consultandoEndereco(); }, 5000));
  EXPECT_EQ(f.pedidos.back(), "rua SP/SAO PAULO/PRACA DA SE");
  EXPECT_EQ(t->EditCep->text(), "01001-000");
  EXPECT_EQ(t->EditEndereco->text(), "PRAÇA DA SE lado ímpar");

  // A wrong document is refused at the exit and looks nothing up; while altering only
  // duplicates are checked. (The focus it takes leaves the postal code the street lookup
  // filled, which looks that code up as leaving it always does.)
  f.pedidos.clear();
  t->EditCpfCnpj->setText("11222333000182");
  t->EditCpfCnpjExit();
  EXPECT_EQ(s_.lastText(), "CNPJ inválido, tente novamente.");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !t->consultandoEndereco(); }, 5000));
  for (const auto& p : f.pedidos) EXPECT_EQ(p.rfind("cep ", 0), 0u) << p;

  // A company reported "BAIXADA" and the answer No abandons the insertion.
  f.situacao = "BAIXADA";
  t->EditCpfCnpj->setText("11222333000181");
  t->SBCpfCnpj->click();
  EXPECT_EQ(s_.lastText(), "CNPJ consta como baixado na receita federal, deseja consinuar mesmo assim?");
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_TRUE(c().query("SELECT 1 FROM tcli").empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !t->consultandoEndereco(); }, 5000));  // the fake outlives its use
  t->close();
  lib::DefineServicoConsultaCadastro(nullptr);
}

TEST_F(Tela, TheSaveHandsTheNewKeyToTheWelcomeJobAndOpensTheCompulsoryQuote) {
  std::vector<std::string> boasVindas;
  int sms = 0;
  clientes::IniciaBoasVindasEmail() = [&](const std::string& k) { boasVindas.push_back(k); };
  clientes::IniciaBoasVindasSMS() = [&] { ++sms; };
  setConfig("ClienteNovoObrigatorioOrcamento", "SIM");
  std::vector<qlonglong> orcamentos;
  ui::registerScreen("TF_Orc", [&](QWidget* p) {
    auto* d = new QDialog(p);
    QTimer::singleShot(0, d, [d, &orcamentos] {
      orcamentos.push_back(d->property("ClienteNovoObrigatorioOrcamento").toLongLong());
      d->reject();
    });
    return d;
  });
  auto* t = abre();
  t->BotaoInserir->click();
  t->EditNome->setText("DANIELA");
  t->BotaoSalvar->click();
  const auto k = c().query("SELECT Controle FROM tcli")[0]["Controle"].asInt();
  EXPECT_EQ(boasVindas, std::vector<std::string>{std::to_string(k)});
  EXPECT_EQ(sms, 1);
  EXPECT_EQ(orcamentos, std::vector<qlonglong>{k});

  // Without the right to insert quotes no quote opens and nothing is said about it.
  c().execute("INSERT INTO tfuncao (Nome, Formulario) VALUES ('Botao Inserir', 'TF_Orc'), ('Botao Visualizar', 'TF_Orc')");
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, IF(Nome = 'Botao Inserir', 'N',"
              " 'S') FROM tfuncao WHERE Formulario = 'TF_Orc'");
  PapelLogado = 2;
  c().execute("INSERT INTO tfuncao (Nome, Formulario) VALUES ('Botao Inserir', 'TF_Cli')");
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, 'S' FROM tfuncao WHERE"
              " Formulario = 'TF_Cli'");
  t->BotaoInserir->click();
  t->EditNome->setText("EDUARDO");
  t->BotaoSalvar->click();
  EXPECT_EQ(orcamentos.size(), 1u);
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(boasVindas.size(), 2u);
  t->close();
  clientes::IniciaBoasVindasEmail() = nullptr;
  clientes::IniciaBoasVindasSMS() = nullptr;
  ui::registerScreen("TF_Orc", nullptr);
}

TEST_F(Tela, TheOpticalBoxIsWrittenOnlyWhenShown) {
  auto* t = abre();
  EXPECT_TRUE(t->GBOtica->isHidden());
  t->BotaoInserir->click();
  t->EditNome->setText("SEM OTICA");
  t->EditGeLd->setText("-1,00");
  t->BotaoSalvar->click();
  EXPECT_TRUE(c().query("SELECT 1 FROM totica").empty());
  t->close();

  setConfig("ExibeQuadroOtica", "SIM");
  auto* u = abre();
  EXPECT_FALSE(u->GBOtica->isHidden());
  u->BotaoInserir->click();
  u->EditNome->setText("COM OTICA");
  u->EditGeLd->setText("-2,50");
  u->EditGeLe->setText("+1,25");
  u->EditAdicao->setText("2,00");
  emit u->EditAdicao->editingFinished();
  EXPECT_EQ(u->EditGePd->text(), "-0,50");
  EXPECT_EQ(u->EditGePe->text(), "+3,25");
  u->BotaoSalvar->click();
  const auto o = c().query("SELECT totica.GePd, totica.GePe, totica.Gcd FROM totica INNER JOIN tcli ON tcli.Controle ="
                           " totica.Cliente WHERE tcli.Nome = 'COM OTICA'");
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0]["GePe"].asString(), "+3,25");
  EXPECT_TRUE(o[0]["Gcd"].isNull());
  u->close();
}

// ---- The lookup dialog ---------------------------------------------------------------

class Consulta : public BaseCliente {
 protected:
  TF_ConCliente* abre(const std::string& tag, const std::string& tipoSistema = "0") {
    tag_ = tag;
    OpcoesConCliente o{tipoSistema, &tag_, &limite_};
    auto* d = new TF_ConCliente(c(), o);
    d->show();
    return d;
  }
  std::vector<std::string> nomes(TF_ConCliente* d) {
    std::vector<std::string> r;
    const QAbstractItemModel* m = d->DBGrid1->model();
    for (int i = 0; i < m->rowCount(); ++i) r.push_back(m->index(i, 1).data().toString().toStdString());
    return r;
  }
  std::string tag_, limite_;
};

// The registration date is shown as the shop reads dates, not as the server keeps them.
TEST_F(Consulta, TheRegistrationDateIsShownDayMonthYear) {
  cliente("ANA", ", DataCadastro", ", '2026-03-09'");
  auto* d = abre("");
  const QAbstractItemModel* m = d->DBGrid1->model();
  ASSERT_EQ(m->rowCount(), 1);
  int coluna = -1;
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString() == "Data Cadastro") coluna = c;
  ASSERT_GE(coluna, 0);
  EXPECT_EQ(m->index(0, coluna).data().toString(), "09/03/2026");
  d->close();
}

TEST_F(Consulta, SearchModesPlateInactiveAndPersonKind) {
  const auto ana = cliente("ANA", ", Pessoa", ", 'F'");
  const auto velho = cliente("ANTIGO", ", Ativo, Pessoa", ", 'N', 'F'");
  cliente("ABC PECAS", ", Pessoa", ", 'J'");
  veiculo(ana, "ABC1234");
  veiculo(velho, "ABC-1234");
  auto* d = abre("");
  EXPECT_TRUE(d->Bt2->isHidden());  // browsing only
  EXPECT_EQ(nomes(d), (std::vector<std::string>{"ABC PECAS", "ANA"}));
  d->EditCriterioRapido->setText("ABC-1234");
  EXPECT_EQ(nomes(d), (std::vector<std::string>{"ANA"}));  // plate without mask; the inactive owner is left out
  d->RGTipoPessoa->setCurrentText("J");
  d->EditCriterioRapido->setText("ANA");
  EXPECT_TRUE(nomes(d).empty());
  d->RGTipoPessoa->setCurrentText("T");
  d->ComboBoxCampos->setCurrentIndex(1);
  d->EditCriterioRapido->setText("AB");  // too short: the list stays
  d->EditCriterioRapido->setText("C12");
  EXPECT_EQ(nomes(d), (std::vector<std::string>{"ANA"}));
  d->EditCriterioRapido->setText("ZZZ9");
  EXPECT_TRUE(nomes(d).empty());
  d->close();

  setConfig("ClienteConsultaLimiteConsulta", "0");
  auto* z = abre("");
  EXPECT_TRUE(nomes(z).empty());
  z->close();
}

TEST_F(Consulta, ConfirmWritesIntoTheCallerAndEmptiesTheTag) {
  const auto ana = cliente("ANA", ", Endereco, Numero, Bairro, Cidade, Estado, Cep",
                           ", 'RUA A', '10', 'CENTRO', 'SANTOS', 'SP', '11010000'");
  QWidget venda;
  venda.setObjectName("F_Venda");
  auto* cb = new QComboBox(&venda);
  cb->setObjectName("CbCliente");
  cb->setEditable(true);
  auto* d = abre("F_Venda");
  EXPECT_EQ(d->windowTitle().toStdString(), "RUA A 10 CENTRO - SANTOS - SP 11010000");
  d->Timer1Timer();
  EXPECT_FALSE(d->Bt2->isHidden());
  d->Bt2->click();
  EXPECT_EQ(venda.property("Cliente").toLongLong(), ana);
  EXPECT_EQ(cb->currentText(), "ANA");
  EXPECT_TRUE(tag_.empty());

  // Leaving with "&Sair" also empties the tag.
  auto* e = abre("F_Orc");
  e->BitBtn1->click();
  EXPECT_TRUE(tag_.empty());
  veiculo(ana, "ABC-1234");
  auto* f = abre("");
  EXPECT_TRUE(f->Bt2->isHidden());
  EXPECT_EQ(f->windowTitle().toStdString(), "Veiculos:   ABC-1234 ");
  f->close();
  auto* g = abre("", "1");
  EXPECT_EQ(g->windowTitle().toStdString(), "Consulta de Clientes");
  g->close();
}

// Enter picks the current row for the waiting caller from the search field as from the
// grid; a lookup opened only to browse stays open and moves on.
TEST_F(Consulta, EnterPicksTheRowForTheCallerFromTheSearchFieldAndTheGrid) {
  cliente("ANA");
  const auto bia = cliente("BIA");
  struct Caso {
    const char* nome;
    QWidget* (*onde)(TF_ConCliente*);
  };
  const Caso casos[] = {{"search field", [](TF_ConCliente* d) -> QWidget* { return d->EditCriterioRapido; }},
                        {"grid", [](TF_ConCliente* d) -> QWidget* { return d->DBGrid1; }}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    QWidget venda;
    venda.setObjectName("F_Venda");
    auto* cb = new QComboBox(&venda);
    cb->setObjectName("CbCliente");
    cb->setEditable(true);
    QPointer<TF_ConCliente> d = abre("F_Venda");
    QTest::keyClicks(d->EditCriterioRapido, "BI");
    d->Timer1Timer();
    ASSERT_EQ(nomes(d), std::vector<std::string>{"BIA"});
    QWidget* w = k.onde(d);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(venda.property("Cliente").toLongLong(), bia);
    EXPECT_EQ(cb->currentText(), "BIA");
    EXPECT_FALSE(d && d->isVisible());
    delete d;
  }
  QPointer<TF_ConCliente> s = abre("");
  QTest::keyClick(s->EditCriterioRapido, Qt::Key_Return);
  EXPECT_TRUE(s && s->isVisible());
  delete s;
}

// Every column of the lookup shows its header and its values whole, and the name column
// takes the width left over.
TEST_F(Consulta, GridColumnsShowHeadersAndValuesWholeAndTheNameTakesTheRest) {
  cliente("COMERCIO DE PECAS E ACESSORIOS AUTOMOTIVOS SAO JOAO");
  cliente("ANA");
  auto* d = abre("");
  QTest::qWait(0);
  auto* g = d->DBGrid1;
  const QAbstractItemModel* m = g->model();
  auto* h = g->horizontalHeader();
  int ocupada = 0;
  for (int j = 0; j < m->columnCount(); ++j) {
    if (g->isColumnHidden(j)) continue;
    ocupada += h->sectionSize(j);
    const QString titulo = m->headerData(j, Qt::Horizontal).toString();
    EXPECT_GE(h->sectionSize(j), h->fontMetrics().horizontalAdvance(titulo)) << titulo.toStdString();
    for (int i = 0; i < m->rowCount(); ++i) {
      const QString v = m->index(i, j).data().toString();
      EXPECT_GE(h->sectionSize(j), g->fontMetrics().horizontalAdvance(v)) << v.toStdString();
    }
  }
  EXPECT_GE(ocupada, g->viewport()->width());
  d->close();
}

// A lookup whose columns are wider than its window widens it as far as the screen's free
// width allows, inside the screen; one already as wide as the screen keeps its size.
TEST_F(Consulta, ColumnsWiderThanTheWindowWidenItWithinTheScreen) {
  struct Caso {
    const char* nome;
    int largura;  // of the window before it is shown
    bool alarga;
  };
  const QRect livre = QGuiApplication::primaryScreen()->availableGeometry();
  const Caso casos[] = {{"COMERCIO DE PECAS E ACESSORIOS AUTOMOTIVOS SAO JOAO DO NORTE", 400, true},
                        {"ANA", livre.width(), false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    c().execute("DELETE FROM tcli");
    cliente(k.nome);
    tag_.clear();
    OpcoesConCliente o{"0", &tag_, &limite_};
    auto* d = new TF_ConCliente(c(), o);
    d->resize(k.largura, d->height());
    d->show();
    QTest::qWait(0);
    auto* g = d->DBGrid1;
    if (k.alarga) {
      EXPECT_GT(d->width(), k.largura);
      // Either every column shows without scrolling sideways, or the window has the
      // screen's whole free width.
      EXPECT_TRUE(g->horizontalHeader()->length() <= g->viewport()->width() ||
                  d->frameGeometry().width() == livre.width())
          << g->horizontalHeader()->length() << " " << g->viewport()->width() << " " << d->frameGeometry().width();
      EXPECT_TRUE(livre.contains(d->frameGeometry())) << d->frameGeometry().x() << "+" << d->frameGeometry().width();
    } else {
      EXPECT_EQ(d->width(), k.largura);
    }
    d->close();
    delete d;
  }
}

TEST_F(Consulta, TheAreaRegistersItsScreens) {
  clientes::registraTelasCliente(
      c(), [] { return OpcoesCliente{}; }, [] { return OpcoesConCliente{}; });
  for (const char* n : {"TF_Cli", "TF_ConCliente"}) EXPECT_TRUE(ui::isScreenRegistered(n)) << n;
  auto* w = ui::createScreen("TF_Cli");
  ASSERT_NE(qobject_cast<TF_Cli*>(w), nullptr);
  w->close();
}

// The latest sales on the edit page are read wherever the database has the sales tables,
// whether or not this program declares them (this one does not).
TEST_F(Tela, TheLatestSalesComeFromTheDatabaseTables) {
  const auto ana = cliente("ANA");
  c().execute("CREATE TABLE tvend (Controle int PRIMARY KEY, Nome varchar(50))");
  c().execute("CREATE TABLE tvenda (Controle int AUTO_INCREMENT PRIMARY KEY, Documento varchar(5), Numero varchar(6), "
              "Cliente int, Vendedor int, Data date, Total decimal(12,2))");
  c().execute("INSERT INTO tvend VALUES (1, 'VENDEDOR')");
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Vendedor, Data, Total) VALUES "
              "('NC', '000007', :pC, 1, '2026-03-02', 65)",
              {{"pC", ana}});
  ASSERT_EQ(schema::find("tvenda"), nullptr);
  auto* t = abre();
  seleciona(t->DBGrid1, ana);
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->ListViewItems->rowCount(), 1);
  EXPECT_EQ(t->ListViewItems->item(0, 1)->text(), "VENDEDOR");
  EXPECT_EQ(t->ListViewItems->item(0, 7)->text(), "000007");
  EXPECT_EQ(t->ListViewItems->item(0, 9)->text(), "65,00");
  delete t;
}

// The import menu lists the other systems in their order; the FaqSystem item reads the
// vendor's own folder without a dialog and the list shows what it brought; the Ciaf item
// asks before it reads anything.
TEST_F(Tela, TheImportMenuListsTheSystemsAndItsItemsRefreshTheList) {
  cliente("ANA");
  auto* t = abre();
  auto* menu = t->findChild<QMenu*>("Importarcadastros1");
  ASSERT_TRUE(menu);
  QStringList itens;
  for (auto* a : menu->actions()) itens << a->objectName();
  EXPECT_EQ(itens, (QStringList{"SistemaSICemCwinsic1", "SistemaCiaf1", "SistemaEgon1", "SistemaQuarvela1",
                                "SistemaFaqSystem1", "SistemaDravinta1", "SistemaHLSystemsemCHLSYSTEMSDadosmdb1",
                                "SistemaProgercomemCProgercomProgercommdb1"}));
  const auto item = [&](const char* nome) {
    for (auto* a : menu->actions())
      if (a->objectName() == nome) return a;
    return static_cast<QAction*>(nullptr);
  };
  s_.clear();
  item("SistemaCiaf1")->trigger();  // answered No
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_NE(s_.lastText().find("- Cadastro de clientes"), std::string::npos) << s_.lastText();

  testing_support::TempDir pasta;
  os::setWorkFolder(pasta.path());
  const auto dados = os::windowsProgramFolder("C:\\FaqSystem\\DADOS");
  std::filesystem::create_directories(dados);
  importacao::teste::escreveDbf(dados / "CLIENTES.DBF", {{"COD", 'N', 6}, {"NOM", 'C', 40}}, {{"    12", "MARIA SOUZA"}});
  importacao::teste::escreveDbf(dados / "PLACA.DBF", {{"CODCLI", 'N', 6}, {"PLACA", 'C', 8}}, {{"    12", "ABC1234"}});
  s_.clear();
  for (auto a : {ui::Answer::Yes, ui::Answer::Ok, ui::Answer::Yes}) s_.queueAnswer(a);
  item("SistemaFaqSystem1")->trigger();
  os::setWorkFolder({});
  EXPECT_EQ(s_.lastText(), "1 Placas importadas com sucesso.");
  EXPECT_EQ(nomes(t->DBGrid1), (std::vector<std::string>{"ANA", "MARIA SOUZA"}));
  EXPECT_EQ(c().query("SELECT Placa FROM tveic WHERE Cliente = 12").size(), 1u);
  t->close();
}

}  // namespace
