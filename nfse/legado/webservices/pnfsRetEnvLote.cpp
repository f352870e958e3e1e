/*
 * Turns the answer to a sent lot, held in Leitor, into the fields of InfRec. LerXml prepares the
 * text, chooses the national or the ISSDSF reader by Provedor and then adds the SOAP faults. Texto
 * reads from the group last selected by rExtrai or Existe, so the order of the searches matters.
 * Messages of every kind end up in InfRec.MsgRetorno, in the order they are read.
 */
#include "nfse/legado/webservices/pnfsRetEnvLote.h"

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/legado/pnfsConversao.h"
#include "nfse/legado/webservices/pnfsLeituraRetorno.h"

namespace nfse::legado {

using fiscal::LerTexto;

std::string TretEnvLote::Texto(std::string_view tag) { return LerTexto(Leitor.rCampo(fiscal::tcStr, tag)); }

// The reference is good only until the next message is added, since the vector may then move its
// items.
TMsgRetornoEnvCollectionItem& TretEnvLote::NovaMensagem() { return InfRec.MsgRetorno.emplace_back(); }

bool TretEnvLote::LerXml() {
  LimparRetorno(Leitor, Provedor);

  bool ok = false;
  try {
    switch (Provedor) {
      case proIssDSF:
        ok = LerXml_proISSDSF(false);
        break;
      case proSiat:
        ok = LerXml_proISSDSF(true);
        break;
      // The providers with answers of their own form whose readers are not in this build.
      case proEquiplano: case proEL: case proInfisc: case proInfiscv11: case proNFSeBrasil: case proCONAM:
      case proGoverna: case proSP: case proNotaBlu: case proFriburgo: case proCTA: case proSMARAPD:
      case proIPM: case proGiap: case proAssessorPublico: case proSigIss: case proGeisWeb:
        throw fiscal::ERUDaException("Leitura do retorno do envio de lote não disponível para este provedor");
      default:
        ok = LerXml_ABRASF();
    }
  } catch (const fiscal::EConvertError& e) {
    // A field that is not what its type needs: the reading stops, what was read stays.
    NovaMensagem().Mensagem = e.what();
    ok = false;
  }
  // Runs after a finished reading and after a conversion error alike, so faults are reported
  // beside the partial result. They do not change ok.
  LerFalhasSoap();
  return ok;
}

// Takes both SOAP vocabularies: faultcode and faultstring of SOAP 1.1, and Code and Reason of SOAP
// 1.2 when the first are empty.
void TretEnvLote::LerFalhasSoap() {
  for (int k = 1; !Leitor.rExtrai(1, "Fault", k).empty(); ++k) {
    auto& m = NovaMensagem();
    m.Codigo = Texto("faultcode");
    if (m.Codigo.empty()) m.Codigo = Texto("Code");
    m.Mensagem = Texto("faultstring");
    if (m.Mensagem.empty()) m.Mensagem = Texto("Reason");
    m.Correcao = Texto("Detail");
  }
}

bool TretEnvLote::LerXml_ABRASF() {
  InfRec.NumeroLote = Texto("NumeroLote");
  InfRec.Protocolo = Texto("Protocolo");
  const std::string recebimento = Texto("DataRecebimento");
  // The length chooses the type: YYYY-MM-DD has 10 characters and is read as a date, while the
  // same with Thh:mm:ss has 19 and is read as date and time. A missing element has length 0 and
  // takes the date branch.
  InfRec.DataRecebimento = fiscal::VarToDateTime(
      Leitor.rCampo(recebimento.size() < 11 ? fiscal::tcDat : fiscal::tcDatHor, "DataRecebimento"));

  // Messages are at level 2 inside a list and at level 1 without one. The test also selects the
  // list it finds as their parent.
  const int nivel = Existe(1, "ListaMensagemRetorno") || Existe(1, "ListaMensagemRetornoLote") ? 2 : 1;

  auto lerMensagem = [this] { LerMensagemRps(Leitor, NovaMensagem()); };

  for (int k = 1; !Leitor.rExtrai(nivel, "MensagemRetorno", k).empty(); ++k) lerMensagem();

  if (Provedor == proISSDigital || Provedor == proElotech) {
    // For each k the plain list is tried first and the Lote list only if that one is missing; the
    // walk ends at the first k that neither name has.
    for (int k = 1;; ++k) {
      if (Leitor.rExtrai(1, "ListaMensagemRetorno", k).empty() &&
          Leitor.rExtrai(1, "ListaMensagemRetornoLote", k).empty())
        break;
      lerMensagem();
    }
  }
  if (Provedor == proABase && Existe(1, "ListaMensagemRetornoLote")) lerMensagem();
  if (Provedor == proElotech)
    for (int k = 1; !Leitor.rExtrai(1, "InfNfse", k).empty(); ++k)
      InfRec.ListaChaveNFeRPS.emplace_back().ChaveNFeRPS.Numero = Texto("ChaveAcesso");

  // Some answers name their errors differently; this loop and the next bring those names into the
  // same Codigo and Mensagem fields.
  for (int k = 1; !Leitor.rExtrai(nivel, "ErroWebServiceResposta", k).empty(); ++k) {
    auto& m = NovaMensagem();
    m.Codigo = Texto("CodigoErro");
    m.Mensagem = Texto("MensagemErro");
  }
  for (int k = 1; !Leitor.rExtrai(nivel, "Erro", k).empty(); ++k) {
    auto& m = NovaMensagem();
    m.Codigo = Texto("ErroID");
    m.Mensagem = Texto("ErroMensagem");
    m.Correcao = Texto("ErroSolucao");
  }
  if (Provedor == proAEG) {
    // Only an answer that carries an error result lists its results as messages.
    fiscal::TLeitor todo;
    // A second reader over the same text makes the test, so the group selected in Leitor is not
    // disturbed.
    todo.Arquivo = Leitor.Arquivo.str();
    if (!todo.rExtrai(1, "ResultadoErro").empty())
      for (int k = 1; !Leitor.rExtrai(nivel, "Resultado", k).empty(); ++k) {
        auto& m = NovaMensagem();
        m.Codigo = Texto("ResultadoCodigo");
        m.Mensagem = Texto("ResultadoErro");
      }
  }
  return true;
}

// Returns true on every path; siat only decides what happens to an answer without the expected
// root.
bool TretEnvLote::LerXml_proISSDSF(bool siat) {
  if (Existe(1, "RetornoEnvioLoteRPS")) {
    if (Existe(2, "Cabecalho")) {
      InfRec.Sucesso = Texto("Sucesso");
      // The flag is kept as received, but lot, protocol and date are filled only for the exact
      // text "true".
      if (InfRec.Sucesso == "true") {
        InfRec.NumeroLote = Texto("NumeroLote");
        InfRec.Protocolo = InfRec.NumeroLote;  // the lot number is the protocol
        InfRec.DataRecebimento = fiscal::VarToDateTime(Leitor.rCampo(fiscal::tcDatHor, "DataEnvioLote"));
      }
    }
    // Each alert and error of the answer's lists, read as an element of its own.
    for (const auto& [lista, item] : {std::pair{"Alertas", "Alerta"}, std::pair{"Erros", "Erro"}}) {
      if (!Existe(1, lista)) continue;
      for (int k = 1; !Leitor.rExtrai(2, item, k).empty(); ++k) {
        auto& m = NovaMensagem();
        m.Codigo = Texto("Codigo");
        m.Mensagem = Texto("Descricao");
      }
    }
    return true;
  }
  if (siat) {
    // An answer of another form: it is shown whole, so the user sees what came back.
    NovaMensagem().Mensagem = Leitor.Arquivo.str();
    return true;
  }
  // Here the service's return is free text, so it is kept whole as one message without a code.
  if (Existe(1, "enviarResponse")) {
    const fiscal::TGrupoXml retorno = Leitor.rExtrai(2, "enviarReturn");
    if (!retorno.empty()) NovaMensagem().Mensagem = retorno.Texto();
  }
  return true;
}

}  // namespace nfse::legado
