/*
 * Reads, checks and replaces the scrap rules of one scrap product, which are stored as several
 * rows but treated as one unit. Reading turns each stored quantity into display text, and saving
 * turns it back after the check has proved that it can be read. A save deletes the old rows and
 * inserts the whole list again, so row keys do not survive an alteration.
 */
#include "registry/stock/RegraSucata.h"

#include "screens/CadastroPadrao.h"
#include "screens/GravacaoRegistro.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"

using rtl::Decimal;

namespace estoque {

// Each statement aliases its column to Nome so that one read serves all three. The kind only
// selects a fixed text and never enters the SQL; any kind other than the first two is looked up as
// a measure. A missing row gives an empty name.
std::string NomeLinha(db::Connection& c, const std::string& tipo, std::int64_t codigo) {
  const char* sql = tipo == "Produto" ? "SELECT Produto AS Nome FROM tproduto WHERE Controle = :pC"
                    : tipo == "Grupo" ? "SELECT Grupo AS Nome FROM tgrupo WHERE Controle = :pC"
                                      : "SELECT Medida AS Nome FROM tmedida WHERE Controle = :pC";
  const auto r = c.query(sql, {{"pC", codigo}});
  return r.empty() ? std::string() : r[0]["Nome"].asString();
}

std::vector<LinhaSucata> LinhasSucata(db::Connection& c, std::int64_t produtoSucata) {
  std::vector<LinhaSucata> v;
  for (const auto& l : c.query("SELECT Controle,ProdutoSucata,Tipo,Codigo,Qtd FROM tprodutosuccar WHERE "
                               "ProdutoSucata=:pPS ORDER BY Tipo",
                               {{"pPS", produtoSucata}})) {
    LinhaSucata x;
    x.tipo = l["Tipo"].asString();
    x.codigo = l["Codigo"].asInt();
    // One more query per line, as the name is not stored with the rule.
    x.nome = NomeLinha(c, x.tipo, x.codigo);
    const auto q = Decimal::parsePlain(l["Qtd"].asString());
    // An unreadable or missing quantity becomes an empty text, which ChecaSucata refuses until one
    // is typed.
    x.qtd = q ? q->display(3) : std::string();
    v.push_back(std::move(x));
  }
  return v;
}

// Needs no database. The first faulty line ends the check, and the answer does not say which line
// it was.
std::optional<RecusaSucata> ChecaSucata(std::int64_t produtoSucata, const std::vector<LinhaSucata>& linhas) {
  if (produtoSucata < 1) return RecusaSucata{"DBProduto", "O Produto sucata tem que ser preenchido."};
  if (linhas.empty()) return RecusaSucata{"RGTipo", "O Item tem que ser preenchido."};
  for (const auto& l : linhas)
    if (l.qtd.empty() || !Decimal::parseDisplay(l.qtd))
      return RecusaSucata{"EditQtd", "A Quantidade tem que ser preenchido."};
  return std::nullopt;
}

void GravaSucata(db::Connection& c, std::int64_t produtoSucata, const std::vector<LinhaSucata>& linhas,
                 bool alterando, std::int64_t sucataAnterior) {
  // Has to come before the loop, which dereferences each parsed quantity without testing it.
  if (auto r = ChecaSucata(produtoSucata, linhas)) throw db::Error(r->mensagem);
  std::vector<LinhaRegistro> linhasRegistro;
  for (const auto& l : linhas) {
    LinhaRegistro r;
    r.tabela = "tprodutosuccar";
    r.oQue = "uma regra de sucata";
    r.colunas = {{"ProdutoSucata", produtoSucata},
                 {"Tipo", l.tipo},
                 {"Codigo", l.codigo},
                 {"Qtd", Decimal::parseDisplay(l.qtd)->sql()}};  // read by ChecaSucata above
    r.campos = {{"Qtd", "Quantidade", "EditQtd"}};
    r.filiais = false;  // scrap rules are not copied to the branches
    linhasRegistro.push_back(std::move(r));
  }
  // The rule's rows are written again; an altered rule another workstation deleted is gone.
  const auto apagaAntigas = [&] {
    // Deletes by the previous scrap product because an alteration may change it: moving a rule
    // from product 5 to 8 removes the rows of 5 and inserts the lines under 8. An insert deletes
    // nothing.
    if (alterando)
      acesso::ExigeLinhaAlterada(
          c.execute("delete from tprodutosuccar where ProdutoSucata = :pPS", {{"pPS", sucataAnterior}}));
  };
  GravaLinhasRegistro(c, linhasRegistro, {}, apagaAntigas, nullptr);
}

// The row count is not looked at, so deleting a rule that is already gone passes silently.
void ExcluiSucata(db::Connection& c, std::int64_t produtoSucata) {
  c.execute("delete from tprodutosuccar where ProdutoSucata = :pPS", {{"pPS", produtoSucata}});
}

}  // namespace estoque
