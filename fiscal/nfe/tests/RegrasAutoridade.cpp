/*
 * Parses a received note's XML into flat strings and decimal amounts, then tries an ordered table
 * of rules on them and answers with the status code of the first one broken. PrimeiraRegraQuebrada
 * drives this: Ler walks the XML once, and the rules read only its result and the context. An
 * amount that is absent or not a decimal reads as zero and is compared as zero. A note without
 * infNFe, or an emission moment of another form, throws instead of giving a code.
 */
#include "fiscal/nfe/tests/RegrasAutoridade.h"

#include <map>
#include <stdexcept>

#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "platform/rtl/decimal.h"

namespace fiscal_teste {

using rtl::Decimal;

// One item as the note writes it: every decimal field of its groups by the group's name
// and the field's name ("prod/vProd", "ICMS/vBC", "IPI/vIPI", "ICMSUFDest/vFCPUFDest").
struct ItemLido {
  int nItem = 0;
  std::map<std::string, Decimal> valores;
  // An item without indTot counts in the note's total. An empty orig becomes 0 through atoi in
  // rule 693, which is not one of the 4 % origins.
  std::string indTot = "1", orig;
  bool temICMS = false, temISSQN = false;
  // Does not insert: a field the item lacks is zero, so Soma can add it over items with different
  // groups.
  Decimal operator[](const std::string& k) const {
    const auto i = valores.find(k);
    return i == valores.end() ? Decimal() : i->second;
  }
};

// Codes stay as the XML's text, and an absent element is an empty string. The two maps of totals
// are keyed by the bare element name, unlike the items' valores.
struct NotaLida {
  std::string mod, dhEmi, tpEmis, xJust, idDest, indFinal, indIEDest, ufEmit, ufDest, docEmit, docDest;
  std::vector<ItemLido> itens;
  std::map<std::string, Decimal> icmsTot, issqnTot;
  Decimal Total(const char* campo) const {
    const auto i = icmsTot.find(campo);
    return i == icmsTot.end() ? Decimal() : i->second;
  }
};

namespace {

// Looks at direct children only and takes the first match. A null `n` gives null, so lookups can
// be chained without a check at each step.
const _xmlNode* Filho(const _xmlNode* n, std::string_view nome) {
  for (const _xmlNode* f = n ? n->children : nullptr; f; f = f->next)
    if (f->type == XML_ELEMENT_NODE && fiscal::NomeLocal(f) == nome) return f;
  return nullptr;
}

std::string Texto(const _xmlNode* n, std::string_view nome) {
  const _xmlNode* f = Filho(n, nome);
  return f ? fiscal::TextoDe(f) : std::string();
}

bool Folha(const _xmlNode* n) {
  for (const _xmlNode* f = n->children; f; f = f->next)
    if (f->type == XML_ELEMENT_NODE) return false;
  return true;
}

// Every leaf under `n` whose text is a decimal, keyed by `grupo` + "/" + its name.
void Valores(const _xmlNode* n, const std::string& grupo, std::map<std::string, Decimal>& saida) {
  for (const _xmlNode* f = n->children; f; f = f->next) {
    if (f->type != XML_ELEMENT_NODE) continue;
    if (!Folha(f)) {
      // Recursing with the same `grupo` drops the levels between: ICMS > ICMS00 > vBC is stored as
      // "ICMS/vBC", so the rules need not know which inner group an item uses.
      Valores(f, grupo, saida);
      continue;
    }
    const std::string nome(fiscal::NomeLocal(f));
    if (nome.empty() || nome[0] != 'v') continue;  // the amounts only (vBC, vICMS, vProd...)
    // Added, not assigned: with the levels flattened, leaves of one name within a group share a
    // key.
    if (const auto d = Decimal::parsePlain(fiscal::TextoDe(f))) saida[grupo + "/" + nome] += *d;
  }
}

NotaLida Ler(const std::string& xml) {
  fiscal::TDocumentoXml doc(xml);
  // infNFe must be a direct child of the root, so the text has to be the NFe element itself, not
  // an envelope around it.
  const _xmlNode* inf = Filho(doc.Raiz(), "infNFe");
  if (!inf) throw std::runtime_error("nota sem infNFe");
  NotaLida n;
  const _xmlNode* ide = Filho(inf, "ide");
  n.mod = Texto(ide, "mod");
  n.dhEmi = Texto(ide, "dhEmi");
  n.tpEmis = Texto(ide, "tpEmis");
  n.xJust = Texto(ide, "xJust");
  n.idDest = Texto(ide, "idDest");
  n.indFinal = Texto(ide, "indFinal");
  const _xmlNode* emit = Filho(inf, "emit");
  n.ufEmit = Texto(Filho(emit, "enderEmit"), "UF");
  // A missing element gives an empty string, so joining the two yields the digits of whichever is
  // present.
  n.docEmit = Texto(emit, "CNPJ") + Texto(emit, "CPF");
  // Without a dest the three fields stay empty, and rules 302 and 693 do not apply.
  if (const _xmlNode* dest = Filho(inf, "dest")) {
    n.ufDest = Texto(Filho(dest, "enderDest"), "UF");
    n.indIEDest = Texto(dest, "indIEDest");
    n.docDest = Texto(dest, "CNPJ") + Texto(dest, "CPF") + Texto(dest, "idEstrangeiro");
  }
  for (const _xmlNode* d = inf->children; d; d = d->next) {
    if (d->type != XML_ELEMENT_NODE || fiscal::NomeLocal(d) != "det") continue;
    ItemLido it;
    std::string nItem;
    fiscal::AtributoDe(d, "nItem", nItem);
    it.nItem = std::atoi(nItem.c_str());
    const _xmlNode* prod = Filho(d, "prod");
    if (const _xmlNode* t = Filho(prod, "indTot")) it.indTot = fiscal::TextoDe(t);
    // Only prod's own leaves are read; amounts inside a nested group are skipped, where Valores
    // would have folded them in.
    for (const _xmlNode* f = prod ? prod->children : nullptr; f; f = f->next)
      if (f->type == XML_ELEMENT_NODE && Folha(f) && fiscal::NomeLocal(f).substr(0, 1) == "v")
        if (const auto v = Decimal::parsePlain(fiscal::TextoDe(f)))
          it.valores["prod/" + std::string(fiscal::NomeLocal(f))] = *v;
    const _xmlNode* imp = Filho(d, "imposto");
    for (const _xmlNode* g = imp ? imp->children : nullptr; g; g = g->next) {
      if (g->type != XML_ELEMENT_NODE) continue;
      const std::string grupo(fiscal::NomeLocal(g));
      if (grupo == "ICMS") {
        it.temICMS = true;
        for (const _xmlNode* c = g->children; c; c = c->next)
          if (c->type == XML_ELEMENT_NODE) it.orig = Texto(c, "orig");
      }
      if (grupo == "ISSQN") it.temISSQN = true;
      Valores(g, grupo, it.valores);
      // The per-item rate of the own ICMS, where the group has one.
      if (grupo == "ICMS")
        for (const _xmlNode* c = g->children; c; c = c->next)
          if (c->type == XML_ELEMENT_NODE)
            if (const auto p = Decimal::parsePlain(Texto(c, "pICMS"))) it.valores["ICMS/pICMS"] = *p;
    }
    n.itens.push_back(std::move(it));
  }
  const _xmlNode* total = Filho(inf, "total");
  if (const _xmlNode* t = Filho(total, "ICMSTot"))
    for (const _xmlNode* f = t->children; f; f = f->next)
      if (f->type == XML_ELEMENT_NODE)
        if (const auto v = Decimal::parsePlain(fiscal::TextoDe(f))) n.icmsTot[std::string(fiscal::NomeLocal(f))] = *v;
  // Kept apart from icmsTot because both blocks can carry the same names, such as vPIS and
  // vCOFINS, and one would overwrite the other.
  if (const _xmlNode* t = Filho(total, "ISSQNtot"))
    for (const _xmlNode* f = t->children; f; f = f->next)
      if (f->type == XML_ELEMENT_NODE)
        if (const auto v = Decimal::parsePlain(fiscal::TextoDe(f))) n.issqnTot[std::string(fiscal::NomeLocal(f))] = *v;
  return n;
}

// The sum of a field over the items that `conta` counts.
Decimal Soma(const NotaLida& n, const std::string& campo, bool (*conta)(const ItemLido&)) {
  Decimal s;
  for (const ItemLido& i : n.itens)
    if (conta(i)) s += i[campo];
  return s;
}
bool Todos(const ItemLido&) { return true; }
// Items of goods whose value makes up the note's total (indTot 1, taxed by ICMS).
bool DoTotal(const ItemLido& i) { return i.indTot == "1" && !i.temISSQN; }
bool DeICMS(const ItemLido& i) { return !i.temISSQN; }

// A rule "the total `total` is the sum of the items' `campo`".
Regra Somatorio(int cStat, const char* descricao, const char* total, std::string campo,
                bool (*conta)(const ItemLido&) = Todos) {
  // `total` is held as a bare pointer, so it must outlive the table, as a literal does; `campo` is
  // copied. The comparison has no tolerance: items adding up to 3.78 against a total of 3.79 break
  // the rule.
  return {cStat, descricao, [total, campo, conta](const NotaLida& n, const ContextoRegras&, std::string&) {
            return n.Total(total) != Soma(n, campo, conta);
          }};
}

// ES is absent, so it is a 7 % destination from these states and a 12 % origin.
const std::set<std::string> kSulSudeste{"PR", "SC", "RS", "SP", "RJ", "MG"};

}  // namespace

// The origin is tested first and overrides the states. With orig 0, SP to BA gives 7, while BA to
// SP and SP to RJ give 12. Nothing here checks that the states differ; rule 693 calls it only when
// idDest is 2.
int AliquotaInterestadualAutoridade(const std::string& ufOrigem, const std::string& ufDestino, int orig) {
  if (orig == 1 || orig == 2 || orig == 3 || orig == 8) return 4;
  return kSulSudeste.count(ufOrigem) && !kSulSudeste.count(ufDestino) ? 7 : 12;
}

std::chrono::system_clock::time_point MomentoDoTexto(const std::string& t) {
  int a, me, d, h, mi, s, oh, om;
  char sinal;
  // The length is tested as well because sscanf accepts shorter numbers and ignores whatever
  // follows the last one.
  if (t.size() != 25 || std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d", &a, &me, &d, &h, &mi, &s, &sinal,
                                    &oh, &om) != 9 ||
      (sinal != '+' && sinal != '-'))
    throw std::runtime_error("momento fora do formato: " + t);
  using namespace std::chrono;
  const sys_days dia = year{a} / me / d;
  const auto local = dia + hours{h} + minutes{mi} + seconds{s};
  const auto fuso = hours{oh} + minutes{om};
  // The offset is undone with the opposite sign: 10:20:30-03:00 becomes 13:20:30 UTC, and
  // 10:20:30+02:00 becomes 08:20:30 UTC.
  return system_clock::time_point(sinal == '-' ? local + fuso : local - fuso);
}

const std::vector<Regra>& RegrasDaAutoridade() {
  using namespace std::chrono;
  // Order decides the answer when a note breaks several rules: an off-line note without xJust gets
  // 557, not 711 or 712. The table is built on the first call and shared afterwards.
  static const std::vector<Regra> regras = {
      {703, "emitida mais de 5 minutos depois do recebimento",
       [](const NotaLida& n, const ContextoRegras& c, std::string&) {
         // As the first rule, this one parses dhEmi for every note, so a malformed moment throws
         // before any other check. Exactly five minutes ahead still passes.
         return MomentoDoTexto(n.dhEmi) > c.agora + minutes{5};
       }},
      {704, "NFC-e emitida há mais de 5 minutos, em emissão normal",
       [](const NotaLida& n, const ContextoRegras& c, std::string&) {
         return n.mod == "65" && n.tpEmis == "1" && MomentoDoTexto(n.dhEmi) < c.agora - minutes{5};
       }},
      {557, "emitida em contingência (2, 5 ou 9) sem a justificativa",
       [](const NotaLida& n, const ContextoRegras&, std::string&) {
         return (n.tpEmis == "2" || n.tpEmis == "5" || n.tpEmis == "9") && n.xJust.empty();
       }},
      // Off-line contingency is an NFC-e's only, and not in every state: São Paulo has
      // none (it has EPEC instead).
      {711, "NF-e em contingência off-line",
       [](const NotaLida& n, const ContextoRegras&, std::string&) { return n.mod == "55" && n.tpEmis == "9"; }},
      {712, "NFC-e em contingência off-line numa UF que não a admite",
       [](const NotaLida& n, const ContextoRegras&, std::string&) {
         return n.mod == "65" && n.tpEmis == "9" && n.ufEmit == "SP";
       }},
      {228, "NF-e emitida há mais de 30 dias",
       [](const NotaLida& n, const ContextoRegras& c, std::string&) {
         return n.mod == "55" && MomentoDoTexto(n.dhEmi) < c.agora - days{30};
       }},
      // Only the own-ICMS groups carry vBC and vICMS by these names (ICMS60 has vBCSTRet,
      // ICMSST vBCSTDest), so each total is the sum of its field in every ICMS group.
      Somatorio(531, "vBC: soma do vBC dos grupos de ICMS", "vBC", "ICMS/vBC"),
      Somatorio(532, "vICMS: soma do vICMS dos grupos de ICMS", "vICMS", "ICMS/vICMS"),
      Somatorio(533, "vBCST: soma do vBCST dos grupos de ICMS", "vBCST", "ICMS/vBCST"),
      Somatorio(534, "vST: soma do vICMSST dos grupos de ICMS", "vST", "ICMS/vICMSST"),
      Somatorio(535, "vFrete: soma do vFrete dos itens", "vFrete", "prod/vFrete"),
      Somatorio(536, "vSeg: soma do vSeg dos itens", "vSeg", "prod/vSeg"),
      Somatorio(537, "vDesc: soma do vDesc dos itens", "vDesc", "prod/vDesc"),
      Somatorio(538, "vIPI: soma do vIPI dos grupos de IPI", "vIPI", "IPI/vIPI"),
      Somatorio(564, "vProd: soma do vProd dos itens de ICMS que compõem o total", "vProd", "prod/vProd", DoTotal),
      Somatorio(602, "vPIS: soma do vPIS dos itens sujeitos ao ICMS", "vPIS", "PIS/vPIS", DeICMS),
      Somatorio(603, "vCOFINS: soma do vCOFINS dos itens sujeitos ao ICMS", "vCOFINS", "COFINS/vCOFINS", DeICMS),
      Somatorio(604, "vOutro: soma do vOutro dos itens", "vOutro", "prod/vOutro"),
      Somatorio(798, "vFCPUFDest: soma do vFCPUFDest dos itens", "vFCPUFDest", "ICMSUFDest/vFCPUFDest"),
      Somatorio(799, "vICMSUFDest: soma do vICMSUFDest dos itens", "vICMSUFDest", "ICMSUFDest/vICMSUFDest"),
      {610, "vNF: vProd - vDesc - vICMSDeson + vST + vFCPST + vFrete + vSeg + vOutro + vII + vIPI + vIPIDevol + vServ",
       [](const NotaLida& n, const ContextoRegras&, std::string&) {
         // Works on the note's totals alone; whether they agree with the items is left to the sum
         // rules above.
         Decimal esperado = n.Total("vProd") - n.Total("vDesc") - n.Total("vICMSDeson") + n.Total("vST") +
                            n.Total("vFCPST") + n.Total("vFrete") + n.Total("vSeg") + n.Total("vOutro") +
                            n.Total("vII") + n.Total("vIPI") + n.Total("vIPIDevol");
         // DoTotal keeps ISSQN items out of vProd, so services enter through their own block. A
         // note without that block adds nothing.
         const auto s = n.issqnTot.find("vServ");
         if (s != n.issqnTot.end()) esperado += s->second;
         return n.Total("vNF") != esperado;
       }},
      {693, "alíquota do ICMS próprio acima da interestadual numa venda a não contribuinte de outro estado",
       [](const NotaLida& n, const ContextoRegras&, std::string& detalhe) {
         if (n.idDest != "2" || n.indFinal != "1" || n.indIEDest != "9") return false;
         for (const ItemLido& i : n.itens) {
           const auto p = i.valores.find("ICMS/pICMS");
           // An item without pICMS, such as one under ICMS 60, has no own rate to compare.
           if (p == i.valores.end()) continue;
           const int inter = AliquotaInterestadualAutoridade(n.ufEmit, n.ufDest, std::atoi(i.orig.c_str()));
           // Strictly above: from SP to RJ the limit is 12, so 18 breaks and 12 passes, but with
           // orig 1 the limit is 4 and 12 breaks. Only the first such item is reported.
           if (p->second > Decimal::fromInt(inter)) {
             detalhe = std::to_string(i.nItem);
             return true;
           }
         }
         return false;
       }},
      {301, "emitente em situação irregular",
       [](const NotaLida& n, const ContextoRegras& c, std::string&) {
         return c.emitentesIrregulares.count(n.docEmit) > 0;
       }},
      {302, "destinatário em situação irregular",
       [](const NotaLida& n, const ContextoRegras& c, std::string&) {
         return !n.docDest.empty() && c.destinatariosIrregulares.count(n.docDest) > 0;
       }},
  };
  return regras;
}

int PrimeiraRegraQuebrada(const std::string& nfe, const ContextoRegras& ctx, std::string& detalhe) {
  const NotaLida n = Ler(nfe);
  for (const Regra& r : RegrasDaAutoridade()) {
    // Cleared before each rule, so the caller never sees the detail of an earlier call or rule.
    detalhe.clear();
    if (r.quebra(n, ctx, detalhe)) return r.cStat;
  }
  return 0;
}

}  // namespace fiscal_teste
