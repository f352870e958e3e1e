// Prescon (a layout of its own): each RPS a JSON array holding one object that describes the
// note, a lot of them posted as text to an RPC-style SOAP 1.1 service (SOAP encoding, every
// parameter a string) with a token the service hands out for the company's registration and
// password; the next note number asked of the service, the issued note downloaded as XML by
// an HTTP GET with its verification code, and cancellation by number and reason.
#include <libxml/tree.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using Json = nlohmann::ordered_json;

// Trimming after the join leaves no stray space when either part is empty: "Rua" and "" give
// "Rua", and two empty parts give an empty string.
std::string Juntar(const std::string& a, const std::string& b) { return rtl::Trim(a + " " + b); }
// The amounts go into the JSON as numbers, not quoted strings, and this conversion is what makes
// them so. Only the outgoing message uses the double; the note keeps its Decimal.
double Numero(Decimal v) { return v.toDouble(); }

// Writes one RPS from the note the base class holds. The result is JSON text in ConteudoTxt rather
// than an XML tree, so the Gerador is only reset here and builds nothing. The provider later joins
// these texts into the lot and the web service client sends them as one string parameter.
class TNFSeW_Prescon : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  void Configuracao() override {
    TNFSeWClass::Configuracao();
    FormatoItemListaServico = filsSemFormatacaoSemZeroEsquerda;
  }
  bool GerarXml() override {
    // Configuracao has to run before GerarJsonNota, because it sets the FormatoItemListaServico
    // that the "atividade" member is formatted with.
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    // Each note is an array of its own with a line end after it, so a lot is a run of arrays and
    // not one array of many notes. Line breaks inside a text are escaped by dump as \n, so the raw
    // line ends only separate notes. With its default settings dump throws on a string that is not
    // valid UTF-8.
    ConteudoTxt = Json::array({GerarJsonNota()}).dump() + "\r\n";
    return true;
  }

 private:
  // Builds the note's object. The type is ordered_json, so the members go out in the order they
  // are assigned here. A value the note lacks is still sent, as an empty string or zero, rather
  // than left out. The member names are the service's own and are case-sensitive, "PAISTomador"
  // for one; kCampos lists most of them for the error messages, so a renamed member has to be
  // changed there too.
  Json GerarJsonNota() const {
    const auto& n = *NFSe;
    const auto& t = n.Tomador;
    const auto& obra = n.ConstrucaoCivil.Endereco;
    const auto& v = n.Servico.Valores;
    // Every value other than stNormal counts as withheld. The reader applies the same rule from
    // the other side, where any "issretido" but "0" becomes stRetencao.
    const std::string issRetido = v.IssRetido == stNormal ? "0" : "1";
    // Only a withheld ISS can be due locally. If the taker is the one who withholds, taker and
    // provider must also share a municipality code; with any other responsible party the
    // withholding alone is enough. So a taker who withholds in another city gives "0", and one in
    // the same city gives "1".
    const bool devidoNoLocal = issRetido == "1" && (n.Servico.ResponsavelRetencao != rtTomador ||
                                                     t.Endereco.CodigoMunicipio == n.Prestador.Endereco.CodigoMunicipio);
    // Stays at zero unless DeducaoMateriais is snSim and the list holds a tdMateriais entry. The
    // search stops at the first such entry, and deductions of other types are passed over.
    Decimal deducaoMaterial;
    if (n.DeducaoMateriais == snSim)
      for (std::size_t i = 0; i < n.Servico.Deducao.Count(); ++i)
        if (n.Servico.Deducao[i].TipoDeducao == tdMateriais) {
          deducaoMaterial = n.Servico.Deducao[i].ValorDeduzir;
          break;
        }
    const auto tipo = t.IdentificacaoTomador.Tipo;
    Json j;
    j["im"] = n.Prestador.IdentificacaoPrestador.InscricaoMunicipal;
    j["NumeroNota"] = n.Numero;
    // A null date is sent as an empty string, so the member is present even when the note has no
    // issue date.
    j["DataEmissao"] = n.DataEmissao.isNull() ? "" : rtl::toIsoText(n.DataEmissao.date);
    j["NomeTomador"] = t.RazaoSocial;
    // A person is "F" and a company abroad "E"; whatever else the type holds falls through to "J".
    j["tipoDocTomador"] = tipo == tpPF ? "F" : tipo == tpPJforaPais ? "E" : "J";
    j["documentoTomador"] = t.IdentificacaoTomador.CpfCnpj;
    j["InscricaoEstadualTomador"] = t.IdentificacaoTomador.InscricaoEstadual;
    j["logradouroTomador"] = Juntar(t.Endereco.TipoLogradouro, t.Endereco.Endereco);
    j["numeroTomador"] = t.Endereco.Numero;
    j["complementoTomador"] = t.Endereco.Complemento;
    j["bairroTomador"] = t.Endereco.Bairro;
    j["cidadeTomador"] = t.Endereco.xMunicipio;
    j["ufTomador"] = t.Endereco.UF;
    j["PAISTomador"] = t.Endereco.xPais;
    j["emailTomador"] = t.Contato.Email;
    // The place of service is taken from the construction address of the note, which is also where
    // the reader puts it. A note without that address sends these members empty.
    j["logradouroServico"] = Juntar(obra.TipoLogradouro, obra.Endereco);
    j["CEPTomador"] = t.Endereco.CEP;
    j["numeroServico"] = obra.Numero;
    j["complementoServico"] = obra.Complemento;
    j["bairroServico"] = obra.Bairro;
    j["cidadeServico"] = obra.xMunicipio;
    j["ufServico"] = obra.UF;
    j["issRetido"] = issRetido;
    j["devidoNoLocal"] = devidoNoLocal ? "1" : "0";
    j["observacao"] = n.OutrasInformacoes;
    j["INSS"] = Numero(v.ValorInss);
    j["IRPJ"] = Numero(v.ValorIr);
    j["CSLL"] = Numero(v.ValorCsll);
    j["COFINS"] = Numero(v.ValorCofins);
    j["PISPASEP"] = Numero(v.ValorPis);
    j["CEPServico"] = obra.CEP;
    j["PAISServico"] = obra.CodigoPais;
    j["descricao"] = n.Servico.Discriminacao;
    j["atividade"] = FormatarItemServico(n.Servico.ItemListaServico, FormatoItemListaServico);
    j["valor"] = Numero(v.ValorServicos);
    j["aliquota"] = Numero(v.Aliquota);
    j["deducaoMaterial"] = Numero(deducaoMaterial);
    j["descontoCondicional"] = Numero(v.DescontoCondicionado);
    j["descontoIncondicional"] = Numero(v.DescontoIncondicionado);
    j["valorDeducao"] = Numero(v.ValorDeducoes);
    j["baseCalculo"] = Numero(v.BaseCalculo);
    j["valorIss"] = Numero(v.ValorIss);
    j["valorTotalNota"] = Numero(v.ValorLiquidoNfse);
    // Simples Nacional is tested first, so a note flagged both as Simples and as MEI goes out as
    // "N". "E" needs MEI alone, and with neither flag the member is empty.
    j["tipoEnquadramento"] = n.OptanteSimplesNacional == snSim ? "N" : n.OptanteMEISimei == snSim ? "E" : "";
    j["tipoIss"] = "F";
    j["hashMd5"] = "";
    return j;
  }
};

// Fills the note from the XML the service offers for download. That layout has nothing in common
// with the JSON the writer produces, so a field added to one side needs its own mapping on the
// other. Each group is optional except the header: a missing group leaves its fields of the note
// as they were.
class TNFSeR_Prescon : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override {
    Configuracao();
    // Blank input is refused before any parsing, with a message different from the one for a
    // document that has no root element.
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    tpXML = txmlNFSe;
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    LerXmlNfse(raiz);
    return true;
  }

 private:
  void LerXmlNfse(const _xmlNode* raiz) {
    // Both spellings of the header element are accepted here, in TratarXmlRetornado and in
    // TratarRetornoConsultaNFSeporRps; the three places have to agree. Without either one nothing
    // is read and LerXml still returns true, which is why the provider checks the header and
    // number itself before it loads a note.
    const auto* cab = xml::Filho(raiz, "NfeCabecario");
    if (!cab) cab = xml::Filho(raiz, "NfeCabecalho");
    if (!cab) return;
    auto& n = *NFSe;
    n.Numero = xml::Texto(cab, "numeroNota");
    // The layout gives one date, so the issue date and the period of the note receive the same
    // value.
    n.DataEmissao = n.Competencia = xml::DataDiaMesAno(xml::Texto(cab, "dataEmissao"));
    n.CodigoVerificacao = xml::Texto(cab, "codigoAutenticacao");
    // Only "1" changes the status. Any other text leaves the status the note already had, so this
    // never turns a cancelled note back into a normal one.
    if (xml::Texto(cab, "notacancelada") == "1") n.SituacaoNfse = snCancelado;
    if (const auto* p = xml::Filho(raiz, "DadosPrestador")) {
      auto& pr = n.Prestador;
      pr.RazaoSocial = pr.NomeFantasia = xml::Texto(p, "razaoSocial");
      pr.IdentificacaoPrestador.CpfCnpj = xml::Texto(p, "documento");
      pr.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(p, "im");
      pr.Endereco.Endereco = xml::Texto(p, "endereco");
      pr.Endereco.Numero = xml::Texto(p, "numero");
      pr.Endereco.Complemento = xml::Texto(p, "complemento");
      pr.Endereco.Bairro = xml::Texto(p, "bairro");
      pr.Endereco.xMunicipio = xml::Texto(p, "municipio");
      pr.Endereco.UF = xml::Texto(p, "uf");
      pr.Endereco.CEP = xml::Texto(p, "cep");
      pr.Contato.Telefone = xml::Texto(p, "tel");
      // The service location is read from the same group.
      auto& obra = n.ConstrucaoCivil.Endereco;
      obra.Endereco = xml::Texto(p, "logradouro");
      obra.Numero = pr.Endereco.Numero;
      obra.Complemento = pr.Endereco.Complemento;
      obra.Bairro = pr.Endereco.Bairro;
      obra.xMunicipio = xml::Texto(p, "cidade");
      obra.UF = pr.Endereco.UF;
      obra.CEP = pr.Endereco.CEP;
      obra.xPais = xml::Texto(p, "pais");
    }
    if (const auto* t = xml::Filho(raiz, "DadosTomador")) {
      auto& tm = n.Tomador;
      tm.RazaoSocial = tm.NomeFantasia = xml::Texto(t, "razaoSocial");
      tm.IdentificacaoTomador.CpfCnpj = xml::Texto(t, "documento");
      tm.IdentificacaoTomador.InscricaoEstadual = xml::Texto(t, "ie");
      tm.Endereco.Endereco = xml::Texto(t, "logradouro");
      tm.Endereco.Numero = xml::Texto(t, "numero");
      tm.Endereco.Complemento = xml::Texto(t, "complemento");
      tm.Endereco.Bairro = xml::Texto(t, "bairro");
      tm.Endereco.xMunicipio = xml::Texto(t, "cidade");
      tm.Endereco.UF = xml::Texto(t, "uf");
      tm.Endereco.CEP = xml::Texto(t, "cep");
      tm.Contato.Email = xml::Texto(t, "email");
    }
    auto& v = n.Servico.Valores;
    if (const auto* d = xml::Filho(raiz, "DetalhesServico")) {
      n.Servico.ItemListaServico = xml::Texto(d, "codigo");
      n.Servico.Discriminacao = ComQuebrasDeLinha(xml::Texto(d, "descricao"));
      v.ValorServicos = xml::Valor(d, "valorServico");
      v.Aliquota = Aliquota(xml::Texto(d, "aliquota"));
      v.ValorInss = xml::Valor(d, "inss");
      v.ValorIr = xml::Valor(d, "ir");
      v.ValorCsll = xml::Valor(d, "csll");
      v.ValorCofins = xml::Valor(d, "cofins");
      v.ValorPis = xml::Valor(d, "pispasep");
      // The total is computed from the five amounts just read, so it has to come after them. For
      // example, PIS 6.50, COFINS 30.00, INSS 0, IR 15.00 and CSLL 10.00 give 61.50.
      v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
      v.IssRetido = xml::Texto(d, "issretido") == "0" ? stNormal : stRetencao;
      n.OutrasInformacoes = ComQuebrasDeLinha(xml::Texto(d, "obs"));
    }
    if (const auto* t = xml::Filho(raiz, "Totais")) {
      v.DescontoCondicionado = xml::Valor(t, "descontoCondicional");
      v.DescontoIncondicionado = xml::Valor(t, "descontoIncondicional");
      v.ValorDeducoes = xml::Valor(t, "valorDeducao");
      v.BaseCalculo = xml::Valor(t, "BaseCalculo");
      v.ValorIss = xml::Valor(t, "valorIss");
      v.ValorServicos = xml::Valor(t, "valorLiquidoNota");
      const Decimal material = xml::Valor(t, "deducaoMaterial");
      // An entry is added only for a positive amount; otherwise each note read would gain a
      // materials deduction of zero.
      if (material > Decimal()) {
        auto& d = n.Servico.Deducao.New();
        d.TipoDeducao = tdMateriais;
        d.ValorDeduzir = material;
      }
    }
    LerCampoLink();
  }

  // "5%", "5,00" and "5.00" are the same rate; what is no number is zero.
  static Decimal Aliquota(std::string t) {
    TrocarTodas(t, "%", "");
    TrocarTodas(t, ",", ".");
    return rtl::Decimal::parsePlain(rtl::Trim(t)).value_or(Decimal());
  }

};

// The service's answers for the operations whose parameters are a string each.
struct TOperacaoPrescon {
  std::string elemento, resposta;
};

// The SOAP client of one operation. Its methods share token_, which is fixed when the client is
// created, so a token obtained later reaches only clients created after it. The POST operations
// all go through Chamar; the download of a note is the exception and sends no envelope content.
class TRUDaNFSeXWebservicePrescon : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebservicePrescon(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method, std::string token)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url), std::move(method), "text/xml; charset=utf-8"),
        token_(std::move(token)) {}

  // The message argument is ignored: the registration and password come straight from the issuer's
  // configuration. PrepararGerarToken checks that both are filled before the call.
  std::string GerarToken(const std::string&, const std::string&) override {
    const auto& e = owner_.Configuracoes().Geral().Emitente;
    return Chamar("getToken", {{"strInscricaoMunicipal", e.InscMun}, {"strSenha", e.WSSenha}});
  }
  std::string Recepcionar(const std::string&, const std::string& msg) override {
    return Chamar("setInvoice", {{"strJsonInvoice", msg}, {"strToken", token_}});
  }
  // The range query serves here to ask for the next note number. No range is sent, only the token,
  // and the answer is read by TratarRetornoConsultaNFSeporFaixa.
  std::string ConsultarNFSePorFaixa(const std::string&, const std::string&) override {
    return Chamar("getNextInvoice", {{"strToken", token_}});
  }
  std::string Cancelar(const std::string&, const std::string& msg) override {
    return Chamar("setCancelNfeOnly", {{"strJsonCancelInvoice", msg}, {"strToken", token_}});
  }
  // The note's XML by a GET of the download address with its code.
  std::string ConsultarNFSePorRps(const std::string&, const std::string& codigo) override {
    // The code becomes a query value, so it is URL-encoded first; a "&" or "+" in it would
    // otherwise change the query. The body stays empty, since CriarServiceClient creates this
    // client with the GET method.
    url_ += "?codigo=" + CodificarUrl(codigo) + "&nome=xml";
    return Executar("", "", {}, {});
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    // A downloaded note is plain XML with no SOAP envelope, so it skips the base class's treatment
    // of the answer. It is recognised by its literal header tag, without prefix or attributes.
    // Both kinds then get the same cleaning of spaces and line breaks.
    const bool nota = xml.find("<NfeCabecario>") != std::string::npos || xml.find("<NfeCabecalho>") != std::string::npos;
    const std::string t = nota ? xml : TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    return MarcacaoDoTextoEscapado(LimparQuebras(TirarEspacosEntreTags(t)));
  }

 protected:
  // The token the service hands over is masked in every saved file from its answer on.
  void GuardarSegredosDoRetorno(const std::string& retorno) override {
    if (metodo_ != tmGerarToken) return;
    const std::string t = rtl::Trim(SepararConteudoTag(retorno, "retorno"));
    if (!t.empty()) owner_.AcrescentarSegredo(t);
  }

 private:
  // One operation element in SOAP encoding, each parameter a string escaped once (a line
  // break travels as a character reference).
  std::string Chamar(const std::string& operacao, const std::vector<std::pair<std::string, std::string>>& parametros) {
    // The "soapenv" and "xsd" prefixes used in this text are not declared here; only "xsi" is
    // passed along as an extra namespace. The parameters go out in the order the caller lists
    // them.
    std::string corpo = "<" + operacao + " soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
    for (const auto& [nome, valor] : parametros) {
      // The escaping must come before the line feed is replaced. In the other order the "&" of
      // "&#10;" would itself be escaped and the service would receive those characters as text.
      // With this order, two notes separated by a line feed travel as "[{...}]&#10;[{...}]" with
      // their quotes and markup escaped.
      std::string v = Escapar(valor);
      TrocarTodas(v, "\n", "&#10;");
      corpo += "<" + nome + " xsi:type=\"xsd:string\">" + v + "</" + nome + ">";
    }
    corpo += "</" + operacao + ">";
    return Executar("", corpo, {""}, {"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""});
  }
  std::string token_;
};

// The service's codes: S001 to S037 name the member of the RPS object they miss.
const std::pair<const char*, const char*> kCampos[] = {
    {"S001", "im"}, {"S002", "NumeroNota"}, {"S003", "DataEmissao"}, {"S004", "NomeTomador"}, {"S005", "tipoDocTomador"},
    {"S006", "documentoTomador"}, {"S007", "InscricaoEstadualTomador"}, {"S008", "logradouroTomador"},
    {"S009", "numeroTomador"}, {"S010", "complementoTomador"}, {"S011", "bairroTomador"}, {"S012", "cidadeTomador"},
    {"S013", "ufTomador"}, {"S014", "PAISTomador"}, {"S015", "emailTomador"}, {"S016", "logradouroServico"},
    {"S017", "CEPTomador"}, {"S018", "numeroServico"}, {"S019", "complementoServico"}, {"S020", "bairroServico"},
    {"S021", "cidadeServico"}, {"S022", "ufServico"}, {"S023", "issRetido"}, {"S025", "observação"}, {"S026", "INSS"},
    {"S027", "IRPJ"}, {"S028", "CSLL"}, {"S029", "COFINS"}, {"S030", "PISPASEP"}, {"S031", "CEPServico"},
    {"S032", "PAISServico"}, {"S033", "descrição"}, {"S034", "atividade"}, {"S035", "valor"},
    {"S037", "deducaoMaterial"}};
// Codes with a fixed message of their own. ObterDescricaoErro compares the whole code, so "S000"
// and "S9999" cannot be confused by a shared beginning, and it looks here only after kCampos has
// no match.
const std::pair<const char*, const char*> kMensagens[] = {
    {"L001", "Usuário ou senha inválidos. Verificar com o responsável do uso do sistema se os dados de usuário e senha "
             "estão corretos"},
    {"L002", "Erro interno. Entrar em contato com o suporte da Prescon Informaática."},
    {"S000", "Erro na estrutura do JSON"},
    {"S9999", "Erro no formato do arquivo enviado. Verificar se o JSON enviado está de acordo, com os campos definidos "
              "na documentação."},
    {"S045", "Consta numeração no arquivo enviado que já foi gravada no banco de dados. Verificar o arquivo enviado, se "
             "as numerações contidas no JSON enviado encontram-se gravadas no sistema"},
    {"ATV", "Consta no arquivo enviado notas onde o código de atividade mencionada não pertence a empresa. Verificar as "
            "atividades que podem ser utilizadas no envio, no menu->Relatórios->Minhas Atividades, do sistema Web."}};

// The limit of 18 characters keeps std::stoll within range, since the largest 64-bit value has 19
// digits. The text must be digits only, so a sign, a space or a decimal point fails it. "15" and
// "007" pass; "", "0", "-3" and "1.5" do not. Callers trim first where spaces may occur.
bool InteiroPositivo(const std::string& t) {
  if (t.empty() || t.size() > 18 || Digitos(t) != t) return false;
  return std::stoll(t) > 0;
}

// Drives each operation in two steps: a Preparar or GerarMsg method checks the input and sets
// ArquivoEnvio, and a Tratar method reads ArquivoRetorno and decides Sucesso. The usual order is
// token, next number, issue, then download or cancellation. All but the token request stop with
// X125 when Token() is empty. Replies in an envelope are read through LerResposta, while the
// downloaded note is parsed directly.
class TRUDaNFSeProviderPrescon : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.ModoEnvio = meLoteSincrono;
    g.CancPreencherMotivo = true;
    g.FormatoArqRecibo = g.FormatoArqNota = tfaJson;
    g.Autenticacao.RequerLogin = g.Autenticacao.RequerChaveAutorizacao = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.ConsultarRps = s.ConsultarFaixaNfse = s.CancelarNfse = s.GerarToken = true;
    // The messages are JSON, so there is no XML to check against a schema.
    ConfigSchemas().Validar = false;
  }

  // The message of a service code (before its first "-"); DT and NF carry the note's number.
  static std::string ObterDescricaoErro(const std::string& texto) {
    // Without a "-" the whole text is the code, because find gives npos and substr then takes
    // everything. For "DT15-x" the code is first "DT15"; as what follows "DT" is all digits, it
    // splits into "DT" and the number "15". An unknown code ends in an empty description, and the
    // caller still reports the raw text as the code.
    std::string codigo = texto.substr(0, texto.find('-'));
    std::string numero;
    if ((codigo.rfind("DT", 0) == 0 || codigo.rfind("NF", 0) == 0) && codigo.size() > 2 &&
        Digitos(codigo.substr(2)) == codigo.substr(2)) {
      numero = codigo.substr(2);
      codigo = codigo.substr(0, 2);
    }
    if (codigo == "DT")
      return "Erro na sequência das Data onde " + numero + " é o número da NF. Verificar com o responsável pela geração "
             "do arquivo JSON se data de emissão está de forma sequencial.";
    if (codigo == "NF")
      return "Erro na sequência das Notas Fiscais onde " + numero + " é o número da NF. Verificar com o responsável pela "
             "geração do  arquivo JSON se a numeração das notas fiscais estão de forma sequencial.";
    for (const auto& [c, campo] : kCampos)
      if (codigo == c) return "Campo " + std::string(campo) + " não encontrado no arquivo JSON";
    for (const auto& [c, m] : kMensagens)
      if (codigo == c) return m;
    if (rtl::UpperCase(codigo) == "ERRO")
      return "Ocorreu um erro no provedor, sem retorno do motivo. Entre em contato com o provedor.";
    return "";
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Prescon>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_Prescon>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // The token is read at this moment and copied into the client. Only the download of a note
    // uses GET.
    return std::make_unique<TRUDaNFSeXWebservicePrescon>(Owner(), metodo, GetWebServiceURL(metodo),
                                                         metodo == tmConsultarNFSePorRps ? "GET" : "POST", Token());
  }

  // The RPS is JSON, so there is no element to adjust and the text passes unchanged.
  std::string AjustarTagRps(const std::string& xml) override { return xml; }
  // Each RPS ends in a line feed: the lot is the JSON arrays one a line.
  std::string TrocarQuebraDeLinha(const std::string& texto, const std::string&) override {
    if (rtl::Trim(texto).empty()) return texto;
    std::string t = texto;
    // The pair is replaced before the lone carriage return. In the other order "\r\n" would become
    // two line feeds and leave an empty line between notes. The writer ends each RPS with "\r\n",
    // this makes it "\n", and Chamar sends it as "&#10;".
    TrocarTodas(t, "\r\n", "\n");
    TrocarTodas(t, "\r", "\n");
    return t;
  }

  void PrepararGerarToken(TNFSeGerarTokenResponse& r) override {
    // Clearing the old value first means that a failed request cannot show an earlier token in its
    // response.
    r.Token.clear();
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    if (e.InscMun.empty()) return Erro(r, "X129", "Emitente.InscMun não informada.");
    if (e.WSSenha.empty()) return Erro(r, "X120", "Emitente.WSSenha não informada.");
    // The client ignores the message for this operation, so this text is only a name for the
    // request.
    r.ArquivoEnvio = "getToken";
  }
  void TratarRetornoGerarToken(TNFSeGerarTokenResponse& r) override {
    const auto* resp = LerResposta(r, "getTokenResponse", "X213", "Não foi retornado nenhum Token.");
    if (!resp) return;
    if (r.Erros.Count() == 0) r.Token = rtl::Trim(xml::Texto(resp, "retorno"));
    // The stored token is replaced only by a non-empty one, so a failed request leaves the
    // previous token in use. The lock covers just the assignment; Token() takes the same
    // non-recursive mutex and must not be called inside this block.
    if (!r.Token.empty()) {
      std::lock_guard<std::mutex> g(mToken_);
      token_ = r.Token;
    }
    r.Sucesso = r.Erros.Count() == 0 && !r.Token.empty();
  }

  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    r.MaxRps = r.MinRps = 0;
    // The lot goes through the service's one issue operation.
    r.ModoEnvio = meLoteAssincrono;
    auto& notas = Owner().NotasFiscais();
    // Each note must already carry a positive number, since the service does not assign one to a
    // note sent without it. The first note that fails ends the preparation, so nothing is put in
    // ArquivoEnvio for the lot.
    for (std::size_t i = 0; i < notas.Count(); ++i)
      if (!InteiroPositivo(rtl::Trim(notas.Items(i).NFSe.Numero)))
        return Erro(r, "X999",
                    "Número da NFSe não informado. Utilize o ConsultarNFSePorFaixa para receber o próximo número do "
                    "provedor.");
    if (Token().empty()) return Erro(r, "X125", "Emitente.WSChaveAutoriz não informada.");
    r.ArquivoEnvio = p.Xml;
  }
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto* resp = LerResposta(r, "setInvoiceResponse", "X202", "Lista de NFSe não encontrada! (ListaNfse)");
    // LerResposta can return the element and still have recorded errors, so the pointer alone does
    // not mean success.
    if (!resp || r.Erros.Count() > 0) return;
    const std::string retorno = xml::Texto(resp, "retorno");
    // The number and code are picked out of a sentence. A retorno such as "Sucesso Nota: 15
    // cod.Autenticação: AB12 fim" gives "15" and "AB12". A number that is not a positive integer
    // is dropped, which leads to X203 below.
    const std::string numero = Palavra(retorno, "Nota:");
    if (InteiroPositivo(numero)) r.NumeroNota = numero;
    r.CodigoVerificacao = Palavra(retorno, "cod.Autenticação:");
    // The link needs both values, so a missing verification code leaves it unset without making
    // the issue fail.
    if (!r.NumeroNota.empty() && !r.CodigoVerificacao.empty())
      r.Link = Owner().LinkNFSe(r.NumeroNota, r.CodigoVerificacao, "", "");
    // The answer names the note it issued: without its number the issue is not confirmed.
    if (r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = true;
  }

  void PrepararConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) override {
    r.InfConsultaNFSe = TInfConsultaNFSe();
    if (Token().empty()) return Erro(r, "X125", "Emitente.WSChaveAutoriz não informada.");
    r.Metodo = tmConsultarNFSePorFaixa;
    r.ArquivoEnvio = "getNextInvoice";
  }
  void TratarRetornoConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) override {
    const auto* resp = LerResposta(r, "getNextInvoiceResponse", "X213", "Não foi retornado nenhum Token.");
    if (!resp) return;
    // LerMensagensErro has already rejected any retorno that is neither a positive integer nor one
    // of the success texts. An empty one is no error there, so it is caught by the test on
    // NumeroNota below.
    if (r.Erros.Count() == 0) r.NumeroNota = rtl::Trim(xml::Texto(resp, "retorno"));
    r.Sucesso = r.Erros.Count() == 0 && !r.NumeroNota.empty();
  }

  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (Token().empty()) return Erro(r, "X125", "Emitente.WSChaveAutoriz não informada.");
    if (r.CodigoVerificacao.empty()) return Erro(r, "X117", "Código de Verificação/Validação não informado.");
    // The verification code is the whole message; the client turns it into the query of the
    // download address.
    r.ArquivoEnvio = r.CodigoVerificacao;
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (rtl::Trim(r.ArquivoRetorno).empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const auto* raiz = doc.Raiz();
    if (!raiz) return Erro(r, "X999", "Erro de Conexão: Webservice não retornou informações");
    const auto* cab = xml::Filho(raiz, "NfeCabecario");
    if (!cab) cab = xml::Filho(raiz, "NfeCabecalho");
    // The number is checked before anything is loaded, so a reply that is some other XML document
    // reports X203 and leaves the list of notes untouched.
    const std::string numero = cab ? xml::Texto(cab, "numeroNota") : "";
    if (numero.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.NumeroNota = numero;
    auto& notas = Owner().NotasFiscais();
    // The note is looked up by the number in the reply, so a note already in the list is the one
    // passed on to be filled.
    TNotaFiscal* alvo = notas.FindByNFSe(numero);
    SalvarXmlNfse(*CarregarXmlNfse(alvo, fiscal::XmlDe(raiz)));
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    if (Token().empty()) return Erro(r, "X125", "Emitente.WSChaveAutoriz não informada.");
    if (e.InscMun.empty()) return Erro(r, "X129", "Emitente.InscMun não informada.");
    // The message is an array with one object, as for an RPS, but with other member names and no
    // line end. It is built only after every check has passed.
    Json j;
    j["im"] = e.InscMun;
    j["numeroNota"] = i.NumeroNFSe;
    j["motivoCancelamento"] = i.MotCancelamento;
    r.ArquivoEnvio = Json::array({j}).dump();
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto* resp = LerResposta(r, "setCancelNfeOnlyResponse", "X209", "Retorno do Cancelamento não encontrado.");
    if (!resp || r.Erros.Count() > 0) return;
    r.RetCancelamento.MsgCanc = rtl::Trim(xml::Texto(resp, "retorno"));
    r.Sucesso = true;
  }

 private:
  // The token GerarToken obtained; without one, the one the operator set.
  std::string Token() {
    // The lock is held while the result is copied, so a caller gets its own string and never a
    // reference to token_ that another thread could be replacing.
    std::lock_guard<std::mutex> g(mToken_);
    return token_.empty() ? Owner().Configuracoes().Geral().Emitente.WSChaveAutoriz : token_;
  }

  // The operation's answer element in the reply, its errors read; null (with `codigo`) when
  // it has none.
  const _xmlNode* LerResposta(TNFSeWebserviceResponse& r, const std::string& elemento, const std::string& codigo,
                              const std::string& texto) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    // The wrapper gives the reply a single root, and the answer element is then looked for among
    // its children. The document is kept in doc_ because the returned node belongs to it: the
    // pointer is valid only until the next LerResposta, which replaces the document.
    doc_ = std::make_unique<fiscal::TDocumentoXml>("<grupo>" + r.ArquivoRetorno + "</grupo>");
    const auto* raiz = doc_->Raiz();
    // Errors are read before the element is returned, so callers find them already counted in
    // r.Erros.
    LerMensagensErro(raiz, r, elemento);
    const auto* resp = xml::Filho(raiz, elemento);
    if (!resp) Erro(r, codigo, texto);
    return resp;
  }

  // A retorno that is not one of the texts of success is an error, its text the code.
  static void LerMensagensErro(const _xmlNode* raiz, TNFSeWebserviceResponse& r, const std::string& elemento) {
    // Walks all the children and not only the first, so each answer element of that name has its
    // retorno checked. Names are compared without their prefix.
    for (const xmlNode* c = raiz->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != elemento) continue;
      const std::string t = rtl::Trim(xml::Texto(c, "retorno"));
      // An empty retorno passes here and is left to the caller. The last two cases depend on the
      // operation: a text of 32 bytes without spaces is accepted only as a token, and a bare
      // positive integer only as the next number. In any other answer, "15" would be reported as
      // an error. A new success text of the service has to be added to this list.
      const bool ok = t.empty() || t.rfind("Sucesso", 0) == 0 || t == "Notas canceladas com sucesso" ||
                      t.rfind("[{", 0) == 0 || t.rfind("{\"", 0) == 0 ||
                      (elemento == "getTokenResponse" && t.size() == 32 && t.find(' ') == std::string::npos) ||
                      (elemento == "getNextInvoiceResponse" && InteiroPositivo(t));
      if (!ok) r.Erro(t, ObterDescricaoErro(t));
    }
  }

  // The word after `marca` in a text, when another word follows it.
  static std::string Palavra(const std::string& texto, const std::string& marca) {
    const auto p = texto.find(marca);
    if (p == std::string::npos) return "";
    // Trimming allows a space after the mark, so "Nota:15 x" and "Nota: 15 x" both give "15". It
    // also removes a trailing space, so a word at the very end of the text has no space after it
    // and gives an empty string.
    const std::string resto = rtl::Trim(texto.substr(p + marca.size()));
    const auto b = resto.find(' ');
    return b == std::string::npos ? "" : resto.substr(0, b);
  }

  // Guards token_ alone, which the token request writes and the creation of each client reads.
  std::mutex mToken_;
  std::string token_;
  std::unique_ptr<fiscal::TDocumentoXml> doc_;
};

}  // namespace

// The classes above sit in an unnamed namespace and cannot be named from other source files, so
// this registration is how the rest of the program reaches them.
NFSE_PROVEDOR(Prescon) { return RegistrarProvider<TRUDaNFSeProviderPrescon>(proPrescon); }

}  // namespace nfse
