/*
 * Turns notes into the requests of the second ABRASF layout and turns the service's answers back
 * into notes. For an issue, PrepararEmitir has each note write its XML through the writer, signs
 * it when asked and hands the pieces to GerarMsgDadosEmitir, which fills ArquivoEnvio. On the way
 * back a handler first runs LerMensagens on ArquivoRetorno, then checks that the expected groups
 * exist, and LerNotas loads the returned notes through the reader. The provider's manterRegistro_
 * and noLido_ are set just around a load, because the reader is created inside it and copies them.
 * The parsed answer is cached, so the steps of one handler share a single parse. Operation tables
 * for the transport close the code.
 */
#include "nfse/RUDaNFSeXABRASFv2.h"

#include "nfse/RUDaNFSeXTexto.h"

#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {

using fiscal::tcDat;
using fiscal::tcDatHor;
using fiscal::tcDe2;
using fiscal::tcInt;
using fiscal::tcStr;

// ---- writer --------------------------------------------------------------------------------

void TNFSeW_ABRASFv2::Configuracao() {
  // The base defaults come first and are then replaced here. GerarXml calls this method on each
  // run, so a setting changed on the writer beforehand is put back; a derived writer has to change
  // it in its own Configuracao, after calling this one.
  TNFSeWClass::Configuracao();
  FormatoEmissao = tcDat;
  FormatoCompetencia = tcDat;
  FormatoAliq = tcDe2;
  // These elements are optional: with 0 they appear when the note has a value for them. Moving one
  // to 1 makes it appear even when empty, and moving it to -1 drops it even when filled.
  NrOcorrRazaoSocialInterm = NrOcorrValorDeducoes = NrOcorrRegimeEspecialTributacao = NrOcorrValorIss =
      NrOcorrAliquota = NrOcorrDescIncond = NrOcorrDescCond = NrOcorrMunIncid = NrOcorrInscEstInter =
          NrOcorrOutrasRet = NrOcorrCodigoCNAE = NrOcorrEndereco = NrOcorrCodigoPaisTomador = NrOcorrUFTomador =
              NrOcorrCepTomador = NrOcorrCodTribMun_1 = NrOcorrNumProcesso = NrOcorrInscMunTomador =
                  NrOcorrCodigoPaisServico = NrOcorrRespRetencao = NrOcorrComplTomador = NrOcorrFoneTomador =
                      NrOcorrEmailTomador = NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss =
                          NrOcorrValorIr = NrOcorrValorCsll = 0;
  // These are written even without a value, so that an empty mandatory field shows up as an alert
  // of the writer and not as a silently missing element.
  NrOcorrIssRetido = NrOcorrOptanteSimplesNacional = NrOcorrIncentCultural = NrOcorrCompetencia = NrOcorrSerieRPS =
      NrOcorrTipoRPS = NrOcorrDiscriminacao_1 = NrOcorrExigibilidadeISS = NrOcorrCodigoMunic_1 = 1;
  // Off in the plain layout. The names ending in _2 are second positions of elements that the _1
  // settings already write, so a layout that turns one on normally turns its _1 partner off, or
  // the element appears twice in the same group.
  NrOcorrCodTribMun_2 = NrOcorrDiscriminacao_2 = NrOcorrCodigoMunic_2 = NrOcorrNaturezaOperacao = NrOcorrIdCidade =
      NrOcorrValorTotalRecebido = NrOcorrOutrasInformacoes = NrOcorrInscEstTomador_1 = NrOcorrInscEstTomador_2 =
          NrOcorrTipoNota = NrOcorrSiglaUF = NrOcorrEspDoc = NrOcorrSerieTal = NrOcorrFormaPag = NrOcorrNumParcelas =
              NrOcorrBaseCalcCRS = NrOcorrIrrfInd = NrOcorrRazaoSocialPrest = NrOcorrPercCargaTrib =
                  NrOcorrValorCargaTrib = NrOcorrPercCargaTribMun = NrOcorrValorCargaTribMun =
                      NrOcorrPercCargaTribEst = NrOcorrValorCargaTribEst = NrOcorrValTotTrib = NrOcorrTipoLogradouro =
                          NrOcorrLogradouro = NrOcorrDDD = NrOcorrTipoTelefone = NrOcorrProducao =
                              NrOcorrAtualizaTomador = NrOcorrTomadorExterior = NrOcorrID = NrOcorrToken =
                                  NrOcorrSenha = NrOcorrFraseSecreta = NrOcorrAliquotaPis = NrOcorrRetidoPis =
                                      NrOcorrAliquotaCofins = NrOcorrRetidoCofins = NrOcorrAliquotaInss =
                                          NrOcorrRetidoInss = NrOcorrAliquotaIr = NrOcorrRetidoIr =
                                              NrOcorrAliquotaCsll = NrOcorrRetidoCsll = NrOcorrAliquotaCpp =
                                                  NrOcorrRetidoCpp = NrOcorrValorCpp = NrOcorrValorTTS =
                                                      NrOcorrQuantDiarias = NrOcorrCodigoNBS =
                                                          NrOcorrDataPagamento = -1;
  // Only the 2.04 declaration has the group.
  NrOcorrInformacoesComplemetares = VersaoNFSe == ve204 ? 0 : -1;
  // GerarTagServicos off leaves only Valores inside Servico; GerarTagRps off drops the inner Rps
  // group even for a note with an RPS number; GerarIDDeclaracao off drops the id attribute of the
  // declaration.
  GerarTagServicos = GerarIDDeclaracao = GerarTagRps = true;
  // The taker's group changes its name with the version, and GerarTomador uses this text for both
  // the opening and the closing element. The reader does not look at the version: it tries both
  // names.
  TagTomador = VersaoNFSe == ve204 ? "TomadorServico" : "Tomador";
  TagIntermediario = "Intermediario";
}

// Configuracao has to run first, because all later steps read its settings. Alerts and text of an
// earlier run are cleared, so the same writer can be run again without the new XML being added to
// the old one.
bool TNFSeW_ABRASFv2::GerarXml() {
  Configuracao();
  Gerador.ListaDeAlertas.clear();
  Gerador.ArquivoFormatoXML.clear();
  Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
  // These flags are set after Configuracao, so a derived Configuracao cannot change them for 2.04
  // or for versions other than 2.03 and 2.04. For 2.03 the foreign identification is forced on,
  // while GerarEnderecoExterior keeps the value it already had.
  if (VersaoNFSe == ve204) {
    GerarTagNifTomador = GerarEnderecoExterior = true;
  } else if (VersaoNFSe == ve203) {
    GerarTagNifTomador = true;
  } else {
    GerarTagNifTomador = GerarEnderecoExterior = false;
  }
  const std::string& ns = provider_.ConfigMsgDados().XmlRps.xmlns;
  // The outer Rps carries the namespace only when GerarNSRps asks for it and one is configured;
  // otherwise it is written bare and takes the namespace of the message it is put into.
  Gerador.wGrupo(GerarNSRps && !ns.empty() ? "Rps xmlns=\"" + ns + "\"" : "Rps");
  GerarInfDeclaracaoPrestacaoServico();
  Gerador.wGrupo("/Rps");
  return true;
}

// Writes the declaration in the order of the layout's sequence. The order of the calls is the
// order of the elements, so moving a step changes the document and can make it fail the schema.
// Groups such as the taker, the intermediary and the building work decide for themselves whether
// they have anything to write.
void TNFSeW_ABRASFv2::GerarInfDeclaracaoPrestacaoServico() {
  auto& n = *NFSe;
  DefinirIDDeclaracao();
  // The id is copied right after DefinirIDDeclaracao, because GerarRps later calls DefinirIDRps
  // and reads the same InfID.ID for its own element. Code that needs the declaration's id has to
  // use this copy and not the field.
  const std::string idDec = n.InfID.ID;
  const auto& ident = provider_.ConfigGeral().Identificador;
  const std::string ns = ObterNameSpaceDeclaracao();
  // wGrupo takes the element name together with its attributes as one text, so both parts begin
  // with a blank. With the identifier name "Id" and the id "R15" the text is the element name
  // followed by Id="R15". An empty Identificador leaves the attribute out.
  Gerador.wGrupo("InfDeclaracaoPrestacaoServico" +
                 (!ident.empty() && GerarIDDeclaracao ? " " + ident + "=\"" + idDec + "\"" : std::string()) +
                 (ns.empty() ? std::string() : " xmlns=\"" + ns + "\""));
  // The same id as a child element, off by default. In the wCampo calls the two numbers after the
  // tag are the least and greatest length, and the value after them is the occurrence setting.
  Gerador.wCampo(tcStr, "#4", "Id", 1, 15, NrOcorrID, idDec);
  // A declaration without an RPS number is still written, just without this inner group, so the
  // declaration is not tied to an RPS.
  if (!n.IdentificacaoRps.Numero.empty() && GerarTagRps) GerarRps();
  GerarListaServicos();
  // The date has 10 characters in this layout's default form: the minimum is not 19, or
  // every RPS would carry an alert (and be refused before it is sent).
  Gerador.wCampo(FormatoCompetencia, "#4", "Competencia", 10, 19, NrOcorrCompetencia, n.Competencia);
  GerarServico();
  GerarPrestador();
  GerarTomador();
  GerarIntermediarioServico();
  GerarConstrucaoCivil();
  Gerador.wCampo(tcStr, "#6", "RegimeEspecialTributacao", 1, 2, NrOcorrRegimeEspecialTributacao,
                 provider_.RegimeEspecialTributacaoToStr(n.RegimeEspecialTributacao));
  Gerador.wCampo(tcStr, "#7", "NaturezaOperacao", 1, 3, NrOcorrNaturezaOperacao, NaturezaOperacaoToStr(n.NaturezaOperacao));
  Gerador.wCampo(tcStr, "#7", "OptanteSimplesNacional", 1, 1, NrOcorrOptanteSimplesNacional,
                 provider_.SimNaoToStr(n.OptanteSimplesNacional));
  Gerador.wCampo(tcStr, "#8", "IncentivoFiscal", 1, 1, NrOcorrIncentCultural, provider_.SimNaoToStr(n.IncentivadorCultural));
  // Six tax-burden fields share one loop. Each row joins the tag, its occurrence setting and a
  // pointer into the note; the pointers hold because the note outlives the loop. With the default
  // settings none of them is written.
  const std::pair<const char*, std::pair<int, const Decimal*>> carga[] = {
      {"PercentualCargaTributaria", {NrOcorrPercCargaTrib, &n.PercentualCargaTributaria}},
      {"ValorCargaTributaria", {NrOcorrValorCargaTrib, &n.ValorCargaTributaria}},
      {"PercentualCargaTributariaMunicipal", {NrOcorrPercCargaTribMun, &n.PercentualCargaTributariaMunicipal}},
      {"ValorCargaTributariaMunicipal", {NrOcorrValorCargaTribMun, &n.ValorCargaTributariaMunicipal}},
      {"PercentualCargaTributariaEstadual", {NrOcorrPercCargaTribEst, &n.PercentualCargaTributariaEstadual}},
      {"ValorCargaTributariaEstadual", {NrOcorrValorCargaTribEst, &n.ValorCargaTributariaEstadual}}};
  for (const auto& [tag, v] : carga) {
    // The greatest length follows from the tag: names starting with "Percentual" may have 5
    // characters, the amounts 15. A new row therefore has to keep that naming, or it gets the
    // wider limit.
    const bool percentual = std::string_view(tag).starts_with("Percentual");
    // Written in the shortest form; a zero is no value.
    Gerador.wCampo(tcStr, "#9", tag, 1, percentual ? 5 : 15, v.first, v.second->isZero() ? "" : DecimalCurto(*v.second));
  }
  Gerador.wCampo(tcStr, "#9", "OutrasInformacoes", 0, 255, NrOcorrOutrasInformacoes, n.OutrasInformacoes);
  Gerador.wCampo(tcStr, "#9", "InformacoesComplementares", 0, 2000, NrOcorrInformacoesComplemetares,
                 n.InformacoesComplementares);
  wInteiro("#9", "TipoNota", 1, 3, NrOcorrTipoNota, n.TipoNota);
  Gerador.wCampo(tcStr, "#9", "SiglaUF", 2, 2, NrOcorrSiglaUF, n.SiglaUF);
  // The provider's own municipality counts first; the one of the service stands in when the
  // provider's address has none.
  Gerador.wCampo(tcStr, "#9", "IdCidade", 7, 7, NrOcorrIdCidade,
                 n.Prestador.Endereco.CodigoMunicipio.empty() ? n.Servico.CodigoMunicipio : n.Prestador.Endereco.CodigoMunicipio);
  wInteiro("#9", "EspecieDocumento", 1, 3, NrOcorrEspDoc, n.EspecieDocumento);
  wInteiro("#9", "SerieTalonario", 1, 3, NrOcorrSerieTal, n.SerieTalonario);
  wInteiro("#9", "FormaPagamento", 1, 3, NrOcorrFormaPag, n.FormaPagamento);
  wInteiro("#9", "NumeroParcelas", 1, 3, NrOcorrNumParcelas, n.NumeroParcelas);
  Gerador.wCampo(tcStr, "#9", "Producao", 1, 1, NrOcorrProducao, provider_.SimNaoToStr(n.Producao));
  Gerador.wCampo(tcDat, "#9", "DataPagamento", 10, 10, NrOcorrDataPagamento, n.DataPagamento);
  // Runs as the last step before the closing element, so anything a derived layout adds there
  // comes after all the fields above.
  GerarGruposFinais();
  Gerador.wGrupo("/InfDeclaracaoPrestacaoServico");
}

// Writes the RPS inside the declaration. Its element has the same name as the outer one opened by
// GerarXml, so the document holds one Rps within another and a search by name has to take care
// which of them it gets.
void TNFSeW_ABRASFv2::GerarRps() {
  auto& n = *NFSe;
  DefinirIDRps();
  const auto& ident = provider_.ConfigGeral().Identificador;
  // DefinirIDRps has just run, so InfID.ID is read again here and not taken from the declaration.
  // The attribute needs both a configured Identificador and GerarIDRps.
  Gerador.wGrupo(!ident.empty() && GerarIDRps ? "Rps " + ident + "=\"" + n.InfID.ID + "\"" : "Rps");
  Gerador.wGrupo("IdentificacaoRps");
  Gerador.wCampo(tcStr, "#1", "Numero", 1, 15, 1, Digitos(n.IdentificacaoRps.Numero), "Número do RPS");
  Gerador.wCampo(tcStr, "#2", "Serie", 1, 5, NrOcorrSerieRPS, n.IdentificacaoRps.Serie, "Série do RPS");
  GerarTipoRps();
  Gerador.wGrupo("/IdentificacaoRps");
  // This changes the note itself: an RPS without its own date takes the date of the note and keeps
  // it after writing. The reader does the reverse and fills an empty DataEmissao from the RPS.
  if (n.DataEmissaoRps.isNull()) n.DataEmissaoRps = n.DataEmissao;
  Gerador.wCampo(FormatoEmissao, "#4", "DataEmissao", 10, 19, 1, n.DataEmissaoRps, "Data de Emissão");
  GerarStatus();
  // The number decides whether a replaced RPS is named at all. Once it is, its three fields are
  // mandatory, so a missing series is written as an empty mandatory field and not passed over.
  if (!n.RpsSubstituido.Numero.empty()) {
    Gerador.wGrupo("RpsSubstituido");
    Gerador.wCampo(tcStr, "#6", "Numero", 1, 15, 1, Digitos(n.RpsSubstituido.Numero));
    Gerador.wCampo(tcStr, "#7", "Serie", 1, 5, 1, n.RpsSubstituido.Serie);
    Gerador.wCampo(tcStr, "#8", "Tipo", 1, 1, 1, provider_.TipoRPSToStr(n.RpsSubstituido.Tipo));
    Gerador.wGrupo("/RpsSubstituido");
  }
  Gerador.wGrupo("/Rps");
}

void TNFSeW_ABRASFv2::GerarTipoRps() {
  Gerador.wCampo(tcStr, "#3", "Tipo", 1, 1, NrOcorrTipoRPS, provider_.TipoRPSToStr(NFSe->IdentificacaoRps.Tipo),
                 "Tipo do RPS");
}

void TNFSeW_ABRASFv2::GerarStatus() { Gerador.wCampo(tcStr, "#5", "Status", 1, 1, 1, StatusRPSToStr(NFSe->StatusRps)); }

// Writes the amounts in the layout's order. ValorServicos is the one field with a fixed occurrence
// of 1, so it is written even when zero. Around each tax stand a rate, a retained flag and an
// amount; by default only the amounts are on, and only for the five taxes from PIS to CSLL, while
// CPP stays off entirely.
void TNFSeW_ABRASFv2::GerarValores() {
  const auto& v = NFSe->Servico.Valores;
  auto simNao = [&](TnfseSimNao s) { return provider_.SimNaoToStr(s); };
  Gerador.wGrupo("Valores");
  wValor(tcDe2, "#13", "BaseCalculoCRS", 1, 15, NrOcorrBaseCalcCRS, v.BaseCalculo);
  wValor(tcDe2, "#13", "IrrfIndenizacao", 1, 15, NrOcorrIrrfInd, v.IrrfIndenizacao);
  wValor(tcDe2, "#13", "ValorServicos", 1, 15, 1, v.ValorServicos, "Valor dos Serviços");
  wValor(tcDe2, "#14", "ValorDeducoes", 1, 15, NrOcorrValorDeducoes, v.ValorDeducoes);
  wValor(tcDe2, "#15", "AliquotaPis", 1, 15, NrOcorrAliquotaPis, v.AliquotaPis);
  Gerador.wCampo(tcStr, "#15", "RetidoPis", 1, 1, NrOcorrRetidoPis, simNao(v.RetidoPis));
  wValor(tcDe2, "#15", "ValorPis", 1, 15, NrOcorrValorPis, v.ValorPis);
  wValor(tcDe2, "#15", "AliquotaCofins", 1, 15, NrOcorrAliquotaCofins, v.AliquotaCofins);
  Gerador.wCampo(tcStr, "#15", "RetidoCofins", 1, 1, NrOcorrRetidoCofins, simNao(v.RetidoCofins));
  wValor(tcDe2, "#16", "ValorCofins", 1, 15, NrOcorrValorCofins, v.ValorCofins);
  wValor(tcDe2, "#15", "AliquotaInss", 1, 15, NrOcorrAliquotaInss, v.AliquotaInss);
  Gerador.wCampo(tcStr, "#15", "RetidoInss", 1, 1, NrOcorrRetidoInss, simNao(v.RetidoInss));
  wValor(tcDe2, "#17", "ValorInss", 1, 15, NrOcorrValorInss, v.ValorInss);
  wValor(tcDe2, "#15", "AliquotaIr", 1, 15, NrOcorrAliquotaIr, v.AliquotaIr);
  Gerador.wCampo(tcStr, "#15", "RetidoIr", 1, 1, NrOcorrRetidoIr, simNao(v.RetidoIr));
  wValor(tcDe2, "#18", "ValorIr", 1, 15, NrOcorrValorIr, v.ValorIr);
  wValor(tcDe2, "#15", "AliquotaCsll", 1, 15, NrOcorrAliquotaCsll, v.AliquotaCsll);
  Gerador.wCampo(tcStr, "#15", "RetidoCsll", 1, 1, NrOcorrRetidoCsll, simNao(v.RetidoCsll));
  wValor(tcDe2, "#19", "ValorCsll", 1, 15, NrOcorrValorCsll, v.ValorCsll);
  wValor(tcDe2, "#15", "AliquotaCpp", 1, 15, NrOcorrAliquotaCpp, v.AliquotaCpp);
  Gerador.wCampo(tcStr, "#15", "RetidoCpp", 1, 1, NrOcorrRetidoCpp, simNao(v.RetidoCpp));
  wValor(tcDe2, "#19", "ValorCpp", 1, 15, NrOcorrValorCpp, v.ValorCpp);
  wValor(tcDe2, "#23", "OutrasRetencoes", 1, 15, NrOcorrOutrasRet, v.OutrasRetencoes);
  wValor(tcDe2, "#23", "ValTotTributos", 1, 15, NrOcorrValTotTrib, v.ValorTotalTributos);
  wValor(tcDe2, "#21", "ValorIss", 1, 15, NrOcorrValorIss, v.ValorIss);
  wValor(tcDe2, "#21", "ValorTTS", 1, 15, NrOcorrValorTTS, v.ValorTaxaTurismo);
  wValor(tcDe2, "#21", "QuantDiarias", 1, 15, NrOcorrQuantDiarias, v.QtdeDiaria);
  // The note keeps its rate as stored: the scaling asked for by DivAliq100 happens only on the way
  // out. A layout that wants the rate in another scale usually needs FormatoAliq changed with it,
  // so that the decimals still fit the limit of 5 characters.
  wValor(FormatoAliq, "#25", "Aliquota", 1, 5, NrOcorrAliquota, NormatizarAliquota(v.Aliquota, DivAliq100));
  wValor(tcDe2, "#27", "DescontoIncondicionado", 1, 15, NrOcorrDescIncond, v.DescontoIncondicionado);
  wValor(tcDe2, "#28", "DescontoCondicionado", 1, 15, NrOcorrDescCond, v.DescontoCondicionado);
  Gerador.wGrupo("/Valores");
}

// Valores comes first and is always written. Everything after it hangs on GerarTagServicos,
// including the item list at the end, so a layout that turns the flag off has to write those data
// elsewhere.
void TNFSeW_ABRASFv2::GerarServico() {
  const auto& s = NFSe->Servico;
  Gerador.wGrupo("Servico");
  GerarValores();
  if (GerarTagServicos) {
    // The description is prepared once, because it goes to one of two positions below, depending
    // on which of its two settings is on.
    const std::string discriminacao = ComQuebras(s.Discriminacao);
    Gerador.wCampo(tcStr, "#20", "IssRetido", 1, 1, NrOcorrIssRetido, provider_.SituacaoTributariaToStr(s.Valores.IssRetido));
    // Who retains is said only for a retained tax.
    if (s.Valores.IssRetido == stRetencao)
      Gerador.wCampo(tcStr, "#21", "ResponsavelRetencao", 1, 1, NrOcorrRespRetencao,
                     provider_.ResponsavelRetencaoToStr(s.ResponsavelRetencao));
    Gerador.wCampo(tcStr, "#29", "ItemListaServico", 1, 8, NrOcorrItemListaServico,
                   FormatarItemServico(s.ItemListaServico, FormatoItemListaServico));
    Gerador.wCampo(tcStr, "#30", "CodigoCnae", 1, 9, NrOcorrCodigoCNAE, Digitos(s.CodigoCnae));
    Gerador.wCampo(tcStr, "#31", "CodigoTributacaoMunicipio", 1, 20, NrOcorrCodTribMun_1, s.CodigoTributacaoMunicipio);
    Gerador.wCampo(tcStr, "#32", "Discriminacao", 1, 2000, NrOcorrDiscriminacao_1, discriminacao, "Discriminação");
    // An IBGE code has seven digits: a shorter one is refused before it is sent.
    Gerador.wCampo(tcStr, "#33", "CodigoMunicipio", 7, 7, NrOcorrCodigoMunic_1, Digitos(s.CodigoMunicipio));
    // Second position of the municipal tax code. Together with the two _2 elements below it gives
    // layouts that want the code, the NBS, the description and the municipality in this order,
    // without a separate method. The values are the same as at the first positions.
    Gerador.wCampo(tcStr, "#31", "CodigoTributacaoMunicipio", 1, 20, NrOcorrCodTribMun_2, s.CodigoTributacaoMunicipio);
    Gerador.wCampo(tcStr, "#32", "CodigoNbs", 1, 9, NrOcorrCodigoNBS, Digitos(s.CodigoNBS));
    Gerador.wCampo(tcStr, "#33", "Discriminacao", 1, 2000, NrOcorrDiscriminacao_2, discriminacao, "Discriminação");
    Gerador.wCampo(tcStr, "#34", "CodigoMunicipio", 7, 7, NrOcorrCodigoMunic_2, Digitos(s.CodigoMunicipio));
    wInteiro("#35", "CodigoPais", 4, 4, NrOcorrCodigoPaisServico, s.CodigoPais);
    // The least and greatest length are settings here and not constants, so a layout whose code
    // has another width changes NrMinExigISS and NrMaxExigISS and leaves this method alone.
    Gerador.wCampo(tcInt, "#36", "ExigibilidadeISS", NrMinExigISS, NrMaxExigISS, NrOcorrExigibilidadeISS,
                   provider_.ExigibilidadeISSToStr(s.ExigibilidadeISS));
    wInteiro("#37", "MunicipioIncidencia", 7, 7, NrOcorrMunIncid, s.MunicipioIncidencia);
    Gerador.wCampo(tcStr, "#38", "NumeroProcesso", 1, 30, NrOcorrNumProcesso, s.NumeroProcesso);
    GerarListaItensServico();
  }
  Gerador.wGrupo("/Servico");
}

// Puts the configured line break in place of each semicolon in a text. The text is a copy, so the
// note keeps its semicolons and a second run starts from the same description.
std::string TNFSeW_ABRASFv2::ComQuebras(std::string texto) const {
  const std::string& quebra = provider_.ConfigGeral().QuebradeLinha;
  // The position moves on by the length of the break, so a break that itself contains a semicolon
  // is not found again, which would never end. With the break "; " the text "A;B;C" becomes "A;
  // B;C", the search goes on at position 3, and the result is "A; B; C". An empty break simply
  // removes the semicolons.
  if (quebra != ";")
    for (std::size_t p = 0; (p = texto.find(';', p)) != std::string::npos; p += quebra.size()) texto.replace(p, 1, quebra);
  return texto;
}

// The provider's group is written without a check for emptiness, unlike those of the taker and the
// intermediary, since a declaration needs its issuer.
void TNFSeW_ABRASFv2::GerarPrestador() {
  const auto& p = NFSe->Prestador;
  Gerador.wGrupo("Prestador");
  GerarCPFCNPJ(p.IdentificacaoPrestador.CpfCnpj);
  Gerador.wCampo(tcStr, "#48", "RazaoSocial", 1, 115, NrOcorrRazaoSocialPrest, p.RazaoSocial);
  Gerador.wCampo(tcStr, "#35", "InscricaoMunicipal", 1, 15, 0, p.IdentificacaoPrestador.InscricaoMunicipal);
  // These three come from members of the writer and not from the note, and stay out of the XML
  // unless a layout turns them on. A layout that does so has them in the saved RPS as well.
  Gerador.wCampo(tcStr, "#35", "Token", 1, 255, NrOcorrToken, ChaveAutoriz);
  Gerador.wCampo(tcStr, "#36", "Senha", 1, 255, NrOcorrSenha, Senha);
  Gerador.wCampo(tcStr, "#37", "FraseSecreta", 1, 255, NrOcorrFraseSecreta, FraseSecreta);
  Gerador.wGrupo("/Prestador");
}

// Any one of six fields is enough to open the group. A complement, a street type or a country code
// alone is not, so a taker with nothing else gets no empty address.
void TNFSeW_ABRASFv2::GerarEndereco(const TEndereco& e) {
  if (e.Endereco.empty() && e.Numero.empty() && e.Bairro.empty() && e.CodigoMunicipio.empty() && e.UF.empty() &&
      e.CEP.empty())
    return;
  Gerador.wGrupo("Endereco");
  // The street can be written under two names, here as Endereco and two lines below as Logradouro.
  // Both take the same field of the note, so a layout turns on one of them.
  Gerador.wCampo(tcStr, "#39", "Endereco", 1, 255, NrOcorrEndereco, e.Endereco);
  Gerador.wCampo(tcStr, "#39", "TipoLogradouro", 1, 50, NrOcorrTipoLogradouro, e.TipoLogradouro);
  Gerador.wCampo(tcStr, "#39", "Logradouro", 1, 125, NrOcorrLogradouro, e.Endereco);
  Gerador.wCampo(tcStr, "#40", "Numero", 1, 60, 0, e.Numero);
  Gerador.wCampo(tcStr, "#41", "Complemento", 1, 60, NrOcorrComplTomador, e.Complemento);
  Gerador.wCampo(tcStr, "#42", "Bairro", 1, 60, 0, e.Bairro);
  // The reduced code is kept because it is used twice: as the element's value and in the
  // comparison with 9999999 below, which would miss a code stored with punctuation.
  const std::string municipio = Digitos(e.CodigoMunicipio);
  Gerador.wCampo(tcStr, "#43", "CodigoMunicipio", 7, 7, 0, municipio);
  // "EX" is no state: from 2.03 on the schema takes only the 27 UFs.
  Gerador.wCampo(tcStr, "#44", "Uf", 2, 2, NrOcorrUFTomador, e.UF == "EX" && VersaoNFSe >= ve203 ? "" : e.UF);
  // The country of a taker abroad (municipality 9999999), or always when asked for.
  if (municipio == "9999999" || NrOcorrCodigoPaisTomador == 1)
    wInteiro("#44", "CodigoPais", 4, 4, NrOcorrCodigoPaisTomador, e.CodigoPais);
  Gerador.wCampo(tcStr, "#45", "Cep", 8, 8, NrOcorrCepTomador, Digitos(e.CEP));
  Gerador.wGrupo("/Endereco");
}

// Only a telephone or an e-mail opens the group; an area code or a telephone type without them is
// not written.
void TNFSeW_ABRASFv2::GerarContato(const TContato& c) {
  if (c.Telefone.empty() && c.Email.empty()) return;
  Gerador.wGrupo("Contato");
  Gerador.wCampo(tcStr, "#46", "Telefone", 1, 20, NrOcorrFoneTomador, Digitos(c.Telefone));
  Gerador.wCampo(tcStr, "#47", "Ddd", 1, 3, NrOcorrDDD, c.DDD);
  Gerador.wCampo(tcStr, "#48", "TipoTelefone", 1, 2, NrOcorrTipoTelefone, c.TipoTelefone);
  Gerador.wCampo(tcStr, "#47", "Email", 1, 80, NrOcorrEmailTomador, c.Email);
  Gerador.wGrupo("/Contato");
}

// The document is tested again here because GerarTomador also calls this for a taker who has only
// a municipal registration; without the test such a taker would get an empty CpfCnpj.
void TNFSeW_ABRASFv2::GerarIdentificacaoTomador() {
  const auto& i = NFSe->Tomador.IdentificacaoTomador;
  Gerador.wGrupo("IdentificacaoTomador");
  if (!i.CpfCnpj.empty()) GerarCPFCNPJ(i.CpfCnpj);
  Gerador.wCampo(tcStr, "#37", "InscricaoMunicipal", 1, 15, NrOcorrInscMunTomador, i.InscricaoMunicipal);
  Gerador.wCampo(tcStr, "#38", "InscricaoEstadual", 1, 20, NrOcorrInscEstTomador_1, i.InscricaoEstadual);
  Gerador.wGrupo("/IdentificacaoTomador");
}

// The taker is optional: without a document, name, street, telephone and e-mail the whole group is
// left out. Any one of them opens it, and the parts inside then decide one by one whether they are
// written.
void TNFSeW_ABRASFv2::GerarTomador() {
  const auto& t = NFSe->Tomador;
  if (t.IdentificacaoTomador.CpfCnpj.empty() && t.RazaoSocial.empty() && t.Endereco.Endereco.empty() &&
      t.Contato.Telefone.empty() && t.Contato.Email.empty())
    return;
  // A foreign taker is known by the state "EX". The reader sets the same mark from the country
  // code of a foreign address, so a note that was read and is written again takes the same
  // branches.
  const bool exterior = t.Endereco.UF == "EX";
  Gerador.wGrupo(TagTomador);
  if (!t.IdentificacaoTomador.CpfCnpj.empty() || !t.IdentificacaoTomador.InscricaoMunicipal.empty())
    GerarIdentificacaoTomador();
  if (GerarTagNifTomador && exterior && !t.IdentificacaoTomador.Nif.empty())
    Gerador.wCampo(tcStr, "#38", "NifTomador", 1, 40, 1, t.IdentificacaoTomador.Nif);
  Gerador.wCampo(tcStr, "#38", "RazaoSocial", 1, 150, 0, t.RazaoSocial);
  // The foreign form needs both the flag and the mark. With the flag off, a taker abroad goes
  // through the ordinary address, where "EX" is blanked from 2.03 on and municipality 9999999
  // brings in the country code.
  if (GerarEnderecoExterior && exterior)
    GerarEnderecoExteriorTomador(t.Endereco);
  else
    GerarEndereco(t.Endereco);
  GerarContato(t.Contato);
  Gerador.wCampo(tcStr, "#38", "InscricaoEstadual", 1, 20, NrOcorrInscEstTomador_2, t.IdentificacaoTomador.InscricaoEstadual);
  Gerador.wCampo(tcStr, "#", "AtualizaTomador", 1, 1, NrOcorrAtualizaTomador, provider_.SimNaoToStr(t.AtualizaTomador));
  Gerador.wCampo(tcStr, "#", "TomadorExterior", 1, 1, NrOcorrTomadorExterior, provider_.SimNaoToStr(t.TomadorExterior));
  Gerador.wGrupo("/" + TagTomador);
}

// The street decides here: without it the country code alone does not open the group. Both fields
// have setting 0, so a zero country code is left out and the address still goes.
void TNFSeW_ABRASFv2::GerarEnderecoExteriorTomador(const TEndereco& e) {
  if (e.Endereco.empty()) return;
  Gerador.wGrupo("EnderecoExterior");
  wInteiro("#38", "CodigoPais", 4, 4, 0, e.CodigoPais);
  Gerador.wCampo(tcStr, "#39", "EnderecoCompletoExterior", 1, 255, 0, e.Endereco);
  Gerador.wGrupo("/EnderecoExterior");
}

// A name or a document opens the group, but the inner identification needs the document. A
// municipal registration without a document is therefore not written. Its setting is
// NrOcorrInscEstInter, although the element it controls is InscricaoMunicipal.
void TNFSeW_ABRASFv2::GerarIntermediarioServico() {
  const auto& i = NFSe->Intermediario;
  if (i.RazaoSocial.empty() && i.Identificacao.CpfCnpj.empty()) return;
  Gerador.wGrupo(TagIntermediario);
  if (!i.Identificacao.CpfCnpj.empty()) {
    Gerador.wGrupo("IdentificacaoIntermediario");
    GerarCPFCNPJ(i.Identificacao.CpfCnpj);
    Gerador.wCampo(tcStr, "#50", "InscricaoMunicipal", 1, 15, NrOcorrInscEstInter, i.Identificacao.InscricaoMunicipal);
    Gerador.wGrupo("/IdentificacaoIntermediario");
  }
  Gerador.wCampo(tcStr, "#48", "RazaoSocial", 1, 150, NrOcorrRazaoSocialInterm, i.RazaoSocial);
  // The 2.04 group names the intermediary's municipality.
  if (VersaoNFSe == ve204) Gerador.wCampo(tcStr, "#49", "CodigoMunicipio", 7, 7, 1, Digitos(i.CodigoMunicipio));
  Gerador.wGrupo("/" + TagIntermediario);
}

// The work's code decides whether the group exists. Once it does, Art is mandatory too, so a work
// without one is written with an empty Art and the writer can raise its alert.
void TNFSeW_ABRASFv2::GerarConstrucaoCivil() {
  const auto& c = NFSe->ConstrucaoCivil;
  if (c.CodigoObra.empty()) return;
  Gerador.wGrupo("ConstrucaoCivil");
  Gerador.wCampo(tcStr, "#51", "CodigoObra", 1, 15, 1, c.CodigoObra);
  Gerador.wCampo(tcStr, "#52", "Art", 1, 15, 1, c.Art);
  Gerador.wGrupo("/ConstrucaoCivil");
}

// ---- reader --------------------------------------------------------------------------------

bool TNFSeR_ABRASFv2::LerXml() {
  Configuracao();
  // Normally the note starts empty, so nothing of an earlier content is left. With ManterRegistro,
  // set for a note matched to its own RPS, the groups missing from the answer keep what the note
  // already had; a field of a group that is present is overwritten, even with an empty text.
  if (!ManterRegistro) *NFSe = TNFSe();
  const auto doc = DocumentoNormatizado();
  // The kind of document chooses the branch. A returned note is read from InfNfse and reaches the
  // declaration through it; anything else is taken as an RPS and needs the declaration directly. A
  // document without the element of its branch ends in an exception.
  tpXML = IdentificarTipoXml(Arquivo);
  const auto* raiz = doc.Raiz();
  if (tpXML == txmlNFSe) {
    const auto* inf = xml::Achar(raiz, "InfNfse");
    if (!inf) throw fiscal::ERUDaDFeException("Arquivo xml não possui a tag InfNfse.");
    LerInfNfse(inf);
    // The presence of the cancellation group alone marks the note as cancelled; its confirmation
    // is looked up only for the date.
    if (const auto* canc = xml::Achar(raiz, "NfseCancelamento")) {
      NFSe->SituacaoNfse = snCancelado;
      NFSe->NfseCancelamento.DataHora = LerDataHoraCancelamento(xml::Achar(canc, "Confirmacao"));
    }
    if (const auto* subst = xml::Achar(raiz, "NfseSubstituicao"))
      NFSe->NfseSubstituidora = xml::Texto(xml::Achar(subst, "SubstituicaoNfse"), "NfseSubstituidora");
  } else {
    const auto* inf = xml::Achar(raiz, "InfDeclaracaoPrestacaoServico");
    if (!inf) throw fiscal::ERUDaDFeException("Arquivo xml não possui a tag InfDeclaracaoPrestacaoServico.");
    LerDeclaracao(inf);
  }
  LerCampoLink();
  return true;
}

// The four dates each have their own method. Two of them read an element called DataEmissao, and
// the node passed in makes the difference: InfNfse gives the date of the note, the inner Rps the
// date of the RPS.
rtl::DateTime TNFSeR_ABRASFv2::LerDataHoraCancelamento(const _xmlNode* no) { return xml::DataHora(no, "DataHora"); }
rtl::DateTime TNFSeR_ABRASFv2::LerDataEmissao(const _xmlNode* no) { return xml::DataHora(no, "DataEmissao"); }
rtl::DateTime TNFSeR_ABRASFv2::LerDataEmissaoRps(const _xmlNode* no) { return xml::DataHora(no, "DataEmissao"); }
rtl::DateTime TNFSeR_ABRASFv2::LerCompetencia(const _xmlNode* no) { return xml::DataHora(no, "Competencia"); }

// Reads what the service added to the note and only then the declaration inside it. The order
// matters: LerDeclaracao fills the emission date and works out the net amount only when this
// method has left them empty.
void TNFSeR_ABRASFv2::LerInfNfse(const _xmlNode* inf) {
  NFSe->Numero = xml::Texto(inf, "Numero");
  NFSe->CodigoVerificacao = xml::Texto(inf, "CodigoVerificacao");
  NFSe->DataEmissao = LerDataEmissao(inf);
  NFSe->NfseSubstituida = xml::Texto(inf, "NfseSubstituida");
  NFSe->OutrasInformacoes = xml::Texto(inf, "OutrasInformacoes");
  if (const auto* v = xml::Filho(inf, "ValoresNfse")) {
    NFSe->ValoresNfse.BaseCalculo = xml::Valor(v, "BaseCalculo");
    NFSe->ValoresNfse.Aliquota = NormatizarAliquota(xml::Valor(v, "Aliquota"));
    NFSe->ValoresNfse.ValorIss = xml::Valor(v, "ValorIss");
    NFSe->ValoresNfse.ValorLiquidoNfse = xml::Valor(v, "ValorLiquidoNfse");
    // The net amount goes to the service's values as well, because LerDeclaracao leaves that field
    // alone whenever the answer stated an amount other than zero.
    NFSe->Servico.Valores.ValorLiquidoNfse = NFSe->ValoresNfse.ValorLiquidoNfse;
  }
  NFSe->ValorCredito = xml::Valor(inf, "ValorCredito");
  // Only the names are taken from here. The issuer's document and municipal registration come from
  // the Prestador group of the declaration.
  if (const auto* p = xml::Filho(inf, "PrestadorServico")) {
    NFSe->Prestador.RazaoSocial = xml::Texto(p, "RazaoSocial");
    NFSe->Prestador.NomeFantasia = xml::Texto(p, "NomeFantasia");
  }
  if (const auto* o = xml::Filho(inf, "OrgaoGerador")) {
    NFSe->OrgaoGerador.CodigoMunicipio = xml::Texto(o, "CodigoMunicipio");
    NFSe->OrgaoGerador.Uf = xml::Texto(o, "Uf");
  }
  if (const auto* d = xml::Achar(xml::Filho(inf, "DeclaracaoPrestacaoServico"), "InfDeclaracaoPrestacaoServico"))
    LerDeclaracao(d);
}

// Reads the part that an RPS and a returned note have in common. Called alone it has to supply the
// date and the net amount itself; called from LerInfNfse it respects the ones already read.
void TNFSeR_ABRASFv2::LerDeclaracao(const _xmlNode* inf) {
  bool ok = false;
  std::string id;
  // The id changes only when the attribute is there; otherwise the note keeps the one it had.
  if (fiscal::AtributoDe(inf, provider_.ConfigGeral().Identificador, id)) NFSe->InfID.ID = id;
  if (const auto* rps = xml::Filho(inf, "Rps")) {
    if (const auto* ir = xml::Filho(rps, "IdentificacaoRps")) {
      NFSe->IdentificacaoRps.Numero = xml::Texto(ir, "Numero");
      NFSe->IdentificacaoRps.Serie = xml::Texto(ir, "Serie");
      NFSe->IdentificacaoRps.Tipo = provider_.StrToTipoRPS(ok, xml::Texto(ir, "Tipo"));
    }
    NFSe->DataEmissaoRps = LerDataEmissaoRps(rps);
    // For a returned note the date of the NFS-e is already in place and stays. For a plain RPS the
    // note takes the date of the RPS.
    if (NFSe->DataEmissao.isNull()) NFSe->DataEmissao = NFSe->DataEmissaoRps;
    NFSe->StatusRps = StrToStatusRPS(ok, xml::Texto(rps, "Status"));
  }
  NFSe->Competencia = LerCompetencia(inf);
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
      vl.OutrasRetencoes = xml::Valor(v, "OutrasRetencoes");
      // This and the other amounts have to be read before the net value below. With services of
      // 1000.00, a PIS of 6.50 and an ISS of 50.00, the net is 943.50 when IssRetido is "1" and
      // 993.50 otherwise. The text of the XML is tested, since the note's own IssRetido is set
      // only afterwards. ValorDeducoes takes no part in it.
      vl.ValorIss = xml::Valor(v, "ValorIss");
      vl.Aliquota = NormatizarAliquota(xml::Valor(v, "Aliquota"));
      vl.DescontoIncondicionado = xml::Valor(v, "DescontoIncondicionado");
      vl.DescontoCondicionado = xml::Valor(v, "DescontoCondicionado");
      // What the taker pays when the answer does not say it.
      if (NFSe->ValoresNfse.ValorLiquidoNfse.isZero())
        vl.ValorLiquidoNfse = vl.ValorServicos - vl.ValorPis - vl.ValorCofins - vl.ValorInss - vl.ValorIr -
                              vl.ValorCsll - vl.OutrasRetencoes - vl.DescontoIncondicionado -
                              vl.DescontoCondicionado - (xml::Texto(s, "IssRetido") == "1" ? vl.ValorIss : Decimal());
    }
    sv.Valores.IssRetido = provider_.StrToSituacaoTributaria(ok, xml::Texto(s, "IssRetido"));
    sv.ResponsavelRetencao = provider_.StrToResponsavelRetencao(ok, xml::Texto(s, "ResponsavelRetencao"));
    sv.ItemListaServico = NormatizarItemListaServico(xml::Texto(s, "ItemListaServico"));
    // The description is looked up by the code as normalized on the line before, so the two lines
    // have to stay in this order.
    sv.xItemListaServico = ObterDescricaoServico(sv.ItemListaServico);
    sv.CodigoCnae = xml::Texto(s, "CodigoCnae");
    sv.CodigoTributacaoMunicipio = xml::Texto(s, "CodigoTributacaoMunicipio");
    sv.Discriminacao = xml::Texto(s, "Discriminacao");
    sv.CodigoMunicipio = xml::Texto(s, "CodigoMunicipio");
    sv.CodigoPais = xml::Inteiro(s, "CodigoPais");
    sv.ExigibilidadeISS = provider_.StrToExigibilidadeISS(ok, xml::Texto(s, "ExigibilidadeISS"));
    sv.MunicipioIncidencia = xml::Inteiro(s, "MunicipioIncidencia");
    sv.NumeroProcesso = xml::Texto(s, "NumeroProcesso");
  }
  if (const auto* p = xml::Filho(inf, "Prestador")) {
    const auto* cc = xml::Filho(p, "CpfCnpj");
    const std::string cnpj = xml::Texto(cc, "Cnpj");
    // The document is either a company's or a person's: Cnpj is tried first and Cpf only when it
    // is empty. The taker below is read the same way.
    NFSe->Prestador.IdentificacaoPrestador.CpfCnpj = cnpj.empty() ? xml::Texto(cc, "Cpf") : cnpj;
    NFSe->Prestador.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(p, "InscricaoMunicipal");
  }
  // The name of the group depends on the version that wrote the document, so the 2.04 name is
  // tried first and the older one after it.
  const auto* t = xml::Filho(inf, "TomadorServico");
  if (!t) t = xml::Filho(inf, "Tomador");
  if (t) {
    if (const auto* it = xml::Filho(t, "IdentificacaoTomador")) {
      const auto* cc = xml::Filho(it, "CpfCnpj");
      const std::string cnpj = xml::Texto(cc, "Cnpj");
      NFSe->Tomador.IdentificacaoTomador.CpfCnpj = cnpj.empty() ? xml::Texto(cc, "Cpf") : cnpj;
      NFSe->Tomador.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(it, "InscricaoMunicipal");
    }
    NFSe->Tomador.RazaoSocial = xml::Texto(t, "RazaoSocial");
    NFSe->Tomador.IdentificacaoTomador.Nif = xml::Texto(t, "NifTomador");
    // The foreign address is read before the ordinary one. If a document has both, the street and
    // state of the ordinary one replace these, while the country code read here stays. An empty
    // foreign street does not wipe the one the note has.
    if (const auto* e = xml::Filho(t, "EnderecoExterior")) {
      auto& en = NFSe->Tomador.Endereco;
      const std::string completo = xml::Texto(e, "EnderecoCompletoExterior");
      if (!completo.empty()) en.Endereco = completo;
      en.CodigoPais = xml::Inteiro(e, "CodigoPais");
      if (en.CodigoPais > 0 && en.CodigoPais != 1058) en.UF = "EX";
    }
    if (const auto* e = xml::Filho(t, "Endereco")) {
      auto& en = NFSe->Tomador.Endereco;
      en.Endereco = xml::Texto(e, "Endereco");
      en.Numero = xml::Texto(e, "Numero");
      en.Complemento = xml::Texto(e, "Complemento");
      en.Bairro = xml::Texto(e, "Bairro");
      en.CodigoMunicipio = xml::Texto(e, "CodigoMunicipio");
      en.UF = xml::Texto(e, "Uf");
      en.CEP = xml::Texto(e, "Cep");
      // The variable only receives the state that ObterNomeMunicipio hands back; the note keeps
      // the Uf of the XML. An empty municipality code is looked up as 0.
      std::string uf;
      en.xMunicipio = ObterNomeMunicipio(std::atoi(en.CodigoMunicipio.c_str()), uf);
    }
    if (const auto* c = xml::Filho(t, "Contato")) {
      NFSe->Tomador.Contato.Telefone = xml::Texto(c, "Telefone");
      NFSe->Tomador.Contato.Email = xml::Texto(c, "Email");
    }
  }
  const std::string regime = xml::Texto(inf, "RegimeEspecialTributacao");
  NFSe->RegimeEspecialTributacao = provider_.StrToRegimeEspecialTributacao(ok, regime);
  NFSe->OptanteSimplesNacional = provider_.StrToSimNao(ok, xml::Texto(inf, "OptanteSimplesNacional"));
  NFSe->IncentivadorCultural = provider_.StrToSimNao(ok, xml::Texto(inf, "IncentivoFiscal"));
  NFSe->InformacoesComplementares = xml::Texto(inf, "InformacoesComplementares");
  LerListaServicos(inf);
}

// ---- provider --------------------------------------------------------------------------------

void TRUDaNFSeProviderABRASFv2::Configuracao() {
  // The base runs first and the layout's values replace its own. A municipal provider in turn
  // calls this method before making its changes, or they would be lost.
  TRUDaNFSeProviderABRASF::Configuracao();
  // The configured version is both the version of the data and the lot's versao attribute.
  // PrepararEmitir leaves the attribute out when VersaoAtrib is empty, which is how a service
  // refusing it is served.
  ConfigWebServices().VersaoDados = VersaoNFSeToStr(ConfigGeral().Versao);
  ConfigWebServices().VersaoAtrib = ConfigWebServices().VersaoDados;
  // The signature is made over this element inside Rps, so both names have to match what the
  // writer puts into the XML.
  ConfigMsgDados().XmlRps.InfElemento = "InfDeclaracaoPrestacaoServico";
  ConfigMsgDados().XmlRps.DocElemento = "Rps";
  // The lot names its issuer in a Prestador group from 2.04 on, directly before.
  ConfigMsgDados().GerarPrestadorLoteRps = ConfigGeral().Versao >= ve204;
  SetXmlNameSpace("http://www.abrasf.org.br/nfse.xsd");
  ConfigGeral().ModoEnvio = meLoteSincrono;
  // The flags not set here, such as those of the service queries and of the substitution, keep the
  // base's values, although the messages for these operations are built below.
  auto& s = ConfigGeral().ServicosDisponibilizados;
  s.EnviarLoteAssincrono = s.EnviarLoteSincrono = s.EnviarUnitario = true;
  s.ConsultarLote = s.ConsultarRps = s.ConsultarFaixaNfse = s.CancelarNfse = true;
}

std::unique_ptr<TNFSeWClass> TRUDaNFSeProviderABRASFv2::CriarGeradorXml(TNFSe&) {
  return std::make_unique<TNFSeW_ABRASFv2>(*this);
}

// The reader copies both members at the moment it is created. They therefore have to be set before
// CarregarXmlNfse is called and reset after it, as ProcessarNFSeRetornada does.
std::unique_ptr<TNFSeRClass> TRUDaNFSeProviderABRASFv2::CriarLeitorXml(TNFSe&) {
  auto r = std::make_unique<TNFSeR_ABRASFv2>(*this);
  r->ManterRegistro = manterRegistro_;
  r->NoLido = noLido_;
  return r;
}

// Puts the message prefix before an element name: with the prefix "ns", "Numero" becomes
// "ns:Numero". An empty name gives just "ns:", or nothing without a prefix, which
// PrepararSubstituiNFSe uses to get the prefix with its colon.
std::string TRUDaNFSeProviderABRASF::Nome(const std::string& nome) {
  const auto& p = ConfigMsgDados().Prefixo;
  return p.empty() ? nome : p + ":" + nome;
}

// The text begins with a blank so that it can be put straight after an element name. It declares
// the default namespace without a prefix and a prefixed one otherwise; an element without a
// namespace gives an empty text.
std::string TRUDaNFSeProviderABRASF::NameSpace(const TDocElement& e) {
  const auto& p = ConfigMsgDados().Prefixo;
  return e.xmlns.empty() ? "" : (p.empty() ? " xmlns=\"" : " xmlns:" + p + "=\"") + e.xmlns + "\"";
}

// Gives the issuer's document and registration without a group around them, taken from the
// configuration and not from a note. Most callers wrap them in a group; the lot message does so
// only when GerarPrestadorLoteRps is set.
std::string TRUDaNFSeProviderABRASFv2::IdentificacaoPrestador() {
  const auto& e = Owner().Configuracoes().Geral().Emitente;
  return "<" + Nome("CpfCnpj") + ">" + GetCpfCnpj(e.CNPJ, ConfigMsgDados().Prefixo.empty() ? "" : ConfigMsgDados().Prefixo + ":") +
         "</" + Nome("CpfCnpj") + ">" +
         GetInscMunic(e.InscMun, ConfigMsgDados().Prefixo.empty() ? "" : ConfigMsgDados().Prefixo + ":");
}

std::string TRUDaNFSeProviderABRASFv2::GrupoDoConsulente(const std::string& grupo) {
  return "<" + Nome(grupo) + ">" + IdentificacaoPrestador() + "</" + Nome(grupo) + ">";
}

// Checks the list and the lot number, then writes, signs and joins the RPS and passes them on.
// Each refusal returns before ArquivoEnvio is filled. The empty list is tested first, so it gets
// its own message and not the one about the minimum.
void TRUDaNFSeProviderABRASFv2::PrepararEmitir(TNFSeEmiteResponse& r) {
  auto& notas = Owner().NotasFiscais();
  const int n = static_cast<int>(notas.Count());
  if (n == 0) {
    Erro(r, "X002", "Nenhum RPS adicionado ao componente");
    return;
  }
  if (n > r.MaxRps) {
    Erro(r, "X003", "Conjunto de RPS transmitidos (máximo de " + std::to_string(r.MaxRps) + " RPS) excedido. Quantidade atual: " + std::to_string(n));
    return;
  }
  if (n < r.MinRps) {
    Erro(r, "X004", "Conjunto de RPS transmitidos (mínimo de " + std::to_string(r.MinRps) + " RPS). Quantidade atual: " + std::to_string(n));
    return;
  }
  // A single issue has no lot around it, so it is the one mode that goes without a lot number.
  if (r.ModoEnvio != meUnitario && r.NumeroLote.empty()) {
    Erro(r, "X005", "Número do lote não informado");
    return;
  }
  std::string rps;
  // The loop goes on after a failed signature, so one attempt reports all the notes that could not
  // be signed. The test after the loop then stops the message from being built.
  for (std::size_t i = 0; i < notas.Count(); ++i) {
    auto& nota = notas.Items(i);
    nota.GerarXML();
    AlertasDoEscritor(r, nota);
    // The XML declaration is taken off because the RPS are joined inside one document, where a
    // declaration is allowed only at the very beginning. It is done again when joining, as the
    // signed text may carry a new one.
    std::string x = SemDeclaracao(nota.XmlRps);
    // A single issue and a lot have separate signing switches, since a service may want signed RPS
    // in one of them and not in the other.
    const bool assinar = r.ModoEnvio == meUnitario ? ConfigAssinar().RpsGerarNFSe : ConfigAssinar().Rps;
    if (assinar) {
      try {
        x = Owner().SSL().Assinar(x, "Rps", ConfigMsgDados().XmlRps.InfElemento, "", "", "", ConfigGeral().Identificador);
        nota.XmlRps = x;
      } catch (const std::exception& e) {
        Erro(r, "X801", std::string("Erro ao Assinar: ") + e.what());
      }
    }
    // The RPS is saved after signing, so the stored file is the text that goes into the message.
    SalvarXmlRps(nota);
    rps += SemDeclaracao(x);
  }
  if (r.Erros.Count() > 0) return;
  // The chosen element gives both the root's name and its namespace, so the three modes differ
  // only in this choice and in the branch of GerarMsgDadosEmitir.
  const TDocElement& doc = r.ModoEnvio == meUnitario      ? ConfigMsgDados().GerarNFSe
                           : r.ModoEnvio == meLoteSincrono ? ConfigMsgDados().LoteRpsSincrono
                                                           : ConfigMsgDados().LoteRps;
  TNFSeParamsResponse p;
  p.Xml = rps;
  p.TagEnvio = doc.DocElemento;
  p.Prefixo = ConfigMsgDados().Prefixo.empty() ? "" : ConfigMsgDados().Prefixo + ":";
  p.NameSpace = NameSpace(doc);
  // Some services want the namespace repeated on LoteRps; otherwise the lot simply inherits it
  // from the root.
  p.NameSpace2 = ConfigMsgDados().GerarNSLoteRps ? p.NameSpace : "";
  p.IdAttr = GerarIdLote(r.NumeroLote);
  p.Versao = ConfigWebServices().VersaoAtrib.empty() ? "" : " versao=\"" + ConfigWebServices().VersaoAtrib + "\"";
  GerarMsgDadosEmitir(r, p);
}

// Puts the prepared pieces together. The RPS go in exactly as they are, because they are markup
// and may be signed, and a change inside the signed element would break its signature. The lot
// number comes from the caller and is escaped.
void TRUDaNFSeProviderABRASFv2::GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) {
  const std::string& P = p.Prefixo;
  if (r.ModoEnvio == meUnitario) {
    r.ArquivoEnvio = "<" + P + p.TagEnvio + p.NameSpace + ">" + p.Xml + "</" + P + p.TagEnvio + ">";
    return;
  }
  // The quantity is counted from the list of notes and has to equal the number of RPS in p.Xml. It
  // does, because PrepararEmitir adds one for each note and stops on an error.
  const std::size_t n = Owner().NotasFiscais().Count();
  r.ArquivoEnvio = "<" + P + p.TagEnvio + p.NameSpace + "><" + P + "LoteRps" + p.NameSpace2 + p.IdAttr + p.Versao + "><" + P +
                   "NumeroLote>" + EscaparTags(r.NumeroLote) + "</" + P + "NumeroLote>" +
                   (ConfigMsgDados().GerarPrestadorLoteRps ? "<" + P + "Prestador>" + IdentificacaoPrestador() + "</" + P + "Prestador>"
                                                           : IdentificacaoPrestador()) +
                   "<" + P + "QuantidadeRps>" + std::to_string(n) + "</" +
                   P + "QuantidadeRps><" + P + "ListaRps>" + p.Xml + "</" + P + "ListaRps></" + P + "LoteRps></" + P +
                   p.TagEnvio + ">";
}

// The first step of the answer handlers. False means there is nothing to go on with: a blank
// answer gives X201 and one that cannot be parsed X999. True means only that the document was
// read; the service's own messages may have filled r.Erros, so the caller still has to count them.
bool TRUDaNFSeProviderABRASF::LerMensagens(TNFSeWebserviceResponse& r, const std::string& texto) {
  if (rtl::Trim(texto).empty()) {
    Erro(r, "X201", "WebService retornou um XML vazio.");
    return false;
  }
  std::shared_ptr<const fiscal::TDocumentoXml> doc;
  try {
    doc = DocumentoDe(texto);
  } catch (const std::exception& e) {
    Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    return false;
  }
  LerMensagensRetorno(doc->Raiz(), r, "ListaMensagemRetorno", "MensagemRetorno");
  return true;
}

// Keeps the last parsed answer together with its text, so that LerMensagens, a handler and
// LerNotas parse it once. Callers hold their own shared pointer, which keeps their nodes valid
// even when a later text replaces the cached document. If parsing throws, the previous pair stays
// as it was.
std::shared_ptr<const fiscal::TDocumentoXml> TRUDaNFSeProviderABRASF::DocumentoDe(const std::string& texto) {
  if (!documentoLido_ || texto != textoLido_) {
    documentoLido_ = std::make_shared<const fiscal::TDocumentoXml>(texto);
    textoLido_ = texto;
  }
  return documentoLido_;
}

// Collects the service's messages whatever list they come in. Error lists go to r.Erros and alert
// lists to r.Alertas, and the handlers take success from the number of errors.
void TRUDaNFSeProviderABRASF::LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r,
                                                  const std::string& lista, const std::string& mensagem) {
  if (!raiz) return;
  auto ler = [&](const xmlNode* l, bool alertas) {
    std::vector<const xmlNode*> itens;
    // The usual name is tried first, then the type's name; the search stops at the first name that
    // gives anything, so a message is not taken twice. If neither does, any child element that
    // holds a Mensagem counts as one.
    for (const std::string& nome : {mensagem, std::string("tcMensagemRetorno")}) {
      for (const xmlNode* m = l->children; m; m = m->next)
        if (m->type == XML_ELEMENT_NODE && fiscal::NomeLocal(m) == nome) itens.push_back(m);
      if (!itens.empty()) break;
    }
    if (itens.empty())
      for (const xmlNode* m = l->children; m; m = m->next)
        if (m->type == XML_ELEMENT_NODE && xml::Filho(m, "Mensagem")) itens.push_back(m);
    // A list without message children is itself one message.
    if (itens.empty()) itens.push_back(l);
    for (const auto* m : itens) {
      const std::string codigo = xml::Texto(m, "Codigo"), texto = xml::Texto(m, "Mensagem");
      // An entry without text is not a message. This lets the whole root be passed in when no list
      // was found: a good answer adds nothing.
      if (texto.empty()) continue;
      // A code containing "L000" counts as an alert even inside an error list, so it does not turn
      // the answer into a failure.
      auto& item = (alertas || codigo.find("L000") != std::string::npos ? r.Alertas : r.Erros).New();
      item.Codigo = codigo;
      item.Descricao = texto;
      item.Correcao = xml::Texto(m, "Correcao");
    }
  };
  const xmlNode* l = nullptr;
  // The first name found wins, in this order. If none is there, the root itself is searched, for
  // services that put their messages directly under it.
  for (const std::string& nome : {lista, std::string("ListaMensagemRetornoLote"), std::string("Listamensagemretorno")})
    if (!l) l = xml::Achar(raiz, nome);
  ler(l ? l : raiz, false);
  // The batch list as well, when the first one found was another.
  if (l && fiscal::NomeLocal(l) != "ListaMensagemRetornoLote")
    if (const auto* lote = xml::Achar(raiz, "ListaMensagemRetornoLote")) ler(lote, false);
  if (const auto* alertas = xml::Achar(raiz, "ListaMensagemAlertaRetorno")) ler(alertas, true);
}

rtl::DateTime TRUDaNFSeProviderABRASF::LerDataRetorno(const _xmlNode* no, std::string_view filho) {
  return xml::DataHora(no, filho);
}

// Gathers the note entries of an answer at whatever depth they stand and loads them in document
// order. No entries at all is no failure here: the result is true, and the callers test for that
// case themselves.
bool TRUDaNFSeProviderABRASF::LerNotas(TNFSeWebserviceResponse& r, const std::string& texto, bool esvaziarSeHouver) {
  const auto documento = DocumentoDe(texto);
  const fiscal::TDocumentoXml& doc = *documento;
  std::vector<const xmlNode*> comps;
  // The walk does not go into an entry it has taken, so one nested inside another is not loaded a
  // second time.
  std::function<void(const xmlNode*)> juntar = [&](const xmlNode* no) {
    for (const xmlNode* c = no->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      if (fiscal::NomeLocal(c) == "CompNfse" || fiscal::NomeLocal(c) == "tcCompNfse")
        comps.push_back(c);
      else
        juntar(c);
    }
  };
  if (fiscal::NomeLocal(doc.Raiz()) == "CompNfse") comps.push_back(doc.Raiz()); else juntar(doc.Raiz());
  // The list is emptied only once the answer is known to have entries; a refused query leaves the
  // caller's notes in place.
  if (esvaziarSeHouver && !comps.empty()) Owner().NotasFiscais().Clear();
  for (const auto* comp : comps)
    if (!ProcessarNFSeRetornada(comp, r)) {
      Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      r.Sucesso = false;
      return false;
    }
  return true;
}

// Stores one returned entry either in the note of its RPS or in a new one, saves it and adds a
// summary. False means the entry has no InfNfse, and nothing was changed.
bool TRUDaNFSeProviderABRASF::ProcessarNFSeRetornada(const xmlNode* comp, TNFSeWebserviceResponse& r) {
  const auto* inf = xml::Achar(comp, "InfNfse");
  if (!inf) return false;
  auto& notas = Owner().NotasFiscais();
  const std::string xmlNota = fiscal::XmlDe(comp);
  const auto* ir = xml::Achar(comp, "IdentificacaoRps");
  const std::string numRps = xml::Texto(ir, "Numero"), serie = xml::Texto(ir, "Serie"), tipo = xml::Texto(ir, "Tipo");
  // An entry without an RPS number gets no match and becomes a new note. With RPS 15 of series A
  // in the list, an answer for number 15 of series B also becomes a new note and does not write
  // over the first. A type missing from the answer is not compared.
  TNotaFiscal* nota = numRps.empty() ? nullptr : notas.FindByRps(numRps);
  // Only the note of this very RPS (number, series and type) keeps what the answer
  // leaves out.
  if (nota && (nota->NFSe.IdentificacaoRps.Serie != serie ||
               (!tipo.empty() && TipoRPSToStr(nota->NFSe.IdentificacaoRps.Tipo) != tipo)))
    nota = nullptr;
  // Both members speak to the reader created inside CarregarXmlNfse: whether to keep the note's
  // content, and which node has already been parsed. They are reset on the exception path too, or
  // the next load would keep foreign data or use a node that may be gone.
  manterRegistro_ = nota != nullptr;
  noLido_ = comp;
  try {
    nota = CarregarXmlNfse(nota, xmlNota);
  } catch (...) {
    manterRegistro_ = false;
    noLido_ = nullptr;
    throw;
  }
  manterRegistro_ = false;
  noLido_ = nullptr;
  SalvarXmlNfse(*nota);
  auto& resumo = r.Resumos.New();
  resumo.NumeroNota = xml::Texto(inf, "Numero");
  resumo.CodigoVerificacao = xml::Texto(inf, "CodigoVerificacao");
  resumo.NumeroRps = numRps;
  resumo.SerieRps = serie;
  resumo.NomeArq = nota->NomeArq;
  // With several notes in one answer these fields end up with the last one; the summaries hold
  // them all.
  r.NumeroNota = resumo.NumeroNota;
  r.CodigoVerificacao = resumo.CodigoVerificacao;
  r.Data = LerDataRetorno(inf, "DataEmissao");
  return true;
}

namespace {
// The entries of the root's note list: X202 without the list, X203 without an entry.
bool TemNotas(TNFSeWebserviceResponse& r, const fiscal::TDocumentoXml& doc) {
  const auto* lista = xml::Filho(doc.Raiz(), "ListaNfse");
  if (!lista) {
    r.Erro("X202", "Lista de NFSe não encontrada! (ListaNfse)");
    return false;
  }
  if (!xml::Filho(lista, "CompNfse")) {
    r.Erro("X203", "Não foi retornado nenhuma NFSe.");
    return false;
  }
  return true;
}
}  // namespace

void TRUDaNFSeProviderABRASFv2::TratarRetornoEmitir(TNFSeEmiteResponse& r) {
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  const auto* raiz = doc.Raiz();
  // The number that was sent stays when the answer does not repeat it.
  if (!xml::Texto(raiz, "NumeroLote").empty()) r.NumeroLote = xml::Texto(raiz, "NumeroLote");
  r.Data = LerDataRetorno(raiz, "DataRecebimento");
  r.Protocolo = xml::Texto(raiz, "Protocolo");
  // An asynchronous batch answers with its protocol only: without it and without a
  // message the answer is not the one expected.
  if (r.ModoEnvio == meLoteSincrono || r.ModoEnvio == meUnitario) {
    if (!TemNotas(r, doc)) return;
    // The result needs no test: a failed load adds X203, and the count at the end then denies
    // success.
    LerNotas(r, r.ArquivoRetorno);
  } else if (r.Protocolo.empty() && r.Erros.Count() == 0) {
    return Erro(r, "X212", "Protocolo do lote não retornado.");
  }
  r.Sucesso = r.Erros.Count() == 0;
}

void TRUDaNFSeProviderABRASFv2::PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) {
  if (r.Protocolo.empty()) {
    Erro(r, "X101", "Número do Protocolo não informado");
    return;
  }
  const auto& e = ConfigMsgDados().ConsultarLote;
  r.ArquivoEnvio = "<" + Nome(e.DocElemento) + NameSpace(e) + "><" + Nome("Prestador") + ">" + IdentificacaoPrestador() +
                   "</" + Nome("Prestador") + "><" + Nome("Protocolo") + ">" + EscaparTags(r.Protocolo) + "</" +
                   Nome("Protocolo") + "></" + Nome(e.DocElemento) + ">";
}

void TRUDaNFSeProviderABRASFv2::TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) {
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  // The situation is looked up under two names. An answer with neither counts as "3", and "4"
  // replaces whatever was said once the notes have been loaded.
  r.Situacao = xml::Texto(doc.Raiz(), "Situacao");
  if (r.Situacao.empty()) r.Situacao = xml::Texto(doc.Raiz(), "SituacaoLoteRps");
  if (r.Situacao.empty()) r.Situacao = "3";
  if (!TemNotas(r, doc)) return;
  // This has to come before LerNotas, which sets success back to false when an entry cannot be
  // read.
  r.Sucesso = r.Erros.Count() == 0;
  if (!LerNotas(r, r.ArquivoRetorno)) return;
  r.Situacao = "4";
}

// The number and the series are both required, as the RPS is identified by them together with its
// type. A type left empty is sent as "1".
void TRUDaNFSeProviderABRASFv2::PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) {
  if (r.NumeroRps.empty()) {
    Erro(r, "X102", "Número do RPS não informado");
    return;
  }
  if (r.SerieRps.empty()) {
    Erro(r, "X103", "Série do RPS não informada");
    return;
  }
  const auto& e = ConfigMsgDados().ConsultarNFSeRps;
  r.ArquivoEnvio = "<" + Nome(e.DocElemento) + NameSpace(e) + "><" + Nome("IdentificacaoRps") + "><" + Nome("Numero") +
                   ">" + EscaparTags(r.NumeroRps) + "</" + Nome("Numero") + "><" + Nome("Serie") + ">" + EscaparTags(r.SerieRps) +
                   "</" + Nome("Serie") + "><" + Nome("Tipo") + ">" + EscaparTags(r.TipoRps.empty() ? "1" : r.TipoRps) +
                   "</" + Nome("Tipo") + "></" + Nome("IdentificacaoRps") + "><" + Nome("Prestador") + ">" +
                   IdentificacaoPrestador() + "</" + Nome("Prestador") + "></" + Nome(e.DocElemento) + ">";
}

void TRUDaNFSeProviderABRASFv2::TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) {
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  r.Sucesso = r.Erros.Count() == 0;
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  const auto* lista = xml::Filho(doc.Raiz(), "ListaNfse");
  // The note may come inside the list, directly under the root, or be the root itself; X203 is
  // raised when none of the three holds.
  const auto* comp = lista ? xml::Filho(lista, "CompNfse") : xml::Filho(doc.Raiz(), "CompNfse");
  if (!comp && fiscal::NomeLocal(doc.Raiz()) != "CompNfse") return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
  LerNotas(r, r.ArquivoRetorno, true);
}

// Chooses the message by kind of query. The chosen method sets r.Metodo, so the branch that
// refuses the query has to set it itself. AssinarConsultaNFSe has the same cases, and a new kind
// needs an entry in both.
void TRUDaNFSeProviderABRASFv2::PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) {
  switch (r.InfConsultaNFSe.tpConsulta) {
    case tcPorFaixa:
    case tcPorPeriodo: return PrepararConsultaNFSeporFaixa(r);
    case tcServicoPrestado: return PrepararConsultaNFSeServicoPrestado(r);
    case tcServicoTomado: return PrepararConsultaNFSeServicoTomado(r);
    default:
      r.Metodo = tmConsultarNFSe;
      return Erro(r, "X001", "Serviço não implementado pelo Provedor.");
  }
}

void TRUDaNFSeProviderABRASFv2::AssinarConsultaNFSe(TNFSeConsultaNFSeResponse& r) {
  switch (r.InfConsultaNFSe.tpConsulta) {
    case tcPorFaixa:
    case tcPorPeriodo: return AssinarConsultaNFSeporFaixa(r);
    case tcServicoPrestado: return AssinarConsultaNFSeServicoPrestado(r);
    case tcServicoTomado: return AssinarConsultaNFSeServicoTomado(r);
    default: return;  // refused while prepared
  }
}

void TRUDaNFSeProviderABRASFv2::AssinarConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) {
  Assinar(r, ConfigAssinar().ConsultarNFSePorFaixa, ConfigMsgDados().ConsultarNFSePorFaixa);
}
void TRUDaNFSeProviderABRASFv2::AssinarConsultaNFSeServicoPrestado(TNFSeConsultaNFSeResponse& r) {
  Assinar(r, ConfigAssinar().ConsultarNFSeServicoPrestado, ConfigMsgDados().ConsultarNFSeServicoPrestado);
}
void TRUDaNFSeProviderABRASFv2::AssinarConsultaNFSeServicoTomado(TNFSeConsultaNFSeResponse& r) {
  Assinar(r, ConfigAssinar().ConsultarNFSeServicoTomado, ConfigMsgDados().ConsultarNFSeServicoTomado);
}

void TRUDaNFSeProviderABRASFv2::PrepararConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) {
  const auto& i = r.InfConsultaNFSe;
  if (i.NumeroIniNFSe.empty()) {
    Erro(r, "X105", "Número Inicial da NFSe não informado");
    return;
  }
  const auto& e = ConfigMsgDados().ConsultarNFSePorFaixa;
  r.Metodo = tmConsultarNFSePorFaixa;
  r.ArquivoEnvio = "<" + Nome(e.DocElemento) + NameSpace(e) + ">" + GrupoDoConsulente("Prestador") + "<" + Nome("Faixa") + "><" + Nome("NumeroNfseInicial") + ">" +
                   EscaparTags(i.NumeroIniNFSe) + "</" + Nome("NumeroNfseInicial") + "><" + Nome("NumeroNfseFinal") + ">" +
                   EscaparTags(i.NumeroFinNFSe.empty() ? i.NumeroIniNFSe : i.NumeroFinNFSe) + "</" +
                   Nome("NumeroNfseFinal") + "></" + Nome("Faixa") + "><" + Nome("Pagina") + ">" +
                   std::to_string(i.Pagina < 1 ? 1 : i.Pagina) + "</" + Nome("Pagina") + "></" + Nome(e.DocElemento) + ">";
}

// Builds the filters common to the two service queries, in the order of the layout. Each is left
// out when it has no value, so no filter at all gives an empty text. With comPrestador false the
// provider is not repeated, because in the query of provided services he is already named as the
// one asking.
std::string TRUDaNFSeProviderABRASFv2::CriteriosServico(const TInfConsultaNFSe& i, bool comPrestador) {
  const std::string pre = ConfigMsgDados().Prefixo.empty() ? "" : ConfigMsgDados().Prefixo + ":";
  auto parte = [&](const char* nome, const std::string& cnpj, const std::string& im) {
    // The document decides: a party given only by its municipal registration is not used as a
    // filter.
    if (cnpj.empty()) return std::string();
    return "<" + Nome(nome) + "><" + Nome("CpfCnpj") + ">" + GetCpfCnpj(cnpj, pre) + "</" + Nome("CpfCnpj") + ">" +
           GetInscMunic(im, pre) + "</" + Nome(nome) + ">";
  };
  std::string x;
  const std::string numero = Digitos(i.NumeroIniNFSe);
  if (!numero.empty()) x += "<" + Nome("NumeroNfse") + ">" + numero + "</" + Nome("NumeroNfse") + ">";
  // The period needs both dates; one alone is passed over and does not produce an open period.
  if (i.DataInicial.toSerial() > 0 && i.DataFinal.toSerial() > 0)
    x += "<" + Nome("PeriodoEmissao") + "><" + Nome("DataInicial") + ">" +
         rtl::FormatDateTime("yyyy-mm-dd", i.DataInicial) + "</" + Nome("DataInicial") + "><" + Nome("DataFinal") +
         ">" + rtl::FormatDateTime("yyyy-mm-dd", i.DataFinal) + "</" + Nome("DataFinal") + "></" +
         Nome("PeriodoEmissao") + ">";
  if (comPrestador) x += parte("Prestador", i.CNPJPrestador, i.IMPrestador);
  x += parte("Tomador", i.CNPJTomador, i.IMTomador);
  x += parte("Intermediario", i.CNPJInter, i.IMInter);
  return x;
}

void TRUDaNFSeProviderABRASFv2::PrepararConsultaNFSeServicoPrestado(TNFSeConsultaNFSeResponse& r) {
  const auto& i = r.InfConsultaNFSe;
  r.Metodo = tmConsultarNFSeServicoPrestado;
  const std::string raiz = Nome("ConsultarNfseServicoPrestadoEnvio");
  r.ArquivoEnvio = "<" + raiz + NameSpace(ConfigMsgDados().ConsultarNFSeServicoPrestado) + ">" +
                   GrupoDoConsulente("Prestador") + CriteriosServico(i, false) + "<" +
                   Nome("Pagina") + ">" + std::to_string(i.Pagina < 1 ? 1 : i.Pagina) + "</" + Nome("Pagina") +
                   "></" + raiz + ">";
}

// Here the issuer asks as the taker, so he goes into Consulente, and Prestador is free to name the
// company whose notes are wanted.
void TRUDaNFSeProviderABRASFv2::PrepararConsultaNFSeServicoTomado(TNFSeConsultaNFSeResponse& r) {
  const auto& i = r.InfConsultaNFSe;
  r.Metodo = tmConsultarNFSeServicoTomado;
  const std::string raiz = Nome("ConsultarNfseServicoTomadoEnvio");
  r.ArquivoEnvio = "<" + raiz + NameSpace(ConfigMsgDados().ConsultarNFSeServicoTomado) + ">" +
                   GrupoDoConsulente("Consulente") + CriteriosServico(i, true) + "<" +
                   Nome("Pagina") + ">" + std::to_string(i.Pagina < 1 ? 1 : i.Pagina) + "</" + Nome("Pagina") +
                   "></" + raiz + ">";
}

// The list is emptied before the answer is even looked at, so after a refused or unreadable answer
// it is empty too. The query by RPS differs: it clears the list only when notes came back.
void TRUDaNFSeProviderABRASFv2::TratarRetornoConsultaNFSe(TNFSeConsultaNFSeResponse& r) {
  // The list holds the notes of this answer only.
  Owner().NotasFiscais().Clear();
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  const auto* lista = xml::Filho(doc.Raiz(), "ListaNfse");
  // The taken services may come without the list, their entries under the root.
  if (!lista && r.InfConsultaNFSe.tpConsulta != tcServicoTomado)
    return Erro(r, "X202", "Lista de NFSe não encontrada! (ListaNfse)");
  if (!xml::Filho(lista ? lista : doc.Raiz(), "CompNfse")) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
  r.Sucesso = r.Erros.Count() == 0;
  LerNotas(r, r.ArquivoRetorno);
}

void TRUDaNFSeProviderABRASFv2::PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) {
  const auto& i = r.InfCancelamento;
  if (i.NumeroNFSe.empty()) {
    Erro(r, "X108", "Número da NFSe não informado");
    return;
  }
  if (i.CodCancelamento.empty()) {
    Erro(r, "X109", "Código de Cancelamento não informado");
    return;
  }
  // A service that asks for the reason of every cancellation gets it after the code.
  std::string motivo;
  // The reason is trimmed before the test, so one made of blanks is refused with X110. Where the
  // service does not ask for it, a reason given by the caller is not sent.
  if (ConfigGeral().CancPreencherMotivo) {
    const std::string m = rtl::Trim(i.MotCancelamento);
    if (m.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    motivo = "<" + Nome("MotivoCancelamento") + ">" + EscaparTags(m) + "</" + Nome("MotivoCancelamento") + ">";
  }
  const auto& e = Owner().Configuracoes().Geral().Emitente;
  const std::string pre = ConfigMsgDados().Prefixo.empty() ? "" : ConfigMsgDados().Prefixo + ":";
  const auto& c = ConfigMsgDados().CancelarNFSe;
  // The order's id is built from the digits of the issuer's document, registration and note
  // number, while the Numero element carries the number as given. The motivo text is empty or a
  // whole element, so it can be put in without a further test.
  r.ArquivoEnvio = "<" + Nome("CancelarNfseEnvio") + NameSpace(c) + "><" + Nome("Pedido") + "><" +
                   Nome("InfPedidoCancelamento") +
                   GerarIdCancelamento(Digitos(e.CNPJ), Digitos(e.InscMun), Digitos(i.NumeroNFSe)) + "><" +
                   Nome("IdentificacaoNfse") + "><" + Nome("Numero") + ">" + EscaparTags(i.NumeroNFSe) + "</" +
                   Nome("Numero") + "><" + Nome("CpfCnpj") + ">" + GetCpfCnpj(e.CNPJ, pre) + "</" + Nome("CpfCnpj") +
                   ">" + GetInscMunic(e.InscMun, pre) + "<" + Nome("CodigoMunicipio") + ">" +
                   CodigoMunicipioCancelamento() + "</" + Nome("CodigoMunicipio") +
                   "></" + Nome("IdentificacaoNfse") + "><" + Nome("CodigoCancelamento") + ">" +
                   EscaparTags(i.CodCancelamento) + "</" + Nome("CodigoCancelamento") + ">" + motivo + "</" +
                   Nome("InfPedidoCancelamento") + "></" + Nome("Pedido") + "></" + Nome("CancelarNfseEnvio") + ">";
}

// Links the transport's operation names to those of the SOAP service. RespostasAbrasfV2 has the
// same keys, and OperacoesAbrasfV2RequestPorCaminho relies on it, so an operation added here has
// to be added there.
const std::map<std::string, std::string>& OperacoesAbrasfV2() {
  static const std::map<std::string, std::string> t = {{"Recepcionar", "RecepcionarLoteRps"},
                                                       {"RecepcionarSincrono", "RecepcionarLoteRpsSincrono"},
                                                       {"GerarNFSe", "GerarNfse"},
                                                       {"ConsultarLote", "ConsultarLoteRps"},
                                                       {"ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa"},
                                                       {"ConsultarNFSePorRps", "ConsultarNfsePorRps"},
                                                       {"ConsultarNFSeServicoPrestado", "ConsultarNfseServicoPrestado"},
                                                       {"ConsultarNFSeServicoTomado", "ConsultarNfseServicoTomado"},
                                                       {"Cancelar", "CancelarNfse"},
                                                       {"SubstituirNFSe", "SubstituirNfse"}};
  return t;
}

// A stricter reading of the RPS query's answer: each level has to be the direct child of the one
// above, and the cancellation of the note is reported as well. It parses the text itself, and one
// handler turns a parsing or loading exception into X999.
void TRUDaNFSeProviderABRASFv2::LerNotaDaConsultaPorRps(TNFSeConsultaNFSeporRpsResponse& r) {
  if (r.ArquivoRetorno.empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
  try {
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    LerMensagensRetorno(doc.Raiz(), r, "ListaMensagemRetorno", "MensagemRetorno");
    r.Sucesso = r.Erros.Count() == 0;
    const auto* lista = xml::Filho(doc.Raiz(), "ListaNfse");
    const auto* comp = xml::Filho(lista ? lista : doc.Raiz(), "CompNfse");
    if (!comp) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    if (const auto* canc = xml::Filho(comp, "NfseCancelamento")) {
      const auto* conf = xml::Filho(canc, "Confirmacao");
      // The confirmation comes under one of two names. A cancellation group without either is
      // refused with X204, and the situation's text is set only when the date could be read.
      if (!conf) conf = xml::Filho(canc, "ConfirmacaoCancelamento");
      if (!conf) return Erro(r, "X204", "Confirmação do Cancelamento não encontrada.");
      r.DataCanc = xml::DataHora(conf, "DataHora");
      r.DescSituacao = r.DataCanc.isNull() ? "" : "Nota Cancelada";
    }
    const auto* nfse = xml::Filho(comp, "Nfse");
    if (!nfse) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    const auto* inf = xml::Filho(nfse, "InfNfse");
    if (!inf) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    // The search is by the number of the NFS-e here. A note found is read anew from the answer,
    // and the response fields are filled below; without one, ProcessarNFSeRetornada looks for the
    // RPS and fills the response itself.
    TNotaFiscal* nota = Owner().NotasFiscais().FindByNFSe(xml::Texto(inf, "Numero"));
    if (!nota) {
      ProcessarNFSeRetornada(comp, r);
    } else {
      SalvarXmlNfse(*CarregarXmlNfse(nota, fiscal::XmlDe(comp)));
      r.NumeroNota = xml::Texto(inf, "Numero");
      r.CodigoVerificacao = xml::Texto(inf, "CodigoVerificacao");
      r.Data = xml::DataHora(inf, "DataEmissao");
    }
  } catch (const std::exception& e) {
    Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
  }
}

const std::map<std::string, std::string>& RespostasAbrasfV2() {
  static const std::map<std::string, std::string> t = {{"Recepcionar", "EnviarLoteRpsResposta"},
                                                       {"RecepcionarSincrono", "EnviarLoteRpsSincronoResposta"},
                                                       {"GerarNFSe", "GerarNfseResposta"},
                                                       {"ConsultarLote", "ConsultarLoteRpsResposta"},
                                                       {"ConsultarNFSePorFaixa", "ConsultarNfseFaixaResposta"},
                                                       {"ConsultarNFSePorRps", "ConsultarNfseRpsResposta"},
                                                       {"ConsultarNFSeServicoPrestado", "ConsultarNfseServicoPrestadoResposta"},
                                                       {"ConsultarNFSeServicoTomado", "ConsultarNfseServicoTomadoResposta"},
                                                       {"Cancelar", "CancelarNfseResposta"},
                                                       {"SubstituirNFSe", "SubstituirNfseResposta"}};
  return t;
}

// Builds the table of a service whose request element is the operation's name plus "Request". A
// name in nomes, keyed by the transport's name, replaces the standard one in both the action and
// the element. With the prefix "nfse:", "Cancelar" gives the element "nfse:CancelarNfseRequest".
// The action root is joined as it is, so it has to bring its own final slash.
std::map<std::string, TOperacaoServico> OperacoesAbrasfV2Request(const std::string& prefixo, const std::string& raizAcao,
                                                                 const std::string& xmlns, const std::string& cabecalho,
                                                                 const std::string& dados,
                                                                 const std::map<std::string, std::string>& nomes) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, abrasf] : OperacoesAbrasfV2()) {
    const auto proprio = nomes.find(nome);
    const std::string& operacao = proprio == nomes.end() ? abrasf : proprio->second;
    auto& o = t[nome];
    o.acao = raizAcao + operacao;
    o.elemento = prefixo + operacao + "Request";
    o.cabecalho = cabecalho;
    o.entrada = dados;
    o.respostas = {"outputXML"};
    o.namespaces = {xmlns};
    o.respostaEscapada = true;
  }
  return t;
}

std::map<std::string, TOperacaoServico> OperacoesAbrasfV2Request() {
  return OperacoesAbrasfV2Request("nfse:", std::string(kRaizAcoesAbrasf) + "/",
                                  "xmlns:nfse=\"" + std::string(kRaizAcoesAbrasf) + "\"");
}

std::map<std::string, TOperacaoServico> OperacoesAbrasfV2Request(const std::vector<std::string>& caminho) {
  return OperacoesAbrasfV2RequestPorCaminho("nfse:", std::string(kRaizAcoesAbrasf) + "/",
                                            "xmlns:nfse=\"" + std::string(kRaizAcoesAbrasf) + "\"", caminho);
}

// For services that answer with markup and not with escaped text. It starts from the ordinary
// table and replaces the path of the answer: the given steps, then the root of that operation's
// answer. With the path "A", "Cancelar" is read from "A" and then "CancelarNfseResposta".
std::map<std::string, TOperacaoServico> OperacoesAbrasfV2RequestPorCaminho(const std::string& prefixo,
                                                                           const std::string& raizAcao,
                                                                           const std::string& xmlns,
                                                                           const std::vector<std::string>& caminho) {
  auto t = OperacoesAbrasfV2Request(prefixo, raizAcao, xmlns);
  for (auto& [nome, o] : t) {
    o.respostas = caminho;
    // at() throws for an operation missing from the answers' table, so a gap between the two
    // tables shows up as soon as this one is built.
    o.respostas.push_back(RespostasAbrasfV2().at(nome));
    o.respostaEscapada = false;
  }
  return t;
}

std::string TRUDaNFSeProviderABRASFv2::CodigoMunicipioCancelamento() {
  return std::to_string(Owner().Configuracoes().Geral().CodigoMunicipio());
}

void TRUDaNFSeProviderABRASFv2::TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) {
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  const auto* ret = xml::Filho(doc.Raiz(), "RetCancelamento");
  if (!ret) ret = xml::Filho(doc.Raiz(), "RetornoCancelamento");
  if (!ret) return Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
  if (!xml::Filho(ret, "NfseCancelamento")) return Erro(r, "X210", "Nfse do Cancelamento não encontrada.");
  // The confirmation gives the date and the number of the cancelled note. It is looked for at any
  // depth, while the two groups tested above have to be direct children.
  if (const auto* conf = xml::Achar(ret, "Confirmacao")) {
    r.RetCancelamento.DataHora = LerDataRetorno(conf, "DataHora");
    r.DataCanc = r.RetCancelamento.DataHora;
    r.RetCancelamento.NumeroNota = xml::Texto(xml::Achar(conf, "IdentificacaoNfse"), "Numero");
    r.RetCancelamento.Sucesso = "true";
  }
  r.Sucesso = r.Erros.Count() == 0;
}

// Builds the replacement of a note from a cancellation order prepared beforehand and the one RPS
// that takes its place. Both checks on the list run before the method returns, and exactly one RPS
// gets through.
void TRUDaNFSeProviderABRASFv2::PrepararSubstituiNFSe(TNFSeSubstituiNFSeResponse& r) {
  if (r.PedCanc.empty()) return Erro(r, "X107", "Pedido de Cancelamento não informado.");
  auto& notas = Owner().NotasFiscais();
  if (notas.Count() == 0) Erro(r, "X002", "Nenhum RPS adicionado ao componente.");
  if (notas.Count() > 1)
    Erro(r, "X003", "Conjunto de RPS transmitidos (máximo de 1 RPS) excedido. Quantidade atual: " +
                        std::to_string(notas.Count()));
  if (r.Erros.Count() > 0) return;
  auto& nota = notas.Items(0);
  nota.GerarXML();
  AlertasDoEscritor(r, nota);
  std::string x = SemDeclaracao(nota.XmlRps);
  // The line breaks go before the signature is made. Removing them afterwards would change the
  // signed content and make the signature invalid.
  std::erase(x, '\r');
  std::erase(x, '\n');
  if (ConfigAssinar().RpsSubstituirNFSe) {
    try {
      x = SemDeclaracao(Owner().SSL().Assinar(x, "Rps", ConfigMsgDados().XmlRps.InfElemento, "", "", "",
                                              ConfigAssinar().IncluirURI ? ConfigGeral().Identificador : "ID"));
      nota.XmlRps = x;
    } catch (const std::exception& e) {
      return Erro(r, "X801", std::string("Erro ao Assinar: ") + e.what());
    }
  }
  SalvarXmlRps(nota);
  const auto& e = ConfigMsgDados().SubstituirNFSe;
  const std::string& ident = ConfigGeral().Identificador;
  // The id of the substitution comes from the number of the new RPS: number 15 gives "Sub_15".
  // Without an Identificador the element has no id.
  const std::string id =
      ident.empty() ? "" : " " + ident + "=\"Sub_" + Digitos(nota.NFSe.IdentificacaoRps.Numero) + "\"";
  TNFSeParamsResponse p;
  p.Xml = AjustarTagRps(x);
  p.TagEnvio = e.DocElemento;
  p.Prefixo = Nome("");
  p.NameSpace = NameSpace(e);
  p.IdAttr = id;
  GerarMsgDadosSubstituiNFSe(r, p);
}

// The cancellation order comes before the new RPS. Both are finished markup, possibly signed, and
// go in unchanged.
void TRUDaNFSeProviderABRASFv2::GerarMsgDadosSubstituiNFSe(TNFSeSubstituiNFSeResponse& r,
                                                           const TNFSeParamsResponse& p) {
  const std::string& P = p.Prefixo;
  r.ArquivoEnvio = "<" + P + p.TagEnvio + p.NameSpace + "><" + P + "SubstituicaoNfse" + p.IdAttr + ">" + r.PedCanc +
                   p.Xml + "</" + P + "SubstituicaoNfse></" + P + p.TagEnvio + ">";
}

// The answer holds two notes, the replaced one first. Each is stored in a note of the list, and
// the replacing one goes by preference into the RPS that was sent.
void TRUDaNFSeProviderABRASFv2::TratarRetornoSubstituiNFSe(TNFSeSubstituiNFSeResponse& r) {
  if (!LerMensagens(r, r.ArquivoRetorno)) return;
  const auto documento = DocumentoDe(r.ArquivoRetorno);
  const fiscal::TDocumentoXml& doc = *documento;
  const auto* ret = xml::Filho(doc.Raiz(), "RetSubstituicao");
  if (!ret) return Erro(r, "X205", "Retorno da Substituição não encontrado.");
  r.Sucesso = r.Erros.Count() == 0;
  // The number of the entry's note, stored into the note that has it (or a new one).
  auto entrada = [&](const xmlNode* no) -> std::string {
    const auto* comp = xml::Filho(no, "CompNfse");
    if (!comp) {
      Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      return "";
    }
    const std::string numero = xml::Texto(xml::Filho(xml::Filho(comp, "Nfse"), "InfNfse"), "Numero");
    if (numero.empty()) return "";
    auto* nota = CarregarXmlNfse(Owner().NotasFiscais().FindByNFSe(numero), fiscal::XmlDe(comp));
    SalvarXmlNfse(*nota);
    return numero;
  };
  const auto* substituida = xml::Filho(ret, "NfseSubstituida");
  if (!substituida) return Erro(r, "X206", "Nfse Substituida não encontrada.");
  r.NumNotaSubstituida = entrada(substituida);
  // Without this entry the call above has already recorded X203, so the replacing note is not
  // looked at.
  if (!xml::Filho(substituida, "CompNfse")) return;
  const auto* substituidora = xml::Filho(ret, "NfseSubstituidora");
  if (!substituidora) return Erro(r, "X207", "Nfse Substituidora não encontrada.");
  // The replacing note is the RPS just sent: it goes into that note.
  const auto* comp = xml::Filho(substituidora, "CompNfse");
  if (const auto* inf = comp ? xml::Filho(xml::Filho(comp, "Nfse"), "InfNfse") : nullptr) {
    r.CodigoVerificacao = xml::Texto(inf, "CodigoVerificacao");
    r.Data = LerDataRetorno(inf, "DataEmissao");
  }
  // The sent RPS has no NFS-e number yet, so the new number is not found in the list and the first
  // note takes the answer. If the number is already there, that note is updated below and the
  // first one is left alone.
  if (comp && Owner().NotasFiscais().Count() > 0 &&
      Owner().NotasFiscais().FindByNFSe(xml::Texto(xml::Filho(xml::Filho(comp, "Nfse"), "InfNfse"), "Numero")) ==
          nullptr) {
    auto& nota = Owner().NotasFiscais().Items(0);
    // The RPS keeps what the answer leaves out, as in ProcessarNFSeRetornada, and the flag is
    // reset on both paths. noLido_ stays unset here, so the reader works from the text passed in.
    manterRegistro_ = true;
    try {
      CarregarXmlNfse(&nota, fiscal::XmlDe(comp));
    } catch (...) {
      manterRegistro_ = false;
      throw;
    }
    manterRegistro_ = false;
    SalvarXmlNfse(nota);
    r.NumNotaSubstituidora = nota.NFSe.Numero;
    return;
  }
  r.NumNotaSubstituidora = entrada(substituidora);
}

}  // namespace nfse
