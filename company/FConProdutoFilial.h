#pragma once
// TF_ConProdutoFilial ("Consulta de Produto na Filial": quantity and sale price) and
// TF_ConProdutoFilialComp (the complete one, with cost and margin): one product's row per
// active branch, read live by one worker per branch, rows shown as the branches answer.
// Closing the screen drops only its own lookup; every wait ends on the branch time-outs.
#include <QDialog>
#include <cstdint>
#include <memory>

class QProgressBar;
class QTimer;
class QTreeWidget;

namespace db {
class Connection;
}
namespace jobs {
class ConsultaProdutoFilial;
struct LinhaConsultaFilial;
}  // namespace jobs

class TF_ConProdutoFilialBase : public QDialog {
  Q_OBJECT
  // Set by a screen that opens the lookup through the screen registry, before it is shown.
  Q_PROPERTY(qlonglong ControleProduto READ controleProduto WRITE defineControleProduto)
 public:
  std::int64_t ControleProduto = 0;
  qlonglong controleProduto() const { return ControleProduto; }
  void defineControleProduto(qlonglong c) { ControleProduto = c; }
  QTreeWidget* ListView1;
  QProgressBar* ProgressBar1;
  QTimer* Timer1;
  ~TF_ConProdutoFilialBase() override;

 protected:
  TF_ConProdutoFilialBase(db::Connection& conn, bool completo, const char* titulo, QWidget* parent);
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void adiciona(const jobs::LinhaConsultaFilial& l);
  db::Connection& conn_;
  const bool completo_;
  bool iniciado_ = false;
  std::shared_ptr<jobs::ConsultaProdutoFilial> consulta_;
};

class TF_ConProdutoFilial : public TF_ConProdutoFilialBase {
  Q_OBJECT
 public:
  explicit TF_ConProdutoFilial(db::Connection& conn, QWidget* parent = nullptr)
      : TF_ConProdutoFilialBase(conn, false, "Consulta de Produto na Filial", parent) {}
};

class TF_ConProdutoFilialComp : public TF_ConProdutoFilialBase {
  Q_OBJECT
 public:
  explicit TF_ConProdutoFilialComp(db::Connection& conn, QWidget* parent = nullptr)
      : TF_ConProdutoFilialBase(conn, true, "Consulta de Produto na Filial Completo", parent) {}
};
