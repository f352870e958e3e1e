/*
 * Exercises the services around a note's authorisation: events, voiding of number ranges, document
 * distribution, CSC administration, the generic envelope, the Integrador and the NFC-e. Tests that
 * send build an AmbienteNFe, whose component nfe talks to local authorities, mainly estado for the
 * state and an for the national environment, which keep the requests they got and the errors they
 * found. An event is filled in EventoNFe, sent by EnviarEvento, and read back from RetInfEvento
 * and from the files saved. Tests of the writer alone use a bare TEventoNFe and need no server.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "fiscal/nfe/Gzip.h"
#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/ValidadorSchema.h"
#include "platform/testing/caminhos.h"

namespace {
using namespace fiscal;
using fiscal_teste::AmbienteNFe;
using fiscal_teste::Falha;

// Ends with a slash, since the schema's file name is appended directly.
const std::string kSchemas = testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/";

// Returns the message of the exception f throws, or an empty string when it throws none, so tests
// read an empty result as success. An exception not derived from std::exception passes through and
// fails the test by itself.
std::string Falhou(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Turns what the authority noted against the requests into test failures, under the authority's
// name. Called after the requests of a test, because it sees what was noted up to that moment.
void SemErros(const fiscal_teste::AutoridadeTeste& s) {
  for (const auto& e : s.Erros()) ADD_FAILURE() << s.Nome() << ": " << e;
}

// Searches pasta and its subfolders for names ending in fim. With the error code given, a folder
// that does not exist yields an empty list instead of an exception. The order of the result is the
// file system's, so tests check the size before they use the first entry.
std::vector<std::filesystem::path> ArquivosCom(const std::filesystem::path& pasta, const std::string& fim) {
  std::vector<std::filesystem::path> r;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(pasta, ec)) {
    const std::string n = e.path().filename().string();
    // The length is compared first: a name shorter than the ending would make the unsigned
    // subtraction wrap round and compare throw.
    if (n.size() >= fim.size() && n.compare(n.size() - fim.size(), fim.size(), fim) == 0) r.push_back(e.path());
  }
  return r;
}

// An authorised note loaded back from its file, as the screens cancel it.
void NotaAutorizada(AmbienteNFe& a, int nNF) {
  // The number also tells the notes of different tests apart when a failure is read.
  a.NovaNota(nNF);
  // A failed ASSERT leaves this helper and not the test that called it, which goes on with the
  // failure already recorded. The third argument asks for the synchronous mode.
  ASSERT_TRUE(a.nfe.Enviar("1", false, true));
  // Taken before Clear, which removes the note the name comes from.
  const std::string arquivo = a.nfe.NotasFiscais[0].CalcularNomeArquivoCompleto();
  a.nfe.NotasFiscais.Clear();
  ASSERT_EQ(a.nfe.NotasFiscais.LoadFromFile(arquivo), 1);
}

TEST(Evento, CancelamentoRegistraEGuardaOProcEvento) {
  AmbienteNFe a;
  NotaAutorizada(a, 1101);
  const std::string chave = a.nfe.NotasFiscais[0].NumID();
  ASSERT_TRUE(a.nfe.Cancelamento("CLIENTE DESISTIU DA COMPRA", 42));
  // Refers to the event inside the component's list, so it also shows what the component writes
  // there; the checks after the status query still read it.
  const TItemEvento& e = a.nfe.EventoNFe.Evento.at(0);
  EXPECT_EQ(e.RetInfEvento.cStat, 135);
  EXPECT_EQ(e.InfEvento.detEvento.nProt, a.nfe.NotasFiscais[0].NFe().procNFe.nProt);
  // 54 characters: "ID", the 6 digits of the event type, the 44 of the key and the 2 of the
  // sequence.
  EXPECT_EQ(e.InfEvento.id.size(), 54u);
  const auto procs = ArquivosCom(a.inst.dir / "eventos", "-procEventoNFe.xml");
  ASSERT_EQ(procs.size(), 1u);
  // The identifier without its "ID" prefix, then the suffix: type 110111, the key, sequence 01.
  EXPECT_EQ(procs[0].filename().string(), "110111" + chave + "01-procEventoNFe.xml");
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(testing_support::readFile(procs[0]), kSchemas + "procEventoNFe_v1.00.xsd", erros))
      << erros;
  // The next status query brings the cancellation into the loaded note, and its
  // protocol; with AtualizarXMLCancelado the note's protocol fields take it too.
  const std::string nProtNota = a.nfe.NotasFiscais[0].NFe().procNFe.nProt;
  // Set before the query, which is the step that updates the loaded note.
  a.nfe.Configuracoes().Geral().AtualizarXMLCancelado = true;
  EXPECT_TRUE(a.nfe.Consultar("", true));
  EXPECT_TRUE(a.nfe.NotasFiscais[0].Cancelada());
  EXPECT_EQ(a.nfe.WebServices().Consulta.Protocolo, e.RetInfEvento.nProt);
  // The two protocols have to differ, or the checks before and after this one would hold even with
  // the note's own protocol left in place.
  EXPECT_NE(e.RetInfEvento.nProt, nProtNota);
  EXPECT_EQ(a.nfe.NotasFiscais[0].NFe().procNFe.nProt, e.RetInfEvento.nProt);
  // The query's event is read whole: the signed request and the authority's result.
  const auto& consultados = a.nfe.WebServices().Consulta.Retorno.procEventoNFe;
  ASSERT_EQ(consultados.size(), 1u);
  EXPECT_EQ(consultados[0].InfEvento.id, e.InfEvento.id);
  EXPECT_EQ(consultados[0].InfEvento.tpEvento, teCancelamento);
  EXPECT_EQ(consultados[0].InfEvento.detEvento.xJust, "CLIENTE DESISTIU DA COMPRA");
  // The event's request carries the protocol of the note it cancels, while its result carries the
  // protocol of the cancellation itself; the two are not interchangeable.
  EXPECT_EQ(consultados[0].InfEvento.detEvento.nProt, nProtNota);
  EXPECT_EQ(consultados[0].RetInfEvento.cOrgao, 35);
  EXPECT_EQ(consultados[0].RetInfEvento.xEvento, e.RetInfEvento.xEvento);
  EXPECT_FALSE(consultados[0].RetInfEvento.xEvento.empty());
  EXPECT_EQ(consultados[0].RetInfEvento.XML.rfind("<retEvento", 0), 0u);
  // The note's file stays the signed note with its authorisation; the note and its
  // cancellation are saved together beside it.
  const std::string nota = testing_support::readFile(a.nfe.NotasFiscais[0].CalcularNomeArquivoCompleto());
  EXPECT_TRUE(ValidarXMLComSchema(nota, kSchemas + "procNFe_v4.00.xsd", erros)) << erros;
  EXPECT_NE(nota.find("<nProt>" + nProtNota + "</nProt>"), std::string::npos);
  const auto dfe = ArquivosCom(a.inst.dir / "nfe", chave + "-NFeDFe.xml");
  ASSERT_EQ(dfe.size(), 1u);
  const std::string conjunto = testing_support::readFile(dfe[0]);
  // The file and the RetNFeDFe field hold the same text, so a caller can use either.
  EXPECT_EQ(conjunto, a.nfe.WebServices().Consulta.RetNFeDFe);
  EXPECT_NE(conjunto.find("<NFeDFe><procNFe versao=\"4.00\"><NFe xmlns"), std::string::npos) << conjunto;
  EXPECT_NE(conjunto.find("<nProt>" + nProtNota + "</nProt>"), std::string::npos);
  // The event follows the note's closing tag with nothing in between.
  EXPECT_NE(conjunto.find("</procNFe><procEventoNFe versao=\"4.00\"><evento"), std::string::npos) << conjunto;
  EXPECT_NE(conjunto.find("<tpEvento>110111</tpEvento>"), std::string::npos);
  EXPECT_NE(conjunto.find("<nProt>" + e.RetInfEvento.nProt + "</nProt>"), std::string::npos);
  // A second copy of the event document, under docs, written when the query's answer is taken
  // apart; the one found earlier under eventos came from sending the event. Both follow the same
  // naming rule.
  const auto extraidos = ArquivosCom(a.docs, "-procEventoNFe.xml");
  ASSERT_EQ(extraidos.size(), 1u);
  EXPECT_EQ(extraidos[0].filename().string(), "110111" + chave + "01-procEventoNFe.xml");
  EXPECT_TRUE(ValidarXMLComSchema(testing_support::readFile(extraidos[0]), kSchemas + "procEventoNFe_v1.00.xsd", erros))
      << erros;
  EXPECT_EQ(a.estado.Contar("NFeRecepcaoEvento4"), 1);
  // A cancellation belongs to the state that authorised the note, so the national environment
  // receives nothing.
  EXPECT_EQ(a.an.Contar("NFeRecepcaoEvento4"), 0);
  SemErros(a.estado);
}

TEST(Evento, ResultadosCasamPorChaveTipoESequencia) {
  AmbienteNFe a;
  NotaAutorizada(a, 1201);
  const std::string chave = a.nfe.NotasFiscais[0].NumID();
  // Both events share key and type and differ in sequence alone, so a result matched on less than
  // the three would land on the wrong event.
  for (int seq : {1, 2}) {
    TItemEvento& e = a.nfe.EventoNFe.New();
    e.InfEvento.chNFe = chave;
    e.InfEvento.tpEvento = teCCe;
    e.InfEvento.nSeqEvento = seq;
    e.InfEvento.dhEvento = fiscal::teste::Momento(2025, 3, 11, 9, 0, seq);
    e.InfEvento.detEvento.xCorrecao = "CORRECAO NUMERO " + std::to_string(seq) + " DO ENDERECO";
  }
  ASSERT_TRUE(a.nfe.EnviarEvento(7));
  ASSERT_EQ(a.nfe.EventoNFe.Evento.size(), 2u);
  // Equal protocols here would mean that one result was copied to both events.
  EXPECT_NE(a.nfe.EventoNFe.Evento[0].RetInfEvento.nProt, a.nfe.EventoNFe.Evento[1].RetInfEvento.nProt);
  EXPECT_EQ(a.nfe.EventoNFe.Evento[0].RetInfEvento.nSeqEvento, 1);
  EXPECT_EQ(a.nfe.EventoNFe.Evento[1].RetInfEvento.nSeqEvento, 2);
  EXPECT_EQ(ArquivosCom(a.inst.dir / "eventos", "-procEventoNFe.xml").size(), 2u);

  // Sequence 2 again and a new sequence 3: the batch fails naming the rejected event;
  // the registered one is still saved.
  a.nfe.EventoNFe.Evento[0].InfEvento.nSeqEvento = 3;
  const std::string erro = Falhou([&] { a.nfe.EnviarEvento(8); });
  EXPECT_NE(erro.find("110110 " + chave + " seq 2: 573"), std::string::npos) << erro;
  // The accepted event stays out of the message, so the caller can tell what has to be corrected.
  EXPECT_EQ(erro.find("seq 3"), std::string::npos) << erro;
  EXPECT_EQ(a.nfe.EventoNFe.Evento[0].RetInfEvento.cStat, 135);
  // The two files of the first batch plus the one for sequence 3.
  EXPECT_EQ(ArquivosCom(a.inst.dir / "eventos", "-procEventoNFe.xml").size(), 3u);
  SemErros(a.estado);
}

TEST(Evento, CartaDeCorrecaoPreparadaPeloChamadorERecibo) {
  AmbienteNFe a;
  NotaAutorizada(a, 1251);
  // Letters are prepared in a list of their own, CartaCorrecao; EnviarCartaCorrecao brings them
  // into EventoNFe, where the result is read afterwards.
  TItemEvento& c = a.nfe.CartaCorrecao.New();
  c.InfEvento.chNFe = a.nfe.NotasFiscais[0].NumID();
  c.InfEvento.tpEvento = teCancelamento;  // a correction letter whatever the caller set
  c.InfEvento.dhEvento = fiscal::teste::Momento(2025, 3, 11, 9, 0, 0);
  c.InfEvento.detEvento.xCorrecao = "CORRECAO DO NUMERO DO ENDERECO";
  ASSERT_TRUE(a.nfe.EnviarCartaCorrecao(9));
  ASSERT_EQ(a.nfe.EventoNFe.Evento.size(), 1u);
  EXPECT_EQ(a.nfe.EventoNFe.Evento[0].InfEvento.tpEvento, teCCe);
  // The caller does not fill the conditions of use; the event has the fixed text all the same.
  EXPECT_EQ(a.nfe.EventoNFe.Evento[0].InfEvento.detEvento.xCondUso(), kCondicaoUsoCCe);
  EXPECT_EQ(a.nfe.EventoNFe.Evento[0].RetInfEvento.cStat, 135);
  const auto p = a.estado.Pedidos();
  // The last request is the letter, since the authorisation of the note went to the same authority
  // before it.
  EXPECT_NE(p.back().dados.find("<tpEvento>110110</tpEvento>"), std::string::npos);

  // The receipt of an earlier batch asked once; the notes are untouched.
  AmbienteNFe b;
  // With the answer 105 repeated far more often than the single attempt allowed below, Enviar has
  // to give up, leaving behind a receipt whose batch has no result yet.
  b.estado.ConsultasEmProcessamento = 99;
  b.nfe.Configuracoes().WebServices().setTentativas(1);
  b.NovaNota(1253);
  EXPECT_FALSE(Falhou([&] { b.nfe.Enviar("4"); }).empty());
  // Copied, because the receipt is needed for two separate queries after this.
  const std::string recibo = b.nfe.WebServices().Enviar.Recibo;
  auto& r = b.nfe.WebServices().Recibo;
  r.Recibo = recibo;
  // Still in processing is a false result with cStat 105, not an exception, so the caller can ask
  // again later.
  EXPECT_FALSE(r.Executar());
  EXPECT_EQ(r.cStat, 105);
  // Set again, so the second query does not depend on what the first left in the field.
  r.Recibo = recibo;
  b.estado.ConsultasEmProcessamento = 0;
  EXPECT_TRUE(r.Executar());
  EXPECT_EQ(r.Retorno.ProtDFe.size(), 1u);
  // The protocol is in Retorno, yet the note stays unconfirmed: asking for a receipt by itself
  // does not carry the result into the loaded notes.
  EXPECT_FALSE(b.nfe.NotasFiscais[0].Confirmada());
  SemErros(a.estado);
  SemErros(b.estado);
}

TEST(Evento, ChaveQueNaoEstaCarregadaParaOLoteAntesDeEnviar) {
  AmbienteNFe a;
  NotaAutorizada(a, 1301);
  // No key is given here. A cancellation without one takes it from the loaded note, together with
  // the issuer and the protocol, as checked at the end.
  a.nfe.EventoNFe.New().InfEvento.tpEvento = teCancelamento;
  a.nfe.EventoNFe.Evento[0].InfEvento.detEvento.xJust = "CANCELADA A PEDIDO DO CLIENTE";
  TItemEvento& outra = a.nfe.EventoNFe.New();
  // Has the length of a key but matches no loaded note, which is what stops the batch.
  outra.InfEvento.chNFe = std::string(44, '3');
  outra.InfEvento.tpEvento = teCCe;
  // Taken after both events are in the list, since adding one may move those already there.
  const TItemEvento& sem = a.nfe.EventoNFe.Evento[0];
  const std::string erro = Falhou([&] { a.nfe.EnviarEvento(1); });
  EXPECT_EQ(erro, "Não existe NFe com a chave [" + std::string(44, '3') + "] carregada");
  // The first event took the loaded note's key, issuer and protocol.
  EXPECT_EQ(sem.InfEvento.chNFe, a.nfe.NotasFiscais[0].NumID());
  EXPECT_EQ(sem.InfEvento.CNPJ, "11222333000181");
  EXPECT_EQ(sem.InfEvento.detEvento.nProt, a.nfe.NotasFiscais[0].NFe().procNFe.nProt);
  // The batch stands or falls as a whole: the first event was complete and still did not go.
  EXPECT_EQ(a.estado.Contar("NFeRecepcaoEvento4"), 0);
}

TEST(Evento, ManifestacaoVaiAoAmbienteNacional) {
  AmbienteNFe a;
  // A key of another issuer, 99888777000100, since this event comes from the recipient of the
  // note. No note is loaded, so key and author have to be filled by hand.
  const std::string chave = GerarChaveAcesso(35, fiscal::teste::Momento(2025, 3, 1), "99888777000100", 1, 55, 1,
                                             12345678, 55);
  TItemEvento& e = a.nfe.EventoNFe.New();
  e.InfEvento.chNFe = chave;
  e.InfEvento.CNPJ = "11222333000181";
  // 91 is the code of the national environment as the receiving body.
  e.InfEvento.setcOrgao(91);
  e.InfEvento.tpEvento = teManifDestCiencia;
  e.InfEvento.dhEvento = fiscal::teste::Momento(2025, 3, 11, 9, 0, 0);
  ASSERT_TRUE(a.nfe.EnviarEvento(3));
  EXPECT_EQ(a.an.Contar("NFeRecepcaoEvento4"), 1);
  EXPECT_EQ(a.estado.Contar("NFeRecepcaoEvento4"), 0);
  // The key was not announced to the national authority with Autorizar, and the event comes back
  // as 136, registered without a link to a note. The tests of interested parties call Autorizar
  // first and get 135.
  EXPECT_EQ(e.RetInfEvento.cStat, 136);
  SemErros(a.an);
}

TEST(Inutilizacao, FaixaHomologadaEGuardada) {
  AmbienteNFe a;
  auto& ws = a.nfe.WebServices().Inutilizacao;
  // Justifications of 14 and 15 characters.
  EXPECT_NE(Falhou([&] { a.nfe.Inutilizar("11.222.333/0001-81", "12345678901234", 2025, 1, 10, 20); })
                .find("no minimo 15 caracteres"),
            std::string::npos);
  EXPECT_EQ(a.estado.Contar("NFeInutilizacao4"), 0);
  ASSERT_TRUE(a.nfe.Inutilizar("11.222.333/0001-81", "123456789012345", 2025, 1, 10, 20));
  // Made of "ID", state 35, year 25, the CNPJ's 14 digits, model 55, series 001, and the first and
  // last numbers in 9 digits: 2 + 2 + 2 + 14 + 2 + 3 + 9 + 9 = 43.
  EXPECT_EQ(ws.Pedido.ID(), "ID35251122233300018155001000000010000000020");
  EXPECT_EQ(ws.Pedido.ID().size(), 43u);
  EXPECT_EQ(ws.cStat, 102);
  EXPECT_FALSE(ws.Protocolo.empty());
  const auto procs = ArquivosCom(a.inst.dir / "inu", "-procInutNFe.xml");
  ASSERT_EQ(procs.size(), 1u);
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(testing_support::readFile(procs[0]), kSchemas + "procInutNFe_v4.00.xsd", erros))
      << erros;
  // The stored voiding loads back whole: the request, its signature and the answer.
  const std::string guardado = testing_support::readFile(procs[0]);
  TInutNFe lido;
  ASSERT_TRUE(lido.LerXML(procs[0].string()));
  EXPECT_EQ(lido.ID(), ws.Pedido.ID());
  EXPECT_EQ(lido.CNPJ, "11222333000181");
  EXPECT_EQ(lido.cUF, 35);
  // The year 2025 is kept in two digits, as it stands in the identifier.
  EXPECT_EQ(lido.ano, 25);
  EXPECT_EQ(lido.modelo, 55);
  EXPECT_EQ(lido.serie, 1);
  EXPECT_EQ(lido.nNFIni, 10);
  EXPECT_EQ(lido.nNFFin, 20);
  EXPECT_EQ(lido.xJust, "123456789012345");
  // XML keeps the text of the file unchanged, which matters because any rewriting could invalidate
  // the signature.
  EXPECT_EQ(lido.XML, guardado);
  // The signature refers to the signed element by its identifier, preceded by "#".
  EXPECT_EQ(lido.signature.URI, "#" + ws.Pedido.ID());
  // Each value read must be found literally in the file, so a reader that reformats the text, for
  // instance by joining lines, would fail here.
  for (const std::string* v : {&lido.signature.DigestValue, &lido.signature.SignatureValue,
                               &lido.signature.X509Certificate}) {
    EXPECT_FALSE(v->empty());
    EXPECT_NE(guardado.find(*v), std::string::npos);
  }
  EXPECT_EQ(lido.RetInutNFe.cStat, 102);
  EXPECT_EQ(lido.RetInutNFe.nProt, ws.Protocolo);
  EXPECT_EQ(lido.RetInutNFe.Id, ws.Pedido.ID());
  EXPECT_EQ(lido.RetInutNFe.xJust, "123456789012345");
  EXPECT_EQ(lido.RetInutNFe.nNFFin, 20);
  // The same range again is refused by the authority (563).
  const std::string erro = Falhou([&] { a.nfe.Inutilizar("11222333000181", "123456789012345", 2025, 1, 10, 20); });
  EXPECT_NE(erro.find(fiscal_teste::TextoCStat(563)), std::string::npos) << erro;
  // A CNPJ with wrong check digits never reaches the network.
  EXPECT_EQ(Falhou([&] { a.nfe.Inutilizar("11.222.333/0001-82", "123456789012345", 2025, 1, 1, 2); }),
            "CNPJ: 11222333000182, inválido.");
  // Two of the four calls were sent: the accepted one and its repetition. The short justification
  // and the wrong CNPJ stopped before that.
  EXPECT_EQ(a.estado.Contar("NFeInutilizacao4"), 2);
  SemErros(a.estado);
}

// What the request's writer finds wrong is refused before anything is signed or sent,
// with the writer's own alert.
TEST(Inutilizacao, AlertasDoPedidoAntesDeEnviar) {
  struct Caso {
    const char* documento;
    int inicial, final;
    const char* alerta;
  };
  // The first case has a range that runs backwards, 20 to 10. The second gives a document of 11
  // digits where the identifier needs the 14 of a CNPJ, and it is the identifier that is reported.
  const Caso casos[] = {
      {"11.222.333/0001-81", 20, 10, "O numero final não pode ser menor que o inicial"},
      {"123.456.789-09", 1, 2, "ID de inutilização inválido"},
  };
  for (const Caso& c : casos) {
    // A new environment for each case, so the request count starts at zero and XMLAssinado cannot
    // hold an earlier request.
    AmbienteNFe a;
    const std::string erro =
        Falhou([&] { a.nfe.Inutilizar(c.documento, "NUMERACAO PULADA POR FALHA", 2025, 1, c.inicial, c.final); });
    EXPECT_NE(erro.find(c.alerta), std::string::npos) << erro;
    EXPECT_EQ(a.estado.Contar("NFeInutilizacao4"), 0) << c.alerta;
    // An empty signed text shows that the refusal came before the signature, not merely before the
    // sending.
    EXPECT_TRUE(a.nfe.WebServices().Inutilizacao.XMLAssinado.empty()) << c.alerta;
  }
}

TEST(Distribuicao, NsuDeQuinzeDigitosENomesSeguros) {
  AmbienteNFe a;
  // What the national authority hands out: an NSU, a schema name and the content. The second
  // schema name contains path parts, which must not influence where a file is written.
  a.an.Distribuir = {
      {"000000000000124", "resNFe_v1.01.xsd", "<resNFe>um</resNFe>"},
      {"000000000000125", "../../../tmp/fora_v1.00.xsd", "<resNFe>dois</resNFe>"},
  };
  ASSERT_TRUE(a.nfe.DistribuicaoDFePorUltNSU(35, "11222333000181", "123"));
  const auto p = a.an.Pedidos();
  ASSERT_EQ(p.size(), 1u);
  // "123" goes out filled with zeros to 15 digits.
  EXPECT_NE(p[0].dados.find("<ultNSU>000000000000123</ultNSU>"), std::string::npos) << p[0].dados;
  auto& d = a.nfe.WebServices().DistribuicaoDFe;
  EXPECT_EQ(d.cStat, 138);
  // The last NSU covers the document that was refused too, so the next query goes on after 125 and
  // is not held up by it.
  EXPECT_EQ(d.Retorno.ultNSU, "000000000000125");
  ASSERT_EQ(d.Retorno.docZip.size(), 2u);
  // The XML declaration is put in front of the opened content, which was handed out without one.
  EXPECT_EQ(d.Retorno.docZip[0].XML, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><resNFe>um</resNFe>");
  // A schema outside the list is that document's fault, named in the message; the rest is
  // saved.
  EXPECT_NE(d.Msg.find("Documento NSU 000000000000125 (../../../tmp/fora_v1.00.xsd): \"sch../../../tmp/fora\" não é um valor TSchemaDFe válido."),
            std::string::npos) << d.Msg;
  // Of the two documents received, the one with a known schema.
  ASSERT_EQ(d.ArquivosGravados.size(), 1u);
  for (const auto& nome : d.ArquivosGravados) {
    // The names are relative to docs, so a slash would mean a path into another folder.
    EXPECT_EQ(nome.find('/'), std::string::npos) << nome;
    EXPECT_TRUE(std::filesystem::exists(a.docs / nome)) << nome;
  }
  // Where the path parts in the schema name might have led from inside the test's folder.
  EXPECT_FALSE(std::filesystem::exists(a.inst.dir / "tmp"));
  // A key whose check digit fails is refused before sending, with the writer's alert.
  std::string chave = GerarChaveAcesso(35, fiscal::teste::Momento(2025, 3, 11), "11222333000181", 1, 55, 4, 1, 55);
  // Turns the check digit into another digit, 9 into 0 and the others into the next one up, so the
  // key keeps its 44 digits and only the check can fail.
  chave.back() = chave.back() == '9' ? '0' : static_cast<char>(chave.back() + 1);
  EXPECT_NE(Falhou([&] { a.nfe.DistribuicaoDFePorChaveNFe(35, "11222333000181", chave); }).find("Chave do DFe inválida"),
            std::string::npos);
  // Still the single request of the successful query.
  EXPECT_EQ(a.an.Pedidos().size(), 1u);
  SemErros(a.an);
}

TEST(Distribuicao, DocumentoCompactadoGrandeDemaisNaoEAberto) {
  // One byte over the limit once opened, but a run of equal letters compresses very well, so the
  // size of the packed text gives no warning. The limit has to be applied to the output.
  const std::string grande(kLimiteDocZip + 1, 'a');
  const std::string zip = GzipCompactar(grande);
  EXPECT_LT(zip.size(), 100000u);
  EXPECT_NE(Falhou([&] { GzipDescompactar(zip, kLimiteDocZip); }).find("excede"), std::string::npos);
  // Three bytes with a limit of three: content that exactly fills the limit is accepted.
  EXPECT_EQ(GzipDescompactar(GzipCompactar("abc"), 3), "abc");
  // Half a stream has no proper end and must be an error; returning the part that could be opened
  // would pass an incomplete document on.
  EXPECT_FALSE(Falhou([&] { GzipDescompactar(zip.substr(0, zip.size() / 2), kLimiteDocZip); }).empty());
}

TEST(EnvioGenerico, FalhasSaoFalhas) {
  AmbienteNFe a;
  auto& g = a.nfe.WebServices().EnvioWebService;
  // With this service the caller supplies both the address and the complete envelope.
  g.URLEnvio = a.estado.Url("Generico");
  g.XMLEnvio = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeDadosMsg>"
               "<pergunta>1</pergunta></nfeDadosMsg></soap:Body></soap:Envelope>";
  ASSERT_TRUE(g.Executar());
  // The local authority's answer contains the question, which shows that the envelope arrived and
  // that RetWS holds the reply.
  EXPECT_NE(g.RetWS.find("<pergunta>1</pergunta>"), std::string::npos) << g.RetWS;
  for (Falha f : {Falha::Http500, Falha::FalhaSoap, Falha::Vazia}) {
    // Armed again before each call for the fault under test: an HTTP 500, a SOAP fault and an
    // empty answer. All three have to raise an exception, since RetWS could otherwise still be
    // taken for an answer.
    a.estado.FalharProximas("Generico", f);
    EXPECT_FALSE(Falhou([&] { g.Executar(); }).empty()) << static_cast<int>(f);
  }
  // A port where no service is expected to listen, so the connection itself fails.
  g.URLEnvio = "https://127.0.0.1:1/ws/nada.asmx";
  EXPECT_FALSE(Falhou([&] { g.Executar(); }).empty());
}

TEST(NFCe, SincronaComQRCodeEConsulta) {
  AmbienteNFe a;
  auto& g = a.nfe.Configuracoes().Geral();
  g.setModeloDF(moNFCe);
  g.setIdCSC("1");
  // The spaces around the code belong to the test: a value pasted with them has to work.
  g.setCSC(" CSC-DE-TESTE-0123456789 ");
  NotaFiscal& n = a.NovaNota(1401, 65);
  ASSERT_TRUE(a.nfe.Enviar("1", false, false));  // NFC-e always goes synchronously
  EXPECT_TRUE(n.Confirmada());
  const std::string& qr = n.NFe().infNFeSupl.qrCode;
  // The parameter starts with the key, then the QR code version 2, environment 2 and the CSC
  // identifier 1, written without leading zeros. The hash that follows is not compared.
  EXPECT_EQ(qr.rfind("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + n.NumID() + "|2|2|1|", 0), 0u) << qr;
  EXPECT_EQ(n.NFe().infNFeSupl.urlChave, "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
  EXPECT_NE(n.XMLOriginal().find("<qrCode>"), std::string::npos);
  // No receipt was asked for, which confirms the synchronous sending although the call above
  // passed false.
  EXPECT_EQ(a.estado.Contar("NFeRetAutorizacao4"), 0);
  // Only one NFC-e per batch.
  a.nfe.NotasFiscais.Clear();
  a.NovaNota(1402, 65);
  a.NovaNota(1403, 65);
  EXPECT_NE(Falhou([&] { a.nfe.Enviar("2"); }).find("máximo de 1 NFC-e"), std::string::npos);
  SemErros(a.estado);
}

// Has the signatures checked by xmlsec1, a separate implementation, so a mistake shared by this
// code's signing and reading could not go unnoticed. The program must be installed on the machine
// that runs the test.
TEST(Assinatura, NotaEEventoConferemNoXmlsec1) {
  AmbienteNFe a;
  NotaAutorizada(a, 1501);
  ASSERT_TRUE(a.nfe.Cancelamento("CLIENTE DESISTIU DA COMPRA", 1));
  const std::string cert = fiscal_teste::Certs().clienteCert;
  const std::filesystem::path nota = a.nfe.NotasFiscais[0].NomeArq;
  // Without a DTD, xmlsec1 cannot know which attribute identifies an element; --id-attr names Id
  // on infNFe, and the signature's reference would not be resolved without it.
  EXPECT_TRUE(fiscal_teste::Executar("xmlsec1 --verify --pubkey-cert-pem " + cert +
                                     " --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe " + nota.string()));
  const auto proc = ArquivosCom(a.inst.dir / "eventos", "-procEventoNFe.xml");
  ASSERT_EQ(proc.size(), 1u);
  EXPECT_TRUE(fiscal_teste::Executar("xmlsec1 --verify --pubkey-cert-pem " + cert +
                                     " --id-attr:Id http://www.portalfiscal.inf.br/nfe:infEvento " +
                                     proc[0].string()));
  // The same file altered is refused.
  std::string t = testing_support::readFile(proc[0]);
  // Adding 7, the length of "<xJust>", reaches the first letter of the justification: CLIENTE
  // becomes XLIENTE. The document is still well formed, so the refusal comes from the signature.
  t.replace(t.find("<xJust>") + 7, 1, "X");
  testing_support::writeFile(proc[0], t);
  EXPECT_FALSE(fiscal_teste::Executar("xmlsec1 --verify --pubkey-cert-pem " + cert +
                                      " --id-attr:Id http://www.portalfiscal.inf.br/nfe:infEvento " +
                                      proc[0].string()));
}

// An Integrador may be linked while the component works with the NF-e, which does not use it. The
// checks are that nothing is passed to it and that the link is there again after the call, whether
// the call succeeds or throws.
TEST(Integrador, NFeVaiDiretoEOIntegradorVoltaAoComponente) {
  AmbienteNFe a;
  TRUDaIntegradorFake integ;
  // Would answer with an error, so a request that did reach the Integrador would not pass as a
  // success.
  integ.Responder = [](const std::string&, const auto&) { return std::string("1|erro"); };
  a.nfe.setIntegrador(&integ);
  ASSERT_TRUE(a.nfe.WebServices().StatusServico.Executar());
  EXPECT_EQ(a.nfe.Integrador(), &integ);
  EXPECT_TRUE(integ.Pedidos.empty());
  a.estado.FalharProximas("NFeStatusServico4", Falha::Http500);
  EXPECT_FALSE(Falhou([&] { a.nfe.WebServices().StatusServico.Executar(); }).empty());
  // The same check after an exception: the link must also survive the path on which the call does
  // not return normally.
  EXPECT_EQ(a.nfe.Integrador(), &integ);
  // integ is destroyed before a, being declared after it, so the component must let go of the
  // pointer first.
  a.nfe.setIntegrador(nullptr);
}

// An NFC-e goes through the Integrador linked to the component, with the parameters of
// the note; the authority's answer comes back in the seventh field of the Integrador's.
TEST(Integrador, NFCePassaPeloIntegradorComOsDadosDaNota) {
  AmbienteNFe a;
  auto& g = a.nfe.Configuracoes().Geral();
  g.setModeloDF(moNFCe);
  g.setIdCSC("1");
  g.setCSC("CSC-DE-TESTE-0123456789");
  NotaFiscal& n = a.NovaNota(1501, 65);
  TRUDaIntegradorFake integ;
  std::vector<std::string> metodos, componentes;
  // Records the method and the component name of each call, then answers as the authority would
  // for that method: the service status for the first, an authorised batch for anything else. The
  // chNFe in the answer is read from the note at that moment, when its key is known.
  integ.Responder = [&](const std::string& metodo, const auto&) {
    metodos.push_back(metodo);
    componentes.push_back(integ.NomeComponente);
    const std::string corpo =
        metodo == "HNfeStatusServico2Soap12"
            ? "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
              "<verAplic>INTEG</verAplic><cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>35</cUF>"
              "<dhRecbto>2025-03-10T10:20:30-03:00</dhRecbto><tMed>1</tMed></retConsStatServ>"
            : "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
              "<verAplic>INTEG</verAplic><cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>"
              "<dhRecbto>2025-03-10T10:20:30-03:00</dhRecbto><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
              "<verAplic>INTEG</verAplic><chNFe>" + n.NumID() +
                  "</chNFe><dhRecbto>2025-03-10T10:20:31-03:00</dhRecbto><nProt>135250000001501</nProt>"
                  "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></retEnviNFe>";
    const std::string soap = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                             "<nfeResultMsg>" + corpo + "</nfeResultMsg></soap:Body></soap:Envelope>";
    // Six fields come before the envelope, which is in Base64 so that its content cannot be
    // confused with the separators.
    return "1|0|0|0|0|0|" + Base64Encode(soap);
  };
  a.nfe.setIntegrador(&integ);
  ASSERT_TRUE(a.nfe.WebServices().StatusServico.Executar());
  ASSERT_TRUE(a.nfe.Enviar("1"));
  a.nfe.setIntegrador(nullptr);
  EXPECT_TRUE(n.Confirmada());
  // The protocol exists nowhere but in the answer above, so it proves that the note was confirmed
  // through the Integrador.
  EXPECT_EQ(n.NFe().procNFe.nProt, "135250000001501");
  EXPECT_EQ(metodos, (std::vector<std::string>{"HNfeStatusServico2Soap12", "HNfeAutorizacaoLote12"}));
  EXPECT_EQ(componentes, (std::vector<std::string>{"NFCE", "NFCE"}));
  ASSERT_EQ(integ.Pedidos.size(), 2u);
  // Gives the value of the first parameter with that name, or a text no real parameter has, so a
  // missing parameter can be told from an empty one.
  auto parametro = [](const auto& pedido, const std::string& nome) {
    for (const auto& [k, v] : pedido)
      if (k == nome) return v;
    return std::string("(ausente)");
  };
  EXPECT_EQ(parametro(integ.Pedidos[0], "versaoDados"), "4.00");
  // The status query concerns no note and carries none of its data.
  EXPECT_EQ(parametro(integ.Pedidos[0], "NumeroNFCe"), "(ausente)");
  const auto& envio = integ.Pedidos[1];
  EXPECT_EQ(parametro(envio, "versaoDados"), "4.00");
  EXPECT_EQ(parametro(envio, "NumeroNFCe"), n.NumID());
  // Date and time run together in 14 digits: 2025-03-10 10:20:30.
  EXPECT_EQ(parametro(envio, "DataHoraNFCeGerado"), "20250310102030");
  EXPECT_EQ(parametro(envio, "ValorNFCe"), n.NFe().Total.ICMSTot.vNF.plain(2));
  // The message itself travels in Base64 and has to be decoded before it can be searched.
  EXPECT_NE(Base64Decode(parametro(envio, "dados")).find("<NFe xmlns"), std::string::npos);
  EXPECT_TRUE(a.estado.Pedidos().empty());  // nothing went to the authority directly
}

TEST(CSC, ConsultaRevogacaoESemCodigoNosArquivos) {
  AmbienteNFe a;
  a.nfe.Configuracoes().Geral().setModeloDF(moNFCe);
  // Saving is switched on so that there are files to search; without it the checks on their
  // content would have nothing to look at.
  a.nfe.Configuracoes().WebServices().Salvar = true;
  auto& s = a.nfe.WebServices().AdministrarCSCNFCe;
  ASSERT_TRUE(a.nfe.AdministrarCSC("11222333", ioConsultaCSC, 0, ""));
  ASSERT_EQ(s.Retorno.dadosCsc.size(), 2u);
  EXPECT_EQ(s.Retorno.dadosCsc[1].idCsc, 2);
  EXPECT_EQ(s.Retorno.dadosCsc[1].codigoCsc, "EEEEFFFFGGGGHHHH");
  ASSERT_TRUE(a.nfe.AdministrarCSC("11222333", ioRevogaCSC, 1, "AAAABBBBCCCCDDDD"));
  const auto p = a.estado.Pedidos();
  ASSERT_EQ(p.size(), 2u);
  // A query identifies no code, so the group is left out altogether instead of being written
  // empty.
  EXPECT_EQ(p[0].dados.find("<dadosCsc>"), std::string::npos);
  // The identifier 1 is written with six digits, 000001.
  EXPECT_NE(p[1].dados.find("<dadosCsc><idCsc>000001</idCsc><codigoCsc>AAAABBBBCCCCDDDD</codigoCsc></dadosCsc>"),
            std::string::npos)
      << p[1].dados;
  EXPECT_EQ(s.Retorno.dadosCsc.size(), 1u);  // an answer without codes: one empty item
  EXPECT_EQ(s.Retorno.dadosCsc[0].idCsc, 0);
  std::error_code ec;
  int arquivos = 0;
  // Searches all that was saved for the code sent in the revocation and for one received in the
  // query. The codes were in the messages exchanged, as checked above, so they must have been left
  // out on saving.
  for (const auto& e : std::filesystem::recursive_directory_iterator(a.docs, ec)) {
    const std::string t = testing_support::readFile(e.path());
    EXPECT_EQ(t.find("AAAABBBBCCCCDDDD"), std::string::npos) << e.path();
    EXPECT_EQ(t.find("EEEEFFFFGGGGHHHH"), std::string::npos) << e.path();
    ++arquivos;
  }
  EXPECT_GE(arquivos, 4);  // request and answer, each as message and envelope
  // A code that is not 16 characters never leaves.
  EXPECT_FALSE(Falhou([&] { a.nfe.AdministrarCSC("11222333", ioRevogaCSC, 1, "CURTO"); }).empty());
  // The count from before the refused call, unchanged.
  EXPECT_EQ(a.estado.Pedidos().size(), 2u);
  SemErros(a.estado);
}

}  // namespace

namespace epec {

// Adds to the component's list a complete EPEC event for the given key and returns it for the test
// to alter. The reference is good while the list is left alone. Sequence, tpAutor and tpNF are not
// set and go out with their initial values. The short type names resolve here because the using
// directives of the unnamed namespace above also reach the rest of the file.
TItemEvento& EPEC(TRUDaNFe& nfe, const std::string& chave) {
  TItemEvento& e = nfe.EventoNFe.New();
  e.InfEvento.chNFe = chave;
  e.InfEvento.CNPJ = "11222333000181";
  e.InfEvento.tpEvento = teEPECNFe;
  e.InfEvento.dhEvento = fiscal::teste::Momento(2025, 3, 11, 9, 0, 0);
  TDetEvento& d = e.InfEvento.detEvento;
  d.cOrgaoAutor = 35;
  d.verAplic = "VORLEN-1.0";
  d.dhEmi = fiscal::teste::Momento(2025, 3, 11, 8, 55, 0);
  d.IE = "110042490114";
  d.dest.UF = "SP";
  d.dest.CNPJCPF = "11144477735";
  // The raw value has four decimal places: 1234500 is 123.45, and 222200 below is 22.22.
  d.vNF = rtl::Decimal::fromRaw(1234500);
  d.vICMS = rtl::Decimal::fromRaw(222200);
  return e;
}

}  // namespace epec

TEST(Evento, EPECDaNFeVaiAoEPECNacionalMesmoEmSVCEGuardaOProcEvento) {
  AmbienteNFe a;
  // With the SVC-AN contingency chosen, an ordinary request would go there; the EPEC must ignore
  // that choice.
  a.nfe.Configuracoes().Geral().FormaEmissao = teSVCAN;
  const std::string chave = GerarChaveAcesso(35, fiscal::teste::Momento(2025, 3, 11), "11222333000181", 1, 55, 4,
                                             12345678, 55);
  epec::EPEC(a.nfe, chave);
  ASSERT_TRUE(a.nfe.EnviarEvento(5)) << a.nfe.WebServices().EnvEvento.Msg;
  // Only the national environment's EPEC service got it; not the state, not SVC-AN.
  EXPECT_EQ(a.an.Contar("RecepcaoEPEC"), 1);
  EXPECT_EQ(a.an.Contar("NFeRecepcaoEvento4"), 0);
  // Counts requests of any kind, so not even an auxiliary one may have gone to either.
  EXPECT_EQ(a.svcan.Pedidos().size() + a.estado.Pedidos().size(), 0u);
  const std::string pedido = a.an.Pedidos().at(0).dados;
  // For the NF-e the amounts stand inside dest, after the recipient's document, and vST is written
  // as 0.00 although the test never sets it. A document of 11 digits is written as CPF.
  EXPECT_NE(pedido.find("<cOrgaoAutor>35</cOrgaoAutor><tpAutor>1</tpAutor><verAplic>VORLEN-1.0</verAplic>"
                        "<dhEmi>2025-03-11T08:55:00-03:00</dhEmi><tpNF>1</tpNF><IE>110042490114</IE><dest><UF>SP</UF>"
                        "<CPF>11144477735</CPF><vNF>123.45</vNF><vICMS>22.22</vICMS><vST>0.00</vST></dest>"),
            std::string::npos)
      << pedido;
  const TItemEvento& e = a.nfe.EventoNFe.Evento.at(0);
  EXPECT_EQ(e.RetInfEvento.cStat, 136);
  EXPECT_FALSE(e.RetInfEvento.nProt.empty());
  const auto procs = ArquivosCom(a.inst.dir / "eventos", "-procEventoNFe.xml");
  ASSERT_EQ(procs.size(), 1u);
  EXPECT_EQ(procs[0].filename().string(), "110140" + chave + "01-procEventoNFe.xml");
  const std::string proc = testing_support::readFile(procs[0]);
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(proc, kSchemas + "procEventoNFe_v1.00.xsd", erros)) << erros;
  EXPECT_NE(proc.find("<nProt>" + e.RetInfEvento.nProt + "</nProt>"), std::string::npos);
  // The saved document reads back into the event model.
  TEventoNFe lido;
  ASSERT_TRUE(lido.LerXML(procs[0].string()));
  ASSERT_EQ(lido.Evento.size(), 1u);
  const TInfEvento& l = lido.Evento[0].InfEvento;
  EXPECT_EQ(l.id, e.InfEvento.id);
  EXPECT_EQ(l.tpEvento, teEPECNFe);
  EXPECT_EQ(l.CNPJ, "11222333000181");
  EXPECT_EQ(l.detEvento.IE, "110042490114");
  EXPECT_EQ(l.detEvento.dhEmi, fiscal::teste::Momento(2025, 3, 11, 8, 55, 0));
  EXPECT_EQ(l.detEvento.dest.UF, "SP");
  EXPECT_EQ(l.detEvento.dest.CNPJCPF, "11144477735");
  EXPECT_EQ(l.detEvento.vNF.plain(2), "123.45");
  EXPECT_EQ(l.detEvento.vICMS.plain(2), "22.22");
  EXPECT_EQ(l.detEvento.verAplic, "VORLEN-1.0");
  EXPECT_EQ(lido.Evento[0].RetInfEvento.cStat, 136);
  EXPECT_EQ(lido.Evento[0].RetInfEvento.nProt, e.RetInfEvento.nProt);
  // The result is also kept as text, starting at its own element and not at the document that
  // surrounds it.
  EXPECT_EQ(lido.Evento[0].RetInfEvento.XML.rfind("<retEvento", 0), 0u);
  SemErros(a.an);
}

TEST(Evento, EPECDaNFCeEmSaoPauloVaiAoServicoDoEstado) {
  AmbienteNFe a;
  a.nfe.Configuracoes().Geral().setModeloDF(moNFCe);
  const std::string chave = GerarChaveAcesso(35, fiscal::teste::Momento(2025, 3, 11), "11222333000181", 1, 65, 7,
                                             12345678, 65);
  TItemEvento& e = epec::EPEC(a.nfe, chave);
  // An unidentified consumer is written without a recipient, the values outside it; the
  // NFC-e EPEC schema wants the recipient, so the request never leaves.
  e.InfEvento.detEvento.dest.UF.clear();
  const std::string xml = a.nfe.EventoNFe.GerarEvento(e);
  EXPECT_EQ(xml.find("<dest>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<IE>110042490114</IE><vNF>123.45</vNF><vICMS>22.22</vICMS></detEvento>"), std::string::npos)
      << xml;
  const std::string erro = Falhou([&] { a.nfe.EnviarEvento(6); });
  EXPECT_EQ(erro.rfind("Falha na validação dos dados do Evento: ", 0), 0u) << erro;
  EXPECT_EQ(a.estado.Pedidos().size(), 0u);

  // Putting the UF back is the only change, and the same event is now accepted, which pins the
  // earlier refusal on the missing recipient.
  a.nfe.EventoNFe.Evento[0].InfEvento.detEvento.dest.UF = "SP";
  ASSERT_TRUE(a.nfe.EnviarEvento(6)) << a.nfe.WebServices().EnvEvento.Msg;
  EXPECT_EQ(a.estado.Contar("RecepcaoEPEC"), 1);
  // The counterpart of the NF-e test above: here the state receives the EPEC and the national
  // environment nothing.
  EXPECT_EQ(a.an.Pedidos().size(), 0u);
  const std::string pedido = a.estado.Pedidos().at(0).dados;
  // Unlike in the NF-e, the amounts follow dest instead of standing inside it, and there is no
  // vST.
  EXPECT_NE(pedido.find("<dest><UF>SP</UF><CPF>11144477735</CPF></dest><vNF>123.45</vNF><vICMS>22.22</vICMS>"
                        "</detEvento>"),
            std::string::npos)
      << pedido;
  EXPECT_EQ(a.nfe.EventoNFe.Evento[0].RetInfEvento.cStat, 136);
  SemErros(a.estado);
}

TEST(Evento, PedidoDeProrrogacaoESeuCancelamentoVaoAoEstado) {
  AmbienteNFe a;
  NotaAutorizada(a, 1401);
  const std::string chave = a.nfe.NotasFiscais[0].NumID();
  const std::string nProt = a.nfe.NotasFiscais[0].NFe().procNFe.nProt;
  TItemEvento& p = a.nfe.EventoNFe.New();
  p.InfEvento.chNFe = chave;
  p.InfEvento.tpEvento = tePedProrrog1;
  p.InfEvento.dhEvento = fiscal::teste::Momento(2025, 3, 11, 9, 0, 0);
  p.InfEvento.detEvento.nProt = nProt;
  // Pairs of item number and quantity. Item 3 is 15000 in raw form, with four decimal places, and
  // goes out as 1.50.
  p.InfEvento.detEvento.itemPedido = {{1, rtl::Decimal::fromInt(2)}, {3, rtl::Decimal::fromRaw(15000)}};
  ASSERT_TRUE(a.nfe.EnviarEvento(11)) << a.nfe.WebServices().EnvEvento.Msg;
  const std::string pedido = a.estado.Pedidos().back().dados;
  EXPECT_NE(pedido.find("<descEvento>Pedido de Prorrogacao</descEvento><nProt>" + nProt +
                        "</nProt><itemPedido numItem=\"1\"><qtdeItem>2.00</qtdeItem></itemPedido>"
                        "<itemPedido numItem=\"3\"><qtdeItem>1.50</qtdeItem></itemPedido>"),
            std::string::npos)
      << pedido;
  // Copied out, since the list is cleared next and the cancellation has to name this identifier.
  const std::string idPedido = a.nfe.EventoNFe.Evento[0].InfEvento.id;
  EXPECT_EQ(idPedido, "ID111500" + chave + "01");

  a.nfe.EventoNFe.Evento.clear();
  TItemEvento& c = a.nfe.EventoNFe.New();
  c.InfEvento.chNFe = chave;
  c.InfEvento.tpEvento = teCanPedProrrog1;
  c.InfEvento.dhEvento = fiscal::teste::Momento(2025, 3, 11, 9, 30, 0);
  // The cancellation points to the request through its identifier, not through its sequence, so
  // the request must have been sent first.
  c.InfEvento.detEvento.idPedidoCancelado = idPedido;
  c.InfEvento.detEvento.nProt = nProt;
  ASSERT_TRUE(a.nfe.EnviarEvento(12)) << a.nfe.WebServices().EnvEvento.Msg;
  // Counts the two events alone; the note's authorisation went through another service.
  EXPECT_EQ(a.estado.Contar("NFeRecepcaoEvento4"), 2);
  EXPECT_EQ(a.an.Pedidos().size(), 0u);
  EXPECT_EQ(ArquivosCom(a.inst.dir / "eventos", "-procEventoNFe.xml").size(), 2u);
  SemErros(a.estado);
}

TEST(Evento, DetalheDeCadaTipoConfereComSeuSchemaAntesDeSair) {
  AmbienteNFe a;
  const std::string chave55 = GerarChaveAcesso(35, fiscal::teste::Momento(2025, 3, 11), "11222333000181", 1, 55, 4,
                                               12345678, 55);
  // Each case starts from the EPEC event of the helper and changes what it needs. presente must
  // appear in the text written, ausente must not, unless it is empty, and valido says whether the
  // type's schema accepts the detail.
  struct Caso {
    const char* nome;
    std::function<void(TInfEvento&)> preparar;
    const char* presente;  // in the written event
    const char* ausente;
    bool valido;
  } casos[] = {
      {"EPEC a destinatario estrangeiro",
       [](TInfEvento& e) {
         e.detEvento.dest.UF = "EX";
         e.detEvento.dest.idEstrangeiro = "AR12345";
       },
       "<dest><UF>EX</UF><idEstrangeiro>AR12345</idEstrangeiro><vNF>", "<CPF>11144477735", true},
      {"EPEC sem inscricao do emitente",
       [](TInfEvento& e) { e.detEvento.IE.clear(); }, "<IE></IE>", "", false},
      {"ator interessado sem permissao",
       [](TInfEvento& e) {
         e.tpEvento = teAtorInteressadoNFe;
         // The mask is taken out on writing, and 11 digits make it a CPF. tpAutorizacao is not set
         // and goes out as 0, in which case the conditions of use are left out.
         e.detEvento.autXML = {"111.444.777-35"};
       },
       "<autXML><CPF>11144477735</CPF></autXML><tpAutorizacao>0</tpAutorizacao></detEvento>", "<xCondUso>", true},
      {"ator interessado com permissao",
       [](TInfEvento& e) {
         e.tpEvento = teAtorInteressadoNFe;
         e.detEvento.autXML = {"99888777000166"};
         // Granting the permission is what brings the conditions of use into the event.
         e.detEvento.tpAutorizacao = taPermite;
       },
       "<tpAutorizacao>1</tpAutorizacao><xCondUso>O emitente ou destinatário da NF-e", "", true},
      {"comprovante de entrega com posicao",
       [](TInfEvento& e) {
         e.tpEvento = teComprEntregaNFe;
         e.detEvento.dhEntrega = fiscal::teste::Momento(2025, 3, 12, 14, 0, 0);
         e.detEvento.nDoc = "12345678900";
         e.detEvento.xNome = "RECEBEDOR";
         // Written with six decimal places, rounded: -23.5505199 becomes -23.550520 and
         // -46.6333094 becomes -46.633309.
         e.detEvento.latGPS = -23.5505199;
         e.detEvento.longGPS = -46.6333094;
         e.detEvento.hashComprovante = "5Yy6hZlq4wVGkMn1mLH8vIe7o2I=";
         e.detEvento.dhHashComprovante = fiscal::teste::Momento(2025, 3, 12, 14, 1, 0);
       },
       "<dhEntrega>2025-03-12T14:00:00-03:00</dhEntrega><nDoc>12345678900</nDoc><xNome>RECEBEDOR</xNome>"
       "<latGPS>-23.550520</latGPS><longGPS>-46.633309</longGPS>",
       "", true},
      {"cancelamento por substituicao",
       [&](TInfEvento& e) {
         e.tpEvento = teCancSubst;
         e.detEvento.nProt = "135250000000001";
         e.detEvento.xJust = "NOTA SUBSTITUIDA POR OUTRA";
         e.detEvento.chNFeRef = chave55;
       },
       "<tpAutor>1</tpAutor><verAplic>VORLEN-1.0</verAplic><nProt>135250000000001</nProt>", "", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The environment serves all the cases, so the previous event has to go, or it would be sent
    // along with the next one.
    a.nfe.EventoNFe.Evento.clear();
    TItemEvento& item = epec::EPEC(a.nfe, chave55);
    c.preparar(item.InfEvento);
    const std::string xml = a.nfe.EventoNFe.GerarEvento(item);
    EXPECT_NE(xml.find(c.presente), std::string::npos) << xml;
    // An empty text would be found in any string, so the check is skipped for it.
    if (*c.ausente) EXPECT_EQ(xml.find(c.ausente), std::string::npos) << xml;
    // The detail as the type's published schema reads it.
    const auto i = xml.find("<detEvento"), f = xml.find("</detEvento>");
    // Takes the content between the detail's tags and gives it a new opening tag with the
    // namespace, which it otherwise inherits from the elements around it; the schema can then read
    // it as a document of its own.
    const std::string det = "<detEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
                            xml.substr(xml.find('>', i) + 1, f - xml.find('>', i) - 1) + "</detEvento>";
    const std::string tipo = item.InfEvento.TipoEvento();
    std::string erros;
    // The schema's name comes from the type, as in e110150_v1.00.xsd; type 110140 has NFe added,
    // e110140NFe_v1.00.xsd.
    EXPECT_EQ(ValidarXMLComSchema(det, kSchemas + "e" + tipo + (tipo == "110140" ? "NFe" : "") + "_v1.00.xsd", erros),
              c.valido)
        << erros << det;
    if (c.valido) continue;
    // Compared with the count before the call and not with zero, as the authority is the same for
    // the whole table.
    const std::size_t antes = a.an.Pedidos().size();
    const std::string erro = Falhou([&] { a.nfe.EnviarEvento(1); });
    EXPECT_EQ(erro.rfind("Falha na validação dos dados do Evento: ", 0), 0u) << erro;
    EXPECT_EQ(a.an.Pedidos().size(), antes);  // nothing left
  }
}

// The writer's own checks find what the schema cannot see (check digits, a key too
// short for the identifier) and stop the batch before anything is signed or sent.
TEST(Evento, AlertasDoEscritorAntesDoSchema) {
  const std::string chave = GerarChaveAcesso(35, fiscal::teste::Momento(2025, 3, 1), "11222333000181", 1, 55, 7,
                                             12345678, 55);
  std::string digitoErrado = chave;
  // Position 43 is the last of the 44, the check digit; it becomes another digit, so length and
  // form stay right.
  digitoErrado[43] = digitoErrado[43] == '9' ? '0' : static_cast<char>(digitoErrado[43] + 1);
  // Lists the exact alerts expected, in order. The short key gives two, because both the event's
  // identifier and the key field depend on it; a wrong check digit leaves the identifier with its
  // right length and gives one.
  struct Caso {
    const char* nome;
    std::function<void(TInfEvento&)> preparar;
    std::vector<std::string> alertas;
  } casos[] = {
      {"evento correto", [](TInfEvento&) {}, {}},
      {"chave curta", [&](TInfEvento& e) { e.chNFe = chave.substr(0, 40); },
       {"TAG: ID:HP07/ID() - ID de Evento inválido.", "TAG: ID:HP12/chNFe(Chave do DFe) - Chave de NFe inválida."}},
      {"digito da chave", [&](TInfEvento& e) { e.chNFe = digitoErrado; },
       {"TAG: ID:HP12/chNFe(Chave do DFe) - Chave de NFe inválida."}},
      {"CNPJ do autor", [](TInfEvento& e) { e.CNPJ = "11.222.333/0001-82"; },
       {"TAG: ID:HP10/CNPJ(CNPJ(MF)) - Conteúdo inválido."}},
      {"CPF do autor", [](TInfEvento& e) { e.CNPJ = "111.444.777-36"; }, {"TAG: ID:HP11/CPF(CPF) - Conteúdo inválido."}},
      {"chave da nota substituta",
       [&](TInfEvento& e) {
         e.tpEvento = teCancSubst;
         e.detEvento.chNFeRef = digitoErrado;
       },
       {"TAG: ID:HP31/chNFeRef(Chave do DFe) - Chave de NFe Refenciada inválida."}},
      {"parte interessada",
       [](TInfEvento& e) {
         e.tpEvento = teAtorInteressadoNFe;
         e.detEvento.autXML = {"99888777000167"};
       },
       {"TAG: ID:P24/CNPJ(CNPJ(MF)) - Conteúdo inválido."}},
      {"destinatario do EPEC",
       [](TInfEvento& e) {
         e.tpEvento = teEPECNFe;
         e.detEvento.dest.UF = "SP";
         e.detEvento.dest.CNPJCPF = "111.444.777-00";
       },
       {"TAG: ID:P29/CPF(CPF) - Conteúdo inválido."}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TEventoNFe lote;
    TItemEvento& e = lote.New();
    // A sound correction letter is the starting point, so an alert can only come from what the
    // case changes; the first case changes nothing and expects none.
    e.InfEvento.chNFe = chave;
    e.InfEvento.tpEvento = teCCe;
    c.preparar(e.InfEvento);
    // Writing also fills Alertas on the item, so it has to come before the comparison.
    const std::string xml = lote.GerarEvento(e);
    EXPECT_EQ(e.Alertas, c.alertas);
    EXPECT_NE(xml.find("</detEvento></infEvento></evento>"), std::string::npos);  // written whole all the same
  }

  // The same kind of error through the whole component: here the writer's alert has to stop the
  // sending.
  AmbienteNFe a;
  NotaAutorizada(a, 1501);
  TItemEvento& e = a.nfe.EventoNFe.New();
  e.InfEvento.tpEvento = teCCe;
  e.InfEvento.CNPJ = "11.222.333/0001-82";
  e.InfEvento.detEvento.xCorrecao = "ENDERECO DE ENTREGA CORRIGIDO";
  const std::string erro = Falhou([&] { a.nfe.EnviarEvento(1); });
  // The message names the event by its identifier, with the key taken from the loaded note and
  // sequence 01, so the culprit can be found in a batch of several.
  EXPECT_EQ(erro.rfind("Falha na validação dos dados do Evento: ID110110" + a.nfe.NotasFiscais[0].NumID() + "01", 0),
            0u)
      << erro;
  EXPECT_NE(erro.find("CNPJ(CNPJ(MF)) - Conteúdo inválido."), std::string::npos) << erro;
  EXPECT_EQ(a.estado.Contar("NFeRecepcaoEvento4"), 0);
}

// The published layout takes one interested party per event: two parties go as two
// events of consecutive sequences in one batch, each registered on its own.
TEST(Evento, DuasPartesInteressadasVaoEmDoisEventos) {
  AmbienteNFe a;
  NotaAutorizada(a, 1601);
  const std::string chave = a.nfe.NotasFiscais[0].NumID();
  // The state authorised the note, so the national authority, which receives this event, has to be
  // told of the key.
  a.an.Autorizar(chave);
  TItemEvento& e = a.nfe.EventoNFe.New();
  e.InfEvento.chNFe = chave;
  e.InfEvento.tpEvento = teAtorInteressadoNFe;
  e.InfEvento.dhEvento = fiscal::teste::Momento(2025, 3, 11, 9, 0, 0);
  e.InfEvento.detEvento.cOrgaoAutor = 35;
  e.InfEvento.detEvento.verAplic = "VORLEN-1.0";
  e.InfEvento.detEvento.autXML = {"99.888.777/0001-00", "111.444.777-35"};
  e.InfEvento.detEvento.tpAutorizacao = taPermite;
  {
    // The writer itself writes every party it is given.
    TEventoNFe lote;
    // Writing changes the item it is given, so a copy is used and the event waiting in the
    // component's list stays as the caller left it.
    TItemEvento copia = e;
    EXPECT_NE(lote.GerarEvento(copia).find(
                  "<autXML><CNPJ>99888777000100</CNPJ></autXML><autXML><CPF>11144477735</CPF></autXML>"),
              std::string::npos);
  }
  // Sending replaces the one event by two, so from here on the events are read from the list and
  // not through e.
  ASSERT_TRUE(a.nfe.EnviarEvento(21)) << a.nfe.WebServices().EnvEvento.Msg;
  const auto& ev = a.nfe.EventoNFe.Evento;
  ASSERT_EQ(ev.size(), 2u);
  // The parties keep the form in which the caller gave them; the mask goes away in the text
  // written.
  EXPECT_EQ(ev[0].InfEvento.detEvento.autXML, (std::vector<std::string>{"99.888.777/0001-00"}));
  EXPECT_EQ(ev[1].InfEvento.detEvento.autXML, (std::vector<std::string>{"111.444.777-35"}));
  EXPECT_EQ(ev[0].InfEvento.id, "ID110150" + chave + "01");
  EXPECT_EQ(ev[1].InfEvento.id, "ID110150" + chave + "02");
  for (const TItemEvento& i : ev) EXPECT_EQ(i.RetInfEvento.cStat, 135) << i.RetInfEvento.xMotivo;
  EXPECT_NE(ev[0].RetInfEvento.nProt, ev[1].RetInfEvento.nProt);
  // Both events travel in a single request.
  ASSERT_EQ(a.an.Contar("NFeRecepcaoEvento4"), 1);
  EXPECT_EQ(a.estado.Contar("NFeRecepcaoEvento4"), 0);
  const std::string pedido = a.an.Pedidos().back().dados;
  EXPECT_NE(pedido.find("<nSeqEvento>1</nSeqEvento>"), std::string::npos);
  EXPECT_NE(pedido.find("<autXML><CNPJ>99888777000100</CNPJ></autXML><tpAutorizacao>1</tpAutorizacao>"),
            std::string::npos)
      << pedido;
  EXPECT_NE(pedido.find("<nSeqEvento>2</nSeqEvento>"), std::string::npos);
  EXPECT_NE(pedido.find("<autXML><CPF>11144477735</CPF></autXML><tpAutorizacao>1</tpAutorizacao>"), std::string::npos);
  const auto procs = ArquivosCom(a.inst.dir / "eventos", "-procEventoNFe.xml");
  EXPECT_EQ(procs.size(), 2u);
  SemErros(a.an);  // each event's detail valid against the published layout

  // The service's log line of the answer.
  const std::string inicio = "Versão Layout: 1.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: AN-TESTE \r\nStatus Código: 128 "
                             "\r\nStatus Descrição: ";
  // Searched for by its beginning, since other lines may have been logged before and after it.
  const auto linha = std::find_if(a.log.begin(), a.log.end(),
                                  [&](const std::string& l) { return l.rfind(inicio, 0) == 0; });
  ASSERT_NE(linha, a.log.end());
  // The registration time of the first result closes it.
  EXPECT_TRUE(std::regex_search(*linha, std::regex(" \r\nRecebimento: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d \r\n$")))
      << *linha;
}

// Parties split out of one interested-party event take the next sequences of the key
// that no other event of the same key and type in the batch holds, so no two events of
// the batch share key, type and sequence (the authority would refuse the second and its
// result could not be told apart).
TEST(Evento, PartesInteressadasTomamSequenciasLivresDaChave) {
  const auto chave = [](int nNF) {
    return GerarChaveAcesso(35, fiscal::teste::Momento(2025, 3, 1), "11222333000181", 1, nNF, 1, 12345678, 55);
  };
  const std::string k1 = chave(1), k2 = chave(2);
  // The part of an event that decides the numbering: key, type, sequence and parties.
  struct Ev {
    std::string chNFe;
    TfscTpEvento tipo;
    int seq;
    std::vector<std::string> partes;
  };
  // The first part keeps its event's sequence and the others take free ones, in place. In the
  // second case X stays 1, W holds 2, so Y and Z get 3 and 4, ahead of W in the list. With two
  // events of several parties, X is 1 and Z is 2; Y takes 3 and W takes 4. Starting from 98, Y
  // gets 99 and nothing is left for Z.
  struct Caso {
    const char* nome;
    std::vector<Ev> lote;
    std::vector<std::pair<int, std::string>> esperado;  // sequence and party of each event, in order
    const char* erro;
  } casos[] = {
      {"sozinho: sequencias seguidas", {{k1, teAtorInteressadoNFe, 1, {"X", "Y", "Z"}}}, {{1, "X"}, {2, "Y"}, {3, "Z"}}, ""},
      {"pula a sequencia de outro evento da chave",
       {{k1, teAtorInteressadoNFe, 1, {"X", "Y", "Z"}}, {k1, teAtorInteressadoNFe, 2, {"W"}}},
       {{1, "X"}, {3, "Y"}, {4, "Z"}, {2, "W"}}, ""},
      {"outra chave e outro tipo nao ocupam",
       {{k1, teAtorInteressadoNFe, 1, {"X", "Y"}}, {k2, teAtorInteressadoNFe, 2, {"W"}}, {k1, teCCe, 2, {}}},
       {{1, "X"}, {2, "Y"}, {2, "W"}, {2, ""}}, ""},
      {"dois eventos de varias partes da mesma chave",
       {{k1, teAtorInteressadoNFe, 1, {"X", "Y"}}, {k1, teAtorInteressadoNFe, 2, {"Z", "W"}}},
       {{1, "X"}, {3, "Y"}, {2, "Z"}, {4, "W"}}, ""},
      {"sequencia zero vai como um", {{k1, teAtorInteressadoNFe, 0, {"X", "Y"}}}, {{1, "X"}, {2, "Y"}}, ""},
      {"a propria sequencia ja esta em outro evento",
       {{k1, teAtorInteressadoNFe, 2, {"X", "Y"}}, {k1, teAtorInteressadoNFe, 2, {"W"}}}, {},
       "a sequência 2 já está em outro evento do lote"},
      {"sem sequencia livre ate 99", {{k1, teAtorInteressadoNFe, 98, {"X", "Y", "Z"}}}, {},
       "não há sequência livre até 99"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TEventoNFe lote;
    for (const Ev& ev : c.lote) {
      TInfEvento& e = lote.New().InfEvento;
      e.chNFe = ev.chNFe;
      e.tpEvento = ev.tipo;
      e.nSeqEvento = ev.seq;
      e.detEvento.autXML = ev.partes;
      // The identifier contains the sequence, and it is computed here from the values before the
      // split.
      e.id = e.CalcularId();
    }
    if (*c.erro) {
      // Two events that already share a sequence, or a lack of free ones, are refused with a
      // message instead of being sent.
      EXPECT_NE(Falhou([&] { lote.SepararPartesInteressadas(); }).find(c.erro), std::string::npos);
      continue;
    }
    lote.SepararPartesInteressadas();
    std::vector<std::pair<int, std::string>> obtido;
    std::set<std::string> unicos;
    for (const TItemEvento& i : lote.Evento) {
      const auto& partes = i.InfEvento.detEvento.autXML;
      EXPECT_LE(partes.size(), 1u);
      // An event of another type has no party and is shown with an empty text.
      obtido.emplace_back(i.InfEvento.nSeqEvento, partes.empty() ? "" : partes[0]);
      // Key and type have fixed lengths, so joining the three parts cannot make two different
      // events look alike.
      unicos.insert(i.InfEvento.chNFe + i.InfEvento.TipoEvento() + std::to_string(i.InfEvento.nSeqEvento));
    }
    EXPECT_EQ(obtido, c.esperado);
    EXPECT_EQ(unicos.size(), lote.Evento.size());
  }
}

// Sent to the authority, a batch whose split would have repeated a sequence registers
// every event on its own, and the component writes the batch as it was sent.
TEST(Evento, PartesInteressadasSemSequenciaRepetidaEOLoteGravadoComoEnviado) {
  AmbienteNFe a;
  NotaAutorizada(a, 1651);
  const std::string chave = a.nfe.NotasFiscais[0].NumID();
  a.an.Autorizar(chave);
  // Splitting the first event would by simple counting give its second party sequence 2, which the
  // second event already holds.
  for (const auto& [seq, partes] : std::vector<std::pair<int, std::vector<std::string>>>{
           {1, {"99888777000100", "11144477735"}}, {2, {"11222333000181"}}}) {
    TInfEvento& e = a.nfe.EventoNFe.New().InfEvento;
    e.chNFe = chave;
    e.tpEvento = teAtorInteressadoNFe;
    e.nSeqEvento = seq;
    e.dhEvento = fiscal::teste::Momento(2025, 3, 11, 9, 0, 0);
    e.detEvento.cOrgaoAutor = 35;
    e.detEvento.verAplic = "VORLEN-1.0";
    e.detEvento.autXML = partes;
  }
  // Before it is sent, the batch is written as it stands: unsigned, each event with its
  // identifier.
  std::ostringstream antes;
  // Two events, 01 and 02: the split has not happened yet, since it is part of the sending. The
  // batch number is still 0.
  ASSERT_TRUE(a.nfe.GravarStream(antes));
  EXPECT_EQ(antes.str().rfind(
                "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>0</idLote><evento ", 0),
            0u)
      << antes.str();
  for (const char* seq : {"01", "02"})
    EXPECT_NE(antes.str().find("Id=\"ID110150" + chave + seq + "\""), std::string::npos) << seq;
  EXPECT_EQ(antes.str().find("Signature"), std::string::npos);
  ASSERT_TRUE(a.nfe.EnviarEvento(22)) << a.nfe.WebServices().EnvEvento.Msg;
  const auto& ev = a.nfe.EventoNFe.Evento;
  ASSERT_EQ(ev.size(), 3u);
  std::set<std::string> protocolos;
  // Position and sequence differ: the second party of the first event is at index 1 with sequence
  // 3, and the original second event moves to index 2 and keeps 2. The result at each position
  // must carry the same sequence as its event.
  for (const auto& [i, seq] : std::vector<std::pair<std::size_t, int>>{{0, 1}, {1, 3}, {2, 2}}) {
    EXPECT_EQ(ev[i].InfEvento.nSeqEvento, seq);
    EXPECT_EQ(ev[i].RetInfEvento.nSeqEvento, seq);
    EXPECT_EQ(ev[i].RetInfEvento.cStat, 135) << ev[i].RetInfEvento.xMotivo;
    protocolos.insert(ev[i].RetInfEvento.nProt);
  }
  EXPECT_EQ(protocolos.size(), 3u);
  EXPECT_EQ(ArquivosCom(a.inst.dir / "eventos", "-procEventoNFe.xml").size(), 3u);
  SemErros(a.an);
  std::ostringstream s;
  ASSERT_TRUE(a.nfe.GravarStream(s));
  // After the sending, the stream gives the very text that was sent, with the split and the
  // signatures, and no longer a batch written anew from the fields.
  EXPECT_EQ(s.str(), a.nfe.WebServices().EnvEvento.DadosMsg);
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(s.str(), kSchemas + "envEvento_v1.00.xsd", erros)) << erros;
  std::ostringstream falha;
  // A stream that cannot be written to gives false, without an exception.
  falha.setstate(std::ios::badbit);
  EXPECT_FALSE(a.nfe.GravarStream(falha));
}

// The author's document and the batch's file name, by the note's series and the type.
TEST(Evento, DocumentoDoAutorENomeDoArquivo) {
  // The issuer's document takes 14 positions in the key, so a CPF is filled with three zeros in
  // front, as in 00011144477735.
  const auto chave = [](int serie, const std::string& doc) {
    return GerarChaveAcesso(35, fiscal::teste::Momento(2025, 3, 1), doc, serie, 55, 9, 12345678, 55);
  };
  // An empty CNPJ means the issuer found in the key. Series 920 belongs to issuers who are natural
  // persons, so the padded document goes out as CPF without its zeros; a manifestation comes from
  // the recipient, and there the series says nothing about the author, so the 14 digits stay.
  struct Caso {
    const char* nome;
    std::string chNFe, CNPJ;
    TfscTpEvento tipo;
    const char* autor;
  } casos[] = {
      {"vazio: o emitente da chave", chave(1, "11222333000181"), "", teCancelamento, "<CNPJ>11222333000181</CNPJ>"},
      {"serie de pessoa fisica", chave(920, "00011144477735"), "00011144477735", teCCe, "<CPF>11144477735</CPF>"},
      {"manifestacao guarda o documento", chave(920, "00011144477735"), "00011144477735", teManifDestCiencia,
       "<CNPJ>00011144477735</CNPJ>"},
      {"CPF informado", chave(1, "11222333000181"), "111.444.777-35", teCCe, "<CPF>11144477735</CPF>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TEventoNFe lote;
    TItemEvento& e = lote.New();
    e.InfEvento.chNFe = c.chNFe;
    e.InfEvento.CNPJ = c.CNPJ;
    e.InfEvento.tpEvento = c.tipo;
    const std::string xml = lote.GerarEvento(e);
    // The document is looked for between tpAmb and chNFe, so a second one beside it would fail the
    // check.
    EXPECT_NE(xml.find("<tpAmb>2</tpAmb>" + std::string(c.autor) + "<chNFe>"), std::string::npos) << xml;
  }
  TEventoNFe lote;
  lote.idLote = 42;
  lote.New().InfEvento.chNFe = chave(1, "11222333000181");
  const std::string k = chave(1, "11222333000181");
  // Cancellations, corrections and manifestations are named after the batch number, 42; the EPEC
  // and the extension requests with their cancellations after the key of the event.
  const std::pair<TfscTpEvento, std::string> nomes[] = {{teCancelamento, "42-can-eve.xml"},
                                                        {teCCe, "42-cce.xml"},
                                                        {teManifDestCiencia, "42-man-des.xml"},
                                                        {teEPECNFe, k + "-ped-epec.xml"},
                                                        {tePedProrrog2, k + "-ped-prorr.xml"},
                                                        {teCanPedProrrog1, k + "-can-prorr.xml"}};
  for (const auto& [tipo, nome] : nomes) {
    lote.Evento[0].InfEvento.tpEvento = tipo;
    EXPECT_EQ(lote.ObterNomeArquivo(), nome);
  }
  // A type without a naming rule raises an error, so a file cannot end up under a name that
  // belongs to another kind of event.
  lote.Evento[0].InfEvento.tpEvento = teComprEntregaNFe;
  EXPECT_EQ(Falhou([&] { lote.ObterNomeArquivo(); }), "Obter nome do arquivo de Evento não Implementado!");
}
