/*
 * Works out where a fiscal print's PDF goes and how its numbers are written. The two setters split
 * a full file name between the stored folder and the stored document name, so whichever is called
 * last with a folder decides it. PathPDF and NomeArquivoPDF combine these parts when they are
 * read, which lets defaults and the subclass folder rule follow later changes. For numbers,
 * TCasasDecimais picks a mask and rtl::FormatFloat applies it.
 */
#include "fiscal/print/RUDaDFeReport.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cmath>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// 2 decimals give ",0.00". With 0 the mask is a bare "0", which has no thousands separator:
// 1234.56 becomes "1235".
std::string mascaraDeCasas(int casas) {
  if (casas <= 0) return "0";
  return ",0." + std::string(static_cast<std::size_t>(casas), '0');
}

std::string mascaraOuPadrao(const std::string& m) { return m.empty() ? ",0.00" : m; }

}  // namespace

void TCasasDecimais::setqCom(int v) { qCom_ = std::clamp(v, 0, 4); }
void TCasasDecimais::setvUnCom(int v) { vUnCom_ = std::clamp(v, 0, 10); }
void TCasasDecimais::setAliquota(int v) { aliquota_ = std::clamp(v, 0, 4); }

std::string TCasasDecimais::mascaraQuantidade() const {
  return Formato == TDetFormato::tdetMascara ? mascaraOuPadrao(MaskqCom) : mascaraDeCasas(qCom_);
}
std::string TCasasDecimais::mascaraValorUnitario() const {
  return Formato == TDetFormato::tdetMascara ? mascaraOuPadrao(MaskvUnCom) : mascaraDeCasas(vUnCom_);
}
std::string TCasasDecimais::mascaraAliquota() const {
  return Formato == TDetFormato::tdetMascara ? mascaraOuPadrao(MaskAliquota) : mascaraDeCasas(aliquota_);
}

std::string PastaAplicacao() {
  return IncluirSeparador(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString());
}

// An empty folder comes back as a lone separator, which would mean the root; the setters therefore
// test for empty before calling this. "C:\notas" gets a backslash on any system, while a text with
// "/" or with no separator gets the system's own.
std::string IncluirSeparador(const std::string& pasta) {
  if (!pasta.empty() && isSeparator(pasta.back())) return pasta;
  // Keep the separator the text already uses (a Windows folder from the settings).
  const bool windows = pasta.find('\\') != std::string::npos && pasta.find('/') == std::string::npos;
  return pasta + (windows ? '\\' : static_cast<char>(QDir::separator().toLatin1()));
}

std::string ExtrairPasta(const std::string& nome) {
  const auto pos = nome.find_last_of("/\\");
  return pos == std::string::npos ? std::string() : nome.substr(0, pos + 1);
}

std::string ExtrairNomeArquivo(const std::string& nome) {
  const auto pos = nome.find_last_of("/\\");
  return pos == std::string::npos ? nome : nome.substr(pos + 1);
}

// Looks at the last path part alone, so the dot in "/a.b/nota" is not taken for an extension. The
// dot belongs to the result.
std::string ExtrairExtensao(const std::string& nome) {
  const std::string file = ExtrairNomeArquivo(nome);
  const auto dot = file.rfind('.');
  return dot == std::string::npos ? std::string() : file.substr(dot);
}

// Zero is a valid value: AjustarReport then leaves the printer as it is.
void TRUDaDFeReport::setNumCopias(int v) {
  if (v >= 0) numCopias_ = v;
}

std::string TRUDaDFeReport::PathPDF() const {
  std::string pasta = rtl::Trim(pathPDF_);
  if (pasta.empty()) pasta = PastaAplicacao() + "pdf" + static_cast<char>(QDir::separator().toLatin1());
  // The override may return a folder without a trailing separator, so one is added after the call.
  if (UsaSeparadorPathPDF) pasta = IncluirSeparador(AplicarSeparadorPathPDF(pasta));
  return pasta;
}

void TRUDaDFeReport::setPathPDF(const std::string& value) {
  if (value == pathPDF_) return;
  std::string pasta = rtl::Trim(value);
  std::string arquivo;
  // A dot in the last part makes it a file name: "/srv/v1.2" stores "/srv/" and the name "v1.2",
  // while "/srv/v1.2/" is kept whole as a folder.
  if (!ExtrairExtensao(pasta).empty()) {
    arquivo = ExtrairNomeArquivo(pasta);
    pasta = ExtrairPasta(pasta);
  }
  if (!pasta.empty()) pathPDF_ = IncluirSeparador(pasta);
  if (!arquivo.empty()) setNomeDocumento(arquivo);
}

void TRUDaDFeReport::setNomeDocumento(const std::string& value) {
  if (value == nomeDocumento_) return;
  std::string nome = rtl::Trim(value);
  const std::string pasta = ExtrairPasta(nome);
  if (!pasta.empty()) {
    pathPDF_ = IncluirSeparador(pasta);
    nome = ExtrairNomeArquivo(nome);
  }
  // A value such as "D:\saida\" ends here: its folder has been stored and the earlier document
  // name stays.
  if (nome.empty()) return;
  if (ExtrairExtensao(nome).empty()) nome += ".pdf";
  nomeDocumento_ = nome;
}

std::string TRUDaDFeReport::NomeArquivoPDF(const std::string& nomePadrao) const {
  std::string pasta = IncluirSeparador(PathPDF());
  std::string nome = rtl::Trim(nomeDocumento_);
  if (nome.empty()) nome = rtl::Trim(nomePadrao);
  // The setter strips folders from nomeDocumento_, so a folder found here comes from nomePadrao
  // and replaces the PDF folder.
  const std::string propria = ExtrairPasta(nome);
  if (!propria.empty()) {
    pasta = propria;
    nome = ExtrairNomeArquivo(nome);
  }
  return pasta + nome;
}

std::string TRUDaDFeReport::FormatarQuantidade(double valor, bool forcarDecimais) const {
  // trunc cuts toward zero, so -2.5 leaves -0.5 and takes the mask, while -3 leaves 0 and prints
  // as "-3".
  const double fracao = valor - std::trunc(valor);
  if (fracao != 0 || forcarDecimais) return rtl::FormatFloat(CasasDecimais.mascaraQuantidade(), valor);
  return rtl::FloatToStr(valor);
}

std::string TRUDaDFeReport::FormatarValorUnitario(double valor) const {
  return rtl::FormatFloat(CasasDecimais.mascaraValorUnitario(), valor);
}

std::string TRUDaDFeReport::FormatarAliquota(double valor) const {
  return rtl::FormatFloat(CasasDecimais.mascaraAliquota(), valor);
}

std::string TRUDaDFeReport::AplicarTagEmTexto(const std::string& texto, const std::string& palavra,
                                              const std::string& tag) {
  // An empty word would be found at every position without moving the search forward, and the loop
  // would never end.
  if (palavra.empty()) return texto;
  std::string fecha;
  // A slash goes in after each "<", so "<ce><n>" closes as "</ce></n>", in the same order as it
  // opened.
  for (char c : tag) fecha += c == '<' ? std::string("</") : std::string(1, c);
  std::string out;
  std::size_t from = 0;
  for (auto at = texto.find(palavra); at != std::string::npos; at = texto.find(palavra, from)) {
    out += texto.substr(from, at - from) + tag + palavra + fecha;
    from = at + palavra.size();
  }
  return out + texto.substr(from);
}

std::string FormatarMoeda(double valor) { return rtl::FormatFloat(",0.00", valor); }

}  // namespace fiscal
