/*
 * Carries natures of operation between the widgets of a registration screen and the database
 * functions of the configfiscal namespace. Opening a record goes through carrega, which clears the
 * form, reads the row and then lists its history; saving goes the other way, from doFormulario
 * through ChecaNatureza to GravaNatureza. padraoMudou ties five fields to the default box, and
 * because it runs on the box's toggled signal, code that sets the box depends on the order of its
 * steps. rotuloCST_, read when the screen is shown, decides the CST wording, the length rule and
 * the link the CST button opens.
 */
#include "fiscalscreens/FNaturezaOperacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QRegularExpressionValidator>

#include "lib/ConsultaCampo.h"
#include "lib/system_helpers_qt.h"
#include "platform/rtl/decimal.h"
#include "platform/ui/messages.h"
#include "screens/Listagem.h"
#include "screens/TelaComum.h"

using namespace configfiscal;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
const char* kLiberar = "liberar cadastro de Natureza de Operação";

// History rows: numbers compare as whole numbers, the date as a date, the rest as text.
class ItemHistorico : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Works on the column the tree is being sorted by, so the column numbers here must follow the
  // header order set in the constructor. Columns 3, 5, 6, 8 and 11 compare the raw value carrega
  // keeps under Qt::UserRole, not the formatted text: as text, "10" would come before "9".
  bool operator<(const QTreeWidgetItem& o) const override {
    const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (c == 3) return data(3, Qt::UserRole).toString() < o.data(3, Qt::UserRole).toString();
    if (c == 5 || c == 6 || c == 8 || c == 11) {
      bool a = false, b = false;
      const qlonglong x = data(c, Qt::UserRole).toLongLong(&a), y = o.data(c, Qt::UserRole).toLongLong(&b);
      // A cell that is no whole number, such as the "-" shown as Km for a complementary note, is
      // not less than any other.
      return a && b ? x < y : false;
    }
    return QString::localeAwareCompare(text(c), o.text(c)) < 0;
  }
};

QComboBox* combo(QWidget* pai, const char* nome, const QStringList& itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  c->addItems(itens);
  return c;
}

// No selection gives an empty string, which ChecaNatureza reads as a field still to be filled.
std::string escolha(const QComboBox* c) { return c->currentIndex() < 0 ? std::string() : c->currentText().toStdString(); }
// Reduces the choice to the stored letter: "SIM" gives "S" and "NAO" gives "N".
std::string letra(const QComboBox* c) { return c->currentIndex() < 0 ? std::string() : c->currentText().left(1).toStdString(); }
// Index 0 is SIM and 1 is NAO, the order of the simNao list. Any other value, an empty one
// included, leaves the combo as it was, so during a load the defaults set by limpaEdicao stay in
// place.
void poeLetra(QComboBox* c, const std::string& v) {
  if (v == "S") c->setCurrentIndex(0);
  if (v == "N") c->setCurrentIndex(1);
}

}  // namespace

TF_NaturezaOperacao::TF_NaturezaOperacao(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Cadastro de Natureza de Operação", {"Natureza da Operação", "Finalidade Fiscal"}, parent) {
  setObjectName("F_NaturezaOperacao");
  defineLimpaFiltroAoTrocarCampo(true);
  CheckBoxAtivo = new QCheckBox(PanelPrincipal);
  CheckBoxAtivo->setObjectName("CheckBoxAtivo");
  EditControle = acesso::EditLimitado(PanelPrincipal, "EditControle", 11, "[0-9]*");
  EditNaturezaOperacao = acesso::EditMaiusculo(PanelPrincipal, "EditNaturezaOperacao", 60);
  CbFinalidadeFiscal = combo(PanelPrincipal, "CbFinalidadeFiscal", {"NORMAL", "COMPLEMENTAR", "AJUSTE", "DEVOLUCAO"});
  CBTipo = combo(PanelPrincipal, "CBTipo", {"AMBAS", "SAIDA", "ENTRADA"});
  CheckBoxPadrao = new QCheckBox("Definir como padrão para emissão de NF-e na Venda", PanelPrincipal);
  CheckBoxPadrao->setObjectName("CheckBoxPadrao");
  const QStringList simNao{"SIM", "NAO"};
  CbMovEstoque = combo(PanelPrincipal, "CbMovEstoque", simNao);
  CbGeraCredito = combo(PanelPrincipal, "CbGeraCredito", simNao);
  CbGeraGarantia = combo(PanelPrincipal, "CbGeraGarantia", simNao);
  CBGeraVale = combo(PanelPrincipal, "CBGeraVale", simNao);
  CbCalcCustoMedio = combo(PanelPrincipal, "CbCalcCustoMedio", simNao);
  EditCFOPde = acesso::EditLimitado(PanelPrincipal, "EditCFOPde", 4, "[0-9]*");
  EditCFOPfe = acesso::EditLimitado(PanelPrincipal, "EditCFOPfe", 4, "[0-9]*");
  EditCST = acesso::EditLimitado(PanelPrincipal, "EditCST", 3, "[0-9]*");
  EditGrupoPermitido =
      acesso::EditLimitado(PanelPrincipal, "EditGrupoPermitido", kMaximoGrupoPermitido, "[0-9,]*");
  LabelCST = new QLabel("CSOSN", PanelPrincipal);
  LabelCST->setObjectName("LabelCST");
  ListViewItems = new QTreeWidget(PanelPrincipal);
  ListViewItems->setObjectName("ListViewItems");
  ListViewItems->setRootIsDecorated(false);
  ListViewItems->setHeaderLabels({"Origem", "Vendedor", "Cliente ou Fornecedor", "Data", "Doc.", "Numero", "Total",
                                  "Doc.", "Num. Fiscal", "Placa", "Veiculo", "Km"});
  ListViewItems->header()->setSectionsClickable(true);
  // The tree's own sorting is not switched on; the click handler below sorts by itself, which is
  // what lets it remember a direction for each column.
  ListViewItems->header()->setSortIndicatorShown(true);
  // Each column keeps its own direction: text and date start ascending, numbers descending.
  connect(ListViewItems->header(), &QHeaderView::sectionClicked, this, [this](int c) {
    const bool numero = c == 5 || c == 6 || c == 8 || c == 11;
    // A column missing from the map has not been clicked yet. A first click on Total sorts it
    // descending and a second ascending; after a click elsewhere, the next one on Total turns its
    // last direction around again.
    const auto it = ordens_.find(c);
    const Qt::SortOrder prox = it == ordens_.end() ? (numero ? Qt::DescendingOrder : Qt::AscendingOrder)
                               : it->second == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                  : Qt::AscendingOrder;
    ordens_[c] = prox;
    ListViewItems->sortItems(c, prox);
    ListViewItems->header()->setSortIndicator(c, prox);
  });
  auto* lay = new QVBoxLayout(PanelPrincipal);
  auto* f = new QFormLayout;
  f->addRow(CheckBoxAtivo);
  f->addRow("Controle", EditControle);
  f->addRow("Natureza da Operação", EditNaturezaOperacao);
  f->addRow("Finalidade Fiscal", CbFinalidadeFiscal);
  f->addRow("Tipo da Operação", CBTipo);
  f->addRow(CheckBoxPadrao);
  f->addRow("Mov. Estoque", CbMovEstoque);
  f->addRow("Gera Credito", CbGeraCredito);
  f->addRow("Gera Garantia", CbGeraGarantia);
  f->addRow("Gera Vale", CBGeraVale);
  f->addRow("Custo Médio", CbCalcCustoMedio);
  abreLink = [](const std::string& url) { return lib::AbreLink(url); };
  // Puts a field and its "..." button in one row and hands the button back through b. The
  // setting's name comes from a function called at the click, not from a fixed string, because the
  // CST button's name depends on the label's text at that moment.
  const auto comBotao = [this](QLineEdit* e, QToolButton*& b, const char* nome, std::function<std::string()> chave) {
    b = new QToolButton(PanelPrincipal);
    b->setObjectName(nome);
    b->setText("...");
    b->setToolTip("Consultar a tabela de codigos na internet");
    connect(b, &QToolButton::clicked, this, [this, chave] {
      try {
        const std::string url = lib::RetornaConfiguracao(conn_, chave());
        // An empty address is refused before abreLink is called, and a false from abreLink ends in
        // the same message. A failure to read the setting takes the catch below instead.
        if (url.empty() || !abreLink(url)) erro("Não foi possivel abrir o endereço " + url + ".");
      } catch (const std::exception& ex) {
        ui::showError("abrir a tabela de codigos", ex.what());
      }
    });
    auto* h = new QHBoxLayout;
    h->addWidget(e, 1);
    h->addWidget(b);
    return h;
  };
  f->addRow("CFOP D-E", comBotao(EditCFOPde, SBCFOPde, "SBCFOPde", [] { return std::string("NaturezaOperacaoLinkCFOPDentroEstado"); }));
  f->addRow("CFOP F-E", comBotao(EditCFOPfe, SBCFOPfe, "SBCFOPfe", [] { return std::string("NaturezaOperacaoLinkCFOPForaEstado"); }));
  // The row's label is the LabelCST widget rather than plain text, so that showEvent can reword
  // it. The same text then picks between the CST and the CSOSN link.
  f->addRow(LabelCST, comBotao(EditCST, SBCST, "SBCST", [this] {
              return std::string(LabelCST->text() == "CST" ? "NaturezaOperacaoLinkCST" : "NaturezaOperacaoLinkCSOSN");
            }));
  f->addRow("Grupos Permitidos", EditGrupoPermitido);
  lay->addLayout(f);
  lay->addWidget(ListViewItems, 1);
  ligaCheckBoxAtivo(CheckBoxAtivo);
  // toggled also fires when code changes the box, not just on a user's click. carrega relies on
  // this, while limpaEdicao and padraoMudou block the signal.
  connect(CheckBoxPadrao, &QCheckBox::toggled, this, [this] { padraoMudou(); });
  connect(EditNaturezaOperacao, &QLineEdit::editingFinished, this, [this] { saiDoNome(); });
  connect(EditControle, &QLineEdit::editingFinished, this, [this] { saiDoControle(); });
}

void TF_NaturezaOperacao::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  try {
    // Read before consultar() because Consulta uses the wording as a column heading. If the read
    // fails, the last known wording stays, "CSOSN" at first, and the screen still opens.
    rotuloCST_ = RotuloCST(conn_);
  } catch (const std::exception&) {
  }
  LabelCST->setText(q(rotuloCST_));
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

void TF_NaturezaOperacao::Consulta() {
  // Index 1 is "Finalidade Fiscal", the second search field passed to the base class in the
  // constructor.
  const bool finalidade = ComboBoxCampos->currentIndex() == 1;
  // A column name cannot be a bound parameter, so it is joined into the SQL, but it is one of two
  // fixed names. The typed search text goes in through :pT.
  const std::string coluna = finalidade ? "FinalidadeFiscal" : "NaturezaOperacao";
  const auto r = conn_.query(
      "SELECT Controle, NaturezaOperacao, FinalidadeFiscal, Tipo, Padrao, MovEstoque, GeraCredito, GeraGarantia, "
      "GeraVale, CalcCustoMedio, CFOP, CFOP1, CST, GrupoPermitido, Ativo FROM tnaturezaoperacao WHERE " +
          coluna + " LIKE :pT ORDER BY " + coluna,
      {{"pT", padrao()}});
  preencheGrade(r,
                {"Controle", "Natureza da Operação", "Finalidade Fiscal", "Tipo", "Padrão", "Mov. Estoque",
                 "Gera Credito", "Gera Garantia", "Gera Vale", "Calc. Custo Medio", "CFOP D-E", "CFOP F-E", rotuloCST_,
                 "Grupos Permitidos", "Ativo"},
                {"Controle", "NaturezaOperacao", "FinalidadeFiscal", "Tipo", "Padrao", "MovEstoque", "GeraCredito",
                 "GeraGarantia", "GeraVale", "CalcCustoMedio", "CFOP", "CFOP1", "CST", "GrupoPermitido", "Ativo"},
                1);
  // Column 14 is Ativo, the last of the fifteen, counted from zero. Adding or moving a column in
  // the lists above means changing this index too.
  DBGrid1->setColumnHidden(14, true);
}

// Brings the form to the state of a new record. carrega also starts here, so whatever a stored row
// leaves undefined shows these defaults and not the values of the record opened before.
void TF_NaturezaOperacao::limpaEdicao() {
  nomeOriginal_.clear();
  padraoGuardado_ = false;
  CheckBoxAtivo->setChecked(true);
  EditControle->clear();
  EditControle->setEnabled(true);
  EditNaturezaOperacao->clear();
  {
    // Without the blocker, unticking the box would run padraoMudou in the middle of the reset.
    const QSignalBlocker b(CheckBoxPadrao);
    CheckBoxPadrao->setChecked(false);
  }
  // Purpose and type start with no choice, so ChecaNatureza refuses the record until the user
  // picks both.
  for (auto* c : {CbFinalidadeFiscal, CBTipo}) c->setCurrentIndex(-1);
  // Stock movement starts at SIM, the four flags below at NAO.
  CbMovEstoque->setCurrentIndex(0);
  for (auto* c : {CbGeraCredito, CbGeraGarantia, CBGeraVale, CbCalcCustoMedio}) c->setCurrentIndex(1);
  for (auto* e : {EditCFOPde, EditCFOPfe, EditCST, EditGrupoPermitido}) e->clear();
  // padraoMudou was kept from running above, so the five fields it may have locked for a default
  // nature are released here.
  for (QWidget* w : {static_cast<QWidget*>(CbFinalidadeFiscal), static_cast<QWidget*>(CbMovEstoque),
                     static_cast<QWidget*>(EditCFOPde), static_cast<QWidget*>(EditCFOPfe),
                     static_cast<QWidget*>(EditCST)})
    habilita(w, true);
  ListViewItems->clear();
}

// Keeps the five dependent fields in step with the box. Ticking it forces NORMAL and stock
// movement SIM, empties both CFOPs and the CST, and locks all five. Unticking empties them and
// releases them if the record is active, except when the record being altered is the stored
// default, which goes back to ticked.
void TF_NaturezaOperacao::padraoMudou() {
  if (CheckBoxPadrao->isChecked()) {
    CbFinalidadeFiscal->setCurrentText("NORMAL");
    CbMovEstoque->setCurrentIndex(0);
    for (auto* e : {EditCFOPde, EditCFOPfe, EditCST}) e->clear();
  } else if (Estado() == "Alterando" && padraoGuardado_) {
    erro("Voçe não pode desmarcar a unica Natureza de Operação padrão para emissão de NF-e na Venda.");
    // Ticking the box again with signals on would re-enter this method through the first branch
    // and wipe the CFOP and CST values carrega had loaded. The early return leaves the fields
    // locked as they were.
    const QSignalBlocker b(CheckBoxPadrao);
    CheckBoxPadrao->setChecked(true);
    EditNaturezaOperacao->setFocus();
    return;
  } else {
    CbFinalidadeFiscal->setCurrentIndex(-1);
    // Stock movement goes to no choice, not back to SIM, so after unticking the user has to choose
    // it again before saving.
    CbMovEstoque->setCurrentIndex(-1);
    for (auto* e : {EditCFOPde, EditCFOPfe, EditCST}) e->clear();
  }
  const bool livre = !CheckBoxPadrao->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(CbFinalidadeFiscal), static_cast<QWidget*>(CbMovEstoque),
                     static_cast<QWidget*>(EditCFOPde), static_cast<QWidget*>(EditCFOPfe),
                     static_cast<QWidget*>(EditCST)})
    habilita(w, livre && CheckBoxAtivo->isChecked());
}

// Fills the form and the history from one record. Returns false, with the form already cleared and
// the error shown, when the row no longer exists.
bool TF_NaturezaOperacao::carrega(std::int64_t controle) {
  limpaEdicao();
  const auto r = conn_.query("SELECT * FROM tnaturezaoperacao WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  const auto& l = r[0];
  EditControle->setText(QString::number(controle));
  // The key identifies the row in the UPDATE, so it cannot be edited once the record exists.
  EditControle->setEnabled(false);
  nomeOriginal_ = l["NaturezaOperacao"].asString();
  EditNaturezaOperacao->setText(q(nomeOriginal_));
  padraoGuardado_ = l["Padrao"].asString() == "S";
  // Must come before the fields below. limpaEdicao left the box unticked, so a stored "S" fires
  // padraoMudou, which overwrites the purpose and stock movement and empties the CFOPs and the
  // CST; the lines that follow then put the stored values in. Set last, the box would erase them.
  CheckBoxPadrao->setChecked(padraoGuardado_);
  // findText gives -1 for a text not in the list, which leaves the combo without a choice, and the
  // record cannot be saved until one is made.
  CbFinalidadeFiscal->setCurrentIndex(CbFinalidadeFiscal->findText(q(l["FinalidadeFiscal"].asString())));
  CBTipo->setCurrentIndex(CBTipo->findText(q(l["Tipo"].asString())));
  poeLetra(CbMovEstoque, l["MovEstoque"].asString());
  poeLetra(CbGeraCredito, l["GeraCredito"].asString());
  poeLetra(CbGeraGarantia, l["GeraGarantia"].asString());
  poeLetra(CBGeraVale, l["GeraVale"].asString());
  poeLetra(CbCalcCustoMedio, l["CalcCustoMedio"].asString());
  EditCFOPde->setText(q(l["CFOP"].asString()));
  EditCFOPfe->setText(q(l["CFOP1"].asString()));
  EditCST->setText(q(l["CST"].asString()));
  EditGrupoPermitido->setText(q(l["GrupoPermitido"].asString()));
  // GravaNatureza stores NULL for an active record and "N" for an inactive one, so whatever is not
  // "N" counts as active.
  CheckBoxAtivo->setChecked(l["Ativo"].asString() != "N");
  for (const auto& h : HistoricoNatureza(conn_, controle)) {
    auto* it = new ItemHistorico(ListViewItems);
    // Names the result columns of HistoricoNatureza in the order of the list's headers; the
    // indexes tested below and in ItemHistorico::operator< depend on it.
    const char* colunas[] = {"Origem", "Vendedor", "Nome", "Data", "Documento", "Numero",
                             "Total", "DocFiscal", "NumFiscal", "Placa", "Veiculo", "Km"};
    for (int i = 0; i < 12; ++i) {
      std::string v = h[colunas[i]].asString();
      // The raw value is kept for sorting, while the displayed text may be reformatted below.
      it->setData(i, Qt::UserRole, q(v));
      if (i == 3) v = TextoDaGrade(v).toStdString();
      if (i == 6) {
        const auto d = rtl::Decimal::parsePlain(v);
        // The total's sort key is replaced by a whole number, because toLongLong fails on a text
        // with a decimal point. A total that does not parse keeps its raw text both as key and on
        // screen.
        if (d) it->setData(i, Qt::UserRole, QString::number(d->raw() / 10000));
        v = d ? d->display(2) : v;
      }
      it->setText(i, q(v));
      it->setBackground(i, QColor(255, 255, 225));
    }
  }
  // Shows the newest first, mixing notes and sales. ordens_ is not touched, so a first click on
  // the date column still sorts it ascending.
  ListViewItems->sortItems(3, Qt::DescendingOrder);
  return true;
}

// Warns early, when the user leaves the field; GravaNatureza repeats the check when saving. An
// unchanged name is skipped during an alteration because the query would find the record itself.
void TF_NaturezaOperacao::saiDoNome() {
  const std::string nome = EditNaturezaOperacao->text().trimmed().toStdString();
  if (nome.empty() || (Estado() != "Inserindo" && Estado() != "Alterando")) return;
  if (Estado() == "Alterando" && nome == nomeOriginal_) return;
  try {
    if (!conn_.query("SELECT 1 FROM tnaturezaoperacao WHERE NaturezaOperacao = :pN", {{"pN", nome}}).empty()) {
      erro("Já existe uma Natureza da Operacao cadastrado exatamente com este nome.");
      EditNaturezaOperacao->setFocus();
    }
  } catch (const std::exception& e) {
    ui::showError("consultar natureza de operação", e.what());
  }
}

// Applies to new records only, since an existing one has its key field disabled. An empty key is
// accepted and means that one will be assigned on saving.
void TF_NaturezaOperacao::saiDoControle() {
  if (Estado() != "Inserindo" || EditControle->text().isEmpty()) return;
  try {
    if (!conn_.query("SELECT 1 FROM tnaturezaoperacao WHERE Controle = :pC", {{"pC", EditControle->text().toStdString()}})
             .empty()) {
      erro("Já existe uma natureza de operação cadastrado com este Controle, digite outro controle ou deixe em branco "
           "para que o Vorlen Sistema defina um para você.");
      EditControle->clear();
      EditControle->setFocus();
    }
  } catch (const std::exception& e) {
    ui::showError("consultar natureza de operação", e.what());
  }
}

void TF_NaturezaOperacao::Inserir() {
  if (!abreInsercao()) return;
  CheckBoxAtivo->setChecked(true);
  EditNaturezaOperacao->setFocus();
}

void TF_NaturezaOperacao::Alterar() {
  const auto c = abreAlteracao("alterar cadastro de Natureza de Operação", [this](std::int64_t k) { return carrega(k); });
  if (!c) return;
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de uma Natureza da Operação.\r\r- Modificar uma Natureza "
                    "da Operação pode implicar em como o sistema se comporta.\r- No lancamento de Nota Fiscal "
                    "Eletronica de venda e complementar.\r\rConfirma a alteração do registro?",
                    EditNaturezaOperacao, CheckBoxAtivo, kLiberar);
}

void TF_NaturezaOperacao::Excluir() {
  excluiRegistro(
      "excluir cadastro de Natureza de Operação",
      [this](std::int64_t k) {
        // This first check takes no lock and serves to show the reason before the user confirms.
        // ExcluiNatureza checks again inside its transaction, as a sale may have used the nature
        // meanwhile.
        const std::string porque = NaturezaNaoExcluivel(conn_, k);
        if (porque.empty()) return false;
        ui::showMessage(porque, ui::Icon::Exclamation);
        return true;
      },
      [this](std::int64_t k) { return carrega(k); },
      "Atenção leia como funciona a Exclusão de uma Natureza da Operação.\r\r- Excluir uma Natureza da Operação pode "
      "causar desordem no sistema, nas seguintes situações.\r- Caso ja exista lancamentos de Nota Fiscal Eletronica "
      "com esta Natureza da Operação.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t k) { return ExcluiNatureza(conn_, k); },
      "Erro de excessão, não foi possivel excluir o registro em tnaturezaoperacao.", kLiberar);
}

void TF_NaturezaOperacao::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar cadastro de Natureza de Operação", [this](std::int64_t k) { return carrega(k); });
}

void TF_NaturezaOperacao::Cancelar() { cancela(EmEdicao(), kLiberar); }

// Copies the widgets without judging them: a combo with no choice becomes an empty string, and
// ChecaNatureza decides which of those to refuse.
Natureza TF_NaturezaOperacao::doFormulario() const {
  Natureza n;
  n.controle = EditControle->text().trimmed().toStdString();
  n.nome = EditNaturezaOperacao->text().trimmed().toStdString();
  n.finalidade = escolha(CbFinalidadeFiscal);
  n.tipo = escolha(CBTipo);
  n.padrao = CheckBoxPadrao->isChecked();
  n.ativo = CheckBoxAtivo->isChecked();
  n.movEstoque = letra(CbMovEstoque);
  n.geraCredito = letra(CbGeraCredito);
  n.geraGarantia = letra(CbGeraGarantia);
  n.geraVale = letra(CBGeraVale);
  n.calcCustoMedio = letra(CbCalcCustoMedio);
  n.cfop = EditCFOPde->text().toStdString();
  n.cfop1 = EditCFOPfe->text().toStdString();
  n.cst = EditCST->text().toStdString();
  n.grupo = EditGrupoPermitido->text().toStdString();
  return n;
}

// Form rules are checked first, without touching the database, and GravaNatureza runs only if they
// pass. Both report a refusal through recusa; an exception is shown and leaves the form open as it
// is.
void TF_NaturezaOperacao::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  const Natureza n = doFormulario();
  std::optional<RecusaNatureza> recusa = ChecaNatureza(n, rotuloCST_);
  std::optional<std::int64_t> gravado;
  std::vector<std::string> tarefas;
  if (!recusa) {
    try {
      // Key 0 tells GravaNatureza to insert; any other value is the row to update.
      gravado = GravaNatureza(conn_, n, ins ? 0 : EmEdicao(), recusa, tarefas);
    } catch (const std::exception& e) {
      ui::showError(ins ? "inserir cadastro de Natureza de Operação" : "atualizar cadastro de Natureza de Operação",
                    e.what());
      return;
    }
  }
  if (!gravado) {
    if (recusa) {
      if (!recusa->mensagem.empty()) erro(recusa->mensagem);
      // A key that is already taken is cleared, so the next attempt lets one be assigned. A
      // refusal with an empty message shows nothing, keeps the typed key and just moves the focus.
      if (recusa->campo == "EditControle" && !recusa->mensagem.empty()) EditControle->clear();
      // campo is looked up by object name, so the names in ChecaNatureza and GravaNatureza must
      // match the setObjectName values of the widgets.
      if (auto* w = findChild<QWidget*>(q(recusa->campo))) w->setFocus();
    }
    return;
  }
  if (ins) EditControle->setText(QString::number(*gravado));
  // The tasks are started here, after GravaNatureza has committed the record they refer to.
  iniciaTarefas(tarefas);
  salvo(ins, EmEdicao(), kLiberar);
}

void TF_NaturezaOperacao::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  auto l = listagemParaImprimir();
  if (!l) return;
  // The print's columns: the grid's, without the key, the direction, the cost flag and the active flag.
  const std::vector<std::string> fora{"Controle", "Tipo", "Calc. Custo Medio", "Ativo"};
  // Keeps positions rather than names, so the same choice applies to the headings and to the cells
  // of the rows. The exclusion goes by heading text: renaming one of those headings in Consulta
  // would bring its column back into print.
  std::vector<std::size_t> ficam;
  for (std::size_t i = 0; i < l->colunas.size(); ++i)
    if (std::find(fora.begin(), fora.end(), l->colunas[i]) == fora.end()) ficam.push_back(i);
  acesso::Listagem p;
  for (auto i : ficam) p.colunas.push_back(l->colunas[i]);
  for (const auto& linha : l->linhas) {
    std::vector<std::string> v;
    // A row shorter than the headings is filled with empty cells to stay aligned.
    for (auto i : ficam) v.push_back(i < linha.size() ? linha[i] : std::string());
    p.linhas.push_back(std::move(v));
  }
  p.relatorio = "TF_RNaturezaOperacao";
  p.titulo = "Listagem da Relação de Natureza da  Operação";
  acesso::ImprimeListagem()(p);
}

void TF_NaturezaOperacao::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_NaturezaOperacao", true);
}
