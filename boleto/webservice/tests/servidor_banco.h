#pragma once
// A bank played by the tests: a loopback HTTPS server that requires the client
// certificate of the test authority, records every request it gets (verb, target,
// headers, body) and answers from a handler the test sets; a slip component set to one
// bank, its assignor and titles, its addresses pointed at the server, the test
// authority trusted and the log in a temporary folder.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "boleto/RUDaBoleto.h"
#include "boleto/webservice/RUDaBoletoWS.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/ssl/tests/ServidorTeste.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"
#include "platform/testing/time_factor.h"

namespace boleto::ws::teste {

struct Pedido {
  std::string metodo, alvo, caminho, corpo;
  httplib::Headers cabecalhos;
  int portaCliente = 0;  // the client's port: one per connection
  std::string cabecalho(const std::string& nome) const {
    auto it = cabecalhos.find(nome);
    return it == cabecalhos.end() ? std::string() : it->second;
  }
  bool tem(const std::string& nome) const { return cabecalhos.count(nome) > 0; }
};

struct Resposta {
  int status = 200;
  std::string corpo;
  std::string tipo = "application/json";
};

class ServidorBanco {
 public:
  explicit ServidorBanco(const fiscal_teste::CertificadosTeste& c, bool exigirCliente = true,
                         const std::string& cert = "", const std::string& chave = "")
      : s_(cert.empty() ? c.servidorCert : cert, chave.empty() ? c.servidorChave : chave, exigirCliente ? c.ca : "") {
    auto h = [this](const httplib::Request& req, httplib::Response& res) {
      Pedido p{req.method, req.target, req.path, req.body, req.headers, req.remote_port};
      Resposta r;
      {
        std::lock_guard<std::mutex> l(m_);
        pedidos_.push_back(p);
      }
      if (responder) r = responder(p);
      res.status = r.status;
      if (!r.corpo.empty()) res.set_content(r.corpo, r.tipo);
    };
    // A server that asks for client certificates names its session context, as servers do,
    // so that a client resuming its TLS session on a new connection is not refused.
    static const unsigned char kContexto[] = "banco-teste";
    SSL_CTX_set_session_id_context(s_.server.ssl_context(), kContexto, sizeof kContexto - 1);
    s_.server.Get(".*", h);
    s_.server.Post(".*", h);
    s_.server.Patch(".*", h);
    s_.server.Put(".*", h);
    s_.server.Delete(".*", h);
    s_.Iniciar();
  }
  std::string Url(const std::string& caminho) const { return s_.Url(caminho); }
  std::vector<Pedido> Pedidos() {
    std::lock_guard<std::mutex> l(m_);
    return pedidos_;
  }
  // Requests to paths beginning with `prefixo`.
  std::vector<Pedido> Pedidos(const std::string& prefixo) {
    std::vector<Pedido> r;
    for (auto& p : Pedidos())
      if (p.caminho.rfind(prefixo, 0) == 0) r.push_back(p);
    return r;
  }
  std::function<Resposta(const Pedido&)> responder;

 private:
  fiscal_teste::ServidorHttps s_;
  std::mutex m_;
  std::vector<Pedido> pedidos_;
};

// The certificates are made once for all tests of the program.
inline const fiscal_teste::CertificadosTeste& Certificados() {
  static fiscal_teste::CertificadosTeste c;
  return c;
}
inline std::string ChaveCliente() { return (Certificados().dir / "cliente.key").string(); }

inline std::string LerArquivo(const std::string& nome) {
  std::ifstream in(nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FixtureWS : public ::testing::Test {
 protected:
  void SetUp() override {
    secrets::setKeyFile(dir.path() / "vorlen.key");
    servidor = std::make_unique<ServidorBanco>(Certificados());
    TRUDaWebService& ws = boleto.Configuracoes().WebService;
    ws.ArquivoCAs = Certificados().ca;
    ws.ArquivoCRT = Certificados().clienteCert;
    ws.ArquivoKEY = ChaveCliente();
    ws.TimeOut = testing_support::scaledMs(3000);
    boleto.Configuracoes().Arquivos.LogRegistro = true;
    boleto.Configuracoes().Arquivos.PathGravarRegistro = (dir.path() / "log").string();
    AssociarRegistroOnline(boleto);
  }
  void Banco(TRUDaTipoCobranca tipo) {
    boleto.Banco().SetTipoCobranca(tipo);
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Peças Silva Ltda";
    c.TipoInscricao = TRUDaPessoaCedente::pJuridica;
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("0001");
    c.AgenciaDigito = "9";
    c.SetConta("1234567");
    c.ContaDigito = "8";
    c.CodigoCedente = "1234567";
    c.Convenio = "1234567";
    c.CedenteWS.ClientID = "cliente-id-teste";
    c.CedenteWS.ClientSecret = "s3gr&do=forte";
    c.CedenteWS.Scope = "boleto-cobranca.read boleto-cobranca.write";
  }
  TRUDaTitulo& Titulo(const std::string& nn = "123", const std::string& valor = "150.50") {
    TRUDaTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira("112");
    t.SetNossoNumero(nn);
    t.SetVencimento(rtl::Date{2024, 3, 5});
    t.SetValorDocumento(*rtl::Decimal::parsePlain(valor));
    t.DataDocumento = rtl::Date{2024, 2, 20};
    t.NumeroDocumento = "NF-1001";
    t.SeuNumero = "PARC-01";
    t.Sacado().Pessoa = TRUDaPessoa::pFisica;
    t.Sacado().NomeSacado = "José da Silva";
    t.Sacado().CNPJCPF = "111.444.777-35";
    t.Sacado().Logradouro = "Rua das Flores";
    t.Sacado().Numero = "12";
    t.Sacado().Bairro = "Centro";
    t.Sacado().Cidade = "Curitiba";
    t.Sacado().UF = "PR";
    t.Sacado().CEP = "01310-100";
    return t;
  }
  std::string Log() { return LerArquivo((dir.path() / "log" / "ArqBoletoWS.log").string()); }

  testing_support::TempDir dir;
  std::unique_ptr<ServidorBanco> servidor;
  TRUDaBoleto boleto;
};

}  // namespace boleto::ws::teste
