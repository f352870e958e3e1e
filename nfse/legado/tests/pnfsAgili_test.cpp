/*
 * Writes a sample RPS through the Agili layout in versions 1.00 and 2.00, checks fragments of the
 * XML, and reads documents back through TNFSeR. Rps() supplies the invoice, Escrita pairs it with
 * a writer, and a test changes the invoice before it calls Xml(). The written declaration is then
 * matched as text, moved by Envio into the message the schema validates, or moved by Nfse into a
 * query response that Ler reads. Writer version and reader provider go together: ve100 with
 * proAgili, ve200 with proAgiliv2.
 */
#include <gtest/gtest.h>

#include <string>

#include "fiscal/util/ValidadorSchema.h"
#include "nfse/legado/layouts/pnfsNFSeW_Agili.h"
#include "nfse/legado/pnfsNFSeR.h"
#include "platform/testing/caminhos.h"

namespace nfse::legado {
namespace {

// The parse result is dereferenced at once, so the text has to be a plain decimal such as "25.5".
Decimal D(const char* texto) { return *Decimal::parsePlain(texto); }
bool Tem(const std::string& xml, const std::string& trecho) { return xml.find(trecho) != std::string::npos; }

// The amounts agree with each other: one item of 1 x 1000 makes the total, and 5 percent of 1000
// is the ISS of 50. CNPJ, CPF and CEP carry their punctuation, so the read-back test can tell that
// only digits are written. A test that changes one amount has to adjust the others it relies on.
TNFSe Rps() {
  TNFSe n;
  n.IdentificacaoRps = {"15", "A", trRPS};
  n.DataEmissao = DateTime{{2023, 5, 10}, {14, 30, 0, 0}};
  n.Prestador.ChaveAcesso = std::string(32, 'k');
  n.Prestador.Cnpj = "12.345.678/0001-90";
  n.Prestador.InscricaoMunicipal = "98765";
  n.PrestadorServico.Endereco.CodigoMunicipio = "5103403";
  n.OptanteSimplesNacional = snNao;
  auto& s = n.Servico;
  s.CodigoCnae = "4520-0/01";
  s.MunicipioIncidencia = 5103403;
  s.ExigibilidadeISS = exiExigivel;
  s.ResponsavelRetencao = rtPrestador;
  s.Valores.ValorServicos = D("1000");
  s.Valores.BaseCalculo = D("1000");
  s.Valores.Aliquota = 5;
  s.Valores.ValorIss = D("50");
  s.Valores.ValorLiquidoNfse = D("1000");
  auto& i = s.ItemServico.New();
  i.Discriminacao = "Conserto;Garantia de 90 dias";
  i.CodLCServ = "1401";
  i.Quantidade = D("1");
  i.ValorUnitario = D("1000");
  auto& t = n.Tomador;
  t.IdentificacaoTomador.CpfCnpj = "123.456.789-09";
  t.RazaoSocial = "JOSE DA SILVA";
  t.Endereco.TipoLogradouro = "Rua";
  t.Endereco.Endereco = "Barao de Melgaco";
  t.Endereco.Numero = "10";
  t.Endereco.Bairro = "Centro";
  t.Endereco.CodigoMunicipio = "5103403";
  t.Endereco.xMunicipio = "Cuiaba";
  t.Endereco.UF = "MT";
  t.Endereco.CodigoPais = 1058;
  t.Endereco.xPais = "Brasil";
  t.Endereco.CEP = "78005-000";
  t.Contato.Email = "jose@exemplo.com.br";
  return n;
}

// nfse is declared before front because members are initialised in that order and the writer is
// built on the invoice. Changes a test makes to nfse after construction show up in the next Xml().
struct Escrita {
  TNFSe nfse = Rps();
  TNFSeW front{nfse};
  explicit Escrita(TVersaoNFSe versao) {
    // The layout comes first, since version, URL and schema name are then set on the writer that
    // NFSeWClass() returns.
    front.SetLayOutXML(loAgili);
    w().VersaoNFSe = versao;
    // The namespace expected on the Rps element is this URL, a slash and the ServicoEnviar file
    // name, so the two values have to be changed together with the expected text.
    w().URL = "http://www.agili.com.br";
    w().ServicoEnviar = "nfse_v_1.00.xsd";
  }
  TNFSeWClass& w() { return front.NFSeWClass(); }
  // Keeps the success flag in resultado and returns the text whether or not generation succeeded;
  // the alerts are looked at afterwards. It may be called again after a change to nfse, and the
  // new text then replaces the old.
  std::string Xml() {
    resultado = front.GerarXml();
    return w().Gerador.ArquivoFormatoXML;
  }
  const std::vector<std::string>& Alertas() { return w().Gerador.ListaDeAlertas; }
  bool resultado = false;
};

// The declaration as the service's GerarNfseEnvio carries it.
std::string Envio(const std::string& rps) {
  const std::string abre = "<InfDeclaracaoPrestacaoServico>", fecha = "</InfDeclaracaoPrestacaoServico>";
  // Starts after the opening tag and ends before the closing one, so just the contents move into
  // the new element. Both tags have to be in the text, as the positions are used as found.
  const auto de = rps.find(abre) + abre.size();
  const auto ate = rps.find(fecha);
  // The namespace is declared on the outer element because the one on Rps is cut off along with
  // its tag.
  return "<GerarNfseEnvio xmlns=\"http://www.agili.com.br/nfse_v_1.00.xsd\"><UnidadeGestora>12345678000190"
         "</UnidadeGestora><DeclaracaoPrestacaoServico>" +
         rps.substr(de, ate - de) + "</DeclaracaoPrestacaoServico></GerarNfseEnvio>";
}

TEST(AgiliLegado, Version100IsAcceptedByTheSchema) {
  fiscal::TSchemaXML schema(testing_support::CaminhoFonte("nfse/schemas/AGILI/nfse_v_1.00.xsd"));
  // An assertion rather than an expectation: without a loaded schema the validation at the end
  // would mean nothing.
  ASSERT_TRUE(schema.Carregado());
  Escrita e(ve100);
  const std::string xml = e.Xml();
  EXPECT_TRUE(Tem(xml, "<Rps xmlns=\"http://www.agili.com.br/nfse_v_1.00.xsd\"><InfDeclaracaoPrestacaoServico>"))
      << xml;
  // Version 1.00 writes negative codes: trRPS becomes -2 here, rtPrestador -3 and exiExigivel -1
  // below. Version 2 writes trRPS as 1.
  EXPECT_TRUE(Tem(xml, "<Tipo>-2</Tipo>")) << xml;
  // The digits of 4520-0/01 are 4520001, regrouped as 45.2.0-0.01.
  EXPECT_TRUE(Tem(xml, "<CodigoAtividadeEconomica>45.2.0-0.01</CodigoAtividadeEconomica>")) << xml;
  EXPECT_TRUE(Tem(xml, "<ItemLei116>14.01</ItemLei116>")) << xml;
  EXPECT_TRUE(Tem(xml, "<ResponsavelISSQN><Codigo>-3</Codigo></ResponsavelISSQN>")) << xml;
  EXPECT_TRUE(Tem(xml, "<ExigibilidadeISSQN><Codigo>-1</Codigo></ExigibilidadeISSQN>")) << xml;
  EXPECT_TRUE(Tem(xml, "<ValorISSQNRecolher>50.00</ValorISSQNRecolher>")) << xml;
  EXPECT_TRUE(Tem(xml, "<Versao>1.00</Versao>")) << xml;
  EXPECT_FALSE(Tem(xml, "<RegimeEspecialTributacao>")) << xml;  // retNenhum
  EXPECT_EQ(e.front.NFSeWClass().ObterNomeArquivo(), "15.xml");
  std::string erros;
  // The bare Rps is not what gets validated; the declaration is first moved into the
  // GerarNfseEnvio message.
  EXPECT_TRUE(schema.Validar(Envio(xml), erros)) << erros << "\n" << Envio(xml);
}

// In version 2 the RPS identification moves inside the declaration, and the CNAE is written twice:
// as given, 4520-0/01, and as bare digits, 4520001. Version 1.00's Versao and ValorISSQNRecolher
// elements are gone.
TEST(AgiliLegado, Version2) {
  Escrita e(ve200);
  e.nfse.Servico.Valores.IssRetido = stRetencao;
  e.nfse.RegimeEspecialTributacao = retMicroempresarioEmpresaPP;
  const std::string xml = e.Xml();
  EXPECT_TRUE(Tem(xml, "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps>")) << xml;
  EXPECT_TRUE(Tem(xml, "<Tipo>1</Tipo>")) << xml;
  EXPECT_TRUE(Tem(xml, "<IssRetido>1</IssRetido><ResponsavelRetencao>")) << xml;
  EXPECT_TRUE(Tem(xml, "<CodigoAtividadeEconomica>4520-0/01</CodigoAtividadeEconomica><CodigoCnae>4520001</CodigoCnae>"))
      << xml;
  EXPECT_TRUE(Tem(xml, "<MunicipioIncidencia>5103403</MunicipioIncidencia>")) << xml;
  EXPECT_TRUE(Tem(xml, "<CodigoMunicipio>5103403</CodigoMunicipio><Uf>MT</Uf><CodigoPais>1058</CodigoPais>")) << xml;
  EXPECT_FALSE(Tem(xml, "<Versao>")) << xml;
  EXPECT_FALSE(Tem(xml, "ValorISSQNRecolher")) << xml;

  // Rps() names rtPrestador as responsible, yet without retention the element has to stay out.
  Escrita normal(ve200);
  EXPECT_FALSE(Tem(normal.Xml(), "ResponsavelRetencao"));
}

TEST(AgiliLegado, CnaeAndServiceItemForms) {
  EXPECT_EQ(FormatarCnaeAgili("1234567", true), "12.3.4-5.67");
  EXPECT_EQ(FormatarCnaeAgili("1234567", false), "1234-567");
  // Six digits are left once the punctuation is removed, not seven, so the mask is not applied and
  // the bare digits come back.
  EXPECT_EQ(FormatarCnaeAgili("12.345-6", true), "123456");
  // Item codes lose a leading zero, four digits without a dot get one after the second, a single
  // digit stays as it is, and an empty code is written as 0.
  struct Caso {
    const char* codigo;
    const char* escrito;
  } const casos[] = {{"01.07", "1.07"}, {"1401", "14.01"}, {"7", "7"}, {"", "0"}};
  for (const auto& c : casos) {
    Escrita e(ve200);
    e.nfse.Servico.ItemServico[0].CodLCServ = c.codigo;
    EXPECT_TRUE(Tem(e.Xml(), std::string("<ItemLei116>") + c.escrito + "</ItemLei116>")) << c.codigo;
  }
}

TEST(AgiliLegado, TakerForms) {
  {
    Escrita e(ve100);
    // An empty taker still leaves its element in place, in either of the two empty spellings, but
    // without the data group.
    e.nfse.Tomador = {};
    const std::string xml = e.Xml();
    EXPECT_TRUE(Tem(xml, "<Tomador/>") || Tem(xml, "<Tomador></Tomador>")) << xml;
    EXPECT_FALSE(Tem(xml, "DadosTomador")) << xml;
  }
  {
    Escrita e(ve100);
    // The state EX marks a taker abroad: the identification is left out although the CPF is still
    // set, and the address goes into the foreign group with the country code unchanged.
    e.nfse.Tomador.Endereco.UF = "EX";
    e.nfse.Tomador.Endereco.CodigoPais = 1600;
    const std::string xml = e.Xml();
    EXPECT_FALSE(Tem(xml, "IdentificacaoTomador")) << xml;
    EXPECT_TRUE(Tem(xml, "<LocalEndereco>2</LocalEndereco><EnderecoExterior><Descricao>Barao de Melgaco</Descricao>"
                         "<Pais><CodigoPaisBacen>1600</CodigoPaisBacen>"))
        << xml;
  }
  {  // the state registration goes with the contact group only
    Escrita e(ve100);
    e.nfse.Tomador.IdentificacaoTomador.InscricaoEstadual = "123";
    EXPECT_TRUE(Tem(e.Xml(), "</Contato><InscricaoEstadual>123</InscricaoEstadual>"));
    // Email is the sole contact field Rps() fills, so clearing it removes the contact group, and
    // the registration goes with it. The same Escrita is written a second time here.
    e.nfse.Tomador.Contato.Email.clear();
    EXPECT_FALSE(Tem(e.Xml(), "InscricaoEstadual"));
  }
}

TEST(AgiliLegado, TheProviderMunicipalityChoosesTheActivityElement) {
  // The choice hangs on the provider's address; MunicipioIncidencia stays 5103403 in each row. The
  // flag tells whether a separate ItemLei116 element is expected as well. It is searched with its
  // closing bracket, so the longer ItemLei116AtividadeEconomica does not count as a match.
  struct Caso {
    const char* municipio;
    const char* elemento;
    bool itemLei116;
  } const casos[] = {
      {"5105150", "<ItemLei116AtividadeEconomica>", false},
      {"5107305", "<ItemLei116AtividadeEconomica>", true},
      {"1505031", "<CodigoCnaeAtividadeEconomica>", true},
      {"5103403", "<CodigoAtividadeEconomica>", true},
  };
  for (const auto& c : casos) {
    Escrita e(ve200);
    e.nfse.PrestadorServico.Endereco.CodigoMunicipio = c.municipio;
    const std::string xml = e.Xml();
    EXPECT_TRUE(Tem(xml, c.elemento)) << xml;
    EXPECT_EQ(Tem(xml, "<ItemLei116>"), c.itemLei116) << xml;
  }
  {  // the code of the municipality taxes, not its CNAE, when there is one
    Escrita e(ve100);
    // The municipal code is written as given: 0701 gets no CNAE mask, even in version 1.00.
    e.nfse.Servico.CodigoTributacaoMunicipio = "0701";
    EXPECT_TRUE(Tem(e.Xml(), "<CodigoAtividadeEconomica>0701</CodigoAtividadeEconomica>"));
  }
}

TEST(AgiliLegado, AProviderMunicipalityThatIsNoNumberIsAnAlertNamingTheField) {
  // The second code has a letter O where a zero belongs. Neither value may throw: Xml() has to
  // report failure, raise an alert and still produce the document with the
  // CodigoAtividadeEconomica element.
  for (const char* codigo : {"", "51O3403"}) {
    Escrita e(ve100);
    e.nfse.PrestadorServico.Endereco.CodigoMunicipio = codigo;
    std::string xml;
    ASSERT_NO_THROW(xml = e.Xml()) << codigo;
    EXPECT_FALSE(e.resultado);
    ASSERT_FALSE(e.Alertas().empty());
    EXPECT_TRUE(Tem(e.Alertas()[0], "CodigoMunicipio")) << e.Alertas()[0];
    EXPECT_TRUE(Tem(xml, "<CodigoAtividadeEconomica>")) << xml;
  }
}

// Reads a document into a fresh invoice. The provider is set before LerXml, and the layout is
// checked afterwards. A failed expectation does not stop the function, so the caller gets the
// invoice as far as it was filled.
TNFSe Ler(const std::string& xml, TnfseProvedor p) {
  TNFSe n;
  TNFSeR r(n);
  r.Provedor = p;
  r.Leitor.Arquivo = xml;
  EXPECT_TRUE(r.LerXml()) << xml;
  EXPECT_EQ(r.LayoutXML, loAgili);
  return n;
}

TEST(AgiliLegado, AWrittenRpsReadsBack) {
  for (const auto& [versao, provedor] : {std::pair{ve100, proAgili}, std::pair{ve200, proAgiliv2}}) {
    Escrita e(versao);
    e.nfse.Servico.Valores.IssRetido = stRetencao;
    e.nfse.Servico.Valores.ValorPis = D("6.5");
    e.nfse.OutrasInformacoes = "Garantia";
    e.nfse.Servico.ExigibilidadeISS = exiIsencao;
    e.nfse.RegimeEspecialTributacao = retMicroempresarioEmpresaPP;
    // A second item of 2 x 25.5 with its own code, while the invoice total stays 1000.
    auto& outro = e.nfse.Servico.ItemServico.New();
    outro.Discriminacao = "Pecas";
    outro.CodLCServ = "0107";
    outro.Quantidade = D("2");
    outro.ValorUnitario = D("25.5");
    const TNFSe n = Ler(e.Xml(), provedor);
    const bool v1 = versao == ve100;
    EXPECT_EQ(n.IdentificacaoRps.Numero, "15");
    EXPECT_EQ(n.IdentificacaoRps.Serie, "A");
    EXPECT_EQ(n.IdentificacaoRps.Tipo, trRPS);
    // The identifier is number and series joined: 15 and A.
    EXPECT_EQ(n.InfID.ID, "15A");
    // The 14:30 of the sample is lost, as the RPS comes back with a date alone.
    EXPECT_EQ(n.DataEmissaoRps, DateTime({2023, 5, 10}, {}));
    EXPECT_EQ(n.Prestador.Cnpj, "12345678000190");
    EXPECT_EQ(n.Prestador.ChaveAcesso, std::string(32, 'k'));
    EXPECT_EQ(n.Prestador.InscricaoMunicipal, "98765");
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "12345678909");
    EXPECT_EQ(n.Tomador.RazaoSocial, "JOSE DA SILVA");
    EXPECT_EQ(n.Tomador.Endereco.Endereco, "Barao de Melgaco");
    EXPECT_EQ(n.Tomador.Endereco.CEP, "78005000");
    EXPECT_EQ(n.Tomador.Contato.Email, "jose@exemplo.com.br");
    // version 2 writes the taker's code where the RPS reader does not look
    EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, v1 ? "5103403" : "00000");
    EXPECT_EQ(n.Servico.ExigibilidadeISS, exiIsencao);
    EXPECT_EQ(n.RegimeEspecialTributacao, retMicroempresarioEmpresaPP);
    EXPECT_EQ(n.Servico.MunicipioIncidencia, 5103403);
    EXPECT_EQ(n.Servico.Valores.ValorServicos, D("1000"));
    EXPECT_EQ(n.Servico.Valores.ValorPis, D("6.5"));
    EXPECT_EQ(n.Servico.Valores.ValorIss, D("50"));
    // No retained amount was set on the invoice; with retention on, the reader gives the whole ISS
    // of 50.
    EXPECT_EQ(n.Servico.Valores.ValorIssRetido, D("50"));
    EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 5);
    EXPECT_EQ(n.OutrasInformacoes, v1 ? "Garantia" : "");
    ASSERT_EQ(n.Servico.ItemServico.Count(), 2u);
    EXPECT_EQ(n.Servico.ItemServico[0].CodLCServ, "14.01");
    EXPECT_EQ(n.Servico.ItemServico[1].CodLCServ, "01.07");  // written 1.07
    EXPECT_EQ(n.Servico.ItemServico[1].Quantidade, D("2"));
    // This is the unit price, not 2 x 25.5 = 51.
    EXPECT_EQ(n.Servico.ItemServico[1].ValorServicos, D("25.5"));
    // The service takes the code of the last item as it was written, without the zero the item
    // itself regains.
    EXPECT_EQ(n.Servico.ItemListaServico, "1.07");
    EXPECT_EQ(n.Servico.CodigoCnae, v1 ? "45.2.0-0.01" : "");
  }
}

// An NFS-e of the Agili system around a declaration this system wrote.
std::string Nfse(const std::string& rps, const char* situacao, bool v1) {
  const std::string abre = "<InfDeclaracaoPrestacaoServico>", fecha = "</InfDeclaracaoPrestacaoServico>";
  // Unlike in Envio, the element's own tags are kept, so the declaration goes whole into the Nfse
  // element.
  const auto de = rps.find(abre);
  const auto ate = rps.find(fecha) + fecha.size();
  // The municipality element has a different name in each version, both for the issuing body and
  // for the provider's address.
  const std::string municipio = v1 ? "CodigoMunicipioIBGE" : "CodigoMunicipio";
  return std::string("<ConsultarNfseResposta><Nfse><Numero>777</Numero><CodigoAutenticidade>XYZ9</CodigoAutenticidade>"
                     "<DataEmissao>2023-05-11T09:15:00</DataEmissao><SituacaoNfse><Codigo>") +
         situacao +
         "</Codigo><MotivoCancelamento>Duplicada</MotivoCancelamento></SituacaoNfse><IdentificacaoOrgaoGerador><" +
         municipio + ">5103403</" + municipio + "><Uf>MT</Uf></IdentificacaoOrgaoGerador><DadosPrestador>"
         "<IdentificacaoPrestador><CpfCnpj><Cnpj>12345678000190</Cnpj></CpfCnpj><InscricaoMunicipal>98765"
         "</InscricaoMunicipal></IdentificacaoPrestador><RazaoSocial>OFICINA LTDA</RazaoSocial><Endereco><Logradouro>"
         "Rua A</Logradouro><" + municipio + ">5103403</" + municipio + "><Uf>MT</Uf></Endereco></DadosPrestador>" +
         rps.substr(de, ate - de) + "</Nfse></ConsultarNfseResposta>";
}

TEST(AgiliLegado, TheNfseIsRead) {
  struct Caso {
    const char* situacao;
    TnfseSimNao cancelada;
  } const casos[] = {{"-2", snSim}, {"-8", snNao}};
  for (const auto& c : casos) {
    Escrita e(ve100);
    auto& outro = e.nfse.Servico.ItemServico.New();
    outro.Discriminacao = "Pecas";
    outro.Quantidade = D("2");
    outro.ValorUnitario = D("25");
    e.nfse.Servico.Valores.ValorServicos = D("1050");  // 1000 + 2 x 25: the items carry unit prices
    // Cleared so that the net value has to be worked out on reading.
    e.nfse.Servico.Valores.ValorLiquidoNfse = {};
    e.nfse.Servico.Valores.ValorPis = D("10");
    const TNFSe n = Ler(Nfse(e.Xml(), c.situacao, true), proAgili);
    EXPECT_EQ(n.Numero, "777");
    EXPECT_EQ(n.CodigoVerificacao, "XYZ9");
    EXPECT_EQ(n.DataEmissao, DateTime({2023, 5, 11}, {9, 15, 0, 0}));
    // Month and year of the issue date, 2023-05-11.
    EXPECT_EQ(n.Competencia, "05/2023");
    EXPECT_EQ(n.Cancelada, c.cancelada);
    // Nfse() writes a reason for both situations, so the reader has to drop it when the invoice is
    // not cancelled.
    EXPECT_EQ(n.MotivoCancelamento, c.cancelada == snSim ? "Duplicada" : "");
    EXPECT_EQ(n.OrgaoGerador.CodigoMunicipio, "5103403");
    EXPECT_EQ(n.PrestadorServico.RazaoSocial, "OFICINA LTDA");
    // The provider's address in Nfse() has just the code 5103403 and MT; the city name is filled
    // in on reading.
    EXPECT_EQ(n.PrestadorServico.Endereco.xMunicipio, "Cuiaba/MT");
    EXPECT_EQ(n.Prestador.Cnpj, "12345678000190");
    // From an NFS-e the key comes back masked, whereas reading the plain RPS returns it as
    // written.
    EXPECT_EQ(n.Prestador.ChaveAcesso, std::string(32, '*'));
    EXPECT_EQ(n.IdentificacaoRps.Numero, "15");
    EXPECT_EQ(n.Tomador.RazaoSocial, "JOSE DA SILVA");
    ASSERT_EQ(n.Servico.ItemServico.Count(), 2u);
    EXPECT_EQ(n.Servico.ItemServico[1].ValorUnitario, D("25"));
    EXPECT_EQ(n.Servico.ItemServico[1].ValorTotal, D("50"));
    // The items were given no rate; this is the 5 of the service as a whole.
    EXPECT_DOUBLE_EQ(n.Servico.ItemServico[1].Aliquota, 5);
    EXPECT_EQ(n.Servico.Valores.ValorServicos, D("1050"));
    EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, D("1040"));  // computed: 1050 - 10 PIS
    // Taken as written, not recomputed: 5 percent of 1050 would be 52.50.
    EXPECT_EQ(n.ValoresNfse.ValorIss, D("50"));
  }
  {  // items whose values add up to the total carry their totals
    Escrita e(ve200);
    // The single item value of 1000 equals the invoice total, so it is taken as the item's total
    // and the unit price becomes 1000 / 4 = 250. In the cases above the values add up to 1000 + 25
    // = 1025 against a total of 1050, so they count as unit prices.
    e.nfse.Servico.ItemServico[0].Quantidade = D("4");
    const TNFSe n = Ler(Nfse(e.Xml(), "-8", false), proAgiliv2);
    ASSERT_EQ(n.Servico.ItemServico.Count(), 1u);
    EXPECT_EQ(n.Servico.ItemServico[0].ValorTotal, D("1000"));
    EXPECT_EQ(n.Servico.ItemServico[0].ValorUnitario, D("250"));
    EXPECT_EQ(n.OrgaoGerador.CodigoMunicipio, "5103403");
    // In an NFS-e the version 2 taker code is found, although reading it as an RPS gives 00000.
    EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, "5103403");
  }
}

// LerXml is called directly, not through Ler, because here the exception is the expected result
// and its text has to name the enclosing element.
TEST(AgiliLegado, AMalformedSituationCodeNamesItsElement) {
  Escrita e(ve100);
  TNFSe n;
  TNFSeR r(n);
  r.Provedor = proAgili;
  r.Leitor.Arquivo = Nfse(e.Xml(), "cancelada", true);
  try {
    r.LerXml();
    // Records a failure without throwing, so the handler below does not run for it.
    ADD_FAILURE() << "the situation was read";
  } catch (const std::exception& ex) {
    EXPECT_TRUE(Tem(ex.what(), "SituacaoNfse")) << ex.what();
  }
}

}  // namespace
}  // namespace nfse::legado
