/*
 * Shows a web service answer as fixed-width, read-only text, and keeps one file-wide pointer
 * through which other code finds the open window.
 */
#include "fiscalscreens/FNFSeChecarResposta.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
TF_NFSeChecarResposta* aberta = nullptr;
}

TF_NFSeChecarResposta* F_NFSeChecarResposta() { return aberta; }

TF_NFSeChecarResposta::TF_NFSeChecarResposta(QWidget* parent) : QDialog(parent) {
  setObjectName("F_NFSeChecarResposta");
  setWindowTitle("NFS-e Resposta do webservice da prefeitura");
  // Closing deletes the object, so it must be created with new, and pointers to it end there.
  setAttribute(Qt::WA_DeleteOnClose);
  memoLog = new QPlainTextEdit(this);
  memoLog->setObjectName("memoLog");
  memoLog->setReadOnly(true);
  memoLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  memoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fonte("Lucida Console", 8);
  fonte.setStyleHint(QFont::Monospace);
  fonte.setFixedPitch(true);
  // Without Lucida Console the system's fixed font is used, so columns still line up.
  if (!QFontDatabase::hasFamily("Lucida Console")) fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fonte.setPointSize(8);
  memoLog->setFont(fonte);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(memoLog);
  resize(640, 480);
  aberta = this;
}

TF_NFSeChecarResposta::~TF_NFSeChecarResposta() {
  // Only the registered window clears the pointer; an older one leaves a newer registration alone.
  if (aberta == this) aberta = nullptr;
}
