// Service orders: numbering from the pool and the next number, the required fields, the
// screen's new, alter, delete and print with their rights, and the standard mode's fields.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "BaseDocumento.h"
#include "access/Logado.h"
#include "sales/FOrdemServico.h"
#include "sales/OrdemServico.h"

namespace {

// Flattens every page, band and element into one string, one text per line and empty ones skipped,
// so a test can look for a phrase in a printed document without knowing where the layout puts it.
std::string textos(const report::Document& d) {
  std::string t;
  for (const auto& p : d.pages)
    for (const auto& b : p.bands)
      for (const auto& e : b.elements)
        if (!e->plainText().isEmpty()) t += e->plainText().toStdString() + "\n";
  return t;
}

// Gives each test a company, a mechanic, a customer with one car and two roles. Role 1 has full
// access and is logged in; role 2 has none, and the screen test switches to it to see alter and
// delete refused.
class OrdemServico : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', NULL)");
    // The login is kept outside this class, so TearDown has to zero both values or the next test
    // would start with this one's rights.
    PapelLogado = 1;
    UsuarioLogado = 1;
    c().execute("INSERT INTO tempresa (Empresa, Rua, Numero, Bairro, Cidade, Estado, Telefone) VALUES "
                "('OFICINA BOA', 'Rua B', '5', 'Centro', 'Campinas', 'SP', '1932221111')");
    c().execute("INSERT INTO tmec (Nome) VALUES ('CARLOS')");
    c().execute("INSERT INTO fp_modelo (codigo_modelo, codigo_marca, modelo) VALUES (50, 5, 'GOL 1.0')");
    cli_ = cliente("JOSE DA SILVA");
    veiculo(cli_, "ABC1D23", "30");
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // A complete order without a number, which makes the save give it one. The vehicle is left empty
  // on purpose: the numbering test expects the save to fill it from the plate.
  vendas::OrdemServico ordem() {
    vendas::OrdemServico o;
    o.cliente = cli_;
    o.data = {2026, 3, 2};
    o.placa = "ABC1D23";
    o.defRelatado = "barulho na suspensão";
    return o;
  }
  std::int64_t cli_ = 0;
};

TEST_F(OrdemServico, NumbersComeFromThePoolThenTheNext) {
  std::vector<std::string> numeros;
  // A new order on each pass, so each save takes a fresh number: 000001 up to 000008.
  for (int i = 0; i < 8; ++i) {
    auto o = ordem();
    numeros.push_back(vendas::GravaOrdemServico(c(), o));
  }
  EXPECT_EQ(numeros.front(), "000001");
  EXPECT_EQ(numeros.back(), "000008");
  EXPECT_EQ(campo("SELECT Veiculo FROM tordemservico WHERE Numero = '000001'"), "GOL 1.0");  // from the plate
  // Deleting puts the number in tnumero. The next new order takes 000007 from there and empties
  // the pool; the one after it finds no pooled number and goes on from the highest, 000008, to
  // 000009.
  vendas::ExcluiOrdemServico(c(), "OS", "000007");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tordemservico WHERE Numero = '000007'"), "0");
  EXPECT_EQ(campo("SELECT Numero FROM tnumero WHERE Documento = 'OS'"), "000007");
  auto o = ordem();
  EXPECT_EQ(vendas::GravaOrdemServico(c(), o), "000007");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");
  o = ordem();
  EXPECT_EQ(vendas::GravaOrdemServico(c(), o), "000009");
  // An alteration keeps its number and rewrites the columns, an emptied one as NULL.
  o.defEncontrado = "amortecedor vazando";
  // The same object is saved again: the first save left its number in it, which is what makes the
  // second an alteration. The vehicle is cleared along with the plate.
  o.placa.clear();
  o.veiculo.clear();
  EXPECT_EQ(vendas::GravaOrdemServico(c(), o), "000009");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DefEncontrado, IFNULL(Placa, 'NULL')) FROM tordemservico WHERE Numero = '000009'"),
            "amortecedor vazando|NULL");
  // Eight saved, one deleted, then two new: 8 - 1 + 2 = 9. The alteration added no row.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tordemservico"), "9");
  EXPECT_THROW(vendas::ExcluiOrdemServico(c(), "OS", "000099"), std::runtime_error);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");  // nothing pooled for an order that was not there
}

// Each case takes the complete order, spoils one field and names the control that must be
// reported; an empty name means the order is accepted. A complaint of only blanks and a line break
// counts as empty.
TEST_F(OrdemServico, RequiredFields) {
  struct Caso {
    void (*muda)(vendas::OrdemServico&);
    bool oficina;
    const char* campo;
  } casos[] = {
      {[](vendas::OrdemServico&) {}, true, ""},
      {[](vendas::OrdemServico& o) { o.cliente = 0; }, true, "DbCliente"},
      {[](vendas::OrdemServico& o) { o.data = {}; }, true, "EditData"},
      {[](vendas::OrdemServico& o) { o.placa.clear(); }, true, "DbPlaca"},
      {[](vendas::OrdemServico& o) { o.placa.clear(); }, false, ""},  // the standard mode has no plate
      {[](vendas::OrdemServico& o) { o.defRelatado = "  \n"; }, true, "DBMemo1"},
  };
  for (const auto& k : casos) {
    auto o = ordem();
    k.muda(o);
    // The second argument is the workshop mode. The same missing plate is refused with true and
    // accepted with false.
    const auto r = vendas::RecusaOrdemServico(o, k.oficina);
    EXPECT_EQ(r ? r->campo : "", k.campo);
  }
}

TEST_F(OrdemServico, ScreenNewAlterDeleteAndPrint) {
  auto* t = new TF_OrdemServico(c());
  // The screen takes its clock from here, so the date proposed for a new order is the fixture's
  // and can be compared.
  t->agora = [this] { return agora_; };
  EXPECT_EQ(t->numeroMostrado(), "");
  EXPECT_FALSE(t->DbCliente->isEnabled());
  t->BitBtn5Click();
  EXPECT_TRUE(t->DbCliente->isEnabled());
  EXPECT_TRUE(t->EditKm->isEnabled());
  EXPECT_EQ(t->EditData->date(), QDate(2026, 3, 2));
  // Saving without the required fields is refused and the fields stay open.
  t->BtGravarClick();
  EXPECT_EQ(s_.lastText(), "O Cliente tem que ser preenchido.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tordemservico"), "0");
  // Choosing the plate brings its customer and model.
  t->DbPlaca->setCurrentIndex(t->DbPlaca->findText("ABC1D23"));
  // Setting the index from code moves no focus, so the exit handler that looks up the customer and
  // the model is called by hand.
  t->DbPlacaExit();
  EXPECT_EQ(t->DbCliente->currentText(), "JOSE DA SILVA");
  EXPECT_EQ(t->DBTextVeiculo->text(), "GOL 1.0");
  t->DbMecanico->setCurrentIndex(0);
  t->DBCombustivel->setCurrentIndex(t->DBCombustivel->findText("1/4"));
  t->EditKm->setText("52000");
  t->DBMemo1->setPlainText("freio fazendo barulho");
  t->BtGravarClick();
  EXPECT_EQ(t->numeroMostrado(), "000001");
  EXPECT_FALSE(t->DbCliente->isEnabled());
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, Cliente, Placa, Veiculo, NivelCombustivel, Km, DefRelatado) FROM "
                  "tordemservico"),
            "OS|" + std::to_string(cli_) + "|ABC1D23|GOL 1.0|1/4|52000|freio fazendo barulho");

  // A cancelled new order leaves nothing behind, neither a row nor a pooled number.
  t->BitBtn5Click();
  // Cancelling goes back to the order shown before, not to an empty screen.
  t->BtCancelarClick();
  EXPECT_EQ(t->numeroMostrado(), "000001");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tordemservico"), "1");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");

  std::vector<std::string> impressos;
  // Takes the place of the print display: the document's text is kept for the checks below.
  t->mostraImpressao = [&](report::Document d) { impressos.push_back(textos(d)); };
  t->BitBtn2Click();
  ASSERT_EQ(impressos.size(), 1u);
  for (const char* esperado : {"OFICINA BOA", "Ordem de Serviço", "Número: 000001", "Cliente: JOSE DA SILVA",
                               "Placa: ABC1D23", "Ano: /2020", "Km: 52000", "Mecanico: CARLOS", "freio fazendo barulho",
                               "Serviços Relatados:", "AUTORIZO A EXECUÇÃO"})
    EXPECT_NE(impressos[0].find(esperado), std::string::npos) << esperado << "\n" << impressos[0];

  // Alter and delete need their rights.
  PapelLogado = 2;
  // With role 2 the screen stays in "Navegando" and its fields closed; the delete that follows
  // leaves the row where it is.
  t->BitBtn4Click();
  EXPECT_EQ(t->Status, "Navegando");
  EXPECT_FALSE(t->DBMemo2->isEnabled());
  t->BitBtn1Click();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tordemservico"), "1");
  PapelLogado = 1;
  t->BitBtn4Click();
  EXPECT_TRUE(t->DBMemo2->isEnabled());
  t->DBMemo2->setPlainText("pastilhas gastas");
  t->BtGravarClick();
  EXPECT_EQ(campo("SELECT DefEncontrado FROM tordemservico WHERE Numero = '000001'"), "pastilhas gastas");
  // The answer has to be queued before the click, because the question is asked and answered
  // inside it.
  s_.queueAnswer(ui::Answer::Yes);
  t->BitBtn1Click();
  EXPECT_EQ(s_.lastText(), "Confirma a eliminação do Registro?");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tordemservico"), "0");
  // Deleting on the screen returns the number to the pool, as the direct call does in the
  // numbering test.
  EXPECT_EQ(campo("SELECT Numero FROM tnumero WHERE Documento = 'OS'"), "000001");
  EXPECT_EQ(t->numeroMostrado(), "");
  // The only order is gone, so there is nothing to print and the screen says so.
  t->BitBtn2Click();
  EXPECT_EQ(s_.lastText(), "Não existe nenhum registro para ser impresso.");
  delete t;
}

TEST_F(OrdemServico, StandardModeLeavesOutOdometerAndFuel) {
  setConfig("ModoOperacaoPadraoVorlenTipoSistema", "0");
  auto* t = new TF_OrdemServico(c());
  // A widget never shown reports itself as not visible, so without this call the two visibility
  // checks below would pass whatever the mode.
  t->show();
  EXPECT_FALSE(t->EditKm->isVisible());
  EXPECT_FALSE(t->DBCombustivel->isVisible());
  EXPECT_EQ(t->LabelMecanico->text(), "Tecnico");
  EXPECT_EQ(t->LabelPlaca->text(), "Modelo");
  EXPECT_EQ(t->LabelDefEncontrado->text(), "Defeito Encontrado Pelo Tecnico");
  t->BitBtn5Click();
  EXPECT_TRUE(t->DbCliente->isEnabled());
  // A new order opens the customer but not this field, which stays closed in this mode.
  EXPECT_FALSE(t->EditEqpto->isEnabled());
  delete t;
}

}  // namespace
