/*
 * Fills notes in memory with constants whose amounts agree with each other, so tests can compare
 * exact text. NotaBase sets the time zone, the header, one item from ItemSimples and matching
 * totals; NotaCompleta starts from it and adds the optional groups. A test that changes items
 * calls SomaTotais before writing. Escrever and Ler then make the round trip from note to XML and
 * back.
 */
#pragma once
// Notes for the writer and reader tests: a small, schema-valid NF-e 4.00 that each test
// changes where it needs to, and the helpers that write, validate and read it back.
#include <string>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/fscNFe.h"
#include "fiscal/nfe/fscNFeR.h"
#include "fiscal/nfe/fscNFeW.h"
#include "fiscal/util/ValidadorSchema.h"
#include "platform/testing/caminhos.h"

namespace fiscal::teste {

// inline lets several test files include this header and still share one string.
inline const std::string kSchemaNFe = testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/nfe_v4.00.xsd";
inline const std::string kSchemaProc =
    testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/procNFe_v4.00.xsd";
// The same schemas of layout 3.10.
inline const std::string kSchemaNFe310 = testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/nfe_v3.10.xsd";
inline const std::string kSchemaProc310 =
    testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/procNFe_v3.10.xsd";

// Fiscal date-times of the tests carry a fixed offset, whatever the machine's zone.
inline void FusoFixo() {
  // The setting is global to the process and isn't put back, so it also holds for tests that run
  // later in the same program.
  TimeZoneConfGlobal().setModoDeteccao(tzManual);
  TimeZoneConfGlobal().setTimeZoneStr("-03:00");
}

// Parts of the time left out are zero, so Momento(2025, 2, 1) is midnight on 1 February 2025.
inline rtl::DateTime Momento(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
  return rtl::DateTime{rtl::Date{a, m, d}, rtl::Time{h, mi, s, 0}};
}

// A signature block of the form the schema asks for. The values are not a signature of
// the note: signing belongs to the transport layer, and the schema checks only the form.
inline void AssinaturaDeForma(TNFe& n) {
  n.signature.DigestValue = "oAXHsyAWA4fmg2eGq8wBq7SPAgA=";
  n.signature.SignatureValue = "c2lnbmF0dXJlLXZhbHVlLW9mLXRoZS1mb3Jt";
  n.signature.X509Certificate = "Y2VydGlmaWNhdGUtb2YtdGhlLWZvcm0=";
}

inline void EnderecoSP(TEndereco& e) {
  e.xLgr = "RUA DAS FLORES";
  e.nro = "100";
  e.xBairro = "CENTRO";
  // The city code begins with 35, the state's code, and so agrees with UF here and with cUF in
  // NotaBase. Change them together.
  e.cMun = 3550308;
  e.xMun = "SAO PAULO";
  e.UF = "SP";
  // The postal code is held as a number, so the leading zero of 01001000 is lost here.
  e.CEP = 1001000;
  e.fone = "1133334444";
}

// One goods item, ICMS 00, PIS and COFINS by rate.
inline TDetCollectionItem& ItemSimples(TNFe& n, int nItem) {
  TDetCollectionItem& d = n.Det.New();
  TProd& p = d.Prod;
  p.nItem = nItem;
  p.cProd = "P" + std::to_string(nItem);
  p.cEAN = "SEM GTIN";
  p.cEANTrib = "SEM GTIN";
  p.xProd = "PARAFUSO SEXTAVADO " + std::to_string(nItem);
  p.NCM = "73181500";
  p.CFOP = "5102";
  p.uCom = "UN";
  p.qCom = rtl::Decimal::fromInt(2);
  // Decimals are parsed from text so that the value is exactly the one written. The result is
  // dereferenced unchecked, so the text must be a valid number.
  p.vUnCom = *rtl::Decimal::parsePlain("10.5");
  // 2 units at 10.50 make 21. The taxes follow from this base: 18% is 3.78, 1.65% is 0.3465
  // rounded to 0.35, and 7.6% is 1.596 rounded to 1.60. A change of price or quantity means
  // changing them all.
  p.vProd = rtl::Decimal::fromInt(21);
  p.uTrib = "UN";
  p.qTrib = rtl::Decimal::fromInt(2);
  p.vUnTrib = *rtl::Decimal::parsePlain("10.5");
  TICMS& icms = d.Imposto.ICMS;
  icms.CST = cst00;
  icms.modBC = dbiValorOperacao;
  icms.vBC = rtl::Decimal::fromInt(21);
  icms.pICMS = rtl::Decimal::fromInt(18);
  icms.vICMS = *rtl::Decimal::parsePlain("3.78");
  d.Imposto.PIS.CST = pis01;
  d.Imposto.PIS.vBC = rtl::Decimal::fromInt(21);
  d.Imposto.PIS.pPIS = *rtl::Decimal::parsePlain("1.65");
  d.Imposto.PIS.vPIS = *rtl::Decimal::parsePlain("0.35");
  d.Imposto.COFINS.CST = cof01;
  d.Imposto.COFINS.vBC = rtl::Decimal::fromInt(21);
  d.Imposto.COFINS.pCOFINS = *rtl::Decimal::parsePlain("7.6");
  d.Imposto.COFINS.vCOFINS = *rtl::Decimal::parsePlain("1.6");
  return d;
}

// The ICMSTot of a note whose items a test changed, as the authority sums them: each total
// the sum of its items' field, vNF what they make up.
inline void SomaTotais(TNFe& n) {
  TICMSTot& t = n.Total.ICMSTot;
  // Starts from an empty total, so calling it twice doesn't count the items twice. Fields the loop
  // doesn't sum, such as vTotTrib, are lost too and must be set afterwards.
  t = TICMSTot();
  for (std::size_t i = 0; i < n.Det.Count(); ++i) {
    const TDetCollectionItem& d = n.Det[i];
    t.vBC += d.Imposto.ICMS.vBC;
    t.vICMS += d.Imposto.ICMS.vICMS;
    t.vBCST += d.Imposto.ICMS.vBCST;
    t.vST += d.Imposto.ICMS.vICMSST;
    t.vProd += d.Prod.vProd;
    t.vFrete += d.Prod.vFrete;
    t.vSeg += d.Prod.vSeg;
    t.vDesc += d.Prod.vDesc;
    t.vOutro += d.Prod.vOutro;
    t.vIPI += d.Imposto.IPI.vIPI;
    t.vPIS += d.Imposto.PIS.vPIS;
    t.vCOFINS += d.Imposto.COFINS.vCOFINS;
  }
  // ICMS, PIS and COFINS are already inside the price and stay out; tax substitution and IPI come
  // on top. An item of 21 with discount 0.50, freight 1 and IPI 1.05 gives 21 - 0.50 + 1 + 1.05 =
  // 22.55.
  t.vNF = t.vProd - t.vDesc + t.vST + t.vFrete + t.vSeg + t.vOutro + t.vIPI;
}

// Model 65 differs in two ways only: the print format, and no recipient. Its QR code isn't filled
// in here; QrCodeNFCe adds it once the note has a key.
inline TNFe NotaBase(int modelo = 55) {
  FusoFixo();
  TNFe n;
  n.infNFe.setVersao(4.00);
  TIde& i = n.Ide;
  i.cUF = 35;
  // The numeric code is fixed rather than drawn at random. Together with the fixed date, issuer,
  // series and number it keeps the access key the same on every run.
  i.cNF = 12345678;
  i.natOp = "VENDA DE MERCADORIA";
  i.modelo = modelo;
  i.serie = 1;
  i.nNF = 1001;
  i.dEmi = Momento(2025, 3, 10, 10, 20, 30);
  i.tpNF = tnSaida;
  i.idDest = doInterna;
  i.cMunFG = 3550308;
  i.tpImp = modelo == 65 ? tiNFCe : tiRetrato;
  i.tpEmis = teNormal;
  i.tpAmb = taProducao;
  i.finNFe = fnNormal;
  i.indFinal = cfConsumidorFinal;
  i.indPres = pcPresencial;
  i.procEmi = peAplicativoContribuinte;
  i.verProc = "Vorlen 1.0";
  n.Emit.CNPJCPF = "11222333000181";
  n.Emit.xNome = "AUTO PECAS TESTE LTDA";
  n.Emit.xFant = "AUTO PECAS";
  EnderecoSP(n.Emit.EnderEmit);
  n.Emit.IE = "110042490114";
  n.Emit.CRT = crtRegimeNormal;
  if (modelo == 55) {
    n.Dest.CNPJCPF = "11144477735";
    n.Dest.xNome = "CLIENTE DE TESTE";
    EnderecoSP(n.Dest.EnderDest);
    n.Dest.indIEDest = inNaoContribuinte;
    n.Dest.Email = "cliente@exemplo.com.br";
  }
  ItemSimples(n, 1);
  // Written by hand to match the single item of ItemSimples, so a change there has to be repeated
  // here. vNF is 21 because that item has no discount, freight or added tax.
  TICMSTot& t = n.Total.ICMSTot;
  t.vBC = rtl::Decimal::fromInt(21);
  t.vICMS = *rtl::Decimal::parsePlain("3.78");
  t.vProd = rtl::Decimal::fromInt(21);
  t.vPIS = *rtl::Decimal::parsePlain("0.35");
  t.vCOFINS = *rtl::Decimal::parsePlain("1.6");
  t.vNF = rtl::Decimal::fromInt(21);
  n.Transp.modFrete = mfSemFrete;
  TpagCollectionItem& p = n.pag.New();
  p.tPag = fpDinheiro;
  // Equal to vNF, so there is no change to declare.
  p.vPag = rtl::Decimal::fromInt(21);
  AssinaturaDeForma(n);
  return n;
}

// The NFC-e QR code of layout 2 for the note's key (call after a first GerarXml).
inline void QrCodeNFCe(TNFe& n) {
  // The ID is the access key behind the three letters NFe, which substr(3) removes. On an ID not
  // yet filled in, substr throws. The last field is a constant with the form of a hash, not
  // calculated from the key.
  n.infNFeSupl.qrCode =
      "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
      "ConsultaQRCode.aspx?p=" +
      n.infNFe.ID.substr(3) + "|2|1|1|0123456789abcdef0123456789abcdef01234567";
  n.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
}

// Shorthand for decimal constants. The parse result isn't checked, so pass only literals that are
// valid numbers.
inline rtl::Decimal C(const char* t) { return *rtl::Decimal::parsePlain(t); }

inline std::string ChaveReferenciada() {
  // The key of an earlier note, number 999 of February 2025, while NotaBase is number 1001 of
  // March, so a note never refers to itself.
  return GerarChaveAcesso(35, Momento(2025, 2, 1), "11222333000181", 1, 999, 1, 12345678, 55);
}

// A note that carries every optional group the 4.00 layout has (each item holds one of
// the exclusive product groups).
inline TNFe NotaCompleta() {
  TNFe n = NotaBase();
  // A reference is to one kind of document, so each kind gets its own entry: an NF-e by key, a
  // paper note, a rural producer's note and a fiscal printer coupon.
  TNFrefCollectionItem& r1 = n.Ide.NFref.New();
  r1.refNFe = ChaveReferenciada();
  TNFrefCollectionItem& r2 = n.Ide.NFref.New();
  r2.RefNF.cUF = 35;
  r2.RefNF.AAMM = "2501";
  r2.RefNF.CNPJ = "11222333000181";
  r2.RefNF.modelo = 1;
  r2.RefNF.serie = 2;
  r2.RefNF.nNF = 77;
  TNFrefCollectionItem& r3 = n.Ide.NFref.New();
  r3.RefNFP.cUF = 35;
  r3.RefNFP.AAMM = "2502";
  r3.RefNFP.CNPJCPF = "11144477735";
  r3.RefNFP.IE = "ISENTO";
  r3.RefNFP.modelo = "04";
  r3.RefNFP.serie = 0;
  r3.RefNFP.nNF = 12;
  TNFrefCollectionItem& r4 = n.Ide.NFref.New();
  r4.RefECF.modelo = ECFModRef2D;
  r4.RefECF.nECF = "001";
  r4.RefECF.nCOO = "000123";
  n.Ide.dSaiEnt = Momento(2025, 3, 10, 11, 0, 0);
  // Goes with infIntermed further down: a note that declares an intermediary must also identify
  // it.
  n.Ide.indIntermed = iiOperacaoComIntermediador;
  n.Emit.IM = "12345";
  n.Emit.CNAE = "4530703";
  n.Emit.IEST = "1234567";
  n.Dest.IM = "778899";
  n.Retirada.CNPJCPF = "11222333000181";
  n.Retirada.xNome = "DEPOSITO";
  n.Retirada.xLgr = "RUA DO DEPOSITO";
  n.Retirada.nro = "1";
  n.Retirada.xBairro = "INDUSTRIAL";
  n.Retirada.cMun = 3550308;
  n.Retirada.xMun = "SAO PAULO";
  n.Retirada.UF = "SP";
  // Copies the whole pickup place and then changes only the name, so fields added to Retirada must
  // be set above this line to reach Entrega.
  n.Entrega = n.Retirada;
  n.Entrega.xNome = "LOJA 2";
  n.autXML.New().CNPJCPF = "11144477735";

  TProd& p = n.Det[0].Prod;
  p.cEAN = "7891234567895";
  p.cEANTrib = "7891234567895";
  p.CEST = "0100100";
  p.indEscala = ieRelevante;
  p.cBenef = "SP123456";
  p.NVE.New().NVE = "AA0001";
  p.vFrete = rtl::Decimal::fromInt(1);
  p.vDesc = C("0.5");
  p.xPed = "PED-9";
  p.nItemPed = "10";
  TDICollectionItem& di = p.DI.New();
  di.nDi = "2501234567";
  di.dDi = Momento(2025, 1, 5);
  di.xLocDesemb = "SANTOS";
  di.UFDesemb = "SP";
  di.dDesemb = Momento(2025, 1, 8);
  di.tpViaTransp = tvMaritima;
  di.vAFRMM = rtl::Decimal::fromInt(10);
  di.tpIntermedio = tiContaPropria;
  di.cExportador = "EXP-1";
  TAdiCollectionItem& adi = di.adi.New();
  adi.nAdicao = 1;
  adi.nSeqAdi = 1;
  adi.cFabricante = "FAB-1";
  TdetExportCollectionItem& ex = p.detExport.New();
  // The export registration carries the current year, as its check asks.
  ex.nRE = IntToStrZeros(rtl::Date::today().year % 100, 2) + "0000000001";
  ex.chNFe = ChaveReferenciada();
  ex.qExport = rtl::Decimal::fromInt(1);
  TRastroCollectionItem& ra = p.rastro.New();
  ra.nLote = "L-1";
  ra.qLote = rtl::Decimal::fromInt(2);
  ra.dFab = Momento(2025, 1, 1);
  ra.dVal = Momento(2027, 1, 1);
  TveicProd& vp = p.veicProd;
  vp.tpOP = toVendaDireta;
  vp.chassi = "9BWZZZ377VT004251";
  vp.cCor = "0001";
  vp.xCor = "PRATA";
  vp.pot = "80";
  vp.Cilin = "1600";
  vp.pesoL = "1000";
  vp.pesoB = "1100";
  vp.nSerie = "123";
  vp.tpComb = "16";
  vp.nMotor = "MOTOR123";
  vp.CMT = "1.5000";
  vp.dist = "2500";
  vp.anoMod = 2025;
  vp.anoFab = 2024;
  vp.tpPint = "S";
  vp.tpVeic = 6;
  vp.espVeic = 1;
  vp.VIN = "N";
  vp.condVeic = cvAcabado;
  vp.cMod = "123456";
  vp.cCorDENATRAN = "10";
  vp.lota = 5;
  vp.tpRest = 0;
  // Item 1 is finished through p before the next item is added, and later steps reach it again
  // through n.Det[0]. The code so doesn't rely on old references surviving the growth of Det.
  TProd& p2 = ItemSimples(n, 2).Prod;
  TmedCollectionItem& med = p2.med.New();
  med.cProdANVISA = "1234567890123";
  med.nLote = "LOTE-7";  // the batch fields of the layouts before 4.00
  med.qLote = rtl::Decimal::fromInt(3);
  med.dFab = Momento(2025, 1, 1);
  med.dVal = Momento(2026, 1, 1);
  med.vPMC = C("19.9");
  TarmaCollectionItem& arma = ItemSimples(n, 3).Prod.arma.New();
  arma.tpArma = taUsoPermitido;
  arma.nSerie = "A1";
  arma.nCano = "C1";
  arma.descr = "PISTOLA DE AR";
  TComb& comb = ItemSimples(n, 4).Prod.comb;
  comb.cProdANP = 210203001;
  comb.descANP = "GLP";
  // The three gas shares are percentages that make up the whole: 100 + 0 + 0.
  comb.pGLP = rtl::Decimal::fromInt(100);
  comb.pGNn = rtl::Decimal::fromInt(0);
  comb.pGNi = rtl::Decimal::fromInt(0);
  comb.vPart = C("4.5");
  comb.CODIF = "123";
  comb.qTemp = C("13.5");
  comb.UFcons = "SP";
  // The CIDE amount follows from its base and rate: 13 * 0.1 = 1.3.
  comb.CIDE.qBCProd = rtl::Decimal::fromInt(13);
  comb.CIDE.vAliqProd = C("0.1");
  comb.CIDE.vCIDE = C("1.3");
  comb.encerrante.nBico = 1;
  comb.encerrante.nBomba = 2;
  comb.encerrante.nTanque = 3;
  // The pump readings differ by the quantity sold: 1013.5 - 1000 = 13.5, the same as qTemp.
  comb.encerrante.vEncIni = rtl::Decimal::fromInt(1000);
  comb.encerrante.vEncFin = C("1013.5");
  comb.pBio = rtl::Decimal::fromInt(12);
  TorigCombCollectionItem& o = comb.origComb.New();
  o.indImport = iiNacional;
  o.cUFOrig = 35;
  o.pOrig = rtl::Decimal::fromInt(100);
  n.Det[0].Imposto.vTotTrib = C("4.1");
  n.Det[0].Imposto.IPI.CST = ipi50;
  n.Det[0].Imposto.IPI.vBC = rtl::Decimal::fromInt(21);
  n.Det[0].Imposto.IPI.pIPI = rtl::Decimal::fromInt(5);
  // 5% of the base of 21 is 1.05.
  n.Det[0].Imposto.IPI.vIPI = C("1.05");
  n.Det[0].Imposto.II.vBc = rtl::Decimal::fromInt(21);
  n.Det[0].Imposto.II.vII = rtl::Decimal::fromInt(2);
  // The ampersand and angle brackets make the writer escape the text and the reader turn it back;
  // a slip in either shows up in the round trip. The quotes in infCpl do the same further down.
  ItemSimples(n, 5).Prod.xProd = "PORCA & ARRUELA <M8>";

  n.Total.ICMSTot.vTotTrib = C("4.1");
  n.Total.retTrib.vIRRF = C("1.5");
  n.Total.retTrib.vBCIRRF = rtl::Decimal::fromInt(100);
  TTransp& t = n.Transp;
  t.modFrete = mfContaEmitente;
  t.Transporta.CNPJCPF = "11222333000181";
  t.Transporta.xNome = "TRANSPORTES TESTE";
  t.Transporta.IE = "ISENTO";
  t.Transporta.xEnder = "RODOVIA 1 KM 2";
  t.Transporta.xMun = "SAO PAULO";
  t.Transporta.UF = "SP";
  t.retTransp.vServ = rtl::Decimal::fromInt(100);
  t.retTransp.vBCRet = rtl::Decimal::fromInt(100);
  t.retTransp.pICMSRet = rtl::Decimal::fromInt(12);
  // 12% of the retained base of 100.
  t.retTransp.vICMSRet = rtl::Decimal::fromInt(12);
  t.retTransp.CFOP = "5353";
  t.retTransp.cMunFG = 3550308;
  t.veicTransp.placa = "ABC1D23";
  t.veicTransp.UF = "SP";
  t.veicTransp.RNTC = "12345678";
  TreboqueCollectionItem& reb = t.Reboque.New();
  reb.placa = "XYZ9876";
  reb.UF = "PR";
  TVolCollectionItem& vol = t.Vol.New();
  vol.qVol = 2;
  vol.esp = "CAIXA";
  vol.marca = "MARCA";
  vol.nVol = "1/2";
  vol.pesoL = C("10.5");
  vol.pesoB = C("11.25");
  vol.Lacres.New().nLacre = "LACRE-1";
  n.Cobr.Fat.nFat = "FAT-1";
  // Bill, instalment and payment agree: 42 less no discount is 42, one instalment covers it, and
  // 50 paid less 8 change is again 42.
  n.Cobr.Fat.vOrig = rtl::Decimal::fromInt(42);
  n.Cobr.Fat.vDesc = rtl::Decimal::fromInt(0);
  n.Cobr.Fat.vLiq = rtl::Decimal::fromInt(42);
  TDupCollectionItem& dup = n.Cobr.Dup.New();
  dup.nDup = "001";
  dup.dVenc = Momento(2025, 4, 10);
  dup.vDup = rtl::Decimal::fromInt(42);
  // Removes the cash payment NotaBase added; otherwise the note would carry both it and the card
  // payment.
  n.pag.Clear();
  TpagCollectionItem& pg = n.pag.New();
  pg.indPag = ipPrazo;
  pg.tPag = fpCartaoCredito;
  pg.vPag = rtl::Decimal::fromInt(50);
  pg.tpIntegra = tiPagNaoIntegrado;
  pg.CNPJ = "11222333000181";
  pg.tBand = bcMasterCard;
  pg.cAut = "AUT123";
  n.pag.vTroco = rtl::Decimal::fromInt(8);
  n.infIntermed.CNPJ = "11222333000181";
  n.infIntermed.idCadIntTran = "LOJA-NA-PLATAFORMA";
  n.InfAdic.infAdFisco = "INFO FISCO";
  n.InfAdic.infCpl = "Obrigado \"pela\" preferencia; volte sempre";
  TobsCollectionItem& oc = n.InfAdic.obsCont.New();
  oc.xCampo = "Vendedor";
  oc.xTexto = "JOAO";
  TobsCollectionItem& of = n.InfAdic.obsFisco.New();
  of.xCampo = "Regime";
  of.xTexto = "NORMAL";
  TprocRefCollectionItem& pr = n.InfAdic.procRef.New();
  pr.nProc = "PROC-1";
  pr.indProc = ipSEFAZ;
  pr.tpAto = taTermoAcordo;
  n.exporta.UFSaidaPais = "SP";
  n.exporta.xLocExporta = "PORTO DE SANTOS";
  n.exporta.xLocDespacho = "SANTOS";
  n.compra.xNEmp = "EMP-1";
  n.compra.xPed = "PED-1";
  n.compra.xCont = "CONT-1";
  n.cana.safra = "2024/2025";
  n.cana.ref = "03/2025";
  TForDiaCollectionItem& fd = n.cana.fordia.New();
  fd.dia = 5;
  fd.qtde = C("10.5");
  // The month's total is the single day's 10.5, and 10.5 + 100 gives the overall 110.5. The money
  // works the same way: 100 less a deduction of 1 leaves 99.
  n.cana.qTotMes = 10.5;
  n.cana.qTotAnt = 100;
  n.cana.qTotGer = 110.5;
  TDeducCollectionItem& dd = n.cana.deduc.New();
  dd.xDed = "TAXA";
  dd.vDed = rtl::Decimal::fromInt(1);
  n.cana.vFor = rtl::Decimal::fromInt(100);
  n.cana.vTotDed = rtl::Decimal::fromInt(1);
  n.cana.vLiqFor = rtl::Decimal::fromInt(99);
  n.infRespTec.CNPJ = "11222333000181";
  n.infRespTec.xContato = "SUPORTE";
  n.infRespTec.email = "suporte@exemplo.com.br";
  n.infRespTec.fone = "11999998888";
  return n;
}

// The note isn't const because writing it can fill in fields such as the key; an NFC-e is
// therefore written once, given its QR code and written again. Alerts replace the contents of the
// vector. With a null pointer they are dropped, so a test that expects none must pass one.
inline std::string Escrever(TNFe& n, std::vector<std::string>* alertas = nullptr) {
  TNFeW w(n);
  w.GerarXml();
  if (alertas) *alertas = w.Gerador.ListaDeAlertas;
  return w.Gerador.ArquivoFormatoXML;
}

// Puts a line break after each entry, the last included; an empty list gives an empty string.
inline std::string Juntar(const std::vector<std::string>& linhas) {
  std::string r;
  for (const auto& l : linhas) r += l + "\n";
  return r;
}

// Reads into a new note, so a field the XML lacks shows its default and not a value left over from
// the note that was written.
inline TNFe Ler(const std::string& xml) {
  TNFe n;
  n.SetXMLString(xml);
  return n;
}

}  // namespace fiscal::teste
