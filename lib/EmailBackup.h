#pragma once
// The backup e-mail that the backup screen and the automatic e-mail job send: the standard
// text with the maker's contact data, the subject and sender name, the archive attached.
#include <filesystem>
#include <string>
#include <vector>

#include "lib/CifraBackup.h"
#include "platform/net/smtp.h"

namespace lib {

// The maker's contact data quoted in the texts (installation settings).
struct ContatosFabricante {
  std::string site;
  std::string videoInstalacao;
  std::string videoPrimeirosPassos;
  std::string canalVideos;
  std::vector<std::string> telefones;  // first and second support telephone
  std::string emailSuporte;            // the reply-to address
  std::string paginaCertificado;       // the certificate renewal page
};

inline constexpr const char* kAssuntoBackup = "Backup comodidade e segurança";
inline constexpr const char* kRemetenteVorlen = "Vorlen Zeradodedav";

// The standard text, paragraphs separated by an empty line; `juntaLinhas` writes the
// paragraphs of several lines as one line each (the automatic job's form).
std::string TextoPadraoEmailBackup(const ContatosFabricante& c, bool juntaLinhas);

// "Olá <Empresa> " + the standard text, `arquivo` attached encrypted with `chave` (under
// its own name; the restore opens it with the installation's key); the addresses that
// ValidaEmail accepts go as recipient and copy. Throws std::runtime_error when the archive
// cannot be read or encrypted.
net::MailMessage MensagemBackup(const std::string& empresa, const std::string& email1, const std::string& email2,
                                const std::string& remetente, const ContatosFabricante& c, bool juntaLinhas,
                                const std::filesystem::path& arquivo, const ChaveBackup& chave);

}  // namespace lib
