/*
 * Decides which kind a time mark gets, stores it, and lets the administration insert, correct or
 * delete marks with a log entry. Kinds are plain texts such as "2ª Saida", so LeTipoMarcacao and
 * TipoMarcacao convert between text and ordinal plus side, and ProximoTipoMarcacao steps from one
 * to the next. An employee's own mark goes through TomaMarcacao, which works out the day and kind
 * from the marks already stored. The hand changes check the reason and the time first, then write
 * the mark and its log row in one transaction.
 */
#include "finance/ponto/Marcacao.h"

#include <cctype>

#include "lib/ConsultaCampo.h"
#include "lib/date_helpers.h"
#include "lib/validators.h"

namespace ponto {

namespace {

// These columns, in this order, make up the logged values. Each must also be selected by
// LeMarcacao, since ValoresDaLinha reads them from its row.
const std::vector<std::string> kColunasMarcacao{"Funcionario",           "DataMarcacao",          "HoraMarcacao",
                                                "TipoMarcacaoDescricao", "TipoRegistroDescricao", "Justificativa"};

// With `trava` the row stays locked until the transaction ends, so the logged old values are the
// ones actually replaced; call it inside a transaction. An unknown key throws, so callers can rely
// on having a row.
db::Row LeMarcacao(db::Connection& c, std::int64_t controle, bool trava) {
  const auto r = c.query(std::string("SELECT Controle, Funcionario, DataMarcacao, HoraMarcacao, TipoMarcacaoDescricao, "
                                     "TipoRegistroDescricao, Justificativa FROM tpontomarcacao WHERE Controle = :pC") +
                             (trava ? " FOR UPDATE" : ""),
                         {{"pC", controle}});
  if (r.empty()) throw db::Error("O Registro que você selecionou não existe no Banco de Dados.");
  return r[0];
}

std::string HoraExigida(const std::string& digitada) {
  const auto h = NormalizaHora(digitada);
  if (!h) throw std::runtime_error("'" + digitada + "' não é um horario valido.");
  return *h;
}

}  // namespace

std::string TipoMarcacao(int ordinal, bool entrada) {
  return std::to_string(ordinal) + "ª " + (entrada ? "Entrada" : "Saida");
}

std::vector<std::string> TiposMarcacao() {
  std::vector<std::string> t;
  for (int i = 1; i <= 5; ++i) {
    t.push_back(TipoMarcacao(i, true));
    t.push_back(TipoMarcacao(i, false));
  }
  return t;
}

// Leading digits give the ordinal and the rest must match one side exactly: "2ª Saida" gives 2 and
// exit, while "Saida", "0ª Entrada" or a text with anything after the side gives nothing.
std::optional<Tipo> LeTipoMarcacao(const std::string& texto) {
  std::size_t i = 0;
  while (i < texto.size() && std::isdigit(static_cast<unsigned char>(texto[i]))) ++i;
  // The cap of four digits also keeps std::stoi below from overflowing.
  if (i == 0 || i > 4) return std::nullopt;
  const std::string resto = texto.substr(i);
  Tipo t;
  t.ordinal = std::stoi(texto.substr(0, i));
  if (t.ordinal < 1) return std::nullopt;
  if (resto == "ª Entrada")
    t.entrada = true;
  else if (resto == "ª Saida")
    t.entrada = false;
  else
    return std::nullopt;
  return t;
}

std::string ProximoTipoMarcacao(const std::string& ultimo) {
  const auto t = LeTipoMarcacao(ultimo);
  if (!t) return TipoMarcacao(1, true);
  // "1ª Entrada" leads to "1ª Saida", and "1ª Saida" to "2ª Entrada": the ordinal grows only after
  // an exit.
  return t->entrada ? TipoMarcacao(t->ordinal, false) : TipoMarcacao(t->ordinal + 1, true);
}

std::optional<std::int64_t> FuncionarioDoUsuario(db::Connection& c, std::int64_t usuario) {
  try {
    // An active employee has Ativo NULL. If several share the login, the lowest Controle is taken,
    // so the answer is the same each time.
    const auto r = c.query("SELECT Controle FROM tfunc WHERE Usuario = :pU AND Ativo IS NULL ORDER BY Controle LIMIT 1",
                           {{"pU", usuario}});
    if (r.empty()) return std::nullopt;
    return r[0]["Controle"].asInt();
  } catch (const db::Error& e) {
    throw FalhaEtapa("localizar funcionario", e.what());
  }
}

std::optional<rtl::DateTime> DataHoraMarcacao(db::Connection& c, const std::function<rtl::DateTime()>& internet,
                                              const std::function<rtl::DateTime()>& relogio) {
  try {
    // Any exception from the time server counts as no answer. The setting is read only then, so a
    // working time server costs no query.
    return internet();
  } catch (const std::exception&) {
  }
  if (lib::RetornaConfiguracao(c, "PontoDataHoraInternetObrigatorio") == "SIM") return std::nullopt;
  return relogio();
}

// The mark goes under its own date unless that day is empty and FechaJornadaAnterior says it
// closes the night before; then both the storage date and the list of marks switch to the previous
// day. The kind follows from the first row of that list. Database errors are rethrown as
// FalhaEtapa with the step that failed.
ResultadoMarcacao TomaMarcacao(db::Connection& c, std::int64_t funcionario, const rtl::DateTime& quando,
                               bool regraSabado) {
  ResultadoMarcacao r;
  db::Transaction t(c);
  db::Result dia;
  try {
    // The result is not needed, only the lock on the employee's row: a second mark for the same
    // employee waits here until the first commits, and then sees it in the query below. Without it
    // both could read the same latest mark and get the same kind.
    c.query("SELECT Controle FROM tfunc WHERE Controle = :pF FOR UPDATE", {{"pF", funcionario}});
    dia = c.query("SELECT HoraMarcacao, TipoMarcacaoDescricao FROM tpontomarcacao "
                  "WHERE Funcionario = :pF AND DataMarcacao = :pD ORDER BY HoraMarcacao DESC, Controle DESC",
                  {{"pF", funcionario}, {"pD", quando.date}});
  } catch (const db::Error& e) {
    throw FalhaEtapa("localizar marcação de ponto", e.what());
  }
  rtl::Date data = quando.date;
  if (dia.empty()) try {
      // The previous day's latest mark and that day's timetable in the employee's schedule.
      const rtl::Date ontem = quando.date.addDays(-1);
      // The day name completes the column name e.CodigoHorario..., as in CodigoHorarioDomingo. A
      // column cannot be a bound parameter, so it comes from this fixed list, where dayOfWeek() 1
      // is Sunday.
      static const char* dias[] = {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"};
      const auto h = c.query(std::string("SELECT h.HoraInicioJornada, h.HoraFimJornada FROM tfunc f JOIN tpontoescala e "
                                         "ON e.Controle = f.Escala JOIN tpontohorario h ON h.Codigo = e.CodigoHorario") +
                                 dias[ontem.dayOfWeek() - 1] + " WHERE f.Controle = :pF LIMIT 1",
                             {{"pF", funcionario}});
      if (!h.empty()) {
        const auto anterior = c.query("SELECT HoraMarcacao, TipoMarcacaoDescricao FROM tpontomarcacao WHERE Funcionario "
                                      "= :pF AND DataMarcacao = :pD ORDER BY HoraMarcacao DESC, Controle DESC",
                                      {{"pF", funcionario}, {"pD", ontem}});
        if (!anterior.empty() &&
            FechaJornadaAnterior(anterior[0]["TipoMarcacaoDescricao"].asString(),
                                 h[0]["HoraInicioJornada"].asString(), h[0]["HoraFimJornada"].asString(), quando.time)) {
          // Date and marks must change together: the kind has to follow the marks of the day the
          // new one is stored under.
          data = ontem;
          dia = anterior;
        }
      }
    } catch (const db::Error& e) {
      throw FalhaEtapa("localizar marcação de ponto", e.what());
    }
  // The test uses `data`, not the clock's date, so a mark carried back from Sunday morning is
  // judged as a Saturday one. It returns before anything is written.
  if (regraSabado && dia.size() == 2 && lib::RetornaDiaSemana(data) == "SÁBADO") {
    r.estado = Marcou::SabadoCompleto;
    return r;
  }
  r.tipo = dia.empty() ? TipoMarcacao(1, true) : ProximoTipoMarcacao(dia[0]["TipoMarcacaoDescricao"].asString());
  try {
    rtl::Time hora = quando.time;
    // Milliseconds are dropped, so the mark is stored in whole seconds.
    hora.msec = 0;
    c.execute("INSERT INTO tpontomarcacao (Funcionario, DataMarcacao, HoraMarcacao, TipoMarcacaoDescricao, "
              "TipoRegistroDescricao) VALUES (:pF, :pD, :pH, :pT, 'Original')",
              {{"pF", funcionario}, {"pD", data}, {"pH", hora}, {"pT", r.tipo}});
    t.commit();
  } catch (const db::Error& e) {
    throw FalhaEtapa("inserir " + r.tipo, e.what());
  }
  return r;
}

// For a timetable from 22:00 to 06:00 with "1ª Entrada" as the latest mark, a mark at 06:05 closes
// the journey, while one at 22:10 does not. For 08:00 to 17:00 the end is not before the start, so
// the answer is false. A missing or unreadable timetable time also gives false.
bool FechaJornadaAnterior(const std::string& ultimoAnterior, const std::string& inicio, const std::string& fim,
                          const rtl::Time& hora) {
  const auto tipo = LeTipoMarcacao(ultimoAnterior);
  const auto i = NormalizaHora(inicio), f = NormalizaHora(fim);
  if (!tipo || !tipo->entrada || !i || !f || *f >= *i) return false;
  const std::string h = rtl::toIsoText(rtl::Time{hora.hour, hora.minute, hora.second, 0});
  // Both sides are zero-padded hh:mm:ss texts, so comparing them as text orders them by time.
  return h < *i;
}

// Colons are dropped wherever they stand, then exactly four or six digits must remain: "0830"
// becomes "083000" and then "08:30:00". "8:30" leaves three digits and is refused, as is an empty
// text.
std::optional<std::string> NormalizaHora(const std::string& digitada) {
  std::string d;
  for (char ch : digitada)
    if (ch != ':') d += ch;
  for (char ch : d)
    if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
  if (d.size() == 4) d += "00";
  if (d.size() != 6) return std::nullopt;
  const std::string h = d.substr(0, 2) + ":" + d.substr(2, 2) + ":" + d.substr(4, 2);
  if (!lib::ValidaHora(h)) return std::nullopt;
  return h;
}

std::string DigitaHora(const std::string& digitos) {
  std::string campo;
  for (char ch : digitos) {
    if (!std::isdigit(static_cast<unsigned char>(ch))) continue;
    if (campo.size() >= 8) break;
    // The colon goes in just before the next digit, so "08" shows without one and a third digit
    // turns it into "08:3". Eight characters are the full hh:mm:ss.
    if (campo.size() == 2 || campo.size() == 5) campo += ':';
    campo += ch;
  }
  return campo;
}

// The insert and the correction do not call this themselves, so the caller has to run it first.
std::optional<std::string> RecusaMarcacao(const DadosMarcacao& d) {
  if (d.funcionario < 1) return "O Funcionario tem que ser preenchido.";
  if (d.hora.empty()) return "A Hora tem que ser preenchido.";
  if (d.tipo.empty()) return "O Tipo de Marcação tem que ser preenchido.";
  return std::nullopt;
}

std::int64_t InsereMarcacao(db::Connection& c, const DadosMarcacao& d, const Autoria& a) {
  ExigeMotivo(a);
  // The time is converted before the transaction opens, so a bad one throws with nothing begun.
  const std::string hora = HoraExigida(d.hora);
  db::Transaction t(c);
  const auto r = c.execute("INSERT INTO tpontomarcacao (Funcionario, DataMarcacao, HoraMarcacao, TipoMarcacaoDescricao, "
                           "TipoRegistroDescricao, Justificativa) VALUES (:pF, :pD, :pH, :pT, 'Incluido', :pJ)",
                           {{"pF", d.funcionario}, {"pD", d.data}, {"pH", hora}, {"pT", d.tipo}, {"pJ", a.motivo}});
  const auto id = static_cast<std::int64_t>(r.lastInsertId);
  // The new row is read back, so the log holds the values as the database stored them. The old
  // values are empty for an insert.
  RegistraHistorico(c, {"tpontomarcacao", id, d.funcionario, d.data, "Inclusão de marcação", {},
                        ValoresDaLinha(LeMarcacao(c, id, false), kColunasMarcacao)},
                    a);
  t.commit();
  return id;
}

void AlteraMarcacao(db::Connection& c, std::int64_t controle, const DadosMarcacao& d, const Autoria& a) {
  ExigeMotivo(a);
  const std::string hora = HoraExigida(d.hora);
  db::Transaction t(c);
  const db::Row antes = LeMarcacao(c, controle, true);
  const std::string origem = antes["TipoRegistroDescricao"].asString();
  db::Params p{{"pD", d.data}, {"pH", hora}, {"pT", d.tipo}, {"pJ", a.motivo}, {"pC", controle}};
  // "Original" and "Alterado" both end as "Alterado"; other origins, such as "Incluido", stay as
  // they are, and NULL stays NULL.
  p.set("pO", origem == "Original" || origem == "Alterado" ? db::Param(std::string("Alterado"))
              : antes["TipoRegistroDescricao"].isNull()     ? db::Param(nullptr)
                                                            : db::Param(origem));
  c.execute("UPDATE tpontomarcacao SET DataMarcacao = :pD, HoraMarcacao = :pH, TipoMarcacaoDescricao = :pT, "
            "TipoRegistroDescricao = :pO, Justificativa = :pJ WHERE Controle = :pC",
            p);
  // Employee and day come from the old row: a mark moved to another date is logged under the date
  // it left, and the new date appears among the new values.
  RegistraHistorico(c, {"tpontomarcacao", controle, antes["Funcionario"].asInt(), antes["DataMarcacao"].asDate(),
                        "Alteração de marcação", ValoresDaLinha(antes, kColunasMarcacao),
                        ValoresDaLinha(LeMarcacao(c, controle, false), kColunasMarcacao)},
                    a);
  t.commit();
}

void ExcluiMarcacao(db::Connection& c, std::int64_t controle, const Autoria& a) {
  ExigeMotivo(a);
  db::Transaction t(c);
  // The row has to be read before the delete, as the log needs its employee, date and values.
  const db::Row antes = LeMarcacao(c, controle, true);
  c.execute("DELETE FROM tpontomarcacao WHERE Controle = :pC", {{"pC", controle}});
  RegistraHistorico(c, {"tpontomarcacao", controle, antes["Funcionario"].asInt(), antes["DataMarcacao"].asDate(),
                        "Exclusão de marcação", ValoresDaLinha(antes, kColunasMarcacao), {}},
                    a);
  t.commit();
}

}  // namespace ponto
