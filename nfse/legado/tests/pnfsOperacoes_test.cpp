/*
 * Runs the legacy lot, cancellation and query operations end to end against a municipality on
 * loopback. A Loja writes ini files that point at that server and configures the component; a test
 * then picks a canned answer, runs an operation, and checks both the message that arrived and what
 * the component made of the answer. Responder has to come before the call it answers, and Notas
 * before an operation that needs a lot. Most tests build an operation object straight on the
 * component, while the later ones install a TWebServicesNFSe and go through the component's own
 * methods, where a refusal becomes an exception or a log entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/util/ValidadorSchema.h"
#include "nfse/legado/webservices/pnfsNFSeCancelarNFSe.h"
#include "nfse/legado/webservices/pnfsNFSeConsultarSituacaoLoteRPS.h"
#include "nfse/legado/webservices/pnfsNFSeEnviarLoteRPS.h"
#include "nfse/legado/webservices/pnfsWebServices.h"
#include "nfse/tests/MunicipioLoopback.h"
#include "nfse/tests/MunicipioTeste.h"
#include "platform/testing/caminhos.h"
#include "platform/testing/testing.h"

namespace nfse::legado {
namespace {

namespace fs = std::filesystem;
using nfse_teste::MunicipioLoopback;

// The company certificate and the authority the loopback municipality trusts.
using nfse_teste::Certs;

// A shop of Joinville on the ABRASF 2.02 service of a loopback municipality: SOAP 1.1, the
// lot in the envelope's input, the answer in its output.
struct Loja {
  // Members are destroyed in reverse order, so the component goes first, then the folder with its
  // ini files, and the server last. The constructor also needs the server up already to learn its
  // URL.
  MunicipioLoopback municipio{testing_support::CaminhoFonte("nfse/legado/tests/respostas")};
  testing_support::TempDir dir;
  TRUDaNFSe comp;

  Loja() {
    const std::string url = municipio.Url("/nfse");
    testing_support::writeFile(dir / "Cidades.ini", "[4209102]\nProvedor=Bethav2\nNome=Joinville\nUF=SC\n");
    // The operations share one loopback address, given for both environments except ConsultaURL,
    // which stands under [URL_H] only. %DadosMsg% marks where the message goes in each envelope.
    // The tests hand the path around it, such as RecepcionarLoteRps/inputXML, to MensagemDoPedido
    // to get the message out again, so template and path must change together.
    testing_support::writeFile(
        dir / "Bethav2.ini",
        "[Geral]\nVersaoSoap=1.1\nIdentificador=Id\nUseCertificado=1\n"
        "[XML]\nVersaoXML=2.00\nVersaoDados=2.02\nNameSpace=http://www.abrasf.org.br/nfse.xsd\n"
        "[Schemas]\nValidar=1\nServicoEnviar=nfse_v2-02.xsd\nServicoCancelar=nfse_v2-02.xsd\nServicoConSit=nfse_v2-02.xsd\n"
        "[SoapAction]\nRecepcionar=http://nfse.abrasf.org.br/RecepcionarLoteRps\n"
        "Cancelar=http://nfse.abrasf.org.br/CancelarNfse\nConsSit=http://nfse.abrasf.org.br/ConsultarSituacaoLoteRps\n"
        "ConsURL=http://nfse.abrasf.org.br/ConsultarUrlNfse\n"
        "[URL_H]\nRecepcaoLoteRPS=" + url + "\nCancelaNFSe=" + url + "\nConsultaSitLoteRPS=" + url +
        "\nConsultaURL=" + url + "\n[URL_P]\nRecepcaoLoteRPS=" + url + "\nCancelaNFSe=" + url + "\nConsultaSitLoteRPS=" + url + "\n"
        "[Recepcionar]\nTexto1=<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soapenv:Body><RecepcionarLoteRps><inputXML>%DadosMsg%</inputXML></RecepcionarLoteRps>"
        "</soapenv:Body></soapenv:Envelope>\n"
        "[Cancelar]\nTexto1=<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soapenv:Body><CancelarNfse><inputXML>%DadosMsg%</inputXML></CancelarNfse>"
        "</soapenv:Body></soapenv:Envelope>\n"
        "[ConsSit]\nTexto1=<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soapenv:Body><ConsultarSituacaoLoteRps><inputXML>%DadosMsg%</inputXML></ConsultarSituacaoLoteRps>"
        "</soapenv:Body></soapenv:Envelope>\n"
        "[ConsURL]\nTexto1=<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soapenv:Body><ConsultarUrlNfse><inputXML>%DadosMsg%</inputXML></ConsultarUrlNfse>"
        "</soapenv:Body></soapenv:Envelope>\n");
    auto& g = comp.Configuracoes().Geral();
    g.PathIniCidades = g.PathIniProvedor = dir.path().string();
    // Comes after the files are written and both paths are set, because the code is the key of the
    // [4209102] section, whose Provedor line in turn names the Bethav2.ini to read.
    g.setCodigoMunicipio(4209102);
    g.Emitente.CNPJ = Certs().cnpj;
    g.Emitente.InscMun = "123";
    g.Emitente.RazSocial = "Loja";
    comp.Configuracoes().Arquivos().setPathSalvar((dir / "salvos").string());
    // Folder of the nfse_v2-02.xsd named in [Schemas]. The tests load the same file themselves to
    // validate what the server received.
    comp.Configuracoes().Arquivos().setPathSchemas(testing_support::CaminhoFonte("nfse/schemas/abrasf/v2.02/"));
    fiscal::TDFeSSL& ssl = comp.SSL();
    ssl.setSSLCryptLib(fiscal::cryOpenSSL);
    ssl.setSSLHttpLib(fiscal::httpOpenSSL);
    ssl.setSSLXmlSignLib(fiscal::xsLibXml2);
    ssl.setArquivoPFX(Certs().pfx);
    ssl.setSenha(Certs().senha);
    ssl.ArquivoCAs = Certs().ca;
  }

  // Notes as the shop fills them.
  void Notas(std::initializer_list<const char*> numeros) {
    // Appends to the list and never clears it, so a second call in one test adds to the notes of
    // the first. The notes differ in their RPS number alone.
    for (const char* numero : numeros) {
      TNFSe& n = comp.NotasFiscais().Add().NFSe();
      n.IdentificacaoRps.Numero = numero;
      n.IdentificacaoRps.Serie = "UN";
      n.IdentificacaoRps.Tipo = trRPS;
      n.DataEmissao = rtl::DateTime{{2026, 12, 19}, {10, 0, 0, 0}};
      n.Prestador.Cnpj = Certs().cnpj;
      n.Prestador.InscricaoMunicipal = "123";
      auto& s = n.Servico;
      // The three figures agree when the rate is read as a percentage: 100 * 2 / 100 = 2. Change
      // one and the others have to follow.
      s.Valores.ValorServicos = rtl::Decimal::fromInt(100);
      s.Valores.ValorIss = rtl::Decimal::fromInt(2);
      s.Valores.Aliquota = 2;
      s.ItemListaServico = "14.01";
      s.CodigoTributacaoMunicipio = "14.01";
      s.Discriminacao = "Conserto de impressora";
      s.CodigoMunicipio = "4209102";
      s.ExigibilidadeISS = exiExigivel;
      s.MunicipioIncidencia = 4209102;
      n.Tomador.IdentificacaoTomador.CpfCnpj = "12345678909";
      n.Tomador.RazaoSocial = "CLIENTE";
    }
    // Done once, after the loop, because a signature covers the content it is made over; a field
    // changed later would no longer match it.
    comp.NotasFiscais().Assinar(false);
  }

  // Gives the text of a component error, or an empty string when f returns. The operation's own
  // true or false is dropped, so an ordinary refusal looks the same as success here. Exceptions of
  // other types pass through and fail the test.
  std::string Erro(const std::function<void()>& f) {
    try {
      f();
    } catch (const fiscal::ERUDaDFeException& e) {
      return e.what();
    }
    return "";
  }
};

// Follows an accepted lot in both directions: first the request the server got, then the protocol
// and receipt time of the answer, which must show up in the operation object and be copied into
// each note of the lot.
TEST(EnviarLoteRPSLegado, LoteRecebidoDaAoProtocoloAsNotas) {
  Loja loja;
  loja.Notas({"21", "22"});
  loja.municipio.Responder("EnviarLoteRecebido.xml");
  TNFSeEnviarLoteRPS envio(loja.comp);
  envio.NumeroLote = "12";
  ASSERT_TRUE(envio.Executar()) << envio.Msg;

  // What reached the municipality: one SOAP 1.1 call with its action and the lot of both RPS,
  // valid by the schema of its version.
  const auto pedidos = loja.municipio.Pedidos();
  // Stops the test when the count is wrong, since pedidos[0] is read right after.
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].recusa, "");
  // SOAP 1.1 carries the action as a quoted string in the SOAPAction header, so the quotes belong
  // to the expected value.
  EXPECT_EQ(pedidos[0].acao, "\"http://nfse.abrasf.org.br/RecepcionarLoteRps\"");
  const std::string lote = nfse_teste::MensagemDoPedido(pedidos[0], "RecepcionarLoteRps/inputXML");
  fiscal::TSchemaXML schema(testing_support::CaminhoFonte("nfse/schemas/abrasf/v2.02/nfse_v2-02.xsd"));
  std::string erros;
  EXPECT_TRUE(schema.Validar(lote, erros)) << erros << "\n" << lote;
  EXPECT_NE(lote.find("<NumeroLote>12</NumeroLote>"), std::string::npos) << lote;
  // The count is not set by the test; the operation derives it from the two notes, 21 and 22.
  EXPECT_NE(lote.find("<QuantidadeRps>2</QuantidadeRps>"), std::string::npos) << lote;

  EXPECT_EQ(envio.Protocolo, "PRT-2026-000451");
  const rtl::DateTime recebido{{2026, 12, 19}, {14, 5, 9}};
  EXPECT_EQ(envio.DataRecebimento, recebido);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(loja.comp.NotasFiscais().Items(i).NFSe().Protocolo, "PRT-2026-000451");
    EXPECT_EQ(loja.comp.NotasFiscais().Items(i).NFSe().dhRecebimento, recebido);
  }
  // Msg is for what the provider complained about and stays empty on success, while aMsg holds the
  // readable summary with each entry closed by CR LF.
  EXPECT_EQ(envio.Msg, "");
  EXPECT_NE(envio.aMsg.find("Protocolo..... : PRT-2026-000451\r\n"), std::string::npos) << envio.aMsg;
  EXPECT_NE(envio.aMsg.find("Recebimento... : 19/12/2026 14:05:09\r\n"), std::string::npos) << envio.aMsg;
  EXPECT_EQ(loja.comp.Status(), stNFSeIdle);
}

// Run directly, an operation reports a refusal by returning false and does not throw. The notes
// must then keep an empty protocol and a null receipt time, or they would look as if they had been
// received.
TEST(EnviarLoteRPSLegado, LoteRecusadoDeixaAsNotasEDaAsMensagens) {
  Loja loja;
  loja.Notas({"21", "22"});
  loja.municipio.Responder("EnviarLoteRecusado.xml");
  TNFSeEnviarLoteRPS envio(loja.comp);
  envio.NumeroLote = "13";
  EXPECT_FALSE(envio.Executar());
  // The "received" code of the provider tells the user nothing; accents go, as the
  // configuration's default says.
  EXPECT_EQ(envio.Msg, "RPS ja informado.\r\nInforme um RPS ainda nao enviado.\r\n");
  EXPECT_EQ(envio.aMsg.find("L000"), std::string::npos);
  // Codes appear in aMsg but not in Msg. The loss of accents affects the provider's text only: the
  // fixed label keeps the one in Código.
  EXPECT_NE(envio.aMsg.find("Código Erro : E10\r\n"), std::string::npos) << envio.aMsg;
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(loja.comp.NotasFiscais().Items(i).NFSe().Protocolo, "");
    EXPECT_TRUE(loja.comp.NotasFiscais().Items(i).NFSe().dhRecebimento.isNull());
  }
}

// Both limits are checked before a request is made. One operation object is used throughout, so an
// error must leave it and the component fit for the next run.
TEST(EnviarLoteRPSLegado, ListaVaziaOuGrandeDemaisNaoSaiDaLoja) {
  Loja loja;
  // An accepting answer is in place from the start, so the empty request list further down shows
  // that the checks held the lot back.
  loja.municipio.Responder("EnviarLoteRecebido.xml");
  TNFSeEnviarLoteRPS envio(loja.comp);
  envio.NumeroLote = "14";
  EXPECT_EQ(loja.Erro([&] { envio.Executar(); }), "ERRO: Nenhum RPS adicionado ao Lote");
  loja.Notas({"21", "22"});
  // Two notes against a limit of 1 raise the error. With a limit of 2 the same lot passes, so the
  // comparison is "more than", not "at least".
  envio.qMaxRps = 1;
  EXPECT_EQ(loja.Erro([&] { envio.Executar(); }),
            "ERRO: Conjunto de RPS transmitidos (máximo de 1 RPS) excedido. Quantidade atual: 2");
  EXPECT_TRUE(loja.municipio.Pedidos().empty());
  // The status has to return to idle after an exception too, not just after a normal end.
  EXPECT_EQ(loja.comp.Status(), stNFSeIdle);
  // Exactly the limit goes.
  envio.qMaxRps = 2;
  EXPECT_TRUE(envio.Executar()) << envio.Msg;
}

// The lot number in the answer is outside data that ends up in a file name. With saving on, a
// number made of parent-folder steps must not move the file out of the configured folder.
TEST(EnviarLoteRPSLegado, NumeroDoLoteDaRespostaViraNomeDeArquivoSeguro) {
  Loja loja;
  loja.Notas({"21"});
  loja.comp.Configuracoes().Geral().Salvar = true;
  loja.municipio.Responder("EnviarLoteNumeroDeFora.xml");
  TNFSeEnviarLoteRPS envio(loja.comp);
  envio.NumeroLote = "15";
  ASSERT_TRUE(envio.Executar()) << envio.Msg;
  // The number from the answer replaces the 15 set above and is kept as received. Only the file
  // name built from it is reduced, here to fora plus the -rec.xml ending.
  EXPECT_EQ(envio.NumeroLote, "../../fora");
  // The answer is saved inside the folder, under the number's safe form; nothing above it.
  bool achado = false;
  // Searches recursively, so the test does not depend on which subfolder of salvos the answer is
  // filed in.
  for (const auto& e : fs::recursive_directory_iterator(loja.dir / "salvos"))
    if (e.path().filename() == "fora-rec.xml") achado = true;
  EXPECT_TRUE(achado);
  // Where the raw number would lead: from salvos, two steps up end in the parent of the temporary
  // folder; from a subfolder of salvos they end in the temporary folder itself, which the next
  // check covers.
  EXPECT_FALSE(fs::exists(loja.dir.path().parent_path() / "fora-rec.xml"));
  EXPECT_FALSE(fs::exists(loja.dir / "fora-rec.xml"));
}

// Building a lot shares the message format with sending but must stay local, so no answer is
// prepared and the request list has to remain empty.
TEST(EnviarLoteRPSLegado, LoteGeradoSemEnviar) {
  Loja loja;
  loja.Notas({"21", "22"});
  TNFSeGerarLoteRPS gerar(loja.comp);
  gerar.NumeroLote = "16";
  // Selects the root element: EnviarLoteRpsSincronoEnvio with it, EnviarLoteRpsEnvio without it.
  // The checks below look for the first and rule out the second.
  gerar.Sincrono = true;
  ASSERT_TRUE(gerar.Executar());
  EXPECT_TRUE(loja.municipio.Pedidos().empty());
  EXPECT_NE(gerar.DadosMsg.find("EnviarLoteRpsSincronoEnvio"), std::string::npos) << gerar.DadosMsg;
  EXPECT_EQ(gerar.DadosMsg.find("<EnviarLoteRpsEnvio"), std::string::npos);
  // The first note carries the name of the lot's file, made of the lot number and a fixed ending:
  // 16 gives 16-lot-rps.xml.
  const std::string nome = loja.comp.NotasFiscais().Items(0).NomeArq;
  EXPECT_EQ(fs::path(nome).filename(), "16-lot-rps.xml");
  EXPECT_EQ(loja.comp.Status(), stNFSeIdle);
}

// No note is loaded here; the cancellation works from the note number, the code and the reason
// alone, and takes the issuer's data from the configuration.
TEST(CancelarNFSeLegado, CanceladaSoComAConfirmacaoDoProvedor) {
  Loja loja;
  loja.municipio.Responder("CancelarConfirmado.xml");
  TNFSeCancelarNFSe canc(loja.comp);
  canc.NumeroNFSe = "201";
  canc.CodigoCancelamento = "2";
  canc.MotivoCancelamento = "Servico nao prestado";
  ASSERT_TRUE(canc.Executar()) << canc.Msg;

  const auto pedidos = loja.municipio.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].acao, "\"http://nfse.abrasf.org.br/CancelarNfse\"");
  const std::string pedido = nfse_teste::MensagemDoPedido(pedidos[0], "CancelarNfse/inputXML");
  fiscal::TSchemaXML schema(testing_support::CaminhoFonte("nfse/schemas/abrasf/v2.02/nfse_v2-02.xsd"));
  std::string erros;
  EXPECT_TRUE(schema.Validar(pedido, erros)) << erros << "\n" << pedido;
  EXPECT_NE(pedido.find("<Numero>201</Numero>"), std::string::npos) << pedido;
  EXPECT_NE(pedido.find("<CodigoCancelamento>2</CodigoCancelamento>"), std::string::npos) << pedido;
  // The Id joins Canc_, the issuer's CNPJ, its registration 123 and the note number 201, so it
  // ends in 123201.
  EXPECT_NE(pedido.find("Id=\"Canc_" + Certs().cnpj + "123201\""), std::string::npos) << pedido;

  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(canc.DataHora, (rtl::DateTime{{2026, 12, 19}, {16, 45, 0}}));
  EXPECT_EQ(canc.RetCancNFSe()->InfCanc.Confirmacao, "CONF201");
  EXPECT_EQ(canc.Msg, "");
  EXPECT_NE(canc.aMsg.find("Numero da NFSe : 201\r\nData Hora..... : 19/12/2026 16:45:00\r\n"), std::string::npos)
      << canc.aMsg;
  EXPECT_EQ(loja.comp.Status(), stNFSeIdle);
}

// DataHora tells the two outcomes apart: it holds the provider's time after a confirmation and
// stays null after a refusal. Message and advice both land in Msg, one line each.
TEST(CancelarNFSeLegado, RecusaDoProvedorNaoCancela) {
  Loja loja;
  loja.municipio.Responder("CancelarRecusado.xml");
  TNFSeCancelarNFSe canc(loja.comp);
  canc.NumeroNFSe = "201";
  canc.CodigoCancelamento = "2";
  EXPECT_FALSE(canc.Executar());
  EXPECT_TRUE(canc.DataHora.isNull());
  EXPECT_EQ(canc.Msg, "NFS-e ja cancelada\r\nConsulte a NFS-e\r\n");
  EXPECT_NE(canc.aMsg.find("Código Erro : E79\r\n"), std::string::npos) << canc.aMsg;
}

// A lot still in process is a valid answer, so Executar returns true in both cases and the caller
// must read Situacao to know the outcome.
TEST(ConsultarSituacaoLoteLegado, PerguntaDeNovoEnquantoNaoProcessado) {
  struct Caso {
    const char* resposta;
    int consultas;  // the first and the configured attempts more while the lot is not processed
    const char* situacao;
    const char* descricao;
  };
  // Situation 4 ends the queries at once. Situation 2 keeps them going until the attempts run out:
  // 1 + 2 = 3.
  const Caso casos[] = {
      {"ConsSitLoteProcessado.xml", 1, "4", "4-Lote Processado com Sucesso."},
      {"ConsSitLoteProcessando.xml", 3, "2", "2-Lote não Processado."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.resposta);
    Loja loja;
    loja.Notas({"21"});
    // Set once, the answer serves every query of the run.
    loja.municipio.Responder(c.resposta);
    auto& ws = loja.comp.Configuracoes().WebServices();
    ws.AguardarConsultaRet = 3000;
    ws.setTentativas(2);
    ws.setIntervaloTentativas(1500);
    std::vector<unsigned> esperas;
    // Takes the place of the real wait, so the 3000 + 1500 + 1500 ms of the second case are
    // recorded and not slept. The list must stay alive until Executar returns.
    loja.comp.Aguardar = [&](unsigned ms) { esperas.push_back(ms); };
    TNFSeConsultarSituacaoLoteRPS sit(loja.comp);
    sit.Protocolo = "PRT-2026-000451";
    sit.NumeroLote = "12";
    EXPECT_TRUE(sit.Executar()) << sit.Msg;
    EXPECT_EQ(static_cast<int>(loja.municipio.Pedidos().size()), c.consultas);
    EXPECT_EQ(sit.Consultas, c.consultas);
    // The configured wait first, then the interval before each repeated query.
    std::vector<unsigned> esperadas = {3000};
    for (int i = 1; i < c.consultas; ++i) esperadas.push_back(1500);
    EXPECT_EQ(esperas, esperadas);
    const std::string pedido = nfse_teste::MensagemDoPedido(loja.municipio.Pedidos().at(0),
                                                            "ConsultarSituacaoLoteRps/inputXML");
    EXPECT_NE(pedido.find("<Protocolo>PRT-2026-000451</Protocolo>"), std::string::npos) << pedido;
    EXPECT_EQ(sit.Situacao, c.situacao);
    EXPECT_EQ(loja.comp.NotasFiscais().Items(0).NFSe().Situacao, c.situacao);
    EXPECT_NE(sit.aMsg.find(std::string("Situação...... : ") + c.descricao), std::string::npos) << sit.aMsg;
    EXPECT_EQ(loja.comp.Status(), stNFSeIdle);
  }
}

// The same exchange as in the first test, now through the component, which hands the result of one
// operation to the next inside the installed set.
TEST(WebServicesLegado, ComponenteEnviaECancelaPeloConjunto) {
  Loja loja;
  loja.comp.SetWebServices(std::make_unique<TWebServicesNFSe>(loja.comp));
  loja.Notas({"21", "22"});
  loja.municipio.Responder("EnviarLoteRecebido.xml");
  ASSERT_TRUE(loja.comp.Enviar("12", false));
  ASSERT_EQ(loja.municipio.Pedidos().size(), 1u);  // no query follows when the setting says so
  EXPECT_EQ(loja.comp.NotasFiscais().Items(1).NFSe().Protocolo, "PRT-2026-000451");
  // The cast holds because this test installed that very type. The component owns the set, so the
  // pointer is good only while loja lives and the set is not replaced.
  auto* ws = static_cast<TWebServicesNFSe*>(loja.comp.WebServices());
  // The protocol waits in the situation query for the caller.
  EXPECT_EQ(ws->ConsSitLoteRPS.Protocolo, "PRT-2026-000451");
  EXPECT_EQ(ws->ConsSitLoteRPS.NumeroLote, "12");

  // A cancellation confirmed with no note loaded needs no query after it.
  loja.comp.NotasFiscais().Clear();
  loja.municipio.Responder("CancelarConfirmado.xml");
  EXPECT_TRUE(loja.comp.CancelarNFSe("2", "201", "Servico nao prestado"));
  EXPECT_EQ(ws->CancNFSe.DataHora, (rtl::DateTime{{2026, 12, 19}, {16, 45, 0}}));
}

// The refusal that an operation object reports as false turns into an exception at component
// level, unless the log handler marks it as handled.
TEST(WebServicesLegado, FalhaDoProvedorLevantaSuaMensagem) {
  Loja loja;
  loja.comp.SetWebServices(std::make_unique<TWebServicesNFSe>(loja.comp));
  loja.Notas({"21", "22"});
  loja.municipio.Responder("EnviarLoteRecusado.xml");
  EXPECT_NE(loja.Erro([&] { loja.comp.Enviar("13", false); }).find("Informe um RPS ainda nao enviado."),
            std::string::npos);
  // Taken by the log handler: no exception, a false answer, the message in the log.
  std::vector<std::string> log;
  loja.comp.OnGerarLog = [&](const std::string& l, bool& tratado) {
    log.push_back(l);
    // This flag decides the outcome: left alone, the error is raised after logging; set, Enviar
    // just returns false.
    tratado = true;
  };
  EXPECT_FALSE(loja.comp.Enviar("13", false));
  bool registrado = false;
  for (const auto& l : log)
    if (l.find("RPS ja informado.") != std::string::npos) registrado = true;
  EXPECT_TRUE(registrado);
}

// The provider data in the request must come from the arguments, not from the configured issuer.
// Punctuation is dropped on the way: 99.888.777/0001-66 is sent as 99888777000166.
TEST(ConsultarURLLegado, PedeOLinkComOPrestadorDoChamador) {
  Loja loja;
  loja.comp.SetWebServices(std::make_unique<TWebServicesNFSe>(loja.comp));
  loja.municipio.Responder("ConsultarUrl.xml");
  // A branch of the shop, its own CNPJ and registration, asks for its note's link.
  ASSERT_TRUE(loja.comp.ConsultarURL("99.888.777/0001-66", "4567", "201", "14.01"));
  const auto pedidos = loja.municipio.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].acao, "\"http://nfse.abrasf.org.br/ConsultarUrlNfse\"");
  const std::string pedido = nfse_teste::MensagemDoPedido(pedidos[0], "ConsultarUrlNfse/inputXML");
  EXPECT_NE(pedido.find("<Cnpj>99888777000166</Cnpj>"), std::string::npos) << pedido;
  EXPECT_NE(pedido.find("<InscricaoMunicipal>4567</InscricaoMunicipal>"), std::string::npos) << pedido;
  // The configured issuer's CNPJ must not appear anywhere, or the query would ask in the name of
  // the wrong establishment.
  EXPECT_EQ(pedido.find(Certs().cnpj), std::string::npos) << pedido;
  EXPECT_NE(pedido.find("<Numero>201</Numero>"), std::string::npos) << pedido;
  auto* ws = static_cast<TWebServicesNFSe*>(loja.comp.WebServices());
  EXPECT_EQ(ws->ConsURL.URLNFSe(), "https://nfse.joinville.example/ver?n=201&c=AB12");

  // An answer without the link is a failure: the component's error, with the provider's
  // (empty) message.
  loja.municipio.Responder("CancelarRecusado.xml");
  EXPECT_THROW(loja.comp.ConsultarURL("99888777000166", "4567", "202", "14.01"), fiscal::ERUDaDFeException);
  // The link found for note 201 is cleared by the failed query for 202, so a caller cannot take
  // the old link for the new note.
  EXPECT_EQ(ws->ConsURL.URLNFSe(), "");
}

}  // namespace
}  // namespace nfse::legado
