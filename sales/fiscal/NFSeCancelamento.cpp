/*
 * Cancels a sale's service invoice by first asking the municipality for the note, then requesting
 * the cancellation, and last writing the result to the database. The component's note list carries
 * the data through all stages: the query fills or updates it, and the request, the record and the
 * print read its first entry. A note that turns out to be cancelled already skips the request and
 * goes straight to the record, which lets a repeated call finish a cancellation that was not
 * recorded. The sale's lock is held from before the archive is read until the function returns.
 */
#include "sales/fiscal/NFSeCancelamento.h"

#include <stdexcept>

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "nfse/RUDaNFSeX.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"
#include "sales/fiscal/NFSeBloqueio.h"
#include "sales/fiscal/NFSeConsultas.h"
#include "sales/fiscal/NFSeRegistro.h"

namespace vendas::fiscal {

using namespace ::nfse;

namespace {

constexpr const char* kTitulo = "Mensagem do sistema";
// Searched for as a part of the municipality's error text, accents included, so the wording must
// stay exactly as the answer writes it.
constexpr const char* kJaCancelada = "Nota já foi cancelada anteriormente";

void aviso(const std::string& t, ui::Icon i = ui::Icon::Exclamation) { ui::showMessage(t, i, kTitulo); }

}  // namespace

// A false result does not by itself mean that the note is still valid: it is also returned when
// the municipality cancelled it and only the record failed.
bool CancelaNFSeVenda(db::Connection& c, TRUDaNFSeX& componente, const PedidoCancelamentoNFSe& p) {
  if (!ui::confirm("Voce tem certeza que deseja cancelar esta NFS-Eletronica?")) return false;
  if (lib::RetornaValorCampo(c, "Componente", "tnfse", "Controle", "1") == "RUDaNFSe") {
    aviso("O cancelamento de NFS-e pelo componente RUDaNFSe não está disponível nesta versão.");
    return false;
  }
  // Must come before the lock is taken, because BloqueioNFSe writes the same \"S\" and the check
  // would then find this sale's own lock. The test of tomado() afterwards covers another
  // workstation taking the lock in between.
  if (lib::ConsultaBloqueioRegistro(c, "tvenda", p.numero) == "S") {
    aviso("Esta sendo emitida uma NFS-e por outro usuario.");
    return false;
  }
  BloqueioNFSe bloqueio(c, p.numero);
  if (!bloqueio.tomado()) {
    aviso("Esta sendo emitida uma NFS-e por outro usuario.");
    return false;
  }
  auto wait = ui::openWait("Selecionando arquivo XML da NFS-e aguarde...");
  // The highest Controle wins when the sale has several NFS-E rows, so the newest stored note is
  // the one cancelled.
  auto a = c.query("SELECT ArquivoFiscal, Protocolo FROM tarquivofiscal WHERE DocOrigem = :pDO AND NumOrigem = :pNO AND "
                   "DocFiscal = :pDF ORDER BY Controle DESC LIMIT 1",
                   {{"pDO", p.documento}, {"pNO", p.numero}, {"pDF", "NFS-E"}});
  if (a.empty()) {
    aviso("Esta venda não tem NFS-e armazenada para cancelar.");
    return false;
  }
  auto& lista = componente.NotasFiscais();
  lista.Clear();
  const auto r0 = ConfiguraNFSeX(c, componente, p.opcoes);
  if (!r0.ok) {
    ui::showMessage(r0.mensagem, ui::Icon::Error, kTitulo);
    return false;
  }
  const std::string metodo = lib::RetornaValorCampo(c, "ConsultaCancelamento", "tnfse", "Controle", "1");
  // Read after ConfiguraNFSeX, which sets the component up. The provider selects the special cases
  // below: the batch argument, the verification code and the pause before the request.
  const auto prov = componente.Configuracoes().Geral().Provedor;
  auto& ws = componente.WebService();
  const std::string xml = a[0]["ArquivoFiscal"].asString();
  std::string justificativa;

  // The body runs at most once, as no path leads back to the top. A break means the note is
  // cancelled and goes on to the record; a return false leaves without recording anything.
  for (;;) {
    if (wait) wait->setMessage("Realizando consulta por \"" + metodo + "\" da NFS-e aguarde...");
    if (metodo == "Protocolo") {
      std::string protocolo = a[0]["Protocolo"].asString();
      // Notes archived without a protocol need it typed in; closing the box ends the cancellation
      // before anything is sent.
      if (protocolo.empty()) {
        const char* pergunta = "Informe o numero do protocolo (Obrigatorio)";
        const auto r = ui::inputBox(pergunta, pergunta);
        if (!r) return false;
        protocolo = *r;
      }
      // The second argument depends on the provider: São Paulo gets the protocol again, ISSDSF
      // gets \"0\" and the others an empty text.
      const std::string lote = prov == proISSSaoPaulo ? protocolo : prov == proISSDSF ? "0" : "";
      try {
        ui::EmSegundoPlano([&] { componente.ConsultarLoteRps(protocolo, lote); });
      } catch (const std::exception& e) {
        ui::showMessage("Ação: Tentativa de ConsultarLoteRps.\r\rErro de exceção: " + rtl::TrimRight(e.what()) +
                            "\r\rNumero do Protocolo: " + protocolo + "\r\r" + ui::kFiscalSolution,
                        ui::Icon::Error, kTitulo);
      }
      const auto& cl = ws.ConsultaLoteRps;
      // Success alone is not enough: there must be a note in the list and a number, either in the
      // answer or in that note. Leading zeros are removed first, so a number made only of zeros
      // counts as missing.
      if (!(cl.Sucesso && lista.Count() > 0 &&
            (!lib::RemoveZerosEsquerda(cl.NumeroNota).empty() ||
             !lib::RemoveZerosEsquerda(lista.Items(0).NFSe.Numero).empty()))) {
        aviso(RelatorioNFSe("ConsultarLoteRps", cl), ui::Icon::Error);
        return false;
      }
    } else if (metodo == "RPS" || metodo == "NFSe") {
      // These two methods search by data of the note itself, so the stored XML is loaded to supply
      // the RPS or the note's number.
      if (lista.Count() == 0) lista.LoadFromString(xml, true);
      if (lista.Count() == 0) {
        aviso("O arquivo XML da NFS-e desta venda não pôde ser lido.", ui::Icon::Error);
        return false;
      }
      auto& n0 = lista.Items(0).NFSe;
      if (metodo == "RPS") {
        const bool consultada = ConsultaNFSePorRpsVenda(componente, n0.IdentificacaoRps.Numero, n0.IdentificacaoRps.Serie,
                                                        componente.Provider()->TipoRPSToStr(n0.IdentificacaoRps.Tipo), "");
        // A false result without errors in the list means an exception whose message was already
        // displayed, so no second one is opened. With errors present, the report below shows them.
        if (!consultada && ws.ConsultaNFSeporRps.Erros.Count() == 0) return false;  // raised: shown
        if (!consultada || lista.Count() == 0) {
          aviso(RelatorioNFSe("ConsultarNFSePorRps", ws.ConsultaNFSeporRps), ui::Icon::Error);
          return false;
        }
        // Carries the situation from the query's answer over to the note, where the common test
        // after the branches looks for it.
        if (ws.ConsultaNFSeporRps.DescSituacao == "Nota Cancelada") lista.Items(0).NFSe.SituacaoNfse = snCancelado;
      } else {
        const bool consultada =
            ConsultaNFSePorNumeroVenda(c, componente, n0.Numero, n0.SeriePrestacao, "1", "1", "", "", "", "");
        if (!consultada && ws.ConsultaNFSe.Erros.Count() == 0) return false;  // raised: shown
        if (!consultada || lista.Count() == 0) {
          aviso(RelatorioNFSe("ConsultarNFSe", ws.ConsultaNFSe), ui::Icon::Error);
          return false;
        }
      }
    } else {
      aviso("A forma de consulta da NFS-e para o cancelamento (\"" + metodo +
            "\") não é conhecida: informe Protocolo, RPS ou NFSe nas configurações de NFS-e.");
      return false;
    }
    // Fetched again after the query, because the list may have been filled anew since the inner
    // reference was taken.
    auto& n0 = lista.Items(0).NFSe;
    // No code or reason is asked for here, so the record is written with an empty justification.
    if (n0.SituacaoNfse == snCancelado) break;

    std::string codigo = lib::RetornaConfiguracao(c, "NFSeInformaCodigoCancelamento");
    // A blank setting or \"9\" makes the user type the code; other values, such as \"2\", are sent
    // as they are without a question.
    if (codigo.empty() || codigo == "9") {
      const char* pergunta = "Codigo de cancelamento (Obrigatorio)";
      const auto r = ui::inputBox(pergunta, pergunta);
      if (!r) return false;
      codigo = *r;
    }
    // Without the exact value SIM no reason is asked for, and both the request and the record
    // carry an empty one.
    if (lib::RetornaConfiguracao(c, "NFSePerguntaMotivoCancelamento") == "SIM") {
      const char* pergunta = "Justificativa de cancelamento (Obrigatorio)";
      const auto r = ui::inputBox(pergunta, pergunta);
      if (!r) return false;
      justificativa = *r;
    }
    if (wait) wait->setMessage("Solicitando cancelamento de NFS-e para sua prefeitura aguarde...");
    TInfCancelamento inf;
    inf.NumeroNFSe = n0.Numero;
    inf.SerieNFSe = n0.SeriePrestacao;
    inf.ChaveNFSe = n0.ChaveAcesso;
    inf.CodCancelamento = codigo;
    inf.MotCancelamento = justificativa;
    inf.NumeroLote = metodo == "Protocolo" ? a[0]["Protocolo"].asString() : std::string();
    // An RPS number that is not numeric is sent as 0.
    inf.NumeroRps = static_cast<int>(rtl::StrToInt64Def(n0.IdentificacaoRps.Numero, 0));
    inf.SerieRps = n0.IdentificacaoRps.Serie;
    inf.ValorNFSe = n0.ValoresNfse.ValorLiquidoNfse;
    inf.CodVerificacao = prov == proSimplISS ? std::string() : n0.CodigoVerificacao;
    try {
      ui::EmSegundoPlano([&] {
        // The municipality takes a cancellation only a moment after its query.
        if (prov == proWebISS) componente.Esperar(2000);
        componente.CancelarNFSe(inf);
      });
    } catch (const std::exception& e) {
      ui::showMessage("Ação: Tentativa de cancelamento de NFS-e Venda.\r\rErro: " + rtl::TrimRight(e.what()) + "\r\r" +
                          ui::kSupportSolution,
                      ui::Icon::Error, kTitulo);
      return false;
    }
    const auto& cn = ws.CancelaNFSe;
    const std::string erros = TextoMensagens(cn.Erros, "Nenhum erro retornado.");
    // Tested before Sucesso because this answer arrives as an error, although the wanted state is
    // reached. With no errors the text is the default sentence, which does not contain the
    // searched words.
    if (erros.find(kJaCancelada) != std::string::npos) break;
    // An answer that reports success but also lists errors is treated as a refusal.
    if (!cn.Sucesso || cn.Erros.Count() > 0) {
      aviso(RelatorioNFSe("CancelarNFSe", cn), ui::Icon::Error);
      return false;
    }
    // The municipality's confirmation is the cancellation.
    break;
  }
  // Ends the wait screen before the record, whose failure opens a message.
  wait.reset();

  auto& n0 = lista.Items(0);
  NFSeCancelada reg;
  reg.documento = p.documento;
  reg.numero = p.numero;
  reg.numeroNFSe = n0.NFSe.Numero;
  // The XML comes from the component's list as the query and the request left it, not directly
  // from the archive row read at the start.
  reg.xml = n0.XmlNfse();
  reg.justificativa = justificativa;
  reg.numeroRps = n0.NFSe.IdentificacaoRps.Numero;
  reg.data = componente.Relogio().date;
  reg.guardaRps = lib::RetornaConfiguracao(c, "NFSeArmazenarNumeroRPSCancelamento") == "SIM";
  try {
    RegistraCancelamentoNFSe(c, reg);
  } catch (const std::exception& e) {
    // The municipality has already cancelled the note at this point, so the message says so.
    // Calling again asks the municipality first and, once the note shows as cancelled, tries the
    // record again.
    aviso("Ação: Tentativa de armazenar XML de NFS-e cancelada.\r\rNota Fiscal Eletronica de Servicos cancelada com "
          "sucesso, porem não foi possivel armazenar o arquivo XML no banco de dados.\r\rErro: " +
          std::string(e.what()) + "\r\r" + ui::kSupportSolution);
    return false;
  }
  if (p.mostraVenda) p.mostraVenda(p.documento, p.numero);
  // After a request made in this call the note may still carry its earlier situation, so it is set
  // here, before the print callback reads it.
  n0.NFSe.SituacaoNfse = snCancelado;
  CompletaPrestadorTomadorNFSeX(c, componente);
  if (p.imprime) p.imprime(componente);
  return true;
}

}  // namespace vendas::fiscal
