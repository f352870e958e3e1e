/*
 * Carries the settings of a TRUDaDFeReport into the report engine's objects before a report is
 * printed or saved. The functions keep no state and fill in the object they are given;
 * AjustarReport also changes the engine's current printer, which later reports share. The PDF and
 * logo functions deal with outside input as well: one creates the target folder, the other reads a
 * picture file. The text helpers measure with the engine's own textWidth, so their results match
 * its widths.
 */
#include "fiscal/print/RUDaDFeReportFortes.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <stdexcept>

#include "platform/report/elements.h"
#include "platform/report/pdf.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/rtl/text.h"

namespace fiscal {

void TDFeReportFortes::AjustarReport(report::Report& relatorio, const TRUDaDFeReport& dfe) {
  relatorio.showProgress = dfe.MostraStatus;
  relatorio.showPrintDialog = dfe.MostraSetup && !dfe.MostraPreview;
  if (dfe.NumCopias() <= 0) return;
  report::PrinterSelection& impressora = report::currentPrinter();
  const QString nome = QString::fromStdString(dfe.Impressora);
  if (!nome.isEmpty() && nome != impressora.printerName) impressora.printerName = nome;
  // The printer name is set before this test, so that duplex is checked on the printer that will
  // be used and not on the previous one.
  if (report::printerSupportsDuplex(impressora.printerName)) impressora.duplex = false;
  if (impressora.copies != dfe.NumCopias()) impressora.copies = dfe.NumCopias();
}

void TDFeReportFortes::AjustarMargem(report::Report& relatorio, const TRUDaDFeReport& dfe) {
  relatorio.page.marginTop = dfe.MargemSuperior;
  relatorio.page.marginBottom = dfe.MargemInferior;
  relatorio.page.marginLeft = dfe.MargemEsquerda;
  relatorio.page.marginRight = dfe.MargemDireita;
}

void TDFeReportFortes::AjustarFiltroPDF(report::PdfFilter& filtro, const TRUDaDFeReport& dfe,
                                        const std::string& arquivo) {
  std::string nome = rtl::Trim(arquivo);
  if (nome.empty()) throw std::runtime_error("Erro ao gerar PDF. Arquivo não informado");
  std::string pasta = ExtrairPasta(nome);
  if (pasta.empty()) {
    pasta = PastaAplicacao();
    nome = pasta + nome;
  }
  // Folders written with backslashes (settings made on Windows) use this system's
  // separator.
  const QString local = QDir::fromNativeSeparators(QString::fromStdString(nome)).replace(QLatin1Char('\\'), QLatin1Char('/'));
  // On systems where "/" is the separator, QFileInfo does not split at backslashes, so the folder
  // can be found only after the replacement above.
  const QString folder = QFileInfo(local).path();
  // mkpath creates missing parent folders too and succeeds when the folder already exists. The
  // filter is filled in afterwards, so a throw leaves it unchanged.
  if (!QDir().mkpath(folder))
    throw std::runtime_error("Erro ao gerar PDF. Diretório: " + pasta + " não pode ser criado");
  filtro.showProgress = dfe.MostraStatus;
  filtro.fileName = QDir::toNativeSeparators(local);
}

void TDFeReportFortes::AjustarFiltroStream(report::PdfFilter& filtro, const TRUDaDFeReport& dfe) {
  filtro.showProgress = dfe.MostraStatus;
}

bool TDFeReportFortes::CarregarLogo(report::Image& imagem, const std::string& logo) {
  // Cleared first so that a failed load cannot leave the previous logo in place.
  imagem.image = QImage();
  if (rtl::Trim(logo).empty()) return false;
  // Long text or text with a NUL byte cannot be a usable file name and is treated as picture data.
  // Short data without a NUL is tried as a name first and still reaches the byte loader if no such
  // file exists.
  const bool podeSerArquivo = logo.size() < 4096 && logo.find('\0') == std::string::npos;
  if (podeSerArquivo) {
    const QFileInfo fi(QString::fromStdString(logo));
    if (fi.isFile()) {
      QImage lida(fi.filePath());
      imagem.image = lida;
      return !lida.isNull();
    }
  }
  // Not a file: the text holds the picture's bytes.
  QImage lida;
  if (!lida.loadFromData(reinterpret_cast<const uchar*>(logo.data()), static_cast<int>(logo.size()))) return false;
  imagem.image = lida;
  return true;
}

void TDFeReportFortes::AjustarLogo(report::Image& imagem, const TExpandeLogoMarcaConfig& config) {
  imagem.proportional = config.Dimensionar;
  imagem.stretch = config.Esticar;
  // One positive value replaces the whole box, zeros included: Topo 4 alone gives (0, 4, 0, 0).
  // With none positive the designed box stays.
  if (config.Altura > 0 || config.Esquerda > 0 || config.Topo > 0 || config.Largura > 0)
    imagem.rect = QRectF(config.Esquerda, config.Topo, config.Largura, config.Altura);
}

void TDFeReportFortes::DiminuirFonteSeNecessario(report::Label& memo, int tamanhoMinimo) {
  const double minimo = std::max(1, tamanhoMinimo);
  QFont fonte = memo.font;
  // Line breaks are removed without putting a blank in their place, so the width measured is that
  // of the joined text.
  const QString texto = QString(memo.text).replace(QLatin1Char('\n'), QString());
  double tamanho = fonte.pointSizeF();
  while (tamanho > minimo && report::Label::textWidth(texto, fonte) > memo.rect.width()) {
    tamanho -= 1;
    fonte.setPointSizeF(std::max(tamanho, 1.0));
  }
  memo.font.setPointSizeF(std::max(tamanho, 1.0));
}

std::string PreencherComEspacos(const std::string& texto, int n) {
  QString t = QString::fromStdString(texto).left(std::max(0, n)).trimmed();
  const int sinais = int(t.count(QLatin1Char('|')));
  // Besides filling on the right, this keeps the division below from dividing by zero.
  if (sinais == 0) return t.leftJustified(n, QLatin1Char(' ')).toStdString();
  // "A|B|C" with n = 8 keeps 3 letters and needs 5 blanks for 2 signs: base 2, sobra 1, so the
  // first sign gets 2 and the second 3. The text was cut to n, so each sign gets at least one
  // blank.
  const int brancos = n - (int(t.size()) - sinais);
  const int base = brancos / sinais;
  const int sobra = brancos % sinais;
  QString out;
  int sinal = 0;
  for (QChar c : t) {
    if (c != QLatin1Char('|')) {
      out += c;
      continue;
    }
    out += QString(base + (sinal >= sinais - sobra ? 1 : 0), QLatin1Char(' '));
    ++sinal;
  }
  return out.toStdString();
}

std::string TDFeReportFortes::EspacejarTextoGrafico(const std::string& texto, double largura, const QFont& fonte) {
  int n = int(QString::fromStdString(texto).size());
  constexpr int kLimite = 2000;  // a line never needs more characters
  // Grows the text one character at a time until it reaches the width; the limit ends the loop if
  // the width is never reached. The result is then built with n - 1, the last length that was
  // still narrower.
  while (n < kLimite &&
         report::Label::textWidth(QString::fromStdString(PreencherComEspacos(texto, n)), fonte) < largura)
    ++n;
  return PreencherComEspacos(texto, n - 1);
}

}  // namespace fiscal
