// The birthday and welcome e-mails: received by the loopback SMTP server with their HTML,
// logged once, with the names escaped once.
#include "jobs/MalaEmailAuto.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include "company/TabelasEmpresa.h"
#include "jobs/TabelasMala.h"
#include "lib/core_tables.h"
#include "platform/db/schema.h"
#include "platform/net/tests/smtp_test_server.h"
#include "platform/testing/testing.h"
#include "registry/customers/TabelasCliente.h"

namespace {

// gtest builds a new fixture for every test, so the database, the SMTP server and the two
// recording lists start afresh each time. The job under test gets everything through ambiente();
// its results are read back from smtp, log(), baloes and timer.
class MalaEmail : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = lib::coreTables();
    for (auto& e : empresa::TabelasEmpresa()) t.push_back(e);
    for (auto& e : clientes::TabelasCliente()) t.push_back(e);
    for (auto& e : jobs::TabelasMala()) t.push_back(e);
    schema::add(t);
    schema::apply(c(), t);
    // The bare ampersand in the company name is there for the escaping checks, and Email is the
    // address the Reply-To check expects.
    c().execute("INSERT INTO tempresa (Empresa, EmpresaRazaoSocial, Email, Site, Cidade, Estado) VALUES "
                "('PNEUS & CIA', 'PNEUS E CIA LTDA', 'loja@pneus.com.br', '', 'Campinas', 'SP')");
    c().execute("INSERT INTO tconfigemail (Padrao) VALUES ('S')");
  }
  db::Connection& c() { return banco.conn(); }
  // Returns the new customer's key, which the welcome test hands to the job. An empty address is
  // stored as NULL, so log() prints NULL for it. The values are bound, so a name with an
  // apostrophe needs no quoting.
  std::int64_t cliente(const std::string& nome, const std::string& nascimento, const std::string& email,
                       const std::string& email2 = {}) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcli (Nome, DataNascimento, Email, Email2, DataCadastro) VALUES (:pN, :pD, :pE, :pE2, "
                    "'2026-12-14')",
                    {{"pN", nome},
                     {"pD", nascimento},
                     {"pE", email.empty() ? db::Param(nullptr) : db::Param(email)},
                     {"pE2", email2.empty() ? db::Param(nullptr) : db::Param(email2)}})
            .lastInsertId);
  }
  // Returned by value, so a test can spoil its own copy, such as the password, without touching
  // the next call. The callbacks capture this, so the result must not outlive the fixture.
  jobs::AmbienteMala ambiente() {
    jobs::AmbienteMala a;
    a.conexao = banco.params();
    // The account and password must match those smtp is constructed with; the failure tests change
    // only the password.
    a.mailPadrao = {"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "mala@vorlen.test", "senha"};
    a.MailUsuario = "mala@vorlen.test";
    a.html.siteFabricante = "https://vorlen.test";
    // The fixed clock makes 14 December the birthday under test whatever day the tests really run.
    a.agora = [] { return rtl::DateTime{{2026, 12, 14}, {9, 0, 0}}; };
    // A warning gets "!" in front, so one string comparison checks the kind, the title and the
    // text together.
    a.relato.balao = [this](bool aviso, const std::string& titulo, const std::string& texto) {
      baloes.push_back((aviso ? "!" : "") + titulo + "|" + texto);
    };
    a.relato.ativaTimer = [this](bool l) { timer.push_back(l); };
    return a;
  }
  // The HTML part of a received message, decoded.
  static std::string html(const std::string& d) {
    const auto ini = d.find("Content-Type: text/html");
    if (ini == std::string::npos) return {};
    // The blank line ends the part's headers; adding 4 skips its two CR LF pairs.
    const auto corpo = d.find("\r\n\r\n", ini) + 4;
    // The body runs up to the next "--", which opens the following boundary. Base64 has no hyphen
    // in its alphabet, so the encoded text cannot end the search early, and fromBase64 skips the
    // line breaks.
    return QByteArray::fromBase64(QByteArray::fromStdString(d.substr(corpo, d.find("--", corpo) - corpo)))
        .toStdString();
  }
  // Rows come in key order, so back() is the latest attempt. NULL addresses print as the word
  // NULL, which keeps them apart from empty ones.
  std::vector<std::string> log() {
    std::vector<std::string> r;
    for (const auto& l : c().query("SELECT Status, MalaDireta, Assunto, Cliente, Email, Email2, Obs FROM "
                                   "tmalaemailenviado ORDER BY Controle"))
      r.push_back(l["Status"].asString() + "|" + l["MalaDireta"].asString() + "|" + l["Assunto"].asString() + "|" +
                  (l["Email"].isNull() ? "NULL" : l["Email"].asString()) + "|" +
                  (l["Email2"].isNull() ? "NULL" : l["Email2"].asString()) + "|" + l["Obs"].asString());
    return r;
  }

  testing_support::TestDatabase banco;
  testing_support::SmtpTestServer smtp{"mala@vorlen.test", "senha"};
  std::vector<std::string> baloes;
  std::vector<bool> timer;
};

TEST_F(MalaEmail, BirthdayCustomersGetOneHtmlGreetingADay) {
  // The markup tests the choice of first name, and the malformed second address must be dropped:
  // the log expected below has NULL in its place.
  cliente("JOAO <b>DA</b> SILVA", "1980-12-14", "joao@x.com.br", "invalido");
  // With no first address, the message has to go to the second one.
  cliente("MARIA", "1975-12-14", "", "maria@x.com.br");
  cliente("PEDRO SOUZA", "1990-12-15", "pedro@x.com.br");  // tomorrow
  jobs::MalaEmailAniversariantesAuto(ambiente());
  const auto mails = smtp.mails();
  ASSERT_EQ(mails.size(), 2u);
  // Ordered by name: "JOAO <b>..." first.
  const std::string h = html(mails[0].data);
  // Only the first word of the name is used, recased from JOAO to Joao.
  EXPECT_NE(h.find("Olá Joao, quero lhe desejar um Feliz Aniversario, Parabens."), std::string::npos) << h;
  EXPECT_NE(h.find("<b><i>PNEUS &amp; CIA</i></b>"), std::string::npos);  // escaped once
  EXPECT_EQ(h.find("&amp;amp;"), std::string::npos);
  EXPECT_NE(h.find("https://vorlen.test/imagen/felizaniversario.jpg"), std::string::npos);
  EXPECT_NE(h.find("https://vorlen.test/cli/logovelumarintopadrao.jpg"), std::string::npos);
  EXPECT_NE(mails[0].data.find("Subject: Feliz Aniversario Joao"), std::string::npos);
  EXPECT_NE(mails[0].data.find("Reply-To: loja@pneus.com.br"), std::string::npos);
  EXPECT_EQ(mails[1].to, std::vector<std::string>{"<maria@x.com.br>"});
  EXPECT_EQ(log(), (std::vector<std::string>{
                       "Sucesso|Aniversariantes|Feliz Aniversario Joao|joao@x.com.br|NULL|Aniversariantes de 14/12 a 14/12",
                       "Sucesso|Aniversariantes|Feliz Aniversario Maria|NULL|maria@x.com.br|Aniversariantes de 14/12 a 14/12"}));
  // One balloon sums up the whole run, and the missing "!" shows it is no warning.
  ASSERT_EQ(baloes.size(), 1u);
  EXPECT_EQ(baloes[0], "Vorlen aproxima seu cliente de sua empresa|Todos os 2 clientes aniversariantes do dia foram "
                       "parabenizados por e-mail com sucesso");
  // The job switches the timer off when it starts and on again when it ends.
  EXPECT_EQ(timer, (std::vector<bool>{false, true}));

  // A second run the same day sends nothing and reports all served.
  jobs::MalaEmailAniversariantesAuto(ambiente());
  // The server keeps the first run's messages, so a total still at 2 means nothing new was sent.
  // The balloon nevertheless counts 2, because customers served earlier in the day are included.
  EXPECT_EQ(smtp.mails().size(), 2u);
  EXPECT_EQ(log().size(), 2u);
  EXPECT_NE(baloes.back().find("Todos os 2"), std::string::npos);
}

TEST_F(MalaEmail, AFailedSendIsLoggedAndTheTimerComesBackOn) {
  cliente("ANA", "2000-12-14", "ana@x.com.br");
  auto a = ambiente();
  a.mailPadrao.password = "errada";
  jobs::MalaEmailAniversariantesAuto(a);
  const auto l = log();
  ASSERT_EQ(l.size(), 1u);
  // rfind with position 0 tests the prefix only; what follows is the error text.
  EXPECT_EQ(l[0].rfind("Erro|Aniversariantes|Feliz Aniversario Ana|ana@x.com.br|NULL|", 0), 0u) << l[0];
  EXPECT_EQ(baloes.back(), "!Vorlen aproxima seu cliente de sua empresa|Dos 1 clientes aniversariantes do dia 0 foram "
                           "parabenizados por e-mail com sucesso");
  // A run that fails as a whole (no database) still switches its timer back on.
  timer.clear();
  // The timer list was cleared first, so the comparison below sees this run alone.
  a.conexao.database = "banco_que_nao_existe_x";
  jobs::MalaEmailAniversariantesAuto(a);
  EXPECT_EQ(timer, (std::vector<bool>{false, true}));
}

// A message the server refuses (for a while, at login, for good) is tried three times, is
// logged with the server's whole reply, and is never counted as served: the second run of
// the day tries it again.
TEST_F(MalaEmail, FailedSendsAreRetriedAndNeverCountedAsServed) {
  cliente("ANA", "2000-12-14", "ana@x.com.br");
  // The reply is both what the server sends and what the log must contain.
  struct Caso {
    const char *comando, *resposta;
  } casos[] = {{"DATA", "451 4.3.0 caixa temporariamente indisponivel, tente mais tarde"},
               {"AUTH", "535 5.7.8 usuario ou senha recusados pelo servidor"},
               {"RCPT", "550 5.1.1 caixa postal inexistente neste dominio"}};
  const std::string falha = "!Vorlen aproxima seu cliente de sua empresa|Dos 1 clientes aniversariantes do dia 0 "
                            "foram parabenizados por e-mail com sucesso";
  for (const auto& k : casos) {
    SCOPED_TRACE(k.comando);
    // Emptied for each case, because the log size is compared with the round number: 1 row after
    // the first run, 2 after the second.
    c().execute("DELETE FROM tmalaemailenviado");
    smtp.recusa(k.comando, k.resposta);
    for (int rodada = 1; rodada <= 2; ++rodada) {
      SCOPED_TRACE(rodada);
      // Read before the run, so only this run's attempts are compared with 3.
      const int antes = smtp.vezes(k.comando);
      jobs::MalaEmailAniversariantesAuto(ambiente());
      EXPECT_EQ(smtp.vezes(k.comando) - antes, 3);
      EXPECT_TRUE(smtp.mails().empty());
      const auto l = log();
      // Three attempts within a run leave a single log row.
      ASSERT_EQ(l.size(), static_cast<std::size_t>(rodada));
      EXPECT_EQ(l.back().rfind("Erro|Aniversariantes|Feliz Aniversario Ana|ana@x.com.br|NULL|", 0), 0u) << l.back();
      EXPECT_NE(l.back().find(k.resposta), std::string::npos) << l.back();  // the reason whole
      EXPECT_EQ(baloes.back(), falha);
    }
    // Lifts the refusal before the next case: RCPT, for instance, is reached only when AUTH
    // succeeds again.
    smtp.recusa(k.comando, "", 0);
  }
  // Refused twice, then taken: one message, served; the next run leaves it at that.
  c().execute("DELETE FROM tmalaemailenviado");
  // Only the first two DATA commands are refused. The third attempt of the same run gets through,
  // so the log holds one Sucesso row and no Erro row.
  smtp.recusa("DATA", "451 4.3.0 tente mais tarde", 2);
  jobs::MalaEmailAniversariantesAuto(ambiente());
  jobs::MalaEmailAniversariantesAuto(ambiente());
  EXPECT_EQ(smtp.mails().size(), 1u);
  EXPECT_EQ(log(), std::vector<std::string>{"Sucesso|Aniversariantes|Feliz Aniversario Ana|ana@x.com.br|NULL|"
                                            "Aniversariantes de 14/12 a 14/12"});
  EXPECT_EQ(baloes.back(), "Vorlen aproxima seu cliente de sua empresa|Todos os 1 clientes aniversariantes do dia "
                           "foram parabenizados por e-mail com sucesso");
}

TEST_F(MalaEmail, AWelcomeGoesOutOnceEverAndIsTriedAgainAfterAFailure) {
  const auto k = cliente("CARLOS O'NEIL", "1970-01-01", "carlos@x.com.br");
  auto falha = ambiente();
  falha.mailPadrao.password = "errada";
  // The first run fails at login, the second sends, and the third finds the customer already
  // welcomed. Three runs therefore leave one message and two log rows.
  jobs::MalaEmailBoasVindasAuto(falha, {k});
  jobs::MalaEmailBoasVindasAuto(ambiente(), {k});
  jobs::MalaEmailBoasVindasAuto(ambiente(), {k});
  const auto mails = smtp.mails();
  ASSERT_EQ(mails.size(), 1u);
  const std::string h = html(mails[0].data);
  EXPECT_NE(h.find("Olá Carlos, quero lhe desejar boas-vindas."), std::string::npos) << h;
  EXPECT_NE(h.find("bgcolor=\"#F0F0F0\""), std::string::npos);
  EXPECT_NE(h.find("https://vorlen.test/imagen/bemvindo.jpg"), std::string::npos);
  const auto l = log();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].rfind("Erro|Boas Vindas|", 0), 0u);
  EXPECT_EQ(l[1], "Sucesso|Boas Vindas|Seja bem-vindo Carlos|carlos@x.com.br|NULL|Boas Vindas cadastrado 14/12/2026");
}

TEST(RetornaHTML, EscapingAndFirstNames) {
  // The ampersand must not be escaped after the other characters, or &lt; would turn into
  // &amp;lt;.
  EXPECT_EQ(jobs::EscapaHTML("<a href=\"x\">O'Neil & Cia</a>"),
            "&lt;a href=&quot;x&quot;&gt;O&#39;Neil &amp; Cia&lt;/a&gt;");
  // É takes two bytes in UTF-8, so lowering ASCII letters alone would give "JosÉ".
  EXPECT_EQ(jobs::PrimeiroNome("JOSÉ DA SILVA"), "José");
  EXPECT_EQ(jobs::PrimeiroNome("MARIA"), "Maria");
}

}  // namespace
