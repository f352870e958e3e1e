/*
 * Turns the bank's answers into return records, for one operation in LerRetorno and for a query in
 * LerListaRetorno. Both run the shared rejeicao test first and go on to the data only when no
 * rejection is recorded. Query answers must be arrays, whose elements lerBoleto reads with a flag
 * telling a detail from a list entry, as the two differ in their fields. Malformed dates and
 * unexpected shapes throw, and the entry points turn this into false.
 */
#include "boleto/webservice/RUDaBoletoW_Sicredi_APIECOMM.h"

namespace boleto::ws {
namespace {

// "YYYY-MM-DD" (a date-time cut to its date); empty is no date, anything else not a date
// ends the reading.
rtl::Date dataDe(const Json& o, const char* nome) {
  const std::string t = LerTexto(o, nome);
  // The text is tested first because a null from LerData would not tell an empty field from a
  // malformed one.
  if (Trim(t).empty()) return {};
  const rtl::Date d = LerData(o, nome);
  if (d.isNull()) throw ErroLeituraJson(std::string("Campo \"") + nome + "\" não é data");
  return d;
}

// Ties at the fifth decimal go to the even digit: 7.12345 gives 7.1234.
rtl::Decimal valor(const Json& o, const char* nome) { return LerValor(o, nome).round(4, rtl::Rounding::HalfEven); }

// The comparison is exact, so upper case matters. The result decides whether lerBoleto reads a
// payment at all.
bool liquidado(const std::string& situacao) { return situacao == "LIQUIDADO" || situacao == "BAIXADO POR SOLICITACAO"; }

// One boleto of a query answer; a detail takes the amount paid from
// "valorLiquidado" (detail) rather than from the nominal amount (list).
void lerBoleto(TRUDaBoletoRetornoWS& r, const Json& b, bool detalhe) {
  TRUDaBoletoDadosRet& d = r.DadosRet;
  TRUDaBoletoTituloRet& t = d.TituloRet;
  // Only the bank's number is taken from a query entry; the other two codes are emptied so that a
  // reused record shows no old ones.
  d.IDBoleto.CodBarras.clear();
  d.IDBoleto.LinhaDig.clear();
  d.IDBoleto.NossoNum = LerInteiroOuTexto(b, "nossoNumero");
  r.indicadorContinuidade = false;
  t.CodBarras = d.IDBoleto.CodBarras;
  t.LinhaDig = d.IDBoleto.LinhaDig;
  t.NossoNumero = d.IDBoleto.NossoNum;
  t.Vencimento = dataDe(b, "dataVencimento");
  t.ValorDocumento = valor(b, "valor");
  t.ValorAtual = LerValor(b, "valor");
  // The issue date is read for list entries only; a detail leaves DataRegistro alone.
  if (!detalhe) t.DataRegistro = dataDe(b, "dataemissao");
  t.EstadoTituloCobranca = LerTexto(b, "situacao");
  if (liquidado(t.EstadoTituloCobranca)) {
    // With "valor" 100 and "valorLiquidado" 98.5, a detail reports 98.5 as paid and a list entry
    // 100.
    t.ValorPago = valor(b, detalhe ? "valorLiquidado" : "valor");
    t.DataCredito = dataDe(b, "dataliquidacao");
  }
}

// The bank's error layout: status 400 or 404 with a "codigo".
bool rejeicao(TRUDaBoletoRetornoWS& r, int status, const Json& j) {
  // All three conditions are needed: a 500, or a 400 without "codigo", adds nothing and returns
  // false, which leaves the answer to GarantirRejeicao in the caller.
  if ((status != 400 && status != 404) || !j.is_object() || LerInteiroOuTexto(j, "codigo").empty()) return false;
  TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
  rej.Codigo = LerInteiroOuTexto(j, "codigo");
  rej.Versao = LerTexto(j, "parametro");
  rej.Mensagem = LerTexto(j, "mensagem");
  return true;
}

}  // namespace

bool TRetornoEnvio_Sicredi_APIECOMM::LerRetorno(TRUDaBoletoRetornoWS& r) {
  IniciarRetorno(r);
  try {
    if (Trim(RetWS).empty()) {
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    r.JSON = EscreverJson(j);
    // The result is not needed here, since the count below also covers a rejection added by this
    // call.
    rejeicao(r, HTTPResultCode, j);
    GarantirRejeicao(r, Msg);
    if (r.ListaRejeicao().Count() > 0) return true;
    if (Operacao() == TOperacao::tpInclui) {
      TRUDaBoletoDadosRet& d = r.DadosRet;
      d.IDBoleto.CodBarras = LerTexto(j, "codigoBarra");
      d.IDBoleto.LinhaDig = LerTexto(j, "linhaDigitavel");
      d.IDBoleto.NossoNum = LerInteiroOuTexto(j, "nossoNumero");
      d.TituloRet.CodBarras = d.IDBoleto.CodBarras;
      d.TituloRet.LinhaDig = d.IDBoleto.LinhaDig;
      d.TituloRet.NossoNumero = d.IDBoleto.NossoNum;
    } else if (Operacao() == TOperacao::tpConsultaDetalhe) {
      if (!j.is_array()) throw ErroLeituraJson("Resposta não é lista");
      // A detail comes as an array too, and its first element is used. An empty one returns true
      // with no boleto data read.
      if (!j.empty()) lerBoleto(r, j[0], true);
    }
    return true;
  } catch (const std::exception&) {
    GarantirRejeicao(r, Msg);
    return false;
  }
}

bool TRetornoEnvio_Sicredi_APIECOMM::LerListaRetorno() {
  TRUDaBoletoRetornoWS& r = NovoRetornoLista();
  try {
    if (Trim(RetWS).empty()) {
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    // Leaves at once with the bank's own reason recorded; the shape test below would otherwise
    // throw on an error object and turn the refusal into false.
    if (rejeicao(r, HTTPResultCode, j)) return true;
    GarantirRejeicao(r, Msg);
    if (r.ListaRejeicao().Count() > 0) return true;
    if (!j.is_array()) throw ErroLeituraJson("Resposta não é lista");
    bool primeiro = true;
    for (const Json& b : j) {
      // The record made at the start takes the first boleto, so an empty array still leaves one
      // record behind.
      lerBoleto(primeiro ? r : boleto_.CriarRetornoWebNaLista(), b, false);
      primeiro = false;
    }
    return true;
  } catch (const std::exception&) {
    // If a later element fails, the rejection goes to the first record, and the records filled
    // before it are not removed here.
    GarantirRejeicao(r, Msg);
    return false;
  }
}

}  // namespace boleto::ws
