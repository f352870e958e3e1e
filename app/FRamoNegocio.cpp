/*
 * Asks which business type the new installation is for and copies the matching SQL dump to the
 * day's initialization file. Picking a combo entry decides what the list shows: nothing, the
 * backup chosen in a file dialog, or two options, with and without a product list. The conclude
 * button turns the combo index and the selected row into a source file, copies it and closes the
 * dialog. Until then the window refuses to close, so the caller gets either ArquivoInicializacao
 * or EncerrarPrograma set.
 */
#include "app/FRamoNegocio.h"

#include <fstream>

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

namespace {

// The position in this array is the combo index that ComboBox1Change and ArquivoModeloDaEscolha
// switch on. Moving or inserting an entry means changing both switches.
const char* const kEscolhas[] = {
    "Meu ramo de negócio não esta nesta lista",
    "Sou cliente Vorlen tenho arquivo de backup que desejo restaurar agóra - caso de formatação ou troca de servidor",
    "Meu ramo é Centro Automotivo, Auto Center, Eletrica, Troca de oleo, Oficina Mecanica ou outros serv. em veiculos",
    "Meu ramo é Oficina de Motos",
    "Meu ramo é Loja de som automotivo, insulfilm, Alarmes e serviços em geral",
    "Meu ramo é Deposito de Material para contrução e acabamentos em geral",
    "Meu ramo é Auto Peças com foco em peças para motores",
    "Meu ramo é Auto Peças com produtos diversificados como a maioria no brasil",
};

const char* const kSegundaEletricos =
    "Quero que o sistema venha com o cadastro de produtos vazio, eu vou teclar F7 e baixar da nuvem só o que preciso.";
const char* const kSegunda = "Quero que o sistema venha com o cadastro de produtos vazio, eu mesmo cadastrarei tudo.";

// The quantity is display text only. ModeloTemProdutos checks that the file has some product row,
// not how many.
std::string primeiraOpcao(const char* quantidade) {
  return std::string("Quero que o sistema ja venha com ") + quantidade +
         " produtos cadastradados para facilitar o meu uso. (Exclusividade gratuita)";
}

}  // namespace

std::filesystem::path NomeDumpInicial(const std::filesystem::path& tempWindows, const rtl::Date& dia) {
  // The quotes keep "_de_" as literal text, since a bare d in the pattern is a day code. The name
  // depends only on the date, so a second run on the same day targets the same file.
  const std::string d = rtl::FormatDateTime("dddd_dd\"_de_\"mmmm\"_de_\"yyyy", dia);
  return tempWindows / "Vorlen" / "Database" / ("Backup_Vorlen_Inicializacao_" + d + ".sql");
}

std::string ArquivoModeloDaEscolha(int escolha, int linha) {
  const bool primeira = linha == 0;
  switch (escolha) {
    case 2: return primeira ? "Backup_Vorlen_Auto_Center_Produto.sql" : "Backup_Vorlen_Auto_Center.sql";
    case 3: return "Backup_Vorlen_Oficina_Motos.sql";
    case 4: return primeira ? "Backup_Vorlen_Som_Automotivo_Produto.sql" : "Backup_Vorlen_Som_Automotivo.sql";
    case 5: return primeira ? "Backup_Vorlen_Dep_Mat_Construcao.sql" : "Backup_Vorlen_Estoque.sql";
    case 6: return primeira ? "Backup_Vorlen_Auto_Pecas_Motores.sql" : "Backup_Vorlen_Estoque.sql";
    case 7: return primeira ? "Backup_Vorlen_Auto_Pecas.sql" : "Backup_Vorlen_Estoque.sql";
    default: return "Backup_Vorlen_Estoque.sql";
  }
}

// Looks for an INSERT at the very start of a line and stops at the first one. The space after the
// table name keeps a longer name beginning with tproduto from matching. A file that cannot be
// opened yields no lines and so counts as having no products.
bool ModeloTemProdutos(const std::filesystem::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  std::string linha;
  while (std::getline(f, linha))
    if (linha.rfind("INSERT INTO tproduto ", 0) == 0 || linha.rfind("INSERT INTO `tproduto` ", 0) == 0) return true;
  return false;
}

TF_RamoNegocio::TF_RamoNegocio(QWidget* parent) : QDialog(parent) {
  setObjectName("F_RamoNegocio");
  setWindowTitle(QString::fromUtf8(
      "Escolha qual o seu ramo de negócio ou se ja é um cliente Vorlen com backup para ser restaurado"));
  // These flags leave a title bar without a close button; closeEvent and reject block the
  // remaining ways out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* lay = new QVBoxLayout(this);
  Label1 = new QLabel(QString::fromUtf8("Escolha seu ramo de negócio ou se ja é um cliente Vorlen"), this);
  Label1->setObjectName("Label1");
  Label1->setStyleSheet("color: navy; font-weight: bold;");
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  for (const char* e : kEscolhas) ComboBox1->addItem(QString::fromUtf8(e));
  // Starts with nothing chosen, which matches the disabled conclude button: a business type has to
  // be picked deliberately.
  ComboBox1->setCurrentIndex(-1);
  Panel3 = new QFrame(this);
  Panel3->setObjectName("Panel3");
  auto* pl = new QVBoxLayout(Panel3);
  ListView1 = new QTreeWidget(Panel3);
  ListView1->setObjectName("ListView1");
  ListView1->setColumnCount(1);
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setStyleSheet("QTreeView::item { border: 1px solid #d0d0d0; }");
  ListView1->setHeaderLabels({QString::fromUtf8("Selecione abaixo uma das opções disponíveis")});
  pl->addWidget(ListView1);
  Panel3->setVisible(false);
  BotaoConcluir = new QPushButton(QStringLiteral("&Concluir"), this);
  BotaoConcluir->setObjectName("BotaoConcluir");
  BotaoConcluir->setToolTip(QStringLiteral("Sair [ESC]"));
  BotaoConcluir->setEnabled(false);
  lay->addWidget(Label1);
  lay->addWidget(ComboBox1);
  lay->addWidget(Panel3);
  lay->addWidget(BotaoConcluir);
  resize(760, 360);

  // Held in a std::function member so that a caller can replace the real file dialog. A cancelled
  // dialog becomes an empty path, which ComboBox1Change tests for.
  OpenDialog1 = [this]() -> std::filesystem::path {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString f = QFileDialog::getOpenFileName(
        this, QString::fromUtf8("Restaurar backup no formato arquivo de script mysql"), desktop,
        QStringLiteral("Arquivos de script mysql *.sql (*.sql)"));
    return f.isEmpty() ? std::filesystem::path() : std::filesystem::path(f.toStdString());
  };

  // activated fires only on a user's pick, and also when the same entry is picked again, so the
  // backup entry can be used again to choose another file.
  connect(ComboBox1, &QComboBox::activated, this, &TF_RamoNegocio::ComboBox1Change);
  connect(BotaoConcluir, &QPushButton::clicked, this, &TF_RamoNegocio::BotaoConcluirClick);
}

void TF_RamoNegocio::ComboBox1Change(int index) {
  // These two entries have one template each, so there is no option to show and the choice can be
  // concluded at once.
  if (index == 0 || index == 3) {
    Panel3->setVisible(false);
    BotaoConcluir->setEnabled(true);
    return;
  }
  if (index == 1) {
    ListView1->clear();
    Panel3->setVisible(true);
    const auto f = OpenDialog1 ? OpenDialog1() : std::filesystem::path();
    if (f.empty()) return;
    // Kept apart from the list, whose row only displays the path; BotaoConcluirClick copies from
    // this member.
    backupEscolhido_ = f;
    ListView1->setHeaderLabels({QStringLiteral("Arquivo de backup que sera restaurado")});
    ListView1->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(f.string())}));
    ListView1->setFocus();
    BotaoConcluir->setEnabled(true);
    return;
  }
  // Only the entries with two options go on from here; anything outside 2 to 7, such as -1,
  // changes nothing.
  if (index < 2 || index > 7) return;
  ListView1->clear();
  Panel3->setVisible(true);
  ListView1->setHeaderLabels({QString::fromUtf8("Selecione abaixo uma das opções disponíveis")});
  // The second option has the same text for every entry except 2, which replaces it below.
  std::string primeira, segunda = kSegunda;
  switch (index) {
    case 2: primeira = primeiraOpcao("3763"), segunda = kSegundaEletricos; break;
    case 4: primeira = primeiraOpcao("628"); break;
    case 5: primeira = primeiraOpcao("8633"); break;
    case 6: primeira = primeiraOpcao("10159"); break;
    case 7: primeira = primeiraOpcao("10348"); break;
  }
  auto* comProdutos = new QTreeWidgetItem({QString::fromStdString(primeira)});
  // A template without its product list must not promise one: the option says so and
  // cannot be chosen.
  if (!ModeloTemProdutos(PastaModelos / ArquivoModeloDaEscolha(index, 0))) {
    comProdutos->setText(0, comProdutos->text(0) + QString::fromUtf8(
                                                       " — Não disponível: esta instalação não traz a lista de "
                                                       "produtos, o cadastro de produtos começará vazio."));
    // With no flags the row cannot be selected, so indexOfTopLevelItem never yields 0 for it and
    // the conclusion falls to the template of the second option.
    comProdutos->setFlags(Qt::NoItemFlags);
  }
  ListView1->addTopLevelItem(comProdutos);
  ListView1->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(segunda)}));
  ListView1->setFocus();
  // The button is enabled before a row is selected; concluding without one acts like the second
  // option.
  BotaoConcluir->setEnabled(true);
}

void TF_RamoNegocio::BotaoConcluirClick() {
  try {
    const auto destino = NomeDumpInicial(TempWindows, rtl::Date::today());
    std::filesystem::path origem;
    const int escolha = ComboBox1->currentIndex();
    if (escolha == 1) {
      origem = backupEscolhido_;
    } else {
      // Stays -1 when no row is selected, which ArquivoModeloDaEscolha treats as the option
      // without products.
      int linha = -1;
      const auto sel = ListView1->selectedItems();
      if (!sel.isEmpty()) linha = ListView1->indexOfTopLevelItem(sel.first());
      origem = PastaModelos / ArquivoModeloDaEscolha(escolha, linha);
    }
    // copy_file does not create folders, so the target's folder must exist first. Overwriting is
    // needed because the name repeats within a day.
    std::filesystem::create_directories(destino.parent_path());
    std::filesystem::copy_file(origem, destino, std::filesystem::copy_options::overwrite_existing);
    // Assigned only after the copy succeeded, so on failure it stays empty.
    ArquivoInicializacao = destino;
  } catch (const std::exception& e) {
    // Any failure, from a missing template to a full disk, ends here. The dialog still closes, as
    // Rejected and with EncerrarPrograma set, and offers no second try.
    ui::showError("indicar arquivo de Banco de Dados para inicialização", e.what());
    EncerrarPrograma = true;
  }
  // Must be set before done(), because closeEvent and reject refuse to close while it is false.
  concluindo_ = true;
  done(EncerrarPrograma ? QDialog::Rejected : QDialog::Accepted);
}

void TF_RamoNegocio::keyPressEvent(QKeyEvent* e) {
  // Swallows F4 with or without Alt, so the key neither opens the combo list when it reaches the
  // dialog nor closes the window.
  if (e->key() == Qt::Key_F4) {
    ui::showMessage("Tecla bloqueada.", ui::Icon::Error, ui::kCaptionInfo);
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TF_RamoNegocio::closeEvent(QCloseEvent* e) {
  if (!concluindo_) e->ignore();
  else QDialog::closeEvent(e);
}

// QDialog turns Escape into reject(), so ignoring it here keeps that key from skipping the choice.
void TF_RamoNegocio::reject() {
  if (concluindo_) QDialog::reject();
}
