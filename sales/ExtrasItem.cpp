/*
 * Removes rows from a document's item list in memory, and reads or rewrites a product's basic data
 * in tproduto. Row removal uses the database only to ask whether a product has a pricing rule; its
 * changes go to the two vectors the caller passes in. Both saves follow one path: open a
 * transaction, update the product, queue the change, commit, then return the queue answers to the
 * caller.
 */
#include "sales/ExtrasItem.h"

#include <algorithm>

#include "lib/FilaExportacao.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "sales/ItemProduto.h"

using rtl::Decimal;

namespace vendas {
namespace {

bool temRegra(db::Connection& c, std::int64_t produto) {
  return !c.query("SELECT 1 FROM tprodutoregcom WHERE Produto = :pP LIMIT 1", {{"pP", produto}}).empty();
}

// Call this inside the caller's open transaction, before the commit. An empty answer from a queue
// call is dropped, so the result holds zero, one or two entries, the branch one first.
std::vector<std::string> filas(db::Connection& c, std::int64_t produto, const std::string& cnpj) {
  std::vector<std::string> t;
  if (auto f = lib::EnfileiraFilial(c, cnpj, "tproduto", "I", produto); !f.empty()) t.push_back(f);
  if (auto n = lib::EnfileiraNuvem(c, "tproduto", std::to_string(produto), "I"); !n.empty()) t.push_back(n);
  return t;
}

// Zero is a real value and is stored as 0; only negatives become NULL.
db::Param opcional(int v) { return v >= 0 ? db::Param(static_cast<std::int64_t>(v)) : db::Param(nullptr); }

}  // namespace

std::optional<std::string> RemoveLinhaItem(db::Connection& c, std::vector<ItemDocumento>& itens,
                                           std::vector<RetornoDefeito>& retornos, std::size_t linha,
                                           const std::string& desmembramento) {
  if (linha >= itens.size()) return std::nullopt;
  // Codes are compared as text, and an empty desmembramento matches no row, which turns off both
  // the refusal and the paired removal.
  const auto ehDesmembramento = [&](std::size_t i) {
    return !desmembramento.empty() && std::to_string(itens[i].codigo) == desmembramento;
  };
  // The index tests stand before temRegra, so row 0 never reads the row above it and the query
  // runs only for a split part.
  if (itens.size() > 1 && ehDesmembramento(linha) && linha > 0 && temRegra(c, itens[linha - 1].codigo))
    return std::string("Este item de desdobro não pode ser deletado.");
  // fim is exclusive. With linha 2 of 5 rows, a rule on row 2 and the split part on row 3, it
  // becomes 4 and rows 2 and 3 go.
  std::size_t fim = linha + 1;
  if (itens.size() > 1 && linha + 1 < itens.size() && temRegra(c, itens[linha].codigo) && ehDesmembramento(linha + 1))
    fim = linha + 2;
  // The codes are copied before the erase, since afterwards the same indexes point at other rows.
  std::vector<std::int64_t> codigos;
  for (std::size_t i = linha; i < fim; ++i) codigos.push_back(itens[i].codigo);
  itens.erase(itens.begin() + static_cast<std::ptrdiff_t>(linha), itens.begin() + static_cast<std::ptrdiff_t>(fim));
  for (const auto k : codigos)
    if (!LinhaDoProduto(itens, k))
      retornos.erase(std::remove_if(retornos.begin(), retornos.end(),
                                    [k](const RetornoDefeito& d) { return d.numMaterial == k; }),
                     retornos.end());
  return std::nullopt;
}

std::optional<DadosProduto> LeDadosBasicos(db::Connection& c, std::int64_t produto) {
  const auto r = c.query("SELECT Produto, Custo, Lucro, Venda, Durabilidade, Validade FROM tproduto WHERE Controle = :pC",
                         {{"pC", produto}});
  if (r.empty()) return std::nullopt;
  // NULL and text that does not parse both give a default Decimal instead of an error.
  const auto dec = [](const db::Field& f) {
    return f.isNull() ? Decimal() : Decimal::parsePlain(f.asString()).value_or(Decimal());
  };
  DadosProduto d;
  d.produto = r[0]["Produto"].asString();
  d.custo = dec(r[0]["Custo"]);
  d.lucro = dec(r[0]["Lucro"]);
  d.venda = dec(r[0]["Venda"]);
  d.durabilidade = r[0]["Durabilidade"].isNull() ? -1 : static_cast<int>(r[0]["Durabilidade"].asInt());
  const std::string validade = r[0]["Validade"].asString();
  // Validade is read as text; empty or non-numeric content counts as none.
  d.validade = validade.empty() ? -1 : rtl::StrToIntDef(validade, -1);
  return d;
}

std::vector<std::string> GravaDadosBasicos(db::Connection& c, std::int64_t produto, const DadosProduto& d,
                                           const std::string& cnpjEmpresa) {
  db::Transaction t(c);
  c.execute(
      "update tproduto set Produto = :pProduto, Custo = :pCusto, Lucro = :pLucro, Venda = :pVenda, Durabilidade = "
      ":pDurabilidade, Validade = :pValidade where Controle = :pC",
      {{"pProduto", d.produto}, {"pCusto", d.custo.sql()}, {"pLucro", d.lucro.sql()}, {"pVenda", d.venda.sql()},
       {"pDurabilidade", opcional(d.durabilidade)},
       {"pValidade", d.validade >= 0 ? db::Param(std::to_string(d.validade)) : db::Param(nullptr)},
       {"pC", produto}});
  auto tarefas = filas(c, produto, cnpjEmpresa);
  t.commit();
  return tarefas;
}

// The statement names two columns only, so the name and prices stay as stored.
std::vector<std::string> GravaDurabilidadeValidade(db::Connection& c, std::int64_t produto, int durabilidade,
                                                   int validade, const std::string& cnpjEmpresa) {
  db::Transaction t(c);
  c.execute("update tproduto set Durabilidade = :pDurabilidade, Validade = :pValidade where Controle = :pC",
            {{"pDurabilidade", opcional(durabilidade)},
             {"pValidade", validade >= 0 ? db::Param(std::to_string(validade)) : db::Param(nullptr)},
             {"pC", produto}});
  auto tarefas = filas(c, produto, cnpjEmpresa);
  t.commit();
  return tarefas;
}

}  // namespace vendas
