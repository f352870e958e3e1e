#pragma once
// Routines every fiscal writer, reader and component shares: states, the time-zone
// setting and fiscal date-times with their UTC offset (historical Brazilian summer time
// included), access-key checks and fields, code checks and the element text treatment.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/rtl/datetime.h"

namespace fiscal {

// ---- states ----------------------------------------------------------------------------
std::string SiglaUFDoCodigo(int codigo);         // 90 and 91 give DF; unknown gives ""
int CodigoUFDaSigla(std::string_view sigla);     // 0 when not valid or EX
bool ValidarCodigoUF(int codigo);                // the 27 states, 90 and 91
bool SiglaUFValida(std::string_view sigla);      // the 27 abbreviations and EX

// ---- time zone -------------------------------------------------------------------------
enum TTimeZoneModoDeteccao : std::uint8_t { tzSistema, tzPCN, tzManual };

// How the UTC offset of fiscal date-times is found. Its members are guarded, so the
// process-wide value may be assigned and read from worker threads.
class TTimeZoneConf {
 public:
  TTimeZoneConf() = default;
  TTimeZoneConf(const TTimeZoneConf& other) { Assign(other); }
  TTimeZoneConf& operator=(const TTimeZoneConf& other) {
    Assign(other);
    return *this;
  }

  TTimeZoneModoDeteccao ModoDeteccao() const;
  void setModoDeteccao(TTimeZoneModoDeteccao modo);
  std::string TimeZoneStr() const;
  // Raises ERUDaException with the failed check's message; the old value stays.
  void setTimeZoneStr(const std::string& valor);
  // Copies both values without running the setters.
  void Assign(const TTimeZoneConf& source);

 private:
  mutable std::mutex mutex_;
  TTimeZoneModoDeteccao modo_ = tzSistema;
  std::string timeZoneStr_;
};

// The process-wide setting every offset below reads; components assign theirs to it
// right before they generate a document.
TTimeZoneConf& TimeZoneConfGlobal();

// Optional process-wide replacement of the offset lookup: gets the UF and the date-time,
// returns the offset text and the date-time to use. Empty at start.
using TTratarDataHoraUF =
    std::function<std::pair<std::string, rtl::DateTime>(const std::string&, const rtl::DateTime&)>;
void DefinirTratarDataHoraUF(TTratarDataHoraUF hook);

rtl::Date InicioHorarioVerao(int ano);  // null date when there is none
rtl::Date FimHorarioVerao(int ano);     // null date when there is none
rtl::Date DomingoDePascoa(int ano);
bool HorarioVeraoNaUF(std::string_view sigla, const rtl::DateTime& dataHora);
std::string FusoHorarioSistema();
std::string FusoHorarioTabelaUF(std::string_view sigla, const rtl::DateTime& dataHora);
std::string FusoHorarioDaUF(std::string_view sigla, const rtl::DateTime& dataHora);
// The date and time at the offset `fuso` ("-03:00", "+00:00") of an instant given in UTC;
// the instant unchanged when the offset is not of that form.
rtl::DateTime DataHoraUTCNoFuso(const rtl::DateTime& utc, std::string_view fuso);
// The same in the state's time zone at that instant (its table; the configured one for
// an unknown state).
rtl::DateTime DataHoraUTCNaUF(const rtl::DateTime& utc, std::string_view sigla);
std::pair<std::string, rtl::DateTime> ResolverFusoHorarioUF(std::string_view sigla,
                                                             const rtl::DateTime& dataHora);
std::string DataHoraSemFuso(const rtl::DateTime& dataHora);
std::string DataHoraComFuso(std::string_view fuso, const rtl::DateTime& dataHora);
std::string DataHoraComFusoSiglaUF(std::string_view sigla, const rtl::DateTime& dataHora);
std::string DataHoraComFusoUF(int codigoUF, const rtl::DateTime& dataHora);
rtl::DateTime AjustarDataHoraSiglaUF(std::string_view sigla, const rtl::DateTime& dataHora);
rtl::DateTime AjustarDataHoraUF(int codigoUF, const rtl::DateTime& dataHora);

// ---- access key ------------------------------------------------------------------------
// Check digit of the first 43 digits (modulo 11); false when they are not 43 digits.
bool CalcularDigitoChave(std::string_view chave43, int& digito);
bool ValidarChaveAcesso(std::string_view chave);
std::string ModeloDaChave(std::string_view chave);
int CodigoUFDaChave(std::string_view chave);
int SerieDaChave(std::string_view chave);
int CodigoNumericoDaChave(std::string_view chave);
int TipoEmissaoDaChave(std::string_view chave);
int DigitoVerificadorDaChave(std::string_view chave);
std::string DocumentoEmitenteDaChave(std::string_view chave);
bool CodigoNumericoValido(std::int64_t codigo, std::int64_t numeroDocumento, int tamanho);

// ---- other checks ----------------------------------------------------------------------
bool ValidarAnoMes(std::string_view anoMes);
int ValidarCodigoPais(int codigoPais);  // 1 listed, 0 right check digit, -1 otherwise
bool ValidarItemListaServicos(int item);
bool CodigoMunicipioValido(int codigo);
bool ModeloNFRefValido(int modelo, double versao);
bool InscricaoSuframaValida(std::string_view inscricao);
bool CNPJValido(std::string_view cnpj);
bool CPFValido(std::string_view cpf);
bool CNPJouCPFValido(std::string_view documento);
bool GTINValido(std::string_view gtin);
bool PrefixoGTINValido(std::string_view gtin);
bool InscricaoEstadualValida(std::string_view ie, std::string_view uf);
bool TextoNumericoValido(std::string_view texto);

// ---- text ------------------------------------------------------------------------------
std::string TratarTextoCampo(bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                             bool tratarQuebraLinha, std::string_view quebraLinha);
std::string DecodificarTextoXML(std::string_view texto);
std::string AjustarNumeroEndereco(bool ajustarTagNro, std::string_view numero);
std::string IntToStrZeros(std::int64_t numero, int tamanho);
template <class T>
T SeVariant(bool condicao, T seVerdadeiro, T seFalso) {
  return condicao ? seVerdadeiro : seFalso;
}
bool TagNaLista(std::string_view tag, std::string_view lista);
// 1-based position of `texto` in `onde` at or after `inicio`; 0 when absent.
std::size_t PosAPartirDe(std::string_view texto, std::string_view onde, std::size_t inicio);

}  // namespace fiscal
