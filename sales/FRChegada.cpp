/*
 * Builds the arrival sheet of one order, identified by document kind and number. The order is read
 * first, and its heading, notes and total become fixed text in the report's own bands. The items
 * are loaded into memory and fed one by one to the detail band through a callback. An order that
 * is not found still gives a document, just with no bands added.
 */
#include "sales/FRChegada.h"

#include <memory>
#include <vector>

#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "sales/Documento.h"

using rtl::Decimal;

namespace vendas {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

report::Document FichaChegada(db::Connection& c, const std::string& documento, const std::string& numero,
                              const std::string& empresa, const std::string& telefone, const rtl::DateTime& impressao) {
  // The left joins keep the order when it has no seller or mechanic; those names then print blank.
  auto h = c.query(
      "Select torc.Documento,torc.Numero,torc.Hora,torc.Data,torc.Total,torc.Km,torc.Veiculo,torc.Obs,torc.Placa,"
      "tvend.Nome AS Vendedor,tmec.Nome AS Mecanico FROM torc LEFT JOIN tvend ON torc.Vendedor=tvend.Controle "
      "LEFT JOIN tmec ON torc.Mecanico=tmec.Controle Where torc.Documento=:pD And torc.Numero=:pN",
      {{"pD", documento}, {"pN", numero}});
  report::Report r;
  r.page = report::PageSetup::a4();
  r.title = QString::fromUtf8("Ficha controle de chegada");
  if (h.empty()) return r.prepare();
  // Refers to a row inside h, so h must stay alive and unchanged until the last label is filled.
  const auto& o = h[0];
  const std::string placa = o["Placa"].asString();
  std::string anos;
  // The years are looked up only for a plate of exactly 8 characters, the length of "ABC-1234".
  // With another length, or a plate not in tveic, the text after "Ano:" stays empty.
  if (placa.size() == 8) {
    auto v = c.query("Select AnoFab,AnoMod From tveic Where Placa=:PL", {{"PL", placa}});
    if (!v.empty()) anos = v[0]["AnoFab"].asString() + "/" + v[0]["AnoMod"].asString();
  }
  auto& t = r.band(report::BandKind::Title, 30);
  t.addLabel({0, 0, 130, 6}, q(empresa), 12, true);
  t.addLabel({130, 0, 60, 6}, q("Tel: " + lib::MascaraTelefone(telefone)));
  t.addLabel({0, 7, 95, 5}, q(o["Documento"].asString() + " Nº " + o["Numero"].asString()), 11, true);
  // Carries two times: the order's own date and hour, and the moment of printing given by the
  // caller.
  t.addLabel({95, 7, 95, 5}, q("Doc: " + rtl::DateToStr(o["Data"].asDate()) + " " + o["Hora"].asString() + "  Imp: " +
                               rtl::FormatDateTime("dd/mm/yyyy hh:nn", impressao)));
  t.addLabel({0, 13, 95, 5}, q("Vendedor: " + o["Vendedor"].asString()));
  t.addLabel({95, 13, 95, 5}, q("Mec: " + o["Mecanico"].asString()));
  t.addLabel({0, 19, 95, 5}, q("Veiculo: " + o["Veiculo"].asString()));
  t.addLabel({95, 19, 95, 5}, q("Ano: " + anos));
  t.addLabel({0, 25, 95, 5}, q("Placa: " + placa), 10, true);
  t.addLabel({95, 25, 95, 5}, q("Km: " + o["Km"].asString()));

  struct Linha {
    QString v[6];
  };
  // Shared with the onDataRecord lambda, which keeps the rows alive for as long as the report
  // holds it.
  auto linhas = std::make_shared<std::vector<Linha>>();
  for (const auto& i : c.query(
           "Select NumMaterial,Produto,Quantidade,Custo,VlrDesconto,Total From titemorc Where Documento=:pD And "
           "Numero=:pN Order By NumItem",
           {{"pD", documento}, {"pN", numero}}))
    linhas->push_back({{q(i["NumMaterial"].asString()), q(i["Produto"].asString()), q(i["Quantidade"].asDecimal().edit(3)),
                        q(i["Custo"].asDecimal().display(2)), q(i["VlrDesconto"].asDecimal().display(2)), q(i["Total"].asDecimal().display(2))}});
  const double x[] = {0, 20, 120, 140, 160, 175};
  auto& cab = r.main.band(report::BandKind::ColumnHeader, 6);
  const QString cols[] = {"Controle", "Produto", "Quant.", QString::fromUtf8("Preço"), "Desc.", "Total"};
  // Column 1, the product name, is 100 wide and runs from 20 to 120; the others are 18 wide. The
  // detail labels repeat the same rule, so headings and values stay aligned.
  for (int i = 0; i < 6; ++i) cab.addLabel({x[i], 0, i == 1 ? 100.0 : 18.0, 5}, cols[i], 8, true);
  auto& det = r.main.band(report::BandKind::Detail, 5);
  std::vector<report::Label*> campos;
  for (int i = 0; i < 6; ++i) campos.push_back(&det.addLabel({x[i], 0, i == 1 ? 100.0 : 18.0, 5}, {}, 8));
  // Called with record numbers from 1, hence n - 1 as index. Returning false ends the list, which
  // happens at once for an order without items.
  r.main.onDataRecord = [linhas, campos](int n) {
    if (n > static_cast<int>(linhas->size())) return false;
    for (int i = 0; i < 6; ++i) campos[static_cast<std::size_t>(i)]->text = (*linhas)[static_cast<std::size_t>(n - 1)].v[i];
    return true;
  };
  auto& sum = r.band(report::BandKind::Summary, 30);
  sum.addMemo({0, 0, 130, 20}, q(o["Obs"].asString()));
  // The total is the one stored in the order, not a sum of the item lines printed above.
  sum.addLabel({130, 0, 60, 5}, q("Total: " + o["Total"].asDecimal().display(2)), 10, true, Qt::AlignRight | Qt::AlignVCenter);
  sum.addLabel({0, 22, 190, 6}, "ENTREGAR ESTA FICHA NO CAIXA", 12, true, Qt::AlignCenter);
  return r.prepare();
}

}  // namespace vendas
