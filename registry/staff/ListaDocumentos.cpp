/*
 * Fills and sorts tree lists whose columns hold text, numbers or dates in display form. MontaLista
 * stores the column kinds and the list's key as properties on the widget, AdicionaLinha appends
 * painted rows, and a header click goes to OrdenaPor, which reads those properties back. The sort
 * directions live outside the widgets, in a map by key, so a list built again under the same key
 * finds the directions it left. MontaLista has to come first, because DefineDirecao and OrdenaPor
 * do nothing for a column that has no stored flag.
 */
#include "registry/staff/ListaDocumentos.h"

#include <QBrush>
#include <QDateTime>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "screens/TelaComum.h"

namespace equipe {

namespace {

std::map<std::string, std::vector<bool>>& direcoes() {
  static std::map<std::string, std::vector<bool>> d;
  return d;
}

std::string chaveDe(const QTreeWidget* l) { return l->property("chaveOrdem").toString().toStdString(); }

std::vector<Comparacao> tiposDe(const QTreeWidget* l) {
  std::vector<Comparacao> t;
  for (const auto& v : l->property("tiposOrdem").toList()) t.push_back(static_cast<Comparacao>(v.toInt()));
  return t;
}

// A masked amount ("1.234,56") or a plain number; nothing when it does not read.
std::optional<double> numero(const QString& s) {
  // The dots go first as thousand separators, then the comma becomes the decimal point: "1.234,56"
  // turns into "1234.56".
  QString t = s.trimmed();
  t.remove('.');
  t.replace(',', '.');
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (ok) return v;
  return std::nullopt;
}

std::optional<QDateTime> data(const QString& s) {
  for (const char* f : {"dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss"}) {
    const auto d = QDateTime::fromString(s.trimmed(), f);
    if (d.isValid()) return d;
  }
  return std::nullopt;
}

// <0, 0, >0 in the column's natural ascending order.
int compara(Comparacao tipo, const QString& a, const QString& b) {
  switch (tipo) {
    case Comparacao::Texto:
      return QString::localeAwareCompare(a, b);
    case Comparacao::Numero: {
      const auto x = numero(a), y = numero(b);
      // Two unreadable cells tie; a single unreadable one counts as 0.
      if (!x && !y) return 0;
      const double vx = x.value_or(0), vy = y.value_or(0);
      return vx < vy ? -1 : vx > vy ? 1 : 0;
    }
    case Comparacao::Data: {
      const auto x = data(a), y = data(b);
      if (!x && !y) return 0;
      const QDateTime vx = x.value_or(QDateTime()), vy = y.value_or(QDateTime());
      return vx < vy ? -1 : vx > vy ? 1 : 0;
    }
  }
  return 0;
}

}  // namespace

void MontaLista(QTreeWidget* lista, const std::vector<std::pair<QString, int>>& colunas,
                std::vector<Comparacao> tipos, const std::string& chave) {
  QStringList titulos;
  for (const auto& c : colunas) titulos << c.first;
  lista->setColumnCount(static_cast<int>(colunas.size()));
  lista->setHeaderLabels(titulos);
  std::vector<int> larguras;
  for (const auto& c : colunas) larguras.push_back(c.second);
  acesso::LargurasColunas(lista, larguras);
  lista->setRootIsDecorated(false);
  lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  QVariantList t;
  for (auto k : tipos) t << static_cast<int>(k);
  lista->setProperty("tiposOrdem", t);
  lista->setProperty("chaveOrdem", QString::fromStdString(chave));
  auto& d = direcoes()[chave];
  // Flags from an earlier list with this key survive the resize; new columns start clear.
  d.resize(colunas.size(), false);
  lista->header()->setSectionsClickable(true);
  // Each call adds a connection, so a widget goes through here once; a second call would sort and
  // flip twice per click.
  QObject::connect(lista->header(), &QHeaderView::sectionClicked, lista, [lista](int c) { OrdenaPor(lista, c); });
}

void AdicionaLinha(QTreeWidget* lista, const QStringList& celulas) {
  auto* item = new QTreeWidgetItem(lista, celulas);
  for (int i = 0; i < lista->columnCount(); ++i) item->setBackground(i, QBrush(QColor(0xFF, 0xFF, 0xE1)));
}

void DefineDirecao(QTreeWidget* lista, int coluna, bool invertida) {
  auto& d = direcoes()[chaveDe(lista)];
  if (coluna >= 0 && coluna < static_cast<int>(d.size())) d[coluna] = invertida;
}

void OrdenaPor(QTreeWidget* lista, int coluna) {
  auto& d = direcoes()[chaveDe(lista)];
  const auto tipos = tiposDe(lista);
  if (coluna < 0 || coluna >= static_cast<int>(d.size()) || coluna >= static_cast<int>(tipos.size())) return;
  const Comparacao tipo = tipos[coluna];
  // Numbers run from the largest while the flag is clear.
  const bool descendente = (tipo == Comparacao::Numero) != d[coluna];
  // Taking the items out passes their ownership to this method until addTopLevelItem gives it
  // back; the stable sort keeps equal rows in their previous order.
  std::vector<QTreeWidgetItem*> itens;
  while (lista->topLevelItemCount() > 0) itens.push_back(lista->takeTopLevelItem(0));
  std::stable_sort(itens.begin(), itens.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    const int r = compara(tipo, a->text(coluna), b->text(coluna));
    return descendente ? r > 0 : r < 0;
  });
  for (auto* i : itens) lista->addTopLevelItem(i);
  // Flipped after the sort, so the next click on this column runs the other way.
  d[coluna] = !d[coluna];
}

}  // namespace equipe
