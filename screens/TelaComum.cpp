#include "screens/TelaComum.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>

#include "platform/ui/messages.h"
#include "screens/TelaConsulta.h"

namespace acesso {

void ExecutaTela(QWidget* tela) {
  if (!tela) return;
  QPointer<QWidget> viva = tela;
  if (auto* d = qobject_cast<QDialog*>(tela)) d->exec();
  delete viva.data();
}
namespace {

class Previa : public QObject {
 public:
  Previa(QWidget* tela, std::function<bool(QKeyEvent*)> tratar)
      : QObject(tela), tela_(tela), tratar_(std::move(tratar)) {
    cobre(tela);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::ChildAdded) {
      if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) cobre(w);
    } else if (e->type() == QEvent::KeyPress) {
      // A combo's list, a context menu or a screen opened over this one are windows of
      // their own, children of a control here: their keys are theirs (Esc closes them only).
      auto* w = qobject_cast<QWidget*>(o);
      if (w && w->window() != tela_->window()) return false;
      if (tratar_(static_cast<QKeyEvent*>(e))) return true;
    }
    return false;
  }

 private:
  void cobre(QWidget* w) {
    w->installEventFilter(this);
    for (auto* c : w->findChildren<QWidget*>()) c->installEventFilter(this);
  }
  QWidget* tela_;
  std::function<bool(QKeyEvent*)> tratar_;
};

class Cores : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
      auto* w = static_cast<QWidget*>(o);
      QPalette p = w->palette();
      p.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? QColor(0xFF, 0xFF, 0xE1)
                                                              : QApplication::palette().color(QPalette::Base));
      w->setPalette(p);
    }
    return false;
  }
};

}  // namespace

void PreviaTeclas(QWidget* tela, std::function<bool(QKeyEvent*)> tratar) { new Previa(tela, std::move(tratar)); }

void DesligaCampos(QWidget* tela) {
  for (QWidget* w : tela->findChildren<QWidget*>()) {
    w->removeEventFilter(tela);
    w->disconnect(tela);
  }
}

bool TeclasPadrao(QWidget* tela, QKeyEvent* e) {
  if (e->key() == Qt::Key_F4) {
    ui::showMessage("Tecla bloqueada.", ui::Icon::Error, ui::kCaptionInfo);
    return true;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    QWidget* atual = tela->focusWidget();
    if (qobject_cast<QPlainTextEdit*>(atual)) return false;
    // A text field takes its Enter first, straight to its own handler (no filter, and not
    // passed on to the window's default button): it then reports it has finished editing
    // even when its text is unchanged, which leaving it by focus alone does not (number,
    // date and list fields do), so what a screen does on leaving a field runs.
    if (qobject_cast<QLineEdit*>(atual)) {
      QKeyEvent copia(e->type(), e->key(), e->modifiers(), e->text());
      static_cast<QObject*>(atual)->event(&copia);
      if (tela->focusWidget() != atual) return true;  // the field's own handler moved on
    }
    // The inner line edit of an editable combo box, a date or a number field follows its
    // field in the chain and hands its focus back to it: it is not the next control.
    const auto parteDoAtual = [atual](QWidget* w) {
      for (QWidget* p = w; p; p = p->focusProxy())
        if (p == atual) return true;
      return atual->isAncestorOf(w);
    };
    QWidget* proximo = atual ? atual->nextInFocusChain() : nullptr;
    while (proximo && proximo != atual &&
           (!proximo->isVisible() || !proximo->isEnabled() || !(proximo->focusPolicy() & Qt::TabFocus) ||
            !tela->isAncestorOf(proximo) || parteDoAtual(proximo)))
      proximo = proximo->nextInFocusChain();
    if (proximo) proximo->setFocus(Qt::TabFocusReason);
    return true;
  }
  return false;
}

void CoresFoco(QWidget* tela) {
  auto* c = new Cores(tela);
  for (auto* w : tela->findChildren<QWidget*>())
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
        qobject_cast<QPlainTextEdit*>(w))
      w->installEventFilter(c);
}

QLineEdit* EditLimitado(QWidget* parent, const char* nome, int max, const char* filtro) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(nome);
  e->setMaxLength(max);
  if (filtro) e->setValidator(new QRegularExpressionValidator(QRegularExpression(filtro), e));
  return e;
}

QLineEdit* EditMaiusculo(QWidget* parent, const char* nome, int max) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(nome);
  e->setMaxLength(max);
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    const QString u = t.toUpper();
    if (u != t) {
      int pos = e->cursorPosition();
      e->setText(u);
      e->setCursorPosition(pos);
    }
  });
  return e;
}

std::function<void()>& EncerraAplicacao() {
  static std::function<void()> f = [] { QCoreApplication::quit(); };
  return f;
}

}  // namespace acesso

namespace acesso {

GrupoLoginDigitado MontaLoginDigitado(QGroupBox* grupo) {
  auto* g = new QGridLayout(grupo);
  GrupoLoginDigitado l;
  l.EditLogin = EditMaiusculo(grupo, "EditLogin", 50);
  l.EditSenha = new QLineEdit(grupo);
  l.EditSenha->setObjectName("EditSenha");
  l.EditSenha->setMaxLength(50);
  l.EditSenha->setEchoMode(QLineEdit::Password);
  l.BotaoCancela = new QPushButton("Cancela [F11]", grupo);
  l.BotaoCancela->setObjectName("BotaoCancela");
  l.BotaoConfirma = new QPushButton("Confirma [F12]", grupo);
  l.BotaoConfirma->setObjectName("BotaoConfirma");
  for (auto* b : {l.BotaoCancela, l.BotaoConfirma}) b->setAutoDefault(false);
  g->addWidget(new QLabel("Usuario:", grupo), 0, 0);
  g->addWidget(l.EditLogin, 0, 1, 1, 2);
  g->addWidget(new QLabel("Senha:", grupo), 1, 0);
  g->addWidget(l.EditSenha, 1, 1, 1, 2);
  g->addWidget(l.BotaoCancela, 2, 1);
  g->addWidget(l.BotaoConfirma, 2, 2);
  return l;
}

bool TeclasLoginDigitado(const GrupoLoginDigitado& grupo, QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F11:
      grupo.BotaoCancela->click();
      return true;
    case Qt::Key_F12:
      grupo.BotaoConfirma->click();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      QWidget* atual = grupo.EditSenha->window()->focusWidget();
      if (atual == grupo.EditSenha) {
        grupo.BotaoConfirma->click();
        return true;
      }
      if (atual == grupo.BotaoConfirma || atual == grupo.BotaoCancela) {
        static_cast<QPushButton*>(atual)->click();
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

namespace {

// The free column of a grid sized by AjustaColunas, given the width left again each time
// the grid's viewport changes width: a window sized after its first search (on opening,
// maximised, resized by hand) keeps its columns filling it.
class LarguraLivre : public QObject {
 public:
  explicit LarguraLivre(QTableView* grade) : QObject(grade), grade_(grade) {
    grade->viewport()->installEventFilter(this);
  }
  static LarguraLivre* de(QTableView* grade) {
    // No meta-object of its own (findChild would take any child): looked up by type.
    for (QObject* o : grade->children())
      if (auto* l = dynamic_cast<LarguraLivre*>(o)) return l;
    return new LarguraLivre(grade);
  }
  void ajusta(int livre, int conteudo) {
    livre_ = livre;
    conteudo_ = conteudo;
    preenche();
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize && o == grade_->viewport()) preenche();
    return false;
  }

 private:
  void preenche() {
    QHeaderView* h = grade_->horizontalHeader();
    if (livre_ < 0 || livre_ >= h->count()) return;
    int outras = 0;
    for (int i = 0; i < h->count(); ++i)
      if (i != livre_ && !grade_->isColumnHidden(i)) outras += h->sectionSize(i);
    const int largura = std::max(conteudo_, grade_->viewport()->width() - outras);
    if (h->sectionSize(livre_) != largura) h->resizeSection(livre_, largura);
  }
  QTableView* grade_;
  int livre_ = -1, conteudo_ = 0;
};

}  // namespace

void AjustaColunas(QTableView* grade, int livre) {
  QHeaderView* h = grade->horizontalHeader();
  h->setStretchLastSection(false);
  grade->resizeColumnsToContents();
  if (livre < 0) livre = h->count() - 1;
  if (livre < 0 || livre >= h->count()) return;
  LarguraLivre::de(grade)->ajusta(livre, h->sectionSize(livre));
}

void AjustaColunas(QTableWidget* grade, int livre) { AjustaColunas(static_cast<QTableView*>(grade), livre); }

void LargurasColunas(QTableView* grade, const std::vector<int>& larguras, int livre) {
  QHeaderView* h = grade->horizontalHeader();
  h->setStretchLastSection(false);
  const int n = std::min(static_cast<int>(larguras.size()), h->count());
  for (int i = 0; i < n; ++i) h->resizeSection(i, larguras[static_cast<std::size_t>(i)]);
  if (livre >= 0 && livre < n) LarguraLivre::de(grade)->ajusta(livre, larguras[static_cast<std::size_t>(livre)]);
}

void LargurasColunas(QTreeWidget* lista, const std::vector<int>& larguras) {
  QHeaderView* h = lista->header();
  for (int i = 0; i < static_cast<int>(larguras.size()) && i < lista->columnCount(); ++i)
    if (larguras[static_cast<std::size_t>(i)] > 0)
      lista->setColumnWidth(i, std::max(larguras[static_cast<std::size_t>(i)], h->sectionSizeHint(i)));
}

}  // namespace acesso
