// A sale's service invoice issued and cancelled against the loopback ABRASF v2
// municipality: recorded once and only with the municipality's number, the retry after a
// lost answer that finds the note instead of sending a second RPS, the refusal that
// records nothing, the asynchronous batch resolved into its own sale, and the
// cancellation recorded only on the municipality's confirmation.
#include <gtest/gtest.h>

#include "NFSeBase.h"
#include "fiscal/xml/DocumentoXml.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/NFSeCancelamento.h"

namespace {

using vendas::fiscal::Resultado;

class NFSeVenda : public BaseNFSe {
 protected:
  int pedidos(const std::string& operacao) {
    int n = 0;
    for (const auto& p : municipio_.Pedidos()) n += p.operacao == operacao;
    return n;
  }
  void semRegistro(const std::string& numero) {
    EXPECT_EQ(daVenda("DocFiscal", numero), "<NULL>");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
    EXPECT_EQ(campo("SELECT CONCAT(NumLote, '/', NumRPS) FROM tnfse"), "41/41");
    EXPECT_EQ(daVenda("IFNULL(Edit, '')", numero), "");  // the lock is released
  }
  bool cancela(const std::string& numero) {
    s_.queueAnswer(ui::Answer::Yes);
    vendas::fiscal::PedidoCancelamentoNFSe p;
    p.documento = "NC";
    p.numero = numero;
    p.opcoes.instalacao = pasta_;
    p.imprime = [this](nfse::TRUDaNFSeX& n) {
      ++impressoes_;
      canceladas_ += n.NotasFiscais().Items(0).NFSe.SituacaoNfse == nfse::snCancelado;
    };
    return vendas::fiscal::CancelaNFSeVenda(c(), nfse_, p);
  }
  int canceladas_ = 0;
};

TEST_F(NFSeVenda, ASaleWithServicesIsIssuedOnceAndRecordedWithItsNumbers) {
  const auto numero = venda({"100.00", "23.25"});
  ASSERT_EQ(emite(numero), Resultado::Emitida) << s_.lastText();
  const auto enviados = municipio_.Pedidos();
  ASSERT_EQ(enviados.size(), 1u);
  EXPECT_EQ(enviados[0].operacao, "GerarNfse");
  EXPECT_EQ(enviados[0].erroSchema, "");
  EXPECT_TRUE(enviados[0].assinaturaConfere);
  EXPECT_NE(enviados[0].dados.find("<ValorIss>2.47</ValorIss>"), std::string::npos) << enviados[0].dados;
  EXPECT_NE(enviados[0].dados.find("<Numero>42</Numero>"), std::string::npos);

  EXPECT_EQ(daVenda("DocFiscal", numero), "NFS-E");
  EXPECT_EQ(daVenda("NumFiscal", numero), "000000101");
  EXPECT_EQ(campo("SELECT CONCAT(NumFiscal, ' ', Total) FROM tarquivofiscal WHERE DocFiscal = 'NFS-E'"),
            "000000101 943.50");
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, "NFS-E");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->xml.rfind("<?xml", 0), 0u);
  EXPECT_NE(a->xml.find("<Numero>101</Numero>"), std::string::npos);
  EXPECT_EQ(campo("SELECT CONCAT(NumLote, '/', NumRPS) FROM tnfse"), "42/42");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfsereservada"), "0");
  EXPECT_EQ(daVenda("IFNULL(Edit, '')", numero), "");
  EXPECT_EQ(impressas_, std::vector<std::string>{"101"});
  EXPECT_EQ(mostradas_, std::vector<std::string>{numero});

  // A second click reprints the stored note: nothing is asked, sent or written.
  s_.clear();
  EXPECT_EQ(vendas::fiscal::EmiteNFSeVenda(c(), nfse_, pedido(numero)), Resultado::Reimpressa);
  EXPECT_TRUE(s_.boxes().empty());
  EXPECT_EQ(municipio_.Pedidos().size(), 1u);
  EXPECT_EQ(impressas_.back(), "101");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "1");

  // The next sale's note joins an NF-e it already has.
  const auto outra = venda({"10.00"});
  c().execute("UPDATE tvenda SET DocFiscal = 'NF-E', NumFiscal = '000004567' WHERE Numero = :pN", {{"pN", outra}});
  ASSERT_EQ(emite(outra), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(daVenda("CONCAT(DocFiscal, ' ', NumFiscal)", outra), "MIXTO NF-E NFS-E");
  EXPECT_EQ(campo("SELECT CONCAT(NumLote, '/', NumRPS) FROM tnfse"), "43/43");
}

TEST_F(NFSeVenda, ARetryAfterALostAnswerRecordsTheNoteWithoutASecondRps) {
  const auto numero = venda({"100.00"});
  municipio_.status = 500;  // the municipality issued the note; its answer did not arrive
  EXPECT_EQ(emite(numero), Resultado::Parada);
  EXPECT_TRUE(s_.shownContaining("Servico indisponivel")) << s_.lastText();
  semRegistro(numero);
  ASSERT_EQ(pedidos("GerarNfse"), 1);

  municipio_.status = 200;
  const auto declaracoes = nfse_teste::MunicipioV2::Declaracoes(fiscal::TDocumentoXml(municipio_.Pedidos()[0].dados));
  ASSERT_EQ(declaracoes.size(), 1u);
  municipio_.respostaFixa = "<ConsultarNfseRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\">" +
                            municipio_.CompNfse(declaracoes[0]) + "</ConsultarNfseRpsResposta>";
  ASSERT_EQ(emite(numero), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(pedidos("GerarNfse"), 1);  // no second RPS
  ASSERT_EQ(pedidos("ConsultarNfsePorRps"), 1);
  const auto consulta = municipio_.Pedidos().back().dados;
  EXPECT_NE(consulta.find("<Numero>42</Numero>"), std::string::npos) << consulta;
  EXPECT_EQ(daVenda("NumFiscal", numero), "000000102");
  EXPECT_EQ(campo("SELECT CONCAT(NumLote, '/', NumRPS) FROM tnfse"), "42/42");
}

TEST_F(NFSeVenda, ARefusalRecordsNothingAndTheRetryKeepsTheRpsNumber) {
  const auto numero = venda({"100.00"});
  municipio_.respostaFixa =
      "<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetorno><MensagemRetorno>"
      "<Codigo>E160</Codigo><Mensagem>Inscricao municipal invalida</Mensagem><Correcao>Corrija o cadastro</Correcao>"
      "</MensagemRetorno></ListaMensagemRetorno></GerarNfseResposta>";
  EXPECT_EQ(emite(numero), Resultado::Parada);
  EXPECT_TRUE(s_.shownContaining("Inscricao municipal invalida"));
  EXPECT_TRUE(s_.shownContaining("Corrija o cadastro"));
  semRegistro(numero);
  EXPECT_EQ(impressoes_, 0);
  EXPECT_EQ(campo("SELECT NumRPS FROM tnfsereservada"), "42");
}

TEST_F(NFSeVenda, StopsBeforeAnythingIsSent) {
  const auto numero = venda({"100.00"});
  const auto semServico = venda({});
  struct Caso {
    const char* nome;
    std::string venda;
    std::string sql, desfaz;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"sem servico", semServico, "", "", "Não existe nenhum serviço lançado nesta venda."},
      {"em emissao", numero, "UPDATE tvenda SET Edit = 'S' WHERE Numero = '" + numero + "'",
       "UPDATE tvenda SET Edit = NULL", "Esta sendo emitida uma NFS-e por outro usuario."},
      {"componente antigo", numero, "UPDATE tnfse SET Componente = 'RUDaNFSe'", "UPDATE tnfse SET Componente = ''",
       "não está disponível nesta versão."},
      {"sem certificado", numero, "UPDATE tcertificadodigital SET Modelo = NULL",
       "UPDATE tcertificadodigital SET Modelo = 'A1'", "Certificado digital não cadastrado no sistema."},
  };
  for (const auto& k : casos) {
    if (!k.sql.empty()) c().execute(k.sql);
    s_.clear();
    EXPECT_EQ(vendas::fiscal::EmiteNFSeVenda(c(), nfse_, pedido(k.venda)), Resultado::Parada) << k.nome;
    EXPECT_TRUE(s_.shownContaining(k.mensagem)) << k.nome << ": " << s_.lastText();
    if (!k.desfaz.empty()) c().execute(k.desfaz);
  }
  EXPECT_TRUE(municipio_.Pedidos().empty());
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
}

TEST_F(NFSeVenda, AnAsynchronousBatchIsResolvedIntoItsOwnSaleAtTheNextClick) {
  c().execute("UPDATE tnfse SET Envio = 'Assincrono'");
  const auto primeira = venda({"100.00"}), segunda = venda({"50.00"});
  EXPECT_EQ(emite(primeira), Resultado::Parada) << s_.lastText();
  ASSERT_EQ(pedidos("RecepcionarLoteRps"), 1);
  EXPECT_EQ(campo("SELECT CONCAT(DocOrigem, NumOrigem, ' ', NumRPS, ' ', NumLote, ' ', NumProtocolo) FROM tnfseprotocolo"),
            "NC" + primeira + " 42 42 PROT88");
  EXPECT_EQ(daVenda("DocFiscal", primeira), "<NULL>");

  // A click on another sale resolves the pending batch first, into the first sale.
  ASSERT_EQ(emite(segunda), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(pedidos("ConsultarLoteRps"), 1);
  EXPECT_EQ(pedidos("RecepcionarLoteRps"), 1);  // the second sale's RPS was not sent
  EXPECT_EQ(daVenda("DocFiscal", primeira), "NFS-E");
  EXPECT_EQ(daVenda("DocFiscal", segunda), "<NULL>");
  EXPECT_EQ(campo("SELECT CONCAT(NumOrigem, ' ', Protocolo) FROM tarquivofiscal"), primeira + " PROT88");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfseprotocolo"), "0");
  EXPECT_EQ(mostradas_, std::vector<std::string>{primeira});
  EXPECT_EQ(campo("SELECT CONCAT(NumLote, '/', NumRPS) FROM tnfse"), "42/42");
  // The second sale keeps the next numbers for its own issue.
  EXPECT_EQ(campo("SELECT CONCAT(NumOrigem, ' ', NumRPS) FROM tnfsereservada"), segunda + " 43");

  // The point of sale works on its own sale only.
  const auto terceira = venda({"10.00"});
  EXPECT_EQ(emite(segunda), Resultado::Parada);  // the second sale's batch is now pending
  auto p = pedido(terceira);
  p.frenteCaixa = true;
  s_.queueAnswer(ui::Answer::Yes);
  EXPECT_EQ(vendas::fiscal::EmiteNFSeVenda(c(), nfse_, p), Resultado::Parada);
  EXPECT_TRUE(s_.shownContaining("registrado em tnfseprotocolo não foi localizado na venda.")) << s_.lastText();
}

TEST_F(NFSeVenda, TheSaleOfAResolvedBatchIsBroughtIntoTheListBeforeItsNoteIsRecorded) {
  c().execute("UPDATE tnfse SET Envio = 'Assincrono'");
  const auto primeira = venda({"100.00"}), segunda = venda({"50.00"});
  ASSERT_EQ(emite(primeira), Resultado::Parada) << s_.lastText();
  struct Procura {
    std::string documento, numero;
    rtl::Date dia;
  };
  std::vector<Procura> procuras;
  bool naLista = false;
  const auto pedidoDaSegunda = [&] {
    auto p = pedido(segunda);
    p.trazVenda = [&](const std::string& d, const std::string& n, const rtl::Date& dia) {
      procuras.push_back({d, n, dia});
      return naLista;
    };
    return p;
  };
  // The list cannot show the batch's sale even on its day: nothing is recorded and the
  // batch stays pending.
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  EXPECT_EQ(vendas::fiscal::EmiteNFSeVenda(c(), nfse_, pedidoDaSegunda()), Resultado::Parada);
  ASSERT_EQ(procuras.size(), 1u);
  EXPECT_EQ(procuras[0].documento, "NC");
  EXPECT_EQ(procuras[0].numero, primeira);
  EXPECT_EQ(procuras[0].dia, (rtl::Date{2026, 3, 2}));
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de localizar venda pelo QryNFSeProtocolo.\r\rErro: NC " + primeira +
                                 " registrado em tnfseprotocolo não foi localizado na venda."))
      << s_.lastText();
  EXPECT_EQ(daVenda("DocFiscal", primeira), "<NULL>");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfseprotocolo"), "1");
  EXPECT_EQ(impressoes_, 0);

  naLista = true;
  s_.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(vendas::fiscal::EmiteNFSeVenda(c(), nfse_, pedidoDaSegunda()), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(procuras.size(), 2u);
  EXPECT_EQ(daVenda("DocFiscal", primeira), "NFS-E");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfseprotocolo"), "0");
}

TEST_F(NFSeVenda, APendingBatchStaysUntilTheMunicipalityRefusesIt) {
  c().execute("UPDATE tnfse SET Envio = 'Assincrono'");
  const auto numero = venda({"100.00"});
  ASSERT_EQ(emite(numero), Resultado::Parada);
  struct Caso {
    const char* resposta;
    int status;
    const char* pendentes;
  };
  const std::string ns = " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"";
  const auto resposta = [&](const char* msg) {
    return "<ConsultarLoteRpsResposta" + ns + "><ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo><Mensagem>" +
           msg + "</Mensagem></MensagemRetorno></ListaMensagemRetorno></ConsultarLoteRpsResposta>";
  };
  const std::pair<std::string, const char*> casos[] = {
      {"", "1"},                                                   // the service is down
      {resposta("Lote aguardando processamento"), "1"},           // still in process
      {resposta("Lote rejeitado: RPS com erro de schema"), "0"},  // refused: given up
  };
  for (const auto& [r, pendentes] : casos) {
    municipio_.status = r.empty() ? 500 : 200;
    municipio_.respostaFixa = r;
    EXPECT_EQ(emite(numero), Resultado::Parada);
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tnfseprotocolo"), pendentes) << r;
  }
  EXPECT_EQ(daVenda("DocFiscal", numero), "<NULL>");
}

TEST_F(NFSeVenda, ACancellationIsRecordedOnlyOnTheMunicipalitysConfirmation) {
  c().execute("UPDATE tnfse SET Envio = 'Assincrono'");
  setConfig("NFSeArmazenarNumeroRPSCancelamento", "SIM");
  const auto numero = venda({"100.00"});
  ASSERT_EQ(emite(numero), Resultado::Parada);
  ASSERT_EQ(emite(numero), Resultado::Emitida) << s_.lastText();
  ASSERT_EQ(daVenda("DocFiscal", numero), "NFS-E");

  // Refused: nothing changes.
  municipio_.respostaFixa.clear();
  struct Recusa : ui::ScriptedService {
    nfse_teste::MunicipioV2* m;
    std::optional<std::string> input(const ui::InputRequest& r) override {
      m->respostaFixa =
          "<CancelarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetorno><MensagemRetorno>"
          "<Codigo>E79</Codigo><Mensagem>Nota com guia de recolhimento paga</Mensagem></MensagemRetorno>"
          "</ListaMensagemRetorno></CancelarNfseResposta>";
      return ui::ScriptedService::input(r);
    }
  } recusa;
  recusa.m = &municipio_;
  setConfig("NFSeInformaCodigoCancelamento", "9");
  {
    ui::ScopedService so(recusa);
    recusa.queueAnswer(ui::Answer::Yes);
    recusa.queueInput("2");
    vendas::fiscal::PedidoCancelamentoNFSe p;
    p.documento = "NC";
    p.numero = numero;
    p.opcoes.instalacao = pasta_;
    EXPECT_FALSE(vendas::fiscal::CancelaNFSeVenda(c(), nfse_, p));
    EXPECT_TRUE(recusa.shownContaining("Nota com guia de recolhimento paga")) << recusa.lastText();
  }
  EXPECT_EQ(daVenda("DocFiscal", numero), "NFS-E");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");

  // Confirmed: the note moves to the cancelled archive and its RPS to the pool.
  municipio_.respostaFixa.clear();
  setConfig("NFSeInformaCodigoCancelamento", "2");
  EXPECT_TRUE(cancela(numero)) << s_.lastText();
  const auto canc = municipio_.Pedidos().back();
  EXPECT_EQ(canc.operacao, "CancelarNfse");
  EXPECT_EQ(canc.erroSchema, "");
  EXPECT_NE(canc.dados.find("<CodigoCancelamento>2</CodigoCancelamento>"), std::string::npos) << canc.dados;
  EXPECT_EQ(daVenda("DocFiscal", numero), "<NULL>");
  EXPECT_EQ(daVenda("NumFiscal", numero), "<NULL>");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(campo("SELECT CONCAT(NumOrigem, ' ', DocFiscal, ' ', NumFiscal, ' ', IFNULL(Justificativa, 'nula')) FROM "
                  "tarquivofiscalcanc"),
            numero + " NFS-E 000000101 nula");
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero) FROM tnumero"), "RPS42");
  EXPECT_EQ(canceladas_, 1);
}

}  // namespace
