/*
 * Builds the e-mail dialog, previews the message body and sends it over SMTP. The first show runs
 * FormShow, which previews the generated listing or falls back to the memo, and the radio buttons
 * switch between these two views later. Sending collects the fields into an Envio, has it checked,
 * resolves the account, picks the body by the radio choice and htmlCarregado_, and runs the
 * session on a worker thread while this thread polls its stage. The two attachment lists are
 * parallel, so whatever changes one must change the other at the same row. The dialog stays open
 * after a send, whether it worked or failed.
 */
#include "company/FEnvioOrcam.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <typeinfo>

#include "company/EnvioEmail.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/ui/classe_erro.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"

namespace {

QString q(const std::string& t) { return QString::fromStdString(t); }
std::string s(const QString& t) { return t.toStdString(); }

// The object name matters beyond styling: BotaoEnviarClick finds the refused field with findChild
// by that name, so it must match the field names that RecusaEnvio returns.
QLineEdit* campo(QWidget* pai, QGridLayout* g, int linha, const char* nome, const char* rotulo) {
  auto* l = new QLabel(QString::fromUtf8(rotulo), pai);
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  l->setBuddy(e);
  g->addWidget(l, linha, 0);
  g->addWidget(e, linha, 1);
  return e;
}

QPushButton* botao(QWidget* pai, const char* nome, const char* texto) {
  auto* b = new QPushButton(QString::fromUtf8(texto), pai);
  b->setObjectName(nome);
  // QDialog makes its push buttons auto-default, and Enter would then press one. Here Enter moves
  // to the next field instead, see keyPressEvent.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TF_EnvioOrcam::TF_EnvioOrcam(db::Connection& conn, std::function<empresa::ContaPadrao()> contaPadrao,
                             jobs::ContextoHTML html, QWidget* parent)
    : QDialog(parent), conn_(conn), contaPadrao_(std::move(contaPadrao)), html_(std::move(html)) {
  setObjectName("F_EnvioOrcam");
  setWindowTitle("Envio de e-mail");
  // Closing deletes the object, so it must be created with new, and the caller must not touch its
  // pointer or its fields after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* raiz = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  NomeReme = campo(this, g, 0, "NomeReme", "Seu Nome");
  EditEmail1 = campo(this, g, 1, "EditEmail1", "Email 1");
  EditEmail2 = campo(this, g, 2, "EditEmail2", "Email 2");
  EditAssunto = campo(this, g, 3, "EditAssunto", "Assunto");
  raiz->addLayout(g);

  RGTipoEmail = new QGroupBox(this);
  RGTipoEmail->setObjectName("RGTipoEmail");
  auto* rg = new QVBoxLayout(RGTipoEmail);
  RGTipoEmail0 = new QRadioButton(QString::fromUtf8("E-mail padrão gerado automaticamente pelo Vorlen"), RGTipoEmail);
  RGTipoEmail0->setObjectName("RGTipoEmail0");
  RGTipoEmail1 = new QRadioButton("Vou digitar a mensagem ou inserir um e-mail HTML pronto", RGTipoEmail);
  RGTipoEmail1->setObjectName("RGTipoEmail1");
  rg->addWidget(RGTipoEmail0);
  rg->addWidget(RGTipoEmail1);
  RGTipoEmail0->setChecked(true);
  raiz->addWidget(RGTipoEmail);

  auto* anexos = new QHBoxLayout;
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->hide();  // the paths; the user sees the names
  ListBox2 = new QListWidget(this);
  ListBox2->setObjectName("ListBox2");
  ListBox2->setMaximumHeight(80);
  ListBox2->installEventFilter(this);
  anexos->addWidget(ListBox1);
  anexos->addWidget(ListBox2);
  raiz->addLayout(anexos);

  MemoMensagem = new QPlainTextEdit(this);
  MemoMensagem->setObjectName("MemoMensagem");
  MemoMensagem->hide();
  WebBrowser1 = new QTextBrowser(this);
  WebBrowser1->setObjectName("WebBrowser1");
  WebBrowser1->setMinimumSize(620, 320);
  raiz->addWidget(MemoMensagem, 1);
  raiz->addWidget(WebBrowser1, 1);

  auto* botoes = new QHBoxLayout;
  BotaoAnexo = botao(this, "BotaoAnexo", "&Anexo");
  BotaoEmailHTML = botao(this, "BotaoEmailHTML", "&E-mail HTML");
  BotaoEmailHTML->hide();
  BotaoEnviar = botao(this, "BotaoEnviar", "&Enviar");
  BotaoSair = botao(this, "BotaoSair", "&Sair");
  for (auto* b : {BotaoAnexo, BotaoEmailHTML, BotaoEnviar, BotaoSair}) botoes->addWidget(b);
  raiz->addLayout(botoes);
  PanelStatus = new QLabel("Envio de e-mail", this);
  PanelStatus->setObjectName("PanelStatus");
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  // The bar's value is the stage number itself. On success it is set to the maximum, whichever
  // stage was reported last.
  ProgressBar1->setRange(0, 11);
  ProgressBar1->setValue(0);
  raiz->addWidget(PanelStatus);
  raiz->addWidget(ProgressBar1);

  escolheAnexos = [this] { return QFileDialog::getOpenFileNames(this); };
  escolheHTML = [this] {
    return QFileDialog::getOpenFileName(this, "Procura o arquivo HTML", {}, "Arquivos do tipo *.html (*.html)");
  };
  // The handlers hang on clicked, which setChecked does not emit, so RGTipoEmailClick can set the
  // buttons itself without being called again.
  connect(RGTipoEmail0, &QRadioButton::clicked, this, [this] { RGTipoEmailClick(0); });
  connect(RGTipoEmail1, &QRadioButton::clicked, this, [this] { RGTipoEmailClick(1); });
  connect(BotaoAnexo, &QPushButton::clicked, this, &TF_EnvioOrcam::BotaoAnexoClick);
  connect(BotaoEmailHTML, &QPushButton::clicked, this, &TF_EnvioOrcam::BotaoEmailHTMLClick);
  connect(BotaoEnviar, &QPushButton::clicked, this, &TF_EnvioOrcam::BotaoEnviarClick);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
  for (auto* e : {EditEmail1, EditEmail2})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { EditEmailExit(e); });
  // The field being typed in shows on the tooltip background.
  for (QWidget* w : std::initializer_list<QWidget*>{NomeReme, EditAssunto, EditEmail1, EditEmail2, MemoMensagem}) {
    w->setAutoFillBackground(true);
    w->installEventFilter(this);
  }
}

// Serves both the preview and the sending, and generates the listing anew each time, so the sent
// body reflects the data at the moment of sending.
std::string TF_EnvioOrcam::geraHTML() {
  return jobs::RetornaHTMLDocumento(conn_, s(Documento), s(Numero), html_);
}

void TF_EnvioOrcam::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A dialog can receive several show events, for example after being hidden. The flag keeps later
  // ones from regenerating the preview and moving the focus.
  if (!mostrado_) {
    mostrado_ = true;
    FormShow();
  }
}

// Runs on the first show and again when choice 0 is picked. When the caller has already checked
// choice 1 for an existing document, neither branch applies and just the focus is set. The focus
// line comes last because RGTipoEmailClick(1) puts the focus on the memo.
void TF_EnvioOrcam::FormShow() {
  if (Documento.isEmpty()) {
    // Nothing to list: the message is the memo.
    RGTipoEmail0->setEnabled(false);
    RGTipoEmail1->setChecked(true);
    RGTipoEmailClick(1);
  } else if (RGTipoEmail0->isChecked()) {
    // A failed listing is reported and the dialog stays usable: the user can still switch to the
    // memo.
    try {
      WebBrowser1->setHtml(q(geraHTML()));
    } catch (const std::exception& e) {
      ui::showError("gerar a listagem do documento " + s(Documento) + " " + s(Numero), e.what());
    }
  }
  NomeReme->setFocus();
}

// Sets the radio button itself, so it also works when called from code and not by a click. Choice
// 0 calls FormShow, which calls back with 1 when there is no document; the recursion ends there,
// since choice 1 does not call FormShow.
void TF_EnvioOrcam::RGTipoEmailClick(int indice) {
  if (indice == 0) {
    RGTipoEmail0->setChecked(true);
    MemoMensagem->hide();
    WebBrowser1->show();
    BotaoEmailHTML->hide();
    // Returning to the listing forgets the loaded file, so a later choice 1 sends the memo as
    // plain text until a file is loaded again. Clicking choice 1 keeps the flag, which lets the
    // user edit the loaded HTML in the memo and still send it as HTML.
    htmlCarregado_ = false;
    FormShow();
  } else {
    RGTipoEmail1->setChecked(true);
    WebBrowser1->hide();
    MemoMensagem->show();
    MemoMensagem->setFocus();
    BotaoEmailHTML->show();
  }
}

// A cancelled file dialog yields an empty list and adds nothing. The same file chosen twice is
// listed twice.
void TF_EnvioOrcam::BotaoAnexoClick() {
  for (const QString& f : escolheAnexos()) {
    ListBox1->addItem(f);
    ListBox2->addItem(QFileInfo(f).fileName());
  }
}

void TF_EnvioOrcam::BotaoEmailHTMLClick() {
  const QString f = escolheHTML();
  if (f.isEmpty()) return;
  QFile arq(f);
  if (!arq.open(QIODevice::ReadOnly)) {
    ui::showError("abrir o arquivo HTML " + s(f), s(arq.errorString()));
    return;
  }
  // The memo holds the HTML source, and that is what gets sent; the browser just renders it. The
  // file's bytes are read as UTF-8.
  MemoMensagem->setPlainText(QString::fromUtf8(arq.readAll()));
  WebBrowser1->setHtml(MemoMensagem->toPlainText());
  MemoMensagem->hide();
  WebBrowser1->show();
  htmlCarregado_ = true;
}

void TF_EnvioOrcam::ExcluiAnexoSelecionado() {
  // currentRow is -1 when no name is selected. takeItem hands the item over to the caller, hence
  // the delete, and the same row goes from both lists to keep names and paths aligned.
  const int i = ListBox2->currentRow();
  if (i < 0) return;
  if (!ui::confirm("Confirma excluir o anexo selecionado?")) return;
  delete ListBox2->takeItem(i);
  delete ListBox1->takeItem(i);
}

void TF_EnvioOrcam::EditEmailExit(QLineEdit* e) {
  const std::string t = s(e->text());
  // A text that RemoveMascara reduces to nothing counts as blank and passes here, so the user can
  // leave an address field empty. Whether the message can go without it is decided by RecusaEnvio
  // on sending.
  if (lib::RemoveMascara(t).empty() || lib::ValidaEmail(t)) return;
  ui::showMessage("E-mail inválido, tente novamente.", ui::Icon::Error);
  e->setFocus();
  e->selectAll();
}

void TF_EnvioOrcam::BotaoEnviarClick() {
  empresa::Envio envio{s(NomeReme->text()), s(EditEmail1->text()), s(EditEmail2->text()), s(EditAssunto->text()),
                       {}, {}, {}};
  // The check comes before the wait window and any network work. A refusal carries the message and
  // the name of the field, which gets the focus with its text selected.
  if (const auto r = empresa::RecusaEnvio(envio)) {
    ui::showMessage(r->mensagem, ui::Icon::Error);
    if (auto* e = findChild<QLineEdit*>(q(r->campo))) {
      e->setFocus();
      e->selectAll();
    }
    return;
  }
  auto espera = ui::openWait("Enviando mensagem aguarde...");
  ProgressBar1->setValue(1);
  const auto& etapas = empresa::EtapasEnvio();
  // Stages count from 1 and the list of texts from 0: stage 3 puts the bar at 3 and shows
  // etapas[2]. Zero means that nothing has been reported yet. A stage number must not exceed the
  // size of the list.
  auto mostraEtapa = [&](int n) {
    if (n < 1) return;
    ProgressBar1->setValue(n);
    PanelStatus->setText(q(etapas[static_cast<std::size_t>(n - 1)]));
  };
  try {
    // The default account is asked for on each press, so settings changed while the dialog is open
    // take effect.
    const empresa::ContaEnvio conta = empresa::ContaDeEnvio(conn_, contaPadrao_());
    if (RGTipoEmail0->isChecked()) {
      envio.html = geraHTML();
      // The generated HTML also replaces whatever the memo held.
      MemoMensagem->setPlainText(q(envio.html));
    } else if (htmlCarregado_) {
      envio.html = s(MemoMensagem->toPlainText());
    } else {
      envio.texto = s(MemoMensagem->toPlainText());
    }
    for (int i = 0; i < ListBox1->count(); ++i) envio.anexos.push_back(s(ListBox1->item(i)->text()));
    const net::MailMessage m = empresa::MensagemEnvio(conta, envio);
    // The SMTP session runs off the user-interface thread; the stages show as it goes.
    std::atomic<int> etapa{0};
    // The worker uses conta, m and etapa by reference. That holds because the future of std::async
    // waits for the worker when destroyed, and it is declared after them, so it goes first even on
    // an exception. The worker touches no widget; it just stores the stage in the atomic.
    auto envia = std::async(std::launch::async, [&] {
      empresa::EnviaMensagem(conta, m, [&etapa](int n) { etapa = n; }, opcoesEnvio);
    });
    // Wakes every 50 ms to show the stage and handle pending events, so the window keeps
    // repainting during a slow session.
    while (envia.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      mostraEtapa(etapa);
      ui::service().processEvents();
    }
    // The worker may have advanced between the last poll and its end, so the stage is shown once
    // more. get() then rethrows a failure of the worker on this thread, into the catch below.
    mostraEtapa(etapa);
    envia.get();
  } catch (const std::exception& e) {
    PanelStatus->setText(QString::fromUtf8("Erro ao enviar e-mail."));
    // The wait is released before the message; otherwise it would last until the method returns.
    espera.reset();
    ui::showMessage("Ação: Tentativa de enviar e-mail.\r\rClasse do erro: " + ui::ClasseDoErro(e) + "\r\r" + e.what() +
                        "\r\r" + "Solução: Leia com atenção esta mensagem e corrija o que esta errado, caso não " +
                        "consiga ou não seja tecnicamente possivel " +
                        "entre em contato com o suporte e informe a mensagem de erro completa.",
                    ui::Icon::Error);
    return;
  }
  ProgressBar1->setValue(ProgressBar1->maximum());
  PanelStatus->setText(QString::fromUtf8("E-Mail enviado com sucesso."));
  espera.reset();
  ui::showMessage("E-Mail enviado com sucesso.", ui::Icon::Information, ui::kCaptionInfo);
}

// Escape goes through the exit button, so both ways out take the same path. Enter advances to the
// next field, except in the memo, where it belongs to the text.
void TF_EnvioOrcam::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    BotaoSair->click();
    return;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !MemoMensagem->hasFocus()) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool TF_EnvioOrcam::eventFilter(QObject* o, QEvent* e) {
  // The attachment list shares this filter for its Delete key alone and keeps its colours. Focus
  // events are still passed on after the repaint.
  if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) && o != ListBox2) {
    if (auto* w = qobject_cast<QWidget*>(o)) {
      QPalette p = w->palette();
      p.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? QApplication::palette().color(QPalette::ToolTipBase)
                                                              : QApplication::palette().color(QPalette::Base));
      w->setPalette(p);
    }
  }
  if (o == ListBox2 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    ExcluiAnexoSelecionado();
    // Returning true consumes the key, so the list does not process it as well.
    return true;
  }
  return QDialog::eventFilter(o, e);
}

namespace empresa {

void registraTelaEnvioEmail(db::Connection& conn, std::function<ContaPadrao()> contaPadrao,
                            std::function<jobs::ContextoHTML()> html) {
  // The connection is captured by reference and must outlive the registration. html() runs for
  // each dialog created, while contaPadrao is handed over as a function and called on sending.
  ui::registerScreen("TF_EnvioOrcam", [&conn, contaPadrao, html](QWidget* p) {
    return new TF_EnvioOrcam(conn, contaPadrao, html(), p);
  });
}

}  // namespace empresa
