/*
 * Checks how an RPS is written and read in the ISSDSF layout and in its Siat variant, starting
 * from one sample record. A test changes the record held by a small fixture, has it written
 * through the TNFSeW front, then looks at fragments of the XML, the result flag and the alerts, or
 * validates the text inside a lot. In the other direction TNFSeR fills a record from such a text
 * or from a constant answer of the municipality. Changes to the record must come before the XML is
 * requested. The expected signature, codes and totals are derived from the sample, so editing one
 * of its values can break several tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "fiscal/util/ValidadorSchema.h"
#include "nfse/legado/layouts/pnfsNFSeW_ISSDSF.h"
#include "nfse/legado/pnfsNFSeR.h"
#include "platform/testing/caminhos.h"

namespace nfse::legado {
namespace {

// Dereferences the parse result without a check, so the argument must be a valid plain decimal
// with a point, such as "150.5".
Decimal D(const char* texto) { return *Decimal::parsePlain(texto); }
// A plain substring search: a fragment that spans several elements also fixes their order and
// requires that no whitespace stands between them.
bool Tem(const std::string& xml, const std::string& trecho) { return xml.find(trecho) != std::string::npos; }

// A complete RPS: every required element has a value of a size the layout accepts.
TNFSe Rps() {
  TNFSe n;
  // The series is left empty on purpose for the tests: the signature summary then holds five
  // blanks while the XML carries NF.
  n.IdentificacaoRps = {"123", "", trRPS};
  n.DataEmissaoRps = DateTime{{2023, 5, 10}, {14, 30, 5, 0}};
  // The blanks around the number test trimming: the XML reads back as "0012345" and the summary
  // pads it to "00000012345".
  n.Prestador.InscricaoMunicipal = "  0012345 ";
  n.PrestadorServico.RazaoSocial = "OFICINA SAO JOSE LTDA";
  n.PrestadorServico.Contato.Telefone = "(19) 3234-5678";
  n.OutrasInformacoes = "Conserto de bomba";
  auto& s = n.Servico;
  s.CodigoCnae = "620150100";
  s.ItemListaServico = "1.05";
  s.CodigoMunicipio = "3509502";
  s.Operacao = toSemDeducao;
  s.Tributacao = ttTributavel;
  s.Valores.ValorServicos = D("1000");
  s.Valores.ValorDeducoes = D("150.5");
  s.Valores.Aliquota = 5;
  s.Valores.IssRetido = stNormal;
  auto& t = n.Tomador;
  t.IdentificacaoTomador.CpfCnpj = "123.456.789-09";
  t.IdentificacaoTomador.InscricaoMunicipal = "123456";
  t.RazaoSocial = "JOSE DA SILVA";
  t.Endereco.Endereco = "Rua Barao de Jaguara";
  t.Endereco.Numero = "10";
  t.Endereco.Bairro = "Centro";
  t.Endereco.CodigoMunicipio = "3550308";
  t.Endereco.CEP = "01001-000";
  t.Contato.Email = "jose@exemplo.com.br";
  t.Contato.Telefone = "1132345678";
  // The single item totals 1000, equal to ValorServicos. The reader adds up the items, so the two
  // must agree for a round trip to give the same total.
  auto& i = s.ItemServico.New();
  i.Descricao = "Mao de obra";
  i.Quantidade = D("1");
  i.ValorUnitario = D("1000");
  i.ValorTotal = D("1000");
  return n;
}

// Holds a record together with the writer bound to it. The record is declared before the front
// because members are initialised in declaration order. The front works on this very record, so
// changes made through `nfse` after construction appear in the XML.
struct Escrita {
  TNFSe nfse = Rps();
  TNFSeW front{nfse};
  // The layout has to be chosen before w() is used, since it decides which writer the front
  // returns.
  explicit Escrita(TnfseProvedor p = proIssDSF, TLayOutXML layout = loISSDSF) {
    front.SetLayOutXML(layout);
    w().Provedor = p;
    w().Identificador = "Id";
  }
  // The cast throws std::bad_cast if the chosen layout yields another kind of writer. The Siat
  // layout passes it as well, so both layouts share this fixture.
  TNFSeW_ISSDSF& w() { return dynamic_cast<TNFSeW_ISSDSF&>(front.NFSeWClass()); }
  // Returns the text even when writing reports a failure, so a test can examine the XML and the
  // alerts together. The outcome stays in `resultado`, which is false until this has been called.
  std::string Xml() {
    resultado = front.GerarXml();
    return w().Gerador.ArquivoFormatoXML;
  }
  const std::vector<std::string>& Alertas() { return w().Gerador.ListaDeAlertas; }
  bool resultado = false;
};

// Widths are 11 registration, 5 series, 12 number, 8 date, 2 taxation, 1 situation, 1 withholding,
// 15 services less deductions, 15 deductions, 10 activity and 14 customer document, 94 in all.
// Amounts are in cents: 1000 - 150.50 = 849.50 gives 000000000084950, and 150.50 gives
// 000000000015050.
const char* const kCadeia = "00000012345     00000000012320230510T NN000000000084950000000000015050062015010000012345678909";

TEST(ISSDSFLegado, TheSignatureIsTheSha1OfTheFixedWidthSummary) {
  Escrita e;
  // The situation letter is passed by hand because nothing has been written yet.
  EXPECT_EQ(CadeiaAssinaturaISSDSF(e.nfse, "N"), kCadeia);
  const std::string xml = e.Xml();
  // The digest of kCadeia, computed apart from this code.
  EXPECT_TRUE(Tem(xml, "<Assinatura>24518573616d555ef0b36e23ae32511d6d5a51d0</Assinatura>")) << xml;
  EXPECT_TRUE(Tem(xml, "<RPS Id=\"rps:123\">")) << xml;
  EXPECT_TRUE(e.resultado) << (e.Alertas().empty() ? "" : e.Alertas()[0]);
}

// The batch the municipality takes around the written RPS (built elsewhere in the system).
std::string Lote(const std::string& rps) {
  // The header is fixed to the sample: one RPS, 1000 of services and 150.5 of deductions, with
  // city 6291 standing for municipality 3509502. It is not recomputed from `rps`. Only the root
  // element carries a prefix, so the RPS goes in without a namespace.
  return "<ns1:ReqEnvioLoteRPS xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\" "
         "xmlns:tipos=\"http://localhost:8080/WsNFe2/tp\"><Cabecalho><CodCidade>6291</CodCidade>"
         "<CPFCNPJRemetente>12345678000190</CPFCNPJRemetente><RazaoSocialRemetente>OFICINA SAO JOSE LTDA"
         "</RazaoSocialRemetente><transacao>true</transacao><dtInicio>2023-05-10</dtInicio>"
         "<dtFim>2023-05-10</dtFim><QtdRPS>1</QtdRPS><ValorTotalServicos>1000</ValorTotalServicos>"
         "<ValorTotalDeducoes>150.5</ValorTotalDeducoes><Versao>1</Versao><MetodoEnvio>WS</MetodoEnvio>"
         "</Cabecalho><Lote Id=\"lote:1\">" +
         rps + "</Lote></ns1:ReqEnvioLoteRPS>";
}

TEST(ISSDSFLegado, TheWrittenRpsIsAcceptedByTheLotSchema) {
  fiscal::TSchemaXML schema(testing_support::CaminhoFonte("nfse/schemas/DSF/v1.00/ReqEnvioLoteRPS.xsd"));
  // Stops here if the schema did not load, because the validations below would then say nothing
  // about the RPS.
  ASSERT_TRUE(schema.Carregado());
  struct Caso {
    const char* nome;
    // The lambdas capture nothing, which is what lets them convert to a plain function pointer.
    void (*ajuste)(TNFSe&);
  } const casos[] = {
      {"normal", [](TNFSe&) {}},
      {"cancelled, substituting, withheld, with deductions",
       [](TNFSe& n) {
         n.Status = srCancelado;
         n.MotivoCancelamento = "Emitida em duplicidade";
         n.RpsSubstituido.Numero = "120";
         n.Servico.Valores.IssRetido = stRetencao;
         n.IntermediarioServico.CpfCnpj = "11.222.333/0001-81";
         // The amount to deduct, 150.5, equals the record's ValorDeducoes and the total in the lot
         // header.
         auto& d = n.Servico.Deducao.New();
         d.DeducaoPor = dpValor;
         d.TipoDeducao = tdMateriais;
         d.CpfCnpjReferencia = "11.222.333/0001-81";
         d.NumeroNFReferencia = "77";
         d.ValorTotalReferencia = D("300");
         d.ValorDeduzir = D("150.5");
       }},
  };
  for (const auto& c : casos) {
    // A new fixture per case keeps the changes of one case out of the next.
    Escrita e;
    c.ajuste(e.nfse);
    const std::string xml = e.Xml();
    EXPECT_TRUE(e.resultado) << c.nome << ": " << (e.Alertas().empty() ? "" : e.Alertas()[0]);
    std::string erros;
    EXPECT_TRUE(schema.Validar(Lote(xml), erros)) << c.nome << ": " << erros << "\n" << xml;
  }
}

TEST(ISSDSFLegado, SignaturePiecesKeepTheirWidths) {
  {  // a 13-digit number keeps its first 12 digits in the summary and is written whole
    Escrita e;
    e.nfse.IdentificacaoRps.Numero = "1234567890123";
    // The number starts at offset 16, after 11 characters of registration and 5 of series.
    EXPECT_EQ(CadeiaAssinaturaISSDSF(e.nfse, "N").substr(16, 12), "123456789012");
    const std::string xml = e.Xml();
    EXPECT_TRUE(Tem(xml, "<NumeroRPS>1234567890123</NumeroRPS>")) << xml;
    // The overlong number makes the result false although the XML is still produced in full.
    EXPECT_FALSE(e.resultado);
  }
  {  // a substituted tax has no withheld letter: 93 characters, empty TipoRecolhimento
    Escrita e;
    e.nfse.Servico.Valores.IssRetido = stSubstituicao;
    EXPECT_EQ(CadeiaAssinaturaISSDSF(e.nfse, "N").size(), 93u);
    const std::string xml = e.Xml();
    // An empty element may be written in the long or the short form; both mean the same in XML.
    EXPECT_TRUE(Tem(xml, "<TipoRecolhimento></TipoRecolhimento>") || Tem(xml, "<TipoRecolhimento/>")) << xml;
    EXPECT_EQ(e.w().TipoRecolhimento, "");
    EXPECT_FALSE(e.resultado);
  }
  {  // deductions above the services: the digits of the difference, no sign
    Escrita e;
    e.nfse.Servico.Valores.ValorDeducoes = D("1200");
    // Offset 40 is where the two 15-digit amounts begin. 1000 - 1200 = -200.00 becomes
    // 000000000020000, followed by 1200.00 as 000000000120000.
    EXPECT_EQ(CadeiaAssinaturaISSDSF(e.nfse, "N").substr(40, 30), "000000000020000000000000120000");
  }
  {  // a cancelled RPS carries "C", with withholding "S"
    Escrita e;
    e.nfse.Status = srCancelado;
    e.nfse.Servico.Valores.IssRetido = stRetencao;
    e.nfse.MotivoCancelamento = "Emitida em duplicidade";
    // The XML is written first because the next line takes the situation letter from the writer.
    const std::string xml = e.Xml();
    // Offsets 38 and 39 hold the situation and the withholding. The same withholding is S in the
    // summary but R in TipoRecolhimento, so the two letters must not be swapped for each other.
    EXPECT_EQ(CadeiaAssinaturaISSDSF(e.nfse, e.w().Situacao).substr(38, 2), "CS");
    EXPECT_TRUE(Tem(xml, "<SituacaoRPS>C</SituacaoRPS>")) << xml;
    EXPECT_TRUE(Tem(xml, "<TipoRecolhimento>R</TipoRecolhimento>")) << xml;
    EXPECT_TRUE(Tem(xml, "<MotCancelamento>Emitida em duplicidade</MotCancelamento>")) << xml;
  }
}

TEST(ISSDSFLegado, WritesSiafiCodesSeriesAndProviderBranches) {
  Escrita dsf;
  const std::string xml = dsf.Xml();
  // The record's seven-digit municipality codes are translated on writing: 3550308 becomes 7107
  // here and 3509502 becomes 6291 below.
  EXPECT_TRUE(Tem(xml, "<CidadeTomador>7107</CidadeTomador>")) << xml;
  EXPECT_TRUE(Tem(xml, "<MunicipioPrestacao>6291</MunicipioPrestacao>")) << xml;
  EXPECT_TRUE(Tem(xml, "<SerieRPS>NF</SerieRPS>")) << xml;
  // The sample sets no SeriePrestacao, so 99 is the value the writer supplies by itself.
  EXPECT_TRUE(Tem(xml, "<SeriePrestacao>99</SeriePrestacao>")) << xml;
  EXPECT_TRUE(Tem(xml, "<DataEmissaoRPS>2023-05-10T14:30:05</DataEmissaoRPS>")) << xml;
  EXPECT_TRUE(Tem(xml, "<DocTomadorEstrangeiro></DocTomadorEstrangeiro>") || Tem(xml, "<DocTomadorEstrangeiro/>"))
      << xml;
  // These elements must be left out altogether, not written empty: the provider is not proCTA, and
  // the sample is not cancelled, has no deduction entries and replaces no other RPS.
  EXPECT_FALSE(Tem(xml, "CodigoServico")) << xml;
  EXPECT_FALSE(Tem(xml, "MotCancelamento")) << xml;
  EXPECT_FALSE(Tem(xml, "Deducoes")) << xml;
  EXPECT_FALSE(Tem(xml, "SerieRPSSubstituido")) << xml;
  EXPECT_TRUE(Tem(xml, "<Itens><Item><DiscriminacaoServico>Mao de obra</DiscriminacaoServico>")) << xml;
  EXPECT_EQ(dsf.w().ObterNomeArquivo(), "123.xml");

  Escrita cta(proCTA);
  const std::string outro = cta.Xml();
  // For this provider the service item "1.05" is written as four digits without the point, 0105.
  EXPECT_TRUE(Tem(outro, "<CodigoServico>0105</CodigoServico>")) << outro;
  EXPECT_FALSE(Tem(outro, "DocTomadorEstrangeiro")) << outro;
}

TEST(ISSDSFLegado, PhonesAreSplitIntoAreaCodeAndNumber) {
  // Punctuation is dropped before the split. Eleven digits can mean two things: 11987654321 is
  // area code 11 plus nine digits, while the leading zero of 01932345678 is removed first, leaving
  // 19 plus eight. Eight digits alone give an empty area code, and empty input gives two empty
  // parts.
  struct Caso {
    const char* telefone;
    const char* ddd;
    const char* numero;
  } const casos[] = {
      {"11987654321", "11", "987654321"},
      {"01932345678", "19", "32345678"},
      {"(19) 3234-5678", "19", "32345678"},
      {"32345678", "", "32345678"},
      {"", "", ""},
  };
  for (const auto& c : casos) {
    const auto t = DividirTelefoneISSDSF(c.telefone);
    EXPECT_EQ(t.DDD, c.ddd) << c.telefone;
    EXPECT_EQ(t.Numero, c.numero) << c.telefone;
  }
  Escrita e;
  e.nfse.Tomador.Contato.Telefone = "11987654321";
  const std::string xml = e.Xml();
  EXPECT_TRUE(Tem(xml, "<DDDPrestador>19</DDDPrestador><TelefonePrestador>32345678</TelefonePrestador>")) << xml;
  // the layout's number holds eight digits: a mobile number is written whole, with its alert
  EXPECT_TRUE(Tem(xml, "<DDDTomador>11</DDDTomador><TelefoneTomador>987654321</TelefoneTomador>")) << xml;
  // Exactly one alert also shows that the rest of the sample raises none. The ASSERT protects the
  // index on the next line.
  ASSERT_EQ(e.Alertas().size(), 1u);
  EXPECT_TRUE(Tem(e.Alertas()[0], "TelefoneTomador")) << e.Alertas()[0];
}

TEST(ISSDSFLegado, AMunicipalityCodeThatIsNoNumberIsAnAlertNamingTheField) {
  // One code contains a letter and the other is empty; both must end in an alert and not in an
  // exception from the number conversion.
  for (const char* codigo : {"35A0308", ""}) {
    Escrita e;
    e.nfse.Tomador.Endereco.CodigoMunicipio = codigo;
    // Declared outside the assertion so that the text is still available for the check at the end
    // of the loop.
    std::string xml;
    ASSERT_NO_THROW(xml = e.Xml()) << codigo;
    EXPECT_FALSE(e.resultado) << codigo;
    bool nomeia = false;
    // The whole list is searched, since the position of the alert is not part of what is tested.
    for (const auto& a : e.Alertas()) nomeia = nomeia || Tem(a, "CidadeTomador");
    EXPECT_TRUE(nomeia) << codigo;
    // The bad customer code does not stop the writer: the place of service is still translated.
    EXPECT_TRUE(Tem(xml, "<MunicipioPrestacao>6291</MunicipioPrestacao>")) << xml;
  }
}

// Reads `xml` into a new record and also checks that the ISSDSF layout was recognised, so it does
// not suit Siat texts. EXPECT is used because the ASSERT macros need a function that returns void.
TNFSe Ler(const std::string& xml, TnfseProvedor p = proIssDSF) {
  TNFSe n;
  TNFSeR r(n);
  r.Provedor = p;
  r.Leitor.Arquivo = xml;
  EXPECT_TRUE(r.LerXml()) << xml;
  EXPECT_EQ(r.LayoutXML, loISSDSF);
  return n;
}

TEST(ISSDSFLegado, AWrittenRpsReadsBackEqual) {
  Escrita e;
  // A reference to the fixture's own record; a copy here would leave the written XML without these
  // changes.
  auto& w = e.nfse;
  w.Servico.Valores.ValorPis = D("6.5");
  w.Servico.Valores.AliquotaPis = D("0.65");
  w.Servico.Tributacao = ttTributavelSN;
  w.Servico.Operacao = toComDeducaoMateriais;
  w.IntermediarioServico.CpfCnpj = "11222333000181";
  w.Tomador.Contato.Telefone = "11987654321";
  auto& outro = w.Servico.ItemServico.New();
  outro.Descricao = "Pecas";
  outro.Quantidade = D("2");
  outro.ValorUnitario = D("25.5");
  outro.ValorTotal = D("51");
  outro.Tributavel = snNao;
  const std::string xml = e.Xml();
  const TNFSe n = Ler(xml);
  EXPECT_EQ(n.IdentificacaoRps.Numero, "123");
  // The record had an empty series, so what comes back is the NF put in by the writer.
  EXPECT_EQ(n.IdentificacaoRps.Serie, "NF");
  EXPECT_EQ(n.InfID.ID, "123");
  EXPECT_EQ(n.DataEmissaoRps, w.DataEmissaoRps);
  EXPECT_EQ(n.SeriePrestacao, "99");
  // The outer blanks are gone but the leading zeros remain, so the registration is handled as text
  // and not as a number.
  EXPECT_EQ(n.Prestador.InscricaoMunicipal, "0012345");
  // Area code and number are separate elements in the XML and are joined again on reading, without
  // punctuation.
  EXPECT_EQ(n.PrestadorServico.Contato.Telefone, "1932345678");
  EXPECT_EQ(n.Tomador.Contato.Telefone, "11987654321");
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "12345678909");
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.InscricaoMunicipal, "123456");
  EXPECT_EQ(n.Tomador.RazaoSocial, "JOSE DA SILVA");
  EXPECT_EQ(n.Tomador.Endereco.Endereco, "Rua Barao de Jaguara");
  EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, "3550308");  // back from SIAFI 7107
  // The source record never held a name; the reader adds it while resolving the city code.
  EXPECT_EQ(n.Tomador.Endereco.xMunicipio, "Sao Paulo/SP");
  EXPECT_EQ(n.Tomador.Endereco.CEP, "01001000");
  EXPECT_EQ(n.Tomador.Contato.Email, "jose@exemplo.com.br");
  EXPECT_EQ(n.Servico.CodigoMunicipio, "3509502");
  EXPECT_EQ(n.Servico.CodigoCnae, "620150100");
  EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 5);
  EXPECT_EQ(n.Servico.Valores.IssRetido, stNormal);
  EXPECT_EQ(n.Servico.Operacao, toComDeducaoMateriais);
  EXPECT_EQ(n.Servico.Tributacao, ttTributavelSN);
  EXPECT_EQ(n.OptanteSimplesNacional, snSim);  // from the taxation letter H
  EXPECT_EQ(n.DeducaoMateriais, snSim);        // from the operation letter B
  EXPECT_EQ(n.Servico.Valores.ValorPis, D("6.5"));
  EXPECT_EQ(n.Servico.Valores.AliquotaPis, D("0.65"));
  EXPECT_EQ(n.OutrasInformacoes, "Conserto de bomba");
  EXPECT_EQ(n.IntermediarioServico.CpfCnpj, "11222333000181");
  ASSERT_EQ(n.Servico.ItemServico.Count(), 2u);
  EXPECT_EQ(n.Servico.ItemServico[1].Descricao, "Pecas");
  EXPECT_EQ(n.Servico.ItemServico[1].Quantidade, D("2"));
  EXPECT_EQ(n.Servico.ItemServico[1].ValorUnitario, D("25.5"));
  EXPECT_EQ(n.Servico.ItemServico[1].Tributavel, snNao);
  // 1000 + 51 = 1051, although the record that was written still says 1000 in ValorServicos.
  EXPECT_EQ(n.Servico.Valores.ValorServicos, D("1051"));  // the sum of the items
  EXPECT_EQ(n.Servico.Valores.BaseCalculo, D("1051"));
  EXPECT_EQ(n.Status, srNormal);
}

TEST(ISSDSFLegado, TheLotReaderTakesTheHeaderAndTheFirstRps) {
  Escrita a, b;
  b.nfse.IdentificacaoRps.Numero = "124";
  b.nfse.Tomador.RazaoSocial = "MARIA SOUZA";
  // Both RPS go into one lot whose header still says one; the reader does not hold the header
  // count against the content.
  const std::string lote = Lote(a.Xml() + b.Xml());
  const TNFSe n = Ler(lote);
  // The CNPJ comes from the sender in the lot header, as the sample record has none.
  EXPECT_EQ(n.Prestador.Cnpj, "12345678000190");
  EXPECT_EQ(n.PrestadorServico.RazaoSocial, "OFICINA SAO JOSE LTDA");
  EXPECT_EQ(n.PrestadorServico.Endereco.CodigoMunicipio, "3509502");
  EXPECT_EQ(n.IdentificacaoRps.Numero, "123");
  EXPECT_EQ(n.Tomador.RazaoSocial, "JOSE DA SILVA");
  // the items of every RPS of the lot
  EXPECT_EQ(n.Servico.ItemServico.Count(), 2u);
  // 1000 + 1000: the total covers the items of both RPS although the other fields come from the
  // first.
  EXPECT_EQ(n.Servico.Valores.ValorServicos, D("2000"));

  std::string errado = lote;
  // Searching for the code together with its closing tag picks the header element and not
  // MunicipioPrestacao, which holds the same 6291.
  errado.replace(errado.find("6291</CodCidade>"), 4, "62X1");
  TNFSe m;
  TNFSeR r(m);
  r.Provedor = proIssDSF;
  r.Leitor.Arquivo = errado;
  try {
    r.LerXml();
    // Reached only if no exception came; without this line the test would pass when the bad code
    // is accepted.
    ADD_FAILURE() << "a malformed CodCidade was read";
  } catch (const std::exception& ex) {
    EXPECT_TRUE(Tem(ex.what(), "CodCidade")) << ex.what();
  }
}

// An answer to a query of notes as the municipality returns it.
const char* const kNotas =
    "<ns1:RetornoConsultaNotas xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\"><Cabecalho><CodCidade>6291"
    "</CodCidade><CPFCNPJRemetente>12345678000190</CPFCNPJRemetente></Cabecalho><Notas><Nota>"
    "<NumeroNota>4567</NumeroNota><DataProcessamento>2023-05-11T09:15:00</DataProcessamento>"
    "<NumeroLote>88</NumeroLote><CodigoVerificacao>AB12CD34</CodigoVerificacao>"
    "<InscricaoMunicipalPrestador>0012345</InscricaoMunicipalPrestador><SerieRPS>NF</SerieRPS>"
    "<NumeroRPS>123</NumeroRPS><DataEmissaoRPS>2023-05-10T14:30:05</DataEmissaoRPS><SituacaoRPS>c</SituacaoRPS>"
    "<SeriePrestacao>99</SeriePrestacao><InscricaoMunicipalTomador>123456</InscricaoMunicipalTomador>"
    "<CPFCNPJTomador>12345678909</CPFCNPJTomador><RazaoSocialTomador>JOSE DA SILVA</RazaoSocialTomador>"
    "<LogradouroTomador>Rua Barao de Jaguara</LogradouroTomador><NumeroEnderecoTomador>10</NumeroEnderecoTomador>"
    "<BairroTomador>Centro</BairroTomador><CidadeTomador>7107</CidadeTomador><CEPTomador>01001000</CEPTomador>"
    "<CodigoAtividade>620150100</CodigoAtividade><AliquotaAtividade>5.000</AliquotaAtividade>"
    "<TipoRecolhimento>r</TipoRecolhimento><MunicipioPrestacao>6291</MunicipioPrestacao><Operacao>a</Operacao>"
    "<Tributacao>t</Tributacao><ValorPIS>6.50</ValorPIS><ValorCOFINS>0</ValorCOFINS><ValorINSS>0</ValorINSS>"
    "<ValorIR>0</ValorIR><ValorCSLL>0</ValorCSLL><DescricaoRPS>Conserto de bomba</DescricaoRPS>"
    "<DDDTomador>11</DDDTomador><TelefoneTomador>32345678</TelefoneTomador>"
    "<MotCancelamento>Emitida em duplicidade</MotCancelamento>"
    "<Deducoes><Deducao><DeducaoPor>Valor</DeducaoPor><TipoDeducao>Despesas com Sub-empreitada</TipoDeducao>"
    "<ValorDeduzir>100.00</ValorDeduzir></Deducao><Deducao><DeducaoPor>Percentual</DeducaoPor>"
    "<TipoDeducao>Deducao de Valor</TipoDeducao><PercentualDeduzir>2.50</PercentualDeduzir></Deducao></Deducoes>"
    "<Itens><Item><DiscriminacaoServico>Mao de obra</DiscriminacaoServico><Quantidade>1</Quantidade>"
    "<ValorUnitario>1000.00</ValorUnitario><ValorTotal>1000.00</ValorTotal><Tributavel>S</Tributavel></Item>"
    "</Itens></Nota></Notas></ns1:RetornoConsultaNotas>";

TEST(ISSDSFLegado, TheNfseOfAnAnswerIsRead) {
  TNFSe n;
  // Set before the read and equal to the place of service, which the answer gives as 6291. The
  // nature of operation expected further down depends on the two being the same.
  n.PrestadorServico.Endereco.CodigoMunicipio = "3509502";
  TNFSeR r(n);
  r.Provedor = proIssDSF;
  r.Leitor.Arquivo = kNotas;
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(n.Numero, "4567");
  EXPECT_EQ(n.NumeroLote, "88");
  EXPECT_EQ(n.CodigoVerificacao, "AB12CD34");
  EXPECT_EQ(n.DataEmissao, DateTime({2023, 5, 11}, {9, 15, 0, 0}));
  EXPECT_EQ(n.DataEmissaoRps, DateTime({2023, 5, 10}, {14, 30, 5, 0}));
  // Year and month without a separator. Processing and issue both fall in May 2023, so this check
  // does not tell which date is used.
  EXPECT_EQ(n.Competencia, "202305");
  // The answer has the situation as a lower-case c. The letters for withholding, operation and
  // taxation are lower case too, so reading them must ignore case.
  EXPECT_EQ(n.Status, srCancelado);
  EXPECT_EQ(n.IdentificacaoRps.Numero, "123");
  EXPECT_EQ(n.InfID.ID, "123");
  EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, "3550308");
  EXPECT_EQ(n.Tomador.Endereco.xMunicipio, "Sao Paulo/SP");
  EXPECT_EQ(n.Tomador.Endereco.UF, "SP");
  EXPECT_EQ(n.Tomador.Contato.Telefone, "1132345678");
  EXPECT_EQ(n.Servico.CodigoMunicipio, "3509502");
  EXPECT_EQ(n.NaturezaOperacao, no1);  // served in the provider's own municipality
  EXPECT_EQ(n.Servico.Operacao, toSemDeducao);
  EXPECT_EQ(n.Servico.Tributacao, ttTributavel);
  EXPECT_EQ(n.Servico.Valores.IssRetido, stRetencao);
  EXPECT_EQ(n.TipoRecolhimento, "R");
  // In a note DescricaoRPS fills the service description and OutrasInformacoes stays empty, while
  // an RPS read alone puts the same element in OutrasInformacoes.
  EXPECT_EQ(n.Servico.Discriminacao, "Conserto de bomba");
  EXPECT_EQ(n.OutrasInformacoes, "");
  EXPECT_EQ(n.Servico.CodigoTributacaoMunicipio, "620150100");
  EXPECT_EQ(n.MotivoCancelamento, "Emitida em duplicidade");
  ASSERT_EQ(n.Servico.Deducao.Count(), 2u);
  EXPECT_EQ(n.Servico.Deducao[0].DeducaoPor, dpValor);
  // The type is recognised from its full wording in the answer, here "Despesas com
  // Sub-empreitada"; "Deducao de Valor" gives tdValor below.
  EXPECT_EQ(n.Servico.Deducao[0].TipoDeducao, tdSubEmpreitada);
  EXPECT_EQ(n.Servico.Deducao[0].ValorDeduzir, D("100"));
  EXPECT_EQ(n.Servico.Deducao[1].DeducaoPor, dpPercentual);
  EXPECT_EQ(n.Servico.Deducao[1].TipoDeducao, tdValor);
  EXPECT_EQ(n.Servico.Deducao[1].PercentualDeduzir, D("2.5"));
  ASSERT_EQ(n.Servico.ItemServico.Count(), 1u);
  const auto& v = n.Servico.Valores;
  EXPECT_EQ(v.ValorServicos, D("1000"));
  // 1000 at 5 percent is 50. The withholding letter r makes the same 50 the withheld amount.
  EXPECT_EQ(v.ValorIss, D("50"));
  EXPECT_EQ(v.ValorIssRetido, D("50"));
  EXPECT_EQ(v.ValorLiquidoNfse, D("943.5"));  // 1000 - 6.50 PIS - 50 withheld
  // The two deductions of the answer do not lower the base, which stays at the total of the items.
  EXPECT_EQ(v.BaseCalculo, D("1000"));
}

TEST(ISSDSFLegado, AMalformedValueOfAnAnswerNamesItsElement) {
  // Each case swaps one good value for a malformed one: a decimal comma, a letter O inside a city
  // code, and a date in day/month/year order.
  struct Caso {
    const char* de;
    const char* para;
    const char* elemento;
  } const casos[] = {
      {"<ValorPIS>6.50<", "<ValorPIS>6,50<", "ValorPIS"},
      {"<CidadeTomador>7107<", "<CidadeTomador>71O7<", "CidadeTomador"},
      {"<DataEmissaoRPS>2023-05-10T14:30:05<", "<DataEmissaoRPS>10/05/2023<", "DataEmissaoRPS"},
  };
  for (const auto& c : casos) {
    std::string xml = kNotas;
    // If `de` were not found, replace would throw std::out_of_range. It stands outside the try
    // block, so such a mistake in the table fails the test and is not taken for the reader's
    // error.
    xml.replace(xml.find(c.de), std::string(c.de).size(), c.para);
    TNFSe n;
    TNFSeR r(n);
    r.Provedor = proIssDSF;
    r.Leitor.Arquivo = xml;
    try {
      r.LerXml();
      ADD_FAILURE() << c.elemento << " was read";
    } catch (const std::exception& ex) {
      EXPECT_TRUE(Tem(ex.what(), c.elemento)) << ex.what();
    }
  }
}

TEST(ISSDSFLegado, DeductionTypesTheWriterSendsReadBack) {
  Escrita e;
  // The amounts are left unset because only the type has to survive the round trip; the writer's
  // wording and the reader's must agree for all three.
  for (const auto tipo : {tdMateriais, tdSubEmpreitada, tdValor}) {
    auto& d = e.nfse.Servico.Deducao.New();
    d.DeducaoPor = dpValor;
    d.TipoDeducao = tipo;
  }
  // The RPS is wrapped in the elements of an answer, not in a lot, so it is read as a note.
  const std::string nota = "<Notas><Nota>" + e.Xml() + "</Nota></Notas>";
  TNFSe n;
  TNFSeR r(n);
  r.Provedor = proIssDSF;
  r.Leitor.Arquivo = nota;
  ASSERT_TRUE(r.LerXml());
  ASSERT_EQ(n.Servico.Deducao.Count(), 3u);
  EXPECT_EQ(n.Servico.Deducao[0].TipoDeducao, tdMateriais);
  EXPECT_EQ(n.Servico.Deducao[1].TipoDeducao, tdSubEmpreitada);
  EXPECT_EQ(n.Servico.Deducao[2].TipoDeducao, tdValor);
}

// Crosses both layouts with proCTA to separate the effects of layout and provider. The provider
// decides about DocTomadorEstrangeiro and CodigoServico under ISSDSF, but changes nothing under
// Siat.
TEST(SiatLegado, TheRpsDiffersInFourElements) {
  struct Caso {
    TLayOutXML layout;
    TnfseProvedor provedor;
    const char* razao;
    bool documentoEstrangeiro, codigoServico;
    const char* unitario;
  } const casos[] = {
      {loISSDSF, proIssDSF, "<RazaoSocialPrestador>CADASTRO ANTIGO</RazaoSocialPrestador>", true, false,
       "<ValorUnitario>12.35</ValorUnitario>"},
      {loISSDSF, proCTA, "<RazaoSocialPrestador>CADASTRO ANTIGO</RazaoSocialPrestador>", false, true,
       "<ValorUnitario>12.35</ValorUnitario>"},
      {loSiat, proSiat, "<RazaoSocialPrestador/>", true, false, "<ValorUnitario>12.3456</ValorUnitario>"},
      {loSiat, proCTA, "<RazaoSocialPrestador/>", true, false, "<ValorUnitario>12.3456</ValorUnitario>"},
  };
  for (const auto& c : casos) {
    Escrita e(c.provedor, c.layout);
    // With the provider's name empty, ISSDSF falls back to Prestador.RazaoSocial, while Siat
    // writes an empty element and raises an alert.
    e.nfse.PrestadorServico.RazaoSocial.clear();
    e.nfse.Prestador.RazaoSocial = "CADASTRO ANTIGO";
    // Four decimals show the rounding: ISSDSF writes 12.35 and Siat keeps 12.3456. The unit price
    // is not part of the signed summary, so the digest must stay the same.
    e.nfse.Servico.ItemServico[0].ValorUnitario = D("12.3456");
    const std::string xml = e.Xml();
    EXPECT_TRUE(Tem(xml, c.razao)) << xml;
    // The fragment stops before the end of the tag name's element, so it matches the long and the
    // short empty form alike.
    EXPECT_EQ(Tem(xml, "<RazaoSocialTomador>JOSE DA SILVA</RazaoSocialTomador><DocTomadorEstrangeiro"),
              c.documentoEstrangeiro)
        << xml;
    EXPECT_EQ(Tem(xml, "<CodigoServico>"), c.codigoServico) << xml;
    EXPECT_TRUE(Tem(xml, c.unitario)) << xml;
    // the same signature
    EXPECT_TRUE(Tem(xml, "<Assinatura>24518573616d555ef0b36e23ae32511d6d5a51d0</Assinatura>")) << xml;
    if (c.layout == loSiat) {
      ASSERT_FALSE(e.Alertas().empty());
      EXPECT_TRUE(Tem(e.Alertas()[0], "RazaoSocialPrestador")) << e.Alertas()[0];
    }
  }
}

TEST(SiatLegado, TheNfseTotalsLeaveTheIssAsTheRecordHoldsIt) {
  std::string xml = kNotas;
  // Removes the whole Deducoes element; 11 is the length of its closing tag. Without deductions
  // the totals depend on the items, the PIS and the ISS alone.
  xml.replace(xml.find("<Deducoes>"), xml.find("</Deducoes>") + 11 - xml.find("<Deducoes>"), "");
  for (const auto layout : {loSiat, loISSDSF}) {
    TNFSe n;
    TNFSeR r(n);
    r.Provedor = layout == loSiat ? proSiat : proIssDSF;
    r.Leitor.Arquivo = xml;
    ASSERT_TRUE(r.LerXml());
    // The reader settles the layout from the provider; the same text is used for both, so the
    // differences below come from that choice.
    ASSERT_EQ(r.LayoutXML, layout);
    const auto& v = n.Servico.Valores;
    EXPECT_EQ(n.Numero, "4567");
    // Siat computes no ISS, so a new record keeps zero, and both the net value and the base are
    // 1000 - 6.50 = 993.5. ISSDSF works out 5 percent of 1000 and leaves the base at 1000.
    if (layout == loSiat) {
      EXPECT_TRUE(v.ValorIss.isZero());
      EXPECT_TRUE(v.ValorIssRetido.isZero());
      EXPECT_EQ(v.ValorLiquidoNfse, D("993.5"));  // 1000 less the PIS
      EXPECT_EQ(v.BaseCalculo, D("993.5"));
    } else {
      EXPECT_EQ(v.ValorIss, D("50"));
      EXPECT_EQ(v.BaseCalculo, D("1000"));
    }
  }
  // a written Siat RPS reads back through the same reader
  Escrita e(proSiat, loSiat);
  TNFSe n;
  TNFSeR r(n);
  r.Provedor = proSiat;
  r.Leitor.Arquivo = e.Xml();
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, "3550308");
  // The total again comes from the sample's single item of 1000.
  EXPECT_EQ(n.Servico.Valores.ValorServicos, D("1000"));
}

}  // namespace
}  // namespace nfse::legado
