#pragma once
// The reader of a municipality's answer to the cancellation of an NFS-e: when it was
// cancelled, the provider's confirmation and success flag, the request as the provider
// echoes it, the notes cancelled and the provider's messages. The answer is parsed once;
// its groups and fields are found by element name. Reading does not judge the answer:
// the cancel operation does, from the fields.
#include <functional>
#include <string>
#include <vector>

#include "fiscal/xml/fscLeitor.h"
#include "nfse/legado/pnfsNFSe.h"

namespace nfse::legado {

struct TMsgRetornoCancCollectionItem {
  std::string Codigo, Mensagem, Correcao;
  TMsgRetornoIdentificacaoRps IdentificacaoRps;
  TChaveNFeRPS ChaveNFeRPS;
};

struct TNotasCanceladasCollectionItem {
  std::string NumeroNota, CodigoVerficacao, InscricaoMunicipalPrestador;
};

struct TInfCanc {
  TPedidoCancelamento Pedido;
  DateTime DataHora;
  std::string Confirmacao, Sucesso, Protocolo, MsgCanc;
  std::vector<TMsgRetornoCancCollectionItem> MsgRetorno;
  std::vector<TNotasCanceladasCollectionItem> NotasCanceladas;
  TInformacoesLote InformacoesLote;
};

class TretCancNFSe {
 public:
  fiscal::TLeitor Leitor;  // Arquivo: the answer as extracted from the SOAP reply
  TInfCanc InfCanc;
  TnfseProvedor Provedor = proNenhum;
  std::string VersaoXML;
  // The clock of the providers whose confirmation carries no date; the system's unless set.
  std::function<DateTime()> Relogio = [] { return DateTime::now(); };

  // Whether the reading finished. A field that cannot be converted ends it with false and a
  // message naming the element; a text that is not XML raises EXmlInvalido.
  bool LerXml();

 private:
  bool LerXml_ABRASF();
  void LerABRASF_ISSNet();
  void LerABRASF_GINFES(bool comMsgCanc);
  void LerABRASF_Elotech();
  void LerABRASF_DSFSJC();
  void LerABRASF_Adm();
  void LerABRASF_Geral();
  bool LerXml_proISSDSF();
  bool LerXml_proGoverna();
  bool LerXml_proIPM();
  bool LerXml_proSigISS();

  std::string Texto(std::string_view tag);
  DateTime DataHora(std::string_view tag, fiscal::TfscTipoCampo tipo = fiscal::tcDatHor);
  bool Existe(int nivel, std::string_view tag) { return !Leitor.rExtrai(nivel, tag).empty(); }
  // The message of the current group: its Codigo, Mensagem and Correcao.
  TMsgRetornoCancCollectionItem& MensagemDoGrupo();
  TMsgRetornoCancCollectionItem& NovaMensagem() { return InfCanc.MsgRetorno.emplace_back(); }
  void LerIdentificacaoNfse(bool cpfCnpj);
};

}  // namespace nfse::legado
