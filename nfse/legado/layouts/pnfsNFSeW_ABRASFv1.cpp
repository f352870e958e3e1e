/*
 * Writes one RPS as XML by a run of calls on the shared Gerador, so the order of the calls is the
 * order of the elements. GerarRps settles the attribute and the identifier, opens the root and
 * hands over to GerarInfRps, which calls one method for each block. All of them read the same NFSe
 * record and compare Provedor to choose tags, positions, value scales and the occurrence argument.
 * Opening and closing tags are separate wGrupo calls, so an early return must come before a group
 * is opened.
 */
#include "nfse/legado/layouts/pnfsNFSeW_ABRASFv1.h"


#include "fiscal/util/TextoFiscal.h"
#include "nfse/legado/layouts/pnfsEmProvedores.h"
#include "platform/rtl/format.h"

namespace nfse::legado {
namespace {

using fiscal::SomenteNumeros;
using fiscal::tcDatHor;
using fiscal::tcDatVcto;
using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcInt;
using fiscal::tcStr;

}  // namespace

// Shared path for the two-decimal amounts: the Decimal is passed as the text of plain(4) and the
// tcDe2 type governs how it is written. Amounts that need another type call wCampo directly.
void TNFSeW_ABRASFv1::Valor(const char* id, const char* tag, int min, int max, int occ, const Decimal& v) {
  Gerador.wCampo(tcDe2, id, tag, min, max, occ, v.plain(4));
}

// The identifier must be in the record before GerarInfRps runs, since it is written there as an
// attribute, and the same value is given to gtAjustarRegistros at the end.
void TNFSeW_ABRASFv1::GerarRps() {
  const TnfseProvedor p = Provedor;
  auto& n = *NFSe;
  // DefTipos is adjusted before FormarAtributo is called and before the root tag is written;
  // moving it below would come too late for this RPS.
  if (Em(p, {proProdemge, proBHISS, proNatal, proPronim, proNFSeBrasil, proTinus})) DefTipos = ServicoEnviar;
  if (p == proWebISS) DefTipos.clear();
  FormarAtributo();
  // The root tag is written without a prefix and its content with Prefixo4. The prefix is cleared
  // again before the closing tag so that both ends of Rps match.
  Gerador.Prefixo.clear();
  Gerador.wGrupo(Em(p, {proBetha, proNFSeBrasil}) ? std::string("Rps") : "Rps" + Atributo);
  const std::string numero = SomenteNumeros(n.IdentificacaoRps.Numero);
  // With number "123" and series "A1" the identifier is "rps123" for the three listed providers
  // and "123A1" for the others. The record itself is changed.
  n.InfID.ID = Em(p, {proRecife, proSalvador, proSmarAPDv1}) ? "rps" + numero : numero + n.IdentificacaoRps.Serie;
  Gerador.Prefixo = Prefixo4;
  GerarInfRps();
  Gerador.Prefixo.clear();
  Gerador.wGrupo("/Rps");
  Gerador.gtAjustarRegistros(n.InfID.ID);
}

void TNFSeW_ABRASFv1::GerarInfRps() {
  const TnfseProvedor p = Provedor;
  const auto& n = *NFSe;
  // Without an attribute name the tag goes out bare. For proNFSeBrasil the attribute holds the RPS
  // number just as the record has it, not the identifier built in GerarRps.
  if (Identificador.empty())
    Gerador.wGrupo("InfRps");
  else
    Gerador.wGrupo("InfRps " + Identificador + "=\"" + (p == proNFSeBrasil ? n.IdentificacaoRps.Numero : n.InfID.ID) +
                   "\"");
  GerarIdentificacaoRps();
  Gerador.wCampo(tcDatHor, "#4", "DataEmissao", 19, 19, 1, n.DataEmissao);
  Gerador.wCampo(tcStr, "#5", "NaturezaOperacao", 1, 1, 1, NaturezaOperacaoToStr(n.NaturezaOperacao));
  // Two providers never get the regime, and for the others it is left out when none is set.
  if (n.RegimeEspecialTributacao != retNenhum && !Em(p, {proPublica, proDBSeller}))
    Gerador.wCampo(tcStr, "#6", "RegimeEspecialTributacao", 1, 1, 0,
                   RegimeEspecialTributacaoToStr(n.RegimeEspecialTributacao));
  if (p != proNFSeBrasil) {
    Gerador.wCampo(tcStr, "#7", "OptanteSimplesNacional", 1, 1, 1, SimNaoToStr(n.OptanteSimplesNacional));
    Gerador.wCampo(tcStr, "#8", "IncentivadorCultural", 1, 1, 1, SimNaoToStr(n.IncentivadorCultural));
  }
  Gerador.wCampo(tcStr, "#9", "Status", 1, 1, 1, StatusRPSToStr(n.Status));
  if (Em(p, {proBetha, proSimplISS, proFISSLex}))
    Gerador.wCampo(tcStr, "#11", "OutrasInformacoes", 1, 255, 0, n.OutrasInformacoes);
  GerarRpsSubstituido();
  GerarServico();
  GerarPrestador();
  GerarTomador();
  GerarIntermediarioServico();
  GerarConstrucaoCivil();
  // Payment terms come last and exist in two forms, one for each of these providers; the rest get
  // no such group.
  if (p == proBetha) GerarCondicaoPagamento();
  if (p == proPublica) GerarCondicaoPagamentoParcelas();
  Gerador.wGrupo("/InfRps");
}

// The number loses everything but its digits, so "RPS-0012" is written as "0012" with its leading
// zeros kept.
void TNFSeW_ABRASFv1::GerarIdentificacaoRps() {
  const auto& r = NFSe->IdentificacaoRps;
  Gerador.wGrupo("IdentificacaoRps");
  Gerador.wCampo(tcStr, "#1", "Numero", 1, 15, 1, SomenteNumeros(r.Numero));
  Gerador.wCampo(tcStr, "#2", "Serie", 1, 5, 1, r.Serie);
  Gerador.wCampo(tcStr, "#3", "Tipo", 1, 1, 1, TipoRPSToStr(r.Tipo));
  Gerador.wGrupo("/IdentificacaoRps");
}

void TNFSeW_ABRASFv1::GerarRpsSubstituido() {
  const auto& r = NFSe->RpsSubstituido;
  // The number decides: with no number the whole group is left out, even if a series or type is
  // filled.
  if (r.Numero.empty()) return;
  Gerador.wGrupo("RpsSubstituido");
  Gerador.wCampo(tcStr, "#10", "Numero", 1, 15, 1, SomenteNumeros(r.Numero));
  Gerador.wCampo(tcStr, "#11", "Serie", 1, 5, 1, r.Serie);
  Gerador.wCampo(tcStr, "#12", "Tipo", 1, 1, 1, TipoRPSToStr(r.Tipo));
  Gerador.wGrupo("/RpsSubstituido");
}

// Writes the amounts first, then codes, description and place of service. proNFSeBrasil differs
// the most: it skips several amounts and the service list item, and asks for fields that are
// optional elsewhere.
void TNFSeW_ABRASFv1::GerarServico() {
  const TnfseProvedor p = Provedor;
  const auto& n = *NFSe;
  const auto& s = n.Servico;
  const auto& v = s.Valores;
  // R is the occurrence argument of the deduction, tax and ISS amounts below: 1 for the listed
  // providers and 0 for the rest.
  const int R = Em(p, {proISSNet, proGINFES, proRecife, proThema, proPronim, proNFSeBrasil, proDSFSJC}) ? 1 : 0;
  const bool nfseBrasil = p == proNFSeBrasil;
  Gerador.wGrupo("Servico");
  Gerador.wGrupo("Valores");
  Valor("#13", "ValorServicos", 1, 15, 1, v.ValorServicos);
  Valor("#14", "ValorDeducoes", 1, 15, R, v.ValorDeducoes);
  if (p == proRecife) Valor("#14", "ValorTotalRecebido", 1, 15, 1, v.ValorTotalRecebido);
  Valor("#15", "ValorPis", 1, 15, R, v.ValorPis);
  Valor("#16", "ValorCofins", 1, 15, R, v.ValorCofins);
  Valor("#17", "ValorInss", 1, 15, R, v.ValorInss);
  Valor("#18", "ValorIr", 1, 15, R, v.ValorIr);
  Valor("#19", "ValorCsll", 1, 15, R, v.ValorCsll);
  // The code is asked for with proNenhum instead of the current provider, so every provider here
  // gets the same conversion.
  Gerador.wCampo(tcStr, "#20", "IssRetido", 1, 1, 1, SituacaoTributariaToStr(v.IssRetido, proNenhum));
  Valor("#21", "ValorIss", 1, 15, R, v.ValorIss);
  // Three providers take ValorIssRetido after ValorLiquidoNfse instead of before OutrasRetencoes.
  // The flag guards both places, so the element is written once at most; proNFSeBrasil gets it in
  // neither.
  const bool retidoDepois = Em(p, {proBetha, proGovBR, proPronim});
  if (!retidoDepois && !nfseBrasil) Valor("#22", "ValorIssRetido", 1, 15, 0, v.ValorIssRetido);
  Valor("#23", "OutrasRetencoes", 1, 15, Em(p, {proPronim, proNFSeBrasil}) ? 1 : 0, v.OutrasRetencoes);
  if (!nfseBrasil) Valor("#24", "BaseCalculo", 1, 15, Em(p, {proNatal, proPronim}) ? 1 : 0, v.BaseCalculo);

  // Providers differ in scale, decimals and occurrence. A rate of 5 is written from 0.05 for those
  // that divide by 100 and from 5 for the others. A provider in none of the branches gets the rate
  // as held, with four decimals and occurrence 0.
  fiscal::TfscTipoCampo tipo = tcDe4;
  double aliquota = v.Aliquota;
  int occ = 0;
  const bool optante = n.OptanteSimplesNacional == snSim;
  if (Em(p, {proISSNet, proWebISS, proGovBR, proPronim, proMetropolisWeb, proDSFSJC}))
    occ = 1;
  else if (p == proGINFES)
    aliquota /= 100, occ = optante ? 1 : 0;
  else if (Em(p, {proAbaco, proRJ, proPublica, proBHISS}))
    aliquota /= 100;
  else if (p == proRecife)
    occ = optante ? 0 : 1;
  else if (p == proThema)
    aliquota /= 100, occ = 1;
  else if (nfseBrasil)
    tipo = tcDe2, occ = 1;
  Gerador.wCampo(tipo, "#25", "Aliquota", 1, 5, occ, aliquota);

  if (!nfseBrasil) Valor("#26", "ValorLiquidoNfse", 1, 15, 0, v.ValorLiquidoNfse);
  if (retidoDepois) Valor("#22", "ValorIssRetido", 1, 15, 0, v.ValorIssRetido);
  Valor("#27", "DescontoIncondicionado", 1, 15, nfseBrasil ? 1 : 0, v.DescontoIncondicionado);
  Valor("#28", "DescontoCondicionado", 1, 15, nfseBrasil ? 1 : 0, v.DescontoCondicionado);
  Gerador.wGrupo("/Valores");

  if (!nfseBrasil) {
    std::string item = s.ItemListaServico;
    // Some providers take the item as digits only, so "14.01" becomes "1401".
    if (Em(p, {proISSNet, proWebISS, proAbaco, proBetha, proRecife, proIssCuritiba}))
      item = SomenteNumeros(item);
    else if (p == proSimplISS && !item.empty() && item[0] == '0')
      item.erase(0, 1);
    Gerador.wCampo(tcStr, "#29", "ItemListaServico", 1, 5, 1, item);
  } else {
    // For proNFSeBrasil the municipal code comes before the CNAE, the reverse of the order used
    // below, and the CNAE has occurrence 1.
    Gerador.wCampo(tcStr, "#31", "CodigoTributacaoMunicipio", 1, 20, 0, s.CodigoTributacaoMunicipio);
    Gerador.wCampo(tcStr, "#30", "CodigoCnae", 1, 7, 1, SomenteNumeros(s.CodigoCnae));
  }
  // proNFSeBrasil is excluded because it has just written both codes; proPublica takes neither.
  if (!Em(p, {proPublica, proNFSeBrasil})) {
    Gerador.wCampo(tcStr, "#30", "CodigoCnae", 1, 7, 0, SomenteNumeros(s.CodigoCnae));
    Gerador.wCampo(tcStr, "#31", "CodigoTributacaoMunicipio", 1, 20, 0, s.CodigoTributacaoMunicipio);
  }
  std::string discriminacao;
  // Each semicolon in the description stands for a line break, so "A;B" goes out as two lines. A
  // semicolon meant as punctuation is replaced too.
  for (const char ch : s.Discriminacao) discriminacao += ch == ';' ? QuebradeLinha : std::string(1, ch);
  // The last argument depends on the municipality of the provider's own address, not on the place
  // of service, and is false only for code 3304557.
  Gerador.wCampo(tcStr, "#32", "Discriminacao", 1, 2000, 1, discriminacao, "",
                 n.PrestadorServico.Endereco.CodigoMunicipio != "3304557");
  if (p == proPublica) Gerador.wCampo(tcStr, "", "InformacoesComplementares", 1, 255, 0, n.OutrasInformacoes);
  Gerador.wCampo(tcStr, "#33", p == proISSNet ? "MunicipioPrestacaoServico" : "CodigoMunicipio", 1, 7, 1,
                 SomenteNumeros(s.CodigoMunicipio));
  if (p == proSimplISS) {
    for (const auto& i : s.ItemServico) {
      Gerador.wGrupo("ItensServico");
      Gerador.wCampo(tcStr, "#33a", "Descricao", 1, 100, 1, i.Descricao);
      Valor("#33b", "Quantidade", 1, 15, 1, i.Quantidade);
      Gerador.wCampo(tcDe4, "#33c", "ValorUnitario", 1, 15, 1, i.ValorUnitario.plain(4));
      Gerador.wGrupo("/ItensServico");
    }
    // The check runs after the items are written, so it adds an alert without cutting the list:
    // with 11 items all 11 are in the XML.
    if (s.ItemServico.Count() > 10)
      Gerador.wAlerta("#33a", "ItensServico", "Quantidade de Itens na lista",
                      "Número de ocorrências maior que o máximo permitido - Máximo 10");
  }
  Gerador.wGrupo("/Servico");
}

void TNFSeW_ABRASFv1::GerarPrestador() {
  const std::string cnpj = SomenteNumeros(NFSe->Prestador.Cnpj);
  Gerador.wGrupo("Prestador");
  // These two providers wrap the document number and accept a CPF as well, chosen by length: up to
  // 11 digits is written as Cpf and more as Cnpj. The others always get a bare Cnpj.
  if (Em(Provedor, {proISSNet, proActcon})) {
    Gerador.wGrupo("CpfCnpj");
    if (cnpj.size() > 11)
      Gerador.wCampo(tcStr, "#34", "Cnpj", 14, 14, 1, cnpj);
    else
      Gerador.wCampo(tcStr, "#34", "Cpf", 11, 11, 1, cnpj);
    Gerador.wGrupo("/CpfCnpj");
  } else {
    Gerador.wCampo(tcStr, "#34", "Cnpj", 14, 14, 1, cnpj);
  }
  Gerador.wCampo(tcStr, "#35", "InscricaoMunicipal", 1, 15, 0, NFSe->Prestador.InscricaoMunicipal);
  Gerador.wGrupo("/Prestador");
}

// Name and address may be written without an identification, since each part has its own condition
// for being present.
void TNFSeW_ABRASFv1::GerarTomador() {
  const TnfseProvedor p = Provedor;
  const auto& t = NFSe->Tomador;
  const auto& id = t.IdentificacaoTomador;
  const auto& e = t.Endereco;
  // Five fields decide whether there is a customer at all. When they are all empty a single empty
  // Tomador element is written and the method ends before opening the group.
  if (id.CpfCnpj.empty() && t.RazaoSocial.empty() && e.Endereco.empty() && t.Contato.Telefone.empty() &&
      t.Contato.Email.empty()) {
    Gerador.wCampo(tcStr, "#", "Tomador", 0, 1, 1, "");
    return;
  }
  Gerador.wGrupo("Tomador");
  // For these providers the identification group is written even with no numbers or for a foreign
  // customer. For the others it needs at least one number and a UF other than "EX".
  const bool sempre = Em(p, {proISSNet, proSimplISS, proFISSLex, proPronim, proLexsom});
  if (sempre || (e.UF != "EX" && (!id.CpfCnpj.empty() || !id.InscricaoMunicipal.empty() || !id.InscricaoEstadual.empty()))) {
    Gerador.wGrupo("IdentificacaoTomador");
    if (!id.CpfCnpj.empty()) {
      const std::string doc = SomenteNumeros(id.CpfCnpj);
      Gerador.wGrupo("CpfCnpj");
      if (doc.size() > 11)
        Gerador.wCampo(tcStr, "#36", "Cnpj", 14, 14, 1, doc);
      else
        Gerador.wCampo(tcStr, "#36", "Cpf", 11, 11, 1, doc);
      Gerador.wGrupo("/CpfCnpj");
    }
    Gerador.wCampo(tcStr, "#37", "InscricaoMunicipal", 1, 15, 0, id.InscricaoMunicipal);
    if (Em(p, {proBetha, proSimplISS, proFISSLex}))
      Gerador.wCampo(tcStr, "#38", "InscricaoEstadual", 1, 20, 0, id.InscricaoEstadual);
    Gerador.wGrupo("/IdentificacaoTomador");
  }
  Gerador.wCampo(tcStr, "#38", "RazaoSocial", 1, 115, 0, t.RazaoSocial);
  // Any one of these six fields opens the address. Complemento is not among them, so a complement
  // alone is not written.
  if (!e.Endereco.empty() || !e.Numero.empty() || !e.Bairro.empty() || !e.CodigoMunicipio.empty() || !e.UF.empty() ||
      !e.CEP.empty()) {
    Gerador.wGrupo("Endereco");
    Gerador.wCampo(tcStr, "#39", "Endereco", 1, 125, 0, e.Endereco);
    Gerador.wCampo(tcStr, "#40", "Numero", 1, 10, 0, e.Numero);
    Gerador.wCampo(tcStr, "#41", "Complemento", 1, 60, p == proNFSeBrasil ? 1 : 0, e.Complemento);
    Gerador.wCampo(tcStr, "#42", "Bairro", 1, 60, 0, e.Bairro);
    Gerador.wCampo(tcStr, "#43", p == proISSNet ? "Cidade" : "CodigoMunicipio", 7, 7, 0, SomenteNumeros(e.CodigoMunicipio));
    Gerador.wCampo(tcStr, "#44", p == proISSNet ? "Estado" : "Uf", 2, 2, 0, e.UF);
    Gerador.wCampo(tcStr, "#45", "Cep", 8, 8, 0, SomenteNumeros(e.CEP));
    Gerador.wGrupo("/Endereco");
  }
  const auto& c = t.Contato;
  // proNFSeBrasil has the e-mail before the phone, both directly under Tomador and both with
  // occurrence 1. The others get a Contato group, and only when one of the two is filled.
  if (p == proNFSeBrasil) {
    Gerador.wCampo(tcStr, "#47", "Email", 1, 80, 1, c.Email);
    Gerador.wCampo(tcStr, "#46", "Telefone", 1, 11, 1, SomenteNumeros(c.Telefone));
  } else if (!c.Telefone.empty() || !c.Email.empty()) {
    Gerador.wGrupo("Contato");
    Gerador.wCampo(tcStr, "#46", "Telefone", 1, 11, 0, SomenteNumeros(c.Telefone));
    Gerador.wCampo(tcStr, "#47", "Email", 1, 80, 0, c.Email);
    Gerador.wGrupo("/Contato");
  }
  Gerador.wGrupo("/Tomador");
}

void TNFSeW_ABRASFv1::GerarIntermediarioServico() {
  const auto& i = NFSe->IntermediarioServico;
  // A name or a document number is enough to open the group.
  if (i.RazaoSocial.empty() && i.CpfCnpj.empty()) return;
  const std::string doc = SomenteNumeros(i.CpfCnpj);
  Gerador.wGrupo("IntermediarioServico");
  Gerador.wCampo(tcStr, "#48", "RazaoSocial", 1, 115, 0, i.RazaoSocial);
  Gerador.wGrupo("CpfCnpj");
  if (doc.size() > 11)
    Gerador.wCampo(tcStr, "#49", "Cnpj", 14, 14, 1, doc);
  else
    Gerador.wCampo(tcStr, "#49", "Cpf", 11, 11, 1, doc);
  Gerador.wGrupo("/CpfCnpj");
  Gerador.wCampo(tcStr, "#50", "InscricaoMunicipal", 1, 15, 0, i.InscricaoMunicipal);
  Gerador.wGrupo("/IntermediarioServico");
}

void TNFSeW_ABRASFv1::GerarConstrucaoCivil() {
  const auto& c = NFSe->ConstrucaoCivil;
  // The works code decides; an Art without it is not written.
  if (c.CodigoObra.empty()) return;
  Gerador.wGrupo("ConstrucaoCivil");
  Gerador.wCampo(tcStr, "#51", "CodigoObra", 1, 15, 1, c.CodigoObra);
  Gerador.wCampo(tcStr, "#52", "Art", 1, 15, 1, c.Art);
  Gerador.wGrupo("/ConstrucaoCivil");
}

// The group is always written. With no instalments it says only "A_VISTA"; otherwise the condition
// and the quantity come first and then each entry.
void TNFSeW_ABRASFv1::GerarCondicaoPagamento() {
  const auto& c = NFSe->CondicaoPagamento;
  Gerador.wGrupo("CondicaoPagamento");
  if (c.QtdParcela <= 0) {
    Gerador.wCampo(tcStr, "#53", "Condicao", 1, 15, 1, "A_VISTA");
  } else {
    Gerador.wCampo(tcStr, "#53", "Condicao", 1, 15, 1, CondicaoPagamentoToStr(c.Condicao));
    Gerador.wCampo(tcInt, "#54", "QtdParcela", 1, 3, 1, std::int64_t{c.QtdParcela});
    // The loop follows the Parcelas list and not QtdParcela, so whoever fills the record has to
    // keep the two in agreement.
    for (const auto& p : c.Parcelas) {
      Gerador.wGrupo("Parcelas");
      Gerador.wCampo(tcInt, "#55", "Parcela", 1, 3, 1, std::int64_t{p.Parcela});
      Gerador.wCampo(tcDatVcto, "#55", "DataVencimento", 10, 10, 1, p.DataVencimento);
      Gerador.wCampo(tcDe2, "#55", "Valor", 1, 18, 1, p.Valor.plain(4));
      Gerador.wGrupo("/Parcelas");
    }
  }
  Gerador.wGrupo("/CondicaoPagamento");
}

// Unlike the other form, nothing is written without instalments, and the condition goes inside
// each one as a numeric code.
void TNFSeW_ABRASFv1::GerarCondicaoPagamentoParcelas() {
  const auto& c = NFSe->CondicaoPagamento;
  if (c.QtdParcela <= 0) return;
  Gerador.wGrupo("CondicaoPagamento");
  for (const auto& p : c.Parcelas) {
    Gerador.wGrupo("Parcelas");
    Gerador.wCampo(tcInt, "#53", "Condicao", 1, 15, 1, CondicaoPagamentoToCodigo(p.Condicao));
    Gerador.wCampo(tcInt, "#55", "Parcela", 1, 3, 1, std::int64_t{p.Parcela});
    Gerador.wCampo(tcDe2, "#55", "Valor", 1, 18, 1, p.Valor.plain(4));
    // The due date is formatted here as text, for example "2024-05-17", and a null date is passed
    // as an empty string instead of being formatted.
    Gerador.wCampo(tcStr, "#55", "DataVencimento", 10, 10, 1,
                   p.DataVencimento.isNull() ? std::string() : rtl::FormatDateTime("yyyy-mm-dd", p.DataVencimento.date));
    Gerador.wGrupo("/Parcelas");
  }
  Gerador.wGrupo("/CondicaoPagamento");
}

}  // namespace nfse::legado
