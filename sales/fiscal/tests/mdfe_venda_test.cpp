// A sale's MDF-e issued from its stored NF-e against the loopback SVRS: the vehicle
// taken, the number reserved and recorded only on authorisation, the retry that rebuilds
// the same manifest, the reprint, and the closing event with its own archive row; and the
// rights the sale's fiscal commands check before they do anything.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "BaseFiscal.h"
#include "access/Logado.h"
#include "fiscal/mdfe/MDFeR.h"
#include "fiscal/mdfe/tests/AmbienteMDFe.h"
#include "fiscal/util/ValidadorSchema.h"
#include "lib/Bloqueio.h"
#include "lib/text_helpers.h"
#include "platform/testing/testing.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/CancelamentoVenda.h"
#include "sales/fiscal/ExportacaoXML.h"
#include "sales/fiscal/MDFeVenda.h"
#include "sales/fiscal/TelaFiscal.h"

namespace {

using vendas::fiscal::EmiteMDFeVenda;
using vendas::fiscal::EncerraMDFeVenda;
using vendas::fiscal::Resultado;
using vendas::fiscal::SituacaoMDFe;
using vendas::fiscal::SituacaoMDFeVenda;

// Fixture with a carrier, two vehicles and a sale to RJ whose NF-e is already authorised, which is
// what a manifest is built from. The helpers issue and close the manifest with the confirmation
// already queued.
class MDFeVenda : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    // The counter starts at 41, so the first manifest takes 42.
    c().execute("INSERT INTO tmdfe (Controle, Ambiente, Numero, Emissao) VALUES (1, 'HOMOLOGACAO', 41, '0')");
    c().execute("INSERT INTO ttransp (Nome) VALUES ('TRANSPORTES TESTE')");
    // Reads back the key of the carrier just inserted, which the vehicles and the sale then refer
    // to.
    transp_ = campo("SELECT MAX(Controle) FROM ttransp");
    // Two vehicles: the newest registered one travels.
    for (const char* placa : {"AAA1111", "BCD-2E34"})
      c().execute("INSERT INTO tveictransp (Transportadora, Placa, EstadoVeiculo, Renavam, Tipo, Carroceria, Tara, "
                  "CapKG, CapM3, CPFMotorista, NomeMotorista) VALUES (:pT, :pP, 'SP', '123456789', 'trTruck', "
                  "'tcFechada', NULL, 12000, 40, '12345678909', 'JOSE MOTORISTA')",
                  {{"pT", transp_}, {"pP", std::string(placa)}});
    const auto produto = produtoFiscal("PASTILHA DE FREIO");
    // The customer is in RJ, so the goods leave the company's state, and the extra column ties the
    // sale to the carrier whose vehicle will be chosen.
    numero_ = venda(clienteFiscal("RJ"), {{produto, "100.00"}}, ", Transportadora", ", " + transp_);
    pagamento(numero_, "DINHEIRO", "100.00");
    s_.queueAnswer(ui::Answer::Yes);
    // A fatal failure in SetUp keeps the test body from running, so no test starts without the
    // stored NF-e.
    ASSERT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(55, numero_)), Resultado::Emitida) << s_.lastText();
    s_.clear();
    // The MDF-e installation (its services file) once the sale's NF-e is there.
    mdfe_ = std::make_unique<fiscal_teste::AmbienteMDFe>();
  }
  // Builds the request with a fixed time and a print callback that counts instead of printing: one
  // per call, plus the number of events the printed component carries.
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
  // Queues the confirmation and issues. Tests of a reprint call EmiteMDFeVenda directly, because
  // no question should appear there.
  Resultado emite() {
    s_.queueAnswer(ui::Answer::Yes);
    return EmiteMDFeVenda(c(), mdfe_->mdfe, amb_.nfe, pedidoMDFe());
  }
  Resultado encerra() {
    s_.queueAnswer(ui::Answer::Yes);
    return EncerraMDFeVenda(c(), mdfe_->mdfe, pedidoMDFe());
  }
  // Parses a stored manifest into a fresh object, so the checks do not depend on what the sending
  // component still holds.
  fiscal::mdfe::TMDFe lido(const std::string& xml) {
    fiscal::mdfe::TMDFe m;
    fiscal::mdfe::TMDFeR r(m);
    r.Leitor.Arquivo = xml;
    r.LerXml();
    return m;
  }

  // A pointer because the environment must be created late in SetUp, after the NF-e was issued.
  std::unique_ptr<fiscal_teste::AmbienteMDFe> mdfe_;
  std::string transp_, numero_;
  int impressoesMDFe_ = 0, eventosImpressos_ = 0;
};

TEST_F(MDFeVenda, EmitidoDaNFeDaVendaComOVeiculoMaisNovoEONumeroSeguinte) {
  // With no manifest in the archive the sale's situation is Nenhum. It becomes Transito once the
  // authorised manifest is stored.
  EXPECT_EQ(SituacaoMDFeVenda(c(), "NC", numero_), SituacaoMDFe::Nenhum);
  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  ASSERT_FALSE(s_.boxes().empty());
  EXPECT_EQ(s_.boxes().front().box.text,
            "Voce tem certeza que deseja Gerar o Manifesto de Documento Fiscal Eletronico (Modelo 58)?");
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoSinc"), 1);
  EXPECT_TRUE(mdfe_->svrs.Erros().empty()) << mdfe_->svrs.Erros()[0];
  EXPECT_EQ(campo("SELECT Numero FROM tmdfe WHERE Controle = 1"), "42");
  // The reservation ends with the record, so nothing is left for a later issue to resume.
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
  // The archive holds the manifest together with its protocol, so it is validated against the
  // procMDFe schema and not the one of the bare manifest.
  EXPECT_TRUE(fiscal::ValidarXMLComSchema(a->xml, fiscal::mdfe::teste::kSchemas + "procMDFe_v3.00.xsd", erros)) << erros;
  const fiscal::mdfe::TMDFe m = lido(a->xml);
  EXPECT_EQ(m.procMDFe.cStat, 100);
  EXPECT_EQ(campo("SELECT Protocolo FROM tarquivofiscal WHERE DocFiscal = 'MDF-E'"), m.procMDFe.nProt);
  EXPECT_EQ(m.Ide.nMDF, 42);
  // The route goes from the company's state to the customer's.
  EXPECT_EQ(m.Ide.UFIni, "SP");
  EXPECT_EQ(m.Ide.UFFim, "RJ");
  EXPECT_NE(m.Ide.cMDF, std::stoi(numero_)) << "the numeric code is not the sale number";
  // The second vehicle inserted is the one chosen, and the hyphen of BCD-2E34 is dropped on the
  // way to the XML.
  EXPECT_EQ(m.rodo.veicTracao.placa, "BCD2E34");
  // The vehicle was inserted with a NULL Tara, which is written as 0 and does not stop the issue.
  EXPECT_EQ(m.rodo.veicTracao.tara, 0) << "an empty tare";
  EXPECT_EQ(m.rodo.veicTracao.capKG, 12000);
  // The table stores the type and the body as the texts trTruck and tcFechada, which have to be
  // mapped to the values of the same names.
  EXPECT_EQ(m.rodo.veicTracao.tpRod, fiscal::trTruck);
  EXPECT_EQ(m.rodo.veicTracao.tpCar, fiscal::tcFechada);
  ASSERT_EQ(m.rodo.veicTracao.condutor.Count(), 1u);
  EXPECT_EQ(m.rodo.veicTracao.condutor[0].CPF, "12345678909");
  ASSERT_EQ(m.infDoc.infMunDescarga.Count(), 1u);
  EXPECT_EQ(m.infDoc.infMunDescarga[0].cMunDescarga, 3304557);
  const auto nfe = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero_, "NF-E");
  ASSERT_EQ(m.infDoc.infMunDescarga[0].infNFe.Count(), 1u);
  // The manifest refers to the sale's NF-e by access key, and the expected key is taken from the
  // stored NF-e itself.
  EXPECT_EQ(m.infDoc.infMunDescarga[0].infNFe[0].chNFe, vendas::fiscal::ChaveDoXml(nfe->xml));
  EXPECT_EQ(m.tot.vCarga.plain(2), "100.00");
  EXPECT_EQ(m.emit.xNome, "AUTO PECAS TESTE LTDA");

  // A second click reprints the stored manifest: nothing asked, sent or written.
  s_.clear();
  // No answer is queued for this call: the archived manifest is found first and printed, which
  // leaves the sending count at 1.
  EXPECT_EQ(EmiteMDFeVenda(c(), mdfe_->mdfe, amb_.nfe, pedidoMDFe()), Resultado::Reimpressa);
  EXPECT_TRUE(s_.boxes().empty());
  EXPECT_EQ(impressoesMDFe_, 2);
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoSinc"), 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'MDF-E'"), "1");
}

TEST_F(MDFeVenda, RecusadoNadaGravaEONovoEnvioRefazOMesmoManifesto) {
  std::string primeira;
  // Refuses the first sending with 226 and accepts the rest with 100. On the first call primeira
  // takes the key and the count is 1, giving 226. On the retry the count is 2, giving 100 whatever
  // the key, so the sameness of the key is checked separately below.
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
  // The reservation survives the refusal, so the retry uses the same number and numeric code and
  // arrives at the same key. The Id is that key after the prefix MDFe.
  EXPECT_EQ(lido(a->xml).infMDFe.Id, "MDFe" + primeira) << "the retry sends the same key";
  EXPECT_EQ(campo("SELECT Numero FROM tmdfe WHERE Controle = 1"), "42");
}

TEST_F(MDFeVenda, JaAutorizadoNaAutoridadeEhGravadoSemNovoEnvio) {
  // The answer to the sending is lost after the authority authorised the manifest.
  mdfe_->svrs.ProcessarAntesDeFalhar = true;
  // Only the next reply is spoiled. Because the request is processed before the failure, the
  // authority holds a manifest that the sale does not know about.
  mdfe_->svrs.FalharProximas("MDFeRecepcaoSinc", fiscal_teste::FalhaMDFe::Malformada);
  const Resultado r = emite();
  s_.clear();
  // Either outcome of the first call is accepted: it may find the authorised manifest by itself or
  // leave that to a second call. The checks below hold for both.
  if (r != Resultado::Emitida) ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoSinc"), 1) << "never sent twice";
  const auto autorizacoes = mdfe_->svrs.Autorizacoes();
  ASSERT_EQ(autorizacoes.size(), 1u);
  // The map is by key, so one entry with the value 1 means one manifest, authorised once.
  EXPECT_EQ(autorizacoes.begin()->second, 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'MDF-E'"), "1");
  EXPECT_EQ(campo("SELECT Numero FROM tmdfe WHERE Controle = 1"), "42");
}

TEST_F(MDFeVenda, ParadasSemVeiculoOuSemNFe) {
  c().execute("DELETE FROM tveictransp");
  EXPECT_EQ(emite(), Resultado::Parada);
  EXPECT_NE(s_.lastText().find("não possui veículo"), std::string::npos) << s_.lastText();
  // The vehicles are still missing at this point, yet the message is about the NF-e, so the NF-e
  // is looked for before the vehicle.
  c().execute("DELETE FROM tarquivofiscal");
  s_.clear();
  EXPECT_EQ(emite(), Resultado::Parada);
  EXPECT_NE(s_.lastText().find("não possui NF-e"), std::string::npos) << s_.lastText();
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoSinc"), 0);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0") << "a stopped issue holds no number";
}

TEST_F(MDFeVenda, EncerramentoGravaOEventoEDepoisSoReimprime) {
  s_.clear();
  // Called without a queued answer, since a sale that has no manifest must stop before the
  // question.
  EXPECT_EQ(EncerraMDFeVenda(c(), mdfe_->mdfe, pedidoMDFe()), Resultado::Parada) << "no manifest yet";
  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  s_.clear();
  ASSERT_EQ(encerra(), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(s_.boxes().front().box.text, "Voce tem certeza que deseja Encerrar o Manifesto?");
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoEvento"), 1);
  EXPECT_TRUE(mdfe_->svrs.Erros().empty()) << mdfe_->svrs.Erros()[0];
  EXPECT_EQ(SituacaoMDFeVenda(c(), "NC", numero_), SituacaoMDFe::Encerrado);
  // The closing has an archive row of its own under EVE-E, which carries the manifest's number.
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
  // The code 3304557 begins with 33, the number of the state.
  EXPECT_EQ(d.cUF, 33) << "the state part of the unloading municipality";
  // The event must quote the protocol that authorised the manifest, so it is compared with the one
  // in the stored MDF-e.
  EXPECT_EQ(d.nProt, lido(vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero_, "MDF-E")->xml).procMDFe.nProt);
  // 135 is the authority's status for an event that was registered and linked to its document.
  EXPECT_EQ(lidos.Evento[0].RetInfEvento.cStat, 135);

  // Closed: the same command prints the closing, with the event, and sends nothing.
  s_.clear();
  EXPECT_EQ(EncerraMDFeVenda(c(), mdfe_->mdfe, pedidoMDFe()), Resultado::Reimpressa);
  EXPECT_TRUE(s_.boxes().empty());
  // The count covers the prints since the fixture began: one event from the closing itself and one
  // from this reprint. The print of the issue brought no event.
  EXPECT_EQ(eventosImpressos_, 2);
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoEvento"), 1);
}

TEST_F(MDFeVenda, EncerramentoRecusadoNaoMarcaAVenda) {
  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  // Makes the authority refuse the closing event. The manifest must then stay in Transito and no
  // EVE-E row may be written, so that the closing can be tried again.
  mdfe_->svrs.DecisaoEvento = 631;
  s_.clear();
  EXPECT_EQ(encerra(), Resultado::Parada);
  EXPECT_NE(s_.lastText().find("Tentativa de encerramento de MDF-e Venda"), std::string::npos) << s_.lastText();
  EXPECT_EQ(SituacaoMDFeVenda(c(), "NC", numero_), SituacaoMDFe::Transito);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'EVE-E'"), "0");
}

// The status query, the send and the closing event run on a worker thread under the wait
// screen while the screen repaints; each is recorded once, on the screen's connection.
TEST_F(MDFeVenda, TheAuthorityAnswersOffTheScreensThreadForTheIssueAndTheClosing) {
  TelaQueRepinta tela;
  ui::ScopedService naTela{tela};
  std::vector<ChamadaAutoridade> chamadas;
  // Records each status change that is not the idle one, with what ConfereChamadasForaDaTela needs
  // to compare it with this thread's id.
  mdfe_->mdfe.OnStatusChange = ObservaChamadas(tela, chamadas, fiscal::mdfe::stMDFeIdle);
  tela.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(EmiteMDFeVenda(c(), mdfe_->mdfe, amb_.nfe, pedidoMDFe()), Resultado::Emitida) << tela.lastText();
  // The issue asks the authority about the manifest before sending it, even on the first try. That
  // query is what lets a retry find one that was already authorised.
  ConfereChamadasForaDaTela(chamadas, {fiscal::mdfe::stMDFeConsulta, fiscal::mdfe::stMDFeRecepcao},
                            std::this_thread::get_id());
  EXPECT_EQ(tela.waitMessages(),
            (std::vector<std::string>{"Consultando MDF-e junto a SEFAZ aguarde...", "Enviando MDF-e para a SEFAZ aguarde..."}));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'MDF-E'"), "1");
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoSinc"), 1);

  // Emptied so that the second check sees just the calls of the closing, which sends its event
  // without a query first.
  chamadas.clear();
  tela.clear();
  tela.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(EncerraMDFeVenda(c(), mdfe_->mdfe, pedidoMDFe()), Resultado::Emitida) << tela.lastText();
  mdfe_->mdfe.OnStatusChange = nullptr;
  ConfereChamadasForaDaTela(chamadas, {fiscal::mdfe::stMDFeEvento}, std::this_thread::get_id());
  EXPECT_EQ(tela.waitMessages(), std::vector<std::string>{"Processando encerramento do MDF-e junto a SEFAZ aguarde..."});
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'EVE-E'"), "1");
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoEvento"), 1);
  // Every wait screen that was opened has been closed again.
  EXPECT_EQ(tela.openWaitScreens(), 0);
}

// Adds the cancellation to the manifest fixture. The tests of MDFeVenda are not repeated for it,
// since a TEST_F belongs to the class it names.
class CancelamentoMDFe : public MDFeVenda {
 protected:
  // Queues the confirmation and the justification, then cancels with the date of the day after the
  // issue. The print callback counts the manifests it is handed.
  bool cancela(const std::string& justificativa) {
    vendas::fiscal::PedidoCancelamentoMDFe p;
    p.documento = "NC";
    p.numero = numero_;
    p.hoje = {2026, 12, 17};
    p.agora = fiscal::mdfe::teste::DH(2026, 12, 17, 8, 0, 0);
    p.imprime = [this](fiscal::mdfe::TRUDaMDFe& m) { canceladosImpressos_ += static_cast<int>(m.Manifestos.Count()); };
    s_.queueAnswer(ui::Answer::Yes);
    s_.queueInput(justificativa);
    return vendas::fiscal::CancelaMDFeVenda(c(), mdfe_->mdfe, p);
  }
  std::string ultimoEvento() {
    std::string r;
    // Each match overwrites the one before it, so the result is the last event received, or empty
    // when there was none.
    for (const auto& p : mdfe_->svrs.Pedidos())
      if (p.servico == "MDFeRecepcaoEvento") r = p.dados;
    return r;
  }
  int canceladosImpressos_ = 0;
};

TEST_F(CancelamentoMDFe, OManifestoCanceladoEhArquivadoEANFeDeMesmoNumeroFica) {
  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  const auto emitido = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero_, "MDF-E");
  ASSERT_TRUE(emitido);
  // The sale's NF-e carries the manifest's number too.
  ASSERT_EQ(campo("SELECT NumFiscal FROM tarquivofiscal WHERE DocFiscal = 'NF-E'"), "000000042");
  const std::string venda = "SELECT CONCAT(DocFiscal, ' ', NumFiscal) FROM tvenda WHERE Numero = :pN";
  // The sale's fiscal columns are taken before the cancellation, to show afterwards that they were
  // left alone.
  const std::string colunas = campo(venda, {{"pN", numero_}});
  s_.clear();

  ASSERT_TRUE(cancela("CARGA NAO EMBARCADA NO PRAZO")) << s_.lastText();
  EXPECT_EQ(s_.boxes().front().box.text, "Voce tem certeza que deseja Cancelar o Manifesto?");
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoEvento"), 1);
  EXPECT_TRUE(mdfe_->svrs.Erros().empty()) << mdfe_->svrs.Erros()[0];
  const std::string evento = ultimoEvento();
  // 110111 is the event type of a cancellation. The other two checks tie it to the manifest's
  // protocol and to the typed justification.
  EXPECT_NE(evento.find("<tpEvento>110111</tpEvento>"), std::string::npos) << evento;
  EXPECT_NE(evento.find("<nProt>" + lido(emitido->xml).procMDFe.nProt + "</nProt>"), std::string::npos) << evento;
  EXPECT_NE(evento.find("<xJust>CARGA NAO EMBARCADA NO PRAZO</xJust>"), std::string::npos) << evento;

  EXPECT_EQ(campo("SELECT CONCAT(DocOrigem, NumOrigem, ' ', DocFiscal, ' ', NumFiscal, ' ', Justificativa, ' ', Data) "
                  "FROM tarquivofiscalcanc"),
            "NC" + numero_ + " MDF-E 000000042 CARGA NAO EMBARCADA NO PRAZO 2026-12-17");
  // What is archived is the authorised manifest as it was stored, not the cancellation event.
  EXPECT_EQ(campo("SELECT ArquivoFiscal FROM tarquivofiscalcanc"), emitido->xml);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'MDF-E'"), "0");
  // Both documents have the number 000000042, so removing by number alone would take the NF-e as
  // well.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'NF-E'"), "1");
  EXPECT_EQ(campo(venda, {{"pN", numero_}}), colunas) << "the manifest is not among the sale's fiscal columns";
  // The situation goes back to Nenhum, the state the sale had before its first manifest.
  EXPECT_EQ(SituacaoMDFeVenda(c(), "NC", numero_), SituacaoMDFe::Nenhum);
  EXPECT_EQ(canceladosImpressos_, 1);
  // The fallback "?" separates a lock that was read as empty from one that could not be read at
  // all.
  EXPECT_EQ(lib::LeBloqueio(c(), "Venda", numero_).value_or("?"), "") << "the sale's lock is released";
}

TEST_F(CancelamentoMDFe, RecusasNadaGravam) {
  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  db::Connection outra;
  // Plays another workstation: a lock on the sale taken through this connection belongs to a
  // different session.
  outra.connect(db_.params());
  // prepara creates the obstacle and desfaz removes it, so that one case does not spoil the next.
  // eventos is how many requests should reach the authority: 1 for its own refusal and 0 for the
  // ones stopped before it. "CARGA ERRADA 1" has 14 characters, one below the minimum.
  struct Caso {
    const char* nome;
    std::function<void()> prepara, desfaz;
    const char* justificativa;
    const char* mensagem;
    int eventos;
  } casos[] = {
      {"justificativa curta", [] {}, [] {}, "CARGA ERRADA 1", "Obrigatorio justificar com no minimo 15 digitos.", 0},
      {"venda de outra estacao", [&] { ASSERT_TRUE(lib::TomaBloqueio(outra, "Venda", numero_, "A")); },
       [&] { lib::LiberaBloqueio(outra, "Venda", numero_); }, "CARGA NAO EMBARCADA NO PRAZO", "sendo alterada", 0},
      {"recusa da autoridade", [&] { mdfe_->svrs.DecisaoEvento = 218; }, [&] { mdfe_->svrs.DecisaoEvento = 135; },
       "CARGA NAO EMBARCADA NO PRAZO", "Ação: Tentativa de cancelamento de MDF-e Venda.", 1},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    // The authority's counter runs across the cases, so each one is measured by its difference.
    const int antes = mdfe_->svrs.Contar("MDFeRecepcaoEvento");
    s_.clear();
    k.prepara();
    EXPECT_FALSE(cancela(k.justificativa));
    // Undone before the checks, so the situation is read with the lock already released and the
    // authority's answer restored.
    k.desfaz();
    EXPECT_TRUE(s_.shownContaining(k.mensagem)) << s_.lastText();
    EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoEvento") - antes, k.eventos);
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
    EXPECT_EQ(SituacaoMDFeVenda(c(), "NC", numero_), SituacaoMDFe::Transito);
    EXPECT_EQ(canceladosImpressos_, 0);
  }
}

TEST_F(CancelamentoMDFe, TheAuthorityAnswersOffTheScreensThreadForTheCancellation) {
  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  TelaQueRepinta tela;
  ui::ScopedService naTela{tela};
  std::vector<ChamadaAutoridade> chamadas;
  mdfe_->mdfe.OnStatusChange = ObservaChamadas(tela, chamadas, fiscal::mdfe::stMDFeIdle);
  vendas::fiscal::PedidoCancelamentoMDFe p;
  p.documento = "NC";
  p.numero = numero_;
  p.hoje = {2026, 12, 17};
  p.agora = fiscal::mdfe::teste::DH(2026, 12, 17, 8, 0, 0);
  tela.queueAnswer(ui::Answer::Yes);
  tela.queueInput(std::string("CARGA NAO EMBARCADA NO PRAZO"));
  ASSERT_TRUE(vendas::fiscal::CancelaMDFeVenda(c(), mdfe_->mdfe, p)) << tela.lastText();
  mdfe_->mdfe.OnStatusChange = nullptr;
  // A cancellation makes three calls: it queries the manifest, sends the event and queries again.
  // Each has its own wait screen with the same text, hence the three equal messages.
  ConfereChamadasForaDaTela(chamadas,
                            {fiscal::mdfe::stMDFeConsulta, fiscal::mdfe::stMDFeEvento, fiscal::mdfe::stMDFeConsulta},
                            std::this_thread::get_id());
  EXPECT_EQ(tela.waitMessages(), std::vector<std::string>(3, "Processando cancelamento do MDF-e junto a SEFAZ aguarde..."));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc WHERE DocFiscal = 'MDF-E'"), "1");
  EXPECT_EQ(mdfe_->svrs.Contar("MDFeRecepcaoEvento"), 1);
}

TEST_F(MDFeVenda, ExportacaoEmXMLEPDF) {
  testing_support::TempDir dir;
  struct Dialogo {
    std::string titulo, filtro, sugestao;
  };
  std::vector<Dialogo> dialogos;
  std::string escolhido;
  vendas::fiscal::PedidoExportacao p;
  p.tipo = "MDF-E";
  p.documento = "NC";
  p.numero = numero_;
  // Stands in for the save dialog: it logs what it was asked and returns escolhido. The variable
  // is captured by reference, so the test picks the next path by assigning to it.
  p.escolhe = [&](const std::string& t, const std::string& f, const std::string& s) -> std::optional<std::string> {
    dialogos.push_back({t, f, s});
    return escolhido;
  };
  // No manifest: nothing asked, nothing written.
  escolhido = (dir.path() / "nada.xml").string();
  // The archive is consulted before the dialog, so a sale without a manifest returns false with
  // nothing logged.
  EXPECT_FALSE(vendas::fiscal::ExportaDocumentoVenda(c(), p));
  EXPECT_TRUE(dialogos.empty());

  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero_, "MDF-E");
  ASSERT_TRUE(a);
  const std::string chave = lido(a->xml).procMDFe.chMDFe;
  ASSERT_EQ(chave.size(), 44u);
  s_.clear();
  escolhido = (dir.path() / "manifesto.xml").string();
  ASSERT_TRUE(vendas::fiscal::ExportaDocumentoVenda(c(), p)) << s_.lastText();
  ASSERT_EQ(dialogos.size(), 1u);
  EXPECT_EQ(dialogos[0].titulo, "Exportar MDF-Eletronico no formato XML");
  EXPECT_EQ(dialogos[0].filtro, "Arquivos *.xml|*.xml");
  // The suggested name is made of the document, its nine-digit number and the access key.
  EXPECT_EQ(dialogos[0].sugestao, "MDF-E 000000042 - " + chave + ".xml");
  const std::string xml = testing_support::readFile(dir.path() / "manifesto.xml");
  std::string erros;
  EXPECT_TRUE(fiscal::ValidarXMLComSchema(xml, fiscal::mdfe::teste::kSchemas + "procMDFe_v3.00.xsd", erros)) << erros;
  EXPECT_EQ(lido(xml).procMDFe.chMDFe, chave);
  EXPECT_EQ(s_.lastText(), "Parabens arquivo XML do MDF-Eletronico foi exportado com sucesso.");

  p.pdf = true;
  // Given without an extension on purpose: the file is read back below as manifesto.pdf, so the
  // export adds it.
  escolhido = (dir.path() / "manifesto").string();
  ASSERT_TRUE(vendas::fiscal::ExportaDocumentoVenda(c(), p)) << s_.lastText();
  ASSERT_EQ(dialogos.size(), 2u);
  EXPECT_EQ(dialogos[1].titulo, "Exportar MDF-Eletronico no formato PDF");
  EXPECT_EQ(dialogos[1].filtro, "Arquivos *.pdf|*.pdf");
  // Unlike the XML suggestion, this one carries no extension.
  EXPECT_EQ(dialogos[1].sugestao, "MDF-E 000000042 - " + chave);
  // rfind with position 0 can match only at the start, so the result 0 means the file begins with
  // the PDF signature.
  EXPECT_EQ(testing_support::readFile(dir.path() / "manifesto.pdf").rfind("%PDF", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / (chave + "-mdfe.pdf"))) << "the print's own name is moved";
  EXPECT_EQ(s_.lastText(), "Parabens arquivo PDF do MDF-Eletronico foi exportado com sucesso.");
}

TEST_F(MDFeVenda, MenuSegueOsArquivosDaVenda) {
  QWidget janela;
  auto* barra = new QMenuBar(&janela);
  const vendas::fiscal::VendaFiscal v{"NC", numero_, ""};
  // The menu asks for the current sale through the callback when it needs it. The bar is a child
  // of janela, which deletes it at the end of the test.
  QMenu* menu = vendas::fiscal::CriaMenuMDFe(c(), barra, &janela, [&] { return v; }, {});
  QStringList itens;
  // Separators have no text of their own, so they are shown as "-" to compare the whole layout in
  // one list.
  for (auto* a : menu->actions()) itens << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(itens, (QStringList{"Exportar MDF-e", "-", "Eventos MDF-e", "-", "Emitir M&DF-e"}));
  // The entries are found by object name, because their texts change with the situation of the
  // manifest.
  auto* exportar = menu->findChild<QMenu*>("ExportarMDFe1");
  auto* eventos = menu->findChild<QMenu*>("EventosMDFe1");
  ASSERT_TRUE(exportar && eventos);
  QStringList formatos, eventosItens;
  for (auto* a : exportar->actions()) formatos << a->text();
  for (auto* a : eventos->actions()) eventosItens << a->text();
  EXPECT_EQ(formatos, (QStringList{"Formato XML", "Formato PDF"}));
  EXPECT_EQ(eventosItens, (QStringList{"Cancelar MDF-e", "Encerrar MDF-e"}));
  auto* cancelar = menu->findChild<QAction*>("CancelarMDFe1");
  auto* encerrar = menu->findChild<QAction*>("EncerrarMDFe1");
  auto* emitir = menu->findChild<QAction*>("EmitirMDFe1");
  ASSERT_TRUE(cancelar && encerrar && emitir);

  struct Estado {
    const char* momento;
    bool exportar, eventos, cancelar;
    const char *encerrar, *emitir;
  };
  // Refreshes the menu from the archive and compares it with the expected state. It is called
  // after each step, on the same menu, to show that texts and enabling follow the sale.
  const auto confere = [&](const Estado& e) {
    SCOPED_TRACE(e.momento);
    vendas::fiscal::VerificaMenuMDFe(c(), menu, v);
    EXPECT_EQ(exportar->isEnabled(), e.exportar);
    EXPECT_EQ(eventos->isEnabled(), e.eventos);
    EXPECT_EQ(cancelar->isEnabled(), e.cancelar);
    EXPECT_EQ(encerrar->text().toStdString(), e.encerrar);
    EXPECT_EQ(emitir->text().toStdString(), e.emitir);
  };
  // Cancelar is enabled by itself here, but it sits in the Eventos submenu, which is disabled
  // while there is no manifest.
  confere({"sem manifesto", false, false, true, "Encerrar MDF-e", "Emitir M&DF-e"});
  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  // Once a manifest is stored, the entry that issued it becomes the one that prints it.
  confere({"em transito", true, true, true, "Encerrar MDF-e", "&Imprimir MDF-e"});
  ASSERT_EQ(encerra(), Resultado::Emitida) << s_.lastText();
  // After the closing a cancellation is no longer offered, and the closing entry turns into its
  // reprint.
  confere({"encerrado", true, true, false, "Imp. Encerramento MDF-e", "&Imprimir MDF-e"});
}

// A user whose role lacks the right is refused before anything is asked, sent or
// written: the cancellations, the imports, the voiding of a reserved number and the
// closing of the manifest. With the right, the closing goes on to its question.
TEST_F(MDFeVenda, AUserWithoutTheRightIsRefusedAndNothingIsWritten) {
  ASSERT_EQ(emite(), Resultado::Emitida) << s_.lastText();
  // A role without full access, so the rights of each function decide what it may do.
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', 'N')");
  // Registers a function of a form and denies it to role 2. Two cases share the right Botao
  // Excluir of TF_Venda, so the function row is inserted only when it is absent. Selecting from
  // DUAL is what allows that condition on a row of constants.
  const auto semDireito = [&](const char* funcao, const char* tela) {
    c().execute("INSERT INTO tfuncao (Nome, Formulario) SELECT :pN, :pF FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM "
                "tfuncao WHERE Nome = :pN AND Formulario = :pF)",
                {{"pN", std::string(funcao)}, {"pF", std::string(tela)}});
    c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, 'N' FROM tfuncao WHERE "
                "Nome = :pN AND Formulario = :pF",
                {{"pN", std::string(funcao)}, {"pF", std::string(tela)}});
  };
  QWidget janela;
  auto* barra = new QMenuBar(&janela);
  const vendas::fiscal::VendaFiscal v{"NC", numero_, ""};
  QMenu* menu = vendas::fiscal::CriaMenuMDFe(c(), barra, &janela, [&] { return v; }, {});
  // Refreshed while the manifest is in transit, so the closing entry is enabled and a later
  // refusal comes from the right and not from a disabled action.
  vendas::fiscal::VerificaMenuMDFe(c(), menu, v);
  auto* encerrar = menu->findChild<QAction*>("EncerrarMDFe1");
  ASSERT_TRUE(encerrar && encerrar->isEnabled());

  struct Caso {
    const char* nome;
    const char *funcao, *tela;
    std::function<bool()> acao;
  };
  const Caso casos[] = {
      {"cancelamento da NF-e", "Botao Excluir", "TF_Venda",
       [&] { return vendas::fiscal::CancelaDocumentoFiscal(c(), "NF-E", v, "TF_Venda", &janela); }},
      {"cancelamento do MDF-e", "Botao Excluir", "TF_Venda",
       [&] { return vendas::fiscal::CancelaDocumentoFiscal(c(), "MDF-E", v, "TF_Venda", &janela); }},
      {"cancelamento da NFS-e", "Botao Emitir NFS-e", "TF_Venda",
       [&] { return vendas::fiscal::CancelaDocumentoFiscal(c(), "NFS-E", v, "TF_Venda", &janela); }},
      {"importacao de NF-e", "Botao Emitir NF-e", "TF_Venda",
       [&] { return vendas::fiscal::ImportaDocumentoFiscal(c(), "NF-E", v, "TF_Venda", &janela); }},
      {"importacao de NFC-e", "Botao Emitir NFC-e", "TF_Venda",
       [&] { return vendas::fiscal::ImportaDocumentoFiscal(c(), "NFC-E", v, "TF_Venda", &janela); }},
      {"inutilizacao da NF-e", "NF-e Inutilizar Numeracao", "TF_SATStatusOperacional",
       [&] { return vendas::fiscal::InutilizaReservaFiscal(c(), "NF-E", v, &janela); }},
      {"inutilizacao da NFC-e", "NFC-e Inutilizar Numeracao", "TF_SATStatusOperacional",
       [&] { return vendas::fiscal::InutilizaReservaFiscal(c(), "NFC-E", v, &janela); }},
      {"encerramento do MDF-e", "Botao Emitir MDF-e", "TF_Venda", [&] {
         // A menu action returns nothing, so the lambda gives a fixed false to fit the table. For
         // this case the proof lies in the message and the unchanged snapshot.
         encerrar->trigger();
         return false;
       }},
  };
  for (const auto& k : casos) semDireito(k.funcao, k.tela);
  // PapelLogado is global. The destructor puts it back to 0 even when an ASSERT leaves the test
  // early, so later tests do not run under the restricted role.
  struct VoltaPapel {
    ~VoltaPapel() { PapelLogado = 0; }
  } volta;
  PapelLogado = 2;
  // Puts into one text whatever a command could have changed: the sale's columns and lock, the
  // archive rows, the cancelled and reserved counts and the events received by both authorities.
  // IFNULL is needed because CONCAT gives NULL as soon as one part is NULL.
  const auto retrato = [&] {
    return campo("SELECT CONCAT(IFNULL(DocFiscal, ''), '|', IFNULL(NumFiscal, ''), '|', IFNULL(Edit, '')) FROM tvenda "
                 "WHERE Numero = :pN",
                 {{"pN", numero_}}) +
           " " + campo("SELECT GROUP_CONCAT(CONCAT(DocFiscal, NumFiscal) ORDER BY Controle) FROM tarquivofiscal") + " " +
           campo("SELECT COUNT(*) FROM tarquivofiscalcanc") + " " + campo("SELECT COUNT(*) FROM tnotareservada") + " " +
           std::to_string(amb_.estado.Contar("NFeRecepcaoEvento4") + amb_.estado.Contar("NFeInutilizacao4")) + " " +
           std::to_string(mdfe_->svrs.Contar("MDFeRecepcaoEvento"));
  };
  const auto antes = retrato();
  for (const auto& k : casos) {
    s_.clear();
    EXPECT_FALSE(k.acao()) << k.nome;
    // Exactly one box, the refusal: a question asked before the right was checked would make it
    // two.
    ASSERT_EQ(s_.boxes().size(), 1u) << k.nome << ": " << s_.lastText();
    EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.") << k.nome;
    EXPECT_EQ(retrato(), antes) << k.nome;
  }
  EXPECT_EQ(SituacaoMDFeVenda(c(), "NC", numero_), SituacaoMDFe::Transito);
  // The service invoice is cancelled under the right that issues it, whatever the
  // sale's delete right says.
  c().execute("UPDATE tpapelfuncao SET Habilitado = 'S' WHERE Funcao = (SELECT Controle FROM tfuncao WHERE Nome = "
              "'Botao Excluir' AND Formulario = 'TF_Venda')");
  s_.clear();
  // Botao Excluir has just been granted, but the service invoice depends on Botao Emitir NFS-e,
  // which is still denied.
  EXPECT_FALSE(vendas::fiscal::CancelaDocumentoFiscal(c(), "NFS-E", v, "TF_Venda", &janela));
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  EXPECT_EQ(retrato(), antes);

  c().execute("UPDATE tpapelfuncao SET Habilitado = 'S' WHERE Funcao = (SELECT Controle FROM tfuncao WHERE Nome = "
              "'Botao Emitir MDF-e' AND Formulario = 'TF_Venda')");
  s_.clear();
  // Answering No lets the test see that the question is reached with the right granted, while the
  // closing itself does not happen and the snapshot stays the same.
  s_.queueAnswer(ui::Answer::No);
  encerrar->trigger();
  EXPECT_TRUE(s_.shownContaining("Voce tem certeza que deseja Encerrar o Manifesto?")) << s_.lastText();
  EXPECT_EQ(retrato(), antes);
}

}  // namespace
