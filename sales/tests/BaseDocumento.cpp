/*
 * Stores the rows a quote reads and builds quotes from them. The product, customer and vehicle
 * helpers return the key of the new row, which tests pass on to a vehicle or a quote line. All of
 * it runs on the fixture's one connection, so a quote sees what was inserted before it.
 */
#include "BaseDocumento.h"

#include "app/ListaTabelas.h"
#include "platform/db/schema.h"

// Tables are registered before schema::tables() is read. The salesman row is there for the fixed
// vendedor 1 in orcamento.
testing_support::Template BaseDocumento::modelo() {
  app::RegistraTabelas();
  return {"vendas", schema::tables(), {"INSERT INTO tvend (Nome) VALUES ('VENDEDOR')"}};
}

void BaseDocumento::SetUp() {}

// `extra` and `valores` are pasted into the SQL, not bound: both start with a comma, list equally
// many entries, and text values carry their own quotes.
std::int64_t BaseDocumento::produto(const std::string& nome, const char* custo, const char* venda, const char* qtd,
                                    const std::string& tipoItem, const std::string& extra, const std::string& valores) {
  return static_cast<std::int64_t>(
      c().execute("INSERT INTO tproduto (Produto, Custo, Venda, Qtd, Comissao, TipoItemSped" + extra +
                      ") VALUES (:pN, :pC, :pV, :pQ, 0, :pT" + valores + ")",
                  {{"pN", nome}, {"pC", std::string(custo)}, {"pV", std::string(venda)}, {"pQ", std::string(qtd)},
                   {"pT", tipoItem}})
          .lastInsertId);
}

std::int64_t BaseDocumento::cliente(const std::string& nome, const std::string& cep) {
  return static_cast<std::int64_t>(
      c().execute("INSERT INTO tcli (Nome, Cep) VALUES (:pN, :pC)", {{"pN", nome}, {"pC", cep}}).lastInsertId);
}

std::int64_t BaseDocumento::veiculo(std::int64_t cli, const std::string& placa, const std::string& kmMediaDia) {
  return static_cast<std::int64_t>(c().execute("INSERT INTO tveic (Cliente, Placa, KmMediaDia, Marca, Modelo, AnoMod) "
                                               "VALUES (:pC, :pP, :pK, 5, 50, '2020')",
                                               {{"pC", cli}, {"pP", placa}, {"pK", kmMediaDia}})
                                       .lastInsertId);
}

void BaseDocumento::setConfig(const std::string& chave, const std::string& valor) {
  // Deleting first means that setting a key twice keeps just the last value.
  c().execute("DELETE FROM tconfiguracao WHERE Configuracao = :pC", {{"pC", chave}});
  c().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('Vendas', :pC, :pD)",
              {{"pC", chave}, {"pD", valor}});
}

std::string BaseDocumento::qtd(std::int64_t p) {
  return campo("SELECT Qtd FROM tproduto WHERE Controle = :pC", {{"pC", p}});
}

std::string BaseDocumento::campo(const std::string& sql, const db::Params& p) {
  auto r = c().query(sql, p);
  // The two markers tell a missing row and a NULL apart from an empty string.
  if (r.empty()) return "<nenhum>";
  return r[0].at(0).isNull() ? "<NULL>" : r[0].at(0).asString();
}

// Products must be stored first, or the description becomes "<nenhum>". Price, quantity and
// discount must be texts that parse, as the results are dereferenced directly.
vendas::Orcamento BaseDocumento::orcamento(std::int64_t cli, const rtl::Date& data, std::initializer_list<Linha> linhas) {
  vendas::Orcamento o;
  o.cliente = cli;
  o.vendedor = 1;
  o.data = data;
  o.tipoFrete = "9 - Sem Frete";
  for (const auto& l : linhas) {
    vendas::ItemDocumento i;
    i.codigo = l.codigo;
    i.descricao = campo("SELECT Produto FROM tproduto WHERE Controle = :pC", {{"pC", l.codigo}});
    i.preco = *rtl::Decimal::parseDisplay(l.preco);
    i.quantidade = *rtl::Decimal::parseDisplay(l.qtd);
    i.desconto = *rtl::Decimal::parseDisplay(l.desconto);
    vendas::CalculaItem(i);
    o.itens.push_back(i);
  }
  return o;
}
