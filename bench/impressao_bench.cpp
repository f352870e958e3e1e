// Fiscal prints, timed and printed (never asserted): the portrait DANFE of a 50-item
// NF-e to PDF against the report engine writing a PDF of the same page count with the
// same number of labels (fixed texts of the same lengths) and the two barcodes but no
// data handlers or text builders; the NFC-e receipt; a 30-item ESC/POS SAT extract.
#include <QBuffer>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <functional>

#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/impressao/RUDaSATExtrato.h"
#include "fiscal/nfe/tests/NotaTeste.h"
#include "fiscal/sat/tests/CFeTeste.h"
#include "platform/report/pdf.h"
#include "platform/report/report.h"

namespace {

double medir(int vezes, const std::function<void()>& f) {
  f();  // warm-up: fonts and caches
  const auto ini = std::chrono::steady_clock::now();
  for (int i = 0; i < vezes; ++i) f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ini).count() / vezes;
}

// The same page count, labels of the same texts and the two barcodes, laid out by the
// engine alone.
report::Document Referencia(const report::Document& danfe) {
  report::Report r;
  r.page = report::PageSetup::a4();
  r.page.marginTop = r.page.marginBottom = 0;
  std::vector<QString> textos;
  for (const auto& p : danfe.pages)
    for (const auto& b : p.bands)
      for (const auto& e : b.elements)
        if (const auto* l = dynamic_cast<const report::Label*>(e.get())) textos.push_back(QString(l->text.size(), QLatin1Char('X')));
  const std::size_t porPagina = textos.size() / std::max<std::size_t>(1, danfe.pages.size()) + 1;
  auto& det = r.main.band(report::BandKind::Detail, 297);
  std::vector<report::Label*> labels;
  for (std::size_t i = 0; i < porPagina; ++i)
    labels.push_back(&det.addLabel({double(i % 4) * 50, double(i / 4) * 2.5, 50, 2.5}, {}, 6));
  det.addBarcode({120, 10, 80, 11}, report::Symbology::Code128C, std::string(44, '3'));
  det.addBarcode({120, 25, 80, 9}, report::Symbology::Code128C, std::string(36, '1'));
  const int paginas = static_cast<int>(danfe.pages.size());
  r.main.onDataRecord = [&, paginas](int n) {
    if (n > paginas) return false;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const std::size_t k = (static_cast<std::size_t>(n - 1) * porPagina + i);
      labels[i]->text = k < textos.size() ? textos[k] : QString();
    }
    return true;
  };
  return r.prepare();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  using namespace fiscal;
  TNFe n = teste::NotaBase();
  for (int i = 2; i <= 50; ++i) teste::ItemSimples(n, i);
  teste::Escrever(n);
  n.procNFe.cStat = 100;
  n.procNFe.nProt = "135250000012345";
  TRUDaNFeDANFeRL danfe;
  danfe.MostraPreview = false;
  const report::Document modelo = danfe.DocumentoDANFE(n, true);
  const report::Document ref = Referencia(modelo);
  const double tDanfe = medir(10, [&] {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    report::writePdf(danfe.DocumentoDANFE(n, true), b);
  });
  const double tRef = medir(10, [&] {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    report::writePdf(Referencia(modelo), b);
  });
  std::printf("DANFE retrato, 50 itens, %zu páginas, para PDF: %.1f ms\n", modelo.pages.size(), tDanfe);
  std::printf("Motor de relatórios, %zu páginas, mesmos rótulos e as duas barras: %.1f ms\n", ref.pages.size(), tRef);
  std::printf("Razão DANFE / referência: %.2f (alvo: até 2,00)\n", tDanfe / tRef);

  TNFe c = teste::NotaBase(65);
  teste::Escrever(c);
  teste::QrCodeNFCe(c);
  TRUDaNFeDANFCeFortes nfce;
  std::printf("Recibo NFC-e para PDF: %.1f ms\n", medir(20, [&] {
                QBuffer b;
                b.open(QIODevice::WriteOnly);
                report::writePdf(nfce.Documento(c, false, false), b);
              }));

  cfe::TCFe cupom;
  cfe_teste::PreencherVenda(cupom, 30);
  cfe_teste::CompletarComoDispositivo(cupom);
  TRUDaSATExtratoESCPOS extrato;
  TPosPrinterExtrato impressora;
  std::size_t bytes = 0;
  impressora.Enviar = [&](const std::string& b) { bytes = b.size(); };
  extrato.PosPrinter = &impressora;
  const double tExtrato = medir(200, [&] { extrato.ImprimirExtrato(&cupom); });
  std::printf("Extrato SAT ESC/POS, 30 itens: %.3f ms (%zu bytes)\n", tExtrato, bytes);
  return 0;
}
