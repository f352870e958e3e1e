/*
 * Sends the day's backup archive to the cloud and to the company's e-mail, as two jobs of the same
 * shape. A job sets the timer interval, opens its own connection, reads its notice setting, looks
 * at today's file names, then sends and renames. The suffix in the file name is the state the two
 * jobs share, so either may run first and the second finds the first one's mark. The rename comes
 * after the sending, so a failed attempt leaves the archive under its earlier name for the next
 * run.
 */
#include "jobs/TarefasBackup.h"

#include <chrono>
#include <stdexcept>

#include "lib/BackupNuvem.h"
#include "lib/ConsultaCampo.h"
#include "lib/FazBackup.h"
#include "lib/validators.h"
#include "platform/net/ping.h"
#include "platform/rtl/format.h"

namespace jobs {
namespace fs = std::filesystem;
namespace {

constexpr const char* kProtege = "Vorlen trabalha para proteger seus dados";
constexpr const char* kContato =
    "Entre em contato com o suporte e informe esta mensagem para podermos continuar a proteger seus dados";
// One hour in milliseconds, 60 * 60 * 1000, handed to the timer callback when a job starts.
constexpr int kUmaHora = 3600000;

// Takes the time from the environment's clock, the same one that names the archive.
std::string hora(const AmbienteBackup& a) { return rtl::FormatDateTime(rtl::kLongTimeFormat, a.agora()); }

// The callback is optional. Calling an empty std::function throws, and the jobs also call this
// from their catch blocks, where nothing would stop the exception.
void balao(const AmbienteBackup& a, bool aviso, const std::string& titulo, const std::string& texto) {
  if (a.relato.balao) a.relato.balao(aviso, titulo, texto);
}
constexpr const char* kErroNuvem = "Vorlen informa erro no envio do backup para nuvem";
constexpr const char* kErroEmail = "Vorlen informa erro no envio do backup por e-mail";

// The day's archive under one of its names.
fs::path arquivo(const AmbienteBackup& a, const std::string& sufixo) {
  // With the suffix "_AEE" this gives the day's base name followed by "_AEE.zip"; an empty suffix
  // gives the archive not yet sent anywhere.
  return a.CaminhoPadraoVorlen / "Backup" / (lib::NomeBackup(a.agora()) + sufixo + ".zip");
}
// Uses the error_code overload, so a path that cannot be examined counts as absent instead of
// throwing.
bool existe(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

std::string falha(const std::string& acao, const std::string& erro) {
  return "Ação: Tentativa de " + acao + ".\r\rErro: " + erro +
         "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
}

}  // namespace

// The row and the notice flag are declared before the try so that the handler can still use them.
// If the connection fails before the setting is read, the flag is still false and the balloon
// carries the short contact text.
void UploadBackupFTP(const AmbienteBackup& a) {
  LinhaTarefa linha(a.relato, "Verificando", hora(a) + " Conexão com o servidor nuvem aguarde...");
  bool aviso = false;
  try {
    if (a.relato.intervaloTimer) a.relato.intervaloTimer(kUmaHora);
    db::Connection conn;
    conn.connect(a.conexao);
    aviso = lib::RetornaConfiguracao(conn, "AvisoUploadBackupFTP") == "SIM";
    // Both names mean that the cloud already has today's archive: _AEE when it went there alone,
    // _Enviado when it was e-mailed as well.
    if (existe(arquivo(a, "_AEE")) || existe(arquivo(a, "_Enviado"))) {
      balao(a, false, kProtege, "Arquivo de backup ja foi enviado hoje para a nuvem com sucesso");
      linha("Sucesso", "Arquivo de backup ja foi enviado hoje para a nuvem com sucesso.");
      return;
    }
    // The ping runs in either case but ends the job here only when the notice is on. With the
    // notice off the upload is attempted anyway, and an exception from it reaches the handler
    // below.
    if (net::PingHost(5000, a.ftp.host, a.ftp.port) != 0 && aviso) {
      linha("Erro", hora(a) + " Envio do backup para a nuvem " +
                        "(Você esta sem internet ou o servidor nuvem esta fora do ar).");
      balao(a, true, kErroNuvem,
            falha("envio do arquivo de backup para a nuvem", "Você esta sem internet ou o servidor nuvem esta fora do ar"));
      return;
    }
    // No archive of today is waiting, so the job ends without a balloon; a later run looks again.
    if (!existe(arquivo(a, "")) && !existe(arquivo(a, "_AEN"))) return;
    // The e-mailed name is preferred when it exists, and the choice decides the new name after the
    // upload: _AEN becomes _Enviado, the plain name becomes _AEE.
    const std::string x = existe(arquivo(a, "_AEN")) ? "_AEN" : "";
    const fs::path origem = arquivo(a, x);
    linha("Preparando", hora(a) + " Envio do arquivo de backup para a nuvem aguarde...");

    const lib::ChaveBackup chave = lib::ChaveBackupDeTexto(a.ChaveBackup);
    net::FtpClient ftp;
    const auto agora =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The remote name carries no suffix, so the cloud gets the same name whether or not the
    // archive was e-mailed first. The callback turns progress into text on the job's row and adds
    // the detail only when there is one.
    const auto r = lib::EnviaBackupNuvem(ftp, a.ftp, a.CodigoInstalacao, chave, origem,
                                         lib::NomeBackup(a.agora()) + ".zip", 28, agora,
                                         [&](const std::string& m, const std::string& d) {
                                           linha("Enviando", hora(a) + " " + m + (d.empty() ? "" : " " + d));
                                         });
    // Returning before the rename keeps the local name, so this machine checks again on its next
    // run.
    if (r == lib::EnvioNuvem::OutroEnviando) return;  // another workstation is uploading
    // This rename is what later runs read as proof of the upload, so it must stay after it.
    if (existe(origem)) fs::rename(origem, arquivo(a, x == "_AEN" ? "_Enviado" : "_AEE"));
    balao(a, false, kProtege, "Arquivo de backup foi enviado para a nuvem com sucesso");
    linha("Sucesso", hora(a) + " Arquivo de backup foi enviado para a nuvem com sucesso.");
  } catch (const std::exception& e) {
    linha("Erro", hora(a) + " " + e.what());
    balao(a, true, kErroNuvem, aviso ? falha("envio do arquivo de backup para a nuvem", e.what()) : kContato);
  }
}

// Mirrors the upload with the suffixes exchanged: here _AEN and _Enviado mean done, and _AEE is an
// archive that still has to be e-mailed.
void EnviaBackupEmail(const AmbienteBackup& a) {
  LinhaTarefa linha(a.relato, "", "");
  bool w = false;
  try {
    if (a.relato.intervaloTimer) a.relato.intervaloTimer(kUmaHora);
    db::Connection conn;
    conn.connect(a.conexao);
    w = lib::RetornaConfiguracao(conn, "AvisoEnvioBackupEmail") == "SIM";
    if (existe(arquivo(a, "_AEN")) || existe(arquivo(a, "_Enviado"))) {
      balao(a, false, kProtege, "E-mail com o arquivo de backup em anexo ja foi enviado hoje enviado com sucesso");
      linha("Sucesso", "E-mail com o arquivo de backup em anexo ja foi enviado hoje com sucesso.");
      return;
    }
    // The company is the row with the lowest key. Without one the three texts stay empty, and the
    // first check below then reports that there is no valid address.
    const auto empresa = conn.query("SELECT Empresa, Email, Email2 FROM tempresa ORDER BY Controle LIMIT 1");
    const std::string nome = empresa.empty() ? "" : empresa[0]["Empresa"].asString();
    const std::string e1 = empresa.empty() ? "" : empresa[0]["Email"].asString();
    const std::string e2 = empresa.empty() ? "" : empresa[0]["Email2"].asString();
    const std::string acao = "envio do arquivo de backup para seu e-mail";
    // The checks are all evaluated while the array is built, the ping included; their order
    // decides which message wins. With a filled but invalid first address and a valid second one,
    // the first check passes and the second is reported.
    const struct {
      bool falhou;
      const char* linha;
      const char* erro;
    } checagens[] = {
        {!lib::ValidaEmail(e1) && !lib::ValidaEmail(e2),
         " Envio do backup por e-mail (cadastre ao menos um e-mail válido na janela dados de sua empresa).",
         "Cadastre ao menos um e-mail válido na janela dados de sua empresa"},
        {!e1.empty() && !lib::ValidaEmail(e1),
         " Envio do backup por e-mail (E-mail 1 cadastrado na janela dados de sua empresa é inválido).",
         "E-mail 1 cadastrado na janela dados de sua empresa é inválido"},
        {!e2.empty() && !lib::ValidaEmail(e2),
         " Envio do backup por e-mail (E-mail 2 cadastrado na janela dados de sua empresa é inválido).",
         "E-mail 2 cadastrado na janela dados de sua empresa é inválido"},
        {net::PingHost(5000, a.mail.host, a.mail.port) != 0,
         " Envio do backup por e-mail (Você esta sem internet ou o servidor SMTP esta fora do ar).",
         "Você esta sem internet ou o servidor SMTP esta fora do ar"},
    };
    for (const auto& c : checagens) {
      // With the notice off a failed check stops nothing, and the job goes on to try the sending.
      if (!c.falhou || !w) continue;
      linha("Erro", hora(a) + c.linha);
      balao(a, true, kErroEmail, falha(acao, c.erro));
      return;
    }
    if (!existe(arquivo(a, "")) && !existe(arquivo(a, "_AEE"))) return;
    const std::string x = existe(arquivo(a, "_AEE")) ? "_AEE" : "";
    const fs::path anexo = arquivo(a, x);
    linha("Preparando", hora(a) + " E-mail com o arquivo de backup em anexo aguarde...");
    const std::string limite = lib::RetornaConfiguracao(conn, "TamanhoEnvioBackupEmail");
    // The size limit counts only when it is filled in and the notice is on.
    if (!limite.empty() && w) {
      // Megabytes as typed ("10", "12,5"), compared in thousandths of a megabyte.
      std::string digitos = limite;
      for (char& ch : digitos)
        if (ch == ',') ch = '.';
      // "12,5" becomes "12.5", split into "12" and "5"; the fraction is padded to "500", giving 12
      // * 1000 + 500 = 12500. Text that is not a number makes stoll throw, which ends in the
      // handler below.
      const auto ponto = digitos.find('.');
      std::string inteiro = digitos.substr(0, ponto), frac = ponto == std::string::npos ? "" : digitos.substr(ponto + 1);
      frac = (frac + "000").substr(0, 3);
      const long long maximo = std::stoll(inteiro.empty() ? "0" : inteiro) * 1000 + std::stoll(frac);
      std::error_code ec;
      // Bytes divided by 1000 are thousandths of a megabyte of 1,000,000 bytes. The remainder is
      // dropped, so 12,500,999 bytes give 12500 and still pass a limit of 12,5.
      const long long tamanho = static_cast<long long>(fs::file_size(anexo, ec) / 1000);
      if (tamanho > maximo) {
        linha("Erro", hora(a) + " Tamanho do arquivo de backup é maior que o definido na central de configuração.");
        balao(a, true, kErroEmail,
              falha(acao, "Tamanho do arquivo de backup é maior que o definido na central de configuração"));
        return;
      }
    }
    const net::MailMessage m =
        lib::MensagemBackup(nome, e1, e2, a.MailUsuario, a.contatos, true, anexo, lib::ChaveBackupDeTexto(a.ChaveBackup));
    linha("Enviando", hora(a) + " E-mail com o arquivo de backup em anexo aguarde...");
    net::sendMail(a.mail, m);
    // Records the delivery once sendMail has returned without throwing: _AEE becomes _Enviado, the
    // plain name becomes _AEN.
    if (existe(anexo)) fs::rename(anexo, arquivo(a, x == "_AEE" ? "_Enviado" : "_AEN"));
    balao(a, false, kProtege, "E-mail com o arquivo de backup em anexo enviado com sucesso");
    linha("Sucesso", hora(a) + "  E-mail com o arquivo de backup em anexo enviado com sucesso.");
  } catch (const std::exception& e) {
    linha("Erro", hora(a) + " " + e.what());
    balao(a, true, kErroEmail, w ? falha("envio do e-mail com o arquivo de backup em anexo", e.what()) : kContato);
  }
}

}  // namespace jobs
