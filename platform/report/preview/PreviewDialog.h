#pragma once
// The on-screen preview of a laid-out report: page navigation, zoom, print and save.
// Child widgets carry object names so that tests drive them: btnFirst, btnPrior,
// btnNext, btnLast, lblPage ("2/5"), btnZoomIn, btnZoomOut, btnZoomFit, btnPrint,
// btnSave, and lblPageImage (the page picture inside a scroll area).
#include <QDialog>

#include "platform/report/document.h"

class QLabel;
class QScrollArea;

namespace report {

class PreviewDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PreviewDialog(Document doc, QWidget* parent = nullptr);

  int currentPage() const { return page_; }  // from 0
  double zoom() const { return zoom_; }      // 1.0 = real size
  const Document& document() const { return doc_; }

  void showPage(int index);
  void setZoom(double zoom);
  // Prints, asking for the printer first when the document says so.
  void print();
  // Asks for a file name and writes PDF, HTML, text or xlsx by its extension.
  void save();

 private:
  void refresh();

  Document doc_;
  int page_ = 0;
  double zoom_ = 1.0;
  QLabel* pageLabel_ = nullptr;
  QLabel* image_ = nullptr;
  QScrollArea* scroll_ = nullptr;
};

// Shows the preview modally (caption: `caption`, or the document title).
void preview(Document doc, const QString& caption = {});
// Prints on the current printer selection, through the print dialog when the
// document's showPrintDialog is on. False when cancelled or failed.
bool printWithDialog(const Document& doc, QWidget* parent = nullptr);

}  // namespace report
