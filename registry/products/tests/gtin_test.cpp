// The GTIN registry lookup against a loopback stand-in of the national service: the
// request it sends, the answer it reads, and the product screen's use of it on leaving
// the bar-code field and from the lookup window: asked off the screen's thread under the
// wait screen, the answer used on the screen's thread only while it still applies.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "BaseProduto.h"
#include "sales/fiscal/tests/BaseFiscal.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "platform/testing/testing.h"
#include "registry/products/ConsultaGTIN.h"
#include "registry/products/FConsultaGTIN.h"
#include "registry/products/FProd.h"
#include "platform/testing/caminhos.h"

namespace {

// The registry requires the company's certificate; the installation's GTIN schema folder
// holds the schemas of the NF-e pack.
struct ServicoGTIN {
  fiscal_teste::CertificadosTeste certs;
  // The third argument is the authority used to verify clients, so a connection without a
  // certificate issued by it is refused. certs must stay declared before this member, because
  // members are built in declaration order and this one reads its paths.
  httplib::SSLServer s{certs.servidorCert.c_str(), certs.servidorChave.c_str(), certs.ca.c_str()};
  testing_support::TempDir schemas;
  int porta = 0;
  std::thread t;
  // The two strings are not locked. A test sets the answer before it starts a lookup and reads the
  // request after the lookup has returned, so the server's thread and the test do not use them at
  // the same time.
  std::string pedido;
  std::string resposta;
  // Counted before durante runs. It is atomic because the server's thread adds to it while the
  // test reads and resets it.
  std::atomic<int> pedidos{0};
  std::function<void()> durante;  // run inside each request, on the server's thread
  ServicoGTIN() {
    s.Post("/ccgConsGTIN", [this](const httplib::Request& r, httplib::Response& res) {
      ++pedidos;
      if (durante) durante();
      pedido = r.body;
      res.set_content(resposta, "application/soap+xml");
    });
    // Binding is separate from listening so that the port is known before the thread starts and
    // can go into the address below. Letting the system choose a free port avoids clashes with
    // other runs.
    porta = s.bind_to_any_port("127.0.0.1");
    t = std::thread([this] { s.listen_after_bind(); });
    while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The schemas are copied into a folder of their own, so the lookup finds these four and
    // nothing else there.
    for (const char* x : {"consGTIN_v1.00.xsd", "retConsGTIN_v1.00.xsd", "leiauteCcgConsGTIN_v1.00.xsd",
                          "tiposBasicosCcgConsGTIN_v1.00.xsd"})
      std::filesystem::copy_file(std::filesystem::path(testing_support::CaminhoFonte("fiscal/schemas")) / "nfe" / "PL_009_V4" / x,
                                 schemas.path() / x);
    // The options are shared by reference: from here on the screens' lookups, which pass no
    // options of their own, also go to this server. The object therefore has to exist before a
    // lookup starts.
    auto& o = produtos::OpcoesConsultaGTIN();
    o.endereco = "https://127.0.0.1:" + std::to_string(porta) + "/ccgConsGTIN";
    o.certificado = certs.pfx;
    o.senhaCertificado = certs.senha;
    o.arquivoCAs = certs.ca;
    o.pastaSchemas = schemas.path();
  }
  // stop() makes the listening call return, so join() can finish; a thread still joinable when
  // destroyed would end the program. Resetting the options keeps the next test from inheriting
  // this address, certificate or hook.
  ~ServicoGTIN() {
    s.stop();
    t.join();
    produtos::OpcoesConsultaGTIN() = {};
  }
  // Wraps the given elements in the SOAP envelope of an answer. The text goes in as it is, so a
  // caller has to escape XML characters itself, as with the &amp; in the first test.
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
  // The values come back as text: the entity is decoded in the name, and the leading zero of the
  // CEST survives.
  EXPECT_EQ(r->cStat, "9490");
  EXPECT_EQ(r->xProd, "OLEO 5W30 & ADITIVO");
  EXPECT_EQ(r->NCM, "27101932");
  EXPECT_EQ(r->CEST, "0600700");
  EXPECT_EQ(r->tpGTIN, "13");
  EXPECT_FALSE(produtos::ConsultaGTIN("78912<x>"));  // never sent
  // An answer that is not the expected XML gives no result at all. That differs from a code the
  // registry does not know, which still gives a result with its status and reason.
  srv.resposta = "<html>erro</html>";
  EXPECT_FALSE(produtos::ConsultaGTIN("7891234567895"));
  // Without the company's certificate the registry is not asked.
  srv.pedido.clear();
  // A copy, so the certificate is removed for this one call while the shared options keep theirs.
  auto semCertificado = produtos::OpcoesConsultaGTIN();
  semCertificado.certificado.clear();
  EXPECT_FALSE(produtos::ConsultaGTIN("7891234567895", semCertificado));
  // The text was cleared just before, so finding it empty shows that no request reached the
  // handler.
  EXPECT_TRUE(srv.pedido.empty());
}

class GTINTela : public BaseProduto {};

TEST_F(GTINTela, LeavingTheBarCodeFillsNameNcmAndCestWhenTheSettingIsOn) {
  ServicoGTIN srv;
  srv.resposta = ServicoGTIN::ret("<cStat>9490</cStat><xMotivo>ok</xMotivo><xProd>FILTRO X</xProd><NCM>84212300</NCM>");
  std::vector<std::string> avisos;
  // The hook is global and captures the local list by reference, which is why it is set back to
  // null before the test ends.
  produtos::AvisoBandeja() = [&](const std::string& t, const std::string& x, bool) { avisos.push_back(t + ": " + x); };
  auto* t = new TF_Prod(c());
  t->show();
  t->BotaoInserir->click();
  // The check digit is wrong. The weighted sum of 789123456789 is 135, so the last digit must be
  // 5, as in the code typed next.
  t->EditCodBarras->setText("7891234567890");
  emit t->EditCodBarras->editingFinished();
  EXPECT_EQ(s_.lastText(), "Codigo de barras invalido digite novamente ou deixe em branco.");
  t->EditCodBarras->setText("7891234567895");
  emit t->EditCodBarras->editingFinished();
  EXPECT_TRUE(srv.pedido.empty());  // the online lookup is off
  setConfig("ProdutoConsultaOnlineGTIN", "SIM");
  // The code has not changed since the last time; leaving the field again is enough, because the
  // setting is consulted on each leave and not just when the screen opens.
  emit t->EditCodBarras->editingFinished();
  EXPECT_EQ(t->EditProduto->text(), "FILTRO X");
  EXPECT_EQ(t->EditNCM->text(), "84212300");
  // The registry answers, but does not know the code: its own reason goes to the notice and the
  // name already filled in stays.
  srv.resposta = ServicoGTIN::ret("<cStat>9494</cStat><xMotivo>GTIN inexistente</xMotivo>");
  emit t->EditCodBarras->editingFinished();
  EXPECT_EQ(avisos, (std::vector<std::string>{"Vorlen informa: GTIN inexistente"}));
  EXPECT_EQ(t->EditProduto->text(), "FILTRO X");
  // Not answered, or the company's certificate could not be set (nothing is asked then, and
  // no wait screen opens): the error notice, and the fields stay.
  srv.resposta = "<html>erro</html>";
  emit t->EditCodBarras->editingFinished();
  // Forgets the wait screens of the earlier lookups, so the check for none below concerns the next
  // attempt alone.
  s_.clear();
  const int pedidos = srv.pedidos;
  // Throws before a request can be sent. The request count must stay as it was, and the user sees
  // the same general failure notice as for an unreadable answer, not the text thrown here.
  produtos::OpcoesConsultaGTIN().configuraCertificado = [](fiscal::TRUDaDFe&) {
    throw std::runtime_error("Indique o Certificado Digital na tela Dados de sua Empresa.");
  };
  emit t->EditCodBarras->editingFinished();
  EXPECT_EQ(srv.pedidos, pedidos);
  EXPECT_TRUE(s_.waitMessages().empty());
  const std::string falha = "Vorlen informa: Não foi possivel consultar o codigo de barras";
  // The first failure comes from the unreadable answer and the second from the certificate, so the
  // notice is raised once for each.
  EXPECT_EQ(avisos, (std::vector<std::string>{"Vorlen informa: GTIN inexistente", falha, falha}));
  EXPECT_EQ(t->EditProduto->text(), "FILTRO X");
  EXPECT_EQ(t->EditNCM->text(), "84212300");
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
  // The title is built from the answer's date and time and its GTIN type.
  EXPECT_EQ(w->windowTitle(), "Consulta GTIN 2026-12-15T10:00:00 Tipo 13");
  w->ListView1->setFocus();
  // Return on the list hands on the row without a selection being made first. The callback gets
  // name, NCM and CEST, in that order.
  QTest::keyClick(w->ListView1, Qt::Key_Return);
  EXPECT_EQ(escolha, "VELA Y|85111000|0100100");

  srv.resposta = ServicoGTIN::ret("<cStat>9494</cStat><xMotivo>GTIN inexistente</xMotivo>");
  auto* u = new TF_ConsultaGTIN;
  u->show();
  u->EditCodBarras->setText("7891234567895");
  u->bBuscarLogradouro->click();
  // With nothing listed, choosing must not call back; the message carries the registry's reason so
  // the user knows why the list is empty.
  u->escolhe();
  EXPECT_EQ(s_.lastText(), "Não ha nenhum resultado na lista.\n\nGTIN inexistente");
}

// The registered screens put the company's certificate on the component; here it records
// the thread it ran on.
void CertificadoObservado(std::thread::id& em) {
  auto& o = produtos::OpcoesConsultaGTIN();
  // The path and password are copied into the hook, but the thread id is written through a
  // reference, so the caller's variable must still exist whenever a lookup runs.
  o.configuraCertificado = [&em, pfx = o.certificado.string(), senha = o.senhaCertificado](fiscal::TRUDaDFe& g) {
    em = std::this_thread::get_id();
    g.Configuracoes().Certificados().setArquivoPFX(pfx);
    g.Configuracoes().Certificados().setSenha(senha);
  };
}

// An empty list counts as failure; otherwise the check would pass when the signal it watches never
// fired.
bool TodasNa(const std::vector<std::thread::id>& threads, std::thread::id t) {
  return !threads.empty() && std::count(threads.begin(), threads.end(), t) == static_cast<long>(threads.size());
}

TEST_F(GTINTela, TheRegistryIsAskedOffTheScreensThreadUnderTheWaitScreenAndTheAnswerUsedOnIt) {
  ServicoGTIN srv;
  srv.resposta = ServicoGTIN::ret("<cStat>9490</cStat><xMotivo>ok</xMotivo><dhResp>2026-12-15T10:00:00</dhResp>"
                                  "<tpGTIN>13</tpGTIN><xProd>FILTRO X</xProd><NCM>84212300</NCM><CEST>0100100</CEST>");
  TelaQueRepinta tela;
  // Puts this screen in place of the fixture's for the rest of the scope, so wait messages are
  // read from tela here and not from s_.
  ui::ScopedService naTela{tela};
  const auto daTela = std::this_thread::get_id();
  std::atomic<bool> esperaAberta{false}, repintou{false};
  // Runs on the server's thread while the lookup is still waiting for its answer, the one moment
  // at which the wait screen must be open and the window able to repaint. The results go into
  // atomics because the test's thread reads them.
  srv.durante = [&] {
    esperaAberta = tela.openWaitScreens() == 1;
    repintou = tela.repintaDurante();
  };
  std::thread::id certificadoEm;
  CertificadoObservado(certificadoEm);
  // Shared by both ways into the lookup. It expects exactly one request and one wait message, so
  // the counter, the flags and the recorded screen messages have to be reset before its second
  // use.
  const auto confereChamada = [&](const char* onde) {
    SCOPED_TRACE(onde);
    EXPECT_EQ(srv.pedidos, 1);
    EXPECT_TRUE(esperaAberta);
    EXPECT_TRUE(repintou);
    EXPECT_EQ(certificadoEm, daTela);  // the company's row is read on the screen's connection
    EXPECT_EQ(tela.waitMessages(), (std::vector<std::string>{"Consultando GTIN aguarde..."}));
    EXPECT_EQ(tela.openWaitScreens(), 0);
  };

  setConfig("ProdutoConsultaOnlineGTIN", "SIM");
  auto* t = new TF_Prod(c());
  t->show();
  t->BotaoInserir->click();
  std::vector<std::thread::id> preenchido;
  // Connected without a receiver object, the lambda runs directly in the thread that changes the
  // field, so the id it stores is that of the thread doing the filling.
  for (QLineEdit* e : {t->EditProduto, t->EditNCM, t->EditCEST})
    QObject::connect(e, &QLineEdit::textChanged, [&] { preenchido.push_back(std::this_thread::get_id()); });
  t->EditCodBarras->setText("7891234567895");
  emit t->EditCodBarras->editingFinished();
  confereChamada("leaving the bar-code field");
  EXPECT_EQ(t->EditProduto->text(), "FILTRO X");
  EXPECT_EQ(t->EditNCM->text(), "84212300");
  EXPECT_EQ(t->EditCEST->text(), "0100100");
  EXPECT_TRUE(TodasNa(preenchido, daTela));
  t->BotaoCancelar->click();
  t->close();

  // Clears what the first lookup left; old values could otherwise satisfy the checks on the second
  // one.
  srv.pedidos = 0;
  esperaAberta = repintou = false;
  certificadoEm = {};
  tela.clear();
  auto* w = new TF_ConsultaGTIN;
  std::vector<std::thread::id> listado;
  // Watches the model because rows are inserted there; the recorded thread is the one that adds
  // the answer to the list.
  QObject::connect(w->ListView1->model(), &QAbstractItemModel::rowsInserted,
                   [&] { listado.push_back(std::this_thread::get_id()); });
  w->show();
  w->EditCodBarras->setText("7891234567895");
  w->bBuscarLogradouro->click();
  confereChamada("Buscar in the lookup window");
  ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
  EXPECT_EQ(w->ListView1->topLevelItem(0)->text(2), "FILTRO X");
  EXPECT_EQ(w->windowTitle(), "Consulta GTIN 2026-12-15T10:00:00 Tipo 13");
  EXPECT_TRUE(TodasNa(listado, daTela));
  w->close();
}

// The workstation's screen takes input while a lookup waits: its user acts once, on the
// screen's thread, while the registry is being asked.
class TelaComUsuario : public TelaQueRepinta {
 public:
  std::function<void()> usuario;
  // The action is taken out before it is called. It may itself lead back into processEvents, and
  // with the member already empty it cannot run a second time.
  void processEvents() override {
    TelaQueRepinta::processEvents();
    if (auto f = std::exchange(usuario, nullptr)) f();
  }
};

TEST_F(GTINTela, AnAnswerIsUsedOnlyWhileItStillAppliesToWhatTheScreenShows) {
  ServicoGTIN srv;
  srv.resposta = ServicoGTIN::ret("<cStat>9490</cStat><xMotivo>ok</xMotivo><dhResp>2026-12-15T10:00:00</dhResp>"
                                  "<tpGTIN>13</tpGTIN><xProd>FILTRO X</xProd><NCM>84212300</NCM>");
  TelaComUsuario tela;
  ui::ScopedService naTela{tela};
  setConfig("ProdutoConsultaOnlineGTIN", "SIM");
  auto* t = new TF_Prod(c());
  t->show();
  // One thing the user may do during the lookup, with the name and the screen state expected once
  // the lookup has ended.
  struct Caso {
    const char* usuario;
    std::function<void()> faz;
    const char* produto;  // the name field afterwards
    const char* estado;
  };
  const Caso casos[] = {
      {"leaves the field again", [&] { emit t->EditCodBarras->editingFinished(); }, "FILTRO X", "Inserindo"},
      {"types another code", [&] { t->EditCodBarras->setText("7891234567888"); }, "", "Inserindo"},
      {"cancels the insertion", [&] { t->BotaoCancelar->click(); }, "", "Navegando"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.usuario);
    srv.pedidos = 0;
    t->BotaoInserir->click();
    ASSERT_EQ(t->Estado(), "Inserindo");
    t->EditCodBarras->setText("7891234567895");
    // Set just before the lookup starts, so that an earlier pass through processEvents does not
    // use the action up.
    tela.usuario = caso.faz;
    emit t->EditCodBarras->editingFinished();
    EXPECT_FALSE(tela.usuario);  // the user acted during the lookup
    EXPECT_EQ(srv.pedidos, 1);
    EXPECT_EQ(t->EditProduto->text().toStdString(), caso.produto);
    EXPECT_EQ(t->Estado(), caso.estado);
    // Name and NCM go together: either both are filled from the answer or both stay empty.
    EXPECT_EQ(t->EditNCM->text().isEmpty(), std::string(caso.produto).empty());
    // Two of the cases end while still inserting; cancelling brings the screen back to browsing,
    // so the next round can press insert again.
    if (t->Estado() == "Inserindo") t->BotaoCancelar->click();
  }
  t->close();

  // The lookup window: "Buscar" waits for the lookup under way.
  auto* w = new TF_ConsultaGTIN;
  w->show();
  w->EditCodBarras->setText("7891234567895");
  // Starts as true, so the check for false also shows that the user's action ran.
  bool buscarHabilitado = true;
  srv.pedidos = 0;
  tela.usuario = [&] {
    buscarHabilitado = w->bBuscarLogradouro->isEnabled();
    // click() on a disabled button does nothing, which is why the request count stays at one.
    w->bBuscarLogradouro->click();
  };
  w->bBuscarLogradouro->click();
  EXPECT_FALSE(buscarHabilitado);
  EXPECT_TRUE(w->bBuscarLogradouro->isEnabled());
  EXPECT_EQ(srv.pedidos, 1);
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);

  // Closing the window during the lookup is refused: it shows the answer.
  const QPointer<TF_ConsultaGTIN> u = new TF_ConsultaGTIN;
  u->show();
  u->EditCodBarras->setText("7891234567895");
  bool fechou = true;
  // close() returns false when the window refuses; the answer must then arrive in a window that is
  // still visible.
  tela.usuario = [&] { fechou = u->close(); };
  u->bBuscarLogradouro->click();
  ASSERT_TRUE(u);
  EXPECT_FALSE(fechou);
  EXPECT_TRUE(u->isVisible());
  EXPECT_EQ(u->ListView1->topLevelItemCount(), 1);
  EXPECT_EQ(u->windowTitle().toStdString(), "Consulta GTIN 2026-12-15T10:00:00 Tipo 13");
  u->close();
  w->close();
}

}  // namespace
