/*
 * Runs the entry of one item at a time into a document's list, from the product code to the
 * recorded row. The row goes into the list as soon as the product is opened, and each field left
 * writes its figures back into it and refreshes the view. Three members carry that state together:
 * the product read last, the index of the open row and the flag that an entry is under way. Field
 * handlers first check or cap what was typed, then put the accepted values back into the fields,
 * and only then recalculate, because the calculation reads the fields. Durability requests wait in
 * a queue and are shown one dialog at a time beside the entry.
 */
#include "sales/EntradaItens.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/TarefaReplicacao.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "sales/CorrecaoItem.h"
#include "sales/ExtrasItem.h"
#include "sales/FProdCorDurVal.h"
#include "sales/LayoutDocumento.h"
#include "screens/TelaComum.h"

using rtl::Decimal;

namespace vendas {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

}  // namespace

EntradaItens::EntradaItens(db::Connection& conn, const Regras& regras, QWidget* parent)
    : QDialog(parent), conn_(conn), regras_(regras) {
  coringas_ = Coringas::Le(conn_);
  leConfiguracoes();
}

// Runs in the destructor body, while this class's members and the child widgets Qt still owns
// exist.
EntradaItens::~EntradaItens() { acesso::DesligaCampos(this); }

QPushButton* EntradaItens::montaCamposItem(QWidget* pai, QBoxLayout* el, int maxCodigo, int maxQtd, int maxCusto) {
  const auto campo = [pai](const char* nome, int max) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    // A maximum of 0 leaves Qt's own default length in place.
    if (max > 0) e->setMaxLength(max);
    return e;
  };
  EditCodigo = campo("EditCodigo", maxCodigo);
  EditQtd = campo("EditQtd", maxQtd);
  EditCusto = campo("EditCusto", maxCusto);
  EditDescP = campo("EditDescP", 0);
  EditDescV = campo("EditDescV", 0);
  DBMecanico = new QComboBox(pai);
  DBMecanico->setObjectName("DBMecanico");
  EditExtra = campo("EditExtra", 0);
  auto* gravar = new QPushButton("&Grava Item", pai);
  gravar->setObjectName("BotaoGravarItem");
  // A push button in a QDialog is an auto-default button unless told otherwise, and Enter in a
  // field could then click it. Enter is handled by teclaEnter instead.
  gravar->setAutoDefault(false);
  el->addLayout(CamposEmLinha({{QString::fromUtf8("Cód. do Produto (F2)"), EditCodigo},
                               {"Quantidade", EditQtd},
                               {"Valor", EditCusto},
                               {"Desc(%)", EditDescP},
                               {"Desconto", EditDescV},
                               {"Mecanico", DBMecanico},
                               {"Extra", EditExtra},
                               {"", gravar}}));
  auto* rotulos = new QHBoxLayout;
  LabelEstAtual = new QLabel(pai);
  LabelEstAtual->setObjectName("LabelEstAtual");
  LabelDataUltCompra = new QLabel(pai);
  LabelDataUltCompra->setObjectName("LabelDataUltCompra");
  rotulos->addWidget(new QLabel("Estoque Atual:", pai));
  rotulos->addWidget(LabelEstAtual);
  rotulos->addSpacing(24);
  rotulos->addWidget(new QLabel("Ultima Compra:", pai));
  rotulos->addWidget(LabelDataUltCompra);
  rotulos->addStretch();
  el->addLayout(rotulos);
  return gravar;
}

void EntradaItens::leConfiguracoes() {
  configuracoes_ = LeConfiguracoesItem(conn_, regras_.permiteSemEstoque, regras_.confereDurabilidade);
}

// Gives the open row's product, reading it again only when the one held has another code. Null
// means no open row, an index past the list or a product that could not be read. The pointer
// refers to produto_, so it must not be kept across a call that replaces or resets that member.
const ProdutoItem* EntradaItens::produtoDaLinha() {
  if (!linha || *linha >= itens.size()) return nullptr;
  const std::int64_t codigo = itens[*linha].codigo;
  if (!produto_ || produto_->controle != codigo) {
    auto p = LeProdutoAtivo(conn_, codigo);
    if (!p) return nullptr;
    produto_ = std::move(p);
  }
  return &*produto_;
}

bool EntradaItens::verificaGravaItem(const std::string& placa, QWidget* campoPlaca, const rtl::Date& hoje) {
  std::optional<Recusa> r;
  if (const ProdutoItem* p = produtoDaLinha())
    r = VerificaGravaItem(conn_, configuracoes_, *p, placa, hoje);
  else if (configuracoes_.obrigatorioPlaca == "SIM" && placa.empty())
    r = Recusa{"A Placa tem que ser preenchido."};  // the product's own checks need the product
  if (!r) return true;
  // The refusal's own text chooses the focus: one starting with "A Placa" goes to the plate field,
  // any other to the code. Rewording that message would send the focus elsewhere.
  ui::showMessage(r->texto, ui::Icon::Error, r->titulo);
  (r->texto.rfind("A Placa", 0) == 0 ? campoPlaca : EditCodigo)->setFocus();
  return false;
}

Decimal EntradaItens::valor(QLineEdit* e) const { return Decimal::parseDisplay(s(e->text())).value_or(Decimal()); }

void EntradaItens::mostraItens() {
  // The rows already listed are kept: a row written last with the same figures is passed
  // over, and in another a cell is written again only where its value changed (each amount
  // cell keeps the exact value it shows, Qt::UserRole). The list is shown again at every
  // field left, and remaking or formatting every row each time made each new item cost
  // more than the last. As after a fresh list, no row is current.
  const int n = static_cast<int>(itens.size());
  while (ListViewItems->topLevelItemCount() > n) delete ListViewItems->takeTopLevelItem(n);
  // Each remembered row holds a pointer to its list item, so the entries of items just deleted
  // have to go as well.
  if (mostradas_.size() > itens.size()) mostradas_.resize(itens.size());
  for (int r = 0; r < n; ++r) {
    const auto k = static_cast<std::size_t>(r);
    const auto& i = itens[k];
    QTreeWidgetItem* w = r < ListViewItems->topLevelItemCount() ? ListViewItems->topLevelItem(r)
                                                                 : new QTreeWidgetItem(ListViewItems);
    // Figures alone are not enough to skip a row: the remembered item must also be the one now at
    // this position, or a different widget could be left with stale cells.
    if (k < mostradas_.size()) {
      const LinhaMostrada& m = mostradas_[k];
      if (m.item == w && m.codigo == i.codigo && m.descricao == i.descricao && m.mecanico == i.mecanico &&
          m.preco == i.preco && m.quantidade == i.quantidade && m.subtotal == i.subtotal && m.desconto == i.desconto &&
          m.total == i.total && m.extra == i.extra && m.vlrMargem == i.vlrMargem && m.margem == i.margem)
        continue;
    }
    const auto texto = [w](int c, const std::string& t) {
      const QString novo = q(t);
      if (w->text(c) != novo) w->setText(c, novo);
    };
    const auto valor = [w](int c, const Decimal& d, bool quantidade = false) {
      // The raw decimal is compared, not the formatted text. A new cell has no stored value, so it
      // is written even when the amount is 0.
      const QVariant mostrado = w->data(c, Qt::UserRole);
      if (mostrado.isValid() && mostrado.toLongLong() == d.raw()) return;
      w->setData(c, Qt::UserRole, QVariant::fromValue<qlonglong>(d.raw()));
      w->setText(c, q(quantidade ? d.edit(3) : Dinheiro(d)));
    };
    texto(0, std::to_string(i.codigo));
    texto(1, i.descricao);
    valor(2, i.preco);
    valor(3, i.quantidade, true);
    valor(4, i.subtotal);
    valor(5, i.desconto);
    valor(6, i.total);
    texto(7, i.mecanico);
    valor(8, i.extra);
    valor(9, i.vlrMargem);
    valor(10, i.margem);
    if (mostradas_.size() <= k) mostradas_.resize(k + 1);
    mostradas_[k] = {w,       i.codigo, i.descricao, i.mecanico, i.preco,     i.quantidade,
                     i.subtotal, i.desconto, i.total,   i.extra,    i.vlrMargem, i.margem};
  }
  ListViewItems->clearSelection();
  ListViewItems->setCurrentItem(nullptr);
}

// Clears the entry fields and the state of the open row; the list of items itself is not touched.
void EntradaItens::limpaItem() {
  for (auto* e : {EditCodigo, EditQtd, EditCusto, EditDescP, EditDescV, EditExtra}) e->clear();
  DBMecanico->setCurrentIndex(0);
  LabelEstAtual->clear();
  LabelDataUltCompra->clear();
  produto_.reset();
  linha.reset();
  incompleto = false;
}

void EntradaItens::calculaItem() {
  // Leaves the row as it was while the entry is not usable: nothing open, an index past the list,
  // no price text or, just below, a quantity that is unreadable or not above 0. Handlers can
  // therefore call this at every field left, even halfway through an item.
  if (!incompleto || !linha || *linha >= itens.size() || EditCusto->text().isEmpty()) return;
  const auto qtd = Decimal::parseDisplay(s(EditQtd->text()));
  if (!qtd || !qtd->isPositive()) return;
  auto& i = itens[*linha];
  i.preco = valor(EditCusto);
  EditCusto->setText(q(Dinheiro(i.preco)));
  i.quantidade = *qtd;
  i.desconto = valor(EditDescV);
  CalculaItem(i);
  mostraItens();
}

bool EntradaItens::codigoNovo(const std::string& texto) {
  // An empty code, or the code of the product already open, is not a new entry. Going on here
  // would drop or duplicate the row being typed.
  if (texto.empty() || (incompleto && produto_ && std::to_string(produto_->controle) == texto)) return false;
  // Quantity 0 marks a row whose figures were never calculated, since abreLinha adds rows without
  // a quantity and calculaItem accepts only quantities above 0. The index is reset because it
  // would now point to the next row or past the end.
  if (incompleto && linha && *linha < itens.size() && itens[*linha].quantidade.raw() == 0) {
    itens.erase(itens.begin() + static_cast<std::ptrdiff_t>(*linha));  // a row left unrecorded is dropped
    linha.reset();
  }
  incompleto = false;
  return true;
}

std::optional<ProdutoItem> EntradaItens::leProduto(const std::string& texto, Coringa k) {
  // A joker is read directly by its numeric code, and text that is not a number becomes code 0.
  // Other text goes through the wider product search.
  auto p = k == Coringa::Nenhum ? LocalizaProduto(conn_, texto) : LeProdutoAtivo(conn_, rtl::StrToInt64Def(texto, 0));
  if (!p) return std::nullopt;
  // Replaced only after a successful read, so a code that is not found leaves the former product
  // in place. The field then shows the product's own code, whatever text was used to find it.
  produto_ = p;
  EditCodigo->setText(q(std::to_string(p->controle)));
  return p;
}

// Opens a row for entry: the existing one at `reabre`, or a new one added at the end. An index
// given must lie within the list, as it is used without a check.
void EntradaItens::abreLinha(const ProdutoItem& p, Coringa k, std::optional<std::size_t> reabre) {
  if (reabre) {
    linha = reabre;
    auto& i = itens[*linha];
    EditQtd->setText(q(i.quantidade.edit(3)));
    EditCusto->setText(q(Dinheiro(ReabreLinha(itens, *linha, p.generico, coringas_.desmembramento))));
    EditDescV->setText(q(Dinheiro(i.desconto)));
    // The row keeps only the discount amount, so the percentage is worked out again: 15,00 on 2 x
    // 100,00 shows 7,50. The product's maximum is not passed, so reopening raises no message about
    // it.
    EditDescP->setText(q(Dinheiro(DescontoPorValor(i.preco, i.quantidade, i.desconto).percentual)));
    EditExtra->setText(q(Dinheiro(i.extra)));
    // findText gives -1 for a name that is not in the list, and the first entry is selected then.
    DBMecanico->setCurrentIndex(std::max(0, DBMecanico->findText(q(i.mecanico))));
  } else {
    ItemDocumento i;
    i.codigo = p.controle;
    i.descricao = DescricaoNovaLinha(p, coringas_);
    if (k != Coringa::Nenhum) {
      // Cancelling the box or clearing its text keeps the default description.
      if (auto d = ui::inputBox("Personalize a descrição como quiser", "Personalize a descrição como quiser", i.descricao);
          d && !d->empty())
        i.descricao = *d;
    }
    if (k == Coringa::Produto) {
      const auto custo = ui::inputBox("Personalize o valor de custo unitario", "Personalize o valor de custo unitario",
                                      Dinheiro(p.custo));
      // A cancelled box or unreadable text falls back to the product's registered cost; a cost
      // that is zero or negative is stored as zero.
      const Decimal cc = custo ? Decimal::parseDisplay(*custo).value_or(p.custo) : p.custo;
      i.custoCoringa = cc.isPositive() ? cc : Decimal();
    }
    // The conversion goes through QString so that accented letters become capitals too, which a
    // byte-by-byte conversion of UTF-8 would not do.
    i.descricao = s(q(i.descricao).toUpper());
    i.preco = p.venda;
    itens.push_back(i);
    linha = itens.size() - 1;
    EditCusto->setText(q(Dinheiro(p.venda)));
    EditDescP->setText("0");
    EditDescV->setText("0");
    EditExtra->setText("0");
  }
  LabelEstAtual->setText(q(Dinheiro(p.estoque)));
  LabelDataUltCompra->setText(q(p.dataUltimaCompra));
  // Set for each product in both directions, so a price field locked for one product opens again
  // for the next.
  EditCusto->setEnabled(!PrecoFixo(configuracoes_.precoFixo, p.controle));
  incompleto = true;
  mostraItens();
}

void EntradaItens::teclaEnter() {
  // Enter clicks the focused button when it is enabled; from any other place it moves on to the
  // next field, as Tab does.
  if (auto* b = qobject_cast<QAbstractButton*>(focusWidget()); b && b->isEnabled()) {
    b->click();
    return;
  }
  focusNextChild();
}

void EntradaItens::pedeDurabilidade(PedidoDurabilidade p) {
  // A product is asked about once at a time: a request is dropped if its product is in the open
  // dialog or already waiting.
  const auto mesmo = [&p](const PedidoDurabilidade& o) { return o.produto == p.produto; };
  if ((durabilidade_ && durabilidade_->Controle == p.produto) ||
      std::any_of(pedidosDurabilidade_.begin(), pedidosDurabilidade_.end(), mesmo))
    return;
  pedidosDurabilidade_.push_back(std::move(p));
  if (!durabilidade_) abreProximaDurabilidade();
}

void EntradaItens::abreProximaDurabilidade() {
  if (pedidosDurabilidade_.empty()) return;
  // Taken out of the queue before the dialog is built, so the finished handler below finds only
  // the requests still waiting.
  const PedidoDurabilidade p = std::move(pedidosDurabilidade_.front());
  pedidosDurabilidade_.pop_front();
  auto* d = new TF_ProdCorDurVal(conn_, cnpjEmpresa, this);
  durabilidade_ = d;
  d->setAttribute(Qt::WA_DeleteOnClose);
  // Shown without activation and not modal, so the operator can go on typing codes while the
  // dialog stays open.
  d->setAttribute(Qt::WA_ShowWithoutActivating);
  d->setModal(false);
  d->Controle = p.produto;
  d->LabelProduto->setText(q(p.descricao));
  d->EditDura->setText(q(p.durabilidade));
  d->EditValidade->setText(q(p.validade));
  const auto tecladoAoCodigo = [this] {
    activateWindow();
    EditCodigo->setFocus();
  };
  d->devolveTeclado = tecladoAoCodigo;
  // The tasks are started while the dialog can still be read, as it deletes itself on closing. The
  // pointer is cleared before the next request opens, otherwise it would go on naming a finished
  // dialog. With `this` as context, Qt drops the connection if this window goes first.
  connect(d, &QDialog::finished, this, [this, d, tecladoAoCodigo] {
    for (const auto& t : d->tarefas) lib::IniciaTarefaReplicacao(t);
    durabilidade_ = nullptr;
    tecladoAoCodigo();
    abreProximaDurabilidade();
  });
  d->show();
  tecladoAoCodigo();
}

void EntradaItens::focaQuantidadeAposConsulta() {
  if (incompleto && linha) EditQtd->setFocus();
}

bool EntradaItens::removeLinhaSelecionada() {
  // With no current item the index is -1, and the check below returns. True comes back only when
  // the row was really removed; a declined question or a refusal gives false.
  const int r = ListViewItems->indexOfTopLevelItem(ListViewItems->currentItem());
  if (r < 0 || r >= static_cast<int>(itens.size())) return false;
  if (!ui::confirm("Confirma excluir o item selecionado?")) return false;
  if (const auto recusa = RemoveLinhaItem(conn_, itens, retornos, static_cast<std::size_t>(r), coringas_.desmembramento)) {
    ui::showMessage(*recusa, ui::Icon::Error);
    EditCodigo->setFocus();
    return false;
  }
  return true;
}

void EntradaItens::EditQtdExit() {
  if (incompleto && produto_ && !EditQtd->text().isEmpty()) {
    // A refused quantity is cleared and gets the focus back, and the return skips the calculation,
    // so the row keeps its last accepted figures.
    if (const auto recusa = VerificaQuantidadeProduto(*produto_, valor(EditQtd), configuracoes_.permiteSemEstoque)) {
      ui::showMessage(recusa->texto, ui::Icon::Error, recusa->titulo);
      EditQtd->clear();
      EditQtd->setFocus();
      return;
    }
  }
  calculaItem();
}

void EntradaItens::EditCustoExit() {
  if (incompleto && produto_ && !EditCusto->text().isEmpty()) {
    // The permission is passed as a function, which leaves it to the price check whether to ask
    // for it. An empty result keeps the typed price.
    const auto p = VerificaPrecoDigitado(
        *produto_, configuracoes_, valor(EditCusto), valor(EditQtd),
        [&] { return VerificaPermissao(conn_, "Funcao Perm. Diminuir Valor", regras_.tela); },
        regras_.confereGrupoDestacado);
    if (p) {
      if (p->desconto && p->desconto->mensagem) ui::showMessage(*p->desconto->mensagem, ui::Icon::Error);
      EditCusto->setText(q(Dinheiro(p->preco)));
      // Written before calculaItem runs, as that reads price and discount amount from the fields.
      // Without a discount in the result, the discount fields stay as they were.
      if (p->desconto) {
        EditDescV->setText(q(Dinheiro(p->desconto->valor)));
        EditDescP->setText(q(Dinheiro(p->desconto->percentual)));
      }
    }
  }
  calculaItem();
}

void EntradaItens::EditDescPExit() {
  if (!produto_) return;
  // Leaving the percentage sets the amount, and leaving the amount sets the percentage in
  // EditDescVExit. Both fields are rewritten each time, so they agree after a cut.
  const auto d = DescontoPorPercentual(valor(EditCusto), valor(EditQtd), valor(EditDescP), produto_->descMaximo);
  if (d.mensagem) ui::showMessage(*d.mensagem, ui::Icon::Error);
  EditDescP->setText(q(Dinheiro(d.percentual)));
  EditDescV->setText(q(Dinheiro(d.valor)));
  calculaItem();
}

void EntradaItens::EditDescVExit() {
  if (!produto_) return;
  const auto d = DescontoPorValor(valor(EditCusto), valor(EditQtd), valor(EditDescV), produto_->descMaximo);
  if (d.mensagem) ui::showMessage(*d.mensagem, ui::Icon::Error);
  EditDescP->setText(q(Dinheiro(d.percentual)));
  EditDescV->setText(q(Dinheiro(d.valor)));
  calculaItem();
}

// The row F5 and F6 act on: the last row with the code being entered, unless the code is
// the labour or the product joker or the key's setting is "NAO".
std::optional<std::size_t> EntradaItens::linhaDaTecla(const char* configuracao) const {
  const std::string codigo = s(EditCodigo->text());
  if (!incompleto || codigo == coringas_.maoDeObra || codigo == coringas_.produto) return std::nullopt;
  if (lib::RetornaConfiguracao(conn_, configuracao) == "NAO") return std::nullopt;
  const std::int64_t produto = rtl::StrToInt64Def(codigo, 0);
  // Searches from the end, so the latest row wins when a product was entered twice. The test comes
  // before the decrement, which keeps the unsigned index from wrapping on an empty list.
  for (std::size_t i = itens.size(); i-- > 0;)
    if (itens[i].codigo == produto) return i;
  return std::nullopt;
}

void EntradaItens::EditQtdF5() {
  const auto l = linhaDaTecla("PermitiAlterarDescricaoF5");
  if (!l) return;
  PersonalizaDescricao(itens[*l]);
  mostraItens();
}

void EntradaItens::EditQtdF6() {
  const auto l = linhaDaTecla("PermitiCorrigiDadosBasicoF6");
  if (!l) return;
  // The correction rewrites the product registry: it takes the registry's alteration right.
  if (!VerificaPermissao(conn_, "Botao Alterar", "TF_Prod")) return;
  if (!CorrigeDadosBasicos(conn_, itens[*l].codigo, cnpjEmpresa, this, mostraDadosBasicos, itens[*l])) return;
  // The field must follow the row's price, because calculaItem copies the field back into the open
  // row and an old text would undo a corrected price.
  EditCusto->setText(q(Dinheiro(itens[*l].preco)));
  mostraItens();
}

}  // namespace vendas
