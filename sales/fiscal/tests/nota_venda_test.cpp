// The note of a sale as the mapping fills it: taxes, totals, split freight, bar codes,
// payments and the record checks, for the NF-e and the NFC-e.
#include <gtest/gtest.h>

#include "BaseFiscal.h"
#include "fiscal/lookups/RUDaIBPTax.h"
#include "sales/fiscal/NotaVenda.h"

namespace {

using rtl::Decimal;
using vendas::fiscal::DadosNota;
using vendas::fiscal::MontaNotaVenda;
using vendas::fiscal::ParadaEmissao;

// Dereferences the parse result without testing it, so t has to be a plain decimal literal with a
// dot, such as "12.5".
Decimal D(const char* t) { return *Decimal::parsePlain(t); }

class NotaVenda : public BaseFiscal {
 protected:
  // The base set-up runs first, then the IBPTax file is opened from pasta_. ASSERT_TRUE is fatal
  // in SetUp, so a missing table keeps the test body from running instead of failing later at the
  // NCM check.
  void SetUp() override {
    BaseFiscal::SetUp();
    ASSERT_TRUE(ibpt_.AbrirTabela(pasta_ / "TabelaIBPTaxSP26.1.A.csv"));
  }
  // Data for an NF-e by default; pass 65 for an NFC-e. The PIS and COFINS rates and the technical
  // responsible are read from the database at this call, so a test has to write its settings
  // before calling it. The IBPTax pointer refers to the fixture's own table, so the result must
  // not outlive the test.
  DadosNota dados(int modelo = 55) {
    DadosNota d;
    d.modelo = modelo;
    d.nNF = 42;
    d.cNF = 31415926;
    d.agora = agora_;
    d.naturezaOperacao = "VENDA DE MERCADORIA";
    d.aliquotaPIS = vendas::fiscal::AliquotaPIS(c());
    d.aliquotaCOFINS = vendas::fiscal::AliquotaCOFINS(c());
    d.respTec = vendas::fiscal::ResponsavelTecnicoInstalacao(c());
    d.ibpt = &ibpt_;
    return d;
  }
  // Maps the sale numero of document "NC" into a fresh note, so nothing is left from an earlier
  // mapping. A ParadaEmissao passes through to the caller. Payments are not filled here; a test
  // that needs them calls PagamentosNota on the result.
  fiscal::TNFe monta(const std::string& numero, const DadosNota& d) {
    fiscal::TNFe n;
    MontaNotaVenda(c(), "NC", numero, d, n);
    return n;
  }
  // Gives the message with which the issue stopped, or an empty string when the note was mapped.
  // Any other exception type escapes and fails the test.
  std::string parada(const std::string& numero, const DadosNota& d) {
    try {
      monta(numero, d);
    } catch (const ParadaEmissao& e) {
      return e.what();
    }
    return "";
  }
  fiscal::TRUDaIBPTax ibpt_;
};

// CST 01 is taxed at the rates in force, 0.65 % and 3 % of 100.00. CST 04 leaves both the rate and
// the amount at zero although the settings hold rates, so the CST has to be looked at before the
// settings.
TEST_F(NotaVenda, OwnIcmsAndPisCofinsByTheirCstAndTheRatesSettings) {
  struct Caso {
    const char* cst;
    const char *pPIS, *vPIS, *pCOFINS, *vCOFINS;
  } casos[] = {{"01", "0.65", "0.65", "3.00", "3.00"}, {"04", "0", "0", "0", "0"}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.cst);
    const auto p = produtoFiscal("PASTILHA " + std::string(k.cst));
    // The CST belongs to the product record and is changed before the sale is mapped.
    c().execute("UPDATE tproduto SET CSTpiscofins = :pC WHERE Controle = :pP", {{"pC", std::string(k.cst)}, {"pP", p}});
    const auto n = monta(venda(clienteFiscal(), {{p, "100.00"}}), dados());
    const auto& imp = n.Det[0].Imposto;
    EXPECT_EQ(imp.ICMS.CST, fiscal::cst00);
    EXPECT_EQ(imp.ICMS.vBC, D("100.00"));
    EXPECT_EQ(imp.ICMS.vICMS, D("18.00"));
    EXPECT_EQ(imp.PIS.pPIS, D(k.pPIS));
    EXPECT_EQ(imp.PIS.vPIS, D(k.vPIS));
    EXPECT_EQ(imp.COFINS.pCOFINS, D(k.pCOFINS));
    EXPECT_EQ(imp.COFINS.vCOFINS, D(k.vCOFINS));
    EXPECT_EQ(n.Total.ICMSTot.vICMS, D("18.00"));
    EXPECT_EQ(n.Total.ICMSTot.vPIS, D(k.vPIS));
  }
  // The rates are the installation's settings.
  setConfig("NFeAliquotaPIS", "1.65");
  setConfig("NFeAliquotaCOFINS", "7.60");
  // dados() is called again after the settings changed, which is how the new rates reach the note:
  // 1.65 % and 7.60 % of 100.00.
  const auto n = monta(venda(clienteFiscal(), {{produtoFiscal("DISCO"), "100.00"}}), dados());
  EXPECT_EQ(n.Det[0].Imposto.PIS.vPIS, D("1.65"));
  EXPECT_EQ(n.Det[0].Imposto.COFINS.vCOFINS, D("7.60"));
}

TEST_F(NotaVenda, SubstitutionItemAndTheTotalThatIncludesFreightInsuranceStAndIpi) {
  // The last two arguments are extra columns and their values in the same order: a margin of 40,
  // IPI CST 50 and an IPI rate of 2.
  const auto p = produtoFiscal("AMORTECEDOR", "87083090", "00 - MERCADORIA", ", MVA, CSTipi, IPI", ", 40, '50', 2");
  // With ST set the item is expected under CFOP 5403 and CST 10, where a plain taxed item gets CST
  // 00.
  c().execute("UPDATE tproduto SET ST = 'SIM' WHERE Controle = :pP", {{"pP", p}});
  // Freight 10, insurance 5, IPI 2 and others 1 are amounts on the sale itself. The IPI is also
  // derived from the product, 2 % of 100.00, and the total must count it once.
  const auto numero = venda(clienteFiscal(), {{p, "100.00"}}, ", Frete, Seguro, IPI, Outros", ", 10, 5, 2, 1");
  const auto n = monta(numero, dados());
  const auto& icms = n.Det[0].Imposto.ICMS;
  EXPECT_EQ(n.Det[0].Prod.CFOP, "5403");
  EXPECT_EQ(icms.CST, fiscal::cst10);
  // The own ICMS is declared and deducted at the internal rate: 18 % of 140,00 - 18,00.
  EXPECT_EQ(icms.vBC, D("100.00"));
  EXPECT_EQ(icms.vICMS, D("18.00"));
  // 100.00 plus the 40 % margin. Freight, insurance, IPI and others are not in this base; with
  // them the tax below would be higher than 7.20.
  EXPECT_EQ(icms.vBCST, D("140.00"));
  EXPECT_EQ(icms.vICMSST, D("7.20"));
  EXPECT_EQ(icms.pMVAST, D("40"));
  EXPECT_TRUE(icms.pRedBCST.isZero());  // the base is not reduced
  // Insurance on the item as freight is; IPI in the item's group from the product.
  EXPECT_EQ(n.Det[0].Prod.vSeg, D("5.00"));
  EXPECT_EQ(n.Det[0].Imposto.IPI.CST, fiscal::ipi50);
  EXPECT_EQ(n.Det[0].Imposto.IPI.vIPI, D("2.00"));
  const auto& t = n.Total.ICMSTot;
  EXPECT_EQ(t.vST, D("7.20"));
  // Declared in the totals but not added to the note's value: the own ICMS is already inside the
  // price, so the sum below has no 18.00.
  EXPECT_EQ(t.vICMS, D("18.00"));
  EXPECT_EQ(t.vSeg, D("5.00"));
  EXPECT_EQ(t.vIPI, D("2.00"));
  // 100 + 10 freight + 5 insurance + 1 others + 7.20 ST + 2 IPI
  EXPECT_EQ(t.vNF, D("125.20"));
}

TEST_F(NotaVenda, FreightAndOthersSplitAtTwoDecimalsWithTheRemainderOnTheLast) {
  const auto p = produtoFiscal("FILTRO");
  const auto numero =
      venda(clienteFiscal(), {{p, "10.00"}, {p, "10.00"}, {p, "10.00"}}, ", Frete, Outros", ", 10.00, 1.00");
  const auto n = monta(numero, dados());
  // Fatal on purpose, since the loop below indexes three items.
  ASSERT_EQ(n.Det.Count(), 3u);
  const char* fretes[] = {"3.33", "3.33", "3.34"};
  const char* outros[] = {"0.33", "0.33", "0.34"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(n.Det[i].Prod.vFrete, D(fretes[i]));
    EXPECT_EQ(n.Det[i].Prod.vOutro, D(outros[i]));
  }
  EXPECT_EQ(n.Total.ICMSTot.vFrete, D("10.00"));
  // A zero amount still gives one entry for each line, so the result can be indexed by line
  // number.
  EXPECT_EQ(vendas::fiscal::Rateio(D("0"), 2), (std::vector<Decimal>{D("0"), D("0")}));
  // Fewer cents than lines: some lines get nothing, none a negative amount.
  std::vector<Decimal> dozeLinhas(11, D("0"));
  dozeLinhas.push_back(D("0.10"));
  EXPECT_EQ(vendas::fiscal::Rateio(D("0.10"), 12), dozeLinhas);
}

TEST_F(NotaVenda, BarCodeThatIsNotAValidGtinIsWrittenAsWithout) {
  // The check digit decides between the first two codes. For 789123456789 the digits weighted 1
  // and 3 in turn add up to 36 + 99 = 135, so the digit that completes 140 is 5: the code ending
  // in 5 is kept and the one ending in 0 is not. "123" has no GTIN length, and the text "SEM GTIN"
  // stored in the record comes out unchanged.
  struct Caso {
    const char* barras;  // nullptr: NULL
    const char* cEAN;
  } casos[] = {{"7891234567895", "7891234567895"}, {"7891234567890", "SEM GTIN"}, {"123", "SEM GTIN"},
               {nullptr, "SEM GTIN"}, {"SEM GTIN", "SEM GTIN"}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.barras ? k.barras : "NULL");
    const auto p = produtoFiscal("VELA");
    db::Params pp;
    pp.set("pP", p);
    // A null pointer cannot be made into a std::string, so the NULL case is bound separately.
    if (k.barras) pp.set("pB", std::string(k.barras)); else pp.set("pB", nullptr);
    c().execute("UPDATE tproduto SET CodigoBarras = :pB WHERE Controle = :pP", pp);
    const auto n = monta(venda(clienteFiscal(), {{p, "10.00"}}), dados());
    EXPECT_EQ(n.Det[0].Prod.cEAN, k.cEAN);
    EXPECT_EQ(n.Det[0].Prod.cEANTrib, k.cEAN);
  }
}

TEST_F(NotaVenda, ApproximateTaxNoteAndTechnicalResponsibleFromSettings) {
  setConfig("ResponsavelTecnicoCNPJ", "99.888.777/0001-66");
  setConfig("ResponsavelTecnicoContato", "SUPORTE DA LOJA");
  setConfig("ResponsavelTecnicoEmail", "suporte@loja.com.br");
  setConfig("ResponsavelTecnicoFone", "(11) 5555-0000");
  const auto pneu = produtoFiscal("PNEU", "40111000");
  // The settings are written above before dados() reads them. The sale's own remark follows the
  // approximate tax text in the same field.
  const auto n = monta(venda(clienteFiscal(), {{pneu, "200.00"}}), dados());
  // Federal 10 % of 200; no state or municipal part.
  EXPECT_EQ(n.InfAdic.infCpl, "Trib aprox R$: 20,00 Fed Fonte: " + ibpt_.Fonte + " AB12CD. OBS DA VENDA");
  // The CNPJ and the telephone go into the note as digits, without the punctuation of the setting;
  // the contact and the e-mail go as they were typed.
  EXPECT_EQ(n.infRespTec.CNPJ, "99888777000166");
  EXPECT_EQ(n.infRespTec.xContato, "SUPORTE DA LOJA");
  EXPECT_EQ(n.infRespTec.email, "suporte@loja.com.br");
  EXPECT_EQ(n.infRespTec.fone, "1155550000");
}

// The sale is worth 100.00 and 110.00 was paid. With the flag false each payment keeps its own
// amount and the excess of 10.00 becomes change; with it true one entry carries the note's value
// and there is no change.
TEST_F(NotaVenda, PaymentsWithChangeOrOneEntryForTheWholeNote) {
  const auto numero = venda(clienteFiscal(), {{produtoFiscal("BATERIA"), "100.00"}});
  pagamento(numero, "CARTAO DE CREDITO", "50.00");
  pagamento(numero, "DINHEIRO", "60.00");
  auto n = monta(numero, dados());
  vendas::fiscal::PagamentosNota(c(), "NC", numero, false, n);
  ASSERT_EQ(n.pag.Count(), 2u);
  // Cash comes out first although the card payment was recorded first, so the order of recording
  // is not the order in the note.
  EXPECT_EQ(n.pag[0].tPag, fiscal::fpDinheiro);
  EXPECT_EQ(n.pag[0].vPag, D("60.00"));
  EXPECT_EQ(n.pag[1].tPag, fiscal::fpCartaoCredito);
  EXPECT_EQ(n.pag.vTroco, D("10.00"));

  // Mapped anew, so that the two entries written into n above are not in this note.
  auto um = monta(numero, dados());
  vendas::fiscal::PagamentosNota(c(), "NC", numero, true, um);
  ASSERT_EQ(um.pag.Count(), 1u);
  // The single entry takes the form of the first payment in the note's order, here cash, with
  // 100.00 rather than the 60.00 paid in cash.
  EXPECT_EQ(um.pag[0].tPag, fiscal::fpDinheiro);
  EXPECT_EQ(um.pag[0].vPag, D("100.00"));
  EXPECT_TRUE(um.pag.vTroco.isZero());

  const auto semPagamento = venda(clienteFiscal(), {{produtoFiscal("BATERIA 2"), "100.00"}});
  auto s = monta(semPagamento, dados());
  // A sale without payments stops here and not in the mapping, which has just succeeded for it.
  EXPECT_THROW(vendas::fiscal::PagamentosNota(c(), "NC", semPagamento, false, s), ParadaEmissao);
  // An unknown form of payment is mapped to the general code and does not stop the issue.
  EXPECT_EQ(vendas::fiscal::FormaPagamentoFiscal("QUALQUER"), fiscal::fpOutro);
}

TEST_F(NotaVenda, NfceKeepsServicesAsIssqnItemsAtTheirOwnValues) {
  auto d = dados(65);
  // Asks for the service lines to stay in this note beside the goods.
  d.servicosJuntos = true;
  const auto g = produtoFiscal("OLEO");
  const auto s = produtoFiscal("TROCA DE OLEO", "0107", "09 - SERVICOS");
  // For a service the ICMS column serves as the ISS rate: 2 % of 15.00 is the 0.30 expected below.
  c().execute("UPDATE tproduto SET ICMS = 2 WHERE Controle = :pP", {{"pP", s}});
  const auto numero = venda(clienteFiscal(), {{g, "20.00"}, {g, "30.00"}, {s, "15.00", "0", "09"}});
  const auto n = monta(numero, d);
  ASSERT_EQ(n.Det.Count(), 3u);
  const auto& iss = n.Det[2].Imposto.ISSQN;
  EXPECT_EQ(iss.cSitTrib, fiscal::ISSQNcSitTribISENTA);
  EXPECT_EQ(iss.vBC, D("15.00"));
  EXPECT_EQ(iss.vISSQN, D("0.30"));
  // The service code sits in the product's NCM column: "0107" becomes "01.07" here, and the item's
  // NCM is filled with zeros.
  EXPECT_EQ(iss.cListServ, "01.07");
  EXPECT_EQ(n.Det[2].Prod.NCM, "00000000");
  // Goods and services are totalled apart, 20.00 + 30.00 and 15.00, and meet again in the note's
  // value of 65.00.
  EXPECT_EQ(n.Total.ICMSTot.vProd, D("50.00"));
  EXPECT_EQ(n.Total.ISSQNtot.vServ, D("15.00"));
  EXPECT_EQ(n.Total.ICMSTot.vNF, D("65.00"));
  EXPECT_EQ(n.Ide.tpImp, fiscal::tiNFCe);
  EXPECT_EQ(n.Transp.modFrete, fiscal::mfSemFrete);
}

TEST_F(NotaVenda, RecordChecksStopTheIssueWithTheirMessage) {
  // Five digits, where a CEST has seven. This case compares the whole message, with its \r line
  // breaks; most of the others look for the part that names the error.
  const auto cest = produtoFiscal("CEST CURTO", "87083090", "00 - MERCADORIA", ", CEST", ", '12345'");
  EXPECT_EQ(parada(venda(clienteFiscal(), {{cest, "10.00"}}), dados()),
            "Produto: CEST CURTO\rErro: campo CEST invalido ou incompleto.\rSolução: corrija no Cadastro de Produtos e "
            "depois tente novamente.");
  const auto semNcm = produtoFiscal("SEM TABELA", "99999999");
  EXPECT_NE(parada(venda(clienteFiscal(), {{semNcm, "10.00"}}), dados()).find("Erro: campo NCM não encontrado na tabela IBPTax."),
            std::string::npos);
  const auto cfop = produtoFiscal("CFOP RUIM");
  // Two digits where a CFOP has four.
  c().execute("UPDATE tproduto SET CFOP = '51' WHERE Controle = :pP", {{"pP", cfop}});
  EXPECT_NE(parada(venda(clienteFiscal(), {{cfop, "10.00"}}), dados()).find("Erro: campo CFOP invalido"),
            std::string::npos);
  // An NFC-e is not issued to a customer of another state.
  const auto ok = produtoFiscal("OK");
  // The same kind of customer is accepted further down with model 55, so it is the model that
  // makes the state matter.
  EXPECT_NE(parada(venda(clienteFiscal("RJ"), {{ok, "10.00"}}), dados(65))
                .find("Erro: é vedada a emissão de NFC-e para cliente de fora do estado."),
            std::string::npos);
  // The NF-e needs the customer's municipality code.
  const auto cli = clienteFiscal();
  // Three digits where the IBGE municipality code has seven.
  c().execute("UPDATE tcli SET CodigoMunicipio = '355' WHERE Controle = :pC", {{"pC", cli}});
  EXPECT_NE(parada(venda(cli, {{ok, "10.00"}}), dados()).find("Erro: campo Codigo do Municipio incompleto ou faltante."),
            std::string::npos);
  // The emitter's and the recipient's columns come from the same read, each its own.
  const auto n = monta(venda(clienteFiscal("RJ"), {{ok, "10.00"}}), dados());
  EXPECT_EQ(n.Emit.EnderEmit.xLgr + "|" + n.Emit.EnderEmit.nro + "|" + n.Emit.EnderEmit.UF + "|" + n.Emit.xNome,
            "RUA DAS FLORES|100|SP|AUTO PECAS TESTE LTDA");
  EXPECT_EQ(n.Dest.EnderDest.xLgr + "|" + n.Dest.EnderDest.nro + "|" + n.Dest.EnderDest.UF + "|" + n.Dest.xNome,
            "RUA A|10|RJ|CLIENTE DE TESTE");
  // A sale that is not there, and then a company not registered, stop first.
  const auto semEmpresa = venda(clienteFiscal(), {{ok, "10.00"}});
  // The company is still registered at this point, so this message can come from the missing sale
  // alone. The company is deleted afterwards, as the last step, because the mappings above need
  // it.
  EXPECT_EQ(parada("999999", dados()), "Venda não localizada.");
  c().execute("DELETE FROM tempresa");
  EXPECT_EQ(parada(semEmpresa, dados()), "Cadastro da empresa não localizado.");
}

// A customer in RJ buying from a company in SP turns the leading 5 of the CFOP into 6 and opens
// the group for the destination state: 2 % of 100.00 for the poverty fund and the rate difference
// as ICMS.
TEST_F(NotaVenda, InterstateFinalConsumerGetsTheOtherStateCfopAndTheDifference) {
  const auto n = monta(venda(clienteFiscal("RJ"), {{produtoFiscal("RADIADOR"), "100.00"}}), dados());
  EXPECT_EQ(n.Ide.idDest, fiscal::doInterestadual);
  EXPECT_EQ(n.Det[0].Prod.CFOP, "6102");
  const auto& u = n.Det[0].Imposto.ICMSUFDest;
  EXPECT_EQ(u.vBCUFDest, D("100.00"));
  EXPECT_EQ(u.vFCPUFDest, D("2.00"));
  EXPECT_EQ(u.vICMSUFDest, D("8.00"));  // 20 % − 12 %
}

// The weights of the volume are optional: an empty answer is no weight; a text that is
// not a number stops the issue.
TEST_F(NotaVenda, WeightPromptsTakeAnEmptyAnswerAsNoWeight) {
  const auto p = produtoFiscal("DISCO DE FREIO");
  // The expected stop message comes last and is empty when the note goes through. Comma and dot
  // are both read as the decimal separator: "12,5" is 12.5 and "13.250" is 13.25, not thirteen
  // thousand.
  struct Caso {
    const char *liquido, *bruto, *pesoL, *pesoB, *parada;
  } casos[] = {
      {"", "", "0", "0", ""},
      {"12,5", "", "12.5", "0", ""},
      {"", "13.250", "0", "13.25", ""},
      {"doze", "", "0", "0", "'doze' não é um valor numérico válido."},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.liquido) + "/" + k.bruto);
    const auto numero = venda(clienteFiscal(), {{p, "100.00"}});
    // The freight type is set on the sale before mapping, so that the note has a volume whose
    // weights are asked for.
    c().execute("UPDATE tvenda SET TipoFrete = '0' WHERE Numero = :pN", {{"pN", numero}});
    s_.clear();
    // Answers are queued in the order of the prompts, net weight first and gross weight second;
    // swapping the two lines would swap the weights.
    s_.queueInput(std::string(k.liquido));
    s_.queueInput(std::string(k.bruto));
    if (*k.parada) {
      EXPECT_EQ(parada(numero, dados()), k.parada);
      continue;
    }
    const auto n = monta(numero, dados());
    ASSERT_EQ(n.Transp.Vol.Count(), 1u);
    EXPECT_EQ(n.Transp.Vol[0].pesoL, D(k.pesoL));
    EXPECT_EQ(n.Transp.Vol[0].pesoB, D(k.pesoB));
  }
}

}  // namespace
