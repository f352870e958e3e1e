// Time marks: the kind sequence, the day and the Saturday rule, the time source, marks
// taken at once on one employee, the typed login, the time server on a loopback UDP
// responder, and the administration's logged corrections.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "BasePonto.h"
#include "access/Login.h"
#include "finance/ponto/Fechamento.h"
#include "finance/ponto/Marcacao.h"
#include "finance/ponto/Sntp.h"

namespace {

using ponto::Marcou;

// An entry leads to the exit of the same number, and an exit to the entry of the next. The number
// may have two digits, as in "10ª Saida" to "11ª Entrada". A text that is not a known kind starts
// the day over at "1ª Entrada".
TEST(PontoTipoMarcacao, SequencePastTheFifthPairAndUnknownTexts) {
  const std::pair<const char*, const char*> casos[] = {
      {"", "1ª Entrada"},          {"1ª Entrada", "1ª Saida"}, {"1ª Saida", "2ª Entrada"},
      {"5ª Saida", "6ª Entrada"},  {"9ª Saida", "10ª Entrada"}, {"10ª Entrada", "10ª Saida"},
      {"10ª Saida", "11ª Entrada"}, {"Entrada", "1ª Entrada"},  {"3ª Intervalo", "1ª Entrada"}};
  for (const auto& [ultimo, proximo] : casos) EXPECT_EQ(ponto::ProximoTipoMarcacao(ultimo), proximo) << ultimo;
  // The list offered for choosing stops at five pairs, although the sequence above goes on beyond
  // them.
  const auto dez = ponto::TiposMarcacao();
  ASSERT_EQ(dez.size(), 10u);
  EXPECT_EQ(dez.front(), "1ª Entrada");
  EXPECT_EQ(dez.back(), "5ª Saida");
}

TEST(PontoTipoMarcacao, TypedTimesAndTheirMask) {
  EXPECT_EQ(ponto::DigitaHora("083015"), "08:30:15");
  EXPECT_EQ(ponto::DigitaHora("0830"), "08:30");
  // The mask drops what is not a digit, keeps the first six digits and sets a colon between pairs:
  // 083015999 becomes 083015, then 08:30:15.
  EXPECT_EQ(ponto::DigitaHora("08a3015999"), "08:30:15");
  // Colons are optional and missing seconds become 00. An hour of 25, a minute of 61 or too few
  // digits gives no value, which value_or turns into an empty text for the comparison.
  const std::pair<const char*, const char*> casos[] = {
      {"08:30:15", "08:30:15"}, {"08:30", "08:30:00"}, {"0830", "08:30:00"}, {"25:00:00", ""},
      {"250000", ""},           {"08:61:00", ""},      {"", ""},             {"8:3", ""}};
  for (const auto& [digitada, hora] : casos) EXPECT_EQ(ponto::NormalizaHora(digitada).value_or(""), hora) << digitada;
}

// Adds nothing to the base; it just gives these tests a suite name of their own.
struct PontoMarcacao : BasePonto {};

TEST_F(PontoMarcacao, DayOfTheMarkSaturdayRuleAndTheTenthPair) {
  const auto ana = funcionario("ANA");
  // Another day's marks do not count: the day is the mark's own date.
  marca(ana, "2026-03-06", "08:00:00", "1ª Entrada");
  // The mark is for the 5th while the 6th already has an entry. Taking the employee's latest mark
  // regardless of date would wrongly answer "1ª Saida". The last argument is true for a typed mark
  // and false for a fingerprint.
  auto r = ponto::TomaMarcacao(c, ana, {{2026, 3, 5}, {8, 0, 0}}, true);
  EXPECT_EQ(r.tipo, "1ª Entrada");
  // Saturday 07/03/2026: the third mark is refused when exactly two exist.
  const rtl::Date sabado{2026, 3, 7};
  EXPECT_EQ(ponto::TomaMarcacao(c, ana, {sabado, {8, 0, 0}}, true).tipo, "1ª Entrada");
  EXPECT_EQ(ponto::TomaMarcacao(c, ana, {sabado, {12, 0, 0}}, true).tipo, "1ª Saida");
  // The refusal is a result, not an exception, and nothing is stored: the count stays at 2.
  EXPECT_EQ(ponto::TomaMarcacao(c, ana, {sabado, {13, 0, 0}}, true).estado, Marcou::SabadoCompleto);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontomarcacao WHERE DataMarcacao = '2026-03-07'"), 2);
  // The fingerprint mark has no Saturday rule.
  EXPECT_EQ(ponto::TomaMarcacao(c, ana, {sabado, {13, 0, 0}}, false).tipo, "2ª Entrada");
  // With three marks the typed one goes on.
  EXPECT_EQ(ponto::TomaMarcacao(c, ana, {sabado, {17, 0, 0}}, true).tipo, "2ª Saida");

  // Twenty marks of one day: the last is "10ª Saida", stored whole, under "Original".
  const auto bia = funcionario("BIA");
  // The minutes run from 06:00 to 06:19, so ordering by time finds the last mark. The 9th is a
  // Monday; on a Saturday the typed marks would stop after the second.
  for (int i = 0; i < 20; ++i) ponto::TomaMarcacao(c, bia, {{2026, 3, 9}, {6, i, 0}}, true);
  EXPECT_EQ(campo("SELECT TipoMarcacaoDescricao FROM tpontomarcacao WHERE Funcionario = :pF ORDER BY HoraMarcacao "
                  "DESC LIMIT 1",
                  {{"pF", bia}}),
            "10ª Saida");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontomarcacao WHERE Funcionario = :pF AND TipoRegistroDescricao = "
                  "'Original' AND Justificativa IS NULL",
                  {{"pF", bia}}),
            20);
  // A mark inserted by hand that breaks the alternation: the next kind follows the latest.
  marca(bia, "2026-03-10", "08:00:00", "3ª Saida", "Incluido");
  // The number comes from the latest stored kind, not from counting rows: one mark exists, yet the
  // third exit leads to the fourth entry.
  EXPECT_EQ(ponto::TomaMarcacao(c, bia, {{2026, 3, 10}, {9, 0, 0}}, true).tipo, "4ª Entrada");
}

// A night shift, 22:00 to 06:00 in the employee's schedule: the exit after midnight closes
// the journey opened the evening before, and the closed days count each journey whole.
TEST_F(PontoMarcacao, AnExitAfterMidnightClosesTheNightJourneyItBelongsTo) {
  // The exit time is smaller than the entry time, which is what makes this timetable cross
  // midnight.
  c.execute("INSERT INTO tpontohorario (Tipo, Codigo, Nome, TipoTrabalho, CargaHoraria, Entrada01, Saida01, "
            "HoraInicioJornada, HoraFimJornada) VALUES ('F', '0009', 'NOTURNO', 'N', '08:00:00', '22:00:00', "
            "'06:00:00', '22:00:00', '06:00:00')");
  // Monday to Friday point to the night timetable, while Saturday and Sunday get no code. The key
  // 9 is what the employee below is given as schedule.
  c.execute("INSERT INTO tpontoescala (Controle, Nome, DescontoHoraDia, DescontoDSR, CodigoHorarioSegunda, "
            "CodigoHorarioTerca, CodigoHorarioQuarta, CodigoHorarioQuinta, CodigoHorarioSexta) VALUES (9, 'NOTURNA', "
            "'08:00:00', '08:00:00', '0009', '0009', '0009', '0009', '0009')");
  const auto vigia = funcionario("VIGIA", 9), ana = funcionario("ANA", 1);
  // Monday 02/03/2026 22:00 to Wednesday 04/03 06:00.
  const struct {
    rtl::DateTime quando;
    // An exit after midnight is stored under the date the journey began but keeps its own clock
    // time: 3 March 06:00 is saved as 2 March, 06:00:00. The next evening starts again at the
    // first entry.
    const char* guardada;  // date, time and kind as stored
  } marcas[] = {
      {{{2026, 3, 2}, {22, 0, 0}}, "2026-03-02|22:00:00|1ª Entrada"},
      {{{2026, 3, 3}, {6, 0, 0}}, "2026-03-02|06:00:00|1ª Saida"},
      {{{2026, 3, 3}, {22, 0, 0}}, "2026-03-03|22:00:00|1ª Entrada"},
      {{{2026, 3, 4}, {6, 5, 0}}, "2026-03-03|06:05:00|1ª Saida"},
  };
  // The order matters, because each mark is placed by looking at those already stored.
  for (const auto& m : marcas) {
    ponto::TomaMarcacao(c, vigia, m.quando, true);
    // The newest row is found by key. Ordering by date and time would put the 06:00 exit before
    // the 22:00 entry of the same stored date.
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', DataMarcacao, HoraMarcacao, TipoMarcacaoDescricao) FROM tpontomarcacao "
                    "WHERE Funcionario = :pF ORDER BY Controle DESC LIMIT 1",
                    {{"pF", vigia}}),
              m.guardada);
  }
  // A day timetable carries nothing over: an exit forgotten on Monday leaves Tuesday's
  // morning entry its own.
  ponto::TomaMarcacao(c, ana, {{2026, 3, 2}, {8, 0, 0}}, true);
  // Were Monday's open entry carried over, this mark would become Monday's exit and Tuesday would
  // start without an entry.
  EXPECT_EQ(ponto::TomaMarcacao(c, ana, {{2026, 3, 3}, {7, 55, 0}}, true).tipo, "1ª Entrada");
  EXPECT_EQ(campo("SELECT MAX(DataMarcacao) FROM tpontomarcacao WHERE Funcionario = :pF", {{"pF", ana}}), "2026-03-03");

  // An exit earlier than its entry counts as the next day's: 22:00 to 06:00 is 8 hours and 22:00
  // to 06:05 is 08:05, not a negative time.
  ponto::RealizaFechamentoJornada(c, {2026, 3, 4}, {2026, 3, 5});
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', DataFechamento, Entrada01, Saida01, CargaHorariaTotal) ORDER BY "
                  "DataFechamento) FROM tpontofechamentojornada WHERE Funcionario = :pF AND DataFechamento BETWEEN "
                  "'2026-03-02' AND '2026-03-03'",
                  {{"pF", vigia}}),
            "2026-03-02|22:00:00|06:00:00|08:00:00,2026-03-03|22:00:00|06:05:00|08:05:00");
}

TEST_F(PontoMarcacao, TimeFromTheServerOrTheClockAsTheSettingSays) {
  // The two instants lie two seconds apart on either side of midnight. A date taken from one
  // source and a time from the other would show at once, for example 2 March at 00:00:01. Server
  // and clock are passed in as functions, so no network is needed.
  const rtl::DateTime rede{{2026, 3, 2}, {23, 59, 59}}, relogio{{2026, 3, 3}, {0, 0, 1}};
  auto responde = [&] { return rede; };
  auto falha = []() -> rtl::DateTime { throw ponto::ErroSntp("sem resposta"); };
  auto pc = [&] { return relogio; };
  EXPECT_EQ(ponto::DataHoraMarcacao(c, responde, pc), rede);  // one answer gives date and time
  // Anything but the exact text "SIM" lets the computer's clock stand in for a failed server; even
  // lower case "sim" does not make the server mandatory.
  for (const char* v : {"NAO", "", "sim"}) {
    config("PontoDataHoraInternetObrigatorio", v);
    EXPECT_EQ(ponto::DataHoraMarcacao(c, falha, pc), relogio) << v;
  }
  // A missing setting behaves like "NAO".
  c.execute("DELETE FROM tconfiguracao WHERE Configuracao = 'PontoDataHoraInternetObrigatorio'");
  EXPECT_EQ(ponto::DataHoraMarcacao(c, falha, pc), relogio);
  config("PontoDataHoraInternetObrigatorio", "SIM");
  // With the server mandatory there is no fallback: the caller gets no time at all and so cannot
  // record a mark.
  EXPECT_FALSE(ponto::DataHoraMarcacao(c, falha, pc).has_value());
  EXPECT_EQ(ponto::DataHoraMarcacao(c, responde, pc), rede);
}

TEST_F(PontoMarcacao, EightWorkstationsMarkingOneEmployeeGetConsecutiveKinds) {
  const auto ana = funcionario("ANA");
  std::vector<std::thread> t;
  std::atomic<int> falhas{0};
  for (int i = 0; i < 8; ++i)
    t.emplace_back([&, i] {
      try {
        db::Connection outra;
        outra.connect(tdb.params());
        // If two workstations read the same last kind before either one wrote, both would store
        // "1ª Entrada". Reading and inserting must therefore be one step per employee. Since the
        // times are equal, only the key can tell the order.
        ponto::TomaMarcacao(outra, ana, {{2026, 3, 2}, {8, 0, 0}}, true);  // the same second for all
      } catch (const std::exception&) {
        ++falhas;
      }
    });
  // The threads use local variables by reference, so all must have finished before the results are
  // read.
  for (auto& x : t) x.join();
  EXPECT_EQ(falhas, 0);
  const auto r = c.query("SELECT TipoMarcacaoDescricao FROM tpontomarcacao WHERE Funcionario = :pF ORDER BY Controle",
                         {{"pF", ana}});
  ASSERT_EQ(r.size(), 8u);
  std::string esperado;
  for (std::size_t i = 0; i < r.size(); ++i) {
    // Each expected kind is built from the previous expected one, so a repeated or skipped kind
    // shows up at its position. Eight marks end at "4ª Saida".
    esperado = i == 0 ? "1ª Entrada" : ponto::ProximoTipoMarcacao(esperado);
    EXPECT_EQ(r[i]["TipoMarcacaoDescricao"].asString(), esperado);
  }
}

TEST_F(PontoMarcacao, TypedLoginFindsTheActiveEmployeeByTheHashedPassword) {
  const auto ana = funcionario("ANA", 1, "ANA", "s3gr3d0");
  // The stored value must differ from the typed password, so the login cannot work by comparing
  // the two directly.
  EXPECT_NE(campo("SELECT Senha FROM tusuario WHERE Nome = 'ANA'"), "s3gr3d0");
  acesso::UsuarioLogin u;
  EXPECT_EQ(acesso::LoginDigitado(c, "ANA", "errada", u), acesso::ResultadoLogin::Invalido);
  EXPECT_EQ(acesso::LoginDigitado(c, "", "", u), acesso::ResultadoLogin::Invalido);
  // Stops the test on failure, because the user key filled in here is needed for the lookups that
  // follow.
  ASSERT_EQ(acesso::LoginDigitado(c, "ANA", "s3gr3d0", u), acesso::ResultadoLogin::Ok);
  EXPECT_EQ(ponto::FuncionarioDoUsuario(c, u.controle), ana);
  c.execute("UPDATE tfunc SET Ativo = 'N' WHERE Controle = :pF", {{"pF", ana}});
  // The user record was not touched. It is the lookup of the employee that turns an inactive
  // person away, by returning no value.
  EXPECT_FALSE(ponto::FuncionarioDoUsuario(c, u.controle).has_value());
}

TEST_F(PontoMarcacao, AdministrationKeepsEveryOldValueWithWhoWhenAndWhy) {
  const auto ana = funcionario("ANA");
  const auto original = marca(ana, "2026-03-02", "08:00:00", "1ª Entrada");
  const ponto::Autoria quem{7, {{2026, 3, 3}, {10, 0, 0}}, "ESQUECEU DE MARCAR"};
  // The time is given as bare digits, as typed. Inserting it turns 120000 into 12:00:00.
  ponto::DadosMarcacao d{ana, {2026, 3, 2}, "120000", "1ª Saida", ""};
  EXPECT_EQ(ponto::RecusaMarcacao({0, {}, "", "", ""}).value_or(""), "O Funcionario tem que ser preenchido.");
  EXPECT_EQ(ponto::RecusaMarcacao({ana, {}, "", "", ""}).value_or(""), "A Hora tem que ser preenchido.");
  // "08" is not a full time but gets past this check, which asks just whether something was filled
  // in. The format is tested when the mark is inserted.
  EXPECT_EQ(ponto::RecusaMarcacao({ana, {}, "08", "", ""}).value_or(""), "O Tipo de Marcação tem que ser preenchido.");
  // A reason made of spaces counts as no reason.
  EXPECT_THROW(ponto::InsereMarcacao(c, d, {7, quem.quando, "  "}), ponto::MotivoObrigatorio);
  d.hora = "250000";
  EXPECT_THROW(ponto::InsereMarcacao(c, d, quem), std::runtime_error);
  d.hora = "120000";
  const auto incluida = ponto::InsereMarcacao(c, d, quem);
  // The reason of the insertion is also kept on the mark itself, and the origin tells it apart
  // from marks taken by the employee.
  EXPECT_EQ(campo("SELECT CONCAT(HoraMarcacao, '|', TipoRegistroDescricao, '|', Justificativa) FROM tpontomarcacao "
                  "WHERE Controle = :pC",
                  {{"pC", incluida}}),
            "12:00:00|Incluido|ESQUECEU DE MARCAR");

  struct Caso {
    std::int64_t marca;
    const char* origem;
  };
  // Correcting an original mark turns it into "Alterado", and a second correction leaves it so. A
  // mark inserted by hand stays "Incluido", since it never was the employee's own.
  for (const Caso k : {Caso{original, "Alterado"}, Caso{incluida, "Incluido"}, Caso{original, "Alterado"}}) {
    ponto::AlteraMarcacao(c, k.marca, {ana, {2026, 3, 2}, "0815", "1ª Entrada", ""}, {7, quem.quando, "RELOGIO ADIANTADO"});
    EXPECT_EQ(campo("SELECT TipoRegistroDescricao FROM tpontomarcacao WHERE Controle = :pC", {{"pC", k.marca}}),
              k.origem);
  }
  EXPECT_THROW(ponto::AlteraMarcacao(c, original, {ana, {2026, 3, 2}, "0900", "1ª Entrada", ""}, {7, quem.quando, ""}),
               ponto::MotivoObrigatorio);
  ponto::ExcluiMarcacao(c, incluida, {7, quem.quando, "DUPLICADA"});
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tpontomarcacao WHERE Controle = :pC", {{"pC", incluida}}), 0);

  const auto h = c.query("SELECT Acao, Usuario, DataHora, Motivo, Anterior, Novo FROM tpontohistorico WHERE "
                         "Tabela = 'tpontomarcacao' ORDER BY Controle");
  // One insertion, three changes and one deletion. The refused attempts above left no row, so the
  // positions used below are fixed.
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[0]["Acao"].asString(), "Inclusão de marcação");
  // The old values are written as name=value pairs separated by semicolons, taken before the
  // update. A missing justification is written as nothing after the equals sign.
  EXPECT_EQ(h[1]["Anterior"].asString(), "Funcionario=" + std::to_string(ana) +
                                            ";DataMarcacao=2026-03-02;HoraMarcacao=08:00:00;TipoMarcacaoDescricao=1ª "
                                            "Entrada;TipoRegistroDescricao=Original;Justificativa=");
  EXPECT_NE(h[1]["Novo"].asString().find("HoraMarcacao=08:15:00"), std::string::npos);
  EXPECT_EQ(h[1]["Motivo"].asString(), "RELOGIO ADIANTADO");
  EXPECT_EQ(h[1]["Usuario"].asInt(), 7);
  EXPECT_EQ(h[1]["DataHora"].asString(), "2026-03-03 10:00:00");
  EXPECT_EQ(h[4]["Acao"].asString(), "Exclusão de marcação");
  // The row is gone from the marks table, so this text is what remains of it, including its
  // origin.
  EXPECT_NE(h[4]["Anterior"].asString().find("TipoRegistroDescricao=Incluido"), std::string::npos);
  EXPECT_EQ(h[4]["Novo"].asString(), "");
}

// A loopback time server: answers each request with `segundos` as the transmit time,
// or stays silent.
struct ServidorHora {
  // The socket is created before the thread member starts, as the thread reads from it.
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  unsigned porta = 0;
  std::thread t;
  // The socket is bound before the constructor returns, so a request sent right afterwards waits
  // in its queue even if the thread is not reading yet.
  ServidorHora(std::uint32_t segundos, bool responde, int estrato = 2) {
    // The port stays zero, which lets the system choose a free one; getsockname then reads it
    // back. Tests running side by side do not collide.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    porta = ntohs(a.sin_port);
    // The parameters are copied into the thread because they no longer exist once the constructor
    // returns.
    t = std::thread([=, this] {
      unsigned char b[48];
      sockaddr_in de{};
      socklen_t dn = sizeof de;
      const auto r = ::recvfrom(fd, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&de), &dn);
      // In the silent case the request is read and dropped while the socket stays open. The client
      // sees no refusal and has to run into its own time limit.
      if (r != 48 || !responde) return;
      unsigned char resp[48]{};
      resp[0] = 0x24;  // version 4, server
      resp[1] = static_cast<unsigned char>(estrato);
      // A client can compare these eight bytes with what it sent to tell the answer to its own
      // request from a stray packet.
      std::memcpy(resp + 24, b + 40, 8);  // originate = the request's transmit
      // The protocol carries numbers with the high byte first. Only the seconds are set; the
      // fraction in the next four bytes stays zero.
      const std::uint32_t s = htonl(segundos);
      std::memcpy(resp + 40, &s, 4);
      ::sendto(fd, resp, sizeof resp, 0, reinterpret_cast<sockaddr*>(&de), dn);
    });
  }
  ~ServidorHora() {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    // The socket is shut down and closed first so that a thread still waiting for a packet can
    // end. A std::thread destroyed without being joined would end the process.
    t.join();
  }
};

TEST(PontoSntp, OneAnswerGivesDateAndTimeZeroAndSilenceAreErrors) {
  // The conversion to local time depends on the zone of the whole process, so it is fixed before
  // the first query.
  setenv("TZ", "America/Sao_Paulo", 1);
  tzset();
  // 2026-03-02 23:59:59 at UTC-3 is 2026-03-03 02:59:59 UTC.
  const std::uint32_t ntp = 1772506799u + 2208988800u;
  {
    // The sum turns Unix seconds into seconds since 1900, as the protocol counts them: 1772506799
    // + 2208988800 = 3981495599, which fits 32 bits only when unsigned. The answer is already 3
    // March in UTC, so the expected 2 March shows that the date is converted along with the time.
    ServidorHora s(ntp, true);
    const auto r = ponto::ConsultaSntp({"127.0.0.1", s.porta, 2000});
    EXPECT_EQ(rtl::toIsoText(r), "2026-03-02 23:59:59");
  }
  {
    // A transmit time of zero means the server has no time to give; converted blindly it would be
    // a date in 1900.
    ServidorHora s(0, true);
    EXPECT_THROW(ponto::ConsultaSntp({"127.0.0.1", s.porta, 2000}), ponto::ErroSntp);
  }
  {
    // The time in this answer is valid, so it is the stratum alone that causes the refusal.
    ServidorHora s(ntp, true, 0);  // stratum 0: "kiss of death"
    EXPECT_THROW(ponto::ConsultaSntp({"127.0.0.1", s.porta, 2000}), ponto::ErroSntp);
  }
  {
    ServidorHora s(ntp, false);
    EXPECT_THROW(ponto::ConsultaSntp({"127.0.0.1", s.porta, 300}), ponto::ErroSntp);
  }
  EXPECT_THROW(ponto::ConsultaSntp({"", 123, 300}), ponto::ErroSntp);
}

}  // namespace
