/*
 * Turns a TCFe into CF-e XML, either as the request with only the application's fields or as the
 * full receipt. GerarXml stores that choice in a flag, which the group methods consult for each
 * field that belongs to the full form, while versaoDadosEnt controls the fields that depend on the
 * layout version. Text and alerts gather in the shared Gerador, so groups must be called in
 * document order. Content problems become alerts and do not stop the writing. The model is also
 * changed on the way: each item's indRegra and, when a signature is written, its URI.
 */
#include "fiscal/sat/fscCFeW.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::cfe {
namespace {

// An amount as its exact decimal text: the field writer rounds it to the places its
// field allows, never through a real number.
Variant D(const Decimal& d) { return d.plain(Decimal::kPlaces); }
Variant I(std::int64_t n) { return n; }

// An optional number of fixed width: the field writer pads zero like any other value,
// so a zero is left out here.
void IntOpcional(TGerador& g, const char* id, const char* tag, int tamanho, std::int64_t n,
                 const char* descricao) {
  // The width is passed as both minimum and maximum, so a cNF of 123 with width 6 comes out as
  // "000123".
  if (n != 0) g.wCampo(tcInt, id, tag, tamanho, tamanho, 0, n, descricao);
}

// The issuer's regime as the receipt codes it ("1" Simples Nacional, "3" normal).
const char* CodigoRegTrib(TfscRegTrib r) { return r == RTSimplesNacional ? "1" : "3"; }


}  // namespace

std::string VersaoCFeStr(const Decimal& v) { return v.plain(2); }

// Adds the prefix only to a bare key of 44 digits. A key that already has it, an empty one or one
// of another length is returned unchanged, so calling it twice is harmless.
std::string IdCFe(const std::string& id) {
  return id.size() == 44 && SoDigitos(id) ? "CFe" + id : id;
}

TCFeW::TCFeW(TCFe& cfe) : cfe_(cfe) {
  Gerador.FIgnorarTagNivel = "|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|";
}

// Only the digits of the key are used, so the name is the same with or without the "CFe" prefix.
// With an empty key it is just "-cfe.xml".
std::string TCFeW::ObterNomeArquivo() const { return SomenteNumeros(cfe_.infCFe.ID) + "-cfe.xml"; }

// The layout of the input data decides, not the receipt's own versao. The argument is in
// hundredths: 8 gives a raw 800, or 0.08.
bool TCFeW::versaoAoMenos(int centesimos) const {
  return cfe_.infCFe.versaoDadosEnt >= Decimal::fromRaw(centesimos * 100);
}

// Builds the whole document in Gerador.ArquivoFormatoXML and returns true when no alert was
// raised. The XML is complete in both cases, so a caller that gets false can still inspect it
// together with ListaDeAlertas.
bool TCFeW::GerarXml(bool apenasTagsAplicacao) {
  // Set before any group method runs, since they all rely on this member and not on a parameter.
  apenasTagsAplicacao_ = apenasTagsAplicacao;
  TGerador& g = Gerador;
  // The generator lives as long as the writer; without this reset a second call would add to the
  // previous document and inherit its alerts.
  g.ArquivoFormatoXML.clear();
  g.ArquivoFormatoTXT.clear();
  g.ListaDeAlertas.clear();
  g.wGrupo("CFe");
  std::string atributos;
  // A request carries versaoDadosEnt alone. The other three attributes belong to the full receipt,
  // where versaoSB is padded to six digits: 10300 becomes "010300".
  if (!apenasTagsAplicacao) atributos += " versao=\"" + VersaoCFeStr(cfe_.infCFe.versao) + "\"";
  atributos += " versaoDadosEnt=\"" + VersaoCFeStr(cfe_.infCFe.versaoDadosEnt) + "\"";
  if (!apenasTagsAplicacao) {
    atributos += " versaoSB=\"" + IntToStrZeros(cfe_.infCFe.versaoSB, 6) + "\"";
    atributos += " Id=\"" + IdCFe(cfe_.infCFe.ID) + "\"";
  }
  // The attributes are passed as part of the group name, while the closing call uses the bare
  // name.
  g.wGrupo("infCFe" + atributos);
  // The calls follow the element sequence of the layout. Each one appends directly to the text, so
  // changing their order changes the document.
  GerarIde();
  GerarEmit();
  GerarDest();
  GerarEntrega();
  GerarDet();
  GerarTotal();
  GerarPagto();
  GerarInfAdic();
  // From 0.08 the fiscal notes are placed here, after infAdic; for older versions GerarInfAdic
  // writes its own list inside that group.
  if (!apenasTagsAplicacao && versaoAoMenos(8))
    GerarObsFisco(cfe_.obsFisco, "ZA01", "ZA02", "ZA03");
  g.wGrupo("/infCFe");

  const TSignature& s = cfe_.signature;
  // Signed means digest, signature value and certificate are all present; unsigned means all three
  // are missing. A partly filled signature is neither, so both conditional options leave it out
  // and only taSempre writes it.
  const bool assinada = !s.DigestValue.empty() && !s.SignatureValue.empty() &&
                        !s.X509Certificate.empty();
  const bool semAssinatura =
      s.DigestValue.empty() && s.SignatureValue.empty() && s.X509Certificate.empty();
  bool gerar = false;
  switch (Opcoes.GerarTagAssinatura) {
    case taSempre: gerar = true; break;
    case taNunca: gerar = false; break;
    case taSomenteSeAssinada: gerar = assinada; break;
    case taSomenteParaNaoAssinada: gerar = semAssinatura; break;
  }
  if (gerar) {
    // The reference must point to the Id attribute of infCFe. The key is reduced to digits and
    // prefixed again, so a stored key with or without "CFe" gives "#CFe" plus 44 digits.
    cfe_.signature.URI = "#" + IdCFe(SomenteNumeros(cfe_.infCFe.ID));
    // The signature has a generator of its own. Its indentation settings are copied so that its
    // lines match the rest, and its finished text is then appended before CFe is closed.
    cfe_.signature.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
    cfe_.signature.Gerador.Opcoes.FNivelIdentacao = g.Opcoes.FNivelIdentacao;
    cfe_.signature.GerarXML();
    g.ArquivoFormatoXML += cfe_.signature.Gerador.ArquivoFormatoXML;
  }
  g.wGrupo("/CFe");
  return g.ListaDeAlertas.empty();
}

// In a request only the CNPJ, signAC and the till number are written; the identification of the
// receipt itself belongs to the full form.
void TCFeW::GerarIde() {
  TGerador& g = Gerador;
  const Tide& ide = cfe_.ide;
  const bool F = !apenasTagsAplicacao_;
  g.wGrupo("ide", "B01");
  if (F) {
    IntOpcional(g, "B02", "cUF", 2, ide.cUF, "Código IBGE da UF");
    // The check is separate from the writing: an unknown state code is reported but, unless zero,
    // still appears in the text.
    if (!ValidarCodigoUF(ide.cUF)) g.wAlerta("B02", "cUF", "Código IBGE da UF", "Conteúdo inválido");
    IntOpcional(g, "B03", "cNF", 6, ide.cNF, "Código numérico");
    IntOpcional(g, "B04", "mod", 2, ide.modelo, "Modelo");
    IntOpcional(g, "B05", "nserieSAT", 9, ide.nserieSAT, "Número de série do SAT");
    IntOpcional(g, "B06", "nCFe", 6, ide.nCFe, "Número do CF-e");
    // dEmi and hEmi receive the same date-time value, and the field type selects which half is
    // written.
    g.wCampo(tcDatCFe, "B07", "dEmi", 8, 8, 0, ide.dhEmi, "Data de emissão");
    g.wCampo(tcHorCFe, "B08", "hEmi", 6, 6, 0, ide.dhEmi, "Hora de emissão");
    IntOpcional(g, "B09", "cDV", 1, ide.cDV, "Dígito verificador");
    g.wCampo(tcStr, "B10", "tpAmb", 1, 1, 0, TipoAmbienteToStr(ide.tpAmb), "Ambiente");
  }
  g.wCampoCNPJCPF("B11", "B11", ide.CNPJ);
  g.wCampo(tcStr, "B12", "signAC", 1, 344, 1, ide.signAC, "Assinatura do aplicativo comercial");
  if (F)
    g.wCampo(tcStr, "B13", "assinaturaQRCODE", 344, 344, 0, ide.assinaturaQRCODE,
             "Assinatura do QR-Code");
  // Required in both forms, so it is not written through IntOpcional: till 0 must still produce an
  // element, and till 1 is written as "001".
  g.wCampo(tcInt, "B14", "numeroCaixa", 3, 3, 1, I(ide.numeroCaixa), "Número do caixa");
  g.wGrupo("/ide");
}

// A request identifies the issuer by CNPJ and registrations; names, address and cRegTrib appear
// only in the full form. The regime still matters in a request, because GerarICMS chooses its
// group by it.
void TCFeW::GerarEmit() {
  TGerador& g = Gerador;
  const TEmit& e = cfe_.Emit;
  const bool F = !apenasTagsAplicacao_;
  g.wGrupo("emit", "C01");
  g.wCampoCNPJCPF("C02", "C02", e.CNPJ);
  if (F) {
    g.wCampo(tcStr, "C03", "xNome", 1, 60, 0, e.xNome, "Razão social");
    g.wCampo(tcStr, "C04", "xFant", 1, 60, 0, e.xFant, "Nome fantasia");
    const TenderEmit& a = e.EnderEmit;
    g.wGrupo("enderEmit", "C05");
    g.wCampo(tcStr, "C06", "xLgr", 2, 60, 0, a.xLgr, "Logradouro");
    g.wCampo(tcStr, "C07", "nro", 1, 60, 0, AjustarNumeroEndereco(Opcoes.AjustarTagNro, a.nro),
             "Número");
    g.wCampo(tcStr, "C08", "xCpl", 1, 60, 0, a.xCpl, "Complemento");
    g.wCampo(tcStr, "C09", "xBairro", 2, 60, 0, a.xBairro, "Bairro");
    g.wCampo(tcStr, "C10", "xMun", 2, 60, 0, a.xMun, "Município");
    IntOpcional(g, "C11", "CEP", 8, a.CEP, "CEP");
    g.wGrupo("/enderEmit");
  }
  // Punctuation is removed before the length is checked, so a formatted registration is measured
  // by its digits alone.
  g.wCampo(tcStr, "C12", "IE", 2, 14, 1, SomenteNumeros(e.IE), "Inscrição estadual");
  const bool temIM = !Trim(e.IM).empty();
  if (temIM) g.wCampo(tcStr, "C13", "IM", 1, 15, 1, e.IM, "Inscrição municipal");
  if (F) g.wCampo(tcInt, "C14", "cRegTrib", 1, 1, 1, std::string(CodigoRegTrib(e.cRegTrib)), "Regime tributário");
  // The special ISSQN regime is written only together with a municipal registration, and only if
  // one was chosen.
  if (temIM && e.cRegTribISSQN != RTISSNenhum)
    g.wCampo(tcInt, "C15", "cRegTribISSQN", 1, 1, 1, RegTribISSQNToStr(e.cRegTribISSQN),
             "Regime especial de tributação do ISSQN");
  g.wCampo(tcStr, "C16", "indRatISSQN", 1, 1, 1, IndRatISSQNToStr(e.indRatISSQN),
           "Rateio do desconto sobre subtotal");
  g.wGrupo("/emit");
}

// The group is written even when the buyer is not identified; both fields are optional, so it may
// be empty.
void TCFeW::GerarDest() {
  TGerador& g = Gerador;
  g.wGrupo("dest", "E01");
  g.wCampoCNPJCPF("E02", "E03", cfe_.Dest.CNPJCPF, false);
  g.wCampo(tcStr, "E04", "xNome", 1, 60, 0, cfe_.Dest.xNome, "Nome do destinatário");
  g.wGrupo("/dest");
}

void TCFeW::GerarEntrega() {
  const TEntrega& e = cfe_.Entrega;
  // Street, number, district, city and state are required once the group is open, so an empty
  // address has to skip the group altogether.
  if (e.Vazia()) return;
  TGerador& g = Gerador;
  g.wGrupo("entrega", "G01");
  g.wCampo(tcStr, "G02", "xLgr", 2, 60, 1, e.xLgr, "Logradouro");
  g.wCampo(tcStr, "G03", "nro", 1, 60, 1, AjustarNumeroEndereco(Opcoes.AjustarTagNro, e.nro),
           "Número");
  g.wCampo(tcStr, "G04", "xCpl", 1, 60, 0, e.xCpl, "Complemento");
  g.wCampo(tcStr, "G05", "xBairro", 1, 60, 1, e.xBairro, "Bairro");
  g.wCampo(tcStr, "G06", "xMun", 2, 60, 1, e.xMun, "Município");
  g.wCampo(tcStr, "G07", "UF", 2, 2, 1, e.UF, "UF");
  if (!SiglaUFValida(e.UF)) g.wAlerta("G07", "UF", "UF", "Conteúdo inválido");
  g.wGrupo("/entrega");
}

// Writes the items in the order of the collection, each with its stored nItem and not its
// position. The loop variable is not const because GerarProd updates the item.
void TCFeW::GerarDet() {
  TGerador& g = Gerador;
  for (auto& det : cfe_.Det) {
    g.wGrupo("det nItem=\"" + std::to_string(det.nItem) + "\"", "H01");
    GerarProd(det);
    GerarImposto(det);
    g.wCampo(tcStr, "V01", "infAdProd", 1, 500, 0, det.infAdProd, "Informações adicionais");
    g.wGrupo("/det");
  }
  // Checked after the loop: all items are in the text and the excess is only reported.
  if (cfe_.Det.size() > 500)
    g.wAlerta("H02", "det", "Item", "Número de ocorrências maior que o máximo permitido - Máximo 500");
}

void TCFeW::GerarProd(TDetCollectionItem& det) {
  TGerador& g = Gerador;
  TProd& p = det.Prod;
  const bool F = !apenasTagsAplicacao_;
  // The rule is derived from the fuel flag and replaces whatever indRegra held, so a caller must
  // set EhCombustivel to change it. Fuel is truncated and everything else rounded.
  p.indRegra = p.EhCombustivel ? irTruncamento : irArredondamento;
  g.wGrupo("prod", "I01");
  g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, p.cProd, "Código do produto");
  g.wCampo(tcStr, "I03", "cEAN", 8, 14, 0, p.cEAN, "GTIN");
  g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, p.xProd, "Descrição");
  g.wCampo(tcStr, "I05", "NCM", 2, 8, 0, p.NCM, "NCM");
  if (versaoAoMenos(8)) g.wCampo(tcStr, "I05w", "CEST", 7, 7, 0, p.CEST, "CEST");
  g.wCampo(tcEsp, "I06", "CFOP", 4, 4, 1, SomenteNumeros(p.CFOP), "CFOP");
  g.wCampo(tcStr, "I07", "uCom", 1, 6, 1, p.uCom, "Unidade comercial");
  g.wCampo(tcDe4, "I08", "qCom", 5, 15, 1, D(p.qCom), "Quantidade");
  // Fuel is priced with three decimal places, other goods with two: 5.799 stays 5.799 for fuel and
  // is written as 5.80 otherwise.
  g.wCampo(p.EhCombustivel ? tcDe3 : tcDe2, "I09", "vUnCom", 3, 15, 1, D(p.vUnCom),
           "Valor unitário");
  if (F) g.wCampo(tcDe2, "I10", "vProd", 3, 15, 1, D(p.vProd), "Valor bruto");
  g.wCampo(tcStr, "I11", "indRegra", 1, 1, 1, IndRegraToStr(p.indRegra), "Regra de cálculo");
  g.wCampo(tcDe2, "I12", "vDesc", 3, 15, 0, D(p.vDesc), "Desconto");
  g.wCampo(tcDe2, "I13", "vOutro", 3, 15, 0, D(p.vOutro), "Outras despesas");
  if (F) {
    // The net value and the shares of the subtotal discount and surcharge are results, so like
    // vProd they are written only in the full receipt.
    g.wCampo(tcDe2, "I14", "vItem", 3, 15, 1, D(p.vItem), "Valor líquido do item");
    g.wCampo(tcDe2, "I15", "vRatDesc", 3, 15, 0, D(p.vRatDesc), "Rateio do desconto");
    g.wCampo(tcDe2, "I16", "vRatAcr", 3, 15, 0, D(p.vRatAcr), "Rateio do acréscimo");
  }
  for (const auto& o : p.obsFiscoDet) {
    // The field name becomes an attribute joined into the tag by hand, so it gets its text
    // treatment here and not from wCampo.
    g.wGrupo("obsFiscoDet xCampoDet=\"" + TratarTextoCampo(false, o.xCampoDet, false, true, "") + "\"",
             "I18");
    g.wCampo(tcStr, "I19", "xTextoDet", 1, 60, 1, o.xTextoDet, "Texto");
    g.wGrupo("/obsFiscoDet");
  }
  g.wGrupo("/prod");
}

// An item carries either ICMS or ISSQN, never both. A positive cNatOp marks a service; PIS and
// COFINS follow in both cases.
void TCFeW::GerarImposto(const TDetCollectionItem& det) {
  TGerador& g = Gerador;
  const TImposto& imp = det.Imposto;
  g.wGrupo("imposto", "M01");
  g.wCampo(tcDe2, "M02", "vItem12741", 3, 15, 0, D(imp.vItem12741), "Tributos aproximados");
  if (imp.ISSQN.cNatOp <= 0)
    GerarICMS(imp.ICMS);
  else
    GerarISSQN(imp.ISSQN);
  GerarPIS(imp);
  GerarCOFINS(imp);
  g.wGrupo("/imposto");
}

// The issuer's regime selects the code that counts: CST for the normal regime, CSOSN otherwise,
// and the other one is ignored. A code not listed in the switch leaves an ICMS group without
// content.
void TCFeW::GerarICMS(const TICMS& icms) {
  TGerador& g = Gerador;
  const bool F = !apenasTagsAplicacao_;
  g.wGrupo("ICMS", "N01");
  auto orig = [&] { g.wCampo(tcStr, "N06", "Orig", 1, 1, 1, OrigemMercadoriaToStr(icms.orig), "Origem"); };
  // Shared by the groups that are taxed at a rate. The rate is always written there, the resulting
  // amount only in the full receipt.
  auto aliquota = [&] {
    g.wCampo(tcDe2, "N08", "pICMS", 3, 5, 1, D(icms.pICMS), "Alíquota");
    if (F) g.wCampo(tcDe2, "N09", "vICMS", 3, 15, 1, D(icms.vICMS), "Valor do ICMS");
  };
  if (cfe_.Emit.cRegTrib == RTRegimeNormal) {
    switch (icms.CST) {
      case cst00: case cst20: case cst90:
        g.wGrupo("ICMS00");
        orig();
        g.wCampo(tcStr, "N07", "CST", 2, 2, 1, CSTIcmsToStr(icms.CST), "CST");
        aliquota();
        g.wGrupo("/ICMS00");
        break;
      // These codes carry no tax amount here, so only origin and CST are written and any stored
      // rate is dropped.
      case cst40: case cst41: case cst50: case cst60:
        g.wGrupo("ICMS40");
        orig();
        g.wCampo(tcStr, "N07", "CST", 2, 2, 1, CSTIcmsToStr(icms.CST), "CST");
        g.wGrupo("/ICMS40");
        break;
      default: break;
    }
  } else {
    switch (icms.CSOSN) {
      // All four codes share the group named after 102; the code itself is kept in CSOSN.
      case csosn102: case csosn300: case csosn400: case csosn500:
        g.wGrupo("ICMSSN102");
        orig();
        g.wCampo(tcStr, "N10", "CSOSN", 3, 3, 1, CSOSNIcmsToStr(icms.CSOSN), "CSOSN");
        g.wGrupo("/ICMSSN102");
        break;
      case csosn900:
        g.wGrupo("ICMSSN900");
        orig();
        g.wCampo(tcStr, "N10", "CSOSN", 3, 3, 1, CSOSNIcmsToStr(icms.CSOSN), "CSOSN");
        aliquota();
        g.wGrupo("/ICMSSN900");
        break;
      default: break;
    }
  }
  g.wGrupo("/ICMS");
}

namespace {

// The common shape of PIS and COFINS: both groups differ only in their names and ids.
struct NomesContribuicao {
  const char* grupo;  // "PIS"
  const char* id;     // "Q"
  const char* aliq;   // "pPIS"
  const char* valor;  // "vPIS"
};

// Writes a PIS or COFINS group with the one subgroup that fits its CST. The lambdas read their
// values from the parameters, and the tag names come from n, so both contributions follow the same
// rules.
void GerarContribuicao(TGerador& g, bool F, const NomesContribuicao& n,
                       const std::string& cstStr, const Decimal& vBC, const Decimal& aliq,
                       const Decimal& valor, const Decimal& qBCProd, const Decimal& vAliqProd) {
  const std::string p = n.id;
  const std::string G = n.grupo;
  // Builds a field id from the letter and a two-digit number: for PIS, 7 gives "Q07" and 10 gives
  // "Q10".
  auto id = [&](int k) { return p + (k < 10 ? "0" : "") + std::to_string(k); };
  g.wGrupo(G, id(1));
  auto campoCST = [&] { g.wCampo(tcStr, id(7), "CST", 2, 2, 1, cstStr, "CST"); };
  auto porAliquota = [&] {
    g.wCampo(tcDe2, id(8), "vBC", 3, 15, 1, D(vBC), "Base de cálculo");
    g.wCampo(tcDe4, id(9), n.aliq, 5, 5, 1, D(aliq), "Alíquota");
    // The amount has id 10 whether it comes from a rate or a quantity, which is why porQuantidade
    // uses 10 after 11 and 12.
    if (F) g.wCampo(tcDe2, id(10), n.valor, 3, 15, 1, D(valor), "Valor");
  };
  auto porQuantidade = [&] {
    g.wCampo(tcDe4, id(11), "qBCProd", 5, 16, 1, D(qBCProd), "Quantidade vendida");
    g.wCampo(tcDe4, id(12), "vAliqProd", 5, 15, 1, D(vAliqProd), "Alíquota em valor");
    if (F) g.wCampo(tcDe2, id(10), n.valor, 3, 15, 1, D(valor), "Valor");
  };
  // The code is compared as a number, so "01" becomes 1. Codes 1, 2 and 5 use a rate, 3 a
  // quantity, 4 and 6 to 9 carry the CST alone, 49 has its own subgroup, and 50 upwards goes to
  // Outr. A code from 10 to 48 gets no subgroup.
  const int c = std::atoi(cstStr.c_str());
  if (c == 1 || c == 2 || c == 5) {
    g.wGrupo(G + "Aliq", id(2));
    campoCST();
    porAliquota();
    g.wGrupo("/" + G + "Aliq");
  } else if (c == 3) {
    g.wGrupo(G + "Qtde", id(3));
    campoCST();
    porQuantidade();
    g.wGrupo("/" + G + "Qtde");
  } else if (c == 4 || (c >= 6 && c <= 9)) {
    g.wGrupo(G + "NT", id(4));
    campoCST();
    g.wGrupo("/" + G + "NT");
  } else if (c == 49) {
    g.wGrupo(G + "SN", id(5));
    campoCST();
    g.wGrupo("/" + G + "SN");
  } else if (c >= 50) {
    g.wGrupo(G + "Outr", id(6));
    campoCST();
    // For the remaining codes the values decide: a positive quantity or unit rate selects the
    // quantity form. With vBC 100 and qBCProd 2 both forms are filled, so an alert is raised and
    // only the quantity pair is written.
    const bool quantidade = (vAliqProd + qBCProd).isPositive();
    if (quantidade && (aliq + vBC).isPositive())
      g.wAlerta(id(6), G + "Outr", G + "Outr",
                std::string("As TAG <vBC> e <") + n.aliq +
                    "> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>");
    // When everything is zero this takes the rate form, so the subgroup still has its required
    // fields.
    if (quantidade) porQuantidade(); else porAliquota();
    g.wGrupo("/" + G + "Outr");
  }
  g.wGrupo("/" + G);
}

// Writes the ST group of PIS or COFINS. Unlike the main group it is optional and is skipped
// entirely unless at least one of its values is positive.
void GerarContribuicaoST(TGerador& g, bool F, const char* grupo, const char* id,
                         const char* aliq, const char* valor, const Decimal& vBC,
                         const Decimal& pAliq, const Decimal& qBCProd, const Decimal& vAliqProd,
                         const Decimal& v) {
  if (!(vBC.isPositive() || pAliq.isPositive() || qBCProd.isPositive() ||
        vAliqProd.isPositive() || v.isPositive()))
    return;
  const std::string p = id;
  g.wGrupo(grupo, p + "01");
  // The same choice as in the Outr subgroup: any positive quantity or unit rate selects the
  // quantity pair. Here a base given at the same time is left out without an alert.
  if (!(vAliqProd + qBCProd).isPositive()) {
    g.wCampo(tcDe2, p + "02", "vBC", 3, 15, 0, D(vBC), "Base de cálculo");
    g.wCampo(tcDe4, p + "03", aliq, 5, 5, 0, D(pAliq), "Alíquota");
  } else {
    g.wCampo(tcDe4, p + "04", "qBCProd", 5, 16, 0, D(qBCProd), "Quantidade vendida");
    g.wCampo(tcDe4, p + "05", "vAliqProd", 5, 15, 0, D(vAliqProd), "Alíquota em valor");
  }
  // The sixth argument marks the amount as required for PISST and optional for COFINSST, so a zero
  // amount is treated differently in the two groups.
  if (F) g.wCampo(tcDe2, p + "06", valor, 3, 15, std::string(grupo) == "PISST" ? 1 : 0, D(v), "Valor");
  g.wGrupo(std::string("/") + grupo);
}

}  // namespace

void TCFeW::GerarPIS(const TImposto& imp) {
  const bool F = !apenasTagsAplicacao_;
  const TPIS& p = imp.PIS;
  // The names are matched by position: group, id letter, rate tag and amount tag. Swapping two of
  // them would still compile but write the values under wrong tags.
  GerarContribuicao(Gerador, F, {"PIS", "Q", "pPIS", "vPIS"}, CstPisToStr(p.CST), p.vBC,
                    p.pPIS, p.vPIS, p.qBCProd, p.vAliqProd);
  const TPISST& s = imp.PISST;
  GerarContribuicaoST(Gerador, F, "PISST", "R", "pPIS", "vPIS", s.vBc, s.pPis, s.qBCProd,
                      s.vAliqProd, s.vPIS);
}

void TCFeW::GerarCOFINS(const TImposto& imp) {
  const bool F = !apenasTagsAplicacao_;
  const TCOFINS& c = imp.COFINS;
  GerarContribuicao(Gerador, F, {"COFINS", "S", "pCOFINS", "vCOFINS"},
                    CstCofinsToStr(c.CST), c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd);
  const TCOFINSST& s = imp.COFINSST;
  GerarContribuicaoST(Gerador, F, "COFINSST", "T", "pCOFINS", "vCOFINS", s.vBC, s.pCOFINS,
                      s.qBCProd, s.vAliqProd, s.vCOFINS);
}

// Reached only when cNatOp is positive. If deduction, base, rate and amount are all zero the group
// is left out, and imposto then has neither ICMS nor ISSQN.
void TCFeW::GerarISSQN(const TISSQN& i) {
  if (!(i.vDeducISSQN.isPositive() || i.vBC.isPositive() || i.vAliq.isPositive() ||
        i.vISSQN.isPositive()))
    return;
  TGerador& g = Gerador;
  const bool F = !apenasTagsAplicacao_;
  g.wGrupo("ISSQN", "U01");
  g.wCampo(tcDe2, "U02", "vDeducISSQN", 3, 15, 1, D(i.vDeducISSQN), "Deduções");
  if (F) g.wCampo(tcDe2, "U03", "vBC", 3, 15, 1, D(i.vBC), "Base de cálculo");
  g.wCampo(tcDe2, "U04", "vAliq", 5, 5, 1, D(i.vAliq), "Alíquota");
  if (F) g.wCampo(tcDe2, "U05", "vISSQN", 3, 15, 1, D(i.vISSQN), "Valor do ISSQN");
  IntOpcional(g, "U06", "cMunFG", 7, i.cMunFG, "Município do fato gerador");
  // Zero is already left out by IntOpcional, so only a code that was really given is checked.
  if (i.cMunFG != 0 && !CodigoMunicipioValido(i.cMunFG))
    g.wAlerta("U06", "cMunFG", "Município do fato gerador", "Conteúdo inválido");
  g.wCampo(tcStr, "U07", "cListServ", 5, 5, 0, i.cListServ, "Item da lista de serviços");
  if (Opcoes.ValidarListaServicos && !i.cListServ.empty()) {
    // The list check works on the number without its point: "14.01" is looked up as 1401. Text
    // without digits fails to convert and is reported as well.
    const auto n = LerInteiro(SomenteNumeros(i.cListServ));
    if (!n || !ValidarItemListaServicos(static_cast<int>(*n)))
      g.wAlerta("U07", "cListServ", "Item da lista de serviços", "Conteúdo inválido");
  }
  g.wCampo(tcStr, "U08", "cServTribMun", 20, 20, 0, i.cServTribMun, "Código de tributação municipal");
  g.wCampo(tcInt, "U09", "cNatOp", 2, 2, 1, I(i.cNatOp), "Natureza da operação");
  g.wCampo(tcStr, "U10", "indIncFisc", 1, 1, 1, IndIncentivoToStr(i.indIncFisc), "Incentivo fiscal");
  g.wGrupo("/ISSQN");
}

// In a request the device has yet to work out the totals, so only the subtotal discount or
// surcharge and the approximate taxes are written. The full form adds the ICMS and ISSQN sums and
// the receipt's value.
void TCFeW::GerarTotal() {
  TGerador& g = Gerador;
  const TTotal& t = cfe_.Total;
  const bool F = !apenasTagsAplicacao_;
  g.wGrupo("total", "W01");
  if (F) {
    const TICMSTot& c = t.ICMSTot;
    // One positive sum is enough to open the group, and then all eight fields are written, zeros
    // included, because each is required inside it.
    if (c.vICMS.isPositive() || c.vProd.isPositive() || c.vDesc.isPositive() ||
        c.vPIS.isPositive() || c.vCOFINS.isPositive() || c.vPISST.isPositive() ||
        c.vCOFINSST.isPositive() || c.vOutro.isPositive()) {
      g.wGrupo("ICMSTot", "W02");
      g.wCampo(tcDe2, "W03", "vICMS", 3, 15, 1, D(c.vICMS), "ICMS");
      g.wCampo(tcDe2, "W04", "vProd", 3, 15, 1, D(c.vProd), "Produtos");
      g.wCampo(tcDe2, "W05", "vDesc", 3, 15, 1, D(c.vDesc), "Descontos");
      g.wCampo(tcDe2, "W06", "vPIS", 3, 15, 1, D(c.vPIS), "PIS");
      g.wCampo(tcDe2, "W07", "vCOFINS", 3, 15, 1, D(c.vCOFINS), "COFINS");
      g.wCampo(tcDe2, "W08", "vPISST", 3, 15, 1, D(c.vPISST), "PIS ST");
      g.wCampo(tcDe2, "W09", "vCOFINSST", 3, 15, 1, D(c.vCOFINSST), "COFINS ST");
      g.wCampo(tcDe2, "W10", "vOutro", 3, 15, 1, D(c.vOutro), "Outras despesas");
      g.wGrupo("/ICMSTot");
    }
    g.wCampo(tcDe2, "W11", "vCFe", 3, 15, 1, D(t.vCFe), "Valor do CF-e");
    const TISSQNtot& s = t.ISSQNtot;
    if (s.vBC.isPositive() || s.vISS.isPositive() || s.vPIS.isPositive() ||
        s.vCOFINS.isPositive() || s.vPISST.isPositive() || s.vCOFINSST.isPositive()) {
      g.wGrupo("ISSQNtot", "W12");
      g.wCampo(tcDe2, "W13", "vBC", 3, 15, 1, D(s.vBC), "Base do ISSQN");
      g.wCampo(tcDe2, "W14", "vISS", 3, 15, 1, D(s.vISS), "ISSQN");
      g.wCampo(tcDe2, "W15", "vPIS", 3, 15, 1, D(s.vPIS), "PIS");
      g.wCampo(tcDe2, "W16", "vCOFINS", 3, 15, 1, D(s.vCOFINS), "COFINS");
      g.wCampo(tcDe2, "W17", "vPISST", 3, 15, 1, D(s.vPISST), "PIS ST");
      g.wCampo(tcDe2, "W18", "vCOFINSST", 3, 15, 1, D(s.vCOFINSST), "COFINS ST");
      g.wGrupo("/ISSQNtot");
    }
  }
  const TDescAcrEntr& d = t.DescAcrEntr;
  // Written in both forms, since the subtotal adjustment is entered by the application. Its two
  // fields are optional, so a zero one may be absent.
  if (d.vDescSubtot.isPositive() || d.vAcresSubtot.isPositive()) {
    g.wGrupo("DescAcrEntr", "W19");
    g.wCampo(tcDe2, "W20", "vDescSubtot", 3, 15, 0, D(d.vDescSubtot), "Desconto sobre subtotal");
    g.wCampo(tcDe2, "W21", "vAcresSubtot", 3, 15, 0, D(d.vAcresSubtot), "Acréscimo sobre subtotal");
    g.wGrupo("/DescAcrEntr");
  }
  g.wCampo(tcDe2, "W22", "vCFeLei12741", 3, 15, 1, D(t.vCFeLei12741), "Tributos aproximados");
  g.wGrupo("/total");
}

void TCFeW::GerarPagto() {
  TGerador& g = Gerador;
  const TMPCollection& p = cfe_.Pagto;
  g.wGrupo("pgto", "WA01");
  // More than ten payments raise a single alert, and the loop below still writes every one.
  if (p.Count() > 10)
    g.wAlerta("WA02", "MP", "Meio de pagamento", "Número de ocorrências maior que o máximo permitido - Máximo 10");
  for (const auto& mp : p.Itens) {
    g.wGrupo("MP", "WA02");
    g.wCampo(tcStr, "WA03", "cMP", 2, 2, 1, CodigoMPToStr(mp.cMP), "Código do meio de pagamento");
    g.wCampo(tcDe2, "WA04", "vMP", 3, 15, 1, D(mp.vMP), "Valor");
    IntOpcional(g, "WA05", "cAdmC", 3, mp.cAdmC, "Credenciadora");
    if (versaoAoMenos(9)) g.wCampo(tcStr, "WA07", "cAut", 1, 20, 0, mp.cAut, "Autorização");
    g.wGrupo("/MP");
  }
  // The change is known only in the full receipt and comes after the payments, although it is
  // stored beside them in the model.
  if (!apenasTagsAplicacao_) g.wCampo(tcDe2, "WA06", "vTroco", 3, 15, 1, D(p.vTroco), "Troco");
  g.wGrupo("/pgto");
}

void TCFeW::GerarInfAdic() {
  const TInfAdic& a = cfe_.InfAdic;
  // Notes alone are enough to open the group. In a request or from 0.08 on they are not written
  // here, so the group may then hold nothing.
  if (Trim(a.infCpl).empty() && a.obsFisco.empty()) return;
  TGerador& g = Gerador;
  g.wGrupo("infAdic", "Z01");
  const bool espacos = g.Opcoes.RetirarEspacos;
  // Space removal is switched off for this one field, so that text laid out with several spaces
  // keeps its shape. The previous setting is put back at once because the same options serve all
  // later fields.
  g.Opcoes.RetirarEspacos = false;
  g.wCampo(tcStr, "Z02", "infCpl", 1, 5000, 0, a.infCpl, "Informações complementares");
  g.Opcoes.RetirarEspacos = espacos;
  // This is the older place of the notes; from 0.08 GerarXml writes them from the model's other
  // list, so a document never has both.
  if (!apenasTagsAplicacao_ && cfe_.infCFe.versaoDadosEnt <= Decimal::fromRaw(700))
    GerarObsFisco(a.obsFisco, "Z03", "Z04", "Z05");
  g.wGrupo("/infAdic");
}

// Serves both places where fiscal notes can appear, which differ only in the ids passed for their
// alerts and fields. Too many notes, or a bad field name, are reported but still written.
void TCFeW::GerarObsFisco(const std::vector<TobsFiscoCollectionItem>& obs, const char* idContagem,
                          const char* idEntrada, const char* idTexto) {
  TGerador& g = Gerador;
  if (obs.size() > 10)
    g.wAlerta(idContagem, "obsFisco", "Observações do Fisco",
              "Número de ocorrências maior que o máximo permitido - Máximo 10");
  for (const auto& o : obs) {
    // Trimmed first, so outer spaces do not count towards the limit of 20 and a name made only of
    // spaces is reported as empty.
    const std::string campo = Trim(o.xCampo);
    g.wGrupo("obsFisco xCampo=\"" + TratarTextoCampo(false, campo, false, true, "") + "\"", idEntrada);
    if (campo.size() > 20) g.wAlerta(idEntrada, "xCampo", "Campo", "Tamanho maior que o máximo permitido");
    if (campo.empty()) g.wAlerta(idEntrada, "xCampo", "Campo", "Nenhum valor informado");
    g.wCampo(tcStr, idTexto, "xTexto", 1, 60, 1, o.xTexto, "Texto");
    g.wGrupo("/obsFisco");
  }
}

}  // namespace fiscal::cfe
