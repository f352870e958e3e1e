#pragma once
// TF_EnvioOrcam ("Envio de e-mail"): the one e-mail dialog through which a screen sends a
// document or a report to a customer. The caller fills `Documento` and `Numero` (may stay
// empty), NomeReme, EditEmail1, EditEmail2, EditAssunto, MemoMensagem and the attachment
// lists ListBox1 (paths) / ListBox2 (names), then shows it modally; the dialog checks,
// sends through the account of the mail settings and reports. It frees itself when closed.
//
// Body choice RGTipoEmail: 0 the generated HTML listing of the document, 1 the memo (the
// HTML of a file loaded by "&E-mail HTML", or else plain text). With no document there is
// no listing to generate and the dialog opens on choice 1.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

#include "company/EmailEmpresa.h"
#include "jobs/RetornaHTML.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QTextBrowser;

namespace db {
class Connection;
}

class TF_EnvioOrcam : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString Documento MEMBER Documento)
  Q_PROPERTY(QString Numero MEMBER Numero)
 public:
  TF_EnvioOrcam(db::Connection& conn, std::function<empresa::ContaPadrao()> contaPadrao, jobs::ContextoHTML html,
                QWidget* parent = nullptr);

  QString Documento, Numero;
  QLineEdit *NomeReme, *EditEmail1, *EditEmail2, *EditAssunto;
  QPlainTextEdit* MemoMensagem;
  QTextBrowser* WebBrowser1;
  QGroupBox* RGTipoEmail;
  QRadioButton *RGTipoEmail0, *RGTipoEmail1;
  QListWidget *ListBox1, *ListBox2;
  QPushButton *BotaoAnexo, *BotaoEmailHTML, *BotaoEnviar, *BotaoSair;
  QLabel* PanelStatus;
  QProgressBar* ProgressBar1;

  // The file choices (the file dialogs by default; replaceable by a test).
  std::function<QStringList()> escolheAnexos;
  std::function<QString()> escolheHTML;
  // The time-outs of the SMTP session.
  net::TransferOptions opcoesEnvio;

  // The listing of the document generated and previewed; focus on NomeReme.
  void FormShow();
  void RGTipoEmailClick(int indice);
  void BotaoAnexoClick();
  void BotaoEmailHTMLClick();
  // Delete on the attachment names: asks, then removes the name and its path.
  void ExcluiAnexoSelecionado();
  void BotaoEnviarClick();
  // The address check of leaving EditEmail1 / EditEmail2.
  void EditEmailExit(QLineEdit* e);

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  std::string geraHTML();
  db::Connection& conn_;
  std::function<empresa::ContaPadrao()> contaPadrao_;
  jobs::ContextoHTML html_;
  bool mostrado_ = false;
  bool htmlCarregado_ = false;  // an HTML file is in the memo (choice 1)
};

namespace empresa {

// Registers "TF_EnvioOrcam": the system's default account and the maker's data of the
// bodies are read when a dialog is created.
void registraTelaEnvioEmail(db::Connection& conn, std::function<ContaPadrao()> contaPadrao,
                            std::function<jobs::ContextoHTML()> html);

}  // namespace empresa
