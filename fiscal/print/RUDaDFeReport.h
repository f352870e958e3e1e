#pragma once
// The base of every fiscal print component (invoice, consumer receipt, SAT extract,
// manifest, service invoice): the settings every printed fiscal document shares, the
// decimal formats of quantities, unit values and rates, and the folder and file-name
// rules of its PDF files. It prints nothing itself.
#include <string>

#include "fiscal/codes/fscConversao.h"  // TDetFormato

namespace fiscal {

// Decimal formats of quantities, unit values and tax rates.
class TCasasDecimais {
 public:
  TDetFormato Formato = TDetFormato::tdetInteger;
  std::string MaskqCom = ",0.00";
  std::string MaskvUnCom = ",0.00";
  std::string MaskAliquota = ",0.00";

  int qCom() const { return qCom_; }
  void setqCom(int v);  // clamped to 0..4
  int vUnCom() const { return vUnCom_; }
  void setvUnCom(int v);  // clamped to 0..10
  int Aliquota() const { return aliquota_; }
  void setAliquota(int v);  // clamped to 0..4

  // The mask of each kind of number: the mask text (tdetMascara; empty counts as
  // ",0.00") or one built from the number of decimals (tdetInteger).
  std::string mascaraQuantidade() const;
  std::string mascaraValorUnitario() const;
  std::string mascaraAliquota() const;

 private:
  int qCom_ = 2;
  int vUnCom_ = 2;
  int aliquota_ = 2;
};

// Position and scaling of an expanded logo, in the report's millimetres.
struct TExpandeLogoMarcaConfig {
  int Altura = 0;
  int Esquerda = 0;
  int Topo = 0;
  int Largura = 0;
  bool Dimensionar = false;  // keep the picture's proportions
  bool Esticar = true;       // stretch the picture to the box
};

class TRUDaDFeReport {
 public:
  TRUDaDFeReport() = default;
  virtual ~TRUDaDFeReport() = default;

  std::string Impressora;  // empty: the printer already selected
  bool MostraPreview = true;
  bool MostraSetup = false;  // only when MostraPreview is off
  bool MostraStatus = true;
  bool UsaSeparadorPathPDF = false;
  std::string Logo;  // a picture file name or the picture's bytes
  std::string Sistema = "Vorlen - Sistema de Gestão";
  std::string Usuario;
  std::string Site;
  std::string Email;
  bool ExpandeLogoMarca = false;
  TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
  TCasasDecimais CasasDecimais;
  bool AlterarEscalaPadrao = false;
  int NovaEscala = 96;
  // Page margins in millimetres.
  double MargemInferior = 8;
  double MargemSuperior = 8;
  double MargemEsquerda = 6;
  double MargemDireita = 5.1;

  int NumCopias() const { return numCopias_; }
  void setNumCopias(int v);  // negative values are ignored

  // The PDF folder, with a trailing separator: the stored folder, or the application
  // folder + "pdf" when none is stored; passed through AplicarSeparadorPathPDF when
  // UsaSeparadorPathPDF is on.
  std::string PathPDF() const;
  // A name with an extension gives its folder to the PDF folder and its file name to
  // NomeDocumento; an empty folder leaves the stored one.
  void setPathPDF(const std::string& value);
  const std::string& NomeDocumento() const { return nomeDocumento_; }
  // A folder part goes to the PDF folder; a name without extension gets ".pdf"; an
  // empty name leaves the stored one.
  void setNomeDocumento(const std::string& value);
  // Full file name(s) of the PDF written by the last PDF operation (CR LF between
  // several).
  const std::string& ArquivoPDF() const { return arquivoPDF_; }

  // The file name of a PDF: NomeDocumento, or `nomePadrao` when that is empty, in the
  // PDF folder unless the name carries a folder of its own.
  std::string NomeArquivoPDF(const std::string& nomePadrao) const;

  virtual std::string AplicarSeparadorPathPDF(const std::string& pasta) const { return pasta; }
  // Whole numbers, negative or not, as their shortest decimal text unless decimals are
  // forced; fractions of either sign with the quantity mask (-2,50).
  virtual std::string FormatarQuantidade(double valor, bool forcarDecimais = false) const;
  virtual std::string FormatarValorUnitario(double valor) const;
  virtual std::string FormatarAliquota(double valor) const;

  // Encloses every occurrence of `palavra` in `tag` and its closing tag ("<n>" closes
  // with "</n>").
  static std::string AplicarTagEmTexto(const std::string& texto, const std::string& palavra,
                                       const std::string& tag);

 protected:
  std::string arquivoPDF_;
  bool FormularioContinuo = false;
  // A name given for one print is spent by it: the next print takes its default name.
  void LimparNomeDocumento() { nomeDocumento_.clear(); }

 private:
  int numCopias_ = 1;
  std::string pathPDF_;
  std::string nomeDocumento_;
};

// Money on every fiscal print: ",0.00" with "," decimals and "." thousands (1.234,50).
std::string FormatarMoeda(double valor);

// File-name helpers shared by the print forms; both "/" and "\" separate folders.
std::string PastaAplicacao();  // the executable's folder, with a trailing separator
std::string IncluirSeparador(const std::string& pasta);
std::string ExtrairPasta(const std::string& nome);  // with its trailing separator
std::string ExtrairNomeArquivo(const std::string& nome);
std::string ExtrairExtensao(const std::string& nome);

}  // namespace fiscal
