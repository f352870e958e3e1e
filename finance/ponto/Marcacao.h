#pragma once
// Time marks (tpontomarcacao): the kind of the next mark of a day, the employee behind a
// login, the date and time a mark takes, the mark itself, and the administration's
// insert, correction and deletion by hand, each logged with who, when and why.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "finance/ponto/Historico.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace ponto {

// A step of a mark failed on the database: `operacao` is what the standard error box
// names ("localizar funcionario", "inserir 2ª Entrada", ...).
class FalhaEtapa : public std::runtime_error {
 public:
  FalhaEtapa(std::string operacao, const std::string& erro)
      : std::runtime_error(erro), operacao(std::move(operacao)) {}
  std::string operacao;
};

// "1ª Entrada", "1ª Saida", "2ª Entrada", ...
std::string TipoMarcacao(int ordinal, bool entrada);
// The ten kinds the administration offers, "1ª Entrada" to "5ª Saida".
std::vector<std::string> TiposMarcacao();
// The ordinal and side of a kind text; nothing for a text that is no kind.
struct Tipo {
  int ordinal = 0;
  bool entrada = true;
};
std::optional<Tipo> LeTipoMarcacao(const std::string& texto);
// The kind that follows the latest mark of the day (empty: the day has none, or the
// latest holds no kind): an entry is followed by its exit, an exit by the next entry.
std::string ProximoTipoMarcacao(const std::string& ultimo);

// The active employee whose login is the user `usuario`; nothing when there is none.
// Throws FalhaEtapa("localizar funcionario").
std::optional<std::int64_t> FuncionarioDoUsuario(db::Connection& c, std::int64_t usuario);

// Where a mark's date and time come from: the time server when it answers; otherwise,
// unless the setting PontoDataHoraInternetObrigatorio is "SIM", the workstation clock.
// Nothing when the internet time is required and could not be read.
std::optional<rtl::DateTime> DataHoraMarcacao(db::Connection& c, const std::function<rtl::DateTime()>& internet,
                                              const std::function<rtl::DateTime()>& relogio);

// Whether a mark taken at `hora` on a day without marks closes the journey the employee
// opened the day before: the previous day's latest mark (`ultimoAnterior`) is an entry and
// that day's timetable in the employee's schedule runs past midnight (it ends, `fim`,
// before it starts, `inicio`), and the mark comes before the timetable's start, so it
// cannot be the next night's entry. A day timetable never carries a mark over: a
// forgotten exit stays open rather than swallow the next morning's entry.
bool FechaJornadaAnterior(const std::string& ultimoAnterior, const std::string& inicio, const std::string& fim,
                          const rtl::Time& hora);

enum class Marcou { Sim, SabadoCompleto };
struct ResultadoMarcacao {
  Marcou estado = Marcou::Sim;
  std::string tipo;
};
// Takes the employee's next mark at `quando` ("Original"), under the employee's row lock
// so that marks taken at the same time get consecutive kinds. The day's marks are those
// stored under the mark's own date; a mark that closes the previous day's night journey
// (FechaJornadaAnterior) is stored under that day, so its pair and total stay one
// journey. With `regraSabado`, a Saturday with exactly two
// marks takes none. Throws FalhaEtapa ("localizar marcação de ponto", "inserir <kind>").
ResultadoMarcacao TomaMarcacao(db::Connection& c, std::int64_t funcionario, const rtl::DateTime& quando,
                               bool regraSabado);

// The typed time "083015" / "0830" / "08:30" as "hh:mm:ss"; nothing when it is no time
// of day.
std::optional<std::string> NormalizaHora(const std::string& digitada);
// The text a time field shows after each digit of `digitos` is typed: a ":" is added
// whenever the field holds 2 or 5 characters ("083015" gives "08:30:15").
std::string DigitaHora(const std::string& digitos);

// A mark as the administration types it.
struct DadosMarcacao {
  std::int64_t funcionario = 0;
  rtl::Date data;
  std::string hora;   // as typed
  std::string tipo;   // one of TiposMarcacao()
  std::string justificativa;
};
// The first refusal of the save in the administration's order, or nothing.
std::optional<std::string> RecusaMarcacao(const DadosMarcacao& d);
// Inserts an "Incluido" mark with the reason as `Justificativa`; logged. Throws
// MotivoObrigatorio, std::runtime_error for a time that does not convert, db::Error.
std::int64_t InsereMarcacao(db::Connection& c, const DadosMarcacao& d, const Autoria& a);
// Corrects the mark `controle` (its employee stays): date, time, kind and reason; an
// "Original" becomes "Alterado". The old values are logged. One transaction.
void AlteraMarcacao(db::Connection& c, std::int64_t controle, const DadosMarcacao& d, const Autoria& a);
// Deletes the mark, logging what it held.
void ExcluiMarcacao(db::Connection& c, std::int64_t controle, const Autoria& a);

}  // namespace ponto
