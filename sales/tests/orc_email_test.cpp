// The quote's "E-&mail": the shared dialog filled with the quote's listing, its A4 print
// as a PDF, and the message the loopback SMTP server receives from it.
#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "BaseDocumento.h"
#include "access/Logado.h"
#include "company/FEnvioOrcam.h"
#include "platform/net/tests/smtp_test_server.h"
#include "sales/CupomOrcamento.h"
#include "sales/EmailOrcamento.h"
#include "sales/FListOrc.h"
#include "sales/FOrc.h"

namespace {

// Takes a saved quote through its ways out: the e-mail with a PDF attached, the receipt as printer
// text or as a report, and the search that lists it by number. SetUp stores the company, the
// customer and three products, and grava saves one quote from them that each test works on. The
// tests drive the screens by calling their click handlers, after replacing hooks such as the
// clock, the printer name and the display of a dialog with lambdas. On TF_Orc the grid has to be
// filled with BotaoConsultarClick and a row selected before a button can act on it.
class EmailOrc : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    // The role's code and the two globals below go together: PapelLogado must name a role with
    // full access for the screens to act as a logged-in user.
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    c().execute("INSERT INTO tempresa (Empresa, Email) VALUES ('AUTO PECAS SOL', 'contato@sol.com.br')");
    c().execute("INSERT INTO tconfigemail (Padrao) VALUES ('S')");
    cli_ = cliente("JOSE DA SILVA");
    // The second address is malformed on purpose; the dialog must leave it out.
    c().execute("UPDATE tcli SET Email = 'jose@cliente.com', Email2 = 'jose@' WHERE Controle = :pC", {{"pC", cli_}});
    oleo_ = produto("OLEO 5W30", "20", "40", "10");
    // The name has 55 characters, more than the 43 the listing has room for.
    longo_ = produto("JOGO DE PASTILHAS DE FREIO DIANTEIRAS CERAMICAS PREMIUM", "50", "120", "10");
    mo_ = produto("MAO DE OBRA TROCA", "0", "80", "0", "09 - SERVICOS");
    // The lambda captures this, so the registration is good only while this fixture lives; each
    // test's SetUp replaces it. The account is read when the dialog asks for it.
    empresa::registraTelaEnvioEmail(
        c(), [this] { return empresa::ContaPadrao{conta_, "vorlen@sol.com.br"}; },
        [] { return jobs::ContextoHTML{"https://vorlen.test"}; });
  }
  // The globals outlive the fixture, so a later test would start as this user if they were not
  // reset.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // Saves a new quote at each call. The rows are 2 x 40 = 80, 120 - 10 = 110 and 80: 280 before
  // the discount of 10, and 270 in total.
  std::string grava() {
    const auto v = veiculo(cli_, "ABC1D23", "30");
    auto o = orcamento(cli_, {2026, 3, 1}, {{oleo_, "40,00", "2", "0"}, {longo_, "120,00", "1", "10,00"},
                                            {mo_, "80,00", "1", "0"}});
    o.veiculo = v;
    o.placa = "ABC1D23";
    o.modeloVeiculo = "GOL 1.0";
    o.obs = "Cliente aguarda";
    return vendas::GravaOrcamento(c(), o, false, agora_);
  }
  // Decodes the first MIME part of the given type, or gives an empty text when there is none. The
  // body runs from the blank line after the headers to the next "--", which opens the boundary;
  // base64 has no hyphen, so the body cannot end early. Qt's decoder skips the line breaks inside
  // it.
  static std::string parte(const std::string& d, const std::string& tipo) {
    const auto ini = d.find("Content-Type: " + tipo);
    if (ini == std::string::npos) return {};
    const auto corpo = d.find("\r\n\r\n", ini) + 4;
    return QByteArray::fromBase64(QByteArray::fromStdString(d.substr(corpo, d.find("--", corpo) - corpo)))
        .toStdString();
  }

  // Must stay declared before conta_, whose initializer asks it for the port: members are built in
  // order of declaration.
  testing_support::SmtpTestServer smtp_{"vorlen@sol.com.br", "segredo"};
  net::SmtpAccount conta_{"127.0.0.1", smtp_.port(), net::SmtpSecurity::None, "vorlen@sol.com.br", "segredo"};
  std::int64_t cli_ = 0, oleo_ = 0, longo_ = 0, mo_ = 0;
  QTemporaryDir pasta_;
};

TEST_F(EmailOrc, ListingLinesInBothModes) {
  const std::string n = grava();
  const auto oficina = vendas::MensagemEmailOrcamento(c(), n, "AUTO PECAS SOL", true);
  // All amounts start after 59 characters. In a row that is 10 for the code, a space, 43 for the
  // description, a space, the one-digit quantity and three spaces; in the totals it is the indent
  // plus the label, as 47 + 12 for "Sub. Total: ". Rows show the net value, 110 for the second,
  // while the subtotal is taken before the discount.
  const std::vector<std::string> esperado{
      "AUTO PECAS SOL",
      "Relatorio de Orcamento Numero: " + n,
      "Para: JOSE DA SILVA",
      "",
      "Placa:   ABC1D23",
      "Veiculo: GOL 1.0",
      "",
      "Controle   Descrição:                                  Qtd R$ Valor",
      "",
      // The code padded to 10, the description cut to 43, the quantity in its short form.
      std::to_string(oleo_) + std::string(10 - std::to_string(oleo_).size(), ' ') + " " + "OLEO 5W30" +
          std::string(34, ' ') + " 2   R$ 80,00",
      std::to_string(longo_) + std::string(10 - std::to_string(longo_).size(), ' ') + " " +
          "JOGO DE PASTILHAS DE FREIO DIANTEIRAS CERAM" + " 1   R$ 110,00",
      std::to_string(mo_) + std::string(10 - std::to_string(mo_).size(), ' ') + " " + "MAO DE OBRA TROCA" +
          std::string(26, ' ') + " 1   R$ 80,00",
      "",
      std::string(47, ' ') + "Sub. Total: R$ 280,00",
      std::string(49, ' ') + "Desconto: R$ 10,00",
      std::string(52, ' ') + "Total: R$ 270,00",
      "",
      "Cliente aguarda"};
  EXPECT_EQ(oficina, esperado);
  // The standard mode: no vehicle lines, its own column titles.
  const auto padrao = vendas::MensagemEmailOrcamento(c(), n, "AUTO PECAS SOL", false);
  // The three lines missing are the plate, the vehicle and the blank line after them, so the first
  // item moves from index 9 to 6. The size is asserted first because the lines are then read by
  // index.
  ASSERT_EQ(padrao.size(), esperado.size() - 3);
  EXPECT_EQ(padrao[4], "Controle   Descrição dos Items                         Qtd    Valor");
  EXPECT_EQ(padrao[6], esperado[9]);
}

TEST_F(EmailOrc, TheQuoteGoesWithItsPdfAndTheCustomersValidAddress) {
  const std::string n = grava();
  setConfig("VendaOrcModeloImpressaoA4", "1");
  setConfig("ModoOperacaoPadraoVorlenTipoSistema", "1");
  auto* t = new TF_Orc(c());
  // Fixes the screen's clock to the test's own time.
  t->agora = [this] { return agora_; };
  t->pastaTemp = pasta_.path().toStdString();
  t->BotaoConsultarClick();
  t->DBGrid1->setCurrentCell(0, 0);
  bool mostrado = false;
  // Called in place of showing the dialog, and takes over its ownership: it must delete the dialog
  // before returning.
  t->mostraEnvioEmail = [&](QDialog& d) {
    mostrado = true;
    auto& e = dynamic_cast<TF_EnvioOrcam&>(d);
    EXPECT_EQ(e.Documento, "ORC");
    EXPECT_EQ(e.Numero.toStdString(), n);
    EXPECT_EQ(e.NomeReme->text(), "Vendedor");
    EXPECT_EQ(e.EditEmail1->text(), "jose@cliente.com");
    EXPECT_EQ(e.EditEmail2->text(), "");  // "jose@" is not an address
    // The subject shows the company's name with only the initials in capitals, while the message
    // keeps it as stored.
    EXPECT_EQ(e.EditAssunto->text(), "Orcamento Auto Pecas Sol");
    EXPECT_TRUE(e.MemoMensagem->toPlainText().startsWith("AUTO PECAS SOL\nRelatorio de Orcamento Numero: "));
    EXPECT_NE(e.MemoMensagem->toPlainText().indexOf("Placa:   ABC1D23"), -1);
    // A failed ASSERT leaves only this lambda. The dialog is then neither sent nor deleted, and
    // the test goes on to fail on the mail count.
    ASSERT_EQ(e.ListBox2->count(), 1);
    EXPECT_EQ(e.ListBox2->item(0)->text().toStdString(), "ORC " + n + ".pdf");
    // The two lists run in parallel: ListBox2 shows the bare file name and ListBox1 holds the full
    // path of the same attachment.
    EXPECT_EQ(e.ListBox1->item(0)->text().toStdString(), pasta_.filePath(QString::fromStdString("ORC " + n + ".pdf")).toStdString());
    // No window is really shown, so the show event is called by hand before sending.
    e.FormShow();
    e.BotaoEnviarClick();
    delete &e;
  };
  t->BotaoEmailClick();
  ASSERT_TRUE(mostrado);
  EXPECT_EQ(s_.waitMessages().front(), "Construindo mensagem aguarde...");
  ASSERT_EQ(smtp_.mails().size(), 1u) << s_.lastText();
  const auto m = smtp_.mails()[0];
  // One recipient only: the malformed second address did not reach the server either.
  EXPECT_EQ(m.to, (std::vector<std::string>{"<jose@cliente.com>"}));
  EXPECT_NE(parte(m.data, "text/html").find("LISTAGEM DO DOCUMENTO ORC NUMERO " + n + "."), std::string::npos);
  const std::string pdf = parte(m.data, "application/pdf; name=\"ORC " + n + ".pdf\"");
  // A search limited to position 0 is a prefix test: the decoded part must begin with the PDF
  // signature.
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  // The attachment is the A4 print in sections: products and services.
  std::ifstream f(pasta_.filePath(QString::fromStdString("ORC " + n + ".pdf")).toStdString(), std::ios::binary);
  std::stringstream lido;
  lido << f.rdbuf();
  // The file in the temporary folder is compared byte for byte with what the server received, so
  // it must still exist after the sending.
  EXPECT_EQ(lido.str(), pdf);
  delete t;
}

TEST_F(EmailOrc, AnotherPrintModelAttachesNothing) {
  grava();
  // A model for which the e-mail builds no PDF; the dialog must still open, without an attachment.
  setConfig("VendaOrcModeloImpressaoA4", "7");
  auto* t = new TF_Orc(c());
  t->pastaTemp = pasta_.path().toStdString();
  t->BotaoConsultarClick();
  t->DBGrid1->setCurrentCell(0, 0);
  // Starts at -1 so that a dialog that never opened is not taken for one with no attachments.
  int anexos = -1;
  t->mostraEnvioEmail = [&](QDialog& d) {
    anexos = dynamic_cast<TF_EnvioOrcam&>(d).ListBox1->count();
    delete &d;
  };
  t->BotaoEmailClick();
  EXPECT_EQ(anexos, 0);
  EXPECT_TRUE(QDir(pasta_.path()).entryList(QDir::Files).isEmpty());
  delete t;
}

}  // namespace

namespace {

TEST_F(EmailOrc, ReceiptOnTheReceiptPrinter) {
  const std::string n = grava();
  // Eleven digits in the CNPJ column make it a CPF on the receipt, and the ten digits of the
  // telephone come out with the area code in brackets.
  c().execute("UPDATE tempresa SET CNPJ = '12345678909', Rua = 'Rua A', Numero = '10', Bairro = 'Centro', Cidade = "
              "'Campinas', Estado = 'SP', Telefone = '1932221111'");
  c().execute("INSERT INTO tmec (Controle, Nome) VALUES (1, 'CARLOS'), (2, 'DIEGO')");
  // Rows 1 and 3 share a mechanic, so the receipt must name CARLOS once and not once per row.
  c().execute("UPDATE titemorc SET Mecanico = 1 WHERE NumItem IN (1, 3)");
  c().execute("UPDATE titemorc SET Mecanico = 2 WHERE NumItem = 2");
  vendas::OpcoesCupom o;
  o.colunas = 40;
  o.impressao = agora_;
  const std::string t = vendas::TextoCupomOrcamento(c(), "ORC", n, o);
  for (const char* esperado : {"</zera>\n<a><n><e>AUTO PECAS SOL</e></n></a>\n",
                               "CPF: 123.456.789-09\n",  // a CPF company prints it without the setting
                               "Rua A 10\nCentro Campinas SP\n(19)3222-1111\ncontato@sol.com.br\n",
                               "Vendedor: VENDEDOR\n", "Data impres.: 02/03/2026 Hora Impres.: 10:30:00\n",
                               "Cliente: JOSE DA SILVA\n", "Mecanico(s): CARLOS | DIEGO\n",
                               "</linha_dupla>\n<n>Produto   Unit.   Qtd.    Desc.    Valor</n>\n</linha_dupla>\n",
                               "<n>001</n> OLEO 5W30\n", "Sub.: 280,00 Desc: 10,00 Acresc: 0,00\n<in>Total: 270,00</in>\n",
                               "Observação: Cliente aguarda\n", "<e>TROCA SOMENTE COM CUPOM</e>\n</corte_total>\n"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
  // The item's figures fill the 40 columns.
  const auto p = t.find("<n>001</n> OLEO 5W30\n") + std::string("<n>001</n> OLEO 5W30\n").size();
  // The line right after the product's name, which holds its figures.
  const std::string linha = t.substr(p, t.find('\n', p) - p);
  // The bold tags are control marks that take no room on paper, so their seven characters are left
  // out of the width.
  EXPECT_EQ(linha.size() - std::string("<n></n>").size(), 40u) << linha;
  EXPECT_EQ(linha.rfind(std::to_string(oleo_), 0), 0u);
  EXPECT_NE(linha.find("<n>80,00</n>"), std::string::npos);

  // The button sends it to the workstation's printer; without one it warns.
  setConfig("VendaOrcModeloImpressaoCupomNaoFiscal", "1");
  auto* tela = new TF_Orc(c());
  tela->agora = [this] { return agora_; };
  const std::string destino = pasta_.filePath("impressora.prn").toStdString();
  // An empty name means that the workstation has no receipt printer chosen.
  tela->impressoraCupom = [] { return std::string(); };
  tela->BotaoConsultarClick();
  tela->DBGrid1->setCurrentCell(0, 0);
  tela->BotaoImpCupomClick();
  EXPECT_EQ(s_.lastText(), "Impressão de cupom não fiscal não foi selecionada.");
  // A plain file stands in for the printer, so the bytes sent can be read back.
  tela->impressoraCupom = [destino] { return destino; };
  tela->BotaoImpCupomClick();
  std::ifstream f(destino, std::ios::binary);
  std::stringstream b;
  b << f.rdbuf();
  // ESC @ resets an ESC/POS printer, and must come before any text.
  EXPECT_EQ(b.str().rfind("\x1B@", 0), 0u);
  EXPECT_NE(b.str().find("TROCA SOMENTE COM CUPOM"), std::string::npos);
  // The cut command ends in a zero byte, hence the explicit length of 3; without it the string
  // would stop before that byte.
  EXPECT_NE(b.str().find(std::string("\x1DV\x00", 3)), std::string::npos);
  // A printer that cannot be reached is reported, nothing else happens.
  tela->impressoraCupom = [this] { return pasta_.filePath("sem/pasta/lp0").toStdString(); };
  tela->BotaoImpCupomClick();
  EXPECT_EQ(s_.lastText().rfind("Ação: Tentativa de imprimir cupom não fiscal.\r\rErro: ", 0), 0u);
  delete tela;
}

}  // namespace

namespace {

// Model "0": the sale's receipt report read from the quote, on the installed printer the
// workstation names (a shared one by its name after the server); a printer that is not
// installed here is reported and nothing is printed.
TEST_F(EmailOrc, ReceiptReportOfTheQuote) {
  const std::string n = grava();
  setConfig("VendaOrcModeloImpressaoCupomNaoFiscal", "0");
  auto* tela = new TF_Orc(c());
  tela->agora = [this] { return agora_; };
  tela->impressoraCupom = [] { return std::string("BALCAO"); };
  // The shared printer is listed with its server, and the bare name BALCAO has to match its last
  // part. The report is then sent to the full installed name.
  tela->impressorasInstaladas = [] { return std::vector<std::string>{"PDF", "\\\\SERVIDOR\\BALCAO"}; };
  std::string usada, texto;
  int copias = 0;
  // Replaces the real printing and keeps the printer, the copies and every text of the pages.
  tela->imprimeRelatorio = [&](const report::Document& d, const std::string& impressora, int k) {
    usada = impressora;
    copias = k;
    for (const auto& p : d.pages)
      for (const auto& b : p.bands)
        for (const auto& e : b.elements) texto += e->plainText().toStdString() + "\n";
  };
  tela->BotaoConsultarClick();
  tela->DBGrid1->setCurrentCell(0, 0);
  tela->BotaoImpCupomClick();
  EXPECT_EQ(usada, "\\\\SERVIDOR\\BALCAO");
  EXPECT_EQ(copias, 1);
  for (const std::string esperado : {"Doc: ORC Número: " + n, std::string("Cliente: JOSE DA SILVA"), std::string("OLEO 5W30")})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  // Emptied so that a second call of the hook would show: it must stay empty when the printer is
  // not installed.
  usada.clear();
  tela->impressorasInstaladas = [] { return std::vector<std::string>{"PDF"}; };
  tela->BotaoImpCupomClick();
  EXPECT_TRUE(usada.empty());
  EXPECT_EQ(s_.lastText(), "Ação: Tentativa de imprimir cupom não fiscal.\r\rErro: Impressora de cupom BALCAO não esta "
                           "instalada neste computador.\r\rSolução: Instale ela neste computador e depois tente novamente.");
  delete tela;
}

TEST_F(EmailOrc, PickAQuoteByItsNumberOrItsSalesNumber) {
  const std::string n = grava();
  grava();  // another quote, not wanted
  // Ties the first quote to a sale's number, so that it can be found by either one.
  c().execute("UPDATE torc SET NumFiscal = '000321' WHERE Numero = :pN", {{"pN", n}});
  TF_ListOrc l(c());
  std::vector<std::string> listados;
  // Collects the first column of the grid and then deletes the screen, which the hook owns.
  l.mostraOrc = [&](TF_Orc& t) {
    for (int i = 0; i < t.DBGrid1->rowCount(); ++i) listados.push_back(t.DBGrid1->item(i, 0)->text().toStdString());
    delete &t;
  };
  // The document is asked for before the number, and a refused click opens no list.
  l.BitBtn1Click();
  EXPECT_EQ(s_.lastText(), "O Documento tem que ser preenchido.");
  l.EditDoc->setCurrentIndex(0);  // ORC
  l.BitBtn1Click();
  EXPECT_EQ(s_.lastText(), "O Numero tem que ser preenchido.");
  // The conversion to a number strips the leading zeros, as a user would type it; leaving the
  // field must put them back.
  l.EditNumero->setText(QString::number(std::stoi(n)));
  l.EditNumeroExit();
  EXPECT_EQ(l.EditNumero->text().toStdString(), n);  // padded to six digits
  l.BitBtn1Click();
  EXPECT_EQ(listados, std::vector<std::string>{n});
  listados.clear();
  l.EditDoc->setCurrentIndex(1);  // NC: the quote whose sale is 000321
  // EditNumeroExit is not called this time, so the button itself has to cope with a number that
  // was not padded.
  l.EditNumero->setText("321");
  l.BitBtn1Click();
  EXPECT_EQ(listados, std::vector<std::string>{n});
}

}  // namespace
