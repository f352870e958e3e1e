// The item tax groups of the NF-e writer: ICMS (regular, single-phase fuel and Simples
// Nacional), IPI, II, PIS, PIS ST, COFINS, COFINS ST, ISSQN, returned tax, the
// destination-state ICMS and the item observations.
#include <map>
#include <string_view>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/fscNFeW.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

namespace {

// Writes the tax block of one note item, choosing the XML groups and their fields from the tax
// situation code, the layout version and the writer's options. Each group method takes the item
// index, reads that item from NFe, and sends an opening tag, the fields and a closing tag to
// Gerador; several first test whether there is anything to write. Gerador is the state they share,
// and raising an alert on it does not stop the group from being written. The NF-e schema fixes the
// order of elements, which is the order of the calls, so calls cannot be sorted by field id. No
// tax amount is worked out here: the note must bring them ready.
const char* descricaoICMS(std::string_view tag) {
  // Built once, on the first call, and reused afterwards. The string_view keys point at literals,
  // which live for the whole run; a key taken from a temporary string would dangle.
  static const std::map<std::string_view, const char*> kDescricoes = {
      {"orig", "Origem da mercadoria"},
      {"CST", "Código da situação tributária "},
      {"CSOSN", "Código de Situação da Operação – Simples Nacional"},
      {"modBC", "Modalidade de determinação da BC do ICMS"},
      {"vBC", "Valor da BC do ICMS"},
      {"pRedBC", "Percentual da Redução de BC"},
      {"pICMS", "Alíquota do imposto"},
      {"vICMS", "Valor do ICMS"},
      {"vICMSOp", "Valor do ICMS"},
      {"vICMSDif", "Valor do ICMS"},
      {"vBCFCP", "Valor da Base de Cálculo do FCP"},
      {"pFCP", "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
      {"vFCP", "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
      {"pDif", "Percentual do diferimento"},
      {"pFCPDif", "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
      {"vFCPDif", "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"},
      {"vFCPEfet", "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
      {"modBCST", "Modalidade de determinação da BC do ICMS ST"},
      {"pMVAST", "Percentual da margem de valor Adicionado do ICMS ST"},
      {"pRedBCST", "Percentual da Redução de BC do ICMS ST"},
      {"vBCST", "Valor da BC do ICMS ST"},
      {"pICMSST", "Alíquota do imposto do ICMS ST"},
      {"vICMSST", "Valor do ICMS Substituição Tributaria"},
      {"vBCFCPST", "Valor da Base de Cálculo do FCP por Substituição Tributária"},
      {"pFCPST", "Percentual do FCP retido por Substituição Tributária"},
      {"vFCPST", "Valor do FCP retido por Substituição Tributária"},
      {"pBCOp", "Percentual da BC operação própria"},
      {"UFST", "UF para qual é devido o ICMS ST"},
      {"vICMSDeson", "Valor do ICMS Desoneração"},
      {"motDesICMS", "Motivo da desoneração do ICMS"},
      {"vICMSSTDeson", "Valor do ICMS- ST desonerado"},
      {"motDesICMSST", "Motivo da desoneração do ICMS- ST"},
      {"vBCSTRet", "Valor da BC do ICMS ST Retido"},
      {"pST", "Alíquota suportada pelo Consumidor Final"},
      {"vICMSSubstituto", "Valor do ICMS Substituto"},
      {"vICMSSTRet", "Valor do ICMS Substituição Tributaria Retido"},
      {"vBCFCPSTRet", "Valor da Base de Cálculo do FCP por Substituição Tributária"},
      {"pFCPSTRet", "Percentual do FCP retido anteriormente por Substituição Tributária"},
      {"vFCPSTRet", "Valor do FCP retido por Substituição Tributária"},
      {"pRedBCEfet", "Percentual de redução da base de cálculo efetiva"},
      {"vBCEfet", "Valor da base de cálculo efetiva"},
      {"pICMSEfet", "Alíquota do ICMS efetiva"},
      {"vICMSEfet", "Valor do ICMS efetivo"},
      {"vBCSTDest", "BC do ICMS ST da UF de destino"},
      {"vICMSSTDest", "Valor do ICMS Substituição Tributaria da UF de Destino"},
      {"pCredSN", "Alíquota aplicável de cálculo do crédito (Simples Nacional)."},
      {"vCredICMSSN",
       "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples "
       "Nacional)"},
      {"qBCMono", "Quantidade tributada"},
      {"adRemICMS", "Alíquota ad rem do imposto"},
      {"vICMSMono", "Valor do ICMS próprio"},
      {"qBCMonoReten", "Quantidade tributada sujeita a retenção"},
      {"adRemICMSReten", "Alíquota ad rem do imposto com retenção "},
      {"vICMSMonoReten", "Valor do ICMS com retenção"},
      {"pRedAdRem", "Percentual de redução do valor da alíquota adrem do ICMS"},
      {"motRedAdRem", "Motivo da redução do adrem"},
      {"vICMSMonoOp", "Valor do ICMS da operação"},
      {"vICMSMonoDif", "Valor do ICMS diferido"},
      {"qBCMonoRet", "Quantidade tributada retida anteriormente"},
      {"adRemICMSRet", "Alíquota ad rem do imposto retido anteriormente"},
      {"vICMSMonoRet", "Valor do ICMS retido anteriormente"},
  };
  auto it = kDescricoes.find(tag);
  // A tag missing from the table yields an empty description rather than an error, so a new ICMS
  // field needs its own entry.
  return it == kDescricoes.end() ? "" : it->second;
}

// Gives the ending that follows "ICMS" in the group tag. It is not always the CST's own digits:
// cst41 and cst50 share ICMS40, cstPart10 and cstPart90 share ICMSPart, and cstRep41 goes to
// ICMSST. For cst50 the result is "40", while the CST field inside the group is still written from
// cst50 itself.
const char* sufixoGrupoICMS(TfscCSTIcms cst, double versao) {
  switch (cst) {
    case cst00: return "00";
    case cst10: return "10";
    case cst20: return "20";
    case cst30: return "30";
    case cst40: case cst41: case cst50: return "40";
    case cst51: return "51";
    case cst60: return "60";
    case cst70: return "70";
    case cst80: return "80";
    case cst81: return "81";
    case cst90: return "90";
    case cstPart10: case cstPart90: return "Part";
    case cstRep41: return "ST";
    // The one code whose group depends on the layout: cstRep60 opens ICMS60 at 3.10 and ICMSST at
    // 4.00.
    case cstRep60: return versao >= 4.00 ? "ST" : "60";
    case cst02: return "02";
    case cst15: return "15";
    case cst53: return "53";
    case cst61: return "61";
    default: return "";
  }
}

}  // namespace

// Writes ICMS and, inside it, the one group that fits the item. The lambdas are building blocks,
// and the two switches choose which to run and in what order. Some blocks test the layout or the
// amounts themselves and others leave that to the case, so look at a block's own conditions before
// using it in another case.
void TNFeW::GerarGrupoICMS(std::size_t i) {
  const TICMS& c = NFe.Det[i].Imposto.ICMS;
  const double v = versao();
  // f938 makes blocoRET write its fields even when all its amounts are zero. f906 does the same
  // for blocoEFET, but only on notes to a final consumer.
  const bool f938 = forcarTag(Opcoes.ForcarGerarTagRejeicao938);
  const bool f906 = NFe.Ide.indFinal == cfConsumidorFinal && forcarTag(Opcoes.ForcarGerarTagRejeicao906);
  const rtl::Decimal zero;

  // Field writers of the group: amounts, rates and codes by tag.
  auto val = [&](const char* id, const char* tag, int occ, rtl::Decimal x) {
    valor(id, tag, occ, x, descricaoICMS(tag));
  };
  auto tax = [&](const char* id, const char* tag, int occ, rtl::Decimal x) {
    taxa(id, tag, occ, x, descricaoICMS(tag));
  };
  auto p2 = [&](const char* id, const char* tag, int occ, rtl::Decimal x) {
    pct2(id, tag, occ, x, descricaoICMS(tag));
  };
  // qty and adrem both send tcDe4 values and differ only in the maximum width, 15 against 5.
  auto qty = [&](const char* id, const char* tag, int occ, rtl::Decimal x) {
    dec(tcDe4, id, tag, 1, 15, occ, x, descricaoICMS(tag));
  };
  auto adrem = [&](const char* id, const char* tag, int occ, rtl::Decimal x) {
    dec(tcDe4, id, tag, 1, 5, occ, x, descricaoICMS(tag));
  };
  auto txt = [&](const char* id, const char* tag, int min, int max, int occ, const std::string& s) {
    campo(tcStr, id, tag, min, max, occ, s, descricaoICMS(tag));
  };
  auto modBC = [&] { txt("N13", "modBC", 1, 1, 1, DeterminacaoBaseIcmsToStr(c.modBC)); };

  // FCP of the issuer's own operation. One positive value brings all three fields, so a pFCP of 2
  // with no amounts still passes vBCFCP and vFCP as zero. Nothing is written below layout 4.00.
  // The caller picks occ: cst90 passes 0, the other cases 1.
  auto blocoFCP = [&](int occ) {
    if (v >= 4.00 && (c.vBCFCP > zero || c.pFCP > zero || c.vFCP > zero)) {
      val("N17a", "vBCFCP", occ, c.vBCFCP);
      tax("N17b", "pFCP", occ, c.pFCP);
      val("N17c", "vFCP", occ, c.vFCP);
    }
  };
  // Writes the ST fields with no test of its own, so a case where ST is optional must check vBCST
  // or vICMSST first. pMVA2 only selects the writer of pMVAST, pct2 instead of taxa; cst90 and
  // cstPart90 ask for it.
  auto blocoST = [&](bool pMVA2) {
    txt("N18", "modBCST", 1, 1, 1, DeterminacaoBaseIcmsSTToStr(c.modBCST));
    if (pMVA2)
      p2("N19", "pMVAST", 0, c.pMVAST);
    else
      tax("N19", "pMVAST", 0, c.pMVAST);
    tax("N20", "pRedBCST", 0, c.pRedBCST);
    val("N21", "vBCST", 1, c.vBCST);
    tax("N22", "pICMSST", 1, c.pICMSST);
    val("N23", "vICMSST", 1, c.vICMSST);
  };
  // Same rule as blocoFCP, applied to the ST values: layout 4.00 or later and at least one
  // positive value.
  auto blocoFCPST = [&](int occ) {
    if (v >= 4.00 && (c.vBCFCPST > zero || c.pFCPST > zero || c.vFCPST > zero)) {
      val("N23a", "vBCFCPST", occ, c.vBCFCPST);
      tax("N23b", "pFCPST", occ, c.pFCPST);
      val("N23d", "vFCPST", occ, c.vFCPST);
    }
  };
  // The relieved amount and its reason travel together: without a positive vICMSDeson the reason
  // is not written either. desde is the first layout in which the calling group carries them, 3.00
  // for cst70 and 3.10 for cst20, cst30 and cst90.
  auto blocoDES = [&](double desde) {
    if (c.vICMSDeson > zero && v >= desde) {
      val("N27a", "vICMSDeson", 1, c.vICMSDeson);
      txt("N28", "motDesICMS", 1, 2, 1, MotivoDesoneracaoICMSToStr(c.motDesICMS));
    }
  };
  // The ST counterpart of blocoDES, with the layout limit fixed at 4.00 for its callers.
  auto blocoDESST = [&] {
    if (v >= 4.00 && c.vICMSSTDeson > zero) {
      val("N33a", "vICMSSTDeson", 1, c.vICMSSTDeson);
      txt("N33b", "motDesICMSST", 1, 2, 1, MotivoDesoneracaoICMSToStr(c.motDesICMSST));
    }
  };
  // ST withheld in an earlier operation. One positive value, or f938, brings the block; below 4.00
  // it shrinks to vBCSTRet and vICMSSTRet. The id of pST is a parameter because csosn500 uses
  // N26.1 and cst60 uses N26a.
  auto blocoRET = [&](const char* idPST) {
    if (c.vBCSTRet > zero || c.pST > zero || c.vICMSSubstituto > zero || c.vICMSSTRet > zero ||
        f938) {
      val("N26", "vBCSTRet", 1, c.vBCSTRet);
      if (v >= 4.00) {
        tax(idPST, "pST", 1, c.pST);
        val("N26b", "vICMSSubstituto", f938 ? 1 : 0, c.vICMSSubstituto);
      }
      val("N27", "vICMSSTRet", 1, c.vICMSSTRet);
    }
  };
  // Unlike blocoFCP, this block has no layout test, so callers must hold it back below 4.00. The
  // same goes for blocoEFET.
  auto blocoFCPRET = [&] {
    if (c.vBCFCPSTRet > zero || c.pFCPSTRet > zero || c.vFCPSTRet > zero) {
      val("N27a", "vBCFCPSTRet", 1, c.vBCFCPSTRet);
      tax("N27b", "pFCPSTRet", 1, c.pFCPSTRet);
      val("N27d", "vFCPSTRet", 1, c.vFCPSTRet);
    }
  };
  // One positive value brings all four fields. With f906 set, an item that has none of these
  // values passes four zeros.
  auto blocoEFET = [&] {
    if (c.pRedBCEfet > zero || c.vBCEfet > zero || c.pICMSEfet > zero || c.vICMSEfet > zero ||
        f906) {
      tax("N34", "pRedBCEfet", 1, c.pRedBCEfet);
      val("N35", "vBCEfet", 1, c.vBCEfet);
      tax("N36", "pICMSEfet", 1, c.pICMSEfet);
      val("N37", "vICMSEfet", 1, c.vICMSEfet);
    }
  };
  auto blocoCRED = [&] {
    tax("N29", "pCredSN", 1, c.pCredSN);
    val("N30", "vCredICMSSN", 1, c.vCredICMSSN);
  };
  // Own-operation ICMS for groups where it is optional. Nothing is written unless vBC or vICMS is
  // positive, so a lone pICMS is dropped. vBC goes before pRedBC here, although their ids run the
  // other way; cst20, cst51 and cst70 write pRedBC first.
  auto propria = [&](bool pRedBCTaxa) {
    if (c.vBC > zero || c.vICMS > zero) {
      modBC();
      val("N15", "vBC", 1, c.vBC);
      if (pRedBCTaxa) tax("N14", "pRedBC", 0, c.pRedBC);
      tax("N16", "pICMS", 1, c.pICMS);
      val("N17", "vICMS", 1, c.vICMS);
    }
  };
  // Either a UFST or a non-zero pBCOp brings both fields. pBCOp goes first despite its higher id.
  auto partilhaUF = [&] {
    if (!c.UFST.empty() || !c.pBCOp.isZero()) {
      tax("N25", "pBCOp", 1, c.pBCOp);
      txt("N24", "UFST", 2, 2, 1, c.UFST);
    }
  };

  Gerador.wGrupo("ICMS", "N01");
  std::string tagGrupo;
  // These four codes take precedence over the issuer's tax regime. A Simples Nacional issuer with
  // cst61 therefore gets ICMS61 with a CST, not an ICMSSN group with a CSOSN.
  const bool monofasico = c.CST == cst02 || c.CST == cst15 || c.CST == cst53 || c.CST == cst61;
  if (!monofasico && NFe.Emit.CRT == crtSimplesNacional) {
    tagGrupo = "ICMSSN" + CSOSNIcmsToGrupo(c.CSOSN);
    Gerador.wGrupo(tagGrupo, "N" + CSOSNIcmsToIdGrupo(c.CSOSN));
    txt("N11", "orig", 1, 1, 1, OrigemMercadoriaToStr(c.orig));
    txt("N12a", "CSOSN", 3, 3, 1, CSOSNIcmsToStr(c.CSOSN));
    switch (c.CSOSN) {
      case csosn101:
        blocoCRED();
        break;
      case csosn201:
        blocoST(false);
        blocoFCPST(1);
        blocoCRED();
        break;
      case csosn202:
      case csosn203:
        blocoST(false);
        blocoFCPST(1);
        break;
      case csosn500:
        blocoRET("N26.1");
        if (v >= 4.00) {
          blocoFCPRET();
          blocoEFET();
        }
        break;
      case csosn900:
        propria(true);
        // blocoST would write its fields even at zero, so it is held back unless there is a base
        // or an amount. blocoFCPST tests its own values and needs no guard.
        if (c.vBCST > zero || c.vICMSST > zero) blocoST(false);
        blocoFCPST(1);
        // The rate alone decides: with pCredSN at zero, vCredICMSSN is left out whatever its
        // amount.
        if (c.pCredSN > zero) blocoCRED();
        break;
      // A CSOSN without a case here carries only orig and CSOSN.
      default:
        break;
    }
  } else {
    tagGrupo = std::string("ICMS") + sufixoGrupoICMS(c.CST, v);
    Gerador.wGrupo(tagGrupo, "N" + CSTIcmsToIdGrupo(c.CST));
    txt("N11", "orig", 1, 1, 1, OrigemMercadoriaToStr(c.orig));
    txt("N12", "CST", 2, 2, 1, CSTIcmsToStr(c.CST));
    switch (c.CST) {
      case cst00:
        modBC();
        val("N15", "vBC", 1, c.vBC);
        tax("N16", "pICMS", 1, c.pICMS);
        val("N17", "vICMS", 1, c.vICMS);
        // This group sends only the rate and the amount of the FCP, so blocoFCP, which also writes
        // vBCFCP, is not used. A vBCFCP alone does not bring the fields.
        if (v >= 4.00 && (c.pFCP > zero || c.vFCP > zero)) {
          tax("N17b", "pFCP", 1, c.pFCP);
          val("N17c", "vFCP", 1, c.vFCP);
        }
        break;
      case cst10:
        modBC();
        val("N15", "vBC", 1, c.vBC);
        tax("N16", "pICMS", 1, c.pICMS);
        val("N17", "vICMS", 1, c.vICMS);
        blocoFCP(1);
        blocoST(false);
        blocoFCPST(1);
        blocoDESST();
        break;
      case cstPart10:
        modBC();
        val("N15", "vBC", 1, c.vBC);
        // Here pRedBC follows vBC and goes through pct2 with occ 0; in cst20 it precedes vBC and
        // goes through taxa with occ 1.
        p2("N14", "pRedBC", 0, c.pRedBC);
        tax("N16", "pICMS", 1, c.pICMS);
        val("N17", "vICMS", 1, c.vICMS);
        blocoST(false);
        blocoFCPST(1);
        partilhaUF();
        break;
      case cstPart90:
        propria(true);
        if (c.vBCST > zero || c.vICMSST > zero) blocoST(true);
        blocoFCPST(0);
        partilhaUF();
        break;
      case cst20:
        modBC();
        tax("N14", "pRedBC", 1, c.pRedBC);
        val("N15", "vBC", 1, c.vBC);
        tax("N16", "pICMS", 1, c.pICMS);
        val("N17", "vICMS", 1, c.vICMS);
        blocoFCP(1);
        blocoDES(3.10);
        break;
      case cst30:
        blocoST(false);
        blocoFCPST(1);
        blocoDES(3.10);
        break;
      case cst40:
      case cst41:
      case cst50:
        // Below 3.10 the amount travels in vICMS with a one-character reason. From 3.10 on
        // vICMSDeson carries it, the reason may take two characters, and both are left out when
        // the amount is not positive.
        if (v < 3.10) {
          val("N17", "vICMS", 0, c.vICMS);
          if (c.vICMS > zero)
            txt("N28", "motDesICMS", 1, 1, 0, MotivoDesoneracaoICMSToStr(c.motDesICMS));
        } else if (c.vICMSDeson > zero) {
          val("N13a", "vICMSDeson", 1, c.vICMSDeson);
          txt("N13b", "motDesICMS", 1, 2, 1, MotivoDesoneracaoICMSToStr(c.motDesICMS));
        }
        break;
      case cst51:
        // modBC is the one field up to vICMS that this group can skip. The rest are passed with
        // occ 1, zeros included, and none is derived from another here, so vICMSOp, vICMSDif and
        // vICMS must already agree in the note.
        if (c.modBC != dbiNenhum) modBC();
        tax("N14", "pRedBC", 1, c.pRedBC);
        val("N15", "vBC", 1, c.vBC);
        tax("N16", "pICMS", 1, c.pICMS);
        val("N16a", "vICMSOp", 1, c.vICMSOp);
        tax("N16b", "pDif", 1, c.pDif);
        val("N16c", "vICMSDif", 1, c.vICMSDif);
        val("N17", "vICMS", 1, c.vICMS);
        blocoFCP(1);
        // Deferred FCP is tested apart from blocoFCP, so either part can appear without the other.
        if (v >= 4.00 && (c.pFCPDif > zero || c.vFCPDif > zero || c.vFCPEfet > zero)) {
          tax("N17d", "pFCPDif", 1, c.pFCPDif);
          val("N17e", "vFCPDif", 1, c.vFCPDif);
          val("N17f", "vFCPEfet", 0, c.vFCPEfet);
        }
        break;
      case cst60:
        // Below 2.00 the group is filled from vBCST and vICMSST; from 2.00 on it reads vBCSTRet
        // and vICMSSTRet. Whoever fills the note must use the pair that matches the layout.
        if (v < 2.00) {
          val("N21", "vBCST", 1, c.vBCST);
          val("N23", "vICMSST", 1, c.vICMSST);
        } else {
          blocoRET("N26a");
          if (v >= 4.00) {
            blocoFCPRET();
            blocoEFET();
          }
        }
        break;
      case cst70:
        modBC();
        tax("N14", "pRedBC", 1, c.pRedBC);
        val("N15", "vBC", 1, c.vBC);
        tax("N16", "pICMS", 1, c.pICMS);
        val("N17", "vICMS", 1, c.vICMS);
        blocoFCP(1);
        blocoST(false);
        blocoFCPST(1);
        blocoDES(3.00);
        blocoDESST();
        break;
      case cst90:
        propria(true);
        blocoFCP(0);
        if (c.vBCST > zero || c.vICMSST > zero) blocoST(true);
        blocoFCPST(0);
        blocoDES(3.10);
        blocoDESST();
        break;
      case cstRep41:
      case cstRep60: {
        // Unlike blocoRET, this group has no test on the amounts: vBCSTRet and vICMSSTRet are
        // passed with occ 1 even at zero, and f938 only raises occ from 0 to 1 for pST and
        // vICMSSubstituto.
        val("N26", "vBCSTRet", 1, c.vBCSTRet);
        if (v >= 4.00) {
          taxa("N26a", "pST", f938 ? 1 : 0, c.pST, descricaoICMS("pST"));
          val("N26b", "vICMSSubstituto", f938 ? 1 : 0, c.vICMSSubstituto);
        }
        val("N27", "vICMSSTRet", 1, c.vICMSSTRet);
        // The retained FCP and the effective ICMS of this group came with layout 4.00.
        if (v >= 4.00 && (c.vBCFCPSTRet > zero || c.pFCPSTRet > zero || c.vFCPSTRet > zero)) {
          // Written out instead of calling blocoFCPRET because this group passes occ 0, has its
          // own descriptions and uses N27c for vFCPSTRet.
          valor("N27a", "vBCFCPSTRet", 0, c.vBCFCPSTRet, "Valor da Base de Cálculo do FCP");
          taxa("N27b", "pFCPSTRet", 0, c.pFCPSTRet,
               "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
          valor("N27c", "vFCPSTRet", 0, c.vFCPSTRet,
                "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
        }
        val("N31", "vBCSTDest", 1, c.vBCSTDest);
        val("N32", "vICMSSTDest", 1, c.vICMSSTDest);
        if (v >= 4.00) blocoEFET();
        break;
      }
      case cst02:
        // Ad rem tax is a fixed amount per unit, not a percentage of the value: 1000 units at 1.50
        // make 1500.00. The product is neither calculated nor checked here; the three values are
        // written as the note brings them.
        qty("N15", "qBCMono", 0, c.qBCMono);
        adrem("N15", "adRemICMS", 1, c.adRemICMS);
        val("N17", "vICMSMono", 1, c.vICMSMono);
        break;
      case cst15:
        qty("N15", "qBCMono", 0, c.qBCMono);
        adrem("N15", "adRemICMS", 1, c.adRemICMS);
        val("N17", "vICMSMono", 1, c.vICMSMono);
        qty("N15", "qBCMonoReten", 0, c.qBCMonoReten);
        adrem("N15", "adRemICMSReten", 1, c.adRemICMSReten);
        val("N17", "vICMSMonoReten", 1, c.vICMSMonoReten);
        // The reduction and its reason are written as a pair, so a zero reduction drops the reason
        // too.
        if (!c.pRedAdRem.isZero()) {
          p2("N17", "pRedAdRem", 1, c.pRedAdRem);
          txt("N33b", "motRedAdRem", 1, 1, 1, MotRedAdRemToStr(c.motRedAdRem));
        }
        break;
      case cst53:
        // All fields pass occ 0 here, whereas cst02, cst15 and cst61 pass 1 for the rate and the
        // amount. pDif goes through qty, as a tcDe4 value, rather than through taxa as in cst51.
        qty("N15", "qBCMono", 0, c.qBCMono);
        adrem("N15", "adRemICMS", 0, c.adRemICMS);
        val("N17", "vICMSMonoOp", 0, c.vICMSMonoOp);
        qty("N17", "pDif", 0, c.pDif);
        val("N17", "vICMSMonoDif", 0, c.vICMSMonoDif);
        val("N17", "vICMSMono", 0, c.vICMSMono);
        break;
      case cst61:
        qty("N15", "qBCMonoRet", 0, c.qBCMonoRet);
        adrem("N15", "adRemICMSRet", 1, c.adRemICMSRet);
        val("N17", "vICMSMonoRet", 1, c.vICMSMonoRet);
        break;
      default:
        break;
    }
  }
  // tagGrupo holds the name opened by whichever branch ran, so the inner group closes under that
  // same name before ICMS does.
  Gerador.wGrupo("/" + tagGrupo);
  Gerador.wGrupo("/ICMS");
}

// ---- IPI and II ----------------------------------------------------------------------

void TNFeW::GerarGrupoIPI(std::size_t i) {
  // Model 55 is the NF-e; the NFC-e, model 65, gets no IPI group.
  if (NFe.Ide.modelo != 55) return;
  // Not const, unlike the references in the other groups: a blank cEnq is filled in below, and the
  // change stays in the note after the XML is written.
  TIPI& ipi = NFe.Det[i].Imposto.IPI;
  const rtl::Decimal zero;
  // These four codes go to IPITrib with their amounts. The others go to IPINT, which holds only
  // the CST, or produce nothing when GerarTagIPIparaNaoTributado is off.
  const bool tributado = ipi.CST == ipi00 || ipi.CST == ipi49 || ipi.CST == ipi50 || ipi.CST == ipi99;
  if (!tributado && !Opcoes.GerarTagIPIparaNaoTributado) return;
  // ipi00 with nothing else filled in counts as an item without IPI. Another code or a cEnq is
  // enough to get past this test, even with all amounts at zero.
  if (ipi.cEnq.empty() && ipi.CST == ipi00 && ipi.vBC.isZero() && ipi.qUnid.isZero() &&
      ipi.vUnid.isZero() && ipi.pIPI.isZero() && ipi.vIPI.isZero())
    return;
  Gerador.wGrupo("IPI", "O01");
  if (versao() < 4.00)
    campo(tcStr, "O02", "clEnq", 1, 5, 0, ipi.clEnq,
          "Classe de enquadramento do IPI para Cigarros e Bebidas");
  campo(tcStr, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd,
        "CNPJ do produtor da mercadoria, quando diferente do emitente");
  campo(tcStr, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo");
  campo(tcInt, "O05", "qSelo", 1, 12, 0, std::int64_t{ipi.qSelo}, "Quantidade de selo de controle");
  // The default has to come after the emptiness test above, where a blank cEnq is one of the signs
  // that IPI was not filled in.
  if (ipi.cEnq.empty()) ipi.cEnq = "999";
  campo(tcStr, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");
  if (tributado) {
    // The quantity form wins over the rate form. With vUnid 0.50 and qUnid 10 the sum is 10.50, so
    // qUnid and vUnid are written and vBC and pIPI are not. When the rate pair is filled in as
    // well, the alert is raised and the group still goes out in the quantity form.
    const bool porQuantidade = ipi.vUnid + ipi.qUnid > zero;
    if (ipi.pIPI + ipi.vBC > zero && porQuantidade)
      Gerador.wAlerta("O07", "IPITrib", "IPI Tributável",
                      "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG "
                      "<qUnid> e <vUnid>");
    Gerador.wGrupo("IPITrib", "O07");
    campo(tcStr, "O09", "CST", 2, 2, 1, CstIpiToStr(ipi.CST), "Código da situação tributária ");
    if (porQuantidade) {
      dec(tcDe4, "O11", "qUnid", 1, 16, 1, ipi.qUnid,
          "Quantidade total na unidade padrão para tributação (somente para os produtos "
          "tributados por unidade)");
      dec(tcDe4, "O12", "vUnid", 1, 15, 1, ipi.vUnid, "Valor por Unidade Tributável");
    } else {
      valor("O10", "vBC", 1, ipi.vBC, "Valor da BC do ICMS");
      taxa("O13", "pIPI", 1, ipi.pIPI, "Alíquota do IPI");
    }
    valor("O14", "vIPI", 1, ipi.vIPI, "Valor do Imposto sobre Produtos Industrializados");
    Gerador.wGrupo("/IPITrib");
  } else {
    Gerador.wGrupo("IPINT", "O08");
    campo(tcStr, "O09", "CST", 2, 2, 1, CstIpiToStr(ipi.CST), "Código da situação tributária ");
    Gerador.wGrupo("/IPINT");
  }
  Gerador.wGrupo("/IPI");
}

void TNFeW::GerarGrupoII(std::size_t i) {
  const TII& ii = NFe.Det[i].Imposto.II;
  const rtl::Decimal zero;
  const std::string& cfop = NFe.Det[i].Prod.CFOP;
  // A CFOP that starts with 3, such as 3102, is an entry from abroad, and it brings the group even
  // with all four amounts at zero. With other CFOPs at least one amount must be positive.
  if (!(ii.vBc > zero || ii.vDespAdu > zero || ii.vII > zero || ii.vIOF > zero ||
        (!cfop.empty() && cfop[0] == '3')))
    return;
  Gerador.wGrupo("II", "P01");
  valor("P02", "vBC", 1, ii.vBc, "Valor da BC do ICMS");
  valor("P03", "vDespAdu", 1, ii.vDespAdu, "Valor das despesas aduaneiras");
  valor("P04", "vII", 1, ii.vII, "Valor do Imposto de Importação");
  valor("P04", "vIOF", 1, ii.vIOF, "Valor do Imposto sobre operações Financeiras");
  Gerador.wGrupo("/II");
}

// ---- PIS and COFINS share their shape ------------------------------------------------

namespace {

// Holds the tags, ids and descriptions that differ between the PIS and COFINS groups. In the
// two-element arrays, [0] is the tag, used both to open and to close the group, and [1] is its id.
struct NomesContribuicao {
  const char* grupo;         // PIS / COFINS
  const char* idGrupo;       // Q01 / S01
  const char* aliq[2];       // PISAliq Q02
  const char* qtde[2];       // PISQtde Q03
  const char* nt[2];         // PISNT Q04
  const char* outr[2];       // PISOutr Q05
  const char* idCST;         // Q06
  const char* idVBC;         // Q07
  const char* tagP;          // pPIS
  const char* idP;           // Q08
  const char* descP;
  const char* tagV;          // vPIS
  const char* idV;           // Q09
  const char* descV;
  const char* idQ;           // Q10
  const char* idAliq;        // Q11
};

const NomesContribuicao kPIS{"PIS", "Q01", {"PISAliq", "Q02"}, {"PISQtde", "Q03"},
                             {"PISNT", "Q04"}, {"PISOutr", "Q05"}, "Q06", "Q07", "pPIS", "Q08",
                             "Alíquota do PIS (em percentual)", "vPIS", "Q09", "Valor do PIS",
                             "Q10", "Q11"};
// The ids do not mirror those of PIS: the amount is Q09 there but S11 here, and the quantity pair
// is Q10 and Q11 there but S09 and S10 here. Values match the struct's fields by position, so a
// field inserted in the middle shifts both tables.
const NomesContribuicao kCOFINS{"COFINS", "S01", {"COFINSAliq", "S02"}, {"COFINSQtde", "S03"},
                                {"COFINSNT", "S04"}, {"COFINSOutr", "S05"}, "S06", "S07",
                                "pCOFINS", "S08", "Alíquota da COFINS (em percentual)",
                                "vCOFINS", "S11", "Valor do COFINS", "S09", "S10"};

// Class of a PIS/COFINS situation by its ordinal (the two enumerations share their order):
// 0 by rate, 1 by quantity, 2 not taxed, 3 other.
int classeContribuicao(int ordinal) {
  // The limits are positions in the enumeration, not CST codes: position 1 gives 0, position 2
  // gives 1, position 8 gives 2 and position 9 gives 3. Inserting or reordering an enumerator
  // would silently move codes to another class.
  if (ordinal <= 1) return 0;
  if (ordinal == 2) return 1;
  if (ordinal <= 8) return 2;
  return 3;
}

}  // namespace

// Writes one of four inner groups, chosen by classe, with the CST first. Class 0 uses base and
// rate, class 1 quantity and value per unit, class 2 the CST alone. Class 3 goes by the amounts:
// with vAliqProd 0.50 and qBCProd 10 the sum is 10.50, so qtde is true and the quantity pair is
// written; otherwise base and rate are.
void TNFeW::GerarGrupoPIS(std::size_t i) {
  const TPIS& p = NFe.Det[i].Imposto.PIS;
  const rtl::Decimal zero;
  const bool especial = (p.CST >= pis04 && p.CST <= pis09) || p.CST == pis49 || p.CST == pis99;
  // On model 55 the group is written even when empty. On other models a PIS with all amounts at
  // zero is skipped, unless its CST is one of those in especial.
  if (NFe.Ide.modelo != 55 && p.vBC.isZero() && p.pPIS.isZero() && p.vPIS.isZero() &&
      p.qBCProd.isZero() && p.vAliqProd.isZero() && !especial)
    return;
  const NomesContribuicao& n = kPIS;
  const int classe = classeContribuicao(p.CST);
  // Only class 3 lets the amounts choose the form, so only there can the two pairs compete. In the
  // other classes the CST settles it and values of an unused pair are ignored.
  if (classe == 3 && p.pPIS + p.vBC > zero && p.vAliqProd + p.qBCProd > zero)
    Gerador.wAlerta("Q05", "PISOutr", "Grupo PIS outras operações",
                    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG "
                    "<qBCProd> e <vAliqProd>");
  const char* const* inner = classe == 0 ? n.aliq : classe == 1 ? n.qtde : classe == 2 ? n.nt : n.outr;
  Gerador.wGrupo(n.grupo, n.idGrupo);
  Gerador.wGrupo(inner[0], inner[1]);
  campo(tcStr, n.idCST, "CST", 2, 2, 1, CstPisToStr(p.CST), "Código da situação tributária ");
  const bool qtde = classe == 1 || (classe == 3 && p.vAliqProd + p.qBCProd > zero);
  if (classe != 2) {
    if (qtde) {
      dec(tcDe4, n.idQ, "qBCProd", 1, 16, 1, p.qBCProd, "BC da CIDE");
      dec(tcDe4, n.idAliq, "vAliqProd", 1, 15, 1, p.vAliqProd, "Valor da alíquota (em reais)");
    } else {
      valor(n.idVBC, "vBC", 1, p.vBC, "Valor da BC do ICMS");
      taxa(n.idP, n.tagP, 1, p.pPIS, n.descP);
    }
    valor(n.idV, n.tagV, 1, p.vPIS, n.descV);
  }
  Gerador.wGrupo(std::string("/") + inner[0]);
  Gerador.wGrupo(std::string("/") + n.grupo);
}

// Follows GerarGrupoPIS step by step, with the names from kCOFINS and the COFINS codes. A rule
// changed in one method has to be considered for the other, since only the names and the
// classification are shared.
void TNFeW::GerarGrupoCOFINS(std::size_t i) {
  const TCOFINS& p = NFe.Det[i].Imposto.COFINS;
  const rtl::Decimal zero;
  const bool especial = (p.CST >= cof04 && p.CST <= cof09) || p.CST == cof49 || p.CST == cof99;
  if (NFe.Ide.modelo != 55 && p.vBC.isZero() && p.pCOFINS.isZero() && p.vCOFINS.isZero() &&
      p.qBCProd.isZero() && p.vAliqProd.isZero() && !especial)
    return;
  const NomesContribuicao& n = kCOFINS;
  const int classe = classeContribuicao(p.CST);
  if (classe == 3 && p.pCOFINS + p.vBC > zero && p.vAliqProd + p.qBCProd > zero)
    Gerador.wAlerta("S05", "COFINSOutr", "Grupo COFINS outras operações",
                    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG "
                    "<qBCProd> e <vAliqProd>");
  const char* const* inner = classe == 0 ? n.aliq : classe == 1 ? n.qtde : classe == 2 ? n.nt : n.outr;
  Gerador.wGrupo(n.grupo, n.idGrupo);
  Gerador.wGrupo(inner[0], inner[1]);
  campo(tcStr, n.idCST, "CST", 2, 2, 1, CstCofinsToStr(p.CST), "Código da situação tributária ");
  const bool qtde = classe == 1 || (classe == 3 && p.vAliqProd + p.qBCProd > zero);
  if (classe != 2) {
    if (qtde) {
      dec(tcDe4, n.idQ, "qBCProd", 1, 16, 1, p.qBCProd, "BC da CIDE");
      dec(tcDe4, n.idAliq, "vAliqProd", 1, 15, 1, p.vAliqProd, "Valor da alíquota (em reais)");
    } else {
      valor(n.idVBC, "vBC", 1, p.vBC, "Valor da BC do ICMS");
      taxa(n.idP, n.tagP, 1, p.pCOFINS, n.descP);
    }
    valor(n.idV, n.tagV, 1, p.vCOFINS, n.descV);
  }
  Gerador.wGrupo(std::string("/") + inner[0]);
  Gerador.wGrupo(std::string("/") + n.grupo);
}

// This group carries no CST, so the amounts alone choose between base with rate and quantity with
// value per unit.
void TNFeW::GerarGrupoPISST(std::size_t i) {
  const TPISST& p = NFe.Det[i].Imposto.PISST;
  const rtl::Decimal zero;
  if (p.vBc <= zero && p.pPis <= zero && p.qBCProd <= zero && p.vAliqProd <= zero &&
      p.vPIS <= zero)
    return;
  const bool aliquota = p.pPis + p.vBc > zero;
  const bool quantidade = p.vAliqProd + p.qBCProd > zero;
  if (aliquota && quantidade)
    Gerador.wAlerta("R01", "PISST", "Grupo PIS Substituição Tributária",
                    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG "
                    "<qBCProd> e <vAliqProd>");
  // Common ending of both forms. indSomaPISST has to follow vPIS, and it is left out below 4.00 or
  // when it is ispNenhum.
  auto fim = [&] {
    if (versao() >= 4.00 && p.indSomaPISST != ispNenhum)
      campo(tcStr, "R07", "indSomaPISST", 1, 1, 1, IndSomaPISSTToStr(p.indSomaPISST),
            "Indica se o valor do PIS ST compõe o valor total da NF-e");
    Gerador.wGrupo("/PISST");
  };
  if (aliquota) {
    Gerador.wGrupo("PISST", "R01");
    valor("R02", "vBC", 1, p.vBc, "Valor da BC do ICMS");
    taxa("R03", "pPIS", 1, p.pPis, "Alíquota do PIS (em percentual)");
    valor("R06", "vPIS", 1, p.vPIS, "Valor do PIS");
    fim();
  }
  if (quantidade) {
    Gerador.wGrupo("PISST", "R01");
    dec(tcDe4, "R04", "qBCProd", 1, 16, 1, p.qBCProd, "BC da CIDE");
    dec(tcDe4, "R05", "vAliqProd", 1, 15, 1, p.vAliqProd, "Valor da alíquota (em reais)");
    valor("R06", "vPIS", 1, p.vPIS, "Valor do PIS");
    fim();
  }
}

// Same shape as GerarGrupoPISST, with the T ids; here iscNenhum is the value that leaves out
// indSomaCOFINSST.
void TNFeW::GerarGrupoCOFINSST(std::size_t i) {
  const TCOFINSST& p = NFe.Det[i].Imposto.COFINSST;
  const rtl::Decimal zero;
  if (p.vBC <= zero && p.pCOFINS <= zero && p.qBCProd <= zero && p.vAliqProd <= zero &&
      p.vCOFINS <= zero)
    return;
  const bool aliquota = p.pCOFINS + p.vBC > zero;
  const bool quantidade = p.vAliqProd + p.qBCProd > zero;
  if (aliquota && quantidade)
    Gerador.wAlerta("T01", "COFINSST", "Grupo de COFINS Substituição Tributária",
                    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG "
                    "<qBCProd> e <vAliqProd>");
  auto fim = [&] {
    if (versao() >= 4.00 && p.indSomaCOFINSST != iscNenhum)
      campo(tcStr, "T07", "indSomaCOFINSST", 1, 1, 1, IndSomaCOFINSSTToStr(p.indSomaCOFINSST),
            "Indica se o valor da COFINS ST compõe o valor total da NF-e");
    Gerador.wGrupo("/COFINSST");
  };
  if (aliquota) {
    Gerador.wGrupo("COFINSST", "T01");
    valor("T02", "vBC", 1, p.vBC, "Valor da BC do ICMS");
    taxa("T03", "pCOFINS", 1, p.pCOFINS, "Alíquota da COFINS (em percentual)");
    valor("T06", "vCOFINS", 1, p.vCOFINS, "Valor do COFINS");
    fim();
  }
  if (quantidade) {
    Gerador.wGrupo("COFINSST", "T01");
    dec(tcDe4, "T04", "qBCProd", 1, 16, 1, p.qBCProd, "BC da CIDE");
    dec(tcDe4, "T05", "vAliqProd", 1, 15, 1, p.vAliqProd, "Valor da alíquota (em reais)");
    valor("T06", "vCOFINS", 1, p.vCOFINS, "Valor do COFINS");
    fim();
  }
}

// ---- ISSQN, returned tax, destination-state ICMS, observations -----------------------

void TNFeW::GerarGrupoISSQN(std::size_t i) {
  const TISSQN& s = NFe.Det[i].Imposto.ISSQN;
  const rtl::Decimal zero;
  const double v = versao();
  // A municipality or a service code alone is enough to bring the group, even with all amounts at
  // zero.
  if (!(s.vBC > zero || s.vAliq > zero || s.vISSQN > zero || s.cMunFG > 0 || !s.cListServ.empty()))
    return;
  Gerador.wGrupo("ISSQN", "U01");
  valor("U02", "vBC", 1, s.vBC, "Valor da Base de Cálculo do ISSQN");
  taxa("U03", "vAliq", 1, s.vAliq, "Alíquota");
  valor("U04", "vISSQN", 1, s.vISSQN, "Valor do Imposto sobre Serviço de Qualquer Natureza");
  campo(tcInt, "U05", "cMunFG", 7, 7, 1, std::int64_t{s.cMunFG}, "Código do Município FG");
  // The field call above only gives a width of 7, so the code itself is tested here. The field has
  // already been sent by then: the alert reports the problem and removes nothing.
  if (!CodigoMunicipioValido(s.cMunFG))
    Gerador.wAlerta("U05", "cMunFG", "Código do Município FG", "Conteúdo inválido");
  // The service code takes 3 or 4 characters below 3.10 and exactly 5 from there on, for example
  // 1401 and then 14.01. It is not converted here, so the note must hold the form that fits its
  // layout.
  if (v < 3.10)
    campo(tcStr, "U06", "cListServ", 3, 4, 1, s.cListServ, "Lista Prestação de Serviços");
  else
    campo(tcStr, "U06", "cListServ", 5, 5, 1, s.cListServ, "Lista Prestação de Serviços");
  // cSitTrib is written from 2.00 up to, but not including, 3.00. The fields below start at 3.10
  // and use id U07 again for vDeducao; a layout of 3.00 gets neither.
  if (v >= 2.00 && v < 3.00)
    campo(tcStr, "U07", "cSitTrib", 1, 1, 1, ISSQNcSitTribToStr(s.cSitTrib),
          "Código de Tributação do ISSQN");
  if (v >= 3.10) {
    valor("U07", "vDeducao", 0, s.vDeducao, "Valor da Dedução");
    valor("U08", "vOutro", 0, s.vOutro, "Valor Outras Deduções");
    valor("U09", "vDescIncond", 0, s.vDescIncond, "Valor Desconto Incondicionado");
    valor("U10", "vDescCond", 0, s.vDescCond, "Valor Desconto Condicionado");
    valor("U12", "vISSRet", 0, s.vISSRet, "Valor Retenção ISS");
    campo(tcStr, "U13", "indISS", 1, 1, 1, IndISSToStr(s.indISS), "Indicador da Exigibilidade do ISS");
    campo(tcStr, "U14", "cServico", 1, 20, 0, s.cServico, "Código do Serviço");
    campo(tcInt, "U15", "cMun", 1, 7, 0, std::int64_t{s.cMun}, "Código do Município");
    campo(tcInt, "U16", "cPais", 1, 4, 0, std::int64_t{s.cPais}, "Código do País");
    campo(tcStr, "U17", "nProcesso", 1, 30, 0, s.nProcesso, "Número do Processo");
    campo(tcStr, "U18", "indIncentivo", 1, 1, 1, IndIncentivoToStr(s.indIncentivo),
          "Indicador de Incentivo Fiscal");
  }
  Gerador.wGrupo("/ISSQN");
}

// There is no test for an empty return, so calling the method is what makes the group appear. The
// inner IPI holds only the returned amount and is separate from the IPI group of GerarGrupoIPI.
void TNFeW::GerarGrupoImpostoDevol(std::size_t i) {
  const TDetCollectionItem& d = NFe.Det[i];
  Gerador.wGrupo("impostoDevol", "U50");
  pct2("U51", "pDevol", 1, d.pDevol, "Percentual da Mercadoria Devolvida");
  Gerador.wGrupo("IPI", "U60");
  valor("U61", "vIPIDevol", 1, d.vIPIDevol, "Valor do IPI Devolvido");
  Gerador.wGrupo("/IPI");
  Gerador.wGrupo("/impostoDevol");
}

// Also unconditional: the caller decides when the group is due. vBCFCPUFDest is the only field
// tied to the layout and has to stay between vBCUFDest and pFCPUFDest. pICMSInter goes through
// pct2, while the other rates use taxa.
void TNFeW::GerarGrupoICMSUFDest(std::size_t i) {
  const TICMSUFDest& u = NFe.Det[i].Imposto.ICMSUFDest;
  Gerador.wGrupo("ICMSUFDest", "NA01");
  valor("NA03", "vBCUFDest", 1, u.vBCUFDest, "Valor da BC do ICMS na UF do destinatário");
  if (versao() >= 4.00)
    valor("NA04", "vBCFCPUFDest", 1, u.vBCFCPUFDest, "Valor da BC do ICMS na UF do destinatário");
  taxa("NA05", "pFCPUFDest", 1, u.pFCPUFDest,
       "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
  taxa("NA07", "pICMSUFDest", 1, u.pICMSUFDest, "Alíquota interna da UF do destinatário");
  pct2("NA09", "pICMSInter", 1, u.pICMSInter, "Alíquota interestadual das UF envolvidas");
  taxa("NA11", "pICMSInterPart", 1, u.pICMSInterPart,
       "Percentual provisório de partilha entre os Estados");
  valor("NA13", "vFCPUFDest", 1, u.vFCPUFDest,
        "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
  valor("NA15", "vICMSUFDest", 1, u.vICMSUFDest,
        "Valor do ICMS de partilha para a UF do destinatário");
  valor("NA17", "vICMSUFRemet", 1, u.vICMSUFRemet,
        "Valor do ICMS de partilha para a UF do remetente");
  Gerador.wGrupo("/ICMSUFDest");
}

void TNFeW::GerarGrupoObsItem(std::size_t i) {
  const TDetCollectionItem& d = NFe.Det[i];
  // The item's observations came with layout 4.00.
  if (versao() < 4.00) return;
  // Without this test an item with no observations would get an empty obsItem.
  if (d.obsCont.xTexto.empty() && d.obsFisco.xTexto.empty()) return;
  Gerador.wGrupo("obsItem", "VA01");
  auto obs = [&](const TobsItem& o, const char* tag, const char* idGrupo, const char* idCampo,
                 const char* idTexto) {
    if (o.xTexto.empty()) return;
    // xCampo is an attribute inside the opening tag and does not pass through campo, so its
    // escaping, length limit and blank test are done here. The closing tag uses the name alone,
    // without the attribute.
    Gerador.wGrupo(std::string(tag) + " xCampo=\"" + EscaparTextoXML(o.xCampo) + "\"", idGrupo);
    const std::string campoAparado = Trim(o.xCampo);
    if (campoAparado.size() > 20)
      Gerador.wAlerta(idCampo, "xCampo", "Identificação do Campo",
                      "Tamanho maior que o máximo permitido");
    if (campoAparado.empty())
      Gerador.wAlerta(idCampo, "xCampo", "Identificação do Campo", "Nenhum valor informado");
    campo(tcStr, idTexto, "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
    Gerador.wGrupo(std::string("/") + tag);
  };
  // Each observation is skipped on its own when its text is empty, so either one can appear alone;
  // when both are present, obsCont comes first.
  obs(d.obsCont, "obsCont", "VA02", "VA03", "VA04");
  obs(d.obsFisco, "obsFisco", "VA05", "VA06", "VA07");
  Gerador.wGrupo("/obsItem");
}

}  // namespace fiscal
