/*
 * Fills the service-invoice record from the first ABRASF layout, once for an RPS and once for a
 * returned NFS-e. Both readers save the enclosing group, then for each section put it back at its
 * level and extract the section below it, which makes that section the current group for the field
 * reads. The same helpers serve both, with the level passed in because the RPS nests one level
 * deeper than the note. Provider differences are handled by flags and provider lists. The sections
 * are read in an order that matters: the provider's address comes before the taker, which may
 * borrow its state.
 */
#include "nfse/legado/layouts/pnfsNFSeR_ABRASFv1.h"


#include "fiscal/util/TextoFiscal.h"
#include "nfse/legado/layouts/pnfsEmProvedores.h"
#include "nfse/legado/layouts/pnfsLeituraCampos.h"

namespace nfse::legado {
namespace {

using fiscal::SomenteNumeros;
using fiscal::tcDat;
using fiscal::tcDatHor;

// The values of a Servico's Valores group (the current group).
void LerValores(Campos& c, TValores& v, bool centesimos, bool totalRecebido) {
  // An amount missing from the group is stored as zero over whatever the record held, except
  // ValorTotalRecebido, which is left alone unless the caller asks for it.
  v.ValorServicos = c.Valor("ValorServicos");
  v.ValorDeducoes = c.Valor("ValorDeducoes");
  if (totalRecebido) v.ValorTotalRecebido = c.Valor("ValorTotalRecebido");
  v.ValorPis = c.Valor("ValorPis");
  v.ValorCofins = c.Valor("ValorCofins");
  v.ValorInss = c.Valor("ValorInss");
  v.ValorIr = c.Valor("ValorIr");
  v.ValorCsll = c.Valor("ValorCsll");
  v.IssRetido = c.IssRetido();
  v.ValorIss = c.Valor("ValorIss");
  v.OutrasRetencoes = c.Valor("OutrasRetencoes");
  v.BaseCalculo = c.Valor("BaseCalculo");
  v.Aliquota = c.Real("Aliquota");
  // Providers flagged here send the rate as a fraction, while the record holds a percentage: 0.05
  // becomes 5.
  if (centesimos) v.Aliquota *= 100;
  v.ValorLiquidoNfse = c.Valor("ValorLiquidoNfse");
  v.ValorIssRetido = c.Valor("ValorIssRetido");
  v.DescontoCondicionado = c.Valor("DescontoCondicionado");
  v.DescontoIncondicionado = c.Valor("DescontoIncondicionado");
}

// SimplISS's items, the n-th ItensServico at `nivel` inside `base`.
void LerItens(TNFSeR& r, Campos& c, const fiscal::TGrupoXml& base, int nivel, bool comTotal) {
  for (int i = 1;; ++i) {
    // The search for item i starts from the group one level up, so that level is put back on every
    // turn. Counting starts at 1 and the first index without an element ends the loop; a Servico
    // without items adds nothing.
    r.Leitor.FNivel[nivel - 1] = base;
    if (r.Leitor.rExtrai(nivel, "ItensServico", i).empty()) break;
    auto& item = r.NFSe.Servico.ItemServico.New();
    item.Descricao = c.Texto("Descricao");
    item.Quantidade = c.Valor("Quantidade");
    item.ValorUnitario = c.Valor("ValorUnitario");
    if (comTotal) item.ValorTotal = c.Valor("ValorTotal");
    // A missing or zero total is worked out from the unit price and quantity with two decimals:
    // 10.50 times 3 gives 31.50.
    if (item.ValorTotal.isZero()) item.ValorTotal = item.ValorUnitario.times(item.Quantidade, 2);
  }
  r.Leitor.FNivel[nivel - 1] = base;
}

// The taker of the group at `nivel` (the current group).
void LerTomador(TNFSeR& r, Campos& c, int nivel, bool descricao, bool digitos) {
  auto& n = r.NFSe;
  auto& t = n.Tomador;
  auto& L = r.Leitor;
  // Kept because IdentificacaoTomador and Contato are siblings: after descending into the first,
  // the taker has to be back at its level before the second is looked up.
  const fiscal::TGrupoXml tomador = L.FNivel[nivel];
  t.RazaoSocial = c.Texto("RazaoSocial");
  t.IdentificacaoTomador.InscricaoEstadual = c.Texto("InscricaoEstadual");
  LerEnderecoDoGrupo(c, t.Endereco, descricao, false);
  // Completion comes before the city lookup below, which needs the full numeric code; an empty
  // code turns into "00000" and is looked up as 0.
  CompletarCodigoMunicipio(t.Endereco.CodigoMunicipio);
  // A taker without a state takes the one in the provider's address, so that address must already
  // be in the record when the taker is read.
  if (t.Endereco.UF.empty()) t.Endereco.UF = n.PrestadorServico.Endereco.UF;
  t.Endereco.xMunicipio = CodIBGEToCidade(ComoInteiro(t.Endereco.CodigoMunicipio));
  if (!L.rExtrai(nivel + 1, "IdentificacaoTomador").empty()) {
    t.IdentificacaoTomador.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
    if (!L.rExtrai(nivel + 2, "CpfCnpj").empty()) {
      const auto d = [&](std::string_view tag) { return digitos ? SomenteNumeros(c.Texto(tag)) : c.Texto(tag); };
      // Cpf is tried first, then Cnpj. With `digitos`, punctuation is dropped, and when neither
      // element gives digits the text of the CpfCnpj group itself is used, which covers documents
      // that write the number straight into it.
      std::string doc = d("Cpf");
      if (doc.empty()) doc = d("Cnpj");
      if (doc.empty() && digitos) doc = SomenteNumeros(fiscal::TextoAparadoDe(L.FNivel[nivel + 2].No()));
      t.IdentificacaoTomador.CpfCnpj = doc;
    }
  }
  L.FNivel[nivel] = tomador;
  if (!L.rExtrai(nivel + 1, "Contato").empty()) {
    t.Contato.Telefone = c.Texto("Telefone");
    t.Contato.Email = c.Texto("Email");
  }
}

void LerIntermediario(TNFSeR& r, Campos& c, int nivel, bool digitos) {
  auto& i = r.NFSe.IntermediarioServico;
  i.RazaoSocial = c.Texto("RazaoSocial");
  i.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
  // The name and registration are read before this extraction, because it moves the current group
  // down to CpfCnpj.
  if (!r.Leitor.rExtrai(nivel + 1, "CpfCnpj").empty()) {
    std::string doc = c.Texto("Cpf");
    if (doc.empty()) doc = c.Texto("Cnpj");
    i.CpfCnpj = digitos ? SomenteNumeros(doc) : doc;
  }
}

}  // namespace

bool LerRPS_ABRASF_V1(TNFSeR& r) {
  auto& n = r.NFSe;
  auto& L = r.Leitor;
  Campos c{r};
  const TnfseProvedor p = r.Provedor;
  bool ok = false;
  // The second lookup depends on the level set by the first. When either group is missing the
  // record stays as it was and the result is still true.
  if (L.rExtrai(1, "Rps").empty() || L.rExtrai(2, "InfRps").empty()) return true;
  const fiscal::TGrupoXml inf = L.FNivel[2];
  // Puts InfRps back at level 2 and extracts one of its sections at level 3. On success that
  // section is the current group, so the field reads after each test apply to it.
  const auto em = [&](std::string_view grupo) {
    L.FNivel[2] = inf;
    return !L.rExtrai(3, grupo).empty();
  };
  L.Grupo = inf;
  n.DataEmissao = c.Data("DataEmissao");
  // The RPS date keeps the day alone, with the time part zeroed, while DataEmissao keeps the time
  // if the document gave one.
  n.DataEmissaoRps = DateTime{n.DataEmissao.date, {}};
  n.NaturezaOperacao = StrToNaturezaOperacao(ok, c.Texto("NaturezaOperacao"));
  n.RegimeEspecialTributacao = StrToRegimeEspecialTributacao(ok, c.Texto("RegimeEspecialTributacao"));
  n.OptanteSimplesNacional = c.Optante();
  n.IncentivadorCultural = StrToSimNao(ok, c.Texto("IncentivadorCultural"));
  n.Status = StrToStatusRPS(ok, c.Texto("Status"));
  n.OutrasInformacoes = c.Texto("OutrasInformacoes");

  if (em("IdentificacaoRps")) {
    n.IdentificacaoRps.Numero = c.Texto("Numero");
    n.IdentificacaoRps.Serie = c.Texto("Serie");
    n.IdentificacaoRps.Tipo = StrToTipoRPS(ok, c.Texto("Tipo"));
    // The identifier is the digits of the number followed by the series as written: number "12-3"
    // and series "A" give "123A".
    n.InfID.ID = SomenteNumeros(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
  }
  if (em("RpsSubstituido")) {
    n.RpsSubstituido.Numero = c.Texto("Numero");
    n.RpsSubstituido.Serie = c.Texto("Serie");
    n.RpsSubstituido.Tipo = StrToTipoRPS(ok, c.Texto("Tipo"));
  }
  if (em("Servico")) {
    auto& s = n.Servico;
    const fiscal::TGrupoXml servico = L.FNivel[3];
    s.CodigoCnae = c.Texto("CodigoCnae");
    s.CodigoTributacaoMunicipio = c.Texto("CodigoTributacaoMunicipio");
    s.Discriminacao = c.Texto("Discriminacao");
    s.Descricao.clear();
    s.CodigoMunicipio = c.Texto("MunicipioPrestacaoServico");
    if (s.CodigoMunicipio.empty()) s.CodigoMunicipio = c.Texto("CodigoMunicipio");
    // Called while Servico is still the current group, before Valores is extracted below.
    r.LerItemListaServico();
    CompletarCodigoMunicipio(s.CodigoMunicipio);
    // The providers whose rate is a fraction differ between the two readers: this list has
    // proGINFES, the note's has proWebISS instead, so a change in one does not carry over to the
    // other.
    if (!L.rExtrai(4, "Valores").empty())
      LerValores(c, s.Valores, Em(p, {proGINFES, proAbaco, proThema, proRJ, proPublica, proBHISS}), true);
    if (p == proSimplISS) LerItens(r, c, servico, 4, true);
  }
  if (em("Prestador")) {
    n.Prestador.Cnpj = c.Texto("Cnpj");
    n.Prestador.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
    n.PrestadorServico.IdentificacaoPrestador.Cnpj = n.Prestador.Cnpj;
  }
  // Either element name is accepted. The second is tried when the first is absent, and whichever
  // matched is left as the current group for LerTomador.
  if (em("Tomador") || em("TomadorServico")) LerTomador(r, c, 3, false, false);
  if (em("IntermediarioServico")) LerIntermediario(r, c, 3, false);
  if (em("ConstrucaoCivil")) {
    n.ConstrucaoCivil.CodigoObra = c.Texto("CodigoObra");
    n.ConstrucaoCivil.Art = c.Texto("Art");
  }
  return true;
}

bool LerNFSe_ABRASF_V1(TNFSeR& r) {
  auto& n = r.NFSe;
  auto& L = r.Leitor;
  Campos c{r};
  const TnfseProvedor p = r.Provedor;
  bool ok = false;
  // The level the header left the note at (InfNfse, or Nfse), or the document.
  const fiscal::TGrupoXml nota = r.Nivel() == 1 && !L.FNivel[1].empty() ? L.FNivel[1] : L.Documento();
  // Same scheme as in the RPS reader, one level higher: the note sits at level 1 and its sections
  // at level 2.
  const auto em = [&](std::string_view grupo) {
    L.FNivel[1] = nota;
    return !L.rExtrai(2, grupo).empty();
  };

  L.Grupo = nota;
  if (p == proNFSeBrasil) {
    n.IdentificacaoRps.Numero = c.Texto("NumeroRps");
  } else if (em("IdentificacaoRps")) {
    n.IdentificacaoRps.Numero = c.Texto("Numero");
    n.IdentificacaoRps.Serie = c.Texto("Serie");
    n.IdentificacaoRps.Tipo = StrToTipoRPS(ok, c.Texto("Tipo"));
  }
  // An identifier already in the record is kept; it is built from the RPS number and series when
  // there is none.
  if (n.InfID.ID.empty()) n.InfID.ID = SomenteNumeros(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;

  if (em("Servico")) {
    auto& s = n.Servico;
    const fiscal::TGrupoXml servico = L.FNivel[2];
    r.LerItemListaServico();
    s.CodigoCnae = c.Texto("CodigoCnae");
    s.CodigoTributacaoMunicipio = c.Texto("CodigoTributacaoMunicipio");
    s.Discriminacao = c.Texto("Discriminacao");
    s.Descricao.clear();
    s.CodigoMunicipio = c.Texto(p == proISSNet ? "MunicipioPrestacaoServico" : "CodigoMunicipio");
    if (!L.rExtrai(3, "Valores").empty()) {
      LerValores(c, s.Valores, Em(p, {proWebISS, proAbaco, proThema, proRJ, proPublica, proBHISS}), false);
      if (s.Valores.Aliquota == 0) s.Valores.Aliquota = c.Real("AliquotaServicos");
    }
    // Runs after LerValores because the net value subtracts the discounts and retentions read
    // there, and outside that test so that it also covers a Servico without Valores.
    Derivar(s.Valores);
    if (p == proSimplISS) LerItens(r, c, servico, 3, false);
  }
  if (em("PrestadorServico")) {
    auto& ps = n.PrestadorServico;
    const fiscal::TGrupoXml prestador = L.FNivel[2];
    ps.RazaoSocial = c.Texto("RazaoSocial");
    ps.NomeFantasia = c.Texto("NomeFantasia");
    LerEnderecoDoGrupo(c, ps.Endereco, true, false);
    CompletarCodigoMunicipio(ps.Endereco.CodigoMunicipio);
    ps.Endereco.xMunicipio = CodIBGEToCidade(ComoInteiro(ps.Endereco.CodigoMunicipio));
    if (!L.rExtrai(3, "IdentificacaoPrestador").empty()) {
      ps.IdentificacaoPrestador.InscricaoMunicipal = c.Texto("InscricaoMunicipal");
      ps.IdentificacaoPrestador.Cnpj = SomenteNumeros(c.Texto("Cnpj"));
      // The number may sit directly in the identification or inside a CpfCnpj group. The group is
      // opened when the direct read gave no digits, and there Cpf is tried before Cnpj.
      if (ps.IdentificacaoPrestador.Cnpj.empty() && !L.rExtrai(4, "CpfCnpj").empty()) {
        ps.IdentificacaoPrestador.Cnpj = SomenteNumeros(c.Texto("Cpf"));
        if (ps.IdentificacaoPrestador.Cnpj.empty()) ps.IdentificacaoPrestador.Cnpj = SomenteNumeros(c.Texto("Cnpj"));
      }
    }
    L.FNivel[2] = prestador;
    if (!L.rExtrai(3, "Contato").empty()) {
      ps.Contato.Telefone = c.Texto("Telefone");
      ps.Contato.Email = c.Texto("Email");
    }
  }
  if (em("Tomador") || em("TomadorServico")) LerTomador(r, c, 2, true, true);
  if (em("IntermediarioServico")) LerIntermediario(r, c, 2, true);
  if (em("OrgaoGerador")) {
    n.OrgaoGerador.CodigoMunicipio = c.Texto("CodigoMunicipio");
    n.OrgaoGerador.Uf = c.Texto("Uf");
  }
  if (em("ConstrucaoCivil")) {
    n.ConstrucaoCivil.CodigoObra = c.Texto("CodigoObra");
    n.ConstrucaoCivil.Art = c.Texto("Art");
  }
  if (p == proBetha && em("CondicaoPagamento")) {
    auto& cp = n.CondicaoPagamento;
    const fiscal::TGrupoXml condicao = L.FNivel[2];
    cp.Condicao = StrToCondicaoPagamento(ok, c.Texto("Condicao"));
    cp.QtdParcela = c.Inteiro("QtdParcela");
    // Cleared first so that instalments already in the record are not mixed with those of this
    // document.
    cp.Parcelas.Clear();
    for (int i = 1;; ++i) {
      // Each Parcelas element is one instalment, numbered from 1; the condition group is put back
      // before each search, as the search starts from it.
      L.FNivel[2] = condicao;
      if (L.rExtrai(3, "Parcelas", i).empty()) break;
      auto& parcela = cp.Parcelas.New();
      parcela.Parcela = c.Inteiro("Parcela");
      parcela.DataVencimento = fiscal::VarToDateTime(L.rCampo(tcDatHor, "DataVencimento"));
      parcela.Valor = c.Valor("Valor");
    }
  }
  return true;
}

}  // namespace nfse::legado
