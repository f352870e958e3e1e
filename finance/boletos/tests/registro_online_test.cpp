// Online registration by the program's own path against a loopback bank: the agreement
// screen gives the bank's addresses and the client certificate that the bank demands; a
// registration whose answer comes after the time-out is never sent blindly again: the next
// issue asks the bank and records the title it holds, or registers once when it holds none.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "../../../boleto/webservice/tests/servidor_banco.h"
#include "BaseBoleto.h"
#include "access/Logado.h"
#include "boleto/RUDaBoleto.h"
#include "finance/boletos/Convenio.h"
#include "finance/boletos/FConvenioBancario.h"
#include "platform/net/transfer.h"
#include "platform/secrets/secrets.h"
#include "platform/rtl/text.h"
#include "platform/testing/time_factor.h"

namespace {

using boleto::ws::teste::Certificados;
using boleto::ws::teste::ChaveCliente;
using boleto::ws::teste::LerArquivo;
using boleto::ws::teste::Pedido;
using boleto::ws::teste::Resposta;
using boleto::ws::teste::ServidorBanco;

constexpr const char* kApi = "/hm/cobrancas/v2/boletos";

class RegistroOnline : public BaseBoleto {
 protected:
  void SetUp() override {
    BaseBoleto::SetUp();
    secrets::setKeyFile(pasta_ / "vorlen.key");
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    // The installation's bundle trusts the bank's authority; the bank demands the
    // client certificate of the test authority.
    caAnterior_ = net::defaultCaBundle();
    net::setDefaultCaBundle(Certificados().ca);
    servidor_ = std::make_unique<ServidorBanco>(Certificados());
    servidor_->responder = [this](const Pedido& p) { return responde(p); };
  }
  void TearDown() override {
    fim_ = true;
    servidor_.reset();
    net::setDefaultCaBundle(caAnterior_);
    PapelLogado = 0;
    UsuarioLogado = 0;
  }

  // The bank: a registration holds the title under its number and answers it (after
  // `atrasoMs_`), unless `perde_` (the request was taken but never processed); a number
  // it holds is refused as the bank refuses it; the detail query answers the title held,
  // or "not found".
  Resposta responde(const Pedido& p) {
    if (p.caminho == "/hm/oauth/token") return {200, R"({"access_token":"tok-bb-hm-1","expires_in":600})"};
    if (p.metodo == "POST" && p.caminho == kApi) {
      const std::string id = nlohmann::json::parse(p.corpo).value("numeroTituloCliente", "");
      {
        std::lock_guard<std::mutex> g(m_);
        if (titulos_.count(id))
          return {400, R"({"erros":[{"codigo":"4874915","versao":"1","mensagem":"Nosso número já incluído",)"
                       R"("ocorrencia":"CBR0001"}]})"};
        if (!perde_) titulos_.insert(id);
      }
      // The late answer: held back until `atrasoMs_` has passed or the test ends.
      const auto ate = std::chrono::steady_clock::now() + std::chrono::milliseconds(atrasoMs_.load());
      while (std::chrono::steady_clock::now() < ate && !fim_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return {201, R"({"numero":")" + id + R"(","linhaDigitavel":"00190000090123456700000000123178196590000010000",)"
                   R"("codigoBarraNumerico":"00191965900000100000000001234567000000000117",)"
                   R"("qrCode":{"emv":"00020101021226PIX)" + id + R"("}})"};
    }
    const std::string detalhe = std::string(kApi) + "/";
    if (p.metodo == "GET" && p.caminho.rfind(detalhe, 0) == 0) {
      const std::string id = p.caminho.substr(detalhe.size());
      std::lock_guard<std::mutex> g(m_);
      if (!titulos_.count(id)) return {404, ""};
      return {200, R"({"id":")" + id + R"(","codigoLinhaDigitavel":"00190000090123456700000000123178196590000010000",)"
                   R"("textoCodigoBarrasTituloCobranca":"00191965900000100000000001234567000000000117",)"
                   R"("numeroTituloCedenteCobranca":"000001","codigoEstadoTituloCobranca":1,)"
                   R"("valorOriginalTituloCobranca":100.0})"};
    }
    return {404, ""};
  }
  std::size_t pedidos(const char* metodo) {
    std::size_t n = 0;
    for (const auto& p : servidor_->Pedidos("/hm/cobrancas/v2"))
      if (p.metodo == metodo) ++n;
    return n;
  }
  std::size_t titulosNoBanco() {
    std::lock_guard<std::mutex> g(m_);
    return titulos_.size();
  }

  // The agreement as the shop enters it on its screen: Banco do Brasil's API in
  // homologation, its addresses, the client certificate and its key.
  std::int64_t convenioPelaTela(bool comCertificado = true) {
    TF_ConvenioBancario t(c());
    t.show();
    t.BotaoInserir->click();
    t.EditNome->setText("AUTO PECAS SILVA LTDA");
    t.EditCpfCnpj->setText("11.222.333/0001-81");
    t.DBBanco->setCurrentIndex(t.DBBanco->findData(QVariant::fromValue<qlonglong>(1)));
    t.EditAgencia->setText("3064");
    t.EditAgenciaDigito->setText("3");
    t.EditConta->setText("1234567");
    t.EditContaDigito->setText("8");
    t.EditCarteira->setText("17");
    t.EditVariacao->setText("19");
    t.EditConvenio->setText("1234567");
    t.CBTipoCobranca->setCurrentText("cobBancoDoBrasilAPI");
    t.EditInicial->setText("0000000001");
    t.EditAtual->setText("0000000001");
    t.EditFinal->setText("0000009999");
    t.EditCaminhoRemessa->setText(QString::fromStdString(remessas_));
    t.EditCaminhoRetorno->setText(QString::fromStdString(retornos_));
    t.CBAmbiente->setCurrentText("HOMOLOGACAO");
    t.CBFormaRegistrar->setCurrentText("OnLine");
    t.CBPix->setCurrentText("SIM");
    t.EditKeyUser->setText("chave-app-bb");
    t.EditClientID->setText("cliente-bb");
    t.EditScope->setText("cobrancas.boletos-requisicao cobrancas.boletos-info");
    t.MemoClientSecret->setFocus();
    t.MemoClientSecret->setPlainText("segredo-bb");
    t.MemoParametrosBancos->setPlainText(QString::fromStdString(
        "bb.cobranca.homologacao=" + servidor_->Url("/hm/cobrancas/v2") + "\nbb.token.homologacao=" +
        servidor_->Url("/hm/oauth/token") + "\n"));
    if (comCertificado) {
      t.MemoCertificado->setPlainText(QString::fromStdString(LerArquivo(Certificados().clienteCert)));
      t.MemoChavePrivada->setFocus();
      t.MemoChavePrivada->setPlainText(QString::fromStdString(LerArquivo(ChaveCliente())));
    }
    t.BotaoSalvar->click();
    EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
    const auto r = c().query("SELECT Controle FROM tconveniobancario");
    return r.empty() ? 0 : r[0]["Controle"].asInt();
  }
  std::unique_ptr<boletos::AmbienteBoleto> ambienteCurto() {
    auto a = ambiente();
    // Long enough for the handshake on a busy machine, short against the late answer.
    a->boleto->Configuracoes().WebService.TimeOut = testing_support::scaledMs(1500);
    return a;
  }
  std::string incerto(std::int64_t k) {
    return campo("SELECT IF(RegistroIncerto IS NULL, 'não', 'sim') FROM tcontasr WHERE Controle = :pC", {{"pC", k}});
  }

  std::unique_ptr<ServidorBanco> servidor_;
  std::filesystem::path caAnterior_;
  std::mutex m_;
  std::set<std::string> titulos_;
  std::atomic<long> atrasoMs_{0};
  std::atomic<bool> perde_{false}, fim_{false};
};

TEST_F(RegistroOnline, TheAgreementScreenKeepsTheBanksAddressesAndTheClientCertificateWithItsKeySealed) {
  const auto cb = convenioPelaTela();
  ASSERT_GT(cb, 0);
  const auto r = c().query("SELECT ParametrosBancos, Certificado, ChavePrivada FROM tconveniobancario");
  EXPECT_NE(r[0]["ParametrosBancos"].asString().find("bb.token.homologacao=https://127.0.0.1:"), std::string::npos);
  EXPECT_NE(r[0]["Certificado"].asString().find("BEGIN CERTIFICATE"), std::string::npos);
  EXPECT_TRUE(secrets::isSealed(r[0]["ChavePrivada"].asString()));
  EXPECT_EQ(r[0]["ChavePrivada"].asString().find("PRIVATE KEY"), std::string::npos);
  const auto v = boletos::LeConvenio(c(), cb);
  EXPECT_EQ(v->chavePrivada, rtl::Trim(LerArquivo(ChaveCliente())));

  // Altered on the screen: the key is shown masked and kept as it was.
  {
    TF_ConvenioBancario t(c());
    t.show();
    t.EditCriterioRapido->setText("AUTO PECAS");
    t.BotaoConsultar->click();
    ASSERT_EQ(t.DBGrid1->rowCount(), 1);
    s_.queueAnswer(ui::Answer::Yes);
    t.DBGrid1->setCurrentCell(0, 0);
    t.BotaoAlterar->click();
    ASSERT_EQ(t.Estado(), "Alterando");
    EXPECT_EQ(t.MemoChavePrivada->toPlainText().toStdString(), secrets::mask(v->chavePrivada));
    EXPECT_EQ(t.MemoCertificado->toPlainText().toStdString(), v->certificado);
    t.EditNomeFantasia->setText("SILVA PECAS");
    t.BotaoSalvar->click();
    EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  }
  EXPECT_EQ(boletos::LeConvenio(c(), cb)->chavePrivada, v->chavePrivada);

  // Loaded into the slip component, they are its web service's settings.
  boleto::TRUDaBoleto b;
  ASSERT_TRUE(boletos::BoletoPassaDadosCedente(c(), b, nullptr, cb, pasta_.path().string()).ok);
  const auto& ws = b.Configuracoes().WebService;
  EXPECT_EQ(ws.ParametrosBancos.at("bb.cobranca.homologacao"), servidor_->Url("/hm/cobrancas/v2"));
  EXPECT_EQ(ws.ParametrosBancos.at("bb.token.homologacao"), servidor_->Url("/hm/oauth/token"));
  EXPECT_EQ(ws.Certificado(), rtl::Trim(LerArquivo(Certificados().clienteCert)));
  EXPECT_EQ(ws.ChavePrivada(), v->chavePrivada);
}

TEST_F(RegistroOnline, TheSaveRefusesAKeyWithoutItsCertificateAKeyOfAnotherAndAParameterWithoutName) {
  const std::string cert = LerArquivo(Certificados().clienteCert), chave = LerArquivo(ChaveCliente());
  const std::string outraChave = LerArquivo(Certificados().servidorChave);
  struct Caso {
    std::string parametros, certificado, chave, campo;
  } casos[] = {
      {"", "", chave, "MemoCertificado"},
      {"", cert, "", "MemoChavePrivada"},
      {"", cert, outraChave, "MemoCertificado"},
      {"", "não é um certificado", chave, "MemoCertificado"},
      {"bb.cobranca=https://banco.exemplo\nsem sinal de igual", "", "", "MemoParametrosBancos"},
      {"=https://banco.exemplo", "", "", "MemoParametrosBancos"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.campo + " " + k.parametros);
    boletos::ConvenioBancario v;
    v.nome = "AUTO PECAS SILVA LTDA";
    v.parametrosBancos = k.parametros;
    v.certificado = k.certificado;
    v.chavePrivada = k.chave;
    std::optional<boletos::RecusaConvenio> recusa;
    EXPECT_FALSE(boletos::GravaConvenio(c(), v, 0, "2026-03-02", recusa));
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->campo, k.campo);
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tconveniobancario"), "0");
}

TEST_F(RegistroOnline, AnAnswerAfterTheTimeOutIsAskedForAtTheNextIssueAndTheTitleIsRegisteredOnce) {
  struct Caso {
    const char* numero;
    bool bancoGuarda;       // the bank took the late registration (else it never processed it)
    std::size_t registros;  // registrations the bank got in all
    const char* pix;        // recorded with the slip
  } casos[] = {
      {"000001", true, 1, ""},  // what the bank holds, as its detail query gives it
      {"000002", false, 2, "00020101021226PIX00012345670000000002"},
  };
  const auto cb = convenioPelaTela();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.numero);
    const auto k = receber(cb, caso.numero);
    const std::size_t post = pedidos("POST"), get = pedidos("GET"), guardados = titulosNoBanco();
    const auto registro = [&] {
      return campo("SELECT CONCAT(Registro, '|', IFNULL(Pix, '')) FROM tboleto WHERE NumOrigem = :pN",
                   {{"pN", std::string(caso.numero)}});
    };
    atrasoMs_ = testing_support::scaledMs(4000);
    perde_ = !caso.bancoGuarda;
    auto a = ambienteCurto();
    s_.clear();
    auto e = boletos::EmiteBoleto(*a, k);
    EXPECT_FALSE(e.registrado || e.impresso);
    EXPECT_TRUE(s_.shownContaining("na próxima emissão o título será consultado no banco"));
    EXPECT_EQ(pedidos("POST"), post + 1);
    EXPECT_EQ(titulosNoBanco(), guardados + (caso.bancoGuarda ? 1 : 0));
    EXPECT_EQ(registro(), "<nenhum>");
    EXPECT_EQ(incerto(k), "sim");

    // The next press, on another screen's component: the bank is asked first, and the
    // title it holds is recorded and printed; one it does not hold is registered once.
    atrasoMs_ = 0;
    perde_ = false;
    auto b = ambienteCurto();
    e = boletos::EmiteBoleto(*b, k);
    EXPECT_TRUE(e.registrado && e.impresso);
    EXPECT_EQ(pedidos("GET"), get + 1);
    EXPECT_EQ(pedidos("POST"), post + caso.registros);
    EXPECT_EQ(titulosNoBanco(), guardados + 1);
    EXPECT_EQ(registro(), std::string("OnLine|") + caso.pix);
    EXPECT_EQ(incerto(k), "não");
    // A reprint asks the bank nothing.
    const std::size_t antes = servidor_->Pedidos("/hm/cobrancas/v2").size();
    EXPECT_TRUE(boletos::EmiteBoleto(*b, k).impresso);
    EXPECT_EQ(servidor_->Pedidos("/hm/cobrancas/v2").size(), antes);
  }
}

TEST_F(RegistroOnline, AProcessKilledWhileTheBankHoldsTheRequestLeavesTheTitleUncertainForTheNextIssue) {
  const auto k = receber(convenioPelaTela(), "000001");
  atrasoMs_ = testing_support::scaledMs(60000);  // the answer comes long after the kill
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    int status = 0;
    try {
      db::Connection kc;
      kc.connect(db_.params());
      auto a = ambiente(&kc);
      a->boleto->Configuracoes().WebService.TimeOut = testing_support::scaledMs(60000);
      boletos::EmiteBoleto(*a, k);
    } catch (...) {
      status = 1;
    }
    _exit(status);
  }
  // Killed once the bank holds the registration and before its answer.
  const auto limite = std::chrono::steady_clock::now() + testing_support::scaled(std::chrono::milliseconds(30000));
  while (pedidos("POST") == 0 && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(filho, SIGKILL);
  int status = 0;
  waitpid(filho, &status, 0);
  ASSERT_EQ(pedidos("POST"), 1u);
  EXPECT_EQ(incerto(k), "sim");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto"), "0");

  // The next start's issue asks the bank and records the title it holds.
  atrasoMs_ = 0;
  auto b = ambienteCurto();
  const auto e = boletos::EmiteBoleto(*b, k);
  EXPECT_TRUE(e.registrado && e.impresso);
  EXPECT_EQ(pedidos("POST"), 1u);
  EXPECT_EQ(pedidos("GET"), 1u);
  EXPECT_EQ(incerto(k), "não");
}

TEST_F(RegistroOnline, WithoutTheClientCertificateTheBankRefusesTheConnectionAndNothingIsUncertain) {
  const auto k = receber(convenioPelaTela(false), "000001");
  auto a = ambienteCurto();
  s_.clear();
  const auto e = boletos::EmiteBoleto(*a, k);
  EXPECT_FALSE(e.registrado || e.impresso);
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de registrar boleto online junto ao banco."));
  EXPECT_FALSE(s_.shownContaining("na próxima emissão"));
  EXPECT_TRUE(servidor_->Pedidos().empty());
  EXPECT_EQ(incerto(k), "não");
}

TEST_F(RegistroOnline, AnUnansweredQueryLeavesTheTitleUncertainAndSendsNothing) {
  const auto k = receber(convenioPelaTela(), "000001");
  c().execute("UPDATE tcontasr SET RegistroIncerto = '2026-03-02 10:00:00' WHERE Controle = :pC", {{"pC", k}});
  servidor_->responder = [](const Pedido& p) {
    if (p.caminho == "/hm/oauth/token") return Resposta{200, R"({"access_token":"tok-bb-hm-1","expires_in":600})"};
    return Resposta{503, ""};
  };
  auto a = ambienteCurto();
  s_.clear();
  const auto e = boletos::EmiteBoleto(*a, k);
  EXPECT_FALSE(e.registrado || e.impresso);
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de consultar boleto online junto ao banco."));
  EXPECT_EQ(pedidos("POST"), 0u);
  EXPECT_EQ(pedidos("GET"), 1u);
  EXPECT_EQ(incerto(k), "sim");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto"), "0");
}

}  // namespace
