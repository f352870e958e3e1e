#pragma once
// The texts the operations make of a provider's answer for the user and the log.
#include <string>

#include "platform/rtl/datetime.h"

namespace nfse::legado {

// "DD/MM/YYYY hh:nn:ss" (the Brazilian form, whatever the machine's settings); empty for
// no date.
std::string TextoDataHora(const rtl::DateTime& d);

// The log block of one message of an answer, each line ended by CR LF.
std::string BlocoMensagem(const std::string& metodo, const std::string& codigo, const std::string& mensagem,
                          const std::string& correcao, const std::string& provedor);

}  // namespace nfse::legado
