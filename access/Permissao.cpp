#include "access/Permissao.h"

#include "access/Logado.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace {

constexpr const char* kOperacao = "verificar permissao";

// One bound statement a function on the role's key and the two indexes (tfuncao's name
// and class, tpapelfuncao's role and function): the role's full access, whether the pair
// is catalogued, and the role's first grant of it. Several functions are one statement,
// a part of the union each, answering its place in the list. Throws db::Error on a
// database failure.
std::vector<Direito> decide(db::Connection& conn, int papel, const std::vector<std::string>& funcoes,
                            const std::string& formulario) {
  db::Params p{{"pPapel", std::int64_t{papel}}, {"pForm", formulario}};
  std::string sql;
  for (std::size_t i = 0; i < funcoes.size(); ++i) {
    const std::string nome = "pNome" + std::to_string(i);
    p.set(nome, funcoes[i]);
    const std::string parte = "SELECT " + std::to_string(i) +
                              " AS Ordem, p.AcessoCompleto, f.Controle AS Funcao, g.Habilitado FROM (SELECT 1) AS um "
                              "LEFT JOIN tpapel p ON p.Controle = :pPapel "
                              "LEFT JOIN tfuncao f ON f.Nome = :" + nome + " AND f.Formulario = :pForm "
                              "LEFT JOIN tpapelfuncao g ON g.Papel = :pPapel AND g.Funcao = f.Controle "
                              "ORDER BY f.Controle, g.Controle LIMIT 1";
    sql += funcoes.size() == 1 ? parte : (i ? " UNION ALL (" : "(") + parte + ")";
  }
  // Each part's one-row table always gives a row.
  std::vector<Direito> d(funcoes.size(), Direito::NaoCadastrada);
  for (const auto& r : conn.query(sql, p)) {
    const auto i = static_cast<std::size_t>(r["Ordem"].asInt());
    if (i >= d.size()) continue;
    if (r["AcessoCompleto"].asString() == "S") d[i] = Direito::Permitido;
    else if (r["Funcao"].isNull()) d[i] = Direito::NaoCadastrada;
    else d[i] = r["Habilitado"].asString() == "S" ? Direito::Permitido : Direito::Negado;
  }
  return d;
}

}  // namespace

bool ExplicaDireito(Direito d) {
  if (d == Direito::NaoCadastrada)
    AvisaFuncaoNaoCadastrada();
  else if (d == Direito::Negado)
    ui::showMessage("Acesso negado, contate o administrador do sistema.", ui::Icon::Exclamation);
  return d == Direito::Permitido;
}

std::vector<Direito> LeDireitos(db::Connection& conn, const std::vector<std::string>& funcoes,
                                const std::string& formulario) {
  if (funcoes.empty()) return {};
  return decide(conn, PapelLogado, funcoes, formulario);
}

void AvisaFuncaoNaoCadastrada() {
  ui::showMessage(ui::errorText(kOperacao, "Função ainda não cadastrada pelo administrador do sistema."),
                  ui::Icon::Exclamation);
}

bool VerificaPermissao(db::Connection& conn, const std::string& funcao, const std::string& formulario) {
  Direito d;
  try {
    d = decide(conn, PapelLogado, {funcao}, formulario)[0];
  } catch (const std::exception& e) {
    ui::showError(kOperacao, e.what());
    return false;
  }
  return ExplicaDireito(d);
}

bool VerificaPermissaoSilenciosa(db::Connection& conn, int papel, const std::string& funcao,
                                 const std::string& formulario) {
  try {
    return decide(conn, papel, {funcao}, formulario)[0] == Direito::Permitido;
  } catch (const std::exception&) {
    return false;
  }
}

bool VerificaPermissaoSilenciosa(db::Connection& conn, const std::string& funcao,
                                 const std::string& formulario) {
  return VerificaPermissaoSilenciosa(conn, PapelLogado, funcao, formulario);
}
