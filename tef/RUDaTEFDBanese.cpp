/*
 * Talks to a card manager through files: a request is written and renamed into place, then a
 * status file and a response file are awaited. CRT and ADM both go through transacao, which calls
 * enviar for the exchange and then either prints a saved receipt or fills Resp() for the payment
 * step. enviar saves an approved response to a backup file and transacao reads that backup, so the
 * copy has to be made before the response is deleted.
 */
#include "tef/RUDaTEFDBanese.h"

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "tef/RUDaTEFDRespChaveada.h"

namespace tef {

using Msg = TRUDaTEFDOperacaoMensagem;

TRUDaTEFDBanese::TRUDaTEFDBanese(TRUDaTEFD& owner) : TRUDaTEFDClass(owner, TRUDaTEFDTipo::gpBanese, "Banese") {
  SetArqTemp("C:\\bcard\\req\\pergunta.tmp");
  SetArqReq("C:\\bcard\\req\\pergunta.txt");
  SetArqSTS("C:\\bcard\\resp\\status.txt");
  SetArqResp("C:\\bcard\\resp\\resposta.txt");
  // transacao casts Resp() to this type with an unchecked static_cast, so installing another type
  // here would be undefined behaviour. TipoGP is set first because r is empty after the move.
  auto r = std::make_unique<TRUDaTEFDRespChaveada>(true);
  r->TipoGP = TRUDaTEFDTipo::gpBanese;
  SubstituiResposta(std::move(r));
}

void TRUDaTEFDBanese::AtivarGP() { throw ERUDaTEFDErro("CliBanese não pode ser ativado localmente"); }

std::vector<std::string> TRUDaTEFDBanese::LinhasComprovante(const std::string& l) {
  std::vector<std::string> v;
  // ini counts from 1, so ini - 1 is the offset. A line of 110 characters gives pieces at offsets
  // 24, 64 and 104, the last with 6 characters; 24 characters or fewer give an empty list.
  for (std::size_t ini = 25; ini < l.size(); ini += 40) v.push_back(l.substr(ini - 1, 40));
  return v;
}

std::vector<std::string> TRUDaTEFDBanese::primeiraLinhaDe(const std::string& arquivo) {
  std::string bytes;
  if (!LerBytes(arquivo, bytes)) throw ERUDaTEFArquivo("Arquivo: " + arquivo + " não encontrado");
  std::string t = Cp1252ParaUtf8(bytes);
  // With no line break find_first_of returns npos, and substr then takes the whole text.
  std::string l = t.substr(0, t.find_first_of("\r\n"));
  return LinhasComprovante(l);
}

bool TRUDaTEFDBanese::enviar(char tipo, rtl::Decimal valor) {
  TRUDaTEFD& o = Owner();
  std::string linha = std::string("SP0001TTTT") + tipo;
  if (tipo == 'C') {
    // The amount is zero-padded to 12 digits: 1234 becomes 000000001234. The min keeps the
    // unsigned subtraction from wrapping when v is longer than 12, and v is then sent unpadded.
    std::string v = std::to_string(valor.scaled(2));
    linha += std::string(12 - std::min<std::size_t>(12, v.size()), '0') + v;
  }
  GravarBytes(ArqTemp(), linha + "\r\n", true);
  std::error_code ec;
  // Renaming a finished file means a manager watching for ArqReq cannot pick up a half-written
  // request.
  std::filesystem::rename(CaminhoLocal(ArqTemp()), CaminhoLocal(ArqReq()), ec);
  if (ec) throw ERUDaTEFArquivo("Erro ao Renomear:\r\n" + ArqTemp() + "para:" + "\r\n" + ArqReq());
  bool feito = false;
  try {
    bool interromper = false;
    // A pass that does not throw sets either feito or interromper, so the body runs at most once.
    while (!feito && !interromper) {
      bool achou = AguardarArquivo(ArqSTS(), o.EsperaResposta, false, interromper);
      SetAguardandoResposta(false);
      if (o.OnAguardaResp) o.OnAguardaResp(ArqSTS(), -1, interromper);
      if (!achou && !interromper) throw ERUDaTEFDGPNaoResponde("O gerenciador padrão " + Name() + " não está ativo !");
      ApagarArquivoSemErro(ArqSTS());
      if (!interromper) {
        achou = AguardarArquivo(ArqResp(), o.EsperaResposta, false, interromper);
        SetAguardandoResposta(false);
        if (o.OnAguardaResp) o.OnAguardaResp(ArqResp(), -1, interromper);
        if (!achou && !interromper)
          throw ERUDaTEFDGPNaoResponde("O gerenciador padrão " + Name() + " não respondeu em " +
                                       std::to_string(o.EsperaResposta) + " segundos");
      }
      std::string bytes;
      if (!LerBytes(ArqResp(), bytes)) throw ERUDaTEFArquivo("Arquivo: " + ArqResp() + " não encontrado");
      const std::string texto = Cp1252ParaUtf8(bytes);
      const std::string primeira = texto.substr(0, texto.find_first_of("\r\n"));
      // The result code sits at offsets 18 and 19. A line shorter than 20 characters gives an
      // empty code, which differs from 00 and so counts as a refusal.
      const std::string codigo = primeira.size() >= 20 ? primeira.substr(18, 2) : std::string();
      if (codigo != "00") {
        ApagarArquivoSemErro(ArqResp());
        o.DoExibeMsg(Msg::opmOK, primeira.size() > 24 ? primeira.substr(24) : std::string());
        interromper = true;
      } else {
        // Must come before the deletes below and before CNF, which also removes ArqResp. Type M
        // has its own file, so a movement copy does not overwrite the last receipt.
        GravarBytes(tipo == 'M' ? ArqRespMovBkp : ArqRespBkp, bytes, true);
        ApagarArquivoSemErro(ArqSTS());
        ApagarArquivoSemErro(ArqResp());
        if (tipo == 'C' || tipo == 'L') CNF("", "", "", "");
        feito = true;
      }
    }
  } catch (...) {
    SetAguardandoResposta(false);
    ApagarArquivoSemErro(ArqReq());
    throw;
  }
  ApagarArquivoSemErro(ArqReq());
  return feito;
}

// The waits give the manager time to read the request before the answer files are removed; enviar
// deletes ArqReq as soon as this returns.
void TRUDaTEFDBanese::CNF(const std::string&, const std::string&, const std::string&, const std::string&) {
  TRUDaTEFD& o = Owner();
  GravarBytes(ArqTemp(), "CF0000TTTT00\r\n", true);
  o.Espera(1000);
  std::error_code ec;
  std::filesystem::rename(CaminhoLocal(ArqTemp()), CaminhoLocal(ArqReq()), ec);
  o.Espera(2000);
  ApagarArquivoSemErro(ArqResp());
  o.Espera(2000);
  ApagarArquivoSemErro(ArqSTS());
}

bool TRUDaTEFDBanese::transacao(const std::string& operacao, const std::string& documento, rtl::Decimal valor) {
  TRUDaTEFD& o = Owner();
  // Files left by an earlier exchange would otherwise satisfy the waits in enviar at once and be
  // read as the new answer.
  ApagarArquivo(ArqTemp());
  ApagarArquivo(ArqReq());
  ApagarArquivo(ArqSTS());
  ApagarArquivo(ArqResp());
  if (AguardandoResposta()) throw ERUDaTEFDErro("Requisição anterior não concluida");
  const std::string numero = rtl::FormatDateTime("hhnnss", o.Relogio());
  int item = -1;
  bool resultado;
  if (operacao == "ADM") {
    if (!OnObtemInformacao) throw ERUDaTEFDErro("Evento \"OnObtemInformacao\" não programado");
    // The handler's choice selects the path: 1 reprints the saved receipt with no exchange, 2
    // sends type L, and 3 sends type M and prints the movement copy.
    OnObtemInformacao(item);
    resultado = true;
    if (item == 1 && !ArquivoExiste(ArqRespBkp)) {
      o.DoExibeMsg(Msg::opmOK, "Não existe arquivo de resposta para imprimir");
      return false;
    }
    if (item == 2) resultado = enviar('L', rtl::Decimal());
    if (item == 3) resultado = enviar('M', rtl::Decimal());
  } else {
    resultado = enviar('C', valor);
  }
  if (!resultado) return false;
  Resp().Clear();
  if (operacao == "ADM" && (item == 1 || item == 2 || item == 3)) {
    Req().SetHeader("ADM");
    ImprimirLinhasGerencial(primeiraLinhaDe(item == 3 ? ArqRespMovBkp : ArqRespBkp), true);
    return true;
  }
  auto& r = static_cast<TRUDaTEFDRespChaveada&>(Resp());
  r.GravaInformacao(134, numero);
  r.GravaInformacao(102, "T.E.F.");
  r.GravaInformacao(121, JuntaLinhas(primeiraLinhaDe(ArqRespBkp)));
  auto& c = r.Conteudo;
  c.GravaInformacao(899, 100, operacao);
  c.GravaInformacao(899, 101, std::to_string(Sequencia()));
  c.GravaInformacao(899, 102, documento);
  c.GravaInformacao(899, 103, std::to_string(valor.scaled(2)));
  c.GravaInformacao(899, 104, operacao);
  c.GravaInformacao(899, 130, "IMPRIMINDO...");
  r.TipoGP = TRUDaTEFDTipo::gpBanese;
  // Runs after the last key is written, since it works from the stored content.
  r.ConteudoToProperty();
  Req().Clear();
  Req().SetHeader(operacao);
  return true;
}

bool TRUDaTEFDBanese::ADM() { return transacao("ADM", "0", rtl::Decimal()); }

bool TRUDaTEFDBanese::CRT(rtl::Decimal valor, const std::string& indice, const std::string& doc, int) {
  ValidarPagamento(valor);
  if (!transacao("CRT", doc, valor)) return false;
  ProcessarRespostaPagamento(indice, valor);
  return true;
}

bool TRUDaTEFDBanese::ProcessarRespostaPagamento(const std::string& indice, rtl::Decimal valor) {
  return ProcessarPagamentoDireto(indice, valor, std::make_unique<TRUDaTEFDRespChaveada>(true), kImpressoraNaoResponde,
                                  false);
}

}  // namespace tef
