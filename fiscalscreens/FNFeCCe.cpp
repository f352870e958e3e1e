/*
 * Lists the correction letters stored for one NF-e and lets the user write, delete, send, print,
 * export and e-mail them. showEvent copies the note's identity from the properties into nota_;
 * Atualiza then loads cartas_ and puts the dialog in browse mode, and inserting switches it to
 * edit mode until Atualiza runs again. Row i of the list stands for cartas_[i], which is how
 * selecionada finds the letter an action works on. Sending, printing and PDF output share the
 * component returned by componente, so its event list is cleared and refilled before each print.
 */
#include "fiscalscreens/FNFeCCe.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "lib/CertificadoFiscal.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/TelaFiscal.h"
#include "screens/TelaComum.h"

using namespace configfiscal;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }

// Reorders by position: characters 8-9 are the day, 5-6 the month and 0-3 the year, so
// "AAAA-MM-DD" comes out as "DD/MM/AAAA" and a time after the tenth character is dropped. A text
// shorter than 10 characters is returned unchanged, which also keeps substr within range for an
// empty date.
std::string dataBR(const std::string& iso) {
  return iso.size() >= 10 ? iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) : iso;
}

// Writes `dados` to `arquivo` through a temporary name; false when any step failed.
bool gravaArquivo(const std::filesystem::path& arquivo, const std::string& dados) {
  // The temporary file sits in the target's own folder, so the final rename stays on one file
  // system and the target itself is not opened for writing.
  const auto temp = arquivo.string() + ".tmp";
  {
    // The inner block closes the stream before the rename, which some systems refuse for an open
    // file. Binary mode keeps the bytes of the XML as they are, without line-ending translation.
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f.write(dados.data(), static_cast<std::streamsize>(dados.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers opening,
    // writing and flushing.
    if (!f.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, arquivo, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

}  // namespace

// Builds the widgets, then wires keys and signals, and last sets the default hooks. No letter is
// read here, because the opener sets the properties after construction; showEvent does the
// loading.
TF_NFeCCe::TF_NFeCCe(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_NFeCCe");
  setWindowTitle("Carta de Correção Eletronica");
  MainMenu1 = new QMenuBar(this);
  CCEletronica = MainMenu1->addMenu("CC-Eletronica");
  QMenu* exportar = CCEletronica->addMenu("Exportar");
  exportar->addAction("Formato XML", this, [this] { ExportaXML(); });
  exportar->addAction("Formato PDF", this, [this] { ExportaPDF(); });
  auto* aviso = new QLabel("Antes de emitir uma CC-e observe a legislação vigente e informe-se com a contabilidade.", this);
  ListViewItems = new QTreeWidget(this);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setHeaderLabels({"Sequencia", "Data", "Correção"});
  ListViewItems->setRootIsDecorated(false);
  LabelCorrecao = new QLabel("Descreva o texto livre que informa a correção, entre 15 e 1000 caracteres.", this);
  MemoCorrecao = new QPlainTextEdit(this);
  MemoCorrecao->setObjectName("MemoCorrecao");
  auto botao = [this](const char* nome, const char* texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    return b;
  };
  BotaoInserir = botao("BotaoInserir", "&Inserir");
  BotaoSalvar = botao("BotaoSalvar", "S&alvar");
  BotaoCancelar = botao("BotaoCancelar", "&Cancelar");
  BotaoCCe = botao("BotaoCCe", "Emitir &CC-e");
  BotaoEmail = botao("BotaoEmail", "E-&mail");
  BotaoSair = botao("BotaoSair", "&Sair");
  auto* lay = new QVBoxLayout(this);
  lay->setMenuBar(MainMenu1);
  lay->addWidget(aviso);
  lay->addWidget(ListViewItems, 1);
  lay->addWidget(LabelCorrecao);
  lay->addWidget(MemoCorrecao, 1);
  auto* b = new QHBoxLayout;
  for (auto* w : {BotaoInserir, BotaoSalvar, BotaoCancelar, BotaoCCe, BotaoEmail, BotaoSair}) b->addWidget(w);
  lay->addLayout(b);
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BotaoSair->click();
      return true;
    }
    // Delete removes a letter while the list has the focus; in the memo the same key must go on
    // editing text.
    if (e->key() == Qt::Key_Delete && focusWidget() == ListViewItems) {
      ExcluiSelecionada();
      return true;
    }
    // Keys typed in the memo go straight to it instead of through TeclasPadrao, so the shared key
    // handling cannot take them away from the multi-line text.
    if (focusWidget() == MemoCorrecao) return false;
    return acesso::TeclasPadrao(this, e);
  });
  connect(ListViewItems, &QTreeWidget::currentItemChanged, this, [this] { selecao(); });
  connect(BotaoInserir, &QPushButton::clicked, this, [this] { BotaoInserirClick(); });
  connect(BotaoSalvar, &QPushButton::clicked, this, [this] { BotaoSalvarClick(); });
  // Cancelling needs no undo step: Atualiza reloads the list, shows the selected letter in the
  // memo again and leaves edit mode.
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] { Atualiza(); });
  connect(BotaoCCe, &QPushButton::clicked, this, [this] { BotaoCCeClick(); });
  connect(BotaoEmail, &QPushButton::clicked, this, [this] { BotaoEmailClick(); });
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  // One component lives as long as the dialog and is handed out by reference, so settings and
  // events left in it by one action are still there for the next.
  nfe_ = std::make_unique<::fiscal::TRUDaNFe>();
  componente = [this]() -> ::fiscal::TRUDaNFe& { return *nfe_; };
  // Prepares the component for sending; a false result makes BotaoCCeClick stop before anything is
  // sent. Printing a letter that was already sent does not go through here, so it needs no
  // certificate.
  configuraComponente = [this](::fiscal::TRUDaNFe& n) {
    vendas::fiscal::ConfiguraComponenteNFe(conn_, n);
    try {
      lib::ConfiguraCertificadoFiscal(conn_, n, [] {
        return ui::inputBox("Certificado Digital", "Informe o PIN do certificado digital A3.");
      });
    } catch (const std::exception& e) {
      // An exception with an empty text ends the preparation without a message; the result is
      // false either way.
      if (*e.what()) erro(e.what());
      return false;
    }
    return true;
  };
  imprimeEvento = [](::fiscal::TRUDaNFe& n) {
    ::fiscal::TRUDaNFeDANFeRL danfe;
    danfe.setRUDaNFe(&n);
    danfe.ImprimirEVENTO(nullptr);
  };
}

// Defined here, where TRUDaNFe is a complete type; the header has just a forward declaration,
// which is not enough for unique_ptr to destroy it.
TF_NFeCCe::~TF_NFeCCe() = default;

std::string TF_NFeCCe::prop(const char* nome) const { return property(nome).toString().toStdString(); }

// Qt can deliver a show event more than once, for instance when a minimised window is restored, so
// carregado_ limits the loading to the first one.
void TF_NFeCCe::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (carregado_) return;
  carregado_ = true;
  nota_ = {prop("Documento"), prop("Numero"), prop("DocFiscal"), prop("NumFiscal"), prop("ChaveNFe")};
  // The default has to be in place before the query below, which uses docFiscal as one of its
  // search values.
  if (nota_.docFiscal.empty()) nota_.docFiscal = "NF-E";
  try {
    if (nota_.chave.empty()) {
      // With no key given, the stored file with the highest Controle for this document is read and
      // the key taken from its XML. If there is no row, the key stays empty.
      const auto r = conn_.query(
          "SELECT ArquivoFiscal FROM tarquivofiscal WHERE DocOrigem = :pD AND NumOrigem = :pN AND DocFiscal = :pDF AND "
          "NumFiscal = :pNF ORDER BY Controle DESC LIMIT 1",
          {{"pD", nota_.documento}, {"pN", nota_.numero}, {"pDF", nota_.docFiscal}, {"pNF", nota_.numFiscal}});
      if (!r.empty()) nota_.chave = vendas::fiscal::ChaveDoXml(r[0]["ArquivoFiscal"].asString());
    }
  } catch (const std::exception& ex) {
    ui::showError("consultar a NF-e da carta de correção", ex.what());
  }
  // Runs even when the key lookup failed, so the buttons still get a consistent state.
  Atualiza();
}

// Reloads the letters and resets every control to browse mode. It replaces cartas_, so a pointer
// obtained from selecionada must not be used after this call.
void TF_NFeCCe::Atualiza() {
  ListViewItems->clear();
  try {
    cartas_ = CartasDaNota(conn_, nota_);
  } catch (const std::exception& ex) {
    // After a failed query the old letters are dropped as well; otherwise cartas_ would hold
    // letters that the cleared list no longer shows.
    cartas_.clear();
    ui::showError("consultar as cartas de correção", ex.what());
  }
  for (const auto& k : cartas_) {
    // One item per letter in the order of cartas_. Sorting the widget would break the index match
    // that selecionada depends on.
    auto* it = new QTreeWidgetItem(ListViewItems, {QString::number(k.sequencia), q(dataBR(k.data)),
                                                   q(TextoDoEvento(k.correcao))});
    for (int i = 0; i < 3; ++i) it->setBackground(i, QColor(255, 255, 225));
  }
  if (!cartas_.empty()) {
    // A new letter can be started when the first one in the list has been sent; while that one is
    // pending, it must be sent or deleted first.
    BotaoInserir->setVisible(cartas_.front().enviada());
    BotaoCCe->setVisible(true);
    ListViewItems->setCurrentItem(ListViewItems->topLevelItem(0));
    // Called directly so that the memo and buttons are filled in even if setting the current item
    // emitted no change signal.
    selecao();
  } else {
    BotaoInserir->setVisible(true);
    BotaoEmail->setVisible(false);
    BotaoCCe->setVisible(false);
    MemoCorrecao->clear();
    // With no letter there is nothing to export. selecao returns early in that case, so this
    // branch has to clear the memo and set the buttons itself.
    CCEletronica->setEnabled(false);
  }
  BotaoSair->setVisible(true);
  BotaoCancelar->setVisible(false);
  BotaoSalvar->setVisible(false);
  LabelCorrecao->setEnabled(false);
  MemoCorrecao->setEnabled(false);
}

// Turns the current row into its letter, or null when no row is current or the index lies outside
// cartas_. The pointer refers into the vector and is valid until the next reload.
const CartaCCe* TF_NFeCCe::selecionada() const {
  const int i = ListViewItems->currentItem() ? ListViewItems->indexOfTopLevelItem(ListViewItems->currentItem()) : -1;
  return i >= 0 && i < static_cast<int>(cartas_.size()) ? &cartas_[static_cast<std::size_t>(i)] : nullptr;
}

void TF_NFeCCe::selecao() {
  const CartaCCe* k = selecionada();
  if (!k) return;
  // Carriage returns are removed, and one trailing line break is cut if the stored text ended in
  // one: "abc\r\n" becomes "abc\n" and then "abc". Text without that ending loses nothing at the
  // end.
  MemoCorrecao->setPlainText(q(k->correcao).remove('\r').chopped(q(k->correcao).endsWith("\r\n") ? 1 : 0));
  // The same button sends a pending letter and prints a sent one; BotaoCCeClick makes the choice
  // again from the letter itself, not from this caption.
  BotaoCCe->setText(k->enviada() ? "Imprimir &CC-e" : "Emitir &CC-e");
  BotaoEmail->setVisible(k->enviada());
  CCEletronica->setEnabled(k->enviada());
}

// Enters edit mode without touching the database. The letter comes into being in BotaoSalvarClick,
// so leaving through BotaoCancelar has no row to remove.
void TF_NFeCCe::BotaoInserirClick() {
  for (auto* w : {BotaoInserir, BotaoEmail, BotaoCCe, BotaoSair}) w->setVisible(false);
  BotaoCancelar->setVisible(true);
  BotaoSalvar->setVisible(true);
  LabelCorrecao->setEnabled(true);
  MemoCorrecao->setEnabled(true);
  MemoCorrecao->clear();
  MemoCorrecao->setFocus();
}

// GravaCarta decides whether the text is accepted. On a refusal or an exception the dialog stays
// in edit mode with the typed text intact and the memo focused, so the user can correct it and
// save again.
void TF_NFeCCe::BotaoSalvarClick() {
  Gravacao r;
  try {
    r = GravaCarta(conn_, nota_, MemoCorrecao->toPlainText().toStdString());
  } catch (const std::exception&) {
    erro("Não foi possivel inserir os dados em tarquivofiscalcce.");
    MemoCorrecao->setFocus();
    return;
  }
  if (r != Gravacao::Gravada) {
    erro(r == Gravacao::Tamanho ? "O Texto de correção deve ter entre 15 e 1000 caracteres."
                                : "Já existe uma carta de correção para esta Nota Fiscal Eletronica extamente com este "
                                  "texto de correção, digite outro texto de correção ou analise o que esta errado.");
    MemoCorrecao->setFocus();
    return;
  }
  // Reloading brings the new letter into the list and returns to browse mode before the message
  // appears.
  Atualiza();
  ui::showMessage("Parabens registro inserido com sucesso.");
}

// Reached from the Delete key, which is why it checks for a selected letter and for its sent state
// itself instead of relying on the state of a button.
void TF_NFeCCe::ExcluiSelecionada() {
  const CartaCCe* k = selecionada();
  if (!k) return;
  if (k->enviada()) {
    erro("Você não pode excluir uma CC-e ja emitida.");
    return;
  }
  if (!ui::confirm("Confirma excluir o item selecionado?")) return;
  try {
    // A false result is turned into an exception so that both kinds of failure end in the same
    // message and skip the reload.
    if (!ExcluiCarta(conn_, nota_, k->controle)) throw std::runtime_error("not deleted");
  } catch (const std::exception&) {
    erro("Erro de excessão, não foi possivel excluir o registro em tarquivofiscalcce.");
    return;
  }
  Atualiza();
}

// A sent letter is reprinted from its stored event, without contacting the service. A pending one
// is configured, sent, recorded and then printed from the event that was stored for it.
void TF_NFeCCe::BotaoCCeClick() {
  const CartaCCe* k = selecionada();
  if (!k) return;
  ::fiscal::TRUDaNFe& n = componente();
  // A copy, because Atualiza below replaces cartas_ and would leave k dangling while
  // carta.controle is still needed.
  const CartaCCe carta = *k;
  try {
    if (carta.enviada()) {
      const auto ev = EventoDaCarta(conn_, carta.controle);
      if (!ev) return;
      n.EventoNFe.Evento.clear();
      n.EventoNFe.Evento.push_back(ItemDoEventoProcessado(*ev));
      imprimeEvento(n);
      return;
    }
    if (!configuraComponente(n)) return;
    const auto amb = conn_.query("SELECT Ambiente FROM tnfe WHERE Controle = 1");
    // Production is chosen when the row says exactly "PRODUCAO". A missing row or any other value,
    // such as "producao", selects homologation, so an incomplete setup cannot issue a real event.
    n.Configuracoes().WebServices().Ambiente =
        !amb.empty() && amb[0]["Ambiente"].asString() == "PRODUCAO" ? ::fiscal::taProducao : ::fiscal::taHomologacao;
    // The event goes off this thread under the wait screen; the letter is recorded here.
    const auto emp = conn_.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
    const EnvioCCe r = EnviaCarta(conn_, n, nota_, carta, emp.empty() ? std::string() : emp[0]["CNPJ"].asString(),
                                  rtl::DateTime::now());
    if (!r.registrada) {
      erro(r.erro);
      return;
    }
    // The list is refreshed before printing, so the letter already shows its new state if the
    // print then fails.
    Atualiza();
    if (const auto ev = EventoDaCarta(conn_, carta.controle)) {
      n.EventoNFe.Evento.clear();
      n.EventoNFe.Evento.push_back(ItemDoEventoProcessado(*ev));
      imprimeEvento(n);
    }
  } catch (const std::exception& ex) {
    ui::showError("emitir a carta de correção", ex.what());
  }
}

void TF_NFeCCe::ExportaXML() {
  const CartaCCe* k = selecionada();
  // Repeats the condition behind the menu's enabled state, since this method is public and can be
  // called without the menu. A pending letter has no processed event to export.
  if (!k || !k->enviada()) return;
  const auto ev = EventoDaCarta(conn_, k->controle);
  if (!ev) return;
  const QString nome = QFileDialog::getSaveFileName(this, "Exportar CC-Eletronica no formato XML",
                                                    q(NomeArquivoCarta(k->sequencia, nota_.numFiscal, nota_.chave)),
                                                    "Arquivos *.xml (*.xml)");
  if (nome.isEmpty()) return;
  // The extension is added when the typed name lacks it: "carta" is written as "carta.xml", and
  // "carta.xml" stays as it is.
  const std::string arquivo = nome.endsWith(".xml") ? nome.toStdString() : nome.toStdString() + ".xml";
  if (!gravaArquivo(arquivo, *ev)) {
    erro("Não foi possivel gravar o arquivo " + arquivo + ".");
    return;
  }
  ui::showMessage("Parabens arquivo XML da CC-Eletronica foi exportado com sucesso.");
}

void TF_NFeCCe::ExportaPDF() {
  const CartaCCe* k = selecionada();
  if (!k || !k->enviada()) return;
  const auto ev = EventoDaCarta(conn_, k->controle);
  if (!ev) return;
  const QString nome = QFileDialog::getSaveFileName(this, "Exportar CC-Eletronica no formato PDF",
                                                    q(NomeArquivoCarta(k->sequencia, nota_.numFiscal, nota_.chave)),
                                                    "Arquivos *.pdf (*.pdf)");
  if (nome.isEmpty()) return;
  // Reduced to a name without extension, which is added back below. For "pasta/carta.pdf" the base
  // is "pasta/carta", the output folder "pasta" and the document name "carta.pdf".
  const std::string base = nome.endsWith(".pdf") ? nome.chopped(4).toStdString() : nome.toStdString();
  try {
    ::fiscal::TRUDaNFe& n = componente();
    n.EventoNFe.Evento.clear();
    n.EventoNFe.Evento.push_back(ItemDoEventoProcessado(*ev));
    ::fiscal::TRUDaNFeDANFeRL danfe;
    danfe.setRUDaNFe(&n);
    danfe.setPathPDF(std::filesystem::path(base).parent_path().string());
    danfe.setNomeDocumento(std::filesystem::path(base).filename().string() + ".pdf");
    danfe.ImprimirEVENTOPDF(nullptr);
    // The export call gives no result here, so the presence of the file decides whether success is
    // reported.
    if (!std::filesystem::exists(base + ".pdf")) throw std::runtime_error("o arquivo " + base + ".pdf não foi gerado");
  } catch (const std::exception& ex) {
    ui::showError("exportar a CC-Eletronica no formato PDF", ex.what());
    return;
  }
  ui::showMessage("Parabens arquivo PDF da CC-Eletronica foi exportado com sucesso.");
}

// Fills the e-mail screen in three steps, the header fields, the message and the attachments, and
// opens it when all have succeeded. The screen is created by name and its fields are found by
// object name, so renaming a widget there leaves that field unfilled without an error.
void TF_NFeCCe::BotaoEmailClick() {
  QWidget* w = ui::createScreen("TF_EnvioOrcam", this);
  auto* d = qobject_cast<QDialog*>(w);
  if (!d) {
    // Covers both a missing screen, where deleting null does nothing, and one that is not a
    // dialog.
    delete w;
    ui::showMessage("Envio de e-mail não disponível nesta versão.");
    return;
  }
  try {
    // Lives until the end of the try block, so it is gone before the e-mail dialog or an error
    // message opens.
    auto espera = ui::openWait("Construindo mensagem aguarde...");
    w->setProperty("Documento", q(nota_.documento));
    w->setProperty("Numero", q(nota_.numero));
    auto poe = [w](const char* nome, const std::string& texto) {
      if (auto* e = w->findChild<QLineEdit*>(nome)) e->setText(q(texto));
    };
    poe("NomeReme", lib::PrimeiraLetraMaiuscula(prop("Vendedor")));
    // An address that fails validation is left out, and the field keeps whatever the screen put
    // there.
    if (lib::ValidaEmail(prop("Email1"))) poe("EditEmail1", prop("Email1"));
    if (lib::ValidaEmail(prop("Email2"))) poe("EditEmail2", prop("Email2"));
    poe("EditAssunto", "Carta de correção eletrônica da NF-e " + nota_.numFiscal);
    const auto emp = conn_.query("SELECT Empresa FROM tempresa ORDER BY Controle LIMIT 1");
    const auto tipo = conn_.query("SELECT TipoSistema FROM tconfigura ORDER BY Controle LIMIT 1");
    QStringList linhas{q(emp.empty() ? std::string() : emp[0]["Empresa"].asString()),
                       q("Relatorio da Carta de correção eletronica da NF-e " + nota_.numFiscal),
                       q("Para: " + prop("Destinatario")), ""};
    if (!tipo.empty() && tipo[0]["TipoSistema"].asString() == "1")
      linhas << q("Placa: " + prop("Placa")) << q("Veiculo: " + prop("Veiculo")) << "";
    // The message quotes the text in the memo, while the loop below attaches every sent letter
    // that has a stored event.
    linhas << "Correção realizada:" << "" << MemoCorrecao->toPlainText();
    if (auto* m = w->findChild<QPlainTextEdit*>("MemoMensagem")) m->setPlainText(linhas.join('\n'));
    const auto pasta = os::workFolder() / "NF-e" / "PathEvento";
    std::filesystem::create_directories(pasta);
    for (const auto& k : cartas_) {
      if (!k.enviada()) continue;
      const auto ev = EventoDaCarta(conn_, k.controle);
      if (!ev) continue;
      const std::string nome = NomeArquivoCarta(k.sequencia, nota_.numFiscal, nota_.chave);
      ::fiscal::TRUDaNFe& n = componente();
      // The component is shared, so without this clear each PDF would also hold the events of the
      // letters before it.
      n.EventoNFe.Evento.clear();
      n.EventoNFe.Evento.push_back(ItemDoEventoProcessado(*ev));
      ::fiscal::TRUDaNFeDANFeRL danfe;
      danfe.setRUDaNFe(&n);
      danfe.setPathPDF(pasta.string());
      danfe.setNomeDocumento(nome + ".pdf");
      danfe.ImprimirEVENTOPDF(nullptr);
      if (!gravaArquivo(pasta / (nome + ".xml"), *ev))
        throw std::runtime_error("Não foi possivel gravar o arquivo " + (pasta / (nome + ".xml")).string() + ".");
      for (const auto& f : {pasta / (nome + ".pdf"), pasta / (nome + ".xml")}) {
        // A PDF that was not produced is left off the list; a failed XML write has already stopped
        // the whole preparation above.
        if (!std::filesystem::exists(f)) continue;
        // The full path goes to one list and the bare name to the other, in the same order, so
        // equal rows describe the same file.
        if (auto* l = w->findChild<QListWidget*>("ListBox1")) l->addItem(q(f.string()));
        if (auto* l = w->findChild<QListWidget*>("ListBox2")) l->addItem(q(f.filename().string()));
      }
    }
  } catch (const std::exception& ex) {
    // d points to the same object as w, so the return below is required: d->exec() must not be
    // reached after this delete.
    delete w;
    ui::showError("preparar o e-mail da carta de correção", ex.what());
    return;
  }
  d->exec();
}
