// The NFS-e answer report, method by method: the header, the request and answer lines of
// each method with the answer's errors, alerts and summaries, the follow-up queries a
// send or a cancellation brings, the token masked, and the notes the component holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#ifdef emit
#undef emit  // the service-invoice model has a field of that name
#endif
#include "lib/RetornoNFSe.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"
#include "platform/ui/screens.h"

namespace {

using namespace nfse;
using Linhas = std::vector<std::string>;

// The fixed moment handed to the report as its time, so that the header line reads 05/03/2024
// 14:30:15 in each run.
const rtl::DateTime kAgora{{2024, 3, 5}, {14, 30, 15, 0}};
// The date put into the answers. It lies one day before kAgora, so a section that printed the
// report's time in place of the answer's date would show 05/03 where 04/03 is expected.
const DateTime kDia{{2024, 3, 4}, {9, 15, 0, 0}};

// A prepared component for each test. inst_ is declared before n_, so the component is destroyed
// first, while the object that holds its directory still exists. Inside the tests the plain name
// RetornoNFSe is this fixture's class, which is why the function under test is called as
// lib::RetornoNFSe.
class RetornoNFSe : public ::testing::Test {
 protected:
  void SetUp() override {
    nfse_teste::Preparar(n_, inst_.dir.path());
    n_.Configuracoes().Geral().setCodigoMunicipio(1505304);
    // The provider is checked once the municipality is set, and with ASSERT, because the flags
    // below are written through this pointer.
    ASSERT_NE(n_.Provider(), nullptr);
    auto& p = n_.Provider()->ConfigGeral();
    // The provider's offers and the component's settings are both switched off, so a section holds
    // the lines of the method asked for and no query after them. The test of the follow-up queries
    // turns them on again where it needs them.
    p.ConsultaSitLote = p.ConsultaLote = p.ConsultaNFSe = false;
    n_.Configuracoes().Geral().ConsultaLoteAposEnvio = false;
    n_.Configuracoes().Geral().ConsultaAposCancelar = false;
  }
  // The report after its nine header lines, without the notes (none held).
  Linhas secao(TMetodo m) {
    // Nine is the length pinned by the header test, so a change to the header must change this
    // number too. A report shorter than that yields an empty list, as begin() + 9 would run past
    // its end; an empty result therefore does not tell a short report from a method without a
    // section.
    const auto l = lib::RetornoNFSe(n_, m, kAgora);
    return l.size() < 9 ? Linhas{} : Linhas(l.begin() + 9, l.end());
  }
  // Adds one error and one alert to an answer. The alert has no correction text, which lets the
  // expected list show that its Correção line is still printed, with nothing after the colon and
  // space.
  static void mensagens(TNFSeWebserviceResponse& r) {
    r.Erros.New() = {"E10", "RPS ja informado", "Informe outro RPS"};
    r.Alertas.New() = {"A1", "Aviso do municipio", ""};
  }
  static Linhas comMensagens(Linhas l) {
    // The twelve lines that mensagens brings, six for the error and six for the alert, errors
    // first. Each block is opened by a line holding a single space, not an empty one, and is
    // closed by nine dashes.
    for (const char* s : {" ", "Erro(s):", "Código  : E10", "Mensagem: RPS ja informado", "Correção: Informe outro RPS",
                          "---------", " ", "Alerta(s):", "Código  : A1", "Mensagem: Aviso do municipio", "Correção: ",
                          "---------"})
      l.push_back(s);
    return l;
  }

  nfse_teste::Instalacao inst_;
  TRUDaNFSeX n_;
};

TEST_F(RetornoNFSe, TheHeaderNamesTheEnvironmentMunicipalityProviderAndTime) {
  // tmAbrirSessao has no section and the component holds no notes, so the whole report is the
  // header and can be compared in one piece.
  const auto l = lib::RetornoNFSe(n_, tmAbrirSessao, kAgora);
  EXPECT_EQ(l, (Linhas{std::string(30, '-'), "Versão OpenSSL", std::string(30, '-'), "Requisição", "Ambiente : 2",
                       "Cidade   : Oriximina/PA", "Provedor : ISSNet Versão: 2.04", "Data/Hora: 05/03/2024 14:30:15",
                       " "}));
  // Sessions, every method and the RPS sequence have no section of their own.
  for (TMetodo m : {tmFecharSessao, tmTodos, tmConsultarSeqRps}) EXPECT_EQ(secao(m), Linhas{}) << int(m);
}

// The answers are all filled before the table is run, and each section must pick its own. Values
// differ where a mix-up could hide: batch 41 belongs to Emite and 42 to Gerar, and the two event
// answers carry different types and sequence numbers.
TEST_F(RetornoNFSe, EachMethodReportsItsRequestAndAnswer) {
  auto& ws = n_.WebService();
  ws.Emite.ModoEnvio = meLoteAssincrono;
  ws.Emite.NumeroLote = "41";
  ws.Emite.Data = kDia;
  ws.Emite.Protocolo = "PROT88";
  ws.Emite.NumeroNota = "101";
  ws.Emite.Link = "https://nfse.teste.gov/101";
  ws.Emite.CodigoVerificacao = "ABC123";
  // False here and true in the other answers that set it, so both texts of the boolean, False and
  // True, are covered.
  ws.Emite.Sucesso = false;
  mensagens(ws.Emite);
  ws.Gerar.ModoEnvio = meUnitario;
  ws.Gerar.NumeroLote = "42";
  ws.Gerar.NomeArq = "/docs/42-env-lot.xml";
  ws.ConsultaSituacao.Protocolo = "PROT88";
  ws.ConsultaSituacao.NumeroLote = "41";
  ws.ConsultaSituacao.Situacao = "4";
  ws.ConsultaSituacao.DescSituacao = "Processado com sucesso";
  ws.ConsultaSituacao.Sucesso = true;
  auto& cl = ws.ConsultaLoteRps;
  cl.Protocolo = "PROT88";
  cl.NumeroLote = "41";
  cl.Situacao = "4";
  cl.idNota = "N101";
  cl.Sucesso = true;
  auto& res = cl.Resumos.New();
  res.NumeroNota = "101";
  res.CodigoVerificacao = "ABC123";
  res.NumeroRps = "41";
  res.SerieRps = "A1";
  auto& pr = ws.ConsultaNFSeporRps;
  pr.NumeroRps = "41";
  pr.SerieRps = "A1";
  pr.NumeroLote = "41";
  pr.Protocolo = "PROT88";
  pr.Situacao = "1";
  pr.Data = kDia;
  pr.DescSituacao = "Normal";
  pr.idNota = "N101";
  pr.Link = "https://nfse.teste.gov/101";
  pr.Sucesso = true;
  auto& cn = ws.ConsultaNFSe;
  // The title follows the answer's Metodo, while the parameters follow the method asked for. With
  // this value both tmConsultarNFSe and tmConsultarNFSePorChave are titled Consultar NFSe Por
  // Faixa, yet the first lists the range 100 to 102 with its dates and the second the key alone.
  cn.Metodo = tmConsultarNFSePorFaixa;
  cn.InfConsultaNFSe.NumeroIniNFSe = "100";
  cn.InfConsultaNFSe.NumeroFinNFSe = "102";
  cn.InfConsultaNFSe.DataInicial = kDia;
  cn.InfConsultaNFSe.DataFinal = {{2024, 3, 5}, {}};
  cn.InfConsultaNFSe.ChaveNFSe = "15053042";
  // Stays out of both sections under the fixture's provider; it appears as Número NFSe once
  // Provedor is switched at the end of the test.
  cn.NumeroNota = "101";
  cn.Sucesso = true;
  auto& lk = ws.ConsultaLinkNFSe;
  lk.InfConsultaLinkNFSe.Competencia = kDia;
  lk.InfConsultaLinkNFSe.NumeroNFSe = "101";
  lk.InfConsultaLinkNFSe.SerieNFSe = "1";
  lk.InfConsultaLinkNFSe.NumeroRps = 41;
  lk.InfConsultaLinkNFSe.SerieRps = "A1";
  lk.Situacao = "1";
  lk.Link = "https://nfse.teste.gov/101";
  lk.Sucesso = true;
  // Cancellation and substitution share these answer fields and most of their lines. The casts
  // give both addresses one pointer type, which the braced list needs so that the loop can deduce
  // its element type.
  for (TNFSeCancelaNFSeResponse* c : {static_cast<TNFSeCancelaNFSeResponse*>(&ws.CancelaNFSe),
                                      static_cast<TNFSeCancelaNFSeResponse*>(&ws.SubstituiNFSe)}) {
    c->InfCancelamento.NumeroNFSe = "101";
    c->InfCancelamento.SerieNFSe = "1";
    c->Situacao = "2";
    c->Link = "https://nfse.teste.gov/101";
    c->Sucesso = true;
    c->RetCancelamento.Situacao = "Cancelada";
    c->RetCancelamento.DataHora = kDia;
    c->RetCancelamento.MsgCanc = "Cancelamento aceito";
    // A text, unlike the boolean Sucesso above: it is printed as S, where the boolean is printed
    // as True.
    c->RetCancelamento.Sucesso = "S";
    c->RetCancelamento.Link = "https://nfse.teste.gov/c101";
  }
  // The two numbers form the lines that set a substitution apart from a cancellation, placed after
  // Sucesso and before the outcome of the cancellation request.
  ws.SubstituiNFSe.NumNotaSubstituida = "101";
  ws.SubstituiNFSe.NumNotaSubstituidora = "102";
  // The tail of this text is what the loop after the table searches for. The section shows four
  // asterisks in place of the whole text.
  ws.GerarToken.Token = "eyJhbGciOiJIUzI1NiJ9.segredo-do-municipio";
  ws.GerarToken.DataExpiracao = {{2024, 3, 5}, {15, 30, 0, 0}};
  ws.GerarToken.Sucesso = true;
  auto& ev = ws.EnviarEvento;
  ev.InfEvento.pedRegEvento.chNFSe = "15053042";
  ev.InfEvento.pedRegEvento.tpEvento = teCancelamento;
  ev.idNota = "15053042";
  ev.Data = kDia;
  ev.tpEvento = teCancelamento;
  ev.nSeqEvento = 1;
  ev.idEvento = "EV1";
  ev.Sucesso = true;
  auto& ce = ws.ConsultarEvento;
  ce.ChaveNFSe = "15053042";
  // Type and sequence number differ from those of EnviarEvento. The number 2 is expected twice,
  // once among the request lines and once among the answer lines.
  ce.tpEvento = teConfirmacaoTomador;
  ce.nSeqEvento = 2;
  ce.idNota = "15053042";
  ce.Data = kDia;
  ce.idEvento = "EV2";
  ce.Sucesso = true;
  auto& re = ce.Resumos.New();
  re.ChaveDFe = "15053042";
  re.TipoDoc = "EVENTO";
  auto& df = ws.ConsultarDFe;
  df.ChaveNFSe = "15053042";
  // Printed as Num. Seq. Unico with the request; the summary's own NSU gives the NSU line in the
  // Resumo(s) block.
  df.NSU = 7;
  df.Data = kDia;
  df.Sucesso = true;
  auto& rd = df.Resumos.New();
  rd.NSU = 7;
  rd.ChaveDFe = "15053042";
  rd.TipoDoc = "NFSE";
  auto& pm = ws.ConsultarParam;
  pm.tpParamMunic = pmAliquota;
  pm.CodigoMunicipio = 1505304;
  pm.CodigoServico = "1401";
  pm.Competencia = kDia;
  // An empty benefit number keeps its line, with the label alone. In the same section Data is
  // printed with its time, 04/03/2024 09:15:00, while Competencia, set to the same moment, is
  // printed as the date only.
  pm.NumeroBeneficio = "";
  pm.Data = kDia;
  pm.Sucesso = true;
  // The entry is printed as it stands, without the line of dashes that closes a summary.
  pm.Parametros = {"Aliquota=2,00"};

  // The descriptions are taken from the conversion function, so the table need not repeat its
  // texts. The ASSERT pins one of them to a literal, so the comparison does not rest on the
  // conversion alone.
  const std::string ev1 = tpEventoToDesc(teCancelamento), ev2 = tpEventoToDesc(teConfirmacaoTomador);
  ASSERT_EQ(ev1, "Cancelamento de NFS-e");
  struct Caso {
    TMetodo metodo;
    Linhas esperado;
  };
  // Each list is the complete section, so an extra, missing or moved line fails the case, as does
  // a change in the padding of a label. tmGerarToken alone opens with two lines of one space; the
  // other cases start with the title at once.
  const Caso casos[] = {
      {tmRecepcionar,
       comMensagens({"Método Executado: Enviar Lote Assíncrono", " ", "Parâmetros de Envio", "Numero do Lote: 41", " ",
                     "Parâmetros de Retorno", "Data de Envio : 04/03/2024", "Numero do Prot: PROT88",
                     "Numero da Nota: 101", "Link          : https://nfse.teste.gov/101", "Código Verif. : ABC123",
                     "Sucesso       : False"})},
      {tmGerarLote,
       {"Método Executado: Gerar NFSe", " ", "Parâmetros de Envio", "Numero do Lote: 42", " ", "Parâmetros de Retorno",
        "Nome Arquivo : /docs/42-env-lot.xml"}},
      {tmConsultarSituacao,
       {"Método Executado: Consultar a Situacao", " ", "Parâmetros de Envio", "Numero do Prot: PROT88",
        "Numero do Lote: 41", " ", "Parâmetros de Retorno", "Situação Lote : 4", "Descrição Sit : Processado com sucesso",
        "Sucesso       : True"}},
      {tmConsultarLote,
       {"Método Executado: Consultar o Lote de Rps", " ", "Parâmetros de Envio", "Numero do Prot: PROT88",
        "Numero do Lote: 41", " ", "Parâmetros de Retorno", "Situação Lote : 4", "ID Nota       : N101",
        "Sucesso       : True", " ", "Resumo(s):", "Numero da Nota    : 101", "Código Verificação: ABC123",
        "Numero do Rps     : 41", "Série do Rps      : A1", "---------"}},
      {tmConsultarNFSePorRps,
       {"Método Executado: Consultar NFSe Por Rps", " ", "Parâmetros de Envio", "Numero do Rps : 41",
        "Série do Rps  : A1", " ", "Parâmetros de Retorno", "Numero do Lote: 41", "Numero do Prot: PROT88",
        "Situação      : 1", "Data          : 04/03/2024", "Desc. Situação: Normal", "ID Nota       : N101",
        "Link          : https://nfse.teste.gov/101", "Sucesso       : True"}},
      // The number queries name the method the answer says it ran.
      {tmConsultarNFSe,
       {"Método Executado: Consultar NFSe Por Faixa", " ", "Parâmetros de Envio", "Num. Ini. NFSe: 100",
        "Num. Fin. NFSe: 102", "Data Inicial  : 04/03/2024", "Data Final    : 05/03/2024", " ",
        "Parâmetros de Retorno", "Sucesso       : True"}},
      {tmConsultarNFSePorChave,
       {"Método Executado: Consultar NFSe Por Faixa", " ", "Parâmetros de Envio", "Chave da NFSe: 15053042", " ",
        "Parâmetros de Retorno", "Sucesso       : True"}},
      {tmConsultarLinkNFSe,
       {"Método Executado: Consultar Link da NFSe", " ", "Parâmetros de Envio", "Competencia   : 04/03/2024",
        "Numero da NFSe: 101", "Série da NFSe : 1", "Numero do Rps : 41", "Série do Rps  : A1", " ",
        "Parâmetros de Retorno", "Situação: 1", "Link    : https://nfse.teste.gov/101", "Sucesso : True", " "}},
      {tmCancelarNFSe,
       {"Método Executado: Cancelar NFSe", " ", "Parâmetros de Envio", "Numero da NFSe: 101", "Série da NFSe : 1", " ",
        "Parâmetros de Retorno", "Situação: 2", "Link    : https://nfse.teste.gov/101", "Sucesso : True", " ",
        "Retorno do Pedido de Cancelamento:", "Situação : Cancelada", "Data/Hora: 04/03/2024",
        "Mensagem : Cancelamento aceito", "Sucesso  : S", "Link     : https://nfse.teste.gov/c101"}},
      {tmSubstituirNFSe,
       {"Método Executado: Substituir NFSe", " ", "Parâmetros de Envio", "Numero da NFSe: 101", "Série da NFSe : 1",
        " ", "Parâmetros de Retorno", "Situação: 2", "Link    : https://nfse.teste.gov/101", "Sucesso : True",
        "Numero da NFSe Substituida  : 101", "Numero da NFSe Substituidora: 102", " ",
        "Retorno do Pedido de Cancelamento:", "Situação : Cancelada", "Data/Hora: 04/03/2024",
        "Mensagem : Cancelamento aceito", "Sucesso  : S", "Link     : https://nfse.teste.gov/c101"}},
      {tmGerarToken,
       {" ", " ", "Método Executado: Gerar Token", " ", "Parâmetros de Envio", " ", "Parâmetros de Retorno",
        "Token         : ****", "Data Expiracao: 05/03/2024 15:30:00", "Sucesso       : True"}},
      {tmEnviarEvento,
       {"Método Executado: Enviar Evento", " ", "Parâmetros de Envio", "Chave NFSe : 15053042", "Evento     : " + ev1,
        " ", "Parâmetros de Retorno", "Chave NFSe      : 15053042", "Data            : 04/03/2024",
        "Tipo Evento     : " + ev1, "Num. Seq. Evento: 1", "ID do Evento    : EV1", "Sucesso         : True"}},
      {tmConsultarEvento,
       {"Método Executado: Consultar Evento", " ", "Parâmetros de Envio", "Chave NFSe      : 15053042",
        "Evento          : " + ev2, "Num. Seq. Evento: 2", " ", "Parâmetros de Retorno", "Chave NFSe      : 15053042",
        "Data            : 04/03/2024", "Tipo Evento     : " + ev2, "Num. Seq. Evento: 2", "ID do Evento    : EV2",
        "Sucesso         : True", " ", "Resumo(s):", "Chave DFe: 15053042", "Tipo Doc.: EVENTO", "---------"}},
      {tmConsultarDFe,
       {"Método Executado: Consultar DFe", " ", "Parâmetros de Envio", "Chave NFSe     : 15053042",
        "Num. Seq. Unico: 7", " ", "Parâmetros de Retorno", "Data   : 04/03/2024", "Sucesso: True", " ", "Resumo(s):",
        "NSU      : 7", "Chave DFe: 15053042", "Tipo Doc.: NFSE", "---------"}},
      {tmConsultarParam,
       {"Método Executado: Consultar Parâmetros", " ", "Parâmetros de Envio", "Tipo Parâmetro  : Aliquota",
        "Código Municipío: 1505304", "Código Serviço  : 1401", "Competencia     : 04/03/2024", "Numero Beneficio: ",
        " ", "Parâmetros de Retorno", "Data      : 04/03/2024 09:15:00", "Sucesso   : True", " ", "Parâmetros(s):",
        "Aliquota=2,00"}},
  };
  for (const auto& k : casos) EXPECT_EQ(secao(k.metodo), k.esperado) << MetodoToStr(k.metodo);
  // The token is nowhere in the report.
  for (const auto& l : lib::RetornoNFSe(n_, tmGerarToken, kAgora))
    EXPECT_EQ(l.find("segredo-do-municipio"), std::string::npos) << l;
  // Only the provider of that name reports the note number of the number queries.
  n_.Configuracoes().Geral().Provedor = proPrescon;
  // The answer is the same as in the table and just the Provedor setting has changed, so the last
  // line moves from Sucesso to the note number.
  const auto prescon = secao(tmConsultarNFSePorChave);
  EXPECT_EQ(prescon.back(), "Número NFSe   : 101");
  EXPECT_EQ(secao(tmConsultarNFSeServicoTomado).back(), "Número NFSe   : 101");
}

// After a send, a follow-up query needs three things at once: the component's setting, the
// provider's flag for that query, and an answer that identifies the batch. The steps below
// withhold one or another of them and expect the query to be absent.
TEST_F(RetornoNFSe, ASendOrACancellationIsFollowedByTheQueriesTheProviderOffers) {
  auto& ws = n_.WebService();
  ws.Emite.ModoEnvio = meLoteAssincrono;
  ws.Emite.NumeroLote = "41";
  ws.Emite.Data = kDia;
  ws.ConsultaSituacao.Protocolo = "PROT88";
  ws.ConsultaSituacao.Sucesso = true;
  ws.ConsultaLoteRps.Protocolo = "PROT88";
  // The messages are put on the batch query alone, so the Erro(s) block counted below can come
  // from nowhere else, and the send keeps its plain twelve lines.
  mensagens(ws.ConsultaLoteRps);
  auto& p = n_.Provider()->ConfigGeral();
  auto& g = n_.Configuracoes().Geral();
  // Compares whole lines, not parts of them: a title such as Consultar NFSe Por Faixa does not
  // count as Consultar NFSe.
  const auto conta = [](const Linhas& l, const std::string& s) { return std::count(l.begin(), l.end(), s); };

  // Not configured: the send alone.
  p.ConsultaSitLote = p.ConsultaLote = true;
  auto l = secao(tmRecepcionar);
  EXPECT_EQ(conta(l, "Método Executado: Consultar a Situacao"), 0);
  g.ConsultaLoteAposEnvio = true;
  l = secao(tmRecepcionar);
  // Twelve lines for the send, twelve for the situation query (two spacers and ten of its own) and
  // twenty-four for the batch query: two spacers, ten of its own and the twelve of its error and
  // alert. The ASSERT also guards the iterator offsets below, which rely on that length.
  ASSERT_EQ(l.size(), 12u + 12u + 24u) << testing::PrintToString(l);
  EXPECT_EQ(Linhas(l.begin() + 12, l.begin() + 15), (Linhas{" ", " ", "Método Executado: Consultar a Situacao"}));
  EXPECT_EQ(Linhas(l.begin() + 24, l.begin() + 27), (Linhas{" ", " ", "Método Executado: Consultar o Lote de Rps"}));
  EXPECT_EQ(l.back(), "---------");  // the batch query's own alert closes it
  EXPECT_EQ(conta(l, "Erro(s):"), 1);
  // The test send too; a synchronous one never; the provider's flags each.
  EXPECT_EQ(conta(secao(tmTeste), "Método Executado: Consultar o Lote de Rps"), 1);
  EXPECT_EQ(conta(secao(tmRecepcionarSincrono), "Método Executado: Consultar o Lote de Rps"), 0);
  p.ConsultaSitLote = false;
  EXPECT_EQ(conta(secao(tmRecepcionar), "Método Executado: Consultar a Situacao"), 0);
  EXPECT_EQ(conta(secao(tmRecepcionar), "Método Executado: Consultar o Lote de Rps"), 1);
  // An answer with neither protocol nor batch number brings no query.
  ws.Emite.NumeroLote.clear();
  // Protocolo was never set in this test, so clearing the batch number leaves the answer with
  // neither. The setting and the ConsultaLote flag are still on; what remains is the send's own
  // twelve lines, empty values included.
  EXPECT_EQ(secao(tmRecepcionar).size(), 12u);

  // The cancellation: the note query after it when both sides ask for it.
  ws.ConsultaNFSe.Metodo = tmConsultarNFSe;
  ws.ConsultaNFSe.InfConsultaNFSe.NumeroIniNFSe = ws.ConsultaNFSe.InfConsultaNFSe.NumeroFinNFSe = "101";
  ws.ConsultaNFSe.Sucesso = true;
  g.ConsultaAposCancelar = true;
  // The setting alone brings no query, as the provider's ConsultaNFSe flag is still off from
  // SetUp.
  EXPECT_EQ(conta(secao(tmCancelarNFSe), "Método Executado: Consultar NFSe"), 0);
  p.ConsultaNFSe = true;
  l = secao(tmCancelarNFSe);
  ASSERT_GE(l.size(), 9u);
  // Unlike the same query asked for directly, the title is followed at once by Parâmetros de
  // Envio, with no spacer between. No date lines are expected, as neither date was set.
  EXPECT_EQ(Linhas(l.end() - 9, l.end()),
            (Linhas{" ", " ", "Método Executado: Consultar NFSe", "Parâmetros de Envio", "Num. Ini. NFSe: 101",
                    "Num. Fin. NFSe: 101", " ", "Parâmetros de Retorno", "Sucesso       : True"}));
}

TEST_F(RetornoNFSe, TheNotesHeldAreListedWithWhereTheirXmlWent) {
  auto& arq = n_.Configuracoes().Arquivos();
  // The base folder for a note that gives a bare file name: 101-nfse.xml is listed under it, while
  // the third note's absolute name is listed unchanged.
  arq.PathNFSe = "/vorlen/NFS-e/Notas";
  auto& a = n_.NotasFiscais().New();
  a.NFSe.Numero = "101";
  a.NFSe.CodigoVerificacao = "ABC123";
  a.NFSe.Prestador.RazaoSocial = "AUTO PECAS TESTE LTDA";
  a.NFSe.Tomador.RazaoSocial = "JOAO DA SILVA";
  a.NomeArq = "101-nfse.xml";
  auto& b = n_.NotasFiscais().New();
  b.NFSe.Numero = "102";
  // This note has no file name, so neither the file line nor the line on saving is expected for
  // it, but the cancelled line is. Its unset fields keep their labels with nothing after them.
  b.NFSe.SituacaoNfse = snCancelado;
  auto& d = n_.NotasFiscais().New();
  d.NFSe.Numero = "103";
  d.NomeArq = "/outra/pasta/103-nfse.xml";  // the component wrote the whole path
  struct Caso {
    bool salvar;
    const char* linha;
  };
  for (const Caso k : {Caso{true, "==> Xml da nota salvo na pasta e com o nome informado acima."},
                       Caso{false, "==> Xml da nota não salvo em disco."}}) {
    // Salvar changes just the closing line about the file. The file name is listed in both rounds,
    // even when the text says that nothing was saved.
    arq.Salvar = k.salvar;
    const auto l = secao(tmAbrirSessao);
    EXPECT_EQ(l, (Linhas{" ", "NFS-e Numero....: 101", "Cod. Verificacao: ABC123",
                         "Prestador.......: AUTO PECAS TESTE LTDA", "Tomador.........: JOAO DA SILVA",
                         "Nome do arquivo.: " + (std::filesystem::path("/vorlen/NFS-e/Notas") / "101-nfse.xml").string(),
                         k.linha, " ", "NFS-e Numero....: 102", "Cod. Verificacao: ", "Prestador.......: ",
                         "Tomador.........: ", "A Nota encontra-se Cancelada.", " ", "NFS-e Numero....: 103",
                         "Cod. Verificacao: ", "Prestador.......: ", "Tomador.........: ",
                         "Nome do arquivo.: /outra/pasta/103-nfse.xml", k.linha}));
  }
}

// The answer screen as the fiscal settings register it: a dialog with its memo.
class TelaResposta : public QDialog {
 public:
  TelaResposta() {
    // The dialog is the memo's parent and deletes it; the public pointer owns nothing.
    memo = new QPlainTextEdit(this);
    memo->setObjectName("memoLog");
    (new QVBoxLayout(this))->addWidget(memo);
  }
  QPlainTextEdit* memo;
};

TEST_F(RetornoNFSe, TheReportIsWrittenIntoTheAnswerScreenShownModally) {
  ui::registerScreen("TF_NFSeChecarResposta", [](QWidget*) { return new TelaResposta; });
  // The clock is replaced because FormataRetornoNFSe takes no time argument. With it fixed at
  // kAgora, the text on the screen can be compared with a report built here for the same moment.
  n_.Relogio = [] { return kAgora; };
  n_.WebService().GerarToken.Token = "segredo-do-municipio";
  std::string visto;
  bool modal = false;
  // Queued before the call, since FormataRetornoNFSe does not return while the modal dialog is
  // open. The dialog's event loop runs this lambda, which copies the text out and then accepts the
  // dialog, letting the call return. The locals are captured by reference and are still alive at
  // that point.
  QTimer::singleShot(0, [&] {
    auto* d = dynamic_cast<TelaResposta*>(QApplication::activeModalWidget());
    if (!d) return;
    modal = d->isModal();
    visto = d->memo->toPlainText().toStdString();
    d->accept();
  });
  lib::FormataRetornoNFSe(n_, tmGerarToken);
  EXPECT_TRUE(modal);
  std::string esperado;
  // The separator goes in front of each line but the first, so the expected text has no line break
  // at its end.
  for (const auto& l : lib::RetornoNFSe(n_, tmGerarToken, kAgora)) esperado += (esperado.empty() ? "" : "\n") + l;
  EXPECT_EQ(visto, esperado);
  EXPECT_NE(visto.find("Token         : ****"), std::string::npos);
  EXPECT_EQ(visto.find("segredo"), std::string::npos);
}

}  // namespace
