/*
 * Exercises the events of a manifest from filling to storage, against the loopback authority. The
 * fixture first has a manifest authorised, because events need its key and protocol; a test then
 * adds events to the component's collection and sends them, and each result lands beside the event
 * it answers. Processed events are saved to a directory of their own, from which the tests read
 * them back and validate them. Other tests feed the event reader directly with XML or INI text, or
 * run the distribution and the queries that return documents and open manifests. Most end by
 * checking that the authority recorded no schema errors.
 */
#include <gtest/gtest.h>

#include "fiscal/mdfe/tests/AmbienteMDFe.h"
#include "fiscal/util/ValidadorSchema.h"

namespace fiscal_teste {
namespace {

using namespace fiscal::mdfe;
using fiscal::mdfe::teste::kSchemas;

// Puts one recorded message on each line, for the text shown when an expectation fails.
std::string Juntar(const std::vector<std::string>& v) {
  std::string r;
  for (const auto& s : v) r += s + "\n";
  return r;
}

// Environment that already has one authorised manifest at the authority. The order matters: the
// key and the protocol are read after the sending, since the protocol comes with the answer, and
// the clock is set to 18:00 last, for the events that follow.
struct AmbienteComManifesto : AmbienteMDFe {
  std::string chave, nProt;
  AmbienteComManifesto() {
    mdfe.Configuracoes().Arquivos().PathEvento = (inst.dir / "eventos").string();
    auto& m = Novo();
    // A constructor cannot use ASSERT, which returns from the function, so a refused manifest is
    // reported here and the test still runs on, with further failures likely to follow from this
    // one.
    EXPECT_TRUE(mdfe.Enviar("1", true));
    chave = m.NumID();
    nProt = m.MDFe().procMDFe.nProt;
    mdfe.Relogio = [] { return teste::DH(2026, 12, 16, 18, 0, 0); };
  }
  // Adds an event with the fields the types have in common and returns a reference to it in the
  // component's collection, so the caller completes detEvento in place. It sets neither cOrgao nor
  // dhEvento. Two events of the same type need different seq values, since the sequence is part of
  // the Id.
  TInfEvento& NovoEvento(fiscal::TfscTpEvento tipo, int seq = 1) {
    auto& e = mdfe.EventoMDFe.Evento.New().InfEvento;
    e.chMDFe = chave;
    e.CNPJCPF = "11222333000181";
    e.tpEvento = tipo;
    e.nSeqEvento = seq;
    e.detEvento.nProt = nProt;
    return e;
  }
};

TEST(MDFeEventos, CadaEventoValidaNoSchemaEEhGravadoComoProcEvento) {
  // One event type with the function that fills the fields particular to it; what NovoEvento has
  // already set is not repeated.
  struct Caso {
    const char* nome;
    fiscal::TfscTpEvento tipo;
    std::function<void(TDetEvento&)> preencher;
  };
  const Caso casos[] = {
      {"cancelamento", fiscal::teCancelamento, [](TDetEvento& d) { d.xJust = "Carga nao embarcada no veiculo"; }},
      {"encerramento", fiscal::teEncerramento,
       [](TDetEvento& d) {
         d.dtEnc = teste::DH(2026, 12, 16, 0, 0, 0);
         d.cUF = 43;
         d.cMun = 4314902;
       }},
      {"condutor", fiscal::teInclusaoCondutor,
       [](TDetEvento& d) {
         d.xNome = "MARIA SOUZA";
         d.CPF = "12345678909";
       }},
      {"inclusao de NF-e", fiscal::teInclusaoDFe,
       [](TDetEvento& d) {
         d.cMunCarrega = 3550308;
         d.xMunCarrega = "SAO PAULO";
         auto& doc = d.infDoc.New();
         doc.cMunDescarga = 4314902;
         doc.xMunDescarga = "PORTO ALEGRE";
         doc.chNFe = teste::Chave(55, 77);
       }},
      {"pagamento", fiscal::tePagamentoOperacao,
       [](TDetEvento& d) {
         d.infViagens.qtdViagens = 1;
         d.infViagens.nroViagem = 1;
         // Borrows the payment of the sample road manifest, so the event carries a complete group
         // without spelling it out here.
         TMDFe m = teste::Manifesto(moRodoviario);
         d.infPag.New() = m.rodo.infANTT.infPag[0];
       }},
      {"confirmacao", fiscal::teConfirmaServMDFe, [](TDetEvento&) {}},
      {"alteracao do pagamento", fiscal::teAlteracaoPagtoServMDFe,
       [](TDetEvento& d) {
         TMDFe m = teste::Manifesto(moRodoviario);
         d.infPag.New() = m.rodo.infANTT.infPag[0];
       }},
  };
  for (const auto& c : casos) {
    // A new environment for each case keeps them apart: a cancelled or closed manifest does not
    // reach the next case, and the events directory must hold exactly one file.
    AmbienteComManifesto a;
    c.preencher(a.NovoEvento(c.tipo).detEvento);
    EXPECT_TRUE(a.mdfe.EnviarEvento(1)) << c.nome;
    EXPECT_TRUE(a.svrs.Erros().empty()) << c.nome << "\n" << Juntar(a.svrs.Erros());
    const auto& ret = a.mdfe.EventoMDFe.Evento[0].RetInfEvento;
    EXPECT_EQ(ret.cStat, 135) << c.nome;
    const auto arquivos = a.Arquivos(a.inst.dir / "eventos", "-procEventoMDFe.xml");
    ASSERT_EQ(arquivos.size(), 1u) << c.nome;
    std::string erros;
    // Validates the file as saved on disk, with event and result together, which the authority's
    // own check of the request does not cover.
    EXPECT_TRUE(fiscal::ValidarXMLComSchema(testing_support::readFile(arquivos[0]),
                                            kSchemas + "procEventoMDFe_v3.00.xsd", erros))
        << c.nome << "\n" << erros;

    // The saved processed event reads back into the event that was sent, with its result.
    TEventoMDFe lido;
    ASSERT_TRUE(lido.LerXML(arquivos[0])) << c.nome;
    ASSERT_EQ(lido.Evento.Count(), 1u) << c.nome;
    const TInfEvento& e = a.mdfe.EventoMDFe.Evento[0].InfEvento;
    const TInfEventoCollectionItem& l = lido.Evento[0];
    EXPECT_EQ(l.InfEvento.Id, e.Id) << c.nome;
    EXPECT_EQ(l.InfEvento.tpEvento, c.tipo) << c.nome;
    EXPECT_EQ(l.InfEvento.chMDFe, a.chave) << c.nome;
    // The fixture leaves cOrgao unset, yet the file must carry 35, the state of the manifest's
    // key.
    EXPECT_EQ(l.InfEvento.cOrgao, 35) << c.nome;
    EXPECT_EQ(l.InfEvento.CNPJCPF, "11222333000181") << c.nome;
    EXPECT_EQ(l.InfEvento.nSeqEvento, 1) << c.nome;
    EXPECT_EQ(l.InfEvento.dhEvento, e.dhEvento) << c.nome;
    EXPECT_EQ(l.InfEvento.versaoEvento, "3.00") << c.nome;
    const TDetEvento& d = l.InfEvento.detEvento;
    EXPECT_EQ(d.descEvento, e.DescEvento()) << c.nome;
    // NovoEvento fills nProt for every type, so this also shows that the driver event leaves it
    // out of the XML.
    EXPECT_EQ(d.nProt, c.tipo == fiscal::teInclusaoCondutor ? "" : a.nProt) << c.nome << ": the driver event has none";
    // From here on the fields are compared for every type. Those the case did not fill must read
    // back as their defaults, so a value read into the wrong field shows up as well.
    EXPECT_EQ(d.xJust, e.detEvento.xJust) << c.nome;
    EXPECT_EQ(d.dtEnc, e.detEvento.dtEnc) << c.nome;
    EXPECT_EQ(d.cUF, e.detEvento.cUF) << c.nome;
    EXPECT_EQ(d.cMun, e.detEvento.cMun) << c.nome;
    EXPECT_EQ(d.xNome, e.detEvento.xNome) << c.nome;
    EXPECT_EQ(d.CPF, e.detEvento.CPF) << c.nome;
    EXPECT_EQ(d.cMunCarrega, e.detEvento.cMunCarrega) << c.nome;
    EXPECT_EQ(d.xMunCarrega, e.detEvento.xMunCarrega) << c.nome;
    // The counts must agree before the loop, which uses the same index on both collections.
    ASSERT_EQ(d.infDoc.Count(), e.detEvento.infDoc.Count()) << c.nome;
    for (std::size_t i = 0; i < d.infDoc.Count(); ++i) {
      EXPECT_EQ(d.infDoc[i].chNFe, e.detEvento.infDoc[i].chNFe) << c.nome;
      EXPECT_EQ(d.infDoc[i].cMunDescarga, e.detEvento.infDoc[i].cMunDescarga) << c.nome;
      EXPECT_EQ(d.infDoc[i].xMunDescarga, e.detEvento.infDoc[i].xMunDescarga) << c.nome;
    }
    EXPECT_EQ(d.infViagens.qtdViagens, e.detEvento.infViagens.qtdViagens) << c.nome;
    EXPECT_EQ(d.infViagens.nroViagem, e.detEvento.infViagens.nroViagem) << c.nome;
    ASSERT_EQ(d.infPag.Count(), e.detEvento.infPag.Count()) << c.nome;
    for (std::size_t i = 0; i < d.infPag.Count(); ++i) {
      // Works on a copy so that the sent event stays unchanged, then levels the one field the XML
      // cannot bring back and compares the payments as a whole.
      TinfPagCollectionItem esperado = e.detEvento.infPag[i];
      esperado.indAltoDesemp = d.infPag[i].indAltoDesemp;  // the events carry no such tag
      EXPECT_TRUE(d.infPag[i] == esperado) << c.nome;
    }
    EXPECT_FALSE(l.signature.DigestValue.empty()) << c.nome;
    EXPECT_FALSE(l.signature.X509Certificate.empty()) << c.nome;
    EXPECT_EQ(l.RetInfEvento.cStat, 135) << c.nome;
    EXPECT_EQ(l.RetInfEvento.nProt, ret.nProt) << c.nome;
    EXPECT_EQ(l.RetInfEvento.tpEvento, c.tipo) << c.nome;
  }
}

// Reads an authority's answer on its own, without the event it replies to: the reader adds an item
// whose result part is filled. Unreadable text returns false, while a missing file throws.
TEST(MDFeEventos, LerXMLDeRespostaSoltaEDeTextoIlegivel) {
  const std::string chave = teste::Chave(58, 5);
  const std::string resposta =
      "<retEventoMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><infEvento Id=\"ID935260000000009\">"
      "<tpAmb>2</tpAmb><verAplic>SVRS-1</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
      "<xMotivo>Evento registrado e vinculado a MDF-e</xMotivo><chMDFe>" + chave + "</chMDFe>"
      "<tpEvento>110112</tpEvento><xEvento>Encerramento</xEvento><nSeqEvento>1</nSeqEvento>"
      "<dhRegEvento>2026-12-16T18:00:05-03:00</dhRegEvento><nProt>935260000000009</nProt></infEvento></retEventoMDFe>";
  TEventoMDFe ev;
  ASSERT_TRUE(ev.LerXMLFromString(resposta));
  ASSERT_EQ(ev.Evento.Count(), 1u);
  const TRetInfEvento& r = ev.Evento[0].RetInfEvento;
  EXPECT_EQ(r.cStat, 135);
  EXPECT_EQ(r.chMDFe, chave);
  EXPECT_EQ(r.tpEvento, fiscal::teEncerramento);
  EXPECT_EQ(r.nProt, "935260000000009");
  // The expected value is the clock time written before the offset, 18:00:05.
  EXPECT_EQ(r.dhRegEvento, teste::DH(2026, 12, 16, 18, 0, 5));
  EXPECT_EQ(r.tpAmb, fiscal::taHomologacao);

  // The same object is reused on purpose, so the count of 1 shows that a failed reading neither
  // adds an item nor drops the one read before. The last text is well-formed XML with an unrelated
  // root.
  for (const char* ilegivel : {"", "<retEventoMDFe><infEvento>", "nao e xml", "<outro/>"}) {
    EXPECT_FALSE(ev.LerXMLFromString(ilegivel)) << ilegivel;
    EXPECT_EQ(ev.Evento.Count(), 1u) << "nothing appended for " << ilegivel;
  }
  EXPECT_THROW(ev.LerXML("/nao/existe-procEventoMDFe.xml"), EventoException);
}

// Only the EVENTO sections are numbered by event. The documents, trips and payments carry no event
// number, so both events receive the same ones. In Comp001001 the first three digits are the
// payment and the last three the component within it.
TEST(MDFeEventos, LerFromIniDoisEventosComOsMesmosDocumentosEPagamentos) {
  const std::string chave = teste::Chave(58, 6);
  const std::string ini =
      "[EVENTO]\nidLote=42\n"
      "[EVENTO001]\nchMDFe=" + chave + "\ncOrgao=35\nCNPJCPF=11222333000181\n"
      "dhEvento=2026-12-16T18:00:00\ntpEvento=110115\nnProt=935260000000001\ncMunCarrega=3550308\n"
      "xMunCarrega=SAO PAULO\n"
      "[EVENTO002]\nchMDFe=" + chave + "\ntpEvento=110116\nnSeqEvento=2\nnProt=935260000000001\n"
      "[EVENTO003]\nchMDFe=\ntpEvento=110111\n"
      "[infDoc0001]\nchNFe=" + teste::Chave(55, 8) + "\ncMunDescarga=4314902\nxMunDescarga=PORTO ALEGRE\n"
      "[infViagens]\nqtdViagens=2\nnroViagem=1\n"
      "[infPag001]\nxNome=PAGADOR SA\nCNPJCPF=11222333000181\nvContrato=1050,00\nindPag=0\nindAntecipaAdiant=1\n"
      "[Comp001001]\nvComp=1050.00\ntpComp=02\n"
      "[infPrazo001001]\nvParcela=1050.00\ndVenc=15/01/2027\n"
      "[infBanc001]\nPIX=\nCNPJIPEF=\ncodBanco=341\ncodAgencia=1234\n";
  TEventoMDFe ev;
  // The count of 2 below would be 3 if the reading kept this item.
  ev.Evento.New();  // replaced by the reading
  ASSERT_TRUE(ev.LerFromIni(ini));
  EXPECT_EQ(ev.idLote, 42);
  ASSERT_EQ(ev.Evento.Count(), 2u) << "the loop stops at the first empty key";
  const TInfEvento& a = ev.Evento[0].InfEvento;
  const TInfEvento& b = ev.Evento[1].InfEvento;
  EXPECT_EQ(a.tpEvento, fiscal::teInclusaoDFe);
  EXPECT_EQ(a.dhEvento, teste::DH(2026, 12, 16, 18, 0, 0));
  EXPECT_EQ(a.nSeqEvento, 1) << "default";
  EXPECT_EQ(a.detEvento.xMunCarrega, "SAO PAULO");
  EXPECT_EQ(b.tpEvento, fiscal::tePagamentoOperacao);
  EXPECT_EQ(b.nSeqEvento, 2);
  EXPECT_EQ(b.COrgao(), 35) << "cOrgao left at 0 reads as the key's state";
  // Both events are held to the same expectations, which proves the shared sections are read again
  // for the second one.
  for (const TInfEvento* e : {&a, &b}) {
    ASSERT_EQ(e->detEvento.infDoc.Count(), 1u);
    EXPECT_EQ(e->detEvento.infDoc[0].chNFe, teste::Chave(55, 8));
    EXPECT_EQ(e->detEvento.infDoc[0].cMunDescarga, 4314902);
    EXPECT_EQ(e->detEvento.infViagens.qtdViagens, 2);
    ASSERT_EQ(e->detEvento.infPag.Count(), 1u);
    const TinfPagCollectionItem& p = e->detEvento.infPag[0];
    // The text is "1050,00" with a decimal comma, while vComp in the same INI uses a point.
    EXPECT_EQ(p.vContrato, teste::D("1050"));
    EXPECT_EQ(p.indAntecipaAdiant, fiscal::tiSim);
    ASSERT_EQ(p.Comp.Count(), 1u);
    EXPECT_EQ(p.Comp[0].tpComp, tcImpostos);
    // The INI does have an infPrazo001001 section; indPag=0 is what makes the reader pass over it.
    EXPECT_TRUE(p.infPrazo.empty()) << "a cash payment reads no instalments";
    EXPECT_EQ(p.infBanc.codBanco, "341");
    EXPECT_EQ(p.infBanc.codAgencia, "1234");
  }
  // An unknown event type, an impossible date and a path with no file behind it must each throw
  // instead of leaving a default value in the event.
  EXPECT_THROW(ev.LerFromIni("[EVENTO001]\nchMDFe=" + chave + "\ntpEvento=999999\n"), fiscal::ERUDaException);
  EXPECT_THROW(ev.LerFromIni("[EVENTO001]\nchMDFe=" + chave + "\ndhEvento=32/13/2026\n"), fiscal::ERUDaException);
  EXPECT_THROW(ev.LerFromIni("/nao/existe.ini"), fiscal::ERUDaException);
}

TEST(MDFeEventos, IdDoEventoComSequencia1E99EOffsetDoEncerramento) {
  // The time zone mode is global to the process. It is fixed here because the test expects the
  // offset -03:00 in the text, and it is set back at the end for later tests. The loop uses EXPECT
  // and not ASSERT, since an ASSERT would return before that reset.
  fiscal::TimeZoneConfGlobal().setModoDeteccao(fiscal::tzPCN);
  // The sequence closes the Id with a varying width: 1 becomes "01" and 99 becomes "099", so the
  // Id for 99 is one character longer.
  for (const auto& [seq, fim] : {std::pair{1, std::string("01")}, std::pair{99, std::string("099")}}) {
    TEventoMDFe ev;
    auto& e = ev.Evento.New().InfEvento;
    e.chMDFe = teste::Chave(58, 1);
    e.CNPJCPF = "11222333000181";
    e.tpEvento = fiscal::teEncerramento;
    e.nSeqEvento = seq;
    e.dhEvento = teste::DH(2026, 12, 16, 18, 0, 0);
    e.detEvento.nProt = "935260000000001";
    e.detEvento.dtEnc = teste::DH(2026, 12, 16, 0, 0, 0);
    e.detEvento.cUF = 35;
    e.detEvento.cMun = 3550308;
    EXPECT_TRUE(ev.GerarXML()) << Juntar(ev.Gerador.ListaDeAlertas);
    EXPECT_EQ(e.Id, "ID110112" + e.chMDFe + fim);
    EXPECT_NE(ev.Gerador.ArquivoFormatoXML.find("<dhEvento>2026-12-16T18:00:00-03:00</dhEvento>"), std::string::npos)
        << ev.Gerador.ArquivoFormatoXML;
  }
  fiscal::TimeZoneConfGlobal().setModoDeteccao(fiscal::tzSistema);
}

// The refusal has to come from the component itself: the authority must have received no event
// request at all.
TEST(MDFeEventos, AlteracaoDePagamentoSemPagamentoEhRecusada) {
  AmbienteComManifesto a;
  a.NovoEvento(fiscal::teAlteracaoPagtoServMDFe);
  try {
    a.mdfe.EnviarEvento(1);
    ADD_FAILURE() << "sent";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("exige um pagamento"), std::string::npos) << e.what();
  }
  EXPECT_EQ(a.svrs.Contar("MDFeRecepcaoEvento"), 0);
}

TEST(MDFeEventos, ResultadoQueNaoConfereOuIlegivelEhFalhaSemArquivo) {
  {
    AmbienteComManifesto a;
    a.NovoEvento(fiscal::teCancelamento).detEvento.xJust = "Carga nao embarcada no veiculo";
    // Swaps the cancellation code for the closing code in the answer. The 16 characters replaced
    // are the 10 of the tag plus the 6 of the code. The answer stays well-formed, so what fails is
    // the match with the event sent, and no file may be saved.
    a.svrs.AlterarRespostaEvento = [](std::string& r) {
      r.replace(r.find("<tpEvento>110111"), 16, "<tpEvento>110112");
    };
    EXPECT_THROW(a.mdfe.EnviarEvento(1), fiscal::ERUDaDFeException);
    EXPECT_NE(a.mdfe.WebServices().EnvEvento.Msg.find("não confere"), std::string::npos);
    EXPECT_TRUE(a.Arquivos(a.inst.dir / "eventos", "-procEventoMDFe.xml").empty());
  }
  {
    AmbienteComManifesto a;
    a.NovoEvento(fiscal::teCancelamento).detEvento.xJust = "Carga nao embarcada no veiculo";
    // Fails one answer, the default count. The event must stay alone in the collection with cStat
    // still 0, so no trace of the broken answer is taken for a result.
    a.svrs.FalharProximas("MDFeRecepcaoEvento", FalhaMDFe::Malformada);
    EXPECT_ANY_THROW(a.mdfe.EnviarEvento(1));
    EXPECT_EQ(a.mdfe.EventoMDFe.Evento.Count(), 1u) << "no event appended";
    EXPECT_EQ(a.mdfe.EventoMDFe.Evento[0].RetInfEvento.cStat, 0);
  }
  {  // a rejection of the authority (an unknown manifest)
    // Uses the environment without a manifest, so the authority does not know the key. Unlike the
    // malformed answer, this one is readable: the call throws but the code 217 is kept in the
    // event's result.
    AmbienteMDFe a;
    auto& e = a.mdfe.EventoMDFe.Evento.New().InfEvento;
    e.chMDFe = teste::Chave(58, 4);
    e.CNPJCPF = "11222333000181";
    e.tpEvento = fiscal::teCancelamento;
    e.detEvento.nProt = "935260000000001";
    e.detEvento.xJust = "Carga nao embarcada no veiculo";
    EXPECT_THROW(a.mdfe.EnviarEvento(1), fiscal::ERUDaDFeException);
    EXPECT_EQ(a.mdfe.EventoMDFe.Evento[0].RetInfEvento.cStat, 217);
  }
}

TEST(MDFeDistribuicao, DocumentosGravadosComNomesSegurosEDentroDoLimite) {
  AmbienteComManifesto a;
  const std::string proc = a.mdfe.Manifestos[0].XMLOriginal();
  // The Id continues after the sequence with path segments. The saved name must stop at "01" and
  // the file must lie in the documents directory.
  const std::string evento =
      "<procEventoMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><eventoMDFe versao=\"3.00\">"
      "<infEvento Id=\"ID110112" + a.chave + "01/../../../fora\"><chMDFe>" + a.chave +
      "</chMDFe></infEvento></eventoMDFe></procEventoMDFe>";
  // The third document is a single character longer than the limit, which tests the boundary
  // itself.
  a.svrs.Distribuir = {{"procMDFe_v3.00.xsd", proc},
                       {"procEventoMDFe_v3.00.xsd", evento},
                       {"procMDFe_v3.00.xsd", std::string(fiscal::kLimiteDocZip + 1, ' ')}};
  ASSERT_TRUE(a.mdfe.DistribuicaoDFe("11222333000181", "0", ""));
  auto& d = a.mdfe.WebServices().DistribuicaoDFe;
  EXPECT_EQ(d.cStat, 138);
  // The refused document keeps its place in docZip with an error text, but gets no file, hence
  // three entries here and two in ListaArqs.
  ASSERT_EQ(d.retDistDFeInt.docZip.size(), 3u);
  EXPECT_FALSE(d.retDistDFeInt.docZip[2].Erro.empty()) << "a document past the limit is not unpacked";
  ASSERT_EQ(d.ListaArqs.size(), 2u);
  EXPECT_EQ(d.ListaArqs[0], a.chave + "-mdfe.xml");
  EXPECT_EQ(d.ListaArqs[1], "110112" + a.chave + "01-procEventoMDFe.xml");
  EXPECT_TRUE(std::filesystem::exists(a.docs / d.ListaArqs[1]));
  EXPECT_FALSE(std::filesystem::exists(a.inst.dir / "fora-procEventoMDFe.xml"));
  EXPECT_TRUE(a.svrs.Erros().empty()) << Juntar(a.svrs.Erros());
}

TEST(MDFeServicosLimites, MensagemAcimaDe1048576CaracteresEhRecusada) {
  // The limit is 1024 * 1024 = 1048576 characters and is itself accepted. One character more is
  // refused, and the message still says 1024 because 1048577 / 1024 is shown in whole Kbytes.
  EXPECT_EQ(ExcessoDaMensagem(1048576), "");
  EXPECT_EQ(ExcessoDaMensagem(1048577),
            "Tamanho do XML de Dados superior a 1024 Kbytes. Tamanho atual: 1024 Kbytes");
}

TEST(MDFeEventos, ConsultaTrazOsEventosEGravaCadaUmPeloSeuId) {
  AmbienteComManifesto a;
  a.NovoEvento(fiscal::teInclusaoCondutor).detEvento.xNome = "MARIA SOUZA";
  a.mdfe.EventoMDFe.Evento[0].InfEvento.detEvento.CPF = "12345678909";
  // Sequence 2 gives the second driver event its own Id, ending in 02 and not 01. With equal Ids
  // the two files of the query would share one name.
  a.NovoEvento(fiscal::teInclusaoCondutor, 2).detEvento.xNome = "JOAO LIMA";
  a.mdfe.EventoMDFe.Evento[1].InfEvento.detEvento.CPF = "12345678909";
  ASSERT_TRUE(a.mdfe.EnviarEvento(3));
  ASSERT_TRUE(a.mdfe.Consultar(a.chave, true));
  auto& c = a.mdfe.WebServices().Consulta;
  EXPECT_EQ(c.procEventoMDFe.size(), 2u);
  ASSERT_EQ(c.ArquivosEventos.size(), 2u);
  EXPECT_NE(c.ArquivosEventos[0].find("110114" + a.chave + "01-procEventoMDFe.xml"), std::string::npos);
  EXPECT_NE(c.ArquivosEventos[1].find("110114" + a.chave + "02-procEventoMDFe.xml"), std::string::npos);
  for (const auto& f : c.ArquivosEventos) {
    std::string erros;
    EXPECT_TRUE(fiscal::ValidarXMLComSchema(testing_support::readFile(f), kSchemas + "procEventoMDFe_v3.00.xsd", erros))
        << erros;
  }
  EXPECT_TRUE(a.svrs.Erros().empty()) << Juntar(a.svrs.Erros());
}

TEST(MDFeEventos, NaoEncerradosAntesEDepoisDoEncerramento) {
  AmbienteComManifesto a;
  ASSERT_TRUE(a.mdfe.ConsultarMDFeNaoEnc("11.222.333/0001-81"));
  // A reference to the service object, which the second query fills again. The checks after the
  // closing therefore read the new answer through the same name, with 111 replaced by 112 and the
  // list emptied.
  auto& c = a.mdfe.WebServices().ConsultaMDFeNaoEnc;
  EXPECT_EQ(c.cStat, 111);
  ASSERT_EQ(c.InfMDFe.size(), 1u);
  EXPECT_EQ(c.InfMDFe[0].chMDFe, a.chave);
  EXPECT_EQ(c.InfMDFe[0].nProt, a.nProt);
  auto& e = a.NovoEvento(fiscal::teEncerramento);
  e.detEvento.dtEnc = teste::DH(2026, 12, 16, 0, 0, 0);
  e.detEvento.cUF = 43;
  e.detEvento.cMun = 4314902;
  ASSERT_TRUE(a.mdfe.EnviarEvento(2));
  // The CNPJ is given with punctuation in the first query and as bare digits here, and both forms
  // are accepted; the three digits at the end must throw.
  ASSERT_TRUE(a.mdfe.ConsultarMDFeNaoEnc("11222333000181"));
  EXPECT_EQ(c.cStat, 112);
  EXPECT_TRUE(c.InfMDFe.empty());
  EXPECT_TRUE(a.svrs.Erros().empty()) << Juntar(a.svrs.Erros());
  EXPECT_THROW(a.mdfe.ConsultarMDFeNaoEnc("123"), fiscal::ERUDaDFeException);
}

}  // namespace
}  // namespace fiscal_teste
