/*
 * Sends the day's SMS for three occasions through one runner, executa, which gets a Membro with
 * the log name, SQL condition, kind and balloon title. The setting "MalaSMSMecanismo" chooses the
 * path: "0" goes to porModem, "1" to the gateway through lib::EnviaSMS, and another value sends
 * nothing. Both paths select customers with the same condition and take the message from texto.
 * The timer is off during the run and comes back on after the catch. Only the gateway path counts
 * served customers and ends with a balloon; the modem path reports by rows alone.
 */
#include "jobs/MalaSMSAuto.h"

#include "jobs/TextosSMS.h"
#include "lib/ConsultaCampo.h"
#include "lib/validators.h"
#include "platform/rtl/format.h"

#include <chrono>
#include <thread>

namespace jobs {
namespace {

constexpr int kUmaHora = 3600000;

enum class Tipo { BoasVindas, Aniversario, Manutencao };

// What sets one occasion apart from the others. condicao is pasted into the SQL text, so it must
// remain a literal of this code; the one varying value goes through :pV. The pointers own nothing
// and need texts that outlive the run.
struct Membro {
  const char* malaDireta;
  const char* condicao;  // the customers' condition, with :pV bound to `valor`
  Tipo tipo;
  const char* titulo;
};

std::string texto(db::Connection& c, const Membro& m, std::int64_t cliente, const rtl::Date& hoje) {
  switch (m.tipo) {
    case Tipo::Aniversario: return RetornaTextoAniversariante(c, cliente);
    // The period's start and end are the same day, matching the single date in the member's
    // condition.
    case Tipo::Manutencao: return RetornaTextoAgendAuto(c, cliente, hoje, hoje);
    default: return RetornaTextoBoasVindas(c, cliente);
  }
}

// The value the member's condition compares with: the birthday's month and day, else today.
std::string valorCondicao(const Membro& m, const rtl::DateTime& agora) {
  // The format has to match the left side of condicao: on 7 March a birthday compares "03-07" with
  // DATE_FORMAT's '%m-%d', while the other two compare a full year-month-day date.
  return rtl::FormatDateTime(m.tipo == Tipo::Aniversario ? "mm-dd" : "yyyy-mm-dd", agora);
}

std::string notaManutencao(const rtl::Date& hoje) {
  return "Manutenção " + rtl::DateToStr(hoje) + " a " + rtl::DateToStr(hoje);
}

std::string corta(const std::string& t, std::size_t n) {
  // Counts characters in k and bytes in i, taking continuation bytes along with their lead byte:
  // "São" cut to 2 gives "Sã", three bytes long.
  std::size_t i = 0, k = 0;
  while (i < t.size() && k < n) {
    ++k, ++i;
    while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
  }
  return t.substr(0, i);
}

// The modem path: the customers of the day through the workstation's modem.
void porModem(db::Connection& c, const AmbienteMalaSMS& a, const Membro& m, const std::string& valor) {
  const auto hora = [&a] { return rtl::FormatDateTime("hh:nn:ss", a.sms.agora()); };
  const auto cfg = c.query("SELECT Modelo, Porta, Baud FROM tmodem ORDER BY Controle LIMIT 1");
  // The lengths are a rough test that the fields are filled in: "COM3" and "9600" just pass with
  // four characters, while "COM" or "300" end the run. The modem and its mutex must both be
  // supplied.
  if (cfg.empty() || cfg[0]["Modelo"].asInt() <= 0 || cfg[0]["Porta"].asString().size() < 4 ||
      cfg[0]["Baud"].asString().size() < 4 || !a.modem || !a.modemUso)
    return;  // no modem configured: nothing is sent
  // Held until the function returns, through all pauses and sends, so a second job using this
  // modem waits for the whole run and never changes its settings halfway.
  std::lock_guard<std::mutex> uso(*a.modemUso);
  devices::Modem& modem = *a.modem;
  const std::string tarefa = std::string(" ") + m.malaDireta;
  // Settings are read from tmodem only when the modem is inactive; one that is already active
  // keeps the port and speed it has. A port name that DispositivoSerial does not accept throws,
  // and executa reports it as "Erro".
  if (!modem.Ativo()) {
    const std::string porta = cfg[0]["Porta"].asString();
    modem.Porta = a.dispositivo ? a.dispositivo(porta) : DispositivoSerial(porta);
    modem.Modelo = static_cast<devices::ModeloModem>(cfg[0]["Modelo"].asInt());
    modem.Baud = static_cast<int>(cfg[0]["Baud"].asInt());
    modem.Ativar();
  }
  LinhaTarefa(a.relato, "Ativado", hora() + tarefa);
  try {
    // Only these three states stop the run, before a customer is selected; with any other state
    // problema stays null and sending begins.
    const auto s = modem.LeSincronismo();
    const char* problema = s == devices::Sincronismo::Erro              ? " Sincronismo = Erro"
                           : s == devices::Sincronismo::NaoSincronizado ? " Sincronismo = Não sincronizado"
                           : s == devices::Sincronismo::Buscando        ? " Sincronismo = Buscando rede..."
                                                                        : nullptr;
    if (problema) {
      LinhaTarefa(a.relato, "Erro operadora", hora() + problema);
      return;
    }
  } catch (const std::exception& e) {
    LinhaTarefa(a.relato, "Erro try sinc", hora() + " " + e.what());
    return;
  }
  LinhaTarefa linha(a.relato, "Enviando", hora() + tarefa);
  const auto clientes = c.query(std::string("SELECT Controle, Nome, Celular, Celular2, DataCadastro FROM tcli WHERE ") +
                                    m.condicao +
                                    " AND (Celular IS NOT NULL OR Celular2 IS NOT NULL) AND Ativo IS NULL ORDER BY Nome",
                                {{"pV", valor}});
  // Taken once for the loop, so the log, the note and the message text agree on the day even if
  // the pauses carry the run past midnight.
  const rtl::DateTime agora = a.sms.agora();
  const std::string ddmm = rtl::FormatDateTime("dd/mm", agora);
  for (const auto& cli : clientes) {
    try {
      const std::int64_t k = cli["Controle"].asInt();
      linha("Enviando", hora() + tarefa + " " + cli["Nome"].asString());
      lib::LogSMS log;
      log.malaDireta = m.malaDireta;
      log.sucesso = "Sucesso";
      log.umErroPorDia = false;  // every attempt through the modem is logged
      log.umaVezPorDia = true;
      log.agora = agora;
      const std::string cadastro =
          cli["DataCadastro"].isNull()
              ? std::string()
              : rtl::FormatDateTime(rtl::kShortDateFormat, rtl::DateTime{cli["DataCadastro"].asDate(), {}});
      // The fixed part of the welcome note takes 23 characters, which leaves 12 of the 35 for the
      // date.
      log.obsPadrao = m.tipo == Tipo::Manutencao    ? notaManutencao(agora.date)
                      : m.tipo == Tipo::Aniversario ? "Aniversariantes de " + ddmm + " a " + ddmm
                                                    : corta("Boas Vindas cadastrado " + cadastro, 35);
      // Starts as false for each customer, so only the first call of the lambda waits and a second
      // number follows at once. A customer for whom the lambda is not called costs no pause. At
      // the default 5000 ms, ten customers with a message add 50 seconds.
      bool esperou = false;
      lib::EnviaCelulares(c, k, cli["Celular"].asString(), cli["Celular2"].asString(), log, [&](const std::string& n) {
        // The modem's pace: a pause before the messages of each customer.
        if (!esperou) std::this_thread::sleep_for(std::chrono::milliseconds(a.esperaEntreClientesMs));
        esperou = true;
        modem.EnviarSMS(n, texto(c, m, k, agora.date));
      });
    } catch (const std::exception&) {
      // One customer's failure does not stop the others.
    }
  }
  // The total is the number of customers selected, whatever became of their messages.
  linha("Enviando", hora() + tarefa + " total de " + std::to_string(clientes.size()) + " clientes processados");
  LinhaTarefa(a.relato, "Finalizado", hora() + tarefa);
  // Still under the lock, so the next job to get the modem finds it inactive and sets it up again
  // from tmodem.
  modem.Desativar();
  LinhaTarefa(a.relato, "Desativado", hora() + tarefa);
}

void executa(const AmbienteMalaSMS& a, const Membro& m) {
  if (a.relato.ativaTimer) a.relato.ativaTimer(false);
  const auto hora = [&a] { return rtl::FormatDateTime("hh:nn:ss", a.sms.agora()); };
  try {
    db::Connection c;
    c.connect(a.conexao);
    const std::string mecanismo = lib::RetornaConfiguracao(c, "MalaSMSMecanismo");
    if (mecanismo == "0") porModem(c, a, m, valorCondicao(m, a.sms.agora()));
    if (mecanismo == "1") {
      const rtl::DateTime agora = a.sms.agora();
      const std::string tarefa = std::string(" ") + m.malaDireta;
      LinhaTarefa linha(a.relato, "Enviando", hora() + tarefa);
      const std::string valor = valorCondicao(m, agora);
      const auto clientes = c.query(std::string("SELECT Controle, Nome FROM tcli WHERE ") + m.condicao +
                                        " AND (Celular IS NOT NULL OR Celular2 IS NOT NULL) AND Ativo IS NULL ORDER BY Nome",
                                    {{"pV", valor}});
      const std::string ddmm = rtl::FormatDateTime("dd/mm", agora);
      int enviados = 0;
      for (const auto& cli : clientes) {
        const std::int64_t k = cli["Controle"].asInt();
        linha("Enviando", hora() + tarefa + " " + cli["Nome"].asString());
        // The welcome message passes an empty note on this path, while the modem path writes the
        // registration date.
        const std::string nota = m.tipo == Tipo::Aniversario ? "Aniversariantes de " + ddmm + " a " + ddmm
                                 : m.tipo == Tipo::Manutencao  ? notaManutencao(agora.date)
                                                               : "";
        // Counts customers and not numbers: one with two mobiles adds at most 1, which keeps
        // enviados comparable with n.
        if (lib::EnviaSMS(c, a.sms, std::to_string(k), m.malaDireta, "", texto(c, m, k, agora.date), nota, true))
          ++enviados;
      }
      const int n = static_cast<int>(clientes.size());
      linha("Enviando", hora() + tarefa + " total de " + std::to_string(n) + " clientes processados");
      // From here to the end of the block this string hides the function texto, which the loop
      // above has already finished using.
      std::string texto, estado;
      bool aviso = false;
      const bool aniversario = m.tipo == Tipo::Aniversario, manutencao = m.tipo == Tipo::Manutencao;
      // Handled apart because 0 of 0 would otherwise pass as a full success. A day without new
      // customers is normal, so the welcome run shows neither balloon nor extra row.
      if (n == 0) {
        if (aniversario || manutencao) {
          texto = aniversario ? "Cadastre data nascimento e celular dos seus clientes para serem parabenizados"
                              : "Cadastre a durabilidade em km rodados das peças, serviços e celular dos seus clientes "
                                "para serem chamados";
          if (a.relato.balao)
            a.relato.balao(false,
                           aniversario ? "Vorlen informa você não tem aniversariantes hoje"
                                       : "Vorlen informa você não tem manutenção agendada hoje",
                           texto);
          linha("Informação", texto);
        }
      } else {
        const std::string todos = std::to_string(enviados);
        if (n == enviados) {
          texto = aniversario ? "Todos os " + todos + " clientes aniversariantes do dia foram parabenizados por SMS com sucesso"
                  : manutencao
                      ? "Todos os " + todos + " clientes com manutenção agendada do dia foram chamados por SMS com sucesso"
                      : "Todos os " + todos + " clientes cadastrados hoje receberam boas vindas por SMS com sucesso";
          estado = m.tipo == Tipo::BoasVindas ? "Enviado" : "Sucesso";
        } else {
          texto = aniversario ? "Dos " + std::to_string(n) + " clientes aniversariantes do dia " + todos +
                                    " foram parabenizados por SMS com sucesso"
                  : manutencao ? "Dos " + std::to_string(n) + " clientes com manutenção agendada do dia " + todos +
                                     " foram chamados por SMS com sucesso"
                               : "Dos " + std::to_string(n) + " clientes cadastrados hoje " + todos +
                                     " receberam boas vindas por SMS com sucesso";
          estado = "Atenção";
          aviso = true;
        }
        if (a.relato.balao) a.relato.balao(aviso, m.titulo, texto);
        linha(estado, texto);
      }
    }
  } catch (const std::exception& e) {
    LinhaTarefa(a.relato, "Erro", hora() + " " + e.what());
  }
  // Reached after a failure too, since the catch above does not return.
  if (a.relato.intervaloTimer) a.relato.intervaloTimer(kUmaHora);
  if (a.relato.ativaTimer) a.relato.ativaTimer(true);
}

}  // namespace

std::string DispositivoSerial(const std::string& porta) {
  auto numero = [&](std::size_t de) { return porta.substr(de); };
  // rfind with position 0 is a prefix test, and the rest must be digits only. COM ports count from
  // 1 and ttyS devices from 0, hence the minus one: "COM1" gives "/dev/ttyS0". "COM0" fails n >=
  // 1, matches nothing below and ends in the exception.
  if (porta.rfind("COM", 0) == 0 && porta.size() > 3 && porta.find_first_not_of("0123456789", 3) == std::string::npos)
    if (const int n = std::stoi(numero(3)); n >= 1) return "/dev/ttyS" + std::to_string(n - 1);
  // These names already count from 0, so the number is kept: "ACM1" gives "/dev/ttyACM1".
  for (const char* p : {"USB", "ACM"})
    if (porta.rfind(p, 0) == 0 && porta.size() > 3 && porta.find_first_not_of("0123456789", 3) == std::string::npos)
      return std::string("/dev/tty") + p + numero(3);
  // Names without a number, in lower case or with other prefixes end here, so a wrong setting is
  // reported instead of opening some other device.
  throw std::runtime_error("Porta do modem inválida: " + porta);
}

void MalaSMSAniversariantesAuto(const AmbienteMalaSMS& a) {
  executa(a, {"Aniversariantes", "DATE_FORMAT(DataNascimento, '%m-%d') = :pV", Tipo::Aniversario,
              "Vorlen aproxima seu cliente de sua empresa"});
}

void MalaSMSBoasVindasAuto(const AmbienteMalaSMS& a) {
  executa(a, {"Boas Vindas", "DataCadastro = :pV", Tipo::BoasVindas, "Vorlen aproxima seu cliente de sua empresa"});
}

void MalaSMSManutencaoAgendadaAuto(const AmbienteMalaSMS& a) {
  // Compares with one date, and the IN test returns a customer once however many items fall due
  // that day.
  executa(a, {"Manutenção Agendada",
              "Controle IN (SELECT tvenda.Cliente FROM tvenda, titemvenda WHERE tvenda.Documento = titemvenda.Documento AND "
              "tvenda.Numero = titemvenda.Numero AND "
              "titemvenda.Agendamento = :pV)",
              Tipo::Manutencao, "Vorlen trabalha para aumentar seu faturamento"});
}

}  // namespace jobs
