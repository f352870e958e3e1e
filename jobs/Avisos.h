#pragma once
// TAvisos: from fifteen days before the company's certificate expires, warns once a day per
// workstation by question box, SMS and e-mail, as the three settings
// "CertificadoDigitalAvisaVencMsg", "...SMS" and "...Email" choose. A way counts as used
// for the day by an empty marker file in the install folder's "Temp" folder, written only
// once that way has succeeded (the box answered, the SMS or e-mail sent), so a failed send
// is tried again at the next program start.
#include <filesystem>
#include <functional>
#include <string>

#include "jobs/RelatoTarefa.h"
#include "lib/EmailBackup.h"
#include "platform/db/db.h"
#include "platform/net/smtp.h"
#include "platform/rtl/datetime.h"

namespace jobs {

struct AmbienteAvisos {
  db::ConnectParams conexao;
  std::filesystem::path CaminhoPadraoVorlen;
  net::SmtpAccount mail;
  std::string MailUsuario;
  lib::ContatosFabricante contatos;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  RelatoTarefa relato;  // `pergunta` shows the question box
  // Fills an empty DataValidade from the certificate itself; false when it cannot.
  std::function<bool()> configuraCertificado;
  std::function<void(const std::string& url)> abreLink;
  // Sends the text to the company's own mobile numbers; true when sent. Unset: no SMS.
  std::function<bool(const std::string& texto)> enviaSMSEmpresa;
};

void Avisos(const AmbienteAvisos& a);

// "<install>/Temp/CertificadoDigitalAvisaVenc<way><dd_mm_yyyy>.txt".
std::filesystem::path MarcadorAviso(const std::filesystem::path& caminhoPadraoVorlen, const std::string& chave,
                                    const rtl::Date& hoje);

}  // namespace jobs
