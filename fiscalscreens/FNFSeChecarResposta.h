#pragma once
// "NFS-e Resposta do webservice da prefeitura": the read-only text of what the municipal
// web service answered to the last NFS-e operation, written in by the answer's report
// and shown modally. Closing it frees it and clears the open-window reference, so the
// next report makes a new one.
#include <QDialog>

class QPlainTextEdit;

class TF_NFSeChecarResposta : public QDialog {
  Q_OBJECT
 public:
  explicit TF_NFSeChecarResposta(QWidget* parent = nullptr);
  ~TF_NFSeChecarResposta() override;

  QPlainTextEdit* memoLog;
};

// The window now open, or null.
TF_NFSeChecarResposta* F_NFSeChecarResposta();
