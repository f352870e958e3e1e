// The state registration asked of the taxpayer registry with the company's stored A1
// certificate, against a loopback state authority that requires it; the address comes
// from the services file beside the program, as a shop would correct it.
#include <gtest/gtest.h>

#include "company/ConsultaCadastroWeb.h"
#include "company/Empresa.h"
#include "company/tests/BaseEmpresa.h"
#include "company/tests/ServidorTeste.h"
#include "platform/os/paths.h"
#include "platform/testing/caminhos.h"

namespace {

std::string Resposta(const std::string& infCons) {
  return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
         "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
         "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons>" +
         infCons + "</infCons></retConsCad></nfeResultMsg></soap:Body></soap:Envelope>";
}

struct Autoridade {
  fiscal_teste::CertificadosTeste certs;
  // Only a client certificate of the test authority gets an answer.
  httplib::SSLServer servidor{certs.servidorCert.c_str(), certs.servidorChave.c_str(), certs.ca.c_str()};
  int porta = 0;
  std::thread t;
  std::string pedido, resposta;
  Autoridade() {
    servidor.Post("/ws/cadconsultacadastro4.asmx", [this](const httplib::Request& r, httplib::Response& res) {
      pedido = r.body;
      res.set_content(resposta, "application/soap+xml");
    });
    porta = servidor.bind_to_any_port("127.0.0.1");
    t = std::thread([this] { servidor.listen_after_bind(); });
    while (!servidor.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~Autoridade() {
    servidor.stop();
    t.join();
  }
};

struct Inscricao : testing::Test {
  empresa_teste::BaseEmpresa b;
  Autoridade a;
  testing_support::TempDir programa, trabalho;
  empresa::ConsultaCadastroWeb s;

  Inscricao() {
    os::setProgramFolder(programa.path());
    // The registry message's schemas, in the installation's NF-e schema folder.
    os::setWorkFolder(trabalho.path());
    const auto schemas = trabalho.path() / "NF-e" / "Schemas";
    std::filesystem::create_directories(schemas);
    for (const char* x : {"consCad_v2.00.xsd", "leiauteConsultaCadastro_v2.00.xsd", "tiposBasico_v1.03.xsd"})
      std::filesystem::copy_file(std::filesystem::path(testing_support::CaminhoFonte("fiscal/schemas")) / "nfe" / "PL_009_V4" / x, schemas / x);
    testing_support::writeFile(programa.path() / "RUDaNFeServicos.ini",
                               "[NFe_SP_P]\nNfeConsultaCadastro_4.00=https://127.0.0.1:" + std::to_string(a.porta) +
                                   "/ws/cadconsultacadastro4.asmx\n");
    s.Conexao = &b.c();
    s.Opcoes.caBundle = a.certs.ca;
  }
  ~Inscricao() override {
    os::setProgramFolder({});
    os::setWorkFolder({});
  }

  void GuardaCertificado(const std::string& modelo) {
    empresa::CadastroEmpresa cad;
    cad.empresa.razaoSocial = "AUTO PECAS SOL LTDA";
    cad.empresa.cnpj = "11.222.333/0001-81";
    cad.empresa.estado = "SP";
    cad.certificado.modelo = modelo;
    if (modelo == "A1") {
      cad.certificado.nome = "empresa.pfx";
      cad.certificado.senha = a.certs.senha;
      cad.certificado.arquivo = testing_support::readFile(a.certs.pfx);
    }
    if (modelo == "A3") cad.certificado.numeroSerie = "0A1B2C";
    empresa::GravaCadastroEmpresa(b.c(), cad, {2026, 12, 15}, programa.path());
  }
};

TEST_F(Inscricao, ComOCertificadoA1GuardadoARespostaDaSefazDaAInscricao) {
  GuardaCertificado("A1");
  a.resposta = Resposta(
      "<verAplic>SP</verAplic><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo><UF>SP</UF>"
      "<CNPJ>11222333000181</CNPJ><cUF>35</cUF><infCad><IE>110042490114</IE><CNPJ>11222333000181</CNPJ>"
      "<UF>SP</UF><cSit>1</cSit><xNome>AUTO PECAS SOL LTDA</xNome></infCad>");
  EXPECT_EQ(s.InscricaoEstadual("SP", "11222333000181"), "110042490114");
  EXPECT_NE(a.pedido.find("<UF>SP</UF><CNPJ>11222333000181</CNPJ>"), std::string::npos) << a.pedido;

  // The authority's refusal is said with its status and reason.
  a.resposta = Resposta("<cStat>259</cStat><xMotivo>Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF"
                        "</xMotivo><UF>SP</UF>");
  try {
    s.InscricaoEstadual("SP", "11222333000181");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "259 - Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF");
  }
  // A state whose address is not in the table is an error of the component, not an answer.
  EXPECT_THROW(s.InscricaoEstadual("RJ", "11222333000181"), std::exception);
}

TEST_F(Inscricao, SemCertificadoOuSemPINNadaESentido) {
  const struct {
    const char* modelo;
    const char* erro;
  } casos[] = {
      {"Nenhum", "Indique o Certificado Digital na tela Dados de sua Empresa."},
      {"A3", "Informe o PIN do certificado digital A3."},  // the user gave up the PIN box
  };
  s.SolicitaPIN = [] { return std::optional<std::string>(); };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.modelo);
    GuardaCertificado(c.modelo);
    try {
      s.InscricaoEstadual("SP", "11222333000181");
      ADD_FAILURE();
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.erro);
    }
  }
  EXPECT_TRUE(a.pedido.empty());
}

}  // namespace
