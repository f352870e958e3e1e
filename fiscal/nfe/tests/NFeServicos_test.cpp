/*
 * Drives the component end to end against loopback authority servers and checks what went out, how
 * often, and what state the notes were left in. Each test builds its own AmbienteNFe, so request
 * counts start at zero, and sets the server's behaviour before the call. Notes added with NovaNota
 * go out together on Enviar, and the verdict is then read both from the note and from the server's
 * counters. Component failures arrive as exceptions, which Falhou turns into text to compare.
 */
#include <gtest/gtest.h>

#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/tests/ImpressaoGravada.h"
#include "fiscal/util/ValidadorSchema.h"
#include "platform/testing/time_factor.h"
#include "platform/testing/caminhos.h"

namespace {
using namespace fiscal;
using fiscal_teste::AmbienteNFe;
using fiscal_teste::Falha;

const std::string kSchemas = testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/";

std::string TextoCStatTeste(int c) { return fiscal_teste::TextoCStat(c); }

// Turns the complaints the servers recorded about requests into test failures. It sees only what
// was recorded so far, so it belongs after the last call of a test. ADD_FAILURE doesn't stop the
// test, so one run lists them all.
void SemErrosNaAutoridade(const AmbienteNFe& a) {
  for (const auto* s : {&a.estado, &a.svcan, &a.svcrs, &a.an})
    for (const auto& e : s->Erros()) ADD_FAILURE() << s->Nome() << ": " << e;
}

TEST(StatusServico, EmOperacaoEAjustaAEsperaPeloTempoMedio) {
  AmbienteNFe a;
  // The server reports an average time of 3 seconds. With AjustaAguardaConsultaRet on, the
  // component takes it over as its own wait in milliseconds: 3 * 1000 = 3000.
  a.estado.TMed = 3;
  a.nfe.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
  TNFeStatusServico& s = a.nfe.WebServices().StatusServico;
  ASSERT_TRUE(s.Executar());
  EXPECT_EQ(s.cStat, 107);
  EXPECT_EQ(s.Retorno.verAplic, "SP-TESTE");
  EXPECT_EQ(a.nfe.Configuracoes().WebServices().AguardarConsultaRet, 3000u);
  EXPECT_EQ(a.nfe.Status(), stIdle);
  EXPECT_EQ(a.estado.Contar("NFeStatusServico4"), 1);
  SemErrosNaAutoridade(a);
}

TEST(Envio, SincronoAutorizaGuardaONfeProcValido) {
  AmbienteNFe a;
  NotaFiscal& n = a.NovaNota(1001);
  // The arguments are the batch number, then the flags for printing, synchronous sending and
  // zipping. Without the third flag the batch is asynchronous and its result is fetched by
  // receipt.
  ASSERT_TRUE(a.nfe.Enviar("1", false, true));
  EXPECT_EQ(n.cStat(), 100);
  EXPECT_TRUE(n.Confirmada());
  EXPECT_FALSE(n.NFe().procNFe.nProt.empty());
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(n.XMLOriginal(), kSchemas + "procNFe_v4.00.xsd", erros)) << erros;
  const std::string arquivo = n.CalcularNomeArquivoCompleto();
  ASSERT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
  // The saved file must match the text held in memory exactly, so a reload from disk gives the
  // same processed note.
  EXPECT_EQ(testing_support::readFile(arquivo), n.XMLOriginal());
  // A synchronous answer already brings the protocol, so a receipt query here would be a wasted
  // call.
  EXPECT_EQ(a.estado.Contar("NFeRetAutorizacao4"), 0);
  SemErrosNaAutoridade(a);
}

using fiscal_teste::ImpressaoGravada;

// Returns the text of the exception f throws, or an empty string if it throws none. The lambdas
// drop the result of the call, so an empty string proves only that nothing was thrown; tests check
// the note's state as well. Exceptions not derived from std::exception pass through.
std::string Falhou(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(Envio, AssincronoConsultaORecibo) {
  // Answers 105 before 104, and the waits the component asked its clock for.
  struct Caso {
    int emProcessamento, tentativas;
    unsigned intervalo, aguardar;
    int consultas;
    bool autorizada;
    std::vector<unsigned> esperas;
  };
  // In the first row the component waits 3000 before the first query, gets 105 twice with a pause
  // after each, and has its answer on the third query. An interval of 500 comes out as 1000, while
  // 1500 and 2000 stand. With 99 answers of 105 the tries run out: 5 tries make 1 + 5 = 6 queries
  // and five pauses, 1 try makes two queries and one pause. A wait of 0 is not asked of the clock
  // at all.
  const Caso casos[] = {
      {2, 5, 500, 3000, 3, true, {3000, 1000, 1000}},
      {0, 5, 2000, 0, 1, true, {}},
      {99, 5, 1000, 0, 6, false, {1000, 1000, 1000, 1000, 1000}},
      {99, 1, 1500, 0, 2, false, {1500}},
  };
  for (const Caso& c : casos) {
    AmbienteNFe a;
    a.estado.ConsultasEmProcessamento = c.emProcessamento;
    auto& ws = a.nfe.Configuracoes().WebServices();
    ws.setTentativas(c.tentativas);
    ws.setIntervaloTentativas(c.intervalo);
    ws.AguardarConsultaRet = c.aguardar;
    NotaFiscal& n = a.NovaNota(2001);
    const std::string erro = Falhou([&] { a.nfe.Enviar("77"); });
    EXPECT_EQ(erro.empty(), c.autorizada) << erro;
    EXPECT_EQ(a.estado.Contar("NFeRetAutorizacao4"), c.consultas) << c.emProcessamento;
    EXPECT_EQ(a.nfe.WebServices().Retorno.Consultas, c.consultas);
    EXPECT_EQ(a.esperas, c.esperas) << c.emProcessamento;
    EXPECT_EQ(n.Confirmada(), c.autorizada);
    // Running out of tries must not send the batch again: the authority has it and may still
    // authorise it.
    EXPECT_EQ(a.estado.Contar("NFeAutorizacao4"), 1);
    if (!c.autorizada) {
      EXPECT_NE(erro.find(TextoCStatTeste(105)), std::string::npos) << erro;
    }
    EXPECT_EQ(a.nfe.Status(), stIdle);
    SemErrosNaAutoridade(a);
  }
}

TEST(Envio, LoteSoTemSucessoComTodasAutorizadas) {
  AmbienteNFe a;
  // One batch gets all three outcomes: 3002 is denied with 301, 3003 is rejected with 225 and the
  // rest are authorised with 100.
  a.estado.Decisao = [](const std::string&, int nNF) { return nNF == 3002 ? 301 : nNF == 3003 ? 225 : 100; };
  ImpressaoGravada imp(a.nfe);
  NotaFiscal& ok = a.NovaNota(3001);
  NotaFiscal& denegada = a.NovaNota(3002);
  NotaFiscal& rejeitada = a.NovaNota(3003);
  const std::string erro = Falhou([&] { a.nfe.Enviar("5", true); });
  ASSERT_FALSE(erro.empty());
  // The error lists a note as number, arrow, status code and dash, and only notes that failed
  // appear. The authorised 3001 must therefore be absent.
  EXPECT_EQ(erro.find("3001->"), std::string::npos) << erro;
  EXPECT_NE(erro.find("3002->301-"), std::string::npos) << erro;
  EXPECT_NE(erro.find("3003->225-"), std::string::npos) << erro;
  EXPECT_TRUE(ok.Confirmada());
  // The denied note is stored processed (its nfeProc) but is neither confirmed nor printed.
  EXPECT_TRUE(denegada.Processada());
  EXPECT_FALSE(denegada.Confirmada());
  EXPECT_NE(denegada.XMLOriginal().find("<nfeProc"), std::string::npos);
  // A rejected note has no protocol to attach, so unlike the denied one it keeps its plain XML and
  // can be corrected and sent again.
  EXPECT_FALSE(rejeitada.Processada());
  EXPECT_EQ(rejeitada.XMLOriginal().find("<nfeProc"), std::string::npos);
  std::string e;
  EXPECT_TRUE(ValidarXMLComSchema(ok.XMLOriginal(), kSchemas + "procNFe_v4.00.xsd", e)) << e;
  EXPECT_TRUE(std::filesystem::exists(ok.CalcularNomeArquivoCompleto()));
  EXPECT_TRUE(imp.danfes.empty()) << "a failed batch prints nothing";
  SemErrosNaAutoridade(a);

  // The counterpart with the same print flag: once every note is authorised, both are printed, in
  // the order they were added.
  AmbienteNFe b;
  ImpressaoGravada imp2(b.nfe);
  b.NovaNota(3101);
  b.NovaNota(3102);
  ASSERT_TRUE(b.nfe.Enviar("6", true));
  EXPECT_EQ(imp2.danfes, (std::vector<int>{3101, 3102}));
}

// A batch the schema refuses never leaves: a faulty note is told in its own words (those
// of its own check), the first faulty one of the batch; with every note sound, the batch's
// fault is told as the batch's.
TEST(Envio, LoteRecusadoPeloSchemaNaoSai) {
  struct Caso {
    const char* nome;
    std::vector<int> notas;
    int comFalha;  // the faulty note's number; 0 for none
    std::string lote;
    std::string inicio;  // how the message starts
  };
  // The last row has a sound note but a batch number that isn't numeric, so the fault lies in the
  // batch envelope and the message names the batch schema instead of a note.
  const Caso casos[] = {
      {"uma nota com falha", {4001}, 4001, "1", "Falha na validação dos dados da nota: 4001\r\n"},
      {"a segunda de duas", {4101, 4102}, 4102, "1", "Falha na validação dos dados da nota: 4102\r\n"},
      {"lote sem número", {4201}, 0, "LOTE", "Falha na validação dos dados do pedido (enviNFe_v4.00.xsd):\r\n"},
  };
  for (const Caso& c : casos) {
    AmbienteNFe a;
    // Stays null when no note is faulty; the comparison with the note's own message is then
    // skipped.
    NotaFiscal* falha = nullptr;
    for (const int nNF : c.notas) {
      NotaFiscal& n = a.NovaNota(nNF);
      if (nNF == c.comFalha) {
        n.NFe().Det[0].Prod.xProd = "";  // the schema asks for one character at least
        falha = &n;
      }
    }
    const std::string erro = Falhou([&] { a.nfe.Enviar(c.lote, false, true); });
    // rfind with position 0 tests only the start of the text, so the schema's own wording after it
    // may vary.
    EXPECT_EQ(erro.rfind(c.inicio, 0), 0u) << c.nome << ": " << erro;
    if (falha) {
      // The same words as the note's own check of the same text, schema detail included.
      EXPECT_EQ(erro, Falhou([&] { falha->Validar(); })) << c.nome;
      EXPECT_NE(erro.find("xProd"), std::string::npos) << c.nome << ": " << erro;
    }
    // Two signs that the refusal came before the network: the server counted no request, and the
    // service kept no message data.
    EXPECT_EQ(a.estado.Contar("NFeAutorizacao4"), 0) << c.nome;
    EXPECT_TRUE(a.nfe.WebServices().Enviar.DadosMsg.empty()) << c.nome;
    for (auto& n : a.nfe.NotasFiscais) EXPECT_FALSE(n->Confirmada()) << c.nome;
    EXPECT_EQ(a.nfe.Status(), stIdle) << c.nome;
    SemErrosNaAutoridade(a);
  }
}

TEST(Envio, FalhaNaRespostaNuncaReenviaEConsultaPelaChave) {
  // The authority processed the batch but its answer was lost: the protocol is found by
  // the key; nothing is sent twice.
  for (Falha f : {Falha::Atraso, Falha::Http500, Falha::FalhaSoap, Falha::Vazia, Falha::Malformada}) {
    AmbienteNFe a;
    // The delayed answer counts as lost only once the client gives up, so the time-out is kept
    // short. scaledMs stretches it with the test time factor.
    a.nfe.Configuracoes().WebServices().setTimeOut(testing_support::scaledMs(800));
    // Without this the failed call would leave no authorisation behind, and the query by key would
    // find nothing, as in the next test.
    a.estado.ProcessarAntesDeFalhar = true;
    a.estado.FalharProximas("NFeAutorizacao4", f);
    NotaFiscal& n = a.NovaNota(4001);
    const std::string erro = Falhou([&] { a.nfe.Enviar("9", false, true); });
    EXPECT_EQ(erro, "") << static_cast<int>(f);
    EXPECT_TRUE(n.Confirmada());
    EXPECT_EQ(a.estado.Contar("NFeAutorizacao4"), 1);
    EXPECT_EQ(a.estado.Contar("NFeConsultaProtocolo4"), 1);
    // The server's own tally per key: a second authorisation would show here even if the note
    // looked right on the client side.
    EXPECT_EQ(a.estado.Autorizacoes().at(n.NumID()), 1);
    std::string e;
    EXPECT_TRUE(ValidarXMLComSchema(n.XMLOriginal(), kSchemas + "procNFe_v4.00.xsd", e)) << e;
  }
}

TEST(Envio, ReenvioDepoisDeFalhaMandaAMesmaNotaAssinada) {
  AmbienteNFe a;
  // ProcessarAntesDeFalhar stays off, so the 500 leaves nothing authorised. The query by key finds
  // no protocol and the error shows status 0 for the note. Only this one call fails; the second
  // Enviar gets through.
  a.estado.FalharProximas("NFeAutorizacao4", Falha::Http500);
  NotaFiscal& n = a.NovaNota(5001);
  const std::string erro = Falhou([&] { a.nfe.Enviar("10", false, true); });
  EXPECT_NE(erro.find("500"), std::string::npos) << erro;
  EXPECT_NE(erro.find("5001->0-"), std::string::npos) << erro;  // not found by key either
  EXPECT_EQ(a.estado.Contar("NFeConsultaProtocolo4"), 1);
  const std::string assinada = n.XMLAssinado();
  ASSERT_TRUE(a.nfe.Enviar("11", false, true));
  const auto p = a.estado.Pedidos();
  std::vector<std::string> lotes;
  for (const auto& r : p)
    if (r.servico == "NFeAutorizacao4") lotes.push_back(r.dados.substr(r.dados.find("<NFe ")));
  ASSERT_EQ(lotes.size(), 2u);
  EXPECT_EQ(lotes[0], lotes[1]);
  auto assinatura = [](const std::string& x) {
    // Returns an empty string when there is no signature. That is why the test first checks that
    // the note's signature isn't empty: two missing signatures would compare equal.
    const auto i = x.find("<SignatureValue>");
    return i == std::string::npos ? std::string() : x.substr(i, x.find("</SignatureValue>") - i);
  };
  EXPECT_FALSE(assinatura(assinada).empty());
  EXPECT_EQ(assinatura(lotes[1]), assinatura(assinada));

  // A note the authority already holds (204) takes the protocol the authority has.
  AmbienteNFe b;
  NotaFiscal& m = b.NovaNota(5002);
  m.Assinar();
  // The authority gets the key before the batch is sent, so the send meets a key it already holds.
  // The note must end with 100, taken from one query by key, and not with the duplicate's status.
  b.estado.Autorizar(m.NumID());
  ASSERT_TRUE(b.nfe.Enviar("12", false, true));
  EXPECT_EQ(m.cStat(), 100);
  EXPECT_EQ(b.estado.Contar("NFeConsultaProtocolo4"), 1);
}

TEST(Envio, NumeroJaAutorizadoComOutraChaveFalha) {
  AmbienteNFe a;
  a.NovaNota(6001);
  ASSERT_TRUE(a.nfe.Enviar("1", false, true));
  // Empties the collection so that the second batch carries only the new note.
  a.nfe.NotasFiscais.Clear();
  NotaFiscal& outra = a.NovaNota(6001);
  // The numeric code is part of the access key, so the key changes while issuer, series and number
  // stay the same. The authority answers 539, and the other key's protocol must not be attached to
  // this note.
  outra.NFe().Ide.cNF = 55555555;  // the same number under a new numeric code
  const std::string erro = Falhou([&] { a.nfe.Enviar("2", false, true); });
  EXPECT_NE(erro.find("6001->539-"), std::string::npos) << erro;
  EXPECT_FALSE(outra.Processada());
}

TEST(Envio, ZipadoChegaComoGzipPadrao) {
  AmbienteNFe a;
  NotaFiscal& n = a.NovaNota(7001);
  const std::string erro = Falhou([&] { a.nfe.Enviar("3", false, false, true); });
  EXPECT_EQ(erro, "");
  EXPECT_TRUE(n.Confirmada());
  const auto p = a.estado.Pedidos();
  ASSERT_FALSE(p.empty());
  EXPECT_NE(p.front().dados.find("<enviNFe"), std::string::npos);  // unpacked by gzip -d
  SemErrosNaAutoridade(a);
}

TEST(Envio, CertificadoDoServidorNaoConfiavelFalha) {
  AmbienteNFe a;
  fiscal_teste::ServidorHttps estranho(fiscal_teste::Certs().estranhoCert, fiscal_teste::Certs().estranhoChave);
  int chamadas = 0;
  estranho.server.Post("/ws/NFeStatusServico4.asmx", [&](const httplib::Request&, httplib::Response& r) {
    ++chamadas;
    r.set_content("<x/>", "text/xml");
  });
  estranho.Iniciar();
  a.nfe.Configuracoes().WebServices().Params = {"[NFe_SP_H]",
                                                "NfeStatusServico_4.00=" + estranho.Url("/ws/NFeStatusServico4.asmx")};
  testing_support::writeFile(a.inst.programa / "RUDaNFeServicos.ini",
                             "[NFe_SP_H]\nNfeStatusServico_4.00=" + estranho.Url("/ws/NFeStatusServico4.asmx") + "\n");
  fiscal::TRUDaNFe outro;
  outro.Configuracoes().Geral().setSSLLib(libOpenSSL);
  outro.Configuracoes().Certificados().setArquivoPFX(fiscal_teste::Certs().pfx);
  outro.Configuracoes().Certificados().setSenha(fiscal_teste::Certs().senha);
  // This component trusts only the test CA, while the server shows a certificate from outside it,
  // so the TLS handshake has to fail.
  outro.SSL().ArquivoCAs = fiscal_teste::Certs().ca;
  outro.Configuracoes().Arquivos().setPathSchemas(kSchemas);
  outro.Configuracoes().Arquivos().setPathSalvar((a.inst.dir / "outro").string());
  const std::string erro = Falhou([&] { outro.WebServices().StatusServico.Executar(); });
  EXPECT_FALSE(erro.empty());
  // The refusal must come before any HTTP request: the handler, which would have answered with
  // status 200, is never reached.
  EXPECT_EQ(chamadas, 0);
}

TEST(Envio, ContingenciaVaiAoServidorDaForma) {
  struct Caso {
    TfscTipoEmissao forma;
    const char* servidor;
  };
  for (const Caso& c : {Caso{teNormal, "SP-TESTE"}, Caso{teSVCAN, "SVCAN-TESTE"}, Caso{teSVCRS, "SVCRS-TESTE"}}) {
    AmbienteNFe a;
    a.nfe.Configuracoes().Geral().FormaEmissao = c.forma;
    NotaFiscal& n = a.NovaNota(8001);
    // The configuration chooses the server and the note states its own emission type, so both must
    // be set to the same form. Contingency notes also need the time and the reason of the
    // contingency.
    n.NFe().Ide.tpEmis = c.forma;
    if (c.forma != teNormal) {
      n.NFe().Ide.dhCont = fiscal::teste::Momento(2025, 3, 10, 9, 0, 0);
      n.NFe().Ide.xJust = "FALHA DE COMUNICACAO COM A AUTORIDADE";
    }
    ASSERT_TRUE(a.nfe.Enviar("1", false, true)) << c.servidor;
    // Without a key, Consultar asks about the loaded notes, and that query must go to the same
    // server as the send.
    ASSERT_TRUE(a.nfe.Consultar());
    for (auto* s : {&a.estado, &a.svcan, &a.svcrs}) {
      // Exactly one server gets each request and the other two get none, so a call sent to the
      // wrong authority fails on two of them.
      const int esperado = s->Nome() == c.servidor ? 1 : 0;
      EXPECT_EQ(s->Contar("NFeAutorizacao4"), esperado) << s->Nome() << " " << c.servidor;
      EXPECT_EQ(s->Contar("NFeConsultaProtocolo4"), esperado) << s->Nome();
    }
    EXPECT_EQ(n.NFe().procNFe.verAplic, c.servidor);
    SemErrosNaAutoridade(a);
  }
}

TEST(Consulta, DevolveOVeredito) {
  AmbienteNFe a;
  NotaFiscal& n = a.NovaNota(9001);
  ASSERT_TRUE(a.nfe.Enviar("1", false, true));
  const std::string chave = n.NumID();
  EXPECT_TRUE(a.nfe.Consultar(chave));
  EXPECT_EQ(a.nfe.WebServices().Consulta.cStat, 100);
  EXPECT_TRUE(a.nfe.NotasFiscais.empty()) << "a key clears the loaded notes";
  std::string outra = chave;
  // Index 30 falls in the number part of the key, which holds 000009001 at indexes 25 to 33. The 9
  // becomes 8, giving a key for number 8001, which was never sent.
  outra[30] = outra[30] == '9' ? '8' : '9';
  int dv = 0;
  // The check digit is worked out again over the first 43 digits, so the key is well formed and
  // the refusal is the authority's 217, not a local check of the key.
  CalcularDigitoChave(outra.substr(0, 43), dv);
  outra = outra.substr(0, 43) + std::to_string(dv);
  EXPECT_FALSE(a.nfe.Consultar(outra));
  EXPECT_EQ(a.nfe.WebServices().Consulta.cStat, 217);
  // The queries by key left the collection empty, so a call without a key has nothing to ask about
  // and must throw.
  EXPECT_NE(Falhou([&] { a.nfe.Consultar(); }).find("Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"),
            std::string::npos);
  SemErrosNaAutoridade(a);
}

}  // namespace
