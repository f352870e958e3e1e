/*
 * Turns the bank's JSON answers into TRUDaBoletoRetornoWS records. Both entry points work on the
 * state of a finished exchange (RetWS, HTTPResultCode, EnvWS, Msg), so those members must be
 * filled before either is called. LerRetorno fills the record it is handed, LerListaRetorno adds
 * its own through boleto_, and both pass boleto objects to lerBoleto. Rejections are settled
 * first, and boleto data is read only while the rejection list is empty. A refusal by the bank
 * still returns true, so a caller has to look at the list as well as the result.
 */
#include "boleto/webservice/RUDaBoletoW_Inter_API.h"

namespace boleto::ws {
namespace {

// The caller passes the message because a violation builds it from three fields, while a plain
// error has it ready in "mensagem". The "parametro" value is kept in Versao.
void rejeicao(TRUDaBoletoRetornoWS& r, const Json& o, const std::string& mensagem) {
  TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
  rej.Codigo = LerTexto(o, "codigo");
  rej.Versao = LerTexto(o, "parametro");
  rej.Mensagem = mensagem;
}

// One boleto object of an answer into the record.
void lerBoleto(TRUDaBoletoRetornoWS& r, const Json& b) {
  TRUDaBoletoDadosRet& d = r.DadosRet;
  TRUDaBoletoTituloRet& t = d.TituloRet;
  d.IDBoleto.CodBarras = LerTexto(b, "codigoBarras");
  d.IDBoleto.LinhaDig = LerTexto(b, "linhaDigitavel");
  d.IDBoleto.NossoNum = LerTexto(b, "nossoNumero");
  // The three codes are held both in IDBoleto and in TituloRet; a change to one copy has to reach
  // the other.
  t.CodBarras = d.IDBoleto.CodBarras;
  t.LinhaDig = d.IDBoleto.LinhaDig;
  t.NossoNumero = d.IDBoleto.NossoNum;
  t.Vencimento = LerData(b, "dataVencimento");
  t.ValorDocumento = LerValor(b, "valorNominal");
  t.ValorAtual = t.ValorDocumento;
  t.ValorPago = LerValor(b, "valorTotalRecebimento");
  t.SeuNumero = LerTexto(b, "seuNumero");
  t.DataRegistro = LerData(b, "dataEmissao");
  t.EstadoTituloCobranca = LerTexto(b, "situacao");
  t.DataMovimento = LerData(b, "dataHoraSituacao");
  // No separate credit date is read: the date of the status serves for both fields, whatever the
  // status is.
  t.DataCredito = t.DataMovimento;
  const Json& p = LerObjeto(b, "pagador");
  t.Sacado.NomeSacado = LerTexto(p, "nome");
  t.Sacado.Cidade = LerTexto(p, "cidade");
  t.Sacado.UF = LerTexto(p, "uf");
  t.Sacado.Bairro = LerTexto(p, "bairro");
  t.Sacado.CEP = LerTexto(p, "cep");
  t.Sacado.Numero = LerTexto(p, "numero");
  t.Sacado.Logradouro = LerTexto(p, "logradouro");
  t.Sacado.CNPJCPF = LerTexto(p, "cpfCnpj");
  const Json& mora = LerObjeto(b, "mora");
  const std::string cm = LerTexto(mora, "codigo");
  // ValorMoraJuros takes a rate or an amount per day, so it can only be read together with
  // CodigoMoraJuros. A missing or unknown code counts as exempt and sets the value to 0.
  if (cm == "TAXAMENSAL") {
    t.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
    t.ValorMoraJuros = LerValor(mora, "taxa");
    t.DataMoraJuros = LerData(mora, "data");
  } else if (cm == "VALORDIA") {
    t.CodigoMoraJuros = TRUDaCodigoJuros::cjValorDia;
    t.ValorMoraJuros = LerValor(mora, "valor");
    t.DataMoraJuros = LerData(mora, "data");
  } else {
    t.CodigoMoraJuros = TRUDaCodigoJuros::cjIsento;
    t.ValorMoraJuros = {};
  }
  const Json& multa = LerObjeto(b, "multa");
  const std::string cmu = LerTexto(multa, "codigo");
  // PercentualMulta holds either kind of fine and MultaValorFixo tells which. PERCENTUAL with
  // "taxa" 2 gives 2 and false; VALORFIXO with "valor" 10 gives 10 and true, with the 10 repeated
  // in ValorMulta.
  if (cmu == "PERCENTUAL") {
    t.PercentualMulta = LerValor(multa, "taxa");
    t.MultaValorFixo = false;
    t.DataMulta = LerData(multa, "data");
  } else if (cmu == "VALORFIXO") {
    t.PercentualMulta = LerValor(multa, "valor");
    t.MultaValorFixo = true;
    t.ValorMulta = t.PercentualMulta;
    t.DataMulta = LerData(multa, "data");
  } else {
    t.PercentualMulta = {};
    t.ValorMulta = {};
    t.MultaValorFixo = false;
  }
  const Json& d1 = LerObjeto(b, "desconto1");
  const std::string cd = LerTexto(d1, "codigo");
  // As with interest, the code decides whether "valor" or "taxa" is read, and CodigoDesconto must
  // be set along with ValorDesconto to keep its meaning.
  if (cd == "VALORFIXODATAINFORMADA") {
    t.ValorDesconto = LerValor(d1, "valor");
    t.CodigoDesconto = TRUDaCodigoDesconto::cdValorFixo;
    t.DataDesconto = LerData(d1, "data");
  } else if (cd == "PERCENTUALDATAINFORMADA") {
    t.ValorDesconto = LerValor(d1, "taxa");
    t.CodigoDesconto = TRUDaCodigoDesconto::cdPercentual;
    t.DataDesconto = LerData(d1, "data");
  } else {
    t.ValorDesconto = {};
    t.CodigoDesconto = TRUDaCodigoDesconto::cdSemDesconto;
  }
  // DataBaixa is written for these three closing statuses alone; with another status the field
  // keeps what it had.
  if (t.EstadoTituloCobranca == "CANCELADO" || t.EstadoTituloCobranca == "EXPIRADO" || t.EstadoTituloCobranca == "PAGO")
    t.DataBaixa = t.DataMovimento;
}

}  // namespace

// Gives false when the JSON or one of its fields cannot be read; an empty body or a refusal gives
// true. Other kinds of exception are not caught here and reach the caller.
bool TRetornoEnvio_Inter_API::LerRetorno(TRUDaBoletoRetornoWS& r) {
  r.HTTPResultCode = HTTPResultCode;
  r.JSONEnvio = EnvWS;
  r.Header.Operacao = Operacao();
  try {
    if (RetWS.empty()) {
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    r.JSON = EscreverJson(j);
    // These statuses carry a list of violations, each made into its own rejection. A "razao" of
    // "inválido", "propriedade" of "valorNominal" and "valor" of "0" give the message "inválido de
    // valorNominal Valor :0".
    if (HTTPResultCode == 400 || HTTPResultCode == 415) {
      for (const Json& v : LerLista(j, "violacoes"))
        rejeicao(r, v, LerTexto(v, "razao") + " de " + LerTexto(v, "propriedade") + " Valor :" + LerTexto(v, "valor"));
    } else if (HTTPResultCode == 404 && j.is_object() && !LerTexto(j, "codigo").empty()) {
      rejeicao(r, j, LerTexto(j, "mensagem"));
    }
    // Error bodies may name their text "mensagem" or "title"; the second is used when the first is
    // empty.
    GarantirRejeicao(r, LerTexto(j, "mensagem").empty() ? LerTexto(j, "title") : LerTexto(j, "mensagem"));
    if (r.ListaRejeicao().Count() == 0) {
      if (Operacao() == TOperacao::tpInclui) {
        TRUDaBoletoDadosRet& d = r.DadosRet;
        d.IDBoleto.CodBarras = LerTexto(j, "codigoBarras");
        d.TituloRet.CodBarras = d.IDBoleto.CodBarras;
        d.IDBoleto.LinhaDig = LerTexto(j, "linhaDigitavel");
        d.TituloRet.LinhaDig = d.IDBoleto.LinhaDig;
        d.IDBoleto.NossoNum = LerTexto(j, "nossoNumero");
        d.TituloRet.NossoNumero = d.IDBoleto.NossoNum;
        d.TituloRet.SeuNumero = LerTexto(j, "seuNumero");
      } else if (Operacao() == TOperacao::tpConsultaDetalhe) {
        lerBoleto(r, j);
        r.indicadorContinuidade = false;
      }
    }
    return true;
  } catch (const ErroLeituraJson&) {
    GarantirRejeicao(r, Msg);
    return false;
  }
}

// The first record is created before the body is looked at, so an empty, refused or unreadable
// answer also has a record to carry its rejection.
bool TRetornoEnvio_Inter_API::LerListaRetorno() {
  TRUDaBoletoRetornoWS& r = boleto_.CriarRetornoWebNaLista();
  r.HTTPResultCode = HTTPResultCode;
  r.JSONEnvio = EnvWS;
  try {
    if (RetWS.empty()) {
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    r.JSON = EscreverJson(j);
    if ((HTTPResultCode == 400 || HTTPResultCode == 404) && j.is_object() && !LerTexto(j, "codigo").empty()) {
      rejeicao(r, j, LerTexto(j, "mensagem"));
      return true;
    }
    GarantirRejeicao(r, Msg);
    if (r.ListaRejeicao().Count() > 0) return true;
    // Paging goes by the index that was asked for: with indiceContinuidade 2 and "last" not true,
    // proximoIndice becomes 3. On the last page it goes back to 0.
    if (LerLogico(j, "last")) {
      r.indicadorContinuidade = false;
      r.proximoIndice = 0;
    } else {
      r.indicadorContinuidade = true;
      r.proximoIndice = static_cast<int>(boleto_.Configuracoes().WebService.Filtro.indiceContinuidade) + 1;
    }
    bool primeiro = true;
    for (const Json& b : LerLista(j, "content")) {
      // The first boleto reuses r and later ones get new records, so the paging fields and the
      // JSON stay on the first record. The handler below still uses r after records were added, so
      // adding one must not move the earlier ones.
      TRUDaBoletoRetornoWS& alvo = primeiro ? r : boleto_.CriarRetornoWebNaLista();
      if (!primeiro) {
        alvo.HTTPResultCode = HTTPResultCode;
        alvo.JSONEnvio = EnvWS;
      }
      primeiro = false;
      lerBoleto(alvo, b);
    }
    return true;
  } catch (const ErroLeituraJson&) {
    GarantirRejeicao(r, Msg);
    return false;
  }
}

}  // namespace boleto::ws
