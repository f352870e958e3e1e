/*
 * Brings one cloud catalogue row into the local tproduto through stages, several of which can end
 * the run with nullopt: permission, cloud read, checks of the two codes, confirmation, optional
 * correction, name check, and a single local transaction. The row stays in memory as `n`, while
 * the values the user may correct travel in a DadosBasicos. The worker names collected inside the
 * transaction reach `iniciaTarefas` only after the commit, so a started worker can already see the
 * queued entries.
 */
#include "jobs/BaixaProdutoNuvem.h"

#include "screens/CadastroPadrao.h"
#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/ui/messages.h"

namespace jobs {
namespace {

void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }

// Judges the text itself, without converting it to a number: "0.00" holds no digit from 1 to 9 and
// gives false, "0.05" gives true at the 5. Empty text and a leading minus give false.
bool positivo(const std::string& s) {
  if (s.empty() || s[0] == '-') return false;
  for (char c : s)
    if (c >= '1' && c <= '9') return true;
  return false;
}

db::Param texto(const db::Field& f) { return f.asString().empty() ? db::Param(nullptr) : db::Param(f.asString()); }

}  // namespace

std::optional<std::int64_t> BaixaProdutoNuvem(db::Connection& local, db::Connection& nuvem, std::int64_t id,
                                              const BaixaNuvem& passos) {
  // Stands outside the try blocks, so an exception from this check goes to the caller instead of
  // becoming a message.
  if (!VerificaPermissao(local, "Botao Inserir", "TF_ProdNuvem")) return std::nullopt;
  // Declared before the try so that the row outlives the cloud read; its values are needed until
  // the insert's parameters are built.
  db::Result r;
  try {
    r = nuvem.query(
        "SELECT Controle, CodigoBarras, CodigoFornecedor, Produto, Unidade, Custo, Lucro, Venda, Foto, Peso, "
        "Durabilidade, CFOP, NCM, CST, CEST, CFOP1, MVA, ICMS, TipoItemSped, ST, RBC, IPI, CSP, Origem, CSTpiscofins, "
        "CSTipi, Ativo, Validade FROM tproduto WHERE ID = :pID",
        {{"pID", id}});
  } catch (const std::exception& e) {
    erro(e.what());
    return std::nullopt;
  }
  // An id without a catalogue row ends without a message; the caller sees only nullopt.
  if (r.empty()) return std::nullopt;
  const db::Row& n = r[0];
  const std::string barras = n["CodigoBarras"].asString(), fabricante = n["CodigoFornecedor"].asString();
  try {
    // An empty bar code passes and is later stored as NULL. The digits test comes first, so
    // ValidaGTIN is given nothing but digits.
    if (!barras.empty() && !(lib::ContemSomenteNumeros(barras) && lib::ValidaGTIN(barras))) {
      erro("O Codigo de Barras deste produto da nuvem é inválido, o produto não foi baixado.");
      return std::nullopt;
    }
    if (!barras.empty() && lib::VerificaSeCampoJaExiste(local, "CodigoBarras", "tproduto", barras)) {
      erro("Já existe um Produto cadastrado com este Codigo de Barras.");
      return std::nullopt;
    }
    // Both codes can be checked before the correction step because DadosBasicos does not carry
    // them, so the user cannot change them afterwards.
    if (!fabricante.empty() && lib::VerificaSeCampoJaExiste(local, "CodigoFornecedor", "tproduto", fabricante)) {
      erro("Já existe um Produto cadastrado com este Codigo de Fabricante.");
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    ui::showError("inserir cadastro de produto da nuvem", e.what());
    return std::nullopt;
  }
  if (!ui::confirm("Atenção voce vai inserir um produto da nuvem em seu cadastro local.\n\nConfirma inserir o registro?"))
    return std::nullopt;

  DadosBasicos d;
  d.Produto = n["Produto"].asString();
  // Prices stay decimal texts all the way to the insert, so no floating-point rounding occurs
  // here; NULL becomes "0".
  d.Custo = n["Custo"].isNull() ? "0" : n["Custo"].asString();
  d.Lucro = n["Lucro"].isNull() ? "0" : n["Lucro"].asString();
  d.Venda = n["Venda"].isNull() ? "0" : n["Venda"].asString();
  // -1 stands for "none" until binding, where it turns into NULL again. A catalogue value of 0 is
  // kept and stored as 0.
  d.Durabilidade = n["Durabilidade"].asString().empty() ? -1 : n["Durabilidade"].asInt();
  d.Validade = n["Validade"].asString().empty() ? -1 : n["Validade"].asInt();
  try {
    // The correction runs only when the setting is "SIM" and a callback was given; otherwise the
    // catalogue's values go on unchanged.
    if (lib::RetornaConfiguracao(local, "CorrigiDadosBasicoCadastroProdutoBaseNuvem") == "SIM" && passos.corrige &&
        !passos.corrige(d)) {
      ui::showMessage("Operação cancelada o item não foi baixado.", ui::Icon::Exclamation);
      return std::nullopt;
    }
    // Has to follow the correction, since the user may have changed the name there; it is the
    // final name that must be new.
    if (lib::VerificaSeCampoJaExiste(local, "Produto", "tproduto", d.Produto)) {
      erro("Já existe um Produto cadastrado exatamente com este nome.");
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    ui::showError("inserir cadastro de produto da nuvem", e.what());
    return std::nullopt;
  }

  std::vector<std::string> tarefas;
  std::int64_t controle = 0;
  try {
    // The key, the product and its queues for the branches and the cloud: all or nothing.
    db::Transaction t(local);
    // No key ends the run with the transaction uncommitted. A positive key becomes the Controle,
    // while zero or less binds NULL and lets the database number the row.
    auto chave = ChaveNovaRegistro(local, "tproduto", "", "Cadastrar Produto e ou Servico");
    if (!chave) return std::nullopt;
    db::Params p{{"pControle", *chave > 0 ? db::Param(*chave) : db::Param(nullptr)},
                 {"pProduto", d.Produto},
                 {"pCusto", d.Custo},
                 {"pLucro", d.Lucro},
                 {"pVenda", d.Venda},
                 {"pQtd", std::int64_t{0}},
                 {"pEstMinimo", std::int64_t{0}},
                 {"pEstMaximo", std::int64_t{0}},
                 {"pDurabilidade", d.Durabilidade != -1 ? db::Param(d.Durabilidade) : db::Param(nullptr)},
                 {"pValidade", d.Validade != -1 ? db::Param(std::to_string(d.Validade)) : db::Param(nullptr)},
                 {"pCSP", nullptr},
                 {"pFoto", n["Foto"].isNull() ? db::Param(nullptr) : db::Param(n["Foto"].asString())}};
    // Parameter names are built from column names, "CFOP" giving "pCFOP", so a column added to
    // these lists also needs its place in the INSERT.
    for (const char* c : {"CodigoBarras", "CodigoFornecedor", "Unidade", "TipoItemSped", "ST", "CFOP", "CFOP1", "CST",
                          "CEST"})
      p.set(std::string("p") + c, texto(n[c]));
    for (const char* c : {"CSTpiscofins", "CSTipi", "Origem", "NCM"})
      p.set(std::string("p") + c,
            n[c].asString().empty() ? db::Param(nullptr) : db::Param(lib::RemoveMascara(n[c].asString())));
    // Zero is stored as NULL here: a Peso of "0.000" is bound as NULL, "1.250" as it stands.
    for (const char* c : {"Peso", "ICMS", "IPI", "MVA", "RBC"})
      p.set(std::string("p") + c, positivo(n[c].asString()) ? db::Param(n[c].asString()) : db::Param(nullptr));
    auto ins = local.execute(
        "INSERT INTO tproduto (Controle, CodigoBarras, CodigoFornecedor, Produto, Unidade, Custo, Lucro, Venda, Qtd, "
        "EstMinimo, EstMaximo, Peso, Durabilidade, Validade, TipoItemSped, ST, CFOP, CFOP1, CST, CEST, CSTpiscofins, "
        "CSTipi, Origem, NCM, ICMS, IPI, MVA, RBC, CSP, Foto) VALUES (:pControle, :pCodigoBarras, :pCodigoFornecedor, "
        ":pProduto, :pUnidade, :pCusto, :pLucro, :pVenda, :pQtd, :pEstMinimo, :pEstMaximo, :pPeso, :pDurabilidade, "
        ":pValidade, :pTipoItemSped, :pST, :pCFOP, :pCFOP1, :pCST, :pCEST, :pCSTpiscofins, :pCSTipi, :pOrigem, "
        ":pNCM, :pICMS, :pIPI, :pMVA, :pRBC, :pCSP, :pFoto)",
        p);
    // With a key of 57 the product is 57; with a key of 0 it takes the number the insert
    // generated.
    controle = *chave > 0 ? *chave : static_cast<std::int64_t>(ins.lastInsertId);
    // Only a number given by the database has to be written back to the range; a failure later in
    // the block undoes this together with the insert.
    if (*chave <= 0)
      local.execute("UPDATE tfaixacontrole SET Atual = :pAtual WHERE Tabela = 'tproduto'", {{"pAtual", controle}});
    tarefas = EnfileiraRegistro(local, "tproduto", controle, "I", true);
    t.commit();
  } catch (const std::exception& e) {
    ui::showError("inserir cadastro de produto da nuvem", e.what());
    return std::nullopt;
  }
  ui::showMessage("Parabens registro inserido com sucesso.", ui::Icon::Information);
  // Runs after the commit and outside the try, so an exception from the callback reaches the
  // caller with the product already saved.
  if (passos.iniciaTarefas) passos.iniciaTarefas(tarefas);
  return controle;
}

}  // namespace jobs
