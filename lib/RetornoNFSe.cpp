/*
 * Turns what the service-invoice component holds after a call into lines of text and shows them in
 * a modal screen, or in a message box when that screen cannot be used. One report object gathers
 * the lines in call order: a header from the configuration, a section chosen by the method, then
 * the notes held by the component. The sections send nothing themselves; they read the response
 * objects already stored there, so the text describes the component's state at that moment.
 * Follow-up queries made after a send or a cancellation are reported inside the section of the
 * call that caused them.
 */
#include "lib/RetornoNFSe.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <filesystem>

#ifdef emit
#undef emit  // the service-invoice model has a field of that name
#endif
#include "nfse/RUDaNFSeX.h"
#include "platform/rtl/format.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"

namespace lib {

using namespace ::nfse;

namespace {

const char* const kBranco = " ";
const char* const kTracos = "---------";

// Drops the time of day; dataHora below is for the fields where the time matters.
std::string data(const DateTime& d) { return rtl::DateToStr(d.date); }
std::string dataHora(const DateTime& d) { return rtl::DateToStr(d.date) + " " + rtl::TimeToStr(d.time); }
std::string flag(bool b) { return b ? "True" : "False"; }

// Appends to one list, so the order of the calls is the order of the report. It keeps references
// into the component, which must outlive it.
class Relatorio {
 public:
  explicit Relatorio(TRUDaNFSeX& n) : n_(n), ws_(n.WebService()) {}

  // Public because RetornoNFSe moves the finished list out at the end.
  std::vector<std::string> linhas;

  void add(std::string l) { linhas.push_back(std::move(l)); }

  // City, provider and environment come from the configuration, not from a response, so the header
  // is the same whether the call succeeded or failed. The time is the caller's, not read from the
  // system here.
  void cabecalho(const DateTime& agora) {
    auto& cfg = n_.Configuracoes();
    auto& g = cfg.Geral();
    add(std::string(30, '-'));
    add("Versão OpenSSL");
    add(std::string(30, '-'));
    add("Requisição");
    add("Ambiente : " + std::to_string(cfg.WebServices().AmbienteCodigo()));
    add("Cidade   : " + g.xMunicipio() + "/" + g.xUF());
    add("Provedor : " + g.xProvedor() + " Versão: " + VersaoNFSeToStr(g.Versao));
    add("Data/Hora: " + dataHora(agora));
    add(kBranco);
  }

  // An empty list adds nothing, not even its title. Otherwise there are two opening lines and four
  // per entry: two errors make 2 + 2 * 4 = 10 lines.
  void erros(const TNFSeEventoCollection& l, const char* titulo) {
    if (l.Count() == 0) return;
    add(kBranco);
    add(titulo);
    for (const auto& m : l) {
      add("Código  : " + m.Codigo);
      add("Mensagem: " + m.Descricao);
      add("Correção: " + m.Correcao);
      add(kTracos);
    }
  }
  // Sections call this near their end, so errors, then alerts, follow the returned fields.
  void mensagens(const TNFSeWebserviceResponse& r) {
    erros(r.Erros, "Erro(s):");
    erros(r.Alertas, "Alerta(s):");
  }

  // Which fields of a summary are worth printing; the same record type serves notes, events and
  // documents.
  enum class Resumo { Nota, Evento, Documento };
  // Like erros, silent on an empty list. One record gives 7 lines for Nota, 5 for Evento and 6 for
  // Documento, counting the blank line, the title and the dashes.
  void resumos(const TNFSeResumoCollection& l, Resumo tipo) {
    if (l.Count() == 0) return;
    add(kBranco);
    add("Resumo(s):");
    for (const auto& r : l) {
      switch (tipo) {
        case Resumo::Evento:
          add("Chave DFe: " + r.ChaveDFe);
          add("Tipo Doc.: " + r.TipoDoc);
          break;
        case Resumo::Documento:
          add("NSU      : " + std::to_string(r.NSU));
          add("Chave DFe: " + r.ChaveDFe);
          add("Tipo Doc.: " + r.TipoDoc);
          break;
        case Resumo::Nota:
          add("Numero da Nota    : " + r.NumeroNota);
          add("Código Verificação: " + r.CodigoVerificacao);
          add("Numero do Rps     : " + r.NumeroRps);
          add("Série do Rps      : " + r.SerieRps);
          break;
      }
      add(kTracos);
    }
  }

  // Opens a section: the method line, the request's heading.
  void abre(const std::string& metodo) {
    add("Método Executado: " + metodo);
    add(kBranco);
    add("Parâmetros de Envio");
  }
  // Divides a section in two: what is added before this call reads as the request, what is added
  // after it as the answer.
  void retorno() {
    add(kBranco);
    add("Parâmetros de Retorno");
  }

  // Sucesso is added here as it stands, while the response's own success field goes through
  // flag(). Shared by cancellation and substitution.
  void cancelamento(const TRetCancelamento& c) {
    add(kBranco);
    add("Retorno do Pedido de Cancelamento:");
    add("Situação : " + c.Situacao);
    add("Data/Hora: " + data(c.DataHora));
    add("Mensagem : " + c.MsgCanc);
    add("Sucesso  : " + c.Sucesso);
    add("Link     : " + c.Link);
  }

  // Also used after a batch is sent, so the heading names its own method constant; the method the
  // report was asked for would be the wrong one there.
  void situacao() {
    const auto& r = ws_.ConsultaSituacao;
    abre(MetodoToStr(tmConsultarSituacao));
    add("Numero do Prot: " + r.Protocolo);
    add("Numero do Lote: " + r.NumeroLote);
    retorno();
    add("Situação Lote : " + r.Situacao);
    add("Descrição Sit : " + r.DescSituacao);
    add("Sucesso       : " + flag(r.Sucesso));
    mensagens(r);
  }

  // Reached directly or as a follow-up of a send, like situacao(), and so fixes its own method
  // name too. It adds the summaries of the notes in the batch.
  void lote() {
    const auto& r = ws_.ConsultaLoteRps;
    abre(MetodoToStr(tmConsultarLote));
    add("Numero do Prot: " + r.Protocolo);
    add("Numero do Lote: " + r.NumeroLote);
    retorno();
    add("Situação Lote : " + r.Situacao);
    add("ID Nota       : " + r.idNota);
    add("Sucesso       : " + flag(r.Sucesso));
    resumos(r.Resumos, Resumo::Nota);
    mensagens(r);
  }

  // The heading takes the method from the response, since several query methods share this
  // section. With porChave the request is one key; otherwise it is a number range and a date
  // range.
  void consultaNFSe(bool porChave) {
    const auto& r = ws_.ConsultaNFSe;
    const auto& i = r.InfConsultaNFSe;
    abre(MetodoToStr(r.Metodo));
    if (porChave) {
      add("Chave da NFSe: " + i.ChaveNFSe);
    } else {
      add("Num. Ini. NFSe: " + i.NumeroIniNFSe);
      add("Num. Fin. NFSe: " + i.NumeroFinNFSe);
      add("Data Inicial  : " + data(i.DataInicial));
      add("Data Final    : " + data(i.DataFinal));
    }
    retorno();
    add("Sucesso       : " + flag(r.Sucesso));
    // The note number is printed for this one provider alone; the others get no such line here.
    if (n_.Configuracoes().Geral().Provedor == proPrescon) add("Número NFSe   : " + r.NumeroNota);
    mensagens(r);
  }

  // Adds the request fields and also opens the answer part, so a caller must not call retorno()
  // again and whatever it adds afterwards belongs to the answer.
  void cancelados(const TNFSeCancelaNFSeResponse& r) {
    add("Numero da NFSe: " + r.InfCancelamento.NumeroNFSe);
    add("Série da NFSe : " + r.InfCancelamento.SerieNFSe);
    retorno();
    add("Situação: " + r.Situacao);
    add("Link    : " + r.Link);
    add("Sucesso : " + flag(r.Sucesso));
  }

  // Picks the section. A method without a case adds nothing, and the report is then just the
  // header and the notes.
  void metodo(TMetodo m) {
    // Null when the component has no provider; the follow-up sections below test it before reading
    // what the provider supports.
    const TConfigGeral* prov = n_.Provider() ? &n_.Provider()->ConfigGeral() : nullptr;
    auto& g = n_.Configuracoes().Geral();
    switch (m) {
      case tmRecepcionar:
      case tmTeste:
      case tmGerar:
      case tmRecepcionarSincrono: {
        const auto& r = ws_.Emite;
        abre(ModoEnvioToStr(r.ModoEnvio));
        add("Numero do Lote: " + r.NumeroLote);
        retorno();
        add("Data de Envio : " + data(r.Data));
        add("Numero do Prot: " + r.Protocolo);
        add("Numero da Nota: " + r.NumeroNota);
        add("Link          : " + r.Link);
        add("Código Verif. : " + r.CodigoVerificacao);
        add("Sucesso       : " + flag(r.Sucesso));
        mensagens(r);
        // The follow-up queries are reported for these two methods alone, with the setting on and
        // a protocol or batch number to ask about. A protocol "123" with an empty batch number is
        // enough; with both empty there was nothing to query by.
        if ((m == tmRecepcionar || m == tmTeste) && g.ConsultaLoteAposEnvio &&
            (!r.Protocolo.empty() || !r.NumeroLote.empty()) && prov) {
          // The two tests are independent: a provider that supports both queries gets both
          // sections, the status first.
          if (prov->ConsultaSitLote) {
            add(kBranco);
            add(kBranco);
            situacao();
          }
          if (prov->ConsultaLote) {
            add(kBranco);
            add(kBranco);
            lote();
          }
        }
        break;
      }
      // Generating the batch reports the file name in place of a protocol or a success flag.
      case tmGerarLote: {
        const auto& r = ws_.Gerar;
        abre(ModoEnvioToStr(r.ModoEnvio));
        add("Numero do Lote: " + r.NumeroLote);
        retorno();
        add("Nome Arquivo : " + r.NomeArq);
        mensagens(r);
        break;
      }
      case tmConsultarSituacao: situacao(); break;
      case tmConsultarLote: lote(); break;
      case tmConsultarNFSePorRps: {
        const auto& r = ws_.ConsultaNFSeporRps;
        abre(MetodoToStr(m));
        add("Numero do Rps : " + r.NumeroRps);
        add("Série do Rps  : " + r.SerieRps);
        retorno();
        add("Numero do Lote: " + r.NumeroLote);
        add("Numero do Prot: " + r.Protocolo);
        add("Situação      : " + r.Situacao);
        add("Data          : " + data(r.Data));
        add("Desc. Situação: " + r.DescSituacao);
        add("ID Nota       : " + r.idNota);
        add("Link          : " + r.Link);
        add("Sucesso       : " + flag(r.Sucesso));
        mensagens(r);
        break;
      }
      // These four differ in the method name, which the response carries, so one section serves
      // them all.
      case tmConsultarNFSe:
      case tmConsultarNFSePorFaixa:
      case tmConsultarNFSeServicoPrestado:
      case tmConsultarNFSeServicoTomado: consultaNFSe(false); break;
      case tmConsultarNFSePorChave: consultaNFSe(true); break;
      case tmConsultarLinkNFSe: {
        const auto& r = ws_.ConsultaLinkNFSe;
        const auto& i = r.InfConsultaLinkNFSe;
        abre(MetodoToStr(m));
        add("Competencia   : " + data(i.Competencia));
        add("Numero da NFSe: " + i.NumeroNFSe);
        add("Série da NFSe : " + i.SerieNFSe);
        add("Numero do Rps : " + std::to_string(i.NumeroRps));
        add("Série do Rps  : " + i.SerieRps);
        retorno();
        add("Situação: " + r.Situacao);
        add("Link    : " + r.Link);
        add("Sucesso : " + flag(r.Sucesso));
        add(kBranco);
        mensagens(r);
        break;
      }
      case tmCancelarNFSe: {
        const auto& r = ws_.CancelaNFSe;
        abre(MetodoToStr(m));
        cancelados(r);
        cancelamento(r.RetCancelamento);
        mensagens(r);
        // The query made after a cancellation, reported when the setting is on and the provider
        // supports it. Its heading is written out here because abre() would put a blank line
        // between the two lines; the request is shown as the number range without dates.
        if (g.ConsultaAposCancelar && prov && prov->ConsultaNFSe) {
          const auto& q = ws_.ConsultaNFSe;
          add(kBranco);
          add(kBranco);
          add("Método Executado: " + MetodoToStr(q.Metodo));
          add("Parâmetros de Envio");
          add("Num. Ini. NFSe: " + q.InfConsultaNFSe.NumeroIniNFSe);
          add("Num. Fin. NFSe: " + q.InfConsultaNFSe.NumeroFinNFSe);
          retorno();
          add("Sucesso       : " + flag(q.Sucesso));
          mensagens(q);
        }
        break;
      }
      case tmSubstituirNFSe: {
        const auto& r = ws_.SubstituiNFSe;
        abre(MetodoToStr(m));
        cancelados(r);
        // cancelados() has already opened the answer part, so both note numbers are listed as
        // returned values.
        add("Numero da NFSe Substituida  : " + r.NumNotaSubstituida);
        add("Numero da NFSe Substituidora: " + r.NumNotaSubstituidora);
        cancelamento(r.RetCancelamento);
        mensagens(r);
        break;
      }
      case tmGerarToken: {
        const auto& r = ws_.GerarToken;
        add(kBranco);
        add(kBranco);
        abre(MetodoToStr(m));
        // A token request has no fields to list, so the answer follows the heading at once.
        retorno();
        // The token opens the municipality's services: never shown.
        add("Token         : " + (r.Token.empty() ? std::string() : secrets::mask(r.Token)));
        // Printed with the time, as a token can expire within the day.
        add("Data Expiracao: " + dataHora(r.DataExpiracao));
        add("Sucesso       : " + flag(r.Sucesso));
        mensagens(r);
        break;
      }
      case tmEnviarEvento: {
        const auto& r = ws_.EnviarEvento;
        const auto& p = r.InfEvento.pedRegEvento;
        abre(MetodoToStr(m));
        add("Chave NFSe : " + p.chNFSe);
        add("Evento     : " + tpEventoToDesc(p.tpEvento));
        // The key and event type above come from the event that was requested; those below come
        // from the response itself.
        retorno();
        add("Chave NFSe      : " + r.idNota);
        add("Data            : " + data(r.Data));
        add("Tipo Evento     : " + tpEventoToDesc(r.tpEvento));
        add("Num. Seq. Evento: " + std::to_string(r.nSeqEvento));
        add("ID do Evento    : " + r.idEvento);
        add("Sucesso         : " + flag(r.Sucesso));
        mensagens(r);
        break;
      }
      case tmConsultarEvento: {
        const auto& r = ws_.ConsultarEvento;
        abre(MetodoToStr(m));
        add("Chave NFSe      : " + r.ChaveNFSe);
        add("Evento          : " + tpEventoToDesc(r.tpEvento));
        add("Num. Seq. Evento: " + std::to_string(r.nSeqEvento));
        retorno();
        add("Chave NFSe      : " + r.idNota);
        add("Data            : " + data(r.Data));
        // Type and sequence number are read from the same response fields as in the request part
        // above, so the two parts agree on them.
        add("Tipo Evento     : " + tpEventoToDesc(r.tpEvento));
        add("Num. Seq. Evento: " + std::to_string(r.nSeqEvento));
        add("ID do Evento    : " + r.idEvento);
        add("Sucesso         : " + flag(r.Sucesso));
        resumos(r.Resumos, Resumo::Evento);
        mensagens(r);
        break;
      }
      case tmConsultarDFe: {
        const auto& r = ws_.ConsultarDFe;
        abre(MetodoToStr(m));
        add("Chave NFSe     : " + r.ChaveNFSe);
        add("Num. Seq. Unico: " + std::to_string(r.NSU));
        retorno();
        add("Data   : " + data(r.Data));
        add("Sucesso: " + flag(r.Sucesso));
        resumos(r.Resumos, Resumo::Documento);
        mensagens(r);
        break;
      }
      case tmConsultarParam: {
        const auto& r = ws_.ConsultarParam;
        abre(MetodoToStr(m));
        add("Tipo Parâmetro  : " + ParamMunicToStr(r.tpParamMunic));
        add("Código Municipío: " + std::to_string(r.CodigoMunicipio));
        add("Código Serviço  : " + r.CodigoServico);
        add("Competencia     : " + data(r.Competencia));
        add("Numero Beneficio: " + r.NumeroBeneficio);
        retorno();
        add("Data      : " + dataHora(r.Data));
        add("Sucesso   : " + flag(r.Sucesso));
        // The parameters are ready-made lines and go in unlabelled; without any, the title is left
        // out too.
        if (!r.Parametros.empty()) {
          add(kBranco);
          add("Parâmetros(s):");
          for (const auto& l : r.Parametros) add(l);
        }
        mensagens(r);
        break;
      }
      default: break;  // opening and closing a session, every method, the RPS sequence: no section
    }
  }

  // Runs whatever the method was, over the notes the component holds now; an empty list adds
  // nothing.
  void notas() {
    auto& arq = n_.Configuracoes().Arquivos();
    auto& lista = n_.NotasFiscais();
    for (std::size_t i = 0; i < lista.Count(); ++i) {
      const auto& nota = lista.Items(i);
      add(kBranco);
      add("NFS-e Numero....: " + nota.NFSe.Numero);
      add("Cod. Verificacao: " + nota.NFSe.CodigoVerificacao);
      add("Prestador.......: " + nota.NFSe.Prestador.RazaoSocial);
      add("Tomador.........: " + nota.NFSe.Tomador.RazaoSocial);
      if (nota.NFSe.SituacaoNfse == snCancelado) add("A Nota encontra-se Cancelada.");
      // A note without a file name gets neither the path nor the line about saving.
      if (!nota.NomeArq.empty()) {
        // The component may already hold the whole path of the file it wrote.
        const std::filesystem::path nome(nota.NomeArq);
        // A relative name is joined to the configured folder: "a.xml" with PathNFSe "/notas" gives
        // "/notas/a.xml". An absolute one is shown unchanged, so the folder is not put in front
        // twice.
        add("Nome do arquivo.: " + (nome.is_absolute() ? nome : std::filesystem::path(arq.PathNFSe) / nome).string());
        // Chosen by the Salvar setting; the disk is not looked at.
        add(arq.Salvar ? "==> Xml da nota salvo na pasta e com o nome informado acima."
                       : "==> Xml da nota não salvo em disco.");
      }
    }
  }

 private:
  TRUDaNFSeX& n_;
  TWebServices& ws_;
};

}  // namespace

// The header comes first and the notes last whatever the method, and metodo() may add nothing
// between them.
std::vector<std::string> RetornoNFSe(TRUDaNFSeX& n, TMetodo metodo, const rtl::DateTime& agora) {
  Relatorio r(n);
  r.cabecalho(agora);
  r.metodo(metodo);
  r.notas();
  // The list is a member, not a local variable, so a plain return would copy it; the move hands it
  // over, and the report object ends here.
  return std::move(r.linhas);
}

void FormataRetornoNFSe(TRUDaNFSeX& n, TMetodo metodo, QWidget* pai) {
  // Built before any screen exists, so the dialog and the message box show the same text.
  const auto linhas = RetornoNFSe(n, metodo, n.Relogio());
  // The pointer turns null if the screen is destroyed elsewhere, for instance with its parent
  // while the dialog is open, which keeps the delete at the end from running twice on one object.
  QPointer<QWidget> tela = ui::createScreen("TF_NFSeChecarResposta", pai);
  auto* memo = tela ? tela->findChild<QPlainTextEdit*>("memoLog") : nullptr;
  auto* dlg = qobject_cast<QDialog*>(tela.data());
  // The dialog is used when the screen exists, is a QDialog and has the memo; if one of these
  // fails, the text goes to the message box.
  if (!memo || !dlg) {
    // A screen that was created but cannot be used is discarded here; deleting a null pointer does
    // nothing.
    delete tela.data();
    std::string texto;
    // The separator goes in only once there is text, so "a" and "b" become "a\rb" with nothing in
    // front.
    for (const auto& l : linhas) texto += (texto.empty() ? "" : "\r") + l;
    ui::showMessage(texto, ui::Icon::Information);
    return;
  }
  memo->clear();
  for (const auto& l : linhas) memo->appendPlainText(QString::fromStdString(l));
  // Blocks until the user closes the dialog; the screen is deleted after that.
  dlg->exec();
  delete tela.data();
}

}  // namespace lib
