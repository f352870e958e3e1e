// The lookups of the customer registry: the FIPE price against a loopback service, the
// phone search across branch databases (one unreachable).
#include <httplib.h>

#include <thread>

#include "BaseCliente.h"
#include "company/Filiais.h"
#include "platform/secrets/secrets.h"
#include "registry/customers/BuscaFilial.h"
#include "registry/customers/PesquisaCliente.h"
#include "registry/customers/Fipe.h"

namespace {

// Runs the fake price service for as long as the object lives: the constructor returns only once
// the server is running, and the destructor stops it and waits for its thread. The routes capture
// this, so the object must stay where it was built.
struct Servidor {
  httplib::Server s;
  int porta = 0;
  std::thread t;
  // Appended to by the request handlers on the server's side and read by the test after the lookup
  // has returned. There is no lock, so keep that order.
  std::vector<std::string> pedidos;
  Servidor() {
    s.Post(R"(/api/veiculos/ConsultarTabelaDeReferencia)", [this](const httplib::Request& r, httplib::Response& res) {
      pedidos.push_back(r.path);
      // Table 312 is listed before 311, and the value request checked below must carry 312.
      res.set_content(R"([{"Codigo":312,"Mes":"dezembro/2026 "},{"Codigo":311,"Mes":"novembro/2026 "}])",
                      "application/json");
    });
    s.Post(R"(/api/veiculos/ConsultarValorComTodosParametros/)", [this](const httplib::Request& r, httplib::Response& res) {
      // Joins the path and six form fields in a fixed order (table, type, model, brand, year,
      // fuel), so one string comparison checks the whole request.
      pedidos.push_back(r.path + "?" + r.get_param_value("codigoTabelaReferencia") + "," +
                        r.get_param_value("codigoTipoVeiculo") + "," + r.get_param_value("codigoModelo") + "," +
                        r.get_param_value("codigoMarca") + "," + r.get_param_value("anoModelo") + "," +
                        r.get_param_value("codigoTipoCombustivel"));
      res.set_content(R"({"Valor":"R$ 45.210,00","Marca":"VW - VolksWagen","Modelo":"Gol 1.0","AnoModelo":2015,)"
                      R"("Combustivel":"Gasolina","CodigoFipe":"005340-6","MesReferencia":"dezembro de 2026 ",)"
                      R"("Autenticacao":"abc123","DataConsulta":"terça-feira, 15 de dezembro de 2026 23:00"})",
                      "application/json");
    });
    // The system picks a free port here, before the thread starts, so base() already has the real
    // number. listen_after_bind blocks, which is why it gets a thread of its own.
    porta = s.bind_to_any_port("127.0.0.1");
    t = std::thread([this] { s.listen_after_bind(); });
    while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~Servidor() {
    // Stopping makes listen_after_bind return, so the join can end. Destroying a thread that is
    // still joinable would terminate the program.
    s.stop();
    t.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(porta) + "/api/veiculos"; }
};

class Consultas : public BaseCliente {};

TEST_F(Consultas, FipePriceAsksTheLatestTableThenTheVehiclesValue) {
  // These three rows give the codes expected in the request: type 1 and brand 59 from the brand
  // row, model 5940 from the model row.
  c().execute("INSERT INTO fp_marca (codigo_marca, marca, tipo) VALUES (59, 'VW - VOLKSWAGEN', 1)");
  c().execute("INSERT INTO fp_modelo (codigo_modelo, codigo_marca, modelo) VALUES (5940, 59, 'GOL 1.0')");
  c().execute("INSERT INTO fp_ano (id_ano, ano, valor, combustivel, codigo_modelo) VALUES (1, '2015', 45210, 'Gasolina', 5940)");
  // The model exists but has no 2016 row, so name and year must both match.
  EXPECT_FALSE(clientes::CodigosFipeVeiculo(c(), "GOL 1.0", "2016"));
  const auto codigos = clientes::CodigosFipeVeiculo(c(), "GOL 1.0", "2015");
  ASSERT_TRUE(codigos);
  Servidor srv;
  // The lookup's address comes from this setting, and the server must already be up because its
  // port is part of the address.
  setConfig("FipeEnderecoServico", srv.base());
  const auto v = clientes::ConsultaFipe(clientes::EnderecoFipe(c()), codigos->tipo, codigos->modelo, codigos->marca, "2015");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Valor, "R$ 45.210,00");
  // The service sends the year as a JSON number; the result holds it as text.
  EXPECT_EQ(v->AnoModelo, "2015");
  EXPECT_EQ(v->CodigoFipe, "005340-6");
  EXPECT_EQ(v->MesReferencia, "dezembro de 2026 ");
  ASSERT_EQ(srv.pedidos.size(), 2u);
  // Type, model, brand and year come from the arguments and 312 from the first reply. The final 1,
  // the fuel, is not passed by the caller.
  EXPECT_EQ(srv.pedidos[1], "/api/veiculos/ConsultarValorComTodosParametros/?312,1,5940,59,2015,1");

  // A service that cannot be reached shows its failure and answers nothing.
  EXPECT_FALSE(clientes::ConsultaFipe("http://127.0.0.1:1/api", 3, "1", "2", "2015"));
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de consulta fipe."));
}

TEST_F(Consultas, PhoneSearchAsksEveryActiveBranchAndSurvivesOneThatIsDown) {
  testing_support::TempDir chaves;
  // The key must be set before a branch is saved, because saving seals the password with it.
  secrets::setKeyFile(chaves / "vorlen.key");
  testing_support::TestDatabase filial;
  schema::apply(filial.conn(), clientes::TabelasCliente());
  // Inactive on purpose: finding this phone answers "D", while the active customer of the own
  // database answers "S".
  filial.conn().execute("INSERT INTO tcli (Nome, Celular, Ativo) VALUES ('INATIVO', '11988887777', 'N')");
  c().execute("INSERT INTO tcli (Nome, Telefone) VALUES ('NA MATRIZ', '1133334444')");
  const auto propria = db_.params();
  const std::string cnpj = "11222333000181";
  // The branch's server has an account of its own with a password, as a shop's has.
  const auto fp = filial.params();
  // Takes at most the last ten characters of the database name, so the account name has 15 at
  // most: a 25-character name contributes its characters from index 15 on.
  const std::string usuario = "loja_" + fp.database.substr(fp.database.size() > 10 ? fp.database.size() - 10 : 0);
  filial.conn().execute("CREATE OR REPLACE USER '" + usuario + "'@'%' IDENTIFIED BY 'S3gredo.da.loja'");
  // The account can only read, so a search that tried to write to the branch would fail.
  filial.conn().execute("GRANT SELECT ON `" + fp.database + "`.* TO '" + usuario + "'@'%'");
  // Drops the account even when an ASSERT leaves the test early. Declared after filial, it is
  // destroyed first, while the connection still exists. The exception is swallowed because one
  // leaving a destructor would end the program.
  struct SemUsuario {
    db::Connection& c;
    std::string u;
    ~SemUsuario() {
      try {
        c.execute("DROP USER IF EXISTS '" + u + "'@'%'");
      } catch (const std::exception&) {
      }
    }
  } semUsuario{filial.conn(), usuario};
  // Every branch built here points at the same database and account; the port decides whether it
  // can be reached.
  const auto loja = [&](std::int64_t n, const std::string& nome, const std::string& doc, int porta) {
    filiais::Filial f;
    f.controle = n;
    f.nome = nome;
    f.cpfCnpj = doc;
    f.host = fp.host;
    f.porta = porta;
    f.bancoDados = fp.database;
    f.usuario = usuario;
    f.senha = "S3gredo.da.loja";
    return f;
  };

  std::vector<std::string> erros;
  const auto erro = [&](const std::string& e) { erros.push_back(e); };
  // No active branch: no worker, no wait.
  EXPECT_EQ(clientes::VerificaSeClienteJaCadastradoFilial(c(), propria, cnpj, "1133334444", erro), "");

  // The company's own row reaches the program's own database whatever its stored host.
  c().execute("INSERT INTO tfilial (Controle, Nome, Host, Porta, CpfCnpj) VALUES (1, 'MATRIZ', 'nao-existe', 1, :pC)",
              {{"pC", cnpj}});
  // The other branches are saved by the branch registry, their passwords sealed.
  filiais::GravaFilial(c(), loja(2, "LOJA 2", "22333444000181", static_cast<int>(fp.port)), true);
  // The last part of the test depends on this: a changed key can only break a password that was
  // stored sealed.
  ASSERT_TRUE(secrets::isSealed(c().query("SELECT Senha FROM tfilial WHERE Controle = 2")[0]["Senha"].asString()));
  filiais::GravaFilial(c(), loja(3, "FORA DO AR", "33444555000181", 1), true);
  auto fechada = loja(4, "FECHADA", "44555666000181", 1);
  // It has port 1 like branch 3, so asking it would add a second error to the list.
  fechada.ativo = false;
  filiais::GravaFilial(c(), fechada, true);

  EXPECT_EQ(clientes::VerificaSeClienteJaCadastradoFilial(c(), propria, cnpj, "1133334444", erro, 3), "S");
  ASSERT_EQ(erros.size(), 1u);  // the branch that is down, never the closed one
  // Only the prefix is compared, since the rest is the text of the connection failure.
  EXPECT_EQ(erros[0].rfind("Filial: 3 Erro: ", 0), 0u) << erros[0];
  EXPECT_EQ(clientes::VerificaSeClienteJaCadastradoFilial(c(), propria, cnpj, "11988887777", erro, 3), "D");
  EXPECT_EQ(clientes::VerificaSeClienteJaCadastradoFilial(c(), propria, cnpj, "11900000000", erro, 3), "");

  // A branch's connection data are read at each search: a corrected port is used at once.
  filiais::GravaFilial(c(), loja(3, "FORA DO AR", "33444555000181", static_cast<int>(fp.port)), false);
  // The list gathers errors over all searches, so it is emptied before a search that must add
  // none.
  erros.clear();
  EXPECT_EQ(clientes::VerificaSeClienteJaCadastradoFilial(c(), propria, cnpj, "11988887777", erro, 3), "D");
  EXPECT_TRUE(erros.empty()) << erros[0];

  // A password sealed by another installation's key is that branch's failure alone.
  secrets::setKeyFile(chaves / "outra.key");
  // Branch 3's password was sealed with the first key too. Left active, it would fail as well and
  // the single expected error would become two.
  c().execute("UPDATE tfilial SET Ativo = 'N' WHERE Controle = 3");
  erros.clear();
  EXPECT_EQ(clientes::VerificaSeClienteJaCadastradoFilial(c(), propria, cnpj, "1133334444", erro, 3), "S");
  ASSERT_EQ(erros.size(), 1u);
  EXPECT_EQ(erros[0].rfind("Filial: 2 Erro: ", 0), 0u) << erros[0];
}

TEST_F(Consultas, TypedTextIsSearchedAsItselfNotAsAPattern) {
  // The names come in pairs that differ in just the character under test: an unescaped "_" in
  // "A_B" would also find "AXB", and a bare "%" would find all six.
  for (const char* nome : {"BACK\\SLASH", "BACKSLASH", "100% ALGODAO", "100 ALGODAO", "A_B", "AXB"}) cliente(nome);
  struct Caso {
    const char* criterio;
    std::vector<std::string> nomes;
  } casos[] = {{"BACK\\SLASH", {"BACK\\SLASH"}},
               {"%", {"100% ALGODAO"}},
               {"100%", {"100% ALGODAO"}},
               {"A_B", {"A_B"}},
               {"_", {"A_B"}},
               {"\\", {"BACK\\SLASH"}},
               {"ALGODAO", {"100 ALGODAO", "100% ALGODAO"}}};
  for (const auto& k : casos) {
    clientes::FiltroCliente f;
    f.campo = 3;
    f.criterio = k.criterio;
    db::Params p;
    // The condition is appended straight after the table name, so it brings its own WHERE, and the
    // values it puts in p must go to the same query.
    const auto onde = clientes::CondicaoCliente(c(), f, p);
    ASSERT_TRUE(onde);
    std::vector<std::string> achados;
    for (const auto& l : c().query("SELECT tcli.Nome FROM tcli" + *onde, p)) achados.push_back(l["Nome"].asString());
    // The vectors are compared in order: "100 ALGODAO" must come first although it was inserted
    // second.
    EXPECT_EQ(achados, k.nomes) << k.criterio;
  }
}

}  // namespace
