// The writer's field rules, one case per rule: what a note with one change writes and
// what it leaves out.
#include <gtest/gtest.h>

#include <functional>

#include "fiscal/nfe/tests/NotaTeste.h"

namespace fiscal {
namespace {

using namespace teste;

// One row of the rule table: the base note to start from, the change to make, and the pieces of
// XML that must and must not appear. The row's name is printed when a check fails.
struct Regra {
  const char* nome;
  int modelo;
  double versao;
  // Receives the writer as well as the note, because some rules depend on an option or on the CSRT
  // and not on the note's data. It runs after the version is set and before the XML is written.
  std::function<void(TNFe&, TNFeW&)> preparar;
  // Plain substrings of the XML. A piece that spans several tags also proves their order and that
  // nothing stands between them: "<NCM>73181500</NCM><cBenef>" fails if a scale or maker tag slips
  // in.
  std::vector<std::string> contem;
  // Searched for in the whole XML, not just in the group the row is about, so a piece listed here
  // must not occur elsewhere in the note.
  std::vector<std::string> naoContem;
  // False where the text holds what the reader takes otherwise: two PISST groups (the
  // reader reads the first), an attribute value with leading blanks (the tag reader trims
  // them).
  bool idaEVolta = true;
};

TEST(NFeWRegras, CadaRegraDeCampoEscreveOQueDiz) {
  // Rows lean on values of the base note that they don't set, such as the ICMS of 3.78 on 21.00
  // and the first payment of 21.00, so a change to NotaBase can break rows that look unrelated.
  // Decimals are given with more digits than the field takes where rounding matters: a qBCMono of
  // 12.3456 must come out as 12.35. Many rules come in pairs, where a neighbouring row holds the
  // opposite case, so change both together.
  const Regra regras[] = {
      {"NFC-e de homologação troca a descrição do primeiro item e o nome do comprador", 65, 4.00,
       [](TNFe& n, TNFeW&) {
         n.Ide.tpAmb = taHomologacao;
         // A base NFC-e has no dest group; giving the buyer a document makes the group appear, so
         // that there is a name to replace.
         n.Dest.CNPJCPF = "11144477735";
         n.Dest.xNome = "FULANO";
         // With a second item the row shows that only the first description is replaced: "PARAFUSO
         // SEXTAVADO 2" must survive.
         ItemSimples(n, 2);
       },
       {"<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>",
        "<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>",
        "<xProd>PARAFUSO SEXTAVADO 2</xProd>"},
       {"FULANO"}},
      {"NF-e de homologação mantém as descrições dos itens", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.Ide.tpAmb = taHomologacao; },
       {"<xProd>PARAFUSO SEXTAVADO 1</xProd>"}, {}},
      {"comprador estrangeiro sem documento", 55, 4.00,
       [](TNFe& n, TNFeW&) {
         // With no document and a foreign country, the buyer gets an empty idEstrangeiro instead
         // of a CPF, and the city, its code and the state become EXTERIOR, 9999999 and EX,
         // whatever the base address holds.
         n.Dest.CNPJCPF.clear();
         n.Dest.EnderDest.cPais = 1600;
         n.Dest.EnderDest.xPais = "CHINA";
       },
       {"<idEstrangeiro/>", "<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>", "<cPais>1600</cPais>"},
       {"<CPF>"}},
      {"IE do comprador só com dígitos; ISENTO fica", 55, 4.00,
       [](TNFe& n, TNFeW&) {
         n.Dest.indIEDest = inContribuinte;
         // The punctuation is dropped, giving 110042490114. The word ISENTO on the carrier below
         // has no digits at all and must pass through unchanged instead of becoming empty.
         n.Dest.IE = "110.042.490.114";
         n.Transp.Transporta.IE = "ISENTO";
         n.Transp.Transporta.xNome = "TRANSP";
       },
       {"<IE>110042490114</IE><email>", "<transporta><xNome>TRANSP</xNome><IE>ISENTO</IE></transporta>"}, {}},
      {"comprador isento em 3.10 não leva IE", 55, 3.10,
       [](TNFe& n, TNFeW&) { n.Dest.indIEDest = inIsento; n.Dest.IE = "123"; },
       {"<indIEDest>2</indIEDest><email>"}, {"<IE>123</IE>"}},
      {"GTIN vazio em 3.10 é um elemento vazio", 55, 3.10,
       [](TNFe& n, TNFeW&) { n.Det[0].Prod.cEAN.clear(); },
       {"<cEAN/>"}, {}},
      {"CEST leva escala, fabricante e benefício em 4.00", 55, 4.00,
       [](TNFe& n, TNFeW&) {
         // Written as 0100100, without the dots. The scale and the maker's CNPJ are written along
         // with the CEST, while cBenef stands alone: in the next row, without a CEST, the scale
         // disappears and cBenef stays.
         n.Det[0].Prod.CEST = "01.001.00";
         n.Det[0].Prod.indEscala = ieNaoRelevante;
         n.Det[0].Prod.CNPJFab = "11222333000181";
         n.Det[0].Prod.cBenef = "SP000001";
       },
       {"<CEST>0100100</CEST><indEscala>N</indEscala><CNPJFab>11222333000181</CNPJFab><cBenef>SP000001</cBenef>"}, {}},
      {"sem CEST não há escala nem fabricante", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.Det[0].Prod.indEscala = ieRelevante; n.Det[0].Prod.cBenef = "SP000001"; },
       {"<NCM>73181500</NCM><cBenef>SP000001</cBenef><CFOP>"}, {"<indEscala>"}},
      {"DI marítima escreve AFRMM zero; outra via omite", 55, 4.00,
       [](TNFe& n, TNFeW&) {
         // Neither declaration sets the AFRMM value. By sea the writer must still put out vAFRMM
         // as 0.00; by air it goes straight from tpViaTransp to tpIntermedio.
         for (TfscTipoViaTransp via : {tvMaritima, tvAerea}) {
           TDICollectionItem& di = n.Det[0].Prod.DI.New();
           di.nDi = "1";
           di.dDi = Momento(2025, 1, 1);
           di.xLocDesemb = "X";
           di.UFDesemb = "SP";
           di.dDesemb = Momento(2025, 1, 2);
           di.tpViaTransp = via;
           di.cExportador = "E";
         }
       },
       {"<tpViaTransp>1</tpViaTransp><vAFRMM>0.00</vAFRMM>", "<tpViaTransp>4</tpViaTransp><tpIntermedio>"}, {}},
      {"exportação só com drawback não tem exportInd", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.Det[0].Prod.detExport.New().nDraw = "1"; },
       {"<detExport><nDraw>1</nDraw></detExport>"}, {"<exportInd>"}},
      {"combustível sem código ANP não é escrito", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.Det[0].Prod.comb.descANP = "GASOLINA"; n.Det[0].Prod.comb.UFcons = "SP"; },
       {}, {"<comb>"}},
      {"combustível de 3.10 leva pMixGN e não descANP", 55, 3.10,
       [](TNFe& n, TNFeW&) {
         // This code is what makes the comb group appear; the row before this one fills other fuel
         // fields without it and gets no group.
         n.Det[0].Prod.comb.cProdANP = 320102001;
         // Set so that the row can prove it is left out in 3.10, where pMixGN takes the place
         // after the ANP code.
         n.Det[0].Prod.comb.descANP = "GASOLINA";
         n.Det[0].Prod.comb.pMixGN = rtl::Decimal::fromInt(5);
         n.Det[0].Prod.comb.UFcons = "SP";
         n.Det[0].Prod.comb.encerrante.vEncIni = rtl::Decimal::fromInt(1);  // without nBico: no meter group
       },
       {"<comb><cProdANP>320102001</cProdANP><pMixGN>5.0000</pMixGN><UFCons>SP</UFCons></comb>"},
       {"<descANP>", "<encerrante>"}},
      {"PIS de NFC-e zerado com CST 01 é omitido; com CST 07 é PISNT", 65, 4.00,
       [](TNFe& n, TNFeW&) {
         // Puts the whole group back to its defaults, all zero with CST 01, and for an NFC-e such
         // a group is dropped.
         n.Det[0].Imposto.PIS = TPIS();
         n.Det[0].Imposto.COFINS = TCOFINS();
         // COFINS is just as empty as PIS, but CST 07 selects the COFINSNT form, which carries the
         // CST alone and is written even with zero values.
         n.Det[0].Imposto.COFINS.CST = cof07;
       },
       {"<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"}, {"<PIS>"}},
      {"NFC-e nunca leva IPI", 65, 4.00,
       [](TNFe& n, TNFeW&) { n.Det[0].Imposto.IPI.CST = ipi50; n.Det[0].Imposto.IPI.vBC = rtl::Decimal::fromInt(1); },
       {}, {"<IPI>"}},
      {"IPI não tributado sem a opção não é escrito", 55, 4.00,
       [](TNFe& n, TNFeW& w) {
         n.Det[0].Imposto.IPI.CST = ipi52;
         // The option belongs to the writer, so the second writer in the loop below needs it too.
         w.Opcoes.GerarTagIPIparaNaoTributado = false;
       },
       {}, {"<IPI>"}},
      {"IPI de 3.10 escreve clEnq; 4.00 não", 55, 3.10,
       [](TNFe& n, TNFeW&) { n.Det[0].Imposto.IPI.CST = ipi50; n.Det[0].Imposto.IPI.clEnq = "ABC"; n.Det[0].Imposto.IPI.vBC = rtl::Decimal::fromInt(1); },
       {"<IPI><clEnq>ABC</clEnq><cEnq>999</cEnq>"}, {}},
      {"PIS ST só com valor não é escrito", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.Det[0].Imposto.PISST.vPIS = rtl::Decimal::fromInt(1); },
       {}, {"<PISST>"}},
      {"PIS ST com os dois modos escreve dois grupos", 55, 3.10,
       [](TNFe& n, TNFeW&) {
         TPISST& p = n.Det[0].Imposto.PISST;
         // Fills both the percentage pair and the quantity pair. The writer then puts out two
         // PISST groups, percentage first. indSomaPISST is set as well, to show that 3.10 leaves
         // it out.
         p.vBc = rtl::Decimal::fromInt(1); p.pPis = rtl::Decimal::fromInt(1); p.qBCProd = rtl::Decimal::fromInt(1); p.vAliqProd = rtl::Decimal::fromInt(1); p.vPIS = rtl::Decimal::fromInt(1); p.indSomaPISST = ispPISSTCompoe;
       },
       {"<PISST><vBC>1.00</vBC><pPIS>1.0000</pPIS><vPIS>1.00</vPIS></PISST><PISST><qBCProd>1.0000</qBCProd>"},
       {"<indSomaPISST>"}, false},
      {"ICMS do destino em 3.10 sem a base do FCP", 55, 3.10,
       [](TNFe& n, TNFeW&) { n.Det[0].Imposto.ICMSUFDest.pICMSInterPart = rtl::Decimal::fromInt(40); n.Det[0].Imposto.ICMSUFDest.vBCFCPUFDest = rtl::Decimal::fromInt(5); },
       {"<ICMSUFDest><vBCUFDest>0.00</vBCUFDest><pFCPUFDest>"}, {"<vBCFCPUFDest>"}},
      {"totais de 2.00 sem os campos novos", 55, 2.00,
       [](TNFe& n, TNFeW&) { n.Total.ICMSTot.vTotTrib = rtl::Decimal::fromInt(2); },
       {"<ICMSTot><vBC>21.00</vBC><vICMS>3.78</vICMS><vBCST>0.00</vBCST>", "<vNF>21.00</vNF><vTotTrib>2.00</vTotTrib></ICMSTot>"},
       {"<vICMSDeson>", "<vFCP>", "<vIPIDevol>"}},
      {"totais de 3.10 com partilha só quando há valor", 55, 3.10,
       [](TNFe& n, TNFeW&) { n.Total.ICMSTot.vICMSUFDest = rtl::Decimal::fromInt(3); },
       {"<vICMSDeson>0.00</vICMSDeson><vICMSUFDest>3.00</vICMSUFDest><vBCST>"}, {"<vFCPUFDest>", "<vFCP>"}},
      {"totais de 4.00 com monofásico só quando há valor", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.Total.ICMSTot.qBCMono = C("12.3456"); },
       {"<vFCPSTRet>0.00</vFCPSTRet><qBCMono>12.35</qBCMono><vProd>"}, {"<vICMSMono>"}},
      {"serviços de 3.10 sem regime especial", 55, 3.10,
       [](TNFe& n, TNFeW&) { n.Total.ISSQNtot.vServ = rtl::Decimal::fromInt(10); n.Total.ISSQNtot.cRegTrib = RTISSNenhum; },
       {"<ISSQNtot><vServ>10.00</vServ><dCompet/></ISSQNtot>"}, {"<cRegTrib>"}},
      {"retenções só com IRRF", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.Total.retTrib.vIRRF = rtl::Decimal::fromInt(1); },
       {"<retTrib><vIRRF>1.00</vIRRF></retTrib>"}, {}},
      {"cobrança só com duplicata não tem fatura", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.Cobr.Dup.New().vDup = rtl::Decimal::fromInt(5); },
       {"<cobr><dup><nDup/><dVenc/><vDup>5.00</vDup></dup></cobr>"}, {"<fat>"}},
      {"fatura com os campos obrigatórios", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.Cobr.Fat.nFat = "F1"; },
       {"<fat><nFat>F1</nFat><vOrig>0.00</vOrig><vDesc>0.00</vDesc><vLiq>0.00</vLiq></fat>"}, {}},
      {"fatura sem número não escreve nFat vazio", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.Cobr.Fat.vOrig = rtl::Decimal::fromInt(30); n.Cobr.Fat.vLiq = rtl::Decimal::fromInt(30); },
       {"<fat><vOrig>30.00</vOrig><vDesc>0.00</vDesc><vLiq>30.00</vLiq></fat>"}, {"<nFat"}},
      {"fatura sem a opção dos campos obrigatórios", 55, 4.00,
       [](TNFe& n, TNFeW& w) { n.Cobr.Fat.nFat = "F1"; w.Opcoes.CamposFatObrigatorios = false; },
       {"<fat><nFat>F1</nFat></fat>"}, {}},
      {"pagamentos de NFC-e 3.10 são grupos pag sem troco", 65, 3.10,
       [](TNFe& n, TNFeW&) { n.pag.New().vPag = rtl::Decimal::fromInt(1); n.pag.vTroco = rtl::Decimal::fromInt(5); },
       {"<pag><tPag>01</tPag><vPag>21.00</vPag></pag><pag><tPag>01</tPag><vPag>1.00</vPag></pag>"},
       {"<vTroco>", "<detPag>"}},
      {"pagamento integrado sem bandeira", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.pag[0].tpIntegra = tiPagIntegrado; },
       {"<card><tpIntegra>1</tpIntegra></card>"}, {"<tBand>"}},
      {"observação do fisco sem brancos, do contribuinte com eles", 55, 4.00,
       [](TNFe& n, TNFeW&) {
         // The same name with the same blanks goes into both lists: the taxpayer's note keeps them
         // in the attribute, the tax office's note loses them.
         n.InfAdic.obsCont.New() = {" Campo ", "A"};
         n.InfAdic.obsFisco.New() = {" Campo ", "B"};
       },
       {"<obsCont xCampo=\" Campo \"><xTexto>A</xTexto></obsCont><obsFisco xCampo=\"Campo\"><xTexto>B</xTexto></obsFisco>"}, {}, false},
      {"atributo com aspas é escapado", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.InfAdic.obsCont.New() = {"a\"b<c", "A"}; },
       {"<obsCont xCampo=\"a&quot;b&lt;c\">"}, {}},
      {"processo de outra origem sem tipo de ato", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.InfAdic.procRef.New() = {"P", ipJusticaFederal, taTermoAcordo}; },
       {"<procRef><nProc>P</nProc><indProc>1</indProc></procRef>"}, {"<tpAto>"}},
      {"exportação de 3.00 usa UFEmbarq", 55, 3.00,
       [](TNFe& n, TNFeW&) { n.exporta.UFembarq = "SP"; n.exporta.xLocEmbarq = "SANTOS"; },
       {"<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>SANTOS</xLocEmbarq></exporta>"}, {}},
      {"responsável técnico sem CSRT não leva hash", 55, 4.00,
       [](TNFe& n, TNFeW& w) {
         // The last two values, the CSRT id and its hash, are left at 0 and empty.
         n.infRespTec = {"11222333000181", "SUPORTE", "a@b.com.br", "1133334444", 0, ""};
         // A CSRT on the writer without an id must give neither idCSRT nor hashCSRT, and the text
         // of the CSRT itself must not reach the XML.
         w.CSRT = "SEGREDO";
       },
       {"<infRespTec><CNPJ>11222333000181</CNPJ><xContato>SUPORTE</xContato><email>a@b.com.br</email><fone>1133334444</fone></infRespTec>"},
       {"<idCSRT>", "<hashCSRT>", "SEGREDO"}},
      {"quebra de linha de um texto vira ponto e vírgula", 55, 4.00,
       [](TNFe& n, TNFeW&) { n.InfAdic.infCpl = "linha 1\r\nlinha 2\nlinha 3"; },
       {"<infCpl>linha 1;linha 2;linha 3</infCpl>"}, {}},
      {"contingência com data e justificativa", 55, 4.00,
       [](TNFe& n, TNFeW&) {
         // Comes out as tpEmis 6. The date and the reason follow verProc and close the ide group,
         // so the expected piece ends in </ide>.
         n.Ide.tpEmis = teSVCAN;
         n.Ide.dhCont = Momento(2025, 3, 10, 9, 0, 0);
         n.Ide.xJust = "SEFAZ FORA DO AR PARA TESTE DE CONTINGENCIA";
       },
       {"<tpEmis>6</tpEmis>", "<verProc>Vorlen 1.0</verProc><dhCont>2025-03-10T09:00:00-03:00</dhCont><xJust>SEFAZ FORA DO AR PARA TESTE DE CONTINGENCIA</xJust></ide>"}, {}},
      {"NFC-e sem comprador não tem dest", 65, 4.00, [](TNFe&, TNFeW&) {}, {"</emit><det"}, {"<dest>"}},
      {"NF-e 3.10 não tem pagamento", 55, 3.10, [](TNFe&, TNFeW&) {}, {"</transp></infNFe>"}, {"<pag>"}},
      {"referência a nota e a nota modelo 1 no mesmo NFref", 55, 4.00,
       [](TNFe& n, TNFeW&) {
         // Both references sit in one list entry, so they must share a single NFref, with refNFe
         // first.
         TNFrefCollectionItem& r = n.Ide.NFref.New();
         r.refNFe = ChaveReferenciada();
         // The model number 1 is padded to "01", while the series 1 and the number 5 are written
         // without leading zeros.
         r.RefNF = {35, "2501", "11222333000181", 1, 1, 5};
       },
       {"<NFref><refNFe>" + ChaveReferenciada() + "</refNFe><refNF><cUF>35</cUF><AAMM>2501</AAMM>"
        "<CNPJ>11222333000181</CNPJ><mod>01</mod><serie>1</serie><nNF>5</nNF></refNF></NFref></ide>"}, {}},
  };
  // Each row gets a fresh note and writer, so rows don't affect each other. The checks are EXPECT,
  // so one broken rule doesn't hide the rest.
  for (const auto& r : regras) {
    TNFe n = NotaBase(r.modelo);
    n.infNFe.setVersao(r.versao);
    // Built before preparar changes the note, yet it writes the changed data: the writer works
    // from this same object, so n has to outlive w.
    TNFeW w(n);
    r.preparar(n, w);
    w.GerarXml();
    // A reference to the string inside w. It stays unchanged during the second pass because that
    // one uses a writer of its own.
    const std::string& xml = w.Gerador.ArquivoFormatoXML;
    for (const auto& c : r.contem) EXPECT_NE(xml.find(c), std::string::npos) << r.nome << ": " << c << "\n" << xml;
    for (const auto& c : r.naoContem) EXPECT_EQ(xml.find(c), std::string::npos) << r.nome << ": " << c;
    // Read back and written again with the same options, the note is the same text.
    if (!r.idaEVolta) continue;
    // The second half of the test reads the XML into a new note, so anything the reader drops or
    // changes shows up as a difference.
    TNFe lida = Ler(xml);
    TNFeW w2(lida);
    // Without the same options the two texts would differ for reasons unrelated to the reader. In
    // the row with CamposFatObrigatorios off, a writer with default options would add vOrig, vDesc
    // and vLiq as 0.00.
    w2.Opcoes = w.Opcoes;
    // The CSRT and its id are members of the writer and not part of Opcoes, so they are copied one
    // by one.
    w2.IdCSRT = w.IdCSRT;
    w2.CSRT = w.CSRT;
    w2.GerarXml();
    // Compares the whole text, which also covers the fields that the row's own pieces don't
    // mention.
    EXPECT_EQ(w2.Gerador.ArquivoFormatoXML, xml) << r.nome;
  }
}

// One row per validation: a change that breaks a single field, and the alert it must raise. Unlike
// Regra it gets no writer, so the rows run with the default model, version and options.
struct RegraAlerta {
  const char* nome;
  std::function<void(TNFe&)> preparar;
  // A piece of the alert in the form "ID:field id/tag(description) - message". It may stop early:
  // the GTIN row ends after the dash and so accepts any message for that field.
  std::string alerta;
};

TEST(NFeWRegras, CadaVerificacaoDaSeuAlerta) {
  // Shared start of the messages about too many entries; each such row adds its own maximum and a
  // full stop.
  const std::string limite = "Número de ocorrências maior que o máximo permitido - Máximo ";
  // Limits are tested one step over: 2 medicines for a maximum of 1, 11 authorised documents for
  // 10, 121 instalments for 120. The bad numbers have the right length and fail on the last digit:
  // GTIN 7891234567890 would need a 5 there, since its weighted sum is 135, and the 44-digit key
  // would need a 1, since its weighted sum is 571, which leaves 10 when divided by 11.
  const RegraAlerta regras[] = {
      {"GTIN inválido", [](TNFe& n) { n.Det[0].Prod.cEAN = "7891234567890"; }, "ID:I03/cEAN(Código de Barra do Item) - "},
      {"medicamento de seis letras", [](TNFe& n) { n.Det[0].Prod.med.New().cProdANVISA = "ABCDEF"; }, "ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor inválido.."},
      {"dois medicamentos em 4.00", [](TNFe& n) { n.Det[0].Prod.med.New().cProdANVISA = "ISENTO"; n.Det[0].Prod.med.New().cProdANVISA = "ISENTO"; }, "ID:K01/med(Numero do item) - " + limite + "1."},
      {"NVE vazio", [](TNFe& n) { n.Det[0].Prod.NVE.New(); }, "ID:I05a/NVE(Nomenclatura de Valor Aduaneiro e Estatística) - Conteúdo inválido."},
      {"obsItem com campo longo", [](TNFe& n) { n.Det[0].obsCont = {std::string(21, 'x'), "T"}; }, "ID:VA03/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido."},
      {"obsCont sem nome", [](TNFe& n) { n.InfAdic.obsCont.New() = {"  ", "T"}; }, "ID:Z05/xCampo(Identificação do Campo) - Nenhum valor informado."},
      {"UF de consumo vazia", [](TNFe& n) { n.Det[0].Prod.comb.cProdANP = 320102001; n.Det[0].Prod.comb.descANP = "GASOLINA"; }, "ID:L120/UFcons(Sigla da UF de consumo) - Conteúdo inválido."},
      {"município do ISSQN inválido", [](TNFe& n) { n.Det[0].Imposto.ISSQN.cListServ = "14.01"; n.Det[0].Imposto.ISSQN.cMunFG = 1234567; }, "ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido."},
      {"PIS outras com os dois modos", [](TNFe& n) { TPIS& p = n.Det[0].Imposto.PIS; p.CST = pis99; p.vBC = rtl::Decimal::fromInt(1); p.qBCProd = rtl::Decimal::fromInt(1); }, "ID:Q05/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."},
      {"mais de 120 duplicatas", [](TNFe& n) { for (int i = 0; i < 121; ++i) n.Cobr.Dup.New() = {"1", Momento(2025, 5, 1), rtl::Decimal::fromInt(1)}; }, "ID:Y07/dup(Numero do item) - " + limite + "120."},
      {"mais de 10 autorizados", [](TNFe& n) { for (int i = 0; i < 11; ++i) n.autXML.New().CNPJCPF = "11144477735"; }, "ID:G50/autXML() - " + limite + "10."},
      {"UF do reboque inválida", [](TNFe& n) { n.Transp.Reboque.New() = {"ABC1234", "XX", ""}; }, "ID:X24/UF(Sigla da UF) - Conteúdo inválido."},
      {"UF de exportação inválida", [](TNFe& n) { n.exporta.UFSaidaPais = "ZZ"; n.exporta.xLocExporta = "X"; }, "ID:ZA02/UFSaidaPais(Sigla da UF onde ocorrerá o embarque dos produtos) - Conteúdo inválido."},
      {"chave referenciada inválida", [](TNFe& n) { n.Ide.NFref.New().refNFe = "35250311222333000181550010000009991123456780"; }, "ID:B13/refNFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido."},
  };
  for (const auto& r : regras) {
    TNFe n = NotaBase();
    r.preparar(n);
    std::vector<std::string> alertas;
    Escrever(n, &alertas);
    // The alerts are joined into one text, so the expected one may stand anywhere among them.
    // Further alerts don't fail the row, and they are printed along with it.
    EXPECT_NE(Juntar(alertas).find(r.alerta), std::string::npos) << r.nome << "\n" << Juntar(alertas);
  }
}

// Covers both directions of the lookup in one note: the issuer has a name but no code, the buyer a
// code but no name.
TEST(NFeWRegras, MunicipiosNormalizadosPelaTabela) {
  TNFe n = NotaBase();
  n.Emit.EnderEmit.cMun = 0;  // found by name and state
  n.Dest.EnderDest.xMun.clear();  // found by code
  TNFeW w(n);
  // Set before GerarXml, which is where the addresses are completed.
  w.Opcoes.NormatizarMunicipios = true;
  w.GerarXml();
  const std::string& xml = w.Gerador.ArquivoFormatoXML;
  // The two addresses hold the same street data, so the piece starts at the enderEmit tag to make
  // sure the code was filled in for the issuer and not merely found in the buyer's address.
  EXPECT_NE(xml.find("<enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"), std::string::npos) << xml;
  // The name comes from the table, spelled "Sao Paulo" without the accent, and the code that led
  // to it is kept.
  EXPECT_NE(xml.find("<enderDest><xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF>"), std::string::npos) << xml;
}

}  // namespace
}  // namespace fiscal
