/*
 * Turns the provider's cancellation answer, held in Leitor, into the fields of InfCanc. LerXml
 * prepares the text and picks a reader by Provedor; the national layout chooses again by provider
 * and then adds the SOAP faults. The readers share one moving position: rExtrai, also inside
 * Existe, selects a group, and Texto and DataHora read from it. So a parent is selected before its
 * children, and selected again once a deeper walk has moved away. Messages are appended to
 * InfCanc, which is not emptied first.
 */
#include "nfse/legado/webservices/pnfsRetCancNFSe.h"

#include <cstdio>

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/legado/layouts/pnfsLeituraCampos.h"
#include "nfse/legado/pnfsConversao.h"
#include "nfse/legado/webservices/pnfsLeituraRetorno.h"
#include "platform/rtl/text.h"

namespace nfse::legado {

using fiscal::LerTexto;

namespace {

// Compares case as written. The national-layout readers pass text already lowered, while the
// Governa reader compares the provider's own spelling.
bool Contem(const std::string& texto, std::string_view parte) { return texto.find(parte) != std::string::npos; }

}  // namespace

std::string TretCancNFSe::Texto(std::string_view tag) { return LerTexto(Leitor.rCampo(fiscal::tcStr, tag)); }

// Callers test the result with isNull, either to try another element or to leave Sucesso unset.
DateTime TretCancNFSe::DataHora(std::string_view tag, fiscal::TfscTipoCampo tipo) {
  return fiscal::VarToDateTime(Leitor.rCampo(tipo, tag));
}

// The reference points into the MsgRetorno vector, so it must not be used after another message is
// added: the vector may move its items.
TMsgRetornoCancCollectionItem& TretCancNFSe::MensagemDoGrupo() {
  auto& m = NovaMensagem();
  m.Codigo = Texto("Codigo");
  m.Mensagem = Texto("Mensagem");
  m.Correcao = Texto("Correcao");
  return m;
}

// Fills the note's identification from the current group, so the caller must have selected
// IdentificacaoNfse. With cpfCnpj true the holder's number comes from the reader's CPF/CNPJ lookup
// and CodigoMunicipio is left as it was; otherwise both come from plain elements.
void TretCancNFSe::LerIdentificacaoNfse(bool cpfCnpj) {
  TIdentificacaoNfse& id = InfCanc.Pedido.IdentificacaoNfse;
  id.Numero = Texto("Numero");
  id.Cnpj = cpfCnpj ? Leitor.rCampoCNPJCPF() : Texto("Cnpj");
  id.InscricaoMunicipal = Texto("InscricaoMunicipal");
  if (!cpfCnpj) id.CodigoMunicipio = Texto("CodigoMunicipio");
}

// Only conversion errors become a message and false; the exception for a provider without a reader
// goes on to the caller.
bool TretCancNFSe::LerXml() {
  LimparRetorno(Leitor, Provedor);
  try {
    switch (Provedor) {
      case proIssDSF: case proCTA: case proSiat:
        return LerXml_proISSDSF();
      case proGoverna:
        return LerXml_proGoverna();
      case proIPM:
        return LerXml_proIPM();
      case proSigIss:
        return LerXml_proSigISS();
      // The providers with answers of their own form whose readers are not in this build.
      case proEquiplano: case proEL: case proEgoverneISS: case proInfisc: case proInfiscv11: case proNFSeBrasil:
      case proCONAM: case proSP: case proNotaBlu: case proSMARAPD: case proGiap: case proAssessorPublico:
      case proGeisWeb:
        throw fiscal::ERUDaException("Leitura do retorno do cancelamento não disponível para este provedor");
      default:
        return LerXml_ABRASF();
    }
  } catch (const fiscal::EConvertError& e) {
    // A field that is not what its type needs: the reading stops, what was read stays.
    NovaMensagem().Mensagem = e.what();
    return false;
  }
}

// The helpers return nothing and leave early when their root is missing, so the faults are still
// collected and the result is true even for an answer with no known root.
bool TretCancNFSe::LerXml_ABRASF() {
  switch (Provedor) {
    case proISSNet: LerABRASF_ISSNet(); break;
    case proGINFES: LerABRASF_GINFES(true); break;
    case proSpeedGov: LerABRASF_GINFES(false); break;
    case proDSFSJC: LerABRASF_DSFSJC(); break;
    case proAdm: LerABRASF_Adm(); break;
    case proElotech: LerABRASF_Elotech(); break;
    default: LerABRASF_Geral();
  }
  for (int k = 1; !Leitor.rExtrai(1, "Fault", k).empty(); ++k) {
    auto& m = NovaMensagem();
    m.Codigo = Texto("faultcode");
    m.Mensagem = Texto("faultstring");
  }
  return true;
}

// Each Existe in a chain searches inside the group the one before it selected, and && stops at the
// first missing level, so a child is not looked for under the wrong parent.
void TretCancNFSe::LerABRASF_ISSNet() {
  if (Existe(1, "CancelarNfseResposta") && Existe(2, "Confirmacao")) {
    if (Existe(3, "Pedido") && Existe(4, "InfPedidoCancelamento") && Existe(5, "IdentificacaoNfse"))
      LerIdentificacaoNfse(true);
    if (Existe(3, "InfConfirmacaoCancelamento")) {
      InfCanc.Sucesso = Texto("Sucesso");
      InfCanc.DataHora = DataHora("DataHora");
    }
  }
  // The root is selected again because the searches above left the reader deep in the
  // confirmation.
  if (Existe(1, "CancelarNfseResposta") && Existe(2, "ListaMensagemRetorno"))
    for (int k = 1; !Leitor.rExtrai(3, "MensagemRetorno", k).empty(); ++k) MensagemDoGrupo();
}

// Shared by two providers: comMsgCanc is true for GINFES, which also keeps the success text in
// MsgCanc, and false for SpeedGov.
void TretCancNFSe::LerABRASF_GINFES(bool comMsgCanc) {
  if (!Existe(1, "CancelarNfseResposta")) return;
  if (rtl::LowerCase(Texto("Sucesso")) == "true") {
    InfCanc.DataHora = DataHora("DataHora");
    InfCanc.Sucesso = Texto("Sucesso");
    if (comMsgCanc) InfCanc.MsgCanc = Texto("Mensagem");
  }
  InfCanc.Pedido.InfID.ID.clear();
  InfCanc.Pedido.CodigoCancelamento.clear();
  // Some successes arrive as a message. "Nota Cancelada com Sucesso" is lowered, matches and is
  // not recorded, so MsgRetorno keeps only the other texts.
  if (Existe(1, "MensagemRetorno") && !Contem(rtl::LowerCase(Texto("Mensagem")), "cancelada com sucesso"))
    MensagemDoGrupo();
}

// Success has no element of its own here: it is "S" when the confirmation carries a date and stays
// unset otherwise.
void TretCancNFSe::LerABRASF_Elotech() {
  if (!Existe(1, "CancelarNfseResposta")) return;
  if (Existe(2, "tcRetCancelamento") && Existe(3, "NfseCancelamento") && Existe(4, "ConfirmacaoCancelamento")) {
    if (Existe(5, "Pedido") && Existe(6, "InfPedidoCancelamento") && Existe(7, "IdentificacaoNfse"))
      LerIdentificacaoNfse(false);
    // Returns to the confirmation, since reading the request moved the reader down to level 7 and
    // the date belongs to level 4.
    Leitor.rExtrai(4, "ConfirmacaoCancelamento");
    InfCanc.DataHora = DataHora("DataHora", fiscal::tcDatHorCFe);
    if (!InfCanc.DataHora.isNull()) InfCanc.Sucesso = "S";
  }
  // The messages inside the root's list, else inside a list anywhere, else anywhere.
  int nivel = 1;
  // The messages sit one level below the list that was found: root 1, list 2 and messages 3, or
  // list 1 and messages 2. The search that succeeds also leaves its list selected as the parent
  // for the loop.
  if (Existe(1, "CancelarNfseResposta") &&
      (Existe(2, "ListaMensagemRetorno") || Existe(2, "ListaMensagemRetornoLote")))
    nivel = 3;
  else if (Existe(1, "ListaMensagemRetorno") || Existe(1, "ListaMensagemRetornoLote"))
    nivel = 2;
  for (int k = 1; !Leitor.rExtrai(nivel, "MensagemRetorno", k).empty(); ++k) {
    auto& m = MensagemDoGrupo();
    m.IdentificacaoRps.Numero = Texto("Numero");
    m.IdentificacaoRps.Serie = Texto("Serie");
  }
}

void TretCancNFSe::LerABRASF_DSFSJC() {
  if (!Existe(1, "CancelarNfseResposta")) return;
  if (Existe(2, "RetCancelamento")) {
    if (Existe(3, "NfseCancelamento") && Existe(4, "Confirmacao") && Existe(5, "Pedido") &&
        Existe(6, "InfPedidoCancelamento") && Existe(7, "IdentificacaoNfse"))
      LerIdentificacaoNfse(false);
    // Searched again because the chain above may have gone on to level 7. As with Elotech, the
    // presence of the date is what sets Sucesso.
    if (Existe(4, "Confirmacao")) {
      InfCanc.DataHora = DataHora("DataHoraCancelamento");
      if (!InfCanc.DataHora.isNull()) InfCanc.Sucesso = "S";
    }
  }
  if (Existe(1, "CancelarNfseResposta") && Existe(2, "ListaMensagemRetorno"))
    for (int k = 1; !Leitor.rExtrai(3, "MensagemRetorno", k).empty(); ++k) MensagemDoGrupo();
}

void TretCancNFSe::LerABRASF_Adm() {
  if (!Existe(1, "CancelarNfseEnvioResposta")) return;
  InfCanc.Pedido.InfID.ID.clear();
  InfCanc.Pedido.CodigoCancelamento.clear();
  if (!Existe(2, "ListaMensagemRetorno")) return;
  for (int k = 1; !Leitor.rExtrai(3, "MensagemRetorno", k).empty(); ++k) {
    const std::string codigo = Texto("Codigo");
    // Code and text are judged apart: code "5" with an unexpected text sets Sucesso and is also
    // recorded as a message, while the known success text is not recorded whatever its code.
    if (codigo == "5" || codigo == "05") InfCanc.Sucesso = "S";
    if (!Contem(rtl::LowerCase(Texto("Mensagem")), "nota cancelada com sucesso")) MensagemDoGrupo();
  }
}

// Reads the layout of the providers without a variant of their own. The root's spelling differs
// between them, and the search stops at the first match so that this root stays selected for the
// fields that follow.
void TretCancNFSe::LerABRASF_Geral() {
  bool raiz = false;
  for (const char* nome : {"CancelarNfseResposta", "Cancelarnfseresposta", "CancelarNfseReposta",
                           "CancelarNfseResult", "GerarNfseResposta"})
    if (Existe(1, nome)) {
      raiz = true;
      break;
    }
  if (!raiz) return;

  InfCanc.DataHora = DataHora("DataHora");
  if (InfCanc.DataHora.isNull()) {
    if (Provedor == proSigCorp) {
      // The provider writes the month before the day: "MM/DD/YYYY hh:nn:ss".
      const std::string t = Texto("DataHoraCancelamento");
      if (!t.empty() && t != "0") {
        int mes = 0, dia = 0, ano = 0, h = 0, m = 0, seg = 0;
        char resto = 0;
        // The trailing %c detects leftovers: a complete value converts exactly 6 items, and one
        // more character makes it 7, which is refused. A first number of 13 is taken as the month
        // and fails the validity test. The exception ends in LerXml as a message.
        const int lidos = std::sscanf(t.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &mes, &dia, &ano, &h, &m, &seg, &resto);
        const DateTime d{{ano, mes, dia}, {h, m, seg}};
        if (lidos != 6 || !d.date.isValid() || !d.time.isValid())
          throw fiscal::EConvertError("Valor inválido em DataHoraCancelamento: \"" + t + "\" não é uma data e hora válida");
        InfCanc.DataHora = d;
      }
    } else {
      InfCanc.DataHora = DataHora("DataHoraCancelamento");
    }
  }
  InfCanc.Confirmacao = Leitor.rAtributo("Id", "Confirmacao");
  if (Provedor == proCenti) {
    if (Texto("Status") == "3") InfCanc.Sucesso = "S";
  } else {
    InfCanc.Sucesso = Texto("Sucesso");
  }
  if (Provedor == proAgili) InfCanc.Protocolo = Texto("ProtocoloRequerimentoCancelamento");
  InfCanc.Pedido.InfID.ID = Leitor.rAtributo("Id", "InfPedidoCancelamento");
  // XML attribute names are case-sensitive, so the lower-case spelling is tried when "Id" gives
  // nothing.
  if (InfCanc.Pedido.InfID.ID.empty()) InfCanc.Pedido.InfID.ID = Leitor.rAtributo("id", "InfPedidoCancelamento");
  InfCanc.Pedido.CodigoCancelamento = Texto("CodigoCancelamento");
  // For these two the cancellation code stands as the success flag. This must follow both the
  // general reading of Sucesso, which it replaces, and the reading of the code it copies.
  if (Provedor == proSimplISS || Provedor == proTcheInfov2) InfCanc.Sucesso = InfCanc.Pedido.CodigoCancelamento;

  // From here the searches move the reader off the root, so the root's own fields have to be read
  // before this point.
  if (Existe(2, "IdentificacaoNfse")) LerIdentificacaoNfse(false);
  // The count taken here tells whether the loop added anything; without it the outer list could
  // repeat a message already read.
  const std::size_t antes = InfCanc.MsgRetorno.size();
  if (Existe(2, "ListaMensagemRetorno") || Existe(2, "MensagemRetorno"))
    for (int k = 1; !Leitor.rExtrai(3, "MensagemRetorno", k).empty(); ++k) MensagemDoGrupo();
  // A list outside the root: its first message, once, when none was read above.
  if (InfCanc.MsgRetorno.size() == antes && Existe(1, "ListaMensagemRetorno") && Existe(2, "MensagemRetorno"))
    MensagemDoGrupo();
}

bool TretCancNFSe::LerXml_proISSDSF() {
  if (!Existe(1, "RetornoCancelamentoNFSe")) return false;
  if (Existe(2, "Cabecalho")) {
    InfCanc.Sucesso = Texto("Sucesso");
    // Only the day is taken from the clock; the time part is left at its default.
    if (InfCanc.Sucesso == "S" || InfCanc.Sucesso == "true") InfCanc.DataHora = {Relogio().date, {}};
  }
  if (Existe(2, "NotasCanceladas"))
    for (int k = 1; !Leitor.rExtrai(3, "Nota", k).empty(); ++k) {
      auto& n = InfCanc.NotasCanceladas.emplace_back();
      n.InscricaoMunicipalPrestador = Texto("InscricaoMunicipalPrestador");
      n.NumeroNota = Texto("NumeroNota");
      n.CodigoVerficacao = Texto("CodigoVerificacao");
    }
  // Alerts and errors go into the same list, alerts first, with nothing to tell them apart
  // afterwards. A missing list is skipped and the other is still read.
  for (const auto& [lista, item] : {std::pair{"Alertas", "Alerta"}, std::pair{"Erros", "Erro"}}) {
    if (!Existe(2, lista)) continue;
    for (int k = 1; !Leitor.rExtrai(3, item, k).empty(); ++k) {
      auto& m = NovaMensagem();
      m.Codigo = Texto("Codigo");
      m.Mensagem = Texto("Descricao");
    }
  }
  return true;
}

// An answer without the expected root counts as read, with nothing filled in. When several groups
// come, the FlgRet of the last one stands in Sucesso.
bool TretCancNFSe::LerXml_proGoverna() {
  if (!Existe(1, "RetornoLoteCancelamento")) return true;
  for (int k = 1; !Leitor.rExtrai(1, "InfRetNotCan", k).empty(); ++k) {
    InfCanc.Sucesso = Texto("FlgRet");
    if (InfCanc.Sucesso == "V") InfCanc.DataHora = Relogio();
    for (int j = 1; !Leitor.rExtrai(2, "DesOco", j).empty(); ++j) {
      const std::string texto = Texto("DesOco");
      // This test must come first: "ja cancelada" also contains "cancelada", so the next branch
      // alone would drop the text. A note cancelled earlier thus gets a date and a message, while
      // a plain confirmation gives no message.
      if (Contem(texto, "ja cancelada")) {
        InfCanc.DataHora = Relogio();
        NovaMensagem().Mensagem = texto;
      } else if (!Contem(texto, "OK!") && !Contem(texto, "cancelada")) {
        NovaMensagem().Mensagem = texto;
      }
    }
  }
  return true;
}

// Returns false for a refusal as well as for a missing group; the refusal can be told by its
// message and by Sucesso "False".
bool TretCancNFSe::LerXml_proIPM() {
  if (!Existe(1, "retorno") || !Existe(1, "mensagem")) return false;
  const std::string texto = Texto("codigo");
  // Code and text share one element and are split at the first hyphen only: "1 - NFS-e cancelada"
  // gives "1" and "NFS-e cancelada". Without a hyphen the code is empty and the whole text is the
  // message.
  const auto traco = texto.find('-');
  const std::string codigo = traco == std::string::npos ? "" : rtl::Trim(texto.substr(0, traco));
  const std::string mensagem = traco == std::string::npos ? texto : rtl::Trim(texto.substr(traco + 1));
  if (ComoInteiro(codigo) == 1) {
    InfCanc.Sucesso = "True";
    InfCanc.DataHora = Relogio();
    InfCanc.MsgCanc = mensagem;
    return true;
  }
  InfCanc.Sucesso = "False";
  auto& m = NovaMensagem();
  m.Codigo = codigo;
  m.Mensagem = mensagem;
  return false;
}

bool TretCancNFSe::LerXml_proSigISS() {
  if (!Existe(1, "RetornoNota")) return false;
  if (Texto("Resultado") == "1") {
    // The item is added with empty fields, so a success shows as one entry in the list without a
    // note number.
    InfCanc.NotasCanceladas.emplace_back();
    InfCanc.Sucesso = "True";
    InfCanc.DataHora = Relogio();
    InfCanc.MsgCanc = Texto("DescricaoProcesso") + ": " + Texto("DescricaoErro");
    return true;
  }
  // Added before the cause is looked up, so every refusal under this root leaves exactly one
  // message, with a fixed text when DescricaoErros is missing.
  auto& m = NovaMensagem();
  if (Existe(1, "DescricaoErros")) {
    m.Codigo = Texto("id");
    m.Mensagem = Texto("DescricaoProcesso") + ": " + Texto("DescricaoErro");
  } else {
    m.Codigo = "0";
    m.Mensagem = "Nota Não Existe";
  }
  return false;
}

}  // namespace nfse::legado
