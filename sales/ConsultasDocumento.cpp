/*
 * Both lookups take the same path: the dialog is built, its quick criterion filled, and `mostra`
 * shows it. The answer is then read from a place emptied beforehand, the code field or the
 * screen's "Cliente" property.
 */
#include "sales/ConsultasDocumento.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <string>

#include "access/Permissao.h"
#include "registry/customers/FConCliente.h"
#include "registry/products/FConProduto.h"

namespace vendas {

bool ConsultaProdutoDoDocumento(db::Connection& c, QWidget* tela, const char* tag, QLineEdit* codigo,
                                const QString& texto, const std::function<void(QDialog&)>& mostra) {
  if (!VerificaPermissao(c, "Visualizar", "TF_ConProduto")) return false;
  ConsultaProduto() = tag;
  // The lookup frees itself when it closes: made on the heap, freed here only if still open.
  QPointer<TF_ConProduto> d = new TF_ConProduto(c, tela);
  d->EditCriterioRapido->setText(texto);
  d->AtualizaConsulta();
  // An old code left here would make a lookup closed without a choice return true.
  codigo->clear();
  mostra(*d);
  delete d.data();
  ConsultaProduto().clear();
  return !codigo->text().isEmpty();
}

bool ConsultaClienteDoDocumento(db::Connection& c, QWidget* tela, const char* tag, QComboBox* cliente,
                                const std::function<void(QDialog&)>& mostra) {
  // The dialog receives the address of this local, which therefore has to live until the dialog is
  // deleted.
  std::string marca = tag;
  tela->setProperty("Cliente", QVariant());
  QPointer<TF_ConCliente> d = new TF_ConCliente(c, OpcoesConCliente{"1", &marca, nullptr}, tela);
  d->EditCriterioRapido->setText(cliente->currentText());
  mostra(*d);
  delete d.data();
  return tela->property("Cliente").isValid();
}

}  // namespace vendas
