#include "tef/RUDaTEFDRespChaveada.h"

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace tef {

namespace inf = informacao;

std::string JuntaLinhas(const std::vector<std::string>& linhas) {
  std::string t;
  for (std::size_t i = 0; i < linhas.size(); ++i) t += (i ? "\r\n" : "") + linhas[i];
  return t;
}

void TRUDaTEFDRespChaveada::GravaInformacao(int id, const std::string& informacao) {
  Conteudo.GravaInformacao(id, 0, EscaparBytes(Utf8ParaCp1252(informacao)));
}

void TRUDaTEFDRespChaveada::ProcessarTipoInterno(const TRUDaTEFLinha& l) {
  if (!dtef_ && l.Identificacao == 899 && l.Sequencia == 130)
    TextoEspecialOperador = l.Informacao;
  else
    TRUDaTEFDResp::ProcessarTipoInterno(l);
}

void TRUDaTEFDRespChaveada::ConteudoToProperty() {
  ValorTotal = rtl::Decimal();
  ImagemComprovante1aVia.clear();
  ImagemComprovante2aVia.clear();
  const rtl::Date hoje = Hoje();
  auto linhas = [](const std::string& t) {
    std::vector<std::string> v;
    std::size_t i = 0;
    while (i < t.size()) {
      auto f = t.find_first_of("\r\n", i);
      v.push_back(t.substr(i, f == std::string::npos ? std::string::npos : f - i));
      if (f == std::string::npos) break;
      i = f + 1;
      if (t[f] == '\r' && i < t.size() && t[i] == '\n') ++i;
    }
    return v;
  };
  for (int i = 0; i < Conteudo.Count(); ++i) {
    TRUDaTEFLinha l = Conteudo.GetLinha(i);
    const std::string v = Cp1252ParaUtf8(DesescaparBytes(l.Informacao));
    switch (l.Identificacao) {
      case 100: ModalidadePagto = v; break;
      case 101: ModalidadePagtoExtenso = v; break;
      case 102: ModalidadePagtoDescrita = v; break;
      case 105: DataHoraTransacaoComprovante = DataHoraTransacaoHost = inf::ParaTimeStampAno(v); break;
      case 120: Autenticacao = v; break;
      case 121: ImagemComprovante1aVia = linhas(v); break;
      case 122: ImagemComprovante2aVia = linhas(v); break;
      case 130:
        Saque = inf::ParaValor(v);
        ValorTotal = ValorTotal + Saque;
        break;
      case 131: Instituicao = v; break;
      case 133: CodigoAutorizacaoTransacao = v; break;
      case 134: NSU = v; break;
      case 501: TipoPessoa = rtl::Trim(v) == "0" ? 'J' : 'F'; break;
      case 502: DocumentoPessoa = v; break;
      case 505: QtdParcelas = static_cast<int>(inf::ParaInteiro(v)); break;
      case 506: DataPreDatado = inf::ParaData(v, hoje); break;
      case 527: DataVencimento = inf::ParaData(v, hoje); break;
      case 613:
        CMC7 = v;
        Cheque = v.size() > 20 ? v.substr(20, 6) : std::string();
        break;
      case 626: Banco = v; break;
      case 627: Agencia = v; break;
      case 628: AgenciaDC = v; break;
      case 629: Conta = v; break;
      case 630: ContaDC = v; break;
      default:
        if (!dtef_) {
          ProcessarTipoInterno(l);
          break;
        }
        switch (l.Identificacao) {
          case 123: case 124: break;
          case 125: NumeroRecargaCelular = v; break;
          case 126: {
            bool ok = false;
            rtl::Decimal c = LeValorDecimal(v, ok);
            ValorRecargaCelular = ok ? c : rtl::Decimal();
            break;
          }
          case 127: CodigoOperadoraCelular = v; break;
          case 128: NomeOperadoraCelular = v; break;
          case 132: CodigoBandeiraPadrao = v; break;
          case 135:
            Desconto = inf::ParaValor(v);
            ValorTotal = ValorTotal - Desconto;
            break;
          case 140: NFCeSAT.CNPJCredenciadora = v; break;
          case 158: CodigoRedeAutorizada = v; break;
          default: ProcessarTipoInterno(l); break;
        }
        break;
    }
  }
  if (viaLojaComCliente_)
    ImagemComprovante2aVia.insert(ImagemComprovante2aVia.end(), ImagemComprovante1aVia.begin(),
                                  ImagemComprovante1aVia.end());
  QtdLinhasComprovante = static_cast<int>(std::max(ImagemComprovante1aVia.size(), ImagemComprovante2aVia.size()));
  Parcelas.clear();
  QtdParcelas = ContagemLimitada(QtdParcelas);
  for (int s = 1; s <= QtdParcelas; ++s)
    Parcelas.push_back({inf::ParaData(Conteudo.LeInformacao(141, s), hoje), inf::ParaValor(Conteudo.LeInformacao(142, s)),
                        ""});
}

}  // namespace tef
