/*
 * Checks how TNFSeR turns ABRASF version 2 documents, both RPS and returned NFS-e, into a TNFSe
 * record. The XML is either written by TNFSeW from a known record or put together from fragments
 * by Declaracao and Nfse. Ler then sets the provider and the text, runs LerXml and hands back the
 * filled record for comparison. The provider has to be set before reading, because the same text
 * gives different competences, taxes and net values for different providers. Several expected
 * amounts are not in the document but derived by the reader from those that are.
 */
#include <gtest/gtest.h>

#include <string>

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/legado/layouts/pnfsNFSeR_ABRASFv2.h"
#include "nfse/legado/layouts/pnfsNFSeW_ABRASFv2.h"

namespace nfse::legado {
namespace {

// The parse result is dereferenced unchecked, so the text must be a plain number with a full stop
// as its decimal mark, such as "821.62".
Decimal D(const char* texto) { return *Decimal::parsePlain(texto); }

// Reads `xml` as a document of provider `p` into a new record.
TNFSe Ler(const std::string& xml, TnfseProvedor p) {
  // The reader is built on this record and fills it in place, so n is returned only after LerXml
  // has run.
  TNFSe n;
  TNFSeR r(n);
  r.Provedor = p;
  r.Leitor.Arquivo = xml;
  // EXPECT rather than ASSERT, since a function that returns a value cannot use the fatal form. A
  // failed read therefore still returns the record as far as it was filled.
  EXPECT_TRUE(r.LerXml()) << xml;
  // No layout is set here, so this also checks that the reader recognised it from the document
  // itself.
  EXPECT_EQ(r.LayoutXML, loABRASFv2);
  return n;
}

// Opening and closing halves of one RPS, to be used together through Declaracao. The default
// namespace covers whatever unprefixed content is put between them.
const char* kAbre = "<Rps xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><InfDeclaracaoPrestacaoServico>";
const char* kFecha = "</InfDeclaracaoPrestacaoServico></Rps>";

std::string Declaracao(const std::string& miolo) { return kAbre + miolo + kFecha; }

// Writes a nearly full record, reads the text back and compares field by field. The differences it
// accepts are those of the document's form: the time of issue is lost and amounts are cut to two
// decimals.
TEST(NFSeRABRASFv2Legado, AWrittenRpsReadsBackEqual) {
  TNFSe escrito;
  escrito.IdentificacaoRps = {"123", "UN", trNFConjugada};
  escrito.DataEmissao = DateTime{{2023, 5, 10}, {14, 30, 5, 0}};
  escrito.Status = srCancelado;
  escrito.Competencia = "2023-05-01";
  escrito.RegimeEspecialTributacao = retEstimativa;
  escrito.OptanteSimplesNacional = snSim;
  escrito.IncentivadorCultural = snNao;
  escrito.Prestador.Cnpj = "12345678000190";
  escrito.Prestador.InscricaoMunicipal = "98765";
  auto& s = escrito.Servico;
  // Four decimals, more than the document holds; it reads back as 1000.12, and the derived net
  // value and base start from that figure.
  s.Valores.ValorServicos = D("1000.1234");
  s.Valores.ValorDeducoes = D("10");
  s.Valores.ValorPis = D("6.5");
  s.Valores.ValorCofins = D("30");
  s.Valores.ValorInss = D("11");
  s.Valores.ValorIr = D("15");
  s.Valores.ValorCsll = D("10");
  s.Valores.OutrasRetencoes = D("1");
  s.Valores.ValorIss = D("25");
  s.Valores.Aliquota = 2.5;
  s.Valores.DescontoIncondicionado = D("100");
  s.Valores.DescontoCondicionado = D("5");
  // Neither the normal nor the retained case, so the round trip shows that the third value is kept
  // apart from both.
  s.Valores.IssRetido = stSubstituicao;
  s.ResponsavelRetencao = rtPrestador;
  s.ItemListaServico = "14.01";
  s.CodigoCnae = "9511800";
  s.CodigoTributacaoMunicipio = "140101";
  s.Discriminacao = "Conserto";
  s.CodigoMunicipio = "4106902";
  s.CodigoPais = 1058;
  s.ExigibilidadeISS = exiIsencao;
  s.MunicipioIncidencia = 4106902;
  auto& t = escrito.Tomador;
  t.IdentificacaoTomador.CpfCnpj = "12345678909";
  t.IdentificacaoTomador.InscricaoMunicipal = "444";
  // The ampersand must be escaped when written and restored when read, for the name to come back
  // equal.
  t.RazaoSocial = "MARIA & FILHOS";
  t.Endereco = {};
  t.Endereco.Endereco = "Rua XV";
  t.Endereco.Numero = "100";
  t.Endereco.Complemento = "Sala 2";
  t.Endereco.Bairro = "Centro";
  t.Endereco.CodigoMunicipio = "4106902";
  t.Endereco.UF = "PR";
  t.Endereco.CodigoPais = 1058;
  t.Endereco.CEP = "80020310";
  t.Contato.Telefone = "4133334444";
  t.Contato.Email = "maria@exemplo.com.br";

  // The writer works on a copy, so whatever it does to its record cannot alter escrito, which the
  // comparisons below rely on.
  TNFSe copia = escrito;
  TNFSeW w(copia);
  // The layout is chosen first and the provider and other settings are then made on the object
  // that NFSeWClass() returns. DeclaracaoEscrita keeps the same order.
  w.SetLayOutXML(loABRASFv2);
  w.NFSeWClass().Provedor = proWebISSv2;
  w.NFSeWClass().Identificador = "Id";
  w.NFSeWClass().URL = kNameSpaceAbrasf;
  // The first alert is looked up only if the assertion fails, so the list may be empty after a
  // success.
  ASSERT_TRUE(w.GerarXml()) << w.NFSeWClass().Gerador.ListaDeAlertas[0];
  const std::string xml = w.NFSeWClass().Gerador.ArquivoFormatoXML;

  const TNFSe lido = Ler(xml, proWebISSv2);
  EXPECT_EQ(lido.IdentificacaoRps.Numero, "123");
  EXPECT_EQ(lido.IdentificacaoRps.Serie, "UN");
  EXPECT_EQ(lido.IdentificacaoRps.Tipo, trNFConjugada);
  // This record's id was never set; it is expected as number and series joined, "123" and "UN".
  EXPECT_EQ(lido.InfID.ID, "123UN");
  EXPECT_EQ(lido.DataEmissao, DateTime({2023, 5, 10}, {}));  // the layout's form has the date only
  EXPECT_EQ(lido.Status, srCancelado);
  EXPECT_EQ(lido.Competencia, "2023-05-01");
  EXPECT_EQ(lido.RegimeEspecialTributacao, retEstimativa);
  EXPECT_EQ(lido.OptanteSimplesNacional, snSim);
  EXPECT_EQ(lido.IncentivadorCultural, snNao);
  EXPECT_EQ(lido.Prestador.Cnpj, "12345678000190");
  EXPECT_EQ(lido.Prestador.InscricaoMunicipal, "98765");
  const auto& v = lido.Servico.Valores;
  EXPECT_EQ(v.ValorServicos, D("1000.12"));  // two decimals in the document
  // These amounts have at most two decimals, so they must come back exactly. The first entry names
  // std::pair, which gives the type for the braced pairs after it.
  for (const auto& [lidoV, escritoV] :
       {std::pair{v.ValorDeducoes, s.Valores.ValorDeducoes}, {v.ValorPis, s.Valores.ValorPis},
        {v.ValorCofins, s.Valores.ValorCofins}, {v.ValorInss, s.Valores.ValorInss}, {v.ValorIr, s.Valores.ValorIr},
        {v.ValorCsll, s.Valores.ValorCsll}, {v.OutrasRetencoes, s.Valores.OutrasRetencoes},
        {v.ValorIss, s.Valores.ValorIss}, {v.DescontoIncondicionado, s.Valores.DescontoIncondicionado},
        {v.DescontoCondicionado, s.Valores.DescontoCondicionado}})
    EXPECT_EQ(lidoV, escritoV);
  // The rate is a double, unlike the Decimal amounts, hence the comparison with a tolerance.
  EXPECT_DOUBLE_EQ(v.Aliquota, 2.5);
  EXPECT_EQ(v.IssRetido, stSubstituicao);
  EXPECT_EQ(lido.Servico.ResponsavelRetencao, rtPrestador);
  EXPECT_EQ(lido.Servico.ItemListaServico, "14.01");
  EXPECT_EQ(lido.Servico.CodigoCnae, "9511800");
  EXPECT_EQ(lido.Servico.CodigoTributacaoMunicipio, "140101");
  EXPECT_EQ(lido.Servico.Discriminacao, "Conserto");
  EXPECT_EQ(lido.Servico.CodigoMunicipio, "4106902");
  EXPECT_EQ(lido.Servico.CodigoPais, 1058);
  EXPECT_EQ(lido.Servico.ExigibilidadeISS, exiIsencao);
  EXPECT_EQ(lido.Servico.MunicipioIncidencia, 4106902);
  // Left out by the document, derived: 1000.12 - 100 - 5 - 6.5 - 30 - 15 - 11 - 10 - 1
  EXPECT_EQ(v.ValorLiquidoNfse, D("821.62"));
  // 1000.12 less the deductions of 10 and the unconditional discount of 100. The conditional
  // discount and the federal taxes lower the net value but not the base, while the deductions
  // lower the base but not the net value.
  EXPECT_EQ(v.BaseCalculo, D("890.12"));
  EXPECT_EQ(lido.Tomador.IdentificacaoTomador.CpfCnpj, "12345678909");
  EXPECT_EQ(lido.Tomador.IdentificacaoTomador.InscricaoMunicipal, "444");
  EXPECT_EQ(lido.Tomador.RazaoSocial, "MARIA & FILHOS");
  const auto& e = lido.Tomador.Endereco;
  EXPECT_EQ(e.Endereco, "Rua XV");
  EXPECT_EQ(e.Numero, "100");
  EXPECT_EQ(e.Complemento, "Sala 2");
  EXPECT_EQ(e.Bairro, "Centro");
  EXPECT_EQ(e.CodigoMunicipio, "4106902");
  EXPECT_EQ(e.UF, "PR");
  EXPECT_EQ(e.CodigoPais, 1058);
  EXPECT_EQ(e.CEP, "80020310");
  // escrito never sets a municipality name, so it is not one of the values that were put in. Only
  // its presence is checked, not its spelling.
  EXPECT_FALSE(e.xMunicipio.empty());
  EXPECT_EQ(lido.Tomador.Contato.Telefone, "4133334444");
  EXPECT_EQ(lido.Tomador.Contato.Email, "maria@exemplo.com.br");
}

// Each row appends some text after a minimal service. An absent flag has to leave "not retained"
// and "not Simples Nacional" in the record.
TEST(NFSeRABRASFv2Legado, AbsentFlagsKeepTheRecordsDefaultsAndPresentOnesAreRead) {
  struct Caso {
    const char* campos;
    TnfseSituacaoTributaria iss;
    TnfseSimNao optante;
  };
  // The last row has an element whose name merely begins with IssRetido; it must not be taken for
  // the flag itself.
  const Caso casos[] = {
      {"", stNormal, snNao},
      {"<OptanteSimplesNacional>1</OptanteSimplesNacional>", stNormal, snSim},
      {"<IssRetidoX/>", stNormal, snNao},
  };
  for (const auto& c : casos) {
    const TNFSe n = Ler(Declaracao(std::string("<Servico><Valores><ValorServicos>10.00</ValorServicos></Valores>"
                                               "<Discriminacao>x</Discriminacao></Servico>") +
                                   c.campos),
                        proWebISSv2);
    EXPECT_EQ(n.Servico.Valores.IssRetido, c.iss) << c.campos;
    EXPECT_EQ(n.OptanteSimplesNacional, c.optante) << c.campos;
  }
  // Here the flag stands in the Servico, next to an empty Valores, and code 1 means retained.
  const TNFSe retido = Ler(Declaracao("<Servico><Valores/><IssRetido>1</IssRetido></Servico>"), proWebISSv2);
  EXPECT_EQ(retido.Servico.Valores.IssRetido, stRetencao);
}

// Builds the list in a loop and checks both ends of it, so that reading may not stop early or lose
// the order.
TEST(NFSeRABRASFv2Legado, EveryItemOfTheServiceListIsRead) {
  std::string lista = "<ListaServicos>";
  // Twelve items, with value and description both taken from the counter: the item at index 11
  // must be "Item 12" worth 12.
  for (int i = 1; i <= 12; ++i)
    lista += "<Servico><Valores><ValorServicos>" + std::to_string(i) + ".00</ValorServicos><Aliquota>2.00</Aliquota>"
             "</Valores><IssRetido>2</IssRetido><ItemListaServico>14.01</ItemListaServico><Discriminacao>Item " +
             std::to_string(i) + "</Discriminacao><CodigoMunicipio>3106200</CodigoMunicipio></Servico>";
  lista += "</ListaServicos>";
  const TNFSe n = Ler(Declaracao("<Rps><IdentificacaoRps><Numero>1</Numero></IdentificacaoRps></Rps>" + lista),
                      profintelISS);
  // Fatal on purpose of the lines below, which index up to 11 and would otherwise reach past a
  // shorter list.
  ASSERT_EQ(n.Servico.ItemServico.Count(), 12u);
  EXPECT_EQ(n.Servico.ItemServico[0].Descricao, "Item 1");
  EXPECT_EQ(n.Servico.ItemServico[11].Descricao, "Item 12");
  EXPECT_EQ(n.Servico.ItemServico[11].ValorServicos, D("12"));
  // The flag and the municipality occur only inside the items, yet are expected on the service as
  // a whole.
  EXPECT_EQ(n.Servico.Valores.IssRetido, stNormal);
  EXPECT_EQ(n.Servico.CodigoMunicipio, "3106200");
}

TEST(NFSeRABRASFv2Legado, ProviderForms) {
  {  // Adm: a year-month-day competence as the month's name; anything else as it stands
    EXPECT_EQ(Ler(Declaracao("<Competencia>2024-05-10</Competencia>"), proAdm).Competencia, "maio/2024");
    EXPECT_EQ(Ler(Declaracao("<Competencia>05/2024</Competencia>"), proAdm).Competencia, "05/2024");
  }
  {  // Tecnos and SimplISS: the competence in the Brazilian text; none stays empty
    EXPECT_EQ(Ler(Declaracao("<Competencia>2024-05-10T08:09:10</Competencia>"), ProTecnos).Competencia,
              "10/05/2024 08:09:10");
    // Without a time in the text none is added, whereas the Tecnos value above keeps its 08:09:10.
    EXPECT_EQ(Ler(Declaracao("<Competencia>2024-05-10</Competencia>"), proSimplISSv2).Competencia, "10/05/2024");
    EXPECT_EQ(Ler(Declaracao(""), proSimplISSv2).Competencia, "");
  }
  {  // Pronim: the withheld tax is the tax when it is withheld
    // The document gives ValorIss 20.00 both times. With flag 1 the withheld tax becomes 20, with
    // flag 2 it stays 0.
    for (const auto [retido, valor] : {std::pair{"1", "20"}, {"2", "0"}}) {
      const TNFSe n = Ler(Declaracao(std::string("<Servico><Valores><ValorServicos>100.00</ValorServicos>"
                                                 "<ValorIss>20.00</ValorIss></Valores><IssRetido>") +
                                     retido + "</IssRetido></Servico>"),
                          proPronimv2);
      EXPECT_EQ(n.Servico.Valores.ValorIssRetido, D(valor)) << retido;
    }
  }
  {  // a five-digit taker municipality gets the zeros it lacks; the state from the address
    const TNFSe n = Ler(Declaracao("<Tomador><RazaoSocial>A</RazaoSocial><Endereco><Endereco>Rua</Endereco>"
                                   "<CodigoMunicipio>41123</CodigoMunicipio></Endereco></Tomador>"),
                        proWebISSv2);
    // The first two digits, 41, are the state and stay in front; the remaining 123 is filled with
    // zeros to five digits, giving 41, 00 and 123.
    EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, "4100123");
    EXPECT_EQ(n.Tomador.Endereco.Endereco, "Rua");
  }
  {  // the RPS type codes
    // Code 0 has a value of its own, trNone, while the unknown code 9 below falls back on trRPS
    // and raises no error.
    EXPECT_EQ(Ler(Declaracao("<Rps><IdentificacaoRps><Tipo>0</Tipo></IdentificacaoRps></Rps>"), proWebISSv2)
                  .IdentificacaoRps.Tipo,
              trNone);
    EXPECT_EQ(Ler(Declaracao("<Rps><IdentificacaoRps><Tipo>9</Tipo></IdentificacaoRps></Rps>"), proWebISSv2)
                  .IdentificacaoRps.Tipo,
              trRPS);
  }
}

// A value that cannot be converted must stop the read with an exception whose text names the
// element, so that the user can find it in the document.
TEST(NFSeRABRASFv2Legado, AMalformedAmountOrDateNamesItsElement) {
  struct Caso {
    const char* miolo;
    const char* elemento;
  };
  // One row for each kind of conversion: an amount with a thousands point and a decimal comma, a
  // date that is not year-month-day and a country code made of letters.
  const Caso casos[] = {
      {"<Servico><Valores><ValorServicos>1.000,00</ValorServicos></Valores></Servico>", "ValorServicos"},
      {"<Rps><DataEmissao>10/05/2023</DataEmissao></Rps>", "DataEmissao"},
      {"<Servico><CodigoPais>BR</CodigoPais></Servico>", "CodigoPais"},
  };
  for (const auto& c : casos) {
    // The reader is set up by hand because Ler expects LerXml to succeed, which is the opposite of
    // what is wanted here.
    TNFSe n;
    TNFSeR r(n);
    r.Provedor = proWebISSv2;
    r.Leitor.Arquivo = Declaracao(c.miolo);
    try {
      r.LerXml();
      // Reached only when no exception came. It records the failure and names the content that was
      // wrongly accepted.
      ADD_FAILURE() << c.miolo;
    } catch (const std::exception& e) {
      // The exception type is left open; what counts is that its message contains the element's
      // name.
      EXPECT_NE(std::string(e.what()).find(c.elemento), std::string::npos) << e.what();
    }
  }
}

// The totals stand in a ValoresServico group directly under Rps. The read must still succeed and
// fill the amounts, while the identification stays empty.
TEST(NFSeRABRASFv2Legado, ADocumentWithoutTheDeclarationReadsOnlyTheSummary) {
  const TNFSe n = Ler("<Rps><ValoresServico><ValorServicos>50.00</ValorServicos><ValorIss>1.00</ValorIss>"
                      "</ValoresServico></Rps>",
                      proWebISSv2);
  EXPECT_EQ(n.Servico.Valores.ValorServicos, D("50"));
  EXPECT_EQ(n.Servico.Valores.ValorIss, D("1"));
  EXPECT_TRUE(n.IdentificacaoRps.Numero.empty());
}

}  // namespace
}  // namespace nfse::legado

namespace nfse::legado {
namespace {

// An NFS-e as a municipality returns it: the header, the values, the provider's data and
// the declaration `declaracao` (its InfDeclaracaoPrestacaoServico element, or nothing).
std::string Nfse(const std::string& declaracao, const std::string& valores = "") {
  // The figures agree with each other: 2.50 percent of 900.00 is 22.50, and 900.00 less 22.50 is
  // 877.50. The provider's municipality has only five digits, so the reader has to complete it.
  // The text in valores is used only when declaracao is empty; given both, it is ignored.
  return "<CompNfse xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Nfse versao=\"2.02\"><InfNfse Id=\"nf55\">"
         "<Numero>55</Numero><CodigoVerificacao>AB12</CodigoVerificacao>"
         "<DataEmissao>2023-05-10T15:00:00</DataEmissao>"
         "<ValoresNfse><BaseCalculo>900.00</BaseCalculo><Aliquota>2.50</Aliquota><ValorIss>22.50</ValorIss>"
         "<ValorLiquidoNfse>877.50</ValorLiquidoNfse></ValoresNfse>"
         "<PrestadorServico><RazaoSocial>LOJA MODELO</RazaoSocial><Endereco><Endereco>Av. Sete</Endereco>"
         "<Numero>9</Numero><Bairro>Batel</Bairro><CodigoMunicipio>41069</CodigoMunicipio><Uf>PR</Uf>"
         "<Cep>80420000</Cep></Endereco><Contato><Telefone>4130001000</Telefone></Contato></PrestadorServico>"
         "<OrgaoGerador><CodigoMunicipio>4106902</CodigoMunicipio><Uf>PR</Uf></OrgaoGerador>" +
         (declaracao.empty() ? valores : "<DeclaracaoPrestacaoServico>" + declaracao + "</DeclaracaoPrestacaoServico>") +
         "</InfNfse></Nfse></CompNfse>";
}

// Takes the record by value, so the writer cannot change the caller's one, and returns just the
// declaration element for insertion into Nfse.
std::string DeclaracaoEscrita(TNFSe n, TnfseProvedor p) {
  TNFSeW w(n);
  w.SetLayOutXML(loABRASFv2);
  w.NFSeWClass().Provedor = p;
  w.NFSeWClass().Identificador = "Id";
  w.GerarXml();
  std::string xml = w.NFSeWClass().Gerador.ArquivoFormatoXML;
  // The search text stops before the closing bracket, so the element is found with or without
  // attributes.
  xml = xml.substr(xml.find("<InfDeclaracaoPrestacaoServico"));
  // Cuts at the last </Rps>, the one that closes the document. An RPS nested in the declaration
  // ends earlier, and cutting there would lose everything after it.
  return xml.substr(0, xml.rfind("</Rps>"));
}

// The numbers are chosen so that the two ways to a net value differ: from this record it is 1000 -
// 100 - 6.5 = 893.5, while the note built by Nfse states 877.50. The base is 900 both ways.
TNFSe RpsDeclarado() {
  TNFSe n;
  n.IdentificacaoRps = {"77", "A", trRPS};
  n.DataEmissao = DateTime{{2023, 5, 9}, {}};
  n.Competencia = "2023-05-01";
  n.OptanteSimplesNacional = snSim;
  n.Prestador.Cnpj = "12345678000190";
  n.Prestador.InscricaoMunicipal = "98765";
  n.Servico.Valores.ValorServicos = D("1000");
  n.Servico.Valores.DescontoIncondicionado = D("100");
  n.Servico.Valores.ValorPis = D("6.5");
  n.Servico.Valores.Aliquota = 2.5;
  n.Servico.Valores.IssRetido = stNormal;
  n.Servico.ItemListaServico = "14.01";
  n.Servico.Discriminacao = "Conserto";
  n.Servico.CodigoMunicipio = "4106902";
  n.Tomador.IdentificacaoTomador.CpfCnpj = "11222333000181";
  n.Tomador.RazaoSocial = "CLIENTE LTDA";
  n.Tomador.Endereco.Endereco = "Rua XV";
  n.Tomador.Endereco.CodigoMunicipio = "4106902";
  n.Tomador.Endereco.UF = "PR";
  n.Tomador.Contato.Email = "c@c.com.br";
  return n;
}

// Reads the same record inside a note for two providers. The note's own data must not be mixed up
// with that of the RPS, for example number 55 with 77.
TEST(NFSeRABRASFv2Legado, AnNfseWithItsDeclarationIsReadWhole) {
  const TNFSe n = Ler(Nfse(DeclaracaoEscrita(RpsDeclarado(), proWebISSv2)), proWebISSv2);
  EXPECT_EQ(n.Numero, "55");
  EXPECT_EQ(n.CodigoVerificacao, "AB12");
  EXPECT_EQ(n.InfID.ID, "nf55");
  EXPECT_EQ(n.ValoresNfse.BaseCalculo, D("900"));
  EXPECT_EQ(n.ValoresNfse.ValorLiquidoNfse, D("877.5"));
  EXPECT_EQ(n.PrestadorServico.RazaoSocial, "LOJA MODELO");
  EXPECT_EQ(n.PrestadorServico.Endereco.Endereco, "Av. Sete");
  // Given as 41069: the state 41 stays in front and 069 is filled to five digits. The issuing
  // body's code is already complete and is kept.
  EXPECT_EQ(n.PrestadorServico.Endereco.CodigoMunicipio, "4100069");
  EXPECT_EQ(n.PrestadorServico.Contato.Telefone, "4130001000");
  EXPECT_EQ(n.OrgaoGerador.CodigoMunicipio, "4106902");
  EXPECT_EQ(n.IdentificacaoRps.Numero, "77");
  EXPECT_EQ(n.IdentificacaoRps.Serie, "A");
  // The RPS date, 9 May, has a field of its own; the note in the same document was issued on 10
  // May.
  EXPECT_EQ(n.DataEmissaoRps, DateTime({2023, 5, 9}, {}));
  EXPECT_EQ(n.Competencia, "2023-05-01");
  EXPECT_EQ(n.OptanteSimplesNacional, snSim);
  EXPECT_EQ(n.Cancelada, snNao);
  EXPECT_EQ(n.Servico.Valores.IssRetido, stNormal);
  EXPECT_EQ(n.Servico.ItemListaServico, "14.01");
  EXPECT_EQ(n.Servico.Discriminacao, "Conserto");
  EXPECT_EQ(n.Servico.MunicipioIncidencia, 4106902);  // from the service's municipality
  // WebISS takes the note's values into the service's, and derives what is left.
  EXPECT_EQ(n.Servico.Valores.ValorIss, D("22.5"));
  // The amount stated by the note wins over the 893.5 that the service's own values would give.
  EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, D("877.5"));
  EXPECT_EQ(n.Servico.Valores.BaseCalculo, D("900"));
  EXPECT_EQ(n.Prestador.Cnpj, "12345678000190");
  // The note's PrestadorServico group has no identification, so this registration can only come
  // from the declaration.
  EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal, "98765");
  EXPECT_EQ(n.Tomador.RazaoSocial, "CLIENTE LTDA");
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "11222333000181");
  EXPECT_EQ(n.Tomador.Endereco.Endereco, "Rua XV");
  EXPECT_EQ(n.Tomador.Contato.Email, "c@c.com.br");

  // Another provider derives the net value and the base itself.
  const TNFSe b = Ler(Nfse(DeclaracaoEscrita(RpsDeclarado(), proBethav2)), proBethav2);
  // 1000 less the discount of 100 and the PIS of 6.5. The ISS is not retained, so it is not
  // subtracted, and the note's 877.50 is not used.
  EXPECT_EQ(b.Servico.Valores.ValorLiquidoNfse, D("893.5"));
  EXPECT_EQ(b.Servico.Valores.BaseCalculo, D("900"));
}

TEST(NFSeRABRASFv2Legado, AnNfseWithoutTheFlagsIsNeitherRetainedNorSimplesNacional) {
  const std::string declaracao =
      "<InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>10.00</ValorServicos></Valores>"
      "<Discriminacao>x</Discriminacao></Servico></InfDeclaracaoPrestacaoServico>";
  // Runs over several providers, as their differing rules for the tax must not turn a missing flag
  // into a retention. The trace prints the provider's number.
  for (const TnfseProvedor p : {proWebISSv2, proBethav2, proCenti}) {
    const TNFSe n = Ler(Nfse(declaracao), p);
    EXPECT_EQ(n.Servico.Valores.IssRetido, stNormal) << int(p);
    EXPECT_EQ(n.OptanteSimplesNacional, snNao) << int(p);
    EXPECT_TRUE(n.Servico.Valores.ValorIssRetido.isZero()) << int(p);
  }
  // Present, they are read.
  const TNFSe n = Ler(Nfse("<InfDeclaracaoPrestacaoServico><Servico><IssRetido>1</IssRetido></Servico>"
                           "<OptanteSimplesNacional>1</OptanteSimplesNacional></InfDeclaracaoPrestacaoServico>"),
                      proBethav2);
  // The control for the loop above: with code 1 in both elements the record has to leave its
  // defaults.
  EXPECT_EQ(n.Servico.Valores.IssRetido, stRetencao);
  EXPECT_EQ(n.OptanteSimplesNacional, snSim);
}

TEST(NFSeRABRASFv2Legado, RetainedTaxNetValueAndRateByProvider) {
  // Builds a whole note around the given Valores content. The service is retained unless the
  // caller passes "2".
  const auto ler = [](TnfseProvedor p, const std::string& valores, const char* retido = "1") {
    return Ler(Nfse(std::string("<InfDeclaracaoPrestacaoServico><Servico><Valores>") + valores +
                    "</Valores><IssRetido>" + retido + "</IssRetido></Servico></InfDeclaracaoPrestacaoServico>"),
               p);
  };
  // Goiania computes the retained tax from the rate; the tax itself is then nothing.
  const TNFSe g = ler(proGoiania, "<ValorServicos>1000.00</ValorServicos><Aliquota>2.5</Aliquota>");
  // 1000.00 at 2.5 percent. The document has no ValorIss in the declaration, so the amount cannot
  // have been copied from there.
  EXPECT_EQ(g.Servico.Valores.ValorIssRetido, D("25"));
  EXPECT_TRUE(g.Servico.Valores.ValorIss.isZero());
  // The retained tax is subtracted: 1000 - 25. The 877.50 in the note's own values is not taken
  // over for this provider.
  EXPECT_EQ(g.Servico.Valores.ValorLiquidoNfse, D("975"));
  // Actcon's rate is a fraction.
  EXPECT_DOUBLE_EQ(ler(proActconv202, "<Aliquota>0.05</Aliquota>", "2").Servico.Valores.Aliquota, 5);
  // A net value the note gives stays (WebISS takes the note's values); none is derived.
  EXPECT_EQ(ler(proWebISSv2, "<ValorServicos>100.00</ValorServicos>", "2").Servico.Valores.ValorLiquidoNfse, D("877.5"));
  // The same input as the line above, but here the value follows from the service: 100 with
  // nothing to subtract.
  EXPECT_EQ(ler(proBethav2, "<ValorServicos>100.00</ValorServicos>", "2").Servico.Valores.ValorLiquidoNfse, D("100"));
}

// Here the declaration repeats Servico itself instead of using a ListaServicos, and the reader has
// to make one item of each.
TEST(NFSeRABRASFv2Legado, SystemProReadsOneItemPerServiceAndAddsTheirTaxes) {
  std::string servicos;
  // Three different amounts make the sum telling: 1.00 + 2.00 + 3.50 is 6.50, which neither a
  // single service nor the last one alone could give.
  for (const char* pis : {"1.00", "2.00", "3.50"})
    servicos += std::string("<Servico><Valores><ValorServicos>10.00</ValorServicos><ValorPis>") + pis +
                "</ValorPis></Valores><IssRetido>2</IssRetido><Discriminacao>s</Discriminacao></Servico>";
  const TNFSe n = Ler(Nfse("<InfDeclaracaoPrestacaoServico Id=\"d9\">" + servicos + "</InfDeclaracaoPrestacaoServico>"),
                      proSystemPro);
  ASSERT_EQ(n.Servico.ItemServico.Count(), 3u);
  // The document states no quantity, so the reader has to supply 1 for each item.
  for (const auto& i : n.Servico.ItemServico) EXPECT_EQ(i.Quantidade, D("1"));
  EXPECT_EQ(n.Servico.Valores.ValorPis, D("6.5"));
  // The declaration's own Id is expected here, not the nf55 that the InfNfse element carries.
  EXPECT_EQ(n.InfID.ID, "d9");
}

TEST(NFSeRABRASFv2Legado, TheRpsOfTheNfseAndItsStatus) {
  {  // cancelled
    const TNFSe n = Ler(Nfse("<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>5</Numero></IdentificacaoRps>"
                             "<DataEmissao>2023-05-09</DataEmissao><Status>2</Status></Rps></InfDeclaracaoPrestacaoServico>"),
                        proBethav2);
    // Status 2 of the RPS sets two fields, the record's Status and its Cancelada flag.
    EXPECT_EQ(n.Cancelada, snSim);
    EXPECT_EQ(n.Status, srCancelado);
  }
  {  // no inner Rps: the identification straight in the declaration, no date, normal
    const TNFSe n = Ler(Nfse("<InfDeclaracaoPrestacaoServico><IdentificacaoRps><Numero>6</Numero><Serie>B</Serie>"
                             "</IdentificacaoRps></InfDeclaracaoPrestacaoServico>"),
                        proBethav2);
    EXPECT_EQ(n.IdentificacaoRps.Numero, "6");
    // The note does have an issue date, but it must not be used for the RPS, whose date stays
    // null.
    EXPECT_TRUE(n.DataEmissaoRps.isNull());
    // No Status element is present, so normal is the expected fallback.
    EXPECT_EQ(n.Status, srNormal);
  }
  {  // SigCorp: its competence and its month-first date
    const TNFSe n = Ler(Nfse("<InfDeclaracaoPrestacaoServico><Rps><DataEmissao>05/09/2023 10:11:12 AM</DataEmissao>"
                             "</Rps><Competencia>202305</Competencia></InfDeclaracaoPrestacaoServico>"),
                        proSigCorp);
    // Six digits without a separator are split after the year: 202305 becomes 2023/05.
    EXPECT_EQ(n.Competencia, "2023/05");
    // 05/09/2023 is 9 May and not 5 September. The AM time keeps its hour, 10.
    EXPECT_EQ(n.DataEmissaoRps, DateTime({2023, 5, 9}, {10, 11, 12, 0}));
  }
  {  // no declaration at all: the Rps groups are looked for in the note itself
    const TNFSe n = Ler(Nfse("", "<Rps><IdentificacaoRps><Numero>8</Numero></IdentificacaoRps></Rps>"), proBethav2);
    EXPECT_EQ(n.IdentificacaoRps.Numero, "8");
    // The RPS group sits in the note beside the note's own Numero, so reading number 8 must not
    // overwrite 55.
    EXPECT_EQ(n.Numero, "55");
  }
}

}  // namespace
}  // namespace nfse::legado
