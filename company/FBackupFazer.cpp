/*
 * Drives a backup dialog with three destinations: a place the user picks, an e-mail attachment or
 * an FTP server. The id of the chosen radio button steers it: setTipo shapes the fields by it and
 * BotaoSalvarClick picks the routine. Each routine checks a permission, then has fazBackupLocal
 * write the archive; the e-mail and cloud ones go on to send it only if that succeeded.
 * Connection, accounts, key and the clock behind the file name come from ctx_. Network calls are
 * handed to ui::EmSegundoPlano while a wait window is open.
 */
#include "company/FBackupFazer.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <chrono>

#include "access/Permissao.h"
#include "lib/BackupNuvem.h"
#include "lib/FazBackup.h"
#include "lib/validators.h"
#include "platform/net/ping.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kInfo = "Informação do Sistema";
constexpr const char* kSemNuvem =
    "Ação: Tentativa de comunicação com o servidor nuvem.\r\rErro: Você esta sem internet ou o servidor nuvem esta "
    "fora do ar.\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";

QString q(const std::string& s) { return QString::fromStdString(s); }

// Marks a refused field by giving its background the palette's tooltip colour, and moves the focus
// there so the user can correct it at once.
void marcaCampo(QLineEdit* e) {
  QPalette p = e->palette();
  p.setColor(QPalette::Base, e->palette().color(QPalette::ToolTipBase));
  e->setPalette(p);
  e->setFocus();
}

std::string classe(const std::exception& e) {
  return dynamic_cast<const net::TransferError*>(&e) ? "TransferError" : "Exception";
}

}  // namespace

// The widgets hang from the dialog, so Qt frees them with it. The closing setTipo(0) must come
// after they all exist, since it touches the labels, fields and progress bar.
TF_BackupFazer::TF_BackupFazer(acesso::ContextoBackup ctx, QWidget* parent) : QDialog(parent), ctx_(std::move(ctx)) {
  setObjectName("F_BackupFazer");
  setWindowTitle("Escolha como deseja fazer o backup");
  RGTipoBackup = new QGroupBox(this);
  RGTipoBackup->setObjectName("RGTipoBackup");
  tipos = new QButtonGroup(this);
  auto* linha = new QHBoxLayout(RGTipoBackup);
  const char* itens[] = {"Salvar no pendrive", "Enviar em seu e-mail", "Enviar para a nuvem da Vorlen"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(itens[i], RGTipoBackup);
    r->setObjectName(QString("RGTipoBackup%1").arg(i));
    // The id is the position in the list: 0 pendrive, 1 e-mail, 2 cloud. setTipo and
    // BotaoSalvarClick test these numbers, so reordering itens means changing both.
    tipos->addButton(r, i);
    linha->addWidget(r);
  }
  tipos->button(0)->setChecked(true);
  Label5 = new QLabel("Email 1", this);
  Label5->setObjectName("Label5");
  Label2 = new QLabel("Email 2", this);
  Label2->setObjectName("Label2");
  EditEmail1 = new QLineEdit(this);
  EditEmail1->setObjectName("EditEmail1");
  EditEmail2 = new QLineEdit(this);
  EditEmail2->setObjectName("EditEmail2");
  MemoMensagem = new QPlainTextEdit(this);
  MemoMensagem->setObjectName("MemoMensagem");
  MemoMensagem->setPlainText(q(lib::TextoPadraoEmailBackup(ctx_.contatos, false)));
  MemoMensagem->hide();
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setMaximum(11);
  BotaoSalvar = new QPushButton("S&alvar", this);
  BotaoSalvar->setObjectName("BotaoSalvar");
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setToolTip("Sair [ESC]");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  BotaoCancelar->hide();
  // With autoDefault on, Enter on a focused button would click it; with it off, the key reaches
  // keyPressEvent and moves the focus on.
  for (auto* b : {BotaoSalvar, BotaoSair, BotaoCancelar}) b->setAutoDefault(false);

  auto* l = new QVBoxLayout(this);
  l->addWidget(RGTipoBackup);
  for (QWidget* w : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(EditEmail1), static_cast<QWidget*>(Label2),
                     static_cast<QWidget*>(EditEmail2), static_cast<QWidget*>(MemoMensagem),
                     static_cast<QWidget*>(ProgressBar1)})
    l->addWidget(w);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(BotaoCancelar);
  botoes->addWidget(BotaoSalvar);
  botoes->addWidget(BotaoSair);
  l->addLayout(botoes);

  // An empty optional stands for a cancelled dialog, which salvaPendrive takes as a quiet end.
  SaveDialog1 = [this](const std::string& sugerido) -> std::optional<fs::path> {
    // The backup is a zip archive: the dialog offers that, and a name typed without the
    // extension gets it.
    QFileDialog d(this, "Salvar backup no formato arquivo compactado zip", q(sugerido),
                  "Arquivos de backup do Vorlen *.zip (*.zip)");
    d.setObjectName("SaveDialog1");
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setDefaultSuffix("zip");
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return fs::path(d.selectedFiles().front().toStdString());
  };
  // idClicked fires on the user's click, not on setChecked, so the setChecked inside setTipo does
  // not call back into it.
  connect(tipos, &QButtonGroup::idClicked, this, [this](int id) { setTipo(id); });
  connect(BotaoSalvar, &QPushButton::clicked, this, [this] { BotaoSalvarClick(); });
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  setTipo(0);
}

int TF_BackupFazer::tipo() const { return tipos->checkedId(); }

// Checks the button as well, so a call from code keeps tipo() in step with what is shown. t must
// be 0, 1 or 2, as button(t) is null for another id.
void TF_BackupFazer::setTipo(int t) {
  tipos->button(t)->setChecked(true);
  const bool email = t == 1;
  BotaoSalvar->setText(t == 0 ? "S&alvar" : "&Enviar");
  for (QWidget* w : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(EditEmail1), static_cast<QWidget*>(Label2),
                     static_cast<QWidget*>(EditEmail2), static_cast<QWidget*>(ProgressBar1)})
    w->setVisible(email);
  if (email) {
    // The addresses are read again on each switch to e-mail, replacing whatever was typed before;
    // without a company row both fields are emptied.
    const auto r = ctx_.conn->query("SELECT Email, Email2 FROM tempresa ORDER BY Controle LIMIT 1");
    EditEmail1->setText(r.empty() ? QString() : q(r[0]["Email"].asString()));
    EditEmail2->setText(r.empty() ? QString() : q(r[0]["Email2"].asString()));
  }
}

void TF_BackupFazer::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Going through the button instead of calling reject directly means Escape does nothing while
    // BotaoSair is disabled.
    BotaoSair->click();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TF_BackupFazer::BotaoSalvarClick() {
  switch (tipo()) {
    case 0: salvaPendrive(); break;
    case 1: enviaEmail(); break;
    case 2: enviaNuvem(); break;
  }
}

// The name comes from the current time in ctx_, so the e-mail and cloud routines call this once
// and keep the path: a later call could give another name.
fs::path TF_BackupFazer::arquivoDoDia() const {
  return ctx_.CaminhoPadraoVorlen / "Backup" / (lib::NomeBackup(ctx_.agora()) + ".zip");
}

// Reports its own failure to the user, so callers just return on false. A folder that cannot be
// created raises nothing here because of the error_code; the outcome rests on what FazBackupEm
// returns.
bool TF_BackupFazer::fazBackupLocal(const fs::path& arquivo) {
  std::error_code ec;
  fs::create_directories(arquivo.parent_path(), ec);
  if (lib::FazBackupEm(ctx_.conn->params(), ctx_.CaminhoPadraoVorlen, arquivo)) return true;
  setWindowTitle("Erro na realização do backup.");
  ui::showMessage("Erro na realização do backup.", ui::Icon::Error, kInfo);
  return false;
}

void TF_BackupFazer::salvaPendrive() {
  if (!VerificaPermissao(*ctx_.conn, "Funcao Salvar no Pendrive", "TF_BackupFazer")) return;
  const auto escolhido = SaveDialog1(lib::NomeBackup(ctx_.agora()) + ".zip");
  // A path ending in a separator has no filename and is dropped like a cancel. A bare name gets
  // "." as its folder, so fazBackupLocal has a parent to create: "copia" becomes "./copia".
  if (!escolhido || escolhido->filename().empty()) return;
  // The archive goes where the user said, under the name typed, as a ".zip".
  fs::path arquivo = escolhido->parent_path().empty() ? fs::path(".") / escolhido->filename() : *escolhido;
  // Covers names the dialog's default suffix leaves alone because they already hold a dot:
  // "loja.v2" becomes "loja.v2.zip", while "loja.ZIP" stays as it is.
  if (QString::fromStdString(arquivo.extension().string()).toLower() != ".zip") arquivo += ".zip";
  if (!fazBackupLocal(arquivo)) return;
  setWindowTitle("Backup realizado com sucesso.");
  ui::showMessage("Backup realizado com sucesso.", ui::Icon::Information, kInfo);
}

void TF_BackupFazer::enviaEmail() {
  if (!VerificaPermissao(*ctx_.conn, "Funcao Enviar em seu e-mail", "TF_BackupFazer")) return;
  const std::string e1 = EditEmail1->text().trimmed().toStdString();
  const std::string e2 = EditEmail2->text().trimmed().toStdString();
  if (e1.empty() && e2.empty()) {
    ui::showMessage("Digite ao menos um e-mail válido.", ui::Icon::Error);
    return marcaCampo(EditEmail1);
  }
  if (!e1.empty() && !lib::ValidaEmail(e1)) {
    ui::showMessage("E-mail inválido, tente novamente.", ui::Icon::Error);
    return marcaCampo(EditEmail1);
  }
  if (!e2.empty() && !lib::ValidaEmail(e2)) {
    ui::showMessage("E-mail 2 inválido, tente novamente.", ui::Icon::Error);
    return marcaCampo(EditEmail2);
  }
  const fs::path arquivo = arquivoDoDia();
  if (!fazBackupLocal(arquivo)) return;
  // The size is only shown. The error_code form of file_size does not throw on a failed read,
  // which matters because the try block starts further down.
  std::error_code ec;
  auto wait = ui::openWait("Enviando mensagem aguarde...");
  wait->setDetail("Tamanho do arquivo de backup compactado em anexo " + lib::TamanhoMB(fs::file_size(arquivo, ec)) +
                  " MB");
  ProgressBar1->setValue(1);
  // Building the message sits inside the try with the send, so an exception from the query, the
  // key or the attachment ends in the same error box.
  try {
    setWindowTitle("Iniciando processo de envio.");
    const auto r = ctx_.conn->query("SELECT Empresa FROM tempresa ORDER BY Controle LIMIT 1");
    const net::MailMessage m =
        lib::MensagemBackup(r.empty() ? std::string() : r[0]["Empresa"].asString(), e1, e2, ctx_.MailUsuario,
                            ctx_.contatos, false, arquivo, lib::ChaveBackupDeTexto(ctx_.ChaveBackup));
    wait->setMessage("Enviando e-mail com o arquivo de backup em anexo aguarde...");
    setWindowTitle("Enviando e-mail aguarde...");
    ProgressBar1->setValue(9);
    // The closure carries copies of the account and the message, so the background work does not
    // reach into the dialog. The lines after it take a normal return as a sent message.
    const net::SmtpAccount conta = ctx_.mail;
    ui::EmSegundoPlano([conta, m] { net::sendMail(conta, m); });
    ProgressBar1->setValue(ProgressBar1->maximum());
    wait->setMessage("E-mail com o arquivo de backup em anexo enviado com sucesso.");
    setWindowTitle("E-mail com o arquivo de backup em anexo enviado com sucesso.");
    wait.reset();
    ui::showMessage("Parabens e-mail com o arquivo de backup em anexo enviado com sucesso.", ui::Icon::Information,
                    kInfo);
  } catch (const std::exception& e) {
    wait.reset();
    setWindowTitle("Erro ao enviar e-mail.");
    ui::showMessage("Ação: Tentativa de envio do e-mail com o arquivo de backup em anexo.\r\rClasse do erro: " +
                        classe(e) + "\r\r" + e.what() + "\r\r" + ui::kSupportSolution,
                    ui::Icon::Error);
  }
}

void TF_BackupFazer::enviaNuvem() {
  if (!VerificaPermissao(*ctx_.conn, "Funcao Enviar para nuvem da Vorlen", "TF_BackupFazer")) return;
  const fs::path arquivo = arquivoDoDia();
  if (!fazBackupLocal(arquivo)) return;
  auto wait = ui::openWait("Verificando conexão com o servidor nuvem aguarde...");
  const net::FtpAccount conta = ctx_.ftp;
  // Only 0 counts as reachable. The probe comes after the local backup, so without a connection
  // the archive still stays in the Backup folder.
  if (ui::EmSegundoPlano([conta] { return net::PingHost(5000, conta.host, conta.port); }) != 0) {
    wait.reset();
    ui::showMessage(kSemNuvem, ui::Icon::Error);
    return;
  }
  try {
    std::error_code ec;
    wait->setMessage("Preparando envio do arquivo de backup para a nuvem aguarde...");
    wait->setDetail("Tamanho do arquivo de backup compactado " + lib::TamanhoMB(fs::file_size(arquivo, ec)) + " MB");
    const lib::ChaveBackup chave = lib::ChaveBackupDeTexto(ctx_.ChaveBackup);
    const auto agora = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // The client is captured by reference, unlike the other values, so the one in ctx_ must
    // outlive the background call and not be used meanwhile.
    net::FtpClient& ftp = *ctx_.IdFTP1;
    const std::string codigo = ctx_.CodigoInstalacao;
    const auto r = ui::EmSegundoPlano([&ftp, conta, codigo, chave, arquivo, agora] {
      return lib::EnviaBackupNuvem(ftp, conta, codigo, chave, arquivo, arquivo.filename().string(), 30, agora);
    });
    // A send already running elsewhere comes back as a result, not an exception. It must be tested
    // before the success text, since any other value is taken as sent.
    if (r == lib::EnvioNuvem::OutroEnviando) {
      wait.reset();
      ui::showMessage("Ação: Tentativa de envio de backup para nuvem.\r\rAviso: Algum pc em sua rede ja esta enviando "
                      "um backup neste exato momento.\r\rSolução: Tente novamente mais tarde, caso depois disso este "
                      "aviso persistir entre em contato com o suporte e informe a mensagem de aviso completa.",
                      ui::Icon::Exclamation);
      return;
    }
    wait->setMessage("Arquivo de backup foi enviado para a nuvem com sucesso.");
    wait->setDetail("");
    wait.reset();
    ui::showMessage("Parabéns arquivo de backup foi enviado para a nuvem com sucesso.", ui::Icon::Information, kInfo);
  } catch (const std::exception& e) {
    wait.reset();
    ui::showMessage("Ação: Tentativa de envio do arquivo de backup para a nuvem.\r\rClasse do erro: " + classe(e) +
                        "\r\r" + e.what() + "\r\r" + ui::kSupportSolution,
                    ui::Icon::Error);
  }
}
