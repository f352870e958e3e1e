// The main window's NFS-e queries against the loopback ABRASF v2 municipality: by batch
// protocol, by RPS and by note number, each printing the note the municipality answered
// (as cancelled when it says so) and showing the answer report otherwise; the values
// asked with the presets of the settings and the provider; the cancellation by protocol
// answering that the current component does not offer it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include "NFSeBase.h"
#include "app/NFSeAcoesFiscais.h"
#include "fiscalscreens/FNFSeChecarResposta.h"
#include "platform/ui/screens.h"
#include "nfse/tests/ProvidersTeste.h"
#include "platform/testing/caminhos.h"

namespace {

// Starts with a space so that it can follow an element name directly.
const std::string kNs = " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"";

// Runs the actions without a user. Prompt answers are queued in s_ before the call; afterwards the
// tests compare the prompts asked, the requests municipio_ received, the notes in impressas_ and
// the reports in respostas_. Setting municipio_.respostaDe replaces the municipality's own answer
// for the operation named.
class AcoesNFSe : public BaseNFSe {
 protected:
  void SetUp() override {
    // The static local registers the provider once per process, although SetUp runs before each
    // test.
    static const bool registrado = nfse::RegistrarProviderTesteV2(nfse::proIPM, nfse::ve204, true);
    ASSERT_TRUE(registrado);
    BaseNFSe::SetUp();
    acao_.instalacao = pasta_;
    // Stands in for the printer by keeping the note's number, with a suffix when it is to print as
    // cancelled, as in "102 cancelada".
    acao_.imprime = [this](nfse::TRUDaNFSeX& n, bool cancelada) {
      impressas_.push_back(n.NotasFiscais().Items(0).NFSe.Numero + (cancelada ? " cancelada" : ""));
    };
    // The answer screen as the installation registers it; each one shown is read and closed.
    ui::registerScreen("TF_NFSeChecarResposta", [](QWidget* p) { return new TF_NFSeChecarResposta(p); });
    vigia_.setInterval(10);
    // The report is modal and holds up the action until it closes. The timer still fires inside
    // the dialog's own event loop, where it copies the text and rejects the dialog; without it the
    // test would hang. Modal windows of other types are left alone.
    QObject::connect(&vigia_, &QTimer::timeout, [this] {
      if (auto* d = qobject_cast<TF_NFSeChecarResposta*>(QApplication::activeModalWidget())) {
        respostas_.push_back(d->memoLog->toPlainText().toStdString());
        d->reject();
      }
    });
    vigia_.start();
  }
  // The answer report last shown holds the text.
  bool respostaCom(const std::string& t) const {
    return !respostas_.empty() && respostas_.back().find(t) != std::string::npos;
  }
  std::string ultimaResposta() const { return respostas_.empty() ? std::string() : respostas_.back(); }
  // A note of RPS `rps` the municipality holds, cancelled when asked.
  std::string nota(const std::string& rps, bool cancelada = false) {
    // CompNfse numbers the notes itself, from 101 in each test, so the RPS number passed in is not
    // the number that gets printed.
    std::string comp = municipio_.CompNfse(
        "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>" + rps +
        "</Numero><Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps></Rps><Tomador><RazaoSocial>JOAO DA SILVA"
        "</RazaoSocial></Tomador></InfDeclaracaoPrestacaoServico>");
    // The cancellation goes beside the note, inside the same CompNfse element. The 7 is the length
    // of the closing tag being replaced, which the new text repeats first.
    if (cancelada)
      comp.replace(comp.find("</Nfse>"), 7,
                   "</Nfse><NfseCancelamento><Confirmacao><DataHora>2024-03-06T08:00:00</DataHora></Confirmacao>"
                   "</NfseCancelamento>");
    return comp;
  }
  // Builds an error answer under the root element of the operation asked. The correction text is
  // fixed, which is why the reports show "Confira os dados".
  static std::string erro(const std::string& raiz, const char* codigo, const char* mensagem) {
    return "<" + raiz + kNs + "><ListaMensagemRetorno><MensagemRetorno><Codigo>" + codigo + "</Codigo><Mensagem>" +
           mensagem + "</Mensagem><Correcao>Confira os dados</Correcao></MensagemRetorno></ListaMensagemRetorno></" +
           raiz + ">";
  }
  // Gives each prompt as label, equals sign and preset. "Serie do RPS:=A1" is the label "Serie do
  // RPS:" proposing A1, and a text ending in "=" had no preset.
  std::vector<std::string> perguntas() const {
    std::vector<std::string> r;
    for (const auto& i : s_.inputs()) r.push_back(i.label + "=" + i.preset);
    return r;
  }
  // Yields an empty text when nothing was sent, so that a failed search is reported instead of
  // reading past an empty list.
  std::string ultimoPedido() { return municipio_.Pedidos().empty() ? std::string() : municipio_.Pedidos().back().dados; }
  // Points the municipality at the IPM provider, with both service addresses leading to the
  // loopback server.
  void municipioDoIPM() {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything reads it.
    std::ofstream(inst_.programa / "RUDaNFSeXServicos.ini")
        << "[1505304]\nNome=Oriximina\nUF=PA\nProvedor=IPM\nVersao=2.04\nProRecepcionar=" << municipio_.Url()
        << "\nHomRecepcionar=" << municipio_.Url() << "\n";
    std::filesystem::create_directories(pasta_ / "NFS-e" / "SchemasX" / "IPM");
    // Creating the link throws if it already exists, so this can run only once for each
    // installation folder.
    std::filesystem::create_directory_symlink(testing_support::CaminhoFonte("nfse/schemas/abrasf/v2.04"), pasta_ / "NFS-e" / "SchemasX" / "IPM" / "2.04");
  }

  app::AcaoNFSe acao_;
  QTimer vigia_;
  std::vector<std::string> respostas_;
};

TEST_F(AcoesNFSe, ByProtocolPrintsTheBatchsNoteOrReportsTheAnswersErrors) {
  // The batch answers with the note made for RPS 42, which is printed below under its own number,
  // 101.
  municipio_.lotePendente = nota("42");
  s_.queueInput("PROT88");
  EXPECT_TRUE(app::ConsultaNFSePorProtocolo(c(), nfse_, acao_)) << s_.lastText();
  EXPECT_EQ(perguntas(), std::vector<std::string>{"Informe o numero do protocolo (Obrigatorio)="});
  ASSERT_EQ(municipio_.Pedidos().size(), 1u);
  EXPECT_EQ(municipio_.Pedidos()[0].operacao, "ConsultarLoteRps");
  EXPECT_EQ(municipio_.Pedidos()[0].erroSchema, "");
  EXPECT_NE(ultimoPedido().find("<Protocolo>PROT88</Protocolo>"), std::string::npos) << ultimoPedido();
  EXPECT_EQ(impressas_, std::vector<std::string>{"101"});

  municipio_.respostaDe = {{"ConsultarLoteRps", erro("ConsultarLoteRpsResposta", "E86", "Protocolo inexistente")}};
  s_.clear();
  s_.queueInput("PROT99");
  EXPECT_FALSE(app::ConsultaNFSePorProtocolo(c(), nfse_, acao_));
  // A count of one also proves that the successful query before it showed no report.
  ASSERT_EQ(respostas_.size(), 1u) << s_.lastText();
  for (const char* t : {"Método Executado: Consultar o Lote de Rps", "Numero do Prot: PROT99", "Sucesso       : False",
                        "Erro(s):\nCódigo  : E86\nMensagem: Protocolo inexistente\nCorreção: Confira os dados"})
    EXPECT_TRUE(respostaCom(t)) << t << "\n" << ultimaResposta();
  EXPECT_EQ(impressas_.size(), 1u);

  // The user gives up at the prompt: nothing is asked of the municipality.
  const auto antes = municipio_.Pedidos().size();
  // An empty optional plays the user cancelling the prompt. Requests are compared with the earlier
  // count because those of the first two queries are still listed.
  s_.queueInput(std::nullopt);
  EXPECT_FALSE(app::ConsultaNFSePorProtocolo(c(), nfse_, acao_));
  EXPECT_EQ(municipio_.Pedidos().size(), antes);
}

TEST_F(AcoesNFSe, ByRpsAsksWithTheSettingsSeriesAndPrintsTheNoteAsTheMunicipalityHoldsIt) {
  struct Caso {
    const char* nome;
    std::string resposta;
    bool imprime;
    std::string impressa, mensagem;
  };
  // The table is filled from top to bottom before the loop starts, so the normal note becomes 101
  // and the cancelled one 102.
  const Caso casos[] = {
      {"normal", "<ConsultarNfseRpsResposta" + kNs + ">" + nota("42") + "</ConsultarNfseRpsResposta>", true, "101", ""},
      {"cancelada", "<ConsultarNfseRpsResposta" + kNs + ">" + nota("42", true) + "</ConsultarNfseRpsResposta>", true,
       "102 cancelada", "Aviso: Metodo retornou Situacao = snCancelado NFS-e cancelada."},
      {"nao encontrada", erro("ConsultarNfseRpsResposta", "E10", "RPS nao encontrado"), false, "", ""},
  };
  for (const auto& k : casos) {
    municipio_.respostaDe = {{"ConsultarNfsePorRps", k.resposta}};
    s_.clear();
    // Printed notes are cleared for each case but respostas_ is not, so that the count after the
    // loop covers all the cases.
    impressas_.clear();
    // Queued in the order of the prompts: number, series, type.
    for (const char* v : {"42", "A1", "1"}) s_.queueInput(std::string(v));
    EXPECT_EQ(app::ConsultaNFSePorRps(c(), nfse_, acao_), k.imprime) << k.nome << ": " << s_.lastText();
    EXPECT_EQ(perguntas(), (std::vector<std::string>{"Numero do RPS:=", "Serie do RPS:=A1", "Tipo do RPS:=1"})) << k.nome;
    const auto pedido = ultimoPedido();
    EXPECT_NE(pedido.find("<Numero>42</Numero><Serie>A1</Serie><Tipo>1</Tipo>"), std::string::npos) << pedido;
    EXPECT_EQ(impressas_, k.imprime ? std::vector<std::string>{k.impressa} : std::vector<std::string>{}) << k.nome;
    if (!k.mensagem.empty()) {
      EXPECT_TRUE(s_.shownContaining(k.mensagem)) << k.nome << ": " << s_.lastText();
    }
  }
  // Only the note not found shows the answer report.
  ASSERT_EQ(respostas_.size(), 1u);
  for (const char* t : {"Método Executado: Consultar NFSe Por Rps", "Numero do Rps : 42", "Série do Rps  : A1",
                        "Mensagem: RPS nao encontrado"})
    EXPECT_TRUE(respostaCom(t)) << t << "\n" << ultimaResposta();
  // Without a series in the settings the prompt proposes "NC".
  c().execute("UPDATE tnfse SET Serie = ''");
  s_.clear();
  for (const char* v : {"42", "A1", "1"}) s_.queueInput(std::string(v));
  // Only the proposed series matters here, so the result is ignored.
  app::ConsultaNFSePorRps(c(), nfse_, acao_);
  // Stops the test before the second prompt is read if it was never shown.
  ASSERT_GE(s_.inputs().size(), 2u);
  EXPECT_EQ(s_.inputs()[1].preset, "NC");
}

TEST_F(AcoesNFSe, ByNumberAsksWhatTheProviderNeedsAndReportsTheAnswersErrors) {
  // A provider whose layout has no query by number: the number and the page are asked, and
  // the framework's refusal is reported.
  s_.queueInput(std::string("101"));
  s_.queueInput(std::string("3"));
  EXPECT_FALSE(app::ConsultaNFSePorNumero(c(), nfse_, acao_));
  EXPECT_EQ(perguntas(), (std::vector<std::string>{"Numero da NFSe:=", "Pagina:=1"}));
  EXPECT_TRUE(respostaCom("Método Executado: Consultar NFSe")) << ultimaResposta();
  EXPECT_TRUE(respostaCom("Código  : X001")) << ultimaResposta();
  // The refusal comes from the component itself, before any request leaves.
  EXPECT_TRUE(municipio_.Pedidos().empty());

  // IPM: the series as well; the note found is printed, a refusal reported. Each menu
  // click sets up a component of its own.
  municipioDoIPM();
  // nfse_ keeps the first provider, so the IPM settings written above need a component prepared
  // after them.
  nfse::TRUDaNFSeX ipm;
  prepara(ipm);
  nota("42");  // the municipality's note 101
  struct Caso {
    const char* nome;
    std::map<std::string, std::string> respostas;
    bool imprime;
    const char* mensagem;
  };
  // An empty map lets the municipality answer from the notes it holds; the second case overrides
  // the answer with an error.
  const Caso casos[] = {
      {"encontrada", {}, true, ""},
      {"recusada", {{"ConsultarNfsePorFaixa", erro("ConsultarNfseFaixaResposta", "E20", "Nota fora do periodo")}},
       false, "Nota fora do periodo"},
  };
  for (const auto& k : casos) {
    // Assigning the whole map also removes any override left by an earlier case.
    municipio_.respostaDe = k.respostas;
    s_.clear();
    impressas_.clear();
    // IPM asks for one value more, so the series goes between the number and the page.
    for (const char* v : {"101", "1", "1"}) s_.queueInput(std::string(v));
    EXPECT_EQ(app::ConsultaNFSePorNumero(c(), ipm, acao_), k.imprime) << k.nome << ": " << s_.lastText();
    EXPECT_EQ(perguntas(), (std::vector<std::string>{"Numero da NFSe:=", "Série da NFSe:=1", "Pagina:=1"})) << k.nome;
    EXPECT_EQ(municipio_.Pedidos().back().operacao, "ConsultarNfsePorFaixa") << k.nome;
    EXPECT_EQ(municipio_.Pedidos().back().erroSchema, "") << k.nome;
    // The query is by range, and the number typed becomes its start.
    EXPECT_NE(ultimoPedido().find("<NumeroNfseInicial>101</NumeroNfseInicial>"), std::string::npos) << ultimoPedido();
    EXPECT_EQ(impressas_, k.imprime ? std::vector<std::string>{"101"} : std::vector<std::string>{}) << k.nome;
    // An empty message marks a case that expects no report, so there is nothing to search for.
    if (*k.mensagem) {
      EXPECT_TRUE(respostaCom(k.mensagem)) << k.nome << ": " << ultimaResposta();
    }
  }
}

TEST_F(AcoesNFSe, TheOlderComponentAndTheCancellationByProtocolSayWhatIsNotOffered) {
  // Run before the component setting is changed, because the same call gives another message
  // afterwards.
  app::CancelaNFSePorProtocolo(c());
  EXPECT_EQ(s_.lastText(), "Cancelamento não implementado para esse componente.");
  // The cancellation receives only the connection, so its changed message shows that the setting
  // is read from the database at the call.
  c().execute("UPDATE tnfse SET Componente = 'RUDaNFSe'");
  struct Caso {
    const char* nome;
    // One signature for all the actions. The cancellation has no result to test, so its lambda
    // returns false to satisfy the common check.
    std::function<bool()> acao;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"protocolo", [&] { return app::ConsultaNFSePorProtocolo(c(), nfse_, acao_); }, "não está disponível nesta versão."},
      {"rps", [&] { return app::ConsultaNFSePorRps(c(), nfse_, acao_); }, "Consulta não implementada para esse componente."},
      {"numero", [&] { return app::ConsultaNFSePorNumero(c(), nfse_, acao_); },
       "Consulta não implementada para esse componente."},
      {"cancelamento", [&] { app::CancelaNFSePorProtocolo(c()); return false; }, "não está disponível nesta versão."},
  };
  for (const auto& k : casos) {
    s_.clear();
    EXPECT_FALSE(k.acao()) << k.nome;
    EXPECT_TRUE(s_.shownContaining(k.mensagem)) << k.nome << ": " << s_.lastText();
    // The refusal has to come before the first prompt, so that the user types nothing in vain.
    EXPECT_TRUE(s_.inputs().empty()) << k.nome;
  }
  // Checked after the loop, this covers all the calls of the test, the first cancellation
  // included.
  EXPECT_TRUE(municipio_.Pedidos().empty());
}

}  // namespace
