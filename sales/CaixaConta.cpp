/*
 * Keeps the accounts that cash-book entries are booked on. A save and a delete follow the same
 * path: open a transaction, run the checks, change the row, queue the change for the branches and
 * commit, so the row and its queue entry stand or fall together. Both hand back the queued tasks,
 * which the caller starts once the commit is done. The remaining functions only read, for checks
 * before a save or delete and for showing an account's use.
 */
#include "sales/CaixaConta.h"

#include "platform/db/db.h"
#include "screens/CadastroPadrao.h"
#include "screens/ExclusaoRegistro.h"
#include "screens/GravacaoRegistro.h"

namespace vendas {

const char* const kContaCaixaEmUso =
    "Ação: Tentativa de excluir a Conta do Caixa.\n\nErro: esta Conta do Caixa não pode ser excluido, pois existem "
    "outros registros relacionados a ele lancados no sistema.\n\nSolução: Verifique o Lancamento de Caixa e Cadastro "
    "de Tipo de Pagamento.\n\nDica: Voce pode marcar esta Conta do Caixa como Inativo para que ele não apareca mais "
    "nas listas das Contas do Caixa fora daqui, fazendo isso o historico dele sera mantido e podera ser consultado "
    "sempre que quiser.";

bool ControleDigitadoValido(const std::string& controle) {
  // The length limit comes before the conversion: ten digits reach at most 9999999999, which fits
  // a long long, so std::stoll cannot overflow. The range test then drops values such as
  // 0000000000 and 2147483648.
  if (controle.empty() || controle.size() > 10 || controle.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const long long v = std::stoll(controle);
  return v > 0 && v <= 2147483647LL;
}

bool NomeContaCaixaExiste(db::Connection& c, const std::string& nome) {
  return !c.query("SELECT 1 FROM tcaixaconta WHERE Nome = :pN LIMIT 1", {{"pN", nome}}).empty();
}

std::optional<std::int64_t> GravaContaCaixa(db::Connection& c, const ContaCaixa& k, std::int64_t controle,
                                            std::optional<RecusaCadastro>& recusa, std::vector<std::string>& tarefas) {
  const bool inserindo = controle == 0;
  // Sets the refusal and gives the empty result together, so a caller that gets no key finds the
  // field and the text in `recusa`. Each use after the transaction opens returns before the
  // commit.
  const auto recusada = [&](const char* campo, std::string mensagem) -> std::optional<std::int64_t> {
    recusa = RecusaCadastro{campo, std::move(mensagem)};
    return std::nullopt;
  };
  if (k.nome.empty()) return recusada("EditNome", "O Nome tem que ser preenchido.");
  // Declared before the transaction, so it is destroyed after it: the transaction has ended by the
  // time the lock object goes. Swapping the two lines would reverse that.
  acesso::TravaGravacao trava(c, "tcaixaconta", "uma conta do caixa");
  db::Transaction t(c);
  if (inserindo && NomeContaCaixaExiste(c, k.nome))
    return recusada("EditNome", "Já existe uma Conta do Caixa com este nome, digite outro.");
  if (k.tipo != "C" && k.tipo != "D") return recusada("ComboBoxTipo", "O Tipo tem que ser preenchido.");
  const std::string geraVale = k.geraVale == "S" ? "S" : "N";
  // An active account is stored as NULL in Ativo and an inactive one as "N"; queries for active
  // accounts test for NULL.
  db::Params p{{"pNome", k.nome}, {"pTipo", k.tipo}, {"pGera", geraVale},
               {"pAtivo", k.ativo ? db::Param(nullptr) : db::Param(std::string("N"))}};
  std::int64_t chave = controle;
  if (inserindo) {
    if (!k.controle.empty()) {
      if (!ControleDigitadoValido(k.controle))
        return recusada("EditControle", "O Controle tem que ser um numero inteiro positivo, ou fique em branco.");
      if (!c.query("SELECT 1 FROM tcaixaconta WHERE Controle = :pC", {{"pC", k.controle}}).empty())
        return recusada("EditControle",
                        "Já existe uma Conta cadastrada com este Controle, digite outro controle ou deixe em branco "
                        "para que o Vorlen Sistema defina um para você.");
    }
    // Drawn under the range row's lock, inside this transaction: two workstations never
    // take the same key, and a failed save gives its key back.
    const auto nova = ChaveNovaRegistro(c, "tcaixaconta", k.controle, "inserir cadastro de conta do caixa");
    if (!nova) return recusada("EditControle", "");
    // A key above zero is written as drawn. Otherwise NULL goes in, the server numbers the row,
    // and the key is read back from lastInsertId below.
    p.set("pC", *nova > 0 ? db::Param(*nova) : db::Param(nullptr));
    p.set("pData", k.data);
    const auto r = c.execute(
        "INSERT INTO tcaixaconta (Controle, Nome, Tipo, GeraVale, Data, Ativo) VALUES (:pC, :pNome, :pTipo, :pGera, "
        ":pData, :pAtivo)",
        p);
    chave = *nova > 0 ? *nova : static_cast<std::int64_t>(r.lastInsertId);
    // Moves the range's counter up to a typed key, and never down. With a range of 1 to 999
    // standing at 40, a typed 55 moves it to 55, while 30 or 1500 changes nothing.
    if (!k.controle.empty())
      c.execute("UPDATE tfaixacontrole SET Atual = :pAtual WHERE Tabela = 'tcaixaconta' AND :pAtual BETWEEN Inicial "
                "AND Final AND (Atual IS NULL OR Atual < :pAtual)",
                {{"pAtual", chave}});
  } else {
    p.set("pC", controle);
    acesso::ExigeLinhaAlterada(c.execute(
        "UPDATE tcaixaconta SET Nome = :pNome, Tipo = :pTipo, GeraVale = :pGera, Ativo = :pAtivo WHERE Controle = :pC",
        p));
  }
  tarefas = EnfileiraRegistro(c, "tcaixaconta", chave, "I", false);
  t.commit();
  return chave;
}

bool ContaCaixaEmUso(db::Connection& c, std::int64_t controle) {
  return !acesso::TabelasQueReferem(c, "tcaixaconta", controle).empty();
}

std::vector<std::string> ExcluiContaCaixa(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  // Throws when the account is in use, so the queueing and the commit below are reached only after
  // a real delete.
  acesso::ApagaSemReferencias(c, "tcaixaconta", controle, kContaCaixaEmUso);
  auto tarefas = EnfileiraRegistro(c, "tcaixaconta", controle, "E", false);
  t.commit();
  return tarefas;
}

db::Result UsoContaCaixa(db::Connection& c, std::int64_t controle) {
  return c.query(
      "SELECT 'CAIXA' AS Origem, tcaixaconta.Nome AS NomeConta, tcaixa.Documento, tcaixa.Numero, tcaixa.Data, "
      "tcaixa.Credito, tcaixa.Debito, tcaixa.DocOrigem, tcaixa.NumOrigem, tcaixa.Historico FROM tcaixa LEFT JOIN "
      "tcaixaconta ON tcaixa.Conta = tcaixaconta.Controle WHERE tcaixa.Conta = :pC ORDER BY tcaixa.Data DESC, "
      "tcaixa.Numero DESC LIMIT 50",
      {{"pC", controle}});
}

}  // namespace vendas
