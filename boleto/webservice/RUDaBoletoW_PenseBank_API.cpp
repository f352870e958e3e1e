/*
 * Builds PenseBank requests as JSON over the shared REST base. GerarDados is the centre: it picks
 * the HTTP verb from the operation, fills DadosMsg from the current title and finally calls
 * DefinirURL, which gives PURL the path that matches. Both read the same Operacao and Titulo, so a
 * new operation needs a branch in each of them. Registration has a body of its own; the other
 * requests that name a title are little more than the pair of numbers identifying it.
 */
#include "boleto/webservice/RUDaBoletoW_PenseBank_API.h"

#include "boleto/webservice/RUDaBoletoW_BancoBrasil_API.h"

namespace boleto::ws {
namespace {

constexpr const char* kProducaoPadrao = "https://pensebank.com.br";
constexpr const char* kHomologacaoPadrao = "https://sandbox.pensebank.com.br";

// The request uses two date formats: slashes for the dates at the top level, points inside the
// discount and fine blocks. 5 March 2024 is "05/03/2024" here and "05.03.2024" from dataPontos.
std::string data(const rtl::Date& d) { return FormatDate(d, "dd/mm/yyyy"); }
std::string dataPontos(const rtl::Date& d) { return FormatDate(d, "dd.mm.yyyy"); }

}  // namespace

TBoletoW_PenseBank_API::TBoletoW_PenseBank_API(TBoletoWS& driver) : TBoletoWSREST(driver) {
  PAccept = "application/json";
  // The bearer token is the assignor's credential itself.
  driver.Segredo(Boleto().Cedente().CedenteWS.ClientID);
}

void TBoletoW_PenseBank_API::GerarHeader() {
  DefinirTipoConteudo();
  if (Titulo) PKeyUser = Boleto().Cedente().CedenteWS.KeyUser;
}

// Only taProducao selects the production host; any other environment goes to the sandbox. A change
// has two addresses, and whatever is not a protest takes the extension path, so GerarDados has to
// sort out the other occurrences before this runs.
void TBoletoW_PenseBank_API::DefinirURL() {
  const std::string host = Config().Ambiente == TfscTipoAmbiente::taProducao ? Endereco(kEnderecoProducao, kProducaoPadrao)
                                                                             : Endereco(kEnderecoHomologacao, kHomologacaoPadrao);
  switch (Operacao()) {
    case TOperacao::tpInclui: PURL = host + "/Boleto"; break;
    case TOperacao::tpAltera:
      PURL = host + (Titulo && Titulo->OcorrenciaOriginal.Tipo == TRUDaTipoOcorrencia::toRemessaProtestar ? "/BoletoProtesto"
                                                                                                          : "/BoletoProrrogacao");
      break;
    case TOperacao::tpBaixa: PURL = host + "/BoletoBaixa"; break;
    case TOperacao::tpConsulta: PURL = host + "/BoletoConsulta"; break;
    case TOperacao::tpConsultaDetalhe: PURL = host + "/BoletoConsultaLista"; break;
    case TOperacao::tpCancelar: PURL = host + "/BoletoCancelamento"; break;
    default: PURL = host;
  }
}

// Reads Titulo without a check, so callers test it first.
Json TBoletoW_PenseBank_API::Identificacao() const {
  Json j = Json::object();
  j["idboleto"] = Titulo->NumeroDocumento;
  j["numeroTituloCliente"] = Titulo->NossoNumero();
  return j;
}

// The title is optional: without one the verb and the address are still set, but DadosMsg is not
// touched.
void TBoletoW_PenseBank_API::GerarDados() {
  switch (Operacao()) {
    case TOperacao::tpInclui:
      metodoHTTP_ = TMetodoHTTP::htPOST;
      if (Titulo) DadosMsg = EscreverJson(CorpoInclusao());
      break;
    case TOperacao::tpAltera: {
      metodoHTTP_ = TMetodoHTTP::htPOST;
      if (!Titulo) break;
      const TRUDaTitulo& t = *Titulo;
      using T = TRUDaTipoOcorrencia;
      // Only the extension and the protest have a request; an empty object would change
      // nothing at the bank.
      if (t.OcorrenciaOriginal.Tipo == T::toRemessaAlterarVencimento && !t.Vencimento().isNull()) {
        Json j = Json::object();
        j["idboleto"] = t.NumeroDocumento;
        j["dataVencimento"] = data(t.Vencimento());
        j["numeroTituloCliente"] = t.NossoNumero();
        DadosMsg = EscreverJson(j);
      } else if (t.OcorrenciaOriginal.Tipo == T::toRemessaProtestar && t.DiasDeProtesto() > 0) {
        // A protest needs a positive number of days; with 0 the request falls to the branch for
        // operations that are not implemented.
        Json j = Identificacao();
        j["quantidadeDiasProtesto"] = t.DiasDeProtesto();
        DadosMsg = EscreverJson(j);
      } else {
        OperacaoNaoImplementada();
      }
      break;
    }
    case TOperacao::tpBaixa:
    case TOperacao::tpCancelar:
      metodoHTTP_ = TMetodoHTTP::htPOST;
      if (Titulo) DadosMsg = EscreverJson(Identificacao());
      break;
    case TOperacao::tpConsulta:
      metodoHTTP_ = TMetodoHTTP::htGET;
      // The verb is GET, yet the identification travels as JSON in DadosMsg, because the address
      // carries no title number.
      if (Titulo) DadosMsg = EscreverJson(Identificacao());
      break;
    case TOperacao::tpConsultaDetalhe: metodoHTTP_ = TMetodoHTTP::htGET; break;
    default: OperacaoNaoImplementada();
  }
  DefinirURL();
}

// Needs a title. Optional blocks are left out, not sent empty, when the title lacks the date or
// amount they depend on.
Json TBoletoW_PenseBank_API::CorpoInclusao() const {
  const TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  const TRUDaCedenteWS& ws = Boleto().Cedente().CedenteWS;
  Json j = Json::object();
  j["idexterno"] = t.SeuNumero;
  j["dataEmissao"] = data(t.DataDocumento);
  j["dataVencimento"] = data(t.Vencimento());
  j["valorOriginal"] = Numero(t.ValorDocumento());
  j["valorAbatimento"] = Numero(t.ValorAbatimento);
  // The bank takes a count of days from the due date, not a date: due on 10 March with protest on
  // 15 March gives 5.
  if (!t.DataProtesto().isNull()) j["quantidadeDiasProtesto"] = DaysBetween(t.Vencimento(), t.DataProtesto());
  if (t.DiasDeNegativacao() > 0) {
    j["quantidadeDiasNegativacao"] = t.DiasDeNegativacao();
    // A bureau code that is not a number is sent as 0.
    j["orgaoNegativador"] = StrToIntDef(ad.OrgaoNegativador, 0);
  }
  // A payment limit is what marks the title as payable after its due date; due on 10 March with a
  // limit of 9 April gives 30 days.
  if (!ad.DataLimitePagto.isNull()) {
    j["indicadorAceiteTituloVencido"] = "S";
    j["numeroDiasLimiteRecebimento"] = DaysBetween(t.Vencimento(), ad.DataLimitePagto);
  }
  j["codigoAceite"] = t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N";
  // The species code comes from the Banco do Brasil unit, so a change to that table also changes
  // this request.
  j["codigoTipoTitulo"] = CodigoEspecieBB(t.EspecieDoc);
  j["descricaoTipoTitulo"] = t.EspecieDoc;
  if (ad.TipoPagamento == TTipo_Pagamento::tpAceita_Qualquer_Valor) j["indicadorPermissaoRecebimentoParcial"] = "S";
  // Trimming comes before the cut, so outer spaces do not use up the 15 characters.
  j["numeroTituloBeneficiario"] = Copy(Trim(UpperCase(t.NumeroDocumento)), 1, 15);
  j["campoUtilizacaoBeneficiario"] = Copy(Trim(UpperCase(Join(t.Mensagem, " "))), 1, 30);
  j["numeroTituloCliente"] = Boleto().Banco().BancoClass().MontarCampoNossoNumero(*Titulo);
  j["mensagemBloquetoOcorrencia"] = UpperCase(Copy(Trim(t.Instrucao1 + " " + t.Instrucao2 + " " + ad.Instrucao3), 1, 165));
  // The date decides whether there is a discount block. ValorDesconto holds either an amount or a
  // rate, and the type decides which key receives it; other types send only the type and the date.
  if (!t.DataDesconto.isNull()) {
    Json d = Json::object();
    d["tipo"] = static_cast<int>(t.TipoDesconto);
    d["dataExpiracao"] = dataPontos(t.DataDesconto);
    if (t.TipoDesconto == TRUDaTipoDesconto::tdValorFixoAteDataInformada) d["valor"] = Numero(t.ValorDesconto);
    else if (t.TipoDesconto == TRUDaTipoDesconto::tdPercentualAteDataInformada) d["porcentagem"] = Numero(t.ValorDesconto);
    j["desconto"] = d;
  }
  if (t.ValorMoraJuros.isPositive()) {
    // An empty or non-numeric code becomes 3, which is sent without a value. Code "1" puts
    // ValorMoraJuros under valor, "2" under porcentagem.
    const std::int64_t tipo = t.CodigoMora().empty() ? 3 : StrToIntDef(t.CodigoMora(), 3);
    Json m = Json::object();
    m["tipo"] = tipo;
    if (tipo == 1) m["valor"] = Numero(t.ValorMoraJuros);
    else if (tipo == 2) m["porcentagem"] = Numero(t.ValorMoraJuros);
    j["jurosMora"] = m;
  }
  if (!t.DataMulta.isNull()) {
    // PercentualMulta holds an amount when MultaValorFixo is set and a rate otherwise: 2 without
    // the flag gives tipo 2 and porcentagem 2. When it is not positive, tipo 3 goes with the date
    // alone.
    const int tipo = t.PercentualMulta.isPositive() ? (t.MultaValorFixo ? 1 : 2) : 3;
    Json m = Json::object();
    m["tipo"] = tipo;
    m["data"] = dataPontos(t.DataMulta);
    if (tipo == 1) m["valor"] = Numero(t.PercentualMulta);
    else if (tipo == 2) m["porcentagem"] = Numero(t.PercentualMulta);
    j["multa"] = m;
  }
  const TRUDaSacado& s = t.Sacado();
  const std::string doc = Digits(s.CNPJCPF);
  const std::string cep = Digits(s.CEP);
  // The postal code is sent as a number, so it must have digits, and 18 of them still fit in 64
  // bits. "01310-100" passes and is sent as 1310100.
  if (cep.empty() || cep.size() > 18) throw ERUDaBoletoWSException("'" + s.CEP + "' is not a valid integer value");
  Json p = Json::object();
  // Eleven digits mean a CPF (1); any other length is declared as a CNPJ (2).
  p["tipoInscricao"] = doc.size() == 11 ? 1 : 2;
  p["numeroInscricao"] = doc;
  p["nome"] = s.NomeSacado;
  p["endereco"] = s.Logradouro + " " + s.Numero;
  p["cep"] = StrToIntDef(cep, 0);
  p["cidade"] = s.Cidade;
  p["bairro"] = s.Bairro;
  p["uf"] = s.UF;
  p["telefone"] = s.Fone;
  p["email"] = s.Email;
  j["pagador"] = p;
  const TRUDaSacadoAvalista& a = s.SacadoAvalista();
  // The guarantor is optional, and its document decides whether the block exists.
  if (!a.CNPJCPF.empty()) {
    Json b = Json::object();
    b["tipoInscricao"] = Digits(a.CNPJCPF).size() == 11 ? 1 : 2;
    b["numeroInscricao"] = StrToIntDef(Digits(a.CNPJCPF), 0);
    b["nome"] = a.NomeAvalista;
    j["beneficiarioFinal"] = b;
  }
  j["cnpjSh"] = ws.KeyUser;
  j["pix"] = ws.IndicadorPix;
  j["emailGeracao"] = ws.IndicadorEmail;
  j["sms"] = ws.IndicadorSMS;
  return j;
}

}  // namespace boleto::ws
