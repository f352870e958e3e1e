/*
 * Keeps the tax rates of the Brazilian states: the user browses the states, edits three
 * percentages and saves or deletes the current row. The constructor fills an empty table before
 * the first load. The grid holds just key and state, and atual_ is the current grid row, or -1 for
 * none; moves go through Vai to mostraAtual, which reads the full record from the database.
 * Saving, cancelling and deleting end in recarrega(0), which leaves the fields blank until a state
 * is chosen again.
 */
#include "company/FEstado.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>

#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/ui/messages.h"

namespace {

// The name under which the permissions of this screen are checked; it differs from the widget's
// object name.
constexpr const char* kForm = "TF_Estado";
// The 26 states and the federal district. The order here has no effect on the screen, which sorts
// by Estado.
const char* const kEstados[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                "PB", "PR", "PE", "PI", "RN", "RS", "RJ", "RO", "RR", "SC", "SP", "SE", "TO"};

// The registries whose rows name a state; a state they use stays.
const char* const kUsuarios[][2] = {{"tempresa", "Estado"}, {"tcli", "Estado"}, {"tforn", "Estado"},
                                    {"ttransp", "Estado"},  {"tfunc", "Estado"}, {"tfilial", "Estado"}};

// The way back from AliquotaDigitada: a stored 18.00 shows as 18,00. The comma is needed, because
// the typed-rate pattern refuses a point and an unchanged field would not save. NULL shows as
// blank.
QString texto(const db::Field& f) {
  if (f.isNull()) return {};
  QString s = QString::fromStdString(f.asString());
  return s.replace('.', ',');
}

}  // namespace

// Fills the table just when it has no row at all, so a state the user deleted does not return at
// the next opening. The 27 inserts share one transaction, committed after the last. Returns true
// when it inserted them.
bool SemeiaEstados(db::Connection& c) {
  if (!c.query("SELECT 1 FROM testado LIMIT 1").empty()) return false;
  db::Transaction t(c);
  for (const char* uf : kEstados) c.execute("INSERT INTO testado (Estado) VALUES (:pE)", {{"pE", std::string(uf)}});
  t.commit();
  return true;
}

// Has three results: an empty string for a blank field, nullopt for a refused text, or the rate
// with a point and two decimals. "7,5" gives 7 and "5", padded to "50", so "7.50"; "18" has no
// decimals and gives "18.00".
std::optional<std::string> AliquotaDigitada(const std::string& texto) {
  const QString t = QString::fromStdString(texto).trimmed();
  if (t.isEmpty()) return std::string();
  static const QRegularExpression re("^(\\d{1,3})(?:,(\\d{1,2}))?$");
  const auto m = re.match(t);
  if (!m.hasMatch()) return std::nullopt;
  const int inteiro = m.captured(1).toInt();
  const QString dec = m.captured(2).leftJustified(2, '0');
  // Three digits let the pattern accept up to 999, so the limit is applied here: "100" and
  // "100,00" pass, "100,01" and "101" are refused.
  if (inteiro > 100 || (inteiro == 100 && dec != "00")) return std::nullopt;
  return (QString::number(inteiro) + "." + dec).toStdString();
}

TF_Estado::TF_Estado(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_Estado");
  setWindowTitle("Cadastro de Estado");
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  auto* cadastro = new QWidget(PageControl1);
  cadastro->setObjectName("TabSheet1");
  auto* g = new QGridLayout(cadastro);
  auto campo = [&](const char* nome, const char* rotulo, int linha) {
    auto* e = new QLineEdit(cadastro);
    e->setObjectName(nome);
    g->addWidget(new QLabel(rotulo, cadastro), linha, 0);
    g->addWidget(e, linha, 1);
    return e;
  };
  EditControle = campo("EditControle", "Controle", 0);
  EditEstado = campo("EditEstado", "Estado", 1);
  Icms = campo("Icms", "ICMS Interno", 2);
  Icms1 = campo("Icms1", "ICMS Externo", 3);
  FCP = campo("FCP", "FCP", 4);
  // Key and state are for display; the user can change just the three rates, which are also the
  // columns that Gravar updates.
  EditControle->setEnabled(false);
  EditEstado->setEnabled(false);
  EditEstado->setMaxLength(2);
  g->setRowStretch(5, 1);
  auto* consulta = new QWidget(PageControl1);
  DBGrid1 = new QTableWidget(0, 2, consulta);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setHorizontalHeaderLabels({"Controle", "Estado"});
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  (new QVBoxLayout(consulta))->addWidget(DBGrid1);
  PageControl1->addTab(cadastro, "Cadastro");
  PageControl1->addTab(consulta, "Consulta");

  auto botao = [this](const char* nome, const char* rotulo) {
    auto* b = new QPushButton(rotulo, this);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
  };
  Primeiro = botao("Primeiro", "|<");
  Anterior = botao("Anterior", "<");
  Proximo = botao("Proximo", ">");
  Ultimo = botao("Ultimo", ">|");
  BitBtn1 = botao("BitBtn1", "&Gravar");
  BitBtn2 = botao("BitBtn2", "&Cancelar");
  BitBtn4 = botao("BitBtn4", "Excluir");
  BitBtn3 = botao("BitBtn3", "&Sair");
  auto* barra = new QHBoxLayout;
  for (auto* b : {Primeiro, Anterior, Proximo, Ultimo}) barra->addWidget(b);
  barra->addStretch();
  for (auto* b : {BitBtn1, BitBtn2, BitBtn4, BitBtn3}) barra->addWidget(b);
  auto* l = new QVBoxLayout(this);
  l->addWidget(PageControl1);
  l->addLayout(barra);

  // The buttons may ask for a row outside the grid, since Vai brings it back into range. With no
  // current row, both the previous and the next button lead to the first one.
  connect(Primeiro, &QPushButton::clicked, this, [this] { Vai(0); });
  connect(Anterior, &QPushButton::clicked, this, [this] { Vai(atual_ < 0 ? 0 : atual_ - 1); });
  connect(Proximo, &QPushButton::clicked, this, [this] { Vai(atual_ + 1); });
  connect(Ultimo, &QPushButton::clicked, this, [this] { Vai(DBGrid1->rowCount() - 1); });
  connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int r, int) { Vai(r); });
  connect(BitBtn1, &QPushButton::clicked, this, &TF_Estado::Gravar);
  connect(BitBtn2, &QPushButton::clicked, this, &TF_Estado::Cancelar);
  connect(BitBtn4, &QPushButton::clicked, this, &TF_Estado::Excluir);
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::close);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) { return acesso::TeclasPadrao(this, e); });
  acesso::CoresFoco(this);
  // Must run before the first load, or a new installation would show an empty grid. A failure is
  // reported and the dialog still opens.
  try {
    SemeiaEstados(conn_);
  } catch (const std::exception& e) {
    ui::showError("inserir os estados", e.what());
  }
  recarrega(0);
}

void TF_Estado::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  PageControl1->setCurrentIndex(0);
  // The first field the user can edit, as the two above it are disabled.
  Icms->setFocus();
}

// Rebuilds the grid and makes the row with key `manter` current. Passing 0 asks for no current
// row, which works as long as no record has that key. atual_ is reset before the query, so a
// failed one also ends with blank fields.
void TF_Estado::recarrega(std::int64_t manter) {
  DBGrid1->setRowCount(0);
  atual_ = -1;
  try {
    const auto r = conn_.query("SELECT Controle, Estado FROM testado ORDER BY Estado");
    DBGrid1->setRowCount(static_cast<int>(r.size()));
    for (int i = 0; i < static_cast<int>(r.size()); ++i) {
      DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(r[i]["Controle"].asInt())));
      DBGrid1->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(r[i]["Estado"].asString())));
      if (r[i]["Controle"].asInt() == manter) atual_ = i;
    }
  } catch (const std::exception& e) {
    ui::showError("consultar os estados", e.what());
  }
  mostraAtual();
}

void TF_Estado::Vai(int indice) {
  // Needed before the clamp, whose upper bound would be -1 on an empty grid, below its lower
  // bound. With 27 rows, the next button on row 26 asks for 27 and stays on 26.
  if (DBGrid1->rowCount() == 0) return;
  atual_ = std::clamp(indice, 0, DBGrid1->rowCount() - 1);
  mostraAtual();
}

void TF_Estado::mostraAtual() {
  // Clearing first means that an early return leaves blank fields, not those of the previous
  // state. This covers both no current row and a record deleted elsewhere since the grid was
  // loaded.
  for (auto* e : {EditControle, EditEstado, Icms, Icms1, FCP}) e->clear();
  if (atual_ < 0) return;
  DBGrid1->selectRow(atual_);
  const std::int64_t controle = DBGrid1->item(atual_, 0)->text().toLongLong();
  const auto r = conn_.query("SELECT * FROM testado WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) return;
  EditControle->setText(QString::number(controle));
  EditEstado->setText(QString::fromStdString(r[0]["Estado"].asString()));
  Icms->setText(texto(r[0]["Icms"]));
  Icms1->setText(texto(r[0]["Icms1"]));
  FCP->setText(texto(r[0]["FCP"]));
}

void TF_Estado::Gravar() {
  PageControl1->setCurrentIndex(0);
  // The second test catches a row that is still in the grid but whose record was not found by
  // mostraAtual.
  if (atual_ < 0 || EditEstado->text().isEmpty()) {
    // The blank row has no state: nothing to store.
    ui::showMessage("Selecione o estado antes de gravar as aliquotas.", ui::Icon::Error);
    return;
  }
  if (!VerificaPermissao(conn_, "Botao Alterar", kForm)) return;
  db::Params p;
  QLineEdit* campos[] = {Icms, Icms1, FCP};
  const char* nomes[] = {"pIcms", "pIcms1", "pFCP"};
  // The three rates are checked before the single UPDATE, so one invalid field stores nothing, and
  // the focus goes to the first one refused.
  for (int i = 0; i < 3; ++i) {
    const auto v = AliquotaDigitada(campos[i]->text().toStdString());
    if (!v) {
      ui::showMessage("Aliquota inválida, digite um percentual entre 0 e 100 com até duas casas decimais.",
                      ui::Icon::Error);
      campos[i]->setFocus();
      return;
    }
    // A blank field is stored as NULL, not as zero, so no rate and a rate of 0 stay distinct.
    p.set(nomes[i], v->empty() ? db::Param(nullptr) : db::Param(*v));
  }
  const std::int64_t controle = EditControle->text().toLongLong();
  p.set("pC", controle);
  try {
    conn_.execute("UPDATE testado SET Icms = :pIcms, Icms1 = :pIcms1, FCP = :pFCP WHERE Controle = :pC", p);
  } catch (const std::exception& e) {
    ui::showError("gravar o estado", e.what());
    return;
  }
  recarrega(0);  // then a new blank row, as after every command
}

// Typed changes live just in the fields, so reloading is enough to drop them.
void TF_Estado::Cancelar() {
  PageControl1->setCurrentIndex(0);
  recarrega(0);
}

// Asks for confirmation first and checks the permission after it. A state still named by one of
// the registries is kept, and the first one found ends the search.
void TF_Estado::Excluir() {
  if (atual_ < 0) return;
  if (!ui::confirm("Confirma a eliminação do Registro?")) return;
  PageControl1->setCurrentIndex(0);
  if (!VerificaPermissao(conn_, "Botao Excluir", kForm)) return;
  const std::string uf = EditEstado->text().toStdString();
  try {
    for (const auto& u : kUsuarios) {
      // A registry without this column in the schema cannot name a state, and querying it would
      // fail.
      if (!schema::hasColumn(u[0], u[1])) continue;
      // Table and column names cannot be bound as parameters, so they are joined from the constant
      // list above; the state itself is bound. The search is by the state's letters because that
      // is what the registries store, not the key.
      const std::string sql = std::string("SELECT 1 FROM ") + u[0] + " WHERE " + u[1] + " = :pE LIMIT 1";
      if (!conn_.query(sql, {{"pE", uf}}).empty()) {
        ui::showMessage("Este estado esta em uso no cadastro e não pode ser excluido.", ui::Icon::Error);
        return;
      }
    }
    conn_.execute("DELETE FROM testado WHERE Controle = :pC", {{"pC", EditControle->text().toLongLong()}});
  } catch (const std::exception& e) {
    ui::showError("excluir o estado", e.what());
    return;
  }
  recarrega(0);
}
