#include "screens/TelaConsulta.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QHash>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "platform/ui/screens.h"

void LinhasConsulta::preenche(QStringList titulos, std::vector<Linha> linhas) {
  beginResetModel();
  titulos_ = std::move(titulos);
  linhas_ = std::move(linhas);
  endResetModel();
}

void LinhasConsulta::trocaLinhas(std::vector<Linha> linhas) {
  // Rows out and in rather than a reset, which would give the header its default widths.
  if (!linhas_.empty()) {
    beginRemoveRows({}, 0, rowCount() - 1);
    linhas_.clear();
    endRemoveRows();
  }
  if (!linhas.empty()) {
    beginInsertRows({}, 0, static_cast<int>(linhas.size()) - 1);
    linhas_ = std::move(linhas);
    endInsertRows();
  }
}

QString LinhasConsulta::texto(int linha, int coluna) const {
  if (linha < 0 || linha >= rowCount() || coluna < 0) return {};
  const QStringList& t = linhas_[static_cast<std::size_t>(linha)].textos;
  return coluna < t.size() ? t[coluna] : QString();
}

QBrush LinhasConsulta::fundo(int linha) const {
  return linha < 0 || linha >= rowCount() ? QBrush() : linhas_[static_cast<std::size_t>(linha)].fundo;
}

int LinhasConsulta::rowCount(const QModelIndex& pai) const {
  return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

int LinhasConsulta::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : titulos_.size(); }

QVariant LinhasConsulta::data(const QModelIndex& i, int papel) const {
  if (!i.isValid()) return {};
  if (papel == Qt::DisplayRole) return texto(i.row(), i.column());
  if (papel == Qt::BackgroundRole) {
    const QBrush b = fundo(i.row());
    if (b.style() != Qt::NoBrush) return b;
  }
  return {};
}

QVariant LinhasConsulta::headerData(int secao, Qt::Orientation o, int papel) const {
  if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < titulos_.size()) return titulos_[secao];
  return QAbstractTableModel::headerData(secao, o, papel);
}

Qt::ItemFlags LinhasConsulta::flags(const QModelIndex& i) const {
  return i.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

namespace {

// The lookup's grid. A column's width for its values is the delegate's width for the
// value drawn widest, measured by the grid's font: the same width the view finds by asking
// the delegate for every row, without laying out each of them. Shaping every text is most
// of a lookup's cost, so a text of Latin-1 letters is first estimated as the sum of its
// letters' advances; only the few estimated widest are shaped, and the column never ends
// narrower than the widest estimate (an estimate leaves out kerning, which narrows text).
class GradeConsulta : public QTableView {
 public:
  using QTableView::QTableView;
  int sizeHintForColumn(int coluna) const override {
    const QAbstractItemModel* m = model();
    if (!m || coluna < 0 || coluna >= m->columnCount()) return -1;
    const QFontMetrics fm(font());
    if (!fonteAvancos_ || *fonteAvancos_ != font()) {
      fonteAvancos_ = font();
      for (int ch = 0; ch < 256; ++ch) avancos_[static_cast<std::size_t>(ch)] = ch < 32 ? -1 : fm.horizontalAdvance(QChar(ch));
    }
    constexpr std::size_t kMedidos = 4;
    std::vector<std::pair<int, int>> candidatos;  // estimated width, row; widest first
    int estimativaMaior = -1;
    for (int r = 0; r < m->rowCount(); ++r) {
      if (isRowHidden(r)) continue;
      const QString texto = m->index(r, coluna).data().toString();
      const int w = estima(fm, texto);
      estimativaMaior = std::max(estimativaMaior, w);
      if (candidatos.size() == kMedidos && w <= candidatos.back().first) continue;
      const auto onde = std::find_if(candidatos.begin(), candidatos.end(), [w](const auto& c) { return w > c.first; });
      candidatos.insert(onde, {w, r});
      if (candidatos.size() > kMedidos) candidatos.pop_back();
    }
    if (candidatos.empty()) return -1;
    int maior = -1, largura = -1;
    for (const auto& [estimada, r] : candidatos) {
      const int w = fm.horizontalAdvance(m->index(r, coluna).data().toString());
      if (w > largura) {
        largura = w;
        maior = r;
      }
    }
    const QModelIndex i = m->index(maior, coluna);
    QStyleOptionViewItem opcao;
    initViewItemOption(&opcao);
    const int dica = itemDelegateForIndex(i)->sizeHint(opcao, i).width() + std::max(0, estimativaMaior - largura);
    return showGrid() ? dica + 1 : dica;
  }

 private:
  int estima(const QFontMetrics& fm, const QString& texto) const {
    int w = 0;
    for (const QChar ch : texto) {
      const int a = ch.unicode() < 256 ? avancos_[ch.unicode()] : -1;
      if (a < 0) return fm.horizontalAdvance(texto);
      w += a;
    }
    return w;
  }
  mutable std::optional<QFont> fonteAvancos_;  // the font the advances were read in
  mutable std::array<int, 256> avancos_{};
};

// The lookup grid's header. The view asks for the header's size at almost every change
// (rows in and out, a column resized, the window laid out) and Qt measures every caption
// again each time, shaping its text: each caption is measured once here, again only when
// the header's font or style changes. The lookups' model gives its captions no font, icon
// or size of their own, so the text decides the size.
class CabecalhoConsulta : public QHeaderView {
 public:
  using QHeaderView::QHeaderView;

 protected:
  QSize sectionSizeFromContents(int secao) const override {
    if (!model() || isSortIndicatorShown()) return QHeaderView::sectionSizeFromContents(secao);
    const QString texto = model()->headerData(secao, orientation()).toString();
    if (const auto i = medidas_.constFind(texto); i != medidas_.cend()) return *i;
    const QSize s = QHeaderView::sectionSizeFromContents(secao);
    medidas_.insert(texto, s);
    return s;
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) medidas_.clear();
    QHeaderView::changeEvent(e);
  }

 private:
  mutable QHash<QString, QSize> medidas_;
};

}  // namespace

ConsultaPadrao::ConsultaPadrao(db::Connection& conn, const Modelo& m, QWidget* parent)
    : QDialog(parent), conn_(conn), cadastro_(m.cadastro) {
  setObjectName(m.objeto);
  setWindowTitle(m.titulo);
  setAttribute(Qt::WA_DeleteOnClose);
  resize(m.largura, m.altura);
  ComboBoxCampos = new QComboBox(this);
  ComboBoxCampos->setObjectName("ComboBoxCampos");
  ComboBoxCampos->addItems(m.campos);
  EditCriterioRapido = acesso::EditMaiusculo(this, "EditCriterioRapido", m.tamanhoCriterio);
  LabelRegistros = new QLabel("Registros encontrados.", this);
  LabelRegistros->setObjectName("LabelRegistros");
  DBGrid1 = new GradeConsulta(this);
  DBGrid1->setObjectName("DBGrid1");
  {
    // As the grid's own header is set up.
    auto* cabecalho = new CabecalhoConsulta(Qt::Horizontal, DBGrid1);
    cabecalho->setSectionsClickable(true);
    cabecalho->setHighlightSections(true);
    DBGrid1->setHorizontalHeader(cabecalho);
  }
  Linhas = new LinhasConsulta(DBGrid1);
  DBGrid1->setModel(Linhas);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->hide();
  Bt2 = new QPushButton("Confirma", this);
  Bt2->setObjectName("Bt2");
  BitBtn1 = new QPushButton("&Sair", this);
  BitBtn1->setObjectName("BitBtn1");
  for (auto* b : {Bt2, BitBtn1}) b->setAutoDefault(false);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(m.intervalo);
}

void ConsultaPadrao::trocaLinhas(const std::function<void()>& poe) {
  DBGrid1->setUpdatesEnabled(false);
  mostrando_ = true;
  poe();
  if (Linhas->rowCount() > 0) DBGrid1->selectRow(0);
  mostrando_ = false;
  DBGrid1->setUpdatesEnabled(true);
}

void ConsultaPadrao::mostraLinhas(QStringList titulos, std::vector<LinhasConsulta::Linha> linhas, int descricao,
                                  std::initializer_list<int> ocultas) {
  trocaLinhas([&] {
    Linhas->preenche(std::move(titulos), std::move(linhas));
    for (const int c : ocultas) DBGrid1->setColumnHidden(c, true);
    acesso::AjustaColunas(DBGrid1, descricao);
  });
  if (isVisible()) alargaParaColunas();
}

void ConsultaPadrao::colunasFixas(const std::vector<Coluna>& colunas, int descricao) {
  QStringList titulos;
  for (const auto& c : colunas) titulos << c.titulo;
  Linhas->preenche(std::move(titulos), {});
  const QHeaderView* h = DBGrid1->horizontalHeader();
  const QFontMetrics fm(DBGrid1->font());
  // The item delegate's margins around a text, and the grid line.
  const int margens = 2 * (DBGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DBGrid1) + 1) +
                      (DBGrid1->showGrid() ? 1 : 0);
  std::vector<int> larguras;
  for (int i = 0; i < static_cast<int>(colunas.size()); ++i) {
    const auto& c = colunas[static_cast<std::size_t>(i)];
    int w = std::max(c.largura, h->sectionSizeHint(i));
    if (!c.amostra.isEmpty()) w = std::max(w, fm.horizontalAdvance(c.amostra) + margens);
    larguras.push_back(w);
  }
  acesso::LargurasColunas(DBGrid1, larguras, descricao);
}

void ConsultaPadrao::mostraLinhas(std::vector<LinhasConsulta::Linha> linhas) {
  trocaLinhas([&] { Linhas->trocaLinhas(std::move(linhas)); });
}

void ConsultaPadrao::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  alargaParaColunas();
}

void ConsultaPadrao::alargaParaColunas() {
  // The free column takes what the others leave, never less than its texts: the header
  // is longer than the viewport by what the window lacks.
  const int falta = DBGrid1->horizontalHeader()->length() - DBGrid1->viewport()->width();
  const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
  if (falta <= 0 || !tela) return;
  const QRect livre = tela->availableGeometry();
  const QRect moldura = frameGeometry();
  const int extra = moldura.width() - width();  // the window manager's frame
  const int largura = std::min(width() + falta, livre.width() - extra);
  if (largura <= width()) return;
  const int centro = parentWidget() ? parentWidget()->window()->frameGeometry().center().x() : moldura.center().x();
  const int esquerda = std::clamp(centro - (largura + extra) / 2, livre.left(), livre.right() + 1 - largura - extra);
  setGeometry(esquerda + (geometry().x() - moldura.x()), geometry().y(), largura, height());
}

void ConsultaPadrao::aoMudarLinha(std::function<void()> f) {
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, f = std::move(f)](const QModelIndex& atual, const QModelIndex& anterior) {
            if (!mostrando_ && atual.row() != anterior.row()) f();
          });
}

int ConsultaPadrao::linhaAtual() const {
  const QModelIndex i = DBGrid1->currentIndex();
  return i.isValid() ? i.row() : -1;
}

std::int64_t ConsultaPadrao::atual() const { return Linhas->texto(linhaAtual(), 0).toLongLong(); }

bool ConsultaPadrao::teclaPadrao(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      BitBtn1->click();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (focusWidget() != EditCriterioRapido || Linhas->rowCount() == 0) return false;
      DBGrid1->selectRow(
          std::clamp(linhaAtual() + (e->key() == Qt::Key_Down ? 1 : -1), 0, Linhas->rowCount() - 1));
      DBGrid1->setFocus();
      return true;
    case Qt::Key_F3:
      if (VerificaPermissao(conn_, "Botao Visualizar", cadastro_)) {
        if (auto* w = qobject_cast<QDialog*>(ui::createScreen(cadastro_, this))) w->exec();
        AtualizaConsulta();
      }
      return true;
    default:
      return false;
  }
}

namespace acesso {

void LigaTrocaDeCampo(QComboBox* campos, QComboBox* pessoa, QLineEdit* filtro, int semBusca,
                      std::function<void()> consulta) {
  const auto troca = [campos, filtro, semBusca, consulta = std::move(consulta)] {
    {
      const QSignalBlocker b(filtro);
      filtro->clear();
    }
    filtro->setFocus();
    if (campos->currentIndex() != semBusca) consulta();
  };
  QObject::connect(campos, &QComboBox::currentIndexChanged, filtro, troca);
  QObject::connect(pessoa, &QComboBox::currentIndexChanged, filtro, troca);
}

void PiscaContagem(QLabel* contagem, QPushButton* confirma, const QAbstractItemModel* grade, bool aguardando) {
  contagem->setVisible(!contagem->isVisible());
  if (aguardando) confirma->setVisible(grade->rowCount() > 0);
}

}  // namespace acesso
