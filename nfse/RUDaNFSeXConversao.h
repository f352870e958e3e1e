#pragma once
// The enumerations of the service-invoice engine and their code converters. Every pair
// works over one table of (code, value): `...ToStr` gives the code of a value (empty for
// a value the table lacks); `StrTo...` compares a text with the codes ignoring ASCII
// letter case, without trimming, and gives the first value of the table with `ok` false
// when nothing matches. None of them raises.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fiscal/codes/fscConversao.h"
#include "nfse/ListasNFSe.h"
#include "platform/rtl/datetime.h"

namespace nfse {

using fiscal::TfscTipoAmbiente;
using fiscal::taHomologacao;
using fiscal::taProducao;

// ---- Framework ---------------------------------------------------------------------
enum TStatusRUDaNFSe : std::uint8_t {
  stNFSeIdle, stNFSeRecepcao, stNFSeConsultaSituacao, stNFSeConsulta, stNFSeCancelamento,
  stNFSeSubstituicao, stNFSeImprimir, stNFSeEmail, stNFSeAbrirSessao, stNFSeFecharSessao,
  stNFSeAguardaProcesso, stNFSeEnvioWebService, stNFSeGerarToken, stNFSeConsultarEvento,
  stNFSeConsultarDFe, stNFSeConsultarParam, stNFSeConsultarSeqRps, stNFSeConsultarLinkNFSe
};
enum TVersaoNFSe : std::uint8_t { ve100, ve101, ve102, ve103, ve200, ve201, ve202, ve203, ve204 };
enum TLayout : std::uint8_t { loABRASF, loProprio };
enum TLayoutNFSe : std::uint8_t { lnfsProvedor, lnfsPadraoNacionalv1 };
#define NFSE_ENUM_PROVEDOR(n) pro##n,
enum TnfseProvedor : std::uint8_t { NFSE_PROVEDORES(NFSE_ENUM_PROVEDOR) };
#undef NFSE_ENUM_PROVEDOR
enum TMetodo : std::uint8_t {
  tmRecepcionar, tmConsultarSituacao, tmConsultarLote, tmConsultarNFSePorRps, tmConsultarNFSe,
  tmConsultarNFSePorFaixa, tmConsultarNFSeServicoPrestado, tmConsultarNFSeServicoTomado,
  tmCancelarNFSe, tmGerar, tmGerarLote, tmRecepcionarSincrono, tmSubstituirNFSe, tmAbrirSessao,
  tmFecharSessao, tmTeste, tmTodos, tmGerarToken, tmEnviarEvento, tmConsultarEvento, tmConsultarDFe,
  tmConsultarParam, tmConsultarSeqRps, tmConsultarLinkNFSe, tmConsultarNFSePorChave
};
enum TmodoEnvio : std::uint8_t { meAutomatico, meLoteAssincrono, meLoteSincrono, meUnitario, meTeste };
enum TtpConsulta : std::uint8_t {
  tcPorNumero, tcPorFaixa, tcPorPeriodo, tcServicoPrestado, tcServicoTomado, tcPorCodigoVerificacao,
  tcPorChave
};
enum TtpPeriodo : std::uint8_t { tpEmissao, tpCompetencia };
enum TtpRetorno : std::uint8_t { trXml, trPDF };
enum TParamMunic : std::uint8_t {
  pmAliquota, pmHistoricoAliquota, pmConvenio, pmRegimesEspeciais, pmRetencoes, pmBeneficios
};
enum TFormatoArq : std::uint8_t { tfaXml, tfaJson, tfaTxt };
enum TAssinaturas : std::uint8_t { taConfigProvedor, taAssinar, taNaoAssinar };
enum TTipoDANFSE : std::uint8_t { tpPadrao, tpISSDSF, tpFiorilli };
enum TFormatoItemListaServico : std::uint8_t {
  filsComFormatacao, filsSemFormatacao, filsComFormatacaoSemZeroEsquerda, filsSemFormatacaoSemZeroEsquerda,
  filsNaoSeAplica
};
enum TtpXML : std::uint8_t { txmlRPS, txmlNFSe, txmlEspelho };
enum TSituacaoLoteRps : std::uint8_t {
  sLoteNaoRecibo, sLoteNaoProcessado, sLoteProcessadoErro, sLoteProcessadoSucesso, sLoteProcessadoAviso,
  sLoteEmProcessamento, sLoteValidado, sLoteImportado
};

std::string VersaoNFSeToStr(TVersaoNFSe v);
TVersaoNFSe StrToVersaoNFSe(bool& ok, std::string_view s);
std::string MetodoToStr(TMetodo v);
std::string ModoEnvioToStr(TmodoEnvio v);
std::string tpConsultaToStr(TtpConsulta v);
TtpConsulta StrTotpConsulta(bool& ok, std::string_view s);
TtpPeriodo StrTotpPeriodo(bool& ok, std::string_view s);
TtpRetorno StrTotpRetorno(bool& ok, std::string_view s);
std::string ParamMunicToStr(TParamMunic v);
// "pro" + the name looked up among the provider names ignoring case; proNenhum when absent.
TnfseProvedor StrToProvedor(std::string_view nome);
// The provider's name as the municipality table writes it ("Betha", "PadraoNacional").
std::string ProvedorToStr(TnfseProvedor v);
// UF code (2) + issue "YYMM" + CNPJ + model (2) + number (15); wider values are cut to
// their first digits.
std::string GerarNomeNFSe(int codigoUF, const rtl::DateTime& dataEmissao, const std::string& cnpj,
                          std::int64_t numero, int modelo);
// The content of the first element of that name, or the whole element with `incluirTag`;
// with `buscarComPrefixo` also an element written with a namespace prefix.
std::string ObterConteudoTag(const std::string& xml, const std::string& tag, bool incluirTag,
                             bool buscarComPrefixo);

// ---- Document fields ---------------------------------------------------------------
enum TStatusRPS : std::uint8_t { srNormal, srCancelado };
enum TStatusNFSe : std::uint8_t { snNormal, snCancelado, snSubstituido };
#define NFSE_ENUM_NATUREZA(n) no##n,
enum TnfseNaturezaOperacao : std::uint8_t { NFSE_NATUREZAS(NFSE_ENUM_NATUREZA) };
#undef NFSE_ENUM_NATUREZA
enum TnfseExigibilidadeISS : std::uint8_t {
  exiExigivel, exiNaoIncidencia, exiIsencao, exiExportacao, exiImunidade, exiSuspensaDecisaoJudicial,
  exiSuspensaProcessoAdministrativo, exiISSFixo
};
enum TnfseRegimeEspecialTributacao : std::uint8_t {
  retNenhum, retMicroempresaMunicipal, retEstimativa, retSociedadeProfissionais, retCooperativa,
  retMicroempresarioIndividual, retMicroempresarioEmpresaPP, retLucroReal, retLucroPresumido,
  retSimplesNacional, retImune, retEmpresaIndividualRELI, retEmpresaPP, retMicroEmpresario, retOutros,
  retMovimentoMensal, retISSQNAutonomos, retISSQNSociedade, retNotarioRegistrador,
  retTribFaturamentoVariavel, retFixo, retIsencao, retExigibSuspensaJudicial, retExigibSuspensaAdm
};
enum TnfseSimNao : std::uint8_t { snSim, snNao };
enum TnfseCondicaoPagamento : std::uint8_t {
  cpAVista, cpNaApresentacao, cpAPrazo, cpCartaoCredito, cpCartaoDebito, cpDeposito, cpCheque, cpPIX
};
enum TTipoRPS : std::uint8_t { trRPS, trNFConjugada, trCupom, trNone };
enum TDeducaoPor : std::uint8_t { dpNenhum, dpPercentual, dpValor };
enum TTipoDeducao : std::uint8_t {
  tdNenhum, tdMateriais, tdSubEmpreitada, tdValor, tdVeiculacao, tdPercentual, tdPercMateriais,
  tdIntermediacao, tdEquipamento
};
enum TnfseSituacaoTributaria : std::uint8_t {
  stRetencao, stNormal, stSubstituicao, stNenhum, stRetidoForaMunicipio, stDevidoForaMunicipioNaoRetido
};
enum TnfseResponsavelRetencao : std::uint8_t { rtTomador, rtPrestador, rtIntermediario, rtNenhum };
enum TTipoEmissao : std::uint8_t { teNormalNFSe, teContigenciaNFSe };
enum TEmpreitadaGlobal : std::uint8_t { EgConstrucaoCivil, EgOutros };
enum TnfseFrete : std::uint8_t { tfPrestador, tfTomador };
enum TTipoTributacaoRPS : std::uint8_t {
  ttTribnoMun, ttTribforaMun, ttTribnoMunIsento, ttTribforaMunIsento, ttTribnoMunImune,
  ttTribforaMunImune, ttTribnoMunSuspensa, ttTribforaMunSuspensa, ttExpServicos, ttSimplesNacional,
  ttRetidonoMun
};
enum TLogradouroLocalPrestacaoServico : std::uint8_t { llpTomador, llpPrestador };
enum TnfseCanhoto : std::uint8_t { tcNenhum, tcCabecalho, tcRodape };
enum TRegRec : std::uint8_t {
  regNenhum, regMovimento, regCancelado, regIsento, regImune, regNaoIncidencia, regEstimativa,
  regSocLiberal, regSimplesNacional, regMEI
};
enum TFrmRec : std::uint8_t {
  frmNenhum, frmNormal, frmRetidoNaFonte, frmSimplesNacional, frmFixoAnual, frmSemRecolhimento,
  frmDevidoOutroMunicipio, frmFixoMensal
};
enum TOperacao : std::uint8_t {
  toSemDeducao, toComDeducaoMateriais, toImuneIsenta, toDevolucaoSimplesRemessa, toIntermediacao
};
enum TTributacao : std::uint8_t {
  ttIsentaISS, ttNaoIncidencianoMunic, ttImune, ttExigibilidadeSusp, ttNaoTributavel, ttTributavel,
  ttTributavelFixo, ttTributavelSN, ttMEI
};
enum TUnidade : std::uint8_t {
  tuHora, tuQtde, tuMetroQuadrado, tuMetro, tuUnidadeMigrada5, tuMetroCubico, tuQuilo
};
enum TSituacaoTrib : std::uint8_t {
  tsTributadaNoPrestador, tsTibutadaNoTomador, tsIsenta, tsImune, tsNaoTributada, tsFixo, tsOutroMunicipio
};
enum TTipoPessoa : std::uint8_t { tpPFNaoIdentificada, tpPF, tpPJdoMunicipio, tpPJforaMunicipio, tpPJforaPais };
enum TTipoLancamento : std::uint8_t {
  tlDevidoNoMunicPrestador, tlDevidoNoMunicTomador, tlSimplesNacional, tlIsentoImune, tlCancelado
};

std::string StatusRPSToStr(TStatusRPS v);
TStatusRPS StrToStatusRPS(bool& ok, std::string_view s);
TStatusNFSe StrToStatusNFSe(bool& ok, std::string_view s);
std::string NaturezaOperacaoToStr(TnfseNaturezaOperacao v);
TnfseNaturezaOperacao StrToNaturezaOperacao(bool& ok, std::string_view s);
std::string TipoEmissaoToStr(TTipoEmissao v);
std::string EmpreitadaGlobalToStr(TEmpreitadaGlobal v);
std::string TipoFreteToStr(TnfseFrete v);
TnfseFrete StrToTipoFrete(bool& ok, std::string_view s);
std::string CanhotoToStr(TnfseCanhoto v);
std::string RegRecToStr(TRegRec v);
TRegRec StrToRegRec(bool& ok, std::string_view s);
std::string FrmRecToStr(TFrmRec v);
std::string OperacaoToStr(TOperacao v);
TOperacao StrToOperacao(bool& ok, std::string_view s);
std::string UnidadeToStr(TUnidade v);
TUnidade StrToUnidade(bool& ok, std::string_view s);
std::string TipoLancamentoToStr(TTipoLancamento v);
TTipoLancamento StrToTipoLancamento(bool& ok, std::string_view s);
// The description of a service item from "TabServicos.txt" in the program's folder:
// the first line that holds the code, without it, trimmed; empty when none.
std::string ObterDescricaoServico(const std::string& codigo);
// The same over a given file (the program's one above).
std::string ObterDescricaoServicoDoArquivo(const std::string& arquivo, const std::string& codigo);
// The two steps of the above: the bytes of such a file as UTF-8 (a file without the UTF-8
// signature is in the Windows code page), and the description of a code in that text.
std::string TextoTabServicos(std::string bytes);
std::string DescricaoServicoNoTexto(const std::string& texto, const std::string& codigo);

// ---- National standard ---------------------------------------------------------------
enum TtpEmit : std::uint8_t { tePrestador, teTomador, teIntermediario };
enum TOptanteSN : std::uint8_t { osnNaoOptante, osnOptanteMEI, osnOptanteMEEPP };
enum TRegimeApuracaoSN : std::uint8_t { raFederaisMunicipalpeloSN, raFederaisSN, raFederaisMunicipalforaSN };
enum TcMotivo : std::uint8_t { cmDesenquadramento, cmEnquadramento, cmInclusao, cmExclusao, cmRejeicao, cmOutros };
enum TmdPrestacao : std::uint8_t {
  mpDesconhecido, mpTransfronteirico, mpConsumoBrasil, mpPresencaComercialExterior,
  mpMovimentoTempPessoasFisicas
};
enum TvincPrest : std::uint8_t {
  vpSemVinculo, vpControlada, vpControladora, vpColigada, vpMatriz, vpFilial, vpOutro
};
enum TmecAFComexP : std::uint8_t {
  mapsDesconhecido, mapsNenhum, mapsACC, mapsACE, mapsBNDESPos, mapsBNDESPre, mapsFGE, mapsPROEXEqual,
  mapsPROEXFinanc
};
enum TmecAFComexT : std::uint8_t {
  matsDesconhecido, matsNenhum, matsAdmPublica, matsAlugueis, matsArredondamento, matsComissao,
  matsDespesas, matsEventosFIFASubsidiaria, matsEventosFIFA, matsFretes, matsMaterialAeronautico,
  matsPromocaoBens, matsPromocaoTuristicos, matsPromocaoBrasilExt, matsPromocaoServicoExt, matsRECINE,
  matsRECOPA, matsPatentes, matsREICOMP, matsREIDI, matsREPENEC, matsREPES, matsRETAERO, matsRETID,
  matsRoyalties, matsServicosAvaliacao, matsZPE
};
enum TMovTempBens : std::uint8_t { mtDesconhecido, mtNao, mtVincDeclImport, mtVincDeclExport };
enum Tcateg : std::uint8_t { cLocacao, cSubLocacao, cArrendamento, cDireitoPassagem, cPermissao };
enum Tobjeto : std::uint8_t { oFerrovia, oRodovia, oPostes, oCabos, oDutos, oCondutos };
enum TcategVeic : std::uint8_t {
  cvDesconhecido, cvAutomovel, cvCaminhao, cvAutomovelComSemiReboque, cvCaminhaoComSemiReboque,
  cvAutomovelComReboque, cvCaminhaoComReboque, cvCaminhaoTratorComSemiReboque, cvMotocicleta,
  cvVeiculoEspecial, cvVeiculoIsento
};
enum Trodagem : std::uint8_t { trSimples, trDupla };
enum TtpDedRed : std::uint8_t {
  drAlimentacao, drMateriais, drProducaoExt, drReembolso, drRepasseConsorciado, drRepassePlanoSaude,
  drServicos, drSubEmpreitada, drOutrasDeducoes
};
enum TtribISSQN : std::uint8_t { tiOperacaoTributavel, tiImunidade, tiExportacao, tiNaoIncidencia };
enum TtpImunidade : std::uint8_t {
  timNenhum, timImunidade, timPatrimonio, timTemplos, timPatrimonioPartidos, timLivros, timFonogramas
};
enum TtpRetISSQN : std::uint8_t { trNaoRetido, trRetidoPeloTomador, trRetidoPeloIntermediario };
enum TtpBM : std::uint8_t { tbAliquota, tbReducaoBC, tbIsencao };
enum TtpSusp : std::uint8_t { tsNenhum, tsDecisaoJudicial, tsProcessoAdm };
enum TCST : std::uint8_t { cst00, cst01, cst02, cst03, cst04, cst05, cst06, cst07, cst08, cst09 };
enum TtpRetPisCofins : std::uint8_t { trpcRetido, trpcNaoRetido, trpcNenhum };
enum TindTotTrib : std::uint8_t { indNao, indSim };
enum TambGer : std::uint8_t { agPrefeitura, agSistemaNacional };
enum TtpEmis : std::uint8_t { tePadraoNacional, teProprio };
enum TprocEmi : std::uint8_t { peWebService, peWebFisco, peAppFisco };
enum TtpEvento : std::uint8_t {
  teCancelamento, teCancelamentoSubstituicao, teAnaliseParaCancelamento, teCancelamentoDeferido,
  teCancelamentoIndeferido, teConfirmacaoPrestador, teConfirmacaoTomador, teConfirmacaoIntermediario,
  teConfirmacaoTacita, teRejeicaoPrestador, teRejeicaoTomador, teRejeicaoIntermediario, teAnulacaoRejeicao,
  teCancelamentoPorOficio, teBloqueioPorOficio, teDesbloqueioPorOficio, teNenhum
};

#define NFSE_PAR(Nome, Tipo)             \
  std::string Nome##ToStr(Tipo v);       \
  Tipo StrTo##Nome(bool& ok, std::string_view s);
NFSE_PAR(tpEmit, TtpEmit)
NFSE_PAR(RegimeApuracaoSN, TRegimeApuracaoSN)
NFSE_PAR(cMotivo, TcMotivo)
NFSE_PAR(mdPrestacao, TmdPrestacao)
NFSE_PAR(vincPrest, TvincPrest)
NFSE_PAR(mecAFComexP, TmecAFComexP)
NFSE_PAR(mecAFComexT, TmecAFComexT)
NFSE_PAR(MovTempBens, TMovTempBens)
NFSE_PAR(categ, Tcateg)
NFSE_PAR(objeto, Tobjeto)
NFSE_PAR(categVeic, TcategVeic)
NFSE_PAR(rodagem, Trodagem)
NFSE_PAR(tpDedRed, TtpDedRed)
NFSE_PAR(tribISSQN, TtribISSQN)
NFSE_PAR(tpImunidade, TtpImunidade)
NFSE_PAR(tpRetISSQN, TtpRetISSQN)
NFSE_PAR(tpBM, TtpBM)
NFSE_PAR(tpSusp, TtpSusp)
NFSE_PAR(CST, TCST)
NFSE_PAR(tpRetPisCofins, TtpRetPisCofins)
NFSE_PAR(indTotTrib, TindTotTrib)
NFSE_PAR(tpEvento, TtpEvento)
#undef NFSE_PAR
std::string OptanteSNToCodigo(TOptanteSN v);
TOptanteSN StrToOptanteSN(bool& ok, std::string_view s);
TambGer StrToambGer(bool& ok, std::string_view s);
TtpEmis StrTotpEmis(bool& ok, std::string_view s);
TprocEmi StrToprocEmi(bool& ok, std::string_view s);
// "Não", "MEI", "ME/EPP": the printed form's text.
std::string OptanteSNToStr(TOptanteSN v);
std::string tpEventoToDesc(TtpEvento v);
// Country code of the fiscal documents <-> ISO 3166 alpha-2; "ZZ" and 0 when unknown.
std::string CodIBGEPaisToSiglaISO2(int codigo);
int SiglaISO2ToCodIBGEPais(const std::string& sigla);

// Municipality codes, from one built-in table of the 5,571 published (IBGE, SIAFI) pairs.
// IBGE to SIAFI: the four-digit code with its leading zeros; a code from 1 to 9999 with no
// municipality comes back as its own decimal digits ("105"); anything else without a
// municipality gives the empty text. Never raises.
std::string CodIBGEToCodSIAFI(std::int32_t codigo);
// SIAFI to IBGE: the text is read as a decimal integer (blanks before it allowed, a sign,
// nothing after; hexadecimal refused) and a text that is not one raises rtl::ConvertError.
// The IBGE code in decimal, or "-1" when no municipality has the code.
std::string CodSIAFIToCodIBGE(const std::string& codigo);

// A service's own table of special tax regimes: each regime with its code and description.
struct TCodigoRegime {
  TnfseRegimeEspecialTributacao regime;
  const char *codigo, *descricao;
};
// The regime's code and description by the table (empty when it lacks the regime), and the
// regime of a code (compared without regard to case): retNenhum with `ok` false when the
// table lacks the code.
std::string CodigoDoRegime(std::span<const TCodigoRegime> tabela, TnfseRegimeEspecialTributacao v);
std::string DescricaoDoRegime(std::span<const TCodigoRegime> tabela, TnfseRegimeEspecialTributacao v);
TnfseRegimeEspecialTributacao RegimeDoCodigo(std::span<const TCodigoRegime> tabela, bool& ok, const std::string& s);

}  // namespace nfse
