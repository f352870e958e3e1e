#pragma once
// Where the settings of a fiscal print component meet the report engine: printer,
// copies, dialogs and margins of a report, the PDF output, the logo picture, and two
// text-fitting aids for narrow layouts.
#include <QFont>
#include <string>

#include "fiscal/print/RUDaDFeReport.h"

namespace report {
class Report;
class Image;
class Label;
struct PdfFilter;
}  // namespace report

namespace fiscal {

class TDFeReportFortes {
 public:
  TDFeReportFortes() = delete;

  // Progress display, print dialog (MostraSetup, only without preview) and, when
  // NumCopias > 0, the engine's printer, duplex off and copies.
  static void AjustarReport(report::Report& relatorio, const TRUDaDFeReport& dfe);
  static void AjustarMargem(report::Report& relatorio, const TRUDaDFeReport& dfe);
  // Checks the file name and creates its folder; a name without a folder goes to the
  // application folder. Throws std::runtime_error "Erro ao gerar PDF. ..." on failure.
  static void AjustarFiltroPDF(report::PdfFilter& filtro, const TRUDaDFeReport& dfe, const std::string& arquivo);
  static void AjustarFiltroStream(report::PdfFilter& filtro, const TRUDaDFeReport& dfe);
  // Loads the logo from a file of that name, else reads the text itself as picture
  // bytes. False (and an empty picture) when neither works.
  static bool CarregarLogo(report::Image& imagem, const std::string& logo);
  static void AjustarLogo(report::Image& imagem, const TExpandeLogoMarcaConfig& config);
  // Lowers the memo's font size, down to `tamanhoMinimo`, until its whole text fits
  // its width on one line.
  static void DiminuirFonteSeNecessario(report::Label& memo, int tamanhoMinimo);
  // Widens the "|" signs of `texto` with blanks to the widest text narrower than
  // `largura` millimetres in `fonte`.
  static std::string EspacejarTextoGrafico(const std::string& texto, double largura, const QFont& fonte);
};

// `texto` cut to `n` characters, trimmed, with its "|" signs replaced by blanks so that
// it has exactly n characters (later signs get the odd blanks); a text without signs
// is filled on the right.
std::string PreencherComEspacos(const std::string& texto, int n);

}  // namespace fiscal
