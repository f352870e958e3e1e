/*
 * Writes small NF-e status messages with the XML generator and validates them against the schema
 * files in the source tree. It covers both directions: generated documents that must pass, and
 * wrong values, broken XML or an absent schema that must give false and a message.
 */
#include "fiscal/util/ValidadorSchema.h"

#include <gtest/gtest.h>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/xml/fscGerador.h"
#include "platform/testing/caminhos.h"

namespace fiscal {
namespace {

// Ends in a slash because the tests append the schema's file name directly.
const std::string kPasta = testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/";
const char* const kNs = "http://www.portalfiscal.inf.br/nfe";

// Both values come from the caller so that a test can break one field and leave the rest valid.
// The opening group carries its attributes in the name, while the closing one is the bare name
// after a slash.
std::string pedidoStatus(const std::string& tpAmb, int cUF) {
  TGerador g;
  g.wGrupo(std::string("consStatServ xmlns=\"") + kNs + "\" versao=\"4.00\"");
  g.wCampo(tcStr, "FP03", "tpAmb", 1, 1, 1, tpAmb);
  g.wCampo(tcInt, "FP04", "cUF", 2, 2, 1, std::int64_t{cUF});
  g.wCampo(tcStr, "FP05", "xServ", 6, 6, 1, std::string("STATUS"));
  g.wGrupo("/consStatServ");
  return g.ArquivoFormatoXML;
}

TEST(SchemaValidation, WrittenStatusRequestIsValid) {
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(pedidoStatus("2", 35), kPasta + "consStatServ_v4.00.xsd", erros))
      << erros;
  EXPECT_EQ(erros, "");
}

TEST(SchemaValidation, InvalidDocumentsAreReported) {
  std::string erros;
  // "3" has the right length, so the generator's limits admit it and the refusal comes from the
  // schema's list of values.
  EXPECT_FALSE(ValidarXMLComSchema(pedidoStatus("3", 35), kPasta + "consStatServ_v4.00.xsd", erros));
  EXPECT_NE(erros.find("tpAmb"), std::string::npos) << erros;
  EXPECT_NE(erros.find("Linha 1: "), std::string::npos) << erros;
  EXPECT_FALSE(ValidarXMLComSchema(pedidoStatus("2", 99), kPasta + "consStatServ_v4.00.xsd", erros));
  EXPECT_NE(erros.find("cUF"), std::string::npos) << erros;
  // Neither element is closed, so this fails as XML before any schema rule applies.
  EXPECT_FALSE(ValidarXMLComSchema("<consStatServ><tpAmb>", kPasta + "consStatServ_v4.00.xsd", erros));
  EXPECT_NE(erros, "");
  // The document is valid here; a schema that cannot be loaded must also end in false with a
  // message.
  EXPECT_FALSE(ValidarXMLComSchema(pedidoStatus("2", 35), kPasta + "nao_existe.xsd", erros));
  EXPECT_NE(erros, "");
}

// The fiscal date-time with its offset matches the schema's UTC date-time pattern.
TEST(SchemaValidation, FiscalDateTimeWithOffsetPassesTheAnswerSchema) {
  // The setting is shared by the whole process, so it is copied here and put back at the end for
  // later tests.
  TTimeZoneConf salvo;
  salvo.Assign(TimeZoneConfGlobal());
  TTimeZoneConf pcn;
  pcn.setModoDeteccao(tzPCN);
  TimeZoneConfGlobal().Assign(pcn);
  // The first date falls in summer time and gives -02:00, the second gives -03:00, so both offsets
  // meet the pattern.
  for (const rtl::DateTime& quando :
       {rtl::DateTime{{2018, 12, 1}, {10, 0, 0, 0}}, rtl::DateTime{{2024, 6, 1}, {23, 59, 59, 0}}}) {
    TGerador g;
    g.wGrupo(std::string("retConsStatServ xmlns=\"") + kNs + "\" versao=\"4.00\"");
    g.wCampo(tcStr, "FR03", "tpAmb", 1, 1, 1, std::string("2"));
    g.wCampo(tcStr, "FR04", "verAplic", 1, 20, 1, std::string("SP_NFE_PL009_V4"));
    g.wCampo(tcInt, "FR05", "cStat", 3, 3, 1, std::int64_t{107});
    g.wCampo(tcStr, "FR06", "xMotivo", 1, 255, 1, std::string("Serviço em Operação"));
    g.wCampo(tcInt, "FR07", "cUF", 2, 2, 1, std::int64_t{35});
    // The length is fixed: ten characters of date, the T, eight of time and six of offset make 25.
    g.wCampo(tcStr, "FR08", "dhRecbto", 25, 25, 1, DataHoraComFusoUF(35, quando));
    g.wGrupo("/retConsStatServ");
    std::string erros;
    EXPECT_TRUE(ValidarXMLComSchema(g.ArquivoFormatoXML, kPasta + "retConsStatServ_v4.00.xsd", erros))
        << erros << g.ArquivoFormatoXML;
    // An alert would mean that a field broke the limits given to wCampo.
    EXPECT_TRUE(g.ListaDeAlertas.empty());
  }
  TimeZoneConfGlobal().Assign(salvo);
}

}  // namespace
}  // namespace fiscal
