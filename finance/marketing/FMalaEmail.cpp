/*
 * Dialog that sends one e-mail campaign to its customers, one message at a time. When first shown
 * it previews the body made for the first recipient; the user may keep that automatic body, type a
 * message or load an HTML file, and add attachments. BotaoEnviarClick checks the fields, the
 * account and the files, then goes through the recipients, sending each message through envia and
 * logging the outcome. Parametros chooses the campaign and must be set before the dialog is shown.
 * The sending itself runs on another thread, while widgets and the database connection are used
 * only on the dialog's.
 */
#include "finance/marketing/FMalaEmail.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <future>

#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"

namespace {

QString q(const std::string& t) { return QString::fromStdString(t); }
std::string s(const QString& t) { return t.toStdString(); }

QPushButton* botao(QWidget* pai, const char* nome, const char* texto, const char* dica) {
  auto* b = new QPushButton(QString::fromUtf8(texto), pai);
  b->setObjectName(nome);
  b->setToolTip(QString::fromUtf8(dica));
  // A QDialog makes its buttons auto-default, and Enter would then press one; here keyPressEvent
  // uses Enter to move to the next field.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TF_MalaEmail::TF_MalaEmail(db::Connection& conn, marketing::ContextoMala contexto, QWidget* parent)
    : QDialog(parent), conn_(conn), ctx_(std::move(contexto)) {
  setObjectName("F_MalaEmail");
  setWindowTitle("Envio de mala direta por E-mail");
  // Closing deletes the dialog, so it must be created with new and not used after it closes.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* raiz = new QVBoxLayout(this);
  PanelStatus = new QLabel("Envio de e-mail", this);
  PanelStatus->setObjectName("PanelStatus");
  PanelStatus->setAlignment(Qt::AlignCenter);
  raiz->addWidget(PanelStatus);

  auto* g = new QGridLayout;
  const auto campo = [&](int linha, const char* nome, const char* rotulo) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    auto* l = new QLabel(rotulo, this);
    l->setBuddy(e);
    g->addWidget(l, linha, 0);
    g->addWidget(e, linha, 1);
    return e;
  };
  EditRemetente = campo(0, "EditRemetente", "Remetente");
  EditAssunto = campo(1, "EditAssunto", "Assunto");
  EditDestinatarios = campo(2, "EditDestinatarios", "Destinatarios");
  EditDestinatarios->setReadOnly(true);
  raiz->addLayout(g);

  auto* grupo = new QGroupBox(this);
  grupo->setObjectName("RGTipoEmail");
  auto* rg = new QVBoxLayout(grupo);
  RGTipoEmail0 = new QRadioButton(QString::fromUtf8("E-mail padrão gerado automaticamente pelo Vorlen"), grupo);
  RGTipoEmail1 = new QRadioButton("Vou digitar a mensagem ou inserir um e-mail HTML pronto", grupo);
  RGTipoEmail0->setObjectName("RGTipoEmail0");
  RGTipoEmail1->setObjectName("RGTipoEmail1");
  RGTipoEmail0->setChecked(true);
  rg->addWidget(RGTipoEmail0);
  rg->addWidget(RGTipoEmail1);
  raiz->addWidget(grupo);

  CheckBoxNaoReenviar = new QCheckBox(
      QString::fromUtf8("Não Reenviar duplicado para clientes que ja receberam com sucesso esta mesma mala direta nesta "
                        "mesma data"),
      this);
  CheckBoxNaoReenviar->setObjectName("CheckBoxNaoReenviar");
  CheckBoxNaoReenviar->setChecked(true);
  raiz->addWidget(CheckBoxNaoReenviar);

  auto* anexos = new QHBoxLayout;
  // Row i of ListBox1 is the path of the name in row i of ListBox2. Every add or removal must
  // touch both, since the user sees the names but the sending reads the paths.
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setEnabled(false);
  ListBox1->hide();  // the full paths, behind the names
  ListBox2 = new QListWidget(this);
  ListBox2->setObjectName("ListBox2");
  ListBox2->setMaximumHeight(48);
  ListBox2->installEventFilter(this);
  anexos->addWidget(ListBox1);
  anexos->addWidget(ListBox2);
  raiz->addLayout(anexos);

  WebBrowser1 = new QTextBrowser(this);
  WebBrowser1->setObjectName("WebBrowser1");
  WebBrowser1->setMinimumSize(640, 280);
  MemoMensagem = new QPlainTextEdit(this);
  MemoMensagem->setObjectName("MemoMensagem");
  MemoMensagem->hide();
  raiz->addWidget(WebBrowser1, 1);
  raiz->addWidget(MemoMensagem, 1);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 11);
  ProgressBar1->setValue(0);
  raiz->addWidget(ProgressBar1);

  auto* botoes = new QHBoxLayout;
  BotaoEmailHTML = botao(this, "BotaoEmailHTML", "&E-mail HTML",
                         "Procura o arquivo HTML que sera enviado como mensagem de e-mail pronta");
  BotaoEmailHTML->hide();
  BotaoAnexo = botao(this, "BotaoAnexo", "&Anexo", "Procura o anexo que sera enviado junto com o e-mail");
  BotaoEnviar = botao(this, "BotaoEnviar", "&Enviar", "Envia o e-mail");
  BotaoSair = botao(this, "BotaoSair", "&Sair", "Sair");
  for (auto* b : {BotaoEmailHTML, BotaoAnexo, BotaoEnviar, BotaoSair}) botoes->addWidget(b);
  raiz->addLayout(botoes);

  raiz->setSizeConstraint(QLayout::SetMinimumSize);
  resize(720, 720);
  // The click handlers call these two members instead of QFileDialog. An empty answer means that
  // nothing was chosen.
  escolheAnexos = [this] {
    return QFileDialog::getOpenFileNames(this, "Procura anexo", {}, "Todos os tipos de arquivos *.* (*)");
  };
  escolheHTML = [this] {
    return QFileDialog::getOpenFileName(this, "Procura o arquivo HTML", {}, "Arquivos do tipo *.html (*.html)");
  };
  // Wired to clicked, not toggled, so the setChecked calls inside RGTipoEmailClick do not call it
  // again.
  connect(RGTipoEmail0, &QRadioButton::clicked, this, [this] { RGTipoEmailClick(0); });
  connect(RGTipoEmail1, &QRadioButton::clicked, this, [this] { RGTipoEmailClick(1); });
  connect(BotaoEmailHTML, &QPushButton::clicked, this, &TF_MalaEmail::BotaoEmailHTMLClick);
  connect(BotaoAnexo, &QPushButton::clicked, this, &TF_MalaEmail::BotaoAnexoClick);
  connect(BotaoEnviar, &QPushButton::clicked, this, &TF_MalaEmail::BotaoEnviarClick);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
  for (QWidget* w : std::initializer_list<QWidget*>{EditRemetente, EditAssunto}) {
    w->setAutoFillBackground(true);
    w->installEventFilter(this);
  }
}

void TF_MalaEmail::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A dialog can get several show events, for instance when hidden and shown again; the flag keeps
  // the preview from being rebuilt and the subject from being overwritten each time.
  if (!mostrado_) {
    mostrado_ = true;
    FormShow();
  }
}

// Builds the preview from the first recipient alone; with no recipient the browser is left blank.
// It also runs when the user goes back to the automatic body. A failure is shown but does not skip
// the logo step below.
void TF_MalaEmail::FormShow() {
  try {
    const auto primeiro = marketing::DestinatariosEmail(conn_, Parametros.controle, true);
    if (!primeiro.empty()) {
      const auto corpo = marketing::GeraCorpoMala(conn_, Parametros, primeiro[0].controle, ctx_.agora().date, ctx_.html);
      if (!corpo.assunto.empty()) EditAssunto->setText(q(corpo.assunto));
      WebBrowser1->setHtml(q(corpo.html));
    } else {
      WebBrowser1->clear();
    }
  } catch (const std::exception& e) {
    ui::showError("gerar a previa da mala direta", e.what());
  }
  // The bodies show the company's logo from where it is published.
  try {
    // The test is done in SQL so that the image itself is not fetched. A NULL or zero-length logo
    // gives 0, which leads to the request to register one, as does an empty table.
    const auto r = conn_.query("SELECT Logotipo IS NOT NULL AND LENGTH(Logotipo) > 0 AS Tem FROM tempresa "
                               "ORDER BY Controle LIMIT 1");
    if (r.empty() || r[0]["Tem"].asString() != "1")
      ui::showMessage("Cadastre seu logotipo em Dados de sua Empresa.", ui::Icon::Information, ui::kCaptionInfo);
    else if (ctx_.publicaLogotipo)
      ctx_.publicaLogotipo();
  } catch (const std::exception&) {
    // The preview and the sending go on without the logo.
  }
}

void TF_MalaEmail::RGTipoEmailClick(int item) {
  if (item == 0) {
    RGTipoEmail0->setChecked(true);
    MemoMensagem->hide();
    WebBrowser1->show();
    BotaoEmailHTML->hide();
    // Forgets a loaded file, and FormShow puts the automatic preview back in the browser. Choosing
    // item 1 leaves the flag alone, so a file loaded before still goes out as HTML.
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

void TF_MalaEmail::BotaoEmailHTMLClick() {
  const QString f = escolheHTML();
  if (f.isEmpty()) return;
  QFile arq(f);
  if (!arq.open(QIODevice::ReadOnly)) {
    ui::showError("abrir o arquivo HTML " + s(f), s(arq.errorString()));
    return;
  }
  // The memo, though hidden, holds the text that is sent; the browser only displays it.
  MemoMensagem->setPlainText(QString::fromUtf8(arq.readAll()));
  WebBrowser1->setHtml(MemoMensagem->toPlainText());
  MemoMensagem->hide();
  WebBrowser1->show();
  // Makes the sending put the memo's text in `html` rather than in `texto`.
  htmlCarregado_ = true;
}

void TF_MalaEmail::BotaoAnexoClick() {
  for (const QString& f : escolheAnexos()) {
    ListBox1->addItem(f);
    ListBox2->addItem(QFileInfo(f).fileName());
  }
}

void TF_MalaEmail::ExcluiAnexoSelecionado() {
  const int i = ListBox2->currentRow();
  if (i < 0) return;
  if (!ui::confirm("Confirma excluir o anexo selecionado?")) return;
  // takeItem hands the item over to the caller, so it has to be deleted here. The same row leaves
  // both lists to keep them aligned.
  delete ListBox2->takeItem(i);
  delete ListBox1->takeItem(i);
}

void TF_MalaEmail::mostraEtapa(int n) {
  // Stages count from 1 and 0 means none reported yet; stage 1 shows etapas[0].
  if (n < 1) return;
  const auto& etapas = empresa::EtapasEnvio();
  ProgressBar1->setValue(n);
  PanelStatus->setText(q(etapas[static_cast<std::size_t>(n - 1)]));
}

// Sends one message and answers the reason of failure, empty on success. The transfer runs on its
// own thread while this one wakes every 20 ms to show the stage and process events, so the window
// keeps responding. Only the atomic `etapa` carries progress across. `m` and `etapa` are declared
// before `fim`, whose destructor waits for the thread, so they outlive its use of them even if the
// loop throws.
std::string TF_MalaEmail::envia(const empresa::ContaEnvio& conta, const empresa::Envio& envio) {
  try {
    const net::MailMessage m = empresa::MensagemEnvio(conta, envio);
    std::atomic<int> etapa{0};
    auto fim = std::async(std::launch::async, [&] {
      empresa::EnviaMensagem(conta, m, [&etapa](int n) { etapa = n; }, ctx_.opcoesEmail);
    });
    while (fim.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
      mostraEtapa(etapa);
      ui::service().processEvents();
    }
    // The stage may have moved on between the last look and the end of the thread.
    mostraEtapa(etapa);
    // Rethrows here whatever the sending threw on its thread, which leads to the catch below.
    fim.get();
    PanelStatus->setText(QString::fromUtf8("E-Mail enviado com sucesso."));
    return {};
  } catch (const std::exception& e) {
    PanelStatus->setText(QString::fromUtf8("Erro ao enviar e-mail."));
    const std::string motivo = e.what();
    // An exception without text still needs a reason, because the caller takes an empty answer as
    // success.
    return motivo.empty() ? std::string("Erro no envio") : motivo;
  }
}

void TF_MalaEmail::BotaoEnviarClick() {
  // Focuses the refused field and colours it; the colour stays until the field loses focus, when
  // eventFilter restores it.
  const auto destaca = [](QLineEdit* e) {
    e->setFocus();
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    e->setPalette(p);
  };
  // Lengths are in characters, not bytes: "Ação" is 4 characters but 6 bytes, so counting bytes
  // would let it through the subject's minimum of 6 below.
  if (rtl::Utf8Length(s(EditRemetente->text())) < 3) {
    ui::showMessage("Remetente inválido, tente novamente.", ui::Icon::Error);
    return destaca(EditRemetente);
  }
  if (rtl::Utf8Length(s(EditAssunto->text())) < 6) {
    ui::showMessage("Assunto inválido, tente novamente.", ui::Icon::Error);
    return destaca(EditAssunto);
  }
  const std::string nomeMala = marketing::NomeMala(Parametros.tipo);
  empresa::ContaEnvio conta;
  try {
    const auto p = conn_.query("SELECT Padrao FROM tconfigemail LIMIT 1");
    // Only a row with Padrao "N" counts as the company's own account. With no row, or any other
    // value, the default account is assumed and a promotional campaign is refused.
    const bool propria = !p.empty() && p[0]["Padrao"].asString() == "N";
    if (Parametros.tipo == marketing::MalaPromocao && !propria) {
      ui::showMessage("Mala direta promocional não é permitida utilizando SMTP padrão do Vorlen.", ui::Icon::Error);
      return;
    }
    conta = empresa::ContaDeEnvio(conn_, ctx_.contaPadrao);
  } catch (const std::exception& e) {
    ui::showError("configurar a conta de e-mail", e.what());
    return;
  }
  // The files are read before anything is sent, so a missing one stops the campaign whole.
  std::vector<std::string> anexos;
  for (int i = 0; i < ListBox1->count(); ++i) {
    const std::string caminho = s(ListBox1->item(i)->text());
    if (!QFileInfo(q(caminho)).isReadable()) {
      ui::showError("anexar o arquivo " + caminho, "Não foi possível ler o anexo " + caminho);
      return;
    }
    anexos.push_back(caminho);
  }
  auto espera = ui::openWait("Consultando dados aguarde...");
  Resultado r;
  try {
    const auto destinatarios = marketing::DestinatariosEmail(conn_, Parametros.controle);
    r.semEmail = marketing::ClientesSemEmail(conn_, Parametros.controle);
    espera->setProgress(0, static_cast<int>(destinatarios.size()));
    const std::string obs = marketing::ObsMala(Parametros);
    // Taken once, so a run that passes midnight keeps one date for the duplicate check and for the
    // bodies.
    const rtl::Date hoje = ctx_.agora().date;
    int n = 0;
    for (const auto& d : destinatarios) {
      // Called for sent, failed and skipped recipients alike, so the bar reaches its end.
      const auto passo = [&] { espera->setProgress(++n, static_cast<int>(destinatarios.size())); };
      // Asked before the body is built, so a customer who already received this campaign today
      // costs no more than this query.
      if (CheckBoxNaoReenviar->isChecked() && marketing::JaRecebeuEmail(conn_, nomeMala, d.controle, hoje)) {
        ++r.ignorados;
        passo();
        continue;
      }
      espera->setMessage("Enviando e-mail para " + d.nome + " aguarde...");
      ProgressBar1->setValue(1);
      marketing::CorpoMala corpo;
      bool manda = true;
      // The subject and either `html` or `texto` are filled in below, according to the kind of
      // message.
      empresa::Envio envio{s(EditRemetente->text()), d.email, d.email2, {}, {}, {}, anexos};
      if (RGTipoEmail0->isChecked()) {
        corpo = marketing::GeraCorpoMala(conn_, Parametros, d.controle, hoje, ctx_.html);
        // A maintenance body without items due on an active vehicle is not sent.
        manda = Parametros.tipo != marketing::MalaManutencao || !corpo.assunto.empty();
        // The body's own subject replaces what the field holds; when the body brings none, the
        // text in the field stands.
        if (!corpo.assunto.empty()) EditAssunto->setText(q(corpo.assunto));
        MemoMensagem->setPlainText(q(corpo.html));
        envio.html = corpo.html;
      } else if (htmlCarregado_) {
        envio.html = s(MemoMensagem->toPlainText());
      } else {
        envio.texto = s(MemoMensagem->toPlainText());
      }
      // Read only now, after an automatic body may have changed the field, so the message and the
      // log carry the same subject.
      envio.assunto = s(EditAssunto->text());
      if (manda) {
        // Empty means sent. The text decides the logged status, whether the log gets the
        // campaign's note or the reason, and which counter grows. One valid address of the two is
        // enough to try the sending.
        std::string falha;
        if (!lib::ValidaEmail(d.email) && !lib::ValidaEmail(d.email2))
          falha = "Nenhum e-mail valido no cadastro do cliente";  // not sent
        else
          falha = envia(conta, envio);
        // By now the message has been sent or has failed, so a log that cannot be written is
        // reported without stopping the run or changing the counts.
        try {
          marketing::RegistraEmail(conn_, falha.empty() ? "Sucesso" : "Erro", nomeMala, envio.assunto, d,
                                   falha.empty() ? obs : falha, ctx_.agora());
        } catch (const std::exception& e) {
          ui::showError("inserir o log em tmalaemailenviado", e.what());
        }
        ++(falha.empty() ? r.enviados : r.falhas);
      }
      // Logged as an entry of its own, even when the message was not sent. Only the automatic body
      // fills `corpo`, so typed and loaded messages never get here.
      if (!corpo.desativados.empty()) {
        try {
          marketing::RegistraEmail(conn_, "Desativado", nomeMala, corpo.desativados, d, obs, ctx_.agora());
        } catch (const std::exception& e) {
          ui::showError("inserir o log em tmalaemailenviado", e.what());
        }
      }
      passo();
      ui::service().processEvents();
    }
  } catch (const std::exception& e) {
    // An error outside the sending and the logs ends the run without the summary; messages already
    // sent and logged stay so. The wait window is released before the error box opens.
    espera.reset();
    ui::showError("enviar mala direta por e-mail", e.what());
    return;
  }
  espera.reset();
  const std::string contagem = "\r\rEnviados: " + std::to_string(r.enviados) + "\rCom erro: " +
                               std::to_string(r.falhas) + "\rJá enviados hoje, não reenviados: " +
                               std::to_string(r.ignorados) + "\rSem e-mail no cadastro, não enviados: " +
                               std::to_string(r.semEmail);
  // Only failed messages turn the summary into a warning; skipped customers and those without an
  // e-mail are just counted.
  if (r.falhas == 0)
    ui::showMessage("E-Mail enviado com sucesso." + contagem, ui::Icon::Information, ui::kCaptionInfo);
  else
    ui::showMessage("Envio de e-mail terminado com erros, consulte os e-mails enviados." + contagem,
                    ui::Icon::Exclamation, ui::kCaptionInfo);
}

void TF_MalaEmail::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Escape takes the same way out as the Sair button, instead of QDialog's own reject.
    BotaoSair->click();
    return;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !MemoMensagem->hasFocus()) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Colours the subject and sender fields while they have the focus, and lets Delete remove the
// selected attachment. Focus events still go on to the widget, whereas the handled Delete answers
// true and stops here. ListBox2 is left out of the colouring because its filter is there for the
// key alone.
bool TF_MalaEmail::eventFilter(QObject* o, QEvent* e) {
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
    return true;
  }
  return QDialog::eventFilter(o, e);
}
