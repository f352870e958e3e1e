#include "tef/RUDaTEFDTicketCar.h"

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "tef/RUDaTEFDRespChaveada.h"

namespace tef {

using Msg = TRUDaTEFDOperacaoMensagem;

TRUDaTEFDTicketCar::TRUDaTEFDTicketCar(TRUDaTEFD& owner)
    : TRUDaTEFDClass(owner, TRUDaTEFDTipo::gpTicketCar, "TicketCar") {
  SetArqTemp("C:\\TCS\\TX\\INTTCS.tmp");
  SetArqReq("C:\\TCS\\TX\\INTTCS.001");
  SetArqSTS("C:\\TCS\\RX\\INTTCS.RET");
  SetArqResp("C:\\TCS\\RX\\INTTCS.001");
  SetGPExeName("C:\\TCS\\tcs.exe");
  auto r = std::make_unique<TRUDaTEFDRespChaveada>(true);
  r->TipoGP = TRUDaTEFDTipo::gpTicketCar;
  SubstituiResposta(std::move(r));
}

void TRUDaTEFDTicketCar::AtivarGP() { throw ERUDaTEFDErro("TicketCar não pode ser ativado localmente"); }

namespace {
// A quantity or amount times a factor, rounded to a whole number (halves away from zero).
std::string vezes(rtl::Decimal v, int fator) {
  std::int64_t raw = v.raw() * fator;  // ten-thousandths
  std::int64_t q = raw / 10000, r = raw % 10000;
  if (r >= 5000) ++q;
  if (r <= -5000) --q;
  return std::to_string(q);
}
}  // namespace

std::string TRUDaTEFDTicketCar::Requisicao(const std::string& operacao, rtl::Decimal valor) {
  const rtl::Time t = Owner().Relogio().time;
  const std::string segundos = std::to_string(t.hour * 3600 + t.minute * 60 + t.second);
  std::vector<std::string> l;
  if (operacao == "ADM") {
    if (AtualizaPrecos) {
      if (!OnObtemListaProdutos) throw ERUDaTEFDErro("Evento \"OnObtemListaProdutos\" não programado");
      OnObtemListaProdutos(l);
    } else {
      l = {"500-000 = ADM", "501-000 = " + segundos, "999-999 = 0"};
    }
  } else {
    if (!OnObtemDadosVenda) throw ERUDaTEFDErro("Evento \"OnObtemDadosVenda\" não programado");
    TRUDaTEFDTicketCarDadosVenda v;
    OnObtemDadosVenda(v);
    l = {"500-000 = CRT",
         "501-000 = " + segundos,
         "502-000 = " + std::to_string(NumCaixa),
         "503-000 = " + std::to_string(v.NumGNF),
         "504-000 = " + std::to_string(v.NumCOO),
         "505-000 = " + std::to_string(NumLoja),
         "506-000 = " + v.CodTCS,
         "507-000 = " + vezes(v.QuantProduto, 100),
         "508-000 = " + vezes(v.VlrDesconto, 100),
         "509-000 = " + std::to_string(v.CodProduto),
         "509-001 = " + v.DescricaoProduto,
         "510-000 = " + vezes(valor, 100),
         "518-000 = " + std::to_string(v.IndProdServ),
         "519-000 = " + vezes(v.VlrUnitario, 1000),
         "520-000 = " + std::to_string(v.IndISS),
         "521-000 = " + std::to_string(v.NumCNF),
         "522-000 = " + std::to_string(v.PosTotalizador),
         "999-999 = 0"};
  }
  std::string texto;
  for (const auto& x : l) texto += x + "\r\n";
  return texto;
}

bool TRUDaTEFDTicketCar::enviar(const std::string& operacao, rtl::Decimal valor) {
  TRUDaTEFD& o = Owner();
  GravarBytes(ArqTemp(), Utf8ParaCp1252(Requisicao(operacao, valor)), true);
  std::error_code ec;
  std::filesystem::rename(CaminhoLocal(ArqTemp()), CaminhoLocal(ArqReq()), ec);
  if (ec) throw ERUDaTEFArquivo("Erro ao Renomear:\r\n" + ArqTemp() + "para:" + "\r\n" + ArqReq());
  bool feito = false;
  try {
    std::vector<std::string> args;
    if (AtualizaPrecos && operacao == "ADM") args.push_back("/A");
    if (!IniciarPrograma(GPExeName(), args)) GravaLog(Name() + ": não foi possível iniciar " + GPExeName());
    bool interromper = false;
    bool achou = AguardarArquivo(ArqSTS(), o.EsperaResposta, false, interromper);
    SetAguardandoResposta(false);
    if (o.OnAguardaResp) o.OnAguardaResp(ArqSTS(), -1, interromper);
    if (!achou && !interromper)
      throw ERUDaTEFDGPNaoResponde("O gerenciador padrão " + Name() + " não respondeu em " +
                                   std::to_string(o.EsperaResposta) + " segundos");
    status_.LeArquivo(ArqSTS());
    if (informacao::ParaInteiro(status_.LeInformacao(517, 0)) != 0) {
      ApagarArquivoSemErro(ArqSTS());
      o.DoExibeMsg(Msg::opmOK, rtl::Trim(status_.LeInformacao(517, 1)));
    } else if (ArquivoExiste(ArqResp())) {
      resposta_.LeArquivo(ArqResp());
      ApagarArquivoSemErro(ArqSTS());
      ApagarArquivoSemErro(ArqResp());
      feito = true;
    }
  } catch (...) {
    SetAguardandoResposta(false);
    ApagarArquivoSemErro(ArqReq());
    throw;
  }
  ApagarArquivoSemErro(ArqReq());
  return feito;
}

bool TRUDaTEFDTicketCar::transacao(const std::string& operacao, const std::string& documento, rtl::Decimal valor) {
  ApagarArquivo(ArqTemp());
  ApagarArquivo(ArqReq());
  ApagarArquivo(ArqSTS());
  ApagarArquivo(ArqResp());
  if (AguardandoResposta()) throw ERUDaTEFDErro("Requisição anterior não concluida");
  const std::string numero = rtl::FormatDateTime("hhnnss", Owner().Relogio());
  if (!enviar(operacao, valor)) throw ERUDaTEFDErro("Transação não aceita pelo gerenciador " + Name());
  Resp().Clear();
  std::vector<std::string> linhas;
  const int n = static_cast<int>(informacao::ParaInteiro(resposta_.LeInformacao(514, 0)));
  for (int i = 1; i <= n; ++i) {
    std::string l = resposta_.LeInformacao(515, i);
    linhas.push_back(l.size() >= 2 ? l.substr(1, l.size() - 2) : std::string());
  }
  Req().Clear();
  Req().SetHeader(operacao);
  if (operacao == "ADM") {
    ImprimirLinhasGerencial(linhas, false);
    return true;
  }
  auto& r = static_cast<TRUDaTEFDRespChaveada&>(Resp());
  r.GravaInformacao(134, numero);
  r.GravaInformacao(102, "T.E.F.");
  r.GravaInformacao(121, JuntaLinhas(linhas));
  auto& c = r.Conteudo;
  c.GravaInformacao(899, 100, "CRT");
  c.GravaInformacao(899, 101, std::to_string(Sequencia()));
  c.GravaInformacao(899, 102, documento);
  c.GravaInformacao(899, 103, std::to_string(valor.scaled(2)));
  c.GravaInformacao(899, 104, "CRT");
  r.TipoGP = TRUDaTEFDTipo::gpTicketCar;
  r.ConteudoToProperty();
  return true;
}

bool TRUDaTEFDTicketCar::ADM() { return transacao("ADM", "0", rtl::Decimal()); }

bool TRUDaTEFDTicketCar::CRT(rtl::Decimal valor, const std::string& indice, const std::string& doc, int) {
  ValidarPagamento(valor);
  if (!transacao("CRT", doc, valor)) return false;
  ProcessarRespostaPagamento(indice, valor);
  return true;
}

bool TRUDaTEFDTicketCar::ProcessarRespostaPagamento(const std::string& indice, rtl::Decimal valor) {
  return ProcessarPagamentoDireto(indice, valor, std::make_unique<TRUDaTEFDRespChaveada>(true), kImpressoraNaoResponde,
                                  false);
}

}  // namespace tef
