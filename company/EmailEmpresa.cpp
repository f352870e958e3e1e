/*
 * Chooses the SMTP account for the company's messages and composes and sends the test message.
 * ContaSmtp turns the stored or typed settings into an account and refuses unusable ones, and both
 * ContaDeEnvio and EnviaEmailTeste go through it. Settings problems surface as exceptions before
 * anything is sent.
 */
#include "company/EmailEmpresa.h"

#include <charconv>
#include <stdexcept>

#include "lib/validators.h"
#include "platform/db/db.h"

namespace empresa {

net::SmtpAccount ContaSmtp(const ContaEmail& conta) {
  if (conta.padrao)
    throw std::runtime_error("A conta padrão do sistema (SMTP Padrão) não está configurada nesta instalação; "
                             "escolha NAO e informe a conta da empresa.");
  if (conta.host.empty()) throw std::runtime_error("Servidor SMTP não informado.");
  net::SmtpAccount a;
  a.host = conta.host;
  a.security = conta.usar == "SSL" ? net::SmtpSecurity::Tls
               : conta.usar == "SIM" ? net::SmtpSecurity::StartTls
                                     : net::SmtpSecurity::None;
  a.port = 25;
  // The whole text must be a positive number: "587" passes, while "587x", "0" and a number too
  // large for int are refused.
  if (!conta.porta.empty()) {
    int p = 0;
    const auto [fim, ec] = std::from_chars(conta.porta.data(), conta.porta.data() + conta.porta.size(), p);
    if (ec != std::errc() || fim != conta.porta.data() + conta.porta.size() || p <= 0)
      throw std::runtime_error("Porta SMTP inválida: " + conta.porta);
    a.port = p;
  }
  a.user = conta.usuario;
  a.password = conta.senha;
  return a;
}

ContaEnvio ContaDeEnvio(db::Connection& c, const ContaPadrao& padrao) {
  const auto r = c.query("SELECT Controle, Email FROM tempresa ORDER BY Controle LIMIT 1");
  const std::string emailEmpresa = r.empty() ? "" : r[0]["Email"].asString();
  const auto p = c.query("SELECT Padrao FROM tconfigemail LIMIT 1");
  // Only an exact "N" selects the company's own account; a missing row or a null value means the
  // default one. Without a company row the default is used as well, since there is no record to
  // load.
  const bool propria = !p.empty() && p[0]["Padrao"].asString() == "N";
  ContaEnvio k;
  std::optional<CadastroEmpresa> cad;
  if (propria && !r.empty()) cad = LeCadastroEmpresa(c, r[0]["Controle"].asInt());
  if (cad) {
    cad->email.padrao = false;
    k.smtp = ContaSmtp(cad->email);
    k.remetente = cad->email.usuario;
    if (lib::ValidaEmail(emailEmpresa) && emailEmpresa != k.remetente) k.responder = emailEmpresa;
  } else {
    k.smtp = padrao.smtp;
    k.remetente = padrao.MailUsuario;
    if (lib::ValidaEmail(emailEmpresa)) k.responder = emailEmpresa;
  }
  return k;
}

net::MailMessage MensagemTeste(db::Connection& c, const ContaEmail& conta, const std::string& para) {
  net::MailMessage m;
  m.from = conta.usuario;
  m.to = {para};
  const auto e = c.query("SELECT Email, Empresa FROM tempresa ORDER BY Controle LIMIT 1");
  // An invalid or missing company address leaves the reply-to unset, so replies go to the sender.
  if (!e.empty() && lib::ValidaEmail(e[0]["Email"].asString())) m.replyTo = e[0]["Email"].asString();
  m.subject = "Teste de e-mail do Vorlen";
  m.body = "Este é um e-mail de teste enviado pelo Vorlen" +
           (e.empty() || e[0]["Empresa"].isNull() ? std::string() : " de " + e[0]["Empresa"].asString()) +
           ".\nA conta de e-mail está configurada corretamente.\n";
  return m;
}

void EnviaEmailTeste(db::Connection& c, const ContaEmail& conta, const std::string& para,
                     const net::TransferOptions& opcoes) {
  // Built first, so an unusable account throws before the database is queried for the message.
  const auto a = ContaSmtp(conta);
  net::sendMail(a, MensagemTeste(c, conta, para), opcoes);
}

}  // namespace empresa
