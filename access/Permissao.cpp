#include "access/Permissao.h"

#include "access/Logado.h"
#include "access/PermissoesTela.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace {

enum class Decisao { Permitido, Negado, NaoCadastrada };

constexpr const char* kOperacao = "verificar permissao";

// Throws db::Error on a database failure.
Decisao decide(db::Connection& conn, int papel, const std::string& funcao, const std::string& formulario) {
  if (lib::RetornaValorCampo(conn, "AcessoCompleto", "tpapel", "Controle", std::to_string(papel)) == "S")
    return Decisao::Permitido;
  auto f = conn.query("SELECT Controle FROM tfuncao WHERE Nome = :pNome AND Formulario = :pForm",
                      {{"pNome", funcao}, {"pForm", formulario}});
  if (f.empty()) return Decisao::NaoCadastrada;
  auto g = conn.query(
      "SELECT Habilitado FROM tpapelfuncao WHERE Papel = :pPapel AND Funcao = :pFuncao "
      "ORDER BY Controle LIMIT 1",
      {{"pPapel", std::int64_t{papel}}, {"pFuncao", f[0]["Controle"].asInt()}});
  return !g.empty() && g[0]["Habilitado"].asString() == "S" ? Decisao::Permitido : Decisao::Negado;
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

namespace acesso {

int PermissoesTela::decisao(const std::string& funcao) {
  const std::pair<int, std::string> chave{PapelLogado, funcao};
  if (const auto it = decisoes_.find(chave); it != decisoes_.end()) return it->second;
  const int d = static_cast<int>(decide(c_, PapelLogado, funcao, formulario_));
  decisoes_.emplace(chave, d);
  return d;
}

bool PermissoesTela::verifica(const std::string& funcao) {
  Decisao d;
  try {
    d = static_cast<Decisao>(decisao(funcao));
  } catch (const std::exception& e) {
    ui::showError(kOperacao, e.what());
    return false;
  }
  return explica(d);
}

bool PermissoesTela::silenciosa(const std::string& funcao) {
  try {
    return static_cast<Decisao>(decisao(funcao)) == Decisao::Permitido;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace acesso
