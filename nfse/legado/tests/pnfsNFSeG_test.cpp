/*
 * Checks the request messages that TNFSeG builds for many NFS-e providers, by comparing the text
 * with literals, by searching it for fragments or by validating it against an ABRASF schema.
 * Gerador fills a generator with one issuer, one lot and a fixed clock; Consulta starts from it
 * and adds the protocol, RPS, note and cancellation data that the later tests need. The table
 * tests change a few fields per row, call one message method and compare. Such a call also leaves
 * results in the generator, among them IdLote and PossuiAlertas, so inputs are set before it and
 * rows do not share a generator.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fiscal/util/ValidadorSchema.h"
#include "nfse/legado/webservices/pnfsNFSeG.h"
#include "platform/testing/caminhos.h"

namespace nfse::legado {
namespace {

// A generator as ConfigurarGerador and a lot operation leave it: the issuer, a lot of one
// RPS and a fixed clock.
TNFSeG Gerador(TnfseProvedor p, TVersaoNFSe v = ve200) {
  TNFSeG g;
  g.Provedor = p;
  g.VersaoNFSe = v;
  g.Identificador = "Id";
  // Comes out as the versao attribute of the lot for the providers that write one, as in
  // versao="2.02" of the Prestador form.
  g.VersaoDados = "2.02";
  // The setter is given the punctuated form, while the messages are expected to hold the bare 14
  // digits 11222333000181.
  g.SetCNPJ("11.222.333/0001-81");
  g.IM = "123";
  g.RazaoSocial = "LOJA";
  g.NumeroLote = "7";
  // The count is a field of its own, written beside the list, so a test that puts more RPS into
  // Notas has to raise it too.
  g.QtdeNotas = 1;
  // Stands for RPS text that is already built: the lot carries it as markup and does not escape
  // it.
  g.Notas = "<Rps/>";
  g.CodMunicipio = 4106902;
  // A constant clock makes time-based ids predictable: 5 March 2024, 09:08:07 gives
  // 05032024_090807 in Siam's lot id and the year 2024 in that of Tecnos.
  g.Relogio = [] { return rtl::DateTime{{2024, 3, 5}, {9, 8, 7, 0}}; };
  return g;
}

// Compares whole messages, so a changed blank, attribute or element order fails the case. The rows
// differ mainly in how the issuer is wrapped (CpfCnpj, a bare Cnpj, a Prestador group), in the
// form of the lot Id and in whether versao is written.
TEST(NFSeGLegado, LotMessagesByProvider) {
  struct Caso {
    const char* nome;
    TNFSeG g;
    const char* esperado;
  };
  // Takes the generator by value, lets f change the copy and returns it, so that a row of the
  // table can adjust fields inside its own initializer.
  auto com = [](TNFSeG g, auto f) {
    f(g);
    return g;
  };
  Caso casos[] = {
      {"ABRASF v2 with prefixes", com(Gerador(proWebISSv2), [](TNFSeG& g) {
         // Prefixo3 goes on LoteRps alone and Prefixo4 on the elements inside it. The Id in this
         // row is "Lote", the 14 digits of the CNPJ, the IM 123 and the lot number 7, joined
         // without separators.
         g.Prefixo3 = "ns3:";
         g.Prefixo4 = "ns4:";
       }),
       "<ns3:LoteRps Id=\"Lote11222333000181123" "7\" versao=\"2.02\"><ns4:NumeroLote>7</ns4:NumeroLote>"
       "<ns4:CpfCnpj><ns4:Cnpj>11222333000181</ns4:Cnpj></ns4:CpfCnpj><ns4:InscricaoMunicipal>123"
       "</ns4:InscricaoMunicipal><ns4:QuantidadeRps>1</ns4:QuantidadeRps><ns4:ListaRps><Rps/></ns4:ListaRps>"
       "</ns3:LoteRps>"},
      {"ABRASF v1 without a version", Gerador(proGINFES, ve100),
       "<LoteRps Id=\"7\"><NumeroLote>7</NumeroLote><Cnpj>11222333000181</Cnpj>"
       "<InscricaoMunicipal>123</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps><ListaRps><Rps/></ListaRps>"
       "</LoteRps>"},
      {"Betha drops its outer prefix and an empty IM", com(Gerador(proBetha, ve100), [](TNFSeG& g) {
         // Set although it must not show: the expected text has a plain LoteRps. The emptied IM
         // drops its element altogether instead of leaving an empty InscricaoMunicipal.
         g.Prefixo3 = "ns3:";
         g.IM.clear();
       }),
       "<LoteRps Id=\"7\"><NumeroLote>7</NumeroLote><Cnpj>11222333000181</Cnpj>"
       "<QuantidadeRps>1</QuantidadeRps><ListaRps><Rps/></ListaRps></LoteRps>"},
      {"GovBR has no lot Id", Gerador(proGovBR, ve100),
       "<LoteRps><NumeroLote>7</NumeroLote><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123</InscricaoMunicipal>"
       "<QuantidadeRps>1</QuantidadeRps><ListaRps><Rps/></ListaRps></LoteRps>"},
      {"fintelISS outside 3136702 has no version", Gerador(profintelISS),
       "<LoteRps Id=\"7\"><NumeroLote>7</NumeroLote><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
       "<InscricaoMunicipal>123</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps><ListaRps><Rps/></ListaRps>"
       "</LoteRps>"},
      {"the Prestador form", Gerador(proGiss),
       "<LoteRps Id=\"lote7\" versao=\"2.02\"><NumeroLote>7</NumeroLote><Prestador><CpfCnpj><Cnpj>11222333000181"
       "</Cnpj></CpfCnpj><InscricaoMunicipal>123</InscricaoMunicipal></Prestador><QuantidadeRps>1</QuantidadeRps>"
       "<ListaRps><Rps/></ListaRps></LoteRps>"},
      {"EL's Id from the RPS", com(Gerador(proEL, ve100), [](TNFSeG& g) {
         // The Id element joins the number 123 and the series A and fills with zeros on the left
         // to 15 characters. With Identificador empty, the LoteRps tag carries no attribute and
         // keeps only the blank after its name.
         g.NumeroRps = "123";
         g.SerieRps = "A";
         g.Identificador.clear();
       }),
       "<LoteRps ><Id>00000000000123A</Id><NumeroLote>7</NumeroLote><QuantidadeRps>1</QuantidadeRps>"
       "<IdentificacaoPrestador><CpfCnpj>11222333000181</CpfCnpj><IndicacaoCpfCnpj>2</IndicacaoCpfCnpj>"
       "<InscricaoMunicipal>123</InscricaoMunicipal></IdentificacaoPrestador><ListaRps><Rps/></ListaRps></LoteRps>"},
      {"Equiplano outside its table", Gerador(proEquiplano, ve100),
       "<lote><nrLote>7</nrLote><qtRps>1</qtRps><nrVersaoXml/><prestador><nrCnpj>11222333000181"
       "</nrCnpj><nrInscricaoMunicipal>123</nrInscricaoMunicipal><isOptanteSimplesNacional>2"
       "</isOptanteSimplesNacional><idEntidade/></prestador><listaRps><Rps/></listaRps></lote>"},
      {"IPM pastes its RPS alone", Gerador(proIPM, ve100), "<Rps/>"},
      {"no provider, no message", Gerador(proNenhum), ""},
  };
  // The reference is not const because building a message changes the generator. Each row owns
  // one, so nothing set by one case reaches the next.
  for (Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(c.g.Gera_DadosMsgEnviarLote(), c.esperado);
  }
}

// IdLote is a by-product of the lot message: each id is read only after Gera_DadosMsgEnviarLote
// has run on the same generator.
TEST(NFSeGLegado, LotIdsOfTheirProviders) {
  TNFSeG tecnos = Gerador(ProTecnos);
  // A lot number that is not a plain number: the last 16 digits of the id are then expected to be
  // 1, not 7.
  tecnos.NumeroLote = "L-7";
  tecnos.Gera_DadosMsgEnviarLote();
  EXPECT_EQ(tecnos.IdLote, "1" "2024" "11222333000181" "0000000000000001");
  // Numeric, so it is used as it is: "1", the clock's year 2024, the CNPJ and 42 filled with zeros
  // to 16 digits. The second call on the same generator must replace the first id, not extend it.
  tecnos.NumeroLote = "42";
  tecnos.Gera_DadosMsgEnviarLote();
  EXPECT_EQ(tecnos.IdLote, "1" "2024" "11222333000181" "0000000000000042");
  TNFSeG abaco = Gerador(proAbaco, ve100);
  // Abaco's id is checked for this municipality only, so the short form L7 is not shown to hold
  // for others.
  abaco.CodMunicipio = 1302603;
  abaco.Gera_DadosMsgEnviarLote();
  EXPECT_EQ(abaco.IdLote, "L7");
  TNFSeG siam = Gerador(proSiam, ve100);
  siam.Gera_DadosMsgEnviarLote();
  EXPECT_EQ(siam.IdLote, "Lote_7_05032024_090807");
  TNFSeG fintel = Gerador(profintelISS);
  // The counterpart of the fintelISS row in LotMessagesByProvider: there municipality 4106902 gets
  // no versao attribute, here 3136702 does.
  fintel.CodMunicipio = 3136702;
  EXPECT_NE(fintel.Gera_DadosMsgEnviarLote().find(" versao=\"2.02\""), std::string::npos);
}

// Searches for fragments instead of comparing the whole message, so text outside them may change
// without failing the test. The message is streamed on failure to show what was built.
TEST(NFSeGLegado, ConamWritesItsTaxRegimeAndCommaDecimals) {
  TNFSeG g = Gerador(proCONAM);
  // The ampersand has to arrive as &amp; in CodigoUsuario. SenhaWeb is expected in
  // CodigoContribuinte, not in an element named after a password.
  g.UserWeb = "u&1";
  g.SenhaWeb = "s";
  // The period lies in February while the clock stands in March, so the expected Mes of 02 can
  // come from the period only.
  g.DataInicial = rtl::DateTime{{2024, 2, 1}, {}};
  g.DataFinal = rtl::DateTime{{2024, 2, 29}, {}};
  // This flag goes with TipoTrib 4 and with the adhesion date and the rate in DtAdeSN and
  // AlqIssSN_IP.
  g.OptanteSimples = snSim;
  g.DataOptanteSimples = rtl::DateTime{{2020, 1, 2}, {}};
  g.AliquotaSN = rtl::Decimal::fromRaw(23100);  // 2,31
  // Raw values count ten-thousandths: 12345600 is 1234.56, written as 1234,56. The tax total is
  // never set and still appears, as 0,00.
  g.ValorTotalServicos = rtl::Decimal::fromRaw(12345600);
  const std::string m = g.Gera_DadosMsgEnviarLote();
  EXPECT_NE(m.find("<Login><CodigoUsuario>u&amp;1</CodigoUsuario><CodigoContribuinte>s</CodigoContribuinte></Login>"),
            std::string::npos)
      << m;
  EXPECT_NE(m.find("<Ano>2024</Ano><Mes>02</Mes><CPFCNPJ>11222333000181</CPFCNPJ><DTIni>01/02/2024</DTIni>"
                   "<DTFin>29/02/2024</DTFin><TipoTrib>4</TipoTrib><DtAdeSN>02/01/2020</DtAdeSN>"
                   "<AlqIssSN_IP>2,31</AlqIssSN_IP><Versao>2.00</Versao><Reg20><Rps/></Reg20>"),
            std::string::npos)
      << m;
  EXPECT_NE(m.find("<ValorNFS>1234,56</ValorNFS><ValorISS>0,00</ValorISS>"), std::string::npos) << m;

  // A fixed ISS leaves TipoTrib out completely, where the exempt generator below writes 2 and the
  // Simples Nacional one above writes 4.
  TNFSeG fixo = Gerador(proCONAM);
  fixo.ExigibilidadeISS = exiISSFixo;
  EXPECT_EQ(fixo.Gera_DadosMsgEnviarLote().find("TipoTrib"), std::string::npos);
  TNFSeG isento = Gerador(proCONAM);
  isento.ExigibilidadeISS = exiIsencao;
  EXPECT_NE(isento.Gera_DadosMsgEnviarLote().find("<TipoTrib>2</TipoTrib>"), std::string::npos);
}

// Within one message the two totals take different forms: the whole amount 150 loses its decimals,
// while 0.50 keeps both of its places.
TEST(NFSeGLegado, SaoPauloWritesWholeAmountsWithoutDecimalsInTheLotOnly) {
  TNFSeG g = Gerador(proSP, ve100);
  g.ValorTotalServicos = rtl::Decimal::fromInt(150);
  g.ValorTotalDeducoes = rtl::Decimal::fromRaw(5000);  // 0,50
  g.DataInicial = g.DataFinal = rtl::DateTime{{2024, 3, 5}, {}};
  const std::string m = g.Gera_DadosMsgEnviarLote();
  EXPECT_NE(m.find("<Cabecalho Versao=\"2.02\" xmlns=\"\"><CPFCNPJRemetente><CNPJ>11222333000181</CNPJ>"
                   "</CPFCNPJRemetente><transacao>true</transacao><dtInicio>2024-03-05</dtInicio>"
                   "<dtFim>2024-03-05</dtFim><QtdRPS>1</QtdRPS><ValorTotalServicos>150</ValorTotalServicos>"
                   "<ValorTotalDeducoes>0.50</ValorTotalDeducoes></Cabecalho><Rps/>"),
            std::string::npos)
      << m;
  // The option sits on the inner Gerador, which outlives the call. Left switched on, it would also
  // change amounts written by later messages of the same generator.
  EXPECT_FALSE(g.Gerador.Opcoes.SuprimirDecimais);
}

// Covers two operations per provider. An empty expected text means that the provider has no
// message for the operation, and "lote" is a marker that the loop replaces with the real lot
// message.
TEST(NFSeGLegado, SynchronousAndDirectGenerationMessages) {
  struct Caso {
    TnfseProvedor provedor;
    TVersaoNFSe versao;
    const char* sincrono;  // "lote": the lot message
    const char* gerar;
  };
  const Caso casos[] = {
      {proBetha, ve100, "", ""},
      {proGINFES, ve100, "", ""},
      {proWebISSv2, ve200, "lote", "<Rps/>"},
      {proBHISS, ve100, "", "<LoteRps Id=\"7\" versao=\"2.02\"><NumeroLote>7</NumeroLote><Cnpj>11222333000181"
                            "</Cnpj><InscricaoMunicipal>123</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps>"
                            "<ListaRps><Rps/></ListaRps></LoteRps>"},
      {proEL, ve100, "lote", ""},
      {proAgili, ve100, "", "<UnidadeGestora>12345678000195</UnidadeGestora><Rps/>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.provedor);
    TNFSeG lote = Gerador(c.provedor, c.versao);
    // The prefeitura's CNPJ shows up in Agili's direct message as UnidadeGestora, with its
    // punctuation removed: 12345678000195.
    lote.SetCNPJPrefeitura("12.345.678/0001-95");
    const std::string l = lote.Gera_DadosMsgEnviarLote();
    // The three messages come from three equally filled generators, so state left by the lot
    // message cannot influence the synchronous or the direct one.
    TNFSeG s = Gerador(c.provedor, c.versao);
    s.SetCNPJPrefeitura("12.345.678/0001-95");
    EXPECT_EQ(s.Gera_DadosMsgEnviarSincrono(), std::string(c.sincrono) == "lote" ? l : std::string(c.sincrono));
    TNFSeG g = Gerador(c.provedor, c.versao);
    g.SetCNPJPrefeitura("12.345.678/0001-95");
    EXPECT_EQ(g.Gera_DadosMsgGerarNFSe(), c.gerar);
  }
  TNFSeG siap = Gerador(proSiapSistemas);
  // Only the outer Rps tags become LoteRps; what lies between them is expected back unchanged,
  // without the list and count that other lots have.
  siap.Notas = "<Rps><InfDeclaracaoPrestacaoServico><Servico></Servico></Rps>";
  EXPECT_EQ(siap.Gera_DadosMsgGerarNFSe(), "<LoteRps><InfDeclaracaoPrestacaoServico><Servico></Servico></LoteRps>");
}

// A missing lot number neither throws nor stops the message: the element is written empty and
// PossuiAlertas tells the caller about it.
TEST(NFSeGLegado, MissingValuesBecomeAlertsNotErrors) {
  TNFSeG g = Gerador(proWebISSv2);
  g.NumeroLote.clear();
  EXPECT_NE(g.Gera_DadosMsgEnviarLote().find("<NumeroLote/>"), std::string::npos);
  EXPECT_TRUE(g.PossuiAlertas);
  // The control case: with the same provider and all values present the flag stays false, so the
  // true above comes from the missing number.
  TNFSeG ok = Gerador(proWebISSv2);
  ok.Gera_DadosMsgEnviarLote();
  EXPECT_FALSE(ok.PossuiAlertas);
}

// A generator for the queries and the cancellation: a protocol, an RPS and a note.
TNFSeG Consulta(TnfseProvedor p, TVersaoNFSe v) {
  TNFSeG g = Gerador(p, v);
  g.Protocolo = "PROT-1";
  g.NumeroRps = "21";
  g.SerieRps = "UN";
  g.TipoRps = "1";
  g.NumeroNFSe = "900";
  g.DataInicial = rtl::DateTime{{2024, 3, 1}, {}};
  g.DataFinal = rtl::DateTime{{2024, 3, 31}, {}};
  // A CPF, unlike the issuer's CNPJ: its 11 digits are expected in a Cpf element, where the
  // issuer's 14 go into Cnpj.
  g.SetCNPJTomador("123.456.789-09");
  g.CodigoCanc = "1";
  g.IdCanc = "C900";
  return g;
}

// Each ABRASF message in its envelope element is accepted by the schema of its version.
TEST(NFSeGLegado, AbrasfQueryAndCancellationMessagesPassTheirSchemas) {
  using Msg = std::function<std::string(TNFSeG&)>;
  struct Caso {
    TnfseProvedor provedor;
    TVersaoNFSe versao;
    const char* operacao;
    Msg msg;
    const char* raiz;
    const char* schema;
  };
  // Wrapping each method in the same function type lets one table mix operations. The generator is
  // passed by non-const reference, as the calls change it.
  const Msg sit = [](TNFSeG& g) { return g.Gera_DadosMsgConsSitLote(); };
  const Msg lote = [](TNFSeG& g) { return g.Gera_DadosMsgConsLote(); };
  const Msg rps = [](TNFSeG& g) { return g.Gera_DadosMsgConsNFSeRPS(); };
  const Msg nfse = [](TNFSeG& g) { return g.Gera_DadosMsgConsNFSe(); };
  const Msg cancelar = [](TNFSeG& g) { return g.Gera_DadosMsgCancelarNFSe(); };
  const char* v1 = "BHISS/nfse.xsd";
  const char* v2 = "abrasf/v2.02/nfse_v2-02.xsd";
  // Version 1 rows use the BHISS schema and version 2 rows the 2.02 one. The situation and note
  // queries are validated for version 1 only.
  const Caso casos[] = {
      {proBHISS, ve100, "situacao", sit, "ConsultarSituacaoLoteRpsEnvio", v1},
      {proBHISS, ve100, "lote", lote, "ConsultarLoteRpsEnvio", v1},
      {proBHISS, ve100, "rps", rps, "ConsultarNfseRpsEnvio", v1},
      {proBHISS, ve100, "nfse", nfse, "ConsultarNfseEnvio", v1},
      {proBHISS, ve100, "cancelar", cancelar, "CancelarNfseEnvio", v1},
      {proBethav2, ve200, "lote", lote, "ConsultarLoteRpsEnvio", v2},
      {proBethav2, ve200, "rps", rps, "ConsultarNfseRpsEnvio", v2},
      {proBethav2, ve200, "cancelar", cancelar, "CancelarNfseEnvio", v2},
      {proWebISSv2, ve200, "lote", lote, "ConsultarLoteRpsEnvio", v2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.provedor) + " " + c.operacao);
    TNFSeG g = Consulta(c.provedor, c.versao);
    // Takes away the CPF set by Consulta, so the note query is validated without a taker document.
    g.SetCNPJTomador("");
    // The methods return only the content, so the root is added here. Its default namespace also
    // covers the unprefixed elements inside; without it they would belong to no namespace and
    // could not match the schema.
    const std::string xml = std::string("<") + c.raiz + " xmlns=\"http://www.abrasf.org.br/nfse.xsd\">" + c.msg(g) +
                            "</" + c.raiz + ">";
    fiscal::TSchemaXML schema(testing_support::CaminhoFonte("nfse/schemas/") + c.schema);
    std::string erros;
    // On failure both the validator's errors and the whole document are printed, because the table
    // row alone does not show the offending element.
    EXPECT_TRUE(schema.Validar(xml, erros)) << erros << "\n" << xml;
  }
}

TEST(NFSeGLegado, QueryMessagesByProvider) {
  struct Caso {
    const char* nome;
    // A function rather than a finished text: the generator is built and called inside the loop,
    // under the trace that names the case.
    std::function<std::string()> msg;
    const char* esperado;
  };
  const Caso casos[] = {
      {"NFSeBrasil sends the protocol alone", [] { return Consulta(proNFSeBrasil, ve100).Gera_DadosMsgConsSitLote(); },
       "PROT-1"},
      {"NFSeBrasil's RPS query is empty", [] { return Consulta(proNFSeBrasil, ve100).Gera_DadosMsgConsNFSeRPS(); }, ""},
      {"Agili's situation query is empty", [] { return Consulta(proAgili, ve100).Gera_DadosMsgConsSitLote(); }, ""},
      {"CTA's lot query carries the protocol",
       [] {
         TNFSeG g = Consulta(proCTA, ve100);
         // The token is expected whole in TokenEnvio. CodCidade comes out as 7535 instead of the
         // seven-digit CodMunicipio, and NumeroLote holds the protocol PROT-1, not lot 7.
         g.ChaveAcessoPrefeitura = std::string(32, 'K');
         return g.Gera_DadosMsgConsLote();
       },
       "<Cabecalho><TokenEnvio>KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK</TokenEnvio><CodCidade>7535</CodCidade>"
       "<CPFCNPJRemetente>11222333000181</CPFCNPJRemetente><Versao/><NumeroLote>PROT-1</NumeroLote></Cabecalho>"},
      {"MegaSoft's RPS has its number only", [] { return Consulta(proMegaSoft, ve200).Gera_DadosMsgConsNFSeRPS(); },
       "<IdentificacaoRps><Numero>21</Numero></IdentificacaoRps><Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj>"
       "</CpfCnpj><InscricaoMunicipal>123</InscricaoMunicipal></Prestador>"},
      {"WebISSv2 pages by range, never by period", [] { return Consulta(proWebISSv2, ve200).Gera_DadosMsgConsNFSe(); },
       "<Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>123</InscricaoMunicipal>"
       "</Prestador><Faixa><NumeroNfseInicial>900</NumeroNfseInicial><NumeroNfseFinal>900</NumeroNfseFinal></Faixa>"
       "<Tomador><CpfCnpj><Cpf>12345678909</Cpf></CpfCnpj><InscricaoMunicipal/></Tomador><Pagina>0</Pagina>"},
      {"a taker by its registration alone",
       [] {
         // With the taker's document emptied and IMTomador set, the Tomador group is still
         // written, with an empty Cpf beside the registration 55.
         TNFSeG g = Consulta(proGINFES, ve100);
         g.SetCNPJTomador("");
         g.IMTomador = "55";
         // Without a note number the query falls back on the issue period, so the dates set by
         // Consulta appear in PeriodoEmissao.
         g.NumeroNFSe.clear();
         g.SetCNPJInter("11222333000181");  // without a name: no intermediary
         return g.Gera_DadosMsgConsNFSe();
       },
       "<Prestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123</InscricaoMunicipal></Prestador>"
       "<PeriodoEmissao><DataInicial>2024-03-01</DataInicial><DataFinal>2024-03-31</DataFinal></PeriodoEmissao>"
       "<Tomador><CpfCnpj><Cpf/></CpfCnpj><InscricaoMunicipal>55</InscricaoMunicipal></Tomador>"},
      {"Equiplano without a number asks for the period",
       [] {
         TNFSeG g = Consulta(proEquiplano, ve100);
         // Consulta sets the number 900; clearing it is what makes the periodoEmissao group
         // appear.
         g.NumeroNFSe.clear();
         return g.Gera_DadosMsgConsNFSe();
       },
       "<prestador><nrInscricaoMunicipal>123</nrInscricaoMunicipal><cnpj>11222333000181</cnpj><idEntidade/>"
       "</prestador><periodoEmissao><dtInicial>2024-03-01</dtInicial><dtFinal>2024-03-31</dtFinal></periodoEmissao>"},
      {"the URL query", [] { return Consulta(proBethav2, ve200).Gera_DadosMsgConsURLNFSe(); },
       "<Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>123</InscricaoMunicipal>"
       "</Prestador><Numero>900</Numero>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(c.msg(), c.esperado);
  }
}

// Like the query table, but for cancelling, substituting and opening or closing a session. An
// empty result again means that the provider has no such message.
TEST(NFSeGLegado, CancellationSubstitutionAndSessionMessages) {
  struct Caso {
    const char* nome;
    std::function<std::string()> msg;
    const char* esperado;
  };
  const Caso casos[] = {
      {"NFSeBrasil: the RPS number in the Pedido",
       [] { return Consulta(proNFSeBrasil, ve100).Gera_DadosMsgCancelarNFSe(); },
       "<Pedido><InfPedidoCancelamento Id=\"C900\">21</InfPedidoCancelamento></Pedido>"},
      {"Sigep: credentials before the Pedido, escaped",
       [] {
         TNFSeG g = Consulta(proSigep, ve200);
         // Both credentials hold a character that XML reserves, and both must come out escaped:
         // u&lt;1 and s&amp;.
         g.UserWeb = "u<1";
         g.SenhaWeb = "s&";
         g.ChaveAcessoPrefeitura = "k";
         // The leading zero has to survive, so the code is treated as text and not turned into a
         // number.
         g.CodigoCanc = "02";
         g.CodVerificacaoRPS = "ABC";
         return g.Gera_DadosMsgCancelarNFSe();
       },
       "<credenciais><usuario>u&lt;1</usuario><senha>s&amp;</senha><chavePrivada>k</chavePrivada></credenciais>"
       "<Pedido><InfPedidoCancelamento Id=\"C900\"><IdentificacaoNfse><Numero>900</Numero><CpfCnpj><Cnpj>"
       "11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>123</InscricaoMunicipal><CodigoVerificacao>ABC"
       "</CodigoVerificacao></IdentificacaoNfse><CodigoCancelamento>02</CodigoCancelamento>"
       "</InfPedidoCancelamento></Pedido>"},
      {"Centi begins with its Id",
       [] {
         TNFSeG g = Consulta(proCenti, ve200);
         // The code is written as CodigoVerificacao after the municipality. Centi also repeats the
         // cancellation id C900 as an Id element, ahead of the note number.
         g.CodVerificacaoRPS = "V1";
         return g.Gera_DadosMsgCancelarNFSe();
       },
       "<Pedido><InfPedidoCancelamento Id=\"C900\"><IdentificacaoNfse><Id>C900</Id><Numero>900</Numero><CpfCnpj>"
       "<Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>123</InscricaoMunicipal><CodigoMunicipio>4106902"
       "</CodigoMunicipio><CodigoVerificacao>V1</CodigoVerificacao></IdentificacaoNfse><CodigoCancelamento>1"
       "</CodigoCancelamento></InfPedidoCancelamento></Pedido>"},
      {"CONAM's note value with a full stop",
       [] {
         TNFSeG g = Consulta(proCONAM, ve200);
         // Raw 15005000 is 1500.5: a full stop and no trailing zero here, unlike the comma and two
         // decimals of CONAM's lot message.
         g.ValorNota = rtl::Decimal::fromRaw(15005000);
         const std::string m = g.Gera_DadosMsgCancelarNFSe();
         // Cuts from the opening tag through the closing one; 12 is the length of "</ValorNota>".
         // If the element is absent, find gives npos and substr throws, which fails the test.
         return m.substr(m.find("<ValorNota>"), m.find("</ValorNota>") - m.find("<ValorNota>") + 12);
       },
       "<ValorNota>1500.5</ValorNota>"},
      {"Agili v2 without justification or version", [] { return Consulta(proAgiliv2, ve200).Gera_DadosMsgCancelarNFSe(); },
       "<PedidoCancelamento><IdentificacaoNfse><Numero>900</Numero><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
       "<InscricaoMunicipal>123</InscricaoMunicipal></IdentificacaoNfse><CodigoCancelamento>1</CodigoCancelamento>"
       "</PedidoCancelamento>"},
      {"Siam substitutes nothing", [] { return Consulta(proSiam, ve100).Gera_DadosMsgSubstituirNFSe(); }, ""},
      {"EL opens a session",
       [] {
         // Opening needs the issuer's CNPJ and SenhaWeb; UserWeb is not part of the message.
         TNFSeG g = Consulta(proEL, ve100);
         g.SenhaWeb = "pw";
         return g.Gera_DadosMsgAbrirSessao();
       },
       "<autenticarContribuinte><identificacaoPrestador>11222333000181</identificacaoPrestador><senha>pw</senha>"
       "</autenticarContribuinte>"},
      {"EL closes it",
       [] {
         TNFSeG g = Consulta(proEL, ve100);
         // Closing identifies the session by this hash alone, so it has to be in the generator
         // before the message is built.
         g.HashIdent = "H1";
         return g.Gera_DadosMsgFecharSessao();
       },
       "<finalizarSessao><hashIdentificador>H1</hashIdentificador></finalizarSessao>"},
      {"no session for another provider", [] { return Consulta(proBetha, ve100).Gera_DadosMsgAbrirSessao(); }, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(c.msg(), c.esperado);
  }
}

}  // namespace
}  // namespace nfse::legado
