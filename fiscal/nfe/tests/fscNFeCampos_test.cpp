// Every amount, quantity and rate of a note holds a value of its own, so a field written
// from or read into its neighbour shows: each is checked at its element's path in the
// written XML and again in the model read back from it.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <functional>

#include "fiscal/nfe/tests/NotaTeste.h"
#include "fiscal/xml/DocumentoXml.h"

namespace fiscal {
namespace {

using namespace teste;

// The text of the element at this path of local names (the first of each name).
std::string TextoNoCaminho(const TDocumentoXml& doc, const std::string& caminho) {
  // Walks down one name at a time. For "/NFe/infNFe", p starts at 1 past the slash, takes "NFe" up
  // to index 4, moves to 5, takes "infNFe" up to the end at 11, and p = 12 ends the loop. The
  // first matching child is final, with no backtracking, so an item path means the first det.
  const xmlNode* n = nullptr;
  std::size_t p = 1;
  while (p <= caminho.size()) {
    const std::size_t fim = std::min(caminho.find('/', p), caminho.size());
    const std::string nome = caminho.substr(p, fim - p);
    const xmlNode* c = n ? n->children : doc.Raiz();
    for (; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && NomeLocal(c) == nome) break;
    // The marker cannot equal a formatted amount, so a missing element fails the comparison and
    // its message differs from that of an empty element.
    if (!c) return "(ausente)";
    n = c;
    p = fim + 1;
  }
  return TextoDe(n);
}

// One table row's target: the decimals its element has in the XML, and an accessor that returns a
// reference into the note. The same accessor thus sets the value, gives the expected one and
// fetches the one read back.
struct Campo {
  int casas;
  std::function<rtl::Decimal&(TNFe&)> em;
};

TEST(NFeCampos, CadaValorNoSeuElementoAoEscreverEAoLer) {
  const std::string det = "/NFe/infNFe/det/";
  const std::string tot = "/NFe/infNFe/total/ICMSTot/";
  // The explicit reference return types are needed here and in the table: plain deduction would
  // return copies, and the loop below would then fill temporaries instead of the note.
  auto prod = [](TNFe& n) -> TProd& { return n.Det[0].Prod; };
  auto imp = [](TNFe& n) -> TImposto& { return n.Det[0].Imposto; };
  auto t = [](TNFe& n) -> TICMSTot& { return n.Total.ICMSTot; };
  // A row's position decides its value, so a new row in the middle shifts the values of those
  // after it without harm. Equal element names, such as vBC in ICMS00, PISAliq, COFINSAliq and
  // ICMSTot, are told apart by their parents in the path.
  const std::vector<std::pair<std::string, Campo>> campos = {
      {det + "prod/qCom", {4, [=](TNFe& n) -> rtl::Decimal& { return prod(n).qCom; }}},
      {det + "prod/vProd", {2, [=](TNFe& n) -> rtl::Decimal& { return prod(n).vProd; }}},
      {det + "prod/qTrib", {4, [=](TNFe& n) -> rtl::Decimal& { return prod(n).qTrib; }}},
      {det + "prod/vFrete", {2, [=](TNFe& n) -> rtl::Decimal& { return prod(n).vFrete; }}},
      {det + "prod/vSeg", {2, [=](TNFe& n) -> rtl::Decimal& { return prod(n).vSeg; }}},
      {det + "prod/vDesc", {2, [=](TNFe& n) -> rtl::Decimal& { return prod(n).vDesc; }}},
      {det + "prod/vOutro", {2, [=](TNFe& n) -> rtl::Decimal& { return prod(n).vOutro; }}},
      {det + "imposto/ICMS/ICMS00/vBC", {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMS.vBC; }}},
      {det + "imposto/ICMS/ICMS00/pICMS", {4, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMS.pICMS; }}},
      {det + "imposto/ICMS/ICMS00/vICMS", {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMS.vICMS; }}},
      {det + "imposto/ICMS/ICMS00/pFCP", {4, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMS.pFCP; }}},
      {det + "imposto/ICMS/ICMS00/vFCP", {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMS.vFCP; }}},
      {det + "imposto/ICMSUFDest/vBCUFDest", {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMSUFDest.vBCUFDest; }}},
      {det + "imposto/ICMSUFDest/vBCFCPUFDest",
       {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMSUFDest.vBCFCPUFDest; }}},
      {det + "imposto/ICMSUFDest/pFCPUFDest", {4, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMSUFDest.pFCPUFDest; }}},
      {det + "imposto/ICMSUFDest/pICMSUFDest",
       {4, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMSUFDest.pICMSUFDest; }}},
      {det + "imposto/ICMSUFDest/pICMSInter", {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMSUFDest.pICMSInter; }}},
      {det + "imposto/ICMSUFDest/pICMSInterPart",
       {4, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMSUFDest.pICMSInterPart; }}},
      {det + "imposto/ICMSUFDest/vFCPUFDest", {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMSUFDest.vFCPUFDest; }}},
      {det + "imposto/ICMSUFDest/vICMSUFDest",
       {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMSUFDest.vICMSUFDest; }}},
      {det + "imposto/ICMSUFDest/vICMSUFRemet",
       {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).ICMSUFDest.vICMSUFRemet; }}},
      {det + "imposto/PIS/PISAliq/vBC", {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).PIS.vBC; }}},
      {det + "imposto/PIS/PISAliq/pPIS", {4, [=](TNFe& n) -> rtl::Decimal& { return imp(n).PIS.pPIS; }}},
      {det + "imposto/PIS/PISAliq/vPIS", {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).PIS.vPIS; }}},
      {det + "imposto/COFINS/COFINSAliq/vBC", {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).COFINS.vBC; }}},
      {det + "imposto/COFINS/COFINSAliq/pCOFINS", {4, [=](TNFe& n) -> rtl::Decimal& { return imp(n).COFINS.pCOFINS; }}},
      {det + "imposto/COFINS/COFINSAliq/vCOFINS", {2, [=](TNFe& n) -> rtl::Decimal& { return imp(n).COFINS.vCOFINS; }}},
      {tot + "vBC", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vBC; }}},
      {tot + "vICMS", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vICMS; }}},
      {tot + "vICMSDeson", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vICMSDeson; }}},
      {tot + "vFCPUFDest", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vFCPUFDest; }}},
      {tot + "vICMSUFDest", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vICMSUFDest; }}},
      {tot + "vICMSUFRemet", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vICMSUFRemet; }}},
      {tot + "vFCP", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vFCP; }}},
      {tot + "vBCST", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vBCST; }}},
      {tot + "vST", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vST; }}},
      {tot + "vFCPST", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vFCPST; }}},
      {tot + "vFCPSTRet", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vFCPSTRet; }}},
      {tot + "vProd", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vProd; }}},
      {tot + "vFrete", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vFrete; }}},
      {tot + "vSeg", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vSeg; }}},
      {tot + "vDesc", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vDesc; }}},
      {tot + "vII", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vII; }}},
      {tot + "vIPI", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vIPI; }}},
      {tot + "vIPIDevol", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vIPIDevol; }}},
      {tot + "vPIS", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vPIS; }}},
      {tot + "vCOFINS", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vCOFINS; }}},
      {tot + "vOutro", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vOutro; }}},
      {tot + "vNF", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vNF; }}},
      {tot + "vTotTrib", {2, [=](TNFe& n) -> rtl::Decimal& { return t(n).vTotTrib; }}},
      {"/NFe/infNFe/transp/vol/pesoL", {3, [](TNFe& n) -> rtl::Decimal& { return n.Transp.Vol[0].pesoL; }}},
      {"/NFe/infNFe/transp/vol/pesoB", {3, [](TNFe& n) -> rtl::Decimal& { return n.Transp.Vol[0].pesoB; }}},
      {"/NFe/infNFe/cobr/fat/vOrig", {2, [](TNFe& n) -> rtl::Decimal& { return n.Cobr.Fat.vOrig; }}},
      {"/NFe/infNFe/cobr/fat/vDesc", {2, [](TNFe& n) -> rtl::Decimal& { return n.Cobr.Fat.vDesc; }}},
      {"/NFe/infNFe/cobr/fat/vLiq", {2, [](TNFe& n) -> rtl::Decimal& { return n.Cobr.Fat.vLiq; }}},
      {"/NFe/infNFe/cobr/dup/vDup", {2, [](TNFe& n) -> rtl::Decimal& { return n.Cobr.Dup[0].vDup; }}},
      {"/NFe/infNFe/pag/detPag/vPag", {2, [](TNFe& n) -> rtl::Decimal& { return n.pag[0].vPag; }}},
      {"/NFe/infNFe/pag/vTroco", {2, [](TNFe& n) -> rtl::Decimal& { return n.pag.vTroco; }}},
  };

  TNFe a = NotaBase();
  // An interstate sale with a buyer in RJ, the operation that the ICMSUFDest rows of the table
  // belong to.
  a.Ide.idDest = doInterestadual;
  a.Dest.EnderDest.UF = "RJ";
  // The volume and the duplicate must exist before the table is applied, because its accessors
  // index Vol[0] and Dup[0] directly.
  a.Transp.Vol.New().qVol = 1;
  a.Cobr.Fat.nFat = "1";
  TDupCollectionItem& dup = a.Cobr.Dup.New();
  dup.nDup = "001";
  dup.dVenc = Momento(2025, 4, 10);
  // Field k holds k + k/100 (1.01, 2.02, ...): no two fields alike.
  for (std::size_t k = 0; k < campos.size(); ++k) {
    const auto v = static_cast<std::int64_t>(k + 1);
    // The raw value counts ten-thousandths. The third row, qTrib, has v = 3 and gets 30000 + 300 =
    // 30300, which is 3.03 and is written with four places as "3.0300". No value has more than two
    // decimals, so the two-place elements lose nothing. The amounts are markers and do not add up
    // to a coherent note.
    campos[k].second.em(a) = rtl::Decimal::fromRaw(v * 10000 + v * 100);
  }
  // The unit prices stay out of the table because their elements carry ten decimals while the
  // model holds four; their expected texts are spelled out below.
  a.Det[0].Prod.vUnCom = *rtl::Decimal::parsePlain("10.1234");
  a.Det[0].Prod.vUnTrib = *rtl::Decimal::parsePlain("20.9876");

  const std::string xml = Escrever(a);
  const TDocumentoXml doc(xml);
  for (const auto& [caminho, c] : campos) {
    // The expected text is made from the model's value with the row's own number of places, so
    // both a swapped field and a wrong count of decimals show.
    TNFe copia = a;
    EXPECT_EQ(TextoNoCaminho(doc, caminho), c.em(copia).plain(c.casas)) << caminho;
  }
  // The four decimals held by the model are filled with six zeros up to the element's ten.
  EXPECT_EQ(TextoNoCaminho(doc, det + "prod/vUnCom"), "10.1234000000");
  EXPECT_EQ(TextoNoCaminho(doc, det + "prod/vUnTrib"), "20.9876000000");

  TNFe b = Ler(xml);
  for (const auto& [caminho, c] : campos) {
    TNFe copia = a;
    // This compares values and not texts: an element that was written rightly but read into a
    // neighbouring field passes the loop above and fails here.
    EXPECT_EQ(c.em(b), c.em(copia)) << caminho;
  }
  EXPECT_EQ(b.Det[0].Prod.vUnCom, *rtl::Decimal::parsePlain("10.1234"));
  EXPECT_EQ(b.Det[0].Prod.vUnTrib, *rtl::Decimal::parsePlain("20.9876"));

  // A supplier's price of ten decimals is kept to the money type's four, rounded once.
  std::string dez = xml;
  // 13 is the length of the text replaced. If the text were absent, find would return npos and
  // replace would throw, so the case cannot pass on unchanged XML. The amounts of the table are
  // multiples of 1.01, so the first match is the unit price.
  dez.replace(dez.find("10.1234000000"), 13, "10.1234567891");
  dez.replace(dez.find("20.9876000000"), 13, "20.9876543211");
  TNFe c = Ler(dez);
  // 10.1234567891 has 567891 after its fourth decimal and goes up to 10.1235; 20.9876543211 has
  // 543211 there and goes up to 20.9877. Truncation would give 10.1234 and 20.9876.
  EXPECT_EQ(c.Det[0].Prod.vUnCom, *rtl::Decimal::parsePlain("10.1235"));
  EXPECT_EQ(c.Det[0].Prod.vUnTrib, *rtl::Decimal::parsePlain("20.9877"));
}

}  // namespace
}  // namespace fiscal
