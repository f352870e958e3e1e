/*
 * Lists, edits, settles, divides and prints the vales of employees kept in tvale. CadastroRegistro
 * drives the list and the editing states; this class supplies the query, the columns, the row
 * colours and the form, and gives it callbacks such as carrega. Salvar packs the widgets into a
 * Vale plus an OpcoesVale, and GravaVale either writes it or returns a refusal that names the
 * field at fault. ExcluiVale and DivideVale likewise answer with a refusal text, empty when the
 * work was done. Operations on a chosen vale read its row again, since another user may have
 * deleted it.
 */
#include "sales/credits/FValeR.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/credits/RInversaoVale.h"
#include "sales/credits/Vale.h"
#include "screens/ExclusaoRegistro.h"
#include "screens/TelaComum.h"

using namespace creditos;

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// This placeholder is real text in MemoIC: limpaEdicao writes it, eventFilter removes it on focus
// and Salvar turns it into an empty note. All three compare or write this same constant.
const char* kObservacao = "Observação...";
const char* kLiberar = "liberar Vale";
// Fills EditDocOrigem, so a position in this list is also the index in the combo; carrega relies
// on that. A code not listed gives -1 and shows no origin.
const QStringList kOrigens{"NC", "BC", "CPT", "ORC", "INV", "INV-E", "VLA", "CX"};

// Only the exact value "SIM" switches a setting on; a failed read counts as off, so the screen
// still works without it.
bool ligado(db::Connection& c, const char* chave) {
  try {
    return lib::RetornaConfiguracao(c, chave) == "SIM";
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// Passes on the reference held by PreviaAutorizacao, so a previewer assigned here also replaces
// the one used there.
std::function<void(report::Document)>& TF_ValeR::Previa() { return PreviaAutorizacao(); }

TF_ValeR::TF_ValeR(db::Connection& conn, QWidget* parent)
    : CadastroRegistro(conn, "Lancamento de Vale",
                       {"Todos Pesquisáveis", "Cliente", "Numero", "Numero Origem", "Descrição", "Observação"}, parent) {
  setObjectName("F_ValeR");
  // Once on, the posting settings stay on for the whole run.
  static bool lancaCaixa = false, comHistorico = false, pintaAvulsa = false;
  // Once a flag is true the || skips the read. A setting switched on between two openings is
  // picked up at the second; one switched off later has no effect until the program restarts.
  lancaCaixa = lancaCaixa || ligado(conn_, "CaixaLancaAutoValeR");
  comHistorico = comHistorico || ligado(conn_, "CaixaLancaAutoValeRComHistorico");
  pintaAvulsa = pintaAvulsa || ligado(conn_, "PintaValeAvulsa");
  lancaCaixa_ = lancaCaixa;
  comHistorico_ = comHistorico;
  pintaAvulsa_ = pintaAvulsa;
  // Unlike the three above, this one is read afresh for each screen; abreQrys uses it to narrow
  // the debit accounts.
  soGeraVale_ = ligado(conn_, "ValeRSoContaCaixaDebitoGeraVale");

  CadastrodeFuncionario1 = Cadastros->addAction("Cadastro de Funcionario");
  CadastrodeFuncionario1->setObjectName("CadastrodeFuncionario1");
  connect(CadastrodeFuncionario1, &QAction::triggered, this, [this] {
    // The right is asked under the name of the employee screen, not of this one.
    if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_Func")) return;
    if (auto* d = qobject_cast<QDialog*>(ui::createScreen("TF_Func", this))) acesso::ExecutaTela(d);
  });
  ImprimirAutorizacao1 = Outros->addAction("Imprimir Autorização de Desconto");
  ImprimirAutorizacao1->setObjectName("ImprimirAutorizacao1");
  ParcelarVale1 = Outros->addAction("Parcelar Vale para o mesmo Funcionario");
  ParcelarVale1->setObjectName("ParcelarVale1");
  DividirValeentreFuncionarios1 = Outros->addAction("Dividir Vale entre Funcionarios diferentes");
  DividirValeentreFuncionarios1->setObjectName("DividirValeentreFuncionarios1");
  connect(ImprimirAutorizacao1, &QAction::triggered, this, [this] { imprimeAutorizacao(); });
  connect(ParcelarVale1, &QAction::triggered, this, [this] { divide(false); });
  connect(DividirValeentreFuncionarios1, &QAction::triggered, this, [this] { divide(true); });

  auto combo = [this](const char* nome) {
    auto* c = new QComboBox(PanelPrincipal);
    c->setObjectName(nome);
    return c;
  };
  DbFuncionario = combo("DbFuncionario");
  EditDoc = combo("EditDoc");
  // "VL" is the single entry and the field is disabled, so the user cannot change the document
  // type; clearing the form merely deselects it.
  EditDoc->addItem("VL");
  EditDoc->setEnabled(false);
  EditNumero = new QLineEdit(PanelPrincipal);
  EditNumero->setObjectName("EditNumero");
  EditNumero->setMaxLength(6);
  EditData = new QDateEdit(PanelPrincipal);
  EditData->setObjectName("EditData");
  EditDocOrigem = combo("EditDocOrigem");
  EditDocOrigem->addItems(kOrigens);
  EditNumOrigem = acesso::EditLimitado(PanelPrincipal, "EditNumOrigem", 6, "[0-9]*");
  DbContaDebito = combo("DbContaDebito");
  EditDescricao = acesso::EditMaiusculo(PanelPrincipal, "EditDescricao", 255);
  EditNumParcela = acesso::EditLimitado(PanelPrincipal, "EditNumParcela", 2, "[0-9]*");
  EditQtdParcela = acesso::EditLimitado(PanelPrincipal, "EditQtdParcela", 2, "[0-9]*");
  EditTotal = acesso::EditLimitado(PanelPrincipal, "EditTotal", 10, "[0-9,]*");
  EditDataVencimento = new QDateEdit(PanelPrincipal);
  EditDataVencimento->setObjectName("EditDataVencimento");
  for (auto* d : {EditData, EditDataVencimento}) {
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
  }
  MemoIC = new QPlainTextEdit(PanelPrincipal);
  MemoIC->setObjectName("MemoIC");
  MemoIC->installEventFilter(this);

  auto* g = new QGridLayout;
  int linha = 0;
  // Puts a label in row linha and its widget in the row below. linha is captured by reference, so
  // the assignments 2 and 4 further down move the following fields to rows 2 and 3, then 4 and 5.
  auto campo = [&](const char* rotulo, QWidget* w, int col, int span = 1) {
    g->addWidget(new QLabel(rotulo, PanelPrincipal), linha, col, 1, span);
    g->addWidget(w, linha + 1, col, 1, span);
  };
  campo("Funcionario", DbFuncionario, 0, 2);
  campo("Documento", EditDoc, 2);
  campo("Número", EditNumero, 3);
  campo("Data", EditData, 4);
  campo("Doc. Origem", EditDocOrigem, 5);
  campo("Núm. Origem", EditNumOrigem, 6);
  linha = 2;
  campo("Conta do Caixa para Debito", DbContaDebito, 0, 2);
  campo("Vale referente á (Descrição do motivo do vale)", EditDescricao, 2, 5);
  linha = 4;
  campo("Parcelas", EditNumParcela, 0);
  campo("de", EditQtdParcela, 1);
  campo("Total", EditTotal, 2);
  campo("Vencimento", EditDataVencimento, 3);
  // These three widgets are not created here but come from the base class; they only get their
  // place in the grid.
  g->addWidget(CheckBoxQuitacao, 4, 4);
  g->addWidget(Label21, 4, 5);
  g->addWidget(EditDataQuitacao, 5, 4, 1, 2);
  auto* lay = new QVBoxLayout(PanelPrincipal);
  lay->addLayout(g);
  lay->addWidget(MemoIC, 1);
  // Ties the issue date to its own right. Alterar later looks at whether the field is enabled to
  // decide where the focus goes.
  defineGruposDireito({{"Funcao Alt. Data", {EditData}}});

  // A blank origin number stays blank; without the test it would be padded into a number nobody
  // typed.
  connect(EditNumOrigem, &QLineEdit::editingFinished, this, [this] {
    if (!EditNumOrigem->text().isEmpty()) EditNumOrigem->setText(str(lib::CompletaZeros6(EditNumOrigem->text().toStdString())));
  });
  // activated fires when the user picks an entry, not on setCurrentIndex, so loading a stored vale
  // does not draw a new sequence number.
  connect(EditDocOrigem, &QComboBox::activated, this, [this] { saiDoDocOrigem(); });
  // Rewrites a readable amount with two decimals. Text that cannot be parsed is left as typed and
  // reaches GravaVale in that form.
  connect(EditTotal, &QLineEdit::editingFinished, this, [this] {
    if (const auto v = rtl::Decimal::parseDisplay(EditTotal->text().toStdString())) EditTotal->setText(str(v->display(2)));
  });
}

DefinicaoLista TF_ValeR::definicao() const {
  DefinicaoLista d;
  d.tabela = "tvale";
  d.selecao = "SELECT tvale.*, tfunc.Nome, tfunc.RgInscEst, tfunc.CpfCnpj FROM tvale LEFT JOIN tfunc ON "
              "tvale.Funcionario = tfunc.Controle";
  d.colunasBusca = {"tfunc.Nome", "tvale.Numero", "tvale.NumOrigem", "tvale.Descricao", "tvale.Historico"};
  return d;
}

// divide finds the new vale through column 3, "Numero"; moving that column means changing the
// index there too.
std::vector<CadastroRegistro::ColunaGrade> TF_ValeR::colunasGrade() const {
  return {{"Controle", "Controle"},     {"Funcionario", "Nome"},     {"Doc.", "Documento"},   {"Numero", "Numero"},
          {"Data", "Emissao"},          {"Total", "Total", true},    {"N.Parc", "NumParcela"}, {"T.Parc", "QtdParcela"},
          {"Vencimento", "Vencimento"}, {"Quitação", "Quitacao"},    {"Doc.", "DocOrigem"},   {"Num.Origem", "NumOrigem"},
          {"Observação", "Historico"}};
}

// The first matching rule wins. With the setting on, a "VLA" origin is painted even when the vale
// is settled or overdue. Otherwise settled vales and those without a due date stay plain. If today
// is the 10th, a vale due on the 9th gets the overdue colour, one due on the 10th the second
// colour and one due on the 11th none.
std::optional<Cor> TF_ValeR::corLinha(const db::Row& l) const {
  if (pintaAvulsa_ && l["DocOrigem"].asString() == "VLA") return Cor{0, 191, 255};
  if (!l["Quitacao"].isNull() || l["Vencimento"].isNull()) return std::nullopt;
  if (l["Vencimento"].asDate() < hoje()) return Cor{255, 204, 153};
  if (l["Vencimento"].asDate() == hoje()) return Cor{255, 255, 153};
  return std::nullopt;
}

// Returns the step to run after vales are settled: for each key it reads the origin and passes it
// with the settlement date to QuitaInversaoVale. The lambda captures nothing and works on the
// connection it is given, so it does not depend on this screen. Rows that have vanished are
// skipped.
Depois TF_ValeR::aposQuitar() {
  return [](db::Connection& c, const std::vector<std::int64_t>& quitados, const rtl::Date& data) {
    for (const auto k : quitados) {
      const auto r = c.query("SELECT DocOrigem, NumOrigem FROM tvale WHERE Controle = :pC", {{"pC", k}});
      if (!r.empty()) QuitaInversaoVale(c, r[0]["DocOrigem"].asString(), r[0]["NumOrigem"].asString(), data);
    }
  };
}

bool TF_ValeR::eventFilter(QObject* o, QEvent* e) {
  if (o == MemoIC && e->type() == QEvent::FocusIn && MemoIC->toPlainText() == kObservacao) MemoIC->clear();
  return CadastroRegistro::eventFilter(o, e);
}

// While inserting, the origin "VLA" takes its number from a sequence, and the field is locked so
// that the number cannot be overtyped. If no number comes back the field stays open for typing.
// limpaEdicao unlocks it again.
void TF_ValeR::saiDoDocOrigem() {
  if (Estado() != "Inserindo" || EditDocOrigem->currentText() != "VLA") return;
  try {
    const std::string n = lib::RetornaNumeroSequencial(conn_, "tvale", "DocOrigem", "VLA");
    if (n.empty()) return;
    EditNumOrigem->setText(str(n));
    EditNumOrigem->setEnabled(false);
    DbContaDebito->setFocus();
  } catch (const std::exception& e) {
    ui::showError("retornar numero sequencial", e.what());
  }
}

// Reloads both combos without losing the current choice. The choice is remembered by record key
// rather than by index, because the list may have shifted in between.
void TF_ValeR::abreQrys() {
  const auto enche = [this](QComboBox* c, const std::string& sql) {
    const QVariant atual = c->currentData();
    c->clear();
    try {
      for (const auto& l : conn_.query(sql))
        c->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
    } catch (const std::exception& e) {
      ui::showError("consultar cadastro", e.what());
    }
    // Adding to an empty combo makes Qt select the first entry, so the index is set explicitly:
    // back to the remembered key, or to none if nothing was chosen or the record is no longer
    // listed.
    c->setCurrentIndex(atual.isValid() ? c->findData(atual) : -1);
  };
  enche(DbFuncionario, "SELECT Controle, Nome FROM tfunc WHERE Ativo IS NULL ORDER BY Nome");
  // Only active accounts of type 'D' are offered; with soGeraVale_ they must also carry GeraVale =
  // 'S'.
  enche(DbContaDebito, std::string("SELECT Controle, Nome FROM tcaixaconta WHERE Ativo IS NULL AND Tipo = 'D'") +
                           (soGeraVale_ ? " AND GeraVale = 'S'" : "") + " ORDER BY Nome");
  aplicaDireitos();
}

void TF_ValeR::limpaEdicao() {
  setWindowTitle("Lancamento de Vale");
  DbFuncionario->setCurrentIndex(-1);
  EditDoc->setCurrentIndex(-1);
  EditNumero->clear();
  EditDocOrigem->setCurrentIndex(-1);
  EditNumOrigem->clear();
  // Undoes the lock that saiDoDocOrigem sets for a "VLA" number.
  EditNumOrigem->setEnabled(true);
  EditData->setDate(ParaQDate(hoje()));
  EditDataVencimento->setDate(ParaQDate(hoje()));
  EditDescricao->clear();
  EditNumParcela->clear();
  EditQtdParcela->clear();
  EditTotal->setText("0,00");
  DbContaDebito->setCurrentIndex(-1);
  mostraQuitacao(std::nullopt);
  MemoIC->setPlainText(kObservacao);
}

// Guards an action against a list that is out of date: if the row has gone, the user is told,
// voltaLista is called and the caller has to stop.
bool TF_ValeR::existe(std::int64_t controle) {
  if (!conn_.query("SELECT 1 FROM tvale WHERE Controle = :pC", {{"pC", controle}}).empty()) return true;
  aviso("O Registro que você selecionou não existe no banco de dados.");
  voltaLista(false);
  return false;
}

// The order counts: the combos are filled before an entry is chosen, and the form is cleared
// before loading because null dates are skipped below and would otherwise keep the values of the
// vale shown before. Returns false if the row has gone.
bool TF_ValeR::carrega(std::int64_t controle) {
  abreQrys();
  limpaEdicao();
  const auto r = conn_.query(definicao().selecao + " WHERE tvale.Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    aviso("O Registro que você selecionou não existe no banco de dados.");
    return false;
  }
  const auto& l = r[0];
  // Selects by key. The combos list active records only, so an employee or account deactivated
  // since is appended under its name; otherwise the field would be blank and a later save would
  // send 0 in its place.
  const auto escolhe = [](QComboBox* c, const db::Field& f, const std::string& nome) {
    int i = c->findData(QVariant::fromValue<qlonglong>(f.asInt()));
    if (i < 0 && !f.isNull()) {
      c->addItem(str(nome), QVariant::fromValue<qlonglong>(f.asInt()));
      i = c->count() - 1;
    }
    c->setCurrentIndex(i);
  };
  escolhe(DbFuncionario, l["Funcionario"], l["Nome"].asString());
  // The list query does not join the account, so its name is read separately. If the account row
  // is gone the entry has an empty name but keeps its key.
  if (!l["ContaDebito"].isNull()) {
    const auto conta = conn_.query("SELECT Nome FROM tcaixaconta WHERE Controle = :pC", {{"pC", l["ContaDebito"].asInt()}});
    escolhe(DbContaDebito, l["ContaDebito"], conta.empty() ? "" : conta[0]["Nome"].asString());
  }
  EditDoc->setCurrentIndex(0);
  EditNumero->setText(str(l["Numero"].asString()));
  EditDocOrigem->setCurrentIndex(kOrigens.indexOf(str(l["DocOrigem"].asString())));
  EditNumOrigem->setText(str(l["NumOrigem"].asString()));
  if (!l["Emissao"].isNull()) EditData->setDate(ParaQDate(l["Emissao"].asDate()));
  if (!l["Vencimento"].isNull()) EditDataVencimento->setDate(ParaQDate(l["Vencimento"].asDate()));
  EditDescricao->setText(str(l["Descricao"].asString()));
  EditNumParcela->setText(str(l["NumParcela"].asString()));
  EditQtdParcela->setText(str(l["QtdParcela"].asString()));
  EditTotal->setText(str(l["Total"].asDecimal().display(2)));
  mostraQuitacao(l["Quitacao"].isNull() ? std::nullopt : std::optional<rtl::Date>(l["Quitacao"].asDate()));
  MemoIC->setPlainText(str(l["Historico"].asString()));
  return true;
}

void TF_ValeR::Inserir() {
  abreQrys();
  // A refused insertion ends here, before rights and focus are applied to the form.
  if (!abreInsercao()) return;
  aplicaDireitos();
  DbFuncionario->setFocus();
}

// Goes through the refusals before loading anything: right, selection, existence, lock held by
// another user, then origin.
void TF_ValeR::Alterar() {
  if (!permite("Botao Alterar")) return;
  const std::int64_t k = selecionado();
  if (k <= 0 || !existe(k)) return;
  const std::string trava = lib::ConsultaBloqueioDocumento(conn_, "ValeR", std::to_string(k));
  // "A" stands for a vale being altered and "E" for one being deleted, as the message spells out;
  // other answers let the change go on.
  if (trava == "A" || trava == "E") {
    aviso(std::string("Este Lançamento de Vale esta sendo ") + (trava == "A" ? "alterado" : "excluido") +
          " por outro usuario.");
    return;
  }
  // A vale of origin "VLA" can be inserted and viewed but not altered through this screen.
  if (lib::RetornaValorCampo(conn_, "DocOrigem", "tvale", "Controle", std::to_string(k)) == "VLA") {
    aviso("Este Lançamento de Vale Avulso não pode ser alterado.");
    return;
  }
  const auto c = abreAlteracao("alterar Vale", [this](std::int64_t x) { return carrega(x); });
  if (!c) return;
  aplicaDireitos();
  // Comes after aplicaDireitos because the employee field has a right of its own, separate from
  // the groups.
  habilita(DbFuncionario, VerificaPermissaoSilenciosa(conn_, "Funcao Alt. Funcionario", "TF_ValeR"));
  // The focus goes to the issue date if the rights left it enabled, otherwise to the origin, the
  // next field in the row.
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de um Lançamento de Vale.\r\r- Não existe aviso relevante "
                    "para esta operação.\r\rConfirma a alteração do registro?",
                    EditData->isEnabled() ? static_cast<QWidget*>(EditData) : EditDocOrigem, nullptr, kLiberar);
}

void TF_ValeR::Excluir() {
  const std::int64_t k = selecionado();
  // The existence test runs only with a selection and the right to delete; without them control
  // passes to excluiRegistro.
  if (k > 0 && permite("Botao Excluir") && !existe(k)) return;
  std::string recusa;
  excluiRegistro(
      "excluir Vale", [](std::int64_t) { return false; }, [this](std::int64_t x) { return carrega(x); },
      "Atenção leia como funciona a Exclusão de um Lancamento de Vale.\r\r- Não existe aviso relevante para esta "
      "operação.\r\rConfirma a exclusão do registro?",
      [this, &recusa](std::int64_t x) {
        // A refusal comes back as text and is thrown as RegistroEmUso, so that it reaches the base
        // class apart from database errors. An empty text means the vale was deleted.
        recusa = ExcluiVale(conn_, x);
        if (!recusa.empty()) throw acesso::RegistroEmUso(recusa);
        return std::vector<std::string>{};
      },
      "Erro de excessão, não foi possivel excluir o registro em tvale.", kLiberar);
}

void TF_ValeR::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  // A vale already on view is not looked up again.
  if (Estado() != "Visualizando" && !existe(selecionado())) return;
  visualizaRegistro("visualizar Vale", [this](std::int64_t x) { return carrega(x); });
}

void TF_ValeR::Cancelar() { cancela(EmEdicao(), kLiberar); }

// Does nothing unless a vale is being inserted or altered. On a refusal or an error it returns
// before salvo, so the form stays open with what was typed.
void TF_ValeR::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  Vale v;
  // No selection becomes 0; an index of -1 has no data to read. The debit account below follows
  // the same rule.
  v.funcionario = DbFuncionario->currentIndex() < 0 ? 0 : DbFuncionario->currentData().toLongLong();
  v.emissao = DeQDate(EditData->date());
  v.vencimento = DeQDate(EditDataVencimento->date());
  v.quitacao = quitacaoMarcada();
  v.docOrigem = EditDocOrigem->currentIndex() < 0 ? "" : EditDocOrigem->currentText().toStdString();
  v.numOrigem = EditNumOrigem->text().toStdString();
  v.contaDebito = DbContaDebito->currentIndex() < 0 ? 0 : DbContaDebito->currentData().toLongLong();
  v.descricao = EditDescricao->text().trimmed().toUpper().toStdString();
  v.numParcela = EditNumParcela->text().toStdString();
  v.qtdParcela = EditQtdParcela->text().toStdString();
  // The amount travels as typed, so judging it is left to GravaVale.
  v.totalDigitado = EditTotal->text().toStdString();
  const std::string memo = MemoIC->toPlainText().toStdString();
  // The untouched placeholder is saved as an empty note; any other text is cut at 255.
  v.historico = memo == kObservacao ? "" : memo.substr(0, 255);
  OpcoesVale o;
  o.lancaCaixa = lancaCaixa_;
  o.comHistorico = comHistorico_;
  o.hora = hora();
  const std::int64_t emEdicao = EmEdicao();
  ResultadoVale r;
  try {
    // Read at each save, so a change of this setting applies without reopening the screen.
    o.origemObrigatoria = ligado(conn_, "ValeReceberObrigatorioOrigem");
    // Key 0 asks for a new vale; any other key updates that row.
    r = GravaVale(conn_, v, ins ? 0 : emEdicao, o);
  } catch (const std::exception& e) {
    ui::showError(ins ? "inserir Vale" : "atualizar Vale", e.what());
    return;
  }
  // A refusal is an expected answer, unlike the exceptions above. A closed cash cycle is reported
  // as a failed operation, the other refusals as plain messages.
  if (r.recusa) {
    if (r.recusa->mensagem == kCicloFechado) ui::showError("retornar ciclo do caixa", r.recusa->mensagem);
    else erro(r.recusa->mensagem);
    // campo is the objectName of a widget. The test for an empty name is needed because findChild
    // could then match an unnamed child, such as a label, and move the focus there.
    if (auto* w = findChild<QWidget*>(str(r.recusa->campo)); w && !r.recusa->campo.empty()) w->setFocus();
    return;
  }
  // The number is the one GravaVale returns; what stands in EditNumero is not passed to it.
  EditNumero->setText(str(r.numero));
  salvo(ins, emEdicao, kLiberar);
}

void TF_ValeR::Imprimir() { imprimeLista("TF_RValeR", "Listagem da Relação dos Vales"); }

// Splits the chosen vale into n: among different employees if entre is true, into instalments for
// the same one if false. All questions are asked before DivideVale runs, so giving up or a wrong
// answer midway changes nothing.
void TF_ValeR::divide(bool entre) {
  if (!permite(entre ? "Menu Dividir Vale" : "Menu Parcelar Vale")) return;
  const std::int64_t k = selecionado();
  if (k <= 0) return;
  const auto r = conn_.query("SELECT Quitacao FROM tvale WHERE Controle = :pC", {{"pC", k}});
  if (r.empty()) {
    aviso("Este Lacamento de Vale foi excluido por outro usuario.");
    return voltaLista(false);
  }
  if (!livre(k)) return;
  // A vale already received is not divided.
  if (!r[0]["Quitacao"].isNull()) return aviso("Este Lacamento de Vale ja consta como recebido.");
  if (!ui::confirm(entre ? "Confirma a divisão deste Lancamento de Vale?" : "Confirma parcelamento deste Lancamento de Vale?"))
    return;
  const char* prompt = entre ? "Digite a quantidade de funcionarios diferentes" : "Digite a quantidade de parcelas";
  const std::string texto = ui::inputBox(prompt, prompt).value_or("");
  // At most 9 digits, so the largest value, 999999999, still fits an int and stoi cannot overflow.
  // A cancelled box gives an empty text and is refused here too.
  const bool numero = !texto.empty() && texto.size() <= 9 && texto.find_first_not_of("0123456789") == std::string::npos;
  const std::string o = entre ? "funcionarios" : "parcelas";
  if (!numero) return erro("Quantidade de " + o + " invalida.");
  const int n = std::stoi(texto);
  // Accepts 2 to 12: 1 would divide nothing, and 13 is refused by the next test.
  if (n <= 1) return erro("Quantidade de " + o + " deve ser maior que 1.");
  if (n > 12) return erro("Quantidade de " + o + " não pode ser maior que 12.");
  std::vector<std::int64_t> funcionarios;
  // The condition on entre skips the loop for instalments, which leaves the list of employees
  // empty. Otherwise one key is asked for each of the n parts, starting with the first.
  for (int i = 1; entre && i <= n; ++i) {
    const std::string f =
        ui::inputBox("Digite o controle do Funcionario", "Funcionario " + lib::CompletaZeros2(std::to_string(i)) +
                                                             " de " + lib::CompletaZeros2(std::to_string(n)))
            .value_or("");
    if (f.empty() || f.size() > 9 || f.find_first_not_of("0123456789") != std::string::npos)
      return erro("Controle do funcionario invalido.");
    funcionarios.push_back(std::stoll(f));
  }
  std::string ultimo, recusa;
  try {
    // DivideVale reports through ultimo the number that is looked up in the grid afterwards.
    recusa = DivideVale(conn_, k, n, funcionarios, hoje(), &ultimo);
  } catch (const std::exception& e) {
    ui::showError(entre ? "alterar primeiro funcionario" : "alterar primeira parcela", e.what());
    return;
  }
  if (!recusa.empty()) return aviso(recusa);
  ui::showMessage(entre ? "Parabens divisão realizada com sucesso." : "Parabens parcelamento realizado com sucesso.",
                  ui::Icon::Information);
  // The list is read again first, as the rows just created are not in the grid yet; then the row
  // whose number equals ultimo is selected.
  consultar();
  for (int i = 0; i < DBGrid1->rowCount(); ++i)
    if (DBGrid1->item(i, 3)->text().toStdString() == ultimo) DBGrid1->selectRow(i);
}

void TF_ValeR::imprimeAutorizacao() {
  // The authorization names the employee's pay: it takes the right to print.
  if (!permite("Botao Imprimir")) return;
  const std::int64_t k = selecionado();
  if (k <= 0) return;
  try {
    const auto a = AutorizacaoVale(conn_, k, hoje());
    // An empty result means the vale has gone since the list was read, so there is nothing to
    // preview.
    if (!a) return aviso("Este Lacamento de Vale foi excluido por outro usuario.");
    Previa()(TF_RInversaoVale(*a));
  } catch (const std::exception& e) {
    ui::showError("imprimir autorização de desconto", e.what());
  }
}
