// TF_FrenteCaixa: the end of a sale (the save through the core, the payment, the
// summaries, the document chosen on the panel, the screen cleared), the deletion of a
// stored sale, the receipt and the scale.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/RotinasVenda.h"
#include "lib/TarefaReplicacao.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/devices/balanca.h"
#include "platform/devices/escpos.h"
#include "platform/ini/ini.h"
#include "platform/os/paths.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "platform/ui/segundo_plano.h"
#include "sales/CupomVenda.h"
#include "sales/ExcluiVenda.h"
#include "sales/FFrenteCaixa.h"
#include "sales/FRVenda.h"
#include "sales/fiscal/EmailVenda.h"
#include "sales/fiscal/NFSeTela.h"
#include "sales/fiscal/TelaFiscal.h"
#include "sales/GravaVenda.h"
#include "sales/ImpressoraCupom.h"

namespace {

constexpr const char* kTela = "TF_FrenteCaixa";
QString q(const std::string& t) { return QString::fromStdString(t); }
std::string s(const QString& t) { return t.toStdString(); }

// The same rules go to ValidaVenda and to GravaVenda, so the check on the screen and the save
// itself are judged by one set.
const vendas::RegrasVenda kRegras{"FrenteCaixaObrigatorioPlaca", "FrenteCaixaVerificaRegistroIdentico",
                                  "PermiteFrenteCaixaSemEstoque", true};

}  // namespace

// Runs only while a sale is being entered or altered. It completes the fields, copies the screen
// into a Venda, validates it, saves it, and hands the stored number to completa. Each failure
// returns with Status unchanged, so the user can correct the sale and finish again.
void TF_FrenteCaixa::Salvar() {
  if (Status != "Inserindo" && Status != "Alterando") return;
  // A save can start while the cursor is still in the client or vehicle box, so that box's exit
  // step is run by hand before its values are read.
  QWidget* foco = focusWidget();
  if (foco == CbCliente) CbClienteExit();
  if (foco == DBVeiculo) DBVeiculoExit();
  if (CbCliente->currentText().isEmpty()) AbreConsultaCliente();
  if (vendedorSelecionado() < 1) AbreConsultaVendedor();
  const bool alterando = Status == "Alterando";
  vendas::Venda v;
  // A new sale is stored as "NC"; an altered one keeps the document type shown in EditDoc, which
  // voltaParaVenda also sets.
  v.documento = alterando ? s(EditDoc->currentText()) : "NC";
  v.numero = s(EditNumero->text().trimmed());
  // An emptied box must give 0, because the member cliente may still hold the code chosen earlier.
  v.cliente = CbCliente->currentText().isEmpty() ? 0 : cliente;
  v.vendedor = vendedorSelecionado();
  const int ve = DBVeiculo->currentIndex();
  // With nothing selected the index is -1 and the sale goes without a vehicle. The four vehicle
  // lists share one index but only the length of veiculos_ is checked, so the other three must be
  // filled in step with it.
  if (ve >= 0 && ve < static_cast<int>(veiculos_.size())) {
    const auto k = static_cast<std::size_t>(ve);
    v.veiculo = veiculos_[k];
    v.placa = s(DBVeiculo->currentText());
    v.kmMediaDia = kmMediaDia_[k];
    v.obsVeiculo = obsVeiculo_[k];
    v.modeloCodigo = modeloVeiculo_[k];
  }
  v.km = s(EditKm->text().trimmed());
  const QDate d = EditData->date();
  v.data = {d.year(), d.month(), d.day()};
  v.tipoFrete = s(EditFrete->currentText());
  const int tr = DBTransportadora->currentIndex();
  if (tr >= 0 && tr < static_cast<int>(transportadoras_.size())) v.transportadora = transportadoras_[static_cast<std::size_t>(tr)];
  v.tipoVolume = s(EditVolume->text());
  v.quantidadeVolume = s(EditQtdFrete->text());
  v.obs = s(MemoIC->toPlainText());
  v.valores = {valor(EditValorST), valor(EditValorFrete), valor(EditValorSeguro), valor(EditOutrasDesp),
               valor(EditValorIPI)};
  v.itens = itens;
  v.retornos = retornos;
  v.mecanicos = nomesMecanicos_;
  v.codigosMecanicos = mecanicos_;
  // A refusal brings the text to show and the object name of the field at fault. The client has
  // its own message, and the focus then goes to the code field instead of the client box.
  if (const auto r = vendas::ValidaVenda(conn_, v, alterando, kRegras)) {
    if (r->campo == "CbCliente") {
      ui::showMessage("O Cliente tem que ser preenchido, Tecle F1.", ui::Icon::Error);
      EditCodigo->setFocus();
    } else {
      ui::showMessage(r->texto, ui::Icon::Error);
      // completa hides this panel, so it is brought back for these three fields before one of them
      // gets the focus.
      if (r->campo == "DbVendedor" || r->campo == "DBVeiculo" || r->campo == "EditKm") PanelPrincipal->show();
      // A refusal that names no field shows its text and leaves the focus where it is.
      if (auto* w = findChild<QWidget*>(q(r->campo)); w && !r->campo.empty()) w->setFocus();
    }
    return;
  }
  // Validation comes first, so a refused sale leaves the half-entered line as it is.
  if (incompleto) {
    // The line being entered is recorded; finishing again saves.
    GravarItem();
    return;
  }
  vendas::GravacaoVenda g;
  try {
    g = vendas::GravaVenda(conn_, v, alterando, agora(), cnpjEmpresa, kRegras);
  } catch (const vendas::GravacaoRecusada& r) {
    ui::showMessage(r.what(), ui::Icon::Error, r.titulo());
    return;
  } catch (const std::exception& e) {
    // Nothing was written: the screen keeps the sale as it was typed.
    ui::showError("salvar lancamento de venda", e.what());
    return;
  }
  // Called outside the try: the sale is already stored, so an exception from the later steps must
  // not be shown as a save that failed.
  completa(v.documento, g.numero, g.tarefas);
}

// Returns false only when the payment screen is a dialog that closed without being accepted. A
// screen that cannot be created counts as confirmed, so the sale can still be finished after the
// message.
bool TF_FrenteCaixa::abrePagamento(const std::string& documento, const std::string& numero) {
  QWidget* w = ui::createScreen("TF_EfetuaPagamento", this);
  if (!w) {
    ui::showMessage("A forma de pagamento não está disponível nesta versão.", ui::Icon::Exclamation);
    return true;
  }
  // The properties are set before the dialog is shown, so the screen already knows which sale it
  // is paying.
  w->setProperty("Documento", q(documento));
  w->setProperty("Numero", q(numero));
  bool confirmado = true;
  if (auto* d = qobject_cast<QDialog*>(w)) {
    mostraDialogo(*d);
    confirmado = d->result() == QDialog::Accepted;
  }
  delete w;
  return confirmado;
}

// Reopens a stored sale for editing after its payment was not confirmed. completa has already
// released the lock of an altered sale, and a new one had none, so the lock must be taken here. If
// it is refused, the sale stays as stored and the screen goes back to free.
void TF_FrenteCaixa::voltaParaVenda(const std::string& documento, const std::string& numero) {
  // The lock is one conditional statement: another workstation may have taken it since.
  if (!lib::BloqueiaDocumento(conn_, "Venda", numero, "A")) return terminaVenda();
  // An empty numeroVenda_ makes Escolhe do nothing, so no document can be issued while the sale is
  // open again.
  numeroVenda_.clear();
  // With "Alterando" the next Salvar treats the sale as the stored one and reads its document and
  // number back from the two fields filled below.
  Status = "Alterando";
  EditDoc->setCurrentIndex(EditDoc->findText(q(documento)));
  EditNumero->setText(q(numero));
  LabelStatus->setText("VENDA EM ANDAMENTO");
  CalculaTotal();  // the tape's heading names the stored sale
  EditCodigo->setFocus();
}

// Runs once the sale is stored: lock, payment, associations, then the choice of document. An
// unconfirmed payment goes back to voltaParaVenda; otherwise the sale ends through Escolhe, either
// at once or from the panel.
void TF_FrenteCaixa::completa(const std::string& documento, const std::string& numero,
                              const std::vector<std::string>& tarefas) {
  PanelPrincipal->hide();
  // Status must still be "Alterando" here, since that is how a sale that holds a lock is told from
  // a new one.
  if (Status == "Alterando") lib::EfetuaBloqueioDocumento(conn_, "Venda", "N", numero);
  // Starts as true so that a sale whose payment screen is not opened, because pagamentoPermitido_
  // is off, goes on to the document.
  bool pago = true;
  // The payment screen opens from inside LancaEstoqueSucataVenda, through the callback, which
  // leaves its answer in pago.
  if (pagamentoPermitido_)
    lib::LancaEstoqueSucataVenda(conn_, documento, numero, [&] { pago = abrePagamento(documento, numero); });
  if (definicao("VerificaAssociaVendaMaoObra") == "SIM")
    lib::AssociaVendaMaoObra(conn_, documento, numero);
  if (definicao("VerificaAssociaVendaGarTotal") == "SIM")
    lib::AssociaVendaGarantiaTotal(conn_, documento, numero);
  // Escolhe and ImpCupom work on this number, so it must be set before either can run.
  numeroVenda_ = numero;
  // Queued before the payment result is looked at. If the sale reopens and is saved again, the
  // tasks of both saves wait together until terminaVenda starts them.
  for (const auto& t : tarefas) tarefasPendentes_.push_back(t);
  if (!pago) return voltaParaVenda(documento, numero);
  // When a document is set to come out without asking, the panel is skipped and the choice is made
  // here.
  if (const auto d = vendas::DocumentoAutomatico(imprimeSemPerguntar_)) {
    Escolhe(*d);
    return;
  }
  // Entry stays blocked while the panel is open, so that no item is added to a sale already
  // stored; Escolhe opens it again.
  habilitaEntrada(false);
  PanelEscolha->show();
  PanelEscolha->setFocus();
}

void TF_FrenteCaixa::habilitaEntrada(bool sim) {
  for (QWidget* w : std::initializer_list<QWidget*>{EditCodigo, EditQtd, EditCusto, EditDescP, EditDescV,
                                                     SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4,
                                                     SpeedButton5, SpeedButton6, BotaoAlterar, BotaoExcluir})
    w->setEnabled(sim);
}

// Issues the chosen document for numeroVenda_ and ends the sale whatever the choice, even when the
// document is unavailable or none was wanted. A second call after the end finds numeroVenda_ empty
// and returns.
void TF_FrenteCaixa::Escolhe(vendas::DocumentoFinal d) {
  if (numeroVenda_.empty()) return;
  using D = vendas::DocumentoFinal;
  if (d == D::Cupom) {
    ImpCupom();
  } else if (d == D::NFe || d == D::NFCe || d == D::CFe) {
    const std::string documento = "NC";
    // The sale is found by number alone and the newest row wins. The left join keeps a sale whose
    // client is not registered, and with no row at all the document falls back to "NC".
    auto cli = conn_.query(
        "SELECT c.CpfCnpj, v.Documento FROM tvenda v LEFT JOIN tcli c ON c.Controle = v.Cliente WHERE v.Numero = :pN "
        "ORDER BY v.Controle DESC LIMIT 1",
        {{"pN", numeroVenda_}});
    const vendas::fiscal::VendaFiscal v{cli.empty() ? documento : cli[0]["Documento"].asString(), numeroVenda_,
                                        cli.empty() ? std::string() : cli[0]["CpfCnpj"].asString()};
    // The setting that issues without asking names the document ("1" CF-e, "3" NFC-e, "9" NF-e).
    const char* tipo = d == D::NFCe ? "NFC-E" : d == D::CFe ? "CF-E" : "NF-E";
    // Only the document named by the setting skips the question. With "3", an NFC-e is issued
    // straight away, while an NF-e picked on the panel is compared with "9" and still asks.
    const bool semPerguntar = imprimeSemPerguntar_ == (d == D::NFCe ? "3" : d == D::CFe ? "1" : "9");
    // The callback holds its own copy of v, so it does not depend on the locals of this method.
    vendas::fiscal::EmiteDocumentoFiscal(conn_, tipo, v, kTela, !semPerguntar, this, false, [this, v] { Email(v); });
  } else if (d == D::NFSe) {
    EmiteNFSe("NC", numeroVenda_);
  } else if (d != D::Nenhum) {
    ui::showMessage(vendas::TextoDocumentoIndisponivel(d), ui::Icon::Exclamation);
  }
  PanelEscolha->hide();
  habilitaEntrada(true);
  terminaVenda();
}

// Serves both the panel after a sale and Excluir, when a pending NFS-e stands in the way of the
// deletion.
void TF_FrenteCaixa::EmiteNFSe(const std::string& documento, const std::string& numero) {
  const vendas::fiscal::VendaFiscal v{documento, numero, ""};
  // The NFS-e right is the sale screen's.
  vendas::fiscal::EmiteNFSeDocumento(conn_, v, "TF_Venda", true, true, [this, v] { Email(v); });
}

// Puts the screen back to free and starts the tasks gathered by completa. The list is emptied
// afterwards, so that the next sale does not start them again.
void TF_FrenteCaixa::terminaVenda() {
  numeroVenda_.clear();
  Status = "Navegando";
  LabelStatus->setText("CAIXA LIVRE");
  limpaEdits();
  escondeEdits();
  setWindowTitle("Frente de Caixa");
  // The workers read what the save committed.
  for (const auto& t : tarefasPendentes_) lib::IniciaTarefaReplicacao(t);
  tarefasPendentes_.clear();
}

// Checks run from the cheapest to the binding one: the right, the number, the existence of the
// sale, the refusal rules, the lock, the confirmation. From the moment the lock is taken, a cancel
// or an error must release it with "N", or the sale would stay locked.
void TF_FrenteCaixa::Excluir() {
  if (!foraDeVenda()) return;
  if (!VerificaPermissao(conn_, "Botao Excluir", kTela)) return;
  const auto doc = ui::inputBox("Informe o tipo de documento", "Informe o tipo de documento");
  if (!doc) return;
  const auto num = ui::inputBox("Informe o numero da venda", "Informe o numero da venda");
  if (!num) return;
  const std::string numero = lib::CompletaZeros6(*num);
  // Tested on the completed number, so a zero typed by the user is caught as "000000".
  if (!lib::ContemSomenteNumeros(numero) || numero == "000000") {
    ui::showMessage("Digite somente numeros.", ui::Icon::Exclamation);
    return;
  }
  if (conn_.query("SELECT Numero FROM tvenda WHERE Documento = :pD AND Numero = :pN", {{"pD", *doc}, {"pN", numero}})
          .empty()) {
    ui::showMessage("Venda não localizada.", ui::Icon::Exclamation);
    return;
  }
  if (const auto r = vendas::RecusaFrenteCaixa(conn_, *doc, numero, false, UsuarioLogado, acessoCompleto())) {
    ui::showMessage(r->texto, ui::Icon::Exclamation);
    // When a pending NFS-e caused the refusal, its issue is offered at once, but this deletion
    // still ends and must be started again.
    if (r->nfsePendente) EmiteNFSe(*doc, numero);
    return;
  }
  // Locked before the question is asked, so that another workstation cannot take the sale while
  // the user reads the warning.
  if (!lib::BloqueiaDocumento(conn_, "Venda", numero, "E")) return;
  Status = "Excluindo";
  if (!ui::confirm(
          "Atenção leia como funciona a Exclusão de uma Venda.\r\r- Contas a Receber caso exista lancamentos será "
          "excluido.\r- Cartão a Receber caso exista lancamentos será excluido.\r- Cheque a Receber caso exista "
          "lancamentos será excluido.\r- Forma de Pagamento caso exista lancamentos será excluido.\r- Associação "
          "venda mão de obra caso exista lancamentos será excluido.\r- Associação venda garantia total caso exista "
          "lancamentos será excluido.\r- Retormo por Defeito caso exista lancamentos será excluido.\r- Lançamento no "
          "Caixa caso exista lancamentos será excluido.\r- Contabilização de meta amarelo vermelho caso exista "
          "lancamentos será excluido.\r\rConfirma a exclusão do registro?")) {
    lib::EfetuaBloqueioDocumento(conn_, "Venda", "N", numero);
    Status = "Navegando";
    return;
  }
  try {
    const std::string tarefa = vendas::ExcluiVenda(conn_, *doc, numero);
    ui::showMessage("Parabens registro excluido com sucesso.");
    lib::IniciaTarefaReplicacao(tarefa);
  } catch (const vendas::GravacaoRecusada& r) {
    lib::EfetuaBloqueioDocumento(conn_, "Venda", "N", numero);
    ui::showMessage(r.what(), ui::Icon::Error, r.titulo());
  } catch (const std::exception& e) {
    // Nothing was deleted: the lock this workstation took goes.
    lib::EfetuaBloqueioDocumento(conn_, "Venda", "N", numero);
    ui::showError("excluir a venda", e.what());
  }
  Status = "Navegando";
  LabelStatus->setText("CAIXA LIVRE");
}

// Prints the receipt of numeroVenda_ after checking the right and the payment. A return or an
// error here does not hold up the sale, because Escolhe goes on to end it.
void TF_FrenteCaixa::ImpCupom() {
  if (!VerificaPermissao(conn_, "Botao Imprimir", kTela)) return;
  // Unless selling without payment is allowed, the sale must have Pgt equal to "T".
  if (!permiteSemPagamento_ && lib::RetornaValorCampo(conn_, "Pgt", "tvenda", "Numero", numeroVenda_) != "T") {
    ui::showMessage("A forma de pagamento tem que ser preenchida.", ui::Icon::Error);
    return;
  }
  try {
    ini::IniFile ini(vorlenIni.empty() ? os::programFolder() / "Vorlen.ini" : vorlenIni);
    // The printer comes from the local ini file, then from the general setting, and only when both
    // are empty from a dialog.
    std::string impressora = ini.readString("Impressao", "Cupom Nao Fiscal", "");
    if (impressora.empty()) impressora = definicao("ImpressoraPadraoCupomNaoFiscal");
    if (impressora.empty()) {
      const auto e = escolheImpressora();
      if (!e) {
        ui::showMessage("Impressão de cupom não fiscal não foi selecionada.", ui::Icon::Exclamation);
        return;
      }
      impressora = *e;
    }
    const std::string modelo = definicao("VendaOrcModeloImpressaoCupomNaoFiscal");
    if (modelo == "0") {
      vendas::ImprimeCupomRelatorio(conn_, "NC", numeroVenda_,
                                    definicao("ImpressoraPadraoCupomNaoFiscal"),
                                    TipoSistema != "0", agora(), {impressorasInstaladas, imprimeRelatorio});
      return;
    }
    // Model "1" goes on to the ESC/POS receipt; any value other than "0" and "1" ends without
    // printing.
    if (modelo != "1") return;
    const int espacos = rtl::StrToInt(definicao("VendaOrcImpCupomNaoFiscalQtdEspaco"));
    const bool cnpj = definicao("VendaOrcImprimiCNPJImpressaoCupomNaoFiscal") == "SIM";
    const std::string bytes = devices::EscPosDeTags(
        vendas::CupomVendaEscPos(conn_, "NC", numeroVenda_, empresa_, cnpj, agora()), espacos, 48);
    const std::string destino = vendas::DestinoCupomEscPos(impressora);
    auto espera = ui::openWait("Enviando cupom não fiscal para a impressora aguarde...");
    // The receipt is built before this point because that needs the connection; only the sending
    // runs in the background. The lambda refers to locals, so the work must end before this block
    // does.
    ui::EmSegundoPlano([&] { enviaImpressora(destino, bytes); });
  } catch (const std::exception& e) {
    ui::showError("imprimir cupom não fiscal", e.what());
  }
}

void TF_FrenteCaixa::LeBalanca() {
  if (!EditQtd->isVisible()) return;
  auto espera = ui::openWait("Realizando leitura do peso na balança aguarde...");
  try {
    auto r = conn_.query("SELECT BalancaPorta, BalancaBaudRate FROM tconfigura ORDER BY Controle LIMIT 1");
    const std::string porta = r.empty() ? std::string() : r[0]["BalancaPorta"].asString();
    // A baud rate that is missing or not a number becomes 0, and the reading below then uses 9600.
    const int baud = r.empty() ? 0 : rtl::StrToIntDef(r[0]["BalancaBaudRate"].asString(), 0);
    const rtl::Decimal peso =
        ui::EmSegundoPlano([this, porta, baud] { return lePeso(porta, baud > 0 ? baud : 9600, 2000); });
    EditQtd->setText(q(peso.edit(3)));
  } catch (const std::exception& e) {
    // The wait window is closed first, so that it does not stay up behind the error message.
    espera.reset();
    ui::showError("realizar leitura do peso na balança", e.what());
  }
}

// Sets the functions through which ImpCupom and LeBalanca reach the printers and the scale. They
// are members, so other functions can be put in their place, and they must be set before either
// method is used.
void TF_FrenteCaixa::iniciaImpressoras() {
  impressorasInstaladas = vendas::ImpressorasDoSistema;
  imprimeRelatorio = vendas::ImprimeNaImpressora;
  enviaImpressora = [](const std::string& destino, const std::string& bytes) { devices::EnviaRaw(destino, bytes); };
  escolheImpressora = [this]() -> std::optional<std::string> {
    QPrinter p;
    QPrintDialog dlg(&p, this);
    // A cancelled dialog gives no value, which ImpCupom reports as no printer selected.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return p.printerName().toStdString();
  };
  lePeso = devices::LePesoFilizola;
}

void TF_FrenteCaixa::Email(const vendas::fiscal::VendaFiscal& v) {
  vendas::fiscal::PedidoEmailVenda p;
  p.documento = v.documento;
  p.numero = v.numero;
  p.tela = kTela;
  p.semPagamentoPermitido = permiteSemPagamento_;
  p.oficina = TipoSistema != "0";
  p.pasta = os::workFolder();
  // The PDF is written only if the e-mail step calls this function. It copies v and the workshop
  // flag but uses this for the connection, so the screen must still exist when it runs.
  p.impressaoVenda = [this, v, oficina = p.oficina]() -> std::optional<std::filesystem::path> {
    return vendas::GravaVendaPDF(conn_, v.documento, v.numero, false, oficina, agora(), os::workFolder(),
                                 os::workFolder() / "Temp");
  };
  p.mostra = mostraEnvioEmail;
  vendas::fiscal::EnviaEmailVenda(conn_, p, this);
}
