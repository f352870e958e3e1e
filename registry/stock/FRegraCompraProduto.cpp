/*
 * Keeps the purchase rules of single products, each a cost range with a profit and an optional
 * split, on the template of CadastroPadrao. When inserting, codigoSaiu() turns the typed code into
 * the product key and lists its rules, and custoSaiu() tests each cost against them; Salvar() then
 * checks the whole rule and writes it. Altering, deleting and viewing load the record through
 * carrega(), which fixes the product. The state text from Estado() decides whether the product
 * lookup and the save may act.
 */
#include "registry/stock/FRegraCompraProduto.h"

#include <QAction>
#include <algorithm>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "platform/rtl/decimal.h"
#include "registry/stock/EscolheProduto.h"
#include "registry/stock/RegraCompra.h"

namespace {

QString str(const std::string& s) { return QString::fromStdString(s); }
std::string txt(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }

// Turns a plain database number into display text with two decimals; a value that parsePlain()
// cannot read gives an empty string instead of a zero.
std::string mascara(const db::Field& f) {
  const auto d = rtl::Decimal::parsePlain(f.asString());
  return d ? d->display(2) : std::string();
}

// Admits digits, comma and point, up to nine characters. The name is set because Salvar() finds
// the field to focus through it.
QLineEdit* valor(QWidget* pai, const char* nome) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setMaxLength(9);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9,.]*"), e));
  return e;
}

}  // namespace

TF_RegraCompraProduto::TF_RegraCompraProduto(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn,
                     "Cadastro de Regras para aplicação de lucro e recalculo do valor de venda durante a entrada do "
                     "produto comprado na janela de lancamento de compras ou pedidos",
                     {"Todos Pesquisáveis", "Produto", "Controle", "Grupo", "Marca"}, parent) {
  setObjectName("F_RegraCompraProduto");
  auto* g = new QGridLayout(PanelPrincipal);
  EditCodigo = new QLineEdit(PanelPrincipal);
  EditCodigo->setObjectName("EditCodigo");
  EditCodigo->setMaxLength(13);
  PanelProduto = new QLabel(PanelPrincipal);
  PanelProduto->setObjectName("PanelProduto");
  EditCustoInicial = valor(PanelPrincipal, "EditCustoInicial");
  EditCustoFinal = valor(PanelPrincipal, "EditCustoFinal");
  EditLucro = valor(PanelPrincipal, "EditLucro");
  EditDesmembra = valor(PanelPrincipal, "EditDesmembra");
  EditControle = new QLineEdit(PanelPrincipal);
  EditControle->setObjectName("EditControle");
  EditControle->setMaxLength(11);
  EditControle->setEnabled(false);
  int l = 0;
  const auto par = [&](const char* rotulo, QWidget* w) {
    g->addWidget(new QLabel(rotulo, PanelPrincipal), l, 0);
    g->addWidget(w, l++, 1);
  };
  par("Cód. do Produto (F2)", EditCodigo);
  g->addWidget(PanelProduto, l++, 1);
  par("Custo Inicial R$", EditCustoInicial);
  par("Custo Final R$", EditCustoFinal);
  par("Aplica Lucro (%)", EditLucro);
  par("Desmembra (%)", EditDesmembra);
  par("Controle", EditControle);
  ListViewRegras = new QTreeWidget(PanelPrincipal);
  ListViewRegras->setObjectName("ListViewRegras");
  ListViewRegras->setRootIsDecorated(false);
  ListViewRegras->setHeaderLabels({"Produto", "Custo Inicial", "Custo Final", "Lucro"});
  g->addWidget(new QLabel("Regras ja cadastradas para este produto", PanelPrincipal), l++, 0, 1, 2);
  g->addWidget(ListViewRegras, l++, 0, 1, 2);

  Atualizardadosemmassa1 = Outros->addAction("Atualizar dados em massa");
  Atualizardadosemmassa1->setObjectName("Atualizardadosemmassa1");
  // createScreen() may give something other than a dialog, in which case only the refresh runs.
  // The query is repeated after the modal dialog closes because the batch can have changed the
  // rules in the grid.
  connect(Atualizardadosemmassa1, &QAction::triggered, this, [this] {
    if (auto* d = qobject_cast<QDialog*>(ui::createScreen("TF_RegraCompraProdAtuaEmMassa", this))) {
      d->exec();
      delete d;
    }
    consultar();
  });
  connect(EditCodigo, &QLineEdit::editingFinished, this, [this] { codigoSaiu(); });
  EditCodigo->installEventFilter(this);
  for (auto* e : {EditCustoInicial, EditCustoFinal})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { custoSaiu(e); });
  for (auto* e : {EditLucro, EditDesmembra})
    connect(e, &QLineEdit::editingFinished, this,
            [e] { e->setText(str(estoque::FormataValor(txt(e), false))); });
}

bool TF_RegraCompraProduto::eventFilter(QObject* o, QEvent* e) {
  // F2 in the code field: the product picker.
  if (o == EditCodigo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
    // codigoSaiu() runs only when the picker reports a choice and the field holds text; F2 is
    // consumed either way.
    if (estoque::EscolheProduto(conn_, this, "regracompraproduto", EditCodigo->text()) &&
        !EditCodigo->text().isEmpty())
      codigoSaiu();
    return true;
  }
  return CadastroPadrao::eventFilter(o, e);
}

// Each show event brings the screen back to the grid with a fresh query. The Navegando state also
// keeps codigoSaiu() from looking up products until an insertion starts.
void TF_RegraCompraProduto::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

void TF_RegraCompraProduto::Consulta() {
  // Row n holds the columns searched by entry n of the search list given to the constructor, so
  // both must keep the same order. Null entries pad the shorter rows and are skipped.
  static const char* colunas[][4] = {
      {"tproduto.Produto", "tproduto.Controle", "tgrupo.Grupo", "tmarca.Marca"},
      {"tproduto.Produto", nullptr, nullptr, nullptr},
      {"tproduto.Controle", nullptr, nullptr, nullptr},
      {"tgrupo.Grupo", nullptr, nullptr, nullptr},
      {"tmarca.Marca", nullptr, nullptr, nullptr}};
  const int campo = std::clamp(ComboBoxCampos->currentIndex(), 0, 4);
  // Column names come only from the table above, and the pattern from padrao() is bound as pT.
  // Entry 3 gives "tgrupo.Grupo LIKE :pT" ordered by group, product and initial cost; entry 0
  // joins four such tests with OR.
  std::string cond;
  for (const char* c : colunas[campo])
    if (c) cond += std::string(cond.empty() ? "" : " OR ") + c + " LIKE :pT";
  const std::string ordem = campo <= 1 ? "tproduto.Produto" : colunas[campo][0];
  const auto r = conn_.query(
      "SELECT tprodutoregcom.Controle,tprodutoregcom.Produto,tprodutoregcom.CustoInicial,tprodutoregcom.CustoFinal,"
      "tprodutoregcom.Lucro,tprodutoregcom.Edit,tprodutoregcom.Desmembra,tproduto.Produto AS Produto_1,"
      "tgrupo.Grupo AS Grupo_1,tmarca.Marca AS Marca_1 FROM tprodutoregcom LEFT JOIN tproduto ON "
      "tprodutoregcom.Produto=tproduto.Controle LEFT JOIN tgrupo ON tproduto.Grupo=tgrupo.Controle LEFT JOIN tmarca "
      "ON tproduto.Marca=tmarca.Controle WHERE (" +
          cond + ") ORDER BY " + ordem + ", tproduto.Produto, tprodutoregcom.CustoInicial",
      {{"pT", padrao()}});
  preencheGrade(r, {"Regra", "Controle", "Produto", "Custo Inicial", "Custo Final", "Lucro (%)", "Desmembra (%)",
                    "Grupo", "Marca"},
                {"Controle", "Produto", "Produto_1", "CustoInicial", "CustoFinal", "Lucro", "Desmembra", "Grupo_1",
                 "Marca_1"});
  // Columns 3 to 6 are the two costs, the profit and the split; their plain database text is
  // rewritten with two decimals, and text that does not parse becomes blank. The positions follow
  // the heading list passed to preencheGrade().
  for (int i = 0; i < DBGrid1->rowCount(); ++i)
    for (int c : {3, 4, 5, 6}) {
      const auto d = rtl::Decimal::parsePlain(DBGrid1->item(i, c)->text().toStdString());
      DBGrid1->item(i, c)->setText(d ? str(d->display(2)) : QString());
    }
}

void TF_RegraCompraProduto::limpaEdicao() {
  for (auto* e : {EditCodigo, EditCustoInicial, EditCustoFinal, EditLucro, EditDesmembra, EditControle}) e->clear();
  // carrega() locks the code field, so it is unlocked here for the next insertion.
  EditCodigo->setEnabled(true);
  PanelProduto->clear();
  PanelProduto->hide();
  ListViewRegras->clear();
  produtoDaRegra_ = 0;
}

// The first column repeats the text of EditCodigo, so callers must set that field before calling,
// as codigoSaiu() and carrega() do.
void TF_RegraCompraProduto::preencheRegras(std::int64_t produto) {
  ListViewRegras->clear();
  for (const auto& l : conn_.query("SELECT Produto,CustoInicial,CustoFinal,Lucro FROM tprodutoregcom Where produto = :pP",
                                   {{"pP", produto}}))
    ListViewRegras->addTopLevelItem(new QTreeWidgetItem(QStringList{
        EditCodigo->text(), str(mascara(l["CustoInicial"])), str(mascara(l["CustoFinal"])), str(mascara(l["Lucro"]))}));
}

// Resolves what was typed to one product, by key, bar code, supplier code or name, and replaces it
// with the product key that custoSaiu() and Salvar() read from the same field. Leaving the field
// outside an insertion, or empty, does nothing.
void TF_RegraCompraProduto::codigoSaiu() {
  if (Estado() != "Inserindo") return;
  const std::string x = txt(EditCodigo);
  if (x.empty()) return;
  // Up to 18 digits fit a signed 64-bit integer. Text such as "AB12" binds null to the key and bar
  // code tests, and in SQL an equality with null never matches, so only supplier code and name are
  // searched; "1234" is tried against all four columns.
  const bool digitos = x.find_first_not_of("0123456789") == std::string::npos && x.size() <= 18;
  try {
    const auto r = conn_.query("SELECT Controle,Produto,Lucro FROM tproduto WHERE Controle = :pC or CodigoBarras =:pB or "
                               "CodigoFornecedor = :pF or Produto = :pP",
                               {{"pC", digitos ? db::Param(x) : db::Param(nullptr)},
                                {"pB", digitos ? db::Param(x) : db::Param(nullptr)},
                                {"pF", x},
                                {"pP", x}});
    if (r.empty()) {
      // The picker, with the typed text as its search; a chosen key is looked up again.
      EditCodigo->clear();
      if (estoque::EscolheProduto(conn_, this, "regracompraproduto", str(x)) && !EditCodigo->text().isEmpty())
        codigoSaiu();
      else
        EditCodigo->setFocus();
      return;
    }
    EditCodigo->setText(str(r[0]["Controle"].asString()));
    PanelProduto->setText(str(r[0]["Produto"].asString()));
    PanelProduto->show();
    EditLucro->setText(str(mascara(r[0]["Lucro"])));
    preencheRegras(r[0]["Controle"].asInt());
  } catch (const std::exception& e) {
    ui::showError("consultar produto", e.what());
  }
}

// Formats the cost, then warns when it falls in another rule of the same product. The check needs
// both a product key and a cost that parses and is not negative; otherwise the field is only
// formatted.
void TF_RegraCompraProduto::custoSaiu(QLineEdit* e) {
  e->setText(str(estoque::FormataValor(txt(e), true)));
  if (EditCodigo->text().isEmpty() || e->text().isEmpty()) return;
  const auto v = rtl::Decimal::parseDisplay(txt(e));
  if (!v || *v < rtl::Decimal()) return;
  try {
    if (estoque::ValorEmOutraRegra(conn_, EditCodigo->text().toLongLong(), *v, Estado() == "Inserindo", EmEdicao())) {
      erro("Este valor ja esta cadastrado dentro de outra regra para este produto.");
      e->clear();
      e->setFocus();
    }
  } catch (const std::exception&) {
    // A failed check leaves the value in place; Salvar() still runs ChecaRegra() before writing.
    erro("Erro de excessão na tabela tprodutoregcom, não foi possivel consultar se existe um valor igual ja cadastrado "
         "para este produto.");
  }
}

bool TF_RegraCompraProduto::carrega(std::int64_t controle) {
  // Clearing first means that a record no longer found leaves blank fields and not those of the
  // previous one.
  limpaEdicao();
  const auto r = conn_.query("SELECT tprodutoregcom.*, tproduto.Produto AS Produto_1 FROM tprodutoregcom LEFT JOIN "
                             "tproduto ON tprodutoregcom.Produto=tproduto.Controle WHERE tprodutoregcom.Controle = :pC",
                             {{"pC", controle}});
  if (r.empty()) {
    erro("O Registro que você selecionou não existe no Banco de Dados.");
    return false;
  }
  const auto& l = r[0];
  EditControle->setText(str(l["Controle"].asString()));
  PanelProduto->setText(str(l["Produto_1"].asString()));
  PanelProduto->show();
  EditCodigo->setText(str(l["Produto"].asString()));
  EditCodigo->setEnabled(false);
  produtoDaRegra_ = l["Produto"].asInt();
  EditCustoInicial->setText(str(mascara(l["CustoInicial"])));
  EditCustoFinal->setText(str(mascara(l["CustoFinal"])));
  EditLucro->setText(str(mascara(l["Lucro"])));
  // A rule without a split stays without one when it is saved again.
  EditDesmembra->setText(l["Desmembra"].isNull() ? QString() : str(mascara(l["Desmembra"])));
  preencheRegras(produtoDaRegra_);
  return true;
}

void TF_RegraCompraProduto::Inserir() {
  if (abreInsercao()) EditCodigo->setFocus();
}

void TF_RegraCompraProduto::Alterar() {
  const auto c = abreAlteracao("alterar uma Regra de compra produto", [this](std::int64_t k) { return carrega(k); });
  if (!c) return;
  EditCodigo->setEnabled(false);
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de uma Regra de Compra de Produto.\r\r- Modificar uma regra "
                    "de compra de produto pode implicar em como o sistema se comporta.\r- No lancamento de compras, "
                    "calculo de lucro ou venda.\r\rConfirma a alteração do registro?",
                    EditCustoInicial, nullptr, "liberar uma Regra de compra produto");
}

void TF_RegraCompraProduto::Excluir() {
  excluiRegistro(
      "excluir uma Regra de compra produto", [](std::int64_t) { return false; },
      [this](std::int64_t k) { return carrega(k); },
      "Atenção leia como funciona a Exclusão de uma Regra de Compra de Produto.\r\r- Excluir uma Regra de Compra de "
      "Produto, implica no retorno ao comportamento padrão.\r\rConfirma a exclusão do registro?",
      [this](std::int64_t k) {
        // The tasks gathered by the deletion are kept in UltimasTarefas and also returned to
        // excluiRegistro(), whereas Salvar() starts its own list itself.
        std::vector<std::string> tarefas;
        estoque::ExcluiRegra(conn_, k, &tarefas);
        UltimasTarefas = tarefas;
        return tarefas;
      },
      "Erro de excessão, não foi possivel excluir o registro em tprodutoregcom.", "liberar uma Regra de compra produto");
}

void TF_RegraCompraProduto::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar uma Regra de compra produto", [this](std::int64_t k) { return carrega(k); });
}

void TF_RegraCompraProduto::Cancelar() { cancela(EmEdicao(), "liberar uma Regra de compra produto"); }

// Checks, writes, then finishes the edit: salvo() is reached only when GravaRegra() has returned a
// key, so a refusal or a failed write keeps the typed values on screen for another try.
void TF_RegraCompraProduto::Salvar() {
  const bool ins = Estado() == "Inserindo";
  if (!ins && Estado() != "Alterando") return;
  const estoque::TextoRegra t{txt(EditCodigo), txt(EditCustoInicial), txt(EditCustoFinal), txt(EditLucro),
                              txt(EditDesmembra)};
  const std::string operacao = ins ? "inserir uma Regra de compra produto" : "atualizar uma Regra de compra produto";
  try {
    // ChecaRegra() names the offending field by its object name, so renaming a widget would lose
    // the focus jump, though the message would still appear.
    if (auto r = estoque::ChecaRegra(conn_, t, ins, EmEdicao())) {
      erro(r->mensagem);
      if (auto* w = findChild<QWidget*>(str(r->campo))) w->setFocus();
      return;
    }
    std::vector<std::string> tarefas;
    const auto k = estoque::GravaRegra(conn_, t, ins, EmEdicao(), &tarefas);
    EditControle->setText(QString::number(k));
    UltimasTarefas = tarefas;
    // Started after the write has returned, so no task runs for a rule that was not saved.
    iniciaTarefas(tarefas);
    salvo(ins, k, "liberar uma Regra de compra produto");
  } catch (const acesso::CampoAlemDaColuna& e) {
    // This exception carries the name of the field, so its handler comes before the general one,
    // which can only show the text.
    erro(e.what());
    if (auto* w = findChild<QWidget*>(str(e.campo()))) w->setFocus();
    return;
  } catch (const std::exception& e) {
    ui::showError(operacao, e.what());
  }
}

void TF_RegraCompraProduto::Imprimir() {
  if (!permite("Botao Imprimir")) return;
  auto l = listagemParaImprimir();
  // No listing means nothing to print; otherwise the report name and title are set before it goes
  // to the printing function.
  if (!l) return;
  l->relatorio = "TF_RRegraCompraProduto";
  l->titulo = "Listagem de Regra Compra Produto";
  acesso::ImprimeListagem()(*l);
}

void TF_RegraCompraProduto::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_RegraCompraProduto", true);
}
