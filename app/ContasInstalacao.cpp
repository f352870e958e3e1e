#include "app/ContasInstalacao.h"

#include <cstdlib>

namespace app {

namespace {

std::string env(const char* nome, const char* padrao = "") {
  const char* v = std::getenv(nome);
  return v && *v ? v : padrao;
}

db::ConnectParams central(const char* banco) {
  db::ConnectParams p;
  p.host = env("VORLEN_CENTRAL_HOST");
  p.port = 3306;
  p.user = env("VORLEN_CENTRAL_USUARIO");
  p.password = env("VORLEN_CENTRAL_SENHA");
  p.database = env(banco);
  return p;
}

}  // namespace

ContasInstalacao LeContasInstalacao() {
  ContasInstalacao c;
  c.MailHost = env("VORLEN_MAIL_HOST");
  c.MailUsuario = env("VORLEN_MAIL_USUARIO");
  c.MailSenha = env("VORLEN_MAIL_SENHA");
  c.MailAutentica = env("VORLEN_MAIL_AUTENTICA", "SSL");
  c.MailPorta = env("VORLEN_MAIL_PORTA", "465");
  c.FtpHost = env("VORLEN_FTP_HOST");
  c.FtpUsuario = env("VORLEN_FTP_USUARIO");
  c.FtpSenha = env("VORLEN_FTP_SENHA");
  c.Adm = central("VORLEN_CENTRAL_BANCO_ADM");
  c.Geral = central("VORLEN_CENTRAL_BANCO_GERAL");
  c.Sms.host = env("VORLEN_SMS_HOST");
  c.Sms.user = env("VORLEN_SMS_USUARIO");
  c.Sms.password = env("VORLEN_SMS_SENHA");
  c.Sms.database = env("VORLEN_SMS_BANCO");
  c.PaginaIPExterno = env("VORLEN_PAGINA_IP");
  c.SenhaTelemarketing = env("VORLEN_SENHA_TELEMARKETING");
  const std::string tel = env("VORLEN_SUPORTE_TELEFONES");
  std::size_t de = 0;
  while (de <= tel.size() && !tel.empty()) {
    const auto ate = tel.find(';', de);
    const std::string linha = tel.substr(de, ate == std::string::npos ? std::string::npos : ate - de);
    if (!linha.empty()) c.TelefonesSuporte.push_back(linha);
    if (ate == std::string::npos) break;
    de = ate + 1;
  }
  return c;
}

}  // namespace app
