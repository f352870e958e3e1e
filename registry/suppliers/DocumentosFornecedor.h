#pragma once
// The supplier's latest purchases and complementary notes on its edit page (at most 50 of
// each, newest first), and the list's column sort: text, date, whole number or amount by
// column, one direction flag per column kept for the whole run.
#include <QStringList>
#include <cstdint>

class QTreeWidget;

namespace db {
class Connection;
}

namespace fornecedores {

QStringList ColunasDocumentos();
// Fills `lista` for supplier `fornecedor` and sorts it newest first. Tables this
// installation does not have yet list nothing.
void PreencheDocumentos(db::Connection& c, std::int64_t fornecedor, QTreeWidget* lista);
// Sorts `lista` by `coluna` as a click on its title does, then flips its direction.
void OrdenaDocumentos(QTreeWidget* lista, int coluna);
// A click on a column title sorts by that column.
void LigaOrdenacao(QTreeWidget* lista);

}  // namespace fornecedores
