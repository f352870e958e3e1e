/*
 * Sends queued changes of the local registration tables to the databases of the other branches.
 * RegistraReplicacaoFilial registers an export and a delete job for each table in RegistrosFilial,
 * and a job's run goes through ExecutaReplicacao to one Execucao. That object walks the branches
 * and takes queue rows one by one: it locks the row locally, writes at the branch, then deletes
 * the queue row and commits, so a change leaves the queue only after the branch has it or no
 * longer needs it. The flag naFilial_ tells branch errors, which cost one row or one batch, from
 * local ones, which end the run.
 */
#include "jobs/ReplicacaoFilial.h"

#include <stdexcept>

#include "company/Filiais.h"
#include "jobs/IniciaTarefa.h"
#include "lib/TarefaReplicacao.h"
#include "platform/db/schema.h"

namespace jobs {
namespace {

using V = Valor;

// The product's columns after Controle, in the order the insert names them; Custo, Lucro
// and Venda follow the price rule in the update, Qtd is 0 in the insert and never updated.
const char* const kColunasProduto[] = {
    "CodigoBarras", "CodigoFornecedor", "Produto", "Unidade", "Grupo",    "Custo",       "Lucro",
    "Venda",        "Qtd",              "Obr",     "DescMaximo", "Comissao", "Peso",      "Garantia",
    "Durabilidade", "Validade",         "Marca",   "Medida",  "CFOP",     "NCM",         "CST",
    "CEST",         "CSTpiscofins",     "CSTipi",  "CFOP1",   "MVA",      "ICMS",        "TipoItemSped",
    "ST",           "RBC",              "IPI",     "CSP",     "Origem",   "Impar",       "Generico",
    "Promo",        "Ativo"};

// These three are left out of the plain update list in exporta, where the text from
// AtribuicoesPreco takes their place.
bool ehPreco(const std::string& c) { return c == "Custo" || c == "Lucro" || c == "Venda"; }

// Turns a local field into the value sent to the branch, by the column's rule. Copia keeps the
// difference between NULL and an empty text, while TextoNaoVazio sends both as NULL.
db::Param valor(const db::Field& f, Valor v) {
  const std::string s = f.asString();
  switch (v) {
    case V::Copia:
      return f.isNull() ? db::Param(nullptr) : db::Param(s);
    case V::TextoNaoVazio:
      return s.empty() ? db::Param(nullptr) : db::Param(s);
    // Zero and negative numbers become NULL, so a 0 meaning "none chosen" is not sent as a key.
    case V::InteiroPositivo:
      return f.asInt() > 0 ? db::Param(f.asInt()) : db::Param(nullptr);
    // Keeps only the date part: "2024-05-17 10:30:00" becomes "2024-05-17".
    case V::Data:
      return f.isNull() ? db::Param(nullptr) : db::Param(s.substr(0, 10));
    // Only "N" survives; anything else becomes NULL, the value that the stock queries select as
    // active with "Ativo IS NULL".
    case V::Ativo:
      return s == "N" ? db::Param(std::string("N")) : db::Param(nullptr);
    case V::PadraoS:
      return s == "S" ? db::Param(std::string("S")) : db::Param(nullptr);
  }
  return nullptr;
}

// `antes` goes before each name, so one list serves both halves of an insert: Controle and CFOP
// give "Controle, CFOP" with an empty prefix and ":pControle, :pCFOP" with ":p".
std::string lista(const std::vector<std::string>& v, const std::string& antes, const std::string& sep) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : sep) + antes + s;
  return out;
}

// A missing key gives an empty text, which falha treats like any other answer than "SIM".
std::string configuracao(db::Connection& c, const std::string& chave) {
  auto r = c.query("SELECT Definicao FROM tconfiguracao WHERE Configuracao = :pC ORDER BY Controle LIMIT 1",
                   {{"pC", chave}});
  return r.empty() ? std::string() : r[0]["Definicao"].asString();
}

// The company's own number from its record, when the database has one.
std::string cnpjLocal(db::Connection& c) {
  // Without this test, a database that lacks the table would make the query throw and end the run
  // before the first branch.
  if (!schema::tableExists(c, "tempresa")) return {};
  auto r = c.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : r[0]["CNPJ"].asString();
}

// A branch connection that can no longer be used (server gone, time-out).
bool conexaoPerdida(const db::Error& e) {
  return e.code() == 2006 || e.code() == 2013 || e.code() == 2002 || e.code() == 2003 || e.code() == 2005;
}

// One run of one action over one table. It keeps references to the table's record and to the
// context, so both must outlive it; ExecutaReplicacao uses it within a single expression.
class Execucao {
 public:
  Execucao(const RegistroFilial& r, const std::string& acao, const ContextoReplicacao& ctx)
      : reg_(r), acao_(acao), ctx_(ctx),
        tarefa_(std::string(acao == "I" ? "TExportaFilial" : "TExcluiFilial") + r.palavra),
        produto_(std::string(r.tabela) == "tproduto") {}

  // Standard exceptions end here as one counted failure, and what was applied before them stays
  // counted in the result. An empty nomeFilial in the notice means that the failure came before
  // any branch was reached.
  ResultadoReplicacao roda() {
    std::string nomeFilial;
    try {
      local_.connect(ctx_.local);
      cnpj_ = ctx_.cnpjEmpresa.empty() ? cnpjLocal(local_) : ctx_.cnpjEmpresa;
      // Only the product export updates prices, so the other runs leave precos_ empty. With no
      // configuration row the empty choices match no rule, and the branch's prices stay as they
      // are.
      if (produto_ && acao_ == "I") {
        auto cfg = local_.query("SELECT ProdutoExpCusto, ProdutoExpLucro, ProdutoExpVenda FROM tfilialconfigura "
                                "ORDER BY Controle LIMIT 1");
        if (!cfg.empty())
          precos_ = AtribuicoesPreco(cfg[0]["ProdutoExpCusto"].asString(), cfg[0]["ProdutoExpLucro"].asString(),
                                     cfg[0]["ProdutoExpVenda"].asString());
        else
          precos_ = AtribuicoesPreco("", "", "");
      }
      for (const auto& f : filiais::OutrasFiliaisAtivas(local_, cnpj_)) {
        nomeFilial = f.nome;
        filial(f);
      }
    } catch (const std::exception& e) {
      falha(nomeFilial, nullptr, e.what());
    }
    return res_;
  }

 private:
  // The rows of the branch's batch, one at a time, each in its own local transaction.
  void filial(const filiais::Filial& f) {
    // `acao_` doubles as the queue's own mark, so "I" and "E" rows of the same branch are taken by
    // separate runs.
    const db::Params chave{{"pF", f.controle}, {"pA", acao_}};
    const std::string fila = db::quoteIdentifier(reg_.fila);
    const std::string item = db::quoteIdentifier(reg_.campoItem);
    // Nothing queued: no connection attempt (cheap for branches that are down or idle).
    if (local_.query("SELECT 1 FROM " + fila + " WHERE Filial = :pF AND Acao = :pA LIMIT 1", chave).empty()) return;
    db::Connection ramo;
    try {
      ramo.connect(filiais::ParametrosConexao(f, ctx_.tempoFilial));
    } catch (const std::exception& e) {
      falha(f.nome, "", e.what());
      return;
    }
    // The highest queue key tried so far. A row that fails stays queued, and this mark moves the
    // loop past it: with 10, 11 and 12 queued and 11 failing, 10 and 12 are applied and 11 waits
    // for the next run. Failed rows use up the batch limit too.
    std::int64_t ultimo = 0;
    for (int n = 0; n < reg_.lote; ++n) {
      std::string descricao;
      std::int64_t itemAtual = 0;
      try {
        // Holds the lock on the queue row until the commit. SKIP LOCKED lets another run at work
        // on the same queue take a different row instead of waiting for this one.
        db::Transaction t(local_);
        auto q = local_.query("SELECT Controle, " + item + " AS Item FROM " + fila +
                                  " WHERE Filial = :pF AND Acao = :pA AND Controle > :pU ORDER BY Controle LIMIT 1 "
                                  "FOR UPDATE SKIP LOCKED",
                              {{"pF", f.controle}, {"pA", acao_}, {"pU", ultimo}});
        if (q.empty()) break;
        ultimo = q[0]["Controle"].asInt();
        itemAtual = q[0]["Item"].asInt();
        if (acao_ == "I") {
          exporta(ramo, itemAtual, descricao);
        } else {
          descricao = std::to_string(itemAtual);
          // Set just before the branch statement and cleared right after it. If the statement
          // throws, the flag is still set when the handler below reads it.
          naFilial_ = true;
          ramo.execute("DELETE FROM " + db::quoteIdentifier(reg_.tabela) + " WHERE Controle = :pC",
                       {{"pC", itemAtual}});
          naFilial_ = false;
        }
        // Called between the branch write and the removal from the queue. If the run stops at this
        // point, the queue row is still there and the change is sent again.
        if (ctx_.aposEscrita) ctx_.aposEscrita(f.controle, itemAtual);
        local_.execute("DELETE FROM " + fila + " WHERE Controle = :pQ", {{"pQ", ultimo}});
        t.commit();
        ++res_.aplicados;
      } catch (const db::Error& e) {
        // A failure of the local database ends the run; one at the branch only this row
        // (or, with the connection lost, this branch's batch).
        if (!naFilial_) throw;
        // Cleared here because the throw skipped the normal reset; otherwise a local error on the
        // next row would pass for a branch error.
        naFilial_ = false;
        falha(f.nome, produto_ ? descricao.c_str() : nullptr, e.what());
        // With the connection gone, each remaining row would fail in the same way, so they stay
        // queued for a later run and roda moves on to the next branch.
        if (!ramo.connected() || conexaoPerdida(e)) return;
      }
    }
  }

  // Copies the local row to the branch: an update when the branch has the key, an insert
  // under the same key otherwise. A local row that is gone has nothing left to copy.
  void exporta(db::Connection& ramo, std::int64_t item, std::string& descricao) {
    const std::string tabela = db::quoteIdentifier(reg_.tabela);
    auto l = local_.query("SELECT * FROM " + tabela + " WHERE Controle = :pC", {{"pC", item}});
    // Returns without an error, so the caller still deletes the queue row.
    if (l.empty()) return;
    const db::Row& row = l[0];
    // Set before the branch is touched, so that a failure there can be reported with the product's
    // name.
    if (produto_) descricao = row["Produto"].asString();
    const auto versao = local_.query("SELECT DataHora, Origem FROM tfilialversao WHERE Tabela = :pT AND Item = :pI",
                                     {{"pT", std::string(reg_.tabela)}, {"pI", item}});
    naFilial_ = true;
    // The row and its version record are committed together at the branch. Apart, a failure
    // between them could leave a version without its data, and later runs would then skip the
    // change.
    db::Transaction naLoja(ramo);
    if (!versao.empty()) {
      // The branch keeps a change of its own (or this same one) that is not older: the
      // newer change wins at every shop, whichever order the shops' runs take.
      const bool maisNova =
          !ramo.query("SELECT 1 FROM tfilialversao WHERE Tabela = :pT AND Item = :pI AND (DataHora > :pD OR "
                      "(DataHora = :pD AND Origem >= :pO))",
                      {{"pT", std::string(reg_.tabela)},
                       {"pI", item},
                       {"pD", versao[0]["DataHora"].asString()},
                       {"pO", versao[0]["Origem"].asString()}})
               .empty();
      // With equal DataHora the higher Origem wins, and an equal Origem means that this change is
      // already there. Nothing is written, but the normal return lets the caller drop the queue
      // row.
      if (maisNova) {
        naLoja.commit();
        naFilial_ = false;
        return;
      }
    }
    const bool existe = !ramo.query("SELECT Controle FROM " + tabela + " WHERE Controle = :pC", {{"pC", item}}).empty();
    // One set of parameters serves both statements. The update does not name all of them: :pQtd,
    // for instance, appears only in the insert.
    db::Params p;
    p.set("pControle", item);
    std::vector<std::string> insere{"Controle"}, atualiza;
    if (produto_) {
      for (const char* c : kColunasProduto) {
        const std::string col = c;
        // Each branch keeps its own stock count, so the local quantity must not reach it.
        if (col == "Qtd") {
          p.set("pQtd", std::int64_t{0});
          insere.push_back(col);
          continue;
        }
        p.set("p" + col, valor(row[col], col == "Ativo" ? V::Ativo : V::Copia));
        insere.push_back(col);
        // The price text assigns all three columns, so it is added once, at Custo, and the other
        // two add nothing. The insert ignores the price rule and takes the local values.
        if (!ehPreco(col)) atualiza.push_back(col + " = :p" + col);
        else if (col == "Custo") atualiza.push_back(precos_);
      }
    } else {
      for (const auto& c : reg_.colunas) {
        const std::string col = c.nome;
        p.set("p" + col, valor(row[col], c.valor));
        insere.push_back(col);
        // A column marked soInsercao, such as Data of tmedidamodelo, gets its value when the
        // branch first receives the row and keeps it afterwards.
        if (!c.soInsercao) atualiza.push_back(col + " = :p" + col);
      }
    }
    if (existe)
      ramo.execute("UPDATE " + tabela + " SET " + lista(atualiza, "", ", ") + " WHERE Controle = :pControle", p);
    else
      ramo.execute("INSERT INTO " + tabela + " (" + lista(insere, "", ", ") + ") VALUES (" +
                       lista(insere, ":p", ", ") + ")",
                   p);
    // Stores the DataHora and Origem of the change itself, not the time of this copy, so that a
    // later comparison at the branch is between the changes. A row without a local version record
    // leaves none there.
    if (!versao.empty())
      ramo.execute("INSERT INTO tfilialversao (Tabela, Item, DataHora, Origem) VALUES (:pT, :pI, :pD, :pO) "
                   "ON DUPLICATE KEY UPDATE DataHora = VALUES(DataHora), Origem = VALUES(Origem)",
                   {{"pT", std::string(reg_.tabela)},
                    {"pI", item},
                    {"pD", versao[0]["DataHora"].asString()},
                    {"pO", versao[0]["Origem"].asString()}});
    naLoja.commit();
    naFilial_ = false;
  }

  // Counts each failure, but shows it only when the table's setting is "SIM". Reading the setting
  // needs the local database, which may be what failed, so an error there is swallowed and means
  // no notice. A null `item` leaves out the Item line.
  void falha(const std::string& filial, const char* item, const std::string& erro) {
    ++res_.falhas;
    bool avisa = false;
    try {
      avisa = local_.connected() && configuracao(local_, reg_.avisaErro) == "SIM";
    } catch (const std::exception&) {
    }
    if (!avisa) return;
    std::string texto = "Ação: Tentativa de " + tarefa_ + " na filial " + filial + ".\n\n";
    if (item) texto += std::string("Item: ") + item + "\n\n";
    texto += "Erro: " + erro + "\n\nSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
    AvisaErro(ctx_.relato, tarefa_, texto);
  }

  const RegistroFilial& reg_;
  const std::string acao_;
  const ContextoReplicacao& ctx_;
  const std::string tarefa_;
  const bool produto_;
  std::string precos_;
  std::string cnpj_;
  bool naFilial_ = false;  // a branch statement is running
  db::Connection local_;
  ResultadoReplicacao res_;
};

}  // namespace

// Built once and never changed, because the registered jobs keep pointers to its elements. The
// product's column list is empty: exporta takes its columns from kColunasProduto.
const std::vector<RegistroFilial>& RegistrosFilial() {
  static const std::vector<RegistroFilial> r = {
      {"tproduto", "tfilialproduto", "Produto", "Produto", "FilialCompEstoqueAvisaErro", 100, {}},
      {"tgrupo", "tfilialgrupo", "Grupo", "Grupo", "FilialCompGrupoAvisaErro", 10, {{"Grupo"}}},
      {"tmarca", "tfilialmarca", "Marca", "Marca", "FilialCompMarcaAvisaErro", 10, {{"Marca"}}},
      {"tmedida", "tfilialmedida", "Medida", "Medida", "FilialCompMedidaAvisaErro", 10, {{"Medida"}}},
      {"tmedidamodelo",
       "tfilialmedidamodelo",
       "MedidaModelo",
       "MedidaModelo",
       "FilialCompMedidaModeloAvisaErro",
       10,
       {{"Medida"}, {"Marca"}, {"Modelo"}, {"AnoMod"}, {"Data", V::Data, true}}},
      {"tcaixaconta",
       "tfilialcaixaconta",
       "Conta",
       "CaixaConta",
       "FilialCompCaixaContaAvisaErro",
       10,
       {{"Nome"}, {"Tipo"}, {"GeraVale"}, {"Data", V::Data}, {"Ativo", V::Ativo}}},
      {"ttipopagamento",
       "tfilialtipopagamento",
       "TipoPagamento",
       "TipoPagamento",
       "FilialCompTipoPagamentoAvisaErro",
       10,
       {{"Nome"},
        {"Janela", V::TextoNaoVazio},
        {"MeioPgtFiscal", V::TextoNaoVazio},
        {"Adquirente", V::TextoNaoVazio},
        {"SerialPOS", V::TextoNaoVazio},
        {"ConvenioBancario", V::InteiroPositivo},
        {"ContaCredito", V::InteiroPositivo},
        {"ContaDebito", V::InteiroPositivo},
        {"QtdImprimeCupom", V::InteiroPositivo},
        {"TaxaCusto", V::TextoNaoVazio},
        {"DiasPV", V::TextoNaoVazio},
        {"DiasDV", V::TextoNaoVazio},
        {"PedeDetalha", V::TextoNaoVazio},
        {"PedeBandeira", V::TextoNaoVazio},
        {"TefProvedor", V::TextoNaoVazio},
        {"TefOperacao", V::TextoNaoVazio},
        {"TefModalidadeFinan", V::TextoNaoVazio},
        {"TefQtdParcelas", V::TextoNaoVazio},
        {"Ativo", V::Ativo}}},
      {"tnaturezaoperacao",
       "tfilialnaturezaoperacao",
       "NaturezaOperacao",
       "NaturezaOperacao",
       "FilialCompNaturezaOperacaoAvisaErro",
       10,
       {{"NaturezaOperacao"},
        {"FinalidadeFiscal"},
        {"Tipo"},
        {"Padrao", V::PadraoS},
        {"MovEstoque"},
        {"GeraCredito"},
        {"GeraGarantia"},
        {"GeraVale"},
        {"CalcCustoMedio"},
        {"CFOP"},
        {"CFOP1"},
        {"CST"},
        {"GrupoPermitido"},
        {"Ativo", V::Ativo}}},
      {"tprodutoregcom",
       "tfilialregracompraproduto",
       "Regra",
       "RegraCompraProduto",
       "FilialCompRegraCompraProdutoAvisaErro",
       5000,
       {{"Produto"}, {"CustoInicial"}, {"CustoFinal"}, {"Lucro"}, {"Desmembra"}}},
  };
  return r;
}

// The reference points into the static list, so it stays valid for the rest of the program. An
// unknown table throws instead of giving a default.
const RegistroFilial& RegistroFilialDe(const std::string& tabela) {
  for (const auto& r : RegistrosFilial())
    if (tabela == r.tabela) return r;
  throw std::invalid_argument("Tabela sem replicação para as filiais: '" + tabela + "'.");
}

// Builds the price part of the product update from three settings for cost, margin and sale price.
// Bare column names are the branch's stored values, and the parameters are the local ones.
std::string AtribuicoesPreco(const std::string& custo, const std::string& lucro, const std::string& venda) {
  // Decimal arithmetic on the server; the columns' precision rounds what is stored.
  const std::string lc = "CAST(:pCusto AS DECIMAL(30,10))", ll = "CAST(:pLucro AS DECIMAL(30,10))",
                    lv = "CAST(:pVenda AS DECIMAL(30,10))";
  const std::string escolha = custo + "," + lucro + "," + venda;
  if (escolha == "SIM,SIM,SIM") return "Custo = :pCusto, Lucro = :pLucro, Venda = :pVenda";
  // With a branch cost of 80 and a sent price of 100, the margin becomes 100 * 100 / 80 - 100 =
  // 25. A cost of zero keeps the old margin and avoids the division.
  if (escolha == "NAO,CAL,SIM")
    return "Custo = Custo, Lucro = IF(Custo > 0, " + lv + " * 100 / Custo - 100, Lucro), Venda = :pVenda";
  // With a sent cost of 50 and a branch price of 75, the margin becomes 75 * 100 / 50 - 100 = 50;
  // it is 0 when either is not positive.
  if (escolha == "SIM,CAL,NAO")
    return "Custo = :pCusto, Lucro = IF(" + lc + " > 0 AND Venda > 0, Venda * 100 / " + lc +
           " - 100, 0), Venda = Venda";
  // With a branch cost of 80 and a sent margin of 25, the price becomes 80 + 80 * 25 / 100 = 100.
  if (escolha == "NAO,SIM,CAL") return "Custo = Custo, Lucro = :pLucro, Venda = Custo + Custo * " + ll + " / 100";
  // Any other combination leaves the prices alone. The columns are assigned to themselves because
  // exporta always puts this text into its comma-separated list, where an empty one would break
  // the SQL.
  return "Custo = Custo, Lucro = Lucro, Venda = Venda";
}

// An invalid action throws to the caller, while failures of the run itself are counted in the
// result by roda.
ResultadoReplicacao ExecutaReplicacao(const RegistroFilial& r, const std::string& acao,
                                      const ContextoReplicacao& ctx) {
  if (acao != "I" && acao != "E") throw std::invalid_argument("Ação de replicação inválida: '" + acao + "'.");
  return Execucao(r, acao, ctx).roda();
}

void RegistraReplicacaoFilial(std::function<ContextoReplicacao()> contexto,
                              std::function<void(bool ativo)> timerProduto) {
  for (const auto& r : RegistrosFilial())
    for (const char* acao : {"I", "E"}) {
      const std::string nome = std::string(*acao == 'I' ? "TExportaFilial" : "TExcluiFilial") + r.palavra;
      // Points into the static list of RegistrosFilial, so it is still valid when the job runs,
      // long after this function has returned. The job's other values are captured by copy for the
      // same reason.
      const RegistroFilial* reg = &r;
      const std::string a = acao;
      const bool comTimer = timerProduto && a == "I" && std::string(r.tabela) == "tproduto";
      RegistraTarefa(nome, [reg, a, nome, contexto, timerProduto, comTimer] {
        // The timer is off while the product export runs and is turned on again after the handler,
        // so a reported failure does not leave it stopped.
        if (comTimer) timerProduto(false);
        // Declared outside the try so that the handler can report through ctx.relato; if
        // contexto() itself throws, the handler sees a default context.
        ContextoReplicacao ctx;
        try {
          ctx = contexto();
          ExecutaReplicacao(*reg, a, ctx);
        } catch (const std::exception& e) {
          AvisaErro(ctx.relato, nome, e.what());
        }
        if (comTimer) timerProduto(true);
      });
      // Registers a starter under the same name with the lib layer, so code there can start the
      // job without calling this module.
      lib::RegistraTarefaReplicacao(nome, [nome] { IniciaTarefa(nome); });
    }
}

}  // namespace jobs
