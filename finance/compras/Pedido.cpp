/*
 * Saves, deletes, previews and converts purchase orders held in tped and titemped. The public
 * functions wrap the internal ones in db::RepeteNoImpasse, and each attempt opens its own
 * transaction, locks the order's row and tests NumCompra before writing. A filled NumCompra means
 * the order already became a purchase and is closed to change. A refusal returns before the
 * commit, with its text in the result. PlanoDoPedido only reads, so its answer can be shown to the
 * user before GeraCompraDoPedido runs with the confirmed instalments.
 */
#include "finance/compras/Pedido.h"

#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/impasse.h"

namespace compras {

const char* const kPedidoJaGerado = "Este pedido ja foi transformado em compra, não pode ser alterado, excluido ou "
                                    "transformado novamente.";
const char* const kPedidoSemItens =
    "Erro de localização na tabela titemped, não existe Itens lancados neste pedido.\rSolução: Excluir este pedido ou "
    "clicar em alterar e lance pelo menos 1 item.";
const char* const kPedidoSemDocFiscal = "O Documento Fiscal tem que ser preenchido.";
const char* const kPedidoSemNumFiscal = "O Numero Fiscal tem que ser preenchido.";
const char* const kPedidoNumeroUsado = "Já existe um pedido com este numero.";

namespace {

// The three key parameters under the names the statements here share; a statement using it must
// call them :pD, :pN and :pF.
db::Params chave(const ChaveCompra& k) { return {{"pD", k.documento}, {"pN", k.numero}, {"pF", k.fornecedor}}; }

// The order's row, locked.
db::Result travaPedido(db::Connection& c, const ChaveCompra& k) {
  // FOR UPDATE holds the row until the transaction ends, so callers open the transaction first and
  // then test NumCompra on the row returned.
  return c.query("SELECT * FROM tped WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF FOR UPDATE", chave(k));
}

// Removes items and header by the full key. It tests nothing itself: the caller must already hold
// the lock and have ruled out a converted order.
void apagaPedido(db::Connection& c, const ChaveCompra& k) {
  c.execute("DELETE FROM titemped WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF", chave(k));
  c.execute("DELETE FROM tped WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF", chave(k));
}

// An alteration is a delete followed by a fresh insert under the same kind and number. Everything
// worth keeping from the old row has to be read before apagaPedido runs.
ResultadoCompra gravaPedido(db::Connection& c, const Compra& p, const std::optional<ChaveCompra>& alterado) {
  db::Transaction t(c);
  // The supplier comes from the new data even in an alteration. The old rows are therefore deleted
  // by the key in `alterado`, while the new ones are written with `k`, which may name another
  // supplier.
  ChaveCompra k{"PED", {}, p.fornecedor};
  std::string chaveNFe = p.nfe ? p.nfe->chave : std::string{};
  if (alterado) {
    const auto velho = travaPedido(c, *alterado);
    if (velho.empty()) return {{}, kCompraSumiu, {}};
    if (!velho[0]["NumCompra"].isNull()) return {{}, kPedidoJaGerado, {}};
    // An alteration made without the note at hand keeps the access key the order already had; the
    // row holding it is deleted on the next line.
    if (chaveNFe.empty()) chaveNFe = velho[0]["ChaveNFe"].asString();
    apagaPedido(c, *alterado);
    k.documento = alterado->documento;
    k.numero = alterado->numero;
  } else if (!p.numero.empty()) {
    // Padded before the lookup, so a typed 12 is compared and stored as 000012. The lookup leaves
    // the supplier out: a typed number must be free among the orders of all suppliers.
    k.numero = lib::CompletaZeros6(p.numero);
    if (!c.query("SELECT Controle FROM tped WHERE Documento = 'PED' AND Numero = :pN FOR UPDATE", {{"pN", k.numero}})
             .empty())
      return {{}, kPedidoNumeroUsado, {}};
  } else {
    k.numero = NumeroNovoPedido(c);
  }

  GravaCabecalhoCompra(c, "tped", k, p);
  if (!chaveNFe.empty())
    c.execute("UPDATE tped SET ChaveNFe = :pK WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF",
              {{"pK", chaveNFe}, {"pD", k.documento}, {"pN", k.numero}, {"pF", k.fornecedor}});

  // The XML is stored just for a new order whose typed fiscal number still equals the note's,
  // padded to 9 digits: note 1234 matches "000001234". If the user changed the number, the order
  // no longer stands for that note and the file is not attached.
  if (!alterado && p.nfe && p.docFiscal == "NF-E" && p.numFiscal == lib::CompletaZeros9(p.nfe->numero))
    c.execute("INSERT INTO tarquivofiscalcom (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data) VALUES "
              "(:pD, :pN, 'NF-E', :pNF, :pX, :pData)",
              {{"pD", k.documento}, {"pN", k.numero}, {"pNF", p.numFiscal}, {"pX", p.nfe->xml}, {"pData", p.nfe->emissao}});

  for (const auto& i : p.itens) {
    // Barcode, unit, group and supplier code are copied from the product as it is now, not taken
    // from the screen's item.
    const auto prod = c.query("SELECT CodigoFornecedor, CodigoBarras, Unidade, Grupo FROM tproduto WHERE Controle = :pC",
                              {{"pC", i.produto}});
    // An order short of an item is not saved: the user sees the whole order or nothing.
    if (prod.empty())
      return {{},
              "Erro de localização no item " + i.descricao +
                  ", não foi possivel localiza-lo no Cadastro de Produtos. Nada foi gravado.",
              {}};
    const auto& r = prod[0];
    GravaItemCompra(c, "titemped", k, p, i, i.estoque,
                    {r["CodigoFornecedor"].asString(), r["CodigoBarras"].asString(), r["Unidade"].asString(),
                     r["Grupo"].isNull() ? std::string() : r["Grupo"].asString()});
  }
  t.commit();
  return {k.numero, {}, {}};
}

// One attempt at the conversion. It rebuilds a Compra from the stored order, saves it through the
// purchase save inside this same transaction, then moves the XML and writes the link. Since one
// commit covers it all, no purchase can exist without its order being marked.
ResultadoCompra geraUmaVez(db::Connection& c, const ChaveCompra& k, const std::vector<Parcela>& parcelas,
                           const OpcoesCompra& opcoes, const rtl::DateTime& agora) {
  db::Transaction t(c);
  const auto r = travaPedido(c, k);
  if (r.empty()) return {{}, kCompraSumiu, {}};
  const auto& ped = r[0];
  // Looked at under the row's lock: a second workstation waits here and finds the link.
  if (!ped["NumCompra"].isNull()) return {{}, kPedidoJaGerado, {}};
  // "A" and "E" mark an order open in another user's alteration or deletion; converting it then
  // would use values about to change or vanish.
  const std::string edit = ped["Edit"].asString();
  if (edit == "A") return {{}, "Este pedido esta sendo alterado por outro usuario.", {}};
  if (edit == "E") return {{}, "Este pedido esta sendo excluido por outro usuario.", {}};
  if (ped["DocFiscal"].asString().empty()) return {{}, kPedidoSemDocFiscal, {}};
  if (ped["NumFiscal"].asString().empty()) return {{}, kPedidoSemNumFiscal, {}};

  Compra compra;
  compra.docFiscal = ped["DocFiscal"].asString();
  compra.numFiscal = ped["NumFiscal"].asString();
  compra.fornecedor = k.fornecedor;
  compra.tipoPagamento = ped["TipoCompra"].asInt();
  compra.comprador = ped["Comprador"].asInt();
  compra.parcela = static_cast<int>(ped["Parcela"].asInt());
  // Two dates on purpose: the purchase is dated at the conversion, while the cash entry keeps the
  // order's date.
  compra.data = agora.date;
  compra.dataCaixa = ped["Data"].asDate();
  compra.total = ped["Total"].asDecimal();
  compra.desconto = ped["Desconto"].asDecimal();
  compra.frete = ped["Frete"].asDecimal();
  compra.outros = ped["Outros"].asDecimal();
  compra.ipi = ped["IPI"].asDecimal();
  compra.st = ped["ST"].asDecimal();
  compra.seguro = ped["Seguro"].asDecimal();
  compra.obs = ped["Obs"].asString();
  compra.parcelas = parcelas;
  compra.chaveNFe = ped["ChaveNFe"].asString();  // a note already stocked is refused in the save
  // The LEFT JOIN keeps items whose product was deleted, with Existe null. An inner join would
  // drop them silently and the purchase would be short of a line.
  const auto itens = c.query("SELECT i.*, p.Controle AS Existe FROM titemped i LEFT JOIN tproduto p ON p.Controle = "
                             "i.Produto WHERE i.Documento = :pD AND i.Numero = :pN AND i.Fornecedor = :pF ORDER BY "
                             "i.Controle",
                             chave(k));
  if (itens.empty()) return {{}, kPedidoSemItens, {}};
  for (const auto& i : itens) {
    if (i["Existe"].isNull())
      return {{},
              "Erro de localização no item " + i["Produto"].asString() +
                  ", não foi possivel localiza-lo no Cadastro de Produtos. Nada foi gravado.",
              {}};
    ItemCompra item;
    item.produto = i["Produto"].asInt();
    item.descricao = i["Obs"].asString();
    item.valores = {i["PrecoCusto"].asDecimal(),  i["Quantidade"].asDecimal(), i["VlrDesconto"].asDecimal(),
                    i["Total"].asDecimal(),       i["CreditoCamp"].asDecimal(), i["Credito"].asDecimal(),
                    i["Bonus"].asDecimal()};
    // The values the order stored for the product stand.
    item.estoque = {i["CustoEstoque"].asDecimal(), i["LucroEstoque"].asDecimal(), i["VendaEstoque"].asDecimal()};
    compra.itens.push_back(std::move(item));
  }

  // Works inside the transaction opened above and does not commit it; a refusal returns here,
  // before the XML or the link is touched.
  auto res = GravaCompraNaTransacao(c, compra, std::nullopt, opcoes, agora);
  if (!res.recusa.empty()) return res;
  // An order with no stored XML matches no row here, and the conversion goes on.
  c.execute("UPDATE tarquivofiscalcom SET DocOrigem = 'COM', NumOrigem = :pNC WHERE DocOrigem = :pD AND NumOrigem = :pN "
            "AND DocFiscal = :pDF AND NumFiscal = :pNF",
            {{"pNC", res.numero}, {"pD", k.documento}, {"pN", k.numero}, {"pDF", compra.docFiscal},
             {"pNF", compra.numFiscal}});
  // This link is what later attempts, alterations and deletions test, so it must be committed
  // together with the purchase.
  c.execute("UPDATE tped SET DocCompra = 'COM', NumCompra = :pNC WHERE Controle = :pC",
            {{"pNC", res.numero}, {"pC", ped["Controle"].asInt()}});
  t.commit();
  return res;
}

}  // namespace

std::string NumeroNovoPedido(db::Connection& c) {
  // Numbers are drawn per kind: only "PED" counts here. An empty answer becomes an exception, so
  // that no order is saved with a blank number.
  const std::string n = lib::RetornaNumeroSequencial(c, "tped", "Documento", "PED");
  if (n.empty()) throw db::Error("numeração PED indisponível");
  return n;
}

ResultadoCompra GravaPedido(db::Connection& c, const Compra& pedido, const std::optional<ChaveCompra>& alterado) {
  // The whole save is the unit repeated: a new attempt reads the old order and draws its number
  // again instead of reusing values from the attempt undone.
  return db::RepeteNoImpasse([&] { return gravaPedido(c, pedido, alterado); });
}

std::string ExcluiPedido(db::Connection& c, const ChaveCompra& k) {
  return db::RepeteNoImpasse([&]() -> std::string {
    db::Transaction t(c);
    const auto r = travaPedido(c, k);
    if (r.empty()) return kCompraSumiu;
    if (!r[0]["NumCompra"].isNull()) return kPedidoJaGerado;
    // Puts the number in the pool within the same transaction as the deletion, so it cannot be
    // offered again while the order still exists.
    c.execute("INSERT INTO tnumero (Documento, Numero) VALUES (:pD, :pN)", {{"pD", k.documento}, {"pN", k.numero}});
    // The stored XML is found by the fiscal kind and number of the row read under the lock, so
    // this needs that row's values and not just the key.
    c.execute("DELETE FROM tarquivofiscalcom WHERE DocOrigem = :pD AND NumOrigem = :pN AND DocFiscal = :pDF AND "
              "NumFiscal = :pNF",
              {{"pD", k.documento}, {"pN", k.numero}, {"pDF", r[0]["DocFiscal"].asString()},
               {"pNF", r[0]["NumFiscal"].asString()}});
    apagaPedido(c, k);
    t.commit();
    return {};
  });
}

std::optional<PlanoPedido> PlanoDoPedido(db::Connection& c, const ChaveCompra& k, const rtl::Date& hoje) {
  // Reads without a lock: the order may change before the user confirms, which is why the
  // conversion tests everything again. The LEFT JOIN still finds an order whose payment type is
  // gone.
  const auto r = c.query("SELECT p.Controle, p.DocFiscal, p.NumFiscal, p.Total, p.Parcela, t.Nome, t.DiasPV, t.DiasDV, "
                         "t.PedeDetalha FROM tped p LEFT JOIN ttipopagamento t ON t.Controle = p.TipoCompra WHERE "
                         "p.Documento = :pD AND p.Numero = :pN AND p.Fornecedor = :pF",
                         chave(k));
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  PlanoPedido p;
  p.controle = l["Controle"].asInt();
  p.docFiscal = l["DocFiscal"].asString();
  p.numFiscal = l["NumFiscal"].asString();
  p.nomeTipo = l["Nome"].asString();
  p.total = l["Total"].asDecimal();
  p.parcelas = ParcelasCompra(p.total, static_cast<int>(l["Parcela"].asInt()), hoje,
                              static_cast<int>(l["DiasPV"].asInt()), static_cast<int>(l["DiasDV"].asInt()));
  // Only an exact "NAO" turns the dialog off; any other value asks for each instalment.
  p.detalha = l["PedeDetalha"].asString() != "NAO";
  return p;
}

ResultadoCompra GeraCompraDoPedido(db::Connection& c, const ChaveCompra& k, const std::vector<Parcela>& parcelas,
                                   const OpcoesCompra& opcoes, const rtl::DateTime& agora) {
  return db::RepeteNoImpasse([&] { return geraUmaVez(c, k, parcelas, opcoes, agora); });
}

}  // namespace compras
