/*
 * Builds Santander's REST requests: the OAuth token form, the headers, the address and the JSON
 * bodies. GerarDados maps the operation to a verb and a body, then calls DefinirURL. Registration,
 * change and write-off share one address, so the verb and the body's fields tell them apart, while
 * the detail query puts everything in the address. Registration sends the whole title; a change
 * sends the identification plus the fields its occurrence touches. Combinations the bank does not
 * take are refused with an exception while the body is being built.
 */
#include "boleto/webservice/RUDaBoletoW_Santander_API.h"

namespace boleto::ws {
namespace {

constexpr const char* kProducaoPadrao = "https://trust-open.api.santander.com.br/collection_bill_management/v2";
constexpr const char* kHomologacaoPadrao = "https://trust-sandbox.api.santander.com.br/collection_bill_management/v2";
constexpr const char* kTokenPadrao = "https://trust-open.api.santander.com.br/auth/oauth/v2/token";
constexpr const char* kTokenHomologacaoPadrao = "https://trust-sandbox.api.santander.com.br/auth/oauth/v2/token";

// Amounts and rates go as text with two decimals: 150.5 is "150.50", and a default-constructed
// value is the zero that cancels or waives something.
std::string valor(rtl::Decimal v) { return v.plain(2); }
std::string data(const rtl::Date& d) { return FormatDate(d, "yyyy-mm-dd"); }

// Throws for a discount type without a counterpart at the bank, so calling it is also the
// validation.
std::string tipoDesconto(TRUDaTipoDesconto t) {
  using D = TRUDaTipoDesconto;
  switch (t) {
    case D::tdNaoConcederDesconto: return "ISENTO";
    case D::tdValorFixoAteDataInformada: return "VALOR_DATA_FIXA";
    case D::tdValorAntecipacaoDiaCorrido: return "VALOR_DIA_CORRIDO";
    case D::tdValorAntecipacaoDiaUtil: return "VALOR_DIA_UTIL ";
    default: throw ERUDaBoletoException("Modalidade de desconto não permitida");
  }
}

// Registration states one type for the whole discount and passes comTipo as false; an instruction
// states the type in each entry.
Json entrada(const std::string& tipo, const std::string& v, const rtl::Date& d, bool comTipo) {
  Json e = Json::object();
  if (comTipo) e["type"] = tipo;
  e["value"] = v;
  e["limitDate"] = data(d);
  return e;
}

// More than 11 digits is a CNPJ; anything shorter, even an empty document, counts as a CPF.
std::string tipoDocumento(const std::string& doc) { return Digits(doc).size() > 11 ? "CNPJ" : "CPF"; }

}  // namespace

// Left padding restores lost leading zeros and guarantees the eight characters both cuts need:
// "1310100" gives "01310-100".
std::string CEPSantander(const std::string& cep) {
  const std::string d = PadLeft(Digits(cep), 8, '0');
  return d.substr(0, 5) + "-" + d.substr(5, 3);
}

TBoletoW_Santander_API::TBoletoW_Santander_API(TBoletoWS& driver) : TBoletoWSREST(driver) {
  PAccept.clear();
  // The token endpoint is chosen here from the environment OAuth holds at construction, separately
  // from the API base, which DefinirURL works out from Config on each call.
  OAuth().SetURL(OAuth().Ambiente() == TfscTipoAmbiente::taHomologacao
                     ? Endereco(kEnderecoTokenHomologacao, kTokenHomologacaoPadrao)
                     : Endereco(kEnderecoToken, kTokenPadrao));
  OAuth().Payload = true;
  driver.Segredo(Boleto().Cedente().CedenteWS.ClientID);
  driver.Segredo(Boleto().Cedente().CedenteWS.KeyUser);
}

std::string TBoletoW_Santander_API::ObterToken() {
  OAuth().Payload = true;
  const std::string token = TBoletoWSREST::ObterToken();
  // Only the label is logged; keep the token itself out of this line.
  driver_.DoLog("Token Gerado: ");
  return token;
}

void TBoletoW_Santander_API::DefinirParametrosOAuth() {
  const TRUDaCedenteWS& c = Boleto().Cedente().CedenteWS;
  // Client credentials grant: the identifier and the secret travel in the form body.
  ParamsOAuth = Formulario({{"grant_type", "client_credentials"}, {"client_id", c.ClientID}, {"client_secret", c.ClientSecret}});
}

void TBoletoW_Santander_API::GerarHeader() {
  // This assignment replaces the whole header list, so anything added to it earlier is lost.
  PHeaders = {"Accept-Encoding: gzip, deflate, compress"};
  DefinirTipoConteudo();
  if (Titulo) PIdentificador = "X-Application-Key: " + Boleto().Cedente().CedenteWS.ClientID;
}

void TBoletoW_Santander_API::DefinirURL() {
  const std::string base = Config().Ambiente == TfscTipoAmbiente::taProducao ? Endereco(kEnderecoProducao, kProducaoPadrao)
                                                                             : Endereco(kEnderecoHomologacao, kHomologacaoPadrao);
  switch (Operacao()) {
    case TOperacao::tpInclui:
    case TOperacao::tpAltera:
    case TOperacao::tpBaixa:
      // KeyUser is the workspace identifier here and is encoded because it becomes a path segment.
      PURL = base + "/workspaces/" + CodificarURL(Boleto().Cedente().CedenteWS.KeyUser) + "/bank_slips";
      break;
    case TOperacao::tpConsultaDetalhe: {
      const TRUDaIndicadorSituacaoBoleto s = Config().Filtro.indicadorSituacao;
      // Without the kind of data to read the bank has nothing to answer.
      if (s == TRUDaIndicadorSituacaoBoleto::isbNenhum)
        throw ERUDaBoletoWSException(std::string(NomeClasse()) +
                                     " Obrigatório informar o indicadorSituacao (aberto ou baixado) da consulta. ");
      const std::string titulo = Titulo ? Titulo->NossoNumero() : std::string();
      // Agreement and bank number form one key joined by a point: agreement "123" and number "456"
      // for open titles give /bills/123.456?tipoConsulta=bankslip. With isbNenhum refused above,
      // every status other than open asks for the settlement data.
      PURL = base + "/bills/" + CodificarURL(Boleto().Cedente().Convenio + "." + titulo) + "?tipoConsulta=" +
             (s == TRUDaIndicadorSituacaoBoleto::isbAberto ? "bankslip" : "settlement");
      break;
    }
    default: PURL = base;
  }
}

// Without a title no body is built and the method returns before DefinirURL.
void TBoletoW_Santander_API::GerarDados() {
  if (!Titulo) {
    if (Operacao() == TOperacao::tpConsulta) NaoImplementado("LerListaRetorno");
    return;
  }
  switch (Operacao()) {
    case TOperacao::tpInclui:
      metodoHTTP_ = TMetodoHTTP::htPOST;
      DadosMsg = EscreverJson(CorpoInclusao());
      break;
    case TOperacao::tpAltera:
      metodoHTTP_ = TMetodoHTTP::htPATCH;
      DadosMsg = EscreverJson(CorpoInstrucao());
      break;
    // A write-off is a PATCH on the same address as a change; the operation field makes it a
    // write-off.
    case TOperacao::tpBaixa: {
      metodoHTTP_ = TMetodoHTTP::htPATCH;
      Json j = Json::object();
      j["covenantCode"] = Boleto().Cedente().Convenio;
      j["bankNumber"] = Titulo->NossoNumero();
      j["operation"] = "BAIXAR";
      DadosMsg = EscreverJson(j);
      break;
    }
    case TOperacao::tpConsultaDetalhe:
      metodoHTTP_ = TMetodoHTTP::htGET;
      // The query is complete in its address, so text left in DadosMsg must not go with it.
      DadosMsg.clear();
      break;
    default:
      throw ERUDaBoletoWSException("TRUDaTitulo" + std::string("Operação ") + OperacaoToString(Operacao()) +
                                   " nao Implementado para este Banco");
  }
  DefinirURL();
}

// Needs a title. The fine and interest checks come before any field is written, so a title refused
// there yields no partial body.
Json TBoletoW_Santander_API::CorpoInclusao() const {
  const TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  const TRUDaCedente& c = Boleto().Cedente();
  const bool producao = Config().Ambiente == TfscTipoAmbiente::taProducao;
  if (t.PercentualMulta.isPositive() && t.MultaValorFixo) throw ERUDaBoletoException("Permitido multa apenas como percentual!");
  // The kind of interest matters only for a title that charges interest.
  if (t.ValorMoraJuros.isPositive() && t.CodigoMoraJuros != TRUDaCodigoJuros::cjTaxaMensal &&
      t.CodigoMoraJuros != TRUDaCodigoJuros::cjIsento)
    throw ERUDaBoletoException("Permitido apenas taxa mensal de juros");
  // One reading of the clock serves both nsuDate and issueDate, so they cannot fall on different
  // days; the title's own document date is not sent.
  const std::string hoje = data(Boleto().Agora().date);
  Json j = Json::object();
  // Outside production the code is prefixed to match the TESTE environment: number "123" becomes
  // "TST123".
  j["nsuCode"] = (producao ? "" : "TST") + t.NossoNumero();
  j["environment"] = producao ? "PRODUCAO" : "TESTE";
  j["nsuDate"] = hoje;
  j["covenantCode"] = c.Convenio;
  j["bankNumber"] = t.NossoNumero();
  j["clientNumber"] = t.NumeroDocumento;
  j["dueDate"] = data(t.Vencimento());
  j["issueDate"] = hoje;
  j["nominalValue"] = valor(t.ValorDocumento());
  const TRUDaSacado& s = t.Sacado();
  Json p = Json::object();
  p["name"] = Copy(s.NomeSacado, 1, 40);
  p["documentType"] = tipoDocumento(s.CNPJCPF);
  p["documentNumber"] = Digits(s.CNPJCPF);
  // Trimming follows the cut, because the cut may end on the space before the number, and an empty
  // number leaves that space at the end.
  p["address"] = Trim(Copy(s.Logradouro + " " + s.Numero, 1, 40));
  p["neighborhood"] = Copy(s.Bairro, 1, 30);
  p["city"] = Copy(s.Cidade, 1, 20);
  p["state"] = s.UF;
  p["zipCode"] = CEPSantander(s.CEP);
  j["payer"] = p;
  const TRUDaSacadoAvalista& a = s.SacadoAvalista();
  if (!Digits(a.CNPJCPF).empty()) {
    Json b = Json::object();
    b["name"] = a.NomeAvalista;
    b["documentType"] = tipoDocumento(a.CNPJCPF);
    b["documentNumber"] = Digits(a.CNPJCPF);
    j["beneficiary"] = b;
  }
  const std::string e = UpperCase(t.EspecieDoc);
  // Species outside these four are still accepted, as OUTROS.
  j["documentKind"] = e == "DM" ? "DUPLICATA_MERCANTIL" : e == "NP" ? "NOTA_PROMISSORIA" : e == "NS" ? "DUPLICATA_SERVICO"
                      : e == "REC"                                                              ? "RECIBO"
                                                                                                : "OUTROS";
  Json d = Json::object();
  // The type of the first discount speaks for all three entries. The object is sent even without
  // entries, since its type is what says ISENTO.
  d["type"] = tipoDesconto(t.TipoDesconto);
  // The first entry depends on its date, the second and third on a positive value.
  if (!t.DataDesconto.isNull()) d["discountOne"] = entrada({}, valor(t.ValorDesconto), t.DataDesconto, false);
  if (ad.ValorDesconto2.isPositive()) d["discountTwo"] = entrada({}, valor(ad.ValorDesconto2), ad.DataDesconto2, false);
  if (ad.ValorDesconto3.isPositive()) d["discountThree"] = entrada({}, valor(ad.ValorDesconto3), ad.DataDesconto3, false);
  j["discount"] = d;
  if (t.PercentualMulta.isPositive()) {
    j["finePercentage"] = valor(t.PercentualMulta);
    // The fine's start is sent as a distance in days with the sign dropped: due on 10 March with a
    // fine from 11 March gives "1". No fine date gives "0".
    const std::int64_t dias = t.DataMulta.isNull() ? 0 : DaysBetween(t.Vencimento(), t.DataMulta);
    j["fineQuantityDays"] = std::to_string(dias < 0 ? -dias : dias);
  } else {
    j["finePercentage"] = "0";
    j["fineQuantityDays"] = "0";
  }
  // Sent in every registration, as "0.00" when there is no interest; the check at the top ensures
  // that a positive value is a monthly rate.
  j["interestPercentage"] = valor(t.ValorMoraJuros);
  if (t.ValorAbatimento.isPositive()) j["deductionValue"] = valor(t.ValorAbatimento);
  // Zero days means no protest, which has to be stated as a type of its own, without a day count.
  if (t.DiasDeProtesto() != 0) {
    j["protestType"] = t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diCorridos ? "DIAS_CORRIDOS" : "DIAS_UTEIS";
    j["protestQuantityDays"] = std::to_string(t.DiasDeProtesto());
  } else {
    j["protestType"] = "SEM_PROTESTO";
  }
  j["paymentType"] = "REGISTRO";
  if (c.PIX.TipoChavePIX != TRUDaPIXTipoChave::tchNenhuma) {
    Json k = Json::object();
    switch (c.PIX.TipoChavePIX) {
      case TRUDaPIXTipoChave::tchEmail: k["type"] = "EMAIL"; break;
      case TRUDaPIXTipoChave::tchCPF: k["type"] = "CPF"; break;
      case TRUDaPIXTipoChave::tchCNPJ: k["type"] = "CNPJ"; break;
      case TRUDaPIXTipoChave::tchCelular: k["type"] = "CELULAR"; break;
      // Any remaining kind of key is declared as EVP, the random Pix key.
      default: k["type"] = "EVP";
    }
    k["dictKey"] = c.PIX.Chave;
    j["key"] = k;
  }
  const std::string& txId = Titulo->QrCode().txId;
  if (!txId.empty()) j["txId"] = txId;
  Json m = Json::array();
  for (const auto& l : t.Mensagem) m.push_back(l);
  j["messages"] = m;
  return j;
}

// Each occurrence adds its own fields to the two that identify the title. Granting a rebate of 10
// adds deductionValue "10.00", and cancelling it sends the same field as "0.00".
Json TBoletoW_Santander_API::CorpoInstrucao() const {
  const TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  Json j = Json::object();
  j["covenantCode"] = Boleto().Cedente().Convenio;
  j["bankNumber"] = t.NossoNumero();
  using T = TRUDaTipoOcorrencia;
  const T oc = t.OcorrenciaOriginal.Tipo;
  switch (oc) {
    case T::toRemessaConcederAbatimento: j["deductionValue"] = valor(t.ValorAbatimento); break;
    case T::toRemessaCancelarAbatimento: j["deductionValue"] = valor({}); break;
    case T::toRemessaConcederDesconto:
    case T::toRemessaAlterarDesconto:
    case T::toRemessaNaoConcederDesconto: {
      const bool isento = oc == T::toRemessaNaoConcederDesconto;
      // The three discounts are lined up with their JSON keys so that one rule serves them all.
      const std::tuple<const char*, TRUDaTipoDesconto, rtl::Decimal, rtl::Date> entradas[] = {
          {"discountOne", t.TipoDesconto, t.ValorDesconto, t.DataDesconto},
          {"discountTwo", ad.TipoDesconto2, ad.ValorDesconto2, ad.DataDesconto2},
          {"discountThree", ad.TipoDesconto3, ad.ValorDesconto3, ad.DataDesconto3}};
      // Every type is mapped first: one the bank does not take refuses the instruction.
      std::string tipos[3], valores[3];
      for (int i = 0; i < 3; ++i) {
        const auto& [chave, tipo, v, d] = entradas[i];
        // The mapping also runs for a discount without a date, so an unsupported type in an unused
        // slot still refuses the instruction. Withdrawing the discount skips the mapping.
        tipos[i] = isento ? "ISENTO" : tipoDesconto(tipo);
        valores[i] = isento || tipo == TRUDaTipoDesconto::tdNaoConcederDesconto ? "0.00" : valor(v);
      }
      for (int i = 0; i < 3; ++i) {
        const auto& [chave, tipo, v, d] = entradas[i];
        // The date decides which entries are sent; a slot without one is left out, even when the
        // discount is being withdrawn.
        if (!d.isNull()) j[chave] = entrada(tipos[i], valores[i], d, true);
      }
      break;
    }
    case T::toRemessaAlterarVencimento: j["dueDate"] = data(t.Vencimento()); break;
    case T::toRemessaProtestar: j["operation"] = "PROTESTAR"; break;
    case T::toRemessaSustarProtesto: j["operation"] = "BAIXAR"; break;
    case T::toRemessaCancelarInstrucaoProtesto: j["operation"] = "CANCELAR_PROTESTO"; break;
    case T::toRemessaDispensarJuros: j["interestPercentage"] = valor({}); break;
    case T::toRemessaAlterarSeuNumero: j["clientNumber"] = t.NumeroDocumento; break;
    case T::toRemessaAlterarNumeroDiasProtesto: j["protestQuatilyDays"] = std::to_string(t.DiasDeProtesto()); break;
    case T::toRemessaAlterarMulta:
      if (t.PercentualMulta.isPositive()) {
        // The same rule as at registration: a fine given as a fixed amount is refused.
        if (t.MultaValorFixo) throw ERUDaBoletoException("Permitido multa apenas como percentual!");
        j["finePercentage"] = valor(t.PercentualMulta);
        j["FineDate"] = data(t.DataMulta);
      }
      break;
    // Waiving the fine sends a zero rate in the field that would otherwise set it.
    case T::toRemessaDispensarMulta: j["finePercentage"] = valor({}); break;
    // The agreement and the number alone would change nothing at the bank.
    default: OperacaoNaoImplementada();
  }
  return j;
}

}  // namespace boleto::ws
