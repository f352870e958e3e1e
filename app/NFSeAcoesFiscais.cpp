/*
 * Runs the user's NFS-e queries by protocol, by RPS and by number, and prints the note that comes
 * back. The click functions for queries go through naInstalacao, which creates a component for
 * that single action, links the printed form and hands over the settings and print callback in
 * AcaoNFSe. A query then turns away the old component, calls prepara, asks for its inputs, sends
 * the request and finishes in imprimeConsultada. A false result means that the user left an input
 * box or that the query stopped before reaching a printable note.
 */
#include "app/NFSeAcoesFiscais.h"

#include <stdexcept>

#include "fiscal/impressao/RUDaNFSeXDANFSe.h"
#include "lib/ConsultaCampo.h"
#include "lib/FStatus.h"
#include "lib/RetornoNFSe.h"
#include "lib/text_helpers.h"
#include "nfse/RUDaNFSeX.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"
#include "sales/fiscal/NFSeConfiguracao.h"
#include "sales/fiscal/NFSeConsultas.h"
#include "sales/fiscal/NFSeTela.h"

namespace app {

using namespace ::nfse;

namespace {

constexpr const char* kTitulo = "Mensagem do sistema";
constexpr const char* kNaoImplementada = "Consulta não implementada para esse componente.";

void mostra(const std::string& t, ui::Icon i) { ui::showMessage(t, i, kTitulo); }

// The choice of component is a setting in the tnfse row with Controle 1, read again on every
// action.
bool componenteAntigo(db::Connection& c) {
  return lib::RetornaValorCampo(c, "Componente", "tnfse", "Controle", "1") == "RUDaNFSe";
}

std::string semZeros(const std::string& t) { return lib::RemoveZerosEsquerda(t); }

// The list emptied and the component set up from the settings; false (shown) when it
// cannot serve.
bool prepara(db::Connection& c, TRUDaNFSeX& n, const AcaoNFSe& a) {
  // Later steps take Items(0) as the answer, so a note left from an earlier query must not remain
  // in the list.
  n.NotasFiscais().Clear();
  auto o = vendas::fiscal::OpcoesNFSeInstalacao();
  // The caller's installation replaces the one in the default options; the other options stay as
  // they came.
  o.instalacao = a.instalacao;
  const auto r = vendas::fiscal::ConfiguraNFSeX(c, n, o);
  if (!r.ok) mostra(r.mensagem, ui::Icon::Error);
  return r.ok;
}

// The first note printed when the municipality answered it as normal or cancelled (its
// notice shown first).
bool imprimeConsultada(db::Connection& c, TRUDaNFSeX& n, const AcaoNFSe& a, const std::string& avisoCancelada) {
  // Needs at least one note in the list; the callers check Count() before coming here.
  const auto situacao = n.NotasFiscais().Items(0).NFSe.SituacaoNfse;
  if (situacao != snNormal && situacao != snCancelado) {
    mostra("Ação: Verificando situação da NFS-e.\r\rErro: Metodo retornou Situacao <> de snNormal e <> de snCancelado.\r\r" +
               std::string(ui::kSupportSolution),
           ui::Icon::Error);
    return false;
  }
  const bool cancelada = situacao == snCancelado;
  if (cancelada) mostra("Ação: Verificando situação da NFS-e.\r\r" + avisoCancelada, ui::Icon::Exclamation);
  vendas::fiscal::CompletaPrestadorTomadorNFSeX(c, n);
  // The callback is optional: without it nothing is printed, but the query still counts as
  // successful. It receives the cancelled flag, since a cancelled note is printed too.
  if (a.imprime) a.imprime(n, cancelada);
  return true;
}

// An empty result is how the callers learn that the user gave up; they then return false without a
// message.
std::optional<std::string> pergunta(const char* titulo, const char* rotulo, const std::string& preset = {}) {
  return ui::inputBox(titulo, rotulo, preset);
}

constexpr const char* kAvisoCancelada = "Aviso: Metodo retornou Situacao = snCancelado NFS-e cancelada.";

}  // namespace

bool ConsultaNFSePorProtocolo(db::Connection& c, TRUDaNFSeX& n, const AcaoNFSe& a) {
  if (componenteAntigo(c)) {
    mostra("A consulta de NFS-e pelo componente RUDaNFSe não está disponível nesta versão.", ui::Icon::Exclamation);
    return false;
  }
  if (!prepara(c, n, a)) return false;
  const char* rotulo = "Informe o numero do protocolo (Obrigatorio)";
  const auto protocolo = pergunta(rotulo, rotulo);
  if (!protocolo) return false;
  // Read after prepara, because that call is what configures the component from the settings.
  const auto prov = n.Configuracoes().Geral().Provedor;
  auto& lista = n.NotasFiscais();
  auto& ws = n.WebService();
  // The batch number sent depends on the provider: with protocol 12345, proISSSaoPaulo gets
  // "12345", proISSDSF gets "0" and the others get an empty text.
  const std::string lote = prov == proISSSaoPaulo ? *protocolo : prov == proISSDSF ? "0" : "";
  try {
    ui::EmSegundoPlano([&] { n.ConsultarLoteRps(*protocolo, lote); });
  } catch (const std::exception& e) {
    // The list may be empty after a failure, so the RPS fields are read through a pointer that can
    // be null. This handler does not return: the test below decides from the state the component
    // was left in.
    const TNFSe* n0 = lista.Count() ? &lista.Items(0).NFSe : nullptr;
    mostra("Ação: Tentativa de ConsultarLoteRps.\r\rErro de exceção: " + rtl::TrimRight(e.what()) +
               "\r\rSerie do RPS: " + (n0 ? n0->IdentificacaoRps.Serie : std::string()) +
               "\r\rNumero do RPS: " + (n0 ? n0->IdentificacaoRps.Numero : std::string()) +
               "\r\rNumero do Lote: " + lista.NumeroLote + "\r\rNumero do Protocolo: " + *protocolo + "\r\r" +
               ui::kFiscalSolution,
           ui::Icon::Error);
  }
  const auto& cl = ws.ConsultaLoteRps;
  // The success flag alone is not enough. A note number must also remain after leading zeros are
  // stripped, either in the batch answer or in the first note of the list.
  if (!(cl.Sucesso && (!semZeros(cl.NumeroNota).empty() ||
                       (lista.Count() > 0 && !semZeros(lista.Items(0).NFSe.Numero).empty())))) {
    lib::FormataRetornoNFSe(n, tmConsultarLote);
    return false;
  }
  // These municipalities answer the batch without the note: it is fetched by its RPS.
  if (prov == proISSDSF || prov == proISSJoinville) {
    // proISSDSF takes the RPS number from the batch answer and always uses series "99".
    // proISSJoinville takes the number from the first listed note, or an empty text if there is
    // none, and the series from the tnfse settings.
    const std::string numRps = prov == proISSDSF ? cl.NumeroRps
                               : lista.Count()  ? lista.Items(0).NFSe.IdentificacaoRps.Numero
                                                : std::string();
    const std::string serie =
        prov == proISSDSF ? "99" : lib::RetornaValorCampo(c, "Serie", "tnfse", "Controle", "1");
    try {
      ui::EmSegundoPlano(
          [&] { n.ConsultarNFSePorRps(numRps, serie, n.Provider()->TipoRPSToStr(trRPS), ""); });
    } catch (const std::exception& e) {
      mostra("Ação: Tentativa de ConsultarNFSeporRps.\r\rErro: " + std::string(e.what()) + "\r\r" + ui::kSupportSolution,
             ui::Icon::Error);
      // Unlike the batch query above, an exception here ends the action, so only its own box is
      // shown.
      return false;
    }
    if (!ws.ConsultaNFSeporRps.Sucesso || lista.Count() == 0) {
      lib::FormataRetornoNFSe(n, tmConsultarNFSePorRps);
      return false;
    }
  }
  // The batch answer can pass the earlier test by its number alone, with no note loaded;
  // imprimeConsultada needs a note at index 0.
  if (lista.Count() == 0) {
    lib::FormataRetornoNFSe(n, tmConsultarLote);
    return false;
  }
  return imprimeConsultada(c, n, a,
                           "Erro: Metodo retornou Situacao = snCancelado NFS-e cancelada.\r\r" +
                               std::string(ui::kSupportSolution));
}

bool ConsultaNFSePorRps(db::Connection& c, TRUDaNFSeX& n, const AcaoNFSe& a) {
  if (componenteAntigo(c)) {
    mostra(kNaoImplementada, ui::Icon::Exclamation);
    return false;
  }
  if (!prepara(c, n, a)) return false;
  const auto prov = n.Configuracoes().Geral().Provedor;
  const char* titulo = "Consultar NFSe por RPS";
  const auto numero = pergunta(titulo, "Numero do RPS:");
  if (!numero) return false;
  std::string serieTabela = lib::RetornaValorCampo(c, "Serie", "tnfse", "Controle", "1");
  // "NC" stands in when no series is stored. For proISSDSF and proSiat the box proposes "99"
  // instead, and the user can change either proposal.
  if (serieTabela.empty()) serieTabela = "NC";
  const auto serie = pergunta(titulo, "Serie do RPS:", prov == proISSDSF || prov == proSiat ? "99" : serieTabela);
  if (!serie) return false;
  const auto tipo = pergunta(titulo, "Tipo do RPS:", "1");
  if (!tipo) return false;
  std::string codigo;
  // Only these two providers are asked for the verification code; for the others it is passed
  // empty.
  if (prov == proGiap || prov == proGoverna) {
    const auto r = pergunta(titulo, "Codigo Verificação:");
    if (!r) return false;
    codigo = *r;
  }
  // A query that raised has shown its box; an answer with errors is shown here.
  const bool consultada = vendas::fiscal::ConsultaNFSePorRpsVenda(n, *numero, *serie, *tipo, codigo);
  auto& r = n.WebService().ConsultaNFSeporRps;
  if (!consultada && r.Erros.Count() == 0) return false;
  if (!consultada || n.NotasFiscais().Count() == 0) {
    lib::FormataRetornoNFSe(n, tmConsultarNFSePorRps);
    return false;
  }
  return imprimeConsultada(c, n, a, kAvisoCancelada);
}

bool ConsultaNFSePorNumero(db::Connection& c, TRUDaNFSeX& n, const AcaoNFSe& a) {
  if (componenteAntigo(c)) {
    mostra(kNaoImplementada, ui::Icon::Exclamation);
    return false;
  }
  if (!prepara(c, n, a)) return false;
  const auto prov = n.Configuracoes().Geral().Provedor;
  const char* titulo = "Consultar NFSe Por Numero";
  const auto numero = pergunta(titulo, "Numero da NFSe:");
  if (!numero) return false;
  std::string serie, lote, dataInicial, dataFinal, codServ, codVerif;
  // Returns false when the box is abandoned and leaves valor untouched, so the chained conditions
  // below stop at the first box the user leaves. Fields that a provider is not asked for stay
  // empty in the query.
  const auto pede = [&](const char* rotulo, std::string& valor, const std::string& preset) {
    const auto r = pergunta(titulo, rotulo, preset);
    if (r) valor = *r;
    return r.has_value();
  };
  // Today's date comes from the component's clock, and is only a proposal for both ends of the
  // period.
  const std::string hoje = rtl::FormatDateTime("dd/mm/yyyy", n.Relogio());
  if (prov == proIPM && !pede("Série da NFSe:", serie, "1")) return false;
  if (prov == proAssessorPublico || prov == proISSDSF || prov == proSiat)
    if (!pede("Numero do Lote:", lote, "1")) return false;
  if (prov == proISSDSF || prov == proSiat)
    if (!pede("Data Inicial (DD/MM/AAAA):", dataInicial, hoje) || !pede("Data Final (DD/MM/AAAA):", dataFinal, hoje))
      return false;
  if (prov == proFGMaiss || prov == proWebFisco) {
    std::string tipo;  // asked as the municipality's form does; no query of these providers takes it
    if (!pede("Tipo (1 = NFSe, 2 = Rps):", tipo, "")) return false;
  }
  if (prov == proSiappa) {
    std::string periodo;
    if (!pede("Período (MM/AAAA):", periodo, rtl::FormatDateTime("mm/yyyy", n.Relogio())) ||
        !pede("Codigo do Serviço", codServ, "") || !pede("Codigo de Verificacao", codVerif, ""))
      return false;
    // The period has only month and year, so the first day is put in front: "03/2024" becomes
    // "01/03/2024". The final date stays empty for this provider.
    dataInicial = "01/" + periodo;
  }
  std::string pagina;
  if (!pede("Pagina:", pagina, "1")) return false;
  // A query that raised has shown its box; an answer with errors is shown here.
  const bool consultada = vendas::fiscal::ConsultaNFSePorNumeroVenda(c, n, *numero, serie, pagina, lote, dataInicial,
                                                                     dataFinal, codServ, codVerif);
  auto& r = n.WebService().ConsultaNFSe;
  if (!consultada && r.Erros.Count() == 0) return false;
  if (!consultada || n.NotasFiscais().Count() == 0) {
    lib::FormataRetornoNFSe(n, tmConsultarNFSe);
    return false;
  }
  return imprimeConsultada(c, n, a, kAvisoCancelada);
}

// Both branches only show a notice; no request is sent. The connection serves just to read which
// component is configured.
void CancelaNFSePorProtocolo(db::Connection& c) {
  if (!componenteAntigo(c)) {
    mostra("Cancelamento não implementado para esse componente.", ui::Icon::Exclamation);
    return;
  }
  mostra("O cancelamento de NFS-e pelo componente RUDaNFSe não está disponível nesta versão.", ui::Icon::Exclamation);
}

namespace {

// The action on the installation's component, its printed form linked.
void naInstalacao(db::Connection& c, bool (*acao)(db::Connection&, TRUDaNFSeX&, const AcaoNFSe&)) {
  TRUDaNFSeX componente;
  lib::MostraStatusNFSe(componente);
  ::fiscal::TRUDaNFSeXDANFSeRL danfse;
  // The form keeps a pointer to the component. Being declared after it, the form is destroyed
  // first, so the pointer does not outlive its target.
  danfse.setRUDaNFSe(&componente);
  AcaoNFSe a;
  a.instalacao = vendas::fiscal::OpcoesNFSeInstalacao().instalacao;
  // Captures local objects by reference, so the callback must not be kept after this function
  // ends. It prints through danfse, which is already linked to the component, and therefore
  // ignores its first argument.
  a.imprime = [&](TRUDaNFSeX&, bool cancelada) { vendas::fiscal::ImprimeNFSe(c, danfse, a.instalacao, cancelada); };
  try {
    // The bool result is dropped because the actions show their own messages. The handler covers
    // what they let through, such as an exception raised while reading settings or printing.
    acao(c, componente, a);
  } catch (const std::exception& e) {
    ui::showError("consultar a NFS-e", e.what());
  }
}

}  // namespace

void ConsultarLoteRpsClick(db::Connection& c) { naInstalacao(c, ConsultaNFSePorProtocolo); }
void ConsultarNFSeporRpsClick(db::Connection& c) { naInstalacao(c, ConsultaNFSePorRps); }
void ConsultarNFSeporNumeroClick(db::Connection& c) { naInstalacao(c, ConsultaNFSePorNumero); }
// Does not pass through naInstalacao: no component is created, and an exception from reading the
// setting goes on to the caller.
void CancelarpeloProtocolo1Click(db::Connection& c) { CancelaNFSePorProtocolo(c); }

}  // namespace app
