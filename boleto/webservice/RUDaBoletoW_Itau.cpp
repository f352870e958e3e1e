/*
 * Registers a boleto through Itaú's older gateway and reads the answer into the return structure.
 * On the way out, GerarDados refuses whatever is not the registration of one title, and
 * CorpoInclusao turns title, assignor and payer into the JSON body; Authorization and GerarHeader
 * fill the header fields. On the way back, LerRetorno sorts the answer into an empty body, an
 * error or a registered title. The species codes and the zero-padded amounts and rates come from
 * helpers shared with the newer Itaú API class.
 */
#include "boleto/webservice/RUDaBoletoW_Itau.h"

#include "boleto/webservice/RUDaBoletoW_Itau_API.h"

namespace boleto::ws {
namespace {

constexpr const char* kTokenPadrao = "https://oauth.itau.com.br/identity/connect/token";

std::string data(const rtl::Date& d) { return FormatDate(d, "yyyy-mm-dd"); }

// The type is sent as the enum's own number, so reordering TRUDaTipoDesconto would change what the
// bank receives. Without a date only the type goes out; with one, the type also decides whether
// the value is written as an amount or as a percentage.
Json desconto(TRUDaTipoDesconto tipo, const rtl::Date& d, rtl::Decimal v) {
  using D = TRUDaTipoDesconto;
  Json j = Json::object();
  j["tipo_desconto"] = static_cast<int>(tipo);
  if (!d.isNull()) {
    j["data_desconto"] = data(d);
    if (tipo == D::tdValorFixoAteDataInformada || tipo == D::tdValorAntecipacaoDiaCorrido || tipo == D::tdValorAntecipacaoDiaUtil)
      j["valor_desconto"] = ValorItau17(v);
    else
      j["percentual_desconto"] = PercentualItau12(v);
  }
  return j;
}

}  // namespace

TBoletoW_Itau::TBoletoW_Itau(TBoletoWS& driver) : TBoletoWSREST(driver) {
  PAccept = "application/vnd.itau";
  OAuth().SetURL(Endereco(kEnderecoToken, kTokenPadrao));
  OAuth().Payload = true;
  // The same key that GerarHeader later writes into the "itau-chave" header.
  driver.Segredo(Boleto().Cedente().CedenteWS.KeyUser);
}

void TBoletoW_Itau::Authorization() {
  const std::string token = ObterToken();
  // An empty token stops the request here, with a clear message, instead of sending a header
  // without a credential.
  if (token.empty()) throw ERUDaBoletoWSException("Token de autenticação vazio: requisição não enviada");
  // This gateway takes the token in a header of its own, not as a bearer credential.
  PAuthorization = "access_token: " + token;
}

void TBoletoW_Itau::GerarHeader() {
  DefinirTipoConteudo();
  PKeyUser = "itau-chave: " + Boleto().Cedente().CedenteWS.KeyUser;
  // The identifier is the assignor's document, not the payer's, reduced to digits.
  if (Titulo) PIdentificador = "identificador: " + Digits(Boleto().Cedente().CNPJCPF());
}

void TBoletoW_Itau::GerarDados() {
  // The gateway only registers: a list query has nothing to send.
  if (!Titulo) throw ERUDaBoletoWSException("TRetornoEnvio_ItauMetodo LerListaRetorno nao Implementado ");
  // Checked before the body is built, so a cancellation or a query can never go out as a
  // registration.
  if (Operacao() != TOperacao::tpInclui)
    throw ERUDaBoletoWSException("TRUDaTitulo" + std::string("Operação ") + OperacaoToString(Operacao()) +
                                 " nao Implementado para este Banco");
  metodoHTTP_ = TMetodoHTTP::htPOST;
  DadosMsg = EscreverJson(CorpoInclusao());
}

// Although the method is const, it can change the title: an empty interest code is filled in and
// stays there after the call.
Json TBoletoW_Itau::CorpoInclusao() const {
  TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Boleto().Cedente();
  Json j = Json::object();
  // The address is the same in both environments, so this field alone tells them apart: 2 for
  // production, 1 for anything else.
  j["tipo_ambiente"] = Config().Ambiente == TfscTipoAmbiente::taProducao ? 2 : 1;
  j["tipo_registro"] = 1;
  j["tipo_cobranca"] = 1;
  j["tipo_produto"] = "00006";
  j["subproduto"] = "00008";
  Json b = Json::object();
  b["cpf_cnpj_beneficiario"] = Digits(c.CNPJCPF());
  b["agencia_beneficiario"] = c.Agencia();
  // Seven places with zeros on the left, so account "4567" becomes "0004567". The check digit
  // travels in its own field.
  b["conta_beneficiario"] = PadLeft(c.Conta(), 7, '0');
  b["digito_verificador_conta_beneficiario"] = c.ContaDigito;
  j["beneficiario"] = b;
  // The debit block exists only when the title names a settlement branch, and then its account
  // fields go out blank.
  if (!t.Liquidacao.Agencia.empty()) {
    Json d = Json::object();
    d["agencia_debito"] = t.Liquidacao.Agencia;
    d["conta_debito"] = "";
    d["digito_verificador_conta_debito"] = "";
    j["debito"] = d;
  }
  j["identificador_titulo_empresa"] = t.NumeroDocumento;
  j["uso_banco"] = "";
  j["titulo_aceite"] = "S";
  const TRUDaSacado& s = t.Sacado();
  Json p = Json::object();
  p["cpf_cnpj_pagador"] = Digits(s.CNPJCPF);
  p["nome_pagador"] = Copy(s.NomeSacado, 1, 30);
  // Street and number are joined before the cut, so both count towards the 40 characters. Trim
  // removes the space left at the end when there is no number.
  p["logradouro_pagador"] = Trim(Copy(s.Logradouro + " " + s.Numero, 1, 40));
  p["bairro_pagador"] = Copy(s.Bairro, 1, 15);
  p["cidade_pagador"] = Copy(s.Cidade, 1, 20);
  p["uf_pagador"] = s.UF;
  p["cep_pagador"] = PadLeft(Digits(s.CEP), 8, '0');
  // The e-mail is a list of objects even for one address; the group is left out when there is
  // none.
  if (!s.Email.empty()) p["grupo_email_pagador"] = Json::array({Json{{"email_pagador", s.Email}}});
  j["pagador"] = p;
  const TRUDaSacadoAvalista& a = s.SacadoAvalista();
  if (!a.CNPJCPF.empty()) {
    Json sa = Json::object();
    sa["cpf_cnpj_sacador_avalista"] = a.CNPJCPF;
    sa["nome_sacador_avalista"] = a.NomeAvalista;
    sa["logradouro_sacador_avalista"] = a.Logradouro;
    sa["bairro_sacador_avalista"] = a.Bairro;
    sa["cidade_sacador_avalista"] = a.Cidade;
    sa["uf_sacador_avalista"] = a.UF;
    sa["cep_sacador_avalista"] = a.CEP;
    j["sacador_avalista"] = sa;
  }
  // There is no fallback value here, so the title's portfolio has to be numeric.
  j["tipo_carteira_titulo"] = StrToInt(t.Carteira());
  j["moeda"] = Json{{"codigo_moeda_cnab", "09"}};
  j["nosso_numero"] = t.NossoNumero();
  // The check digit is worked out by the bank class from the title, not read from a field, so the
  // title must already hold what that calculation uses.
  j["digito_verificador_nosso_numero"] = Boleto().Banco().BancoClass().CalcularDigitoVerificador(t);
  j["data_vencimento"] = data(t.Vencimento());
  j["valor_cobrado"] = ValorItau17(t.ValorDocumento());
  j["seu_numero"] = t.SeuNumero;
  j["especie"] = CodigoEspecieItau(t.EspecieDoc);
  j["data_emissao"] = data(t.DataDocumento);
  if (!ad.DataLimitePagto.isNull()) j["data_limite_pagamento"] = data(ad.DataLimitePagto);
  j["tipo_pagamento"] = 3;
  // Partial payment is allowed for every payment type but the one that refuses a differing amount;
  // the number of partial payments goes along only when it is allowed.
  const bool parcial = ad.TipoPagamento != TTipo_Pagamento::tpNao_Aceita_Valor_Divergente;
  j["indicador_pagamento_parcial"] = parcial;
  if (parcial) j["quantidade_pagamento_parcial"] = ad.QtdePagamentoParcial;
  if (ad.QtdeParcelas > 0) j["quantidade_parcelas"] = ad.QtdeParcelas;
  const std::string* instrucoes[] = {&t.Instrucao1, &t.Instrucao2, &ad.Instrucao3};
  for (int i = 0; i < 3; ++i) {
    if (instrucoes[i]->empty()) continue;
    const std::string s3 = Trim(*instrucoes[i]);
    // The first two characters are the instruction code and the next two the days: "0905" gives
    // "09" and "05", while "09" gives no days field. The key keeps the instruction's position, so
    // with the second one empty the keys end in 1 and 3.
    j["instrucao_cobranca_" + std::to_string(i + 1)] = Copy(s3, 1, 2);
    if (Len(s3) > 2) j["quantidade_dias_" + std::to_string(i + 1)] = Copy(s3, 3, 2);
  }
  if (t.ValorAbatimento.isPositive()) j["valor_abatimento"] = ValorItau17(t.ValorAbatimento);
  // A code already on the title wins over CodigoMoraJuros. Kinds not listed leave it empty, and
  // the type below then becomes 5, the same as exempt.
  if (t.CodigoMora().empty()) {
    switch (t.CodigoMoraJuros) {
      case TRUDaCodigoJuros::cjValorDia: t.SetCodigoMora("1"); break;
      case TRUDaCodigoJuros::cjTaxaMensal: t.SetCodigoMora("3"); break;
      case TRUDaCodigoJuros::cjIsento: t.SetCodigoMora("5"); break;
      case TRUDaCodigoJuros::cjTaxaDiaria: t.SetCodigoMora("2"); break;
      default: break;
    }
  }
  const std::int64_t tipoJuros = t.CodigoMora().empty() ? 5 : StrToIntDef(t.CodigoMora(), 5);
  Json juros = Json::object();
  juros["tipo_juros"] = tipoJuros;
  // Exempt interest, or interest without a date, sends the type alone.
  if (tipoJuros != 5 && !t.DataMoraJuros.isNull()) {
    juros["data_juros"] = data(t.DataMoraJuros);
    // Types 1 and 6 read ValorMoraJuros as money, the others as a rate. With 2.5 the amount is
    // "00000000000000250" and the rate "000000250000".
    if (tipoJuros == 1 || tipoJuros == 6) juros["valor_juros"] = ValorItau17(t.ValorMoraJuros);
    else juros["percentual_juros"] = PercentualItau12(t.ValorMoraJuros);
  }
  j["juros"] = juros;
  Json multa = Json::object();
  // 1 is a fixed amount, 2 a percentage and 3 no fine. PercentualMulta serves both of the first
  // two, and MultaValorFixo says which one it holds.
  multa["tipo_multa"] = t.PercentualMulta.isPositive() ? (t.MultaValorFixo ? 1 : 2) : 3;
  if (!t.DataMulta.isNull()) {
    multa["data_multa"] = data(t.DataMulta);
    if (t.MultaValorFixo) multa["valor_multa"] = ValorItau17(t.PercentualMulta);
    else multa["percentual_multa"] = PercentualItau12(t.PercentualMulta);
  }
  j["multa"] = multa;
  // The list has at least one entry: the first discount goes in whatever its value, the second
  // only when its value is positive.
  Json descontos = Json::array({desconto(t.TipoDesconto, t.DataDesconto, t.ValorDesconto)});
  if (ad.ValorDesconto2.isPositive()) descontos.push_back(desconto(ad.TipoDesconto2, ad.DataDesconto2, ad.ValorDesconto2));
  j["grupo_desconto"] = descontos;
  Json r = Json::object();
  const TTipo_Pagamento tp = ad.TipoPagamento;
  // The enum's number plus one, as text, so the order of TTipo_Pagamento is part of what is sent.
  r["tipo_autorizacao_recebimento"] = std::to_string(static_cast<int>(tp) + 1);
  if (tp == TTipo_Pagamento::tpAceita_Valores_entre_Minimo_Maximo || tp == TTipo_Pagamento::tpSomente_Valor_Minimo) {
    // "V" needs both the minimum and the maximum amount to be positive; otherwise the limits count
    // as percentages. All four limits are sent in both cases.
    r["tipo_valor_percentual_recebimento"] = ad.ValorMinPagamento.isPositive() && ad.ValorMaxPagamento.isPositive() ? "V" : "P";
    r["valor_minimo_recebimento"] = ValorItau17(ad.ValorMinPagamento);
    r["percentual_minimo_recebimento"] = PercentualItau12(ad.PercentualMinPagamento);
    r["valor_maximo_recebimento"] = ValorItau17(ad.ValorMaxPagamento);
    r["percentual_maximo_recebimento"] = PercentualItau12(ad.PercentualMaxPagamento);
  }
  j["recebimento_divergente"] = r;
  return j;
}

// True means the answer was dealt with, not that the title was registered: rejections also return
// true, and callers have to look at the rejection list. False comes only from an exception while
// reading.
bool TRetornoEnvio_Itau::LerRetorno(TRUDaBoletoRetornoWS& r) {
  IniciarRetorno(r);
  try {
    // With no body there is nothing to parse, so the rejection has to come from Msg.
    if (Trim(RetWS).empty()) {
      GarantirRejeicao(r, Msg);
      return true;
    }
    const Json j = LerJson(RetWS);
    const std::string codigo = LerInteiroOuTexto(j, "codigo");
    const std::string mensagem = LerTexto(j, "mensagem");
    // Either field is enough to treat the answer as an error, since a successful one carries
    // neither at the top level.
    if (!codigo.empty() || !mensagem.empty()) {
      r.CodRetorno = codigo;
      r.OriRetorno = mensagem;
      for (const Json& d : LerLista(j, "detalhes")) {
        const Json& m = LerObjeto(d, "mensagem");
        TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
        rej.Campo = LerTexto(m, "campo");
        rej.Mensagem = LerTexto(m, "mensagem");
        rej.Valor = LerInteiroOuTexto(m, "valor");
      }
      // An error without details still stands as a rejection.
      if (r.ListaRejeicao().Count() == 0) {
        TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
        rej.Codigo = codigo;
        rej.Mensagem = mensagem;
      }
      return true;
    }
    // The body shows no error, but Msg may still bring one. The title's fields are read only if
    // the list is still empty after this.
    GarantirRejeicao(r, Msg);
    if (r.ListaRejeicao().Count() > 0) return true;
    TRUDaBoletoDadosRet& d = r.DadosRet;
    TRUDaBoletoTituloRet& t = d.TituloRet;
    const Json& p = LerObjeto(j, "pagador");
    t.Sacado.CNPJCPF = LerInteiroOuTexto(p, "cpf_cnpj_pagador");
    t.Sacado.NomeSacado = LerTexto(p, "nome_razao_social_pagador");
    t.Sacado.Logradouro = LerTexto(p, "logradouro_pagador");
    t.Sacado.Bairro = LerTexto(p, "bairro_pagador");
    t.Sacado.Cidade = LerTexto(p, "cidade_pagador");
    t.Sacado.UF = LerTexto(p, "uf_pagador");
    t.Sacado.CEP = LerInteiroOuTexto(p, "cep_pagador");
    const Json& a = LerObjeto(j, "sacador_avalista");
    t.SacadoAvalista.CNPJCPF = LerInteiroOuTexto(a, "cpf_cnpj_sacador_avalista");
    t.SacadoAvalista.NomeAvalista = LerTexto(a, "nome_razao_social_sacador_avalista");
    d.IDBoleto.CodBarras = LerTexto(j, "codigo_barras");
    d.IDBoleto.LinhaDig = LerTexto(j, "numero_linha_digitavel");
    d.IDBoleto.NossoNum = LerInteiroOuTexto(j, "nosso_numero");
    // The identifiers are kept in both places, IDBoleto and TituloRet, with the same values.
    t.CodBarras = d.IDBoleto.CodBarras;
    t.LinhaDig = d.IDBoleto.LinhaDig;
    t.NossoNumero = d.IDBoleto.NossoNum;
    t.Vencimento = LerData(j, "vencimento_titulo");
    t.Carteira = LerInteiroOuTexto(j, "tipo_carteira_titulo");
    t.SeuNumero = LerTexto(j, "seu_numero");
    t.EspecieDoc = LerTexto(j, "especie");
    t.Mensagem.push_back(LerTexto(j, "local_pagamento"));
    t.DataProcessamento = LerData(j, "data_processamento");
    t.DataDocumento = LerData(j, "data_emissao");
    t.UsoBanco = LerTexto(j, "uso_banco");
    // Amounts with a point, whatever the machine's locale; 0 when not a number.
    auto valor = [&](const char* nome) {
      // Caught here field by field: left to the outer handler, one unreadable amount would turn a
      // registered title into a failed reading.
      try {
        return LerValor(j, nome);
      } catch (const ErroLeituraJson&) {
        return rtl::Decimal();
      }
    };
    t.ValorDocumento = valor("valor_titulo");
    t.ValorDesconto = valor("valor_desconto");
    t.ValorDespesaCobranca = valor("valor_outra_deducao");
    t.ValorMoraJuros = valor("valor_juro_multa");
    t.ValorOutrosCreditos = valor("valor_outro_acrescimo");
    t.ValorPago = valor("valor_total_cobrado");
    t.Informativo.push_back(LerTexto(j, "texto_informacao_cliente_beneficiario"));
    r.MsgRetorno = LerTexto(j, "codigo_mensagem_erro");
    return true;
  } catch (const std::exception&) {
    // Fields read before the exception stay in the structure, so the return value has to be
    // checked before they are used.
    GarantirRejeicao(r, Msg);
    return false;
  }
}

}  // namespace boleto::ws
