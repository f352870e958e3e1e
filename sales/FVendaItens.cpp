// TF_Venda: the item extras of the entry: Delete removes a row (with the split part of its
// rule), and the steps of "Grava Item" that ask for the defect origin, the customer's order
// number and the durability and validity of a workshop sale.
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/TarefaReplicacao.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "registry/products/Agendamento.h"
#include "registry/products/FProdCorDadBasico.h"
#include "sales/CorrecaoItem.h"
#include "sales/ExtrasItem.h"
#include "sales/FProdCorDurVal.h"
#include "sales/FRetornoDefeitoSeleciona.h"
#include "sales/FVenda.h"

using rtl::Decimal;

namespace {

std::string s(const QString& t) { return t.toStdString(); }

}  // namespace

void TF_Venda::ListViewItemsDelete() {
  if (Status == "Visualizando" || !removeLinhaSelecionada()) return;
  mostraItens();
  CalculaTotal();
  limpaItem();
  EditCodigo->setFocus();
}

// The steps of "Grava Item" after its checks; false when the item is refused.
bool TF_Venda::gravaItemExtras(std::size_t l) {
  auto& i = itens[l];
  // The earlier item that came back with a defect, for the defect-return group.
  const std::string defeito = lib::RetornaConfiguracao(conn_, "ProdutoGrupoRetornoDefeito");
  const bool comVeiculo = DBVeiculo->currentIndex() > 0;
  const bool indicaOrigem =
      !defeito.empty() && comVeiculo && lib::RetornaConfiguracao(conn_, "ObrigatorioIndicarOrigemGrupoRetornoDefeito") == "SIM" &&
      lib::RetornaValorCampo(conn_, "Grupo", "tproduto", "Controle", std::to_string(i.codigo)) == defeito;
  if (indicaOrigem) {
    TF_RetornoDefeitoSeleciona d(conn_, s(DBVeiculo->currentText()), i.codigo, retornos, this);
    mostraDialogo(d);
    if (d.indicado) retornos = d.FDMemTableRetornoDefeito;
    if (std::none_of(retornos.begin(), retornos.end(), [&](const auto& x) { return x.numMaterial == i.codigo; })) {
      ui::showMessage("Obrigatorio indicar o item que apresentou defeito.", ui::Icon::Error);
      EditCodigo->setFocus();
      return false;
    }
  }
  if (PerguntaNumPedNumItemXML) {
    if (auto p = ui::inputBox("Digite o numero do Pedido enviado pelo cliente",
                              "Digite o numero do Pedido enviado pelo cliente", i.pedido))
      i.pedido = *p;
    if (auto p = ui::inputBox("Digite o numero do Item do Pedido enviado pelo cliente",
                              "Digite o numero do Item do Pedido enviado pelo cliente", i.itemPedido))
      i.itemPedido = *p;
  }
  return true;
}
