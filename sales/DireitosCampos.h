#pragma once
// The rights over a document's header and item fields that the quote, sale and counter
// editors apply alike, each on its own screen: a field whose right the role lacks is made
// read-only, so that neither typing nor the field's keys (the discount's P, the customer's
// F1) change its value.
#include <functional>
#include <string>

class QWidget;

namespace vendas {

struct CamposComDireito {
  QWidget* cliente;        // the customer and the plate, which chooses the customer
  QWidget* veiculo;
  QWidget* data;
  QWidget* descontoGeral;  // the header discount
  QWidget* descontoItemP;  // the item discount in percent and in money
  QWidget* descontoItemV;
};

// Disables the customer and the plate while altering without "Funcao Alt. Cliente", the
// date without "Funcao Alt. Data", the header discount without "Funcao Perm. Desconto
// Geral" and both item discounts without "Funcao Perm. Desconto no Item". `tem` answers a
// right silently for the screen. Enables nothing: a field it leaves keeps its state.
void AplicaDireitosCampos(const CamposComDireito& c, bool alterando, const std::function<bool(const std::string&)>& tem);

}  // namespace vendas
