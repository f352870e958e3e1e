/*
 * Builds, for one NF-e layout version, the list of text lines that name each TXT record and its
 * fields in order. The data is one complete table for the newest layout plus three sets of
 * changes, and a request walks from the newest version down to the one asked for, running one set
 * at a time through the same edit routine. A line is identified throughout by its key and record
 * name together, so the tables work only while these pairs agree with the lines produced by the
 * step before. Each call starts from a fresh copy of the complete table, and the constant tables
 * are not altered. Letter case is made uniform only at the end, because the matching before that
 * is case-sensitive.
 */
#include "fiscal/nfe/fscNFeTXT.h"

#include <algorithm>
#include <initializer_list>

#include "fiscal/util/TextoFiscal.h"

namespace fiscal {
namespace {

// Names one line to drop. Both parts are needed because a key is often shared: F01 heads the
// records F, F02, F02a and F02b in 4.00, and the pair F01 and F02b drops only the last of them.
// The pointers refer to string literals, so nothing here owns memory.
struct LinhaRemovida {
  const char* chave;
  const char* registro;
};
// A block of new lines and the existing line it goes after. The pair must be written exactly as
// that line stands once the replacements and removals of the same set have been made, including
// letter case.
struct LinhasIncluidas {
  const char* chave;     // empty: at the start of the layout
  // Not looked at when the key is empty.
  const char* registro;
  // Inserted in this order as one block, so the list must follow the order the records have in the
  // layout.
  std::vector<const char*> linhas;
};
// One step from a layout to the next older one. The three lists are applied in the order of the
// fields, so lines added by a step are not touched by the replacements and removals of that same
// step, only by those of later steps.
struct MudancasLayout {
  // Whole new lines, which carry their own key and record name and so find the line they replace.
  // A change of key or record name cannot be expressed here; it takes a removal and an inclusion.
  std::vector<const char*> novosTextos;
  std::vector<LinhaRemovida> removidas;
  std::vector<LinhasIncluidas> incluidas;
};

// The NF-e TXT layouts, one per layout version. Layout 4.00 is listed whole; each older
// layout is the next newer one with some lines replaced, dropped or added.
const char* const kLayout400[] = {
    "<B>       NOTA FISCAL|1",
    "<B01>     A|4.00|^id^",
    "<B01>     B|cUF¨|cNF¨|NatOp¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨",
    "<BA>   BA02|refNFe¨",
    "<BA03> BA03|cUF¨|AAMM¨|CNPJ¨|Mod¨|serie¨|nNF¨",
    "<BA10> BA10|cUF¨|AAMM¨|IE¨|Mod¨|serie¨|nNF¨|refCTe¨",
    "<BA13> BA13|CNPJ¨",
    "<BA14> BA14|CPF¨",
    "<BA20> BA20|mod¨|nECF¨|nCOO¨",
    "<C01>     C|XNome¨|XFant¨|IE¨|IEST¨|IM¨|CNAE¨|CRT¨",
    "<C01>   C02|CNPJ¨",
    "<C01>  C02a|CPF¨",
    "<C05>   C05|XLgr¨|Nro¨|xCpl¨|xBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨",
    "<D01>     D|CNPJ¨|XOrgao¨|Matr¨|XAgente¨|Fone¨|UF¨|NDAR¨|DEmi¨|VDAR¨|RepEmi¨|DPag¨",
    "<E01>     E|XNome¨|indIEDest¨|IE¨|ISUF¨|IM¨|EMAIL¨",
    "<E01>   E02|CNPJ¨",
    "<E01>   E03|CPF¨",
    "<E01> E03a|idEstrangeiro¨",
    "<E05>   E05|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨",
    "<F01>     F|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨|Email¨|IE¨",
    "<F01>   F02|CNPJ¨",
    "<F01>  F02a|CPF¨",
    "<F01>  F02b|XNome¨",
    "<G01>     G|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨|CEP¨|CPais¨|XPais¨|Fone¨|Email¨|IE¨",
    "<G01>   G02|CNPJ¨",
    "<G01>  G02a|CPF¨",
    "<G01>  G02b|XNome¨",
    "<G01>  GA02|CNPJ¨",
    "<G01>  GA03|CPF¨",
    "<H01>     H|NItem¨|InfAdProd¨",
    "<I01>     I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨|indEscala¨|CNPJFab¨|cBenef¨",
    "<I05A> I05a|NVE¨",
    "<I05c> I05c|CEST¨",
    "<I18>   I18|NDI¨|DDI¨|XLocDesemb¨|UFDesemb¨|DDesemb¨|tpViaTransp¨|vAFRMM¨|tpIntermedio¨|CNPJ¨|UFTerceiro¨|CExportador¨",
    "<I25>   I25|NAdicao¨|NSeqAdic¨|CFabricante¨|VDescDI¨|nDraw¨",
    "<I50>   I50|nDraw¨",
    "<I52>   I52|nRE¨|chNFe¨|qExport¨",
    "<I80>   I80|nLote¨|qLote¨|dFab¨|dVal¨|cAgreg¨",
    "<J01>    JA|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|Cilin¨|pesoL¨|pesoB¨|NSerie¨|TpComb¨|NMotor¨|CMT¨|Dist¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨|cCorDENATRAN¨|lota¨|tpRest¨",
    "<K01>     K|cProdANVISA¨|xMotivoIsencao¨|vPMC¨",
    "<L01>     L|TpArma¨|NSerie¨|NCano¨|Descr¨",
    "<LA>     LA|cProdANP¨|descANP¨|pGLP¨|pGNn¨|pGNi¨|vPart¨|CODIF¨|qTemp¨|UFCons¨",
    "<LA07> LA07|QBCProd¨|VAliqProd¨|VCIDE¨",
    "<LA11> LA11|nBico¨|nBomba¨|nTanque¨|vEncIni¨|vEncFin¨",
    "<LB>     LB|nRECOPI¨",
    "<M01>     M|VTotTrib¨",
    "<N01>     N|",
    "<N02>   N02|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|pFCP¨|vFCP¨",
    "<N03>   N03|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨",
    "<N04>   N04|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|VICMSDeson¨|MotDesICMS¨",
    "<N05>   N05|Orig¨|CST¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨",
    "<N06>   N06|Orig¨|CST¨|vICMSDeson¨|MotDesICMS¨",
    "<N07>   N07|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMSOp¨|PDif¨|VICMSDif¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨",
    "<N08>   N08|Orig¨|CST¨|VBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨",
    "<N09>   N09|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨",
    "<N10>   N10|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|vBCFCP¨|pFCP¨|vFCP¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|VICMSDeson¨|MotDesICMS¨",
    "<N10a> N10a|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|pBCOp¨|UFST¨",
    "<N10b> N10b|Orig¨|CST¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|vBCSTDest¨|vICMSSTDest¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨",
    "<N10c> N10c|Orig¨|CSOSN¨|pCredSN¨|vCredICMSSN¨",
    "<N10d> N10d|Orig¨|CSOSN¨",
    "<N10e> N10e|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|pCredSN¨|vCredICMSSN¨",
    "<N10f> N10f|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨",
    "<N10g> N10g|Orig¨|CSOSN¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨",
    "<N10h> N10h|Orig¨|CSOSN¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|pCredSN¨|vCredICMSSN¨",
    "<NA>     NA|vBCUFDest¨|vBCFCPUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨",
    "<O01>     O|CNPJProd¨|CSelo¨|QSelo¨|CEnq¨",
    "<O07>   O07|CST¨|VIPI¨",
    "<O07>   O10|VBC¨|PIPI¨|VIPI¨",
    "<O07>   O11|QUnid¨|VUnid¨|VIPI¨",
    "<O08>   O08|CST¨",
    "<P01>     P|VBC¨|VDespAdu¨|VII¨|VIOF¨",
    "<Q01>     Q",
    "<Q02>   Q02|CST¨|VBC¨|PPIS¨|VPIS¨",
    "<Q03>   Q03|CST¨|QBCProd¨|VAliqProd¨|VPIS¨",
    "<Q04>   Q04|CST¨",
    "<Q05>   Q05|CST¨|VPIS¨",
    "<Q05>   Q07|VBC¨|PPIS¨|VPIS¨",
    "<Q05>   Q10|QBCProd¨|VAliqProd¨",
    "<R01>     R|VPIS¨",
    "<R01>   R02|VBC¨|PPIS¨|VPIS¨",
    "<R01>   R04|QBCProd¨|VAliqProd¨|VPIS¨",
    "<S01>     S",
    "<S02>   S02|CST¨|VBC¨|PCOFINS¨|VCOFINS¨",
    "<S03>   S03|CST¨|QBCProd¨|VAliqProd¨|VCOFINS¨",
    "<S04>   S04|CST¨",
    "<S05>   S05|CST¨|VCOFINS¨",
    "<S05>   S07|VBC¨|PCOFINS¨",
    "<S05>   S09|QBCProd¨|VAliqProd¨",
    "<T01>     T|VCOFINS¨",
    "<T01>   T02|VBC¨|PCOFINS¨",
    "<T01>   T04|QBCProd¨|VAliqProd¨",
    "<U01>     U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨|VDeducao¨|VOutro¨|VDescIncond¨|VDescCond¨|VISSRet¨|IndISS¨|CServico¨|CMun¨|CPais¨|NProcesso¨|IndIncentivo¨",
    "<U50>     UA|PDevol¨",
    "<U60>    UA3|vIPIDevol¨",
    "<W01>     W",
    "<W02>   W02|vBC¨|vICMS¨|vICMSDeson¨|vFCP¨|vBCST¨|vST¨|vFCPST¨|vFCPSTRet¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vIPIDevol¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨",
    "<W04c> W04c|vFCPUFDest¨",
    "<W04e> W04e|vICMSUFDest¨",
    "<W04g> W04g|vICMSUFRemet¨",
    "<W17>   W17|VServ¨|VBC¨|VISS¨|VPIS¨|VCOFINS¨|dCompet¨|vDeducao¨|vOutro¨|vDescIncond¨|vDescCond¨|vISSRet¨|cRegTrib¨",
    "<W23>   W23|VRetPIS¨|VRetCOFINS¨|VRetCSLL¨|VBCIRRF¨|VIRRF¨|VBCRetPrev¨|VRetPrev¨",
    "<X01>     X|ModFrete¨",
    "<X03>   X03|XNome¨|IE¨|XEnder¨|XMun¨|UF¨",
    "<X03>   X04|CNPJ¨",
    "<X03>   X05|CPF¨",
    "<X11>   X11|VServ¨|VBCRet¨|PICMSRet¨|VICMSRet¨|CFOP¨|CMunFG¨",
    "<X18>   X18|Placa¨|UF¨|RNTC¨",
    "<X22>   X22|Placa¨|UF¨|RNTC¨",
    "<X25a>   X25a|Vagao¨",
    "<X25b>   X25b|Balsa¨",
    "<X26>   X26|QVol¨|Esp¨|Marca¨|NVol¨|PesoL¨|PesoB¨",
    "<X26>   X33|NLacre¨",
    "<Y01>     Y",
    "<Y02>   Y02|NFat¨|VOrig¨|VDesc¨|VLiq¨",
    "<Y07>   Y07|NDup¨|DVenc¨|VDup¨",
    "<YA01>   YA",
    "<YA01a>YA01|indPag¨|tPag¨|vPag¨",
    "<YA04> YA04|CNPJ¨|tBand¨|cAut¨",
    "<YA09> YA09|vTroco¨",
    "<Z01>     Z|InfAdFisco¨|InfCpl¨",
    "<Z04>   Z04|XCampo¨|XTexto¨",
    "<Z07>   Z07|XCampo¨|XTexto¨",
    "<Z10>   Z10|NProc¨|IndProc¨",
    "<ZA>     ZA|UFSaidaPais¨|XLocExporta¨|XLocDespacho¨",
    "<ZB>     ZB|XNEmp¨|XPed¨|XCont¨",
    "<ZC>     ZB|Safra¨|Ref¨|QTotMes¨|QTotAnt¨|QTotGer¨|VFor¨|VTotDed¨|VLiqFor¨",
    "<ZC04> ZC04|Dia¨|Qtde¨",
    "<ZC10> ZC10|XDed¨|VDed¨",
    "<ZD01> ZD01|CNPJ¨|xContato¨|email¨|fone¨",
    "<ZD07> ZD07|idCSRT¨|hashCSRT¨",
};

// Turns 4.00 into 3.10. Several replacements and removals belong together because fields sit in
// another record: Vagao and Balsa return to X22 while X25a and X25b are dropped, and the lot
// fields of I80 return to K. Changing one side alone would leave a field listed twice or not at
// all.
const MudancasLayout kMudancas310 = {
    {"<B01>     A|3.10|^id^", "<B01>     B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨", "<F01>     F|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨", "<G01>     G|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨", "<I01>     I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨", "<K01>     K|NLote¨|QLote¨|DFab¨|DVal¨|VPMC¨", "<LA>     LA|CProdANP¨|PpMixGN¨|CODIF¨|QTemp¨|UFCons¨", "<N01>     N", "<N02>   N02|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨", "<N03>   N03|Orig¨|CST¨|ModBC¨|VBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨", "<N04>   N04|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|VICMSDeson¨|MotDesICMS¨", "<N05>   N05|Orig¨|CST¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|VICMSDeson¨|MotDesICMS¨", "<N07>   N07|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMSOp¨|PDif¨|VICMSDif¨|VICMS¨", "<N08>   N08|Orig¨|CST¨|VBCSTRet¨|VICMSSTRet¨", "<N09>   N09|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|VICMSDeson¨|MotDesICMS¨", "<N10>   N10|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|VICMSDeson¨|MotDesICMS¨", "<N10b> N10b|Orig¨|CST¨|vBCSTRet¨|vICMSSTRet¨|vBCSTDest¨|vICMSSTDest¨", "<N10e> N10e|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|pCredSN¨|vCredICMSSN¨", "<N10f> N10f|Orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨", "<N10g> N10g|Orig¨|CSOSN¨|vBCSTRet¨|vICMSSTRet¨", "<N10h> N10h|Orig¨|CSOSN¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|pCredSN¨|vCredICMSSN¨", "<NA>     NA|vBCUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨", "<O01>     O|ClEnq¨|CNPJProd¨|CSelo¨|QSelo¨|CEnq¨", "<R01>   R02|VBC¨|PPIS¨", "<R01>   R04|QBCProd¨|VAliqProd¨", "<W02>   W02|vBC¨|vICMS¨|vICMSDeson¨|vBCST¨|vST¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨", "<X22>   X22|Placa¨|UF¨|RNTC¨|Vagao¨|Balsa¨"},
    {{"F01", "F02b"}, {"G01", "G02b"}, {"I80", "I80"}, {"LA11", "LA11"}, {"U50", "UA"}, {"U60", "UA3"}, {"X25a", "X25a"}, {"X25b", "X25b"}, {"YA01", "YA"}, {"YA01a", "YA01"}, {"YA04", "YA04"}, {"YA09", "YA09"}, {"ZD01", "ZD01"}, {"ZD07", "ZD07"}},
    {{"U01", "U", {"<UA>     UA|ImpostoDevol¨|PDevol¨|IPI¨|VIPIDevol¨"}}, {"Y07", "Y07", {"<YA>     YA|TPag¨|VPag¨|Card¨|CNPJ¨|TBand¨|CAut¨"}}},
};

// Turns the 3.10 result, not the 4.00 table, into 2.00, so it also drops the lines UA and YA that
// the 3.10 step added. Where only the key differs, the line is removed and added again: NOTA
// FISCAL goes from key B to B01, and X33 from key X26 to X33. Some replacements change nothing but
// the field order, as in N10a, where PRedBC comes before VBC here.
const MudancasLayout kMudancas200 = {
    {"<B01>     A|2.00|^id^", "<B01>     B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|hSaiEnt¨|tpNF¨|cMunFG¨|TpImp¨|TpEmis¨|CDV¨|TpAmb¨|FinNFe¨|ProcEmi¨|VerProc¨|dhCont¨|xJust¨", "<E01>     E|XNome¨|IE¨|ISUF¨|EMAIL¨", "<I18>   I18|NDI¨|DDI¨|XLocDesemb¨|UFDesemb¨|DDesemb¨|CExportador¨", "<I25>   I25|NAdicao¨|NSeqAdic¨|CFabricante¨|VDescDI¨", "<N04>   N04|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨", "<N05>   N05|Orig¨|CST¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨", "<N06>   N06|Orig¨|CST¨", "<N07>   N07|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨", "<N09>   N09|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨", "<N10>   N10|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨", "<N10a> N10a|Orig¨|CST¨|ModBC¨|PRedBC¨|VBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨|pBCOp¨|UFST¨", "<N10g> N10g|Orig¨|CSOSN¨|modBCST¨|vBCSTRet¨|vICMSSTRet¨", "<O07>   O10|VBC¨|PIPI¨", "<O07>   O11|QUnid¨|VUnid¨", "<Q05>   Q07|VBC¨|PPIS¨", "<U01>     U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨|CSitTrib¨", "<W02>   W02|VBC¨|VICMS¨|VBCST¨|VST¨|VProd¨|VFrete¨|VSeg¨|VDesc¨|VII¨|VIPI¨|VPIS¨|VCOFINS¨|VOutro¨|VNF¨|VTotTrib¨", "<W17>   W17|VServ¨|VBC¨|VISS¨|VPIS¨|VCOFINS¨", "<X03>   X03|XNome¨|IE¨|XEnder¨|UF¨|XMun¨", "<X22>   X22|Placa¨|UF¨|RNTC¨"},
    {{"B", "NOTA FISCAL"}, {"BA", "BA02"}, {"BA03", "BA03"}, {"BA10", "BA10"}, {"BA13", "BA13"}, {"BA14", "BA14"}, {"BA20", "BA20"}, {"E01", "E03a"}, {"G01", "GA02"}, {"G01", "GA03"}, {"I05A", "I05a"}, {"I05c", "I05c"}, {"I50", "I50"}, {"I52", "I52"}, {"J01", "JA"}, {"L01", "L"}, {"LA", "LA"}, {"LA07", "LA07"}, {"LB", "LB"}, {"NA", "NA"}, {"UA", "UA"}, {"W04c", "W04c"}, {"W04e", "W04e"}, {"W04g", "W04g"}, {"X26", "X33"}, {"YA", "YA"}, {"ZA", "ZA"}, {"ZB", "ZB"}, {"ZC", "ZB"}, {"ZC04", "ZC04"}, {"ZC10", "ZC10"}},
    {{"", "", {"<B01>       NOTA FISCAL|1"}}, {"B01", "B", {"<B12a>  B13|refNFe¨", "<B14>   B14|cUF¨|AAMM¨|CNPJ¨|Mod¨|serie¨|nNF¨", "<B20a> B20a|cUF¨|AAMM¨|IE¨|Mod¨|serie¨|nNF¨", "<B20d> B20d|CNPJ¨", "<B20e> B20e|CPF¨", "<B20i> B20i|refCTe¨", "<B20j> B20j|mod¨|nECF¨|nCOO¨"}}, {"I25", "I25", {"<J01>     J|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|Cilin¨|pesoL¨|pesoB¨|NSerie¨|TpComb¨|NMotor¨|CMT¨|Dist¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨|cCorDENATRAN¨|lota¨|tpRest¨"}}, {"K01", "K", {"<L00>     L|TpArma¨|NSerie¨|NCano¨|Descr¨", "<L01>   L01|CProdANP¨|CODIF¨|QTemp¨|UFCons¨", "<L105> L105|QBCProd¨|VAliqProd¨|VCIDE¨", "<L109> L109|VBCICMS¨|VICMS¨|VBCICMSST¨|VICMSST¨", "<L114> L114|VBCICMSSTDest¨|VICMSSTDest¨", "<L117> L117|VBCICMSSTCons¨|VICMSSTCons¨|UFCons¨"}}, {"X26", "X26", {"<X33>   X33|NLacre¨"}}, {"Z10", "Z10", {"<ZA01>   ZA|UFEmbarq¨|XLocEmbarq¨", "<ZB01>   ZB|XNEmp¨|XPed¨|XCont¨"}}},
};

// Turns the 2.00 result into 1.10. Its entries for J, L01 and B20a to B20j refer to lines that
// exist only because the 2.00 step added them, so renaming those there means renaming them here
// too. F and G take CNPJ into their own record because F02 and F02a, and G02 and G02a, are
// dropped. The last list is empty as this step adds no lines.
const MudancasLayout kMudancas110 = {
    {"<B01>     A|1.10|^id^", "<B01>     B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|tpNF¨|cMunFG¨|TpImp¨|TpEmis¨|CDV¨|TpAmb¨|FinNFe¨|ProcEmi¨|VerProc¨", "<C01>     C|XNome¨|XFant¨|IE¨|IEST¨|IM¨|CNAE¨", "<E01>     E|XNome¨|IE¨|ISUF¨", "<F01>     F|CNPJ¨|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨", "<G01>     G|CNPJ¨|XLgr¨|Nro¨|XCpl¨|XBairro¨|CMun¨|XMun¨|UF¨", "<I01>     I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|Genero¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨", "<J01>     J|TpOp¨|Chassi¨|CCor¨|XCor¨|Pot¨|CM3¨|PesoL¨|PesoB¨|NSerie¨|TpComb¨|NMotor¨|CMKG¨|Dist¨|RENAVAM¨|AnoMod¨|AnoFab¨|TpPint¨|TpVeic¨|EspVeic¨|VIN¨|CondVeic¨|CMod¨", "<L01>   L01|CProdANP¨|CODIF¨|QTemp¨", "<N08>   N08|Orig¨|CST¨|VBCST¨|VICMSST¨", "<N10>   N10|Orig¨|CST¨|ModBC¨|VBC¨|PRedBC¨|PICMS¨|VICMS¨|ModBCST¨|PMVAST¨|PRedBCST¨|VBCST¨|PICMSST¨|VICMSST¨", "<U01>     U|VBC¨|VAliq¨|VISSQN¨|CMunFG¨|CListServ¨"},
    {{"B20a", "B20a"}, {"B20d", "B20d"}, {"B20e", "B20e"}, {"B20i", "B20i"}, {"B20j", "B20j"}, {"F01", "F02"}, {"F01", "F02a"}, {"G01", "G02"}, {"G01", "G02a"}, {"N10a", "N10a"}, {"N10b", "N10b"}, {"N10c", "N10c"}, {"N10d", "N10d"}, {"N10e", "N10e"}, {"N10f", "N10f"}, {"N10g", "N10g"}, {"N10h", "N10h"}, {"Z07", "Z07"}},
    {},
};

// The key between "<" and ">" and the record name up to the first "|".
std::pair<std::string, std::string> chaveERegistro(std::string_view linha) {
  // Expects a line that begins with "<" and has a ">" after the key, as the table lines do; there
  // is no check for other text.
  const std::size_t fim = linha.find('>');
  // Starts after the "<" and takes fim - 1 characters: in "<E01>   E02|CNPJ¨" the ">" is at 4, so
  // three characters from position 1 give "E01".
  const std::string chave(linha.substr(1, fim - 1));
  std::string_view resto = linha.substr(fim + 1);
  // A record without fields, such as "<Q01>     Q", has no "|"; find then gives npos and substr
  // keeps the whole rest, so the name is still found.
  resto = resto.substr(0, resto.find('|'));
  // The padding before the name varies from line to line, and "<YA01a>YA01" has none, so it must
  // go before names are compared. The key is returned as its own string, not as a view into the
  // line.
  return {chave, Trim(resto)};
}

// Compares key and record name exactly and ignores padding and fields, so an old and a new text of
// one record count as the same line. The key alone would not do: "<ZB>     ZB" and "<ZC>     ZB"
// differ only in the key, "<E01>   E02" and "<E01>   E03" only in the record.
bool mesmaLinha(std::string_view linha, std::string_view chave, std::string_view registro) {
  const auto [c, r] = chaveERegistro(linha);
  return c == chave && r == registro;
}

// Takes the layout by value, so the caller can move it in and gets the edited list back. An entry
// that matches no line raises no error: a replacement or removal then has no effect, and an
// inclusion lands at the end of the layout. A mistyped key therefore shows only in the result.
std::vector<std::string> aplicar(std::vector<std::string> layout, const MudancasLayout& m) {
  for (const char* novo : m.novosTextos) {
    const auto [chave, registro] = chaveERegistro(novo);
    // Overwrites the line in place, so the record keeps its position in the layout. The scan goes
    // on after a match and would replace every line with the same pair.
    for (auto& l : layout)
      if (mesmaLinha(l, chave, registro)) l = novo;
  }
  for (const auto& r : m.removidas)
    std::erase_if(layout, [&](const std::string& l) { return mesmaLinha(l, r.chave, r.registro); });
  // Comes after the removals, so a block is placed among the lines that remain. In the 2.00 step,
  // L, LA, LA07 and LB are already gone when the six lines from L00 to L117 go in after K, which
  // puts them directly before M.
  for (const auto& inc : m.incluidas) {
    // Searched anew for each block, since the insertion below invalidates iterators into the
    // vector.
    auto pos = layout.begin();
    if (*inc.chave) {
      pos = std::find_if(layout.begin(), layout.end(), [&](const std::string& l) {
        return mesmaLinha(l, inc.chave, inc.registro);
      });
      // insert places lines before its position, so one step forward puts them after the line
      // found. The test keeps the end iterator from being advanced when nothing was found.
      if (pos != layout.end()) ++pos;
    }
    layout.insert(pos, inc.linhas.begin(), inc.linhas.end());
  }
  return layout;
}

}  // namespace

// Returns the lines of the layout in upper case, or an empty list for an unknown version. The
// version is compared as exact text: "4.00" is known, "4.0" is not.
std::vector<std::string> ObterLayoutTXT(std::string_view versao) {
  std::vector<std::string> layout(std::begin(kLayout400), std::end(kLayout400));
  // The nesting makes the steps cumulative, each set being written against the result of the one
  // before: "3.10" takes one step, "2.00" two and "1.10" three. A new older version would go
  // inside the innermost block, after the 1.10 step.
  if (versao != "4.00") {
    layout = aplicar(std::move(layout), kMudancas310);
    if (versao != "3.10") {
      layout = aplicar(std::move(layout), kMudancas200);
      if (versao != "2.00") {
        // An unknown version gets here only after two steps have been applied; that work is
        // discarded, so the caller never receives a layout of a neighbouring version.
        if (versao != "1.10") return {};
        layout = aplicar(std::move(layout), kMudancas110);
      }
    }
  }
  // Must stay after the last step: the change tables use mixed case, and the pair I05c would no
  // longer match a line already turned into "<I05C> I05C". It also evens out spellings that differ
  // between the tables, such as tpImp and TpImp, so callers must look for names in upper case.
  for (auto& l : layout) l = UpperAscii(l);
  return layout;
}

}  // namespace fiscal
