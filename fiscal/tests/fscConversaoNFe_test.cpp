/*
 * Pins the NF-e conversions: plain code tables, the links from layout to service and schema,
 * version numbers, printed descriptions and event codes. Layouts map to a service name and a
 * schema, and the schema in turn to its text, so those three lookups are checked together row by
 * row. Reading a version from a number picks a nearby known version instead of failing. The event
 * test relies on the NF-e converter already being in the registry shared by all document kinds.
 */
#include "fiscal/codes/fscConversaoNFe.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fiscal/tests/TabelaTeste.h"

namespace fiscal {
namespace {

TEST(NFeCodes, EveryEntryConvertsBothWays) {
  // Holds only types whose texts are unique, so each can be read back to the value that wrote it.
  // Widths differ by type and matter: TpAto uses "08", while FinalidadeNFe uses a bare "1".
  verificarAmbosSentidos({
      caso("FinalidadeNFe", FinalidadeNFeToStr, StrToFinalidadeNFe,
           {{fnNormal, "1"}, {fnComplementar, "2"}, {fnAjuste, "3"}, {fnDevolucao, "4"}}),
      caso("ModeloDF", ModeloDFToStr, StrToModeloDF, {{moNFe, "55"}, {moNFCe, "65"}}),
      caso("TipoOperacao", TipoOperacaoToStr, StrToTipoOperacao,
           {{toVendaConcessionaria, "1"}, {toFaturamentoDireto, "2"}, {toVendaDireta, "3"},
            {toOutros, "0"}}),
      caso("CondicaoVeiculo", CondicaoVeiculoToStr, StrToCondicaoVeiculo,
           {{cvAcabado, "1"}, {cvInacabado, "2"}, {cvSemiAcabado, "3"}}),
      caso("TipoArma", TipoArmaToStr, StrToTipoArma, {{taUsoPermitido, "0"}, {taUsoRestrito, "1"}}),
      caso("IndEscala", IndEscalaToStr, StrToIndEscala,
           {{ieRelevante, "S"}, {ieNaoRelevante, "N"}, {ieNenhum, ""}}),
      caso("ModalidadeFrete", ModalidadeFreteToStr, StrToModalidadeFrete,
           {{mfContaEmitente, "0"}, {mfContaDestinatario, "1"}, {mfContaTerceiros, "2"},
            {mfProprioRemetente, "3"}, {mfProprioDestinatario, "4"}, {mfSemFrete, "9"}}),
      caso("Autorizacao", AutorizacaoToStr, StrToAutorizacao, {{taNaoPermite, "0"}, {taPermite, "1"}}),
      caso("IndIntermed", IndIntermedToStr, StrToIndIntermed,
           {{iiSemOperacao, ""}, {iiOperacaoSemIntermediador, "0"}, {iiOperacaoComIntermediador, "1"}}),
      caso("TpAto", TpAtoToStr, StrToTpAto,
           {{taNenhum, ""}, {taTermoAcordo, "08"}, {taRegimeEspecial, "10"},
            {taAutorizacaoEspecifica, "12"}}),
      caso("IndImport", IndImportToStr, StrToIndImport, {{iiNacional, "0"}, {iiImportado, "1"}}),
      caso("MotRedAdRem", MotRedAdRemToStr, StrToMotRedAdRem,
           {{motTranspColetivo, "1"}, {motOutros, "9"}}),
  });
  // Versions are checked in the writing direction only. The QR code version is written as a single
  // digit, the document version with two decimals.
  EXPECT_EQ(VersaoQrCodeToStr(veqr000), "0");
  EXPECT_EQ(VersaoQrCodeToStr(veqr100), "1");
  EXPECT_EQ(VersaoQrCodeToStr(veqr200), "2");
  EXPECT_EQ(VersaoDFToStr(ve200), "2.00");
  EXPECT_EQ(VersaoDFToStr(ve300), "3.00");
  EXPECT_EQ(VersaoDFToStr(ve310), "3.10");
  EXPECT_EQ(VersaoDFToStr(ve400), "4.00");
}

TEST(NFeCodes, ServicesAndSchemas) {
  // Two relations here are many to one: three layouts share the service "RecepcaoEvento" with
  // schema schenvEvento, and both LayNfeRecepcao and LayNfeAutorizacao use schNfe. A schema
  // therefore does not identify its layout.
  const std::tuple<TLayOut, const char*, TSchemaNFe, const char*> servicos[] = {
      {LayNfeRecepcao, "NfeRecepcao", schNfe, "Nfe"},
      {LayNfeRetRecepcao, "NfeRetRecepcao", schconsReciNFe, "consReciNFe"},
      {LayNfeCancelamento, "NfeCancelamento", schcancNFe, "cancNFe"},
      {LayNfeInutilizacao, "NfeInutilizacao", schInutNFe, "InutNFe"},
      {LayNfeConsulta, "NfeConsultaProtocolo", schconsSitNFe, "consSitNFe"},
      {LayNfeStatusServico, "NfeStatusServico", schconsStatServ, "consStatServ"},
      {LayNfeCadastro, "NfeConsultaCadastro", schconsCad, "consCad"},
      {LayNFeCCe, "RecepcaoEvento", schenvEvento, "envEvento"},
      {LayNFeEvento, "RecepcaoEvento", schenvEvento, "envEvento"},
      {LayNFeEventoAN, "RecepcaoEvento", schenvEvento, "envEvento"},
      {LayNFeConsNFeDest, "NfeConsultaDest", schconsNFeDest, "consNFeDest"},
      {LayNFeDownloadNFe, "NfeDownloadNF", schdownloadNFe, "downloadNFe"},
      {LayNfeAutorizacao, "NfeAutorizacao", schNfe, "Nfe"},
      {LayNfeRetAutorizacao, "NfeRetAutorizacao", schretEnviNFe, "retEnviNFe"},
      {LayAdministrarCSCNFCe, "AdministrarCSCNFCe", schadmCscNFCe, "admCscNFCe"},
      {LayDistDFeInt, "NFeDistribuicaoDFe", schdistDFeInt, "distDFeInt"},
      {LayNFCeEPEC, "EventoEPEC", scheventoEPEC, "eventoEPEC"}};
  for (const auto& [layout, nome, schema, texto] : servicos) {
    EXPECT_EQ(LayOutToServico(layout), nome);
    EXPECT_EQ(LayOutToSchemaNFe(layout), schema);
    EXPECT_EQ(SchemaNFeToStr(schema), texto);
    bool ok = false;
    const TLayOut lido = ServicoToLayOut(ok, nome);
    EXPECT_TRUE(ok);
    // Reading this service name can return only one of the three layouts that write it, so the
    // round trip is skipped for them. Which one it returns is fixed after the loop.
    if (std::string(nome) != "RecepcaoEvento") {
      EXPECT_EQ(lido, layout) << nome;
    }
  }
  bool ok = false;
  // Of the three candidates the reader settles on LayNFeEventoAN, and it ignores case. Code that
  // needs LayNFeCCe or LayNFeEvento cannot recover it from the service name.
  EXPECT_EQ(ServicoToLayOut(ok, "recepcaoevento"), LayNFeEventoAN);
  EXPECT_TRUE(ok);
  // The fallback is itself a usable layout, so ok is the only sign that the name was unknown.
  EXPECT_EQ(ServicoToLayOut(ok, "Outro"), LayNfeRecepcao);
  EXPECT_FALSE(ok);
  // A layout outside the table gives the error schema, which has a printable text of its own.
  EXPECT_EQ(LayOutToSchemaNFe(static_cast<TLayOut>(40)), schErro);
  EXPECT_EQ(SchemaNFeToStr(schErro), "Erro");
  // The event name is "e" followed by the event code, so schEnvEPEC gives "e110140". It is
  // separate from the SchemaNFeToStr text: schcancNFe is "cancNFe" there and "e110111" here.
  const std::pair<TSchemaNFe, const char*> eventos[] = {
      {schEnvCCe, "e110110"}, {schcancNFe, "e110111"}, {schCancSubst, "e110112"},
      {schEnvEPEC, "e110140"}, {schPedProrrog1, "e111500"}, {schPedProrrog2, "e111501"},
      {schCanPedProrrog1, "e111502"}, {schCanPedProrrog2, "e111503"},
      {schManifDestConfirmacao, "e210200"}, {schManifDestCiencia, "e210210"},
      {schManifDestDesconhecimento, "e210220"}, {schManifDestOperNaoRealizada, "e210240"},
      {schCompEntrega, "e110130"}, {schCancCompEntrega, "e110131"},
      {schAtorInteressadoNFe, "e110150"}};
  for (const auto& [schema, nome] : eventos) EXPECT_EQ(SchemaEventoToNome(schema), nome);
  // A schema that does not belong to an event has no event name.
  EXPECT_EQ(SchemaEventoToNome(schNfe), "");
  EXPECT_EQ(SchemaNFeToStr(schAtorInteressadoNFe), "AtorInteressadoNFe");
}

TEST(NFeCodes, VersionsAndPrefixes) {
  bool ok = false;
  // Numbers below the first version are lifted to 2.00. Above that the result is the highest known
  // version not exceeding the input: 3.05 gives 3.00, 3.99 gives 3.10 and 4.5 gives 4.00.
  EXPECT_EQ(DblToVersaoDF(ok, 1.0), ve200);
  EXPECT_TRUE(ok);
  EXPECT_EQ(DblToVersaoDF(ok, 3.05), ve300);
  // The lower bound is inclusive, so exactly 3.1 already counts as 3.10.
  EXPECT_EQ(DblToVersaoDF(ok, 3.1), ve310);
  EXPECT_EQ(DblToVersaoDF(ok, 3.99), ve310);
  EXPECT_EQ(DblToVersaoDF(ok, 4.0), ve400);
  EXPECT_EQ(DblToVersaoDF(ok, 4.5), ve400);
  // NaN compares false with every number, yet the outcome is still defined: the lowest version,
  // with ok true. A caller cannot use ok here to detect a bad number.
  EXPECT_EQ(DblToVersaoDF(ok, std::nan("")), ve200);
  EXPECT_TRUE(ok);
  EXPECT_DOUBLE_EQ(VersaoDFToDbl(ve310), 3.10);
  EXPECT_DOUBLE_EQ(VersaoQrCodeToDbl(veqr200), 2);
  EXPECT_DOUBLE_EQ(VersaoQrCodeToDbl(veqr000), 0);
  EXPECT_EQ(ModeloDFToPrefixo(moNFCe), "NFCe");
  EXPECT_EQ(ModeloDFToPrefixo(moNFe), "NFe");
}

TEST(NFeCodes, DanfeDescriptions) {
  EXPECT_EQ(RestricaoVeiculoToDescricao(1), "1-ALIENAÇÃO FIDUCIÁRIA");
  // Known codes print as code, dash and text. Unknown ones print the code directly against the
  // "not defined" text, with no dash, and the expected strings fix that exact form.
  EXPECT_EQ(RestricaoVeiculoToDescricao(5), "5NÃO DEFINIDO");
  EXPECT_EQ(CorDENATRANToDescricao("07"), "07-GRENÁ");
  // With an empty code there is nothing to put in front, so only the text remains.
  EXPECT_EQ(CorDENATRANToDescricao(""), "NÃO DEFINIDA");
  EXPECT_EQ(CorDENATRANToDescricao("99"), "99NÃO DEFINIDA");
  EXPECT_EQ(CondicaoVeiculoToDescricao(cvSemiAcabado), "3-SEMI-ACABADO");
  EXPECT_EQ(VINToDescricao("R"), "R-REMARCADO");
  // Unlike the letter codes read by the converters, this lookup is case-sensitive, and an unknown
  // value is not echoed.
  EXPECT_EQ(VINToDescricao("r"), "NÃO DEFINIDA");
  // A known species is padded to two digits, so 5 prints "05"; the unknown 8 below prints without
  // padding.
  EXPECT_EQ(EspecieVeiculoToDescricao(5), "05-TRAÇÃO");
  EXPECT_EQ(EspecieVeiculoToDescricao(8), "8NÃO DEFINIDA");
  EXPECT_EQ(TipoVeiculoToDescricao(26), "26-MOTOR-CASA");
  EXPECT_EQ(TipoVeiculoToDescricao(30), "30NÃO DEFINIDO");
  EXPECT_EQ(TipoCombustivelToDescricao("18"), "18-GASOLINA/ELÉTRICO");
  EXPECT_EQ(TipoCombustivelToDescricao("X"), "XNÃO DEFINIDO");
  EXPECT_EQ(TipoOperacaoToDescricao(toOutros), "0-OUTROS");
  EXPECT_EQ(TipoArmaToDescricao(taUsoRestrito), "1-USO RESTRITO");
  // The wording depends on the layout version as well as the code: from the same value, 4.00
  // prints REMETENTE and 3.10 prints EMITENTE. The caller must pass the version of the document
  // being printed.
  EXPECT_EQ(ModalidadeFreteToDescricao(mfContaEmitente, ve400), "0 - REMETENTE");
  EXPECT_EQ(ModalidadeFreteToDescricao(mfContaEmitente, ve310), "0 - EMITENTE");
  EXPECT_EQ(ModalidadeFreteToDescricao(mfContaDestinatario, ve400), "1 - DESTINATARIO");
  EXPECT_EQ(ModalidadeFreteToDescricao(mfContaDestinatario, ve200), "1 - DEST/REM");
  EXPECT_EQ(ModalidadeFreteToDescricao(mfSemFrete, ve400), "9 - SEM FRETE");
}

TEST(NFeCodes, EventConverterIsRegisteredUnderNFe) {
  // Settles codes that several event types share. "110112" is teCancSubst here, not
  // teEncerramento, and "110180" is teComprEntrega.
  const std::pair<const char*, TfscTpEvento> eventos[] = {
      {"-99999", teNaoMapeado}, {"110110", teCCe}, {"110111", teCancelamento},
      {"110112", teCancSubst}, {"110140", teEPECNFe}, {"111500", tePedProrrog1},
      {"111501", tePedProrrog2}, {"111502", teCanPedProrrog1}, {"111503", teCanPedProrrog2},
      {"210200", teManifDestConfirmacao}, {"210210", teManifDestCiencia},
      {"210220", teManifDestDesconhecimento}, {"210240", teManifDestOperNaoRealizada},
      {"610600", teRegistroCTe}, {"610614", teMDFeAutorizadoComCTe},
      {"790700", teAverbacaoExportacao}, {"990900", teVistoriaSuframa},
      {"990910", teConfInternalizacao}, {"110180", teComprEntrega},
      {"610554", teRegPasAutMDFeComCte}, {"610510", teRegPasNfeProMDFe},
      {"610615", teCancelamentoMDFeAutComCTe}, {"610610", teMDFeAutorizado},
      {"110130", teComprEntregaNFe}, {"110131", teCancComprEntregaNFe},
      {"110150", teAtorInteressadoNFe}, {"610130", teComprEntregaCTe},
      {"610131", teCancComprEntregaCTe}, {"610601", teCTeCancelado}};
  for (const auto& [codigo, evento] : eventos) {
    bool ok = false;
    EXPECT_EQ(StrToTpEventoNFe(ok, codigo), evento) << codigo;
    EXPECT_TRUE(ok);
    // Reset between the two paths, so the registry lookup has to report success by itself. The
    // kind is given in lower case because it is matched without regard to case.
    ok = false;
    EXPECT_EQ(StrToTpEventoPorDFe(ok, codigo, "nfe"), evento) << codigo;
    EXPECT_TRUE(ok);
  }
  bool ok = true;
  // "110113" is a code of the general event table, but the NF-e converter does not take it; the
  // EPEC event of this document kind is "110140".
  EXPECT_EQ(StrToTpEventoNFe(ok, "110113"), teNaoMapeado);
  EXPECT_FALSE(ok);
  const std::size_t antes = QuantidadeConversoresTpEvento();
  // Registering again is harmless: the kind is already present, so the count stays the same. The
  // lookups above ran before this call and so depend on an earlier registration.
  RegistrarConversaoNFe();
  EXPECT_EQ(QuantidadeConversoresTpEvento(), antes);
}

}  // namespace
}  // namespace fiscal
