#include <gtest/gtest.h>

#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "fiscal/util/ValidadorSchema.h"

namespace {
using namespace fiscal;
using fiscal_teste::AmbienteNFe;
using fiscal_teste::Falha;

const std::string kSchemas = std::string(FISCAL_SCHEMAS_DIR) + "/nfe/PL_009_V4/";

void SemErrosNaAutoridade(const AmbienteNFe& a) {
  for (const auto* s : {&a.estado, &a.svcan, &a.svcrs, &a.an})
    for (const auto& e : s->Erros()) ADD_FAILURE() << s->Nome() << ": " << e;
}

TEST(StatusServico, EmOperacaoEAjustaAEsperaPeloTempoMedio) {
  AmbienteNFe a;
  a.estado.TMed = 3;
  a.nfe.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
  TNFeStatusServico& s = a.nfe.WebServices().StatusServico;
  ASSERT_TRUE(s.Executar());
  EXPECT_EQ(s.cStat, 107);
  EXPECT_EQ(s.Retorno.verAplic, "SP-TESTE");
  EXPECT_EQ(a.nfe.Configuracoes().WebServices().AguardarConsultaRet, 3000u);
  EXPECT_EQ(a.nfe.Status(), stIdle);
  EXPECT_EQ(a.estado.Contar("NFeStatusServico4"), 1);
  SemErrosNaAutoridade(a);
}

TEST(Envio, SincronoAutorizaGuardaONfeProcValido) {
  AmbienteNFe a;
  NotaFiscal& n = a.NovaNota(1001);
  ASSERT_TRUE(a.nfe.Enviar("1", false, true));
  EXPECT_EQ(n.cStat(), 100);
  EXPECT_TRUE(n.Confirmada());
  EXPECT_FALSE(n.NFe().procNFe.nProt.empty());
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(n.XMLOriginal(), kSchemas + "procNFe_v4.00.xsd", erros)) << erros;
  const std::string arquivo = n.CalcularNomeArquivoCompleto();
  ASSERT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
  EXPECT_EQ(testing_support::readFile(arquivo), n.XMLOriginal());
  EXPECT_EQ(a.estado.Contar("NFeRetAutorizacao4"), 0);
  SemErrosNaAutoridade(a);
}

}  // namespace
