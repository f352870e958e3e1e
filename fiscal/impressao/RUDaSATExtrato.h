#pragma once
// The CF-e-SAT extracts. TRUDaSATExtratoClass is what both extract printers share: the
// link to the SAT component (as the component's Extrato), the coupon and cancellation
// being printed, the state's message about the app that reads the QR code, the PDF
// subfolder of SAT documents and the QR content. TRUDaSATExtratoFortes prints on
// report forms (printer, preview, PDF or HTML file, PDF stream); TRUDaSATExtratoESCPOS
// writes the receipt printer's tagged lines and prints them as ESC/POS bytes.
#include <QImage>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fiscal/print/RUDaDFeReport.h"
#include "fiscal/sat/RUDaSAT.h"
#include "platform/devices/escpos.h"
#include "platform/report/document.h"

class QIODevice;

namespace fiscal {

enum TRUDaSATExtratoFiltro : std::uint8_t { fiNenhum, fiPDF, fiHTML };
enum TRUDaSATExtratoLayOut : std::uint8_t { lCompleto, lResumido, lCancelamento };
enum TAutoSimNao : std::uint8_t { rAuto, rSim, rNao };

// The five fields of the CF-e QR code joined by "|": key, moment (yyyymmddhhnnss), value
// (0.00 with "."), buyer's CNPJ/CPF trimmed and the QR signature; nothing in front.
std::string CalcularConteudoQRCode(const std::string& id, const rtl::DateTime& dEmi_hEmi, const rtl::Decimal& valor,
                                   const std::string& cnpjcpf, const std::string& assinaturaQRCODE);

class TRUDaSATExtratoClass : public TRUDaDFeReport, public sat::TRUDaSATExtratoClass {
 public:
  TRUDaSATExtratoClass();
  ~TRUDaSATExtratoClass() override;
  TRUDaSATExtratoClass(const TRUDaSATExtratoClass&) = delete;
  TRUDaSATExtratoClass& operator=(const TRUDaSATExtratoClass&) = delete;

  sat::TRUDaSAT* RUDaSAT() const { return sat_; }
  void setRUDaSAT(sat::TRUDaSAT* sat);
  void SATLiberado(const sat::TRUDaSAT* sat) override;

  bool ImprimeQRCode = true;
  bool ImprimeMsgOlhoNoImposto = true;
  bool ImprimeCPFNaoInformado = true;
  TRUDaSATExtratoFiltro Filtro = fiNenhum;
  std::string MsgAppQRCode;
  bool ImprimeEmUmaLinha = true;
  bool ImprimeDescAcrescItem = true;
  bool ImprimeCodigoEan = false;
  bool ImprimeQRCodeLateral = true;
  bool ImprimeLogoLateral = true;
  // The logo printed when `Logo` names no file that loads (a picture the program holds).
  QImage PictureLogo;

  // The hook of the SAT component: the documents given, or the component's own.
  void ImprimirExtrato(cfe::TCFe& cfe) override { ImprimirExtrato(&cfe); }
  void ImprimirExtratoResumido(cfe::TCFe& cfe) override { ImprimirExtratoResumido(&cfe); }
  void ImprimirExtratoCancelamento(cfe::TCFe& cfe, cfe::canc::TCFeCanc& canc) override {
    ImprimirExtratoCancelamento(&cfe, &canc);
  }
  virtual void ImprimirExtrato(const cfe::TCFe* cfe);
  virtual void ImprimirExtratoResumido(const cfe::TCFe* cfe);
  virtual void ImprimirExtratoCancelamento(const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc);
  virtual void ImprimirExtrato(QIODevice* stream, const cfe::TCFe* cfe);
  virtual void ImprimirExtratoResumido(QIODevice* stream, const cfe::TCFe* cfe);
  virtual void ImprimirExtratoCancelamento(QIODevice* stream, const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc);

  std::string AplicarSeparadorPathPDF(const std::string& pasta) const override;
  bool FormularioContinuoAtivo() const { return FormularioContinuo; }
  void setFormularioContinuo(bool v) { FormularioContinuo = v; }

  static const char* MsgAppSP();
  static const char* MsgAppOutros();

 protected:
  // The base part of every entry point: documents, app message, layout.
  void Preparar(const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc, TRUDaSATExtratoLayOut layout);
  TRUDaSATExtratoLayOut LayOut = lCompleto;
  const cfe::TCFe* CFe = nullptr;
  const cfe::canc::TCFeCanc* CFeCanc = nullptr;

 private:
  sat::TRUDaSAT* sat_ = nullptr;
};

class TRUDaSATExtratoFortes : public TRUDaSATExtratoClass {
 public:
  TRUDaSATExtratoFortes();
  int LarguraBobina = 302;
  int EspacoFinal = 0;
  int LogoWidth = 77;
  int LogoHeigth = 50;
  bool LogoStretch = false;
  bool LogoAutoSize = true;
  bool LogoCenter = true;
  bool LogoVisible = true;

  using TRUDaSATExtratoClass::ImprimirExtrato;
  using TRUDaSATExtratoClass::ImprimirExtratoCancelamento;
  using TRUDaSATExtratoClass::ImprimirExtratoResumido;
  void ImprimirExtrato(const cfe::TCFe* cfe) override;
  void ImprimirExtratoResumido(const cfe::TCFe* cfe) override;
  void ImprimirExtratoCancelamento(const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc) override;
  void ImprimirExtrato(QIODevice* stream, const cfe::TCFe* cfe) override;
  void ImprimirExtratoResumido(QIODevice* stream, const cfe::TCFe* cfe) override;
  void ImprimirExtratoCancelamento(QIODevice* stream, const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc) override;

  // The laid-out extract of the prepared documents.
  report::Document Documento() const;
  report::Document Documento(const cfe::TCFe& cfe, const cfe::canc::TCFeCanc* canc, TRUDaSATExtratoLayOut layout);

 private:
  void Executar(QIODevice* stream);
};

// The receipt printer as the ESC/POS extract drives it: the line buffer in the tag
// language, the column counts of its fonts, the tags the model cannot render, and the
// destination the bytes go to (devices::EnviaRaw), or a function of the caller's.
struct TPosPrinterExtrato {
  int ColunasFonteNormal = 48;
  int ColunasFonteCondensada = 64;
  int ColunasFonteExpandida = 24;
  std::vector<std::string> Buffer;
  // Tags this printer model cannot render ("<mp>": no page mode, so the side-by-side
  // logo and QR code forms print stacked).
  std::set<std::string> TagsNaoSuportadas;
  int AlturaLinha = 30;     // dots a text line takes
  int LarguraModuloQR = 4;  // dots a QR code module takes
  bool IgnorarLogo = false;
  bool CortaPapel = true;
  int LinhasEntreCupons = 3;
  devices::PaginaCodigo Pagina = devices::PaginaCodigo::pc850;
  std::string Destino;
  std::function<void(const std::string& bytes)> Enviar;  // replaces EnviaRaw(Destino)

  bool Suporta(const std::string& tag) const { return TagsNaoSuportadas.count(tag) == 0; }
  // The tag declaring a page-mode region (dots).
  std::string ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura, int direcao = 0) const;
  // Heights in dots of `linhas` text lines and of the QR code (level M) of `conteudo`.
  int CalcularAlturaTexto(int linhas) const { return linhas * AlturaLinha; }
  int CalcularAlturaQRCodeAlfaNumM(const std::string& conteudo) const;
  // The buffer as ESC/POS bytes, `copias` times; the buffer is emptied.
  void Imprimir(int copias);
  std::string Bytes() const;
};

class TRUDaSATExtratoESCPOS : public TRUDaSATExtratoClass {
 public:
  TPosPrinterExtrato* PosPrinter = nullptr;
  TAutoSimNao ImprimeChaveEmUmaLinha = rAuto;

  using TRUDaSATExtratoClass::ImprimirExtrato;
  using TRUDaSATExtratoClass::ImprimirExtratoCancelamento;
  using TRUDaSATExtratoClass::ImprimirExtratoResumido;
  void ImprimirExtrato(const cfe::TCFe* cfe) override;
  void ImprimirExtratoResumido(const cfe::TCFe* cfe) override;
  void ImprimirExtratoCancelamento(const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc) override;
  void ImprimirExtrato(QIODevice* stream, const cfe::TCFe* cfe) override;
  void ImprimirExtratoResumido(QIODevice* stream, const cfe::TCFe* cfe) override;
  void ImprimirExtratoCancelamento(QIODevice* stream, const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc) override;
  // The complete extract without QR code, every tag removed: the printed form the
  // MF-e integrator receives.
  std::string GerarImpressaoFiscalMFe(const cfe::TCFe* cfe);
  std::string ImpressaoFiscalMFe(const cfe::TCFe& cfe) override { return GerarImpressaoFiscalMFe(&cfe); }

  // The lines of the prepared extract in the tag language.
  std::vector<std::string> Linhas(bool comQRCode = true) const;

 private:
  void Imprimir(const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc, TRUDaSATExtratoLayOut layout);
  TPosPrinterExtrato& Driver() const;
};

// "<n>" and friends taken out of a tagged line.
std::string RemoverTags(const std::string& texto);

}  // namespace fiscal
