// The clean-ups the older generation's readers pass a returned XML through, and the small
// text routines of the same unit.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "nfse/RUDaNFSeXConversao.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/legado/pnfsConversao.h"
#include "platform/os/paths.h"
#include "platform/rtl/format.h"

namespace nfse::legado {

std::string RetirarPrefixoTag(const std::string& xml, std::string_view prefixo) {
  return TirarPrefixoTag(xml, prefixo);
}

std::string RetirarPrefixos(const std::string& xml, TnfseProvedor p) {
  std::string t = xml;
  // Each prefix takes its own pass over the result of the one before.
  for (const char* prefixo : {"ns1:", "ns2:", "ns3:", "ns4:", "ns5:", "tc:", "ii:", "p1:", "env:", "nfse:", "soap:",
                              "soap12:", "soapenv:", "SOAP-ENV:", "tin:", "a:", "b:", "s:", "p:", "tipos:"})
    t = TirarPrefixoTag(std::move(t), prefixo);
  switch (p) {
    case proNFSeBrasil:
    case proSigCorp:
    case proMegaSoft:
      t = TirarCDATA(t);
      // The mark goes wherever it stands in the text, not only inside amounts.
      TrocarTodas(t, "R$", "");
      break;
    case proGoverna:
      // The loop above has already taken "tc:". Were the bare letters removed first, "<tc:Numero>"
      // would be left as "<:Numero>".
      t = TirarPrefixoTag(TirarPrefixoTag(std::move(t), "tc"), "ts");
      break;
    case proEgoverneISS:
      TrocarTodas(t, "http//", "https://");
      break;
    default:
      break;
  }
  return t;
}

std::string RetirarNameSpace(const std::string& xml) {
  std::string t = xml;
  for (const char* ns : {"", "http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd",
                         "http://www.issnetonline.com.br/webserviceabrasf/vsd/servico_enviar_lote_rps_resposta.xsd",
                         "http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd",
                         "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "http://www.abrasf.org.br/nfse.xsd",
                         "FISS-LEX"})
    t = TirarNamespacePadrao(std::move(t), ns);
  return t;
}

std::string RetirarXmlLang(const std::string& xml) {
  std::string t = xml;
  TrocarTodas(t, " xml:lang=\"pt-BR\"", "");
  return t;
}

std::string RetirarEspacosXml(const std::string& xml) {
  std::string atual = xml;
  // One round takes a single character from a run, since a replacement is not searched again: "a
  // <b" becomes "a <b", then "a<b". Rounds repeat until one changes nothing, and the loop ends
  // because every other round shortens the text.
  for (;;) {
    std::string r = atual;
    TrocarTodas(r, " <", "<");
    TrocarTodas(r, "\r<", "<");
    TrocarTodas(r, "> ", ">");
    TrocarTodas(r, ">\r", ">");
    if (r == atual) return r;
    atual = std::move(r);
  }
}

std::string TipoRetornoPorCidade(const std::string& xml) {
  // The tag must stand exactly so: "<ns1:Cidade>" gives "2", so prefixes have to be removed
  // beforehand.
  return xml.find("<Cidade>") != std::string::npos ? "1" : "2";
}

namespace {

// Decimal text cut or filled with zeros on the left to `largura` characters.
std::string comLargura(std::string t, std::size_t largura) {
  // The cut keeps the leading digits ("123" to width 2 gives "12"), and returning here keeps the
  // unsigned subtraction below from wrapping.
  if (t.size() > largura) return t.substr(0, largura);
  return std::string(largura - t.size(), '0') + t;
}

}  // namespace

std::string GerarChaveNFSe(int uf, const std::string& cnpj, int modelo, const rtl::DateTime& emissao,
                           std::int64_t numero) {
  // The CNPJ is neither filled nor cut, so the key has 23 characters plus its length: 37 for one
  // of 14 digits.
  return comLargura(std::to_string(uf), 2) + rtl::FormatDateTime("yymm", emissao) + cnpj +
         comLargura(std::to_string(modelo), 2) + comLargura(std::to_string(numero), 15);
}

TTabServicos::TTabServicos(const std::filesystem::path& arquivo) {
  std::error_code erro;
  if (!std::filesystem::exists(arquivo, erro)) return;
  std::ifstream f(arquivo, std::ios::binary);
  std::stringstream bytes;
  // The file type is tested besides the stream because some platforms open a directory without
  // error. An empty file passes: inserting nothing marks `bytes` as failed, not `f`.
  if (f && std::filesystem::is_regular_file(arquivo, erro)) bytes << f.rdbuf();
  if (!f || !std::filesystem::is_regular_file(arquivo, erro))
    throw std::runtime_error("Não foi possível ler a tabela de serviços \"" + arquivo.string() +
                             "\": verifique se o arquivo existe e pode ser lido.");
  texto_ = TextoTabServicos(bytes.str());
}

std::string TTabServicos::Descricao(const std::string& codigo) const {
  return DescricaoServicoNoTexto(texto_, codigo);
}

std::string ObterDescricaoServico(const std::string& codigo) {
  if (codigo.empty()) return {};
  // The table is built once and kept, even when empty, so a later change to the file is not seen
  // while the program runs. If the constructor throws, nothing is kept and the next call tries
  // again.
  static const TTabServicos tabela(os::programFolder() / "TabServicos.txt");
  return tabela.Descricao(codigo);
}

}  // namespace nfse::legado
