/*
 * Pins down the texts that stand for the enumerated values and how those texts are read back. Most
 * readers take a flag by reference and return a value even when the text is unknown, so the tests
 * check value and flag together. The provider lookup has no flag and answers unknown names with
 * proNenhum. The remaining tests cover helpers that build a file name, cut an element out of XML
 * text, find a service description in a text file and translate country codes. The tests share no
 * state and can run in any order.
 */
#include "nfse/RUDaNFSeXConversao.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fiscal/tests/TabelaTeste.h"
#include "platform/testing/testing.h"

namespace nfse {
namespace {

using fiscal::caso;

// Each entry joins a writer and a reader of the same enumeration with pairs that must hold both
// ways. The rows are samples of the tables, so a new enumerator is not covered until a pair is
// added here.
TEST(ConversaoNFSe, TabelasFixasNosDoisSentidos) {
  // The empty text is a listed entry in some tables: regNenhum, timNenhum, tsNenhum and trpcNenhum
  // are all written as "". In the version table it is not listed, and the next test expects it to
  // be refused.
  fiscal::verificarAmbosSentidos({
      caso("versao", VersaoNFSeToStr, StrToVersaoNFSe,
           {{ve100, "1.00"}, {ve103, "1.03"}, {ve200, "2.00"}, {ve204, "2.04"}}),
      caso("tpConsulta", tpConsultaToStr, StrTotpConsulta, {{tcPorNumero, "1"}, {tcPorChave, "7"}}),
      caso("StatusRPS", StatusRPSToStr, StrToStatusRPS, {{srNormal, "1"}, {srCancelado, "2"}}),
      caso("RegRec", RegRecToStr, StrToRegRec,
           {{regNenhum, ""}, {regMovimento, "00"}, {regCancelado, "02"}, {regNaoIncidencia, "07"},
            {regSimplesNacional, "11"}, {regMEI, "12"}}),
      caso("Operacao", OperacaoToStr, StrToOperacao, {{toSemDeducao, "A"}, {toIntermediacao, "J"}}),
      caso("Unidade", UnidadeToStr, StrToUnidade, {{tuHora, "1"}, {tuQuilo, "7"}}),
      caso("TipoLancamento", TipoLancamentoToStr, StrToTipoLancamento,
           {{tlDevidoNoMunicTomador, "T"}, {tlCancelado, "C"}}),
      caso("Natureza", NaturezaOperacaoToStr, StrToNaturezaOperacao,
           {{no0, "0"}, {no17, "17"}, {no511, "511"}, {no991, "991"}}),
      caso("tpEmit", tpEmitToStr, StrTotpEmit, {{teIntermediario, "3"}}),
      caso("OptanteSN", OptanteSNToCodigo, StrToOptanteSN, {{osnOptanteMEI, "2"}}),
      caso("cMotivo", cMotivoToStr, StrTocMotivo, {{cmRejeicao, "05"}, {cmOutros, "99"}}),
      caso("mecAFComexT", mecAFComexTToStr, StrTomecAFComexT,
           {{matsNenhum, "01"}, {matsFretes, "09"}, {matsZPE, "26"}}),
      caso("categVeic", categVeicToStr, StrTocategVeic, {{cvAutomovel, "01"}, {cvVeiculoIsento, "10"}}),
      caso("tpDedRed", tpDedRedToStr, StrTotpDedRed, {{drSubEmpreitada, "8"}, {drOutrasDeducoes, "99"}}),
      caso("tpImunidade", tpImunidadeToStr, StrTotpImunidade, {{timNenhum, ""}, {timImunidade, "0"}, {timFonogramas, "5"}}),
      caso("tpSusp", tpSuspToStr, StrTotpSusp, {{tsNenhum, ""}, {tsProcessoAdm, "2"}}),
      caso("tpRetPisCofins", tpRetPisCofinsToStr, StrTotpRetPisCofins, {{trpcNaoRetido, "2"}, {trpcNenhum, ""}}),
      caso("CST", CSTToStr, StrToCST, {{cst00, "00"}, {cst09, "09"}}),
      caso("tpEvento", tpEventoToStr, StrTotpEvento,
           {{teCancelamento, "e101101"}, {teAnaliseParaCancelamento, "e101103"}, {teDesbloqueioPorOficio, "e305103"}}),
  });
}

// Texts no table lists give the first value with ok false; letter case is ignored, blanks are not trimmed.
TEST(ConversaoNFSe, TextoForaDaTabela) {
  // The expected value is held as int, and each reader is wrapped in a lambda that casts its
  // result, so one table can hold cases from unrelated enumerations.
  struct Caso {
    const char* nome;
    std::function<int(bool&)> ler;
    int esperado;
    bool ok;
  };
  // The fallback value can look like a real answer: "0" as StatusNFSe gives snNormal and "3" as
  // PisCofins gives trpcRetido, so a caller must look at ok before using the result. Codes are
  // compared as text and not as numbers, which is why "017" does not match "17" and "1" does not
  // match "01".
  const Caso casos[] = {
      {"2.05", [](bool& ok) { return int(StrToVersaoNFSe(ok, "2.05")); }, ve100, false},
      {"2,04", [](bool& ok) { return int(StrToVersaoNFSe(ok, "2,04")); }, ve100, false},
      {"' 1.01'", [](bool& ok) { return int(StrToVersaoNFSe(ok, " 1.01")); }, ve100, false},
      {"vazio versao", [](bool& ok) { return int(StrToVersaoNFSe(ok, "")); }, ve100, false},
      {"pdf", [](bool& ok) { return int(StrTotpRetorno(ok, "pdf")); }, trPDF, true},
      {"html", [](bool& ok) { return int(StrTotpRetorno(ok, "HTML")); }, trXml, false},
      {"RegRec 01", [](bool& ok) { return int(StrToRegRec(ok, "01")); }, regNenhum, false},
      {"Operacao j", [](bool& ok) { return int(StrToOperacao(ok, "j")); }, toIntermediacao, true},
      {"Natureza 16", [](bool& ok) { return int(StrToNaturezaOperacao(ok, "16")); }, no0, false},
      {"Natureza 017", [](bool& ok) { return int(StrToNaturezaOperacao(ok, "017")); }, no0, false},
      {"StatusNFSe 3", [](bool& ok) { return int(StrToStatusNFSe(ok, "3")); }, snSubstituido, true},
      {"StatusNFSe 0", [](bool& ok) { return int(StrToStatusNFSe(ok, "0")); }, snNormal, false},
      {"PisCofins 3", [](bool& ok) { return int(StrTotpRetPisCofins(ok, "3")); }, trpcRetido, false},
      {"Susp 3", [](bool& ok) { return int(StrTotpSusp(ok, "3")); }, tsNenhum, false},
      {"DedRed 9", [](bool& ok) { return int(StrTotpDedRed(ok, "9")); }, drAlimentacao, false},
      {"categVeic 1", [](bool& ok) { return int(StrTocategVeic(ok, "1")); }, cvDesconhecido, false},
      {"Evento E101103", [](bool& ok) { return int(StrTotpEvento(ok, "E101103")); }, teAnaliseParaCancelamento, true},
      {"Evento sem e", [](bool& ok) { return int(StrTotpEvento(ok, "101103")); }, teCancelamento, false},
  };
  for (const auto& c : casos) {
    // The flag starts as the opposite of what is expected, so a reader that forgets to set it
    // fails the case.
    bool ok = !c.ok;
    EXPECT_EQ(c.ler(ok), c.esperado) << c.nome;
    EXPECT_EQ(ok, c.ok) << c.nome;
  }
}

// These are one-way checks of captions and codes. OptanteSNToStr gives the caption "MEI", while
// OptanteSNToCodigo gives "2" for the same value; StrToOptanteSN reads the code, so the two
// writers cannot be swapped.
TEST(ConversaoNFSe, LegendasEDescricoes) {
  EXPECT_EQ(MetodoToStr(tmTodos), "Todos");
  EXPECT_EQ(MetodoToStr(tmConsultarParam), "Consultar Parâmetros");
  EXPECT_EQ(ModoEnvioToStr(meUnitario), "Gerar NFSe");
  EXPECT_EQ(ParamMunicToStr(pmRegimesEspeciais), "RegimesEspeciais");
  EXPECT_EQ(FrmRecToStr(frmSimplesNacional), "03");
  EXPECT_EQ(FrmRecToStr(frmRetidoNaFonte), "01");
  EXPECT_EQ(OptanteSNToStr(osnOptanteMEI), "MEI");
  EXPECT_EQ(OptanteSNToStr(osnNaoOptante), "Não");
  EXPECT_EQ(tpEventoToDesc(teCancelamentoSubstituicao), "Cancelamento de NFS-e por Substituicao");
  // teNenhum has neither code nor description, and both functions give an empty text for it.
  EXPECT_EQ(tpEventoToStr(teNenhum), "");
  EXPECT_EQ(tpEventoToDesc(teNenhum), "");
  EXPECT_EQ(TipoEmissaoToStr(teContigenciaNFSe), "C");
  EXPECT_EQ(CanhotoToStr(tcRodape), "2");
}

TEST(ConversaoNFSe, NomeDoProvedor) {
  // Names match whatever their letter case, as "ISSNET" and "FINTELISS" show, but the enumerator's
  // own spelling with its "pro" prefix is not accepted. With no flag, an empty name and an unknown
  // one give the same result.
  const std::pair<const char*, TnfseProvedor> casos[] = {
      {"ISSNET", proISSNet},        {"Betha", proBetha},   {"FINTELISS", profintelISS},
      {"PadraoNacional", proPadraoNacional}, {"WebISS", proWebISS}, {"", proNenhum},
      {"Inexistente", proNenhum},   {"proBetha", proNenhum}, {"Nenhum", proNenhum}};
  for (const auto& [nome, esperado] : casos) EXPECT_EQ(StrToProvedor(nome), esperado) << nome;
  EXPECT_EQ(ProvedorToStr(proISSNet), "ISSNet");
  // Fixes the ordinal, so adding or removing a provider before proWebISS breaks this line.
  EXPECT_EQ(int(proWebISS), 129);
}

TEST(ConversaoNFSe, NomeLongo) {
  const rtl::DateTime d{{2024, 3, 5}, {}};
  // The parts are 2 digits for the first argument (5 becomes 05), 4 for year and month (2403), 14
  // for the CNPJ, 2 for the last argument and 15 for the zero-padded number 7: 2+4+14+2+15 makes
  // 37.
  const auto nome = GerarNomeNFSe(5, d, "11222333000181", 7, 56);
  EXPECT_EQ(nome, "05" "2403" "11222333000181" "56" "000000000000007");
  EXPECT_EQ(nome.size(), 37u);
  // With a three-digit first argument, only the leading two characters are compared; the rest of
  // the name is left open.
  EXPECT_EQ(GerarNomeNFSe(351, d, "1", 1234567890123456789LL, 560).substr(0, 2), "35");
}

// The third argument keeps the surrounding tags in the result, and the fourth lets the element
// carry a namespace prefix. CodigoLongo begins with the same letters as Codigo, and its text must
// not get into the answer.
TEST(ConversaoNFSe, ConteudoDeElemento) {
  const std::string xml = "<a><Numero>12</Numero><ns2:Codigo attr=\"1\">X</ns2:Codigo><ns2:CodigoLongo>Y</ns2:CodigoLongo></a>";
  EXPECT_EQ(ObterConteudoTag(xml, "Numero", false, false), "12");
  EXPECT_EQ(ObterConteudoTag(xml, "Numero", true, false), "<Numero>12</Numero>");
  EXPECT_EQ(ObterConteudoTag(xml, "Codigo", false, true), "X");
  EXPECT_EQ(ObterConteudoTag(xml, "Codigo", true, true), "<ns2:Codigo attr=\"1\">X</ns2:Codigo>");
  // The same element is not found once prefixes are disallowed, and not found is reported as an
  // empty text, just like an empty element would be.
  EXPECT_EQ(ObterConteudoTag(xml, "Codigo", false, false), "");
  EXPECT_EQ(ObterConteudoTag(xml, "Falta", false, true), "");
  EXPECT_EQ(ObterConteudoTag(xml, "Falta", false, false), "");
  // A start tag without its end tag gives nothing, not a piece of the text.
  EXPECT_EQ(ObterConteudoTag("<a><b>sem fim</a>", "b", true, false), "");
}

TEST(ConversaoNFSe, DescricaoDoItemNoArquivo) {
  testing_support::TempDir dir;
  const auto arq = (dir.path() / "TabServicos.txt").string();
  {
    // The inner block closes the stream, so the text is on disk before the lookup opens the file.
    std::ofstream f(arq);
    // "01.01" does not contain "0101", so the first line is skipped. The description is what
    // follows the code, with outer blanks trimmed.
    f << "01.01 - Analise com ponto\n0101 - Analise e desenvolvimento de sistemas \n";
  }
  EXPECT_EQ(ObterDescricaoServicoDoArquivo(arq, "0101"), "- Analise e desenvolvimento de sistemas");
  {
    std::ofstream f(arq);
    // Opening the file again replaces its earlier content. The description starts after as many
    // characters as the code has, counted from the start of the line: "10101" loses "1010" and
    // keeps its last "1".
    f << "  0101  \n10101 Numero maior\n";
  }
  // The line with only the code is passed over; a longer number holding the code matches.
  EXPECT_EQ(ObterDescricaoServicoDoArquivo(arq, "0101"), "1 Numero maior");
  // An unknown code, an empty code and an absent file all give an empty text and no exception.
  EXPECT_EQ(ObterDescricaoServicoDoArquivo(arq, "9999"), "");
  EXPECT_EQ(ObterDescricaoServicoDoArquivo(arq, ""), "");
  EXPECT_EQ(ObterDescricaoServicoDoArquivo((dir.path() / "falta.txt").string(), "0101"), "");
}

TEST(ConversaoNFSe, Paises) {
  EXPECT_EQ(CodIBGEPaisToSiglaISO2(1058), "BR");
  EXPECT_EQ(CodIBGEPaisToSiglaISO2(132), "AF");
  // The two directions are not inverses at the edges: code 0 gives "ZZ", while an unknown
  // abbreviation gives 0. Unlike the enumeration readers, this lookup respects letter case, so
  // "br" is not found.
  EXPECT_EQ(CodIBGEPaisToSiglaISO2(0), "ZZ");
  EXPECT_EQ(SiglaISO2ToCodIBGEPais("BR"), 1058);
  EXPECT_EQ(SiglaISO2ToCodIBGEPais("br"), 0);
  EXPECT_EQ(SiglaISO2ToCodIBGEPais("XX"), 0);
}

}  // namespace
}  // namespace nfse
