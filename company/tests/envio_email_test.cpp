// The shared e-mail dialog: its checks, the account it chooses, and what the loopback SMTP
// server receives for each body choice, with the attachments and the copy address.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <fstream>

#include "company/EnvioEmail.h"
#include "company/FEnvioOrcam.h"
#include "app/ListaTabelas.h"
#include "platform/db/schema.h"
#include "platform/net/tests/smtp_test_server.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {

// Gives each test its own database, loopback SMTP server, scripted message boxes and temporary
// folder. Tests fill the dialog's widgets, call its click handlers directly, and compare what the
// server received with what the boxes said.
class EnvioEmail : public ::testing::Test {
 protected:
  // Tables are registered before the schema is applied, and the rows come last. They hold one
  // company, an e-mail row set to the default account, and document ORC 000007 with a single item.
  void SetUp() override {
    app::RegistraTabelas();
    schema::apply(c(), schema::tables());
    c().execute("INSERT INTO tempresa (Empresa, Email, Cidade, Estado) VALUES ('AUTO PECAS SOL', 'contato@sol.com.br', "
                "'Campinas', 'SP')");
    c().execute("INSERT INTO tconfigemail (Padrao) VALUES ('S')");
    // The name holds markup on purpose, to show that the listing escapes it in the HTML body.
    c().execute("INSERT INTO tcli (Nome) VALUES ('MARIA <B> SOUZA')");
    // The figures agree with the item below: 2 x 50 is 100, less 10 of discount gives 90.
    c().execute("INSERT INTO torc (Documento, Numero, Cliente, Valor, Desconto, Total, Obs) VALUES "
                "('ORC', '000007', 1, 100, 10, 90, 'trocar & revisar')");
    c().execute("INSERT INTO titemorc (Documento, Numero, NumMaterial, Produto, Quantidade, Custo, VlrDesconto, Total, "
                "NumItem) VALUES ('ORC', '000007', 5, 'FILTRO DE AR', 2, 50, 10, 90, 1)");
  }
  db::Connection& c() { return banco.conn(); }

  // A dialog as the registry makes it: the default account is the loopback server.
  TF_EnvioOrcam* dialogo(const char* documento = "ORC", const char* numero = "000007") {
    // The lambda reads conta when it is called, not when the dialog is made, so a test can change
    // the account between two sends.
    auto* d = new TF_EnvioOrcam(
        c(), [this] { return empresa::ContaPadrao{conta, "vorlen@sol.com.br"}; }, jobs::ContextoHTML{"https://vorlen.test"});
    // Closing must not free the dialog: tests read its widgets after a send and delete it
    // themselves.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->Documento = documento;
    d->Numero = numero;
    // The document has to be set before this call, which chooses the body type and loads the
    // preview from it.
    d->FormShow();
    return d;
  }
  std::string arquivo(const std::string& nome, const std::string& conteudo) {
    const std::string p = pasta.filePath(QString::fromStdString(nome)).toStdString();
    std::ofstream(p, std::ios::binary) << conteudo;
    return p;
  }
  // Replaces the file chooser with a fixed answer, then clicks. The path is captured by value
  // because the function stays in the dialog after this call returns.
  static void anexa(TF_EnvioOrcam* d, const std::string& caminho) {
    d->escolheAnexos = [caminho] { return QStringList{QString::fromStdString(caminho)}; };
    d->BotaoAnexoClick();
  }
  // The decoded part of `tipo` ("text/html") of a received message, or empty text.
  static std::string parte(const std::string& d, const std::string& tipo) {
    // The search takes the first match, so callers add to the type when several parts share it,
    // such as text/plain; name="a.txt" against the body's text/plain; charset.
    const auto ini = d.find("Content-Type: " + tipo);
    if (ini == std::string::npos) return {};
    // A blank line ends the part's headers; the 4 skips its two line breaks.
    const auto corpo = d.find("\r\n\r\n", ini) + 4;
    // The content runs to the next "--", which opens the boundary line. Base64 has no dash in its
    // alphabet, so the cut cannot fall inside the data, and fromBase64 skips the line breaks in
    // it.
    return QByteArray::fromBase64(QByteArray::fromStdString(d.substr(corpo, d.find("--", corpo) - corpo)))
        .toStdString();
  }

  testing_support::TestDatabase banco;
  // Must stay above conta, whose initialiser asks this server for its port; members are built in
  // the order they are declared.
  testing_support::SmtpTestServer smtp{"vorlen@sol.com.br", "segredo"};
  net::SmtpAccount conta{"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "vorlen@sol.com.br", "segredo"};
  ui::ScriptedService s;
  // Declared after s, so it is destroyed first and never refers to a service that is gone.
  ui::ScopedService in{s};
  QTemporaryDir pasta;
};

TEST_F(EnvioEmail, FieldChecksInOrder) {
  struct Caso {
    const char *nome, *e1, *e2, *mensagem, *campo;
  } casos[] = {
      {"A", "x@y.com", "", "Seu Nome inválido, tente novamente.", "NomeReme"},
      {"Jo", "", "", "Digite ao menos um e-mail válido.", "EditEmail1"},
      {"Jo", "x@", "", "E-mail inválido, tente novamente.", "EditEmail1"},
      {"Jo", "x@y.com", "sem arroba", "E-mail inválido, tente novamente.", "EditEmail2"},
      {"Jo", "", "x@y.com", "", ""},
      {"Ã©", "x@y.com", "", "", ""},  // two characters, four bytes
  };
  // The order shows in the first row: the one-letter name is reported although the address is
  // good. The fifth row passes with only the second address, so one of the two is enough.
  for (const auto& k : casos) {
    const auto r = empresa::RecusaEnvio({k.nome, k.e1, k.e2, "", "", "", {}});
    EXPECT_EQ(r ? r->mensagem : "", k.mensagem) << k.nome << "|" << k.e1 << "|" << k.e2;
    EXPECT_EQ(r ? r->campo : "", k.campo) << k.nome << "|" << k.e1 << "|" << k.e2;
  }
  // A refused check sends nothing.
  auto* d = dialogo();
  d->show();
  d->NomeReme->setText("Ana");
  // "cliente@" has no domain, so the check stops the click before any connection is made.
  d->EditEmail1->setText("cliente@");
  d->BotaoEnviarClick();
  EXPECT_EQ(s.lastText(), "E-mail inválido, tente novamente.");
  EXPECT_TRUE(smtp.mails().empty());
  delete d;
}

TEST_F(EnvioEmail, AccountChoiceAndReplyTo) {
  // This is the company's own account. It is complete in every case below, so Padrao alone decides
  // whether it is used.
  c().execute("UPDATE tconfigemail SET Host = '10.0.0.9', Usuario = :pU, Senha = 'x', Porta = '587', Usar = 'SIM'",
              {{"pU", std::string("contato@sol.com.br")}});
  struct Caso {
    const char *padrao, *emailEmpresa, *host, *remetente, *responder;
  } casos[] = {
      // Own account whose user is the company e-mail: no reply-to.
      {"N", "contato@sol.com.br", "10.0.0.9", "contato@sol.com.br", ""},
      {"N", "loja@sol.com.br", "10.0.0.9", "contato@sol.com.br", "loja@sol.com.br"},
      // Any value but "N" is the default account; the company e-mail only when valid.
      {"S", "loja@sol.com.br", "127.0.0.1", "vorlen@sol.com.br", "loja@sol.com.br"},
      {"", "loja@", "127.0.0.1", "vorlen@sol.com.br", ""},
  };
  // Each pass rewrites both rows before asking, because ContaDeEnvio takes its choice from the
  // database. In the second case the user contato@ differs from the company's loja@, so the mail
  // leaves as contato@ and answers go to loja@.
  for (const auto& k : casos) {
    c().execute("UPDATE tconfigemail SET Padrao = :pP", {{"pP", std::string(k.padrao)}});
    c().execute("UPDATE tempresa SET Email = :pE", {{"pE", std::string(k.emailEmpresa)}});
    const auto e = empresa::ContaDeEnvio(c(), {conta, "vorlen@sol.com.br"});
    EXPECT_EQ(e.smtp.host, k.host) << k.padrao << k.emailEmpresa;
    EXPECT_EQ(e.remetente, k.remetente) << k.padrao << k.emailEmpresa;
    EXPECT_EQ(e.responder, k.responder) << k.padrao << k.emailEmpresa;
  }
  // The last case left Padrao empty, which means the default account, so the own account has to be
  // chosen again before its security is checked.
  c().execute("UPDATE tconfigemail SET Padrao = 'N'");
  // "SIM" in Usar asks for an upgrade of a plain connection, not for TLS from the start.
  EXPECT_EQ(empresa::ContaDeEnvio(c(), {conta, "vorlen@sol.com.br"}).smtp.security, net::SmtpSecurity::StartTls);
}

TEST_F(EnvioEmail, GeneratedListingGoesAsHtmlWithTheAttachments) {
  auto* d = dialogo();
  EXPECT_TRUE(d->RGTipoEmail0->isChecked());
  EXPECT_NE(d->WebBrowser1->toHtml().indexOf("FILTRO DE AR"), -1);  // the preview
  d->NomeReme->setText("JOAO VENDEDOR");
  d->EditEmail1->setText("maria@cliente.com");
  d->EditAssunto->setText("Orcamento Auto Pecas Sol");
  // This text must not reach the client: with the generated listing chosen, the send overwrites
  // the memo.
  d->MemoMensagem->setPlainText("texto que o padrao substitui");
  anexa(d, arquivo("ORC 000007.pdf", "%PDF-1.4 teste"));
  d->BotaoEnviarClick();
  // On failure the last box is printed, as it holds the reason the send gave.
  ASSERT_EQ(smtp.mails().size(), 1u) << s.lastText();
  const auto m = smtp.mails()[0];
  EXPECT_EQ(m.from, "<vorlen@sol.com.br>");
  EXPECT_EQ(m.to, (std::vector<std::string>{"<maria@cliente.com>"}));
  EXPECT_NE(m.data.find("Subject: Orcamento Auto Pecas Sol\r\n"), std::string::npos);
  EXPECT_NE(m.data.find("Joao Vendedor"), std::string::npos);  // the sender name capitalised
  EXPECT_NE(m.data.find("Reply-To: contato@sol.com.br\r\n"), std::string::npos);
  const std::string html = parte(m.data, "text/html");
  EXPECT_NE(html.find("SEGUE A LISTAGEM DO DOCUMENTO ORC NUMERO 000007."), std::string::npos);
  // MARIA <B> SOUZA is both capitalised and escaped. Unescaped, the <B> would vanish from the text
  // and turn the rest bold.
  EXPECT_NE(html.find("Maria &lt;b&gt; Souza"), std::string::npos);
  EXPECT_EQ(html.find("texto que o padrao"), std::string::npos);
  EXPECT_NE(d->MemoMensagem->toPlainText().indexOf("SEGUE A LISTAGEM DO DOCUMENTO ORC"), -1);  // the memo holds it
  EXPECT_NE(m.data.find("Content-Type: application/pdf; name=\"ORC 000007.pdf\""), std::string::npos);
  // The decoded part equals the file's content, so the attachment went through whole.
  EXPECT_EQ(parte(m.data, "application/pdf"), "%PDF-1.4 teste");
  EXPECT_EQ(d->PanelStatus->text(), "E-Mail enviado com sucesso.");
  EXPECT_EQ(d->ProgressBar1->value(), 11);
  ASSERT_FALSE(s.boxes().empty());
  EXPECT_EQ(s.boxes().back().box.caption, "Informação do Sistema");
  EXPECT_EQ(s.lastText(), "E-Mail enviado com sucesso.");
  EXPECT_EQ(s.waitMessages().front(), "Enviando mensagem aguarde...");
  delete d;
}

TEST_F(EnvioEmail, TypedMessageOnlyCopyAndAttachmentsStayPaired) {
  auto* d = dialogo();
  // Chooses the typed message; the dialog opened on the generated listing because it has a
  // document.
  d->RGTipoEmailClick(1);
  d->NomeReme->setText("Jo");
  // Only the copy address is filled, which the checks allow as long as one address is valid.
  d->EditEmail2->setText("copia@cliente.com");
  d->MemoMensagem->setPlainText("Segue o orçamento.\nAtenciosamente");
  const auto a = arquivo("a.txt", "AAA"), b = arquivo("b.txt", "BBB"), cc = arquivo("c.txt", "CCC");
  // Each call swaps in a chooser for one path, so the three files are added one at a time and in
  // order.
  for (const auto& f : {a, b, cc}) anexa(d, f);
  // Deleting the second of three: its path goes too; the rest stay paired.
  d->ListBox2->setCurrentRow(1);
  // The answer is queued first because the question is asked and answered inside the call below.
  s.queueAnswer(ui::Answer::Yes);
  d->ExcluiAnexoSelecionado();
  EXPECT_EQ(s.lastText(), "Confirma excluir o anexo selecionado?");
  ASSERT_EQ(d->ListBox1->count(), 2);
  ASSERT_EQ(d->ListBox2->count(), 2);
  // ListBox1 holds full paths and ListBox2 the names shown, matched by row. After b.txt goes, row
  // 1 must be c.txt in both; removing it from one list only would send a file other than the one
  // displayed.
  EXPECT_EQ(d->ListBox1->item(1)->text().toStdString(), cc);
  EXPECT_EQ(d->ListBox2->item(1)->text(), "c.txt");
  // Answering No keeps it.
  d->ListBox2->setCurrentRow(0);
  // No answer is queued this time, and the count of 2 shows that the attachment is removed only on
  // a Yes.
  d->ExcluiAnexoSelecionado();
  EXPECT_EQ(d->ListBox1->count(), 2);

  d->BotaoEnviarClick();
  ASSERT_EQ(smtp.mails().size(), 1u) << s.lastText();
  const auto m = smtp.mails()[0];
  EXPECT_EQ(m.to, (std::vector<std::string>{"<copia@cliente.com>"}));
  // With no main address the To header is left out, while the server still gets copia@ as the
  // recipient.
  EXPECT_EQ(m.data.find("\r\nTo: "), std::string::npos);
  EXPECT_NE(m.data.find("Cc: copia@cliente.com\r\n"), std::string::npos);
  EXPECT_EQ(m.data.find("text/html"), std::string::npos);  // the memo as plain text
  // The memo's "\n" must travel as "\r\n", the line ending mail requires.
  EXPECT_EQ(parte(m.data, "text/plain; charset"), "Segue o orçamento.\r\nAtenciosamente");
  EXPECT_EQ(parte(m.data, "text/plain; name=\"a.txt\""), "AAA");
  EXPECT_EQ(parte(m.data, "text/plain; name=\"c.txt\""), "CCC");
  EXPECT_EQ(m.data.find("b.txt"), std::string::npos);

  // A loaded HTML file goes as the HTML body.
  const auto h = arquivo("promo.html", "<html><body><b>Promo</b></body></html>");
  d->escolheHTML = [h] { return QString::fromStdString(h); };
  d->BotaoEmailHTMLClick();
  // The same dialog sends again, so a finished send has to leave it ready for another one.
  d->BotaoEnviarClick();
  ASSERT_EQ(smtp.mails().size(), 2u);
  EXPECT_EQ(parte(smtp.mails()[1].data, "text/html"), "<html><body><b>Promo</b></body></html>");
  delete d;
}

// Without a document there is nothing to list, so that choice is disabled. Opening this way is
// normal use and must not raise a box.
TEST_F(EnvioEmail, NoDocumentOpensOnTheTypedMessage) {
  auto* d = dialogo("", "");
  EXPECT_TRUE(d->RGTipoEmail1->isChecked());
  EXPECT_FALSE(d->RGTipoEmail0->isEnabled());
  EXPECT_TRUE(s.boxes().empty());
  delete d;
}

TEST_F(EnvioEmail, FailureKeepsTheDialogAndTellsTheClass) {
  // The server knows only "segredo", so the login fails after the field checks have passed.
  conta.password = "errada";
  auto* d = dialogo();
  d->NomeReme->setText("Jo");
  d->EditEmail1->setText("maria@cliente.com");
  d->BotaoEnviarClick();
  EXPECT_TRUE(smtp.mails().empty());
  EXPECT_EQ(d->PanelStatus->text(), "Erro ao enviar e-mail.");
  const std::string t = s.lastText();
  // rfind with position 0 can match only at the start, so this tests the beginning of the box's
  // text, including its order: action first, then error class.
  EXPECT_EQ(t.rfind("Ação: Tentativa de enviar e-mail.\r\rClasse do erro: net::TransferError\r\r", 0), 0u) << t;
  EXPECT_NE(t.find("Solução: Leia com atenção esta mensagem e corrija o que esta errado, caso não consiga ou não seja "
                   "tecnicamente possivel entre em contato com o suporte e informe a mensagem de erro completa."),
            std::string::npos);
  EXPECT_EQ(d->EditEmail1->text(), "maria@cliente.com");  // kept for another try
  // An attachment that vanished is a failure too, not a mail without it.
  conta.password = "segredo";
  // The file is never created; only its path enters the list, as if it had been deleted after
  // being chosen.
  anexa(d, pasta.filePath("sumiu.pdf").toStdString());
  d->BotaoEnviarClick();
  EXPECT_TRUE(smtp.mails().empty());
  // The right password is back, so the login no longer explains the failure, and the box has to
  // name the lost file.
  EXPECT_NE(s.lastText().find("sumiu.pdf"), std::string::npos);
  delete d;
}

}  // namespace
