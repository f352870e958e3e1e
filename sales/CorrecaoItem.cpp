#include "sales/CorrecaoItem.h"

#include <QString>

#include "lib/TarefaReplicacao.h"
#include "platform/ui/messages.h"
#include "registry/products/Agendamento.h"
#include "registry/products/FProdCorDadBasico.h"
#include "sales/ExtrasItem.h"

namespace vendas {

void PersonalizaDescricao(ItemDocumento& item) {
  const auto r = ui::inputBox("Personalize a descrição como quiser", "Personalize a descrição como quiser",
                              item.descricao);
  if (r && !r->empty()) item.descricao = QString::fromStdString(*r).toUpper().toStdString();
}

bool CorrigeDadosBasicos(db::Connection& c, std::int64_t produto, const std::string& cnpjEmpresa, QWidget* parent,
                         const std::function<void(TF_ProdCorDadBasico&)>& mostra, ItemDocumento& item) {
  const auto lidos = LeDadosBasicos(c, produto);
  if (!lidos) return false;
  const TF_ProdCorDadBasico::DadosBasicos atuais{lidos->produto, lidos->custo,        lidos->lucro,
                                                 lidos->venda,   lidos->durabilidade, lidos->validade};
  const auto corrigidos = TF_ProdCorDadBasico::Pergunta(c, atuais, false, parent, mostra);
  if (!corrigidos) {
    ui::showMessage("Operação cancelada o item não foi atualizado.", ui::Icon::Exclamation);
    return false;
  }
  const auto& n = *corrigidos;
  try {
    const auto tarefas =
        GravaDadosBasicos(c, produto, {n.Produto, n.Custo, n.Lucro, n.Venda, n.Durabilidade, n.Validade}, cnpjEmpresa);
    for (const auto& t : tarefas) lib::IniciaTarefaReplicacao(t);
    ui::showMessage("Parabens registro alterado com sucesso.");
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
  CalculaItem(item);
  return true;
}

}  // namespace vendas
