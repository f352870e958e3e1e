#include "registry/products/MovimentoProduto.h"

#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/decimal.h"

using rtl::Decimal;

namespace produtos {

namespace {

std::string dinheiro(const db::Field& v) {
  if (v.isNull()) return {};
  const auto d = Decimal::parsePlain(v.asString());
  return d ? d->display(2) : v.asString();
}

std::string quantidade(const db::Field& v) {
  if (v.isNull()) return {};
  const auto d = Decimal::parsePlain(v.asString());
  if (!d) return v.asString();
  std::string t = d->edit(4);
  // "1,5000" -> "1,5", "3,0000" -> "3"
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == ',') t.pop_back();
  return t;
}

std::string data(const db::Field& v) {
  if (v.isNull() || v.asString().empty()) return {};
  return rtl::DateToStr(rtl::parseIsoDate(v.asString()));
}

// Whether the connected database has every column (an older one may lack a table).
bool declarada(db::Connection& c, std::initializer_list<std::pair<const char*, const char*>> colunas) {
  for (const auto& [t, col] : colunas)
    if (!schema::columnExists(c, t, col)) return false;
  return true;
}

// Sales: the item's own date, unit price, quantity and total, with the sale's customer,
// plate and vehicle. Items meet their sale on kind and number: another kind's document
// with the same number is not this sale.
void vendas(db::Connection& c, std::int64_t produto, std::vector<Movimento>& m) {
  if (!declarada(c, {{"titemvenda", "NumMaterial"}, {"tvenda", "Cliente"}, {"tcli", "Nome"}})) return;
  const auto r = c.query(
      "SELECT tcli.Nome, titemvenda.Documento, titemvenda.Numero, titemvenda.Data, titemvenda.Custo,"
      " titemvenda.Quantidade, titemvenda.Total, tvenda.Placa, tvenda.Veiculo FROM titemvenda"
      " LEFT JOIN tvenda ON tvenda.Documento = titemvenda.Documento AND tvenda.Numero = titemvenda.Numero"
      " LEFT JOIN tcli ON tcli.Controle = tvenda.Cliente WHERE titemvenda.NumMaterial = :pP"
      " ORDER BY titemvenda.Data DESC, titemvenda.Numero DESC LIMIT " +
          std::to_string(kLimiteMovimento),
      {{"pP", produto}});
  for (const auto& l : r)
    m.push_back({"VENDA", l["Nome"].asString(), l["Documento"].asString(), l["Numero"].asString(), data(l["Data"]),
                 dinheiro(l["Custo"]), quantidade(l["Quantidade"]), dinheiro(l["Total"]), l["Placa"].asString(),
                 l["Veiculo"].asString()});
}

std::string limite() { return " LIMIT " + std::to_string(kLimiteMovimento); }

// Purchases: the item's unit cost, quantity and total with the purchase's supplier.
void compras(db::Connection& c, std::int64_t produto, std::vector<Movimento>& m) {
  if (!declarada(c, {{"titemcompra", "Produto"}, {"tforn", "Nome"}})) return;
  const auto r = c.query(
      "SELECT tforn.Nome, titemcompra.Documento, titemcompra.Numero, titemcompra.Data, titemcompra.PrecoCusto,"
      " titemcompra.Quantidade, titemcompra.Total FROM titemcompra"
      " LEFT JOIN tforn ON tforn.Controle = titemcompra.Fornecedor WHERE titemcompra.Produto = :pP"
      " ORDER BY titemcompra.Data DESC, titemcompra.Numero DESC" +
          limite(),
      {{"pP", produto}});
  for (const auto& l : r)
    m.push_back({"COMPRA", l["Nome"].asString(), l["Documento"].asString(), l["Numero"].asString(), data(l["Data"]),
                 dinheiro(l["PrecoCusto"]), quantidade(l["Quantidade"]), dinheiro(l["Total"]), "", ""});
}

// What the last two columns say of a complementary note shared with a branch.
std::pair<std::string, std::string> situacaoCompartilhada(const std::string& compartilhada) {
  if (compartilhada == "AA") return {"Atenção:", "Status aguardando aceite quantidade não incrementada."};
  if (compartilhada == "AE") return {"Atenção:", "Status aguardando envio do lancamento para filial."};
  if (compartilhada == "AF") return {"Atenção:", "Status aguardando envio do arquivo fiscal para filial."};
  return {};
}

// Complementary notes, outgoing or incoming, with the recipient (or sender) and the
// note's sharing state with a branch.
void complementares(db::Connection& c, std::int64_t produto, std::vector<Movimento>& m) {
  if (!declarada(c, {{"titemcompl", "NumMaterial"}, {"tcompl", "Compartilhada"}, {"tforn", "Nome"}})) return;
  const auto r = c.query(
      "SELECT tcompl.Tipo, tcompl.Compartilhada, tforn.Nome, titemcompl.Documento, titemcompl.Numero,"
      " titemcompl.Data, titemcompl.Custo, titemcompl.Quantidade, titemcompl.Total FROM titemcompl"
      " LEFT JOIN tcompl ON tcompl.Documento = titemcompl.Documento AND tcompl.Numero = titemcompl.Numero"
      " LEFT JOIN tforn ON tforn.Controle = tcompl.Destinatario WHERE titemcompl.NumMaterial = :pP"
      " ORDER BY titemcompl.Data DESC, titemcompl.Numero DESC" +
          limite(),
      {{"pP", produto}});
  for (const auto& l : r) {
    const auto [placa, veiculo] = situacaoCompartilhada(l["Compartilhada"].asString());
    m.push_back({"CPT. " + l["Tipo"].asString(), l["Nome"].asString(), l["Documento"].asString(),
                 l["Numero"].asString(), data(l["Data"]), dinheiro(l["Custo"]), quantidade(l["Quantidade"]),
                 dinheiro(l["Total"]), placa, veiculo});
  }
}

// Mix-ups of one wrong and one right product: coming back in ("ENTRADA") on the product
// that was wrongly handed over, going out ("SAIDA") on the right one.
void inversoes(db::Connection& c, std::int64_t produto, std::vector<Movimento>& m) {
  if (!declarada(c, {{"tinversao", "NumMaterialCerto"}, {"tvend", "Nome"}})) return;
  const auto r = c.query(
      "SELECT tvend.Nome, tinversao.Documento, tinversao.Numero, tinversao.Emissao, tinversao.Quantidade,"
      " tinversao.Total, tinversao.NumMaterialErrado FROM tinversao"
      " LEFT JOIN tvend ON tvend.Controle = tinversao.Vendedor"
      " WHERE tinversao.NumMaterialErrado = :pP OR tinversao.NumMaterialCerto = :pP"
      " ORDER BY tinversao.Emissao DESC, tinversao.Numero DESC" +
          limite(),
      {{"pP", produto}});
  for (const auto& l : r) {
    const bool errado = !l["NumMaterialErrado"].isNull() && l["NumMaterialErrado"].asInt() == produto;
    m.push_back({errado ? "INV. ENTRADA" : "INV. SAIDA", l["Nome"].asString(), l["Documento"].asString(),
                 l["Numero"].asString(), data(l["Emissao"]), "", quantidade(l["Quantidade"]), dinheiro(l["Total"]),
                 "", ""});
  }
}

// Mix-ups of one wrong product for several right ones: the document on the wrong product
// (its price as the items recorded it and the quantity of all its items), and each item on
// its right product with the item's price and difference.
void inversoesEspeciais(db::Connection& c, std::int64_t produto, std::vector<Movimento>& m) {
  if (!declarada(c, {{"tinv", "NumMaterialErrado"}, {"titeminv", "VendaErrado"}, {"tvend", "Nome"}})) return;
  const auto docs = c.query(
      "SELECT tvend.Nome, tinv.Documento, tinv.Numero, tinv.Emissao, tinv.Total,"
      " (SELECT i.VendaErrado FROM titeminv i WHERE i.Numero = tinv.Numero ORDER BY i.NumItem LIMIT 1) AS VendaErrado,"
      " (SELECT SUM(i.Quantidade) FROM titeminv i WHERE i.Numero = tinv.Numero) AS Qtd FROM tinv"
      " LEFT JOIN tvend ON tvend.Controle = tinv.Vendedor WHERE tinv.NumMaterialErrado = :pP"
      " ORDER BY tinv.Emissao DESC, tinv.Numero DESC" +
          limite(),
      {{"pP", produto}});
  for (const auto& l : docs)
    m.push_back({"INV-E. ENTRADA", l["Nome"].asString(), l["Documento"].asString(), l["Numero"].asString(),
                 data(l["Emissao"]), dinheiro(l["VendaErrado"]), quantidade(l["Qtd"]), dinheiro(l["Total"]), "", ""});
  const auto itens = c.query(
      "SELECT tvend.Nome, titeminv.Documento, titeminv.Numero, tinv.Emissao, titeminv.Venda, titeminv.Quantidade,"
      " titeminv.Diferenca FROM titeminv LEFT JOIN tinv ON tinv.Numero = titeminv.Numero"
      " LEFT JOIN tvend ON tvend.Controle = tinv.Vendedor WHERE titeminv.NumMaterial = :pP"
      " ORDER BY titeminv.Data DESC, titeminv.Numero DESC" +
          limite(),
      {{"pP", produto}});
  for (const auto& l : itens)
    m.push_back({"INV-E. SAIDA", l["Nome"].asString(), l["Documento"].asString(), l["Numero"].asString(),
                 data(l["Emissao"]), dinheiro(l["Venda"]), quantidade(l["Quantidade"]), dinheiro(l["Diferenca"]), "",
                 ""});
}

}  // namespace

std::vector<Movimento> MovimentosProduto(db::Connection& c, std::int64_t produto) {
  std::vector<Movimento> m;
  vendas(c, produto, m);
  compras(c, produto, m);
  complementares(c, produto, m);
  inversoes(c, produto, m);
  inversoesEspeciais(c, produto, m);
  return m;
}

}  // namespace produtos
