#pragma once
// The base of every print front end of the slip component: the print settings, the
// output file-name rules, the bank logo lookup and the link to the component. It turns
// the export requests (PDF to a file or a stream, one title or all, HTML, JPG) into a
// call of the virtual print operation with the right filter; a concrete front end (the
// report forms of boleto/print) overrides the two print operations and draws the slips.
#include <functional>
#include <ostream>
#include <string>

#include "boleto/RUDaBoletoTipos.h"

namespace boleto {

class TRUDaBoleto;
class TRUDaTitulo;

enum class TRUDaBoletoFCFiltro : std::uint8_t { fiNenhum, fiPDF, fiHTML, fiJPG };

class TRUDaBoletoFCClass {
 public:
  TRUDaBoletoFCClass() = default;
  virtual ~TRUDaBoletoFCClass();
  TRUDaBoletoFCClass(const TRUDaBoletoFCClass&) = delete;
  TRUDaBoletoFCClass& operator=(const TRUDaBoletoFCClass&) = delete;

  // The linked slip component; kept by TRUDaBoleto::SetRUDaBoletoFC (both ways).
  TRUDaBoleto* RUDaBoleto = nullptr;
  void SetRUDaBoleto(TRUDaBoleto* componente);

  TRUDaBolLayOut LayOut = TRUDaBolLayOut::lPadrao;
  bool MostrarPreview = true;
  bool MostrarSetup = true;
  bool MostrarProgresso = true;
  TRUDaBoletoFCFiltro Filtro = TRUDaBoletoFCFiltro::fiNenhum;
  std::string SoftwareHouse;
  std::string PrinterName;  // empty: the default printer
  bool CalcularNomeArquivoPDFIndividual = true;
  std::string PdfSenha;  // password of the PDFs written (none when empty)
  bool AlterarEscalaPadrao = false;
  int NovaEscala = 96;
  std::string TituloPreview;
  double MargemInferior = 0, MargemSuperior = 0, MargemEsquerda = 0, MargemDireita = 0;
  // Supplies the bank logo (picture bytes) instead of the logo file.
  std::function<void(std::string& picture, int numeroBanco)> OnObterLogo;
  // Position of the one title to print, -1 for all.
  int IndiceImprimirIndividual = -1;

  int NumCopias() const { return numCopias_; }
  void SetNumCopias(int v) { numCopias_ = v < 0 ? 0 : v; }
  // The full output name: the stored name's folder (the application folder when it has
  // none) and its file name ("boleto" when it has none), cached until the next set.
  std::string NomeArquivo();
  void SetNomeArquivo(const std::string& v);
  // The bank logo folder, without a trailing separator; the application folder + "Logos"
  // when none is set.
  std::string DirLogo();
  void SetDirLogo(const std::string& v);
  // The logo file of the chosen bank: DirLogo + "/" + the three-digit bank number +
  // ".bmp", or ".png" when that file exists.
  std::string ArquivoLogo();
  // Fills `picture` with the bank logo's bytes (OnObterLogo or the logo file).
  void CarregaLogo(std::string& picture, int numeroBanco);
  std::string TextoAceiteTitulo(const TRUDaTitulo& titulo) const;
  std::string LegendaPreviewPadrao() const;
  // File name of the PDF of the title at `indice`, from `nomeBase` (the application
  // folder when empty).
  std::string NomeArquivoPDFIndividual(const std::string& nomeBase, int indice) const;
  virtual std::string NomeArquivoTitulo(int indice) const { return NomeArquivoPDFIndividual(nomeArquivo_, indice); }

  // The checks every print runs first: a linked component, a stream, titles.
  virtual void Imprimir();
  virtual void Imprimir(std::ostream& stream);
  // The full name of the PDF written.
  virtual std::string GerarPDF();
  std::string GerarPDF(int indice);
  virtual void GerarPDF(std::ostream& stream);
  void GerarPDF(int indice, std::ostream& stream);
  virtual void GerarHTML();
  virtual void GerarJPG();

 protected:
  void ChecarComponente() const;
  void ChecarLista() const;
  void GerarArquivo(TRUDaBoletoFCFiltro filtro, const std::string& extensao);

 private:
  int numCopias_ = 1;
  std::string nomeArquivo_;
  std::string nomeArquivoCompleto_;  // cache of NomeArquivo()
  std::string dirLogo_;
};

}  // namespace boleto
