#pragma once
// The readers of a municipality's answers to a session's opening (the session's
// identifier and the messages) and to a substitution (the messages).
#include <string>
#include <vector>

#include "fiscal/xml/fscLeitor.h"
#include "nfse/legado/pnfsNFSe.h"

namespace nfse::legado {

struct TMsgRetornoSessaoSubsItem {
  std::string Codigo, Mensagem, Correcao;
};

struct TNotaSubstituidoraCollectionItem {
  std::string NumeroNota, CodigoVerficacao, InscricaoMunicipalPrestador;
};

struct TretAbrirSessao {
  fiscal::TLeitor Leitor;
  TnfseProvedor Provedor = proNenhum;
  std::string HashIdent;
  std::vector<TMsgRetornoSessaoSubsItem> MsgRetorno;
  // Only proEL opens sessions: any other provider's answer is not read (false).
  bool LerXml();
};

struct TretSubsNFSe {
  fiscal::TLeitor Leitor;
  TnfseProvedor Provedor = proNenhum;
  std::vector<TMsgRetornoSessaoSubsItem> MsgRetorno;
  std::vector<TNotaSubstituidoraCollectionItem> NotaSubstituidora;
  // The national layout's answer; the providers of own forms are not read (false).
  bool LerXml();
};

}  // namespace nfse::legado
