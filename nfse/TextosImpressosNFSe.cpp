/*
 * Gives the text printed on a service invoice for a numeric code, one function for the nature of
 * the operation and one for the special tax regime. Each passes its own constant table to a shared
 * binary search and gets back a copy of the matching text, or an empty string when the code is not
 * listed. The tables never change after compilation, so the functions keep no state and can be
 * called in whatever order. The search depends on the rows being in ascending order: a new row
 * belongs at its numeric place, not at the end.
 */
#include "nfse/TextosImpressosNFSe.h"

#include <algorithm>
#include <iterator>

namespace nfse {
namespace {

// The number is the search key and the text is printed as it stands, with its own leading label.
// The two need not agree: 51 prints "5.1 - ..." and 59 prints "7 - Simples Nacional (Dentro
// Estado)", so the label cannot be derived from the key, nor the key from the label.
struct Texto {
  int numero;
  const char* texto;
};

// Ascending by number.
constexpr Texto kNaturezas[] = {
    {1, "1 - Tributação no município"},
    {2, "2 - Tributação fora do município"},
    {3, "3 - Isenção"},
    {4, "4 - Imune"},
    {5, "5 - Exigibilidade susp. por decisão judicial"},
    {6, "6 - Exigibilidade susp. por proced. adm."},
    {51, "5.1 - Tributacao No Municipio com retenção de ISS"},
    {52, "9 - Tributacao No Municipio Sem Retenção de ISS"},
    {58, "5.8 - Não tributável"},
    {59, "7 - Simples Nacional (Dentro Estado)"},
    {61, "6.1 - Tributacao No Municipio Com Retenção de ISS"},
    {62, "6.2 - Tributacao No Municipio Sem Retenção de ISS"},
    {63, "6.3 - Tributação fora do municipio com retenção de ISS"},
    {64, "6.4 - Tributacao fora do municipio sem retenção de ISS"},
    {68, "6.8 - Não tributável"},
    {69, "8 - Simples Nacional (Fora Estado)"},
    {78, "7.8 - Não tributável"},
    {79, "7.9 - Imposto recolhido pelo regime único de arrecadação"},
    {101, "101 - ISS devido no município"},
    {103, "103 - ISENTO"},
    {106, "106 - ISS FIXO"},
    {107, "107 - ISS devido para o Municipio (Simples Nacional)"},
    {108, "108 - ISS devido para outro Muinicipio (Simples Nacional)"},
    {110, "110 - ISS retido pelo tomador devido para outros municipios (Simples Nacional)"},
    {111, "111 - ISS RECOLHIDO NO PROJETO"},
    {112, "112 - ISS NÃO TRIBUTÁVEL"},
    {113, "113 - Nota Eletronica Avulsa"},
    {114, "104 - ISS devido para origem prestado outro Município"},
    {115, "115 - ISS devido para municipio, prestado em outro municipio"},
    {121, "121 - ISS Fixo (Sociedade de Profissionais)"},
    {201, "201 - ISS retido pelo tomador ou intermediário do serviço"},
    {301, "301 - Operação imune, isenta ou não tributada"},
    {501, "501 - ISS devido no município (Simples Nacional)"},
    {511, "511 - Prestação de serviço no município - iss mensal sem retenção na fonte"},
    {512, "512 - Prestação de serviço no município - iss mensal com retenção na fonte"},
    {515, "515 - Prestação de serviço iss distribuido por rateio com retenção na fonte"},
    {521, "521 - Construção civil - no município - iss mensal sem retenção na fonte"},
    {522, "522 - Construção civil - no município - iss mensal com retenção na fonte"},
    {539, "539 - Prestacao de serviço - recolhimento antecipado"},
    {541, "541 - MEI (Simples Nacional)"},
    {549, "549 - Prestacao de serviço - isento ou imune - nao tributavel"},
    {601, "601 - ISS retido pelo tomador ou intermediário do serviço (Simples Nacional)"},
    {611, "611 - Prestação de serviço em outro município - iss mensal sem retenção na fonte"},
    {612, "612 - Prestação de serviço em outro município - iss mensal com retenção na fonte"},
    {613, "613 - Prestação de serviço em outro município - iss mensal devido no local da prestaçâo"},
    {615, "615 - Prestação de serviço em outro município - devido em outro município - semretenção na fonte"},
    {621, "621 - Construção civil - outro município - iss mensal sem retenção na fonte"},
    {622, "622 - Construção civil - em outro município - iss mensal com retenção na fonte"},
    {701, "701 - Operação imune, isenta ou não tributada (Simples Nacional)"},
    {711, "711 - Prestação de serviço para o exterior - iss mensal sem retenção na fonte"},
    {712, "712 - Prestação de serviço para o exterior - iss mensal com retenção na fonte"},
    {901, "901 - ISS retido ou sujeito à substituição tributária devido no município"},
    {902, "902 - ISS retido ou sujeito à substituição tributária devido para outro município"},
    {911, "911 - Prestação de serviço não enquadrada nas situações anteriores - sem retenção"},
    {912, "912 - Prestação de serviço não enquadrada nas situações anteriores - com retenção"},
    {921, "921 - ISS a ser recolhido pelo prestador do serviço"},
    {931, "931 - Serviço imune, isento ou não tributado"},
    {951, "951 - ISS retido ou sujeito à substituição tributária no município (prestador optante pelo Simples Nacional)"},
    {952, "952 - ISS retido ou sujeito à substituição tributária, devido para outro município (prestador optante pelo Simples"},
    {971, "971 - ISS a ser recolhido pelo prestador do serviço (prestador optante pelo Simples Nacional)"},
    {981, "981 - Serviço imune, isento ou não tributado (prestador optante pelo Simples Nacional)"},
    {991, "991 - Nota Fiscal de Serviços Avulsa (ISS pago antecipadamente pelo prestador)"},
};

// Also ascending by number, as the search requires. The codes run from 1 to 14 without a gap, so 0
// or 15 gives an empty text.
constexpr Texto kRegimes[] = {
    {1, "1 - Microempresa municipal"},
    {2, "2 - Estimativa"},
    {3, "3 - Sociedade de profissionais"},
    {4, "4 - Cooperativa"},
    {5, "5 - Microempresário Individual (MEI)"},
    {6, "6 - Microempresário e Empresa de Pequeno Porte (ME EPP)"},
    {7, "7 - Lucro Real"},
    {8, "8 - Lucro Presumido"},
    {9, "9 - Simples Nacional"},
    {10, "10 - Imune"},
    {11, "11 - Empresa Individual de Resp. Limitada (EIRELI)"},
    {12, "12 - Empresa de Pequeno Porte (EPP)"},
    {13, "13 - Microempresário"},
    {14, "14 - Outros/Sem Vinculo"},
};

// Taking the table by reference to an array lets the compiler deduce its length N, so a row added
// to a table is searched without a count to update elsewhere. A pointer parameter would lose that
// length, and std::end would not compile.
template <std::size_t N>
std::string procurar(const Texto (&tabela)[N], int numero) {
  // Finds the first row whose number is not below the one asked for, halving the range at each
  // step. In a table out of order it could step past a row that exists. Were a number listed
  // twice, only the first of the two rows would be returned.
  const auto* p = std::lower_bound(std::begin(tabela), std::end(tabela), numero,
                                   [](const Texto& t, int n) { return t.numero < n; });
  // The row found may be just the next higher one, hence the equality test: 55 among the natures
  // stops at 58 and gives an empty string, while 58 gives its text. The end test must come first,
  // because a number above the last row, such as 1000, leaves p past the table, where it must not
  // be read.
  return p != std::end(tabela) && p->numero == numero ? p->texto : std::string();
}

}  // namespace

// An empty result means the number has no row, so a caller that needs something printed has to
// supply its own text.
std::string NaturezaOperacaoTextoImpresso(int numero) { return procurar(kNaturezas, numero); }
// The same number can mean different things in the two tables: 4 is "4 - Cooperativa" here and "4
// - Imune" among the natures, so the codes are not interchangeable.
std::string RegimeEspecialTributacaoTextoImpresso(int codigo) { return procurar(kRegimes, codigo); }

}  // namespace nfse
