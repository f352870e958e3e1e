/*
 * Registers a boleto with Banco do Brasil over SOAP and reads the bank's reply. During sending,
 * DefinirURL fixes the service address and fetches an OAuth token, then DefinirEnvelopeSoap wraps
 * the body that GerarDados wrote earlier. Inclusion is the one operation provided for. The reader
 * copies the reply's fields into the title's record and turns a fault, a bad status, an unreadable
 * reply or a business refusal into a rejection.
 */
#include "boleto/webservice/RUDaBoletoW_BancoBrasil.h"

#include "boleto/webservice/RUDaBoletoW_BancoBrasil_API.h"
#include "boleto/webservice/RUDaOAuth.h"

namespace boleto::ws {
namespace {

constexpr const char* kProducaoPadrao = "https://cobranca.bb.com.br:7101/";
constexpr const char* kHomologacaoPadrao = "https://cobranca.homologa.bb.com.br:7101/";
constexpr const char* kTokenPadrao = "https://oauth.bb.com.br/oauth/token";
constexpr const char* kTokenHomologacaoPadrao = "https://oauth.hm.bb.com.br/oauth/token";
constexpr const char* kNamespacePadrao = "http://www.tibco.com/schemas/bws_registro_cbr/Recursos/XSD/Schema.xsd";
constexpr const char* kChaveUsuarioPadrao = "K8406193";
constexpr const char* kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

// The dotted form has 10 characters, matching the exact length of 10 given for the date fields
// below.
std::string data(const rtl::Date& d) { return FormatDate(d, "dd.mm.yyyy"); }

}  // namespace

// The token address is settled once, at construction, from the environment held by OAuth(). The
// service address is chosen at sending time from Config(), so both must name the same environment.
TBoletoW_BancoBrasil::TBoletoW_BancoBrasil(TBoletoWS& driver) : TBoletoWSSOAP(driver) {
  OAuth().SetURL(OAuth().Ambiente() == TfscTipoAmbiente::taHomologacao
                     ? Endereco(TBoletoW_BancoBrasil_API::kEnderecoTokenHomologacao, kTokenHomologacaoPadrao)
                     : Endereco(TBoletoW_BancoBrasil_API::kEnderecoToken, kTokenPadrao));
}

void TBoletoW_BancoBrasil::DefinirServicoEAction() {
  if (Operacao() != TOperacao::tpInclui) OperacaoNaoImplementada();
  PSoapAction = "registrarBoleto";
  // The action name is appended directly, so the address that Endereco returns has to end in "/",
  // as both defaults do.
  PServico = (Config().Ambiente == TfscTipoAmbiente::taProducao ? Endereco(kEndereco, kProducaoPadrao)
                                                                : Endereco(kEnderecoHomologacao, kHomologacaoPadrao)) +
             "registrarBoleto";
  PURL = PServico;
}

// Runs on every sending and asks for a token each time. A failed request or an empty token raises,
// so the boleto is not posted. Certificate and proxy are applied first, ahead of the token
// request.
void TBoletoW_BancoBrasil::Authorization() {
  AplicarCertificados();
  AplicarProxy();
  OAuth().SetGrantType("client_credentials");
  OAuth().ParamsOAuth = Formulario({{"grant_type", OAuth().GrantType()}, {"scope", OAuth().Scope()}});
  if (!OAuth().GerarToken())
    throw ERUDaBoletoWSException(std::string(NomeClasse()) + "Erro ao gerar token de Autenticação: " + OAuth().ErroComunicacao());
  if (OAuth().Token().empty()) throw ERUDaBoletoWSException("Token de autenticação vazio: requisição não enviada");
  // A non-empty PAuthorization also makes the base class send PContentType instead of PMimeType.
  PAuthorization = "Authorization: Bearer " + OAuth().Token();
  PContentType = "text/xml; charset=utf-8";
}

// The operation check and service address come before the token request. Enviar clears
// PAuthorization just before calling this, so the token has to be set from here on.
void TBoletoW_BancoBrasil::DefinirURL() {
  PURL.clear();
  DefinirServicoEAction();
  Authorization();
  PVersaoServico = Config().VersaoDF;
}

// The "sch" prefix declared here is the one GerarDados puts on its elements; the two must change
// together.
void TBoletoW_BancoBrasil::DefinirEnvelopeSoap() {
  PEnvelopeSoap = "<soapenv:Envelope xmlns:soapenv=\"" + std::string(kSoap11) + "\" xmlns:sch=\"" +
                  Endereco(kNamespace, kNamespacePadrao) + "\"><soapenv:Header/><soapenv:Body>" + SemDeclaracaoXml(DadosMsg) +
                  "</soapenv:Body></soapenv:Envelope>";
  PMimeType = "text/xml";
}

void TBoletoW_BancoBrasil::GerarDados() {
  // Without a title the request group is not written at all.
  if (!Titulo) return;
  if (Operacao() != TOperacao::tpInclui) OperacaoNaoImplementada();
  using namespace fiscal;
  TGerador& g = Gerador;
  const TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  const TRUDaCedente& c = Boleto().Cedente();
  auto texto = [&](const char* id, const char* nome, int min, int max, const std::string& v) {
    g.wCampo(tcStr, id, std::string("sch:") + nome, min, max, 1, v);
  };
  g.wGrupo("sch:requisicao");
  texto("#01", "numeroConvenio", 1, 9, c.Convenio);
  texto("#02", "numeroCarteira", 1, 4, t.Carteira());
  texto("#03", "numeroVariacaoCarteira", 1, 4, c.Modalidade);
  texto("#04", "codigoModalidadeTitulo", 1, 1, "1");
  texto("#05", "dataEmissaoTitulo", 10, 10, data(t.DataDocumento));
  texto("#06", "dataVencimentoTitulo", 10, 10, data(t.Vencimento()));
  texto("#07", "valorOriginalTitulo", 1, 15, t.ValorDocumento().plain(2));
  // A zero discount sends code 0 alone, with neither date nor value.
  if (t.ValorDesconto.isZero()) {
    texto("#08", "codigoTipoDesconto", 1, 1, "0");
  } else {
    using D = TRUDaTipoDesconto;
    const D td = t.TipoDesconto;
    // A fixed amount goes as an amount under the bank's fixed-value code, never as a
    // percentage of the same number.
    const bool fixo = td == D::tdValorFixoAteDataInformada;
    const bool antecipacao = td == D::tdValorAntecipacaoDiaCorrido || td == D::tdValorAntecipacaoDiaUtil;
    // Fixed amounts get code 1, the two early-payment kinds 3, and every remaining kind 2. Code 2
    // is the only one sent as a percentage: a ValorDesconto of 5 goes to percentualDescontoTitulo
    // there, but to valorDescontoTitulo under codes 1 and 3.
    texto("#08", "codigoTipoDesconto", 1, 1, fixo ? "1" : antecipacao ? "3" : "2");
    texto("#09", "dataDescontoTitulo", 10, 10, data(t.DataDesconto));
    if (fixo || antecipacao)
      texto("#10", "valorDescontoTitulo", 1, 15, t.ValorDesconto.plain(2));
    else
      texto("#10", "percentualDescontoTitulo", 1, 15, t.ValorDesconto.plain(4));
  }
  texto("#11", "valorAbatimentoTitulo", 1, 15, t.ValorAbatimento.plain(2));
  // Zero or negative days leave the element out.
  if (t.DiasDeProtesto() > 0)
    g.wCampo(tcInt, "#12", "sch:quantidadeDiaProtesto", 1, 3, 1, static_cast<std::int64_t>(t.DiasDeProtesto()));
  // Interest kinds outside these three become 0. The code then picks the element below: only 2,
  // the monthly rate, goes out as a percentage, while 0, 1 and 3 use valorJuroMoraTitulo.
  const std::int64_t juros = t.CodigoMoraJuros == TRUDaCodigoJuros::cjValorDia     ? 1
                             : t.CodigoMoraJuros == TRUDaCodigoJuros::cjTaxaMensal ? 2
                             : t.CodigoMoraJuros == TRUDaCodigoJuros::cjIsento     ? 3
                                                                                   : 0;
  g.wCampo(tcInt, "#13", "sch:codigoTipoJuroMora", 1, 1, 1, juros);
  if (juros == 2)
    texto("#14", "percentualJuroMoraTitulo", 1, 5, t.ValorMoraJuros.plain(2));
  else
    texto("#14", "valorJuroMoraTitulo", 1, 19, t.ValorMoraJuros.plain(2));
  // Both a positive value and a date are required; if either is missing, code 0 goes alone.
  // PercentualMulta holds an amount when MultaValorFixo is set: a value of 2 is then sent with
  // code 1 as valorMultaTitulo, otherwise with code 2 as a 2 percent fine.
  if (t.PercentualMulta.isPositive() && !t.DataMulta.isNull()) {
    g.wCampo(tcInt, "#15", "sch:codigoTipoMulta", 1, 1, 1, static_cast<std::int64_t>(t.MultaValorFixo ? 1 : 2));
    texto("#16", "dataMultaTitulo", 10, 10, data(t.DataMulta));
    if (t.MultaValorFixo)
      texto("#17", "valorMultaTitulo", 1, 19, t.PercentualMulta.plain(2));
    else
      texto("#17", "percentualMultaTitulo", 1, 7, t.PercentualMulta.plain(2));
  } else {
    g.wCampo(tcInt, "#15", "sch:codigoTipoMulta", 1, 1, 1, static_cast<std::int64_t>(0));
  }
  texto("#18", "codigoAceiteTitulo", 1, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N");
  texto("#19", "codigoTipoTitulo", 1, 4, std::to_string(CodigoEspecieBB(t.EspecieDoc)));
  texto("#20", "textoDescricaoTipoTitulo", 0, 30, t.EspecieDoc);
  // Only the kind that refuses divergent amounts gives "N"; every other payment kind allows
  // partial receipt.
  texto("#21", "indicadorPermissaoRecebimentoParcial", 1, 1,
        ad.TipoPagamento == TTipo_Pagamento::tpNao_Aceita_Valor_Divergente ? "N" : "S");
  texto("#22", "textoNumeroTituloBeneficiario", 1, 15, t.SeuNumero);
  texto("#23", "textoCampoUtilizacaoBeneficiario", 1, 25, c.CodigoCedente);
  texto("#24", "codigoTipoContaCaucao", 1, 1, "0");
  // The parts of 3, 7 and 10 characters fill the 20 of the field. Agreement 1234567 with number 42
  // gives 00012345670000000042. The sum holds only while the agreement has at most 7 digits and
  // the number at most 10.
  texto("#25", "textoNumeroTituloCliente", 1, 20, "000" + PadLeft(c.Convenio, 7, '0') + PadLeft(t.NossoNumero(), 10, '0'));
  if (!t.Mensagem.empty()) texto("#26", "textoMensagemBloquetoOcorrencia", 0, 220, Join(t.Mensagem, "\n"));
  const TRUDaSacado& s = t.Sacado();
  // The test is against pFisica, so any other kind of person is sent as "2". The guarantor below
  // follows the same rule.
  texto("#27", "codigoTipoInscricaoPagador", 1, 1, s.Pessoa != TRUDaPessoa::pFisica ? "2" : "1");
  texto("#28", "numeroInscricaoPagador", 0, 15, Digits(s.CNPJCPF));
  texto("#29", "nomePagador", 0, 60, s.NomeSacado);
  texto("#30", "textoEnderecoPagador", 0, 60, s.Logradouro);
  texto("#31", "numeroCepPagador", 0, 8, s.CEP);
  texto("#32", "nomeMunicipioPagador", 0, 20, s.Cidade);
  texto("#33", "nomeBairroPagador", 0, 20, s.Bairro);
  texto("#34", "siglaUfPagador", 0, 2, s.UF);
  if (!Trim(s.Fone).empty()) texto("#35", "textoNumeroTelefonePagador", 0, 12, s.Fone);
  const TRUDaSacadoAvalista& a = s.SacadoAvalista();
  // The guarantor's document decides the whole group: when it is blank, a name alone is not sent.
  if (!Trim(a.CNPJCPF).empty()) {
    texto("#36", "codigoTipoInscricaoAvalista", 1, 1, a.Pessoa != TRUDaPessoa::pFisica ? "2" : "1");
    texto("#37", "numeroInscricaoAvalista", 0, 15, Digits(a.CNPJCPF));
    texto("#38", "nomeAvalistaTitulo", 0, 60, a.NomeAvalista);
  }
  // The key kept with the assignor wins; the general setting is consulted only when that one is
  // empty.
  texto("#39", "codigoChaveUsuario", 1, 8,
        !c.CedenteWS.KeyUser.empty() ? c.CedenteWS.KeyUser : Endereco(kChaveUsuario, kChaveUsuarioPadrao));
  texto("#40", "codigoTipoCanalSolicitacao", 1, 1, "5");
  g.wGrupo("/sch:requisicao");
}

// Returns true only for an accepted registration; each false return leaves a rejection in r. The
// status is copied before parsing because RejeitarFalha takes its code from the record.
bool TRetornoEnvio_BancoBrasil::LerRetorno(TRUDaBoletoRetornoWS& r) {
  r.HTTPResultCode = HTTPResultCode;
  r.JSONEnvio = EnvWS;
  r.Header.Operacao = Operacao();
  try {
    // Names such as "aacute" are not predefined in XML, and without a DTD the parser would reject
    // the reply, so they are mapped first.
    const TXmlResposta x(MapearEntidades(RetWS));
    // A bad status counts as failure even without a Fault element; falha is then empty and the
    // rejection carries Msg.
    if (const std::string falha = x.Falha(); !falha.empty() || HTTPResultCode < 200 || HTTPResultCode > 202) {
      RejeitarFalha(r, falha);
      return false;
    }
    xmlNode* g = x.Elemento("resposta");
    if (!g) {
      RejeitarFalha(r, "Resposta sem os dados do banco");
      return false;
    }
    // Fields are looked up inside the "resposta" element only, and one that is missing reads as
    // empty. They are all copied before the refusal test, so a refused title keeps what the bank
    // returned.
    r.CodRetorno = x.Texto("codigoRetornoPrograma", g);
    r.OriRetorno = x.Texto("nomeProgramaErro", g);
    r.MsgRetorno = x.Texto("textoMensagemErro", g);
    TRUDaBoletoDadosRet& d = r.DadosRet;
    d.Excecao = x.Texto("numeroPosicaoErroPrograma", g);
    d.ControleNegocial.OriRetorno = x.Texto("codigoCliente", g);
    d.ControleNegocial.CodRetorno = x.Texto("numeroContratoCobranca", g);
    d.IDBoleto.CodBarras = x.Texto("codigoBarraNumerico", g);
    d.IDBoleto.LinhaDig = x.Texto("linhaDigitavel", g);
    d.IDBoleto.NossoNum = x.Texto("textoNumeroTITULOCobrancaBb", g);
    // The bank's business refusal: a program return code other than zero.
    if (!r.CodRetorno.empty() && r.CodRetorno.find_first_not_of('0') != std::string::npos) {
      // A code such as "92" gets here, while "0", "000" and an empty code count as accepted.
      TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
      rej.Codigo = r.CodRetorno;
      rej.Mensagem = r.MsgRetorno;
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    // A reply that is not XML, an empty one included, ends here and is recorded with the parser
    // error as its message.
    RejeitarFalha(r, e.what());
    return false;
  }
}

}  // namespace boleto::ws
