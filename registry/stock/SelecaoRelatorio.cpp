/*
 * Builds the shell the stock report dialogs share: the margin choice, the three buttons and the
 * keyboard handling. The constructor leaves corpo_ empty above the margin combo, which gives a
 * derived class a place for its own controls. Clicks reach the derived class through visualizar()
 * and exportar(), and a std::exception thrown there ends as an error message instead of escaping
 * the Qt slot. The permission checked at construction fixes which values completo() can later
 * return.
 */
#include "registry/stock/SelecaoRelatorio.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "platform/ui/messages.h"

namespace estoque {

SelecaoRelatorio::SelecaoRelatorio(db::Connection& conn, const char* classe, const QString& titulo, bool exporta,
                                   QWidget* parent)
    : QDialog(parent), conn_(conn), classe_(classe) {
  // Drops the first three characters of the class name, so "TF_REstoqueTodosSelecao" gives the
  // object name "F_REstoqueTodosSelecao".
  setObjectName(QString("F_") + QString(classe).mid(3));
  setWindowTitle(titulo);
  auto* v = new QVBoxLayout(this);
  corpo_ = new QVBoxLayout;
  v->addLayout(corpo_);
  RGMargem = new QComboBox(this);
  RGMargem->setObjectName("RGMargem");
  RGMargem->addItems({"Completo com Margem", "Simples Sem Margem"});
  // Starts locked on the simple form; without the permission index 1 stays and completo() remains
  // false.
  RGMargem->setCurrentIndex(1);
  RGMargem->setEnabled(false);
  if (VerificaPermissaoSilenciosa(conn_, "Completo com Margem", classe_)) {
    RGMargem->setEnabled(true);
    RGMargem->setCurrentIndex(0);
  }
  v->addWidget(RGMargem);
  auto* b = new QHBoxLayout;
  BotaoVisualizar = new QPushButton("&Visualizar", this);
  BotaoVisualizar->setObjectName("BotaoVisualizar");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  BotaoExportar = new QPushButton("Exportar", this);
  BotaoExportar->setObjectName("BotaoExportar");
  BotaoExportar->setToolTip("Exportar para  Excel");
  BotaoExportar->setVisible(exporta);
  for (auto* x : {BotaoVisualizar, BotaoExportar, BotaoCancelar}) {
    // QDialog buttons are auto-default otherwise and would compete for Enter, which here moves the
    // focus.
    x->setAutoDefault(false);
    b->addWidget(x);
  }
  v->addLayout(b);
  connect(BotaoVisualizar, &QPushButton::clicked, this, [this] {
    try {
      visualizar();
    } catch (const std::exception& e) {
      ui::showError("visualizar o relatório", e.what());
    }
  });
  connect(BotaoExportar, &QPushButton::clicked, this, [this] {
    // Asked at each click, before exportar() runs, so a refusal exports nothing.
    if (!VerificaPermissao(conn_, "Botao Exportar", classe_)) return;
    try {
      exportar();
    } catch (const std::exception& e) {
      ui::showError("exportar dados para o Excel", e.what());
    }
  });
  connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
    return false;
  });
}

bool SelecaoRelatorio::completo() const { return RGMargem->currentIndex() == 0; }

}  // namespace estoque
