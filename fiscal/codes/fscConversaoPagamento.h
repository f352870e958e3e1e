/*
 * Declares the enumerations as single bytes and, for each of them, one function that writes its
 * code and one that reads it. Writing takes the enumerator alone; reading takes an ok reference
 * first and the text second. Payment form, card brand and CF-e payment means also have a print
 * description. The enumerators are bare positions, and their codes live in tables beside the
 * function bodies, so an enumerator added here needs its row there before it can be converted.
 */
#pragma once
// Payment, transport and manifest code tables: NF-e payment form and card brand with
// their print texts, CF-e payment means, import transport codes and the MDF-e vehicle,
// cargo and unit codes.
#include "fiscal/codes/fscConversao.h"

namespace fiscal {

// Not interchangeable with TfscCodigoMP, although the names run in parallel: from the bank slip
// on, the positions differ.
enum TfscFormaPagamento : std::uint8_t {
  fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao,
  fpValeRefeicao, fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario,
  fpDepositoBancario, fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade,
  fpSemPagamento, fpRegimeEspecial, fpOutro
};
// 255 (ValorNaoInformado) is "not informed", the brand of a new payment item.
enum TfscBandeiraCartao : std::uint8_t {
  // The enumerators fill 0 to 27, and the fixed one-byte type is what allows 255 to be held as
  // well. A switch over the names alone would miss that value.
  bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura,
  bcCabal, bcAlelo, bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard, bcGreenCard,
  bcHiper, bcJcB, bcMais, bcMaxVan, bcPolicard, bcRedeCompras, bcSodexo, bcValeCard,
  bcVerocheque, bcVR, bcTicket, bcOutros
};
// Leaves out the trade bill and the special regime, so mpBoletoBancario is 9 where
// fpBoletoBancario is 10. A cast between the two enums would change the meaning.
enum TfscCodigoMP : std::uint8_t {
  mpDinheiro, mpCheque, mpCartaodeCredito, mpCartaodeDebito, mpCreditoLoja, mpValeAlimentacao,
  mpValeRefeicao, mpValePresente, mpValeCombustivel, mpBoletoBancario, mpDepositoBancario,
  mpPagamentoInstantaneo, mpTransfBancario, mpProgramaFidelidade, mpSemPagamento, mpOutros
};
// Zero is the "not informed" value, so a zero-initialized field starts there. The prefix ti is
// shared with TfscTipoIntermedio in the same namespace.
enum TtpIntegra : std::uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
enum TfscTipoViaTransp : std::uint8_t {
  tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria, tvConduto,
  tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvEmMaos, tvPorReboque
};
enum TfscTipoIntermedio : std::uint8_t { tiContaPropria, tiContaOrdem, tiEncomenda };
enum TpcteTipoRodado : std::uint8_t {
  trNaoAplicavel, trTruck, trToco, trCavaloMecanico, trVAN, trUtilitario, trOutros
};
enum TpcteTipoCarroceria : std::uint8_t {
  tcNaoAplicavel, tcAberta, tcFechada, tcGraneleira, tcPortaContainer, tcSider
};
// Zero is a real choice here, tpTACAgregado, while in TpcteTipoRodado and TpcteTipoCarroceria zero
// means not applicable. A field left at zero therefore states an owner type.
enum TpcteProp : std::uint8_t { tpTACAgregado, tpTACIndependente, tpOutros };
enum TUnidMed : std::uint8_t { uM3, uKG, uTON, uUNIDADE, uLITROS, uMMBTU };
enum TfscUnidTransp : std::uint8_t {
  utRodoTracao, utRodoReboque, utNavio, utBalsa, utAeronave, utVagao, utOutros
};
enum TfscUnidCarga : std::uint8_t { ucContainer, ucULD, ucPallet, ucOutros };
enum TTipoNavegacao : std::uint8_t { tnInterior, tnCabotagem };

std::string FormaPagamentoToStr(TfscFormaPagamento v);
TfscFormaPagamento StrToFormaPagamento(bool& ok, std::string_view s);
// xPag replaces the print text of fpOutro when it is not empty.
std::string FormaPagamentoToDescricao(TfscFormaPagamento v, std::string_view xPag);
std::string BandeiraCartaoToStr(TfscBandeiraCartao v);
TfscBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view s);
// Gives an empty text for a brand that was not informed.
std::string BandeiraCartaoToDescricao(TfscBandeiraCartao v);
std::string CodigoMPToStr(TfscCodigoMP v);
TfscCodigoMP StrToCodigoMP(bool& ok, std::string_view s);
// Takes no free text, so mpOutros prints its fixed description, unlike fpOutro.
std::string CodigoMPToDescricao(TfscCodigoMP v);
std::string TpIntegraToStr(TtpIntegra v);
TtpIntegra StrToTpIntegra(bool& ok, std::string_view s);
std::string TipoViaTranspToStr(TfscTipoViaTransp v);
TfscTipoViaTransp StrToTipoViaTransp(bool& ok, std::string_view s);
std::string TipoIntermedioToStr(TfscTipoIntermedio v);
TfscTipoIntermedio StrToTipoIntermedio(bool& ok, std::string_view s);
std::string TipoRodadoToStr(TpcteTipoRodado v);
TpcteTipoRodado StrToTipoRodado(bool& ok, std::string_view s);
std::string TipoCarroceriaToStr(TpcteTipoCarroceria v);
TpcteTipoCarroceria StrToTipoCarroceria(bool& ok, std::string_view s);
std::string TipoProprietarioToStr(TpcteProp v);
TpcteProp StrToTipoProprietario(bool& ok, std::string_view s);
std::string UnidMedToStr(TUnidMed v);
TUnidMed StrToUnidMed(bool& ok, std::string_view s);
std::string UnidTranspToStr(TfscUnidTransp v);
TfscUnidTransp StrToUnidTransp(bool& ok, std::string_view s);
std::string UnidCargaToStr(TfscUnidCarga v);
TfscUnidCarga StrToUnidCarga(bool& ok, std::string_view s);
std::string TipoNavegacaoToStr(TTipoNavegacao v);
TTipoNavegacao StrToTipoNavegacao(bool& ok, std::string_view s);

}  // namespace fiscal
