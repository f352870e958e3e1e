// A program that uses only the event-converter registry, linked on its own: no symbol of
// the NF-e conversion unit is named here, so only the library can bring its converter in.
#include <gtest/gtest.h>

#include "fiscal/codes/fscConversaoEventos.h"

namespace fiscal {
namespace {

TEST(EventRegistryAlone, HasTheNFeConverterWithoutNamingIt) {
  bool ok = false;
  EXPECT_EQ(StrToTpEventoPorDFe(ok, "110110", "NFe"), teCCe);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTpEventoPorDFe(ok, "110111", "nfe"), teCancelamento);
  EXPECT_TRUE(ok);
  EXPECT_GE(QuantidadeConversoresTpEvento(), 1u);
  EXPECT_EQ(StrToTpEventoPorDFe(ok, "110110", "CTe"), teNaoMapeado);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace fiscal
