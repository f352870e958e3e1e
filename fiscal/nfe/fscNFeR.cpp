/*
 * Turns the XML text of a Brazilian electronic invoice (NF-e) into the NFe model. LerXml resets
 * the model, checks that the document is one note of a supported layout, then runs the Ler*
 * methods, which select a group in the shared reader Leitor with rExtrai and copy its fields
 * through small typed wrappers such as texto and decimal. Because the wrappers read from the group
 * selected last, the order of selections and reads matters throughout. Problems that make the note
 * unreadable are thrown, while doubtful content is collected in Avisos. NotasDoTexto works apart
 * from the class and cuts a text with several notes into one text per note.
 */
#include "fiscal/nfe/fscNFeR.h"

#include <libxml/tree.h>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace fiscal {

namespace {

// A decimal of the text: "." or "," separate the decimals, and when several separators
// occur only the last one counts. Anything else (an exponent too), or a value beyond the
// model's range, is refused.
// The decimal places a field of the layout allows: unit prices and the sugar-cane
// quantities ten, per-unit rates and amounts and the ISSQN rate (vAliq) four, the fuel
// pump readings three, every other amount two; quantities and rates up to four.
int casasDoCampo(std::string_view tag) {
  // Exact names are tested before the prefix rule, because several of them also start with "v":
  // vUnCom gets 10 places here, while vProd falls through to 2. Names without the prefix, such as
  // pICMS or qCom, end at 4.
  if (tag == "vUnCom" || tag == "vUnTrib" || tag == "qtde" || tag == "qTotMes" || tag == "qTotAnt" ||
      tag == "qTotGer")
    return 10;
  if (tag == "vAliqProd" || tag == "vUnid" || tag == "vAliq") return 4;
  if (tag == "vEncIni" || tag == "vEncFin") return 3;
  if (!tag.empty() && tag[0] == 'v') return 2;
  return 4;
}

// The schema's form of a decimal field, digits with at most `casas` decimals after a
// point ("12.34", "5"); anything else (a comma, thousands, a sign, an exponent, more
// places than the field allows) does not read.
std::optional<rtl::Decimal> lerDecimalTexto(std::string_view t, int casas) {
  // For "12.34" the pieces are "12" and "34". Without a point, substr(0, npos) gives the whole
  // text as the integer part. A second point stays in the fraction, as "2.3" for "1.2.3", and
  // fails the digit test.
  const std::size_t ponto = t.find('.');
  const std::string_view inteiros = t.substr(0, ponto);
  const std::string_view fracao = ponto == std::string_view::npos ? std::string_view() : t.substr(ponto + 1);
  // An empty piece does not count as digits, so both ".5" and "5." are refused, and so is an empty
  // text.
  auto digitos = [](std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; };
  if (!digitos(inteiros)) return std::nullopt;
  // With casas at 2, "12.34" passes and "12.345" is refused rather than rounded.
  if (ponto != std::string_view::npos && (!digitos(fracao) || fracao.size() > static_cast<std::size_t>(casas)))
    return std::nullopt;
  // The shape is settled by now, but parsePlain can still return no value, and that reaches the
  // caller as a refusal too.
  return rtl::Decimal::parsePlain(t);
}

// Adapts the StrTo* functions, which take a bool by reference and the text. The caller names E,
// and F is deduced from the function. The flag is dropped, so converter itself raises nothing for
// an unknown code: the field takes whatever value f returns.
template <class E, class F>
E converter(F f, const std::string& s) {
  bool ok = false;
  return f(ok, s);
}

}  // namespace

// Like the wrappers below, it searches from the group that the last rExtrai selected, not from a
// group named in the call. Inserting another selection between two reads changes where the second
// one looks.
std::string TNFeR::texto(std::string_view tag) { return LerTexto(Leitor.rCampo(tcStr, tag)); }
std::string TNFeR::bruto(std::string_view tag) { return LerTexto(Leitor.rCampo(tcEsp, tag)); }
int TNFeR::inteiro(std::string_view tag) {
  return static_cast<int>(LerInteiroCampo(Leitor.rCampo(tcInt, tag)));
}
// Asks for the element first instead of its value, so that an absent field (zero) can be told from
// one that is present but empty (an error).
rtl::Decimal TNFeR::decimal(std::string_view tag) {
  // An absent field is zero; a present one is a number of its form, never an empty text.
  const auto* no = Leitor.rElemento(tag);
  if (!no) return rtl::Decimal();
  const std::string t = TextoAparadoDe(no);
  // The tag both finds the field and sets its precision: "10.123" is accepted for qCom, which
  // allows four places, and throws for vProd, which allows two.
  const auto v = lerDecimalTexto(t, casasDoCampo(tag));
  if (!v) throw EConvertError("Valor inválido em " + CaminhoDe(no) + ": \"" + t + "\" não é um número decimal");
  return *v;
}
// Gives a double and does not go through lerDecimalTexto or casasDoCampo, so the strict form that
// decimal demands is not applied by this wrapper.
double TNFeR::real(std::string_view tag) { return LerDecimal(Leitor.rCampo(tcDe10, tag)); }
TDateTime TNFeR::data(TfscTipoCampo tipo, std::string_view tag) {
  return VarToDateTime(Leitor.rCampo(tipo, tag));
}
// Returns the moment and its offset text as a pair, so that callers can store both in the model
// with one std::tie.
std::pair<TDateTime, std::string> TNFeR::dataHora(std::string_view tag) {
  TDataHoraFuso d = Leitor.rCampoDataHora(tag);
  return {d.dataHora, std::move(d.fuso)};
}

// Returns true or leaves by exception. The model is cleared before anything is checked, so after
// an exception it holds neither the earlier note nor necessarily a whole new one.
bool TNFeR::LerXml() {
  NFe = TNFe();  // a fresh model: absent groups never keep an earlier note's values
  Avisos.clear();
  Leitor.Documento();  // a text that is not XML is refused here
  const TGrupoXml inf = Leitor.rExtrai(1, "infNFe");
  if (inf.empty()) throw ERUDaException("O documento não é uma NF-e: elemento infNFe não encontrado");
  // Index 2 asks for a second infNFe. A text with several notes is refused here and has to go
  // through NotasDoTexto first, which yields one text per note.
  if (!Leitor.rExtrai(1, "infNFe", 2).empty())
    throw ERUDaException("O documento tem mais de um elemento infNFe: " + Leitor.Grupo.Caminho());
  // Selects the first infNFe again after the lookup of a second one, since the Id and versao
  // attributes below are read from the current group.
  Leitor.rExtrai(1, "infNFe");
  const _xmlNode* nfe = PaiDe(inf.No());
  if (NomeLocal(nfe) != "NFe")
    throw ERUDaException("O documento não é uma NF-e: infNFe fora do elemento NFe (" + inf.Caminho() + ")");
  // Both NFe and infNFe are tested. An element with no namespace is accepted, while one in a
  // namespace other than kNamespaceNFe is refused with its path in the message.
  for (const _xmlNode* no : {nfe, inf.No()}) {
    const std::string_view ns = NamespaceDe(no);
    if (!ns.empty() && ns != kNamespaceNFe)
      throw ERUDaException("O documento não é uma NF-e: " + CaminhoDe(no) + " está no namespace \"" +
                           std::string(ns) + "\"");
  }
  NFe.XMLOriginal = Leitor.Arquivo;

  NFe.infNFe.ID = Leitor.rAtributo("Id");
  // Only an Id without a single digit stops the reading. An Id that has digits but is not a proper
  // 44-digit key gets through and becomes a warning in ConferirChave.
  if (SomenteNumeros(NFe.infNFe.ID).empty())
    throw ERUDaException("Não encontrei o atributo: Id");
  std::string versao = Trim(Leitor.rAtributo("versao"));
  // A decimal comma is tolerated in the version, so "4,00" is parsed as "4.00".
  for (char& c : versao)
    if (c == ',') c = '.';
  const auto v = rtl::Decimal::parsePlain(versao);
  if (versao.empty() || !v) throw ERUDaException("Não encontrei o atributo: versao");
  const double numero = v->toDouble();
  // This list is closed. Accepting another layout means adding it here and also going over the v <
  // 3, v >= 3 and v >= 4 tests in the Ler* methods, which choose the fields to read.
  if (numero != 2.00 && numero != 3.00 && numero != 3.10 && numero != 4.00)
    throw ERUDaException("Versão do leiaute da NF-e não suportada: " + versao);
  // Has to be set before the Ler* calls, because LerIde, LerDest, LerProd, LerTotal and LerPag ask
  // Versao() which tags their layout has.
  NFe.infNFe.setVersao(numero);

  // LerIde has to run before LerDet, since the default IPI code of an item is taken from Ide.tpNF.
  LerIde();
  LerEmit();
  LerAvulsa();
  LerDest();
  LerLocal("retirada", NFe.Retirada);
  LerLocal("entrega", NFe.Entrega);
  LerAutXML();
  LerDet();
  LerTotal();
  LerTransp();
  LerCobr();
  LerPag();
  LerOutrosGrupos();
  LerEnvelope();
  // Runs after LerIde, LerEmit and LerAvulsa, as it rebuilds the access key from the values those
  // methods stored.
  ConferirChave();

  // Asks the reader what has not been read inside infNFe, which only means something once the
  // groups have been read. Called earlier, it would list groups that are about to be stored.
  std::vector<std::string> naoLidos = Leitor.NaoLidos(inf);
  const TGrupoXml prot = Leitor.rExtrai(1, "protNFe");
  for (const std::string& c : Leitor.NaoLidos(prot)) naoLidos.push_back(c);
  // Repeated names are dropped while the order of first appearance is kept, so a, b, a ends in the
  // warning as "a, b". A group repeated over many items is therefore named once.
  std::vector<std::string> unicos;
  for (const std::string& c : naoLidos)
    if (std::find(unicos.begin(), unicos.end(), c) == unicos.end()) unicos.push_back(c);
  if (!unicos.empty()) {
    std::string lista;
    for (const std::string& c : unicos) lista += (lista.empty() ? "" : ", ") + c;
    Avisos.push_back("A NF-e tem grupos que não são guardados na leitura: " + lista);
  }
  // Copied last, so that the model carries the warnings of ConferirChave as well as the one about
  // groups not stored.
  NFe.AvisosLeitura = Avisos;
  return true;
}

// The access key in infNFe's Id against the fields it is made of, as they were read.
void TNFeR::ConferirChave() {
  const std::string& id = NFe.infNFe.ID;
  // rfind with position 0 can match only at the start, so this is a "starts with" test: the prefix
  // "NFe" is cut off when present and an Id without it is used whole.
  const std::string chave = id.rfind("NFe", 0) == 0 ? id.substr(3) : id;
  // The field comparison below works by fixed positions, which mean nothing in a key of another
  // length, so one warning is given and the method ends.
  if (chave.size() != 44 || !SoDigitos(chave)) {
    Avisos.push_back("O Id da NF-e (" + id + ") não é uma chave de acesso de 44 dígitos");
    return;
  }
  const TIde& i = NFe.Ide;
  // When the avulsa group carries a CNPJ, that one is expected in the key in place of the
  // emitter's.
  const std::string doc = Trim(NFe.Avulsa.CNPJ).empty() ? NFe.Emit.CNPJCPF : NFe.Avulsa.CNPJ;
  // Pads a number on the left to the width it has in the key: serie 1 must come out as "001" to
  // match. A negative counts as 0, which undoes the -2 that LerIde stores for a cNF of zero. A
  // number longer than its width keeps its leading digits.
  auto digitos = [](std::int64_t n, std::size_t largura) {
    std::string t = PreencherEsquerda(std::to_string(n < 0 ? 0 : n), largura);
    return t.substr(0, largura);
  };
  // An emission date in January 2024 gives "2401". A null date gives an empty text, which never
  // equals the four digits of the key, so dhEmi is then reported as different.
  const std::string aamm =
      i.dEmi.isNull() ? std::string() : digitos(i.dEmi.date.year % 100, 2) + digitos(i.dEmi.date.month, 2);
  // Start and length of the fields within the key. The pieces follow one another without gaps: 2 +
  // 4 + 14 + 2 + 3 + 9 + 1 + 8 + 1 = 44, so changing one length shifts the start of those after
  // it.
  const struct {
    const char* campo;
    std::size_t de, n;
    std::string valor;
  } partes[] = {
      {"cUF", 0, 2, digitos(i.cUF, 2)},
      {"dhEmi", 2, 4, aamm},
      {"CNPJ/CPF", 6, 14, PreencherEsquerda(SomenteNumeros(doc), 14)},
      {"mod", 20, 2, digitos(i.modelo, 2)},
      {"serie", 22, 3, digitos(i.serie, 3)},
      {"nNF", 25, 9, digitos(i.nNF, 9)},
      {"tpEmis", 34, 1, TipoEmissaoToStr(i.tpEmis)},
      {"cNF", 35, 8, digitos(i.cNF < 0 ? 0 : i.cNF, 8)},
      {"cDV", 43, 1, digitos(i.cDV, 1)},
  };
  std::string divergentes;
  // Goes through the whole table instead of stopping at the first difference, so that one warning
  // names all the fields that disagree.
  for (const auto& p : partes)
    if (chave.compare(p.de, p.n, p.valor) != 0) divergentes += (divergentes.empty() ? "" : ", ") + std::string(p.campo);
  // Different from the cDV row of the table: that one compares the cDV field with the last digit
  // of the key, while this checks the key by itself.
  if (!ValidarChaveAcesso(chave)) divergentes += (divergentes.empty() ? "" : ", ") + std::string("dígito verificador");
  if (!divergentes.empty())
    Avisos.push_back("O Id da NF-e (" + id + ") não confere com os campos: " + divergentes);
}

namespace {
// The NFe elements of the document, outermost only (one inside another is its content).
void NotasEm(const _xmlNode* no, std::vector<const _xmlNode*>& r) {
  // Walks a list of siblings and goes down into elements that are not NFe. A null pointer, as for
  // an element without children, ends the loop at once.
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    // Only the local name is compared, so a namespace prefix does not hide a note. There is no
    // descent below a match, which is what keeps the result to the outermost notes.
    if (NomeLocal(no) == "NFe")
      r.push_back(no);
    else
      NotasEm(no->children, r);
  }
}
}  // namespace

// The results follow the order of the notes in the text. A document without an NFe element adds
// nothing, so the returned list can be empty.
std::vector<std::string> NotasDoTexto(std::string_view texto) {
  std::vector<std::string> r;
  for (std::string_view documento : DocumentosDoTexto(texto)) {
    const TDocumentoXml doc(documento, true);
    // These pointers refer to nodes of doc's tree, so they must not be kept beyond this turn of
    // the loop.
    std::vector<const _xmlNode*> notas;
    NotasEm(doc.Raiz(), notas);
    // A note kept with its events (NFeDFe: procNFe with the note and its protocol, then
    // procEventoNFe) is taken as the nfeProc it holds.
    const _xmlNode* pai = notas.size() == 1 ? PaiDe(notas[0]) : nullptr;
    if (pai && NomeLocal(pai) == "procNFe" && PaiDe(pai) && NomeLocal(PaiDe(pai)) == "NFeDFe") {
      // Joins the child elements of procNFe, the note and its protocol, and leaves out text and
      // comments between them. The events are siblings of procNFe and so stay out.
      std::string conteudo;
      for (const _xmlNode* f = pai->children; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE) {
          // The bytes as they stand in the source are preferred; the node is serialized again only
          // when doc has no bytes to give for it.
          std::string bytes = doc.BytesDe(f);
          conteudo += bytes.empty() ? XmlDe(f) : bytes;
        }
      // The new envelope takes the version of procNFe. Both a missing attribute and an empty one,
      // which has no child node, lead to "4.00".
      const _xmlAttr* v = xmlHasProp(pai, reinterpret_cast<const xmlChar*>("versao"));
      const std::string versao =
          v && v->children ? reinterpret_cast<const char*>(v->children->content) : std::string("4.00");
      r.push_back("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" + versao + "\">" + conteudo +
                  "</nfeProc>");
      continue;
    }
    // With a single note the whole document goes back unchanged, so whatever surrounds the note,
    // such as its protocol, stays with it.
    if (notas.size() == 1) {
      r.emplace_back(documento);
      continue;
    }
    // With several notes, one whose parent is nfeProc is cut out as that whole nfeProc, so that
    // its protocol goes along; the others are cut out as the bare NFe.
    for (const _xmlNode* n : notas) {
      const _xmlNode* pai = PaiDe(n);
      const _xmlNode* elemento = NomeLocal(pai) == "nfeProc" ? pai : n;
      std::string bytes = doc.BytesDe(elemento);
      r.push_back(bytes.empty() ? XmlDe(elemento) : std::move(bytes));
    }
  }
  return r;
}

void TNFeR::LerIde() {
  if (Leitor.rExtrai(1, "ide").empty()) return;
  TIde& i = NFe.Ide;
  const double v = NFe.infNFe.Versao();
  i.cUF = inteiro("cUF");
  i.cNF = inteiro("cNF");
  // Zero is not kept as the code: -2 stands in the model instead. ConferirChave turns it back into
  // zeros when it compares with the key.
  if (i.cNF == 0) i.cNF = -2;
  i.natOp = texto("natOp");
  i.indPag = converter<TfscIndicadorPagamento>(StrToIndicadorPagamento, texto("indPag"));
  i.modelo = inteiro("mod");
  i.serie = inteiro("serie");
  i.nNF = inteiro("nNF");
  // Layouts below 3 have separate date and time tags without an offset. From 3 on, one tag holds
  // date, time and offset, and hSaiEnt keeps its reset value.
  if (v < 3) {
    i.dEmi = data(tcDat, "dEmi");
    i.dSaiEnt = data(tcDat, "dSaiEnt");
    i.hSaiEnt = data(tcHor, "hSaiEnt");
  } else {
    std::tie(i.dEmi, i.dEmiFuso) = dataHora("dhEmi");
    std::tie(i.dSaiEnt, i.dSaiEntFuso) = dataHora("dhSaiEnt");
  }
  i.tpNF = converter<TfscTipoNFe>(StrToTipoNFe, texto("tpNF"));
  // The version test leaves the reset value of the model in place for older layouts, instead of
  // overwriting it with what the conversion makes of an empty text.
  if (v >= 3) i.idDest = converter<TfscDestinoOperacao>(StrToDestinoOperacao, texto("idDest"));
  i.cMunFG = inteiro("cMunFG");
  i.tpImp = converter<TfscTipoImpressao>(StrToTipoImpressao, texto("tpImp"));
  i.tpEmis = converter<TfscTipoEmissao>(StrToTipoEmissao, texto("tpEmis"));
  i.cDV = inteiro("cDV");
  i.tpAmb = converter<TfscTipoAmbiente>(StrToTipoAmbiente, texto("tpAmb"));
  i.finNFe = converter<TfscFinalidadeNFe>(StrToFinalidadeNFe, texto("finNFe"));
  if (v >= 3) {
    i.indFinal = converter<TfscConsumidorFinal>(StrToConsumidorFinal, texto("indFinal"));
    i.indPres = converter<TfscPresencaComprador>(StrToPresencaComprador, texto("indPres"));
  }
  if (v >= 4) i.indIntermed = converter<TindIntermed>(StrToIndIntermed, texto("indIntermed"));
  i.procEmi = converter<TfscProcessoEmissao>(StrToProcessoEmissao, texto("procEmi"));
  i.verProc = texto("verProc");
  std::tie(i.dhCont, i.dhContFuso) = dataHora("dhCont");
  i.xJust = texto("xJust");

  i.NFref.Clear();
  // The pattern for repeated groups in this class: k starts at 1, rExtrai selects the k-th
  // occurrence, and the first empty result ends the loop. The level-2 search starts from the ide
  // group selected above at level 1.
  for (int k = 1; !Leitor.rExtrai(2, "NFref", k).empty(); ++k) {
    TNFrefCollectionItem& r = i.NFref.New();
    r.refNFe = bruto("refNFe");
    r.refNFeSig = bruto("refNFeSig");
    // Tags such as cUF, AAMM, mod, serie and nNF belong to both refNF and refNFP and are searched
    // from NFref downwards. The test on the container's text keeps the values of one kind out of
    // the other's record.
    if (!Trim(bruto("refNF")).empty()) {
      r.RefNF.cUF = inteiro("cUF");
      r.RefNF.AAMM = bruto("AAMM");
      r.RefNF.CNPJ = bruto("CNPJ");
      r.RefNF.modelo = inteiro("mod");
      r.RefNF.serie = inteiro("serie");
      r.RefNF.nNF = inteiro("nNF");
    }
    if (!Trim(bruto("refNFP")).empty()) {
      r.RefNFP.cUF = inteiro("cUF");
      r.RefNFP.AAMM = bruto("AAMM");
      r.RefNFP.CNPJCPF = Leitor.rCampoCNPJCPF();
      r.RefNFP.IE = bruto("IE");
      // The model is a text here but is read as an integer first, so leading zeros are lost: "04"
      // is stored as "4".
      r.RefNFP.modelo = std::to_string(inteiro("mod"));
      r.RefNFP.serie = inteiro("serie");
      r.RefNFP.nNF = inteiro("nNF");
    }
    r.refCTe = bruto("refCTe");
    r.RefECF.modelo = converter<TfscECFModRef>(StrToECFModRef, texto("mod"));
    r.RefECF.nECF = texto("nECF");
    r.RefECF.nCOO = texto("nCOO");
  }
}

// Expects the caller to have selected the address group already; it selects nothing itself and so
// serves both enderEmit and enderDest.
void TNFeR::LerEndereco(TEndereco& e) {
  e.xLgr = texto("xLgr");
  e.nro = texto("nro");
  e.xCpl = texto("xCpl");
  e.xBairro = texto("xBairro");
  e.cMun = inteiro("cMun");
  e.xMun = texto("xMun");
  e.UF = texto("UF");
  e.CEP = inteiro("CEP");
  e.cPais = inteiro("cPais");
  // A missing country is taken as Brazil: code and name are completed separately, so an address
  // that gives only one of them keeps it and gets the other filled in.
  if (e.cPais == 0) e.cPais = 1058;
  e.xPais = texto("xPais");
  if (e.xPais.empty()) e.xPais = "BRASIL";
  e.fone = texto("fone");
}

void TNFeR::LerEmit() {
  if (Leitor.rExtrai(1, "emit").empty()) return;
  TEmit& e = NFe.Emit;
  e.CNPJCPF = Leitor.rCampoCNPJCPF();
  e.xNome = texto("xNome");
  e.xFant = texto("xFant");
  e.IE = texto("IE");
  e.IEST = texto("IEST");
  e.IM = texto("IM");
  e.CNAE = texto("CNAE");
  e.CRT = converter<TfscCRT>(StrToCRT, texto("CRT"));
  // Selected after the emitter's own fields have been read, because from here on the current group
  // is the address and the wrappers would search inside it.
  if (!Leitor.rExtrai(2, "enderEmit").empty()) LerEndereco(e.EnderEmit);
}

void TNFeR::LerAvulsa() {
  if (Leitor.rExtrai(1, "avulsa").empty()) return;
  TAvulsa& a = NFe.Avulsa;
  a.CNPJ = texto("CNPJ");
  a.xOrgao = texto("xOrgao");
  a.matr = texto("matr");
  a.xAgente = texto("xAgente");
  a.fone = texto("fone");
  a.UF = texto("UF");
  a.nDAR = texto("nDAR");
  a.dEmi = data(tcDat, "dEmi");
  a.vDAR = decimal("vDAR");
  a.repEmi = texto("repEmi");
  a.dPag = data(tcDat, "dPag");
}

// A note without a recipient is legal input: the taxpayer indicator is then set explicitly to
// inNaoContribuinte and the rest of Dest stays as reset. For layouts below 3 with a recipient, the
// indicator is not read.
void TNFeR::LerDest() {
  TDest& d = NFe.Dest;
  if (Leitor.rExtrai(1, "dest").empty()) {
    d.indIEDest = inNaoContribuinte;
    return;
  }
  const double v = NFe.infNFe.Versao();
  d.CNPJCPF = Leitor.rCampoCNPJCPF();
  if (v >= 3) d.idEstrangeiro = texto("idEstrangeiro");
  d.xNome = texto("xNome");
  if (v >= 3) d.indIEDest = converter<TfscindIEDest>(StrToIndIEDest, texto("indIEDest"));
  d.IE = texto("IE");
  d.ISUF = texto("ISUF");
  if (v >= 3) d.IM = texto("IM");
  d.Email = texto("email");
  if (!Leitor.rExtrai(2, "enderDest").empty()) LerEndereco(d.EnderDest);
}

// Serves both retirada and entrega, with the tag and the target given by the caller. Unlike
// LerEndereco, it puts no default country in place of a missing one.
void TNFeR::LerLocal(const char* grupo, TLocal& l) {
  if (Leitor.rExtrai(1, grupo).empty()) return;
  l.CNPJCPF = Leitor.rCampoCNPJCPF();
  l.xNome = texto("xNome");
  l.xLgr = texto("xLgr");
  l.nro = texto("nro");
  l.xCpl = texto("xCpl");
  l.xBairro = texto("xBairro");
  l.cMun = inteiro("cMun");
  l.xMun = texto("xMun");
  l.UF = texto("UF");
  l.CEP = inteiro("CEP");
  l.cPais = inteiro("cPais");
  l.xPais = texto("xPais");
  l.fone = texto("fone");
  l.Email = texto("email");
  l.IE = texto("IE");
}

void TNFeR::LerAutXML() {
  NFe.autXML.Clear();
  for (int k = 1; !Leitor.rExtrai(1, "autXML", k).empty(); ++k)
    NFe.autXML.New().CNPJCPF = Leitor.rCampoCNPJCPF();
}

// ---- items ---------------------------------------------------------------------------

void TNFeR::LerDet() {
  NFe.Det.Clear();
  for (int k = 1; !Leitor.rExtrai(1, "det", k).empty(); ++k) {
    // The number comes from the nItem attribute, not from the position k, so gaps or repeated
    // numbers in the note are kept as they are.
    const std::string numeroTexto = Trim(Leitor.rAtributo("nItem"));
    const auto numero = SoDigitos(numeroTexto) ? LerInteiro(numeroTexto) : std::nullopt;
    // The upper bound protects the cast to int below: 2147483647 is accepted and 2147483648
    // throws. Text with a sign or a point is refused as well.
    if (!numero || *numero > INT32_MAX)
      throw EConvertError("Valor inválido em " + Leitor.Grupo.Caminho() + "/@nItem: \"" + numeroTexto +
                          "\" não é um número de item");
    TDetCollectionItem& item = NFe.Det.New();
    item.Prod.nItem = static_cast<int>(*numero);
    // Belongs to det itself, so it is read before the three calls below, which move the selection
    // to groups inside the item.
    item.infAdProd = texto("infAdProd");
    // This call and the next two select at level 2 and deeper, relying on the current det staying
    // selected at level 1. A level-1 selection inside one of them would make the others search
    // elsewhere.
    LerProd(item);
    LerImposto(item);
    LerObsItem(item);
  }
}

void TNFeR::LerProd(TDetCollectionItem& item) {
  if (Leitor.rExtrai(2, "prod").empty()) return;
  TProd& p = item.Prod;
  const double v = NFe.infNFe.Versao();
  // The fields of prod itself come first. The loops further down select deeper groups, and a
  // product field read after them would be searched in the wrong place.
  p.cProd = texto("cProd");
  p.cEAN = texto("cEAN");
  p.cBarra = texto("cBarra");
  p.xProd = texto("xProd");
  p.NCM = texto("NCM");
  p.CEST = texto("CEST");
  if (v >= 4) {
    p.indEscala = converter<TfscIndEscala>(StrToIndEscala, texto("indEscala"));
    p.CNPJFab = texto("CNPJFab");
    p.cBenef = texto("cBenef");
  }
  p.EXTIPI = texto("EXTIPI");
  p.CFOP = texto("CFOP");
  p.uCom = texto("uCom");
  p.qCom = decimal("qCom");
  p.vUnCom = decimal("vUnCom");
  p.vProd = decimal("vProd");
  p.cEANTrib = texto("cEANTrib");
  p.cBarraTrib = texto("cBarraTrib");
  p.uTrib = texto("uTrib");
  p.qTrib = decimal("qTrib");
  p.vUnTrib = decimal("vUnTrib");
  p.vFrete = decimal("vFrete");
  p.vSeg = decimal("vSeg");
  p.vDesc = decimal("vDesc");
  p.vOutro = decimal("vOutro");
  // Only the value 1 makes the item count in the total; any other number gives itNaoSomaTotalNFe.
  p.IndTot = real("indTot") == 1 ? itSomaTotalNFe : itNaoSomaTotalNFe;
  p.xPed = texto("xPed");
  p.nItemPed = texto("nItemPed");
  p.nFCI = texto("nFCI");
  p.nRECOPI = texto("nRECOPI");

  p.NVE.Clear();
  // NVE is a repeated element that holds the value directly, so the same tag is used to select the
  // occurrence and to read its text.
  for (int k = 1; !Leitor.rExtrai(3, "NVE", k).empty(); ++k) p.NVE.New().NVE = texto("NVE");

  p.DI.Clear();
  for (int k = 1; !Leitor.rExtrai(3, "DI", k).empty(); ++k) {
    TDICollectionItem& di = p.DI.New();
    di.nDi = texto("nDI");
    di.dDi = data(tcDat, "dDI");
    di.xLocDesemb = texto("xLocDesemb");
    di.UFDesemb = texto("UFDesemb");
    di.dDesemb = data(tcDat, "dDesemb");
    // Going through an integer normalizes the code before conversion: "07" reaches
    // StrToTipoViaTransp as "7". The same is done for tpIntermedio.
    di.tpViaTransp =
        converter<TfscTipoViaTransp>(StrToTipoViaTransp, std::to_string(inteiro("tpViaTransp")));
    di.vAFRMM = decimal("vAFRMM");
    di.tpIntermedio = converter<TfscTipoIntermedio>(StrToTipoIntermedio,
                                                    std::to_string(inteiro("tpIntermedio")));
    di.CNPJ = Leitor.rCampoCNPJCPF();
    di.UFTerceiro = texto("UFTerceiro");
    di.cExportador = texto("cExportador");
    di.adi.Clear();
    // Nested loop one level deeper: adi is searched inside the current DI. The fields of DI are
    // read before it, and the outer loop goes on from prod at level 2, which this selection leaves
    // in place.
    for (int j = 1; !Leitor.rExtrai(4, "adi", j).empty(); ++j) {
      TAdiCollectionItem& a = di.adi.New();
      a.nAdicao = inteiro("nAdicao");
      a.nSeqAdi = inteiro("nSeqAdic");
      a.cFabricante = texto("cFabricante");
      a.vDescDI = decimal("vDescDI");
      a.nDraw = texto("nDraw");
    }
  }

  p.detExport.Clear();
  for (int k = 1; !Leitor.rExtrai(3, "detExport", k).empty(); ++k) {
    TdetExportCollectionItem& e = p.detExport.New();
    e.nDraw = texto("nDraw");
    // nDraw is read before this, while detExport is still selected. Without exportInd, the three
    // fields inside it keep their defaults.
    if (!Leitor.rExtrai(4, "exportInd").empty()) {
      e.nRE = texto("nRE");
      e.chNFe = texto("chNFe");
      e.qExport = decimal("qExport");
    }
  }

  p.rastro.Clear();
  for (int k = 1; !Leitor.rExtrai(3, "rastro", k).empty(); ++k) {
    TRastroCollectionItem& r = p.rastro.New();
    r.nLote = texto("nLote");
    r.qLote = decimal("qLote");
    r.dFab = data(tcDat, "dFab");
    r.dVal = data(tcDat, "dVal");
    r.cAgreg = texto("cAgreg");
  }

  if (!Leitor.rExtrai(3, "veicProd").empty()) {
    TveicProd& vp = p.veicProd;
    vp.tpOP = converter<TfscTipoOperacao>(StrToTipoOperacao, texto("tpOp"));
    vp.chassi = texto("chassi");
    vp.cCor = texto("cCor");
    vp.xCor = texto("xCor");
    vp.pot = texto("pot");
    vp.Cilin = texto("cilin");
    // The engine capacity can come under either of two tags; CM3 is consulted only when cilin gave
    // nothing. CMT and CMKG below work the same way.
    if (vp.Cilin.empty()) vp.Cilin = texto("CM3");
    vp.pesoL = texto("pesoL");
    vp.pesoB = texto("pesoB");
    vp.nSerie = texto("nSerie");
    vp.tpComb = texto("tpComb");
    vp.nMotor = texto("nMotor");
    vp.CMT = texto("CMT");
    if (vp.CMT.empty()) vp.CMT = texto("CMKG");
    vp.dist = texto("dist");
    vp.anoMod = inteiro("anoMod");
    vp.anoFab = inteiro("anoFab");
    vp.tpPint = texto("tpPint");
    vp.tpVeic = inteiro("tpVeic");
    vp.espVeic = inteiro("espVeic");
    vp.VIN = texto("VIN");
    vp.condVeic = converter<TfscCondicaoVeiculo>(StrToCondicaoVeiculo, texto("condVeic"));
    vp.cMod = texto("cMod");
    vp.cCorDENATRAN = texto("cCorDENATRAN");
    vp.lota = inteiro("lota");
    vp.tpRest = inteiro("tpRest");
  }

  p.med.Clear();
  for (int k = 1; !Leitor.rExtrai(3, "med", k).empty(); ++k) {
    TmedCollectionItem& m = p.med.New();
    m.cProdANVISA = texto("cProdANVISA");
    m.xMotivoIsencao = texto("xMotivoIsencao");
    m.nLote = texto("nLote");
    m.qLote = decimal("qLote");
    m.dFab = data(tcDat, "dFab");
    m.dVal = data(tcDat, "dVal");
    m.vPMC = decimal("vPMC");
  }

  p.arma.Clear();
  for (int k = 1; !Leitor.rExtrai(3, "arma", k).empty(); ++k) {
    TarmaCollectionItem& a = p.arma.New();
    a.tpArma = converter<TfscTipoArma>(StrToTipoArma, texto("tpArma"));
    a.nSerie = texto("nSerie");
    a.nCano = texto("nCano");
    a.descr = texto("descr");
  }

  if (!Leitor.rExtrai(3, "comb").empty()) {
    TComb& c = p.comb;
    c.cProdANP = inteiro("cProdANP");
    c.pMixGN = decimal("pMixGN");
    c.descANP = texto("descANP");
    c.pGLP = decimal("pGLP");
    c.pGNn = decimal("pGNn");
    c.pGNi = decimal("pGNi");
    c.vPart = decimal("vPart");
    c.CODIF = texto("CODIF");
    c.qTemp = decimal("qTemp");
    c.UFcons = texto("UFCons");
    // The state is stored twice, in comb and in ICMSCons. If the ICMSCons group exists, its own
    // UFCons replaces the second copy at the end of this block.
    c.ICMSCons.UFcons = texto("UFCons");
    c.pBio = decimal("pBio");
    c.origComb.Clear();
    for (int k = 1; !Leitor.rExtrai(4, "origComb", k).empty(); ++k) {
      TorigCombCollectionItem& o = c.origComb.New();
      o.indImport = converter<TindImport>(StrToIndImport, texto("indImport"));
      o.cUFOrig = inteiro("cUFOrig");
      o.pOrig = decimal("pOrig");
    }
    if (!Leitor.rExtrai(4, "CIDE").empty()) {
      c.CIDE.qBCProd = decimal("qBCProd");
      c.CIDE.vAliqProd = decimal("vAliqProd");
      c.CIDE.vCIDE = decimal("vCIDE");
    }
    if (!Leitor.rExtrai(4, "encerrante").empty()) {
      c.encerrante.nBico = inteiro("nBico");
      c.encerrante.nBomba = inteiro("nBomba");
      c.encerrante.nTanque = inteiro("nTanque");
      c.encerrante.vEncIni = decimal("vEncIni");
      c.encerrante.vEncFin = decimal("vEncFin");
    }
    if (!Leitor.rExtrai(4, "ICMSComb").empty()) {
      c.ICMS.vBCICMS = decimal("vBCICMS");
      c.ICMS.vICMS = decimal("vICMS");
      c.ICMS.vBCICMSST = decimal("vBCICMSST");
      c.ICMS.vICMSST = decimal("vICMSST");
    }
    if (!Leitor.rExtrai(4, "ICMSInter").empty()) {
      c.ICMSInter.vBCICMSSTDest = decimal("vBCICMSSTDest");
      c.ICMSInter.vICMSSTDest = decimal("vICMSSTDest");
    }
    if (!Leitor.rExtrai(4, "ICMSCons").empty()) {
      c.ICMSCons.vBCICMSSTCons = decimal("vBCICMSSTCons");
      c.ICMSCons.vICMSSTCons = decimal("vICMSSTCons");
      c.ICMSCons.UFcons = texto("UFCons");
    }
  }
}

void TNFeR::LerImposto(TDetCollectionItem& item) {
  if (!Leitor.rExtrai(2, "imposto").empty()) {
    TImposto& imp = item.Imposto;
    imp.vTotTrib = decimal("vTotTrib");

    // The NF-e layout wraps these fields in an inner element that depends on the tax situation.
    // The tags are found below ICMS whatever that element is called, so one block of reads serves
    // the different variants, and amounts a variant lacks become zero.
    if (!Leitor.rExtrai(3, "ICMS").empty()) {
      TICMS& c = imp.ICMS;
      c.orig = converter<TfscOrigemMercadoria>(StrToOrigemMercadoria, texto("orig"));
      c.CST = converter<TfscCSTIcms>(StrToCSTIcms, texto("CST"));
      c.CSOSN = converter<TfscCSOSNIcms>(StrToCSOSNIcms, std::to_string(inteiro("CSOSN")));
      c.modBC = converter<TfscDeterminacaoBaseIcms>(StrToDeterminacaoBaseIcms, texto("modBC"));
      c.pRedBC = decimal("pRedBC");
      c.vBC = decimal("vBC");
      c.pICMS = decimal("pICMS");
      c.vICMS = decimal("vICMS");
      c.modBCST =
          converter<TfscDeterminacaoBaseIcmsST>(StrToDeterminacaoBaseIcmsST, texto("modBCST"));
      c.pMVAST = decimal("pMVAST");
      c.pRedBCST = decimal("pRedBCST");
      c.vBCST = decimal("vBCST");
      c.pICMSST = decimal("pICMSST");
      c.vICMSST = decimal("vICMSST");
      c.UFST = texto("UFST");
      c.pBCOp = decimal("pBCOp");
      c.vBCSTRet = decimal("vBCSTRet");
      c.vICMSSTRet = decimal("vICMSSTRet");
      c.motDesICMS =
          converter<TfscMotivoDesoneracaoICMS>(StrToMotivoDesoneracaoICMS, texto("motDesICMS"));
      c.pCredSN = decimal("pCredSN");
      c.vCredICMSSN = decimal("vCredICMSSN");
      c.vBCSTDest = decimal("vBCSTDest");
      c.vICMSSTDest = decimal("vICMSSTDest");
      c.vICMSDeson = decimal("vICMSDeson");
      c.vICMSOp = decimal("vICMSOp");
      c.pDif = decimal("pDif");
      c.vICMSDif = decimal("vICMSDif");
      c.vBCFCP = decimal("vBCFCP");
      c.pFCP = decimal("pFCP");
      c.vFCP = decimal("vFCP");
      c.vBCFCPST = decimal("vBCFCPST");
      c.pFCPST = decimal("pFCPST");
      c.vFCPST = decimal("vFCPST");
      c.vBCFCPSTRet = decimal("vBCFCPSTRet");
      c.pFCPSTRet = decimal("pFCPSTRet");
      c.vFCPSTRet = decimal("vFCPSTRet");
      c.pST = decimal("pST");
      c.pRedBCEfet = decimal("pRedBCEfet");
      c.vBCEfet = decimal("vBCEfet");
      c.pICMSEfet = decimal("pICMSEfet");
      c.vICMSEfet = decimal("vICMSEfet");
      c.vICMSSubstituto = decimal("vICMSSubstituto");
      c.vICMSSTDeson = decimal("vICMSSTDeson");
      c.motDesICMSST = converter<TfscMotivoDesoneracaoICMS>(StrToMotivoDesoneracaoICMS,
                                                            texto("motDesICMSST"));
      c.pFCPDif = decimal("pFCPDif");
      c.vFCPDif = decimal("vFCPDif");
      c.vFCPEfet = decimal("vFCPEfet");
      c.adRemICMS = decimal("adRemICMS");
      c.vICMSMono = decimal("vICMSMono");
      c.qBCMono = decimal("qBCMono");
      c.adRemICMSReten = decimal("adRemICMSReten");
      c.vICMSMonoReten = decimal("vICMSMonoReten");
      c.qBCMonoReten = decimal("qBCMonoReten");
      c.pRedAdRem = decimal("pRedAdRem");
      c.motRedAdRem = converter<TmotRedAdRem>(StrToMotRedAdRem, texto("motRedAdRem"));
      c.vICMSMonoOp = decimal("vICMSMonoOp");
      c.vICMSMonoDif = decimal("vICMSMonoDif");
      c.adRemICMSRet = decimal("adRemICMSRet");
      c.vICMSMonoRet = decimal("vICMSMonoRet");
      c.qBCMonoRet = decimal("qBCMonoRet");
      // ICMSPart and ICMSST reuse codes of the ordinary groups, so the code alone cannot tell them
      // apart. A 10 inside ICMSPart becomes cstPart10, and a 60 inside ICMSST becomes cstRep60.
      // This needs c.CST already read, and it comes last because it moves the selection off ICMS.
      if (!Leitor.rExtrai(4, "ICMSPart").empty()) {
        if (c.CST == cst10) c.CST = cstPart10;
        if (c.CST == cst90) c.CST = cstPart90;
      } else if (!Leitor.rExtrai(4, "ICMSST").empty()) {
        if (c.CST == cst41) c.CST = cstRep41;
        if (c.CST == cst60) c.CST = cstRep60;
      }
    }

    // This and the taxes that follow are searched at level 3, from the imposto still selected at
    // level 2, so they do not depend on which ICMS variant was read before.
    if (!Leitor.rExtrai(3, "ICMSUFDest").empty()) {
      TICMSUFDest& u = imp.ICMSUFDest;
      u.vBCUFDest = decimal("vBCUFDest");
      u.vBCFCPUFDest = decimal("vBCFCPUFDest");
      u.pFCPUFDest = decimal("pFCPUFDest");
      u.pICMSUFDest = decimal("pICMSUFDest");
      u.pICMSInter = decimal("pICMSInter");
      u.pICMSInterPart = decimal("pICMSInterPart");
      u.vFCPUFDest = decimal("vFCPUFDest");
      u.vICMSUFDest = decimal("vICMSUFDest");
      u.vICMSUFRemet = decimal("vICMSUFRemet");
    }

    if (!Leitor.rExtrai(3, "IPI").empty()) {
      TIPI& ipi = imp.IPI;
      ipi.clEnq = texto("clEnq");
      ipi.CNPJProd = texto("CNPJProd");
      ipi.cSelo = texto("cSelo");
      ipi.qSelo = inteiro("qSelo");
      ipi.cEnq = texto("cEnq");
      // Starting value for an IPI group with neither IPITrib nor IPINT: code 03 for an incoming
      // note and 53 otherwise. It relies on LerIde having stored tpNF.
      ipi.CST = NFe.Ide.tpNF == tnEntrada ? ipi03 : ipi53;
        // Replaces the default code and reads the amounts with IPITrib selected, as vBC is also
        // the name of a field in other taxes.
        if (!Leitor.rExtrai(3, "IPITrib").empty()) {
        ipi.CST = converter<TfscCstIpi>(StrToCstIpi, texto("CST"));
        ipi.vBC = decimal("vBC");
        ipi.qUnid = decimal("qUnid");
        ipi.vUnid = decimal("vUnid");
        ipi.pIPI = decimal("pIPI");
        ipi.vIPI = decimal("vIPI");
      }
        if (!Leitor.rExtrai(3, "IPINT").empty())
        ipi.CST = converter<TfscCstIpi>(StrToCstIpi, texto("CST"));
    }

    if (!Leitor.rExtrai(3, "II").empty()) {
      imp.II.vBc = decimal("vBC");
      imp.II.vDespAdu = decimal("vDespAdu");
      imp.II.vII = decimal("vII");
      imp.II.vIOF = decimal("vIOF");
    }
    if (!Leitor.rExtrai(3, "PIS").empty()) {
      TPIS& p = imp.PIS;
      p.CST = converter<TfscCstPis>(StrToCstPis, texto("CST"));
      p.vBC = decimal("vBC");
      p.pPIS = decimal("pPIS");
      p.vPIS = decimal("vPIS");
      p.qBCProd = decimal("qBCProd");
      p.vAliqProd = decimal("vAliqProd");
    }
    // Shares tag names such as vBC, pPIS and vAliqProd with the PIS group, so it needs its own
    // selection before the reads to keep the two sets of values apart.
    if (!Leitor.rExtrai(3, "PISST").empty()) {
      TPISST& p = imp.PISST;
      p.vBc = decimal("vBC");
      p.pPis = decimal("pPIS");
      p.qBCProd = decimal("qBCProd");
      p.vAliqProd = decimal("vAliqProd");
      p.vPIS = decimal("vPIS");
      p.indSomaPISST = converter<TIndSomaPISST>(StrToIndSomaPISST, texto("indSomaPISST"));
    }
    if (!Leitor.rExtrai(3, "COFINS").empty()) {
      TCOFINS& p = imp.COFINS;
      p.CST = converter<TfscCstCofins>(StrToCstCofins, texto("CST"));
      p.vBC = decimal("vBC");
      p.pCOFINS = decimal("pCOFINS");
      p.qBCProd = decimal("qBCProd");
      p.vAliqProd = decimal("vAliqProd");
      p.vCOFINS = decimal("vCOFINS");
    }
    if (!Leitor.rExtrai(3, "COFINSST").empty()) {
      TCOFINSST& p = imp.COFINSST;
      p.vBC = decimal("vBC");
      p.pCOFINS = decimal("pCOFINS");
      p.qBCProd = decimal("qBCProd");
      p.vAliqProd = decimal("vAliqProd");
      p.vCOFINS = decimal("vCOFINS");
      p.indSomaCOFINSST =
          converter<TIndSomaCOFINSST>(StrToIndSomaCOFINSST, texto("indSomaCOFINSST"));
    }
    if (!Leitor.rExtrai(3, "ISSQN").empty()) {
      TISSQN& s = imp.ISSQN;
      s.vBC = decimal("vBC");
      s.vAliq = decimal("vAliq");
      s.vISSQN = decimal("vISSQN");
      s.cMunFG = inteiro("cMunFG");
      s.cListServ = texto("cListServ");
      s.cSitTrib = converter<TfscISSQNcSitTrib>(StrToISSQNcSitTrib, texto("cSitTrib"));
      s.vDeducao = decimal("vDeducao");
      s.vOutro = decimal("vOutro");
      s.vDescIncond = decimal("vDescIncond");
      s.vDescCond = decimal("vDescCond");
      s.vISSRet = decimal("vISSRet");
      s.indISS = converter<TfscindISS>(StrToIndISS, texto("indISS"));
      s.cServico = texto("cServico");
      s.cMun = inteiro("cMun");
      s.cPais = inteiro("cPais");
      s.nProcesso = texto("nProcesso");
      s.indIncentivo = converter<TfscindIncentivo>(StrToIndIncentivo, texto("indIncentivo"));
    }
  }
  // Stands outside the block above because impostoDevol is a sibling of imposto: it is read even
  // for an item without imposto. Selecting it at level 2 also makes the IPI lookup below find the
  // returned IPI and not the item's ordinary one.
  if (!Leitor.rExtrai(2, "impostoDevol").empty()) {
    item.pDevol = decimal("pDevol");
    if (!Leitor.rExtrai(3, "IPI").empty()) item.vIPIDevol = decimal("vIPIDevol");
  }
}

// Takes at most one obsCont and one obsFisco, as the item has a single place for each; the lists
// of the whole note are read in LerInfAdic.
void TNFeR::LerObsItem(TDetCollectionItem& item) {
  if (Leitor.rExtrai(2, "obsItem").empty()) return;
  if (!Leitor.rExtrai(3, "obsCont").empty()) {
    item.obsCont.xCampo = Leitor.rAtributo("xCampo");
    item.obsCont.xTexto = texto("xTexto");
  }
  if (!Leitor.rExtrai(3, "obsFisco").empty()) {
    item.obsFisco.xCampo = Leitor.rAtributo("xCampo");
    item.obsFisco.xTexto = texto("xTexto");
  }
}

// ---- totals and the closing groups ---------------------------------------------------

void TNFeR::LerTotal() {
  if (Leitor.rExtrai(1, "total").empty()) return;
  const double v = NFe.infNFe.Versao();
  // ICMSTot and ISSQNtot share names such as vBC, vPIS, vCOFINS and vOutro, so the reads of one
  // must stay together under its own selection.
  if (!Leitor.rExtrai(2, "ICMSTot").empty()) {
    TICMSTot& t = NFe.Total.ICMSTot;
    t.vBC = decimal("vBC");
    t.vICMS = decimal("vICMS");
    t.vICMSDeson = decimal("vICMSDeson");
    t.vFCPUFDest = decimal("vFCPUFDest");
    t.vICMSUFDest = decimal("vICMSUFDest");
    t.vICMSUFRemet = decimal("vICMSUFRemet");
    t.vFCP = decimal("vFCP");
    t.vBCST = decimal("vBCST");
    t.vST = decimal("vST");
    t.vFCPST = decimal("vFCPST");
    t.vFCPSTRet = decimal("vFCPSTRet");
    t.qBCMono = decimal("qBCMono");
    t.vICMSMono = decimal("vICMSMono");
    t.qBCMonoReten = decimal("qBCMonoReten");
    t.vICMSMonoReten = decimal("vICMSMonoReten");
    t.qBCMonoRet = decimal("qBCMonoRet");
    t.vICMSMonoRet = decimal("vICMSMonoRet");
    t.vProd = decimal("vProd");
    t.vFrete = decimal("vFrete");
    t.vSeg = decimal("vSeg");
    t.vDesc = decimal("vDesc");
    t.vII = decimal("vII");
    t.vIPI = decimal("vIPI");
    t.vIPIDevol = decimal("vIPIDevol");
    t.vPIS = decimal("vPIS");
    t.vCOFINS = decimal("vCOFINS");
    t.vOutro = decimal("vOutro");
    t.vNF = decimal("vNF");
    t.vTotTrib = decimal("vTotTrib");
  }
  if (!Leitor.rExtrai(2, "ISSQNtot").empty()) {
    TISSQNtot& t = NFe.Total.ISSQNtot;
    t.vServ = decimal("vServ");
    t.vBC = decimal("vBC");
    t.vISS = decimal("vISS");
    t.vPIS = decimal("vPIS");
    t.vCOFINS = decimal("vCOFINS");
    // For layouts below 3 these fields are left at their reset values.
    if (v >= 3) {
      t.dCompet = data(tcDat, "dCompet");
      t.vDeducao = decimal("vDeducao");
      t.vOutro = decimal("vOutro");
      t.vDescIncond = decimal("vDescIncond");
      t.vDescCond = decimal("vDescCond");
      t.vISSRet = decimal("vISSRet");
      t.cRegTrib = converter<TfscRegTribISSQN>(StrToRegTribISSQN, texto("cRegTrib"));
    }
  }
  if (!Leitor.rExtrai(2, "retTrib").empty()) {
    TretTrib& r = NFe.Total.retTrib;
    r.vRetPIS = decimal("vRetPIS");
    r.vRetCOFINS = decimal("vRetCOFINS");
    r.vRetCSLL = decimal("vRetCSLL");
    r.vBCIRRF = decimal("vBCIRRF");
    r.vIRRF = decimal("vIRRF");
    r.vBCRetPrev = decimal("vBCRetPrev");
    r.vRetPrev = decimal("vRetPrev");
  }
}

void TNFeR::LerTransp() {
  if (Leitor.rExtrai(1, "transp").empty()) return;
  TTransp& t = NFe.Transp;
  // The three fields of transp itself are read before the inner groups are selected.
  t.modFrete = converter<TfscModalidadeFrete>(StrToModalidadeFrete, texto("modFrete"));
  t.vagao = texto("vagao");
  t.balsa = texto("balsa");
  if (!Leitor.rExtrai(2, "transporta").empty()) {
    t.Transporta.CNPJCPF = Leitor.rCampoCNPJCPF();
    t.Transporta.xNome = texto("xNome");
    t.Transporta.IE = texto("IE");
    t.Transporta.xEnder = texto("xEnder");
    t.Transporta.xMun = texto("xMun");
    t.Transporta.UF = texto("UF");
  }
  if (!Leitor.rExtrai(2, "retTransp").empty()) {
    t.retTransp.vServ = decimal("vServ");
    t.retTransp.vBCRet = decimal("vBCRet");
    t.retTransp.pICMSRet = decimal("pICMSRet");
    t.retTransp.vICMSRet = decimal("vICMSRet");
    t.retTransp.CFOP = bruto("CFOP");
    // If retTransp is present, its municipality has to be readable as an integer; otherwise the
    // exception ends the reading of the whole note.
    const std::string cMun = Trim(texto("cMunFG"));
    const auto n = LerInteiro(cMun);
    if (!n) throw EConvertError("'" + cMun + "' is not a valid integer value");
    t.retTransp.cMunFG = static_cast<int>(*n);
  }
  if (!Leitor.rExtrai(2, "veicTransp").empty()) {
    t.veicTransp.placa = texto("placa");
    t.veicTransp.UF = texto("UF");
    t.veicTransp.RNTC = texto("RNTC");
  }
  t.Reboque.Clear();
  for (int k = 1; !Leitor.rExtrai(2, "reboque", k).empty(); ++k) {
    TreboqueCollectionItem& r = t.Reboque.New();
    r.placa = texto("placa");
    r.UF = texto("UF");
    r.RNTC = texto("RNTC");
  }
  t.Vol.Clear();
  for (int k = 1; !Leitor.rExtrai(2, "vol", k).empty(); ++k) {
    TVolCollectionItem& v = t.Vol.New();
    v.qVol = inteiro("qVol");
    v.esp = texto("esp");
    v.marca = texto("marca");
    v.nVol = texto("nVol");
    v.pesoL = decimal("pesoL");
    v.pesoB = decimal("pesoB");
    // The seals are searched inside the current vol, so they end up in the volume they belong to,
    // and j starts again at 1 for the next one.
    for (int j = 1; !Leitor.rExtrai(3, "lacres", j).empty(); ++j)
      v.Lacres.New().nLacre = texto("nLacre");
  }
}

void TNFeR::LerCobr() {
  if (Leitor.rExtrai(1, "cobr").empty()) return;
  // fat and dup are selected at level 1, like cobr, and so replace that selection. The test on
  // cobr above only decides whether to look for them, and a field of cobr itself could not be read
  // after this point.
  if (!Leitor.rExtrai(1, "fat").empty()) {
    NFe.Cobr.Fat.nFat = texto("nFat");
    NFe.Cobr.Fat.vOrig = decimal("vOrig");
    NFe.Cobr.Fat.vDesc = decimal("vDesc");
    NFe.Cobr.Fat.vLiq = decimal("vLiq");
  }
  NFe.Cobr.Dup.Clear();
  for (int k = 1; !Leitor.rExtrai(1, "dup", k).empty(); ++k) {
    TDupCollectionItem& d = NFe.Cobr.Dup.New();
    d.nDup = texto("nDup");
    d.dVenc = data(tcDat, "dVenc");
    d.vDup = decimal("vDup");
  }
}

void TNFeR::LerPag() {
  const double v = NFe.infNFe.Versao();
  // Layouts below 3 have no payment group read here, so pag stays as the reset model left it.
  if (v < 3) return;
  NFe.pag.Clear();
  const char* repetido = "pag";
  // In layouts 3.00 and 3.10 the pag element itself repeats, one per payment. In 4.00 a single pag
  // holds the change (vTroco) and a list of detPag, so the loop below runs over another tag but
  // fills the same records.
  if (v >= 4) {
    if (!Leitor.rExtrai(1, "pag").empty()) NFe.pag.vTroco = decimal("vTroco");
    repetido = "detPag";
  }
  for (int k = 1; !Leitor.rExtrai(1, repetido, k).empty(); ++k) {
    TpagCollectionItem& p = NFe.pag.New();
    p.indPag = converter<TfscIndicadorPagamento>(StrToIndicadorPagamento, texto("indPag"));
    p.tPag = converter<TfscFormaPagamento>(StrToFormaPagamento, texto("tPag"));
    p.xPag = texto("xPag");
    p.vPag = decimal("vPag");
    // The card group is optional and is searched within the current payment. It is selected last
    // because indPag, tPag, xPag and vPag lie outside it.
    if (!Leitor.rExtrai(2, "card").empty()) {
      p.tpIntegra = converter<TtpIntegra>(StrToTpIntegra, texto("tpIntegra"));
      p.CNPJ = texto("CNPJ");
      p.tBand = converter<TfscBandeiraCartao>(StrToBandeiraCartao, texto("tBand"));
      p.cAut = texto("cAut");
    }
  }
}

void TNFeR::LerInfAdic() {
  if (Leitor.rExtrai(1, "infAdic").empty()) return;
  TInfAdic& a = NFe.InfAdic;
  a.infAdFisco = texto("infAdFisco");
  a.infCpl = texto("infCpl");
  // Both lists have the same shape: the name in the attribute xCampo and the content in xTexto.
  // Level 2 keeps the search inside infAdic, away from the groups of the same names that an item
  // can have.
  auto lerObs = [&](const char* tag, TobsContCollection& lista) {
    lista.Clear();
    for (int k = 1; !Leitor.rExtrai(2, tag, k).empty(); ++k) {
      TobsCollectionItem& o = lista.New();
      o.xCampo = Leitor.rAtributo("xCampo");
      o.xTexto = texto("xTexto");
    }
  };
  lerObs("obsCont", a.obsCont);
  lerObs("obsFisco", a.obsFisco);
  a.procRef.Clear();
  for (int k = 1; !Leitor.rExtrai(2, "procRef", k).empty(); ++k) {
    TprocRefCollectionItem& p = a.procRef.New();
    p.nProc = texto("nProc");
    p.indProc = converter<TfscIndicadorProcesso>(StrToIndicadorProcesso, texto("indProc"));
    p.tpAto = converter<TtpAto>(StrToTpAto, texto("tpAto"));
  }
}

void TNFeR::LerOutrosGrupos() {
  if (!Leitor.rExtrai(1, "infIntermed").empty()) {
    NFe.infIntermed.CNPJ = texto("CNPJ");
    NFe.infIntermed.idCadIntTran = texto("idCadIntTran");
  }
  LerInfAdic();
  if (!Leitor.rExtrai(1, "exporta").empty()) {
    TExporta& e = NFe.exporta;
    e.UFembarq = texto("UFEmbarq");
    e.xLocEmbarq = texto("xLocEmbarq");
    e.UFSaidaPais = texto("UFSaidaPais");
    e.xLocExporta = texto("xLocExporta");
    e.xLocDespacho = texto("xLocDespacho");
  }
  if (!Leitor.rExtrai(1, "compra").empty()) {
    NFe.compra.xNEmp = texto("xNEmp");
    NFe.compra.xPed = texto("xPed");
    NFe.compra.xCont = texto("xCont");
  }
  if (!Leitor.rExtrai(1, "cana").empty()) {
    TCana& c = NFe.cana;
    c.safra = texto("safra");
    c.ref = texto("ref");
    c.qTotMes = real("qTotMes");
    c.qTotAnt = real("qTotAnt");
    c.qTotGer = real("qTotGer");
    c.vFor = decimal("vFor");
    c.vTotDed = decimal("vTotDed");
    c.vLiqFor = decimal("vLiqFor");
    c.fordia.Clear();
    for (int k = 1; !Leitor.rExtrai(2, "forDia", k).empty(); ++k) {
      // The day is converted before New is called, so a day that cannot be read throws without
      // leaving a half-filled entry in fordia.
      const std::string dia = Trim(Leitor.rAtributo("dia"));
      const auto n = LerInteiro(dia);
      if (!n) throw EConvertError("'" + dia + "' is not a valid integer value");
      TForDiaCollectionItem& f = c.fordia.New();
      f.dia = static_cast<int>(*n);
      f.qtde = decimal("qtde");
    }
    c.deduc.Clear();
    for (int k = 1; !Leitor.rExtrai(2, "deduc", k).empty(); ++k) {
      TDeducCollectionItem& d = c.deduc.New();
      d.xDed = texto("xDed");
      d.vDed = decimal("vDed");
    }
  }
  if (!Leitor.rExtrai(1, "infRespTec").empty()) {
    TinfRespTec& r = NFe.infRespTec;
    r.CNPJ = texto("CNPJ");
    r.xContato = texto("xContato");
    r.email = texto("email");
    r.fone = texto("fone");
    r.idCSRT = inteiro("idCSRT");
    r.hashCSRT = texto("hashCSRT");
  }
}

void TNFeR::LerEnvelope() {
  // The signature of the note is the XML-DSig Signature element of NFe, whatever its
  // prefix; one elsewhere (the protocol's) is not the note's.
  NFe.signature.URI.clear();
  NFe.signature.DigestValue.clear();
  NFe.signature.SignatureValue.clear();
  NFe.signature.X509Certificate.clear();
  // The search can find signatures from elsewhere in the document, so it goes on until one has NFe
  // as its parent and the XML-DSig namespace. If none qualifies, the fields stay empty as cleared
  // above.
  for (int k = 1; !Leitor.rExtrai(1, "Signature", k).empty(); ++k) {
    const auto* no = Leitor.Grupo.No();
    if (NomeLocal(PaiDe(no)) != "NFe" || NamespaceDe(no) != "http://www.w3.org/2000/09/xmldsig#") continue;
    // URI is an attribute of the inner Reference element, which is why the element's name is
    // passed along.
    NFe.signature.URI = Leitor.rAtributo("URI", "Reference");
    NFe.signature.DigestValue = texto("DigestValue");
    NFe.signature.SignatureValue = texto("SignatureValue");
    NFe.signature.X509Certificate = texto("X509Certificate");
    // The nodes returned are ignored; the calls matter only for their effect on the reader.
    for (const char* parte : {"SignedInfo", "CanonicalizationMethod", "SignatureMethod", "Transforms", "Transform",
                              "DigestMethod", "KeyInfo", "X509Data"})
      Leitor.rElemento(parte);  // the fixed parts of the block, written again by the writer
    // The first matching signature is the one kept.
    break;
  }

  if (!Leitor.rExtrai(1, "infNFeSupl").empty()) {
    NFe.infNFeSupl.qrCode = texto("qrCode");
    NFe.infNFeSupl.urlChave = texto("urlChave");
  }
  // The protocol exists only when the note comes with its authorization envelope; for a bare NFe,
  // procNFe stays as reset. The fields lie in the inner infProt and are found from protNFe, but
  // the Id attribute has to name infProt explicitly.
  if (!Leitor.rExtrai(1, "protNFe").empty()) {
    TProcNFe& p = NFe.procNFe;
    p.tpAmb = converter<TfscTipoAmbiente>(StrToTipoAmbiente, texto("tpAmb"));
    p.Id = Leitor.rAtributo("Id", "infProt");
    p.verAplic = texto("verAplic");
    p.chNFe = texto("chNFe");
    std::tie(p.dhRecbto, p.dhRecbtoFuso) = dataHora("dhRecbto");
    p.nProt = texto("nProt");
    p.digVal = texto("digVal");
    p.cStat = inteiro("cStat");
    p.xMotivo = texto("xMotivo");
    p.cMsg = inteiro("cMsg");
    p.xMsg = texto("xMsg");
  }
}

}  // namespace fiscal
