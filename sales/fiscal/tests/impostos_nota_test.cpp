// The taxes of a sale's note by regime, CST or CSOSN, origin, destination, contributor,
// substitution, freight, insurance, IPI and discount: each case a saved sale issued end to
// end against the loopback authority and its rules, the archived note checked item by
// item, its signature verified with xmlsec1.
#include <gtest/gtest.h>

#include "BaseFiscal.h"
#include "fiscal/nfe/tests/RegrasAutoridade.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "platform/testing/template.h"
#include "sales/fiscal/ArquivoFiscal.h"

namespace {

using rtl::Decimal;
using vendas::fiscal::EmiteNotaVenda;
using vendas::fiscal::Resultado;

// Turns a table text into a Decimal for an exact comparison. The parsed result is used without a
// check, so the text must be a plain decimal with a point, such as "7.20".
Decimal D(const char* t) { return *Decimal::parsePlain(t); }

// Fixture for the table of tax cases. It adds Bahia to the state table, builds customers by state
// and contributor status, and checks the signature of an archived note with an outside tool.
class ImpostosNota : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    // The installation's state table has every state; Bahia is the one of the 7 % rate.
    c().execute("INSERT INTO testado (Estado, Icms, Icms1, FCP) VALUES ('BA', 19, 12, 1)");
  }
  // Returns the key of a new customer in the given state. Bahia starts as a customer of RJ whose
  // address is then rewritten to Salvador, because the state, the city and the municipality code
  // have to agree.
  std::int64_t cliente(const std::string& uf, bool contribuinte) {
    const auto k = clienteFiscal(uf == "BA" ? "RJ" : uf);
    if (uf == "BA")
      c().execute("UPDATE tcli SET Estado = 'BA', Cidade = 'SALVADOR', CodigoMunicipio = '2927408' WHERE Controle = :pK",
                  {{"pK", k}});
    // A contributor is a company with a CNPJ and a state registration. The expected values depend
    // on it: the same 100.00 sent to RJ carries destination ICMS for a consumer and none for a
    // contributor.
    if (contribuinte)
      c().execute("UPDATE tcli SET Pessoa = 'J', CpfCnpj = '11444777000161', RgInscEst = '81234567' WHERE Controle = :pK",
                  {{"pK", k}});
    return k;
  }
  // Writes the note to a file for xmlsec1 and returns whether the command succeeded. The file name
  // is fixed, so each call overwrites the note of the previous case.
  bool assinaturaConfere(const std::string& xml) {
    const std::string arquivo = (amb_.inst.dir / "nota-assinada.xml").string();
    testing_support::writeFile(arquivo, xml);
    // Without --id-attr the tool would not know that Id on infNFe is an XML ID, and the
    // signature's reference to that element could not be resolved. The public key comes from the
    // test client certificate.
    return fiscal_teste::Executar("xmlsec1 --verify --pubkey-cert-pem " + fiscal_teste::Certs().clienteCert +
                                  " --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe " + arquivo + " 2>/dev/null");
  }
};

// One sale and the tax values its note must carry. The line total is already net of the discount:
// 100.00 with a discount of 10 still gives a base and a note total of 100.00, and the NFC-e line
// of 90.00 with a discount of 10 gives a base of 90.00 and ICMS of 16.20.
struct Caso {
  const char* nome;
  int modelo;
  const char* regime;  // "03 - REGIME NORMAL" or "01 - SIMPLES NACIONAL"
  const char* cst;     // the product's CST or CSOSN; the company's substitution code when `st`
  char origem;
  const char* uf;
  bool contribuinte, st;
  const char *total, *desconto, *frete, *seguro, *ipi;  // ipi: the product's rate, CST 50
  // The item's groups as written and the note's total.
  const char *vBC, *pICMS, *vICMS, *vBCST, *vICMSST, *vFCPUFDest, *vICMSUFDest, *vIPI, *vNF;
};

// Written as they stand into tempresa.RegimeTributario, so the text has to match what the issue
// expects to read there. The short names keep the table's columns aligned.
constexpr const char* N = "03 - REGIME NORMAL";
constexpr const char* S = "01 - SIMPLES NACIONAL";

// clang-format off
const Caso kCasos[] = {
  // nome                                  mod reg cst    org uf    contr  st     total     desc   frete  seg   ipi    vBC      pICMS  vICMS   vBCST    vICMSST vFCPUF vICMSUF vIPI   vNF
  {"00 interna",                           55, N, "00",   '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "100.00", "18", "18.00", "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"20 interna",                           55, N, "20",   '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "100.00", "18", "18.00", "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"51 interna",                           55, N, "51",   '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "100.00", "18", "18.00", "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"90 interna",                           55, N, "90",   '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "100.00", "18", "18.00", "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"40 isenta",                            55, N, "40",   '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"41 não tributada",                     55, N, "41",   '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"50 suspensão",                         55, N, "50",   '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"60 peça revendida",                    55, N, "60",   '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"10 substituição interna",              55, N, "10",   '0', "SP", false, true,  "100.00", "0",   "0",   "0",  "",    "100.00", "18", "18.00", "140.00", "7.20", "0",   "0",    "0",   "107.20"},
  {"30 substituição sem própria",          55, N, "30",   '0', "SP", false, true,  "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "140.00", "7.20", "0",   "0",    "0",   "107.20"},
  {"70 substituição interna",              55, N, "70",   '0', "SP", false, true,  "100.00", "0",   "0",   "0",  "",    "100.00", "18", "18.00", "140.00", "7.20", "0",   "0",    "0",   "107.20"},
  {"60 com ST já retida",                  55, N, "60",   '0', "SP", false, true,  "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"00 a consumidor do RJ",                55, N, "00",   '0', "RJ", false, false, "150.00", "0",   "0",   "0",  "",    "150.00", "12", "18.00", "0",     "0",    "3.00", "12.00", "0",  "150.00"},
  {"00 importada a consumidor do RJ",      55, N, "00",   '1', "RJ", false, false, "100.00", "0",   "0",   "0",  "",    "100.00", "4",  "4.00",  "0",     "0",    "2.00", "16.00", "0",  "100.00"},
  {"00 a contribuinte do RJ",              55, N, "00",   '0', "RJ", true,  false, "100.00", "0",   "0",   "0",  "",    "100.00", "12", "12.00", "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"00 a consumidor da BA",                55, N, "00",   '0', "BA", false, false, "100.00", "0",   "0",   "0",  "",    "100.00", "7",  "7.00",  "0",     "0",    "1.00", "12.00", "0",  "100.00"},
  {"60 a consumidor do RJ",                55, N, "60",   '0', "RJ", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"40 a consumidor do RJ",                55, N, "40",   '0', "RJ", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"10 substituição a contribuinte do RJ", 55, N, "10",   '0', "RJ", true,  true,  "100.00", "0",   "0",   "0",  "",    "100.00", "12", "12.00", "140.00", "16.00", "0",  "0",    "0",   "116.00"},
  {"00 com frete",                         55, N, "00",   '0', "SP", false, false, "100.00", "0",   "10",  "0",  "",    "100.00", "18", "18.00", "0",     "0",    "0",   "0",    "0",   "110.00"},
  {"00 com seguro",                        55, N, "00",   '0', "SP", false, false, "100.00", "0",   "0",   "5",  "",    "100.00", "18", "18.00", "0",     "0",    "0",   "0",    "0",   "105.00"},
  {"00 com IPI",                           55, N, "00",   '0', "SP", false, false, "100.00", "0",   "0",   "0",  "10",  "100.00", "18", "18.00", "0",     "0",    "0",   "0",    "10.00", "110.00"},
  {"00 com desconto",                      55, N, "00",   '0', "SP", false, false, "100.00", "10",  "0",   "0",  "",    "100.00", "18", "18.00", "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"00 com tudo",                          55, N, "00",   '0', "SP", false, false, "100.00", "10",  "10",  "5",  "5",   "100.00", "18", "18.00", "0",     "0",    "0",   "0",    "5.00", "120.00"},
  {"10 com frete, seguro e IPI",           55, N, "10",   '0', "SP", false, true,  "100.00", "0",   "10",  "5",  "2",   "100.00", "18", "18.00", "140.00", "7.20", "0",   "0",    "2.00", "124.20"},
  {"101 com crédito",                      55, S, "101",  '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"102",                                  55, S, "102",  '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"103",                                  55, S, "103",  '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"300",                                  55, S, "300",  '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"400",                                  55, S, "400",  '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"500",                                  55, S, "500",  '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"900 sem substituição",                 55, S, "900",  '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"201 substituição",                     55, S, "201",  '0', "SP", false, true,  "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "140.00", "7.20", "0",   "0",    "0",   "107.20"},
  {"202 substituição",                     55, S, "202",  '0', "SP", false, true,  "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "140.00", "7.20", "0",   "0",    "0",   "107.20"},
  {"203 substituição",                     55, S, "203",  '0', "SP", false, true,  "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "140.00", "7.20", "0",   "0",    "0",   "107.20"},
  {"900 com substituição",                 55, S, "900",  '0', "SP", false, true,  "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "140.00", "7.20", "0",   "0",    "0",   "107.20"},
  {"102 a consumidor do RJ",               55, S, "102",  '0', "RJ", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"201 a contribuinte do RJ",             55, S, "201",  '0', "RJ", true,  true,  "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "140.00", "16.00", "0",  "0",    "0",   "116.00"},
  {"NFC-e 00",                             65, N, "00",   '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "100.00", "18", "18.00", "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"NFC-e 60",                             65, N, "60",   '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
  {"NFC-e 00 com desconto",                65, N, "00",   '0', "SP", false, false, "90.00",  "10",  "0",   "0",  "",    "90.00",  "18", "16.20", "0",     "0",    "0",   "0",    "0",   "90.00"},
  {"NFC-e 102",                            65, S, "102",  '0', "SP", false, false, "100.00", "0",   "0",   "0",  "",    "0",      "0",  "0",     "0",     "0",    "0",   "0",    "0",   "100.00"},
};
// clang-format on

TEST_F(ImpostosNota, CadaCasoTemOsGruposDoItemETotaisQueSomamOsItensEEAceitoPelaAutoridade) {
  // Each case saves its own product, customer and sale in the same database, so the note numbers
  // run on from case to case. A failed EXPECT leaves the loop running, and SCOPED_TRACE names the
  // case it belongs to.
  for (const Caso& k : kCasos) {
    SCOPED_TRACE(k.nome);
    // The regime and the substitution code belong to the company, not to the sale, so they are
    // rewritten before each issue. The CST is also stored as CSOSNst in the normal regime cases,
    // which keeps a code of an earlier case from staying behind.
    c().execute("UPDATE tempresa SET RegimeTributario = :pR, CSOSNst = :pC",
                {{"pR", std::string(k.regime)}, {"pC", std::string(k.cst)}});
    const auto p = produtoFiscal(std::string("PECA ") + k.nome);
    // The MVA of 40 is set for every product but shows in the result only where substitution is
    // charged: 100.00 plus 40 % gives the base 140.00. An empty ipi in the table leaves CSTipi
    // blank and the rate 0, otherwise the product gets CST 50 and the rate.
    c().execute("UPDATE tproduto SET CST = :pC, Origem = :pO, ST = :pS, MVA = 40, CSTipi = :pCI, IPI = :pI "
                "WHERE Controle = :pP",
                {{"pC", std::string(k.cst)},
                 {"pO", std::string(1, k.origem)},
                 {"pS", std::string(k.st ? "SIM" : "NAO")},
                 {"pCI", std::string(*k.ipi ? "50" : "")},
                 {"pI", std::string(*k.ipi ? k.ipi : "0")},
                 {"pP", p}});
    // The last two arguments are pasted into the sale's INSERT as extra columns and their values.
    // Freight 10 and insurance 5, for example, become ", Frete, Seguro" and ", 10, 5".
    const auto numero = venda(cliente(k.uf, k.contribuinte), {{p, k.total, k.desconto}}, ", Frete, Seguro",
                              std::string(", ") + k.frete + ", " + k.seguro);
    // The sale is paid with the expected note total, which includes the substitution ICMS, IPI,
    // freight and insurance, and not with the line total.
    pagamento(numero, "DINHEIRO", k.vNF);
    s_.clear();
    s_.queueAnswer(ui::Answer::Yes);
    // The NFC-e issue also takes a typed input, left blank here. The answers have to be queued
    // before the call because the issue runs to its end without returning to the test.
    if (k.modelo == 65) s_.queueInput(std::string());
    const Resultado r = EmiteNotaVenda(c(), amb_.nfe, pedido(k.modelo, numero));
    // Messages collected by the loopback authority are reported as failures of their own, so a
    // broken rule shows its text even when the result is the expected one.
    for (const auto& e : amb_.estado.Erros()) ADD_FAILURE() << e;
    EXPECT_EQ(r, Resultado::Emitida) << s_.lastText();
    // The note is read back from the archive under the document name of its model, so the checks
    // below see what was stored and not what the component still holds in memory.
    const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero, k.modelo == 65 ? "NFC-E" : "NF-E");
    if (r != Resultado::Emitida || !a) continue;  // the next case still runs
    EXPECT_TRUE(assinaturaConfere(a->xml));
    // The issue used this same component. Clearing it first makes index 0 the archived note and
    // not the one left from the sending.
    amb_.nfe.NotasFiscais.Clear();
    // An ASSERT ends the whole test, not just this case. Going on would index a note that was not
    // loaded.
    ASSERT_EQ(amb_.nfe.NotasFiscais.LoadFromString(a->xml), 1);
    const fiscal::TNFe& n = amb_.nfe.NotasFiscais[0].NFe();
    ASSERT_EQ(n.Det.Count(), 1u);
    const auto& imp = n.Det[0].Imposto;
    // Own ICMS. An internal sale of 100.00 at 18 % gives 18.00, and 150.00 to a consumer in RJ at
    // 12 % gives 18.00 too. Origin 1 sent to another state drops to 4 %, and Bahia to 7 %. Exempt,
    // already retained and Simples cases expect zeros.
    EXPECT_EQ(imp.ICMS.vBC, D(k.vBC));
    EXPECT_EQ(imp.ICMS.pICMS, D(k.pICMS));
    EXPECT_EQ(imp.ICMS.vICMS, D(k.vICMS));
    // Substitution works on the base with the margin: 140.00 at 18 % is 25.20, less the own 18.00
    // leaves 7.20. To a contributor in RJ it is 140.00 at 20 %, 28.00, less 12.00, which leaves
    // 16.00. CST 30 and the Simples codes write no own ICMS, yet the 18.00 is still deducted.
    EXPECT_EQ(imp.ICMS.vBCST, D(k.vBCST));
    EXPECT_EQ(imp.ICMS.vICMSST, D(k.vICMSST));
    // Destination share for a consumer in another state. Bahia has an internal rate of 19 and an
    // FCP of 1 in the row inserted by SetUp, so 100.00 gives 1.00 of FCP and 19 - 7 = 12 %, that
    // is 12.00. The 150.00 to RJ gives 3.00 and, at 20 - 12 = 8 %, 12.00.
    EXPECT_EQ(imp.ICMSUFDest.vFCPUFDest, D(k.vFCPUFDest));
    EXPECT_EQ(imp.ICMSUFDest.vICMSUFDest, D(k.vICMSUFDest));
    EXPECT_EQ(imp.IPI.vIPI, D(k.vIPI));
    // Freight, insurance and discount are entered on the sale or its line and must reach the item
    // itself, since the note's totals are sums of the items.
    EXPECT_EQ(n.Det[0].Prod.vFrete, D(k.frete));
    EXPECT_EQ(n.Det[0].Prod.vSeg, D(k.seguro));
    EXPECT_EQ(n.Det[0].Prod.vDesc, D(k.desconto));
    const auto& t = n.Total.ICMSTot;
    // With a single item the totals must equal that item's values. Comparing the two parts of the
    // note, and not the table again, catches a total computed by a separate route.
    EXPECT_EQ(t.vBC, imp.ICMS.vBC);
    EXPECT_EQ(t.vICMS, imp.ICMS.vICMS);
    EXPECT_EQ(t.vST, imp.ICMS.vICMSST);
    EXPECT_EQ(t.vICMSUFDest, imp.ICMSUFDest.vICMSUFDest);
    EXPECT_EQ(t.vIPI, imp.IPI.vIPI);
    // The total adds to the net line what is charged on top of it. With freight 10, insurance 5,
    // IPI 2.00 and substitution 7.20, a line of 100.00 comes to 124.20. The own ICMS is inside the
    // price and adds nothing.
    EXPECT_EQ(t.vNF, D(k.vNF));
  }
}

// Every line of an NFC-e is an item: charges are split over the items written, and a line
// whose product was deleted stops the issue before a number is drawn, naming it.
TEST_F(ImpostosNota, TodaLinhaDaNFCeEUmItemEAsDespesasSeRateiamPelosItensEscritos) {
  // Runs two sales over the same three products: one complete, with other charges to split, and
  // one whose third product is deleted after the sale was saved.
  const auto a = produtoFiscal("FILTRO DE AR"), b = produtoFiscal("FILTRO DE OLEO"), x = produtoFiscal("FILTRO REMOVIDO");
  // The lines add up to 63.00 and the other charges of 3 bring the sale to the 66.00 that is paid.
  const auto completa = venda(cliente("SP", false), {{a, "20.00"}, {b, "20.00"}, {x, "23.00"}}, ", Outros", ", 3");
  pagamento(completa, "DINHEIRO", "66.00");
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string());
  ASSERT_EQ(EmiteNotaVenda(c(), amb_.nfe, pedido(65, completa)), Resultado::Emitida) << s_.lastText();
  for (const auto& e : amb_.estado.Erros()) ADD_FAILURE() << e;
  const auto arq = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", completa, "NFC-E");
  ASSERT_TRUE(arq);
  amb_.nfe.NotasFiscais.Clear();
  ASSERT_EQ(amb_.nfe.NotasFiscais.LoadFromString(arq->xml), 1);
  const fiscal::TNFe& n = amb_.nfe.NotasFiscais[0].NFe();
  ASSERT_EQ(n.Det.Count(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Items are numbered from 1 in the order of the sale's lines, while the list is indexed from
    // 0.
    EXPECT_EQ(n.Det[i].Prod.nItem, i + 1);
    EXPECT_EQ(n.Det[i].Prod.vOutro, D("1.00"));
  }
  EXPECT_EQ(n.Total.ICMSTot.vOutro, D("3.00"));
  EXPECT_EQ(n.Total.ICMSTot.vNF, D("66.00"));

  // The third product is deleted: the sale of 63,00 is never issued as 43,00.
  const auto falta = venda(cliente("SP", false), {{a, "20.00"}, {b, "20.00"}, {x, "23.00"}});
  pagamento(falta, "DINHEIRO", "63.00");
  // Deleted only after the sale and its payment exist, so the line stays in the sale and points to
  // a product that is gone.
  c().execute("DELETE FROM tproduto WHERE Controle = :pP", {{"pP", x}});
  // The first sale of this test has already been sent, so the check compares with this count and
  // not with zero.
  const int envios = amb_.estado.Contar("NFeAutorizacao4");
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string());
  EXPECT_EQ(EmiteNotaVenda(c(), amb_.nfe, pedido(65, falta)), Resultado::Parada);
  // The product row no longer exists, so the name shown has to come from somewhere other than
  // tproduto.
  EXPECT_TRUE(s_.shownContaining("Produto: FILTRO REMOVIDO")) << s_.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), envios);
  // Filtered by this sale's number. A reservation left here would hold a fiscal number for a note
  // that was not sent.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada WHERE NumOrigem = :pN", {{"pN", falta}}), "0");
  // campo gives "<NULL>" for an SQL NULL, which is different from an empty text: the sale was not
  // marked with a fiscal document.
  EXPECT_EQ(campo("SELECT DocFiscal FROM tvenda WHERE Numero = :pN", {{"pN", falta}}), "<NULL>");
}

}  // namespace
