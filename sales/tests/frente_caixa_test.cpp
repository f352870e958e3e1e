// The counter sale driven by its keys under the offscreen platform: a sale rung up with
// "5*", "-" and Enter, saved with F8, paid through the payment screen's hand-off and
// printed as ESC/POS; the figures of its fields; the alteration and deletion checks.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace std::string_literals;

#include "BaseDocumento.h"
#include "access/Logado.h"
#include "boleto/print/tests/ferramentas.h"
#include "platform/report/pdf.h"
#include "platform/devices/escpos.h"
#include "platform/testing/cups_privado.h"
#include "platform/ui/screens.h"
#include "sales/CupomVenda.h"
#include "sales/FFrenteCaixa.h"
#include "frente_caixa_base.h"

namespace {

TEST_F(FrenteCaixa, VendaPeloTecladoAteOCupomEscPos) {
  std::filesystem::create_directories(pasta_);
  const auto arquivo = pasta_ / "impressora.bin";
  setConfig("VendaOrcModeloImpressaoCupomNaoFiscal", "1");
  setConfig("ImpressoraPadraoCupomNaoFiscal", arquivo.string());
  setConfig("VendaOrcImpCupomNaoFiscalQtdEspaco", "3");
  pag_.linhas = {{"50.00", "5.00"}, {"20.00", "0.00"}};
  auto t = abre();
  EXPECT_EQ(t->LabelStatus->text(), "CAIXA LIVRE");
  EXPECT_FALSE(t->EditCodigo->isVisible());

  tecla(t.get(), Qt::Key_F8);
  EXPECT_EQ(t->Status, "Inserindo");
  EXPECT_EQ(t->LabelStatus->text(), "VENDA EM ANDAMENTO");
  EXPECT_EQ(QApplication::focusWidget(), t->EditCodigo);
  EXPECT_EQ(t->LabelCliente->text(), "MARIA SOUZA");
  EXPECT_EQ(t->LabelVendedor->text(), "VENDEDOR");

  // "5*" and the barcode: five units; then the filter by its key, and "-" takes it out.
  digita(t.get(), "5*");
  EXPECT_EQ(t->EditQtd->text(), "5");
  EXPECT_EQ(t->EditCodigo->text(), "");
  item(t.get(), "7891000100103");
  item(t.get(), QString::number(filtro_));
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 2);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(3), "5,000");
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(6), "65,00");
  EXPECT_EQ(t->LabelTotalNota->text(), "80,00");
  // The tape keeps the supplier code read with the product.
  EXPECT_TRUE(t->Cupom->toPlainText().contains(QString("%1 | OL-530 13,00 x 5,000 = 65,00").arg(oleo_)))
      << t->Cupom->toPlainText().toStdString();
  EXPECT_TRUE(t->Cupom->toPlainText().contains("002 - FILTRO"));
  // The code field shows the removal in red from the "-" on.
  EXPECT_NE(t->EditCodigo->palette().color(QPalette::Base), QColor(Qt::red));
  digita(t.get(), "-");
  EXPECT_EQ(t->EditCodigo->palette().color(QPalette::Base), QColor(Qt::red));
  digita(t.get(), QString::number(filtro_));
  tecla(t.get(), Qt::Key_Return);
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  EXPECT_EQ(t->LabelTotalNota->text(), "65,00");
  // The tape loses the line taken out and keeps the other.
  EXPECT_FALSE(t->Cupom->toPlainText().contains("FILTRO")) << t->Cupom->toPlainText().toStdString();
  EXPECT_TRUE(t->Cupom->toPlainText().endsWith(QString("%1 | OL-530 13,00 x 5,000 = 65,00").arg(oleo_)))
      << t->Cupom->toPlainText().toStdString();

  // F8 saves: the payment screen is handed the sale's key, then the panel asks.
  tecla(t.get(), Qt::Key_F8);
  ASSERT_EQ(pag_.chamadas.size(), 1u);
  EXPECT_EQ(pag_.chamadas[0], (std::pair<std::string, std::string>{"NC", "000001"}));
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, Numero, Total, Cliente, Vendedor) FROM tvenda"),
            "NC|000001|65.00|" + std::to_string(cli_) + "|1");
  EXPECT_EQ(qtd(oleo_), "15");
  EXPECT_EQ(qtd(filtro_), "5");
  ASSERT_TRUE(t->PanelEscolha->isVisible());
  EXPECT_FALSE(t->EditCodigo->isEnabled());
  tecla(t.get(), Qt::Key_Return);  // the receipt
  EXPECT_FALSE(t->PanelEscolha->isVisible());
  EXPECT_EQ(t->Status, "Navegando");
  EXPECT_EQ(t->LabelStatus->text(), "CAIXA LIVRE");

  std::ifstream f(arquivo, std::ios::binary);
  std::stringstream lido;
  lido << f.rdbuf();
  const std::string texto = vendas::CupomVendaEscPos(c(), "NC", "000001", vendas::LeEmpresaVenda(c()), false, agora_);
  EXPECT_EQ(lido.str(), devices::EscPosDeTags(texto, 3, 48));
  // Received 50,00 + 5,00 + 20,00; the change is the sale's 5,00 (not the last line's 0,00).
  EXPECT_NE(texto.find("Rec: R$ 75,00 Troco: R$ 5,00"), std::string::npos) << texto;
  std::filesystem::remove_all(pasta_);
}

TEST_F(FrenteCaixa, QuantidadeAntesDoCodigo) {
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  struct Caso {
    const char* digitado;
    const char* qtd;
    bool recusa;
  } casos[] = {{"0*", "1", true}, {"1000*", "1", true}, {"x*", "1", true}, {"999*", "999", false}, {"2,5*", "2,5", false}};
  for (const auto& k : casos) {
    s_.clear();
    t->EditQtd->setText("7");
    digita(t.get(), k.digitado);
    EXPECT_EQ(t->EditQtd->text(), k.qtd) << k.digitado;
    EXPECT_EQ(t->EditCodigo->text(), "") << k.digitado;
    EXPECT_EQ(s_.lastText() == "Quantidade inválida.", k.recusa) << k.digitado;
  }
}

TEST_F(FrenteCaixa, FigurasDosCamposDoItemEDoCabecalho) {
  const auto caro = produto("PNEU", "50", "100", "10", "00 - MERCADORIA", ", DescMaximo", ", 20");
  const auto outro = produto("RODA", "90", "200", "10");
  const auto camara = produto("CAMARA", "60", "150", "10");
  setConfig("DiminuiValorVendaViraDesconto", "SIM");
  setConfig("PermiteFrenteCaixaSemEstoque", "NAO");  // read as the sale starts
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  // 90,00 typed over a list price of 100,00 at DescMaximo 20: price 100,00, discount 10,00 (10 %).
  // Tab leaves the code for the line's own fields (Enter would ring it up at once).
  digita(t.get(), QString::number(caro));
  tecla(t.get(), Qt::Key_Tab);
  tecla(t.get(), Qt::Key_Return);
  t->EditCusto->selectAll();
  digita(t.get(), "90,00");
  tecla(t.get(), Qt::Key_Return);
  EXPECT_EQ(t->EditCusto->text(), "100,00");
  EXPECT_EQ(t->EditDescV->text(), "10,00");
  EXPECT_EQ(t->EditDescP->text(), "10,00");
  tecla(t.get(), Qt::Key_Return);
  tecla(t.get(), Qt::Key_Return);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(6), "90,00");
  // Above the stock with PermiteFrenteCaixaSemEstoque "NAO": refused, the quantity emptied
  // and kept; 10 units pass.
  digita(t.get(), QString::number(outro));
  tecla(t.get(), Qt::Key_Tab);
  t->EditQtd->selectAll();
  digita(t.get(), "11");
  tecla(t.get(), Qt::Key_Return);
  EXPECT_TRUE(s_.shownContaining("Não existe esta quantidade no estoque.")) << s_.lastText();
  EXPECT_EQ(t->EditQtd->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), t->EditQtd);
  digita(t.get(), "1");
  for (int i = 0; i < 4; ++i) tecla(t.get(), Qt::Key_Return);
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 2);

  // The header discount: 30,00 over subtotals 100,00 and 200,00 is 10,00 and 20,00;
  // "10" then "P" over 300,00 is 30,00 as well, and over 250,00 it is 25,00.
  tecla(t.get(), Qt::Key_F4);
  t->EditValorDesconto->setFocus();
  t->EditValorDesconto->selectAll();
  digita(t.get(), "30");
  t->EditOutrasDesp->setFocus();
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(5), "10,00");
  EXPECT_EQ(t->ListViewItems->topLevelItem(1)->text(5), "20,00");
  EXPECT_EQ(t->LabelTotalNota->text(), "270,00");
  t->EditValorDesconto->setFocus();
  t->EditValorDesconto->selectAll();
  digita(t.get(), "10");
  tecla(t.get(), Qt::Key_P);
  EXPECT_EQ(t->EditValorDesconto->text(), "30,00");
  EXPECT_EQ(QApplication::focusWidget(), t->EditOutrasDesp);
  // The 200,00 wheel out, a 150,00 tube in: subtotals 100,00 and 150,00.
  t->EditCodigo->setFocus();
  digita(t.get(), "-" + QString::number(outro));
  tecla(t.get(), Qt::Key_Return);
  item(t.get(), QString::number(camara));
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 2);
  EXPECT_EQ(t->ListViewItems->topLevelItem(1)->text(4), "150,00");
  tecla(t.get(), Qt::Key_F4);
  ASSERT_TRUE(t->PanelPrincipal->isVisible());
  t->EditValorDesconto->setFocus();
  t->EditValorDesconto->selectAll();
  digita(t.get(), "10");
  tecla(t.get(), Qt::Key_P);
  EXPECT_EQ(t->EditValorDesconto->text(), "25,00");
}

// A product without a maximum discount of its own (the filter, 15,00) never sells below
// zero: an item discount of 20,00 stops at the item's value, and a general discount of
// "150" then "P" is refused naming the line; the sale is saved at what it is worth.
TEST_F(FrenteCaixa, NenhumDescontoLevaAVendaAbaixoDeZero) {
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  // Tab leaves the code for the line's own fields (Enter would ring it up at once).
  digita(t.get(), QString::number(filtro_));
  tecla(t.get(), Qt::Key_Tab);
  for (int i = 0; i < 3; ++i) tecla(t.get(), Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), t->EditDescV);
  s_.clear();
  t->EditDescV->selectAll();
  digita(t.get(), "20");
  tecla(t.get(), Qt::Key_Return);
  EXPECT_TRUE(s_.shownContaining("O Desconto não pode ser maior que 100%.")) << s_.lastText();
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(5), "15,00");
  EXPECT_EQ(t->LabelTotalNota->text(), "0,00");
  // The item again at no discount, then the general discount.
  digita(t.get(), "-" + QString::number(filtro_));
  tecla(t.get(), Qt::Key_Return);
  item(t.get(), QString::number(filtro_));
  tecla(t.get(), Qt::Key_F4);
  t->EditValorDesconto->setFocus();
  t->EditValorDesconto->selectAll();
  s_.clear();
  digita(t.get(), "150");
  tecla(t.get(), Qt::Key_P);
  EXPECT_TRUE(s_.shownContaining("O Desconto não pode ser maior que 100%.\n\nItem: FILTRO")) << s_.lastText();
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(5), "0,00");
  EXPECT_EQ(t->LabelTotalNota->text(), "15,00");
  tecla(t.get(), Qt::Key_F8);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Total, Desconto) FROM tvenda"), "15.00|0.00") << s_.lastText();
}

TEST_F(FrenteCaixa, ProdutoQueSaiuDoCadastroRecusaAGravacao) {
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  item(t.get(), QString::number(oleo_));
  item(t.get(), QString::number(filtro_));
  c().execute("DELETE FROM tproduto WHERE Controle = :pC", {{"pC", filtro_}});
  tecla(t.get(), Qt::Key_F8);
  EXPECT_TRUE(s_.shownContaining("Erro de localização no item FILTRO")) << s_.lastText();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "0");
  EXPECT_EQ(qtd(oleo_), "20");
  EXPECT_EQ(t->Status, "Inserindo");
  EXPECT_EQ(t->ListViewItems->topLevelItemCount(), 2);
  EXPECT_TRUE(pag_.chamadas.empty());
}

TEST_F(FrenteCaixa, NumeroDigitadoQueJaExisteEncerraAVendaSemTocarNaOutra) {
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Total, Edit) VALUES ('NC', '000013', :pC, 10, 'A')",
              {{"pC", cli_}});
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  tecla(t.get(), Qt::Key_F4);
  t->EditNumero->setFocus();
  digita(t.get(), "12");
  t->CbCliente->setFocus();
  EXPECT_EQ(t->EditNumero->text(), "000012");
  t->EditNumero->setFocus();
  t->EditNumero->selectAll();
  digita(t.get(), "13");
  t->CbCliente->setFocus();
  EXPECT_EQ(s_.lastText(), "Atenção ja existe uma venda com este numero, consulte o ja existente.");
  EXPECT_EQ(t->Status, "Navegando");
  EXPECT_EQ(campo("SELECT Edit FROM tvenda WHERE Numero = '000013'"), "A");
}

TEST_F(FrenteCaixa, AlteracaoEExclusaoComSuasRecusas) {
  setConfig("FrenteCaixaImprimeCupomSemPerguntar", "ESC");
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  digita(t.get(), "3*");
  item(t.get(), QString::number(oleo_));
  tecla(t.get(), Qt::Key_F8);
  EXPECT_FALSE(t->PanelEscolha->isVisible());  // "ESC": no document, no panel
  EXPECT_EQ(t->Status, "Navegando");
  EXPECT_EQ(qtd(oleo_), "17");
  const std::string n = "000001";

  // A free payment line with its cash entry, and one whose cash entry lies in a closed
  // cycle: the alteration takes the first whole and keeps the second.
  const auto livre = c().execute("INSERT INTO trecebimento (Documento, Numero, Valor) VALUES ('NC', :pN, 20)", {{"pN", n}}).lastInsertId;
  const auto travado = c().execute("INSERT INTO trecebimento (Documento, Numero, Valor) VALUES ('NC', :pN, 19)", {{"pN", n}}).lastInsertId;
  c().execute("INSERT INTO tcaixa (DocOrigem, NumOrigem, Credito, Recebimento) VALUES ('NC', :pN, 20, :pR)",
              {{"pN", n}, {"pR", static_cast<std::int64_t>(livre)}});
  c().execute("INSERT INTO tcaixaabertfecham (Status) VALUES ('Fechado')");
  c().execute("INSERT INTO tcaixa (DocOrigem, NumOrigem, Credito, Recebimento, CaixaAbertFecham) VALUES ('NC', :pN, "
              "19, :pR, LAST_INSERT_ID())",
              {{"pN", n}, {"pR", static_cast<std::int64_t>(travado)}});

  struct Recusa {
    const char* preparo;
    const char* texto;
  } recusas[] = {
      {"UPDATE tvenda SET DocFiscal = 'NFC-E', NumFiscal = '000000001'",
       "Esta venda possui documento fiscal emitido e não pode ser alterada."},
      {"UPDATE tvenda SET Edit = 'E'", "Esta venda esta sendo excluida por outro usuario."},
  };
  for (const auto& r : recusas) {
    c().execute(r.preparo);
    s_.queueInput(std::string("NC"));
    s_.queueInput(std::string("1"));
    tecla(t.get(), Qt::Key_F10);
    EXPECT_EQ(s_.lastText(), r.texto);
    EXPECT_EQ(t->Status, "Navegando");
    c().execute("UPDATE tvenda SET DocFiscal = NULL, NumFiscal = NULL, Edit = NULL");
  }
  s_.queueInput(std::string("NC"));
  s_.queueInput(std::string("1"));
  s_.queueAnswer(ui::Answer::Yes);
  tecla(t.get(), Qt::Key_F10);
  ASSERT_EQ(t->Status, "Alterando");
  EXPECT_EQ(campo("SELECT Edit FROM tvenda"), "A");
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  item(t.get(), QString::number(filtro_));
  tecla(t.get(), Qt::Key_F8);
  EXPECT_EQ(t->Status, "Navegando");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total, IFNULL(Edit, '-')) FROM tvenda"), n + "|54.00|-");
  EXPECT_EQ(qtd(oleo_), "17");
  EXPECT_EQ(qtd(filtro_), "4");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Valor ORDER BY Controle) FROM trecebimento"), "19.00");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Credito ORDER BY Controle) FROM tcaixa"), "19.00");

  // Deletion: an approved card payment refuses it; then it goes with its stock.
  c().execute("UPDATE trecebimento SET Tef = 'S'");
  s_.queueInput(std::string("NC"));
  s_.queueInput(std::string("1"));
  tecla(t.get(), Qt::Key_F12);
  EXPECT_EQ(s_.lastText(), "Esta venda possui recebimento TEF ativo e não pode ser excluida.");
  c().execute("UPDATE trecebimento SET Tef = NULL");
  s_.queueInput(std::string("NC"));
  s_.queueInput(std::string("1"));
  s_.queueAnswer(ui::Answer::Yes);
  tecla(t.get(), Qt::Key_F12);
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "0");
  EXPECT_EQ(qtd(oleo_), "20");
  EXPECT_EQ(qtd(filtro_), "5");
  EXPECT_EQ(campo("SELECT Numero FROM tnumero WHERE Documento = 'NC'"), n);
}

TEST_F(FrenteCaixa, TeclasDosModosEDoPainel) {
  auto t = abre();
  // The idle prompts cycle, each followed by a blank.
  const QStringList livre{"CAIXA LIVRE", "TECLE F8 PARA INICIAR VENDA", "OU TECLE ESC PARA SAIR", "CAIXA LIVRE"};
  for (int i = 1; i < livre.size(); ++i) {
    t->Timer1Timer();  // hidden
    t->Timer1Timer();  // the next text shows
    EXPECT_EQ(t->LabelStatus->text(), livre[i]);
  }
  tecla(t.get(), Qt::Key_F9);  // nothing outside a new sale
  EXPECT_EQ(t->Status, "");
  tecla(t.get(), Qt::Key_F8);
  item(t.get(), QString::number(oleo_));
  // Esc asks; "no" keeps the sale, F9 "yes" drops it.
  tecla(t.get(), Qt::Key_Escape);
  EXPECT_EQ(s_.lastText(), "Confirma realmente cancelar a inclusão desta venda?");
  EXPECT_EQ(t->Status, "Inserindo");
  EXPECT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  s_.queueAnswer(ui::Answer::Yes);
  tecla(t.get(), Qt::Key_F9);
  EXPECT_EQ(s_.lastText(), "Confirma realmente excluir a inclusão desta venda balcão?");
  EXPECT_EQ(t->Status, "Navegando");
  EXPECT_EQ(t->LabelStatus->text(), "CAIXA LIVRE");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "0");

  // The panel's fiscal keys start the document's issue, which stops here at what this
  // installation lacks (the SAT device, the settings of the NFC-e and NF-e, a service in the
  // sale for the NFS-e). Each ends the sale all the same.
  struct Caso {
    Qt::Key tecla;
    const char* texto;
  } casos[] = {{Qt::Key_1, "O aparelho SAT desta estação não está configurado"},
               {Qt::Key_3, "Antes de emitir a NFC-e é preciso configurar:"},
               {Qt::Key_7, "Não existe nenhum serviço lançado nesta venda."},
               {Qt::Key_9, "Antes de emitir a NF-e é preciso configurar:"}};
  for (const auto& k : casos) {
    tecla(t.get(), Qt::Key_F8);
    item(t.get(), QString::number(filtro_));
    tecla(t.get(), Qt::Key_F8);
    ASSERT_TRUE(t->PanelEscolha->isVisible()) << k.texto;
    tecla(t.get(), Qt::Key_A);  // not a panel key
    EXPECT_TRUE(t->PanelEscolha->isVisible());
    tecla(t.get(), k.tecla);
    EXPECT_EQ(s_.lastText().rfind(k.texto, 0), 0u) << s_.lastText();
    EXPECT_FALSE(t->PanelEscolha->isVisible());
    EXPECT_EQ(t->Status, "Navegando");
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "4");
  EXPECT_EQ(qtd(filtro_), "1");
  // Esc with no sale open closes the screen without asking.
  s_.clear();
  tecla(t.get(), Qt::Key_Escape);
  EXPECT_FALSE(t->isVisible());
  EXPECT_TRUE(s_.boxes().empty());
}

TEST_F(FrenteCaixa, BalancaPeloCtrl) {
  c().execute("INSERT INTO tconfigura (Controle, BalancaTipo, BalancaPorta, BalancaBaudRate) VALUES (1, 'FILIZOLA', "
              "'COM3', '4800')");
  auto t = abre();
  std::vector<std::string> pedidos;
  std::vector<std::thread::id> threads;
  bool falha = false;
  t->lePeso = [&](const std::string& porta, int baud, int tempo) {
    pedidos.push_back(porta + "|" + std::to_string(baud) + "|" + std::to_string(tempo));
    threads.push_back(std::this_thread::get_id());
    if (falha) throw std::runtime_error("A balança não respondeu em 2000 ms.");
    return *rtl::Decimal::parseDisplay("1,25");
  };
  tecla(t.get(), Qt::Key_F8);
  digita(t.get(), QString::number(oleo_));
  tecla(t.get(), Qt::Key_Tab);
  tecla(t.get(), Qt::Key_Control);
  EXPECT_EQ(t->EditQtd->text(), "1,250");
  EXPECT_EQ(s_.waitMessages().back(), "Realizando leitura do peso na balança aguarde...");
  falha = true;
  tecla(t.get(), Qt::Key_Control);
  EXPECT_EQ(t->EditQtd->text(), "1,250");  // unchanged
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de realizar leitura do peso na balança."));
  EXPECT_TRUE(s_.shownContaining("A balança não respondeu em 2000 ms."));
  EXPECT_EQ(pedidos, (std::vector<std::string>{"COM3|4800|2000", "COM3|4800|2000"}));
  // The port is read off the screen's thread.
  for (const auto& id : threads) EXPECT_NE(id, std::this_thread::get_id());
  for (int i = 0; i < 4; ++i) tecla(t.get(), Qt::Key_Return);
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(6), "16,25");  // 1,250 x 13,00
}

// The receipt as a report ("0") on the installed printer the setting names: its PDF, read
// back as text, holds the items, the total and what was received with the sale's change.
TEST_F(FrenteCaixa, CupomEmRelatorioLidoDoPdf) {
  setConfig("VendaOrcModeloImpressaoCupomNaoFiscal", "0");
  setConfig("ImpressoraPadraoCupomNaoFiscal", "BALCAO");
  pag_.linhas = {{"50.00", "5.00"}, {"20.00", "0.00"}};
  auto t = abre();
  std::vector<std::string> impressoras;
  QString texto;
  t->impressorasInstaladas = [] { return std::vector<std::string>{"PDF", "\\\\SERVIDOR\\BALCAO"}; };
  t->imprimeRelatorio = [&](const report::Document& d, const std::string& impressora, int copias) {
    impressoras.push_back(impressora + "|" + std::to_string(copias));
    testing_support::TempDir dir;
    const QString pdf = QString::fromStdString((dir / "cupom.pdf").string());
    report::writePdf(d, pdf);
    texto = boleto::ferramentas::pdfParaTexto(pdf).simplified();
  };
  tecla(t.get(), Qt::Key_F8);
  digita(t.get(), "5*");
  item(t.get(), "7891000100103");
  item(t.get(), QString::number(filtro_));
  tecla(t.get(), Qt::Key_F8);
  ASSERT_TRUE(t->PanelEscolha->isVisible());
  tecla(t.get(), Qt::Key_Return);
  EXPECT_EQ(impressoras, std::vector<std::string>{"\\\\SERVIDOR\\BALCAO|1"});
  for (const char* trecho : {"OLEO 5W30", "FILTRO", "65,00", "15,00", "80,00", "Recebido.: R$ 75,00",
                             "Troco: R$ 5,00", "000001"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << texto.toStdString();
  EXPECT_FALSE(texto.contains("Troco: R$ 0,00")) << texto.toStdString();
  EXPECT_EQ(t->Status, "Navegando");
}

TEST_F(FrenteCaixa, CupomNaFilaRawDoServidorDeImpressao) {
  testing_support::CupsPrivado cups;
  if (!cups.erro.empty()) GTEST_SKIP() << cups.erro;
  c().execute("INSERT INTO ttipopagamento (Controle, Nome, QtdImprimeCupom) VALUES (1, 'DINHEIRO', 2)");
  setConfig("VendaOrcModeloImpressaoCupomNaoFiscal", "1");
  setConfig("ImpressoraPadraoCupomNaoFiscal", "fila");
  setConfig("VendaOrcImpCupomNaoFiscalQtdEspaco", "4");
  setConfig("FrenteCaixaImprimeCupomSemPerguntar", "F8");
  pag_.linhas = {{"13.00", "0.00"}};
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  item(t.get(), QString::number(oleo_));
  tecla(t.get(), Qt::Key_F8);
  EXPECT_FALSE(t->PanelEscolha->isVisible());
  EXPECT_EQ(t->Status, "Navegando");
  const std::string esperado = devices::EscPosDeTags(
      vendas::CupomVendaEscPos(c(), "NC", "000001", vendas::LeEmpresaVenda(c()), false, agora_), 4, 48);
  const std::string recebido = cups.espera(esperado.size());
  EXPECT_EQ(recebido, esperado);
  // Two copies in one job, each ending with four lines fed and a full cut.
  std::size_t cortes = 0;
  for (auto p = recebido.find("\x1dV\x00"s); p != std::string::npos; p = recebido.find("\x1dV\x00"s, p + 1)) ++cortes;
  EXPECT_EQ(cortes, 2u);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM trecebimento"), "1");
}

TEST_F(FrenteCaixa, ImpressoraQueFalhaDizQueFalhou) {
  setConfig("VendaOrcModeloImpressaoCupomNaoFiscal", "1");
  setConfig("ImpressoraPadraoCupomNaoFiscal", "/nao/existe/lp0");
  setConfig("VendaOrcImpCupomNaoFiscalQtdEspaco", "0");
  setConfig("FrenteCaixaPermitiImpressaoSemPgtInformado", "SIM");
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  item(t.get(), QString::number(oleo_));
  tecla(t.get(), Qt::Key_F8);
  tecla(t.get(), Qt::Key_Return);
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de imprimir cupom não fiscal.")) << s_.lastText();
  EXPECT_TRUE(s_.shownContaining("/nao/existe/lp0"));
  EXPECT_EQ(t->Status, "Navegando");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "1");  // the sale stays saved
}

TEST_F(FrenteCaixa, FigurasDaGravacao) {
  // The header of two lines: a part of 300,00 (cost 180,00, commission 5 %) and a service
  // of 100,00 (commission 10 %).
  const auto peca = produto("AMORTECEDOR", "180", "300", "10", "00 - MERCADORIA", ", Validade, Durabilidade",
                            ", '12', 40000");
  const auto servico = produto("MAO DE OBRA", "0", "100", "0", "09 - SERVICOS");
  c().execute("UPDATE tproduto SET Comissao = 5 WHERE Controle = :pC", {{"pC", peca}});
  c().execute("UPDATE tproduto SET Comissao = 10 WHERE Controle = :pC", {{"pC", servico}});
  const auto cli = cliente("JOAO");
  veiculo(cli, "ABC1234", "50");
  setConfig("FrenteCaixaDefiniAutoClientePadrao", std::to_string(cli));
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  item(t.get(), QString::number(peca));
  item(t.get(), QString::number(servico));
  tecla(t.get(), Qt::Key_F4);
  t->DBVeiculo->setCurrentIndex(t->DBVeiculo->findText("ABC1234"));
  tecla(t.get(), Qt::Key_F8);
  EXPECT_EQ(s_.lastText(), "A Kilometragem tem que ser preenchido.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "0");
  t->EditKm->setText("12000");
  tecla(t.get(), Qt::Key_F8);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Valor, Total, CustoReal, Comissao, TotalMO, TotalMT, VlrMargem, Margem, Placa, "
                  "Km) FROM tvenda"),
            "400.00|400.00|180.00|25.00|100.00|300.00|195.00|48.75|ABC1234|12000");
  // 40 000 km at 50 km a day is 800 days, 12 months 360 days: the earlier, a working
  // Thursday, is the maintenance date.
  EXPECT_EQ(campo("SELECT Agendamento FROM titemvenda WHERE NumMaterial = :pP", {{"pP", peca}}), "2027-02-25");
}

TEST_F(FrenteCaixa, DesmembramentoESucataDaVendaAteAExclusao) {
  const auto generico = produto("PNEU GENERICO", "100", "200", "10");
  const auto parte = produto("SERVICO MONTAGEM", "0", "0", "100");
  const auto carcaca = produto("CARCACA", "0", "0", "0");
  setConfig("ProdutoRegraDesmembramento", std::to_string(parte));
  setConfig("IncrementaEstoqueSucata", "SIM");
  setConfig("FrenteCaixaImprimeCupomSemPerguntar", "ESC");
  c().execute("INSERT INTO tprodutoregcom (Produto, CustoInicial, CustoFinal, Lucro, Desmembra) VALUES (:pP, 50, 150, "
              "100, 30)",
              {{"pP", generico}});
  c().execute("INSERT INTO tprodutosuccar (ProdutoSucata, Tipo, Codigo, Qtd) VALUES (:pS, 'Produto', :pP, 1.5)",
              {{"pS", carcaca}, {"pP", generico}});
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  digita(t.get(), "2*");
  item(t.get(), QString::number(generico));
  // 200,00 split at 30 %: 140,00 stay with the product, 60,00 go to the split line.
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 2);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(2), "140,00");
  EXPECT_EQ(t->ListViewItems->topLevelItem(1)->text(2), "60,00");
  EXPECT_EQ(t->ListViewItems->topLevelItem(1)->text(3), "2,000");
  EXPECT_EQ(t->LabelTotalNota->text(), "400,00");
  s_.queueAnswer(ui::Answer::Yes);  // the customer left every old casing
  tecla(t.get(), Qt::Key_F8);
  EXPECT_TRUE(s_.shownContaining("Confirma que o cliente deixou na loja todas as carcaças antigas")) << s_.lastText();
  EXPECT_EQ(pag_.chamadas.size(), 1u);
  // 2 sold x 1,5 casings each.
  EXPECT_EQ(qtd(carcaca), "3");
  EXPECT_EQ(campo("SELECT MovSucata FROM titemvenda WHERE NumMaterial = :pP", {{"pP", generico}}), "2");
  // The deletion takes back MovSucata x the rule's casings: 2 x 1 once the rule says 1.
  c().execute("UPDATE tprodutosuccar SET Qtd = 1");
  s_.queueInput(std::string("NC"));
  s_.queueInput(std::string("1"));
  s_.queueAnswer(ui::Answer::Yes);
  tecla(t.get(), Qt::Key_F12);
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_EQ(qtd(carcaca), "1");
  EXPECT_EQ(qtd(generico), "10");
  EXPECT_EQ(qtd(parte), "100");
}

}  // namespace
