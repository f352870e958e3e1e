/*
 * Exports a period's fiscal documents into a chosen folder, or packs them and sends the archive by
 * e-mail or FTP. The constructor builds the controls and the default callbacks, and the first
 * showing loads the context and the initial dates. The action button checks the chosen kinds, the
 * permission and the archive names in that order, before anything is written. The folder export
 * then goes straight to the user's folder, while the other two share one export-and-pack step
 * before they send. A stage that fails tells the user and ends the run, so later stages can count
 * on the earlier ones.
 */
#include "fiscalscreens/FDFeExportar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <fstream>

#include "access/Permissao.h"
#include "fiscalscreens/DFeExportarNFSe.h"
#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/impressao/RUDaSATExtrato.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/sat/fscCFe.h"
#include "fiscal/sat/fscCFeCanc.h"
#include "lib/ArquivosNuvem.h"
#include "lib/LogotipoFiscal.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/net/ping.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"
#include "screens/TelaComum.h"

using namespace configfiscal;
namespace fs = std::filesystem;

namespace {

constexpr const char* kTela = "TF_DFeExportar";
QString q(const std::string& s) { return QString::fromStdString(s); }
void info(const std::string& t, ui::Icon i = ui::Icon::Information) { ui::showMessage(t, i, ui::kCaptionInfo); }

rtl::Date dataDe(const QDateEdit* e) {
  const QDate d = e->date();
  return rtl::Date{d.year(), d.month(), d.day()};
}

// Fixed body of the e-mail; the period and the archive reach the reader through the subject and
// the attachment, which enviaEmail sets.
const char* kTexto =
    "Olá tudo bem? espero que sim.\n"
    "Segue em anexo os documentos fiscais do periodo descrito no assunto.\n\n"
    "Este e-mail foi gerado pelo Vorlen Sistema a pedido da empresa que o enviou; em caso de duvida sobre os "
    "documentos, responda a esta mensagem.";

}  // namespace

// The context function is only stored here and is called at the first showing. The callbacks, the
// install folder and the network options are public members, so a caller can replace them between
// construction and use.
TF_DFeExportar::TF_DFeExportar(db::Connection& conn, std::function<ContextoDFe()> contexto, QWidget* parent)
    : QDialog(parent), conn_(conn), contexto_(std::move(contexto)) {
  setObjectName("F_DFeExportar");
  setWindowTitle("Escolha como e quais documentos fiscais deseja exportar");
  auto* destino = new QGroupBox(this);
  auto* hd = new QHBoxLayout(destino);
  RGTipoBackup0 = new QRadioButton("Salvar", destino);
  RGTipoBackup1 = new QRadioButton("Enviar e-mail", destino);
  RGTipoBackup2 = new QRadioButton("Enviar nuvem", destino);
  auto* grupo = new QButtonGroup(this);
  int i = 0;
  for (auto* r : {RGTipoBackup0, RGTipoBackup1, RGTipoBackup2}) {
    hd->addWidget(r);
    grupo->addButton(r, i++);
  }
  RGTipoBackup0->setChecked(true);
  auto* per = new QGroupBox(this);
  auto* hp = new QHBoxLayout(per);
  EditDataInicial = new QDateEdit(per);
  EditDataFinal = new QDateEdit(per);
  for (auto* d : {EditDataInicial, EditDataFinal}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat("dd/MM/yyyy");
  }
  hp->addWidget(new QLabel("Período de:"));
  hp->addWidget(EditDataInicial);
  hp->addWidget(new QLabel("a"));
  hp->addWidget(EditDataFinal);
  // Each kind starts checked, so an untouched dialog exports them all, except the CF-e where
  // showEvent turns it off.
  auto caixa = [](QWidget* pai, const char* nome, const char* texto) {
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    c->setChecked(true);
    return c;
  };
  auto* gv = new QGroupBox("Lançamento de Vendas", this);
  gv->setObjectName("GroupBoxVendas");
  auto* lv = new QVBoxLayout(gv);
  CheckBoxVendaNFe = caixa(gv, "CheckBoxVendaNFe", "Nota Fiscal Eletronica (DANFE)");
  CheckBoxVendaNFCe = caixa(gv, "CheckBoxVendaNFCe", "Nota Fiscal Consumidor Eletronica");
  CheckBoxVendaNFSe = caixa(gv, "CheckBoxVendaNFSe", "Nota Fiscal de Serviços Eletronica");
  CheckBoxVendaCFe = caixa(gv, "CheckBoxVendaCFe", "Cupom Fiscal Eletronico (CF-e)");
  for (auto* c : {CheckBoxVendaNFe, CheckBoxVendaNFCe, CheckBoxVendaNFSe, CheckBoxVendaCFe}) lv->addWidget(c);
  auto* gc = new QGroupBox("Lançamento de Nota Complementar", this);
  gc->setObjectName("GroupBoxComplementar");
  CheckBoxComplementarNFe = caixa(gc, "CheckBoxComplementarNFe", "Nota Fiscal Eletronica (DANFE)");
  (new QVBoxLayout(gc))->addWidget(CheckBoxComplementarNFe);
  auto* gp = new QGroupBox("Lançamento de Compras", this);
  gp->setObjectName("GroupBoxCompras");
  CheckBoxCompraNFe = caixa(gp, "CheckBoxCompraNFe", "Nota Fiscal Eletronica (DANFE)");
  (new QVBoxLayout(gp))->addWidget(CheckBoxCompraNFe);
  EditEmail1 = acesso::EditLimitado(this, "EditEmail1", 100);
  EditEmail2 = acesso::EditLimitado(this, "EditEmail2", 100);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setRange(0, 11);
  BotaoSalvar = new QPushButton("S&alvar", this);
  BotaoSalvar->setObjectName("BotaoSalvar");
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setToolTip("Sair [ESC]");
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(destino);
  lay->addWidget(per);
  auto* gs = new QHBoxLayout;
  gs->addWidget(gv);
  gs->addWidget(gc);
  gs->addWidget(gp);
  lay->addLayout(gs);
  auto* fe = new QFormLayout;
  fe->addRow("Email 1", EditEmail1);
  fe->addRow("Email 2", EditEmail2);
  lay->addLayout(fe);
  lay->addWidget(ProgressBar1);
  auto* hb = new QHBoxLayout;
  hb->addStretch();
  hb->addWidget(BotaoSalvar);
  hb->addWidget(BotaoSair);
  lay->addLayout(hb);
  acesso::CoresFoco(this);
  // Escape clicks the exit button, so keyboard and mouse leave by the same reject; other keys go
  // to the shared key handling.
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BotaoSair->click();
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
  // idClicked comes from user clicks and not from setChecked, which is why showEvent calls
  // RGTipoBackupClick itself for the initial choice.
  connect(grupo, &QButtonGroup::idClicked, this, [this] { RGTipoBackupClick(); });
  connect(BotaoSalvar, &QPushButton::clicked, this, [this] { BotaoSalvarClick(); });
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  instalacao = os::workFolder();
  // An empty result means that the user cancelled, and BotaoSalvarClick then stops without
  // exporting. A replacement callback must keep that meaning.
  escolhePasta = [this](const QString& proposto) {
    const QString inicio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + "/" + proposto;
    return QFileDialog::getSaveFileName(this, "Exportar documentos fiscais", inicio, "Todos os arquivos *.* (*)");
  };
  // The service invoices' print is set up at the first one an export writes.
  auto nfse = std::make_shared<std::unique_ptr<ImpressaoNFSeExportacao>>();
  // Prints one document to d.pdf. d.tipo picks the service invoice or CF-e path, and any other
  // value is read as an NF-e or NFC-e. A document that can't be used leaves by an exception, not
  // by a return value.
  imprime = [this, nfse](const DocumentoImpresso& d) {
    const fs::path& pdf = d.pdf;
    if (d.tipo == "NFS-E") {
      // Built at the first service invoice and kept for the following ones, so instalacao counts
      // as it stands at that moment. The shared pointer keeps the lambda copyable, as
      // std::function requires, and copies of the callback share one printer.
      if (!*nfse) *nfse = std::make_unique<ImpressaoNFSeExportacao>(conn_, instalacao);
      (*nfse)->Imprime(d.xml, d.cancelada, pdf);
      return;
    }
    if (d.tipo == "CF-E") {
      ::fiscal::cfe::TCFe cfe;
      cfe.SetXMLString(d.xml);
      ::fiscal::TRUDaSATExtratoFortes extrato;
      extrato.Filtro = ::fiscal::fiPDF;
      // The report takes folder and file name apart, so the target path is split, with a closing
      // slash on the folder.
      extrato.setPathPDF(pdf.parent_path().string() + "/");
      extrato.setNomeDocumento(pdf.filename().string());
      // A cancelled CF-e is printed from two XMLs, the coupon in d.xml and its cancellation in
      // d.xmlCancelamento. With the second one empty the print stops here.
      if (d.cancelada) {
        if (d.xmlCancelamento.empty()) throw std::runtime_error("o CF-e emitido não foi encontrado");
        ::fiscal::cfe::canc::TCFeCanc canc;
        canc.SetXMLString(d.xmlCancelamento);
        extrato.ImprimirExtratoCancelamento(&cfe, &canc);
      } else {
        extrato.ImprimirExtrato(&cfe);
      }
      std::error_code ec;
      // The report tells which file it really wrote; when that differs from the requested path,
      // the file is moved to where the export expects it.
      if (fs::path(extrato.ArquivoPDF()) != pdf) fs::rename(extrato.ArquivoPDF(), pdf, ec);
      return;
    }
    ::fiscal::TRUDaNFe nfe;
    nfe.NotasFiscais.LoadFromString(d.xml);
    if (nfe.NotasFiscais.empty()) throw std::runtime_error("o XML não traz uma nota fiscal legível");
    // Model 65 is the NFC-e and takes the receipt layout; any other model takes the DANFE layout.
    // Only the first note of the XML is looked at.
    const bool nfce = nfe.NotasFiscais[0].NFe().Ide.modelo == 65;
    ::fiscal::TRUDaNFeDANFeRL danfe;
    ::fiscal::TRUDaNFeDANFCeFortes danfce;
    ::fiscal::TRUDaDFeDANFeReport& r = nfce ? static_cast<::fiscal::TRUDaDFeDANFeReport&>(danfce) : danfe;
    // Both layouts are driven through their common base from here on. The report receives a
    // pointer to nfe, which is declared before the two reports and therefore outlives them.
    r.setRUDaNFe(&nfe);
    // Only the DANFE layout has its logo set here: d.logo decides between placing the company's
    // logo and removing it.
    if (!nfce) {
      if (d.logo)
        lib::PoeLogotipoEmpresa(danfe);
      else
        lib::TiraLogotipoEmpresa(danfe);
    }
    r.Cancelada = d.cancelada;
    r.setPathPDF(pdf.parent_path().string());
    r.setNomeDocumento(pdf.filename().string());
    r.ImprimirDANFEPDF(nullptr);
  };
}

void TF_DFeExportar::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The setup runs once per dialog object, so a later showing keeps the dates and choices the user
  // left.
  if (carregado_) return;
  carregado_ = true;
  if (contexto_) ctx_ = contexto_();
  const rtl::Date h = hoje();
  // The initial period is the whole previous month. On 10 March 2024, primeiro is 1 February 2024,
  // and one month more less one day gives 29 February. In January it falls back to December of the
  // year before.
  const QDate primeiro = QDate(h.year, h.month, 1).addMonths(-1);
  EditDataInicial->setDate(primeiro);
  EditDataFinal->setDate(primeiro.addMonths(1).addDays(-1));
  // The CF-e can be chosen only with SAT or MFE equipment, whose name then goes into the label.
  // Otherwise the box is both cleared and disabled.
  if (ctx_.equipamentoCFe == "SAT" || ctx_.equipamentoCFe == "MFE") {
    CheckBoxVendaCFe->setText(q("Cupom Fiscal Eletronico (" + ctx_.equipamentoCFe + ")"));
  } else {
    CheckBoxVendaCFe->setChecked(false);
    CheckBoxVendaCFe->setEnabled(false);
  }
  RGTipoBackupClick();
}

// 0 saves, 1 e-mails and 2 sends to the cloud; saving is also the answer when neither of the other
// two is checked.
int TF_DFeExportar::escolha() const { return RGTipoBackup1->isChecked() ? 1 : RGTipoBackup2->isChecked() ? 2 : 0; }

// Adapts the dialog to the chosen destination. Picking e-mail clears both addresses and reads them
// again from the accountant's row, so typed addresses are lost when the user picks it again. A
// failed query is reported and leaves the fields to be typed.
void TF_DFeExportar::RGTipoBackupClick() {
  const int e = escolha();
  BotaoSalvar->setText(e == 0 ? "S&alvar" : "&Enviar");
  for (QWidget* w : {static_cast<QWidget*>(EditEmail1), static_cast<QWidget*>(EditEmail2),
                     static_cast<QWidget*>(ProgressBar1)})
    w->setVisible(e == 1);
  if (e != 1) return;
  EditEmail1->clear();
  EditEmail2->clear();
  try {
    const auto r = conn_.query("SELECT Email, Email2 FROM tcontador WHERE Controle = 1");
    if (!r.empty()) {
      // Only an address that passes validation is filled in; a bad stored one leaves its field
      // empty, as if none were registered.
      if (lib::ValidaEmail(r[0]["Email"].asString())) EditEmail1->setText(q(r[0]["Email"].asString()));
      if (lib::ValidaEmail(r[0]["Email2"].asString())) EditEmail2->setText(q(r[0]["Email2"].asString()));
    }
  } catch (const std::exception& ex) {
    ui::showError("consultar os e-mails do contador", ex.what());
  }
}

TiposDFe TF_DFeExportar::tipos() const {
  TiposDFe t;
  t.vendaNFe = CheckBoxVendaNFe->isChecked();
  t.vendaNFCe = CheckBoxVendaNFCe->isChecked();
  t.vendaNFSe = CheckBoxVendaNFSe->isChecked();
  // A disabled CF-e box never counts, whatever its check mark says.
  t.vendaCFe = CheckBoxVendaCFe->isChecked() && CheckBoxVendaCFe->isEnabled();
  t.complNFe = CheckBoxComplementarNFe->isChecked();
  t.compraNFe = CheckBoxCompraNFe->isChecked();
  return t;
}

// Takes the company row with the lowest Controle, and gives an empty string when the table has no
// row.
std::string TF_DFeExportar::cnpj() {
  const auto r = conn_.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : r[0]["CNPJ"].asString();
}

// Runs the chosen export from start to end. Every check comes before the export, so a refusal
// costs no waiting and leaves no files behind.
void TF_DFeExportar::BotaoSalvarClick() {
  if (!tipos().algum()) {
    ui::showMessage("Pelo menos um tipo de documento fiscal precisa ser marcado.", ui::Icon::Exclamation);
    CheckBoxVendaNFe->setFocus();
    return;
  }
  const int e = escolha();
  // Indexed by escolha(), so the order must stay save, e-mail, cloud.
  const char* funcoes[] = {"Funcao Salvar no Pendrive", "Funcao Enviar em seu e-mail",
                           "Funcao Enviar para nuvem da Vorlen"};
  if (!VerificaPermissao(conn_, funcoes[e], kTela)) return;
  NomesDFe n;
  try {
    // The names are worked out once and passed on, so that packing and sending refer to the same
    // folder and archive. cnpj() queries the database inside this try, so its failure is reported
    // here too.
    n = NomesExportacao(instalacao, cnpj(), dataDe(EditDataInicial), dataDe(EditDataFinal));
  } catch (const std::exception& ex) {
    ui::showError("exportação dos documentos fiscais", ex.what());
    return;
  }
  if (e == 0) {
    const QString pasta = escolhePasta(q(n.proposto));
    if (pasta.isEmpty()) return;
    try {
      relataExportacao(
          ExportaDocumentosFiscais(conn_, pasta.toStdString(), tipos(), dataDe(EditDataInicial), dataDe(EditDataFinal), imprime));
    } catch (const std::exception& ex) {
      ui::showError("exportação dos documentos fiscais", ex.what());
      setWindowTitle("Erro na exportação dos documentos fiscais.");
      info("Erro na exportação dos documentos fiscais.", ui::Icon::Error);
      return;
    }
    setWindowTitle("Exportação realizada com sucesso.");
    info("Exportação realizada com sucesso.");
    return;
  }
  if (e == 1) {
    // One address is enough, but each one filled in must be valid: with the first empty and the
    // second valid the run goes on, while one good and one malformed address stop it. The focus
    // goes to the field at fault.
    const std::string e1 = EditEmail1->text().trimmed().toStdString(), e2 = EditEmail2->text().trimmed().toStdString();
    if (e1.empty() && e2.empty()) {
      ui::showMessage("Digite ao menos um e-mail válido.", ui::Icon::Error);
      EditEmail1->setFocus();
      return;
    }
    for (auto* ed : {EditEmail1, EditEmail2}) {
      const std::string t = ed->text().trimmed().toStdString();
      if (!t.empty() && !lib::ValidaEmail(t)) {
        ui::showMessage("E-mail inválido, tente novamente.", ui::Icon::Error);
        ed->setFocus();
        return;
      }
    }
  }
  // Both sending routes need the finished archive, so neither starts when the export or the
  // packing failed.
  if (!exportaECompacta(n)) return;
  if (e == 1)
    enviaEmail(n);
  else
    enviaNuvem(n);
}

// The kinds without documents in the period, then the documents exported without a print.
void TF_DFeExportar::relataExportacao(const ResultadoExportacao& r) {
  for (const auto& a : r.avisos) ui::showMessage(a, ui::Icon::Exclamation);
  if (r.semImpressao.empty()) return;
  std::string lista;
  // The carriage return goes before each name, so two entries A and B follow the sentence as
  // "\rA\rB", each on its own line.
  for (const auto& s : r.semImpressao) lista += "\r" + s;
  ui::showMessage("Os documentos abaixo não puderam ser lidos para a impressão e foram exportados somente em XML:" + lista,
                  ui::Icon::Exclamation);
}

// Exports into the working folder and packs it into n.arquivo. Returns true only when both stages
// end without an exception; on failure the user has already been told, so the caller just stops.
bool TF_DFeExportar::exportaECompacta(const NomesDFe& n) {
  try {
    std::error_code ec;
    // Empties the working folder first, so that files left by an earlier export don't end up in
    // this archive. A folder that doesn't exist yet is no error for remove_all.
    fs::remove_all(n.pasta, ec);
    relataExportacao(ExportaDocumentosFiscais(conn_, n.pasta, tipos(), dataDe(EditDataInicial), dataDe(EditDataFinal), imprime));
  } catch (const std::exception& ex) {
    ui::showError("exportação dos documentos fiscais", ex.what());
    setWindowTitle("Erro na exportação dos documentos fiscais.");
    info("Erro na exportação dos documentos fiscais.", ui::Icon::Error);
    return false;
  }
  try {
    // The wait box belongs to this block, so it is gone before the handler below shows its
    // messages.
    auto espera = ui::openWait("Compactando documentos fiscais aguarde...");
    CompactaDocumentosFiscais(n.arquivo, n.pasta, true);
  } catch (const std::exception& ex) {
    ui::showError("compactação dos documentos fiscais", ex.what());
    setWindowTitle("Erro na compactação dos documentos fiscais.");
    info("Erro na compactação dos documentos fiscais.", ui::Icon::Error);
    return false;
  }
  return true;
}

// Works in two stages: the first try gathers the account, texts, addresses and archive, the second
// sends. Nothing goes out if the gathering fails.
void TF_DFeExportar::enviaEmail(const NomesDFe& n) {
  net::MailMessage m;
  empresa::ContaEnvio conta;
  try {
    conta = empresa::ContaDeEnvio(conn_, ctx_.contaPadrao);
    const auto emp = conn_.query("SELECT Empresa FROM tempresa ORDER BY Controle LIMIT 1");
    m.from = conta.remetente;
    m.fromName = lib::PrimeiraLetraMaiuscula(emp.empty() ? std::string() : emp[0]["Empresa"].asString());
    m.replyTo = conta.responder;
    m.subject = n.assunto;
    m.body = kTexto;
    const std::string e1 = EditEmail1->text().trimmed().toStdString(), e2 = EditEmail2->text().trimmed().toStdString();
    // The first address becomes the recipient and the second a copy; an empty one is left out
    // because it doesn't validate.
    if (lib::ValidaEmail(e1)) m.to.push_back(e1);
    if (lib::ValidaEmail(e2)) m.cc.push_back(e2);
    // The whole archive is held in memory as the attachment; binary mode keeps its bytes unchanged
    // on Windows.
    std::ifstream f(n.arquivo, std::ios::binary);
    m.attachments.push_back({n.arquivo.filename().string(),
                             std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()),
                             "application/zip"});
  } catch (const std::exception& ex) {
    ui::showError("enviar e-mail", ex.what());
    return;
  }
  std::error_code ec;
  auto espera = ui::openWait("Enviando mensagem aguarde...");
  espera->setDetail("Tamanho do arquivo de documentos fiscais compactado em anexo " +
                    TamanhoMB(fs::file_size(n.arquivo, ec)) + " MB");
  ProgressBar1->setValue(1);
  espera->setMessage("Enviando e-mail aguarde...");
  try {
    // Options and account are copied to locals first, so the background send doesn't read the
    // dialog's members.
    const net::TransferOptions opcoes = opcoesRede;
    const net::SmtpAccount smtp = conta.smtp;
    ui::EmSegundoPlano([&] { net::sendMail(smtp, m, opcoes); });
  } catch (const std::exception& ex) {
    // The wait box is closed before any message, here and on success, so that it doesn't stay up
    // behind the message.
    espera.reset();
    setWindowTitle("Erro ao enviar e-mail.");
    ui::showError("enviar e-mail", ex.what());
    return;
  }
  ProgressBar1->setValue(ProgressBar1->maximum());
  espera.reset();
  setWindowTitle("E-Mail enviado com sucesso.");
  info("E-Mail enviado com sucesso.");
}

// Checks that the server answers, then uploads the archive in the background. The probe comes
// first so that a missing connection gets its own plain message instead of a transfer error.
void TF_DFeExportar::enviaNuvem(const NomesDFe& n) {
  auto espera = ui::openWait("Verificando conexão com o servidor nuvem aguarde...");
  const net::FtpAccount conta = ctx_.nuvem;
  const int ping = ui::EmSegundoPlano([&] { return net::PingHost(5000, conta.host, conta.port); });
  // Zero is the only result taken as a reachable server.
  if (ping != 0) {
    espera.reset();
    ui::showMessage("Ação: Tentativa de comunicação com o servidor nuvem.\r\rErro: Você esta sem internet ou o servidor "
                    "nuvem esta fora do ar.\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro "
                    "completa.",
                    ui::Icon::Error);
    return;
  }
  std::error_code ec;
  espera->setMessage("Preparando envio para a nuvem aguarde...");
  espera->setDetail("Tamanho do arquivo de documentos fiscais compactado " + TamanhoMB(fs::file_size(n.arquivo, ec)) +
                    " MB");
  // Read before the background work starts, which keeps the database query on this thread.
  const std::string empresa = cnpj();
  try {
    net::FtpAccount tls = conta;
    tls.tls = true;  // the account and the archive never travel in clear
    net::FtpClient ftp(opcoesRede);
    ftp.setAccount(tls);
    ui::WaitScreen* w = espera.get();
    std::vector<std::string> passos;
    std::mutex m;
    ui::EmSegundoPlano([&] {
      EnviaNuvem(ftp, ctx_.codigoNuvem, n.arquivo, n, empresa, [&](const std::string& t) {
        // The step texts arrive from the background work, so they are only collected, under the
        // lock, and no widget is touched here.
        std::lock_guard<std::mutex> g(m);
        passos.push_back(t);
      });
      ftp.disconnect();
    });
    // Back on the dialog's own thread, the collected steps are put in the wait box in order. w
    // points into espera, so this must come before the reset.
    for (const auto& p : passos) w->setMessage(p);
  } catch (const std::exception& ex) {
    espera.reset();
    ui::showError("envio do arquivo de documentos fiscais para a nuvem", ex.what());
    return;
  }
  espera.reset();
  setWindowTitle("Envio para a nuvem realizado com sucesso.");
  info("Parabéns envio para a nuvem realizado com sucesso.");
}
