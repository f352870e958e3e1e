/*
 * Shows a laid-out document one page at a time as a picture and offers navigation, zoom, printing
 * and saving. The buttons lead to showPage and setZoom, which clamp their value and call refresh
 * to redraw the picture and update the page label and buttons. Printing goes through the print
 * function at the end, which also works without the dialog; saving leaves the choice of format to
 * the export code.
 */
#include "platform/report/preview/PreviewDialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/report/exports.h"
#include "platform/report/printer.h"
#include "platform/ui/messages.h"

namespace report {

namespace {

QPushButton* button(QWidget* parent, QHBoxLayout* bar, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  // refresh() looks the navigation buttons up by this name, so a renamed button must be renamed
  // there as well.
  b->setObjectName(QLatin1String(name));
  // Keeps Enter from pressing whichever button the dialog would otherwise treat as its default.
  b->setAutoDefault(false);
  bar->addWidget(b);
  return b;
}

}  // namespace

PreviewDialog::PreviewDialog(Document doc, QWidget* parent) : QDialog(parent), doc_(std::move(doc)) {
  setObjectName(QStringLiteral("PreviewDialog"));
  setWindowTitle(doc_.title);
  auto* top = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  top->addLayout(bar);
  connect(button(this, bar, "btnFirst", QStringLiteral("|<")), &QPushButton::clicked, this, [this] { showPage(0); });
  // May ask for page -1; showPage clamps the index, so the handlers need no range check.
  connect(button(this, bar, "btnPrior", QStringLiteral("<")), &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("lblPage"));
  bar->addWidget(pageLabel_);
  connect(button(this, bar, "btnNext", QStringLiteral(">")), &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
  connect(button(this, bar, "btnLast", QStringLiteral(">|")), &QPushButton::clicked, this,
          [this] { showPage(int(doc_.pages.size()) - 1); });
  connect(button(this, bar, "btnZoomOut", QStringLiteral("-")), &QPushButton::clicked, this, [this] { setZoom(zoom_ / 1.25); });
  connect(button(this, bar, "btnZoomIn", QStringLiteral("+")), &QPushButton::clicked, this, [this] { setZoom(zoom_ * 1.25); });
  connect(button(this, bar, "btnZoomFit", QStringLiteral("Largura")), &QPushButton::clicked, this, [this] {
    if (doc_.pages.empty()) return;
    // Width in pixels at zoom 1, on the same 96 dpi base as refresh(). A page 210 mm wide gives
    // about 794, so a viewport of 884 less 4 pixels of slack yields a zoom of about 1.11.
    const double pageWidthPx = doc_.pages[page_].size.width() / 25.4 * 96;
    setZoom((scroll_->viewport()->width() - 4) / pageWidthPx);
  });
  connect(button(this, bar, "btnPrint", QStringLiteral("Imprimir")), &QPushButton::clicked, this, [this] { print(); });
  connect(button(this, bar, "btnSave", QStringLiteral("Salvar")), &QPushButton::clicked, this, [this] { save(); });
  bar->addStretch();
  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter);
  image_ = new QLabel;
  image_->setObjectName(QStringLiteral("lblPageImage"));
  // The scroll area takes ownership of the label, which is why it was created without a parent.
  scroll_->setWidget(image_);
  top->addWidget(scroll_);
  resize(900, 700);
  // Must come last, since it uses the labels and buttons created above.
  refresh();
}

void PreviewDialog::showPage(int index) {
  if (doc_.pages.empty()) return;
  page_ = std::clamp(index, 0, int(doc_.pages.size()) - 1);
  refresh();
}

void PreviewDialog::setZoom(double zoom) {
  // The limits bound the size of the rendered picture; a step from 7 to 8.75 stops at 8.
  zoom_ = std::clamp(zoom, 0.1, 8.0);
  refresh();
}

void PreviewDialog::refresh() {
  const int total = int(doc_.pages.size());
  // An empty document shows "0/0", and the conditions below then disable all four navigation
  // buttons.
  pageLabel_->setText(QStringLiteral("%1/%2").arg(total ? page_ + 1 : 0).arg(total));
  findChild<QPushButton*>(QStringLiteral("btnFirst"))->setEnabled(page_ > 0);
  findChild<QPushButton*>(QStringLiteral("btnPrior"))->setEnabled(page_ > 0);
  findChild<QPushButton*>(QStringLiteral("btnNext"))->setEnabled(page_ + 1 < total);
  findChild<QPushButton*>(QStringLiteral("btnLast"))->setEnabled(page_ + 1 < total);
  if (!total) {
    image_->clear();
    return;
  }
  // Renders afresh at the zoomed resolution, 192 dpi at zoom 2, so text stays sharp where scaling
  // a picture would blur it.
  const QImage img = doc_.render(page_, 96 * zoom_);
  image_->setPixmap(QPixmap::fromImage(img));
  // The scroll area does not resize its widget by default, so the label has to take the picture's
  // size here for the scroll bars to fit.
  image_->resize(img.size());
}

void PreviewDialog::print() { printWithDialog(doc_, this); }

void PreviewDialog::save() {
  const QString name = QFileDialog::getSaveFileName(
      this, QStringLiteral("Salvar"), doc_.title,
      QStringLiteral("PDF (*.pdf);;HTML (*.html);;Texto (*.txt);;Excel (*.xlsx)"));
  // An empty name means the dialog was cancelled, which is not an error.
  if (name.isEmpty()) return;
  // The format follows the extension of the name, not the filter picked; an extension saveAs does
  // not know also ends in this message.
  if (!saveAs(doc_, name))
    ui::showError("salvar o relatório", ("Não foi possível gravar " + name).toStdString());
}

void preview(Document doc, const QString& caption) {
  PreviewDialog dlg(std::move(doc));
  // Replaces the document title that the constructor has set.
  if (!caption.isEmpty()) dlg.setWindowTitle(caption);
  dlg.setWindowState(Qt::WindowMaximized);
  dlg.exec();
}

bool printWithDialog(const Document& doc, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  // Set up before the dialog opens, so that it starts from the shared selection. What the user
  // changes there applies to this printer object only.
  configurePrinter(printer, doc, currentPrinter());
  if (doc.showPrintDialog) {
    QPrintDialog dlg(&printer, parent);
    // Cancelling returns false without a message, whereas a failed print shows one.
    if (dlg.exec() != QDialog::Accepted) return false;
  }
  if (!printDocument(doc, printer)) {
    ui::showError("imprimir o relatório", "A impressora não pôde ser iniciada.");
    return false;
  }
  return true;
}

}  // namespace report
