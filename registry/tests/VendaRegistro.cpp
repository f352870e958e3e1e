/*
 * Expands a short VendaTeste into a vendas::Venda and saves it by the route of a real sale. Each
 * item gets its description from tproduto and goes through CalculaItem before ValidaVenda sees the
 * sale, and GravaVenda runs when there is no refusal. A missing vehicle or a refusal marks the
 * test failed and answers an empty number.
 */
#include "registry/tests/VendaRegistro.h"

#include <gtest/gtest.h>

#include "app/ListaTabelas.h"
#include "platform/db/db.h"
#include "sales/GravaVenda.h"

std::string GravaVendaTeste(db::Connection& c, const VendaTeste& t) {
  vendas::Venda v;
  v.cliente = t.cliente;
  v.vendedor = t.vendedor;
  v.data = t.data;
  v.tipoFrete = "9 - Sem Frete";
  if (t.veiculo >= 0) {
    const auto r = c.query("SELECT Placa, KmMediaDia FROM tveic WHERE Controle = :pC", {{"pC", t.veiculo}});
    EXPECT_EQ(r.size(), 1u);
    if (r.empty()) return {};
    v.veiculo = t.veiculo;
    v.placa = r[0]["Placa"].asString();
    v.kmMediaDia = r[0]["KmMediaDia"].asString();
    v.km = "1000";
  }
  for (const auto& l : t.itens) {
    vendas::ItemDocumento i;
    i.codigo = l.produto;
    i.descricao = c.query("SELECT Produto FROM tproduto WHERE Controle = :pC", {{"pC", l.produto}})[0]["Produto"].asString();
    i.preco = *rtl::Decimal::parseDisplay(l.preco);
    i.quantidade = *rtl::Decimal::parseDisplay(l.qtd);
    vendas::CalculaItem(i);
    v.itens.push_back(i);
  }
  if (auto recusa = vendas::ValidaVenda(c, v, false)) {
    ADD_FAILURE() << "sale refused: " << recusa->texto;
    return {};
  }
  return vendas::GravaVenda(c, v, false, rtl::DateTime{t.data, {10, 0, 0}}, "").numero;
}

std::vector<schema::Table> BaseVendas::tabelas() const {
  app::RegistraTabelas();
  return schema::tables();
}

void BaseVendas::SetUp() {
  // The base creates tvend, so it runs first; Controle 1 is the default vendedor of VendaTeste.
  BaseRegistro::SetUp();
  c().execute("INSERT INTO tvend (Controle, Nome) VALUES (1, 'VENDEDOR')");
}
