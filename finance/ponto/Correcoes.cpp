/*
 * Prepares bulk corrections to closed working days and, as a separate step, writes them. Each
 * preview loads the listed days, edits a copy of each and passes both versions to Adiciona, which
 * records a change, records a refusal or drops an unchanged day; the previews themselves store
 * nothing. AplicaCorrecao then takes the resulting Correcao and writes its changes in one
 * transaction, first checking that each stored day still equals the version the preview saw. Bad
 * typed input throws and stops the whole preview, while a problem with one day only adds a refusal
 * for it.
 */
#include "finance/ponto/Correcoes.h"

#include <cstdlib>
#include <map>
#include <set>

#include "finance/ponto/Marcacao.h"
#include "lib/date_helpers.h"
#include "lib/validators.h"

namespace ponto {

namespace {

std::int64_t seg(const std::string& h) { return lib::ConverteHoraSegundos(h); }

// Looks up the key of a classification code; 0 means the table has no such code.
std::int64_t Chave(db::Connection& c, const char* codigo) {
  const auto r = c.query("SELECT Controle FROM tpontoclassificacaojornada WHERE Codigo = :pC", {{"pC", std::string(codigo)}});
  return r.empty() ? 0 : r[0]["Controle"].asInt();
}

// Keys whose day is not found are skipped silently. The order of the list is kept, which decides
// which of two colliding days is accepted in the previews.
std::vector<Dia> Listados(db::Connection& c, const std::vector<std::int64_t>& chaves) {
  std::vector<Dia> v;
  for (auto k : chaves)
    if (auto d = LeDiaPorChave(c, k, false)) v.push_back(*d);
  return v;
}

// Sets the times to absent, not to empty text. Date, employee and classification stay.
void Limpa(Dia& d) {
  d.inicio = d.fim = d.esperada = d.total = std::nullopt;
  for (int i = 0; i < 5; ++i) d.entrada[i] = d.saida[i] = std::nullopt;
}
// Keeps the pairs before aPartirDe and clears the rest; 0 clears all five.
void LimpaPares(Dia& d, int aPartirDe) {
  for (int i = aPartirDe; i < 5; ++i) d.entrada[i] = d.saida[i] = std::nullopt;
}

// Whether the day's filled times fail to follow one another: each entry and exit after
// the one before, a journey crossing midnight once at most and lasting under a day.
bool Sobrepostos(const Dia& d) {
  constexpr std::int64_t kDia = 86400;
  // soma is the offset added once midnight has been crossed, and -1 means no time has been seen
  // yet. For 22:00, 02:00, 03:00, 07:00 the second time steps back, so soma becomes 86400 and the
  // span ends at 111600 - 79200 = 32400 seconds: no overlap.
  std::int64_t anterior = -1, primeiro = -1, soma = 0;
  for (int i = 0; i < 5; ++i)
    for (const auto* h : {&d.entrada[i], &d.saida[i]}) {
      if (!*h || (*h)->empty()) continue;
      std::int64_t s = seg(**h) + soma;
      if (anterior >= 0 && s <= anterior) {
        // A second step back would mean crossing midnight twice.
        if (soma) return true;
        soma = kDia;
        s += kDia;
        if (s <= anterior) return true;
      }
      if (primeiro < 0) primeiro = s;
      anterior = s;
    }
  // This also catches two equal times: 08:00 followed by 08:00 is taken as the next day, giving a
  // span of exactly 86400.
  return anterior >= 0 && anterior - primeiro >= kDia;
}

// Refuses only an overlap the correction itself introduces, so a day that already overlapped can
// still be corrected. The total is recalculated here, which is why the previews do not set it
// themselves.
void Adiciona(Correcao& k, const Dia& antes, Dia depois) {
  if (Sobrepostos(depois) && !Sobrepostos(antes)) {
    k.recusas.emplace_back(antes.controle, "Os pares de entrada e saida ficariam sobrepostos.");
    return;
  }
  depois.total = CalculaTotal(depois);
  // A day that had no total and still calculates to an empty one keeps it absent; otherwise the
  // comparison below would record a change where nothing changed.
  if (depois.total && depois.total->empty() && !antes.total) depois.total = std::nullopt;
  if (!(depois == antes)) k.mudancas.push_back({antes, depois});
}

// For typed times: a bad one throws and ends the whole preview instead of refusing a single day.
std::string Exige(const std::string& h) {
  const auto n = NormalizaHora(h);
  if (!n) throw db::Error("Horario invalido");
  return *n;
}

std::string Soma(const std::string& h, std::int64_t s) {
  auto r = SomaHora(h, s);
  if (!r) throw db::Error("Horario invalido");
  return *r;
}

// The timetable the employee's schedule gives the closed day's weekday; none when the
// employee has no schedule or the schedule no timetable that day.
std::optional<db::Row> HorarioDaEscala(db::Connection& c, const Dia& d) {
  // Tuesday is accepted with and without the cedilla. The column name joined into the query comes
  // only from this fixed map, never from the day's own text.
  static const std::map<std::string, std::string> colunas{
      {"DOMINGO", "CodigoHorarioDomingo"}, {"SEGUNDA", "CodigoHorarioSegunda"}, {"TERCA", "CodigoHorarioTerca"},
      {"TERÇA", "CodigoHorarioTerca"},     {"QUARTA", "CodigoHorarioQuarta"},   {"QUINTA", "CodigoHorarioQuinta"},
      {"SEXTA", "CodigoHorarioSexta"},     {"SÁBADO", "CodigoHorarioSabado"}};
  const auto col = colunas.find(d.diaSemana);
  if (col == colunas.end()) return std::nullopt;
  const auto h = c.query("SELECT h.CargaHoraria, h.Entrada01, h.Saida01, h.Entrada02, h.Saida02, h.HoraInicioJornada, "
                         "h.HoraFimJornada FROM tfunc f JOIN tpontoescala e ON e.Controle = f.Escala JOIN tpontohorario "
                         "h ON h.Codigo = e." +
                             col->second + " WHERE f.Controle = :pF",
                         {{"pF", d.funcionario}});
  if (h.empty()) return std::nullopt;
  return h[0];
}

// The gap between pairs that is the day's lunch: the one starting nearest the lunch of the
// employee's timetable (its Saida01), or the longest without one; -1 when the day has no
// gap between an exit and the next entry.
int ParDoAlmoco(const Dia& d, const std::optional<db::Row>& horario) {
  const auto cheio = [](const std::optional<std::string>& h) { return h && !h->empty(); };
  std::optional<std::int64_t> alvo;
  // The timetable gives a target only when it has both an exit and a second entry; otherwise the
  // longest gap is chosen.
  if (horario && !(*horario)["Saida01"].isNull() && !(*horario)["Entrada02"].isNull())
    alvo = seg((*horario)["Saida01"].asString());
  int melhor = -1;
  std::int64_t criterio = 0;
  for (int i = 0; i + 1 < 5; ++i) {
    if (!cheio(d.saida[i]) || !cheio(d.entrada[i + 1])) continue;
    const std::int64_t inicio = seg(*d.saida[i]), duracao = seg(*d.entrada[i + 1]) - inicio;
    // The distance is negated so that the larger value wins in both modes. With a target of 12:00,
    // gaps starting at 10:00 and 12:10 score -7200 and -600, so the second is taken. The strict
    // comparison keeps the earlier gap on a tie.
    const std::int64_t v = alvo ? -std::llabs(inicio - *alvo) : duracao;
    if (melhor < 0 || v > criterio) {
      melhor = i;
      criterio = v;
    }
  }
  return melhor;
}

bool ExisteDia(db::Connection& c, std::int64_t func, const rtl::Date& d) {
  return !c.query("SELECT Controle FROM tpontofechamentojornada WHERE Funcionario = :pF AND DataFechamento = :pD",
                  {{"pF", func}, {"pD", d}})
              .empty();
}

// Entries and exits of a worked weekday or Saturday from a typed timetable.
void Preenche(Dia& d, const Jornada& j, bool sabado, bool sabadoDoInicio) {
  // A Saturday has one pair and a weekday two; later pairs left from the old record would
  // otherwise count in the new total.
  LimpaPares(d, sabado ? 1 : 2);
  if (sabado) {
    // With sabadoDoInicio the Saturday runs four hours from the weekday start and the Saturday
    // fields of j are not read.
    d.entrada[0] = sabadoDoInicio ? j.inicio : j.inicioSabado;
    d.saida[0] = sabadoDoInicio ? Soma(j.inicio, 4 * 3600) : j.saidaSabado;
    return;
  }
  d.entrada[0] = j.inicio;
  // A start of 08:00 with 01:00 of lunch and an exit of 18:00 gives 08:00-12:00 and 13:00-18:00.
  // Soma throws if a step reaches midnight, as a start of 20:00 does.
  d.saida[0] = Soma(j.inicio, 4 * 3600);
  d.entrada[1] = Soma(*d.saida[0], seg(j.almoco));
  d.saida[1] = j.saida;
}

}  // namespace

// The result must stay within the same day: 23:30 plus 3600 seconds gives no value rather than
// wrapping to 00:30. Negative seconds move the time back.
std::optional<std::string> SomaHora(const std::string& hora, std::int64_t segundos) {
  if (!lib::ValidaHora(hora)) return std::nullopt;
  const std::int64_t s = seg(hora) + segundos;
  if (s < 0 || s >= 24 * 3600) return std::nullopt;
  return lib::ConverteSegundosHora(s);
}

Correcao PreviaAlteraFuncionario(db::Connection& c, const std::vector<std::int64_t>& chaves, std::int64_t novo) {
  if (c.query("SELECT Controle FROM tfunc WHERE Controle = :pF AND Ativo IS NULL", {{"pF", novo}}).empty())
    throw db::Error("Controle do funcionario invalido.");
  Correcao k{"Alterar Funcionario", {}, {}};
  std::set<rtl::Date> datas;
  for (const auto& d : Listados(c, chaves)) {
    if (d.funcionario == novo) continue;
    // The set catches two listed days that would land on the same date for the new employee, which
    // the table cannot show because nothing has been written yet.
    if (ExisteDia(c, novo, d.data) || !datas.insert(d.data).second) {
      k.recusas.emplace_back(d.controle, "O funcionario ja possui fechamento de jornada nesta data.");
      continue;
    }
    Dia n = d;
    n.funcionario = novo;
    Adiciona(k, d, n);
  }
  return k;
}

Correcao PreviaAlteraAno(db::Connection& c, const std::vector<std::int64_t>& chaves, int ano) {
  if (ano < 1900 || ano > 9999) throw db::Error("Ano da data de marcação invalido.");
  Correcao k{"Alterar Ano da Marcação", {}, {}};
  // Keyed by employee and date, because the list may mix employees and the same date is a clash
  // only within one of them.
  std::set<std::pair<std::int64_t, rtl::Date>> vistos;
  for (const auto& d : Listados(c, chaves)) {
    const rtl::Date nova{ano, d.data.month, d.data.day};
    // Changing only the year can invalidate just one date, 29 February, which is why the message
    // names it.
    if (!nova.isValid()) {
      k.recusas.emplace_back(d.controle, "29/02 não existe no ano " + std::to_string(ano) + ".");
      continue;
    }
    if (nova == d.data) continue;
    if (ExisteDia(c, d.funcionario, nova) || !vistos.insert({d.funcionario, nova}).second) {
      k.recusas.emplace_back(d.controle, "O funcionario ja possui fechamento de jornada nesta data.");
      continue;
    }
    Dia n = d;
    n.data = nova;
    // Weekday and calendar code are derived from the date and must move with it, since other
    // corrections choose what to do from them.
    n.diaSemana = lib::RetornaDiaSemana(nova);
    n.codigoHorario = CodigoCalendario(nova);
    Adiciona(k, d, n);
  }
  return k;
}

Correcao PreviaAlteraAlmoco(db::Connection& c, const std::vector<std::int64_t>& chaves, const std::string& almoco) {
  const std::int64_t L = seg(Exige(almoco));
  Correcao k{"Alterar Horario de Almoço", {}, {}};
  for (const auto& d : Listados(c, chaves)) {
    const int par = ParDoAlmoco(d, HorarioDaEscala(c, d));
    if (par < 0) continue;
    const std::int64_t B = seg(*d.entrada[par + 1]) - seg(*d.saida[par]);
    if (B == L) continue;
    const std::int64_t dif = L - B;  // > 0: lunch grows
    // The difference is split between the exit before lunch and the entry after it. Going from
    // 12:00-13:00 to two hours gives 1800 seconds each: 11:30-13:30. An odd second goes to the
    // exit when lunch grows (5 splits into 3 and 2) and to the entry when it shrinks (-5 into -2
    // and -3), so the two parts add up to dif.
    const std::int64_t antes = dif >= 0 ? (dif + 1) / 2 : -((-dif) / 2);
    const std::int64_t depois = dif - antes;
    Dia n = d;
    const auto s1 = SomaHora(*d.saida[par], -antes), e2 = SomaHora(*d.entrada[par + 1], depois);
    if (!s1 || !e2) {
      k.recusas.emplace_back(d.controle, "Horario invalido");
      continue;
    }
    n.saida[par] = s1;
    n.entrada[par + 1] = e2;
    Adiciona(k, d, n);
  }
  return k;
}

Correcao PreviaAlteraRealizado(db::Connection& c, const std::vector<std::int64_t>& chaves, const Jornada& jd) {
  ponto::Jornada j{Exige(jd.inicio), Exige(jd.almoco), Exige(jd.saida), Exige(jd.inicioSabado), Exige(jd.saidaSabado)};
  Correcao k{"Alterar Horario Realizado", {}, {}};
  const std::int64_t normal = Chave(c, "100"), folga = Chave(c, "107");
  const std::set<std::int64_t> mantidos{Chave(c, "108"), Chave(c, "109"), Chave(c, "110")};
  for (const auto& d : Listados(c, chaves)) {
    Dia n = d;
    // Days with other calendar codes are cleared and reclassified, whatever they held, unless
    // their classification is in mantidos. Among the remaining days only those classed normal are
    // refilled.
    if (d.codigoHorario != "0001" && d.codigoHorario != "0002") {
      if (mantidos.count(d.classificacao)) continue;
      n.classificacao = folga;
      Limpa(n);
    } else if (d.classificacao == normal) {
      Preenche(n, j, d.diaSemana == "SÁBADO", false);
    } else {
      continue;
    }
    Adiciona(k, d, n);
  }
  return k;
}

Correcao PreviaTrabalhoNormal(db::Connection& c, const std::vector<std::int64_t>& chaves, const Jornada& jd) {
  // The Saturday fields are passed on unchecked because Preenche is called with sabadoDoInicio
  // true and does not read them.
  ponto::Jornada j{Exige(jd.inicio), Exige(jd.almoco), Exige(jd.saida), jd.inicioSabado, jd.saidaSabado};
  Correcao k{"Definir para Trabalho Normal", {}, {}};
  const std::int64_t normal = Chave(c, "100"), falta = Chave(c, "101"), folga = Chave(c, "107");
  for (const auto& d : Listados(c, chaves)) {
    Dia n = d;
    if (d.codigoHorario == "0003" || d.codigoHorario == "0004") {
      n.classificacao = folga;
      Limpa(n);
    } else if (d.classificacao == falta) {
      n.classificacao = normal;
      Preenche(n, j, d.diaSemana == "SÁBADO", true);
    } else {
      continue;
    }
    Adiciona(k, d, n);
  }
  return k;
}

Correcao PreviaAjustaEscala(db::Connection& c, const std::vector<std::int64_t>& chaves) {
  Correcao k{"Ajustar Horario pela Escala", {}, {}};
  const std::int64_t normal = Chave(c, "100");
  // Sunday has no entry here, so a normal day on a Sunday is refused below even though
  // HorarioDaEscala knows its column.
  static const std::map<std::string, std::string> colunas{
      {"SEGUNDA", "CodigoHorarioSegunda"}, {"TERCA", "CodigoHorarioTerca"}, {"QUARTA", "CodigoHorarioQuarta"},
      {"QUINTA", "CodigoHorarioQuinta"},   {"SEXTA", "CodigoHorarioSexta"}, {"SÁBADO", "CodigoHorarioSabado"}};
  for (const auto& d : Listados(c, chaves)) {
    if (d.classificacao != normal) continue;
    const auto esc = c.query("SELECT e.* FROM tfunc f JOIN tpontoescala e ON e.Controle = f.Escala "
                             "WHERE f.Controle = :pF",
                             {{"pF", d.funcionario}});
    const auto col = colunas.find(d.diaSemana);
    // The order matters: the column is read only once a schedule row and a known weekday are
    // certain. An empty timetable code is refused here, and a code without a matching timetable
    // gets its own refusal below.
    if (esc.empty() || col == colunas.end() || esc[0][col->second].asString().empty()) {
      k.recusas.emplace_back(d.controle, "Funcionario sem horario na escala para este dia.");
      continue;
    }
    const auto horario = HorarioDaEscala(c, d);
    if (!horario) {
      k.recusas.emplace_back(d.controle, "Horario da escala não encontrado.");
      continue;
    }
    const db::Row& h = *horario;
    Dia n = d;
    // All five pairs are cleared first, since the timetable fills only two. Its null columns stay
    // absent through v.
    LimpaPares(n, 0);
    auto v = [&](const char* col) -> std::optional<std::string> {
      return h[col].isNull() ? std::nullopt : std::optional<std::string>(h[col].asString());
    };
    n.entrada[0] = v("Entrada01");
    n.saida[0] = v("Saida01");
    n.entrada[1] = v("Entrada02");
    n.saida[1] = v("Saida02");
    n.esperada = v("CargaHoraria");
    n.inicio = v("HoraInicioJornada");
    n.fim = v("HoraFimJornada");
    Adiciona(k, d, n);
  }
  return k;
}

Correcao PreviaHoraExtra(db::Connection& c, const std::vector<std::int64_t>& dias, const std::string& horas) {
  // The sign is removed before normalizing and put back on the seconds, so "-01:00" becomes -3600
  // and shortens the day.
  const bool negativa = !horas.empty() && horas[0] == '-';
  const auto h = NormalizaHora(negativa ? horas.substr(1) : horas);
  if (!h) throw db::Error("Quantidade de horas invalida");
  const std::int64_t s = negativa ? -seg(*h) : seg(*h);
  Correcao k{"Definir Hora Extra Realizada", {}, {}};
  const std::int64_t normal = Chave(c, "100");
  for (const auto& d : Listados(c, dias)) {
    if (d.classificacao != normal) {
      k.recusas.emplace_back(d.controle, "Somente dias de trabalho normal recebem hora extra.");
      continue;
    }
    // The day's last exit, whichever pair it closes.
    int par = -1;
    for (int i = 0; i < 5; ++i)
      if (d.saida[i] && !d.saida[i]->empty()) par = i;
    if (par < 0 || !d.entrada[par] || d.entrada[par]->empty()) {
      k.recusas.emplace_back(d.controle, "O dia não possui a saida que recebe a hora extra.");
      continue;
    }
    const auto nova = SomaHora(*d.saida[par], s);
    // With an entry at 13:00 and an exit at 17:00, 01:30 gives 18:30, while -04:00 gives 13:00,
    // equal to the entry, and is refused.
    if (!nova || seg(*nova) <= seg(*d.entrada[par])) {
      k.recusas.emplace_back(d.controle, "A saida ficaria antes da entrada ou depois da meia-noite.");
      continue;
    }
    Dia n = d;
    n.saida[par] = nova;
    Adiciona(k, d, n);
  }
  return k;
}

void AplicaCorrecao(db::Connection& c, const Correcao& k, const std::vector<std::int64_t>& listados, const Autoria& a) {
  ExigeMotivo(a);
  db::Transaction t(c);
  // Throws when the row's Edit mark is A or E. With trava the row is also locked, so the mark
  // cannot change until the transaction ends.
  auto livre = [&c](std::int64_t chave, bool trava) {
    const auto r = c.query(std::string("SELECT Edit FROM tpontofechamentojornada WHERE Controle = :pC") +
                               (trava ? " FOR UPDATE" : ""),
                           {{"pC", chave}});
    if (!r.empty() && (r[0]["Edit"].asString() == "A" || r[0]["Edit"].asString() == "E"))
      throw db::Error("O registro " + std::to_string(chave) + " esta bloqueado por outro usuario.");
  };
  // Checks every listed day, including those refused or unchanged, so one held record stops the
  // correction before the first write.
  for (auto chave : listados) livre(chave, false);
  for (const auto& m : k.mudancas) {
    livre(m.antes.controle, true);
    const auto atual = LeDiaPorChave(c, m.antes.controle, true);
    // The row is already locked, so this comparison still holds when GravaDia writes. A day
    // deleted or altered since the preview throws, and the commit is reached only when every
    // change has gone through.
    if (!atual || !(*atual == m.antes))
      throw db::Error("O registro " + std::to_string(m.antes.controle) +
                      " foi alterado por outro usuario depois da previa; consulte novamente.");
    GravaDia(c, m.antes, m.depois, k.acao, a);
  }
  t.commit();
}

}  // namespace ponto
