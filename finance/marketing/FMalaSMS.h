#pragma once
// TF_MalaSMS ("Envio de mala direta por SMS"): one SMS campaign to the customers of the
// customer registry (promotion, birthdays, maintenance due), to the customers of listed
// contracts or to the numbers of listed interested persons, through the SMS gateway
// ("MalaSMSMecanismo" 1, each message copied to the central database when it is
// configured) or the workstation's GSM modem (0, customers only). Every recipient that is
// not skipped gets one row in `tmalasmsenviado`.
//
// The caller hands over what it sends explicitly: `Parametros` directly, or, through the
// screen registry, the properties "Origem" ("Cliente", "Contrato", "Interessado"),
// "Controle", "Tipo", "DataInicial", "DataFinal", "DiaInicial", "MesInicial", "DiaFinal",
// "MesFinal" and "Interessado", and the fields EditDestinatarios and CheckBoxNaoReenviar
// found by name. Every gateway call, modem command and pause runs off the user-interface
// thread; the modem is taken under the SMS jobs' lock.
#include <QDate>
#include <QDialog>
#include <QString>
#include <set>

#include "finance/marketing/ContextoMala.h"
#include "finance/marketing/MalaEmail.h"
#include "platform/ui/messages.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace db {
class Connection;
}

namespace marketing {

struct ParametrosSMS {
  enum Origem { Cliente, Contrato, Interessado };
  Origem origem = Cliente;
  ParametrosMala mala;           // keys (or the interested persons' numbers), kind, range, period
  std::int64_t interessado = 0;  // the customer key an interested mailing is logged under
};

struct DestinatarioSMS {
  std::int64_t controle = 0;
  std::string nome, celular, celular2;
};

}  // namespace marketing

class TF_MalaSMS : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString Origem READ origem WRITE setOrigem)
  Q_PROPERTY(QString Controle READ controle WRITE setControle)
  Q_PROPERTY(int Tipo READ tipo WRITE setTipo)
  Q_PROPERTY(QDate DataInicial READ dataInicial WRITE setDataInicial)
  Q_PROPERTY(QDate DataFinal READ dataFinal WRITE setDataFinal)
  Q_PROPERTY(QString DiaInicial READ diaInicial WRITE setDiaInicial)
  Q_PROPERTY(QString MesInicial READ mesInicial WRITE setMesInicial)
  Q_PROPERTY(QString DiaFinal READ diaFinal WRITE setDiaFinal)
  Q_PROPERTY(QString MesFinal READ mesFinal WRITE setMesFinal)
  Q_PROPERTY(qlonglong Interessado READ interessado WRITE setInteressado)
 public:
  TF_MalaSMS(db::Connection& conn, marketing::ContextoMala contexto, QWidget* parent = nullptr);

  marketing::ParametrosSMS Parametros;
  QLabel* PanelStatus;
  QRadioButton *RGTipoSMS0, *RGTipoSMS1;
  QLineEdit* EditDestinatarios;
  QCheckBox* CheckBoxNaoReenviar;
  QPlainTextEdit* MemoMensagem;
  QPushButton *BotaoEnviar, *BotaoSair, *BotaoEmailHTML;

  // The opening checks: a running SMS job, the channel's readiness (probes or modem).
  void FormCreate();
  void FormShow();
  void RGTipoSMSClick(int item);
  void BotaoEnviarClick();

  QString origem() const;
  void setOrigem(const QString& o);
  QString controle() const { return QString::fromStdString(Parametros.mala.controle); }
  void setControle(const QString& c) { Parametros.mala.controle = c.toStdString(); }
  int tipo() const { return Parametros.mala.tipo; }
  void setTipo(int t) { Parametros.mala.tipo = t; }
  QDate dataInicial() const;
  void setDataInicial(const QDate& d);
  QDate dataFinal() const;
  void setDataFinal(const QDate& d);
  QString diaInicial() const { return QString::fromStdString(Parametros.mala.diaInicial); }
  void setDiaInicial(const QString& v) { Parametros.mala.diaInicial = v.toStdString(); }
  QString mesInicial() const { return QString::fromStdString(Parametros.mala.mesInicial); }
  void setMesInicial(const QString& v) { Parametros.mala.mesInicial = v.toStdString(); }
  QString diaFinal() const { return QString::fromStdString(Parametros.mala.diaFinal); }
  void setDiaFinal(const QString& v) { Parametros.mala.diaFinal = v.toStdString(); }
  QString mesFinal() const { return QString::fromStdString(Parametros.mala.mesFinal); }
  void setMesFinal(const QString& v) { Parametros.mala.mesFinal = v.toStdString(); }
  qlonglong interessado() const { return Parametros.interessado; }
  void setInteressado(qlonglong k) { Parametros.interessado = k; }

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct Contagem {
    int enviados = 0, falhas = 0, ignorados = 0;
  };
  std::string texto(std::int64_t cliente);
  std::string malaDireta() const;
  bool jaEnviado(std::int64_t cliente, const std::string& status);
  // Sends the recipient's numbers through `manda` (off the user-interface thread) and logs
  // the row. False when a number failed.
  bool enviaCliente(ui::WaitScreen& espera, const marketing::DestinatarioSMS& d, const std::string& sucesso,
                    const std::function<void(const std::string& numero, const std::string& texto)>& manda,
                    Contagem& n);
  std::vector<marketing::DestinatarioSMS> destinatarios();
  void corridaGateway();
  void corridaInteressado();
  void corridaModem();
  bool configuraModem(bool ativa);
  void mostraTotal(const Contagem& n, bool modem);
  void pausa(int ms);
  db::Connection& conn_;
  marketing::ContextoMala ctx_;
  std::string mecanismo_;
  std::string identificador_;  // the installation's identifier in the central copy
  bool mostrado_ = false;
};
