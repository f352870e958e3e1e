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
    // A millimetre inside each side: a number aligned right never touches the text of the
    // column after it.
    c.titulos[i] = &cabecalho.addLabel({k.x + 1, y, k.largura - 2, 5}, titulos[i], fonte, true, a);
    c.valores[i] = &detalhe.addLabel({k.x + 1, 0, k.largura - 2, altura}, {}, fonte, false, a);
  }
  return c;
}

}  // namespace vendas
