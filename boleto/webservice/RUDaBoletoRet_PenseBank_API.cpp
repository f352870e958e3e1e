/*
 * Reads answers whose root shape depends on the outcome: queries succeed with an array, while
 * errors come as an object whose "success" is not true. LerRetorno handles one boleto, taking a
 * new one from the object in "message" and a detail from the first array element, and
 * LerListaRetorno makes a record per element. They share rejeitado for the error test and
 * lerEntrada for the fields of a queried boleto. Helpers throw on malformed values, and the entry
 * points turn that into false plus a call to GarantirRejeicao.
 */
#include "boleto/webservice/RUDaBoletoW_PenseBank_API.h"

namespace boleto::ws {
namespace {

rtl::Decimal valor(const Json& o, const char* nome) { return LerValor(o, nome).round(4, rtl::Rounding::HalfEven); }

// "05/03/2024"; empty is no date, anything else that is no date ends the reading.
rtl::Date dataDMA(const Json& o, const char* nome) {
  const std::string t = Trim(LerTexto(o, nome));
  if (t.empty()) return {};
  // The length is tested first so that the index and substr calls stay inside the text.
  // "05/03/2024" is handed on as "05032024"; a wrong length or separator gives a null date, which
  // throws below.
  const rtl::Date d = t.size() == 10 && t[2] == '/' && t[5] == '/' ? ParseDDMMYYYY(t.substr(0, 2) + t.substr(3, 2) + t.substr(6, 4))
                                                                   : rtl::Date{};
  if (d.isNull()) throw ErroLeituraJson(std::string("Campo \"") + nome + "\" não é data");
  return d;
}

// Passing the identifier through an integer drops leading zeros, so "000123" becomes "123". Empty
// stays empty and is never converted.
std::string idBoleto(const Json& o) {
  const std::string v = LerInteiroOuTexto(o, "idboleto");
  return v.empty() ? v : std::to_string(StrToInt(v));
}

// The bank's error test: a root object whose "success" is not true. An HTTP error adds
// its status, and the exchange's text when the bank gave no message.
bool rejeitado(TRUDaBoletoRetornoWS& r, const Json& j, const std::string& textoHTTP) {
  if (!j.is_object() || LerLogico(j, "success")) return false;
  const Json* m = Membro(j, "message");
  TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
  // "message" is not always text: an object or array is written out as JSON so its details are
  // kept, and a missing or null one gives an empty message.
  rej.Mensagem = !m || m->is_null() ? std::string() : m->is_string() ? m->get<std::string>() : EscreverJson(*m);
  // Statuses 200 to 207 count as delivered. A 422 sets the code to "422", while a 200 with a
  // failed "success" leaves the code unset and keeps just the message.
  if (r.HTTPResultCode < 200 || r.HTTPResultCode > 207) {
    rej.Codigo = std::to_string(r.HTTPResultCode);
    if (rej.Mensagem.empty()) rej.Mensagem = textoHTTP;
  }
  return true;
}

// Fills a record from one query entry. Of the three codes only the typed line is read from it, so
// the other two are cleared rather than left with older values.
void lerEntrada(TRUDaBoletoRetornoWS& r, const Json& b) {
  TRUDaBoletoDadosRet& d = r.DadosRet;
  TRUDaBoletoTituloRet& t = d.TituloRet;
  d.IDBoleto.IDBoleto = idBoleto(b);
  d.IDBoleto.CodBarras.clear();
  d.IDBoleto.NossoNum.clear();
  d.IDBoleto.LinhaDig = LerTexto(b, "codigoLinhaDigitavel");
  r.indicadorContinuidade = false;
  t.CodBarras = d.IDBoleto.CodBarras;
  t.LinhaDig = d.IDBoleto.LinhaDig;
  t.NossoNumero = d.IDBoleto.NossoNum;
  t.Vencimento = dataDMA(b, "dataVencimentoTituloCobranca");
  t.ValorDocumento = valor(b, "valorOriginalTituloCobranca");
  // The same member as the line above, but kept with all its decimals.
  t.ValorAtual = LerValor(b, "valorOriginalTituloCobranca");
  const std::string s = LerTexto(b, "situacaoEstadoTituloCobranca");
  // The amount paid is read for these two statuses only; for others ValorPago is left as it was.
  if (s == "LIQUIDADO" || s == "BAIXADO POR SOLICITACAO") t.ValorPago = valor(b, "valor");
}

}  // namespace

bool TRetornoEnvio_PenseBank_API::LerRetorno(TRUDaBoletoRetornoWS& r) {
  IniciarRetorno(r);
  try {
    if (Trim(RetWS).empty()) {
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    // The result can be ignored because a rejection added here shows up in the count tested below.
    rejeitado(r, j, Msg);
    GarantirRejeicao(r, Msg);
    if (r.ListaRejeicao().Count() > 0) return true;
    if (Operacao() == TOperacao::tpInclui) {
      const Json& m = LerObjeto(j, "message");
      TRUDaBoletoDadosRet& d = r.DadosRet;
      d.IDBoleto.CodBarras = LerTexto(m, "codigoBarraNumerico");
      d.IDBoleto.LinhaDig = LerTexto(m, "linhaDigitavel");
      d.IDBoleto.NossoNum = LerInteiroOuTexto(m, "numeroTituloCliente");
      d.IDBoleto.IDBoleto = idBoleto(m);
      d.IDBoleto.URL = LerTexto(m, "url_boleto");
      d.IDBoleto.URLPDF = LerTexto(m, "url_pdf");
      d.TituloRet.TxId = LerTexto(m, "pixHash");
      d.TituloRet.EMV = LerTexto(m, "pixQrCode");
      d.TituloRet.CodBarras = d.IDBoleto.CodBarras;
      d.TituloRet.LinhaDig = d.IDBoleto.LinhaDig;
      d.TituloRet.NossoNumero = d.IDBoleto.NossoNum;
      d.TituloRet.SeuNumero = LerTexto(m, "idexterno");
    } else if (Operacao() == TOperacao::tpConsultaDetalhe) {
      // An object with a true "success" passes the error test but is no query answer; throwing
      // leads to the handler and a false result.
      if (!j.is_array()) throw ErroLeituraJson("Resposta não é lista");
      // An empty array is not an error: the call returns true with the boleto fields untouched,
      // and the test also protects the access to element 0.
      if (!j.empty()) {
        r.JSON = EscreverJson(j);
        lerEntrada(r, j[0]);
      }
    }
    return true;
  } catch (const std::exception&) {
    GarantirRejeicao(r, Msg);
    return false;
  }
}

bool TRetornoEnvio_PenseBank_API::LerListaRetorno() {
  TRUDaBoletoRetornoWS& r = NovoRetornoLista();
  try {
    if (Trim(RetWS).empty()) {
      GarantirRejeicao(r, Msg);
      return true;
    }
    // The raw text is stored before parsing, so a body that cannot be parsed is still at hand in
    // the record.
    r.JSON = RetWS;
    const Json j = LerJson(RetWS);
    if (rejeitado(r, j, Msg)) return true;
    GarantirRejeicao(r, Msg);
    if (r.ListaRejeicao().Count() > 0) return true;
    if (!j.is_array()) throw ErroLeituraJson("Resposta não é lista");
    const std::string texto = EscreverJson(j);
    bool primeiro = true;
    for (const Json& b : j) {
      TRUDaBoletoRetornoWS& alvo = primeiro ? r : boleto_.CriarRetornoWebNaLista();
      primeiro = false;
      // Each record gets the text of the whole answer, not just of its own entry.
      alvo.JSON = texto;
      lerEntrada(alvo, b);
    }
    return true;
  } catch (const std::exception&) {
    GarantirRejeicao(r, Msg);
    return false;
  }
}

}  // namespace boleto::ws
