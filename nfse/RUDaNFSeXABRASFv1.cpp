/*
 * Writes and reads the RPS and NFS-e XML of the ABRASF version 1 layout, and builds the request
 * messages and interprets the answers of the services that use it. The writer turns the NFSe
 * record into an Rps element through small steps whose call order is the element order. The
 * provider then signs those elements where configured, joins them into a lot and wraps the lot in
 * the message element. The reader goes the other way, from an Rps or an NFS-e back to the record.
 * On the provider side each service has a preparing method that fills ArquivoEnvio and a reading
 * method that takes ArquivoRetorno, with errors and success kept on the same response object.
 * Namespace prefixes come from Prefixos, and the issuer's identification comes from the
 * configuration.
 */
#include "nfse/RUDaNFSeXABRASFv1.h"

#include "nfse/RUDaNFSeXTexto.h"

#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {

using fiscal::tcDatHor;
using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcStr;

// ---- writer --------------------------------------------------------------------------------

void TNFSeW_ABRASFv1::Configuracao() {
  // The base runs first so that the assignments below override its defaults. The NrOcorr fields
  // are the occurrence setting handed to the writer with each tag: 1 for required, 0 for optional,
  // and -1 for tags this layout leaves out by default.
  TNFSeWClass::Configuracao();
  FormatoEmissao = tcDatHor;
  // Four decimals are needed because the rate is a fraction: 2.79% goes as 0.0279, which two
  // decimals would turn into 0.03.
  FormatoAliq = tcDe4;
  DivAliq100 = true;  // the rate goes as a fraction (0.05 for 5%)
  NrOcorrComplTomador = NrOcorrFoneTomador = NrOcorrEmailTomador = NrOcorrOutrasRet = NrOcorrAliquota =
      NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorIss =
          NrOcorrBaseCalc = NrOcorrDescIncond = NrOcorrDescCond = NrOcorrValLiq = NrOcorrCodigoCnae =
              NrOcorrCodTribMun = NrOcorrMunIncid = NrOcorrInscMunTomador = NrOcorrCodigoPaisTomador =
                  NrOcorrRazaoSocialInterm = NrOcorrValorDeducoes = NrOcorrValorISSRetido_1 =
                      NrOcorrRegimeEspecialTributacao = 0;
  NrOcorrOptanteSN = NrOcorrIncentCult = NrOcorrStatus = NrOcorrNaturezaOperacao = 1;
  // ValorIssRetido has two possible places in Valores, each with its own setting. The first is on
  // (0) and the second is off (-1), so a layout that wants the later place must change both
  // settings or the tag could come out twice.
  NrOcorrRespRetencao = NrOcorrIdCidade = NrOcorrValorISSRetido_2 = NrOcorrValorTotalRecebido = NrOcorrInscEstTomador =
      NrOcorrOutrasInformacoes = NrOcorrInformacoesComplemetares = -1;
  // Empty means the Rps root declares its namespace as the default one; a prefix set here would
  // switch GerarXml to the prefixed form.
  PrefixoPadrao.clear();
}

bool TNFSeW_ABRASFv1::GerarXml() {
  // Settings are rebuilt for each document, so a value given from outside to a field that
  // Configuracao assigns does not survive this call.
  Configuracao();
  // The generator is reused between calls; without these two resets the alerts and text of the
  // previous RPS would be mixed with this one.
  Gerador.ListaDeAlertas.clear();
  Gerador.ArquivoFormatoXML.clear();
  Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
  const std::string& ns = provider_.ConfigMsgDados().XmlRps.xmlns;
  // With a default prefix every element carries it, and the root declares it.
  Gerador.Prefixo.clear();
  // The declaration is part of the group name handed to wGrupo. With prefix tc the root text
  // becomes Rps plus an xmlns:tc declaration; with no prefix it gets a plain xmlns. If GerarNSRps
  // is off or the namespace is empty, the root stays bare.
  std::string raiz = "Rps";
  if (GerarNSRps && !ns.empty())
    raiz += PrefixoPadrao.empty() ? " xmlns=\"" + ns + "\"" : " xmlns:" + PrefixoPadrao + "=\"" + ns + "\"";
  // The prefix must be in place before the root is opened and is removed only after it is closed,
  // so that the opening and closing names match.
  if (!PrefixoPadrao.empty()) Gerador.Prefixo = PrefixoPadrao + ":";
  Gerador.wGrupo(raiz);
  GerarInfRps();
  Gerador.wGrupo("/Rps");
  Gerador.Prefixo.clear();
  return true;
}

void TNFSeW_ABRASFv1::GerarInfRps() {
  // Has to run before the InfRps tag is built, because the next step reads InfID.ID into its
  // attribute.
  DefinirIDRps();
  const auto& ident = provider_.ConfigGeral().Identificador;
  // Identificador is the name of the id attribute: with Id and an ID of rps1 the tag is InfRps
  // Id="rps1". PrepararEmitir passes the same name to the signer, so both must agree; an empty
  // name leaves the attribute out.
  Gerador.wGrupo(ident.empty() ? "InfRps" : "InfRps " + ident + "=\"" + NFSe->InfID.ID + "\"");
  GerarIdentificacaoRps();
  Gerador.wCampo(FormatoEmissao, "#4", "DataEmissao", 19, 19, 1, NFSe->DataEmissao, "Data de Emissão");
  Gerador.wCampo(tcStr, "#5", "NaturezaOperacao", 1, 3, NrOcorrNaturezaOperacao, NaturezaOperacaoToStr(NFSe->NaturezaOperacao));
  // The tag is skipped for retNenhum whatever NrOcorrRegimeEspecialTributacao says, so raising
  // that setting to 1 does not force an element for a note without a special regime.
  if (NFSe->RegimeEspecialTributacao != retNenhum)
    Gerador.wCampo(tcStr, "#6", "RegimeEspecialTributacao", 1, 2, NrOcorrRegimeEspecialTributacao,
                   provider_.RegimeEspecialTributacaoToStr(NFSe->RegimeEspecialTributacao));
  Gerador.wCampo(tcStr, "#7", "OptanteSimplesNacional", 1, 1, NrOcorrOptanteSN, provider_.SimNaoToStr(NFSe->OptanteSimplesNacional));
  Gerador.wCampo(tcStr, "#8", "IncentivadorCultural", 1, 1, NrOcorrIncentCult, provider_.SimNaoToStr(NFSe->IncentivadorCultural));
  // Where a layout has it in the RPS at all, it stands before Status (after it when the
  // writer says so).
  if (!OutrasInformacoesAposStatus)
    Gerador.wCampo(tcStr, "#11", "OutrasInformacoes", 1, 255, NrOcorrOutrasInformacoes, NFSe->OutrasInformacoes);
  Gerador.wCampo(tcStr, "#9", "Status", 1, 1, NrOcorrStatus, StatusRPSToStr(NFSe->StatusRps));
  if (OutrasInformacoesAposStatus)
    Gerador.wCampo(tcStr, "#11", "OutrasInformacoes", 1, 255, NrOcorrOutrasInformacoes, NFSe->OutrasInformacoes);
  // The calls from here on fix the order of the groups inside InfRps. XML Schema sequences are
  // sensitive to order, so moving a call can make the document invalid even when its content is
  // unchanged.
  GerarRpsSubstituido();
  GerarServico();
  GerarPrestador();
  GerarTomador();
  GerarIntermediarioServico();
  GerarConstrucaoCivil();
  GerarCondicaoPagamento();
  Gerador.wGrupo("/InfRps");
}

void TNFSeW_ABRASFv1::GerarIdentificacaoRps() {
  Gerador.wGrupo("IdentificacaoRps");
  Gerador.wCampo(tcStr, "#1", "Numero", 1, 15, 1, Digitos(NFSe->IdentificacaoRps.Numero), "Número do RPS");
  Gerador.wCampo(tcStr, "#2", "Serie", 1, 5, 1, NFSe->IdentificacaoRps.Serie, "Série do RPS");
  Gerador.wCampo(tcStr, "#3", "Tipo", 1, 1, 1, provider_.TipoRPSToStr(NFSe->IdentificacaoRps.Tipo), "Tipo do RPS");
  Gerador.wGrupo("/IdentificacaoRps");
}

void TNFSeW_ABRASFv1::GerarRpsSubstituido() {
  const auto& s = NFSe->RpsSubstituido;
  // The number alone decides whether a replaced RPS is reported. Once it is there, series and type
  // are written as required fields too.
  if (s.Numero.empty()) return;
  Gerador.wGrupo("RpsSubstituido");
  Gerador.wCampo(tcStr, "#1", "Numero", 1, 15, 1, Digitos(s.Numero), "Número do RPS substituído");
  Gerador.wCampo(tcStr, "#2", "Serie", 1, 5, 1, s.Serie, "Série do RPS substituído");
  Gerador.wCampo(tcStr, "#3", "Tipo", 1, 1, 1, provider_.TipoRPSToStr(s.Tipo), "Tipo do RPS substituído");
  Gerador.wGrupo("/RpsSubstituido");
}

void TNFSeW_ABRASFv1::GerarServico() {
  const auto& s = NFSe->Servico;
  Gerador.wGrupo("Servico");
  GerarValores();
  // The item code is laid out according to FormatoItemListaServico, so a service that wants
  // another notation changes that setting and not the record.
  Gerador.wCampo(tcStr, "#29", "ItemListaServico", 1, 5, NrOcorrItemListaServico,
                 FormatarItemServico(s.ItemListaServico, FormatoItemListaServico));
  Gerador.wCampo(tcStr, "#30", "CodigoCnae", 1, 7, NrOcorrCodigoCnae, Digitos(s.CodigoCnae));
  Gerador.wCampo(tcStr, "#31", "CodigoTributacaoMunicipio", 1, 20, NrOcorrCodTribMun, s.CodigoTributacaoMunicipio);
  Gerador.wCampo(tcStr, "#32", "Discriminacao", 1, 2000, 1, s.Discriminacao);
  Gerador.wCampo(tcStr, "#", "InformacoesComplementares", 1, 255, NrOcorrInformacoesComplemetares,
                 NFSe->InformacoesComplementares);
  // The municipality and the item list are separate steps so that each can differ by layout
  // without repeating the rest of Servico.
  GerarServicoCodigoMunicipio();
  GerarItensServico();
  Gerador.wGrupo("/Servico");
}

void TNFSeW_ABRASFv1::GerarValores() {
  const auto& v = NFSe->Servico.Valores;
  Gerador.wGrupo("Valores");
  // ValorServicos and IssRetido are the two fields of this group with a fixed 1; the others follow
  // their NrOcorr settings. The amounts go out as they stand in the record, with no totals worked
  // out here.
  wValor(tcDe2, "#13", "ValorServicos", 1, 15, 1, v.ValorServicos);
  wValor(tcDe2, "#14", "ValorDeducoes", 1, 15, NrOcorrValorDeducoes, v.ValorDeducoes);
  // The id #14 is shared with ValorDeducoes, as #22 is by the two places of ValorIssRetido, so an
  // id alone does not identify a field; the tag name does.
  wValor(tcDe2, "#14", "ValorTotalRecebido", 1, 15, NrOcorrValorTotalRecebido, v.ValorTotalRecebido);
  wValor(tcDe2, "#15", "ValorPis", 1, 15, NrOcorrValorPis, v.ValorPis);
  wValor(tcDe2, "#16", "ValorCofins", 1, 15, NrOcorrValorCofins, v.ValorCofins);
  wValor(tcDe2, "#17", "ValorInss", 1, 15, NrOcorrValorInss, v.ValorInss);
  wValor(tcDe2, "#18", "ValorIr", 1, 15, NrOcorrValorIr, v.ValorIr);
  wValor(tcDe2, "#19", "ValorCsll", 1, 15, NrOcorrValorCsll, v.ValorCsll);
  Gerador.wCampo(tcStr, "#20", "IssRetido", 1, 1, 1, provider_.SituacaoTributariaToStr(v.IssRetido));
  wValor(tcDe2, "#21", "ValorIss", 1, 15, NrOcorrValorIss, v.ValorIss);
  wValor(tcDe2, "#22", "ValorIssRetido", 1, 15, NrOcorrValorISSRetido_1, v.ValorIssRetido);
  wValor(tcDe2, "#23", "OutrasRetencoes", 1, 15, NrOcorrOutrasRet, v.OutrasRetencoes);
  wValor(tcDe2, "#24", "BaseCalculo", 1, 15, NrOcorrBaseCalc, v.BaseCalculo);
  // The record's rate is converted on the way out: with DivAliq100 on, 5 is written as 0.05. A
  // layout that expects a percentage turns the flag off, and usually needs another FormatoAliq as
  // well.
  wValor(FormatoAliq, "#25", "Aliquota", 1, 5, NrOcorrAliquota, NormatizarAliquota(v.Aliquota, DivAliq100));
  wValor(tcDe2, "#26", "ValorLiquidoNfse", 1, 15, NrOcorrValLiq, v.ValorLiquidoNfse);
  // Second possible place of the tag already offered after ValorIss, with the same value;
  // NrOcorrValorISSRetido_2 governs this one.
  wValor(tcDe2, "#22", "ValorIssRetido", 1, 15, NrOcorrValorISSRetido_2, v.ValorIssRetido);
  wValor(tcDe2, "#27", "DescontoIncondicionado", 1, 15, NrOcorrDescIncond, v.DescontoIncondicionado);
  wValor(tcDe2, "#28", "DescontoCondicionado", 1, 15, NrOcorrDescCond, v.DescontoCondicionado);
  Gerador.wGrupo("/Valores");
}

// Version 1 describes the service in a single Discriminacao, so there are no item elements to
// write and Servico closes right after the municipality.
void TNFSeW_ABRASFv1::GerarItensServico() {}

void TNFSeW_ABRASFv1::GerarServicoCodigoMunicipio() {
  Gerador.wCampo(tcStr, "#33", "CodigoMunicipio", 7, 7, 1, Digitos(NFSe->Servico.CodigoMunicipio));
}

void TNFSeW_ABRASFv1::GerarPrestador() {
  // The Cnpj stands directly under Prestador, without the CpfCnpj group used for the taker, and
  // its length is fixed at 14. LerComuns accounts for this flat form when it reads an RPS back.
  const auto& p = NFSe->Prestador.IdentificacaoPrestador;
  Gerador.wGrupo("Prestador");
  Gerador.wCampo(tcStr, "#34", "Cnpj", 14, 14, 1, Digitos(p.CpfCnpj), "CNPJ");
  Gerador.wCampo(tcStr, "#35", "InscricaoMunicipal", 1, 15, 0, p.InscricaoMunicipal);
  Gerador.wGrupo("/Prestador");
}

void TNFSeW_ABRASFv1::GerarTomador() {
  const auto& t = NFSe->Tomador;
  // The whole group is dropped when document, name, street, telephone and e-mail are all empty.
  // Other data does not open it: a taker with just a municipal registration or a postal code is
  // treated as not identified.
  if (t.IdentificacaoTomador.CpfCnpj.empty() && t.RazaoSocial.empty() && t.Endereco.Endereco.empty() &&
      t.Contato.Telefone.empty() && t.Contato.Email.empty())
    return;
  Gerador.wGrupo("Tomador");
  GerarIdentificacaoTomador();
  Gerador.wCampo(tcStr, "#38", "RazaoSocial", 1, 115, 0, t.RazaoSocial);
  GerarEnderecoTomador();
  GerarContatoTomador();
  Gerador.wGrupo("/Tomador");
}

void TNFSeW_ABRASFv1::GerarIdentificacaoTomador() {
  const auto& t = NFSe->Tomador;
  const auto& i = t.IdentificacaoTomador;
  // A taker whose state is EX goes without an identification group even if the record has a
  // document. Otherwise a document or a municipal registration is needed to open it; a state
  // registration alone is not enough.
  if (t.Endereco.UF == "EX" || (i.CpfCnpj.empty() && i.InscricaoMunicipal.empty())) return;
  Gerador.wGrupo("IdentificacaoTomador");
  if (!i.CpfCnpj.empty()) GerarCPFCNPJ(i.CpfCnpj);
  Gerador.wCampo(tcStr, "#37", "InscricaoMunicipal", 1, 15, NrOcorrInscMunTomador, i.InscricaoMunicipal);
  Gerador.wCampo(tcStr, "#38", "InscricaoEstadual", 1, 20, NrOcorrInscEstTomador, i.InscricaoEstadual);
  Gerador.wGrupo("/IdentificacaoTomador");
}

void TNFSeW_ABRASFv1::GerarEnderecoTomador() {
  const auto& e = NFSe->Tomador.Endereco;
  // Complemento is not among the fields tested, so a complement by itself does not produce an
  // address.
  if (e.Endereco.empty() && e.Numero.empty() && e.Bairro.empty() && e.CodigoMunicipio.empty() && e.UF.empty() &&
      e.CEP.empty())
    return;
  Gerador.wGrupo("Endereco");
  Gerador.wCampo(tcStr, "#39", "Endereco", 1, 125, 0, e.Endereco);
  Gerador.wCampo(tcStr, "#40", "Numero", 1, 10, 0, e.Numero);
  Gerador.wCampo(tcStr, "#41", "Complemento", 1, 60, NrOcorrComplTomador, e.Complemento);
  Gerador.wCampo(tcStr, "#42", "Bairro", 1, 60, 0, e.Bairro);
  GerarCodigoMunicipioUF();
  Gerador.wCampo(tcStr, "#45", "Cep", 8, 8, 0, Digitos(e.CEP));
  Gerador.wGrupo("/Endereco");
}

void TNFSeW_ABRASFv1::GerarCodigoMunicipioUF() {
  const auto& e = NFSe->Tomador.Endereco;
  const std::string municipio = Digitos(e.CodigoMunicipio);
  Gerador.wCampo(tcStr, "#43", "CodigoMunicipio", 7, 7, 0, municipio);
  Gerador.wCampo(tcStr, "#44", "Uf", 2, 2, 0, e.UF);
  // The country code is considered in two cases: the municipality is 9999999, or the layout sets
  // the occurrence to exactly 1. With the default 0 and municipality 3550308, no CodigoPais is
  // requested at all.
  if (municipio == "9999999" || NrOcorrCodigoPaisTomador == 1)
    wInteiro("#45", "CodigoPais", 4, 4, NrOcorrCodigoPaisTomador, e.CodigoPais);
}

void TNFSeW_ABRASFv1::GerarContatoTomador() {
  const auto& c = NFSe->Tomador.Contato;
  // One means of contact is enough to open the group; the one that is missing is then left to its
  // occurrence setting.
  if (c.Telefone.empty() && c.Email.empty()) return;
  Gerador.wGrupo("Contato");
  Gerador.wCampo(tcStr, "#46", "Telefone", 1, 11, NrOcorrFoneTomador, Digitos(c.Telefone));
  Gerador.wCampo(tcStr, "#47", "Email", 1, 80, NrOcorrEmailTomador, c.Email);
  Gerador.wGrupo("/Contato");
}

void TNFSeW_ABRASFv1::GerarIntermediarioServico() {
  const auto& i = NFSe->Intermediario;
  // A name or a document opens the group. RazaoSocial is required once it is open, so an
  // intermediary known just by its document still sends that field through the writer's checks.
  if (i.RazaoSocial.empty() && i.Identificacao.CpfCnpj.empty()) return;
  Gerador.wGrupo("IntermediarioServico");
  Gerador.wCampo(tcStr, "#48", "RazaoSocial", 1, 115, 1, i.RazaoSocial, "Razão Social do Intermediário");
  GerarCPFCNPJ(i.Identificacao.CpfCnpj);
  Gerador.wCampo(tcStr, "#50", "InscricaoMunicipal", 1, 15, 0, i.Identificacao.InscricaoMunicipal);
  Gerador.wGrupo("/IntermediarioServico");
}

void TNFSeW_ABRASFv1::GerarConstrucaoCivil() {
  const auto& c = NFSe->ConstrucaoCivil;
  // The work code decides alone: an Art without CodigoObra is not sent, while a CodigoObra makes
  // Art required.
  if (c.CodigoObra.empty()) return;
  // The group name is a setting because it is spelled in two ways among the layouts. The closing
  // tag is built from the same setting and must stay so.
  Gerador.wGrupo(TagConstrucaoCivil);
  Gerador.wCampo(tcStr, "#51", "CodigoObra", 1, 15, 1, c.CodigoObra, "Código da Obra");
  Gerador.wCampo(tcStr, "#52", "Art", 1, 15, 1, c.Art, "Código ART");
  Gerador.wGrupo("/" + TagConstrucaoCivil);
}

// This layout writes no payment terms in the RPS. GerarInfRps still calls the step at the place
// where such a group would go, after the building work.
void TNFSeW_ABRASFv1::GerarCondicaoPagamento() {}
void TNFSeW_ABRASFv1::GerarParcelas() {}

void TNFSeW_ABRASFv1::AlertarParcelasAcimaDoMaximo() {
  // It records an alert and removes nothing: 10 instalments pass in silence, 11 raise it, and the
  // instalments stay in the record.
  if (NFSe->CondicaoPagamento.Parcelas.Count() > 10)
    Gerador.wAlerta("#54", "Parcelas", "", "Número de ocorrências maior que o máximo permitido - Máximo 10");
}

// ---- reader --------------------------------------------------------------------------------

bool TNFSeR_ABRASFv1::LerXml() {
  Configuracao();
  // By default the record starts afresh, so nothing of an earlier note remains. With
  // ManterRegistro the current content stays and is overwritten tag by tag, which is why LerComuns
  // guards the issuer's fields against empty values.
  if (!ManterRegistro) *NFSe = TNFSe();
  // The node pointers used below point into this document, so it has to stay alive until the
  // reading is over.
  const auto doc = DocumentoNormatizado();
  tpXML = IdentificarTipoXml(Arquivo);
  const auto* raiz = doc.Raiz();
  // Whatever is not identified as an NFS-e is read as an RPS, and then fails on the missing InfRps
  // if it is neither.
  if (tpXML == txmlNFSe) {
    const auto* inf = xml::Achar(raiz, "InfNfse");
    if (!inf) throw fiscal::ERUDaDFeException("Arquivo xml não possui a tag InfNfse.");
    NFSe->Numero = xml::Texto(inf, "Numero");
    NFSe->CodigoVerificacao = xml::Texto(inf, "CodigoVerificacao");
    NFSe->DataEmissao = xml::DataHora(inf, "DataEmissao");
    NFSe->DataEmissaoRps = xml::DataHora(inf, "DataEmissaoRps");
    NFSe->Competencia = xml::DataHora(inf, "Competencia");
    NFSe->NfseSubstituida = xml::Texto(inf, "NfseSubstituida");
    NFSe->OutrasInformacoes = xml::Texto(inf, "OutrasInformacoes");
    NFSe->ValorCredito = xml::Valor(inf, "ValorCredito");
    LerComuns(inf);
    if (const auto* o = xml::Filho(inf, "OrgaoGerador")) {
      NFSe->OrgaoGerador.CodigoMunicipio = xml::Texto(o, "CodigoMunicipio");
      NFSe->OrgaoGerador.Uf = xml::Texto(o, "Uf");
    }
    // The cancellation is looked up from the root because it need not be inside InfNfse. When it
    // is absent SituacaoNfse is left alone, so with ManterRegistro an earlier situation stays.
    if (xml::Achar(raiz, "NfseCancelamento")) NFSe->SituacaoNfse = snCancelado;
  } else {
    const auto* inf = xml::Achar(raiz, "InfRps");
    if (!inf) throw fiscal::ERUDaDFeException("Arquivo xml não possui a tag InfRps.");
    NFSe->DataEmissao = xml::DataHora(inf, "DataEmissao");
    // The flag is there for the converters' signature and is not tested here: whatever value they
    // return for the text is the one stored. LerComuns treats its own flag in the same way.
    bool ok = false;
    NFSe->StatusRps = StrToStatusRPS(ok, xml::Texto(inf, "Status"));
    LerComuns(inf);
  }
  LerCampoLink();
  return true;
}

void TNFSeR_ABRASFv1::LerComuns(const _xmlNode* inf) {
  // Shared by both branches of LerXml, since InfNfse and InfRps use the same names for these
  // groups. A group that is missing is skipped and leaves its part of the record untouched,
  // whereas a field missing from a group that is present is still assigned.
  bool ok = false;
  if (const auto* ir = xml::Filho(inf, "IdentificacaoRps")) {
    NFSe->IdentificacaoRps.Numero = xml::Texto(ir, "Numero");
    NFSe->IdentificacaoRps.Serie = xml::Texto(ir, "Serie");
    NFSe->IdentificacaoRps.Tipo = provider_.StrToTipoRPS(ok, xml::Texto(ir, "Tipo"));
  }
  NFSe->NaturezaOperacao = StrToNaturezaOperacao(ok, xml::Texto(inf, "NaturezaOperacao"));
  NFSe->RegimeEspecialTributacao = provider_.StrToRegimeEspecialTributacao(ok, xml::Texto(inf, "RegimeEspecialTributacao"));
  NFSe->OptanteSimplesNacional = provider_.StrToSimNao(ok, xml::Texto(inf, "OptanteSimplesNacional"));
  NFSe->IncentivadorCultural = provider_.StrToSimNao(ok, xml::Texto(inf, "IncentivadorCultural"));
  if (const auto* s = xml::Filho(inf, "Servico")) {
    auto& sv = NFSe->Servico;
    if (const auto* v = xml::Filho(s, "Valores")) {
      auto& vl = sv.Valores;
      vl.ValorServicos = xml::Valor(v, "ValorServicos");
      vl.ValorDeducoes = xml::Valor(v, "ValorDeducoes");
      vl.ValorPis = xml::Valor(v, "ValorPis");
      vl.ValorCofins = xml::Valor(v, "ValorCofins");
      vl.ValorInss = xml::Valor(v, "ValorInss");
      vl.ValorIr = xml::Valor(v, "ValorIr");
      vl.ValorCsll = xml::Valor(v, "ValorCsll");
      vl.IssRetido = provider_.StrToSituacaoTributaria(ok, xml::Texto(v, "IssRetido"));
      vl.ValorIss = xml::Valor(v, "ValorIss");
      vl.ValorIssRetido = xml::Valor(v, "ValorIssRetido");
      vl.OutrasRetencoes = xml::Valor(v, "OutrasRetencoes");
      vl.BaseCalculo = xml::Valor(v, "BaseCalculo");
      // The rate is normalised on reading as well, so the record does not simply take over the
      // notation that the service used.
      vl.Aliquota = NormatizarAliquota(xml::Valor(v, "Aliquota"));
      vl.ValorLiquidoNfse = xml::Valor(v, "ValorLiquidoNfse");
      vl.DescontoIncondicionado = xml::Valor(v, "DescontoIncondicionado");
      vl.DescontoCondicionado = xml::Valor(v, "DescontoCondicionado");
    }
    // The code is normalised before the description is looked up, because the lookup uses the
    // stored form and not the text as received.
    sv.ItemListaServico = NormatizarItemListaServico(xml::Texto(s, "ItemListaServico"));
    sv.xItemListaServico = ObterDescricaoServico(sv.ItemListaServico);
    sv.CodigoCnae = xml::Texto(s, "CodigoCnae");
    sv.CodigoTributacaoMunicipio = xml::Texto(s, "CodigoTributacaoMunicipio");
    sv.Discriminacao = xml::Texto(s, "Discriminacao");
    sv.CodigoMunicipio = xml::Texto(s, "CodigoMunicipio");
  }
  const auto* p = xml::Filho(inf, "Prestador");
  // An RPS names the group Prestador and an NFS-e PrestadorServico; the first one found is used.
  if (!p) p = xml::Filho(inf, "PrestadorServico");
  if (p) {
    const auto* id = xml::Filho(p, "IdentificacaoPrestador");
    // In the flat form written by GerarPrestador there is no identification group, so the fields
    // are looked for in Prestador itself.
    if (!id) id = p;
    // The issuer's document alone or in a CpfCnpj group, a CNPJ or a CPF.
    const auto* cc = xml::Filho(id, "CpfCnpj");
    // The first form that has text wins: a direct Cnpj, then the Cnpj in the group, then the Cpf.
    // The group may be missing, so this relies on xml::Texto giving empty text for a missing node.
    std::string documento = xml::Texto(id, "Cnpj");
    if (documento.empty()) documento = xml::Texto(cc, "Cnpj");
    if (documento.empty()) documento = xml::Texto(cc, "Cpf");
    // Issuer data is replaced only by non-empty text. On a kept record, an XML that gives just the
    // Cnpj does not erase a name or registration already there.
    if (!documento.empty()) NFSe->Prestador.IdentificacaoPrestador.CpfCnpj = documento;
    if (!xml::Texto(id, "InscricaoMunicipal").empty())
      NFSe->Prestador.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(id, "InscricaoMunicipal");
    if (!xml::Texto(p, "RazaoSocial").empty()) NFSe->Prestador.RazaoSocial = xml::Texto(p, "RazaoSocial");
  }
  const auto* t = xml::Filho(inf, "Tomador");
  if (!t) t = xml::Filho(inf, "TomadorServico");
  if (t) {
    if (const auto* it = xml::Filho(t, "IdentificacaoTomador")) {
      const auto* cc = xml::Filho(it, "CpfCnpj");
      const std::string cnpj = xml::Texto(cc, "Cnpj");
      // A CNPJ is preferred and a CPF is the fallback. Unlike the issuer's, this field is assigned
      // even when both are empty, which clears a kept value.
      NFSe->Tomador.IdentificacaoTomador.CpfCnpj = cnpj.empty() ? xml::Texto(cc, "Cpf") : cnpj;
    }
    NFSe->Tomador.RazaoSocial = xml::Texto(t, "RazaoSocial");
    if (const auto* e = xml::Filho(t, "Endereco")) {
      auto& en = NFSe->Tomador.Endereco;
      en.Endereco = xml::Texto(e, "Endereco");
      en.Numero = xml::Texto(e, "Numero");
      en.Bairro = xml::Texto(e, "Bairro");
      en.CodigoMunicipio = xml::Texto(e, "CodigoMunicipio");
      en.UF = xml::Texto(e, "Uf");
      en.CEP = xml::Texto(e, "Cep");
    }
  }
  if (const auto* s = xml::Filho(inf, "RpsSubstituido")) {
    NFSe->RpsSubstituido.Numero = xml::Texto(s, "Numero");
    NFSe->RpsSubstituido.Serie = xml::Texto(s, "Serie");
    NFSe->RpsSubstituido.Tipo = provider_.StrToTipoRPS(ok, xml::Texto(s, "Tipo"));
  }
  // In this group the name, the document and the registration are direct children, with no
  // identification level between, just as GerarIntermediarioServico writes them.
  if (const auto* i = xml::Filho(inf, "IntermediarioServico")) {
    NFSe->Intermediario.RazaoSocial = xml::Texto(i, "RazaoSocial");
    const auto* cc = xml::Filho(i, "CpfCnpj");
    const std::string cnpj = xml::Texto(cc, "Cnpj");
    NFSe->Intermediario.Identificacao.CpfCnpj = cnpj.empty() ? xml::Texto(cc, "Cpf") : cnpj;
    NFSe->Intermediario.Identificacao.InscricaoMunicipal = xml::Texto(i, "InscricaoMunicipal");
  }
  // Both spellings of the building-work group: the schema's and the layout manual's.
  const auto* obra = xml::Filho(inf, "ContrucaoCivil");
  if (!obra) obra = xml::Filho(inf, "ConstrucaoCivil");
  if (obra) {
    NFSe->ConstrucaoCivil.CodigoObra = xml::Texto(obra, "CodigoObra");
    NFSe->ConstrucaoCivil.Art = xml::Texto(obra, "Art");
  }
}

// ---- provider --------------------------------------------------------------------------------

std::map<std::string, TOperacaoServico> OperacoesInputXml(const std::string& raiz) {
  // Builds the SOAP description of each operation from one root. With root R, Recepcionar gets the
  // action R/RecepcionarLoteRps, the element RecepcionarLoteRpsRequest with namespace R/ (note the
  // final slash), the input inputXML, and the answers outputXML and EnviarLoteRpsResposta.
  std::map<std::string, TOperacaoServico> t;
  auto juntar = [&](const std::string& nome, const std::string& operacao, const std::string& resposta) {
    auto& o = t[nome];
    o.acao = raiz + "/" + operacao;
    o.elemento = operacao + "Request xmlns=\"" + raiz + "/\"";
    o.entrada = "inputXML";
    o.respostas = {"outputXML", resposta};
  };
  // The key is looked up with at, which throws std::out_of_range if it is missing, so a service
  // added to OperacoesAbrasfV1 must be added to RespostasAbrasfV1 too.
  for (const auto& [nome, operacao] : OperacoesAbrasfV1()) juntar(nome, operacao, RespostasAbrasfV1().at(nome));
  // Issuing RPS at once is not one of the operations in the shared tables, so it is added here by
  // hand.
  juntar("GerarNFSe", "GerarNfse", "GerarNfseResposta");
  return t;
}

std::string TRUDaNFSeXWebserviceInputXml::TratarXmlRetornado(const std::string& xml) {
  // The order matters: the base handles the SOAP answer, then the entities are decoded, and only
  // then is the XML declaration removed. While the inner document is still escaped, its
  // declaration cannot be recognised as one.
  return TirarDeclaracaoXml(DecodificarEntidades(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)), true);
}

const std::map<std::string, std::string>& OperacoesAbrasfV1() {
  // Built once on first use and kept until the program ends, so callers may hold the reference.
  // The keys are the internal service names, the values the operation names of the web service.
  static const std::map<std::string, std::string> t = {{"Recepcionar", "RecepcionarLoteRps"},
                                                       {"ConsultarSituacao", "ConsultarSituacaoLoteRps"},
                                                       {"ConsultarLote", "ConsultarLoteRps"},
                                                       {"ConsultarNFSePorRps", "ConsultarNfsePorRps"},
                                                       {"ConsultarNFSe", "ConsultarNfse"},
                                                       {"Cancelar", "CancelarNfse"}};
  return t;
}

const std::map<std::string, std::string>& RespostasAbrasfV1() {
  // The answer elements cannot be derived by adding a suffix to the operation: RecepcionarLoteRps
  // answers with EnviarLoteRpsResposta, and ConsultarNfsePorRps with ConsultarNfseRpsResposta.
  // Hence a table of its own, with the same keys as OperacoesAbrasfV1.
  static const std::map<std::string, std::string> t = {{"Recepcionar", "EnviarLoteRpsResposta"},
                                                       {"ConsultarSituacao", "ConsultarSituacaoLoteRpsResposta"},
                                                       {"ConsultarLote", "ConsultarLoteRpsResposta"},
                                                       {"ConsultarNFSePorRps", "ConsultarNfseRpsResposta"},
                                                       {"ConsultarNFSe", "ConsultarNfseResposta"},
                                                       {"Cancelar", "CancelarNfseResposta"}};
  return t;
}

void TRUDaNFSeProviderABRASFv1::Configuracao() {
  TRUDaNFSeProviderABRASF::Configuracao();
  // Sending a lot and asking for its result later is the normal course here, so both the situation
  // query and the lot query are switched on.
  ConfigGeral().ModoEnvio = meLoteAssincrono;
  ConfigWebServices().VersaoAtrib = VersaoNFSeToStr(ConfigGeral().Versao);
  ConfigGeral().ConsultaSitLote = true;
  ConfigGeral().ConsultaLote = true;
  auto& s = ConfigGeral().ServicosDisponibilizados;
  // EnviarUnitario and EnviarLoteSincrono are not enabled at this level. A provider that offers
  // them must set them itself, or PrepararEmitir answers that the mode is not available.
  s.EnviarLoteAssincrono = s.ConsultarSituacao = s.ConsultarLote = s.ConsultarRps = s.CancelarNfse = true;
}

std::unique_ptr<TNFSeWClass> TRUDaNFSeProviderABRASFv1::CriarGeradorXml(TNFSe&) {
  return std::make_unique<TNFSeW_ABRASFv1>(*this);
}

std::unique_ptr<TNFSeRClass> TRUDaNFSeProviderABRASFv1::CriarLeitorXml(TNFSe&) {
  auto r = std::make_unique<TNFSeR_ABRASFv1>(*this);
  // The flags are copied when the reader is created, so they must be set on the provider before
  // that; LerXml then uses ManterRegistro to decide whether to reset the record.
  r->ManterRegistro = manterRegistro_;
  r->NoLido = noLido_;
  return r;
}

void TRUDaNFSeProviderABRASFv1::SchemasPorMensagem() {
  // The general setting comes first so that the names assigned per message afterwards are the ones
  // that remain.
  SetSchema("***");
  auto& s = ConfigSchemas();
  s.Recepcionar = "servico_enviar_lote_rps_envio.xsd";
  s.ConsultarSituacao = "servico_consultar_situacao_lote_rps_envio.xsd";
  s.ConsultarLote = "servico_consultar_lote_rps_envio.xsd";
  s.ConsultarNFSeRps = "servico_consultar_nfse_rps_envio.xsd";
  s.ConsultarNFSe = "servico_consultar_nfse_envio.xsd";
  s.CancelarNFSe = "servico_cancelar_nfse_envio.xsd";
}

void TRUDaNFSeProviderABRASFv1::UmSchemaPorMensagem(const std::string& raiz, const TArquivosDasMensagens& a) {
  // For services where each message has its own schema file and a namespace ending in that file's
  // name. With root R and lote equal to lote.xsd, LoteRps gets the namespace R/lote.xsd and
  // Recepcionar the schema lote.xsd. The RPS itself takes the namespace of the types file.
  auto& m = ConfigMsgDados();
  m.XmlRps.xmlns = raiz + "/" + a.tipos;
  SetSchema("***");
  auto& s = ConfigSchemas();
  // Each row ties a message to the schema field it fills and the file name it takes, so namespace
  // and schema cannot drift apart. The pointers refer to the configuration and to the argument,
  // and are used just within this call. GerarNFSe and LoteRpsSincrono have no row and keep their
  // settings.
  const std::pair<TDocElement*, std::pair<std::string*, const std::string*>> mensagens[] = {
      {&m.LoteRps, {&s.Recepcionar, &a.lote}},
      {&m.ConsultarSituacao, {&s.ConsultarSituacao, &a.situacao}},
      {&m.ConsultarLote, {&s.ConsultarLote, &a.consultaLote}},
      {&m.ConsultarNFSeRps, {&s.ConsultarNFSeRps, &a.consultaRps}},
      {&m.ConsultarNFSe, {&s.ConsultarNFSe, &a.consultaNFSe}},
      {&m.CancelarNFSe, {&s.CancelarNFSe, &a.cancelamento}}};
  for (const auto& [elemento, schema] : mensagens) {
    elemento->xmlns = raiz + "/" + *schema.second;
    *schema.first = *schema.second;
  }
}

TNFSeParamsResponse TRUDaNFSeProviderABRASFv1::Prefixos(const TDocElement& e) {
  // Prefixo goes on the elements of the message and Prefixo2 on the data types inside them.
  // NameSpace holds the declarations with their leading space, since the callers append it
  // directly to the element name.
  TNFSeParamsResponse p;
  PrefixosDaMensagem(e, e.xmlns, p);
  return p;
}

std::string TRUDaNFSeProviderABRASFv1::Cnpj(const TNFSeParamsResponse& p) {
  // The issuer comes from the configuration, not from the notes, so a lot or query is made in the
  // name of the configured company whatever the record's Prestador says. The municipal
  // registration follows the Cnpj in the same prefix.
  const auto& e = Owner().Configuracoes().Geral().Emitente;
  return "<" + p.Prefixo2 + "Cnpj>" + Digitos(e.CNPJ) + "</" + p.Prefixo2 + "Cnpj>" + GetInscMunic(e.InscMun, p.Prefixo2);
}

std::string TRUDaNFSeProviderABRASFv1::Prestador(const TNFSeParamsResponse& p) {
  return "<" + p.Prefixo + "Prestador>" + Cnpj(p) + "</" + p.Prefixo + "Prestador>";
}

void TRUDaNFSeProviderABRASFv1::PrepararEmitir(TNFSeEmiteResponse& r) {
  // A service that issues a few RPS at once takes the lot under GerarNFSe's element, one
  // that answers a lot at once under LoteRpsSincrono's.
  const auto& servicos = ConfigGeral().ServicosDisponibilizados;
  // A mode must be both requested and offered. With meUnitario and EnviarUnitario off, both flags
  // are false and the request is refused; the asynchronous lot passes without a flag.
  const bool unitario = r.ModoEnvio == meUnitario && servicos.EnviarUnitario;
  const bool sincrono = r.ModoEnvio == meLoteSincrono && servicos.EnviarLoteSincrono;
  if (r.ModoEnvio != meLoteAssincrono && !unitario && !sincrono) {
    NaoDisponivel(r);
    return;
  }
  auto& notas = Owner().NotasFiscais();
  const int n = static_cast<int>(notas.Count());
  // The checks stop at the first failure, before any note is generated. The limits are inclusive:
  // with MaxRps 50, 50 notes pass and 51 give X003.
  if (n == 0) return Erro(r, "X002", "Nenhum RPS adicionado ao componente");
  if (n > r.MaxRps)
    return Erro(r, "X003", "Conjunto de RPS transmitidos (máximo de " + std::to_string(r.MaxRps) + " RPS) excedido. Quantidade atual: " + std::to_string(n));
  if (n < r.MinRps)
    return Erro(r, "X004", "Conjunto de RPS transmitidos (mínimo de " + std::to_string(r.MinRps) + " RPS). Quantidade atual: " + std::to_string(n));
  if (r.NumeroLote.empty()) return Erro(r, "X005", "Número do lote não informado");
  // The chosen entry supplies the namespace, the prefixes and the outer element, so the same lot
  // body serves the three modes.
  const auto& doc = unitario   ? ConfigMsgDados().GerarNFSe
                    : sincrono ? ConfigMsgDados().LoteRpsSincrono
                               : ConfigMsgDados().LoteRps;
  const auto p = Prefixos(doc);
  const std::string prefixados = DeclaracoesNoRps(p);
  std::string rps;
  for (std::size_t i = 0; i < notas.Count(); ++i) {
    auto& nota = notas.Items(i);
    // The XML is generated again for each sending, so changes made to the note since an earlier
    // generation are included. XmlRps is read only after this.
    nota.GerarXML();
    AlertasDoEscritor(r, nota);
    // The RPS will stand inside the lot, where an XML declaration is not allowed.
    std::string x = SemDeclaracao(nota.XmlRps);
    // Position 4 is right after the opening bracket and the letters Rps. It is done before signing
    // because inclusive canonicalisation takes in the namespaces in scope: the digest should see
    // the declarations that the RPS will inherit in the lot. A root with a prefix does not match
    // and is left as it is.
    if (!prefixados.empty() && x.rfind("<Rps", 0) == 0) x.insert(4, prefixados);
    if (unitario ? ConfigAssinar().RpsGerarNFSe : ConfigAssinar().Rps) {
      try {
        x = Owner().SSL().Assinar(x, "Rps", "InfRps", "", "", "", ConfigGeral().Identificador);
        // The note keeps the signed text, so that what is saved and what is sent are the same. If
        // signing throws, neither x nor XmlRps is changed, X801 is recorded and the loop goes on,
        // so each failing note is reported.
        nota.XmlRps = x;
      } catch (const std::exception& e) {
        Erro(r, "X801", std::string("Erro ao Assinar: ") + e.what());
      }
    }
    SalvarXmlRps(nota);
    rps += x;
  }
  TNFSeParamsResponse msg = p;
  // The joined RPS travel in Xml as finished markup, and the fields below complete the data that
  // GerarMsgDadosEmitir needs; a layout with another envelope can work from the same values.
  msg.Xml = rps;
  msg.TagEnvio = doc.DocElemento;
  msg.NameSpace2 = ConfigMsgDados().GerarNSLoteRps ? p.NameSpace : "";
  msg.IdAttr = GerarIdLote(r.NumeroLote);
  msg.Versao = AtributoVersaoLote();
  GerarMsgDadosEmitir(r, msg);
}

std::string TRUDaNFSeProviderABRASFv1::DeclaracoesNoRps(const TNFSeParamsResponse& p) {
  // Collects the prefixed declarations and leaves out the default one, because the search text
  // includes the colon. In a text with a default xmlns of a, followed by xmlns:tc="b", the match
  // starts at index 10, the closing quote is at 22 and 13 characters are copied. The values must
  // be in double quotes.
  std::string prefixados;
  for (std::size_t a = p.NameSpace.find(" xmlns:"); a != std::string::npos; a = p.NameSpace.find(" xmlns:", a + 1)) {
    const auto b = p.NameSpace.find('"', p.NameSpace.find('"', a) + 1);
    prefixados += p.NameSpace.substr(a, b + 1 - a);
  }
  return prefixados;
}

void TRUDaNFSeProviderABRASFv1::GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) {
  // NameSpace2, IdAttr and Versao are appended straight to the LoteRps name, so each must be empty
  // or bring its own leading space. The lot number is escaped, but Xml is not, being markup
  // already. The quantity is the count of the same notes that were joined into Xml.
  const std::string P = p.Prefixo, T = p.Prefixo2;
  const std::size_t n = Owner().NotasFiscais().Count();
  r.ArquivoEnvio = "<" + P + p.TagEnvio + p.NameSpace + "><" + P + "LoteRps" + p.NameSpace2 + p.IdAttr + p.Versao + "><" +
                   T + "NumeroLote>" + EscaparTags(r.NumeroLote) + "</" + T + "NumeroLote>" + Cnpj(p) + "<" + T +
                   "QuantidadeRps>" + std::to_string(n) + "</" + T + "QuantidadeRps><" + T + "ListaRps>" + p.Xml + "</" +
                   T + "ListaRps></" + P + "LoteRps></" + P + p.TagEnvio + ">";
}

void TRUDaNFSeProviderABRASFv1::TratarRetornoEmitir(TNFSeEmiteResponse& r) {
  // The answer to the issue of RPS at once: the notes made (LerRetornoComNotas).
  if (r.ModoEnvio == meUnitario) return LerRetornoComNotas(r);
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  // The parsed document is held by this local; doc and the nodes taken from it are valid only as
  // long as it exists. The other answer readers follow the same pattern.
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  // An answer without a lot number keeps the one that was sent.
  if (!xml::Texto(doc.Raiz(), "NumeroLote").empty()) r.NumeroLote = xml::Texto(doc.Raiz(), "NumeroLote");
  r.Data = xml::DataHora(doc.Raiz(), "DataRecebimento");
  // The protocol is the key to the later queries: the situation and lot queries refuse to run
  // without it.
  r.Protocolo = xml::Texto(doc.Raiz(), "Protocolo");
  r.Sucesso = r.Erros.Count() == 0;
}

void TRUDaNFSeProviderABRASFv1::LerRetornoComNotas(TNFSeEmiteResponse& r) {
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  r.Data = xml::DataHora(doc.Raiz(), "DataRecebimento");
  r.Protocolo = xml::Texto(doc.Raiz(), "Protocolo");
  r.CodigoVerificacao = xml::Texto(doc.Raiz(), "CodigoVerificacao");
  // A direct issue must bring notes back, so a missing list (X202) and an empty one (X203) are
  // errors even when the service reported none. Success is set only after the notes have been
  // read.
  const auto* lista = xml::Filho(doc.Raiz(), "ListaNfse");
  if (!lista) return Erro(r, "X202", "Lista de NFSe não encontrada! (ListaNfse)");
  if (!xml::Filho(lista, "CompNfse")) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
  if (!LerNotas(r, r.ArquivoRetorno)) return;
  r.Sucesso = r.Erros.Count() == 0;
}

void TRUDaNFSeProviderABRASFv1::PrepararConsultaSituacao(TNFSeConsultaSituacaoResponse& r) {
  // No request is built without a protocol, so ArquivoEnvio is not filled in that case.
  if (r.Protocolo.empty()) return Erro(r, "X101", "Número do Protocolo não informado");
  const auto& e = ConfigMsgDados().ConsultarSituacao;
  const auto p = Prefixos(e);
  r.ArquivoEnvio = "<" + p.Prefixo + e.DocElemento + p.NameSpace + ">" + Prestador(p) + "<" + p.Prefixo + "Protocolo>" +
                   EscaparTags(r.Protocolo) + "</" + p.Prefixo + "Protocolo></" + p.Prefixo + e.DocElemento + ">";
}

void TRUDaNFSeProviderABRASFv1::TratarRetornoConsultaSituacao(TNFSeConsultaSituacaoResponse& r) {
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  // Success has to be settled before the situation, which depends on it.
  r.Sucesso = r.Erros.Count() == 0;
  r.NumeroLote = xml::Texto(doc.Raiz(), "NumeroLote");
  // A situation answered with errors is "processed with errors", whatever it says.
  r.Situacao = r.Sucesso ? xml::Texto(doc.Raiz(), "Situacao") : "3";
  bool ok = false;
  // The description is taken from the final code, so an answer with errors is described as
  // situation 3 as well.
  r.DescSituacao = SituacaoLoteRpsToDescr(StrToSituacaoLoteRps(ok, r.Situacao));
}

void TRUDaNFSeProviderABRASFv1::PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) {
  // The same body as in the situation query, under the element and prefixes configured for
  // ConsultarLote.
  if (r.Protocolo.empty()) return Erro(r, "X101", "Número do Protocolo não informado");
  const auto& e = ConfigMsgDados().ConsultarLote;
  const auto p = Prefixos(e);
  r.ArquivoEnvio = "<" + p.Prefixo + e.DocElemento + p.NameSpace + ">" + Prestador(p) + "<" + p.Prefixo + "Protocolo>" +
                   EscaparTags(r.Protocolo) + "</" + p.Prefixo + "Protocolo></" + p.Prefixo + e.DocElemento + ">";
}

namespace {
// The root's note list has CompNfse (or ComplNfse) entries: X202 without the list, X203
// without an entry.
bool TemNotasV1(TNFSeWebserviceResponse& r, const _xmlNode* raiz) {
  // The error is recorded here, so a caller that gets false just has to stop. Both entry names are
  // accepted, as services differ in the spelling.
  const auto* lista = xml::Filho(raiz, "ListaNfse");
  if (!lista) {
    r.Erro("X202", "Lista de NFSe não encontrada! (ListaNfse)");
    return false;
  }
  if (!xml::Filho(lista, "CompNfse") && !xml::Filho(lista, "ComplNfse")) {
    r.Erro("X203", "Não foi retornado nenhuma NFSe.");
    return false;
  }
  return true;
}
}  // namespace

void TRUDaNFSeProviderABRASFv1::TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) {
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  // Situation 3 is assumed from the start and improved step by step: the service's own
  // SituacaoLoteRps replaces it if given, and 4 is set only when the notes were found and read. An
  // early return therefore leaves the last situation known.
  r.Situacao = "3";
  r.Sucesso = r.Erros.Count() == 0;
  if (!r.Sucesso) return;
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  const std::string situacao = xml::Texto(doc.Raiz(), "SituacaoLoteRps");
  if (!situacao.empty()) r.Situacao = situacao;
  if (!TemNotasV1(r, doc.Raiz())) return;
  if (!LerNotas(r, r.ArquivoRetorno)) return;
  r.Situacao = "4";
}

void TRUDaNFSeProviderABRASFv1::PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) {
  // Number and series are both needed to identify the RPS. The type is optional: when empty it is
  // sent as 1.
  if (r.NumeroRps.empty()) return Erro(r, "X102", "Número do RPS não informado");
  if (r.SerieRps.empty()) return Erro(r, "X103", "Série do RPS não informada");
  const auto& e = ConfigMsgDados().ConsultarNFSeRps;
  const auto p = Prefixos(e);
  const std::string P = p.Prefixo, T = p.Prefixo2;
  r.ArquivoEnvio = "<" + P + e.DocElemento + p.NameSpace + "><" + P + "IdentificacaoRps><" + T + "Numero>" +
                   EscaparTags(r.NumeroRps) + "</" + T + "Numero><" + T + "Serie>" + EscaparTags(r.SerieRps) + "</" + T +
                   "Serie><" + T + "Tipo>" + EscaparTags(r.TipoRps.empty() ? "1" : r.TipoRps) + "</" + T + "Tipo></" + P +
                   "IdentificacaoRps>" + Prestador(p) + "</" + P + e.DocElemento + ">";
}

void TRUDaNFSeProviderABRASFv1::TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) {
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  r.Sucesso = r.Erros.Count() == 0;
  if (!r.Sucesso) return;
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  // The note may be the root itself or a direct child of it, under either spelling, so four
  // combinations are tried before X203 is given.
  const auto nome = fiscal::NomeLocal(doc.Raiz());
  if (nome != "CompNfse" && nome != "ComplNfse" && !xml::Filho(doc.Raiz(), "CompNfse") &&
      !xml::Filho(doc.Raiz(), "ComplNfse"))
    return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
  LerNotas(r, r.ArquivoRetorno, true);
}

void TRUDaNFSeProviderABRASFv1::PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) {
  const auto& i = r.InfConsultaNFSe;
  // Other kinds of query are refused here, before anything is built.
  if (i.tpConsulta != tcPorNumero && i.tpConsulta != tcPorPeriodo)
    return Erro(r, "X001", "Serviço não implementado pelo Provedor.");
  const auto& e = ConfigMsgDados().ConsultarNFSe;
  const auto p = Prefixos(e);
  const std::string P = p.Prefixo, T = p.Prefixo2;
  std::string grupos;
  // The filters follow the data and not tpConsulta: a note number that is filled in is also sent
  // in a query by period. Each filter is left out when empty, and their order is that of the
  // message.
  if (!i.NumeroIniNFSe.empty())
    grupos += "<" + P + "NumeroNfse>" + EscaparTags(i.NumeroIniNFSe) + "</" + P + "NumeroNfse>";
  // A serial of 0 stands for a date not given. Both ends are needed; with just one of them the
  // period is left out.
  if (i.DataInicial.toSerial() > 0 && i.DataFinal.toSerial() > 0)
    grupos += "<" + P + "PeriodoEmissao><" + P + "DataInicial>" + rtl::FormatDateTime("yyyy-mm-dd", i.DataInicial) +
              "</" + P + "DataInicial><" + P + "DataFinal>" + rtl::FormatDateTime("yyyy-mm-dd", i.DataFinal) + "</" + P +
              "DataFinal></" + P + "PeriodoEmissao>";
  // The document goes in a CpfCnpj group, as a taker may be a person or a company. The group
  // element has the message prefix and its content the types prefix.
  if (!i.CNPJTomador.empty())
    grupos += "<" + P + "Tomador><" + T + "CpfCnpj>" + GetCpfCnpj(i.CNPJTomador, T) + "</" + T + "CpfCnpj>" +
              GetInscMunic(i.IMTomador, T) + "</" + P + "Tomador>";
  if (!i.CNPJInter.empty())
    grupos += "<" + P + "IntermediarioServico><" + T + "RazaoSocial>" + EscaparTags(i.RazaoInter) + "</" + T +
              "RazaoSocial><" + T + "CpfCnpj>" + GetCpfCnpj(i.CNPJInter, T) + "</" + T + "CpfCnpj>" +
              GetInscMunic(i.IMInter, T) + "</" + P + "IntermediarioServico>";
  r.ArquivoEnvio = "<" + P + e.DocElemento + p.NameSpace + ">" + Prestador(p) + grupos + "</" + P + e.DocElemento + ">";
}

void TRUDaNFSeProviderABRASFv1::AssinarConsultaNFSe(TNFSeConsultaNFSeResponse& r) {
  Assinar(r, ConfigAssinar().ConsultarNFSe, ConfigMsgDados().ConsultarNFSe);
}

void TRUDaNFSeProviderABRASFv1::TratarRetornoConsultaNFSe(TNFSeConsultaNFSeResponse& r) {
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  r.Sucesso = r.Erros.Count() == 0;
  if (!r.Sucesso) return;
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  if (!TemNotasV1(r, doc.Raiz())) {
    // Success was set from the absence of error messages, before the list was looked at, so it has
    // to be withdrawn when there are no notes.
    r.Sucesso = false;
    return;
  }
  LerNotas(r, r.ArquivoRetorno);
}

void TRUDaNFSeProviderABRASFv1::PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) {
  const auto& i = r.InfCancelamento;
  if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado");
  if (i.CodCancelamento.empty()) return Erro(r, "X109", "Código de Cancelamento não informado");
  // The reason is demanded only where the service takes it; elsewhere an empty reason is no
  // obstacle and a filled one is not sent.
  if (ConfigGeral().CancPreencherMotivo && i.MotCancelamento.empty())
    return Erro(r, "X110", "Motivo do Cancelamento não informado.");
  const auto& e = Owner().Configuracoes().Geral().Emitente;
  auto p = Prefixos(ConfigMsgDados().CancelarNFSe);
  p.TagEnvio = "CancelarNfseEnvio";  // the element of CancelarNFSe is the signed Pedido
  // The id is composed of the issuer's Cnpj, its municipal registration and the note number, each
  // reduced by Digitos so that punctuation does not get into the attribute.
  p.IdAttr = GerarIdCancelamento(Digitos(e.CNPJ), Digitos(e.InscMun), Digitos(i.NumeroNFSe));
  if (ConfigGeral().CancPreencherMotivo)
    p.Motivo = "<" + p.Prefixo2 + "MotivoCancelamento>" + EscaparTags(i.MotCancelamento) + "</" + p.Prefixo2 +
               "MotivoCancelamento>";
  GerarMsgDadosCancelaNFSe(r, p);
}

void TRUDaNFSeProviderABRASFv1::GerarMsgDadosCancelaNFSe(TNFSeCancelaNFSeResponse& r, const TNFSeParamsResponse& p) {
  // The id belongs to InfPedidoCancelamento, inside Pedido. The municipality is that of the
  // configuration, not of the note. Motivo is finished markup, or empty when the service does not
  // take a reason, in which case it adds nothing.
  const auto& i = r.InfCancelamento;
  const std::string P = p.Prefixo, T = p.Prefixo2;
  r.ArquivoEnvio = "<" + P + p.TagEnvio + p.NameSpace + "><" + P + "Pedido><" + T + "InfPedidoCancelamento" + p.IdAttr +
                   "><" + T + "IdentificacaoNfse><" + T + "Numero>" + EscaparTags(i.NumeroNFSe) + "</" + T + "Numero>" +
                   Cnpj(p) + "<" + T + "CodigoMunicipio>" + std::to_string(Owner().Configuracoes().Geral().CodigoMunicipio()) +
                   "</" + T + "CodigoMunicipio></" + T + "IdentificacaoNfse><" + T + "CodigoCancelamento>" +
                   EscaparTags(i.CodCancelamento) + "</" + T + "CodigoCancelamento>" + p.Motivo + "</" + T +
                   "InfPedidoCancelamento></" + P + "Pedido></" + P + p.TagEnvio + ">";
}

void TRUDaNFSeProviderABRASFv1::TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) {
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  r.Sucesso = r.Erros.Count() == 0;
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  // The confirmation may come under Cancelamento or RetCancelamento, with or without an
  // NfseCancelamento level inside. After these steps no points to the element that should hold
  // Confirmacao.
  const auto* no = xml::Filho(doc.Raiz(), "Cancelamento");
  if (!no) no = xml::Filho(doc.Raiz(), "RetCancelamento");
  if (!no) return Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
  if (const auto* n = xml::Filho(no, "NfseCancelamento")) no = n;
  const auto* conf = xml::Filho(no, "Confirmacao");
  if (!conf) return Erro(r, "X204", "Confirmação do Cancelamento não encontrada.");
  // A service that confirms in an InfConfirmacaoCancelamento of its own gives the time there.
  if (const auto* inf = xml::Filho(conf, "InfConfirmacaoCancelamento")) conf = inf;
  r.RetCancelamento.DataHora = xml::DataHora(conf, "DataHoraCancelamento");
  // The time is read under DataHoraCancelamento first and under DataHora if that gave nothing.
  // DataCanc is copied afterwards so that it gets the value finally chosen.
  if (r.RetCancelamento.DataHora.isNull()) r.RetCancelamento.DataHora = xml::DataHora(conf, "DataHora");
  r.DataCanc = r.RetCancelamento.DataHora;
  r.RetCancelamento.NumeroNota = xml::Texto(xml::Achar(conf, "IdentificacaoNfse"), "Numero");
  // Reached only when a confirmation was found; the returns above leave this field as it was. It
  // is a text and not a boolean, so comparisons must use the word true.
  r.RetCancelamento.Sucesso = "true";
}

}  // namespace nfse
