/*
 * Builds the printable document of a single purchase or order. The document code picks the pair of
 * tables, one query reads the header and another the items, and the bands are then laid out:
 * title, column heading, one detail line per item, and a summary with the amounts. The item rows
 * are shared with a callback that the report calls for each record, so they are read before the
 * layout begins. A purchase also gets a line with its instalments, read from the payables.
 */
#include "finance/compras/ImpressaoCompra.h"

#include <memory>

#include "platform/db/db.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "sales/ColunasItens.h"

namespace compras {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string dinheiro(Decimal d) { return d.display(2); }
// A null date prints as blank instead of being formatted.
std::string data(const db::Field& f) {
  return f.isNull() ? std::string() : rtl::FormatDateTime(rtl::kShortDateFormat, f.asDate());
}

}  // namespace

// Finds the payables by the purchase they came from: supplier, document and number together, since
// a number alone may repeat between suppliers. Controle settles the order of instalments due on
// the same day, so reprints list them alike.
std::string LinhaParcelamento(db::Connection& c, const ChaveCompra& k) {
  const auto r = c.query("SELECT Total, Vencimento FROM tcontasp WHERE Fornecedor = :pF AND DocOrigem = :pD AND "
                         "NumOrigem = :pN ORDER BY Vencimento, Controle",
                         {{"pF", k.fornecedor}, {"pD", k.documento}, {"pN", k.numero}});
  // Returns before the heading word is added, so the caller can tell from the empty text that
  // there is nothing to print.
  if (r.empty()) return {};
  std::string linha = "Parcelamento:";
  for (const auto& p : r) linha += " [" + dinheiro(p["Total"].asDecimal()) + " para " + data(p["Vencimento"]) + "]";
  return linha;
}

report::Document ImprimeDocumentoCompra(db::Connection& c, const ChaveCompra& k, const vendas::EmpresaVenda& empresa,
                                        const rtl::DateTime& impressao) {
  // "PED" reads tped and titemped, anything else tcompras and titemcompra. The code below uses the
  // same column names for both, so a column printed here must exist in both pairs. Only these
  // fixed table names are joined into the SQL; the key values are bound.
  const bool pedido = k.documento == "PED";
  const std::string cab = pedido ? "tped" : "tcompras", itens = pedido ? "titemped" : "titemcompra";
  // The LEFT JOINs keep the header even when the supplier or payment type is no longer registered.
  // Their names get aliases so they can't be confused with columns that h.* brings in.
  const auto d = c.query("SELECT h.*, f.Nome AS NomeFornecedor, t.Nome AS NomeTipo FROM " + cab +
                             " h LEFT JOIN tforn f ON f.Controle = h.Fornecedor LEFT JOIN ttipopagamento t ON "
                             "t.Controle = h.TipoCompra WHERE h.Documento = :pD AND h.Numero = :pN AND h.Fornecedor = :pF",
                         {{"pD", k.documento}, {"pN", k.numero}, {"pF", k.fornecedor}});
  if (d.empty()) return {};
  // Refers to a row inside d, so d has to live until the last amount has been written.
  const auto& h = d[0];
  // Held by shared_ptr because the callback below keeps its own copy of the pointer; the rows then
  // last as long as the callback does.
  auto linhas = std::make_shared<db::Result>(c.query(
      "SELECT Produto, Obs, PrecoCusto, Quantidade, VlrDesconto, Total FROM " + itens +
          " WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF ORDER BY Controle",
      {{"pD", k.documento}, {"pN", k.numero}, {"pF", k.fornecedor}}));

  report::Report r;
  r.page = report::PageSetup::a4();
  r.title = q((pedido ? "Pedido " : "Compra ") + k.numero);
  // The title is laid out in two blocks over a width of 190: the company in the first 130, the
  // heading and dates in the remaining 60. The two full-width lines start at 18, below both.
  auto& t = r.band(report::BandKind::Title, 40);
  t.addLabel({0, 0, 130, 6}, q(empresa.empresa), 12, true);
  t.addLabel({0, 6, 130, 4}, q(empresa.linhaEndereco()));
  t.addLabel({0, 10, 130, 4}, q(empresa.linhaCidade()));
  t.addLabel({130, 0, 60, 5}, pedido ? "Listagem da Nota do Pedido" : "Listagem da Nota de Compra", 10, true,
             Qt::AlignRight | Qt::AlignVCenter);
  t.addLabel({130, 6, 60, 4}, q("Doc: " + data(h["Data"])), 8, false, Qt::AlignRight | Qt::AlignVCenter);
  t.addLabel({130, 10, 60, 4}, q("Imp: " + rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", impressao)), 8, false,
             Qt::AlignRight | Qt::AlignVCenter);
  t.addLabel({0, 18, 190, 5},
             q("Doc: " + h["Documento"].asString() + "   Núm: " + h["Numero"].asString() +
               "   Tipo de pagamento: " + h["NomeTipo"].asString() + "   Parcela: " + h["Parcela"].asString()));
  t.addLabel({0, 24, 190, 5},
             q("Doc. Fiscal: " + h["DocFiscal"].asString() + "   Núm. Fiscal: " + h["NumFiscal"].asString() +
               "   Fornecedor: " + h["NomeFornecedor"].asString()));

  auto& colunas = r.main.band(report::BandKind::ColumnHeader, 10.5);
  colunas.addPageNumber({150, 0, 40, 4.5}, QString::fromUtf8("Pág. %1"));
  auto& det = r.main.band(report::BandKind::Detail, 4.5);
  const auto campos = vendas::MontaColunasItens(colunas, 4.5, det, 4.5,
                                                {"Controle", "Produto", QString::fromUtf8("Preço"), "Quant.", "Desc.",
                                                 "Total"},
                                                {false, false, true, true, true, true}, 8)
                          .valores;
  // Records are counted from 1 and the rows from 0, hence n - 1. With three items, n = 4 returns
  // false and ends the detail lines; without items the first call already does.
  r.main.onDataRecord = [linhas, campos](int n) {
    if (n > static_cast<int>(linhas->size())) return false;
    const auto& i = (*linhas)[static_cast<std::size_t>(n - 1)];
    // Amounts are printed with two decimals, but the quantity in its shortest form, so fractions
    // are not cut to two places.
    const std::string v[] = {i["Produto"].asString(), i["Obs"].asString(), dinheiro(i["PrecoCusto"].asDecimal()),
                             i["Quantidade"].asDecimal().shortest(), dinheiro(i["VlrDesconto"].asDecimal()),
                             dinheiro(i["Total"].asDecimal())};
    for (std::size_t j = 0; j < 6; ++j) campos[j]->text = q(v[j]);
    return true;
  };

  auto& s = r.band(report::BandKind::Summary, 40);
  s.addMemo({0, 0, 125, 12}, q(h["Obs"].asString()));
  // Orders skip the query for payables altogether, and a purchase without instalments gets no
  // empty memo.
  if (!pedido)
    if (const std::string parc = LinhaParcelamento(c, k); !parc.empty()) s.addMemo({0, 13, 125, 8}, q(parc));
  // Each pair is a printed label and the header column it shows. The amounts are printed as
  // stored, not added up again here.
  const std::pair<const char*, const char*> somas[] = {{"Sub. Total.:", "Valor"}, {"Desconto.:", "Desconto"},
                                                       {"Frete.:", "Frete"},      {"Outros.:", "Outros"},
                                                       {"IPI.:", "IPI"},          {"ICMS ST.:", "ST"},
                                                       {"Total:", "Total"}};
  // Seven lines of 4.5 take 31.5 of the band's height of 40, so one more line still fits (36) and
  // a second would not (40.5).
  double y = 0;
  for (const auto& [rotulo, campo] : somas) {
    s.addLabel({130, y, 30, 4.5}, rotulo, 8, false, Qt::AlignRight | Qt::AlignVCenter);
    s.addLabel({160, y, 30, 4.5}, q(dinheiro(h[campo].asDecimal())), 8, false, Qt::AlignRight | Qt::AlignVCenter);
    y += 4.5;
  }
  // Comes last because the bands and the record callback must be in place before the report is
  // prepared.
  return r.prepare();
}

}  // namespace compras
