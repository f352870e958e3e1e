// The document listing mailed by the e-mail dialog (a tyre sale with vehicle, scrap
// casings and maintenance estimate; a quote without vehicle; the kinds it refuses) and the
// scheduled-maintenance reminder with its daily job.
#include <gtest/gtest.h>

#include "app/ListaTabelas.h"
#include <QByteArray>

#include "jobs/MalaEmailAuto.h"
#include "jobs/RetornaHTML.h"
#include "jobs/TextosSMS.h"
#include "platform/net/tests/smtp_test_server.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"

namespace {

// Fixture with one company, one customer, one vehicle and two products, which the tests below read
// through expected strings. GoogleTest builds a new fixture object for each test, so rows added by
// one test body come from that test's own SetUp and statements, not from an earlier object.
class HTMLDocumento : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegistraTabelas();
    schema::apply(c(), schema::tables());
    c().execute("INSERT INTO tempresa (Empresa, Rua, Numero, Bairro, Cidade, Estado, Telefone) VALUES "
                "('PNEUS & CIA', 'Rua A', '10', 'Centro', 'Campinas', 'SP', '1932221111')");
    // The angle brackets are deliberate: they must come out as entities, and exactly once. A
    // second pass would turn &lt; into &amp;lt; and the search for the customer line would fail.
    c().execute("INSERT INTO tcli (Controle, Nome) VALUES (3, 'ANA <MARIA>')");
    c().execute("INSERT INTO tveic (Cliente, Placa, AnoMod, KmMediaDia) VALUES (3, 'ABC1D23', '2019', '40')");
    // The two products differ where the output branches: product 1 has a durability of 40000 and a
    // goods type, product 2 has durability 0 and a service type. The labels "Produto:" and
    // "Servico:" and the single estimate in the sale test depend on this pair.
    c().execute("INSERT INTO tproduto (Controle, Produto, Durabilidade, TipoItemSped) VALUES "
                "(1, 'PNEU 175/70 R13', 40000, '00 - MERCADORIA'), (2, 'ALINHAMENTO', 0, '09 - SERVICOS')");
  }
  db::Connection& c() { return banco.conn(); }
  // Counts hits by searching again one character after the last one, so overlapping hits count
  // too: "aa" in "aaa" gives 2. The tests pass HTML comment markers, which cannot overlap
  // themselves, so there the result is the number of blocks.
  static std::size_t conta(const std::string& h, const std::string& t) {
    std::size_t n = 0;
    for (auto p = h.find(t); p != std::string::npos; p = h.find(t, p + 1)) ++n;
    return n;
  }
  testing_support::TestDatabase banco;
  // The phone here differs from the one stored in tempresa, so the quote test can tell which of
  // the two was printed. The maintenance jobs receive the same context through their html field.
  jobs::ContextoHTML x{"https://vorlen.test", "(19) 3222-0000", "", "AA-BB-CC-DD-EE-FF"};
};

TEST_F(HTMLDocumento, SaleWithVehicleScrapAndEstimate) {
  // The header agrees with the items inserted next: 4 x 250 + 1 x 60 = 1060 gross, 50 + 10 = 60
  // discount, 950 + 50 = 1000 net. Change an item and these figures have to follow, because the
  // expected totals further down use them.
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Placa, Veiculo, Km, Valor, Desconto, Total, Obs) VALUES "
              "('NC', '000123', 3, 'ABC1D23', 'FIAT UNO', '52000', 1060, 60, 1000, 'pneus & balanceamento')");
  // Four tyres with MovSucata 1 mean one casing was left and 4 - 1 = 3 were taken away, the number
  // expected in the signature line. The service row leaves Agendamento and MovSucata NULL, so NULL
  // in both columns has to be tolerated.
  c().execute("INSERT INTO titemvenda (Documento, Numero, Data, NumMaterial, Produto, Quantidade, Custo, VlrDesconto, "
              "Total, Agendamento, MovSucata) VALUES "
              "('NC', '000123', '2026-12-10', 1, 'PNEU 175/70 R13', 4, 250, 50, 950, '2027-12-10', 1), "
              "('NC', '000123', '2026-12-10', 2, 'ALINHAMENTO', 1, 60, 10, 50, NULL, NULL)");
  // Each text is only searched for, so neither its position nor its order is checked. The figures
  // come from different rows: the km reading from the sale, the 40 km a day and the model year
  // from tveic, the estimate's date from the item's Agendamento. "Qtd: 5" is the sum 4 + 1 of the
  // totals band.
  const std::string h = jobs::RetornaHTMLDocumento(c(), "NC", "000123", x);
  for (const char* t : {
           "PARA SUA COMODIDADE SEGUE A LISTAGEM DO DOCUMENTO NC NUMERO 000123.",
           "Cliente: Ana &lt;maria&gt;",  // escaped once, capitalised
           "Data: 10/12/2026",
           "Placa: ABC1D23",
           "Fiat Uno",
           "Ano Mod. 2019",
           "Km atual: 52000 veiculo roda em média 40 km por dia",
           "Observação: Pneus &amp; Balanceamento",
           "Produto: PNEU 175/70 R13",
           "Servico: ALINHAMENTO",
           "Valor: 250,00", "Qtd: 4", "Desc.: 50,00", "Total.: 950,00",
           "Estimativa prox. revisão 10/12/2027, não se preocupe nós avisaremos, durabilidade média 40000 km.",
           "SubTotal: 1.060,00", "Qtd: 5", "Desc.: 60,00", "Total.: 1.000,00",
           "Assinatura resp. levou 3 carcaça(s) arquivada na loja",
           "<!--Linha do Rodape-->",
           "PNEUS &amp; CIA",
       })
    EXPECT_NE(h.find(t), std::string::npos) << t;
  // One estimate: the service has no durability.
  EXPECT_EQ(conta(h, "Estimativa prox."), 1u);
  // One block per item row, service included; together with the count above it shows that the
  // service is listed but gets no estimate.
  EXPECT_EQ(conta(h, "<!--Linha dos produtos / servicos-->"), 2u);
  // The searched ending is 7 + 2 + 4 + 2 = 15 characters long, so a last hit at size - 15 means
  // that nothing follows it.
  EXPECT_EQ(h.rfind("</HTML>\r\n<br>\r\n"), h.size() - 15);

  // Every casing left at the shop: no scrap note.
  c().execute("UPDATE titemvenda SET MovSucata = 4 WHERE NumMaterial = 1");
  // 4 sold - 4 left = 0 casings taken. The listing is built again from the database, so the UPDATE
  // is enough to change the outcome.
  EXPECT_EQ(jobs::RetornaHTMLDocumento(c(), "NC", "000123", x).find("carcaça"), std::string::npos);
}

TEST_F(HTMLDocumento, QuoteWithoutVehicleOrItemsAndRefusedKinds) {
  // The customer does own a vehicle in tveic, but this header names no plate. The missing vehicle
  // band therefore shows that the document's own plate decides, not the customer's vehicles. The
  // notes hold three spaces, to tell blank from empty.
  c().execute("INSERT INTO torc (Documento, Numero, Cliente, Valor, Desconto, Total, Obs) VALUES "
              "('ORC', '000009', 3, 0, 0, 0, '   ')");
  const std::string h = jobs::RetornaHTMLDocumento(c(), "ORC", "000009", x);
  // No vehicle: no vehicle band and no maintenance advice; blank notes are not shown.
  EXPECT_EQ(h.find("<!--Linha do Veiculo-->"), std::string::npos);
  EXPECT_EQ(h.find("<!--Linha do Rodape-->"), std::string::npos);
  EXPECT_EQ(h.find("<!--Linha da Obs-->"), std::string::npos);
  // No items: one empty item block and the header's totals.
  EXPECT_EQ(conta(h, "<!--Linha dos produtos / servicos-->"), 1u);
  EXPECT_NE(h.find("Total.: 0,00"), std::string::npos);
  EXPECT_NE(h.find("<!--Linha da Propaganda Vorlen-->"), std::string::npos);
  EXPECT_NE(h.find("(19) 3222-0000"), std::string::npos);

  // The number exists as a quote, so only the unknown kind can cause this refusal. The next line
  // turns it round: a known kind with a number that has no row. The two exception types are
  // unrelated in the standard library, so a caller that catches one does not catch the other.
  EXPECT_THROW(jobs::RetornaHTMLDocumento(c(), "XX", "000009", x), std::invalid_argument);
  EXPECT_THROW(jobs::RetornaHTMLDocumento(c(), "ORC", "999999", x), std::runtime_error);
}

// Adds what the reminders need to the base data: an address to mail to, a validity in months and a
// second, deactivated vehicle.
class Manutencao : public HTMLDocumento {
 protected:
  void SetUp() override {
    // Has to come first: the UPDATEs below change rows that the base SetUp inserts, and an UPDATE
    // that matches no row would pass without an error.
    HTMLDocumento::SetUp();
    c().execute("UPDATE tcli SET Email = 'ana@cliente.com' WHERE Controle = 3");
    // The service gets a validity but keeps durability 0, while the tyre has a durability and no
    // validity here. Each of the two advice lines in the reminder can thus be traced to one
    // product.
    c().execute("UPDATE tproduto SET Validade = '12' WHERE Controle = 2");
    // Ativo 'N' marks the deactivated vehicle. The first vehicle leaves the column unset and is
    // still treated as active by the tests below.
    c().execute("INSERT INTO tveic (Cliente, Placa, AnoMod, Ativo) VALUES (3, 'XYZ9A99', '2010', 'N')");
    c().execute("INSERT INTO tconfigemail (Padrao) VALUES ('S')");
  }
  // Stores one sale of customer 3 with a single item. The numero links the two rows, so each call
  // in a test uses a new one. The item's date is fixed at 2026-06-10, which the reminder shows as
  // the last maintenance, while agendamento is the day it falls due.
  void item(const std::string& numero, const std::string& placa, const std::string& veiculo, std::int64_t produto,
            const std::string& agendamento) {
    c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Placa, Veiculo, Total) VALUES ('NC', :pN, 3, :pP, :pV, 1)",
                {{"pN", numero}, {"pP", placa}, {"pV", veiculo}});
    // The product name is read from tproduto by the same :pM that fills NumMaterial, so the item's
    // name and number cannot disagree.
    c().execute("INSERT INTO titemvenda (Documento, Numero, Data, NumMaterial, Produto, Quantidade, Agendamento) VALUES "
                "('NC', :pN, '2026-06-10', :pM, (SELECT Produto FROM tproduto WHERE Controle = :pM), 1, :pA)",
                {{"pN", numero}, {"pM", produto}, {"pA", agendamento}});
  }
};

TEST_F(Manutencao, BodyPerActiveVehicleAndTheDeactivatedNote) {
  // Two items on the same plate but in different sales must share one vehicle band: the checks
  // below expect 1 vehicle block and 2 item blocks.
  item("000001", "ABC1D23", "FIAT UNO", 1, "2026-12-15");
  item("000002", "ABC1D23", "FIAT UNO", 2, "2026-12-15");
  item("000003", "XYZ9A99", "VW GOL", 1, "2026-12-15");
  item("000004", "ABC1D23", "FIAT UNO", 2, "2026-12-20");  // not due yet
  // The first and last day of the period are the same, so both ends are inclusive: items due on
  // the 15th are found and the one due on the 20th is left out.
  const auto r = jobs::RetornaHTMLManutencaoAgendada(c(), 3, {2026, 12, 15}, {2026, 12, 15}, x);
  // The subject uses the vehicle description stored with the sale, capitalised. The deactivated
  // vehicle goes into a separate field and stays out of both the subject and the body.
  EXPECT_EQ(r.assunto, "Manutenção agendada Fiat Uno");
  EXPECT_EQ(r.desativados, "Veiculo desativado Vw Gol");
  EXPECT_EQ(conta(r.html, "<!--Linha do Veiculo-->"), 1u);
  EXPECT_EQ(conta(r.html, "<!--Linha dos produtos / servicos-->"), 2u);  // the deactivated vehicle's item is not shown
  for (const char* t : {"LEMBRAMOS DA MANUTENÇÃO AGENDADA PARA SEU VEICULO.", "Olá Ana, de acordo com estimativa",
                        "Placa: ABC1D23", "Ano Mod. 2019", "Produto: PNEU 175/70 R13", "Servico: ALINHAMENTO",
                        "15/12/2026 Manutenção necessária precisa ser realizada",
                        "10/06/2026 Ultima manutencao realizada", "Durabilidade media: 40000 Km",
                        "Validade maxima: 12 Meses", "<!--Linha do Rodape-->"})
    EXPECT_NE(r.html.find(t), std::string::npos) << t;
  EXPECT_EQ(r.html.find("XYZ9A99"), std::string::npos);

  // Three active vehicles: the subject is cut to 30 characters before the count.
  for (const char* p : {"DEF1234", "GHI1234"})
    c().execute("INSERT INTO tveic (Cliente, Placa) VALUES (3, :pP)", {{"pP", std::string(p)}});
  // "Manutenção agendada " has 20 characters and "Volkswagen" 10, so the cut at 30 falls right
  // after the make. It has to count characters and not bytes: ç and ã take two bytes each in
  // UTF-8, and a byte cut would end at "Volkswag".
  c().execute("UPDATE tvenda SET Veiculo = 'VOLKSWAGEN SAVEIRO CROSS 1.6' WHERE Placa = 'ABC1D23'");
  item("000005", "DEF1234", "X", 1, "2026-12-15");
  item("000006", "GHI1234", "Y", 1, "2026-12-15");
  const auto tres = jobs::RetornaHTMLManutencaoAgendada(c(), 3, {2026, 12, 15}, {2026, 12, 15}, x);
  // The count names the vehicles besides the first: 3 due - 1 = 2. The second item of the first
  // vehicle does not raise it.
  EXPECT_EQ(tres.assunto, "Manutenção agendada Volkswagen e mais 2 veiculo(s)");
  // Only a deactivated vehicle due: no item, no subject, the note.
  item("000007", "XYZ9A99", "VW GOL", 1, "2026-12-22");
  // The period moves to the 22nd, so the earlier items drop out and the deactivated vehicle alone
  // remains. An empty subject with a filled note is how a caller can recognise this case.
  const auto so = jobs::RetornaHTMLManutencaoAgendada(c(), 3, {2026, 12, 22}, {2026, 12, 22}, x);
  EXPECT_EQ(conta(so.html, "<!--Linha dos produtos / servicos-->"), 0u);
  EXPECT_EQ(so.assunto, "");
  EXPECT_EQ(so.desativados, "Veiculo desativado Vw Gol");
}

// A sale and an NF-e of two customers under the same number: each customer's reminders
// hold only the items of their own document.
TEST_F(Manutencao, ItemsBelongToTheDocumentOfTheirKindAndNumber) {
  // This is the only item stored in the test, and its kind is 'NC'.
  item("000001", "ABC1D23", "FIAT UNO", 1, "2026-12-15");
  // Customer 5 has an e-mail address, a mobile number and a vehicle, so when no reminder comes
  // out, missing contact data cannot be the reason.
  c().execute("INSERT INTO tcli (Controle, Nome, Email, Celular) VALUES (5, 'BRUNO LIMA', 'bruno@cliente.com', "
              "'11977776666')");
  c().execute("INSERT INTO tveic (Cliente, Placa, AnoMod) VALUES (5, 'BRU2B22', '2021')");
  c().execute("INSERT INTO tvend (Controle, Nome) VALUES (1, 'RUI')");
  // Both sales get seller 1, so the seller cannot explain a difference between the two customers.
  c().execute("UPDATE tvenda SET Vendedor = 1");
  // Same number as the first sale but kind 'BC', and without items of its own. A join on Numero
  // alone would hand customer 3's tyre to customer 5; Documento has to take part in it.
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Placa, Veiculo, Vendedor, Total) VALUES "
              "('BC', '000001', 5, 'BRU2B22', 'HONDA FIT', 1, 1)");
  const auto bruno = jobs::RetornaHTMLManutencaoAgendada(c(), 5, {2026, 12, 15}, {2026, 12, 15}, x);
  EXPECT_EQ(bruno.assunto, "");
  EXPECT_EQ(conta(bruno.html, "<!--Linha dos produtos / servicos-->"), 0u);
  EXPECT_EQ(bruno.html.find("BRU2B22"), std::string::npos);
  // The text message is built by another function, so the same rule is checked there: nothing due
  // for customer 5, and one revision for customer 3, whose vehicle is shortened to its first word,
  // "Fiat".
  EXPECT_EQ(jobs::RetornaTextoAgendAuto(c(), 5, {2026, 12, 15}, {2026, 12, 15}).find("precisa"), std::string::npos);
  EXPECT_NE(jobs::RetornaTextoAgendAuto(c(), 3, {2026, 12, 15}, {2026, 12, 15}).find("Fiat ABC1D23 precisa realizar "
                                                                                     "revisao gratuita de 1 "),
            std::string::npos);
  testing_support::SmtpTestServer smtp("mala@vorlen.test", "senha");
  jobs::AmbienteMala a;
  a.conexao = banco.params();
  a.mailPadrao = {"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "mala@vorlen.test", "senha"};
  a.MailUsuario = "mala@vorlen.test";
  a.html = x;
  // The job takes its day from this clock, so it looks for items due on the 15th whatever the real
  // date is.
  a.agora = [] { return rtl::DateTime{{2026, 12, 15}, {9, 0, 0}}; };
  std::vector<std::string> baloes;
  // Keeps only the balloon's text; the flag and the title are dropped. The vector is captured by
  // reference and has to outlive the run.
  a.relato.balao = [&](bool, const std::string&, const std::string& t) { baloes.push_back(t); };
  jobs::MalaEmailManutencaoAgendadaAuto(a);
  const auto mails = smtp.mails();
  // One mail and "1 clientes" in the balloon: customer 5 is neither mailed nor counted.
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].to, std::vector<std::string>{"<ana@cliente.com>"});
  EXPECT_EQ(baloes, std::vector<std::string>{"Todos os 1 clientes com manutenção agendada do dia foram chamados por "
                                             "e-mail com sucesso"});
}

TEST_F(Manutencao, TheDailyJobMailsOnceAndLogsTheDeactivated) {
  item("000001", "ABC1D23", "FIAT UNO", 1, "2026-12-15");
  item("000003", "XYZ9A99", "VW GOL", 1, "2026-12-15");
  testing_support::SmtpTestServer smtp("mala@vorlen.test", "senha");
  jobs::AmbienteMala a;
  a.conexao = banco.params();
  a.mailPadrao = {"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "mala@vorlen.test", "senha"};
  a.MailUsuario = "mala@vorlen.test";
  a.html = x;
  a.agora = [] { return rtl::DateTime{{2026, 12, 15}, {9, 0, 0}}; };
  std::vector<std::string> linhas, baloes;
  std::vector<bool> timer;
  // The returned index is the row's place in linhas (size - 1 after the push), and alteraLinha
  // uses it to overwrite that same row.
  a.relato.adicionaLinha = [&](const std::string& e, const std::string& t) {
    linhas.push_back(e + "|" + t);
    return static_cast<int>(linhas.size()) - 1;
  };
  a.relato.alteraLinha = [&](int i, const std::string& e, const std::string& t) {
    linhas[static_cast<std::size_t>(i)] = e + "|" + t;
  };
  // Prefixes "!" when the warning flag is set. The success text expected below has no "!", so a
  // success reported as a warning would fail the test.
  a.relato.balao = [&](bool aviso, const std::string& titulo, const std::string& t) {
    baloes.push_back((aviso ? "!" : "") + titulo + "|" + t);
  };
  a.relato.ativaTimer = [&](bool l) { timer.push_back(l); };
  jobs::MalaEmailManutencaoAgendadaAuto(a);
  ASSERT_EQ(smtp.mails().size(), 1u);
  const std::string m = smtp.mails()[0].data;  // a copy: mails() answers a temporary
  const auto ini = m.find("Content-Type: text/html");
  ASSERT_NE(ini, std::string::npos);
  // In MIME a blank line ends the part's headers; + 4 skips its two CRLF pairs and lands on the
  // first character of the body.
  const auto corpo = m.find("\r\n\r\n", ini) + 4;
  // The standard base64 alphabet has no hyphen, so the next "--" is the start of the boundary and
  // not part of the body. fromBase64 skips the line breaks inside by default.
  const std::string html =
      QByteArray::fromBase64(QByteArray::fromStdString(m.substr(corpo, m.find("--", corpo) - corpo))).toStdString();
  EXPECT_NE(html.find("Placa: ABC1D23"), std::string::npos);
  std::vector<std::string> log;
  // The log gets one row for the mail sent and one for the deactivated vehicle, whose note takes
  // the subject's place. Obs holds the period, here the same day twice.
  for (const auto& l : c().query("SELECT Status, Assunto, Obs FROM tmalaemailenviado ORDER BY Controle"))
    log.push_back(l["Status"].asString() + "|" + l["Assunto"].asString() + "|" + l["Obs"].asString());
  EXPECT_EQ(log, (std::vector<std::string>{"Sucesso|Manutenção agendada Fiat Uno|Manutenção 15/12/2026 a 15/12/2026",
                                           "Desativado|Veiculo desativado Vw Gol|Manutenção 15/12/2026 a 15/12/2026"}));
  // The timer is switched off once and then on again, in that order, over the whole run.
  EXPECT_EQ(timer, (std::vector<bool>{false, true}));
  ASSERT_EQ(baloes.size(), 1u);
  EXPECT_EQ(baloes[0], "Vorlen trabalha para aumentar seu faturamento|Todos os 1 clientes com manutenção agendada do dia "
                       "foram chamados por e-mail com sucesso");
  // The same day again: the log says she was called; nothing more is sent.
  jobs::MalaEmailManutencaoAgendadaAuto(a);
  // The server keeps counting across runs, so a total of 1 means that the second run sent nothing.
  EXPECT_EQ(smtp.mails().size(), 1u);
  // A day without items due says so.
  a.agora = [] { return rtl::DateTime{{2026, 12, 16}, {9, 0, 0}}; };
  // Both items are due on the 15th, so on the 16th the search finds none and the balloon changes
  // its title as well as its text.
  jobs::MalaEmailManutencaoAgendadaAuto(a);
  EXPECT_EQ(baloes.back(), "Vorlen informa você não tem manutenção agendada hoje|Cadastre a durabilidade em km rodados "
                           "das peças, serviços e e-mail dos seus clientes para serem chamados");
}

}  // namespace
