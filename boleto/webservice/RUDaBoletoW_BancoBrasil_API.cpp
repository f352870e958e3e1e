/*
 * Turns a title, the assignor's settings and the query filter into HTTP requests for Banco do
 * Brasil's collection API. GerarDados drives the work: it has DefinirURL build the address, then
 * picks the HTTP verb and the JSON body from the current operation. Registration and alteration
 * have body builders of their own, write-off and the creation or cancelling of a PIX charge send
 * just the agreement number, and queries carry their data in the address. The title is reached
 * through the shared Titulo pointer, which the body builders dereference, so GerarDados tests it
 * before calling them. The file-local helpers settle the formats of dates, numbers, discounts and
 * free text that those builders share.
 */
#include "boleto/webservice/RUDaBoletoW_BancoBrasil_API.h"

#include <utility>

namespace boleto::ws {
namespace {

constexpr const char* kProducaoPadrao = "https://api.bb.com.br/cobrancas/v2";
constexpr const char* kHomologacaoPadrao = "https://api.hm.bb.com.br/cobrancas/v2";
constexpr const char* kTokenPadrao = "https://oauth.bb.com.br/oauth/token";
constexpr const char* kTokenHomologacaoPadrao = "https://oauth.hm.bb.com.br/oauth/token";

std::string data(const rtl::Date& d) { return FormatDate(d, "dd.mm.yyyy"); }

// Drops punctuation before reading the number, so "12.345-6" gives 123456. A text without digits
// gives 0 and raises no error; digitosObrigatorios is the strict counterpart.
std::int64_t digitosInteiro(const std::string& s) {
  const std::string d = Digits(s);
  return d.empty() ? 0 : StrToIntDef(d, 0);
}

// A number the bank needs: a text without digits stops the request.
std::int64_t digitosObrigatorios(const std::string& s, const char* campo) {
  const std::string d = Digits(s);
  // The message quotes the original text and names the field, so the user can tell which entry of
  // the title stopped the request.
  if (d.empty()) throw ERUDaBoletoWSException(std::string("'") + s + "' is not a valid integer value (" + campo + ")");
  return StrToIntDef(d, 0);
}

// Works on whole code points, because an accented capital takes more than one byte in UTF-8 and a
// test byte by byte would split it. Lower case is not accepted, so the caller has to convert to
// capitals first.
bool caractereDoCampo(char32_t c) {
  if (c == U' ' || c == U',' || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z')) return true;
  static const std::u32string kAcentos = U"ÀÁÂÃÄÅÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜ";
  return kAcentos.find(c) != std::u32string::npos;
}

// Message lines are joined with nothing between them, put in capitals and filtered. A refused
// character is dropped and not replaced by a space, so "NF 12/3" becomes "NF 123". Trimming comes
// before the cut, so leading spaces do not use up any of the 30 places.
std::string campoUtilizacao(const std::vector<std::string>& mensagem) {
  std::u32string cs;
  for (char32_t c : Caracteres(UpperCase(Join(mensagem, ""))))
    if (caractereDoCampo(c)) cs += c;
  return Copy(Trim(Texto(cs, 0, cs.size())), 1, 30);
}

// The enum's position is itself the code sent to the bank, so reordering TRUDaTipoDesconto or
// inserting a value in its middle would change the requests without any compile error.
int ordinal(TRUDaTipoDesconto t) { return static_cast<int>(t); }

// An empty or non-numeric code counts as 3, for which the callers write the type alone, with
// neither an amount nor a rate.
std::int64_t codigoMora(const TRUDaTitulo& t) { return t.CodigoMora().empty() ? 3 : StrToIntDef(t.CodigoMora(), 3); }

// The type decides which key holds the figure: a fixed amount goes to "valor", a percentage to
// "porcentagem". Any other type sends just its number and the date.
Json descontoInclusao(TRUDaTipoDesconto tipo, const rtl::Date& d, rtl::Decimal valor) {
  Json j = Json::object();
  j["tipo"] = ordinal(tipo);
  j["dataExpiracao"] = data(d);
  if (tipo == TRUDaTipoDesconto::tdValorFixoAteDataInformada) j["valor"] = Numero(valor);
  else if (tipo == TRUDaTipoDesconto::tdPercentualAteDataInformada) j["porcentagem"] = Numero(valor);
  return j;
}

// JSON key names for one discount. The first and second discounts, granted or changed, differ in
// these names alone, so descontoAlteracao can write all four forms with the same logic.
struct ChavesDesconto {
  const char *tipo, *valor, *percentual, *data;
};

void descontoAlteracao(Json& j, const ChavesDesconto& k, TRUDaTipoDesconto tipo, rtl::Decimal valor, const rtl::Date& d) {
  j[k.tipo] = ordinal(tipo);
  if (tipo == TRUDaTipoDesconto::tdValorFixoAteDataInformada) j[k.valor] = Numero(valor);
  else if (tipo == TRUDaTipoDesconto::tdPercentualAteDataInformada) j[k.percentual] = Numero(valor);
  j[k.data] = data(d);
}

// Builds the discount object of an alteration. With nova false the keys are those for granting a
// discount, with nova true those for changing one. Each discount goes in if its value is positive,
// so a title with just a second discount yields just the second set of keys.
Json descontos(const TRUDaTitulo& t, bool nova) {
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  Json j = Json::object();
  const ChavesDesconto primeiro = nova ? ChavesDesconto{"tipoPrimeiroDesconto", "novoValorPrimeiroDesconto",
                                                         "novoPercentualPrimeiroDesconto", "novaDataLimitePrimeiroDesconto"}
                                       : ChavesDesconto{"tipoPrimeiroDesconto", "valorPrimeiroDesconto",
                                                        "percentualPrimeiroDesconto", "dataPrimeiroDesconto"};
  const ChavesDesconto segundo = nova ? ChavesDesconto{"tipoSegundoDesconto", "novoValorSegundoDesconto",
                                                        "novoPercentualSegundoDesconto", "novaDataLimiteSegundoDesconto"}
                                      : ChavesDesconto{"tipoSegundoDesconto", "valorSegundoDesconto",
                                                       "percentualSegundoDesconto", "dataSegundoDesconto"};
  if (t.ValorDesconto.isPositive()) descontoAlteracao(j, primeiro, t.TipoDesconto, t.ValorDesconto, t.DataDesconto);
  if (ad.ValorDesconto2.isPositive()) descontoAlteracao(j, segundo, ad.TipoDesconto2, ad.ValorDesconto2, ad.DataDesconto2);
  return j;
}

}  // namespace

int CodigoEspecieBB(const std::string& e) {
  // The position in this array plus one is the bank's number: "DM" at index 1 gives 2, "NP" at
  // index 11 gives 12. Entries must therefore keep their order, and a new one can be added only at
  // the end.
  static const char* kEspecies[] = {"CH", "DM", "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR",
                                    "NP", "NPR", "TM", "TS", "NS", "RC", "FAT", "ND", "AP", "ME", "PC"};
  for (std::size_t i = 0; i < std::size(kEspecies); ++i)
    if (e == kEspecies[i]) return static_cast<int>(i) + 1;
  // Lets a caller give the number directly: "17" is returned as 17.
  return static_cast<int>(StrToIntDef(e, 0));
}

rtl::Date DataPontos(const std::string& texto) {
  std::string s = Trim(texto);
  for (char& c : s)
    if (c == '.') c = '/';
  // The length and both separators are checked before the substrings are taken, so a short text
  // cannot make substr throw. Dots have become slashes by now, so "05.03.2024" and "05/03/2024"
  // both reach the parser as "05032024".
  if (s.size() != 10 || s[2] != '/' || s[5] != '/') return {};
  return ParseDDMMYYYY(s.substr(0, 2) + s.substr(3, 2) + s.substr(6, 4));
}

TBoletoW_BancoBrasil_API::TBoletoW_BancoBrasil_API(TBoletoWS& driver) : TBoletoWSREST(driver) {
  PAccept = "application/json";
  // The token endpoint is fixed here, once, from the environment the OAuth object holds.
  // DefinirURL, in contrast, reads Config().Ambiente afresh for each request.
  const bool homologacao = OAuth().Ambiente() == TfscTipoAmbiente::taHomologacao;
  OAuth().SetURL(homologacao ? Endereco(kEnderecoTokenHomologacao, kTokenHomologacaoPadrao)
                             : Endereco(kEnderecoToken, kTokenPadrao));
  OAuth().Payload = homologacao;
  // This key ends up in the query string of the addresses DefinirURL builds.
  driver.Segredo(Boleto().Cedente().CedenteWS.KeyUser);
}

// The formatted number that identifies the slip at the bank. Registration sends it as
// "numeroTituloCliente" and later operations put it in the path, so both must come from this one
// method or the bank would not find the slip again. Without a title it is empty.
std::string TBoletoW_BancoBrasil_API::Id() const {
  return Titulo ? Boleto().Banco().BancoClass().MontarCampoNossoNumero(*Titulo) : std::string();
}

// Numeric form for the JSON bodies, where leading zeros vanish: "0123456" becomes 123456.
// DefinirURL uses the digits as text, so there the zeros stay.
Json TBoletoW_BancoBrasil_API::Convenio() const { return digitosInteiro(Boleto().Cedente().Convenio); }

void TBoletoW_BancoBrasil_API::GerarHeader() {
  DefinirTipoConteudo();
  // Clearing the field does not affect the address, since DefinirURL takes the key from the
  // assignor's settings and not from PKeyUser.
  if (Titulo) PKeyUser.clear();
}

// Builds the query string of the list operation from the filter. The situation, branch and account
// are mandatory and are checked before anything is assembled; the other filters are left out when
// they are not set.
std::string TBoletoW_BancoBrasil_API::ParametrosConsulta() const {
  const TRUDaBoletoWSFiltroConsulta& f = Config().Filtro;
  const TRUDaCedente& c = Boleto().Cedente();
  const std::string classe = NomeClasse();
  if (f.indicadorSituacao == TRUDaIndicadorSituacaoBoleto::isbNenhum)
    throw ERUDaBoletoWSException(classe + " Obrigatório informar o indicadorSituacao diferente de isbNenhum. ");
  if (c.Agencia().empty()) throw ERUDaBoletoWSException(classe + " Obrigatório informar o agenciaBeneficiario. ");
  if (c.Conta().empty()) throw ERUDaBoletoWSException(classe + " Obrigatório informar o contaBeneficiario. ");
  std::vector<std::pair<std::string, std::string>> q;
  // Zero and negative numbers mean "no filter" and are skipped.
  auto inteiro = [&](const char* nome, long long v) {
    if (v > 0) q.emplace_back(nome, std::to_string(v));
  };
  // Each end of a period stands alone, so a filter with just a start date gives an open-ended
  // range.
  auto periodo = [&](const char* inicio, const char* fim, const TRUDaDataPeriodo& p) {
    if (!p.DataInicio.isNull()) q.emplace_back(inicio, data(p.DataInicio));
    if (!p.DataFinal.isNull()) q.emplace_back(fim, data(p.DataFinal));
  };
  // Only the written-off situation gives "B"; the other values that pass the check above give "A".
  q.emplace_back("indicadorSituacao", f.indicadorSituacao == TRUDaIndicadorSituacaoBoleto::isbBaixado ? "B" : "A");
  inteiro("contaCaucao", f.contaCaucao);
  q.emplace_back("agenciaBeneficiario", Digits(c.Agencia()));
  q.emplace_back("contaBeneficiario", Digits(c.Conta()));
  inteiro("carteiraConvenio", f.carteira);
  inteiro("variacaoCarteiraConvenio", f.carteiraVariacao);
  inteiro("modalidadeCobranca", f.modalidadeCobranca);
  const std::string doc = Digits(f.cnpjCpfPagador);
  // The bank takes the check digits as a separate parameter. A 14-digit CNPJ splits 12 + 2 and an
  // 11-digit CPF 9 + 2, so "12345678909" becomes "123456789" and "09". The parts stay text, which
  // keeps the zero of "09". Any other length adds no payer filter.
  if (doc.size() == 14) {
    q.emplace_back("cnpjPagador", doc.substr(0, 12));
    q.emplace_back("digitoCNPJPagador", doc.substr(12));
  } else if (doc.size() == 11) {
    q.emplace_back("cpfPagador", doc.substr(0, 9));
    q.emplace_back("digitoCPFPagador", doc.substr(9));
  }
  periodo("dataInicioVencimento", "dataFimVencimento", f.dataVencimento);
  periodo("dataInicioRegistro", "dataFimRegistro", f.dataRegistro);
  periodo("dataInicioMovimento", "dataFimMovimento", f.dataMovimento);
  inteiro("codigoEstadoTituloCobranca", f.codigoEstadoTituloCobranca);
  if (f.boletoVencido != TRUDaIndicadorBoletoVencido::ibvNenhum)
    q.emplace_back("boletoVencido", f.boletoVencido == TRUDaIndicadorBoletoVencido::ibvSim ? "S" : "N");
  inteiro("indice", static_cast<long long>(f.indiceContinuidade));
  return Formulario(q);
}

void TBoletoW_BancoBrasil_API::DefinirURL() {
  const std::string base = Config().Ambiente == TfscTipoAmbiente::taProducao ? Endereco(kEnderecoProducao, kProducaoPadrao)
                                                                             : Endereco(kEnderecoHomologacao, kHomologacaoPadrao);
  // The key opens the query string with "?", so whatever follows it must start with "&", as conv
  // and the list parameters do.
  const std::string k = "?gw-dev-app-key=" + CodificarURL(Boleto().Cedente().CedenteWS.KeyUser);
  const std::string conv = "&numeroConvenio=" + Digits(Boleto().Cedente().Convenio);
  const std::string id = CodificarURL(Id());
  switch (Operacao()) {
    case TOperacao::tpInclui: PURL = base + "/boletos" + k; break;
    case TOperacao::tpAltera: PURL = base + "/boletos/" + id + k; break;
    case TOperacao::tpBaixa: PURL = base + "/boletos/" + id + "/baixar" + k; break;
    case TOperacao::tpConsulta: PURL = base + "/boletos" + k + "&" + ParametrosConsulta(); break;
    // A detail query has no body, so the agreement number that the POST operations send as JSON
    // goes into the address instead.
    case TOperacao::tpConsultaDetalhe: PURL = base + "/boletos/" + id + k + conv; break;
    case TOperacao::tpPIXCriar: PURL = base + "/boletos/" + id + "/gerar-pix" + k; break;
    case TOperacao::tpPIXCancelar: PURL = base + "/boletos/" + id + "/cancelar-pix" + k; break;
    case TOperacao::tpPIXConsultar: PURL = base + "/boletos/" + id + "/pix" + k + conv; break;
    default: PURL = base;
  }
}

void TBoletoW_BancoBrasil_API::GerarDados() {
  // The address is built first: its checks stop a query before a token is asked for.
  DefinirURL();
  // Body for operations whose target is already named in the path, such as
  // {"numeroConvenio":123456}.
  auto soConvenio = [this] {
    Json j = Json::object();
    j["numeroConvenio"] = Convenio();
    DadosMsg = EscreverJson(j);
  };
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
    case TOperacao::tpPIXCriar:
    case TOperacao::tpPIXCancelar:
      metodoHTTP_ = TMetodoHTTP::htPOST;
      soConvenio();
      break;
    case TOperacao::tpConsulta:
    case TOperacao::tpConsultaDetalhe:
    case TOperacao::tpPIXConsultar:
      metodoHTTP_ = TMetodoHTTP::htGET;
      DadosMsg.clear();
      break;
    default: OperacaoNaoImplementada();
  }
}

// Builds the registration body. Optional blocks appear only when the title has the data for them,
// and what counts as present differs: discounts and the fine depend on their date, interest on a
// positive value.
Json TBoletoW_BancoBrasil_API::CorpoInclusao() {
  TRUDaTitulo& t = *Titulo;
  const TRUDaCedente& c = Boleto().Cedente();
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  Json j = Json::object();
  j["numeroConvenio"] = Convenio();
  j["numeroCarteira"] = digitosInteiro(t.Carteira());
  j["numeroVariacaoCarteira"] = digitosInteiro(c.Modalidade);
  j["codigoModalidade"] = 1;
  j["dataEmissao"] = data(t.DataDocumento);
  j["dataVencimento"] = data(t.Vencimento());
  j["valorOriginal"] = Numero(t.ValorDocumento());
  j["valorAbatimento"] = Numero(t.ValorAbatimento);
  // The bank wants day counts where the title holds dates, so both this and the payment limit
  // below are measured from the due date.
  if (!t.DataProtesto().isNull()) j["quantidadeDiasProtesto"] = DaysBetween(t.Vencimento(), t.DataProtesto());
  if (!ad.DataLimitePagto.isNull()) {
    j["indicadorAceiteTituloVencido"] = "S";
    j["numeroDiasLimiteRecebimento"] = DaysBetween(t.Vencimento(), ad.DataLimitePagto);
  }
  j["codigoAceite"] = t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N";
  j["codigoTipoTitulo"] = CodigoEspecieBB(t.EspecieDoc);
  j["descricaoTipoTitulo"] = t.EspecieDoc;
  if (ad.TipoPagamento == TTipo_Pagamento::tpAceita_Qualquer_Valor) j["indicadorPermissaoRecebimentoParcial"] = "S";
  j["numeroTituloBeneficiario"] = Copy(Trim(UpperCase(t.NumeroDocumento)), 1, 15);
  j["campoUtilizacaoBeneficiario"] = campoUtilizacao(t.Mensagem);
  j["numeroTituloCliente"] = Id();
  // The three instructions become one text. Trimming the joined text removes the outer spaces that
  // empty first or last instructions leave, and happens before the cut so they do not count
  // towards the 165.
  j["mensagemBloquetoOcorrencia"] =
      UpperCase(Copy(Trim(t.Instrucao1 + " " + t.Instrucao2 + " " + ad.Instrucao3), 1, 165));
  if (!t.DataDesconto.isNull()) j["desconto"] = descontoInclusao(t.TipoDesconto, t.DataDesconto, t.ValorDesconto);
  if (!ad.DataDesconto2.isNull()) j["segundoDesconto"] = descontoInclusao(ad.TipoDesconto2, ad.DataDesconto2, ad.ValorDesconto2);
  if (t.ValorMoraJuros.isPositive()) {
    // Must come before codigoMora reads the title, so that a code filled in by this call is the
    // one sent.
    PreencherCodigoMora(t);
    Json m = Json::object();
    const std::int64_t tipo = codigoMora(t);
    m["tipo"] = tipo;
    if (tipo == 1) m["valor"] = Numero(t.ValorMoraJuros);
    else if (tipo == 2) m["porcentagem"] = Numero(t.ValorMoraJuros);
    j["jurosMora"] = m;
  }
  if (!t.DataMulta.isNull()) {
    // PercentualMulta holds the figure in both forms, and MultaValorFixo tells how to read it: 5
    // with the flag set is type 1 and an amount of 5, without it type 2 and 5 percent. A fine date
    // without a positive figure sends type 0 and no date.
    const int tipo = t.PercentualMulta.isPositive() ? (t.MultaValorFixo ? 1 : 2) : 0;
    Json m = Json::object();
    m["tipo"] = tipo;
    if (tipo != 0) m["data"] = data(t.DataMulta);
    if (tipo == 1) m["valor"] = Numero(t.PercentualMulta);
    else if (tipo == 2) m["porcentagem"] = Numero(t.PercentualMulta);
    j["multa"] = m;
  }
  const TRUDaSacado& s = t.Sacado();
  const std::string doc = Digits(s.CNPJCPF);
  Json p = Json::object();
  // The person type comes from the digit count of the text, because the number sent next loses its
  // leading zeros: "01234567890" has 11 digits and gives type 1, yet goes out as 1234567890.
  p["tipoInscricao"] = doc.size() == 11 ? 1 : 2;
  p["numeroInscricao"] = digitosObrigatorios(s.CNPJCPF, "CPF/CNPJ do pagador");
  p["nome"] = s.NomeSacado;
  p["endereco"] = s.Logradouro + " " + s.Numero;
  p["cep"] = digitosObrigatorios(s.CEP, "CEP do pagador");
  p["cidade"] = s.Cidade;
  p["bairro"] = s.Bairro;
  p["uf"] = s.UF;
  j["pagador"] = p;
  const TRUDaSacadoAvalista& a = s.SacadoAvalista();
  if (!a.CNPJCPF.empty()) {
    Json b = Json::object();
    b["tipoInscricao"] = Digits(a.CNPJCPF).size() == 11 ? 1 : 2;
    // Lenient reading, unlike the payer's: a document without digits gives 0 here and does not
    // stop the registration.
    b["numeroInscricao"] = digitosInteiro(a.CNPJCPF);
    b["nome"] = a.NomeAvalista;
    j["beneficiarioFinal"] = b;
  }
  if (t.DiasDeNegativacao() > 0) {
    j["quantidadeDiasNegativacao"] = t.DiasDeNegativacao();
    j["orgaoNegativador"] = StrToIntDef(ad.OrgaoNegativador, 0);
  }
  j["indicadorPix"] = c.CedenteWS.IndicadorPix ? "S" : "N";
  return j;
}

// Builds the PATCH body for the one instruction named by the title's original occurrence. Each
// case sets its indicator to "S" and, where the instruction carries data, adds an object with it
// if the title has that data.
Json TBoletoW_BancoBrasil_API::CorpoAlteracao() {
  const TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  Json j = Json::object();
  j["numeroConvenio"] = Convenio();
  // Puts a nested object under the given key of the body being built, captured by reference.
  auto objeto = [&](const char* chave, std::initializer_list<std::pair<const char*, Json>> membros) {
    Json o = Json::object();
    for (const auto& [k, v] : membros) o[k] = v;
    j[chave] = o;
  };
  using T = TRUDaTipoOcorrencia;
  switch (t.OcorrenciaOriginal.Tipo) {
    case T::toRemessaConcederAbatimento:
      j["indicadorIncluirAbatimento"] = "S";
      if (t.ValorAbatimento.isPositive()) objeto("abatimento", {{"valorAbatimento", Numero(t.ValorAbatimento)}});
      break;
    case T::toRemessaCancelarAbatimento:
      j["indicadorAlterarAbatimento"] = "S";
      if (t.ValorAbatimento.isPositive()) objeto("alteracaoAbatimento", {{"novoValorAbatimento", Numero(t.ValorAbatimento)}});
      break;
    case T::toRemessaConcederDesconto:
      j["indicadorAtribuirDesconto"] = "S";
      if (t.ValorDesconto.isPositive() || ad.ValorDesconto2.isPositive()) j["desconto"] = descontos(t, false);
      break;
    case T::toRemessaAlterarVencimento:
      j["indicadorNovaDataVencimento"] = "S";
      if (!t.Vencimento().isNull()) objeto("alteracaoData", {{"novaDataVencimento", data(t.Vencimento())}});
      break;
    case T::toRemessaProtestar:
      j["indicadorProtestar"] = "S";
      if (t.DiasDeProtesto() > 0) objeto("protesto", {{"quantidadeDiasProtesto", t.DiasDeProtesto()}});
      break;
    case T::toRemessaSustarProtesto: j["indicadorSustacaoProtesto"] = "S"; break;
    case T::toRemessaCancelarInstrucaoProtesto: j["indicadorCancelarProtesto"] = "S"; break;
    case T::toRemessaDispensarJuros: j["indicadorDispensarJuros"] = "S"; break;
    case T::toRemessaAlterarNomeEnderecoSacado: {
      const TRUDaSacado& s = t.Sacado();
      j["indicadorAlterarEnderecoPagador"] = "S";
      objeto("alteracaoEndereco", {{"enderecoPagador", s.Logradouro},
                                   {"bairroPagador", s.Bairro},
                                   {"cidadePagador", s.Cidade},
                                   {"UFPagador", s.UF},
                                   {"CEPPagador", s.CEP}});
      break;
    }
    case T::toRemessaAlterarSeuNumero:
      j["indicadorAlterarSeuNumero"] = "S";
      if (!t.SeuNumero.empty()) objeto("alteracaoSeuNumero", {{"codigoSeuNumero", t.SeuNumero}});
      break;
    case T::toRemessaCobrarJurosMora:
      j["indicadorCobrarJuros"] = "S";
      if (t.ValorMoraJuros.isPositive()) {
        Json m = Json::object();
        const std::int64_t tipo = codigoMora(t);
        // The alteration uses its own key names ("tipoJuros", "valorJuros", "taxaJuros") for what
        // registration calls "tipo", "valor" and "porcentagem", so the two blocks cannot be shared
        // as they are.
        m["tipoJuros"] = tipo;
        if (tipo == 1) m["valorJuros"] = Numero(t.ValorMoraJuros);
        else if (tipo == 2) m["taxaJuros"] = Numero(t.ValorMoraJuros);
        j["juros"] = m;
      }
      break;
    case T::toRemessaAlterarMulta:
      j["indicadorCobrarMulta"] = "S";
      if (!t.DataMulta.isNull()) {
        // Without a positive figure the type is 3 here, where registration uses 0, and the start
        // date goes along with every type.
        const int tipo = t.PercentualMulta.isPositive() ? (t.MultaValorFixo ? 1 : 2) : 3;
        Json m = Json::object();
        m["tipoMulta"] = tipo;
        m["dataInicioMulta"] = data(t.DataMulta);
        if (tipo == 1) m["valorMulta"] = Numero(t.PercentualMulta);
        else if (tipo == 2) m["taxaMulta"] = Numero(t.PercentualMulta);
        j["multa"] = m;
      }
      break;
    case T::toRemessaDispensarMulta: j["indicadorDispensarMulta"] = "S"; break;
    case T::toRemessaAlterarDesconto:
      j["indicadorAlterarDesconto"] = "S";
      if (t.ValorDesconto.isPositive() || ad.ValorDesconto2.isPositive()) j["alteracaoDesconto"] = descontos(t, true);
      break;
    // This occurrence is sent as a change of the discount limit dates. Either date is enough to
    // create the object, and each one present adds its own key.
    case T::toRemessaNaoConcederDesconto:
      j["indicadorAlterarDataDesconto"] = "S";
      if (!t.DataDesconto.isNull() || !ad.DataDesconto2.isNull()) {
        Json o = Json::object();
        if (!t.DataDesconto.isNull()) o["novaDataLimitePrimeiroDesconto"] = data(t.DataDesconto);
        if (!ad.DataDesconto2.isNull()) o["novaDataLimiteSegundoDesconto"] = data(ad.DataDesconto2);
        j["alteracaoDataDesconto"] = o;
      }
      break;
    case T::toRemessaAlterarPrazoLimiteRecebimento:
      j["indicadorAlterarPrazoBoletoVencido"] = "S";
      if (!ad.DataLimitePagto.isNull()) {
        const std::int64_t dias = DaysBetween(t.Vencimento(), ad.DataLimitePagto);
        // The count is sent without a sign, so the result does not depend on which of the two
        // dates comes first.
        objeto("alteracaoPrazo", {{"quantidadeDiasAceite", dias < 0 ? -dias : dias}});
      }
      break;
    case T::toRemessaNegativacaoSemProtesto:
      j["indicadorNegativar"] = "S";
      if (t.DiasDeNegativacao() > 0)
        objeto("negativacao", {{"quantidadeDiasNegativacao", t.DiasDeNegativacao()}, {"tipoNegativacao", 1}});
      break;
    default:
      // A PATCH holding the agreement alone changes nothing at the bank.
      OperacaoNaoImplementada();
  }
  return j;
}

}  // namespace boleto::ws
