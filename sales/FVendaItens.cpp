// TF_Venda: the item extras of the entry: F5 renames the item, F6 corrects its product's
// basic data, Delete removes a row (with the split part of its rule), and the steps of
// "Grava Item" that ask for the defect origin, the customer's order number and the
// durability and validity of a workshop sale.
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

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// The last row of the list with the typed code.
std::optional<std::size_t> ultimaLinha(const std::vector<vendas::ItemDocumento>& itens, std::int64_t codigo) {
  for (std::size_t i = itens.size(); i-- > 0;)
    if (itens[i].codigo == codigo) return i;
  return std::nullopt;
}

}  // namespace

void TF_Venda::EditQtdF5() {
  const std::string codigo = s(EditCodigo->text());
  if (!incompleto || codigo == coringas_.maoDeObra || codigo == coringas_.produto) return;
  if (lib::RetornaConfiguracao(conn_, "PermitiAlterarDescricaoF5") == "NAO") return;
  const auto l = ultimaLinha(itens, rtl::StrToInt64Def(codigo, 0));
  if (!l) return;
  vendas::PersonalizaDescricao(itens[*l]);
  mostraItens();
}

void TF_Venda::EditQtdF6() {
  const std::string codigo = s(EditCodigo->text());
  if (!incompleto || codigo == coringas_.maoDeObra || codigo == coringas_.produto) return;
  if (lib::RetornaConfiguracao(conn_, "PermitiCorrigiDadosBasicoF6") == "NAO") return;
  const std::int64_t produto = rtl::StrToInt64Def(codigo, 0);
  const auto l = ultimaLinha(itens, produto);
  if (!l) return;
  // The correction rewrites the product registry: it takes the registry's alteration right.
  if (!VerificaPermissao(conn_, "Botao Alterar", "TF_Prod")) return;
  if (!vendas::CorrigeDadosBasicos(conn_, produto, cnpjEmpresa, this, mostraDialogo, itens[*l])) return;
  EditCusto->setText(q(vendas::Dinheiro(itens[*l].preco)));
  mostraItens();
}

void TF_Venda::ListViewItemsDelete() {
  if (Status == "Visualizando") return;
  const int r = ListViewItems->indexOfTopLevelItem(ListViewItems->currentItem());
  if (r < 0 || r >= static_cast<int>(itens.size())) return;
  if (!ui::confirm("Confirma excluir o item selecionado?")) return;
  if (const auto recusa = vendas::RemoveLinhaItem(conn_, itens, retornos, static_cast<std::size_t>(r),
                                                  coringas_.desmembramento)) {
    ui::showMessage(*recusa, ui::Icon::Error);
    EditCodigo->setFocus();
    return;
  }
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
