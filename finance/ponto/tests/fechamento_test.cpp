// The closing pass against the calendar, the schedules and the week rule; days derived
// again when their marks change and hand-changed days left and flagged; passes at once;
// certificates; the edit page's save; reclassification under every row's lock; totals.
#include <atomic>
#include <map>
#include <thread>

#include "BasePonto.h"
#include "finance/ponto/Fechamento.h"
#include "finance/ponto/Marcacao.h"

namespace {

// The holidays listed here all fall on weekdays, so without the holiday rule each would come back
// as "0001". Saturday gives "0002" and Sunday "0003". Carnival Monday, 16 February, stays an
// ordinary "0001" day. The moving dates are counted from Easter: 5 April minus 47 days is 17
// February, and plus 60 days is 4 June.
TEST(PontoCalendario, CodesByHolidayAndWeekday) {
  // Easter 2026 is 5 April.
  const std::pair<rtl::Date, const char*> casos[] = {
      {{2026, 1, 1}, "0004"},  {{2026, 2, 17}, "0004"},  // Carnival Tuesday, Easter - 47
      {{2026, 4, 3}, "0004"},  {{2026, 6, 4}, "0004"},   // Good Friday (- 2), Corpus Christi (+ 60)
      {{2026, 9, 7}, "0004"},  {{2026, 12, 25}, "0004"}, {{2026, 3, 4}, "0001"},
      {{2026, 3, 7}, "0002"},  {{2026, 3, 8}, "0003"},   {{2026, 2, 16}, "0001"}};
  for (const auto& [d, codigo] : casos) EXPECT_EQ(ponto::CodigoCalendario(d), codigo) << rtl::toIsoText(d);
}

TEST(PontoTotais, WorkedExpectedDifferenceAndPrintDate) {
  // Each pair is worked time, then expected time. The difference is worked minus expected, so 8 +
  // 8 + 7 = 23 hours against 24 gives a negative text with its sign in front.
  const auto t = ponto::TotalizaDias({{"08:00:00", "08:00:00"}, {"08:00:00", "08:00:00"}, {"07:00:00", "08:00:00"}});
  EXPECT_EQ(t.realizado, "23:00:00");
  EXPECT_EQ(t.esperado, "24:00:00");
  EXPECT_EQ(t.diferenca, "-01:00:00");
  // A month's sums run far past 24 hours and must not wrap into days: 22 x 08:30 = 187 hours
  // worked, 22 x 08:00 = 176 expected, 11 over. The pair added last changes neither sum.
  std::vector<std::pair<std::string, std::string>> mes(22, {"08:30:00", "08:00:00"});
  mes.push_back({"", ""});
  const auto m = ponto::TotalizaDias(mes);
  EXPECT_EQ(m.esperado, "176:00:00");
  EXPECT_EQ(m.realizado, "187:00:00");
  EXPECT_EQ(m.diferenca, "11:00:00");

  struct Caso {
    const char* config;
    bool entreDatas;
    bool sistema, rotulo;
    const char* fixa;
  };
  // A fixed date appears just for setting "1" combined with entreDatas; the same setting without
  // it falls back to the system date. Setting "2" prints neither date nor label, and an unknown
  // value such as "x" behaves like "0".
  for (const Caso k : {Caso{"1", true, false, true, "05/04/2026"}, Caso{"1", false, true, true, ""},
                       Caso{"2", true, false, false, ""}, Caso{"0", true, true, true, ""},
                       Caso{"x", true, true, true, ""}}) {
    const auto r = ponto::RegraDataImpressao(k.config, k.entreDatas, {2026, 3, 31});
    EXPECT_EQ(r.sistema, k.sistema) << k.config;
    EXPECT_EQ(r.rotulo, k.rotulo) << k.config;
    EXPECT_EQ(r.fixa, k.fixa) << k.config;
  }
  // The date is written day first and with dashes, because a slash would split the file name into
  // directories.
  EXPECT_EQ(ponto::NomeArquivoAtestado("Ana Souza", {2026, 3, 4}), "Atestado Ana Souza de 04-03-2026.pdf");
}

// Tests share the base fixture's connection c. The dates are fixed, so weekdays, holidays and the
// closing window do not depend on the day the tests run.
struct PontoFechamento : BasePonto {
  const rtl::Date hoje{2026, 3, 16};  // a Monday
  // User, moment and reason of a change made by hand. The certificate test later counts history
  // rows by this user number and this exact reason.
  const ponto::Autoria quem{3, {{2026, 3, 16}, {9, 0, 0}}, "CONFERIDO COM O SUPERVISOR"};

  // Four marks giving 4 + 4 = 8 hours, which is a full day under schedule 1, so the total equals
  // the expected time.
  void diaCompleto(std::int64_t f, const std::string& d) {
    marca(f, d, "08:00:00", "1ª Entrada");
    marca(f, d, "12:00:00", "1ª Saida");
    marca(f, d, "14:00:00", "2ª Entrada");
    marca(f, d, "18:00:00", "2ª Saida");
  }
  // "class|code|expected|start|end|E1|S1|E2|S2|total" of the employee's day.
  std::string dia(std::int64_t f, const std::string& d) {
    // CONCAT_WS skips NULL arguments, which would shift the later fields to the left. Turning NULL
    // into 'N' keeps every position and also tells a NULL column from one holding an empty text.
    return campo("SELECT CONCAT_WS('|', c.Codigo, IFNULL(f.CodigoHorario, 'N'), IFNULL(CargaHorariaEsperada, 'N'), "
                 "IFNULL(HoraInicioJornada, 'N'), IFNULL(HoraFimJornada, 'N'), IFNULL(Entrada01, 'N'), "
                 "IFNULL(Saida01, 'N'), IFNULL(Entrada02, 'N'), IFNULL(Saida02, 'N'), IFNULL(CargaHorariaTotal, 'N')) "
                 "FROM tpontofechamentojornada f JOIN tpontoclassificacaojornada c ON c.Controle = "
                 "f.ClassificacaoJornada WHERE Funcionario = :pF AND DataFechamento = :pD",
                 {{"pF", f}, {"pD", d}});
  }
  std::string classe(std::int64_t f, const std::string& d) {
    return campo("SELECT c.Codigo FROM tpontofechamentojornada f JOIN tpontoclassificacaojornada c ON c.Controle = "
                 "f.ClassificacaoJornada WHERE Funcionario = :pF AND DataFechamento = :pD",
                 {{"pF", f}, {"pD", d}});
  }
  // Takes the first row without checking that there is one, so the day must have been closed
  // before this is called.
  std::int64_t chave(std::int64_t f, const std::string& d) {
    return c.query("SELECT Controle FROM tpontofechamentojornada WHERE Funcionario = :pF AND DataFechamento = :pD",
                   {{"pF", f}, {"pD", d}})[0]["Controle"].asInt();
  }
};

TEST_F(PontoFechamento, ThePassClassifiesByCalendarScheduleAndWeek) {
  // With no mark in the database the pass reports that and writes no row. The second argument is
  // the last day to close, here yesterday, and the third is today.
  EXPECT_EQ(ponto::RealizaFechamentoJornada(c, hoje.addDays(-1), hoje), ponto::ResultadoFechamento::SemMarcacoes);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontofechamentojornada"), 0);

  // The second argument is the employee's schedule, and 0 leaves the employee without one.
  // Schedule 2 differs from 1 by expecting work on Saturday morning.
  const auto adm = funcionario("ADM", 1), ope = funcionario("OPE", 2), sem = funcionario("SEM ESCALA", 0);
  const auto inativo = funcionario("INATIVO", 1);
  c.execute("UPDATE tfunc SET Ativo = 'N' WHERE Controle = :pF", {{"pF", inativo}});
  // Although this mark is from December, the first day closed is 1 February: the window reaches
  // back no further than the start of the previous month.
  marca(sem, "2025-12-01", "08:00:00", "1ª Entrada");  // earliest mark: three months before
  marca(adm, "2026-02-17", "08:00:00", "1ª Entrada");  // Carnival Tuesday, worked
  marca(adm, "2026-02-17", "12:00:00", "1ª Saida");
  // Wednesday 4 March is left out on purpose and becomes the first week's absence. The second week
  // has no gap, since its 10 March gets a single entry further down.
  for (const char* d : {"2026-03-02", "2026-03-03", "2026-03-05", "2026-03-06", "2026-03-09", "2026-03-11",
                        "2026-03-12", "2026-03-13"})
    diaCompleto(adm, d);
  marca(adm, "2026-03-10", "08:00:00", "1ª Entrada");  // only the first entry
  std::vector<std::string> passos;
  // The progress callback receives a position counted from 1, the number of employees and the
  // name. The inactive employee and the one without a schedule are left out of that number too.
  ponto::RealizaFechamentoJornada(c, hoje.addDays(-1), hoje,
                                  {[&](int i, int n, const std::string& nome) {
                                    passos.push_back(std::to_string(i) + "/" + std::to_string(n) + " " + nome);
                                  }});
  EXPECT_EQ(passos, (std::vector<std::string>{"1/2 ADM", "2/2 OPE"}));

  // Classes seen here: 100 worked, 101 absent, 106 rest not paid, 107 rest paid. A lone entry
  // still makes 10 March a worked day, with an empty total. Carnival Tuesday was worked, so its
  // expected time is empty rather than NULL and its total is 12:00 - 08:00 = 4 hours. Sunday 1
  // February is paid although no earlier day has a row.
  const std::map<std::string, std::string> adm_esperado{
      {"2026-03-02", "100|0001|08:00:00|08:00:00|18:00:00|08:00:00|12:00:00|14:00:00|18:00:00|08:00:00"},
      {"2026-03-04", "101|0001|08:00:00|08:00:00|18:00:00|N|N|N|N|N"},
      {"2026-03-07", "106|0002|N|N|N|N|N|N|N|N"},  // the week's absence costs the paid rest
      {"2026-03-08", "106|0003|N|N|N|N|N|N|N|N"},
      {"2026-03-10", "100|0001|08:00:00|08:00:00|18:00:00|08:00:00|N|N|N|"},
      {"2026-03-14", "107|0002|N|N|N|N|N|N|N|N"},
      {"2026-03-15", "107|0003|N|N|N|N|N|N|N|N"},
      {"2026-02-17", "100|0004||||08:00:00|12:00:00|N|N|04:00:00"},
      {"2026-02-01", "107|0003|N|N|N|N|N|N|N|N"}};
  for (const auto& [d, v] : adm_esperado) EXPECT_EQ(dia(adm, d), v) << d;
  // The same Saturday is a rest day for ADM, but schedule 2 expects 08:00 to 12:00, so without
  // marks it is an absence.
  EXPECT_EQ(dia(ope, "2026-03-07"), "101|0002|04:00:00|08:00:00|12:00:00|N|N|N|N|N");
  // An unworked holiday is paid even though this employee has no mark at all.
  EXPECT_EQ(dia(ope, "2026-02-17"), "107|0004|N|N|N|N|N|N|N|N");
  EXPECT_EQ(campo("SELECT DiaSemana FROM tpontofechamentojornada WHERE Funcionario = :pF AND DataFechamento = "
                  "'2026-03-07'",
                  {{"pF", adm}}),
            "SÁBADO");
  // The window: 01/02 (the month before) to yesterday; nothing for employees without a
  // schedule or inactive ones; one row per employee and day.
  EXPECT_EQ(campo("SELECT MIN(DataFechamento) FROM tpontofechamentojornada"), "2026-02-01");
  EXPECT_EQ(campo("SELECT MAX(DataFechamento) FROM tpontofechamentojornada"), "2026-03-15");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontofechamentojornada WHERE Funcionario IN (:pS, :pI)",
                  {{"pS", sem}, {"pI", inativo}}),
            0);
  // 28 days of February plus 15 of March make 43 rows for each of the two employees.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontofechamentojornada"), 2 * 43);
  // Again: nothing new.
  ponto::RealizaFechamentoJornada(c, hoje.addDays(-1), hoje);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontofechamentojornada"), 2 * 43);
}

TEST_F(PontoFechamento, DaysDerivedAgainWhenTheirMarksChangeHandChangedDaysFlagged) {
  const auto adm = funcionario("ADM", 1);
  for (const char* d : {"2026-03-02", "2026-03-03", "2026-03-05", "2026-03-06"}) diaCompleto(adm, d);
  // "Realizar Fechamento de Hoje" on Friday 06/03 before its last marks... of Thursday.
  marca(adm, "2026-03-04", "08:00:00", "1ª Entrada");
  // The day being closed is also today, so its row is written while the employee may still be
  // marking. The lone entry gives a row with an empty total.
  ponto::RealizaFechamentoJornada(c, {2026, 3, 4}, {2026, 3, 4});
  EXPECT_EQ(dia(adm, "2026-03-04"), "100|0001|08:00:00|08:00:00|18:00:00|08:00:00|N|N|N|");
  marca(adm, "2026-03-04", "12:00:00", "1ª Saida");
  ponto::RealizaFechamentoJornada(c, {2026, 3, 8}, {2026, 3, 9});
  // The row already existed and was derived again from the new mark: 08:00 to 12:00 is now 4
  // hours.
  EXPECT_EQ(dia(adm, "2026-03-04"), "100|0001|08:00:00|08:00:00|18:00:00|08:00:00|12:00:00|N|N|04:00:00");
  EXPECT_EQ(classe(adm, "2026-03-08"), "107");

  // A day changed by hand stays; it is flagged when its marks change afterwards.
  auto d = *ponto::LeDiaPorChave(c, chave(adm, "2026-03-03"), false);
  // The arrays count from 0, so this is the second exit. Moving it from 18:00 to 17:00 brings the
  // total to 4 + 3 = 7 hours.
  d.saida[1] = "17:00:00";
  ponto::SalvaDia(c, d, quem);
  marca(adm, "2026-03-03", "19:00:00", "3ª Entrada");
  ponto::RealizaFechamentoJornada(c, {2026, 3, 8}, {2026, 3, 9});
  // The third entry at 19:00 is not copied into the row, because the pass would otherwise
  // overwrite what was entered by hand. Just the divergence flag tells that marks and row no
  // longer agree.
  EXPECT_EQ(dia(adm, "2026-03-03"), "100|0001|08:00:00|08:00:00|18:00:00|08:00:00|12:00:00|14:00:00|17:00:00|07:00:00");
  EXPECT_EQ(campo("SELECT CONCAT(Manual, Divergente) FROM tpontofechamentojornada WHERE Controle = :pC",
                  {{"pC", d.controle}}),
            "SS");

  // An absence later covered by a mark typed in: the day becomes work and its Sunday paid.
  const auto ope = funcionario("OPE", 2);
  // OPE has no marks yet, so the whole week closes as absences and its Sunday is unpaid.
  ponto::RealizaFechamentoJornada(c, {2026, 3, 8}, {2026, 3, 9});
  EXPECT_EQ(classe(ope, "2026-03-08"), "106");
  for (const char* dd : {"2026-03-02", "2026-03-03", "2026-03-04", "2026-03-05", "2026-03-06"}) diaCompleto(ope, dd);
  // Schedule 2 also expects Saturday, so this day needs a mark too, or the week would keep an
  // absence. One entry is enough to make it worked.
  marca(ope, "2026-03-07", "08:00:00", "1ª Entrada");
  ponto::RealizaFechamentoJornada(c, {2026, 3, 8}, {2026, 3, 9});
  EXPECT_EQ(classe(ope, "2026-03-04"), "100");
  // No mark of the Sunday itself changed. Its class depends on the days before it, so it has to be
  // derived again when one of them changes.
  EXPECT_EQ(classe(ope, "2026-03-08"), "107");
}

TEST_F(PontoFechamento, EightPassesAtOnceWriteEachDayOnce) {
  for (int i = 0; i < 5; ++i) {
    // Schedules 1 and 2 alternate, so both kinds of week are written at the same time.
    const auto f = funcionario("F" + std::to_string(i), 1 + i % 2);
    diaCompleto(f, "2026-03-02");
  }
  std::atomic<int> falhas{0};
  std::vector<std::thread> t;
  for (int i = 0; i < 8; ++i)
    t.emplace_back([&] {
      // Each thread opens its own connection. The exception is caught inside the thread because
      // one that escaped would end the whole test process.
      try {
        db::Connection outra;
        outra.connect(tdb.params());
        ponto::RealizaFechamentoJornada(outra, hoje.addDays(-1), hoje);
      } catch (const std::exception& e) {
        ++falhas;
        ADD_FAILURE() << e.what();
      }
    });
  for (auto& x : t) x.join();
  EXPECT_EQ(falhas, 0);
  // The earliest mark is 2 March, later than the start of the previous month, so the window begins
  // there: 2 to 15 March is 14 days for each of 5 employees.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontofechamentojornada"), 5 * 14);
  // Distinct pairs equal to the row count above mean that no employee has the same day twice.
  EXPECT_EQ(conta("SELECT COUNT(DISTINCT Funcionario, DataFechamento) FROM tpontofechamentojornada"), 5 * 14);
  // The database itself refuses a second row.
  EXPECT_THROW(c.execute("INSERT INTO tpontofechamentojornada (Funcionario, DataFechamento) SELECT Funcionario, "
                         "DataFechamento FROM tpontofechamentojornada LIMIT 1"),
               db::Error);
}

TEST_F(PontoFechamento, CertificatesSizeLimitAndTheWeeklyRest) {
  const auto adm = funcionario("ADM", 1);
  // ADM misses just Wednesday the 4th, while OPE below misses both the 3rd and the 4th. That
  // difference decides whether one certificate can win back the Sunday.
  for (const char* d : {"2026-03-02", "2026-03-03", "2026-03-05", "2026-03-06"}) diaCompleto(adm, d);
  const auto ope = funcionario("OPE", 1);
  for (const char* d : {"2026-03-02", "2026-03-05", "2026-03-06"}) diaCompleto(ope, d);
  ponto::RealizaFechamentoJornada(c, {2026, 3, 8}, {2026, 3, 9});
  ASSERT_EQ(classe(adm, "2026-03-08"), "106");
  ASSERT_EQ(classe(ope, "2026-03-08"), "106");

  // The two sizes sit on either side of the limit: 64000 bytes are accepted and one more is
  // refused.
  const std::string grande(64001, '%'), limite(64000, 'p');
  const auto quarta = chave(adm, "2026-03-04");
  EXPECT_THROW(ponto::ImportaAtestado(c, quarta, grande, hoje, quem), ponto::AtestadoGrande);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontoatestado"), 0);
  // The refusal leaves the day as it was: still an absence, with no certificate row.
  EXPECT_EQ(classe(adm, "2026-03-04"), "101");
  EXPECT_THROW(ponto::ImportaAtestado(c, quarta, limite, hoje, {3, quem.quando, ""}), ponto::MotivoObrigatorio);
  ponto::ImportaAtestado(c, quarta, limite, hoje, quem);
  // An excused day takes class 103 and loses its expected time and journey hours, so it no longer
  // asks for work.
  EXPECT_EQ(dia(adm, "2026-03-04"), "103|0001|N|N|N|N|N|N|N|N");
  EXPECT_EQ(classe(adm, "2026-03-08"), "107");  // the only absence excused: the rest is paid
  EXPECT_EQ(classe(adm, "2026-03-07"), "106");  // the Saturday is not the week's rest day
  // The bytes come back exactly as they went in. A day without a certificate gives an empty
  // optional instead of an empty file.
  EXPECT_EQ(ponto::ExportaAtestado(c, quarta).value_or(""), limite);
  EXPECT_FALSE(ponto::ExportaAtestado(c, chave(adm, "2026-03-02")).has_value());
  // The pass leaves the certified day as it is.
  ponto::RealizaFechamentoJornada(c, {2026, 3, 8}, {2026, 3, 9});
  EXPECT_EQ(classe(adm, "2026-03-04"), "103");

  // Two absences in the week: the Sunday stays unpaid.
  ponto::ImportaAtestado(c, chave(ope, "2026-03-03"), "%PDF-1.4", hoje, quem);
  EXPECT_EQ(classe(ope, "2026-03-08"), "106");
  // Two imports went through, yet three rows carry this reason, which fits ADM's Sunday being
  // logged as well when its class changed.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontohistorico WHERE Motivo = 'CONFERIDO COM O SUPERVISOR' AND Usuario = 3"),
            3);
  // Deleting the day takes its certificates.
  ponto::ExcluiDia(c, quarta, quem);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontoatestado WHERE FechamentoJornada = :pC", {{"pC", quarta}}), 0);
}

TEST_F(PontoFechamento, EditPageSaveAndReclassificationUnderEveryLock) {
  const auto adm = funcionario("ADM", 1);
  diaCompleto(adm, "2026-03-02");
  // Closes 2 to 6 March, five rows, and leaves the 9th free for the day typed in below.
  ponto::RealizaFechamentoJornada(c, {2026, 3, 6}, {2026, 3, 9});
  // The check returns the first missing field only. Filling the fields one by one therefore shows
  // the order in which they are asked for.
  ponto::Dia novo;
  EXPECT_EQ(ponto::RecusaDia(novo).value_or(""), "O Funcionario tem que ser preenchido.");
  novo.funcionario = adm;
  EXPECT_EQ(ponto::RecusaDia(novo).value_or(""), "O Dia da semana tem que ser preenchido.");
  novo.diaSemana = "SEGUNDA";
  EXPECT_EQ(ponto::RecusaDia(novo).value_or(""), "O Tipo de Jornada tem que ser preenchido.");
  novo.classificacao = 1;
  EXPECT_EQ(ponto::RecusaDia(novo).value_or(""), "O Tipo de Horario tem que ser preenchido.");
  novo.codigoHorario = "0001";
  EXPECT_FALSE(ponto::RecusaDia(novo).has_value());
  novo.data = {2026, 3, 2};
  EXPECT_THROW(ponto::SalvaDia(c, novo, quem), db::Error);  // the employee already has that day
  novo.data = {2026, 3, 9};
  novo.entrada[0] = "08:00:00";
  novo.saida[0] = "12:00:00";
  // An untouched time must be stored as NULL, not as an empty text. The total was not filled in
  // here either: saving works it out, 12:00 - 08:00 = 4 hours.
  novo.entrada[2] = "";
  const auto id = ponto::SalvaDia(c, novo, quem);
  EXPECT_EQ(campo("SELECT CONCAT(IFNULL(Entrada03, 'NULL'), '|', CargaHorariaTotal, '|', Manual) FROM "
                  "tpontofechamentojornada WHERE Controle = :pC",
                  {{"pC", id}}),
            "NULL|04:00:00|S");

  // Six days in date order: the five closed by the pass and the 9th. Index 2 is therefore 4 March.
  std::vector<std::int64_t> listados;
  for (const auto& r : c.query("SELECT Controle FROM tpontofechamentojornada ORDER BY DataFechamento"))
    listados.push_back(r["Controle"].asInt());
  // Another workstation altering the third listed day: nothing changes.
  c.execute("UPDATE tpontofechamentojornada SET Edit = 'A' WHERE Controle = :pC", {{"pC", listados[2]}});
  EXPECT_EQ(ponto::DiasBloqueados(c, listados), std::vector<std::int64_t>{listados[2]});
  // One locked day makes the whole call fail. The count of zero that follows shows that the
  // unlocked days were not changed either.
  EXPECT_THROW(ponto::Reclassifica(c, listados, 8, "Ferias", quem), db::Error);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontofechamentojornada WHERE ClassificacaoJornada = 8"), 0);
  c.execute("UPDATE tpontofechamentojornada SET Edit = NULL");
  EXPECT_FALSE(ponto::Reclassifica(c, {}, 8, "Ferias", quem));
  EXPECT_TRUE(ponto::Reclassifica(c, listados, 8, "Ferias", quem));
  // Reclassifying sets the times to zero, even a fifth exit that had none, and marks the rows as
  // changed by hand, so a later pass leaves them alone.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontofechamentojornada WHERE ClassificacaoJornada = 8 AND Saida05 = "
                  "'00:00:00' AND CargaHorariaTotal = '00:00:00' AND Manual = 'S'"),
            static_cast<std::int64_t>(listados.size()));
  // Two of the six days held class key 1 before: the worked 2 March and the 9th, saved with that
  // key. The old values start with the class, which is why a prefix match finds them.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontohistorico WHERE Acao = 'Ferias' AND Anterior LIKE "
                  "'ClassificacaoJornada=1;%'"),
            2);
}

}  // namespace
