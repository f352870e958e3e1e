/*
 * Checks, saves and deletes the cost bracket rules of a product, and rewrites the whole rule set
 * of many products at once. Typed texts become decimals through one helper that throws on a bad
 * number, so a check both refuses empty fields and lets unreadable ones escape as exceptions. The
 * single save hands its own check to the registry's writer, while the mass creation runs its own
 * transaction over the products. Worker names reach the caller only after a commit.
 */
#include "registry/stock/RegraCompra.h"

#include <algorithm>

#include "screens/CadastroPadrao.h"
#include "platform/db/db.h"

using rtl::Decimal;

namespace estoque {

namespace {

// Empty and unreadable texts both give no value, so FormataValor can leave either one untouched
// instead of throwing as numero does.
std::optional<Decimal> valor(const std::string& texto) {
  if (texto.empty()) return std::nullopt;
  return Decimal::parseDisplay(texto);
}

// A field text read as the screens read it: the mask's thousands dots dropped, the
// decimal comma kept. Throws for a text that is not a number (two commas, letters).
Decimal numero(const std::string& texto, const char* campo) {
  const auto d = Decimal::parseDisplay(texto);
  if (!d) throw std::invalid_argument("'" + texto + "' não é um valor válido para " + campo + ".");
  return *d;
}

db::Param sql(Decimal d) { return d.sql(); }

}  // namespace

// With "0" the two modes differ: `minimo0` gives "0,00", the other returns "0" as typed. A
// negative value is returned as typed in both.
std::string FormataValor(const std::string& texto, bool minimo0) {
  const auto d = valor(texto);
  if (!d || (minimo0 ? *d < Decimal() : !d->isPositive())) return texto;
  return d->edit(2);
}

// The query picks the product's brackets that contain the value, both ends included, so with a
// rule 10 to 20 the value 20 is taken and a neighbour cannot start there. A row whose bracket is
// still NULL matches nothing.
bool ValorEmOutraRegra(db::Connection& c, std::int64_t produto, Decimal v, bool inserindo, std::int64_t regra) {
  const auto r = c.query("Select Controle From tprodutoregcom where Produto = :pP And CustoInicial <= :pV And "
                         "CustoFinal >= :pV1 ORDER BY Controle",
                         {{"pP", produto}, {"pV", sql(v)}, {"pV1", sql(v)}});
  if (r.empty()) return false;
  if (inserindo) return true;
  // The altered rule normally finds itself, so it has to be passed over: altering rule 7 with rows
  // 7 and 9 found, 9 gives true; with 7 alone the answer is false.
  for (const auto& l : r)
    if (l["Controle"].asInt() != regra) return true;
  return false;
}

// The order decides which field gets the focus when several are wrong. Each text is tested for
// emptiness before it is converted, and a filled text that is not a number leaves as
// std::invalid_argument, not as a Recusa, so callers must handle both.
std::optional<Recusa> ChecaRegra(db::Connection& c, const TextoRegra& t, bool inserindo, std::int64_t regra) {
  if (t.produto.empty()) return Recusa{"EditCodigo", "O Codigo tem que ser preenchido."};
  if (t.custoInicial.empty()) return Recusa{"EditCustoInicial", "O Custo Inicial tem que ser preenchido."};
  if (t.custoFinal.empty()) return Recusa{"EditCustoFinal", "O Custo Final tem que ser preenchido."};
  const Decimal ci = numero(t.custoInicial, "o Custo Inicial"), cf = numero(t.custoFinal, "o Custo Final");
  if (ci >= cf) return Recusa{"EditCustoFinal", "O Custo Inicial não pode ser maior ou igual ao Custo Final."};
  if (t.lucro.empty()) return Recusa{"EditLucro", "O Lucro tem que ser preenchido."};
  // Called only for its exception; the value is dropped here and read again by the save.
  numero(t.lucro, "o Lucro");
  if (!t.desmembra.empty()) numero(t.desmembra, "o Desmembra");
  // The save also holds what the field exits test: the product exists, and neither end
  // lies inside another rule of it.
  const bool digitos = t.produto.find_first_not_of("0123456789") == std::string::npos && t.produto.size() <= 10;
  // The digit test must stay first: it short-circuits the query, so std::stoll never sees letters,
  // a sign or a blank. At most ten digits also keeps the number well within 64 bits.
  if (!digitos || c.query("SELECT Controle FROM tproduto WHERE Controle = :pC", {{"pC", std::stoll(t.produto)}}).empty())
    return Recusa{"EditCodigo", "O Produto informado não existe no cadastro de produtos."};
  const std::int64_t produto = std::stoll(t.produto);
  const char* dentro = "Este valor ja esta cadastrado dentro de outra regra para este produto.";
  if (ValorEmOutraRegra(c, produto, ci, inserindo, regra)) return Recusa{"EditCustoInicial", dentro};
  if (ValorEmOutraRegra(c, produto, cf, inserindo, regra)) return Recusa{"EditCustoFinal", dentro};
  return std::nullopt;
}

// The column values are converted before `checa` runs, so the texts must already have passed
// ChecaRegra once: an empty or non-numeric code would make std::stoll throw here instead of giving
// the refusal message.
std::int64_t GravaRegra(db::Connection& c, const TextoRegra& t, bool inserindo, std::int64_t regra,
                        std::vector<std::string>* tarefas) {
  LinhaRegistro l;
  l.tabela = "tprodutoregcom";
  l.oQue = "uma regra";
  l.colunas = {{"Produto", std::stoll(t.produto)},
               {"CustoInicial", sql(numero(t.custoInicial, "o Custo Inicial"))},
               {"CustoFinal", sql(numero(t.custoFinal, "o Custo Final"))},
               {"Lucro", sql(numero(t.lucro, "o Lucro"))},
               {"Desmembra", t.desmembra.empty() ? db::Param(nullptr) : sql(numero(t.desmembra, "o Desmembra"))}};
  l.campos = {{"Produto", "Cód. do Produto", "EditCodigo"},
              {"CustoInicial", "Custo Inicial R$", "EditCustoInicial"},
              {"CustoFinal", "Custo Final R$", "EditCustoFinal"},
              {"Lucro", "Aplica Lucro (%)", "EditLucro"},
              {"Desmembra", "Desmembra (%)", "EditDesmembra"}};
  // An insert has no key yet, so 0 is passed and any `regra` from the caller is ignored.
  l.controle = inserindo ? 0 : regra;
  // The overlap check again: another workstation may have saved a rule of the same
  // product meanwhile.
  const auto checa = [&]() -> std::optional<std::string> {
    // Only the message survives here; the field to focus is lost, which is why a screen calls
    // ChecaRegra itself when it wants the field.
    if (auto r = ChecaRegra(c, t, inserindo, regra)) return r->mensagem;
    return std::nullopt;
  };
  return *GravaLinhaRegistro(c, l, checa, tarefas);
}

// The deletion and its queue entry share the transaction, so branches are not told of a deletion
// that did not happen.
void ExcluiRegra(db::Connection& c, std::int64_t regra, std::vector<std::string>* tarefas) {
  db::Transaction tr(c);
  c.execute("delete from tprodutoregcom where Controle = :pC", {{"pC", regra}});
  auto t2 = EnfileiraRegistro(c, "tprodutoregcom", regra, "E", false);
  tr.commit();
  // Appended after the commit, so no worker is named for work that was rolled back. A null
  // `tarefas` is accepted and the names are dropped.
  if (tarefas) tarefas->insert(tarefas->end(), t2.begin(), t2.end());
}

// Meant for texts ChecaLinha has accepted. That check tests the margin only for being filled, so a
// margin that is not a number throws here.
LinhaRegra LinhaDoTexto(const TextoRegra& t) {
  LinhaRegra l;
  l.custoInicial = numero(t.custoInicial, "o Custo Inicial");
  l.custoFinal = numero(t.custoFinal, "o Custo Final");
  l.lucro = numero(t.lucro, "o Lucro");
  if (!t.desmembra.empty()) l.desmembra = numero(t.desmembra, "o Desmembra");
  return l;
}

std::optional<Recusa> ChecaLinha(const std::vector<LinhaRegra>& linhas, const TextoRegra& t) {
  if (t.custoInicial.empty()) return Recusa{"EditCustoInicial", "O Custo Inicial tem que ser preenchido."};
  if (t.custoFinal.empty()) return Recusa{"EditCustoFinal", "O Custo Final tem que ser preenchido."};
  const Decimal ci = numero(t.custoInicial, "o Custo Inicial"), cf = numero(t.custoFinal, "o Custo Final");
  if (ci >= cf) return Recusa{"EditCustoFinal", "O Custo Inicial não pode ser maior ou igual ao Custo Final."};
  if (t.lucro.empty()) return Recusa{"EditLucro", "O Lucro tem que ser preenchido."};
  auto ordenadas = linhas;
  // Sorting a copy keeps the caller's order and makes the lower end be reported first. With lines
  // entered as 30 to 40 and 10 to 20, a typed 15 to 35 is refused for its 15; unsorted, the first
  // line would refuse the 35.
  std::stable_sort(ordenadas.begin(), ordenadas.end(),
                   [](const LinhaRegra& a, const LinhaRegra& b) { return a.custoInicial < b.custoInicial; });
  for (const auto& l : ordenadas) {
    if (l.custoInicial <= ci && ci <= l.custoFinal)
      return Recusa{"EditCustoInicial", "O Custo Inicial ja esta dentro de uma regra."};
    if (l.custoInicial <= cf && cf <= l.custoFinal)
      return Recusa{"EditCustoFinal", "O Custo Final ja esta dentro de uma regra."};
  }
  return std::nullopt;
}

// An empty `linhas` is a valid request: n is 0, so every existing rule of the chosen products is
// deleted and none is written.
int AplicaRegrasGrupo(db::Connection& c, std::optional<int> grupo, std::vector<LinhaRegra> linhas,
                      std::vector<std::string>* tarefas) {
  // Rules are read by ascending key below, so sorting gives the lowest key the lowest bracket in
  // every product.
  std::stable_sort(linhas.begin(), linhas.end(),
                   [](const LinhaRegra& a, const LinhaRegra& b) { return a.custoInicial < b.custoInicial; });
  const std::size_t n = linhas.size();
  db::Transaction tr(c);
  const auto produtos =
      grupo ? c.query("Select Controle,Produto from tproduto where Grupo = :pGrupo ORDER BY Controle",
                      {{"pGrupo", std::int64_t{*grupo}}})
            : c.query("Select Controle,Produto from tproduto where Grupo IS NOT NULL ORDER BY Controle");
  // Leaves without a commit, as nothing has been written yet.
  if (produtos.empty()) return 0;
  std::vector<std::string> todas;
  // Many rules name the same workers, so each name is kept once and empty ones are skipped.
  const auto enfileira = [&](std::int64_t regra, const char* acao) {
    for (auto& t : EnfileiraRegistro(c, "tprodutoregcom", regra, acao, false))
      if (!t.empty() && std::find(todas.begin(), todas.end(), t) == todas.end()) todas.push_back(t);
  };
  const auto regrasDe = [&](std::int64_t produto) {
    std::vector<std::int64_t> r;
    for (const auto& l : c.query("Select Controle From tprodutoregcom Where Produto =:pProduto ORDER BY Controle",
                                 {{"pProduto", produto}}))
      r.push_back(l["Controle"].asInt());
    return r;
  };
  for (const auto& prod : produtos) {
    const std::int64_t produto = prod["Controle"].asInt();
    auto regras = regrasDe(produto);
    if (regras.size() > n) {
      // The lowest keys go first: with five rules and three lines, positions 0 and 1 are deleted
      // and the three highest keys are reused.
      for (std::size_t i = 0; i < regras.size() - n; ++i) {
        c.execute("delete from tprodutoregcom Where Controle =:pControle", {{"pControle", regras[i]}});
        enfileira(regras[i], "E");
      }
      regras = regrasDe(produto);
    } else if (regras.size() < n) {
      // Inserts bare rows holding only the product; the update below fills them before the commit,
      // so no other transaction reading committed data sees them half made.
      for (std::size_t i = regras.size(); i < n; ++i)
        c.execute("insert into tprodutoregcom (Produto) values (:pProduto)", {{"pProduto", produto}});
      // The database assigns the new keys, so they are read back. The update loop indexes `regras`
      // up to n and relies on this list having n entries.
      regras = regrasDe(produto);
    }
    for (std::size_t i = 0; i < n; ++i) {
      const auto& l = linhas[i];
      // A zero or negative split is stored as NULL, the same as no split.
      const bool divide = l.desmembra && l.desmembra->isPositive();
      c.execute("update tprodutoregcom set CustoInicial = :pCustoInicial, CustoFinal = :pCustoFinal, Lucro = :pLucro,"
                " Desmembra = :pDesmembra Where Controle =:pControle",
                {{"pCustoInicial", sql(l.custoInicial)},
                 {"pCustoFinal", sql(l.custoFinal)},
                 {"pLucro", sql(l.lucro)},
                 {"pDesmembra", divide ? sql(*l.desmembra) : db::Param(nullptr)},
                 {"pControle", regras[i]}});
      // Reused and new rules are queued alike with "I", since both have just received their
      // values.
      enfileira(regras[i], "I");
    }
  }
  tr.commit();
  if (tarefas) tarefas->insert(tarefas->end(), todas.begin(), todas.end());
  return static_cast<int>(produtos.size());
}

}  // namespace estoque
