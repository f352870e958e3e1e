/*
 * Turns raw time marks into one closed day per employee and date in tpontofechamentojornada, and
 * keeps those rows through later changes. The closing pass reads its tables in bulk, lets Deriva
 * work out each day in memory, updates the rows that differ and inserts the new ones at the end.
 * Changes made by users run in a transaction, call ExigeMotivo first and record the values before
 * and after. They also set Manual to 'S', and from then on the pass leaves the day's values alone
 * and only flags it when its marks have changed. Dia carries a day between the database, the
 * derivation and the history.
 */
#include "finance/ponto/Fechamento.h"

#include <algorithm>
#include <map>

#include "finance/ponto/Marcacao.h"
#include "lib/date_helpers.h"
#include "platform/rtl/format.h"

namespace ponto {

// The same columns in the same order as in kInsereDia, without MarcacoesOrigem.
const std::vector<std::string> kColunasDia{
    "Funcionario", "DataFechamento", "DiaSemana", "ClassificacaoJornada", "CodigoHorario", "HoraInicioJornada",
    "HoraFimJornada", "Entrada01", "Saida01", "Entrada02", "Saida02", "Entrada03", "Saida03", "Entrada04", "Saida04",
    "Entrada05", "Saida05", "CargaHorariaEsperada", "CargaHorariaTotal"};

namespace {

// Keeps NULL apart from empty text, a difference that param writes back unchanged.
std::optional<std::string> opcional(const db::Field& f) {
  if (f.isNull()) return std::nullopt;
  return f.asString();
}
db::Param param(const std::optional<std::string>& v) { return v ? db::Param(*v) : db::Param(nullptr); }
// An edit-page value: an empty field is NULL.
db::Param campo(const std::optional<std::string>& v) { return v && !v->empty() ? db::Param(*v) : db::Param(nullptr); }

// Turns a zero-based slot into the column suffix: 0 gives "01" and 4 gives "05". The zero is fixed
// text, so it holds only for slots below 9.
std::string num(int i) { return "0" + std::to_string(i + 1); }

// Binds the day's columns for both the INSERT and the UPDATE; callers add pC and pMarcacoes where
// their statement needs them. With vazioNulo an empty hour becomes NULL, otherwise it is written
// as empty text. An empty timetable code is NULL either way.
db::Params ParametrosDia(const Dia& d, bool vazioNulo) {
  auto p = vazioNulo ? campo : param;
  db::Params r{{"pFuncionario", d.funcionario}, {"pDataFechamento", d.data}, {"pDiaSemana", d.diaSemana},
               {"pClassificacaoJornada", d.classificacao}};
  r.set("pCodigoHorario", d.codigoHorario.empty() ? db::Param(nullptr) : db::Param(d.codigoHorario));
  r.set("pHoraInicioJornada", p(d.inicio)).set("pHoraFimJornada", p(d.fim));
  for (int i = 0; i < 5; ++i) r.set("pEntrada" + num(i), p(d.entrada[i])).set("pSaida" + num(i), p(d.saida[i]));
  r.set("pCargaHorariaEsperada", p(d.esperada)).set("pCargaHorariaTotal", p(d.total));
  return r;
}

const char* kInsereDia =
    "INSERT INTO tpontofechamentojornada (Funcionario, DataFechamento, DiaSemana, ClassificacaoJornada, "
    "CodigoHorario, HoraInicioJornada, HoraFimJornada, Entrada01, Saida01, Entrada02, Saida02, Entrada03, Saida03, "
    "Entrada04, Saida04, Entrada05, Saida05, CargaHorariaEsperada, CargaHorariaTotal, MarcacoesOrigem) VALUES "
    "(:pFuncionario, :pDataFechamento, :pDiaSemana, :pClassificacaoJornada, :pCodigoHorario, :pHoraInicioJornada, "
    ":pHoraFimJornada, :pEntrada01, :pSaida01, :pEntrada02, :pSaida02, :pEntrada03, :pSaida03, :pEntrada04, "
    ":pSaida04, :pEntrada05, :pSaida05, :pCargaHorariaEsperada, :pCargaHorariaTotal, :pMarcacoes)";

// Ends before the WHERE so that each caller can append further assignments, beginning with a
// comma, and its own condition. Run as it stands it would change every row.
const char* kAtualizaDia =
    "UPDATE tpontofechamentojornada SET DiaSemana = :pDiaSemana, ClassificacaoJornada = :pClassificacaoJornada, "
    "CodigoHorario = :pCodigoHorario, HoraInicioJornada = :pHoraInicioJornada, HoraFimJornada = :pHoraFimJornada, "
    "Entrada01 = :pEntrada01, Saida01 = :pSaida01, Entrada02 = :pEntrada02, Saida02 = :pSaida02, "
    "Entrada03 = :pEntrada03, Saida03 = :pSaida03, Entrada04 = :pEntrada04, Saida04 = :pSaida04, "
    "Entrada05 = :pEntrada05, Saida05 = :pSaida05, CargaHorariaEsperada = :pCargaHorariaEsperada, "
    "CargaHorariaTotal = :pCargaHorariaTotal";

// Manual, MarcacoesOrigem and Edit have no place in Dia; callers that need them read them from the
// row beside LeDia.
const char* kSelecionaDia =
    "SELECT Controle, Funcionario, DataFechamento, DiaSemana, ClassificacaoJornada, CodigoHorario, "
    "HoraInicioJornada, HoraFimJornada, Entrada01, Saida01, Entrada02, Saida02, Entrada03, Saida03, Entrada04, "
    "Saida04, Entrada05, Saida05, CargaHorariaEsperada, CargaHorariaTotal, Manual, MarcacoesOrigem, Edit "
    "FROM tpontofechamentojornada";

// The day as name and text pairs for the history. A missing hour appears as empty text, so NULL
// and empty look the same there.
Valores ValoresDia(const Dia& d) {
  Valores v{{"ClassificacaoJornada", std::to_string(d.classificacao)}, {"DataFechamento", rtl::toIsoText(d.data)},
            {"Funcionario", std::to_string(d.funcionario)}, {"CodigoHorario", d.codigoHorario}};
  auto add = [&v](const char* n, const std::optional<std::string>& x) { v.emplace_back(n, x.value_or("")); };
  add("HoraInicioJornada", d.inicio);
  add("HoraFimJornada", d.fim);
  for (int i = 0; i < 5; ++i) {
    v.emplace_back("Entrada" + num(i), d.entrada[i].value_or(""));
    v.emplace_back("Saida" + num(i), d.saida[i].value_or(""));
  }
  add("CargaHorariaEsperada", d.esperada);
  add("CargaHorariaTotal", d.total);
  return v;
}

}  // namespace

// With trava the row stays locked until the transaction ends, so this is of use only inside one.
// Returns nullopt when the key no longer exists.
std::optional<Dia> LeDiaPorChave(db::Connection& c, std::int64_t controle, bool trava) {
  const auto r = c.query(std::string(kSelecionaDia) + " WHERE Controle = :pC" + (trava ? " FOR UPDATE" : ""),
                         {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  return LeDia(r[0]);
}

// Interleaves the slots into entry and exit pairs: entrada[0] goes to v[0], saida[0] to v[1],
// entrada[1] to v[2], up to saida[4] in v[9]. A missing hour is passed as empty text.
std::string CalculaTotal(const Dia& d) {
  std::string v[10];
  for (int i = 0; i < 5; ++i) {
    v[2 * i] = d.entrada[i].value_or("");
    v[2 * i + 1] = d.saida[i].value_or("");
  }
  return lib::CalculaJornadaRealizada(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
}

void GravaDia(db::Connection& c, const Dia& de, const Dia& para, const std::string& acao, const Autoria& a) {
  db::Params p = ParametrosDia(para, false);
  p.set("pC", de.controle);
  c.execute(std::string(kAtualizaDia) +
                ", Funcionario = :pFuncionario, DataFechamento = :pDataFechamento, Manual = 'S' WHERE Controle = :pC",
            p);
  RegistraHistorico(c, {"tpontofechamentojornada", de.controle, de.funcionario, de.data, acao, ValoresDia(de),
                        ValoresDia(para)},
                    a);
}

namespace {

struct Horario {
  std::string carga, inicio, fim;
};

// What the pass reads once: the classification keys by code and the timetables.
struct Tabelas {
  std::map<std::string, std::int64_t> classificacao;
  std::map<std::string, Horario> horarios;
  // An unregistered code gives 0 instead of an exception.
  std::int64_t chave(const std::string& codigo) const {
    const auto i = classificacao.find(codigo);
    return i == classificacao.end() ? 0 : i->second;
  }
};

Tabelas LeTabelas(db::Connection& c) {
  Tabelas t;
  for (const auto& r : c.query("SELECT Controle, Codigo FROM tpontoclassificacaojornada"))
    t.classificacao[r["Codigo"].asString()] = r["Controle"].asInt();
  for (const auto& r : c.query("SELECT Codigo, CargaHoraria, HoraInicioJornada, HoraFimJornada FROM tpontohorario"))
    t.horarios.emplace(r["Codigo"].asString(), Horario{r["CargaHoraria"].asString(), r["HoraInicioJornada"].asString(),
                                                       r["HoraFimJornada"].asString()});
  return t;
}

struct Marca {
  std::string hora, tipo;
};

// A fingerprint of the day's marks, stored in MarcacoesOrigem to show later whether they changed.
// A mark at 08:00:00 of type X gives "08:00:00 X;", and a day without marks gives empty text. The
// order of the marks counts, so they must come from a query with a fixed order.
std::string Assinatura(const std::vector<Marca>& m) {
  std::string s;
  for (const auto& x : m) s += x.hora + " " + x.tipo + ";";
  return s;
}

// The schedule's timetable code for the weekday of `d` (empty: no work that day).
std::string CodigoDaEscala(const db::Row& escala, const rtl::Date& d) {
  // The names start at Sunday because dayOfWeek is taken to count it as 1; they must match the
  // column suffixes of tpontoescala.
  static const char* dias[] = {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"};
  return escala[std::string("CodigoHorario") + dias[d.dayOfWeek() - 1]].asString();
}

// The Monday of the week of d. A Wednesday (3) goes back two days and a Sunday (7) goes back six,
// so Sunday closes its week rather than opening the next.
rtl::Date Segunda(const rtl::Date& d) { return d.addDays(1 - d.isoDayOfWeek()); }

// Works out a day from data already in memory, without a query of its own. The order of the cases
// decides: marks come first, so a holiday with marks is 100; then a holiday is 107; then a
// scheduled day without marks is the absence 101. What remains is a rest day, 106 when the week
// has an absence and 107 otherwise.
Dia Deriva(const Tabelas& t, std::int64_t funcionario, const rtl::Date& d, const std::vector<Marca>& marcas,
           const std::optional<db::Row>& escala, bool faltaNaSemana) {
  Dia r;
  r.funcionario = funcionario;
  r.data = d;
  r.diaSemana = lib::RetornaDiaSemana(d);
  // The timetable comes from the calendar, not from the schedule, which is asked only whether work
  // was due on that weekday. A code absent from tpontohorario yields empty hours.
  r.codigoHorario = CodigoCalendario(d);
  const auto h = t.horarios.find(r.codigoHorario);
  const Horario horario = h == t.horarios.end() ? Horario{} : h->second;
  if (!marcas.empty()) {
    r.classificacao = t.chave("100");
    r.inicio = horario.inicio;
    r.fim = horario.fim;
    r.esperada = horario.carga;
    for (int i = 0; i < 5; ++i) {
      const std::string e = TipoMarcacao(i + 1, true), s = TipoMarcacao(i + 1, false);
      // The first mark of each type wins, and since the marks arrive sorted by time that is the
      // earliest one. Repeated marks of the type are ignored here but still enter the signature.
      for (const auto& m : marcas)
        if (!r.entrada[i] && m.tipo == e) r.entrada[i] = m.hora;
      for (const auto& m : marcas)
        if (!r.saida[i] && m.tipo == s) r.saida[i] = m.hora;
    }
    r.total = CalculaTotal(r);
  } else if (!lib::RetornaFeriado(d).empty()) {
    r.classificacao = t.chave("107");
    r.codigoHorario = "0004";
  } else if (escala && !CodigoDaEscala(*escala, d).empty()) {
    r.classificacao = t.chave("101");
    r.inicio = horario.inicio;
    r.fim = horario.fim;
    r.esperada = horario.carga;
  } else {
    r.classificacao = t.chave(faltaNaSemana ? "106" : "107");
  }
  return r;
}

// New days in statements of at most kLinhasPorInsercao rows; a day another pass wrote
// meanwhile stays as that pass wrote it (the unique key of employee and date).
constexpr std::size_t kLinhasPorInsercao = 500;

void InsereNovos(db::Connection& c, const std::vector<std::pair<Dia, std::string>>& novos) {
  // Must follow the column order of kInsereDia, whose column list is reused below; the signature
  // is bound last, for MarcacoesOrigem.
  static const char* const nomes[] = {"pFuncionario", "pDataFechamento", "pDiaSemana", "pClassificacaoJornada",
                                      "pCodigoHorario", "pHoraInicioJornada", "pHoraFimJornada", "pEntrada01",
                                      "pSaida01", "pEntrada02", "pSaida02", "pEntrada03", "pSaida03", "pEntrada04",
                                      "pSaida04", "pEntrada05", "pSaida05", "pCargaHorariaEsperada",
                                      "pCargaHorariaTotal"};
  const std::string cabeca = std::string(kInsereDia).substr(0, std::string(kInsereDia).find(" VALUES ")) + " VALUES ";
  // For example, 1200 new days go out as statements of 500, 500 and 200 rows. With no new days
  // nothing is executed.
  for (std::size_t ini = 0; ini < novos.size(); ini += kLinhasPorInsercao) {
    const std::size_t fim = std::min(novos.size(), ini + kLinhasPorInsercao);
    std::string sql = cabeca;
    db::Params todos;
    int k = 0;  // parameters numbered in the statement: short names, cheap to bind
    auto valor = [&](const db::Param& v) {
      const std::string nome = "v" + std::to_string(k++);
      sql += ":" + nome;
      todos.set(nome, v);
    };
    for (std::size_t i = ini; i < fim; ++i) {
      const db::Params p = ParametrosDia(novos[i].first, false);
      sql += i > ini ? ", (" : "(";
      // An empty column is written as NULL; every value is bound.
      for (const char* nome : nomes) {
        const db::Param& v = *p.find(nome);
        if (std::holds_alternative<std::nullptr_t>(v))
          sql += "NULL";
        else
          valor(v);
        sql += ", ";
      }
      valor(novos[i].second);
      sql += ")";
    }
    // Assigning Controle to itself changes nothing; it only lets an already existing day pass
    // without failing the other rows of the statement.
    c.execute(sql + " ON DUPLICATE KEY UPDATE Controle = Controle", todos);
  }
}

}  // namespace

// The holiday test comes first, so a holiday on a Sunday is "0004" and not "0003".
std::string CodigoCalendario(const rtl::Date& d) {
  if (!lib::RetornaFeriado(d).empty()) return "0004";
  if (d.isoDayOfWeek() == 7) return "0003";
  if (d.isoDayOfWeek() == 6) return "0002";
  return "0001";
}

Dia LeDia(const db::Row& r) {
  Dia d;
  d.controle = r["Controle"].asInt();
  d.funcionario = r["Funcionario"].asInt();
  d.data = r["DataFechamento"].asDate();
  d.diaSemana = r["DiaSemana"].asString();
  d.classificacao = r["ClassificacaoJornada"].asInt();
  d.codigoHorario = r["CodigoHorario"].asString();
  d.inicio = opcional(r["HoraInicioJornada"]);
  d.fim = opcional(r["HoraFimJornada"]);
  d.esperada = opcional(r["CargaHorariaEsperada"]);
  d.total = opcional(r["CargaHorariaTotal"]);
  for (int i = 0; i < 5; ++i) {
    d.entrada[i] = opcional(r["Entrada" + num(i)]);
    d.saida[i] = opcional(r["Saida" + num(i)]);
  }
  return d;
}

// Closes the days from the start of the window to ultimoDia for active employees with a schedule.
// Without any dated mark it returns SemMarcacoes and writes nothing. It opens no transaction:
// updates are executed along the way, while new days wait in novos until all employees are done.
ResultadoFechamento RealizaFechamentoJornada(db::Connection& c, const rtl::Date& ultimoDia, const rtl::Date& hoje,
                                             const ProgressoFechamento& progresso) {
  const auto primeira =
      c.query("SELECT DataMarcacao FROM tpontomarcacao WHERE DataMarcacao IS NOT NULL ORDER BY DataMarcacao LIMIT 1");
  if (primeira.empty()) return ResultadoFechamento::SemMarcacoes;
  // The later of two dates: the first mark ever taken, or the one RetornaPrimeiroDiaMesAnterior
  // gives for hoje. Earlier days are not derived again.
  const rtl::Date inicio = std::max(primeira[0]["DataMarcacao"].asDate(), lib::RetornaPrimeiroDiaMesAnterior(hoje));
  // The week of the first day may begin before the window: its absences count too.
  const rtl::Date desde = Segunda(inicio);
  const Tabelas t = LeTabelas(c);
  const auto funcionarios =
      c.query("SELECT Controle, Nome, Escala FROM tfunc WHERE Ativo IS NULL AND Escala IS NOT NULL ORDER BY Nome");

  // Everything the pass reads, one statement each: the schedules, the window's marks and
  // the days already closed, by employee.
  std::map<std::int64_t, db::Row> escalas;
  for (const auto& r : c.query("SELECT * FROM tpontoescala")) escalas.emplace(r["Controle"].asInt(), r);
  std::map<std::int64_t, std::map<rtl::Date, std::vector<Marca>>> marcasDe;
  // Controle breaks ties between marks of the same time; without it their order, and so the
  // signature, could vary from one run to the next.
  for (const auto& m : c.query("SELECT Funcionario, DataMarcacao, HoraMarcacao, TipoMarcacaoDescricao FROM "
                               "tpontomarcacao WHERE DataMarcacao BETWEEN :pI AND :pU "
                               "ORDER BY Funcionario, DataMarcacao, HoraMarcacao, Controle",
                               {{"pI", inicio}, {"pU", ultimoDia}}))
    marcasDe[m["Funcionario"].asInt()][m["DataMarcacao"].asDate()].push_back(
        {m["HoraMarcacao"].asString(), m["TipoMarcacaoDescricao"].asString()});
  struct Existente {
    Dia dia;
    bool manual;
    std::string origem;
  };
  std::map<std::int64_t, std::map<rtl::Date, Existente>> existentesDe;
  // The last week may run past ultimoDia: if that is a Monday, its Sunday lies six days later.
  // Stored days up to there count when looking for absences.
  for (const auto& r : c.query(std::string(kSelecionaDia) + " WHERE DataFechamento BETWEEN :pI AND :pU",
                               {{"pI", desde}, {"pU", ultimoDia.addDays(6)}})) {
    Dia d = LeDia(r);
    existentesDe[d.funcionario][d.data] = {d, r["Manual"].asString() == "S", r["MarcacoesOrigem"].asString()};
  }

  const std::int64_t falta = t.chave("101");
  std::vector<std::pair<Dia, std::string>> novos;
  int n = 0;
  for (const auto& f : funcionarios) {
    ++n;
    if (progresso.passo) progresso.passo(n, static_cast<int>(funcionarios.size()), f["Nome"].asString());
    const std::int64_t func = f["Controle"].asInt();
    const auto e = escalas.find(f["Escala"].asInt());
    // An employee whose schedule key has no row is still processed, but without a schedule a day
    // without marks cannot become an absence.
    const std::optional<db::Row> escala = e == escalas.end() ? std::nullopt : std::optional<db::Row>(e->second);
    auto& marcas = marcasDe[func];
    const auto& existentes = existentesDe[func];
    // Starts with the stored classifications and is updated as days are derived, so later days see
    // the absences found in this same run.
    std::map<rtl::Date, std::int64_t> classes;
    for (const auto& [data, x] : existentes) classes[data] = x.dia.classificacao;
    // Days must run in ascending order: a Sunday becomes 106 because of an absence that may have
    // been derived for the Wednesday just before it.
    for (rtl::Date d = inicio; d <= ultimoDia; d = d.addDays(1)) {
      bool faltaNaSemana = false;
      for (rtl::Date s = Segunda(d); s <= Segunda(d).addDays(6); s = s.addDays(1)) {
        const auto i = classes.find(s);
        // The day's own earlier classification is left out, otherwise an old absence on d would
        // count against d itself.
        if (s != d && i != classes.end() && i->second == falta) faltaNaSemana = true;
      }
      const auto& doDia = marcas[d];
      Dia novo = Deriva(t, func, d, doDia, escala, faltaNaSemana);
      const std::string assinatura = Assinatura(doDia);
      const auto x = existentes.find(d);
      if (x == existentes.end()) {
        novos.emplace_back(novo, assinatura);
        classes[d] = novo.classificacao;
        continue;
      }
      // A day changed by a user keeps its values. When its marks no longer give the stored
      // signature it is only flagged as Divergente, and its classification still counts for the
      // rest of the week.
      if (x->second.manual) {
        if (x->second.origem != assinatura)
          c.execute("UPDATE tpontofechamentojornada SET Divergente = 'S' WHERE Controle = :pC",
                    {{"pC", x->second.dia.controle}});
        continue;
      }
      // Deriva does not fill the key, so it is taken from the stored row before the comparison and
      // then serves the UPDATE.
      novo.controle = x->second.dia.controle;
      // The signature is compared as well: changed marks that lead to the same day must still
      // refresh MarcacoesOrigem.
      if (novo == x->second.dia && x->second.origem == assinatura) continue;
      db::Params p = ParametrosDia(novo, false);
      p.set("pMarcacoes", assinatura).set("pC", novo.controle);
      // Only while nobody changed or locked it meanwhile.
      const auto r = c.execute(std::string(kAtualizaDia) +
                                   ", MarcacoesOrigem = :pMarcacoes WHERE Controle = :pC AND Manual IS NULL AND Edit IS NULL",
                               p);
      // Zero rows means the condition no longer held, so the classification read at the start
      // stays in use.
      if (r.affectedRows) classes[d] = novo.classificacao;
    }
  }
  InsereNovos(c, novos);
  return ResultadoFechamento::Fechado;
}

// Returns the message for the first missing field, or nullopt when the day is acceptable. The
// hours are not checked.
std::optional<std::string> RecusaDia(const Dia& d) {
  if (d.funcionario < 1) return "O Funcionario tem que ser preenchido.";
  if (d.diaSemana.empty()) return "O Dia da semana tem que ser preenchido.";
  if (d.classificacao < 1) return "O Tipo de Jornada tem que ser preenchido.";
  if (d.codigoHorario.empty()) return "O Tipo de Horario tem que ser preenchido.";
  return std::nullopt;
}

// Inserts when controle is 0 and updates otherwise, returning the row's key. The total is
// recalculated from the slots, so the one passed in is ignored. An exception before the commit
// leaves neither the row nor its history.
std::int64_t SalvaDia(db::Connection& c, const Dia& entrada, const Autoria& a) {
  ExigeMotivo(a);
  Dia d = entrada;
  d.total = CalculaTotal(d);
  db::Transaction t(c);
  std::int64_t id = d.controle;
  std::optional<Dia> antes;
  if (id == 0) {
    if (!c.query("SELECT Controle FROM tpontofechamentojornada WHERE Funcionario = :pF AND DataFechamento = :pD "
                 "FOR UPDATE",
                 {{"pF", d.funcionario}, {"pD", d.data}})
             .empty())
      throw db::Error("Este funcionario ja possui fechamento de jornada nesta data.");
    db::Params p = ParametrosDia(d, true);
    // A day typed by hand has no marks behind it, so its signature is NULL.
    p.set("pMarcacoes", nullptr);
    id = static_cast<std::int64_t>(c.execute(kInsereDia, p).lastInsertId);
  } else {
    antes = LeDiaPorChave(c, id, true);
    if (!antes) throw db::Error("O Registro que você selecionou não existe no Banco de Dados.");
    // Only a move to another employee or date can collide with an existing day; the row's own key
    // is excluded from the search.
    if (antes->funcionario != d.funcionario || antes->data != d.data)
      if (!c.query("SELECT Controle FROM tpontofechamentojornada WHERE Funcionario = :pF AND DataFechamento = :pD "
                   "AND Controle <> :pC",
                   {{"pF", d.funcionario}, {"pD", d.data}, {"pC", id}})
               .empty())
        throw db::Error("Este funcionario ja possui fechamento de jornada nesta data.");
    db::Params p = ParametrosDia(d, true);
    p.set("pC", id);
    c.execute(std::string(kAtualizaDia) + ", Funcionario = :pFuncionario, DataFechamento = :pDataFechamento "
                                          "WHERE Controle = :pC",
              p);
  }
  // Saving takes the day out of the closing pass's hands and clears the flag that pass may have
  // set.
  c.execute("UPDATE tpontofechamentojornada SET Manual = 'S', Divergente = NULL WHERE Controle = :pC", {{"pC", id}});
  // Read back so that the history records what the database now holds, not what was passed in. The
  // row was written in this same transaction, so it is there to dereference.
  const Dia depois = *LeDiaPorChave(c, id, false);
  RegistraHistorico(c, {"tpontofechamentojornada", id, depois.funcionario, depois.data,
                        antes ? "Alteração de fechamento" : "Inclusão de fechamento",
                        antes ? ValoresDia(*antes) : Valores{}, ValoresDia(depois)},
                    a);
  t.commit();
  return id;
}

// Removes the day together with its certificates. The row is read and locked first because the
// history needs its values after it is gone. A later closing pass whose window covers the date
// will create the day anew for an active employee with a schedule.
void ExcluiDia(db::Connection& c, std::int64_t controle, const Autoria& a) {
  ExigeMotivo(a);
  db::Transaction t(c);
  const auto antes = LeDiaPorChave(c, controle, true);
  if (!antes) throw db::Error("O Registro que você selecionou não existe no Banco de Dados.");
  c.execute("DELETE FROM tpontoatestado WHERE FechamentoJornada = :pF", {{"pF", controle}});
  c.execute("DELETE FROM tpontofechamentojornada WHERE Controle = :pC", {{"pC", controle}});
  RegistraHistorico(c, {"tpontofechamentojornada", controle, antes->funcionario, antes->data,
                        "Exclusão de fechamento", ValoresDia(*antes), {}},
                    a);
  t.commit();
}

// Returns the keys whose Edit is "A" or "E"; keys without a row are left out. It takes no lock, so
// the answer may be out of date by the time it is used, and Reclassifica tests again under a lock.
std::vector<std::int64_t> DiasBloqueados(db::Connection& c, const std::vector<std::int64_t>& chaves) {
  std::vector<std::int64_t> b;
  for (auto k : chaves) {
    const auto r = c.query("SELECT Edit FROM tpontofechamentojornada WHERE Controle = :pC", {{"pC", k}});
    if (!r.empty() && (r[0]["Edit"].asString() == "A" || r[0]["Edit"].asString() == "E")) b.push_back(k);
  }
  return b;
}

// Works in two rounds: the first locks and checks all the rows, the second writes them, so one
// blocked day throws before anything is changed. Keys without a row are skipped. False is returned
// only for an empty list.
bool Reclassifica(db::Connection& c, const std::vector<std::int64_t>& chaves, std::int64_t classificacao,
                  const std::string& acao, const Autoria& a) {
  ExigeMotivo(a);
  if (chaves.empty()) return false;
  db::Transaction t(c);
  std::vector<Dia> antes;
  for (auto k : chaves) {
    const auto r = c.query(std::string(kSelecionaDia) + " WHERE Controle = :pC FOR UPDATE", {{"pC", k}});
    if (r.empty()) continue;
    const std::string edit = r[0]["Edit"].asString();
    if (edit == "A" || edit == "E")
      throw db::Error("O registro " + std::to_string(k) + " esta bloqueado por outro usuario.");
    antes.push_back(LeDia(r[0]));
  }
  for (const auto& d : antes) {
    Dia novo = d;
    novo.classificacao = classificacao;
    // The hours become a zero time here, not NULL as in ImportaAtestado, and the total is set
    // directly without CalculaTotal.
    novo.inicio = novo.fim = novo.esperada = novo.total = "00:00:00";
    for (int i = 0; i < 5; ++i) novo.entrada[i] = novo.saida[i] = "00:00:00";
    GravaDia(c, d, novo, acao, a);
  }
  t.commit();
  return true;
}

// Attaches a certificate to a day, reclassifies it as 103 without hours, and then looks at that
// week's Sunday. With absences on Tuesday and Thursday, a certificate for Tuesday leaves Sunday
// alone; one for Thursday then removes the last absence and turns Sunday from 106 into 107. All of
// it commits together.
void ImportaAtestado(db::Connection& c, std::int64_t fechamento, const std::string& arquivo, const rtl::Date& hoje,
                     const Autoria& a) {
  if (arquivo.size() > kTamanhoMaximoAtestado) throw AtestadoGrande();
  ExigeMotivo(a);
  const std::int64_t licenca = LeTabelas(c).chave("103"), falta = LeTabelas(c).chave("101");
  db::Transaction t(c);
  const auto dia = LeDiaPorChave(c, fechamento, true);
  if (!dia) throw db::Error("O Registro que você selecionou não existe no Banco de Dados.");
  c.execute("INSERT INTO tpontoatestado (FechamentoJornada, Data, Arquivo) VALUES (:pF, :pD, :pA)",
            {{"pF", fechamento}, {"pD", hoje}, {"pA", arquivo}});
  // Takes the day by value, so the original stays intact as the "before" side of the history.
  auto semHoras = [](Dia d, std::int64_t cl) {
    d.classificacao = cl;
    d.inicio = d.fim = d.esperada = d.total = std::nullopt;
    for (int i = 0; i < 5; ++i) d.entrada[i] = d.saida[i] = std::nullopt;
    return d;
  };
  auto grava = [&](const Dia& de, const Dia& para, const std::string& acao) { GravaDia(c, de, para, acao, a); };
  grava(*dia, semHoras(*dia, licenca), "Atestado importado");
  const rtl::Date segunda = Segunda(dia->data), domingo = segunda.addDays(6);
  // The day being excused is excluded by key, so only other absences from Monday to Sunday keep
  // the Sunday as it is.
  const bool outraFalta =
      !c.query("SELECT Controle FROM tpontofechamentojornada WHERE Funcionario = :pF AND ClassificacaoJornada = :pCl "
               "AND DataFechamento BETWEEN :pI AND :pU AND Controle <> :pC",
               {{"pF", dia->funcionario}, {"pCl", falta}, {"pI", segunda}, {"pU", domingo}, {"pC", fechamento}})
           .empty();
  if (!outraFalta) {
    const auto r = c.query(std::string(kSelecionaDia) + " WHERE Funcionario = :pF AND DataFechamento = :pD FOR UPDATE",
                           {{"pF", dia->funcionario}, {"pD", domingo}});
    if (!r.empty()) {
      const Dia dom = LeDia(r[0]);
      // Binding the member by reference keeps the temporary Tabelas alive for the scope. Unlike
      // chave, at throws when a code is not registered, which ends the import before the commit.
      const auto& cl = LeTabelas(c).classificacao;
      // Only a Sunday classified as a rest day is changed; one with marks (100), for example,
      // keeps its hours.
      if (dom.classificacao == cl.at("106") || dom.classificacao == cl.at("107"))
        grava(dom, semHoras(dom, cl.at("107")), "Descanso semanal remunerado pelo atestado");
    }
  }
  t.commit();
}

// Each import adds a row, so a day may have several certificates; the one with the lowest Controle
// is returned, or nullopt when there is none.
std::optional<std::string> ExportaAtestado(db::Connection& c, std::int64_t fechamento) {
  const auto r = c.query("SELECT Arquivo FROM tpontoatestado WHERE FechamentoJornada = :pF ORDER BY Controle LIMIT 1",
                         {{"pF", fechamento}});
  if (r.empty()) return std::nullopt;
  return r[0]["Arquivo"].asString();
}

std::string NomeArquivoAtestado(const std::string& nome, const rtl::Date& d) {
  // Dashes separate the date because a slash cannot stand in a file name.
  return "Atestado " + nome + " de " + rtl::FormatDateTime("dd-mm-yyyy", d) + ".pdf";
}

// Each pair holds the worked time and then the expected time; empty texts add nothing. Working
// 08:00:00 and 07:30:00 against twice 08:00:00 sums to 55800 and 57600 seconds, so the balance is
// -1800: it is negative when less was worked than expected.
Totais TotalizaDias(const std::vector<std::pair<std::string, std::string>>& linhas) {
  std::int64_t w = 0, e = 0;
  for (const auto& [realizado, esperado] : linhas) {
    if (!realizado.empty()) w += lib::ConverteHoraSegundos(realizado);
    if (!esperado.empty()) e += lib::ConverteHoraSegundos(esperado);
  }
  return {lib::ConverteSegundosHora(w), lib::ConverteSegundosHora(e), lib::ConverteSegundosHora(w - e)};
}

// Setting "2" turns off both the system date and the label. Setting "1" fixes the date five days
// after the end of the period, so a period ending on the 20th prints the 25th, but only when the
// report covers a range of dates. Otherwise the defaults of DataImpressao stand.
DataImpressao RegraDataImpressao(const std::string& configuracao, bool periodoEntreDatas, const rtl::Date& dataFinal) {
  DataImpressao r;
  if (configuracao == "2") {
    r.sistema = false;
    r.rotulo = false;
  } else if (configuracao == "1" && periodoEntreDatas) {
    r.sistema = false;
    r.fixa = rtl::FormatDateTime("dd/mm/yyyy", dataFinal.addDays(5));
  }
  return r;
}

}  // namespace ponto
