/*
 * Edits the small registries of groups, brands and measures with one dialog, shaped by a constant
 * description of the table. The form page holds one row and the list page shows the whole table;
 * editando_ links them, being the key under edit or 0 for a new row. Saving and deleting write the
 * row and queue its follow-up tasks in one transaction, start the tasks after the commit and then
 * clear the form. A photo lives in memory until it is saved. Controls that a table doesn't have
 * stay null, and the later code tests for that.
 */
#include "registry/products/FCadastroLista.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QFile>
#include <QFileDialog>
#include <QMenuBar>
#include <QPixmap>

#include "screens/CadastroPadrao.h"
#include "screens/GravacaoRegistro.h"
#include "lib/ConsultaCampo.h"
#include "screens/TelaComum.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

// The table and column names are pasted into the SQL text, which parameters can't do, so they must
// remain program constants and never come from input. The extra column and the name of its field
// go together: both set or both null.
const TF_CadastroLista::Tipo TF_CadastroLista::kGrupo{
    "TF_Grupo", "Cadastro de Grupo", "tgrupo", "Grupo", 50, "O Grupo tem ser preenchido", "Tempo", "EditHora"};
const TF_CadastroLista::Tipo TF_CadastroLista::kMarca{
    "TF_Marca", "Cadastro de Marca", "tmarca", "Marca", 50, "A Marca tem ser preenchido", "Site", "EditSite"};
const TF_CadastroLista::Tipo TF_CadastroLista::kMedida{
    "TF_Medida", "Cadastro de Medida", "tmedida", "Medida", 15, "A Medida tem ser preenchido", nullptr, nullptr};

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Creates the controls the description calls for, connects them and ends in novo, so the dialog
// opens ready for a new row. It deletes itself on closing and has to be created with new.
TF_CadastroLista::TF_CadastroLista(db::Connection& conn, const Tipo& tipo, QWidget* parent)
    : QDialog(parent), conn_(conn), tipo_(tipo) {
  // Drops the leading T: TF_Grupo gives the object name F_Grupo.
  setObjectName(QString(tipo.classe).mid(1));
  setWindowTitle(tipo.titulo);
  setAttribute(Qt::WA_DeleteOnClose);
  resize(640, 420);

  PageControl1 = new QStackedWidget(this);
  PageControl1->setObjectName("PageControl1");
  Cadastro = new QWidget;
  Cadastro->setObjectName("Cadastro");
  Consulta = new QWidget;
  Consulta->setObjectName("Consulta");
  PageControl1->addWidget(Cadastro);
  PageControl1->addWidget(Consulta);

  EditControle = new QLineEdit(Cadastro);
  EditControle->setObjectName("EditControle");
  EditControle->setMaxLength(11);
  EditControle->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), EditControle));
  EditNome = acesso::EditMaiusculo(Cadastro, (std::string("Edit") + tipo.coluna).c_str(), tipo.tamanho);
  EditExtra = nullptr;
  auto* g = new QGridLayout(Cadastro);
  g->addWidget(new QLabel("Controle", Cadastro), 0, 0);
  g->addWidget(EditControle, 0, 1);
  g->addWidget(new QLabel(tipo.coluna, Cadastro), 1, 0);
  g->addWidget(EditNome, 1, 1);
  // Tempo gets an upper-case field of 8 characters; Site gets a plain one, since its text is kept
  // in lower case.
  if (tipo.extra) {
    EditExtra = std::string(tipo.extra) == "Tempo" ? acesso::EditMaiusculo(Cadastro, tipo.editExtra, 8)
                                                   : new QLineEdit(Cadastro);
    EditExtra->setObjectName(tipo.editExtra);
    if (std::string(tipo.extra) == "Site") {
      EditExtra->setMaxLength(255);
      // textEdited reports only the user's typing, so the setText inside doesn't trigger this
      // function again.
      connect(EditExtra, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toLower()) EditExtra->setText(t.toLower());
      });
    }
    g->addWidget(new QLabel(tipo.extra, Cadastro), 2, 0);
    g->addWidget(EditExtra, 2, 1);
  }
  // Null marks a control as absent; mostraFoto, editaRegistro and Gravar rely on it, so these must
  // be set before any of them runs.
  Image1 = nullptr;
  SpeedButton1 = SpeedButton3 = nullptr;
  Outros = nullptr;
  Pintaramarelo1 = Pintarvermelho1 = Pintarquantidades1 = nullptr;
  const bool comFoto = std::string(tipo.tabela) != "tmedida";
  if (comFoto) {
    Image1 = new QLabel(Cadastro);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(160, 120);
    Image1->setScaledContents(true);
    SpeedButton1 = new QPushButton("Carregar", Cadastro);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton3 = new QPushButton("Excluir", Cadastro);
    SpeedButton3->setObjectName("SpeedButton3");
    for (auto* b : {SpeedButton1, SpeedButton3}) b->setAutoDefault(false);
    g->addWidget(Image1, 0, 2, 3, 1);
    g->addWidget(SpeedButton1, 3, 2);
    g->addWidget(SpeedButton3, 4, 2);
    escolheArquivo = [this] {
      return QFileDialog::getOpenFileName(this, QString(), QString(), "Imagens Formato (*.JPG) (*.jpg)");
    };
    // Loading only fills foto_ and raises the flag. The database changes when Gravar runs, and
    // Cancelar or opening another row discards the picture.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
      const QString f = escolheArquivo();
      // An empty path means the file dialog was cancelled.
      if (f.isEmpty()) return;
      QFile arq(f);
      if (!arq.open(QIODevice::ReadOnly)) {
        ui::showError("carregar imagem", "não foi possivel abrir " + f.toStdString());
        return;
      }
      foto_ = arq.readAll();
      fotoModificada_ = true;
      mostraFoto();
      ui::showMessage("Imagem inserida, mas você precisa Gravar para confirmar!", ui::Icon::Information);
    });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] {
      if (!ui::confirm("Confirma a eliminação da Imagem?")) return;
      // An empty foto_ with the flag raised is how a removal is remembered: Gravar then writes
      // NULL into the column.
      foto_.clear();
      fotoModificada_ = true;
      mostraFoto();
    });
  }
  g->setRowStretch(5, 1);

  DBGrid1 = new QTableWidget(Consulta);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->verticalHeader()->hide();
  (new QVBoxLayout(Consulta))->addWidget(DBGrid1);

  auto botao = [this](const char* nome, const char* texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
  };
  BitBtn1 = botao("BitBtn1", "&Gravar");
  BitBtn2 = botao("BitBtn2", "&Cancelar");
  BitBtn4 = botao("BitBtn4", "Excluir");
  BitBtn3 = botao("BitBtn3", "&Sair");
  auto* abaCadastro = botao("AbaCadastro", "Cadastro");
  auto* abaConsulta = botao("AbaConsulta", "Consulta");
  auto* barra = new QHBoxLayout;
  for (auto* b : {abaCadastro, abaConsulta}) barra->addWidget(b);
  barra->addStretch();
  for (auto* b : {BitBtn1, BitBtn2, BitBtn4, BitBtn3}) barra->addWidget(b);
  auto* lay = new QVBoxLayout(this);
  if (std::string(tipo.tabela) == "tgrupo") {
    // The list colouring of the groups: the stale-stock rules and the quantity report's exclusions.
    auto* menu = new QMenuBar(this);
    Outros = menu->addMenu("Outros");
    // regra_ has to be set before lista, because lista ends by painting with it. The rule stays in
    // force for later refills until another is chosen.
    const auto regra = [this](int n) {
      regra_ = n;
      if (PageControl1->currentWidget() == Consulta) lista();
      else {
        lista();
        PageControl1->setCurrentWidget(Consulta);
      }
    };
    Pintaramarelo1 = Outros->addAction("Pintar grupos definidos na regra amarelo", this, [=] { regra(1); });
    Pintarvermelho1 = Outros->addAction("Pintar grupos definidos na regra vermelho", this, [=] { regra(2); });
    Pintarquantidades1 =
        Outros->addAction("Pintar grupos excluidos do relatorio de quantidades", this, [=] { regra(3); });
    // The positions match the rule numbers 1 to 3 used by the menu; slot 0 stands for no rule.
    const char* chaves[] = {nullptr, "ProdutoDestacaAmareloVendaNaoRealizada", "ProdutoDestacaVermelhoVendaNaoRealizada",
                            "DefiniGrupoExlcRelQtdMecVend"};
    // Read once, when the dialog opens, so a setting changed meanwhile shows up only after
    // reopening. A failed read is passed over on purpose: its list stays empty and that rule
    // paints nothing, while the registry remains usable.
    for (int i = 1; i <= 3; ++i) {
      try {
        listas_[i] = lib::RetornaValorCampo(conn_, "Definicao", "tconfiguracao", "Configuracao", chaves[i]);
      } catch (const std::exception&) {
      }
    }
    lay->setMenuBar(menu);
  }
  lay->addLayout(barra);
  lay->addWidget(PageControl1, 1);

  connect(BitBtn1, &QPushButton::clicked, this, &TF_CadastroLista::Gravar);
  connect(BitBtn2, &QPushButton::clicked, this, &TF_CadastroLista::Cancelar);
  connect(BitBtn4, &QPushButton::clicked, this, &TF_CadastroLista::Excluir);
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
  connect(abaCadastro, &QPushButton::clicked, this, [this] { PageControl1->setCurrentWidget(Cadastro); });
  // The list is read again on each visit, so it shows rows saved since the last one.
  connect(abaConsulta, &QPushButton::clicked, this, [this] {
    lista();
    PageControl1->setCurrentWidget(Consulta);
  });
  // Picking a row of the list edits it.
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r) {
    editaRegistro(DBGrid1->item(r, 0)->text().toLongLong());
    PageControl1->setCurrentWidget(Cadastro);
  });
  // Groups: a typed key of an existing group switches to editing it. Brands and measures
  // take the typed key for the new row.
  if (std::string(tipo.tabela) == "tgrupo")
    connect(EditControle, &QLineEdit::editingFinished, this, [this] {
      const std::int64_t k = EditControle->text().toLongLong();
      // Leaving the field with the key already under edit must not reload the row, or the changes
      // typed so far would be lost.
      if (k > 0 && k != editando_) editaRegistro(k);
    });
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BitBtn3->click();
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
  // Comes last because it clears and focuses controls that must exist by then.
  novo();
}

// Bytes that don't decode as an image are treated like no photo: the label is cleared and hidden.
// The bytes in foto_ stay as they are.
void TF_CadastroLista::mostraFoto() {
  if (!Image1) return;
  QPixmap p;
  if (!foto_.isEmpty() && p.loadFromData(foto_)) {
    Image1->setPixmap(p);
    Image1->show();
  } else {
    Image1->clear();
    Image1->hide();
  }
}

// Colours whole rows whose key is in the chosen rule's list: with "3,7" the rows of groups 3 and
// 7. It reads the cells without a null test, so it may run only after lista has filled both
// columns of every row.
void TF_CadastroLista::pinta() {
  if (regra_ == 0 || listas_[regra_].empty()) return;
  const QColor cor = regra_ == 1 ? QColor(255, 255, 153) : regra_ == 2 ? QColor(255, 204, 153) : QColor(0, 255, 255);
  for (int i = 0; i < DBGrid1->rowCount(); ++i)
    if (lib::VerificaSeGrupoEstaNaConfiguracaoPelaString(DBGrid1->item(i, 0)->text().toStdString(), listas_[regra_]))
      for (int j = 0; j < DBGrid1->columnCount(); ++j) DBGrid1->item(i, j)->setBackground(cor);
}

// Puts the form into insert mode. Clearing foto_ and its flag matters as much as clearing the
// texts, otherwise the photo of the previous row would be saved with the next one.
void TF_CadastroLista::novo() {
  editando_ = 0;
  foto_.clear();
  fotoModificada_ = false;
  mostraFoto();
  EditControle->clear();
  EditControle->setEnabled(true);
  EditNome->clear();
  if (EditExtra) EditExtra->clear();
  PageControl1->setCurrentWidget(Cadastro);
  EditNome->setFocus();
}

// Refills the grid from the table and paints it. The query runs before the grid is cleared, so a
// failed one leaves the old rows in view.
void TF_CadastroLista::lista() {
  const std::string col = tipo_.coluna;
  try {
    const auto r = conn_.query("SELECT Controle, " + col + " FROM " + tipo_.tabela + " ORDER BY " + col);
    DBGrid1->clear();
    DBGrid1->setColumnCount(2);
    // clear() removes the headings along with the cells, so they are set on each refill.
    DBGrid1->setHorizontalHeaderLabels({"Controle", str(col)});
    DBGrid1->setRowCount(static_cast<int>(r.size()));
    for (int i = 0; i < static_cast<int>(r.size()); ++i) {
      DBGrid1->setItem(i, 0, new QTableWidgetItem(str(r[i]["Controle"].asString())));
      DBGrid1->setItem(i, 1, new QTableWidgetItem(str(r[i][col].asString())));
    }
    pinta();
  } catch (const std::exception& e) {
    ui::showError("consultar " + col, e.what());
  }
}

// Loads a row into the form and switches to update mode. It is reached from a double click in the
// list and, for groups, from a typed key.
void TF_CadastroLista::editaRegistro(std::int64_t controle) {
  const std::string col = tipo_.coluna;
  // For groups this gives ", Tempo, Foto" and for measures nothing, so the query asks only for
  // columns the table has.
  const std::string extra = (tipo_.extra ? std::string(", ") + tipo_.extra : "") + (Image1 ? ", Foto" : "");
  try {
    const auto r = conn_.query("SELECT Controle, " + col + extra + " FROM " + tipo_.tabela + " WHERE Controle = :pC",
                               {{"pC", controle}});
    // A key without a row leaves the form alone. If a new row was being entered, the typed key
    // stays and is used for the insert.
    if (r.empty()) return;
    editando_ = controle;
    if (Image1) {
      foto_ = QByteArray::fromStdString(r[0]["Foto"].asString());
      // The photo just read equals the stored one, so saving a changed name alone leaves the Foto
      // column out of the UPDATE.
      fotoModificada_ = false;
      mostraFoto();
    }
    EditControle->setText(QString::number(controle));
    EditNome->setText(str(r[0][col].asString()));
    if (EditExtra) EditExtra->setText(str(r[0][tipo_.extra].asString()));
  } catch (const std::exception& e) {
    ui::showError("consultar " + col, e.what());
  }
}

// Inserts or updates according to editando_. After an error the form keeps its contents, so the
// user can correct them and save again; it is cleared only after a commit.
void TF_CadastroLista::Gravar() {
  PageControl1->setCurrentWidget(Cadastro);
  const std::string nome = EditNome->text().trimmed().toStdString();
  if (nome.empty()) {
    ui::showMessage(tipo_.vazio, ui::Icon::Information);
    EditNome->setFocus();
    return;
  }
  const std::string col = tipo_.coluna;
  db::Params p{{"pNome", nome}};
  const std::string extra = EditExtra ? EditExtra->text().trimmed().toStdString() : "";
  // Empty extra text and an empty photo are stored as NULL, not as empty values.
  p.set("pExtra", extra.empty() ? db::Param(nullptr) : db::Param(extra));
  p.set("pFoto", foto_.isEmpty() ? db::Param(nullptr) : db::Param(foto_.toStdString()));
  std::vector<std::string> tarefas;
  try {
    // The row and its queue entries share this transaction: an exception in either skips the
    // commit, so no task is queued for a row that wasn't saved.
    db::Transaction t(conn_);
    std::int64_t k = editando_;
    if (k > 0) {
      // For a group with a new photo the text becomes UPDATE tgrupo SET Grupo = :pNome, Tempo =
      // :pExtra, Foto = :pFoto, ModificadoFoto = 'SIM' WHERE Controle = :pC.
      p.set("pC", k);
      acesso::ExigeLinhaAlterada(
          conn_.execute("UPDATE " + std::string(tipo_.tabela) + " SET " + col + " = :pNome" +
                            (tipo_.extra ? std::string(", ") + tipo_.extra + " = :pExtra" : "") +
                            (Image1 && fotoModificada_ ? ", Foto = :pFoto, ModificadoFoto = 'SIM'" : "") +
                            " WHERE Controle = :pC",
                        p));
    } else {
      // Column names and placeholders grow in step; adding to one string without the other would
      // shift the values or break the INSERT.
      std::string cols = col, vals = ":pNome";
      if (tipo_.extra) {
        cols += std::string(", ") + tipo_.extra;
        vals += ", :pExtra";
      }
      if (Image1 && fotoModificada_) {
        cols += ", Foto, ModificadoFoto";
        vals += ", :pFoto, 'SIM'";
      }
      // A typed key is used as it stands; with the field empty the column is left out and the
      // database assigns the key.
      if (!EditControle->text().isEmpty()) {
        cols += ", Controle";
        vals += ", :pC";
        p.set("pC", EditControle->text().toLongLong());
      }
      const auto r = conn_.execute("INSERT INTO " + std::string(tipo_.tabela) + " (" + cols + ") VALUES (" + vals + ")", p);
      // The queue needs the key actually stored: the typed one, or the one the server has just
      // generated.
      k = EditControle->text().isEmpty() ? static_cast<std::int64_t>(r.lastInsertId) : EditControle->text().toLongLong();
    }
    // Inserts and updates are both queued with "I"; deletions use "E".
    tarefas = EnfileiraRegistro(conn_, tipo_.tabela, k, "I", false);
    t.commit();
  } catch (const std::exception& e) {
    ui::showError(std::string(editando_ > 0 ? "atualizar " : "inserir ") + "cadastro de " + col, e.what());
    return;
  }
  // Started after the commit, when the saved row and its queue entries are in place for the tasks.
  IniciaTarefasRegistro(tarefas);
  novo();
  EditControle->setFocus();
}

void TF_CadastroLista::Cancelar() {
  novo();
  EditControle->setFocus();
}

// Deletes the row under edit, going by editando_ and not by the text in the key field. With
// nothing loaded there is no row to delete, so it only clears the form.
void TF_CadastroLista::Excluir() {
  if (!ui::confirm("Confirma a eliminação do Registro?")) return;
  PageControl1->setCurrentWidget(Cadastro);
  if (editando_ <= 0) {
    novo();
    return;
  }
  std::vector<std::string> tarefas;
  try {
    db::Transaction t(conn_);
    conn_.execute("DELETE FROM " + std::string(tipo_.tabela) + " WHERE Controle = :pC", {{"pC", editando_}});
    // Queued in the same transaction as the DELETE, so a failure here also keeps the deletion from
    // being committed.
    tarefas = EnfileiraRegistro(conn_, tipo_.tabela, editando_, "E", false);
    t.commit();
  } catch (const std::exception& e) {
    ui::showError("excluir cadastro de " + std::string(tipo_.coluna), e.what());
    return;
  }
  IniciaTarefasRegistro(tarefas);
  novo();
  EditControle->setFocus();
}
