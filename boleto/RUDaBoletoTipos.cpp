/*
 * Converts the enumerations of the bank slip component to their stored names and back. The list
 * macros from the header are expanded a second time here, now into constexpr arrays of text, so
 * entry i of an array is the name of the enumerator with value i. Two private templates do the
 * work for all the types: one indexes an array by value, the other searches it by name. The public
 * EnumName overloads and EnumFromName specializations only pair a type with its array. The arrays
 * are constant, so no setup call is needed.
 */
#include "boleto/RUDaBoletoTipos.h"

#include <array>
#include <string_view>

namespace boleto {
namespace {

// Passed as X to a list macro, this turns each entry into one array element: X(cobNenhum) becomes
// std::string_view("cobNenhum"), with the comma included. The comma left after the last entry is
// allowed inside the braces. The # operator quotes the identifier exactly as spelled, which is
// what keeps the text equal to the enumerator.
#define RUDA_ENUM_NAME(name) std::string_view(#name),

// Each list is made into an array through std::to_array: deducing std::array from its
// elements expands one check per element, and some lists pass clang's limit of 256.

constexpr auto kNomesTRUDaTipoCobranca = std::to_array<std::string_view>({RUDA_ENUM_TRUDATIPOCOBRANCA(RUDA_ENUM_NAME)});
// The longest list, 345 names, and so the one that goes past the limit of 256. The array length is
// deduced from the entries in each of these definitions; the static_assert beside each pair of
// functions below then pins it.
constexpr auto kNomesTRUDaTipoOcorrencia = std::to_array<std::string_view>({RUDA_ENUM_TRUDATIPOOCORRENCIA(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaPessoa = std::to_array<std::string_view>({RUDA_ENUM_TRUDAPESSOA(RUDA_ENUM_NAME)});
// pFisica and pJuridica are in this array and in the one above. Each type searches only its own
// array, so the shared names cause no ambiguity.
constexpr auto kNomesTRUDaPessoaCedente = std::to_array<std::string_view>({RUDA_ENUM_TRUDAPESSOACEDENTE(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaResponEmissao = std::to_array<std::string_view>({RUDA_ENUM_TRUDARESPONEMISSAO(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaCaracTitulo = std::to_array<std::string_view>({RUDA_ENUM_TRUDACARACTITULO(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaTipoCarteira = std::to_array<std::string_view>({RUDA_ENUM_TRUDATIPOCARTEIRA(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaIdentDistribuicao = std::to_array<std::string_view>({RUDA_ENUM_TRUDAIDENTDISTRIBUICAO(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaAceiteTitulo = std::to_array<std::string_view>({RUDA_ENUM_TRUDAACEITETITULO(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaTipoDiasIntrucao = std::to_array<std::string_view>({RUDA_ENUM_TRUDATIPODIASINTRUCAO(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaTipoImpressao = std::to_array<std::string_view>({RUDA_ENUM_TRUDATIPOIMPRESSAO(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaCarteiraEnvio = std::to_array<std::string_view>({RUDA_ENUM_TRUDACARTEIRAENVIO(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaCodigoDesconto = std::to_array<std::string_view>({RUDA_ENUM_TRUDACODIGODESCONTO(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaCodigoJuros = std::to_array<std::string_view>({RUDA_ENUM_TRUDACODIGOJUROS(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaCodigoMulta = std::to_array<std::string_view>({RUDA_ENUM_TRUDACODIGOMULTA(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaCodigoNegativacao = std::to_array<std::string_view>({RUDA_ENUM_TRUDACODIGONEGATIVACAO(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaTipoDesconto = std::to_array<std::string_view>({RUDA_ENUM_TRUDATIPODESCONTO(RUDA_ENUM_NAME)});
constexpr auto kNomesTTipo_Pagamento = std::to_array<std::string_view>({RUDA_ENUM_TTIPO_PAGAMENTO(RUDA_ENUM_NAME)});
// The stored text is the identifier itself, "c400" or "c240", with the leading letter.
constexpr auto kNomesTRUDaLayoutRemessa = std::to_array<std::string_view>({RUDA_ENUM_TRUDALAYOUTREMESSA(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaBolLayOut = std::to_array<std::string_view>({RUDA_ENUM_TRUDABOLLAYOUT(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaComplementoOcorrenciaOutrosDados = std::to_array<std::string_view>({RUDA_ENUM_TRUDACOMPLEMENTOOCORRENCIAOUTROSDADOS(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaPIXTipoChave = std::to_array<std::string_view>({RUDA_ENUM_TRUDAPIXTIPOCHAVE(RUDA_ENUM_NAME)});
constexpr auto kNomesTOperacao = std::to_array<std::string_view>({RUDA_ENUM_TOPERACAO(RUDA_ENUM_NAME)});
constexpr auto kNomesTMetodoHTTP = std::to_array<std::string_view>({RUDA_ENUM_TMETODOHTTP(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaIndicadorSituacaoBoleto = std::to_array<std::string_view>({RUDA_ENUM_TRUDAINDICADORSITUACAOBOLETO(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaIndicadorBoletoVencido = std::to_array<std::string_view>({RUDA_ENUM_TRUDAINDICADORBOLETOVENCIDO(RUDA_ENUM_NAME)});
constexpr auto kNomesTfscTipoAmbiente = std::to_array<std::string_view>({RUDA_ENUM_TFSCTIPOAMBIENTE(RUDA_ENUM_NAME)});
constexpr auto kNomesTRUDaCalcDigFormula = std::to_array<std::string_view>({RUDA_ENUM_TRUDACALCDIGFORMULA(RUDA_ENUM_NAME)});

// Reads the name straight out of the array, using the numeric value as the index. This works
// because the enumerators and the array come from the same list and are numbered from 0 without
// gaps. E and N are both deduced from the arguments, and nothing in the signature ties an array to
// its enumeration: the wrappers below have to pass the matching array.
template <class E, std::size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, E v) {
  // The enumerations have unsigned underlying types, so the cast cannot produce a huge index from
  // a negative value.
  auto i = static_cast<std::size_t>(v);
  // A scoped enumeration can hold any number of its underlying type, not just the listed ones.
  // With the four names of TRUDaPessoa, value 3 gives "pNenhum", while a value cast from 9 fails 9
  // < 4 and gives an empty view instead of reading past the array. The views point at string
  // literals, so callers may keep them for the life of the program.
  return i < N ? names[i] : std::string_view();
}

// Inverse of nameOf: walks the array from the start and converts the matching index back to the
// enumeration. E appears only in the return type and cannot be deduced, so callers have to name
// it. Searching "cBradesco" finds nothing, and "cobBradesco" gives index 5, not the entry of
// cobBradescoSICOOB, because whole names are compared.
template <class E, std::size_t N>
std::optional<E> valueOf(const std::array<std::string_view, N>& names, std::string_view name) {
  // Names within one list are unique, since an enumeration cannot declare the same enumerator
  // twice; the first match is therefore the only one. The cost is at most N comparisons, 345 for
  // the longest list.
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<E>(i);
  // An empty name also ends here, as no list has an empty entry. So the "" that nameOf gives for
  // an unlisted value does not convert back to a value.
  return std::nullopt;
}

}  // namespace

// Stops the build when the list changes length without this number being changed too. Adding a
// name takes three edits that belong together: the list macro, this literal and the one returned
// by EnumCount in the header. Only the length is compared here, so the order of the names still
// has to be kept by hand.
static_assert(kNomesTRUDaTipoCobranca.size() == 55);
std::string_view EnumName(TRUDaTipoCobranca v) { return nameOf(kNomesTRUDaTipoCobranca, v); }
// Full specialization of the template declared in the header. It is an ordinary, non-inline
// function, so its body belongs in one source file and not in the header.
template <> std::optional<TRUDaTipoCobranca> EnumFromName<TRUDaTipoCobranca>(std::string_view name) {
  return valueOf<TRUDaTipoCobranca>(kNomesTRUDaTipoCobranca, name);
}
// Same figure as EnumCount<TRUDaTipoOcorrencia>() in the header; valid values run from 0 to 344.
static_assert(kNomesTRUDaTipoOcorrencia.size() == 345);
std::string_view EnumName(TRUDaTipoOcorrencia v) { return nameOf(kNomesTRUDaTipoOcorrencia, v); }
template <> std::optional<TRUDaTipoOcorrencia> EnumFromName<TRUDaTipoOcorrencia>(std::string_view name) {
  return valueOf<TRUDaTipoOcorrencia>(kNomesTRUDaTipoOcorrencia, name);
}
static_assert(kNomesTRUDaPessoa.size() == 4);
std::string_view EnumName(TRUDaPessoa v) { return nameOf(kNomesTRUDaPessoa, v); }
template <> std::optional<TRUDaPessoa> EnumFromName<TRUDaPessoa>(std::string_view name) {
  return valueOf<TRUDaPessoa>(kNomesTRUDaPessoa, name);
}
static_assert(kNomesTRUDaPessoaCedente.size() == 2);
std::string_view EnumName(TRUDaPessoaCedente v) { return nameOf(kNomesTRUDaPessoaCedente, v); }
// Accepts just the two names of its own list: "pOutras" is found for TRUDaPessoa but gives nullopt
// here.
template <> std::optional<TRUDaPessoaCedente> EnumFromName<TRUDaPessoaCedente>(std::string_view name) {
  return valueOf<TRUDaPessoaCedente>(kNomesTRUDaPessoaCedente, name);
}
static_assert(kNomesTRUDaResponEmissao.size() == 5);
std::string_view EnumName(TRUDaResponEmissao v) { return nameOf(kNomesTRUDaResponEmissao, v); }
template <> std::optional<TRUDaResponEmissao> EnumFromName<TRUDaResponEmissao>(std::string_view name) {
  return valueOf<TRUDaResponEmissao>(kNomesTRUDaResponEmissao, name);
}
static_assert(kNomesTRUDaCaracTitulo.size() == 9);
std::string_view EnumName(TRUDaCaracTitulo v) { return nameOf(kNomesTRUDaCaracTitulo, v); }
template <> std::optional<TRUDaCaracTitulo> EnumFromName<TRUDaCaracTitulo>(std::string_view name) {
  return valueOf<TRUDaCaracTitulo>(kNomesTRUDaCaracTitulo, name);
}
static_assert(kNomesTRUDaTipoCarteira.size() == 3);
std::string_view EnumName(TRUDaTipoCarteira v) { return nameOf(kNomesTRUDaTipoCarteira, v); }
template <> std::optional<TRUDaTipoCarteira> EnumFromName<TRUDaTipoCarteira>(std::string_view name) {
  return valueOf<TRUDaTipoCarteira>(kNomesTRUDaTipoCarteira, name);
}
static_assert(kNomesTRUDaIdentDistribuicao.size() == 2);
std::string_view EnumName(TRUDaIdentDistribuicao v) { return nameOf(kNomesTRUDaIdentDistribuicao, v); }
template <> std::optional<TRUDaIdentDistribuicao> EnumFromName<TRUDaIdentDistribuicao>(std::string_view name) {
  return valueOf<TRUDaIdentDistribuicao>(kNomesTRUDaIdentDistribuicao, name);
}
static_assert(kNomesTRUDaAceiteTitulo.size() == 2);
std::string_view EnumName(TRUDaAceiteTitulo v) { return nameOf(kNomesTRUDaAceiteTitulo, v); }
template <> std::optional<TRUDaAceiteTitulo> EnumFromName<TRUDaAceiteTitulo>(std::string_view name) {
  return valueOf<TRUDaAceiteTitulo>(kNomesTRUDaAceiteTitulo, name);
}
static_assert(kNomesTRUDaTipoDiasIntrucao.size() == 2);
std::string_view EnumName(TRUDaTipoDiasIntrucao v) { return nameOf(kNomesTRUDaTipoDiasIntrucao, v); }
template <> std::optional<TRUDaTipoDiasIntrucao> EnumFromName<TRUDaTipoDiasIntrucao>(std::string_view name) {
  return valueOf<TRUDaTipoDiasIntrucao>(kNomesTRUDaTipoDiasIntrucao, name);
}
static_assert(kNomesTRUDaTipoImpressao.size() == 2);
std::string_view EnumName(TRUDaTipoImpressao v) { return nameOf(kNomesTRUDaTipoImpressao, v); }
template <> std::optional<TRUDaTipoImpressao> EnumFromName<TRUDaTipoImpressao>(std::string_view name) {
  return valueOf<TRUDaTipoImpressao>(kNomesTRUDaTipoImpressao, name);
}
static_assert(kNomesTRUDaCarteiraEnvio.size() == 3);
std::string_view EnumName(TRUDaCarteiraEnvio v) { return nameOf(kNomesTRUDaCarteiraEnvio, v); }
template <> std::optional<TRUDaCarteiraEnvio> EnumFromName<TRUDaCarteiraEnvio>(std::string_view name) {
  return valueOf<TRUDaCarteiraEnvio>(kNomesTRUDaCarteiraEnvio, name);
}
static_assert(kNomesTRUDaCodigoDesconto.size() == 3);
std::string_view EnumName(TRUDaCodigoDesconto v) { return nameOf(kNomesTRUDaCodigoDesconto, v); }
template <> std::optional<TRUDaCodigoDesconto> EnumFromName<TRUDaCodigoDesconto>(std::string_view name) {
  return valueOf<TRUDaCodigoDesconto>(kNomesTRUDaCodigoDesconto, name);
}
static_assert(kNomesTRUDaCodigoJuros.size() == 5);
std::string_view EnumName(TRUDaCodigoJuros v) { return nameOf(kNomesTRUDaCodigoJuros, v); }
template <> std::optional<TRUDaCodigoJuros> EnumFromName<TRUDaCodigoJuros>(std::string_view name) {
  return valueOf<TRUDaCodigoJuros>(kNomesTRUDaCodigoJuros, name);
}
static_assert(kNomesTRUDaCodigoMulta.size() == 3);
std::string_view EnumName(TRUDaCodigoMulta v) { return nameOf(kNomesTRUDaCodigoMulta, v); }
template <> std::optional<TRUDaCodigoMulta> EnumFromName<TRUDaCodigoMulta>(std::string_view name) {
  return valueOf<TRUDaCodigoMulta>(kNomesTRUDaCodigoMulta, name);
}
static_assert(kNomesTRUDaCodigoNegativacao.size() == 7);
std::string_view EnumName(TRUDaCodigoNegativacao v) { return nameOf(kNomesTRUDaCodigoNegativacao, v); }
template <> std::optional<TRUDaCodigoNegativacao> EnumFromName<TRUDaCodigoNegativacao>(std::string_view name) {
  return valueOf<TRUDaCodigoNegativacao>(kNomesTRUDaCodigoNegativacao, name);
}
static_assert(kNomesTRUDaTipoDesconto.size() == 8);
std::string_view EnumName(TRUDaTipoDesconto v) { return nameOf(kNomesTRUDaTipoDesconto, v); }
template <> std::optional<TRUDaTipoDesconto> EnumFromName<TRUDaTipoDesconto>(std::string_view name) {
  return valueOf<TRUDaTipoDesconto>(kNomesTRUDaTipoDesconto, name);
}
static_assert(kNomesTTipo_Pagamento.size() == 4);
std::string_view EnumName(TTipo_Pagamento v) { return nameOf(kNomesTTipo_Pagamento, v); }
// The underscores are part of the stored names, so "tpSomente_Valor_Minimo" matches and
// "tpSomenteValorMinimo" does not.
template <> std::optional<TTipo_Pagamento> EnumFromName<TTipo_Pagamento>(std::string_view name) {
  return valueOf<TTipo_Pagamento>(kNomesTTipo_Pagamento, name);
}
static_assert(kNomesTRUDaLayoutRemessa.size() == 2);
std::string_view EnumName(TRUDaLayoutRemessa v) { return nameOf(kNomesTRUDaLayoutRemessa, v); }
template <> std::optional<TRUDaLayoutRemessa> EnumFromName<TRUDaLayoutRemessa>(std::string_view name) {
  return valueOf<TRUDaLayoutRemessa>(kNomesTRUDaLayoutRemessa, name);
}
static_assert(kNomesTRUDaBolLayOut.size() == 11);
std::string_view EnumName(TRUDaBolLayOut v) { return nameOf(kNomesTRUDaBolLayOut, v); }
template <> std::optional<TRUDaBolLayOut> EnumFromName<TRUDaBolLayOut>(std::string_view name) {
  return valueOf<TRUDaBolLayOut>(kNomesTRUDaBolLayOut, name);
}
static_assert(kNomesTRUDaComplementoOcorrenciaOutrosDados.size() == 7);
std::string_view EnumName(TRUDaComplementoOcorrenciaOutrosDados v) { return nameOf(kNomesTRUDaComplementoOcorrenciaOutrosDados, v); }
template <> std::optional<TRUDaComplementoOcorrenciaOutrosDados> EnumFromName<TRUDaComplementoOcorrenciaOutrosDados>(std::string_view name) {
  return valueOf<TRUDaComplementoOcorrenciaOutrosDados>(kNomesTRUDaComplementoOcorrenciaOutrosDados, name);
}
static_assert(kNomesTRUDaPIXTipoChave.size() == 6);
std::string_view EnumName(TRUDaPIXTipoChave v) { return nameOf(kNomesTRUDaPIXTipoChave, v); }
template <> std::optional<TRUDaPIXTipoChave> EnumFromName<TRUDaPIXTipoChave>(std::string_view name) {
  return valueOf<TRUDaPIXTipoChave>(kNomesTRUDaPIXTipoChave, name);
}
static_assert(kNomesTOperacao.size() == 10);
std::string_view EnumName(TOperacao v) { return nameOf(kNomesTOperacao, v); }
template <> std::optional<TOperacao> EnumFromName<TOperacao>(std::string_view name) {
  return valueOf<TOperacao>(kNomesTOperacao, name);
}
static_assert(kNomesTMetodoHTTP.size() == 5);
// Gives the enumerator name with its prefix, for example "htPOST", and not the bare HTTP verb
// "POST".
std::string_view EnumName(TMetodoHTTP v) { return nameOf(kNomesTMetodoHTTP, v); }
template <> std::optional<TMetodoHTTP> EnumFromName<TMetodoHTTP>(std::string_view name) {
  return valueOf<TMetodoHTTP>(kNomesTMetodoHTTP, name);
}
static_assert(kNomesTRUDaIndicadorSituacaoBoleto.size() == 3);
std::string_view EnumName(TRUDaIndicadorSituacaoBoleto v) { return nameOf(kNomesTRUDaIndicadorSituacaoBoleto, v); }
template <> std::optional<TRUDaIndicadorSituacaoBoleto> EnumFromName<TRUDaIndicadorSituacaoBoleto>(std::string_view name) {
  return valueOf<TRUDaIndicadorSituacaoBoleto>(kNomesTRUDaIndicadorSituacaoBoleto, name);
}
static_assert(kNomesTRUDaIndicadorBoletoVencido.size() == 3);
std::string_view EnumName(TRUDaIndicadorBoletoVencido v) { return nameOf(kNomesTRUDaIndicadorBoletoVencido, v); }
template <> std::optional<TRUDaIndicadorBoletoVencido> EnumFromName<TRUDaIndicadorBoletoVencido>(std::string_view name) {
  return valueOf<TRUDaIndicadorBoletoVencido>(kNomesTRUDaIndicadorBoletoVencido, name);
}
static_assert(kNomesTfscTipoAmbiente.size() == 2);
std::string_view EnumName(TfscTipoAmbiente v) { return nameOf(kNomesTfscTipoAmbiente, v); }
template <> std::optional<TfscTipoAmbiente> EnumFromName<TfscTipoAmbiente>(std::string_view name) {
  return valueOf<TfscTipoAmbiente>(kNomesTfscTipoAmbiente, name);
}
static_assert(kNomesTRUDaCalcDigFormula.size() == 3);
std::string_view EnumName(TRUDaCalcDigFormula v) { return nameOf(kNomesTRUDaCalcDigFormula, v); }
// "frModulo10" and "frModulo10PIS" are separate entries, with values 2 and 1; comparing complete
// names keeps the shorter from matching the longer.
template <> std::optional<TRUDaCalcDigFormula> EnumFromName<TRUDaCalcDigFormula>(std::string_view name) {
  return valueOf<TRUDaCalcDigFormula>(kNomesTRUDaCalcDigFormula, name);
}

}  // namespace boleto
