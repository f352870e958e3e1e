#include "sales/ColunasItens.h"

#include "platform/report/report.h"

namespace vendas {

ColunasImpressas MontaColunasItens(report::Band& cabecalho, double y, report::Band& detalhe, double altura,
                                   const std::array<QString, 6>& titulos, const std::array<bool, 6>& numero,
                                   double fonte) {
  ColunasImpressas c;
  for (std::size_t i = 0; i < kColunasItens.size(); ++i) {
    const auto& k = kColunasItens[i];
    const Qt::Alignment a = (numero[i] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    c.titulos[i] = &cabecalho.addLabel({k.x, y, k.largura, 5}, titulos[i], fonte, true, a);
    c.valores[i] = &detalhe.addLabel({k.x, 0, k.largura, altura}, {}, fonte, false, a);
  }
  return c;
}

}  // namespace vendas
