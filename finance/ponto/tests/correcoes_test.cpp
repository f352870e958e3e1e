// Bulk corrections write exactly what the user states, refuse what they cannot do, check
// every listed row's lock, and are all or nothing, even when the connection is killed
// in the middle; each changed day is logged.
#include <thread>

#include "BasePonto.h"
#include "finance/ponto/Correcoes.h"

namespace {

struct PontoCorrecoes : BasePonto {
  const ponto::Autoria quem{4, {{2026, 3, 16}, {9, 0, 0}}, "ACORDO DE COMPENSACAO"};
  std::int64_t adm = funcionario("ADM", 1), ope = funcionario("OPE", 2);

  // A closed day as the pass writes a worked one.
  std::int64_t dia(std::int64_t f, const std::string& d, const std::string& sem, const std::string& cod,
                   const char* e1, const char* s1, const char* e2, const char* s2, int classe = 1) {
    auto v = [](const char* x) { return x ? db::Param(std::string(x)) : db::Param(nullptr); };
    db::Params p{{"pF", f}, {"pD", d}, {"pS", sem}, {"pC", std::string(cod)}, {"pCl", classe}};
    p.set("pE1", v(e1)).set("pS1", v(s1)).set("pE2", v(e2)).set("pS2", v(s2));
    return static_cast<std::int64_t>(
        c.execute("INSERT INTO tpontofechamentojornada (Funcionario, DataFechamento, DiaSemana, CodigoHorario, "
                  "ClassificacaoJornada, Entrada01, Saida01, Entrada02, Saida02, CargaHorariaEsperada) VALUES "
                  "(:pF, :pD, :pS, :pC, :pCl, :pE1, :pS1, :pE2, :pS2, '08:00:00')",
                  p)
            .lastInsertId);
  }
  std::string horas(std::int64_t k) {
    return campo("SELECT CONCAT_WS('|', ClassificacaoJornada, IFNULL(Entrada01, 'N'), IFNULL(Saida01, 'N'), "
                 "IFNULL(Entrada02, 'N'), IFNULL(Saida02, 'N'), IFNULL(CargaHorariaTotal, 'N')) FROM "
                 "tpontofechamentojornada WHERE Controle = :pC",
                 {{"pC", k}});
  }
};

TEST_F(PontoCorrecoes, LunchTypedHoursScheduleAndOvertimeAreWrittenExactly) {
  const auto seg = dia(adm, "2026-03-02", "SEGUNDA", "0001", "08:00:00", "12:00:00", "13:00:00", "18:00:00");
  const auto ter = dia(adm, "2026-03-03", "TERCA", "0001", "08:00:00", "12:00:00", "13:30:00", "18:00:00");
  const auto qua = dia(adm, "2026-03-04", "QUARTA", "0001", "08:00:00", "12:00:00", "13:00:01", "18:00:00");
  const auto fer = dia(adm, "2026-02-17", "TERCA", "0004", "08:00:00", "12:00:00", nullptr, nullptr);
  const auto ferias = dia(adm, "2026-03-08", "DOMINGO", "0003", nullptr, nullptr, nullptr, nullptr, 8);
  const auto sab = dia(ope, "2026-03-07", "SÁBADO", "0002", "07:10:00", "11:50:00", nullptr, nullptr);
  const auto falta = dia(ope, "2026-03-06", "SEXTA", "0001", nullptr, nullptr, nullptr, nullptr, 2);
  const std::vector<std::int64_t> todos{seg, ter, qua, fer, ferias, sab, falta};

  auto almoco = ponto::PreviaAlteraAlmoco(c, todos, "01:30:00");
  ASSERT_EQ(almoco.mudancas.size(), 2u);  // Tuesday's lunch is already 01:30:00
  EXPECT_EQ(almoco.mudancas[0].depois.saida[0].value_or(""), "11:45:00");
  EXPECT_EQ(almoco.mudancas[0].depois.entrada[1].value_or(""), "13:15:00");
  EXPECT_EQ(almoco.mudancas[0].depois.saida[1].value_or(""), "18:00:00");  // nothing added
  EXPECT_EQ(almoco.mudancas[0].depois.total.value_or(""), "08:30:00");
  EXPECT_EQ(almoco.mudancas[1].depois.saida[0].value_or(""), "11:45:00");  // 29:59 longer: the exit the larger half
  EXPECT_EQ(almoco.mudancas[1].depois.entrada[1].value_or(""), "13:15:00");
  EXPECT_EQ(horas(seg), "1|08:00:00|12:00:00|13:00:00|18:00:00|N");  // a preview writes nothing
  EXPECT_THROW(ponto::AplicaCorrecao(c, almoco, todos, {4, quem.quando, ""}), ponto::MotivoObrigatorio);
  ponto::AplicaCorrecao(c, almoco, todos, quem);
  EXPECT_EQ(horas(seg), "1|08:00:00|11:45:00|13:15:00|18:00:00|08:30:00");
  EXPECT_EQ(horas(ter), "1|08:00:00|12:00:00|13:30:00|18:00:00|N");
  EXPECT_THROW(ponto::PreviaAlteraAlmoco(c, todos, "1:3"), db::Error);

  ponto::Jornada j;
  const auto realizado = ponto::PreviaAlteraRealizado(c, todos, j);
  ponto::AplicaCorrecao(c, realizado, todos, quem);
  for (auto k : {seg, ter, qua}) EXPECT_EQ(horas(k), "1|08:00:00|12:00:00|13:00:00|17:00:00|08:00:00");
  EXPECT_EQ(horas(sab), "1|08:00:00|12:00:00|N|N|04:00:00");
  EXPECT_EQ(horas(fer), "7|N|N|N|N|N");      // a worked holiday becomes paid rest
  EXPECT_EQ(horas(ferias), "8|N|N|N|N|N");   // vacation on a Sunday is left
  EXPECT_EQ(horas(falta), "2|N|N|N|N|N");    // an absence is not work

  ponto::AplicaCorrecao(c, ponto::PreviaTrabalhoNormal(c, todos, j), todos, quem);
  EXPECT_EQ(horas(ferias), "7|N|N|N|N|N");
  EXPECT_EQ(horas(falta), "1|08:00:00|12:00:00|13:00:00|17:00:00|08:00:00");

  // The schedule's timetable: 0002 on the operator's Saturday, 0001 on weekdays.
  c.execute("UPDATE tpontofechamentojornada SET Entrada01 = '07:00:00' WHERE Controle IN (:pA, :pB)",
            {{"pA", sab}, {"pB", seg}});
  ponto::AplicaCorrecao(c, ponto::PreviaAjustaEscala(c, todos), todos, quem);
  EXPECT_EQ(horas(sab), "1|08:00:00|12:00:00|N|N|04:00:00");
  EXPECT_EQ(horas(seg), "1|08:00:00|12:00:00|14:00:00|18:00:00|08:00:00");

  // Overtime on the chosen days only, and taken back.
  const auto extra = ponto::PreviaHoraExtra(c, {seg, sab, ferias}, "01:30:00");
  EXPECT_EQ(extra.mudancas.size(), 2u);
  ASSERT_EQ(extra.recusas.size(), 1u);
  EXPECT_EQ(extra.recusas[0].first, ferias);
  ponto::AplicaCorrecao(c, extra, {seg, sab, ferias}, quem);
  EXPECT_EQ(horas(seg), "1|08:00:00|12:00:00|14:00:00|19:30:00|09:30:00");
  EXPECT_EQ(horas(sab), "1|08:00:00|13:30:00|N|N|05:30:00");
  EXPECT_EQ(horas(ter), "1|08:00:00|12:00:00|14:00:00|18:00:00|08:00:00");
  ponto::AplicaCorrecao(c, ponto::PreviaHoraExtra(c, {seg}, "-01:30:00"), {seg}, quem);
  EXPECT_EQ(horas(seg), "1|08:00:00|12:00:00|14:00:00|18:00:00|08:00:00");
  EXPECT_EQ(ponto::PreviaHoraExtra(c, {seg}, "06:00:00").recusas.size(), 1u);  // past midnight
  EXPECT_THROW(ponto::PreviaHoraExtra(c, {seg}, "dez"), db::Error);

  const auto log = c.query("SELECT Acao, Anterior, Novo, Usuario, Motivo FROM tpontohistorico WHERE Registro = :pC "
                           "ORDER BY Controle",
                           {{"pC", seg}});
  ASSERT_EQ(log.size(), 5u);  // lunch, typed hours, schedule, overtime and its reversal
  EXPECT_EQ(log[0]["Acao"].asString(), "Alterar Horario de Almoço");
  EXPECT_NE(log[0]["Anterior"].asString().find("Saida01=12:00:00"), std::string::npos);
  EXPECT_NE(log[0]["Novo"].asString().find("Saida01=11:45:00"), std::string::npos);
  EXPECT_EQ(log[4]["Motivo"].asString(), "ACORDO DE COMPENSACAO");
}

// A day of three pairs, 08:00-10:00, 10:15-12:00 and 13:00-18:00: overtime goes on its
// last exit, the lunch is the 12:00-13:00 gap the timetable names (not the short break),
// and a correction that would make the pairs overlap is refused in the preview.
TEST_F(PontoCorrecoes, ThreePairDaysTakeOvertimeOnTheLastExitAndLunchWhereTheTimetableHasIt) {
  const auto k = dia(adm, "2026-03-09", "SEGUNDA", "0001", "08:00:00", "10:00:00", "10:15:00", "12:00:00");
  c.execute("UPDATE tpontofechamentojornada SET Entrada03 = '13:00:00', Saida03 = '18:00:00', CargaHorariaTotal = "
            "'08:45:00' WHERE Controle = :pC",
            {{"pC", k}});
  const auto pares = [](const ponto::Dia& d) {
    std::string s;
    for (int i = 0; i < 3; ++i) s += d.entrada[i].value_or("N") + "-" + d.saida[i].value_or("N") + " ";
    return s + d.total.value_or("N");
  };
  const struct {
    const char* caso;
    ponto::Correcao previa;
    const char* depois;  // empty: refused
  } casos[] = {
      {"overtime", ponto::PreviaHoraExtra(c, {k}, "01:30:00"),
       "08:00:00-10:00:00 10:15:00-12:00:00 13:00:00-19:30:00 10:15:00"},
      {"lunch", ponto::PreviaAlteraAlmoco(c, {k}, "01:30:00"),
       "08:00:00-10:00:00 10:15:00-11:45:00 13:15:00-18:00:00 08:15:00"},
      // Five hours of lunch would take the exit before the 10:15 entry.
      {"a lunch that overlaps the pairs", ponto::PreviaAlteraAlmoco(c, {k}, "05:00:00"), ""},
  };
  for (const auto& x : casos) {
    if (std::string(x.depois).empty()) {
      EXPECT_TRUE(x.previa.mudancas.empty()) << x.caso;
      ASSERT_EQ(x.previa.recusas.size(), 1u) << x.caso;
      EXPECT_EQ(x.previa.recusas[0].second, "Os pares de entrada e saida ficariam sobrepostos.") << x.caso;
      continue;
    }
    ASSERT_EQ(x.previa.mudancas.size(), 1u) << x.caso;
    EXPECT_EQ(pares(x.previa.mudancas[0].depois), x.depois) << x.caso;
  }
}

TEST_F(PontoCorrecoes, EmployeeAndYearMovesRefuseWhatCannotBe) {
  const auto a = dia(adm, "2026-03-02", "SEGUNDA", "0001", "08:00:00", "12:00:00", nullptr, nullptr);
  const auto b = dia(adm, "2024-02-29", "QUINTA", "0001", "08:00:00", "12:00:00", nullptr, nullptr);
  const auto ja = dia(ope, "2026-03-02", "SEGUNDA", "0001", "09:00:00", "12:00:00", nullptr, nullptr);
  const auto inativo = funcionario("INATIVO");
  c.execute("UPDATE tfunc SET Ativo = 'N' WHERE Controle = :pF", {{"pF", inativo}});
  EXPECT_THROW(ponto::PreviaAlteraFuncionario(c, {a, b}, inativo), db::Error);
  EXPECT_THROW(ponto::PreviaAlteraFuncionario(c, {a, b}, 99999), db::Error);
  const auto f = ponto::PreviaAlteraFuncionario(c, {a, b}, ope);
  ASSERT_EQ(f.recusas.size(), 1u);
  EXPECT_EQ(f.recusas[0].first, a);  // OPE already has 02/03/2026
  ponto::AplicaCorrecao(c, f, {a, b}, quem);
  EXPECT_EQ(conta("SELECT Funcionario FROM tpontofechamentojornada WHERE Controle = :pC", {{"pC", b}}), ope);
  EXPECT_EQ(conta("SELECT Funcionario FROM tpontofechamentojornada WHERE Controle = :pC", {{"pC", a}}), adm);

  const auto y = ponto::PreviaAlteraAno(c, {a, b}, 2025);
  ASSERT_EQ(y.recusas.size(), 1u);
  EXPECT_EQ(y.recusas[0].first, b);  // 29/02 in a common year
  ponto::AplicaCorrecao(c, y, {a, b}, quem);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DataFechamento, DiaSemana, CodigoHorario) FROM tpontofechamentojornada "
                  "WHERE Controle = :pC",
                  {{"pC", a}}),
            "2025-03-02|DOMINGO|0003");
  EXPECT_EQ(ponto::PreviaAlteraAno(c, {ja}, 2025).mudancas.size(), 1u);
  EXPECT_THROW(ponto::PreviaAlteraAno(c, {a}, 0), db::Error);
}

TEST_F(PontoCorrecoes, EveryListedLockAndChangesSincePreviewStopTheWhole) {
  std::vector<std::int64_t> k;
  for (int d = 2; d <= 6; ++d)
    k.push_back(dia(adm, "2026-03-0" + std::to_string(d), "SEGUNDA", "0001", "08:00:00", "12:00:00", "13:00:00",
                    "18:00:00"));
  const auto previa = ponto::PreviaAlteraAlmoco(c, k, "02:00:00");
  ASSERT_EQ(previa.mudancas.size(), 5u);
  c.execute("UPDATE tpontofechamentojornada SET Edit = 'E' WHERE Controle = :pC", {{"pC", k[4]}});
  EXPECT_THROW(ponto::AplicaCorrecao(c, previa, k, quem), db::Error);
  c.execute("UPDATE tpontofechamentojornada SET Edit = NULL, Saida02 = '18:30:00' WHERE Controle = :pC",
            {{"pC", k[3]}});
  EXPECT_THROW(ponto::AplicaCorrecao(c, previa, k, quem), db::Error);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontofechamentojornada WHERE Saida01 = '12:00:00'"), 5);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontohistorico"), 0);
}

TEST_F(PontoCorrecoes, AConnectionKilledMidwayChangesNothing) {
  std::vector<std::int64_t> k;
  for (int d = 2; d <= 6; ++d)
    k.push_back(dia(adm, "2026-03-0" + std::to_string(d), "SEGUNDA", "0001", "08:00:00", "12:00:00", "13:00:00",
                    "18:00:00"));
  const auto previa = ponto::PreviaAlteraAlmoco(c, k, "02:00:00");
  // Another workstation holds the fourth row, so the correction stops there mid-way.
  db::Connection outra;
  outra.connect(tdb.params());
  outra.begin();
  outra.query("SELECT Controle FROM tpontofechamentojornada WHERE Controle = :pC FOR UPDATE", {{"pC", k[3]}});
  db::Connection vitima;
  vitima.connect(tdb.params());
  const auto id = vitima.query("SELECT CONNECTION_ID()")[0].at(0).asInt();
  std::string erro;
  std::thread t([&] {
    try {
      ponto::AplicaCorrecao(vitima, previa, k, quem);  // writes three rows, then waits for the fourth
    } catch (const std::exception& e) {
      erro = e.what();
    }
  });
  // Wait until the correction has written three rows and waits for the fourth, then kill it.
  // The server's transaction table does not list a transaction whose locking read waits in
  // the optimizer, so the wait is read from the process list: only the fourth row's locking
  // read can stay half a second in its statement.
  bool esperou = false;
  for (int i = 0; i < 1000 && !esperou; ++i) {
    esperou = !c.query("SELECT ID FROM information_schema.PROCESSLIST WHERE ID = :pId AND INFO LIKE "
                       "'%FOR UPDATE%' AND TIME_MS >= 500",
                       {{"pId", id}})
                   .empty();
    if (!esperou) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  c.execute("KILL CONNECTION " + std::to_string(id));
  t.join();
  outra.rollback();
  EXPECT_FALSE(erro.empty());
  EXPECT_TRUE(esperou);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontofechamentojornada WHERE Saida01 = '12:00:00'"), 5);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontohistorico"), 0);
}

}  // namespace
