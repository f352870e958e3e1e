#include "access/Permissao.h"

#include "access/Logado.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace {

enum class Decisao { Permitido, Negado, NaoCadastrada };

constexpr const char* kOperacao = "verificar permissao";

// One bound statement on the role's key and the two indexes (tfuncao's name and class,
// tpapelfuncao's role and function): the role's full access, whether the pair is
// catalogued, and the role's first grant of it. Throws db::Error on a database failure.
Decisao decide(db::Connection& conn, int papel, const std::string& funcao, const std::string& formulario) {
  const auto r = conn.query(
      "SELECT p.AcessoCompleto, f.Controle AS Funcao, g.Habilitado FROM (SELECT 1) AS um "
      "LEFT JOIN tpapel p ON p.Controle = :pPapel "
      "LEFT JOIN tfuncao f ON f.Nome = :pNome AND f.Formulario = :pForm "
      "LEFT JOIN tpapelfuncao g ON g.Papel = :pPapel AND g.Funcao = f.Controle "
      "ORDER BY f.Controle, g.Controle LIMIT 1",
      {{"pPapel", std::int64_t{papel}}, {"pNome", funcao}, {"pForm", formulario}});
  if (r.empty()) return Decisao::NaoCadastrada;  // the one-row table always gives a row
  if (r[0]["AcessoCompleto"].asString() == "S") return Decisao::Permitido;
  if (r[0]["Funcao"].isNull()) return Decisao::NaoCadastrada;
  return r[0]["Habilitado"].asString() == "S" ? Decisao::Permitido : Decisao::Negado;
}

// The boxes of a refusal; true when permitted.
bool explica(Decisao d) {
  if (d == Decisao::NaoCadastrada)
    AvisaFuncaoNaoCadastrada();
  else if (d == Decisao::Negado)
    ui::showMessage("Acesso negado, contate o administrador do sistema.", ui::Icon::Exclamation);
  return d == Decisao::Permitido;
}

}  // namespace

void AvisaFuncaoNaoCadastrada() {
  ui::showMessage(ui::errorText(kOperacao, "Função ainda não cadastrada pelo administrador do sistema."),
                  ui::Icon::Exclamation);
}

bool VerificaPermissao(db::Connection& conn, const std::string& funcao, const std::string& formulario) {
  Decisao d;
  try {
    d = decide(conn, PapelLogado, funcao, formulario);
  } catch (const std::exception& e) {
    ui::showError(kOperacao, e.what());
    return false;
  }
  return explica(d);
}

bool VerificaPermissaoSilenciosa(db::Connection& conn, int papel, const std::string& funcao,
                                 const std::string& formulario) {
  try {
    return decide(conn, papel, funcao, formulario) == Decisao::Permitido;
  } catch (const std::exception&) {
    return false;
  }
}

bool VerificaPermissaoSilenciosa(db::Connection& conn, const std::string& funcao,
                                 const std::string& formulario) {
  return VerificaPermissaoSilenciosa(conn, PapelLogado, funcao, formulario);
}
