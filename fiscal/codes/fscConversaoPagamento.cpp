/*
 * Converts payment, card, transport and cargo enumerations to their codes and back by table
 * look-up. Tables that also carry a print text are written once as three-column rows, and coluna
 * splits them into two-column arrays of text and value, which the shared look-up functions take.
 * The simpler tables are written in that two-column form and handed to FISCAL_CONVERSOR. Adding a
 * value therefore means adding an enumerator in the header and one row here. The split arrays are
 * filled during static initialization, so the converters that use them must not be called from
 * another static initializer.
 */
#include "fiscal/codes/fscConversaoPagamento.h"

#include <array>

#include "fiscal/codes/TabelaCodigos.h"

namespace fiscal {
namespace {

// A coded value with its print text: both columns of one row.
struct CodigoImpresso {
  // A plain int lets rows of different enums share this struct, and also holds ValorNaoInformado,
  // which is not an enumerator of the card brands.
  int valor;
  const char* codigo;
  const char* impresso;
};

// The column is a pointer to member given as a template argument. N stands before it in the list,
// so callers must spell out N as well, with std::size, instead of having it deduced.
template <std::size_t N, const char* CodigoImpresso::*Coluna>
std::array<EntradaTabela, N> coluna(const CodigoImpresso (&linhas)[N]) {
  std::array<EntradaTabela, N> t{};
  // Turns the row round to text first, value second: {fpCheque, "02", "Cheque"} becomes {"02",
  // fpCheque} for codigo and {"Cheque", fpCheque} for impresso.
  for (std::size_t i = 0; i < N; ++i) t[i] = {linhas[i].*Coluna, linhas[i].valor};
  return t;
}

// Codes have gaps, so they cannot be computed from the enumerator: fpCreditoLoja is 4 and has
// "05", fpValeAlimentacao is 5 and has "10", fpOutro is 17 and has "99".
const CodigoImpresso kFormasPagamento[] = {
    {fpDinheiro, "01", "Dinheiro"},
    {fpCheque, "02", "Cheque"},
    {fpCartaoCredito, "03", "Cartão de Crédito"},
    {fpCartaoDebito, "04", "Cartão de Débito"},
    {fpCreditoLoja, "05", "Crédito Loja"},
    {fpValeAlimentacao, "10", "Vale Alimentação"},
    {fpValeRefeicao, "11", "Vale Refeição"},
    {fpValePresente, "12", "Vale Presente"},
    {fpValeCombustivel, "13", "Vale Combustível"},
    {fpDuplicataMercantil, "14", "Duplicata Mercantil"},
    {fpBoletoBancario, "15", "Boleto Bancário"},
    {fpDepositoBancario, "16", "Deposito Bancário"},
    {fpPagamentoInstantaneo, "17", "Pagamento Instantâneo (PIX)"},
    {fpTransfBancario, "18", "Transferência Bancária"},
    {fpProgramaFidelidade, "19", "Programa Fidelidade"},
    {fpSemPagamento, "90", "Sem Pagamento"},
    {fpRegimeEspecial, "98", "Regime Especial NFF"},
    {fpOutro, "99", "Outro"}};

// The last row is not a brand: it gives the "not informed" value an entry of its own, so that the
// code table covers it too. bcOutros breaks the run of codes, as enumerator 27 with code "99".
const CodigoImpresso kBandeiras[] = {
    {bcVisa, "01", "Visa"},
    {bcMasterCard, "02", "MasterCard"},
    {bcAmericanExpress, "03", "AmericanExpress"},
    {bcSorocred, "04", "Sorocred"},
    {bcDinersClub, "05", "Diners Club"},
    {bcElo, "06", "Elo"},
    {bcHipercard, "07", "Hipercard"},
    {bcAura, "08", "Aura"},
    {bcCabal, "09", "Cabal"},
    {bcAlelo, "10", "Alelo"},
    {bcBanesCard, "11", "BanesCard"},
    {bcCalCard, "12", "CalCard"},
    {bcCredz, "13", "Credz"},
    {bcDiscover, "14", "Discover"},
    {bcGoodCard, "15", "GoodCard"},
    {bcGreenCard, "16", "GreenCard"},
    {bcHiper, "17", "Hiper"},
    {bcJcB, "18", "JcB"},
    {bcMais, "19", "Mais"},
    {bcMaxVan, "20", "MaxVan"},
    {bcPolicard, "21", "Policard"},
    {bcRedeCompras, "22", "RedeCompras"},
    {bcSodexo, "23", "Sodexo"},
    {bcValeCard, "24", "ValeCard"},
    {bcVerocheque, "25", "Verocheque"},
    {bcVR, "26", "VR"},
    {bcTicket, "27", "Ticket"},
    {bcOutros, "99", "Outros"},
    {ValorNaoInformado, "", ""}};

// Shares its codes with kFormasPagamento but has no "14" and no "98", and some print texts differ,
// so the two tables cannot be merged. To go from one enum to the other, pass through the code
// text: "15" is the bank slip in both, though the enumerators differ.
const CodigoImpresso kMeiosPagamentoCFe[] = {
    {mpDinheiro, "01", "Dinheiro"},
    {mpCheque, "02", "Cheque"},
    {mpCartaodeCredito, "03", "Cartão de Crédito"},
    {mpCartaodeDebito, "04", "Cartão de Débito"},
    {mpCreditoLoja, "05", "Crédito Loja"},
    {mpValeAlimentacao, "10", "Vale Alimentação"},
    {mpValeRefeicao, "11", "Vale Refeição"},
    {mpValePresente, "12", "Vale Presente"},
    {mpValeCombustivel, "13", "Vale Combustível"},
    {mpBoletoBancario, "15", "Boleto Bancário"},
    {mpDepositoBancario, "16", "Depósito Bancário"},
    {mpPagamentoInstantaneo, "17", "Pagamento Instantâneo"},
    {mpTransfBancario, "18", "Transferência Bancária"},
    {mpProgramaFidelidade, "19", "Programa de Fidelidade"},
    {mpSemPagamento, "90", "Sem Pagamento"},
    {mpOutros, "99", "Outros"}};

// One array per column, both from the same rows, so a code and its print text cannot drift apart.
// The brands get only the code array, as their description is searched in the rows directly.
const auto kFormaPagamento = coluna<std::size(kFormasPagamento), &CodigoImpresso::codigo>(kFormasPagamento);
const auto kFormaPagamentoImpressa =
    coluna<std::size(kFormasPagamento), &CodigoImpresso::impresso>(kFormasPagamento);
const auto kBandeiraCartao = coluna<std::size(kBandeiras), &CodigoImpresso::codigo>(kBandeiras);
const auto kCodigoMP =
    coluna<std::size(kMeiosPagamentoCFe), &CodigoImpresso::codigo>(kMeiosPagamentoCFe);
const auto kCodigoMPImpresso =
    coluna<std::size(kMeiosPagamentoCFe), &CodigoImpresso::impresso>(kMeiosPagamentoCFe);

const EntradaTabela kTpIntegra[] = {
    {"", tiNaoInformado}, {"1", tiPagIntegrado}, {"2", tiPagNaoIntegrado}};
// Codes here start at 1 without padding, one ahead of the enumerator: tvMaritima is 0 with "1",
// tvEntradaSaidaFicta is 9 with "10".
const EntradaTabela kTipoViaTransp[] = {
    {"1", tvMaritima},       {"2", tvFluvial},           {"3", tvLacustre},
    {"4", tvAerea},          {"5", tvPostal},            {"6", tvFerroviaria},
    {"7", tvRodoviaria},     {"8", tvConduto},           {"9", tvMeiosProprios},
    {"10", tvEntradaSaidaFicta}, {"11", tvCourier},      {"12", tvEmMaos},
    {"13", tvPorReboque}};
const EntradaTabela kTipoIntermedio[] = {
    {"1", tiContaPropria}, {"2", tiContaOrdem}, {"3", tiEncomenda}};
// Codes here are padded to two digits and match the enumerator: trTruck is 1 with "01".
const EntradaTabela kTipoRodado[] = {{"00", trNaoAplicavel}, {"01", trTruck},
                                     {"02", trToco},         {"03", trCavaloMecanico},
                                     {"04", trVAN},          {"05", trUtilitario},
                                     {"06", trOutros}};
const EntradaTabela kTipoCarroceria[] = {{"00", tcNaoAplicavel}, {"01", tcAberta},
                                         {"02", tcFechada},      {"03", tcGraneleira},
                                         {"04", tcPortaContainer}, {"05", tcSider}};
const EntradaTabela kTipoProprietario[] = {
    {"0", tpTACAgregado}, {"1", tpTACIndependente}, {"2", tpOutros}};
const EntradaTabela kUnidMed[] = {{"00", uM3},      {"01", uKG},     {"02", uTON},
                                  {"03", uUNIDADE}, {"04", uLITROS}, {"05", uMMBTU}};
// Starts at "1", whereas kTipoProprietario and kTipoNavegacao start at "0"; check the base of a
// table before adding a row.
const EntradaTabela kUnidTransp[] = {{"1", utRodoTracao}, {"2", utRodoReboque}, {"3", utNavio},
                                     {"4", utBalsa},      {"5", utAeronave},    {"6", utVagao},
                                     {"7", utOutros}};
const EntradaTabela kUnidCarga[] = {
    {"1", ucContainer}, {"2", ucULD}, {"3", ucPallet}, {"4", ucOutros}};
const EntradaTabela kTipoNavegacao[] = {{"0", tnInterior}, {"1", tnCabotagem}};

}  // namespace

// The first argument is the stem of the names in the header: TpIntegra stands for TpIntegraToStr
// and StrToTpIntegra.
FISCAL_CONVERSOR(TpIntegra, TtpIntegra, kTpIntegra)
FISCAL_CONVERSOR(TipoViaTransp, TfscTipoViaTransp, kTipoViaTransp)
FISCAL_CONVERSOR(TipoIntermedio, TfscTipoIntermedio, kTipoIntermedio)
FISCAL_CONVERSOR(TipoRodado, TpcteTipoRodado, kTipoRodado)
FISCAL_CONVERSOR(TipoCarroceria, TpcteTipoCarroceria, kTipoCarroceria)
FISCAL_CONVERSOR(TipoProprietario, TpcteProp, kTipoProprietario)
FISCAL_CONVERSOR(UnidMed, TUnidMed, kUnidMed)
FISCAL_CONVERSOR(UnidTransp, TfscUnidTransp, kUnidTransp)
FISCAL_CONVERSOR(UnidCarga, TfscUnidCarga, kUnidCarga)
FISCAL_CONVERSOR(TipoNavegacao, TTipoNavegacao, kTipoNavegacao)

std::string FormaPagamentoToStr(TfscFormaPagamento v) { return ValorTabeladoToStr(v, kFormaPagamento); }
TfscFormaPagamento StrToFormaPagamento(bool& ok, std::string_view s) {
  // The cast is made whatever the look-up reports, so the result means something only after the
  // caller has checked ok.
  return static_cast<TfscFormaPagamento>(StrToValorTabelado(ok, s, kFormaPagamento));
}
std::string FormaPagamentoToDescricao(TfscFormaPagamento v, std::string_view xPag) {
  // Only fpOutro takes the free text: fpOutro with "Permuta" prints "Permuta", with an empty xPag
  // it prints "Outro", and fpCheque prints "Cheque" whatever xPag holds.
  if (v == fpOutro && !xPag.empty()) return std::string(xPag);
  return ValorTabeladoToStr(v, kFormaPagamentoImpressa);
}

std::string BandeiraCartaoToStr(TfscBandeiraCartao v) { return ValorTabeladoToStr(v, kBandeiraCartao); }
TfscBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view s) {
  return static_cast<TfscBandeiraCartao>(StrToValorTabelado(ok, s, kBandeiraCartao));
}
std::string BandeiraCartaoToDescricao(TfscBandeiraCartao v) {
  if (v == ValorNaoInformado) return "";
  // Searches the three-column rows for the enumerator, so bcOutros gives "Outros". A value with no
  // row ends in an empty text and not in an error.
  for (const auto& b : kBandeiras)
    if (b.valor == v) return b.impresso;
  return "";
}

std::string CodigoMPToStr(TfscCodigoMP v) { return ValorTabeladoToStr(v, kCodigoMP); }
TfscCodigoMP StrToCodigoMP(bool& ok, std::string_view s) {
  // As with the payment form, the value counts only when ok is set.
  return static_cast<TfscCodigoMP>(StrToValorTabelado(ok, s, kCodigoMP));
}
std::string CodigoMPToDescricao(TfscCodigoMP v) { return ValorTabeladoToStr(v, kCodigoMPImpresso); }

}  // namespace fiscal
