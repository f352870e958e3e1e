#pragma once
// TF_MalaEmail ("Envio de mala direta por E-mail"): one HTML e-mail to each listed
// customer through the company's account (or the system's, never for a promotion), every
// attempt logged in `tmalaemailenviado`. The customer registry fills `Parametros` (keys,
// kind, birthday range, maintenance period) and the three fields, then shows it modally.
//
// The preview is a QTextBrowser with the body of the list's first customer: it lays out
// the 600-pixel tables as sent, without fetching the remote pictures. Each SMTP session
// runs off the user-interface thread, its stages on PanelStatus and ProgressBar1.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

#include "company/EnvioEmail.h"
#include "finance/marketing/ContextoMala.h"
#include "finance/marketing/MalaEmail.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextBrowser;

namespace db {
class Connection;
}

class TF_MalaEmail : public QDialog {
  Q_OBJECT
 public:
  TF_MalaEmail(db::Connection& conn, marketing::ContextoMala contexto, QWidget* parent = nullptr);

  marketing::ParametrosMala Parametros;
  QLineEdit *EditRemetente, *EditAssunto, *EditDestinatarios;
  QRadioButton *RGTipoEmail0, *RGTipoEmail1;
  QPushButton *BotaoEmailHTML, *BotaoAnexo, *BotaoEnviar, *BotaoSair;
  QListWidget *ListBox1, *ListBox2;
  QCheckBox* CheckBoxNaoReenviar;
  QTextBrowser* WebBrowser1;
  QPlainTextEdit* MemoMensagem;
  QProgressBar* ProgressBar1;
  QLabel* PanelStatus;

  // The file choices (the file dialogs by default; a test replaces them).
  std::function<QStringList()> escolheAnexos;
  std::function<QString()> escolheHTML;

  void FormShow();
  void RGTipoEmailClick(int item);
  void BotaoEmailHTMLClick();
  void BotaoAnexoClick();
  void ExcluiAnexoSelecionado();
  void BotaoEnviarClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct Resultado {
    int enviados = 0, falhas = 0, ignorados = 0, semEmail = 0;
  };
  // Sends one message off the user-interface thread; the failure's text, empty when sent.
  std::string envia(const empresa::ContaEnvio& conta, const empresa::Envio& envio);
  void mostraEtapa(int n);
  db::Connection& conn_;
  marketing::ContextoMala ctx_;
  bool mostrado_ = false;
  bool htmlCarregado_ = false;
};
