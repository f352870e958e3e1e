#pragma once
// The distribution messages of the national environment: the request distDFeInt (from the
// last NSU, one NSU, or one access key) and the answer retDistDFeInt with its documents,
// each sent gzipped in Base64, unpacked here and read into the record of its kind (a
// note's summary, an event's summary, a processed note, a processed event). NSUs are
// 15-digit texts throughout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/codes/fscConversaoEventos.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

// The issuer group of an event is named as its tag, emit; a Qt translation unit has that
// word as an empty keyword macro, which would swallow the member's name. The macro comes
// back at the end of this header, for the Qt code that includes it.
#pragma push_macro("emit")
#undef emit

namespace fiscal {

// Largest unpacked document accepted from a distribution answer.
inline constexpr std::size_t kLimiteDocZip = 8u * 1024u * 1024u;

struct TDistDFeInt {
  std::string NameSpace = "http://www.portalfiscal.inf.br/nfe";
  std::string Versao = "1.01";
  std::string TagChave = "chNFe";  // the key element; its group is "consCh" + what follows "ch"
  TfscTipoAmbiente TpAmb = taHomologacao;
  int cUFAutor = 0;  // written when not 0
  std::string CNPJCPF, ultNSU, NSU, Chave;
  // What the writer found wrong the last time it wrote the request ("Chave do DFe
  // inválida"), one alert a line.
  std::vector<std::string> Alertas;
  // The NSU in 15 digits; a text that is not a number of at most 15 digits counts as 0.
  static std::string NSU15(const std::string& nsu);
  // The request, whatever the alerts; the alerts replace Alertas.
  std::string GerarXML();
};

// A document's summary, or what a processed document says of itself.
struct TresDFe {
  std::string chDFe, CNPJCPF, xNome, IE, digVal, nProt;
  rtl::DateTime dhEmi, dhRecbto;
  TfscTipoNFe tpNF = tnEntrada;
  rtl::Decimal vNF;
  TSituacaoDFe cSitDFe = snAutorizado;
};

// An event's summary.
struct TresEvento {
  int cOrgao = 0;
  std::string CNPJCPF, chDFe, xEvento, nProt;
  rtl::DateTime dhEvento, dhRecbto;
  TfscTpEvento tpEvento = teNaoMapeado;
  std::int8_t nSeqEvento = 0;
};

struct TDetEventoCTe {
  std::string chCTe, nProt;
  TpcteModal modal = mdRodoviario;
  rtl::DateTime dhEmi, dhRecbto;
};

struct TDetEventoEmit {
  std::string CNPJ, IE, xNome;
};

struct TitensAverbadosCollectionItem {
  rtl::DateTime dhEmbarque, dhAverbacao;
  std::string nDue;
  int nItem = 0, nItemDue = 0, qItem = 0, motAlteracao = 0;
};

struct TprocEvento_DetEvento {
  std::string versao, descEvento, nProt, xJust, xCorrecao, verAplic;
  int tpAutor = 0;
  TDetEventoCTe CTe;
  TDetEventoEmit emit;
  std::vector<TitensAverbadosCollectionItem> itensAverbados;
};

struct TprocEvento_RetInfEvento {
  std::string Id, verAplic, xMotivo, chDFe, xEvento, CNPJDest, emailDest, nProt;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cOrgao = 0, cStat = 0, nSeqEvento = 0, cOrgaoAutor = 0;
  TfscTpEvento tpEvento = teNaoMapeado;
  rtl::DateTime dhRegEvento;
};

// A processed event.
struct TprocEvento {
  std::string Id, CNPJ, chDFe, verEvento;
  int cOrgao = 0, nSeqEvento = 0;
  TfscTipoAmbiente tpAmb = taHomologacao;
  rtl::DateTime dhEvento;
  TfscTpEvento tpEvento = teNaoMapeado;
  TprocEvento_DetEvento detEvento;
  TprocEvento_RetInfEvento RetinfEvento;
};

struct TDocZip {
  std::string NSU;           // 15 digits
  std::string schemaTexto;   // as received: "resNFe_v1.01.xsd", "procNFe_v4.00.xsd"...
  TSchemaDFe schema = schresNFe;
  std::string InfZip;        // the Base64 content as received
  TresDFe resDFe;
  TresEvento resEvento;
  TprocEvento procEvento;
  std::string XML;           // the document's element, with an XML declaration
  std::string NomeArq;       // the file name the service gave it; empty for none
  // Why the document could not be read, naming it by its NSU and schema; the records
  // then hold what was read before the fault and XML is empty. The other documents of
  // the answer are read all the same.
  std::string Erro;
};

struct TRetDistDFeInt {
  TRetDistDFeInt() = default;
  explicit TRetDistDFeInt(std::string tipoDFe) : tpDFe(std::move(tipoDFe)) {}
  std::string tpDFe = "NFe";  // "NFe", "MDFe" or "CTe": names the elements of the documents
  std::string versao, verAplic, xMotivo, ultNSU, maxNSU;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0;
  rtl::DateTime dhResp;
  std::vector<TDocZip> docZip;
  std::string XML;  // the whole answer as read
  // False without retDistDFeInt; raises for an answer that is not XML.
  bool LerXml(const std::string& xml);
};

}  // namespace fiscal

#pragma pop_macro("emit")
