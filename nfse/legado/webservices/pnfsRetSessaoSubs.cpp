/*
 * Reads two small answers into message lists: the opening of a session, which also yields
 * HashIdent, and a substitution. Each LerXml first prepares the text in Leitor, then refuses the
 * providers it does not read, then walks the groups. A conversion error gives false and adds no
 * message, but what was read before it stays.
 */
#include "nfse/legado/webservices/pnfsRetSessaoSubs.h"

#include "nfse/legado/pnfsConversao.h"
#include "nfse/legado/webservices/pnfsLeituraRetorno.h"

namespace nfse::legado {

namespace {

std::string Texto(fiscal::TLeitor& l, std::string_view tag) { return fiscal::LerTexto(l.rCampo(fiscal::tcStr, tag)); }

}  // namespace

bool TretAbrirSessao::LerXml() {
  LimparRetorno(Leitor, Provedor);
  if (Provedor != proEL) return false;
  try {
    HashIdent = Texto(Leitor, "return");
    for (auto& [codigo, mensagem] : MensagensEL(Leitor)) MsgRetorno.push_back({codigo, mensagem, ""});
    return true;
  } catch (const fiscal::EConvertError&) {
    return false;
  }
}

bool TretSubsNFSe::LerXml() {
  // The substitution's answer keeps its language attributes.
  const std::string bruto = Leitor.Arquivo;
  // Prefixes are removed before namespaces, except for proIssCuritiba, whose prefixes stay.
  Leitor.Arquivo =
      Provedor == proIssCuritiba ? RetirarNameSpace(bruto) : RetirarNameSpace(RetirarPrefixos(bruto, Provedor));
  // The current group must be set anew after the text is replaced, so that the searches start from
  // the new document.
  Leitor.Grupo = Leitor.Documento();
  if (Provedor == proIssDSF || Provedor == proEquiplano || Provedor == proEL || Provedor == proInfisc ||
      Provedor == proInfiscv11 || Provedor == proNFSeBrasil || Provedor == proSiat)
    return false;
  try {
    auto mensagem = [this] {
      MsgRetorno.push_back({Texto(Leitor, "Codigo"), Texto(Leitor, "Mensagem"), Texto(Leitor, "Correcao")});
    };
    if (!Leitor.rExtrai(1, "SubstituirNfseResposta").empty()) {
      // Compared after the loop, so the outer list is used only when the root gave no message.
      const std::size_t antes = MsgRetorno.size();
      if (!Leitor.rExtrai(2, "ListaMensagemRetorno").empty())
        for (int k = 1; !Leitor.rExtrai(3, "MensagemRetorno", k).empty(); ++k) mensagem();
      // A list outside the answer's root: its first message, once, when none was read.
      if (MsgRetorno.size() == antes && !Leitor.rExtrai(1, "ListaMensagemRetorno").empty()) mensagem();
    }
    // Faults stand outside the answer's root, so they are looked for whether or not it was found.
    for (int k = 1; !Leitor.rExtrai(1, "Fault", k).empty(); ++k)
      MsgRetorno.push_back({Texto(Leitor, "faultcode"), Texto(Leitor, "faultstring"), ""});
    return true;
  } catch (const fiscal::EConvertError&) {
    return false;
  }
}

}  // namespace nfse::legado
