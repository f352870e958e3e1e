/*
 * Pins the text codes, names and reading rules of event types, author kinds, document situations,
 * transport modes and distributed schemas. Values go out through the ToStr and ToNome functions
 * and come back through StrTo functions that report success in an ok flag, while schema names
 * throw instead. Event codes are not unique, so reading them goes through a registry of converters
 * keyed by document kind. That registry outlives a single test, which is why its size is compared
 * with an earlier count.
 */
#include "fiscal/codes/fscConversaoEventos.h"

#include <gtest/gtest.h>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/tests/TabelaTeste.h"

namespace fiscal {
namespace {

TEST(EventCodes, CodeAndNameOfEveryEventType) {
  // A row's position is the ordinal of its enumerator, so row 2 is what ordinal 2 must give:
  // "110111" and "Cancelamento". An enumerator inserted in the middle shifts all later rows. Rows
  // with an empty name still have a code.
  const std::pair<const char*, const char*> eventos[] = {
      {"-99999", "NaoMapeado"}, {"110110", "CCe"}, {"110111", "Cancelamento"},
      {"210200", "ManifDestConfirmacao"}, {"210210", "ManifDestCiencia"},
      {"210220", "ManifDestDesconhecimento"}, {"210240", "ManifDestOperNaoRealizada"},
      {"110112", "Encerramento"}, {"110113", "EPEC"}, {"110114", "InclusaoCondutor"},
      {"110160", "MultiModal"}, {"310620", "RegistroPassagem"},
      {"510620", "RegistroPassagemBRId"}, {"110140", "EPECNFe"}, {"610600", "RegistroCTe"},
      {"610501", "RegistroPassagemNFeCancelado"}, {"610550", "RegistroPassagemNFeRFID"},
      {"610601", "CTeCancelado"}, {"610611", "MDFeCancelado"}, {"990900", "VistoriaSuframa"},
      {"111500", "PedProrrog1"}, {"111501", "PedProrrog2"}, {"111502", "CanPedProrrog1"},
      {"111503", "CanPedProrrog2"}, {"411500", "EventoFiscoPP1"}, {"411501", "EventoFiscoPP2"},
      {"411502", "EventoFiscoCPP1"}, {"411503", "EventoFiscoCPP2"},
      {"610500", "RegistroPassagemNFe"}, {"990910", "ConfInternalizacao"},
      {"000000", "CTeAutorizado"}, {"610610", "MDFeAutorizado"}, {"610110", "PrestDesacordo"},
      {"110170", "GTV"}, {"310610", "MDFeAutorizado2"}, {"110115", "NaoEmbarque"},
      {"310611", "MDFeCancelado2"}, {"610614", "MDFeAutorizadoComCTe"},
      {"610510", "RegPasNfeProMDFe"}, {"610514", "RegPasNfeProMDFeCte"},
      {"610554", "RegPasAutMDFeComCte"}, {"610615", "CancelamentoMDFeAutComCTe"},
      {"790700", "AverbacaoExportacao"}, {"240130", "AutCteComplementar"},
      {"240131", "CancCteComplementar"}, {"240140", "CTeSubstituicao"},
      {"240150", "CTeAnulacao"}, {"240160", "LiberacaoEPEC"}, {"240170", "LiberacaoPrazoCanc"},
      {"440130", "AutorizadoRedespacho"}, {"440140", "AutorizadoRedespIntermed"},
      {"440150", "AutorizadoSubcontratacao"}, {"440160", "AutorizadoServMultimodal"},
      {"110112", "CancelamentoPorSubstituicao"}, {"110116", "AlteracaoPoltrona"},
      {"110180", ""}, {"110181", ""}, {"110115", ""}, {"240140", ""}, {"240150", ""},
      {"240170", ""}, {"110116", ""}, {"110117", "ExcessoBagagem"},
      {"310112", "EncerramentoFisco"}, {"110130", "ComprEntregaNFe"},
      {"110131", "CancComprEntregaNFe"}, {"110150", "AtorInteressadoNFe"},
      {"610130", "ComprEntregaCTe"}, {"610131", "CancComprEntregaCTe"}, {"110117", ""},
      {"110118", ""}, {"610111", "CancPrestDesacordo"}, {"110190", "InsucessoEntregaCTe"},
      {"110191", "CancInsucessoEntregaCTe"}};
  // ASSERT rather than EXPECT, because the loop below would read past the end of a shorter table.
  ASSERT_EQ(std::size(eventos), 74u);
  for (int i = 0; i < 74; ++i) {
    EXPECT_EQ(TpEventoToStr(static_cast<TfscTpEvento>(i)), eventos[i].first) << i;
    EXPECT_EQ(TpEventoToNome(static_cast<TfscTpEvento>(i)), eventos[i].second) << i;
  }
  // Both values write "110112", so the text alone cannot tell which one was meant; the reader
  // needs the document kind too.
  EXPECT_EQ(TpEventoToStr(teCancSubst), TpEventoToStr(teEncerramento));
  // Ordinal 73 is the last row, so 74 is the first value outside the table and gives empty text.
  EXPECT_EQ(TpEventoToStr(static_cast<TfscTpEvento>(74)), "");
}

// Accepts only "1". Its answers differ from those of conversorB for every input, so the registry
// test can tell which of the two ran.
TfscTpEvento conversorA(bool& ok, std::string_view s) {
  ok = s == "1";
  return ok ? teCCe : teNaoMapeado;
}
TfscTpEvento conversorB(bool& ok, std::string_view) {
  ok = true;
  return teCancelamento;
}

TEST(EventCodes, RegistryKeepsTheFirstConverterOfAKind) {
  const std::size_t antes = QuantidadeConversoresTpEvento();
  RegistrarStrToTpEvento(conversorA, "TesteDFe");
  // The kind differs from the one above only in case, so it counts as a duplicate and the first
  // converter stays.
  RegistrarStrToTpEvento(conversorB, "testedfe");
  EXPECT_EQ(QuantidadeConversoresTpEvento(), antes + 1);
  bool ok = false;
  EXPECT_EQ(StrToTpEventoPorDFe(ok, "1", "TESTEDFE"), teCCe);
  EXPECT_TRUE(ok);
  // conversorB would have accepted "2", so the rejection shows that it is not tried as a fallback
  // either.
  EXPECT_EQ(StrToTpEventoPorDFe(ok, "2", "testeDFe"), teNaoMapeado);
  EXPECT_FALSE(ok);
  // Set to true first, so that the false below must have been written by the call.
  ok = true;
  // "110111" is a known cancellation code, yet under "BPe" it stays unmapped: the code is not
  // looked up under another kind.
  EXPECT_EQ(StrToTpEventoPorDFe(ok, "110111", "BPe"), teNaoMapeado);
  EXPECT_FALSE(ok);
}

TEST(EventCodes, AuthorSituationModal) {
  verificarAmbosSentidos({caso("TipoAutor", TipoAutorToStr, StrToTipoAutor,
                               {{taEmpresaEmitente, "1"}, {taEmpresaDestinataria, "2"},
                                {taEmpresa, "3"}, {taFisco, "5"}, {taRFB, "6"}, {taOutros, "9"}})});
  bool ok = true;
  // "4" is a gap in the codes. The fallback equals the value for "1", so only ok separates a bad
  // code from a real one.
  EXPECT_EQ(StrToTipoAutor(ok, "4"), taEmpresaEmitente);
  EXPECT_FALSE(ok);
  const std::pair<const char*, TSituacaoDFe> situacoes[] = {
      {"1", snAutorizado}, {"2", snDenegado}, {"3", snCancelado}, {"4", snEncerrado}};
  for (const auto& [t, v] : situacoes) {
    EXPECT_EQ(StrToSituacaoDFe(ok, t), v);
    EXPECT_TRUE(ok);
  }
  EXPECT_EQ(StrToSituacaoDFe(ok, "5"), snAutorizado);
  EXPECT_FALSE(ok);
  const std::pair<const char*, TpcteModal> modais[] = {
      {"01", mdRodoviario}, {"02", mdAereo},       {"03", mdAquaviario},
      {"04", mdFerroviario}, {"05", mdDutoviario}, {"06", mdMultimodal}};
  for (const auto& [t, v] : modais) {
    EXPECT_EQ(StrToModal(ok, t), v);
    EXPECT_TRUE(ok);
  }
  // The leading zero is part of the code. "1" returns the same value as "01", but with ok false.
  EXPECT_EQ(StrToModal(ok, "1"), mdRodoviario);
  EXPECT_FALSE(ok);
}

// The version suffix and the "sch" prefix are both optional, and the case of the name itself is
// ignored. The prefix is matched in lower case only, so "SCHresNFe" is refused.
TEST(EventCodes, DistributedDocumentSchemas) {
  EXPECT_EQ(StrToSchemaDFe("resNFe_v1.01.xsd"), schresNFe);
  EXPECT_EQ(StrToSchemaDFe("procEventoNFe_v1.00.xsd"), schprocEventoNFe);
  EXPECT_EQ(StrToSchemaDFe("schresEvento"), schresEvento);
  EXPECT_EQ(StrToSchemaDFe("resNFe"), schresNFe);
  EXPECT_EQ(StrToSchemaDFe("RESNFE_v1.01.xsd"), schresNFe);
  EXPECT_EQ(StrToSchemaDFe("procGTVe_v4.00.xsd"), schprocGTVe);
  EXPECT_THROW(StrToSchemaDFe("SCHresNFe_v1.01.xsd"), ERUDaException);
  try {
    StrToSchemaDFe("resXYZ_v1.00.xsd");
    ADD_FAILURE();
  } catch (const ERUDaException& e) {
    // The message quotes the name after normalising: "resXYZ_v1.00.xsd" has lost its suffix and
    // gained "sch".
    EXPECT_STREQ(e.what(), "\"schresXYZ\" não é um valor TSchemaDFe válido.");
  }
}

}  // namespace
}  // namespace fiscal
