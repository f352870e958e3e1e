#pragma once
// The enumerations of the older service-invoice generation and their converters. Every
// pair works over one table of (code, value): `...ToStr` gives the code of a value (empty
// for a value the table lacks); `StrTo...` compares a text with the codes ignoring ASCII
// letter case, without trimming, and gives the first value of the table with `ok` false
// when nothing matches. None of them raises.
//
// Where the current generation has the same enumeration with the same codes, the type and
// its converters are the current generation's own.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "nfse/RUDaNFSeXConversao.h"
#include "nfse/legado/ListasLegado.h"
#include "platform/rtl/datetime.h"

namespace nfse::legado {

#define NFSE_LEGADO_ENUM_PROVEDOR(membro, texto) membro,
enum TnfseProvedor : std::uint8_t { NFSE_LEGADO_PROVEDORES(NFSE_LEGADO_ENUM_PROVEDOR) };
#undef NFSE_LEGADO_ENUM_PROVEDOR

enum TLayOutNFSe : std::uint8_t {
  LayNfseRecepcaoLote, LayNfseConsultaLote, LayNfseConsultaNfseRps, LayNfseConsultaSitLoteRps,
  LayNfseConsultaNfse, LayNfseCancelaNfse, LayNfseGerar, LayNfseRecepcaoLoteSincrono,
  LayNfseSubstituiNfse, LayNfseAbrirSessao, LayNfseFecharSessao, LayNfseConsultaURL
};
enum TStatusRUDaNFSe : std::uint8_t {
  stNFSeIdle, stNFSeRecepcao, stNFSeConsulta, stNFSeConsultaSituacao, stNFSeCancelamento,
  stNFSeEmail, stNFSeAguardaProcesso, stNFSeSubstituicao, stNFSeAbrirSessao, stNFSeFecharSessao,
  stNFSeEnvioWebService
};
enum TVersaoNFSe : std::uint8_t { ve100, ve110, ve200 };
enum TSchemaNFSe : std::uint8_t {
  schErro, schNFSe, schConsNFSe, schCancNFSe, schSubNFSe, schAbrirSessao, schFecharSessao
};
enum TnfseTagAssinatura : std::uint8_t {
  taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada
};
enum TLayOutXML : std::uint8_t {
  loNone, loABRASFv1, loABRASFv2, loEGoverneISS, loEL, loEquiplano, loInfisc, loISSDSF, loGoverna,
  loSP, loCONAM, loAgili, loSMARAPD, loIPM, loGiap, loAssessorPublico, loSigIss, loElotech,
  loWebFisco, loLencois, loSiat, loGeisWeb
};

// The status of an RPS: the current generation's type and codes ("1", "2").
using TnfseStatusRPS = nfse::TStatusRPS;
using enum nfse::TStatusRPS;
using nfse::StatusRPSToStr;
using nfse::StrToStatusRPS;

// The same members and order as the current generation's; the codes of this generation
// are its own (the current one's come from each provider).
using nfse::TnfseExigibilidadeISS;
using enum nfse::TnfseExigibilidadeISS;
using nfse::TnfseSimNao;
using enum nfse::TnfseSimNao;
using TnfseTipoRPS = nfse::TTipoRPS;
using enum nfse::TTipoRPS;

#define NFSE_LEGADO_ENUM_NATUREZA(n) no##n,
enum TnfseNaturezaOperacao : std::uint8_t { NFSE_LEGADO_NATUREZAS(NFSE_LEGADO_ENUM_NATUREZA) };
#undef NFSE_LEGADO_ENUM_NATUREZA
enum TnfseRegimeEspecialTributacao : std::uint8_t {
  retNenhum, retMicroempresaMunicipal, retEstimativa, retSociedadeProfissionais, retCooperativa,
  retMicroempresarioIndividual, retMicroempresarioEmpresaPP, retLucroReal, retLucroPresumido,
  retSimplesNacional, retImune, retEmpresaIndividualRELI, retEmpresaPP, retMicroEmpresario, retOutros
};
enum TnfseCondicaoPagamento : std::uint8_t {
  cpAVista, cpNaApresentacao, cpAPrazo, cpCartaoCredito, cpCartaoDebito
};
enum TnfseSituacaoLoteRps : std::uint8_t {
  sLoteNaoRecibo, sLoteNaoProcessado, sLoteProcessadoErro, sLoteProcessadoSucesso
};

std::string NaturezaOperacaoToStr(TnfseNaturezaOperacao v);
TnfseNaturezaOperacao StrToNaturezaOperacao(bool& ok, std::string_view s);
std::string ExigibilidadeISSToStr(TnfseExigibilidadeISS v);
TnfseExigibilidadeISS StrToExigibilidadeISS(bool& ok, std::string_view s);
std::string RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao v);
TnfseRegimeEspecialTributacao StrToRegimeEspecialTributacao(bool& ok, std::string_view s);
// "1" yes, "2" no; an unknown digit reads as yes.
std::string SimNaoToStr(TnfseSimNao v);
TnfseSimNao StrToSimNao(bool& ok, std::string_view s);
// "S" yes, "N" no; an unknown letter reads as no.
std::string SimNaoToLetra(TnfseSimNao v);
TnfseSimNao LetraToSimNao(bool& ok, std::string_view s);
std::string TipoRPSToStr(TnfseTipoRPS v);
TnfseTipoRPS StrToTipoRPS(bool& ok, std::string_view s);
TnfseSituacaoLoteRps StrToSituacaoLoteRps(bool& ok, std::string_view s);
// The provider named by the `Provedor` key of the municipality INI files.
TnfseProvedor StrToProvedor(bool& ok, std::string_view s);
std::string CondicaoPagamentoToStr(TnfseCondicaoPagamento v);
TnfseCondicaoPagamento StrToCondicaoPagamento(bool& ok, std::string_view s);
std::string CondicaoPagamentoToCodigo(TnfseCondicaoPagamento v);

// ---- Document fields ------------------------------------------------------------------
// The same types and codes as the current generation's, so its converters serve both.
using TnfseTEmissao = nfse::TTipoEmissao;
using enum nfse::TTipoEmissao;
using nfse::TipoEmissaoToStr;
using TnfseTEmpreitadaGlobal = nfse::TEmpreitadaGlobal;
using enum nfse::TEmpreitadaGlobal;
using nfse::EmpreitadaGlobalToStr;
using nfse::TnfseFrete;
using enum nfse::TnfseFrete;
using nfse::TipoFreteToStr;
using nfse::TnfseCanhoto;
using enum nfse::TnfseCanhoto;
using nfse::CanhotoToStr;
using TnfseRegRec = nfse::TRegRec;
using enum nfse::TRegRec;
using nfse::RegRecToStr;
using TnfseFrmRec = nfse::TFrmRec;
using enum nfse::TFrmRec;
using nfse::FrmRecToStr;
using nfse::TOperacao;
using enum nfse::TOperacao;
using nfse::OperacaoToStr;
using nfse::StrToOperacao;
// The same members as the current generation's; the letters are this generation's.
using nfse::TTributacao;
using enum nfse::TTributacao;

enum TnfseSituacaoTributaria : std::uint8_t { stRetencao, stNormal, stSubstituicao };
enum TnfseResponsavelRetencao : std::uint8_t { ptTomador, rtPrestador, rtIntermediario };
enum TnfseTTributacaoRPS : std::uint8_t {
  ttTribnoMun, ttTribforaMun, ttTribnoMunIsento, ttTribforaMunIsento, ttTribnoMunImune,
  ttTribforaMunImune, ttTribnoMunSuspensa, ttTribforaMunSuspensa, ttExpServicos
};
enum TUnidade : std::uint8_t { tuHora, tuQtde };

// The ISS retention situation: "1" retained, "2" normal, "3" substitution, except that
// proAdm writes "0" retained and "1" anything else, and proCenti reads "0" normal, "1"
// retained, "2" substitution. proAdm reads its own codes back: "0" retained, "1" normal,
// and anything else normal with `ok` false.
std::string SituacaoTributariaToStr(TnfseSituacaoTributaria v, TnfseProvedor p);
TnfseSituacaoTributaria StrToSituacaoTributaria(bool& ok, std::string_view s, TnfseProvedor p);
// "1" the taker, "2" the provider; the intermediary has no code, and an empty text reads as
// the provider.
std::string ResponsavelRetencaoToStr(TnfseResponsavelRetencao v);
TnfseResponsavelRetencao StrToResponsavelRetencao(bool& ok, std::string_view s);
std::string TTributacaoRPSToStr(TnfseTTributacaoRPS v);
TnfseTTributacaoRPS StrToTTributacaoRPS(bool& ok, std::string_view s);
std::string TributacaoToStr(TTributacao v);
TTributacao StrToTributacao(bool& ok, std::string_view s);
std::string UnidadeToStr(TUnidade v);
TUnidade StrToUnidade(bool& ok, std::string_view s);

// The writer and reader family, and the layout version, that serve a provider; a value
// outside the enumeration gives loNone and ve100.
TLayOutXML ProvedorToLayOut(TnfseProvedor p);
TVersaoNFSe ProvedorToVersaoNFSe(TnfseProvedor p);

// An operation's web method name, its schema kind and its caption (all empty / schErro for
// LayNfseConsultaURL, which has none), and the operation of a web method name.
std::string LayOutToServico(TLayOutNFSe v);
TLayOutNFSe ServicoToLayOut(bool& ok, std::string_view s);
TSchemaNFSe LayOutToSchema(TLayOutNFSe v);
std::string LayOutToDescricao(TLayOutNFSe v);
// The schema kind's name without its "sch" prefix ("ConsNFSe").
std::string SchemaNFSeToStr(TSchemaNFSe v);
// "1.00", "1.10", "2.00"; any other text gives ve100 with `ok` false.
std::string VersaoNFSeToStr(TVersaoNFSe v);
TVersaoNFSe StrToVersaoNFSe(bool& ok, std::string_view s);
double VersaoNFSeToDbl(TVersaoNFSe v);
// The layout version of a provider's settings, as the note, the note list and the web
// services take it: an unknown text keeps version 1.00 and comes with an alert naming the
// text, which the caller shows among its alerts; a known one comes with none.
struct TVersaoConfigurada {
  TVersaoNFSe versao = ve100;
  std::string alerta;
};
TVersaoConfigurada VersaoNFSeDaConfiguracao(std::string_view texto);

// ---- Municipalities -------------------------------------------------------------------
// The older list of municipalities: the current generation's pairs but five younger
// municipalities (1504752, 2206720, 4212650, 4220000, 5101837), Pinto Bandeira (4314548)
// named without a SIAFI code, and four older codes (25300, 28800, 33800, 530020) named
// without one.
// The name, "/" and the state ("Sao Paulo/SP"; the older codes as they stand, "Goiânia/GO"),
// or the empty text for a code the list lacks.
std::string CodIBGEToCidade(std::int32_t codigo);
// The four-digit SIAFI code ("0033"), or the empty text for a code with none: never the
// code's own digits, which a document would carry as a municipality.
std::string CodIBGEToCodSIAFI(std::int32_t codigo);
// The IBGE code of a SIAFI code text, or "-1" when none has it, a negative number or a
// number above 9997 of any length included. Blanks and control characters around the text
// are dropped; a sign and decimal digits must remain, else rtl::ConvertError naming the
// text (hexadecimal is no SIAFI code).
std::string CodSIAFIToCodIBGE(const std::string& codigo);

// ---- Service list items -------------------------------------------------------------
// The description of an item of the national service list by its number without the dot
// ("1401", "0105" for 1.05); empty for any other text. The texts are written without
// diacritics, except those of the four keys outside the law's numbering (1520, 2798, 4030,
// 6491).
std::string CodigoToDesc(const std::string& codigo);

// ---- Printed texts ------------------------------------------------------------------
// The texts the printed service invoice shows; empty for a value without one (the form then
// hides the caption "Natureza da Operação").
std::string NaturezaOperacaoDescricao(TnfseNaturezaOperacao n, TnfseProvedor p);
std::string RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao r);
// Whether ISS is retained: "1 - Sim", "2 - Não", "3 - Substituição".
std::string SituacaoTributariaDescricao(TnfseSituacaoTributaria s);
std::string SimNaoDescricao(TnfseSimNao v);

// ---- Returned XML -------------------------------------------------------------------
// Every replacement is exact (letter case counts), left to right, without overlap.
// The start and end tags beginning with `prefixo` without it.
std::string RetirarPrefixoTag(const std::string& xml, std::string_view prefixo);
// The tag prefixes the services use removed; for proNFSeBrasil, proSigCorp and proMegaSoft
// also every CDATA mark and "R$"; for proGoverna the letters "tc" and "ts" that begin a tag
// name; for proEgoverneISS every "http//" written "https://".
std::string RetirarPrefixos(const std::string& xml, TnfseProvedor p);
// Without the empty default namespace declaration and those of six known schemas.
std::string RetirarNameSpace(const std::string& xml);
// Without every ` xml:lang="pt-BR"`.
std::string RetirarXmlLang(const std::string& xml);
// Without the blanks and carriage returns next to a tag bracket, however many; line feeds
// and tabs stay.
std::string RetirarEspacosXml(const std::string& xml);
// "1" when the text holds "<Cidade>", else "2": the layout version of a returned list's notes.
std::string TipoRetornoPorCidade(const std::string& xml);
// The note's key: state (2 digits), emission "yymm", the CNPJ text as given, model (2) and
// number (15), each number cut to its first digits when longer.
std::string GerarChaveNFSe(int uf, const std::string& cnpj, int modelo, const rtl::DateTime& emissao,
                           std::int64_t numero);

// A "TabServicos.txt", read once: a missing file is an empty table; one that exists but
// cannot be read raises std::runtime_error naming it.
class TTabServicos {
 public:
  explicit TTabServicos(const std::filesystem::path& arquivo);
  // The first line holding the code that still has text without it, that text trimmed.
  std::string Descricao(const std::string& codigo) const;

 private:
  std::string texto_;
};
// From the "TabServicos.txt" of the program's folder, read at the first call with a code.
std::string ObterDescricaoServico(const std::string& codigo);

}  // namespace nfse::legado
