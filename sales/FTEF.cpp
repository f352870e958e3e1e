/*
 * Runs one card operation behind a dialog. The constructor builds the screen, loads the settings
 * and connects the payment framework's callbacks; a one-shot timer then calls IniciarOperacao,
 * which activates the framework and branches on Operacao. While a framework call is under way it
 * calls back into the handlers set in ligaEventos for prompts, printing, status and cancellation,
 * so these run nested inside the operation. A sale goes through EfetuarPagamento, AnotaPagamento
 * and RegistraTransacaoTEF, which stores the database rows before printing receipts. The button,
 * the handlers and the operation share cancelar_, emOperacao_ and the sale's Status.
 */
#include "sales/FTEF.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QVBoxLayout>

#include <cmath>

#include "platform/devices/serial.h"
#include "platform/ini/ini.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "tef/RUDaTEFDCliSiTef.h"
#include "tef/RUDaTEFDPayGo.h"
#include "tef/RUDaTEFDPayGoWeb.h"
#include "tef/RUDaTEFPGWebAPI.h"
#include "sales/frExibeMensagem.h"
#include "sales/frMenuTEF.h"
#include "sales/frObtemCampo.h"

namespace vendas {

using tef::TRUDaTEFDTipo;
using Msg = tef::TRUDaTEFDOperacaoMensagem;
using Ecf = tef::TRUDaTEFDOperacaoECF;

namespace {

// The whole text must be a number. An empty or non-numeric value makes stoi throw and gives def,
// as does a number too large for int.
int leInteiro(const ini::IniFile& f, const char* s, const char* k, int def) {
  const std::string t = f.readString(s, k);
  try {
    std::size_t fim = 0;
    const int v = std::stoi(t, &fim);
    // stoi stops at the first character it can't use: for "12x" it returns 12 with fim = 2, but
    // the size is 3, so def is returned instead of 12.
    return fim == t.size() ? v : def;
  } catch (const std::exception&) {
    return def;
  }
}

// Flags are numbers: 0 is false and any other integer is true. A word such as "true" does not
// parse, so it yields def.
bool leBool(const ini::IniFile& f, const char* s, const char* k, bool def) {
  return leInteiro(f, s, k, def ? 1 : 0) != 0;
}

}  // namespace

ConfiguracaoTEF LeConfiguracaoTEF(const std::filesystem::path& arquivo, const std::string& razaoSocialPadrao,
                                  const std::string& nomePadrao) {
  const ini::IniFile f(arquivo);
  ConfiguracaoTEF c;
  c.Modelo = leInteiro(f, "PosPrinter", "Modelo", 1);
  c.Porta = f.readString("PosPrinter", "Porta");
  const int pagina = leInteiro(f, "PosPrinter", "PaginaDeCodigo", 2);
  // The range is checked before the cast so that the enum never holds a number outside 0 to 6; a
  // value of 7 or -1 falls back to pc850.
  c.PaginaDeCodigo = pagina >= 0 && pagina <= 6 ? static_cast<devices::PaginaCodigo>(pagina) : devices::PaginaCodigo::pc850;
  c.ParamsString = f.readString("PosPrinter", "ParamsString");
  c.Colunas = leInteiro(f, "PosPrinter", "Colunas", 40);
  c.EspacoLinhas = leInteiro(f, "PosPrinter", "EspacoLinhas", 0);
  c.LinhasEntreCupons = leInteiro(f, "PosPrinter", "LinhasEntreCupons", 0);
  const int gp = leInteiro(f, "TEF", "GP", 0);
  // Same guard as for the code page: a number outside 0 to 20 selects gpNenhum.
  c.GP = gp >= 0 && gp <= 20 ? static_cast<TRUDaTEFDTipo>(gp) : TRUDaTEFDTipo::gpNenhum;
  c.Log = f.readString("TEF", "Log");
  c.MaxCartoes = leInteiro(f, "TEF", "MaxCartoes", 5);
  // Whole units only, whatever the spelling of the value.
  const auto troco = rtl::Decimal::parseIni(f.readString("TEF", "TrocoMaximo")).value_or(rtl::Decimal());
  // The division drops the fraction of the scaled value and the multiplication restores the scale,
  // so 25.90 becomes 25.00. Text that does not parse has already become a default Decimal.
  c.TrocoMaximo = rtl::Decimal::fromRaw(troco.raw() / rtl::Decimal::kScale * rtl::Decimal::kScale);
  c.ImprimirViaReduzida = leBool(f, "TEF", "ImprimirViaReduzida", false);
  c.MultiplosCartoes = leBool(f, "TEF", "MultiplosCartoes", true);
  c.ConfirmarAntesComprovantes = leBool(f, "TEF", "ConfirmarAntesComprovantes", true);
  c.QRCode = leInteiro(f, "TEF", "QRCode", 0);
  c.SuportaDesconto = leBool(f, "TEF", "SuportaDesconto", true);
  c.SuportaSaque = leBool(f, "TEF", "SuportaSaque", true);
  c.SuportaReajusteValor = leBool(f, "TEF", "SuportaReajusteValor", true);
  c.RazaoSocial = f.readString("Aplicacao", "RazaoSocial", razaoSocialPadrao);
  c.Registro = f.readString("Aplicacao", "Registro", "123456");
  c.Nome = f.readString("Aplicacao", "Nome", nomePadrao);
  return c;
}

TF_TEF::TF_TEF(db::Connection& conn, QWidget* parent) : TF_TEF(conn, parent, false) {}

// The order of construction matters: the log memo and the message labels must exist before
// LerConfiguracao and MensagemTEF write to them, and venda_ before any code reads its Status. With
// console set the timer is not started, so the derived class has to start operations itself.
TF_TEF::TF_TEF(db::Connection& conn, QWidget* parent, bool console)
    : QDialog(parent), conn_(conn), console_(console) {
  setObjectName("TF_TEF");
  setWindowTitle("Operação TEF");
  resize(664, 453);
  auto* lay = new QHBoxLayout(this);
  mLog_ = new QPlainTextEdit;
  mLog_->setObjectName("mLog");
  mLog_->setReadOnly(true);
  esquerda_ = new QVBoxLayout;
  esquerda_->addWidget(mLog_, 1);
  lay->addLayout(esquerda_, 1);
  auto* dir = new QWidget;
  dir->setFixedWidth(329);
  auto* dl = new QVBoxLayout(dir);
  pMensagens_ = new QWidget;
  auto* ml = new QVBoxLayout(pMensagens_);
  // Builds one titled message box and returns its panel and label through the reference
  // parameters, so that MensagemTEF can later hide the panel together with its title.
  const auto painel = [&](const char* titulo, QWidget*& p, QLabel*& l) {
    p = new QWidget;
    auto* pl = new QVBoxLayout(p);
    pl->addWidget(new QLabel(QString::fromUtf8(titulo)));
    l = new QLabel;
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    pl->addWidget(l);
    ml->addWidget(p);
  };
  painel("Mensagem Operador", pOperador_, lOperador_);
  painel("Mensagem Cliente", pCliente_, lCliente_);
  lOperador_->setObjectName("lMensagemOperador");
  lCliente_->setObjectName("lMensagemCliente");
  dl->addWidget(pMensagens_);
  dl->addWidget(new QLabel(QString::fromUtf8("Saída de Impressão")));
  mImpressao_ = new QPlainTextEdit;
  mImpressao_->setObjectName("mImpressao");
  mImpressao_->setReadOnly(true);
  QFont fixa("Monospace");
  fixa.setStyleHint(QFont::TypeWriter);
  mImpressao_->setFont(fixa);
  dl->addWidget(mImpressao_, 1);
  btOperacao_ = new QPushButton(QString::fromUtf8("ESC - Cancelar Operação"));
  btOperacao_->setObjectName("btOperacao");
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // this one and cancel the operation.
  btOperacao_->setAutoDefault(false);
  connect(btOperacao_, &QPushButton::clicked, this, [this] { btOperacaoClick(); });
  dl->addWidget(btOperacao_);
  lay->addWidget(dir);

  venda_ = std::make_unique<TVenda>(os::workFolder() / "Venda.ini");
  LerConfiguracao();
  const std::string branco = " ";
  // A single space counts as blank after trimming, so this call starts the screen with both
  // message panels hidden.
  MensagemTEF(&branco, &branco);
  tipoBotao_ = TTipoBotaoOperacao::bopCancelarEsperaTEF;
  // Assigned directly, not through SetStatusVenda, so that opening the screen neither logs a
  // status change nor writes Venda.ini.
  venda_->Status = TStatusVenda::stsFinalizada;
  ligaEventos();

  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { IniciarOperacao(); });
  if (!console) timer_->start();
}

TF_TEF::~TF_TEF() = default;

std::filesystem::path TF_TEF::NomeArquivoConfiguracao() const { return os::workFolder() / "TEF.ini"; }

std::string TF_TEF::Log() const { return mLog_->toPlainText().toStdString(); }
std::string TF_TEF::Impressao() const { return mImpressao_->toPlainText().toStdString(); }

// Each line added to the memo passes through MascararCartoes first, so Log() returns the masked
// text as well. New log output should go through here and not straight to mLog_.
void TF_TEF::AdicionarLinhaLog(const std::string& texto) {
  mLog_->appendPlainText(QString::fromStdString(tef::MascararCartoes(texto)));
}

// Only logs and returns, so the caller carries on after it: Ativar goes on without a printer, and
// IniciarOperacao leaves the screen open with the failure readable.
void TF_TEF::TratarExcecao(const std::exception& e) {
  // The operator reads what failed in words; the error's type in the code says nothing to
  // a shop.
  AdicionarLinhaLog("");
  AdicionarLinhaLog("*************** Falha na operação TEF ***************");
  AdicionarLinhaLog(e.what());
  AdicionarLinhaLog("");
}

// A null pointer leaves that side's text as it is, while a blank string clears it and hides its
// panel. The outer container is hidden only when both are blank.
void TF_TEF::MensagemTEF(const std::string* operador, const std::string* cliente) {
  if (operador) lOperador_->setText(QString::fromStdString(*operador));
  if (cliente) lCliente_->setText(QString::fromStdString(*cliente));
  const bool op = !lOperador_->text().trimmed().isEmpty(), cl = !lCliente_->text().trimmed().isEmpty();
  pOperador_->setVisible(op);
  pCliente_->setVisible(cl);
  pMensagens_->setVisible(op || cl);
  // The framework may hold the thread for a long time, so pending events are handled here to get
  // the message painted. Button clicks can also run inside this call and change cancelar_ or the
  // status.
  QApplication::processEvents();
}

// The memo receives the text with its tags unconverted, and this happens even when no printer is
// active; only the copy for the device goes through EscPosDeTags.
void TF_TEF::AdicionarLinhaImpressao(const std::string& texto) {
  mImpressao_->appendPlainText(QString::fromStdString(texto));
  if (!impressoraAtiva_) return;
  devices::OpcoesEscPos o;
  o.linhasEntre = cfg_.LinhasEntreCupons;
  o.colunas = cfg_.Colunas;
  o.pagina = cfg_.PaginaDeCodigo;
  const std::string bytes = devices::EscPosDeTags(texto, o);
  const std::string& porta = cfg_.Porta;
  // Decides by the name alone: "/dev/ttyUSB0" and "COM3" are serial, whereas a bare "COM" fails
  // the length test and is handed to EnviaRaw, like any other name.
  const bool serial = porta.rfind("/dev/tty", 0) == 0 || porta.rfind("/dev/pts/", 0) == 0 ||
                      ((porta.rfind("COM", 0) == 0 || porta.rfind("com", 0) == 0) && porta.size() > 3);
  if (!serial) {
    devices::EnviaRaw(porta, bytes);
    return;
  }
  devices::PortaSerial s;
  s.Parametros.SetParamsString(cfg_.ParamsString);
  // Set after SetParamsString so that the port from TEF.ini is the one opened, whatever the
  // parameter string contains. The port object is local, so each call opens it anew.
  s.Parametros.Porta = porta;
  s.abre();
  s.escreve(bytes);
}

void TF_TEF::LerConfiguracao() {
  AdicionarLinhaLog("- LerConfiguracao");
  std::string razao;
  // The company name is only a default for the settings, so a failed query is swallowed and leaves
  // razao empty; TEF.ini is still read and its own RazaoSocial key takes precedence.
  try {
    const auto r = conn_.query("SELECT RazaoSocial FROM tempresa LIMIT 1");
    if (!r.empty()) razao = r[0]["RazaoSocial"].asString();
  } catch (const std::exception&) {
  }
  cfg_ = LeConfiguracaoTEF(NomeArquivoConfiguracao(), razao, (os::programFolder() / "Vorlen").string());
}

// The single path for status changes once the screen is built: it logs, enables or disables the
// receipt memo, notifies the derived class and saves. Repeating the current status does nothing,
// so handlers may call it on every pass of a wait.
void TF_TEF::SetStatusVenda(TStatusVenda s) {
  if (s == venda_->Status) return;
  AdicionarLinhaLog(std::string("- StatusOperacao: ") + NomeStatusVenda(s));
  mImpressao_->setEnabled(s == TStatusVenda::stsLivre || s == TStatusVenda::stsCancelada ||
                          s == TStatusVenda::stsFinalizada);
  // Assigned before the hook and the save so that both see the new status.
  venda_->Status = s;
  StatusMudou(s);
  // stsLivre is not saved because IniciarVenda reads the previous operation number from the file
  // just after that status is set; saving here would first overwrite the file with what is in
  // memory.
  if (s != TStatusVenda::stsLivre) venda_->Gravar();
}

// Checks only that a port is configured and does not open it; AdicionarLinhaImpressao opens it
// when there is something to print. The flag is cleared first, so a throw leaves output going to
// the memo alone.
void TF_TEF::AtivarPosPrinter() {
  AdicionarLinhaLog("- AtivarPosPrinter");
  AdicionarLinhaLog("- ConfigurarPosPrinter");
  impressoraAtiva_ = false;
  if (cfg_.Porta.empty()) throw std::runtime_error("Porta não definida");
  impressoraAtiva_ = true;
}

// Copies the settings into the framework. Ativar calls this before Inicializar, so that the
// framework starts with its log, folders and limits already in place.
void TF_TEF::ConfigurarTEF() {
  AdicionarLinhaLog("- ConfigurarTEF");
  tef_.SetArqLOG(cfg_.Log);
  tef_.TrocoMaximo = cfg_.TrocoMaximo;
  tef_.ImprimirViaClienteReduzida = cfg_.ImprimirViaReduzida;
  tef_.SetMultiplosCartoes(cfg_.MultiplosCartoes);
  tef_.ConfirmarAntesDosComprovantes = cfg_.ConfirmarAntesComprovantes;
  tef_.SetNumeroMaximoCartoes(cfg_.MaxCartoes);
  tef_.SuportaDesconto = cfg_.SuportaDesconto;
  tef_.SuportaSaque = cfg_.SuportaSaque;
  tef_.Identificacao.SetSoftwareHouse(cfg_.RazaoSocial);
  tef_.Identificacao.SetRegistroCertificacao(cfg_.Registro);
  tef_.Identificacao.SetNomeAplicacao(cfg_.Nome);
  tef_.Identificacao.SetVersaoAplicacao("");
  tef_.TEFPayGo().SuportaReajusteValor = cfg_.SuportaReajusteValor;
  tef_.TEFPayGo().SuportaNSUEstendido = true;
  tef_.TEFPayGo().SuportaViasDiferenciadas = true;
  tef_.TEFPayGoWeb().SetPathDLL((os::workFolder() / "PayGoWeb").string());
  tef_.TEFPayGoWeb().ConfirmarTransacoesPendentes() = true;
  tef_.SetPathBackup((os::workFolder() / "Temp").string());
  // Automatic payment and closing are turned off because this class does those steps itself:
  // EfetuarPagamento compares the approved amount with the sale, and RegistraTransacaoTEF stores
  // the rows before any receipt is printed.
  tef_.SetAutoEfetuarPagamento(false);
  tef_.SetAutoFinalizarCupom(false);
}

// A printer failure is logged and does not stop the activation, whereas an exception from
// Inicializar goes up to IniciarOperacao and ends the operation.
void TF_TEF::Ativar() {
  AdicionarLinhaLog("- Ativar");
  try {
    AtivarPosPrinter();
  } catch (const std::exception& e) {
    TratarExcecao(e);
  }
  AdicionarLinhaLog("- AtivarTEF");
  ConfigurarTEF();
  // The framework's recovery confirms only the transactions a payment line recorded; a
  // card sale then resolves the lines left pending by a workstation that stopped. The
  // console's practice operations record no payment line.
  if (!console_)
    tef_.OnTransacaoRegistrada = [this](const tef::TRUDaTEFDResp& r) {
      // A transaction is looked up by its NSU together with its authorization code.
      return TransacaoTEFRegistrada(conn_, r.NSU, r.CodigoAutorizacaoTransacao);
    };
  // Must come after ConfigurarTEF and after the handler above is set, since the recovery done at
  // start-up consults that handler.
  tef_.Inicializar(cfg_.GP);
  if (!console_ && Operacao == "VENDA")
    for (const auto& v : ResolveLinhasTEFPendentes(conn_))
      AdicionarLinhaLog("Recebimento TEF pendente da venda " + v + " desfeito: o valor volta a ser devido.");
}

// The status becomes free only once activation has succeeded; if Ativar throws, it keeps its
// former value.
void TF_TEF::IrParaOperacaoTEF() {
  AdicionarLinhaLog("- IrParaOperacaoTEF");
  Ativar();
  SetStatusVenda(TStatusVenda::stsLivre);
}

// Continues the numbering kept in Venda.ini: the number is taken out before Clear empties the sale
// and put back one higher, so a stored 7 makes this operation 8.
void TF_TEF::IniciarVenda() {
  venda_->Ler();
  const int n = venda_->NumOperacao;
  venda_->Clear();
  venda_->NumOperacao = n + 1;
  venda_->DHInicio = tef_.Relogio();
  // A cancel request left from an earlier run would otherwise interrupt the first wait of this
  // one.
  cancelar_ = false;
  ultimoTempo_ = 0;
}

// The framework undoes its pending transactions first, so if that throws, the sale is not marked
// as cancelled.
void TF_TEF::CancelarVenda() {
  AdicionarLinhaLog("- CancelarVenda");
  tef_.CancelarTransacoesPendentes();
  SetStatusVenda(TStatusVenda::stsCancelada);
}

// Accepted means only that the operation ran to its end: a refused or undone payment closes the
// same way. The opener has to read Pago() or Extorno() for the outcome. The visibility test covers
// a dialog that was never shown or is already closed.
void TF_TEF::fechar() {
  if (isVisible()) done(QDialog::Accepted);
}

// Stops the timer because the method can also be called directly, which would otherwise let the
// operation start twice. Standard exceptions end up in the log, and the screen then stays open
// unless the operator asked to leave.
void TF_TEF::IniciarOperacao() {
  timer_->stop();
  // The main window's menu gives its presets as properties.
  if (Operacao.empty()) Operacao = property("Operacao").toString().toStdString();
  if (PwOper.empty()) PwOper = property("PwOper").toString().toStdString();
  // Marks the operation as under way for the whole method and clears the mark on every exit,
  // exceptions included. btOperacaoClick relies on it to avoid closing the dialog under a running
  // framework call.
  struct EmOperacao {
    bool& f;
    explicit EmOperacao(bool& x) : f(x) { f = true; }
    ~EmOperacao() { f = false; }
  } emOperacao(emOperacao_);
  try {
    IrParaOperacaoTEF();
    IniciarVenda();
    if (Operacao == "VENDA") {
      // Has to follow IniciarVenda, whose Clear would wipe the amount.
      venda_->ValorInicial = AValor;
      SetStatusVenda(TStatusVenda::stsIniciada);
      SetStatusVenda(TStatusVenda::stsEmPagamento);
      EfetuarPagamento(CodigoOperacao, AValor);
      fechar();
    } else if (Operacao == "ADM") {
      SetStatusVenda(TStatusVenda::stsOperacaoTEF);
      try {
        if (PwOper == "PWOPER_RPTSUMMARY") tef_.TEFPayGoWeb().OperacaoADM = 21;
        else if (PwOper == "PWOPER_RPTDETAIL") tef_.TEFPayGoWeb().OperacaoADM = 18;
        else if (PwOper == "PWOPER_RPTTRUNC") tef_.TEFPayGoWeb().OperacaoADM = 17;
        tef_.ADM(tef_.GPAtual());
      } catch (...) {
        // Leaves the operation status before passing the error on, so that a failure does not keep
        // the receipt memo disabled. The outer catch then logs it.
        SetStatusVenda(TStatusVenda::stsFinalizada);
        throw;
      }
      SetStatusVenda(TStatusVenda::stsFinalizada);
      fechar();
    } else if (Operacao == "CANCELAMENTO") {
      SetStatusVenda(TStatusVenda::stsOperacaoTEF);
      try {
        auto& pgw = tef_.TEFPayGoWeb().PGWebAPI().ParametrosAdicionais;
        // Uses the same parameter and values as EfetuarPagamento does for codes 03 and 04; other
        // codes add nothing.
        if (CodigoOperacao == "03") pgw.SetValueInfo(41, "01");
        else if (CodigoOperacao == "04") pgw.SetValueInfo(41, "02");
        // If CNC throws, the assignment does not happen and Extorno() stays false.
        extorno_ = tef_.CNC(Provedor, NumDoc, Data, AValor, NumAut);
      } catch (...) {
        SetStatusVenda(TStatusVenda::stsFinalizada);
        throw;
      }
      SetStatusVenda(TStatusVenda::stsFinalizada);
      fechar();
    }
  } catch (const std::exception& e) {
    TratarExcecao(e);
  }
  // Handles a cancel clicked during the operation. If fechar() has already closed the dialog it is
  // no longer visible, so the Accepted result is kept.
  if (fecharAoTerminar_ && isVisible()) done(QDialog::Rejected);
}

// Maps the payment code to the framework's call and then judges the result. Codes 00, 03, 04 and
// 05 use CRT, 02 uses CHQ, and any other code is taken as paid without a transaction.
void TF_TEF::EfetuarPagamento(const std::string& codigo, rtl::Decimal valor) {
  // Read later by OnAntesFinalizarRequisicao, which runs inside the CRT call and has no other way
  // to know the payment code.
  indicePagto_ = codigo;
  auto& pgw = tef_.TEFPayGoWeb().PGWebAPI().ParametrosAdicionais;
  // Extra parameters from an earlier payment, such as its number of instalments, would otherwise
  // go out with this one. The clearing must precede the SetValueInfo calls below.
  if (tef_.GPAtual() == TRUDaTEFDTipo::gpPayGoWeb) pgw.Linhas.clear();
  if (tef_.GPAtual() == TRUDaTEFDTipo::gpCliSiTef) tef_.TEFCliSiTef().OperacaoCRT = 0;
  const bool pgWeb = tef_.GPAtual() == TRUDaTEFDTipo::gpPayGoWeb, siTef = tef_.GPAtual() == TRUDaTEFDTipo::gpCliSiTef;
  // Both an empty string and "00" mean that the opener made no choice, and the parameter is then
  // not sent.
  const auto escolhido = [](const std::string& v) { return !v.empty() && v != "00"; };
  bool transacao = true, ok = false;
  try {
    if (!Provedor.empty() && Provedor.substr(0, 2) != "00") pgw.SetValueInfo(53, Provedor);
    if (codigo == "03") {
      if (pgWeb) {
        pgw.SetValueInfo(41, "01");
        if (escolhido(ModalidadeFinan)) pgw.SetValueInfo(59, ModalidadeFinan);
        if (escolhido(QtdParcelas)) pgw.SetValueInfo(60, QtdParcelas);
      } else if (siTef) {
        tef_.TEFCliSiTef().OperacaoCRT = 3;
      }
    } else if (codigo == "04") {
      if (pgWeb) {
        pgw.SetValueInfo(41, "02");
        if (escolhido(ModalidadeFinan)) pgw.SetValueInfo(59, ModalidadeFinan);
      } else if (siTef) {
        tef_.TEFCliSiTef().OperacaoCRT = 2;
      }
    } else if (codigo == "05") {
      // Consumed by OnAntesFinalizarRequisicao, which adds extra fields to the next CRT request
      // and resets it.
      testePayGo_ = 27;
      if (pgWeb) pgw.SetValueInfo(7969, "8");
    }
    if (codigo == "00" || codigo == "03" || codigo == "04" || codigo == "05")
      ok = tef_.CRT(valor, "01", "", 0);
    else if (codigo == "02")
      ok = tef_.CHQ(valor, "01", "", "", 'F', "", rtl::Date{}, "", "", "", "", "", "", "", "");
    else {
      transacao = false;
      ok = true;
    }
  } catch (...) {
    // A wait for the PIN pad may have moved the status to stsAguardandoTEF, so it is put back
    // before the error travels on.
    SetStatusVenda(TStatusVenda::stsEmPagamento);
    throw;
  }
  SetStatusVenda(TStatusVenda::stsEmPagamento);
  // A refusal records no payment, so pago_ remains false.
  if (!ok) {
    AdicionarLinhaLog("Transação não aprovada.");
    return;
  }
  AnotaPagamento(codigo, valor, transacao);
  // What the payment covers: the amount paid and the surcharge the network added to it.
  if (venda_->TotalPago() + venda_->TotalAcrescimo < venda_->TotalVenda()) {
    // An approval below the amount would leave the card charged for a payment the sale
    // does not take: it is undone and the operator told both amounts.
    const std::string texto = "Valor aprovado pelo TEF: R$ " + venda_->TotalPago().display(2) +
                              "\nValor da operação: R$ " + venda_->TotalVenda().display(2) +
                              "\n\nA transação foi desfeita. Refaça o pagamento.";
    AdicionarLinhaLog(texto);
    // Undone before the message appears, so the card does not stay charged while the box waits for
    // an answer.
    CancelarVenda();
    ui::service().ask(ui::Box{ui::kCaption, texto, ui::Icon::Exclamation, ui::Buttons::Ok});
    return;
  }
  RegistraTransacaoTEF();
}

// Adjusts a 100.00 payment to the approval: with cash-back of 20.00 ValorPago becomes 120.00; with
// an approved total of 103.00 it stays 100.00 and 3.00 goes to TotalAcrescimo; with a discount of
// 5.00 it becomes 95.00; with an approved total of only 90.00 and no discount it becomes 90.00,
// which EfetuarPagamento then compares with the sale. The returned reference belongs to the sale's
// payment list.
TPagamento& TF_TEF::AnotaPagamento(const std::string& codigo, rtl::Decimal valor, bool transacao) {
  TPagamento& p = venda_->Pagamentos().New();
  p.TipoPagamento = codigo;
  p.ValorPago = valor;
  // The last pending response is taken as the one for this payment. If there is none, the payment
  // keeps the requested amount.
  if (transacao && tef_.RespostasPendentes().Count() > 0) {
    const tef::TRUDaTEFDResp& r = tef_.RespostasPendentes()[tef_.RespostasPendentes().Count() - 1];
    p.NSU = r.NSU;
    p.Rede = r.Rede;
    p.RedeCNPJ = r.NFCeSAT.CNPJCredenciadora;
    // Computed before ValorPago is changed below, since the later branches need the difference
    // from the amount requested.
    const rtl::Decimal diferenca = (r.ValorTotal - p.ValorPago).round(2);
    p.Saque = r.Saque;
    // Cash-back already explains a higher total, so the difference is not counted as a surcharge
    // too.
    if (p.Saque.isPositive()) p.ValorPago += p.Saque;
    else if (diferenca.isPositive()) venda_->TotalAcrescimo += diferenca;
    p.Desconto = r.Desconto;
    // Likewise, a discount accounts for a lower total; subtracting the negative difference as well
    // would take it off twice.
    if (p.Desconto.isPositive()) {
      p.ValorPago -= p.Desconto;
      venda_->TotalDesconto += p.Desconto;
    } else if (diferenca.isNegative()) {
      p.ValorPago += diferenca;
    }
  } else if (!transacao) {
    // No framework transaction stands behind this payment, so there is nothing left to confirm.
    p.Confirmada = true;
  }
  return p;
}

// Stores the receivables, finalises the status, prints and only then reports the payment as paid.
// A standard exception at any of these steps removes the stored rows, undoes the transaction and
// tells the operator to repeat it.
void TF_TEF::RegistraTransacaoTEF() {
  bool gravado = false;
  try {
    if (tef_.RespostasPendentes().Count() > 0) {
      const tef::TRUDaTEFDResp& r = tef_.RespostasPendentes()[tef_.RespostasPendentes().Count() - 1];
      const auto rows = RecebiveisCartao(r, Pagamento);
      GravaRegistroTEF(conn_, Pagamento, rows, r.QtdParcelas, r.NomeAdministradora);
      // Set only after the rows are written, so the catch block does not try to remove rows when
      // the write itself failed.
      gravado = true;
    }
    SetStatusVenda(TStatusVenda::stsFinalizada);
    tef_.ImprimirTransacoesPendentes();
    // Kept last, so a failure in storing or printing leaves Pago() false.
    pago_ = true;
  } catch (const std::exception& e) {
    // The rows of a payment whose card transaction is then undone go too.
    if (gravado) {
      // Has its own try so that a failure to remove the rows does not prevent CancelarVenda from
      // undoing the card transaction.
      try {
        DesfazRegistroTEF(conn_, Pagamento);
      } catch (const std::exception& e2) {
        TratarExcecao(e2);
      }
    }
    CancelarVenda();
    ui::service().ask(ui::Box{ui::kCaption,
                              std::string("Atenção: Operação TEF cancelada refaça a transação.\n\nErro: ") + e.what() +
                                  "\n\n" + ui::kSupportSolution,
                              ui::Icon::Error, ui::Buttons::Ok});
  }
}

void TF_TEF::btOperacaoClick() {
  AdicionarLinhaLog("- btOperacaoClick");
  switch (tipoBotao_) {
    case TTipoBotaoOperacao::bopCancelarVenda: CancelarVenda(); break;
    case TTipoBotaoOperacao::bopLiberarCaixa: SetStatusVenda(TStatusVenda::stsLivre); break;
    case TTipoBotaoOperacao::bopCancelarEsperaTEF:
      AdicionarLinhaLog("  Operação Cancelada Pelo Operador");
      // Only a request: the click usually arrives while a handler is processing events, and
      // OnAguardaResp or OnAguardaPinPad passes it to the framework on its next call.
      cancelar_ = true;
      if (venda_->Status == TStatusVenda::stsAguardandoTEF || venda_->Status == TStatusVenda::stsOperacaoTEF)
        SetStatusVenda(TStatusVenda::stsEmPagamento);
      if (console_) break;
      // The operator leaves the screen: a wait under way is told to stop and the screen
      // closes when the framework returns; otherwise (not started yet, or a start that
      // failed and left the screen open) it closes now.
      if (emOperacao_) {
        fecharAoTerminar_ = true;
      } else {
        // Keeps the operation from starting after the operator has left the screen.
        timer_->stop();
        if (isVisible()) done(QDialog::Rejected);
      }
      break;
    case TTipoBotaoOperacao::bopNaoExibir: break;
  }
}

// Escape is turned into a click on the button, because QDialog's own handling would close the
// screen in the middle of an operation. While the dialog is disabled or the button unavailable the
// key is swallowed.
void TF_TEF::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    if (isEnabled() && btOperacao_->isVisible() && btOperacao_->isEnabled()) btOperacao_->click();
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Connects the framework to the screen. The lambdas hold this, which is sound because tef_ is a
// member and lives no longer than the dialog.
void TF_TEF::ligaEventos() {
  // Sleeping blocks the interface thread, so clicks and repaints during a wait depend on the
  // processEvents calls in the handlers.
  tef_.Dormir = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
  tef_.OnAguardaResp = [this](const std::string& arquivo, int segundos, bool& interromper) {
    // The flag is cleared as it is used, so that one click interrupts one wait and not the
    // following one as well.
    if (cancelar_) {
      cancelar_ = false;
      interromper = true;
      return;
    }
    const auto gp = tef_.GPAtual();
    if (gp == TRUDaTEFDTipo::gpCliSiTef || gp == TRUDaTEFDTipo::gpVeSPague || gp == TRUDaTEFDTipo::gpPayGoWeb) {
      if (arquivo == "23" && tef_.TecladoBloqueado()) {
        // OnBloqueiaMouseTeclado disables the entire dialog and keyPressEvent ignores Escape in
        // that state, so the lock must be lifted before the operator is told to press it.
        tef_.BloquearMouseTeclado(false);
        SetStatusVenda(TStatusVenda::stsAguardandoTEF);
        AdicionarLinhaLog("Aguardando Resposta do Pinpad.  Pressione <ESC> para Cancelar");
        cancelar_ = false;
      }
    } else if (segundos != ultimoTempo_) {
      // The handler may be called many times within one second; comparing with ultimoTempo_ logs
      // each second once.
      AdicionarLinhaLog("Aguardando: " + arquivo + " " + std::to_string(segundos));
      ultimoTempo_ = segundos;
    }
    // This is where a click on the cancel button gets through; it is acted on at the next call.
    QApplication::processEvents();
  };
  tef_.OnAntesFinalizarRequisicao = [this](tef::TRUDaTEFDReq& req) {
    AdicionarLinhaLog("Enviando: " + req.Header() + " ID: " + std::to_string(req.ID()));
    // A cancel or second count from the previous request must not affect the new one.
    cancelar_ = false;
    ultimoTempo_ = 0;
    // The additional fields below apply to gpPayGo alone; the other managers receive their options
    // in EfetuarPagamento.
    if (tef_.GPAtual() != TRUDaTEFDTipo::gpPayGo) return;
    const bool crt = req.Header() == "CRT";
    if (crt && indicePagto_ == "03") {
      req.GravaInformacao(730, 0, "1");
      req.GravaInformacao(731, 0, "1");
    } else if (crt && indicePagto_ == "04") {
      req.GravaInformacao(730, 0, "1");
      req.GravaInformacao(731, 0, "2");
    }
    // Used up by the first CRT, so a later request does not inherit this payment code.
    if (crt) indicePagto_.clear();
    if (testePayGo_ == 27 && crt) {
      req.GravaInformacao(10, 0, "CERTIF");
      req.GravaInformacao(749, 0, "8");
      req.GravaInformacao(750, 0, "1");
    }
    // Cleared by whichever request comes next, even one that is not a CRT and did not use it.
    if (testePayGo_ > 0) testePayGo_ = 0;
  };
  tef_.OnBloqueiaMouseTeclado = [this](bool bloqueia, bool& tratado) {
    setEnabled(!bloqueia);
    AdicionarLinhaLog(std::string("BloqueiaMouseTeclado = ") + (bloqueia ? "SIM" : "NAO"));
    tratado = false;
  };
  // Answers through retorno: 1 when the command was carried out, 0 when it threw. The exception is
  // logged and stopped here instead of passing into the framework.
  tef_.OnComandaECF = [this](Ecf op, tef::TRUDaTEFDResp&, int& retorno) {
    AdicionarLinhaLog("RUDaTEFD1ComandaECF: " + std::string(tef::NomeOperacaoECF(op)));
    try {
      switch (op) {
        case Ecf::opeAbreGerencial: AdicionarLinhaImpressao("</zera>"); break;
        case Ecf::opeFechaGerencial:
        case Ecf::opeFechaVinculado:
          AdicionarLinhaImpressao("</pular_linhas>");
          AdicionarLinhaImpressao("</corte>");
          // Closing the report ends an administrative operation or a reversal. In a sale the
          // status is a different one, so RegistraTransacaoTEF keeps control of it.
          if (venda_->Status == TStatusVenda::stsOperacaoTEF) SetStatusVenda(TStatusVenda::stsFinalizada);
          break;
        case Ecf::opePulaLinhas:
          AdicionarLinhaImpressao("</pular_linhas>");
          AdicionarLinhaImpressao("</corte>");
          break;
        case Ecf::opeSubTotalizaCupom:
          if (venda_->Status == TStatusVenda::stsIniciada) SetStatusVenda(TStatusVenda::stsEmPagamento);
          break;
        case Ecf::opeFechaCupom: FecharCupom(); break;
        case Ecf::opeCancelaCupom: CancelarVenda(); break;
        case Ecf::opeImprimePagamentos: break;
      }
      retorno = 1;
    } catch (const std::exception& e) {
      AdicionarLinhaLog(e.what());
      retorno = 0;
    }
  };
  tef_.OnComandaECFAbreVinculado = [this](const std::string& coo, const std::string& indice, rtl::Decimal valor,
                                          int& retorno) {
    AdicionarLinhaLog("RUDaTEFD1ComandaECFAbreVinculado, COO:" + coo + " IndiceECF: " + indice +
                      " Valor: " + valor.display(2));
    AdicionarLinhaImpressao("</zera>");
    AdicionarLinhaImpressao("</linha_dupla>");
    retorno = 1;
  };
  tef_.OnComandaECFImprimeVia = [this](tef::TRUDaTEFDTipoRelatorio, int via, const std::vector<std::string>& linhas,
                                       int& retorno) {
    AdicionarLinhaLog("RUDaTEFD1ComandaECFImprimeVia: " + std::to_string(via));
    std::string t;
    // The lines are joined into one text so that a whole copy is sent in one call, which opens the
    // port once and not for every line.
    for (std::size_t i = 0; i < linhas.size(); ++i) t += (i ? "\n" : "") + linhas[i];
    AdicionarLinhaImpressao(t);
    retorno = 1;
  };
  tef_.OnInfoECF = [this](tef::TRUDaTEFDInfoECF q, std::string& resposta) {
    switch (q) {
      case tef::TRUDaTEFDInfoECF::ineSubTotal: resposta = venda_->TotalVenda().edit(2); break;
      case tef::TRUDaTEFDInfoECF::ineEstadoECF:
        // A started sale answers "V", one in payment "P", and all other statuses "L".
        resposta = venda_->Status == TStatusVenda::stsIniciada ? "V"
                   : venda_->Status == TStatusVenda::stsEmPagamento ? "P"
                                                                      : "L";
        break;
      case tef::TRUDaTEFDInfoECF::ineTotalAPagar:
        // Gives what was paid outside the framework: with 100.00 paid in total and 60.00 in
        // pending responses the answer is 40.00.
        resposta = (venda_->TotalPago() - tef_.RespostasPendentes().TotalPago()).round(2, rtl::Rounding::HalfEven).edit(2);
        break;
    }
  };
  // Replies through modal: 1 or 2 for an OK box, 6 for yes and 7 for no. The messages for the
  // panels, and those shown for gpPayGoWeb, leave modal as it came.
  tef_.OnExibeMsg = [this](Msg op, const std::string& m, int& modal) {
    const std::string branco = " ";
    switch (op) {
      case Msg::opmOK:
        if (tef_.GPAtual() == TRUDaTEFDTipo::gpPayGoWeb) {
          // An empty message is a request to clear the operator's text, not to open a window.
          if (m.empty()) {
            MensagemTEF(&branco, nullptr);
          } else {
            TFormExibeMensagem f(this);
            f.SetMensagem(m);
            f.TempoEspera = 5000;
            f.exec();
          }
        } else {
          modal = ui::service().ask(ui::Box{ui::kCaption, m, ui::Icon::Information, ui::Buttons::Ok}) == ui::Answer::Ok
                      ? 1
                      : 2;
        }
        break;
      case Msg::opmYesNo:
        modal = ui::service().ask(ui::Box{ui::kCaption, m, ui::Icon::Question, ui::Buttons::YesNo}) == ui::Answer::Yes
                    ? 6
                    : 7;
        break;
      case Msg::opmExibirMsgOperador: MensagemTEF(&m, nullptr); break;
      case Msg::opmRemoverMsgOperador: MensagemTEF(&branco, nullptr); break;
      case Msg::opmExibirMsgCliente: MensagemTEF(nullptr, &m); break;
      case Msg::opmRemoverMsgCliente: MensagemTEF(nullptr, &branco); break;
      case Msg::opmDestaqueVia: MensagemTEF(&m, nullptr); break;
    }
  };
  // The payment manager's own dialogue: menus, field prompts, messages, PIN-pad waits.
  auto& pgw = tef_.TEFPayGoWeb().PGWebAPI();
  pgw.OnExibeMenu = [this](const std::string& titulo, const std::vector<std::string>& opcoes, int& item,
                           bool& cancelado) {
    std::string lista;
    for (const auto& o : opcoes) lista += "\n" + o;
    AdicionarLinhaLog("PayGoWebExibeMenu: " + titulo + lista);
    // A menu without options can't be answered, so it is reported as cancelled without being
    // shown.
    if (opcoes.empty()) {
      cancelado = true;
      return;
    }
    TFormMenuTEF m(this);
    m.SetTitulo(titulo);
    m.SetOpcoes(opcoes);
    // The callback can report only a choice or a cancel, so the back button is hidden.
    m.btVoltar()->setVisible(false);
    // Shortcut keys are used when the options arrive already numbered; only the first one is
    // tested, as in "1 - Credito".
    m.UsaTeclasDeAtalho = opcoes.front().rfind("1 - ", 0) == 0;
    if (m.exec() == 1) item = m.ItemSelecionado();
    else cancelado = true;
  };
  pgw.OnObtemCampo = [this](const tef::TRUDaTEFPGWebAPIDefinicaoCampo& def, std::string& resposta, bool&,
                            bool& cancelado) {
    AdicionarLinhaLog("PayGoWebObtemCampo: " + def.Titulo);
    TFormObtemCampo f(this);
    f.SetTitulo(def.Titulo);
    f.TamanhoMaximo = def.TamanhoMaximo;
    f.TamanhoMinimo = def.TamanhoMinimo;
    f.SetResposta(def.ValorInicial);
    f.SetOcultar(def.OcultarDadosDigitados);
    f.SetMascara(def.MascaraDeCaptura);
    f.btVoltar()->setVisible(false);
    const std::string& m = def.MascaraDeCaptura;
    // A money mask decides the field type before the permitted entry type is looked at, because a
    // numeric entry type alone would not tell an amount from a plain number.
    if (m.find("R$") != std::string::npos || m.find("@.@@@,@@") != std::string::npos ||
        m.find("@@@@@@,@@") != std::string::npos)
      f.TipoCampo = TTipoCampo::tcoCurrency;
    else
      switch (def.TiposEntradaPermitidos) {
        case 0: f.edResposta()->setReadOnly(true); break;
        case 1: f.TipoCampo = m.find("@,@@") != std::string::npos ? TTipoCampo::tcoDecimal : TTipoCampo::tcoNumeric; break;
        case 2: f.TipoCampo = TTipoCampo::tcoAlfa; break;
        case 3: f.TipoCampo = TTipoCampo::tcoAlfaNum; break;
        default: break;
      }
    cancelado = f.exec() != 1;
    resposta = f.Resposta();
    if (f.TipoCampo == TTipoCampo::tcoCurrency) {
      std::string d;
      // Amounts go back as digits only, so "1.234,56" is returned as "123456".
      for (char c : resposta)
        if (c >= '0' && c <= '9') d += c;
      resposta = d;
    }
  };
  pgw.OnExibeMensagem = [this](const std::string& msg, tef::TRUDaTEFPGWebAPITerminalMensagem terminal, int ms) {
    using T = tef::TRUDaTEFPGWebAPITerminalMensagem;
    const std::string branco = " ";
    const std::string& texto = msg.empty() ? branco : msg;
    // An empty text or a negative time goes to the panels, where it stays until replaced;
    // otherwise a window shows it for the given time.
    if (msg.empty() || ms < 0) {
      // Each side is skipped only when the message is meant for the other one, so any remaining
      // terminal value fills both panels.
      MensagemTEF(terminal != T::tmCliente ? &texto : nullptr, terminal != T::tmOperador ? &texto : nullptr);
      return;
    }
    TFormExibeMensagem f(this);
    f.SetMensagem(msg);
    f.TempoEspera = ms;
    f.exec();
  };
  pgw.OnAguardaPinPad = [this](tef::TRUDaTEFPGWebAPIOperacaoPinPad op, bool& cancelar) {
    AdicionarLinhaLog("PayGoWebAguardaPinPad: " + std::to_string(static_cast<int>(op)));
    if (cancelar_) {
      cancelar_ = false;
      cancelar = true;
    } else if (venda_->Status != TStatusVenda::stsAguardandoTEF) {
      cancelar_ = false;
      // Set on the first pass of a wait, so that a cancel click can recognise it and bring the
      // status back to stsEmPagamento.
      SetStatusVenda(TStatusVenda::stsAguardandoTEF);
    }
    QApplication::processEvents();
  };
  tef_.TEFPayGoWeb().OnAvaliarTransacaoPendente = [this](std::uint32_t& status, const std::string& mensagem,
                                                         tef::TRUDaTEFDResp& resp) {
    // Starts as yes; only an explicit 7 from the question leads to the refusal below.
    int modal = 6;
    tef_.OnExibeMsg(Msg::opmYesNo, mensagem + "\n\nConfirmar ?", modal);
    if (modal == 7) {
      status = 12849;
      return;
    }
    const auto via = [&](const std::vector<std::string>& l) {
      std::string t;
      for (std::size_t i = 0; i < l.size(); ++i) t += (i ? "\n" : "") + l[i];
      AdicionarLinhaImpressao(t);
      AdicionarLinhaImpressao("</pular_linhas>");
      AdicionarLinhaImpressao("</corte>");
    };
    // Both copies are printed before the confirming status is handed back, so an exception while
    // printing leaves status unchanged.
    via(resp.ImagemComprovante1aVia);
    via(resp.ImagemComprovante2aVia);
    status = 12833;
  };
  tef_.TEFCliSiTef().OnObtemCampo = [this](const std::string& titulo, int minimo, int maximo, int,
                                           tef::TRUDaTEFDCliSiTefOperacaoCampo op, std::string& resposta,
                                           bool& digitado, bool& voltar) {
    using O = tef::TRUDaTEFDCliSiTefOperacaoCampo;
    TFormObtemCampo f(this);
    f.SetTitulo(titulo);
    f.TamanhoMinimo = minimo;
    f.TamanhoMaximo = maximo;
    f.SetResposta(resposta);
    f.TipoCampo = op == O::tcDouble                         ? TTipoCampo::tcoCurrency
                  : op == O::tcCMC7 || op == O::tcBarCode ? TTipoCampo::tcoNumeric
                                                          : TTipoCampo::tcoString;
    f.SetOcultar(op == O::tcStringMask);
    // Result 1 confirms and 4 goes back; any other result leaves both flags false. The answer is
    // replaced only on confirmation, so otherwise the caller's text is kept.
    const int r = f.exec();
    digitado = r == 1;
    if (digitado) resposta = f.Resposta();
    voltar = r == 4;
  };
  tef_.OnExibeQRCode = [this](const std::string& dados) {
    // The code is printed on the receipt instead of being drawn on screen, and empty data prints
    // nothing, which avoids feeding and cutting a blank slip.
    if (!dados.empty())
      AdicionarLinhaImpressao("</zera></ce><qrcode_largura>8</qrcode_largura><qrcode>" + dados +
                              "</qrcode></lf></lf></corte_total>");
  };
}

}  // namespace vendas
