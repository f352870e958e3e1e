/*
 * Rebuilds the slip of one receivable as a PDF, then sends it by mail and, depending on the
 * configured mechanism, by SMS. The two public functions share one delivery routine and differ
 * only in the opening question and the closing box. The receivable is read and checked first; the
 * title built from it then supplies the PDF, the digitable line and the PIX text that the messages
 * carry. The result struct is filled step by step, so a delivery that stops halfway still tells
 * the caller which parts were done.
 */
#include "finance/boletos/ReenvioCobranca.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "boleto/RUDaBoleto.h"
#include "finance/boletos/Convenio.h"
#include "finance/boletos/TituloReceber.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/net/smtp.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/os/paths.h"
#include "platform/ui/classe_erro.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace boletos {

using namespace boleto;
namespace fs = std::filesystem;

namespace {
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// `acao` has to read on from "Tentativa de", as in "enviar SMS".
std::string suporte(const std::string& acao, const std::string& e) {
  return "Ação: Tentativa de " + acao + ".\r\rErro: " + e +
         "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
}
// Binary mode keeps the PDF's bytes intact where text mode would translate line ends. A file that
// cannot be opened gives an empty string, not an exception.
std::string lerArquivo(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}
}  // namespace

namespace {
// The delivery; `resumo` closes it with the box saying what went out.
Reenvio entrega(AmbienteBoleto& a, const AmbienteReenvio& r, std::int64_t receber, bool resumo) {
  // Declared outside the try so that an exception caught at the end still returns the flags and
  // texts set before it.
  Reenvio out;
  auto espera = AbreEspera(a, "Selecionando dados da cobrança aguarde...");
  try {
    const DadosTitulo d = LeDadosTitulo(a.c, receber);
    // The re-send reuses the stored nosso número and never assigns one, so a receivable without it
    // stops here, before the component is touched.
    if (d.nossoNumero.empty()) {
      ui::showMessage("Nosso numero não encontrado no registro selecionado.", ui::Icon::Exclamation);
      return out;
    }
    espera->setMessage("Gerando boleto aguarde...");
    if (const Resultado k = BoletoConfereDadosCliente(a.c, d.cliente); !k.ok) {
      erro(k.mensagem);
      return out;
    }
    a.boleto->ListadeBoletos().Clear();
    // Both checks run before either result is looked at; when both fail, only the beneficiary's
    // message is shown.
    const Resultado ced =
        BoletoPassaDadosCedente(a.c, *a.boleto, a.fc.get(), d.convenio, a.caminhoPadrao, a.telefoneEmpresa);
    const Resultado rec = BoletoConfereDadosContaReceber(a.c, d.controle, rtl::toIsoText(a.agora().date));
    if (!ced.ok || !rec.ok) {
      erro(!ced.ok ? ced.mensagem : rec.mensagem);
      return out;
    }
    // `t` refers to the title held in the component's list, and the bar code, the digitable line
    // and the mail text read it further down. Emptying the list before then would leave the
    // reference dangling.
    TRUDaTitulo& t = MontaTitulo(*a.boleto, d, Finalidade::Reenvio, a.agora().date);
    const std::string empresa = lib::PrimeiraLetraMaiuscula(rtl::Utf8Copy(a.empresa, 1, 20));
    out.arquivo = (fs::path(a.caminhoPadrao) / "Boleto" /
                   os::safeFileName(("Boleto " + empresa + " " + d.nossoNumero + ".pdf")))
                      .string();
    fs::create_directories(fs::path(out.arquivo).parent_path());
    // The name has to be set before GerarPDF runs. The path it returns replaces the planned one,
    // and the attachment is read from that path.
    a.fc->SetNomeArquivo(out.arquivo);
    a.fc->CalcularNomeArquivoPDFIndividual = false;
    out.arquivo = a.boleto->GerarPDF();
    out.pdf = true;
    // The digitable line is derived from the bar code, so the code is assembled first.
    const std::string codigo = a.boleto->Banco().BancoClass().MontarCodigoBarras(t);
    out.linhaDigitavel = a.boleto->Banco().BancoClass().MontarLinhaDigitavel(codigo, &t);
    const std::string vencimento = rtl::FormatDateTime("dd/mm/yyyy", d.vencimento);

    // The mail, in its own guard: a failure is reported and the SMS still goes.
    espera->setMessage("Enviando mensagem aguarde...");
    try {
      const empresa::ContaEnvio conta = empresa::ContaDeEnvio(a.c, r.contaPadrao);
      net::MailMessage m;
      m.from = conta.remetente;
      m.replyTo = conta.responder;
      m.fromName = lib::PrimeiraLetraMaiuscula(a.empresa);
      m.subject = "Boleto vencimento em " + vencimento;
      // An address that fails validation is left out without a message; the second address goes as
      // a copy whether or not the first was accepted.
      if (lib::ValidaEmail(d.email)) m.to.push_back(d.email);
      if (lib::ValidaEmail(d.email2)) m.cc.push_back(d.email2);
      const std::string sep = "\r\r";
      m.body = "Prezado usuario segue em anexo o boleto bancario no formato PDF ou utilize uma das duas opções "
               "abaixo." + sep + "Linha digitavel." + sep + out.linhaDigitavel + sep +
               "Chave PIX dinamica copia e cola." + sep + t.QrCode().emv + sep +
               "Suporte: fique por dentro dos dias, horários e formas de atendimento acessando o link abaixo." + sep +
               r.suporte + sep + "Conheça as principais funções que o Vorlen realiza acessando nosso site." + sep +
               r.site + sep + "Tambem não deixe de assistir os videos manuais em nosso canal do youtube." + sep +
               r.videos + sep + "Qualquer duvida estamos a disposição." + sep + "Atenciosamente equipe Vorlen." +
               sep + r.telefone1 + sep + r.telefone2;
      // The recipient sees the bare file name, not the folder it was saved in.
      m.attachments.push_back({fs::path(out.arquivo).filename().string(), lerArquivo(out.arquivo), "application/pdf"});
      // The lambda borrows `conta`, `m` and `r` by reference and the flag is set right after it,
      // so this call must wait for the send to end and let its exception reach the catch below.
      ui::EmSegundoPlano([&] { net::sendMail(conta.smtp, m, r.opcoesMail); });
      out.email = true;
    } catch (const std::exception& e) {
      out.erroEmail = e.what();
      // The shop sees the program's own text; the error's class and the server's reply go
      // to the program's error output for support.
      std::cerr << "[reenvio de cobrança] " << ui::ClasseDoErro(e) << ": " << e.what();
      if (const auto* t = dynamic_cast<const net::TransferError*>(&e))
        std::cerr << " (código " << t->code() << ", resposta \"" << t->reply() << "\")";
      std::cerr << "\n";
      erro("Ação: Tentativa de enviar e-mail.\r\rErro: " + out.erroEmail +
           "\r\rSolução: Leia com atenção esta mensagem e corrija o que esta errado, caso não consiga ou não seja "
           "tecnicamente possivel entre em contato com o suporte e informe a mensagem de erro completa.");
    }

    // "0" reports a fixed error, "1" sends, and any other value skips the SMS silently.
    if (r.mecanismoSMS == "0") {
      out.erroSMS = "Funcionalidade não implementada para o mecanismo = 0.";
      erro(suporte("enviar SMS", out.erroSMS));
    } else if (r.mecanismoSMS == "1") {
      espera->setMessage("Enviando SMS aguarde...");
      const std::string nome = lib::PrimeiraLetraMaiuscula(lib::RemoveAcentos(a.empresa));
      const std::string valor = " valor R$ " + d.total.display(2);
      // With `recorrente` empty the text names the installment, such as "Boleto parcela 2 de 5";
      // otherwise the count is left out.
      const std::string texto =
          d.recorrente.empty()
              ? nome + ": Boleto parcela " + d.numParcela + " de " + d.qtdParcela + " vencimento em " + vencimento +
                    " " + out.linhaDigitavel + valor
              : nome + ": Boleto vencimento em " + vencimento + " " + out.linhaDigitavel + valor;
      try {
        out.sms = lib::EnviaSMS(a.c, r.sms, std::to_string(d.cliente), "Boleto", "Vencimento em " + vencimento, texto,
                                "");
        // A false result and an exception both end in `erroSMS`, so one box below covers the two
        // cases.
        if (!out.sms) out.erroSMS = "o SMS não foi enviado a nenhum celular do cliente.";
      } catch (const std::exception& e) {
        out.erroSMS = e.what();
      }
      if (!out.sms) erro(suporte("enviar SMS", out.erroSMS));
    }
    if (!resumo) return out;
    // Success only for what went out; a failure was reported above and is named again.
    espera->setMessage("Cobrança reenviado com sucesso...");
    // The SMS counts only under mechanism "1"; with any other value the mail alone decides which
    // box appears.
    if (out.email && (out.sms || r.mecanismoSMS != "1"))
      ui::showMessage("Cobrança reenviada com sucesso.");
    else
      ui::showMessage("A cobrança não foi reenviada por completo:" +
                          std::string(out.email ? "" : "\r- o e-mail não foi enviado.") +
                          std::string(r.mecanismoSMS == "1" && !out.sms ? "\r- o SMS não foi enviado." : ""),
                      ui::Icon::Exclamation);
  } catch (const std::exception& e) {
    erro(suporte("reenviar cobrança", e.what()));
  }
  return out;
}
}  // namespace

// Answering No returns a default Reenvio, with every flag false and every text empty.
Reenvio ReenviaCobranca(AmbienteBoleto& a, const AmbienteReenvio& r, std::int64_t receber) {
  if (!ui::confirm("Deseja reenviar a cobrança do registro selecionado?")) return {};
  return entrega(a, r, receber, true);
}

Reenvio EntregaCobranca(AmbienteBoleto& a, const AmbienteReenvio& r, std::int64_t receber) {
  return entrega(a, r, receber, false);
}

}  // namespace boletos
