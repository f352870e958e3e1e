/*
 * Turns the fields of a note and its items into the texts and amounts a print layout shows, and
 * keeps the two-way link between a printer and its NF-e component. The free functions mask raw
 * values by their digit count, while the Manter and Calcular methods read the note under the
 * object's public switches and hold no results between calls. Most print entry points here only
 * raise through NaoImplementado, so a derived printer overrides those it supports and can take its
 * notes from NotasAImprimir. The link is a plain pointer without ownership, cleared from whichever
 * side goes first.
 */
#include "fiscal/impressao/RUDaDFeDANFeReport.h"

#include <algorithm>
#include <cstring>

#include "fiscal/codes/fscConversaoImpostos.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal {

namespace {

// Entries are parted by ";" and the whole ends in "; ", so that another text can follow directly:
// A/1 and B/2 give "A: 1;B: 2; ". An empty collection gives an empty text without that ending.
std::string juntarObservacoes(const TobsContCollection& obs) {
  if (obs.empty()) return {};
  std::string r;
  for (std::size_t i = 0; i < obs.Count(); ++i) {
    if (i) r += ";";
    r += obs[i].xCampo + ": " + obs[i].xTexto;
  }
  return r + "; ";
}

}  // namespace

std::string SubstituirTodos(const std::string& texto, const std::string& de, const std::string& para) {
  // An empty `de` would be found at the same position forever, and the loop below would not end.
  if (de.empty()) return texto;
  std::string out;
  std::size_t from = 0;
  for (auto at = texto.find(de); at != std::string::npos; at = texto.find(de, from)) {
    out += texto.substr(from, at - from) + para;
    // The search goes on behind the match in the source text, so what was inserted is not searched
    // again and `para` may contain `de`.
    from = at + de.size();
  }
  return out + texto.substr(from);
}

std::string SomenteDigitos(const std::string& texto) {
  std::string r;
  for (char c : texto)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

std::string FormatarCNPJouCPF(const std::string& documento) {
  const std::string d = SomenteDigitos(documento);
  if (d.empty()) return {};
  if (d.size() == 14)
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
  // A shorter number has lost leading zeros: "12345678" becomes "00012345678" and prints as
  // 000.123.456-78. The groups are cut from the end, so with 12 or 13 digits the first group takes
  // the surplus.
  std::string c = d.size() < 11 ? std::string(11 - d.size(), '0') + d : d;
  const std::size_t n = c.size();
  return c.substr(0, n - 8) + "." + c.substr(n - 8, 3) + "." + c.substr(n - 5, 3) + "-" + c.substr(n - 2);
}

std::string FormatarCEP(int cep) {
  if (cep <= 0) return {};
  std::string d = std::to_string(cep);
  // An integer keeps no leading zeros: 1310100 is padded to 01310100 and prints as 01310-100.
  if (d.size() < 8) d = std::string(8 - d.size(), '0') + d;
  return d.substr(0, 5) + "-" + d.substr(5);
}

std::string FormatarFone(const std::string& fone) {
  std::string d = SomenteDigitos(fone);
  if (d.size() == 10) return "(" + d.substr(0, 2) + ")" + d.substr(2, 4) + "-" + d.substr(6);
  if (d.size() == 11) return "(" + d.substr(0, 2) + ")" + d.substr(2, 5) + "-" + d.substr(7);
  // Eight digits are a number without area code: 33334444 gives 3333-4444.
  if (d.size() == 8) return d.substr(0, 4) + "-" + d.substr(4);
  return d;
}

namespace {

// The masks of each state's registration, '#' one digit; a state with two lengths has
// one mask per length.
struct MascaraIE {
  const char* uf;
  const char* mascara;
};
// FormatarIE takes the first entry whose state and number of '#' both match, so two masks of one
// state must differ in their number of '#'.
constexpr MascaraIE kMascarasIE[] = {
    {"AC", "##.###.###/###-##"}, {"AL", "#########"},        {"AP", "#########"},
    {"AM", "##.###.###-#"},      {"BA", "######-##"},        {"BA", "#######-##"},
    {"CE", "########-#"},        {"DF", "###########-##"},   {"ES", "###.###.##-#"},
    {"GO", "##.###.###-#"},      {"MA", "#########"},        {"MT", "##########-#"},
    {"MS", "##.###.###-#"},      {"MG", "###.###.###/####"}, {"PA", "##-######-#"},
    {"PB", "########-#"},        {"PR", "########-##"},      {"PE", "#######-##"},
    {"PE", "##.#.###.#######-#"}, {"PI", "#########"},       {"RJ", "##.###.##-#"},
    {"RN", "##.###.###-#"},      {"RN", "##.#.###.###-#"},   {"RS", "###/#######"},
    {"RO", "#############-#"},   {"RR", "########-#"},       {"SC", "###.###.###"},
    {"SP", "###.###.###.###"},   {"SE", "########-#"},       {"TO", "##.##.######-#"},
    {"TO", "##.###.###-#"},
};

// Does not check lengths: `digitos` must hold at least one digit for each '#', or the read runs
// past its end. FormatarIE compares the counts before it calls.
std::string aplicarMascara(const std::string& mascara, const std::string& digitos) {
  std::string r;
  std::size_t i = 0;
  for (char c : mascara) r += c == '#' ? digitos[i++] : c;
  return r;
}

}  // namespace

// Strips the usual separators first, so a registration stored with or without its mask prints
// alike. Whenever no mask fits, the text goes back exactly as received, without the trimming.
std::string FormatarIE(const std::string& ie, const std::string& uf) {
  const std::string t = rtl::Trim(ie);
  std::string digitos;
  bool rural = false;  // a rural producer of SP: "P" before the twelve digits
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      digitos += c;
    } else if (i == 0 && (c == 'P' || c == 'p') && uf == "SP") {
      rural = true;
    } else if (c != '.' && c != '-' && c != '/' && c != ' ') {
      return ie;
    }
  }
  // "P123456789012" prints as P-12345678.9/012. The 'P' of the mask is copied like any other
  // character that is not '#'.
  if (rural) return digitos.size() == 12 ? aplicarMascara("P-########.#/###", digitos) : ie;
  // The digit count chooses between the masks of one state: in BA eight digits take "######-##"
  // and nine take "#######-##".
  for (const MascaraIE& m : kMascarasIE)
    if (uf == m.uf && digitos.size() == static_cast<std::size_t>(std::count(m.mascara, m.mascara + std::strlen(m.mascara), '#')))
      return aplicarMascara(m.mascara, digitos);
  return ie;
}

std::string DataBR(const rtl::DateTime& d) { return d.isNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", d); }
std::string DataHoraBR(const rtl::DateTime& d) {
  return d.isNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", d);
}

TRUDaDFeDANFeReport::~TRUDaDFeDANFeReport() {
  // The component may point to another printer by now, and that link must stay.
  if (nfe_ && nfe_->DANFE() == this) nfe_->setDANFE(nullptr);
}

void TRUDaDFeDANFeReport::setRUDaNFe(TRUDaDFe* componente) {
  if (componente == nfe_) return;
  TRUDaNFe* novo = nullptr;
  if (componente) {
    // The type is checked before anything changes, so that a refused component leaves both sides
    // as they were.
    novo = dynamic_cast<TRUDaNFe*>(componente);
    if (!novo) throw ERUDaNFeException("RUDaDANFE.NFE deve ser do tipo TRUDaNFe");
  }
  TRUDaNFe* antigo = nfe_;
  // The own pointer changes before the components are told, so if novo->setDANFE calls back here
  // with the same component, the first line returns at once. The DANFE() tests spare an old
  // component that already has another printer, and a new one that already points here.
  nfe_ = novo;
  if (antigo && antigo->DANFE() == this) antigo->setDANFE(nullptr);
  if (novo && novo->DANFE() != this) novo->setDANFE(this);
}

void TRUDaDFeDANFeReport::ComponenteRemovido(const TRUDaDFe* componente) {
  // Compares addresses and calls nothing on the component, which is going away.
  if (componente && componente == nfe_) nfe_ = nullptr;
}

void TRUDaDFeDANFeReport::SetTipoDANFE(TfscTipoImpressao tipo) {
  if (tipo != tipoDANFE_) tipoDANFE_ = tipo;
}

// NomeClasse is virtual, so the message names the derived class where that class overrides it.
void TRUDaDFeDANFeReport::NaoImplementado(const char* operacao) const {
  throw ERUDaNFeException(std::string(operacao) + " não implementado em: " + NomeClasse());
}

// The pointers are not owned and must not outlive the notes, be they the caller's or the
// component's. A linked component without notes gives an empty list, not an exception.
std::vector<const TNFe*> TRUDaDFeDANFeReport::NotasAImprimir(const TNFe* nfe) const {
  if (nfe) return {nfe};
  if (!nfe_) throw ERUDaNFeException("Componente RUDaNFe não atribuído");
  std::vector<const TNFe*> notas;
  for (auto& n : nfe_->NotasFiscais) notas.push_back(&n->NFe());
  return notas;
}

void TRUDaDFeDANFeReport::ImprimirDANFE(const TNFe*) { NaoImplementado("ImprimirDANFE"); }
void TRUDaDFeDANFeReport::ImprimirDANFECancelado(const TNFe* nfe) {
  // The flag is how the virtual ImprimirDANFE learns that the note is cancelled. It is reset on
  // both ways out, so that a failed print does not mark the next one as cancelled.
  Cancelada = true;
  try {
    ImprimirDANFE(nfe);
  } catch (...) {
    Cancelada = false;
    throw;
  }
  Cancelada = false;
}
void TRUDaDFeDANFeReport::ImprimirDANFEResumido(const TNFe*) { NaoImplementado("ImprimirDANFEResumido"); }
void TRUDaDFeDANFeReport::ImprimirDANFEPDF(const TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TRUDaDFeDANFeReport::ImprimirDANFEPDF(QIODevice*, const TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TRUDaDFeDANFeReport::ImprimirDANFEResumidoPDF(const TNFe*) { NaoImplementado("ImprimirDANFEResumidoPDF"); }
void TRUDaDFeDANFeReport::ImprimirDANFEResumidoPDF(QIODevice*, const TNFe*) {
  NaoImplementado("ImprimirDANFEResumidoPDF");
}
void TRUDaDFeDANFeReport::ImprimirEVENTO(const TNFe*) { NaoImplementado("ImprimirEVENTO"); }
void TRUDaDFeDANFeReport::ImprimirEVENTOPDF(const TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TRUDaDFeDANFeReport::ImprimirEVENTOPDF(QIODevice*, const TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TRUDaDFeDANFeReport::ImprimirINUTILIZACAO(const TNFe*) { NaoImplementado("ImprimirINUTILIZACAO"); }
void TRUDaDFeDANFeReport::ImprimirINUTILIZACAOPDF(const TNFe*) { NaoImplementado("ImprimirINUTILIZACAOPDF"); }
void TRUDaDFeDANFeReport::ImprimirINUTILIZACAOPDF(QIODevice*, const TNFe*) {
  NaoImplementado("ImprimirINUTILIZACAOPDF");
}

// The first note alone decides the folder: its issuer, model and, if so configured, its emission
// date serve for the whole print. Without a component or notes, `pasta` comes back unchanged.
std::string TRUDaDFeDANFeReport::AplicarSeparadorPathPDF(const std::string& pasta) const {
  if (!nfe_ || nfe_->NotasFiscais.empty()) return pasta;
  const TNFe& n = nfe_->NotasFiscais.Items(0).NFe();
  TArquivosConfNFe& arq = nfe_->Configuracoes().Arquivos();
  const rtl::DateTime data = arq.EmissaoPathNFe ? n.Ide.dEmi : rtl::DateTime::now();
  std::string modelo;
  if (n.Ide.modelo == 55)
    modelo = "NFe";
  else if (n.Ide.modelo == 65)
    modelo = "NFCe";
  else if (n.Ide.modelo == 0)
    modelo = nfe_->GetNomeModeloDFe();
  const std::string literal = arq.AdicionarLiteral ? modelo : std::string();
  return arq.GetPath(pasta, literal, n.Emit.CNPJCPF, n.Emit.IE, data, modelo);
}

// Indexes count from 0. One outside the list gives null instead of raising, which the callers turn
// into an empty text or a zero amount.
const TDetCollectionItem* TRUDaDFeDANFeReport::Item(const TNFe& nfe, int item) {
  if (item < 0 || static_cast<std::size_t>(item) >= nfe.Det.Count()) return nullptr;
  return &nfe.Det[static_cast<std::size_t>(item)];
}

std::string TRUDaDFeDANFeReport::SeparadorDetalhamentos() const {
  return QuebraLinhaEmDetalhamentos ? "\r\n" : " - ";
}

std::string TRUDaDFeDANFeReport::ManterCodigo(const std::string& cEAN, const std::string& cProd) const {
  const std::string gtin = rtl::Trim(cEAN);
  // "SEM GTIN" is what the NF-e layout stores for a product without a bar code, so the product
  // code is printed in its place.
  if (ImprimeCodigoEan && !gtin.empty() && gtin != "SEM GTIN") return gtin;
  return rtl::Trim(cProd);
}

std::string TRUDaDFeDANFeReport::ManterNomeImpresso(const std::string& xNome, const std::string& xFant) const {
  return ImprimeNomeFantasia && !xFant.empty() ? xFant : xNome;
}

// Like the quantity and unit value builders below, puts the commercial figure on the first line
// and the taxable one on the second, so that neighbouring columns read across. Equal units are not
// merged: "UN" and "UN" give two lines.
std::string TRUDaDFeDANFeReport::ManterUnidades(const std::string& uCom, const std::string& uTrib) const {
  std::string r = rtl::Trim(uCom);
  const std::string t = rtl::Trim(uTrib);
  if (!t.empty()) r += "\r\n" + t;
  return r;
}

std::string TRUDaDFeDANFeReport::ManterQuantidades(const rtl::Decimal& qCom, const rtl::Decimal& qTrib) const {
  std::string r = FormatarQuantidade(qCom.toDouble(), true);
  // A zero or negative taxable quantity adds no second line.
  if (qTrib.isPositive()) r += "\r\n" + FormatarQuantidade(qTrib.toDouble(), true);
  return r;
}

std::string TRUDaDFeDANFeReport::ManterValoresUnitarios(double vUnCom, double vUnTrib) const {
  std::string r = FormatarValorUnitario(vUnCom);
  if (vUnTrib > 0) r += "\r\n" + FormatarValorUnitario(vUnTrib);
  return r;
}

std::string TRUDaDFeDANFeReport::ManterInfAdFisco(const TNFe& nfe) const {
  const std::string& fisco = nfe.InfAdic.infAdFisco;
  if (fisco.empty()) return {};
  // The separator is needed only when infCpl has text to follow, and not twice: "A" becomes "A; ",
  // while "A;" stays as it is. The emptiness check above must come first, since back() needs a
  // character.
  if (nfe.InfAdic.infCpl.empty() || fisco.back() == ';') return fisco;
  return fisco + "; ";
}

std::string TRUDaDFeDANFeReport::TrataDocumento(const std::string& documento) const {
  if (documento.empty()) return {};
  // The label goes by the length of the text as given, so `documento` must hold bare digits.
  return (documento.size() == 14 ? " CNPJ: " : " CPF: ") + FormatarCNPJouCPF(documento);
}

std::string TRUDaDFeDANFeReport::ManterinfAdProd(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = Item(nfe, item);
  if (ExibeInforAdicProduto != infDescricao || !det) return {};
  std::string r = SubstituirTodos(rtl::Trim(det->infAdProd), ";", SeparadorDetalhamentos());
  // The leading separator sets the text off from the product name that ManterXProd puts before it:
  // "a;b" with " - " gives " - a - b". An empty text gets none, so the name ends without a
  // dangling separator.
  if (!r.empty()) r = SeparadorDetalhamentos() + r;
  return r;
}

std::string TRUDaDFeDANFeReport::ManterXPedNItemPed(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = Item(nfe, item);
  if (!ImprimeXPedNItemPed || !det) return {};
  if (det->Prod.xPed.empty() && det->Prod.nItemPed.empty()) return {};
  // The leading ";" stands for the separator and is replaced with it; a ";" inside the order
  // number is replaced too. With QuebraLinhaEmDetalhamentos off, order 45 and item 2 give " -
  // N.Pedido = 45  N.Item = 2". One filled field is enough to print both labels.
  return SubstituirTodos(";N.Pedido = " + det->Prod.xPed + "  N.Item = " + det->Prod.nItemPed, ";", SeparadorDetalhamentos());
}

std::string TRUDaDFeDANFeReport::ManterXProd(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = Item(nfe, item);
  if (!det) return {};
  // Both additions bring their own leading separator or are empty, so they are joined without one
  // here.
  return det->Prod.xProd + ManterinfAdProd(nfe, item) + ManterXPedNItemPed(nfe, item);
}

std::string TRUDaDFeDANFeReport::ManterInfCompl(const TNFe& nfe) const { return nfe.InfAdic.infCpl; }

std::string TRUDaDFeDANFeReport::ManterInfContr(const TNFe& nfe) const {
  if (!ImprimeInfContr) return {};
  return juntarObservacoes(nfe.InfAdic.obsCont);
}

std::string TRUDaDFeDANFeReport::ManterObsFisco(const TNFe& nfe) const {
  return juntarObservacoes(nfe.InfAdic.obsFisco);
}

// Has the same shape as the observation texts, ";" between entries and "; " at the end, so the
// blocks can be joined in a row.
std::string TRUDaDFeDANFeReport::ManterProcreferenciado(const TNFe& nfe) const {
  const TprocRefCollection& refs = nfe.InfAdic.procRef;
  if (refs.empty()) return {};
  std::string r;
  for (std::size_t i = 0; i < refs.Count(); ++i) {
    if (i) r += ";";
    r += "PROCESSO OU ATO CONCESSÓRIO Nº: " + refs[i].nProc + " - ORIGEM: " +
         IndicadorProcessoToDescricao(refs[i].indProc);
  }
  return r + "; ";
}

std::string TRUDaDFeDANFeReport::ManterVprod(const rtl::Decimal& vProd, const rtl::Decimal& vDesc) const {
  // With ImprimeTotalLiquido on, a product value of 100 and a discount of 10 print as 90,00.
  return Moeda(ImprimeTotalLiquido ? vProd - vDesc : vProd);
}

std::string TRUDaDFeDANFeReport::ManterCst(TfscCRT crt, TfscCSOSNIcms csosn, TfscCSTIcms cst) const {
  // The CST is printed outside Simples Nacional, and also within it for these four codes; `csosn`
  // is then ignored.
  if (crt != crtSimplesNacional || cst == cst02 || cst == cst15 || cst == cst53 || cst == cst61)
    return CSTIcmsToStr(cst);
  return CSOSNIcmsToStr(csosn);
}

std::string TRUDaDFeDANFeReport::ManterdvTotTrib(const rtl::Decimal& vTotTrib) const {
  // When switched off, the amount prints as zero, not as an empty text.
  return Moeda(ExibeTotalTributosItem ? vTotTrib : rtl::Decimal());
}

// A discount of 10 with 5 of exempted ICMS gives 15 when ExibeICMSDesoneradoComoDesconto is on,
// else 10. The total below follows the same switch, so that items and total agree.
rtl::Decimal TRUDaDFeDANFeReport::CalcularValorDescontoItem(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = Item(nfe, item);
  if (!det) return {};
  rtl::Decimal r = det->Prod.vDesc;
  if (ExibeICMSDesoneradoComoDesconto) r += det->Imposto.ICMS.vICMSDeson;
  return r;
}

rtl::Decimal TRUDaDFeDANFeReport::CalcularValorDescontoTotal(const TNFe& nfe) const {
  rtl::Decimal r = nfe.Total.ICMSTot.vDesc;
  if (ExibeICMSDesoneradoComoDesconto) r += nfe.Total.ICMSTot.vICMSDeson;
  return r;
}

rtl::Decimal TRUDaDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& nfe, int item,
                                                           const TValoresLiquido& partes) const {
  const TDetCollectionItem* det = Item(nfe, item);
  if (!det) return {};
  const TProd& p = det->Prod;
  rtl::Decimal r = p.vProd;
  // Goes through CalcularValorDescontoItem, so the exempted ICMS also lowers the net value when it
  // is shown as a discount.
  if (partes.count(TVLDesconto)) r -= CalcularValorDescontoItem(nfe, item);
  if (partes.count(TVLOutros)) r += p.vOutro;
  if (partes.count(TVLFrete) || partes.count(TVLSeguros)) r += p.vFrete + p.vSeg;
  return r;
}

rtl::Decimal TRUDaDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& nfe, int item) const {
  // With all parts, a product of 100, discount 20, other costs 3, freight 5 and insurance 2 give
  // 90.
  return CalcularValorLiquidoItem(nfe, item, {TVLFrete, TVLDesconto, TVLOutros, TVLSeguros});
}

}  // namespace fiscal
