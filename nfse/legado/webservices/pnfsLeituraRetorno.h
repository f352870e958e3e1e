#pragma once
// What the answer readers share: the answer cleaned as every reader takes it, and the
// national layout's message with the RPS it refers to.
#include <string>
#include <utility>
#include <vector>

#include "fiscal/xml/fscLeitor.h"
#include "nfse/legado/pnfsConversao.h"

namespace nfse::legado {

// The answer in Arquivo without the prefixes, language attributes and namespaces the
// provider writes (IssCuritiba: the namespaces alone); the current group is all of it.
void LimparRetorno(fiscal::TLeitor& l, TnfseProvedor p);

// The EL messages of the answer, code and text: each "mensagens" element is "CCCC - text"
// (the code, three characters dropped, the text); one without text ends the list.
std::vector<std::pair<std::string, std::string>> MensagensEL(fiscal::TLeitor& l);

// A message of the current group: the RPS's number, series and type (the type's default
// when it names none), code, text and correction.
template <class Mensagem>
void LerMensagemRps(fiscal::TLeitor& l, Mensagem& m) {
  auto texto = [&l](std::string_view tag) { return fiscal::LerTexto(l.rCampo(fiscal::tcStr, tag)); };
  m.IdentificacaoRps.Numero = texto("Numero");
  m.IdentificacaoRps.Serie = texto("Serie");
  bool ok = false;
  const TnfseTipoRPS tipo = StrToTipoRPS(ok, texto("Tipo"));
  if (ok) m.IdentificacaoRps.Tipo = tipo;
  m.Codigo = texto("Codigo");
  m.Mensagem = texto("Mensagem");
  m.Correcao = texto("Correcao");
}

}  // namespace nfse::legado
