/*
 * Fills a tree list with a supplier's purchases and complementary notes and sorts it by any of its
 * ten columns. PreencheDocumentos turns each database row into display text, and OrdenaDocumentos
 * later parses that same text back into numbers, amounts or dates, so the formats written and read
 * must agree. The sort mode and the direction flags belong to the process and not to one list, so
 * every list sorted here shares them. Column positions tie the headers, the row texts and the
 * sort's switch together.
 */
#include "registry/suppliers/DocumentosFornecedor.h"

#include <QCollator>
#include <QDate>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <vector>

#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/decimal.h"

namespace fornecedores {

namespace {

enum class Modo { Texto, Inteiro, Valor, Data };
Modo modo_ = Modo::Texto;           // the mode of the last sort, for the columns without one
// False keeps the natural order of the mode: text ascending, numbers and amounts largest first,
// dates oldest first. True reverses it.
std::array<bool, 10> inverso_{};    // one direction flag per column, for the run

QString str(const std::string& s) { return QString::fromStdString(s); }

QString data(const db::Field& f) {
  if (f.isNull()) return {};
  const auto d = f.asDate();
  return QDate(d.year, d.month, d.day).toString("dd/MM/yyyy");
}

// A value that does not parse as a plain decimal is shown as 0,00.
QString valor(const db::Field& f) {
  const auto d = rtl::Decimal::parsePlain(f.asString());
  return str(d ? d->display(2) : std::string("0,00"));
}

// Whether the connected database has every table (an older one may lack some).
bool tem(db::Connection& c, std::initializer_list<const char*> tabelas) {
  for (const char* t : tabelas)
    if (!schema::tableExists(c, t)) return false;
  return true;
}

// Empty text, text with letters such as "12A" and numbers too large for 64 bits all count as 0, so
// they sort together.
std::int64_t inteiro(const QString& s) {
  bool ok = false;
  const auto n = s.toLongLong(&ok);
  return ok ? n : 0;
}

std::int64_t montante(const QString& s) {
  const auto d = rtl::Decimal::parseDisplay(s.toStdString());
  return d ? d->raw() : 0;
}

// A blank or malformed date gets a fixed early day, so those rows stay together and come before
// later dates in ascending order.
QDate dia(const QString& s) {
  const QDate d = QDate::fromString(s, "dd/MM/yyyy");
  return d.isValid() ? d : QDate(1899, 12, 30);
}

}  // namespace

QStringList ColunasDocumentos() {
  return {"Origem", "Comprador - Vendedor", "Tipo Pagamento - Natureza da Operação", "Parcela", "Data", "Doc.",
          "Numero", "Total", "Doc.", "Num. Fiscal"};
}

void PreencheDocumentos(db::Connection& c, std::int64_t fornecedor, QTreeWidget* lista) {
  // The joins are inner: a purchase whose buyer or payment type has no matching row is not listed.
  // The limit applies after the ordering, so it keeps the 50 newest. Rows are appended to what the
  // list already holds.
  if (tem(c, {"tcompras", "tcomp", "ttipopagamento"}))
    for (const auto& l : c.query(
             "Select tcompras.Documento,tcompras.Numero,tcompras.Data,tcompras.Total,tcompras.Parcela,"
             "tcompras.DocFiscal,tcompras.NumFiscal,tcomp.Nome AS Comprador,ttipopagamento.Nome AS TipoPagamento"
             " From tcompras,tcomp,ttipopagamento,tforn Where tcompras.Fornecedor=:pForn And tforn.Controle=:pForn"
             " And tcomp.Controle=tcompras.Comprador And ttipopagamento.Controle=tcompras.TipoCompra"
             " Order By tcompras.Data DESC,tcompras.Numero DESC LIMIT 50",
             {{"pForn", fornecedor}}))
      lista->addTopLevelItem(new QTreeWidgetItem(
          QStringList{"COMPRA", str(l["Comprador"].asString()), str(l["TipoPagamento"].asString()),
                      str(l["Parcela"].asString()), data(l["Data"]), str(l["Documento"].asString()),
                      str(l["Numero"].asString()), valor(l["Total"]), str(l["DocFiscal"].asString()),
                      str(l["NumFiscal"].asString())}));
  if (tem(c, {"tcompl", "tvend", "tnaturezaoperacao"}))
    for (const auto& l : c.query(
             "Select tcompl.Documento,tcompl.Numero,tcompl.Data,tcompl.Tipo,tcompl.Total,tcompl.DocFiscal,"
             "tcompl.NumFiscal,tvend.Nome AS Vendedor,tnaturezaoperacao.NaturezaOperacao From tcompl,tvend,"
             "tnaturezaoperacao,tforn Where tcompl.Destinatario=:pForn And tforn.Controle=:pForn"
             " And tvend.Controle=tcompl.Vendedor And tnaturezaoperacao.Controle=tcompl.NaturezaOperacao"
             " Order By tcompl.Data DESC,tcompl.Numero DESC LIMIT 50",
             {{"pForn", fornecedor}}))
      lista->addTopLevelItem(new QTreeWidgetItem(
          QStringList{"CPT. " + str(l["Tipo"].asString()), str(l["Vendedor"].asString()),
                      str(l["NaturezaOperacao"].asString()), "-", data(l["Data"]), str(l["Documento"].asString()),
                      str(l["Numero"].asString()), valor(l["Total"]), str(l["DocFiscal"].asString()),
                      str(l["NumFiscal"].asString())}));
  // Dates run oldest first by nature, so the flag is forced to true to get the newest on top. The
  // sort then flips it to false, and the next click on "Data" shows the oldest first. Other
  // columns keep the direction left by earlier clicks.
  inverso_[4] = true;
  OrdenaDocumentos(lista, 4);
  // Each column as wide as its header and texts.
  for (int j = 0; j < lista->columnCount(); ++j) lista->resizeColumnToContents(j);
}

void OrdenaDocumentos(QTreeWidget* lista, int coluna) {
  // Keeps the index within the ten entries of inverso_.
  if (coluna < 0 || coluna >= 10) return;
  switch (coluna) {
    case 0: case 1: case 2: case 5: modo_ = Modo::Texto; break;
    case 4: modo_ = Modo::Data; break;
    case 6: case 9: modo_ = Modo::Inteiro; break;
    case 7: modo_ = Modo::Valor; break;
    default: break;  // "Parcela" and the fiscal "Doc." sort with the last mode
  }
  // Taking an item out passes its ownership to this function until it is added back below. Taking
  // always the first one preserves the current order, which decides ties in the stable sort.
  std::vector<QTreeWidgetItem*> itens;
  while (lista->topLevelItemCount() > 0) itens.push_back(lista->takeTopLevelItem(0));
  QCollator col;
  const Modo m = modo_;
  const bool inv = inverso_[coluna];
  // <0: a before b in the natural order of the mode.
  const auto compara = [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    const QString x = a->text(coluna), y = b->text(coluna);
    int r = 0;
    switch (m) {
      case Modo::Texto: r = col.compare(x, y); break;
      // Larger numbers come first: for 5 and 12, p < q gives 1, so 12 goes above 5. With the flag
      // set the sign turns and 5 goes first.
      case Modo::Inteiro: { const auto p = inteiro(x), q = inteiro(y); r = p > q ? -1 : p < q ? 1 : 0; break; }
      case Modo::Valor: { const auto p = montante(x), q = montante(y); r = p > q ? -1 : p < q ? 1 : 0; break; }
      case Modo::Data: { const QDate p = dia(x), q = dia(y); r = p < q ? -1 : p > q ? 1 : 0; break; }
    }
    // Negating leaves 0 as it is, so equal rows keep their previous order in both directions.
    // After filling, a purchase thus stays above a note of the same date.
    return inv ? -r : r;
  };
  std::stable_sort(itens.begin(), itens.end(), [&](auto* a, auto* b) { return compara(a, b) < 0; });
  for (auto* i : itens) lista->addTopLevelItem(i);
  inverso_[coluna] = !inverso_[coluna];
}

// Call once per list: a second connection would sort twice on each click and leave the direction
// flag where it was. The list is also the connection's context object, so the captured pointer is
// not used after the list is destroyed.
void LigaOrdenacao(QTreeWidget* lista) {
  lista->header()->setSectionsClickable(true);
  QObject::connect(lista->header(), &QHeaderView::sectionClicked, lista,
                   [lista](int coluna) { OrdenaDocumentos(lista, coluna); });
}

}  // namespace fornecedores
