/*
 * Shows the status of the workstation's SAT device in a log and asks the device to update its
 * software. The two command buttons share one component object: a click first runs the replaceable
 * set-up function, then sends the command off the interface thread under a wait box, starting the
 * component if it is not yet started. Results come back through the component's own Resposta and
 * Status, which are read only after the background call has returned. A query rewrites the log
 * from the top, while an update request adds a line to what is there.
 */
#include "sales/fiscal/FSATStatusOperacional.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "fiscal/sat/RUDaSAT.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"
#include "sales/fiscal/TelaFiscal.h"
#include "screens/TelaComum.h"

namespace {

using namespace fiscal::sat;

// The system's short formats.
std::string dataHora(const rtl::DateTime& d) { return rtl::DateToStr(d.date) + " " + rtl::TimeToStr(d.time); }
std::string soData(const rtl::DateTime& d) { return rtl::DateToStr(d.date); }

QPushButton* botao(QWidget* pai, const char* nome, const char* texto) {
  auto* b = new QPushButton(QString::fromUtf8(texto), pai);
  b->setObjectName(nome);
  return b;
}

}  // namespace

TF_SATStatusOperacional::TF_SATStatusOperacional(db::Connection& conn, QWidget* parent)
    : QDialog(parent), conn_(conn), sat_(std::make_unique<TRUDaSAT>()) {
  setObjectName("F_SATStatusOperacional");
  setWindowTitle(QString::fromUtf8("Consulta Status Operaçional do SAT"));
  // Closing the window deletes it, so it has to be created with new and not touched after close().
  setAttribute(Qt::WA_DeleteOnClose);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  mLog = new QPlainTextEdit;
  mLog->setObjectName("mLog");
  mLog->setReadOnly(true);
  mLog->setFont(QFont("Monospace"));
  PageControl1->addTab(mLog, "Log de Comandos");
  BotaoAtualizar = botao(this, "BotaoAtualizar", "&Atualizar");
  BotaoConsultar = botao(this, "BotaoConsultar", "&Consultar");
  BotaoSair = botao(this, "BotaoSair", "&Sair");
  BotaoSair->setToolTip("Sair [ESC]");
  auto* barra = new QHBoxLayout;
  barra->addWidget(BotaoAtualizar);
  barra->addWidget(BotaoConsultar);
  barra->addStretch();
  barra->addWidget(BotaoSair);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(PageControl1);
  lay->addLayout(barra);
  resize(560, 460);

  // This default can be replaced from outside before a button is clicked. It captures this, and so
  // uses the window's connection at the time of the click.
  AjustaRUDaSAT = [this](TRUDaSAT& s) { return vendas::fiscal::ConfiguraSATEstacao(conn_, s); };
  connect(BotaoConsultar, &QPushButton::clicked, this, &TF_SATStatusOperacional::BotaoConsultarClick);
  connect(BotaoAtualizar, &QPushButton::clicked, this, &TF_SATStatusOperacional::BotaoAtualizarClick);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
  // Escape is handled here and reported as consumed; other keys go on to the common screen
  // handling.
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      close();
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
}

// Defined here because the header only forward-declares TRUDaSAT, and unique_ptr needs the
// complete type to delete it.
TF_SATStatusOperacional::~TF_SATStatusOperacional() = default;

void TF_SATStatusOperacional::BotaoConsultarClick() {
  try {
    // The set-up runs again before each command, so changed settings take effect without reopening
    // the window. On false the old log stays as it was.
    if (!AjustaRUDaSAT(*sat_)) return;
    {
      // The inner block ends the wait box before the log is filled; on an exception, unwinding
      // ends it before the error box opens.
      auto espera = ui::openWait("Processando comando aguarde...");
      ui::EmSegundoPlano([this] {
        // The component lives as long as the window, so a second command finds it started and
        // skips this step.
        if (!sat_->Inicializado()) sat_->Inicializar();
        sat_->ConsultarStatusOperacional();
      });
    }
  } catch (const std::exception& e) {
    ui::showError("consultar o status operacional do SAT", e.what());
    return;
  }
  // The log starts again with an empty line.
  QStringList log{QString()};
  const auto linha = [&log](const char* rotulo, const std::string& valor) {
    log << QString::fromUtf8(rotulo) + QString::fromStdString(valor);
  };
  // Status is listed only for return code 10000. With another code the log holds just the empty
  // line and the answer's text, so no field values are shown as if they were current.
  if (sat_->Resposta.codigoDeRetorno != 10000) {
    log << QString::fromStdString(sat_->Resposta.RetornoStr());
    mLog->setPlainText(log.join('\n'));
    return;
  }
  const TRUDaSATStatus& s = sat_->Status;
  linha("NSERIE.........: ", s.NSERIE);
  linha("LAN_MAC........: ", s.LAN_MAC);
  linha("STATUS_LAN.....: ", StatusLanToStr(s.STATUS_LAN));
  linha("NIVEL_BATERIA..: ", NivelBateriaToStr(s.NIVEL_BATERIA));
  linha("MT_TOTAL.......: ", s.MT_TOTAL);
  linha("MT_USADA.......: ", s.MT_USADA);
  linha("DH_ATUAL.......: ", dataHora(s.DH_ATUAL));
  linha("VER_SB.........: ", s.VER_SB);
  linha("VER_LAYOUT.....: ", s.VER_LAYOUT);
  linha("ULTIMO_CFe.....: ", s.ULTIMO_CFe);
  linha("LISTA_INICIAL..: ", s.LISTA_INICIAL);
  linha("LISTA_FINAL....: ", s.LISTA_FINAL);
  linha("DH_CFe.........: ", dataHora(s.DH_CFe));
  linha("DH_ULTIMA......: ", dataHora(s.DH_ULTIMA));
  // The two certificate fields are shown as dates, without the time that the other moments carry.
  linha("CERT_EMISSAO...: ", soData(s.CERT_EMISSAO));
  linha("CERT_VENCIMENTO: ", soData(s.CERT_VENCIMENTO));
  linha("ESTADO_OPERACAO: ", EstadoOperacaoToStr(s.ESTADO_OPERACAO));
  mLog->setPlainText(log.join('\n'));
}

void TF_SATStatusOperacional::BotaoAtualizarClick() {
  std::string resposta;
  try {
    if (!AjustaRUDaSAT(*sat_)) return;
    // Here the wait box lives until the end of the try block, so it is gone before the answer is
    // logged or the error is shown.
    auto espera = ui::openWait("Processando comando aguarde...");
    resposta = ui::EmSegundoPlano([this] {
      if (!sat_->Inicializado()) sat_->Inicializar();
      return sat_->AtualizarSoftwareSAT();
    });
  } catch (const std::exception& e) {
    ui::showMessage("Ação: Tentativa de atualizar o software basico do SAT.\r\rErro: " + std::string(e.what()) +
                        "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.",
                    ui::Icon::Error);
    return;
  }
  // The device's answer, so a refused update is not taken for a done one.
  mLog->appendPlainText(QString::fromStdString(sat_->Resposta.RetornoStr()));
}
