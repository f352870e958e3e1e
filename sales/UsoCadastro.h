#pragma once
// The side list of a registry's edit page that shows how a record was used (a payment
// type's receipt lines, a cash account's cash-book entries): the columns as titled and the
// money columns shown with two decimals; and the refusal of a registry save.
#include <set>
#include <string>
#include <vector>

class QTableWidget;
class QWidget;

namespace db {
class Result;
}

namespace vendas {

// A save refused by a check: the error box's text and the field that gets the focus
// (`mensagem` empty: the box was shown already).
struct RecusaCadastro {
  std::string campo;
  std::string mensagem;
};

QTableWidget* ListaUso(QWidget* parent, const char* nome, const std::vector<std::string>& titulos);
// Fills `lista` with `r`: one row per result row, `campos` in the titles' order; the
// fields named in `dinheiro` shown as "#,###,###,##0.00", dates as dd/mm/yyyy.
void MostraUso(QTableWidget* lista, const db::Result& r, const std::vector<std::string>& campos,
               const std::set<std::string>& dinheiro);

}  // namespace vendas
