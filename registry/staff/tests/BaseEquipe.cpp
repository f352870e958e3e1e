#include "BaseEquipe.h"

#include <algorithm>

#include "access/CatalogoFuncoes.h"
#include "access/TabelasAcesso.h"
#include "app/TabelasSemeadas.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "platform/db/schema.h"
#include "registry/products/TabelasProduto.h"
#include "registry/staff/TabelasEquipe.h"
#include "sales/TabelasVenda.h"

void BaseEquipe::SetUp() {
  std::vector<schema::Table> t;
  for (const auto& lista : {app::TabelasSemeadas(), lib::coreTables(), lib::TabelasBloqueio(), acesso::TabelasAcesso(),
                            produtos::TabelasProduto(), equipe::TabelasEquipe(), vendas::TabelasVenda()})
    t.insert(t.end(), lista.begin(), lista.end());
  schema::add(t);
  schema::apply(c(), t);
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'BALCAO', NULL)");
  PapelLogado = 1;
  UsuarioLogado = 1;
}

std::int64_t BaseEquipe::pessoa(const std::string& tabela, const std::string& nome, const std::string& extra,
                                const std::string& valores) {
  return static_cast<std::int64_t>(
      c().execute("INSERT INTO " + tabela + " (Nome" + extra + ") VALUES (:pN" + valores + ")", {{"pN", nome}})
          .lastInsertId);
}

std::int64_t BaseEquipe::usuario(const std::string& nome) {
  return static_cast<std::int64_t>(
      c().execute("INSERT INTO tusuario (Nome, Papel) VALUES (:pN, 1)", {{"pN", nome}}).lastInsertId);
}

std::int64_t BaseEquipe::funcionarioComMarcas(std::int64_t u, int marcas, const std::string& dia) {
  const auto f = static_cast<std::int64_t>(
      c().execute("INSERT INTO tfunc (Nome, Usuario) VALUES ('FUNC', :pU)", {{"pU", u}}).lastInsertId);
  for (int i = 0; i < marcas; ++i)
    c().execute("INSERT INTO tpontomarcacao (Funcionario, DataMarcacao, HoraMarcacao) VALUES (:pF, :pD, '08:00:00')",
                {{"pF", f}, {"pD", dia}});
  return f;
}

void BaseEquipe::setConfig(const std::string& chave, const std::string& valor) {
  c().execute("DELETE FROM tconfiguracao WHERE Configuracao = :pC", {{"pC", chave}});
  c().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('Cadastro', :pC, :pD)",
              {{"pC", chave}, {"pD", valor}});
}

void BaseEquipe::papelBalcao(const std::vector<std::string>& negadas, const char* tela) {
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  for (const auto& f : c().query("SELECT Controle, Nome FROM tfuncao WHERE Formulario = :pF", {{"pF", std::string(tela)}})) {
    const bool nega = std::find(negadas.begin(), negadas.end(), f["Nome"].asString()) != negadas.end();
    c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, :pF, :pH)",
                {{"pF", f["Controle"].asInt()}, {"pH", std::string(nega ? "N" : "S")}});
  }
  PapelLogado = 2;
}
