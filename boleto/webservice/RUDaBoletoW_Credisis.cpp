/*
 * Registers one title with the bank's SOAP service and reads the answer. The constructor prepares
 * the envelope's namespaces, DefinirServicoEAction sets address and action, GerarDados writes the
 * "boletos" group into Gerador, and DefinirEnvelopeSoap puts the credentials and DadosMsg into one
 * envelope. Sending accepts registration alone, although LerRetorno can also read the answer to a
 * search. Failures found while reading become rejections in the return object, with false as the
 * result.
 */
#include "boleto/webservice/RUDaBoletoW_Credisis.h"

#include <cstdlib>
#include <tuple>
#include <utility>

#include "boleto/RUDaCalcDigito.h"

namespace boleto::ws {
namespace {

constexpr const char* kEnderecoPadrao = "https://credisiscobranca.com.br/v2/ws?wsdl";

// Fills with zeros on the left: "12" at width 4 gives "0012". Callers that need an exact width
// also cut the result with Copy.
std::string corte(const std::string& s, std::size_t n) { return PadLeft(s, n, '0'); }

}  // namespace

TBoletoW_Credisis::TBoletoW_Credisis(TBoletoWS& driver) : TBoletoWSSOAP(driver) {
  // The prefixes declared here are the ones DefinirEnvelopeSoap writes literally, so renaming one
  // means changing both places.
  PSoapEnvelopeAtributtes =
      "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:urn=\"urn:CredisisBoletoInterface\" "
      "xmlns:urn1=\"urn:CredisisBoletoInterface-CredisisWebService\"";
  // Hands the driver the same value that the envelope later carries as its token.
  driver.Segredo(driver.Boleto().Cedente().CedenteWS.ClientSecret);
}

void TBoletoW_Credisis::DefinirServicoEAction() {
  if (Operacao() != TOperacao::tpInclui) OperacaoNaoImplementada();
  PURL = Config().Ambiente == TfscTipoAmbiente::taProducao ? Endereco(kEndereco, kEnderecoPadrao)
                                                            : EnderecoHomologacao(kEnderecoHomologacao);
  PSoapAction = "INCLUSAO";
}

// The credentials travel in the SOAP header and the title in the body, after the layout element.
// The header's opening tag takes its prefix from PSoapVersion while its closing tag is written as
// "soapenv", so PSoapVersion must hold that same text for the envelope to be well formed. DadosMsg
// loses its XML declaration because one is not allowed inside another document.
void TBoletoW_Credisis::DefinirEnvelopeSoap() {
  const TRUDaCedente& c = Boleto().Cedente();
  // The token and the agreement are escaped once, like every other text of the message.
  PEnvelopeSoap = "<soapenv:Envelope " + PSoapEnvelopeAtributtes + ">" + "  <" + PSoapVersion + ":Header>" +
                  "    <urn:Chave>" + "      <token>" + EscaparXml(c.CedenteWS.ClientSecret) + "</token>" +
                  "      <convenio>" + EscaparXml(c.Convenio) + "</convenio>" + "    </urn:Chave>" +
                  "  </soapenv:Header>" + "<soapenv:Body>" + "  <urn1:gerarBoletos>" + "     <layout>default</layout>" +
                  SemDeclaracaoXml(DadosMsg) + "  </urn1:gerarBoletos>" + "</soapenv:Body>" + "</soapenv:Envelope>";
  PMimeType = "text/xml";
}

void TBoletoW_Credisis::GerarDados() {
  // With no title nothing is written, and this comes before the check of the operation.
  if (!Titulo) return;
  if (Operacao() != TOperacao::tpInclui) OperacaoNaoImplementada();
  using namespace fiscal;
  const TRUDaTitulo& t = *Titulo;
  const TRUDaCedente& c = Boleto().Cedente();
  TGerador& g = Gerador;
  g.wGrupo("boletos");
  g.wGrupo("boleto");
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& a = s.SacadoAvalista();
  if (!a.CNPJCPF.empty()) {
    g.wGrupo("avalista");
    g.wCampo(tcStr, "#1", "nome", 1, 40, 1, a.NomeAvalista);
    g.wCampoCNPJCPF("#2", "#3", a.CNPJCPF);
    g.wGrupo("/avalista");
  }
  g.wGrupo("pagador");
  g.wCampo(tcStr, "#4", "nome", 1, 60, 1, s.NomeSacado);
  // Companies get their one registered name repeated as the trade name; the title offers no
  // separate field here.
  if (s.Pessoa == TRUDaPessoa::pJuridica) g.wCampo(tcStr, "#5", "nomeFantasia", 1, 60, 1, s.NomeSacado);
  g.wCampo(tcStr, "#6", "cpfCnpj", 1, 14, 1, s.CNPJCPF);
  g.wGrupo("endereco");
  g.wCampo(tcStr, "#7", "endereco", 1, 40, 1, s.Logradouro);
  g.wCampo(tcStr, "#8", "bairro", 1, 15, 1, s.Bairro);
  g.wCampo(tcStr, "#9", "cep", 8, 8, 1, s.CEP);
  g.wCampo(tcStr, "#10", "cidade", 1, 15, 1, s.Cidade);
  g.wCampo(tcStr, "#11", "uf", 2, 2, 1, s.UF);
  g.wCampo(tcStr, "#12", "numero", 2, 10, 1, s.Numero);
  g.wGrupo("/endereco");
  g.wGrupo("contatos");
  g.wGrupo("item");
  g.wCampo(tcStr, "#13", "contato", 2, 10, 1, s.Fone);
  g.wCampo(tcInt, "#14", "tipoContato", 1, 1, 1, 1);
  g.wGrupo("/item");
  g.wGrupo("/contatos");
  g.wGrupo("/pagador");
  g.wCampo(tcStr, "#15", "documento", 11, 11, 1, t.NumeroDocumento);
  g.wCampo(tcDat, "#16", "dataEmissao", 10, 10, 1, t.DataDocumento);
  g.wCampo(tcDat, "#17", "dataVencimento", 10, 10, 1, t.Vencimento());
  g.wCampo(tcDat, "#18", "dataLimitePagamento", 10, 10, 1, t.Adicionais().DataLimitePagto);
  g.wCampo(tcStr, "#19", "valor", 1, 15, 1, t.ValorDocumento().plain(2));
  TRUDaCalcDigito dv;
  // The order matters: the standard parameters are set first, then the number, and Calcular fills
  // ModuloFinal and DigitoFinal. A zero remainder gives the digit "1" whatever DigitoFinal holds.
  dv.CalculoPadrao();
  dv.Documento = t.NossoNumero();
  dv.Calcular();
  const std::string digito = dv.ModuloFinal == 0 ? "1" : std::to_string(dv.DigitoFinal);
  // Twenty characters: "097", the check digit, then agency (4), agreement (6) and title number
  // (6), each zero-padded and cut to width. Digit 5, agency "1", agreement "1234" and number "789"
  // give "09750001001234000789". The digit is computed from the title number alone, before this
  // padding.
  g.wCampo(tcStr, "#20", "nossonumero", 1, 30, 1,
           "097" + digito + Copy(corte(c.Agencia(), 4), 1, 4) + Copy(corte(c.Convenio, 6), 1, 6) +
               Copy(corte(t.NossoNumero(), 6), 1, 6));
  g.wCampo(tcInt, "#21", "quantidadeParcelas", 1, 1, 1, t.Parcela());
  g.wCampo(tcInt, "#22", "intervaloParcela", 1, 1, 1, t.TotalParcelas());
  static const std::pair<const char*, const char*> kEspecies[] = {{"DMI", "03"}, {"DSI", "05"}, {"NP", "12"}, {"RC", "17"},
                                                                   {"AP", "20"},  {"ME", "21"},  {"NF", "23"}};
  // The comparison is exact, and a kind absent from the table leaves codigoEspecie out of the
  // message: "DMI" sends "03", while "DM" sends nothing.
  for (const auto& [e, codigo] : kEspecies)
    if (t.EspecieDoc == e) g.wCampo(tcStr, "#23", "codigoEspecie", 1, 15, 1, std::string(codigo));
  g.wGrupo("protesto");
  g.wCampo(tcStr, "#24", "tipo", 1, 1, 1,
           std::string(t.Adicionais().CodigoNegativacao == TRUDaCodigoNegativacao::cnProtestarCorrido ? "2" : "1"));
  g.wCampo(tcInt, "#25", "dias", 1, 2, 1, t.DiasDeProtesto());
  g.wGrupo("/protesto");
  // The message lines are joined with nothing between them, so any space needed has to be in the
  // lines themselves.
  g.wCampo(tcStr, "#26", "instrucao", 1, 100, 1, Join(t.Mensagem, ""));
  // Shared by fine and interest. The grace period is the distance between the due date and the
  // date the charge starts: due on 10 March and charged from 12 March gives 2. The absolute value
  // makes the order of the two dates irrelevant.
  auto encargo = [&](const char* grupo, rtl::Decimal valor, const rtl::Date& data, int tipo) {
    g.wGrupo(grupo);
    g.wCampo(tcStr, "#27", "valor", 1, 15, 1, valor.plain(2));
    g.wGrupo("carencia");
    g.wCampo(tcInt, "#28", "dias", 1, 3, 1, std::abs(DaysBetween(data, t.Vencimento())));
    g.wCampo(tcInt, "#29", "tipo", 1, 1, 1, tipo);
    g.wGrupo("/carencia");
    g.wCampo(tcInt, "#30", "tipo", 1, 1, 1, tipo);
    g.wGrupo(std::string("/") + grupo);
  };
  // The date is required as well as the value, because encargo derives the grace days from it. The
  // type is 1 for a fixed amount, 2 for a percentage and 3 for any other code.
  if (t.PercentualMulta.isPositive() && !t.DataMulta.isNull()) {
    const int tipo = t.CodigoMulta == TRUDaCodigoMulta::cmValorFixo ? 1 : t.CodigoMulta == TRUDaCodigoMulta::cmPercentual ? 2 : 3;
    encargo("multa", t.PercentualMulta, t.DataMulta, tipo);
  }
  if (t.ValorMoraJuros.isPositive() && !t.DataMoraJuros.isNull()) {
    const TRUDaCodigoJuros j = t.CodigoMoraJuros;
    // Monthly and daily rates share type 2, exemption is 3 and the remaining codes are sent as 1,
    // an amount.
    const int tipo = j == TRUDaCodigoJuros::cjTaxaMensal || j == TRUDaCodigoJuros::cjTaxaDiaria ? 2
                     : j == TRUDaCodigoJuros::cjIsento                                          ? 3
                                                                                                : 1;
    encargo("juros", t.ValorMoraJuros, t.DataMoraJuros, tipo);
  }
  // A single type, taken from CodigoDesconto, goes out with each of the three discounts. The
  // numbering is not that of the fine: a fixed amount is 2 here and 1 there.
  const int tipoDesconto = t.CodigoDesconto == TRUDaCodigoDesconto::cdSemDesconto ? 3
                           : t.CodigoDesconto == TRUDaCodigoDesconto::cdValorFixo  ? 2
                                                                                   : 1;
  const TRUDaTituloAdicionais& ad = t.Adicionais();
  const std::tuple<const char*, rtl::Decimal, rtl::Date> descontos[] = {{"desconto1", t.ValorDesconto, t.DataDesconto},
                                                                         {"desconto2", ad.ValorDesconto2, ad.DataDesconto2},
                                                                         {"desconto3", ad.ValorDesconto3, ad.DataDesconto3}};
  for (const auto& [grupo, valor, data] : descontos) {
    // Each discount is judged by its own value, so the second or third can be sent without the
    // first.
    if (!valor.isPositive()) continue;
    g.wGrupo(grupo);
    g.wCampo(tcStr, "#31", "valor", 1, 15, 1, valor.plain(2));
    g.wCampo(tcDat, "#32", "data", 10, 10, 1, data);
    g.wCampo(tcInt, "#33", "tipo", 1, 1, 1, tipoDesconto);
    g.wGrupo(std::string("/") + grupo);
  }
  g.wGrupo("/boleto");
  g.wGrupo("/boletos");
}

bool TRetornoEnvio_Credisis::LerRetorno(TRUDaBoletoRetornoWS& r) {
  // Stored before parsing so that the status, the text sent and the operation remain available
  // even when the answer cannot be read.
  r.HTTPResultCode = HTTPResultCode;
  r.JSONEnvio = EnvWS;
  r.Header.Operacao = Operacao();
  try {
    const TXmlResposta x(MapearEntidades(RetWS));
    // Either a fault in the XML or a status outside 200 to 202 rejects the answer, so falha may be
    // empty when the status alone is the cause.
    if (const std::string falha = x.Falha(); !falha.empty() || HTTPResultCode < 200 || HTTPResultCode > 202) {
      RejeitarFalha(r, falha);
      return false;
    }
    // The searches below are limited to this element by passing it to Texto.
    if (xmlNode* g = x.Elemento("gerarBoletosResponse")) {
      r.DadosRet.ControleNegocial.OriRetorno = x.Texto("idWeb", g);
      r.DadosRet.ControleNegocial.NSU = x.Texto("numeroSequencial", g);
      r.DadosRet.IDBoleto.NossoNum = x.Texto("nossonumero", g);
      r.DadosRet.IDBoleto.LinhaDig = x.Texto("linhaDigitavel", g);
      r.DadosRet.IDBoleto.CodBarras = x.Texto("codigoBarras", g);
      r.DadosRet.TituloRet.DataLimitePagto = rtl::parseIsoDate(x.Texto("dataLimitePagamento", g));
      r.CodRetorno = x.Texto("code", g);
      r.DadosRet.Excecao = x.Texto("message", g);
      // A refusal comes with a message and no title number.
      if (r.DadosRet.IDBoleto.NossoNum.empty()) {
        TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
        rej.Codigo = r.CodRetorno;
        rej.Mensagem = r.DadosRet.Excecao.empty() ? "Resposta sem o nosso número" : r.DadosRet.Excecao;
        return false;
      }
      return true;
    }
    // Reads just the first item found. A search answer without items falls through to the
    // rejection at the end.
    if (xmlNode* b = x.Elemento("buscarBoletosResponse"); b && x.Elemento("item", b)) {
      xmlNode* i = x.Elemento("item", b);
      r.DadosRet.ControleNegocial.OriRetorno = x.Texto("idWeb", i);
      r.DadosRet.TituloRet.Sacado.CNPJCPF = x.Texto("cpfCnpj", i);
      r.DadosRet.IDBoleto.NossoNum = x.Texto("nossonumero", i);
      r.DadosRet.TituloRet.NumeroDocumento = x.Texto("documento", i);
      // A missing or unreadable instalment number becomes 0 instead of failing the whole reading.
      r.DadosRet.TituloRet.Parcela = static_cast<int>(StrToIntDef(x.Texto("parcela", i), 0));
      return true;
    }
    // Reached when the XML was readable but held neither of the two known answers.
    RejeitarFalha(r, "Resposta sem os dados do banco");
    return false;
  } catch (const ErroLeituraXml& e) {
    // Malformed XML is reported as a rejection like the others, so the caller does not have to
    // catch the parser's error.
    RejeitarFalha(r, e.what());
    return false;
  }
}

}  // namespace boleto::ws
