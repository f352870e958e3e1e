#include "registry/products/PrecoGenerico.h"

#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/ui/messages.h"

namespace produtos {

PrecoGenerico CalculaPrecoGenerico(Decimal custo, Decimal lucro, Decimal desmembra) {
  const Decimal cem = Decimal::inteiro(100);
  PrecoGenerico p;
  p.venda = custo + custo * lucro / cem;
  p.maoDeObra = p.venda * desmembra / cem;
  p.peca = p.venda - p.maoDeObra;
  return p;
}

void MostraPrecoGenerico(db::Connection& c, std::int64_t produto) {
  if (produto <= 0) return;
  if (!schema::find("tprodutoregcom")) {
    ui::showMessage("As regras de preço de produtos genericos ainda não estão disponíveis nesta versão do sistema.",
                    ui::Icon::Exclamation);
    return;
  }
  const auto resposta = ui::inputBox("Informe o custo real na auto peças", "Informe o custo real deste produto", "");
  if (!resposta || resposta->empty()) return;
  const auto custo = Decimal::deTexto(*resposta);
  if (!custo || !custo->positivo()) return;
  try {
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
    const auto p = CalculaPrecoGenerico(*custo, Decimal::doBanco(r[0]["Lucro"].asString()).value_or(Decimal()),
                                        Decimal::doBanco(r[0]["Desmembra"].asString()).value_or(Decimal()));
    ui::showMessage("Produto: " + r[0]["Produto"].asString() + "\n\nValor minimo para venda: " + p.venda.mascara(2) +
                        "\n\nValor da peça: " + p.peca.mascara(2) + "\n\nValor da mão de obra: " +
                        p.maoDeObra.mascara(2),
                    ui::Icon::Information);
  } catch (const std::exception& e) {
    ui::showError("calcular preço minimo do produto generico", e.what());
  }
}

}  // namespace produtos
