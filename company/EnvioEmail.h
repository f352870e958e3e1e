#pragma once
// What the e-mail dialog sends: the checks of its fields, the message built from them for
// the chosen account, and the send with its stages and attempts. No screen here, so the
// rules are tested on their own.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "company/EmailEmpresa.h"
#include "company/Empresa.h"
#include "platform/net/smtp.h"

namespace empresa {

struct Envio {
  std::string nomeReme, email1, email2, assunto;
  std::string html;   // the HTML body; empty: `texto` goes as the plain-text body
  std::string texto;  // the plain-text body
  std::vector<std::string> anexos;  // full paths of the files, in order
};

// The checks of "&Enviar", in order: the sender name of at least two characters, one
// address at least, each address given valid. The message and the field's object name.
std::optional<Recusa> RecusaEnvio(const Envio& e);

// The message: the sender name with capital initials, To = `email1` and Cc = `email2`
// each when valid, every file read and attached under its own name. Throws
// std::runtime_error naming a file that cannot be read.
net::MailMessage MensagemEnvio(const ContaEnvio& conta, const Envio& e);

// The texts of the send's stages, 1 to 11 ("Iniciando processo de envio." …
// "Terminando e limpando.").
const std::vector<std::string>& EtapasEnvio();

// Sends `m` through `conta`, reporting each stage by its number (1 to 11). A connection
// failure or time-out is tried again, three attempts in all; a refused login or
// recipient is not. Throws the last failure.
void EnviaMensagem(const ContaEnvio& conta, const net::MailMessage& m, const std::function<void(int)>& etapa = {},
                   const net::TransferOptions& opcoes = {});

}  // namespace empresa
