#pragma once
// The report lists of the staff registries' edit pages (the latest documents or items,
// the goal panel): columns with their comparison kind, rows painted on the tooltip
// colour, and the sort on a click on a column title, each column with its own direction
// that lasts for the whole run of the program.
#include <QStringList>
#include <string>
#include <vector>

class QTreeWidget;

namespace equipe {

enum class Comparacao { Texto, Numero, Data };

// Sets the columns (title and width, 0 for the default) and their kinds; `chave` names
// the list's direction flags ("TF_Vend.ListViewItems").
void MontaLista(QTreeWidget* lista, const std::vector<std::pair<QString, int>>& colunas,
                std::vector<Comparacao> tipos, const std::string& chave);
void AdicionaLinha(QTreeWidget* lista, const QStringList& celulas);
// Sorts by `coluna` with its kind (text ascending, dates ascending, numbers descending
// while the flag is clear; reversed while it is set), then flips the column's flag.
void OrdenaPor(QTreeWidget* lista, int coluna);
// Sets the flag of `coluna` (the lists filled by a screen open newest first).
void DefineDirecao(QTreeWidget* lista, int coluna, bool invertida);

}  // namespace equipe
