/*
 * Turns the bank's JSON answers into the component's return records, one reader for a single title
 * and one for a list. Both expect RetWS, HTTPResultCode and Msg to be filled beforehand. An empty
 * body is settled from the HTTP code; other text is parsed, error members become rejections, and
 * the remaining fields are read once the rejection list is known to be empty. A rejection still
 * returns true, because the answer itself was readable; false means an exception cut the reading
 * short.
 */
#include "boleto/webservice/RUDaBoletoW_Sicredi_APIV2.h"

namespace boleto::ws {
namespace {

constexpr const char* k404 = "NÃO ENCONTRADO. O servidor não conseguiu encontrar o recurso solicitado.";
constexpr const char* k503 = "ERRO INTERNO SICREDI";
constexpr const char* k503Ocorrencia = "ERRO INTERNO nos servidores do Sicredi.";

rtl::Decimal valor(const Json& o, const char* nome) { return LerValor(o, nome).round(4, rtl::Rounding::HalfEven); }

// The time of a date-time text ("2024-03-05T14:30:00" gives "14:30:00").
std::string hora(const Json& o, const char* nome) {
  const std::string t = LerTexto(o, nome);
  // Copy counts from 1, so the hour of "2024-03-05T14:30:00" starts at position 12, just after the
  // "T".
  return Copy(t, 12, 2) + ":" + Copy(t, 15, 2) + ":" + Copy(t, 18, 2);
}

// "05/03/2024" alone; anything else is no date.
rtl::Date dataDMA(const Json& o, const char* nome) {
  const std::string t = Trim(LerTexto(o, nome));
  // The length and both slashes are checked before slicing, so the substr calls below stay in
  // range.
  if (t.size() != 10 || t[2] != '/' || t[5] != '/') return {};
  return ParseDDMMYYYY(t.substr(0, 2) + t.substr(3, 2) + t.substr(6, 4));
}

// Handles the flat error shape, where the members sit at the top of the answer. `codigo` names the
// member holding the code, because single answers use "status" and lists use "code". With "error"
// absent or empty nothing is added, and GarantirRejeicao in the caller has its turn afterwards.
void rejeicaoError(TRUDaBoletoRetornoWS& r, const Json& j, const char* codigo) {
  if (LerTexto(j, "error").empty()) return;
  TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
  rej.Codigo = LerInteiroOuTexto(j, codigo);
  rej.Versao = LerTexto(j, "error");
  rej.Mensagem = LerTexto(j, "message");
}

// Reads the full slip. Order matters: the write-off date and the amounts are first taken from the
// top level, then replaced further down according to the slip's situation.
void lerBoleto(TRUDaBoletoTituloRet& t, const Json& b) {
  t.CodBarras = LerTexto(b, "codigoBarras");
  t.LinhaDig = LerTexto(b, "linhaDigitavel");
  t.Carteira = LerInteiroOuTexto(b, "carteira");
  t.SeuNumero = LerTexto(b, "seuNumero");
  t.NossoNumero = LerInteiroOuTexto(b, "nossoNumero");
  const Json& p = LerObjeto(b, "pagador");
  t.Sacado.NomeSacado = LerTexto(p, "nome");
  t.Sacado.CNPJCPF = LerTexto(p, "documento");
  t.DataRegistro = LerData(b, "dataEmissao");
  t.Vencimento = LerData(b, "dataVencimento");
  // Provisional: the payment date stands unless the slip was written off on request or settled.
  t.DataBaixa = LerData(b, "dataPagamento");
  t.HoraBaixa = hora(b, "dataPagamento");
  t.ValorDocumento = valor(b, "valorNominal");
  t.EstadoTituloCobranca = UpperCase(LerTexto(b, "situacao"));
  t.PercentualMulta = LerValor(b, "valorMulta");
  t.ValorAbatimento = valor(b, "abatimento");
  t.ValorMoraJuros = valor(b, "juros");
  t.DiasDeProtesto = static_cast<int>(LerInteiro(b, "diasProtesto"));
  t.TxId = LerTexto(b, "txId");
  t.EMV = LerTexto(b, "codigoQrCode");
  // Refers to the upper-cased field, so the matches below ignore the case of ASCII letters. They
  // look for a part of the text, so extra words around the phrase do no harm; a situation matching
  // none of them leaves the code as it was.
  const std::string& s = t.EstadoTituloCobranca;
  if (s.find("EM CARTEIRA") != std::string::npos || s.find("VENCIDO") != std::string::npos) t.CodigoEstadoTituloCobranca = "1";
  if (s.find("BAIXADO POR SOLICITACAO") != std::string::npos) {
    t.CodigoEstadoTituloCobranca = "7";
    t.DataBaixa = LerData(b, "dataBaixa");
    t.HoraBaixa = hora(b, "dataBaixa");
  }
  if (s.find("LIQUIDADO") != std::string::npos) t.CodigoEstadoTituloCobranca = "6";
  // A settled slip takes its figures from the settlement object. When that object is missing,
  // LerObjeto supplies an empty one and these fields are overwritten with empty values.
  if (t.CodigoEstadoTituloCobranca == "6") {
    const Json& l = LerObjeto(b, "dadosLiquidacao");
    t.ValorPago = valor(l, "valor");
    t.ValorMoraJuros = valor(l, "juros");
    t.ValorAbatimento = valor(l, "abatimento");
    t.DataBaixa = LerData(l, "data");
    t.HoraBaixa = hora(l, "data");
    t.ValorDesconto = valor(l, "desconto");
  }
  const Json& descontos = LerLista(b, "descontos");
  // The title has three discount slots, so entries from the fourth on are ignored. Slots beyond
  // the length of the list keep what they held.
  for (std::size_t i = 0; i < descontos.size() && i < 3; ++i) {
    const rtl::Decimal v = valor(descontos[i], "valorDesconto");
    const rtl::Date d = LerData(descontos[i], "dataLimite");
    if (i == 0) t.ValorDesconto = v, t.DataDesconto = d;
    else if (i == 1) t.ValorDesconto2 = v, t.DataDesconto2 = d;
    else t.ValorDesconto3 = v, t.DataDesconto3 = d;
  }
}

}  // namespace

bool TRetornoEnvio_Sicredi_APIV2::LerRetorno(TRUDaBoletoRetornoWS& r) {
  IniciarRetorno(r);
  const TOperacao op = Operacao();
  try {
    // Must come before LerJson, which raises on an empty text.
    if (Trim(RetWS).empty()) {
      RejeitarSemCorpo(r, HTTPResultCode, k404, k503, k503Ocorrencia);
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    r.JSON = EscreverJson(j);
    const int s = HTTPResultCode;
    TRUDaBoletoDadosRet& d = r.DadosRet;
    // The error shape depends on the operation: registration reports one flat error, whereas the
    // other operations send an "errors" list, except on 401.
    if (op == TOperacao::tpInclui) {
      if (s == 400 || s == 401 || s == 403 || s == 500) rejeicaoError(r, j, "status");
    } else if (op == TOperacao::tpAltera || op == TOperacao::tpBaixa || op == TOperacao::tpConsultaDetalhe) {
      if (s == 200) {
        lerBoleto(d.TituloRet, j);
      } else if (s == 400 || s == 403 || s == 500) {
        // One rejection per entry. A missing list simply gives no turns of the loop.
        for (const Json& e : LerLista(j, "errors")) {
          TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
          rej.Codigo = LerInteiroOuTexto(e, "status");
          rej.Mensagem = LerTexto(e, "message");
        }
      } else if (s == 401) {
        rejeicaoError(r, j, "status");
      }
    }
    GarantirRejeicao(r, Msg);
    // Stops before the fields below are read from an answer that describes an error.
    if (r.ListaRejeicao().Count() > 0) return true;
    if (op == TOperacao::tpInclui) {
      // The identifiers are stored twice, in IDBoleto and in TituloRet, so both views of the slip
      // agree.
      d.IDBoleto.CodBarras = LerTexto(j, "codigoBarras");
      d.IDBoleto.LinhaDig = LerTexto(j, "linhaDigitavel");
      d.IDBoleto.NossoNum = LerInteiroOuTexto(j, "nossoNumero");
      d.TituloRet.UrlPix.clear();
      d.TituloRet.TxId = LerTexto(j, "txid");
      d.TituloRet.EMV = LerTexto(j, "QrCode");
      d.TituloRet.CodBarras = d.IDBoleto.CodBarras;
      d.TituloRet.LinhaDig = d.IDBoleto.LinhaDig;
      d.TituloRet.NossoNumero = d.IDBoleto.NossoNum;
    } else if (op == TOperacao::tpBaixa) {
      d.TituloRet.NossoNumero = LerInteiroOuTexto(j, "nossoNumero");
      // This operation's movement date is read day first, while the tpAltera branch below expects
      // year first.
      d.TituloRet.DataBaixa = dataDMA(j, "dataMovimento");
      d.TituloRet.HoraBaixa = hora(j, "dataMovimento");
    } else if (op == TOperacao::tpAltera) {
      d.TituloRet.NossoNumero = LerInteiroOuTexto(j, "nossoNumero");
      d.TituloRet.DataMovimento = LerData(j, "dataMovimento");
    }
    return true;
  } catch (const std::exception&) {
    // Reached on broken JSON or a member of the wrong type. Fields read before the failure stay in
    // the record.
    GarantirRejeicao(r, Msg);
    return false;
  }
}

// Reads one page of a query. The record created here carries the JSON, the rejections and the
// continuation flag, and also serves as the record of the first item.
bool TRetornoEnvio_Sicredi_APIV2::LerListaRetorno() {
  TRUDaBoletoRetornoWS& r = NovoRetornoLista();
  try {
    if (Trim(RetWS).empty()) {
      // A 400 without a body takes its message from Msg, ahead of the shared handling of empty
      // answers.
      if (HTTPResultCode == 400) {
        TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
        rej.Codigo = "400";
        rej.Mensagem = Msg;
      }
      RejeitarSemCorpo(r, HTTPResultCode, k404, k503, k503Ocorrencia);
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    r.JSON = EscreverJson(j);
    const int s = HTTPResultCode;
    if (s == 400 || s == 401 || s == 403 || s == 500 || s == 503) rejeicaoError(r, j, "code");
    GarantirRejeicao(r, Msg);
    if (r.ListaRejeicao().Count() > 0) return true;
    r.indicadorContinuidade = LerLogico(j, "hasNext");
    bool primeiro = true;
    for (const Json& e : LerLista(j, "items")) {
      // Three items give r plus two new records. With no items, r remains alone and holds just the
      // page data.
      TRUDaBoletoRetornoWS& alvo = primeiro ? r : boleto_.CriarRetornoWebNaLista();
      primeiro = false;
      TRUDaBoletoDadosRet& d = alvo.DadosRet;
      TRUDaBoletoTituloRet& t = d.TituloRet;
      d.IDBoleto.CodBarras.clear();
      d.IDBoleto.LinhaDig.clear();
      d.IDBoleto.NossoNum = LerInteiroOuTexto(e, "nossoNumero");
      t.CodBarras.clear();
      t.LinhaDig.clear();
      t.NossoNumero = d.IDBoleto.NossoNum;
      t.DataBaixa = LerData(e, "dataPagamento");
      t.HoraBaixa = hora(e, "dataPagamento");
      t.SeuNumero = LerTexto(e, "seuNumero");
      t.ValorDocumento = valor(e, "valor");
      t.ValorRecebido = valor(e, "valorLiquidado");
      t.ValorPago = t.ValorRecebido;
      t.ValorMoraJuros = valor(e, "jurosLiquido");
      t.ValorDesconto = valor(e, "descontoLiquido");
      t.ValorOutrosCreditos = valor(e, "multaLiquida");
      t.ValorAbatimento = valor(e, "abatimentoLiquido");
      const std::string tipo = LerTexto(e, "tipoLiquidacao");
      // Leaves the message list empty instead of holding one blank line.
      t.Mensagem = tipo.empty() ? std::vector<std::string>{} : std::vector<std::string>{tipo};
    }
    return true;
  } catch (const std::exception&) {
    GarantirRejeicao(r, Msg);
    return false;
  }
}

}  // namespace boleto::ws
