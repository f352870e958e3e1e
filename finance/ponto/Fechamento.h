#pragma once
// The journey closing: each employee's marks of each day become one closed day
// (tpontofechamentojornada), classified by the calendar (holidays, Saturdays, Sundays),
// the employee's weekly schedule and the absences of the week; the days' hand edits,
// reclassifications and medical certificates, each logged; and the totals of a listing.
//
// The pass writes one row per employee and date (a unique key, and an insert that leaves
// an existing row alone, so two passes at once write each day once). A day the pass
// wrote and nobody changed is derived again when what it was derived from changed (a
// mark added after "Realizar Fechamento de Hoje", an absence of its week excused); a day
// changed by hand is left as it is and flagged `Divergente` when its marks change.
//
// No tolerance, rounding, lunch deduction, night-hour or overtime rule is applied: the
// worked time is the exact sum of the pairs.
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

// "0004" on a national holiday, else "0003" Sunday, "0002" Saturday, "0001".
std::string CodigoCalendario(const rtl::Date& d);

// The columns of a closed day that the pass, the edit page and the corrections write, in
// table order.
extern const std::vector<std::string> kColunasDia;

// A closed day's values (NULL as nothing), keyed as kColunasDia.
struct Dia {
  std::int64_t controle = 0;
  std::int64_t funcionario = 0;
  rtl::Date data;
  std::string diaSemana;
  std::int64_t classificacao = 0;
  std::string codigoHorario;
  std::optional<std::string> inicio, fim, esperada, total;
  std::optional<std::string> entrada[5], saida[5];
  bool operator==(const Dia&) const = default;
};
Dia LeDia(const db::Row& r);
// The day by its key, locked for the caller's transaction with `trava`.
std::optional<Dia> LeDiaPorChave(db::Connection& c, std::int64_t controle, bool trava);
// The worked time of the day's pairs.
std::string CalculaTotal(const Dia& d);
// Writes `para` over the day `de` (every column, employee and date included), marks it
// changed by hand and logs both, inside the caller's transaction.
void GravaDia(db::Connection& c, const Dia& de, const Dia& para, const std::string& acao, const Autoria& a);

struct ProgressoFechamento {
  std::function<void(int atual, int total, const std::string& nome)> passo;
};
enum class ResultadoFechamento { Fechado, SemMarcacoes };
// Closes every day from the later of the earliest mark and the first day of the month
// before `hoje`'s up to `ultimoDia`, for every active employee with a schedule.
ResultadoFechamento RealizaFechamentoJornada(db::Connection& c, const rtl::Date& ultimoDia, const rtl::Date& hoje,
                                             const ProgressoFechamento& progresso = {});

// The refusals of the edit page's save, in order, or nothing.
std::optional<std::string> RecusaDia(const Dia& d);
// Inserts (controle 0) or updates a day from the edit page; the worked time is computed
// again from the pairs. The day becomes hand-changed; the old and new values are logged.
// An insert of a day the employee already has is refused (db::Error with the message
// "Este funcionario ja possui fechamento de jornada nesta data.").
std::int64_t SalvaDia(db::Connection& c, const Dia& d, const Autoria& a);
void ExcluiDia(db::Connection& c, std::int64_t controle, const Autoria& a);

// The listed days that another workstation holds a lock on (the keys, in order).
std::vector<std::int64_t> DiasBloqueados(db::Connection& c, const std::vector<std::int64_t>& chaves);
// Sets the classification of every listed day (and every time "00:00:00") in one
// transaction after checking every row's lock (throws db::Error naming the first locked
// key); each day logged. An empty list changes nothing and answers false.
bool Reclassifica(db::Connection& c, const std::vector<std::int64_t>& chaves, std::int64_t classificacao,
                  const std::string& acao, const Autoria& a);

inline constexpr std::size_t kTamanhoMaximoAtestado = 64000;
class AtestadoGrande : public std::runtime_error {
 public:
  AtestadoGrande()
      : std::runtime_error(
            "Ação: Tentativa de importar arquivo PDF.\r\rErro: Tamanho do arquivo excedeu o permitido que é de "
            "64Kb.\r\rSolução: Diminua o tamanho do arquivo para que seja de até 64Kb.") {}
};
// Attaches a certificate to the day: the day becomes "Licença Saúde" with no times and,
// unless another unexcused absence remains in its Monday-to-Sunday week, the week's rest
// Sunday is paid again ("Folga Remunerada"). One transaction; logged.
void ImportaAtestado(db::Connection& c, std::int64_t fechamento, const std::string& arquivo, const rtl::Date& hoje,
                     const Autoria& a);
std::optional<std::string> ExportaAtestado(db::Connection& c, std::int64_t fechamento);
// "Atestado " + name + " de dd-mm-yyyy.pdf".
std::string NomeArquivoAtestado(const std::string& nome, const rtl::Date& d);

struct Totais {
  std::string realizado, esperado, diferenca;
};
// The sums of worked and expected times (NULL or empty adds nothing) and worked minus
// expected; hours past 24 kept, a shortfall written with a leading "-".
Totais TotalizaDias(const std::vector<std::pair<std::string, std::string>>& realizadoEsperado);

// What the print shows beside "Imp:" by the setting PontoDataHoraRelatorioFechamentoJornada.
struct DataImpressao {
  bool sistema = true;       // the system date and time
  bool rotulo = true;        // "Imp:" itself
  std::string fixa;          // the fixed date text
};
DataImpressao RegraDataImpressao(const std::string& configuracao, bool periodoEntreDatas, const rtl::Date& dataFinal);

}  // namespace ponto
