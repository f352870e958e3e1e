/*
 * Lists prospects on the registry template, lets the logged user claim one that has no owner, and
 * edits a prospect's status and active flag. Consulta keeps the rows in lista_, in the same order
 * as the grid, and trataBotoesProprios reads the current row there to decide which buttons to
 * offer. Alterar and Visualizar first check that the row still exists, then hand carrega to the
 * template to fill the form. Salvar acts only in the "Alterando" state and passes just the status
 * and the flag to the database; the other fields are checked on leaving but not written.
 */
#include "registry/customers/contratos/FProspecto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include "access/Logado.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/ui/datas.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/customers/contratos/Prospecto.h"
#include "registry/staff/TelaPessoa.h"
#include "screens/TelaComum.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
std::string txt(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }
// Passed by Alterar, Salvar and Cancelar alike, so the template gets the same text when an edit
// starts and when it ends.
const char* kLiberar = "liberar cadastro de Prospecto";
const char* kSolucao = "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
const char* kSumiu = "Este registro não foi encontrado no banco de dados.";

}  // namespace

TF_Prospecto::TF_Prospecto(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de Prospecto",
                     [] {
                       // Called on the spot to build the field list as a base constructor
                       // argument. It runs before the base and the members exist, so it must not
                       // use this.
                       QStringList l;
                       for (const char* c : contratos::kCamposProspecto) l << QString::fromUtf8(c);
                       return l;
                     }(),
                     parent) {
  setObjectName("F_Prospecto");
  defineLimpaFiltroAoTrocarCampo(true);
  // textEdited reports typing only, so the setText below does not call this handler again. setText
  // moves the cursor to the end, hence the saved position: typing "b" inside "AC" gives "AbC" with
  // the cursor at 2, and it is still at 2 after the change to "ABC".
  connect(EditCriterioRapido, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t != t.toUpper()) {
      const int p = EditCriterioRapido->cursorPosition();
      EditCriterioRapido->setText(t.toUpper());
      EditCriterioRapido->setCursorPosition(p);
    }
  });
  auto* P = PanelPrincipal;
  const auto edit = [P](const char* nome, int max, const char* filtro = nullptr) {
    return acesso::EditLimitado(P, nome, max, filtro);
  };
  CheckBoxAtivo = new QCheckBox("Ativo", P);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  // The key is only displayed. It stays disabled here and Alterar disables it again after the form
  // has been opened for editing.
  EditControle = edit("EditControle", 11, "[0-9]*");
  EditControle->setEnabled(false);
  // Eighteen characters fit a fully punctuated CNPJ: 14 digits plus two dots, a slash and a dash.
  // A CPF with its mask takes 14.
  EditCpfCnpj = edit("EditCpfCnpj", 18, "[0-9./-]*");
  EditRgInscEst = edit("EditRgInscEst", 20, "[0-9]*");
  EditNome = edit("EditNome", 80);
  EditNomeFantasia = edit("EditNomeFantasia", 80);
  // ui::DataVazia() is the date that stands for "no date"; limpaEdicao and carrega use the same
  // value.
  EditDataAbertura = new QDateEdit(ui::DataVazia(), P);
  EditDataAbertura->setObjectName("EditDataAbertura");
  ui::PermiteDataVazia(EditDataAbertura);
  RGSimplesNacional = new QComboBox(P);
  RGSimplesNacional->setObjectName("RGSimplesNacional");
  RGSimplesNacional->addItems({"SIM", "NAO"});
  EditEndereco = edit("EditEndereco", 80);
  EditNumero = edit("EditNumero", 5, "[0-9]*");
  EditCompl = edit("EditCompl", 30);
  EditBairro = edit("EditBairro", 40);
  EditCidade = edit("EditCidade", 40);
  EditEstado = edit("EditEstado", 2);
  EditCodMunicipio = edit("EditCodMunicipio", 7, "[0-9]*");
  // The dash is optional, so both 01310100 and 01310-100 can be typed; nine characters cover the
  // longer form.
  EditCep = edit("EditCep", 9, "[0-9]{0,5}-?[0-9]{0,3}");
  // The three arrays run in parallel: position i gives the object names of e-mail and telephone
  // i+1 and the telephone's length limit, 13 for the first two and 15 for the rest.
  const char* emails[] = {"EditEmail", "EditEmail2", "EditEmail3", "EditEmail4", "EditEmail5"};
  const char* fones[] = {"EditTelefone", "EditTelefone2", "EditTelefone3", "EditTelefone4", "EditTelefone5"};
  const int larguras[] = {13, 13, 15, 15, 15};
  for (int i = 0; i < 5; ++i) {
    EditEmail[i] = edit(emails[i], 50);
    EditTelefone[i] = edit(fones[i], larguras[i]);
  }
  EditNatureza = edit("EditNatureza", 15);
  CBStatus = new QComboBox(P);
  CBStatus->setObjectName("CBStatus");
  // The entries are the status texts themselves. carrega finds the stored status by its text and
  // Salvar passes the chosen text on, so changing a label here also changes what is matched and
  // saved.
  for (const char* s : contratos::kStatusProspecto) CBStatus->addItem(QString::fromUtf8(s));

  SBCpfCnpj = new QPushButton("...", P);
  SBCpfCnpj->setObjectName("SBCpfCnpj");
  SBCep = new QPushButton("...", P);
  SBCep->setObjectName("SBCep");
  SBCep->setToolTip("Consulta o CEP e ou Endereço na base dos correios");
  connect(SBCpfCnpj, &QPushButton::clicked, this, [this] { SBCpfCnpjClick(); });
  connect(SBCep, &QPushButton::clicked, this, [this] {
    equipe::AbreConsultaCep(this, EditCep->text(), EditEndereco->text(), EditCidade->text(), EditEstado->text());
  });
  // The layout is returned without a parent; addRow on the form layout takes ownership of it.
  const auto comBotao = [](QWidget* campo, QPushButton* b) {
    auto* h = new QHBoxLayout;
    h->addWidget(campo, 1);
    h->addWidget(b);
    return h;
  };

  auto* g = new QGridLayout(P);
  auto* esq = new QFormLayout;
  esq->addRow(CheckBoxAtivo);
  esq->addRow("Controle", EditControle);
  esq->addRow("CNPJ", comBotao(EditCpfCnpj, SBCpfCnpj));
  esq->addRow("Insc. Est.", EditRgInscEst);
  esq->addRow("Razão Social", EditNome);
  esq->addRow("Nome Fantasia", EditNomeFantasia);
  esq->addRow("Data Abertura", EditDataAbertura);
  esq->addRow("Simples Nacional", RGSimplesNacional);
  esq->addRow("Endereço", EditEndereco);
  esq->addRow("Numero", EditNumero);
  esq->addRow("Compl.", EditCompl);
  esq->addRow("Bairro", EditBairro);
  esq->addRow("Cidade", EditCidade);
  esq->addRow("UF", EditEstado);
  esq->addRow("Codigo Municipio", EditCodMunicipio);
  esq->addRow("CEP", comBotao(EditCep, SBCep));
  auto* dir = new QFormLayout;
  const char* rotE[] = {"E-mail", "E-mail 2", "E-mail 3", "E-mail 4", "E-mail 5"};
  const char* rotT[] = {"Telefone", "Telefone 2", "Telefone 3", "Telefone 4", "Telefone 5"};
  for (int i = 0; i < 5; ++i) dir->addRow(rotE[i], EditEmail[i]);
  for (int i = 0; i < 5; ++i) dir->addRow(rotT[i], EditTelefone[i]);
  dir->addRow("Natureza", EditNatureza);
  dir->addRow("Status", CBStatus);
  g->addLayout(esq, 0, 0);
  g->addLayout(dir, 0, 1);

  // The extra buttons join the panel that holds BotaoSair, which must already have a layout.
  // Turning autoDefault off keeps Enter in a field from pressing them in a dialog.
  const auto botao = [this](const char* nome, const char* texto) {
    auto* b = new QPushButton(texto, BotaoSair->parentWidget());
    b->setObjectName(nome);
    b->setAutoDefault(false);
    BotaoSair->parentWidget()->layout()->addWidget(b);
    return b;
  };
  BotaoUsuario = botao("BotaoUsuario", "Vou Ligar");
  BotaoMapa = botao("BotaoMapa", "&Google Maps");
  connect(BotaoUsuario, &QPushButton::clicked, this, [this] { BotaoUsuarioClick(); });
  connect(BotaoMapa, &QPushButton::clicked, this, [this] { permite("Botao Mapa"); });
  // The claim button depends on the owner of the current row, so it has to be worked out again
  // whenever the selection moves.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { trataBotoesProprios(); });
  ligaCheckBoxAtivo(CheckBoxAtivo);
  // Qt runs slots in the order they were connected. Coming after ligaCheckBoxAtivo, this one has
  // the last word over handlers connected there, and the status stays editable whichever way the
  // box is ticked.
  connect(CheckBoxAtivo, &QCheckBox::toggled, this, [this] { CBStatus->setEnabled(true); });
  // Called last because it connects to the edit fields, which must all exist by then.
  ligaSaidas();
}

// The checks of leaving a field while altering; their values are not stored.
void TF_Prospecto::ligaSaidas() {
  // Wraps a check so that it runs only while altering; leaving a field while browsing or viewing
  // does nothing. editingFinished comes on Enter as well as on loss of focus. The action is copied
  // into the slot, since it must outlive this function.
  const auto saida = [this](QLineEdit* e, auto acao) {
    connect(e, &QLineEdit::editingFinished, this, [this, acao] {
      if (Estado() == "Alterando") acao();
    });
  };
  saida(EditCpfCnpj, [this] {
    // The length without the mask decides the check: 11 digits are tested as a CPF, 14 as a CNPJ,
    // and an empty field passes. "123.456.789-0" leaves 10 digits and gets the general message.
    // The text is kept for correction, unlike the CEP and municipality code, which are cleared.
    const std::string d = lib::RemoveMascara(txt(EditCpfCnpj));
    const char* m = nullptr;
    if (d.size() == 11 && !lib::ValidaCPF(d)) m = "CPF inválido, tente novamente.";
    else if (d.size() == 14 && !lib::ValidaCNPJ(d)) m = "CNPJ inválido, tente novamente.";
    else if (!d.empty() && d.size() != 11 && d.size() != 14) m = "CPF ou CNPJ inválido, tente novamente.";
    if (m) {
      erro(m);
      EditCpfCnpj->setFocus();
    }
  });
  saida(EditCep, [this] {
    // Text that does not come to exactly 8 digits is wiped: "01310-10" has 7 and is cleared, while
    // an empty field is accepted.
    const std::string d = lib::ExtraiNumeros(txt(EditCep));
    if (!txt(EditCep).empty() && d.size() != 8) {
      erro("Cep inválido, tente novamente.");
      EditCep->clear();
      EditCep->setFocus();
    }
  });
  saida(EditCodMunicipio, [this] {
    const std::string d = lib::ExtraiNumeros(txt(EditCodMunicipio));
    if (!txt(EditCodMunicipio).empty() && d.size() != 7) {
      erro("Codigo do municipio inválido, tente novamente.");
      EditCodMunicipio->clear();
      EditCodMunicipio->setFocus();
    }
  });
  // The lookup needs both city and state, so leaving either one tries it; the attempt ends quietly
  // while the other is still blank.
  for (QLineEdit* e : {EditCidade, EditEstado}) saida(e, [this] { municipioSaiu(); });
  // Only the first two addresses are validated. The pointer is captured by value because the loop
  // variable is gone by the time the slot runs.
  for (QLineEdit* e : {EditEmail[0], EditEmail[1]})
    saida(e, [e] {
      if (!txt(e).empty() && !lib::ValidaEmail(txt(e))) {
        erro("E-mail inválido, tente novamente.");
        e->setFocus();
      }
    });
}

void TF_Prospecto::municipioSaiu() {
  if (txt(EditCidade).empty() || txt(EditEstado).empty()) return;
  // A code that already has 7 digits is kept, so the lookup only fills a missing or incomplete
  // one. To have it looked up again, the code must be cleared first.
  if (lib::ExtraiNumeros(txt(EditCodMunicipio)).size() == 7) return;
  try {
    const std::string codigo = equipe::ConsultaCodigoMunicipio(txt(EditCidade), txt(EditEstado));
    // An empty answer leaves the field as it was. Exceptions are caught here because this runs
    // from Qt signal handlers, which must not let them escape into the event loop.
    if (!codigo.empty()) EditCodMunicipio->setText(str(codigo));
  } catch (const std::exception& e) {
    erro(e.what());
  }
}

void TF_Prospecto::SBCpfCnpjClick() {
  const std::string d = lib::RemoveMascara(txt(EditCpfCnpj));
  // The digit count chooses the screen: 11 opens the CPF lookup and 14 the CNPJ lookup. Any other
  // length, an empty field included, stops here.
  if (d.size() != 11 && d.size() != 14) {
    ui::showMessage("Digite o CPF ou CNPJ primeiro", ui::Icon::Exclamation);
    return EditCpfCnpj->setFocus();
  }
  EditCpfCnpj->setText(str(d.size() == 11 ? lib::MascaraCPF(d) : lib::MascaraCNPJ(d)));
  if (QWidget* w = ui::createScreen(d.size() == 11 ? "TF_ConsultaCPF" : "TF_ConsultaCNPJ", this)) {
    // Both lookup screens are given the masked document through a child named "EditCNPJ", the CPF
    // one too. A screen without such a field simply opens without it.
    if (auto* e = w->findChild<QLineEdit*>("EditCNPJ")) e->setText(EditCpfCnpj->text());
    if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->exec();
    // The screen is freed here once its modal loop ends, so it must not also delete itself on
    // closing.
    delete w;
  }
  if (d.size() == 11) return;
  // Called directly, so the "Alterando" test made for field exits does not apply. It can complete
  // the municipality code when city and state are filled, and only after a CNPJ lookup, since the
  // CPF case has already returned.
  municipioSaiu();
  if (!txt(EditRgInscEst).empty()) EditEmail[0]->setFocus();
}

void TF_Prospecto::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

void TF_Prospecto::Consulta() {
  // The search field is passed as its position in the combo, not as a name, so that order has to
  // agree with what ConsultaProspectos expects. lista_ is replaced before the grid is filled,
  // because row changes during the filling make trataBotoesProprios read it.
  lista_ = contratos::ConsultaProspectos(conn_, ComboBoxCampos->currentIndex(), EditCriterioRapido->text().toStdString());
  // Headings and column names are matched by position, 20 of each; adding or moving one means
  // doing the same in the other list.
  preencheGrade(lista_,
                {"Controle", "Usuario", "Status", "Cidade", "CEP", "Razão Social", "Nome Fantasia", "CPF - CNPJ", "SN",
                 "Data Abertura", "Telefone 1", "Telefone 2", "Telefone 3", "Telefone 4", "Telefone 5", "Email 1",
                 "Email 2", "Email 3", "Email 4", "Email 5"},
                {"Controle", "NomeUsuario", "Status", "Cidade", "CEP", "RazaoSocial", "NomeFantasia", "CNPJ",
                 "SimplesNacional", "DataAbertura", "EmpresaTelefone1", "EmpresaTelefone2", "EmpresaTelefone3",
                 "EmpresaTelefone4", "EmpresaTelefone5", "EmpresaEmail1", "EmpresaEmail2", "EmpresaEmail3",
                 "EmpresaEmail4", "EmpresaEmail5"},
                5);
}

// "Vou Ligar" only while the current prospect has no owner.
void TF_Prospecto::trataBotoesProprios() {
  const bool nav = Estado() == "Navegando";
  const int r = DBGrid1->currentRow();
  // The upper bound matters while the grid is being refilled: the current row may still be 40 from
  // the old list when the new one has only 3 rows.
  const bool linha = r >= 0 && r < static_cast<int>(lista_.size());
  BotaoUsuario->setVisible(nav && linha);
  // An owner key of 0 means the prospect is free. The test uses Usuario, while the grid shows
  // NomeUsuario.
  BotaoUsuario->setEnabled(linha && lista_[static_cast<std::size_t>(r)]["Usuario"].asInt() == 0);
  BotaoMapa->setVisible((nav && linha) || Estado() == "Visualizando");
}

void TF_Prospecto::BotaoUsuarioClick() {
  const std::int64_t k = selecionado();
  if (k <= 0) return;
  bool feita = false;
  try {
    // The button was enabled from rows read earlier, so another user may have claimed the prospect
    // since. The result of the call decides, and any value other than Feita is reported as already
    // taken.
    feita = contratos::ReivindicaProspecto(conn_, k, UsuarioLogado) == contratos::Reivindicacao::Feita;
  } catch (const std::exception& e) {
    return erro("Ação: Tentativa de definir usuario no prospecto.\r\rErro: " + std::string(e.what()) + kSolucao);
  }
  if (!feita) aviso("Prospecto ja esta em nome de outro usuario.");
  voltaLista(false);
  if (feita) ui::showMessage("Parabens registro alterado com sucesso.");
  EditCriterioRapido->setFocus();
}

void TF_Prospecto::limpaEdicao() {
  // The search is recursive and also finds the line edit inside the date field, so the date is set
  // after this loop, not before it.
  for (QLineEdit* e : PanelPrincipal->findChildren<QLineEdit*>()) e->clear();
  CheckBoxAtivo->setChecked(true);
  RGSimplesNacional->setCurrentIndex(-1);
  CBStatus->setCurrentIndex(-1);
  EditDataAbertura->setDate(ui::DataVazia());
}

bool TF_Prospecto::carrega(std::int64_t controle) {
  // Clearing first means that a record that is not found leaves an empty form, not the previous
  // prospect's data.
  limpaEdicao();
  const auto r = conn_.query("SELECT * FROM tprospecto WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  const auto& l = r[0];
  const auto s = [&](const char* c) { return str(l[c].asString()); };
  EditControle->setText(s("Controle"));
  const std::string cnpj = lib::RemoveMascara(l["CNPJ"].asString());
  // A 14-digit value gets the mask, so 12345678000195 shows as 12.345.678/0001-95. Any other
  // length is shown exactly as stored.
  EditCpfCnpj->setText(cnpj.size() == 14 ? str(lib::MascaraCNPJ(cnpj)) : s("CNPJ"));
  EditRgInscEst->setText(s("InscricaoEstadual"));
  EditNome->setText(s("RazaoSocial"));
  EditNomeFantasia->setText(s("NomeFantasia"));
  // The opening date is stored as text. Blank text or an impossible date such as 31/02/2020 does
  // not parse and becomes the empty date.
  const QDate abertura = QDate::fromString(s("DataAbertura"), "dd/MM/yyyy");
  EditDataAbertura->setDate(abertura.isValid() ? abertura : ui::DataVazia());
  const std::string sn = l["SimplesNacional"].asString();
  // The stored "NÃO" has a tilde and the combo's "NAO" does not, so a search by text would miss
  // it. The index is chosen by hand, and other values select nothing.
  RGSimplesNacional->setCurrentIndex(sn == "SIM" ? 0 : sn == "NÃO" ? 1 : -1);
  EditEndereco->setText(s("Endereco"));
  EditNumero->setText(s("Numero"));
  EditCompl->setText(s("Complemento"));
  EditBairro->setText(s("Bairro"));
  EditCidade->setText(s("Cidade"));
  EditEstado->setText(l["Estado"].asString() == "SAO PAULO" ? "SP" : "");
  const std::string cep = l["CEP"].asString();
  EditCep->setText(cep.size() == 8 ? str(lib::MascaraCEP(cep)) : QString());
  // The columns are numbered from 1 and the arrays from 0, so i = 0 reads EmpresaEmail1 and
  // EmpresaTelefone1.
  for (int i = 0; i < 5; ++i) {
    EditEmail[i]->setText(s(("EmpresaEmail" + std::to_string(i + 1)).c_str()));
    EditTelefone[i]->setText(s(("EmpresaTelefone" + std::to_string(i + 1)).c_str()));
  }
  EditNatureza->setText(s("Natureza"));
  // A stored status that is not in the list gives -1 and leaves the combo blank; saving in that
  // state passes an empty status.
  CBStatus->setCurrentIndex(CBStatus->findText(s("Status")));
  // Only "N" counts as inactive; a blank value loads as active.
  CheckBoxAtivo->setChecked(l["Ativo"].asString() != "N");
  // Set explicitly because toggled fires only when the tick changes: limpaEdicao has already
  // ticked the box, so loading an active prospect emits nothing.
  CBStatus->setEnabled(true);
  return true;
}

// These four replace the template's actions with the permission check alone; nothing is inserted,
// deleted, printed or exported from here.
void TF_Prospecto::Inserir() { permite("Botao Inserir"); }
void TF_Prospecto::Excluir() { permite("Botao Excluir"); }
void TF_Prospecto::Imprimir() { permite("Botao Imprimir"); }
void TF_Prospecto::Exportar() { permite("Botao Exportar"); }

void TF_Prospecto::Alterar() {
  const std::int64_t k = selecionado();
  if (!permite("Botao Alterar")) return;
  // The list may be older than the table, so the row is looked up again before the form opens. If
  // it is gone, the user is told and taken back to the list.
  if (k > 0 && conn_.query("SELECT 1 FROM tprospecto WHERE Controle = :pC", {{"pC", k}}).empty()) {
    aviso(kSumiu);
    return voltaLista(false);
  }
  const auto c = abreAlteracao("alterar cadastro de Prospecto", [this](std::int64_t x) { return carrega(x); });
  // No value means that the change was not opened, so the confirmation must not follow.
  if (!c) return;
  EditControle->setEnabled(false);
  confirmaAlteracao(*c, "Atenção leia como funciona a Alteração de um Prospecto.\r\rConfirma a alteração do registro?",
                    CBStatus, CheckBoxAtivo, kLiberar);
}

void TF_Prospecto::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  const std::int64_t k = selecionado();
  // The check applies only when coming from the list; in other states the request goes straight to
  // the template.
  if (Estado() == "Navegando" && k > 0 &&
      conn_.query("SELECT 1 FROM tprospecto WHERE Controle = :pC", {{"pC", k}}).empty()) {
    aviso(kSumiu);
    return voltaLista(false);
  }
  visualizaRegistro("visualizar cadastro de Prospecto", [this](std::int64_t x) { return carrega(x); });
}

void TF_Prospecto::Cancelar() { cancela(EmEdicao(), kLiberar); }

void TF_Prospecto::Salvar() {
  // Leaves at once outside an edit, so a save triggered in another state writes nothing.
  if (Estado() != "Alterando") return;
  const std::int64_t k = EmEdicao();
  try {
    // No selected status is passed as an empty string, because the combo has no current text to
    // send.
    contratos::GravaProspecto(conn_, k, CBStatus->currentIndex() < 0 ? "" : CBStatus->currentText().toStdString(),
                              CheckBoxAtivo->isChecked());
  } catch (const std::exception& e) {
    // Returning before salvo leaves the edit open after a failure, so the user can try again or
    // cancel.
    return erro("Ação: Tentativa de atualizar cadastro de Prospecto.\r\rErro: " + std::string(e.what()) + kSolucao);
  }
  salvo(false, k, kLiberar);
}
