/*
 * Exercises ConsultaCadastroWeb from end to end against an HTTPS server on 127.0.0.1. Each test
 * registers its routes, starts the server, writes ini files that point at it and hands the object
 * those paths with options that carry the test authority. The order matters: the port in the
 * addresses is known only once inicia has returned. Variables captured by the routes are filled on
 * the server's side and read after the lookup has returned.
 */
#include "company/tests/ServidorTeste.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "company/ConsultaCadastroWeb.h"
#include "platform/testing/testing.h"
#include "platform/testing/time_factor.h"
#include "platform/ui/messages.h"

// One route plays the whole postal service: the code in the path picks the answer, and a path with
// none of the four known codes gets a list of two streets. That covers a found code, an unknown
// one, an HTTP error, a late answer and a street search.
TEST(ConsultaCadastroWeb, PostalCodesByCodeAndByStreetFromTheLoopbackService) {
  empresa_teste::ServidorHttps srv;
  std::string caminhoPedido;
  srv.servidor.Get(R"(/ws/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
    caminhoPedido = req.path;
    if (req.path == "/ws/01310100/json/")
      res.set_content(R"({"cep":"01310-100","logradouro":"Avenida Paulista","complemento":"de 612 a 1510 - lado par",
        "bairro":"Bela Vista","localidade":"São Paulo","uf":"SP","ibge":"3550308"})", "application/json");
    else if (req.path == "/ws/99999999/json/")
      res.set_content(R"({"erro": true})", "application/json");
    else if (req.path == "/ws/50000000/json/")
      res.status = 500;
    else if (req.path == "/ws/44444444/json/")
      std::this_thread::sleep_for(testing_support::scaled(std::chrono::milliseconds(1500))),
          res.set_content("{}", "application/json");
    else
      res.set_content(R"([{"cep":"13015-100","logradouro":"Rua das Oficinas","bairro":"Centro","localidade":"Campinas",
        "uf":"SP","ibge":"3509502"},{"cep":"13015-200","logradouro":"Rua das Oficinas","bairro":"Cambuí",
        "localidade":"Campinas","uf":"SP","ibge":"3509502"}])", "application/json");
  });
  srv.inicia();
  testing_support::TempDir d;
  std::ofstream(d / "cep.ini") << "[ENDERECOS]\nCEP=" << srv.url("/ws") << "\n";
  empresa::ConsultaCadastroWeb s;
  s.IniCep = d / "cep.ini";
  // The client gives up after 600 ms, while code 44444444 is answered after 1500 ms. Both are
  // scaled by the tests' time factor, so the answer stays late on a slow machine.
  s.Opcoes = srv.opcoes(600);

  // The hyphen is dropped in both directions: 01310-100 is asked as 01310100, and the code in the
  // answer is returned without it too.
  auto r = s.BuscaPorCep("01310-100");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].cep, "01310100");
  EXPECT_EQ(r[0].logradouro, "Avenida Paulista");
  EXPECT_EQ(r[0].complemento, "de 612 a 1510 - lado par");
  EXPECT_EQ(r[0].municipio, "São Paulo");
  EXPECT_EQ(r[0].codigoIBGE, "3550308");
  // The service reports an unknown code inside a normal answer, by its erro field; the caller gets
  // an empty list, not an exception.
  EXPECT_TRUE(s.BuscaPorCep("99999-999").empty());

  auto rua = s.BuscaPorLogradouro("SP", "São Paulo", "Rua das Oficinas", "");
  EXPECT_EQ(caminhoPedido, "/ws/SP/São Paulo/Rua das Oficinas/json/");  // sent encoded, decoded by the server
  EXPECT_EQ(rua.size(), 2u);
  // The district narrows the answer without regard to case: of Centro and Cambuí, only the first
  // matches CENTRO.
  EXPECT_EQ(s.BuscaPorLogradouro("SP", "Campinas", "Rua das Oficinas", "CENTRO").size(), 1u);

  try {
    s.BuscaPorCep("50000-000");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "O serviço de CEP respondeu com erro 500.");
  }
  try {
    s.BuscaPorCep("44444-444");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "O serviço de CEP não respondeu no tempo limite.");
  }
  // A service that cannot be reached is told in words, not by the transfer's own text (the
  // request line and the library's code).
  {
    // Port 1 is expected to have no listener, so the failure comes from connecting, before there
    // is any HTTP status to report.
    std::ofstream(d / "fora.ini") << "[ENDERECOS]\nCEP=https://127.0.0.1:1/ws\n";
    empresa::ConsultaCadastroWeb fora;
    fora.IniCep = d / "fora.ini";
    fora.Opcoes = srv.opcoes(600);
    try {
      fora.BuscaPorCep("01310-100");
      ADD_FAILURE();
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Não foi possível conectar ao serviço de CEP: verifique a conexão com a internet.");
    }
  }

  // Typed without its accent, the name still finds the city, and its code comes first in the list.
  const auto m = s.BuscaMunicipio("Sao Paulo", "SP");
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m[0].codMunicipio, "3550308");
  EXPECT_THROW(s.InscricaoEstadual("SP", "11222333000181"), std::runtime_error);
}

// ConsultaCNPJ fetches the image, passes its bytes to SolicitaCaptcha and posts the text that
// comes back. In the result page a value is the bold text after its label, so NOME EMPRESARIAL
// yields LOJA SOL LTDA.
TEST(ConsultaCadastroWeb, TheCompanyRegisterAsksTheUserForTheCaptcha) {
  empresa_teste::ServidorHttps srv;
  std::string corpo;
  srv.servidor.Get("/captcha", [](const httplib::Request&, httplib::Response& res) { res.set_content("IMG", "image/png"); });
  srv.servidor.Post("/valida", [&](const httplib::Request& req, httplib::Response& res) {
    corpo = req.body;
    res.set_content("<b>NOME EMPRESARIAL</b>\n<b>LOJA SOL LTDA</b>\n<b>SITUAÇÃO CADASTRAL</b>\n<b>BAIXADA</b>\n",
                    "text/html");
  });
  srv.inicia();
  testing_support::TempDir d;
  std::ofstream(d / "cnpj.ini") << "[ENDERECOS]\nCAPTCH=" << srv.url("/captcha") << "\nPOST=" << srv.url("/valida")
                                << "\n";
  empresa::ConsultaCadastroWeb s;
  s.IniCNPJ = d / "cnpj.ini";
  s.Opcoes = srv.opcoes();
  std::string vista;
  s.SolicitaCaptcha = [&](const std::string& img) -> std::optional<std::string> {
    vista = img;
    return std::string("K7P2");
  };
  const auto r = s.ConsultaCNPJ("11222333000181");
  ASSERT_TRUE(r);
  EXPECT_EQ(vista, "IMG");
  EXPECT_NE(corpo.find("txtTexto_captcha_serpro_gov_br=K7P2"), std::string::npos);
  EXPECT_EQ(r->nome, "LOJA SOL LTDA");
  EXPECT_EQ(r->situacao, "BAIXADA");
  // The user closing the captcha writes nothing: no answer.
  s.SolicitaCaptcha = [](const std::string&) { return std::optional<std::string>(); };
  EXPECT_FALSE(s.ConsultaCNPJ("11222333000181"));
}

// A lookup returns its answer like a plain call, yet the calling thread has to go on processing
// events meanwhile. Each route sleeps 400 ms to leave time for that; the company lookup waits
// twice, for the captcha and for the result.
TEST(ConsultaCadastroWeb, TheCallerKeepsProcessingEventsWhileASlowServiceAnswers) {
  empresa_teste::ServidorHttps srv;
  const auto devagar = [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); };
  srv.servidor.Get(R"(/ws/(.*))", [&](const httplib::Request&, httplib::Response& res) {
    devagar();
    res.set_content(R"({"cep":"01310-100","logradouro":"Avenida Paulista","localidade":"São Paulo","uf":"SP"})",
                    "application/json");
  });
  srv.servidor.Get("/captcha", [&](const httplib::Request&, httplib::Response& res) {
    devagar();
    res.set_content("IMG", "image/png");
  });
  srv.servidor.Post("/valida", [&](const httplib::Request&, httplib::Response& res) {
    devagar();
    res.set_content("<b>NOME EMPRESARIAL</b>\n<b>LOJA SOL LTDA</b>\n<b>SITUAÇÃO CADASTRAL</b>\n<b>ATIVA</b>\n",
                    "text/html");
  });
  srv.inicia();
  testing_support::TempDir d;
  std::ofstream(d / "cep.ini") << "[ENDERECOS]\nCEP=" << srv.url("/ws") << "\n";
  std::ofstream(d / "cnpj.ini") << "[ENDERECOS]\nCAPTCH=" << srv.url("/captcha") << "\nPOST=" << srv.url("/valida")
                                << "\n";
  // Counts the rounds of event processing and notes whether one ran on another thread. The thread
  // field must be set before the first lookup: a default id equals that of no running thread, so
  // the first round would raise the flag.
  struct Tela : ui::ScriptedService {
    std::atomic<int> eventos{0};
    std::thread::id thread;
    bool outraThread = false;
    void processEvents() override {
      if (std::this_thread::get_id() != thread) outraThread = true;
      ++eventos;
    }
  } tela;
  tela.thread = std::this_thread::get_id();
  ui::ScopedService in(tela);
  empresa::ConsultaCadastroWeb s;
  s.IniCep = d / "cep.ini";
  s.IniCNPJ = d / "cnpj.ini";
  s.Opcoes = srv.opcoes();
  std::thread::id threadDoCaptcha;
  s.SolicitaCaptcha = [&](const std::string&) -> std::optional<std::string> {
    threadDoCaptcha = std::this_thread::get_id();
    return std::string("K7P2");
  };

  struct Caso {
    const char* consulta;
    std::function<std::string()> resposta;
    std::string esperada;
  };
  const std::vector<Caso> casos = {
      {"por CEP", [&] { return s.BuscaPorCep("01310-100").at(0).logradouro; }, "Avenida Paulista"},
      {"por logradouro", [&] { return s.BuscaPorLogradouro("SP", "São Paulo", "Avenida Paulista", "").at(0).cep; },
       "01310100"},
      {"do CNPJ", [&] { return s.ConsultaCNPJ("11222333000181").value().nome; }, "LOJA SOL LTDA"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.consulta);
    // Reset for each case, so that rounds counted in an earlier lookup cannot satisfy this one.
    tela.eventos = 0;
    EXPECT_EQ(c.resposta(), c.esperada);
    EXPECT_GE(tela.eventos.load(), 2);  // events went on while the answer was awaited
  }
  EXPECT_FALSE(tela.outraThread);
  EXPECT_EQ(threadDoCaptcha, std::this_thread::get_id());  // the captcha is asked on the caller's thread
}
