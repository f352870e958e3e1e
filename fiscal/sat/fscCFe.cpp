/*
 * Moves a receipt between its model and its XML text. TCFeW writes and TCFeR reads, while
 * xmlOriginal_ keeps the last text produced or loaded. AsXMLString prefers that text, so changes
 * to the model show up only after GerarXML runs again or ClearSessao empties it.
 */
#include "fiscal/sat/fscCFe.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fiscal/sat/fscCFeR.h"
#include "fiscal/sat/fscCFeW.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::cfe {

namespace {
const char kDeclaracao[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

// The encoding name must follow the word "encoding", so a "utf-8" standing before it does not
// count. Case is ignored.
bool DeclaraUTF8(std::string_view xml) {
  const std::string inicio = LowerAscii(xml.substr(0, 50));
  const auto p = inicio.find("encoding");
  return p != std::string::npos && inicio.find("utf-8", p) != std::string::npos;
}

void TCFe::Clear() {
  infCFe.Clear();
  ide.Clear();
  Emit.Clear();
  ClearSessao();
}

void TCFe::ClearSessao() {
  xmlOriginal_.clear();
  NomeArquivo.clear();
  ide.ClearSessao();
  Dest.Clear();
  Entrega.Clear();
  Det.clear();
  Total.Clear();
  Pagto.Clear();
  InfAdic.Clear();
  obsFisco.clear();
  signature.Clear();
}

std::string TCFe::GerarXML(bool apenasTagsAplicacao) {
  TCFeW w(*this);
  w.Gerador.Opcoes.RetirarAcentos = RetirarAcentos;
  w.Gerador.Opcoes.RetirarEspacos = RetirarEspacos;
  w.Gerador.Opcoes.IdentarXML = IdentarXML;
  w.Gerador.Opcoes.TamanhoIdentacao = TamanhoIdentacao;
  w.Opcoes.AjustarTagNro = AjustarTagNro;
  w.GerarXml(apenasTagsAplicacao);
  std::string xml = w.Gerador.ArquivoFormatoXML;
  if (!DeclaraUTF8(xml)) xml = kDeclaracao + xml;
  xmlOriginal_ = xml;
  return xml;
}

std::string TCFe::AsXMLString() {
  if (!xmlOriginal_.empty()) return xmlOriginal_;
  return GerarXML(false);
}

void TCFe::SetXMLString(const std::string& valor) {
  TCFeR r(*this);
  r.Leitor.Arquivo = valor;
  r.LerXml();
  // Stored only after LerXml succeeds, so text that fails to read never becomes the original.
  xmlOriginal_ = valor;
}

bool TCFe::LoadFromFile(const std::string& arquivo) {
  TLeitor l;
  l.CarregarArquivo(arquivo);
  SetXMLString(l.Arquivo.str());
  NomeArquivo = arquivo;
  return true;
}

bool TCFe::SaveToFile(const std::string& arquivo) {
  if (arquivo.empty()) return false;
  const std::string xml = AsXMLString();
  // An empty text must not wipe out an existing file, so this check precedes the truncating open.
  if (xml.empty() && std::filesystem::exists(arquivo)) return false;
  // Binary mode keeps line ends as they are, leaving the saved bytes equal to the text.
  std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("Não foi possível criar o arquivo " + arquivo);
  f << xml;
  if (!f.flush()) throw std::runtime_error("Falha ao gravar o arquivo " + arquivo);
  NomeArquivo = arquivo;
  return true;
}

}  // namespace fiscal::cfe
