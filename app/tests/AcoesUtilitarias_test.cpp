// The main window's utility actions: exception handler, access packages, opening the
// server account to other hosts, manual update check, CF-e page choice.
#include <gtest/gtest.h>

#include "access/Logado.h"
#include "access/TabelasAcesso.h"
#include "app/AcoesUtilitarias.h"
#include "app/AutoUpdate.h"
#include "lib/ConfigIni.h"
#include "lib/ConsultaCadastro.h"
#include "lib/system_helpers.h"
#include "platform/db/schema.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/os/paths.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

// Gives each test its own temporary folder, database and scripted message service, which records
// the boxes shown and answers from queues. Member order counts: scoped refers to ui, so it is
// declared after ui and undone before ui goes.
class AcoesUtilitarias : public ::testing::Test {
 protected:
  AcoesUtilitarias() { secrets::setKeyFile(dir / "vorlen.key"); }
  // The program folder is a process-wide setting that outlives the test that set it; without this
  // reset the next test would inherit a path into a finished test's temporary folder.
  ~AcoesUtilitarias() override { os::setProgramFolder({}); }
  bool mostrou(const std::string& texto) const {
    for (const auto& b : ui.boxes())
      if (b.box.text == texto) return true;
    return false;
  }
  TempDir dir;
  ui::ScriptedService ui;
  ui::ScopedService scoped{ui};
  testing_support::TestDatabase banco;
};

// Each case throws an error, hands it to the handler with the test's connection and compares the
// server's session number before and after. A different number proves a reconnection, an equal one
// that the session was left alone.
TEST_F(AcoesUtilitarias, ExceptionHandlerReconnectsOnlyOnALostConnection) {
  struct Caso {
    // A function that throws, rather than a stored exception, so that the handler gets the object
    // through a base reference with its real type intact; the expected class name depends on that.
    std::function<void()> lanca;
    bool perdida;
    std::string classe;
  };
  // The lost cases are db::Error with codes 2006 and 2013 and runtime_error with the matching
  // text. That text must match to its end: the same sentence followed by "(após 30 s)" is an
  // ordinary error.
  const Caso casos[] = {
      {[] { throw db::Error("MySQL server has gone away", 2006); }, true, ""},
      {[] { throw db::Error("Lost connection to MySQL server during query", 2013); }, true, ""},
      {[] { throw std::runtime_error("SQL Error: MySQL server has gone away"); }, true, ""},
      {[] { throw std::runtime_error("SQL Error: Lost connection to MySQL server during query"); }, true, ""},
      {[] { throw std::runtime_error("SQL Error: MySQL server has gone away (após 30 s)"); }, false,
       "std::runtime_error"},
      {[] { throw db::Error("Table 'x' doesn't exist", 1146); }, false, "db::Error"},
  };
  for (const Caso& c : casos) {
    ui.clear();
    const auto antes = banco.conn().query("SELECT CONNECTION_ID() AS id")[0]["id"].asInt();
    try {
      c.lanca();
    } catch (const std::exception& e) {
      app::ApplicationEvents1Exception(e, &banco.conn());
    }
    ASSERT_EQ(ui.boxes().size(), 1u);
    const auto depois = banco.conn().query("SELECT CONNECTION_ID() AS id")[0]["id"].asInt();
    if (c.perdida) {
      EXPECT_EQ(ui.lastText(), "Houve um erro de comunicação com o servidor, tente novamente.");
      EXPECT_NE(antes, depois);  // a new session
      // A new session does not inherit the database selected in the old one, so the handler must
      // come back to the same database or later queries would fail.
      EXPECT_EQ(banco.conn().currentDatabase(), banco.name());
    } else {
      EXPECT_EQ(ui.boxes()[0].box.icon, ui::Icon::Error);
      EXPECT_EQ(ui.lastText().rfind("Ocorreu um erro de excessão registrado pelo (ApplicationEvents).\n\n"
                                    "Classe do erro: " + c.classe + "\n\nMensagem do erro: ", 0),
                0u)
          << ui.lastText();
      EXPECT_EQ(antes, depois);
    }
  }
}

// Makes a package on the server, reads it back, then plays a second workstation that imports the
// package's key, and last a server without an ini. The parts share the key file setting, so their
// order matters.
TEST_F(AcoesUtilitarias, AccessPackageFolderAndIniCopy) {
  // The Vorlen folder is added unless the path already ends in it, with or without a slash.
  // fs::path compares element by element and a trailing slash adds an empty last element, so the
  // closing slash is checked too.
  EXPECT_EQ(app::PastaPacoteAcesso("/media/pen"), fs::path("/media/pen/Vorlen/"));
  EXPECT_EQ(app::PastaPacoteAcesso("/media/pen/"), fs::path("/media/pen/Vorlen/"));
  EXPECT_EQ(app::PastaPacoteAcesso("/media/pen/Vorlen"), fs::path("/media/pen/Vorlen/"));
  EXPECT_EQ(app::PastaPacoteAcesso("/media/pen/Vorlen/"), fs::path("/media/pen/Vorlen/"));

  banco.conn().execute("CREATE TABLE tempresa (Controle INT PRIMARY KEY, NFCeWork VARCHAR(200))");
  const std::string codigo = lib::CodificaTexto("C", "INST-77");
  banco.conn().execute("INSERT INTO tempresa VALUES (1, :p)", {{"p", codigo}});
  fs::create_directories(dir / "programa");
  // The package's ini is copied from the program folder, so this must be set and the ini saved
  // before the package is made. Its localhost would mean the workstation itself once copied there,
  // hence the host name given to GravaPacoteAcesso.
  os::setProgramFolder(dir / "programa");
  {
    ini::IniFile f(dir / "programa" / app::kVorlenIni);
    app::GravaFilial(f, 1, app::FilialPadrao("localhost"));
    f.save();
  }
  std::vector<fs::path> baixados;
  const fs::path destino = app::PastaPacoteAcesso(dir / "pen");
  app::GravaPacoteAcesso(banco.conn(), destino, "SERVIDOR-LOJA", [&](const fs::path& p) { baixados.push_back(p); });

  const auto filiais = app::LeFiliais(ini::IniFile(dir / "pen" / "Vorlen" / app::kVorlenIni));
  ASSERT_EQ(filiais.size(), 1u);
  EXPECT_EQ(filiais[0].host, "SERVIDOR-LOJA");
  EXPECT_EQ(filiais[0].hostEsp, "INST-77");
  EXPECT_EQ(filiais[0].login, "root");
  EXPECT_EQ(baixados, std::vector<fs::path>{destino});
  EXPECT_EQ(ui.lastText(), "Parabens arquivos copiados com sucesso.");
  EXPECT_EQ(ui.waitMessages(), (std::vector<std::string>{"Criando diretorio aguarde...", "Copiando arquivos aguarde..."}));

  // Another workstation of the installation, with a work folder (and a key made) of its
  // own: without the package's key it says it lacks the key; with it, it reads the
  // package, and its own former values are sealed again with the installation key.
  const fs::path pacoteIni = dir / "pen" / "Vorlen" / app::kVorlenIni;
  ASSERT_TRUE(fs::exists(dir / "pen" / "Vorlen" / app::kArquivoChave));
  // From here until the key file is switched back, values are sealed and opened with the second
  // workstation's key, so caixa-antigo starts out sealed with a key the server lacks.
  secrets::setKeyFile(dir / "caixa" / "vorlen.key");
  ini::IniFile doCaixa(dir / "caixa" / app::kVorlenIni);
  app::GravaFilial(doCaixa, 1, app::FilialPadrao("caixa-antigo"));
  doCaixa.save();
  try {
    app::LeFiliais(ini::IniFile(pacoteIni));
    ADD_FAILURE() << "read without the installation key";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("não tem a chave da instalação"), std::string::npos) << e.what();
  }
  // Takes the package's key file and the workstation's own ini. Bringing in the key alone would
  // leave that ini sealed under the former key, so its values are sealed anew in the same call.
  app::ImportaChaveInstalacao(dir / "pen" / "Vorlen" / app::kArquivoChave, dir / "caixa" / app::kVorlenIni);
  EXPECT_EQ(app::LeFiliais(ini::IniFile(pacoteIni))[0].host, "SERVIDOR-LOJA");
  // readString returns the stored text, still sealed. Opening it below under the server's key
  // works only if the import sealed it again with the installation key.
  const std::string hostCaixa = ini::IniFile(dir / "caixa" / app::kVorlenIni).readString("Filial 1", "Host");
  secrets::setKeyFile(dir / "vorlen.key");  // the server's key again
  EXPECT_EQ(secrets::open(hostCaixa), "caixa-antigo");

  // Without a Vorlen.ini to copy the failure is told and the closing message still comes.
  ui.clear();
  fs::remove(dir / "programa" / app::kVorlenIni);
  app::GravaPacoteAcesso(banco.conn(), app::PastaPacoteAcesso(dir / "pen2"), "X", {});
  ASSERT_EQ(ui.boxes().size(), 2u);
  EXPECT_EQ(ui.boxes()[0].box.text, "Erro na copia do Vorlen.ini");
  EXPECT_EQ(ui.boxes()[1].box.text, "Parabens arquivos copiados com sucesso.");
}

TEST_F(AcoesUtilitarias, AccessPackageIsMadeOnlyOnTheServer) {
  struct Caso {
    const char* host;
    bool servidor;
  };
  for (const Caso& c : {Caso{"localhost", true}, Caso{"LocalHost", true}, Caso{"", true},
                        Caso{"127.0.0.1", true}, Caso{"127.1.2.3", true}, Caso{"::1", true},
                        Caso{"[::1]", true}, Caso{"0:0:0:0:0:0:0:1", true}, Caso{"::ffff:127.0.0.1", true},
                        Caso{"192.168.0.10", false}, Caso{"128.0.0.1", false}, Caso{"::2", false},
                        Caso{"::ffff:10.0.0.1", false}, Caso{"SERVIDOR-LOJA", false},
                        Caso{"localhost.loja.com.br", false}, Caso{"127.0.0.1.loja.com.br", false}})
    EXPECT_EQ(app::HostDoServidorLocal(c.host), c.servidor) << c.host;

  // The program's own set-up connects to 127.0.0.1, as this connection does: the package
  // goes on to the save dialog instead of being refused.
  ASSERT_EQ(banco.conn().params().host, "127.0.0.1");
  schema::apply(banco.conn(), acesso::TabelasAcesso());
  banco.conn().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (7, 'ADMINISTRADOR', 'S')");
  // PapelLogado is a global that outlives the test, so its former value is kept and put back after
  // the click; role 7 is the full-access one inserted just above.
  const int papelAntes = PapelLogado;
  PapelLogado = 7;
  std::vector<std::string> sugeridos;
  app::SalvarParaAcessarRedeLocalClick(
      banco.conn(),
      [&](const std::string& nome) {
        sugeridos.push_back(nome);
        return std::optional<fs::path>{};
      },
      {});
  PapelLogado = papelAntes;
  EXPECT_FALSE(mostrou("Esse menu deve ser utilizado somente do PC servidor."));
  EXPECT_EQ(sugeridos, std::vector<std::string>{"Vorlen arquivos para acesso rede local"});
}

TEST_F(AcoesUtilitarias, ServerAccountIsOpenedOnlyWithAPassword) {
  db::ConnectParams p = testing_support::testServer();
  // The account is created for localhost alone, which MySQL matches to socket connections, so
  // without a socket the login below could be refused.
  ASSERT_FALSE(p.unixSocket.empty());
  p.host = "localhost";
  p.database.clear();
  p.user = testing_support::uniqueDatabaseName("vtu").substr(0, 30);
  p.password = "S3nha-Servidor";
  auto& adm = banco.conn();
  adm.execute("CREATE USER '" + p.user + "'@'localhost' IDENTIFIED BY '" + p.password + "'");
  // CREATE USER is the right that also covers renaming an account, and SELECT on the mysql
  // database lets the account read its own host entry.
  adm.execute("GRANT CREATE USER ON *.* TO '" + p.user + "'@'localhost'");
  adm.execute("GRANT SELECT ON mysql.* TO '" + p.user + "'@'localhost'");
  // Removes the account however the test ends, even when an ASSERT returns early. It drops both
  // hosts because the test moves the account from localhost to %, and swallows errors because a
  // destructor must not throw. Declared before conta, it runs after conta is destroyed.
  struct Limpa {
    db::Connection& c;
    std::string u;
    ~Limpa() {
      for (const char* h : {"localhost", "%"}) {
        try {
          c.execute("DROP USER IF EXISTS '" + u + "'@'" + h + "'");
        } catch (...) {
        }
      }
    }
  } limpa{adm, p.user};

  db::Connection conta;
  conta.connect(p);
  app::LiberaHostRemoto(conta);
  ASSERT_EQ(ui.boxes().size(), 2u) << ui.lastText();
  EXPECT_EQ(ui.boxes()[0].box.text, "Parabens liberação realizada com sucesso.");
  EXPECT_EQ(ui.boxes()[1].box.text, app::kInstrucoesFirewall);
  EXPECT_EQ(adm.query("SELECT Host FROM mysql.user WHERE User = :u", {{"u", p.user}})[0]["Host"].asString(), "%");

  ui.clear();
  app::LiberaHostRemoto(conta);
  ASSERT_EQ(ui.boxes().size(), 2u);
  EXPECT_EQ(ui.boxes()[0].box.text, "Liberação ja realizada anteriormente.");
  EXPECT_EQ(ui.boxes()[1].box.text, app::kInstrucoesFirewall);

  // An account without a password gets the warning and nothing is changed.
  ui.clear();
  db::Connection semSenha;  // never connected: its password is blank
  app::LiberaHostRemoto(semSenha);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.lastText(), app::kAvisoSenhaEmBranco);
}

TEST_F(AcoesUtilitarias, ManualUpdateCheck) {
  TAutoUpdate au;
  au.Executavel = dir / "vorlen";  // no version resource: 1.0.0.0
  std::string versaoOnLine;  // the version event is bound by the check itself

  // A closed port, no address at all, a server that refuses the account: all unavailable.
  db::ConnectParams fora;
  fora.host = "127.0.0.1";
  fora.port = static_cast<unsigned>(testing_support::closedLoopbackPort());
  db::ConnectParams semHost;
  db::ConnectParams recusa = banco.params();
  // The socket is cleared so that the attempt goes over TCP to the host set next, where the server
  // answers but turns the wrong password down.
  recusa.unixSocket.clear();
  recusa.host = "127.0.0.1";
  recusa.password = "nao-e-esta";
  for (const auto& central : {fora, semHost, recusa}) {
    ui.clear();
    app::Atualizar1Click(au, central, rtl::Date{2024, 1, 1}, versaoOnLine);
    ASSERT_EQ(ui.boxes().size(), 1u) << central.host;
    EXPECT_EQ(ui.lastText(), "Neste momento o servidor esta indisponivel, tente mais tarde.");
  }

  banco.conn().execute("CREATE TABLE tversao (VersaoData DATE)");
  banco.conn().execute("INSERT INTO tversao VALUES ('2024-01-10')");
  ui.clear();
  // The date passed in is later than the 2024-01-10 in tversao, so nothing newer exists and
  // versaoOnLine stays empty.
  app::Atualizar1Click(au, banco.params(), rtl::Date{2024, 2, 1}, versaoOnLine);
  EXPECT_EQ(ui.lastText(), "Parabéns sua versão ja é a mais recente do Vorlen.");
  EXPECT_EQ(versaoOnLine, "");

  ui.clear();
  ui.queueAnswer(ui::Answer::Cancel);
  // Now the date passed in, 2024-01-01, is before 2024-01-10, so an update is offered and the
  // version text is filled in.
  app::Atualizar1Click(au, banco.params(), rtl::Date{2024, 1, 1}, versaoOnLine);
  EXPECT_EQ(versaoOnLine, "1.0.4.100");
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].box.text,
            "Há uma nova versão do Vorlen disponível.\r\nDeseja que a atualização automática seja iniciada agora?");
  EXPECT_EQ(ui.boxes()[0].box.buttons, ui::Buttons::OkCancel);
}

TEST_F(AcoesUtilitarias, CFePageNeedsADeviceKind) {
  // The page addresses come from the environment; the last argument 1 overwrites values already
  // set, so the result does not depend on the machine.
  setenv("VORLEN_PAGINA_CFE_SAT", "https://sat.example/consulta", 1);
  setenv("VORLEN_PAGINA_CFE_MFE", "https://mfe.example/consulta", 1);
  EXPECT_EQ(app::EnderecoConsultaCFe("SAT"), "https://sat.example/consulta");
  EXPECT_EQ(app::EnderecoConsultaCFe("MFE"), "https://mfe.example/consulta");
  EXPECT_EQ(app::EnderecoConsultaCFe(""), "");
  app::Consultarnositeestadual1Click("");
  EXPECT_EQ(ui.lastText(), "Não existe nenhum hardware emissor de CF-e configurado no sistema.");
  app::ConsultarCNPJ1Click("0");
  EXPECT_EQ(ui.lastText(), "Consulta desativada, acesse a central de configuração e ative.");
  ui.clear();
  app::ConsultarCNPJ1Click("3");
  EXPECT_TRUE(ui.boxes().empty());
}

// The seeded mechanism "2": the number typed is looked up in the federal register through
// the same service and boxes as the company screen, and what the register holds is shown.
TEST_F(AcoesUtilitarias, CompanyLookupOfTheSeededMechanismAsksTheRegister) {
  // A register that answers from fixed data. ConsultaCNPJ notes the number before it may throw, so
  // a failed lookup still shows what was asked; the other methods return empty results just to
  // complete the interface.
  struct Registro : lib::ConsultaCadastro {
    std::vector<std::string> pedidos;
    bool foraDoAr = false;
    std::vector<lib::EnderecoCep> BuscaPorCep(const std::string&) override { return {}; }
    std::vector<lib::EnderecoCep> BuscaPorLogradouro(const std::string&, const std::string&, const std::string&,
                                                     const std::string&) override {
      return {};
    }
    std::vector<lib::MunicipioIBGE> BuscaMunicipio(const std::string&, const std::string&) override { return {}; }
    std::optional<lib::EmpresaReceita> ConsultaCNPJ(const std::string& cnpj) override {
      pedidos.push_back(cnpj);
      if (foraDoAr) throw std::runtime_error("tempo esgotado");
      lib::EmpresaReceita r;
      r.nome = "LOJA SOL LTDA";
      r.fantasia = "SOL PECAS";
      r.abertura = {2010, 5, 3};
      r.logradouro = "RUA DAS FLORES";
      r.numero = "10";
      r.bairro = "CENTRO";
      r.cidade = "CAMPINAS";
      r.uf = "SP";
      r.cep = "13010000";
      r.situacao = "ATIVA";
      return r;
    }
    std::optional<lib::PessoaReceita> ConsultaCPF(const std::string&, const rtl::Date&) override { return {}; }
    std::string InscricaoEstadual(const std::string&, const std::string&) override { return {}; }
  } registro;

  // No service installed: the lookup is off.
  auto* anterior = lib::DefineServicoConsultaCadastro(nullptr);
  ui.queueInput("11.222.333/0001-81");
  app::ConsultarCNPJ1Click("2");
  EXPECT_EQ(ui.lastText(), "Consulta desativada, acesse a central de configuração e ative.");

  lib::DefineServicoConsultaCadastro(&registro);
  struct Caso {
    // Punctuation is stripped and letters are raised to upper case before the register is asked. A
    // number ending in 82 instead of 81 fails the check digits and is answered without asking;
    // nullopt is a cancelled input, with neither question nor box.
    std::optional<std::string> digitado;
    bool foraDoAr;
    std::vector<std::string> pedidos;  // what the register was asked
    std::string caixa;                 // the last box; empty: none
  } casos[] = {
      {"11.222.333/0001-81", false, {"11222333000181"},
       "CNPJ: 11.222.333/0001-81\nRazão social: LOJA SOL LTDA\nNome fantasia: SOL PECAS\nAbertura: 03/05/2010\n"
       "Endereço: RUA DAS FLORES, 10 - CENTRO\nCidade: CAMPINAS - SP  CEP: 13010-000\nTelefone: \nE-mail: \n"
       "Situação: ATIVA"},
      {"12.abc.345/01de-35", false, {"12ABC34501DE35"}, ""},  // the alphanumeric CNPJ, either case
      {"11.222.333/0001-82", false, {}, "CNPJ inválido."},
      {std::nullopt, false, {}, ""},  // cancelled
      {"11222333000181", true, {"11222333000181"},
       "Ação: Tentativa de consulta publica na receita federal.\n\nErro: Ésta consulta publica da receita federal "
       "esta fora do ar nesse momento.\n\nErro de exceção: tempo esgotado\n\nSolução: Faça o cadastro manualmente e "
       "ou tente novamente mais tarde."},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.digitado.value_or("<cancelado>"));
    ui.clear();
    registro.pedidos.clear();
    registro.foraDoAr = k.foraDoAr;
    ui.queueInput(k.digitado);
    app::ConsultarCNPJ1Click("2");
    EXPECT_EQ(registro.pedidos, k.pedidos);
    // An empty caixa means "no box" only where nothing was asked. For the alphanumeric number the
    // register is asked, and the text shown is left unchecked.
    if (k.caixa.empty() && k.pedidos.empty()) EXPECT_TRUE(ui.boxes().empty()) << ui.lastText();
    if (!k.caixa.empty()) EXPECT_EQ(ui.lastText(), k.caixa);
    if (!k.pedidos.empty()) {
      EXPECT_EQ(ui.waitMessages(), std::vector<std::string>{"Consultando CNPJ aguarde..."});
      EXPECT_EQ(ui.openWaitScreens(), 0);
    }
  }
  // The service is a global pointer to a local object, so the previous one must be back before
  // registro goes out of scope. The loop above uses EXPECT and not ASSERT, so a failed check
  // cannot skip this line.
  lib::DefineServicoConsultaCadastro(anterior);
}
