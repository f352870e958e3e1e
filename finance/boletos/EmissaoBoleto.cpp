/*
 * Issues bank slips for receivables: checks the data, gives the title its number, registers it
 * with the bank by remittance file or online, records the issue in `tboleto` and prints or exports
 * it. All steps share one `AmbienteBoleto`, whose slip component holds a loaded agreement and a
 * title list, so the agreement is loaded and the list built before anything is sent, printed or
 * exported. Database locks keep two workstations from numbering or recording the same title twice.
 * An online registration is marked uncertain before the request leaves and cleared once an answer
 * settles it, which lets a later issue ask the bank first. Refusals and failures mostly reach the
 * user as messages, and the result tells how far the run got.
 */
#include "finance/boletos/EmissaoBoleto.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "boleto/RUDaBoleto.h"
#include "boleto/print/RUDaBoletoFCFortes.h"
#include "boleto/webservice/RUDaBoletoWS.h"
#include "finance/boletos/Convenio.h"
#include "finance/boletos/TituloReceber.h"
#include "platform/os/paths.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"
#include "sales/GravaPagamento.h"

namespace boletos {

using namespace boleto;
namespace fs = std::filesystem;

// Wires the component to its print front end and turns the front end's progress display off.
// Printing and the online association are stored as callables, so the issuing code below goes
// through them instead of calling the component directly.
AmbienteBoleto::AmbienteBoleto(db::Connection& conexao)
    : c(conexao), boleto(std::make_unique<TRUDaBoleto>()), fc(std::make_unique<TRUDaBoletoFCFortes>()) {
  boleto->SetRUDaBoletoFC(fc.get());
  fc->MostrarProgresso = false;
  imprime = [](TRUDaBoleto& b) { b.Imprimir(); };
  associaOnline = [](TRUDaBoleto& b) { ws::AssociarRegistroOnline(b); };
}
// Detaches the front end first: the component was given only a raw pointer to an object owned by
// `fc`, and must not be left holding it while the members are destroyed.
AmbienteBoleto::~AmbienteBoleto() { boleto->SetRUDaBoletoFC(nullptr); }

namespace {
// The run's wait screen seen by one step: what the step says goes on it; it stays open.
class EsperaDaCorrida : public ui::WaitScreen {
 public:
  explicit EsperaDaCorrida(ui::WaitScreen& w) : w_(w) {}
  void setMessage(const std::string& t) override { w_.setMessage(t); }
  void setDetail(const std::string& t) override { w_.setDetail(t); }
  void setProgress(int valor, int maximo) override { w_.setProgress(valor, maximo); }

 private:
  ui::WaitScreen& w_;
};
}  // namespace

// With no run screen in `a.espera` this opens a screen of its own. Otherwise it wraps the run's
// screen, so destroying the returned object drops only the wrapper and the run's screen stays for
// the next step.
std::unique_ptr<ui::WaitScreen> AbreEspera(AmbienteBoleto& a, const std::string& mensagem) {
  if (!a.espera) return ui::openWait(mensagem);
  // The wrapper holds a reference to the run's screen, so that screen must outlive the returned
  // pointer.
  auto w = std::make_unique<EsperaDaCorrida>(*a.espera);
  w->setMessage(mensagem);
  return w;
}

// Takes the company row with the lowest `Controle`. With no row, the name and telephone keep the
// values they had.
void LeEmpresa(AmbienteBoleto& a) {
  const auto r = a.c.query("SELECT Empresa, Telefone FROM tempresa ORDER BY Controle LIMIT 1");
  if (r.empty()) return;
  a.empresa = r[0]["Empresa"].asString();
  a.telefoneEmpresa = r[0]["Telefone"].asString();
}

namespace {

void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
// Builds the three-part text (action, error, solution) for failures the user cannot correct alone;
// `acao` must read on after "Tentativa de".
std::string suporte(const std::string& acao, const std::string& e) {
  return "Ação: Tentativa de " + acao + ".\r\rErro: " + e +
         "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
}

// The three checks in their order; the first refusal's message, or empty text.
std::string confere(AmbienteBoleto& a, const DadosTitulo& d) {
  // All three checks run before any result is looked at. The first one also loads the agreement
  // into the component, so that load is attempted even when the customer or the receivable is what
  // gets refused.
  const Resultado cedente =
      BoletoPassaDadosCedente(a.c, *a.boleto, a.fc.get(), d.convenio, a.caminhoPadrao, a.telefoneEmpresa);
  const Resultado cliente = BoletoConfereDadosCliente(a.c, d.cliente);
  const Resultado receber = BoletoConfereDadosContaReceber(a.c, d.controle, rtl::toIsoText(a.agora().date));
  // The order of this list is the priority of the messages: with both customer and receivable
  // refused, the user sees the customer's.
  for (const Resultado* r : {&cedente, &cliente, &receber})
    if (!r->ok) return r->mensagem;
  return {};
}

// Draws the receivable's nosso número under the agreement's lock, unless another
// workstation gave it one meanwhile (the receivable's row is locked first). Empty when
// the range is used up.
std::string numera(db::Connection& c, const DadosTitulo& d) {
  db::Transaction t(c);
  // The row lock makes a second workstation wait here until the first one ends its transaction; it
  // then reads the number the first one stored and returns it below instead of drawing another.
  const auto r = c.query("SELECT NossoNumero FROM tcontasr WHERE Controle = :pC FOR UPDATE", {{"pC", d.controle}});
  if (r.empty()) throw std::runtime_error("Conta a Receber não encontrada no lancamento.");
  if (!r[0]["NossoNumero"].asString().empty()) return r[0]["NossoNumero"].asString();
  const std::string nn = vendas::ProximoNossoNumero(c, d.convenio);
  // Leaves before either update, so a used-up range changes neither the receivable nor the
  // agreement; the caller turns the empty text into the message.
  if (nn.empty()) return {};
  // The title's number and the agreement's current number change in the same transaction. If only
  // the first were stored, the agreement would still stand at the older number and the next draw
  // could repeat this one.
  c.execute("UPDATE tcontasr SET NossoNumero = :pN WHERE Controle = :pC", {{"pN", nn}, {"pC", d.controle}});
  c.execute("UPDATE tconveniobancario SET NossoNumeroAtual = :pN WHERE Controle = :pC",
            {{"pN", nn}, {"pC", d.convenio}});
  t.commit();
  return nn;
}

// Writes the remittance of the component's titles as `nome` with the agreement's next
// number; the path written.
std::string remessa(AmbienteBoleto& a, std::int64_t convenio, const std::string& nome, int numero = 0,
                    bool avisa = true) {
  a.boleto->NomeArqRemessa = nome;
  // A positive `numero` from the caller is used as it is, and the agreement's counter is not
  // drawn. Zero or less draws the next one.
  if (numero <= 0) numero = ProximaRemessa(a.c, convenio);
  // The component gets the environment's clock, so the file's times come from the same source as
  // the dates used elsewhere in the run.
  a.boleto->Relogio = a.agora;
  std::string arquivo = a.boleto->GerarRemessa(numero);
  // A relative path is joined to the remittance folder so that the message and the returned value
  // show where the file is; an absolute one is kept.
  if (fs::path(arquivo).is_relative() && !a.boleto->DirArqRemessa.empty())
    arquivo = (fs::path(a.boleto->DirArqRemessa) / arquivo).string();
  if (avisa) ui::showMessage("Arquivo de remessa gerado com sucesso em " + arquivo + kAvisoRemessa);
  return arquivo;
}

// Sends the component's titles to the bank as `operacao` (the registration, the detail
// query) behind the wait screen `espera`, the request off the screen's thread; true when
// the bank answered every one with success. The rejection messages, each followed by a
// line break, go to `rejeicoes`; the answers to the registration log.
bool enviaOnline(AmbienteBoleto& a, TOperacao operacao, const char* espera, std::string& rejeicoes) {
  TRUDaBoleto& b = *a.boleto;
  bool ok = false;
  {
    // The enclosing block bounds the screen's life: it is released before the function returns, so
    // the callers' error messages appear after this step's wait has ended.
    auto aguarde = AbreEspera(a, espera);
    b.Configuracoes().WebService.Operacao = operacao;
    // The web service is associated only when the component has no factory for it yet, so later
    // requests on the same component reuse the first association.
    if (!b.CriarBoletoWS) a.associaOnline(b);
    try {
      ok = ui::EmSegundoPlano([&b] { return b.EnviarBoleto(); });
    } catch (const std::exception& e) {
      // The exception becomes one more rejection text and `ok` stays false. The flow goes on, so
      // answers received before the failure are still collected and logged.
      rejeicoes += std::string(e.what()) + "\r\n";
    }
    std::vector<const TRUDaBoletoRetornoWS*> respostas;
    for (int i = 0; i < b.TotalListaRetornoWeb(); ++i) {
      const TRUDaBoletoRetornoWS& r = b.GetListaRetornoWeb(i);
      respostas.push_back(&r);
      for (int j = 0; j < r.ListaRejeicao().Count(); ++j) rejeicoes += r.ListaRejeicao()[j].Mensagem + "\r\n";
    }
    // Without any answer the previous log is left alone, since writing replaces the whole file.
    // The agreement's three credentials go along to be masked in the text.
    if (!respostas.empty()) {
      const auto& ws = b.Cedente().CedenteWS;
      GravaRetornoRegistro((fs::path(a.caminhoPadrao) / "Boleto" / "RetornoRegistro.txt").string(), respostas,
                           {ws.ClientSecret, ws.KeyUser, ws.ClientID});
    }
  }
  return ok;
}

// Sends every title in the component's list in one call; false means that at least one was not
// taken, so a caller with several titles has to look at each answer.
bool registraOnline(AmbienteBoleto& a, std::string& rejeicoes) {
  return enviaOnline(a, TOperacao::tpInclui, "Registrando boleto online junto ao banco aguarde...", rejeicoes);
}

// The bank answered this title's own request with success.
bool aceito(TRUDaTitulo& t) {
  // Needed because the batch result is a single flag: with three titles and one refused,
  // `registraOnline` gives false, yet the two answered with 201 and no rejection pass here and get
  // recorded.
  const TRUDaBoletoRetornoWS& r = t.RetornoWeb();
  return !r.ResultadoIncerto && r.HTTPResultCode >= 200 && r.HTTPResultCode <= 299 && r.ListaRejeicao().Count() == 0;
}

// Marks the receivables as registered online without an answer read, committed before the
// request goes out: an answer lost, or the program ended meanwhile, leaves the mark, and
// the next issue asks the bank before it registers again.
void marcaIncerto(db::Connection& c, const std::vector<std::int64_t>& receber, const rtl::DateTime& quando) {
  // One transaction for the whole batch: either every title to be sent carries the mark or none
  // does.
  db::Transaction t(c);
  for (const std::int64_t k : receber)
    c.execute("UPDATE tcontasr SET RegistroIncerto = :pQ WHERE Controle = :pC", {{"pQ", quando}, {"pC", k}});
  t.commit();
}
// The bank's answer was read and the title was not taken: nothing stands at the bank.
void desmarcaIncerto(db::Connection& c, std::int64_t receber) {
  // Opens no transaction of its own, so `registra` can run it inside the one that records the
  // issue, while the refusal paths use it alone.
  c.execute("UPDATE tcontasr SET RegistroIncerto = NULL WHERE Controle = :pC", {{"pC", receber}});
}

// The three outcomes lead `EmiteBoleto` three ways: a registered title is only recorded and
// printed, an absent one is sent again, and an unknown one stops the issue with its mark kept.
enum class NoBanco { Registrado, Ausente, Desconhecido };
// Asks the bank for the component's one title (the detail query): registered when the
// bank answers with the title, absent when it answers that it has none (HTTP 404), not
// known otherwise (no answer, an error, a bank without the query).
NoBanco consultaNoBanco(AmbienteBoleto& a, std::string& rejeicoes) {
  const bool ok =
      enviaOnline(a, TOperacao::tpConsultaDetalhe, "Consultando boleto online junto ao banco aguarde...", rejeicoes);
  const TRUDaBoletoRetornoWS& r = a.boleto->ListadeBoletos()[0].RetornoWeb();
  // Tested before `ok`, because a 404 is a definite answer here even when the request as a whole
  // counts as failed.
  if (r.HTTPResultCode == 404) return NoBanco::Ausente;
  const auto& d = r.DadosRet;
  // One filled field among these four is enough to show that the bank returned a title; a
  // successful answer with all four empty stays unknown.
  const bool temTitulo = !d.IDBoleto.NossoNum.empty() || !d.TituloRet.NossoNumero.empty() ||
                         !d.TituloRet.CodBarras.empty() || !d.TituloRet.LinhaDig.empty();
  return ok && temTitulo ? NoBanco::Registrado : NoBanco::Desconhecido;
}

inline constexpr const char* kSemResposta =
    "\r\rO banco não respondeu ao registro: na próxima emissão o título será consultado no banco antes de ser "
    "registrado de novo.";

// Prefers the title's own QR code text and falls back to the one in the bank's answer. Both may be
// empty, which `registra` stores as NULL.
std::string pixDoTitulo(TRUDaTitulo& t) {
  if (!t.QrCode().emv.empty()) return t.QrCode().emv;
  return t.RetornoWeb().DadosRet.TituloRet.EMV;
}

// Records the first issue of `d` (none when another workstation recorded it meanwhile)
// and clears its uncertain registration in the same transaction; true when this call
// inserted the row.
bool registra(db::Connection& c, const DadosTitulo& d, const std::string& forma, const std::string& pix) {
  db::Transaction t(c);
  // Only the lock matters here, not the row read. Two issues of the same receivable pass one at a
  // time, so the second one's lookup in `tboleto` finds the first one's row instead of inserting
  // another.
  c.query("SELECT Controle FROM tcontasr WHERE Controle = :pC FOR UPDATE", {{"pC", d.controle}});
  desmarcaIncerto(c, d.controle);
  if (!c.query("SELECT 1 FROM tboleto WHERE DocOrigem = :pD AND NumOrigem = :pN", {{"pD", d.documento}, {"pN", d.numero}})
           .empty()) {
    // Commits although nothing was inserted, because the uncertain mark cleared above has to be
    // kept.
    t.commit();
    return false;
  }
  // The payment text is cut to its first 344 bytes: one of 400 loses the last 56, a shorter one is
  // stored whole.
  c.execute("INSERT INTO tboleto (DocOrigem, NumOrigem, Registro, Pix) VALUES (:pD, :pN, :pR, :pP)",
            {{"pD", d.documento},
             {"pN", d.numero},
             {"pR", forma},
             {"pP", pix.empty() ? db::Param(nullptr) : db::Param(pix.substr(0, 344))}});
  t.commit();
  return true;
}

}  // namespace

// Takes one receivable through checks, numbering, registration, recording and printing. Each step
// that completes sets its flag in `e`, so an early return still tells what was already done, such
// as a number drawn before a failed registration.
Emissao EmiteBoleto(AmbienteBoleto& a, std::int64_t receber, const OpcoesEmissao& opcoes) {
  Emissao e;
  DadosTitulo d;
  try {
    d = LeDadosTitulo(a.c, receber);
  } catch (const std::exception& x) {
    erro(x.what());
    return e;
  }
  if (d.convenio <= 0) {
    erro("O Convenio bancario tem que ser preenchido.");
    return e;
  }
  // Comes before the numbering, so a title refused for its agreement, customer or dates does not
  // use up a number.
  if (const std::string m = confere(a, d); !m.empty()) {
    erro(m);
    return e;
  }
  if (d.nossoNumero.empty()) {
    try {
      const std::string nn = numera(a.c, d);
      if (nn.empty()) {
        erro(kEsgotado);
        return e;
      }
      e.numerado = true;
      // Read again because `d` still holds the empty number; the title built below and the default
      // remittance name both take it from here.
      d = LeDadosTitulo(a.c, receber);
    } catch (const std::exception& x) {
      erro(suporte("atualizar nosso numero", x.what()));
      return e;
    }
  }
  const rtl::Date hoje = a.agora().date;
  try {
    TRUDaTitulo* t = &MontaTitulo(*a.boleto, d, Finalidade::Emissao, hoje);
    if (d.boleto) {  // issued before: print only
      a.imprime(*a.boleto);
      e.impresso = true;
      return e;
    }
    // Tells whether the issue may be recorded in `tboleto`. It drops to false when the slip is
    // printed without registration, so a later issue does not take the title for registered.
    bool registrar = true;
    if (d.formaRegistrar == "Remessa") {
      // Without a name from the caller the file is called after the title's number, so number 123
      // gives "123.rem".
      e.arquivoRemessa = remessa(a, d.convenio, opcoes.nomeRemessa.empty() ? d.nossoNumero + ".rem" : opcoes.nomeRemessa,
                                 opcoes.numeroRemessa, opcoes.avisaRemessa);
    } else if (d.formaRegistrar == "OnLine") {
      std::string rejeicoes;
      // Starts as absent so that a title without the uncertain mark goes straight to registration,
      // with no query.
      NoBanco noBanco = NoBanco::Ausente;
      if (d.registroIncerto) {
        noBanco = consultaNoBanco(a, rejeicoes);
        if (noBanco == NoBanco::Desconhecido) {
          // Stops without registering or printing, and the mark stays: sending again while the
          // bank may already hold the title could register it twice.
          erro(suporte("consultar boleto online junto ao banco", rejeicoes) + kSemResposta);
          return e;
        }
        if (noBanco == NoBanco::Ausente) {  // registered afresh, on a title without the query's answer
          // The query's messages are dropped so that they do not appear as reasons if the
          // registration below fails.
          rejeicoes.clear();
          t = &MontaTitulo(*a.boleto, d, Finalidade::Emissao, hoje);
        }
      }
      if (noBanco == NoBanco::Ausente) {
        // Has to be committed before the request. If the program ended between the two, the next
        // issue would otherwise register without asking.
        marcaIncerto(a.c, {d.controle}, a.agora());
        if (!registraOnline(a, rejeicoes)) {
          // Separates a refusal from silence. A refusal clears the mark, so the next issue
          // registers directly; silence keeps it and adds the notice about the coming query.
          const bool incerto = t->RetornoWeb().ResultadoIncerto;
          if (!incerto) desmarcaIncerto(a.c, d.controle);
          erro(suporte("registrar boleto online junto ao banco", rejeicoes) + (incerto ? kSemResposta : ""));
          e.registroFalhou = true;
          e.rejeicoes = rejeicoes;
          if (!opcoes.imprimeSemRegistro) return e;
          registrar = false;
        }
      }
    } else {
      // Reached when the agreement's form is neither "Remessa" nor "OnLine": the slip is printed
      // only if the caller accepts one without registration, and is not recorded.
      if (!opcoes.imprimeSemRegistro) return e;
      registrar = false;
    }
    try {
      // `registrado` stays false when another workstation recorded the issue first, but the slip
      // is still printed.
      if (registrar) e.registrado = registra(a.c, d, d.formaRegistrar, pixDoTitulo(*t));
    } catch (const std::exception& x) {
      erro(suporte("inserir forma de registro em tboleto", x.what()));
      if (!opcoes.imprimeSemRegistro) return e;
    }
    a.imprime(*a.boleto);
    e.impresso = true;
  } catch (const std::exception& x) {
    erro(x.what());
  }
  return e;
}

// Builds the suggested file name from the first 20 characters of the company and the instalment:
// "Loja", 1 of 3, gives "Boleto Loja 1 de 3 Duplicata(s).pdf" before the characters are made fit
// for a file name.
std::string NomeExportacao(const std::string& empresa, const std::string& numParcela, const std::string& qtdParcela,
                           bool html) {
  const std::string nome = "Boleto " + lib::PrimeiraLetraMaiuscula(rtl::Utf8Copy(empresa, 1, 20)) + " " + numParcela + " de " +
                           qtdParcela + " Duplicata(s)" + (html ? ".html" : ".pdf");
  return os::safeFileName(nome);
}

// Exports only a title that was already issued and numbered; it neither draws a number nor
// registers. The agreement is loaded by `confere`, then the title is built, and the file name is
// set before the document is generated.
bool ExportaBoleto(AmbienteBoleto& a, std::int64_t receber, const std::string& arquivo, bool html) {
  DadosTitulo d;
  try {
    d = LeDadosTitulo(a.c, receber);
  } catch (const std::exception& x) {
    erro(x.what());
    return false;
  }
  if (!d.boleto) {
    erro("Boleto não registrado junto ao banco.");
    return false;
  }
  if (d.nossoNumero.empty()) {
    erro("O Nosso numero tem que ser preenchido.");
    return false;
  }
  if (const std::string m = confere(a, d); !m.empty()) {
    erro(m);
    return false;
  }
  try {
    MontaTitulo(*a.boleto, d, Finalidade::Exportacao, a.agora().date);
    a.fc->SetNomeArquivo(arquivo);
    if (html)
      a.boleto->GerarHTML();
    else
      a.boleto->GerarPDF();
  } catch (const std::exception& x) {
    erro(x.what());
    return false;
  }
  ui::showMessage(html ? "Parabens boleto no formato HTML foi exportado com sucesso."
                       : "Parabens boleto no formato PDF foi exportado com sucesso.");
  return true;
}

// Makes one PDF per agreement with the sale's open, numbered titles and returns the paths. It is
// empty when the sale has none or its customer is refused; a refused title is reported and left
// out while the rest go on.
std::vector<std::string> BoletosVendaPDF(AmbienteBoleto& a, const std::string& documento, const std::string& numero) {
  const auto r = a.c.query("SELECT Controle, Cliente, ConvenioBancario FROM tcontasr WHERE DocOrigem = :pD AND NumOrigem "
                           "= :pN AND ConvenioBancario IS NOT NULL AND NossoNumero IS NOT NULL AND Quitacao IS NULL "
                           "ORDER BY ConvenioBancario, Numero, Controle",
                           {{"pD", documento}, {"pN", numero}});
  if (r.empty()) return {};
  // The customer is checked once, on the first row, and stands for all the sale's titles.
  if (const Resultado p = BoletoConfereDadosCliente(a.c, r[0]["Cliente"].asInt()); !p.ok) {
    erro(p.mensagem);
    return {};
  }
  // Grouping is needed because the component holds one agreement at a time; within a group the
  // query's order by number and key is kept.
  std::map<std::int64_t, std::vector<std::int64_t>> porConvenio;
  for (const auto& l : r) porConvenio[l["ConvenioBancario"].asInt()].push_back(l["Controle"].asInt());
  const rtl::Date hoje = a.agora().date;
  const std::string base = (fs::path(a.caminhoPadrao) / "Boleto").string() + "/";
  fs::create_directories(base);
  std::vector<std::string> arquivos;
  for (const auto& [convenio, receber] : porConvenio) {
    // The titles below are appended, so those of the previous agreement must go first or they
    // would appear in this PDF too.
    a.boleto->ListadeBoletos().Clear();
    int titulos = 0;
    for (const std::int64_t k : receber) {
      const Resultado ced =
          BoletoPassaDadosCedente(a.c, *a.boleto, a.fc.get(), convenio, a.caminhoPadrao, a.telefoneEmpresa);
      if (!ced.ok) {
        erro(ced.mensagem);
        continue;
      }
      if (const Resultado rec = BoletoConfereDadosContaReceber(a.c, k, rtl::toIsoText(hoje)); !rec.ok) {
        erro(rec.mensagem);
        continue;
      }
      AcrescentaTitulo(*a.boleto, LeDadosTitulo(a.c, k), Finalidade::Reenvio, hoje);
      ++titulos;
    }
    if (!titulos) continue;
    const std::string nome = "Boleto " + lib::PrimeiraLetraMaiuscula(rtl::Utf8Copy(a.empresa, 1, 20)) + " " +
                             std::to_string(titulos) + " Duplicata(s)";
    std::string arquivo = base + os::safeFileName(nome + ".pdf");
    // Two agreements with the same number of titles get the same name: the second file with 2
    // titles becomes "... 2 Duplicata(s) (2).pdf", a third "(3)", so none overwrites another of
    // this call.
    for (int i = 2; std::find(arquivos.begin(), arquivos.end(), arquivo) != arquivos.end(); ++i)
      arquivo = base + os::safeFileName(nome + " (" + std::to_string(i) + ").pdf");
    a.fc->SetNomeArquivo(arquivo);
    arquivos.push_back(a.boleto->GerarPDF());
  }
  return arquivos;
}

// Writes a remittance for one title with the given occurrence. True means that a first
// registration was recorded and its slip printed; for any other occurrence the file is written and
// the answer is false.
bool GeraRemessaTitulo(AmbienteBoleto& a, const std::string& documento, const std::string& numero,
                       const std::string& prefixo, TRUDaTipoOcorrencia ocorrencia) {
  DadosTitulo d;
  try {
    // When several receivables share document and number, the one with the lowest key is taken.
    const auto r = a.c.query("SELECT Controle FROM tcontasr WHERE Documento = :pD AND Numero = :pN ORDER BY Controle "
                             "LIMIT 1",
                             {{"pD", documento}, {"pN", numero}});
    if (r.empty()) throw std::runtime_error("Conta a Receber não encontrada no lancamento.");
    d = LeDadosTitulo(a.c, r[0]["Controle"].asInt());
  } catch (const std::exception& x) {
    erro(x.what());
    return false;
  }
  // Run first because it loads the agreement, but its message waits: a missing number is reported
  // ahead of it.
  const std::string m = confere(a, d);
  if (d.nossoNumero.empty()) {
    erro("O Nosso Numero tem que ser preenchido.");
    return false;
  }
  if (!m.empty()) {
    erro(m);
    return false;
  }
  TRUDaTitulo* t = nullptr;
  try {
    t = &MontaTitulo(*a.boleto, d, Finalidade::Remessa, a.agora().date, ocorrencia);
    remessa(a, d.convenio, prefixo + " " + d.nossoNumero + ".rem");
  } catch (const std::exception& x) {
    erro(x.what());
    return false;
  }
  if (ocorrencia != TRUDaTipoOcorrencia::toRemessaRegistrar) return false;
  try {
    // False here means the title already has its `tboleto` row, so the new file stands but the
    // slip is not printed again.
    if (!registra(a.c, d, "Remessa", pixDoTitulo(*t))) return false;
    a.imprime(*a.boleto);
    return true;
  } catch (const std::exception& x) {
    erro(suporte("inserir forma de registro em tboleto", x.what()));
    return false;
  }
}

// Issues the slips of a payment just recorded, grouped by agreement. Titles without agreement or
// number, already issued, or of uncertain registration are passed over, and a failure in one group
// is reported without stopping the next.
void EmiteBoletosPagamento(AmbienteBoleto& a, const std::string& documento, const std::string& numero,
                           const std::vector<std::int64_t>& receber) {
  if (receber.empty()) return;
  auto espera = ui::openWait("Gerando boletos aguarde...");
  std::vector<DadosTitulo> titulos;
  try {
    // All titles are read before anything is sent, so one that cannot be read ends the run with no
    // file written and no request made.
    for (const std::int64_t k : receber) titulos.push_back(LeDadosTitulo(a.c, k));
  } catch (const std::exception& x) {
    erro(suporte("gerar boletos", x.what()));
    return;
  }
  if (const Resultado r = BoletoConfereDadosCliente(a.c, titulos.front().cliente); !r.ok) {
    erro(r.mensagem);
    return;
  }
  // Each agreement registers its own titles its own way.
  std::map<std::int64_t, std::vector<const DadosTitulo*>> porConvenio;
  // A title whose registration is uncertain is left to its own issue, which asks the bank.
  for (const auto& d : titulos)
    if (d.convenio > 0 && !d.nossoNumero.empty() && !d.boleto && !d.registroIncerto)
      porConvenio[d.convenio].push_back(&d);
  const rtl::Date hoje = a.agora().date;
  for (const auto& [convenio, lista] : porConvenio) {
    std::vector<const DadosTitulo*> aceitos;
    std::vector<std::string> pix;
    std::string forma;
    try {
      a.boleto->ListadeBoletos().Clear();
      for (const DadosTitulo* d : lista) {
        const Resultado ced =
            BoletoPassaDadosCedente(a.c, *a.boleto, a.fc.get(), convenio, a.caminhoPadrao, a.telefoneEmpresa);
        const Resultado rec = BoletoConfereDadosContaReceber(a.c, d->controle, rtl::toIsoText(hoje));
        if (!ced.ok || !rec.ok) {
          erro(!ced.ok ? ced.mensagem : rec.mensagem);
          continue;
        }
        AcrescentaTitulo(*a.boleto, *d, Finalidade::Emissao, hoje);
        // Added in step with the component's list, which was cleared for this group: position i
        // here is title i there. The loops below pair answers with receivables by that index, so a
        // refused title must enter neither list.
        aceitos.push_back(d);
        forma = d->formaRegistrar;
      }
      if (aceitos.empty()) continue;
      if (forma == "Remessa") {
        remessa(a, convenio,
                documento + " " + numero + " " + std::to_string(aceitos.size()) + " Duplicata(s).rem");
      } else if (forma == "OnLine") {
        std::vector<std::int64_t> enviados;
        for (const DadosTitulo* d : aceitos) enviados.push_back(d->controle);
        // Only the titles that passed the checks are marked, and before the request, for the same
        // reason as in a single issue.
        marcaIncerto(a.c, enviados, a.agora());
        std::string rejeicoes;
        if (!registraOnline(a, rejeicoes)) {
          // Each title as its own answer says: taken ones are recorded, refused ones
          // cleared, those without an answer stay uncertain.
          bool incerto = false;
          for (std::size_t i = 0; i < aceitos.size(); ++i) {
            TRUDaTitulo& t = a.boleto->ListadeBoletos()[static_cast<int>(i)];
            if (aceito(t))
              registra(a.c, *aceitos[i], forma, pixDoTitulo(t));
            else if (t.RetornoWeb().ResultadoIncerto)
              incerto = true;
            else
              desmarcaIncerto(a.c, aceitos[i]->controle);
          }
          erro(suporte("registrar boleto online junto ao banco", rejeicoes) + (incerto ? kSemResposta : ""));
          // The group ends here, as its titles were settled one by one above; the common recording
          // and printing below are for a group taken whole.
          continue;
        }
      } else {
        continue;
      }
    } catch (const std::exception& x) {
      erro(suporte("gerar boletos", x.what()));
      continue;
    }
    try {
      // Each title is recorded in its own transaction, and the whole group is then printed in one
      // call.
      for (std::size_t i = 0; i < aceitos.size(); ++i)
        registra(a.c, *aceitos[i], forma, pixDoTitulo(a.boleto->ListadeBoletos()[static_cast<int>(i)]));
      a.imprime(*a.boleto);
    } catch (const std::exception& x) {
      erro(suporte("inserir forma de registro em tboleto", x.what()));
    }
  }
}

// Writes the bank's answers as "name=value" lines under section headings. The whole text is built
// in memory first, and the file is replaced at each call, so it holds only the latest request's
// answers.
void GravaRetornoRegistro(const std::string& arquivo, const std::vector<const TRUDaBoletoRetornoWS*>& respostas,
                          const std::vector<std::string>& segredos) {
  std::string t;
  std::vector<std::string> s;
  for (const auto& x : segredos)
    if (!x.empty()) s.push_back(x);
  // The single way into the text: each line passes through the masking, so a credential echoed
  // inside a message or the raw JSON is covered as well as one in a field of its own.
  const auto linha = [&](const std::string& l) { t += ws::MascararSegredos(l, s) + "\r\n"; };
  const auto par = [&](const std::string& n, const std::string& v) { linha(n + "=" + v); };
  // An empty value stays empty instead of being masked, so the log still shows that the bank sent
  // nothing in that field.
  const auto oculto = [&](const std::string& n, const std::string& v) { linha(n + "=" + (v.empty() ? v : secrets::mask(v))); };
  const auto data = [](const rtl::Date& d) { return rtl::FormatDateTime("dd/mm/yyyy", d); };
  const auto moeda = [](const rtl::Decimal& v) { return "R$ " + v.display(2); };
  for (const TRUDaBoletoRetornoWS* r : respostas) {
    par("Cod_Retorno", r->CodRetorno);
    par("Msg_Retorno", r->MsgRetorno);
    par("Ori_Retorno", r->OriRetorno);
    par("HTTP_Result", std::to_string(r->HTTPResultCode));
    par("JSON", r->JSON);
    for (int j = 0; j < r->ListaRejeicao().Count(); ++j) {
      const auto& k = r->ListaRejeicao()[j];
      linha("[Rejeicao" + std::to_string(j) + "]");
      par("Campo", k.Campo);
      par("Codigo", k.Codigo);
      par("Versao", k.Versao);
      par("Mensagem", k.Mensagem);
      par("Ocorrencia", k.Ocorrencia);
      par("Valor", k.Valor);
    }
    const auto& h = r->Header;
    linha("HEADER");
    par("Versao", h.Versao);
    oculto("Autenticacao", h.Autenticacao);
    oculto("Usuario_Servico", h.Usuario_Servico);
    oculto("Usuario", h.Usuario);
    par("Operacao", OperacaoToString(h.Operacao));
    par("Indice", std::to_string(h.Indice));
    par("Sistema_Origem", h.Sistema_Origem);
    par("Agencia", std::to_string(h.Agencia));
    par("ID_Origem", h.Id_Origem);
    // In this format "nn" is the minutes, since "mm" already stands for the month.
    par("Data_Hora", rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", h.Data_Hora));
    par("ID_Processo", h.Id_Processo);
    const auto& dr = r->DadosRet;
    linha("DADOS");
    par("Excessao", dr.Excecao);
    linha("CONTROLE_NEGOCIAL");
    par("Origem_Retorno", dr.ControleNegocial.OriRetorno);
    par("NSU", dr.ControleNegocial.NSU);
    par("Cod_Retorno", dr.ControleNegocial.CodRetorno);
    par("Msg_Retorno", dr.ControleNegocial.Retorno);
    linha("COMPROVANTE");
    par("Data", data(dr.Comprovante.Data));
    par("Hora", dr.Comprovante.Hora);
    linha("ID_BOLETO");
    par("Codigo_Barras", dr.IDBoleto.CodBarras);
    par("Linha_Digitavel", dr.IDBoleto.LinhaDig);
    par("Nosso_Numero", dr.IDBoleto.NossoNum);
    par("URL", dr.IDBoleto.URL);
    const auto& tr = dr.TituloRet;
    linha("CONSULTA_BOLETO");
    par("Numero_Documento", tr.NumeroDocumento);
    par("Data_Vencimento", data(tr.Vencimento));
    par("Valor", moeda(tr.ValorDocumento));
    // The full title section is written only when the answer carries a bar code; a plain
    // registration answer without one ends at the short query section.
    if (!tr.CodBarras.empty()) {
      // Joins the text lines with single spaces, because each value has to fit on one line of the
      // log.
      const auto junta = [](const std::vector<std::string>& v) {
        std::string x;
        for (const auto& l : v) x += (x.empty() ? "" : " ") + l;
        return x;
      };
      linha("TITULO_RETORNO");
      par("vencimento_titulo", data(tr.Vencimento));
      par("tipo_carteira_titulo", tr.Carteira);
      par("nosso_numero", tr.NossoNumero);
      par("seu_numero", tr.SeuNumero);
      par("especie", tr.EspecieDoc);
      par("codigo_barras", tr.CodBarras);
      par("numero_linha_digitavel", tr.LinhaDig);
      par("local_pagamento", junta(tr.Mensagem));
      par("data_processamento", data(tr.DataProcessamento));
      par("data_emissao", data(tr.DataDocumento));
      par("uso_banco", tr.UsoBanco);
      par("valor_titulo", moeda(tr.ValorDocumento));
      par("valor_desconto", moeda(tr.ValorDesconto));
      par("valor_outra_deducao", moeda(tr.ValorAbatimento));
      // Interest and fine share one line: 1.50 and 2.00 are logged as 3.50.
      par("valor_juro_multa", moeda(tr.ValorMoraJuros + tr.ValorMulta));
      par("valor_outro_acrescimo", moeda(tr.ValorOutrasDespesas));
      par("valor_total_cobrado", moeda(tr.ValorAtual));
      par("texto_informacao_cliente_beneficiario", junta(tr.Informativo));
    }
  }
  std::error_code ec;
  // A failure to create the folder does not throw here; it shows up when the file cannot be opened
  // just below, with a message naming the path.
  fs::create_directories(fs::path(arquivo).parent_path(), ec);
  {
    std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("não foi possível gravar " + arquivo);
    f << t;
  }
  // Runs after the inner block has closed the stream, and replaces the file's mode with read and
  // write for its owner alone.
  fs::permissions(arquivo, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
}

}  // namespace boletos
