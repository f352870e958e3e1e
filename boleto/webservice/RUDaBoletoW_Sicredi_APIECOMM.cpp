/*
 * Builds the requests for Sicredi's e-commerce boleto service and obtains the key that authorizes
 * them. GerarDados picks the HTTP method and JSON body by operation and ends in DefinirURL, so an
 * unsupported operation or an incomplete filter raises an exception during preparation.
 * Authorization trades the assignor's access token for a transaction key, using the shared http_
 * client that ObterToken must leave clean behind it. The bodies start from Identificacao, which
 * holds the assignor's fields. CorpoInclusao and CorpoInstrucao dereference Titulo, so GerarDados
 * calls them only when it is set.
 */
#include "boleto/webservice/RUDaBoletoW_Sicredi_APIECOMM.h"

namespace boleto::ws {
namespace {

constexpr const char* kEnderecoPadrao = "https://cobrancaonline.sicredi.com.br/sicredi-cobranca-ws-ecomm-api/ecomm/v1/boleto";

std::string data(const rtl::Date& d) { return FormatDate(d, "dd/mm/yyyy"); }

// Looks up the one-letter code for a document kind: "DR" gives "B". The match is exact, so "dr" or
// a kind outside the table falls through to "A", the same letter as DMI.
std::string especie(const std::string& e) {
  static const std::pair<const char*, const char*> kEspecies[] = {{"DMI", "A"}, {"DR", "B"}, {"NP", "C"}, {"NR", "D"},
                                                                   {"NS", "E"},  {"RC", "G"}, {"LC", "H"}, {"ND", "I"},
                                                                   {"DSI", "J"}, {"OS", "K"}};
  for (const auto& [sigla, letra] : kEspecies)
    if (e == sigla) return letra;
  return "A";
}

}  // namespace

TBoletoW_Sicredi_APIECOMM::TBoletoW_Sicredi_APIECOMM(TBoletoWS& driver) : TBoletoWSREST(driver) {
  PAccept = "application/json";
  // The assignor's access token is a credential here.
  driver.Segredo(Boleto().Cedente().CedenteWS.ClientID);
}

// Only production has a built-in address to fall back on. Every other environment goes through
// EnderecoHomologacao, which is given the setting's name and no default, so a test run is not
// pointed at kEnderecoPadrao from here.
std::string TBoletoW_Sicredi_APIECOMM::Base() const {
  return Config().Ambiente == TfscTipoAmbiente::taProducao ? Endereco(kEndereco, kEnderecoPadrao)
                                                            : EnderecoHomologacao(kEnderecoHomologacao);
}

std::string TBoletoW_Sicredi_APIECOMM::ObterToken() {
  const std::string& acesso = Boleto().Cedente().CedenteWS.ClientID;
  if (acesso.empty()) throw ERUDaBoletoWSException(std::string(NomeClasse()) + "Token de acesso do beneficiário não informado");
  AplicarCertificados();
  AplicarProxy();
  // The "token" header has two uses: here it carries the long-lived access token, while in
  // Authorization it carries the transaction key returned by this call.
  http_.Headers = {"token: " + acesso};
  http_.MimeType = PContentType;
  http_.Documento.clear();
  // Clears the headers and document on every way out, including an exception from Executar or from
  // the checks below. Without it the access token would stay among http_'s headers after the key
  // exchange. It must be declared before Executar is called.
  struct Limpar {
    THttpWS& h;
    ~Limpar() {
      h.Headers.clear();
      h.Documento.clear();
    }
  } limpar{http_};
  http_.Executar("POST", Base() + "/autenticacao");
  const Json j = LerJson(http_.Resposta);
  // The presence of "codigo" in the reply marks a failure, whatever its value; it is read as
  // either a number or text. The exception passes on the bank's message and the parameter it
  // complained about.
  const std::string codigo = LerInteiroOuTexto(j, "codigo");
  if (!codigo.empty())
    throw ERUDaBoletoWSException(std::string(NomeClasse()) + "Erro ao gerar token de Autenticação: Código: -" + codigo + "\r" +
                                 LerTexto(j, "mensagem") + "\rParametro: " + LerTexto(j, "parametro"));
  // An empty key is returned as it is; Authorization is the one that refuses it.
  const std::string chave = LerTexto(j, "chaveTransacao");
  driver_.Segredo(chave);
  return chave;
}

void TBoletoW_Sicredi_APIECOMM::Authorization() {
  const std::string chave = ObterToken();
  // A "token:" header without a key would only be refused by the bank.
  if (chave.empty()) throw ERUDaBoletoWSException(std::string(NomeClasse()) + "Chave de transação vazia: requisição não enviada");
  // The whole header line is stored, name included, because this service expects "token:" and not
  // the usual "Authorization: Bearer".
  PAuthorization = "token: " + chave;
}

void TBoletoW_Sicredi_APIECOMM::GerarHeader() {
  DefinirTipoConteudo();
  if (Titulo) PKeyUser.clear();
}

// Keeps only the digits of the bank's formatted number, so a field such as "24/200123-5" becomes
// "242001235". Without a title it returns an empty string instead of dereferencing null.
std::string TBoletoW_Sicredi_APIECOMM::NossoNumero() const {
  return Titulo ? Digits(Boleto().Banco().BancoClass().MontarCampoNossoNumero(*Titulo)) : std::string();
}

void TBoletoW_Sicredi_APIECOMM::DefinirURL() {
  const std::string base = Base();
  const TRUDaCedente& c = Boleto().Cedente();
  // The posto is held in AgenciaDigito, here and in Identificacao; both must keep reading it from
  // the same field.
  const std::vector<std::pair<std::string, std::string>> cedente = {
      {"agencia", c.Agencia()}, {"posto", c.AgenciaDigito}, {"cedente", c.CodigoCedente}};
  switch (Operacao()) {
    case TOperacao::tpInclui: PURL = base + "/emissao"; break;
    case TOperacao::tpAltera:
    case TOperacao::tpBaixa: PURL = base + "/comandoInstrucao"; break;
    case TOperacao::tpConsulta: {
      const std::string classe = NomeClasse();
      if (c.Agencia().empty()) throw ERUDaBoletoWSException(classe + " Obrigatório informar o agenciaBeneficiario. ");
      if (c.Conta().empty()) throw ERUDaBoletoWSException(classe + " Obrigatório informar o contaBeneficiario. ");
      const TRUDaBoletoWSFiltroConsulta& f = Config().Filtro;
      std::vector<std::pair<std::string, std::string>> q;
      // Appends one date criterion as three consecutive parameters: the kind of date, then its
      // start and end in dd/mm/yyyy. For open titles, the start date alone decides whether a
      // criterion is added.
      auto grupo = [&](const char* tipo, const TRUDaDataPeriodo& p) {
        q.emplace_back("tipoData", tipo);
        q.emplace_back("dataInicio", data(p.DataInicio));
        q.emplace_back("dataFim", data(p.DataFinal));
      };
      if (f.indicadorSituacao == TRUDaIndicadorSituacaoBoleto::isbAberto) {
        if (!f.dataVencimento.DataInicio.isNull()) grupo("DATA_VENCIMENTO", f.dataVencimento);
        if (!f.dataRegistro.DataInicio.isNull()) grupo("DATA_EMISSAO", f.dataRegistro);
      } else if (f.indicadorSituacao == TRUDaIndicadorSituacaoBoleto::isbBaixado) {
        grupo("DATA_LIQUIDACAO", f.dataMovimento);
      }
      PURL = base + "/consulta?" + Formulario(cedente) + "&" + Formulario(q);
      break;
    }
    case TOperacao::tpConsultaDetalhe: {
      auto q = cedente;
      q.emplace_back("nossoNumero", NossoNumero());
      PURL = base + "/consulta?" + Formulario(q);
      break;
    }
    default: PURL = base;
  }
}

void TBoletoW_Sicredi_APIECOMM::GerarDados() {
  switch (Operacao()) {
    // The method is set even without a title, but the body is written only with one, since the
    // builders dereference Titulo.
    case TOperacao::tpInclui:
      metodoHTTP_ = TMetodoHTTP::htPOST;
      if (Titulo) DadosMsg = EscreverJson(CorpoInclusao());
      break;
    case TOperacao::tpAltera:
      metodoHTTP_ = TMetodoHTTP::htPOST;
      if (Titulo) DadosMsg = EscreverJson(CorpoInstrucao());
      break;
    case TOperacao::tpBaixa:
      metodoHTTP_ = TMetodoHTTP::htPOST;
      if (Titulo) {
        Json j = Identificacao(true);
        j["instrucaoComando"] = "PEDIDO_BAIXA";
        j["complementoInstrucao"] = nullptr;
        DadosMsg = EscreverJson(j);
      }
      break;
    case TOperacao::tpConsulta:
    case TOperacao::tpConsultaDetalhe: metodoHTTP_ = TMetodoHTTP::htGET; break;
    default: OperacaoNaoImplementada();
  }
  // The address last: a list query's checks stop it before the transaction key is asked for.
  DefinirURL();
}

Json TBoletoW_Sicredi_APIECOMM::Identificacao(bool comNossoNumero) const {
  const TRUDaCedente& c = Boleto().Cedente();
  Json j = Json::object();
  j["agencia"] = c.Agencia();
  j["posto"] = c.AgenciaDigito;
  j["cedente"] = c.CodigoCedente;
  if (comNossoNumero) j["nossoNumero"] = NossoNumero();
  return j;
}

// Requires Titulo to be set. Optional items are left out of the object when they don't apply,
// while others, such as interest and e-mail, are sent even when zero or empty.
Json TBoletoW_Sicredi_APIECOMM::CorpoInclusao() const {
  const TRUDaTitulo& t = *Titulo;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  Json j = Identificacao(false);
  j["especieDocumento"] = especie(t.EspecieDoc);
  j["dataVencimento"] = data(t.Vencimento());
  j["valor"] = Numero(t.ValorDocumento());
  j["mensagem"] = UpperCase(Copy(Trim(t.Instrucao1 + " " + t.Instrucao2 + " " + ad.Instrucao3), 1, 165));
  j["descontoAntecipado"] = Numero(t.ValorAbatimento);
  // Just the fixed amount up to a given date maps to "A"; all other types, including no discount,
  // give "B".
  j["tipoDesconto"] = t.TipoDesconto == TRUDaTipoDesconto::tdValorFixoAteDataInformada ? "A" : "B";
  const std::tuple<const char*, const char*, rtl::Decimal, rtl::Date> descontos[] = {
      {"valorDesconto1", "dataDesconto1", t.ValorDesconto, t.DataDesconto},
      {"valorDesconto2", "dataDesconto2", ad.ValorDesconto2, ad.DataDesconto2},
      {"valorDesconto3", "dataDesconto3", ad.ValorDesconto3, ad.DataDesconto3}};
  // The date decides whether a discount is sent, not the amount. With only DataDesconto2 filled
  // in, the body gets valorDesconto2 and dataDesconto2 and no keys for 1 or 3.
  for (const auto& [chaveValor, chaveData, valor, dataD] : descontos) {
    if (dataD.isNull()) continue;
    j[chaveValor] = Numero(valor);
    j[chaveData] = data(dataD);
  }
  j["tipoJuros"] = t.CodigoMora();
  j["juros"] = Numero(t.ValorMoraJuros);
  if (t.PercentualMulta.isPositive()) j["multas"] = Numero(t.PercentualMulta);
  const TRUDaSacado& s = t.Sacado();
  const std::string doc = Digits(s.CNPJCPF);
  // Eleven digits mean a CPF and give 1. Any other length gives 2, so a 14-digit CNPJ does, but so
  // does an empty document.
  j["tipoPessoa"] = doc.size() == 11 ? 1 : 2;
  j["cpfCnpj"] = doc;
  j["nome"] = s.NomeSacado;
  j["endereco"] = s.Logradouro + " " + s.Numero;
  j["cep"] = Digits(s.CEP);
  j["cidade"] = s.Cidade;
  j["uf"] = s.UF;
  j["telefone"] = s.Fone.empty() ? "0" : s.Fone;
  j["email"] = s.Email;
  if (!s.SacadoAvalista().CNPJCPF.empty()) j["codigoSacadorAvalista"] = "000";
  if (t.DiasDeNegativacao() > 0) j["numDiasNegativacaoAuto"] = t.DiasDeNegativacao();
  j["seuNumero"] = t.NossoNumero();
  j["nossoNumero"] = NossoNumero();
  return j;
}

Json TBoletoW_Sicredi_APIECOMM::CorpoInstrucao() const {
  const TRUDaTitulo& t = *Titulo;
  Json j = Identificacao(true);
  // Writes the command and its complement together, so that an instruction without a complement
  // carries an explicit JSON null instead of lacking the key. Cases add their own value or date
  // afterwards.
  auto comando = [&](const char* instrucao, const char* complemento) {
    j["instrucaoComando"] = instrucao;
    j["complementoInstrucao"] = complemento ? Json(complemento) : Json(nullptr);
  };
  using T = TRUDaTipoOcorrencia;
  switch (t.OcorrenciaOriginal.Tipo) {
    case T::toRemessaConcederAbatimento:
      comando("CONCESSAO_ABATIMENTO", nullptr);
      j["valor1"] = Numero(t.ValorAbatimento);
      break;
    case T::toRemessaCancelarAbatimento: comando("CANCELAMENTO_ABATIMENTO_CONCEDIDO", nullptr); break;
    case T::toRemessaConcederDesconto:
    // Granting and changing a discount are the same command to the bank: both send the new amount
    // in valor1.
    case T::toRemessaAlterarDesconto:
      comando("ALTERACAO_OUTROS_DADOS", "DESCONTO");
      j["valor1"] = Numero(t.ValorDesconto);
      break;
    case T::toRemessaAlterarVencimento:
      comando("ALTERACAO_VENCIMENTO", nullptr);
      j["tipoVencimento"] = "DATA_ESPECIFICA";
      j["data1"] = data(t.Vencimento());
      break;
    case T::toRemessaProtestar: comando("PEDIDO_PROTESTO", nullptr); break;
    case T::toRemessaSustarProtesto: comando("SUSTAR_PROTESTO_MANTER_CARTEIRA", nullptr); break;
    case T::toRemessaCancelarInstrucaoProtesto: comando("SUSTAR_PROTESTO_BAIXAR_TITULO", nullptr); break;
    case T::toRemessaAlterarSeuNumero:
      comando("ALTERACAO_SEU_NUMERO", nullptr);
      j["seuNumero"] = t.SeuNumero;
      break;
    case T::toRemessaCobrarJurosMora:
      comando("ALTERACAO_OUTROS_DADOS", "JUROS_DIA");
      j["valor1"] = Numero(t.ValorMoraJuros);
      break;
    case T::toRemessaNaoConcederDesconto:
      comando("ALTERACAO_OUTROS_DADOS", "DATA_LIMITE_CONCESSAO_DESCONTO");
      j["data1"] = FormatDate(t.DataDesconto, "dd.mm.yyyy");
      break;
    case T::toRemessaNegativacaoSemProtesto: j["indicadorNegativar"] = "S"; break;
    // Name and address, fine and payment limit among them: the bank has no instruction
    // for them, and the identification alone would change nothing.
    default: OperacaoNaoImplementada();
  }
  return j;
}

}  // namespace boleto::ws
