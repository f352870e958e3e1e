// SMS through the gateway, played by a loopback HTTP server; the maker's SMS database by a
// second database on the private server.
#include "lib/EnviaSMS.h"
#include "jobs/MalaSMSAuto.h"
#include "jobs/TextosSMS.h"
#include "platform/devices/tests/ModemFalso.h"

#include <gtest/gtest.h>

#include "jobs/TextosSMS.h"
#include "registry/staff/TabelasEquipe.h"
#include "sales/TabelasVenda.h"
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <thread>

#include "company/TabelasEmpresa.h"
#include "jobs/TabelasMala.h"
#include "lib/core_tables.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "registry/customers/TabelasCliente.h"

namespace {

// Plays the SMS gateway on a free loopback port. Each request is recorded before it is judged, so
// pedidos holds refused messages too, as "number|text". The vectors are filled on a server thread
// and read by the tests only after the sending call has returned.
class Gateway {
 public:
  Gateway() {
    server_.Post("/v2/channels/sms/messages", [this](const httplib::Request& req, httplib::Response& res) {
      // The HTTP server may run handlers on several threads, so the recording and the numbering of
      // replies are done under one lock.
      std::lock_guard<std::mutex> l(m_);
      tokens.push_back(req.get_header_value("X-API-Token"));
      const auto j = nlohmann::json::parse(req.body);
      const std::string para = j["to"];
      pedidos.push_back(para + "|" + std::string(j["contents"][0]["text"]));
      // The comparison uses the number as it travels, with the country code in front:
      // "5511955554444", not "11955554444". While falhaPara is empty, none of the numbers used in
      // these tests is refused.
      if (para == falhaPara) {
        res.status = 400;
        res.set_content("{\"message\":\"numero recusado pelo operador\"}", "application/json");
        return;
      }
      // The id follows the count of recorded requests, so the first message gets "m1"; a refused
      // request uses up a number as well.
      nlohmann::json r = {{"id", "m" + std::to_string(pedidos.size())}, {"from", ""}, {"to", para},
                          {"direction", "OUT"}, {"contents", j["contents"]}};
      res.set_content(r.dump(), "application/json");
    });
    // Binding happens before the thread starts, so the port is known and url() is right as soon as
    // the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    t_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // stop() makes listen_after_bind return, which lets the join finish. Destroying a thread that is
  // still joinable would end the whole test program.
  ~Gateway() {
    server_.stop();
    t_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v2/channels/sms/messages"; }
  std::vector<std::string> tokens, pedidos;
  std::string falhaPara;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread t_;
  std::mutex m_;
};

// Gives each test two empty databases, the shop's own (banco) and the one that receives copies of
// sent messages (central), together with a running gateway and a fixed clock.
class SMS : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = lib::coreTables();
    for (auto& e : empresa::TabelasEmpresa()) t.push_back(e);
    for (auto& e : clientes::TabelasCliente()) t.push_back(e);
    for (auto& e : jobs::TabelasMala()) t.push_back(e);
    for (auto& e : vendas::TabelasVenda()) t.push_back(e);
    for (auto& e : equipe::TabelasEquipe()) t.push_back(e);
    schema::add(t);
    schema::apply(banco.conn(), t);
    // Celular has eleven digits and counts as a valid mobile, while Celular2 has only ten and does
    // not, so a notice to the company produces one request instead of two.
    banco.conn().execute("INSERT INTO tempresa (Controle, CNPJ, EmpresaRazaoSocial, Celular, Celular2) VALUES "
                         "(1, '12345678000195', 'PNEUS LTDA', '11987654321', '1133334444')");
    // The maker's SMS database.
    central.conn().execute("CREATE TABLE tmessage (controle INT AUTO_INCREMENT PRIMARY KEY, id VARCHAR(14), "
                           "direction VARCHAR(10), mid VARCHAR(40), mfrom VARCHAR(20), mto VARCHAR(20), text TEXT, "
                           "timestamp DATETIME, idref VARCHAR(40), Origem CHAR(1))");
  }
  // The environment is built anew on each call, so a test may change its copy freely. The clock
  // stands at 14 December 2026, 9:30, which decides what counts as today for birthdays,
  // registrations, due items and the rule of one message a day.
  lib::AmbienteSMS ambiente() {
    lib::AmbienteSMS a;
    a.gateway = {gateway.url(), "token-secreto", {}};
    a.central = central.params();
    a.agora = [] { return rtl::DateTime{{2026, 12, 14}, {9, 30, 0}}; };
    return a;
  }
  // Registers a customer and returns the generated key. A null pointer is stored as SQL NULL,
  // which differs from a number that is present but invalid.
  std::int64_t cliente(const std::string& nome, const char* cel, const char* cel2) {
    return static_cast<std::int64_t>(
        banco.conn()
            .execute("INSERT INTO tcli (Nome, Celular, Celular2) VALUES (:pN, :pC, :pC2)",
                     {{"pN", nome},
                      {"pC", cel ? db::Param(std::string(cel)) : db::Param(nullptr)},
                      {"pC2", cel2 ? db::Param(std::string(cel2)) : db::Param(nullptr)}})
            .lastInsertId);
  }
  // Turns the send log into "Status|MalaDireta|Celular|Celular2|Obs" lines in order of insertion.
  // A null Obs is spelled NULL to keep it apart from an empty one, while a null number would look
  // the same as an empty one.
  std::vector<std::string> log() {
    std::vector<std::string> r;
    for (const auto& l : banco.conn().query("SELECT Status, MalaDireta, Cliente, Celular, Celular2, Obs FROM "
                                            "tmalasmsenviado ORDER BY Controle"))
      r.push_back(l["Status"].asString() + "|" + l["MalaDireta"].asString() + "|" + l["Celular"].asString() + "|" +
                  l["Celular2"].asString() + "|" + (l["Obs"].isNull() ? "NULL" : l["Obs"].asString()));
    return r;
  }

  testing_support::TestDatabase banco, central;
  Gateway gateway;
};

TEST_F(SMS, AValidMobileIsSentCopiedAndLogged) {
  const auto k = cliente("ANA", "11999998888", nullptr);
  cliente("BRUNO", "11977776666", nullptr);  // second by name: not served
  // The list names both customers, whose keys are 1 and 2 in the fresh table, yet one call serves
  // a single customer: the first by name.
  EXPECT_TRUE(lib::EnviaSMS(banco.conn(), ambiente(), std::to_string(k) + ",2", "Aniversariantes", "Parabens",
                            "Feliz aniversario Ana", ""));
  // The gateway gets the number with 55 in front, whereas the log keeps it as it was registered.
  EXPECT_EQ(gateway.pedidos, std::vector<std::string>{"5511999998888|Feliz aniversario Ana"});
  EXPECT_EQ(gateway.tokens, std::vector<std::string>{"token-secreto"});
  EXPECT_EQ(log(), std::vector<std::string>{"Enviado|Aniversariantes|11999998888||NULL"});
  const auto copia = central.conn().query("SELECT id, mid, mto, text, Origem, mfrom FROM tmessage");
  ASSERT_EQ(copia.size(), 1u);
  // The copy is filed under the company's CNPJ, and mid carries the id from the gateway's reply,
  // which links the copy to the message that was sent.
  EXPECT_EQ(copia[0]["id"].asString(), "12345678000195");
  EXPECT_EQ(copia[0]["mid"].asString(), "m1");
  EXPECT_EQ(copia[0]["Origem"].asString(), "C");
  // The gateway's reply carries an empty sender, and the copy holds NULL in its place.
  EXPECT_TRUE(copia[0]["mfrom"].isNull());
}

TEST_F(SMS, FailuresGiveOneErrorRowPerCampaignAndDay) {
  const auto k = cliente("CARLOS", "1199998888", "11955554444");  // the first has ten digits
  gateway.falhaPara = "5511955554444";
  // Both numbers fail for different reasons: the first has ten digits and is never sent, the
  // second is refused by the gateway. With nothing sent, the call returns false.
  EXPECT_FALSE(lib::EnviaSMS(banco.conn(), ambiente(), std::to_string(k), "Boas Vindas", "", "Bem vindo", ""));
  EXPECT_FALSE(lib::EnviaSMS(banco.conn(), ambiente(), std::to_string(k), "Boas Vindas", "", "Bem vindo", ""));
  const auto l = log();
  // The second call tried again and failed in the same way, but the same customer, campaign and
  // day already had an error row.
  ASSERT_EQ(l.size(), 1u);
  // rfind with position 0 tests for a prefix. Obs joins one reason per number, and only the start
  // of the gateway's reason is compared.
  EXPECT_EQ(l[0].rfind("Erro|Boas Vindas|1199998888|11955554444|Cel 1 numero inval Cel 2 O serviço", 0), 0u) << l[0];
  // Messages are copied to the central database only once sent, so two failed calls leave it
  // empty.
  EXPECT_TRUE(central.conn().query("SELECT 1 FROM tmessage").empty());
  // A list that is not made of keys is refused before any statement.
  EXPECT_THROW(lib::EnviaSMS(banco.conn(), ambiente(), "1) OR (1=1", "x", "", "t", ""), std::invalid_argument);
  // A well-formed key that matches no customer is an ordinary failure that returns false, unlike
  // the malformed list above, which throws.
  EXPECT_FALSE(lib::EnviaSMS(banco.conn(), ambiente(), "999", "x", "", "t", ""));
}

TEST_F(SMS, TheCompanyGetsItsNoticeOnItsValidMobiles) {
  EXPECT_TRUE(lib::EnviaSMSEmpresa(banco.conn(), ambiente(), "1", "Certificado vence"));
  EXPECT_EQ(gateway.pedidos, std::vector<std::string>{"5511987654321|Certificado vence"});
  const auto copia = central.conn().query("SELECT id, Origem FROM tmessage");
  ASSERT_EQ(copia.size(), 1u);
  // A notice to the company is not filed under its CNPJ, and its Origem is 'A' where a customer's
  // message has 'C'.
  EXPECT_EQ(copia[0]["id"].asString(), "00000000000000");
  EXPECT_EQ(copia[0]["Origem"].asString(), "A");
  // The send log belongs to customer campaigns; a notice to the company leaves no row in it.
  EXPECT_TRUE(log().empty());
  gateway.falhaPara = "5511987654321";
  // The refused number is the company's only valid mobile, so nothing goes out and the result is
  // false.
  EXPECT_FALSE(lib::EnviaSMSEmpresa(banco.conn(), ambiente(), "1", "Certificado vence"));
}

// Adds what the automatic campaigns need: a company name and telephone for the texts, the choice
// of mechanism, and records of the balloons and timer switches a job reports.
class MalaSMS : public SMS {
 protected:
  void SetUp() override {
    SMS::SetUp();
    // The upper case and the accents are deliberate test data: the texts must carry the name as
    // "Pneus Sao Jose". The telephone is what closes each message.
    banco.conn().execute("UPDATE tempresa SET Empresa = 'PNEUS SÃO JOSÉ', Telefone = '(19)3333-4444'");
    // The value picks how the campaigns send: '1' goes through the gateway and '0' through the
    // modem, while '2' sends nothing in the tests below.
    banco.conn().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('Mala Direta', "
                         "'MalaSMSMecanismo', '1')");
  }
  // The job gets connection parameters instead of the fixture's connection. Balloons are recorded
  // as "title|text", with a leading "!" when the job passes aviso as true.
  jobs::AmbienteMalaSMS ambienteJob() {
    jobs::AmbienteMalaSMS a;
    a.conexao = banco.params();
    a.sms = ambiente();
    a.relato.balao = [this](bool aviso, const std::string& t, const std::string& x) {
      baloes.push_back((aviso ? "!" : "") + t + "|" + x);
    };
    // A run switches the timer off when it starts and on again when it ends, so each run adds
    // false and then true.
    a.relato.ativaTimer = [this](bool l) { timer.push_back(l); };
    return a;
  }
  std::vector<std::string> baloes;
  std::vector<bool> timer;
};

TEST_F(MalaSMS, BirthdaysThroughTheGatewayAreLoggedAndRetriedOnlyWhenTheyFailed) {
  const auto ana = cliente("ANA MARIA", "11999998888", nullptr);
  const auto beto = cliente("BETO", "123", nullptr);  // invalid mobile
  // Only day and month have to match the clock's 14 December; the year of birth plays no part.
  banco.conn().execute("UPDATE tcli SET DataNascimento = '1990-12-14' WHERE Controle IN (:p1, :p2)",
                       {{"p1", ana}, {"p2", beto}});
  cliente("CAIO", "11911112222", nullptr);  // no birthday
  jobs::MalaSMSAniversariantesAuto(ambienteJob());
  ASSERT_EQ(gateway.pedidos.size(), 1u);
  EXPECT_EQ(gateway.pedidos[0],
            "5511999998888|Pneus Sao Jose: Feliz Aniversario Ana, lhe desejamos paz, saude, sucesso e muitos mais anos "
            "de vida parabens amigo(a). (19)3333-4444");
  // Ana's success row names the period searched, while Beto's error row names the reason. His
  // invalid "123" appears in neither number column.
  EXPECT_EQ(log(), (std::vector<std::string>{"Enviado|Aniversariantes|11999998888||Aniversariantes de 14/12 a 14/12",
                                             "Erro|Aniversariantes|||Cel 1 numero inval "}));
  // Each run reports once for all its customers. Two had a birthday and one was served, so the
  // text gives both counts and the balloon is flagged as a warning.
  ASSERT_EQ(baloes.size(), 1u);
  EXPECT_EQ(baloes[0], "!Vorlen aproxima seu cliente de sua empresa|Dos 2 clientes aniversariantes do dia 1 foram "
                       "parabenizados por SMS com sucesso");
  EXPECT_EQ(timer, (std::vector<bool>{false, true}));
  // Again the same day: Ana is served already; Beto is tried again without a second error row.
  jobs::MalaSMSAniversariantesAuto(ambienteJob());
  EXPECT_EQ(gateway.pedidos.size(), 1u);
  EXPECT_EQ(log().size(), 2u);
}

// The status is kept per number: a number that went out is not sent again the same day,
// a number that failed is tried again, and an invalid one keeps the customer from counting
// as served without sending anything twice.
TEST_F(MalaSMS, EachNumberIsSentOnceADayWhateverTheOtherNumberDid) {
  // Each case runs the birthday job twice on the same day with one customer. In the gateway error
  // case, run 1 asks for both numbers and the second is refused; run 2 asks only for
  // 5511955554444, since the first is already marked as sent. The row's Status is "Enviado" only
  // if both numbers went out. An empty falha means the gateway refuses nothing.
  struct Caso {
    const char *nome, *celular, *celular2, *falha;
    std::vector<std::string> pedidos1, pedidos2;  // the gateway's requests of each run
    bool servido;                                  // counted as served (both runs)
    std::vector<std::string> log;                  // Status|StatusCelular|StatusCelular2 per row
  } casos[] = {
      {"one mobile invalid", "11999998888", "1199999", "", {"5511999998888"}, {}, false, {"Erro|Enviado|Erro"}},
      {"gateway error on one", "11999998888", "11955554444", "5511955554444",
       {"5511999998888", "5511955554444"}, {"5511955554444"}, false, {"Erro|Enviado|Erro"}},
      {"both valid", "11999998888", "11955554444", "", {"5511999998888", "5511955554444"}, {}, true,
       {"Enviado|Enviado|Enviado"}},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    // All cases share one fixture, so the log must be emptied as well as the customers: a row left
    // over from an earlier case could count as a message already sent today.
    banco.conn().execute("DELETE FROM tmalasmsenviado");
    banco.conn().execute("DELETE FROM tcli");
    const auto ana = cliente("ANA", k.celular, k.celular2);
    banco.conn().execute("UPDATE tcli SET DataNascimento = '1990-12-14' WHERE Controle = :p", {{"p", ana}});
    gateway.falhaPara = k.falha;
    for (int rodada = 1; rodada <= 2; ++rodada) {
      SCOPED_TRACE(rodada);
      gateway.pedidos.clear();
      jobs::MalaSMSAniversariantesAuto(ambienteJob());
      std::vector<std::string> numeros;
      // Keeps what stands before the '|', since the cases compare which numbers were asked for and
      // not the text.
      for (const auto& p : gateway.pedidos) numeros.push_back(p.substr(0, p.find('|')));
      EXPECT_EQ(numeros, rodada == 1 ? k.pedidos1 : k.pedidos2);
      EXPECT_EQ(baloes.back().find("Todos os 1") != std::string::npos, k.servido) << baloes.back();
    }
    std::vector<std::string> l;
    for (const auto& r : banco.conn().query("SELECT Status, StatusCelular, StatusCelular2 FROM tmalasmsenviado ORDER "
                                            "BY Controle"))
      l.push_back(r["Status"].asString() + "|" + r["StatusCelular"].asString() + "|" + r["StatusCelular2"].asString());
    EXPECT_EQ(l, k.log);  // a second failure of the day adds no row
    // Only a case with a refused number has something left to send; in the others a third run
    // would prove nothing new.
    if (*k.falha) {
      // The gateway takes the number at a later run: only that number is sent, and it counts.
      gateway.falhaPara.clear();
      gateway.pedidos.clear();
      jobs::MalaSMSAniversariantesAuto(ambienteJob());
      EXPECT_EQ(gateway.pedidos.size(), 1u);
      EXPECT_EQ(gateway.pedidos.at(0).rfind(k.falha, 0), 0u);
      EXPECT_NE(baloes.back().find("Todos os 1"), std::string::npos) << baloes.back();
      // The requests are not cleared before this run, so a count still at 1 shows that a number
      // delivered on the retry is not sent again either.
      jobs::MalaSMSAniversariantesAuto(ambienteJob());
      EXPECT_EQ(gateway.pedidos.size(), 1u);
    }
  }
}

// Runs the same campaign over a serial modem played by ModemFalso. A mutex guards the modem's use,
// and the device hook replaces the real serial port, so the port name stored in the table can be
// checked without hardware.
TEST_F(MalaSMS, ThroughTheModemEachCustomerIsLoggedByTheJob) {
  testing_support::ModemFalso falso;
  devices::Modem modem;
  modem.TempoResposta = std::chrono::milliseconds(1000);
  std::mutex uso;
  banco.conn().execute("UPDATE tconfiguracao SET Definicao = '0' WHERE Configuracao = 'MalaSMSMecanismo'");
  // The job must find exactly the modem inserted next, so whatever rows the table already holds
  // are removed first.
  banco.conn().execute("DELETE FROM tmodem");
  banco.conn().execute("INSERT INTO tmodem (Modelo, Porta, Baud) VALUES (3, 'COM9', '115200')");
  const auto ana = cliente("ANA", "11999998888", "123");
  const auto beto = cliente("BETO", "11900000000", nullptr);  // the modem refuses it
  banco.conn().execute("UPDATE tcli SET DataNascimento = '1990-12-14' WHERE Controle IN (:p1, :p2)",
                       {{"p1", ana}, {"p2", beto}});
  // The modem is given the number as registered, without the 55 the gateway needs, so the refusal
  // is set in that form.
  falso.recusado = "11900000000";
  auto a = ambienteJob();
  a.modem = &modem;
  a.modemUso = &uso;
  // The pause between customers would only slow the test down.
  a.esperaEntreClientesMs = 0;
  std::string pedida;
  // Records the port the job asks for and hands back the fake modem's end of the line, so COM9
  // need not exist on the machine.
  a.dispositivo = [&](const std::string& porta) {
    pedida = porta;
    return falso.escravo;
  };
  jobs::MalaSMSAniversariantesAuto(a);
  EXPECT_EQ(pedida, "COM9");
  EXPECT_TRUE(gateway.pedidos.empty());
  const auto r = falso.recebidos();
  EXPECT_NE(std::find(r.begin(), r.end(), "AT+CMGS=\"11999998888\""), r.end());
  // Only Ana's first number leaves a text: her second is invalid and Beto's is refused by the
  // modem.
  EXPECT_EQ(falso.textos().size(), 1u);
  const auto l = log();
  ASSERT_EQ(l.size(), 2u);
  // Ana did receive the message, yet her row says "Erro" because her second number is invalid; as
  // with the gateway, one bad number keeps the customer from counting as served.
  EXPECT_EQ(l[0], "Erro|Aniversariantes|11999998888||Cel 2 numero inva");
  EXPECT_EQ(l[1].rfind("Erro|Aniversariantes|11900000000||Cel 1 O modem resp", 0), 0u) << l[1];  // the whole reason
  EXPECT_GT(l[1].size(), std::string("Erro|Aniversariantes|11900000000||Cel 1 O modem resp ").size());
  // Again: the number that went out is not sent again; the refused one is tried again.
  jobs::MalaSMSAniversariantesAuto(a);
  // The fake modem keeps its texts between runs, so a total still at 1 means that the second run
  // delivered nothing new.
  EXPECT_EQ(falso.textos().size(), 1u);
  EXPECT_EQ(log().size(), 4u);  // every attempt through the modem is logged
  // A run that went through leaves the modem inactive. Compare the last run below, which stops at
  // the network check and leaves it active.
  EXPECT_FALSE(modem.Ativo());
  EXPECT_EQ(timer, (std::vector<bool>{false, true, false, true}));
  // A network that is still searching: nothing is sent, the modem stays active.
  falso.registro = '2';
  jobs::MalaSMSAniversariantesAuto(a);
  EXPECT_EQ(log().size(), 4u);
  EXPECT_TRUE(modem.Ativo());
  // COM ports count from 1 and ttyS devices from 0, so COM3 becomes ttyS2, while a USB name keeps
  // its number. A name that fits neither form, such as one with a path in it, throws before any
  // device is opened.
  EXPECT_EQ(jobs::DispositivoSerial("COM3"), "/dev/ttyS2");
  EXPECT_EQ(jobs::DispositivoSerial("USB0"), "/dev/ttyUSB0");
  EXPECT_THROW(jobs::DispositivoSerial("../x"), std::runtime_error);
}

TEST_F(MalaSMS, WelcomesGoToTheCustomersRegisteredTodayAndOtherMechanismsSendNothing) {
  const auto k = cliente("JOÃO", "11988887777", nullptr);
  // The welcome campaign picks customers by registration date, which has to equal the clock's day.
  banco.conn().execute("UPDATE tcli SET DataCadastro = '2026-12-14' WHERE Controle = :p", {{"p", k}});
  // The customer's name is treated like the company's: "JOÃO" becomes "Joao", with the accent
  // removed and only the first letter in upper case.
  EXPECT_EQ(jobs::RetornaTextoBoasVindas(banco.conn(), k),
            "Pneus Sao Jose: Bem vindo Joao, trabalhamos com profissionalismo e competencia para lhe atender bem e "
            "sempre. (19)3333-4444");
  banco.conn().execute("UPDATE tconfiguracao SET Definicao = '2' WHERE Configuracao = 'MalaSMSMecanismo'");
  jobs::MalaSMSBoasVindasAuto(ambienteJob());
  EXPECT_TRUE(gateway.pedidos.empty());
  // Even when the mechanism sends nothing, the timer is switched back on, so later runs are not
  // blocked.
  EXPECT_EQ(timer, (std::vector<bool>{false, true}));
  banco.conn().execute("UPDATE tconfiguracao SET Definicao = '1' WHERE Configuracao = 'MalaSMSMecanismo'");
  jobs::MalaSMSBoasVindasAuto(ambienteJob());
  EXPECT_EQ(gateway.pedidos.size(), 1u);
  EXPECT_EQ(baloes.back(), "Vorlen aproxima seu cliente de sua empresa|Todos os 1 clientes cadastrados hoje "
                           "receberam boas vindas por SMS com sucesso");
  // Without a valid landline or mobile the text ends with its last sentence.
  banco.conn().execute("UPDATE tempresa SET Telefone = NULL, Celular = '999'");
  // Month 3 becomes "Março", and its cedilla stays although names lose their accents. Celular2
  // still holds a ten-digit number, but the text does not fall back on it.
  EXPECT_EQ(jobs::RetornaTextoPromocaoPadrao(banco.conn(), k, {2026, 3, 1}),
            "Pneus Sao Jose: Ola Joao neste mes de Março temos promocoes, venha aproveitar por tempo limitado.");
}

TEST_F(MalaSMS, MaintenanceDueTodayNamesTheVehiclesAndFitsOneMessage) {
  const auto ana = cliente("ANA MARIA", "11999998888", nullptr);
  banco.conn().execute("INSERT INTO tvend (Controle, Nome) VALUES (1, 'RUI')");
  // Adds a sale of kind NC for Ana, with its own plate and vehicle. Items are tied to a sale by
  // document kind and number together.
  auto venda = [&](const char* numero, const char* placa, const char* veiculo) {
    banco.conn().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Vendedor, Placa, Veiculo) VALUES ('NC', :pN, "
                         ":pC, 1, :pP, :pV)",
                         {{"pN", std::string(numero)}, {"pC", ana}, {"pP", std::string(placa)}, {"pV", std::string(veiculo)}});
  };
  // Adds an item sold on 10 June 2026. Agendamento is the day its maintenance falls due, and that
  // date decides whether the customer is called.
  auto item = [&](const char* numero, const char* agendamento) {
    banco.conn().execute("INSERT INTO titemvenda (Documento, Numero, Data, Produto, Agendamento) VALUES ('NC', :pN, "
                         "'2026-06-10', 'OLEO', :pA)",
                         {{"pN", std::string(numero)}, {"pA", std::string(agendamento)}});
  };
  venda("000001", "ABC1D23", "GOL 1.0");
  // A sale of the other document kind ("BC") of another customer under the same number has
  // none of the sale's items.
  const auto bruno = cliente("BRUNO LIMA", "11977776666", nullptr);
  banco.conn().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Vendedor, Placa, Veiculo) VALUES ('BC', "
                       "'000001', :pC, 1, 'BRU2B22', 'HONDA FIT')",
                       {{"pC", bruno}});
  item("000001", "2026-12-14");
  item("000001", "2026-12-14");
  item("000001", "2026-12-20");  // not due yet
  jobs::MalaSMSManutencaoAgendadaAuto(ambienteJob());
  ASSERT_EQ(gateway.pedidos.size(), 1u);
  // Two of the three items are due today, hence "2 Prod/Servicos", and the date is the day of
  // sale, not the due date. "GOL 1.0" is shortened to "Gol". The single request also shows that
  // Bruno, whose BC sale shares the number, was not called.
  EXPECT_EQ(gateway.pedidos[0], "5511999998888|Pneus Sao Jose: Ana seu Gol ABC1D23 precisa realizar revisao gratuita de "
                                "2 Prod/Servicos feito em 10/06/2026 na loja (19)3333-4444.");
  EXPECT_EQ(log(), std::vector<std::string>{
                       "Enviado|Manutenção Agendada|11999998888||Manutenção 14/12/2026 a 14/12/2026"});
  ASSERT_EQ(baloes.size(), 1u);
  EXPECT_EQ(baloes[0], "Vorlen trabalha para aumentar seu faturamento|Todos os 1 clientes com manutenção agendada do "
                       "dia foram chamados por SMS com sucesso");
  EXPECT_EQ(timer, (std::vector<bool>{false, true}));
  jobs::MalaSMSManutencaoAgendadaAuto(ambienteJob());  // the same day: served already
  EXPECT_EQ(gateway.pedidos.size(), 1u);

  // Two vehicles: each gets the whole count, and the text is cut to end at 160 characters.
  venda("000002", "XYZ9A99", "FIAT UNO");
  item("000002", "2026-12-14");
  // The text is asked for directly because the job would not send it: Ana has already been served
  // today. Both dates are the same, so the period is one day.
  const std::string t = jobs::RetornaTextoAgendAuto(banco.conn(), ana, {2026, 12, 14}, {2026, 12, 14});
  EXPECT_EQ(t.size(), 160u) << t;
  // These 15 characters close the message, so the cut falls on the vehicle part before them,
  // leaving it 145 characters, and the telephone survives whole.
  EXPECT_EQ(t.substr(t.size() - 15), " (19)3333-4444.");
  // Two items due on the first sale and one on the second make 3, and that total is printed for
  // each vehicle.
  EXPECT_NE(t.find("revisao gratuita de 3 Prod/Servicos"), std::string::npos);
  // The sentences of the two vehicles are joined with no space between them.
  EXPECT_NE(t.find("na lojaFiat XYZ9A99"), std::string::npos);

  // A day without items due says so.
  auto a = ambienteJob();
  // The day after, nothing is due: the items fall on the 14th and the 20th, so the job shows
  // advice in place of a result.
  a.sms.agora = [] { return rtl::DateTime{{2026, 12, 15}, {9, 30, 0}}; };
  jobs::MalaSMSManutencaoAgendadaAuto(a);
  EXPECT_EQ(baloes.back(), "Vorlen informa você não tem manutenção agendada hoje|Cadastre a durabilidade em km rodados "
                           "das peças, serviços e celular dos seus clientes para serem chamados");
}

}  // namespace
