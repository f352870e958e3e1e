/*
 * Maps the bank's JSON answers to return records, in two different layouts. LerRetorno reads a
 * single boleto under "dado_boleto" through lerBoleto, and LerListaRetorno reads the entries of
 * "data" through lerItemLista. Amounts arrive either in cents or as plain decimals, so the readers
 * pick centavos or valorTexto field by field. Both entry points record rejections before anything
 * else and skip the boleto data when there are some. A standard exception during reading ends in
 * false, while a refusal returns true with its reasons in the rejection list.
 */
#include "boleto/webservice/RUDaBoletoW_Itau_API.h"

namespace boleto::ws {
namespace {

// An amount the bank sends as a number or as a text with a point; 0 when it is not one.
rtl::Decimal valorTexto(const Json& o, const char* nome) {
  try {
    return LerValor(o, nome);
  } catch (const ErroLeituraJson&) {
    // Swallowing the error here keeps the rest of the boleto; passed on, one malformed amount
    // would end the whole reading.
    return {};
  }
}

// Amounts without a decimal point: the number 12345 is divided by 100 and gives 123.45. Texts go
// to CentavosItau instead, and a missing or null member gives 0.
rtl::Decimal centavos(const Json& o, const char* nome) {
  const Json* v = Membro(o, nome);
  if (!v || v->is_null()) return {};
  if (v->is_string()) return CentavosItau(v->get<std::string>());
  return valorTexto(o, nome).dividedBy(rtl::Decimal::fromInt(100), 4);
}

// Maps the bank's wording to a two-digit code. The text is trimmed and upper-cased first, so " em
// aberto" also gives "01"; an empty or unknown text gives "99".
std::string codigoSituacao(const std::string& situacao) {
  const std::string s = UpperCase(Trim(situacao));
  if (s == "EM ABERTO") return "01";
  if (s == "AGUARDANDO PAGAMENTO") return "02";
  if (s == "PAGO" || s == "BAIXA POR TER SIDO LIQUIDADO") return "06";
  if (s == "PAGAMENTO DEVOLVIDO") return "08";
  if (s == "BAIXADO" || s == "BAIXADA") return "09";
  return "99";
}

void lerBoleto(TRUDaBoletoDadosRet& dr, const Json& d) {
  TRUDaBoletoTituloRet& t = dr.TituloRet;
  t.Carteira = LerInteiroOuTexto(d, "codigo_carteira");
  t.ValorDocumento = centavos(d, "valor_total_titulo");
  t.EspecieDoc = LerTexto(d, "codigo_especie");
  t.DataDocumento = LerData(d, "data_emissao");
  const Json& pessoa = LerObjeto(LerObjeto(d, "pagador"), "pessoa");
  t.Sacado.NomeSacado = LerTexto(pessoa, "nome_pessoa");
  // The payer's name can come under either of two keys; the second is tried only when the first
  // gave nothing.
  if (t.Sacado.NomeSacado.empty()) t.Sacado.NomeSacado = LerTexto(pessoa, "nome_razao_social_pagador");
  const Json& tipo = LerObjeto(pessoa, "tipo_pessoa");
  // The person type selects the key of the tax number: "F" reads the individual's, and any other
  // value, or none, reads the company's.
  t.Sacado.CNPJCPF = LerTexto(tipo, LerTexto(tipo, "codigo_tipo_pessoa") == "F" ? "numero_cadastro_pessoa_fisica"
                                                                                 : "numero_cadastro_nacional_pessoa_juridica");
  const Json& e = LerObjeto(LerObjeto(d, "pagador"), "endereco");
  t.Sacado.Logradouro = LerTexto(e, "nome_logradouro");
  t.Sacado.Bairro = LerTexto(e, "nome_bairro");
  t.Sacado.Cidade = LerTexto(e, "nome_cidade");
  t.Sacado.UF = LerTexto(e, "sigla_UF");
  t.Sacado.CEP = LerTexto(e, "numero_CEP");
  const Json& a = LerObjeto(d, "sacador_avalista");
  t.SacadoAvalista.CNPJCPF = LerTexto(a, "numero_cadastro_pessoa_fisica");
  t.SacadoAvalista.NomeAvalista = LerTexto(a, "nome_pessoa");
  if (t.SacadoAvalista.NomeAvalista.empty()) t.SacadoAvalista.NomeAvalista = LerTexto(a, "nome_fantasia");
  // Each pass overwrites the same fields, so with two individual entries the codes and amounts of
  // the second remain. Informativo and Mensagem are appended to instead and gain one line per
  // entry.
  for (const Json& i : LerLista(d, "dados_individuais_boleto")) {
    dr.IDBoleto.IDBoleto = LerTexto(i, "id_boleto_individual");
    dr.IDBoleto.CodBarras = LerTexto(i, "codigo_barras");
    dr.IDBoleto.LinhaDig = LerTexto(i, "numero_linha_digitavel");
    dr.IDBoleto.NossoNum = LerTexto(i, "numero_nosso_numero");
    t.CodBarras = dr.IDBoleto.CodBarras;
    t.LinhaDig = dr.IDBoleto.LinhaDig;
    t.NossoNumero = dr.IDBoleto.NossoNum;
    t.Vencimento = LerData(i, "data_vencimento");
    t.SeuNumero = LerTexto(i, "texto_seu_numero");
    t.DataProcessamento = LerData(i, "data_processamento");
    t.UsoBanco = LerTexto(i, "uso_banco");
    // These amounts are taken as they stand, with no division by 100, unlike "valor_total_titulo"
    // above.
    t.ValorDesconto = valorTexto(i, "valor_desconto");
    t.ValorDespesaCobranca = valorTexto(i, "valor_outra_deducao");
    t.ValorMoraJuros = valorTexto(i, "valor_juro_multa");
    t.ValorOutrosCreditos = valorTexto(i, "valor_outro_acrescimo");
    t.ValorPago = valorTexto(i, "valor_total_cobrado");
    t.Informativo.push_back(LerTexto(i, "texto_informacao_cliente_beneficiario"));
    t.Mensagem.push_back(LerTexto(i, "local_pagamento"));
  }
}

// The identifier sits on the list entry itself and most other data one level down, in
// "dado_boleto". The bar code, the typed line and the bank's number go to TituloRet alone here.
void lerItemLista(TRUDaBoletoRetornoWS& r, const Json& l) {
  TRUDaBoletoTituloRet& t = r.DadosRet.TituloRet;
  const Json& d = LerObjeto(l, "dado_boleto");
  r.DadosRet.IDBoleto.IDBoleto = LerTexto(l, "id_boleto");
  t.DataRegistro = LerData(d, "data_emissao");
  for (const Json& e : LerLista(d, "dados_individuais_boleto")) {
    t.EstadoTituloCobranca = LerTexto(e, "situacao_geral_boleto");
    t.CodigoEstadoTituloCobranca = codigoSituacao(t.EstadoTituloCobranca);
    t.NossoNumero = LerTexto(e, "numero_nosso_numero");
    t.Vencimento = LerData(e, "data_vencimento");
    t.SeuNumero = LerTexto(e, "texto_seu_numero");
    t.CodBarras = LerTexto(e, "codigo_barras");
    t.LinhaDig = LerTexto(e, "numero_linha_digitavel");
    t.ValorDocumento = valorTexto(l, "valor_titulo");
  }
  // With several payments the last one in the list decides the processing date and the amount
  // paid; without payments both fields are left alone.
  for (const Json& p : LerLista(d, "pagamentos_cobranca")) {
    t.DataProcessamento = LerData(p, "data_inclusao_pagamento");
    t.ValorPago = centavos(p, "valor_pago_total_cobranca");
  }
  const Json& baixa = LerObjeto(d, "baixa");
  t.DataBaixa = LerData(baixa, "data_inclusao_alteracao_baixa");
  const std::string motivo = LerTexto(baixa, "motivo_baixa");
  t.Mensagem = motivo.empty() ? std::vector<std::string>{} : SplitLines(motivo);
  // This has to follow the loop over the individual entries, because it replaces the status set
  // there: a boleto read as "BAIXADA" with code "09" becomes "06" when the reason says it was
  // settled.
  if (UpperCase(motivo) == "BAIXA POR TER SIDO LIQUIDADO") {
    t.EstadoTituloCobranca = motivo;
    t.CodigoEstadoTituloCobranca = "06";
  }
}

}  // namespace

// Does not look at the operation: an answer without error members is read as a boleto, whatever
// was asked.
bool TRetornoEnvio_Itau_API::LerRetorno(TRUDaBoletoRetornoWS& r) {
  IniciarRetorno(r);
  try {
    if (Trim(RetWS).empty()) {
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    r.JSON = EscreverJson(j);
    const std::string codigo = LerInteiroOuTexto(j, "codigo");
    // An error is recognised by its members and not by the HTTP status: one filled member out of
    // these four is enough.
    if (!codigo.empty() || !LerTexto(j, "mensagem").empty() || !LerInteiroOuTexto(j, "codigo_erro").empty() ||
        !LerTexto(j, "mensagem_erro").empty()) {
      r.CodRetorno = codigo;
      // Two error layouts are told apart by "codigo". A positive one, such as "400", brings its
      // details in "campos"; a missing, zero or non-numeric one counts as 0 and leads to
      // "codigo_erro" and "mensagem_erro".
      if (StrToIntDef(codigo, 0) <= 0) {
        const std::string erro = LerInteiroOuTexto(j, "codigo_erro");
        // A "codigo_erro" that is not a positive number adds no rejection at this point; the
        // GarantirRejeicao call below then works with the exchange's Msg.
        if (StrToIntDef(erro, 0) > 0) {
          TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
          rej.Codigo = erro;
          rej.Mensagem = LerTexto(j, "mensagem_erro");
        }
      } else {
        r.MsgRetorno = LerTexto(j, "mensagem");
        for (const Json& c : LerLista(j, "campos")) {
          TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
          rej.Codigo = LerInteiroOuTexto(c, "codigo");
          rej.Versao = LerInteiroOuTexto(c, "versao");
          rej.Mensagem = LerTexto(c, "mensagem");
          rej.Ocorrencia = LerInteiroOuTexto(c, "ocorrencia");
          rej.Valor = LerInteiroOuTexto(c, "valor");
        }
      }
      GarantirRejeicao(r, r.MsgRetorno.empty() ? Msg : r.MsgRetorno);
      return true;
    }
    GarantirRejeicao(r, Msg);
    if (r.ListaRejeicao().Count() > 0) return true;
    lerBoleto(r.DadosRet, LerObjeto(j, "dado_boleto"));
    return true;
  } catch (const std::exception&) {
    GarantirRejeicao(r, Msg);
    return false;
  }
}

bool TRetornoEnvio_Itau_API::LerListaRetorno() {
  TRUDaBoletoRetornoWS& r = NovoRetornoLista();
  try {
    if (Trim(RetWS).empty()) {
      // Without a body the HTTP status is all there is to explain the failure, so it is passed on
      // together with the texts to show.
      RejeitarSemCorpo(r, HTTPResultCode, "O servidor não conseguiu encontrar o recurso solicitado.", "ERRO INTERNO ITAU",
                       "ERRO INTERNO nos servidores do Banco do Itaú.");
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    // Here, unlike in LerRetorno, an error needs a status of 300 or more as well as a code or
    // message.
    if (HTTPResultCode >= 300 && j.is_object()) {
      const std::string codigo = LerInteiroOuTexto(j, "codigo");
      const std::string mensagem = LerTexto(j, "mensagem");
      if (!codigo.empty() || !mensagem.empty()) {
        // The code goes through an integer and back to text, so a missing or non-numeric one is
        // reported as "0". The member CodRetorno keeps the number after the call.
        CodRetorno = static_cast<int>(StrToIntDef(codigo, 0));
        TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
        rej.Codigo = std::to_string(CodRetorno);
        rej.Mensagem = mensagem;
      }
    }
    GarantirRejeicao(r, Msg);
    if (r.ListaRejeicao().Count() > 0) return true;
    const Json& lista = LerLista(j, "data");
    // A query that finds nothing is recorded as a rejection with code "00" although the result is
    // true, so a filled rejection list does not always mean that the bank refused the request.
    if (lista.empty()) {
      TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
      rej.Codigo = "00";
      rej.Mensagem = "Lista de retorno vazia!";
      return true;
    }
    bool primeiro = true;
    for (const Json& l : lista) {
      // The first entry goes into the record made at the start, so a list of three entries gives
      // three records and not four.
      lerItemLista(primeiro ? r : boleto_.CriarRetornoWebNaLista(), l);
      primeiro = false;
    }
    return true;
  } catch (const std::exception&) {
    GarantirRejeicao(r, Msg);
    return false;
  }
}

}  // namespace boleto::ws
