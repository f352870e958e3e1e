// The GTIN registry lookup against a loopback stand-in of the national service: the
// request it sends, the answer it reads, and the product screen's use of it on leaving
// the bar-code field and from the lookup window.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <thread>

#include "BaseProduto.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "platform/testing/testing.h"
#include "registry/products/ConsultaGTIN.h"
#include "registry/products/FConsultaGTIN.h"
#include "registry/products/FProd.h"

namespace {

// The registry requires the company's certificate; the installation's GTIN schema folder
// holds the schemas of the NF-e pack.
struct ServicoGTIN {
  fiscal_teste::CertificadosTeste certs;
  httplib::SSLServer s{certs.servidorCert.c_str(), certs.servidorChave.c_str(), certs.ca.c_str()};
  testing_support::TempDir schemas;
  int porta = 0;
  std::thread t;
  std::string pedido;
  std::string resposta;
  ServicoGTIN() {
    s.Post("/ccgConsGTIN", [this](const httplib::Request& r, httplib::Response& res) {
      pedido = r.body;
      res.set_content(resposta, "application/soap+xml");
    });
    porta = s.bind_to_any_port("127.0.0.1");
    t = std::thread([this] { s.listen_after_bind(); });
    while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const char* x : {"consGTIN_v1.00.xsd", "retConsGTIN_v1.00.xsd", "leiauteCcgConsGTIN_v1.00.xsd",
                          "tiposBasicosCcgConsGTIN_v1.00.xsd"})
      std::filesystem::copy_file(std::filesystem::path(FISCAL_SCHEMAS_DIR) / "nfe" / "PL_009_V4" / x,
                                 schemas.path() / x);
    auto& o = produtos::OpcoesConsultaGTIN();
    o.endereco = "https://127.0.0.1:" + std::to_string(porta) + "/ccgConsGTIN";
    o.certificado = certs.pfx;
    o.senhaCertificado = certs.senha;
    o.arquivoCAs = certs.ca;
    o.pastaSchemas = schemas.path();
  }
  ~ServicoGTIN() {
    s.stop();
    t.join();
    produtos::OpcoesConsultaGTIN() = {};
  }
  static std::string ret(const std::string& corpo) {
    return "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
           "<ccgConsGTINResponse><nfeResultMsg><retConsGTIN versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
           "<verAplic>1</verAplic>" + corpo + "</retConsGTIN></nfeResultMsg></ccgConsGTINResponse></soap:Body></soap:Envelope>";
  }
};

TEST(GTIN, AsksForTheCodeAndReadsTheAnswer) {
  ServicoGTIN srv;
  srv.resposta = ServicoGTIN::ret(
      "<cStat>9490</cStat><xMotivo>Consulta realizada com sucesso</xMotivo><dhResp>2026-12-15T10:00:00-03:00</dhResp>"
      "<GTIN>7891234567895</GTIN><tpGTIN>13</tpGTIN><xProd>OLEO 5W30 &amp; ADITIVO</xProd><NCM>27101932</NCM>"
      "<CEST>0600700</CEST>");
  const auto r = produtos::ConsultaGTIN("7891234567895");
  ASSERT_TRUE(r);
  EXPECT_NE(srv.pedido.find("<GTIN>7891234567895</GTIN>"), std::string::npos);
  EXPECT_NE(srv.pedido.find("<consGTIN xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"), std::string::npos);
  EXPECT_EQ(r->cStat, "9490");
  EXPECT_EQ(r->xProd, "OLEO 5W30 & ADITIVO");
  EXPECT_EQ(r->NCM, "27101932");
  EXPECT_EQ(r->CEST, "0600700");
  EXPECT_EQ(r->tpGTIN, "13");
  EXPECT_FALSE(produtos::ConsultaGTIN("78912<x>"));  // never sent
  srv.resposta = "<html>erro</html>";
  EXPECT_FALSE(produtos::ConsultaGTIN("7891234567895"));
  // Without the company's certificate the registry is not asked.
  srv.pedido.clear();
  auto semCertificado = produtos::OpcoesConsultaGTIN();
  semCertificado.certificado.clear();
  EXPECT_FALSE(produtos::ConsultaGTIN("7891234567895", semCertificado));
  EXPECT_TRUE(srv.pedido.empty());
}

class GTINTela : public BaseProduto {};

TEST_F(GTINTela, LeavingTheBarCodeFillsNameNcmAndCestWhenTheSettingIsOn) {
  ServicoGTIN srv;
  srv.resposta = ServicoGTIN::ret("<cStat>9490</cStat><xMotivo>ok</xMotivo><xProd>FILTRO X</xProd><NCM>84212300</NCM>");
  std::vector<std::string> avisos;
  produtos::AvisoBandeja() = [&](const std::string& t, const std::string& x, bool) { avisos.push_back(t + ": " + x); };
  auto* t = new TF_Prod(c());
  t->show();
  t->BotaoInserir->click();
  t->EditCodBarras->setText("7891234567890");
  emit t->EditCodBarras->editingFinished();
  EXPECT_EQ(s_.lastText(), "Codigo de barras invalido digite novamente ou deixe em branco.");
  t->EditCodBarras->setText("7891234567895");
  emit t->EditCodBarras->editingFinished();
  EXPECT_TRUE(srv.pedido.empty());  // the online lookup is off
  setConfig("ProdutoConsultaOnlineGTIN", "SIM");
  emit t->EditCodBarras->editingFinished();
  EXPECT_EQ(t->EditProduto->text(), "FILTRO X");
  EXPECT_EQ(t->EditNCM->text(), "84212300");
  srv.resposta = ServicoGTIN::ret("<cStat>9494</cStat><xMotivo>GTIN inexistente</xMotivo>");
  emit t->EditCodBarras->editingFinished();
  EXPECT_EQ(avisos, (std::vector<std::string>{"Vorlen informa: GTIN inexistente"}));
  EXPECT_EQ(t->EditProduto->text(), "FILTRO X");
  t->BotaoCancelar->click();
  t->close();
  produtos::AvisoBandeja() = nullptr;
}

TEST_F(GTINTela, TheLookupWindowListsTheAnswerAndHandsTheChosenRowOn) {
  ServicoGTIN srv;
  srv.resposta = ServicoGTIN::ret("<cStat>9490</cStat><xMotivo>ok</xMotivo><dhResp>2026-12-15T10:00:00</dhResp>"
                                  "<tpGTIN>13</tpGTIN><xProd>VELA Y</xProd><NCM>85111000</NCM><CEST>0100100</CEST>");
  auto* w = new TF_ConsultaGTIN;
  std::string escolha;
  w->escolhido = [&](const std::string& p, const std::string& n, const std::string& c) { escolha = p + "|" + n + "|" + c; };
  w->show();
  w->EditCodBarras->setText("7891234567895");
  w->bBuscarLogradouro->click();
  ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
  EXPECT_EQ(w->windowTitle(), "Consulta GTIN 2026-12-15T10:00:00 Tipo 13");
  w->ListView1->setFocus();
  QTest::keyClick(w->ListView1, Qt::Key_Return);
  EXPECT_EQ(escolha, "VELA Y|85111000|0100100");

  srv.resposta = ServicoGTIN::ret("<cStat>9494</cStat><xMotivo>GTIN inexistente</xMotivo>");
  auto* u = new TF_ConsultaGTIN;
  u->show();
  u->EditCodBarras->setText("7891234567895");
  u->bBuscarLogradouro->click();
  u->escolhe();
  EXPECT_EQ(s_.lastText(), "Não ha nenhum resultado na lista.\n\nGTIN inexistente");
}

}  // namespace
