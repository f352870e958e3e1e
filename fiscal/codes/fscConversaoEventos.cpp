/*
 * Converts event types, author types, document situations, transport modes and schema names
 * between text and enumerations. Writing an event's code or name starts from its ordinal, which is
 * its position in one constant table. Reading a code goes through a registry of converter
 * functions keyed by document type, because a code such as 110112 sits in more than one row and
 * can't identify an event alone. That registry is the only state that changes after it is built,
 * and its mutex guards each lookup and registration.
 */
#include "fiscal/codes/fscConversaoEventos.h"

#include <array>
#include <mutex>
#include <vector>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/codes/TabelaCodigos.h"
#include "fiscal/codes/fscConversaoNFe.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {
namespace {

// Code and folder name of every event type, in ordinal order.
struct Evento {
  std::string_view codigo;
  std::string_view nome;
};
// Position is the key: row i describes the event whose ordinal is i, so a row must be inserted
// exactly where its enumerator stands. An empty name marks an event that has a code but no name.
const Evento kEventos[] = {
    {"-99999", "NaoMapeado"},
    {"110110", "CCe"},
    {"110111", "Cancelamento"},
    {"210200", "ManifDestConfirmacao"},
    {"210210", "ManifDestCiencia"},
    {"210220", "ManifDestDesconhecimento"},
    {"210240", "ManifDestOperNaoRealizada"},
    {"110112", "Encerramento"},
    {"110113", "EPEC"},
    {"110114", "InclusaoCondutor"},
    {"110160", "MultiModal"},
    {"310620", "RegistroPassagem"},
    {"510620", "RegistroPassagemBRId"},
    {"110140", "EPECNFe"},
    {"610600", "RegistroCTe"},
    {"610501", "RegistroPassagemNFeCancelado"},
    {"610550", "RegistroPassagemNFeRFID"},
    {"610601", "CTeCancelado"},
    {"610611", "MDFeCancelado"},
    {"990900", "VistoriaSuframa"},
    {"111500", "PedProrrog1"},
    {"111501", "PedProrrog2"},
    {"111502", "CanPedProrrog1"},
    {"111503", "CanPedProrrog2"},
    {"411500", "EventoFiscoPP1"},
    {"411501", "EventoFiscoPP2"},
    {"411502", "EventoFiscoCPP1"},
    {"411503", "EventoFiscoCPP2"},
    {"610500", "RegistroPassagemNFe"},
    {"990910", "ConfInternalizacao"},
    {"000000", "CTeAutorizado"},
    {"610610", "MDFeAutorizado"},
    {"610110", "PrestDesacordo"},
    {"110170", "GTV"},
    {"310610", "MDFeAutorizado2"},
    {"110115", "NaoEmbarque"},
    {"310611", "MDFeCancelado2"},
    {"610614", "MDFeAutorizadoComCTe"},
    {"610510", "RegPasNfeProMDFe"},
    {"610514", "RegPasNfeProMDFeCte"},
    {"610554", "RegPasAutMDFeComCte"},
    {"610615", "CancelamentoMDFeAutComCTe"},
    {"790700", "AverbacaoExportacao"},
    {"240130", "AutCteComplementar"},
    {"240131", "CancCteComplementar"},
    {"240140", "CTeSubstituicao"},
    {"240150", "CTeAnulacao"},
    {"240160", "LiberacaoEPEC"},
    {"240170", "LiberacaoPrazoCanc"},
    {"440130", "AutorizadoRedespacho"},
    {"440140", "AutorizadoRedespIntermed"},
    {"440150", "AutorizadoSubcontratacao"},
    {"440160", "AutorizadoServMultimodal"},
    {"110112", "CancelamentoPorSubstituicao"},
    {"110116", "AlteracaoPoltrona"},
    {"110180", ""},
    {"110181", ""},
    {"110115", ""},
    {"240140", ""},
    {"240150", ""},
    {"240170", ""},
    {"110116", ""},
    {"110117", "ExcessoBagagem"},
    {"310112", "EncerramentoFisco"},
    {"110130", "ComprEntregaNFe"},
    {"110131", "CancComprEntregaNFe"},
    {"110150", "AtorInteressadoNFe"},
    {"610130", "ComprEntregaCTe"},
    {"610131", "CancComprEntregaCTe"},
    {"110117", ""},
    {"110118", ""},
    {"610111", "CancPrestDesacordo"},
    {"110190", "InsucessoEntregaCTe"},
    {"110191", "CancInsucessoEntregaCTe"}};
// Catches a missing or surplus row at compile time, but not two rows swapped, which would silently
// exchange their codes.
static_assert(std::size(kEventos) == teCancInsucessoEntregaCTe + 1);

const EntradaTabela kTipoAutor[] = {{"1", taEmpresaEmitente}, {"2", taEmpresaDestinataria},
                                    {"3", taEmpresa},         {"5", taFisco},
                                    {"6", taRFB},             {"9", taOutros}};
const EntradaTabela kSituacaoDFe[] = {
    {"1", snAutorizado}, {"2", snDenegado}, {"3", snCancelado}, {"4", snEncerrado}};
// The leading zero is part of the code and texts are compared whole, so "1" fails with ok false
// and yields mdRodoviario, the same value "01" gives with ok true.
const EntradaTabela kModal[] = {{"01", mdRodoviario},  {"02", mdAereo},
                                {"03", mdAquaviario},  {"04", mdFerroviario},
                                {"05", mdDutoviario},  {"06", mdMultimodal}};

// The index found here is cast straight to TSchemaDFe, so the order must follow that enumeration.
const std::string_view kNomesSchemaDFe[] = {
    "schresNFe",  "schresEvento", "schprocNFe",       "schprocEventoNFe", "schresCTe",
    "schprocCTe", "schprocCTeOS", "schprocEventoCTe", "schresMDFe",       "schprocMDFe",
    "schprocEventoMDFe", "schresBPe", "schprocBPe",   "schprocEventoBPe", "schprocGTVe"};

// Holds one entry per document type, its name in upper case, as lookups compare names exactly
// after raising their own argument to upper case.
struct Registro {
  std::mutex mutex;
  std::vector<TStrToTpEventoDFe> entradas;
};
Registro& registro() {
  static Registro r;
  // The library's own family converters are registered here, when the registry is first
  // used: a start-up initializer in a unit of a static library is dropped by the linker
  // from a program that names nothing else of that unit.
  static const bool daBiblioteca = [] {
    // Runs without the mutex, which is enough because a local static is initialized once and other
    // threads wait for it before they receive r. It skips RegistrarStrToTpEvento, so the name must
    // already be in upper case.
    r.entradas.push_back({StrToTpEventoNFe, "NFE"});
    return true;
  }();
  (void)daBiblioteca;
  return r;
}

}  // namespace

std::string ValorIndexadoToStr(int valor, std::span<const std::string_view> textos) {
  // The negative test comes before the cast, which would turn -1 into a huge index. With 4 texts,
  // 0 to 3 are valid and 4 gives an empty text.
  if (valor < 0 || static_cast<std::size_t>(valor) >= textos.size()) return "";
  return std::string(textos[valor]);
}

// The code column is copied once, on the first call, into an array that ValorIndexadoToStr can
// index by ordinal.
std::string TpEventoToStr(TfscTpEvento v) {
  static const auto codigos = [] {
    std::array<std::string_view, std::size(kEventos)> c{};
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = kEventos[i].codigo;
    return c;
  }();
  return ValorIndexadoToStr(v, codigos);
}

std::string TpEventoToNome(TfscTpEvento v) {
  static const auto nomes = [] {
    std::vector<EntradaTabela> t;
    // Unnamed events are left out, which shifts positions in the vector, so each entry carries its
    // ordinal i and is searched by value. An unnamed event finds no entry and gives an empty text.
    for (std::size_t i = 0; i < std::size(kEventos); ++i)
      if (!kEventos[i].nome.empty()) t.push_back({kEventos[i].nome, static_cast<int>(i)});
    return t;
  }();
  return ValorTabeladoToStr(v, nomes);
}

void RegistrarStrToTpEvento(TStrToTpEvento conversor, std::string_view nomeDFe) {
  const std::string nome = UpperAscii(nomeDFe);
  auto& r = registro();
  std::lock_guard lock(r.mutex);
  // The first registration of a name stays and a later one is dropped without notice. Registering
  // "NFe" therefore has no effect, since registro() has already added "NFE".
  for (const auto& e : r.entradas)
    if (e.NomeDFe == nome) return;
  r.entradas.push_back({conversor, nome});
}

TfscTpEvento StrToTpEventoPorDFe(bool& ok, std::string_view s, std::string_view nomeDFe) {
  const std::string nome = UpperAscii(nomeDFe);
  ok = false;
  TfscTpEvento resultado = teNaoMapeado;
  TStrToTpEvento conversor = nullptr;
  {
    // Only the pointer is fetched under the lock, and the converter runs after release. The mutex
    // isn't recursive, so a converter that used the registry itself would deadlock if called
    // inside this block.
    auto& r = registro();
    std::lock_guard lock(r.mutex);
    for (const auto& e : r.entradas)
      if (e.NomeDFe == nome) conversor = e.StrToTpEventoMethod;
  }
  // With no converter for the document type, ok stays false and the result stays teNaoMapeado.
  if (conversor) resultado = conversor(ok, s);
  return resultado;
}

// At least 1, since the first use of the registry adds the NFE converter.
std::size_t QuantidadeConversoresTpEvento() {
  auto& r = registro();
  std::lock_guard lock(r.mutex);
  return r.entradas.size();
}

FISCAL_CONVERSOR(TipoAutor, TfscTipoAutor, kTipoAutor)

TSituacaoDFe StrToSituacaoDFe(bool& ok, std::string_view s) {
  return tabela::strTo<TSituacaoDFe>(ok, s, kSituacaoDFe);
}

TpcteModal StrToModal(bool& ok, std::string_view s) {
  return tabela::strTo<TpcteModal>(ok, s, kModal);
}

// Takes the text before the first underscore, adds "sch" if missing, and looks the result up:
// "resNFe_v1" becomes "resNFe", then "schresNFe", which is index 0. Without an underscore the
// whole text is used. There is no ok flag, so an unknown or empty name raises ERUDaException.
TSchemaDFe StrToSchemaDFe(std::string_view s) {
  std::string nome(s.substr(0, s.find('_')));
  // This prefix test is case-sensitive although the comparison below is not: "RESNFE" is found,
  // while "SCHresNFe" becomes "schSCHresNFe" and raises.
  if (nome.compare(0, 3, "sch") != 0) nome = "sch" + nome;
  for (std::size_t i = 0; i < std::size(kNomesSchemaDFe); ++i)
    if (SameTextAscii(nome, kNomesSchemaDFe[i])) return static_cast<TSchemaDFe>(i);
  throw ERUDaException("\"" + nome + "\" não é um valor TSchemaDFe válido.");
}

}  // namespace fiscal
