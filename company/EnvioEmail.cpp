/*
 * Turns the fields of an e-mail dialog into a message and sends it over SMTP, telling a callback
 * how far it got. RecusaEnvio is meant to run first, because MensagemEnvio quietly leaves out an
 * address that fails validation instead of reporting it. The finished message then goes to
 * EnviaMensagem, whose stage numbers start at 1, so stage n is entry n - 1 of EtapasEnvio. Nothing
 * is kept between calls except that constant list of texts.
 */
#include "company/EnvioEmail.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/net/transfer.h"
#include "platform/rtl/text.h"

namespace empresa {
namespace {

// The cast to unsigned char is required: std::tolower on a negative char, such as a byte of an
// accented letter in UTF-8, is undefined.
std::string minusculas(std::string t) {
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// The extension alone decides, in any letter case: "Nota.PDF" gives "pdf" and so application/pdf.
// A name with no dot, or ending in one, falls to application/octet-stream.
std::string tipoConteudo(const std::string& nome) {
  const auto p = nome.rfind('.');
  const std::string ext = p == std::string::npos ? "" : minusculas(nome.substr(p + 1));
  if (ext == "pdf") return "application/pdf";
  if (ext == "xml") return "application/xml";
  if (ext == "html" || ext == "htm") return "text/html";
  if (ext == "txt") return "text/plain";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "png") return "image/png";
  return "application/octet-stream";
}

std::string nomeArquivo(const std::string& caminho) {
  const auto p = caminho.find_last_of("/\\");
  return p == std::string::npos ? caminho : caminho.substr(p + 1);
}

}  // namespace

std::optional<Recusa> RecusaEnvio(const Envio& e) {
  if (rtl::Utf8Length(e.nomeReme) < 2) return Recusa{"Seu Nome inválido, tente novamente.", "NomeReme"};
  // The result of RemoveMascara only tells whether an address was given; validity is judged on the
  // text as it came.
  const std::string e1 = lib::RemoveMascara(e.email1), e2 = lib::RemoveMascara(e.email2);
  if (e1.empty() && e2.empty()) return Recusa{"Digite ao menos um e-mail válido.", "EditEmail1"};
  if (!e1.empty() && !lib::ValidaEmail(e.email1)) return Recusa{"E-mail inválido, tente novamente.", "EditEmail1"};
  if (!e2.empty() && !lib::ValidaEmail(e.email2)) return Recusa{"E-mail inválido, tente novamente.", "EditEmail2"};
  return std::nullopt;
}

net::MailMessage MensagemEnvio(const ContaEnvio& conta, const Envio& e) {
  net::MailMessage m;
  m.from = conta.remetente;
  m.fromName = lib::PrimeiraLetraMaiuscula(e.nomeReme);
  m.replyTo = conta.responder;
  m.subject = e.assunto;
  if (lib::ValidaEmail(e.email1)) m.to.push_back(e.email1);
  if (lib::ValidaEmail(e.email2)) m.cc.push_back(e.email2);
  m.htmlBody = e.html;
  m.body = e.texto;
  for (const auto& caminho : e.anexos) {
    // Binary mode keeps the bytes as they are on disk. A failed open abandons the whole message,
    // so none is built short of a file.
    std::ifstream f(caminho, std::ios::binary);
    if (!f) throw std::runtime_error("Não foi possível ler o anexo " + caminho);
    std::ostringstream dados;
    dados << f.rdbuf();
    const std::string nome = nomeArquivo(caminho);
    m.attachments.push_back({nome, dados.str(), tipoConteudo(nome)});
  }
  return m;
}

const std::vector<std::string>& EtapasEnvio() {
  static const std::vector<std::string> etapas{"Iniciando processo de envio.",
                                               "Configurando o cabeçalho do e-mail.",
                                               "Logando no servidor de e-mail.",
                                               "Iniciando os envios.",
                                               "Processando lista de destinatários.",
                                               "Processando lista CC.",
                                               "Processando lista BCC.",
                                               "Processando lista ReplyTo.",
                                               "Enviando dados aguarde...",
                                               "Fazendo Logout no servidor de e-mail.",
                                               "Terminando e limpando."};
  return etapas;
}

void EnviaMensagem(const ContaEnvio& conta, const net::MailMessage& m, const std::function<void(int)>& etapa,
                   const net::TransferOptions& opcoes) {
  auto passo = [&etapa](int n) {
    if (etapa) etapa(n);
  };
  passo(1);
  passo(2);
  // Stages 3 to 9 are reported ahead of the single send call, so a new attempt takes the callback
  // from 9 back to 3. Stages 10 and 11 come only after success.
  for (int tentativa = 1;; ++tentativa) {
    // The session logs in, gives the envelope and the data in one exchange.
    for (int n = 3; n <= 9; ++n) passo(n);
    try {
      net::sendMail(conta.smtp, m, opcoes);
      break;
    } catch (const net::TransferError& e) {
      const bool deNovo = e.kind() == net::TransferError::Kind::Connect || e.kind() == net::TransferError::Kind::Timeout;
      if (!deNovo || tentativa == 3) throw;
    }
  }
  passo(10);
  passo(11);
}

}  // namespace empresa
