#include "registry/products/MovimentoProduto.h"

#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "registry/products/Decimal.h"

namespace produtos {

namespace {

std::string dinheiro(const db::Field& v) {
  if (v.isNull()) return {};
  const auto d = Decimal::doBanco(v.asString());
  return d ? d->mascara(2) : v.asString();
}

std::string quantidade(const db::Field& v) {
  if (v.isNull()) return {};
  const auto d = Decimal::doBanco(v.asString());
  if (!d) return v.asString();
  std::string t = d->texto(4);
  // "1,5000" -> "1,5", "3,0000" -> "3"
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == ',') t.pop_back();
  return t;
}

std::string data(const db::Field& v) {
  if (v.isNull() || v.asString().empty()) return {};
  return rtl::DateToStr(rtl::parseIsoDate(v.asString()));
}

bool declarada(std::initializer_list<std::pair<const char*, const char*>> colunas) {
  for (const auto& [t, c] : colunas)
    if (!schema::hasColumn(t, c)) return false;
  return true;
}

// Sales: the item's own date, unit price, quantity and total, with the sale's customer,
// plate and vehicle. Items meet their sale on kind and number: another kind's document
// with the same number is not this sale.
void vendas(db::Connection& c, std::int64_t produto, std::vector<Movimento>& m) {
  if (!declarada({{"titemvenda", "NumMaterial"}, {"tvenda", "Cliente"}, {"tcli", "Nome"}})) return;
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

}  // namespace

std::vector<Movimento> MovimentosProduto(db::Connection& c, std::int64_t produto) {
  std::vector<Movimento> m;
  vendas(c, produto, m);
  return m;
}

}  // namespace produtos
