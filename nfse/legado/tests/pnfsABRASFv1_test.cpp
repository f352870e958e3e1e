/*
 * Checks the ABRASF v1 writer and reader of RPS and NFS-e texts across providers. A common sample
 * record is adjusted by each test, written through the front class, and its XML compared with a
 * schema or with expected fragments. Later tests feed that XML, or a handmade NFS-e answer, to the
 * reader and compare the resulting record. The expected strings depend on the sample's values, so
 * a change to the sample reaches most of the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fiscal/util/ValidadorSchema.h"
#include "nfse/legado/layouts/pnfsNFSeW_ABRASFv1.h"
#include "nfse/legado/pnfsNFSeR.h"
#include "platform/testing/caminhos.h"

namespace nfse::legado {
namespace {

// The parse result is dereferenced unchecked, so the text must be a valid plain number.
Decimal D(const char* texto) { return *Decimal::parsePlain(texto); }
bool Tem(const std::string& xml, const std::string& trecho) { return xml.find(trecho) != std::string::npos; }

// The sample mixes in forms the code under test has to normalise: punctuation in the CNPJ, CPF and
// CEP, zeros before the RPS number, and a ";" in the description that stands for a line break.
// Tests count on these exact forms, so vary a copy and leave this one alone.
TNFSe Rps() {
  TNFSe n;
  n.IdentificacaoRps = {"00123", "A", trRPS};
  // Has a time of day on purpose: the round trip expects it in DataEmissao and expects
  // DataEmissaoRps with the day alone.
  n.DataEmissao = DateTime{{2023, 5, 10}, {14, 30, 5, 0}};
  n.NaturezaOperacao = no1;
  n.OptanteSimplesNacional = snSim;
  n.IncentivadorCultural = snNao;
  n.Prestador.Cnpj = "12.345.678/0001-90";
  n.Prestador.InscricaoMunicipal = "98765";
  auto& s = n.Servico;
  s.Valores.ValorServicos = D("1000");
  s.Valores.ValorIss = D("50");
  // The rate is a percentage in the record; some providers write it as a fraction, so 5 may come
  // out as 0.0500.
  s.Valores.Aliquota = 5;
  s.Valores.BaseCalculo = D("1000");
  s.Valores.ValorLiquidoNfse = D("1000");
  s.Valores.IssRetido = stNormal;
  s.ItemListaServico = "14.01";
  s.CodigoTributacaoMunicipio = "140101";
  s.Discriminacao = "Conserto;Garantia de 90 dias";
  s.CodigoMunicipio = "3106200";
  auto& t = n.Tomador;
  t.IdentificacaoTomador.CpfCnpj = "123.456.789-09";
  t.RazaoSocial = "JOSE DA SILVA";
  t.Endereco.Endereco = "Rua da Bahia";
  t.Endereco.Numero = "10";
  t.Endereco.Bairro = "Centro";
  t.Endereco.CodigoMunicipio = "3106200";
  t.Endereco.UF = "MG";
  t.Endereco.CEP = "30160-010";
  t.Contato.Email = "jose@exemplo.com.br";
  return n;
}

// Pairs a record with a writer built on it. `nfse` must be declared before `front`, which refers
// to it; changes a test makes to `nfse` show in the next Xml(). The layout is set before w() is
// used, as in NotaFiscal::GerarXML.
struct Escrita {
  TNFSe nfse = Rps();
  TNFSeW front{nfse};
  TNFSeWClass& w() { return front.NFSeWClass(); }
  Escrita(TnfseProvedor p, const std::string& url = "http://www.abrasf.org.br/nfse.xsd") {
    front.SetLayOutXML(loABRASFv1);
    w().Provedor = p;
    w().URL = url;
  }
  // Drops the result of GerarXml so that tests expecting alerts can still look at the text; a test
  // that cares about the result calls front.GerarXml() itself.
  std::string Xml() {
    front.GerarXml();
    return w().Gerador.ArquivoFormatoXML;
  }
};

// Runs each provider with a full record and with a reduced one, eight messages in all, and puts
// each through the provider's schema. It also requires that no alert was raised, since an alert
// would mean the writer itself found the record lacking.
TEST(ABRASFv1Legado, TheRpsIsAcceptedByTheSchemaOfItsProvider) {
  struct Caso {
    TnfseProvedor provedor;
    const char* schema;
    // Validation compares namespaces character by character, so this must be exactly the schema's
    // own, even where it has a single slash.
    const char* ns;
    const char* identificador;  // the schema's Id attribute, or none
    const char* lote;           // the lot's attributes
    bool intermediario, retido;  // the schema has the group, the withheld value, where the layout writes them
  };
  const Caso casos[] = {
      {proABRASFv1, "abrasf/v1.00/nfse.xsd", "http:/www.abrasf.org.br/nfse.xsd", "Id", " Id=\"L1\" versao=\"1.00\"", true, true},
      {proBHISS, "BHISS/nfse.xsd", "http://www.abrasf.org.br/nfse.xsd", "Id", " Id=\"L1\" versao=\"1.00\"", false, true},
      {proPronim, "PRONIN/nfse.xsd", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "", "", true, false},
      {proGINFES, "abrasf/v1.00/nfse.xsd", "http:/www.abrasf.org.br/nfse.xsd", "Id", " Id=\"L1\" versao=\"1.00\"", true, true},
  };
  for (const auto& c : casos) {
    for (const bool completo : {true, false}) {
      Escrita e(c.provedor, c.ns);
      e.w().Identificador = c.identificador;
      if (!completo) {  // a walk-in taker, an intermediary, a withheld tax
        e.nfse.Tomador = TDadosTomador{};
        // Retained tax together with its amount exercises the optional elements that the full
        // record leaves out, but only as far as this provider's schema knows them.
        e.nfse.Servico.Valores.IssRetido = stRetencao;
        if (c.retido) e.nfse.Servico.Valores.ValorIssRetido = D("50");
        if (c.intermediario) {
          e.nfse.IntermediarioServico.CpfCnpj = "11222333000181";
          e.nfse.IntermediarioServico.RazaoSocial = "AGENCIA";
        }
        // The replaced RPS is added for every provider in this variant, so its group is validated
        // as well.
        e.nfse.RpsSubstituido = {"100", "A", trRPS};
      }
      const std::string rps = e.Xml();
      // The message after << is evaluated on failure alone, when the list has at least one alert
      // to index.
      EXPECT_TRUE(e.w().Gerador.ListaDeAlertas.empty()) << c.schema << ": " << e.w().Gerador.ListaDeAlertas[0];
      // The RPS goes inside a complete batch message, because that message is what the schema is
      // run over. Its count of one must match the single RPS inserted.
      const std::string lote = std::string("<EnviarLoteRpsEnvio xmlns=\"") + c.ns +
                               "\"><LoteRps" + c.lote + "><NumeroLote>1</NumeroLote><Cnpj>12345678000190</Cnpj>"
                               "<InscricaoMunicipal>98765</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps>"
                               "<ListaRps>" +
                               rps + "</ListaRps></LoteRps></EnviarLoteRpsEnvio>";
      fiscal::TSchemaXML schema(testing_support::CaminhoFonte("nfse/schemas/") + c.schema);
      std::string erros;
      EXPECT_TRUE(schema.Validar(lote, erros)) << c.schema << " " << completo << ": " << erros << "\n" << rps;
    }
  }
}

// Covers what varies at the start of the text: how the identifier is built, whether the root
// declares the namespace, and where the prefix goes.
TEST(ABRASFv1Legado, TheIdTheRootAndThePrefixByProvider) {
  struct Caso {
    TnfseProvedor provedor;
    const char* id;
    const char* inicio;
  };
  // Recife puts "rps" before the number and leaves the series out; the others join number and
  // series, "00123" and "A". For proNFSeBrasil the record holds "00123A" while the attribute shows
  // the number alone.
  const Caso casos[] = {
      {proRecife, "rps00123", "<Rps xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><InfRps Id=\"rps00123\">"},
      {proTiplan, "00123A", "<Rps xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><InfRps Id=\"00123A\">"},
      {proBetha, "00123A", "<Rps><InfRps Id=\"00123A\">"},
      {proNFSeBrasil, "00123A", "<Rps><InfRps Id=\"00123\">"},
  };
  for (const auto& c : casos) {
    Escrita e(c.provedor);
    e.w().Identificador = "Id";
    const std::string xml = e.Xml();
    EXPECT_EQ(e.nfse.InfID.ID, c.id);
    // With position 0, rfind tries the start of the text alone, so this checks a beginning, not a
    // fragment somewhere inside.
    EXPECT_EQ(xml.rfind(c.inicio, 0), 0u) << xml;
  }
  Escrita recife(proRecife);
  recife.Xml();
  // The file name uses the bare number, without the "rps" that Recife's identifier has.
  EXPECT_EQ(recife.w().ObterNomeArquivo(), "00123.xml");

  // With a prefix, the namespace is declared under it as the URL followed by DefTipos, and Rps
  // itself stays unprefixed. Identificador is not set here, so the expected InfRps has no Id
  // attribute.
  Escrita prefixo(proGINFES, "http://www.ginfes.com.br/");
  prefixo.w().Prefixo4 = "ns4:";
  prefixo.w().DefTipos = "tipos_v03.xsd";
  const std::string xml = prefixo.Xml();
  EXPECT_EQ(xml.rfind("<Rps xmlns:ns4=\"http://www.ginfes.com.br/tipos_v03.xsd\"><ns4:InfRps>", 0), 0u) << xml;
  EXPECT_TRUE(Tem(xml, "</ns4:InfRps></Rps>"));

  // The same DefTipos setting leaves the namespace of proWebISS as the plain URL, while proBHISS
  // appends ServicoEnviar after a slash.
  Escrita webiss(proWebISS, "http://www.webiss.com.br");
  webiss.w().DefTipos = "tipos.xsd";
  EXPECT_EQ(webiss.Xml().rfind("<Rps xmlns=\"http://www.webiss.com.br\">", 0), 0u);
  Escrita bhiss(proBHISS, "http://bhissdigital.pbh.gov.br");
  bhiss.w().ServicoEnviar = "nfse.xsd";
  EXPECT_EQ(bhiss.Xml().rfind("<Rps xmlns=\"http://bhissdigital.pbh.gov.br/nfse.xsd\">", 0), 0u);
}

TEST(ABRASFv1Legado, RatesAndRequiredValuesByProvider) {
  struct Caso {
    TnfseProvedor provedor;
    TnfseSimNao optante;
    double taxa;
    const char* aliquota;  // "" : left out
  };
  // A rate of 5 becomes 0.0500 for proGINFES and proThema, 5.0000 for proRecife and proTiplan and
  // 5.00 for proNFSeBrasil. A zero rate is left out, except for proGINFES when the provider of the
  // service opts for Simples Nacional.
  const Caso casos[] = {
      {proGINFES, snSim, 5, "<Aliquota>0.0500</Aliquota>"}, {proGINFES, snSim, 0, "<Aliquota>0.0000</Aliquota>"},
      {proGINFES, snNao, 0, ""},
      {proRecife, snNao, 5, "<Aliquota>5.0000</Aliquota>"}, {proRecife, snSim, 0, ""},
      {proThema, snNao, 5, "<Aliquota>0.0500</Aliquota>"},  {proNFSeBrasil, snNao, 5, "<Aliquota>5.00</Aliquota>"},
      {proTiplan, snNao, 5, "<Aliquota>5.0000</Aliquota>"}, {proTiplan, snNao, 0, ""},
  };
  for (const auto& c : casos) {
    Escrita e(c.provedor);
    e.nfse.OptanteSimplesNacional = c.optante;
    e.nfse.Servico.Valores.Aliquota = c.taxa;
    const std::string xml = e.Xml();
    // An empty expectation tests that the element is absent; comparing with the empty string would
    // succeed on any text.
    if (*c.aliquota)
      EXPECT_TRUE(Tem(xml, c.aliquota)) << int(c.provedor) << xml;
    else
      EXPECT_FALSE(Tem(xml, "<Aliquota>")) << int(c.provedor) << xml;
  }
  // The sample sets neither deductions nor PIS: proGINFES must still write them as zero, and
  // proTiplan must leave the deductions out.
  Escrita ginfes(proGINFES);
  EXPECT_TRUE(Tem(ginfes.Xml(), "<ValorDeducoes>0.00</ValorDeducoes><ValorPis>0.00</ValorPis>"));
  Escrita tiplan(proTiplan);
  EXPECT_FALSE(Tem(tiplan.Xml(), "<ValorDeducoes>"));
}

TEST(ABRASFv1Legado, TakerIntermediaryPaymentAndItems) {
  {  // nobody known: an empty element and no alert
    Escrita e(proTiplan);
    e.nfse.Tomador = TDadosTomador{};
    // The neighbouring tags are part of the expected text, so this also fixes the place of the
    // empty element, straight after Prestador and last in InfRps.
    EXPECT_TRUE(Tem(e.Xml(), "</Prestador><Tomador/></InfRps>"));
    EXPECT_TRUE(e.w().Gerador.ListaDeAlertas.empty());
  }
  {  // a foreign taker has no identification but for the providers that always write it
    for (const auto [p, identifica] : {std::pair{proTiplan, false}, {proISSNet, true}, {proLexsom, true}}) {
      Escrita e(p);
      e.nfse.Tomador.Endereco.UF = "EX";
      EXPECT_EQ(Tem(e.Xml(), "<IdentificacaoTomador>"), identifica) << int(p);
    }
  }
  {  // an intermediary without a document
    Escrita e(proTiplan);
    e.nfse.IntermediarioServico.RazaoSocial = "AGENCIA";
    EXPECT_TRUE(Tem(e.Xml(), "<IntermediarioServico><RazaoSocial>AGENCIA</RazaoSocial><CpfCnpj><Cpf/></CpfCnpj>"));
    // ASSERT rather than EXPECT, because the next line indexes the list and must not run when it
    // is empty.
    ASSERT_EQ(e.w().Gerador.ListaDeAlertas.size(), 1u);
    EXPECT_TRUE(Tem(e.w().Gerador.ListaDeAlertas[0], "Nenhum valor informado"));
  }
  {  // Betha: cash payment, or its instalments
    Escrita e(proBetha);
    EXPECT_TRUE(Tem(e.Xml(), "<CondicaoPagamento><Condicao>A_VISTA</Condicao></CondicaoPagamento>"));
    // The same writer is used again after the record changed, which also shows that a second
    // generation starts from the current record.
    e.nfse.CondicaoPagamento.Condicao = cpAPrazo;
    e.nfse.CondicaoPagamento.QtdParcela = 1;
    auto& p = e.nfse.CondicaoPagamento.Parcelas.New();
    p.Parcela = 1;
    // The due date is expected as day/month/year for proBetha, unlike the year-first dates in the
    // NFS-e text further down.
    p.DataVencimento = DateTime{{2023, 6, 10}, {}};
    p.Valor = D("1000");
    const std::string xml = e.Xml();
    EXPECT_TRUE(Tem(xml, "<QtdParcela>1</QtdParcela><Parcelas><Parcela>1</Parcela>"
                         "<DataVencimento>10/06/2023</DataVencimento><Valor>1000.00</Valor></Parcelas>"))
        << xml;
  }
  {  // SimplISS: every item, and an alert past ten
    Escrita e(proSimplISS);
    e.nfse.Servico.ItemListaServico = "0107";
    // Eleven is one past the limit: the generation must answer no and raise the alert, yet write
    // all eleven items.
    for (int i = 0; i < 11; ++i) {
      auto& item = e.nfse.Servico.ItemServico.New();
      item.Descricao = "Item";
      item.Quantidade = D("1");
      item.ValorUnitario = D("10");
    }
    EXPECT_FALSE(e.front.GerarXml());
    const std::string xml = e.w().Gerador.ArquivoFormatoXML;
    std::size_t itens = 0;
    // Each step moves one character past the last hit, so every opening tag is counted once.
    for (std::size_t p = 0; (p = xml.find("<ItensServico>", p)) != std::string::npos; ++p) ++itens;
    EXPECT_EQ(itens, 11u);
    // The zero before "0107" is expected to go.
    EXPECT_TRUE(Tem(xml, "<ItemListaServico>107</ItemListaServico>"));
    EXPECT_TRUE(Tem(e.w().Gerador.ListaDeAlertas.back(), "Máximo 10"));
  }
  {  // line breaks, and a code of two characters is written whole with its alert
    Escrita e(proTiplan);
    // The ";" of the sample's description comes out as the separator set here.
    e.w().QuebradeLinha = "|";
    e.nfse.NaturezaOperacao = no50;
    const std::string xml = e.Xml();
    EXPECT_TRUE(Tem(xml, "<Discriminacao>Conserto|Garantia de 90 dias</Discriminacao>"));
    EXPECT_TRUE(Tem(xml, "<NaturezaOperacao>50</NaturezaOperacao>"));
    ASSERT_FALSE(e.w().Gerador.ListaDeAlertas.empty());
    EXPECT_TRUE(Tem(e.w().Gerador.ListaDeAlertas[0], "Tamanho maior que o máximo permitido"));
  }
}

// Reads a text into a new record, which has to exist before the reader built on it. EXPECT is used
// because googletest's ASSERT macros can't be used in a function that returns a value.
TNFSe Ler(const std::string& xml, TnfseProvedor p) {
  TNFSe n;
  TNFSeR r(n);
  r.Provedor = p;
  r.Leitor.Arquivo = xml;
  EXPECT_TRUE(r.LerXml()) << xml;
  return n;
}

// Writes and reads with three providers whose formats differ, so that a difference between writer
// and reader shows. Values are set that the sample lacks; punctuated ones must come back as
// digits, so those are compared with literals and not with the written record.
TEST(ABRASFv1Legado, AWrittenRpsReadsBackEqual) {
  for (const TnfseProvedor p : {proGINFES, proTiplan, proBHISS}) {
    Escrita e(p);
    e.nfse.Servico.Valores.ValorPis = D("6.5");
    e.nfse.Servico.Valores.DescontoIncondicionado = D("10");
    e.nfse.RpsSubstituido = {"100", "B", trCupom};
    e.nfse.IntermediarioServico = {"AGENCIA", "11222333000181", "777"};
    e.nfse.ConstrucaoCivil.CodigoObra = "OB1";
    e.nfse.ConstrucaoCivil.Art = "ART9";
    // Ends the whole test on failure, the remaining providers included, since there would be no
    // sound text to read.
    ASSERT_TRUE(e.front.GerarXml()) << e.w().Gerador.ListaDeAlertas[0];
    const TNFSe n = Ler(e.w().Gerador.ArquivoFormatoXML, p);
    const TNFSe& w = e.nfse;
    EXPECT_EQ(n.IdentificacaoRps.Numero, "00123") << int(p);
    EXPECT_EQ(n.IdentificacaoRps.Serie, "A");
    // Identificador is left unset here, so the expected value is the number "00123" joined to the
    // series "A".
    EXPECT_EQ(n.InfID.ID, "00123A");
    EXPECT_EQ(n.DataEmissao, w.DataEmissao);
    // The reader keeps the day for the RPS date and drops the 14:30:05 that DataEmissao retains.
    EXPECT_EQ(n.DataEmissaoRps, DateTime({2023, 5, 10}, {}));
    EXPECT_EQ(n.NaturezaOperacao, w.NaturezaOperacao);
    EXPECT_EQ(n.OptanteSimplesNacional, snSim);
    EXPECT_EQ(n.IncentivadorCultural, snNao);
    EXPECT_EQ(n.RpsSubstituido.Numero, "100");
    EXPECT_EQ(n.RpsSubstituido.Tipo, trCupom);
    EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 5) << int(p);  // divided and multiplied back
    EXPECT_EQ(n.Servico.Valores.ValorServicos, D("1000"));
    EXPECT_EQ(n.Servico.Valores.ValorPis, D("6.5"));
    EXPECT_EQ(n.Servico.Valores.ValorIss, D("50"));
    EXPECT_EQ(n.Servico.Valores.DescontoIncondicionado, D("10"));
    EXPECT_EQ(n.Servico.Valores.IssRetido, stNormal);
    EXPECT_EQ(n.Servico.Discriminacao, w.Servico.Discriminacao);
    EXPECT_EQ(n.Servico.CodigoMunicipio, "3106200");
    EXPECT_EQ(n.Servico.CodigoTributacaoMunicipio, "140101");
    EXPECT_EQ(n.Prestador.Cnpj, "12345678000190");
    EXPECT_EQ(n.Prestador.InscricaoMunicipal, "98765");
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "12345678909");
    EXPECT_EQ(n.Tomador.RazaoSocial, "JOSE DA SILVA");
    EXPECT_EQ(n.Tomador.Endereco.Endereco, "Rua da Bahia");
    EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, "3106200");
    EXPECT_EQ(n.Tomador.Endereco.UF, "MG");
    EXPECT_EQ(n.Tomador.Endereco.CEP, "30160010");
    EXPECT_EQ(n.Tomador.Contato.Email, "jose@exemplo.com.br");
    EXPECT_EQ(n.IntermediarioServico.CpfCnpj, "11222333000181");
    EXPECT_EQ(n.IntermediarioServico.InscricaoMunicipal, "777");
    EXPECT_EQ(n.ConstrucaoCivil.Art, "ART9");
  }
}

// Twelve items go past the limit of ten, so Xml() is used and its alert ignored: the point is that
// none is lost on the way back.
TEST(ABRASFv1Legado, SimplISSItemsReadBackWholeWithTheirTotals) {
  Escrita e(proSimplISS);
  for (int i = 1; i <= 12; ++i) {
    auto& item = e.nfse.Servico.ItemServico.New();
    item.Descricao = "Item " + std::to_string(i);
    item.Quantidade = D("2");
    item.ValorUnitario = D("10");
  }
  e.Xml();
  const TNFSe n = Ler(e.w().Gerador.ArquivoFormatoXML, proSimplISS);
  ASSERT_EQ(n.Servico.ItemServico.Count(), 12u);
  EXPECT_EQ(n.Servico.ItemServico[11].Descricao, "Item 12");
  // The test sets no total; 20 has to come from quantity 2 times unit value 10.
  EXPECT_EQ(n.Servico.ItemServico[11].ValorTotal, D("20"));
}

// Reads one handmade answer as two providers. It leaves out the calculation base, the net value,
// the ISS retention and the taker's state, to show what the reader fills in by itself.
TEST(ABRASFv1Legado, AnNfseOfTheFirstLayout) {
  const std::string xml =
      "<ConsultarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaNfse><CompNfse><Nfse><InfNfse Id=\"n7\">"
      "<Numero>7</Numero><CodigoVerificacao>XYZ</CodigoVerificacao><DataEmissao>2023-05-11T09:00:00</DataEmissao>"
      "<IdentificacaoRps><Numero>123</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps>"
      "<Servico><Valores><ValorServicos>1000.00</ValorServicos><ValorPis>6.50</ValorPis>"
      "<DescontoIncondicionado>10.00</DescontoIncondicionado><Aliquota>0.05</Aliquota></Valores>"
      "<ItemListaServico>1401</ItemListaServico><Discriminacao>Conserto</Discriminacao>"
      "<CodigoMunicipio>3106200</CodigoMunicipio></Servico>"
      "<PrestadorServico><IdentificacaoPrestador><Cnpj>12.345.678/0001-90</Cnpj></IdentificacaoPrestador>"
      "<RazaoSocial>LOJA</RazaoSocial><Endereco><EnderecoDescricao>Av. Afonso Pena, 1</EnderecoDescricao>"
      "<CodigoMunicipio>31062</CodigoMunicipio><Uf>MG</Uf></Endereco></PrestadorServico>"
      "<TomadorServico><IdentificacaoTomador><CpfCnpj><Cpf>123.456.789-09</Cpf></CpfCnpj></IdentificacaoTomador>"
      "<RazaoSocial>JOSE</RazaoSocial><Endereco><Endereco>Rua A</Endereco></Endereco></TomadorServico>"
      "<OrgaoGerador><CodigoMunicipio>3106200</CodigoMunicipio><Uf>MG</Uf></OrgaoGerador>"
      "<CondicaoPagamento><Condicao>A_PRAZO</Condicao><QtdParcela>2</QtdParcela>"
      "<Parcelas><Parcela>1</Parcela><DataVencimento>2023-06-10T00:00:00</DataVencimento><Valor>500.00</Valor></Parcelas>"
      "<Parcelas><Parcela>2</Parcela><DataVencimento>2023-07-10T00:00:00</DataVencimento><Valor>493.50</Valor></Parcelas>"
      "</CondicaoPagamento></InfNfse></Nfse></CompNfse></ListaNfse></ConsultarNfseResposta>";
  const TNFSe n = Ler(xml, proBetha);
  EXPECT_EQ(n.Numero, "7");
  EXPECT_EQ(n.InfID.ID, "n7");
  EXPECT_EQ(n.IdentificacaoRps.Numero, "123");
  // 1000.00 less 6.50 of PIS and 10.00 of unconditional discount gives 983.50; the base below
  // subtracts the discount alone, giving 990.
  EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, D("983.5"));  // derived
  EXPECT_EQ(n.Servico.Valores.BaseCalculo, D("990"));
  EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 0.05);  // Betha's rate as written
  EXPECT_EQ(n.Servico.Valores.IssRetido, stNormal);    // absent: not retained
  EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.Cnpj, "12345678000190");
  EXPECT_EQ(n.PrestadorServico.Endereco.Endereco, "Av. Afonso Pena, 1");
  // The short code "31062" is brought to seven digits: the state's "31" stays in front and the
  // remaining "062" is padded to "00062".
  EXPECT_EQ(n.PrestadorServico.Endereco.CodigoMunicipio, "3100062");
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "12345678909");
  EXPECT_EQ(n.Tomador.Endereco.Endereco, "Rua A");
  EXPECT_EQ(n.Tomador.Endereco.UF, "MG");  // the provider's
  EXPECT_EQ(n.OrgaoGerador.CodigoMunicipio, "3106200");
  // Stops here when an instalment is missing, since the second one is indexed below.
  ASSERT_EQ(n.CondicaoPagamento.Parcelas.Count(), 2u);
  EXPECT_EQ(n.CondicaoPagamento.QtdParcela, 2);
  EXPECT_EQ(n.CondicaoPagamento.Parcelas[1].Valor, D("493.5"));
  EXPECT_EQ(n.CondicaoPagamento.Parcelas[1].DataVencimento, DateTime({2023, 7, 10}, {}));

  // The rate WebISS returns is a fraction.
  const TNFSe w = Ler(xml, proWebISS);
  // The same 0.05 that stays as written for proBetha is multiplied by 100 here.
  EXPECT_DOUBLE_EQ(w.Servico.Valores.Aliquota, 5);
}

}  // namespace
}  // namespace nfse::legado
