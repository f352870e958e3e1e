/*
 * Resolves names, settings and checks around a print, leaving the drawing to the virtual Imprimir
 * of a derived class. An export goes through GerarPDF or GerarArquivo, which fix the output name,
 * switch the filter and turn the dialogs off, call Imprimir, and let a scope guard put the
 * settings back even when an exception passes. Imprimir reads its target from the shared public
 * fields and from NomeArquivo, so these must be set before the call. The link with the component
 * is held on both sides, and the destructor and SetRUDaBoleto take care to undo both ends.
 */
#include "boleto/RUDaBoletoFCClass.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBoletoUtil.h"
#include "platform/os/paths.h"

namespace boleto {

namespace fs = std::filesystem;

namespace {

// Names may come from settings written on Windows: both separators split folders.
std::size_t ultimaBarra(const std::string& s) { return s.find_last_of("/\\"); }
// Keeps the trailing separator, so the folder of "C:\out\slip" is "C:\out\" and a bare name gives
// an empty string.
std::string pastaDe(const std::string& s) {
  const std::size_t p = ultimaBarra(s);
  return p == std::string::npos ? std::string() : s.substr(0, p + 1);
}
std::string arquivoDe(const std::string& s) {
  const std::size_t p = ultimaBarra(s);
  return p == std::string::npos ? s : s.substr(p + 1);
}
// The last dot counts only when it follows the last separator: "/a.b/slip" stays whole, while
// "/a.b/slip.txt" becomes "/a.b/slip".
std::string semExtensao(const std::string& s) {
  const std::size_t ponto = s.find_last_of('.');
  const std::size_t barra = ultimaBarra(s);
  if (ponto == std::string::npos || (barra != std::string::npos && ponto < barra)) return s;
  return s.substr(0, ponto);
}
std::string trocarExtensao(const std::string& s, const std::string& ext) { return semExtensao(s) + ext; }
std::string comBarra(const std::string& pasta) {
  if (pasta.empty() || pasta.back() == '/' || pasta.back() == '\\') return pasta;
  return pasta + static_cast<char>(fs::path::preferred_separator);
}
std::string pastaAplicacao() { return comBarra(os::programFolder().string()); }

// Puts the export settings back when the export ends or fails.
struct GuardaConfiguracao {
  // A reference to the live front end, which must outlive the guard; the other members are copies
  // taken at construction.
  TRUDaBoletoFCClass& fc;
  TRUDaBoletoFCFiltro filtro;
  bool preview, setup;
  std::string impressora;
  explicit GuardaConfiguracao(TRUDaBoletoFCClass& f)
      : fc(f), filtro(f.Filtro), preview(f.MostrarPreview), setup(f.MostrarSetup), impressora(f.PrinterName) {}
  // Preview and setup are switched off so the export runs without dialogs, and the empty name
  // selects the default printer.
  void exportar(TRUDaBoletoFCFiltro novo) {
    fc.Filtro = novo;
    fc.MostrarPreview = false;
    fc.MostrarSetup = false;
    fc.PrinterName.clear();
  }
  ~GuardaConfiguracao() {
    fc.Filtro = filtro;
    fc.MostrarPreview = preview;
    fc.MostrarSetup = setup;
    fc.PrinterName = impressora;
  }
};

}  // namespace

TRUDaBoletoFCClass::~TRUDaBoletoFCClass() {
  // The component may already be linked to another front end, so its link is cleared only when it
  // still points here.
  if (RUDaBoleto && RUDaBoleto->RUDaBoletoFC() == this) RUDaBoleto->SetRUDaBoletoFC(nullptr);
}

void TRUDaBoletoFCClass::SetRUDaBoleto(TRUDaBoleto* componente) {
  if (componente == RUDaBoleto) return;
  if (RUDaBoleto && RUDaBoleto->RUDaBoletoFC() == this) RUDaBoleto->SetRUDaBoletoFC(nullptr);
  // Cleared first, so that with a null argument the front end ends up unlinked; otherwise the
  // component's setter makes the new link.
  RUDaBoleto = nullptr;
  if (componente) componente->SetRUDaBoletoFC(this);
}

std::string TRUDaBoletoFCClass::NomeArquivo() {
  if (!nomeArquivoCompleto_.empty()) return nomeArquivoCompleto_;
  std::string pasta = pastaDe(nomeArquivo_);
  if (pasta.empty()) pasta = pastaAplicacao();
  std::string arquivo = arquivoDe(nomeArquivo_);
  if (arquivo.empty()) arquivo = "boleto";
  // The result is kept until SetNomeArquivo clears it. With nothing stored, it is the application
  // folder followed by "boleto", with no extension.
  nomeArquivoCompleto_ = Trim(comBarra(pasta) + arquivo);
  return nomeArquivoCompleto_;
}

void TRUDaBoletoFCClass::SetNomeArquivo(const std::string& v) {
  nomeArquivo_ = Trim(v);
  nomeArquivoCompleto_.clear();
}

std::string TRUDaBoletoFCClass::DirLogo() {
  if (dirLogo_.empty()) dirLogo_ = pastaAplicacao() + "Logos";
  return dirLogo_;
}

void TRUDaBoletoFCClass::SetDirLogo(const std::string& v) {
  // A blank value leaves the field empty, which makes DirLogo fall back to its default at the next
  // call.
  std::string d = Trim(v);
  while (!d.empty() && (d.back() == '\\' || d.back() == '/')) d.pop_back();
  dirLogo_ = d;
}

std::string TRUDaBoletoFCClass::ArquivoLogo() {
  // Bank 1 gives the base name "001"; without a linked component the number is 0 and the name
  // "000". The ".bmp" name is returned without checking that the file exists.
  const int numero = RUDaBoleto ? RUDaBoleto->Banco().Numero() : 0;
  const std::string base = comBarra(DirLogo()) + IntZero(numero, 3);
  std::error_code ec;
  if (fs::exists(base + ".png", ec)) return base + ".png";
  return base + ".bmp";
}

// The callback, when set, replaces the file lookup completely and is the one place that receives
// numeroBanco. When the logo file is missing, `picture` keeps what the caller passed in.
void TRUDaBoletoFCClass::CarregaLogo(std::string& picture, int numeroBanco) {
  if (OnObterLogo) {
    OnObterLogo(picture, numeroBanco);
    return;
  }
  const std::string arquivo = ArquivoLogo();
  std::error_code ec;
  if (!fs::is_regular_file(arquivo, ec)) return;
  std::ifstream in(arquivo, std::ios::binary);
  picture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TRUDaBoletoFCClass::TextoAceiteTitulo(const TRUDaTitulo& titulo) const {
  ChecarComponente();
  return RUDaBoleto->Banco().BancoClass().LetraAceiteSN(titulo);
}

std::string TRUDaBoletoFCClass::LegendaPreviewPadrao() const {
  ChecarComponente();
  TRUDaBoleto& b = *RUDaBoleto;
  const TRUDaCedente& c = b.Cedente();
  return "Boleto - " + b.Banco().Nome() + " Ag:" + c.Agencia() + "-" + c.AgenciaDigito + " Conta:" + c.Conta() +
         "-" + c.ContaDigito;
}

// From "/out/slips.txt" and document number "12/A-3" the name is "/out/slips_123.pdf": only the
// digits of the number are used.
std::string TRUDaBoletoFCClass::NomeArquivoPDFIndividual(const std::string& nomeBase, int indice) const {
  ChecarComponente();
  const std::string d = Digits(RUDaBoleto->ListadeBoletos()[indice].NumeroDocumento);
  if (!Trim(nomeBase).empty()) return semExtensao(nomeBase) + "_" + d + ".pdf";
  return pastaAplicacao() + d + ".pdf";
}

void TRUDaBoletoFCClass::ChecarComponente() const {
  if (!RUDaBoleto) throw ERUDaBoletoException("Componente não está associado a RUDaBoleto");
}

void TRUDaBoletoFCClass::ChecarLista() const {
  if (RUDaBoleto->ListadeBoletos().Empty()) throw ERUDaBoletoException("Lista de Boletos está vazia");
}

// Draws nothing here. The component check must come first, because ChecarLista follows the link
// without testing it.
void TRUDaBoletoFCClass::Imprimir() {
  ChecarComponente();
  ChecarLista();
}

void TRUDaBoletoFCClass::Imprimir(std::ostream& stream) {
  ChecarComponente();
  if (!stream) throw ERUDaBoletoException("Stream não pode ser nulo");
  ChecarLista();
}

std::string TRUDaBoletoFCClass::GerarPDF() {
  const std::string salvo = NomeArquivo();
  if (salvo.empty()) throw ERUDaBoletoException("NomeArquivo não especificado");
  ChecarComponente();
  GuardaConfiguracao guarda(*this);
  guarda.exportar(TRUDaBoletoFCFiltro::fiPDF);
  const bool individual = IndiceImprimirIndividual >= 0 && CalcularNomeArquivoPDFIndividual;
  // Puts the base name back after a single-title export, so the next title's name is built from
  // the base and not from "slips_123.pdf". It is inactive when all titles go to one file, where
  // the ".pdf" name stays set.
  struct Restaura {
    TRUDaBoletoFCClass& fc;
    bool ativo;
    std::string nome;
    ~Restaura() {
      if (ativo) fc.SetNomeArquivo(nome);
    }
  } restaura{*this, individual, salvo};
  ChecarLista();
  SetNomeArquivo(individual ? NomeArquivoPDFIndividual(salvo, IndiceImprimirIndividual) : trocarExtensao(salvo, ".pdf"));
  // Taken before `restaura` runs, since afterwards NomeArquivo would return the base name again.
  const std::string escrito = NomeArquivo();
  Imprimir();
  return escrito;
}

std::string TRUDaBoletoFCClass::GerarPDF(int indice) {
  // The initializer binds the reference and copies the old index before it is changed below; the
  // destructor restores it on return or exception.
  struct Volta {
    int& i;
    int anterior;
    ~Volta() { i = anterior; }
  } volta{IndiceImprimirIndividual, IndiceImprimirIndividual};
  IndiceImprimirIndividual = indice;
  return GerarPDF();
}

void TRUDaBoletoFCClass::GerarPDF(std::ostream& stream) {
  ChecarComponente();
  // PrinterName is left as the caller set it here, unlike in the exports that go through exportar.
  GuardaConfiguracao guarda(*this);
  Filtro = TRUDaBoletoFCFiltro::fiPDF;
  MostrarPreview = false;
  MostrarSetup = false;
  Imprimir(stream);
}

void TRUDaBoletoFCClass::GerarPDF(int indice, std::ostream& stream) {
  struct Volta {
    int& i;
    int anterior;
    ~Volta() { i = anterior; }
  } volta{IndiceImprimirIndividual, IndiceImprimirIndividual};
  IndiceImprimirIndividual = indice;
  GerarPDF(stream);
}

void TRUDaBoletoFCClass::GerarArquivo(TRUDaBoletoFCFiltro filtro, const std::string& extensao) {
  const std::string nome = NomeArquivo();
  if (nome.empty()) throw ERUDaBoletoException("NomeArquivo não especificado");
  // Set before the guard and not undone: after an HTML export of "slips.txt" the stored name stays
  // "slips.html".
  SetNomeArquivo(trocarExtensao(nome, extensao));
  GuardaConfiguracao guarda(*this);
  guarda.exportar(filtro);
  Imprimir();
}

void TRUDaBoletoFCClass::GerarHTML() { GerarArquivo(TRUDaBoletoFCFiltro::fiHTML, ".html"); }
void TRUDaBoletoFCClass::GerarJPG() { GerarArquivo(TRUDaBoletoFCFiltro::fiJPG, ".jpg"); }

}  // namespace boleto
