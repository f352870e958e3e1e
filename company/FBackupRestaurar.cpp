/*
 * Restores the company's database from a file on the computer or from an archive picked in a list
 * read from the cloud server. The choice of source goes through setTipo, which for the cloud fills
 * the list and stores raw sizes and times beside the shown text. BotaoRestaurarClick then checks
 * the permission for that source, obtains a local file by dialog or download, and hands it to
 * restaura. The ping, the listing and the download run through ui::EmSegundoPlano behind a wait
 * screen. ListView1ColumnClick sorts the list and keeps one direction flag per column in
 * descendente_.
 */
#include "company/FBackupRestaurar.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "access/Permissao.h"
#include "lib/BackupNuvem.h"
#include "lib/FazBackup.h"
#include "lib/RestauraBackup.h"
#include "platform/net/ping.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kInfo = "Informação do Sistema";
// Column 0 carries no such value; it is sorted by its text.
constexpr int kValor = Qt::UserRole;  // the cell's value for sorting: bytes or seconds

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TF_BackupRestaurar::TF_BackupRestaurar(acesso::ContextoBackup ctx, QWidget* parent)
    : QDialog(parent), ctx_(std::move(ctx)) {
  setObjectName("F_BackupRestaurar");
  setWindowTitle("Escolha como deseja restaurar o backup");
  RGTipoBackup = new QGroupBox(this);
  RGTipoBackup->setObjectName("RGTipoBackup");
  tipos = new QButtonGroup(this);
  auto* linha = new QHBoxLayout(RGTipoBackup);
  const char* itens[] = {"Procurar no pendrive ou outro local do computador",
                         "Procurar na nuvem da Vorlen (Serviço gratuito)"};
  // The ids 0 (computer) and 1 (cloud) are what setTipo and BotaoRestaurarClick test, so the order
  // of itens must match them.
  for (int i = 0; i < 2; ++i) {
    auto* r = new QRadioButton(itens[i], RGTipoBackup);
    r->setObjectName(QString("RGTipoBackup%1").arg(i));
    tipos->addButton(r, i);
    linha->addWidget(r);
  }
  tipos->button(0)->setChecked(true);
  Panel3 = new QWidget(this);
  Panel3->setObjectName("Panel3");
  ListView1 = new QTreeWidget(Panel3);
  ListView1->setObjectName("ListView1");
  ListView1->setHeaderLabels({"Arquivo", "Tamanho", "Data", "Hora"});
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  (new QVBoxLayout(Panel3))->addWidget(ListView1);
  Panel3->hide();
  BotaoRestaurar = new QPushButton("&Restaurar", this);
  BotaoRestaurar->setObjectName("BotaoRestaurar");
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setToolTip("Sair [ESC]");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  BotaoCancelar->hide();
  // With auto-default off, a focused button does not take Enter as a click, so the key reaches
  // keyPressEvent and only moves the focus.
  for (auto* b : {BotaoRestaurar, BotaoSair, BotaoCancelar}) b->setAutoDefault(false);
  auto* l = new QVBoxLayout(this);
  l->addWidget(RGTipoBackup);
  l->addWidget(Panel3, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(BotaoCancelar);
  botoes->addWidget(BotaoRestaurar);
  botoes->addWidget(BotaoSair);
  l->addLayout(botoes);

  // Held in a public std::function, so the dialog can be replaced from outside. An empty name
  // means the user cancelled and becomes nullopt, on which BotaoRestaurarClick does nothing.
  OpenDialog1 = [this]() -> std::optional<fs::path> {
    const QString p = QFileDialog::getOpenFileName(this, "Restaurar backup no formato arquivo de script mysql", {},
                                                   "Arquivos de backup do Vorlen *.zip *.sql (*.zip *.sql)");
    if (p.isEmpty()) return std::nullopt;
    return fs::path(p.toStdString());
  };
  // idClicked fires on clicks and not on setChecked, so setTipo can check the button itself
  // without being called again.
  connect(tipos, &QButtonGroup::idClicked, this, [this](int id) { setTipo(id); });
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1ColumnClick(c); });
  connect(BotaoRestaurar, &QPushButton::clicked, this, [this] { BotaoRestaurarClick(); });
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_BackupRestaurar::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    BotaoSair->click();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Checks the button too, so a call from code ends in the same state as a click. Choosing the cloud
// empties the list before the connection test; if the server is unreachable the panel stays open
// without rows, and BotaoRestaurarClick then refuses to go on.
void TF_BackupRestaurar::setTipo(int t) {
  tipos->button(t)->setChecked(true);
  if (t == 0) {
    Panel3->hide();
    return;
  }
  ListView1->clear();
  Panel3->show();
  auto wait = ui::openWait("Verificando conexão com o servidor nuvem aguarde...");
  const net::FtpAccount conta = ctx_.ftp;
  // Zero means the server answered; with another result the FTP client is not used at all.
  if (ui::EmSegundoPlano([conta] { return net::PingHost(5000, conta.host, conta.port); }) != 0) {
    wait.reset();
    ui::showMessage("Ação: Tentativa de comunicação com o servidor nuvem.\r\rErro: Você esta sem internet ou o "
                    "servidor nuvem esta fora do ar.\r\r" +
                        std::string(ui::kSupportSolution),
                    ui::Icon::Error);
    return;
  }
  try {
    wait->setMessage("Verificando diretorio no servidor aguarde...");
    net::FtpClient& ftp = *ctx_.IdFTP1;
    const std::string codigo = ctx_.CodigoInstalacao;
    // The whole listing is fetched before the first row is added, so a failure here leaves the
    // list empty rather than half filled.
    const auto arquivos = ui::EmSegundoPlano([&ftp, conta, codigo] { return lib::ListaBackupsNuvem(ftp, conta, codigo); });
    for (const auto& a : arquivos) {
      wait->setMessage("Listando arquivos aguarde...");
      wait->setDetail(a.nome);
      const QDateTime quando = QDateTime::fromSecsSinceEpoch(a.modificado).toLocalTime();
      auto* item = new QTreeWidgetItem(ListView1, {q(a.nome), q(lib::TamanhoMB(a.tamanho) + " MB"),
                                                   quando.date().toString("dd/MM/yyyy"),
                                                   quando.time().toString("HH:mm:ss")});
      // The numbers are stored because the shown text sorts wrongly: as text, 02/01/2025 would
      // come before 31/12/2024.
      item->setData(1, kValor, static_cast<qlonglong>(a.tamanho));
      item->setData(2, kValor, static_cast<qlonglong>(a.modificado));
      item->setData(3, kValor, static_cast<qlonglong>(a.modificado % 86400));
    }
    // Newest first; the next click on "Data" sorts oldest first.
    descendente_[2] = true;
    ListView1ColumnClick(2);
  } catch (const std::exception& e) {
    // The wait screen is declared outside the try so that it can be closed here, before the error
    // box opens.
    wait.reset();
    ui::showMessage(std::string("Ação: Tentativa de consultar backup na nuvem.\r\rErro: ") + e.what() + "\r\r" +
                        ui::kSupportSolution,
                    ui::Icon::Error);
  }
}

// Takes the rows out, sorts them and puts them back, then flips the column's flag so that the next
// click reverses the order. The range check protects descendente_, which has four entries.
// Removing the rows also drops the selection, so the user must select a backup again after
// sorting.
void TF_BackupRestaurar::ListView1ColumnClick(int coluna) {
  if (coluna < 0 || coluna > 3) return;
  std::vector<QTreeWidgetItem*> itens;
  while (ListView1->topLevelItemCount() > 0) itens.push_back(ListView1->takeTopLevelItem(0));
  // Names ascending, dates ascending, sizes and times descending; the column's flag reverses.
  const bool inverte = descendente_[coluna];
  // Rows that compare equal keep their previous order, so sorting by time and then by date leaves
  // each day's rows in time order. Both directions use a strict comparison, as std::stable_sort
  // requires.
  std::stable_sort(itens.begin(), itens.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    if (coluna == 0) {
      const int c = QString::localeAwareCompare(a->text(0), b->text(0));
      return inverte ? c > 0 : c < 0;
    }
    const qlonglong x = a->data(coluna, kValor).toLongLong(), y = b->data(coluna, kValor).toLongLong();
    // Dates with the flag clear give true != false, so x < y puts the oldest first. Sizes with the
    // flag clear give false != false, so x > y puts the largest first. A set flag swaps either
    // result.
    const bool crescente = coluna == 2;
    return (crescente != inverte) ? x < y : x > y;
  });
  for (auto* i : itens) ListView1->addTopLevelItem(i);
  descendente_[coluna] = !descendente_[coluna];
}

// Common last step of both sources. Failure is read from the result, whose erro is shown; the
// dialog stays open either way and its title keeps the outcome.
void TF_BackupRestaurar::restaura(const fs::path& dump) {
  const auto r = lib::RestauraComEspera(ctx_.conn->params(), dump,
                                       {ctx_.TempWindows, ctx_.CaminhoPadraoVorlen, ctx_.ChaveBackup}, ctx_.agora());
  if (!r.ok) {
    setWindowTitle("Erro na restauração do backup.");
    ui::showError("restaurar o backup", r.erro);
    return;
  }
  setWindowTitle("Restauração realizada com sucesso.");
  ui::showMessage("Restauração realizada com sucesso.", ui::Icon::Information, kInfo);
}

void TF_BackupRestaurar::BotaoRestaurarClick() {
  if (tipos->checkedId() == 0) {
    // Each source has its own permission, checked before the file dialog opens or the download
    // starts.
    if (!VerificaPermissao(*ctx_.conn, "Funcao Restaurar do pendrive", "TF_BackupRestaurar")) return;
    const auto arquivo = OpenDialog1();
    if (arquivo) restaura(*arquivo);
    return;
  }
  if (!VerificaPermissao(*ctx_.conn, "Funcao Restaurar da nuvem Vorlen", "TF_BackupRestaurar")) return;
  if (ListView1->topLevelItemCount() == 0) {
    ui::showMessage("Não existe backup na lista para restaurar.", ui::Icon::Error, kInfo);
    return;
  }
  // In Qt an item can be current without being selected, so both are checked before a row counts
  // as the user's choice.
  QTreeWidgetItem* item = ListView1->currentItem();
  if (!item || !item->isSelected()) {
    ui::showMessage("Selecione o backup que deseja restaurar.", ui::Icon::Error, kInfo);
    return;
  }
  const std::string nome = item->text(0).toStdString();
  fs::path dump;
  {
    // The block ends before restaura runs, so the download's wait screen is gone by then; dump is
    // declared outside to outlive it.
    auto wait = ui::openWait("Efetuando download da nuvem aguarde...");
    try {
      // Converted inside the try, so an exception from the key is reported in the same way as a
      // failed download.
      const lib::ChaveBackup chave = lib::ChaveBackupDeTexto(ctx_.ChaveBackup);
      net::FtpClient& ftp = *ctx_.IdFTP1;
      const net::FtpAccount conta = ctx_.ftp;
      const std::string codigo = ctx_.CodigoInstalacao;
      const fs::path pasta = ctx_.TempWindows / "Vorlen" / "Backup" / "Nuvem";
      wait->setDetail(nome);
      dump = ui::EmSegundoPlano(
          [&ftp, conta, codigo, chave, nome, pasta] { return lib::BaixaBackupNuvem(ftp, conta, codigo, chave, nome, pasta); });
    } catch (const std::exception& e) {
      wait.reset();
      ui::showError("baixar o backup " + nome + " da nuvem", e.what());
      return;
    }
  }
  restaura(dump);
}
