/*
 * Lays out labels of one product in two forms: a report page with three labels side by side, and a
 * tagged text for the receipt printer. The bar code is drawn from the digits already stored in the
 * label, so the caller fills them in first, for instance with those built from the product key.
 * The sheet is one detail band repeated per row, with its places shown or hidden as needed.
 */
#include "registry/products/Etiquetas.h"

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/report/report.h"

namespace produtos {

// Key 123 becomes 000000000123; its weighted sum is 3 + 2 + 9 = 14, so the check digit is 6 and
// the code 0000000001236.
std::string CodigoDoControle(std::int64_t controle) {
  const std::string base = lib::CompletaZeros(std::to_string(controle), 12);
  return base + lib::CalculaDigitoEAN13(base);
}

report::Document EtiquetasFolha(const Etiqueta& e, int quantidade) {
  report::Report r;
  r.title = "Impressão de Etiquetas";
  r.page = {215.9, 279.4, 12.2, 12.2, 5.0, 5.0};
  r.showProgress = false;
  auto& det = r.main.band(report::BandKind::Detail, 25.4);
  const int colunas = 3;
  const double largura = 66.1, espaco = 3.5;
  for (int c = 0; c < colunas; ++c) {
    const double x = c * (largura + espaco);
    auto& controle = det.addLabel({x + 0.5, 1.1, 30.2, 4}, QString::number(e.controle), 10);
    auto& fab = det.addLabel({x + 35.2, 1.1, 30.4, 4}, QString::fromStdString(e.codigoFornecedor), 10);
    auto& nome = det.addMemo({x + 0.5, 5.0, 65.1, 4.5}, QString::fromStdString(e.produto), 10);
    auto& barras = det.addBarcode({x + 6.4, 9.5, 52.9, 10.5}, report::Symbology::Ean13, e.codigo);
    auto& texto = det.addLabel({x + 6.4, 20.1, 52.9, 4}, QString::fromStdString(e.codigo), 10, false, Qt::AlignCenter);
    controle.name = "Controle" + std::to_string(c);
    fab.name = "CodigoFornecedor" + std::to_string(c);
    nome.name = "Produto" + std::to_string(c);
    barras.name = "Image" + std::to_string(c);
    texto.name = "QRLabelCodigo" + std::to_string(c);
  }
  // Rounds up to whole rows: 7 labels give (7 + 2) / 3 = 3 rows, and the third holds 7 - 6 = 1
  // label. A quantity of zero gives no row.
  const int linhas = (quantidade + colunas - 1) / colunas;
  r.main.onDataRecord = [&det, linhas, quantidade, colunas](int n) {
    if (n > linhas) return false;
    // The last row may be short: its empty places stay blank.
    const int nessa = std::min(colunas, quantidade - (n - 1) * colunas);
    // The same elements serve each row, so visibility is set both ways every time. They are found
    // by the names given above, prefix plus column number.
    for (int c = 0; c < colunas; ++c)
      for (const char* campo : {"Controle", "CodigoFornecedor", "Produto", "Image", "QRLabelCodigo"})
        if (auto* el = det.find(campo + std::to_string(c))) el->visible = c < nessa;
    return true;
  };
  return r.prepare();
}

std::string EtiquetasCupom(const Etiqueta& e, int quantidade, const std::string& empresa) {
  std::string t = "</zera>";
  for (int i = 0; i < quantidade; ++i) {
    t += empresa + "\n";
    t += "<ean13>" + e.codigo + "</ean13>";
    if (!e.marca.empty()) t += e.marca + " " + e.codigoFornecedor + "\n";
    else if (!e.codigoFornecedor.empty()) t += e.codigoFornecedor + "\n";
    t += e.produto + "\n";
    t += "</corte_total>";
  }
  return t;
}

}  // namespace produtos
