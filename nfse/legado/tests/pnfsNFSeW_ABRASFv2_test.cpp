/*
 * Checks the RPS text that the ABRASF 2 layout writer produces, provider by provider. A test makes
 * an Escrita, which owns a filled note and a front set to this layout, changes the note or the
 * writer's settings and then generates. Generation reads the note as it is at that moment, stores
 * the formed Id back in it and replaces the text of an earlier run. The expected fragments are
 * searched for as exact text, so they fix the order and number format of elements as well as their
 * values; one test also validates whole documents against the providers' schemas.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "fiscal/util/ValidadorSchema.h"
#include "nfse/legado/layouts/pnfsNFSeW_ABRASFv2.h"
#include "platform/testing/caminhos.h"

namespace nfse::legado {
namespace {

// The parse result is dereferenced without a check, so the argument must be a plain decimal
// literal.
Decimal D(const char* texto) { return *Decimal::parsePlain(texto); }

// An RPS as a shop fills it: a company providing a service to a company taker.
TNFSe RpsCompleto() {
  TNFSe n;
  // Letters and signs are there on purpose: the writer keeps the digits, so this number appears as
  // 123 in the text, in the Id and in the file name.
  n.IdentificacaoRps.Numero = "A-12/3";
  n.IdentificacaoRps.Serie = "UN";
  n.IdentificacaoRps.Tipo = trRPS;
  n.DataEmissao = DateTime{{2023, 5, 10}, {14, 30, 5, 0}};
  n.Status = srNormal;
  n.OptanteSimplesNacional = snNao;
  n.IncentivadorCultural = snNao;
  // This number, the taker's, the CNAE, the tax code, the postal code and the telephone are given
  // with punctuation, which the national form must drop: 80020-310 is written as 80020310.
  n.Prestador.Cnpj = "12.345.678/0001-90";
  n.Prestador.InscricaoMunicipal = "98765";
  n.PrestadorServico.RazaoSocial = "LOJA MODELO";
  auto& s = n.Servico;
  s.Valores.ValorServicos = D("1000");
  // The amounts agree with each other: 2.5% of 1000 is the tax of 25 given below.
  s.Valores.ValorIss = D("25");
  s.Valores.Aliquota = 2.5;
  // The national form writes stNormal as IssRetido 2 and stRetencao as 1.
  s.Valores.IssRetido = stNormal;
  s.ItemListaServico = "14.01";
  s.CodigoCnae = "9511-8/00";
  s.CodigoTributacaoMunicipio = "14.01.01";
  // The semicolon marks a line break. It stays in the text unless QuebradeLinha is set, in which
  // case that string takes its place.
  s.Discriminacao = "Conserto de notebook;Troca de tela";
  s.CodigoMunicipio = "4106902";
  s.CodigoPais = 1058;
  s.ExigibilidadeISS = exiExigivel;
  s.MunicipioIncidencia = 4106902;
  auto& t = n.Tomador;
  t.IdentificacaoTomador.CpfCnpj = "11.222.333/0001-81";
  t.RazaoSocial = "CLIENTE LTDA";
  t.Endereco.Endereco = "Rua XV de Novembro";
  t.Endereco.Numero = "100";
  t.Endereco.Bairro = "Centro";
  t.Endereco.CodigoMunicipio = "4106902";
  t.Endereco.UF = "PR";
  t.Endereco.CodigoPais = 1058;
  t.Endereco.CEP = "80020-310";
  t.Contato.Telefone = "(41) 3333-4444";
  t.Contato.Email = "compras@cliente.com.br";
  return n;
}

struct Escrita {
  TNFSe nfse = RpsCompleto();
  // The front is built from nfse, and members are initialised in the order of their declaration,
  // so nfse must stay above it.
  TNFSeW front{nfse};
  TNFSeWClass& w() { return front.NFSeWClass(); }

  explicit Escrita(TnfseProvedor p) {
    // The layout comes first because it selects the writer that w() returns; the provider, the
    // attribute name and the URL below are set on that writer.
    front.SetLayOutXML(loABRASFv2);
    w().Provedor = p;
    w().Identificador = "Id";
    w().URL = kNameSpaceAbrasf;
  }
  // The result of GerarXml is dropped here. A test that cares about success calls front.GerarXml()
  // itself or looks at the list of alerts.
  std::string Xml() {
    front.GerarXml();
    return w().Gerador.ArquivoFormatoXML;
  }
  std::string Alertas() const {
    std::string r;
    // w() is not const, hence the cast; the list is just read.
    for (const auto& a : const_cast<Escrita*>(this)->w().Gerador.ListaDeAlertas) r += a + "\n";
    return r;
  }
};

bool Tem(const std::string& xml, const std::string& trecho) { return xml.find(trecho) != std::string::npos; }

TEST(NFSeWABRASFv2Legado, TheSystemsWriterOfTheLayoutIsThisOne) {
  TNFSe n;
  TNFSeW w(n);
  w.SetLayOutXML(loABRASFv2);
  // The pointer form of dynamic_cast gives null for a writer of another type, so a wrong choice
  // fails the check instead of throwing.
  EXPECT_NE(dynamic_cast<TNFSeW_ABRASFv2*>(&w.NFSeWClass()), nullptr);
}

// Each of the six providers is tried with two notes, the full one and a reduced one, which covers
// both the optional groups and their absence. The schemas are read from the source tree.
TEST(NFSeWABRASFv2Legado, TheRpsIsAcceptedByTheSchemaOfItsProvider) {
  struct Caso {
    TnfseProvedor provedor;
    const char* schema;
    bool intermediario;  // the schema has the group as the layout writes it
  };
  const Caso casos[] = {
      {proBethav2, "abrasf/v2.02/nfse_v2-02.xsd", true},
      {proWebISSv2, "WEBISS/nfse_v2_02.xsd", true},
      {proEReceita, "E_RECEITA/nfse_v2-02.xsd", true},
      {proDesenvolve, "DESENVOLVECIDADE/nfsev203.xsd", false},
      {proAsten, "AVMB_ASTEN/nfse.xsd", true},
      {proSimplISSv2, "abrasf/v2.03/nfse_v2.0.3.xsd", false},
  };
  for (const auto& c : casos) {
    for (const bool completo : {true, false}) {
      Escrita e(c.provedor);
      if (c.provedor == proAsten) e.nfse.Prestador.Token = "TK-1";
      if (!completo) {  // a walk-in taker, a withheld tax and a substituted RPS
        e.nfse.Tomador = TDadosTomador{};
        e.nfse.Servico.Valores.IssRetido = stRetencao;
        e.nfse.RpsSubstituido.Numero = "11";
        e.nfse.RpsSubstituido.Serie = "UN";
        if (c.intermediario) {
          // Eleven digits make this a CPF, so the intermediary is validated as a person while the
          // provider of the service is a company.
          e.nfse.IntermediarioServico.CpfCnpj = "123.456.789-09";
          e.nfse.IntermediarioServico.RazaoSocial = "JOAO";
          e.nfse.IntermediarioServico.InscricaoMunicipal = "555";
        }
      }
      const std::string xml = e.Xml();
      fiscal::TSchemaXML schema(testing_support::CaminhoFonte("nfse/schemas/") + c.schema);
      std::string erros;
      // The writer produces just the Rps element, so it is wrapped in GerarNfseEnvio in the ABRASF
      // namespace to form a document whose root the schema can validate.
      EXPECT_TRUE(schema.Validar(std::string("<GerarNfseEnvio xmlns=\"") + kNameSpaceAbrasf + "\">" + xml +
                                     "</GerarNfseEnvio>",
                                 erros))
          << c.schema << " " << completo << ": " << erros << "\n" << xml;
    }
  }
}

TEST(NFSeWABRASFv2Legado, TheNationalFormOfTheDocument) {
  Escrita e(proNenhum);
  const std::string xml = e.Xml();
  // The note's Id is the number's digits followed by the series, 123 and UN. The inner Rps puts
  // rps before it, and the file name uses the number alone.
  EXPECT_EQ(e.nfse.InfID.ID, "123UN");
  EXPECT_EQ(e.w().ObterNomeArquivo(), "123.xml");
  // The note states no Competencia, so the day of DataEmissao is written in its place, without the
  // time.
  EXPECT_TRUE(Tem(xml, std::string("<Rps xmlns=\"") + kNameSpaceAbrasf + "\"><InfDeclaracaoPrestacaoServico><Rps Id=\"rps123UN\">"
                       "<IdentificacaoRps><Numero>123</Numero><Serie>UN</Serie><Tipo>1</Tipo></IdentificacaoRps>"
                       "<DataEmissao>2023-05-10T14:30:05</DataEmissao><Status>1</Status></Rps>"
                       "<Competencia>2023-05-10</Competencia>"))
      << xml;
  // Optional zero amounts are left out; the conditional discount would come first.
  EXPECT_TRUE(Tem(xml, "<Valores><ValorServicos>1000.00</ValorServicos><ValorIss>25.00</ValorIss>"
                       "<Aliquota>2.5000</Aliquota></Valores><IssRetido>2</IssRetido>"
                       "<ItemListaServico>14.01</ItemListaServico><CodigoCnae>9511800</CodigoCnae>"
                       "<CodigoTributacaoMunicipio>140101</CodigoTributacaoMunicipio><Discriminacao>Conserto de notebook;Troca de tela</Discriminacao>"
                       "<CodigoMunicipio>4106902</CodigoMunicipio><CodigoPais>1058</CodigoPais>"
                       "<ExigibilidadeISS>1</ExigibilidadeISS><MunicipioIncidencia>4106902</MunicipioIncidencia></Servico>"))
      << xml;
  // A flag of snNao is written as 2, and IncentivadorCultural goes out under the name
  // IncentivoFiscal. The fourteen digits of each document select Cnpj within CpfCnpj.
  EXPECT_TRUE(Tem(xml, "<Prestador><CpfCnpj><Cnpj>12345678000190</Cnpj></CpfCnpj>"
                       "<InscricaoMunicipal>98765</InscricaoMunicipal></Prestador><Tomador><IdentificacaoTomador>"
                       "<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj></IdentificacaoTomador>"
                       "<RazaoSocial>CLIENTE LTDA</RazaoSocial><Endereco><Endereco>Rua XV de Novembro</Endereco>"
                       "<Numero>100</Numero><Bairro>Centro</Bairro><CodigoMunicipio>4106902</CodigoMunicipio>"
                       "<Uf>PR</Uf><CodigoPais>1058</CodigoPais><Cep>80020310</Cep></Endereco><Contato>"
                       "<Telefone>4133334444</Telefone><Email>compras@cliente.com.br</Email></Contato></Tomador>"
                       "<OptanteSimplesNacional>2</OptanteSimplesNacional><IncentivoFiscal>2</IncentivoFiscal>"
                       "</InfDeclaracaoPrestacaoServico></Rps>"))
      << xml;
  // A completely filled note must raise no alert; if it does, the alerts are printed.
  EXPECT_TRUE(e.w().Gerador.ListaDeAlertas.empty()) << e.Alertas();
}

// The id column is the value left in the note, which can differ from the declaration's attribute:
// proSigCorp keeps 123UN and writes dec123UN. proSaatri appends the RPS type to number and series,
// giving RPS123UN1. proVirtual forms no Id but still writes the attribute, empty. proNenhum leaves
// the attribute out. For proISSDigital the value joins 12345678000190, the municipal registration
// 98765, the lot 7 and the number 123.
TEST(NFSeWABRASFv2Legado, EachProviderFormsTheRpsIdAndTheDeclarationsIdentifierItsWay) {
  struct Caso {
    TnfseProvedor provedor;
    const char* id;
    const char* declaracao;  // the opening tag as written
  };
  const Caso casos[] = {
      {proNenhum, "123UN", "<InfDeclaracaoPrestacaoServico>"},
      {proFiorilli, "rps123UN", "<InfDeclaracaoPrestacaoServico Id=\"rps123UN\">"},
      {proSaatri, "RPS123UN1", "<InfDeclaracaoPrestacaoServico Id=\"Declaracao_12345678000190\">"},
      {proGovDigital, "Rps123", "<InfDeclaracaoPrestacaoServico Id=\"Rps123\">"},
      {proBethav2, "rps123", "<InfDeclaracaoPrestacaoServico Id=\"rps123\">"},
      {proNotaInteligente, "123", "<InfDeclaracaoPrestacaoServico Id=\"123\">"},
      {ProTecnos, "1123456780001900000000000000015",
       "<InfDeclaracaoPrestacaoServico Id=\"1123456780001900000000000000015\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"},
      {proVirtual, "", "<InfDeclaracaoPrestacaoServico Id=\"\">"},
      {proSigCorp, "123UN", "<InfDeclaracaoPrestacaoServico Id=\"dec123UN\">"},
      {proSmarAPDABRASF, "123UN", "<InfDeclaracaoPrestacaoServico Id=\"declaracao_123UN\">"},
      {proTiplanv2, "123UN", "<InfDeclaracaoPrestacaoServico xmlns=\"http://www.abrasf.org.br/nfse.xsd\" Id=\"123UN\">"},
      {proISSDigital, "12345678000190987657123", "<InfDeclaracaoPrestacaoServico Id=\"12345678000190987657123\" xmlns="},
  };
  for (const auto& c : casos) {
    Escrita e(c.provedor);
    if (c.provedor == ProTecnos) e.nfse.IdentificacaoRps.Numero = "15";
    if (c.provedor == proISSDigital) e.nfse.NumeroLote = "7";
    const std::string xml = e.Xml();
    EXPECT_EQ(e.nfse.InfID.ID, c.id) << int(c.provedor);
    EXPECT_TRUE(Tem(xml, c.declaracao)) << int(c.provedor) << "\n" << xml;
  }
  Escrita tecnos(ProTecnos);
  tecnos.nfse.IdentificacaoRps.Numero = "15";
  tecnos.Xml();
  // The 31 characters are a leading 1, the 14 digits of the CNPJ and the number filled with zeros
  // to 16 digits.
  EXPECT_EQ(tecnos.nfse.InfID.ID.size(), 31u);
  // For this provider the number has to be numeric as a whole: 15A is not cut down to 15 but
  // replaced by 1, then filled with zeros like the others. The second run on the same object must
  // also form the Id anew.
  tecnos.nfse.IdentificacaoRps.Numero = "15A";  // not a number: 1
  tecnos.Xml();
  EXPECT_EQ(tecnos.nfse.InfID.ID, "1123456780001900000000000000001");
}

// The outer Rps stays without prefix and declares it, with the URL and DefTipos joined as the
// namespace. Elements inside it carry the prefix on the opening and on the closing tag, so a plain
// Tomador must not be found.
TEST(NFSeWABRASFv2Legado, ThePrefixGoesOnEveryInnerTagAndNamesTheRootsNamespace) {
  Escrita e(proNenhum);
  e.w().Prefixo4 = "ns4:";
  e.w().URL = "http://www.exemplo.gov.br/nfse/";
  e.w().DefTipos = "tipos.xsd";
  const std::string xml = e.Xml();
  // A search backwards from position 0 can match at the start and nowhere else, so a result of 0
  // means that the text begins with this fragment.
  EXPECT_EQ(xml.rfind("<Rps xmlns:ns4=\"http://www.exemplo.gov.br/nfse/tipos.xsd\"><ns4:InfDeclaracaoPrestacaoServico>", 0), 0u)
      << xml;
  EXPECT_TRUE(Tem(xml, "</ns4:InfDeclaracaoPrestacaoServico></Rps>")) << xml;
  EXPECT_FALSE(Tem(xml, "<Tomador>")) << xml;
  EXPECT_TRUE(Tem(xml, "<ns4:Tomador>")) << xml;

  // A URL without its last "/" gets one before the type schema, once.
  Escrita s(proNenhum);
  s.w().URL = "http://www.exemplo.gov.br/nfse";
  s.w().DefTipos = "tipos.xsd";
  EXPECT_EQ(s.Xml().rfind("<Rps xmlns=\"http://www.exemplo.gov.br/nfse/tipos.xsd\">", 0), 0u);
  // The providers that send by another schema take it in place of the type schema.
  Escrita f(proFiorilli);
  f.w().URL = "http://www.exemplo.gov.br/nfse/";
  f.w().DefTipos = "tipos.xsd";
  // DefTipos is set as well, to show that ServicoEnviar wins over it for this provider.
  f.w().ServicoEnviar = "servico_enviar.xsd";
  EXPECT_EQ(f.Xml().rfind("<Rps xmlns=\"http://www.exemplo.gov.br/nfse/servico_enviar.xsd\">", 0), 0u);
}

TEST(NFSeWABRASFv2Legado, TheTakerByWhatIsKnownOfIt) {
  {  // nobody known: an empty element, or nothing for Giss
    Escrita e(proNenhum);
    // A default taker has no document, name or address, which the writer treats as nobody known.
    // The element is then empty and no alert is raised; its name still follows the provider,
    // TomadorServico for proAdm.
    e.nfse.Tomador = TDadosTomador{};
    EXPECT_TRUE(Tem(e.Xml(), "</Prestador><Tomador/><OptanteSimplesNacional>"));
    EXPECT_TRUE(e.w().Gerador.ListaDeAlertas.empty()) << e.Alertas();
    Escrita a(proAdm);
    a.nfse.Tomador = TDadosTomador{};
    EXPECT_TRUE(Tem(a.Xml(), "<TomadorServico/>"));
    Escrita g(proGiss);
    g.nfse.Tomador = TDadosTomador{};
    const std::string xml = g.Xml();
    EXPECT_FALSE(Tem(xml, "Tomador")) << xml;
  }
  {  // a foreign taker never has its identification; two providers write its NIF and address abroad
    Escrita e(proSmarAPDABRASF);
    // The state EX marks the taker as foreign. The CNPJ is still filled in, so the missing
    // IdentificacaoTomador results from the state and not from an empty field.
    e.nfse.Tomador.Endereco.UF = "EX";
    e.nfse.Tomador.NifTomador = "AR-2030";
    // The country is filled to four digits in the address abroad, so 639 is written as 0639.
    e.nfse.Tomador.Endereco.CodigoPais = 639;
    const std::string xml = e.Xml();
    EXPECT_FALSE(Tem(xml, "IdentificacaoTomador")) << xml;
    EXPECT_TRUE(Tem(xml, "<TomadorServico><NifTomador>AR-2030</NifTomador><RazaoSocial>CLIENTE LTDA</RazaoSocial>"
                         "<EnderecoExterior><CodigoPais>0639</CodigoPais><EnderecoCompletoExterior>"))
        << xml;
    Escrita n(proNenhum);
    // For a provider without the address abroad the same mark removes the identification, but the
    // ordinary Endereco is still written.
    n.nfse.Tomador.Endereco.UF = "EX";
    const std::string nacional = n.Xml();
    EXPECT_FALSE(Tem(nacional, "IdentificacaoTomador") || Tem(nacional, "NifTomador")) << nacional;
    EXPECT_TRUE(Tem(nacional, "<Endereco><Endereco>")) << nacional;
  }
  {  // without a state only two providers identify the taker
    for (const auto [p, identifica] : {std::pair{proNenhum, false}, {proGoiania, true}, {proMegaSoft, true}}) {
      Escrita e(p);
      // The taker's document remains filled in, so only the missing state can explain why the
      // identification is left out.
      e.nfse.Tomador.Endereco.UF.clear();
      EXPECT_EQ(Tem(e.Xml(), "<IdentificacaoTomador>"), identifica) << int(p);
    }
  }
  {  // the taker's element name
    // The name can depend on more than the provider: proActconv201 writes TomadorServico for data
    // version 2.01 and Tomador for 2.02.
    for (const auto [p, versao, tag] : {std::tuple{proActconv201, "2.01", "<TomadorServico>"},
                                        {proActconv201, "2.02", "<Tomador>"},
                                        {proiiBrasilv2, "", "<TomadorServico>"},
                                        {proVersaTecnologia, "", "<TomadorServico>"}}) {
      Escrita e(p);
      e.w().VersaoDados = versao;
      EXPECT_TRUE(Tem(e.Xml(), tag)) << int(p) << versao;
    }
    Escrita v(proVersaTecnologia);
    // For proVersaTecnologia the municipality of the service decides: with this code the element
    // is Tomador, with the 4106902 of the filled note it is TomadorServico.
    v.nfse.Servico.CodigoMunicipio = "3115300";
    EXPECT_TRUE(Tem(v.Xml(), "<Tomador>"));
  }
}

TEST(NFSeWABRASFv2Legado, AProviderCpfOrNoneAndAlertsThatDoNotStopTheText) {
  Escrita e(proNenhum);
  // With eleven digits the same field is written as Cpf instead of Cnpj, and generation still
  // succeeds.
  e.nfse.Prestador.Cnpj = "123.456.789-09";
  EXPECT_TRUE(e.front.GerarXml());
  EXPECT_TRUE(Tem(e.w().Gerador.ArquivoFormatoXML, "<Cpf>12345678909</Cpf>"));
  e.nfse.Prestador.Cnpj.clear();
  // A missing document makes GerarXml return false, yet the text is written to its end with an
  // empty Cpf. Callers therefore have to look at the result or at the alerts, because the presence
  // of a text does not show success.
  EXPECT_FALSE(e.front.GerarXml());
  const std::string xml = e.w().Gerador.ArquivoFormatoXML;
  EXPECT_TRUE(Tem(xml, "<CpfCnpj><Cpf/></CpfCnpj>")) << xml;
  EXPECT_TRUE(Tem(xml, "</InfDeclaracaoPrestacaoServico></Rps>"));
  ASSERT_EQ(e.w().Gerador.ListaDeAlertas.size(), 1u);
  EXPECT_TRUE(Tem(e.w().Gerador.ListaDeAlertas[0], "Nenhum valor informado")) << e.Alertas();
}

// The inner Rps holds the identification, issue date and status, so without a type all three are
// left out and the declaration begins with Competencia.
TEST(NFSeWABRASFv2Legado, AnRpsOfNoTypeHasNoInnerRps) {
  Escrita e(proNenhum);
  e.nfse.IdentificacaoRps.Tipo = trNone;
  EXPECT_TRUE(Tem(e.Xml(), "<InfDeclaracaoPrestacaoServico><Competencia>2023-05-10</Competencia><Servico>"));
}

TEST(NFSeWABRASFv2Legado, ProvidersOfTheirOwnForm) {
  {  // Sigep: fixed type and status, no series, competence, regime or Simples flag
    Escrita e(proSigep);
    // Filled in so that the missing regime element below is due to the provider and not to an
    // empty field.
    e.nfse.RegimeEspecialTributacao = retMicroempresaMunicipal;
    e.nfse.Servico.ExigibilidadeISS = exiExportacao;
    const std::string xml = e.Xml();
    EXPECT_TRUE(Tem(xml, "<IdentificacaoRps><Numero>123</Numero><Tipo>R1</Tipo></IdentificacaoRps>")) << xml;
    EXPECT_TRUE(Tem(xml, "<Status>CO</Status>"));
    EXPECT_TRUE(Tem(xml, "<ExigibilidadeISS>04</ExigibilidadeISS>"));
    for (const char* fora : {"Serie", "Competencia", "RegimeEspecialTributacao", "OptanteSimplesNacional", "IssRetido"})
      EXPECT_FALSE(Tem(xml, fora)) << fora;
    // The number does not enter the file name for this provider, which leaves the extension alone.
    EXPECT_EQ(e.w().ObterNomeArquivo(), ".xml");
  }
  {  // Pronim: whole amounts without decimals, from then on
    Escrita e(proPronimv2);
    e.nfse.Servico.Valores.ValorServicos = D("150");
    // This amount has cents and keeps two decimals, 150.50, while the whole 150 above is written
    // as 150; the two together show that the format is chosen by value.
    e.nfse.Servico.Valores.ValorIss = D("150.5");
    const std::string xml = e.Xml();
    EXPECT_TRUE(Tem(xml, "<ValorServicos>150</ValorServicos>")) << xml;
    EXPECT_TRUE(Tem(xml, "<ValorIss>150.50</ValorIss>")) << xml;
    // The root has no namespace although Escrita sets a URL.
    EXPECT_EQ(xml.rfind("<Rps><InfDeclaracaoPrestacaoServico>", 0), 0u) << xml;
  }
  {  // Tecnos: its wrappers, zeros written, the contact always
    Escrita e(ProTecnos);
    // With the contact cleared, the empty Telefone and Email expected below show that the group
    // does not depend on its content.
    e.nfse.Tomador.Contato = {};
    const std::string xml = e.Xml();
    EXPECT_TRUE(Tem(xml, "<Rps xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><tcDeclaracaoPrestacaoServico>")) << xml;
    // These zero amounts are ones the national form leaves out, so the order here also fixes where
    // each of them stands.
    EXPECT_TRUE(Tem(xml, "<tcDadosServico><Valores><BaseCalculoCRS>0.00</BaseCalculoCRS>"
                         "<IrrfIndenizacao>0.00</IrrfIndenizacao><ValorServicos>1000.00</ValorServicos>"
                         "<ValorDeducoes>0.00</ValorDeducoes>"))
        << xml;
    EXPECT_TRUE(Tem(xml, "<Contato><Telefone/><Email/></Contato>")) << xml;
    EXPECT_TRUE(Tem(xml, "</tcDeclaracaoPrestacaoServico></Rps>"));
  }
  {  // Adm: the provider's credentials and its inverted flags
    Escrita e(proAdm);
    e.nfse.Prestador.Key = "k";
    e.nfse.Prestador.Auth = "a";
    e.nfse.Prestador.RequestId = "r";
    // For this provider yes is written as 0 and no as 1: the Simples flag set here gives 0, the
    // IncentivadorCultural left at snNao gives 1, and the withheld tax gives IssRetido 0.
    // Elsewhere no is 2.
    e.nfse.OptanteSimplesNacional = snSim;
    e.nfse.Servico.Valores.IssRetido = stRetencao;
    const std::string xml = e.Xml();
    EXPECT_TRUE(Tem(xml, "<Key>k</Key><Auth>a</Auth><RequestId>r</RequestId></Prestador>")) << xml;
    EXPECT_TRUE(Tem(xml, "<OptanteSimplesNacional>0</OptanteSimplesNacional><IncentivadorCultural>1</IncentivadorCultural>"))
        << xml;
    EXPECT_TRUE(Tem(xml, "<IssRetido>0</IssRetido>")) << xml;
  }
}

TEST(NFSeWABRASFv2Legado, TheServiceGroupByProvider) {
  {  // both discounts: the conditional one first by default, the other way for the named providers
    Escrita e(proNenhum);
    // The two discounts have different amounts, so a fragment cannot match if names and values are
    // crossed.
    e.nfse.Servico.Valores.DescontoCondicionado = D("1");
    e.nfse.Servico.Valores.DescontoIncondicionado = D("2");
    EXPECT_TRUE(Tem(e.Xml(), "<DescontoCondicionado>1.00</DescontoCondicionado><DescontoIncondicionado>2.00"));
    Escrita f(proFiorilli);
    f.nfse.Servico.Valores.DescontoCondicionado = D("1");
    f.nfse.Servico.Valores.DescontoIncondicionado = D("2");
    EXPECT_TRUE(Tem(f.Xml(), "<DescontoIncondicionado>2.00</DescontoIncondicionado><DescontoCondicionado>1.00"));
  }
  {  // SimplISS writes the tax after its total of taxes
    Escrita e(proSimplISSv2);
    // The rate has two decimals here, 2.50, where the national form writes 2.5000, and zero totals
    // are written instead of left out.
    EXPECT_TRUE(Tem(e.Xml(), "<OutrasRetencoes>0.00</OutrasRetencoes><ValTotTributos>0.00</ValTotTributos>"
                             "<ValorIss>25.00</ValorIss><Aliquota>2.50</Aliquota>"));
  }
  {  // Vitoria drops the item code's leading zero
    // The opening bracket at the end of each expected text closes the value, so 107 must be the
    // whole code. The second pair shows that a code without a leading zero is left alone.
    for (const auto [codigo, escrito] : {std::pair{"0107", "<ItemListaServico>107<"}, {"1401", "<ItemListaServico>1401<"}}) {
      Escrita e(proVitoria);
      e.nfse.Servico.ItemListaServico = codigo;
      EXPECT_TRUE(Tem(e.Xml(), escrito)) << codigo;
    }
  }
  {  // a withheld tax names who withholds it
    Escrita e(proNenhum);
    e.nfse.Servico.Valores.IssRetido = stRetencao;
    // The element for who withholds follows IssRetido only when the tax is withheld; the national
    // form above, with IssRetido 2, goes straight on to the item code.
    e.nfse.Servico.ResponsavelRetencao = ptTomador;
    EXPECT_TRUE(Tem(e.Xml(), "<IssRetido>1</IssRetido><ResponsavelRetencao>1</ResponsavelRetencao>"));
  }
  {  // line breaks of the description
    Escrita e(proNenhum);
    e.w().QuebradeLinha = "|";
    EXPECT_TRUE(Tem(e.Xml(), "<Discriminacao>Conserto de notebook|Troca de tela</Discriminacao>"));
  }
  {  // Elotech: the item lines last in Servico, the group even without items
    Escrita e(proElotech);
    const std::string vazio = e.Xml();
    EXPECT_TRUE(Tem(vazio, "<ListaItensServico></ListaItensServico></Servico>")) << vazio;
    // New() adds the item to the note's list and the reference fills it in place, so the next
    // Xml() writes it. The item is given no CNAE, and the output shows the service's own, with its
    // punctuation kept.
    auto& i = e.nfse.Servico.ItemServico.New();
    i.ItemListaServico = "1401";
    i.Descricao = "Tela";
    i.Quantidade = D("2");
    i.ValorUnitario = D("50");
    i.ValorTotal = D("100");
    EXPECT_TRUE(Tem(e.Xml(), "<ItemServico><ItemListaServico>1401</ItemListaServico><CodigoCnae>9511-8/00</CodigoCnae>"
                             "<Descricao>Tela</Descricao><Tributavel>1</Tributavel><Quantidade>2.00</Quantidade>"
                             "<ValorUnitario>50.00</ValorUnitario><ValorDesconto>0.00</ValorDesconto>"
                             "<ValorLiquido>100.00</ValorLiquido></ItemServico>"));
  }
  {  // fintelISS: one municipality takes the single group, the others the list and the summary
    // The note has one item in both runs; what changes the form is the municipality. In the list
    // form Competencia follows the list and has the time of issue, while in the single form it
    // stands before Servico and has the day alone.
    Escrita e(profintelISS);
    auto& i = e.nfse.Servico.ItemServico.New();
    i.ValorServicos = D("1000");
    i.Discriminacao = "Conserto";
    const std::string lista = e.Xml();
    EXPECT_TRUE(Tem(lista, "</Rps><ListaServicos><Servico><Valores><ValorServicos>1000.00</ValorServicos>")) << lista;
    EXPECT_TRUE(Tem(lista, "</ListaServicos><Competencia>2023-05-10T14:30:05</Competencia><Prestador>")) << lista;
    EXPECT_TRUE(Tem(lista, "<ValoresServico>")) << lista;
    // The same object is generated again, so the checks below also prove that nothing of the list
    // form remains from the first run.
    e.nfse.Servico.CodigoMunicipio = "3136702";
    const std::string unico = e.Xml();
    EXPECT_FALSE(Tem(unico, "ListaServicos") || Tem(unico, "ValoresServico")) << unico;
    EXPECT_TRUE(Tem(unico, "<Competencia>2023-05-10</Competencia><Servico><Valores>")) << unico;
  }
}

}  // namespace
}  // namespace nfse::legado
