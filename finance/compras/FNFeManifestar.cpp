/*
 * Sends a recipient's manifestation for an NF-e identified by its key. The type chosen in the
 * combo decides, through cbManifestacaoClick, whether a justification can be entered, and
 * BotaoManifestarClick looks the type up again before sending. That method runs its checks from
 * cheapest to costliest: the fields, then the database, then the user's confirmation, and only
 * then the component setup and the sending. The dialog closes only on an accepted event, with
 * manifestado set for the caller.
 */
#include "finance/compras/FNFeManifestar.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "finance/compras/NFeCompra.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "finance/compras/ServicosNFeCompra.h"
#include "lib/CertificadoFiscal.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "sales/fiscal/TelaFiscal.h"
#include "screens/TelaComum.h"

namespace compras {

// Applies the installation's settings and then the certificate to the component. The PIN prompt is
// passed as a callback, so the user is asked only if the certificate setup calls for it.
void PreparaNFeInstalacao(db::Connection& c, fiscal::TRUDaNFe& nfe) {
  vendas::fiscal::ConfiguraComponenteNFe(c, nfe);
  lib::ConfiguraCertificadoFiscal(
      c, nfe, [] { return ui::inputBox("Certificado Digital", "Informe o PIN do certificado digital A3."); });
}

}  // namespace compras

namespace {
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
}  // namespace

TF_NFeManifestar::TF_NFeManifestar(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_NFeManifestar");
  setWindowTitle("Realizar manifestação de NF-e");
  auto* f = new QFormLayout(this);
  EditChave = new QLineEdit(this);
  EditChave->setObjectName("EditChave");
  EditChave->setMaxLength(44);
  // Limits typing to digits, while the length limit above only caps it at 44; a shorter key is
  // still possible here and is left to RecusaChave.
  EditChave->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), EditChave));
  f->addRow("Chave da NF-e com 44 numeros", EditChave);
  cbManifestacao = new QComboBox(this);
  cbManifestacao->setObjectName("cbManifestacao");
  for (const auto& t : compras::TiposManifestacao()) cbManifestacao->addItem(t.texto);
  cbManifestacao->setCurrentIndex(0);
  f->addRow("Manifestação", cbManifestacao);
  EditJustificativa = new QLineEdit(this);
  EditJustificativa->setObjectName("EditJustificativa");
  EditJustificativa->setMaxLength(50);
  LabelJustificativa = new QLabel("Justificativa", this);
  f->addRow(LabelJustificativa, EditJustificativa);
  BotaoManifestar = new QPushButton("&Manifestar", this);
  BotaoManifestar->setObjectName("BotaoManifestar");
  BotaoManifestar->setAutoDefault(false);
  f->addRow(BotaoManifestar);
  // activated fires only when the user picks an entry, not when the index is set in code, which is
  // why the constructor calls cbManifestacaoClick itself at the end.
  connect(cbManifestacao, &QComboBox::activated, this, [this] { cbManifestacaoClick(); });
  connect(BotaoManifestar, &QPushButton::clicked, this, [this] { BotaoManifestarClick(); });
  acesso::CoresFoco(this);
  // The default setup step, held in a replaceable function so that the component can be prepared
  // differently without touching the save path.
  preparaNFe = [this](fiscal::TRUDaNFe& n) { compras::PreparaNFeInstalacao(conn_, n); };
  EditChave->clear();
  EditJustificativa->clear();
  cbManifestacaoClick();
}

void TF_NFeManifestar::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A key filled in before the dialog is shown sends the focus straight to the button; otherwise
  // typing starts in the key field.
  if (EditChave->text().isEmpty()) EditChave->setFocus();
  else BotaoManifestar->setFocus();
}

void TF_NFeManifestar::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F4) {
    ui::showMessage("Tecla bloqueada.", ui::Icon::Information, ui::kCaptionInfo);
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// A text that matches no type counts as needing no justification. The field is cleared as well as
// disabled, because the save reads its text regardless and would send one left from an earlier
// choice.
void TF_NFeManifestar::cbManifestacaoClick() {
  const auto* t = compras::TipoPorTexto(cbManifestacao->currentText().toStdString());
  const bool justifica = t && t->justifica;
  EditJustificativa->setEnabled(justifica);
  LabelJustificativa->setEnabled(justifica);
  if (!justifica) EditJustificativa->clear();
}

void TF_NFeManifestar::BotaoManifestarClick() {
  const std::string chave = EditChave->text().toStdString();
  if (const std::string r = compras::RecusaChave(chave); !r.empty()) {
    erro(r);
    EditChave->setFocus();
    return;
  }
  const auto* tipo = compras::TipoPorTexto(cbManifestacao->currentText().toStdString());
  if (!tipo) {
    erro("Indique qual manifestação deseja realizar.");
    cbManifestacao->setFocus();
    return;
  }
  const std::string justificativa = EditJustificativa->text().trimmed().toStdString();
  // Converted back to QString to count characters, not UTF-8 bytes: "não fiz compra" takes 15
  // bytes but is 14 characters, so it is refused. Surrounding spaces were already trimmed and do
  // not help reach the minimum.
  if (tipo->justifica && QString::fromStdString(justificativa).size() < 15) {
    erro("Voce deve preencher a justificativa, minimo de 15 caracteres.");
    EditJustificativa->setFocus();
    return;
  }
  compras::ResultadoManifestacao r;
  try {
    if (const std::string recusa = compras::RecusaManifestacao(conn_, chave, *tipo); !recusa.empty()) {
      erro(recusa);
      EditChave->setFocus();
      return;
    }
    if (!ui::confirm("Voce tem certeza que deseja realizar a manifestação dessa NF-e?")) return;
    fiscal::TRUDaNFe nfe;
    // A setup failure has its own handler, so its message appears alone and not as a failed
    // manifestation.
    try {
      preparaNFe(nfe);
    } catch (const std::exception& e) {
      erro(e.what());
      return;
    }
    const auto empresa = compras::LeEmpresaNFe(conn_);
    // The event goes off this thread under the wait screen; the record is written here.
    r = compras::Manifesta(conn_, nfe, empresa, {chave, justificativa, tipo, agora()});
  } catch (const std::exception& e) {
    ui::showError("realizar manifestação de NF-e", e.what());
    return;
  }
  // Not accepted covers two cases, told apart by the icon: information if the event was sent,
  // error if it never went out. Either way the dialog stays open.
  if (!r.aceito) {
    ui::showMessage(r.mensagem, r.enviado ? ui::Icon::Information : ui::Icon::Error);
    return;
  }
  // The event was accepted but its local record was not written. This only warns; the
  // manifestation still counts as done, so manifestado is set and the dialog closes.
  if (!r.gravado) ui::showMessage(r.mensagem, ui::Icon::Exclamation);
  ui::showMessage("Parabens manifestação realizada com sucesso.", ui::Icon::Information);
  manifestado = true;
  accept();
}
