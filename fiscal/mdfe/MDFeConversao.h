#pragma once
// MDF-e-only enumerations and their code texts: issuer and transporter kinds, modal,
// layout versions, the web-service operations with their service names and schemas,
// insurance, cargo, freight payments and toll vouchers, and the MDF-e event codes
// (registered with the fiscal base under "MDFe").
#include "fiscal/codes/fscConversao.h"
#include "fiscal/codes/fscConversaoEventos.h"

namespace fiscal::mdfe {

enum TTpEmitenteMDFe : std::uint8_t {
  teTransportadora, teTranspCargaPropria, teTranspCTeGlobalizado
};
enum TModalMDFe : std::uint8_t { moRodoviario, moAereo, moAquaviario, moFerroviario };
enum TVersaoMDFe : std::uint8_t { ve100, ve300 };
enum TLayOutMDFe : std::uint8_t {
  LayMDFeRecepcao, LayMDFeRetRecepcao, LayMDFeConsulta, LayMDFeStatusServico, LayMDFeEvento,
  LayMDFeConsNaoEnc, LayMDFeDistDFeInt, LayMDFeRecepcaoSinc
};
enum TSchemaMDFe : std::uint8_t {
  schErro, schMDFe, schEventoMDFe, schconsReciMDFe, schconsSitMDFe, schconsStatServMDFe,
  schmdfeModalAereo, schmdfeModalAquaviario, schmdfeModalFerroviario, schmdfeModalRodoviario,
  schevCancMDFe, schevEncMDFe, schevIncCondutorMDFe, schdistDFeInt, schconsMDFeNaoEnc,
  schevInclusaoDFeMDFe, schevPagtoOperMDFe, schevConfirmaServMDFe, schevAlteracaoPagtoServMDFe
};
enum TStatusRUDaMDFe : std::uint8_t {
  stMDFeIdle, stMDFeStatusServico, stMDFeRecepcao, stMDFeRetRecepcao, stMDFeConsulta,
  stMDFeRecibo, stMDFeEmail, stMDFeEvento, stMDFeDistDFeInt, stMDFeEnvioWebService
};
enum TTransportadorMDFe : std::uint8_t { ttNenhum, ttETC, ttTAC, ttCTC };
enum TRspSegMDFe : std::uint8_t { rsEmitente, rsTomadorServico };
enum TCarga : std::uint8_t {
  tcGranelSolido, tcGranelLiquido, tcFrigorificada, tcConteinerizada, tcCargaGeral,
  tcNeogranel, tcPerigosaGranelSolido, tcPerigosaGranelLiquido, tcPerigosaCargaFrigorificada,
  tcPerigosaConteinerizada, tcPerigosaCargaGeral
};
enum TIndPag : std::uint8_t { ipVista, ipPrazo };
// tcFrete ("04") is in the published 3.00 pack; it comes last so the other ordinals stay.
enum TComp : std::uint8_t { tcValePedagio, tcImpostos, tcDespesas, tcOutros, tcFrete };
enum TtpValePed : std::uint8_t { tvpNenhum, tvpTAG, tvpCupom, tvpCartao };
enum TcategCombVeic : std::uint8_t {
  tcNenhum, tcVeicCom2Eixos, tcVeicCom3Eixos, tcVeicCom4Eixos, tcVeicCom5Eixos,
  tcVeicCom6Eixos, tcVeicCom7Eixos, tcVeicCom8Eixos, tcVeicCom9Eixos, tcVeicCom10Eixos,
  tcVeicComAcima10Eixos
};
enum TtpAntecip : std::uint8_t {
  taNenhum, taNaoPermiteAntecipar, taPermiteAntecipar, taPermiteAnteciparComConfirmacao
};

std::string TpEmitenteToStr(TTpEmitenteMDFe v);
TTpEmitenteMDFe StrToTpEmitente(bool& ok, std::string_view s);
std::string ModalMDFeToStr(TModalMDFe v);
TModalMDFe StrToModalMDFe(bool& ok, std::string_view s);
std::string VersaoMDFeToStr(TVersaoMDFe v);
TVersaoMDFe StrToVersaoMDFe(bool& ok, std::string_view s);
std::string LayOutMDFeToServico(TLayOutMDFe v);
TLayOutMDFe ServicoToLayOutMDFe(bool& ok, std::string_view s);
std::string TpTranspToStr(TTransportadorMDFe v);
TTransportadorMDFe StrToTpTransp(bool& ok, std::string_view s);
std::string RspSegMDFeToStr(TRspSegMDFe v);
TRspSegMDFe StrToRspSegMDFe(bool& ok, std::string_view s);
std::string RspSegMDFeToDescricao(TRspSegMDFe v);
std::string TpCargaToStr(TCarga v);
TCarga StrToTpCarga(bool& ok, std::string_view s);
std::string IndPagToStr(TIndPag v);
TIndPag StrToIndPag(bool& ok, std::string_view s);
std::string TpCompToStr(TComp v);
TComp StrToTpComp(bool& ok, std::string_view s);
// indAltoDesemp only: tiSim "1", tiNao the empty text.
std::string IndAltoDesempToStr(TIndicador v);
TIndicador StrToIndAltoDesemp(bool& ok, std::string_view s);
std::string TpValePedToStr(TtpValePed v);
TtpValePed StrToTpValePed(bool& ok, std::string_view s);
std::string CategCombVeicToStr(TcategCombVeic v);
TcategCombVeic StrToCategCombVeic(bool& ok, std::string_view s);
std::string TpAntecipToStr(TtpAntecip v);
TtpAntecip StrToTpAntecip(bool& ok, std::string_view s);

TSchemaMDFe LayOutMDFeToSchema(TLayOutMDFe v);
// The value's name without its "sch": the base name of the schema file.
std::string SchemaMDFeToStr(TSchemaMDFe v);
double VersaoMDFeToDbl(TVersaoMDFe v);
// ve300 only for exactly 3.0, ve100 for exactly 1.0; anything else ve100 with ok false.
TVersaoMDFe DblToVersaoMDFe(bool& ok, double versao);
// versaoModal of infModal; empty when either argument is outside its enumeration.
std::string GetVersaoModalMDFe(TVersaoMDFe versao, TModalMDFe modal);

TfscTpEvento StrToTpEventoMDFe(bool& ok, std::string_view s);
// Registers StrToTpEventoMDFe under "MDFe" (a second call changes nothing).
void RegistrarConversaoMDFe();

// Target namespace of the MDF-e schemas.
inline constexpr const char* kNamespaceMDFe = "http://www.portalfiscal.inf.br/mdfe";

}  // namespace fiscal::mdfe
