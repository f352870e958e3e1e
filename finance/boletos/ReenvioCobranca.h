#pragma once
// The charge re-send ("Reenviar Cobrança"): the receivable's slip rebuilt, saved as
// "Boleto/Boleto <company> <nosso número>.pdf" in the work folder, mailed to the customer
// with the digitable line and the PIX code in the text, and the digitable line sent by SMS.
// Changes no table; the SMS routine logs what it sent. Failures are reported, each for
// itself: a mail that fails does not stop the SMS. The mail and the SMS go out off the
// screens' thread behind the wait screen, the run's own when `AmbienteBoleto::espera` is set.
#include <cstdint>
#include <string>

#include "company/EmailEmpresa.h"
#include "finance/boletos/EmissaoBoleto.h"
#include "lib/EnviaSMS.h"
#include "platform/net/transfer.h"

namespace boletos {

struct AmbienteReenvio {
  empresa::ContaPadrao contaPadrao;  // the system's default mail account
  net::TransferOptions opcoesMail;
  lib::AmbienteSMS sms;
  std::string mecanismoSMS;  // "MalaSMSMecanismo"
  // The closing block's addresses and phones (installation settings).
  std::string suporte, site, videos, telefone1, telefone2;
};

struct Reenvio {
  bool pdf = false, email = false, sms = false;
  std::string arquivo, linhaDigitavel, erroEmail, erroSMS;
};

// Asks "Deseja reenviar a cobrança do registro selecionado?" first (No: nothing).
Reenvio ReenviaCobranca(AmbienteBoleto& a, const AmbienteReenvio& r, std::int64_t receber);
// The same delivery without the question and without the closing box (its failures are
// still shown): a new bill of the contract billing run.
Reenvio EntregaCobranca(AmbienteBoleto& a, const AmbienteReenvio& r, std::int64_t receber);

}  // namespace boletos
