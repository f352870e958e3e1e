// The common coding of the provider converters and their descriptions.
#include <gtest/gtest.h>

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"

namespace nfse {
namespace {

// inst is declared before c, so its folder exists when c is prepared and outlives it. p()
// dereferences the provider with no check; the constructor sets the municipality code before a
// test can reach it.
struct ComProvider {
  nfse_teste::Instalacao inst;
  TRUDaNFSeX c;
  ComProvider() {
    nfse_teste::Preparar(c, inst.dir.path());
    c.Configuracoes().Geral().setCodigoMunicipio(1505304);
  }
  TRUDaNFSeXProvider& p() { return *c.Provider(); }
};

TEST(ConversoresProvider, TabelasComuns) {
  ComProvider k;
  auto& p = k.p();
  // Starting at false, ok passes the first check only if the call sets it. It is separate from the
  // value: "S" answers snSim and still clears it.
  bool ok = false;
  EXPECT_EQ(p.StrToSimNao(ok, ""), snNao);
  EXPECT_TRUE(ok);
  EXPECT_EQ(p.StrToSimNao(ok, "S"), snSim);
  EXPECT_FALSE(ok);
  EXPECT_EQ(p.StrToTributacao(ok, "t"), ttTributavel);
  EXPECT_TRUE(ok);
  // Two values share the empty text, so reading "" back gives rtNenhum for both.
  EXPECT_EQ(p.ResponsavelRetencaoToStr(rtPrestador), "");
  EXPECT_EQ(p.ResponsavelRetencaoToStr(rtNenhum), "");
  EXPECT_EQ(p.StrToResponsavelRetencao(ok, ""), rtNenhum);
  EXPECT_EQ(p.StrToTipoDeducao(ok, "3"), tdPercentual);
  EXPECT_EQ(p.RegimeEspecialTributacaoToStr(retFixo), "");
  EXPECT_EQ(p.RegimeEspecialTributacaoToStr(retOutros), "14");
  EXPECT_EQ(p.CondicaoPagToStr(cpCartaoDebito), "4");
  EXPECT_EQ(p.StrToTipoRPS(ok, "0"), trNone);
}

TEST(ConversoresProvider, DescricaoDaNaturezaDaOperacao) {
  ComProvider k;
  auto& p = k.p();
  // The number in the text need not be the enumerator's: no52 reads "9 - ...".
  struct Caso {
    TnfseNaturezaOperacao v;
    const char* texto;
  } casos[] = {{no0, ""},
               {no1, "1 - Tributação no município"},
               {no52, "9 - Tributacao No Municipio Sem Retenção de ISS"},
               {no59, "7 - Simples Nacional (Dentro Estado)"},
               {no69, "8 - Simples Nacional (Fora Estado)"},
               {no114, "104 - ISS devido para origem prestado outro Município"},
               {no7, ""},
               {no991, "991 - Nota Fiscal de Serviços Avulsa (ISS pago antecipadamente pelo prestador)"}};
  for (const auto& c : casos) EXPECT_EQ(p.NaturezaOperacaoDescricao(c.v), c.texto) << static_cast<int>(c.v);
  int comTexto = 0;
// Adds 1 for each listed n whose no##n has a text, so a description lost or gained changes the
// total.
#define NFSE_CONTA_NATUREZA(n) comTexto += p.NaturezaOperacaoDescricao(no##n).empty() ? 0 : 1;
  NFSE_NATUREZAS(NFSE_CONTA_NATUREZA)
#undef NFSE_CONTA_NATUREZA
  EXPECT_EQ(comTexto, 62);
}

}  // namespace
}  // namespace nfse
