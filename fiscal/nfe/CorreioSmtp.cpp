/*
 * Collects recipients and attachments in a message and hands it to net::sendMail. The Add methods
 * fill msg_, while sender, subject and body are taken from the public fields when Send runs. Clear
 * starts a new message but leaves the account, the sender and the transfer options, so one object
 * can serve several messages.
 */
#include "fiscal/nfe/CorreioSmtp.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fiscal/util/TextoFiscal.h"

namespace fiscal {
namespace {

std::string TipoDoConteudo(const std::string& nome) {
  const std::string ext = LowerAscii(std::filesystem::path(nome).extension().string());
  if (ext == ".xml") return "application/xml";
  if (ext == ".pdf") return "application/pdf";
  return "application/octet-stream";
}

}  // namespace

void TCorreioSmtp::Clear() {
  msg_ = {};
  bcc_.clear();
  Subject.clear();
  Body.clear();
  AltBody.clear();
}

void TCorreioSmtp::AddAddress(const std::string& email, const std::string&) { msg_.to.push_back(email); }
void TCorreioSmtp::AddCC(const std::string& email, const std::string&) { msg_.cc.push_back(email); }
// The address is kept so that Send can refuse the message; the refusal lasts until Clear empties
// the list.
void TCorreioSmtp::AddBCC(const std::string& email) { bcc_.push_back(email); }
void TCorreioSmtp::AddReplyTo(const std::string& email, const std::string&) { msg_.replyTo = email; }
void TCorreioSmtp::ClearAttachments() { msg_.attachments.clear(); }

void TCorreioSmtp::AddAttachmentData(const std::string& dados, const std::string& nome) {
  msg_.attachments.push_back({nome, dados, TipoDoConteudo(nome)});
}

// The file is read now, in binary mode so that its bytes are not translated; later changes to it
// do not reach the message.
void TCorreioSmtp::AddAttachment(const std::string& arquivo, const std::string&) {
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) throw std::runtime_error("Anexo não encontrado: " + arquivo);
  std::ostringstream s;
  s << f.rdbuf();
  const std::string nome = std::filesystem::path(arquivo).filename().string();
  msg_.attachments.push_back({nome, s.str(), TipoDoConteudo(nome)});
}

void TCorreioSmtp::Send(bool) {
  if (!bcc_.empty()) throw std::invalid_argument("Cópia oculta não é enviada por este e-mail.");
  // Works on a copy, so msg_ keeps its recipients and attachments and Send can be called again.
  net::MailMessage m = msg_;
  m.from = De;
  m.fromName = NomeDe;
  m.subject = Subject;
  // A body with markup goes as HTML beside its text without tags.
  if (!AltBody.empty() && AltBody != Body) {
    m.body = AltBody;
    m.htmlBody = Body;
  } else {
    m.body = Body;
  }
  net::sendMail(Conta, m, Opcoes);
}

}  // namespace fiscal
