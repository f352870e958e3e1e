// A sale's MDF-e issued from its stored NF-e against the loopback SVRS: the vehicle
// taken, the number reserved and recorded only on authorisation, the retry that rebuilds
// the same manifest, the reprint, and the closing event with its own archive row.
#include <gtest/gtest.h>

#include "BaseFiscal.h"
#include "fiscal/mdfe/MDFeR.h"
#include "fiscal/mdfe/tests/AmbienteMDFe.h"
#include "fiscal/util/ValidadorSchema.h"
#include "lib/text_helpers.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/MDFeVenda.h"

namespace {

using vendas::fiscal::EmiteMDFeVenda;
using vendas::fiscal::EncerraMDFeVenda;
using vendas::fiscal::Resultado;
using vendas::fiscal::SituacaoMDFe;
using vendas::fiscal::SituacaoMDFeVenda;

class MDFeVenda : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    c().execute("INSERT INTO tmdfe (Controle, Ambiente, Numero, Emissao) VALUES (1, 'HOMOLOGACAO', 41, '0')");
    c().execute("INSERT INTO ttransp (Nome) VALUES ('TRANSPORTES TESTE')");
    transp_ = campo("SELECT MAX(Controle) FROM ttransp");
    // Two vehicles: the newest registered one travels.
    for (const char* placa : {"AAA1111", "BCD-2E34"})
      c().execute("INSERT INTO tveictransp (Transportadora, Placa, EstadoVeiculo, Renavam, Tipo, Carroceria, Tara, "
                  "CapKG, CapM3, CPFMotorista, NomeMotorista) VALUES (:pT, :pP, 'SP', '123456789', 'trTruck', "
                  "'tcFechada', NULL, 12000, 40, '12345678909', 'JOSE MOTORISTA')",
                  {{"pT", transp_}, {"pP", std::string(placa)}});
    const auto produto = produtoFiscal("PASTILHA DE FREIO");
    numero_ = venda(clienteFiscal("RJ"), {{produto, "100.00"}}, ", Transportadora", ", " + transp_);
    pagamento(numero_, "DINHEIRO", "100.00");
    s_.queueAnswer(ui::Answer::Yes);
    ASSERT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(55, numero_)), Resultado::Emitida) << s_.lastText();
    s_.clear();
    // The MDF-e installation (its services file) once the sale's NF-e is there.
    mdfe_ = std::make_unique<fiscal_teste::AmbienteMDFe>();
  }
  vendas::fiscal::PedidoMDFe pedidoMDFe() {
    vendas::fiscal::PedidoMDFe p;
    p.documento = "NC";
    p.numero = numero_;
    p.agora = fiscal::mdfe::teste::DH(2026, 12, 16, 9, 15, 0);
    p.verProc = "1.0.0.0";
    p.imprime = [this](fiscal::mdfe::TRUDaMDFe& m) {
      ++impressoesMDFe_;
      eventosImpressos_ += static_cast<int>(m.EventoMDFe.Evento.Count());
    };
    return p;
  }
  Resultado emite() {
    s_.queueAnswer(ui::Answer::Yes);
    return EmiteMDFeVenda(c(), mdfe_->mdfe, amb_.nfe, pedidoMDFe());
  }
  Resultado encerra() {
    s_.queueAnswer(ui::Answer::Yes);
    return EncerraMDFeVenda(c(), mdfe_->mdfe, pedidoMDFe());
  }
  fiscal::mdfe::TMDFe lido(const std::string& xml) {
    fiscal::mdfe::TMDFe m;
    fiscal::mdfe::TMDFeR r(m);
    r.Leitor.Arquivo = xml;
    r.LerXml();
    return m;
  }

  std::unique_ptr<fiscal_teste::AmbienteMDFe> mdfe_;
  std::string transp_, numero_;
  int impressoesMDFe_ = 0, eventosImpressos_ = 0;
};

TEST_F(MDFeVenda, EmitidoDaNFeDaVendaComOVeiculoMaisNovoEONumeroSeguinte) {
  EXPECT_EQ(SituacaoMDFeVenda(c(), "NC", numero_), SituacaoMDFe::Nenhum);
  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoSinc"), 1);
  EXPECT_TRUE(mdfe_->svrs.Erros().empty()) << mdfe_->svrs.Erros()[0];
  EXPECT_EQ(campo("SELECT Numero FROM tmdfe WHERE Controle = 1"), "42");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
  EXPECT_EQ(campo("SELECT NumFiscal FROM tarquivofiscal WHERE DocFiscal = 'MDF-E' AND NumOrigem = :pN", {{"pN", numero_}}),
            "000000042");
  EXPECT_EQ(SituacaoMDFeVenda(c(), "NC", numero_), SituacaoMDFe::Transito);
  EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero_}}), "NF-E")
      << "the manifest is not the sale's fiscal document";
  EXPECT_EQ(impressoesMDFe_, 1);

  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero_, "MDF-E");
  ASSERT_TRUE(a);
  std::string erros;
  EXPECT_TRUE(fiscal::ValidarXMLComSchema(a->xml, fiscal::mdfe::teste::kSchemas + "procMDFe_v3.00.xsd", erros)) << erros;
  const fiscal::mdfe::TMDFe m = lido(a->xml);
  EXPECT_EQ(m.procMDFe.cStat, 100);
  EXPECT_EQ(campo("SELECT Protocolo FROM tarquivofiscal WHERE DocFiscal = 'MDF-E'"), m.procMDFe.nProt);
  EXPECT_EQ(m.Ide.nMDF, 42);
  EXPECT_EQ(m.Ide.UFIni, "SP");
  EXPECT_EQ(m.Ide.UFFim, "RJ");
  EXPECT_NE(m.Ide.cMDF, std::stoi(numero_)) << "the numeric code is not the sale number";
  EXPECT_EQ(m.rodo.veicTracao.placa, "BCD2E34");
  EXPECT_EQ(m.rodo.veicTracao.tara, 0) << "an empty tare";
  EXPECT_EQ(m.rodo.veicTracao.capKG, 12000);
  EXPECT_EQ(m.rodo.veicTracao.tpRod, fiscal::trTruck);
  EXPECT_EQ(m.rodo.veicTracao.tpCar, fiscal::tcFechada);
  ASSERT_EQ(m.rodo.veicTracao.condutor.Count(), 1u);
  EXPECT_EQ(m.rodo.veicTracao.condutor[0].CPF, "12345678909");
  ASSERT_EQ(m.infDoc.infMunDescarga.Count(), 1u);
  EXPECT_EQ(m.infDoc.infMunDescarga[0].cMunDescarga, 3304557);
  const auto nfe = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero_, "NF-E");
  ASSERT_EQ(m.infDoc.infMunDescarga[0].infNFe.Count(), 1u);
  EXPECT_EQ(m.infDoc.infMunDescarga[0].infNFe[0].chNFe, vendas::fiscal::ChaveDoXml(nfe->xml));
  EXPECT_EQ(m.tot.vCarga.plain(2), "100.00");
  EXPECT_EQ(m.emit.xNome, "AUTO PECAS TESTE LTDA");

  // A second click reprints the stored manifest: nothing asked, sent or written.
  s_.clear();
  EXPECT_EQ(EmiteMDFeVenda(c(), mdfe_->mdfe, amb_.nfe, pedidoMDFe()), Resultado::Reimpressa);
  EXPECT_TRUE(s_.boxes().empty());
  EXPECT_EQ(impressoesMDFe_, 2);
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoSinc"), 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'MDF-E'"), "1");
}

TEST_F(MDFeVenda, RecusadoNadaGravaEONovoEnvioRefazOMesmoManifesto) {
  std::string primeira;
  mdfe_->svrs.Decisao = [&](const std::string& chave) {
    if (primeira.empty()) primeira = chave;
    return chave == primeira && mdfe_->svrs.Contar("MDFeRecepcaoSinc") == 1 ? 226 : 100;
  };
  EXPECT_EQ(emite(), Resultado::Parada);
  EXPECT_NE(s_.lastText().find("Tentativa de emissão de MDF-e Venda"), std::string::npos) << s_.lastText();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'MDF-E'"), "0");
  EXPECT_EQ(campo("SELECT Numero FROM tmdfe WHERE Controle = 1"), "41") << "the counter moves only when recorded";
  EXPECT_EQ(SituacaoMDFeVenda(c(), "NC", numero_), SituacaoMDFe::Nenhum);
  EXPECT_EQ(impressoesMDFe_, 0);

  s_.clear();
  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero_, "MDF-E");
  ASSERT_TRUE(a);
  EXPECT_EQ(lido(a->xml).infMDFe.Id, "MDFe" + primeira) << "the retry sends the same key";
  EXPECT_EQ(campo("SELECT Numero FROM tmdfe WHERE Controle = 1"), "42");
}

TEST_F(MDFeVenda, JaAutorizadoNaAutoridadeEhGravadoSemNovoEnvio) {
  // The answer to the sending is lost after the authority authorised the manifest.
  mdfe_->svrs.ProcessarAntesDeFalhar = true;
  mdfe_->svrs.FalharProximas("MDFeRecepcaoSinc", fiscal_teste::FalhaMDFe::Malformada);
  const Resultado r = emite();
  s_.clear();
  if (r != Resultado::Emitida) ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoSinc"), 1) << "never sent twice";
  const auto autorizacoes = mdfe_->svrs.Autorizacoes();
  ASSERT_EQ(autorizacoes.size(), 1u);
  EXPECT_EQ(autorizacoes.begin()->second, 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'MDF-E'"), "1");
  EXPECT_EQ(campo("SELECT Numero FROM tmdfe WHERE Controle = 1"), "42");
}

TEST_F(MDFeVenda, ParadasSemVeiculoOuSemNFe) {
  c().execute("DELETE FROM tveictransp");
  EXPECT_EQ(emite(), Resultado::Parada);
  EXPECT_NE(s_.lastText().find("não possui veículo"), std::string::npos) << s_.lastText();
  c().execute("DELETE FROM tarquivofiscal");
  s_.clear();
  EXPECT_EQ(emite(), Resultado::Parada);
  EXPECT_NE(s_.lastText().find("não possui NF-e"), std::string::npos) << s_.lastText();
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoSinc"), 0);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0") << "a stopped issue holds no number";
}

TEST_F(MDFeVenda, EncerramentoGravaOEventoEDepoisSoReimprime) {
  s_.clear();
  EXPECT_EQ(EncerraMDFeVenda(c(), mdfe_->mdfe, pedidoMDFe()), Resultado::Parada) << "no manifest yet";
  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  s_.clear();
  ASSERT_EQ(encerra(), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoEvento"), 1);
  EXPECT_TRUE(mdfe_->svrs.Erros().empty()) << mdfe_->svrs.Erros()[0];
  EXPECT_EQ(SituacaoMDFeVenda(c(), "NC", numero_), SituacaoMDFe::Encerrado);
  EXPECT_EQ(campo("SELECT NumFiscal FROM tarquivofiscal WHERE DocFiscal = 'EVE-E'"), "000000042");
  const auto ev = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero_, "EVE-E");
  ASSERT_TRUE(ev);
  std::string erros;
  EXPECT_TRUE(fiscal::ValidarXMLComSchema(ev->xml, fiscal::mdfe::teste::kSchemas + "procEventoMDFe_v3.00.xsd", erros))
      << erros;
  fiscal::mdfe::TEventoMDFe lidos;
  ASSERT_TRUE(lidos.LerXMLFromString(ev->xml));
  const auto& d = lidos.Evento[0].InfEvento.detEvento;
  EXPECT_EQ(lidos.Evento[0].InfEvento.tpEvento, fiscal::teEncerramento);
  EXPECT_EQ(d.cMun, 3304557);
  EXPECT_EQ(d.cUF, 33) << "the state part of the unloading municipality";
  EXPECT_EQ(d.nProt, lido(vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero_, "MDF-E")->xml).procMDFe.nProt);
  EXPECT_EQ(lidos.Evento[0].RetInfEvento.cStat, 135);

  // Closed: the same command prints the closing, with the event, and sends nothing.
  s_.clear();
  EXPECT_EQ(EncerraMDFeVenda(c(), mdfe_->mdfe, pedidoMDFe()), Resultado::Reimpressa);
  EXPECT_TRUE(s_.boxes().empty());
  EXPECT_EQ(eventosImpressos_, 2);
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoEvento"), 1);
}

TEST_F(MDFeVenda, EncerramentoRecusadoNaoMarcaAVenda) {
  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  mdfe_->svrs.DecisaoEvento = 631;
  s_.clear();
  EXPECT_EQ(encerra(), Resultado::Parada);
  EXPECT_NE(s_.lastText().find("Tentativa de encerramento de MDF-e Venda"), std::string::npos) << s_.lastText();
  EXPECT_EQ(SituacaoMDFeVenda(c(), "NC", numero_), SituacaoMDFe::Transito);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'EVE-E'"), "0");
}

}  // namespace
