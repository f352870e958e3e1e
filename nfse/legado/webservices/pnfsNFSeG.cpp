/*
 * Builds the XML request text of each NFS-e operation (sending, queries, cancellation,
 * substitution, sessions) in the layout of the provider held in Provedor. A Gera_ method first has
 * MontarAtributos derive the version, namespace and id attributes from the object's fields and
 * clears the text in Gerador. A switch on Provedor then appends the body, often through shared
 * Gerar helpers, and Concluir returns the text or, for a provider left out of the operation, empty
 * text. The fields, Notas above all, must be filled before the call. Gerador, with its prefix and
 * options, is shared by all the methods, so one object builds one message at a time.
 */
#include "nfse/legado/webservices/pnfsNFSeG.h"

#include <charconv>
#include <cstdio>
#include <initializer_list>

#include "fiscal/util/TextoFiscal.h"

namespace nfse::legado {

using fiscal::tcDat;
using fiscal::tcDe2;
using fiscal::tcInt;
using fiscal::tcStr;

namespace {

// Linear search; the order of a list and a repeated entry make no difference to the result.
bool Um(TnfseProvedor p, std::initializer_list<TnfseProvedor> lista) {
  for (TnfseProvedor x : lista)
    if (x == p) return true;
  return false;
}

// The providers whose messages carry no version attribute.
bool SemVersao(TnfseProvedor p) {
  // This list wins over a filled VersaoDados: MontarAtributos builds the attribute first and
  // clears it afterwards, so adding a provider here drops the version from its opening tags.
  return Um(p, {proTiplan, proISSNet, proWebISS, proGINFES, proAbaco, proBetha, proGovBR, proRecife, proThema, proRJ,
                proFISSLex, proGoiania, proIssCuritiba, proNatal, proSpeedGov, proPronim, proSalvador, proDBSeller,
                proLexsom, proTinus, proSJP, proAgiliv2, proMetropolisWeb, progeNFe, proSiapSistemas});
}

// Providers whose lot id is the word lote in lower case before the number: NumeroLote 15 gives
// lote15. MontarAtributos tests this after its proWebISS branch, and the first branch that matches
// wins.
bool FamiliaLote(TnfseProvedor p) {
  return Um(p, {proIssDSF, proActcon, proSalvador, proTinus, proBethav2, proSIAPNet, proBelford, proGiss, proRLZ,
                proSimplISSv2, proSiat, proSmarAPDv1});
}

// Pads to two digits, 7 to 07; a longer number keeps its digits, since the width is a minimum.
std::string Dois(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// Day, month and year with slashes, as in 05/03/2024. A null date gives empty text, which the
// CONAM branch relies on for its optional dates.
std::string DataBR(const rtl::DateTime& d) {
  if (d.isNull()) return "";
  char b[16];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d", d.date.day, d.date.month, d.date.year);
  return b;
}

// The words are fixed in lower case because they go into the messages as plain text fields, such
// as transacao and Homologa.
std::string Booleano(bool v) { return v ? "true" : "false"; }

// The attribute every field of the WebFisco messages carries.
const char* const kTipoTexto = "xsi:type=\"xsd:string\"";

}  // namespace

// Translates the IBGE city code into the entity number that the Equiplano messages send as
// idEntidade: 4113304 gives 53. A city that is not in the table yields empty text, and the callers
// pass that on as it is, so serving a new city means adding its row here.
std::string CodIBGEToIdEntidade(int codigo) {
  static const std::pair<int, const char*> tabela[] = {
      {4102307, "23"},  {4108403, "35"}, {4123501, "54"},  {4104451, "51"},  {4109807, "332"}, {4125209, "163"},
      {4104501, "50"},  {4113304, "53"}, {4126306, "61"},  {4104659, "141"}, {4119608, "104"}, {4127106, "260"},
      {4107207, "68"},  {4120606, "28"}, {4127700, "136"}, {4107736, "140"}, {4122008, "19"},
  };
  for (const auto& [c, e] : tabela)
    if (c == codigo) return e;
  return "";
}

// The setters keep the digits alone, so the code below can tell a CPF (11) from a CNPJ (14) by
// length and can join the number into ids without punctuation.
void TNFSeG::SetCNPJ(const std::string& v) { cnpj_ = fiscal::SomenteNumeros(v); }
void TNFSeG::SetCNPJTomador(const std::string& v) { cnpjTomador_ = fiscal::SomenteNumeros(v); }
void TNFSeG::SetCNPJInter(const std::string& v) { cnpjInter_ = fiscal::SomenteNumeros(v); }
void TNFSeG::SetCNPJPrefeitura(const std::string& v) { cnpjPrefeitura_ = fiscal::SomenteNumeros(v); }

// Relogio, when set, replaces the system clock. The code here that needs the current moment takes
// it from this method, so a fixed Relogio makes ids and dates repeatable.
rtl::DateTime TNFSeG::Agora() const { return Relogio ? Relogio() : rtl::DateTime::now(); }

// Derives IdLote and the attribute texts from the current fields. It has to run before a body is
// written, because the opening tags read these values, and it runs again for each message so that
// a changed NumeroLote or IdCanc takes effect. Each attribute text starts with its own space,
// which lets the callers join it straight to a tag name.
void TNFSeG::MontarAtributos() {
  const rtl::DateTime agora = Agora();
  // Time stamp with the day first, used in the proSiam id: 5 March 2024 at 14:07:09 gives
  // 05032024_140709.
  const std::string t = Dois(agora.date.day) + Dois(agora.date.month) + std::to_string(agora.date.year) + "_" +
                        Dois(agora.time.hour) + Dois(agora.time.minute) + Dois(agora.time.second);
  aVersao_.clear();
  // XML names are case-sensitive: proSP and proNotaBlu get Versao with a capital letter, the
  // others versao. An empty VersaoDados leaves the attribute out altogether.
  if (!VersaoDados.empty())
    aVersao_ = (Provedor == proSP || Provedor == proNotaBlu ? " Versao=\"" : " versao=\"") + VersaoDados + "\"";
  // Takes back what was just built: profintelISS keeps its version in city 3136702 alone, and the
  // providers of SemVersao lose it everywhere.
  if ((Provedor == profintelISS && CodMunicipio != 3136702) || SemVersao(Provedor)) aVersao_.clear();
  // For providers outside this short list the text stays empty, so the bodies can append
  // aNameSpace_ without testing the provider again.
  aNameSpace_ = Um(Provedor, {proSimplISS, proEL, proSimplISSv2}) ? " " + NameSpaceDad : "";

  if (Provedor == proWebISS || Provedor == proWebISSv2) {
    // The id joins CNPJ, municipal registration and lot number with no separator, so a change in
    // one of the three changes the id.
    IdLote = "Lote" + cnpj_ + IM + NumeroLote;
  } else if (FamiliaLote(Provedor)) {
    IdLote = "lote" + NumeroLote;
  } else if (Provedor == proAbaco) {
    // City 1302603 puts an L before the number, so lot 15 becomes L15 there and stays 15 in the
    // other cities.
    IdLote = CodMunicipio == 1302603 ? "L" + NumeroLote : NumeroLote;
  } else if (Provedor == proSaatri) {
    IdLote = "Lote_" + NumeroLote + "_" + cnpj_;
  } else if (Provedor == ProTecnos) {
    // The number counts only if from_chars consumes the whole text. Empty text, trailing
    // characters such as 15A, or a value too large for long long all fall back to 1.
    long long n = 0;
    const auto r = std::from_chars(NumeroLote.data(), NumeroLote.data() + NumeroLote.size(), n);
    if (NumeroLote.empty() || r.ec != std::errc() || r.ptr != NumeroLote.data() + NumeroLote.size()) n = 1;
    char b[24];
    std::snprintf(b, sizeof b, "%016lld", n);
    // A fixed 1, the year, the CNPJ and the lot number padded to 16 digits. With a CNPJ of 14
    // digits that is 1 + 4 + 14 + 16 = 35 characters, lot 15 ending in 0000000000000015.
    IdLote = "1" + std::to_string(agora.date.year) + cnpj_ + b;
  } else if (Provedor == proEL) {
    // The fifteen zeros in front guarantee at least 15 characters, so the substr start cannot go
    // below zero. RPS 123 of series A1 gives 0000000000123A1; when digits and series exceed 15
    // characters, the leading ones are cut.
    const std::string s = std::string(15, '0') + fiscal::SomenteNumeros(NumeroRps) + SerieRps;
    IdLote = s.substr(s.size() - 15);
  } else if (Provedor == proSiam) {
    // The time stamp makes the id depend on the moment of building, so the same lot built again a
    // second later carries another id.
    IdLote = "Lote_" + NumeroLote + "_" + t;
  } else {
    IdLote = NumeroLote;
  }
  // The providers listed here get no id attribute on the lot even when Identificador is filled.
  // For the others, Identificador is the attribute's name and IdLote its value.
  aIdentificador_.clear();
  if (!Identificador.empty() && !Um(Provedor, {proGovBR, proPronim, proElotech, proSiapSistemas}))
    aIdentificador_ = " " + Identificador + "=\"" + IdLote + "\"";
  // The cancellation attribute takes IdCanc rather than IdLote and does not follow the exclusion
  // list above.
  aIdentificadorCanc_ = Identificador.empty() ? "" : " " + Identificador + "=\"" + IdCanc + "\"";
  // This changes the Prefixo3 field itself, so it stays empty after the call. The bodies and the
  // cancellation wrapper read Prefixo3 later, which is why it must be cleared here, before they
  // run.
  if (Provedor == proBetha || Provedor == proBethav2) Prefixo3.clear();
}

// Last step of each Gera_ method. The alert flag is refreshed even when the message is dropped,
// and the built text then stays in Gerador while the caller receives empty text.
std::string TNFSeG::Concluir(bool vazio) {
  PossuiAlertas = !Gerador.ListaDeAlertas.empty();
  return vazio ? std::string() : Gerador.ArquivoFormatoXML;
}

// Writes a document number in one of three shapes: a bare Cnpj field without any group, a CpfCnpj
// group, or a group itself named Cnpj. Inside a group the length picks the field, Cnpj above 11
// characters and Cpf otherwise. Tags take the prefix in force at the call, and since it does not
// change inside, the closing tag matches the opening one.
void TNFSeG::GerarGrupoCpfCnpj(const std::string& doc, bool comGrupo, bool grupoCnpj) {
  if (!comGrupo) {
    Gerador.wCampo(tcStr, "", "Cnpj", 14, 14, 1, doc);
    return;
  }
  const char* grupo = grupoCnpj ? "Cnpj" : "CpfCnpj";
  Gerador.wGrupo(grupo);
  if (doc.size() > 11) {
    std::string d = doc;
    // proAdm takes the CNPJ with its punctuation: 12345678000195 is cut at 2, 5, 8 and 12 into
    // 12.345.678/0001-95.
    if (Provedor == proAdm) {
      const std::string n = fiscal::SomenteNumeros(doc);
      if (n.size() == 14)
        d = n.substr(0, 2) + "." + n.substr(2, 3) + "." + n.substr(5, 3) + "/" + n.substr(8, 4) + "-" + n.substr(12);
      else if (n.size() >= 11)
        d = n.substr(0, 3) + "." + n.substr(3, 3) + "." + n.substr(6, 3) + "-" + n.substr(9, 2);
    }
    // The maximum is 18 rather than 14 to leave room for the punctuated form, which is four
    // characters longer.
    Gerador.wCampo(tcStr, "", "Cnpj", 14, 18, 1, d);
  } else {
    Gerador.wCampo(tcStr, "", "Cpf", 11, 11, 1, doc);
  }
  Gerador.wGrupo(std::string("/") + grupo);
}

// Writes the three access fields with the prefix in force. The caller must have a group open:
// LoteRps when sending, Prestador in the queries and IdentificacaoNfse when cancelling.
void TNFSeG::GerarChavesAdm() {
  Gerador.wCampo(tcStr, "", "Key", 6, 80, 1, Key);
  Gerador.wCampo(tcStr, "", "Auth", 6, 50, 1, Auth);
  Gerador.wCampo(tcStr, "", "RequestId", 6, 50, 1, RequestId);
}

// Opens Cabecalho and leaves it open. The caller adds the fields of its operation and must write
// the closing tag itself. The prefix is cleared and stays cleared for those fields.
void TNFSeG::GerarCabecalho() {
  Gerador.Prefixo.clear();
  Gerador.wGrupo("Cabecalho");
  if (Provedor == proCTA) Gerador.wCampo(tcStr, "", "TokenEnvio", 32, 32, 1, ChaveAcessoPrefeitura);
  Gerador.wCampo(tcStr, "", "CodCidade", 4, 4, 1, CodIBGEToCodSIAFI(CodMunicipio));
}

// A complete group placed ahead of the proper body. It leaves Prefixo4 in force, so callers that
// need another prefix set it again afterwards.
void TNFSeG::GerarCredenciaisSigep() {
  Gerador.Prefixo = Prefixo4;
  Gerador.wGrupo("credenciais");
  Gerador.wCampo(tcStr, "", "usuario", 1, 15, 1, UserWeb);
  Gerador.wCampo(tcStr, "", "senha", 1, 5, 1, SenhaWeb);
  Gerador.wCampo(tcStr, "", "chavePrivada", 1, 1, 1, ChaveAcessoPrefeitura);
  Gerador.wGrupo("/credenciais");
}

// Builds the lot body shared by the plain and the synchronous sending. Both ignore the returned
// text and let Concluir decide whether the provider gets it. Notas must already hold the finished
// XML of the RPS, which is inserted unchanged, and the counts and totals are taken from the
// fields, not worked out from Notas.
std::string TNFSeG::LoteEnviar() {
  MontarAtributos();
  Gerador.ArquivoFormatoXML.clear();
  fiscal::TGerador& g = Gerador;
  // Joined by hand because Notas is already markup; the prefix therefore has to be put into both
  // tags here.
  const std::string listaRps = "<" + Prefixo4 + "ListaRps>" + Notas + "</" + Prefixo4 + "ListaRps>";
  // Common tail of the ABRASF-like lots. It expects LoteRps to be open and closes it itself, so
  // the branch that calls it must not. With imOpcional the municipal registration has a minimum
  // occurrence of 0 instead of 1.
  auto prestador = [&](bool imOpcional) {
    g.Prefixo = Prefixo4;
    g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
    g.wGrupo("Prestador");
    GerarGrupoCpfCnpj(cnpj_, true, false);
    g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, imOpcional ? 0 : 1, IM);
    g.wGrupo("/Prestador");
    g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
    g.wTexto(listaRps);
    g.Prefixo = Prefixo3;
    g.wGrupo("/LoteRps");
  };
  // The usual pattern is a group in Prefixo3 with its children in Prefixo4. The prefix is read at
  // each write, so it has to be put back before the closing tag, or that tag would not match the
  // opening one.
  switch (Provedor) {
    case proSmarAPDABRASF:
    case proActconv204:
    case proELv2:
    case proGiss:
    case proTcheInfov2:
      g.Prefixo = Prefixo3;
      g.wGrupo("LoteRps" + aIdentificador_ + aVersao_ + aNameSpace_);
      prestador(false);
      break;
    case proISSJoinville:
    case proAbacov2:
      // Same content as the group above, but the version comes before the id, no namespace is
      // added and the municipal registration is optional.
      g.wGrupo("LoteRps" + aVersao_ + aIdentificador_);
      prestador(true);
      break;
    case proIssDSF:
    case proCTA:
    case proSiat:
      // GerarCabecalho has opened the header; the fields down to its closing tag belong inside it.
      // Period and totals come from the object's fields and have to agree with Notas.
      GerarCabecalho();
      g.wCampo(tcStr, "", "CPFCNPJRemetente", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "RazaoSocialRemetente", 1, 14, 1, RazaoSocial);
      g.wCampo(tcStr, "", "transacao", 1, 14, 1, Booleano(Transacao));
      g.wCampo(tcDat, "", "dtInicio", 1, 10, 1, DataInicial);
      g.wCampo(tcDat, "", "dtFim", 1, 10, 1, DataFinal);
      g.wCampo(tcInt, "", "QtdRPS", 1, 14, 1, std::int64_t{QtdeNotas});
      g.wCampo(tcDe2, "", "ValorTotalServicos", 1, 14, 1, ValorTotalServicos.toDouble());
      g.wCampo(tcDe2, "", "ValorTotalDeducoes", 1, 14, 1, ValorTotalDeducoes.toDouble());
      g.wCampo(tcStr, "", "Versao", 1, 5, 1, VersaoXML);
      g.wCampo(tcStr, "", "MetodoEnvio", 1, 2, 1, std::string("WS"));
      g.wGrupo("/Cabecalho");
      // The id on Lote differs inside this branch: for lot 15, proIssDSF and proSiat carry lote15
      // through FamiliaLote, while proCTA carries the plain 15.
      g.wTexto("<Lote" + aIdentificador_ + ">" + Notas + "</Lote>");
      break;
    case proEquiplano:
      // This layout uses no prefixes, so the field is cleared in case an earlier message left one
      // behind.
      g.Prefixo.clear();
      g.wGrupo("lote");
      g.wCampo(tcStr, "", "nrLote", 1, 15, 1, NumeroLote);
      g.wCampo(tcInt, "", "qtRps", 1, 14, 1, std::int64_t{QtdeNotas});
      g.wCampo(tcStr, "", "nrVersaoXml", 1, 5, 1, VersaoXML);
      g.wGrupo("prestador");
      g.wCampo(tcStr, "", "nrCnpj", 14, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "nrInscricaoMunicipal", 1, 15, 1, IM);
      g.wCampo(tcStr, "", "isOptanteSimplesNacional", 1, 14, 1, SimNaoToStr(OptanteSimples));
      g.wCampo(tcStr, "", "idEntidade", 1, 3, 1, CodIBGEToIdEntidade(CodMunicipio));
      g.wGrupo("/prestador");
      g.wTexto("<listaRps>" + Notas + "</listaRps>");
      g.wGrupo("/lote");
      break;
    case proAgili:
    case proAgiliv2: {
      // The 1.00 layout adds the managing unit, the IdentificacaoPrestador wrapper with its key
      // and a closing Versao. Other versions put the document and registration directly under
      // LoteRps. The tests on v1 that open and close the wrapper must stay in step.
      const bool v1 = VersaoNFSe == ve100;
      if (v1) g.wCampo(tcStr, "", "UnidadeGestora", 14, 14, 1, cnpjPrefeitura_);
      g.Prefixo = Prefixo3;
      g.wGrupo("LoteRps");
      g.Prefixo = Prefixo4;
      g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
      if (v1) {
        g.wGrupo("IdentificacaoPrestador");
        g.wCampo(tcStr, "", "ChaveDigital", 1, 32, 1, ChaveAcessoPrefeitura);
      }
      GerarGrupoCpfCnpj(cnpj_, true, false);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      if (v1) g.wGrupo("/IdentificacaoPrestador");
      g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
      g.wTexto(listaRps);
      g.Prefixo = Prefixo3;
      g.wGrupo("/LoteRps");
      if (v1) g.wCampo(tcStr, "", "Versao", 4, 4, 1, std::string("1.00"));
      break;
    }
    case proEL:
      g.Prefixo.clear();
      g.wGrupo("LoteRps" + aNameSpace_);
      // Here the id is an element of its own, not an attribute: the 15-character text that
      // MontarAtributos cuts from RPS number and series.
      g.wCampo(tcStr, "", "Id", 13, 32, 1, IdLote);
      g.wCampo(tcStr, "", "NumeroLote", 1, 14, 1, NumeroLote);
      g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
      g.wGrupo("IdentificacaoPrestador");
      g.wCampo(tcStr, "", "CpfCnpj", 11, 14, 1, cnpj_);
      // The indicator follows the length of the document: 2 for 14 digits, 1 for anything else.
      g.wCampo(tcStr, "", "IndicacaoCpfCnpj", 1, 1, 1, std::string(cnpj_.size() == 14 ? "2" : "1"));
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      g.wGrupo("/IdentificacaoPrestador");
      g.wTexto("<ListaRps>" + Notas + "</ListaRps>");
      g.wGrupo("/LoteRps");
      break;
    case proInfisc:
    case proInfiscv11: {
      // dhTrans is the time of building in the form 2024-03-05 14:07:09, exactly the 19 characters
      // the field allows.
      const rtl::DateTime a = Agora();
      char dh[32];
      std::snprintf(dh, sizeof dh, "%04d-%02d-%02d %02d:%02d:%02d", a.date.year, a.date.month, a.date.day, a.time.hour,
                    a.time.minute, a.time.second);
      g.Prefixo = Prefixo3;
      // The version is fixed in the tag, so VersaoDados has no influence here. The closing tag
      // repeats the name without the attribute.
      g.wGrupo("envioLote versao=\"1.0\"");
      g.wCampo(tcStr, "", "CNPJ", 1, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "dhTrans", 1, 19, 1, std::string(dh));
      g.wTexto(Notas);
      g.wGrupo("/envioLote");
      break;
    }
    case proNFSeBrasil:
      g.Prefixo = Prefixo3;
      // The city code travels as an attribute of LoteRps, ahead of version and id; the document is
      // a bare Cnpj without a group.
      g.wGrupo("LoteRps codMunicipio=\"" + std::to_string(CodMunicipio) + "\"" + aVersao_ + aIdentificador_);
      g.Prefixo = Prefixo4;
      g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
      g.wCampo(tcStr, "", "Cnpj", 14, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
      g.wTexto(listaRps);
      g.Prefixo = Prefixo3;
      g.wGrupo("/LoteRps");
      break;
    // The cancellation uses the same helper with another group name.
    case proGoverna: GerarGoverna("LoteRps"); break;
    case proSP:
    case proNotaBlu:
      // The option belongs to the shared Gerador, so it is switched back after the last field. A
      // return added between the two lines would carry it into later messages.
      g.Opcoes.SuprimirDecimais = true;
      // Leaves Cabecalho open for the fields that follow, down to the closing tag below.
      GerarRemetenteSP();
      g.wCampo(tcStr, "", "transacao", 1, 5, 0, Booleano(Transacao));
      g.wCampo(tcDat, "", "dtInicio", 1, 10, 1, DataInicial);
      g.wCampo(tcDat, "", "dtFim", 1, 10, 1, DataFinal);
      g.wCampo(tcInt, "", "QtdRPS", 1, 14, 1, std::int64_t{QtdeNotas});
      g.wCampo(tcDe2, "", "ValorTotalServicos", 1, 15, 1, ValorTotalServicos.toDouble());
      g.wCampo(tcDe2, "", "ValorTotalDeducoes", 1, 15, 1, ValorTotalDeducoes.toDouble());
      g.wGrupo("/Cabecalho");
      g.wTexto(Notas);
      g.Opcoes.SuprimirDecimais = false;
      break;
    case proCONAM: {
      // This lot writes its amounts with a decimal comma, whereas the cancellation body of the
      // same provider sets the full stop for itself.
      g.Opcoes.DecimalChar = ',';
      g.Prefixo.clear();
      g.wGrupo("Sdt_processarpsin xmlns=\"NFe\"");
      GerarLoginCONAM();
      g.wGrupo("SDTRPS");
      // Without a start date, Ano and Mes receive empty text instead of parts of a null date. With
      // one in March 2024 they are 2024 and 03.
      const bool temData = !DataInicial.isNull();
      g.wCampo(tcStr, "", "Ano", 1, 4, 0, temData ? std::to_string(DataInicial.date.year) : std::string());
      g.wCampo(tcStr, "", "Mes", 1, 2, 0, temData ? Dois(DataInicial.date.month) : std::string());
      g.wCampo(tcStr, "", "CPFCNPJ", 1, 14, 0, cnpj_);
      g.wCampo(tcStr, "", "DTIni", 1, 10, 0, DataBR(DataInicial));
      g.wCampo(tcStr, "", "DTFin", 1, 10, 0, DataBR(DataFinal));
      // A taxpayer under Simples Nacional is sent as type 4 with the adhesion date and rate; for
      // the others the type comes from ExigibilidadeISS and those two fields are left out.
      if (OptanteSimples == snSim) {
        g.wCampo(tcInt, "", "TipoTrib", 1, 1, 0, std::int64_t{4});
        g.wCampo(tcStr, "", "DtAdeSN", 1, 10, 0, DataBR(DataOptanteSimples));
        g.wCampo(tcDe2, "", "AlqIssSN_IP", 1, 6, 0, AliquotaSN.toDouble());
      } else {
        // Zero means that no type applies. exiISSFixo keeps it, and the field is then not written
        // at all; exiImunidade, for example, gives 2.
        int tipo = 0;
        switch (ExigibilidadeISS) {
          case exiExigivel: tipo = 1; break;
          case exiNaoIncidencia:
          case exiIsencao:
          case exiImunidade: tipo = 2; break;
          case exiSuspensaDecisaoJudicial:
          case exiSuspensaProcessoAdministrativo: tipo = 3; break;
          case exiExportacao: tipo = 5; break;
          case exiISSFixo: break;
        }
        if (tipo) g.wCampo(tcInt, "", "TipoTrib", 1, 1, 0, std::int64_t{tipo});
      }
      g.wCampo(tcStr, "", "Versao", 1, 4, 0, std::string("2.00"));
      g.wGrupo("Reg20");
      g.wTexto(Notas);
      g.wGrupo("/Reg20");
      // Closing record with the totals of the lot. They are copied from the object's fields, so
      // whoever fills Notas must also have summed these values and counted QtdeNotas and
      // QtdTributos.
      g.wGrupo("Reg90");
      g.wCampo(tcStr, "", "QtdRegNormal", 1, 5, 1, std::to_string(QtdeNotas));
      g.wCampo(tcDe2, "", "ValorNFS", 1, 16, 1, ValorTotalServicos.toDouble());
      g.wCampo(tcDe2, "", "ValorISS", 1, 16, 1, ValorIss.toDouble());
      g.wCampo(tcDe2, "", "ValorDed", 1, 16, 1, ValorTotalDeducoes.toDouble());
      g.wCampo(tcDe2, "", "ValorIssRetTom", 1, 16, 1, ValorIssRetido.toDouble());
      g.wCampo(tcDe2, "", "ValorTributos", 1, 16, 1, ValorTotalTributos.toDouble());
      g.wCampo(tcStr, "", "QtdReg30", 1, 5, 1, std::to_string(QtdTributos));
      g.wGrupo("/Reg90");
      g.wGrupo("/SDTRPS");
      g.wGrupo("/Sdt_processarpsin");
      break;
    }
    case proAssessorPublico: {
      // Month and year of the competence come from the clock at building time, not from the notes.
      // The inner document is assembled as text because it travels whole inside one field of the
      // call.
      const rtl::DateTime a = Agora();
      const std::string w = "<NFSE><IDENTIFICACAO><MESCOMP>" + Dois(a.date.month) + "</MESCOMP><ANOCOMP>" +
                            std::to_string(a.date.year) + "</ANOCOMP><INSCRICAO>" + IM + "</INSCRICAO><VERSAO>" +
                            VersaoXML + "</VERSAO></IDENTIFICACAO><NOTAS>" + Notas + "</NOTAS></NFSE>";
      GerarChamadaAssessor("1", w);
      break;
    }
    // For these providers Notas already is the entire message.
    case proSMARAPD:
    case proIPM:
    case proGiap: g.wTexto(Notas); break;
    case proGeisWeb:
      g.wCampo(tcStr, "", "CnpjCpf", 1, 15, 1, cnpj_);
      g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
      g.wTexto(Notas);
      break;
    default:
      // The credentials of proSigep and the requester group of proElotech stand before LoteRps, so
      // they must be written before it is opened.
      if (Provedor == proSigep) GerarCredenciaisSigep();
      if (Provedor == proElotech) {
        g.Prefixo = Prefixo4;
        g.wGrupo("IdentificacaoRequerente");
        GerarGrupoCpfCnpj(cnpj_, true, false);
        g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
        g.wCampo(tcStr, "", "Senha", 1, 5, 1, SenhaWeb);
        g.wCampo(tcStr, "", "Homologa", 1, 5, 0, Booleano(Transacao));
        g.wGrupo("/IdentificacaoRequerente");
      }
      g.Prefixo = Prefixo3;
      // These two take the version before the id and get no namespace attribute.
      if (Provedor == proCoplan || Provedor == proSIAPNet)
        g.wGrupo("LoteRps" + aVersao_ + aIdentificador_);
      else
        g.wGrupo("LoteRps" + aIdentificador_ + aVersao_ + aNameSpace_);
      g.Prefixo = Prefixo4;
      g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
      // In version 1.00 the document goes as a bare Cnpj, except for proISSNet, which takes the
      // CpfCnpj group. proSiapSistemas, when it gets a group, has it named Cnpj instead.
      GerarGrupoCpfCnpj(cnpj_, VersaoNFSe != ve100 || Provedor == proISSNet, Provedor == proSiapSistemas);
      // proBetha without a municipal registration leaves the element out; the others write it even
      // when the value is empty.
      if (!(Provedor == proBetha && IM.empty())) g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      // The order of the elements matters in this layout: access keys first, then the quantity,
      // then Resposta.
      if (Provedor == proAdm) {
        GerarChavesAdm();
        g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
        g.wCampo(tcInt, "", "Resposta", 1, 1, 1, std::int64_t{Resposta});
      } else {
        g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
      }
      g.wTexto(listaRps);
      g.Prefixo = Prefixo3;
      g.wGrupo("/LoteRps");
  }
  return Gerador.ArquivoFormatoXML;
}

// Apart from proNenhum, each provider gets the lot that LoteEnviar built.
std::string TNFSeG::Gera_DadosMsgEnviarLote() {
  LoteEnviar();
  return Concluir(Provedor == proNenhum);
}

// Same body as the plain lot. It is built for the excluded providers too, so IdLote and the alert
// flag are updated although the result is empty. Each operation keeps its own list, so a new
// provider has to be weighed in each of them.
std::string TNFSeG::Gera_DadosMsgEnviarSincrono() {
  LoteEnviar();
  return Concluir(Um(Provedor, {proNenhum, proTiplan, proISSNet, proWebISS, proGINFES, proProdemge, proAbaco, proBetha,
                                proEquiplano, proISSIntel, proGovBR, proRecife, proSimplISS, proThema, proRJ,
                                proPublica, proBetim, proFISSLex, proGoiania, proIssCuritiba, proBHISS, proNatal,
                                proProdata, proAgili, proFreire, proSpeedGov, proPronim, proSalvador, proDBSeller,
                                proLexsom, proABRASFv1, proABRASFv2, proNFSeBrasil, proTinus}));
}

// Message for issuing without the lot protocol. Unless a branch says otherwise, the body is Notas
// alone, so the caller decides its layout when filling that field.
std::string TNFSeG::Gera_DadosMsgGerarNFSe() {
  MontarAtributos();
  Gerador.ArquivoFormatoXML.clear();
  fiscal::TGerador& g = Gerador;
  switch (Provedor) {
    case proWebISS:
    case proBHISS:
      g.wGrupo("LoteRps" + aIdentificador_ + aVersao_);
      g.Prefixo = Prefixo4;
      g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
      g.wCampo(tcStr, "", "Cnpj", 14, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      g.wCampo(tcInt, "", "QuantidadeRps", 1, 2, 1, std::int64_t{QtdeNotas});
      g.wTexto("<" + Prefixo4 + "ListaRps>" + Notas + "</" + Prefixo4 + "ListaRps>");
      g.Prefixo = Prefixo3;
      g.wGrupo("/LoteRps");
      break;
    // No body is written here, so the result is empty text even for proEL, which the list at the
    // end does not name.
    case proIssDSF:
    case proEquiplano:
    case proEL:
    case proInfisc:
    case proInfiscv11:
    case proSiat: break;
    case proAgili:
      g.wCampo(tcStr, "", "UnidadeGestora", 14, 14, 1, cnpjPrefeitura_);
      g.wTexto(Notas);
      break;
    case proSP:
    case proNotaBlu:
      // The header holds the sender alone and is closed at once; period and totals are part of the
      // lot message only.
      GerarRemetenteSP();
      g.wGrupo("/Cabecalho");
      g.wTexto(Notas);
      break;
    case proSigep:
      GerarCredenciaisSigep();
      g.wTexto(Notas);
      break;
    case proSiapSistemas: {
      // Replaces the first match only and leaves Notas as it is when there is none. The change is
      // made in the field itself and outlives the call.
      auto trocarPrimeiro = [this](const std::string& de, const std::string& para) {
        if (const auto p = Notas.find(de); p != std::string::npos) Notas.replace(p, de.size(), para);
      };
      // Renames the outer element of the note from Rps to LoteRps, opening and closing tag apart.
      // The neighbouring tag is part of the search text so that another Rps element is not hit,
      // and it must follow without blanks in between.
      trocarPrimeiro("<Rps><InfDeclaracao", "<LoteRps><InfDeclaracao");
      trocarPrimeiro("Servico></Rps>", "Servico></LoteRps>");
      g.wTexto(Notas);
      break;
    }
    default: g.wTexto(Notas);
  }
  // The exclusions differ from those of the synchronous lot: proWebISS, for one, has a message
  // here and none there.
  return Concluir(Um(Provedor, {proNenhum, proTiplan, proISSNet, proGINFES, proIssDSF, proProdemge, proAbaco, proBetha,
                                proEquiplano, proISSIntel, proGovBR, proSimplISS, proThema, proRJ, proBetim,
                                proFISSLex, proIssCuritiba, proNatal, proSpeedGov, proPronim, proActcon, proInfisc,
                                proSalvador, proDBSeller, proLexsom, proABRASFv1, proABRASFv2, proNFSeBrasil, proTinus,
                                proSiam, proInfiscv11, proDSFSJC, proSiat}));
}

// ---- queries -------------------------------------------------------------------------

namespace {

// The providers whose situation and URL queries send nothing.
bool SituacaoVazia(TnfseProvedor p) {
  // The situation query still builds its default body for these providers; Concluir then holds it
  // back.
  return Um(p, {proNenhum, profintelISS, proSaatri, proGoiania, proISSDigital, proISSe, pro4R, proGovDigital,
                proFiorilli, proCoplan, proProdata, proAgili, proVirtual, proPVH, proFreire, proVitoria, ProTecnos,
                proSisPMJP, proSystemPro, proABRASFv1, proABRASFv2, proSiam, proFriburgo});
}
// Providers that take the note number as a range. The caller writes the same number at both ends,
// so note 120 is asked for as 120 to 120.
bool Faixa(TnfseProvedor p) {
  return Um(p, {proWebISSv2, proPublica, proPVH, ProTecnos, proSisPMJP, proSystemPro, proRLZ});
}
// Providers whose default note query ends with a page number. proGeisWeb also sends one, but from
// its own branch.
bool Paginado(TnfseProvedor p) {
  return Um(p, {proWebISSv2, profintelISS, proDigifred, proFiorilli, proPVH, ProTecnos, proSisPMJP, proSystemPro,
                proPronimv2, proRLZ});
}

}  // namespace

// Common start of the queries, the cancellation and the sessions. It clears the text alone; the
// prefix and the options of Gerador keep their last values, so a body that depends on a certain
// prefix has to set it.
void TNFSeG::Iniciar() {
  MontarAtributos();
  Gerador.ArquivoFormatoXML.clear();
}

// Chooses between the CpfCnpj group and a bare Cnpj. Version 1.00 means bare, with proISSNet and
// proActcon as exceptions; pro4R is one more, but only when the caller is the query by RPS.
void TNFSeG::CnpjAgrupado(const std::string& doc, bool consultaRps) {
  GerarGrupoCpfCnpj(doc,
                    VersaoNFSe != ve100 || Provedor == proISSNet || Provedor == proActcon ||
                        (consultaRps && Provedor == pro4R),
                    false);
}

// Writes the whole Prestador group and leaves Prefixo3 in force, which the fields written after it
// then carry. An empty municipal registration is dropped for proBetha, and for proBethav2 only
// when the caller asks, as the URL query does.
void TNFSeG::GerarPrestador(bool imBethav2) {
  fiscal::TGerador& g = Gerador;
  g.Prefixo = Prefixo3;
  g.wGrupo("Prestador" + aNameSpace_);
  g.Prefixo = Prefixo4;
  CnpjAgrupado(cnpj_);
  const bool semIM = IM.empty() && (Provedor == proBetha || (imBethav2 && Provedor == proBethav2));
  if (!semIM) g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
  g.Prefixo = Prefixo3;
  g.wGrupo("/Prestador");
}

// Provider group of the Equiplano queries and cancellation. Its order and tag names differ from
// the one inside the lot (cnpj here, nrCnpj there), so the two cannot share code. The cleared
// prefix also holds for the fields that follow.
void TNFSeG::GerarPrestadorEquiplano() {
  fiscal::TGerador& g = Gerador;
  g.Prefixo.clear();
  g.wGrupo("prestador");
  g.wCampo(tcStr, "", "nrInscricaoMunicipal", 1, 15, 1, IM);
  g.wCampo(tcStr, "", "cnpj", 14, 14, 1, cnpj_);
  g.wCampo(tcStr, "", "idEntidade", 1, 3, 1, CodIBGEToIdEntidade(CodMunicipio));
  g.wGrupo("/prestador");
}

// Opens Cabecalho and leaves it open, so that each operation can add its own fields; the caller
// writes the closing tag. The empty xmlns takes the header out of the default namespace of the
// enclosing request.
void TNFSeG::GerarRemetenteSP() {
  fiscal::TGerador& g = Gerador;
  g.wGrupo("Cabecalho" + aVersao_ + " xmlns=\"\"");
  g.wGrupo("CPFCNPJRemetente");
  g.wCampoCNPJCPF("", "", cnpj_);
  g.wGrupo("/CPFCNPJRemetente");
}

// These fields go through wTexto as finished markup, so user and password are escaped here; an
// ampersand in a password would otherwise break the XML.
void TNFSeG::GerarLoginCONAM() {
  fiscal::TGerador& g = Gerador;
  g.wGrupo("Login");
  g.wTexto("<CodigoUsuario>" + fiscal::EscaparTextoXML(UserWeb) + "</CodigoUsuario>");
  g.wTexto("<CodigoContribuinte>" + fiscal::EscaparTextoXML(SenhaWeb) + "</CodigoContribuinte>");
  g.wGrupo("/Login");
}

// Wraps an inner XML document in the remote call. The operation code is 1 to send, 2 to cancel and
// 3 to query. The document w is handed over as the value of the Webxml field, not as nested
// markup.
void TNFSeG::GerarChamadaAssessor(const char* operacao, const std::string& w) {
  fiscal::TGerador& g = Gerador;
  g.wGrupo("Nfse.Execute xmlns=\"nfse\"");
  g.wCampo(tcStr, "", "Operacao", 1, 1, 1, std::string(operacao));
  g.wCampo(tcStr, "", "Usuario", 1, 1, 1, UserWeb);
  g.wCampo(tcStr, "", "Senha", 1, 1, 1, SenhaWeb);
  g.wCampo(tcStr, "", "Webxml", 1, 1, 1, w);
  g.wGrupo("/Nfse.Execute");
}

// Used for both the lot and the cancellation, with the group's name as the difference. The
// prefixes run opposite to the other layouts: the group takes Prefixo4 and its fields Prefixo3.
void TNFSeG::GerarGoverna(const char* grupo) {
  fiscal::TGerador& g = Gerador;
  g.Prefixo = Prefixo4;
  g.wGrupo(grupo);
  g.Prefixo = Prefixo3;
  g.wCampo(tcStr, "", "CodCadBic", 1, 15, 1, IM);
  // The file version is 4 in city 3104007 and 1 in the others; the query by RPS applies the same
  // rule.
  g.wCampo(tcStr, "", "VrsArq", 1, 1, 1, std::string(CodMunicipio == 3104007 ? "4" : "1"));
  g.wCampo(tcStr, "", "ChvAcs", 30, 30, 1, ChaveAcessoPrefeitura);
  g.wTexto(Notas);
  g.Prefixo = Prefixo4;
  g.wGrupo(std::string("/") + grupo);
}

void TNFSeG::GerarWebFisco() {
  fiscal::TGerador& g = Gerador;
  // The credentials are integer fields; a text that is not a number is written as it is.
  for (const auto& [tag, valor] : {std::pair{"usuario", &UserWeb}, std::pair{"pass", &SenhaWeb}}) {
    // from_chars has to consume the whole text for the value to count as a number: 0123 is sent as
    // the number 123, while 12a and empty text go unchanged as strings.
    long long n = 0;
    const std::string& v = *valor;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    if (!v.empty() && r.ec == std::errc() && r.ptr == v.data() + v.size())
      g.wCampo(tcInt, "", tag, 1, 6, 1, std::int64_t{n}, "", true, kTipoTexto);
    else
      g.wCampo(tcStr, "", tag, 1, 6, 1, v, "", true, kTipoTexto);
  }
  // Shared by the note query and the cancellation, which adds its reason after these fields. tipo
  // carries CodigoCanc in both.
  g.wCampo(tcStr, "", "prf", 1, 18, 1, cnpjPrefeitura_, "", true, kTipoTexto);
  g.wCampo(tcStr, "", "usr", 1, 18, 1, cnpj_, "", true, kTipoTexto);
  g.wCampo(tcStr, "", "ctr", 1, 8, 1, NumeroNFSe, "", true, kTipoTexto);
  g.wCampo(tcStr, "", "tipo", 1, 8, 1, CodigoCanc, "", true, kTipoTexto);
}

// The namespace is attached to the field itself and is empty unless the provider is one of those
// named in MontarAtributos.
void TNFSeG::GerarProtocolo(const char* tag) {
  Gerador.wCampo(tcStr, "", tag, 1, 50, 1, Protocolo, "", true, aNameSpace_);
}

// Asks how far the processing of a sent lot has come. Some layouts identify the lot by NumeroLote
// and others by Protocolo, so the one the provider uses must be filled beforehand.
std::string TNFSeG::Gera_DadosMsgConsSitLote() {
  Iniciar();
  fiscal::TGerador& g = Gerador;
  switch (Provedor) {
    // Nothing is written, so the result is empty text although these two are not in SituacaoVazia.
    case proIssDSF:
    case proSiat: break;
    case proEquiplano:
      GerarPrestadorEquiplano();
      g.wCampo(tcStr, "", "nrLoteRps", 1, 14, 1, NumeroLote);
      break;
    case proPublica:
      g.Prefixo = Prefixo3;
      // The group carries an id made of Ass_, the CNPJ and the municipal registration, which is
      // why this provider cannot use GerarPrestador.
      g.wGrupo("Prestador " + Identificador + "=\"Ass_" + cnpj_ + IM + "\"");
      g.Prefixo = Prefixo4;
      CnpjAgrupado(cnpj_);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      g.Prefixo = Prefixo3;
      g.wGrupo("/Prestador");
      GerarProtocolo();
      break;
    case proEL:
      g.Prefixo.clear();
      g.wCampo(tcStr, "", "identificacaoPrestador", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "numeroProtocolo", 1, 50, 1, Protocolo);
      break;
    case proInfisc:
    case proInfiscv11:
      g.Prefixo.clear();
      g.wCampo(tcStr, "", "CNPJ", 14, 14, 1, cnpj_);
      // The field is named after the lot, but its value is the protocol.
      g.wCampo(tcStr, "", "cLote", 1, 15, 1, Protocolo);
      break;
    // The protocol alone is the whole message.
    case proNFSeBrasil: g.wTexto(Protocolo); break;
    case proCONAM:
      g.Prefixo.clear();
      g.wGrupo("Sdt_consultaprotocoloin xmlns=\"NFe\"");
      g.wTexto("<Protocolo>" + fiscal::EscaparTextoXML(Protocolo) + "</Protocolo>");
      GerarLoginCONAM();
      g.wGrupo("/Sdt_consultaprotocoloin");
      break;
    case proSP:
    case proNotaBlu:
      GerarRemetenteSP();
      g.wCampo(tcStr, "", "NumeroLote", 1, 14, 1, NumeroLote);
      g.wCampo(tcStr, "", "InscricaoPrestador", 1, 15, 1, IM);
      g.wGrupo("/Cabecalho");
      break;
    case proAssessorPublico:
      // The inner document and operation code 3 are the same as in the lot query; this provider
      // has one request for both.
      GerarChamadaAssessor("3", "<NFSE><IDENTIFICACAO><INSCRICAO>" + IM + "</INSCRICAO><LOTE>" + NumeroLote +
                                    "</LOTE></IDENTIFICACAO></NFSE>");
      break;
    default:
      GerarPrestador();
      GerarProtocolo();
  }
  return Concluir(SituacaoVazia(Provedor));
}

// One layout serves all providers. The note number follows the Prestador group with Prefixo3,
// which GerarPrestador leaves in force, and the municipal tax code is optional.
std::string TNFSeG::Gera_DadosMsgConsURLNFSe() {
  Iniciar();
  fiscal::TGerador& g = Gerador;
  GerarPrestador(true);
  g.wCampo(tcStr, "", "Numero", 1, 15, 1, NumeroNFSe);
  g.wCampo(tcStr, "", "CodigoTributacaoMunicipio", 1, 20, 0, CodigoTribMun);
  return Concluir(SituacaoVazia(Provedor));
}

// Asks for the notes generated from a lot. As in the situation query, the key is the lot number or
// the protocol, depending on the layout.
std::string TNFSeG::Gera_DadosMsgConsLote() {
  Iniciar();
  fiscal::TGerador& g = Gerador;
  switch (Provedor) {
    case proIssDSF:
    case proCTA:
    case proSiat:
      GerarCabecalho();
      g.wCampo(tcStr, "", "CPFCNPJRemetente", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "Versao", 1, 5, 1, VersaoXML);
      // proCTA looks the lot up by its protocol, although the tag is still NumeroLote.
      g.wCampo(tcStr, "", "NumeroLote", 1, 14, 1, Provedor == proCTA ? Protocolo : NumeroLote);
      g.wGrupo("/Cabecalho");
      break;
    case proEquiplano:
      GerarPrestadorEquiplano();
      g.wCampo(tcStr, "", "nrLoteRps", 1, 14, 1, NumeroLote);
      break;
    case proAgili:
    case proAgiliv2:
      // Unlike in the lot, the wrapper and its key are written for each version of this layout;
      // only the Versao at the end depends on 1.00.
      g.wGrupo("IdentificacaoPrestador");
      g.wCampo(tcStr, "", "ChaveDigital", 1, 32, 1, ChaveAcessoPrefeitura);
      GerarGrupoCpfCnpj(cnpj_, true, false);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      g.wGrupo("/IdentificacaoPrestador");
      GerarProtocolo();
      if (VersaoNFSe == ve100) g.wCampo(tcStr, "", "Versao", 4, 4, 1, std::string("1.00"));
      break;
    case proEL:
      g.Prefixo.clear();
      g.wCampo(tcStr, "", "identificacaoPrestador", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "numeroProtocolo", 1, 50, 1, Protocolo);
      break;
    case proInfisc:
    // No body, hence empty text as the result.
    case proInfiscv11: break;
    case proNFSeBrasil: g.wTexto(Protocolo); break;
    case proCONAM:
      g.Prefixo.clear();
      g.wGrupo("Sdt_consultanotasprotocoloin xmlns=\"NFe\"");
      g.wTexto("<Protocolo>" + fiscal::EscaparTextoXML(Protocolo) + "</Protocolo>");
      GerarLoginCONAM();
      g.wGrupo("/Sdt_consultanotasprotocoloin");
      break;
    case proSP:
    case proNotaBlu:
      GerarRemetenteSP();
      g.wCampo(tcStr, "", "NumeroLote", 1, 14, 1, NumeroLote);
      g.wGrupo("/Cabecalho");
      break;
    case proSMARAPD:
      // Written as ready markup, so the protocol is escaped here.
      g.wTexto("<recibo><codrecibo>" + fiscal::EscaparTextoXML(Protocolo) + "</codrecibo></recibo>");
      break;
    case proIPM:
      g.wGrupo("nfse");
      g.wGrupo("pesquisa");
      // The search goes by the protocol. The three fields after it are sent empty, with a minimum
      // length of 0 and an occurrence of 1.
      g.wCampo(tcStr, "", "codigo_autenticidade", 1, 16, 0, Protocolo);
      g.wCampo(tcStr, "", "numero", 0, 9, 1, std::string());
      g.wCampo(tcStr, "", "serie", 0, 1, 1, std::string());
      g.wCampo(tcStr, "", "cadastro", 0, 9, 1, std::string());
      g.wGrupo("/pesquisa");
      g.wGrupo("/nfse");
      break;
    case proAssessorPublico:
      GerarChamadaAssessor("3", "<NFSE><IDENTIFICACAO><INSCRICAO>" + IM + "</INSCRICAO><LOTE>" + NumeroLote +
                                    "</LOTE></IDENTIFICACAO></NFSE>");
      break;
    case proGeisWeb:
      g.wCampo(tcStr, "", "CnpjCpf", 1, 15, 1, cnpj_);
      g.wGrupo("Consulta");
      g.wCampo(tcStr, "", "CnpjCpfPrestador", 1, 15, 1, cnpj_);
      g.wCampo(tcStr, "", "NumeroLote", 1, 15, 1, NumeroLote);
      g.wGrupo("/Consulta");
      break;
    // ABRASF-like layout: the Prestador group and then the protocol. The group is written out here
    // rather than through GerarPrestador because some providers need further fields before its
    // closing tag.
    default:
      if (Provedor == proSigep) GerarCredenciaisSigep();
      g.Prefixo = Prefixo3;
      g.wGrupo("Prestador" + aNameSpace_);
      g.Prefixo = Prefixo4;
      CnpjAgrupado(cnpj_);
      if (Provedor == ProTecnos) g.wCampo(tcStr, "", "RazaoSocial", 1, 115, 1, RazaoSocial);
      if (!(Provedor == proBetha && IM.empty())) g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      if (Provedor == proISSDigital) {
        g.wCampo(tcStr, "", "Senha", 6, 10, 1, SenhaWeb);
        g.wCampo(tcStr, "", "FraseSecreta", 6, 20, 1, FraseSecreta);
      }
      if (Provedor == proAdm) GerarChavesAdm();
      g.Prefixo = Prefixo3;
      g.wGrupo("/Prestador");
      GerarProtocolo();
  }
  return Concluir(Um(Provedor, {proNenhum, proABRASFv1, proABRASFv2}));
}

// Finds the note issued for one RPS, usually by number, series and type. Branches that insert
// Notas expect the caller to have prepared it for this query.
std::string TNFSeG::Gera_DadosMsgConsNFSeRPS() {
  Iniciar();
  fiscal::TGerador& g = Gerador;
  switch (Provedor) {
    case proIssDSF:
    case proCTA:
    case proSiat:
      GerarCabecalho();
      g.wCampo(tcStr, "", "CPFCNPJRemetente", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "transacao", 1, 14, 1, Booleano(Transacao));
      g.wCampo(tcStr, "", "Versao", 1, 5, 1, VersaoXML);
      g.wGrupo("/Cabecalho");
      g.wTexto("<Lote" + aIdentificador_ + ">" + Notas + "</Lote>");
      break;
    case proEquiplano:
      g.Prefixo.clear();
      g.wGrupo("rps");
      g.wCampo(tcStr, "", "nrRps", 1, 15, 1, NumeroRps);
      // The issuer number is fixed at 1.
      g.wCampo(tcStr, "", "nrEmissorRps", 1, 1, 1, std::string("1"));
      g.wGrupo("/rps");
      GerarPrestadorEquiplano();
      break;
    case proAgili:
    case proAgiliv2: {
      if (VersaoNFSe == ve100) g.wCampo(tcStr, "", "UnidadeGestora", 14, 14, 1, cnpjPrefeitura_);
      g.Prefixo = Prefixo3;
      g.wGrupo("IdentificacaoRps" + aNameSpace_);
      g.Prefixo = Prefixo4;
      g.wCampo(tcStr, "", "Numero", 1, 15, 1, NumeroRps);
      g.wCampo(tcStr, "", "Serie", 1, 5, 1, SerieRps);
      // This provider has its own codes for the RPS type: trRPS becomes -2, trNFConjugada -4 and
      // trCupom -5. Text that is empty or not recognised sends an empty type.
      bool ok = false;
      const TnfseTipoRPS tipo = StrToTipoRPS(ok, TipoRps);
      const char* codigo = !ok || TipoRps.empty() ? ""
                           : tipo == trRPS       ? "-2"
                           : tipo == trNFConjugada ? "-4"
                           : tipo == trCupom     ? "-5"
                                                 : "";
      g.wCampo(tcStr, "", "Tipo", 1, 1, 1, std::string(codigo));
      g.Prefixo = Prefixo3;
      g.wGrupo("/IdentificacaoRps");
      g.wGrupo("IdentificacaoPrestador");
      g.wCampo(tcStr, "", "ChaveDigital", 1, 32, 1, ChaveAcessoPrefeitura);
      g.Prefixo = Prefixo4;
      GerarGrupoCpfCnpj(cnpj_, true, false);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      g.Prefixo = Prefixo3;
      g.wGrupo("/IdentificacaoPrestador");
      if (VersaoNFSe == ve100) g.wCampo(tcStr, "", "Versao", 4, 4, 1, std::string("1.00"));
      break;
    }
    case proEL:
      g.Prefixo.clear();
      g.wCampo(tcStr, "", "identificacaoPrestador", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "identificacaoRps", 1, 15, 1, NumeroRps);
      break;
    case proInfisc:
    case proInfiscv11:
    case proNFSeBrasil: break;
    case proGoverna: {
      // City 3104007 changes both the file version, 4 instead of 1, and the maximum length of that
      // field, 1 instead of 10.
      const bool bh = CodMunicipio == 3104007;
      g.Prefixo = Prefixo4;
      g.wGrupo("ConsultaRps");
      g.Prefixo = Prefixo3;
      g.wCampo(tcStr, "", "CodCadBic", 1, 10, 1, IM);
      g.wCampo(tcStr, "", "VrsArq", 1, bh ? 1 : 10, 1, std::string(bh ? "4" : "1"));
      g.wCampo(tcStr, "", "ChvAcs", 1, 30, 1, ChaveAcessoPrefeitura);
      g.Prefixo = Prefixo4;
      g.wGrupo("InfConsultaRPS");
      g.Prefixo = Prefixo3;
      g.wCampo(tcStr, "", "NumRPS", 1, 10, 1, NumeroRps);
      g.wCampo(tcStr, "", "CodVer", 1, 10, 1, CodVerificacaoRPS);
      g.Prefixo = Prefixo4;
      g.wGrupo("/InfConsultaRPS");
      g.wGrupo("/ConsultaRps");
      break;
    }
    case proSP:
    case proNotaBlu:
      GerarRemetenteSP();
      g.wGrupo("/Cabecalho");
      // Detalhe is a sibling of Cabecalho, so it needs its own empty xmlns to leave the default
      // namespace as well.
      g.wGrupo("Detalhe xmlns=\"\"");
      g.wGrupo("ChaveRPS");
      g.wCampo(tcStr, "", "InscricaoPrestador", 1, 11, 1, IM);
      g.wCampo(tcStr, "", "SerieRPS", 1, 2, 1, SerieRps);
      g.wCampo(tcStr, "", "NumeroRPS", 1, 12, 1, NumeroRps);
      g.wGrupo("/ChaveRPS");
      g.wGrupo("/Detalhe");
      break;
    case proIPM:
      g.wGrupo("consulta_rps");
      // The city is identified by CodMunicipioTOM here, not by the IBGE code that other layouts
      // use.
      g.wCampo(tcStr, "", "cidade", 1, 4, 1, std::to_string(CodMunicipioTOM));
      g.wCampo(tcStr, "", "serie_rps", 1, 2, 1, SerieRps);
      g.wCampo(tcStr, "", "numero_rps", 1, 9, 1, NumeroRps);
      g.wGrupo("/consulta_rps");
      break;
    case proGiap:
      g.wGrupo("consulta");
      g.wCampo(tcStr, "", "inscricaoMunicipal", 1, 11, 1, IM);
      g.wCampo(tcStr, "", "codigoVerificacao", 1, 2, 1, CodVerificacaoRPS);
      g.wGrupo("/consulta");
      break;
    case proSigIss: g.wTexto(Notas); break;
    default: {
      if (Provedor == proSigep) GerarCredenciaisSigep();
      g.Prefixo = Prefixo3;
      g.wGrupo("IdentificacaoRps" + aNameSpace_);
      g.Prefixo = Prefixo4;
      g.wCampo(tcStr, "", "Numero", 1, 15, 1, NumeroRps);
      // proMegaSoft identifies the RPS by its number alone.
      if (Provedor != proMegaSoft) {
        g.wCampo(tcStr, "", "Serie", 1, 5, 1, SerieRps);
        g.wCampo(tcStr, "", "Tipo", 1, 1, 1, TipoRps);
      }
      g.Prefixo = Prefixo3;
      g.wGrupo("/IdentificacaoRps");
      g.wGrupo("Prestador" + aNameSpace_);
      g.Prefixo = Prefixo4;
      // The flag marks the query by RPS, which makes pro4R use the CpfCnpj group in version 1.00
      // too.
      CnpjAgrupado(cnpj_, true);
      if (Provedor == ProTecnos) g.wCampo(tcStr, "", "RazaoSocial", 1, 115, 1, RazaoSocial);
      if (!(IM.empty() && (Provedor == proBetha || Provedor == proBethav2)))
        g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      // Access data belongs inside Prestador, so the provider-specific fields from here on must
      // come before the group is closed.
      if (Provedor == proAsten) g.wCampo(tcStr, "", "Token", 1, 30, 1, ChaveAcessoPrefeitura);
      if (Provedor == proISSDigital) {
        g.wCampo(tcStr, "", "Senha", 6, 10, 1, SenhaWeb);
        g.wCampo(tcStr, "", "FraseSecreta", 6, 20, 1, FraseSecreta);
      } else if (Provedor == proAdm) {
        GerarChavesAdm();
      }
      g.Prefixo = Prefixo3;
      g.wGrupo("/Prestador");
    }
  }
  return Concluir(Um(Provedor, {proNenhum, proABRASFv1, proABRASFv2, proSiam}));
}

// Finds notes by number, period, customer or intermediary. Where a layout has no conditions, its
// filter fields are written whether they are filled or not; the default branch leaves out the
// groups that have no data.
std::string TNFSeG::Gera_DadosMsgConsNFSe() {
  Iniciar();
  fiscal::TGerador& g = Gerador;
  switch (Provedor) {
    case proIssDSF:
    case proCTA:
    case proSiat:
      GerarCabecalho();
      g.wCampo(tcStr, "", "CPFCNPJRemetente", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "InscricaoMunicipalPrestador", 1, 15, 1, IM);
      g.wCampo(tcDat, "", "dtInicio", 10, 10, 1, DataInicial);
      g.wCampo(tcDat, "", "dtFim", 10, 10, 1, DataFinal);
      // Within this family proCTA sends no starting note, and proSiat adds the lot number.
      if (Provedor != proCTA) g.wCampo(tcStr, "", "NotaInicial", 1, 15, 0, NumeroNFSe);
      if (Provedor == proSiat) g.wCampo(tcStr, "", "NumeroLote", 1, 12, 1, NumeroLote);
      g.wCampo(tcStr, "", "Versao", 1, 5, 1, VersaoXML);
      g.wGrupo("/Cabecalho");
      break;
    case proEquiplano:
      GerarPrestadorEquiplano();
      // Number and period exclude each other: a filled number wins and the dates are ignored.
      if (!NumeroNFSe.empty()) {
        g.wCampo(tcStr, "", "nrNfse", 1, 14, 1, NumeroNFSe);
      } else {
        g.wGrupo("periodoEmissao");
        g.wCampo(tcDat, "", "dtInicial", 10, 10, 1, DataInicial);
        g.wCampo(tcDat, "", "dtFinal", 10, 10, 1, DataFinal);
        g.wGrupo("/periodoEmissao");
      }
      break;
    case proAgili:
    case proAgiliv2:
      g.Prefixo.clear();
      if (VersaoNFSe == ve100) g.wCampo(tcStr, "", "UnidadeGestora", 14, 14, 1, cnpjPrefeitura_);
      g.wGrupo("IdentificacaoPrestador");
      g.wCampo(tcStr, "", "ChaveDigital", 1, 32, 1, ChaveAcessoPrefeitura);
      GerarGrupoCpfCnpj(cnpj_, true, false);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      g.wGrupo("/IdentificacaoPrestador");
      // The layout asks for a range, so a single note is requested with the same number at both
      // ends.
      g.wCampo(tcStr, "", "NumeroNfseInicial", 1, 15, 1, NumeroNFSe);
      g.wCampo(tcStr, "", "NumeroNfseFinal", 1, 15, 1, NumeroNFSe);
      if (VersaoNFSe == ve100) g.wCampo(tcStr, "", "Versao", 4, 4, 1, std::string("1.00"));
      break;
    case proEL:
      g.Prefixo.clear();
      g.wCampo(tcStr, "", "identificacaoPrestador", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "numeroNfse", 1, 15, 1, NumeroNFSe);
      g.wCampo(tcDat, "", "dataInicial", 10, 10, 1, DataInicial);
      g.wCampo(tcDat, "", "dataFinal", 10, 10, 1, DataFinal);
      g.wCampo(tcStr, "", "identificacaoTomador", 11, 14, 1, cnpjTomador_);
      g.wCampo(tcStr, "", "identificacaoItermediarioServico", 11, 14, 1, cnpjInter_);
      break;
    case proInfisc:
    case proInfiscv11:
      g.Prefixo.clear();
      g.wCampo(tcStr, "", "CNPJ", 14, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "notaInicial", 1, 15, 1, NumeroNFSe);
      g.wCampo(tcStr, "", "notaFinal", 1, 15, 1, NumeroNFSe);
      // The dates and the series have a minimum occurrence of 0, unlike the note numbers above.
      g.wCampo(tcDat, "", "emissaoInicial", 1, 15, 0, DataInicial);
      g.wCampo(tcDat, "", "emissaoFinal", 1, 15, 0, DataFinal);
      g.wCampo(tcStr, "", "serieNotaFiscal", 1, 15, 0, SerieNFSe);
      break;
    case proGoverna:
      g.Prefixo = Prefixo3;
      // Three fields are used here for something other than their names say: the registration is
      // read from IMTomador, the access key from SerieNFSe and the verification code from
      // NomeInter. The caller has to load them that way for this provider.
      g.wCampo(tcStr, "", "CodCadBic", 1, 15, 1, IMTomador);
      g.wCampo(tcStr, "", "ChvAcs", 1, 15, 1, SerieNFSe);
      g.wCampo(tcStr, "", "NumNot", 1, 15, 1, NumeroNFSe);
      g.wCampo(tcStr, "", "CodVer", 1, 15, 1, NomeInter);
      break;
    case proSP:
    case proNotaBlu:
      GerarRemetenteSP();
      g.wGrupo("/Cabecalho");
      g.wGrupo("Detalhe xmlns=\"\"");
      g.wGrupo("ChaveNFe");
      g.wCampo(tcStr, "", "InscricaoPrestador", 1, 11, 1, IM);
      g.wCampo(tcStr, "", "Numero", 1, 12, 1, NumeroNFSe);
      g.wGrupo("/ChaveNFe");
      g.wGrupo("/Detalhe");
      break;
    case proSigIss:
      g.Prefixo = Prefixo4;
      g.wGrupo("ConsultarNotaPrestador");
      g.wGrupo("DadosPrestador");
      g.wCampo(tcStr, "", "ccm", 1, 15, 0, UserWeb);
      g.wCampo(tcStr, "", "cnpj", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "senha", 1, 10, 1, SenhaWeb);
      g.wGrupo("/DadosPrestador");
      // Only the digits of the note number are sent, so punctuation in NumeroNFSe does no harm.
      g.wCampo(tcStr, "", "nota", 1, 10, 1, fiscal::SomenteNumeros(NumeroNFSe));
      g.wGrupo("/ConsultarNotaPrestador");
      break;
    case proWebFisco: {
      GerarWebFisco();
      break;
    }
    case proGeisWeb:
      g.wCampo(tcStr, "", "CnpjCpf", 1, 15, 1, cnpj_);
      g.wGrupo("Consulta");
      g.wCampo(tcStr, "", "CnpjCpfPrestador", 1, 15, 1, cnpj_);
      // The same number fills NumeroNfse and both ends of the range; the period and the page are
      // sent along with it.
      g.wCampo(tcStr, "", "NumeroNfse", 1, 15, 1, NumeroNFSe);
      g.wCampo(tcDat, "", "DtInicial", 1, 10, 1, DataInicial);
      g.wCampo(tcDat, "", "DtFinal", 1, 10, 1, DataFinal);
      g.wCampo(tcStr, "", "NumeroInicial", 1, 15, 1, NumeroNFSe);
      g.wCampo(tcStr, "", "NumeroFinal", 1, 15, 1, NumeroNFSe);
      g.wCampo(tcInt, "", "Pagina", 1, 6, 1, std::int64_t{Pagina});
      g.wGrupo("/Consulta");
      break;
    // The filters below are independent and can be combined. With none filled, the message holds
    // the Prestador group and, for the providers of Paginado, the page.
    default: {
      if (Provedor == proSigep) GerarCredenciaisSigep();
      g.Prefixo = Prefixo3;
      g.wGrupo("Prestador" + aNameSpace_);
      g.Prefixo = Prefixo4;
      CnpjAgrupado(cnpj_);
      if (!(Provedor == proBetha && IM.empty())) g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      if (Provedor == proISSDigital) {
        g.wCampo(tcStr, "", "Senha", 6, 10, 1, SenhaWeb);
        g.wCampo(tcStr, "", "FraseSecreta", 6, 20, 1, FraseSecreta);
      }
      g.Prefixo = Prefixo3;
      g.wGrupo("/Prestador");
      if (!NumeroNFSe.empty()) {
        if (Faixa(Provedor)) {
          g.wGrupo("Faixa");
          g.wCampo(tcStr, "", "NumeroNfseInicial", 1, 15, 1, NumeroNFSe);
          g.wCampo(tcStr, "", "NumeroNfseFinal", 1, 15, 1, NumeroNFSe);
          g.wGrupo("/Faixa");
        } else {
          g.wCampo(tcStr, "", "NumeroNfse", 1, 15, 1, NumeroNFSe, "", true, aNameSpace_);
        }
      }
      // The period needs both dates; one alone is ignored. proWebISSv2 and proPVH get no period
      // even when both are filled.
      if (!DataInicial.isNull() && !DataFinal.isNull() && Provedor != proWebISSv2 && Provedor != proPVH) {
        g.wGrupo("PeriodoEmissao" + aNameSpace_);
        g.wCampo(tcDat, "", "DataInicial", 10, 10, 1, DataInicial);
        g.wCampo(tcDat, "", "DataFinal", 10, 10, 1, DataFinal);
        g.wGrupo("/PeriodoEmissao");
      }
      // Either the document or the registration of the customer is enough to open the group, and
      // both fields are then written. The document is grouped in each version, without the rule of
      // CnpjAgrupado.
      if (!cnpjTomador_.empty() || !IMTomador.empty()) {
        g.Prefixo = Prefixo3;
        g.wGrupo("Tomador" + aNameSpace_);
        g.Prefixo = Prefixo4;
        GerarGrupoCpfCnpj(cnpjTomador_, true, false);
        g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IMTomador);
        g.Prefixo = Prefixo3;
        g.wGrupo("/Tomador");
      }
      // The intermediary needs both name and document, a stricter test than the customer's;
      // IMInter alone does not bring the group in.
      if (!NomeInter.empty() && !cnpjInter_.empty()) {
        g.Prefixo = Prefixo3;
        g.wGrupo("IntermediarioServico" + aNameSpace_);
        g.Prefixo = Prefixo4;
        g.wCampo(tcStr, "", "RazaoSocial", 1, 115, 1, NomeInter);
        CnpjAgrupado(cnpjInter_);
        g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IMInter);
        g.Prefixo = Prefixo3;
        g.wGrupo("/IntermediarioServico");
      }
      if (Paginado(Provedor)) g.wCampo(tcInt, "", "Pagina", 1, 6, 1, std::int64_t{Pagina});
    }
  }
  return Concluir(Um(Provedor, {proNenhum, proABRASFv1, proABRASFv2, proSiam}));
}

// ---- cancellation, substitution and sessions -------------------------------------------

void TNFSeG::GerarElemento(const std::string& tag, const std::string& valor) {
  // The tag goes out exactly as given, without the prefix of Gerador, and the value is escaped
  // here because wTexto receives finished markup.
  Gerador.wTexto("<" + tag + ">" + fiscal::EscaparTextoXML(valor) + "</" + tag + ">");
}

// Builds only the inner part of the cancellation, after Iniciar has cleared the text. It returns a
// copy, so the caller may overwrite the text in Gerador when it adds the outer tags. What a branch
// leaves out here, such as Pedido, must match the wrapper chosen there.
std::string TNFSeG::CorpoCancelamento() {
  fiscal::TGerador& g = Gerador;
  switch (Provedor) {
    case proGINFES:
      // The prefix covers only the fields inside Prestador; the group's own tags and the note
      // number go without one.
      g.Prefixo.clear();
      g.wGrupo("Prestador");
      g.Prefixo = Prefixo4;
      g.wCampo(tcStr, "", "Cnpj", 14, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      g.Prefixo.clear();
      g.wGrupo("/Prestador");
      g.wCampo(tcStr, "", "NumeroNfse", 1, 15, 1, NumeroNFSe);
      break;
    case proIssDSF:
    case proCTA:
    case proSiat:
      GerarCabecalho();
      g.wCampo(tcStr, "", "CPFCNPJRemetente", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "transacao", 1, 5, 1, Booleano(Transacao));
      g.wCampo(tcStr, "", "Versao", 1, 5, 1, VersaoXML);
      g.wGrupo("/Cabecalho");
      g.wTexto("<Lote" + aIdentificador_ + ">" + Notas + "</Lote>");
      break;
    case proEquiplano:
      GerarPrestadorEquiplano();
      g.wCampo(tcStr, "", "nrNfse", 1, 15, 1, NumeroNFSe);
      g.wCampo(tcStr, "", "dsMotivoCancelamento", 1, 255, 1, MotivoCanc);
      break;
    case proIssCuritiba:
      g.Prefixo.clear();
      // This branch writes its own InfPedidoCancelamento group, so the wrapper adds nothing but
      // Pedido.
      g.wGrupo("InfPedidoCancelamento");
      g.wGrupo("IdentificacaoNfse");
      g.wCampo(tcStr, "", "Cnpj", 14, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      g.wCampo(tcStr, "", "Numero", 1, 15, 1, NumeroNFSe);
      g.wGrupo("/IdentificacaoNfse");
      g.wGrupo("/InfPedidoCancelamento");
      break;
    case proAgili:
    case proAgiliv2: {
      // The same version rule as in the lot: 1.00 wraps the provider's data together with its key
      // and also sends the reason and Versao.
      const bool v1 = VersaoNFSe == ve100;
      g.Prefixo = Prefixo4;
      g.wGrupo("IdentificacaoNfse");
      g.wCampo(tcStr, "", "Numero", 1, 15, 1, NumeroNFSe);
      if (v1) {
        g.wGrupo("IdentificacaoPrestador");
        g.wCampo(tcStr, "", "ChaveDigital", 1, 32, 1, ChaveAcessoPrefeitura);
      }
      GerarGrupoCpfCnpj(cnpj_, true, false);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      if (v1) g.wGrupo("/IdentificacaoPrestador");
      g.wGrupo("/IdentificacaoNfse");
      g.wCampo(tcStr, "", "CodigoCancelamento", 1, 1, 1, CodigoCanc);
      if (v1) {
        g.wCampo(tcStr, "", "JustificativaCancelamento", 1, 255, 1, MotivoCanc);
        g.wCampo(tcStr, "", "Versao", 4, 4, 1, std::string("1.00"));
      }
      break;
    }
    case proEL:
      g.Prefixo.clear();
      g.wCampo(tcStr, "", "identificacaoPrestador", 11, 14, 1, cnpj_);
      g.wCampo(tcStr, "", "numeroNfse", 1, 15, 1, NumeroNFSe);
      break;
    case proEgoverneISS:
      // The prefix is fixed here instead of being taken from the Prefixo fields.
      g.Prefixo = "rgm:";
      g.wCampo(tcStr, "", "ChaveAutenticacao", 1, 36, 1, ChaveAcessoPrefeitura);
      g.wCampo(tcStr, "", "Homologacao", 4, 5, 1, Booleano(Transacao));
      g.wCampo(tcStr, "", "NumeroNota", 1, 15, 1, NumeroNFSe);
      break;
    case proInfisc:
    case proInfiscv11:
      g.Prefixo.clear();
      g.wCampo(tcStr, "", "CNPJ", 14, 14, 1, cnpj_);
      g.wTexto(Notas);
      break;
    // The whole message is the RPS number, not the number of the note.
    case proNFSeBrasil: g.wTexto(fiscal::EscaparTextoXML(NumeroRps)); break;
    case proCONAM: {
      g.Prefixo.clear();
      // Set explicitly because the lot of the same provider switches the shared option to a comma.
      g.Opcoes.DecimalChar = '.';
      g.wGrupo("Sdt_cancelanfe xmlns=\"NFe\"");
      g.wGrupo("Login");
      g.wCampo(tcStr, "", "CodigoUsuario", 1, 36, 1, UserWeb);
      g.wCampo(tcStr, "", "CodigoContribuinte", 1, 36, 1, SenhaWeb);
      g.wGrupo("/Login");
      g.wGrupo("Nota");
      g.wCampo(tcStr, "", "SerieNota", 1, 36, 1, SerieNFSe);
      g.wCampo(tcStr, "", "NumeroNota", 1, 36, 1, NumeroNFSe);
      g.wCampo(tcStr, "", "SerieRPS", 1, 36, 1, SerieRps);
      g.wCampo(tcStr, "", "NumeroRps", 1, 36, 1, NumeroRps);
      // The note's value in its shortest plain form with a full stop: 1500.5.
      std::string valor = ValorNota.shortest();
      for (char& c : valor)
        if (c == ',') c = '.';
      // Passed as a string, so the form prepared above is kept and no number format of Gerador
      // applies.
      g.wCampo(tcStr, "", "ValorNota", 1, 36, 1, valor);
      g.wCampo(tcStr, "", "MotivoCancelamento", 1, 36, 1, MotivoCanc);
      g.wCampo(tcStr, "", "PodeCancelarGuia", 1, 1, 1, std::string("S"));
      g.wGrupo("/Nota");
      g.wGrupo("/Sdt_cancelanfe");
      break;
    }
    case proGoverna: GerarGoverna("LoteCancelamento"); break;
    case proSP:
    case proNotaBlu:
      GerarRemetenteSP();
      g.wCampo(tcStr, "", "transacao", 1, 5, 0, Booleano(Transacao));
      g.wGrupo("/Cabecalho");
      g.wGrupo("Detalhe xmlns=\"\"");
      g.wGrupo("ChaveNFe");
      g.wCampo(tcStr, "", "InscricaoPrestador", 1, 11, 1, IM);
      g.wCampo(tcStr, "", "NumeroNFe", 1, 12, 1, NumeroNFSe);
      g.wGrupo("/ChaveNFe");
      // The signature is taken ready from AssinaturaCan, so it must have been computed for this
      // note before the call.
      g.wCampo(tcStr, "", "AssinaturaCancelamento", 1, 2000, 1, AssinaturaCan);
      g.wGrupo("/Detalhe");
      break;
    case proSMARAPD: {
      const rtl::DateTime a = Agora();
      // The cancellation date is the day of building, with slashes as DataBR writes it.
      g.wGrupo("nfd");
      GerarElemento("inscricaomunicipalemissor", IM);
      GerarElemento("numeronf", NumeroNFSe);
      GerarElemento("motivocancelamento", MotivoCanc);
      GerarElemento("datacancelamento", DataBR(a));
      g.wGrupo("/nfd");
      break;
    }
    case proIPM:
      g.wGrupo("solicitacao_cancelamento");
      g.wGrupo("prestador");
      g.wCampo(tcStr, "", "cpfcnpj", 1, 15, 1, cnpj_);
      // The city goes through CodIBGEToCodSIAFI here, whereas the query by RPS of this provider
      // sends CodMunicipioTOM.
      g.wCampo(tcStr, "", "cidade", 1, 4, 1, CodIBGEToCodSIAFI(CodMunicipio));
      g.wGrupo("/prestador");
      g.wGrupo("documentos");
      g.wGrupo("nfse");
      g.wCampo(tcStr, "", "numero", 1, 15, 1, NumeroNFSe);
      g.wCampo(tcStr, "", "serie", 1, 1, 1, SerieNFSe);
      g.wCampo(tcStr, "", "observacao", 1, 1, 1, MotivoCanc);
      g.wGrupo("/nfse");
      g.wGrupo("/documentos");
      g.wGrupo("/solicitacao_cancelamento");
      break;
    case proGiap:
      g.wGrupo("cancelaNota");
      GerarElemento("numeroNota", NumeroNFSe);
      GerarElemento("codigoMotivo", CodigoCanc);
      g.wGrupo("/cancelaNota");
      break;
    case proAssessorPublico:
      // Operation 2 cancels; the note is named by its lot and, in SEQUENCIA, by its number.
      GerarChamadaAssessor("2", "<NFSE><IDENTIFICACAO><INSCRICAO>" + IM + "</INSCRICAO><LOTE>" + NumeroLote +
                                    "</LOTE><SEQUENCIA>" + NumeroNFSe + "</SEQUENCIA></IDENTIFICACAO></NFSE>");
      break;
    case proSigIss: g.wTexto(Notas); break;
    case proWebFisco:
      GerarWebFisco();
      g.wCampo(tcStr, "", "obs", 1, 100, 1, MotivoCanc, "", true, kTipoTexto);
      break;
    case proGeisWeb:
      g.wCampo(tcStr, "", "CnpjCpf", 1, 15, 1, cnpj_);
      g.wGrupo("Cancela");
      g.wCampo(tcStr, "", "CnpjCpfPrestador", 1, 15, 1, cnpj_);
      g.wCampo(tcStr, "", "NumeroNfse", 1, 15, 1, NumeroNFSe);
      g.wGrupo("/Cancela");
      break;
    case proAdm:
      // Written without a prefix, in line with the wrapper of this provider, whose tags have none
      // either.
      g.Prefixo.clear();
      g.wGrupo("IdentificacaoNfse");
      g.wCampo(tcStr, "", "Numero", 1, 15, 1, NumeroNFSe);
      GerarGrupoCpfCnpj(cnpj_, true, false);
      g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      GerarChavesAdm();
      g.wGrupo("/IdentificacaoNfse");
      break;
    default:
      g.Prefixo = Prefixo4;
      g.wGrupo("IdentificacaoNfse");
      if (Provedor == proCenti) g.wCampo(tcStr, "", "Id", 1, 36, 1, IdCanc);
      g.wCampo(tcStr, "", "Numero", 1, 15, 1, NumeroNFSe);
      // This exception list is not that of CnpjAgrupado: in version 1.00 pro4R and proActcon take
      // the group, while proISSNet sends a bare Cnpj.
      GerarGrupoCpfCnpj(cnpj_, VersaoNFSe != ve100 || Provedor == pro4R || Provedor == proActcon, false);
      if (!(IM.empty() && (Provedor == proBetha || Provedor == proBethav2)))
        g.wCampo(tcStr, "", "InscricaoMunicipal", 1, 15, 1, IM);
      if (Provedor != proSigep) g.wCampo(tcInt, "", "CodigoMunicipio", 1, 7, 1, std::int64_t{CodMunicipio});
      // The verification code is read from CodVerificacaoRPS, the field the queries by RPS also
      // use.
      if (Provedor == proSigep || Provedor == proCenti)
        g.wCampo(tcStr, "", "CodigoVerificacao", 1, 9, 1, CodVerificacaoRPS);
      g.wGrupo("/IdentificacaoNfse");
      // proSigep takes a code of two characters, the others of one.
      if (Provedor == proSigep)
        g.wCampo(tcStr, "", "CodigoCancelamento", 2, 2, 1, CodigoCanc);
      else
        g.wCampo(tcStr, "", "CodigoCancelamento", 1, 1, 1, CodigoCanc);
      // The tag for the reason depends on the provider, and it is optional for proISSNet and
      // proSigep. Providers not named in this chain send no reason in this layout.
      if (Provedor == proISSNet)
        g.wCampo(tcStr, "", "MotivoCancelamentoNfse", 1, 255, 0, MotivoCanc);
      else if (Um(Provedor, {proPublica, ProTecnos, proFriburgo, proModernizacaoPublica}))
        g.wCampo(tcStr, "", "MotivoCancelamento", 1, 255, 1, MotivoCanc);
      else if (Provedor == proSigep)
        g.wCampo(tcStr, "", "DescricaoCancelamento", 15, 200, 0, MotivoCanc);
  }
  return g.ArquivoFormatoXML;
}

// Builds the body first and then sets the outer tags around it as plain text. abre and fecha must
// mirror each other: a branch that changes the opening of a group also has to change its closing.
std::string TNFSeG::Gera_DadosMsgCancelarNFSe() {
  Iniciar();
  const std::string corpo = CorpoCancelamento();
  const std::string& p3 = Prefixo3;
  const std::string& p4 = Prefixo4;
  const std::string& a = aIdentificadorCanc_;
  auto esc = [](const std::string& v) { return fiscal::EscaparTextoXML(v); };
  // Must be built after Iniciar, which may empty Prefixo3 and which prepares the id attribute.
  const std::string infPedido = "<" + p3 + "Pedido><" + p4 + "InfPedidoCancelamento" + a + ">";
  const std::string fimPedido = "</" + p4 + "InfPedidoCancelamento></" + p3 + "Pedido>";
  std::string abre = infPedido, fecha = fimPedido;
  switch (Provedor) {
    case proWebISSv2:
    case proRecife:
    case proSimplISS:
    case proRJ:
      // NameSpaceDad is joined directly to the tag name here, so it has to begin with its own
      // space. The standard closing tags still fit.
      abre = "<" + p3 + "Pedido" + NameSpaceDad + "><" + p4 + "InfPedidoCancelamento" + a + ">";
      break;
    case proIssCuritiba:
      abre = "<" + p3 + "Pedido>";
      fecha = "</" + p3 + "Pedido>";
      break;
    case proFiorilli:
    case ProTecnos:
    case proDeISS:
      // Here the namespace is declared on InfPedidoCancelamento instead of Pedido.
      abre = "<" + p3 + "Pedido><" + p4 + "InfPedidoCancelamento " + a + " xmlns=\"http://www.abrasf.org.br/nfse.xsd\">";
      break;
    case proAgili:
    case proAgiliv2:
      abre = "<" + p3 + "PedidoCancelamento>";
      fecha = "</" + p3 + "PedidoCancelamento>";
      break;
    case proSpeedGov:
      abre = "<Pedido><" + p4 + "InfPedidoCancelamento" + a + ">";
      fecha = "</" + p4 + "InfPedidoCancelamento></Pedido>";
      break;
    case proSigep:
      // The credentials must precede Pedido, but the body is already built, so they are written by
      // hand into the opening text and escaped one by one.
      abre = "<" + p4 + "credenciais><" + p4 + "usuario>" + esc(UserWeb) + "</" + p4 + "usuario><" + p4 + "senha>" +
             esc(SenhaWeb) + "</" + p4 + "senha><" + p4 + "chavePrivada>" + esc(ChaveAcessoPrefeitura) + "</" + p4 +
             "chavePrivada></" + p4 + "credenciais>" + infPedido;
      break;
    case proElotech:
      // The requester group is also written by hand, for the same reason as above. cnpj_ needs no
      // escaping because its setter keeps digits only.
      abre = "<" + p4 + "IdentificacaoRequerente><" + p4 + "CpfCnpj><" + p4 + "Cnpj>" + cnpj_ + "</" + p4 + "Cnpj></" +
             p4 + "CpfCnpj><" + p4 + "InscricaoMunicipal>" + esc(IM) + "</" + p4 + "InscricaoMunicipal><" + p4 +
             "Senha>" + esc(SenhaWeb) + "</" + p4 + "Senha><" + p4 + "Homologa>" + Booleano(Transacao) + "</" + p4 +
             "Homologa></" + p4 + "IdentificacaoRequerente>" + infPedido;
      break;
    case proAdm:
      abre = "<Pedido><InfPedidoCancelamento" + a + ">";
      fecha = "</InfPedidoCancelamento></Pedido>";
      break;
    default:
      // For these providers the body is already the complete message. Those not listed keep the
      // standard Pedido wrapper.
      if (Um(Provedor, {proGINFES, proIssDSF, proEquiplano, proEL, proEgoverneISS, proInfisc, proCONAM, proGoverna,
                        proSP, proInfiscv11, proCTA, proNotaBlu, proSMARAPD, proIPM, proGiap, proAssessorPublico,
                        proSigIss, proWebFisco, proSiat, proGeisWeb}))
        abre = fecha = "";
  }
  // The text in Gerador is replaced by the wrapped version because Concluir returns what is stored
  // there.
  Gerador.ArquivoFormatoXML = abre + corpo + fecha;
  return Concluir(Um(Provedor, {proNenhum, proABRASFv1, proABRASFv2, proSiam}));
}

std::string TNFSeG::Gera_DadosMsgSubstituirNFSe() {
  // Substitution starts from the cancellation message and returns that same text. An excluded
  // provider leaves its text in Gerador, so the empty result has to be tested here, or Concluir
  // would hand that text out after all.
  const std::string m = Gera_DadosMsgCancelarNFSe();
  return Concluir(Provedor == proNenhum || m.empty());
}

namespace {

bool SessaoVazia(TnfseProvedor p) {
  // proEL must stay out of this list: it is the provider with session messages, and both methods
  // below would then return empty text for it.
  return Um(p, {proNenhum, proTiplan, proISSNet, proGINFES, proIssDSF, proProdemge, proAbaco, proBetha, proEquiplano,
                proISSIntel, proGovBR, proSimplISS, proThema, proRJ, proBetim, proFISSLex, proIssCuritiba, proNatal,
                proSpeedGov, proPronim, proActcon, proInfisc, proSalvador, proDBSeller, proLexsom, proABRASFv1,
                proABRASFv2, proNFSeBrasil, proTinus, proSiam, proInfiscv11, proDSFSJC, proSiat});
}

}  // namespace

// Only proEL opens a session, with CNPJ and password. The hash that identifies the session comes
// from this opening and is needed to close it.
std::string TNFSeG::Gera_DadosMsgAbrirSessao() {
  Iniciar();
  if (Provedor == proEL) {
    fiscal::TGerador& g = Gerador;
    g.Prefixo = Prefixo3;
    g.wGrupo("autenticarContribuinte");
    g.Prefixo = Prefixo4;
    g.wCampo(tcStr, "", "identificacaoPrestador", 14, 14, 1, cnpj_);
    g.wCampo(tcStr, "", "senha", 1, 14, 1, SenhaWeb);
    g.Prefixo = Prefixo3;
    g.wGrupo("/autenticarContribuinte");
  }
  return Concluir(Provedor != proEL || SessaoVazia(Provedor));
}

// HashIdent must hold the hash of the open session before the call. For the other providers
// Iniciar still runs, but the result is empty text.
std::string TNFSeG::Gera_DadosMsgFecharSessao() {
  Iniciar();
  if (Provedor == proEL) {
    fiscal::TGerador& g = Gerador;
    g.Prefixo = Prefixo3;
    g.wGrupo("finalizarSessao");
    g.Prefixo = Prefixo4;
    g.wCampo(tcStr, "", "hashIdentificador", 1, 40, 1, HashIdent);
    g.Prefixo = Prefixo3;
    g.wGrupo("/finalizarSessao");
  }
  return Concluir(Provedor != proEL || SessaoVazia(Provedor));
}

}  // namespace nfse::legado
