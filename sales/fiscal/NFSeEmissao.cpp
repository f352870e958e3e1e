/*
 * Issues the service invoice of one sale, or reprints the one it already has. After the entry
 * checks an RPS is reserved and the note is built; a loop then sends it, looks up an RPS sent
 * earlier or queries a batch waiting in tnfseprotocolo, until a numbered note can be recorded or
 * the call stops. That batch may belong to another sale, so docK and numK carry the sale to
 * record. All steps share the component's list, which a query may refill, so the note is located
 * again afterwards. Recording comes before printing and the e-mail question.
 */
#include "sales/fiscal/NFSeEmissao.h"

#include <stdexcept>

#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "nfse/RUDaNFSeX.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/NFSeBloqueio.h"
#include "sales/fiscal/NFSeConsultas.h"
#include "sales/fiscal/NFSeRegistro.h"
#include "sales/fiscal/RPSVenda.h"

namespace vendas::fiscal {

using namespace ::nfse;

namespace {

constexpr const char* kTitulo = "Mensagem do sistema";

void aviso(const std::string& t, ui::Icon i = ui::Icon::Exclamation) { ui::showMessage(t, i, kTitulo); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error, kTitulo); }

std::string semZeros(const std::string& t) { return lib::RemoveZerosEsquerda(t); }

// A row of tnfseprotocolo: a batch the municipality accepted whose note has not been recorded yet.
// A null sale date becomes the zero date.
struct Pendente {
  std::string docOrigem, numOrigem, numRps, numProtocolo, numLote;
  rtl::Date dataVenda;
};

// Takes the row with the lowest Controle, whichever sale it belongs to, so pending batches are
// settled one at a time in that order.
std::optional<Pendente> lePendente(db::Connection& c) {
  auto r = c.query("SELECT DocOrigem, NumOrigem, NumRPS, NumProtocolo, NumLote, DataVenda FROM tnfseprotocolo ORDER BY "
                   "Controle LIMIT 1");
  if (r.empty()) return std::nullopt;
  return Pendente{r[0]["DocOrigem"].asString(), r[0]["NumOrigem"].asString(), r[0]["NumRPS"].asString(),
                  r[0]["NumProtocolo"].asString(), r[0]["NumLote"].asString(),
                  r[0]["DataVenda"].isNull() ? rtl::Date{} : r[0]["DataVenda"].asDate()};
}

// The phrases that say a batch of the provider is still being processed; nothing when the
// provider's failed query is never examined.
struct Exame {
  // Chooses the text to search: the answer's alerts when true, its errors when false.
  bool alertas = false;
  // Finding one of these phrases keeps the batch pending. An empty list means that any answered
  // error gives the batch up.
  std::vector<const char*> frases;
};
std::optional<Exame> exameDoProvedor(TnfseProvedor p) {
  switch (p) {
    case proISSDSF: return Exame{true, {"Lote nao processado ainda"}};
    case proConam:
      return Exame{false,
                   {"Status do Protocolo: Aguardando Processamento", "Status do Protocolo: Em Processamento",
                    "Protocolo em processamento"}};
    // The phrase stops before the accented letter, so it matches both "ainda não" and "ainda nao".
    case proWebISS: return Exame{false, {"Lote de RPS ainda n"}};
    case proISSNet: return Exame{false, {"Nota Não processada", "Lote aguardando processamento"}};
    case proDSF: return Exame{false, {"Lote aguardando processamento"}};
    case proGinfes: return Exame{false, {"RPS não foi enviado para a nossa base de dados", "Lote em processamento"}};
    case proTinus:
      return Exame{false, {"Protocolo recebido mas ainda não processado", "Excesso de consultas simultâneas ao serviço"}};
    case proISSFortaleza:
      return Exame{false, {"Lote de RPS não processado até o momento", "Lote de RPS nÃ£o processado atÃ© o momento"}};
    case proISSJoinville: return Exame{false, {"Arquivo ainda não foi processado"}};
    case proPronim: return Exame{false, {"Lote aguardando processamento"}};
    case proSimplISS:
    case proTiplan: return Exame{false, {}};
    // For other providers the caller does not delete the pending row after a failed batch query,
    // so it is asked about again later.
    default: return std::nullopt;
  }
}

// Accepts a null note, whose series and number are then shown blank.
std::string linhasLote(const TNFSe* n, const std::string& lote, const std::string& protocolo) {
  return "Serie do RPS: " + (n ? n->IdentificacaoRps.Serie : std::string()) + "\r\rNumero do RPS: " +
         (n ? n->IdentificacaoRps.Numero : std::string()) + "\r\rNumero do Lote: " + lote +
         "\r\rNumero do Protocolo: " + protocolo + "\r\r" + ui::kFiscalSolution;
}

// The number is tested after the removal of leading zeros; an empty result means the municipality
// has not numbered the note.
bool semNumero(const TNFSe& n) { return semZeros(n.Numero).empty(); }

// The list keeps only `nota` (its print and its record).
void soANota(TNotasFiscais& l, TNotaFiscal* nota) {
  // Going from the end keeps the indexes still to visit valid after each Delete. Notes are
  // compared by address, so `nota` must point into this list.
  for (std::size_t i = l.Count(); i-- > 0;)
    if (&l.Items(i) != nota) l.Delete(i);
}

}  // namespace

// Parada covers more than failures: it is also the result when the user declines or when a batch
// was accepted and its note is not ready yet. Emitida is returned only after the note has been
// recorded, and the sale recorded may be that of the pending batch.
Resultado EmiteNFSeVenda(db::Connection& c, TRUDaNFSeX& componente, const PedidoNFSe& p) {
  if (!VendaLivre(c, p.numero)) return Resultado::Parada;
  // aviso and erro return nothing; the comma shows the message and then yields the result.
  if (lib::ConsultaBloqueioRegistro(c, "tvenda", p.numero) == "S")
    return aviso("Esta sendo emitida uma NFS-e por outro usuario."), Resultado::Parada;
  if (!lib::ExisteServico(c, p.documento, p.numero))
    return aviso("Não existe nenhum serviço lançado nesta venda."), Resultado::Parada;
  if (lib::RetornaValorCampo(c, "Componente", "tnfse", "Controle", "1") == "RUDaNFSe")
    return aviso("A emissão de NFS-e pelo componente RUDaNFSe não está disponível nesta versão."), Resultado::Parada;

  auto& lista = componente.NotasFiscais();
  lista.Clear();
  // The outcome is not examined until the reprint branch has returned, so a sale that already has
  // its note can be printed even when the configuration fails.
  const ResultadoNFSe r0 = ConfiguraNFSeX(c, componente, p.opcoes);

  auto venda = c.query("SELECT DocFiscal, NumFiscal, Data FROM tvenda WHERE Documento = :pD AND Numero = :pN",
                       {{"pD", p.documento}, {"pN", p.numero}});
  if (venda.empty()) return aviso("Venda não localizada."), Resultado::Parada;
  if (TemDocumento(venda[0]["DocFiscal"].asString(), venda[0]["NumFiscal"].asString(), "NFS-E")) {
    const auto a = ArquivoFiscalVenda(c, p.documento, p.numero, "NFS-E");
    if (!a) return aviso("O arquivo XML da NFS-e desta venda não foi localizado."), Resultado::Parada;
    // The note is read from the stored XML, without asking the municipality; the completion that
    // follows adds registry data for the print.
    lista.LoadFromString(a->xml, true);
    CompletaPrestadorTomadorNFSeX(c, componente);
    if (p.imprime) p.imprime(componente);
    return Resultado::Reimpressa;
  }

  // This takes the block that the earlier check only consulted. The object is local to the
  // function, so it stays alive through sending, recording and the e-mail question.
  BloqueioNFSe bloqueio(c, p.numero);
  if (!bloqueio.tomado()) return aviso("Esta sendo emitida uma NFS-e por outro usuario."), Resultado::Parada;
  if (!r0.ok) return erro(r0.mensagem), Resultado::Parada;
  RpsReservado rps;
  try {
    // Brings the RPS number, its lot, whether it came from the pool and whether it was sent
    // before; the steps below rely on all four.
    rps = ReservaRPS(c, p.documento, p.numero);
  } catch (const std::exception& e) {
    return erro(MensagemNFSe("reservar o numero do RPS.", e.what())), Resultado::Parada;
  }
  const ResultadoNFSe r1 = AlimentaNFSeX(c, componente, p.documento, p.numero, rps);
  if (!r1.ok) return erro(r1.mensagem), Resultado::Parada;
  // Asked after the note was built, so a sale that cannot be turned into a note stops before the
  // user is bothered.
  if (p.perguntar && !ui::confirm("Voce tem certeza que deseja Gerar a Nota Fiscal de Serviços Eletronica?"))
    return Resultado::Parada;

  // Without a settings row the mode stays empty and nothing is sent; the call then ends in the
  // report for a note without a number.
  auto s = c.query("SELECT Envio, ConsultaLoteAposEnvioTempo, ConsultaEnvio FROM tnfse ORDER BY Controle LIMIT 1");
  const std::string envio = s.empty() ? std::string() : s[0]["Envio"].asString();
  const int espera = s.empty() ? 0 : static_cast<int>(s[0]["ConsultaLoteAposEnvioTempo"].asInt(0));
  const bool consultaEnvio = !s.empty() && s[0]["ConsultaEnvio"].asString() == "RPS";
  const bool assincrono = envio == "Assincrono";
  const auto prov = componente.Configuracoes().Geral().Provedor;
  auto& ws = componente.WebService();
  TNotaFiscal* nota = &lista.Items(0);  // the sale's RPS
  // Copied because a query may replace the notes, and the number is what identifies the sale's RPS
  // in the new list.
  const std::string rpsEnviado = nota->NFSe.IdentificacaoRps.Numero;
  // A query may empty the list and fill it again with the notes of its answer.
  const auto achaNota = [&] {
    // Looks for the RPS first and falls back to the first note, adding a blank one to an empty
    // list, so `nota` is valid afterwards.
    nota = rpsEnviado.empty() ? nullptr : lista.FindByRps(rpsEnviado);
    if (!nota && lista.Count() == 0) lista.New();  // nothing came back and nothing is left
    if (!nota) nota = &lista.Items(0);
  };

  // The sale that will be recorded: the requested one, until a pending batch switches it to its
  // own.
  std::string docK = p.documento, numK = p.numero;
  std::optional<Pendente> pendente;
  // True once this call has sent the RPS; rps.enviado speaks of earlier calls.
  bool enviado = false;
  std::optional<std::pair<std::string, std::string>> geradaIPM;  // number and answer of its query
  // A second pass happens only after a protocol was stored and the wait is over. It reads that
  // table again and, finding a row, queries the batch, a branch that ends in a return or a break.
  for (;;) {
    pendente = lePendente(c);
    // Applies when the component does not query the batch itself after sending. A pending row is
    // settled before the requested sale is sent, even if it belongs to another sale.
    if (assincrono && !componente.Configuracoes().Geral().ConsultaLoteAposEnvio && pendente) {
      const auto& v = *pendente;
      const auto vendaNaoLocalizada = [&] {
        erro("Ação: Tentativa de localizar venda pelo QryNFSeProtocolo.\r\rErro: " + v.docOrigem + " " + v.numOrigem +
             " registrado em tnfseprotocolo não foi localizado na venda.\r\r" +
             linhasLote(&nota->NFSe, lista.NumeroLote, v.numProtocolo));
        return Resultado::Parada;
      };
      // At the till the sale on screen cannot be exchanged, so a batch of another sale stops the
      // call.
      if (p.frenteCaixa && (v.docOrigem != p.documento || v.numOrigem != p.numero)) return vendaNaoLocalizada();
      docK = v.docOrigem;
      numK = v.numOrigem;
      // Later steps read Emite, so messages of an earlier sending must not remain in it.
      ws.Emite.Erros.Clear();
      ws.Emite.Alertas.Clear();
      try {
        ui::EmSegundoPlano([&] { componente.ConsultarLoteRps(v.numProtocolo, v.numLote); });
      } catch (const std::exception& e) {
        erro("Ação: Tentativa de ConsultarLoteRps.\r\rErro de exceção: " + rtl::TrimRight(e.what()) + "\r\r" +
             linhasLote(&nota->NFSe, lista.NumeroLote, v.numProtocolo));
      }
      // The batch's own note, found by its RPS number among the notes the answer brought.
      TNotaFiscal* doLote = v.numRps.empty() ? nullptr : lista.FindByRps(v.numRps);
      if (!doLote)
        for (std::size_t i = 0; i < lista.Count() && !doLote; ++i)
          if (&lista.Items(i) != nota && !semNumero(lista.Items(i).NFSe)) doLote = &lista.Items(i);
      // The RPS built from the requested sale may stand in only when the batch is of that same
      // sale; otherwise the note would be recorded under the wrong one.
      if (!doLote && docK == p.documento && numK == p.numero) doLote = nota;
      const auto& cl = ws.ConsultaLoteRps;
      // Resolved only by a note of the lot the municipality numbered, the number the answer
      // names recorded from that note; where the note is read by its RPS next, the number
      // the answer names is enough.
      const bool porRps = prov == proISSDSF || prov == proISSJoinville;
      // With NumeroNota "123" and a note still without a number, proISSDSF and proISSJoinville go
      // on to the query by RPS, while any other provider stays pending.
      const bool resolvido =
          cl.Sucesso && doLote && (!semNumero(doLote->NFSe) || (porRps && !semZeros(cl.NumeroNota).empty()));
      if (!resolvido) {
        const std::string erros = TextoMensagens(cl.Erros, "Nenhum erro retornado."),
                          alertas = TextoMensagens(cl.Alertas, "Nenhum alerta retornado.");
        aviso(RelatorioNFSe("ConsultarLoteRps", cl), ui::Icon::Error);
        // A batch is given up only when the municipality answered with its refusal.
        bool desiste = false;
        // A connection error or an answer without errors proves nothing about the batch, so its
        // row stays.
        if (!ErroDeConexaoNFSe(cl) && cl.Erros.Count() > 0)
          if (const auto ex = exameDoProvedor(prov)) {
            const std::string& texto = ex->alertas ? alertas : erros;
            desiste = true;
            // For proConam, "Protocolo em processamento" is found and the row stays for a later
            // call; an error with none of its phrases leaves desiste true and the row is deleted.
            for (const char* f : ex->frases) desiste = desiste && texto.find(f) == std::string::npos;
          }
        if (desiste)
          c.execute("DELETE FROM tnfseprotocolo WHERE DocOrigem = :pDocOrigem AND NumOrigem = :pNumOrigem",
                    {{"pDocOrigem", docK}, {"pNumOrigem", numK}});
        // Shows the sale the batch belongs to, which may not be the one requested.
        if (p.mostraVenda) p.mostraVenda(docK, numK);
        return Resultado::Parada;
      }
      if (prov == proISSDSF || prov == proISSJoinville) {
        const std::string serie = prov == proISSDSF ? "99" : lib::RetornaValorCampo(c, "Serie", "tnfse", "Controle", "1");
        // proISSDSF takes the RPS number from the batch answer, while proISSJoinville takes it
        // from the note found above.
        const std::string numRps = prov == proISSDSF ? cl.NumeroRps : doLote->NFSe.IdentificacaoRps.Numero;
        try {
          ui::EmSegundoPlano([&] { componente.ConsultarNFSePorRps(numRps, serie, componente.Provider()->TipoRPSToStr(trRPS), ""); });
        } catch (const std::exception&) {
        }
        if (!ws.ConsultaNFSeporRps.Sucesso || lista.Count() == 0) {
          aviso(RelatorioNFSe("ConsultarNFSePorRps", ws.ConsultaNFSeporRps), ui::Icon::Error);
          // For proISSJoinville the pending row goes when the note cannot be read; for proISSDSF
          // it stays and is queried again next time.
          if (prov == proISSJoinville)
            c.execute("DELETE FROM tnfseprotocolo WHERE DocOrigem = :pDocOrigem AND NumOrigem = :pNumOrigem",
                      {{"pDocOrigem", docK}, {"pNumOrigem", numK}});
          return Resultado::Parada;
        }
        // The query read its note into the list anew, which may have dropped the notes
        // it held: the lot's note is found again by its RPS, else it is the one just read.
        doLote = lista.FindByRps(numRps);
        // The list is not empty here, as the check above returned in that case.
        if (!doLote) doLote = &lista.Items(lista.Count() - 1);
      }
      // The caller loads the batch's sale before anything is recorded for it; a false answer means
      // the sale does not exist.
      if (p.trazVenda && !p.trazVenda(docK, numK, v.dataVenda)) return vendaNaoLocalizada();
      nota = doLote;
      break;
    }
    // An RPS already sent once (its answer may have been lost) is looked for before it goes again.
    if ((envio == "Gerar" || envio == "Sincrono") && (consultaEnvio || rps.enviado || enviado)) {
      // The batch branch ends in a return or a break, so from here on docK and numK are still the
      // requested sale.
      const bool achada =
          ConsultaNFSePorRpsVenda(componente, nota->NFSe.IdentificacaoRps.Numero, nota->NFSe.IdentificacaoRps.Serie,
                                  componente.Provider()->TipoRPSToStr(nota->NFSe.IdentificacaoRps.Tipo), "");
      // The query raised (its message shown) or did not reach the municipality: the RPS
      // may have been issued, so it does not go again. A municipality that answered
      // without the note does not know it, and it is sent.
      const auto& cr = ws.ConsultaNFSeporRps;
      // The query clears its answer first, so an empty error list means that it raised or came
      // back unsuccessful without a reason; neither shows that the RPS is unknown.
      if (!achada && (cr.Erros.Count() == 0 || ErroDeConexaoNFSe(cr))) {
        if (cr.Erros.Count() > 0) aviso(RelatorioNFSe("ConsultarNFSePorRps", cr), ui::Icon::Error);
        return Resultado::Parada;
      }
      if (prov == proBHISS && !achada) {
        // The municipality does not know the RPS: it goes as built again from the sale,
        // alone in the list.
        lista.Clear();
        AlimentaNFSeX(c, componente, docK, numK, rps);
      }
      // When the query found the note, `nota` now has its number and the sending below is skipped.
      achaNota();
    }
    // Any cancelled note in the list stops the issue before the sending.
    for (std::size_t i = 0; i < lista.Count(); ++i)
      if (lista.Items(i).NFSe.SituacaoNfse == snCancelado) {
        const auto& n = nota->NFSe;
        erro("Ação: Tentativa de emissão de NFS-e Venda.\r\rErro: NFS-e " + lista.Items(i).NFSe.Numero +
             " ja foi emitida anteriormente e tambem cancelada.\r\rInformação: A Prefeitura não permite que você emita "
             "denovo uma NFS-e utilizando o mesmo RPS que no caso é o serie " +
             n.IdentificacaoRps.Serie + " de numero " + n.IdentificacaoRps.Numero +
             " entre em contato com o suporte e informe a mensagem de erro completa.");
        return Resultado::Parada;
      }
    // The two arrays are matched by position, so they must keep the same order: "Gerar" is index 3
    // and gives meUnitario. Any other text leaves the mode empty and nothing is sent.
    const TmodoEnvio modos[] = {meAutomatico, meLoteAssincrono, meLoteSincrono, meUnitario, meTeste};
    const char* const nomes[] = {"Automatico", "Assincrono", "Sincrono", "Gerar", "Teste"};
    std::optional<TmodoEnvio> modo;
    for (int i = 0; i < 5; ++i)
      if (envio == nomes[i]) modo = modos[i];
    if (semNumero(nota->NFSe) && modo) {
      auto wait = ui::openWait("Enviando RPS de NFS-e para sua prefeitura aguarde...");
      // Lets the wait window be drawn before the sending starts.
      ui::service().processEvents();
      try {
        // Marked before the request leaves: if the answer is lost, a later call can tell that the
        // RPS may have been issued and query it first.
        MarcaRPSEnviado(c, p.documento, p.numero);
        enviado = true;
        ui::EmSegundoPlano([&] { componente.Emitir(rps.lote, *modo, false); });
      } catch (const std::exception& e) {
        // The wait window is closed first so that it does not stay up behind the error box.
        wait.reset();
        erro("Ação: Tentativa de emissão de NFS-e Venda.\r\rErro Excessão: " + std::string(e.what()) + "\r\r" +
             ui::kFiscalSolution);
        return Resultado::Parada;
      }
      achaNota();
    }
    const auto& em = ws.Emite;
    // The batch was accepted but its note has no number yet. The protocol is stored, since it is
    // what the next pass or a later call needs to ask for the note.
    if (assincrono && !componente.Configuracoes().Geral().ConsultaLoteAposEnvio && em.Sucesso &&
        em.Erros.Count() == 0 && (!em.Protocolo.empty() || !em.NumeroLote.empty()) && semNumero(nota->NFSe)) {
      const std::string protocolo = prov == proISSRecife || prov == proTiplan ? semZeros(em.Protocolo) : em.Protocolo;
      try {
        // For proISSSaoPaulo the lot stored is the one the answer gave, otherwise the reserved
        // one. A missing sale date or a protocol date with year zero is stored as null.
        c.execute("INSERT INTO tnfseprotocolo (DocOrigem, NumOrigem, NumRPS, NumLote, NumProtocolo, DataVenda, "
                  "DataProtocolo) VALUES (:pDocOrigem, :pNumOrigem, :pNumRPS, :pNumLote, :pNumProtocolo, :pDataVenda, "
                  ":pDataProtocolo)",
                  {{"pDocOrigem", p.documento}, {"pNumOrigem", p.numero},
                   {"pNumRPS", nota->NFSe.IdentificacaoRps.Numero},
                   {"pNumLote", prov == proISSSaoPaulo ? em.NumeroLote : rps.lote},
                   {"pNumProtocolo", protocolo},
                   {"pDataVenda", venda[0]["Data"].isNull() ? db::Param(nullptr) : db::Param(venda[0]["Data"].asDate())},
                   {"pDataProtocolo", em.Data.date.year ? db::Param(em.Data.date) : db::Param(nullptr)}});
      } catch (const std::exception& e) {
        erro("Ação: Tentativa de armazenar o numero do protocolo em tnfseprotocolo.\r\rErro: " + std::string(e.what()) +
             "\r\r" + ui::kSupportSolution);
        return Resultado::Parada;
      }
      if (espera > 0 && p.aguarda) {
        p.aguarda(espera);
        continue;
      }
      // Without a wait the call ends here, and the stored row lets a later call fetch the note.
      return Resultado::Parada;
    }
    // The note generated is read back by the number the answer gave, and recorded from
    // that query's answer.
    if (envio == "Gerar" && prov == proIPM && enviado) {
      if (!em.Sucesso || semZeros(em.NumeroNota).empty()) {
        aviso(RelatorioNFSe("Gerar", em), ui::Icon::Error);
        return Resultado::Parada;
      }
      // The query takes series, page and lot as "1"; its answer file is what gets recorded.
      const bool consultada = ConsultaNFSePorNumeroVenda(c, componente, em.NumeroNota, "1", "1", "1", "", "", "", "");
      if (!consultada && ws.ConsultaNFSe.Erros.Count() == 0) return Resultado::Parada;  // raised: shown
      achaNota();
      if (!consultada || ws.ConsultaNFSe.ArquivoRetorno.empty()) {
        aviso(RelatorioNFSe("ConsultarNFSe", ws.ConsultaNFSe), ui::Icon::Error);
        return Resultado::Parada;
      }
      // Kept apart from the note, because the recording takes number and XML from this pair. The
      // break also skips the check for an unnumbered note.
      geradaIPM = std::make_pair(em.NumeroNota, ws.ConsultaNFSe.ArquivoRetorno);
      break;
    }
    // Only a note the municipality numbered is recorded, whatever the mode.
    if (semNumero(nota->NFSe)) {
      // The name serves only as the title of the report.
      const char* metodo = envio == "Gerar" ? "Gerar" : envio == "Sincrono" ? "RecepcionarSincrono" : "Recepcionar";
      // A pooled number another note already took is given up; the next issue draws another.
      if (enviado && rps.pool && docK == p.documento && numK == p.numero && RpsJaUtilizadoNFSe(em)) {
        try {
          DescartaRPSUtilizado(c, p.documento, p.numero, rps.numero);
        } catch (const std::exception& e) {
          // A failure to discard the number is shown, and the municipality's report still follows.
          erro(MensagemNFSe("retirar o numero do RPS já utilizado.", e.what()));
        }
      }
      aviso(RelatorioNFSe(metodo, em), ui::Icon::Error);
      return Resultado::Parada;
    }
    break;
  }

  // Recording: the note holds the number the municipality gave it.
  const auto& n = nota->NFSe;
  NFSeEmitida reg;
  reg.documento = docK;
  reg.numero = numK;
  reg.numeroNFSe = geradaIPM ? geradaIPM->first : n.Numero;
  reg.xml = geradaIPM ? geradaIPM->second : nota->XmlNfse();
  // An issue date with year zero is replaced by today's date on the component's clock.
  reg.data = n.DataEmissao.date.year ? n.DataEmissao.date : componente.Relogio().date;
  const rtl::Decimal liquido = n.ValoresNfse.ValorLiquidoNfse;
  // The net value is used only when positive: net 0 with services of 150.00 records 150.00.
  reg.total = (liquido.isPositive() ? liquido : n.Servico.Valores.ValorServicos).sql();
  if (pendente) {
    reg.protocolo = prov == proISSSaoPaulo ? pendente->numLote : pendente->numProtocolo;
    reg.pendente = std::make_pair(pendente->docOrigem, pendente->numOrigem);
  } else if (!ws.Emite.Protocolo.empty()) {
    reg.protocolo = prov == proSmarAPD ? semZeros(ws.Emite.Protocolo) : ws.Emite.Protocolo;
  }
  if (docK == p.documento && numK == p.numero) {
    reg.numeroRps = rps.numero;
    reg.lote = rps.lote;
    reg.rpsDoPool = rps.pool;
  } else {
    // The reserved RPS belongs to the requested sale, so the numbers of another sale come from its
    // own reservation, or from the pending row when that is gone. docK changes only with a pending
    // batch, so `pendente` is set here.
    auto outra = c.query("SELECT NumRPS, NumLote, Pool FROM tnfsereservada WHERE DocOrigem = :pD AND NumOrigem = :pN",
                         {{"pD", docK}, {"pN", numK}});
    reg.numeroRps = outra.empty() ? pendente->numRps : outra[0]["NumRPS"].asString();
    reg.lote = outra.empty() ? pendente->numLote : outra[0]["NumLote"].asString();
    reg.rpsDoPool = !outra.empty() && outra[0]["Pool"].asString() == "S";
  }
  try {
    RegistraNFSeVenda(c, reg);
  } catch (const std::exception& e) {
    // The note exists at the municipality even though recording failed, so the message says it was
    // issued; printing and e-mail are skipped.
    aviso("Ação: Tentativa de armazenar o arquivo XML da NFS-e Venda.\r\rErro: " + std::string(e.what()) + "\r\r" +
          "Nota Fiscal de Serviços Eletronica emitida com sucesso, porem não foi possivel armazenar o numero desta nota "
          "no sistema, informe este erro ao suporte imediatamente.");
    return Resultado::Parada;
  }
  if (p.mostraVenda) p.mostraVenda(docK, numK);
  // Must come before the completion and the print, because CompletaPrestadorTomadorNFSeX works on
  // the first note of the list.
  soANota(lista, nota);
  CompletaPrestadorTomadorNFSeX(c, componente);
  if (p.imprime) p.imprime(componente);
  lista.Clear();
  // The question appears even when the caller gave no e-mail routine; the result is Emitida
  // whatever the answer.
  if (ui::confirm("Deseja enviar a NFS-Eletronica por e-mail?") && p.enviaEmail) p.enviaEmail();
  return Resultado::Emitida;
}

}  // namespace vendas::fiscal
