/*
 * Sends one SMS text, or one text per customer, to the recipients described by `Parametros`, which
 * must be filled before the dialog is shown. The first show runs `FormCreate`, which settles the
 * sending mechanism and whether sending is enabled, and then `FormShow`, which prepares the text.
 * `BotaoEnviarClick` picks a run by origin and mechanism: gateway for customers and contracts,
 * gateway for loose numbers, or modem. Each run gives `enviaCliente` the function that sends to
 * one number, and it does the logging and counting in `Contagem`. Slow work goes through
 * `ui::EmSegundoPlano` with references to locals, so that call must not return before the work
 * ends.
 */
#include "finance/marketing/FMalaSMS.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "finance/marketing/ChavesMala.h"
#include "jobs/MalaSMSAuto.h"
#include "jobs/TextosSMS.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/net/ping.h"
#include "platform/rtl/text.h"
#include "platform/ui/segundo_plano.h"

namespace {

// Counted in `QString` units, so an accented letter such as "ã" in its usual single-character form
// counts as one although it takes two bytes in UTF-8.
constexpr int kMaximo = 160;

QString q(const std::string& t) { return QString::fromStdString(t); }
std::string s(const QString& t) { return t.toStdString(); }
// A null column becomes an empty string, which the rest of the code treats as "no number" or "no
// name".
std::string s(const db::Row& r, const char* campo) { return r[campo].isNull() ? std::string() : r[campo].asString(); }

// An invalid `QDate` and a null `rtl::Date` stand for each other in both directions, so an unset
// period stays unset when it passes through the properties.
rtl::Date data(const QDate& d) { return d.isValid() ? rtl::Date{d.year(), d.month(), d.day()} : rtl::Date{}; }
QDate qdata(const rtl::Date& d) { return d.isNull() ? QDate() : QDate(d.year, d.month, d.day); }

const std::string kSolucao = ui::kSupportSolution;

// The automatic SMS jobs, in the order the opening checks them.
struct Tarefa {
  // `config` is the setting that turns the job on with "SIM", `timer` the name handed to
  // `ctx_.timerArmado`, and `mensagem` what the user reads when that job blocks the opening.
  const char *config, *timer, *mensagem;
};
const Tarefa kTarefas[] = {
    {"MalaSMSAniversariantesAuto", "TimerSMSAniversariantes",
     "SMS aniversariantes trabalhando em segundo plano, tente mais tarde."},
    {"MalaSMSManutencaoAgendadaAuto", "TimerSMSManutencaoAgendada",
     "SMS manutenção agendada trabalhando em segundo plano, tente mais tarde."},
    {"MalaSMSBoasVindasAuto", "TimerSMSBoasVindas", "SMS boas vindas trabalhando em segundo plano, tente mais tarde."},
};

}  // namespace

TF_MalaSMS::TF_MalaSMS(db::Connection& conn, marketing::ContextoMala contexto, QWidget* parent)
    : QDialog(parent), conn_(conn), ctx_(std::move(contexto)) {
  setObjectName("F_MalaSMS");
  setWindowTitle("Envio de mala direta por SMS");
  // Closing deletes the dialog, so it has to live on the heap and must not be used by its creator
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* raiz = new QVBoxLayout(this);
  PanelStatus = new QLabel("Envio de SMS", this);
  PanelStatus->setObjectName("PanelStatus");
  PanelStatus->setAlignment(Qt::AlignCenter);
  raiz->addWidget(PanelStatus);

  auto* grupo = new QGroupBox(this);
  grupo->setObjectName("RGTipoSMS");
  auto* rg = new QVBoxLayout(grupo);
  RGTipoSMS0 = new QRadioButton(QString::fromUtf8("SMS padrão gerado automaticamente pelo Vorlen"), grupo);
  RGTipoSMS1 = new QRadioButton("Vou digitar a mensagem SMS (permitido até 160 caracteres)", grupo);
  RGTipoSMS0->setObjectName("RGTipoSMS0");
  RGTipoSMS1->setObjectName("RGTipoSMS1");
  RGTipoSMS0->setChecked(true);
  rg->addWidget(RGTipoSMS0);
  rg->addWidget(RGTipoSMS1);
  raiz->addWidget(grupo);

  auto* linha = new QHBoxLayout;
  auto* rotulo = new QLabel("Destinatarios", this);
  rotulo->setObjectName("Label5");
  EditDestinatarios = new QLineEdit(this);
  EditDestinatarios->setObjectName("EditDestinatarios");
  EditDestinatarios->setMaxLength(40);
  EditDestinatarios->setReadOnly(true);
  rotulo->setBuddy(EditDestinatarios);
  linha->addWidget(rotulo);
  linha->addWidget(EditDestinatarios, 1);
  raiz->addLayout(linha);

  CheckBoxNaoReenviar = new QCheckBox(
      QString::fromUtf8("Não Reenviar duplicado para clientes que ja receberam com sucesso esta mesma mala direta nesta "
                        "mesma data"),
      this);
  CheckBoxNaoReenviar->setObjectName("CheckBoxNaoReenviar");
  CheckBoxNaoReenviar->setChecked(true);
  raiz->addWidget(CheckBoxNaoReenviar);

  MemoMensagem = new QPlainTextEdit(this);
  MemoMensagem->setObjectName("MemoMensagem");
  MemoMensagem->setEnabled(false);
  MemoMensagem->setMinimumSize(480, 120);
  MemoMensagem->setAutoFillBackground(true);
  // Two filters are needed: focus events arrive at the editor itself, while mouse events arrive at
  // its viewport. `eventFilter` tells them apart by the object.
  MemoMensagem->installEventFilter(this);
  MemoMensagem->viewport()->installEventFilter(this);
  raiz->addWidget(MemoMensagem, 1);

  auto* botoes = new QHBoxLayout;
  BotaoEmailHTML = new QPushButton("&E-mail HTML", this);
  BotaoEmailHTML->setObjectName("BotaoEmailHTML");
  BotaoEmailHTML->hide();
  BotaoEnviar = new QPushButton("&Enviar", this);
  BotaoEnviar->setObjectName("BotaoEnviar");
  BotaoEnviar->setToolTip("Envia o e-mail");
  BotaoEnviar->setEnabled(false);
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setToolTip("Sair");
  for (auto* b : {BotaoEmailHTML, BotaoEnviar, BotaoSair}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  raiz->addLayout(botoes);

  raiz->setSizeConstraint(QLayout::SetMinimumSize);
  resize(640, 420);
  // `clicked` fires for the user's clicks and not for `setChecked`. With `toggled`, the
  // `setChecked` calls in `FormShow` would come back into `RGTipoSMSClick` and from there into
  // `FormShow` again.
  connect(RGTipoSMS0, &QRadioButton::clicked, this, [this] { RGTipoSMSClick(0); });
  connect(RGTipoSMS1, &QRadioButton::clicked, this, [this] { RGTipoSMSClick(1); });
  connect(MemoMensagem, &QPlainTextEdit::textChanged, this, [this] {
    // At most 160 characters: what is typed beyond them is not taken.
    const QString t = MemoMensagem->toPlainText();
    if (t.size() > kMaximo) {
      // `setPlainText` would emit `textChanged` and re-enter this lambda, so signals are blocked
      // for the replacement. It also sends the cursor to the start, hence the move to the end. A
      // pasted text of 175 characters is cut to 160 and the panel shows 0 left; one of 42 shows
      // 118.
      const QSignalBlocker b(MemoMensagem);
      MemoMensagem->setPlainText(t.left(kMaximo));
      MemoMensagem->moveCursor(QTextCursor::End);
    }
    PanelStatus->setText("Envio de SMS " + QString::number(kMaximo - MemoMensagem->toPlainText().size()) +
                         " caracteres disponiveis");
  });
  connect(BotaoEnviar, &QPushButton::clicked, this, &TF_MalaSMS::BotaoEnviarClick);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
}

QString TF_MalaSMS::origem() const {
  switch (Parametros.origem) {
    case marketing::ParametrosSMS::Contrato: return "Contrato";
    case marketing::ParametrosSMS::Interessado: return "Interessado";
    default: return "Cliente";
  }
}
// Text that is neither "Contrato" nor "Interessado" selects `Cliente`, the same default that
// `origem` reports, so the property always reads back one of its three names.
void TF_MalaSMS::setOrigem(const QString& o) {
  Parametros.origem = o == "Contrato"      ? marketing::ParametrosSMS::Contrato
                      : o == "Interessado" ? marketing::ParametrosSMS::Interessado
                                           : marketing::ParametrosSMS::Cliente;
}
QDate TF_MalaSMS::dataInicial() const { return qdata(Parametros.mala.dataInicial); }
// The `::` is needed because `QWidget` has a member called `data`, which an unqualified name would
// find before the helper above.
void TF_MalaSMS::setDataInicial(const QDate& d) { Parametros.mala.dataInicial = ::data(d); }
QDate TF_MalaSMS::dataFinal() const { return qdata(Parametros.mala.dataFinal); }
void TF_MalaSMS::setDataFinal(const QDate& d) { Parametros.mala.dataFinal = ::data(d); }

// A widget can be shown more than once, for instance after being minimised, and `mostrado_` keeps
// that from probing the network again or overwriting a typed message. The flag is set before the
// two calls, so a show event arriving while a message box is open does not repeat them.
void TF_MalaSMS::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (mostrado_) return;
  mostrado_ = true;
  FormCreate();
  FormShow();
}

// Sleeps on the background thread so that the interface is not frozen for the length of the pause.
// Zero or a negative value skips the pause altogether.
void TF_MalaSMS::pausa(int ms) {
  if (ms <= 0) return;
  ui::EmSegundoPlano([ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

// Decides whether sending is possible at all. The button is disabled first and enabled only at the
// end of a branch that passed every check, so each early return leaves a dialog that can be read
// but cannot send.
void TF_MalaSMS::FormCreate() {
  BotaoEnviar->setEnabled(false);
  try {
    // A job that is switched on while its timer is not armed is taken to be running at this
    // moment, and the dialog then refuses to send alongside it. Without `timerArmado` there is
    // nothing to ask, so the check is skipped.
    for (const Tarefa& t : kTarefas)
      if (ctx_.timerArmado && lib::RetornaConfiguracao(conn_, t.config) == "SIM" && !ctx_.timerArmado(t.timer)) {
        ui::showMessage(t.mensagem, ui::Icon::Error);
        return;
      }
    mecanismo_ = lib::RetornaConfiguracao(conn_, "MalaSMSMecanismo");
    const auto emp = conn_.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
    // The CNPJ goes along with the central copy of each gateway message. With no company row it
    // stays empty.
    identificador_ = emp.empty() ? std::string() : s(emp[0], "CNPJ");
  } catch (const std::exception& e) {
    ui::showError("abrir o envio de SMS", e.what());
    return;
  }
  if (mecanismo_ == "1") {
    const auto responde = [](const std::string& host, int porta) {
      if (host.empty()) return true;  // not configured: nothing to probe
      // `net::PingHost` answers 0 for success, so `r` starts at 1 and counts as unreachable until
      // the probe has finished.
      int r = 1;
      ui::EmSegundoPlano([&] { r = net::PingHost(5000, host, porta); });
      return r == 0;
    };
    if (!responde(ctx_.hostInternet, ctx_.portaInternet)) {
      ui::showMessage(ui::errorText("verificar se esta conectado na internet",
                                    "Seu computador não esta conectado na internet."),
                      ui::Icon::Exclamation);
      return;
    }
    // The central server is probed only when a central is configured, and after the internet, so
    // that a dead connection is reported as such and not as a server that is down.
    if (ctx_.sms.central && !responde(ctx_.hostCentral, ctx_.portaCentral)) {
      ui::showMessage(ui::errorText("verificar se o servidor esta online",
                                    "O servidor esta off-line nesse momento, tente novamente mais tarde."),
                      ui::Icon::Exclamation);
      return;
    }
    BotaoEnviar->setEnabled(true);
  } else if (mecanismo_ == "0") {
    // With the modem the button follows the result of bringing it up now, which `configuraModem`
    // explains to the user when it fails. Any other value of `mecanismo_` leaves the button
    // disabled.
    BotaoEnviar->setEnabled(configuraModem(true));
  }
}

// Prepares the message for the current origin; choosing the standard text runs it again. Customers
// get a locked preview made for the first recipient by name, with the same filter as
// `destinatarios`. The other origins start from an editable draft with the company's name and
// telephone.
void TF_MalaSMS::FormShow() {
  using P = marketing::ParametrosSMS;
  try {
    if (Parametros.origem == P::Cliente) {
      db::Params p;
      // This call also fills `p` with the keys behind the placeholders it returns, so it has to
      // come before the query.
      const std::string em = marketing::MarcadoresChaves(Parametros.mala.controle, p);
      const auto r = conn_.query("SELECT Controle, Nome, Celular, Celular2 FROM tcli WHERE Controle IN (" + em +
                                     ") AND (Celular IS NOT NULL OR Celular2 IS NOT NULL) AND Ativo IS NULL ORDER BY "
                                     "Nome LIMIT 1",
                                 p);
      EditDestinatarios->setReadOnly(true);
      MemoMensagem->setEnabled(false);
      // This must come before `texto`, which returns the memo's own content while `RGTipoSMS1` is
      // checked. In the other order, going back from a typed message would show that message
      // again.
      RGTipoSMS0->setChecked(true);
      MemoMensagem->setPlainText(r.empty() ? QString() : q(texto(r[0]["Controle"].asInt())));
      return;
    }
    RGTipoSMS1->setChecked(true);
    EditDestinatarios->setReadOnly(false);
    MemoMensagem->setEnabled(true);
    const auto emp = conn_.query("SELECT Empresa, Telefone FROM tempresa ORDER BY Controle LIMIT 1");
    // A missing company row leaves name and telephone empty, and the draft then starts with ": ".
    const std::string nome = emp.empty() ? "" : lib::PrimeiraLetraMaiuscula(lib::RemoveAcentos(s(emp[0], "Empresa")));
    const std::string fone = emp.empty() ? "" : lib::MascaraTelefone(lib::RemoveMascara(s(emp[0], "Telefone")));
    const std::string meio = Parametros.origem == P::Contrato
                                 ? "Escreva aqui a mensagem que deseja enviar."
                                 : "Voce realizou uma cotacao de pneus conosco recentemente, informo que continuam na "
                                   "promocao, aguardamos sua visita obrigado. ";
    MemoMensagem->setPlainText(q(nome + ": " + meio + fone));
  } catch (const std::exception& e) {
    ui::showError("montar a mensagem SMS", e.what());
  }
}

// Going back to the standard text discards what was typed, because `FormShow` fills the memo
// again. For contracts and interested parties `FormShow` also checks `RGTipoSMS1` again, so they
// have no standard text. Choosing to type keeps the current text as a starting point.
void TF_MalaSMS::RGTipoSMSClick(int item) {
  if (item == 0) {
    FormShow();
    return;
  }
  RGTipoSMS1->setChecked(true);
  MemoMensagem->setEnabled(true);
  MemoMensagem->setFocus();
}

// Gives the text for one customer. A typed message is the same for everybody, while the standard
// one is generated again for each customer, so the memo's preview is not what the others receive.
std::string TF_MalaSMS::texto(std::int64_t cliente) {
  if (Parametros.origem != marketing::ParametrosSMS::Cliente || RGTipoSMS1->isChecked())
    return s(MemoMensagem->toPlainText());
  switch (Parametros.mala.tipo) {
    case marketing::MalaAniversario: return jobs::RetornaTextoAniversariante(conn_, cliente);
    case marketing::MalaManutencao:
      return jobs::RetornaTextoAgendAuto(conn_, cliente, Parametros.mala.dataInicial, Parametros.mala.dataFinal);
    default: return jobs::RetornaTextoPromocaoPadrao(conn_, cliente, ctx_.agora().date);
  }
}

// This name is both written to the log by `enviaCliente` and searched for by `jaEnviado`. The two
// have to agree, or a repeated mailing would not be recognised.
std::string TF_MalaSMS::malaDireta() const {
  switch (Parametros.origem) {
    case marketing::ParametrosSMS::Contrato: return "Contrato";
    case marketing::ParametrosSMS::Interessado: return "Interessado";
    default: return marketing::NomeMala(Parametros.mala.tipo);
  }
}

// Looks for a row of the same mailing, customer, day and status, so yesterday's messages do not
// count. `status` is the word the current run logs for success, which means a failed attempt does
// not stop a new one. The description is compared by its first 40 characters, the limit of the
// edit field.
bool TF_MalaSMS::jaEnviado(std::int64_t cliente, const std::string& status) {
  // A contract mailing is told apart by its description, which its rows keep as subject.
  const bool contrato = Parametros.origem == marketing::ParametrosSMS::Contrato;
  return !conn_
              .query(std::string("SELECT Controle FROM tmalasmsenviado WHERE MalaDireta = :pM AND Cliente = :pC AND "
                                 "Data = :pD AND Status = :pS") +
                         (contrato ? " AND Assunto = :pA" : ""),
                     {{"pM", malaDireta()},
                      {"pC", cliente},
                      {"pD", ctx_.agora().date},
                      {"pS", status},
                      {"pA", rtl::Utf8Copy(s(EditDestinatarios->text()), 1, 40)}})
              .empty();
}

// Sends to one recipient's numbers and logs the result through `lib::EnviaCelulares`, which calls
// the lambda below with a number. `manda` is the only part that differs between gateway and modem,
// and it reports failure by throwing. `sucesso` is the status word for a good row and must be the
// one the run passes to `jaEnviado`.
bool TF_MalaSMS::enviaCliente(ui::WaitScreen& espera, const marketing::DestinatarioSMS& d, const std::string& sucesso,
                              const std::function<void(const std::string&, const std::string&)>& manda, Contagem& n) {
  const std::int64_t k = d.controle;
  const std::string& nome = d.nome;
  const std::string cel[2] = {d.celular, d.celular2};
  // Leaves the failure readable on the wait screen for `pausaErroMs`, then clears it so that it
  // does not appear to belong to the next recipient.
  const auto mostraFalha = [&](const std::string& t) {
    espera.setDetail(t);
    pausa(ctx_.pausaErroMs);
    espera.setDetail("");
  };
  // An invalid number is named on the wait screen; the log row says which.
  for (const auto& c : cel)
    if (!c.empty() && !lib::ValidaCelular(c)) {
      espera.setMessage("Enviando SMS para " + nome + " " + lib::MascaraCelular(c) + " Aguarde...");
      mostraFalha(Parametros.mala.tipo == marketing::MalaAniversario
                      ? "numero invalido corrija no cadastro deste cliente"
                      : "Numero invalido corrija no cadastro deste cliente");
    }
  lib::LogSMS log;
  log.malaDireta = malaDireta();
  log.sucesso = sucesso;
  log.umErroPorDia = false;  // every recipient of a campaign run gets its row
  log.agora = ctx_.agora();
  // The description typed for a contract mailing becomes the subject, which is what lets
  // `jaEnviado` tell two contract mailings of the same day apart.
  if (Parametros.origem == marketing::ParametrosSMS::Contrato) log.assunto = s(EditDestinatarios->text());
  if (Parametros.origem == marketing::ParametrosSMS::Cliente) log.obsPadrao = marketing::ObsMala(Parametros.mala);
  const std::int64_t cliente =
      Parametros.origem == marketing::ParametrosSMS::Interessado ? Parametros.interessado : k;
  std::string mensagem;
  bool montada = false;
  const bool ok = lib::EnviaCelulares(conn_, cliente, cel[0], cel[1], log, [&](const std::string& numero) {
    espera.setMessage("Enviando SMS para " + (nome.empty() ? numero : nome + " " + lib::MascaraCelular(numero)) +
                      " Aguarde...");
    try {
      // The text is built at the first number and reused for the second. Building it inside the
      // try makes a failure there count as a failed sending, and as `montada` is then still false,
      // another number would build it again.
      if (!montada) mensagem = texto(k);
      montada = true;
      manda(numero, mensagem);
      // Successes are counted per number and failures per recipient, so a customer reached on both
      // numbers adds 2 to `enviados`, while one that fails adds 1 to `falhas`.
      ++n.enviados;
    } catch (const std::exception& e) {
      mostraFalha(e.what());
      // Thrown on after being shown, because `lib::EnviaCelulares` would otherwise take the
      // attempt for a success.
      throw;
    }
  });
  if (!ok) ++n.falhas;
  return ok;
}

// Shows the totals of a run. The modem's message without errors carries no number of messages, but
// as soon as there are failures both kinds show it: 12 sent and 1 failed starts with "Total de 12
// SMS enviado com sucesso. Houve erros".
void TF_MalaSMS::mostraTotal(const Contagem& n, bool modem) {
  const std::string detalhe = "\r\rCom erro: " + std::to_string(n.falhas) +
                              "\rJá enviados hoje, não reenviados: " + std::to_string(n.ignorados);
  const std::string total = modem ? "SMS enviado com sucesso." : "Total de " + std::to_string(n.enviados) +
                                                                     " SMS enviado com sucesso.";
  if (n.falhas == 0)
    ui::showMessage(total + detalhe, ui::Icon::Information, ui::kCaptionInfo);
  else
    ui::showMessage((modem ? "Total de " + std::to_string(n.enviados) + " SMS enviado com sucesso." : total) +
                        " Houve erros, consulte os SMS enviados." + detalhe,
                    ui::Icon::Exclamation, ui::kCaptionInfo);
}

// Reads the customers among the given keys who have at least one number and a null `Ativo`, by
// name. The filter and order match the query in `FormShow`, so the previewed customer is the first
// in this list.
std::vector<marketing::DestinatarioSMS> TF_MalaSMS::destinatarios() {
  db::Params p;
  const std::string em = marketing::MarcadoresChaves(Parametros.mala.controle, p);
  std::vector<marketing::DestinatarioSMS> r;
  for (const auto& l : conn_.query("SELECT Controle, Nome, Celular, Celular2 FROM tcli WHERE Controle IN (" + em +
                                       ") AND (Celular IS NOT NULL OR Celular2 IS NOT NULL) AND Ativo IS NULL ORDER BY "
                                       "Nome",
                                   p))
    r.push_back({l["Controle"].asInt(), s(l, "Nome"), s(l, "Celular"), s(l, "Celular2")});
  return r;
}

// Serves customers and contracts, whose `Parametros.mala.controle` holds customer keys. The errors
// have two levels: one around each customer, which counts a failure and goes on, and one around
// the whole run, which ends it without a total when the list or the check for earlier sendings
// fails.
void TF_MalaSMS::corridaGateway() {
  auto espera = ui::openWait("Selecionando destinatarios Aguarde...");
  Contagem n;
  const std::string id = identificador_;
  // Message and central copy go out in the same background step. A gateway error leaves the lambda
  // and makes the sending fail, while an error in the copy is swallowed, because reporting it
  // would log as failed a message that was sent.
  const auto manda = [this, id](const std::string& numero, const std::string& t) {
    ui::EmSegundoPlano([&] {
      const lib::RespostaSMS r = lib::EnviaMensagemGateway(ctx_.sms.gateway, numero, t);
      try {
        lib::CopiaCentralSMS(ctx_.sms, r, id, "C");
      } catch (const std::exception&) {
        // The message went out; only its central copy is missing.
      }
    });
  };
  try {
    const auto clientes = destinatarios();
    int i = 0;
    for (const auto& cli : clientes) {
      espera->setProgress(++i, static_cast<int>(clientes.size()));
      // "Enviado" is the success word of this run and is passed to `enviaCliente` below as well;
      // the two must stay the same.
      if (CheckBoxNaoReenviar->isChecked() && jaEnviado(cli.controle, "Enviado")) {
        ++n.ignorados;
        continue;
      }
      try {
        enviaCliente(*espera, cli, "Enviado", manda, n);
      } catch (const std::exception& e) {
        ui::showError("inserir o log em tmalasmsenviado", e.what());
        ++n.falhas;
      }
      // Lets the wait screen repaint between customers.
      ui::service().processEvents();
    }
  } catch (const std::exception& e) {
    espera.reset();
    ui::showError("enviar mala direta por SMS", e.what());
    return;
  }
  espera.reset();
  mostraTotal(n, false);
}

// Here `Parametros.mala.controle` holds telephone numbers separated by commas, not customer keys,
// and all of them are logged under the single key `Parametros.interessado`.
void TF_MalaSMS::corridaInteressado() {
  auto espera = ui::openWait("Selecionando destinatarios Aguarde...");
  Contagem n;
  std::vector<std::string> numeros;
  // Splits at each comma and keeps empty pieces: "111,,222" gives "111", "" and "222". Text
  // without a comma gives one piece, and an empty text one empty piece. The sending loop skips the
  // empty ones but still counts them in the progress.
  for (std::size_t de = 0;;) {
    const auto ate = Parametros.mala.controle.find(',', de);
    numeros.push_back(Parametros.mala.controle.substr(de, ate == std::string::npos ? std::string::npos : ate - de));
    if (ate == std::string::npos) break;
    de = ate + 1;
  }
  const std::string id = identificador_;
  const auto manda = [this, id](const std::string& numero, const std::string& t) {
    ui::EmSegundoPlano([&] {
      const lib::RespostaSMS r = lib::EnviaMensagemGateway(ctx_.sms.gateway, numero, t);
      try {
        lib::CopiaCentralSMS(ctx_.sms, r, id, "C");
      } catch (const std::exception&) {
      }
    });
  };
  int i = 0;
  for (const auto& numero : numeros) {
    espera->setProgress(++i, static_cast<int>(numeros.size()));
    if (numero.empty()) continue;
    // Without a name the wait screen shows the number alone, and without a second number one
    // sending is made per entry.
    const marketing::DestinatarioSMS d{Parametros.interessado, {}, numero, {}};
    try {
      enviaCliente(*espera, d, "Enviado", manda, n);
    } catch (const std::exception& e) {
      ui::showError("inserir o log em tmalasmsenviado", e.what());
      ++n.falhas;
    }
  }
  espera.reset();
  mostraTotal(n, false);
}

// Checks the modem's registration and, when `ativa` is true, brings it up. It returns true at once
// if the modem is already active, and shows the reason whenever it returns false.
bool TF_MalaSMS::configuraModem(bool ativa) {
  const auto r = conn_.query("SELECT Modelo, Porta, Baud FROM tmodem ORDER BY Controle LIMIT 1");
  // The registration counts as complete with a positive model and at least four characters in port
  // and speed: "COM1" and "9600" pass, "COM" or "300" do not.
  if (r.empty() || r[0]["Modelo"].asInt() <= 0 || rtl::Utf8Length(s(r[0], "Porta")) < 4 ||
      rtl::Utf8Length(s(r[0], "Baud")) < 4) {
    ui::showMessage("Você precisa cadastrar o modem na janela dados de sua empresa.", ui::Icon::Error);
    return false;
  }
  if (!ctx_.modem) {
    ui::showMessage(ui::errorText("ativar modem", "Nenhum modem disponível nesta estação."), ui::Icon::Error);
    return false;
  }
  devices::Modem& modem = *ctx_.modem;
  if (modem.Ativo() || !ativa) return true;
  std::unique_lock<std::mutex> uso;
  if (ctx_.modemUso) {
    // `try_to_lock` gives up at once, where a plain lock would freeze the interface until the
    // background job ended. The lock is held only during the activation, and `corridaModem` takes
    // it again for the sending.
    uso = std::unique_lock<std::mutex>(*ctx_.modemUso, std::try_to_lock);
    if (!uso.owns_lock()) {
      ui::showMessage("O modem esta sendo usado por um envio em segundo plano, tente mais tarde.", ui::Icon::Error);
      return false;
    }
  }
  try {
    const std::string porta = s(r[0], "Porta");
    modem.Modelo = static_cast<devices::ModeloModem>(r[0]["Modelo"].asInt());
    modem.Porta = ctx_.dispositivo ? ctx_.dispositivo(porta) : jobs::DispositivoSerial(porta);
    // `std::stoi` throws when the speed is not a number, and the catch below reports that as an
    // activation failure.
    modem.Baud = std::stoi(s(r[0], "Baud"));
    ui::EmSegundoPlano([&modem] { modem.Ativar(); });
    return true;
  } catch (const std::exception& e) {
    ui::showMessage(ui::errorText("ativar modem", e.what()), ui::Icon::Error);
    return false;
  }
}

// Sends to the customers through the local modem, with a second attempt when something outside a
// single sending fails. Missing registration or lack of synchronism ends the run at once, since
// repeating would not help. Only a run that gets through the whole list shows the totals.
void TF_MalaSMS::corridaModem() {
  if (!ctx_.modem) {
    ui::showMessage(ui::errorText("ativar modem", "Nenhum modem disponível nesta estação."), ui::Icon::Error);
    return;
  }
  devices::Modem& modem = *ctx_.modem;
  // The modem is this run's until it ends: the SMS jobs wait for the lock.
  std::unique_lock<std::mutex> uso;
  if (ctx_.modemUso) {
    uso = std::unique_lock<std::mutex>(*ctx_.modemUso, std::try_to_lock);
    if (!uso.owns_lock()) {
      ui::showMessage("O modem esta sendo usado por um envio em segundo plano, tente mais tarde.", ui::Icon::Error);
      return;
    }
  }
  auto espera = ui::openWait("Ativando modem aguarde...");
  Contagem n;
  std::set<std::int64_t> atendidos;  // a second attempt goes on after them
  for (int tentativa = 1; tentativa <= 2; ++tentativa) {
    try {
      const auto cfg = conn_.query("SELECT Modelo, Porta, Baud FROM tmodem ORDER BY Controle LIMIT 1");
      if (cfg.empty() || cfg[0]["Modelo"].asInt() <= 0 || rtl::Utf8Length(s(cfg[0], "Porta")) < 4 ||
          rtl::Utf8Length(s(cfg[0], "Baud")) < 4) {
        espera.reset();
        ui::showMessage("Você precisa cadastrar o modem na janela dados de sua empresa.", ui::Icon::Error);
        return;
      }
      // The modem is normally still active from the opening of the dialog; it is configured and
      // activated here only if it no longer is, for instance on the second attempt.
      if (!modem.Ativo()) {
        const std::string porta = s(cfg[0], "Porta");
        modem.Modelo = static_cast<devices::ModeloModem>(cfg[0]["Modelo"].asInt());
        modem.Porta = ctx_.dispositivo ? ctx_.dispositivo(porta) : jobs::DispositivoSerial(porta);
        modem.Baud = std::stoi(s(cfg[0], "Baud"));
        ui::EmSegundoPlano([&modem] { modem.Ativar(); });
      }
      espera->setMessage("Verificando sincronismo com a operadora aguarde...");
      // Starts as `Erro`, so only an answer actually read from the modem can let the run continue.
      devices::Sincronismo sinc = devices::Sincronismo::Erro;
      try {
        ui::EmSegundoPlano([&] { sinc = modem.LeSincronismo(); });
      } catch (const std::exception& e) {
        espera.reset();
        ui::showMessage(ui::errorText("verificar operadora", e.what()), ui::Icon::Error);
        return;
      }
      if (sinc != devices::Sincronismo::Sincronizado) {
        espera.reset();
        ui::showMessage(ui::errorText("verificar operadora",
                                      sinc == devices::Sincronismo::Buscando          ? "Sincronismo = Buscando rede..."
                                      : sinc == devices::Sincronismo::NaoSincronizado ? "Sincronismo = Não sincronizado."
                                                                                      : "Sincronismo = Erro."),
                        ui::Icon::Error);
        return;
      }
      espera->setMessage("Selecionando destinatarios Aguarde...");
      const auto clientes = destinatarios();
      int i = 0;
      for (const auto& cli : clientes) {
        espera->setProgress(++i, static_cast<int>(clientes.size()));
        if (atendidos.count(cli.controle)) continue;
        if (CheckBoxNaoReenviar->isChecked() && jaEnviado(cli.controle, "Sucesso")) {
          // A customer skipped here goes into `atendidos` too, or a second attempt would count the
          // same person in `ignorados` again.
          ++n.ignorados;
          atendidos.insert(cli.controle);
          continue;
        }
        espera->setMessage("Realizando pausa tecnica da operadora aguarde...");
        // The pause comes before each customer that is really going to be sent to; those skipped
        // above do not cost any waiting.
        pausa(ctx_.pausaModemMs);
        try {
          enviaCliente(*espera, cli, "Sucesso",
                       [&modem](const std::string& numero, const std::string& t) {
                         ui::EmSegundoPlano([&] { modem.EnviarSMS(numero, t); });
                       },
                       n);
        } catch (const std::exception& e) {
          ui::showError("inserir o log em tmalasmsenviado", e.what());
          ++n.falhas;
        }
        // Recorded after a failure as well as after a success, so the second attempt neither
        // repeats a message nor adds the same failure twice.
        atendidos.insert(cli.controle);
      }
      espera.reset();
      if (modem.Ativo()) {
        // A failure to deactivate is shown but kept inside this try. Reaching the outer catch
        // would start a second attempt after all the customers had been dealt with.
        try {
          ui::EmSegundoPlano([&modem] { modem.Desativar(); });
        } catch (const std::exception& e) {
          ui::showMessage(ui::errorText("desativar modem", e.what()), ui::Icon::Error);
        }
      }
      mostraTotal(n, true);
      return;
    } catch (const std::exception& e) {
      ui::showMessage(ui::errorText("MalaSMSBoasVindasAuto try geral", e.what()), ui::Icon::Error);
      // Only the first failure waits before the loop tries again. After the second, the method
      // ends without a total.
      if (tentativa == 1 && espera) {
        espera->setMessage("Erro na ativação do modem aguarde...");
        pausa(ctx_.pausaModemMs);
      }
    }
  }
  espera.reset();
}

// Checks the input, then chooses the run. An empty or blank message stops every origin, while the
// description of the recipients is required only for contracts and interested parties, since
// customers have that field locked.
void TF_MalaSMS::BotaoEnviarClick() {
  if (MemoMensagem->toPlainText().trimmed().isEmpty()) {
    ui::showMessage("Mensagem não pode ser vazia, digite a mensagem.", ui::Icon::Error);
    MemoMensagem->setFocus();
    return;
  }
  if (Parametros.origem == marketing::ParametrosSMS::Cliente) {
    if (mecanismo_ == "1") corridaGateway();
    if (mecanismo_ == "0") corridaModem();
    return;
  }
  if (EditDestinatarios->text().trimmed().isEmpty()) {
    ui::showMessage("Digite a descrição dos destinatarios.", ui::Icon::Exclamation);
    EditDestinatarios->setFocus();
    return;
  }
  // The modem is refused here because `corridaModem` serves the customer origin alone. After the
  // next test the gateway is the only mechanism left.
  if (mecanismo_ == "0") {
    ui::showMessage("Envio não implementado para esse mecanismo.", ui::Icon::Exclamation);
    return;
  }
  if (mecanismo_ != "1") return;
  if (Parametros.origem == marketing::ParametrosSMS::Contrato)
    corridaGateway();
  else
    corridaInteressado();
}

void TF_MalaSMS::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    BotaoSair->click();
    return;
  }
  // Enter moves to the next control except in the message, where it has to remain a line break.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !MemoMensagem->hasFocus()) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Tints the message while it has the focus and restores the application's colour when it leaves.
// These events are passed on, as the editor needs them for its cursor. The double click is
// consumed, so it shows the character count and does not select a word.
bool TF_MalaSMS::eventFilter(QObject* o, QEvent* e) {
  if (o == MemoMensagem && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
    QPalette p = MemoMensagem->palette();
    p.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? QApplication::palette().color(QPalette::ToolTipBase)
                                                            : QApplication::palette().color(QPalette::Base));
    MemoMensagem->setPalette(p);
  }
  if (o == MemoMensagem->viewport() && e->type() == QEvent::MouseButtonDblClick) {
    ui::showMessage(std::to_string(MemoMensagem->toPlainText().size()), ui::Icon::None);
    return true;
  }
  return QDialog::eventFilter(o, e);
}
