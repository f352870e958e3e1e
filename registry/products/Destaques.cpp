/*
 * Judges how long a product has stood still from its stock, group and last purchase and sale
 * dates, in memory to paint one row and as SQL to list such rows. Both ways work from the same
 * rule, built from the settings, but each spells out the 15 and 30 day limits itself, so a change
 * to them belongs in both. The caller passes today's date in.
 */
#include "registry/products/Destaques.h"

#include <cmath>

#include "lib/ConsultaCampo.h"
#include "registry/products/Configuracoes.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"

namespace produtos {
namespace {

// A null date counts as earlier than the limit, so a product with no recorded purchase passes as
// long idle.
bool antes(const rtl::Date& d, const rtl::Date& limite) { return d.isNull() || d < limite; }

}  // namespace

const std::vector<const char*> kChavesDestaque = {
    "ProdutoDestacaAmareloVendaNaoRealizada", "ProdutoDestacaVermelhoVendaNaoRealizada",
    "ProdutoPintaAmareloVendaNaoRealizada", "ProdutoPintaVermelhoVendaNaoRealizada"};

RegraDestaque RegraDestaqueDe(const Configuracoes& k) {
  const auto valor = [&](const char* chave) {
    const auto i = k.find(chave);
    return i == k.end() ? std::string() : i->second;
  };
  RegraDestaque r;
  r.gruposAmarelo = valor("ProdutoDestacaAmareloVendaNaoRealizada");
  r.gruposVermelho = valor("ProdutoDestacaVermelhoVendaNaoRealizada");
  r.pintaAmarelo = valor("ProdutoPintaAmareloVendaNaoRealizada") == "SIM";
  r.pintaVermelho = valor("ProdutoPintaVermelhoVendaNaoRealizada") == "SIM";
  return r;
}

RegraDestaque LeRegraDestaque(db::Connection& c) { return RegraDestaqueDe(LeConfiguracoes(c, kChavesDestaque)); }

// With hoje on 31 March the limits are 16 March and 1 March: a last sale on 10 March can give
// yellow, one on 20 February or none at all red. The last purchase must also lie before the limit
// of that colour.
Destaque DestaqueDe(const RegraDestaque& r, bool selAmarelo, bool selVermelho, double qtd, std::int64_t grupo,
                    const rtl::Date& compra, const rtl::Date& venda, const rtl::Date& hoje) {
  if (std::llround(qtd) <= 0 || grupo <= 0) return Destaque::Nenhum;  // the quantity rounded
  const std::string g = std::to_string(grupo);
  if (!r.gruposAmarelo.empty() &&
      (selAmarelo || (r.pintaAmarelo && lib::VerificaSeGrupoEstaNaConfiguracaoPelaString(g, r.gruposAmarelo))) &&
      antes(compra, hoje.addDays(-15)) && antes(venda, hoje.addDays(-15)) && !antes(venda, hoje.addDays(-30)))
    return Destaque::Amarelo;
  if (!r.gruposVermelho.empty() &&
      (selVermelho || (r.pintaVermelho && lib::VerificaSeGrupoEstaNaConfiguracaoPelaString(g, r.gruposVermelho))) &&
      antes(compra, hoje.addDays(-30)) && antes(venda, hoje.addDays(-30)))
    return Destaque::Vermelho;
  return Destaque::Nenhum;
}

std::string CondicaoSelecao(const RegraDestaque& r, bool amarelo, const rtl::Date& hoje, db::Params& p) {
  const std::string& lista = amarelo ? r.gruposAmarelo : r.gruposVermelho;
  std::string in;
  std::size_t ini = 0;
  // The <= lets the piece after the last comma through. A piece that is no number becomes -1 and
  // is dropped: "3,x,7" gives "3,7".
  while (ini <= lista.size()) {
    const std::size_t fim = std::min(lista.find(',', ini), lista.size());
    const std::int64_t n = rtl::StrToInt64Def(lista.substr(ini, fim - ini), -1);
    if (n >= 0) in += (in.empty() ? "" : ",") + std::to_string(n);
    ini = fim + 1;
  }
  // Returns before p is touched, so the caller gets no stray parameters.
  if (in.empty()) return {};
  p.set("pQtd", std::int64_t{0});
  p.set("pD15", hoje.addDays(-15));
  p.set("pD30", hoje.addDays(-30));
  // A NULL sale date fails these comparisons, which keeps products without a sale out of yellow;
  // red admits them explicitly.
  if (amarelo)
    return "tproduto.Qtd > :pQtd AND tproduto.Grupo IN (" + in +
           ") AND (tproduto.DataUltimaCompra IS NULL OR tproduto.DataUltimaCompra < :pD15)"
           " AND tproduto.DataUltimaVenda < :pD15 AND tproduto.DataUltimaVenda >= :pD30";
  return "tproduto.Qtd > :pQtd AND tproduto.Grupo IN (" + in +
         ") AND (tproduto.DataUltimaCompra IS NULL OR tproduto.DataUltimaCompra < :pD30)"
         " AND (tproduto.DataUltimaVenda IS NULL OR tproduto.DataUltimaVenda < :pD30)";
}

}  // namespace produtos
