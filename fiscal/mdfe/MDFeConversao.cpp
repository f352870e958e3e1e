/*
 * Translates between the enumerations of the manifest and the code texts used in documents and
 * service calls. One table per enumeration pairs text and value, and the same table serves both
 * directions, so a new code needs a single new row. Layout versions, schemas and operations are
 * mapped by small switches that also answer for values outside their enumeration. The event codes
 * are handed to the fiscal base's registry while the program starts, before main code asks for
 * them.
 */
#include "fiscal/mdfe/MDFeConversao.h"

#include <iterator>

#include "fiscal/codes/TabelaCodigos.h"

namespace fiscal::mdfe {

namespace {
const EntradaTabela kTpEmitente[] = {
    {"1", teTransportadora}, {"2", teTranspCargaPropria}, {"3", teTranspCTeGlobalizado}};
const EntradaTabela kModal[] = {
    {"1", moRodoviario}, {"2", moAereo}, {"3", moAquaviario}, {"4", moFerroviario}};
const EntradaTabela kVersao[] = {{"1.00", ve100}, {"3.00", ve300}};
const EntradaTabela kServico[] = {
    {"MDFeRecepcao", LayMDFeRecepcao},         {"MDFeRetRecepcao", LayMDFeRetRecepcao},
    {"MDFeConsultaProtocolo", LayMDFeConsulta}, {"MDFeStatusServico", LayMDFeStatusServico},
    {"RecepcaoEvento", LayMDFeEvento},          {"MDFeConsNaoEnc", LayMDFeConsNaoEnc},
    {"MDFeDistDFeInt", LayMDFeDistDFeInt},      {"MDFeRecepcaoSinc", LayMDFeRecepcaoSinc}};
const EntradaTabela kTpTransp[] = {{"0", ttNenhum}, {"1", ttETC}, {"2", ttTAC}, {"3", ttCTC}};
const EntradaTabela kRspSeg[] = {{"1", rsEmitente}, {"2", rsTomadorServico}};
// A second table for the same enumeration, used only to show a readable name; the codes 1 and 2
// come from kRspSeg.
const EntradaTabela kRspSegDescricao[] = {{"EMITENTE", rsEmitente},
                                          {"TOMADOR SERVICO", rsTomadorServico}};
const EntradaTabela kTpCarga[] = {
    {"01", tcGranelSolido},          {"02", tcGranelLiquido},
    {"03", tcFrigorificada},         {"04", tcConteinerizada},
    {"05", tcCargaGeral},            {"06", tcNeogranel},
    {"07", tcPerigosaGranelSolido},  {"08", tcPerigosaGranelLiquido},
    {"09", tcPerigosaCargaFrigorificada}, {"10", tcPerigosaConteinerizada},
    {"11", tcPerigosaCargaGeral}};
const EntradaTabela kIndPag[] = {{"0", ipVista}, {"1", ipPrazo}};
// The rows follow the order of the enumeration, which is why 04 stands after 99. The code cannot
// be computed from the ordinal: tcOutros has ordinal 3 and code 99.
const EntradaTabela kTpComp[] = {{"01", tcValePedagio}, {"02", tcImpostos},
                                 {"03", tcDespesas},    {"99", tcOutros},
                                 {"04", tcFrete}};
// tiNao has no visible code, so this table cannot be exchanged for the general indicator
// conversion, where the INI writer gets the text of its other flags.
const EntradaTabela kIndAltoDesemp[] = {{"1", tiSim}, {"", tiNao}};
const EntradaTabela kTpValePed[] = {
    {"", tvpNenhum}, {"01", tvpTAG}, {"02", tvpCupom}, {"03", tvpCartao}};
// The codes have gaps, 02, 04, 06, 07, 08 and then 10, so they are looked up and never calculated
// from the number of axles.
const EntradaTabela kCategCombVeic[] = {
    {"", tcNenhum},          {"02", tcVeicCom2Eixos}, {"04", tcVeicCom3Eixos},
    {"06", tcVeicCom4Eixos}, {"07", tcVeicCom5Eixos}, {"08", tcVeicCom6Eixos},
    {"10", tcVeicCom7Eixos}, {"11", tcVeicCom8Eixos}, {"12", tcVeicCom9Eixos},
    {"13", tcVeicCom10Eixos}, {"14", tcVeicComAcima10Eixos}};
const EntradaTabela kTpAntecip[] = {{"", taNenhum},
                                    {"0", taNaoPermiteAntecipar},
                                    {"1", taPermiteAntecipar},
                                    {"2", taPermiteAnteciparComConfirmacao}};
const EntradaTabela kTpEventoMDFe[] = {
    {"-99999", teNaoMapeado},          {"110111", teCancelamento},
    {"110112", teEncerramento},        {"110114", teInclusaoCondutor},
    {"110115", teInclusaoDFe},         {"110116", tePagamentoOperacao},
    {"310112", teEncerramentoFisco},   {"510620", teRegistroPassagemBRId},
    {"110117", teConfirmaServMDFe},    {"110118", teAlteracaoPagtoServMDFe}};

// Indexed by the ordinal of TSchemaMDFe, so the entries must keep the order and the number of that
// enumeration. A value inserted there without its name here shifts all later names.
constexpr std::string_view kNomesSchema[] = {
    "schErro", "schMDFe", "schEventoMDFe", "schconsReciMDFe", "schconsSitMDFe",
    "schconsStatServMDFe", "schmdfeModalAereo", "schmdfeModalAquaviario",
    "schmdfeModalFerroviario", "schmdfeModalRodoviario", "schevCancMDFe", "schevEncMDFe",
    "schevIncCondutorMDFe", "schdistDFeInt", "schconsMDFeNaoEnc", "schevInclusaoDFeMDFe",
    "schevPagtoOperMDFe", "schevConfirmaServMDFe", "schevAlteracaoPagtoServMDFe"};

// The converter is in the registry before any distribution answer is read.
const bool registrado = (RegistrarConversaoMDFe(), true);
}  // namespace

// Each line supplies the two functions the header declares for its name: TpEmitente gives
// TpEmitenteToStr and StrToTpEmitente.
FISCAL_CONVERSOR(TpEmitente, TTpEmitenteMDFe, kTpEmitente)
FISCAL_CONVERSOR(ModalMDFe, TModalMDFe, kModal)
FISCAL_CONVERSOR(VersaoMDFe, TVersaoMDFe, kVersao)
FISCAL_CONVERSOR(TpTransp, TTransportadorMDFe, kTpTransp)
FISCAL_CONVERSOR(RspSegMDFe, TRspSegMDFe, kRspSeg)
FISCAL_CONVERSOR(TpCarga, TCarga, kTpCarga)
FISCAL_CONVERSOR(IndPag, TIndPag, kIndPag)
FISCAL_CONVERSOR(TpComp, TComp, kTpComp)
FISCAL_CONVERSOR(IndAltoDesemp, TIndicador, kIndAltoDesemp)
FISCAL_CONVERSOR(TpValePed, TtpValePed, kTpValePed)
FISCAL_CONVERSOR(CategCombVeic, TcategCombVeic, kCategCombVeic)
FISCAL_CONVERSOR(TpAntecip, TtpAntecip, kTpAntecip)

std::string LayOutMDFeToServico(TLayOutMDFe v) { return tabela::toStr(v, kServico); }
TLayOutMDFe ServicoToLayOutMDFe(bool& ok, std::string_view s) {
  return tabela::strTo<TLayOutMDFe>(ok, s, kServico);
}
std::string RspSegMDFeToDescricao(TRspSegMDFe v) { return tabela::toStr(v, kRspSegDescricao); }

// The synchronous and the batch reception send the same document and share schMDFe. There is no
// default branch, so a compiler can warn when a new operation is not listed; a value outside the
// enumeration gets schErro.
TSchemaMDFe LayOutMDFeToSchema(TLayOutMDFe v) {
  switch (v) {
    case LayMDFeRecepcao: return schMDFe;
    case LayMDFeRetRecepcao: return schconsReciMDFe;
    case LayMDFeConsulta: return schconsSitMDFe;
    case LayMDFeStatusServico: return schconsStatServMDFe;
    case LayMDFeEvento: return schEventoMDFe;
    case LayMDFeConsNaoEnc: return schconsMDFeNaoEnc;
    case LayMDFeDistDFeInt: return schdistDFeInt;
    case LayMDFeRecepcaoSinc: return schMDFe;
  }
  return schErro;
}

std::string SchemaMDFeToStr(TSchemaMDFe v) {
  // The bound protects the array from a value cast from an arbitrary number.
  if (v >= std::size(kNomesSchema)) return "";
  // Cuts the three letters of the prefix: schevCancMDFe gives evCancMDFe, and schErro gives Erro
  // rather than empty text.
  return std::string(kNomesSchema[v].substr(3));
}

double VersaoMDFeToDbl(TVersaoMDFe v) {
  switch (v) {
    case ve100: return 1.0;
    case ve300: return 3.0;
  }
  return 0;
}

TVersaoMDFe DblToVersaoMDFe(bool& ok, double versao) {
  // Comparing doubles for equality works here because 1 and 3 are represented exactly. 2.0 gives
  // ve100 with ok false.
  ok = versao == 1.0 || versao == 3.0;
  return versao == 3.0 ? ve300 : ve100;
}

std::string GetVersaoModalMDFe(TVersaoMDFe versao, TModalMDFe modal) {
  // The mode is only checked for range; the text returned depends on the version alone.
  if (modal > moFerroviario) return "";
  switch (versao) {
    case ve100: return "1.00";
    case ve300: return "3.00";
  }
  return "";
}

TfscTpEvento StrToTpEventoMDFe(bool& ok, std::string_view s) {
  return tabela::strTo<TfscTpEvento>(ok, s, kTpEventoMDFe);
}

void RegistrarConversaoMDFe() {
  (void)registrado;
  // Runs during static initialisation through registrado. When the library is linked statically, a
  // call to any function here also makes the linker include this object, without which that
  // initialisation would not happen.
  RegistrarStrToTpEvento(StrToTpEventoMDFe, "MDFe");
}

}  // namespace fiscal::mdfe
