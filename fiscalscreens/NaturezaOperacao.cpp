/*
 * Holds the rules and database work for natures of operation, apart from any widget. ChecaNatureza
 * judges the values alone; GravaNatureza then repeats the uniqueness checks under a lock and
 * writes the row, the single default and the queued tasks in one transaction. Refusals name the
 * field to focus, while database failures travel as exceptions. Deletion is likewise checked
 * twice, first to give the user a reason and again inside the transaction that removes the row.
 */
#include "fiscalscreens/NaturezaOperacao.h"

#include "screens/CadastroPadrao.h"
#include "screens/ExclusaoRegistro.h"
#include "screens/GravacaoRegistro.h"

namespace configfiscal {

namespace {

// True for an empty text too, so callers test the length separately.
bool digitos(const std::string& s) {
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

bool soDigitosEVirgulas(const std::string& s) {
  for (char ch : s)
    if (!(ch >= '0' && ch <= '9') && ch != ',') return false;
  return true;
}

// exceto leaves out the record being altered, which would otherwise clash with its own name. An
// insertion passes 0, the value that stands for no record yet.
bool nomeExiste(db::Connection& c, const std::string& nome, std::int64_t exceto) {
  return !c.query("SELECT 1 FROM tnaturezaoperacao WHERE NaturezaOperacao = :pN AND Controle <> :pC LIMIT 1",
                  {{"pN", nome}, {"pC", exceto}})
              .empty();
}

// Nothing chosen is stored as NULL rather than as an empty text. This can happen for the guarantee
// and voucher flags, which ChecaNatureza does not require.
db::Param flag(const std::string& v) { return v.empty() ? db::Param(nullptr) : db::Param(v); }
db::Param texto(const std::string& v) { return v.empty() ? db::Param(nullptr) : db::Param(v); }

}  // namespace

std::string RotuloCST(db::Connection& c) {
  const auto r = c.query("SELECT RegimeTributario FROM tempresa ORDER BY Controle LIMIT 1");
  // rfind with position 0 tests the beginning of the text only: "03" followed by anything gives
  // CST, while "103", another regime or no company at all gives CSOSN.
  return !r.empty() && r[0]["RegimeTributario"].asString().rfind("03", 0) == 0 ? "CST" : "CSOSN";
}

// Returns the first rule broken, in the order below, or nullopt when none is. It does not look at
// the database, so duplicates are left to GravaNatureza.
std::optional<RecusaNatureza> ChecaNatureza(const Natureza& n, const std::string& rotuloCST) {
  using R = RecusaNatureza;
  if (n.nome.empty()) return R{"EditNaturezaOperacao", "A Natureza da Operação tem que ser preenchida."};
  if (n.finalidade.empty()) return R{"CbFinalidadeFiscal", "A Finalidade Fiscal tem que ser preenchida."};
  if (n.tipo.empty()) return R{"CBTipo", "O Tipo de Operação tem que ser preenchido."};
  if (n.movEstoque.empty()) return R{"CbMovEstoque", "O Movimenta Estoque tem que ser preenchido."};
  if (n.geraCredito.empty()) return R{"CbGeraCredito", "O Gera Credito tem que ser preenchido."};
  if (n.calcCustoMedio.empty()) return R{"CbCalcCustoMedio", "O campo Calcula Custo Médio tem que ser preenchido."};
  // An empty CFOP is accepted; a filled one needs exactly four digits, so "5102" passes and "510"
  // is refused.
  if (!n.cfop.empty() && (n.cfop.size() != 4 || !digitos(n.cfop)))
    return R{"EditCFOPde", "O CFOP D-E deve ser composto obrigatoriamente por 4 digitos."};
  if (!n.cfop1.empty() && (n.cfop1.size() != 4 || !digitos(n.cfop1)))
    return R{"EditCFOPfe", "O CFOP F-E deve ser composto obrigatoriamente por 4 digitos."};
  // The length depends on the wording in use: "00" is accepted under CST and refused under CSOSN,
  // which takes three characters such as "102".
  if (!n.cst.empty() && rotuloCST == "CST" && n.cst.size() != 2)
    return R{"EditCST", "O CST deve ser composto obrigatoriamente por 2 digitos."};
  if (!n.cst.empty() && rotuloCST != "CST" && n.cst.size() != 3)
    return R{"EditCST", "O CSOSN deve ser composto obrigatoriamente por 3 digitos."};
  // Checks characters and total length only, not whether the groups exist. The limit is the same
  // constant the form sets on the field.
  if (!soDigitosEVirgulas(n.grupo) || static_cast<int>(n.grupo.size()) > kMaximoGrupoPermitido)
    return R{"EditGrupoPermitido",
             "Os Grupos Permitidos devem ser codigos separados por virgula, com no maximo 50 caracteres."};
  return std::nullopt;
}

// Inserts when controle is 0 and otherwise updates that row. Returns the record's key, or nullopt
// with recusa filled in and nothing committed. tarefas is added to only after the commit, so a
// caller never gets tasks for a record that was not saved.
std::optional<std::int64_t> GravaNatureza(db::Connection& c, const Natureza& n, std::int64_t controle,
                                          std::optional<RecusaNatureza>& recusa, std::vector<std::string>& tarefas) {
  const bool inserindo = controle == 0;
  // Declared before the transaction and therefore destroyed after it, so the lock object is still
  // held while the transaction ends.
  acesso::TravaGravacao trava(c, "tnaturezaoperacao", "uma natureza de operação");
  db::Transaction t(c);
  if (inserindo && !n.controle.empty() &&
      !c.query("SELECT 1 FROM tnaturezaoperacao WHERE Controle = :pC", {{"pC", n.controle}}).empty()) {
    recusa = RecusaNatureza{"EditControle",
                            "Já existe uma natureza de operação cadastrado com este Controle, digite outro controle ou "
                            "deixe em branco para que o Vorlen Sistema defina um para você."};
    return std::nullopt;
  }
  // Repeats the form's check at the moment of writing, since another user may have taken the name
  // after the field was left.
  if (nomeExiste(c, n.nome, controle)) {
    recusa = RecusaNatureza{"EditNaturezaOperacao", inserindo
                                                        ? "Já existe uma Natureza de Operação com este nome, digite outro."
                                                        : "Já existe uma Natureza da Operacao cadastrado exatamente com "
                                                          "este nome."};
    return std::nullopt;
  }
  // Two columns use NULL for the common case: Padrao is "S" or NULL, and Ativo is "N" or NULL.
  // Code that reads them must test for the letter.
  db::Params p{{"pNome", n.nome},
               {"pFin", n.finalidade},
               {"pTipo", n.tipo},
               {"pPadrao", n.padrao ? db::Param(std::string("S")) : db::Param(nullptr)},
               {"pMov", flag(n.movEstoque)},
               {"pCred", flag(n.geraCredito)},
               {"pGar", flag(n.geraGarantia)},
               {"pVale", flag(n.geraVale)},
               {"pCusto", flag(n.calcCustoMedio)},
               {"pCFOP", texto(n.cfop)},
               {"pCFOP1", texto(n.cfop1)},
               {"pCST", texto(n.cst)},
               {"pGrupo", texto(n.grupo)},
               {"pAtivo", n.ativo ? db::Param(nullptr) : db::Param(std::string("N"))}};
  std::int64_t chave = controle;
  if (inserindo) {
    const auto nova = ChaveNovaRegistro(c, "tnaturezaoperacao", n.controle, "inserir cadastro de Natureza de Operação");
    if (!nova) {
      // No key was obtained. The empty message tells Salvar to show nothing more and just return
      // to the key field.
      recusa = RecusaNatureza{"EditControle", ""};
      return std::nullopt;
    }
    // A positive value is used as the key. Otherwise NULL is sent so that the database assigns
    // one, read back below from lastInsertId: with *nova at 25 the row is 25, with 0 it is
    // whatever the insert produced.
    p.set("pC", *nova > 0 ? db::Param(*nova) : db::Param(nullptr));
    const auto r = c.execute(
        "INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, FinalidadeFiscal, Tipo, Padrao, MovEstoque, "
        "GeraCredito, GeraGarantia, GeraVale, CalcCustoMedio, CFOP, CFOP1, CST, GrupoPermitido, Ativo) VALUES (:pC, "
        ":pNome, :pFin, :pTipo, :pPadrao, :pMov, :pCred, :pGar, :pVale, :pCusto, :pCFOP, :pCFOP1, :pCST, :pGrupo, "
        ":pAtivo)",
        p);
    chave = *nova > 0 ? *nova : static_cast<std::int64_t>(r.lastInsertId);
  } else {
    p.set("pC", controle);
    acesso::ExigeLinhaAlterada(c.execute(
        "UPDATE tnaturezaoperacao SET NaturezaOperacao = :pNome, FinalidadeFiscal = :pFin, Tipo = :pTipo, Padrao = "
        ":pPadrao, MovEstoque = :pMov, GeraCredito = :pCred, GeraGarantia = :pGar, GeraVale = :pVale, CalcCustoMedio "
        "= :pCusto, CFOP = :pCFOP, CFOP1 = :pCFOP1, CST = :pCST, GrupoPermitido = :pGrupo, Ativo = :pAtivo WHERE "
        "Controle = :pC",
        p));
  }
  // One default: the others lose it with this save.
  if (n.padrao)
    c.execute("UPDATE tnaturezaoperacao SET Padrao = NULL WHERE Controle <> :pC AND Padrao IS NOT NULL",
              {{"pC", chave}});
  // Queued before the commit, so the record and its tasks are stored together or not at all. "I"
  // is passed for updates as well as insertions; a deletion passes "E".
  const auto novas = EnfileiraRegistro(c, "tnaturezaoperacao", chave, "I", false);
  t.commit();
  tarefas.insert(tarefas.end(), novas.begin(), novas.end());
  return chave;
}

// Returns the reason against deletion, or an empty text when there is none. The default nature is
// refused first, then one cited by a complementary note or a sale.
std::string NaturezaNaoExcluivel(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT Padrao FROM tnaturezaoperacao WHERE Controle = :pC", {{"pC", controle}});
  if (!r.empty() && r[0]["Padrao"].asString() == "S") return kNaturezaPadrao;
  for (const char* t : {"tcompl", "tvenda"})
    if (!c.query(std::string("SELECT 1 FROM ") + t + " WHERE NaturezaOperacao = :pC LIMIT 1", {{"pC", controle}})
             .empty())
      return kNaturezaEmUso;
  return {};
}

// Unlike the check above, this one throws RegistroEmUso, which leaves the transaction uncommitted.
std::vector<std::string> ExcluiNatureza(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  // A note or sale saved under the nature while it is being deleted is seen here or waits.
  for (const char* tab : {"tcompl", "tvenda"})
    if (!c.query(std::string("SELECT 1 FROM ") + tab + " WHERE NaturezaOperacao = :pC LIMIT 1 LOCK IN SHARE MODE",
                 {{"pC", controle}})
             .empty())
      throw acesso::RegistroEmUso(kNaturezaEmUso);
  // FOR UPDATE holds the row until the transaction ends, so another save cannot make it the
  // default between this test and the deletion.
  const auto r = c.query("SELECT Padrao FROM tnaturezaoperacao WHERE Controle = :pC FOR UPDATE", {{"pC", controle}});
  if (!r.empty() && r[0]["Padrao"].asString() == "S") throw acesso::RegistroEmUso(kNaturezaPadrao);
  acesso::ApagaSemReferencias(c, "tnaturezaoperacao", controle, kNaturezaEmUso);
  auto tarefas = EnfileiraRegistro(c, "tnaturezaoperacao", controle, "E", false);
  t.commit();
  return tarefas;
}

// Takes the latest 50 complementary notes and the latest 50 sales, so at most 100 rows. The union
// takes its column names from the first SELECT, so the second must keep the same order; "-" fills
// the vehicle columns notes do not have. Ordem places notes before sales, and the left joins keep
// rows whose seller or recipient is missing.
db::Result HistoricoNatureza(db::Connection& c, std::int64_t controle) {
  return c.query(
      "(SELECT CONCAT('CPT. ', IFNULL(n.Tipo, '')) AS Origem, v.Nome AS Vendedor, f.Nome AS Nome, n.Data, "
      "n.Documento, n.Numero, n.Total, n.DocFiscal, n.NumFiscal, '-' AS Placa, '-' AS Veiculo, '-' AS Km, 0 AS Ordem "
      "FROM tcompl n LEFT JOIN tvend v ON v.Controle = n.Vendedor LEFT JOIN tforn f ON f.Controle = n.Destinatario "
      "WHERE n.NaturezaOperacao = :pC ORDER BY n.Data DESC, n.Numero DESC LIMIT 50) UNION ALL (SELECT 'VENDA', "
      "v.Nome, l.Nome, s.Data, s.Documento, s.Numero, s.Total, s.DocFiscal, s.NumFiscal, s.Placa, s.Veiculo, s.Km, 1 "
      "FROM tvenda s LEFT JOIN tvend v ON v.Controle = s.Vendedor LEFT JOIN tcli l ON l.Controle = s.Cliente WHERE "
      "s.NaturezaOperacao = :pC ORDER BY s.Data DESC, s.Numero DESC LIMIT 50) ORDER BY Ordem, Data DESC, Numero DESC",
      {{"pC", controle}});
}

}  // namespace configfiscal
