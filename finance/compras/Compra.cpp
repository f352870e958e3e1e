/*
 * Saves, changes, deletes and re-prices the payment of stock purchases, keeping products,
 * payables, supplier credits and the cash book in step with the purchase's header and items.
 * Related rows are tied to a purchase by document kind, number and, in most tables, supplier. A
 * change undoes the old purchase completely and writes it again under the same number. The public
 * operations run in one transaction that is committed only when there is no refusal text, so a
 * refusal may come after rows were already written. Products are locked in key order, and the
 * order of the locks is part of the design.
 */
#include "finance/compras/Compra.h"

#include <algorithm>
#include <map>

#include "lib/ConsultaCampo.h"
#include "lib/FilaExportacao.h"
#include "lib/Numeracao.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/impasse.h"
#include "platform/rtl/format.h"
#include "sales/LancamentoCaixa.h"

namespace compras {

// Refusals travel as texts and an empty text means success, so none of these constants may be
// empty.
const char* const kCompraSumiu = "O Registro que voce selecionou não existe no Banco de Dados.";
const char* const kCompraQuitada =
    "Esta compra possui parcela(s) quitada(s) no Contas a Pagar, não pode ser alterada, excluida ou ter o pagamento "
    "alterado.\rSolução: Estorne a quitação das parcelas no Contas a Pagar.";
const char* const kCompraCaixaFechado =
    "Ciclo do caixa retornou com o status Fechado portanto não pode ser utilizado, o lancamento no caixa desta compra "
    "não pode ser realizado. Nada foi gravado.";
const char* const kCompraNumeroUsado = "Já existe uma compra com este numero.";
const char* const kCompraTravada = "Esta compra esta sendo alterada por outro usuario.";

std::string RecusaNFeLancada(const std::string& numero) {
  return "Esta NF-e já foi lançada no estoque pela compra " + numero + ", não pode ser lançada novamente. Nada foi "
         "gravado.";
}

// An empty result means that no purchase holds the key. An empty key is answered without a query.
// The read takes no lock, so it serves for messages and not as a guarantee that the key is free.
std::string CompraDaChave(db::Connection& c, const std::string& chave) {
  if (chave.empty()) return {};
  const auto r = c.query("SELECT Numero FROM tcompras WHERE ChaveNFe = :pK LIMIT 1", {{"pK", chave}});
  return r.empty() ? std::string{} : r[0]["Numero"].asString();
}

namespace {

// The server's answer to a value its unique index already holds.
constexpr unsigned kChaveDuplicada = 1062;

// Optional texts are stored as NULL rather than as empty strings.
db::Param textoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }
// Used for the header's credit sums, where zero is stored as NULL; the item rows keep their zeros.
db::Param decimalOuNulo(Decimal d) { return d.isZero() ? db::Param(nullptr) : db::Param(d.sql()); }

// ":p0, :p1, ..." for an IN list of `codigos`, each bound in `p`.
std::string listaIn(const std::vector<std::int64_t>& codigos, db::Params& p) {
  // Codes 7 and 9 give ":p0, :p1" with p0 = 7 and p1 = 9. The set passed in must not already use
  // such names.
  std::string lista;
  for (std::size_t i = 0; i < codigos.size(); ++i) {
    const std::string nome = "p" + std::to_string(i);
    lista += (i ? ", :" : ":") + nome;
    p.set(nome, codigos[i]);
  }
  return lista;
}

// A product row as read under lock. During a save its estoque is also the running state: it is
// moved on after each line, so the next line of the same product starts from it.
struct Produto {
  Estoque estoque;
  std::string codigoFornecedor, codigoBarras, unidade, grupo, dataAltPreco;
};

// The products of `codigos`, locked in key order so that two saves never wait on each
// other in opposite orders.
std::map<std::int64_t, Produto> travaProdutos(db::Connection& c, std::vector<std::int64_t> codigos) {
  // The result holds only the codes found in tproduto; a missing product is simply absent, and the
  // callers test for that.
  std::map<std::int64_t, Produto> r;
  std::sort(codigos.begin(), codigos.end());
  codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
  // An empty IN list is not valid SQL, so nothing is queried.
  if (codigos.empty()) return r;
  db::Params p;
  const std::string lista = listaIn(codigos, p);
  for (const auto& l : c.query("SELECT Controle, Qtd, Custo, Lucro, Venda, CodigoFornecedor, CodigoBarras, Unidade, "
                               "Grupo, DataUltimaAltPreco FROM tproduto WHERE Controle IN (" +
                                   lista + ") ORDER BY Controle FOR UPDATE",
                               p))
    r[l["Controle"].asInt()] = {{l["Qtd"].asDecimal(), l["Custo"].asDecimal(), l["Lucro"].asDecimal(),
                                 l["Venda"].asDecimal()},
                                l["CodigoFornecedor"].asString(),
                                l["CodigoBarras"].asString(),
                                l["Unidade"].asString(),
                                l["Grupo"].asString(),
                                l["DataUltimaAltPreco"].asString()};
  return r;
}

// The price-rule brackets of `codigos`, in key order, read at once.
struct Regra {
  // Both ends of the cost range belong to the bracket.
  Decimal inicial, final_, lucro;
};
// Reading the brackets of the whole purchase together avoids one query per item. A product without
// brackets has no entry in the map.
std::map<std::int64_t, std::vector<Regra>> regras(db::Connection& c, const std::vector<std::int64_t>& codigos) {
  std::map<std::int64_t, std::vector<Regra>> r;
  if (codigos.empty()) return r;
  db::Params p;
  const std::string lista = listaIn(codigos, p);
  for (const auto& l : c.query("SELECT Produto, CustoInicial, CustoFinal, Lucro FROM tprodutoregcom WHERE Produto IN (" +
                                   lista + ") ORDER BY Controle",
                               p))
    r[l["Produto"].asInt()].push_back({l["CustoInicial"].asDecimal(), l["CustoFinal"].asDecimal(), l["Lucro"].asDecimal()});
  return r;
}
std::optional<Decimal> lucroDe(const std::vector<Regra>& v, Decimal custo) {
  // The first match wins, which is why the brackets are read in key order. With 0 to 10 at 50
  // followed by 10 to 20 at 40, a cost of 10 gives 50. No match means that no rule applies, which
  // is different from a margin of zero.
  for (const auto& g : v)
    if (g.inicial <= custo && custo <= g.final_) return g.lucro;
  return std::nullopt;
}

// The header values that are still needed after the row has been changed or deleted.
struct Cabeca {
  std::int64_t controle = 0;
  std::string edit, docFiscal, numFiscal, chaveNFe;
  rtl::Date data;
  Decimal total;
};
// FOR UPDATE holds the header until the transaction ends, so two operations on the same purchase
// run one after the other. An empty result means the purchase no longer exists.
std::optional<Cabeca> travaCompra(db::Connection& c, const ChaveCompra& k) {
  const auto r = c.query("SELECT Controle, Edit, DocFiscal, NumFiscal, ChaveNFe, Data, Total FROM tcompras WHERE "
                         "Documento = :pD AND Numero = :pN AND Fornecedor = :pF FOR UPDATE",
                         {{"pD", k.documento}, {"pN", k.numero}, {"pF", k.fornecedor}});
  if (r.empty()) return std::nullopt;
  return Cabeca{r[0]["Controle"].asInt(), r[0]["Edit"].asString(),     r[0]["DocFiscal"].asString(),
                r[0]["NumFiscal"].asString(), r[0]["ChaveNFe"].asString(), r[0]["Data"].asDate(),
                r[0]["Total"].asDecimal()};
}

// One paid instalment is enough to fix the whole purchase.
bool temQuitada(db::Connection& c, const ChaveCompra& k) {
  return !c.query("SELECT Controle FROM tcontasp WHERE DocOrigem = :pD AND NumOrigem = :pN AND Fornecedor = :pF AND "
                  "Quitacao IS NOT NULL LIMIT 1",
                  {{"pD", k.documento}, {"pN", k.numero}, {"pF", k.fornecedor}})
              .empty();
}

// Deletes paid instalments as well, so temQuitada must be asked first; the operations here do so
// before they reach this point.
void excluiContasP(db::Connection& c, const ChaveCompra& k) {
  c.execute("DELETE FROM tcontasp WHERE DocOrigem = :pD AND NumOrigem = :pN AND Fornecedor = :pF",
            {{"pD", k.documento}, {"pN", k.numero}, {"pF", k.fornecedor}});
}

// The purchase's lines by product, in the order they were written, as their undoing needs them.
std::map<std::int64_t, std::vector<LinhaEstoque>> linhasPorProduto(db::Connection& c, const ChaveCompra& k,
                                                                   std::optional<std::int64_t> produto = {}) {
  // Without a product the lines of the whole purchase are read; with one, the map has at most that
  // single entry.
  db::Params p{{"pD", k.documento}, {"pN", k.numero}, {"pF", k.fornecedor}};
  std::string sql = "SELECT Produto, Quantidade, PrecoCusto, VlrDesconto, Total, CreditoCamp, Credito, Bonus, "
                    "CustoEstoque, LucroEstoque, VendaEstoque, CustoAnterior, LucroAnterior, VendaAnterior FROM "
                    "titemcompra WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF";
  if (produto) {
    sql += " AND Produto = :pP";
    p.set("pP", *produto);
  }
  std::map<std::int64_t, std::vector<LinhaEstoque>> r;
  for (const auto& i : c.query(sql + " ORDER BY Controle", p)) {
    const ItemValores v{i["PrecoCusto"].asDecimal(), i["Quantidade"].asDecimal(), i["VlrDesconto"].asDecimal(),
                        i["Total"].asDecimal(),      i["CreditoCamp"].asDecimal(), i["Credito"].asDecimal(),
                        i["Bonus"].asDecimal()};
    // The net cost is not stored with the line, so it is worked out again from the stored cost and
    // deductions.
    LinhaEstoque l{v.qtd, CustoLiquido(v.custo, DeducoesDoItem(v)),
                   {i["CustoEstoque"].asDecimal(), i["LucroEstoque"].asDecimal(), i["VendaEstoque"].asDecimal()},
                   std::nullopt};
    // The three previous values are written together, so CustoAnterior alone tells whether the
    // line has them. A line without them leaves anteriores empty, and EstoqueSemLinhas receives it
    // that way.
    if (!i["CustoAnterior"].isNull())
      l.anteriores = ValoresEstoque{i["CustoAnterior"].asDecimal(), i["LucroAnterior"].asDecimal(),
                                    i["VendaAnterior"].asDecimal()};
    r[i["Produto"].asInt()].push_back(std::move(l));
  }
  return r;
}

// Only "NAO" turns the recalculation off; an empty setting counts as yes.
bool recalculaVenda(db::Connection& c) { return lib::RetornaConfiguracao(c, "CompraRecalculaValorVenda") != "NAO"; }

// Items with their stock, cost, margin and price given back, then the header; the
// payables, credits and cash entries of the purchase. False when an entry of a closed
// cycle needs its reversal and no cycle is open: the caller refuses the whole operation.
[[nodiscard]] bool desfazCompra(db::Connection& c, const ChaveCompra& k) {
  const db::Params chave{{"pD", k.documento}, {"pN", k.numero}, {"pF", k.fornecedor}};
  // The lines must be read before they are deleted below, since they hold the values needed to
  // give stock and cost back.
  const auto linhas = linhasPorProduto(c, k);
  std::vector<std::int64_t> codigos;
  for (const auto& [produto, _] : linhas) codigos.push_back(produto);
  const auto produtos = travaProdutos(c, codigos);
  const bool recalcula = linhas.empty() ? true : recalculaVenda(c);
  for (const auto& [produto, l] : linhas) {
    const auto p = produtos.find(produto);
    Decimal qtd;
    // A product can appear on several lines, so its quantities are added up and returned in one
    // update: lines of 3 and 2 take 5 from the stock.
    for (const auto& x : l) qtd += x.qtd;
    // A product that is no longer registered has no stock to correct; its purchase lines are still
    // deleted.
    if (p == produtos.end()) continue;
    const Estoque e = EstoqueSemLinhas(p->second.estoque, l, recalcula);
    // The quantity is changed relative to the row, while cost, margin and price are replaced by
    // the values calculated without these lines.
    c.execute("UPDATE tproduto SET Qtd = Qtd - :pQ, Custo = :pCusto, Lucro = :pLucro, Venda = :pVenda WHERE "
              "Controle = :pC",
              {{"pQ", qtd.sql()},
               {"pCusto", e.custo.sql()},
               {"pLucro", e.lucro.sql()},
               {"pVenda", e.venda.sql()},
               {"pC", produto}});
  }
  c.execute("DELETE FROM titemcompra WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF", chave);
  c.execute("DELETE FROM tcompras WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF", chave);
  excluiContasP(c, k);
  c.execute("DELETE FROM tcreditor WHERE DocOrigem = :pD AND NumOrigem = :pN AND Fornecedor = :pF", chave);
  // This comes last, so when it answers false the deletions above have already been made. The
  // caller must then leave without committing.
  return vendas::ExcluiLancamentosDocumento(c, k.documento, k.numero);
}

// Writes one payable for each instalment, each with its own CP number. NumParcela and QtdParcela
// give its position and the count, such as 01 of 03, and an empty list writes nothing.
void gravaParcelas(db::Connection& c, const ChaveCompra& k, std::int64_t tipo, const rtl::Date& emissao,
                   const std::vector<Parcela>& parcelas) {
  const std::string qtd = lib::CompletaZeros2(std::to_string(parcelas.size()));
  for (std::size_t i = 0; i < parcelas.size(); ++i) {
    const std::string numero = lib::RetornaNumeroSequencial(c, "tcontasp", "Documento", "CP");
    // Without a number the payable could not be identified, so the exception abandons the whole
    // save.
    if (numero.empty()) throw db::Error("numeração CP indisponível");
    c.execute("INSERT INTO tcontasp (Documento, Numero, DocOrigem, NumOrigem, NumParcela, QtdParcela, Fornecedor, Valor, "
              "Emissao, Vencimento, TipoConta, Total) VALUES ('CP', :pNumero, :pDO, :pNO, :pNP, :pQP, :pF, :pV, :pE, "
              ":pVenc, :pT, :pV)",
              {{"pNumero", numero},
               {"pDO", k.documento},
               {"pNO", k.numero},
               {"pNP", lib::CompletaZeros2(std::to_string(i + 1))},
               {"pQP", qtd},
               {"pF", k.fornecedor},
               {"pV", parcelas[i].valor.sql()},
               {"pE", emissao},
               {"pVenc", parcelas[i].vencimento},
               {"pT", tipo}});
  }
}

// The debit account of the payment type when it posts to the cash book (an active
// account above 0), else 0.
std::int64_t contaDebito(db::Connection& c, std::int64_t tipo) {
  // The LEFT JOIN still returns the payment type when its account row is missing. An account is
  // ruled out by its number being 0 or less, or by an Ativo of "N".
  const auto r = c.query("SELECT t.ContaDebito, cc.Ativo FROM ttipopagamento t LEFT JOIN tcaixaconta cc ON cc.Controle "
                         "= t.ContaDebito WHERE t.Controle = :pT",
                         {{"pT", tipo}});
  if (r.empty() || r[0]["ContaDebito"].asInt() <= 0 || r[0]["Ativo"].asString() == "N") return 0;
  return r[0]["ContaDebito"].asInt();
}

void gravaCredito(db::Connection& c, const ChaveCompra& k, const Compra& compra, Decimal valor, const char* historico) {
  // A zero or negative sum writes nothing, so the save can call this for its three kinds of credit
  // without testing them first.
  if (!valor.isPositive()) return;
  const std::string numero = lib::RetornaNumeroSequencialCRF(c);
  // The credit falls due 30 days after the purchase date: one dated 1 March is due on 31 March.
  // DocOrigem and NumOrigem point back to the purchase, and desfazCompra deletes the credits by
  // them.
  c.execute("INSERT INTO tcreditor (Fornecedor, Emissao, Vencimento, Historico, Documento, Numero, Total, DocOrigem, "
            "NumOrigem, DocFiscal, NumFiscal) VALUES (:pF, :pE, :pV, :pH, 'CRF', :pN, :pT, :pDO, :pNO, :pDF, :pNF)",
            {{"pF", k.fornecedor},
             {"pE", compra.data},
             {"pV", compra.data.addDays(30)},
             {"pH", std::string(historico)},
             {"pN", numero},
             {"pT", valor.sql()},
             {"pDO", k.documento},
             {"pNO", k.numero},
             {"pDF", textoOuNulo(compra.docFiscal)},
             {"pNF", textoOuNulo(compra.numFiscal)}});
}

}  // namespace

// Writes the header and returns the sums of the items, from which the save creates the supplier
// credits. The table name is joined into the statement because a name cannot be bound as a
// parameter.
Totais GravaCabecalhoCompra(db::Connection& c, const char* tabela, const ChaveCompra& k, const Compra& compra) {
  // The sums serve only for the campaign, credit and bonus columns; the total, discount and taxes
  // are taken from compra as given.
  const Totais somas = CalculaTotal(
      [&] {
        std::vector<ItemValores> v;
        for (const auto& i : compra.itens) v.push_back(i.valores);
        return v;
      }(),
      {});
  // Valor is the amount before the discount, rebuilt from the other two: a total of 95,00 with a
  // discount of 5,00 gives 100,00.
  c.execute(std::string("INSERT INTO ") + tabela +
                " (Documento, Numero, DocFiscal, NumFiscal, Fornecedor, Data, TipoCompra, Parcela, Total, "
            "Comprador, Finalizada, Valor, Desconto, Obs, Frete, Outros, IPI, ST, Seguro, CreditoCamp, Credito, Bonus) "
            "VALUES (:pD, :pN, :pDF, :pNF, :pF, :pData, :pTipo, :pParcela, :pTotal, :pComprador, 'SIM', :pValor, "
            ":pDesconto, :pObs, :pFrete, :pOutros, :pIPI, :pST, :pSeguro, :pCC, :pC, :pB)",
            {{"pD", k.documento},
             {"pN", k.numero},
             {"pDF", textoOuNulo(compra.docFiscal)},
             {"pNF", textoOuNulo(compra.numFiscal)},
             {"pF", k.fornecedor},
             {"pData", compra.data},
             {"pTipo", compra.tipoPagamento},
             {"pParcela", static_cast<std::int64_t>(compra.parcela)},
             {"pTotal", compra.total.sql()},
             {"pComprador", compra.comprador},
             {"pValor", (compra.total + compra.desconto).sql()},
             {"pDesconto", compra.desconto.sql()},
             {"pObs", textoOuNulo(compra.obs)},
             {"pFrete", compra.frete.sql()},
             {"pOutros", compra.outros.sql()},
             {"pIPI", compra.ipi.sql()},
             {"pST", compra.st.sql()},
             {"pSeguro", compra.seguro.sql()},
             {"pCC", decimalOuNulo(somas.creditoCamp)},
             {"pC", decimalOuNulo(somas.credito)},
             {"pB", decimalOuNulo(somas.bonus)}});
  return somas;
}

// Writes one item with the product values that result from it (v) and, when given, those that
// applied before it (anteriores). linhasPorProduto reads both sets back when the purchase is
// undone, so a new column needed for undoing has to be added in both places.
void GravaItemCompra(db::Connection& c, const char* tabela, const ChaveCompra& k, const Compra& compra,
                     const ItemCompra& i, const ValoresEstoque& v, const CodigosProduto& p,
                     const std::optional<ValoresEstoque>& anteriores) {
  // The description is cut to 120 bytes for Obs. The product's codes, unit and group are copied
  // into the line, so later changes to the product don't alter it.
  db::Params params{{"pD", k.documento},
             {"pN", k.numero},
             {"pF", k.fornecedor},
             {"pP", i.produto},
             {"pQ", i.valores.qtd.sql()},
             {"pDesc", i.valores.desconto.sql()},
             {"pData", compra.data},
             {"pTotal", i.valores.total.sql()},
             {"pObs", i.descricao.substr(0, 120)},
             {"pCusto", i.valores.custo.sql()},
             {"pCE", v.custoMedio.sql()},
             {"pLE", v.lucro.sql()},
             {"pVE", v.venda.sql()},
             {"pComprador", compra.comprador},
             {"pCF", textoOuNulo(p.codigoFornecedor)},
             {"pCB", textoOuNulo(p.codigoBarras)},
             {"pU", textoOuNulo(p.unidade)},
             {"pG", textoOuNulo(p.grupo)},
             {"pCC", i.valores.creditoCamp.sql()},
             {"pC", i.valores.credito.sql()},
             {"pB", i.valores.bonus.sql()}};
  std::string colunas, valores;
  // Without previous values the three columns are left out of the statement. Both lists must keep
  // the same order, because columns and values are matched by position.
  if (anteriores) {
    colunas = ", CustoAnterior, LucroAnterior, VendaAnterior";
    valores = ", :pCA, :pLA, :pVA";
    params.set("pCA", anteriores->custoMedio.sql());
    params.set("pLA", anteriores->lucro.sql());
    params.set("pVA", anteriores->venda.sql());
  }
  c.execute(std::string("INSERT INTO ") + tabela +
                " (Documento, Numero, Fornecedor, Produto, Quantidade, VlrDesconto, Data, Total, Obs, PrecoCusto, "
                "CustoEstoque, LucroEstoque, VendaEstoque, Comprador, CodigoFornecedor, CodigoBarras, Unidade, Grupo, "
                "CreditoCamp, Credito, Bonus" +
                colunas +
                ") VALUES (:pD, :pN, :pF, :pP, :pQ, :pDesc, :pData, :pTotal, :pObs, :pCusto, :pCE, :pLE, :pVE, "
                ":pComprador, :pCF, :pCB, :pU, :pG, :pCC, :pC, :pB" +
                valores + ")",
            params);
}

// Does the whole save inside a transaction the caller has opened, and never commits. A refusal can
// come after the old purchase was undone or the new header written, so the caller must commit only
// when recusa is empty. The order is: lock and undo the old purchase, settle the number, lock the
// products, check the note's key, then write header, credits, items, payables and cash entry.
ResultadoCompra GravaCompraNaTransacao(db::Connection& c, const Compra& compra,
                                       const std::optional<ChaveCompra>& alterada, const OpcoesCompra& opcoes,
                                       const rtl::DateTime& agora) {
  ResultadoCompra res;
  ChaveCompra k;
  k.fornecedor = compra.fornecedor;
  std::vector<std::int64_t> codigos;
  for (const auto& i : compra.itens) codigos.push_back(i.produto);
  // The key of the attached note comes first, then the one carried by the purchase; a change that
  // has neither keeps the key of the old header, read further down before that header is deleted.
  std::string chaveNFe = compra.nfe && !compra.nfe->chave.empty() ? compra.nfe->chave : compra.chaveNFe;
  if (alterada) {
    // The old header is locked before its payables are checked and before any product, so a second
    // change of the same purchase waits here.
    const auto velha = travaCompra(c, *alterada);
    if (!velha) return {{}, kCompraSumiu, {}};
    if (chaveNFe.empty()) chaveNFe = velha->chaveNFe;
    if (temQuitada(c, *alterada)) return {{}, kCompraQuitada, {}};
    // The old and the new items' products at once, in key order.
    auto todos = codigos;
    for (const auto& i : c.query("SELECT Produto FROM titemcompra WHERE Documento = :pD AND Numero = :pN AND "
                                 "Fornecedor = :pF",
                                 {{"pD", alterada->documento}, {"pN", alterada->numero}, {"pF", alterada->fornecedor}}))
      todos.push_back(i["Produto"].asInt());
    // Without this step the undo would lock the old products first and the new ones would follow
    // later: product 9 could be held while waiting for product 3, against the key order. The later
    // calls only meet rows this transaction already holds.
    travaProdutos(c, todos);
    if (!desfazCompra(c, *alterada)) return {{}, kCompraCaixaFechado, {}};
    // The number is kept, but the supplier comes from the new data and may differ from the old
    // one.
    k.numero = alterada->numero;
  } else if (!compra.numero.empty()) {
    k.numero = lib::CompletaZeros6(compra.numero);
    // A typed number must be free among all COM purchases, whichever the supplier. The locking
    // read also sees rows committed by others since the transaction began.
    if (!c.query("SELECT Controle FROM tcompras WHERE Documento = 'COM' AND Numero = :pN FOR UPDATE", {{"pN", k.numero}})
             .empty())
      return {{}, kCompraNumeroUsado, {}};
  } else {
    k.numero = lib::RetornaNumeroSequencial(c, "tcompras", "Documento", "COM");
    if (k.numero.empty()) throw db::Error("numeração COM indisponível");
  }

  // Read after the undo on purpose: stock, cost, margin and price must be those without the old
  // lines, or a changed purchase would count itself twice.
  auto produtos = travaProdutos(c, codigos);
  // Checked before the new header is written. It also protects the item loop, where indexing the
  // map with a missing code would silently create an empty product.
  for (const auto& i : compra.itens)
    if (!produtos.count(i.produto))
      return {{},
              "Erro de localização no item " + i.descricao +
                  ", não foi possivel localiza-lo no Cadastro de Produtos. Nada foi gravado.",
              {}};

  // A note is stocked once: the purchase that holds its key is read under lock here, and
  // the key's unique index refuses a second one committed meanwhile by another workstation.
  if (!chaveNFe.empty())
    if (const auto r = c.query("SELECT Numero FROM tcompras WHERE ChaveNFe = :pK FOR UPDATE", {{"pK", chaveNFe}});
        !r.empty())
      return {{}, RecusaNFeLancada(r[0]["Numero"].asString()), {}};

  // On a change the old header is already gone by now, so its number and its note key are free for
  // this insert.
  const Totais somas = GravaCabecalhoCompra(c, "tcompras", k, compra);
  // The key is set in a statement of its own, so a duplicate error caught here concerns the key
  // and not another column of the header. Other database errors are passed on.
  if (!chaveNFe.empty()) try {
      c.execute("UPDATE tcompras SET ChaveNFe = :pK WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF",
                {{"pK", chaveNFe}, {"pD", k.documento}, {"pN", k.numero}, {"pF", k.fornecedor}});
    } catch (const db::Error& e) {
      if (e.code() != kChaveDuplicada) throw;
      return {{}, RecusaNFeLancada(CompraDaChave(c, chaveNFe)), {}};
    }

  // Each kind of credit gets its own row and number, so the supplier's credits show where they
  // came from.
  gravaCredito(c, k, compra, somas.creditoCamp, "[Credito gerado automaticamente a partir de percentual campanha]");
  gravaCredito(c, k, compra, somas.credito, "[Credito gerado automaticamente a partir de percentual credito]");
  gravaCredito(c, k, compra, somas.bonus, "[Credito gerado automaticamente a partir de valor bonus]");

  // The XML is stored only with a new purchase, and only if the purchase still carries the note's
  // own kind and number: note 123 must appear as "000000123". The undo of a change leaves
  // tarquivofiscalcom alone, so the file stored earlier stays in place.
  if (!alterada && compra.nfe && compra.docFiscal == "NF-E" &&
      compra.numFiscal == lib::CompletaZeros9(compra.nfe->numero))
    c.execute("INSERT INTO tarquivofiscalcom (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data) VALUES "
              "(:pD, :pN, 'NF-E', :pNF, :pX, :pData)",
              {{"pD", k.documento},
               {"pN", k.numero},
               {"pNF", compra.numFiscal},
               {"pX", compra.nfe->xml},
               {"pData", compra.nfe->emissao}});

  const bool recalcula = recalculaVenda(c);
  const bool filial = lib::RetornaConfiguracao(c, "FilialCompEstoqueInserirCompra") == "SIM";
  // The margin rules and both settings are read once, before the loop, and apply to all the items
  // alike.
  const auto brackets = regras(c, codigos);
  for (const auto& i : compra.itens) {
    // A reference, not a copy: what this line changes must be visible to a later line of the same
    // product.
    Produto& p = produtos[i.produto];
    ValoresEstoque v = i.estoque;
    // Tells a proposal the user accepted from values typed by hand. The proposal is calculated
    // again from the stock the screen had read; if it equals the item's values, they were not
    // edited, and a fresh proposal is made from the locked stock. If the screen read 10 units and
    // 8 are left now, the average is then based on 8. Edited values, and items without a reading,
    // are kept as they came.
    if (i.estoqueLido) {
      const auto b = brackets.find(i.produto);
      const auto regra = b == brackets.end() ? std::nullopt : lucroDe(b->second, i.valores.custo);
      const auto lida = PropoeValoresEstoque(i.valores.custo, i.valores.qtd, *i.estoqueLido, regra, i.deducoes, recalcula);
      if (lida == i.estoque)
        v = PropoeValoresEstoque(i.valores.custo, i.valores.qtd, p.estoque, regra, i.deducoes, recalcula);
    }
    // The previous values are those just before this line, rounded to cents. For a second line of
    // the same product they already include the first.
    GravaItemCompra(c, "titemcompra", k, compra, i, v, {p.codigoFornecedor, p.codigoBarras, p.unidade, p.grupo},
                    ValoresEstoque{p.estoque.custo.round(2), p.estoque.lucro.round(2), p.estoque.venda.round(2)});
    // The price date moves to today only if the price differs in cents from the one before this
    // line; otherwise the old date is written back. The quantity is added to the row, while the
    // other values replace what was there.
    c.execute("UPDATE tproduto SET Custo = :pCusto, Lucro = :pLucro, Venda = :pVenda, DataUltimaCompra = :pData, "
              "DataUltimaAltPreco = :pAlt, Qtd = Qtd + :pQ WHERE Controle = :pC",
              {{"pCusto", v.custoMedio.sql()},
               {"pLucro", v.lucro.sql()},
               {"pVenda", v.venda.sql()},
               {"pData", compra.data},
               {"pAlt", v.venda != p.estoque.venda.round(2) ? db::Param(agora.date) : textoOuNulo(p.dataAltPreco)},
               {"pQ", i.valores.qtd.sql()},
               {"pC", i.produto}});
    // A product bought twice in one purchase averages the second line over the first.
    p.estoque.qtd += i.valores.qtd;
    // With 10 in stock and a first line of 5, the second line is calculated on 15 units at the
    // cost the first line produced.
    p.estoque.custo = v.custoMedio;
    p.estoque.lucro = v.lucro;
    p.estoque.venda = v.venda;
    if (filial) {
      // Products are queued one by one, but a task already in the list is not added again, so the
      // caller receives each name once. A refusal returns a new result without tasks.
      const std::string tarefa = lib::EnfileiraFilial(c, opcoes.cnpjEmpresa, "tproduto", "I", i.produto, true);
      if (!tarefa.empty() && std::find(res.tarefas.begin(), res.tarefas.end(), tarefa) == res.tarefas.end())
        res.tarefas.push_back(tarefa);
    }
  }

  // On a change the old payables were deleted by the undo, so the new instalments don't add to
  // them.
  gravaParcelas(c, k, compra.tipoPagamento, compra.data, compra.parcelas);

  // An account of 0 means that the payment type doesn't post to the cash book, and the purchase is
  // saved without an entry.
  if (opcoes.caixaLanca)
    if (const auto conta = contaDebito(c, compra.tipoPagamento)) {
      vendas::LancamentoDocumento l;
      l.conta = conta;
      l.docOrigem = k.documento;
      l.numOrigem = k.numero;
      // The cash entry may have a date of its own; without one it takes the purchase's.
      l.data = compra.dataCaixa.value_or(compra.data);
      l.hora = agora.time;
      l.debito = compra.total;
      if (opcoes.caixaComHistorico) {
        // Two scalar subqueries always give exactly one row, even if the supplier or the payment
        // type is missing, so reading the first row needs no test.
        const auto n = c.query("SELECT (SELECT Nome FROM tforn WHERE Controle = :pF) AS F, (SELECT Nome FROM "
                               "ttipopagamento WHERE Controle = :pT) AS T",
                               {{"pF", k.fornecedor}, {"pT", compra.tipoPagamento}});
        l.historico = n[0]["F"].asString() + " " + n[0]["T"].asString();
      }
      // An answer of 0 means the entry could not be booked. The whole purchase is refused then,
      // because stock and payables must not be saved without their cash entry.
      if (vendas::LancaCaixaDocumento(c, l) == 0) return {{}, kCompraCaixaFechado, {}};
    }
  res.numero = k.numero;
  return res;
}

namespace {

// One complete attempt in its own transaction. A refusal returns without a commit, so the writes
// made before it are not kept.
ResultadoCompra gravaUmaVez(db::Connection& c, const Compra& compra, const std::optional<ChaveCompra>& alterada,
                            const OpcoesCompra& opcoes, const rtl::DateTime& agora) {
  db::Transaction t(c);
  auto r = GravaCompraNaTransacao(c, compra, alterada, opcoes, agora);
  if (r.recusa.empty()) t.commit();
  return r;
}

}  // namespace

// Both cash options are off unless set to "SIM", unlike the price recalculation, which is on
// unless set to "NAO". Without a company row the CNPJ keeps its initial value.
OpcoesCompra LeOpcoesCompra(db::Connection& c) {
  OpcoesCompra o;
  o.caixaLanca = lib::RetornaConfiguracao(c, "CaixaLancaAutoCompra") == "SIM";
  o.caixaComHistorico = lib::RetornaConfiguracao(c, "CaixaLancaAutoCompraComHistorico") == "SIM";
  const auto r = c.query("SELECT CNPJ FROM tempresa LIMIT 1");
  if (!r.empty()) o.cnpjEmpresa = r[0]["CNPJ"].asString();
  return o;
}

// "123" becomes "000000123" for NF-E and NFC-E and "000123" for CF and CF-E; other kinds keep it
// as typed. An empty number stays empty instead of turning into zeros, which would look like a
// real number.
std::string CompletaNumFiscal(const std::string& docFiscal, const std::string& numFiscal) {
  if (numFiscal.empty()) return numFiscal;
  if (docFiscal == "NF-E" || docFiscal == "NFC-E") return lib::CompletaZeros9(numFiscal);
  if (docFiscal == "CF" || docFiscal == "CF-E") return lib::CompletaZeros6(numFiscal);
  return numFiscal;
}

// Makes the same choice as regras with lucroDe, but for one product and in the database: first
// bracket by key, both ends included. The two must stay alike, or the margin proposed on entry
// would differ from the one found on saving.
std::optional<Decimal> LucroDaRegra(db::Connection& c, std::int64_t produto, Decimal custo) {
  const auto r = c.query("SELECT Lucro FROM tprodutoregcom WHERE Produto = :pP AND CustoInicial <= :pV AND CustoFinal "
                         ">= :pV ORDER BY Controle LIMIT 1",
                         {{"pP", produto}, {"pV", custo.sql()}});
  if (r.empty()) return std::nullopt;
  return r[0]["Lucro"].asDecimal();
}

// Gives the product's values as they would be without this purchase, through the same calculation
// desfazCompra uses, but without locks or writes. A product that isn't on the purchase gets its
// current values, and a missing product gives an empty result.
std::optional<Estoque> EstoqueSemCompra(db::Connection& c, const ChaveCompra& k, std::int64_t produto) {
  const auto r = c.query("SELECT Qtd, Custo, Lucro, Venda FROM tproduto WHERE Controle = :pC", {{"pC", produto}});
  if (r.empty()) return std::nullopt;
  const Estoque atual{r[0]["Qtd"].asDecimal(), r[0]["Custo"].asDecimal(), r[0]["Lucro"].asDecimal(),
                      r[0]["Venda"].asDecimal()};
  const auto linhas = linhasPorProduto(c, k, produto);
  if (linhas.empty()) return atual;
  return EstoqueSemLinhas(atual, linhas.begin()->second, recalculaVenda(c));
}

std::string MotivoCompraFixa(db::Connection& c, const ChaveCompra& k) { return temQuitada(c, k) ? kCompraQuitada : ""; }

ResultadoCompra GravaCompra(db::Connection& c, const Compra& compra, const std::optional<ChaveCompra>& alterada,
                            const OpcoesCompra& opcoes, const rtl::DateTime& agora) {
  // The attempt opens its own transaction and starts from the unchanged arguments, so running it
  // again repeats the whole save and not just a part.
  return db::RepeteNoImpasse([&] { return gravaUmaVez(c, compra, alterada, opcoes, agora); });
}

std::string ExcluiCompra(db::Connection& c, const ChaveCompra& k) {
  return db::RepeteNoImpasse([&]() -> std::string {
    db::Transaction t(c);
    // The locked header also supplies the fiscal kind and number by which the stored file is
    // deleted further down, after which the header itself goes.
    const auto cab = travaCompra(c, k);
    if (!cab) return kCompraSumiu;
    if (temQuitada(c, k)) return kCompraQuitada;
    // The number goes back to the pool before the products are locked: a new purchase takes
    // the pool first and the products after, so the two never wait on each other crosswise.
    c.execute("INSERT INTO tnumero (Documento, Numero) VALUES (:pD, :pN)", {{"pD", k.documento}, {"pN", k.numero}});
    // Only the file stored under the purchase's current fiscal kind and number is removed.
    c.execute("DELETE FROM tarquivofiscalcom WHERE DocOrigem = :pD AND NumOrigem = :pN AND DocFiscal = :pDF AND "
              "NumFiscal = :pNF",
              {{"pD", k.documento}, {"pN", k.numero}, {"pDF", cab->docFiscal}, {"pNF", cab->numFiscal}});
    // The returned number and the deleted file are given up too in this case, since the commit is
    // not reached.
    if (!desfazCompra(c, k)) return kCompraCaixaFechado;
    // The linked tped rows stay, but their reference to the deleted purchase is cleared; its
    // number is back in the pool and could otherwise point them to a different purchase.
    c.execute("UPDATE tped SET DocCompra = NULL, NumCompra = NULL WHERE DocCompra = :pD AND NumCompra = :pN AND "
              "Fornecedor = :pF",
              {{"pD", k.documento}, {"pN", k.numero}, {"pF", k.fornecedor}});
    t.commit();
    return {};
  });
}

std::string HistoricoPagamentoAlterado(const std::string& anterior, const rtl::DateTime& agora,
                                       const std::string& usuario) {
  // Each change of payment adds its note to the end of the existing history.
  std::string h = anterior + " [Tipo de Pagamento alterado via F_ComprasPagamento em " +
                  rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", agora) + " pelo usuario: " + usuario + "]";
  // An empty earlier history would leave a leading blank. The search always finds a character,
  // because the added note starts with a bracket.
  h.erase(0, h.find_first_not_of(' '));
  // The end of the text is kept, so the newest note survives: of 300 bytes the first 45 are
  // dropped.
  if (h.size() > 255) h = h.substr(h.size() - 255);
  return h;
}

// Changes only how a purchase is paid: header, linked tped rows, payables and cash entry. Items,
// stock and supplier credits are left alone, so the purchase isn't undone and no product is
// locked.
ResultadoCompra AlteraPagamentoCompra(db::Connection& c, const ChaveCompra& k, std::int64_t tipoPagamento, int parcela,
                                      const std::vector<Parcela>& parcelas, const OpcoesCompra& opcoes,
                                      const std::string& usuario, const rtl::DateTime& agora) {
  return db::RepeteNoImpasse([&]() -> ResultadoCompra {
    db::Transaction t(c);
    const auto cab = travaCompra(c, k);
    if (!cab) return {{}, kCompraSumiu, {}};
    // The Edit mark shows that another user has the purchase open for change or deletion. It is
    // read from the locked row, before anything is written.
    if (cab->edit == "A" || cab->edit == "E")
      return {{}, cab->edit == "A" ? kCompraTravada : "Esta compra esta sendo excluida por outro usuario.", {}};
    if (temQuitada(c, k)) return {{}, kCompraQuitada, {}};
    // One set of parameters serves both updates, since they use the same names.
    const db::Params chave{{"pT", tipoPagamento}, {"pP", static_cast<std::int64_t>(parcela)}, {"pD", k.documento},
                           {"pN", k.numero},      {"pF", k.fornecedor}};
    c.execute("UPDATE tcompras SET TipoCompra = :pT, Parcela = :pP WHERE Documento = :pD AND Numero = :pN AND "
              "Fornecedor = :pF",
              chave);
    c.execute("UPDATE tped SET TipoCompra = :pT, Parcela = :pP WHERE DocCompra = :pD AND NumCompra = :pN AND "
              "Fornecedor = :pF",
              chave);
    excluiContasP(c, k);
    // The new instalments keep the purchase's date as their issue date, not the day of the change.
    gravaParcelas(c, k, tipoPagamento, cab->data, parcelas);
    if (opcoes.caixaLanca)
      if (const auto conta = contaDebito(c, tipoPagamento)) {
        // The oldest entry has to be read before the entries are removed below, because its cycle
        // and history are carried into the new one. The cycle becomes 0 if there is no entry, it
        // has no cycle, or its cycle is closed.
        const auto velho = c.query(
            "SELECT tcaixa.CaixaAbertFecham, tcaixa.Historico, tcaixaabertfecham.Status FROM tcaixa LEFT JOIN "
            "tcaixaabertfecham ON tcaixaabertfecham.Controle = tcaixa.CaixaAbertFecham WHERE tcaixa.DocOrigem = :pD "
            "AND tcaixa.NumOrigem = :pN ORDER BY tcaixa.Controle LIMIT 1",
            {{"pD", k.documento}, {"pN", k.numero}});
        // An entry of a closed cycle stays there, reversed in the open one; the new entry
        // goes to the open cycle.
        const std::int64_t ciclo = velho.empty() || velho[0]["CaixaAbertFecham"].isNull() ||
                                           velho[0]["Status"].asString() == "Fechado"
                                       ? 0
                                       : velho[0]["CaixaAbertFecham"].asInt();
        std::string historico;
        if (opcoes.caixaComHistorico)
          historico = HistoricoPagamentoAlterado(velho.empty() ? "" : velho[0]["Historico"].asString(), agora, usuario);
        // Removes or reverses the old entries before the new one is booked, so the purchase isn't
        // debited twice. If that fails, the payables already rewritten above are not committed
        // either.
        if (!vendas::ExcluiLancamentosDocumento(c, k.documento, k.numero, agora))
          return {{}, kCompraCaixaFechado, {}};
        if (ciclo >= 1) {
          // The entry stays in the cycle it was booked in.
          c.execute("INSERT INTO tcaixa (Conta, Documento, Numero, DocOrigem, NumOrigem, Data, Hora, Credito, Debito, "
                    "Historico, CaixaAbertFecham) VALUES (:pConta, 'CX', :pNumero, :pD, :pN, :pData, :pHora, NULL, "
                    ":pDebito, :pH, :pCiclo)",
                    {{"pConta", conta},
                     {"pNumero", lib::RetornaNumeroSequencial(c, "tcaixa", "Documento", "CX")},
                     {"pD", k.documento},
                     {"pN", k.numero},
                     {"pData", cab->data},
                     {"pHora", rtl::toIsoText(agora.time)},
                     {"pDebito", cab->total.sql()},
                     {"pH", textoOuNulo(historico)},
                     {"pCiclo", ciclo}});
        } else {
          // This branch books through the same function as a new purchase, using the purchase's
          // own date and total and the time of the change.
          vendas::LancamentoDocumento l;
          l.conta = conta;
          l.docOrigem = k.documento;
          l.numOrigem = k.numero;
          l.data = cab->data;
          l.hora = agora.time;
          l.debito = cab->total;
          l.historico = historico;
          if (vendas::LancaCaixaDocumento(c, l) == 0) return {{}, kCompraCaixaFechado, {}};
        }
      }
    t.commit();
    // The number is the one passed in, since changing the payment never renumbers the purchase,
    // and there are no tasks because no product was touched.
    return {k.numero, {}, {}};
  });
}

}  // namespace compras
