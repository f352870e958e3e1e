/*
 * Builds the XML of one Infisc note by sending its elements, in document order, to the shared
 * Gerador. GerarRps copies the note number into the note's ID and picks the writer for the
 * version; that writer opens the NFS-e and infNFSe groups, runs its group methods and closes both.
 * The item methods also add up the ISS base and value in FdTotBCISS and FdTotISS, which the totals
 * methods read afterwards, so the items have to be written before the totals. The works, carrier,
 * expense and instalment groups are opened only when the note calls for them. Valor and
 * GerarEndereco hold the formatting shared by both versions.
 */
#include "nfse/legado/layouts/pnfsNFSeW_Infisc.h"

#include <cstdio>

#include "fiscal/util/TextoFiscal.h"
#include "nfse/legado/layouts/pnfsLeituraCampos.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse::legado {
namespace {

using fiscal::tcDat;
using fiscal::tcDe2;
using fiscal::tcDe3;
using fiscal::tcInt;
using fiscal::tcStr;

// Addresses keep the municipality code as text, so it is trimmed and turned into a number before
// the lookup. The result carries the state after a slash, the form NomeDaCidade cuts.
std::string Cidade(const std::string& codigo) { return CodIBGEToCidade(ComoInteiro(fiscal::Trim(codigo))); }

// The municipality's name without its "/" and state; empty for an unknown code.
std::string NomeDaCidade(const std::string& codigo) {
  const std::string cidade = Cidade(codigo);
  const auto barra = cidade.find('/');
  // With "Campo Bom/RS" the slash is at position 9 and substr(0, 9) keeps "Campo Bom". A text
  // without a slash gives an empty name, not the text itself.
  return barra == std::string::npos ? std::string() : cidade.substr(0, barra);
}

// Folds the regimes into the three codes of regimeTrib. Whatever is not listed falls to "1",
// including retNenhum and retSimplesNacional, so a new regime needs a line here if it belongs to 2
// or 3.
std::string Regime(TnfseRegimeEspecialTributacao r) {
  if (r == retMicroempresarioEmpresaPP) return "2";
  if (r == retLucroReal || r == retLucroPresumido) return "3";
  return "1";
}

std::string Dia(const DateTime& d) { return rtl::FormatDateTime("yyyy-mm-dd", d.date); }
std::string Hora(const DateTime& d) {
  // "hh:mm" takes five characters and the terminator, so eight bytes are enough for a valid time,
  // and snprintf cuts anything longer instead of overrunning. 9 hours and 5 minutes give "09:05";
  // the seconds are dropped.
  char t[8];
  std::snprintf(t, sizeof t, "%02d:%02d", d.time.hour, d.time.minute);
  return t;
}

}  // namespace

// Single path for two-decimal amounts: the decimal goes over as the text of plain(4) and the field
// type tcDe2 governs how it is written. occ is passed on unchanged as the occurrence argument of
// wCampo, which lets callers choose it per note.
void TNFSeW_Infisc::Valor(const char* tag, int occ, const Decimal& v) {
  Gerador.wCampo(tcDe2, "", tag, 1, 15, occ, v.plain(4));
}

// The street, number, complement, district, municipality (its code and its name, with
// or without the state) and postal code of an address.
void TNFSeW_Infisc::GerarEndereco(const TEndereco& e, bool complemento, bool cidadeComUF) {
  // The caller opens and closes the surrounding group, named "end" for the provider and "ender"
  // for the taker, and adds the country after this call, since the source of the country differs
  // between callers.
  Gerador.wCampo(tcStr, "", "xLgr", 1, 100, 1, e.Endereco);
  Gerador.wCampo(tcStr, "", "nro", 1, 15, 1, e.Numero);
  // Only the 1.1 provider goes without the complement.
  if (complemento) Gerador.wCampo(tcStr, "", "xCpl", 1, 100, 1, e.Complemento);
  Gerador.wCampo(tcStr, "", "xBairro", 1, 100, 1, e.Bairro);
  Gerador.wCampo(tcStr, "", "cMun", 1, 7, 1, e.CodigoMunicipio);
  // Only the 1.00 taker asks for the name with its state. Both forms are looked up from the code,
  // so the name follows CodigoMunicipio and not a name typed into the address.
  Gerador.wCampo(tcStr, "", "xMun", 1, 60, 1, cidadeComUF ? Cidade(e.CodigoMunicipio) : NomeDaCidade(e.CodigoMunicipio));
  Gerador.wCampo(tcStr, "", "UF", 1, 2, 1, e.UF);
  Gerador.wCampo(tcStr, "", "CEP", 1, 8, 1, e.CEP);
}

void TNFSeW_Infisc::GerarRps() {
  // The ID has to be set before the end of the method, where gtAjustarRegistros receives it. Any
  // ID the note already had is overwritten by its number.
  NFSe->InfID.ID = NFSe->Numero;
  // ProvedorToVersaoNFSe gives ve100 for proInfisc and ve110 for proInfiscv11. Any other value,
  // ve200 included, also takes the 1.1 branch.
  if (VersaoNFSe == ve100)
    GerarXML_V100();
  else
    GerarXML_V110();
  Gerador.gtAjustarRegistros(NFSe->InfID.ID);
}

// ---- version 1.00 ---------------------------------------------------------------------

void TNFSeW_Infisc::GerarXML_V100() {
  const auto& n = *NFSe;
  // Set before the first wGrupo, since elements written earlier would not get this prefix.
  Gerador.Prefixo = Prefixo4;
  Gerador.wGrupo("NFS-e");
  // The version attribute travels inside the group name; the closing call further down names the
  // bare element only.
  Gerador.wGrupo("infNFSe versao=\"1.00\"");
  GerarId_V100();
  GerarEmit_V100();
  GerarTomS_V100();
  if (EmpreitadaGlobalToStr(n.EmpreitadaGlobal) == "1") GerarDadosDaObra();
  if (!n.Transportadora.xCpfCnpjTrans.empty()) GerarTransportadora();
  // Has to come before GerarTotal_V100, which reads the sums this call leaves in FdTotBCISS and
  // FdTotISS.
  GerarDet_V100();
  GerarTotal_V100();
  if (n.CondicaoPagamento.Parcelas.Count() > 0) GerarCobr_V100();
  // Trim serves only the test, so a text made of blanks opens no group. The text written is the
  // untrimmed one, cut to its first 100 characters; Utf8Copy counts from 1 and does not split an
  // accented letter.
  if (!fiscal::Trim(n.OutrasInformacoes).empty()) {
    Gerador.wGrupo("Observacoes");
    Gerador.wCampo(tcStr, "", "xinf", 1, 100, 1, rtl::Utf8Copy(n.OutrasInformacoes, 1, 100));
    Gerador.wGrupo("/Observacoes");
  }
  Gerador.wGrupo("/infNFSe");
  Gerador.wGrupo("/NFS-e");
}

void TNFSeW_Infisc::GerarId_V100() {
  const auto& n = *NFSe;
  Gerador.wGrupo("Id");
  // Characters 31 to 39 of the key, the last nine of a 39-character one. The size test is needed
  // because substr throws when the start lies beyond the end; a key of 30 characters or fewer
  // gives an empty text.
  Gerador.wCampo(tcStr, "", "cNFS-e", 1, 9, 1, n.ChaveNFSe.size() > 30 ? n.ChaveNFSe.substr(30, 9) : std::string());
  Gerador.wCampo(tcStr, "", "natOp", 1, 50, 1, NaturezaOperacaoToStr(n.NaturezaOperacao));
  Gerador.wCampo(tcStr, "", "mod", 1, 2, 1, n.ModeloNFSe);
  Gerador.wCampo(tcStr, "", "serie", 1, 3, 1, n.SeriePrestacao);
  Gerador.wCampo(tcStr, "", "nNFS-e", 1, 9, 1, n.Numero);
  Gerador.wCampo(tcStr, "", "dEmi", 1, 10, 1, Dia(n.DataEmissao));
  Gerador.wCampo(tcStr, "", "hEmi", 1, 10, 1, Hora(n.DataEmissao));
  Gerador.wCampo(tcStr, "", "tpNF", 1, 1, 1, "1");
  // The municipality of the service, not MunicipioIncidencia, which in this version appears only
  // as the taker's Praca.
  Gerador.wCampo(tcStr, "", "cMunFG", 1, 7, 1, n.Servico.CodigoMunicipio);
  Gerador.wCampo(tcStr, "", "refNF", 1, 39, 1, n.ChaveNFSe);
  Gerador.wCampo(tcStr, "", "tpEmis", 1, 1, 1, TipoEmissaoToStr(n.TipoEmissao));
  // Fixed in version 1.00; the 1.1 writer sends the note's Cancelada in its own element instead.
  Gerador.wCampo(tcStr, "", "anulada", 1, 1, 1, "N");
  Gerador.wGrupo("/Id");
}

void TNFSeW_Infisc::GerarEmit_V100() {
  const auto& n = *NFSe;
  const auto& p = n.PrestadorServico;
  const auto& e = p.Endereco;
  Gerador.wGrupo("emit");
  // The provider's data comes from two records: Prestador has the CNPJ and municipal registration,
  // PrestadorServico the names, address and contact. Both must be filled for a complete group.
  Gerador.wCampo(tcStr, "", "CNPJ", 1, 14, 1, n.Prestador.Cnpj);
  Gerador.wCampo(tcStr, "", "xNome", 1, 100, 1, p.RazaoSocial);
  Gerador.wCampo(tcStr, "", "xFant", 1, 60, 1, p.NomeFantasia);
  Gerador.wCampo(tcStr, "", "IM", 1, 15, 1, n.Prestador.InscricaoMunicipal);
  Gerador.wGrupo("end");
  GerarEndereco(e, true, false);
  Gerador.wCampo(tcInt, "", "cPais", 1, 100, 1, std::to_string(e.CodigoPais));
  Gerador.wCampo(tcStr, "", "xPais", 1, 100, 1, e.xPais);
  Gerador.wCampo(tcStr, "", "fone", 1, 100, 1, p.Contato.Telefone);
  Gerador.wGrupo("/end");
  Gerador.wCampo(tcStr, "", "regimeTrib", 1, 1, 1, Regime(n.RegimeEspecialTributacao));
  Gerador.wGrupo("/emit");
}

void TNFSeW_Infisc::GerarTomS_V100() {
  const auto& n = *NFSe;
  const auto& t = n.Tomador;
  const auto& e = t.Endereco;
  const std::string& doc = t.IdentificacaoTomador.CpfCnpj;
  Gerador.wGrupo("TomS");
  // The test counts raw characters, so the document has to arrive as digits only: 11 characters
  // make a CPF, and anything else, an empty document included, goes out as CNPJ.
  if (doc.size() == 11)
    Gerador.wCampo(tcStr, "", "CPF", 1, 11, 1, doc);
  else
    Gerador.wCampo(tcStr, "", "CNPJ", 1, 14, 1, doc);
  Gerador.wCampo(tcStr, "", "xNome", 1, 100, 1, t.RazaoSocial);
  Gerador.wGrupo("ender");
  GerarEndereco(e, true, true);
  // Version 1.00 writes country 1058, Brasil, for the taker whatever its address says;
  // GerarTomS_V110 takes both fields from the address.
  Gerador.wCampo(tcStr, "", "cPais", 1, 4, 1, "1058");
  Gerador.wCampo(tcStr, "", "xPais", 1, 100, 1, "Brasil");
  Gerador.wCampo(tcStr, "", "fone", 1, 100, 1, t.Contato.Telefone);
  Gerador.wGrupo("/ender");
  Gerador.wCampo(tcStr, "", "xEmail", 1, 100, 1, t.Contato.Email);
  Gerador.wCampo(tcStr, "", "IM", 1, 15, 1, t.IdentificacaoTomador.InscricaoMunicipal);
  // Zero means that no municipality was given, and Praca is then left out. Code 4303905 gets a
  // fixed name joined to the state by a hyphen instead of the looked-up one.
  if (const int incidencia = n.Servico.MunicipioIncidencia; incidencia != 0)
    Gerador.wCampo(tcStr, "", "Praca", 1, 60, 1, incidencia == 4303905 ? std::string("Campo Bom-RS") : CodIBGEToCidade(incidencia));
  Gerador.wGrupo("/TomS");
}

void TNFSeW_Infisc::GerarDet_V100() {
  const auto& n = *NFSe;
  // Occurrence argument for vBCISS, pISS and vISS of every item: 1 when either the regime or the
  // opting flag says Simples Nacional, 0 otherwise. It is worked out once because it depends on
  // the note and not on the item.
  const int S = n.RegimeEspecialTributacao == retSimplesNacional || n.OptanteSimplesNacional == snSim ? 1 : 0;
  // The sums are members and outlive a generation, so without this reset a second note from the
  // same writer would start from the first one's totals.
  FdTotBCISS = {};
  FdTotISS = {};
  // Each retention with its label, where the item or the note has one.
  const auto retencao = [&](const char* rotuloTag, const char* rotulo, const char* tag, const Decimal& v) {
    // Zero and negative values write neither the label nor the amount, so the two elements come as
    // a pair or not at all.
    if (!v.isPositive()) return;
    Gerador.wCampo(tcStr, "", rotuloTag, 1, 2, 1, rotulo);
    Valor(tag, 1, v);
  };
  std::size_t i = 0;
  for (const auto& item : n.Servico.ItemServico) {
    Gerador.wGrupo("det");
    Gerador.wCampo(tcStr, "", "nItem", 1, 2, 1, std::to_string(++i));
    Gerador.wGrupo("serv");
    Gerador.wCampo(tcStr, "", "cServ", 1, 2, 1, item.CodServ);
    std::string descricao = item.Descricao;
    // The list item belongs to the note, so each of its items gets the same suffix: "Reforma" with
    // list item 7.02 becomes "Reforma (Class.: 7.02)".
    if (!n.Servico.ItemListaServico.empty()) descricao += " (Class.: " + n.Servico.ItemListaServico + ")";
    Gerador.wCampo(tcStr, "", "xServ", 1, 120, 1, descricao);
    Gerador.wCampo(tcStr, "", "uTrib", 1, 6, 1, "UN");
    Valor("qTrib", 1, item.Quantidade);
    // Bypasses Valor because the unit price uses the field type tcDe3 instead of tcDe2.
    Gerador.wCampo(tcDe3, "", "vUnit", 1, 15, 1, item.ValorUnitario.plain(4));
    Valor("vServ", 0, item.ValorServicos);
    Valor("vDesc", 0, item.DescontoIncondicionado);
    Valor("vBCISS", S, item.BaseCalculo);
    Gerador.wCampo(tcDe2, "", "pISS", 1, 15, S, item.Aliquota);
    Valor("vISS", S, item.ValorIss);
    // The INSS retention of an item has no label element in this version, so it does not go
    // through retencao; in the totals it does have one.
    if (item.ValorInss.isPositive()) Valor("vRetINSS", 1, item.ValorInss);
    retencao("xRetIRF", "Retenção IRRF", "vRetIRF", item.ValorIr);
    retencao("xRetLei10833-PIS-PASEP", "Retenção PIS", "vRetLei10833-PIS-PASEP", item.ValorPis);
    retencao("xRetLei10833-COFINS", "Retenção COFINS", "vRetLei10833-COFINS", item.ValorCofins);
    retencao("xRetLei10833-CSLL", "Retenção CSLL", "vRetLei10833-CSLL", item.ValorCsll);
    Gerador.wGrupo("/serv");
    // A sibling of serv inside det, which is why serv is closed first.
    if (item.ValorISSST.isPositive()) {
      Gerador.wGrupo("ISSST");
      Valor("vISSST", 0, item.ValorISSST);
      Gerador.wGrupo("/ISSST");
    }
    Gerador.wGrupo("/det");
    // Summed for every item whatever S is, so the totals are complete even where the item's own
    // fields went out with occurrence 0. Two items with bases 100.00 and 50.00 give a total of
    // 150.00.
    FdTotBCISS = FdTotBCISS + item.BaseCalculo;
    FdTotISS = FdTotISS + item.ValorIss;
  }
}

void TNFSeW_Infisc::GerarTotal_V100() {
  const auto& v = NFSe->Servico.Valores;
  Gerador.wGrupo("total");
  Valor("vServ", 0, v.ValorServicos);
  Valor("vDesc", 0, v.DescontoIncondicionado);
  // In version 1.00 both elements carry the net value; the 1.1 totals put the gross service value
  // in vtNF.
  Valor("vtNF", 1, v.ValorLiquidoNfse);
  Valor("vtLiq", 1, v.ValorLiquidoNfse);
  // The sum decides whether the group exists, and retencao then decides on each tax. With 15.00 of
  // IR and the rest at zero, Ret holds only the IRRF label and value.
  if ((v.ValorIr + v.ValorPis + v.ValorCofins + v.ValorCsll + v.ValorInss).isPositive()) {
    Gerador.wGrupo("Ret");
    const auto retencao = [&](const char* rotuloTag, const char* rotulo, const char* tag, const Decimal& d) {
      if (!d.isPositive()) return;
      Gerador.wCampo(tcStr, "", rotuloTag, 1, 2, 1, rotulo);
      Valor(tag, 1, d);
    };
    retencao("xRetIRF", "Retenção IRRF", "vRetIRF", v.ValorIr);
    retencao("xRetLei10833-PIS-PASEP", "Retenção PIS", "vRetLei10833-PIS-PASEP", v.ValorPis);
    retencao("xRetLei10833-COFINS", "Retenção COFINS", "vRetLei10833-COFINS", v.ValorCofins);
    retencao("xRetLei10833-CSLL", "Retenção CSLL", "vRetLei10833-CSLL", v.ValorCsll);
    retencao("xRetINSS", "Retenção INSS", "vRetINSS", v.ValorInss);
    Gerador.wGrupo("/Ret");
  }
  Gerador.wGrupo("ISS");
  // Base and value come from the items just written, not from Valores; only the withheld ISS is
  // read from the note's own totals.
  Valor("vBCISS", 0, FdTotBCISS);
  Valor("vISS", 0, FdTotISS);
  Valor("vSTISS", 0, v.ValorIssRetido);
  Gerador.wGrupo("/ISS");
  Gerador.wGrupo("/total");
}

// The caller checks that there are instalments, so cobr is not written empty. nDup is the number
// stored in the instalment, not a counter.
void TNFSeW_Infisc::GerarCobr_V100() {
  Gerador.wGrupo("cobr");
  for (const auto& p : NFSe->CondicaoPagamento.Parcelas) {
    Gerador.wGrupo("dup");
    Gerador.wCampo(tcStr, "", "nDup", 1, 9, 1, std::to_string(p.Parcela));
    Gerador.wCampo(tcDat, "", "dVenc", 1, 15, 1, p.DataVencimento, "Data de emissão");
    Valor("vDup", 1, p.Valor);
    Gerador.wCampo(tcStr, "", "bBol", 1, 1, 1, "2");
    Gerador.wGrupo("/dup");
  }
  Gerador.wGrupo("/cobr");
}

// ---- version 1.1 ----------------------------------------------------------------------

void TNFSeW_Infisc::GerarXML_V110() {
  const auto& n = *NFSe;
  Gerador.Prefixo = Prefixo4;
  Gerador.wGrupo("NFS-e");
  Gerador.wGrupo("infNFSe versao=\"1.1\"");
  // Same order of work as in version 1.00, with the expenses added between the items and the
  // totals. GerarDet_V110 must likewise run before GerarTotal_V110.
  GerarId_V110();
  GerarPrest_V110();
  GerarTomS_V110();
  if (EmpreitadaGlobalToStr(n.EmpreitadaGlobal) == "1") GerarDadosDaObra();
  if (!n.Transportadora.xCpfCnpjTrans.empty()) GerarTransportadora();
  GerarDet_V110();
  if (n.Despesa.Count() > 0) GerarDespesas();
  GerarTotal_V110();
  if (n.CondicaoPagamento.Parcelas.Count() > 0) GerarFaturas_V110();
  // Passed even when the municipality is 0, unlike Praca in version 1.00.
  Gerador.wCampo(tcStr, "", "infAdicLT", 1, 100, 1, std::to_string(n.Servico.MunicipioIncidencia));
  const std::string& texto = n.OutrasInformacoes;
  const std::size_t tamanho = rtl::Utf8Length(texto);
  // Splits the text into one infAdic per 250 characters. The length is counted in characters, like
  // the copy, and p + 1 turns the zero-based offset into the copy's one-based start: 600
  // characters give pieces from 1, 251 and 501, the last with 100. An empty text writes no
  // element.
  for (std::size_t p = 0; p < tamanho; p += 250)
    Gerador.wCampo(tcStr, "", "infAdic", 1, 100, 1, rtl::Utf8Copy(texto, p + 1, 250));
  Gerador.wGrupo("/infNFSe");
  Gerador.wGrupo("/NFS-e");
}

void TNFSeW_Infisc::GerarId_V110() {
  const auto& n = *NFSe;
  Gerador.wGrupo("Id");
  Gerador.wCampo(tcStr, "", "cNFS-e", 1, 9, 1, n.ChaveNFSe.size() > 30 ? n.ChaveNFSe.substr(30, 9) : std::string());
  Gerador.wCampo(tcStr, "", "mod", 1, 2, 1, n.ModeloNFSe);
  Gerador.wCampo(tcStr, "", "serie", 1, 3, 1, n.SeriePrestacao);
  Gerador.wCampo(tcStr, "", "nNFS-e", 1, 9, 1, n.Numero);
  Gerador.wCampo(tcStr, "", "dEmi", 1, 10, 1, Dia(n.DataEmissao));
  Gerador.wCampo(tcStr, "", "hEmi", 1, 10, 1, Hora(n.DataEmissao));
  Gerador.wCampo(tcStr, "", "tpNF", 1, 1, 1, "1");
  Gerador.wCampo(tcStr, "", "refNF", 1, 39, 1, n.ChaveNFSe);
  Gerador.wCampo(tcStr, "", "tpEmis", 1, 1, 1, TipoEmissaoToStr(n.TipoEmissao));
  // SimNaoToLetra gives S or N here, while ambienteEmi below uses SimNaoToStr, which gives 1 or 2
  // for the same type.
  Gerador.wCampo(tcStr, "", "cancelada", 1, 1, 1, SimNaoToLetra(n.Cancelada));
  Gerador.wCampo(tcStr, "", "canhoto", 1, 1, 1, CanhotoToStr(n.Canhoto));
  // Providers of this municipality go without the three elements inside. The codes are compared as
  // text, so one with blanks around it, or an empty one, counts as different and the elements are
  // written.
  if (n.PrestadorServico.Endereco.CodigoMunicipio != "4308607") {
    Gerador.wCampo(tcStr, "", "ambienteEmi", 1, 1, 1, SimNaoToStr(n.Producao));
    Gerador.wCampo(tcStr, "", "formaEmi", 1, 1, 1, "2");
    Gerador.wCampo(tcStr, "", "empreitadaGlobal", 1, 1, 1, EmpreitadaGlobalToStr(n.EmpreitadaGlobal));
  }
  Gerador.wGrupo("/Id");
}

void TNFSeW_Infisc::GerarPrest_V110() {
  const auto& n = *NFSe;
  const auto& p = n.PrestadorServico;
  const auto& e = p.Endereco;
  Gerador.wGrupo("prest");
  Gerador.wCampo(tcStr, "", "CNPJ", 1, 14, 1, n.Prestador.Cnpj);
  Gerador.wCampo(tcStr, "", "xNome", 1, 100, 1, p.RazaoSocial);
  Gerador.wCampo(tcStr, "", "xFant", 1, 60, 1, p.NomeFantasia);
  Gerador.wCampo(tcStr, "", "IM", 1, 15, 1, n.Prestador.InscricaoMunicipal);
  Gerador.wCampo(tcStr, "", "xEmail", 1, 50, 1, p.Contato.Email);
  Gerador.wGrupo("end");
  // Country inside "end" and phone after it: the 1.1 provider group places the phone outside the
  // address, where 1.00 has it inside.
  GerarEndereco(e, false, false);
  Gerador.wCampo(tcInt, "", "cPais", 1, 100, 1, std::to_string(e.CodigoPais));
  Gerador.wCampo(tcStr, "", "xPais", 1, 100, 1, e.xPais);
  Gerador.wGrupo("/end");
  Gerador.wCampo(tcStr, "", "fone", 1, 100, 1, p.Contato.Telefone);
  Gerador.wCampo(tcStr, "", "IE", 1, 15, 1, n.Prestador.InscricaoEstadual);
  Gerador.wCampo(tcStr, "", "regimeTrib", 1, 1, 1, Regime(n.RegimeEspecialTributacao));
  Gerador.wGrupo("/prest");
}

// Differs from the 1.00 taker in that the country comes from the address, the state registration
// is added, the phone follows the closed address and there is no Praca.
void TNFSeW_Infisc::GerarTomS_V110() {
  const auto& t = NFSe->Tomador;
  const auto& e = t.Endereco;
  const std::string& doc = t.IdentificacaoTomador.CpfCnpj;
  Gerador.wGrupo("TomS");
  if (doc.size() == 11)
    Gerador.wCampo(tcStr, "", "CPF", 1, 11, 1, doc);
  else
    Gerador.wCampo(tcStr, "", "CNPJ", 1, 14, 1, doc);
  Gerador.wCampo(tcStr, "", "xNome", 1, 100, 1, t.RazaoSocial);
  Gerador.wGrupo("ender");
  GerarEndereco(e, true, false);
  Gerador.wCampo(tcInt, "", "cPais", 1, 100, 1, std::to_string(e.CodigoPais));
  Gerador.wCampo(tcStr, "", "xPais", 1, 100, 1, e.xPais);
  Gerador.wGrupo("/ender");
  Gerador.wCampo(tcStr, "", "xEmail", 1, 100, 0, t.Contato.Email);
  Gerador.wCampo(tcStr, "", "IE", 1, 15, 1, t.IdentificacaoTomador.InscricaoEstadual);
  Gerador.wCampo(tcStr, "", "IM", 1, 15, 1, t.IdentificacaoTomador.InscricaoMunicipal);
  Gerador.wCampo(tcStr, "", "fone", 1, 100, 0, t.Contato.Telefone);
  Gerador.wGrupo("/TomS");
}

void TNFSeW_Infisc::GerarDet_V110() {
  const auto& n = *NFSe;
  // R and T split the items by how the ISS is due: normal writes the ISS fields inside serv,
  // retention writes the ISSST group after it. stSubstituicao sets neither, so such a note has no
  // ISS fields in its items and no ISS group in its totals.
  const bool R = n.Servico.Valores.IssRetido == stNormal;
  const bool T = n.Servico.Valores.IssRetido == stRetencao;
  // Occurrence argument for the item's ISS fields: 0 for Simples Nacional and 1 otherwise. It
  // looks only at the regime and runs opposite to S in GerarDet_V100, so the two are not
  // interchangeable.
  const int N = n.RegimeEspecialTributacao == retSimplesNacional ? 0 : 1;
  FdTotBCISS = {};
  FdTotISS = {};
  // A retention's base, rate and value, where the item has the value.
  const auto retencao = [&](const char* base, const Decimal& vb, const char* taxa, const Decimal& vt,
                            const char* tag, const Decimal& v) {
    // The value alone decides: a base or rate without a positive value is not written.
    if (!v.isPositive()) return;
    Valor(base, 1, vb);
    Valor(taxa, 1, vt);
    Valor(tag, 1, v);
  };
  std::size_t i = 0;
  for (const auto& item : n.Servico.ItemServico) {
    Gerador.wGrupo("det");
    Gerador.wCampo(tcStr, "", "nItem", 1, 2, 1, std::to_string(++i));
    Gerador.wGrupo("serv");
    Gerador.wCampo(tcStr, "", "cServ", 1, 2, 1, item.CodServ);
    Gerador.wCampo(tcStr, "", "cLCServ", 1, 4, 1, item.CodLCServ);
    Gerador.wCampo(tcStr, "", "xServ", 1, 120, 1, item.Descricao);
    Gerador.wCampo(tcStr, "", "localTributacao", 1, 4, 1, std::to_string(n.Servico.MunicipioIncidencia));
    Gerador.wCampo(tcStr, "", "localVerifResServ", 1, 4, 1, "1");
    Gerador.wCampo(tcStr, "", "uTrib", 1, 6, 1, item.Unidade);
    Valor("qTrib", 1, item.Quantidade);
    Valor("vUnit", 1, item.ValorUnitario);
    Valor("vServ", 0, item.ValorServicos);
    Valor("vDesc", 0, item.DescontoIncondicionado);
    Valor("vDed", 0, item.vDed);
    if (R) {
      Valor("vBCISS", N, item.BaseCalculo);
      Gerador.wCampo(tcDe2, "", "pISS", 1, 15, N, item.Aliquota);
      Valor("vISS", N, item.ValorIss);
      // Only notes with normal ISS add to the sums. Under retention they stay at zero, and the
      // totals use the service value instead.
      FdTotBCISS = FdTotBCISS + item.BaseCalculo;
      FdTotISS = FdTotISS + item.ValorIss;
    }
    retencao("vBCINSS", item.vBCINSS, "pRetINSS", item.pRetINSS, "vRetINSS", item.ValorInss);
    Valor("vRed", 0, item.vRed);
    retencao("vBCRetIR", item.vBCRetIR, "pRetIR", item.pRetIR, "vRetIR", item.ValorIr);
    retencao("vBCCOFINS", item.vBCCOFINS, "pRetCOFINS", item.pRetCOFINS, "vRetCOFINS", item.ValorCofins);
    retencao("vBCCSLL", item.vBCCSLL, "pRetCSLL", item.pRetCSLL, "vRetCSLL", item.ValorCsll);
    retencao("vBCPISPASEP", item.vBCPISPASEP, "pRetPISPASEP", item.pRetPISPASEP, "vRetPISPASEP", item.ValorPis);
    Gerador.wGrupo("/serv");
    if (T) {
      Gerador.wGrupo("ISSST");
      // The base under retention is the item's full service value, not BaseCalculo; vBCSTISS in
      // the totals follows the same choice.
      Valor("vBCST", 1, item.ValorServicos);
      Valor("pISSST", 1, item.AlicotaISSST);
      Valor("vISSST", 1, item.ValorISSST);
      Gerador.wGrupo("/ISSST");
    }
    Gerador.wGrupo("/det");
  }
}

// Each expense brings its own item number. The total vtDespesas is not summed here but read from
// ValorDespesasNaoTributaveis, so the note must keep the two in agreement.
void TNFSeW_Infisc::GerarDespesas() {
  Gerador.wGrupo("despesas");
  for (const auto& d : NFSe->Despesa) {
    Gerador.wGrupo("despesa");
    Gerador.wCampo(tcStr, "", "nItemDesp", 1, 100, 1, d.nItemDesp);
    Gerador.wCampo(tcStr, "", "xDesp", 1, 100, 1, d.xDesp);
    Gerador.wCampo(tcDat, "", "dDesp", 1, 15, 1, d.dDesp, "Data de emissão");
    Valor("vDesp", 1, d.vDesp);
    Gerador.wGrupo("/despesa");
  }
  Gerador.wGrupo("/despesas");
}

void TNFSeW_Infisc::GerarTotal_V110() {
  const auto& n = *NFSe;
  const auto& v = n.Servico.Valores;
  Gerador.wGrupo("total");
  Valor("vServ", 0, v.ValorServicos);
  Valor("vDesc", 0, v.DescontoIncondicionado);
  Valor("vtNF", 1, v.ValorServicos);
  Valor("vtLiq", 1, v.ValorLiquidoNfse);
  // Same test as in 1.00, but the amounts have no labels and all five are passed to Valor, each
  // with its occurrence argument.
  if ((v.ValorIr + v.ValorPis + v.ValorCofins + v.ValorCsll + v.ValorInss).isPositive()) {
    Gerador.wGrupo("Ret");
    Valor("vRetIR", 0, v.ValorIr);
    Valor("vRetPISPASEP", 0, v.ValorPis);
    Valor("vRetCOFINS", 0, v.ValorCofins);
    Valor("vRetCSLL", 0, v.ValorCsll);
    Valor("vRetINSS", 1, v.ValorInss);
    Gerador.wGrupo("/Ret");
  }
  // This is the net value of the note, not a sum of the instalments.
  if (n.CondicaoPagamento.Parcelas.Count() > 0) Valor("vtLiqFaturas", 1, v.ValorLiquidoNfse);
  if (v.ValorDespesasNaoTributaveis.isPositive()) Valor("vtDespesas", 1, v.ValorDespesasNaoTributaveis);
  // Mirrors the split by R and T in GerarDet_V110. The normal branch reads the sums of the items,
  // so changing the condition in one method calls for the same change in the other.
  if (v.IssRetido == stRetencao) {
    Gerador.wGrupo("ISS");
    Valor("vBCSTISS", 1, v.ValorServicos);
    Valor("vSTISS", 1, v.ValorIssRetido);
    Gerador.wGrupo("/ISS");
  } else if (v.IssRetido == stNormal) {
    Gerador.wGrupo("ISS");
    Valor("vBCISS", 0, FdTotBCISS);
    Valor("vISS", 0, FdTotISS);
    Gerador.wGrupo("/ISS");
  }
  Gerador.wGrupo("/total");
}

void TNFSeW_Infisc::GerarFaturas_V110() {
  Gerador.wGrupo("faturas");
  std::size_t i = 0;
  for (const auto& p : NFSe->CondicaoPagamento.Parcelas) {
    Gerador.wGrupo("fat");
    // nItem counts the entries from 1 while nFat keeps the instalment's own number: instalments 3
    // and 4 alone go out as items 1 and 2.
    Gerador.wCampo(tcStr, "", "nItem", 1, 15, 1, std::to_string(++i));
    Gerador.wCampo(tcStr, "", "nFat", 1, 15, 1, std::to_string(p.Parcela));
    Gerador.wCampo(tcDat, "", "dVenc", 1, 15, 1, p.DataVencimento, "Data de emissão");
    Valor("vFat", 1, p.Valor);
    Gerador.wGrupo("/fat");
  }
  Gerador.wGrupo("/faturas");
}

// ---- both versions --------------------------------------------------------------------

void TNFSeW_Infisc::GerarDadosDaObra() {
  const auto& c = NFSe->ConstrucaoCivil;
  Gerador.wGrupo("dadosDaObra");
  Gerador.wCampo(tcStr, "", "xLogObra", 1, 100, 1, c.LogradouroObra);
  Gerador.wCampo(tcStr, "", "xComplObra", 1, 100, 1, c.ComplementoObra);
  Gerador.wCampo(tcStr, "", "vNumeroObra", 1, 6, 1, c.NumeroObra);
  Gerador.wCampo(tcStr, "", "xBairroObra", 1, 100, 1, c.BairroObra);
  Gerador.wCampo(tcStr, "", "xCepObra", 1, 8, 1, c.CEPObra);
  Gerador.wCampo(tcStr, "", "cCidadeObra", 1, 7, 1, c.CodigoMunicipioObra);
  Gerador.wCampo(tcStr, "", "xCidadeObra", 1, 60, 1, NomeDaCidade(c.CodigoMunicipioObra));
  Gerador.wCampo(tcStr, "", "xUfObra", 1, 2, 1, c.UFObra);
  Gerador.wCampo(tcInt, "", "cPaisObra", 1, 100, 1, std::to_string(c.CodigoPaisObra));
  Gerador.wCampo(tcStr, "", "xPaisObra", 1, 100, 1, c.xPaisObra);
  Gerador.wCampo(tcStr, "", "numeroArt", 1, 12, 0, c.Art);
  Gerador.wCampo(tcStr, "", "numeroCei", 1, 12, 0, c.nCei);
  Gerador.wCampo(tcStr, "", "numeroProj", 1, 15, 0, c.nProj);
  Gerador.wCampo(tcStr, "", "numeroMatri", 1, 15, 0, c.nMatri);
  Gerador.wGrupo("/dadosDaObra");
}

// Both versions call this only when the carrier has a document number, so a carrier known by name
// alone is not written. The city name is taken as given, with no lookup by code.
void TNFSeW_Infisc::GerarTransportadora() {
  const auto& t = NFSe->Transportadora;
  Gerador.wGrupo("transportadora");
  Gerador.wCampo(tcStr, "", "xNomeTrans", 1, 100, 1, t.xNomeTrans);
  Gerador.wCampo(tcStr, "", "xCpfCnpjTrans", 1, 14, 1, t.xCpfCnpjTrans);
  Gerador.wCampo(tcStr, "", "xInscEstTrans", 1, 15, 1, t.xInscEstTrans);
  Gerador.wCampo(tcStr, "", "xPlacaTrans", 1, 7, 1, t.xPlacaTrans);
  Gerador.wCampo(tcStr, "", "xEndTrans", 1, 100, 1, t.xEndTrans);
  Gerador.wCampo(tcInt, "", "cMunTrans", 1, 7, 1, std::to_string(t.cMunTrans));
  Gerador.wCampo(tcStr, "", "xMunTrans", 1, 60, 1, t.xMunTrans);
  Gerador.wCampo(tcStr, "", "xUfTrans", 1, 2, 1, t.xUFTrans);
  Gerador.wCampo(tcInt, "", "cPaisTrans", 1, 4, 1, std::to_string(t.cPaisTrans));
  Gerador.wCampo(tcStr, "", "xPaisTrans", 1, 100, 1, t.xPaisTrans);
  Gerador.wCampo(tcInt, "", "vTipoFreteTrans", 1, 1, 1, TipoFreteToStr(t.vTipoFreteTrans));
  Gerador.wGrupo("/transportadora");
}

}  // namespace nfse::legado
