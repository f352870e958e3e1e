/*
 * Formats a date and time, and one message of an answer, as plain strings; the two functions share
 * no state.
 */
#include "nfse/legado/webservices/pnfsTextosRetorno.h"

#include <cstdio>

namespace nfse::legado {

std::string TextoDataHora(const rtl::DateTime& d) {
  if (d.isNull()) return "";
  char b[32];
  // Zero padding gives 19 characters, as in 05/03/2024 09:07:00, so 32 bytes hold them and the
  // terminator.
  std::snprintf(b, sizeof b, "%02d/%02d/%04d %02d:%02d:%02d", d.date.day, d.date.month, d.date.year, d.time.hour,
                d.time.minute, d.time.second);
  return b;
}

std::string BlocoMensagem(const std::string& metodo, const std::string& codigo, const std::string& mensagem,
                          const std::string& correcao, const std::string& provedor) {
  return "Método..... : " + metodo + "\r\nCódigo Erro : " + codigo + "\r\nMensagem... : " + mensagem +
         "\r\nCorreção... : " + correcao + "\r\nProvedor... : " + provedor + "\r\n";
}

}  // namespace nfse::legado
