#pragma once
// The distribution messages of the national environment: the request distDFeInt (from the
// last NSU, one NSU, or one access key) and the answer retDistDFeInt with its documents,
// each sent gzipped in Base64 and unpacked here. NSUs are 15-digit texts throughout.
#include <cstddef>
#include <string>
#include <vector>

#include "fiscal/codes/fscConversao.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

// Largest unpacked document accepted from a distribution answer.
inline constexpr std::size_t kLimiteDocZip = 8u * 1024u * 1024u;

struct TDistDFeInt {
  std::string NameSpace = "http://www.portalfiscal.inf.br/nfe";
  std::string Versao = "1.01";
  std::string TagChave = "chNFe";  // the key element of the consCh group
  TfscTipoAmbiente TpAmb = taHomologacao;
  int cUFAutor = 0;
  std::string CNPJCPF, ultNSU, NSU, Chave;
  // A 15-digit NSU; raises ERUDaException for a text that is not at most 15 digits.
  static std::string NSU15(const std::string& nsu);
  std::string GerarXML() const;
};

struct TDocZip {
  std::string NSU;     // 15 digits
  std::string schema;  // "resNFe_v1.01.xsd", "procNFe_v4.00.xsd"...
  std::string XML;     // unpacked
  std::string Erro;    // why it could not be unpacked; XML then empty
};

struct TRetDistDFeInt {
  std::string versao, verAplic, xMotivo, ultNSU, maxNSU;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0;
  rtl::DateTime dhResp;
  std::vector<TDocZip> docZip;
  // Raises (unlike the other readers) for an answer that is not XML.
  bool LerXml(const std::string& xml);
};

}  // namespace fiscal
