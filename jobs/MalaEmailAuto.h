#pragma once
// The automatic e-mails to customers: MalaEmailAniversariantesAuto (every customer whose
// birthday is today), MalaEmailManutencaoAgendadaAuto (sale items due for maintenance
// today) and MalaEmailBoasVindasAuto (customers just saved in the registry). Each message
// is logged in `tmalaemailenviado`, and the log keeps a customer from getting the same
// message twice (birthday and maintenance: one success a day; welcome: one success ever).
// A message the server refuses is tried three times, logged "Erro" with the whole reason,
// never counted as served, and tried again at the next run.
//
// Each run has its own connection, its own message and body, so runs never share a mail
// component or a body file. The birthday and maintenance runs switch their timer off
// while they work and on again, hourly, when they end, also after a failure.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jobs/RelatoTarefa.h"
#include "jobs/RetornaHTML.h"
#include "platform/db/db.h"
#include "platform/net/smtp.h"
#include "platform/rtl/datetime.h"

namespace jobs {

struct AmbienteMala {
  db::ConnectParams conexao;
  net::SmtpAccount mailPadrao;  // the system's default account (MailHost, ...)
  std::string MailUsuario;      // its sender address
  ContextoHTML html;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  RelatoTarefa relato;
};

void MalaEmailAniversariantesAuto(const AmbienteMala& a);
// MalaEmailManutencaoAgendadaAuto: the customers with sale items due for maintenance
// today, once a day each; a deactivated vehicle's items are only logged ("Desativado").
void MalaEmailManutencaoAgendadaAuto(const AmbienteMala& a);
void MalaEmailBoasVindasAuto(const AmbienteMala& a, const std::vector<std::int64_t>& clientes);

}  // namespace jobs
