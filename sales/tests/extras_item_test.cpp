// Removing an item row: a product with a pricing rule takes its split part along; the split
// part alone is refused; the per-row values travel with their rows.
#include "BaseDocumento.h"
#include "sales/ExtrasItem.h"

using rtl::Decimal;

using namespace vendas;

namespace {

class ExtrasItemTest : public BaseDocumento {};

TEST_F(ExtrasItemTest, RemoveLinhaComParDeDesmembramento) {
  const auto pneu = produto("PNEU", "200", "350", "10");
  const auto oleo = produto("OLEO", "20", "40", "10");
  const auto montagem = produto("MONTAGEM", "0", "0", "0");
  const auto filtro = produto("FILTRO", "8", "15", "5");
  c().execute("INSERT INTO tprodutoregcom (Produto, CustoInicial, CustoFinal, Lucro, Desmembra) "
              "VALUES (:pP, 0, 1000, 100, 30)",
              {{"pP", pneu}});
  const std::string split = std::to_string(montagem);
  const auto linha = [](std::int64_t codigo, const char* pedido, const char* custo) {
    ItemDocumento i;
    i.codigo = codigo;
    i.pedido = pedido;
    i.custoCoringa = *Decimal::parseDisplay(custo);
    return i;
  };
  std::vector<ItemDocumento> itens{linha(oleo, "P1", "1"), linha(pneu, "P2", "2"), linha(montagem, "P3", "3"),
                                   linha(filtro, "P4", "4")};
  std::vector<RetornoDefeito> retornos{{pneu, "NC", "000001", oleo, 1, 0}, {filtro, "NC", "000001", oleo, 1, 0}};
  const auto resumo = [&] {
    std::string r;
    for (const auto& i : itens) r += i.pedido + "/" + i.custoCoringa.edit(0) + " ";
    return r;
  };
  // The split part under its product: refused, nothing moves.
  EXPECT_EQ(RemoveLinhaItem(c(), itens, retornos, 2, split), "Este item de desdobro não pode ser deletado.");
  EXPECT_EQ(resumo(), "P1/1 P2/2 P3/3 P4/4 ");
  // The product goes with its split part; the rows after them keep their own values.
  EXPECT_EQ(RemoveLinhaItem(c(), itens, retornos, 1, split), std::nullopt);
  EXPECT_EQ(resumo(), "P1/1 P4/4 ");
  ASSERT_EQ(retornos.size(), 1u);  // the tyre's defect link went with its last row
  EXPECT_EQ(retornos[0].numMaterial, filtro);
  // Without a rule above it the split product is an ordinary row.
  itens.insert(itens.begin(), linha(montagem, "P0", "0"));
  EXPECT_EQ(RemoveLinhaItem(c(), itens, retornos, 0, split), std::nullopt);
  EXPECT_EQ(resumo(), "P1/1 P4/4 ");
  EXPECT_EQ(RemoveLinhaItem(c(), itens, retornos, 9, split), std::nullopt);  // no such row: nothing
  EXPECT_EQ(itens.size(), 2u);
}

}  // namespace
