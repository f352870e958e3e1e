#include "fiscal/nfe/fscNFeW.h"

#include <gtest/gtest.h>

#include "fiscal/nfe/tests/NotaTeste.h"

namespace fiscal {
namespace {

using namespace teste;

void EsperarValida(TNFe& n, const char* caso = "") {
  std::vector<std::string> alertas;
  const std::string xml = Escrever(n, &alertas);
  EXPECT_TRUE(alertas.empty()) << caso << "\n" << Juntar(alertas);
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(xml, kSchemaNFe, erros)) << caso << "\n" << erros << "\n" << xml;
}

TEST(NFeW, NotaBaseValidaNoSchema) {
  TNFe n = NotaBase();
  EsperarValida(n);
}

}  // namespace
}  // namespace fiscal
