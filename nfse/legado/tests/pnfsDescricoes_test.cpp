/*
 * Checks the Portuguese captions for the operation nature, the special tax regime, the ISS
 * retention and the yes/no value. The caption functions go one way, from a value to display text,
 * and report no flag: a value without a caption gives an empty string. Only the nature takes a
 * provider, since some of its texts depend on it. Texts are compared exactly, with accents, case
 * and punctuation, so a caption changed in the converter must be changed here too, in the same
 * character encoding.
 */
#include <gtest/gtest.h>

#include <string>

#include "nfse/legado/pnfsConversao.h"

namespace nfse::legado {
namespace {

// proNenhum selects the general texts, without any provider's replacements. The number in a
// caption cannot be worked out from the enumerator: no51 shows 5.1 and no61 shows 6.1, but no52
// shows 9, no59 shows 7 and no69 shows 8. The captions therefore have to be listed value by value.
TEST(DescricoesLegado, NaturezaDaOperacao) {
  struct Caso {
    TnfseNaturezaOperacao n;
    const char* texto;
  };
  // The 62 rows with text and the 33 named rows without make 95, which agrees with no991 having
  // ordinal 94 when counting from 0. A nature added to the enumeration needs its own row, even if
  // it has no caption. The last row uses 200, well past that ordinal, to check that an unknown
  // value also gives empty text.
  const Caso casos[] = {
      {no1, "1 - Tributação no município"},
      {no2, "2 - Tributação fora do município"},
      {no3, "3 - Isenção"},
      {no4, "4 - Imune"},
      {no5, "5 - Exigibilidade susp. por decisão judicial"},
      {no6, "6 - Exigibilidade susp. por proced. adm."},
      {no51, "5.1 - Tributacao No Municipio com retenção de ISS"},
      {no52, "9 - Tributacao No Municipio Sem Retenção de ISS"},
      {no58, "5.8 - Não tributável"},
      {no59, "7 - Simples Nacional (Dentro Estado)"},
      {no61, "6.1 - Tributacao No Municipio Com Retenção de ISS"},
      {no62, "6.2 - Tributacao No Municipio Sem Retenção de ISS"},
      {no63, "6.3 - Tributação fora do municipio com retenção de ISS"},
      {no64, "6.4 - Tributacao fora do municipio sem retenção de ISS"},
      {no68, "6.8 - Não tributável"},
      {no69, "8 - Simples Nacional (Fora Estado)"},
      {no78, "7.8 - Não tributável"},
      {no79, "7.9 - Imposto recolhido pelo regime único de arrecadação"},
      {no101, "101 - ISS devido no município"},
      {no103, "103 - ISENTO"},
      {no106, "106 - ISS FIXO"},
      {no107, "107 - ISS devido para o Municipio (Simples Nacional)"},
      {no108, "108 - ISS devido para outro Muinicipio (Simples Nacional)"},
      {no110, "110 - ISS retido pelo tomador devido para outros municipios (Simples Nacional)"},
      {no111, "111 - ISS RECOLHIDO NO PROJETO"},
      {no112, "112 - ISS NÃO TRIBUTÁVEL"},
      {no113, "113 - Nota Eletronica Avulsa"},
      {no114, "114 - ISS devido para origem prestado outro Município"},
      {no115, "115 - ISS devido para municipio, prestado em outro municipio"},
      {no121, "121 - ISS Fixo (Sociedade de Profissionais)"},
      {no201, "201 - ISS retido pelo tomador ou intermediário do serviço"},
      {no301, "301 - Operação imune, isenta ou não tributada"},
      {no501, "501 - ISS devido no município (Simples Nacional)"},
      {no511, "511 - Prestação de serviço no município - iss mensal sem retenção na fonte"},
      {no512, "512 - Prestação de serviço no município - iss mensal com retenção na fonte"},
      {no515, "515 - Prestação de serviço iss distribuido por rateio com retenção na fonte"},
      {no521, "521 - Construção civil - no município - iss mensal sem retenção na fonte"},
      {no522, "522 - Construção civil - no município - iss mensal com retenção na fonte"},
      {no539, "539 - Prestacao de serviço - recolhimento antecipado"},
      {no541, "541 - MEI (Simples Nacional)"},
      {no549, "549 - Prestacao de serviço - isento ou imune - nao tributavel"},
      {no601, "601 - ISS retido pelo tomador ou intermediário do serviço (Simples Nacional)"},
      {no611, "611 - Prestação de serviço em outro município - iss mensal sem retenção na fonte"},
      {no612, "612 - Prestação de serviço em outro município - iss mensal com retenção na fonte"},
      {no613, "613 - Prestação de serviço em outro município - iss mensal devido no local da prestaçâo"},
      {no615, "615 - Prestação de serviço em outro município - devido em outro município - semretenção na fonte"},
      {no621, "621 - Construção civil - outro município - iss mensal sem retenção na fonte"},
      {no622, "622 - Construção civil - em outro município - iss mensal com retenção na fonte"},
      {no701, "701 - Operação imune, isenta ou não tributada (Simples Nacional)"},
      {no711, "711 - Prestação de serviço para o exterior - iss mensal sem retenção na fonte"},
      {no712, "712 - Prestação de serviço para o exterior - iss mensal com retenção na fonte"},
      {no901, "901 - ISS retido ou sujeito à substituição tributária devido no município"},
      {no902, "902 - ISS retido ou sujeito à substituição tributária devido para outro município"},
      {no911, "911 - Prestação de serviço não enquadrada nas situações anteriores - sem retenção"},
      {no912, "912 - Prestação de serviço não enquadrada nas situações anteriores - com retenção"},
      {no921, "921 - ISS a ser recolhido pelo prestador do serviço"},
      {no931, "931 - Serviço imune, isento ou não tributado"},
      {no951, "951 - ISS retido ou sujeito à substituição tributária no município (prestador optante pelo Simples Nacional)"},
      {no952, "952 - ISS retido ou sujeito à substituição tributária, devido para outro município (prestador optante pelo Simples"},
      {no971, "971 - ISS a ser recolhido pelo prestador do serviço (prestador optante pelo Simples Nacional)"},
      {no981, "981 - Serviço imune, isento ou não tributado (prestador optante pelo Simples Nacional)"},
      {no991, "991 - Nota Fiscal de Serviços Avulsa (ISS pago antecipadamente pelo prestador)"},
      // No text: the form hides the caption.
      {no0, ""},   {no7, ""},   {no8, ""},   {no9, ""},   {no10, ""},  {no11, ""},  {no12, ""},
      {no13, ""},  {no14, ""},  {no15, ""},  {no17, ""},  {no18, ""},  {no50, ""},  {no53, ""},
      {no54, ""},  {no55, ""},  {no56, ""},  {no57, ""},  {no60, ""},  {no65, ""},  {no66, ""},
      {no67, ""},  {no70, ""},  {no71, ""},  {no72, ""},  {no102, ""}, {no104, ""}, {no105, ""},
      {no109, ""}, {no116, ""}, {no117, ""}, {no118, ""}, {no551, ""},
      {static_cast<TnfseNaturezaOperacao>(200), ""},
  };
  // A failure prints the ordinal, not the code: a wrong text for no17 is reported as 16.
  for (const auto& c : casos) EXPECT_EQ(NaturezaOperacaoDescricao(c.n, proNenhum), c.texto) << int(c.n);
}

// Two providers print their own texts for three natures; every other nature prints alike.
TEST(DescricoesLegado, NaturezaPorProvedor) {
  struct Caso {
    TnfseNaturezaOperacao n;
    TnfseProvedor p;
    const char* texto;
  };
  // Each replaced text is set beside the same nature under another provider, to show that the
  // replacement stays with its own provider. proThema exchanges the retention wording of no63 and
  // no64: its 6.3 is without retention and its 6.4 with it, the reverse of the general texts. no1
  // and no512 check that these two providers keep the general text elsewhere.
  const Caso casos[] = {
      {no63, proThema, "6.3 - Tributação fora do municipio sem retenção de ISS"},
      {no63, proPublica, "6.3 - Tributação fora do municipio com retenção de ISS"},
      {no64, proThema, "6.4 - Tributacao fora do municipio com retenção de ISS"},
      {no64, proGINFES, "6.4 - Tributacao fora do municipio sem retenção de ISS"},
      {no511, proPublica, "511 - ISS devido para outro município (Simples Nacional)"},
      {no511, proThema, "511 - Prestação de serviço no município - iss mensal sem retenção na fonte"},
      {no1, proThema, "1 - Tributação no município"},
      {no512, proPublica, "512 - Prestação de serviço no município - iss mensal com retenção na fonte"},
  };
  // Prints the ordinals of both nature and provider, because the same nature appears in several
  // rows.
  for (const auto& c : casos) EXPECT_EQ(NaturezaOperacaoDescricao(c.n, c.p), c.texto) << int(c.n) << ' ' << int(c.p);
}

TEST(DescricoesLegado, RegimeRetencaoESimNao) {
  // The position in the array is the ordinal of the regime, and the number at the start of each
  // caption repeats it. A regime inserted in the middle would shift the later captions and fail
  // from that point on. The empty sixteenth entry belongs to ordinal 15, which is past the last
  // regime.
  const char* const regimes[] = {"0 - Nenhum",
                                 "1 - Microempresa municipal",
                                 "2 - Estimativa",
                                 "3 - Sociedade de profissionais",
                                 "4 - Cooperativa",
                                 "5 - Microempresário Individual (MEI)",
                                 "6 - Microempresário e Empresa de Pequeno Porte (ME EPP)",
                                 "7 - Lucro Real",
                                 "8 - Lucro Presumido",
                                 "9 - Simples Nacional",
                                 "10 - Imune",
                                 "11 - Empresa Individual de Resp. Limitada (EIRELI)",
                                 "12 - Empresa de Pequeno Porte (EPP)",
                                 "13 - Microempresário",
                                 "14 - Outros/Sem Vinculo",
                                 ""};
  // Runs to 15 inclusive on purpose: 0 to 14 are the regimes, and 15 checks that a value outside
  // them gives empty text. The bound and the array have to grow together, or the loop would read
  // past the end.
  for (int r = 0; r <= 15; ++r)
    EXPECT_EQ(RegimeEspecialTributacaoDescricao(static_cast<TnfseRegimeEspecialTributacao>(r)), regimes[r]) << r;
  // These captions take no provider, so their number is not always the code that gets written. For
  // proAdm, stRetencao is written as 0 and stNormal as 1, yet the captions still start with 1 and
  // 2. Code that needs the transmitted value must call SituacaoTributariaToStr, not cut it from
  // the caption.
  EXPECT_EQ(SituacaoTributariaDescricao(stRetencao), "1 - Sim");
  EXPECT_EQ(SituacaoTributariaDescricao(stNormal), "2 - Não");
  EXPECT_EQ(SituacaoTributariaDescricao(stSubstituicao), "3 - Substituição");
  // One past stSubstituicao, so the result is empty and not the text of a neighbouring value.
  EXPECT_EQ(SituacaoTributariaDescricao(static_cast<TnfseSituacaoTributaria>(3)), "");
  // Unlike the other captions, these carry no leading number, although SimNaoToStr writes 1 and 2
  // for the same values.
  EXPECT_EQ(SimNaoDescricao(snSim), "Sim");
  EXPECT_EQ(SimNaoDescricao(snNao), "Não");
  EXPECT_EQ(SimNaoDescricao(static_cast<TnfseSimNao>(2)), "");
}

}  // namespace
}  // namespace nfse::legado
