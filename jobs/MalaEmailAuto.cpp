/*
 * Mails customers for three occasions on shared helpers: pick the customers from tcli, leave out
 * those whose log row shows a success, build the HTML body, then let envia send the message and
 * write its log row. The birthday and maintenance runs count selected against served customers,
 * and the two totals choose the closing balloon and row. The welcome run takes its customers from
 * the caller and reports no totals; a failure to connect or to select goes up to that caller,
 * while the other two runs turn it into an "Erro" row.
 */
#include "jobs/MalaEmailAuto.h"

#include "company/EmailEmpresa.h"
#include "company/Empresa.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/rtl/format.h"

namespace jobs {
namespace {

constexpr int kUmaHora = 3600000;
// Attempts at each message before it is logged as failed.
constexpr int kTentativas = 3;
// The log's note: the reason of a failure is kept whole (up to the column's size).
constexpr std::size_t kObs = 255;

using Conta = empresa::ContaEnvio;

Conta conta(db::Connection& c, const AmbienteMala& a) { return empresa::ContaDeEnvio(c, {a.mailPadrao, a.MailUsuario}); }

// The first `n` characters (not bytes) of a UTF-8 text.
std::string corta(const std::string& t, std::size_t n) {
  // i counts bytes and k characters: after each lead byte the inner loop also takes its
  // continuation bytes (10xxxxxx), so an accented letter is never split. For "ação" and n = 2, "a"
  // takes one byte and "ç" two, i ends at 3 and "aç" is returned. A text shorter than n comes back
  // whole.
  std::size_t i = 0, k = 0;
  while (i < t.size() && k < n) {
    ++k;
    ++i;
    while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
  }
  return t.substr(0, i);
}

// An address that does not pass validation is logged as NULL, so the log row shows only addresses
// that the message could use.
db::Param valido(const std::string& e) { return lib::ValidaEmail(e) ? db::Param(e) : db::Param(nullptr); }

// A tcli row copied for the sending loop. Missing texts are empty strings; cadastro, the
// registration date already formatted, is filled only by the welcome run.
struct Cliente {
  std::int64_t controle;
  std::string nome, email, email2, cadastro;
};

// One message to one customer, logged. True when sent.
bool envia(db::Connection& c, const AmbienteMala& a, const Conta& k, const std::string& remetenteNome,
           const char* malaDireta, const Cliente& cli, const std::string& assunto, const std::string& html,
           const std::string& obs) {
  // The message is built once and reused by every attempt. The second address goes in copy, so
  // both addresses share one message and one log row.
  net::MailMessage m;
  m.from = k.remetente;
  m.fromName = remetenteNome;
  m.replyTo = k.responder;
  if (lib::ValidaEmail(cli.email)) m.to.push_back(cli.email);
  if (lib::ValidaEmail(cli.email2)) m.cc.push_back(cli.email2);
  m.subject = assunto;
  m.htmlBody = html;
  std::string erro;
  // An empty erro is the mark of success after the loop. If attempts 1 and 2 throw and 3 goes
  // through, erro is cleared and the row says "Sucesso"; if all three throw, erro holds the reason
  // of the third. Attempts follow one another without a pause.
  for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
    try {
      net::sendMail(k.smtp, m);
      erro.clear();
      break;
    } catch (const std::exception& e) {
      erro = e.what();
      // An exception with an empty text would otherwise read as a success below.
      if (erro.empty()) erro = "Erro no envio";
    }
  }
  // Read after the last attempt, so the row carries the time at which sending ended, not the time
  // the run began.
  const rtl::DateTime agora = a.agora();
  // Obs holds the caller's note when the message went out and the failure reason otherwise.
  // Subject and note are cut by characters before they are bound.
  c.execute(
      "insert into tmalaemailenviado ( Status, MalaDireta, Assunto, Cliente, Email, Email2, Data, Hora, Obs) values "
      "( :pStatus, :pMalaDireta, :pAssunto, :pCliente, :pEmail, :pEmail2, :pData, :pHora, :pObs)",
      {{"pStatus", std::string(erro.empty() ? "Sucesso" : "Erro")},
       {"pMalaDireta", std::string(malaDireta)},
       {"pAssunto", corta(assunto, 40)},
       {"pCliente", cli.controle},
       {"pEmail", valido(cli.email)},
       {"pEmail2", valido(cli.email2)},
       {"pData", rtl::FormatDateTime("yyyy-mm-dd", agora)},
       {"pHora", rtl::FormatDateTime("hh:nn:ss", agora)},
       {"pObs", corta(erro.empty() ? obs : erro, kObs)}});
  return erro.empty();
}

// Reads a nullable text column; NULL becomes an empty string, so callers can fill a Cliente
// without testing each field.
std::string s(const db::Row& r, const char* campo) { return r[campo].isNull() ? std::string() : r[campo].asString(); }

// The customer already has a row of `status` for the job today. A customer counts as
// served only by a message that went out ("Sucesso"); one whose message failed is tried
// again at the next run.
bool registrado(db::Connection& c, const char* malaDireta, std::int64_t cliente, const rtl::Date& hoje,
                const char* status) {
  return !c.query("SELECT Controle From tmalaemailenviado WHERE MalaDireta = :pM AND Cliente = :pC AND Data = :pD "
                  "AND Status = :pS",
                  {{"pM", std::string(malaDireta)}, {"pC", cliente}, {"pD", hoje}, {"pS", std::string(status)}})
              .empty();
}

}  // namespace

void MalaEmailAniversariantesAuto(const AmbienteMala& a) {
  const std::string hora = rtl::FormatDateTime("hh:nn:ss", a.agora());
  LinhaTarefa linha(a.relato, "Selecionando", hora + " Aniversariantes do dia.");
  if (a.relato.ativaTimer) a.relato.ativaTimer(false);
  // Declared outside the try because the closing report, after the catch, still needs both totals.
  int selecionados = 0, enviados = 0;
  try {
    db::Connection c;
    c.connect(a.conexao);
    // One reading of the clock serves the selection, the log check and the note, so a run that
    // passes midnight keeps to the day it started with. On 7 March md is "03-07", the form
    // DATE_FORMAT gives in the query, and ddmm is "07/03" for the note.
    const rtl::DateTime agora = a.agora();
    const std::string md = rtl::FormatDateTime("mm-dd", agora);
    const std::string ddmm = rtl::FormatDateTime("dd/mm", agora);
    std::vector<Cliente> clientes;
    // One filled address is enough to be selected here; whether it is valid is decided only in
    // envia.
    for (const auto& r : c.query("SELECT Controle, Nome, Email, Email2 FROM tcli WHERE DATE_FORMAT(DataNascimento, "
                                 "'%m-%d') = :pMD AND (Email IS NOT NULL OR Email2 IS NOT NULL) AND Ativo IS NULL "
                                 "ORDER BY Nome",
                                 {{"pMD", md}}))
      clientes.push_back({r["Controle"].asInt(), s(r, "Nome"), s(r, "Email"), s(r, "Email2"), {}});
    selecionados = static_cast<int>(clientes.size());
    const Conta k = conta(c, a);
    const auto emp = c.query("SELECT EmpresaRazaoSocial FROM tempresa ORDER BY Controle LIMIT 1");
    // Without a company row the sender's name is built from an empty string, and the run goes on.
    const std::string remetente = lib::PrimeiraLetraMaiuscula(emp.empty() ? "" : s(emp[0], "EmpresaRazaoSocial"));
    for (const Cliente& cli : clientes) {
      try {
        linha("Enviando", rtl::FormatDateTime("hh:nn:ss", a.agora()) + " Aniversariante " + cli.nome);
        // A customer served by an earlier run today still counts, so the totals describe the day
        // and not this run. With 5 customers, 4 served earlier and the fifth sent now, enviados
        // reaches 5 and the run closes with "Sucesso".
        if (registrado(c, "Aniversariantes", cli.controle, agora.date, "Sucesso")) {
          ++enviados;
          continue;
        }
        // An exception here or in envia leaves enviados as it was, so the closing text shows the
        // customer as not served.
        const std::string html = RetornaHTMLAniversariante(c, cli.controle, a.html);
        if (envia(c, a, k, remetente, "Aniversariantes", cli, "Feliz Aniversario " + PrimeiroNome(cli.nome), html,
                  "Aniversariantes de " + ddmm + " a " + ddmm))
          ++enviados;
      } catch (const std::exception&) {
        // One customer's failure does not stop the others.
      }
    }
  } catch (const std::exception& e) {
    linha("Erro", hora + " " + e.what());
  }
  // Placed after the catch so that a failed run also gets its timer back. Each callback is
  // optional and tested before the call.
  if (a.relato.intervaloTimer) a.relato.intervaloTimer(kUmaHora);
  if (a.relato.ativaTimer) a.relato.ativaTimer(true);
  const char* titulo = "Vorlen aproxima seu cliente de sua empresa";
  std::string texto;
  bool aviso = false;
  std::string estado;
  // Must come before the comparison below: 0 selected and 0 sent are equal and would be announced
  // as a full success.
  if (selecionados == 0) {
    if (a.relato.balao)
      a.relato.balao(false, "Vorlen informa você não tem aniversariantes hoje",
                     "Cadastre data nascimento e e-mail dos seus clientes para serem parabenizados");
    linha("Informação", "Cadastre data nascimento e e-mail dos seus clientes para serem parabenizados");
    return;
  }
  if (selecionados == enviados) {
    texto = "Todos os " + std::to_string(enviados) + " clientes aniversariantes do dia foram parabenizados por e-mail "
            "com sucesso";
    estado = "Sucesso";
  } else {
    texto = "Dos " + std::to_string(selecionados) + " clientes aniversariantes do dia " + std::to_string(enviados) +
            " foram parabenizados por e-mail com sucesso";
    estado = "Atenção";
    aviso = true;
  }
  if (a.relato.balao) a.relato.balao(aviso, titulo, texto);
  linha(estado, texto);
}

void MalaEmailManutencaoAgendadaAuto(const AmbienteMala& a) {
  const std::string hora = rtl::FormatDateTime("hh:nn:ss", a.agora());
  LinhaTarefa linha(a.relato, "Selecionando", hora + " Manutenção agendada do dia.");
  if (a.relato.ativaTimer) a.relato.ativaTimer(false);
  int selecionados = 0, enviados = 0;
  try {
    db::Connection c;
    c.connect(a.conexao);
    const rtl::DateTime agora = a.agora();
    const rtl::Date hoje = agora.date;
    // The run covers a single day, so the period starts and ends on the same date. It is the note
    // of both the sent and the "Desativado" rows.
    const std::string periodo = "Manutenção " + rtl::DateToStr(hoje) + " a " + rtl::DateToStr(hoje);
    // The customers with sale items due today, each once.
    std::vector<Cliente> clientes;
    // The customer is in tvenda and the due date in titemvenda, so the two are joined by Documento
    // and Numero. The IN test keeps a customer with several due items down to one row.
    for (const auto& r : c.query(
             "SELECT Controle, Nome, Email, Email2 FROM tcli WHERE Controle IN (SELECT tvenda.Cliente FROM tvenda, "
             "titemvenda WHERE tvenda.Documento = titemvenda.Documento AND tvenda.Numero = titemvenda.Numero AND "
             "titemvenda.Agendamento >= :pDI AND "
             "titemvenda.Agendamento <= :pDF) AND (Email IS NOT NULL OR Email2 IS NOT NULL) AND Ativo IS NULL ORDER BY "
             "Nome",
             {{"pDI", hoje}, {"pDF", hoje}}))
      clientes.push_back({r["Controle"].asInt(), s(r, "Nome"), s(r, "Email"), s(r, "Email2"), {}});
    selecionados = static_cast<int>(clientes.size());
    const Conta k = conta(c, a);
    const auto emp = c.query("SELECT Empresa FROM tempresa ORDER BY Controle LIMIT 1");
    const std::string remetente = lib::PrimeiraLetraMaiuscula(emp.empty() ? "" : s(emp[0], "Empresa"));
    for (const Cliente& cli : clientes) {
      try {
        linha("Enviando", rtl::FormatDateTime("hh:nn:ss", a.agora()) + " Manutenção agendada " + cli.nome);
        if (registrado(c, "Manutenção Agendada", cli.controle, hoje, "Sucesso")) {
          ++enviados;
          continue;
        }
        // The result has two independent parts: a subject with its body, mailed when the subject
        // is not empty, and the deactivated vehicles, which are only logged. A customer may have
        // both, so the two tests are not alternatives.
        const CorpoManutencao corpo = RetornaHTMLManutencaoAgendada(c, cli.controle, hoje, hoje, a.html);
        if (!corpo.assunto.empty() &&
            envia(c, a, k, remetente, "Manutenção Agendada", cli, corpo.assunto, corpo.html, periodo))
          ++enviados;
        // A customer with only deactivated vehicles never gets a "Sucesso" row to stop at above,
        // so without this check every hourly run would add another "Desativado" row.
        if (!corpo.desativados.empty() && !registrado(c, "Manutenção Agendada", cli.controle, hoje, "Desativado")) {
          // No e-mail for a deactivated vehicle: only the log says so, once a day.
          const rtl::DateTime quando = a.agora();
          c.execute("insert into tmalaemailenviado ( Status, MalaDireta, Assunto, Cliente, Email, Email2, Data, Hora, "
                    "Obs) values ( :pStatus, :pMalaDireta, :pAssunto, :pCliente, :pEmail, :pEmail2, :pData, :pHora, "
                    ":pObs)",
                    {{"pStatus", std::string("Desativado")},
                     {"pMalaDireta", std::string("Manutenção Agendada")},
                     {"pAssunto", corta(corpo.desativados, 40)},
                     {"pCliente", cli.controle},
                     {"pEmail", valido(cli.email)},
                     {"pEmail2", valido(cli.email2)},
                     {"pData", quando.date},
                     {"pHora", quando.time},
                     {"pObs", periodo}});
        }
      } catch (const std::exception&) {
        // One customer's failure does not stop the others.
      }
    }
  } catch (const std::exception& e) {
    linha("Erro", hora + " " + e.what());
  }
  if (a.relato.intervaloTimer) a.relato.intervaloTimer(kUmaHora);
  if (a.relato.ativaTimer) a.relato.ativaTimer(true);
  if (selecionados == 0) {
    const char* texto = "Cadastre a durabilidade em km rodados das peças, serviços e e-mail dos seus clientes para serem "
                        "chamados";
    if (a.relato.balao) a.relato.balao(false, "Vorlen informa você não tem manutenção agendada hoje", texto);
    linha("Informação", texto);
    return;
  }
  // Served customers include those found in today's log, so this compares the state of the day.
  // With 6 selected and 5 served, the text begins "Dos 6", the state is "Atenção" and the balloon
  // is a warning.
  const bool todos = selecionados == enviados;
  const std::string texto =
      todos ? "Todos os " + std::to_string(enviados) +
                  " clientes com manutenção agendada do dia foram chamados por e-mail com sucesso"
            : "Dos " + std::to_string(selecionados) + " clientes com manutenção agendada do dia " +
                  std::to_string(enviados) + " foram chamados por e-mail com sucesso";
  if (a.relato.balao) a.relato.balao(!todos, "Vorlen trabalha para aumentar seu faturamento", texto);
  linha(todos ? "Sucesso" : "Atenção", texto);
}

void MalaEmailBoasVindasAuto(const AmbienteMala& a, const std::vector<std::int64_t>& chaves) {
  // An empty list would produce "IN ()", which is not valid SQL; returning first also saves the
  // connection.
  if (chaves.empty()) return;
  db::Connection c;
  c.connect(a.conexao);
  std::string lista;
  db::Params p;
  // Only generated parameter names enter the SQL text; the keys themselves are bound. Keys 7 and 9
  // give ":pK0, :pK1" with pK0 = 7 and pK1 = 9. A key given twice still selects its customer once.
  for (std::size_t i = 0; i < chaves.size(); ++i) {
    const std::string nome = "pK" + std::to_string(i);
    lista += (i ? ", :" : ":") + nome;
    p.set(nome, chaves[i]);
  }
  std::vector<Cliente> clientes;
  for (const auto& r : c.query("SELECT Controle, Nome, Email, Email2, DataCadastro FROM tcli WHERE Controle IN (" +
                                   lista + ") AND (Email IS NOT NULL OR Email2 IS NOT NULL) AND Ativo IS NULL ORDER BY Nome",
                               p))
    clientes.push_back({r["Controle"].asInt(), s(r, "Nome"), s(r, "Email"), s(r, "Email2"),
                        r["DataCadastro"].isNull() ? std::string()
                                                   : rtl::FormatDateTime(rtl::kShortDateFormat,
                                                                         rtl::DateTime{r["DataCadastro"].asDate(), {}})});
  const Conta k = conta(c, a);
  const auto emp = c.query("SELECT Empresa FROM tempresa ORDER BY Controle LIMIT 1");
  const std::string remetente = lib::PrimeiraLetraMaiuscula(emp.empty() ? "" : s(emp[0], "Empresa"));
  for (const Cliente& cli : clientes) {
    try {
      // Unlike registrado, this has no date condition: a success on any day rules out a second
      // welcome. An "Erro" row does not, so the customer can be tried again when a caller passes
      // the key once more.
      if (!c.query("SELECT Controle From tmalaemailenviado WHERE MalaDireta = :pM AND Cliente = :pC AND Status = :pS",
                   {{"pM", std::string("Boas Vindas")}, {"pC", cli.controle}, {"pS", std::string("Sucesso")}})
               .empty())
        continue;
      // The result is not needed, as this run keeps no totals; the log row written by envia holds
      // the outcome.
      envia(c, a, k, remetente, "Boas Vindas", cli, "Seja bem-vindo " + PrimeiroNome(cli.nome),
            RetornaHTMLBoasVindas(c, cli.controle, a.html), "Boas Vindas cadastrado " + cli.cadastro);
    } catch (const std::exception&) {
    }
  }
}

}  // namespace jobs
