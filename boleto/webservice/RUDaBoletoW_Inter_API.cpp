/*
 * Builds the HTTP requests that register, cancel and query boletos at Banco Inter. GerarDados is
 * the centre: it calls DefinirURL for the address, then picks the verb and the JSON body from
 * Operacao(), leaving the results in the inherited PURL, metodoHTTP_ and DadosMsg. Authorization
 * turns the token from ObterToken into a bearer credential, and DefinirParametrosOAuth supplies
 * the credentials form. Titulo, the title being worked on, may be null, so it is tested before it
 * is read.
 */
#include "boleto/webservice/RUDaBoletoW_Inter_API.h"

#include <utility>

namespace boleto::ws {
namespace {

// Handed to Endereco as the default beside the setting's key. The base has no trailing slash
// because DefinirURL appends paths that begin with one.
constexpr const char* kCobrancaPadrao = "https://cdpj.partners.bancointer.com.br/cobranca/v2";
constexpr const char* kTokenPadrao = "https://cdpj.partners.bancointer.com.br/oauth/v2/token";

// Punctuation is dropped before counting, so a formatted CPF still gives 11 digits. Every other
// length, an empty document included, is sent as a company.
std::string tipoPessoa(const std::string& documento) { return Digits(documento).size() == 11 ? "FISICA" : "JURIDICA"; }

// Both "valor" and "taxa" are present in each result, with 0 in the one that does not apply: a 5
// percent discount gives taxa 5 and valor 0. A null date means no discount, whatever type the
// title holds.
Json desconto(const TRUDaTitulo& t, const rtl::Date& data, rtl::Decimal valor) {
  Json d = Json::object();
  if (data.isNull()) {
    d["codigoDesconto"] = "NAOTEMDESCONTO";
    d["valor"] = 0;
    d["taxa"] = 0;
    return d;
  }
  d["data"] = DataJson(data);
  switch (t.TipoDesconto) {
    case TRUDaTipoDesconto::tdValorFixoAteDataInformada:
      d["codigoDesconto"] = "VALORFIXODATAINFORMADA";
      d["valor"] = Numero(valor);
      d["taxa"] = 0;
      break;
    case TRUDaTipoDesconto::tdPercentualAteDataInformada:
      d["codigoDesconto"] = "PERCENTUALDATAINFORMADA";
      d["taxa"] = Numero(valor);
      d["valor"] = 0;
      break;
    default:
      d["codigoDesconto"] = "NAOTEMDESCONTO";
      d["valor"] = 0;
      d["taxa"] = 0;
  }
  return d;
}

}  // namespace

TBoletoW_Inter_API::TBoletoW_Inter_API(TBoletoWS& driver) : TBoletoWSREST(driver) {
  PAccept = "application/json";
  OAuth().SetURL(Endereco(kEnderecoToken, kTokenPadrao));
  OAuth().Payload = OAuth().Ambiente() == TfscTipoAmbiente::taHomologacao;
}

void TBoletoW_Inter_API::Authorization() { DefinirBearer(ObterToken()); }

std::string TBoletoW_Inter_API::ObterToken() {
  // The token request goes out with Payload true, whatever the constructor derived from the
  // environment.
  OAuth().Payload = true;
  return TBoletoWSREST::ObterToken();
}

void TBoletoW_Inter_API::DefinirParametrosOAuth() {
  const TRUDaCedenteWS& c = Boleto().Cedente().CedenteWS;
  // Formulario encodes the values, so a scope made of several words stays one field.
  ParamsOAuth = Formulario(
      {{"client_id", c.ClientID}, {"client_secret", c.ClientSecret}, {"scope", c.Scope}, {"grant_type", "client_credentials"}});
}

// The number as it appears in the address, padded with zeros to 11 places: "123456" becomes
// "00000123456". It is empty when there is no title, as in a list query.
std::string TBoletoW_Inter_API::NossoNumero11() const {
  return Titulo ? PadLeft(Titulo->NossoNumero(), 11, '0') : std::string();
}

void TBoletoW_Inter_API::DefinirURL() {
  const std::string base = Endereco(kEnderecoCobranca, kCobrancaPadrao);
  const std::string n = NossoNumero11();
  switch (Operacao()) {
    case TOperacao::tpInclui: PURL = base + "/boletos"; break;
    case TOperacao::tpAltera: PURL = base + "/comandoInstrucao"; break;
    case TOperacao::tpBaixa: PURL = base + "/boletos/" + n + "/cancelar"; break;
    case TOperacao::tpConsultaDetalhe: PURL = base + "/boletos/" + n; break;
    case TOperacao::tpConsulta: {
      const TRUDaBoletoWSFiltroConsulta& f = Config().Filtro;
      std::vector<std::pair<std::string, std::string>> q{{"itensPorPagina", "1000"}};
      // The first page is asked for by leaving "paginaAtual" out; only an index above 0 adds it.
      // The cast makes the text a whole number, such as "2".
      if (f.indiceContinuidade > 0)
        q.emplace_back("paginaAtual", std::to_string(static_cast<long long>(f.indiceContinuidade)));
      // Adds the five fields that make up one date filter, so that a period never travels without
      // its status and sort order.
      auto grupo = [&](const char* por, const char* situacao, const TRUDaDataPeriodo& p, const char* ordem) {
        q.emplace_back("filtrarDataPor", por);
        q.emplace_back("situacao", situacao);
        q.emplace_back("dataInicial", rtl::toIsoText(p.DataInicio));
        q.emplace_back("dataFinal", rtl::toIsoText(p.DataFinal));
        q.emplace_back("ordenarPor", ordem);
      };
      // The status decides which periods of the filter are read: due date and registration for
      // open titles, movement for settled or cancelled ones. With another status the query carries
      // the paging fields alone.
      if (f.indicadorSituacao == TRUDaIndicadorSituacaoBoleto::isbAberto) {
        if (!f.dataVencimento.DataInicio.isNull()) grupo("VENCIMENTO", "EMABERTO,VENCIDO", f.dataVencimento, "DATAVENCIMENTO");
        if (!f.dataRegistro.DataInicio.isNull()) grupo("EMISSAO", "EMABERTO,VENCIDO", f.dataRegistro, "DATASITUACAO");
      } else if (f.indicadorSituacao == TRUDaIndicadorSituacaoBoleto::isbBaixado) {
        grupo("SITUACAO", "PAGO,CANCELADO", f.dataMovimento, "DATASITUACAO");
      }
      // The values are encoded: the comma of "EMABERTO,VENCIDO" goes as %2C.
      PURL = base + "/boletos?" + Formulario(q);
      break;
    }
    default: PURL = base;
  }
}

void TBoletoW_Inter_API::GerarHeader() {
  DefinirTipoConteudo();
  if (Titulo) PKeyUser.clear();
}

void TBoletoW_Inter_API::GerarDados() {
  DefinirURL();
  // Emptied before the switch so that the GET queries carry no body, nor one left by an earlier
  // operation.
  DadosMsg.clear();
  switch (Operacao()) {
    case TOperacao::tpInclui:
      metodoHTTP_ = TMetodoHTTP::htPOST;
      if (Titulo) DadosMsg = EscreverJson(CorpoInclusao());
      break;
    case TOperacao::tpBaixa: {
      metodoHTTP_ = TMetodoHTTP::htPOST;
      Json j = Json::object();
      // The reason is fixed and is not taken from the title.
      j["motivoCancelamento"] = "PAGODIRETOAOCLIENTE";
      DadosMsg = EscreverJson(j);
      break;
    }
    case TOperacao::tpConsulta:
    case TOperacao::tpConsultaDetalhe: metodoHTTP_ = TMetodoHTTP::htGET; break;
    default: OperacaoNaoImplementada();
  }
}

Json TBoletoW_Inter_API::CorpoInclusao() {
  TRUDaTitulo& t = *Titulo;
  Json j = Json::object();
  j["seuNumero"] = t.SeuNumero;
  j["valorNominal"] = Numero(t.ValorDocumento());
  j["dataVencimento"] = DataJson(t.Vencimento());
  j["numDiasAgenda"] = 60;
  // The first discount is sent in every registration, as "NAOTEMDESCONTO" when it has no date,
  // while the second is left out altogether when its date is null.
  j["desconto1"] = desconto(t, t.DataDesconto, t.ValorDesconto);
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  if (!ad.DataDesconto2.isNull()) j["desconto2"] = desconto(t, ad.DataDesconto2, ad.ValorDesconto2);
  if (t.ValorMoraJuros.isPositive()) {
    // Must run before CodigoMora is read, since it may fill the code on the title itself; this is
    // why the title is taken by non-const reference. A code that is not a number falls back to 3,
    // exempt.
    PreencherCodigoMora(t);
    const std::int64_t codigo = StrToIntDef(t.CodigoMora(), 3);
    Json m = Json::object();
    if (codigo == 1) {
      m["codigoMora"] = "VALORDIA";
      m["data"] = DataJson(t.DataMulta);
      m["valor"] = Numero(t.ValorMoraJuros);
      m["taxa"] = 0;
    } else if (codigo == 2) {
      m["codigoMora"] = "TAXAMENSAL";
      m["data"] = DataJson(t.DataMulta);
      m["taxa"] = Numero(t.ValorMoraJuros);
      m["valor"] = 0;
    } else if (codigo == 3) {
      m["codigoMora"] = "ISENTO";
      m["taxa"] = 0;
      m["valor"] = 0;
    }
    j["mora"] = m;
  }
  if (!t.DataMulta.isNull()) {
    Json m = Json::object();
    // PercentualMulta holds an amount when MultaValorFixo is set and a rate otherwise. A value of
    // 2 gives valor 2 and taxa 0 with the flag, and taxa 2 and valor 0 without it. The whole block
    // depends on the fine having a date.
    if (t.PercentualMulta.isPositive() && t.MultaValorFixo) {
      m["codigoMulta"] = "VALORFIXO";
      m["data"] = DataJson(t.DataMulta);
      m["valor"] = Numero(t.PercentualMulta);
      m["taxa"] = 0;
    } else if (t.PercentualMulta.isPositive()) {
      m["codigoMulta"] = "PERCENTUAL";
      m["data"] = DataJson(t.DataMulta);
      m["taxa"] = Numero(t.PercentualMulta);
      m["valor"] = 0;
    } else {
      m["codigoMulta"] = "NAOTEMMULTA";
      m["valor"] = 0;
      m["taxa"] = 0;
    }
    j["multa"] = m;
  }
  const TRUDaSacado& s = t.Sacado();
  Json p = Json::object();
  p["cpfCnpj"] = Digits(s.CNPJCPF);
  p["tipoPessoa"] = tipoPessoa(s.CNPJCPF);
  p["nome"] = s.NomeSacado;
  p["endereco"] = s.Logradouro;
  p["numero"] = s.Numero;
  p["complemento"] = s.Complemento;
  p["bairro"] = s.Bairro;
  p["cep"] = Digits(s.CEP);
  p["cidade"] = s.Cidade;
  p["uf"] = s.UF;
  // A payer without a phone is sent as "0", not as an empty text.
  p["telefone"] = s.Fone.empty() ? "0" : s.Fone;
  p["email"] = s.Email;
  j["pagador"] = p;
  const TRUDaSacadoAvalista& a = s.SacadoAvalista();
  // The document decides whether there is a final beneficiary; a name without one is not sent.
  if (!a.CNPJCPF.empty()) {
    Json b = Json::object();
    b["nome"] = a.NomeAvalista;
    b["cpfCnpj"] = Digits(a.CNPJCPF);
    b["tipoPessoa"] = tipoPessoa(a.CNPJCPF);
    b["cep"] = a.CEP;
    b["endereco"] = a.Logradouro;
    b["bairro"] = a.Bairro;
    b["cidade"] = a.Cidade;
    b["uf"] = a.UF;
    j["beneficiarioFinal"] = b;
  }
  return j;
}

}  // namespace boleto::ws
