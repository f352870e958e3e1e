/*
 * Shows a frameless picture of 480 by 360 in the middle of the main screen, painted in code rather
 * than loaded from a file. Closing the window deletes it, and the destructor then clears F_Inicio,
 * so code using that pointer must test it each time.
 */
#include "app/FInicio.h"

#include <QKeyEvent>

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

TF_Inicio* F_Inicio = nullptr;

namespace {

QPixmap figura() {
  QPixmap p(480, 360);
  p.fill(Qt::white);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fundo(0, 0, 0, 360);
  fundo.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
  fundo.setColorAt(1, QColor(0x12, 0x2f, 0x4a));
  g.setPen(Qt::NoPen);
  g.setBrush(fundo);
  g.drawRoundedRect(QRectF(0, 0, 480, 360), 18, 18);
  g.setPen(Qt::white);
  QFont titulo("Tahoma", 40, QFont::Bold);
  g.setFont(titulo);
  g.drawText(QRect(0, 110, 480, 80), Qt::AlignCenter, "Vorlen");
  QFont sub("Tahoma", 12);
  g.setFont(sub);
  g.drawText(QRect(0, 190, 480, 30), Qt::AlignCenter, QString::fromUtf8("Sistema de gestão"));
  g.setFont(QFont("Tahoma", 9));
  g.drawText(QRect(0, 320, 466, 24), Qt::AlignRight | Qt::AlignVCenter,
             QGuiApplication::applicationVersion());
  return p;
}

}  // namespace

TF_Inicio::TF_Inicio(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Window) {
  setObjectName("F_Inicio");
  setWindowTitle("Sobre");
  setAttribute(Qt::WA_DeleteOnClose);
  // White is the transparent colour: only the picture shows.
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(480, 360);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 480, 360);
  Image1->setPixmap(figura());
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setToolTip("Sair");
  BotaoSair->setFlat(true);
  BotaoSair->setStyleSheet("color: white; font-family: Tahoma; font-weight: bold;");
  BotaoSair->setGeometry(400, 8, 72, 24);
  // Hidden at first: as a start picture it offers no way out, and keyPressEvent accepts Esc only
  // once the button is shown.
  BotaoSair->hide();
  connect(BotaoSair, &QPushButton::clicked, this, &QWidget::close);
  // Subtracts the window's own centre from the screen's: a free area of 1920 by 1040 at the origin
  // gives 959 - 239 = 720 and 519 - 179 = 340.
  if (QScreen* tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
}

void TF_Inicio::keyPressEvent(QKeyEvent* e) {
  // As the "about" picture (its exit button shown) Esc closes it like the button.
  if (e->key() == Qt::Key_Escape && BotaoSair->isVisibleTo(this)) {
    BotaoSair->click();
    return;
  }
  QWidget::keyPressEvent(e);
}

TF_Inicio::~TF_Inicio() {
  // F_Inicio may already point to another picture, which must not be lost.
  if (F_Inicio == this) F_Inicio = nullptr;
}
