/*
 * Builds the SOAP request that registers, changes, writes off or queries one title on the bank's
 * service bus. DefinirURL and DefinirServicoEAction pick the address and action from the
 * operation, RootElement prepares the message's outer tag, GerarHeader and GerarDados write its
 * content into the shared Gerador, and DefinirEnvelopeSoap wraps DadosMsg for sending. The header
 * carries a digest of TextoAutenticacao, which repeats title data that the body also sends, so a
 * change to how either is formatted has to be checked against the other. Titulo must be set before
 * GerarDados runs.
 */
#include "boleto/webservice/RUDaBoletoW_Caixa.h"

namespace boleto::ws {
namespace {

constexpr const char* kEnderecoPadrao = "https://barramento.caixa.gov.br/sibar/";
constexpr const char* kUsuarioPadrao = "UEAJC55C";
// Defaults for the three namespace settings: the first serves registration, change and write-off,
// the second the query, the third the "sib" prefix of the header.
constexpr const char* kNsManutencaoPadrao = "http://caixa.gov.br/sibar/manutencao_cobranca_bancaria/boleto/externo";
constexpr const char* kNsConsultaPadrao = "http://caixa.gov.br/sibar/consulta_cobranca_bancaria/boleto";
constexpr const char* kNsBarramentoPadrao = "http://caixa.gov.br/sibar";
constexpr const char* kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

// The code is the position in the table plus one, as two digits: "CH" gives "01", "DMI" gives
// "03", "CPR" gives "25". The order of the entries is therefore the data itself: inserting or
// sorting one shifts the codes after it. A kind that isn't in the table becomes "99".
std::string especie(const std::string& e) {
  static const char* kEspecies[] = {"CH", "DM", "DMI", "DS",  "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR", "NP", "NPR",
                                    "TM", "TS", "NS",  "RC",  "FAT", "ND", "AP", "ME",  "PC",  "NF",  "DD",  "CPR"};
  for (std::size_t i = 0; i < std::size(kEspecies); ++i)
    if (SameText(e, kEspecies[i])) return IntZero(static_cast<std::int64_t>(i) + 1, 2);
  return "99";
}

// Amounts go out with two decimals and percentages with four; GerarTitulo picks between them
// together with the tag name, VALOR or PERCENTUAL.
std::string valor(rtl::Decimal v) { return v.plain(2); }
std::string percentual(rtl::Decimal v) { return v.plain(4); }

// Shared by DefinirServicoEAction and RootElement, so an operation added here also needs a case in
// TextoAutenticacao and GerarDados.
bool servida(TOperacao op) {
  return op == TOperacao::tpInclui || op == TOperacao::tpAltera || op == TOperacao::tpBaixa || op == TOperacao::tpConsulta;
}

}  // namespace

// Two fixed digits and the title's number padded to 15 make the 17 of the field: "123" becomes
// "14000000000000123".
std::string TBoletoW_Caixa::NossoNumero17() const { return "14" + PadLeft(Titulo->NossoNumero(), 15, '0'); }

void TBoletoW_Caixa::DefinirServicoEAction() {
  if (!servida(Operacao())) OperacaoNaoImplementada();
  // The service path is appended below with no separator, so a configured base address must end in
  // "/" as the default does. Homologation is given no default address.
  const std::string base = Config().Ambiente == TfscTipoAmbiente::taProducao ? Endereco(kEndereco, kEnderecoPadrao)
                                                                             : EnderecoHomologacao(kEnderecoHomologacao);
  const bool consulta = Operacao() == TOperacao::tpConsulta;
  PSoapAction = consulta ? "CONSULTA_BOLETO" : OperacaoToString(Operacao());
  PServico = base + (consulta ? "ConsultaCobrancaBancaria/Boleto" : "ManutencaoCobrancaBancaria/Boleto/Externo");
  PURL = PServico;
}

void TBoletoW_Caixa::DefinirURL() {
  // Emptied first so that an address from an earlier operation cannot remain if
  // DefinirServicoEAction stops before assigning a new one.
  PURL.clear();
  DefinirServicoEAction();
  PVersaoServico = Config().VersaoDF;
}

void TBoletoW_Caixa::DefinirEnvelopeSoap() {
  // The SOAP version text doubles as the namespace prefix of the envelope, while the namespace
  // stays that of SOAP 1.1, which goes with "text/xml". The XML declaration of DadosMsg is removed
  // because XML allows one only at the very start of a document.
  const std::string& p = PSoapVersion;
  PEnvelopeSoap = "<" + p + ":Envelope xmlns:" + p + "=\"" + kSoap11 + "\"><" + p + ":Body>" + SemDeclaracaoXml(DadosMsg) + "</" +
                  p + ":Body></" + p + ":Envelope>";
  PMimeType = "text/xml";
}

void TBoletoW_Caixa::RootElement() {
  if (!servida(Operacao())) OperacaoNaoImplementada();
  const bool consulta = Operacao() == TOperacao::tpConsulta;
  const std::string prefixo = consulta ? "consultacobrancabancaria" : "manutencaocobrancabancaria";
  const std::string ns = consulta ? Endereco(kNamespaceConsulta, kNsConsultaPadrao) : Endereco(kNamespaceManutencao, kNsManutencaoPadrao);
  // The opening text carries the namespace declarations and the closing text just the prefixed
  // name, so both must be built from the same prefix. "xmlns:sib" is declared here for the
  // "sib:HEADER" group that GerarHeader writes.
  PRootElement = prefixo + ":SERVICO_ENTRADA xmlns:" + prefixo + "=\"" + ns + "\" xmlns:sib=\"" +
                 Endereco(kNamespaceBarramento, kNsBarramentoPadrao) + "\"";
  PCloseRootElement = prefixo + ":SERVICO_ENTRADA";
}

// Joins fixed-width fields with no separators: beneficiary code (7), title number (17), due date
// (8), cents (15) and the beneficiary's document (14), 61 characters in total. Code 123456, due on
// 5 March 2024 for 150.75, contributes "0123456", "05032024" and "000000000015075". An 11-digit
// CPF gets three leading zeros. Titulo is dereferenced unchecked, so callers must make sure there
// is one.
std::string TBoletoW_Caixa::TextoAutenticacao() const {
  const TRUDaTitulo& t = *Titulo;
  const TRUDaCedente& c = Boleto().Cedente();
  // The code is converted to a number for zero padding, so text that isn't an integer is refused
  // here, with the offending value in the message.
  if (!IsInteger(Trim(c.CodigoCedente)))
    throw ERUDaBoletoWSException("'" + c.CodigoCedente + "' is not a valid integer value");
  const std::string codigo = IntZero(StrToInt(Trim(c.CodigoCedente)), 7);
  const std::string nn = Len(t.NossoNumero()) == 17 ? t.NossoNumero() : NossoNumero17();
  const std::string documento = PadLeft(Digits(c.CNPJCPF()), 14, '0');
  switch (Operacao()) {
    case TOperacao::tpInclui:
    case TOperacao::tpAltera:
      // Cents as a 64-bit whole number: no amount overflows the field's 15 digits' worth.
      return codigo + nn + FormatDate(t.Vencimento(), "ddmmyyyy") + IntZero(t.ValorDocumento().scaled(2), 15) + documento;
    case TOperacao::tpBaixa:
    // Write-off and query messages carry neither due date nor amount, so zeros hold their 8 and 15
    // positions and the later field keeps its place.
    case TOperacao::tpConsulta: return codigo + nn + std::string(8, '0') + std::string(15, '0') + documento;
    default: return {};
  }
}

void TBoletoW_Caixa::GerarHeader() {
  using namespace fiscal;
  const TRUDaCedente& c = Boleto().Cedente();
  TGerador& g = Gerador;
  g.wGrupo("sib:HEADER");
  g.wCampo(tcStr, "#01", "VERSAO", 1, 10, 1, Config().VersaoDF);
  // Guarded because TextoAutenticacao reads the title; with no title the element is left out.
  if (Titulo) g.wCampo(tcStr, "#02", "AUTENTICACAO", 1, 64, 1, CalcularHash(TextoAutenticacao()));
  // The beneficiary's own ClientID wins over the configured user, which in turn has a built-in
  // default.
  g.wCampo(tcStr, "#03", "USUARIO_SERVICO", 1, 8, 1,
           !c.CedenteWS.ClientID.empty() ? c.CedenteWS.ClientID : Endereco(kUsuario, kUsuarioPadrao));
  g.wCampo(tcStr, "#04", "OPERACAO", 1, 50, 1, OperacaoToString(Operacao()));
  g.wCampo(tcStr, "#05", "SISTEMA_ORIGEM", 1, 5, 1, std::string("SIGCB"));
  g.wCampo(tcStr, "#06", "UNIDADE", 1, 4, 1, c.Agencia());
  // In this format "nn" stands for minutes, as "mm" is already the month: 5 March 2024, 14:07:09
  // gives "20240305140709".
  g.wCampo(tcStr, "#07", "DATA_HORA", 14, 14, 1, FormatDateTime(Boleto().Agora(), "yyyymmddhhnnss"));
  g.wGrupo("/sib:HEADER");
}

void TBoletoW_Caixa::GerarDados() {
  using namespace fiscal;
  // The bank's list query has no reader here: refused before anything goes out.
  if (!Titulo) throw ERUDaBoletoWSException("TRetornoEnvio_CaixaMetodo LerListaRetorno nao Implementado ");
  TGerador& g = Gerador;
  const std::string& codigo = Boleto().Cedente().CodigoCedente;
  g.wGrupo("DADOS");
  switch (Operacao()) {
    case TOperacao::tpInclui:
    case TOperacao::tpAltera: {
      // The operation's own text names the group here, whereas write-off and query below use fixed
      // names. Opening and closing tags come from the same string so they cannot drift apart.
      const std::string grupo = OperacaoToString(Operacao());
      g.wGrupo(grupo);
      g.wCampo(tcStr, "#10", "CODIGO_BENEFICIARIO", 7, 7, 1, codigo);
      GerarTitulo();
      g.wGrupo("/" + grupo);
      break;
    }
    case TOperacao::tpBaixa:
    case TOperacao::tpConsulta: {
      const std::string grupo = Operacao() == TOperacao::tpBaixa ? "BAIXA_BOLETO" : "CONSULTA_BOLETO";
      g.wGrupo(grupo);
      g.wCampo(tcStr, "#10", "CODIGO_BENEFICIARIO", 7, 7, 1, codigo);
      g.wCampo(tcStr, "#11", "NOSSO_NUMERO", 17, 17, 1, NossoNumero17());
      g.wGrupo("/" + grupo);
      break;
    }
    default: OperacaoNaoImplementada();
  }
  g.wGrupo("/DADOS");
}

// Runs after GerarDados has checked Titulo. Registration and change share this layout, except that
// the issue date, the currency code and the payer's document go out on registration alone.
void TBoletoW_Caixa::GerarTitulo() {
  using namespace fiscal;
  TGerador& g = Gerador;
  const TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  const bool inclui = Operacao() == TOperacao::tpInclui;
  g.wGrupo("TITULO");
  g.wCampo(tcStr, "#20", "NOSSO_NUMERO", 17, 17, 1, NossoNumero17());
  g.wCampo(tcStr, "#21", "NUMERO_DOCUMENTO", 11, 11, 1, t.NumeroDocumento);
  g.wCampo(tcDat, "#22", "DATA_VENCIMENTO", 10, 10, 1, t.Vencimento());
  g.wCampo(tcStr, "#23", "VALOR", 1, 15, 1, valor(t.ValorDocumento()));
  g.wCampo(tcStr, "#24", "TIPO_ESPECIE", 2, 2, 1, especie(t.EspecieDoc));
  g.wCampo(tcStr, "#25", "FLAG_ACEITE", 1, 1, 1, std::string(t.Aceite == TRUDaAceiteTitulo::atSim ? "S" : "N"));
  if (inclui) g.wCampo(tcDat, "#26", "DATA_EMISSAO", 10, 10, 1, t.DataDocumento);
  g.wGrupo("JUROS_MORA");
  g.wCampo(tcStr, "#27", "TIPO", 1, 20, 1, CodigoJurosToString(t.CodigoMoraJuros));
  // Exempt interest has no start date, but the VALOR element is still written. A monthly rate is
  // sent as a percentage and every other code as an amount.
  if (t.CodigoMoraJuros != TRUDaCodigoJuros::cjIsento) g.wCampo(tcDat, "#28", "DATA", 10, 10, 1, t.DataMoraJuros);
  if (t.CodigoMoraJuros == TRUDaCodigoJuros::cjTaxaMensal)
    g.wCampo(tcStr, "#29", "PERCENTUAL", 1, 15, 1, percentual(t.ValorMoraJuros));
  else
    g.wCampo(tcStr, "#29", "VALOR", 1, 15, 1, valor(t.ValorMoraJuros));
  g.wGrupo("/JUROS_MORA");
  g.wCampo(tcStr, "#30", "VALOR_ABATIMENTO", 1, 15, 1, valor(t.ValorAbatimento));
  g.wGrupo("POS_VENCIMENTO");
  if (ad.CodigoNegativacao == TRUDaCodigoNegativacao::cnProtestarCorrido ||
      ad.CodigoNegativacao == TRUDaCodigoNegativacao::cnProtestarUteis) {
    g.wCampo(tcStr, "#31", "ACAO", 1, 20, 1, std::string("PROTESTAR"));
    g.wCampo(tcInt, "#32", "NUMERO_DIAS", 3, 3, 1, static_cast<std::int64_t>(t.DiasDeProtesto()));
  } else {
    g.wCampo(tcStr, "#31", "ACAO", 1, 20, 1, std::string("DEVOLVER"));
    // Days from the due date until the title is returned: due on 10 March with write-off on 9
    // April gives 30. A write-off date on or before the due date gives 0 rather than a negative
    // count.
    const std::int64_t dias = t.DataBaixa > t.Vencimento() ? DaysBetween(t.Vencimento(), t.DataBaixa) : 0;
    g.wCampo(tcInt, "#32", "NUMERO_DIAS", 3, 3, 1, dias);
  }
  g.wGrupo("/POS_VENCIMENTO");
  if (inclui) g.wCampo(tcStr, "#33", "CODIGO_MOEDA", 2, 2, 1, std::string("9"));
  // Used for both payer and guarantor: anyone not marked as a natural person is sent under
  // RAZAO_SOCIAL.
  auto nome = [&](const std::string& texto, TRUDaPessoa p) {
    g.wCampo(tcStr, "#35", p != TRUDaPessoa::pFisica ? "RAZAO_SOCIAL" : "NOME", 1, 40, 1, texto);
  };
  const TRUDaSacado& s = t.Sacado();
  g.wGrupo("PAGADOR");
  if (inclui) g.wCampoCNPJCPF("#34", "#34", s.CNPJCPF);
  nome(s.NomeSacado, s.Pessoa);
  g.wGrupo("ENDERECO");
  g.wCampo(tcStr, "#36", "LOGRADOURO", 1, 40, 1, s.Logradouro);
  g.wCampo(tcStr, "#37", "BAIRRO", 1, 15, 1, s.Bairro);
  g.wCampo(tcStr, "#38", "CIDADE", 1, 15, 1, s.Cidade);
  g.wCampo(tcStr, "#39", "UF", 2, 2, 1, s.UF);
  g.wCampo(tcStr, "#40", "CEP", 8, 8, 1, s.CEP);
  g.wGrupo("/ENDERECO");
  g.wGrupo("/PAGADOR");
  const TRUDaSacadoAvalista& a = s.SacadoAvalista();
  if (!a.CNPJCPF.empty()) {
    g.wGrupo("SACADOR_AVALISTA");
    g.wCampoCNPJCPF("#41", "#41", a.CNPJCPF);
    nome(a.NomeAvalista, a.Pessoa);
    g.wGrupo("/SACADOR_AVALISTA");
  }
  // A fine needs both a positive value and a date. PercentualMulta holds an amount instead of a
  // percentage when MultaValorFixo is set.
  if (t.PercentualMulta.isPositive() && !t.DataMulta.isNull()) {
    g.wGrupo("MULTA");
    g.wCampo(tcDat, "#42", "DATA", 10, 10, 1, t.DataMulta);
    if (t.MultaValorFixo)
      g.wCampo(tcStr, "#43", "VALOR", 1, 15, 1, valor(t.PercentualMulta));
    else
      g.wCampo(tcStr, "#43", "PERCENTUAL", 1, 15, 1, percentual(t.PercentualMulta));
    g.wGrupo("/MULTA");
  }
  // The first discount opens the group, so a second one is sent only alongside it. Each has its
  // own type, which decides between amount and percentage.
  if (t.ValorDesconto.isPositive()) {
    auto desconto = [&](const rtl::Date& d, TRUDaTipoDesconto tipo, rtl::Decimal v) {
      g.wGrupo("DESCONTO");
      g.wCampo(tcDat, "#45", "DATA", 10, 10, 1, d);
      if (tipo == TRUDaTipoDesconto::tdValorFixoAteDataInformada)
        g.wCampo(tcStr, "#46", "VALOR", 1, 15, 1, valor(v));
      else
        g.wCampo(tcStr, "#46", "PERCENTUAL", 1, 15, 1, percentual(v));
      g.wGrupo("/DESCONTO");
    };
    g.wGrupo("DESCONTOS");
    desconto(t.DataDesconto, t.TipoDesconto, t.ValorDesconto);
    if (ad.ValorDesconto2.isPositive()) desconto(ad.DataDesconto2, ad.TipoDesconto2, ad.ValorDesconto2);
    g.wGrupo("/DESCONTOS");
  }
  if (!t.ValorIOF.isZero()) g.wCampo(tcStr, "#47", "VALOR_IOF", 1, 15, 1, valor(t.ValorIOF));
  if (!t.SeuNumero.empty()) g.wCampo(tcStr, "#48", "IDENTIFICACAO_EMPRESA", 1, 25, 1, t.SeuNumero);
  auto mensagens = [&](const char* grupo, const std::vector<std::string>& linhas) {
    g.wGrupo(grupo);
    g.wGrupo("MENSAGENS");
    for (const auto& l : linhas)
      if (!l.empty()) g.wCampo(tcStr, "#49", "MENSAGEM", 1, 40, 1, l);
    g.wGrupo("/MENSAGENS");
    g.wGrupo(std::string("/") + grupo);
  };
  if (!t.Mensagem.empty()) mensagens("FICHA_COMPENSACAO", t.Mensagem);
  // The first instruction decides whether the group exists; the second and third are added when
  // filled, as the lambda skips empty lines.
  if (!t.Instrucao1.empty()) mensagens("RECIBO_PAGADOR", {t.Instrucao1, t.Instrucao2, ad.Instrucao3});
  g.wGrupo("PAGAMENTO");
  if (ad.QtdePagamentoParcial != 0)
    g.wCampo(tcInt, "#50", "QUANTIDADE_PERMITIDA", 1, 2, 1, static_cast<std::int64_t>(ad.QtdePagamentoParcial));
  g.wCampo(tcStr, "#51", "TIPO", 1, 20, 1, TipoPagamentoToString(ad.TipoPagamento));
  // One positive amount is enough to send both limits as amounts: a minimum of 50 with no maximum
  // goes out with a zero VALOR_MAXIMO. Otherwise both percentages are written, even when zero.
  if (ad.ValorMinPagamento.isPositive() || ad.ValorMaxPagamento.isPositive()) {
    g.wCampo(tcStr, "#52", "VALOR_MINIMO", 1, 15, 1, valor(ad.ValorMinPagamento));
    g.wCampo(tcStr, "#53", "VALOR_MAXIMO", 1, 15, 1, valor(ad.ValorMaxPagamento));
  } else {
    g.wCampo(tcStr, "#52", "PERCENTUAL_MINIMO", 1, 15, 1, percentual(ad.PercentualMinPagamento));
    g.wCampo(tcStr, "#53", "PERCENTUAL_MAXIMO", 1, 15, 1, percentual(ad.PercentualMaxPagamento));
  }
  g.wGrupo("/PAGAMENTO");
  g.wGrupo("/TITULO");
}

}  // namespace boleto::ws
