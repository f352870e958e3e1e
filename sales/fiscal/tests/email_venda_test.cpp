// The e-mail of a sale's documents: the dialog filled from the sale, every archived
// document attached as PDF and XML under its final name, the open bank slips as one PDF,
// and what the loopback SMTP server receives once the dialog sends it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

#include "BaseFiscal.h"
#include "access/Logado.h"
#include "company/FEnvioOrcam.h"
#include "finance/boletos/Bancos.h"
#include "fiscal/sat/tests/SATTeste.h"
#include "platform/net/tests/smtp_test_server.h"
#include "platform/testing/testing.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/CFeVenda.h"
#include "sales/fiscal/EmailVenda.h"

namespace {

namespace fs = std::filesystem;
using vendas::fiscal::Resultado;

// The tests drive the real dialog without showing it: EnviaEmailVenda fills it and hands it to the
// request's mostra callback, which reads its fields, may press send, and deletes it. What was sent
// is then read from the loopback SMTP server.
class EmailVenda : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    // The logged role and user are globals, so they outlive the fixture; TearDown puts them back
    // to 0 for the tests that follow.
    PapelLogado = 1;
    UsuarioLogado = 1;
    c().execute("UPDATE tempresa SET Email = 'contato@autopecas.com.br'");
    c().execute("INSERT INTO tconfigemail (Padrao) VALUES ('S')");
    // The account callback reads conta_ through this fixture, so each SetUp has to register it
    // again for its own server and port.
    empresa::registraTelaEnvioEmail(
        c(), [this] { return empresa::ContaPadrao{conta_, "vorlen@autopecas.com.br"}; },
        [] { return jobs::ContextoHTML{"https://vorlen.test"}; });
    produto_ = produtoFiscal("PASTILHA DE FREIO");
    cliente_ = clienteFiscal();
    // The second address is malformed on purpose: the dialog must leave its field empty, and the
    // message must go to the first one only.
    c().execute("UPDATE tcli SET Email = 'cliente@exemplo.com', Email2 = 'cliente@' WHERE Controle = :pC",
                {{"pC", cliente_}});
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  std::string vendaPaga(const char* total = "19.00") {
    const auto n = venda(cliente_, {{produto_, total}});
    pagamento(n, "DINHEIRO", total);
    // The e-mail depends on this mark: with 'P' in its place the sale is refused unless the
    // request allows unpaid sales.
    c().execute("UPDATE tvenda SET Pgt = 'T' WHERE Numero = :pN", {{"pN", n}});
    return n;
  }
  vendas::fiscal::PedidoEmailVenda pedidoEmail(const std::string& numero) {
    vendas::fiscal::PedidoEmailVenda p;
    p.documento = "NC";
    p.numero = numero;
    p.tela = "TF_Venda";
    p.pasta = trabalho_.path();
    // Stands in for the printed sale with a small file that only begins like a PDF. The number is
    // captured by value, since the callback runs after this function's reference parameter is
    // gone.
    p.impressaoVenda = [this, numero]() -> std::optional<fs::path> {
      const auto f = trabalho_.path() / "Temp" / ("NC " + numero + ".pdf");
      fs::create_directories(f.parent_path());
      testing_support::writeFile(f, "%PDF-1.4 venda");
      return f;
    };
    return p;
  }
  // Returns the decoded body of the first MIME part whose Content-Type starts with the given text,
  // or an empty string if there is none. Including the file name in that text picks one attachment
  // out of several of the same type.
  static std::string parte(const std::string& d, const std::string& tipo) {
    const auto ini = d.find("Content-Type: " + tipo);
    if (ini == std::string::npos) return {};
    // The body starts after the blank line that ends the part's headers and runs to the next "--".
    // Base64 has no hyphen in its alphabet, so the first "--" belongs to the boundary.
    const auto corpo = d.find("\r\n\r\n", ini) + 4;
    return QByteArray::fromBase64(QByteArray::fromStdString(d.substr(corpo, d.find("--", corpo) - corpo)))
        .toStdString();
  }

  // Must stay declared above conta_, whose initialiser asks this server for its port; members are
  // built in declaration order.
  testing_support::SmtpTestServer smtp_{"vorlen@autopecas.com.br", "segredo"};
  net::SmtpAccount conta_{"127.0.0.1", smtp_.port(), net::SmtpSecurity::None, "vorlen@autopecas.com.br", "segredo"};
  testing_support::TempDir trabalho_;
  std::int64_t produto_ = 0, cliente_ = 0;
};

TEST_F(EmailVenda, EveryArchivedDocumentGoesAsPdfAndXmlUnderItsFinalName) {
  sat_teste::SATTeste sat;
  const auto numero = vendaPaga();
  // One Yes for each of the two documents issued for the same sale, the NF-e here and the CF-e
  // below.
  s_.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(55, numero)), Resultado::Emitida) << s_.lastText();
  vendas::fiscal::PedidoCFe pc;
  pc.documento = "NC";
  pc.numero = numero;
  pc.pastaInstalacao = pasta_;
  s_.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(vendas::fiscal::EmiteCFeVenda(c(), sat.sat, pc), Resultado::Emitida) << s_.lastText();
  // The key is read back from the archive because it forms part of the attachment names expected
  // later.
  const std::string chave =
      vendas::fiscal::ChaveDoXml(vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NF-E")->xml);
  s_.clear();

  auto p = pedidoEmail(numero);
  std::vector<std::string> nomes, caminhos;
  // The callback owns the dialog and has to delete it. The cast to a reference throws if another
  // kind of dialog arrives.
  p.mostra = [&](QDialog& d) {
    auto& e = dynamic_cast<TF_EnvioOrcam&>(d);
    EXPECT_EQ(e.Numero.toStdString(), numero);
    EXPECT_EQ(e.EditEmail1->text(), "cliente@exemplo.com");
    EXPECT_EQ(e.EditEmail2->text(), "");
    EXPECT_EQ(e.EditAssunto->text(), "Nota Fiscal Auto Pecas");
    EXPECT_TRUE(e.MemoMensagem->toPlainText().startsWith("AUTO PECAS\nRelatorio da Venda Numero: " +
                                                          QString::fromStdString(numero)));
    // The two lists run in parallel: ListBox2 holds the name shown and ListBox1 the path of the
    // same attachment, so index i must mean the same file in both.
    for (int i = 0; i < e.ListBox2->count(); ++i) {
      nomes.push_back(e.ListBox2->item(i)->text().toStdString());
      caminhos.push_back(e.ListBox1->item(i)->text().toStdString());
    }
    // Called by hand because the dialog is never shown, and done before sending so that its
    // show-time preparation has run.
    e.FormShow();
    e.BotaoEnviarClick();
    delete &e;
  };
  ASSERT_TRUE(vendas::fiscal::EnviaEmailVenda(c(), p, nullptr)) << s_.lastText();
  // Oldest first: the receipt the device dated 05/03/2024, then today's NF-e, then the printout.
  ASSERT_EQ(nomes.size(), 5u);
  EXPECT_EQ(nomes[0], "CF-E 000123 - 35240311222333000181590001234560001231234567.pdf");
  EXPECT_EQ(nomes[1], "CF-E 000123 - 35240311222333000181590001234560001231234567.xml");
  EXPECT_EQ(nomes[2], "NF-E 000000042 - " + chave + ".pdf");
  EXPECT_EQ(nomes[3], "NF-E 000000042 - " + chave + ".xml");
  EXPECT_EQ(nomes[4], "NC " + numero + ".pdf");
  for (std::size_t i = 0; i < caminhos.size(); ++i) {
    // The name the recipient sees must be the file's real name on disk, and the files must still
    // exist after the dialog has been deleted.
    EXPECT_EQ(fs::path(caminhos[i]).filename().string(), nomes[i]);
    EXPECT_TRUE(fs::is_regular_file(caminhos[i])) << caminhos[i];
  }
  // Checks only that the file starts with the PDF signature, not what it prints.
  EXPECT_EQ(testing_support::readFile(caminhos[2]).rfind("%PDF", 0), 0u);
  EXPECT_NE(testing_support::readFile(caminhos[3]).find(chave), std::string::npos);
  EXPECT_NE(testing_support::readFile(caminhos[1]).find("<CFe>"), std::string::npos);

  ASSERT_EQ(smtp_.mails().size(), 1u) << s_.lastText();
  const auto m = smtp_.mails()[0];
  EXPECT_EQ(m.to, (std::vector<std::string>{"<cliente@exemplo.com>"}));
  // The attachments are compared byte for byte with the files on disk, here the NF-e's PDF and
  // then its XML.
  EXPECT_EQ(parte(m.data, "application/pdf; name=\"" + nomes[2] + "\""), testing_support::readFile(caminhos[2]));
  EXPECT_EQ(parte(m.data, "application/xml; name=\"" + nomes[3] + "\""), testing_support::readFile(caminhos[3]));
}

TEST_F(EmailVenda, ASaleWithoutDocumentsSendsItsPrintoutAndAnUnpaidSaleNothing) {
  const auto numero = vendaPaga();
  auto p = pedidoEmail(numero);
  std::vector<std::string> nomes;
  std::string assunto;
  // Only reads the dialog and closes it; nothing is sent in this test.
  p.mostra = [&](QDialog& d) {
    auto& e = dynamic_cast<TF_EnvioOrcam&>(d);
    assunto = e.EditAssunto->text().toStdString();
    for (int i = 0; i < e.ListBox2->count(); ++i) nomes.push_back(e.ListBox2->item(i)->text().toStdString());
    delete &e;
  };
  ASSERT_TRUE(vendas::fiscal::EnviaEmailVenda(c(), p, nullptr)) << s_.lastText();
  // Without a fiscal document the subject speaks of a report; the sale with notes had "Nota Fiscal
  // Auto Pecas".
  EXPECT_EQ(assunto, "Relatorio Auto Pecas");
  EXPECT_EQ(nomes, (std::vector<std::string>{"NC " + numero + ".pdf"}));
  // No printout made: nothing is attached for it.
  p.impressaoVenda = [] { return std::optional<fs::path>(); };
  nomes.clear();
  // A missing printout does not stop the e-mail: the dialog still opens, with an empty list.
  ASSERT_TRUE(vendas::fiscal::EnviaEmailVenda(c(), p, nullptr));
  EXPECT_TRUE(nomes.empty());

  c().execute("UPDATE tvenda SET Pgt = 'P' WHERE Numero = :pN", {{"pN", numero}});
  bool mostrado = false;
  p.mostra = [&](QDialog& d) {
    mostrado = true;
    delete &d;
  };
  s_.clear();
  // The refusal comes before the dialog is made, so mostra is not called and the flag stays false.
  EXPECT_FALSE(vendas::fiscal::EnviaEmailVenda(c(), p, nullptr));
  EXPECT_FALSE(mostrado);
  EXPECT_EQ(s_.lastText(), "A forma de pagamento tem que ser preenchida.");
  // Same sale, same mark; only the permission changes. As mostrado was still false, a true value
  // below can come only from this second call.
  p.semPagamentoPermitido = true;
  EXPECT_TRUE(vendas::fiscal::EnviaEmailVenda(c(), p, nullptr));
  EXPECT_TRUE(mostrado);
}

TEST_F(EmailVenda, ASaleWithOpenSlipsCarriesThemAsOnePdf) {
  // Done before the agreement below is inserted, since that row refers to a bank by its number.
  boletos::SemeiaBancos(c());
  // The total is the sum of the four instalments entered below: 123.45 + 67.89 + 55.55 + 0.01 =
  // 246.90.
  const auto numero = vendaPaga("246.90");
  const auto remessa = trabalho_.path() / "remessa", retorno = trabalho_.path() / "retorno";
  fs::create_directories(remessa);
  fs::create_directories(retorno);
  const auto convenio = c().execute(
      "INSERT INTO tconveniobancario (Nome, CpfCnpj, Pessoa, Endereco, Numero, Bairro, Cidade, Estado, Cep, Banco, "
      "Agencia, AgenciaDigito, Conta, ContaDigito, TipoCobranca, TipoCarteira, Carteira, Convenio, TipoEmissao, "
      "Caracteristica, NossoNumeroInicial, NossoNumeroAtual, NossoNumeroFinal, Multa, Juros, DiasProtesto, "
      "TipoImpressao, Leiaute, CaminhoRemessa, CaminhoRetorno, FormaRegistrar) VALUES ('AUTO PECAS TESTE LTDA', "
      "'11222333000181', 'J', 'Av. Brasil', '500', 'Centro', 'Sao Paulo', 'SP', '01001000', 237, '3064', '3', "
      "'1234567', '8', 'cobBradesco', 'tctSimples', '09', '4271234', 'tbCliEmite', 'tcSimples', '0000001', '0000004', "
      "'0009999', 2.00, 1.00, 5, 'lPadrao', 'c400', :pR, :pT, 'Remessa')",
      {{"pR", remessa.string()}, {"pT", retorno.string()}}).lastInsertId;
  // Two open slips, one settled and an instalment without a nosso número: only the first two go.
  const auto parcela = [&](const char* n, const char* total, const char* nossoNumero, bool quitada) {
    // The digit n builds the keys: "1" gives title 90001 and instalment 01 of 04. A null
    // nossoNumero and an unsettled instalment are stored as SQL NULL, and it is the missing
    // Quitacao that makes a slip open. The due date is counted from today, so it lies ahead
    // whenever the test runs.
    c().execute("INSERT INTO tcontasr (Documento, Numero, DocOrigem, NumOrigem, NumParcela, QtdParcela, Cliente, Valor, "
                "Total, Emissao, Vencimento, ConvenioBancario, NossoNumero, Historico, Quitacao) VALUES ('CR', :pNum, "
                "'NC', :pN, :pP, '04', :pC, :pT, :pT, CURDATE(), DATE_ADD(CURDATE(), INTERVAL 30 DAY), :pCB, :pNN, "
                "'Venda de pecas', :pQ)",
                {{"pNum", std::string("9000") + n}, {"pN", numero}, {"pP", std::string("0") + n}, {"pC", cliente_},
                 {"pT", std::string(total)}, {"pCB", static_cast<std::int64_t>(convenio)},
                 {"pNN", nossoNumero ? db::Param(std::string(nossoNumero)) : db::Param(nullptr)},
                 {"pQ", quitada ? db::Param(std::string("2026-03-02")) : db::Param(nullptr)}});
  };
  parcela("1", "123.45", "0000001", false);
  parcela("2", "67.89", "0000002", false);
  parcela("3", "55.55", "0000003", true);
  // Left without a nosso número, this one is open but has no slip to send.
  parcela("4", "0.01", nullptr, false);

  auto p = pedidoEmail(numero);
  std::vector<std::string> nomes, caminhos;
  p.mostra = [&](QDialog& d) {
    auto& e = dynamic_cast<TF_EnvioOrcam&>(d);
    for (int i = 0; i < e.ListBox2->count(); ++i) {
      nomes.push_back(e.ListBox2->item(i)->text().toStdString());
      caminhos.push_back(e.ListBox1->item(i)->text().toStdString());
    }
    e.FormShow();
    e.BotaoEnviarClick();
    delete &e;
  };
  ASSERT_TRUE(vendas::fiscal::EnviaEmailVenda(c(), p, nullptr)) << s_.lastText();
  // Gathers every message shown, so that a missing slip file is reported together with the reason
  // given on screen.
  std::string mostradas;
  for (const auto& b : s_.boxes()) mostradas += b.box.text + "\n";
  // The number in the file name counts the slips inside, 2, not the sale's four instalments.
  ASSERT_EQ(nomes, (std::vector<std::string>{"NC " + numero + ".pdf", "Boleto Auto Pecas 2 Duplicata(s).pdf"}))
      << mostradas;
  EXPECT_EQ(fs::path(caminhos[1]), trabalho_.path() / "Boleto" / nomes[1]);
  // A missing pdftotext fails the test instead of skipping it, so the slip's contents never go
  // unchecked in silence.
  ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "poppler-utils (scripts/setup)";
  QProcess x;
  // The final "-" sends the text to standard output, where it is read once the process has ended.
  x.start("pdftotext", {"-layout", QString::fromStdString(caminhos[1]), "-"});
  ASSERT_TRUE(x.waitForFinished(60000));
  const std::string texto = x.readAllStandardOutput().toStdString();
  // Amounts are printed with a decimal comma, so 123.45 is looked for as "123,45". The settled
  // 55,55 must not appear.
  EXPECT_NE(texto.find("123,45"), std::string::npos) << texto;
  EXPECT_NE(texto.find("67,89"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("55,55"), std::string::npos) << texto;
  EXPECT_NE(texto.find("CLIENTE DE TESTE"), std::string::npos) << texto;

  ASSERT_EQ(smtp_.mails().size(), 1u) << s_.lastText();
  EXPECT_EQ(parte(smtp_.mails()[0].data, "application/pdf; name=\"" + nomes[1] + "\""),
            testing_support::readFile(caminhos[1]));

  // A payer the slip check refuses: its message, and no slip file.
  c().execute("UPDATE tcli SET Cep = NULL WHERE Controle = :pC", {{"pC", cliente_}});
  // nomes still holds the first e-mail's attachments and the callback only appends, so it is
  // emptied before the second run.
  nomes.clear();
  s_.clear();
  p.mostra = [&](QDialog& d) {
    auto& e = dynamic_cast<TF_EnvioOrcam&>(d);
    for (int i = 0; i < e.ListBox2->count(); ++i) nomes.push_back(e.ListBox2->item(i)->text().toStdString());
    delete &e;
  };
  // A refused slip does not stop the e-mail: the call still succeeds and carries the printout
  // alone.
  ASSERT_TRUE(vendas::fiscal::EnviaEmailVenda(c(), p, nullptr));
  EXPECT_EQ(nomes, std::vector<std::string>{"NC " + numero + ".pdf"});
  EXPECT_TRUE(s_.shownContaining("Cep inválido, corrija no cadastro do cliente.")) << s_.lastText();
}

}  // namespace
