/*
 * Fills the service-invoice record from the second ABRASF layout, for an RPS and for a returned
 * NFS-e. The RPS reader walks from the document to the declaration and its sections at fixed
 * levels. The NFS-e reader first finds InfNfse, then the declaration inside it, and computes the
 * level of the sections from whether a declaration exists. Helpers read the service, competence
 * and RPS date in the ways the providers differ. Order matters: totals of the note come before the
 * service, which keeps them, and the provider's address comes before the taker, which may borrow
 * its state.
 */
#include "nfse/legado/layouts/pnfsNFSeR_ABRASFv2.h"

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/util/TextoFiscal.h"
#include "nfse/legado/layouts/pnfsLeituraCampos.h"
#include "nfse/legado/layouts/pnfsEmProvedores.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse::legado {
namespace {

using fiscal::tcDat;
using fiscal::tcDatHor;
using fiscal::tcInt;
using fiscal::tcStr;

// "DD/MM/YYYY" and "DD/MM/YYYY hh:nn:ss", the Brazilian forms; empty for no date.
std::string TextoData(const DateTime& d) { return d.isNull() ? std::string() : rtl::FormatDateTime("DD/MM/YYYY", d.date); }
std::string TextoDataHora(const DateTime& d) {
  return d.isNull() ? std::string() : rtl::FormatDateTime("DD/MM/YYYY hh:nn:ss", d);
}

// The competence as each provider keeps it.
std::string Competencia(TNFSeR& r, Campos& c) {
  // The RPS reader calls this directly; the NFS-e reader goes through CompetenciaNfse, which
  // handles proSigCorp itself, so the proSigCorp case below applies to an RPS.
  const TnfseProvedor p = r.Provedor;
  if (p == ProTecnos) return TextoDataHora(fiscal::VarToDateTime(r.Leitor.rCampo(tcDatHor, "Competencia")));
  if (Em(p, {proSigCorp, proSimplISSv2})) return TextoData(c.Data("Competencia"));
  const std::string t = c.Texto("Competencia");
  if (p == proAdm) {
    // A year-month-day competence as the month's name and the year; anything else as read.
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
      // The positions are those of "2024-03-15": year at 0, month at 5, day at 8. An impossible
      // date such as "2024-13-01" fails isValid and is returned as read.
      const rtl::Date d{std::atoi(t.substr(0, 4).c_str()), std::atoi(t.substr(5, 2).c_str()),
                        std::atoi(t.substr(8, 2).c_str())};
      if (d.isValid()) return rtl::FormatDateTime("mmmm/yyyy", d);
    }
  }
  return t;
}

}  // namespace

bool LerRPS_ABRASF_V2(TNFSeR& r) {
  auto& n = r.NFSe;
  auto& L = r.Leitor;
  Campos c{r};
  const TnfseProvedor p = r.Provedor;
  bool ok = false;
  // The document stands in at level 1 so that the level 2 lookups below search it from the top.
  L.FNivel[1] = L.Documento();

  // These totals and the list below are read before the declaration. If the declaration has its
  // own Servico with Valores, the values read there replace the ones set here.
  if (!L.rExtrai(2, "ValoresServico").empty()) {
    n.Servico.Valores.ValorServicos = c.Valor("ValorServicos");
    n.Servico.Valores.ValorLiquidoNfse = c.Valor("ValorLiquidoNfse");
    n.Servico.Valores.ValorIss = c.Valor("ValorIss");
  }
  if (!L.rExtrai(2, "ListaServicos").empty()) {
    n.Servico.Valores.IssRetido = c.IssRetido();
    n.Servico.ResponsavelRetencao = StrToResponsavelRetencao(ok, c.Texto("ResponsavelRetencao"));
    r.LerItemListaServico();
    n.Servico.CodigoMunicipio = c.Texto("CodigoMunicipio");
    n.Servico.CodigoPais = c.Inteiro("CodigoPais");
    n.Servico.ExigibilidadeISS = StrToExigibilidadeISS(ok, c.Texto("ExigibilidadeISS"));
    n.Servico.MunicipioIncidencia = c.Inteiro("MunicipioIncidencia");
    n.Servico.Valores.Aliquota = c.Real("Aliquota");
    // Every item of the list.
    for (int i = 1; !L.rExtrai(3, "Servico", i).empty(); ++i) {
      // Items are appended to those the record already has. An item without a Valores group keeps
      // the defaults of a new item for its amounts.
      auto& item = n.Servico.ItemServico.New();
      item.Descricao = c.Texto("Discriminacao");
      if (!L.rExtrai(4, "Valores").empty()) {
        item.ValorServicos = c.Valor("ValorServicos");
        item.ValorDeducoes = c.Valor("ValorDeducoes");
        item.ValorIss = c.Valor("ValorIss");
        item.Aliquota = c.Real("Aliquota");
        item.BaseCalculo = c.Valor("BaseCalculo");
      }
    }
  }

  // Without a declaration the reader stops here and still returns true, keeping what the totals
  // and the service list gave.
  if (L.rExtrai(2, "InfDeclaracaoPrestacaoServico").empty()) return true;
  n.Competencia = Competencia(r, c);
  if (p == proAdm) n.NaturezaOperacao = StrToNaturezaOperacao(ok, c.Texto("NaturezaOperacao"));
  n.RegimeEspecialTributacao = StrToRegimeEspecialTributacao(ok, c.Texto("RegimeEspecialTributacao"));
  n.OptanteSimplesNacional = c.Optante();
  // The cultural incentive flag has a different element name at proAdm; reading the usual one
  // there would miss it.
  n.IncentivadorCultural = StrToSimNao(ok, c.Texto(p == proAdm ? "IncentivadorCultural" : "IncentivoFiscal"));

  if (!L.rExtrai(3, "Rps").empty()) {
    n.DataEmissaoRps = c.Data("DataEmissao");
    // The record's issue date is taken from the RPS, since this reader sets it from no other
    // element.
    n.DataEmissao = n.DataEmissaoRps;
    n.Status = StrToStatusRPS(ok, c.Texto("Status"));
    if (!L.rExtrai(4, "IdentificacaoRps").empty()) {
      n.IdentificacaoRps.Numero = c.Texto("Numero");
      n.IdentificacaoRps.Serie = c.Texto("Serie");
      n.IdentificacaoRps.Tipo = StrToTipoRPS(ok, c.Texto("Tipo"));
      n.InfID.ID = fiscal::SomenteNumeros(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    }
  }

  if (!L.rExtrai(3, "Servico").empty()) {
    auto& s = n.Servico;
    s.Valores.IssRetido = c.IssRetido();
    s.ResponsavelRetencao = StrToResponsavelRetencao(ok, c.Texto("ResponsavelRetencao"));
    s.CodigoCnae = c.Texto("CodigoCnae");
    r.LerItemListaServico();
    s.Discriminacao = c.Texto("Discriminacao");
    s.Descricao.clear();
    s.CodigoMunicipio = c.Texto("CodigoMunicipio");
    s.CodigoPais = c.Inteiro("CodigoPais");
    s.ExigibilidadeISS = StrToExigibilidadeISS(ok, c.Texto(p == proABase ? "Exigibilidade" : "ExigibilidadeISS"));
    s.MunicipioIncidencia = c.Inteiro("MunicipioIncidencia");
    s.CodigoTributacaoMunicipio = c.Texto("CodigoTributacaoMunicipio");
    if (!L.rExtrai(4, "Valores").empty()) {
      auto& v = s.Valores;
      v.ValorServicos = c.Valor("ValorServicos");
      v.ValorDeducoes = c.Valor("ValorDeducoes");
      v.ValorPis = c.Valor("ValorPis");
      v.ValorIss = c.Valor("ValorIss");
      v.Aliquota = c.Real("Aliquota");
      v.OutrasRetencoes = c.Valor("OutrasRetencoes");
      v.ValorCofins = c.Valor("ValorCofins");
      v.ValorInss = c.Valor("ValorInss");
      v.ValorIr = c.Valor("ValorIr");
      v.ValorCsll = c.Valor("ValorCsll");
      v.DescontoIncondicionado = c.Valor("DescontoIncondicionado");
      v.DescontoCondicionado = c.Valor("DescontoCondicionado");
      // For these providers the retained amount is the ISS itself when the flag says retained, and
      // zero otherwise; ValorIssRetido in the document is not consulted. With an ISS of 50 and
      // retention the result is 50, and Derivar below then takes it off the net value.
      if (Em(p, {proISSe, proFiorilli, proEReceita, proNEAInformatica, proPronimv2, proVersaTecnologia, proSigCorp}))
        v.ValorIssRetido = v.IssRetido == stRetencao ? v.ValorIss : Decimal();
      else
        v.ValorIssRetido = c.Valor("ValorIssRetido");
      // Has to follow the retained ISS, which is one of the amounts subtracted.
      Derivar(v);
    }
  }

  // Extracts the declaration again so that the level 3 lookup of Prestador starts from it.
  L.rExtrai(2, "InfDeclaracaoPrestacaoServico");
  if (!L.rExtrai(3, "Prestador").empty()) {
    auto& id = n.PrestadorServico.IdentificacaoPrestador;
    id.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
    n.Prestador.InscricaoMunicipal = id.InscricaoMunicipal;
    // Version ve100 and proDigifred wrap the number in a CpfCnpj group, with Cpf tried first. The
    // others have it directly in Prestador, with Cnpj tried first.
    if (r.VersaoNFSe == ve100 || p == proDigifred) {
      if (!L.rExtrai(4, "CpfCnpj").empty()) {
        id.Cnpj = c.Texto("Cpf");
        if (id.Cnpj.empty()) id.Cnpj = c.Texto("Cnpj");
      }
    } else {
      id.Cnpj = c.Texto("Cnpj");
      if (id.Cnpj.empty()) id.Cnpj = c.Texto("Cpf");
    }
    // The same number is kept in two places of the record, as is the municipal registration above;
    // both must stay equal.
    n.Prestador.Cnpj = id.Cnpj;
  }

  L.rExtrai(2, "InfDeclaracaoPrestacaoServico");
  // TomadorServico is tried when Tomador is absent. The taker is the last section, so returning
  // here skips nothing else.
  if (L.rExtrai(3, "Tomador").empty() && L.rExtrai(3, "TomadorServico").empty()) return true;
  auto& t = n.Tomador;
  t.RazaoSocial = c.Texto("RazaoSocial");
  t.IdentificacaoTomador.InscricaoEstadual = c.Texto("InscricaoEstadual");
  const fiscal::TGrupoXml tomador = L.FNivel[3];
  LerEnderecoDoGrupo(c, t.Endereco, false, true);
  CompletarCodigoMunicipio(t.Endereco.CodigoMunicipio);
  // This reader does not fill the provider's address, so the state borrowed here is whatever the
  // record already held.
  if (t.Endereco.UF.empty()) t.Endereco.UF = n.PrestadorServico.Endereco.UF;
  t.Endereco.xMunicipio = CodIBGEToCidade(ComoInteiro(t.Endereco.CodigoMunicipio));
  L.Grupo = tomador;
  if (!L.rExtrai(4, "IdentificacaoTomador").empty()) {
    t.IdentificacaoTomador.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
    if (!L.rExtrai(5, "CpfCnpj").empty()) {
      t.IdentificacaoTomador.CpfCnpj = c.Texto("Cpf");
      if (t.IdentificacaoTomador.CpfCnpj.empty()) t.IdentificacaoTomador.CpfCnpj = c.Texto("Cnpj");
    }
  }
  // Contato is a sibling of IdentificacaoTomador, so the taker goes back to level 3 before the
  // lookup.
  L.FNivel[3] = tomador;
  if (!L.rExtrai(4, "Contato").empty()) {
    t.Contato.Telefone = c.Texto("Telefone");
    t.Contato.Email = c.Texto("Email");
  }
  return true;
}

namespace {

// Expects the code to be completed already; text that is no number is looked up as 0.
void NomeDoMunicipio(TEndereco& e) { e.xMunicipio = CodIBGEToCidade(ComoInteiro(e.CodigoMunicipio)); }

// The competence of an NFS-e's declaration.
std::string CompetenciaNfse(TNFSeR& r, Campos& c) {
  if (r.Provedor != proSigCorp) return Competencia(r, c);
  // "YYYYMM" (or a one-digit month) as "YYYY/MM".
  const std::string t = c.Texto("Competencia");
  // Text without a month part, including empty text, is returned as read. Otherwise "20243" gives
  // "2024/03" and "202411" gives "2024/11".
  if (t.size() < 5) return t;
  std::string mes = t.substr(4, 2);
  if (mes.size() == 1) mes = "0" + mes;
  return t.substr(0, 4) + "/" + mes;
}

// The form of the date depends on the provider, and proSigCorp alone uses several, told apart by
// the characters in the text.
DateTime DataEmissaoRps(TNFSeR& r, Campos& c) {
  const std::string t = c.Texto("DataEmissao");
  switch (r.Provedor) {
    case proSigCorp:
      // The tests go from the most specific mark to the least: an "M", then a "T" between date and
      // time, then the absence of a hyphen, which means a date with slashes. What remains is a
      // plain hyphenated date. Changing the order would send a text to the wrong parser.
      if (t.find('M') != std::string::npos) return DataHoraComBarras(t.substr(0, 19), true, "DataEmissao");
      if (t.find('T') != std::string::npos) return fiscal::VarToDateTime(r.Leitor.rCampo(tcDatHor, "DataEmissao"));
      if (t.find('-') == std::string::npos) return DataHoraComBarras(t, false, "DataEmissao");
      return fiscal::VarToDateTime(r.Leitor.rCampo(tcDat, "DataEmissao"));
    case proAEG: return fiscal::VarToDateTime(r.Leitor.rCampo(fiscal::tcDatVcto, "DataEmissao"));
    default: return c.Data("DataEmissao");
  }
}

void LerIdentificacaoRps(TNFSe& n, Campos& c) {
  bool ok = false;
  n.IdentificacaoRps.Numero = c.Texto("Numero");
  n.IdentificacaoRps.Serie = c.Texto("Serie");
  // For proSigCorp the type is fixed as trRPS and the Tipo element is not read.
  n.IdentificacaoRps.Tipo = c.r.Provedor == proSigCorp ? trRPS : StrToTipoRPS(ok, c.Texto("Tipo"));
  // An identifier set earlier is kept, such as the Id attribute that the NFS-e reader stores for
  // proSystemPro before it gets here.
  if (n.InfID.ID.empty()) n.InfID.ID = fiscal::SomenteNumeros(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
}

void LerRpsSubstituido(TNFSe& n, Campos& c) {
  bool ok = false;
  n.RpsSubstituido.Numero = c.Texto("Numero");
  n.RpsSubstituido.Serie = c.Texto("Serie");
  n.RpsSubstituido.Tipo = StrToTipoRPS(ok, c.Texto("Tipo"));
}

// The service of every provider but SystemPro, from the current Servico group at level d.
void LerServicoNfse(TNFSeR& r, Campos& c, int d) {
  auto& n = r.NFSe;
  auto& s = n.Servico;
  auto& v = s.Valores;
  const TnfseProvedor p = r.Provedor;
  bool ok = false;
  // For proCenti the caller has already read both fields from the whole document, and reading them
  // here would overwrite them.
  if (p != proCenti && p != proAdm) {
    v.IssRetido = c.IssRetido();
    s.ResponsavelRetencao = StrToResponsavelRetencao(ok, c.Texto("ResponsavelRetencao"));
  }
  if (p == proAdm) s.ResponsavelRetencao = v.IssRetido == stRetencao ? ptTomador : rtPrestador;
  r.LerItemListaServico();
  s.CodigoCnae = c.Texto("CodigoCnae");
  s.CodigoTributacaoMunicipio = c.Texto("CodigoTributacaoMunicipio");
  s.Discriminacao = c.Texto("Discriminacao");
  s.Descricao = c.Texto("Descricao");
  s.CodigoMunicipio = c.Texto("CodigoMunicipio");
  s.CodigoPais = c.Inteiro("CodigoPais");
  s.ExigibilidadeISS = StrToExigibilidadeISS(ok, c.Texto(p == proABase ? "Exigibilidade" : "ExigibilidadeISS"));
  s.MunicipioIncidencia = c.Inteiro("MunicipioIncidencia");
  // Without a municipality of incidence the place of the service is used; if that code is empty or
  // no number, the result stays 0.
  if (s.MunicipioIncidencia == 0) s.MunicipioIncidencia = ComoInteiro(s.CodigoMunicipio);

  // The service fields above are kept when there is no Valores group; the amounts are then neither
  // read nor derived.
  if (r.Leitor.rExtrai(d + 1, "Valores").empty()) return;
  v.ValorServicos = c.Valor("ValorServicos");
  v.ValorDeducoes = c.Valor("ValorDeducoes");
  v.ValorPis = c.Valor("ValorPis");
  v.ValorCofins = c.Valor("ValorCofins");
  v.ValorInss = c.Valor("ValorInss");
  v.ValorIr = c.Valor("ValorIr");
  v.ValorCsll = c.Valor("ValorCsll");
  v.OutrasRetencoes = c.Valor("OutrasRetencoes");
  // An amount or rate already in the record wins, such as those the caller copies from ValoresNfse
  // for some providers. Zero counts as not set, and the rate then has a second element name to
  // fall back on.
  if (v.ValorIss.isZero()) v.ValorIss = c.Valor("ValorIss");
  if (v.Aliquota == 0) v.Aliquota = c.Real("Aliquota");
  if (v.Aliquota == 0) v.Aliquota = c.Real("AliquotaServicos");
  // proActconv202 sends a fraction, so 0.02 becomes 2; this follows the fallbacks so that it
  // applies whichever element gave the rate.
  if (p == proActconv202) v.Aliquota *= 100;
  // These providers have the retained amount taken from the group's ValorIss, and it is zero
  // unless the flag says retained. The element is read again because v.ValorIss may hold a value
  // from elsewhere.
  if (Em(p, {profintelISS, proSaatri, proISSe, proGovDigital, proFiorilli, proVitoria, ProTecnos, proNEAInformatica,
             proPronimv2, proVersaTecnologia, proSmarAPDABRASF, proActconv202, proSH3, proDataSmart, proRLZ,
             proSigCorp}))
    v.ValorIssRetido = v.IssRetido == stRetencao ? c.Valor("ValorIss") : Decimal();
  else
    v.ValorIssRetido = c.Valor("ValorIssRetido");
  v.DescontoCondicionado = c.Valor("DescontoCondicionado");
  v.DescontoIncondicionado = c.Valor("DescontoIncondicionado");
  // Reached when the flag says retained but no retained amount was found. Some providers then get
  // the ISS itself, and proGoiania gets the rate applied to the services: 1000 at 5 gives 50.00.
  // ValorIss is cleared last because the copy above needs it.
  if (v.ValorIssRetido.isZero() && v.IssRetido == stRetencao) {
    if (Em(p, {proWebISSv2, proSystemPro, proSafeWeb})) v.ValorIssRetido = v.ValorIss;
    if (p == proGoiania)
      v.ValorIssRetido = v.ValorServicos.percent(Decimal::fromDouble(v.Aliquota), 2);
    v.ValorIss = Decimal();
  }
  // Comes last since the net value subtracts the retained amount settled above.
  Derivar(v);
}

// SystemPro: one item per Servico element of the declaration.
void LerServicosSystemPro(TNFSeR& r, Campos& c, int d) {
  auto& s = r.NFSe.Servico;
  bool ok = false;
  // The list is rebuilt from this document, so items the record held before are dropped.
  s.ItemServico.Clear();
  const fiscal::TGrupoXml base = r.Leitor.FNivel[d - 1];
  for (int i = 1;; ++i) {
    // The parent goes back to its level before each search, because Servico number i is looked up
    // inside it and the previous turn went deeper.
    r.Leitor.FNivel[d - 1] = base;
    if (r.Leitor.rExtrai(d, "Servico", i).empty()) break;
    r.LerItemListaServico();
    auto& item = s.ItemServico.New();
    // The record has one set of service fields for all the items, so with several Servico elements
    // the last one decides the flag, the codes and the municipality.
    s.Valores.IssRetido = c.IssRetido(proSystemPro);
    item.Descricao = c.Texto("Discriminacao");
    s.CodigoMunicipio = c.Texto("CodigoMunicipio");
    s.ExigibilidadeISS = StrToExigibilidadeISS(ok, c.Texto("ExigibilidadeISS"));
    s.MunicipioIncidencia = c.Inteiro("MunicipioIncidencia");
    s.CodigoCnae = c.Texto("CodigoCnae");
    s.CodigoTributacaoMunicipio = c.Texto("CodigoTributacaoMunicipio");
    s.CodigoPais = c.Inteiro("CodigoPais");
    s.NumeroProcesso = c.Texto("NumeroProcesso");
    s.ResponsavelRetencao = StrToResponsavelRetencao(ok, c.Texto("ResponsavelRetencao"));
    // A Servico without Valores still counts as an item, with its description and no amounts; the
    // loop goes on to the next.
    if (r.Leitor.rExtrai(d + 1, "Valores").empty()) continue;
    // The layout gives one amount per service, so quantity 1 makes the unit price, the total and
    // the service value the same number.
    item.Quantidade = Decimal::fromInt(1);
    item.ValorUnitario = item.ValorTotal = item.ValorServicos = c.Valor("ValorServicos");
    item.ValorDeducoes = c.Valor("ValorDeducoes");
    item.ValorIss = c.Valor("ValorIss");
    item.ValorTaxaTurismo = c.Valor("ValorTTS");
    item.QuantidadeDiaria = c.Valor("QuantDiarias");
    item.Aliquota = c.Real("Aliquota");
    item.BaseCalculo = c.Valor("BaseCalculo");
    item.DescontoIncondicionado = c.Valor("DescontoIncondicionado");
    item.DescontoCondicionado = c.Valor("DescontoCondicionado");
    item.ValorPis = c.Valor("ValorPis");
    item.ValorCofins = c.Valor("ValorCofins");
    item.ValorInss = c.Valor("ValorInss");
    item.ValorIr = c.Valor("ValorIr");
    item.ValorCsll = c.Valor("ValorCsll");
  }
  r.Leitor.FNivel[d - 1] = base;
  auto& v = s.Valores;
  // Deductions and federal retentions are added up onto the record's own totals: two items with a
  // PIS of 3 and 4 add 7. The service value, ISS, rate, base and net value are not summed, as the
  // caller takes them from ValoresNfse.
  for (const auto& item : s.ItemServico) {
    v.ValorDeducoes = v.ValorDeducoes + item.ValorDeducoes;
    v.ValorPis = v.ValorPis + item.ValorPis;
    v.ValorCofins = v.ValorCofins + item.ValorCofins;
    v.ValorIr = v.ValorIr + item.ValorIr;
    v.ValorCsll = v.ValorCsll + item.ValorCsll;
    v.ValorInss = v.ValorInss + item.ValorInss;
  }
}

// The first InfNfse of the document, or the document itself.
fiscal::TGrupoXml InfNfse(TNFSeR& r) {
  // Level 1 must be the document before the level 2 search. The group is returned so that the
  // caller can put it back at level 2 before each section.
  r.Leitor.FNivel[1] = r.Leitor.Documento();
  const fiscal::TGrupoXml inf = r.Leitor.rExtrai(2, "InfNfse");
  return inf.empty() ? r.Leitor.Documento() : inf;
}

}  // namespace

bool LerNFSe_ABRASF_V2(TNFSeR& r) {
  auto& n = r.NFSe;
  auto& L = r.Leitor;
  Campos c{r};
  const TnfseProvedor p = r.Provedor;
  bool ok = false;
  const fiscal::TGrupoXml inf = InfNfse(r);
  // Puts InfNfse back at level 2 and extracts a section at level 3, which becomes the current
  // group when it exists.
  const auto emInf = [&](std::string_view grupo) {
    L.FNivel[2] = inf;
    return !L.rExtrai(3, grupo).empty();
  };

  if (emInf("ValoresNfse")) {
    auto& vn = n.ValoresNfse;
    vn.BaseCalculo = c.Valor("BaseCalculo");
    vn.Aliquota = c.Real("Aliquota");
    vn.ValorIss = c.Valor("ValorIss");
    vn.ValorLiquidoNfse = c.Valor("ValorLiquidoNfse");
    // For these providers the note's totals also go into the service values. This happens before
    // the service is read, where LerServicoNfse keeps a non-zero ISS and rate, and Derivar fills
    // the net value and base when they are zero.
    if (Em(p, {proWebISSv2, proCoplan, proSystemPro, proTiplanv2, proCenti, proRLZ})) {
      auto& v = n.Servico.Valores;
      v.BaseCalculo = vn.BaseCalculo;
      v.Aliquota = vn.Aliquota;
      v.ValorIss = vn.ValorIss;
      v.ValorLiquidoNfse = vn.ValorLiquidoNfse;
      // LerServicosSystemPro fills service values per item and sets no overall one, so the note's
      // net value serves as the total.
      if (p == proSystemPro) v.ValorServicos = vn.ValorLiquidoNfse;
    }
  }

  // Three names are accepted for the provider group, tried in this order; the first that exists
  // stays current.
  if (emInf("PrestadorServico") || emInf("DadosPrestador") || emInf("Prestador")) {
    auto& ps = n.PrestadorServico;
    const fiscal::TGrupoXml prestador = L.FNivel[3];
    ps.RazaoSocial = c.Texto("RazaoSocial");
    ps.NomeFantasia = c.Texto("NomeFantasia");
    LerEnderecoDoGrupo(c, ps.Endereco, true, true);
    // A text comparison that leaves an empty code or a lone "0" as it is; completing an empty one
    // would give "00000".
    if (ps.Endereco.CodigoMunicipio > "0") CompletarCodigoMunicipio(ps.Endereco.CodigoMunicipio);
    NomeDoMunicipio(ps.Endereco);
    if (!L.rExtrai(4, "IdentificacaoPrestador").empty()) {
      ps.IdentificacaoPrestador.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
      ps.IdentificacaoPrestador.Cnpj = c.Texto("Cnpj");
      // The CpfCnpj group is opened when the identification has no Cnpj of its own; inside it Cpf
      // is tried first.
      if (ps.IdentificacaoPrestador.Cnpj.empty() && !L.rExtrai(5, "CpfCnpj").empty()) {
        ps.IdentificacaoPrestador.Cnpj = c.Texto("Cpf");
        if (ps.IdentificacaoPrestador.Cnpj.empty()) ps.IdentificacaoPrestador.Cnpj = c.Texto("Cnpj");
      }
    }
    L.FNivel[3] = prestador;
    if (!L.rExtrai(4, "Contato").empty()) {
      ps.Contato.Telefone = c.Texto("Telefone");
      ps.Contato.Email = c.Texto("Email");
    }
  }
  // A separate address group replaces the address read from the provider group above, including
  // fields it leaves empty.
  if (emInf("EnderecoPrestadorServico")) {
    LerEnderecoDoGrupo(c, n.PrestadorServico.Endereco, true, true);
    CompletarCodigoMunicipio(n.PrestadorServico.Endereco.CodigoMunicipio);
    NomeDoMunicipio(n.PrestadorServico.Endereco);
  }
  if (emInf("ContatoPrestadorServico")) {
    n.PrestadorServico.Contato.Telefone = c.Texto("Telefone");
    n.PrestadorServico.Contato.Email = c.Texto("Email");
  }
  if (emInf("OrgaoGerador")) {
    n.OrgaoGerador.CodigoMunicipio = c.Texto("CodigoMunicipio");
    n.OrgaoGerador.Uf = c.Texto("Uf");
  }
  if (emInf("ConstrucaoCivil")) {
    n.ConstrucaoCivil.CodigoObra = c.Texto("CodigoObra");
    n.ConstrucaoCivil.Art = c.Texto("Art");
  }
  if (emInf("Intermediario")) n.IntermediarioServico.CpfCnpj = c.Texto("Cnpj");

  // The declaration, or the InfNfse itself when there is none.
  const bool temDeclaracao = emInf("InfDeclaracaoPrestacaoServico") || emInf("DeclaracaoPrestacaoServico");
  // The level at which the declaration's sections are extracted. With a declaration at level 3
  // they are at 4; without one they sit directly in InfNfse, at level 2, and are extracted at 3.
  // Deeper groups are addressed as d + 1 and d + 2.
  const int d = temDeclaracao ? 4 : 3;
  // Saved right after the lookup that found it, because later extractions at level 3 would replace
  // it.
  const fiscal::TGrupoXml declaracao = temDeclaracao ? L.FNivel[3] : fiscal::TGrupoXml();
  L.FNivel[2] = inf;
  if (temDeclaracao) L.FNivel[3] = declaracao;
  // Puts the enclosing groups back before extracting a section, so the sections can be read in any
  // order regardless of how deep the previous one went. Pass d as the level for a direct section.
  const auto naDeclaracao = [&](std::string_view grupo, int nivel, int item = 1) {
    L.FNivel[2] = inf;
    if (temDeclaracao) L.FNivel[3] = declaracao;
    return !L.rExtrai(nivel, grupo, item).empty();
  };
  L.Grupo = declaracao;

  if (p == proSystemPro) {
    // XML attribute names are case-sensitive, so both spellings are tried. Set before the RPS
    // identification is read, which builds an identifier when none is there.
    std::string id = L.rAtributo("Id");
    if (id.empty()) id = L.rAtributo("id");
    n.InfID.ID = id;
  }
  n.Competencia = CompetenciaNfse(r, c);
  n.RegimeEspecialTributacao = StrToRegimeEspecialTributacao(ok, c.Texto("RegimeEspecialTributacao"));
  if (p == proAdm) {
    // proAdm has its own flag texts, compared in upper case so that "Sim" and "SIM" are the same;
    // text that is not recognised, or none, gives snNao.
    const auto adm = [&](std::string_view tag) {
      const std::string t = fiscal::UpperAscii(c.Texto(tag));
      return t == "0" || t == "SIM" ? snSim : snNao;
    };
    n.OptanteSimplesNacional = adm("OptanteSimplesNacional");
    n.IncentivadorCultural = adm("IncentivoFiscal");
  } else {
    n.OptanteSimplesNacional = c.Optante();
    n.IncentivadorCultural = StrToSimNao(ok, c.Texto("IncentivoFiscal"));
  }

  // The RPS data normally sits in its own group; proABase, and documents without that group, take
  // the other branch and look for the identification directly among the declaration's sections.
  if (p != proABase && naDeclaracao("Rps", d)) {
    const fiscal::TGrupoXml rps = L.FNivel[d];
    n.DataEmissaoRps = DataEmissaoRps(r, c);
    n.Status = StrToStatusRPS(ok, c.Texto("Status"));
    if (!L.rExtrai(d + 1, "IdentificacaoRps").empty()) LerIdentificacaoRps(n, c);
    // IdentificacaoRps and RpsSubstituido are siblings inside the RPS, so the RPS is put back
    // before the second is looked up.
    L.FNivel[d] = rps;
    if (!L.rExtrai(d + 1, "RpsSubstituido").empty()) LerRpsSubstituido(n, c);
  } else {
    L.Grupo = p == proABase ? declaracao : fiscal::TGrupoXml();
    // proABase has the date in the declaration itself, read without a time; for the others a
    // missing Rps group means a null date.
    n.DataEmissaoRps = p == proABase ? fiscal::VarToDateTime(L.rCampo(tcDat, "DataEmissao")) : DateTime();
    n.Status = StrToStatusRPS(ok, c.Texto("Status"));
    if (p == proISSJoinville) {
      if (naDeclaracao("InfNfse", d)) n.IdentificacaoRps.Numero = c.Texto("NumeroRps");
    } else if (naDeclaracao("IdentificacaoRps", d)) {
      LerIdentificacaoRps(n, c);
    }
    if (naDeclaracao("RpsSubstituido", d)) LerRpsSubstituido(n, c);
  }
  // Follows both branches because each of them sets the status; a cancelled RPS marks the note as
  // cancelled.
  n.Cancelada = n.Status == srCancelado ? snSim : snNao;

  if (p == proCenti) {
    // proCenti's retention fields are looked up from the document as a whole. This goes before the
    // service is read, since LerServicoNfse skips them for this provider but uses the flag to
    // settle the retained ISS.
    L.Grupo = L.Documento();
    // Tested first because IssRetido returns the default flag for an absent element, which would
    // overwrite the one in the record.
    if (!c.Texto("IssRetido").empty()) n.Servico.Valores.IssRetido = c.IssRetido(proCenti);
    n.Servico.ResponsavelRetencao = StrToResponsavelRetencao(ok, c.Texto("ResponsavelRetencao"));
  }

  if (p == proSystemPro) {
    // LerServicosSystemPro searches from level d - 1 by itself, so the levels are put back here
    // instead of through naDeclaracao.
    L.FNivel[2] = inf;
    if (temDeclaracao) L.FNivel[3] = declaracao;
    LerServicosSystemPro(r, c, d);
  } else if (naDeclaracao("Servico", d)) {
    LerServicoNfse(r, c, d);
  }

  if (naDeclaracao("Prestador", d)) {
    auto& pr = n.Prestador;
    auto& id = n.PrestadorServico.IdentificacaoPrestador;
    pr.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
    // Decides where the number is: directly in Prestador, or, for version ve100 and the listed
    // providers, in a CpfCnpj group. Both branches leave the same number in Prestador and in the
    // provider's identification.
    if (r.VersaoNFSe != ve100 &&
        !Em(p, {proDigifred, proGoiania, proFiorilli, proVirtual, ProTecnos, proNEAInformatica})) {
      pr.Cnpj = c.Texto("Cnpj");
      id.Cnpj = pr.Cnpj;
      id.InscricaoMunicipal = pr.InscricaoMunicipal;
    } else {
      id.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
      // For ProTecnos the name in the declaration replaces the one read from the provider group of
      // the note.
      if (p == ProTecnos) n.PrestadorServico.RazaoSocial = c.Texto("RazaoSocial");
      if (!L.rExtrai(d + 1, "CpfCnpj").empty()) {
        id.Cnpj = c.Texto("Cpf");
        if (id.Cnpj.empty()) id.Cnpj = c.Texto("Cnpj");
      }
      pr.Cnpj = id.Cnpj;
    }
  }

  // Read after the provider, whose state fills in for a taker without one.
  if (naDeclaracao("TomadorServico", d) || naDeclaracao("Tomador", d)) {
    auto& t = n.Tomador;
    const fiscal::TGrupoXml tomador = L.FNivel[d];
    t.RazaoSocial = c.Texto("RazaoSocial");
    LerEnderecoDoGrupo(c, t.Endereco, true, false);
    CompletarCodigoMunicipio(t.Endereco.CodigoMunicipio);
    if (t.Endereco.UF.empty()) t.Endereco.UF = n.PrestadorServico.Endereco.UF;
    NomeDoMunicipio(t.Endereco);
    if (!L.rExtrai(d + 1, "IdentificacaoTomador").empty()) {
      t.IdentificacaoTomador.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
      if (!L.rExtrai(d + 2, "CpfCnpj").empty()) {
        t.IdentificacaoTomador.CpfCnpj = c.Texto("Cpf");
        if (t.IdentificacaoTomador.CpfCnpj.empty()) t.IdentificacaoTomador.CpfCnpj = c.Texto("Cnpj");
      }
    }
    // The taker goes back to its level so that Contato is searched in it and not in the
    // identification group.
    L.FNivel[d] = tomador;
    if (!L.rExtrai(d + 1, "Contato").empty()) {
      t.Contato.Telefone = c.Texto("Telefone");
      t.Contato.Email = c.Texto("Email");
    }
  }

  // Read last, so these amounts replace those from the service. An element missing from this group
  // leaves a zero, and nothing is derived afterwards.
  if (naDeclaracao("ValoresServico", d)) {
    auto& v = n.Servico.Valores;
    v.ValorPis = c.Valor("ValorPis");
    v.ValorCofins = c.Valor("ValorCofins");
    v.ValorInss = c.Valor("ValorInss");
    v.ValorIr = c.Valor("ValorIr");
    v.ValorCsll = c.Valor("ValorCsll");
    v.ValorIss = c.Valor("ValorIss");
    v.ValorLiquidoNfse = c.Valor("ValorLiquidoNfse");
    v.DescontoIncondicionado = c.Valor("DescontoIncondicionado");
    v.DescontoCondicionado = c.Valor("DescontoCondicionado");
  }
  return true;
}

}  // namespace nfse::legado
