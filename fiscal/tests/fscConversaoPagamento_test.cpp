/*
 * Pins the codes for payment, card brands, transport and units, and the texts printed for payments
 * and brands. Codes are checked in both directions from one set of tables, and the printed texts
 * from separate ones, since they go only from value to text. Two payment enums have nearly the
 * same codes but their own texts and their own gaps, so they are tested side by side. The last
 * test fixes what the readers return when a code is unknown or has the wrong width.
 */
#include "fiscal/codes/fscConversaoPagamento.h"

#include <gtest/gtest.h>

#include "fiscal/tests/TabelaTeste.h"

namespace fiscal {
namespace {

TEST(PaymentCodeTables, EveryEntryConvertsBothWays) {
  // FormaPagamento and CodigoMP overlap but are not interchangeable: "14" and "98" exist only in
  // the first. Width is part of each code as well. TipoRodado and UnidMed are padded to two
  // digits, while TipoViaTransp runs from "1" to "13" without padding.
  verificarAmbosSentidos({
      caso("FormaPagamento", FormaPagamentoToStr, StrToFormaPagamento,
           {{fpDinheiro, "01"}, {fpCheque, "02"}, {fpCartaoCredito, "03"}, {fpCartaoDebito, "04"},
            {fpCreditoLoja, "05"}, {fpValeAlimentacao, "10"}, {fpValeRefeicao, "11"},
            {fpValePresente, "12"}, {fpValeCombustivel, "13"}, {fpDuplicataMercantil, "14"},
            {fpBoletoBancario, "15"}, {fpDepositoBancario, "16"}, {fpPagamentoInstantaneo, "17"},
            {fpTransfBancario, "18"}, {fpProgramaFidelidade, "19"}, {fpSemPagamento, "90"},
            {fpRegimeEspecial, "98"}, {fpOutro, "99"}}),
      caso("BandeiraCartao", BandeiraCartaoToStr, StrToBandeiraCartao,
           {{bcVisa, "01"}, {bcMasterCard, "02"}, {bcAmericanExpress, "03"}, {bcSorocred, "04"},
            {bcDinersClub, "05"}, {bcElo, "06"}, {bcHipercard, "07"}, {bcAura, "08"},
            {bcCabal, "09"}, {bcAlelo, "10"}, {bcBanesCard, "11"}, {bcCalCard, "12"},
            {bcCredz, "13"}, {bcDiscover, "14"}, {bcGoodCard, "15"}, {bcGreenCard, "16"},
            {bcHiper, "17"}, {bcJcB, "18"}, {bcMais, "19"}, {bcMaxVan, "20"}, {bcPolicard, "21"},
            {bcRedeCompras, "22"}, {bcSodexo, "23"}, {bcValeCard, "24"}, {bcVerocheque, "25"},
            {bcVR, "26"}, {bcTicket, "27"}, {bcOutros, "99"}, {ValorNaoInformado, ""}}),
      caso("CodigoMP", CodigoMPToStr, StrToCodigoMP,
           {{mpDinheiro, "01"}, {mpCheque, "02"}, {mpCartaodeCredito, "03"},
            {mpCartaodeDebito, "04"}, {mpCreditoLoja, "05"}, {mpValeAlimentacao, "10"},
            {mpValeRefeicao, "11"}, {mpValePresente, "12"}, {mpValeCombustivel, "13"},
            {mpBoletoBancario, "15"}, {mpDepositoBancario, "16"}, {mpPagamentoInstantaneo, "17"},
            {mpTransfBancario, "18"}, {mpProgramaFidelidade, "19"}, {mpSemPagamento, "90"},
            {mpOutros, "99"}}),
      caso("TpIntegra", TpIntegraToStr, StrToTpIntegra,
           {{tiNaoInformado, ""}, {tiPagIntegrado, "1"}, {tiPagNaoIntegrado, "2"}}),
      caso("TipoViaTransp", TipoViaTranspToStr, StrToTipoViaTransp,
           {{tvMaritima, "1"}, {tvFluvial, "2"}, {tvLacustre, "3"}, {tvAerea, "4"},
            {tvPostal, "5"}, {tvFerroviaria, "6"}, {tvRodoviaria, "7"}, {tvConduto, "8"},
            {tvMeiosProprios, "9"}, {tvEntradaSaidaFicta, "10"}, {tvCourier, "11"},
            {tvEmMaos, "12"}, {tvPorReboque, "13"}}),
      caso("TipoIntermedio", TipoIntermedioToStr, StrToTipoIntermedio,
           {{tiContaPropria, "1"}, {tiContaOrdem, "2"}, {tiEncomenda, "3"}}),
      caso("TipoRodado", TipoRodadoToStr, StrToTipoRodado,
           {{trNaoAplicavel, "00"}, {trTruck, "01"}, {trToco, "02"}, {trCavaloMecanico, "03"},
            {trVAN, "04"}, {trUtilitario, "05"}, {trOutros, "06"}}),
      caso("TipoCarroceria", TipoCarroceriaToStr, StrToTipoCarroceria,
           {{tcNaoAplicavel, "00"}, {tcAberta, "01"}, {tcFechada, "02"}, {tcGraneleira, "03"},
            {tcPortaContainer, "04"}, {tcSider, "05"}}),
      caso("TipoProprietario", TipoProprietarioToStr, StrToTipoProprietario,
           {{tpTACAgregado, "0"}, {tpTACIndependente, "1"}, {tpOutros, "2"}}),
      caso("UnidMed", UnidMedToStr, StrToUnidMed,
           {{uM3, "00"}, {uKG, "01"}, {uTON, "02"}, {uUNIDADE, "03"}, {uLITROS, "04"},
            {uMMBTU, "05"}}),
      caso("UnidTransp", UnidTranspToStr, StrToUnidTransp,
           {{utRodoTracao, "1"}, {utRodoReboque, "2"}, {utNavio, "3"}, {utBalsa, "4"},
            {utAeronave, "5"}, {utVagao, "6"}, {utOutros, "7"}}),
      caso("UnidCarga", UnidCargaToStr, StrToUnidCarga,
           {{ucContainer, "1"}, {ucULD, "2"}, {ucPallet, "3"}, {ucOutros, "4"}}),
      caso("TipoNavegacao", TipoNavegacaoToStr, StrToTipoNavegacao,
           {{tnInterior, "0"}, {tnCabotagem, "1"}}),
  });
}

TEST(PaymentCodeTables, PrintTextOfEveryEntry) {
  // Covers the same values as the FormaPagamento codes, so a new payment form needs a row in both
  // tables.
  const std::pair<TfscFormaPagamento, const char*> formas[] = {
      {fpDinheiro, "Dinheiro"}, {fpCheque, "Cheque"}, {fpCartaoCredito, "Cartão de Crédito"},
      {fpCartaoDebito, "Cartão de Débito"}, {fpCreditoLoja, "Crédito Loja"},
      {fpValeAlimentacao, "Vale Alimentação"}, {fpValeRefeicao, "Vale Refeição"},
      {fpValePresente, "Vale Presente"}, {fpValeCombustivel, "Vale Combustível"},
      {fpDuplicataMercantil, "Duplicata Mercantil"}, {fpBoletoBancario, "Boleto Bancário"},
      {fpDepositoBancario, "Deposito Bancário"},
      {fpPagamentoInstantaneo, "Pagamento Instantâneo (PIX)"},
      {fpTransfBancario, "Transferência Bancária"}, {fpProgramaFidelidade, "Programa Fidelidade"},
      {fpSemPagamento, "Sem Pagamento"}, {fpRegimeEspecial, "Regime Especial NFF"},
      {fpOutro, "Outro"}};
  // The second argument is a free description. It is left empty here so that fpOutro also shows
  // its standard text.
  for (const auto& [v, texto] : formas) EXPECT_EQ(FormaPagamentoToDescricao(v, ""), texto);
  // Kept apart from the table above because the wording differs for the same code: "17" has
  // "(PIX)" only there, "19" is "Programa de Fidelidade" here, and "99" is "Outros" here but
  // "Outro" there.
  const std::pair<TfscCodigoMP, const char*> meios[] = {
      {mpDinheiro, "Dinheiro"}, {mpCheque, "Cheque"}, {mpCartaodeCredito, "Cartão de Crédito"},
      {mpCartaodeDebito, "Cartão de Débito"}, {mpCreditoLoja, "Crédito Loja"},
      {mpValeAlimentacao, "Vale Alimentação"}, {mpValeRefeicao, "Vale Refeição"},
      {mpValePresente, "Vale Presente"}, {mpValeCombustivel, "Vale Combustível"},
      {mpBoletoBancario, "Boleto Bancário"}, {mpDepositoBancario, "Depósito Bancário"},
      {mpPagamentoInstantaneo, "Pagamento Instantâneo"},
      {mpTransfBancario, "Transferência Bancária"},
      {mpProgramaFidelidade, "Programa de Fidelidade"}, {mpSemPagamento, "Sem Pagamento"},
      {mpOutros, "Outros"}};
  for (const auto& [v, texto] : meios) EXPECT_EQ(CodigoMPToDescricao(v), texto);
  // Indexed by ordinal, not by code. Visa is at 0 with code "01" and Ticket at 26 with code "27",
  // but Outros is at 27 with code "99", so code minus one works for all entries except the last.
  const char* bandeiras[] = {"Visa", "MasterCard", "AmericanExpress", "Sorocred", "Diners Club",
                             "Elo", "Hipercard", "Aura", "Cabal", "Alelo", "BanesCard", "CalCard",
                             "Credz", "Discover", "GoodCard", "GreenCard", "Hiper", "JcB", "Mais",
                             "MaxVan", "Policard", "RedeCompras", "Sodexo", "ValeCard",
                             "Verocheque", "VR", "Ticket", "Outros"};
  // The bound is the number of names above. A new brand placed before bcOutros moves that entry,
  // so the array and the bound must change together.
  for (int i = 0; i < 28; ++i)
    EXPECT_EQ(BandeiraCartaoToDescricao(static_cast<TfscBandeiraCartao>(i)), bandeiras[i]);
}

TEST(PaymentCodeTables, PrintTexts) {
  EXPECT_EQ(FormaPagamentoToDescricao(fpDepositoBancario, ""), "Deposito Bancário");
  EXPECT_EQ(FormaPagamentoToDescricao(fpPagamentoInstantaneo, ""), "Pagamento Instantâneo (PIX)");
  EXPECT_EQ(FormaPagamentoToDescricao(fpOutro, ""), "Outro");
  // For fpOutro a given description replaces the standard text. It is returned as it stands, with
  // its leading spaces.
  EXPECT_EQ(FormaPagamentoToDescricao(fpOutro, "  Permuta"), "  Permuta");
  // For any other form tested here the description is ignored: fpDinheiro still prints its own
  // text.
  EXPECT_EQ(FormaPagamentoToDescricao(fpDinheiro, "Permuta"), "Dinheiro");
  EXPECT_EQ(CodigoMPToDescricao(mpDepositoBancario), "Depósito Bancário");
  EXPECT_EQ(CodigoMPToDescricao(mpProgramaFidelidade), "Programa de Fidelidade");
  EXPECT_EQ(CodigoMPToDescricao(mpOutros), "Outros");
  EXPECT_EQ(BandeiraCartaoToDescricao(bcDinersClub), "Diners Club");
  EXPECT_EQ(BandeiraCartaoToDescricao(bcOutros), "Outros");
  // A brand that was not informed prints nothing, which matches the empty code it writes.
  EXPECT_EQ(BandeiraCartaoToDescricao(static_cast<TfscBandeiraCartao>(ValorNaoInformado)), "");
  // 40 lies beyond the last ordinal, 27, and also gives empty text, so the lookup tolerates values
  // outside the enum.
  EXPECT_EQ(BandeiraCartaoToDescricao(static_cast<TfscBandeiraCartao>(40)), "");
}

TEST(PaymentCodeTables, Fallbacks) {
  // Starts true so that the first failed read has to clear it.
  bool ok = true;
  // "28" is one past "27", the last code before the jump to "99". The fallback is the first brand,
  // so using the result without checking ok would record an unknown card as Visa.
  EXPECT_EQ(StrToBandeiraCartao(ok, "28"), bcVisa);
  EXPECT_FALSE(ok);
  // Codes are compared as text and not as numbers: "1" is refused although "01" is valid, and the
  // fallback happens to be the same value.
  EXPECT_EQ(StrToFormaPagamento(ok, "1"), fpDinheiro);
  EXPECT_FALSE(ok);
  // A valid code for FormaPagamento, but a gap in CodigoMP. Text written from one enum must not be
  // read with the other's function.
  EXPECT_EQ(StrToCodigoMP(ok, "14"), mpDinheiro);
  EXPECT_FALSE(ok);
  // The opposite case to the payment codes: this type has no padding, so the extra zero makes the
  // code unknown.
  EXPECT_EQ(StrToTipoViaTransp(ok, "01"), tvMaritima);
  EXPECT_FALSE(ok);
  // Here the fallback is not the value the digits suggest. "05" is uMMBTU, but "5" returns uM3,
  // the first entry, so ignoring ok would change the unit.
  EXPECT_EQ(StrToUnidMed(ok, "5"), uM3);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace fiscal
