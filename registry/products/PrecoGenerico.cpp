/*
 * Works out and shows the price of a generic product from a cost typed by the user.
 * MostraPrecoGenerico asks for the cost, finds the rule whose bracket holds it and hands margin
 * and labour share to CalculaPrecoGenerico, which does the arithmetic alone. It only reads from
 * the database.
 */
#include "registry/products/PrecoGenerico.h"

#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/ui/messages.h"

using rtl::Decimal;

namespace produtos {

PrecoGenerico CalculaPrecoGenerico(Decimal custo, Decimal lucro, Decimal desmembra) {
  const Decimal cem = Decimal::fromInt(100);
  PrecoGenerico p;
  // A cost of 100 with margin 50 and labour share 30 gives venda 150, maoDeObra 45 and peca 105.
  // peca is the remainder and not a second percentage, so the two parts add up to venda.
  p.venda = custo + custo.times(lucro, 4).dividedBy(cem, 4);
  p.maoDeObra = p.venda.times(desmembra, 4).dividedBy(cem, 4);
  p.peca = p.venda - p.maoDeObra;
  return p;
}

void MostraPrecoGenerico(db::Connection& c, std::int64_t produto) {
  if (produto <= 0) return;
  if (!schema::tableExists(c, "tprodutoregcom")) {
    ui::showMessage("As regras de preço de produtos genericos ainda não estão disponíveis nesta versão do sistema.",
                    ui::Icon::Exclamation);
    return;
  }
  const auto resposta = ui::inputBox("Informe o custo real na auto peças", "Informe o custo real deste produto", "");
  if (!resposta || resposta->empty()) return;
  const auto custo = Decimal::parseDisplay(*resposta);
  // Unreadable, zero and negative costs end without a message, as a cancelled box does above.
  if (!custo || !custo->isPositive()) return;
  try {
    // Both ends belong to the bracket: a rule from 10 to 50 serves a cost of 10 and one of 50.
    const auto r = c.query(
        "SELECT tprodutoregcom.Lucro, tprodutoregcom.Desmembra, tproduto.Produto FROM tprodutoregcom, tproduto WHERE "
        "tprodutoregcom.Produto = :pP AND tproduto.Controle = tprodutoregcom.Produto AND "
        "tprodutoregcom.CustoInicial <= :pC AND tprodutoregcom.CustoFinal >= :pC LIMIT 1",
        {{"pP", produto}, {"pC", custo->sql()}});
    if (r.empty()) {
      ui::showMessage("Não existe regra cadastrada para este produto generico com este valor de custo.",
                      ui::Icon::Exclamation);
      return;
    }
    // A margin that cannot be read counts as 0 and the price equals the cost; an unreadable share
    // gives the whole price to the part.
    const auto p = CalculaPrecoGenerico(*custo, Decimal::parsePlain(r[0]["Lucro"].asString()).value_or(Decimal()),
                                        Decimal::parsePlain(r[0]["Desmembra"].asString()).value_or(Decimal()));
    ui::showMessage("Produto: " + r[0]["Produto"].asString() + "\n\nValor minimo para venda: " + p.venda.display(2) +
                        "\n\nValor da peça: " + p.peca.display(2) + "\n\nValor da mão de obra: " +
                        p.maoDeObra.display(2),
                    ui::Icon::Information);
  } catch (const std::exception& e) {
    ui::showError("calcular preço minimo do produto generico", e.what());
  }
}

}  // namespace produtos
