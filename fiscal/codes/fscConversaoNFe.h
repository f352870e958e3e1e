/*
 * Declares byte-sized enumerations and the free functions that turn them into text or numbers and
 * back. Where a pair goes both ways, the reading side takes a bool reference first, and the caller
 * must look at it, because the returned enumerator has no spare value that means failure. Print
 * descriptions and schema names go one way only. A web service reaches its schema in two steps:
 * LayOutToSchemaNFe picks the schema, then SchemaNFeToStr or SchemaEventoToNome names it.
 * Enumerators count from zero in the order written, so a cast gives a position, not a code of the
 * XML.
 */
#pragma once
// NF-e/NFC-e-only enumerations and their converters: code texts of the XML, the web
// service names and their schemas, event schema names, version numbers, the DANFE
// descriptions and the NF-e event-code converter (registered under "NFe").
#include "fiscal/codes/fscConversao.h"
#include "fiscal/codes/fscConversaoEventos.h"

namespace fiscal {

enum TfscFinalidadeNFe : std::uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao };
// Positions run from 0 for LayNfeRecepcao to 16 for LayNFCeEPEC. A value put in the middle shifts
// those after it, which matters to anything that keeps or indexes by the number.
enum TLayOut : std::uint8_t {
  LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao, LayNfeConsulta,
  LayNfeStatusServico, LayNfeCadastro, LayNFeCCe, LayNFeEvento, LayNFeEventoAN,
  LayNFeConsNFeDest, LayNFeDownloadNFe, LayNfeAutorizacao, LayNfeRetAutorizacao,
  LayAdministrarCSCNFCe, LayDistDFeInt, LayNFCeEPEC
};
// schErro comes first, so a zero-initialized TSchemaNFe reads as the error value and not as a real
// schema.
enum TSchemaNFe : std::uint8_t {
  schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto,
  schEnvEPEC, schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento,
  schconsNFeDest, schdownloadNFe, schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC,
  schCancSubst, schPedProrrog1, schPedProrrog2, schCanPedProrrog1, schCanPedProrrog2,
  schManifDestConfirmacao, schManifDestCiencia, schManifDestDesconhecimento,
  schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega, schAtorInteressadoNFe
};
enum TStatusRUDaNFe : std::uint8_t {
  stIdle, stNFeStatusServico, stNFeRecepcao, stNFeRetRecepcao, stNFeConsulta,
  stNFeCancelamento, stNFeInutilizacao, stNFeRecibo, stNFeCadastro, stNFeEmail, stNFeCCe,
  stNFeEvento, stConsNFeDest, stDownloadNFe, stAdmCSCNFCe, stDistDFeInt, stEnvioWebService
};
enum TfscModeloDF : std::uint8_t { moNFe, moNFCe };
enum TfscVersaoDF : std::uint8_t { ve200, ve300, ve310, ve400 };
enum TfscVersaoQrCode : std::uint8_t { veqr000, veqr100, veqr200 };
enum TfscTipoOperacao : std::uint8_t {
  toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros
};
enum TfscCondicaoVeiculo : std::uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
enum TfscTipoArma : std::uint8_t { taUsoPermitido, taUsoRestrito };
// The "none" value is last here: a zero-initialized TfscIndEscala is ieRelevante, so ieNenhum has
// to be set explicitly. TtpAto is the other way round, with taNenhum at zero.
enum TfscIndEscala : std::uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
enum TfscModalidadeFrete : std::uint8_t {
  mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente,
  mfProprioDestinatario, mfSemFrete
};
enum TfscInformacoesDePagamento : std::uint8_t { eipNunca, eipAdicionais, eipQuadro };
enum TAutorizacao : std::uint8_t { taNaoPermite, taPermite };
enum TindIntermed : std::uint8_t {
  iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador
};
// The enums are unscoped, so their names all land in namespace fiscal. The prefix ta is shared
// with TfscTipoArma and TAutorizacao, and ii with two other enums, so a new name must be unique
// across all of them.
enum TtpAto : std::uint8_t { taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica };
enum TindImport : std::uint8_t { iiNacional, iiImportado };
enum TmotRedAdRem : std::uint8_t { motTranspColetivo, motOutros };

std::string FinalidadeNFeToStr(TfscFinalidadeNFe v);
TfscFinalidadeNFe StrToFinalidadeNFe(bool& ok, std::string_view s);
std::string VersaoQrCodeToStr(TfscVersaoQrCode v);
std::string ModeloDFToStr(TfscModeloDF v);
TfscModeloDF StrToModeloDF(bool& ok, std::string_view s);
std::string VersaoDFToStr(TfscVersaoDF v);
std::string TipoOperacaoToStr(TfscTipoOperacao v);
TfscTipoOperacao StrToTipoOperacao(bool& ok, std::string_view s);
std::string CondicaoVeiculoToStr(TfscCondicaoVeiculo v);
TfscCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, std::string_view s);
std::string TipoArmaToStr(TfscTipoArma v);
TfscTipoArma StrToTipoArma(bool& ok, std::string_view s);
std::string IndEscalaToStr(TfscIndEscala v);
TfscIndEscala StrToIndEscala(bool& ok, std::string_view s);
std::string ModalidadeFreteToStr(TfscModalidadeFrete v);
TfscModalidadeFrete StrToModalidadeFrete(bool& ok, std::string_view s);
std::string AutorizacaoToStr(TAutorizacao v);
TAutorizacao StrToAutorizacao(bool& ok, std::string_view s);
std::string IndIntermedToStr(TindIntermed v);
TindIntermed StrToIndIntermed(bool& ok, std::string_view s);
std::string TpAtoToStr(TtpAto v);
TtpAto StrToTpAto(bool& ok, std::string_view s);
std::string IndImportToStr(TindImport v);
TindImport StrToIndImport(bool& ok, std::string_view s);
std::string MotRedAdRemToStr(TmotRedAdRem v);
TmotRedAdRem StrToMotRedAdRem(bool& ok, std::string_view s);

std::string LayOutToServico(TLayOut v);
TLayOut ServicoToLayOut(bool& ok, std::string_view s);
TSchemaNFe LayOutToSchemaNFe(TLayOut v);
std::string SchemaNFeToStr(TSchemaNFe v);
std::string SchemaEventoToNome(TSchemaNFe v);

double VersaoQrCodeToDbl(TfscVersaoQrCode v);
double VersaoDFToDbl(TfscVersaoDF v);
// Reads the version back from a number; no text reader is declared for it. As a double, 3.10 and
// 3.1 are the same value.
TfscVersaoDF DblToVersaoDF(bool& ok, double versao);
std::string ModeloDFToPrefixo(TfscModeloDF v);

// Takes the raw code, with no enum in between and no ok flag, so an unknown code can show only in
// the returned text.
std::string RestricaoVeiculoToDescricao(int tpRest);
std::string CorDENATRANToDescricao(std::string_view cCorDENATRAN);
std::string CondicaoVeiculoToDescricao(TfscCondicaoVeiculo v);
std::string VINToDescricao(std::string_view vin);
std::string EspecieVeiculoToDescricao(int espVeic);
std::string TipoVeiculoToDescricao(int tpVeic);
std::string TipoCombustivelToDescricao(std::string_view tpComb);
std::string TipoOperacaoToDescricao(TfscTipoOperacao v);
std::string TipoArmaToDescricao(TfscTipoArma v);
// Unlike the other descriptions, this one also needs the layout version, so the caller must pass
// the version of the document being printed.
std::string ModalidadeFreteToDescricao(TfscModalidadeFrete v, TfscVersaoDF versao);

TfscTpEvento StrToTpEventoNFe(bool& ok, std::string_view s);
// Registers StrToTpEventoNFe under "NFe"; the registry does it itself when first used
// (a second call changes nothing).
void RegistrarConversaoNFe();

}  // namespace fiscal
