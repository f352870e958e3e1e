// The text builders and value calculators of the DANFE and NFC-e print bases, as tables
// of figures on notes of the NF-e tests.
#include <gtest/gtest.h>

#include "fiscal/impressao/RUDaNFeDANFEClass.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/nfe/tests/NotaTeste.h"

namespace fiscal {
namespace {

using teste::C;

TEST(DANFeTextos, CodigoNomeUnidadesQuantidades) {
  TRUDaNFeDANFEClass d;
  // With bar codes off, or when the bar code reads "SEM GTIN", the product's own code is used;
  // blanks around either value are ignored.
  EXPECT_EQ(d.ManterCodigo("SEM GTIN", " P1 "), "P1");
  d.ImprimeCodigoEan = true;
  EXPECT_EQ(d.ManterCodigo(" SEM GTIN ", "P1"), "P1");
  EXPECT_EQ(d.ManterCodigo("7891234567895", "P1"), "7891234567895");
  EXPECT_EQ(d.ManterNomeImpresso("RAZAO", "FANTASIA"), "RAZAO");
  d.ImprimeNomeFantasia = true;
  EXPECT_EQ(d.ManterNomeImpresso("RAZAO", "FANTASIA"), "FANTASIA");
  // An empty trade name falls back to the legal name even with the option on.
  EXPECT_EQ(d.ManterNomeImpresso("RAZAO", ""), "RAZAO");
  EXPECT_EQ(d.ManterUnidades(" UN ", ""), "UN");
  EXPECT_EQ(d.ManterUnidades("UN", " CX "), "UN\r\nCX");
  EXPECT_EQ(d.ManterQuantidades(C("2"), C("0")), "2,00");
  // The second quantity is left out only when it is zero; an equal one still prints on its own
  // line.
  EXPECT_EQ(d.ManterQuantidades(C("2"), C("2")), "2,00\r\n2,00");
  EXPECT_EQ(d.ManterQuantidades(C("-1.5"), C("0")), "-1,50") << "negative quantities keep the fixed form";
  EXPECT_EQ(d.ManterValoresUnitarios(1234.5, 0), "1.234,50");
  EXPECT_EQ(d.ManterValoresUnitarios(10.5, 1.05), "10,50\r\n1,05");
  EXPECT_EQ(d.TrataDocumento(""), "");
  // The number of digits picks the label and the mask: 11 for CPF, 14 for CNPJ. The leading blank
  // is part of the result, so callers can append it directly.
  EXPECT_EQ(d.TrataDocumento("11144477735"), " CPF: 111.444.777-35");
  EXPECT_EQ(d.TrataDocumento("11222333000181"), " CNPJ: 11.222.333/0001-81");
}

TEST(DANFeTextos, ObservacoesEProcessos) {
  TRUDaNFeDANFEClass d;
  TNFe n = teste::NotaBase();
  struct Caso { const char* fisco; const char* cpl; const char* esperado; };
  // The separator is added only when taxpayer text follows and the tax office's text does not
  // already end in a semicolon: "FISCO" with "X" gives "FISCO; ", while "FISCO;" stays as it is.
  for (const Caso& c : {Caso{"", "X", ""}, Caso{"FISCO", "", "FISCO"}, Caso{"FISCO;", "X", "FISCO;"},
                        Caso{"FISCO", "X", "FISCO; "}}) {
    n.InfAdic.infAdFisco = c.fisco;
    n.InfAdic.infCpl = c.cpl;
    EXPECT_EQ(d.ManterInfAdFisco(n), c.esperado) << c.fisco << "|" << c.cpl;
  }
  n.InfAdic.obsCont.New() = {"A", "x"};
  n.InfAdic.obsCont.New() = {"B", "y"};
  // Entries are joined by a semicolon, and the last one also gets a blank after it, ready for the
  // text that follows.
  EXPECT_EQ(d.ManterInfContr(n), "A: x;B: y; ");
  d.ImprimeInfContr = false;
  EXPECT_EQ(d.ManterInfContr(n), "");
  // Switching off the taxpayer's notes above has no effect on the tax office's.
  n.InfAdic.obsFisco.New() = {"R", "N"};
  EXPECT_EQ(d.ManterObsFisco(n), "R: N; ");
  n.InfAdic.procRef.New() = {"P-1", ipSEFAZ, taNenhum};
  n.InfAdic.procRef.New() = {"P-2", ipJusticaFederal, taNenhum};
  EXPECT_EQ(d.ManterProcreferenciado(n),
            "PROCESSO OU ATO CONCESSÓRIO Nº: P-1 - ORIGEM: SEFAZ;"
            "PROCESSO OU ATO CONCESSÓRIO Nº: P-2 - ORIGEM: JUSTIÇA FEDERAL; ");
}

TEST(DANFeTextos, DescricaoDoItem) {
  TRUDaNFeDANFEClass d;
  TNFe n = teste::NotaCompleta();
  n.Det[0].infAdProd = "LINHA 1;LINHA 2";
  // Keeps the item's specific product details out of the description, so only the name and the
  // additional text are compared.
  d.ImprimeDetalhamentoEspecifico = false;
  EXPECT_EQ(d.ManterXProd(n, 0), "PARAFUSO SEXTAVADO 1\r\nLINHA 1\r\nLINHA 2");
  // An index past the last item gives an empty text, not an error.
  EXPECT_EQ(d.ManterXProd(n, 99), "");
  d.ImprimeXPedNItemPed = true;
  // With line breaks off, the semicolon in the additional text and the join to the order data both
  // turn into " - ".
  d.QuebraLinhaEmDetalhamentos = false;
  EXPECT_EQ(d.ManterXPedNItemPed(n, 0), " - N.Pedido = PED-9  N.Item = 10");
  EXPECT_EQ(d.ManterXProd(n, 0), "PARAFUSO SEXTAVADO 1 - LINHA 1 - LINHA 2 - N.Pedido = PED-9  N.Item = 10");
  // When the additional data is shown separately, nothing is left for the description to append.
  d.ExibeInforAdicProduto = infSeparadamente;
  EXPECT_EQ(d.ManterinfAdProd(n, 0), "");
}

TEST(DANFeTextos, DetalhesEspecificos) {
  TRUDaNFeDANFEClass d;
  TNFe n = teste::NotaCompleta();
  const std::string s = "\r\n";
  EXPECT_EQ(d.ManterVeiculos(n, 0), s + "CHASSI: 9BWZZZ377VT004251" + s + "NOME DA COR: PRATA" + s +
                                        "NÚMERO DE SÉRIE: 123" + s + "COMBUSTÍVEL: 16-ÁLCOOL/GASOLINA" + s +
                                        "NÚMERO DO MOTOR: MOTOR123" + s + "ANO DO MODELO: 2025" + s +
                                        "ANO DE FABRICAÇÃO: 2024" + s);
  TNFe semChassi = n;
  // The chassis decides for the whole block: without it none of the other vehicle lines print.
  semChassi.Det[0].Prod.veicProd.chassi.clear();
  EXPECT_EQ(d.ManterVeiculos(semChassi, 0), "");
  EXPECT_EQ(d.ManterMedicamentos(n, 1), s + "C.P. ANVISA 1234567890123" + s + "PMC: R$19,90" + s);
  // The layout version picks the lines: 3.10 prints lot, quantity and dates, while the note's own
  // version prints the ANVISA code. The maximum price appears in both.
  TNFe v310 = n;
  v310.infNFe.setVersao(3.10);
  EXPECT_EQ(d.ManterMedicamentos(v310, 1), s + "LOTE: LOTE-7" + s + "QTD: 3,000" + s + "FAB: 01/01/2025" + s +
                                                "VAL: 01/01/2026" + s + "PMC: R$19,90" + s);
  EXPECT_EQ(d.ManterRastro(n, 0), s + "LOTE: L-1" + s + "QTD: 2,00" + s + "FAB: 01/01/2025" + s + "VAL: 01/01/2027" + s);
  EXPECT_EQ(d.ManterArma(n, 2), s + "TIPO DE ARMA: 0-USO PERMITIDO" + s + "No. SÉRIE ARMA: A1" + s +
                                    "No. SÉRIE CANO: C1" + s + "DESCRIÇÃO ARMA: PISTOLA DE AR" + s);
  d.DetCombustiveis.clear();
  EXPECT_EQ(d.ManterCombustivel(n, 3), s + "ENCERRANTE" + s + "BICO: 1" + s + "BOMBA: 2" + s + "TANQUE: 3" + s +
                                           "NO INÍCIO: 1.000,000" + s + "NO FINAL: 1.013,500" + s)
      << "the pump data prints without any fuel line chosen";
  d.DetCombustiveis = {dc_cProdANP, dc_qBCProd, dc_vCIDE};
  // A nozzle number of zero suppresses the whole pump block, leaving the three chosen fuel lines.
  n.Det[3].Prod.comb.encerrante.nBico = 0;
  EXPECT_EQ(d.ManterCombustivel(n, 3), s + "CÓD. PRODUTO ANP: 210203001" + s + "BASE DE CÁLCULO CIDE: 13,0000" + s +
                                           "VALOR CIDE: 1,30" + s);
  // With no CIDE base both CIDE lines go, though they are still chosen, and only the product code
  // remains.
  n.Det[3].Prod.comb.CIDE.qBCProd = {};
  EXPECT_EQ(d.ManterCombustivel(n, 3), s + "CÓD. PRODUTO ANP: 210203001" + s);
}

TEST(DANFeTextos, ValoresEPercentuais) {
  TRUDaNFeDANFEClass d;
  TNFe n = teste::NotaCompleta();
  // Item 1: vProd 21, vDesc 0,50, vFrete 1.
  n.Det[0].Prod.vSeg = C("2");
  n.Det[0].Prod.vOutro = C("3");
  n.Det[0].Imposto.ICMS.vICMSDeson = C("0.25");
  struct Caso { TValoresLiquido partes; const char* esperado; };
  for (const Caso& c : {Caso{{TVLFrete}, "24.0000"}, Caso{{TVLSeguros}, "24.0000"}, Caso{{TVLDesconto}, "20.5000"},
                        Caso{{TVLOutros}, "24.0000"}, Caso{{}, "21.0000"}})
    EXPECT_EQ(d.CalcularValorLiquidoItem(n, 0, c.partes).sql(), c.esperado);
  // By default all parts count: 21 + 1 + 2 + 3 - 0.50 = 26.50. The relieved ICMS of 0.25 is not
  // deducted here.
  EXPECT_EQ(d.CalcularValorLiquidoItem(n, 0).sql(), "26.5000");
  // From here the relieved ICMS joins the discount: 0.50 + 0.25 = 0.75 on the item, and 1 + 0.50 =
  // 1.50 on the total.
  d.ExibeICMSDesoneradoComoDesconto = true;
  EXPECT_EQ(d.CalcularValorDescontoItem(n, 0).sql(), "0.7500");
  EXPECT_EQ(d.CalcularValorLiquidoItem(n, 99).sql(), "0.0000");
  n.Total.ICMSTot.vDesc = C("1");
  n.Total.ICMSTot.vICMSDeson = C("0.5");
  EXPECT_EQ(d.CalcularValorDescontoTotal(n).sql(), "1.5000");

  EXPECT_EQ(d.ManterVDesc(C("10"), 50, C("2")).sql(), "10.0000");
  d.ImprimeDescPorPercentual = true;
  EXPECT_EQ(d.ManterVDesc(C("10"), 50, C("2")).sql(), "10.0000") << "10 of 100 is 10%";
  // The percentage is taken over unit price times quantity: 5 of 50 * 4 = 200 is 2.5. The earlier
  // case with 10 of 100 gives the same figure either way, so this one tells the two modes apart.
  EXPECT_EQ(d.ManterVDesc(C("5"), 50, C("4")).sql(), "2.5000");
  // A zero unit price makes the base zero, and the result is 0 instead of a division by zero.
  EXPECT_EQ(d.ManterVDesc(C("5"), 0, C("4")).sql(), "0.0000");

  EXPECT_EQ(d.ManterVprod(C("21"), C("0.5")), "21,00");
  d.ImprimeTotalLiquido = true;
  // 21 less the discount of 0.50; with the option off the discount is ignored.
  EXPECT_EQ(d.ManterVprod(C("21"), C("0.5")), "20,50");
  EXPECT_EQ(d.ManterdvTotTrib(C("4.1")), "0,00");
  d.ExibeTotalTributosItem = true;
  EXPECT_EQ(d.ManterdvTotTrib(C("4.1")), "4,10");
  // The default base is the product value: 4.10 / 21 is 19.52%.
  EXPECT_EQ(d.ManterValAprox(n, 0), "\r\nVal Aprox Tributos: 4,10 (19,52%)");
  d.setTributosPercentual(ptValorNF);
  // 5 of the note's 100 is 5%; over the product value of 50 it would be 10%.
  EXPECT_DOUBLE_EQ(d.ManterVTribPerc(C("5"), C("50"), C("100")), 5);
  // The custom percentage is accepted only while the custom base is selected, so the base must be
  // set first. Here another base is active and the value stays 0.
  d.setTributosPercentualPersonalizado(5);
  EXPECT_DOUBLE_EQ(d.TributosPercentualPersonalizado(), 0);
  d.setTributosPercentual(ptPersonalizado);
  d.setTributosPercentualPersonalizado(5);
  // The custom rate is returned as set, whatever the tax amount: 1 of 100 would be 1%.
  EXPECT_DOUBLE_EQ(d.ManterVTribPerc(C("1"), C("50"), C("100")), 5);
  // Leaving the custom base also clears the stored rate, so coming back to it needs the rate to be
  // set again.
  d.setTributosPercentual(ptValorProdutos);
  EXPECT_DOUBLE_EQ(d.TributosPercentualPersonalizado(), 0);
  EXPECT_DOUBLE_EQ(d.ManterVTribPerc(C("5"), C("0"), C("100")), 0);

  struct Col { TfscImprimeDescAcrescItem modo; const char* valor; bool mostra; };
  // With idaiComValor the column shows from 0.01 upwards and is hidden at 0; the other two modes
  // ignore the value.
  for (const Col& c : {Col{idaiSempre, "0", true}, Col{idaiNunca, "5", false}, Col{idaiComValor, "0", false},
                       Col{idaiComValor, "0.01", true}}) {
    d.ImprimeDescAcrescItem = c.modo;
    EXPECT_EQ(d.ManterColunaDesconto(C(c.valor)), c.mostra) << c.valor;
  }
}

TEST(DANFeTextos, CstPorRegime) {
  TRUDaNFeDANFEClass d;
  struct Caso { TfscCRT crt; TfscCSTIcms cst; const char* esperado; };
  // Under the normal regime the CST prints, and under Simples Nacional the CSOSN, 102 here. The
  // codes 02, 15, 53 and 61 print as CST under Simples Nacional too.
  for (const Caso& c : {Caso{crtRegimeNormal, cst00, "00"}, Caso{crtSimplesNacional, cst00, "102"},
                        Caso{crtSimplesNacional, cst02, "02"}, Caso{crtSimplesNacional, cst15, "15"},
                        Caso{crtSimplesNacional, cst53, "53"}, Caso{crtSimplesNacional, cst61, "61"}})
    EXPECT_EQ(d.ManterCst(c.crt, csosn102, c.cst), c.esperado);
}

TEST(DANFeTextos, DadosAdicionais) {
  TRUDaNFeDANFEClass d;
  TNFe n = teste::NotaBase();
  // Digits 21 and 22 of the key are the document model, which picks the label: 55 for NF-e, 65 for
  // NFC-e, 57 for CT-e and 59 for CF-e-SAT.
  n.Ide.NFref.New().refNFe = "35250211222333000181550010000009991123456780";
  n.Ide.NFref.New().refNFe = "35250211222333000181650010000009991123456781";
  n.Ide.NFref.New().refNFe = "35250211222333000181550010000009981123456782";
  n.Ide.NFref.New().refCTe = "35250211222333000181570010000000011123456783";
  const std::string k1 = FormatarChaveAcesso(n.Ide.NFref[0].refNFe);
  const std::string k2 = FormatarChaveAcesso(n.Ide.NFref[1].refNFe);
  const std::string k3 = FormatarChaveAcesso(n.Ide.NFref[2].refNFe);
  const std::string k4 = FormatarChaveAcesso(n.Ide.NFref[3].refCTe);
  // The third key is of model 55 like the first and gets no second label.
  EXPECT_EQ(d.ManterDocreferenciados(n),
            "NFe Ref.:(" + k1 + "), NFCe Ref.:(" + k2 + "), (" + k3 + "), CTe Ref.:(" + k4 + ")\r\n");
  n.Ide.NFref.Delete(1);
  EXPECT_EQ(d.ManterDocreferenciados(n), "NFe Ref.:(" + k1 + "), (" + k3 + "), CTe Ref.:(" + k4 + ")\r\n");
  EXPECT_EQ(TRUDaNFeDANFEClass::DescricaoModeloReferenciado("35250211222333000181590010000009991123456780"),
            "CFe-SAT Ref.:");
  d.ExibeDadosDocReferenciados = false;
  EXPECT_EQ(d.ManterDocreferenciados(n), "");

  // Contingency, DPEC and the protocol of a contingency note authorised later.
  TNFe c = teste::NotaBase();
  c.Ide.tpEmis = teDPEC;
  // The start moment and the reason were never filled, so their labels print with blanks after
  // them.
  EXPECT_EQ(d.ManterInformacoesDadosAdicionais(c),
            "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL\r\n"
            "DATA/HORA INÍCIO:  \r\nMOTIVO CONTINGÊNCIA:  \r\n");
  c.Ide.tpEmis = teContingencia;
  c.procNFe.cStat = 100;
  c.procNFe.nProt = "135250000000001";
  c.procNFe.dhRecbto = teste::Momento(2025, 3, 10, 10, 21, 0);
  c.InfAdic.infCpl = "OBRIGADO";
  // The protocol comes first, then the taxpayer's text, then the contingency notice, which follows
  // "OBRIGADO" with no separator of its own.
  EXPECT_EQ(d.ManterInformacoesDadosAdicionais(c),
            "PROTOCOLO DE AUTORIZAÇÃO DE USO: 135250000000001 10/03/2025 10:21:00\r\nOBRIGADO"
            "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n");
  c.Ide.tpEmis = teNormal;
  c.Dest.ISUF = "123456789";
  c.InfAdic.infCpl.clear();
  EXPECT_EQ(d.ManterInformacoesDadosAdicionais(c), "INSCRIÇÃO SUFRAMA: 123456789\r\n");

  // Payments in the additional data only with eipAdicionais.
  TNFe p = teste::NotaCompleta();
  p.InfAdic = {};
  p.Ide.NFref.Clear();
  // A payment of the "other" kind prints its own description, "VALE", in place of a type name.
  p.pag.New() = {ipNenhum, fpOutro, "VALE", C("3")};
  d.ExibeCampoDePagamento = eipQuadro;
  EXPECT_EQ(d.ManterPagamentos(p), "");
  d.ExibeCampoDePagamento = eipAdicionais;
  EXPECT_EQ(d.ManterPagamentos(p), "Pagamento(s): (Cartão de Crédito R$50,00, VALE R$3,00)\r\n");
}

TEST(NFCeTextos, PagamentosELinhas) {
  TRUDaNFeDANFCEClass d;
  TpagCollectionItem p;
  p.tPag = fpCartaoCredito;
  p.tBand = bcMasterCard;
  p.cAut = "AUT9";
  // By default the card brand follows the type and the authorisation is left out; the trailing
  // blank belongs to the result.
  EXPECT_EQ(d.ManterDescricaoPagamentos(p), "Cartão de Crédito MasterCard ");
  d.DescricaoPagamentos = {icaTipo, icaAutorizacao};
  EXPECT_EQ(d.ManterDescricaoPagamentos(p), "Cartão de Crédito - Aut: AUT9");
  d.setImprimeEmUmaLinha(true);
  // The two layouts exclude each other: switching one on switches the other off.
  d.setImprimeEmDuasLinhas(true);
  EXPECT_FALSE(d.ImprimeEmUmaLinha());
  d.setImprimeEmUmaLinha(true);
  EXPECT_FALSE(d.ImprimeEmDuasLinhas());
  d.setImprimeEmUmaLinha(false);
  EXPECT_FALSE(d.ImprimeEmDuasLinhas()) << "switching one off leaves the other alone";
}

TEST(DANFeTextos, InscricaoEstadualPelaUF) {
  struct Caso {
    const char* ie;
    const char* uf;
    const char* impresso;
  };
  // Punctuation is removed before the mask is applied, so a number already formatted comes out the
  // same. The mask depends on the state and, in BA, on the length: 8 digits split 6-2 and 9 digits
  // 7-2. A number that fits no mask, such as 11 digits in SP, "ISENTO" or one without a state,
  // prints unchanged.
  for (const Caso& c : {Caso{"110042490114", "SP", "110.042.490.114"}, Caso{"110.042.490.114", "SP", "110.042.490.114"},
                        Caso{"P011004243002", "SP", "P-01100424.3/002"}, Caso{"2243658792", "RS", "224/3658792"},
                        Caso{"0623079040081", "MG", "062.307.904/0081"}, Caso{"1234567850", "PR", "12345678-50"},
                        Caso{"12345663", "BA", "123456-63"}, Caso{"100482300", "BA", "1004823-00"},
                        Caso{"251040852", "SC", "251.040.852"}, Caso{"0013000001", "MT", "0013000001"},
                        Caso{"ISENTO", "SP", "ISENTO"}, Caso{"11004249011", "SP", "11004249011"},
                        Caso{"110042490114", "", "110042490114"}, Caso{"", "SP", ""}})
    EXPECT_EQ(FormatarIE(c.ie, c.uf), c.impresso) << c.ie << " " << c.uf;
}

TEST(DANFeBase, LigacaoEPontosDeEntrada) {
  // Declared outside the block so that it outlives both printers and its link can be checked after
  // they are gone.
  TRUDaNFe nfe;
  {
    TRUDaNFeDANFeRL danfe;
    danfe.setRUDaNFe(&nfe);
    EXPECT_EQ(nfe.DANFE(), &danfe);
    TRUDaNFeDANFeRL outro;
    outro.setRUDaNFe(&nfe);
    // The component holds one printer, and the last one linked takes the place of the first.
    EXPECT_EQ(nfe.DANFE(), &outro);
    EXPECT_EQ(outro.RUDaNFe(), &nfe);
    try {
      danfe.ImprimirDANFEResumido(nullptr);
      FAIL() << "the simplified entry point is not the DANFE printer's";
    } catch (const ERUDaNFeException& e) {
      // The message names the concrete class, so a caller can see which printer lacks the entry
      // point.
      EXPECT_STREQ(e.what(), "ImprimirDANFEResumido não implementado em: TRUDaNFeDANFeRL");
    }
    try {
      danfe.ImprimirDANFEPDF(static_cast<QIODevice*>(nullptr), nullptr);
      FAIL();
    } catch (const ERUDaNFeException& e) {
      EXPECT_STREQ(e.what(), "AStream precisa estar definido");
    }
    // The bar code column is tied to landscape: going to portrait clears it, and setting it again
    // in portrait has no effect.
    danfe.SetTipoDANFE(tiPaisagem);
    danfe.setExibeEAN(true);
    EXPECT_TRUE(danfe.ExibeEAN());
    danfe.SetTipoDANFE(tiRetrato);
    EXPECT_FALSE(danfe.ExibeEAN());
    danfe.setExibeEAN(true);
    EXPECT_FALSE(danfe.ExibeEAN());
  }
  EXPECT_EQ(nfe.DANFE(), nullptr) << "a printer going away clears the component's link";
  TRUDaNFeDANFeRL solto;
  try {
    // Without a component there are no notes to print, and this is reported before any file is
    // written.
    solto.ImprimirDANFEPDF(nullptr);
    FAIL();
  } catch (const ERUDaNFeException& e) {
    EXPECT_STREQ(e.what(), "Componente RUDaNFe não atribuído");
  }
  // A path already ending in a separator does not get a second one.
  EXPECT_EQ(solto.AplicarSeparadorPathPDF("/tmp/x/"), "/tmp/x/");
}

TEST(DANFeBase, TabelaDeStatus) {
  TNFe n = teste::NotaBase();
  struct Caso { int cStat; TfscTipoEmissao tp; bool cancelada; const char* texto; const char* faixa; bool protocolo; };
  // 101, 135 and 155 count as cancelled, and 110, 301 and 302 as denied. The cancelled flag
  // overrides an authorised 100. Status 0 means not sent, except in contingency, where no warning
  // prints and the protocol area stays. Any other code, like 539, shows the reason returned,
  // without a band or a protocol.
  for (const Caso& c : {Caso{100, teNormal, false, "", "", true}, Caso{135, teNormal, false, "NF-e CANCELADA", "NF-e CANCELADA", true},
                        Caso{101, teNormal, false, "NF-e CANCELADA", "NF-e CANCELADA", true},
                        Caso{155, teNormal, false, "NF-e CANCELADA", "NF-e CANCELADA", true},
                        Caso{302, teNormal, false, "NF-e DENEGADA", "NF-e DENEGADA", true},
                        Caso{301, teNormal, false, "NF-e DENEGADA", "NF-e DENEGADA", true},
                        Caso{110, teNormal, false, "NF-e DENEGADA", "NF-e DENEGADA", true},
                        Caso{0, teNormal, false, "NF-E NÃO ENVIADA PARA SEFAZ", "", false},
                        Caso{0, teContingencia, false, "", "", true},
                        Caso{100, teNormal, true, "NF-e CANCELADA", "NF-e CANCELADA", true},
                        Caso{539, teNormal, false, "Rejeicao: duplicidade", "", false}}) {
    n.procNFe.cStat = c.cStat;
    // The reason is filled in every row, so the rows expecting another text also prove that it is
    // used only for codes outside the table.
    n.procNFe.xMotivo = "Rejeicao: duplicidade";
    n.Ide.tpEmis = c.tp;
    const TStatusDANFe s = StatusDANFe(n, c.cancelada);
    EXPECT_EQ(s.texto, c.texto) << c.cStat;
    EXPECT_EQ(s.faixa, c.faixa) << c.cStat;
    EXPECT_EQ(s.protocolo, c.protocolo) << c.cStat;
  }
}

}  // namespace
}  // namespace fiscal
