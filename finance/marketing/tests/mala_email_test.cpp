// The e-mail campaign on the private server with the loopback SMTP server: each listed
// customer gets a message of its own through the company's sealed account, every attempt
// is logged, a failure is retried by a second run and counted in the final box, and the
// promotion is refused through the system's account.
#include <QByteArray>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>

#include "finance/marketing/FMalaEmail.h"
#include "platform/net/tests/smtp_test_server.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"
#include "sales/tests/BaseDocumento.h"

namespace {

// Gives the tests two loopback servers, one for the company's account and one for the system's, so
// that a test can tell by the server which account carried a message. The screen is driven through
// its own buttons, and results are read from the servers, the log table and the recorded message
// boxes.
class MalaEmailTela : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    // The key file has to be set before contaPropria, which seals the password.
    secrets::setKeyFile(chave_ / "vorlen.key");
    c().execute("DELETE FROM tempresa");
    // The "&" in the name is there for the escaping check on the received body.
    c().execute("INSERT INTO tempresa (Controle, Empresa, Email, Rua, Numero, Bairro, Cidade, Estado, Telefone) VALUES "
                "(1, 'PNEUS & CIA', 'contato@pneus.com.br', 'Rua A', '10', 'Centro', 'Campinas', 'SP', '1933334444')");
    contaPropria("NAO", "senha-da-loja");
  }
  // The company's own account ("N") with its password sealed as the company screen keeps it.
  void contaPropria(const char* usar, const std::string& senha, const char* padrao = "N") {
    // Leaves exactly one account row, so a test can call this again to change the password or the
    // kind of account.
    c().execute("DELETE FROM tconfigemail");
    c().execute("INSERT INTO tconfigemail (Host, Porta, Usuario, Senha, Usar, Padrao) VALUES ('127.0.0.1', :pP, "
                "'loja@pneus.com.br', :pS, :pU, :pPad)",
                {{"pP", std::to_string(smtp.port())},
                 {"pS", secrets::seal(senha)},
                 {"pU", std::string(usar)},
                 {"pPad", std::string(padrao)}});
  }
  // A null pointer stores NULL while "" stores an empty text, so both forms of a missing address
  // can be built. An active customer has Ativo NULL, an inactive one "N". Returns the new key.
  std::int64_t cliente(const std::string& nome, const char* email, const char* email2, bool ativo = true) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcli (Nome, Email, Email2, Ativo) VALUES (:pN, :pE, :pE2, :pA)",
                    {{"pN", nome},
                     {"pE", email ? db::Param(std::string(email)) : db::Param(nullptr)},
                     {"pE2", email2 ? db::Param(std::string(email2)) : db::Param(nullptr)},
                     {"pA", ativo ? db::Param(nullptr) : db::Param(std::string("N"))}})
            .lastInsertId);
  }
  // Opens the screen with a March 2026 range for birthdays and for maintenance; the kind decides
  // which of the two is used. An empty bundle adds no certificate of the test's own.
  TF_MalaEmail* abre(int tipo, const std::string& chaves, const std::filesystem::path& bundle = {}) {
    marketing::ContextoMala x;
    x.opcoesEmail.caBundle = bundle;
    x.contaPadrao = {{"127.0.0.1", padrao.port(), net::SmtpSecurity::None, "mala@vorlen.test", "senha-padrao"},
                     "mala@vorlen.test"};
    x.html.siteFabricante = "https://vorlen.test";
    // A fixed clock keeps "today" the same across runs, which the duplicate test depends on, and
    // gives the month named in the body.
    x.agora = [] { return rtl::DateTime{{2026, 3, 10}, {9, 15, 0}}; };
    auto* t = new TF_MalaEmail(c(), x);
    t->Parametros.controle = chaves;
    t->Parametros.tipo = tipo;
    t->Parametros.diaInicial = "01";
    t->Parametros.mesInicial = "03";
    t->Parametros.diaFinal = "31";
    t->Parametros.mesFinal = "03";
    t->Parametros.dataInicial = {2026, 3, 1};
    t->Parametros.dataFinal = {2026, 3, 31};
    t->EditRemetente->setText("Pneus & Cia");
    t->EditAssunto->setText("Promocao por tempo limitado");
    t->show();
    return t;
  }
  // Rows in the order written, as Status|Assunto|Email|Email2|Obs. NULL is spelled out so that it
  // cannot be taken for an empty text.
  std::vector<std::string> log() {
    std::vector<std::string> r;
    for (const auto& l : c().query("SELECT Status, MalaDireta, Assunto, Cliente, Email, Email2, Obs FROM "
                                   "tmalaemailenviado ORDER BY Controle"))
      r.push_back(l["Status"].asString() + "|" + l["Assunto"].asString() + "|" +
                  (l["Email"].isNull() ? "NULL" : l["Email"].asString()) + "|" +
                  (l["Email2"].isNull() ? "NULL" : l["Email2"].asString()) + "|" +
                  (l["Obs"].isNull() ? "NULL" : l["Obs"].asString()));
    return r;
  }
  // The decoded text of the part of `tipo` ("text/html") of a received message.
  static std::string parte(const std::string& d, const std::string& tipo) {
    const auto ini = d.find("Content-Type: " + tipo);
    if (ini == std::string::npos) return {};
    // The part's content starts after the blank line that closes its headers; the 4 skips the two
    // line ends themselves.
    const auto corpo = d.find("\r\n\r\n", ini) + 4;
    // Base64 has no "-", so the first "--" is the start of the next boundary. Line breaks inside
    // the block are ignored by the decoder.
    return QByteArray::fromBase64(QByteArray::fromStdString(d.substr(corpo, d.find("--", corpo) - corpo))).toStdString();
  }
  // Keys 3 and 1 become "3,1", in the order given, the form in which the screen receives its list.
  std::string chaves(std::initializer_list<std::int64_t> ks) {
    std::string s;
    for (auto k : ks) s += (s.empty() ? "" : ",") + std::to_string(k);
    return s;
  }

  // Holds the key file, so each test seals with a key of its own.
  testing_support::TempDir chave_;
  testing_support::SmtpTestServer smtp{"loja@pneus.com.br", "senha-da-loja"};
  testing_support::SmtpTestServer padrao{"mala@vorlen.test", "senha-padrao"};  // the system's account
};

// Six customers cover the outcomes: two are mailed, one has only malformed addresses and is logged
// as an error, two have no address and are only counted, and the inactive one appears nowhere.
TEST_F(MalaEmailTela, APromotionReachesEachCustomerOnceAndEveryAttemptIsLogged) {
  const auto ana = cliente("ANA LIMA", "ana@exemplo.com.br", "ana.casa@exemplo.com.br");
  const auto bruno = cliente("BRUNO", "bruno@", "bruno2@exemplo.com.br");  // only the copy is valid
  const auto edu = cliente("EDU", "edu@", "sem arroba");                       // nothing valid
  const auto zeca = cliente("ZECA", "zeca@exemplo.com.br", nullptr, false);   // inactive
  const auto dora = cliente("DORA", nullptr, nullptr);                         // no address at all
  const auto ivo = cliente("IVO", "", " ");                                    // blanks only
  testing_support::TempDir dir;
  const auto anexo = dir / "tabela.pdf";
  // The length is passed because the bytes contain a zero, which would otherwise end the string
  // early. The 18 are the 17 written bytes and the literal's closing zero.
  const std::string bytes("%PDF-1.4\n\x00\x01\x02\xff fim", 18);
  std::ofstream(anexo, std::ios::binary) << bytes;

  // The keys are deliberately out of name order; the messages and the log are expected by name.
  auto* t = abre(marketing::MalaPromocao, chaves({zeca, edu, bruno, ana, dora, ivo}));
  // The preview is the first customer's body by name, with the personal subject.
  EXPECT_TRUE(t->WebBrowser1->toHtml().contains("quero lhe avisar que neste m"));
  // The subject given in abre has been replaced by that of the first customer, with the first name
  // in front.
  EXPECT_EQ(t->EditAssunto->text().toStdString(), "Ana promoção por tempo limitado");
  // Stands in for the file dialog, so the click attaches the file without asking.
  t->escolheAnexos = [&] { return QStringList{QString::fromStdString(anexo.string())}; };
  t->BotaoAnexo->click();
  t->BotaoEnviar->click();

  const auto mails = smtp.mails();
  ASSERT_EQ(mails.size(), 2u);
  // Both addresses of a customer are recipients of one message, not of two.
  EXPECT_EQ(mails[0].to, (std::vector<std::string>{"<ana@exemplo.com.br>", "<ana.casa@exemplo.com.br>"}));
  EXPECT_EQ(mails[1].to, (std::vector<std::string>{"<bruno2@exemplo.com.br>"}));
  // With only the second address valid, it stays a copy and the message has no To header at all.
  EXPECT_NE(mails[1].data.find("Cc: bruno2@exemplo.com.br"), std::string::npos);
  EXPECT_EQ(mails[1].data.find("\r\nTo:"), std::string::npos);
  const std::string html = parte(mails[1].data, "text/html");
  EXPECT_NE(html.find("Olá Bruno, quero lhe avisar que neste mês de Março"), std::string::npos);
  EXPECT_NE(html.find("PNEUS &amp; CIA"), std::string::npos);  // escaped once
  EXPECT_EQ(html.find("&amp;amp;"), std::string::npos);
  // The attachment must come back byte for byte, including the zero and the 0xff.
  EXPECT_EQ(parte(mails[0].data, "application/pdf"), bytes);
  // The shop's address differs from the account's: the answers go to the shop.
  EXPECT_NE(mails[0].data.find("Reply-To: contato@pneus.com.br"), std::string::npos);
  // The sender remains the account's own address, although answers are directed elsewhere.
  EXPECT_EQ(mails[0].from, "<loja@pneus.com.br>");

  // An invalid address is logged as NULL. The third row is an error found before sending, so the
  // server has no third message.
  EXPECT_EQ(log(), (std::vector<std::string>{
                       "Sucesso|Ana promoção por tempo limitado|ana@exemplo.com.br|ana.casa@exemplo.com.br|NULL",
                       "Sucesso|Bruno promoção por tempo limitado|NULL|bruno2@exemplo.com.br|NULL",
                       "Erro|Edu promoção por tempo limitado|NULL|NULL|Nenhum e-mail valido no cadastro do cliente"}));
  EXPECT_TRUE(s_.shownContaining("Enviados: 2\rCom erro: 1\rJá enviados hoje, não reenviados: 0\rSem e-mail no "
                                 "cadastro, não enviados: 2"))
      << s_.lastText();

  // A second run the same day serves only the one that failed.
  t->BotaoEnviar->click();
  // No new mail, but the failed customer is tried again and logged again: 3 rows become 4.
  EXPECT_EQ(smtp.mails().size(), 2u);
  EXPECT_EQ(log().size(), 4u);
  EXPECT_TRUE(s_.shownContaining("Enviados: 0\rCom erro: 1\rJá enviados hoje, não reenviados: 2"));
  // Unchecked, everyone is mailed and logged again.
  t->CheckBoxNaoReenviar->setChecked(false);
  t->BotaoEnviar->click();
  // Two more messages and three more rows: 2 + 2 = 4 mails, 4 + 3 = 7 rows.
  EXPECT_EQ(smtp.mails().size(), 4u);
  EXPECT_EQ(log().size(), 7u);
  t->close();
}

// The server refuses at three stages: the recipient, the message data and the login. In each case
// the attempt must end as one "Erro" row and one error in the final box.
TEST_F(MalaEmailTela, ServerRefusalsAreLoggedAsErrorsWithTheirReason) {
  const auto ana = cliente("ANA", "ana@exemplo.com.br", nullptr);
  struct Caso {
    const char* comando;
    const char* resposta;
    const char* senha;
  } casos[] = {{"RCPT", "550 5.1.1 caixa inexistente", "senha-da-loja"},
               {"DATA", "451 4.3.0 tente mais tarde", "senha-da-loja"},
               {nullptr, nullptr, "senha-errada"}};
  for (const auto& caso : casos) {
    // Cleared on each pass so that the single row belongs to the case at hand.
    c().execute("DELETE FROM tmalaemailenviado");
    // The third case seals a password the server does not accept, so it needs no scripted refusal.
    contaPropria("NAO", caso.senha);
    if (caso.comando) smtp.recusa(caso.comando, caso.resposta, 1);
    auto* t = abre(marketing::MalaPromocao, std::to_string(ana));
    t->BotaoEnviar->click();
    const auto l = log();
    ASSERT_EQ(l.size(), 1u) << caso.senha;
    EXPECT_EQ(l[0].substr(0, 5), "Erro|") << l[0];
    // The reason differs by case, so its wording is not compared; the row only has to be longer
    // than its fixed part.
    EXPECT_GT(l[0].size(), std::string("Erro|Ana promoção por tempo limitado|ana@exemplo.com.br|NULL|").size()) << l[0];
    EXPECT_TRUE(s_.shownContaining("Enviados: 0\rCom erro: 1")) << l[0];
    t->close();
  }
  EXPECT_TRUE(smtp.mails().empty());
}

// The kind of campaign decides: the same customer and the same account are refused for a promotion
// and served for a birthday.
TEST_F(MalaEmailTela, APromotionThroughTheSystemsAccountIsRefusedABirthdayIsNot) {
  const auto ana = cliente("ANA", "ana@exemplo.com.br", nullptr);
  // "S" selects the system's account. The password stored here plays no part, since the login uses
  // the one handed over in the context.
  contaPropria("NAO", "x", "S");
  auto* t = abre(marketing::MalaPromocao, std::to_string(ana));
  t->BotaoEnviar->click();
  EXPECT_EQ(s_.lastText(), "Mala direta promocional não é permitida utilizando SMTP padrão do Vorlen.");
  // The refusal comes before any attempt, so it leaves neither a log row nor a message.
  EXPECT_TRUE(log().empty());
  EXPECT_TRUE(padrao.mails().empty());
  t->close();
  auto* a = abre(marketing::MalaAniversario, std::to_string(ana));
  a->BotaoEnviar->click();
  ASSERT_EQ(padrao.mails().size(), 1u);
  EXPECT_EQ(padrao.mails()[0].from, "<mala@vorlen.test>");
  // Customers still answer to the shop, even though the system's address is the sender.
  EXPECT_NE(padrao.mails()[0].data.find("Reply-To: contato@pneus.com.br"), std::string::npos);
  // The note is built from the day and month texts set in abre.
  EXPECT_EQ(log(), std::vector<std::string>{
                       "Sucesso|Feliz Aniversario Ana|ana@exemplo.com.br|NULL|Aniversariantes de 01/03 a 31/03"});
  a->close();
}

// Three customers separate the cases: an active and a deactivated vehicle, only a deactivated one,
// and an item due outside the period. Only the first is mailed, the second gets just a log row,
// and the third leaves no trace.
TEST_F(MalaEmailTela, MaintenanceMailsOnlyWhatIsDueOnActiveVehiclesAndLogsTheDeactivated) {
  const auto ana = cliente("ANA", "ana@exemplo.com.br", nullptr);    // active and deactivated vehicles
  const auto bia = cliente("BIA", "bia@exemplo.com.br", nullptr);    // only a deactivated one
  const auto caio = cliente("CAIO", "caio@exemplo.com.br", nullptr);  // nothing due in the period
  // A validity of 12 months is what the body is later checked for.
  const auto pneu = produto("PNEU ARO 14", "100", "200", "10", "00 - MERCADORIA", ", Durabilidade, Validade", ", '0', '12'");
  veiculo(ana, "ABC1D23", "40");
  veiculo(ana, "XYZ9A88", "40");
  veiculo(bia, "BIA0B00", "40");
  c().execute("UPDATE tveic SET Ativo = 'N' WHERE Placa IN ('XYZ9A88', 'BIA0B00')");
  int numero = 0;
  // Writes a sale and its single item under the same document and number, which tie the two
  // together. The item's Agendamento is the due date the campaign selects by.
  const auto venda = [&](std::int64_t cli, const char* placa, const char* veiculo, const char* agendamento) {
    const std::string n = std::to_string(++numero);
    c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Placa, Veiculo, Data, Vendedor) VALUES ('NC', :pN, :pC, "
                ":pP, :pV, '2025-03-10', 1)",
                {{"pN", n}, {"pC", cli}, {"pP", std::string(placa)}, {"pV", std::string(veiculo)}});
    c().execute("INSERT INTO titemvenda (Documento, Numero, NumItem, NumMaterial, Produto, Quantidade, Data, "
                "Agendamento) VALUES ('NC', :pN, 1, :pM, 'PNEU ARO 14', 1, '2025-03-10', :pA)",
                {{"pN", n}, {"pM", pneu}, {"pA", std::string(agendamento)}});
  };
  venda(ana, "ABC1D23", "GOL 1.0", "2026-03-31");  // the period's last day counts
  venda(ana, "XYZ9A88", "UNO MILLE", "2026-03-01");
  venda(bia, "BIA0B00", "PALIO", "2026-03-15");
  // One day past the end date, against the first sale on the last day itself: together they fix
  // the upper limit as inclusive.
  venda(caio, "ABC1D23", "GOL 1.0", "2026-04-01");  // after the period
  auto* t = abre(marketing::MalaManutencao, chaves({ana, bia, caio}));
  t->EditAssunto->setText("Manutenção agendada");
  t->BotaoEnviar->click();
  ASSERT_EQ(smtp.mails().size(), 1u);
  const std::string html = parte(smtp.mails()[0].data, "text/html");
  EXPECT_NE(html.find("Placa: ABC1D23"), std::string::npos);
  EXPECT_EQ(html.find("XYZ9A88"), std::string::npos);
  EXPECT_NE(html.find("Validade maxima: 12 Meses"), std::string::npos);
  // The customer's sent row comes before the row for the same customer's deactivated vehicle. The
  // subject names the vehicle, and the note carries the maintenance period.
  EXPECT_EQ(log(), (std::vector<std::string>{
                       "Sucesso|Manutenção agendada Gol 1.0|ana@exemplo.com.br|NULL|Manutenção 01/03/2026 a 31/03/2026",
                       "Desativado|Veiculo desativado Uno Mille|ana@exemplo.com.br|NULL|Manutenção 01/03/2026 a 31/03/2026",
                       "Desativado|Veiculo desativado Palio|bia@exemplo.com.br|NULL|Manutenção 01/03/2026 a 31/03/2026"}));
  // The deactivated rows count as served: a second run sends and logs nothing.
  t->BotaoEnviar->click();
  EXPECT_EQ(smtp.mails().size(), 1u);
  EXPECT_EQ(log().size(), 3u);
  t->close();
}

// The company's account over implicit TLS ("SSL"): the server's certificate is verified,
// so a server the workstation cannot trust gets no message and no password.
TEST_F(MalaEmailTela, TheAccountsTlsIsVerified) {
  testing_support::TempDir dir;
  const std::string cert = (dir / "cert.pem").string(), chave = (dir / "key.pem").string();
  // Makes a self-signed certificate with the openssl command, which must be on the path. The
  // loopback address is its alternative name because the account's host is that address, and
  // verification compares the two.
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=teste -keyout " + chave +
                         " -out " + cert + " -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1")
                            .c_str()),
            0);
  testing_support::SmtpTestServer tls("loja@pneus.com.br", "senha-da-loja", testing_support::SmtpTls::Implicit, cert,
                                      chave);
  const auto ana = cliente("ANA", "ana@exemplo.com.br", nullptr);
  // Only the port and the mode change; the host and the sealed password stay as SetUp stored them.
  c().execute("UPDATE tconfigemail SET Porta = :pP, Usar = 'SSL'", {{"pP", std::to_string(tls.port())}});
  // The first pass trusts nothing of the test's own and must fail. The second passes the
  // certificate itself as the bundle, which is enough because it is self-signed.
  for (const bool confia : {false, true}) {
    auto* t = abre(marketing::MalaPromocao, std::to_string(ana), confia ? std::filesystem::path(cert) : "");
    // Both passes serve the same customer on the same day, so the duplicate test is taken out of
    // play.
    t->CheckBoxNaoReenviar->setChecked(false);
    t->BotaoEnviar->click();
    t->close();
  }
  ASSERT_EQ(tls.mails().size(), 1u);
  // One login for two runs, made under TLS: the untrusted run stopped before any password was
  // sent.
  EXPECT_EQ(tls.autenticacoesSobTls(), std::vector<bool>{true});
  const auto l = log();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].substr(0, 5), "Erro|");
  EXPECT_EQ(l[1].substr(0, 8), "Sucesso|");
}

}  // namespace
