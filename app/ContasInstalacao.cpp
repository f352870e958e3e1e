/*
 * Resolves installation settings from environment variables, with a default for each, and gathers
 * them into one structure of accounts. Both the single reads and the gathering go through the same
 * function, which also opens sealed secrets; the first one that cannot be opened throws and no
 * structure is returned. Nothing is cached, so each call reads the environment again.
 */
#include "app/ContasInstalacao.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/secrets/secrets.h"

namespace app {

namespace {

// The central databases share server, port and login; only the database name differs.
db::ConnectParams central(const AjusteInstalacao& banco) {
  db::ConnectParams p;
  p.host = LeAjuste(ajuste::CentralHost);
  p.port = 3306;
  p.user = LeAjuste(ajuste::CentralUsuario);
  p.password = LeAjuste(ajuste::CentralSenha);
  p.database = LeAjuste(banco);
  return p;
}

}  // namespace

std::string LeAjuste(const AjusteInstalacao& a) {
  const char* v = std::getenv(a.nome);
  // A variable set to an empty string counts as not set.
  const std::string valor = v && *v ? v : a.padrao;
  // A secret stored unsealed is returned as it stands.
  if (!a.segredo || !secrets::isSealed(valor)) return valor;
  auto r = secrets::openDetailed(valor);
  if (r.plain) return *r.plain;
  if (r.how == secrets::Opened::keyMissing) throw secrets::MissingKey();
  throw std::runtime_error("O ajuste " + std::string(a.nome) +
                           " da instalação não pôde ser aberto: ele foi alterado ou não foi gravado por este sistema.");
}

ContasInstalacao LeContasInstalacao() {
  ContasInstalacao c;
  c.MailHost = LeAjuste(ajuste::MailHost);
  c.MailUsuario = LeAjuste(ajuste::MailUsuario);
  c.MailSenha = LeAjuste(ajuste::MailSenha);
  c.MailAutentica = LeAjuste(ajuste::MailAutentica);
  c.MailPorta = LeAjuste(ajuste::MailPorta);
  c.FtpHost = LeAjuste(ajuste::FtpHost);
  c.FtpUsuario = LeAjuste(ajuste::FtpUsuario);
  c.FtpSenha = LeAjuste(ajuste::FtpSenha);
  c.Ftp.host = c.FtpHost;
  c.Ftp.port = std::atoi(LeAjuste(ajuste::FtpPorta).c_str());
  // atoi gives 0 for text that is not a number, so "abc" ends as port 21, as does "-5".
  if (c.Ftp.port <= 0) c.Ftp.port = 21;
  c.Ftp.user = c.FtpUsuario;
  c.Ftp.password = c.FtpSenha;
  c.Ftp.tls = true;  // the maker's account and its packs never travel in clear
  c.Adm = central(ajuste::CentralBancoAdm);
  c.Geral = central(ajuste::CentralBancoGeral);
  c.Nuvem = central(ajuste::CentralBancoNuvem);
  c.Sms.host = LeAjuste(ajuste::SmsHost);
  c.Sms.user = LeAjuste(ajuste::SmsUsuario);
  c.Sms.password = LeAjuste(ajuste::SmsSenha);
  c.Sms.database = LeAjuste(ajuste::SmsBanco);
  c.PaginaIPExterno = LeAjuste(ajuste::PaginaIP);
  c.SenhaTelemarketing = LeAjuste(ajuste::SenhaTelemarketing);
  const std::string tel = LeAjuste(ajuste::SuporteTelefones);
  // Empty pieces are dropped: "a;;b;" gives a and b. After the final ';' the start equals the
  // text's size, which substr accepts, returning an empty piece.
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
