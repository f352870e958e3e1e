/*
 * Gathers order, filters and an optional group for the stock listing, then prints or exports it.
 * The group list is loaded only when the all-groups box is unticked, and opcoes() reads the
 * widgets at each run, so printing and exporting follow the same choices.
 */
#include "registry/stock/FREstoqueTodosSelecao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/db/db.h"
#include "registry/stock/RelatoriosEstoque.h"

TF_REstoqueTodosSelecao::TF_REstoqueTodosSelecao(db::Connection& conn, QWidget* parent)
    : estoque::SelecaoRelatorio(conn, "TF_REstoqueTodosSelecao", "Relatorio da Listagem do Estoque", true, parent) {
  corpo_->addWidget(new QLabel("Selecione a Ordem", this));
  RGOrdenacao = new QComboBox(this);
  RGOrdenacao->setObjectName("RGOrdenacao");
  RGOrdenacao->addItems({"Produto", "Controle", "Cod. Barr", "Cod. Fabr", "Local"});
  corpo_->addWidget(RGOrdenacao);
  CBAtivo = new QCheckBox("Sómente produtos ativos", this);
  CBAtivo->setObjectName("CBAtivo");
  CBQtd = new QCheckBox("Sómente com Qtd maior que 0", this);
  CBQtd->setObjectName("CBQtd");
  CheckBoxGrupo = new QCheckBox("Todos os Grupos", this);
  CheckBoxGrupo->setObjectName("CheckBoxGrupo");
  DBGrupoCons = new QComboBox(this);
  DBGrupoCons->setObjectName("DBGrupoCons");
  // The boxes are ticked below before the toggled handler is connected, so that handler does not
  // run for the initial state and the group list has to be disabled here.
  DBGrupoCons->setEnabled(false);
  for (auto* c : {CBAtivo, CBQtd, CheckBoxGrupo}) {
    c->setChecked(true);
    corpo_->addWidget(c);
  }
  corpo_->addWidget(DBGrupoCons);
  // Each untick reads tgrupo again into an emptied list, so groups are not duplicated; ticking
  // leaves it empty and disabled.
  connect(CheckBoxGrupo, &QCheckBox::toggled, this, [this](bool todos) {
    DBGrupoCons->clear();
    DBGrupoCons->setEnabled(!todos);
    if (todos) return;
    for (const auto& l : conn_.query("Select Grupo,Controle From tgrupo Order by Grupo"))
      DBGrupoCons->addItem(QString::fromStdString(l["Grupo"].asString()), static_cast<int>(l["Controle"].asInt()));
    DBGrupoCons->setCurrentIndex(DBGrupoCons->count() ? 0 : -1);
    DBGrupoCons->setFocus();
  });
}

namespace {

estoque::OpcoesListagem opcoes(const TF_REstoqueTodosSelecao& t) {
  estoque::OpcoesListagem o;
  o.ordem = t.RGOrdenacao->currentIndex();
  o.ativos = t.CBAtivo->isChecked();
  o.comQtd = t.CBQtd->isChecked();
  o.todosGrupos = t.CheckBoxGrupo->isChecked();
  // With no group selected the key is -1, as when the list is empty or all groups are wanted.
  o.grupo = t.DBGrupoCons->currentIndex() >= 0 ? t.DBGrupoCons->currentData().toInt() : -1;
  o.nomeGrupo = t.DBGrupoCons->currentText().toStdString();
  o.completo = t.completo();
  return o;
}

}  // namespace

void TF_REstoqueTodosSelecao::visualizar() { acesso::ImprimeListagem()(estoque::ListagemEstoque(conn_, opcoes(*this))); }

void TF_REstoqueTodosSelecao::exportar() {
  acesso::ExportaListagem()(estoque::ExportacaoListagemEstoque(conn_, opcoes(*this)));
}
