/*
 * Asks for the database server of the branch to work with and opens dm_.ZConnection1 on it.
 * Without an ini file the fields are open for typing, and a successful connection writes the first
 * branch; with one, LeFiliais tests the server of each branch and lists them. FDMemTableFiliais
 * holds the branches, the grid is painted from it row for row, and the fields mirror the current
 * row while Estado is "Navegando". Inserting and altering open the fields until they are saved or
 * cancelled. On closing, terminaPrograma_ is set from whether a connection is open.
 */
#include "app/FLoginDB.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTableWidget>
#include <filesystem>

#include "lib/ConfigIni.h"
#include "app/DmBase.h"
#include "lib/cloud_host.h"
#include "lib/system_helpers.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"

namespace {

// The sizes follow the layout of the constructor: 520 is the 504 wide grid with 8 on both sides.
// At 250 the window ends where the grid begins, and 430 adds the grid's 172 and a margin of 8.
constexpr int kLargura = 520;
constexpr int kAlturaDigitacao = 250;
constexpr int kAlturaLista = 430;
const char* const kFocoStyle = "background-color: #FFFFE1;";  // tooltip yellow

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QLineEdit* e) { return e->text().toStdString(); }

std::filesystem::path arquivoIni() { return os::programFolder() / app::kVorlenIni; }

QIcon statusIcon(const QColor& cor) {
  QPixmap p(14, 14);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(cor);
  g.setPen(cor.darker());
  g.drawEllipse(1, 1, 12, 12);
  return QIcon(p);
}

QPixmap figura() {
  QPixmap p(150, 240);
  p.fill(QColor(0x1f, 0x4e, 0x79));
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(0xdd, 0xe6, 0xf0));
  for (int i = 0; i < 3; ++i) g.drawRoundedRect(35, 60 + i * 34, 80, 28, 6, 6);
  g.setBrush(QColor(0x3c, 0xb3, 0x71));
  for (int i = 0; i < 3; ++i) g.drawEllipse(97, 70 + i * 34, 8, 8);
  g.setPen(Qt::white);
  QFont f = g.font();
  f.setPointSize(16);
  f.setBold(true);
  g.setFont(f);
  g.drawText(QRect(0, 175, 150, 30), Qt::AlignCenter, "Vorlen");
  return p;
}

QString dica(const char* cabecalho, const char* texto) {
  return QString("<b>%1</b><br>%2").arg(QString::fromUtf8(cabecalho), QString::fromUtf8(texto));
}

QLineEdit* novoEdit(QWidget* pai, const char* nome, int max) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setMaxLength(max);
  return e;
}

// Encoded "NFCeWork" of the company row of the database just reached, copied as stored;
// empty when the database has no company row yet.
std::string hostEspDaEmpresa(db::Connection& c) {
  // A failing query, for example on a database without tempresa, gives the same result as no row,
  // so it doesn't stop the branch from being saved.
  try {
    auto rows = c.query("SELECT NFCeWork FROM tempresa WHERE Controle = :pControle",
                        {{"pControle", std::int64_t{1}}});
    return rows.empty() ? std::string() : rows[0]["NFCeWork"].asString();
  } catch (const db::Error&) {
    return {};
  }
}

// Drops Status and Filial: the status is found again at each reading, and the section name comes
// from the position in the list.
app::FilialIni paraIni(const TF_LoginDB::Filial& f) {
  return {f.Nome, f.Host, f.HostEsp, f.Porta, f.BancoDados, f.Login, f.Senha};
}

}  // namespace

TF_LoginDB::TF_LoginDB(TDm_Base& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), dm_(dm) {
  setObjectName("F_LoginDB");
  setWindowTitle("Conectar-se ao servidor");
  setStyleSheet("QDialog { background: white; }");

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(8, 8, 150, 234);
  Image1->setPixmap(figura());
  Image1->setContextMenuPolicy(Qt::CustomContextMenu);

  GBEdits = new QGroupBox(this);
  GBEdits->setObjectName("GBEdits");
  GBEdits->setGeometry(166, 4, 346, 180);
  // Holds the address of the member pointers because the widgets do not exist yet: the loop below
  // creates each one and stores it through edit.
  struct Campo {
    QLineEdit** edit;
    const char* nome;
    const char* rotulo;
    int max;
    QString dica;
  };
  const char* naoAltere = "Não altere exceto que o suporte lhe instrua a fazer isso.";
  Campo campos[] = {
      {&EditNome, "EditNome", "Nome:", 50,
       dica("Nome", "Digite qualquer nome, isso não faz diferença. (Ex: Loja)")},
      {&EditHost, "EditHost", "Host ou IP:", 50,
       dica("Host ou IP",
            "Servidor na rede local: digite o nome do computador ou o endereço IP dele "
            "(Ex: 192.168.0.10). Servidor fora da loja: digite o nome de DNS dinâmico ou o "
            "endereço IP externo do servidor.")},
      {&EditBancoDados, "EditBancoDados", "BD:", 20, dica("Banco de Dados", naoAltere)},
      {&EditPorta, "EditPorta", "Porta:", 50, dica("Porta", naoAltere)},
      {&EditLogin, "EditLogin", "Usuario:", 50, dica("Usuario", naoAltere)},
      {&EditSenha, "EditSenha", "Senha:", 20,
       dica("Senha",
            "Deixe em branco pois só é necessário digitar uma senha caso você tenha definido "
            "uma durante a instação do My-SQL no servidor, caso contrario deixe em branco.")},
  };
  // Six rows of 24 starting at 12 put the fields at 12, 36 and so on to 132, and leave y at 156
  // for CheckBck, which ends at 176 inside the box of 180.
  int y = 12;
  for (auto& c : campos) {
    auto* rotulo = new QLabel(QString::fromUtf8(c.rotulo), GBEdits);
    rotulo->setGeometry(10, y + 3, 80, 20);
    *c.edit = novoEdit(GBEdits, c.nome, c.max);
    (*c.edit)->setGeometry(92, y, 240, 22);
    (*c.edit)->setToolTip(c.dica);
    y += 24;
  }
  EditSenha->setEchoMode(QLineEdit::Password);
  EditPorta->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), EditPorta));
  CheckBck = new QCheckBox("Bck:", GBEdits);
  CheckBck->setObjectName("CheckBck");
  CheckBck->setLayoutDirection(Qt::RightToLeft);
  CheckBck->setGeometry(10, y, 80, 20);
  EditNome->setText("Loja");
  EditBancoDados->setText("velumarinto");
  EditPorta->setText("3306");
  EditLogin->setText("root");
  CheckBck->setChecked(true);

  GBConectar = new QGroupBox(this);
  GBConectar->setObjectName("GBConectar");
  GBConectar->setGeometry(166, 190, 346, 52);
  BotaoConecta = new QPushButton("Conecta&r", GBConectar);
  BotaoConecta->setObjectName("BotaoConecta");
  BotaoConecta->setGeometry(80, 12, 110, 30);
  BotaoSair = new QPushButton("&Sair", GBConectar);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setGeometry(200, 12, 110, 30);

  // GBSalvar lies exactly over GBConectar, so the handlers must show one and hide the other.
  GBSalvar = new QGroupBox(this);
  GBSalvar->setObjectName("GBSalvar");
  GBSalvar->setGeometry(166, 190, 346, 52);
  BotaoSalvar = new QPushButton("S&alvar", GBSalvar);
  BotaoSalvar->setObjectName("BotaoSalvar");
  BotaoSalvar->setGeometry(80, 12, 110, 30);
  BotaoCancelar = new QPushButton("&Cancelar", GBSalvar);
  BotaoCancelar->setObjectName("BotaoCancelar");
  BotaoCancelar->setGeometry(200, 12, 110, 30);
  GBSalvar->hide();
  for (auto* b : {BotaoConecta, BotaoSair, BotaoSalvar, BotaoCancelar}) b->setAutoDefault(false);

  DBGrid1 = new QTableWidget(0, 6, this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setGeometry(8, 250, 504, 172);
  DBGrid1->setHorizontalHeaderLabels(
      {"Status", "Filial", "Nome", "Host", "Porta", "Banco de Dados"});
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->hide();
  const int larguras[] = {50, 70, 110, 110, 55};
  for (int c = 0; c < 5; ++c) DBGrid1->setColumnWidth(c, larguras[c]);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  DBGrid1->setStyleSheet("QTableWidget { background-color: #FFFFE1; }");
  DBGrid1->setToolTip(dica("Lista das Filiais",
                           "Clique com o botão direito do mouse para inserir, alterar e ou "
                           "excluir filiais."));
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  InserirFilial = PopupMenu1->addAction("Inserir Filial");
  InserirFilial->setObjectName("InserirFilial");
  AlterarFilial = PopupMenu1->addAction("Alterar Filial");
  AlterarFilial->setObjectName("AlterarFilial");
  ExcluirFilial = PopupMenu1->addAction("Excluir Filial");
  ExcluirFilial->setObjectName("ExcluirFilial");
  ImportarChave = PopupMenu1->addAction("Importar Chave da Instalação");
  ImportarChave->setObjectName("ImportarChave");
  // The order is the one AtualizaGrade indexes: 0 green for "S", 1 red for "N", 2 grey for another
  // status.
  ImageList1 = {statusIcon(QColor(0x2e, 0xa0, 0x4f)), statusIcon(QColor(0xd0, 0x30, 0x30)),
                statusIcon(QColor(0x90, 0x90, 0x90))};

  connect(BotaoConecta, &QPushButton::clicked, this, [this] { BotaoConectaClick(); });
  connect(BotaoSair, &QPushButton::clicked, this, [this] { close(); });
  connect(BotaoSalvar, &QPushButton::clicked, this, [this] { BotaoSalvarClick(); });
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] { BotaoCancelarClick(); });
  connect(InserirFilial, &QAction::triggered, this, [this] { InserirFilialClick(); });
  connect(AlterarFilial, &QAction::triggered, this, [this] { AlterarFilialClick(); });
  connect(ExcluirFilial, &QAction::triggered, this, [this] { ExcluirFilialClick(); });
  connect(ImportarChave, &QAction::triggered, this, [this] { ImportarChaveClick(); });
  // The picture opens the same menu because the grid, its other place, is hidden while there is no
  // ini file.
  connect(Image1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { AbreMenu(Image1->mapToGlobal(p)); });
  // A scroll area reports this position in viewport coordinates, so the viewport maps it; mapping
  // through the grid itself would be off by the header height.
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { AbreMenu(DBGrid1->viewport()->mapToGlobal(p)); });
  // Selecting another row must not overwrite what is being typed, so the copy is made only while
  // browsing.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
    if (Estado == "Navegando") CopiaLinha();
  });

  // The form sees every key first.
  installEventFilter(this);
  // Covers the children that exist here; a widget created later gets no key handling unless the
  // filter is installed on it as well.
  for (auto* w : findChildren<QWidget*>()) w->installEventFilter(this);

  if (!std::filesystem::exists(arquivoIni())) {
    setFixedSize(kLargura, kAlturaDigitacao);
    DBGrid1->hide();
    GBEdits->setEnabled(true);
  } else {
    // Set before LeFiliais, whose last step copies the first row into the fields only in this
    // state.
    Estado = "Navegando";
    setFixedSize(kLargura, kAlturaLista);
    DBGrid1->show();
    GBEdits->setEnabled(false);
    LeFiliais();
  }
}

void TF_LoginDB::ImportarChaveClick() {
  // EscolheChave, when set, takes the place of the file dialog; either way an empty optional means
  // the choice was cancelled and nothing is changed.
  const auto arquivo = EscolheChave ? EscolheChave() : [this]() -> std::optional<std::filesystem::path> {
    const QString nome = QFileDialog::getOpenFileName(this, "Chave da instalação", QString(),
                                                      "Chave da instalação (vorlen.key);;Todos (*)");
    if (nome.isEmpty()) return std::nullopt;
    return std::filesystem::path(nome.toStdString());
  }();
  if (!arquivo) return;
  try {
    app::ImportaChaveInstalacao(*arquivo, arquivoIni());
  } catch (const std::exception& e) {
    ui::showError("importar a chave da instalação", e.what());
    return;
  }
  ui::showMessage("Chave da instalação importada.", ui::Icon::Information);
  if (Estado == "Navegando") LeFiliais();
}

// Rebuilds FDMemTableFiliais from the ini file, asking for each branch whether its server can be
// reached. The tests run one after the other in this thread, so the form waits for all of them.
void TF_LoginDB::LeFiliais() {
  auto espera = ui::openWait("Realizando leitura do arquivo Vorlen.ini aguarde...");
  const ini::IniFile f(arquivoIni());
  const std::string exibeMsg = app::ExibeMsgRHHE(f);
  std::vector<app::FilialIni> filiais;
  try {
    filiais = app::LeFiliais(f);
  } catch (const std::exception& e) {
    // The wait window is closed before the error is shown. The loop below uses espera, but after
    // an exception filiais is still empty, so the loop isn't entered and the grid is painted
    // empty.
    espera.reset();
    ui::showError("ler o arquivo Vorlen.ini", e.what());
  }
  FDMemTableFiliais.clear();
  int n = 0;
  for (const auto& lida : filiais) {
    ++n;
    espera->setMessage("Consultando se o servidor da filial " + lida.nome +
                       " esta online aguarde...");
    espera->setDetail("Host: " + lida.host);
    ui::service().processEvents();
    // An empty result marks the branch "N" and keeps the host of the file, so it can still be
    // tried or altered; otherwise the returned host takes its place in the list.
    const std::string usavel =
        lib::RetornaHostNuvem(lida.host, lida.hostEsp, lida.porta, exibeMsg);
    Filial row;
    row.Status = usavel.empty() ? "N" : "S";
    row.Host = usavel.empty() ? lida.host : usavel;
    row.Filial = app::SecaoFilial(n);
    row.Nome = lida.nome;
    row.HostEsp = lida.hostEsp;
    row.Porta = lida.porta;
    row.BancoDados = lida.bancoDados;
    row.Login = lida.login;
    row.Senha = lida.senha;
    FDMemTableFiliais.push_back(std::move(row));
  }
  AtualizaGrade(0);
}

void TF_LoginDB::AtualizaGrade(int linha) {
  {
    // Without the blocker a change of current cell during the refill would run CopiaLinha on a
    // half-filled grid; the one copy needed is made after the block.
    const QSignalBlocker bloqueio(DBGrid1);
    DBGrid1->setRowCount(static_cast<int>(FDMemTableFiliais.size()));
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
      const auto& f = FDMemTableFiliais[static_cast<std::size_t>(r)];
      auto* status = new QTableWidgetItem;
      status->setIcon(f.Status == "S" ? ImageList1[0] : f.Status == "N" ? ImageList1[1]
                                                                        : ImageList1[2]);
      status->setData(Qt::UserRole, q(f.Status));
      status->setTextAlignment(Qt::AlignCenter);
      DBGrid1->setItem(r, 0, status);
      const std::string* textos[] = {&f.Filial, &f.Nome, &f.Host, &f.Porta, &f.BancoDados};
      for (int c = 0; c < 5; ++c) DBGrid1->setItem(r, c + 1, new QTableWidgetItem(q(*textos[c])));
    }
    // The test comes first because clamp needs an upper limit not below 0. With three rows a linha
    // of 5 selects row 2, and -1 selects row 0.
    if (DBGrid1->rowCount() > 0)
      DBGrid1->setCurrentCell(std::clamp(linha, 0, DBGrid1->rowCount() - 1), 1);
  }
  if (Estado == "Navegando") CopiaLinha();
}

int TF_LoginDB::LinhaAtual() const {
  const int r = DBGrid1->currentRow();
  return r >= 0 && r < static_cast<int>(FDMemTableFiliais.size()) ? r : -1;
}

// Without a current row the fields keep their text. CheckBck isn't touched, as the backup option
// belongs to the whole file and not to a branch.
void TF_LoginDB::CopiaLinha() {
  const int r = LinhaAtual();
  if (r < 0) return;
  const auto& f = FDMemTableFiliais[static_cast<std::size_t>(r)];
  EditNome->setText(q(f.Nome));
  EditHost->setText(q(f.Host));
  EditPorta->setText(q(f.Porta));
  EditBancoDados->setText(q(f.BancoDados));
  EditLogin->setText(q(f.Login));
  EditSenha->setText(q(f.Senha));
}

void TF_LoginDB::LimpaEdits() {
  EditNome->clear();
  EditHost->clear();
  EditBancoDados->setText("velumarinto");
  EditPorta->setText("3306");
  EditLogin->setText("root");
  EditSenha->clear();
  CheckBck->setChecked(true);
}

void TF_LoginDB::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (GBEdits->isEnabled() && !EditHost->text().isEmpty())
    EditSenha->setFocus();
  else if (GBEdits->isEnabled())
    EditHost->setFocus();
  else
    DBGrid1->setFocus();
}

// Runs after the base class, because only then is it known whether the close was accepted.
// terminaPrograma_ becomes true without an open connection, or when fimForcado_ asks for it in
// spite of one.
void TF_LoginDB::closeEvent(QCloseEvent* e) {
  QDialog::closeEvent(e);
  if (e->isAccepted()) terminaPrograma_ = fimForcado_ || !dm_.ZConnection1.connected();
}

// A visible dialog closes through reject(); the rule is the same on both ways out.
void TF_LoginDB::reject() {
  terminaPrograma_ = fimForcado_ || !dm_.ZConnection1.connected();
  QDialog::reject();
}

// Returning true consumes the key. Enter thus moves the focus even from a button, and F4 is
// blocked with any modifier, since only the key code is compared.
bool TF_LoginDB::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        focusNextPrevChild(true);
        return true;
      case Qt::Key_Escape:
        // click() also works on a hidden button, so Esc closes the form while GBSalvar covers the
        // exit button.
        BotaoSair->click();
        return true;
      case Qt::Key_F4:
        ui::showMessage("Tecla bloqueada.", ui::Icon::Error, ui::kCaptionInfo);
        return true;
      default:
        break;
    }
  } else if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
      edit->setStyleSheet(e->type() == QEvent::FocusIn ? kFocoStyle : "");
  }
  return QDialog::eventFilter(watched, e);
}

void TF_LoginDB::AbreMenu(const QPoint& global) { PopupMenu1->popup(global); }

void TF_LoginDB::BotaoConectaClick() {
  // Open fields mean the typed server is used, locked ones the row of the list.
  if (GBEdits->isEnabled())
    ConectaDigitado();
  else
    ConectaFilial();
}

void TF_LoginDB::ConectaDigitado() {
  const struct {
    QLineEdit* edit;
    const char* mensagem;
  } obrigatorios[] = {
      {EditNome, "O Nome tem que ser preenchido."},
      {EditHost, "O Host ou IP tem que ser preenchido."},
      {EditBancoDados, "O Banco de Dados tem que ser preenchido."},
      {EditPorta, "A Porta tem que ser preenchida."},
      {EditLogin, "O Usuario tem que ser preenchido."},
  };
  // Stops at the first empty field. The password isn't in the table, since a server without one is
  // allowed.
  for (const auto& o : obrigatorios)
    if (o.edit->text().isEmpty()) {
      ui::showMessage(o.mensagem, ui::Icon::Error);
      o.edit->setFocus();
      return;
    }

  try {
    db::ConnectParams p;
    p.host = s(EditHost);
    p.port = PortaConexao(s(EditPorta));
    p.database = s(EditBancoDados);
    p.user = s(EditLogin);
    p.password = s(EditSenha);
    // An open connection is closed first; if connect then fails the dialog stays open without a
    // connection, and leaving it sets terminaPrograma_.
    if (dm_.ZConnection1.connected()) dm_.ZConnection1.disconnect();
    dm_.ZConnection1.connect(p);
  } catch (const std::exception& e) {
    ui::showError("conectar ao servidor", e.what());
    return;
  }
  dm_.NomeBD = s(EditBancoDados);
  dm_.SecaoConexao = app::SecaoFilial(1);

  ini::IniFile f(arquivoIni());
  bool gravado = false;
  try {
    app::GravaFilial(f, 1,
                     {s(EditNome), s(EditHost), "", s(EditPorta), s(EditBancoDados),
                      s(EditLogin), s(EditSenha)});
    app::GravaHostEspCodificado(f, 1, hostEspDaEmpresa(dm_.ZConnection1));
    app::GravaBackupLocal(f, CheckBck->isChecked());
    gravado = app::SalvaVorlenIni(f);
  } catch (const std::exception& e) {
    ui::showError("salvar o arquivo Vorlen.ini", e.what());
  }
  dm_.BackupLocal = CheckBck->isChecked() ? "SIM" : "NAO";
  // The connection alone isn't enough: if the file couldn't be written, gravado is still false and
  // the closing rule ends with terminaPrograma_ true.
  fimForcado_ = !gravado;
  close();
}

void TF_LoginDB::ConectaFilial() {
  const int r = LinhaAtual();
  const Filial f = r < 0 ? Filial{} : FDMemTableFiliais[static_cast<std::size_t>(r)];
  try {
    if (dm_.ZConnection1.connected()) dm_.ZConnection1.disconnect();
    // The database name isn't part of these parameters; it is handed over in NomeBD after the
    // connection succeeded.
    db::ConnectParams p;
    p.host = f.Host;
    p.port = PortaConexao(f.Porta);
    p.user = f.Login;
    p.password = f.Senha;
    dm_.ZConnection1.connect(p);
  } catch (const std::exception& e) {
    ui::showError("conectar ao servidor", e.what());
    return;
  }
  dm_.NomeBD = f.BancoDados;
  dm_.SecaoConexao = f.Filial;
  close();
}

void TF_LoginDB::InserirFilialClick() {
  Estado = "Inserindo";
  GBEdits->setEnabled(true);
  LimpaEdits();
  EditNome->setFocus();
  GBSalvar->show();
  GBConectar->hide();
  DBGrid1->setEnabled(false);
}

void TF_LoginDB::AlterarFilialClick() {
  if (FDMemTableFiliais.empty()) {
    ui::showMessage("Não existe filial para ser alterada.", ui::Icon::Exclamation);
    return;
  }
  // The fields already hold the current row from CopiaLinha; the grid is locked so that Salva
  // writes to the row that was opened.
  Estado = "Alterando";
  GBEdits->setEnabled(true);
  EditNome->setFocus();
  GBSalvar->show();
  GBConectar->hide();
  DBGrid1->setEnabled(false);
}

void TF_LoginDB::ExcluirFilialClick() {
  const int r = LinhaAtual();
  if (FDMemTableFiliais.empty() || r < 0) {
    ui::showMessage("Não existe filial para ser excluida.", ui::Icon::Exclamation);
    return;
  }
  if (!ui::confirm("Confirma a exclusão da filial?")) return;
  Estado = "Excluindo";
  // The file is rewritten first; the row leaves the list only when the file has it gone.
  std::vector<Filial> restantes = FDMemTableFiliais;
  restantes.erase(restantes.begin() + r);
  try {
    ini::IniFile f(arquivoIni());
    std::vector<app::FilialIni> filiais;
    for (const auto& row : restantes) filiais.push_back(paraIni(row));
    app::RegravaFiliais(f, filiais);
    f.save();
  } catch (const std::exception& e) {
    Estado = "Navegando";
    ui::showError("gerar Vorlen.ini a partir do FDMemTableFiliais", e.what());
    return;
  }
  // The remaining sections move up: with the second of three deleted, "Filial 3" becomes "Filial
  // 2", matching the order handed to RegravaFiliais.
  for (std::size_t i = 0; i < restantes.size(); ++i)
    restantes[i].Filial = app::SecaoFilial(static_cast<int>(i + 1));
  FDMemTableFiliais = std::move(restantes);
  Estado = "Navegando";
  AtualizaGrade(0);
  ui::showMessage("Parabens filial excluida com sucesso.");
}

void TF_LoginDB::BotaoSalvarClick() {
  const bool inserindo = Estado == "Inserindo";
  // A new branch goes after the last: two in the list give section 3.
  int secao = static_cast<int>(FDMemTableFiliais.size()) + 1;
  if (!inserindo) {
    const int r = LinhaAtual();
    if (r < 0) return;
    // Cuts off the 7 characters of "Filial " and reads the number: "Filial 12" gives 12.
    secao = std::stoi(FDMemTableFiliais[static_cast<std::size_t>(r)].Filial.substr(7));
  }
  // On false the fields stay open with the typed text, and Estado is unchanged for another try.
  if (!Salva(secao)) return;
  GBEdits->setEnabled(false);
  GBSalvar->hide();
  GBConectar->show();
  DBGrid1->setEnabled(true);
  BotaoConecta->setFocus();
  // The first branch may have been inserted with the small window and the hidden grid, so both are
  // brought to list size.
  setFixedSize(kLargura, kAlturaLista);
  if (inserindo) {
    DBGrid1->show();
    AtualizaGrade(static_cast<int>(FDMemTableFiliais.size()) - 1);
    ui::showMessage("Parabens filial inserida com sucesso.");
  } else {
    AtualizaGrade(LinhaAtual());
    ui::showMessage("Parabens filial alterada com sucesso.");
  }
}

// Tests the typed server, writes section "Filial <secao>" and updates the list.
bool TF_LoginDB::Salva(int secao) {
  auto espera = ui::openWait("Consultando se o servidor da filial " + s(EditNome) +
                             " esta online aguarde...");
  espera->setDetail("Host: " + s(EditHost));
  ui::service().processEvents();
  try {
    std::string status = "S";
    try {
      if (dm_.ZConnection1.connected()) dm_.ZConnection1.disconnect();
      db::ConnectParams p;
      p.host = s(EditHost);
      p.port = PortaConexao(s(EditPorta));
      p.database = s(EditBancoDados);
      p.user = s(EditLogin);
      p.password = s(EditSenha);
      dm_.ZConnection1.connect(p);
    } catch (const std::exception& e) {
      // An unreachable server isn't an end by itself: the user may save the branch as offline.
      status = "N";
      ui::showError("conectar ao servidor", e.what());
    }
    if (status == "N" && !ui::confirm("Servidor esta offline deseja salvar mesmo assim?"))
      return false;

    Filial row{status,        app::SecaoFilial(secao), s(EditNome),  s(EditHost), "",
               s(EditPorta), s(EditBancoDados),       s(EditLogin), s(EditSenha)};
    ini::IniFile f(arquivoIni());
    app::GravaFilial(f, secao, paraIni(row));
    if (status == "S") {
      // The file gets the value as the database stores it, while the row in memory keeps the text
      // CodificaTexto returns for it.
      const std::string codificado = hostEspDaEmpresa(dm_.ZConnection1);
      app::GravaHostEspCodificado(f, secao, codificado);
      row.HostEsp = codificado.empty() ? std::string() : lib::CodificaTexto("D", codificado);
    }
    app::GravaBackupLocal(f, CheckBck->isChecked());
    // The list changes only after the file was saved; an exception before that leaves both Estado
    // and the list as they were.
    f.save();

    const int r = LinhaAtual();
    if (Estado == "Alterando" && r >= 0) {
      // Offline the database couldn't be asked, so the HostEsp already held is kept.
      if (status != "S") row.HostEsp = FDMemTableFiliais[static_cast<std::size_t>(r)].HostEsp;
      FDMemTableFiliais[static_cast<std::size_t>(r)] = row;
    } else {
      FDMemTableFiliais.push_back(row);
    }
    // Set here so that the AtualizaGrade call of BotaoSalvarClick copies the saved row into the
    // fields.
    Estado = "Navegando";
    return true;
  } catch (const std::exception& e) {
    ui::showError("salvar", e.what());
    return false;
  }
}

void TF_LoginDB::BotaoCancelarClick() {
  // With branches in the list it goes back to browsing: LimpaEdits resets CheckBck, which
  // CopiaLinha does not, and the other fields are then filled from the current row.
  if (!FDMemTableFiliais.empty()) {
    GBEdits->setEnabled(false);
    LimpaEdits();
    GBSalvar->hide();
    GBConectar->show();
    DBGrid1->setEnabled(true);
    BotaoSair->setFocus();
    Estado = "Navegando";
    CopiaLinha();
  } else {
    // With no branch the fields stay enabled, so BotaoConecta takes the typed path; the grid has
    // nothing to show and is hidden.
    LimpaEdits();
    GBSalvar->hide();
    GBConectar->show();
    DBGrid1->hide();
    Estado.clear();
    EditNome->setText("Loja");
    EditHost->setFocus();
  }
}
