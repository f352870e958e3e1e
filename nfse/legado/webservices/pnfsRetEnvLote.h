#pragma once
// The reader of a municipality's answer to a lot of RPS (asynchronous, test and
// synchronous sending): lot number, receipt date and time, protocol, the provider's
// success flag, the keys of the notes generated and the provider's messages, plus the
// SOAP faults of any provider. The answer is parsed once; its groups and fields are found
// by element name, never by searching the text. Reading does not judge the answer: the
// sending operations do, from the fields.
#include <string>
#include <vector>

#include "fiscal/xml/fscLeitor.h"
#include "nfse/legado/pnfsNFSe.h"

namespace nfse::legado {

struct TMsgRetornoEnvCollectionItem {
  std::string Codigo, Mensagem, Correcao;
  TMsgRetornoIdentificacaoRps IdentificacaoRps;
  TChaveNFeRPS ChaveNFeRPS;
};

struct TChaveNFeRPSCollectionItem {
  TChaveNFeRPS ChaveNFeRPS;
};

struct TInfRec {
  std::string NumeroLote;
  DateTime DataRecebimento;
  std::string Protocolo, Sucesso;
  std::vector<TMsgRetornoEnvCollectionItem> MsgRetorno;
  TInformacoesLote InformacoesLote;
  std::vector<TChaveNFeRPSCollectionItem> ListaChaveNFeRPS;
};

class TretEnvLote {
 public:
  fiscal::TLeitor Leitor;  // Arquivo: the answer as extracted from the SOAP reply
  TInfRec InfRec;
  TnfseProvedor Provedor = proNenhum;

  // Whether the reading finished. A field that cannot be converted ends it with false and
  // a message naming the element; a text that is not XML raises EXmlInvalido.
  bool LerXml();

 private:
  bool LerXml_ABRASF();
  bool LerXml_proISSDSF(bool siat);
  void LerFalhasSoap();
  TMsgRetornoEnvCollectionItem& NovaMensagem();
  std::string Texto(std::string_view tag);
  bool Existe(int nivel, std::string_view tag) { return !Leitor.rExtrai(nivel, tag).empty(); }
};

}  // namespace nfse::legado
