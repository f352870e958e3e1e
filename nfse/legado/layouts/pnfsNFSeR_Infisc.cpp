/*
 * Fills the NFS-e record from an Infisc document, group by group. LerNFSe_Infisc first looks for
 * the marks of this layout and then hands over to one of the two version readers, which share the
 * helpers for groups, addresses, dates and ISS totals. Grupo moves the reader to an element, and
 * the Campos reads that follow take their text from that current group, so a parent's own fields
 * must be read before going down into a child. A group that is not found leaves its part of the
 * record as it was, while malformed emission dates and some malformed numbers raise an exception.
 */
#include "nfse/legado/layouts/pnfsNFSeR_Infisc.h"

#include <libxml/tree.h>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/legado/layouts/pnfsLeituraCampos.h"

namespace nfse::legado {
namespace {

using fiscal::SomenteNumeros;

// The group `tag` at `nivel` (1 from the whole document), now the current group.
bool Grupo(TNFSeR& r, int nivel, std::string_view tag, int item = 1) {
  // Level 1 restarts from the document root each time, so the top groups can be asked for in any
  // order. Level 2 depends on the level 1 group found just before it.
  if (nivel == 1) r.Leitor.FNivel[0] = r.Leitor.Documento();
  return !r.Leitor.rExtrai(nivel, tag, item).empty();
}

// Empty text fails here too, so a field read through this function is mandatory once its group
// exists. A sign or a separator is also refused: "12" passes, "-1" and "1.2" raise the error.
int DigitosDe(std::string_view tag, const std::string& texto) {
  if (texto.empty() || !fiscal::SoDigitos(texto))
    throw fiscal::ERUDaException("Tag <" + std::string(tag) + "> com número inválido: " + texto);
  return ComoInteiro(texto);
}

// dEmi "yyyy-mm-dd" and hEmi "hh:mm" of the current Id group; any other form is an error
// naming the element.
DateTime Emissao(Campos& c) {
  // The two texts are checked by shape first and by value afterwards. For example "2024-05-17"
  // with "14:35" gives the parts 2024, 5, 17 and 14, 35.
  const std::string dia = c.Texto("dEmi");
  const std::string hora = c.Texto("hEmi");
  // A part that is cut short or holds a non-digit becomes -1, so that the isValid checks below
  // refuse it instead of reading a wrong number.
  const auto numero = [](const std::string& t, std::size_t de, std::size_t n) {
    const std::string parte = t.substr(de, n);
    return parte.size() == n && fiscal::SoDigitos(parte) ? ComoInteiro(parte) : -1;
  };
  DateTime d;
  // The length must be exactly 10, which also keeps the substr positions within the text. With
  // another shape d.date stays at its default, and the check that follows relies on that default
  // not being valid.
  if (dia.size() == 10 && dia[4] == '-' && dia[7] == '-')
    d.date = {numero(dia, 0, 4), numero(dia, 5, 2), numero(dia, 8, 2)};
  if (!d.date.isValid()) throw fiscal::ERUDaException("Tag <dEmi> com data inválida: " + dia);
  // Only the first five characters count, so "14:35:20" is accepted and its seconds are dropped.
  if (hora.size() >= 5 && hora[2] == ':') d.time = {numero(hora, 0, 2), numero(hora, 3, 2), 0, 0};
  // The shape is tested again because a time left at its default could pass isValid, and a missing
  // hour would then look like midnight.
  if (hora.size() < 5 || hora[2] != ':' || !d.time.isValid())
    throw fiscal::ERUDaException("Tag <hEmi> com hora inválida: " + hora);
  return d;
}

// The address fields of the current group.
void LerEndereco(Campos& c, TEndereco& e, bool comPais) {
  // The caller must have just selected the address element. The city name is not taken from the
  // document but looked up from cMun, so the name and the code in the record agree. Only version
  // 1.1 passes comPais; for 1.00 the country fields keep what the record held.
  e.Endereco = c.Texto("xLgr");
  e.Numero = c.Texto("nro");
  e.Complemento = c.Texto("xCpl");
  e.Bairro = c.Texto("xBairro");
  e.CodigoMunicipio = c.Texto("cMun");
  e.xMunicipio = CodIBGEToCidade(ComoInteiro(e.CodigoMunicipio));
  e.UF = c.Texto("UF");
  e.CEP = c.Texto("CEP");
  if (comPais) {
    e.CodigoPais = ComoInteiro(SomenteNumeros(c.Texto("cPais")));
    e.xPais = c.Texto("xPais");
  }
}

// CNPJ wins when both are filled; the result is empty when neither is.
std::string CpfOuCnpj(Campos& c) {
  std::string doc = c.Texto("CNPJ");
  return doc.empty() ? c.Texto("CPF") : doc;
}

// Expects the ISS group inside total to be current. Both versions then test ValorIssRetido, which
// comes from vSTISS, to decide whether the tax was withheld.
void LerTotalISS(TNFSeR& r, Campos& c) {
  auto& v = r.NFSe.Servico.Valores;
  v.BaseCalculo = c.Valor("vBCISS");
  v.ValorIss = c.Valor("vISS");
  v.ValorIssRetido = c.Valor("vSTISS");
}

// An element NFS-e, or infNFSe with attributes, anywhere in the document.
bool DocumentoInfisc(const xmlNode* no) {
  // Walks the siblings of each level and goes down into their children, stopping at the first
  // match. A null node gives false.
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    const auto nome = fiscal::NomeLocal(no);
    // libxml2 keeps namespace declarations in nsDef, apart from the ordinary attributes, so both
    // lists are tested. An infNFSe that carries only an xmlns still counts.
    if (nome == "NFS-e" || (nome == "infNFSe" && (no->properties || no->nsDef))) return true;
    if (DocumentoInfisc(no->children)) return true;
  }
  return false;
}

}  // namespace

// When the marks are not found it returns false before anything is written, so the record and
// VersaoXML are left untouched. The version comes from the caller's VersaoNFSe, not from the
// document.
bool LerNFSe_Infisc(TNFSeR& r) {
  if (!DocumentoInfisc(r.Leitor.Documento().No())) return false;
  r.Leitor.Grupo = r.Leitor.Documento();
  return r.VersaoNFSe == ve110 ? LerNFSe_Infisc_V110(r) : LerNFSe_Infisc_V100(r);
}

// Returns true whichever groups were present, so success does not mean that the record is
// complete. The order of the groups matters: total uses the municipality that TomS has put in the
// record.
bool LerNFSe_Infisc_V100(TNFSeR& r) {
  auto& n = r.NFSe;
  Campos c{r};
  bool ok = false;
  r.VersaoXML = "1";
  if (Grupo(r, 1, "Id")) {
    n.CodigoVerificacao = c.Texto("cNFS-e");
    n.NaturezaOperacao = StrToNaturezaOperacao(ok, c.Texto("natOp"));
    n.SeriePrestacao = c.Texto("serie");
    n.Numero = c.Texto("nNFS-e");
    n.Competencia = c.Texto("dEmi");
    n.DataEmissao = Emissao(c);
    n.Servico.CodigoMunicipio = c.Texto("cMunFG");
    n.ChaveNFSe = c.Texto("refNF");
    // Only "S", in either case, marks the note as cancelled. Empty or other text counts as normal.
    n.Status = fiscal::UpperAscii(c.Texto("anulada")) == "S" ? srCancelado : srNormal;
    n.InfID.ID = SomenteNumeros(n.CodigoVerificacao);
    // This is the starting value, taken from cMunFG. It is replaced further down when the ISS
    // turns out to be withheld.
    n.Servico.MunicipioIncidencia = ComoInteiro(n.Servico.CodigoMunicipio);
  }
  if (Grupo(r, 1, "emit")) {
    auto& p = n.PrestadorServico;
    n.Prestador.Cnpj = p.IdentificacaoPrestador.Cnpj = c.Texto("CNPJ");
    p.RazaoSocial = c.Texto("xNome");
    n.Prestador.InscricaoMunicipal = p.IdentificacaoPrestador.InscricaoMunicipal = c.Texto("IM");
    p.NomeFantasia = c.Texto("xFant");
    // In version 1.00 the phone and e-mail belong to the address element, so they are read after
    // going down into it. Version 1.1 reads them from the parent.
    if (Grupo(r, 2, "end")) {
      LerEndereco(c, p.Endereco, false);
      p.Contato.Telefone = c.Texto("fone");
      p.Contato.Email = c.Texto("xEmail");
    }
  }
  if (Grupo(r, 1, "TomS")) {
    auto& t = n.Tomador;
    t.IdentificacaoTomador.CpfCnpj = CpfOuCnpj(c);
    t.RazaoSocial = c.Texto("xNome");
    t.IdentificacaoTomador.InscricaoMunicipal = c.Texto("IM");
    if (Grupo(r, 2, "ender")) {
      LerEndereco(c, t.Endereco, false);
      t.Contato.Telefone = c.Texto("fone");
      t.Contato.Email = c.Texto("xEmail");
    }
  }
  // The items are counted from 1 and the loop ends at the first number with no det. A det without
  // serv is skipped and adds no empty item to the list.
  for (int i = 1; Grupo(r, 1, "det", i); ++i) {
    if (!Grupo(r, 2, "serv")) continue;
    auto& item = n.Servico.ItemServico.New();
    item.Codigo = c.Texto("cServ");
    item.Descricao = c.Texto("xServ");
    // Code and description are joined, so "1401" and "Reparo" give "1401 - Reparo".
    item.Discriminacao = item.Codigo + " - " + item.Descricao;
    item.Quantidade = c.Valor("qTrib");
    item.ValorUnitario = c.Valor("vUnit");
    item.ValorServicos = c.Valor("vServ");
    item.DescontoIncondicionado = c.Valor("vDesc");
    item.BaseCalculo = c.Valor("vBCISS");
    item.Aliquota = c.Real("pISS");
    item.ValorIss = c.Valor("vISS");
    item.ValorIr = c.Valor("vRetIRF");
    item.ValorPis = c.Valor("vRetLei10833-PIS-PASEP");
    item.ValorCofins = c.Valor("vRetLei10833-COFINS");
    item.ValorCsll = c.Valor("vRetLei10833-CSLL");
    item.ValorInss = c.Valor("vRetINSS");
  }
  if (Grupo(r, 1, "total")) {
    auto& v = n.Servico.Valores;
    v.ValorServicos = c.Valor("vServ");
    v.DescontoIncondicionado = c.Valor("vDesc");
    v.ValorLiquidoNfse = c.Valor("vtLiq");
    if (Grupo(r, 2, "ISS")) {
      LerTotalISS(r, c);
      // A withheld ISS moves the incidence to the customer's municipality. With vSTISS 50.00 the
      // code read from cMunFG is overwritten by the customer's cMun; with 0.00 it stays.
      if (v.ValorIssRetido.isPositive()) {
        v.IssRetido = stRetencao;
        n.Servico.MunicipioIncidencia = ComoInteiro(n.Tomador.Endereco.CodigoMunicipio);
      }
    }
  }
  if (Grupo(r, 1, "Observacoes")) n.OutrasInformacoes = c.Texto("xInf");
  return true;
}

// Follows the same path as the 1.00 reader but with more groups and stricter numbers: some fields
// raise an exception when they are not plain digits. It too returns true whichever groups were
// present.
bool LerNFSe_Infisc_V110(TNFSeR& r) {
  auto& n = r.NFSe;
  auto& L = r.Leitor;
  Campos c{r};
  r.VersaoXML = "1.1";
  // infAdicLT is looked up from the whole document, so the current group is set to the root before
  // any Grupo call narrows it. Doing it here also covers a direct call to this function.
  L.Grupo = L.Documento();
  n.Servico.CodigoMunicipio = c.Texto("infAdicLT");
  if (Grupo(r, 1, "Id")) {
    n.Numero = c.Texto("nNFS-e");
    n.CodigoVerificacao = c.Texto("cNFS-e");
    n.SeriePrestacao = c.Texto("serie");
    n.Competencia = c.Texto("dEmi");
    n.ModeloNFSe = c.Texto("mod");
    n.DataEmissao = Emissao(c);
    n.Status = fiscal::UpperAscii(c.Texto("anulada")) == "S" ? srCancelado : srNormal;
    // Two separate flags are kept: anulada drives Status and cancelada drives Cancelada, so one
    // can be set without the other.
    n.Cancelada = fiscal::UpperAscii(c.Texto("cancelada")) == "S" ? snSim : snNao;
    n.MotivoCancelamento = c.Texto("motCanc");
    n.InfID.ID = SomenteNumeros(n.CodigoVerificacao);
    n.ChaveNFSe = c.Texto("refNF");
    // Only "2" means not production; an empty ambienteEmi is taken as production.
    n.Producao = c.Texto("ambienteEmi") == "2" ? snNao : snSim;
  }
  if (Grupo(r, 1, "prest")) {
    auto& p = n.PrestadorServico;
    n.Prestador.Cnpj = c.Texto("CNPJ");
    n.Prestador.InscricaoEstadual = c.Texto("IE");
    p.RazaoSocial = c.Texto("xNome");
    p.NomeFantasia = c.Texto("xFant");
    n.Prestador.InscricaoMunicipal = c.Texto("IM");
    p.IdentificacaoPrestador.Cnpj = n.Prestador.Cnpj;
    p.IdentificacaoPrestador.InscricaoMunicipal = n.Prestador.InscricaoMunicipal;
    p.IdentificacaoPrestador.InscricaoEstadual = n.Prestador.InscricaoEstadual;
    p.Contato.Telefone = c.Texto("fone");
    p.Contato.Email = c.Texto("xEmail");
    const std::string regime = c.Texto("regimeTrib");
    // Any code other than 1, 2 or 3 leaves the regime that the record already held.
    if (regime == "1") n.RegimeEspecialTributacao = retSimplesNacional;
    if (regime == "2") n.RegimeEspecialTributacao = retMicroempresarioEmpresaPP;
    if (regime == "3") n.RegimeEspecialTributacao = retLucroReal;
    if (Grupo(r, 2, "end")) LerEndereco(c, p.Endereco, true);
  }
  if (Grupo(r, 1, "TomS")) {
    auto& t = n.Tomador;
    t.IdentificacaoTomador.CpfCnpj = CpfOuCnpj(c);
    t.RazaoSocial = c.Texto("xNome");
    t.Contato.Email = c.Texto("xEmail");
    t.IdentificacaoTomador.InscricaoEstadual = c.Texto("IE");
    t.IdentificacaoTomador.InscricaoMunicipal = c.Texto("IM");
    t.Contato.Telefone = c.Texto("fone");
    if (Grupo(r, 2, "ender")) LerEndereco(c, t.Endereco, true);
  }
  // Zero marks the municipality as not found yet. The first item with a non-zero localTributacao
  // fixes it and later items are not consulted; a document without items ends with 0.
  n.Servico.MunicipioIncidencia = 0;
  for (int i = 1; Grupo(r, 1, "det", i); ++i) {
    if (!Grupo(r, 2, "serv")) continue;
    // While the mark is still 0, an empty or non-numeric localTributacao stops the whole reading
    // with an exception.
    if (n.Servico.MunicipioIncidencia == 0)
      n.Servico.MunicipioIncidencia = DigitosDe("localTributacao", c.Texto("localTributacao"));
    auto& item = n.Servico.ItemServico.New();
    item.CodServ = c.Texto("cServ");
    item.CodLCServ = c.Texto("cLCServ");
    item.Descricao = c.Texto("xServ");
    item.Discriminacao = item.CodServ + " - " + item.Descricao;
    item.Quantidade = c.Valor("qTrib");
    item.ValorUnitario = c.Valor("vUnit");
    item.ValorTotal = c.Valor("vServ");
    item.ValorServicos = item.ValorTotal;
    item.DescontoIncondicionado = c.Valor("vDesc");
    item.BaseCalculo = c.Valor("vBCISS");
    item.Aliquota = c.Real("pISS");
    item.ValorIss = c.Valor("vISS");
    item.ValorIr = c.Valor("vRetIR");
    item.ValorPis = c.Valor("vRetPISPASEP");
    item.ValorCofins = c.Valor("vRetCOFINS");
    item.ValorCsll = c.Valor("vRetCSLL");
    item.ValorInss = c.Valor("vRetINSS");
    // ISSST is asked for at level 2, like serv, and becomes the current group when found. The
    // fields of serv therefore have to be read before this point.
    if (Grupo(r, 2, "ISSST")) {
      item.AlicotaISSST = c.Valor("pISSST");
      item.ValorISSST = c.Valor("vISSST");
    }
  }
  if (Grupo(r, 1, "despesas")) {
    // The despesas group is kept and put back before each search, so that the i-th despesa is
    // always counted inside it and not from wherever the previous search ended.
    const fiscal::TGrupoXml despesas = L.FNivel[1];
    for (int i = 1;; ++i) {
      L.FNivel[1] = despesas;
      if (L.rExtrai(2, "despesa", i).empty()) break;
      auto& d = n.Despesa.New();
      d.nItemDesp = c.Texto("nItemDesp");
      d.xDesp = c.Texto("xDesp");
      d.dDesp = c.Data("dDesp");
      d.vDesp = c.Valor("vDesp");
    }
  }
  if (Grupo(r, 1, "total")) {
    auto& v = n.Servico.Valores;
    const fiscal::TGrupoXml total = L.FNivel[1];
    v.ValorServicos = c.Valor("vServ");
    v.DescontoIncondicionado = c.Valor("vDesc");
    v.ValorLiquidoNfse = c.Valor("vtLiq");
    v.ValorDespesasNaoTributaveis = c.Valor("vtDespesas");
    if (Grupo(r, 2, "ISS")) {
      LerTotalISS(r, c);
      // Unlike version 1.00, a withheld ISS does not change the place of incidence here; that
      // stays with the items' localTributacao.
      if (v.ValorIssRetido.isPositive()) v.IssRetido = stRetencao;
    }
    // Back to total, since Ret has to be looked for there and not under the ISS group just
    // visited.
    L.FNivel[1] = total;
    if (Grupo(r, 2, "Ret")) {
      v.ValorIr = c.Valor("vRetIR");
      v.ValorPis = c.Valor("vRetPISPASEP");
      v.ValorCofins = c.Valor("vRetCOFINS");
      v.ValorCsll = c.Valor("vRetCSLL");
      v.ValorInss = c.Valor("vRetINSS");
    }
  }
  if (Grupo(r, 1, "transportadora")) {
    auto& t = n.Transportadora;
    t.xNomeTrans = c.Texto("xNomeTrans");
    t.xCpfCnpjTrans = c.Texto("xCpfCnpjTrans");
    t.xInscEstTrans = c.Texto("xInscEstTrans");
    t.xPlacaTrans = c.Texto("xPlacaTrans");
    t.xEndTrans = c.Texto("xEndTrans");
    // Once a transportadora group exists, its municipality, country and freight type must all be
    // plain digits; an empty one raises an exception.
    t.cMunTrans = DigitosDe("cMunTrans", c.Texto("cMunTrans"));
    t.xMunTrans = c.Texto("xMunTrans");
    t.xUFTrans = c.Texto("xUfTrans");
    t.cPaisTrans = DigitosDe("cPaisTrans", c.Texto("cPaisTrans"));
    t.xPaisTrans = c.Texto("xPaisTrans");
    const int frete = DigitosDe("vTipoFreteTrans", c.Texto("vTipoFreteTrans"));
    // DigitosDe has already refused signs, so only the upper bound needs a test before the cast: 0
    // and 1 are accepted, 2 raises the error.
    if (frete > 1) throw fiscal::ERUDaException("Tag <vTipoFreteTrans> com número inválido: " + std::to_string(frete));
    t.vTipoFreteTrans = static_cast<TnfseFrete>(frete);
  }
  if (Grupo(r, 1, "faturas")) {
    const fiscal::TGrupoXml faturas = L.FNivel[1];
    for (int i = 1;; ++i) {
      L.FNivel[1] = faturas;
      if (L.rExtrai(2, "fat", i).empty()) break;
      auto& p = n.CondicaoPagamento.Parcelas.New();
      // The invoice number becomes the instalment number, so a text such as "10/2" is refused.
      p.Parcela = DigitosDe("nFat", c.Texto("nFat"));
      p.DataVencimento = c.Data("dVenc");
      p.Valor = c.Valor("vFat");
    }
  }
  // The text is cleared because the loop appends to it; otherwise a reused record would keep the
  // notes of an earlier document. The pieces are joined with no separator.
  n.OutrasInformacoes.clear();
  for (int i = 1; Grupo(r, 1, "infAdic", i); ++i) n.OutrasInformacoes += fiscal::TextoAparadoDe(L.Grupo.No());
  return true;
}

}  // namespace nfse::legado
