/*
 * Collects the options of the stock cost report and hands them to the report builders. The
 * constructor stacks an order list and three filters in the body layout of the base dialog, and
 * opcoes() copies their state at the moment of printing or exporting, so both outputs follow the
 * same choices.
 */
#include "registry/stock/FRCustoEstoqueTodosSelecao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "registry/stock/RelatoriosEstoque.h"

TF_RCustoEstoqueTodosSelecao::TF_RCustoEstoqueTodosSelecao(db::Connection& conn, QWidget* parent)
    : estoque::SelecaoRelatorio(conn, "TF_RCustoEstoqueTodosSelecao", "Relatorio Custo Total do Estoque", true,
                                parent) {
  corpo_->addWidget(new QLabel("Selecione a Ordem", this));
  RGOrdenacao = new QComboBox(this);
  RGOrdenacao->setObjectName("RGOrdenacao");
  RGOrdenacao->addItems({"Grupo", "Custo", "Venda", "Margem"});
  corpo_->addWidget(RGOrdenacao);
  CBProduto = new QCheckBox("Sómente Mercadoria para Revenda", this);
  CBProduto->setObjectName("CBProduto");
  CBAtivo = new QCheckBox("Sómente produtos ativos", this);
  CBAtivo->setObjectName("CBAtivo");
  CBQtd = new QCheckBox("Sómente com Qtd maior que 0", this);
  CBQtd->setObjectName("CBQtd");
  for (auto* c : {CBProduto, CBAtivo, CBQtd}) {
    c->setChecked(true);
    corpo_->addWidget(c);
  }
}

namespace {

estoque::OpcoesCusto opcoes(const TF_RCustoEstoqueTodosSelecao& t) {
  estoque::OpcoesCusto o;
  // The order travels as the position in the list: Grupo is 0, Custo 1, Venda 2 and Margem 3, so
  // moving an item in the constructor changes what CustoEstoque() receives.
  o.ordem = t.RGOrdenacao->currentIndex();
  o.soRevenda = t.CBProduto->isChecked();
  o.ativos = t.CBAtivo->isChecked();
  o.comQtd = t.CBQtd->isChecked();
  o.completo = t.completo();
  return o;
}

}  // namespace

void TF_RCustoEstoqueTodosSelecao::visualizar() { acesso::ImprimeListagem()(estoque::CustoEstoque(conn_, opcoes(*this))); }

void TF_RCustoEstoqueTodosSelecao::exportar() {
  acesso::ExportaListagem()(estoque::ExportacaoCustoEstoque(conn_, opcoes(*this)));
}
