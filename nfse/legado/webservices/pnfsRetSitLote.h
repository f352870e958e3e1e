#pragma once
// The reader of a municipality's answer to the lot situation query: the lot number, its
// processing situation ("1" not received, "2" not yet processed, "3" processed with
// errors, "4" processed, or "Erro"), the provider's messages and, for two providers, the
// lot summary. The answer is parsed once; its groups and fields are found by element name.
#include <string>
#include <vector>

#include "fiscal/xml/fscLeitor.h"
#include "nfse/legado/pnfsNFSe.h"

namespace nfse::legado {

struct TMsgRetornoSitCollectionItem {
  std::string Codigo, Mensagem, Correcao;
  TMsgRetornoIdentificacaoRps IdentificacaoRps;
  TChaveNFeRPS ChaveNFeRPS;
  std::string chvAcessoNFSe, sit;
};

struct TInfSit {
  std::string NumeroLote, Situacao, Sucesso;
  std::vector<TMsgRetornoSitCollectionItem> MsgRetorno;
  TInformacoesLote InformacoesLote;
};

class TretSitLote {
 public:
  fiscal::TLeitor Leitor;  // Arquivo: the answer as extracted from the SOAP reply
  TInfSit InfSit;
  TnfseProvedor Provedor = proNenhum;

  // Whether the answer was read. A field that cannot be converted ends it with false and a
  // message naming the element; a text that is not XML raises EXmlInvalido.
  bool LerXml();

 private:
  bool LerXml_ABRASF();
  bool LerXml_proSP();
  bool LerXml_proCONAM();
  bool LerXml_proEquiplano();
  bool LerXml_proEL();
  bool LerXml_proInfisc();
  bool LerXml_proAssessorPublico();
  std::string Texto(std::string_view tag);
  bool Existe(int nivel, std::string_view tag) { return !Leitor.rExtrai(nivel, tag).empty(); }
  TMsgRetornoSitCollectionItem& NovaMensagem() { return InfSit.MsgRetorno.emplace_back(); }
};

}  // namespace nfse::legado
