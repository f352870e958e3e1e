/*
 * Builds the requests for Sicredi's partner collection API: registration, changes, write-off and
 * queries, authorized by an OAuth token. GerarDados chooses the method and body and then has
 * DefinirURL work out the address, while GerarHeader identifies the branch and assignor. A change
 * is described in two places that must agree: CorpoAlteracao writes the fields and DefinirURL
 * picks the matching endpoint, both from the title's OcorrenciaOriginal. DescontoValido is the
 * shared test for which of the three discounts take part in registrations and changes.
 */
#include "boleto/webservice/RUDaBoletoW_Sicredi_APIV2.h"

namespace boleto::ws {
namespace {

// Defaults handed to Endereco along with the name of the matching setting. The test addresses
// differ from the production ones by the "/sb" segment right after the host.
constexpr const char* kProducaoPadrao = "https://api-parceiro.sicredi.com.br/cobranca/boleto/v1";
constexpr const char* kHomologacaoPadrao = "https://api-parceiro.sicredi.com.br/sb/cobranca/boleto/v1";
constexpr const char* kTokenPadrao = "https://api-parceiro.sicredi.com.br/auth/openapi/token";
constexpr const char* kTokenHomologacaoPadrao = "https://api-parceiro.sicredi.com.br/sb/auth/openapi/token";

// Exact lookup of the API's name for a document kind: "NP" gives NOTA_PROMISSORIA. A kind outside
// the table is registered as DUPLICATA_MERCANTIL_INDICACAO and raises no error.
std::string especie(const std::string& e) {
  static const std::pair<const char*, const char*> kEspecies[] = {
      {"DMI", "DUPLICATA_MERCANTIL_INDICACAO"}, {"DR", "DUPLICATA_RURAL"},  {"NP", "NOTA_PROMISSORIA"},
      {"NR", "NOTA_PROMISSORIA_RURAL"},         {"NS", "NOTA_SEGUROS"},     {"RC", "RECIBO"},
      {"LC", "LETRA_CAMBIO"},                   {"ND", "NOTA_DEBITO"},      {"DSI", "DUPLICATA_SERVICO_INDICACAO"},
      {"OS", "OUTROS"},                         {"O", "BOLETO_PROPOSTA"},   {"P", "CARTAO_CREDITO"}};
  for (const auto& [sigla, nome] : kEspecies)
    if (e == sigla) return nome;
  return "DUPLICATA_MERCANTIL_INDICACAO";
}

// Punctuation is stripped before counting, so "123.456.789-09" has 11 digits and is a natural
// person. Any other count, zero included, is taken as a company.
std::string tipoPessoa(const std::string& doc) { return Digits(doc).size() == 11 ? "PESSOA_FISICA" : "PESSOA_JURIDICA"; }

// Keeps the first maximo lines and cuts each to 80. With a limit of 4, a list of six sends lines
// one to four and drops the rest without an error.
Json linhas(const std::vector<std::string>& l, std::size_t maximo) {
  Json a = Json::array();
  for (std::size_t i = 0; i < l.size() && i < maximo; ++i) a.push_back(Copy(l[i], 1, 80));
  return a;
}

}  // namespace

TBoletoW_Sicredi_APIV2::TBoletoW_Sicredi_APIV2(TBoletoWS& driver) : TBoletoWSREST(driver) {
  PAccept = "application/json";
  // The token address is settled here, from OAuth's own environment. No other method of this class
  // sets it, so that environment must already be right when the object is built.
  OAuth().SetURL(OAuth().Ambiente() == TfscTipoAmbiente::taHomologacao
                     ? Endereco(kEnderecoTokenHomologacao, kTokenHomologacaoPadrao)
                     : Endereco(kEnderecoToken, kTokenPadrao));
  OAuth().Payload = true;
  // KeyUser travels as the x-api-key header in both the token call and the bank requests, so the
  // driver is told that it is a secret.
  driver.Segredo(Boleto().Cedente().CedenteWS.KeyUser);
}

void TBoletoW_Sicredi_APIV2::DefinirTipoConteudo() {
  // Only the list query is declared as form data; the detail query, also a GET, keeps the JSON
  // type.
  PContentType = Operacao() == TOperacao::tpConsulta ? "application/x-www-form-urlencoded" : "application/json";
}

std::string TBoletoW_Sicredi_APIV2::ObterToken() {
  // The parameters are added again on each call, so the old ones are cleared first; otherwise a
  // second token request could carry context and x-api-key twice.
  OAuth().ClearHeaderParams();
  OAuth().SetContentType("application/x-www-form-urlencoded");
  OAuth().Payload = true;
  // No authorization header is wanted for the token call: the credentials go in the parameters
  // that DefinirParametrosOAuth writes.
  OAuth().AuthorizationType = TpAuthorizationType::atNoAuth;
  OAuth().AddHeaderParam("context", "COBRANCA");
  OAuth().AddHeaderParam("x-api-key", Boleto().Cedente().CedenteWS.KeyUser);
  return TBoletoWSREST::ObterToken();
}

// This is OAuth's password grant: ClientID and ClientSecret are sent as username and password, not
// as client_id and client_secret.
void TBoletoW_Sicredi_APIV2::DefinirParametrosOAuth() {
  const TRUDaCedenteWS& c = Boleto().Cedente().CedenteWS;
  // Encoded: an "&" or "=" in the password cannot change the request.
  ParamsOAuth = Formulario({{"username", c.ClientID}, {"password", c.ClientSecret}, {"scope", c.Scope}, {"grant_type", "password"}});
}

void TBoletoW_Sicredi_APIV2::GerarHeader() {
  const TRUDaCedente& c = Boleto().Cedente();
  // Starts from an empty list so that headers from an earlier operation, such as
  // codigoBeneficiario, do not carry over into this one.
  PHeaders.clear();
  DefinirTipoConteudo();
  PKeyUser = "x-api-key: " + c.CedenteWS.KeyUser;
  PHeaders.push_back("posto: " + Digits(c.AgenciaDigito));
  PHeaders.push_back("cooperativa: " + Digits(c.Agencia()));
  // Changes and write-offs have the assignor's code in neither address nor body, so it goes in a
  // header. Registration puts it in the body and the queries in the query string.
  if (Operacao() == TOperacao::tpAltera || Operacao() == TOperacao::tpBaixa)
    PHeaders.push_back("codigoBeneficiario: " + c.CodigoCedente);
}

std::string TBoletoW_Sicredi_APIV2::NossoNumero() const {
  return Titulo ? Digits(Boleto().Banco().BancoClass().MontarCampoNossoNumero(*Titulo)) : std::string();
}

// Always throws. CorpoAlteracao relies on this: the code after its call for an unsupported
// occurrence assumes one of the supported cases.
void TBoletoW_Sicredi_APIV2::AlteracaoNaoAtendida(const std::string& onde) const {
  throw ERUDaBoletoWSException(std::string(NomeClasse()) + "Operação " + onde + " nao Implementado para este Banco");
}

void TBoletoW_Sicredi_APIV2::DefinirURL() {
  const std::string base = Config().Ambiente == TfscTipoAmbiente::taProducao ? Endereco(kEnderecoProducao, kProducaoPadrao)
                                                                             : Endereco(kEnderecoHomologacao, kHomologacaoPadrao);
  // Encoded by hand because it becomes a path segment. The detail query passes the plain number
  // instead, as Formulario does its own encoding and would otherwise encode it twice.
  const std::string n = CodificarURL(NossoNumero());
  const std::string& codigo = Boleto().Cedente().CodigoCedente;
  const std::string classe = NomeClasse();
  switch (Operacao()) {
    case TOperacao::tpInclui: PURL = base + "/boletos"; break;
    case TOperacao::tpAltera: {
      using T = TRUDaTipoOcorrencia;
      using C = TRUDaComplementoOcorrenciaOutrosDados;
      // Without a title the type becomes toRemessaRegistrar, which no branch accepts, so it ends
      // in the exception below. The branch that reads Titulo-> is therefore reached only with a
      // title.
      const T tipo = Titulo ? Titulo->OcorrenciaOriginal.Tipo : T::toRemessaRegistrar;
      if (tipo == T::toRemessaAlterarVencimento) {
        PURL = base + "/boletos/" + n + "/data-vencimento";
      } else if (tipo == T::toRemessaAlterarOutrosDados) {
        switch (Titulo->OcorrenciaOriginal.ComplementoOutrosDados) {
          case C::TCompDesconto: PURL = base + "/boletos/" + n + "/desconto"; break;
          case C::TCompJurosDia: PURL = base + "/boletos/" + n + "/juros"; break;
          case C::TCompDataLimiteDesconto: PURL = base + "/boletos/" + n + "/data-desconto"; break;
          default:
            throw ERUDaBoletoWSException(classe + " Não Implementado DefinirURL/Operação/tpAltera para ocorrência 31 - Complemento - " +
                                         std::to_string(static_cast<int>(Titulo->OcorrenciaOriginal.ComplementoOutrosDados)));
        }
      } else {
        throw ERUDaBoletoWSException(classe + " Não Implementado DefinirURL/Operação/tpAltera para ocorrência " +
                                     std::to_string(static_cast<int>(tipo)));
      }
      break;
    }
    case TOperacao::tpBaixa: PURL = base + "/boletos/" + n + "/baixa"; break;
    case TOperacao::tpConsulta: {
      // The endpoint lists titles settled on one day, so any other situation filter is refused.
      // Only the start of dataMovimento is used: a period from 01/03/2025 to 05/03/2025 asks for
      // 01/03/2025 alone.
      if (Config().Filtro.indicadorSituacao != TRUDaIndicadorSituacaoBoleto::isbBaixado)
        throw ERUDaBoletoWSException(classe + " Informar somente situação baixados. ");
      if (codigo.empty()) throw ERUDaBoletoWSException(classe + " Obrigatório informar o codigoCedente. ");
      PURL = base + "/boletos/liquidados/dia?" +
             Formulario({{"codigoBeneficiario", codigo}, {"dia", FormatDate(Config().Filtro.dataMovimento.DataInicio, "dd/mm/yyyy")}});
      break;
    }
    case TOperacao::tpConsultaDetalhe:
      if (codigo.empty()) throw ERUDaBoletoWSException(classe + " Obrigatório informar o codigoCedente. ");
      PURL = base + "/boletos?" + Formulario({{"codigoBeneficiario", codigo}, {"nossoNumero", NossoNumero()}});
      break;
    default: PURL = base;
  }
}

void TBoletoW_Sicredi_APIV2::GerarDados() {
  switch (Operacao()) {
    case TOperacao::tpInclui:
      metodoHTTP_ = TMetodoHTTP::htPOST;
      if (Titulo) DadosMsg = EscreverJson(CorpoInclusao());
      break;
    case TOperacao::tpAltera:
      metodoHTTP_ = TMetodoHTTP::htPATCH;
      // The body is built before the address, so with a title set an unsupported occurrence is
      // reported by CorpoAlteracao and not by DefinirURL.
      if (Titulo) DadosMsg = EscreverJson(CorpoAlteracao());
      break;
    case TOperacao::tpBaixa:
      metodoHTTP_ = TMetodoHTTP::htPATCH;
      // The title is identified by the address alone, so the body is an empty JSON object.
      DadosMsg = "{}";
      break;
    case TOperacao::tpConsulta:
    case TOperacao::tpConsultaDetalhe: metodoHTTP_ = TMetodoHTTP::htGET; break;
    default: OperacaoNaoImplementada();
  }
  // The address last: its checks stop a query before a token is asked for.
  DefinirURL();
}

// Tells whether discount i, from 1 to 3, is complete enough to send; any other number is read as
// the third. Titulo must be set.
bool TBoletoW_Sicredi_APIV2::DescontoValido(int i) const {
  const TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  const rtl::Date d = i == 1 ? t.DataDesconto : i == 2 ? ad.DataDesconto2 : ad.DataDesconto3;
  const rtl::Decimal v = i == 1 ? t.ValorDesconto : i == 2 ? ad.ValorDesconto2 : ad.ValorDesconto3;
  // The date must fall after 1 January 2000, so that day itself fails and the next one passes, and
  // the amount must be above zero. A nonzero ValorDescontoAntDia rules out all three at once,
  // since a discount per day of early payment excludes the dated ones.
  return !d.isNull() && d > rtl::Date{2000, 1, 1} && v.isPositive() && ad.ValorDescontoAntDia.isZero();
}

Json TBoletoW_Sicredi_APIV2::CorpoInclusao() const {
  const TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  const TRUDaCedente& c = Boleto().Cedente();
  Json j = Json::object();
  j["tipoCobranca"] = c.CedenteWS.IndicadorPix ? "HIBRIDO" : "NORMAL";
  j["codigoBeneficiario"] = c.CodigoCedente;
  j["especieDocumento"] = especie(t.EspecieDoc);
  j["nossoNumero"] = NossoNumero();
  j["seuNumero"] = t.SeuNumero;
  j["dataVencimento"] = DataJson(t.Vencimento());
  if (!t.DataProtesto().isNull()) {
    // A due date of 10 March and a protest date of 15 March give 5. The same day for both gives 0,
    // which is still sent.
    const std::int64_t dias = DaysBetween(t.Vencimento(), t.DataProtesto());
    // A negative count is no protest the bank can schedule.
    if (dias < 0) throw ERUDaBoletoWSException(std::string(NomeClasse()) + " Data de protesto anterior ao vencimento. ");
    j["diasProtestoAuto"] = dias;
  }
  if (t.DiasDeNegativacao() > 0) j["diasNegativacaoAuto"] = t.DiasDeNegativacao();
  j["valor"] = Numero(t.ValorDocumento());
  const rtl::Date datas[] = {t.DataDesconto, ad.DataDesconto2, ad.DataDesconto3};
  const rtl::Decimal valores[] = {t.ValorDesconto, ad.ValorDesconto2, ad.ValorDesconto3};
  // The API takes one tipoDesconto for all the discounts, so it is written once, with the first
  // valid one, from the title's TipoDesconto. If only the second is valid, the body gets
  // tipoDesconto, valorDesconto2 and dataDesconto2.
  bool primeiro = true;
  for (int i = 1; i <= 3; ++i) {
    if (!DescontoValido(i)) continue;
    if (primeiro) {
      using D = TRUDaTipoDesconto;
      const D td = t.TipoDesconto;
      j["tipoDesconto"] = td == D::tdPercentualAteDataInformada || td == D::tdPercentualSobreValorNominalDiaCorrido ||
                                  td == D::tdPercentualSobreValorNominalDiaUtil
                              ? "PERCENTUAL"
                              : "VALOR";
      primeiro = false;
    }
    j["valorDesconto" + std::to_string(i)] = Numero(valores[i - 1]);
    j["dataDesconto" + std::to_string(i)] = DataJson(datas[i - 1]);
  }
  if (ad.ValorDescontoAntDia.isPositive()) j["descontoAtencipado"] = Numero(ad.ValorDescontoAntDia);
  // The type and amount of interest go together or not at all. Only the code "B" makes the amount
  // a percentage; every other code makes it a value.
  if (t.ValorMoraJuros.isPositive()) {
    j["tipoJuros"] = t.CodigoMora() == "B" ? "PERCENTUAL" : "VALOR";
    j["juros"] = Numero(t.ValorMoraJuros);
  }
  if (t.PercentualMulta.isPositive()) j["multa"] = Numero(t.PercentualMulta);
  const TRUDaSacado& s = t.Sacado();
  Json p = Json::object();
  p["tipoPessoa"] = tipoPessoa(s.CNPJCPF);
  p["documento"] = Digits(s.CNPJCPF);
  p["nome"] = s.NomeSacado;
  p["endereco"] = s.Logradouro + " " + s.Numero;
  p["cidade"] = s.Cidade;
  p["uf"] = s.UF;
  p["cep"] = Digits(s.CEP);
  if (!s.Fone.empty()) p["telefone"] = s.Fone;
  if (!s.Email.empty()) p["email"] = s.Email;
  j["pagador"] = p;
  const TRUDaSacadoAvalista& a = s.SacadoAvalista();
  // The guarantor's document decides whether beneficiarioFinal exists: a name or address without
  // it is not sent. Of the remaining fields, the optional ones are added only when filled in.
  if (!a.CNPJCPF.empty()) {
    Json b = Json::object();
    b["tipoPessoa"] = tipoPessoa(a.CNPJCPF);
    b["documento"] = Digits(a.CNPJCPF);
    b["nome"] = a.NomeAvalista;
    const std::pair<const char*, std::string> opcionais[] = {{"logradouro", a.Logradouro}, {"complemento", a.Complemento},
                                                             {"numeroEndereco", a.Numero},  {"cidade", a.Cidade},
                                                             {"uf", a.UF},                  {"cep", Digits(a.CEP)},
                                                             {"telefone", a.Fone},          {"email", a.Email}};
    for (const auto& [k, v] : opcionais)
      if (!v.empty()) b[k] = v;
    j["beneficiarioFinal"] = b;
  }
  if (!t.Mensagem.empty()) j["mensagens"] = linhas(t.Mensagem, 4);
  if (!ad.Informativo.empty()) j["informativos"] = linhas(ad.Informativo, 5);
  return j;
}

// Writes only the fields being changed, and every case accepted here needs a matching path in
// DefinirURL. Requires Titulo to be set.
Json TBoletoW_Sicredi_APIV2::CorpoAlteracao() const {
  const TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  Json j = Json::object();
  using T = TRUDaTipoOcorrencia;
  using C = TRUDaComplementoOcorrenciaOutrosDados;
  const T tipo = t.OcorrenciaOriginal.Tipo;
  if (tipo == T::toRemessaAlterarVencimento) {
    j["dataVencimento"] = DataJson(t.Vencimento());
    return j;
  }
  if (tipo != T::toRemessaAlterarOutrosDados)
    AlteracaoNaoAtendida(" RequisicaoAltera/Operação/tpAltera para ocorrência " + std::to_string(static_cast<int>(tipo)));
  const rtl::Date datas[] = {t.DataDesconto, ad.DataDesconto2, ad.DataDesconto3};
  const rtl::Decimal valores[] = {t.ValorDesconto, ad.ValorDesconto2, ad.ValorDesconto3};
  switch (t.OcorrenciaOriginal.ComplementoOutrosDados) {
    // Sends amounts only; new dates go through the TCompDataLimiteDesconto case. DescontoValido
    // still demands both, so a change of amount needs the discount's date filled in on the title
    // as well.
    case C::TCompDesconto:
      for (int i = 1; i <= 3; ++i)
        if (DescontoValido(i)) j["valorDesconto" + std::to_string(i)] = Numero(valores[i - 1]);
      // j began as an empty object, so being empty here means that no discount passed the test.
      // Throwing prevents a request that would change nothing.
      if (j.empty())
        throw ERUDaBoletoWSException(std::string(NomeClasse()) +
                                     "Para requisições de alteração de desconto é necessário informar ao menos um dos campo de desconto!");
      break;
    case C::TCompJurosDia: j["valorouPercentual"] = Numero(t.ValorMoraJuros); break;
    // The mirror of the amount case: only the dates are sent, yet a discount whose amount is zero
    // is skipped.
    case C::TCompDataLimiteDesconto:
      for (int i = 1; i <= 3; ++i)
        if (DescontoValido(i)) j["dataDesconto" + std::to_string(i)] = DataJson(datas[i - 1]);
      if (j.empty())
        throw ERUDaBoletoWSException(
            std::string(NomeClasse()) +
            " Para requisições de alteração de data desconto é necessário informar ao menos um dos campo de data desconto!");
      break;
    default:
      AlteracaoNaoAtendida("  RequisicaoAltera/Operação/tpAltera para ocorrência 31 - Complemento - " +
                           std::to_string(static_cast<int>(t.OcorrenciaOriginal.ComplementoOutrosDados)));
  }
  return j;
}

}  // namespace boleto::ws
