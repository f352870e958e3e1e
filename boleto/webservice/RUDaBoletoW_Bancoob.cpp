/*
 * Turns titles into requests for Sicoob's collection API, version 2. GerarDados sets the address,
 * the verb and a JSON array holding one object; for an alteration the title's occurrence selects
 * both the path, in DefinirURL, and the fields, in CorpoAlteracao, so those two switches must stay
 * in step. The builders for discounts, interest and fines add their keys to an object they are
 * given, which lets registration and alteration share them. Certificates are applied ahead of both
 * building and sending. Production fetches an OAuth2 token, while other environments use a
 * configured one.
 */
#include "boleto/webservice/RUDaBoletoW_Bancoob.h"

#include <ctime>
#include <utility>

namespace boleto::ws {
namespace {

constexpr const char* kProducaoPadrao = "https://api.sicoob.com.br/cobranca-bancaria/v2";
constexpr const char* kHomologacaoPadrao = "https://sandbox.sicoob.com.br/sicoob/sandbox/cobranca-bancaria/v2";
constexpr const char* kTokenPadrao = "https://auth.sicoob.com.br/auth/realms/cooperado/protocol/openid-connect/token";
constexpr const char* kTokenSandboxPadrao = "5c7e0a92-d4b1-47a6-8e3f-b2d96a0c41e7";

std::int64_t inteiroOu(const std::string& s, std::int64_t padrao) { return StrToIntDef(s, padrao); }

Json data(const rtl::Date& d) { return DataHoraSicoob(d); }

}  // namespace

// Writes date, time and UTC offset in ISO 8601 form, such as "2024-03-05T00:00:00-03:00". The
// offset is the machine's own at the moment of the call.
std::string DataHoraSicoob(const rtl::Date& d, const rtl::Time& t) {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  // The offset is held in minutes and its sign is printed apart from the digits: -10800 seconds
  // give -180 minutes, so h is 3, m is 0 and the text "-03:00". Formatting a signed hour instead
  // would lose the minus for offsets of less than an hour.
  const long desvio = local.tm_gmtoff / 60;
  const long h = (desvio < 0 ? -desvio : desvio) / 60, m = (desvio < 0 ? -desvio : desvio) % 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", desvio < 0 ? '-' : '+', h, m);
  char hora[32];
  std::snprintf(hora, sizeof hora, "T%02d:%02d:%02d", t.hour, t.minute, t.second);
  return FormatDate(d, "yyyy-mm-dd") + hora + buf;
}

// Reads the amount that follows "R$" in a message. The last dot or comma is taken as the decimal
// mark and earlier ones as thousands separators, so "R$ 1.234,56" becomes "1234.56". Without "R$",
// or when the rest does not parse, the result is zero.
rtl::Decimal ValorAposRS(const std::string& texto) {
  const auto p = texto.find("R$");
  if (p == std::string::npos) return {};
  std::string s = Trim(texto.substr(p + 2));
  const auto ultimo = s.find_last_of(".,");
  std::string plano;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '.' || s[i] == ',') {
      if (i == ultimo) plano += '.';
    } else {
      plano += s[i];
    }
  }
  return rtl::Decimal::parsePlain(plano).value_or(rtl::Decimal());
}

TBoletoW_Bancoob::TBoletoW_Bancoob(TBoletoWS& driver) : TBoletoWSREST(driver) {
  PAccept = "application/json";
  OAuth().SetURL(Endereco(kEnderecoToken, kTokenPadrao));
  OAuth().Payload = true;
}

std::string TBoletoW_Bancoob::GerarRemessa() {
  // Applied here and again in Enviar, so the certificates are in place whichever of the two is
  // called first.
  AplicarCertificados();
  return TBoletoWSREST::GerarRemessa();
}

bool TBoletoW_Bancoob::Enviar() {
  AplicarCertificados();
  return TBoletoWSREST::Enviar();
}

void TBoletoW_Bancoob::Authorization() {
  // Only production goes through the OAuth request; any other environment takes its bearer token
  // from the settings and makes no token call.
  if (Config().Ambiente == TfscTipoAmbiente::taProducao) {
    DefinirBearer(ObterToken());
  } else {
    const std::string sandbox = Endereco(kTokenSandbox, kTokenSandboxPadrao);
    DefinirBearer(sandbox);
  }
}

std::string TBoletoW_Bancoob::ObterToken() {
  // Set again before each request, so a change made to the flag since construction has no effect.
  OAuth().Payload = true;
  return TBoletoWSREST::ObterToken();
}

void TBoletoW_Bancoob::DefinirParametrosOAuth() {
  const TRUDaCedenteWS& c = Boleto().Cedente().CedenteWS;
  ParamsOAuth = Formulario({{"client_id", c.ClientID}, {"scope", c.Scope}, {"grant_type", "client_credentials"}});
}

void TBoletoW_Bancoob::GerarHeader() {
  // Emptied first because the client id is appended below; without this, a second call on the same
  // object would send the header twice.
  PHeaders.clear();
  DefinirTipoConteudo();
  PKeyUser.clear();
  const std::string& id = Boleto().Cedente().CedenteWS.ClientID;
  if (!id.empty()) PHeaders.push_back("client_id: " + id);
}

// The slip's number as the bank class formats it, reduced to digits; empty when there is no title.
std::string TBoletoW_Bancoob::NNDigitos() {
  return Titulo ? Digits(Boleto().Banco().BancoClass().MontarCampoNossoNumero(*Titulo)) : std::string();
}

void TBoletoW_Bancoob::DefinirURL() {
  const std::string base = Config().Ambiente == TfscTipoAmbiente::taProducao
                               ? Endereco(kEnderecoProducao, kProducaoPadrao)
                               : Endereco(kEnderecoHomologacao, kHomologacaoPadrao);
  switch (Operacao()) {
    case TOperacao::tpInclui: PURL = base + "/boletos"; break;
    case TOperacao::tpBaixa: PURL = base + "/boletos/baixa"; break;
    case TOperacao::tpConsultaDetalhe: {
      // The detail query builds its number from the raw field plus the check digit and strips
      // leading zeros: "0000123" with digit "4" becomes "1234". A number made up of zeros, or a
      // missing title, gives "0".
      std::string nn = Titulo ? Digits(Titulo->NossoNumero()) + Boleto().Banco().BancoClass().CalcularDigitoVerificador(*Titulo)
                              : std::string();
      const auto p = nn.find_first_not_of('0');
      nn = p == std::string::npos ? "0" : nn.substr(p);
      PURL = base + "/boletos?numeroContrato=" + CodificarURL(Digits(Boleto().Cedente().CodigoCedente)) +
             "&modalidade=1&nossoNumero=" + CodificarURL(nn);
      break;
    }
    case TOperacao::tpAltera: {
      PURL = base;
      if (!Titulo) break;
      using T = TRUDaTipoOcorrencia;
      // Each occurrence has its own path. One not listed keeps the bare base address, and
      // CorpoAlteracao then refuses it, so a new occurrence needs a case in both places.
      switch (Titulo->OcorrenciaOriginal.Tipo) {
        case T::toRemessaBaixar: PURL += "/boletos/baixa"; break;
        case T::toRemessaAlterarSeuNumero: PURL += "/boletos/seu-numero"; break;
        case T::toRemessaConcederDesconto:
        case T::toRemessaAlterarDesconto: PURL += "/boletos/descontos"; break;
        case T::toRemessaAlterarVencimento: PURL += "/boletos/prorrogacoes/data-vencimento"; break;
        case T::toRemessaProtestar:
        case T::toRemessaSustarProtesto: PURL += "/boletos/protestos"; break;
        case T::toRemessaCobrarJurosMora:
        case T::toRemessaAlterarJurosMora: PURL += "/boletos/encargos/juros-mora"; break;
        case T::toRemessaAlterarMulta: PURL += "/boletos/encargos/multas"; break;
        case T::toRemessaAlterarValorAbatimento: PURL += "/boletos/abatimentos"; break;
        case T::toRemessaAlterarEspecieTitulo: PURL += "/boletos/especie-documento"; break;
        default: break;
      }
      break;
    }
    default: PURL = base;
  }
}

// Fields that identify the slip in the requests. The numbers are sent as integers, so leading
// zeros drop out; a contract that is not numeric becomes 0 and a modality that is not becomes 1.
Json TBoletoW_Bancoob::Comuns(bool comNossoNumero) {
  Json j = Json::object();
  j["numeroContrato"] = inteiroOu(Boleto().Cedente().CodigoCedente, 0);
  j["modalidade"] = inteiroOu(Boleto().Cedente().Modalidade, 1);
  if (comNossoNumero) j["nossoNumero"] = inteiroOu(NNDigitos(), 0);
  return j;
}

void TBoletoW_Bancoob::GerarDados() {
  DefinirURL();
  DadosMsg.clear();
  switch (Operacao()) {
    case TOperacao::tpInclui:
      metodoHTTP_ = TMetodoHTTP::htPOST;
      if (Titulo) DadosMsg = "[" + EscreverJson(CorpoInclusao()) + "]";
      break;
    case TOperacao::tpAltera:
      // PATCH must be set before the body is built, because CorpoAlteracao replaces it with POST
      // to protest a title and with DELETE to stop a protest.
      metodoHTTP_ = TMetodoHTTP::htPATCH;
      if (Titulo) DadosMsg = "[" + EscreverJson(CorpoAlteracao()) + "]";
      break;
    case TOperacao::tpBaixa: {
      metodoHTTP_ = TMetodoHTTP::htPATCH;
      if (!Titulo) break;
      Json j = Comuns(true);
      const TRUDaTitulo& t = *Titulo;
      j["seuNumero"] = !t.SeuNumero.empty() ? t.SeuNumero : !t.NumeroDocumento.empty() ? t.NumeroDocumento : NNDigitos();
      DadosMsg = "[" + EscreverJson(j) + "]";
      break;
    }
    case TOperacao::tpConsultaDetalhe: metodoHTTP_ = TMetodoHTTP::htGET; break;
    default: OperacaoNaoImplementada();
  }
}

// Adds up to three discounts. A missing first date sends type 0; otherwise a fixed amount is type
// 1 and a percentage type 2, and other types add no keys for the first discount. The second and
// third depend on their own dates and carry no type.
void TBoletoW_Bancoob::Descontos(Json& j) {
  const TRUDaTitulo& t = *Titulo;
  if (t.DataDesconto.isNull()) {
    j["tipoDesconto"] = 0;
  } else if (t.TipoDesconto == TRUDaTipoDesconto::tdValorFixoAteDataInformada ||
             t.TipoDesconto == TRUDaTipoDesconto::tdPercentualAteDataInformada) {
    j["tipoDesconto"] = t.TipoDesconto == TRUDaTipoDesconto::tdValorFixoAteDataInformada ? 1 : 2;
    j["dataPrimeiroDesconto"] = data(t.DataDesconto);
    j["valorPrimeiroDesconto"] = Numero(t.ValorDesconto);
  }
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  if (!ad.DataDesconto2.isNull()) {
    j["dataSegundoDesconto"] = data(ad.DataDesconto2);
    j["valorSegundoDesconto"] = Numero(ad.ValorDesconto2);
  }
  if (!ad.DataDesconto3.isNull()) {
    j["dataTerceiroDesconto"] = data(ad.DataDesconto3);
    j["valorTerceiroDesconto"] = Numero(ad.ValorDesconto3);
  }
}

void TBoletoW_Bancoob::Juros(Json& j) {
  TRUDaTitulo& t = *Titulo;
  // A title without a code gets one from its interest kind, and it is stored in the title, so
  // later readers of CodigoMora see it as well.
  if (t.CodigoMora().empty()) {
    switch (t.CodigoMoraJuros) {
      case TRUDaCodigoJuros::cjValorDia: t.SetCodigoMora("1"); break;
      case TRUDaCodigoJuros::cjTaxaMensal: t.SetCodigoMora("2"); break;
      default: t.SetCodigoMora("3");
    }
  }
  const std::int64_t codigo = inteiroOu(t.CodigoMora(), 0);
  // Code 0, which also stands for a text that is not a number, is sent as type 3 with a zero
  // value. Codes 1 and 2 need the date and the figure, and any other code adds no interest keys.
  if (codigo == 0 || codigo == 3) {
    j["tipoJurosMora"] = 3;
    j["valorJurosMora"] = 0;
  } else if (codigo == 1 || codigo == 2) {
    j["tipoJurosMora"] = codigo;
    j["dataJurosMora"] = data(t.DataMoraJuros);
    j["valorJurosMora"] = Numero(t.ValorMoraJuros);
  }
}

void TBoletoW_Bancoob::Multa(Json& j) {
  const TRUDaTitulo& t = *Titulo;
  // A fine without a date of its own starts on the interest date.
  const rtl::Date d = !t.DataMulta.isNull() ? t.DataMulta : t.DataMoraJuros;
  if (t.PercentualMulta.isPositive()) {
    j["tipoMulta"] = t.MultaValorFixo ? 1 : 2;
    j["dataMulta"] = data(d);
    j["valorMulta"] = Numero(t.PercentualMulta);
  } else {
    j["tipoMulta"] = 0;
    j["valorMulta"] = 0;
  }
}

Json TBoletoW_Bancoob::CorpoInclusao() {
  TRUDaTitulo& t = *Titulo;
  const TRUDaCedente& c = Boleto().Cedente();
  // Checked before anything else so that the StrToInt further down gets an integer text.
  if (t.NossoNumero().empty() || !IsInteger(t.NossoNumero()))
    throw ERUDaBoletoWSException("'" + t.NossoNumero() + "' is not a valid integer value");
  const std::string nn = NNDigitos();
  Json j = Comuns(false);
  // Account and check digit form one number: "12345" and "6" give 123456.
  j["numeroContaCorrente"] = StrToInt(c.Conta() + c.ContaDigito);
  j["especieDocumento"] = t.EspecieDoc;
  j["dataEmissao"] = data(t.DataDocumento);
  // A zero number is left out of the request.
  if (StrToInt(t.NossoNumero()) > 0) j["nossoNumero"] = inteiroOu(nn, 0);
  // The document number comes first here and SeuNumero second, with the slip's digits as the last
  // resort; the next field still carries SeuNumero when there is one.
  j["seuNumero"] = !t.NumeroDocumento.empty() ? t.NumeroDocumento : !t.SeuNumero.empty() ? t.SeuNumero : nn;
  j["identificacaoBoletoEmpresa"] = !t.SeuNumero.empty() ? t.SeuNumero : nn;
  const int emissao = c.ResponEmissao == TRUDaResponEmissao::tbBancoEmite ? 1 : 2;
  j["identificacaoEmissaoBoleto"] = emissao;
  j["identificacaoDistribuicaoBoleto"] = emissao;
  j["valor"] = Numero(t.ValorDocumento());
  j["dataVencimento"] = data(t.Vencimento());
  // The instalment number is at least 1, so a title with 0 goes out as 1.
  j["numeroParcela"] = std::max(1, t.Parcela());
  j["aceite"] = t.Aceite == TRUDaAceiteTitulo::atSim;
  if (!t.DataProtesto().isNull()) {
    j["codigoProtesto"] = t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diCorridos ? 1 : 2;
    j["numeroDiasProtesto"] = DaysBetween(t.Vencimento(), t.DataProtesto());
  }
  if (t.DiasDeNegativacao() > 0) {
    j["codigoNegativacao"] = 2;
    j["numeroDiasNegativacao"] = t.DiasDeNegativacao();
  }
  Descontos(j);
  Juros(j);
  Multa(j);
  const TRUDaSacado& s = t.Sacado();
  Json p = Json::object();
  // Document and postcode are sent as text, so their leading zeros are kept.
  p["numeroCpfCnpj"] = Digits(s.CNPJCPF);
  p["nome"] = s.NomeSacado;
  p["endereco"] = s.Logradouro + " " + s.Numero;
  p["bairro"] = s.Bairro;
  p["cidade"] = s.Cidade;
  p["cep"] = Digits(s.CEP);
  p["uf"] = s.UF;
  j["pagador"] = p;
  const TRUDaSacadoAvalista& a = s.SacadoAvalista();
  if (!a.CNPJCPF.empty()) {
    Json b = Json::object();
    b["nome"] = a.NomeAvalista;
    b["cpfCnpj"] = Digits(a.CNPJCPF);
    b["tipoPessoa"] = Digits(a.CNPJCPF).size() == 11 ? "FISICA" : "JURIDICA";
    b["cep"] = a.CEP;
    b["endereco"] = a.Logradouro;
    b["bairro"] = a.Bairro;
    b["cidade"] = a.Cidade;
    b["uf"] = a.UF;
    j["beneficiarioFinal"] = b;
  }
  // The message block depends on the first instruction; the second and third are added only inside
  // it.
  if (!t.Instrucao1.empty()) {
    Json m = Json::object();
    m["tipoInstrucao"] = 1;
    Json l = Json::array({t.Instrucao1});
    if (!t.Instrucao2.empty()) l.push_back(t.Instrucao2);
    if (!std::as_const(t).Adicionais().Instrucao3.empty()) l.push_back(std::as_const(t).Adicionais().Instrucao3);
    m["mensagens"] = l;
    j["mensagensInstrucao"] = m;
  }
  j["gerarPdf"] = false;
  j["codigoCadastrarPIX"] = c.CedenteWS.IndicadorPix ? 1 : 0;
  return j;
}

// Builds the alteration object: the common fields with the slip's number, plus what the occurrence
// needs. Protest cases add no fields, since the verb alone tells a request from a cancellation on
// their shared path.
Json TBoletoW_Bancoob::CorpoAlteracao() {
  TRUDaTitulo& t = *Titulo;
  Json j = Comuns(true);
  const std::string seu = !Trim(t.SeuNumero).empty()         ? Trim(t.SeuNumero)
                          : !Trim(t.NumeroDocumento).empty() ? Trim(t.NumeroDocumento)
                                                             : NNDigitos();
  using T = TRUDaTipoOcorrencia;
  switch (t.OcorrenciaOriginal.Tipo) {
    case T::toRemessaBaixar:
    case T::toRemessaAlterarSeuNumero: j["seuNumero"] = seu; break;
    case T::toRemessaConcederDesconto:
    case T::toRemessaAlterarDesconto: Descontos(j); break;
    case T::toRemessaAlterarVencimento:
      if (!t.Vencimento().isNull()) j["dataVencimento"] = data(t.Vencimento());
      break;
    case T::toRemessaProtestar: metodoHTTP_ = TMetodoHTTP::htPOST; break;
    case T::toRemessaSustarProtesto: metodoHTTP_ = TMetodoHTTP::htDELETE; break;
    case T::toRemessaCobrarJurosMora:
    case T::toRemessaAlterarJurosMora: Juros(j); break;
    case T::toRemessaAlterarMulta: Multa(j); break;
    case T::toRemessaAlterarValorAbatimento:
      if (!t.ValorAbatimento.isZero()) j["valorAbatimento"] = Numero(t.ValorAbatimento);
      break;
    case T::toRemessaAlterarEspecieTitulo:
      if (!t.EspecieDoc.empty()) j["especieDocumento"] = t.EspecieDoc;
      break;
    default:
      // A change the bank has no request for is refused rather than sent bare.
      OperacaoNaoImplementada();
  }
  return j;
}

}  // namespace boleto::ws
