/*
 * Turns the answer to a lot's situation query into InfSit: the lot number, a situation code and
 * the messages. LerXml prepares the text and picks one reader by Provedor. Some readers copy the
 * provider's situation as it comes, while others translate it or derive it from messages and
 * flags. All of them read fields from the group last selected by rExtrai or Existe, so a field of
 * an outer group is read before the search goes deeper, or the group is selected again.
 */
#include "nfse/legado/webservices/pnfsRetSitLote.h"

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/legado/pnfsConversao.h"
#include "nfse/legado/webservices/pnfsLeituraRetorno.h"
#include "platform/rtl/text.h"

namespace nfse::legado {

using fiscal::LerTexto;

std::string TretSitLote::Texto(std::string_view tag) { return LerTexto(Leitor.rCampo(fiscal::tcStr, tag)); }

bool TretSitLote::LerXml() {
  LimparRetorno(Leitor, Provedor);
  try {
    switch (Provedor) {
      case proSP: case proNotaBlu: return LerXml_proSP();
      case proCONAM: return LerXml_proCONAM();
      case proEquiplano: return LerXml_proEquiplano();
      case proEL: return LerXml_proEL();
      case proInfisc: case proInfiscv11: return LerXml_proInfisc();
      case proAssessorPublico: return LerXml_proAssessorPublico();
      // Their situation answers are read by no reader of this build: the situation stays
      // unread, which the query takes as such.
      case proIssDSF: case proNFSeBrasil: case proSiat: return false;
      default: return LerXml_ABRASF();
    }
  } catch (const fiscal::EConvertError& e) {
    // A field that is not what its type needs: the reading stops, what was read stays.
    NovaMensagem().Mensagem = e.what();
    return false;
  }
}

bool TretSitLote::LerXml_ABRASF() {
  // The root's spelling varies; the search stops at the first match, which leaves that root
  // selected for the fields below.
  bool raiz = false;
  for (const char* nome : {"ConsultarSituacaoLoteRpsResposta", "Consultarsituacaoloterpsresposta",
                           "ConsultarLoteRpsResposta", "ConsultarSituacaoLoteRpsResult"})
    if (Existe(1, nome)) {
      raiz = true;
      break;
    }
  if (raiz) {
    InfSit.NumeroLote = Texto("NumeroLote");
    InfSit.Situacao = Texto("Situacao");
    if (Existe(2, "ListaMensagemRetorno"))
      for (int k = 1; !Leitor.rExtrai(3, "MensagemRetorno", k).empty(); ++k) {
        auto& m = NovaMensagem();
        LerMensagemRps(Leitor, m);
        // "E92": the lot is still being processed; any other code is an error.
        const std::string codigo = rtl::Trim(m.Codigo);
        // The last message with a code decides: "E92" followed by another code ends as "Erro".
        // Messages without a code leave the situation as it was. The code is trimmed first so that
        // surrounding blanks do not hide "E92".
        if (codigo == "E92")
          InfSit.Situacao = "2";
        else if (!codigo.empty())
          InfSit.Situacao = "Erro";
      }
  }
  // Faults are read with or without the root, and one of them is enough to replace any situation
  // found above.
  for (int k = 1; !Leitor.rExtrai(1, "Fault", k).empty(); ++k) {
    auto& m = NovaMensagem();
    m.Codigo = Texto("faultcode");
    m.Mensagem = Texto("faultstring");
    InfSit.Situacao = "Erro";
  }
  return true;
}

bool TretSitLote::LerXml_proSP() {
  if (!Existe(1, "RetornoInformacoesLote")) return false;
  if (Existe(2, "Cabecalho")) {
    InfSit.Sucesso = Texto("Sucesso");
    // Only the exact text "false" gives "2"; anything else, an empty flag included, gives "4".
    InfSit.Situacao = InfSit.Sucesso == "false" ? "2" : "4";
    if (Existe(3, "InformacoesLote")) {
      TInformacoesLote& l = InfSit.InformacoesLote;
      l.NumeroLote = Texto("NumeroLote");
      l.InscricaoPrestador = Texto("InscricaoPrestador");
      l.CPFCNPJRemetente = Texto("CNPJ");
      // The sender is identified by one of two elements, and CPF is used only when CNPJ is empty.
      if (l.CPFCNPJRemetente.empty()) l.CPFCNPJRemetente = Texto("CPF");
      l.DataEnvioLote = fiscal::VarToDateTime(Leitor.rCampo(fiscal::tcDatHor, "DataEnvioLote"));
      l.QtdNotasProcessadas = static_cast<int>(fiscal::LerInteiroCampo(Leitor.rCampo(fiscal::tcInt, "QtdeNotasProcessadas")));
      l.TempoProcessamento = static_cast<int>(fiscal::LerInteiroCampo(Leitor.rCampo(fiscal::tcInt, "TempoProcessamento")));
      const std::string t = Texto("ValorTotalServicos");
      const auto valor = Decimal::parsePlain(t);
      // An empty total is accepted and becomes a zero Decimal. A text that does not parse raises
      // the conversion error, which LerXml turns into a message; the lot fields read before it
      // stay.
      if (!t.empty() && !valor)
        throw fiscal::EConvertError("Valor inválido em ValorTotalServicos: \"" + t + "\" não é um número decimal");
      l.ValorTotalServico = valor.value_or(Decimal{});
    }
  }
  for (const char* nome : {"Alerta", "Erro"})
    for (int k = 1; !Leitor.rExtrai(2, nome, k).empty(); ++k) {
      auto& m = NovaMensagem();
      m.Codigo = Texto("Codigo");
      m.Mensagem = Texto("Descricao");
      if (Existe(3, "ChaveNFe")) {
        // Both keys write into the same ChaveNFeRPS, so when a message carries the two,
        // InscricaoPrestador ends with the value from ChaveRPS.
        m.ChaveNFeRPS.InscricaoPrestador = Texto("InscricaoPrestador");
        m.ChaveNFeRPS.Numero = Texto("Numero");
        m.ChaveNFeRPS.CodigoVerificacao = Texto("CodigoVerificacao");
      }
      Leitor.rExtrai(2, nome, k);  // back to the message for its RPS key
      if (Existe(3, "ChaveRPS")) {
        m.ChaveNFeRPS.InscricaoPrestador = Texto("InscricaoPrestador");
        m.ChaveNFeRPS.SerieRPS = Texto("SerieRPS");
        m.ChaveNFeRPS.NumeroRPS = Texto("NumeroRPS");
      }
    }
  return true;
}

bool TretSitLote::LerXml_proCONAM() {
  // An answer with neither root counts as read and leaves InfSit as it was.
  if (!Existe(1, "Sdt_consultaprotocoloout") && !Existe(1, "Sdt_consultanotasprotocoloout")) return true;
  InfSit.Situacao = Texto("PrtXSts");
  InfSit.Sucesso = Texto("Id");
  // The lot number is taken only from an accepted file, recognised by this exact text.
  if (InfSit.Sucesso == "Arquivo Aceito") InfSit.NumeroLote = Texto("Protocolo");
  // With situation "5" the messages are not collected.
  if (InfSit.Situacao != "5" && Existe(2, "Messages"))
    for (int k = 1; !Leitor.rExtrai(3, "Message", k).empty(); ++k) {
      auto& m = NovaMensagem();
      m.Codigo = Texto("Id");
      m.Mensagem = Texto("Description");
    }
  return true;
}

bool TretSitLote::LerXml_proEquiplano() {
  // Both fields are read before the search for mensagemRetorno moves the reader away from them.
  InfSit.NumeroLote = Texto("nrLoteRps");
  InfSit.Situacao = Texto("stLote");
  if (Existe(1, "mensagemRetorno")) {
    for (const auto& [lista, item] : {std::pair{"listaErros", "erro"}, std::pair{"listaAlertas", "alerta"}}) {
      // A missing list is skipped without ending the walk, so alerts are read even when there are
      // no errors.
      if (!Existe(2, lista)) continue;
      for (int k = 1; !Leitor.rExtrai(3, item, k).empty(); ++k) {
        auto& m = NovaMensagem();
        m.Codigo = Texto("cdMensagem");
        m.Mensagem = Texto("dsMensagem");
        m.Correcao = Texto("dsCorrecao");
      }
    }
  }
  return true;
}

bool TretSitLote::LerXml_proEL() {
  InfSit.NumeroLote = Texto("numeroLote");
  InfSit.Situacao = Texto("situacaoLoteRps");
  // The code and text pairs come from the same helper that the session's opening uses for this
  // provider.
  for (auto& [codigo, mensagem] : MensagensEL(Leitor)) {
    auto& m = NovaMensagem();
    m.Codigo = codigo;
    m.Mensagem = mensagem;
  }
  return true;
}

// Translates the provider's codes: for the lot, "217" becomes "1", "100" becomes "4" and "200"
// becomes "3", and any other code is kept. An accepted lot is then refined by its notes.
// codigoLote keeps the code as received, because each message carries that one and not the
// translation.
bool TretSitLote::LerXml_proInfisc() {
  InfSit.NumeroLote = Texto("cLote");
  const std::string codigoLote = Texto("sit");
  InfSit.Situacao = codigoLote;
  auto mensagem = [&](const std::string& texto, const std::string& chave) {
    auto& m = NovaMensagem();
    m.Mensagem = texto;
    // The code is made of the digits in the first word: "Error123: valor" gives "123". A text
    // without "Error" or without a blank leaves the code empty.
    if (texto.find("Error") != std::string::npos) {
      const auto branco = texto.find(' ');
      if (branco != std::string::npos) {
        for (char c : texto.substr(0, branco))
          if (c >= '0' && c <= '9') m.Codigo += c;
      }
    }
    m.chvAcessoNFSe = chave;
    m.sit = codigoLote;
  };
  if (codigoLote == "217") InfSit.Situacao = "1";
  if (InfSit.Situacao == "100") {
    InfSit.Situacao = "4";
    for (int k = 1; !Leitor.rExtrai(1, "NFSe", k).empty(); ++k) {
      // Key and situation are read before the search for the reasons moves the reader off the
      // note.
      const std::string chave = Texto("chvAcessoNFSe");
      const std::string sit = Texto("sit");
      // The last note with a situation decides. Any code but "100" and "217" passes unchanged, so
      // a note's "200" reaches the test after the loop and becomes "3" there.
      if (!sit.empty()) InfSit.Situacao = sit == "100" ? "4" : sit == "217" ? "2" : sit;
      // The reasons of this note, each carrying its key.
      if (Existe(2, "motivos"))
        for (int j = 1; !Leitor.rExtrai(3, "mot", j).empty(); ++j) mensagem(Texto("mot"), chave);
      Leitor.rExtrai(1, "NFSe", k);  // the walk goes on from this note
    }
  }
  // Stands after the loop on purpose of order: it must see both the lot's own "200" and one left
  // by a note.
  if (InfSit.Situacao == "200") {
    InfSit.Situacao = "3";
    const std::string mot = Texto("mot");
    if (!mot.empty()) mensagem(mot, "");
  }
  return true;
}

// The k-th STATUS, CHAVE and ERRO under INCONSISTENCIA are taken together as one message, matched
// by position alone. STATUS drives the walk, so a CHAVE or ERRO beyond the last STATUS is not
// read, and a missing one leaves its field empty.
bool TretSitLote::LerXml_proAssessorPublico() {
  InfSit.NumeroLote = Texto("LOTE");
  if (Existe(1, "NFSE") && Existe(2, "INCONSISTENCIA"))
    for (int k = 1; !Leitor.rExtrai(3, "STATUS", k).empty(); ++k) {
      auto& m = NovaMensagem();
      m.Correcao = Texto("STATUS");
      if (!Leitor.rExtrai(3, "CHAVE", k).empty()) m.Codigo = Texto("CHAVE");
      if (!Leitor.rExtrai(3, "ERRO", k).empty()) m.Mensagem = Texto("ERRO");
      Leitor.rExtrai(3, "STATUS", k);
    }
  return true;
}

}  // namespace nfse::legado
