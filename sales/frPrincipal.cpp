/*
 * Lets an operator configure TEF and the printer on one page and run practice sales on the other.
 * The widgets hold the settings, GravarConfiguracao writes them to the INI file and reloads cfg_
 * from it, and the later steps work from cfg_. A sale moves through the states of venda_: typing a
 * value starts it, Incluir and EfetuarPagamentoConsole add payments, and FinalizarOperacao prints
 * the receipt once they cover the total. StatusMudou adapts the screen to the state, and callbacks
 * of tef_ carry confirmations and cancellations back to the payments and the grid.
 */
#include "sales/frPrincipal.h"

#include "sales/configuraserial.h"
#include "sales/frIncluirPagamento.h"
#include <QDateTime>
#include <QDesktopServices>
#include <QUrl>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "platform/devices/escpos.h"
#include "platform/ini/ini.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "tef/RUDaTEFDCliSiTef.h"
#include "tef/RUDaTEFDPayGoWeb.h"
#include "tef/RUDaTEFPGWebAPI.h"

namespace vendas {

using tef::TRUDaTEFDTipo;

namespace {

// The position of a name is what GravarConfiguracao stores as Modelo, so inserting or reordering
// entries changes the meaning of saved files.
const char* const kModelos[] = {"ppTexto",      "ppEscPosEpson", "ppEscBematech", "ppEscDaruma", "ppEscVox",
                                "ppEscDiebold", "ppEscEpsonP2",  "ppCustomPos",   "ppEscPosStar", "ppEscZJiang",
                                "ppEscGPrinter", "ppEscDatecs",  "ppEscSunmi",    "ppExterno"};
// Indexed by the numeric value of cfg_.PaginaDeCodigo and saved by position; the order must match
// that enumeration.
const char* const kPaginas[] = {"pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252"};
// The text before the first '-' must be the test number, because the "Pagamentos" button parses it
// from there: "02 - CRT ..." gives 2.
const char* const kTestes[] = {"00 - Livre",
                               "02 - CRT - Venda à vista aprovada com pré-seleção de parâmetros",
                               "03 - CRT - Venda parcelada aprovada com pré-seleção de parâmetros",
                               "04 - CRT - Venda aprovada em moeda estrangeira",
                               "27 - CRT - Venda aprovada com pré-seleção de parâmetros de carteira digital",
                               "31 - ADM - Operação bem sucedida com valor pré-definido"};

std::string tres(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%03d", n);
  return b;
}

// Pads to at least six digits: 42 gives "000042"; a longer number is not cut.
std::string seis(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%06d", n);
  return b;
}

// Fills both sides with dashes up to largura; an odd remainder puts the extra dash on the right.
// For " Pagamentos ", 12 characters, and a width of 47, 35 dashes split into 17 and 18. Text wider
// than largura comes back unchanged.
std::string centrado(const std::string& t, int largura) {
  int visivel = 0;
  // Counts UTF-8 characters, not bytes: continuation bytes have the form 10xxxxxx and are skipped,
  // so "Ç" and "Ã" count once each.
  for (unsigned char c : t) visivel += (c & 0xC0) != 0x80;
  const int livre = std::max(0, largura - visivel);
  return std::string(static_cast<std::size_t>(livre / 2), '-') + t +
         std::string(static_cast<std::size_t>(livre - livre / 2), '-');
}

QLineEdit* edit(QFormLayout* f, const char* rotulo, const char* nome) {
  auto* e = new QLineEdit;
  e->setObjectName(nome);
  f->addRow(QString::fromUtf8(rotulo), e);
  return e;
}

QCheckBox* marca(QVBoxLayout* l, const char* rotulo) {
  auto* c = new QCheckBox(QString::fromUtf8(rotulo));
  l->addWidget(c);
  return c;
}

QSpinBox* giro(QFormLayout* f, const char* rotulo, int min, int max) {
  auto* s = new QSpinBox;
  s->setRange(min, max);
  f->addRow(QString::fromUtf8(rotulo), s);
  return s;
}


}  // namespace

AmostrasConsole LeAmostrasConsole(const std::filesystem::path& tefIni) {
  const ini::IniFile f(tefIni);
  AmostrasConsole a;
  // The field's present value is the fallback, so a missing key keeps the default of
  // AmostrasConsole.
  const auto le = [&](const char* k, std::string& v) { v = f.readString("Console", k, v); };
  le("RazaoSocial", a.RazaoSocial);
  le("NomeAplicacao", a.Nome);
  le("Registro", a.Registro);
  le("Versao", a.Versao);
  le("ImpressoraRede", a.ImpressoraRede);
  le("ImpressoraCompartilhada", a.ImpressoraCompartilhada);
  le("CNPJPinPad", a.CNPJPinPad);
  le("ChavePinPad", a.ChavePinPad);
  le("PaginaWeb", a.PaginaWeb);
  return a;
}

// Builds the port list in a fixed order: serial devices, USB printers, print queues, then the
// network, shared and file destinations. The last three are added even when nothing was found.
std::vector<std::string> ProcuraPortas(const std::filesystem::path& dev, const std::vector<std::string>& filas,
                                       const AmostrasConsole& a) {
  std::vector<std::string> r;
  std::error_code ec;
  std::vector<std::string> seriais;
  // With an error_code, a directory that cannot be opened gives an empty range instead of an
  // exception.
  for (const auto& e : std::filesystem::directory_iterator(dev, ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("ttyS", 0) == 0 || n.rfind("ttyUSB", 0) == 0 || n.rfind("ttyACM", 0) == 0) seriais.push_back(e.path().string());
  }
  // Directory order is unspecified, so the names are sorted before the cut to 64. The sort is
  // textual: ttyS10 comes before ttyS2.
  std::sort(seriais.begin(), seriais.end());
  if (seriais.size() > 64) seriais.resize(64);
  r.insert(r.end(), seriais.begin(), seriais.end());
  std::vector<std::string> usb;
  for (const auto& e : std::filesystem::directory_iterator(dev / "usb", ec))
    if (e.path().filename().string().rfind("lp", 0) == 0) usb.push_back(e.path().string());
  std::sort(usb.begin(), usb.end());
  r.insert(r.end(), usb.begin(), usb.end());
  for (const auto& f : filas) r.push_back("RAW:" + f);
  r.push_back("TCP:" + a.ImpressoraRede + ":9100");
  r.push_back(a.ImpressoraCompartilhada);
  r.push_back((os::tempFolder() / "ecf.txt").string());
  return r;
}

TFormPrincipal::TFormPrincipal(db::Connection& conn, QWidget* parent) : TF_TEF(conn, parent, true) {
  setObjectName("TFormPrincipal");
  // The caption of the main window's menu item that opens it.
  setWindowTitle(QString::fromUtf8("Configuração TEF"));
  resize(1028, 500);
  // Read first: the application fields, the link and procurarPortas below all take values from it.
  amostras_ = LeAmostrasConsole(NomeArquivoConfiguracao());
  paginas_ = new QStackedWidget;
  esquerda_->insertWidget(0, paginas_, 2);
  auto* limparLog = new QPushButton("Limpar Log");
  connect(limparLog, &QPushButton::clicked, this, [this] { mLog_->clear(); });
  esquerda_->addWidget(limparLog);

  // Page "Configuração".
  auto* conf = new QWidget;
  auto* cl = new QHBoxLayout(conf);
  auto* gTef = new QGroupBox("TEF");
  auto* tl = new QVBoxLayout(gTef);
  auto* tf = new QFormLayout;
  gp_ = new QComboBox;
  gp_->setObjectName("cbxGP");
  // Item i is the type with value i, which lets the rest of the class cast between the row and
  // TRUDaTEFDTipo.
  for (int i = 0; i <= 20; ++i) gp_->addItem(QString::fromStdString(std::string(tef::NomeTipo(static_cast<TRUDaTEFDTipo>(i)))));
  tf->addRow("Gerenciador TEF", gp_);
  log_ = edit(tf, "Arq.Log:", "edLog");
  tl->addLayout(tf);
  viaReduzida_ = marca(tl, "Imprimir Via Reduzida");
  desconto_ck_ = marca(tl, "Suporta Desconto");
  saque_ = marca(tl, "Suporta Saque");
  reajuste_ = marca(tl, "Suporta Reajuste Valor");
  multiplos_ = marca(tl, "Multiplos Cartões");
  confirmarAntes_ = marca(tl, "Confirmar Antes Comprovantes");
  auto* tf2 = new QFormLayout;
  maxCartoes_ = giro(tf2, "Máx.Cartões", 0, 20);
  trocoMaximo_ = giro(tf2, "Troco Máximo", 0, 100000);
  qrcode_ = new QComboBox;
  for (const char* q : {"Não Suportado", "Auto", "Exibir no PinPad", "Exibir na Tela", "Imprimir"})
    qrcode_->addItem(QString::fromUtf8(q));
  qrcode_->setCurrentIndex(1);
  tf2->addRow("QRCode", qrcode_);
  tl->addLayout(tf2);
  auto* btTestarTEF = new QPushButton("Testar TEF");
  connect(btTestarTEF, &QPushButton::clicked, this, [this] { TestarTEF(); });
  tl->addWidget(btTestarTEF);
  auto* gSh = new QGroupBox(QString::fromUtf8("Software House e Aplicação"));
  auto* sf = new QFormLayout(gSh);
  razao_ = edit(sf, "Razão Social", "edRazaoSocial");
  nomeApl_ = edit(sf, "Nome Aplicação", "edAplicacaoNome");
  registro_ = edit(sf, "Registro", "edRegistro");
  versao_ = edit(sf, "Versão", "edAplicacaoVersao");
  // These texts also serve as fallbacks when LerConfiguracaoConsole runs near the end, so they
  // must be in place before it.
  razao_->setText(QString::fromStdString(amostras_.RazaoSocial));
  nomeApl_->setText(QString::fromStdString(amostras_.Nome));
  registro_->setText(QString::fromStdString(amostras_.Registro));
  versao_->setText(QString::fromStdString(amostras_.Versao));
  tl->addWidget(gSh);
  cl->addWidget(gTef);
  auto* gImp = new QGroupBox("Impressora");
  auto* il = new QVBoxLayout(gImp);
  auto* ifo = new QFormLayout;
  modelo_ = new QComboBox;
  for (const char* m : kModelos) modelo_->addItem(m);
  ifo->addRow("Modelo", modelo_);
  porta_ = new QComboBox;
  porta_->setObjectName("cbxPorta");
  // Editable, so a port absent from the detected list can still be typed or loaded from the file.
  porta_->setEditable(true);
  auto* btProcurar = new QPushButton("Procurar");
  connect(btProcurar, &QPushButton::clicked, this, [this] { procurarPortas(); });
  auto* btSerial = new QPushButton("Serial");
  connect(btSerial, &QPushButton::clicked, this, [this] { ConfigurarSerial(); });
  auto* pl = new QHBoxLayout;
  pl->addWidget(porta_, 1);
  pl->addWidget(btSerial);
  pl->addWidget(btProcurar);
  ifo->addRow("Porta", pl);
  pagina_ = new QComboBox;
  for (const char* p : kPaginas) pagina_->addItem(p);
  ifo->addRow(QString::fromUtf8("Pág. de código"), pagina_);
  espaco_ = giro(ifo, "Espaços entre linhas", 0, 255);
  linhas_ = giro(ifo, "Linhas à pular", 0, 255);
  colunas_ = giro(ifo, "Colunas", 1, 999);
  colunas_->setValue(48);
  il->addLayout(ifo);
  cl->addWidget(gImp);
  auto* btTestarImp = new QPushButton("Testar Impressora");
  connect(btTestarImp, &QPushButton::clicked, this, [this] { TestarImpressora(); });
  il->addWidget(btTestarImp);
  auto* bl = new QVBoxLayout;
  auto* btLer = new QPushButton(QString::fromUtf8("Ler Parâmetros"));
  auto* btSalvar = new QPushButton(QString::fromUtf8("Salvar Parâmetros"));
  connect(btLer, &QPushButton::clicked, this, [this] { LerConfiguracaoConsole(); });
  connect(btSalvar, &QPushButton::clicked, this, [this] { GravarConfiguracao(); });
  bl->addWidget(btLer);
  bl->addWidget(btSalvar);
  il->addLayout(bl);
  paginas_->addWidget(conf);

  // Page "Operação".
  auto* op = new QWidget;
  auto* ol = new QVBoxLayout(op);
  auto* gVal = new QGroupBox(QString::fromUtf8("Valores da Operação"));
  auto* vf = new QFormLayout(gVal);
  valorInicial_ = edit(vf, "Valor Inicial", "edValorInicial");
  desconto_ = edit(vf, "Desconto", "edDesconto");
  acrescimo_ = edit(vf, "Acréscimo", "edAcrescimo");
  totalOperacao_ = edit(vf, "Total Operação", "edTotalOperacao");
  totalPago_ = edit(vf, "Total Pago", "edTotalPago");
  troco_ = edit(vf, "Troco", "edTroco");
  for (QLineEdit* e : {totalOperacao_, totalPago_, troco_}) {
    e->setReadOnly(true);
    e->setText("0.00");
  }
  // textEdited fires for typing only, so the setText in ValorDigitado and the clear in StatusMudou
  // do not start a sale.
  for (QLineEdit* e : {valorInicial_, desconto_, acrescimo_})
    connect(e, &QLineEdit::textEdited, this, [this, e] { ValorDigitado(e); });
  cbTestePayGo_ = new QComboBox;
  for (const char* t : kTestes) cbTestePayGo_->addItem(QString::fromUtf8(t));
  vf->addRow("Teste PayGo", cbTestePayGo_);
  auto* btPagamentos = new QPushButton("Pagamentos");
  connect(btPagamentos, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const int n = cbTestePayGo_->currentText().section('-', 0, 0).trimmed().toInt(&ok);
    testePayGo_ = ok ? n : 0;
    SetStatusVenda(TStatusVenda::stsEmPagamento);
    Incluir();
  });
  auto* btCPF = new QPushButton("Solicita CPF");
  connect(btCPF, &QPushButton::clicked, this, [this] { SolicitaCPF(); });
  vf->addRow(btCPF);
  auto* btMsg = new QPushButton("Msg PinPad");
  connect(btMsg, &QPushButton::clicked, this, [this] {
    // An exception must not escape from a slot into Qt's event loop, so it is caught here and
    // passed to TratarExcecao.
    try {
      tef_.ExibirMensagemPinPad("PROJETO RUDA|" + QDateTime::currentDateTime().toString("dd/MM HH:mm:ss").toStdString());
    } catch (const std::exception& e) {
      TratarExcecao(e);
    }
  });
  vf->addRow(btMsg);
  vf->addRow(btPagamentos);
  simularErro_ = new QCheckBox("Simular Erro Docto Fiscal");
  vf->addRow(simularErro_);
  auto* btAdm = new QPushButton("Administrativo");
  connect(btAdm, &QPushButton::clicked, this, [this] { Administrativo(); });
  vf->addRow(btAdm);
  ol->addWidget(gVal);
  grade_ = new QTableWidget(0, 7);
  grade_->setHorizontalHeaderLabels({"Item", "Forma de Pagamento", "Valor", "NSU", "Rede", "Status", "CNPJ Credenciadora"});
  const int larguras[] = {35, 150, 100, 110, 110, 100, 140};
  for (int i = 0; i < 7; ++i) grade_->setColumnWidth(i, larguras[i]);
  grade_->verticalHeader()->hide();
  ol->addWidget(grade_, 1);
  auto* btExcluir = new QPushButton("Excluir");
  connect(btExcluir, &QPushButton::clicked, this, [this] {
    try {
      // currentRow is -1 when no row is selected; ExcluirPagamento rejects that with an exception,
      // which is reported below.
      ExcluirPagamento(grade_->currentRow());
      SetStatusVenda(TStatusVenda::stsEmPagamento);
    } catch (const std::exception& e) {
      TratarExcecao(e);
    }
  });
  auto* btIncluir = new QPushButton("Incluir");
  connect(btIncluir, &QPushButton::clicked, this, [this] { Incluir(); });
  ol->addWidget(btIncluir);
  ol->addWidget(btExcluir);
  status_ = new QLabel("CAIXA LIVRE");
  status_->setObjectName("pStatus");
  numero_ = new QLabel("000000");
  numero_->hide();
  auto* sl = new QHBoxLayout;
  sl->addWidget(status_);
  sl->addWidget(numero_);
  ol->addLayout(sl);
  paginas_->addWidget(op);

  auto* btPagina = new QPushButton(QString::fromUtf8("Operaçoes"));
  btPagina->setObjectName("btMudaPagina");
  connect(btPagina, &QPushButton::clicked, this, [this, btPagina] {
    try {
      // Page 0 is the configuration. The caption is changed last, so an exception on the way
      // leaves it as it was.
      if (paginas_->currentIndex() == 0) {
        IrParaOperacaoTEFConsole();
        btPagina->setText(QString::fromUtf8("Configuração"));
      } else {
        AdicionarLinhaLog("- IrParaConfiguracao");
        AdicionarLinhaLog("- Desativar");
        impressoraAtiva_ = false;
        tef_.DesInicializar(static_cast<TRUDaTEFDTipo>(gp_->currentIndex()));
        paginas_->setCurrentIndex(0);
        btPagina->setText(QString::fromUtf8("Operação TEF"));
      }
    } catch (const std::exception& e) {
      TratarExcecao(e);
    }
  });
  esquerda_->addWidget(btPagina);
  auto* link = new QLabel(QString("<a href=\"%1\">%1</a>").arg(QString::fromStdString(amostras_.PaginaWeb)));
  connect(link, &QLabel::linkActivated, this, [](const QString& u) { QDesktopServices::openUrl(QUrl(u)); });
  esquerda_->addWidget(link);

  // Needs all the setting widgets above to exist, as it fills them from the file.
  LerConfiguracaoConsole();
  // Gives every pending transaction the same status without looking at its data.
  tef_.TEFPayGoWeb().OnAvaliarTransacaoPendente = [](std::uint32_t& status, const std::string&, tef::TRUDaTEFDResp&) {
    status = 12833;
  };
  tef_.OnDepoisConfirmarTransacoes = [this](tef::TRUDaTEFDRespostasPendentes& rp) {
    // Each response is matched to its payment by Rede, NSU and amount; the grid is redrawn once,
    // after the whole list.
    for (int i = 0; i < rp.Count(); ++i) {
      const auto& r = rp[i];
      AdicionarLinhaLog("Confirmado: " + r.Header + " ID: " + std::to_string(r.ID));
      AdicionarLinhaLog("- Rede: " + r.Rede + ", NSU: " + r.NSU);
      AdicionarLinhaLog(std::string("- É Débito: ") + (r.Debito ? "-1" : "0") + ", É Crédito: " +
                        (r.Credito ? "-1" : "0") + ", Valor: " + r.ValorTotal.display(2));
      venda_->Pagamentos().ConfirmarPagamento(r.Rede, r.NSU, r.ValorTotal);
    }
    AtualizarPagamentosNaInterface();
  };
  tef_.OnDepoisCancelarTransacoes = [this](tef::TRUDaTEFDRespostasPendentes& rp) {
    for (int i = 0; i < rp.Count(); ++i) {
      const auto& r = rp[i];
      AdicionarLinhaLog("Cancelada: " + r.Header + " ID: " + std::to_string(r.ID));
      AdicionarLinhaLog("- Rede: " + r.Rede + ", NSU: " + r.NSU);
      venda_->Pagamentos().CancelarPagamento(r.Rede, r.NSU, r.ValorTotal);
    }
    AtualizarPagamentosNaInterface();
  };
  tef_.OnGravarLog = [this](TRUDaTEFDTipo, const std::string& linha, bool& tratado) {
    AdicionarLinhaLog(linha);
    tratado = false;
  };
  // Comes after LerConfiguracaoConsole because it keeps the port text that was loaded there while
  // refilling the list.
  procurarPortas();
}

void TFormPrincipal::procurarPortas() {
  std::vector<std::string> filas;
  QProcess lp;
  lp.start("lpstat", {"-e"});
  // Waits at most 3 seconds. If lpstat is missing, late or fails, the queue list stays empty and
  // the other ports are still offered.
  if (lp.waitForFinished(3000) && lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0)
    for (const QString& l : QString::fromUtf8(lp.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
      filas.push_back(l.trimmed().toStdString());
  // Clearing the combo box would lose the chosen port, so its text is kept and put back after the
  // refill, even if the new list lacks it.
  const QString atual = porta_->currentText();
  porta_->clear();
  for (const auto& p : ProcuraPortas("/dev", filas, amostras_)) porta_->addItem(QString::fromStdString(p));
  porta_->setCurrentText(atual);
}

// A caller that passes antes works on the dialog itself and exec is not run; the outcome is
// whatever result the callback left. A callback that does not finish with 1 leaves port and
// parameters unchanged.
void TFormPrincipal::ConfigurarSerial(const std::function<void(TfrConfiguraSerial&)>& antes) {
  AdicionarLinhaLog("- btSerialClick");
  TfrConfiguraSerial d(this);
  d.OnErro = [this](const std::exception& e) { TratarExcecao(e); };
  d.Device().Parametros.SetParamsString(paramsSerial_);
  // Set after the parameter string, so the port in the combo box is the one the dialog starts
  // from.
  d.Device().Parametros.Porta = porta_->currentText().toStdString();
  d.LeDevice();
  if (antes) antes(d);
  const int r = antes ? d.result() : d.exec();
  if (r != 1) return;
  porta_->setCurrentText(d.cmbPortaSerial()->currentText());
  paramsSerial_ = d.Device().Parametros.ParamsString();
}

void TFormPrincipal::LerConfiguracaoConsole() {
  AdicionarLinhaLog("- LerConfiguracao");
  const ini::IniFile f(NomeArquivoConfiguracao());
  // Passes the texts now in the fields along; on the first run these are the samples set by the
  // constructor.
  cfg_ = LeConfiguracaoTEF(NomeArquivoConfiguracao(), razao_->text().toStdString(), nomeApl_->text().toStdString());
  cfg_.Versao = f.readString("Aplicacao", "Versao", versao_->text().toStdString());
  modelo_->setCurrentIndex(cfg_.Modelo);
  // Without a saved Porta the text already in the combo box stays.
  if (f.valueExists("PosPrinter", "Porta")) porta_->setCurrentText(QString::fromStdString(cfg_.Porta));
  pagina_->setCurrentIndex(static_cast<int>(cfg_.PaginaDeCodigo));
  paramsSerial_ = cfg_.ParamsString;
  colunas_->setValue(cfg_.Colunas);
  espaco_->setValue(cfg_.EspacoLinhas);
  linhas_->setValue(cfg_.LinhasEntreCupons);
  gp_->setCurrentIndex(static_cast<int>(cfg_.GP));
  log_->setText(QString::fromStdString(cfg_.Log));
  maxCartoes_->setValue(cfg_.MaxCartoes);
  // The spin box holds whole units; dividing the raw value by the scale drops the decimals, so
  // 50.75 shows as 50.
  trocoMaximo_->setValue(static_cast<int>(cfg_.TrocoMaximo.raw() / rtl::Decimal::kScale));
  viaReduzida_->setChecked(cfg_.ImprimirViaReduzida);
  multiplos_->setChecked(cfg_.MultiplosCartoes);
  confirmarAntes_->setChecked(cfg_.ConfirmarAntesComprovantes);
  qrcode_->setCurrentIndex(cfg_.QRCode);
  desconto_ck_->setChecked(cfg_.SuportaDesconto);
  saque_->setChecked(cfg_.SuportaSaque);
  reajuste_->setChecked(cfg_.SuportaReajusteValor);
  razao_->setText(QString::fromStdString(cfg_.RazaoSocial));
  registro_->setText(QString::fromStdString(cfg_.Registro));
  nomeApl_->setText(QString::fromStdString(cfg_.Nome));
  versao_->setText(QString::fromStdString(cfg_.Versao));
}

// Writes the widgets to the INI file and then reads cfg_ back from it, so that memory and disk
// agree; callers use cfg_ straight afterwards. Combo boxes are saved by position and check boxes
// as "1" or "0".
void TFormPrincipal::GravarConfiguracao() {
  AdicionarLinhaLog("- GravarConfiguracao");
  ini::IniFile f(NomeArquivoConfiguracao());
  const auto b = [](QCheckBox* c) { return std::string(c->isChecked() ? "1" : "0"); };
  const auto n = [](int v) { return std::to_string(v); };
  f.writeString("PosPrinter", "Modelo", n(modelo_->currentIndex()));
  f.writeString("PosPrinter", "Porta", porta_->currentText().toStdString());
  f.writeString("PosPrinter", "PaginaDeCodigo", n(pagina_->currentIndex()));
  f.writeString("PosPrinter", "ParamsString", paramsSerial_);
  f.writeString("PosPrinter", "Colunas", n(colunas_->value()));
  f.writeString("PosPrinter", "EspacoLinhas", n(espaco_->value()));
  f.writeString("PosPrinter", "LinhasEntreCupons", n(linhas_->value()));
  f.writeString("TEF", "GP", n(gp_->currentIndex()));
  f.writeString("TEF", "Log", log_->text().toStdString());
  f.writeString("TEF", "MaxCartoes", n(maxCartoes_->value()));
  f.writeString("TEF", "TrocoMaximo", n(trocoMaximo_->value()));
  f.writeString("TEF", "ImprimirViaReduzida", b(viaReduzida_));
  f.writeString("TEF", "MultiplosCartoes", b(multiplos_));
  f.writeString("TEF", "ConfirmarAntesComprovantes", b(confirmarAntes_));
  f.writeString("TEF", "QRCode", n(qrcode_->currentIndex()));
  f.writeString("TEF", "SuportaDesconto", b(desconto_ck_));
  f.writeString("TEF", "SuportaSaque", b(saque_));
  f.writeString("TEF", "SuportaReajusteValor", b(reajuste_));
  f.writeString("Aplicacao", "RazaoSocial", razao_->text().toStdString());
  f.writeString("Aplicacao", "Registro", registro_->text().toStdString());
  f.writeString("Aplicacao", "Nome", nomeApl_->text().toStdString());
  f.writeString("Aplicacao", "Versao", versao_->text().toStdString());
  // Must come before LeConfiguracaoTEF, which reads the same file.
  f.save();
  cfg_ = LeConfiguracaoTEF(NomeArquivoConfiguracao(), "", "");
  // Versao is filled in separately here, as in LerConfiguracaoConsole.
  cfg_.Versao = versao_->text().toStdString();
}

void TFormPrincipal::IrParaOperacaoTEFConsole() {
  AdicionarLinhaLog("- IrParaOperacaoTEF");
  // Saves first, so that the file and cfg_ hold the settings on the screen before Ativar runs.
  GravarConfiguracao();
  Ativar();
  tef_.Identificacao.SetVersaoAplicacao(cfg_.Versao);
  paginas_->setCurrentIndex(1);
  // Writing the field directly makes the next call a change from finished to free, so the reset
  // for stsLivre has a transition to act on.
  venda_->Status = TStatusVenda::stsFinalizada;
  SetStatusVenda(TStatusVenda::stsLivre);
}

std::string TFormPrincipal::TextoStatus() const { return status_->text().toStdString(); }

// Turns a state into caption, ESC button, enabled areas and displayed data. Only stsLivre also
// empties the sale, so going to that state discards the payments and totals held in venda_.
void TFormPrincipal::StatusMudou(TStatusVenda s) {
  using S = TStatusVenda;
  const char* texto = "";
  TTipoBotaoOperacao b = TTipoBotaoOperacao::bopNaoExibir;
  switch (s) {
    case S::stsLivre: texto = "CAIXA LIVRE"; break;
    case S::stsIniciada: texto = "EM VENDA"; b = TTipoBotaoOperacao::bopCancelarVenda; break;
    case S::stsEmPagamento: texto = "EM PAGAMENTO"; b = TTipoBotaoOperacao::bopCancelarVenda; break;
    case S::stsCancelada: texto = "CANCELADA"; b = TTipoBotaoOperacao::bopLiberarCaixa; break;
    case S::stsAguardandoTEF: texto = "TRANSACAO TEF"; b = TTipoBotaoOperacao::bopCancelarEsperaTEF; break;
    case S::stsOperacaoTEF: texto = "OPERAÇÃO TEF"; break;
    case S::stsFinalizada: texto = "FINALIZADA"; b = TTipoBotaoOperacao::bopLiberarCaixa; break;
  }
  status_->setText(QString::fromUtf8(texto));
  tipoBotao_ = b;
  btOperacao_->setText(b == TTipoBotaoOperacao::bopLiberarCaixa ? "ESC - Liberar" : "ESC - Cancelar");
  btOperacao_->setVisible(b != TTipoBotaoOperacao::bopNaoExibir);
  numero_->setVisible(s != S::stsLivre);
  // The parent is the whole "Valores da Operação" group, so its buttons, among them "Pagamentos"
  // and "Administrativo", are locked along with the fields outside these two states.
  valorInicial_->parentWidget()->setEnabled(s == S::stsLivre || s == S::stsIniciada);
  grade_->setEnabled(s == S::stsEmPagamento);
  if (s == S::stsLivre) {
    const std::string branco = " ";
    MensagemTEF(&branco, &branco);
    mImpressao_->clear();
    cbTestePayGo_->setCurrentIndex(0);
    // Cleared before the redraw below, which reads the payments and totals from venda_.
    venda_->Clear();
    cancelar_ = false;
    ultimoTempo_ = 0;
    for (QLineEdit* e : {valorInicial_, desconto_, acrescimo_}) e->clear();
    AtualizarPagamentosNaInterface();
  } else if (s == S::stsIniciada || s == S::stsOperacaoTEF) {
    numero_->setText(QString::fromStdString(seis(venda_->NumOperacao)));
    AtualizarPagamentosNaInterface();
  }
}

// Reformats the edited field and moves the amount into the sale. The first value above zero typed
// while the register is free starts a sale; later keystrokes only replace the amount, since the
// status has changed by then.
void TFormPrincipal::ValorDigitado(QLineEdit* e) {
  rtl::Decimal v = CentavosDigitados(e->text().toStdString());
  // A discount may not exceed the initial value: with 50.00 entered, typing 80.00 is cut to 50.00.
  if (e == desconto_ && venda_->ValorInicial < v) v = venda_->ValorInicial;
  e->setText(QString::fromStdString(v.display(2)));
  e->setCursorPosition(static_cast<int>(e->text().size()));
  if (e == valorInicial_) {
    if (v.isZero() || venda_->Status != TStatusVenda::stsLivre) {
      venda_->ValorInicial = v;
    } else {
      IniciarVenda();
      // Stored after IniciarVenda and before the status change, whose handling of stsIniciada
      // redraws the totals from venda_.
      venda_->ValorInicial = v;
      SetStatusVenda(TStatusVenda::stsIniciada);
    }
  } else if (e == desconto_) {
    venda_->TotalDesconto = v;
  } else {
    venda_->TotalAcrescimo = v;
  }
  AtualizarTotaisNaInterface();
}

// Finds the pending response that belongs to a payment by comparing Rede, NSU and amount. The
// result is null for a bad index or no match; otherwise it points into the pending list and is
// good only until that list changes.
const tef::TRUDaTEFDResp* TFormPrincipal::LocalizarRespostaPendente(int indice) {
  if (indice < 0 || indice >= venda_->Pagamentos().Count()) return nullptr;
  const TPagamento& p = venda_->Pagamentos()[indice];
  auto& rp = tef_.RespostasPendentes();
  for (int i = 0; i < rp.Count(); ++i)
    if (rp[i].Rede == p.Rede && rp[i].NSU == p.NSU && rp[i].ValorTotal == p.ValorPago) return &rp[i];
  return nullptr;
}

void TFormPrincipal::AtualizarPagamentosNaInterface() {
  grade_->setRowCount(venda_->Pagamentos().Count());
  for (int i = 0; i < venda_->Pagamentos().Count(); ++i) {
    TPagamento& p = venda_->Pagamentos()[i];
    // The redraw also refreshes the model: a payment that is not cancelled takes Confirmada from
    // its pending response, and keeps its old value when no response is found.
    if (!p.Cancelada)
      if (const auto* r = LocalizarRespostaPendente(i)) p.Confirmada = r->CNFEnviado;
    const std::string celulas[] = {tres(i + 1),
                                   p.TipoPagamento + " - " + DescricaoTipoPagamento(p.TipoPagamento),
                                   p.ValorPago.display(2),
                                   p.NSU,
                                   p.Rede,
                                   p.Cancelada ? "Cancelada" : p.Confirmada ? "Confirmada" : "Pendente",
                                   p.RedeCNPJ};
    // setItem hands the new item to the table, which deletes the one it replaces.
    for (int c = 0; c < 7; ++c) grade_->setItem(i, c, new QTableWidgetItem(QString::fromStdString(celulas[c])));
  }
  AtualizarTotaisNaInterface();
}

void TFormPrincipal::AtualizarTotaisNaInterface() {
  totalOperacao_->setText(QString::fromStdString(venda_->TotalVenda().display(2)));
  totalPago_->setText(QString::fromStdString(venda_->TotalPago().display(2)));
  const rtl::Decimal t = venda_->Troco();
  // A negative Troco is an amount still owed, as Incluir uses it, and is shown as zero.
  troco_->setText(QString::fromStdString((t.isPositive() ? t : rtl::Decimal()).display(2)));
}

// Runs the operation that fits the payment code: "02" goes to CHQ, "03" to "06" go to CRT, and
// other codes need no TEF call and succeed at once. An accepted payment is noted, and when the
// payments reach the total the sale is finished from here.
void TFormPrincipal::EfetuarPagamentoConsole(const std::string& codigo, rtl::Decimal valor) {
  indicePagto_ = codigo;
  auto& pgw = tef_.TEFPayGoWeb().PGWebAPI().ParametrosAdicionais;
  bool transacao = true, ok = false;
  try {
    if (codigo == "02") {
      ok = tef_.CHQ(valor, "01", "", "", 'F', "", rtl::Date{}, "", "", "", "", "", "", "", "");
    } else if (codigo == "03" || codigo == "04") {
      // Codes "03" and "04" share one CRT call, so the difference has to be set in both providers'
      // parameters beforehand.
      pgw.SetValueInfo(41, codigo == "03" ? "01" : "02");
      tef_.TEFCliSiTef().OperacaoCRT = codigo == "03" ? 3 : 2;
      ok = tef_.CRT(valor, "01", "", 0);
    } else if (codigo == "05") {
      // Replaces the test chosen on the page with number 27 for this payment code.
      testePayGo_ = 27;
      pgw.SetValueInfo(7969, "8");
      tef_.TEFCliSiTef().OperacaoCRT = 122;
      ok = tef_.CRT(valor, "01", "", 0);
    } else if (codigo == "06") {
      pgw.SetValueInfo(7969, "1");
      pgw.SetValueInfo(41, "04");
      ok = tef_.CRT(valor, "01", "", 0);
    } else {
      transacao = false;
      ok = true;
    }
  } catch (...) {
    // The state returns to payment on failure too; rethrowing leaves the report to the caller.
    SetStatusVenda(TStatusVenda::stsEmPagamento);
    throw;
  }
  SetStatusVenda(TStatusVenda::stsEmPagamento);
  if (!ok) return;
  AnotaPagamento(codigo, valor, transacao);
  AtualizarPagamentosNaInterface();
  // Written as "not less than", so an exact payment ends the sale as well as an overpayment:
  // 100.00 of 100.00 finishes, 60.00 leaves it open.
  if (!(venda_->TotalPago() < venda_->TotalVenda())) FinalizarOperacao();
}

// Undoes one payment. One already confirmed is refused, one with a pending response is reversed
// through NCN, and one without an NSU is only marked. The mark comes last, so an exception from
// NCN leaves the payment as it was.
void TFormPrincipal::ExcluirPagamento(int indice) {
  if (indice < 0 || indice >= venda_->Pagamentos().Count())
    throw std::runtime_error("Indice de pagamento [" + std::to_string(indice) + "] inválido");
  TPagamento& p = venda_->Pagamentos()[indice];
  if (p.Cancelada) throw std::runtime_error("Pagamento [" + std::to_string(indice) + "] já foi Cancelado");
  if (const tef::TRUDaTEFDResp* r = LocalizarRespostaPendente(indice)) {
    if (r->CNFEnviado)
      throw std::runtime_error("Pagamento TEF [" + p.NSU + "] já foi Confirmado.\nPara cancelar o mesmo, cancele Toda a Operação");
    tef_.NCN(r->Rede, r->NSU, r->Finalizacao, r->ValorTotal, r->DocumentoVinculado);
    if (!r->ArqBackup().empty()) std::filesystem::remove(r->ArqBackup());
    auto& rp = tef_.RespostasPendentes();
    // r points into the pending list, so the other entries are copied before Clear empties it; r
    // must not be used after that point.
    std::vector<std::unique_ptr<tef::TRUDaTEFDResp>> ficam;
    // The pending list keeps the others.
    for (int i = 0; i < rp.Count(); ++i)
      if (&rp[i] != r) {
        auto c = std::make_unique<tef::TRUDaTEFDResp>();
        c->Assign(rp[i]);
        ficam.push_back(std::move(c));
      }
    rp.Clear();
    for (auto& c : ficam) rp.Add(std::move(c));
  } else if (!p.NSU.empty()) {
    // An NSU without a pending response means that there is nothing here to reverse, so the
    // payment is not marked as cancelled.
    throw std::runtime_error("Transação TEF [" + p.NSU + "] não foi Localizada.");
  }
  p.Cancelada = true;
  AtualizarPagamentosNaInterface();
}

void TFormPrincipal::FinalizarOperacao() {
  try {
    // Yes asks again as long as the box stays ticked, No throws and so cancels the sale through
    // the handler below, and any other answer unticks the box and lets the receipt go on.
    while (simularErro_->isChecked()) {
      const ui::Answer a = ui::service().ask(
          ui::Box{ui::kCaption, "Falha no Documento Fiscal\nTentar Novamente ?", ui::Icon::Question, ui::Buttons::YesNoCancel});
      if (a == ui::Answer::Yes) continue;
      if (a == ui::Answer::No) throw std::runtime_error("Erro no Documento Fiscal");
      simularErro_->setChecked(false);  // Ignore
    }
    // A column count of zero or less falls back to 40.
    const int w = cfg_.Colunas > 0 ? cfg_.Colunas : 40;
    const auto dh = venda_->DHInicio;
    char quando[32];
    std::snprintf(quando, sizeof quando, "%02d/%02d/%04d %02d:%02d:%02d", dh.date.day, dh.date.month, dh.date.year,
                  dh.time.hour, dh.time.minute, dh.time.second);
    std::vector<std::string> l;
    l.push_back(centrado(" COMPROVANTE DE OPERAÇÃO ", w));
    l.push_back("Número: <n>" + seis(venda_->NumOperacao) + "</n>");
    l.push_back(std::string("Data/Hora: <n>") + quando + "</n>");
    l.push_back("</linha_simples>");
    l.push_back("");
    l.push_back("Valor Inicial...: <n>" + venda_->ValorInicial.display(2) + "</n>");
    l.push_back("Total Descontos.: <n>" + venda_->TotalDesconto.display(2) + "</n>");
    l.push_back("Total Acréscimos: <n>" + venda_->TotalAcrescimo.display(2) + "</n>");
    l.push_back("</linha_simples>");
    l.push_back("VALOR FINAL.....: <n>" + venda_->TotalVenda().display(2) + "</n>");
    l.push_back("");
    l.push_back(centrado(" Pagamentos ", w));
    for (int i = 0; i < venda_->Pagamentos().Count(); ++i) {
      const TPagamento& p = venda_->Pagamentos()[i];
      // Cancelled payments stay in the list and the grid but not on the receipt.
      if (p.Cancelada) continue;
      l.push_back(devices::EspalhaColunas(p.TipoPagamento + " - " + DescricaoTipoPagamento(p.TipoPagamento) + ":" +
                                              p.ValorPago.display(2) + ":" + p.Rede,
                                          w));
    }
    l.push_back("</linha_simples>");
    l.push_back("Total Pago......: <n>" + venda_->TotalPago().display(2) + "</n>");
    if (venda_->Troco().isPositive()) l.push_back("Troco...........: <n>" + venda_->Troco().display(2) + "</n>");
    l.push_back("</linha_dupla>");
    l.push_back("</corte>");
    std::string texto;
    // Joined without a trailing line break and sent as one block.
    for (std::size_t i = 0; i < l.size(); ++i) texto += (i ? "\n" : "") + l[i];
    AdicionarLinhaImpressao(texto);
    // The receipt goes out and the state changes before ImprimirTransacoesPendentes runs; an
    // exception in any of these steps still ends in CancelarVenda.
    SetStatusVenda(TStatusVenda::stsFinalizada);
    tef_.ImprimirTransacoesPendentes();
  } catch (const std::exception& e) {
    AdicionarLinhaLog(e.what());
    CancelarVenda();
  }
}

void TFormPrincipal::Incluir(const std::function<void(TFormIncluirPagamento&)>& antes) {
  TFormIncluirPagamento d(this);
  d.cbFormaPagamento()->setCurrentIndex(2);  // 03 - Cartão de Crédito
  const rtl::Decimal t = venda_->Troco();
  // Proposes the absolute value: a Troco of -40.00, meaning 40.00 still owed, is offered as 40.00.
  d.SetValor(t.isNegative() ? -t : t);
  if (antes) antes(d);
  // As in ConfigurarSerial, a callback replaces exec and must leave the result at 1 for the
  // payment to go ahead.
  if ((antes ? d.result() : d.exec()) != 1) return;
  try {
    EfetuarPagamentoConsole(d.Codigo(), d.Valor());
  } catch (const std::exception& e) {
    TratarExcecao(e);
  }
}

void TFormPrincipal::SolicitaCPF() {
  try {
    // These values are specific to CliSiTef and have to be set before CDP runs.
    if (tef_.GPAtual() == TRUDaTEFDTipo::gpCliSiTef) {
      tef_.TEFCliSiTef().PinPadIdentificador = amostras_.CNPJPinPad;
      tef_.TEFCliSiTef().PinPadChaveAcesso = amostras_.ChavePinPad;
    }
    std::string cpf;
    tef_.CDP("F", cpf);
    ui::service().ask(ui::Box{ui::kCaption, cpf.empty() ? "Falha ao Obter CPF no PinPad" : cpf,
                              ui::Icon::Information, ui::Buttons::Ok});
  } catch (const std::exception& e) {
    TratarExcecao(e);
  }
}

// Builds a test page with a ruler for each width. For 48 columns the expanded line has 24 and the
// condensed one 64.
std::string TextoTesteImpressora(int colunas) {
  const std::string regua = "....+....1....+....2....+....3....+....4....+....5....+....6....+....7....+....8";
  // Clamped to 0..80, the length of regua, so a printer of 80 columns announces 106 condensed
  // columns but gets a ruler of 80.
  const auto corta = [&](int n) { return regua.substr(0, static_cast<std::size_t>(std::max(0, std::min<int>(n, 80)))); };
  const int expandido = colunas / 2, condensado = colunas * 4 / 3;
  return "</zera>\n</linha_dupla>\nFONTE NORMAL: " + std::to_string(colunas) + " Colunas\n" + corta(colunas) +
         "\n<e>EXPANDIDO: " + std::to_string(expandido) + " Colunas\n" + corta(expandido) + "\n</e><c>CONDENSADO: " +
         std::to_string(condensado) + " Colunas\n" + corta(condensado) +
         "\n</c><n>FONTE NEGRITO</N>\n<in>FONTE INVERTIDA</in>\n<S>FONTE SUBLINHADA</s>\n<i>FONTE ITALICO</i>\n"
         "FONTE NORMAL\n\nTESTE DE ACENTOS. ÁÉÍÓÚáéíóú\n\n</corte_total>";
}

void TFormPrincipal::TestarImpressora() {
  AdicionarLinhaLog("- btTestarPosPrinterClick");
  try {
    // Saving also refreshes cfg_, whose Colunas sets the width of the test page.
    GravarConfiguracao();
    AtivarPosPrinter();
    AdicionarLinhaImpressao(TextoTesteImpressora(cfg_.Colunas));
  } catch (const std::exception& e) {
    ui::service().ask(ui::Box{ui::kCaption, std::string("Falha ao ativar a Impressora\n") + e.what(), ui::Icon::Error,
                              ui::Buttons::Ok});
  }
}

// The sale is started without an amount, only to carry the TEF operation. It ends as stsFinalizada
// after a reported error too, which offers the "ESC - Liberar" button to free the register.
void TFormPrincipal::Administrativo() {
  AdicionarLinhaLog("- btAdministrativoClick");
  IniciarVenda();
  SetStatusVenda(TStatusVenda::stsOperacaoTEF);
  try {
    tef_.ADM(tef_.GPAtual());
  } catch (const std::exception& e) {
    TratarExcecao(e);
  }
  SetStatusVenda(TStatusVenda::stsFinalizada);
}

void TFormPrincipal::TestarTEF() {
  GravarConfiguracao();
  // Read from the combo box, which matches cfg_.GP after the save above.
  const std::string nome(tef::NomeTipo(static_cast<TRUDaTEFDTipo>(gp_->currentIndex())));
  AdicionarLinhaLog("- btTestarTEFClick: " + nome);
  try {
    ConfigurarTEF();
    tef_.Inicializar(cfg_.GP);
    tef_.ATV(cfg_.GP);
    ui::service().ask(ui::Box{ui::kCaption, "TEF " + nome + " ATIVO", ui::Icon::Information, ui::Buttons::Ok});
  } catch (const std::exception& e) {
    ui::service().ask(ui::Box{ui::kCaption, "Falha ao ativar TEF " + nome + "\n" + e.what(), ui::Icon::Error, ui::Buttons::Ok});
  }
  // Reached after success and failure alike; stsLivre also clears the current sale.
  SetStatusVenda(TStatusVenda::stsLivre);
}

}  // namespace vendas
