/*
 * Builds the state and the helpers that the registry tests start from. SetUp applies the derived
 * class's tables and logs in role 1; papelBalcao later moves PapelLogado to role 2, and TearDown
 * in the header sets it back to 0. Names of tables and columns are joined into the SQL text while
 * values are bound, so the names must be literals of the test.
 */
#include "registry/tests/BaseRegistro.h"

#include <algorithm>

#include "access/CatalogoFuncoes.h"

void BaseRegistro::SetUp() {
  const auto t = tabelas();
  schema::add(t);
  schema::apply(c(), t);
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'BALCAO', NULL)");
  PapelLogado = 1;
}

std::int64_t BaseRegistro::insere(const std::string& tabela, const std::string& coluna, const std::string& nome,
                                  const std::string& extra, const std::string& valores) {
  return static_cast<std::int64_t>(
      c().execute("INSERT INTO " + tabela + " (" + coluna + extra + ") VALUES (:pN" + valores + ")", {{"pN", nome}})
          .lastInsertId);
}

db::Row BaseRegistro::linhaDe(const std::string& tabela, std::int64_t controle) {
  return c().query("SELECT * FROM " + tabela + " WHERE Controle = :pC", {{"pC", controle}})[0];
}

void BaseRegistro::setConfig(const std::string& chave, const std::string& valor) {
  // The delete matches the key alone, so a row with the same key under another module goes too.
  c().execute("DELETE FROM tconfiguracao WHERE Configuracao = :pC", {{"pC", chave}});
  c().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES (:pM, :pC, :pD)",
              {{"pM", modulo_}, {"pC", chave}, {"pD", valor}});
}

void BaseRegistro::papelBalcao(const std::vector<std::string>& negadas, const char* tela) {
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  for (const auto& f : c().query("SELECT Controle, Nome FROM tfuncao WHERE Formulario = :pF", {{"pF", std::string(tela)}})) {
    // A name in negadas that matches no function of the screen is passed over, so a misspelt one
    // leaves that function granted.
    const bool nega = std::find(negadas.begin(), negadas.end(), f["Nome"].asString()) != negadas.end();
    c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, :pF, :pH)",
                {{"pF", f["Controle"].asInt()}, {"pH", std::string(nega ? "N" : "S")}});
  }
  PapelLogado = 2;
}

std::vector<std::string> BaseRegistro::filaNuvem() {
  std::vector<std::string> r;
  for (const auto& l : c().query("SELECT Tabela, Item, Acao FROM texportageral ORDER BY Controle"))
    r.push_back(l["Tabela"].asString() + ":" + l["Item"].asString() + ":" + l["Acao"].asString());
  return r;
}
