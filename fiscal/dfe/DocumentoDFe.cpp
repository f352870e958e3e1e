/*
 * Holds the text handling shared by the document families: the stored XML is brought to UTF-8, its
 * signed copy kept in step, and its file name worked out before the component writes it. The
 * family's class supplies the key, suffix, folder and signing through virtual methods. An empty
 * signed text means not signed yet, and an empty original makes saving generate the XML first.
 */
#include "fiscal/dfe/DocumentoDFe.h"

#include "fiscal/base/fscSignature.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscGerador.h"

namespace fiscal {
namespace {

const char* const kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

bool DeclaraUTF8(const std::string& xml) {
  const std::string inicio = LowerAscii(xml.substr(0, 50));
  return inicio.rfind("<?xml", 0) == 0 && inicio.find("utf-8") != std::string::npos;
}

std::string SemDeclaracao(const std::string& xml) {
  if (xml.rfind("<?xml", 0) != 0) return xml;
  const auto f = xml.find("?>");
  return f == std::string::npos ? xml : xml.substr(f + 2);
}

// The value of a tag inside the signature block the signer wrote.
std::string ValorAssinatura(const std::string& assinado, std::size_t bloco, const std::string& tag) {
  const std::size_t i = assinado.find("<" + tag + ">", bloco);
  const std::size_t f = i == std::string::npos ? i : assinado.find("</" + tag + ">", i);
  // The value starts after "<tag>", which is the tag's length plus 2: for DigestValue, 11 + 2 = 13
  // characters past i.
  return f == std::string::npos ? std::string() : assinado.substr(i + tag.size() + 2, f - i - tag.size() - 2);
}

}  // namespace

void TDocumentoDFe::setXMLOriginal(const std::string& xml) {
  // For text with no declaration ConverterParaUTF8 puts one in front, so it is taken off again
  // before kDeclaracao is added, or there would be two.
  xmlOriginal_ = DeclaraUTF8(xml) ? ConverterParaUTF8(xml) : kDeclaracao + SemDeclaracao(ConverterParaUTF8(xml));
  // Unsigned text clears the signed copy, so XMLAssinado signs the new text instead of returning
  // the signature of the earlier one.
  if (XmlEstaAssinado(xmlOriginal_))
    xmlAssinado_ = xmlOriginal_;
  else
    xmlAssinado_.clear();
}

const std::string& TDocumentoDFe::XMLAssinado() {
  if (xmlAssinado_.empty()) Assinar();
  return xmlAssinado_;
}

std::string TDocumentoDFe::NomeArquivoPadrao() const {
  const std::string id = NumID();
  if (id.empty()) Falhar("ID Inválido. Impossível Salvar XML");
  return id + SufixoArquivo();
}

std::string TDocumentoDFe::CalcularNomeArquivoCompleto(std::string nomeArquivo, std::string pathArquivo) {
  if (nomeArquivo.empty()) nomeArquivo = NomeArquivoPadrao();
  if (std::filesystem::path(nomeArquivo).has_parent_path()) return nomeArquivo;
  if (pathArquivo.empty()) pathArquivo = PastaDoDocumento();
  if (!pathArquivo.empty() && pathArquivo.back() != '/') pathArquivo += '/';
  return pathArquivo + nomeArquivo;
}

bool TDocumentoDFe::GravarXML(const std::string& nomeArquivo, const std::string& pathArquivo) {
  if (xmlOriginal_.empty()) GerarXML();
  // NomeArq is set before the write, so it holds the attempted name even when Gravar returns
  // false.
  NomeArq = CalcularNomeArquivoCompleto(nomeArquivo, pathArquivo);
  return componente_.Gravar(NomeArq, xmlOriginal_);
}

void TDocumentoDFe::AplicarOpcoesGerador(TGerador& g) const {
  TGeralConf& c = componente_.Configuracoes().Geral();
  g.Opcoes.FormatoAlerta = c.FormatoAlerta();
  g.Opcoes.RetirarAcentos = c.RetirarAcentos;
  g.Opcoes.RetirarEspacos = c.RetirarEspacos;
  g.Opcoes.IdentarXML = c.IdentarXML;
}

std::size_t TDocumentoDFe::LerAssinatura(const std::string& assinado, TSignature& s) const {
  // The last block is taken because the signer writes at the end. The space or ">" after the name
  // keeps SignatureValue and SignatureMethod from matching.
  std::size_t bloco = assinado.rfind("<Signature ");
  if (bloco == std::string::npos) bloco = assinado.rfind("<Signature>");
  if (bloco == std::string::npos) Falhar("Assinatura não encontrada no XML assinado");
  const std::size_t uri = assinado.find("URI=\"", bloco);
  s.URI = uri == std::string::npos ? "" : assinado.substr(uri + 5, assinado.find('"', uri + 5) - uri - 5);
  s.DigestValue = ValorAssinatura(assinado, bloco, "DigestValue");
  s.SignatureValue = ValorAssinatura(assinado, bloco, "SignatureValue");
  s.X509Certificate = ValorAssinatura(assinado, bloco, "X509Certificate");
  return bloco;
}

void TDocumentoDFe::GuardarAlertas(const std::vector<std::string>& alertas) {
  alertas_.clear();
  for (const auto& a : alertas) alertas_ += a + "\r\n";
}

}  // namespace fiscal
