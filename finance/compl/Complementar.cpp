/*
 * Calculates, checks, saves and deletes complementary notes along with what they bring about:
 * stock, average cost, credits, guarantees and vouchers. ChecaCompl reads and answers the first
 * objection without writing; GravaCompl then does the whole save in one transaction. A rewrite is
 * a removal followed by a fresh insert under the same number, and ExcluiCompl shares that removal.
 * Both lock the note first and its products next, in key order, before changing anything. The
 * arithmetic sits in functions that touch no database, which the saving and acceptance steps use.
 */
#include "finance/compl/Complementar.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "lib/date_helpers.h"
#include "platform/db/db.h"
#include "sales/credits/CreditoR.h"
#include "sales/credits/Vale.h"

namespace complementar {

using rtl::Decimal;
using rtl::Rounding;

namespace {

const Decimal kCem = Decimal::fromInt(100);

// Half-even rounding sends an exact half to the even cent: 0.125 becomes 0.12 and 0.135 becomes
// 0.14.
Decimal r2(Decimal d) { return d.round(2, Rounding::HalfEven); }

// Optional text is stored as NULL when empty, and ExcluiCompl relies on that when it asks whether
// a note has a fiscal document.
db::Param textoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }
// Keys start at 1; zero or less means nothing was chosen and is stored as NULL.
db::Param chaveOuNulo(std::int64_t k) { return k > 0 ? db::Param(k) : db::Param(nullptr); }

// Equal parts of `valor`, to the cent, the remainder on the last.
std::vector<Decimal> partesIguais(Decimal valor, std::size_t n) {
  if (n == 0) return {};
  // With 10.00 and three parts this gives 3.33, 3.33 and 3.34, so the parts add up to the value
  // again.
  return valor.shares(static_cast<int>(n), 2, Rounding::HalfEven);
}

// Parts of `valor` in proportion to `pesos`, to the cent, the remainder on the last; equal
// parts when the weights add up to nothing.
std::vector<Decimal> partesProporcionais(Decimal valor, const std::vector<Decimal>& pesos) {
  Decimal soma;
  for (const auto& p : pesos) soma += p;
  // Also covers an empty list, whose sum is zero, and keeps the division below from meeting a zero
  // divisor.
  if (soma.isZero() || valor.isZero()) return partesIguais(valor, pesos.size());
  std::vector<Decimal> r;
  Decimal usado;
  for (std::size_t i = 0; i < pesos.size(); ++i) {
    // The last part is what is left, not a rounded share of its own, so no cent is lost or gained.
    // For 10.00 over weights 20.00 and 10.00, the first gets 200.00 / 30.00 = 6.67 and the last
    // 10.00 - 6.67 = 3.33.
    if (i + 1 == pesos.size()) {
      r.push_back(valor - usado);
      break;
    }
    const Decimal parte = valor.times(pesos[i], 4).dividedBy(soma, 2, Rounding::HalfEven);
    r.push_back(parte);
    usado += parte;
  }
  return r;
}

bool naLista(std::int64_t codigo, const std::string& lista) {
  return lib::VerificaSeGrupoEstaNaConfiguracaoPelaString(std::to_string(codigo), lista);
}

// A product as read under lock. GravaCompl keeps custo and qtd in step with its own updates, so
// later items of the same product start from current figures. `existe` stays false for a key with
// no row.
struct Produto {
  bool existe = false;
  Decimal custo, venda, qtd;
  std::int64_t grupo = 0;
  ProdutoImposto imposto;
};

// The products of `ids` locked in key order, so two saves of the same products wait for
// each other instead of deadlocking: one statement, read along the primary key.
std::map<std::int64_t, Produto> travaProdutos(db::Connection& c, std::set<std::int64_t> ids) {
  std::map<std::int64_t, Produto> r;
  // An empty set would produce "IN ()", which MySQL rejects as a syntax error.
  if (ids.empty()) return r;
  std::string lista;
  for (const auto id : ids) {
    lista += (lista.empty() ? "" : ", ") + std::to_string(id);
    // Each requested key gets an entry before the query runs, so a product that no longer exists
    // is still in the map, with `existe` false, and the caller can report it.
    r[id] = Produto{};
  }
  for (const auto& q : c.query("SELECT Controle, Custo, Venda, Qtd, Grupo, RBC, MVA FROM tproduto WHERE Controle IN (" +
                               lista + ") ORDER BY Controle FOR UPDATE")) {
    Produto& p = r[q["Controle"].asInt()];
    p.existe = true;
    p.custo = q["Custo"].asDecimal();
    p.venda = q["Venda"].asDecimal();
    p.qtd = q["Qtd"].asDecimal();
    p.grupo = q["Grupo"].asInt();
    p.imposto = ProdutoImposto{q["RBC"].asDecimal(), q["MVA"].asDecimal()};
  }
  return r;
}

std::string localizacao(const std::string& descricao) {
  return "Erro de localização no item " + descricao + ", não foi possivel localiza-lo no Cadastro de Produtos.";
}

// What is needed to give an item's stock back; the description is kept for the notice when the
// product itself is gone.
struct ItemGravado {
  std::int64_t produto;
  std::string descricao;
  Decimal quantidade;
};

// Must be read before removeNota deletes the rows, since the undo works from these quantities.
std::vector<ItemGravado> itensGravados(db::Connection& c, const std::string& numero) {
  std::vector<ItemGravado> r;
  for (const auto& l : c.query("SELECT NumMaterial, Produto, Quantidade FROM titemcompl WHERE Documento = 'CPT' AND "
                               "Numero = :pN ORDER BY NumItem",
                               {{"pN", numero}}))
    r.push_back({l["NumMaterial"].asInt(), l["Produto"].asString(), l["Quantidade"].asDecimal()});
  return r;
}

// What the stored note moved is undone and the note removed: the sharing log, the side
// documents, the stock of its items and the rows. The products are locked already.
void removeNota(db::Connection& c, const db::Row& nota, const std::vector<ItemGravado>& itens,
                std::vector<Aviso>& avisos) {
  const std::string numero = nota["Numero"].asString();
  const db::Params pn{{"pN", numero}};
  // The log rows are found by this database's own number for the note, so the branch's copy is not
  // touched.
  c.execute("DELETE FROM tcomplcompartilhada WHERE NumLocal = :pN", pn);
  // The side documents are found by origin, not by the nature's flags, so those of a nature the
  // note no longer has go too. On a rewrite GravaCompl creates them afresh afterwards.
  for (const char* t : {"tcreditor", "tgarantiar", "tvale"})
    c.execute(std::string("DELETE FROM ") + t + " WHERE DocOrigem = 'CPT' AND NumOrigem = :pN", pn);
  // The flag stored with the note decides, not the nature's present setting: changing the nature
  // later must not undo a movement that never took place, nor leave out one that did. A received
  // note not yet accepted has moved nothing.
  const bool estoque = nota["MovEstoque"].asString() == "S";
  const bool saida = nota["Tipo"].asString() == "SAIDA";
  for (const auto& i : itens) {
    if (!estoque) continue;
    // The sign is the reverse of the one used when saving: a 'SAIDA' of 3 that took stock from 10
    // to 7 puts it back to 10. Only Qtd is changed here.
    const auto u = c.execute(std::string("UPDATE tproduto SET Qtd = Qtd ") + (saida ? "+" : "-") +
                                 " :pQ WHERE Controle = :pC",
                             {{"pQ", i.quantidade.sql()}, {"pC", i.produto}});
    // Zero affected rows alone does not prove the product is missing, because MySQL can report 0
    // for a row whose values did not change, as with a quantity of zero. The second query settles
    // it.
    if (u.affectedRows == 0 &&
        c.query("SELECT 1 FROM tproduto WHERE Controle = :pC", {{"pC", i.produto}}).empty())
      avisos.push_back({localizacao(i.descricao), ui::Icon::Error});
  }
  c.execute("DELETE FROM titemcompl WHERE Documento = 'CPT' AND Numero = :pN", pn);
  c.execute("DELETE FROM tcompl WHERE Controle = :pC", {{"pC", nota["Controle"].asInt()}});
}

// The first lock taken by both the rewrite and the deletion, so two of them on the same note run
// one after the other. removeNota reads Controle, Numero, Tipo and MovEstoque from this row, so
// those columns must stay in the list.
db::Result notaTravada(db::Connection& c, const std::string& numero) {
  return c.query("SELECT Controle, Numero, Tipo, MovEstoque, DocRef, NumRef, DocFiscal, NumFiscal, Compartilhada "
                 "FROM tcompl WHERE Documento = 'CPT' AND Numero = :pN FOR UPDATE",
                 {{"pN", numero}});
}

}  // namespace

// Gross value, to the cent: 3 units at 2.50 make 7.50. A discount of 0.50 then makes total() 7.00;
// the discount is for the whole item, not for each unit.
Decimal ItemCompl::subtotal() const { return valor.times(quantidade, 2); }
Decimal ItemCompl::total() const { return subtotal() - desconto; }

TotaisCompl CalculaTotais(const std::vector<ItemCompl>& itens, const std::vector<ProdutoImposto>& produtos,
                          Decimal frete, Decimal seguro, Decimal outros, const OpcoesImposto& o) {
  TotaisCompl t;
  std::vector<Decimal> pesos;
  // Freight is spread by each item's net total, while insurance and other costs are split equally.
  // The shares matter only for the tax bases; the note's total uses the full amounts.
  for (const auto& i : itens) pesos.push_back(i.total());
  const auto fretes = partesProporcionais(frete, pesos);
  const auto seguros = partesIguais(seguro, itens.size());
  const auto outras = partesIguais(outros, itens.size());
  for (std::size_t k = 0; k < itens.size(); ++k) {
    const auto& i = itens[k];
    // `produtos` is matched to `itens` by position. A shorter or empty list, such as ChecaCompl
    // passes, gives the remaining items default tax data.
    const ProdutoImposto p = k < produtos.size() ? produtos[k] : ProdutoImposto{};
    ImpostoItem x;
    x.frete = fretes[k];
    x.seguro = seguros[k];
    x.outros = outras[k];
    const Decimal b = i.subtotal(), total = i.total();
    if (i.aliqIPI.isPositive()) {
      x.baseIPI = o.ipiSobreSubTotal ? b : total;
      x.ipi = x.baseIPI.percent(i.aliqIPI, 2, Rounding::HalfEven);
    }
    if (i.aliqICMS.isPositive() || i.aliqICMSST.isPositive()) {
      // Insurance enters this base unconditionally, other costs and freight only when their
      // options say so. IPI is not part of it.
      Decimal base = total + x.seguro;
      if (o.outrasNaBaseICMS) base += x.outros;
      if (o.freteNaBaseICMS) base += x.frete;
      // Take a base of 100.00, rbc 10, an ICMS rate of 18, mva 40 and an ICMSST rate of 18. The
      // reduced base is 90.00 and icms 16.20; baseST is 90.00 + 36.00 = 126.00, and st is 22.68 -
      // 16.20 = 6.48, since the item's own icms is deducted.
      x.baseICMS = r2(base - base.percent(p.rbc, 4));
      x.icms = x.baseICMS.percent(i.aliqICMS, 2, Rounding::HalfEven);
      if (i.aliqICMSST.isPositive()) {
        x.baseST = r2(x.baseICMS + x.baseICMS.percent(p.mva, 4));
        x.st = x.baseST.percent(i.aliqICMSST, 2, Rounding::HalfEven) - x.icms;
      }
    }
    t.valor += b;
    t.desconto += i.desconto;
    t.st += x.st;
    t.ipi += x.ipi;
    t.itens.push_back(x);
  }
  // ICMS is kept per item but not added here, while ST and IPI increase the total. For the sums to
  // agree, t.valor holds gross subtotals and the discounts are taken off once.
  t.total = t.valor - t.desconto + t.st + frete + seguro + outros + t.ipi;
  return t;
}

Decimal CustoMedio(Decimal custo, Decimal qtd, Decimal totalItem, Decimal quantidade) {
  // With no stock, or negative stock, the old cost has nothing to weigh, so the entry's unit cost
  // is taken: 50.00 for 5 units gives 10.00. A quantity of zero would divide by zero here, which
  // is why the callers catch std::domain_error.
  if (!qtd.isPositive()) return totalItem.dividedBy(quantidade, 2);
  // Weighted by quantity: 10 units at 8.00 plus 5 units totalling 50.00 give 130.00 / 15 = 8.67.
  return (custo.times(qtd, 4) + totalItem).dividedBy(qtd + quantidade, 2);
}

// Profit as a percentage of cost: selling at 15.00 what costs 10.00 gives 150.00 - 100 = 50.00,
// and a price below cost gives a negative figure. The cost must not be zero.
Decimal LucroSobreCusto(Decimal venda, Decimal custo) { return venda.times(kCem, 4).dividedBy(custo, 2) - kCem; }

Decimal DescontoDoPercentual(Decimal valor, Decimal quantidade, Decimal percentual) {
  return valor.percent(quantidade, percentual, 2);
}

Decimal PercentualDoDesconto(Decimal valor, Decimal quantidade, Decimal desconto) {
  const Decimal base = valor.times(quantidade, 4);
  // An item worth nothing has no meaningful percentage, so zero is returned instead of dividing.
  // Otherwise 1.50 off 3 units at 10.00 gives 150.00 / 30.00 = 5.00.
  if (base.isZero()) return {};
  return desconto.times(kCem, 4).dividedBy(base, 2);
}

// Replaces the discounts already on the items instead of adding to them. The weights are gross
// subtotals, so an earlier discount does not affect the new split, and the parts add up to
// `desconto` exactly.
void RateiaDesconto(std::vector<ItemCompl>& itens, Decimal desconto) {
  std::vector<Decimal> pesos;
  for (const auto& i : itens) pesos.push_back(i.subtotal());
  const auto partes = partesProporcionais(desconto, pesos);
  for (std::size_t k = 0; k < itens.size(); ++k) itens[k].desconto = partes[k];
}

// Brings documents to one form for comparison. Text with no digits becomes an empty string, so
// callers have to deal with empty before they treat two results as equal.
std::string SoDigitos(const std::string& s) {
  std::string r;
  for (char ch : s)
    if (ch >= '0' && ch <= '9') r += ch;
  return r;
}

// The company is the first row of tempresa by key. With no row the answer is an empty string, not
// an error.
std::string CnpjDaEmpresa(db::Connection& c) {
  const auto r = c.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : SoDigitos(r[0]["CNPJ"].asString());
}

std::string EstadoDaEmpresa(db::Connection& c) {
  const auto r = c.query("SELECT Estado FROM tempresa ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : r[0]["Estado"].asString();
}

std::string CompletaNumFiscal(const std::string& doc, const std::string& num) {
  // An empty number stays empty, so it is stored as NULL rather than as a row of zeros.
  if (num.empty()) return num;
  // "123" becomes "000000123" here and "000123" for the two types below. The size test comes
  // before the subtraction because both are unsigned: 9 - 10 would wrap to a huge count instead of
  // giving -1.
  if (doc == "NF-E" || doc == "NFC-E") return std::string(num.size() < 9 ? 9 - num.size() : 0, '0') + num;
  if (doc == "CF" || doc == "CF-E") return std::string(num.size() < 6 ? 6 - num.size() : 0, '0') + num;
  return num;
}

// A missing nature is left to the caller: GravaCompl throws, and AceitaComplementar goes on
// without stock or cost. The flags are true only for exactly "S", so NULL reads as false.
std::optional<Natureza> LeNatureza(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT Controle, NaturezaOperacao, FinalidadeFiscal, Tipo, MovEstoque, CalcCustoMedio, CFOP, "
                         "CFOP1, CST, GeraCredito, GeraGarantia, GeraVale, GrupoPermitido FROM tnaturezaoperacao "
                         "WHERE Controle = :pC",
                         {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  Natureza n;
  n.controle = controle;
  n.nome = l["NaturezaOperacao"].asString();
  n.finalidade = l["FinalidadeFiscal"].asString();
  n.tipo = l["Tipo"].asString();
  n.cfop = l["CFOP"].asString();
  n.cfop1 = l["CFOP1"].asString();
  n.cst = l["CST"].asString();
  n.grupoPermitido = l["GrupoPermitido"].asString();
  n.movEstoque = l["MovEstoque"].asString() == "S";
  n.calcCustoMedio = l["CalcCustoMedio"].asString() == "S";
  n.geraCredito = l["GeraCredito"].asString() == "S";
  n.geraGarantia = l["GeraGarantia"].asString() == "S";
  n.geraVale = l["GeraVale"].asString() == "S";
  return n;
}

namespace {

// A missing supplier and one without a document both give an empty string, which the branch tests
// treat as no match.
std::string cpfCnpjForn(db::Connection& c, std::int64_t forn) {
  const auto r = c.query("SELECT CpfCnpj FROM tforn WHERE Controle = :pC", {{"pC", forn}});
  return r.empty() || r[0]["CpfCnpj"].isNull() ? std::string() : SoDigitos(r[0]["CpfCnpj"].asString());
}

bool cnpjDeFilial(db::Connection& c, const std::string& digitos) {
  // A branch whose document holds no digits would otherwise equal an empty search and be reported
  // as a match.
  if (digitos.empty()) return false;
  for (const auto& l : c.query("SELECT CpfCnpj FROM tfilial WHERE CpfCnpj IS NOT NULL"))
    if (SoDigitos(l["CpfCnpj"].asString()) == digitos) return true;
  return false;
}

}  // namespace

// Sharing has to be switched on by the setting, and the recipient must be a branch other than this
// company itself: the company's own document may be in tfilial too, and a note to itself has
// nowhere to be sent.
bool DestinatarioEhFilial(db::Connection& c, std::int64_t destinatario) {
  if (lib::RetornaConfiguracao(c, "FilialCompNotaComplementarInserir") != "SIM") return false;
  const std::string d = cpfCnpjForn(c, destinatario);
  return !d.empty() && d != CnpjDaEmpresa(c) && cnpjDeFilial(c, d);
}

std::optional<RecusaCompl> ChecaCompl(db::Connection& c, const NotaCompl& n, const std::string& original) {
  using ui::Icon;
  // The checks run in order and the first objection is returned with the field it concerns, so the
  // user corrects one thing at a time. An empty `original` means a new note.
  if (n.natureza < 1) return RecusaCompl{"A Natureza da operação tem que ser preenchida.", "DBNaturezaOperacao"};
  if (n.tipo.empty()) return RecusaCompl{"O Tipo tem que ser preenchido.", "CBTipo"};
  if (n.destinatario < 1) return RecusaCompl{"O Destinatario tem que ser preenchido.", "DbDestinatario"};
  const std::string doc = cpfCnpjForn(c, n.destinatario);
  // When the setting asks for it, an entry needs its fiscal document and number, unless the
  // supplier is the company itself.
  const bool entrada = n.tipo == "ENTRADA";
  if (entrada && lib::RetornaConfiguracao(c, "ComplementarObrigatorioDocNumFiscalEntrada") == "SIM" &&
      doc != CnpjDaEmpresa(c)) {
    if (n.docFiscal.empty()) return RecusaCompl{"O Documento Fiscal tem que ser preenchido.", "EditDocFiscal"};
    if (n.numFiscal.empty()) return RecusaCompl{"O Numero Fiscal tem que ser preenchido.", "EditNumFiscal"};
  }
  if (entrada && std::to_string(n.natureza) == lib::RetornaConfiguracao(c, "ComplementarNaoPermiteEntradaNatOperacao") &&
      cnpjDeFilial(c, doc))
    return RecusaCompl{"Não permitido esta nat. de operação com o tipo entrada vinda de uma filial.", "EditNumFiscal"};
  if (entrada && !n.docFiscal.empty() && !n.numFiscal.empty() &&
      lib::RetornaConfiguracao(c, "PermiteComplementarMesmoForDocNumFiscal") == "NAO") {
    // A note being rewritten would find itself in the duplicate search. If its document and number
    // are the stored ones, the search is skipped.
    bool mesmo = false;
    if (!original.empty()) {
      const auto r = c.query("SELECT DocFiscal, NumFiscal FROM tcompl WHERE Documento = 'CPT' AND Numero = :pN",
                             {{"pN", original}});
      mesmo = !r.empty() && r[0]["DocFiscal"].asString() == n.docFiscal && r[0]["NumFiscal"].asString() == n.numFiscal;
    }
    if (!mesmo && lib::VerificaSeComplementarJaExiste(c, std::to_string(n.destinatario), n.docFiscal, n.numFiscal))
      return RecusaCompl{"Já existe uma nota complementar deste fornecedor do mesmo tipo, documento fiscal e numero fiscal.",
                         "", Icon::Exclamation};
  }
  if (n.vendedor < 1) return RecusaCompl{"O Vendedor tem que ser preenchido.", "DbVendedor"};
  if (n.itens.empty()) return RecusaCompl{"Pelo menos um produto tem que ser preenchido.", "EditCodigo"};
  // Looks for a likely double entry, and only for new notes, since a rewrite would resemble its
  // own stored version. Notes with a zero total are left out unless the setting is exactly "NAO".
  if (original.empty() && lib::RetornaConfiguracao(c, "ComplementarVerificaRegistroIdentico") == "SIM") {
    const auto t = CalculaTotais(n.itens, {}, n.frete, n.seguro, n.outros, {}).total;
    const bool ignora0 = lib::RetornaConfiguracao(c, "ComplementarVerificaRegistroIdenticoIgnoraSeValor0") != "NAO";
    if ((t.isPositive() || !ignora0) &&
        lib::ConsultaRegistroIgual(c, "Compl", t.display(2), static_cast<int>(n.destinatario)))
      return RecusaCompl{"Erro: Inteligencia artificial detectou um lançamento identico.\r\rSolução: Verifique se este "
                         "registro ja não foi lançado por outro usuario.",
                         ""};
  }
  // Gives an early, friendly answer, but without a lock: another user can still take the number
  // before the save, so GravaCompl checks it again inside its transaction.
  if (original.empty() && !n.numero.empty() &&
      !c.query("SELECT 1 FROM tcompl WHERE Documento = 'CPT' AND Numero = :pN", {{"pN", n.numero}}).empty())
    return RecusaCompl{"O numero " + n.numero + " ja pertence a outra nota complementar.", "EditNumero"};
  return std::nullopt;
}

ResultadoCompl GravaCompl(db::Connection& c, const NotaCompl& n, const std::string& original, const OpcoesGravacao& o) {
  ResultadoCompl res;
  const auto nat = LeNatureza(c, n.natureza);
  if (!nat) throw db::Error("A natureza da operação da nota não existe mais.");
  db::Transaction t(c);
  // The reference fields come from the stored row, not from `n`. They are held here because
  // removeNota deletes that row before the new one is inserted.
  std::string docRef, numRef;
  std::optional<db::Row> antiga;
  std::vector<ItemGravado> antigos;
  std::set<std::int64_t> ids;
  if (!original.empty()) {
    const auto r = notaTravada(c, original);
    if (r.empty()) throw db::Error("O Registro que voce selecionou não existe no Banco de Dados.");
    antiga = r[0];
    docRef = r[0]["DocRef"].asString();
    numRef = r[0]["NumRef"].asString();
    antigos = itensGravados(c, original);
    for (const auto& i : antigos) ids.insert(i.produto);
  }
  // The products of the old and the new version go into one set, so a single call locks them all
  // in key order. Locking them in two rounds could deadlock with another save.
  for (const auto& i : n.itens) ids.insert(i.produto);
  auto produtos = travaProdutos(c, ids);
  if (antiga) removeNota(c, *antiga, antigos, res.avisos);
  // The stock the rewrite gave back is what the new content's cost starts from.
  if (antiga) produtos = travaProdutos(c, ids);

  // A rewrite keeps its number whatever `n.numero` says. A number typed for a new note is checked
  // under lock and taken out of tnumero, where ExcluiCompl lists the numbers of deleted notes.
  // Otherwise the next number in sequence is drawn.
  if (!original.empty()) {
    res.numero = original;
  } else if (!n.numero.empty()) {
    res.numero = n.numero;
    if (!c.query("SELECT 1 FROM tcompl WHERE Documento = 'CPT' AND Numero = :pN FOR UPDATE", {{"pN", n.numero}}).empty())
      throw db::Error("O numero " + n.numero + " ja pertence a outra nota complementar.");
    c.execute("DELETE FROM tnumero WHERE Documento = 'CPT' AND Numero = :pN", {{"pN", n.numero}});
  } else {
    res.numero = lib::RetornaNumeroSequencial(c, "tcompl", "Documento", kDocumento);
    if (res.numero.empty()) throw db::Error("Não foi possivel obter o numero da nota complementar.");
  }

  std::vector<ProdutoImposto> impostos;
  // Filled in the order of n.itens, because CalculaTotais pairs the two lists by position.
  for (const auto& i : n.itens) impostos.push_back(produtos[i.produto].imposto);
  const TotaisCompl tot = CalculaTotais(n.itens, impostos, n.frete, n.seguro, n.outros, o.imposto);
  const bool saida = n.tipo == "SAIDA";
  // Only a 'SAIDA' is shared. The state "AE" written below puts the note in the queue that
  // CompartilhaComplementarFilial reads.
  const bool compartilha = saida && DestinatarioEhFilial(c, n.destinatario);
  // The placeholder text and notes of two characters or fewer count as no observation and are
  // stored as NULL.
  const bool obs = n.obs != kPlaceholderObs && n.obs.size() > 2;
  const auto sn = [](bool b) { return b ? db::Param("S") : db::Param(nullptr); };
  // A rewrite inserts a new row, so Controle changes while Numero stays; the new key is what the
  // caller gets back. The nature's flags are stored with the note, so a later undo goes by what
  // was in force at the save.
  res.controle = static_cast<std::int64_t>(
      c.execute("INSERT INTO tcompl (Documento, Numero, DocFiscal, NumFiscal, TipoVolume, QuantidadeVolume, Tipo, "
                "NaturezaOperacao, MovEstoque, GeraCredito, GeraGarantia, GeraVale, Destinatario, Data, Hora, Total, "
                "Vendedor, Transportadora, Finalizada, TipoFrete, Valor, Desconto, Frete, Outros, IPI, ST, Seguro, Obs, "
                "Compartilhada, DocRef, NumRef) VALUES ('CPT', :pN, :pDF, :pNF, :pTV, :pQV, :pTipo, :pNat, :pME, :pGC, "
                ":pGG, :pGV, :pDest, :pData, :pHora, :pTot, :pVend, :pTr, 'S', :pTF, :pVal, :pDesc, :pFr, :pOu, :pIPI, "
                ":pST, :pSeg, :pObs, :pComp, :pDR, :pNR)",
                {{"pN", res.numero},
                 {"pDF", textoOuNulo(n.docFiscal)},
                 {"pNF", textoOuNulo(CompletaNumFiscal(n.docFiscal, n.numFiscal))},
                 {"pTV", textoOuNulo(n.tipoVolume)},
                 {"pQV", n.quantidadeVolume ? db::Param(*n.quantidadeVolume) : db::Param(nullptr)},
                 {"pTipo", n.tipo},
                 {"pNat", n.natureza},
                 {"pME", sn(nat->movEstoque)},
                 {"pGC", sn(nat->geraCredito)},
                 {"pGG", sn(nat->geraGarantia)},
                 {"pGV", sn(nat->geraVale)},
                 {"pDest", n.destinatario},
                 {"pData", n.data},
                 {"pHora", o.hora},
                 {"pTot", tot.total.sql()},
                 {"pVend", n.vendedor},
                 {"pTr", chaveOuNulo(n.transportadora)},
                 {"pTF", n.tipoFrete.substr(0, 1)},
                 {"pVal", tot.valor.sql()},
                 {"pDesc", tot.desconto.sql()},
                 {"pFr", n.frete.sql()},
                 {"pOu", n.outros.sql()},
                 {"pIPI", tot.ipi.sql()},
                 {"pST", tot.st.sql()},
                 {"pSeg", n.seguro.sql()},
                 {"pObs", obs ? db::Param(n.obs) : db::Param(nullptr)},
                 {"pComp", compartilha ? db::Param("AE") : db::Param(nullptr)},
                 {"pDR", textoOuNulo(docRef)},
                 {"pNR", textoOuNulo(numRef)}})
          .lastInsertId);

  if (saida && (nat->geraCredito || nat->geraGarantia)) {
    creditos::Lancamento l;
    l.fornecedor = n.destinatario;
    l.emissao = n.data;
    l.vencimento = n.data.addDays(30);
    l.historico = n.obs == kPlaceholderObs ? "" : n.obs.substr(0, 255);
    l.total = tot.total;
    l.docOrigem = kDocumento;
    l.numOrigem = res.numero;
    // The guarantee is written before the fiscal fields are filled in, so only the credit entry
    // carries the fiscal document and number. Swapping these steps would put them on both.
    if (nat->geraGarantia) creditos::GravaLancamento(c, creditos::kGarantia, l, 0, false);
    l.docFiscal = n.docFiscal;
    l.numFiscal = CompletaNumFiscal(n.docFiscal, n.numFiscal);
    if (nat->geraCredito) creditos::GravaLancamento(c, creditos::kCredito, l, 0, false);
  }
  if (saida && nat->geraVale) {
    res.imprimeVale = true;
    // The voucher belongs to an employee, reached from the note's salesperson through the user
    // they share. If several employees have that user, the lowest key is taken.
    const auto f = c.query("SELECT tfunc.Controle FROM tvend JOIN tfunc ON tfunc.Usuario = tvend.Usuario WHERE "
                           "tvend.Controle = :pV AND tvend.Usuario IS NOT NULL ORDER BY tfunc.Controle LIMIT 1",
                           {{"pV", n.vendedor}});
    if (f.empty()) {
      res.avisos.push_back({"Não foi possivel localizar o funcionario para gerar Vale.", ui::Icon::Exclamation});
    } else {
      creditos::Vale v;
      v.funcionario = f[0]["Controle"].asInt();
      v.emissao = n.data;
      // Due on the last day of the current month, taken from o.hoje and not from the note's date.
      v.vencimento = lib::RetornaUltimoDiaMes(o.hoje);
      v.docOrigem = kDocumento;
      v.numOrigem = res.numero;
      v.descricao = nat->nome;
      v.numParcela = v.qtdParcela = "01";
      v.totalDigitado = tot.total.display(2);
      v.historico = "[Vale gerado automaticamente a partir de uma nota complementar]";
      creditos::OpcoesVale ov;
      ov.lancaCaixa = false;
      // A refused voucher becomes a notice; the note is still saved.
      const auto r = creditos::GravaVale(c, v, 0, ov);
      if (r.recusa)
        res.avisos.push_back({"Ação: Tentativa de inserir Vale.\r\rErro: " + r.recusa->mensagem, ui::Icon::Error});
    }
  }

  for (std::size_t k = 0; k < n.itens.size(); ++k) {
    const auto& i = n.itens[k];
    auto& p = produtos[i.produto];
    // A product that has vanished costs the note that item only: no row, no stock and no cost, but
    // a notice. Item numbers follow the position in the list, so a gap stays where it was.
    if (!p.existe) {
      res.avisos.push_back({localizacao(i.descricao), ui::Icon::Error});
      continue;
    }
    c.execute("INSERT INTO titemcompl (Documento, Numero, Data, NumMaterial, Produto, Quantidade, Custo, Total, "
              "VlrDesconto, Grupo, CFOP, CST, NumItem, AliqICMS, AliqICMSST, AliqIPI) VALUES ('CPT', :pN, :pD, :pP, "
              ":pDesc, :pQ, :pC, :pT, :pVD, :pG, :pCFOP, :pCST, :pI, :pA1, :pA2, :pA3)",
              {{"pN", res.numero},
               {"pD", n.data},
               {"pP", i.produto},
               {"pDesc", i.descricao},
               {"pQ", i.quantidade.sql()},
               {"pC", i.valor.sql()},
               {"pT", i.total().sql()},
               {"pVD", i.desconto.sql()},
               {"pG", p.grupo},
               {"pCFOP", textoOuNulo(i.cfop)},
               {"pCST", textoOuNulo(i.cst)},
               {"pI", static_cast<std::int64_t>(k + 1)},
               {"pA1", i.aliqICMS.sql()},
               {"pA2", i.aliqICMSST.sql()},
               {"pA3", i.aliqIPI.sql()}});
    // Kept before the stock update, because the average must weigh the old cost by the stock held
    // before this entry.
    const Decimal qtdAntes = p.qtd, custoAntes = p.custo;
    if (nat->movEstoque) {
      // The last sale or purchase date is touched only when the note's nature is in the list for
      // that direction, so other movements leave it alone.
      const char* data = saida ? (naLista(n.natureza, o.altDataUltVenda) ? ", DataUltimaVenda = :pD" : "")
                               : (naLista(n.natureza, o.altDataUltCompra) ? ", DataUltimaCompra = :pD" : "");
      c.execute(std::string("UPDATE tproduto SET Qtd = Qtd ") + (saida ? "-" : "+") + " :pQ" + data +
                    " WHERE Controle = :pC",
                {{"pQ", i.quantidade.sql()}, {"pD", n.data}, {"pC", i.produto}});
      // Repeats the update in memory for a product that appears again further down: with 10 in
      // stock and two entries of 5, the second is averaged over 15, not 10.
      p.qtd = saida ? p.qtd - i.quantidade : p.qtd + i.quantidade;
    }
    if (nat->calcCustoMedio && !saida) {
      // Without stock on hand the entry's own unit cost is the average.
      try {
        // Cost and profit are both worked out before the UPDATE, so if either calculation throws,
        // neither column changes. The item and its stock movement remain, and a notice tells the
        // user.
        const Decimal custo = CustoMedio(custoAntes, qtdAntes, i.total(), i.quantidade);
        const Decimal lucro = LucroSobreCusto(p.venda, custo);
        c.execute("UPDATE tproduto SET Custo = :pC, Lucro = :pL WHERE Controle = :pP",
                  {{"pC", custo.sql()}, {"pL", lucro.sql()}, {"pP", i.produto}});
        p.custo = custo;
      } catch (const std::domain_error&) {
        res.avisos.push_back({"Erro de excessão no item " + i.descricao +
                                  ", não foi possivel calcular o custo médio do Estoque.",
                              ui::Icon::Error});
      }
    }
  }
  t.commit();
  // Tells the caller that the note is waiting to be sent; nothing is sent from here, since the
  // copy needs the branch's own connection.
  res.compartilhar = compartilha;
  return res;
}

std::optional<std::vector<Aviso>> ExcluiCompl(db::Connection& c, const std::string& numero) {
  db::Transaction t(c);
  const auto r = notaTravada(c, numero);
  // No value means the note was not found, while an empty list means it was deleted without
  // notices. Callers must tell the two apart.
  if (r.empty()) return std::nullopt;
  const auto itens = itensGravados(c, numero);
  std::set<std::int64_t> ids;
  for (const auto& i : itens) ids.insert(i.produto);
  // Called for its locks alone; the figures it returns are not needed, as removeNota updates the
  // stock relative to its current value.
  travaProdutos(c, ids);
  db::Params p{{"pN", numero}};
  std::string fiscal;
  // When the note has both fiscal fields, only the file with that document and number is deleted.
  // Without them, every file stored under this note's number goes.
  if (!r[0]["DocFiscal"].isNull() && !r[0]["NumFiscal"].isNull()) {
    fiscal = " AND DocFiscal = :pDF AND NumFiscal = :pNF";
    p.set("pDF", r[0]["DocFiscal"].asString()).set("pNF", r[0]["NumFiscal"].asString());
  }
  // Done here and not in removeNota, which a rewrite uses too: rewriting a note must not lose its
  // stored fiscal file.
  c.execute("DELETE FROM tarquivofiscal WHERE DocOrigem = 'CPT' AND NumOrigem = :pN" + fiscal, p);
  std::vector<Aviso> avisos;
  removeNota(c, r[0], itens, avisos);
  // The freed number is recorded in the same transaction as the deletion, so it is not listed
  // while the note still exists. GravaCompl removes it from there when someone types it for a new
  // note.
  c.execute("INSERT INTO tnumero (Documento, Numero) VALUES ('CPT', :pN)", {{"pN", numero}});
  t.commit();
  return avisos;
}

}  // namespace complementar
