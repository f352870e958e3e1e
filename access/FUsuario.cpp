/*
 * Lists, creates, changes and deletes the accounts that can log in, on top of the list and edit
 * pages of CadastroPadrao. An action first checks its permission, then abreRegistro runs a
 * verification and carrega fills the edit page, and Salvar validates and writes it back. editando_
 * holds the key of the loaded record and is 0 for a new one, while Estado tells Salvar whether to
 * insert or update. Biometria carries the fingerprint values between the record, the reader
 * dialogs and the save. Roles of full access are protected twice: by the stored role before
 * opening and by the chosen role before saving.
 */
#include "access/FUsuario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

#include "access/FBioDigitalIDBio.h"
#include "access/FBiometriaDigital.h"
#include "access/Logado.h"
#include "access/Permissao.h"
#include "access/Senha.h"
#include "screens/TelaComum.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/devices/fingerprint.h"
#include "platform/ui/messages.h"

namespace {

constexpr const char* kForm = "TF_Usuario";

void erro(const char* texto) { ui::showMessage(texto, ui::Icon::Error); }

// (DD)D.DDDD-DDDD as the digits arrive: "(" once a second digit is typed, ")" before the
// third, "." before the fourth and "-" before the eighth.
QString mascaraCelular(const QString& digitos) {
  // Digits past the eleventh are dropped, so a longer paste is cut. "11987654321" becomes
  // "(11)9.8765-4321", whose 15 characters are the maximum length given to EditCelular; "119"
  // becomes "(11)9".
  const QString d = digitos.left(11);
  if (d.size() < 2) return d;
  QString t = "(" + d.left(2);
  if (d.size() > 2) t += ")" + d.mid(2, 1);
  if (d.size() > 3) t += "." + d.mid(3, 4);
  if (d.size() > 7) t += "-" + d.mid(7);
  return t;
}

QString soDigitos(const QString& s) {
  QString d;
  for (QChar ch : s)
    if (ch.isDigit()) d += ch;
  return d;
}

// Empty text is stored as NULL. The biometric login picks users by IS NOT NULL, so an empty string
// in a template column would list a user who has no fingerprint.
db::Param nuloSeVazio(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }

}  // namespace

TF_Usuario::TF_Usuario(db::Connection& conn, std::string leitor, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de Usuarios", {"Todos Pesquisáveis", "Controle", "Usuario", "Papel"}, parent),
      leitor_(std::move(leitor)) {
  setObjectName("F_Usuario");
  EditControle = new QLineEdit(PanelPrincipal);
  EditControle->setObjectName("EditControle");
  EditControle->setMaxLength(11);
  EditControle->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), EditControle));
  DBPapel = new QComboBox(PanelPrincipal);
  DBPapel->setObjectName("DBPapel");
  CheckBoxAtivo = new QCheckBox("Ativo", PanelPrincipal);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");

  auto* gDig = new QGroupBox("Login digitado", PanelPrincipal);
  EditNome = acesso::EditMaiusculo(gDig, "EditNome", 50);
  EditSenha = new QLineEdit(gDig);
  EditSenha->setObjectName("EditSenha");
  EditSenha->setMaxLength(50);
  EditSenha->setEchoMode(QLineEdit::Password);
  auto* lDig = new QGridLayout(gDig);
  lDig->addWidget(new QLabel("Usuario", gDig), 0, 0);
  lDig->addWidget(EditNome, 0, 1);
  lDig->addWidget(new QLabel("Senha", gDig), 1, 0);
  lDig->addWidget(EditSenha, 1, 1);

  auto* gBio = new QGroupBox("Login biometrico - impressão digital", PanelPrincipal);
  auto* caixa = new QWidget(gBio);
  // Only one of the two buttons shows at a time, and the visible one is also the state that
  // imagemSim reads. Both open the reader dialog.
  imagens_ = new QStackedLayout(caixa);
  ImageNao = new QPushButton("Sem digital", caixa);
  ImageNao->setObjectName("ImageNao");
  ImageSim = new QPushButton("Digital cadastrada", caixa);
  ImageSim->setObjectName("ImageSim");
  for (auto* b : {ImageNao, ImageSim}) {
    b->setFlat(true);
    b->setAutoDefault(false);
    imagens_->addWidget(b);
    connect(b, &QPushButton::clicked, this, &TF_Usuario::abreBiometria);
  }
  (new QVBoxLayout(gBio))->addWidget(caixa);

  auto* gMob = new QGroupBox("Login mobile", PanelPrincipal);
  EditCelular = new QLineEdit(gMob);
  EditCelular->setObjectName("EditCelular");
  EditCelular->setMaxLength(15);
  auto* lMob = new QGridLayout(gMob);
  lMob->addWidget(new QLabel("Celular", gMob), 0, 0);
  lMob->addWidget(EditCelular, 0, 1);

  auto* g = new QGridLayout(PanelPrincipal);
  g->addWidget(new QLabel("Controle", PanelPrincipal), 0, 0);
  g->addWidget(EditControle, 0, 1);
  g->addWidget(new QLabel("Papel", PanelPrincipal), 1, 0);
  g->addWidget(DBPapel, 1, 1);
  g->addWidget(CheckBoxAtivo, 2, 1);
  g->addWidget(gDig, 3, 0, 1, 2);
  g->addWidget(gBio, 4, 0, 1, 2);
  g->addWidget(gMob, 5, 0, 1, 2);
  g->setRowStretch(6, 1);

  // Lets code that holds Biometria, such as the reader dialogs it is passed to, switch the picture
  // on this screen without knowing the screen.
  Biometria.mostraImagem = [this](bool sim) { mostraImagem(sim); };
  // textEdited fires for typing and not for setText, so writing the masked text back does not call
  // this handler again. The mask is rebuilt from the bare digits, which makes typing, deleting and
  // pasting follow the same path.
  connect(EditCelular, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QString m = mascaraCelular(soDigitos(t));
    if (m != t) EditCelular->setText(m);
  });
  connect(CheckBoxAtivo, &QCheckBox::toggled, this, &TF_Usuario::ativoAlterado);
  acesso::CoresFoco(this);
  consultar();
}

void TF_Usuario::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  voltaLista(false);
}

bool TF_Usuario::imagemSim() const { return imagens_->currentWidget() == ImageSim; }
void TF_Usuario::mostraImagem(bool sim) { imagens_->setCurrentWidget(sim ? ImageSim : ImageNao); }

void TF_Usuario::Consulta() {
  static const char* kBase =
      "SELECT tusuario.Controle, tusuario.Nome, tusuario.Papel, tusuario.Ativo, tusuario.BiometriaDedo,"
      " tpapel.Nome AS NomePapel, tpapel.Descricao, tpapel.AcessoCompleto"
      " FROM tusuario LEFT JOIN tpapel ON tusuario.Papel = tpapel.Controle WHERE ";
  // The index follows the field list given to the base class in the constructor: 1 Controle, 2
  // Usuario, 3 Papel, with 0 searching all three. Both lists must change together. The LEFT JOIN
  // keeps users whose role no longer exists in tpapel.
  const int campo = ComboBoxCampos->currentIndex();
  const char* onde = campo == 1   ? "tusuario.Controle LIKE :pP"
                     : campo == 2 ? "tusuario.Nome LIKE :pP"
                     : campo == 3 ? "tpapel.Nome LIKE :pP"
                                  : "(tusuario.Controle LIKE :pP OR tusuario.Nome LIKE :pP OR tpapel.Nome LIKE :pP)";
  auto r = conn_.query(std::string(kBase) + onde + " ORDER BY tusuario.Nome", {{"pP", padrao()}});
  preencheGrade(r, {"Controle", "Usuario", "Biometria", "Papel", "Descrição", "Acesso Completo"},
                {"Controle", "Nome", "BiometriaDedo", "NomePapel", "Descricao", "AcessoCompleto"});
  // Column 2 is Biometria in the header list above.
  for (int i = 0; i < DBGrid1->rowCount(); ++i)
    if (auto* it = DBGrid1->item(i, 2)) it->setTextAlignment(Qt::AlignCenter);
}

// Offers only active roles, for which Ativo is NULL. The blank first entry carries -1, which
// Salvar refuses as a role. It is added before the query, so index 0 exists even if the query
// throws.
void TF_Usuario::carregaPapeis() {
  DBPapel->clear();
  DBPapel->addItem(QString(), -1);
  auto r = conn_.query("SELECT Controle, Nome, AcessoCompleto FROM tpapel WHERE Ativo IS NULL ORDER BY Nome");
  for (const auto& p : r)
    DBPapel->addItem(QString::fromStdString(p["Nome"].asString()), QVariant::fromValue<qlonglong>(p["Controle"].asInt()));
}

// Brings the edit page to the state of a new, active user. carrega starts from here too, so
// nothing of the previous record, its typed password or its fingerprint is carried into the next
// one.
void TF_Usuario::limpaEdicao() {
  editando_ = 0;
  EditControle->clear();
  EditNome->clear();
  EditSenha->clear();
  EditCelular->clear();
  Biometria.dedo = 0;
  Biometria.digital.clear();
  Biometria.idbio.clear();
  mostraImagem(false);
  {
    // The signal is blocked so that ativoAlterado does not run for a change made by the program;
    // the panel is set explicitly right after.
    const QSignalBlocker b(CheckBoxAtivo);
    CheckBoxAtivo->setChecked(true);
  }
  habilitaPainel(true, CheckBoxAtivo);
  try {
    carregaPapeis();
  } catch (const std::exception& e) {
    ui::showError("consultar papeis", e.what());
  }
  DBPapel->setCurrentIndex(0);
}

// A role that is not found counts as one without full access. This includes PapelLogado while it
// is still 0, unless tpapel has a row 0.
bool TF_Usuario::papelCompleto(std::int64_t papel) {
  auto r = conn_.query("SELECT AcessoCompleto FROM tpapel WHERE Controle = :pC", {{"pC", papel}});
  return !r.empty() && r[0]["AcessoCompleto"].asString() == "S";
}

// Fills the edit page from the database and answers false if the row is gone, leaving the page
// cleared and editando_ at 0. The password is not read: EditSenha stays empty, and Salvar takes an
// empty field as "keep the stored one".
bool TF_Usuario::carrega(std::int64_t controle) {
  limpaEdicao();
  auto r = conn_.query(
      "SELECT Controle, Nome, Papel, Ativo, Celular, BiometriaDedo, BiometriaDigital, BiometriaDigitalIDBio "
      "FROM tusuario WHERE Controle = :pC",
      {{"pC", controle}});
  if (r.empty()) {
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  const auto& u = r[0];
  editando_ = controle;
  EditControle->setText(QString::number(controle));
  EditControle->setEnabled(false);
  EditNome->setText(QString::fromStdString(u["Nome"].asString()));
  EditCelular->setText(mascaraCelular(QString::fromStdString(u["Celular"].asString())));
  // The values of both reader kinds are loaded whatever reader this workstation has, because
  // Salvar writes both back; loading only one would erase the other. The picture turns on only for
  // a fingerprint that the local reader kind can use.
  if (!u["BiometriaDedo"].isNull()) {
    Biometria.dedo = static_cast<int>(u["BiometriaDedo"].asInt());
    Biometria.digital = u["BiometriaDigital"].asString();
    if (leitor_ == "DigitalPersona" && Biometria.dedo > 0) mostraImagem(true);
  }
  if (!u["BiometriaDigitalIDBio"].isNull()) {
    Biometria.idbio = u["BiometriaDigitalIDBio"].asString();
    if (leitor_ == "IDBio") mostraImagem(true);
  }
  // A role that is inactive or deleted is not in the list, so findData gives -1 and the blank
  // entry is chosen. Salvar then insists on a new role before the record can be saved.
  const int i = DBPapel->findData(QVariant::fromValue<qlonglong>(u["Papel"].asInt()));
  DBPapel->setCurrentIndex(i >= 0 ? i : 0);
  const bool ativo = u["Ativo"].asString() != "N";
  {
    const QSignalBlocker b(CheckBoxAtivo);
    CheckBoxAtivo->setChecked(ativo);
  }
  habilitaPainel(ativo, CheckBoxAtivo);
  // Repeated after habilitaPainel, which works on the panel that holds this field: the key of an
  // existing record must stay locked.
  EditControle->setEnabled(false);
  return true;
}

// True means refused, with the message already shown. A missing user gives false here and is left
// for carrega to report. The role is read from the database rather than from the edit page, which
// is not filled yet when the verification runs.
bool TF_Usuario::administradorDeOutro(std::int64_t controle, const char* recusa) {
  auto papel = conn_.query("SELECT Papel FROM tusuario WHERE Controle = :pC", {{"pC", controle}});
  if (papel.empty() || !papelCompleto(papel[0]["Papel"].asInt()) || papelCompleto(PapelLogado)) return false;
  erro(recusa);
  return true;
}

void TF_Usuario::Inserir() {
  if (!VerificaPermissao(conn_, "Botao Inserir", kForm)) return;
  setEstado("Inserindo");
  limpaEdicao();
  EditControle->setEnabled(true);
  PanelPrincipal->setEnabled(true);
  PageControl->setCurrentWidget(PaginaEdits);
  EditNome->setFocus();
}

void TF_Usuario::Alterar() {
  if (!VerificaPermissao(conn_, "Botao Alterar", kForm)) return;
  const std::int64_t c = selecionado();
  // The conditions are tried from left to right and the first refusal stops the rest, so the
  // administrator check is reached only for a record that podeMexer accepts.
  if (!abreRegistro(
          c, "Alterando", "A", "alterar cadastro de Usuario", true,
          [&] {
            return !exclusivoVorlen() && podeMexer(c) &&
                   !administradorDeOutro(c, "Somente um administrador pode alterar outro administrador.");
          },
          [&] { return carrega(c); }))
    return;
  confirmaAlteracao(c,
                    "Atenção leia como funciona a Alteração de um Usuario.\n\n- Não existe aviso relevante para esta "
                    "operação.\n\nConfirma a alteração do registro?",
                    EditNome, CheckBoxAtivo, "liberar cadastro de Usuario");
}

void TF_Usuario::Excluir() {
  if (!VerificaPermissao(conn_, "Botao Excluir", kForm)) return;
  const std::int64_t c = selecionado();
  // Answers true when the deletion may go on. The logged-in user cannot delete their own account,
  // and a user still referred to elsewhere is kept so that those records do not lose their link.
  const auto verifica = [&] {
    if (exclusivoVorlen()) return false;
    // Staff, salespeople and mechanics refer to users; a database without one of those
    // registries has nothing there that refers to this user.
    bool ligado = false;
    // The table's existence is tested before the query, since selecting from an absent table would
    // fail. Once one reference is found the remaining tables are not queried.
    for (const char* t : {"tfunc", "tvend", "tmec"})
      ligado = ligado || (schema::tableExists(conn_, t) &&
                          !conn_.query(std::string("SELECT Controle FROM ") + t + " WHERE Usuario = :pC LIMIT 1",
                                       {{"pC", c}})
                               .empty());
    if (ligado) {
      ui::showMessage(
          ui::errorText("excluir o Usuario",
                        "este Usuario não pode ser excluido, pois existem outros registros relacionados a ele "
                        "lancados no sistema.",
                        "Solução: Verifique o Cadastro de Funcionario, Cadastro de Vendedor, Cadastro de "
                        "Mecanico.\n\nDica: Voce pode marcar este usuario como Inativo para que ele não apareca "
                        "mais nas listas de usuarios fora daqui, fazendo isso o historico dele sera mantido e "
                        "podera ser consultado sempre que quiser."),
          ui::Icon::Exclamation);
      return false;
    }
    if (!podeMexer(c)) return false;
    if (c == UsuarioLogado) {
      erro("Não pode excluir o Usuario com o qual voce esta logado.");
      return false;
    }
    return !administradorDeOutro(c, "Somente um administrador pode excluir outro administrador.");
  };
  if (!abreRegistro(c, "Excluindo", "E", "excluir o Usuario", false, verifica, [&] { return carrega(c); })) return;
  const bool confirmado =
      ui::confirm("Atenção leia como funciona a Exclusão de um Usuario.\n\n- Não existe aviso relevante para esta "
                  "operação.\n\nConfirma a exclusão do registro?");
  concluiExclusao(
      c, confirmado,
      [&] {
        conn_.execute("DELETE FROM tusuario WHERE Controle = :pC", {{"pC", c}});
      },
      "Erro de excessão, não foi possivel excluir o registro em tusuario.", "liberar cadastro de Usuario");
}

void TF_Usuario::Visualizar() {
  // Pressing the button again while a record is shown closes it and returns to the list, without
  // asking for the permission a second time.
  if (Estado() == "Visualizando") {
    limpaEdicao();
    voltaLista(false);
    return;
  }
  if (!VerificaPermissao(conn_, "Botao Visualizar", kForm)) return;
  const std::int64_t c = selecionado();
  // Viewing verifies only that the record exists; the administrator check made for changing and
  // deleting is not made here.
  abreRegistro(c, "Visualizando", nullptr, "visualizar cadastro de Usuario", false, [&] { return registroExiste(c); },
               [&] { return carrega(c); });
}

// Works in two stages: the first checks the fields and stops at the first problem with the focus
// on the field concerned, the second writes. Neither a refusal nor a database error clears the
// page, so what was typed can be corrected and saved again.
void TF_Usuario::Salvar() {
  const bool inserindo = Estado() == "Inserindo";
  if (!inserindo && Estado() != "Alterando") return;
  const std::string nome = EditNome->text().toStdString();
  const QString controleTxt = EditControle->text();
  const std::int64_t papel = DBPapel->currentData().toLongLong();
  try {
    if (EditNome->text().isEmpty()) {
      erro("Nome inválido, tente novamente.");
      EditNome->setFocus();
      return;
    }
    // Only a typed key is checked. The field holds at most eleven digits, which fit in the 64-bit
    // number.
    if (inserindo && !controleTxt.isEmpty() &&
        !conn_.query("SELECT Controle FROM tusuario WHERE Controle = :pC", {{"pC", controleTxt.toLongLong()}})
             .empty()) {
      erro("Já existe um Usuario cadastrado com este Controle, digite outro controle ou deixe em branco para que o "
           "Sistema defina um para você.");
      EditControle->clear();
      EditControle->setFocus();
      return;
    }
    if (EditNome->text().size() < 3 || EditNome->text().size() > 50) {
      erro("Nome deve conter entre 3 e 50 digitos.");
      EditNome->setFocus();
      return;
    }
    // When changing, the record itself is left out, or keeping its own name would count as a
    // duplicate. When inserting, -1 stands in its place and excludes no row, as typed keys have
    // digits only.
    if (!conn_.query("SELECT Controle FROM tusuario WHERE Nome = :pN AND Controle <> :pC",
                     {{"pN", nome}, {"pC", inserindo ? std::int64_t{-1} : editando_}})
             .empty()) {
      erro("Já existe um usuario cadastrado exatamente com este Nome.");
      EditNome->setFocus();
      return;
    }
    bool temSenhaGravada = false;
    if (!inserindo)
      temSenhaGravada = !conn_.query("SELECT Controle FROM tusuario WHERE Controle = :pC AND Senha IS NOT NULL",
                                     {{"pC", editando_}})
                             .empty();
    // A user needs some way to log in. An empty password field is accepted if a finger is
    // registered on the page or, when changing, if the database already holds a password.
    if (EditSenha->text().isEmpty() && Biometria.dedo == 0 && !temSenhaGravada) {
      erro("Senha inválida, tente novamente.");
      EditSenha->setFocus();
      return;
    }
    if (papel < 1) {
      erro("Papel inválido, tente novamente.");
      DBPapel->setFocus();
      DBPapel->showPopup();
      return;
    }
    // administradorDeOutro looked at the stored role; this looks at the one now chosen. Without
    // it, a role of limited access could open an ordinary user and raise it to full access.
    if (papelCompleto(papel) && !papelCompleto(PapelLogado)) {
      erro("Somente um administrador pode cadastrar outro administrador.");
      DBPapel->setCurrentIndex(0);
      DBPapel->setFocus();
      return;
    }
  } catch (const std::exception& e) {
    ui::showError(inserindo ? "inserir cadastro de Usuario" : "atualizar cadastro de Usuario", e.what());
    return;
  }

  // Finger number and template are stored as a pair or both as NULL, so a number without a
  // template is not kept.
  const bool temDigital = Biometria.dedo > 0 && !Biometria.digital.empty();
  db::Params p{{"pNome", nome},
               {"pDedo", temDigital ? db::Param(std::int64_t{Biometria.dedo}) : db::Param(nullptr)},
               {"pDigital", temDigital ? db::Param(Biometria.digital) : db::Param(nullptr)},
               {"pIDBio", nuloSeVazio(Biometria.idbio)},
               {"pCelular", nuloSeVazio(soDigitos(EditCelular->text()).toStdString())},
               {"pPapel", papel},
               {"pAtivo", CheckBoxAtivo->isChecked() ? db::Param(nullptr) : db::Param(std::string("N"))}};
  // With an IDBio template the finger number is written as 0 instead of NULL. When the record is
  // loaded again, 0 does not turn on the DigitalPersona picture, which needs a number above 0.
  if (!Biometria.idbio.empty()) p.set("pDedo", std::int64_t{0});
  const bool senhaDigitada = !EditSenha->text().isEmpty();
  if (senhaDigitada) p.set("pSenha", acesso::HashSenha(EditSenha->text().toStdString()));
  try {
    if (inserindo) {
      std::string cols = "Nome, Senha, BiometriaDedo, BiometriaDigital, BiometriaDigitalIDBio, Celular, Papel, Ativo";
      std::string vals = ":pNome, :pSenha, :pDedo, :pDigital, :pIDBio, :pCelular, :pPapel, :pAtivo";
      // The INSERT names the Senha column in every case, so the parameter must be bound even
      // without a password; NULL then marks an account that cannot log in by typing, since the
      // login skips such rows.
      if (!senhaDigitada) p.set("pSenha", nullptr);
      // With the field blank the column is left out of the statement and the database numbers the
      // row.
      if (!controleTxt.isEmpty()) {
        cols += ", Controle";
        vals += ", :pControle";
        p.set("pControle", controleTxt.toLongLong());
      }
      conn_.execute("INSERT INTO tusuario (" + cols + ") VALUES (" + vals + ")", p);
    } else {
      // The key comes from editando_ and not from the screen field, so the update goes to the
      // record that was loaded.
      p.set("pControle", editando_);
      // With nothing typed the stored password stays as it is.
      conn_.execute(std::string("UPDATE tusuario SET Nome = :pNome, ") + (senhaDigitada ? "Senha = :pSenha, " : "") +
                        "BiometriaDedo = :pDedo, BiometriaDigital = :pDigital, BiometriaDigitalIDBio = :pIDBio, "
                        "Celular = :pCelular, Papel = :pPapel, Ativo = :pAtivo WHERE Controle = :pControle",
                    p);
    }
  } catch (const std::exception& e) {
    ui::showError(inserindo ? "inserir cadastro de Usuario" : "atualizar cadastro de Usuario", e.what());
    return;
  }
  salvo(inserindo, editando_, "liberar cadastro de Usuario");
}

void TF_Usuario::Cancelar() { cancela(editando_, "liberar cadastro de Usuario"); }

void TF_Usuario::Imprimir() {
  if (!VerificaPermissao(conn_, "Botao Imprimir", kForm)) return;
  auto grade = listagemParaImprimir();
  if (!grade) return;
  // Report columns, in the report's order.
  acesso::Listagem l{"TF_RUsuario", "Listagem de Usuarios",
                     {"Controle", "Usuario", "Descrição", "Papel", "Biometria", "Acesso completo"}, {}};
  // The grid has Papel in column 3 and Descrição in column 4, with Biometria in column 2, while
  // the report wants them as 4, 3, 2. A change of the columns in Consulta must be followed here.
  for (const auto& g : grade->linhas) l.linhas.push_back({g[0], g[1], g[4], g[3], g[2], g[5]});
  acesso::ImprimeListagem()(l);
}

void TF_Usuario::Exportar() {
  if (!VerificaPermissao(conn_, "Botao Exportar", kForm)) return;
  exporta("TF_Usuario", true);
}

// Does nothing unless a record is being inserted or changed and its panel is enabled. The middle
// branch takes a workstation without a reader kind and also "DigitalPersona" with its service
// stopped; only "IDBio" reaches the last one.
void TF_Usuario::abreBiometria() {
  if (!PanelPrincipal->isEnabled() || (Estado() != "Inserindo" && Estado() != "Alterando")) return;
  if (leitor_ == "DigitalPersona" && devices::fingerprintReader().serviceAvailable()) {
    auto* t = new TF_BiometriaDigital(Biometria, this);
    if (Biometria.dedo > 0) t->Dedo = Biometria.dedo;
    t->exec();
  } else if (leitor_ != "IDBio") {
    ui::showMessage("Ação: Tentativa de cadastrar digital.\n\nAviso: o serviço DpHost não esta rodando ou voce não "
                    "tem um leitor biometrico ou o arquivo Vorlen.ini não esta configurado corretamente.\n\n"
                    "Solução: Entre em contato com o suporte e informe a mensagem de aviso completa.",
                    ui::Icon::Exclamation);
  } else {
    auto* t = new TF_BioDigitalIDBio(Biometria, this);
    if (!Biometria.idbio.empty()) t->mostraImagem(true);
    t->exec();
  }
}

void TF_Usuario::ativoAlterado(bool marcado) {
  // The test against 0 matters because editando_ is 0 for a new user and UsuarioLogado is 0 before
  // a login; the two would otherwise match. The tick is put back with signals blocked, so this
  // method is not entered again.
  if (!marcado && editando_ != 0 && editando_ == UsuarioLogado) {
    erro("Não pode desabilitar o Usuario com o qual voce esta logado.");
    const QSignalBlocker b(CheckBoxAtivo);
    CheckBoxAtivo->setChecked(true);
    return;
  }
  habilitaPainel(marcado, CheckBoxAtivo);
  // Set after habilitaPainel so that ticking the box does not unlock the key of an existing
  // record.
  EditControle->setEnabled(marcado && Estado() == "Inserindo");
}
