/*
 * Converts between the short code texts of fiscal documents and the shared enumerations, and
 * between state abbreviations and numeric state codes. Two lookups carry the enumeration work, one
 * walking a table from text to value and the other from value to text. FISCAL_CONVERSOR builds a
 * typed pair of functions on them for each table, so changing a code means changing a table row.
 * Nothing here keeps mutable state.
 */
#include "fiscal/codes/fscConversao.h"

#include "fiscal/codes/TabelaCodigos.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

// The value -1 stands for "no match yet", so no table may hold it. Enumerators stored in one
// unsigned byte can't produce it, and ValorNaoInformado stays distinct because 255 is compared as
// an int.
int StrToValorTabelado(bool& ok, std::string_view s, std::span<const EntradaTabela> tabela) {
  int result = -1;
  for (const auto& e : tabela)
    if (SameTextAscii(s, e.texto)) result = e.valor;
  ok = result != -1;
  // The caller gets a real enumerator even on failure, so ok is the only sign of it: over
  // kTipoEmissao, "X" gives teNormal with ok false and "1" gives teNormal with ok true.
  if (!ok && !tabela.empty()) result = tabela.front().valor;
  return result;
}

std::string ValorTabeladoToStr(int valor, std::span<const EntradaTabela> tabela) {
  std::string_view result;
  for (const auto& e : tabela)
    if (e.valor == valor) result = e.texto;
  return std::string(result);
}

namespace {
using tabela::strTo;
using tabela::toStr;

// The empty text is a listed code here, read as ipNenhum with ok true, while an unknown text such
// as "7" gives ipVista with ok false.
const EntradaTabela kIndicadorPagamento[] = {
    {"0", ipVista}, {"1", ipPrazo}, {"2", ipOutras}, {"", ipNenhum}};
const EntradaTabela kTipoImpressao[] = {{"0", tiSemGeracao}, {"1", tiRetrato},
                                        {"2", tiPaisagem},   {"3", tiSimplificado},
                                        {"4", tiNFCe},       {"5", tiMsgEletronica}};
const EntradaTabela kTipoEmissao[] = {{"1", teNormal}, {"2", teContingencia}, {"3", teSCAN},
                                      {"4", teDPEC},   {"5", teFSDA},         {"6", teSVCAN},
                                      {"7", teSVCRS},  {"8", teSVCSP},        {"9", teOffLine}};
const EntradaTabela kTipoAmbiente[] = {{"1", taProducao}, {"2", taHomologacao}};
const EntradaTabela kProcessoEmissao[] = {{"0", peAplicativoContribuinte},
                                          {"1", peAvulsaFisco},
                                          {"2", peAvulsaContribuinte},
                                          {"3", peContribuinteAplicativoFisco}};
const EntradaTabela kTipoNFe[] = {{"0", tnEntrada}, {"1", tnSaida}};
const EntradaTabela kDestinoOperacao[] = {
    {"1", doInterna}, {"2", doInterestadual}, {"3", doExterior}};
const EntradaTabela kConsumidorFinal[] = {{"0", cfNao}, {"1", cfConsumidorFinal}};
// Codes skip from 5 to 9, so text and ordinal part ways: pcOutros has ordinal 6 but is written
// "9". A plain cast can't replace the table.
const EntradaTabela kPresencaComprador[] = {
    {"0", pcNao},        {"1", pcPresencial},       {"2", pcInternet},
    {"3", pcTeleatendimento}, {"4", pcEntregaDomicilio}, {"5", pcPresencialForaEstabelecimento},
    {"9", pcOutros}};
const EntradaTabela kIndIEDest[] = {
    {"1", inContribuinte}, {"2", inIsento}, {"9", inNaoContribuinte}};
// Two rows hold crtRegimeNormal. An empty text reads as that value with ok true, and writing it
// passes over the empty row and ends on "3". Moving the empty row to the end would write an empty
// text instead and make crtSimplesNacional the fallback.
const EntradaTabela kCRT[] = {{"", crtRegimeNormal},
                              {"1", crtSimplesNacional},
                              {"2", crtSimplesExcessoReceita},
                              {"3", crtRegimeNormal}};
const EntradaTabela kECFModRef[] = {
    {"", ECFModRefVazio}, {"2B", ECFModRef2B}, {"2C", ECFModRef2C}, {"2D", ECFModRef2D}};
const EntradaTabela kIndicadorProcesso[] = {{"0", ipSEFAZ},
                                            {"1", ipJusticaFederal},
                                            {"2", ipJusticaEstadual},
                                            {"3", ipSecexRFB},
                                            {"9", ipOutros}};
const EntradaTabela kIndOperacao[] = {{"1", ioConsultaCSC}, {"2", ioNovoCSC}, {"3", ioRevogaCSC}};
// Ordinals run opposite to the texts: tiSim is 0 and is written "1". As the first row it is also
// what an unknown text yields, so check ok before trusting a tiSim.
const EntradaTabela kIndicador[] = {{"1", tiSim}, {"0", tiNao}};

struct UF {
  const char* sigla;
  int codigo;
};
// The 27 federative units in the alphabetical order of the state names.
const UF kUFs[] = {{"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23},
                   {"DF", 53}, {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50},
                   {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
                   {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42},
                   {"SP", 35}, {"SE", 28}, {"TO", 17}};
}  // namespace

FISCAL_CONVERSOR(IndicadorPagamento, TfscIndicadorPagamento, kIndicadorPagamento)
FISCAL_CONVERSOR(TipoImpressao, TfscTipoImpressao, kTipoImpressao)
FISCAL_CONVERSOR(TipoEmissao, TfscTipoEmissao, kTipoEmissao)
FISCAL_CONVERSOR(TipoAmbiente, TfscTipoAmbiente, kTipoAmbiente)
FISCAL_CONVERSOR(ProcessoEmissao, TfscProcessoEmissao, kProcessoEmissao)
FISCAL_CONVERSOR(TipoNFe, TfscTipoNFe, kTipoNFe)
FISCAL_CONVERSOR(DestinoOperacao, TfscDestinoOperacao, kDestinoOperacao)
FISCAL_CONVERSOR(ConsumidorFinal, TfscConsumidorFinal, kConsumidorFinal)
FISCAL_CONVERSOR(PresencaComprador, TfscPresencaComprador, kPresencaComprador)
FISCAL_CONVERSOR(IndIEDest, TfscindIEDest, kIndIEDest)
FISCAL_CONVERSOR(CRT, TfscCRT, kCRT)
FISCAL_CONVERSOR(ECFModRef, TfscECFModRef, kECFModRef)
FISCAL_CONVERSOR(IndicadorProcesso, TfscIndicadorProcesso, kIndicadorProcesso)
FISCAL_CONVERSOR(IndOperacao, TfscIndOperacao, kIndOperacao)
FISCAL_CONVERSOR(Indicador, TIndicador, kIndicador)

std::string IndicadorProcessoToDescricao(TfscIndicadorProcesso v) {
  switch (v) {
    case ipSEFAZ: return "SEFAZ";
    case ipJusticaFederal: return "JUSTIÇA FEDERAL";
    case ipJusticaEstadual: return "JUSTIÇA ESTADUAL";
    case ipSecexRFB: return "SECEX / RFB";
    case ipOutros: return "OUTROS";
  }
  // Reached only by a value outside the enumerators, such as an integer cast to the type.
  return "";
}

// No ok flag and no fallback state, unlike the tables: "SP" gives 35 and "sp" gives -1, so test
// for -1 before using the result.
int StrToCodigoUF(std::string_view uf) {
  for (const auto& e : kUFs)
    if (uf == e.sigla) return e.codigo;
  return -1;
}

std::string CodigoUFToStr(int codigo) {
  for (const auto& e : kUFs)
    if (e.codigo == codigo) return e.sigla;
  return "";
}

}  // namespace fiscal
