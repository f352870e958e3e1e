/*
 * Looks up, checks and formats the values that fiscal documents are built from: states, time
 * offsets, access keys, numeric codes and XML text. Local times get their offset from an installed
 * hook if there is one, otherwise from the configured mode, which leads to the state table, a
 * manual offset or the system clock. Key functions first reduce their argument to its bare
 * positions and then cut fields by fixed place, some of which depend on the model. The hook and
 * the global time zone settings are the shared mutable state, each behind its own mutex; the
 * tables are constant.
 */
#include "fiscal/base/fscAuxiliar.h"

#include <cstdio>
#include <ctime>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace fiscal {
namespace {

// One row per state: the number that opens an access key, the two-letter abbreviation, and the
// offsets as "-hh:mm" text.
struct Estado {
  int codigo;
  const char* sigla;
  const char* fuso;
  const char* fusoVerao;  // empty: the state never observed summer time
};
const Estado kEstados[] = {
    {12, "AC", "-05:00", ""},       {27, "AL", "-03:00", ""},       {16, "AP", "-03:00", ""},
    {13, "AM", "-04:00", ""},       {29, "BA", "-03:00", ""},       {23, "CE", "-03:00", ""},
    {53, "DF", "-03:00", "-02:00"}, {32, "ES", "-03:00", "-02:00"}, {52, "GO", "-03:00", "-02:00"},
    {21, "MA", "-03:00", ""},       {51, "MT", "-04:00", "-03:00"}, {50, "MS", "-04:00", "-03:00"},
    {31, "MG", "-03:00", "-02:00"}, {15, "PA", "-03:00", ""},       {25, "PB", "-03:00", ""},
    {41, "PR", "-03:00", "-02:00"}, {26, "PE", "-03:00", ""},       {22, "PI", "-03:00", ""},
    {33, "RJ", "-03:00", "-02:00"}, {24, "RN", "-03:00", ""},       {43, "RS", "-03:00", "-02:00"},
    {11, "RO", "-04:00", ""},       {14, "RR", "-04:00", ""},       {42, "SC", "-03:00", "-02:00"},
    {35, "SP", "-03:00", "-02:00"}, {28, "SE", "-03:00", ""},       {17, "TO", "-03:00", ""}};

// The match is exact, so lower case or padded text finds nothing. The pointer refers to the static
// table and stays valid; nullptr means unknown.
const Estado* estadoDaSigla(std::string_view sigla) {
  for (const auto& e : kEstados)
    if (sigla == e.sigla) return &e;
  return nullptr;
}

// Guards gTratarDataHoraUF, which one thread may replace while another is resolving an offset.
std::mutex gHookMutex;
TTratarDataHoraUF gTratarDataHoraUF;

std::string doisDigitos(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// The 44 positions of a key without its blanks and without a prefix such as "NFe" (a key
// starts with the digits of its state): digits, and letters where an alphanumeric CNPJ
// stands (positions 7 to 20).
std::string digitosDaChave(std::string_view chave) {
  // Skips to the first digit, so "NFe35..." starts at the 3. Text without a digit leaves i at the
  // end, and the result comes from an empty piece.
  std::size_t i = 0;
  while (i < chave.size() && !(chave[i] >= '0' && chave[i] <= '9')) ++i;
  return DocumentoSemMascara(chave.substr(i));
}

// Indexes 6 to 19 here are positions 7 to 20 of the key; a letter at index 5 or 20 makes the key
// invalid.
bool letrasSoNoDocumento(const std::string& d) {
  for (std::size_t i = 0; i < d.size(); ++i)
    if (!(d[i] >= '0' && d[i] <= '9') && (i < 6 || i >= 20)) return false;
  return true;
}

// Digits `de` to `ate` (1-based, inclusive) of the key as an integer; 0 when absent.
std::int64_t trecho(const std::string& d, std::size_t de, std::size_t ate) {
  // A key that is too short gives 0 instead of a partial number, so callers cannot tell a missing
  // field from a field of zeros.
  if (d.size() < ate) return 0;
  return LerInteiro(d.substr(de - 1, ate - de + 1)).value_or(0);
}

// Four-digit codes with their leading zeros. The bars on both sides let a search for "|0132|"
// match a whole code and not part of a neighbour.
const char* const kPaises =
    "|9946|0132|7560|0175|0230|0370|0400|0418|0434|0477|0531|0590|0639|0647|0655|0698|0728|0736|"
    "0779|0809|9950|0817|0833|0850|0876|0884|2291|0906|0973|0990|0981|1015|1058|1082|1112|0310|"
    "1155|1198|1279|1457|1414|1490|1511|1546|1376|1538|7889|1589|1600|1635|5118|7412|1651|1694|"
    "1732|1775|8885|1830|1872|1902|1937|1961|1988|1953|1996|2003|2321|7838|2356|2402|6874|2445|"
    "2399|2437|2470|2461|2453|2496|2518|7544|2534|2550|2593|8702|2674|2712|1619|2755|2810|2852|"
    "2895|2917|2933|2976|3018|3050|3093|3131|3174|1504|3379|3255|3298|3344|3310|3417|3450|3514|"
    "3557|3573|3611|3654|3727|3697|3751|3794|3832|3867|3913|3999|1508|3964|4030|4111|4200|4235|"
    "4260|4278|4316|4340|4383|4405|4421|4456|4472|4499|4502|4525|4553|4588|4618|4642|4677|3595|"
    "4723|4740|4766|4774|4855|4880|4885|4936|0930|4995|4901|5053|4944|4952|4979|4985|5010|5070|"
    "5088|5177|5215|5258|5282|5312|5355|5380|5428|5487|5568|9970|5665|5738|5754|5780|5800|5452|"
    "5762|5860|5894|5932|5991|6033|6114|6076|9903|6238|6254|6289|6408|6475|6602|6700|6750|6769|"
    "6858|6781|6777|6904|6912|6971|7102|7153|6955|6980|6998|0699|7005|7200|7056|7285|7358|7370|"
    "7315|7447|7480|7501|7595|7600|7641|7676|7706|7722|7765|7803|7919|7820|7951|8001|8109|8052|"
    "8150|8206|8230|8249|8273|8281|8311|8338|8451|8478|5517|8486|8508|8583|8630|8664|8737|8907|"
    "6653|8958|";

// Items are written without a leading zero, as std::to_string produces them. The doubled bars are
// harmless because a searched item always has digits between its bars.
const char* const kItensListaServicos =
    "|101|102|103|104|105|106|107|108|201|302|303||304|305|401|402|403|404|405|406|407|408|409||"
    "410|411|412|413|414|415|416|417|418|419|420||421|422|423|501|502|503|504|505|506|507|508||"
    "509|601|602|603|604|605|701|702|703|704|705||706|707|708|709|710|711|712|713|716|717|718||"
    "719|720|721|722|801|802|901|902|903||1001|1002|1003|1004|1005|1006|1007|1008|1009|1010|1101||"
    "1102|1103|1104|1201|1202|1203|1204|1205|1206|1207|1208||1209|1210|1211|1212|1213|1214|1215|"
    "1216|1217|1302|1303||1304|1305|1401|1402|1403|1404|1405|1406|1407|1408|1409||1410|1411|1412|"
    "1413|1501|1502|1503|1504|1505|1506|1507||1508|1509|1510|1511|1512|1513|1514|1515|1516|1517|"
    "1518||1601|1701|1702|1703|1704|1705|1706|1708|1709|1710|1711||1712|1713|1714|1715|1716|1717|"
    "1718|1719|1720|1721|1722||1723|1724|1801|1901|2001|2002|2003|2101|2201|2301|2401||2501|2502|"
    "2503|2504|2601|2701|2801|2901|3001|3101|3201||3301|3401|3501|3601|3701|3801|3901|4001|";

// Seven-digit codes accepted as listed, although their last digit need not agree with the
// calculation in CodigoMunicipioValido.
const char* const kMunicipiosExcecao =
    "|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|";

// An empty search text counts as found, so callers pass the item with a leading bar at least.
bool contem(std::string_view onde, const std::string& o) {
  return onde.find(o) != std::string_view::npos;
}

}  // namespace

// ---- states ----------------------------------------------------------------------------

bool ValidarCodigoUF(int codigo) {
  // 90 and 91 are accepted without a row in the table; SiglaUFDoCodigo maps both to "DF".
  if (codigo == 90 || codigo == 91) return true;
  for (const auto& e : kEstados)
    if (e.codigo == codigo) return true;
  return false;
}

std::string SiglaUFDoCodigo(int codigo) {
  if (codigo == 90 || codigo == 91) return "DF";
  for (const auto& e : kEstados)
    if (e.codigo == codigo) return e.sigla;
  return "";
}

bool SiglaUFValida(std::string_view sigla) {
  // "EX" is valid here but has no row, so CodigoUFDaSigla returns 0 for it.
  return sigla == "EX" || estadoDaSigla(sigla) != nullptr;
}

int CodigoUFDaSigla(std::string_view sigla) {
  const Estado* e = estadoDaSigla(sigla);
  return e ? e->codigo : 0;
}

// ---- time zone -------------------------------------------------------------------------

TTimeZoneModoDeteccao TTimeZoneConf::ModoDeteccao() const {
  std::lock_guard lock(mutex_);
  return modo_;
}

std::string TTimeZoneConf::TimeZoneStr() const {
  std::lock_guard lock(mutex_);
  return timeZoneStr_;
}

void TTimeZoneConf::setModoDeteccao(TTimeZoneModoDeteccao modo) {
  std::lock_guard lock(mutex_);
  // Setting the current mode again must not disturb a manual offset already stored.
  if (modo == modo_) return;
  modo_ = modo;
  // Leaving manual mode drops the stored offset. Entering it with none stored takes the system's,
  // so that manual mode has a value to return. FusoHorarioSistema takes no lock, so it can be
  // called while mutex_ is held.
  if (modo_ != tzManual)
    timeZoneStr_.clear();
  else if (timeZoneStr_.empty())
    timeZoneStr_ = FusoHorarioSistema();
}

void TTimeZoneConf::setTimeZoneStr(const std::string& valor) {
  std::lock_guard lock(mutex_);
  if (valor == timeZoneStr_) return;
  // An offset is kept in manual mode alone, so setModoDeteccao(tzManual) has to come before this
  // call; in the other modes the value is discarded without an error.
  if (modo_ != tzManual) {
    timeZoneStr_.clear();
    return;
  }
  if (Trim(valor).empty()) {
    timeZoneStr_ = FusoHorarioSistema();
    return;
  }
  // From here the value must have the form "-03:00". The length check comes first because the
  // following lines index up to the sixth character. The stored offset changes after all checks
  // pass, so an exception leaves the old one in place.
  if (valor.size() != 6) throw ERUDaException("Tamanho de TimeZone deve ser 6. Ex: -03:00");
  if (valor[0] != '+' && valor[0] != '-')
    throw ERUDaException("Primeiro caractere deve ser \"+,-\". Ex: -03:00");
  if (valor[3] != ':') throw ERUDaException("Quarto caractere deve ser \":\". Ex: -03:00");
  auto hora = LerInteiro(std::string_view(valor).substr(1, 2));
  if (!hora || !SoDigitos(valor.substr(1, 2)))
    throw ERUDaException("Hora deve estar entre -11 a +14. Ex: -03:00");
  // The sign is applied to the hour before the range check, because the limits differ by side:
  // "+14:00" passes, while "-12:00" gives -12 and is refused.
  const std::int64_t horaComSinal = valor[0] == '-' ? -*hora : *hora;
  if (horaComSinal < -11 || horaComSinal > 14)
    throw ERUDaException("Hora deve estar entre -11 a +14. Ex: -03:00");
  auto minuto = LerInteiro(std::string_view(valor).substr(4, 2));
  if (!minuto || !SoDigitos(valor.substr(4, 2)) || *minuto < 0 || *minuto > 59)
    throw ERUDaException("Minuto deve estar entre 0 a 59. Ex: -03:00");
  timeZoneStr_ = valor;
}

void TTimeZoneConf::Assign(const TTimeZoneConf& source) {
  // Assigning an object to itself must stop here, or the next line would lock the same mutex
  // twice.
  if (&source == this) return;
  // Both mutexes are taken together with deadlock avoidance, so two threads assigning a to b and b
  // to a cannot block each other.
  std::scoped_lock lock(mutex_, source.mutex_);
  modo_ = source.modo_;
  timeZoneStr_ = source.timeZoneStr_;
}

TTimeZoneConf& TimeZoneConfGlobal() {
  // Built on the first call; the language makes that initialisation thread-safe.
  static TTimeZoneConf global;
  return global;
}

// Replaces the hook for the whole process. An empty function removes it, and ResolverFusoHorarioUF
// falls back to the configured mode.
void DefinirTratarDataHoraUF(TTratarDataHoraUF hook) {
  std::lock_guard lock(gHookMutex);
  gTratarDataHoraUF = std::move(hook);
}

// Easter by remainders: a counts the days from 21 March to the full moon and b the days on to the
// Sunday. For 2024, a is 4 and b is 5; the sum 9 is below 10, so the day is 9 + 22, 31 March. For
// 2025, 23 + 6 gives 29 - 9, 20 April.
rtl::Date DomingoDePascoa(int ano) {
  const int a = (19 * (ano % 19) + 24) % 30;
  const int b = (2 * (ano % 4) + 4 * (ano % 7) + 6 * a + 5) % 7;
  if (a + b < 10) return {ano, 3, a + b + 22};
  return {ano, 4, a + b - 9};
}

namespace {
// First Sunday of the month (ISO Sunday is 7).
rtl::Date primeiroDomingo(int ano, int mes) {
  // A month that starts on Sunday (7) adds 0 days, one that starts on Monday (1) adds 6.
  rtl::Date d{ano, mes, 1};
  return d.addDays((7 - d.isoDayOfWeek()) % 7);
}
}  // namespace

// Third Sunday of October up to 2017, first Sunday of November in 2018, and a null date from 2019
// on. October 2017 began on a Sunday, so that year gives 15 October.
rtl::Date InicioHorarioVerao(int ano) {
  if (ano < 2018) return primeiroDomingo(ano, 10).addDays(14);
  if (ano == 2018) return primeiroDomingo(ano, 11);
  return {};
}

rtl::Date FimHorarioVerao(int ano) {
  if (ano >= 2020) return {};
  rtl::Date terceiro = primeiroDomingo(ano, 2).addDays(14);
  // If the third Sunday of February is Carnival Sunday, 49 days before Easter, the end moves a
  // week. In 2015 Easter fell on 5 April, Carnival Sunday on 15 February, and the end became 22
  // February.
  if (terceiro == DomingoDePascoa(ano).addDays(-49)) terceiro = terceiro.addDays(7);
  return terceiro;
}

bool HorarioVeraoNaUF(std::string_view sigla, const rtl::DateTime& dataHora) {
  static const std::string_view kUFsComVerao = "|MT|MS|GO|MG|ES|RJ|SP|PR|SC|RS|DF|";
  // The length test keeps a text such as "MT|MS" from matching across two entries of the list.
  if (sigla.size() != 2 || !contem(kUFsComVerao, "|" + std::string(sigla) + "|")) return false;
  // A period runs over the new year and is named here by the year it ends in. December 2017 gives
  // 2018, so the limits are 15 October 2017 and 18 February 2018; January 2018 gives the same
  // pair.
  const int ano = dataHora.date.year + (dataHora.date.month >= 10 ? 1 : 0);
  const rtl::Date inicio = InicioHorarioVerao(ano - 1);
  const rtl::Date fim = FimHorarioVerao(ano);
  // A missing limit leaves the period empty. The end is the Sunday 00:00 at which the
  // clocks went back, so that instant already belongs to standard time.
  if (inicio.isNull() || fim.isNull()) return false;
  const rtl::DateTime de{inicio, {}};
  const rtl::DateTime ate{fim, {}};
  return dataHora >= de && dataHora < ate;
}

std::string FusoHorarioSistema() {
  std::time_t agora = std::time(nullptr);
  std::tm local{};
  // The reentrant form fills a local structure instead of the static one that std::localtime
  // shares between callers.
  localtime_r(&agora, &local);
  long segundos = local.tm_gmtoff;
  // The sign is taken before the value is made positive, so the division works on the magnitude:
  // -12600 seconds becomes "-03:30". The offset is the one in force now, not at a document's date.
  const char sinal = segundos < 0 ? '-' : '+';
  if (segundos < 0) segundos = -segundos;
  return sinal + doisDigitos(static_cast<int>(segundos / 3600)) + ":" +
         doisDigitos(static_cast<int>((segundos % 3600) / 60));
}

std::string FusoHorarioTabelaUF(std::string_view sigla, const rtl::DateTime& dataHora) {
  std::string_view uf = sigla;
  // An empty state and the codes 90 and 91 given as text use the row of DF. Other unknown text,
  // "EX" included, gets "-03:00" below.
  if (uf.empty() || uf == "90" || uf == "91") uf = "DF";
  const Estado* e = estadoDaSigla(uf);
  if (!e) return "-03:00";
  if (*e->fusoVerao && HorarioVeraoNaUF(uf, dataHora)) return e->fusoVerao;
  return e->fuso;
}

// The state and the moment matter in tzPCN mode alone; the other modes give one offset for every
// state.
std::string FusoHorarioDaUF(std::string_view sigla, const rtl::DateTime& dataHora) {
  const TTimeZoneConf& conf = TimeZoneConfGlobal();
  switch (conf.ModoDeteccao()) {
    case tzPCN: return FusoHorarioTabelaUF(sigla, dataHora);
    case tzManual: return conf.TimeZoneStr();
    case tzSistema: break;
  }
  return FusoHorarioSistema();
}

rtl::DateTime DataHoraUTCNoFuso(const rtl::DateTime& utc, std::string_view fuso) {
  // A malformed offset returns the time unchanged instead of raising an error, unlike
  // setTimeZoneStr.
  if (fuso.size() != 6 || (fuso[0] != '+' && fuso[0] != '-') || fuso[3] != ':') return utc;
  // The -100 for a non-digit outweighs the other digit of its pair: even 9 tens and a bad unit
  // give 90 - 100 = -10, which the range test below rejects.
  auto dig = [&](std::size_t i) { return fuso[i] >= '0' && fuso[i] <= '9' ? fuso[i] - '0' : -100; };
  const int h = dig(1) * 10 + dig(2), m = dig(4) * 10 + dig(5);
  if (h < 0 || m < 0 || h > 14 || m > 59) return utc;
  const std::int64_t minutos = (fuso[0] == '-' ? -1 : 1) * (h * 60 + m);
  // The moment is put on one millisecond scale so that the shift can cross a day, month or year:
  // 01:00 on 1 March 2024 with "-03:00" becomes 22:00 on 29 February.
  const std::int64_t ms = utc.date.serial() * 86400000LL + utc.time.msecsOfDay() + minutos * 60000LL;
  // Rounds down for negative values too. Plain division would turn -1 ms into day 0 with a
  // negative time; this gives day -1 and 86399999 ms.
  const std::int64_t dia = ms >= 0 ? ms / 86400000LL : -((-ms + 86399999LL) / 86400000LL);
  return {rtl::Date::fromSerial(dia), rtl::Time::fromMsecs(ms - dia * 86400000LL)};
}

// A given state goes straight to the table, whatever the configured mode; the mode decides when
// the state is empty.
rtl::DateTime DataHoraUTCNaUF(const rtl::DateTime& utc, std::string_view sigla) {
  // The offset of the state at about that moment: the standard time is what the table
  // decides by.
  const std::string fuso = sigla.empty() ? FusoHorarioDaUF(sigla, utc) : FusoHorarioTabelaUF(sigla, utc);
  return DataHoraUTCNoFuso(utc, fuso);
}

std::pair<std::string, rtl::DateTime> ResolverFusoHorarioUF(std::string_view sigla,
                                                             const rtl::DateTime& dataHora) {
  // The hook is copied under the lock and called after its release, so it may itself call
  // DefinirTratarDataHoraUF without a deadlock.
  TTratarDataHoraUF hook;
  {
    std::lock_guard lock(gHookMutex);
    hook = gTratarDataHoraUF;
  }
  if (hook) return hook(std::string(sigla), dataHora);
  return {FusoHorarioDaUF(sigla, dataHora), dataHora};
}

std::string DataHoraSemFuso(const rtl::DateTime& dh) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", dh.date.year, dh.date.month,
                dh.date.day, dh.time.hour, dh.time.minute, dh.time.second);
  return buf;
}

std::string DataHoraComFuso(std::string_view fuso, const rtl::DateTime& dataHora) {
  return DataHoraSemFuso(dataHora) + std::string(fuso);
}

std::string DataHoraComFusoSiglaUF(std::string_view sigla, const rtl::DateTime& dataHora) {
  // The hook may return a changed time along with the offset, so both parts of the pair are
  // written and the original dataHora is not.
  auto [fuso, dh] = ResolverFusoHorarioUF(sigla, dataHora);
  return DataHoraComFuso(fuso, dh);
}

std::string DataHoraComFusoUF(int codigoUF, const rtl::DateTime& dataHora) {
  return DataHoraComFusoSiglaUF(SiglaUFDoCodigo(codigoUF), dataHora);
}

rtl::DateTime AjustarDataHoraSiglaUF(std::string_view sigla, const rtl::DateTime& dataHora) {
  return ResolverFusoHorarioUF(sigla, dataHora).second;
}

rtl::DateTime AjustarDataHoraUF(int codigoUF, const rtl::DateTime& dataHora) {
  return AjustarDataHoraSiglaUF(SiglaUFDoCodigo(codigoUF), dataHora);
}

// ---- access key ------------------------------------------------------------------------

namespace {

// The parts of a key already reduced to its digits (digitosDaChave): the public readers
// below reduce their argument once and hand the digits here.
int digitoDeChave43(const std::string& d) {
  // From the right the weights run 2 to 9 and start again. The remainder of the sum by 11 gives
  // the digit: 3 gives 8, while 0 and 1 give 0. Callers must make sure that d has at least 43
  // positions.
  static const char kPesos[] = "4329876543298765432987654329876543298765432";
  int soma = 0;
  for (std::size_t i = 0; i < 43; ++i) soma += ValorPosicaoDocumento(d[i]) * (kPesos[i] - '0');
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

std::string modeloDe(const std::string& d) { return d.size() >= 22 ? d.substr(20, 2) : ""; }

int serieDe(const std::string& d) {
  // Model 59 has a nine-digit field here, the others three digits.
  if (modeloDe(d) == "59") return static_cast<int>(trecho(d, 23, 31));
  return static_cast<int>(trecho(d, 23, 25));
}

int tipoEmissaoDe(const std::string& d) {
  // Model 59 returns 0, because its longer series field moves the later fields and position 35
  // holds something else.
  if (modeloDe(d) == "59") return 0;
  return static_cast<int>(trecho(d, 35, 35));
}

// The issuer field takes positions 7 to 20. A CPF fills its last 11, so the three before it are
// skipped. Model, series and emission type decide which document it is; for models 55 and 65 with
// emission type 3, position 30 decides instead of the series.
std::string documentoEmitenteDe(const std::string& d) {
  const std::string modelo = modeloDe(d);
  const int serie = serieDe(d);
  const int tpEmis = tipoEmissaoDe(d);
  const char digito30 = d.size() >= 30 ? d[29] : ' ';
  bool cpf = false;
  if (modelo == "55" || modelo == "65")
    cpf = tpEmis == 3 ? digito30 == '2' : (serie >= 910 && serie <= 969);
  else if (modelo == "57")
    cpf = tpEmis == 3;
  else if (modelo == "58")
    cpf = serie >= 920 && serie <= 969;
  if (cpf) return d.size() >= 20 ? d.substr(9, 11) : "";
  return d.size() >= 20 ? d.substr(6, 14) : "";
}

}  // namespace

// The argument is a key without its check digit. digito is written on success alone and keeps its
// old value when the result is false.
bool CalcularDigitoChave(std::string_view chave43, int& digito) {
  const std::string d = digitosDaChave(chave43);
  if (d.size() != 43 || !letrasSoNoDocumento(d)) return false;
  digito = digitoDeChave43(d);
  return true;
}

bool ValidarChaveAcesso(std::string_view chave) {
  const std::string d = digitosDaChave(chave);
  // The length test must come first, since the lines below read position 44 directly.
  if (d.size() != 44 || !letrasSoNoDocumento(d)) return false;
  if (digitoDeChave43(d) != d[43] - '0') return false;
  if (!ValidarCodigoUF(static_cast<int>(trecho(d, 1, 2)))) return false;
  if (!ValidarAnoMes(d.substr(2, 4))) return false;
  const std::string doc = documentoEmitenteDe(d);
  // The issuer field has 14 positions for a CNPJ and 11 for a CPF, so its length tells which check
  // applies.
  return doc.size() == 11 ? CPFValido(doc) : CNPJValido(doc);
}

std::string ModeloDaChave(std::string_view chave) { return modeloDe(digitosDaChave(chave)); }

int CodigoUFDaChave(std::string_view chave) {
  return static_cast<int>(trecho(digitosDaChave(chave), 1, 2));
}

int SerieDaChave(std::string_view chave) { return serieDe(digitosDaChave(chave)); }

int CodigoNumericoDaChave(std::string_view chave) {
  const std::string d = digitosDaChave(chave);
  const std::string modelo = modeloDe(d);
  // The code ends at position 43 in every model but starts later in some: 7 digits for 66, 6 for
  // 59, 8 for the rest.
  if (modelo == "66") return static_cast<int>(trecho(d, 37, 43));
  if (modelo == "59") return static_cast<int>(trecho(d, 38, 43));
  return static_cast<int>(trecho(d, 36, 43));
}

int TipoEmissaoDaChave(std::string_view chave) { return tipoEmissaoDe(digitosDaChave(chave)); }

int DigitoVerificadorDaChave(std::string_view chave) {
  const std::string d = digitosDaChave(chave);
  // Takes the last position whatever the length, so the result is the check digit when the key is
  // complete.
  return d.empty() ? 0 : d.back() - '0';
}

std::string DocumentoEmitenteDaChave(std::string_view chave) { return documentoEmitenteDe(digitosDaChave(chave)); }

// Refuses codes that are easy to guess: the document's own number, zero, one repeated digit and
// counting runs. For lengths other than 7 and 8 just the first of these tests applies.
bool CodigoNumericoValido(std::int64_t codigo, std::int64_t numeroDocumento, int tamanho) {
  if (codigo == numeroDocumento) return false;
  if (tamanho != 7 && tamanho != 8) return true;
  if (codigo == 0) return false;
  std::int64_t repetido = 0;
  for (int i = 0; i < tamanho; ++i) repetido = repetido * 10 + 1;  // 1111111(1)
  for (int d = 1; d <= 9; ++d)
    if (codigo == repetido * d) return false;
  for (int inicio = 0; inicio <= 9; ++inicio) {
    std::int64_t seq = 0;
    // The modulo wraps after 9. With length 7 a start of 0 builds 1234567, and a start of 9 builds
    // 0123456, compared as 123456.
    for (int i = 0; i < tamanho; ++i) seq = seq * 10 + (inicio + 1 + i) % 10;
    // The runs start at 1, 2, ... 9 and 0 (1234567, ..., 9012345, 0123456).
    if (codigo == seq) return false;
  }
  return true;
}

// ---- other checks ----------------------------------------------------------------------

bool ValidarAnoMes(std::string_view anoMes) {
  // The year may be any two digits; "2413" fails on its month.
  if (anoMes.size() != 4 || !SoDigitos(anoMes)) return false;
  const int mes = (anoMes[2] - '0') * 10 + (anoMes[3] - '0');
  return mes >= 1 && mes <= 12;
}

// Returns 1 for a listed code, 0 for an unlisted one whose check digit agrees, and -1 otherwise.
// Thus 132 is padded to "0132" and found, and 10000 fails on its length.
int ValidarCodigoPais(int codigoPais) {
  if (codigoPais < 0) return -1;
  const std::string t = PreencherEsquerda(std::to_string(codigoPais), 4);
  if (t.size() != 4) return -1;
  if (contem(kPaises, "|" + t + "|")) return 1;
  // Weights 4, 3 and 2 on the first three digits: 1007 sums to 4, 11 - 4 is 7, the last digit, so
  // it returns 0. For remainders 0 and 1 the subtraction has two digits and cannot match, which
  // leaves the '0' case.
  const int soma = 4 * (t[0] - '0') + 3 * (t[1] - '0') + 2 * (t[2] - '0');
  const int r = soma % 11;
  if ((r < 2 && t[3] == '0') || std::to_string(11 - r) == std::string(1, t[3])) return 0;
  return -1;
}

bool ValidarItemListaServicos(int item) {
  return contem(kItensListaServicos, "|" + std::to_string(item) + "|");
}

bool CodigoMunicipioValido(int codigo) {
  if (codigo == 9999999) return true;
  const std::string t = std::to_string(codigo);
  // The first six digits decide whether a code belongs to the exceptions, and then the full code
  // must be listed. 2201919 passes, while 2201911 is refused although the calculation below would
  // give 1.
  if (codigo > 0 && t.size() >= 6 && contem(kMunicipiosExcecao, "|" + t.substr(0, 6)))
    return contem(kMunicipiosExcecao, "|" + t + "|");
  if (codigo <= 0 || t.size() != 7) return false;
  if (!ValidarCodigoUF(std::stoi(t.substr(0, 2)))) return false;
  if (t.substr(2, 4) == "0000") return false;
  static const char kPesos[] = "1212120";
  int soma = 0;
  for (int i = 0; i < 7; ++i) {
    const int p = (t[i] - '0') * (kPesos[i] - '0');
    // A product of two digits counts as the sum of its digits. For 3550308 the terms are 3, 1, 5,
    // 0, 3 and 0, which make 12, so the check digit is 8. The last weight is 0 to leave that digit
    // out.
    soma += p >= 10 ? p / 10 + p % 10 : p;
  }
  const int dv = soma % 10 == 0 ? 0 : 10 - soma % 10;
  return dv == t[6] - '0';
}

bool ModeloNFRefValido(int modelo, double versao) {
  if (versao < 4.0) return modelo == 1;
  return modelo == 1 || modelo == 2;
}

// A SUFRAMA registration: 9 digits (8 are taken with a leading zero), the last a
// modulo 11 digit of the first eight with the weights 9 down to 2.
bool InscricaoSuframaValida(std::string_view inscricao) {
  std::string d = SomenteNumeros(inscricao);
  if (d.size() == 8) d = "0" + d;
  // All zeros must be refused explicitly, because their calculated digit is also 0.
  if (d.size() != 9 || d.find_first_not_of('0') == std::string::npos) return false;
  int soma = 0;
  for (int i = 0; i < 8; ++i) soma += (d[i] - '0') * (9 - i);
  const int r = soma % 11;
  return (r < 2 ? 0 : 11 - r) == d[8] - '0';
}

// The validators return an error text, and an empty one means that the value passed; the wrappers
// below work the same way.
bool CNPJValido(std::string_view cnpj) { return ValidarCNPJ(cnpj).empty(); }
bool CPFValido(std::string_view cpf) { return ValidarCPF(cpf).empty(); }
bool CNPJouCPFValido(std::string_view documento) {
  // The length is measured without the mask. Anything of up to 11 characters, too short ones
  // included, goes to the CPF check.
  return DocumentoSemMascara(documento).size() > 11 ? CNPJValido(documento) : CPFValido(documento);
}
bool GTINValido(std::string_view gtin) { return ValidarGTIN(gtin).empty(); }
bool PrefixoGTINValido(std::string_view gtin) { return ValidarPrefixoGTIN(gtin).empty(); }
bool InscricaoEstadualValida(std::string_view ie, std::string_view uf) {
  return ValidarIE(ie, uf).empty();
}
bool TextoNumericoValido(std::string_view texto) { return !texto.empty() && SoDigitos(texto); }

// ---- text ------------------------------------------------------------------------------

std::string TratarTextoCampo(bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                             bool tratarQuebraLinha, std::string_view quebraLinha) {
  std::string r = retirarAcentos ? RetirarAcentosFiscal(texto) : std::string(texto);
  r = PassarPelaPaginaDeCodigo(r);
  std::string escapado;
  escapado.reserve(r.size());
  // Escaping in one pass keeps the ampersand of an inserted entity from being escaped again. It
  // comes before the line breaks are replaced, so quebraLinha goes in exactly as given.
  for (char c : r) {
    switch (c) {
      case '&': escapado += "&amp;"; break;
      case '<': escapado += "&lt;"; break;
      case '>': escapado += "&gt;"; break;
      case '"': escapado += "&quot;"; break;
      case '\'': escapado += "&#39;"; break;
      default: escapado += c;
    }
  }
  r = std::move(escapado);
  if (retirarEspacos) {
    std::string u;
    for (char c : r)
      if (!(c == ' ' && !u.empty() && u.back() == ' ')) u += c;
    r = std::move(u);
  }
  if (tratarQuebraLinha && !Trim(r).empty()) {
    // The pair is reduced first; otherwise one Windows line end would produce two breaks.
    r = SubstituirTodos(std::move(r), "\r\n", "\n");
    r = SubstituirTodos(std::move(r), "\r", "\n");
    r = SubstituirTodos(std::move(r), "\n", quebraLinha);
  }
  return Trim(r);
}

std::string DecodificarTextoXML(std::string_view texto) {
  std::string r(texto);
  const std::size_t cdata = r.find("<![CDATA[");
  if (cdata != std::string::npos) {
    // Removes the markers of the first section (9 and 3 characters) and returns without decoding
    // entities, since they are plain text inside CDATA.
    r.erase(cdata, 9);
    const std::size_t fim = r.find("]]>");
    if (fim != std::string::npos) r.erase(fim, 3);
    return Trim(r);
  }
  // One pass from left to right, so an entity that a decoded "&amp;" forms stays text
  // ("&amp;lt;" reads "&lt;").
  static const std::pair<std::string_view, char> kEntidades[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string d;
  d.reserve(r.size());
  for (std::size_t i = 0; i < r.size();) {
    if (r[i] != '&') {
      d += r[i++];
      continue;
    }
    const std::string_view resto = std::string_view(r).substr(i);
    bool feito = false;
    for (const auto& [entidade, caractere] : kEntidades) {
      if (resto.substr(0, entidade.size()) == entidade) {
        d += caractere;
        i += entidade.size();
        feito = true;
        break;
      }
    }
    if (feito) continue;
    if (resto.substr(0, 3) == "&#x") {
      const std::size_t fim = r.find(';', i);
      // Without a closing semicolon, the rest of the text is taken as the number.
      const std::string hex = r.substr(i + 3, (fim == std::string::npos ? r.size() : fim) - i - 3);
      const bool valido = !hex.empty() && hex.size() % 2 == 0 &&
                          hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
      // Each pair of digits is one Windows-1252 byte, not a Unicode code point: "&#xE9;" becomes é
      // in UTF-8.
      if (valido) {
        for (std::size_t k = 0; k < hex.size(); k += 2)
          d += ByteCp1252ParaUtf8(static_cast<unsigned char>(std::stoi(hex.substr(k, 2), nullptr, 16)));
      } else {
        d += hex;  // not hexadecimal: the digits stand as they are
      }
      i = fim == std::string::npos ? r.size() : fim + 1;
      continue;
    }
    // An ampersand that starts no known entity is copied as it stands.
    d += r[i++];
  }
  r = std::move(d);
  return Trim(r);
}

std::string AjustarNumeroEndereco(bool ajustarTagNro, std::string_view numero) {
  std::string r = Trim(numero);
  // Pads plain numbers to three digits: "7" becomes "007" and "45" becomes "045", while "7A" is
  // left alone.
  if (ajustarTagNro && !r.empty() && SoDigitos(r)) {
    if (r.size() == 1) r = "00" + r;
    else if (r.size() == 2) r = "0" + r;
  }
  return r;
}

std::string IntToStrZeros(std::int64_t numero, int tamanho) {
  if (tamanho <= 0) return "";
  std::string r = PreencherEsquerda(std::to_string(numero), static_cast<std::size_t>(tamanho));
  // Keeps the rightmost digits, so a number too long loses its front: 12345 in 3 places gives
  // "345".
  return r.substr(r.size() - static_cast<std::size_t>(tamanho));
}

bool TagNaLista(std::string_view tag, std::string_view lista) {
  std::size_t inicio = 0;
  while (inicio < lista.size()) {
    if (lista[inicio] != '|') {
      ++inicio;
      continue;
    }
    std::size_t fim = lista.find('|', inicio + 1);
    if (fim == std::string_view::npos) break;
    std::string_view item = lista.substr(inicio + 1, fim - inicio - 1);
    // An item matches as a prefix: "det01" is found by "|det|".
    if (!item.empty() && tag.substr(0, item.size()) == item) return true;
    // The closing bar also opens the next item. An item without a closing bar is ignored.
    inicio = fim;
  }
  return false;
}

// Positions count from 1, and 0 means not found: "b" in "abcb" from 3 gives 4. A start of 0 is
// treated as 1.
std::size_t PosAPartirDe(std::string_view texto, std::string_view onde, std::size_t inicio) {
  if (inicio == 0) inicio = 1;
  if (inicio > onde.size()) return 0;
  const std::size_t p = onde.find(texto, inicio - 1);
  return p == std::string_view::npos ? 0 : p + 1;
}

}  // namespace fiscal
