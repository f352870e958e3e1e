/*
 * Registers, changes, writes off and queries boletos through Itaú's cash-management API.
 * GerarDados runs DefinirURL first, which validates the assignor's data for operations on existing
 * titles, and then sets the verb and the body, from CorpoInclusao or CorpoAlteracao. For a change,
 * the occurrence on the title selects both the last part of the address and the JSON key, so the
 * two switches must stay in step. Environment matters throughout: it picks the hosts, the name of
 * the token header and the processing stage in the body. The formatting helpers outside the
 * unnamed namespace also serve the older gateway.
 */
#include "boleto/webservice/RUDaBoletoW_Itau_API.h"

#include <utility>

#include "fiscal/util/Criptografia.h"

namespace boleto::ws {
namespace {

// Production has one host for commands and another for queries, while homologation uses a single
// base for both. None ends in a slash, as DefinirURL adds it.
constexpr const char* kProducaoPadrao = "https://api.itau.com.br/cash_management/v2";
constexpr const char* kHomologacaoPadrao = "https://devportal.itau.com.br/sandboxapi/cash_management_ext_v2/v2";
constexpr const char* kConsultaPadrao = "https://secure.api.cloud.itau.com.br/boletoscash/v2";
constexpr const char* kTokenPadrao = "https://sts.itau.com.br/api/oauth/token";
constexpr const char* kTokenHomologacaoPadrao = "https://devportal.itau.com.br/api/jwt";

std::string data(const rtl::Date& d) { return FormatDate(d, "yyyy-mm-dd"); }

// Counts from the first date to the second; callers pass the due date first, so interest starting
// the day after the due date gives 1.
std::int64_t dias(const rtl::Date& de, const rtl::Date& ate) { return DaysBetween(de, ate); }

// Codes for registration only: CorpoAlteracao has its own table, with different values for some of
// the same kinds. Kinds not listed fall to "00", like a title without discount.
std::string codigoDescontoInclusao(TRUDaTipoDesconto t) {
  using D = TRUDaTipoDesconto;
  switch (t) {
    case D::tdValorFixoAteDataInformada: return "01";
    case D::tdPercentualAteDataInformada: return "02";
    case D::tdValorAntecipacaoDiaCorrido: return "03";
    case D::tdValorAntecipacaoDiaUtil: return "91";
    case D::tdPercentualSobreValorNominalDiaCorrido:
    case D::tdPercentualSobreValorNominalDiaUtil: return "90";
    case D::tdCancelamentoDesconto: return "07";
    default: return "00";
  }
}

Json descontoInclusao(TRUDaTipoDesconto tipo, const rtl::Date& d, rtl::Decimal valor) {
  using D = TRUDaTipoDesconto;
  Json j = Json::object();
  j["codigo_tipo_desconto"] = codigoDescontoInclusao(tipo);
  // Without a date the entry holds only the code. With one, the three kinds listed send the value
  // as money and the rest as a rate.
  if (!d.isNull()) {
    j["data_desconto"] = data(d);
    if (tipo == D::tdValorFixoAteDataInformada || tipo == D::tdValorAntecipacaoDiaCorrido || tipo == D::tdValorAntecipacaoDiaUtil)
      j["valor_desconto"] = ValorItau17(valor);
    else
      j["percentual_desconto"] = PercentualItau12(valor);
  }
  return j;
}

// The value key of a discount change, holding the value in the change's text forms.
void valorDescontoAlteracao(Json& j, TRUDaTipoDesconto tipo, rtl::Decimal valor) {
  using D = TRUDaTipoDesconto;
  // A kind outside these two groups adds no key, so the entry then goes without a value.
  if (tipo == D::tdValorFixoAteDataInformada || tipo == D::tdValorAntecipacaoDiaCorrido) j["valor_desconto"] = valor.plain(2);
  else if (tipo == D::tdPercentualAteDataInformada || tipo == D::tdPercentualSobreValorNominalDiaCorrido)
    j["percentual_desconto"] = CincoCasas(valor);
}

}  // namespace

// The comparison ignores case, so "dm" gives "01" as "DM" does. A species that is not in the
// table, an empty one included, becomes "99" and raises no error.
std::string CodigoEspecieItau(const std::string& e) {
  static const std::pair<const char*, const char*> kEspecies[] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"},
                                                                   {"REC", "05"}, {"LC", "09"}, {"DS", "08"}, {"ND", "13"},
                                                                   {"PS", "17"}, {"BP", "18"}};
  for (const auto& [sigla, codigo] : kEspecies)
    if (SameText(e, sigla)) return codigo;
  return "99";
}

// Money as 17 digits with the last two as cents and no separator: 123.45 becomes
// "00000000000012345".
std::string ValorItau17(rtl::Decimal v) { return IntZero(v.scaled(2), 17); }
// The decimal holds four places: the fifth is always 0.
std::string PercentualItau12(rtl::Decimal v) { return IntZero(v.scaled(4) * 10, 12); }
// The rate with five decimals in the plain text that changes use: 2.5 becomes "2.50000", where
// PercentualItau12 gives "000000250000".
std::string CincoCasas(rtl::Decimal v) { return v.plain(4) + "0"; }

// The reverse of the cents form: "12345" becomes 123.45. Text that does not parse gives zero, so a
// caller cannot tell it from a real zero.
rtl::Decimal CentavosItau(const std::string& texto) {
  const auto v = rtl::Decimal::parsePlain(Trim(texto));
  return v ? v->dividedBy(rtl::Decimal::fromInt(100), 4) : rtl::Decimal();
}

TBoletoW_Itau_API::TBoletoW_Itau_API(TBoletoWS& driver) : TBoletoWSREST(driver) {
  PAccept.clear();
  // The token endpoint is chosen once, when the object is built, from the OAuth object's
  // environment.
  OAuth().SetURL(OAuth().Ambiente() == TfscTipoAmbiente::taHomologacao
                     ? Endereco(kEnderecoTokenHomologacao, kTokenHomologacaoPadrao)
                     : Endereco(kEnderecoToken, kTokenPadrao));
  OAuth().Payload = true;
  // The API key travels in every request; it identifies the assignor's application.
  driver.Segredo(Boleto().Cedente().CedenteWS.ClientID);
}

std::string TBoletoW_Itau_API::ObterToken() {
  const TRUDaCedenteWS& c = Boleto().Cedente().CedenteWS;
  // Certificates and proxy are applied before GerarToken because the token request itself goes
  // through them.
  AplicarCertificados();
  AplicarProxy();
  OAuth().SetGrantType("client_credentials");
  OAuth().SetContentType("application/x-www-form-urlencoded");
  // The credentials go in the form body, where Formulario encodes them, so reserved characters in
  // the secret do not split the field.
  OAuth().ParamsOAuth =
      Formulario({{"grant_type", "client_credentials"}, {"client_id", c.ClientID}, {"client_secret", c.ClientSecret}});
  // A failure throws with the communication error in the text; it does not return an empty token.
  if (!OAuth().GerarToken())
    throw ERUDaBoletoWSException(std::string(NomeClasse()) + "Erro ao gerar token de Autenticação: " + OAuth().ErroComunicacao());
  return OAuth().Token();
}

void TBoletoW_Itau_API::Authorization() {
  const std::string token = ObterToken();
  if (token.empty()) throw ERUDaBoletoWSException("Token de autenticação vazio: requisição não enviada");
  // The sandbox expects the token under another header name; the "Bearer" prefix is the same in
  // both environments.
  PAuthorization = std::string(Homologacao() ? "x-sandbox-token" : "Authorization") + ": Bearer " + token;
}

// The digit shared by branch and account wins when it is filled in; the account's own digit is the
// fallback.
std::string TBoletoW_Itau_API::DigitoConta() const {
  const TRUDaCedente& c = Boleto().Cedente();
  return !c.DigitoVerificadorAgenciaConta.empty() ? c.DigitoVerificadorAgenciaConta : c.ContaDigito;
}

// The assignor's identifier in 12 characters: branch in 4, account in 7, digit in 1. Branch "123",
// account "4567" and digit "8" give "012300045678". Only the first character of the digit is used,
// which keeps a longer one from shifting the length.
std::string TBoletoW_Itau_API::Beneficiario() const {
  const TRUDaCedente& c = Boleto().Cedente();
  return PadLeft(c.Agencia(), 4, '0') + PadLeft(c.Conta(), 7, '0') + Copy(DigitoConta(), 1, 1);
}

void TBoletoW_Itau_API::GerarHeader() {
  DefinirTipoConteudo();
  // One field carries three headers, separated by line breaks. The correlation ID is a new GUID on
  // each call, so two requests for the same title can be told apart.
  PKeyUser = "x-itau-apikey: " + Boleto().Cedente().CedenteWS.ClientID + "\r\nx-itau-flowID: 1\r\nx-itau-correlationID: " +
             fiscal::RetornaGUID();
}

void TBoletoW_Itau_API::DefinirURL() {
  const std::string base = Homologacao() ? Endereco(kEnderecoHomologacao, kHomologacaoPadrao) : Endereco(kEnderecoProducao, kProducaoPadrao);
  // Only the queries use this address; registration, changes and write-offs go to the base above.
  const std::string consulta = Homologacao() ? base : Endereco(kEnderecoConsulta, kConsultaPadrao);
  const TOperacao op = Operacao();
  // Operations on existing titles need the assignor's identifier in the address. Registration does
  // not, so it leaves before the checks below.
  if (op != TOperacao::tpAltera && op != TOperacao::tpBaixa && op != TOperacao::tpConsulta && op != TOperacao::tpConsultaDetalhe) {
    PURL = op == TOperacao::tpInclui ? base + "/boletos" : base;
    return;
  }
  const TRUDaCedente& c = Boleto().Cedente();
  const std::string classe = NomeClasse();
  // Checked before Beneficiario is called, because its padding would turn an empty branch or
  // account into zeros and produce an identifier that looks complete.
  if (c.Agencia().empty()) throw ERUDaBoletoWSException(classe + " Obrigatório informar o agenciaBeneficiario. ");
  if (c.Conta().empty()) throw ERUDaBoletoWSException(classe + " Obrigatório informar o contaBeneficiario. ");
  if (DigitoConta().empty())
    throw ERUDaBoletoWSException(classe + " Obrigatório informar o DigitoVerificadorAgenciaContaBeneficiario. ");
  const std::string b = Beneficiario();
  // Both stay empty without a title, which is normal for a list query.
  const std::string n = Titulo ? Titulo->NossoNumero() : std::string();
  const std::string carteira = Titulo ? Titulo->Carteira() : std::string();
  if (op == TOperacao::tpAltera) {
    std::string segmento;
    using T = TRUDaTipoOcorrencia;
    // Several occurrences share a segment because the body says what to do with the item: granting
    // and cancelling a rebate both go to "abatimento". Without a title the registration occurrence
    // stands in, which falls to the default and is refused. A new occurrence needs a case here and
    // in CorpoAlteracao.
    switch (Titulo ? Titulo->OcorrenciaOriginal.Tipo : T::toRemessaRegistrar) {
      case T::toRemessaConcederAbatimento:
      case T::toRemessaCancelarAbatimento: segmento = "abatimento"; break;
      case T::toRemessaConcederDesconto:
      case T::toRemessaAlterarDesconto:
      case T::toRemessaNaoConcederDesconto: segmento = "desconto"; break;
      case T::toRemessaAlterarVencimento: segmento = "data_vencimento"; break;
      case T::toRemessaProtestar:
      case T::toRemessaSustarProtesto:
      case T::toRemessaCancelarInstrucaoProtesto: segmento = "protesto"; break;
      case T::toRemessaAlterarSeuNumero: segmento = "seu_numero"; break;
      case T::toRemessaCobrarJurosMora: segmento = "juros"; break;
      case T::toRemessaAlterarMulta:
      case T::toRemessaDispensarMulta: segmento = "multa"; break;
      case T::toRemessaAlterarPrazoLimiteRecebimento: segmento = "data_limite_pagamento"; break;
      // A PATCH of {} to ".../" would change nothing at the bank.
      default: OperacaoNaoImplementada();
    }
    // The title's key is identifier, portfolio and bank number run together without separators:
    // "012300045678", "109" and "00000123" give "01230004567810900000123". The number is used as
    // the title holds it, without padding.
    PURL = base + "/boletos/" + CodificarURL(b + carteira + n) + "/" + segmento;
  } else if (op == TOperacao::tpBaixa) {
    PURL = base + "/boletos/" + CodificarURL(b + carteira + n) + "/baixa";
  } else {
    std::vector<std::pair<std::string, std::string>> q{{"id_beneficiario", b}};
    const TRUDaBoletoWSFiltroConsulta& f = Config().Filtro;
    // Each optional filter is added only when it has a value, so an unset portfolio does not
    // become a search for portfolio 0.
    if (f.carteira > 0) q.emplace_back("codigo_carteira", std::to_string(f.carteira));
    if (!n.empty()) q.emplace_back("nosso_numero", n);
    if (op == TOperacao::tpConsulta && !f.dataVencimento.DataInicio.isNull())
      q.emplace_back("data_inclusao", data(f.dataVencimento.DataInicio));
    PURL = consulta + "/boletos?" + Formulario(q);
  }
}

void TBoletoW_Itau_API::GerarDados() {
  // The address first: its checks and refusals stop the request before a token is asked for.
  DefinirURL();
  switch (Operacao()) {
    case TOperacao::tpInclui:
      metodoHTTP_ = TMetodoHTTP::htPOST;
      if (Titulo) DadosMsg = EscreverJson(CorpoInclusao());
      break;
    case TOperacao::tpAltera:
      metodoHTTP_ = TMetodoHTTP::htPATCH;
      if (Titulo) DadosMsg = EscreverJson(CorpoAlteracao());
      break;
    case TOperacao::tpBaixa:
      metodoHTTP_ = TMetodoHTTP::htPATCH;
      // A write-off is told entirely by its address, so the PATCH goes without a body, and one
      // left from an earlier operation must not travel with it.
      DadosMsg.clear();
      break;
    case TOperacao::tpConsulta:
    case TOperacao::tpConsultaDetalhe:
      metodoHTTP_ = TMetodoHTTP::htGET;
      DadosMsg.clear();
      break;
    default: OperacaoNaoImplementada();
  }
}

// Reads the title without changing it: codes that have to be derived are kept in local variables.
// The pieces are built from the inside out, and copied into the "data" object at the end, so a
// change made to a piece after it has been assigned would not reach the result.
Json TBoletoW_Itau_API::CorpoInclusao() const {
  const TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  Json d = Json::object();
  d["descricao_instrumento_cobranca"] = "boleto";
  d["tipo_boleto"] = "a vista";
  // A portfolio that is not a number goes as 0 and does not stop the registration.
  d["codigo_carteira"] = StrToIntDef(t.Carteira(), 0);
  d["valor_total_titulo"] = ValorItau17(t.ValorDocumento());
  d["codigo_especie"] = CodigoEspecieItau(t.EspecieDoc);
  d["valor_abatimento"] = ValorItau17(t.ValorAbatimento);
  d["data_emissao"] = data(t.DataDocumento);
  // The flags in this body are the texts "True" and "False", not JSON booleans. Only the type that
  // accepts any amount turns partial payment on.
  d["indicador_pagamento_parcial"] = ad.TipoPagamento == TTipo_Pagamento::tpAceita_Qualquer_Valor ? "True" : "False";
  d["quantidade_maximo_parcial"] = 0;
  d["desconto_expresso"] = "False";
  const TRUDaSacado& s = t.Sacado();
  const std::string doc = Digits(s.CNPJCPF);
  Json tipo = Json::object();
  // More than 11 digits means a company. The type changes the name of the key that holds the
  // document as well as the letter, so the two must be decided together.
  const bool juridica = doc.size() > 11;
  tipo["codigo_tipo_pessoa"] = juridica ? "J" : "F";
  tipo[juridica ? "numero_cadastro_nacional_pessoa_juridica" : "numero_cadastro_pessoa_fisica"] = doc;
  Json pessoa = Json::object();
  pessoa["nome_pessoa"] = s.NomeSacado;
  pessoa["tipo_pessoa"] = tipo;
  Json endereco = Json::object();
  endereco["nome_logradouro"] = s.Logradouro + " " + s.Numero;
  endereco["nome_bairro"] = s.Bairro;
  endereco["nome_cidade"] = s.Cidade;
  endereco["sigla_UF"] = s.UF;
  endereco["numero_CEP"] = s.CEP;
  Json pagador = Json::object();
  pagador["pessoa"] = pessoa;
  pagador["endereco"] = endereco;
  d["pagador"] = pagador;
  Json individual = Json::object();
  individual["numero_nosso_numero"] = t.NossoNumero();
  individual["data_vencimento"] = data(t.Vencimento());
  individual["valor_titulo"] = ValorItau17(t.ValorDocumento());
  individual["texto_uso_beneficiario"] = "0";
  individual["texto_seu_numero"] = t.NossoNumero();
  // The API takes a list of individual titles; this class sends one per request.
  d["dados_individuais_boleto"] = Json::array({individual});

  // A fine needs both a positive value and a date, otherwise the code is "03", no fine. With 2
  // percent and a date, the code is "02" and the rate "000000200000"; with MultaValorFixo the same
  // 2 is money and the code "01".
  const bool comMulta = t.PercentualMulta.isPositive() && !t.DataMulta.isNull();
  const std::string codigoMulta = comMulta ? (t.MultaValorFixo ? "01" : "02") : "03";
  Json multa = Json::object();
  multa["codigo_tipo_multa"] = codigoMulta;
  if (!t.DataMulta.isNull()) {
    if (codigoMulta == "01") multa["valor_multa"] = ValorItau17(t.PercentualMulta);
    else if (codigoMulta == "02") multa["percentual_multa"] = PercentualItau12(t.PercentualMulta);
  }
  multa["quantidade_dias_multa"] = dias(t.Vencimento(), t.DataMulta);
  d["multa"] = multa;

  if (t.ValorMoraJuros.isPositive()) {
    // The title's own code comes first and the enum is used only when it is empty. Unlike the
    // older gateway's body, this one does not write the derived code back to the title.
    std::string codigo = t.CodigoMora();
    if (codigo.empty()) {
      switch (t.CodigoMoraJuros) {
        case TRUDaCodigoJuros::cjValorDia: codigo = "93"; break;
        case TRUDaCodigoJuros::cjTaxaMensal:
        case TRUDaCodigoJuros::cjValorMensal: codigo = "90"; break;
        case TRUDaCodigoJuros::cjIsento: codigo = "00"; break;
        case TRUDaCodigoJuros::cjTaxaDiaria: codigo = "91"; break;
      }
    }
    Json juros = Json::object();
    juros["codigo_tipo_juros"] = codigo;
    juros["quantidade_dias_juros"] = dias(t.Vencimento(), t.DataMoraJuros);
    // "93" reads ValorMoraJuros as money per day, so 1.50 becomes "00000000000000150"; the rate
    // codes send the same field as a percentage. Another code goes without a value.
    if (codigo == "93") juros["valor_juros"] = ValorItau17(t.ValorMoraJuros);
    else if (codigo == "90" || codigo == "91" || codigo == "92") juros["percentual_juros"] = PercentualItau12(t.ValorMoraJuros);
    d["juros"] = juros;
  }

  // The first discount is always present, if only with code "00", while the second needs a
  // positive value.
  Json descontos = Json::array({descontoInclusao(t.TipoDesconto, t.DataDesconto, t.ValorDesconto)});
  if (ad.ValorDesconto2.isPositive()) descontos.push_back(descontoInclusao(ad.TipoDesconto2, ad.DataDesconto2, ad.ValorDesconto2));
  d["desconto"] = descontos;

  Json divergente = Json::object();
  const TTipo_Pagamento tp = ad.TipoPagamento;
  // Built from the enum's position: the first member gives "01". The order of TTipo_Pagamento
  // therefore matters, and the fixed "0" gives two digits only while the number stays below 10.
  divergente["codigo_tipo_autorizacao"] = "0" + std::to_string(static_cast<int>(tp) + 1);
  if (tp != TTipo_Pagamento::tpAceita_Valores_entre_Minimo_Maximo && tp != TTipo_Pagamento::tpSomente_Valor_Minimo)
    divergente["codigo_tipo_recebimento"] = ad.ValorMinPagamento.isPositive() && ad.ValorMaxPagamento.isPositive() ? "V" : "P";
  if (ad.ValorMinPagamento.isPositive()) divergente["valor_minimo"] = ValorItau17(ad.ValorMinPagamento);
  else if (ad.PercentualMinPagamento.isPositive()) divergente["percentual_minimo"] = PercentualItau12(ad.PercentualMinPagamento);
  if (ad.ValorMinPagamento.isPositive()) divergente["valor_maximo"] = ValorItau17(ad.ValorMaxPagamento);
  else if (ad.PercentualMaxPagamento.isPositive()) divergente["percentual_maximo"] = PercentualItau12(ad.PercentualMaxPagamento);
  d["recebimento_divergente"] = divergente;

  if (!t.Instrucao1.empty()) {
    Json instrucoes = Json::array();
    for (const std::string* i : {&t.Instrucao1, &t.Instrucao2, &ad.Instrucao3}) {
      if (i->empty()) continue;
      const std::string s = Trim(*i);
      Json o = Json::object();
      // Same layout as the title's instruction text: "0905" splits into code "09" and days "05".
      // When the text has only the code, the days go as an empty text.
      o["codigo_instrucao_cobranca"] = Copy(s, 1, 2);
      o["quantidade_dias_apos_vencimento"] = Copy(s, 3, 2);
      instrucoes.push_back(o);
    }
    d["instrucao_cobranca"] = instrucoes;
  }
  // The protest and negative-listing blocks are left out when their day count is zero; they are
  // never sent as "False".
  if (t.DiasDeProtesto() > 0) {
    Json p = Json::object();
    p["protesto"] = "True";
    p["quantidade_dias_protesto"] = t.DiasDeProtesto();
    d["protesto"] = p;
  }
  if (t.DiasDeNegativacao() > 0) {
    Json n = Json::object();
    n["negativacao"] = "True";
    n["quantidade_dias_negativacao"] = t.DiasDeNegativacao();
    d["negativacao"] = n;
  }
  Json beneficiario = Json::object();
  beneficiario["id_beneficiario"] = Beneficiario();
  Json dados = Json::object();
  // The stage follows the environment: homologation asks only for validation, production for the
  // registration to take effect.
  dados["etapa_processo_boleto"] = Homologacao() ? "validacao" : "efetivacao";
  dados["codigo_canal_operacao"] = "API";
  dados["beneficiario"] = beneficiario;
  dados["dado_boleto"] = d;
  Json j = Json::object();
  j["data"] = dados;
  return j;
}

// Builds a body holding just the item being changed, under the key that matches the segment chosen
// in DefinirURL. Missing data throws in several cases, which stops the request before it is sent.
// Amounts and rates mostly use plain text with a decimal point here, not the zero-padded forms of
// registration.
Json TBoletoW_Itau_API::CorpoAlteracao() const {
  const TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  Json j = Json::object();
  using T = TRUDaTipoOcorrencia;
  using D = TRUDaTipoDesconto;
  const T oc = t.OcorrenciaOriginal.Tipo;
  switch (oc) {
    case T::toRemessaConcederAbatimento:
      if (t.ValorAbatimento.isPositive()) j["valor_abatimento"] = Numero(t.ValorAbatimento);
      break;
    case T::toRemessaCancelarAbatimento: j["valor_abatimento"] = "0"; break;
    case T::toRemessaConcederDesconto:
    case T::toRemessaAlterarDesconto:
    case T::toRemessaNaoConcederDesconto: {
      Json d = Json::object();
      if (oc == T::toRemessaNaoConcederDesconto) {
        d["codigo_tipo_desconto"] = "00";
      } else {
        // Granting or altering a discount needs a positive value; refusing one, handled above,
        // does not look at the value.
        if (!t.ValorDesconto.isPositive()) throw ERUDaBoletoException("Valor do desconto é obrigatório\r\n");
        switch (t.TipoDesconto) {
          case D::tdNaoConcederDesconto: d["codigo_tipo_desconto"] = "00"; break;
          case D::tdValorFixoAteDataInformada: d["codigo_tipo_desconto"] = "1"; break;
          case D::tdPercentualAteDataInformada: d["codigo_tipo_desconto"] = "2"; break;
          case D::tdValorAntecipacaoDiaCorrido: d["codigo_tipo_desconto"] = "91"; break;
          case D::tdPercentualSobreValorNominalDiaCorrido: d["codigo_tipo_desconto"] = "90"; break;
          // Kinds without a code in this table are refused, even though registration accepts some
          // of them.
          default: throw ERUDaBoletoException("TipoDesconto não é válido para este banco\r\n");
        }
        if (t.TipoDesconto != D::tdNaoConcederDesconto) {
          Json lista = Json::array();
          auto diasAte = [&](const rtl::Date& data) {
            const std::int64_t n = DaysBetween(data, t.Vencimento());
            // The sign is dropped, so the count is the distance between discount date and due
            // date: the 5th against the 15th gives 10. The parameter hides the data() function
            // inside this lambda.
            return n < 0 ? -n : n;
          };
          if (!t.DataDesconto.isNull()) {
            Json e = Json::object();
            // For the first discount the day count goes only with the two kinds that hold until a
            // given date; the anticipation kinds are sent with the value alone.
            if (t.TipoDesconto == D::tdValorFixoAteDataInformada || t.TipoDesconto == D::tdPercentualAteDataInformada)
              e["quantidade_dias_desconto"] = diasAte(t.DataDesconto);
            valorDescontoAlteracao(e, t.TipoDesconto, t.ValorDesconto);
            lista.push_back(e);
          }
          const std::tuple<rtl::Date, rtl::Decimal, D> outros[] = {{ad.DataDesconto2, ad.ValorDesconto2, ad.TipoDesconto2},
                                                                    {ad.DataDesconto3, ad.ValorDesconto3, ad.TipoDesconto3}};
          for (const auto& [dataD, valor, tipo] : outros) {
            // The second and third discounts are independent: each enters if it has a date, so a
            // third one can go without a second. A value that is not positive leaves the entry
            // with its days only.
            if (dataD.isNull()) continue;
            Json e = Json::object();
            e["quantidade_dias_desconto"] = diasAte(dataD);
            if (valor.isPositive()) valorDescontoAlteracao(e, tipo, valor);
            lista.push_back(e);
          }
          d["descontos"] = lista;
        }
      }
      j["desconto"] = d;
      break;
    }
    case T::toRemessaAlterarVencimento: j["data_vencimento"] = data(t.Vencimento()); break;
    case T::toRemessaProtestar: {
      // The API is told the number of days, so a protest without a positive count is refused here.
      if (t.DiasDeProtesto() <= 0) throw ERUDaBoletoException("DiasDeProtesto obrigatório !");
      Json p = Json::object();
      p["codigo_tipo_protesto"] = 1;
      p["quantidade_dias_protesto"] = t.DiasDeProtesto();
      j["protesto"] = p;
      break;
    }
    // Suspending a protest and cancelling its instruction share the "protesto" segment with the
    // request for one; only this code separates them, and no day count goes along.
    case T::toRemessaSustarProtesto: j["protesto"] = Json{{"codigo_tipo_protesto", 4}}; break;
    case T::toRemessaCancelarInstrucaoProtesto: j["protesto"] = Json{{"codigo_tipo_protesto", 9}}; break;
    case T::toRemessaAlterarSeuNumero:
      if (t.SeuNumero.empty())
        throw ERUDaBoletoException(
            "Seu número é a identificação do boleto que poderá \r\n ter letras e números e OBRIGATÓRIAMENTE 10 posições\r\n");
      // Shorter numbers get zeros on the left up to 10 places: "ABC123" becomes "0000ABC123".
      j["texto_seu_numero"] = PadLeft(t.SeuNumero, 10, '0');
      break;
    case T::toRemessaCobrarJurosMora:
      if (t.ValorMoraJuros.isPositive()) {
        std::string codigo = t.CodigoMora();
        // A code on the title is used as it is. Only when it is empty is the enum consulted, and
        // then just the daily amount and the monthly rate are accepted.
        if (codigo.empty()) {
          if (t.CodigoMoraJuros == TRUDaCodigoJuros::cjValorDia) codigo = "93";
          else if (t.CodigoMoraJuros == TRUDaCodigoJuros::cjTaxaMensal) codigo = "90";
          else throw ERUDaBoletoException("CodigoMoraJuros permitido somente \r\n cjValorDia ou cjTaxaMensal !\r\n");
        }
        Json m = Json::object();
        m["codigo_tipo_juros"] = codigo;
        m["quantidade_dias_juros"] = dias(t.Vencimento(), t.DataMoraJuros);
        // Money with two decimals or a rate with five, both as text: 1.5 becomes "1.50" under "93"
        // and "1.50000" under "90".
        if (codigo == "93") m["valor_juros"] = t.ValorMoraJuros.plain(2);
        else if (codigo == "90") m["percentual_juros"] = CincoCasas(t.ValorMoraJuros);
        j["juros"] = m;
      }
      break;
    case T::toRemessaAlterarMulta: {
      // Unlike registration, which falls back to "no fine", a change without a value or a date is
      // refused. Removing the fine is a separate occurrence.
      if (!t.PercentualMulta.isPositive() || t.DataMulta.isNull())
        throw ERUDaBoletoException("A propriedade do titulo DataMulta ou PercentualMulta não foi informada ! \r\n");
      Json m = Json::object();
      m["codigo_tipo_multa"] = t.MultaValorFixo ? "01" : "02";
      // PercentualMulta is money or a rate according to MultaValorFixo: 10 becomes "10.00" under
      // "01" and "10.00000" under "02".
      if (t.MultaValorFixo) m["valor_multa"] = t.PercentualMulta.plain(2);
      else m["percentual_multa"] = CincoCasas(t.PercentualMulta);
      m["quantidade_dias_multa"] = dias(t.Vencimento(), t.DataMulta);
      j["multa"] = m;
      break;
    }
    // Waiving the fine needs no value or date, only the code that registration also uses for a
    // title without one.
    case T::toRemessaDispensarMulta: j["multa"] = Json{{"codigo_tipo_multa", "03"}}; break;
    case T::toRemessaAlterarPrazoLimiteRecebimento:
      if (!ad.DataLimitePagto.isNull()) j["data_limite_pagamento"] = data(ad.DataLimitePagto);
      break;
    // DefinirURL refuses the same occurrences earlier; this keeps an unsupported one from
    // producing an empty body if the two switches drift apart.
    default: OperacaoNaoImplementada();
  }
  return j;
}

}  // namespace boleto::ws
