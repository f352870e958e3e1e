/*
 * Leaves the tag in ConsultaProduto() before creating the picker, and clears it if no dialog comes
 * back.
 */
#include "registry/stock/EscolheProduto.h"

#include <QDialog>
#include <QLineEdit>

#include "access/Permissao.h"
#include "platform/ui/screens.h"
#include "registry/products/FConProduto.h"

namespace estoque {

bool EscolheProduto(db::Connection& conn, QWidget* tela, const char* tag, const QString& criterio) {
  if (!VerificaPermissao(conn, "Visualizar", "TF_ConProduto")) return false;
  ConsultaProduto() = tag;
  auto* d = qobject_cast<QDialog*>(ui::createScreen("TF_ConProduto", tela));
  if (!d) {
    ConsultaProduto().clear();
    return false;
  }
  if (auto* e = d->findChild<QLineEdit*>("EditCriterioRapido")) e->setText(criterio);
  d->exec();  // the picker releases itself when it closes
  // True only says that the picker ran; the result of exec() is not looked at.
  return true;
}

}  // namespace estoque
