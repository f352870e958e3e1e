/*
 * Collects recipients, texts and attachments, turns them into one message and sends it through the
 * SMTP client. Setters only store; Mensagem reads the files and builds the message, and Send posts
 * it once to the main recipients and once more for each blind copy.
 */
#include "fiscal/dfe/MailSMTP.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fiscal {

namespace {

std::string tipoDoArquivo(const std::string& nome) {
  // The extension is matched in all lower or all upper case, so "nota.Pdf" goes out as a plain
  // octet stream.
  const std::string ext = std::filesystem::path(nome).extension().string();
  if (ext == ".pdf" || ext == ".PDF") return "application/pdf";
  if (ext == ".xml" || ext == ".XML") return "application/xml";
  return "application/octet-stream";
}

}  // namespace

TMailSMTP::TMailSMTP(net::SmtpAccount conta, std::string remetente, std::string nomeRemetente,
                     net::TransferOptions opcoes)
    : conta_(std::move(conta)),
      remetente_(std::move(remetente)),
      nomeRemetente_(std::move(nomeRemetente)),
      opcoes_(std::move(opcoes)) {}

// Resets what belongs to one message; the account, sender and transfer options stay for the next
// one.
void TMailSMTP::Clear() {
  Subject.clear();
  Body.clear();
  AltBody.clear();
  para_.clear();
  cc_.clear();
  bcc_.clear();
  responderPara_.clear();
  ClearAttachments();
}

// An empty address is skipped, and the name is not used.
void TMailSMTP::AddAddress(const std::string& email, const std::string&) {
  if (!email.empty()) para_.push_back(email);
}
void TMailSMTP::AddCC(const std::string& email, const std::string&) {
  if (!email.empty()) cc_.push_back(email);
}
void TMailSMTP::AddBCC(const std::string& email) {
  if (!email.empty()) bcc_.push_back(email);
}
// There is a single reply address, so a later call replaces the earlier one.
void TMailSMTP::AddReplyTo(const std::string& email, const std::string&) { responderPara_ = email; }
void TMailSMTP::ClearAttachments() {
  anexos_.clear();
  arquivos_.clear();
}
void TMailSMTP::AddAttachmentData(const std::string& dados, const std::string& nome) {
  anexos_.push_back({nome, dados, tipoDoArquivo(nome)});
}
void TMailSMTP::AddAttachment(const std::string& arquivo, const std::string&) { arquivos_.push_back(arquivo); }

net::MailMessage TMailSMTP::Mensagem() const {
  net::MailMessage m;
  m.from = remetente_;
  m.fromName = nomeRemetente_;
  m.to = para_;
  m.cc = cc_;
  m.replyTo = responderPara_;
  m.subject = Subject;
  // An HTML body goes with its text form as the alternative.
  if (!AltBody.empty() && AltBody != Body) {
    m.htmlBody = Body;
    m.body = AltBody;
  } else {
    m.body = Body;
  }
  m.attachments = anexos_;
  // Data attachments come first, then the files, each under its bare file name without the folder.
  for (const std::string& a : arquivos_) {
    std::ifstream f(a, std::ios::binary);
    if (!f) throw std::runtime_error("Anexo não encontrado: " + a);
    std::stringstream ss;
    ss << f.rdbuf();
    m.attachments.push_back({std::filesystem::path(a).filename().string(), ss.str(), tipoDoArquivo(a)});
  }
  return m;
}

void TMailSMTP::Send(bool) {
  // Built before the first send, so a missing file throws while nobody has received anything.
  net::MailMessage m = Mensagem();
  // Blind copies get the message by the envelope only: another send to each keeps them off
  // the visible headers.
  net::sendMail(conta_, m, opcoes_);
  // These sends follow the main one: if one of them throws, the main recipients already have the
  // message, and calling Send again would repeat it to them.
  for (const std::string& b : bcc_) {
    net::MailMessage copia = m;
    copia.to = {b};
    copia.cc.clear();
    net::sendMail(conta_, copia, opcoes_);
  }
}

}  // namespace fiscal
