/*
 * Gives role 2 a granted or refused row for each function of one screen, then makes it the
 * logged-in role.
 */
#include "BaseProduto.h"

#include <algorithm>

#include "access/CatalogoFuncoes.h"

void BaseProduto::papelBalcao(const std::vector<std::string>& negadas, const char* tela) {
  // On failure the ASSERT returns from this helper only, leaving PapelLogado unchanged.
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  for (const auto& f : c().query("SELECT Controle, Nome FROM tfuncao WHERE Formulario = :pF", {{"pF", std::string(tela)}})) {
    const bool nega = std::find(negadas.begin(), negadas.end(), f["Nome"].asString()) != negadas.end();
    c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, :pF, :pH)",
                {{"pF", f["Controle"].asInt()}, {"pH", std::string(nega ? "N" : "S")}});
  }
  PapelLogado = 2;
}
