// The SMS campaign on the private server: the gateway played by a loopback HTTP server
// with its published format, the central copy in a second schema, the modem on a
// pseudo-terminal answering AT commands.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <future>
#include <mutex>
#include <thread>

#include "finance/marketing/FMalaSMS.h"
#include <QTimer>
#include <optional>
#include <QApplication>
#include "finance/marketing/TelasMarketing.h"
#include "registry/customers/MalaDireta.h"
#include "platform/devices/tests/ModemFalso.h"
#include "platform/testing/testing.h"
#include "platform/ui/screens.h"
#include "sales/tests/BaseDocumento.h"

namespace {

// The gateway: POST /v2/channels/sms/messages with X-API-Token; by default it answers the
// message with an id. `resposta` changes the answer (status, body) for the next messages.
class Gateway {
 public:
  // The route is registered and the port bound before the listening thread starts, so port_ is
  // already valid when url() is built. The constructor then waits until the server runs, so no
  // test can send to it too early.
  Gateway() {
    server_.Post("/v2/channels/sms/messages", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on the server's own threads while the test thread reads through
      // pedidos(), so both take this lock.
      std::lock_guard<std::mutex> l(m_);
      tokens.push_back(req.get_header_value("X-API-Token"));
      corpos.push_back(req.body);
      const auto j = nlohmann::json::parse(req.body);
      // A status of 0 means the normal answer. The request has been recorded by this point, so a
      // message that gets a prepared refusal still shows up in tokens and corpos.
      if (resposta.first != 0) {
        res.status = resposta.first;
        res.set_content(resposta.second, "application/json");
        return;
      }
      // The id is numbered after the body was stored, so the first message is "m1", the value
      // later expected in the central copy.
      const nlohmann::json r = {{"id", "m" + std::to_string(corpos.size())}, {"from", "LOJA"}, {"to", j["to"]},
                                {"direction", "OUT"}, {"contents", j["contents"]}};
      res.set_content(r.dump(), "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    t_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~Gateway() {
    // stop() makes listen_after_bind return; without it join would wait forever, and destroying a
    // thread that was not joined ends the program.
    server_.stop();
    t_.join();
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v2/channels/sms/messages"; }
  // "to|text" of each message received.
  std::vector<std::string> pedidos() {
    std::lock_guard<std::mutex> l(m_);
    std::vector<std::string> r;
    for (const auto& c : corpos) {
      const auto j = nlohmann::json::parse(c);
      // Only the first content item is read, so a message is expected to carry its whole text
      // there.
      r.push_back(std::string(j["to"]) + "|" + std::string(j["contents"][0]["text"]));
    }
    return r;
  }
  // Both lists grow under one lock, so the same index in each belongs to the same request.
  std::vector<std::string> tokens, corpos;
  // The answer stays in force for later messages until a test assigns another one.
  std::pair<int, std::string> resposta{0, {}};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread t_;
  std::mutex m_;
};

class MalaSMSTela : public BaseDocumento {
 protected:
  // The company row supplies values checked later: its name opens the messages in title case and
  // without the cedilla, its phone closes the typed-message template, and its CNPJ identifies the
  // sender in the central copy. Mechanism "1" selects the gateway, and the copy table is created
  // by hand in the second schema.
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("DELETE FROM tempresa");
    c().execute("INSERT INTO tempresa (Controle, Empresa, CNPJ, Telefone) VALUES (1, 'AUTO PEÇAS BOM', "
                "'12345678000195', '(19)3333-4444')");
    setConfig("MalaSMSMecanismo", "1");
    central.conn().execute("CREATE TABLE tmessage (controle INT AUTO_INCREMENT PRIMARY KEY, id VARCHAR(40), "
                           "direction CHAR(3), mid VARCHAR(40), mfrom VARCHAR(13), mto VARCHAR(13), text VARCHAR(160), "
                           "timestamp DATETIME, idref VARCHAR(40), Origem CHAR(1))");
  }
  marketing::ContextoMala contexto() {
    marketing::ContextoMala x;
    x.sms.gateway = {gateway.url(), "token-0123456789-abcdefghij-klmnopq", {}};
    x.sms.central = central.params();
    // The clock is fixed at 10 March 2026, 09:30, so "sent today" and the month named in the
    // message do not depend on the day the tests run.
    x.sms.agora = [] { return rtl::DateTime{{2026, 3, 10}, {9, 30, 0}}; };
    x.agora = x.sms.agora;
    // Both reachability checks point at the loopback gateway, so a plain context counts as online
    // without any outside network.
    x.hostInternet = "127.0.0.1";
    x.portaInternet = gateway.port();
    x.hostCentral = "127.0.0.1";
    x.portaCentral = gateway.port();
    // The pauses are cut to almost nothing to keep runs with errors or several modem messages
    // short.
    x.pausaErroMs = 0;
    x.pausaModemMs = 1;
    // The modem belongs to the fixture, not to the screen, so a test can look at its state or
    // switch it off while the screen is open.
    x.modem = &modem;
    // Whatever port name the settings hold, such as COM3, the device opened is the pseudo-terminal
    // of the fake modem.
    x.dispositivo = [this](const std::string&) { return falso.escravo; };
    return x;
  }
  // Parameters are filled in before show(), since tests check the preview and the send button as
  // soon as this returns. Without a context of its own, the call gets a fresh one from contexto().
  TF_MalaSMS* abre(marketing::ParametrosSMS::Origem origem, const std::string& controle, int tipo = 0,
                   const marketing::ContextoMala* x = nullptr) {
    auto* t = new TF_MalaSMS(c(), x ? *x : contexto());
    t->Parametros.origem = origem;
    t->Parametros.mala.controle = controle;
    t->Parametros.mala.tipo = tipo;
    t->Parametros.mala.dataInicial = {2026, 3, 1};
    t->Parametros.mala.dataFinal = {2026, 3, 31};
    t->show();
    return t;
  }
  std::int64_t cliente(const std::string& nome, const char* cel, const char* cel2) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcli (Nome, Celular, Celular2) VALUES (:pN, :pC, :pC2)",
                    {{"pN", nome},
                     {"pC", cel ? db::Param(std::string(cel)) : db::Param(nullptr)},
                     {"pC2", cel2 ? db::Param(std::string(cel2)) : db::Param(nullptr)}})
            .lastInsertId);
  }
  std::vector<std::string> log() {
    std::vector<std::string> r;
    for (const auto& l : c().query("SELECT Status, MalaDireta, Assunto, Cliente, Celular, Celular2, Obs FROM "
                                   "tmalasmsenviado ORDER BY Controle"))
      r.push_back(l["Status"].asString() + "|" + l["MalaDireta"].asString() + "|" +
                  (l["Assunto"].isNull() ? "NULL" : l["Assunto"].asString()) + "|" + l["Celular"].asString() + "|" +
                  l["Celular2"].asString() + "|" + (l["Obs"].isNull() ? "NULL" : l["Obs"].asString()));
    return r;
  }
  // The company screen's modem row: a generic modem on COM3.
  void modemConfigurado() {
    c().execute("DELETE FROM tmodem");
    c().execute("INSERT INTO tmodem (Modelo, Porta, Baud) VALUES (3, 'COM3', '115200')");
  }
  // Keeps the order given, so {3, 1, 2} becomes "3,1,2"; the comma is added only once the string
  // has content.
  static std::string k(std::initializer_list<std::int64_t> ks) {
    std::string s;
    for (auto x : ks) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s;
  }

  // Members are destroyed in reverse order, so the modem goes before the fake terminal it is
  // connected to. Keep modem declared after falso.
  testing_support::TestDatabase central;
  Gateway gateway;
  testing_support::ModemFalso falso;
  devices::Modem modem;
};

TEST_F(MalaSMSTela, APromotionGoesThroughTheGatewayEachNumberCheckedAndCopied) {
  const auto ana = cliente("ANA", "11999998888", nullptr);
  const auto bruno = cliente("BRUNO", "1198765432", "11977776666");  // a first number of ten digits
  const auto carla = cliente("CARLA", "11955554444", nullptr);     // served today already
  // The row carries the same date as the fixed clock, which is what makes Carla already served;
  // she gets neither a message nor a second row.
  c().execute("INSERT INTO tmalasmsenviado (Status, MalaDireta, Cliente, Data, Hora) VALUES ('Enviado', "
              "'Todos Listados', :pC, '2026-03-10', '08:00:00')",
              {{"pC", carla}});
  // The keys go in as Carla, Bruno, Ana, but Ana's message is expected first.
  auto* t = abre(marketing::ParametrosSMS::Cliente, k({carla, bruno, ana}));
  ASSERT_TRUE(t->BotaoEnviar->isEnabled());
  // The preview is the first customer's text, not editable.
  EXPECT_FALSE(t->MemoMensagem->isEnabled());
  EXPECT_TRUE(t->MemoMensagem->toPlainText().startsWith("Auto Pecas Bom: Ola Ana"));
  t->BotaoEnviar->click();
  const auto pedidos = gateway.pedidos();
  // Two messages leave for three customers: Ana's, and the one to Bruno's second number, as his
  // first is rejected before reaching the gateway. The stored 11999998888 is sent as
  // 5511999998888.
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[0].substr(0, 14), "5511999998888|");
  EXPECT_NE(pedidos[0].find("Ola Ana neste mes de Março"), std::string::npos) << pedidos[0];
  // The 28 characters are the 13 digits, the bar and the 14 letters and blanks of the company
  // name.
  EXPECT_EQ(pedidos[1].substr(0, 28), "5511977776666|Auto Pecas Bom");
  EXPECT_NE(pedidos[1].find("Ola Bruno"), std::string::npos);
  // The body in the published member order, without id and direction.
  EXPECT_EQ(gateway.corpos[0].substr(0, 67),
            "{\"to\":\"5511999998888\",\"from\":\"\",\"contents\":[{\"type\":\"text\",\"text\":\"");
  const auto corpo = nlohmann::ordered_json::parse(gateway.corpos[0]);
  EXPECT_FALSE(corpo.contains("id"));
  EXPECT_FALSE(corpo.contains("direction"));
  EXPECT_EQ(corpo["from"], "");
  EXPECT_EQ(gateway.tokens[0], "token-0123456789-abcdefghij-klmnopq");
  // A customer has one row for both numbers. Bruno's says Erro although his second number was
  // served, and the remark names the number that failed. The first row is the one inserted above
  // for Carla.
  EXPECT_EQ(log(), (std::vector<std::string>{"Enviado|Todos Listados|NULL|||NULL",
                                             "Enviado|Todos Listados|NULL|11999998888||NULL",
                                             "Erro|Todos Listados|NULL|1198765432|11977776666|Cel 1 numero inval "}));
  const auto copia = central.conn().query("SELECT id, mid, mto, mfrom, Origem FROM tmessage ORDER BY controle");
  // Only messages the gateway accepted are copied: mid holds the id it answered, while id holds
  // the company's CNPJ.
  ASSERT_EQ(copia.size(), 2u);
  EXPECT_EQ(copia[0]["id"].asString(), "12345678000195");
  EXPECT_EQ(copia[0]["mid"].asString(), "m1");
  EXPECT_EQ(copia[0]["mto"].asString(), "5511999998888");
  EXPECT_EQ(copia[0]["Origem"].asString(), "C");
  // The total counts messages and the error count covers Bruno, so he figures in both: one message
  // sent and one number refused. Carla is the one not sent again.
  EXPECT_TRUE(s_.shownContaining("Total de 2 SMS enviado com sucesso. Houve erros"));
  EXPECT_TRUE(s_.shownContaining("Com erro: 1\rJá enviados hoje, não reenviados: 1"));
  t->close();
}

TEST_F(MalaSMSTela, AGatewayAnswerThatIsNotAMessageIsAFailure) {
  const auto ana = cliente("ANA", "11999998888", nullptr);
  // Status 200 is not enough for success: an empty body, a JSON array and a bare JSON string must
  // fail just as the 401 does.
  const std::pair<int, std::string> respostas[] = {
      {401, "{\"message\":\"token invalido\"}"}, {200, ""}, {200, "[]"}, {200, "\"ok\""}};
  for (const auto& r : respostas) {
    // Emptied on each round so that the one-row check sees only the row of the current answer.
    c().execute("DELETE FROM tmalasmsenviado");
    gateway.resposta = r;
    auto* t = abre(marketing::ParametrosSMS::Cliente, std::to_string(ana));
    t->BotaoEnviar->click();
    const auto l = log();
    ASSERT_EQ(l.size(), 1u) << r.first << r.second;
    EXPECT_EQ(l[0].substr(0, 5), "Erro|") << r.second;
    EXPECT_TRUE(s_.shownContaining("Total de 0 SMS enviado com sucesso.")) << r.second;
    t->close();
  }
  // None of the four failed answers may leave a copy in the central schema.
  EXPECT_TRUE(central.conn().query("SELECT 1 FROM tmessage").empty());
}

TEST_F(MalaSMSTela, ContractAndInterestedMailingsSendTheTypedMessage) {
  const auto ana = cliente("ANA", "11999998888", nullptr);
  auto* t = abre(marketing::ParametrosSMS::Contrato, std::to_string(ana));
  EXPECT_TRUE(t->RGTipoSMS1->isChecked());
  // The template for typed messages is the company name, a placeholder and the phone, joined
  // without a blank before the phone.
  EXPECT_EQ(t->MemoMensagem->toPlainText().toStdString(),
            "Auto Pecas Bom: Escreva aqui a mensagem que deseja enviar.(19)3333-4444");
  t->BotaoEnviar->click();
  // The description of the recipients is required. That this first click sent nothing is proved
  // further down, where the gateway's full list holds a single message.
  EXPECT_EQ(s_.lastText(), "Digite a descrição dos destinatarios.");
  t->EditDestinatarios->setText("Contratos vencendo em marco");
  t->MemoMensagem->setPlainText("Sua mensalidade vence dia 15");
  t->BotaoEnviar->click();
  EXPECT_EQ(gateway.pedidos(), std::vector<std::string>{"5511999998888|Sua mensalidade vence dia 15"});
  // For a contract mailing the typed description is stored as the subject.
  EXPECT_EQ(log(), std::vector<std::string>{"Enviado|Contrato|Contratos vencendo em marco|11999998888||NULL"});
  t->close();

  // The interested persons' screen opens the sender by class name with its parameters.
  marketing::registraTelasMarketing(c(), [this] { return contexto(); });
  // Interested persons have no customer row of their own, so their messages are logged under this
  // one, which has no numbers.
  const auto padrao = cliente("INTERESSADOS", nullptr, nullptr);
  auto* w = qobject_cast<TF_MalaSMS*>(ui::createScreen("TF_MalaSMS"));
  ASSERT_NE(w, nullptr);
  w->setProperty("Origem", "Interessado");
  // For this origin the list holds phone numbers instead of customer keys, and each number gets
  // its own row.
  w->setProperty("Controle", "11911112222,11933334444");
  // The cast gives QVariant a type it knows, whichever integer std::int64_t stands for on the
  // platform.
  w->setProperty("Interessado", static_cast<qlonglong>(padrao));
  w->findChild<QLineEdit*>("EditDestinatarios")->setText("Cotacoes de pneus");
  w->show();
  EXPECT_TRUE(w->MemoMensagem->toPlainText().contains("Voce realizou uma cotacao de pneus conosco recentemente"));
  w->BotaoEnviar->click();
  const auto l = log();
  // The contract row from the first part is still there, so the two interested persons are rows 1
  // and 2. Their subject stays NULL even though a description was filled in.
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1].substr(0, 33), "Enviado|Interessado|NULL|11911112");
  EXPECT_EQ(l[2].substr(0, 33), "Enviado|Interessado|NULL|11933334");
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tmalasmsenviado WHERE Cliente = :pC", {{"pC", padrao}})[0]["n"].asInt(),
            2);
  w->close();

  // The contract and interested-person screens hand their lists over with their origin.
  const struct {
    clientes::OrigemMala origem;
    marketing::ParametrosSMS::Origem esperada;
    std::int64_t interessado;
  } entregas[] = {{clientes::OrigemMala::Contrato, marketing::ParametrosSMS::Contrato, 0},
                  {clientes::OrigemMala::Interessado, marketing::ParametrosSMS::Interessado, padrao},
                  {clientes::OrigemMala::Cliente, marketing::ParametrosSMS::Cliente, 0}};
  // Inside this loop k is the table entry and hides the fixture's k() helper.
  for (const auto& k : entregas) {
    clientes::EnvioMala e;
    e.formulario = "TF_MalaSMS";
    e.origem = k.origem;
    e.interessado = k.interessado;
    e.controle = k.interessado ? "11911112222" : std::to_string(ana);
    // Declared anew on each round, so a value can only come from a screen opened by this entry.
    std::optional<marketing::ParametrosSMS> visto;
    QTimer vigia;
    // The call under test blocks in the modal screen's event loop, so the check has to come from a
    // timer running inside it. It copies the parameters and then closes the screen, which lets the
    // call return; the copy is taken first so that nothing is read from the closed screen.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      if (auto* d = qobject_cast<TF_MalaSMS*>(QApplication::activeModalWidget())) {
        visto = d->Parametros;
        d->close();
      }
    });
    vigia.start(10);
    clientes::AbreMalaDireta()(e);
    // Stopped before the assertions, so the timer cannot close a modal screen opened later.
    vigia.stop();
    ASSERT_TRUE(visto);
    EXPECT_EQ(visto->origem, k.esperada);
    EXPECT_EQ(visto->interessado, k.interessado);
    EXPECT_EQ(visto->mala.controle, e.controle);
  }

  // The modem channel sends only customer mailings.
  setConfig("MalaSMSMecanismo", "0");
  modemConfigurado();
  auto* m = abre(marketing::ParametrosSMS::Contrato, std::to_string(ana));
  m->EditDestinatarios->setText("Contratos");
  // The description is filled in beforehand so that the refusal comes from the modem channel and
  // not from the missing description.
  m->BotaoEnviar->click();
  EXPECT_EQ(s_.lastText(), "Envio não implementado para esse mecanismo.");
  m->close();
}

TEST_F(MalaSMSTela, TheScreenOpensClosedWhenItCannotSend) {
  const auto ana = cliente("ANA", "11999998888", nullptr);
  // A birthday job running: its setting on, its timer off.
  setConfig("MalaSMSAniversariantesAuto", "SIM");
  auto x = contexto();
  // Only the birthday timer is reported as off. Setting on and timer off together mean that the
  // job is running now.
  x.timerArmado = [](const std::string& timer) { return timer != "TimerSMSAniversariantes"; };
  auto* t = abre(marketing::ParametrosSMS::Cliente, std::to_string(ana), 0, &x);
  EXPECT_EQ(s_.lastText(), "SMS aniversariantes trabalhando em segundo plano, tente mais tarde.");
  EXPECT_FALSE(t->BotaoEnviar->isEnabled());
  t->close();
  // The reachability host does not answer.
  x = contexto();
  // The fresh context drops the timer answer given above, so although the birthday setting is
  // still on, the message seen is the one about the connection. Port 1 of the loopback address
  // stands for a host that does not answer.
  x.portaInternet = 1;
  t = abre(marketing::ParametrosSMS::Cliente, std::to_string(ana), 0, &x);
  EXPECT_TRUE(s_.shownContaining("Erro: Seu computador não esta conectado na internet."));
  EXPECT_FALSE(t->BotaoEnviar->isEnabled());
  t->close();
  // The typed message: 160 characters at most.
  t = abre(marketing::ParametrosSMS::Contrato, std::to_string(ana));
  // One character over the limit: the last is cut, and the counter shows 160 - 160 = 0.
  t->MemoMensagem->setPlainText(QString(161, 'a'));
  EXPECT_EQ(t->MemoMensagem->toPlainText().size(), 160);
  EXPECT_EQ(t->PanelStatus->text().toStdString(), "Envio de SMS 0 caracteres disponiveis");
  t->close();
}

class MalaSMSModem : public MalaSMSTela {
 protected:
  // The base setup has to run first, because it chooses the gateway; mechanism "0" then replaces
  // that choice.
  void SetUp() override {
    MalaSMSTela::SetUp();
    setConfig("MalaSMSMecanismo", "0");
    modemConfigurado();
    // A short reply limit keeps the test with the silent modem from waiting long on each command.
    modem.TempoResposta = std::chrono::milliseconds(300);
  }
  // Opening the screen activates the modem and only a completed run turns it off, so a test that
  // ends earlier would leave it active. It is switched off here while the fake terminal still
  // exists.
  void TearDown() override {
    if (modem.Ativo()) modem.Desativar();
  }
};

TEST_F(MalaSMSModem, ARunSendsThroughTheModemUnderTheJobsLock) {
  const auto ana = cliente("ANA", "11999998888", nullptr);
  const auto bruno = cliente("BRUNO", "11977776666", "11988887777");  // the modem refuses the second
  falso.recusado = "11988887777";
  std::mutex uso;
  auto x = contexto();
  x.modemUso = &uso;
  auto* t = abre(marketing::ParametrosSMS::Cliente, k({ana, bruno}), 0, &x);
  ASSERT_TRUE(t->BotaoEnviar->isEnabled());
  // Opening the screen is enough to activate the modem, before anything is sent.
  EXPECT_TRUE(modem.Ativo());
  {
    // A job holding the modem keeps the run from starting.
    std::promise<void> pego, solta;
    // The lock is held by another thread because a std::mutex must not be tried again by the
    // thread that owns it. The first promise tells that the lock is taken, the second lets the job
    // end.
    std::thread job([&] {
      std::lock_guard<std::mutex> g(uso);
      pego.set_value();
      solta.get_future().wait();
    });
    // Without this wait the click could come before the job has the lock, and the run would start.
    pego.get_future().wait();
    t->BotaoEnviar->click();
    EXPECT_EQ(s_.lastText(), "O modem esta sendo usado por um envio em segundo plano, tente mais tarde.");
    EXPECT_TRUE(falso.textos().empty());
    // The job has to be released before join, or both threads would wait for each other. The
    // checks above are EXPECT for the same reason: leaving the block early would destroy a thread
    // still running.
    solta.set_value();
    job.join();
  }
  // The refused click left the screen usable, so the same screen now sends with the lock free.
  t->BotaoEnviar->click();
  const auto textos = falso.textos();
  // Ana's text and the one to Bruno's first number; the number the modem refuses adds no text.
  ASSERT_EQ(textos.size(), 2u);
  EXPECT_TRUE(QString::fromStdString(textos[0]).startsWith("Auto Pecas Bom: Ola Ana"));
  const auto recebidos = falso.recebidos();
  EXPECT_NE(std::find(recebidos.begin(), recebidos.end(), "AT+CMGS=\"11999998888\""), recebidos.end())
      << "the number as stored, without 55";
  const auto l = log();
  ASSERT_EQ(l.size(), 2u);
  // A delivery through the modem is logged as Sucesso, where the gateway logs Enviado.
  EXPECT_EQ(l[0], "Sucesso|Todos Listados|NULL|11999998888||NULL");
  EXPECT_EQ(l[1].substr(0, 54), "Erro|Todos Listados|NULL|11977776666|11988887777|Cel 2") << l[1];
  EXPECT_FALSE(modem.Ativo()) << "a completed run leaves the modem off";
  // The central copy belongs to the gateway channel; modem messages leave none.
  EXPECT_TRUE(central.conn().query("SELECT 1 FROM tmessage").empty());
  t->close();
}

TEST_F(MalaSMSModem, ANetworkThatIsNotReadySendsNothing) {
  const auto ana = cliente("ANA", "11999998888", nullptr);
  // Each pair is the registration digit the fake modem reports and the message the screen must
  // show for it.
  const std::pair<char, const char*> estados[] = {
      {'2', "Erro: Sincronismo = Buscando rede..."}, {'0', "Erro: Sincronismo = Não sincronizado."},
      {'3', "Erro: Sincronismo = Erro."}};
  for (const auto& [creg, mensagem] : estados) {
    falso.registro = creg;
    auto* t = abre(marketing::ParametrosSMS::Cliente, std::to_string(ana));
    // The button is enabled even without a network, because registration is checked when sending
    // and not when the screen opens.
    ASSERT_TRUE(t->BotaoEnviar->isEnabled());
    t->BotaoEnviar->click();
    EXPECT_TRUE(s_.shownContaining(mensagem)) << mensagem;
    EXPECT_TRUE(falso.textos().empty());
    // The run stops before the first customer, so not even an error row is written.
    EXPECT_TRUE(log().empty());
    t->close();
  }
}

TEST_F(MalaSMSModem, IncompleteSettingsOrADeadModemEndTheRunWithoutRows) {
  const auto ana = cliente("ANA", "11999998888", nullptr);
  // The updates build on one another, so each round has a single setting wrong: the second
  // restores the model and leaves the port without its number, the third repairs the port and
  // empties the speed.
  for (const char* sql : {"UPDATE tmodem SET Modelo = 0", "UPDATE tmodem SET Modelo = 3, Porta = 'COM'",
                          "UPDATE tmodem SET Porta = 'COM3', Baud = ''"}) {
    c().execute(sql);
    auto* t = abre(marketing::ParametrosSMS::Cliente, std::to_string(ana));
    EXPECT_EQ(s_.lastText(), "Você precisa cadastrar o modem na janela dados de sua empresa.") << sql;
    EXPECT_FALSE(t->BotaoEnviar->isEnabled()) << sql;
    t->close();
  }
  // A modem that stops answering after the screen opened: two attempts, then the end.
  c().execute("UPDATE tmodem SET Baud = '115200'");
  auto* t = abre(marketing::ParametrosSMS::Cliente, std::to_string(ana));
  ASSERT_TRUE(t->BotaoEnviar->isEnabled());
  // Switched off and silenced after the screen opened, so the run finds an inactive modem and has
  // to try to activate it again.
  modem.Desativar();
  falso.mudo = true;
  // Forgets the messages of the rounds above, so the counts below belong to this click alone.
  s_.clear();
  t->BotaoEnviar->click();
  int geral = 0;
  // The comparison adds 1 for each box that contains the text, whatever else the box says.
  for (const auto& b : s_.boxes()) geral += b.box.text.find("Tentativa de MalaSMSBoasVindasAuto try geral.") != std::string::npos;
  EXPECT_EQ(geral, 2);
  // Two attempts but one waiting message, the sign of a single pause between them.
  EXPECT_EQ(std::count(s_.waitMessages().begin(), s_.waitMessages().end(), "Erro na ativação do modem aguarde..."), 1);
  // Leaving through the failure path must still close every waiting screen it opened.
  EXPECT_EQ(s_.openWaitScreens(), 0);
  EXPECT_TRUE(log().empty());
  t->close();
}

}  // namespace
