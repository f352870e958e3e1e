// The lookups of the customer registry: the FIPE price against a loopback service, the
// phone search across branch databases (one unreachable), and how the register and
// postal-code answers fill the page.
#include <httplib.h>

#include <thread>

#include "BaseCliente.h"
#include "registry/customers/BuscaFilial.h"
#include "registry/customers/Fipe.h"
#include "registry/customers/PreencheCadastro.h"

namespace {

struct Servidor {
  httplib::Server s;
  int porta = 0;
  std::thread t;
  std::vector<std::string> pedidos;
  Servidor() {
    s.Post(R"(/api/veiculos/ConsultarTabelaDeReferencia)", [this](const httplib::Request& r, httplib::Response& res) {
      pedidos.push_back(r.path);
      res.set_content(R"([{"Codigo":312,"Mes":"dezembro/2026 "},{"Codigo":311,"Mes":"novembro/2026 "}])",
                      "application/json");
    });
    s.Post(R"(/api/veiculos/ConsultarValorComTodosParametros/)", [this](const httplib::Request& r, httplib::Response& res) {
      pedidos.push_back(r.path + "?" + r.get_param_value("codigoTabelaReferencia") + "," +
                        r.get_param_value("codigoTipoVeiculo") + "," + r.get_param_value("codigoModelo") + "," +
                        r.get_param_value("codigoMarca") + "," + r.get_param_value("anoModelo") + "," +
                        r.get_param_value("codigoTipoCombustivel"));
      res.set_content(R"({"Valor":"R$ 45.210,00","Marca":"VW - VolksWagen","Modelo":"Gol 1.0","AnoModelo":2015,)"
                      R"("Combustivel":"Gasolina","CodigoFipe":"005340-6","MesReferencia":"dezembro de 2026 ",)"
                      R"("Autenticacao":"abc123","DataConsulta":"terça-feira, 15 de dezembro de 2026 23:00"})",
                      "application/json");
    });
    porta = s.bind_to_any_port("127.0.0.1");
    t = std::thread([this] { s.listen_after_bind(); });
    while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~Servidor() {
    s.stop();
    t.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(porta) + "/api/veiculos"; }
};

class Consultas : public BaseCliente {};

TEST_F(Consultas, FipePriceAsksTheLatestTableThenTheVehiclesValue) {
  c().execute("INSERT INTO fp_marca (codigo_marca, marca, tipo) VALUES (59, 'VW - VOLKSWAGEN', 1)");
  c().execute("INSERT INTO fp_modelo (codigo_modelo, codigo_marca, modelo) VALUES (5940, 59, 'GOL 1.0')");
  c().execute("INSERT INTO fp_ano (id_ano, ano, valor, combustivel, codigo_modelo) VALUES (1, '2015', 45210, 'Gasolina', 5940)");
  EXPECT_FALSE(clientes::CodigosFipeVeiculo(c(), "GOL 1.0", "2016"));
  const auto codigos = clientes::CodigosFipeVeiculo(c(), "GOL 1.0", "2015");
  ASSERT_TRUE(codigos);
  Servidor srv;
  setConfig("FipeEnderecoServico", srv.base());
  const auto v = clientes::ConsultaFipe(clientes::EnderecoFipe(c()), codigos->tipo, codigos->modelo, codigos->marca, "2015");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Valor, "R$ 45.210,00");
  EXPECT_EQ(v->AnoModelo, "2015");
  EXPECT_EQ(v->CodigoFipe, "005340-6");
  EXPECT_EQ(v->MesReferencia, "dezembro de 2026 ");
  ASSERT_EQ(srv.pedidos.size(), 2u);
  EXPECT_EQ(srv.pedidos[1], "/api/veiculos/ConsultarValorComTodosParametros/?312,1,5940,59,2015,1");

  // A service that cannot be reached shows its failure and answers nothing.
  EXPECT_FALSE(clientes::ConsultaFipe("http://127.0.0.1:1/api", 3, "1", "2", "2015"));
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de consulta fipe."));
}

TEST_F(Consultas, PhoneSearchAsksEveryActiveBranchAndSurvivesOneThatIsDown) {
  testing_support::TestDatabase filial;
  schema::apply(filial.conn(), clientes::TabelasCliente());
  filial.conn().execute("INSERT INTO tcli (Nome, Celular, Ativo) VALUES ('INATIVO', '11988887777', 'N')");
  c().execute("INSERT INTO tcli (Nome, Telefone) VALUES ('NA MATRIZ', '1133334444')");
  const auto propria = db_.params();
  const std::string cnpj = "11222333000181";

  std::vector<std::string> erros;
  const auto erro = [&](const std::string& e) { erros.push_back(e); };
  // No active branch: no worker, no wait.
  EXPECT_EQ(clientes::VerificaSeClienteJaCadastradoFilial(c(), propria, cnpj, "1133334444", erro), "");

  // The company's own row reaches the program's own database whatever its stored host.
  c().execute("INSERT INTO tfilial (Controle, Nome, Host, Porta, CpfCnpj) VALUES (1, 'MATRIZ', 'nao-existe', 1, :pC)",
              {{"pC", cnpj}});
  const auto fp = filial.params();
  c().execute("INSERT INTO tfilial (Controle, Nome, Host, Porta, BancoDados, Usuario, Senha, CpfCnpj) VALUES"
              " (2, 'LOJA 2', :pH, :pP, :pB, :pU, :pS, '99')",
              {{"pH", fp.host}, {"pP", static_cast<std::int64_t>(fp.port)}, {"pB", fp.database}, {"pU", fp.user},
               {"pS", fp.password}});
  c().execute("INSERT INTO tfilial (Controle, Nome, Host, Porta, CpfCnpj) VALUES (3, 'FORA DO AR', '127.0.0.1', 1, '98')");
  c().execute("INSERT INTO tfilial (Controle, Nome, Host, Porta, CpfCnpj, Ativo) VALUES (4, 'FECHADA', '127.0.0.1', 1, '97', 'N')");

  EXPECT_EQ(clientes::VerificaSeClienteJaCadastradoFilial(c(), propria, cnpj, "1133334444", erro, 3), "S");
  ASSERT_EQ(erros.size(), 1u);  // the branch that is down, never the closed one
  EXPECT_EQ(erros[0].rfind("Filial: 3 Erro: ", 0), 0u) << erros[0];
  EXPECT_EQ(clientes::VerificaSeClienteJaCadastradoFilial(c(), propria, cnpj, "11988887777", erro, 3), "D");
  EXPECT_EQ(clientes::VerificaSeClienteJaCadastradoFilial(c(), propria, cnpj, "11900000000", erro, 3), "");

  // A branch's connection data are read at each search: a corrected host is used at once.
  c().execute("UPDATE tfilial SET Host = :pH, Porta = :pP, BancoDados = :pB, Usuario = :pU, Senha = :pS WHERE Controle = 3",
              {{"pH", fp.host}, {"pP", static_cast<std::int64_t>(fp.port)}, {"pB", fp.database}, {"pU", fp.user},
               {"pS", fp.password}});
  erros.clear();
  EXPECT_EQ(clientes::VerificaSeClienteJaCadastradoFilial(c(), propria, cnpj, "11988887777", erro, 3), "D");
  EXPECT_TRUE(erros.empty());
}

TEST_F(Consultas, RegisterAndPostalAnswersFillThePage) {
  clientes::Cliente k;
  lib::EmpresaReceita e;
  e.nome = "AUTO PECAS LTDA";
  e.complemento = "SALA *";
  e.bairro = std::string(45, 'B');
  e.telefone = "(11) 3333-4444 / (11) 5555-6666";
  clientes::PreencheEmpresa(e, k);
  EXPECT_EQ(k.nome, "AUTO PECAS LTDA");
  EXPECT_EQ(k.complemento, "");
  EXPECT_EQ(k.bairro.size(), 40u);
  EXPECT_EQ(k.telefone, "(11)3333-4444");
  EXPECT_EQ(k.telefone2, "(11)5555-6666");
  clientes::Cliente m;
  e.telefone = "11988887777";
  clientes::PreencheEmpresa(e, m);
  EXPECT_EQ(m.celular, "(11)9.8888-7777");
  EXPECT_EQ(m.telefone, "");

  lib::EnderecoCep a{"01310100", "AVENIDA", "PAULISTA", "de 1 a 610 - lado par", "BELA VISTA", "SÃO PAULO", "SP", "3550308"};
  clientes::PreencheEndereco(a, k);
  EXPECT_EQ(k.cep, "01310-100");
  EXPECT_EQ(k.endereco, "AVENIDA PAULISTA");
  a.complemento = "BLOCO B";
  clientes::PreencheEndereco(a, k);
  EXPECT_EQ(k.endereco, "AVENIDA PAULISTA BLOCO B");
  EXPECT_EQ(k.codigoMunicipio, "3550308");

  const std::vector<lib::MunicipioIBGE> achados = {{"SP", "São Paulo", "3550308"}, {"RJ", "São Paulo", "9999999"},
                                                   {"SP", "São Paulo do Sul", "1111111"}};
  EXPECT_EQ(clientes::CodigoMunicipio(achados, "SAO PAULO", "SP"), "3550308");
  EXPECT_EQ(clientes::CodigoMunicipio(achados, "SAO PAULO", "MG"), "");
}

}  // namespace
