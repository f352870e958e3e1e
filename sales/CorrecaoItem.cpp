/*
 * Changes the item being typed, either its description alone or the product behind it. The product
 * path reads the stored data, lets the dialog edit what the role may alter, puts the rest back,
 * saves, and starts the replication tasks. Only then are the price and description copied into
 * `item` and its amounts recalculated.
 */
#include "sales/CorrecaoItem.h"

#include <QLineEdit>
#include <QString>

#include "access/Permissao.h"
#include "lib/TarefaReplicacao.h"
#include "platform/ui/messages.h"
#include "registry/products/Agendamento.h"
#include "registry/products/FProdCorDadBasico.h"
#include "sales/ExtrasItem.h"

namespace vendas {

void PersonalizaDescricao(ItemDocumento& item) {
  const auto r = ui::inputBox("Personalize a descrição como quiser", "Personalize a descrição como quiser",
                              item.descricao);
  // The change to upper case goes through QString so that accented letters are raised too:
  // "câmara" becomes "CÂMARA".
  if (r && !r->empty()) item.descricao = QString::fromStdString(*r).toUpper().toStdString();
}

bool CorrigeDadosBasicos(db::Connection& c, std::int64_t produto, const std::string& cnpjEmpresa, QWidget* parent,
                         const std::function<void(TF_ProdCorDadBasico&)>& mostra, ItemDocumento& item) {
  const auto lidos = LeDadosBasicos(c, produto);
  if (!lidos) return false;
  const TF_ProdCorDadBasico::DadosBasicos atuais{lidos->produto, lidos->custo,        lidos->lucro,
                                                 lidos->venda,   lidos->durabilidade, lidos->validade};
  // The product registry's rights over each value, as its own screen applies them: a value
  // the role may not alter there is shown here but not open, and kept as stored.
  const bool nome = VerificaPermissaoSilenciosa(c, "Funcao Alt. Nome", "TF_Prod");
  const bool valores = VerificaPermissaoSilenciosa(c, "Funcao Alt. Valores", "TF_Prod");
  const bool durabilidade = VerificaPermissaoSilenciosa(c, "Funcao Alt. Desc, comis, etc...", "TF_Prod");
  const auto corrigidos = TF_ProdCorDadBasico::Pergunta(c, atuais, false, parent, [&](TF_ProdCorDadBasico& d) {
    d.EditProduto->setEnabled(nome);
    for (auto* e : {d.EditCusto, d.EditLucro, d.EditVenda}) e->setEnabled(valores);
    d.EditDura->setEnabled(durabilidade);
    mostra(d);
  });
  if (!corrigidos) {
    ui::showMessage("Operação cancelada o item não foi atualizado.", ui::Icon::Exclamation);
    return false;
  }
  // A disabled field only stops the user from typing; code can still change its value. Whatever
  // the role may not alter is therefore overwritten with the stored value before saving.
  auto n = *corrigidos;
  if (!nome) n.Produto = atuais.Produto;
  if (!valores) {
    n.Custo = atuais.Custo;
    n.Lucro = atuais.Lucro;
    n.Venda = atuais.Venda;
  }
  if (!durabilidade) n.Durabilidade = atuais.Durabilidade;
  try {
    const auto tarefas =
        GravaDadosBasicos(c, produto, {n.Produto, n.Custo, n.Lucro, n.Venda, n.Durabilidade, n.Validade}, cnpjEmpresa);
    for (const auto& t : tarefas) lib::IniciaTarefaReplicacao(t);
    ui::showMessage("Parabens registro alterado com sucesso.");
    // A value of zero is passed on as an empty text: durability 40000 with validity 0 gives
    // "40000" and "". With both at zero nothing is recomputed.
    if (n.Durabilidade > 0 || n.Validade > 0) {
      auto espera = ui::openWait("Iniciando recalculo da manutenção agendada automaticamente aguarde...");
      produtos::RecalculaAgendamento(c, produto, n.Durabilidade > 0 ? std::to_string(n.Durabilidade) : "",
                                     n.Validade > 0 ? std::to_string(n.Validade) : "");
    }
  } catch (const std::exception& e) {
    ui::showError("alterar produto via corrigir dados basico", e.what());
  }
  item.preco = n.Venda;
  item.descricao = QString::fromStdString(n.Produto).toUpper().toStdString();
  // Has to follow the new price, from which the item's amounts are worked out again.
  CalculaItem(item);
  return true;
}

}  // namespace vendas
