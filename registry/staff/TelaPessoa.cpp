/*
 * Runs the shared part of the staff registry screens: list filters, live masks, checks on leaving
 * a field, and the postal code, municipality and company lookups. Leaving the postal code or
 * street starts consultaEndereco, whose answer arrives later and goes through preencheEndereco
 * into the fields, or into the lookup screen when several addresses match. The lookups share a
 * running number and a busy flag, so that only the newest answer counts. The filter and edit
 * widgets must exist before the methods that connect or fill them are called.
 */
#include "registry/staff/TelaPessoa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "screens/ConsultaSemBloqueio.h"
#include "screens/TelaComum.h"

namespace equipe {

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
// Trimmed, so the length checks built on it ignore spaces around the text.
std::string txt(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// Counts characters instead of UTF-8 bytes: "São" is 3 here, while its std::string has 4.
std::size_t letras(const QLineEdit* e) { return rtl::Utf8ToU32(txt(e)).size(); }

QComboBox* combo(QWidget* pai, const char* nome, const QStringList& itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  c->addItems(itens);
  return c;
}

// Two digits with a leading zero, "01" up to `ate`, the same form mostraAniversario writes into
// these combos.
QStringList numeros(int ate) {
  QStringList l;
  for (int i = 1; i <= ate; ++i) l << QString("%1").arg(i, 2, 10, QChar('0'));
  return l;
}

// The live masks: the digits typed so far laid out as (99)9999-9999, (99)9.9999-9999 or
// 99999-999, digits beyond the form dropped.
QString mascaraParcial(const QString& texto, const char* forma) {
  QString digitos;
  for (QChar ch : texto)
    if (ch.isDigit()) digitos += ch;
  QString out;
  int i = 0;
  // Stops as soon as the digits run out, so a separator appears only once a digit follows it: with
  // (99)9999-9999, "11" gives "(11" and "114" gives "(11)4". This lets backspace pass over the
  // separators instead of having them put back at once.
  for (const char* f = forma; *f && i < digitos.size(); ++f) out += (*f == '9') ? digitos[i++] : QChar(*f);
  return out;
}

void ligaMascara(QLineEdit* e, const char* forma) {
  // textEdited comes only from the user's typing, so text set by code is not laid out again and
  // must arrive already masked.
  QObject::connect(e, &QLineEdit::textEdited, e, [e, forma](const QString& t) {
    const QString m = mascaraParcial(t, forma);
    if (m != t) {
      // Keeps the textChanged of this setText from reaching listeners. The cursor goes to the end
      // only when the mask altered the text; otherwise it stays where the user was typing.
      const QSignalBlocker b(e);
      e->setText(m);
      e->setCursorPosition(static_cast<int>(m.size()));
    }
  });
}

QDate qdate(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }

// A street as the register gives it: its type and name and, unless it is a number range
// ("de 1 a 600", "até 200"), its complement.
std::string Rua(const lib::EnderecoCep& e) {
  std::string rua = e.tipoLogradouro.empty() ? e.logradouro : e.tipoLogradouro + " " + e.logradouro;
  // Two characters are enough to recognise a range and stop before the accent of "até": "de 1 a
  // 600" gives "DE", "até 200" gives "AT".
  const std::string inicio = lib::ConverteMaiuscula(rtl::Utf8Copy(e.complemento, 1, 2));
  if (!e.complemento.empty() && inicio != "DE" && inicio != "AT") rua += " " + e.complemento;
  return rua;
}

}  // namespace

// Compares city names without accents or case, so "sao paulo" finds "São Paulo", while the state
// must match exactly. With several matches the last one wins; with none the answer is empty.
std::string CodigoMunicipio(const std::vector<lib::MunicipioIBGE>& achados, const std::string& cidade,
                            const std::string& uf) {
  const auto normal = [](const std::string& s) { return lib::ConverteMaiuscula(lib::RemoveAcentos(s)); };
  std::string codigo;
  for (const auto& m : achados)
    if (m.uf == uf && normal(m.municipio) == normal(cidade)) codigo = m.codMunicipio;
  return codigo;
}

// Answers empty without searching when there is no lookup service or the city or state is missing.
// The search gets the city without accents. Its exceptions pass through to the caller, and
// municipioSaiu shows them.
std::string ConsultaCodigoMunicipio(const std::string& cidade, const std::string& uf) {
  auto* s = lib::ServicoConsultaCadastro();
  if (!s || cidade.empty() || uf.empty()) return {};
  return CodigoMunicipio(s->BuscaMunicipio(lib::RemoveAcentos(cidade), uf), cidade, uf);
}

void AbreConsultaCep(QWidget* tela, const QString& cep, const QString& endereco, const QString& cidade,
                     const QString& uf, const std::vector<lib::EnderecoCep>& achados) {
  // The postal-code lookup screen writes the chosen address into the caller by its name.
  auto* w = ui::createScreen("TF_ConsultaCEP", tela);
  if (!w) return;
  auto poe = [w](const char* nome, const QString& texto) {
    if (auto* e = w->findChild<QLineEdit*>(nome)) e->setText(texto);
  };
  // Only a complete masked code is passed on: 99999-999 has 9 characters.
  if (cep.size() == 9) poe("EditCEP", cep);
  poe("EditEndereco", endereco);
  poe("EditCidade", cidade);
  poe("EditEstado", uf);
  if (auto* lista = w->findChild<QTreeWidget*>("ListView1"))
    for (const auto& e : achados) {
      // Unlike Rua, this keeps number ranges in the text, since they are what tells two stretches
      // of the same street apart when choosing.
      std::string rua = e.tipoLogradouro + " " + e.logradouro;
      if (!e.complemento.empty()) rua += " " + e.complemento;
      new QTreeWidgetItem(lista, {str(lib::MascaraCEP(e.cep)), str(rua), str(e.bairro), str(e.municipio), str(e.uf),
                                  str(e.codigoIBGE)});
    }
  // exec() returns only when the dialog closes, so the screen can be deleted right after it.
  // Without the delete it would live on as a child of `tela` after every lookup.
  if (auto* d = qobject_cast<QDialog*>(w)) d->exec();
  delete w;
}

TelaPessoa::TelaPessoa(db::Connection& conn, const QString& titulo, const QStringList& campos, QWidget* parent)
    : CadastroPadrao(conn, titulo, campos, parent) {
  // The postal lookups' line, above the screen's status.
  LabelConsulta = new QLabel(this);
  LabelConsulta->setObjectName("LabelConsulta");
  LabelConsulta->setWordWrap(true);
  LabelConsulta->hide();
  // Inserting at the index of PanelStatus pushes the status down and leaves this line just above
  // it.
  if (auto* l = qobject_cast<QVBoxLayout*>(layout())) l->insertWidget(l->indexOf(PanelStatus), LabelConsulta);
}

bool TelaPessoa::editando() const { return Estado() == "Inserindo" || Estado() == "Alterando"; }
bool TelaPessoa::inserindo() const { return Estado() == "Inserindo"; }

// Builds the list filters and places them before whatever the quick filter panel already holds.
// The panel's layout must be a QHBoxLayout. The signals are connected last, so filling the combos
// does not run a query for each one.
void TelaPessoa::montaFiltrosPessoa(const QStringList& modos) {
  RGTipoPessoa = combo(PanelFiltroRapido, "RGTipoPessoa", {"T", "F", "J"});
  RGGeneroCons = combo(PanelFiltroRapido, "RGGeneroCons", {"T", "M", "F", "O"});
  ComboBoxMala = combo(PanelFiltroRapido, "ComboBoxMala", modos);
  PanelAniversario = new QWidget(PanelFiltroRapido);
  PanelAniversario->setObjectName("PanelAniversario");
  auto* an = new QHBoxLayout(PanelAniversario);
  an->setContentsMargins(0, 0, 0, 0);
  ComboBoxDiaI = combo(PanelAniversario, "ComboBoxDiaI", numeros(31));
  ComboBoxMesI = combo(PanelAniversario, "ComboBoxMesI", numeros(12));
  ComboBoxDiaF = combo(PanelAniversario, "ComboBoxDiaF", numeros(31));
  ComboBoxMesF = combo(PanelAniversario, "ComboBoxMesF", numeros(12));
  for (auto* c : {ComboBoxDiaI, ComboBoxMesI, ComboBoxDiaF, ComboBoxMesF}) c->setEditable(true);
  an->addWidget(new QLabel("Dia Inicial", PanelAniversario));
  an->addWidget(ComboBoxDiaI);
  an->addWidget(new QLabel("Mes Inicial", PanelAniversario));
  an->addWidget(ComboBoxMesI);
  an->addWidget(new QLabel("a", PanelAniversario));
  an->addWidget(new QLabel("Dia Final", PanelAniversario));
  an->addWidget(ComboBoxDiaF);
  an->addWidget(new QLabel("Mes Final", PanelAniversario));
  an->addWidget(ComboBoxMesF);
  PanelAniversario->hide();
  auto* lay = qobject_cast<QHBoxLayout*>(PanelFiltroRapido->layout());
  lay->insertWidget(0, new QLabel("Pessoa", PanelFiltroRapido));
  lay->insertWidget(1, RGTipoPessoa);
  lay->insertWidget(2, new QLabel("Genero", PanelFiltroRapido));
  lay->insertWidget(3, RGGeneroCons);
  auto* rotulo = new QLabel("Mala Direta:", PanelFiltroRapido);
  rotulo->setObjectName("LabelMalaDireta");
  lay->insertWidget(4, rotulo);
  lay->insertWidget(5, ComboBoxMala);
  lay->insertWidget(6, PanelAniversario);

  // In the first mode a filter change also empties the search text, with signals blocked so that
  // the clearing itself starts nothing, and returns the focus to it. The list is then queried
  // again unless the field chooser stands on its second item.
  const auto filtroClicado = [this] {
    if (ComboBoxMala->currentIndex() == 0) {
      const QSignalBlocker b(EditCriterioRapido);
      EditCriterioRapido->clear();
      EditCriterioRapido->setFocus();
    }
    if (ComboBoxCampos->currentIndex() != 1) consultar();
  };
  connect(RGTipoPessoa, &QComboBox::currentIndexChanged, this, filtroClicado);
  connect(RGGeneroCons, &QComboBox::currentIndexChanged, this, filtroClicado);
  connect(ComboBoxMala, &QComboBox::currentIndexChanged, this, [this] { modoAlterado(); });
  // activated fires only on a choice by the user, so the dates mostraAniversario sets do not start
  // a query.
  for (auto* c : {ComboBoxDiaI, ComboBoxMesI, ComboBoxDiaF, ComboBoxMesF})
    connect(c, &QComboBox::activated, this, [this] { consultar(); });
}

// Each time the panel is shown both ends go back to today: on 5 March the range becomes 05/03 to
// 05/03. Hiding it leaves the dates as they were.
void TelaPessoa::mostraAniversario(bool mostra) {
  PanelAniversario->setVisible(mostra);
  if (!mostra) return;
  const rtl::Date h = hoje();
  for (auto* c : {ComboBoxDiaI, ComboBoxDiaF}) c->setCurrentText(str(lib::CompletaZeros2(std::to_string(h.day))));
  for (auto* c : {ComboBoxMesI, ComboBoxMesF}) c->setCurrentText(str(lib::CompletaZeros2(std::to_string(h.month))));
}

void TelaPessoa::preencheGradePessoa(const db::Result& r) {
  preencheGrade(r,
                {"Controle", "Nome - Razão Social", "Apelido - Nome Fantasia", "CPF - CNPJ", "RG - Insc. Estadual",
                 "Telefone", "Telefone 2", "Celular", "Celular 2", "Data Cadastro"},
                {"Controle", "Nome", "NomeFantasia", "CpfCnpj", "RgInscEst", "Telefone", "Telefone2", "Celular",
                 "Celular2", "DataCadastro"},
                1);
  // The stored phones have no mask. Columns 5 and 6, counted from 0 in the headings above, are the
  // landlines and 7 and 8 the mobiles; reordering the headings means changing these numbers too.
  for (int i = 0; i < DBGrid1->rowCount(); ++i)
    for (int col = 5; col <= 8; ++col)
      if (auto* it = DBGrid1->item(i, col)) {
        const std::string s = it->text().toStdString();
        it->setText(str(col <= 6 ? lib::MascaraTelefone(s) : lib::MascaraCelular(s)));
      }
  // The masks lengthen the phones: the columns are measured again on the masked texts.
  acesso::AjustaColunas(DBGrid1, 1);
}

// Call once, after the edit fields exist: a second call would connect each handler twice,
// repeating messages and lookups.
void TelaPessoa::ligaSaidasPessoa() {
  ligaMascara(EditCep, "99999-999");
  for (auto* e : {EditTelefone, EditTelefone2}) ligaMascara(e, "(99)9999-9999");
  for (auto* e : {EditCelular, EditCelular2}) ligaMascara(e, "(99)9.9999-9999");
  // editingFinished comes on Enter as well as on leaving the field, and also while a record is
  // merely shown; the state test keeps the checks and lookups to inserting and altering.
  const auto saida = [this](QLineEdit* e, auto acao) {
    connect(e, &QLineEdit::editingFinished, this, [this, acao] {
      if (editando()) acao();
    });
  };
  saida(EditCep, [this] { EditCepExit(); });
  saida(EditEndereco, [this] { EditEnderecoExit(); });
  saida(EditCidade, [this] { municipioSaiu(); });
  saida(EditEstado, [this] { municipioSaiu(); });
  // An empty code is accepted; otherwise 7 characters must remain without the mask, the width of
  // the CodigoMunicipio column.
  saida(EditCodMunicipio, [this] {
    const auto d = lib::RemoveMascara(txt(EditCodMunicipio));
    if (!d.empty() && d.size() != 7) recusaCampo("Codigo do municipio inválido, tente novamente.", "EditCodMunicipio", true);
  });
  // A refused e-mail keeps its text so it can be corrected, unlike the refusals that empty the
  // field.
  for (auto* e : {EditEmail, EditEmail2})
    saida(e, [this, e] {
      if (!e->text().isEmpty() && !lib::ValidaEmail(txt(e))) {
        erro("E-mail inválido, tente novamente.");
        e->setFocus();
      }
    });
  connect(SBCep, &QPushButton::clicked, this, [this] { abreConsultaCep({}); });
}

// Resets the text fields, reopens the key for typing and puts the birth date back to 30/12/1899,
// the date DataVazia uses for "none". Other controls of the record are not touched here.
void TelaPessoa::limpaCamposPessoa() {
  for (auto* e : {EditControle, EditCpfCnpj, EditRgInscEst, EditNome, EditNomeFantasia, EditCep, EditEndereco,
                  EditNumero, EditCompl, EditBairro, EditCidade, EditEstado, EditCodMunicipio, EditEmail, EditEmail2,
                  EditSite, EditTelefone, EditTelefone2, EditCelular, EditCelular2, EditIDRadio})
    e->clear();
  EditControle->setEnabled(true);
  EditDataNasc->setDate(QDate(1899, 12, 30));
}

// `campo` must be the widget's object name; if none is found, only the message is shown. Emptying
// applies to line edits alone. The focus is set after the message, so the user ends up on the
// refused field.
void TelaPessoa::recusaCampo(const std::string& mensagem, const std::string& campo, bool limpa) {
  erro(mensagem);
  if (auto* w = findChild<QWidget*>(str(campo))) {
    if (limpa)
      if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    w->setFocus();
  }
}

// The length without the mask decides the form: 11 is a CPF, 14 a CNPJ. Any other length leaves
// the text as typed.
void TelaPessoa::mascaraDocumento() {
  const std::string d = lib::RemoveMascara(txt(EditCpfCnpj));
  if (d.size() == 11) EditCpfCnpj->setText(str(lib::MascaraCPF(d)));
  if (d.size() == 14) EditCpfCnpj->setText(str(lib::MascaraCNPJ(d)));
}

// `antes` is either empty, which fills every field, or a camposEndereco() snapshot in this same
// order. A field that differs from its snapshot keeps what was typed: if only the district changed
// meanwhile, the other five are filled.
void TelaPessoa::preencheEndereco(const lib::EnderecoCep& e, const std::vector<QString>& antes) {
  const std::vector<QLineEdit*> campos{EditCep, EditEndereco, EditBairro, EditCidade, EditEstado, EditCodMunicipio};
  const std::vector<std::string> valores{lib::MascaraCEP(e.cep), Rua(e), e.bairro, e.municipio, e.uf, e.codigoIBGE};
  for (std::size_t i = 0; i < campos.size(); ++i)
    if (antes.empty() || campos[i]->text() == antes[i]) campos[i]->setText(str(valores[i]));
}

void TelaPessoa::preencheEmpresa(const lib::EmpresaReceita& e) {
  EditNome->setText(str(e.nome));
  // For a company the birth date field holds the opening date; a null one leaves the field alone.
  if (!e.abertura.isNull()) EditDataNasc->setDate(qdate(e.abertura));
  EditNomeFantasia->setText(str(e.fantasia));
  EditEndereco->setText(str(e.logradouro));
  EditNumero->setText(str(e.numero));
  // The register writes "*" for an empty complement.
  if (!e.complemento.empty() && e.complemento.find_first_not_of('*') != std::string::npos)
    EditCompl->setText(str(e.complemento).left(30));
  // Cut to the column's 40 characters, as the complement above is to its 30.
  EditBairro->setText(str(e.bairro).left(40));
  EditCidade->setText(str(e.cidade));
  EditEstado->setText(str(e.uf));
  EditCep->setText(str(lib::MascaraCEP(e.cep)));
  EditEmail->setText(str(e.email));
  // The digits may hold two phones run together: 20 are split into two landlines of 10. A single
  // 10 is a landline, 11 a mobile, and any other length leaves the phones untouched.
  const std::string fone = lib::RemoveEspacos(lib::RemoveMascara(e.telefone));
  if (fone.size() == 10) {
    EditTelefone->setText(str(lib::MascaraTelefone(fone)));
  } else if (fone.size() == 11) {
    EditCelular->setText(str(lib::MascaraCelular(fone)));
  } else if (fone.size() == 20) {
    EditTelefone->setText(str(lib::MascaraTelefone(fone.substr(0, 10))));
    EditTelefone2->setText(str(lib::MascaraTelefone(fone.substr(10))));
  }
}

// Fills the record from a CNPJ. The order matters: the company data comes first because the state
// registration is asked for with the state it puts in EditEstado, and the municipality code needs
// its city and state. A failed company lookup ends here with its message; a failed state
// registration is reported and the rest goes on.
void TelaPessoa::consultaEmpresa(lib::ConsultaCadastro& s, const std::string& cnpj) {
  std::optional<lib::EmpresaReceita> e;
  try {
    e = s.ConsultaCNPJ(cnpj);
  } catch (const std::exception& x) {
    erro(x.what());
    return;
  }
  if (!e) return;
  preencheEmpresa(*e);
  // A registration already typed is kept and not asked for again.
  if (EditRgInscEst->text().isEmpty()) {
    try {
      // Declared inside the try so that it is destroyed before the catch shows its message.
      auto espera = ui::openWait("Cosultando inscrição estadual aguarde...");
      EditRgInscEst->setText(str(s.InscricaoEstadual(txt(EditEstado), cnpj)));
    } catch (const std::exception& x) {
      ui::showError("consultar inscrição estadual", x.what(), "Solução: Digite manualmente essa informação.");
    }
    if (!EditRgInscEst->text().isEmpty()) EditEmail->setFocus();
  }
  municipioSaiu();
  // Asked last, since a refusal cancels the whole record.
  if (e->situacao == "BAIXADA" &&
      !ui::confirm("CNPJ consta como baixado na receita federal, deseja consinuar mesmo assim?"))
    Cancelar();
}

void TelaPessoa::abreConsultaCep(const std::vector<lib::EnderecoCep>& achados) {
  AbreConsultaCep(this, EditCep->text(), EditEndereco->text(), EditCidade->text(), EditEstado->text(), achados);
}

// The format is checked both when inserting and when altering, but only an insertion looks the
// address up, so leaving the field never replaces a stored address.
void TelaPessoa::EditCepExit() {
  const std::string cep = lib::RemoveMascara(txt(EditCep));
  if (cep.empty()) return;
  if (cep.size() != 8 || !lib::ContemSomenteNumeros(cep)) {
    recusaCampo("Cep inválido, tente novamente.", "EditCep", true);
    return;
  }
  auto* s = lib::ServicoConsultaCadastro();
  if (!inserindo() || !s) return;
  // The service pointer and the code are captured by value because the search outlives this call.
  consultaEndereco([s, cep] { return s->BuscaPorCep(cep); }, "Consultando o CEP " + lib::MascaraCEP(cep) + "...",
                   true);
}

// The reverse search, from street to postal code: only while inserting, with at least 3 letters of
// street and no complete code yet.
void TelaPessoa::EditEnderecoExit() {
  if (!inserindo() || letras(EditEndereco) <= 2 || lib::RemoveMascara(txt(EditCep)).size() == 8) return;
  auto* s = lib::ServicoConsultaCadastro();
  if (!s || letras(EditCidade) < 3 || letras(EditEstado) != 2) {
    // The lookup screen would open over the fields being typed: the line says how to search.
    avisaConsulta("Para localizar o CEP pelo endereço informe a cidade e o estado, ou use o botão de consulta do CEP.");
    return;
  }
  // The field texts are copied into the search, so it reads no widget while it runs. The focus is
  // not sent to the number here, because the user started from the street.
  consultaEndereco(
      [s, uf = txt(EditEstado), cidade = lib::RemoveAcentos(txt(EditCidade)),
       rua = lib::RemoveAcentos(txt(EditEndereco)), bairro = lib::RemoveAcentos(txt(EditBairro))] {
        return s->BuscaPorLogradouro(uf, cidade, rua, bairro);
      },
      "Consultando o CEP do endereço...", false);
}

// Same order as the field list in preencheEndereco, which compares the two by position.
std::vector<QString> TelaPessoa::camposEndereco() const {
  std::vector<QString> v;
  for (const QLineEdit* e : {EditCep, EditEndereco, EditBairro, EditCidade, EditEstado, EditCodMunicipio})
    v.push_back(e->text());
  return v;
}

void TelaPessoa::avisaConsulta(const std::string& texto) {
  LabelConsulta->setText(str(texto));
  LabelConsulta->setVisible(!texto.empty());
}

// Starts a lookup and returns at once; the answer is handled in the second lambda. Nothing moves
// the focus or opens a screen if the user has gone on working in the meantime.
void TelaPessoa::consultaEndereco(std::function<std::vector<lib::EnderecoCep>()> busca, const std::string& aviso,
                                  bool focaNumero) {
  // Identifies this lookup. If a second begins before the first answers, the counter is 2 and the
  // answer carrying 1 is dropped, leaving the busy flag set until the second arrives.
  const int numero = ++consultaAtual_;
  consultando_ = true;
  avisaConsulta(aviso);
  // What the fields and the focus were when the lookup began: the answer fills only the
  // fields still as they were, so nothing typed meanwhile is overwritten.
  QPointer<QWidget> foco = QApplication::focusWidget();
  ConsultaSemBloqueio<std::vector<lib::EnderecoCep>>(
      this, std::move(busca),
      [this, numero, antes = camposEndereco(), foco, focaNumero](std::optional<std::vector<lib::EnderecoCep>> achados,
                                                   const std::string& falha) {
        if (numero != consultaAtual_) return;  // a newer lookup overtook this one
        consultando_ = false;
        // The record was saved or cancelled while waiting, so the answer has nowhere to go and
        // only the notice is removed.
        if (!editando()) return avisaConsulta("");
        if (!achados) return avisaConsulta("Não foi possível consultar o CEP: " + falha);
        if (achados->empty()) return avisaConsulta("Nenhum endereço encontrado para o CEP informado.");
        // Requires the same six texts and the same focused widget. `foco` is a QPointer, which
        // turns null if its widget is destroyed, so the comparison never uses a dangling pointer.
        const bool intacto = camposEndereco() == antes && QApplication::focusWidget() == foco;
        if (achados->size() > 1) {
          if (!intacto)
            return avisaConsulta("Foram encontrados vários endereços: use o botão de consulta do CEP para escolher.");
          avisaConsulta("");
          return abreConsultaCep(*achados);
        }
        avisaConsulta("");
        // Runs even when something changed: the snapshot protects the edited fields one by one,
        // while the focus moves only if nothing did.
        preencheEndereco(achados->front(), antes);
        if (focaNumero && intacto && !EditEndereco->text().isEmpty()) EditNumero->setFocus();
      });
}

// True from the start of a lookup until the newest one answers, whether it succeeds or fails.
bool TelaPessoa::consultandoEndereco() const { return consultando_; }

// Needs both city and state, whichever is left last. A complete 7-digit code is kept, which also
// spares a search on each further exit; an unknown city leaves the field as it is.
void TelaPessoa::municipioSaiu() {
  if (txt(EditCidade).empty() || txt(EditEstado).empty()) return;
  if (lib::RemoveMascara(txt(EditCodMunicipio)).size() == 7) return;
  try {
    const auto codigo = ConsultaCodigoMunicipio(txt(EditCidade), txt(EditEstado));
    if (!codigo.empty()) EditCodMunicipio->setText(str(codigo));
  } catch (const std::exception& e) {
    erro(e.what());
  }
}

// The focus goes to the document only when the insertion was really opened.
void TelaPessoa::Inserir() {
  if (abreInsercao()) EditCpfCnpj->setFocus();
}

}  // namespace equipe
