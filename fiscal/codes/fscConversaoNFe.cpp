/*
 * Converts the NF-e and NFC-e codes to enums and back, links each web service layout to its
 * service name and message schema, and produces the printed descriptions for vehicles, weapons and
 * freight. Codes go through constant text and value tables, while descriptions come from a second
 * kind of table keyed by number or from switches. RegistrarConversaoNFe connects the event table
 * to the registry shared by the document families, and it has to run before StrToTpEventoPorDFe
 * can resolve an NFe event. Apart from that registration, the functions keep no state.
 */
#include "fiscal/codes/fscConversaoNFe.h"

#include <array>
#include <cmath>

#include "fiscal/codes/TabelaCodigos.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {
namespace {

const EntradaTabela kFinalidadeNFe[] = {
    {"1", fnNormal}, {"2", fnComplementar}, {"3", fnAjuste}, {"4", fnDevolucao}};
const EntradaTabela kVersaoQrCode[] = {{"0", veqr000}, {"1", veqr100}, {"2", veqr200}};
const EntradaTabela kModeloDF[] = {{"55", moNFe}, {"65", moNFCe}};
// The text keeps two decimals, so ve310 is written 3.10 and not 3.1. Reading a version from a
// number goes through DblToVersaoDF instead.
const EntradaTabela kVersaoDF[] = {{"2.00", ve200}, {"3.00", ve300}, {"3.10", ve310}, {"4.00", ve400}};
const EntradaTabela kTipoOperacao[] = {{"1", toVendaConcessionaria},
                                       {"2", toFaturamentoDireto},
                                       {"3", toVendaDireta},
                                       {"0", toOutros}};
const EntradaTabela kCondicaoVeiculo[] = {{"1", cvAcabado}, {"2", cvInacabado}, {"3", cvSemiAcabado}};
const EntradaTabela kTipoArma[] = {{"0", taUsoPermitido}, {"1", taUsoRestrito}};
const EntradaTabela kIndEscala[] = {{"S", ieRelevante}, {"N", ieNaoRelevante}, {"", ieNenhum}};
// The codes jump from 4 to 9, so a code has to come from its row and not from a cast.
const EntradaTabela kModalidadeFrete[] = {{"0", mfContaEmitente},      {"1", mfContaDestinatario},
                                          {"2", mfContaTerceiros},     {"3", mfProprioRemetente},
                                          {"4", mfProprioDestinatario}, {"9", mfSemFrete}};
const EntradaTabela kAutorizacao[] = {{"0", taNaoPermite}, {"1", taPermite}};
// An absent field and an explicit 0 are different answers: the empty text gives iiSemOperacao, 0
// gives iiOperacaoSemIntermediador.
const EntradaTabela kIndIntermed[] = {
    {"", iiSemOperacao}, {"0", iiOperacaoSemIntermediador}, {"1", iiOperacaoComIntermediador}};
const EntradaTabela kTpAto[] = {
    {"", taNenhum}, {"08", taTermoAcordo}, {"10", taRegimeEspecial}, {"12", taAutorizacaoEspecifica}};
const EntradaTabela kIndImport[] = {{"0", iiNacional}, {"1", iiImportado}};
const EntradaTabela kMotRedAdRem[] = {{"1", motTranspColetivo}, {"9", motOutros}};

// Web service name and message schema of every layout, one row per layout.
struct Servico {
  TLayOut layout;
  const char* nome;
  TSchemaNFe schema;
};
// Layouts are unique here but names are not: LayNFeCCe, LayNFeEvento and LayNFeEventoAN all use
// RecepcaoEvento. Going from layout to name is exact, while going from that name back can yield
// just one of the three. Schemas repeat too, as LayNfeRecepcao and LayNfeAutorizacao both use
// schNfe.
const Servico kServicos[] = {
    {LayNfeRecepcao, "NfeRecepcao", schNfe},
    {LayNfeRetRecepcao, "NfeRetRecepcao", schconsReciNFe},
    {LayNfeCancelamento, "NfeCancelamento", schcancNFe},
    {LayNfeInutilizacao, "NfeInutilizacao", schInutNFe},
    {LayNfeConsulta, "NfeConsultaProtocolo", schconsSitNFe},
    {LayNfeStatusServico, "NfeStatusServico", schconsStatServ},
    {LayNfeCadastro, "NfeConsultaCadastro", schconsCad},
    {LayNFeCCe, "RecepcaoEvento", schenvEvento},
    {LayNFeEvento, "RecepcaoEvento", schenvEvento},
    {LayNFeEventoAN, "RecepcaoEvento", schenvEvento},
    {LayNFeConsNFeDest, "NfeConsultaDest", schconsNFeDest},
    {LayNFeDownloadNFe, "NfeDownloadNF", schdownloadNFe},
    {LayNfeAutorizacao, "NfeAutorizacao", schNfe},
    {LayNfeRetAutorizacao, "NfeRetAutorizacao", schretEnviNFe},
    {LayAdministrarCSCNFCe, "AdministrarCSCNFCe", schadmCscNFCe},
    {LayDistDFeInt, "NFeDistribuicaoDFe", schdistDFeInt},
    {LayNFCeEPEC, "EventoEPEC", scheventoEPEC}};
// Derives the name table from kServicos once at start-up, so a service added there is found by
// LayOutToServico and ServicoToLayOut without another edit.
const auto kNomesServico = [] {
  std::array<EntradaTabela, std::size(kServicos)> t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = {kServicos[i].nome, kServicos[i].layout};
  return t;
}();

// Indexed directly by the TSchemaNFe value, so the order has to follow the enum. Each name needs
// its three-letter sch prefix, because SchemaNFeToStr cuts off that many characters.
const char* const kNomesSchemaNFe[] = {
    "schErro", "schNfe", "schcancNFe", "schInutNFe", "schEnvCCe", "schEnvEventoCancNFe",
    "schEnvConfRecebto", "schEnvEPEC", "schconsReciNFe", "schconsSitNFe", "schconsStatServ",
    "schconsCad", "schenvEvento", "schconsNFeDest", "schdownloadNFe", "schretEnviNFe",
    "schadmCscNFCe", "schdistDFeInt", "scheventoEPEC", "schCancSubst", "schPedProrrog1",
    "schPedProrrog2", "schCanPedProrrog1", "schCanPedProrrog2", "schManifDestConfirmacao",
    "schManifDestCiencia", "schManifDestDesconhecimento", "schManifDestOperNaoRealizada",
    "schCompEntrega", "schCancCompEntrega", "schAtorInteressadoNFe"};
// Stops the build when the enum and the list differ in length, provided schAtorInteressadoNFe
// stays the last enumerator. Two swapped names would still compile, so the order needs checking by
// hand.
static_assert(std::size(kNomesSchemaNFe) == schAtorInteressadoNFe + 1);

// The key is the letter e followed by an event code that also appears in kTpEventoNFe: e110111
// goes with 110111. A new event that has its own schema needs a row in both tables.
const EntradaTabela kSchemaEvento[] = {
    {"e110110", schEnvCCe},          {"e110111", schcancNFe},
    {"e110112", schCancSubst},       {"e110140", schEnvEPEC},
    {"e111500", schPedProrrog1},     {"e111501", schPedProrrog2},
    {"e111502", schCanPedProrrog1},  {"e111503", schCanPedProrrog2},
    {"e210200", schManifDestConfirmacao}, {"e210210", schManifDestCiencia},
    {"e210220", schManifDestDesconhecimento}, {"e210240", schManifDestOperNaoRealizada},
    {"e110130", schCompEntrega},     {"e110131", schCancCompEntrega},
    {"e110150", schAtorInteressadoNFe}};

// Holds the events registered by other document types as well as the NF-e's own. Similar names are
// separate codes: 110130 is teComprEntregaNFe, 110180 is teComprEntrega and 610130 is
// teComprEntregaCTe.
const EntradaTabela kTpEventoNFe[] = {
    {"-99999", teNaoMapeado},
    {"110110", teCCe},
    {"110111", teCancelamento},
    {"110112", teCancSubst},
    {"110140", teEPECNFe},
    {"111500", tePedProrrog1},
    {"111501", tePedProrrog2},
    {"111502", teCanPedProrrog1},
    {"111503", teCanPedProrrog2},
    {"210200", teManifDestConfirmacao},
    {"210210", teManifDestCiencia},
    {"210220", teManifDestDesconhecimento},
    {"210240", teManifDestOperNaoRealizada},
    {"610600", teRegistroCTe},
    {"610614", teMDFeAutorizadoComCTe},
    {"790700", teAverbacaoExportacao},
    {"990900", teVistoriaSuframa},
    {"990910", teConfInternalizacao},
    {"110180", teComprEntrega},
    {"610554", teRegPasAutMDFeComCte},
    {"610510", teRegPasNfeProMDFe},
    {"610615", teCancelamentoMDFeAutComCTe},
    {"610610", teMDFeAutorizado},
    {"110130", teComprEntregaNFe},
    {"110131", teCancComprEntregaNFe},
    {"110150", teAtorInteressadoNFe},
    {"610130", teComprEntregaCTe},
    {"610131", teCancComprEntregaCTe},
    {"610601", teCTeCancelado}};

// A description table: code and print text.
struct Descricao {
  // Compared by value, so a table may have gaps, as kRestricoes does between 4 and 9.
  int codigo;
  // Already includes the number as printed, with a leading zero in the two-digit lists, so callers
  // do not add the code again.
  const char* texto;
};
const Descricao kRestricoes[] = {{0, "0-NÃO HÁ"},
                                 {1, "1-ALIENAÇÃO FIDUCIÁRIA"},
                                 {2, "2-RESERVA DE DOMICÍLIO"},
                                 {3, "3-RESERVA DE DOMÍNIO"},
                                 {4, "4-PENHOR DE VEÍCULOS"},
                                 {9, "9-OUTRAS"}};
const Descricao kCores[] = {{1, "01-AMARELO"},  {2, "02-AZUL"},     {3, "03-BEGE"},
                            {4, "04-BRANCA"},   {5, "05-CINZA"},    {6, "06-DOURADA"},
                            {7, "07-GRENÁ"},    {8, "08-LARANJA"},  {9, "09-MARROM"},
                            {10, "10-PRATA"},   {11, "11-PRETA"},   {12, "12-ROSA"},
                            {13, "13-ROXA"},    {14, "14-VERDE"},   {15, "15-VERMELHA"},
                            {16, "16-FANTASIA"}};
const Descricao kEspecies[] = {{1, "01-PASSAGEIRO"}, {2, "02-CARGA"},   {3, "03-MISTO"},
                               {4, "04-CORRIDA"},    {5, "05-TRAÇÃO"},  {6, "06-ESPECIAL"},
                               {7, "07-COLEÇÃO"}};
const Descricao kTiposVeiculo[] = {
    {1, "01-BICICLETA"},      {2, "02-CICLOMOTOR"},       {3, "03-MOTONETA"},
    {4, "04-MOTOCICLETA"},    {5, "05-TRICICLO"},         {6, "06-AUTOMÓVEL"},
    {7, "07-MICROONIBUS"},    {8, "08-ONIBUS"},           {9, "09-BONDE"},
    {10, "10-REBOQUE"},       {11, "11-SEMI-REBOQUE"},    {12, "12-CHARRETE"},
    {13, "13-CAMIONETA"},     {14, "14-CAMINHÃO"},        {15, "15-CARROÇA"},
    {16, "16-CARRO DE MÃO"},  {17, "17-CAMINHÃO TRATOR"}, {18, "18-TRATOR DE RODAS"},
    {19, "19-TRATOR DE ESTEIRAS"}, {20, "20-TRATOR MISTO"}, {21, "21-QUADRICICLO"},
    {22, "22-CHASSI/PLATAFORMA"}, {23, "23-CAMINHONETE"},  {24, "24-SIDE-CAR"},
    {25, "25-UTILITÁRIO"},    {26, "26-MOTOR-CASA"}};
const Descricao kCombustiveis[] = {
    {1, "01-ÁLCOOL"},            {2, "02-GASOLINA"},             {3, "03-DIESEL"},
    {4, "04-GASOGÊNIO"},         {5, "05-GÁS METANO"},           {6, "06-ELETRICO/F INTERNA"},
    {7, "07-ELETRICO/F EXTERNA"}, {8, "08-GASOLINA/GNC"},        {9, "09-ÁLCOOL/GNC"},
    {10, "10-DIESEL / GNC"},     {11, "11-VIDE CAMPO OBSERVAÇÃO"}, {12, "12-ÁLCOOL/GNV"},
    {13, "13-GASOLINA/GNV"},     {14, "14-DIESEL/GNV"},          {15, "15-GÁS NATURAL VEICULAR"},
    {16, "16-ÁLCOOL/GASOLINA"},  {17, "17-GASOLINA/ÁLCOOL/GNV"}, {18, "18-GASOLINA/ELÉTRICO"}};

// Returns a null pointer when no row has the code, and callers have to test it before building a
// std::string. The array reference lets the compiler deduce the length, so adding rows needs no
// count.
template <std::size_t N>
const char* descricao(const Descricao (&t)[N], int codigo) {
  for (const auto& d : t)
    if (d.codigo == codigo) return d.texto;
  return nullptr;
}

// Turns text that holds no number into 0. The colour and fuel tables start at 1, so such text
// finds no row and gets the undefined description.
int lerInteiroOuZero(std::string_view s) {
  return static_cast<int>(LerInteiro(Trim(s)).value_or(0));
}

}  // namespace

FISCAL_CONVERSOR(FinalidadeNFe, TfscFinalidadeNFe, kFinalidadeNFe)
FISCAL_CONVERSOR(ModeloDF, TfscModeloDF, kModeloDF)
FISCAL_CONVERSOR(TipoOperacao, TfscTipoOperacao, kTipoOperacao)
FISCAL_CONVERSOR(CondicaoVeiculo, TfscCondicaoVeiculo, kCondicaoVeiculo)
FISCAL_CONVERSOR(TipoArma, TfscTipoArma, kTipoArma)
FISCAL_CONVERSOR(IndEscala, TfscIndEscala, kIndEscala)
FISCAL_CONVERSOR(ModalidadeFrete, TfscModalidadeFrete, kModalidadeFrete)
FISCAL_CONVERSOR(Autorizacao, TAutorizacao, kAutorizacao)
FISCAL_CONVERSOR(IndIntermed, TindIntermed, kIndIntermed)
FISCAL_CONVERSOR(TpAto, TtpAto, kTpAto)
FISCAL_CONVERSOR(IndImport, TindImport, kIndImport)
FISCAL_CONVERSOR(MotRedAdRem, TmotRedAdRem, kMotRedAdRem)

std::string VersaoQrCodeToStr(TfscVersaoQrCode v) { return tabela::toStr(v, kVersaoQrCode); }
// Only the direction to text is defined for this table; DblToVersaoDF covers the other one.
std::string VersaoDFToStr(TfscVersaoDF v) { return tabela::toStr(v, kVersaoDF); }

std::string LayOutToServico(TLayOut v) { return ValorTabeladoToStr(v, kNomesServico); }
// For RecepcaoEvento the result cannot tell which of the three event layouts was meant, so a
// caller that needs the exact one has to know it from elsewhere.
TLayOut ServicoToLayOut(bool& ok, std::string_view s) {
  return static_cast<TLayOut>(StrToValorTabelado(ok, s, kNomesServico));
}
// A layout without a row in kServicos gives schErro, which callers can use to detect an
// unsupported layout.
TSchemaNFe LayOutToSchemaNFe(TLayOut v) {
  for (const auto& s : kServicos)
    if (s.layout == v) return s.schema;
  return schErro;
}
std::string SchemaNFeToStr(TSchemaNFe v) {
  // The value is used as an index, so anything past the last name has to be stopped before the
  // array is read.
  if (v >= std::size(kNomesSchemaNFe)) return "";
  // Drops the sch prefix: schconsSitNFe becomes consSitNFe.
  return std::string(kNomesSchemaNFe[v]).substr(3);
}
// Only schemas of single events are listed in kSchemaEvento; message schemas such as schNfe have
// no row there.
std::string SchemaEventoToNome(TSchemaNFe v) { return tabela::toStr(v, kSchemaEvento); }

// veqr000 has no case of its own and shares the result 0 with values outside the enum.
double VersaoQrCodeToDbl(TfscVersaoQrCode v) {
  switch (v) {
    case veqr100: return 1;
    case veqr200: return 2;
    default: return 0;
  }
}

double VersaoDFToDbl(TfscVersaoDF v) {
  switch (v) {
    case ve200: return 2.00;
    case ve300: return 3.00;
    case ve310: return 3.10;
    case ve400: return 4.00;
  }
  return 0;
}

// Treats the number as a position on a scale, so versions between two layouts fall to the lower
// one: 3.05 gives ve300, 3.5 gives ve310, and 5 gives ve400. ok is set to true for every input, so
// it says nothing about whether the version really exists.
TfscVersaoDF DblToVersaoDF(bool& ok, double versao) {
  ok = true;
  // 3.10 compared in extended precision: the double nearest 3.10 lies just above it, so
  // a layout version read as 3.1 counts as 3.10.
  const long double v = versao;
  // NaN needs its own test: all the comparisons below would be false for it and it would end up as
  // ve400.
  if (std::isnan(versao) || v < 3.00L) return ve200;
  if (v < 3.10L) return ve300;
  if (v < 4.00L) return ve310;
  return ve400;
}

// Any value other than moNFCe gets the NF-e prefix.
std::string ModeloDFToPrefixo(TfscModeloDF v) { return v == moNFCe ? "NFCe" : "NFe"; }

std::string RestricaoVeiculoToDescricao(int tpRest) {
  const char* d = descricao(kRestricoes, tpRest);
  return d ? d : std::to_string(tpRest) + "NÃO DEFINIDO";
}

// The lookup uses the number but the fallback repeats the text as received. Text 3 gives 03-BEGE,
// while 17, which has no row, gives 17NÃO DEFINIDA.
std::string CorDENATRANToDescricao(std::string_view cCorDENATRAN) {
  const char* d = descricao(kCores, lerInteiroOuZero(cCorDENATRAN));
  return d ? d : std::string(cCorDENATRAN) + "NÃO DEFINIDA";
}

// The leading digits repeat the codes in kCondicaoVeiculo and have to be changed together with
// them.
std::string CondicaoVeiculoToDescricao(TfscCondicaoVeiculo v) {
  switch (v) {
    case cvAcabado: return "1-ACABADO";
    case cvInacabado: return "2-INACABADO";
    case cvSemiAcabado: return "3-SEMI-ACABADO";
  }
  return "";
}

// The comparison is exact, so a lower-case r or a text with spaces counts as undefined.
std::string VINToDescricao(std::string_view vin) {
  if (vin == "R") return "R-REMARCADO";
  if (vin == "N") return "N-NORMAL";
  return "NÃO DEFINIDA";
}

std::string EspecieVeiculoToDescricao(int espVeic) {
  const char* d = descricao(kEspecies, espVeic);
  return d ? d : std::to_string(espVeic) + "NÃO DEFINIDA";
}

std::string TipoVeiculoToDescricao(int tpVeic) {
  const char* d = descricao(kTiposVeiculo, tpVeic);
  return d ? d : std::to_string(tpVeic) + "NÃO DEFINIDO";
}

// The same number parsing as for colours applies, so 2 finds the row printed as 02-GASOLINA.
std::string TipoCombustivelToDescricao(std::string_view tpComb) {
  const char* d = descricao(kCombustiveis, lerInteiroOuZero(tpComb));
  return d ? d : std::string(tpComb) + "NÃO DEFINIDO";
}

std::string TipoOperacaoToDescricao(TfscTipoOperacao v) {
  switch (v) {
    case toVendaConcessionaria: return "1-VENDA CONCESSIONÁRIA";
    case toFaturamentoDireto: return "2-FAT. DIRETO CONS. FINAL";
    case toVendaDireta: return "3-VENDA DIRETA";
    case toOutros: return "0-OUTROS";
  }
  return "";
}

std::string TipoArmaToDescricao(TfscTipoArma v) {
  switch (v) {
    case taUsoPermitido: return "0-USO PERMITIDO";
    case taUsoRestrito: return "1-USO RESTRITO";
  }
  return "";
}

// The layout version changes only the wording of codes 0 and 1: for mfContaEmitente, ve400 prints
// 0 - REMETENTE and the earlier versions print 0 - EMITENTE. The other descriptions are the same
// for all versions.
std::string ModalidadeFreteToDescricao(TfscModalidadeFrete v, TfscVersaoDF versao) {
  const bool v400 = versao == ve400;
  switch (v) {
    case mfContaEmitente: return v400 ? "0 - REMETENTE" : "0 - EMITENTE";
    case mfContaDestinatario: return v400 ? "1 - DESTINATARIO" : "1 - DEST/REM";
    case mfContaTerceiros: return "2 - TERCEIROS";
    case mfProprioRemetente: return "3 - PROP/REMT";
    case mfProprioDestinatario: return "4 - PROP/DEST";
    case mfSemFrete: return "9 - SEM FRETE";
  }
  return "";
}

// Its signature has to stay that of TStrToTpEvento, since RegistrarConversaoNFe hands it over as a
// function pointer.
TfscTpEvento StrToTpEventoNFe(bool& ok, std::string_view s) {
  return tabela::strTo<TfscTpEvento>(ok, s, kTpEventoNFe);
}

// Until this has run, StrToTpEventoPorDFe answers teNaoMapeado with ok false for NFe. The first
// registration of a kind stays in force, so calling it again changes nothing.
void RegistrarConversaoNFe() { RegistrarStrToTpEvento(StrToTpEventoNFe, "NFe"); }

}  // namespace fiscal
