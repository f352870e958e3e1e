#pragma once
// The item table of the A4 prints of quotes and sales: six columns (code, description,
// unit price, quantity, discount, total) across the 190 mm of the page, each header laid
// out in the same box and with the same alignment as the values under it (numbers to the
// right, texts to the left), so that every value stands under its own header.
#include <QString>
#include <array>

namespace report {
class Band;
class Label;
}  // namespace report

namespace vendas {

struct ColunaItem {
  double x, largura;  // mm
};
inline constexpr std::array<ColunaItem, 6> kColunasItens = {
    {{0, 18}, {18, 90}, {108, 20}, {128, 20}, {148, 20}, {168, 22}}};

struct ColunasImpressas {
  std::array<report::Label*, 6> titulos{}, valores{};
};

// The headers `titulos` in `cabecalho` at height `y` (5 mm tall) and the value labels in
// `detalhe` (`altura` tall), column by column; `numero[i]`: column i holds numbers.
ColunasImpressas MontaColunasItens(report::Band& cabecalho, double y, report::Band& detalhe, double altura,
                                   const std::array<QString, 6>& titulos, const std::array<bool, 6>& numero,
                                   double fonte);

}  // namespace vendas
