// The steps of a sale's service invoice that depend on the municipality's provider, played
// by the loopback ABRASF v2 municipality under each provider's name: BHISS builds the RPS
// again when the municipality does not know it, IPM reads the generated note back by its
// number and records that answer, WebISS pauses before a cancellation; and the queries
// by RPS and by number, false on an answer with errors.
#include <gtest/gtest.h>

#include "NFSeBase.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/tests/ProvidersTeste.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/NFSeCancelamento.h"
#include "sales/fiscal/NFSeConfiguracao.h"
#include "sales/fiscal/NFSeConsultas.h"
#include "platform/testing/caminhos.h"

namespace {

using vendas::fiscal::Resultado;

class NFSeProvedor : public BaseNFSe {
 protected:
  void SetUp() override {
    static const bool registrados = nfse::RegistrarProviderTesteV2(nfse::proBHISS, nfse::ve204) &&
                                    nfse::RegistrarProviderTesteV2(nfse::proIPM, nfse::ve204, true) &&
                                    nfse::RegistrarProviderTesteV2(nfse::proWebISS, nfse::ve204);
    ASSERT_TRUE(registrados);
    BaseNFSe::SetUp();
  }

  // The company's municipality served by `provedor`, its schemas in the installation.
  void municipioDo(const std::string& provedor) {
    std::ofstream(inst_.programa / "RUDaNFSeXServicos.ini")
        << "[1505304]\nNome=Oriximina\nUF=PA\nProvedor=" << provedor << "\nVersao=2.04\nParams=NaoDividir100:\n"
        << "ProRecepcionar=" << municipio_.Url() << "\nHomRecepcionar=" << municipio_.Url() << "\n";
    const auto pasta = pasta_ / "NFS-e" / "SchemasX" / provedor;
    if (!std::filesystem::exists(pasta / "2.04")) {
      std::filesystem::create_directories(pasta);
      std::filesystem::create_directory_symlink(testing_support::CaminhoFonte("nfse/schemas/abrasf/v2.04"), pasta / "2.04");
    }
  }
  std::vector<nfse_teste::Pedido> pedidos(const std::string& operacao) {
    std::vector<nfse_teste::Pedido> r;
    for (const auto& p : municipio_.Pedidos())
      if (p.operacao == operacao) r.push_back(p);
    return r;
  }
  static bool contem(const std::string& t, const std::string& parte) { return t.find(parte) != std::string::npos; }
  // The issue on a component of its own, as each click of the sale screen has one.
  Resultado emiteCom(nfse::TRUDaNFSeX& n, const std::string& numero) {
    prepara(n);
    s_.queueAnswer(ui::Answer::Yes);
    return vendas::fiscal::EmiteNFSeVenda(c(), n, pedido(numero));
  }
};

TEST_F(NFSeProvedor, BHISSSendsTheRpsBuiltAgainAfterTheMunicipalityDidNotKnowIt) {
  c().execute("UPDATE tnfse SET ConsultaEnvio = 'RPS'");
  // The sale's RPS is built on the 2nd; once the query by RPS has been answered it is the 3rd.
  const auto relogio = [this] {
    const bool consultado = !pedidos("ConsultarNfsePorRps").empty();
    return rtl::DateTime{{2026, 3, consultado ? 3 : 2}, {10, 0, 0, 0}};
  };
  struct Caso {
    const char* provedor;
    const char* dataEnviada;
  };
  const Caso casos[] = {{"ISSNet", "2026-03-02"}, {"BHISS", "2026-03-03"}};
  for (const auto& k : casos) {
    municipio_.pedidos.clear();
    municipioDo(k.provedor);
    const auto numero = venda({"100.00"});
    nfse::TRUDaNFSeX n;
    n.Relogio = relogio;
    ASSERT_EQ(emiteCom(n, numero), Resultado::Emitida) << k.provedor << ": " << s_.lastText();
    ASSERT_EQ(pedidos("ConsultarNfsePorRps").size(), 1u) << k.provedor;
    const auto gerar = pedidos("GerarNfse");
    ASSERT_EQ(gerar.size(), 1u) << k.provedor;
    EXPECT_EQ(gerar[0].erroSchema, "") << k.provedor;
    EXPECT_TRUE(gerar[0].assinaturaConfere) << k.provedor;
    // One RPS, of the sale, dated as it was built last.
    const auto declaracoes = nfse_teste::MunicipioV2::Declaracoes(fiscal::TDocumentoXml(gerar[0].dados));
    ASSERT_EQ(declaracoes.size(), 1u) << k.provedor;
    EXPECT_TRUE(contem(declaracoes[0], std::string("<DataEmissao>") + k.dataEnviada + "</DataEmissao>"))
        << k.provedor << ": " << declaracoes[0];
    EXPECT_TRUE(contem(declaracoes[0], "<ValorServicos>100.00</ValorServicos>")) << declaracoes[0];
    EXPECT_EQ(daVenda("DocFiscal", numero), "NFS-E") << k.provedor;
  }
}

TEST_F(NFSeProvedor, IPMRecordsTheGeneratedNoteFromItsQueryByNumber) {
  municipioDo("IPM");
  const auto numero = venda({"100.00"});
  ASSERT_EQ(emite(numero), Resultado::Emitida) << s_.lastText();
  ASSERT_EQ(pedidos("GerarNfse").size(), 1u);
  const auto consulta = pedidos("ConsultarNfsePorFaixa");
  ASSERT_EQ(consulta.size(), 1u);
  EXPECT_EQ(consulta[0].erroSchema, "");
  EXPECT_TRUE(contem(consulta[0].dados, "<NumeroNfseInicial>101</NumeroNfseInicial>")) << consulta[0].dados;
  EXPECT_EQ(daVenda("NumFiscal", numero), "000000101");
  // The archive holds the query's answer, which the reprint reads back.
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NFS-E");
  ASSERT_TRUE(a);
  EXPECT_TRUE(contem(a->xml, "ConsultarNfseFaixaResposta")) << a->xml;
  EXPECT_TRUE(contem(a->xml, "<Numero>101</Numero>"));
  EXPECT_EQ(vendas::fiscal::EmiteNFSeVenda(c(), nfse_, pedido(numero)), Resultado::Reimpressa);
  EXPECT_EQ(impressas_.back(), "101");
}

TEST_F(NFSeProvedor, IPMRecordsNothingWhenTheQueryOfTheGeneratedNoteFails) {
  municipioDo("IPM");
  const std::string ns = " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"";
  struct Caso {
    const char* nome;
    const char* operacao;
    std::string resposta;
    const char* relatorio;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"geracao recusada", "GerarNfse",
       "<GerarNfseResposta" + ns + "><ListaMensagemRetorno><MensagemRetorno><Codigo>E45</Codigo><Mensagem>Aliquota "
       "invalida</Mensagem></MensagemRetorno></ListaMensagemRetorno></GerarNfseResposta>",
       "Ação: Tentativa de Gerar.", "Aliquota invalida"},
      {"consulta recusada", "ConsultarNfsePorFaixa",
       "<ConsultarNfseFaixaResposta" + ns + "><ListaMensagemRetorno><MensagemRetorno><Codigo>E92</Codigo><Mensagem>"
       "Nota em processamento</Mensagem><Correcao>Consulte mais tarde</Correcao></MensagemRetorno>"
       "</ListaMensagemRetorno></ConsultarNfseFaixaResposta>",
       "Ação: Tentativa de ConsultarNFSe.", "Consulte mais tarde"},
  };
  for (const auto& k : casos) {
    municipio_.respostaDe = {{k.operacao, k.resposta}};
    s_.clear();
    const auto numero = venda({"100.00"});
    EXPECT_EQ(emite(numero), Resultado::Parada) << k.nome;
    EXPECT_TRUE(s_.shownContaining(k.relatorio)) << k.nome << ": " << s_.lastText();
    EXPECT_TRUE(s_.shownContaining(k.mensagem)) << k.nome << ": " << s_.lastText();
    EXPECT_EQ(daVenda("DocFiscal", numero), "<NULL>") << k.nome;
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(impressoes_, 0);
}

TEST_F(NFSeProvedor, WebISSPausesBeforeTheCancellationRequest) {
  setConfig("NFSeInformaCodigoCancelamento", "1");
  c().execute("UPDATE tnfse SET ConsultaCancelamento = 'RPS'");
  struct Caso {
    const char* provedor;
    std::vector<std::string> pausas;  // each pause and what the municipality had been asked by then
  };
  const Caso casos[] = {{"ISSNet", {}}, {"WebISS", {"2000 ConsultarNfsePorRps"}}};
  for (const auto& k : casos) {
    municipioDo(k.provedor);
    const auto numero = venda({"100.00"});
    nfse::TRUDaNFSeX n;
    ASSERT_EQ(emiteCom(n, numero), Resultado::Emitida) << k.provedor << ": " << s_.lastText();
    // The query by RPS finds the note the sale holds.
    municipio_.respostaDe = {{"ConsultarNfsePorRps", "<ConsultarNfseRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\">" +
                                                         municipio_.Emitida(std::to_string(municipio_.numero.load())) +
                                                         "</ConsultarNfseRpsResposta>"}};
    std::vector<std::string> pausas;
    n.Aguardar = [&](unsigned ms) {
      const auto p = municipio_.Pedidos();
      pausas.push_back(std::to_string(ms) + " " + (p.empty() ? std::string() : p.back().operacao));
    };
    s_.queueAnswer(ui::Answer::Yes);
    vendas::fiscal::PedidoCancelamentoNFSe p;
    p.documento = "NC";
    p.numero = numero;
    p.opcoes.instalacao = pasta_;
    EXPECT_TRUE(vendas::fiscal::CancelaNFSeVenda(c(), n, p)) << k.provedor << ": " << s_.lastText();
    EXPECT_EQ(pausas, k.pausas) << k.provedor;
    EXPECT_EQ(municipio_.Pedidos().back().operacao, "CancelarNfse") << k.provedor;
    EXPECT_EQ(daVenda("IFNULL(DocFiscal, 'nenhum')", numero), "nenhum") << k.provedor;
    municipio_.respostaDe.clear();
  }
}

// Both queries answer false when the municipality's answer carries errors, as when the
// component raised; only the exception is shown by the query itself.
TEST_F(NFSeProvedor, QueriesAreFalseWhenTheAnswerCarriesErrorsOrTheComponentRaises) {
  municipioDo("IPM");  // its municipality answers the query by number
  const std::string ns = " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"";
  const std::string rps =
      "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>42</Numero><Serie>A1</Serie><Tipo>1</Tipo>"
      "</IdentificacaoRps></Rps></InfDeclaracaoPrestacaoServico>";
  const std::string emitida = municipio_.CompNfse(rps);  // note 101, known to the municipality
  struct Caso {
    const char* nome;
    std::string resposta;  // of both queries; empty: the municipality's own
    bool configurado, esperado;
    const char* mostrado;  // the box the query shows itself; "" none
  };
  const Caso casos[] = {
      {"sucesso", "<ConsultarNfseRpsResposta" + ns + ">" + emitida + "</ConsultarNfseRpsResposta>", true, true, ""},
      {"erros na resposta", "", true, false, ""},
      {"excecao", "", false, false, "Erro de exceção: "},
  };
  for (const auto& k : casos) {
    nfse::TRUDaNFSeX n;
    prepara(n);
    if (k.configurado) ASSERT_TRUE(vendas::fiscal::ConfiguraNFSeX(c(), n, {.instalacao = pasta_}).ok) << k.nome;
    municipio_.respostaDe.clear();
    if (!k.resposta.empty()) municipio_.respostaDe["ConsultarNfsePorRps"] = k.resposta;
    s_.clear();
    EXPECT_EQ(vendas::fiscal::ConsultaNFSePorRpsVenda(n, "42", "A1", "1", ""), k.esperado) << k.nome;
    const auto& r = n.WebService().ConsultaNFSeporRps;
    EXPECT_EQ(r.Erros.Count() > 0, k.configurado && !k.esperado) << k.nome;
    if (k.esperado) EXPECT_EQ(n.NotasFiscais().Items(0).NFSe.Numero, "101") << k.nome;
    EXPECT_EQ(vendas::fiscal::ConsultaNFSePorNumeroVenda(c(), n, k.esperado ? "101" : "999", "1", "1", "1", "", "", "",
                                                         ""),
              k.esperado)
        << k.nome;
    EXPECT_EQ(n.WebService().ConsultaNFSe.Erros.Count() > 0, k.configurado && !k.esperado) << k.nome;
    if (*k.mostrado) {
      EXPECT_TRUE(s_.shownContaining(std::string(k.mostrado) + nfse::kNenhumProvedor)) << k.nome << ": " << s_.lastText();
      EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de ConsultarNFSeporNumero.")) << k.nome;
    } else {
      EXPECT_TRUE(s_.boxes().empty()) << k.nome << ": " << s_.lastText();
    }
  }
}

}  // namespace
