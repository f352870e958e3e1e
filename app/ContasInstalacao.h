#pragma once
// The values supplied with the installation: the maker's accounts, servers and pages.
// Each has one name (an environment variable, like the installation's passwords) and
// its default, listed once below and read everywhere through this table. A secret may be
// stored sealed with the installation key; it is unsealed here and nowhere else (a
// sealed value this workstation cannot open reads as empty).
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/net/ftp.h"

namespace app {

struct AjusteInstalacao {
  const char* nome;
  const char* padrao;
  bool segredo;
};

namespace ajuste {
// The maker's mail account.
inline constexpr AjusteInstalacao MailHost{"VORLEN_MAIL_HOST", "", false};
inline constexpr AjusteInstalacao MailUsuario{"VORLEN_MAIL_USUARIO", "", false};
inline constexpr AjusteInstalacao MailSenha{"VORLEN_MAIL_SENHA", "", true};
inline constexpr AjusteInstalacao MailAutentica{"VORLEN_MAIL_AUTENTICA", "SSL", false};
inline constexpr AjusteInstalacao MailPorta{"VORLEN_MAIL_PORTA", "465", false};
// The maker's FTP account (cloud files, packs, reference scripts).
inline constexpr AjusteInstalacao FtpHost{"VORLEN_FTP_HOST", "", false};
inline constexpr AjusteInstalacao FtpPorta{"VORLEN_FTP_PORTA", "21", false};
inline constexpr AjusteInstalacao FtpUsuario{"VORLEN_FTP_USUARIO", "", false};
inline constexpr AjusteInstalacao FtpSenha{"VORLEN_FTP_SENHA", "", true};
// The installation's code at the maker (14 digits): its folder on the cloud server.
inline constexpr AjusteInstalacao CodigoInstalacao{"VORLEN_CODIGO_INSTALACAO", "", false};
// The key (64 hex digits) that encrypts the backups sent off the machine.
inline constexpr AjusteInstalacao ChaveBackup{"VORLEN_CHAVE_BACKUP", "", true};
// The maker's central server (port 3306) and its databases.
inline constexpr AjusteInstalacao CentralHost{"VORLEN_CENTRAL_HOST", "", false};
inline constexpr AjusteInstalacao CentralUsuario{"VORLEN_CENTRAL_USUARIO", "", false};
inline constexpr AjusteInstalacao CentralSenha{"VORLEN_CENTRAL_SENHA", "", true};
inline constexpr AjusteInstalacao CentralBancoAdm{"VORLEN_CENTRAL_BANCO_ADM", "", false};
inline constexpr AjusteInstalacao CentralBancoGeral{"VORLEN_CENTRAL_BANCO_GERAL", "", false};
inline constexpr AjusteInstalacao CentralBancoNuvem{"VORLEN_CENTRAL_BANCO_NUVEM", "", false};
// The SMS database.
inline constexpr AjusteInstalacao SmsHost{"VORLEN_SMS_HOST", "", false};
inline constexpr AjusteInstalacao SmsUsuario{"VORLEN_SMS_USUARIO", "", false};
inline constexpr AjusteInstalacao SmsSenha{"VORLEN_SMS_SENHA", "", true};
inline constexpr AjusteInstalacao SmsBanco{"VORLEN_SMS_BANCO", "", false};
// The SMS gateway: its message endpoint and the account's API token.
inline constexpr AjusteInstalacao SmsGatewayUrl{"VORLEN_SMS_GATEWAY_URL", "", false};
inline constexpr AjusteInstalacao SmsGatewayToken{"VORLEN_SMS_GATEWAY_TOKEN", "", true};
// The default password of the telemarketing servers.
inline constexpr AjusteInstalacao SenhaTelemarketing{"VORLEN_SENHA_TELEMARKETING", "", true};
// Support and the maker's pages.
inline constexpr AjusteInstalacao SuporteTelefones{"VORLEN_SUPORTE_TELEFONES", "", false};  // ";" between lines
inline constexpr AjusteInstalacao SuporteEmail{"VORLEN_SUPORTE_EMAIL", "", false};
inline constexpr AjusteInstalacao PaginaSite{"VORLEN_PAGINA_SITE", "", false};
inline constexpr AjusteInstalacao VideoInstalacao{"VORLEN_VIDEO_INSTALACAO", "", false};
inline constexpr AjusteInstalacao VideoPrimeirosPassos{"VORLEN_VIDEO_PRIMEIROS_PASSOS", "", false};
inline constexpr AjusteInstalacao CanalVideos{"VORLEN_CANAL_VIDEOS", "", false};
// The support page a charge re-sent by e-mail points to.
inline constexpr AjusteInstalacao PaginaSuporte{"VORLEN_PAGINA_SUPORTE", "", false};
// The public web host probed on port 80 before a contract billing run.
inline constexpr AjusteInstalacao HostInternet{"VORLEN_HOST_INTERNET", "", false};
inline constexpr AjusteInstalacao PaginaIP{"VORLEN_PAGINA_IP", "", false};  // the connection log's IP check
inline constexpr AjusteInstalacao PaginaNFe{"VORLEN_PAGINA_NFE", "", false};
inline constexpr AjusteInstalacao PaginaMDFe{"VORLEN_PAGINA_MDFE", "", false};
inline constexpr AjusteInstalacao PaginaCertificado{"VORLEN_PAGINA_CERTIFICADO", "", false};
inline constexpr AjusteInstalacao PaginaVideoconferencia{"VORLEN_PAGINA_VIDEOCONFERENCIA", "", false};
inline constexpr AjusteInstalacao PaginaCFeSAT{"VORLEN_PAGINA_CFE_SAT", "", false};
inline constexpr AjusteInstalacao PaginaCFeMFE{"VORLEN_PAGINA_CFE_MFE", "", false};
// The program update server and its signing keys.
inline constexpr AjusteInstalacao AtualizacaoFtpHost{"VORLEN_ATUALIZACAO_FTP_HOST", "", false};
inline constexpr AjusteInstalacao AtualizacaoFtpPorta{"VORLEN_ATUALIZACAO_FTP_PORTA", "", false};
inline constexpr AjusteInstalacao AtualizacaoFtpUsuario{"VORLEN_ATUALIZACAO_FTP_USUARIO", "", false};
inline constexpr AjusteInstalacao AtualizacaoFtpSenha{"VORLEN_ATUALIZACAO_FTP_SENHA", "", true};
inline constexpr AjusteInstalacao AtualizacaoFtpPasta{"VORLEN_ATUALIZACAO_FTP_PASTA", "", false};
inline constexpr AjusteInstalacao AtualizacaoChavePublica{"VORLEN_ATUALIZACAO_CHAVE_PUBLICA", "", false};
inline constexpr AjusteInstalacao AtualizacaoChavePrivada{"VORLEN_ATUALIZACAO_CHAVE_PRIVADA", "", true};
inline constexpr AjusteInstalacao AtualizacaoPublicar{"VORLEN_ATUALIZACAO_PUBLICAR", "", false};
}  // namespace ajuste

// The value, or the default when it is not set; a secret unsealed. A sealed secret this
// workstation cannot open throws: secrets::MissingKey when it was sealed with a key the
// workstation lacks, std::runtime_error naming the setting when it was altered.
// LeContasInstalacao throws the same.
std::string LeAjuste(const AjusteInstalacao& a);

struct ContasInstalacao {
  std::string MailHost, MailUsuario, MailSenha, MailAutentica, MailPorta;
  std::string FtpHost, FtpUsuario, FtpSenha;
  net::FtpAccount Ftp;      // the same FTP account, ready for the transfers
  db::ConnectParams Adm;    // central administration database
  db::ConnectParams Geral;  // shared registry database
  db::ConnectParams Nuvem;  // installation codes of the cloud host lookup
  db::ConnectParams Sms;    // SMS database
  std::string PaginaIPExterno;
  std::vector<std::string> TelefonesSuporte;
  std::string SenhaTelemarketing;
};

ContasInstalacao LeContasInstalacao();

}  // namespace app
