// The cancellation CF-e, the network document and the INI form of a sale.
#include <gtest/gtest.h>

#include "fiscal/sat/fscCFeCanc.h"
#include "fiscal/sat/fscRede.h"
#include "fiscal/sat/tests/CFeTeste.h"
#include "fiscal/util/ValidadorSchema.h"
#include "platform/testing/testing.h"

using namespace fiscal::cfe;
using namespace fiscal::sat;
using cfe_teste::Dec;

namespace {
bool Contem(const std::string& s, const std::string& p) { return s.find(p) != std::string::npos; }
// The 44 digits without the "CFe" prefix, which chCanc carries in the model and infCFe.ID does
// not.
const char* kChave = "35240311222333000181590001234560001231234567";
}  // namespace

TEST(CFeCancelamento, PedidoEReciboCompleto) {
  canc::TCFeCanc c;
  c.infCFe.versao = Dec("0.08");
  c.infCFe.chCanc = std::string("CFe") + kChave;
  c.ide.CNPJ = "16716114000172";
  c.ide.signAC = std::string(344, 'A');
  c.ide.numeroCaixa = 1;
  c.DestCNPJCPF = "12345678909";
  // At layout 0.08 the request leaves <dest> empty although DestCNPJCPF is set, and numeroCaixa 1
  // is padded to 001.
  EXPECT_EQ(c.GerarXML(true),
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe chCanc=\"CFe") + kChave +
                "\"><ide><CNPJ>16716114000172</CNPJ><signAC>" + std::string(344, 'A') +
                "</signAC><numeroCaixa>001</numeroCaixa></ide><emit></emit><dest></dest><total></total></infCFe></CFeCanc>");
  // The same customer number is written under layout 0.06, and its eleven digits select the CPF
  // tag.
  c.infCFe.versao = Dec("0.06");
  EXPECT_TRUE(Contem(c.GerarXML(true), "<dest><CPF>12345678909</CPF></dest>"));
  // A number longer than the field keeps its last six digits: 1234567 is written as 234567.
  c.ide.cNF = 1234567;
  EXPECT_TRUE(Contem(c.GerarXML(false), "<cNF>234567</cNF>"));

  // The full receipt read back, twice, gives the same model; its Id loses the prefix.
  c.infCFe.versao = Dec("0.07");
  c.infCFe.ID = kChave;
  // The two emission times differ on purpose (15:00:00 for the cancelled sale's field, 14:35:10
  // for the one in ide), so a writer or reader that swapped them would fail the checks below.
  c.infCFe.dhEmi = {{2024, 3, 5}, {15, 0, 0}};
  c.ide.dhEmi = {{2024, 3, 5}, {14, 35, 10}};
  c.vCFe = Dec("91.8");
  const std::string completo = c.GerarXML(false);
  canc::TCFeCanc d;
  d.SetXMLString(completo);
  d.SetXMLString(completo);
  EXPECT_EQ(d.infCFe.ID, kChave);
  EXPECT_EQ(d.infCFe.chCanc, std::string("CFe") + kChave);
  EXPECT_EQ(d.infCFe.dhEmi, c.infCFe.dhEmi);
  EXPECT_EQ(d.ide.dhEmi, c.ide.dhEmi);
  EXPECT_EQ(d.vCFe, Dec("91.8"));
  EXPECT_EQ(d.AsXMLString(), completo);
  EXPECT_EQ(d.ObterNomeArquivo(), std::string(kChave) + "-can-cfe.xml");
  // An amount with more digits than a real number keeps is written exactly.
  c.vCFe = Dec("123456789012.3449");
  EXPECT_TRUE(Contem(c.GerarXML(false), "<vCFe>123456789012.34</vCFe>"));
}

TEST(Rede, DocumentoDeConfiguracao) {
  TRede r;
  r.SSID = "loja";
  r.codigo = "segredo";
  // With the default Ethernet connection the SSID and codigo set above are left out. The
  // comparison also fixes the line breaks and the three-space indentation.
  EXPECT_EQ(r.GetXMLString(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config>\r\n   <tipoInter>ETHE</tipoInter>\r\n"
            "   <tipoLan>DHCP</tipoLan>\r\n   <proxy>0</proxy>\r\n</config>\r\n");
  r.tipoInter = infWIFI;
  TRede lida;
  lida.SetXMLString(r.GetXMLString());
  EXPECT_TRUE(Contem(r.GetXMLString(), "<SSID>loja</SSID>"));
  EXPECT_FALSE(Contem(r.GetXMLString(), "<seg>"));
  // No <seg> was written for the Wi-Fi network, and its absence is read as segNONE.
  EXPECT_EQ(lida.seg, segNONE);
  r.seg = segWPA2;
  r.tipoLan = lanIPFIX;
  r.lanIP = "10.0.0.2";
  // A user name does not belong to the fixed-address form, so it is set here only to show that it
  // stays out of the text. The proxy is switched on without a port, and no empty port tag appears.
  r.usuario = "u";
  r.proxy = 1;
  lida.SetXMLString(r.GetXMLString());
  EXPECT_EQ(lida.seg, segWPA2);
  EXPECT_EQ(lida.lanIP, "10.0.0.2");
  EXPECT_FALSE(Contem(r.GetXMLString(), "<usuario>"));
  EXPECT_FALSE(Contem(r.GetXMLString(), "<proxy_porta>"));
  // Unknown codes fall back to Ethernet and DHCP. `lida` was last filled from a Wi-Fi document
  // with a fixed address, so keeping the earlier values would fail here.
  lida.SetXMLString("<config><tipoInter>X</tipoInter><tipoLan>Y</tipoLan></config>");
  EXPECT_EQ(lida.tipoInter, infETHE);
  EXPECT_EQ(lida.tipoLan, lanDHCP);
  // The mask has eight asterisks whatever the length of the secret, so one-letter values do not
  // show how short they are.
  EXPECT_EQ(MascararSenhasRede("<codigo>a</codigo><proxy_senha>b</proxy_senha>"),
            "<codigo>********</codigo><proxy_senha>********</proxy_senha>");
}

TEST(CFeIni, ItensEChavesAntigas) {
  TCFe c;
  cfe_teste::PreencherVenda(c, 0);
  c.Emit.xNome = "LOJA";
  // Item numbers must run without a gap: Produto003 is not reached because Produto002 is missing.
  // With a decimal comma the dots separate thousands, so 1.234,56 reads as 1234.56, while 10.5
  // without a comma keeps its dot as the decimal point.
  ASSERT_TRUE(c.LoadFromIni("[Produto001]\nCodigo=7\nDescricao=Filtro\nQuantidade=2,5\nValorUnitario=1.234,56\n"
                            "CFOP=5102\n[Produto003]\nCodigo=9\n[Pagto001]\ncMP=01\nvPag=10.5\n"
                            "[ICMS001]\nCSOSN=102\n[PISST001]\nValorBase=10\nAliquotaPerc=1,65\n"
                            "[Total]\nvPIS=1.50\n"));
  ASSERT_EQ(c.Det.size(), 1u);
  EXPECT_EQ(c.Det[0].nItem, 1);
  EXPECT_EQ(c.Det[0].Prod.qCom, Dec("2.5"));
  EXPECT_EQ(c.Det[0].Prod.vUnCom, Dec("1234.56"));
  EXPECT_EQ(c.Det[0].Imposto.ICMS.orig, fiscal::oeNacional);
  // The section gives only CSOSN, so the origin and CST read as their first codes, not as the
  // empty CST that the XML reader leaves.
  EXPECT_EQ(c.Det[0].Imposto.ICMS.CST, fiscal::cst00);
  EXPECT_EQ(c.Det[0].Imposto.ICMS.CSOSN, fiscal::csosn102);
  EXPECT_EQ(c.Det[0].Imposto.PISST.pPis, Dec("1.65"));
  EXPECT_EQ(c.Emit.xNome, "LOJA");
  ASSERT_EQ(c.Pagto.Count(), 2u);  // appended after the one the model held
  EXPECT_EQ(c.Pagto[1].vMP, Dec("10.5"));
  // One vPIS key in [Total] fills both the ICMS and the ISSQN totals.
  EXPECT_EQ(c.Total.ICMSTot.vPIS, Dec("1.5"));
  EXPECT_EQ(c.Total.ISSQNtot.vPIS, Dec("1.5"));

  TCFe d;
  // Counting starts at 001, so a lone Produto002 gives no item, and the tax section without an
  // item is ignored. The load still succeeds.
  ASSERT_TRUE(d.LoadFromIni("[Produto002]\nCodigo=1\n[PISST001]\npPis=1\nvPIS=2\n"));
  EXPECT_TRUE(d.Det.empty());
}

// Layout 0.07 keeps the fiscal remarks under InfAdic and 0.08 directly under the CF-e. Each case
// checks both lists, so a remark stored twice would fail.
TEST(CFeIni, VersaoEscolheOndeFicamAsObservacoes) {
  struct Caso {
    const char* versao;
    std::size_t noInfAdic, noCFe;
  } casos[] = {{"0.07", 1, 0}, {"0.08", 0, 1}};
  for (const auto& k : casos) {
    TCFe c;
    ASSERT_TRUE(c.LoadFromIni(std::string("[infCFe]\nversao=") + k.versao + "\n[ObsFisco001]\nxCampo=a\nxTexto=b\n"));
    EXPECT_EQ(c.InfAdic.obsFisco.size(), k.noInfAdic) << k.versao;
    EXPECT_EQ(c.obsFisco.size(), k.noCFe) << k.versao;
  }
}

// Two kinds of failure are kept apart: a missing file or empty text throws, and after the missing
// file the model still holds its data; unreadable content returns false instead.
TEST(CFeIni, DocumentoInvalido) {
  TCFe c;
  c.Emit.xNome = "LOJA";
  try {
    c.LoadFromIni("/nao/existe.ini");
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Arquivo: /nao/existe.ini não encontrado.");
  }
  EXPECT_EQ(c.Emit.xNome, "LOJA");
  EXPECT_THROW(c.LoadFromIni(""), std::invalid_argument);
  // A value that is no number clears the model and reports false, never reads as zero.
  EXPECT_FALSE(c.LoadFromIni("[Produto001]\nCodigo=1\nValorUnitario=12,3x\n"));
  EXPECT_TRUE(c.Det.empty());
  EXPECT_TRUE(c.Emit.xNome.empty());
  // An impossible date is treated like a malformed number: day 32 of month 13 makes the load
  // return false.
  EXPECT_FALSE(c.LoadFromIni("[Identificacao]\ndEmi=32/13/2024\n"));
}

TEST(CFeIni, DataEHoraEArquivo) {
  testing_support::TempDir dir;
  const std::string arq = (dir.path() / "venda.ini").string();
  testing_support::writeFile(arq, "[Identificacao]\ndhEmi=05/03/2024 14:35:10\n[Destinatario]\nCPF=12345678909\n");
  TCFe c;
  // The same method takes a path or the INI text itself; here the path of an existing file makes
  // it read the content. Dates are day first, so 05/03 is 5 March.
  ASSERT_TRUE(c.LoadFromIni(arq));
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(c.ide.dhEmi, (rtl::DateTime{{2024, 3, 5}, {14, 35, 10}}));
  EXPECT_EQ(c.Dest.CNPJCPF, "12345678909");
}
