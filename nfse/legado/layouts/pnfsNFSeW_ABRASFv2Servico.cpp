// The service part of the second ABRASF layout's RPS: Servico with its values, the
// per-item service lists of the providers that want them, and the values summary.

#include "fiscal/util/TextoFiscal.h"
#include "nfse/legado/layouts/pnfsEmProvedores.h"
#include "nfse/legado/layouts/pnfsNFSeW_ABRASFv2.h"

namespace nfse::legado {
namespace {

using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcInt;
using fiscal::tcStr;
using fiscal::SomenteNumeros;

// Shared by the writers below so that the ISS amount carries the same description wherever a
// provider's branch places the field.
constexpr const char* kValorIss = "Valor do Imposto sobre Serviço";

}  // namespace

// Valores is closed before GerarCamposServico runs, so the amounts sit in their own group and the
// remaining fields are its siblings inside Servico. ProTecnos gets one more level, tcDadosServico,
// around both; its opening and closing tests must stay paired or the XML becomes unbalanced.
// GerarListaServicos is not part of this path: it opens a Servico of its own for each item.
void TNFSeW_ABRASFv2::GerarServico() {
  const TnfseProvedor p = Provedor;
  Gerador.wGrupo("Servico");
  if (p == ProTecnos) Gerador.wGrupo("tcDadosServico");
  Gerador.wGrupo("Valores");
  GerarValores();
  Gerador.wGrupo("/Valores");
  GerarCamposServico();
  if (p == ProTecnos) Gerador.wGrupo("/tcDadosServico");
  // For proElotech the items go inside Servico, after the common fields, so this call has to stay
  // ahead of the closing tag.
  if (p == proElotech) GerarListaItensServico();
  Gerador.wGrupo("/Servico");
}

// Fields are emitted in the order of the calls, so each provider's element sequence results from
// which blocks it passes through. Moving a block changes the layout of every provider that enters
// it. In the calls, an occurrence argument of 1 marks a field as required and 0 as optional.
void TNFSeW_ABRASFv2::GerarValores() {
  const auto& v = NFSe->Servico.Valores;
  const TnfseProvedor p = Provedor;
  if (p == ProTecnos) {
    // Neither amount is read from the NFSe: both go out as a default Decimal, as required fields,
    // ahead of ValorServicos.
    Valor("#13", "BaseCalculoCRS", 1, 15, 1, Decimal(), "Base de Cálculo CRS");
    Valor("#13", "IrrfIndenizacao", 1, 15, 1, Decimal(), "IRRF Indenização");
  }
  Valor("#13", "ValorServicos", 1, 15, 1, v.ValorServicos, "Valor do Serviço");

  // Writes deductions, the five federal withholdings and other withholdings in a fixed order. The
  // arguments are occurrence values, with impostos covering all five taxes at once. For outras, -1
  // is a sentinel meaning that OutrasRetencoes is not written here at all, which differs from 0,
  // where it is still passed on as optional.
  const auto retencoes = [&](int deducoes, int impostos, int outras) {
    Valor("#14", "ValorDeducoes", 1, 15, deducoes, v.ValorDeducoes, "Valor das deduções para ISSQN");
    Valor("#15", "ValorPis", 1, 15, impostos, v.ValorPis, "Valor do PIS");
    Valor("#16", "ValorCofins", 1, 15, impostos, v.ValorCofins, "Valor do COFINS");
    Valor("#17", "ValorInss", 1, 15, impostos, v.ValorInss, "Valor do INSS");
    Valor("#18", "ValorIr", 1, 15, impostos, v.ValorIr, "Valor do IR");
    Valor("#19", "ValorCsll", 1, 15, impostos, v.ValorCsll, "Valor do CSLL");
    if (outras != -1) Valor("#23", "OutrasRetencoes", 1, 15, outras, v.OutrasRetencoes, "Valor de Outras Retenções");
  };
  // These providers require all the withholdings. ValorIss is not written in this branch because
  // those that take it receive it further down, after OutrasRetencoes and, for proDeISS, after
  // ValTotTributos.
  if (Em(p, {proCoplan, proVirtual, proPronimv2, proABase, proVersaTecnologia, proDeISS, proSigCorp, proAdm})) {
    retencoes(1, 1, 1);
  } else if (p == ProTecnos) {
    retencoes(1, 1, 1);
    Valor("#21", "ValorIss", 1, 15, 1, v.ValorIss, kValorIss);
  } else {
    // In this branch only proSimplISSv2 requires ValorDeducoes. For example, proSimplISSv2 ends up
    // calling retencoes(1, 1, -1), proISSe retencoes(0, 1, 0), and a provider named in no list
    // retencoes(0, 0, 0).
    const int deducoes = p == proSimplISSv2 ? 1 : 0;
    if (Em(p, {proISSe, proProdata, proVitoria, proNEAInformatica}))
      retencoes(deducoes, 1, 0);
    else if (Em(p, {proSimplISSv2, proMegaSoft}))
      retencoes(deducoes, 1, -1);
    else
      retencoes(deducoes, 0, 0);
    // proSimplISSv2 is excluded because its ValorIss comes later, after ValTotTributos; leaving it
    // out of this list would write the element twice. The other excluded providers get no ValorIss
    // from this method.
    if (!Em(p, {proGoiania, proProdata, proSigep, proCenti, proiiBrasilv2, proSimplISSv2, proMegaSoft})) {
      const bool exigido = Em(p, {proSaatri, proISSDigital, proISSe, pro4R, proFiorilli, proLink3, proNEAInformatica, proSH3});
      Valor("#21", "ValorIss", 1, 15, exigido ? 1 : 0, v.ValorIss, kValorIss);
    }
  }
  // Completes the -1 passed above: proSimplISSv2 gets OutrasRetencoes right after ValorCsll, but
  // as a required field. proMegaSoft, which also passes -1, gets none.
  if (p == proSimplISSv2) Valor("#23", "OutrasRetencoes", 1, 15, 1, v.OutrasRetencoes, "Valor de Outras Retenções");
  if (Em(p, {proSimplISSv2, proDeISS})) Valor("#22", "ValTotTributos", 1, 15, 1, v.ValorTotalTributos);
  // The providers here are exactly ones that skipped ValorIss earlier, so the element appears at
  // most once per RPS. Before adding a provider, check that neither the ProTecnos branch nor the
  // general branch above already writes it.
  if (Em(p, {proVirtual, proPronimv2, proABase, proVersaTecnologia, proSimplISSv2, proAdm}))
    Valor("#21", "ValorIss", 1, 15, 1, v.ValorIss, kValorIss);
  else if (Em(p, {proCoplan, proDeISS}))
    Valor("#21", "ValorIss", 1, 15, 0, v.ValorIss, kValorIss);

  // Decides below whether the rate is required for three providers, and not in the same direction
  // for all of them.
  const bool optante = NFSe->OptanteSimplesNacional == snSim;
  // The starting pair, tcDe4 and optional, is what a provider named in no list keeps; proFiorilli
  // is one. The chain changes the format, the occurrence or both. Where two assignments are joined
  // by a comma, both belong to the same condition, so splitting them into statements needs braces.
  fiscal::TfscTipoCampo tipo = tcDe4;
  int occ = 0;
  if (Em(p, {proDigifred, proCoplan, proVitoria, ProTecnos, proSisPMJP, proNEAInformatica, proNotaInteligente,
             proFriburgo, proSmarAPDABRASF, proISSJoinville, proELv2, proGiss, proDeISS, proTcheInfov2, proCenti,
             proRLZ, proSigCorp, proiiBrasilv2, proSiapSistemas, proSmarAPDv23, proAbacov2}))
    tipo = tcDe2;
  else if (Em(p, {proProdata, proEReceita, proABase, proSafeWeb, proDesenvolve, proSimplISSv2}))
    tipo = tcDe2, occ = 1;
  else if (Em(p, {proSaatri, proISSDigital, proISSe, pro4R, proVirtual, proLink3, proVersaTecnologia, proSH3, proAdm}))
    occ = 1;
  else if (p == proGoiania)
    occ = optante ? 0 : 1;
  else if (p == proModernizacaoPublica)
    tipo = tcDe2, occ = optante ? 0 : 1;
  else if (p == proPronimv2)
    occ = optante ? 1 : 0;
  Gerador.wCampo(tipo, "#25", "Aliquota", 1, 5, occ, v.Aliquota, "Alíquota");

  const char* dInc = "Valor Desconto Incondicionado";
  const char* dCond = "Valor Desconto Condicionado";
  // Three things vary here: whether the discounts are required, whether both are written, and
  // their order. proCenti, proProdata and proMegaSoft receive only the unconditional discount,
  // optional for the first and required for the other two.
  if (Em(p, {proCoplan, proVirtual, ProTecnos, proPronimv2, proABase, proVersaTecnologia, proDeISS, proSigCorp,
             proSimplISSv2, proAdm})) {
    Valor("#27", "DescontoIncondicionado", 1, 15, 1, v.DescontoIncondicionado, dInc);
    Valor("#28", "DescontoCondicionado", 1, 15, 1, v.DescontoCondicionado, dCond);
  } else if (Em(p, {proSaatri, proGoiania, proISSDigital, proISSe, pro4R, proFiorilli, proPVH, proLink3, proVitoria,
                    proNEAInformatica, proNotaInteligente, proSH3, proSIAPNet, proCenti})) {
    Valor("#27", "DescontoIncondicionado", 1, 15, 0, v.DescontoIncondicionado, dInc);
    if (p != proCenti) Valor("#28", "DescontoCondicionado", 1, 15, 0, v.DescontoCondicionado, dCond);
  } else if (Em(p, {proProdata, proMegaSoft})) {
    Valor("#27", "DescontoIncondicionado", 1, 15, 1, v.DescontoIncondicionado, dInc);
  } else {
    Valor("#27", "DescontoCondicionado", 1, 15, 0, v.DescontoCondicionado, dCond);
    Valor("#28", "DescontoIncondicionado", 1, 15, 0, v.DescontoIncondicionado, dInc);
  }
}

// Writes what follows Valores. The position of Discriminacao and CodigoTributacaoMunicipio
// relative to CodigoMunicipio depends on the provider, which is why the same fields appear in
// three separate blocks. The conditions of those blocks exclude one another, so each field is
// written once.
void TNFSeW_ABRASFv2::GerarCamposServico() {
  const auto& s = NFSe->Servico;
  const TnfseProvedor p = Provedor;
  if (!Em(p, {proGoiania, proSigep}))
    Gerador.wCampo(tcStr, "#20", "IssRetido", 1, 1, 1, SituacaoTributariaToStr(s.Valores.IssRetido, p),
                   "Indicador de ISS Retido");
  // There are two independent ways in. A retained ISS triggers the field except for the four
  // providers listed first, and the second list forces it whatever the status. With stNormal,
  // proVirtual still writes it; with a retained ISS, proElotech does not.
  const bool responsavel =
      (s.Valores.IssRetido != stNormal && !Em(p, {proGoiania, proSigep, proElotech, proMegaSoft})) ||
      Em(p, {proProdata, proVirtual, ProTecnos, proVersaTecnologia, proAdm});
  if (responsavel)
    Gerador.wCampo(tcStr, "#21", "ResponsavelRetencao", 1, 1, 1, ResponsavelRetencaoToStr(s.ResponsavelRetencao),
                   "Indicador de Responsável pela Retenção");
  if (!Em(p, {proGoiania, proElotech, proMegaSoft})) {
    std::string item = s.ItemListaServico;
    int occ = 0;
    // The item code is reshaped on a local copy, leaving the NFSe untouched. For proVitoria and
    // proISSJoinville one leading zero is dropped and at most four characters are kept: "01.07"
    // becomes "1.07", while "14.01" and an empty code pass unchanged.
    if (Em(p, {proVirtual, proSisPMJP, proBethav2}))
      item = SomenteNumeros(item);
    else if (p == proNotaInteligente)
      occ = 1;
    else if (Em(p, {proVitoria, proISSJoinville}) && !item.empty() && item[0] == '0')
      item = item.substr(1, 4);
    Gerador.wCampo(tcStr, "#29", "ItemListaServico", 1, 5, occ, item, "Lista Prestação de Serviços");
    Gerador.wCampo(tcStr, "#30", "CodigoCnae", 1, 7, Em(p, {proVersaTecnologia, proDesenvolve, proAdm}) ? 1 : 0,
                   SomenteNumeros(s.CodigoCnae), "Classificação Nacional de Atividades Econômicas");
  }
  const char* dTrib = "Codigo de tributação pelo ISSQN do municipio";
  const char* dDisc = "Discriminação do Serviço";
  if (!Em(p, {proElotech, proMegaSoft})) {
    const std::string trib =
        Em(p, {proSIAPNet, proSimplISSv2}) ? s.CodigoTributacaoMunicipio : SomenteNumeros(s.CodigoTributacaoMunicipio);
    Gerador.wCampo(tcStr, "#31", "CodigoTributacaoMunicipio", 1, 20,
                   Em(p, {proGoiania, proVirtual, proVersaTecnologia, proAdm}) ? 1 : 0, trib, dTrib);
    Gerador.wCampo(tcStr, "#32", "Discriminacao", 1, 2000, 1, ComQuebras(s.Discriminacao), dDisc);
  }
  // proElotech takes the description before the tax code, and the code is passed as stored,
  // without SomenteNumeros.
  if (p == proElotech) {
    Gerador.wCampo(tcStr, "#32", "Discriminacao", 1, 2000, 1, ComQuebras(s.Discriminacao), dDisc);
    Gerador.wCampo(tcStr, "#31", "CodigoTributacaoMunicipio", 1, 20, 0, s.CodigoTributacaoMunicipio, dTrib);
  }
  Gerador.wCampo(tcStr, "#33", "CodigoMunicipio", 1, 7, 1, SomenteNumeros(s.CodigoMunicipio), "Código do Município");
  // For proMegaSoft both fields follow CodigoMunicipio instead of preceding it.
  if (p == proMegaSoft) {
    Gerador.wCampo(tcStr, "#31", "CodigoTributacaoMunicipio", 1, 20, 0, s.CodigoTributacaoMunicipio, dTrib);
    Gerador.wCampo(tcStr, "#32", "Discriminacao", 1, 2000, 1, ComQuebras(s.Discriminacao), dDisc);
  }
  const bool paisObrigatorio = Em(p, {proVirtual, proVersaTecnologia, proSimplISSv2, proAdm});
  // proAbacov2 gets the country code only when the ISS enforceability is exiExportacao; the four
  // excluded providers never get it.
  if (!Em(p, {proDigifred, proSigep, proMegaSoft, proSiapSistemas}) &&
      (p != proAbacov2 || s.ExigibilidadeISS == exiExportacao))
    Gerador.wCampo(tcInt, "#34", "CodigoPais", 4, 4, paisObrigatorio ? 1 : 0, std::int64_t{s.CodigoPais},
                   "Código do País");
  // proSigep takes a two-character code, hence the prefix and the maximum of 2: a converted "1" is
  // written as "01".
  if (p == proSigep)
    Gerador.wCampo(tcStr, "#35", "ExigibilidadeISS", 1, 2, 1, "0" + ExigibilidadeISSToStr(s.ExigibilidadeISS),
                   "Indicador da Exigibilidade do ISS");
  else if (!Em(p, {proGoiania, proiiBrasilv2, proMegaSoft}))
    Gerador.wCampo(tcStr, "#35", "ExigibilidadeISS", 1, 1, 1, ExigibilidadeISSToStr(s.ExigibilidadeISS),
                   "Indicador da Exigibilidade do ISS");
  if (!Em(p, {proGoiania, proSigep, proiiBrasilv2, proMegaSoft}))
    Gerador.wCampo(tcInt, "#36", "MunicipioIncidencia", 7, 7, Em(p, {proProdata, proVirtual}) ? 1 : 0,
                   std::int64_t{s.MunicipioIncidencia}, "Municipio de Incidencia");
  Gerador.wCampo(tcStr, "#37", "NumeroProcesso", 1, 30, p == ProTecnos ? 1 : 0, s.NumeroProcesso, "Número do Processo");
}

// The group tags are written even when there are no items, leaving an empty ListaItensServico.
// CodigoCnae comes from the service, so it repeats on each item.
void TNFSeW_ABRASFv2::GerarListaItensServico() {
  Gerador.wGrupo("ListaItensServico");
  for (const auto& i : NFSe->Servico.ItemServico) {
    Gerador.wGrupo("ItemServico");
    Gerador.wCampo(tcStr, "", "ItemListaServico", 1, 6, 1, i.ItemListaServico);
    Gerador.wCampo(tcStr, "", "CodigoCnae", 1, 7, 0, NFSe->Servico.CodigoCnae);
    Gerador.wCampo(tcStr, "", "Descricao", 1, 20, 0, i.Descricao);
    Gerador.wCampo(tcStr, "", "Tributavel", 1, 1, 0, SimNaoToStr(i.Tributavel));
    Valor("", "Quantidade", 0, 17, 0, i.Quantidade);
    Valor("", "ValorUnitario", 0, 17, 0, i.ValorUnitario);
    Valor("", "ValorDesconto", 0, 17, 1, i.DescontoCondicionado);
    Valor("", "ValorLiquido", 0, 17, 1, i.ValorTotal);
    Gerador.wGrupo("/ItemServico");
  }
  Gerador.wGrupo("/ListaItensServico");
}

// Writes one complete Servico per item. Amounts and description come from the item, while the
// classification, municipality and retention status come from the service and repeat. proSystemPro
// gets the Servico elements without the ListaServicos wrapper, so with no items it writes nothing.
void TNFSeW_ABRASFv2::GerarListaServicos() {
  const auto& s = NFSe->Servico;
  const TnfseProvedor p = Provedor;
  const bool systemPro = p == proSystemPro;
  if (!systemPro) Gerador.wGrupo("ListaServicos");
  for (const auto& i : s.ItemServico) {
    Gerador.wGrupo("Servico");
    Gerador.wGrupo("Valores");
    Valor("#13", "ValorServicos", 1, 15, 1, i.ValorServicos, "Valor do Serviço");
    Valor("#14", "ValorDeducoes", 1, 15, 1, i.ValorDeducoes, "Valor das deduções para ISSQN");
    Valor("#21", "ValorIss", 1, 15, 1, i.ValorIss, kValorIss);
    if (systemPro) {
      Valor("", "ValorTTS", 1, 15, 0, i.ValorTaxaTurismo);
      Valor("", "QuantDiarias", 1, 15, 0, i.QuantidadeDiaria);
    }
    Gerador.wCampo(tcDe2, "#25", "Aliquota", 1, 5, 1, i.Aliquota, "Alíquota");
    Valor("#24", "BaseCalculo", 1, 15, 1, i.BaseCalculo, "Valor da Base de Cálculo do ISSQN");
    // For proSystemPro the discounts come before the federal withholdings, the reverse of
    // GerarValores.
    if (systemPro) {
      Valor("#27", "DescontoIncondicionado", 1, 15, 0, i.DescontoIncondicionado, "Valor Desconto Incondicionado");
      Valor("#28", "DescontoCondicionado", 1, 15, 0, i.DescontoCondicionado, "Valor Desconto Condicionado");
      Valor("#15", "ValorPis", 1, 15, 1, i.ValorPis, "Valor do PIS");
      Valor("#16", "ValorCofins", 1, 15, 1, i.ValorCofins, "Valor do COFINS");
      Valor("#17", "ValorInss", 1, 15, 1, i.ValorInss, "Valor do INSS");
      Valor("#18", "ValorIr", 1, 15, 1, i.ValorIr, "Valor do IR");
      Valor("#19", "ValorCsll", 1, 15, 1, i.ValorCsll, "Valor do CSLL");
    }
    Gerador.wGrupo("/Valores");
    // The status is converted with proNenhum rather than the current provider, unlike in
    // GerarCamposServico.
    Gerador.wCampo(tcStr, "#20", "IssRetido", 1, 1, 1, SituacaoTributariaToStr(s.Valores.IssRetido, proNenhum),
                   "Indicador de ISS Retido");
    Gerador.wCampo(tcStr, "#29", "ItemListaServico", 1, 5, 1, s.ItemListaServico, "Lista Prestação de Serviços");
    Gerador.wCampo(tcStr, "#30", "CodigoCnae", 1, 7, 0, SomenteNumeros(s.CodigoCnae),
                   "Classificação Nacional de Atividades Econômicas");
    Gerador.wCampo(tcStr, "#31", "CodigoTributacaoMunicipio", 1, 20, 0, SomenteNumeros(s.CodigoTributacaoMunicipio),
                   "Codigo de tributação pelo ISSQN do municipio");
    Gerador.wCampo(tcStr, "#32", "Discriminacao", 1, 2000, 1, ComQuebras(i.Discriminacao), "Discriminação do Serviço");
    Gerador.wCampo(tcStr, "#33", "CodigoMunicipio", 1, 7, 1, SomenteNumeros(s.CodigoMunicipio), "Código do Município");
    Gerador.wCampo(tcInt, "#34", "CodigoPais", 4, 4, 0, std::int64_t{s.CodigoPais}, "Código do País");
    Gerador.wCampo(tcStr, "#35", "ExigibilidadeISS", 1, 1, 1, ExigibilidadeISSToStr(s.ExigibilidadeISS),
                   "Indicador da Exigibilidade do ISS");
    Gerador.wCampo(tcInt, "#36", "MunicipioIncidencia", 7, 7, 0, std::int64_t{s.MunicipioIncidencia},
                   "Municipio de Incidencia");
    Gerador.wCampo(tcStr, "#37", "NumeroProcesso", 1, 30, 0, s.NumeroProcesso, "Número do Processo");
    // Here the field closes the Servico, whereas GerarCamposServico puts it right after IssRetido.
    if (systemPro && s.Valores.IssRetido != stNormal)
      Gerador.wCampo(tcStr, "#21", "ResponsavelRetencao", 1, 1, 1, ResponsavelRetencaoToStr(s.ResponsavelRetencao),
                     "Indicador de Responsável pela Retenção");
    Gerador.wGrupo("/Servico");
  }
  if (!systemPro) Gerador.wGrupo("/ListaServicos");
}

// Copies the totals held in Servico.Valores and does not add up the items, so they must be filled
// in beforehand. Every field is required.
void TNFSeW_ABRASFv2::GerarValoresServico() {
  const auto& v = NFSe->Servico.Valores;
  Gerador.wGrupo("ValoresServico");
  Valor("#15", "ValorPis", 1, 15, 1, v.ValorPis, "Valor do PIS");
  Valor("#16", "ValorCofins", 1, 15, 1, v.ValorCofins, "Valor do COFINS");
  Valor("#17", "ValorInss", 1, 15, 1, v.ValorInss, "Valor do INSS");
  Valor("#18", "ValorIr", 1, 15, 1, v.ValorIr, "Valor do IR");
  Valor("#19", "ValorCsll", 1, 15, 1, v.ValorCsll, "Valor do CSLL");
  Valor("#21", "ValorIss", 1, 15, 1, v.ValorIss, kValorIss);
  Valor("#13", "ValorLiquidoNfse", 1, 15, 1, v.ValorLiquidoNfse, "Valor Liquido da NFS-e");
  Valor("#13", "ValorServicos", 1, 15, 1, v.ValorServicos, "Valor do Serviço");
  Gerador.wGrupo("/ValoresServico");
}

}  // namespace nfse::legado
