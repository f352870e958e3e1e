/*
 * Prepares and shows the shared e-mail dialog for one complementary note, and builds the note's
 * plain-text listing that becomes the message body. EnviaEmailCompl checks the right, reads the
 * note with its supplier and salesperson, fills the dialog's fields by object name, gathers the
 * attachments and then hands the dialog to the user. MensagemEmailCompl supplies the body and can
 * be called alone, since it depends on the database and the company name passed in. What is sent
 * is decided in the dialog, not here.
 */
#include "finance/compl/EmailCompl.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "access/Permissao.h"
#include "finance/compl/ImpressaoCompl.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/report/pdf.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/fiscal/EmailVenda.h"

namespace complementar {

namespace fs = std::filesystem;

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Answers an empty list when the note does not exist, so a caller gets an empty body and no
// exception for a missing note.
std::vector<std::string> MensagemEmailCompl(db::Connection& c, const std::string& numero, const std::string& empresa) {
  using lib::AlinhaDireita;
  using lib::AlinhaEsquerda;
  const auto n = c.query("SELECT tcompl.Valor, tcompl.Desconto, tcompl.Total, tcompl.Obs, tforn.Nome FROM tcompl LEFT JOIN "
                         "tforn ON tforn.Controle = tcompl.Destinatario WHERE tcompl.Documento = 'CPT' AND "
                         "tcompl.Numero = :pN",
                         {{"pN", numero}});
  if (n.empty()) return {};
  // The columns are 10, 43, 3 and 8 characters wide with one space between them. The first three
  // therefore end at 10 + 1 + 43 + 1 + 3 = 58, the width used further down to right-align the
  // labels of the totals, which puts the amounts under the "Valor" column. Change a width here and
  // in the item lines, and that 58 has to follow.
  std::vector<std::string> l{empresa, "Relatorio de Nota Complementar Numero: " + numero, "Para: " + n[0]["Nome"].asString(),
                             "",
                             AlinhaEsquerda("Controle", 10) + " " + AlinhaEsquerda("Descrição dos Items", 43) + " " +
                                 AlinhaEsquerda("Qtd", 3) + " " + AlinhaEsquerda("   Valor", 8),
                             ""};
  for (const auto& i : c.query("SELECT NumMaterial, Produto, Quantidade, Total FROM titemcompl WHERE Documento = 'CPT' "
                               "AND Numero = :pN ORDER BY NumItem",
                               {{"pN", numero}}))
    l.push_back(AlinhaEsquerda(i["NumMaterial"].asString(), 10) + " " +
                AlinhaEsquerda(rtl::Utf8Copy(i["Produto"].asString(), 1, 43), 43) + " " +
                AlinhaEsquerda(i["Quantidade"].asDecimal().shortest(), 3) + " " +
                AlinhaEsquerda(i["Total"].asDecimal().display(2), 8));
  l.push_back("");
  for (const auto& [rotulo, campo] : {std::pair{"Sub. Total:", "Valor"}, std::pair{"Desconto:", "Desconto"},
                                      std::pair{"Total:", "Total"}})
    l.push_back(AlinhaDireita(rotulo, 58) + " " + AlinhaEsquerda("R$ " + n[0][campo].asDecimal().display(2), 8));
  l.push_back("");
  l.push_back(n[0]["Obs"].asString());
  return l;
}

// True means that the dialog was shown, not that a message went out: the result of the dialog is
// not looked at. A note that is gone answers false without a message.
bool EnviaEmailCompl(db::Connection& c, const PedidoEmailCompl& p, QWidget* pai) {
  if (!VerificaPermissao(c, "Botao E-mail", "TF_Complementar")) return false;
  const auto v = c.query("SELECT tcompl.NumFiscal, tforn.Email, tvend.Nome AS Nome_1 FROM tcompl LEFT JOIN tforn ON "
                         "tforn.Controle = tcompl.Destinatario LEFT JOIN tvend ON tvend.Controle = tcompl.Vendedor WHERE "
                         "tcompl.Documento = 'CPT' AND tcompl.Numero = :pN",
                         {{"pN", p.numero}});
  if (v.empty()) return false;
  QWidget* w = ui::createScreen("TF_EnvioOrcam", pai);
  auto* d = qobject_cast<QDialog*>(w);
  if (!d) {
    delete w;
    ui::showMessage("Envio de e-mail não disponível nesta versão.", ui::Icon::Information);
    return false;
  }
  std::vector<fs::path> anexos;
  try {
    auto espera = ui::openWait("Construindo mensagem aguarde...");
    w->setProperty("Documento", q("CPT"));
    w->setProperty("Numero", q(p.numero));
    // A field the dialog does not have is skipped, so a renamed control loses its text silently.
    const auto poe = [w](const char* nome, const std::string& texto) {
      if (auto* e = w->findChild<QLineEdit*>(nome)) e->setText(q(texto));
    };
    poe("NomeReme", lib::PrimeiraLetraMaiuscula(v[0]["Nome_1"].asString()));
    // An invalid address leaves the field as the dialog created it, for the user to fill in.
    if (lib::ValidaEmail(v[0]["Email"].asString())) poe("EditEmail1", v[0]["Email"].asString());
    const auto e = c.query("SELECT Empresa FROM tempresa ORDER BY Controle LIMIT 1");
    const std::string empresa = e.empty() ? std::string() : e[0]["Empresa"].asString();
    poe("EditAssunto", (v[0]["NumFiscal"].isNull() ? "Relatorio " : "NF-Eletronica ") + lib::PrimeiraLetraMaiuscula(empresa));
    if (auto* m = w->findChild<QPlainTextEdit*>("MemoMensagem")) {
      QStringList linhas;
      for (const auto& l : MensagemEmailCompl(c, p.numero, empresa)) linhas << q(l);
      m->setPlainText(linhas.join('\n'));
    }
    // The DANFE and the XML of the note's NF-e, then its printed form.
    anexos = vendas::fiscal::AnexosFiscaisVenda(c, "CPT", p.numero, p.pasta);
    if (auto f = FormularioCompl(c, p.numero, false, p.agora)) {
      const fs::path pdf = p.pasta / "Temp" / ("CPT " + p.numero + ".pdf");
      fs::create_directories(pdf.parent_path());
      report::writePdf(*f, q(pdf.string()));
      if (fs::is_regular_file(pdf)) anexos.push_back(pdf);
    }
  } catch (const std::exception& x) {
    delete w;
    ui::showError("preparar o e-mail da nota complementar", x.what());
    return false;
  }
  // Full paths go to ListBox1 and bare file names to ListBox2 in the same order, so row i of both
  // lists stands for the same attachment.
  for (const auto& f : anexos) {
    if (auto* l = w->findChild<QListWidget*>("ListBox1")) l->addItem(q(f.string()));
    if (auto* l = w->findChild<QListWidget*>("ListBox2")) l->addItem(q(f.filename().string()));
  }
  if (p.mostra)
    p.mostra(*d);
  else
    d->exec();
  return true;
}

}  // namespace complementar
