/*
 * Checks the Infisc writer and reader of the older NFS-e generation against each other and against
 * literal XML. Nota() builds one reference note, Escrita binds it to a writer for a chosen layout
 * version, and each writing test alters e.nfse before Xml() produces the text to search. Ler feeds
 * such text to the reader, so a round trip shows what survives, what is derived and what is lost.
 * The closing tests call the reader on damaged or foreign documents, where it must name the broken
 * element or decline.
 */
#include <gtest/gtest.h>

#include <string>

#include "nfse/legado/layouts/pnfsNFSeR_Infisc.h"
#include "nfse/legado/layouts/pnfsNFSeW_Infisc.h"
#include "nfse/legado/pnfsNFSeR.h"

namespace nfse::legado {
namespace {

// The parse result is dereferenced unchecked, so pass only literals that are valid plain decimals,
// with a dot and no thousands separator.
Decimal D(const char* texto) { return *Decimal::parsePlain(texto); }
bool Tem(const std::string& xml, const std::string& trecho) { return xml.find(trecho) != std::string::npos; }
// Moves on one character after each hit. Tags cannot overlap themselves, so the count equals the
// number of elements written.
std::size_t Vezes(const std::string& xml, const std::string& trecho) {
  std::size_t n = 0;
  for (auto p = xml.find(trecho); p != std::string::npos; p = xml.find(trecho, p + 1)) ++n;
  return n;
}

TNFSe Nota() {
  TNFSe n;
  n.Numero = "123";
  // 39 characters long. The writer puts only the last nine, ABC123456, in cNFS-e, which the root
  // checks below rely on.
  n.ChaveNFSe = "431234567890123456789012345678ABC123456";
  n.SeriePrestacao = "1";
  // The five seconds are there to be lost: hEmi carries hours and minutes only, so this time reads
  // back as 14:30:00.
  n.DataEmissao = DateTime{{2023, 5, 10}, {14, 30, 5, 0}};
  n.Prestador.Cnpj = "12345678000190";
  n.Prestador.InscricaoMunicipal = "98765";
  n.Prestador.InscricaoEstadual = "1234567890";
  auto& p = n.PrestadorServico;
  p.RazaoSocial = "OFICINA SAO JOSE LTDA";
  p.NomeFantasia = "OFICINA";
  p.Contato.Email = "oficina@exemplo.com.br";
  p.Contato.Telefone = "5133334444";
  p.Endereco = {};
  p.Endereco.Endereco = "Rua Andradas";
  p.Endereco.Numero = "100";
  p.Endereco.Complemento = "Sala 2";
  p.Endereco.Bairro = "Centro";
  // Only the municipality code is given, for both provider and taker. Any city name in the XML
  // therefore has to be looked up from 4314902.
  p.Endereco.CodigoMunicipio = "4314902";
  p.Endereco.UF = "RS";
  p.Endereco.CEP = "90020000";
  p.Endereco.CodigoPais = 1058;
  p.Endereco.xPais = "Brasil";
  auto& t = n.Tomador;
  t.IdentificacaoTomador.CpfCnpj = "12345678909";
  t.IdentificacaoTomador.InscricaoMunicipal = "555";
  t.IdentificacaoTomador.InscricaoEstadual = "ISENTO";
  t.RazaoSocial = "JOSE DA SILVA";
  t.Endereco.Endereco = "Rua da Praia";
  t.Endereco.Numero = "10";
  t.Endereco.Complemento = "Ap 1";
  t.Endereco.Bairro = "Centro";
  t.Endereco.CodigoMunicipio = "4314902";
  t.Endereco.UF = "RS";
  t.Endereco.CEP = "90010000";
  t.Endereco.CodigoPais = 1058;
  t.Endereco.xPais = "Brasil";
  t.Contato.Email = "jose@exemplo.com.br";
  t.Contato.Telefone = "5199998888";
  auto& s = n.Servico;
  s.CodigoMunicipio = "4314902";
  s.MunicipioIncidencia = 4314902;
  s.Valores.ValorServicos = D("300");
  s.Valores.ValorLiquidoNfse = D("300");
  s.Valores.IssRetido = stNormal;
  for (int i = 0; i < 3; ++i) {
    auto& item = s.ItemServico.New();
    item.CodServ = "7";
    item.CodLCServ = "1401";
    item.Descricao = "Conserto";
    item.Quantidade = D("1");
    item.ValorUnitario = D("100");
    item.ValorServicos = D("100");
    // Deliberately far from the price of 100: a 0.10 or 0.30 in the XML can only be this base, and
    // a 100.00 or 300.00 only a service value.
    item.BaseCalculo = D("0.10");
    item.Aliquota = 5;
    // Half a cent per item makes the rounding order visible. Summed first, 3 x 0.005 = 0.015 is
    // written as 0.02; three amounts rounded beforehand would total 0.00 or 0.03.
    item.ValorIss = D("0.005");
  }
  return n;
}

// Holds the note together with the writer bound to it. nfse must stay declared before front,
// because members are initialised in declaration order and front is built from nfse. Changes a
// test makes to e.nfse after construction still reach the document, as long as they come before
// Xml().
struct Escrita {
  TNFSe nfse = Nota();
  TNFSeW front{nfse};
  explicit Escrita(TVersaoNFSe versao) {
    // The layout is chosen before the version, because the version is set on the object
    // NFSeWClass() hands back for that layout.
    front.SetLayOutXML(loInfisc);
    front.NFSeWClass().VersaoNFSe = versao;
  }
  // Generates on each call and then takes the text from the generator, so ArquivoFormatoXML is
  // read only after GerarXml has run.
  std::string Xml() {
    resultado = front.GerarXml();
    return front.NFSeWClass().Gerador.ArquivoFormatoXML;
  }
  const std::vector<std::string>& Alertas() { return front.NFSeWClass().Gerador.ListaDeAlertas; }
  bool resultado = false;
};

// Each root is matched as one unbroken string, so element order is checked along with the values.
// ve200 announces itself as versao 1.1, like ve110, hence its row stops at that attribute. The
// file name comes from Numero: 123 gives 123.xml.
TEST(InfiscLegado, TheVersionDecidesTheDocument) {
  struct Caso {
    TVersaoNFSe versao;
    const char* raiz;
    const char* prestador;
  } const casos[] = {
      {ve100, "<NFS-e><infNFSe versao=\"1.00\"><Id><cNFS-e>ABC123456</cNFS-e><natOp>", "<emit>"},
      {ve110, "<NFS-e><infNFSe versao=\"1.1\"><Id><cNFS-e>ABC123456</cNFS-e><mod>", "<prest>"},
      {ve200, "<NFS-e><infNFSe versao=\"1.1\">", "<prest>"},
  };
  for (const auto& c : casos) {
    Escrita e(c.versao);
    const std::string xml = e.Xml();
    EXPECT_TRUE(Tem(xml, c.raiz)) << xml;
    EXPECT_TRUE(Tem(xml, c.prestador)) << xml;
    EXPECT_TRUE(Tem(xml, "<dEmi>2023-05-10</dEmi><hEmi>14:30</hEmi>")) << xml;
    EXPECT_EQ(e.front.NFSeWClass().ObterNomeArquivo(), "123.xml");
  }
}

TEST(InfiscLegado, Version100) {
  Escrita e(ve100);
  e.nfse.Servico.ItemListaServico = "14.01";
  // 20 characters more than version 1.00 keeps; the Observacoes check below expects a single xinf
  // with the first 100.
  e.nfse.OutrasInformacoes = std::string(120, 'x');
  e.nfse.Servico.Valores.ValorIr = D("1.5");
  const std::string xml = e.Xml();
  EXPECT_TRUE(Tem(xml, "<xMun>Porto Alegre</xMun><UF>RS</UF>")) << xml;              // the provider: name only
  EXPECT_TRUE(Tem(xml, "<xMun>Porto Alegre/RS</xMun>")) << xml;                     // the taker: whole
  // The phone closes ender here, with nothing after it. The taker's e-mail comes later, which
  // matters when the note is read back.
  EXPECT_TRUE(Tem(xml, "<cPais>1058</cPais><xPais>Brasil</xPais><fone>5199998888</fone></ender>")) << xml;
  EXPECT_TRUE(Tem(xml, "<Praca>Porto Alegre/RS</Praca>")) << xml;
  EXPECT_TRUE(Tem(xml, "<xServ>Conserto (Class.: 14.01)</xServ><uTrib>UN</uTrib>")) << xml;
  // Unit prices carry three decimals, while the other amounts checked here carry two.
  EXPECT_TRUE(Tem(xml, "<vUnit>100.000</vUnit>")) << xml;
  // not optante: the item's ISS fields are optional, and these are not zero
  EXPECT_TRUE(Tem(xml, "<vBCISS>0.10</vBCISS>")) << xml;
  // the sum of the three bases, formatted once
  EXPECT_TRUE(Tem(xml, "<ISS><vBCISS>0.30</vBCISS><vISS>0.02</vISS></ISS>")) << xml;
  EXPECT_TRUE(Tem(xml, "<vtNF>300.00</vtNF><vtLiq>300.00</vtLiq>")) << xml;
  // the label longer than its declared size (an alert), its accent dropped by the field writer
  EXPECT_TRUE(Tem(xml, "<Ret><xRetIRF>Retencao IRRF</xRetIRF><vRetIRF>1.50</vRetIRF></Ret>")) << xml;
  EXPECT_TRUE(Tem(xml, "<Observacoes><xinf>" + std::string(100, 'x') + "</xinf></Observacoes>")) << xml;
  // infAdic belongs to the 1.1 document; version 1.00 puts the free text in Observacoes instead.
  EXPECT_FALSE(Tem(xml, "infAdic")) << xml;
}

TEST(InfiscLegado, Version100WithoutItemsWritesAnEmptyIssGroup) {
  Escrita e(ve100);
  e.nfse.Servico.ItemServico = {};
  // Outside Simples Nacional a zero ISS amount is omitted. With no items both sums are zero, so
  // the group stays but has no children, and either spelling of an empty element is accepted.
  e.nfse.OptanteSimplesNacional = snNao;
  const std::string xml = e.Xml();
  EXPECT_FALSE(Tem(xml, "<det>")) << xml;
  EXPECT_TRUE(Tem(xml, "<ISS/>") || Tem(xml, "<ISS></ISS>")) << xml;
}

TEST(InfiscLegado, Version100SimplesNacionalMakesTheItemsIssRequired) {
  Escrita e(ve100);
  e.nfse.OptanteSimplesNacional = snSim;
  // Zeroes one item only. Being optante forces the field out as 0.00, where a provider who is not
  // optante would have it dropped.
  e.nfse.Servico.ItemServico[0].ValorIss = {};
  const std::string xml = e.Xml();
  EXPECT_TRUE(Tem(xml, "<vISS>0.00</vISS>")) << xml;
}

TEST(InfiscLegado, Version110IssGroupsFollowTheRetention) {
  {  // not retained
    Escrita e(ve110);
    const std::string xml = e.Xml();
    // One rate per item and none in the totals, so three items give exactly three.
    EXPECT_EQ(Vezes(xml, "<pISS>"), 3u) << xml;
    EXPECT_FALSE(Tem(xml, "ISSST")) << xml;
    EXPECT_TRUE(Tem(xml, "<ISS><vBCISS>0.30</vBCISS><vISS>0.02</vISS></ISS>")) << xml;
    EXPECT_TRUE(Tem(xml, "<vtNF>300.00</vtNF>")) << xml;
    EXPECT_TRUE(Tem(xml, "<localTributacao>4314902</localTributacao>")) << xml;
    EXPECT_TRUE(Tem(xml, "<uTrib>UN</uTrib>")) << xml;
    EXPECT_TRUE(Tem(xml, "<ambienteEmi>1</ambienteEmi><formaEmi>2</formaEmi>")) << xml;
  }
  {  // retained: every item's ISSST, the totals' ISS of substitution, written even when zero
    Escrita e(ve110);
    // The ISSST base is the item's 100.00, not its BaseCalculo of 0.10, and the total is
    // accordingly 300.00 rather than 0.30. The item's Aliquota of 5 does not feed pISSST, which
    // stays 0.00.
    e.nfse.Servico.Valores.IssRetido = stRetencao;
    const std::string xml = e.Xml();
    EXPECT_FALSE(Tem(xml, "<pISS>")) << xml;
    EXPECT_EQ(Vezes(xml, "<ISSST><vBCST>100.00</vBCST><pISSST>0.00</pISSST><vISSST>0.00</vISSST></ISSST>"), 3u) << xml;
    EXPECT_TRUE(Tem(xml, "<ISS><vBCSTISS>300.00</vBCSTISS><vSTISS>0.00</vSTISS></ISS>")) << xml;
  }
  {  // substitution: neither
    Escrita e(ve110);
    e.nfse.Servico.Valores.IssRetido = stSubstituicao;
    const std::string xml = e.Xml();
    EXPECT_FALSE(Tem(xml, "<pISS>")) << xml;
    EXPECT_FALSE(Tem(xml, "ISSST")) << xml;
    EXPECT_FALSE(Tem(xml, "<ISS>")) << xml;
  }
  {  // Simples Nacional: the items' ISS fields are left out when zero
    Escrita e(ve110);
    // In 1.1 the special tax regime decides, not OptanteSimplesNacional, and the effect is the
    // reverse of version 1.00: here Simples Nacional makes zero ISS fields disappear.
    e.nfse.RegimeEspecialTributacao = retSimplesNacional;
    for (auto& i : e.nfse.Servico.ItemServico) i.ValorIss = {};
    const std::string xml = e.Xml();
    // Counts over the whole document, so the vISS of the totals must be gone as well, its sum
    // being zero.
    EXPECT_EQ(Vezes(xml, "<vISS>"), 0u) << xml;
    EXPECT_EQ(Vezes(xml, "<vBCISS>0.10</vBCISS>"), 3u) << xml;
  }
  {  // Garibaldi has no emission environment, form or global contract
    Escrita e(ve110);
    // The provider's address selects this variant. The service's own municipality stays 4314902
    // and does not prevent it.
    e.nfse.PrestadorServico.Endereco.CodigoMunicipio = "4308607";
    const std::string xml = e.Xml();
    EXPECT_FALSE(Tem(xml, "ambienteEmi")) << xml;
    EXPECT_FALSE(Tem(xml, "empreitadaGlobal")) << xml;
  }
}

TEST(InfiscLegado, Version110CutsTheFreeTextInto250CharacterPieces) {
  struct Caso {
    std::size_t tamanho;
    // Expected piece lengths in order. Exact multiples leave no empty tail (500 gives two pieces,
    // not three), one character over opens a new piece (251 gives 250 and 1), and empty text gives
    // no infAdic at all.
    std::vector<std::size_t> pecas;
  } const casos[] = {{0, {}}, {250, {250}}, {251, {250, 1}}, {500, {250, 250}}, {600, {250, 250, 100}}};
  for (const auto& c : casos) {
    Escrita e(ve110);
    std::string texto;
    // A repeating alphabet rather than one letter, so a piece cut at the wrong offset shows. The
    // second piece must start at index 250, and 250 % 26 = 16 makes that a 'q'.
    for (std::size_t i = 0; i < c.tamanho; ++i) texto += static_cast<char>('a' + i % 26);
    e.nfse.OutrasInformacoes = texto;
    const std::string xml = e.Xml();
    std::size_t inicio = 0;
    std::vector<std::size_t> pecas;
    // The closing bracket in the search keeps infAdicLT from being counted as a piece.
    for (auto p = xml.find("<infAdic>"); p != std::string::npos; p = xml.find("<infAdic>", p + 1)) {
      const auto fim = xml.find("</infAdic>", p);
      // 9 is the length of "<infAdic>", so the piece is the text strictly between the tags.
      const std::string peca = xml.substr(p + 9, fim - p - 9);
      EXPECT_EQ(peca, texto.substr(inicio, peca.size())) << c.tamanho;
      inicio += peca.size();
      pecas.push_back(peca.size());
    }
    EXPECT_EQ(pecas, c.pecas) << c.tamanho;
    // The municipality element does not depend on the free text: it is expected for the empty case
    // too.
    EXPECT_TRUE(Tem(xml, "<infAdicLT>4314902</infAdicLT>")) << xml;
  }
}

TEST(InfiscLegado, Version110InstalmentsExpensesAndTransport) {
  Escrita e(ve110);
  auto& p = e.nfse.CondicaoPagamento.Parcelas.New();
  // The instalment number fills both nItem and nFat.
  p.Parcela = 1;
  p.DataVencimento = DateTime{{2023, 6, 10}, {}};
  p.Valor = D("300");
  auto& d = e.nfse.Despesa.New();
  d.nItemDesp = "1";
  d.xDesp = "Frete";
  d.dDesp = DateTime{{2023, 5, 9}, {}};
  d.vDesp = D("20");
  e.nfse.Servico.Valores.ValorDespesasNaoTributaveis = D("20");
  e.nfse.Transportadora.xCpfCnpjTrans = "11222333000181";
  e.nfse.Transportadora.xNomeTrans = "TRANSPORTES";
  e.nfse.Transportadora.vTipoFreteTrans = tfTomador;
  const std::string xml = e.Xml();
  // Matching from the opening to the closing tag proves that the group holds these fields alone,
  // in this order. Dates are written without a time.
  EXPECT_TRUE(Tem(xml, "<faturas><fat><nItem>1</nItem><nFat>1</nFat><dVenc>2023-06-10</dVenc><vFat>300.00</vFat></fat>"
                       "</faturas>"))
      << xml;
  EXPECT_TRUE(Tem(xml, "<despesas><despesa><nItemDesp>1</nItemDesp><xDesp>Frete</xDesp><dDesp>2023-05-09</dDesp>"
                       "<vDesp>20.00</vDesp></despesa></despesas>"))
      << xml;
  EXPECT_TRUE(Tem(xml, "<vtLiqFaturas>300.00</vtLiqFaturas><vtDespesas>20.00</vtDespesas>")) << xml;
  // The carrier's name comes first in the group although a CNPJ is set, and the freight type
  // closes it, tfTomador being written as 1.
  EXPECT_TRUE(Tem(xml, "<transportadora><xNomeTrans>TRANSPORTES</xNomeTrans>")) << xml;
  EXPECT_TRUE(Tem(xml, "<vTipoFreteTrans>1</vTipoFreteTrans></transportadora>")) << xml;
}

// Reads xml as the given provider and returns the filled note. The layout is never set here:
// LerXml has to arrive at loInfisc itself. The checks are EXPECT because gtest's ASSERT macros
// need a function returning void.
TNFSe Ler(const std::string& xml, TnfseProvedor p) {
  TNFSe n;
  TNFSeR r(n);
  r.Provedor = p;
  r.Leitor.Arquivo = xml;
  EXPECT_TRUE(r.LerXml()) << xml;
  EXPECT_EQ(r.LayoutXML, loInfisc);
  return n;
}

TEST(InfiscLegado, AWrittenVersion100NoteReadsBack) {
  Escrita e(ve100);
  // IssRetido is left at stNormal on purpose. The reader infers retention from the withheld
  // amount, so the note comes back as stRetencao.
  e.nfse.Servico.Valores.ValorIssRetido = D("15");
  e.nfse.OutrasInformacoes = "Garantia de 90 dias";
  const TNFSe n = Ler(e.Xml(), proInfisc);
  EXPECT_EQ(n.Numero, "123");
  EXPECT_EQ(n.CodigoVerificacao, "ABC123456");
  EXPECT_EQ(n.InfID.ID, "123456");
  // The whole key returns, although cNFS-e holds only its last nine characters.
  EXPECT_EQ(n.ChaveNFSe, e.nfse.ChaveNFSe);
  EXPECT_EQ(n.DataEmissao, DateTime({2023, 5, 10}, {14, 30, 0, 0}));
  EXPECT_EQ(n.Competencia, "2023-05-10");
  // Compared with the source note because Nota() leaves this field at its default.
  EXPECT_EQ(n.NaturezaOperacao, e.nfse.NaturezaOperacao);
  EXPECT_EQ(n.Status, srNormal);
  EXPECT_EQ(n.Prestador.Cnpj, "12345678000190");
  // The provider's xMun was written without the state, yet the reader delivers the name with it.
  EXPECT_EQ(n.PrestadorServico.Endereco.xMunicipio, "Porto Alegre/RS");
  EXPECT_EQ(n.PrestadorServico.Contato.Telefone, "5133334444");
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "12345678909");
  EXPECT_EQ(n.Tomador.Endereco.Complemento, "Ap 1");
  EXPECT_EQ(n.Tomador.Contato.Email, "");  // written after ender, read inside it
  // ASSERT, since the lines below index the list and must not run on an empty one.
  ASSERT_EQ(n.Servico.ItemServico.Count(), 3u);
  EXPECT_EQ(n.Servico.ItemServico[0].Codigo, "7");
  // The reader joins the item code and its description with " - "; the writer was given only
  // "Conserto".
  EXPECT_EQ(n.Servico.ItemServico[0].Discriminacao, "7 - Conserto");
  EXPECT_EQ(n.Servico.ItemServico[0].ValorUnitario, D("100"));
  EXPECT_EQ(n.Servico.ItemServico[0].BaseCalculo, D("0.10"));
  EXPECT_EQ(n.Servico.Valores.ValorServicos, D("300"));
  EXPECT_EQ(n.Servico.Valores.BaseCalculo, D("0.30"));
  EXPECT_EQ(n.Servico.Valores.ValorIssRetido, D("15"));
  EXPECT_EQ(n.Servico.Valores.IssRetido, stRetencao);
  EXPECT_EQ(n.Servico.MunicipioIncidencia, 4314902);  // the taker's, ISS being withheld
  EXPECT_EQ(n.OutrasInformacoes, "Garantia de 90 dias");
}

TEST(InfiscLegado, AWrittenVersion110NoteReadsBack) {
  Escrita e(ve110);
  e.nfse.Cancelada = snSim;
  // 260 characters are written as two infAdic pieces, 250 and 10, which the reader must join
  // without a separator.
  e.nfse.OutrasInformacoes = std::string(260, 'y');
  e.nfse.RegimeEspecialTributacao = retLucroPresumido;
  auto& p = e.nfse.CondicaoPagamento.Parcelas.New();
  p.Parcela = 2;
  p.DataVencimento = DateTime{{2023, 6, 10}, {}};
  p.Valor = D("300");
  auto& d = e.nfse.Despesa.New();
  d.nItemDesp = "1";
  d.xDesp = "Frete";
  d.dDesp = DateTime{{2023, 5, 9}, {}};
  d.vDesp = D("20");
  e.nfse.Transportadora.xCpfCnpjTrans = "11222333000181";
  e.nfse.Transportadora.cMunTrans = 4314902;
  e.nfse.Transportadora.cPaisTrans = 1058;
  e.nfse.Transportadora.vTipoFreteTrans = tfTomador;
  e.nfse.Servico.Valores.ValorInss = D("11");
  const TNFSe n = Ler(e.Xml(), proInfiscv11);
  EXPECT_EQ(n.Numero, "123");
  EXPECT_EQ(n.ModeloNFSe, "55");
  EXPECT_EQ(n.Cancelada, snSim);
  EXPECT_EQ(n.Producao, snSim);
  EXPECT_EQ(n.RegimeEspecialTributacao, retLucroReal);  // "3" reads back as real profit
  // One written registration fills two places in the note, and both are checked.
  EXPECT_EQ(n.Prestador.InscricaoEstadual, "1234567890");
  EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.InscricaoEstadual, "1234567890");
  EXPECT_EQ(n.PrestadorServico.Endereco.CodigoPais, 1058);
  // Unlike version 1.00, this version brings the taker's e-mail back.
  EXPECT_EQ(n.Tomador.Contato.Email, "jose@exemplo.com.br");
  EXPECT_EQ(n.Tomador.IdentificacaoTomador.InscricaoEstadual, "ISENTO");
  EXPECT_EQ(n.Servico.CodigoMunicipio, "4314902");  // from infAdicLT
  EXPECT_EQ(n.Servico.MunicipioIncidencia, 4314902);
  ASSERT_EQ(n.Servico.ItemServico.Count(), 3u);
  EXPECT_EQ(n.Servico.ItemServico[0].CodServ, "7");
  EXPECT_EQ(n.Servico.ItemServico[0].CodLCServ, "1401");
  EXPECT_EQ(n.Servico.ItemServico[0].ValorTotal, D("100"));
  ASSERT_EQ(n.Despesa.Count(), 1u);
  EXPECT_EQ(n.Despesa[0].dDesp, DateTime({2023, 5, 9}, {}));
  EXPECT_EQ(n.Despesa[0].vDesp, D("20"));
  ASSERT_EQ(n.CondicaoPagamento.Parcelas.Count(), 1u);
  EXPECT_EQ(n.CondicaoPagamento.Parcelas[0].Parcela, 2);
  EXPECT_EQ(n.CondicaoPagamento.Parcelas[0].Valor, D("300"));
  EXPECT_EQ(n.Transportadora.xCpfCnpjTrans, "11222333000181");
  EXPECT_EQ(n.Transportadora.cMunTrans, 4314902);
  EXPECT_EQ(n.Transportadora.vTipoFreteTrans, tfTomador);
  EXPECT_EQ(n.Servico.Valores.ValorInss, D("11"));
  EXPECT_EQ(n.Servico.Valores.BaseCalculo, D("0.30"));
  EXPECT_EQ(n.OutrasInformacoes, std::string(260, 'y'));  // the pieces joined again
}

TEST(InfiscLegado, AMalformedFieldOfANoteNamesItsElement) {
  struct Caso {
    TVersaoNFSe versao;
    TnfseProvedor provedor;
    // de includes the "<" that follows the value, so it matches a complete value and the
    // replacement keeps the XML well formed. Only the conversion of the field can fail.
    const char* de;
    const char* para;
    const char* elemento;
  } const casos[] = {
      {ve100, proInfisc, "<dEmi>2023-05-10<", "<dEmi>10/05/2023<", "dEmi"},
      {ve110, proInfiscv11, "<hEmi>14:30<", "<hEmi>1430<", "hEmi"},
      {ve110, proInfiscv11, "<localTributacao>4314902<", "<localTributacao>POA<", "localTributacao"},
      {ve110, proInfiscv11, "<vServ>100.00<", "<vServ>100,00<", "vServ"},
  };
  for (const auto& c : casos) {
    Escrita e(c.versao);
    std::string xml = e.Xml();
    // Confirms the text is present first; replace() at npos would throw outside the try block and
    // hide which case is stale.
    ASSERT_NE(xml.find(c.de), std::string::npos) << c.de;
    // Replaces the first occurrence only. For vServ that is one item of three, and a single bad
    // item must be enough to stop the reading.
    xml.replace(xml.find(c.de), std::string(c.de).size(), c.para);
    TNFSe n;
    TNFSeR r(n);
    r.Provedor = c.provedor;
    r.Leitor.Arquivo = xml;
    try {
      r.LerXml();
      ADD_FAILURE() << c.elemento << " was read";
    } catch (const std::exception& ex) {
      // Only the message is pinned, not the exception type: it has to contain the element's name.
      EXPECT_TRUE(Tem(ex.what(), c.elemento)) << ex.what();
    }
  }
}

// Calls the layout's reader directly, with no provider set, so the document alone decides. NFS-e
// and lote are accepted as roots. An infNFSe under Nfse is not enough, nor is the text <NFS-e>
// inside a comment. A refusal returns false and leaves Numero empty.
TEST(InfiscLegado, TheReaderTakesOnlyInfiscDocuments) {
  struct Caso {
    const char* xml;
    bool infisc;
  } const casos[] = {
      {"<NFS-e><infNFSe versao=\"1.00\"><Id><nNFS-e>9</nNFS-e><dEmi>2023-05-10</dEmi><hEmi>10:00</hEmi></Id>"
       "</infNFSe></NFS-e>",
       true},
      {"<lote><infNFSe versao=\"1.1\"><Id><nNFS-e>9</nNFS-e><dEmi>2023-05-10</dEmi><hEmi>10:00</hEmi></Id>"
       "</infNFSe></lote>",
       true},
      {"<Nfse><infNFSe><Numero>9</Numero></infNFSe></Nfse>", false},
      {"<Nfse><!-- <NFS-e> --><Numero>9</Numero></Nfse>", false},
  };
  for (const auto& c : casos) {
    TNFSe n;
    TNFSeR r(n);
    r.Leitor.Arquivo = c.xml;
    EXPECT_EQ(LerNFSe_Infisc(r), c.infisc) << c.xml;
    EXPECT_EQ(n.Numero, c.infisc ? "9" : "") << c.xml;
  }
}

}  // namespace
}  // namespace nfse::legado
