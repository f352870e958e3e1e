// The agreement registry driven through its widgets: insert with the lists' defaults and
// the credentials masked, alteration that keeps a nosso número handed out meanwhile, the
// delete refused while a receivable names the agreement, and the registration by name.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <QTableWidget>
#include <QtTest/QTest>

#include "BaseBoleto.h"
#include "access/Logado.h"
#include "finance/boletos/Convenio.h"
#include "finance/boletos/FConvenioBancario.h"
#include "lib/ConsultaCadastro.h"
#include "finance/boletos/TelasBoletos.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/screens.h"
#include "sales/FEfetuaPagamento.h"
#include "screens/Listagem.h"
#include "sales/GravaPagamento.h"

namespace {

// Every test here runs as a logged-in user with full access, on top of the database connection c()
// and the scripted message boxes s_ that BaseBoleto supplies.
class TelaConvenio : public BaseBoleto {
 protected:
  void SetUp() override {
    BaseBoleto::SetUp();
    // The role row needs the connection the base SetUp prepares, so it comes second; its key 1 is
    // the one PapelLogado points at.
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
  }
  void TearDown() override {
    // The two login variables are globals that outlive the fixture, so they go back to 0 and the
    // next test in the process does not start logged in.
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
};

// One screen and one record pass through their whole life here, and each step starts from the
// state the step before left behind.
TEST_F(TelaConvenio, InsertAlterAndDeleteThroughTheScreen) {
  auto* t = new TF_ConvenioBancario(c());
  t->show();
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  // These values are read before anything is typed, so they are the screen's own presets. An index
  // of -1 is a combo box with nothing selected: the way of registering has no default.
  EXPECT_EQ(t->CBTipoCobranca->currentText(), "cobNenhum");
  EXPECT_EQ(t->CBLeiauteRemessa->currentText(), "c240");
  EXPECT_EQ(t->CBFormaRegistrar->currentIndex(), -1);
  EXPECT_GT(t->DBBanco->count(), 30);
  t->EditNome->setText("AUTO PECAS SILVA LTDA");
  t->EditCpfCnpj->setText("11.222.333/0001-81");
  // The bank is found by the key stored with the item, not by its position. findData gives -1 when
  // 237 is not listed, and the assertion below stops the test there.
  t->DBBanco->setCurrentIndex(t->DBBanco->findData(QVariant::fromValue<qlonglong>(237)));
  ASSERT_GE(t->DBBanco->currentIndex(), 0);
  t->CBTipoCobranca->setCurrentText("cobBradesco");
  t->CBFormaRegistrar->setCurrentText("Remessa");
  t->EditInicial->setText("0000001");
  t->EditAtual->setText("0000001");
  t->EditFinal->setText("0009999");
  // Typed with a decimal comma; the column is expected to hold 2.50, so the save has to convert
  // the text and not just copy it.
  t->EditMulta->setText("2,5");
  t->EditKeyUser->setText("chave-app");
  EXPECT_EQ(t->EditKeyUser->echoMode(), QLineEdit::PasswordEchoOnEdit);
  t->MemoClientSecret->setFocus();
  t->MemoClientSecret->setPlainText("segredo-cliente");
  t->BotaoSalvar->click();
  ASSERT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  const auto r = c().query("SELECT * FROM tconveniobancario");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["Banco"].asString(), "237");
  // The test never sets Pessoa or TipoCarteira, so J and tctSimples are filled in by the screen.
  EXPECT_EQ(r[0]["Pessoa"].asString(), "J");
  EXPECT_EQ(r[0]["Multa"].asString(), "2.50");
  EXPECT_EQ(r[0]["TipoCarteira"].asString(), "tctSimples");
  // The secret is checked from both sides: the raw column must be sealed, while LeConvenio must
  // give back the text as it was typed.
  EXPECT_TRUE(secrets::isSealed(r[0]["ClientSecret"].asString()));
  EXPECT_EQ(boletos::LeConvenio(c(), r[0]["Controle"].asInt())->clientSecret, "segredo-cliente");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);

  // Alteration: the row is locked, the secret shown masked; a slip issued meanwhile moves
  // the current number on and the save keeps it.
  s_.queueAnswer(ui::Answer::Yes);
  // The grid's current cell picks the record the buttons act on. The answer is queued beforehand
  // because the click does not return until its questions are answered.
  t->DBGrid1->setCurrentCell(0, 0);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  // The letter A in Edit is the lock mark; the query after the save turns its NULL into a dash to
  // show that the lock was released.
  EXPECT_EQ(campo("SELECT Edit FROM tconveniobancario"), "A");
  EXPECT_EQ(t->MemoClientSecret->toPlainText().toStdString(), secrets::mask("segredo-cliente"));
  // Written straight to the table behind the open form, which was loaded when the number was still
  // 0000001. A save that wrote that old value back would hand the same numbers out twice.
  c().execute("UPDATE tconveniobancario SET NossoNumeroAtual = '0000004'");
  t->EditNomeFantasia->setText("SILVA PECAS");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(campo("SELECT CONCAT(NomeFantasia, '|', NossoNumeroAtual, '|', IFNULL(Edit, '-')) FROM tconveniobancario"),
            "SILVA PECAS|0000004|-");
  // The memo held only the mask when the record was saved, so this proves that the mask did not
  // replace the stored secret.
  EXPECT_EQ(boletos::LeConvenio(c(), r[0]["Controle"].asInt())->clientSecret, "segredo-cliente");

  // The printed list and the spreadsheet export carry the grid's columns and rows.
  acesso::Listagem impressa, exportada;
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressa = l; };
  acesso::ExportaListagem() = [&](const acesso::Listagem& l) { exportada = l; };
  t->DBGrid1->setCurrentCell(0, 0);
  t->BotaoImprimir->click();
  EXPECT_EQ(impressa.titulo, "Listagem de Convenio Bancário");
  ASSERT_EQ(impressa.linhas.size(), 1u);
  t->BotaoExportar->click();
  ASSERT_EQ(exportada.linhas.size(), 1u);
  ASSERT_FALSE(exportada.colunas.empty());
  // Headings and cells run in parallel: index 1 is the name in colunas and in each row of linhas.
  EXPECT_EQ(exportada.colunas[1], "Nome - Razão Social");
  EXPECT_EQ(exportada.linhas[0][1], "AUTO PECAS SILVA LTDA");
  // Both handlers hold references to the local listings and would dangle once the test returns, so
  // they are emptied here.
  acesso::ImprimeListagem() = nullptr;
  acesso::ExportaListagem() = nullptr;

  // A receivable under it keeps it from being deleted.
  receber(r[0]["Controle"].asInt(), "000001");
  t->DBGrid1->setCurrentCell(0, 0);
  t->BotaoExcluir->click();
  EXPECT_TRUE(s_.shownContaining("este Convenio Bancario não pode ser excluido"));
  // The message alone would not prove that the row survived, hence the count.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tconveniobancario"), "1");
  delete t;
}

// The edit page, the tallest of the screen, fits the shop's 1366 x 768 screen.
TEST_F(TelaConvenio, TheScreenFitsTheShopsScreen) {
  auto* t = new TF_ConvenioBancario(c());
  t->show();
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  // minimumSizeHint is the smallest size the layout accepts; were it above the limit, no resizing
  // could bring the window inside the screen.
  EXPECT_LE(t->minimumSizeHint().height(), 768);
  EXPECT_LE(t->minimumSizeHint().width(), 1366);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoCancelar->click();
  t->close();
}

// A register that knows two Londrinas and one São José dos Pinhais.
struct RegistroMunicipios : lib::ConsultaCadastro {
  // The lookups this test does not use answer that nothing was found.
  std::vector<lib::EnderecoCep> BuscaPorCep(const std::string&) override { return {}; }
  std::vector<lib::EnderecoCep> BuscaPorLogradouro(const std::string&, const std::string&, const std::string&,
                                                   const std::string&) override {
    return {};
  }
  // The same three cities come back whatever was asked, so choosing by state and name is left to
  // the screen. The Londrina of SP carries 9999999, a code that would show up if the state were
  // ignored.
  std::vector<lib::MunicipioIBGE> BuscaMunicipio(const std::string& nome, const std::string& uf) override {
    // Each request is logged as name/state, which lets the test check both how the name was sent
    // and whether a lookup took place.
    pedidos.push_back(nome + "/" + uf);
    return {{"PR", "LONDRINA", "4113700"}, {"SP", "LONDRINA", "9999999"}, {"PR", "SÃO JOSÉ DOS PINHAIS", "4125506"}};
  }
  std::optional<lib::EmpresaReceita> ConsultaCNPJ(const std::string&) override { return std::nullopt; }
  std::optional<lib::PessoaReceita> ConsultaCPF(const std::string&, const rtl::Date&) override { return std::nullopt; }
  std::string InscricaoEstadual(const std::string&, const std::string&) override { return {}; }
  std::vector<std::string> pedidos;
};

TEST_F(TelaConvenio, LeavingAFieldChecksItAndLooksTheMunicipalityUp) {
  RegistroMunicipios registro;
  // The service is kept as a pointer to this local object, so it has to be withdrawn before the
  // test ends.
  lib::DefineServicoConsultaCadastro(&registro);
  auto* t = new TF_ConvenioBancario(c());
  t->show();
  // setText does not emit editingFinished, which Qt sends when the user presses Enter or leaves
  // the field, so the signal is emitted by hand.
  auto sai = [](QLineEdit* e, const char* texto) {
    e->setText(QString::fromUtf8(texto));
    emit e->editingFinished();
  };
  // Browsing checks nothing.
  s_.clear();
  sai(t->EditCep, "1234");
  EXPECT_TRUE(s_.boxes().empty());

  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  // The number of digits decides the message: 11 are judged as a CPF, 14 as a CNPJ, and 12345 is
  // neither. A wrong CPF or CNPJ stays in the field to be corrected, whereas a wrong CEP or
  // municipality code is wiped.
  const struct {
    QLineEdit* campo;
    const char* texto;
    const char* mensagem;  // empty: accepted
    const char* fica;      // what the field holds afterwards
  } casos[] = {
      {t->EditCpfCnpj, "111.444.777-00", "CPF inválido, tente novamente.", "111.444.777-00"},
      {t->EditCpfCnpj, "11.222.333/0001-00", "CNPJ inválido, tente novamente.", "11.222.333/0001-00"},
      {t->EditCpfCnpj, "12345", "CPF ou CNPJ inválido, tente novamente.", "12345"},
      {t->EditCpfCnpj, "", "", ""},
      {t->EditCep, "8001-000", "Cep inválido, tente novamente.", ""},
      {t->EditCep, "80010-000", "", "80010-000"},
      {t->EditCodMunicipio, "411370", "Codigo do municipio inválido, tente novamente.", ""},
      {t->EditCodMunicipio, "", "", ""},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.texto);
    // Cleared for each case, so an empty lastText means that this very case raised no message.
    s_.clear();
    sai(k.campo, k.texto);
    EXPECT_EQ(s_.lastText(), k.mensagem);
    EXPECT_EQ(k.campo->text().toStdString(), k.fica);
  }

  // City and state both filled and no code: the code of the same state's city of that name.
  sai(t->EditCidade, "Londrina");
  EXPECT_TRUE(registro.pedidos.empty()) << "no state yet";
  sai(t->EditEstado, "PR");
  EXPECT_EQ(t->EditCodMunicipio->text(), "4113700");
  // A complete code would stop the next lookup, so it is emptied first.
  t->EditCodMunicipio->clear();
  sai(t->EditCidade, "São José dos Pinhais");
  // The name goes out without accents, yet it still has to match the register's accented,
  // upper-case answer.
  EXPECT_EQ(registro.pedidos.back(), "Sao Jose dos Pinhais/PR");
  EXPECT_EQ(t->EditCodMunicipio->text(), "4125506");
  // A code of 7 digits is kept without asking.
  const auto pedidos = registro.pedidos.size();
  sai(t->EditCidade, "Londrina");
  EXPECT_EQ(registro.pedidos.size(), pedidos);
  // The code of São José dos Pinhais stays although the city now reads Londrina.
  EXPECT_EQ(t->EditCodMunicipio->text(), "4125506");
  lib::DefineServicoConsultaCadastro(nullptr);
  t->close();
}

TEST_F(TelaConvenio, TheBirthdayListTakesThePeriodOfItsFourListsPresetToToday) {
  // The birth years all differ, so only day and month can decide. DELTA falls one day before the
  // fixed today, BETA six days after it and GAMA in July.
  c().execute("INSERT INTO tconveniobancario (Controle, Nome, Convenio, DataNascimento) VALUES (1, 'ALFA', '1', "
              "'1990-03-14'), (2, 'BETA', '2', '1985-03-20'), (3, 'GAMA', '3', '1970-07-01'), (4, 'DELTA', '4', "
              "'1999-03-13')");
  auto* t = new TF_ConvenioBancario(c());
  // The clock is replaced before the screen is shown, so that no preset can come from the real
  // date.
  t->hoje = [] { return rtl::Date{2025, 3, 14}; };
  t->show();
  // Names are read from column 1 in row order, so the comparisons below check the sorting as well.
  auto nomes = [t] {
    std::vector<std::string> n;
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i) n.push_back(t->DBGrid1->item(i, 1)->text().toStdString());
    return n;
  };
  const QList<QComboBox*> periodo{t->CBDiaInicial, t->CBMesInicial, t->CBDiaFinal, t->CBMesFinal};
  for (auto* l : periodo) EXPECT_TRUE(l->isHidden());
  t->ComboBoxCampos->setCurrentIndex(2);
  // A quick search is left active on purpose, to show that the birthday list drops it.
  t->EditCriterioRapido->setText("ALF");
  EXPECT_EQ(nomes(), (std::vector<std::string>{"ALFA"}));

  t->CBMalaDireta->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
  // it is emitted by hand.
  emit t->CBMalaDireta->activated(1);
  for (auto* l : periodo) EXPECT_FALSE(l->isHidden());
  EXPECT_EQ(t->CBDiaInicial->currentText(), "14");
  EXPECT_EQ(t->CBMesInicial->currentText(), "03");
  EXPECT_EQ(t->CBDiaFinal->currentText(), "14");
  EXPECT_EQ(t->CBMesFinal->currentText(), "03");
  EXPECT_EQ(t->ComboBoxCampos->currentIndex(), 0);
  EXPECT_FALSE(t->ComboBoxCampos->isEnabled());
  EXPECT_TRUE(t->EditCriterioRapido->isHidden());
  EXPECT_TRUE(t->LabelRegistros->isHidden());
  // Both ends of the period count: 14/03 to 14/03 still finds ALFA.
  EXPECT_EQ(nomes(), (std::vector<std::string>{"ALFA"}));

  // From 13/03 to 20/03, ordered by name; 01/07 is outside.
  t->CBDiaInicial->setCurrentIndex(12);
  // Positions start at 0, so 19 is day 20, just as 12 above is day 13. One activated signal after
  // both changes is enough to refresh the list.
  t->CBDiaFinal->setCurrentIndex(19);
  emit t->CBDiaFinal->activated(19);
  EXPECT_EQ(nomes(), (std::vector<std::string>{"ALFA", "BETA", "DELTA"}));

  t->CBMalaDireta->setCurrentIndex(0);
  emit t->CBMalaDireta->activated(0);
  for (auto* l : periodo) EXPECT_TRUE(l->isHidden());
  EXPECT_TRUE(t->ComboBoxCampos->isEnabled());
  EXPECT_FALSE(t->EditCriterioRapido->isHidden());
  EXPECT_EQ(t->EditCriterioRapido->text(), "");
  // All four rows are back, so the old ALF search was discarded and not merely hidden.
  EXPECT_EQ(nomes().size(), 4u);
  t->close();
}

TEST_F(TelaConvenio, TheAreaRegistersTheScreenAndFillsThePaymentsSlipStage) {
  boletos::registraTelasBoletos(c(), [this] {
    boletos::ContextoBoletos x;
    x.caminhoPadrao = pasta_.path().string();
    return x;
  });
  QWidget* w = ui::createScreen("TF_ConvenioBancario", nullptr);
  ASSERT_NE(w, nullptr);
  // inherits compares class names through Qt's meta-object, so the screen is recognised without a
  // cast.
  EXPECT_TRUE(w->inherits("TF_ConvenioBancario"));
  delete w;
  EXPECT_TRUE(static_cast<bool>(vendas::EmissaoBoletosPagamento()));
  // The slot is global, while the context function registered above refers to this fixture;
  // emptying it keeps it from being called after the fixture is gone.
  vendas::EmissaoBoletosPagamento() = nullptr;
}

TEST_F(TelaConvenio, ThePaymentScreenIssuesTheSlipsOfABoletoLineAfterItsSave) {
  boletos::registraTelasBoletos(c(), [this] {
    boletos::ContextoBoletos x;
    x.caminhoPadrao = pasta_.path().string();
    return x;
  });
  // The agreement, the payment type that points at it and a sale of 100.00 are all the data the
  // payment screen needs for this flow.
  const auto cb = convenio("0000001", "0000001", "0009999");
  tipo("BOLETO", "BOLETO", "0", 30, 30, 0, "NAO", cb);
  venda("000001", "100.00", {2026, 3, 2});
  auto t = std::make_unique<TF_EfetuaPagamento>(c());
  t->Documento = "NC";
  t->Numero = "000001";
  t->agora = [this] { return agora_; };
  t->show();
  QApplication::processEvents();
  t->activateWindow();
  // Focus and key handling depend on an active window, so the test stops here if the window is
  // never activated.
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
  t->DbTipoPagamento->setCurrentIndex(t->DbTipoPagamento->findText("BOLETO"));
  t->DbTipoPagamento->setFocus();
  // Keys are sent as events, not through setters, so that the screen's own handling of Return
  // runs.
  QTest::keyClick(t->DbTipoPagamento, Qt::Key_Return);
  QTest::keyClicks(t->EditParcela, "2");
  t->EditValorPago->setFocus();
  t->EditValorPago->clear();
  QTest::keyClicks(t->EditValorPago, "100,00");
  QTest::keyClick(t->EditValorPago, Qt::Key_Return);
  QApplication::processEvents();
  // The stage prints through the preview (or the print dialog): closed as it opens.
  QTimer fecha;
  // A modal dialog runs its own event loop inside the click, and the test would hang there. The
  // timer still fires in that loop and closes whichever modal window is not the payment screen
  // itself.
  QObject::connect(&fecha, &QTimer::timeout, [&t] {
    QWidget* m = QApplication::activeModalWidget();
    if (m && m != t.get()) m->close();
  });
  fecha.start(20);
  t->BotaoSalvar->click();
  fecha.stop();
  EXPECT_FALSE(s_.shownContaining("A emissão de boletos não está disponível nesta versão"));
  // The file name is built from the document, the number and the count of slips, 2 for the two
  // instalments.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(remessas_) / "NC 000001 2 Duplicata(s).rem"))
      << s_.lastText();
  // 100.00 in two instalments gives 50.00 each, and the numbers follow on from the agreement's
  // current 0000001.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Total, ' ', NossoNumero) ORDER BY NumParcela) FROM tcontasr"),
            "50.00 0000001,50.00 0000002");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto WHERE Registro = 'Remessa'"), "2");
  vendas::EmissaoBoletosPagamento() = nullptr;
}

}  // namespace
