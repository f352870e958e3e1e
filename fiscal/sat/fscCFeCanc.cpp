/*
 * Writes and reads the XML that cancels a receipt. GerarXML produces either the short form an
 * application sends or the full form, from the same fields and in a fixed group order;
 * SetXMLString fills those fields back from a text. Both store the text in xmlOriginal_, which
 * AsXMLString and SaveToFile use in preference to writing the model again. After changing a field,
 * call GerarXML to refresh that text.
 */
#include "fiscal/sat/fscCFeCanc.h"

#include <filesystem>
#include <fstream>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/sat/fscCFeW.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscGerador.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal::cfe::canc {

void TCFeCanc::Clear() {
  infCFe = {};
  ide = {};
  Emit = {};
  ClearSessao();
}

// Leaves the fixed cash-register data, Emit and infCFe in place, so the key and chCanc of the last
// cancellation stay until they are overwritten or Clear is called. The stored text has to go too,
// or AsXMLString would keep returning the previous cancellation.
void TCFeCanc::ClearSessao() {
  xmlOriginal_.clear();
  NomeArquivo.clear();
  ide.cNF = ide.nCFe = ide.cDV = 0;
  ide.dhEmi = {};
  ide.assinaturaQRCODE.clear();
  DestCNPJCPF.clear();
  vCFe = {};
  InfAdic.obsFisco.clear();
  signature.Clear();
}

std::string TCFeCanc::ObterNomeArquivo() const { return SomenteNumeros(infCFe.ID) + "-can-cfe.xml"; }

// F selects the full form. Without it the ide group holds just CNPJ, signAC and numeroCaixa, and
// emit and total are written as empty groups. The wAlerta calls only record a message: the value
// concerned is still written and the method goes on.
std::string TCFeCanc::GerarXML(bool apenasTagsAplicacao) {
  const bool F = !apenasTagsAplicacao;
  TGerador g;
  g.Opcoes.RetirarAcentos = RetirarAcentos;
  g.Opcoes.RetirarEspacos = RetirarEspacos;
  g.Opcoes.IdentarXML = IdentarXML;
  g.Opcoes.TamanhoIdentacao = TamanhoIdentacao;
  // Assigned before the first group because everything after it is appended to this text.
  g.ArquivoFormatoXML = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + (IdentarXML ? "\r\n" : "");
  g.wGrupo("CFeCanc");
  std::string atributos;
  if (F) atributos += " versao=\"" + VersaoCFeStr(infCFe.versao) + "\" Id=\"" + IdCFe(infCFe.ID) + "\"";
  // Written in both forms, as it names the receipt being cancelled.
  atributos += " chCanc=\"" + TratarTextoCampo(false, infCFe.chCanc, false, true, "") + "\"";
  g.wGrupo("infCFe" + atributos);
  if (F) {
    // This pair is the moment of the cancellation; the pair with the same tags inside ide is the
    // moment of the sale. SetXMLString depends on this one standing before ide.
    g.wCampo(tcDatCFe, "A07", "dEmi", 8, 8, 0, infCFe.dhEmi, "Data da cancelamento");
    g.wCampo(tcHorCFe, "A08", "hEmi", 6, 6, 0, infCFe.dhEmi, "Hora do cancelamento");
  }
  g.wGrupo("ide", "B01");
  if (F) {
    g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, std::int64_t{ide.cUF}, "UF");
    if (!ValidarCodigoUF(ide.cUF)) g.wAlerta("B02", "cUF", "UF", "Conteúdo inválido");
    // Sent as text so that leading zeros survive: 123 goes out as "000123", which meets the fixed
    // length of 6.
    g.wCampo(tcStr, "B03", "cNF", 6, 6, 1, IntToStrZeros(ide.cNF, 6), "Código numérico");
    g.wCampo(tcInt, "B04", "mod", 2, 2, 1, std::int64_t{ide.modelo}, "Modelo");
    g.wCampo(tcInt, "B05", "nserieSAT", 9, 9, 1, std::int64_t{ide.nserieSAT}, "Série do SAT");
    g.wCampo(tcInt, "B06", "nCFe", 6, 6, 1, std::int64_t{ide.nCFe}, "Número do CF-e");
    g.wCampo(tcDatCFe, "B07", "dEmi", 8, 8, 1, ide.dhEmi, "Data da venda");
    g.wCampo(tcHorCFe, "B08", "hEmi", 6, 6, 0, ide.dhEmi, "Hora da venda");
    g.wCampo(tcInt, "B09", "cDV", 1, 1, 1, std::int64_t{ide.cDV}, "Dígito verificador");
  }
  g.wCampoCNPJCPF("B10", "B10", ide.CNPJ);
  g.wCampo(tcStr, "B11", "signAC", 344, 344, 1, ide.signAC, "Assinatura do aplicativo");
  if (F) g.wCampo(tcStr, "B12", "assinaturaQRCODE", 441, 441, 1, ide.assinaturaQRCODE, "Assinatura do QR-Code");
  g.wCampo(tcInt, "B13", "numeroCaixa", 3, 3, 1, std::int64_t{ide.numeroCaixa}, "Número do caixa");
  g.wGrupo("/ide");
  g.wGrupo("emit", "C01");
  if (F) {
    g.wCampoCNPJCPF("C02", "C02", Emit.CNPJ);
    g.wCampo(tcStr, "C03", "xNome", 1, 60, 1, Emit.xNome, "Razão social");
    g.wCampo(tcStr, "C04", "xFant", 1, 60, 0, Emit.xFant, "Nome fantasia");
    const TenderEmit& a = Emit.EnderEmit;
    g.wGrupo("enderEmit", "C05");
    g.wCampo(tcStr, "C06", "xLgr", 2, 60, 1, a.xLgr, "Logradouro");
    // The adjustment is always on here, whereas TCFe lets its AjustarTagNro decide.
    g.wCampo(tcStr, "C07", "nro", 1, 60, 1, AjustarNumeroEndereco(true, a.nro), "Número");
    g.wCampo(tcStr, "C08", "xCpl", 1, 60, 0, a.xCpl, "Complemento");
    g.wCampo(tcStr, "C09", "xBairro", 2, 60, 1, a.xBairro, "Bairro");
    g.wCampo(tcStr, "C10", "xMun", 2, 60, 1, a.xMun, "Município");
    g.wCampo(tcInt, "C11", "CEP", 8, 8, 1, std::int64_t{a.CEP}, "CEP");
    g.wGrupo("/enderEmit");
    g.wCampo(tcStr, "C12", "IE", 2, 14, 1, SomenteNumeros(Emit.IE), "Inscrição estadual");
    g.wCampo(tcStr, "C13", "IM", 1, 15, 0, Emit.IM, "Inscrição municipal");
  }
  g.wGrupo("/emit");
  g.wGrupo("dest", "E01");
  // Decimal has four places, so raw 700 is 0.07. A short form of layout 0.06 (raw 600) carries the
  // customer's document, and one of 0.07 or 0.08 leaves dest empty. A versao never set is 0 and
  // counts as an early layout. The full form writes the document whatever the layout.
  if (infCFe.versao < Decimal::fromRaw(700) || F) g.wCampoCNPJCPF("E02", "E03", DestCNPJCPF, false);
  g.wGrupo("/dest");
  g.wGrupo("total", "W01");
  if (F) g.wCampo(tcDe2, "W11", "vCFe", 1, 15, 1, vCFe.plain(Decimal::kPlaces), "Valor do CF-e");
  g.wGrupo("/total");
  // Any observation opens infAdic in either form, but the entries themselves belong to the full
  // form only.
  if (!InfAdic.obsFisco.empty()) {
    g.wGrupo("infAdic", "Z01");
    if (F) {
      // Going over ten raises an alert, yet the loop still writes every entry.
      if (InfAdic.obsFisco.size() > 10)
        g.wAlerta("Z03", "obsFisco", "Observações do Fisco", "Número de ocorrências maior que o máximo permitido - Máximo 10");
      for (const auto& o : InfAdic.obsFisco) {
        const std::string campo = Trim(o.xCampo);
        g.wGrupo("obsFisco xCampo=\"" + TratarTextoCampo(false, campo, false, true, "") + "\"", "Z04");
        if (campo.size() > 20) g.wAlerta("Z04", "xCampo", "Campo", "Tamanho maior que o máximo permitido");
        if (campo.empty()) g.wAlerta("Z04", "xCampo", "Campo", "Nenhum valor informado");
        g.wCampo(tcStr, "Z05", "xTexto", 1, 60, 1, o.xTexto, "Texto");
        g.wGrupo("/obsFisco");
      }
    }
    g.wGrupo("/infAdic");
  }
  g.wGrupo("/infCFe");
  // A signature is written only when digest, value and certificate are all present; a partly
  // filled one is left out. It goes after infCFe closes and before CFeCanc does.
  if (!signature.DigestValue.empty() && !signature.SignatureValue.empty() && !signature.X509Certificate.empty()) {
    // The URI must point at the Id attribute of infCFe, so it is rebuilt from the key on each run,
    // replacing whatever signature.URI held.
    signature.URI = "#" + IdCFe(SomenteNumeros(infCFe.ID));
    signature.Gerador.Opcoes.IdentarXML = IdentarXML;
    signature.GerarXML();
    g.ArquivoFormatoXML += signature.Gerador.ArquivoFormatoXML;
  }
  g.wGrupo("/CFeCanc");
  xmlOriginal_ = g.ArquivoFormatoXML;
  return xmlOriginal_;
}

std::string TCFeCanc::AsXMLString() { return xmlOriginal_.empty() ? GerarXML(false) : xmlOriginal_; }

// Reads group by group: rExtrai selects a group, and the small readers below then look for their
// tag in the group selected last. A group that is absent leaves its fields as Clear set them.
void TCFeCanc::SetXMLString(const std::string& valor) {
  Clear();
  TLeitor l;
  l.Arquivo = valor;
  auto txt = [&](const char* t) { return LerTexto(l.rCampo(tcStr, t)); };
  auto num = [&](const char* t) { return static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, t))); };
  auto data = [&](rtl::DateTime& dh) {
    const Variant d = l.rCampo(tcDatCFe, "dEmi");
    const Variant h = l.rCampo(tcHorCFe, "hEmi");
    // The variant holds a date or time only if the tag could be read as one; otherwise that half
    // keeps its cleared value.
    if (std::holds_alternative<rtl::Date>(d)) dh.date = std::get<rtl::Date>(d);
    if (std::holds_alternative<rtl::Time>(h)) dh.time = std::get<rtl::Time>(h);
  };
  // Kept so that the reader can be put back to this point before Signature is looked for.
  const TGrupoXml doc = l.Documento();
  if (!l.rExtrai(1, "infCFe").empty()) {
    // Upper-casing first lets one replacement remove the prefix in any case: "CFe3519" becomes
    // "3519". GerarXML adds the prefix again through IdCFe.
    infCFe.ID = SubstituirTodos(UpperAscii(l.rAtributo("Id")), "CFE", "");
    std::string v = l.rAtributo("versao");
    for (char& c : v)
      if (c == ',') c = '.';
    // A comma is accepted as the decimal mark, so "0,07" reads as 0.07. Text that cannot be parsed
    // gives 0, which GerarXML treats as a layout before 0.07.
    infCFe.versao = Decimal::parsePlain(v).value_or(Decimal());
    infCFe.chCanc = l.rAtributo("chCanc");
    // The cancellation's own date and time come before ide.
    const Variant d = l.rCampo(tcDatCFe, "dEmi", "ide");
    const Variant h = l.rCampo(tcHorCFe, "hEmi", "ide");
    if (std::holds_alternative<rtl::Date>(d)) infCFe.dhEmi.date = std::get<rtl::Date>(d);
    if (std::holds_alternative<rtl::Time>(h)) infCFe.dhEmi.time = std::get<rtl::Time>(h);
  }
  if (!l.rExtrai(1, "ide").empty()) {
    ide.cUF = num("cUF");
    ide.cNF = num("cNF");
    ide.modelo = num("mod");
    ide.nserieSAT = num("nserieSAT");
    ide.nCFe = num("nCFe");
    data(ide.dhEmi);
    ide.cDV = num("cDV");
    ide.CNPJ = txt("CNPJ");
    ide.signAC = txt("signAC");
    ide.assinaturaQRCODE = txt("assinaturaQRCODE");
    ide.numeroCaixa = num("numeroCaixa");
  }
  if (!l.rExtrai(1, "emit").empty()) {
    Emit.CNPJ = l.rCampoCNPJCPF();
    Emit.xNome = txt("xNome");
    Emit.xFant = txt("xFant");
    Emit.IE = txt("IE");
    Emit.IM = txt("IM");
    // Selected after the other emit fields because it narrows the reader to the address, where IE
    // and IM are not found.
    if (!l.rExtrai(2, "enderEmit").empty()) {
      // Filled by position, so this order must match the member order of TenderEmit; swapping two
      // strings there would still compile.
      Emit.EnderEmit = {txt("xLgr"), txt("nro"), txt("xCpl"), txt("xBairro"), txt("xMun"), num("CEP")};
    }
  }
  if (!l.rExtrai(1, "dest").empty()) DestCNPJCPF = l.rCampoCNPJCPF();
  if (!l.rExtrai(1, "total").empty()) vCFe = Decimal::fromDouble(LerDecimal(l.rCampo(tcDe2, "vCFe")));
  // Each pass selects infAdic afresh, since the previous pass left the reader inside one obsFisco.
  // k counts from 1, and the first number without an entry ends the loop.
  for (int k = 1;; ++k) {
    if (l.rExtrai(1, "infAdic").empty() || l.rExtrai(2, "obsFisco", k).empty()) break;
    InfAdic.obsFisco.push_back({l.rAtributo("xCampo"), txt("xTexto")});
  }
  // Signature stands beside infCFe and not inside it, so the search must start again from the
  // document.
  l.Grupo = doc;
  if (!l.rExtrai(1, "Signature").empty()) {
    signature.URI = l.rAtributo("URI", "Reference");
    signature.DigestValue = txt("DigestValue");
    signature.SignatureValue = txt("SignatureValue");
    signature.X509Certificate = txt("X509Certificate");
  }
  // Comes last because Clear at the top emptied it. A later AsXMLString then returns exactly the
  // text that was read.
  xmlOriginal_ = valor;
}

bool TCFeCanc::LoadFromFile(const std::string& arquivo) {
  TLeitor l;
  l.CarregarArquivo(arquivo);
  SetXMLString(l.Arquivo.str());
  // Must follow SetXMLString, whose Clear empties NomeArquivo. Errors arrive as exceptions; the
  // result is never false.
  NomeArquivo = arquivo;
  return true;
}

bool TCFeCanc::SaveToFile(const std::string& arquivo) {
  if (arquivo.empty()) return false;
  // The text is obtained before the file is opened, so an exception while generating it leaves an
  // existing file untouched.
  const std::string xml = AsXMLString();
  if (xml.empty() && std::filesystem::exists(arquivo)) return false;
  std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("Não foi possível criar o arquivo " + arquivo);
  f << xml;
  // Flushing here makes a failed write surface as an exception, and NomeArquivo then keeps its
  // former value.
  if (!f.flush()) throw std::runtime_error("Falha ao gravar o arquivo " + arquivo);
  NomeArquivo = arquivo;
  return true;
}

}  // namespace fiscal::cfe::canc
