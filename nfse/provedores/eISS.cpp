// eISS: a REST service that takes JSON. A token is asked for with the company's access key
// and comes back as bare text; every later call carries it as "Bearer". The notes go as
// one JSON object whose "Notas" is the array of the notes, Base64-encoded; the answer says
// only whether the import was taken. The notes the service returns are read from its JSON
// ("DadosNfse" for an issued note, "DadosNota" for an RPS).
#include <nlohmann/json.hpp>

#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kCaminhoToken = "/Api/Integracao/Token";
constexpr const char* kCaminhoNotas = "/Api/Importacao/NotaFiscal/Prestador";

// An amount as a JSON number in its shortest exact form ("1000", "6.5").
Json Numero(Decimal v) { return Json::parse(DecimalCurto(v)); }

// A whole number of a text, 0 when the text is not one.
long long InteiroOuZero(const std::string& s) {
  const std::string t = rtl::Trim(s);
  if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoll(t);
}

// ---- writer -------------------------------------------------------------------------------

class TNFSeW_eISS : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;

  bool GerarXml() override {
    Configuracao();
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    const auto& n = *NFSe;
    const auto& s = n.Servico;
    const auto& v = s.Valores;
    const auto& t = n.Tomador;
    Json nota;
    nota["MesPrestacao"] = n.DataEmissao.date.month;
    nota["AnoPrestacao"] = n.DataEmissao.date.year;
    nota["CodigoServico"] = s.ItemListaServico;
    nota["CodigoIbgeMunicipioPrestacao"] = InteiroOuZero(n.Prestador.Endereco.CodigoMunicipio);
    nota["Vencimento"] = rtl::FormatDateTime("dd/mm/yyyy", n.DataEmissao);
    nota["ForaDoMunicipio"] = n.Prestador.Endereco.CodigoMunicipio != t.Endereco.CodigoMunicipio;
    nota["Valor"] = Numero(v.ValorServicos);
    nota["ValorDeducao"] = Numero(v.ValorDeducoes);
    nota["ValorDescontoCondicional"] = Numero(v.DescontoCondicionado);
    nota["ValorDescontoIncondicional"] = Numero(v.DescontoIncondicionado);
    nota["ValorPis"] = Numero(v.ValorPis);
    nota["ValorCofins"] = Numero(v.ValorCofins);
    nota["ValorIrrf"] = Numero(v.ValorIr);
    nota["ValorInss"] = Numero(v.ValorInss);
    nota["ValorCsll"] = Numero(v.ValorCsll);
    nota["ValorOutrasRetencoes"] = Numero(v.OutrasRetencoes);
    nota["Aliquota"] = Numero(v.Aliquota);
    nota["Tributacao"] = provider_.TributacaoToStr(s.Tributacao);
    nota["PercentualIbpt"] = 0;
    nota["Observacoes"] = n.OutrasInformacoes;
    nota["PaisPrestacao"] = s.CodigoPais;
    nota["CodigoArt"] = n.ConstrucaoCivil.Art;
    nota["MatriculaCei"] = n.ConstrucaoCivil.nCei;
    nota["Correlacao"] = n.IdentificacaoRps.Numero;
    const auto tipo = t.IdentificacaoTomador.Tipo;
    Json tomador;
    tomador["Ccm"] = t.IdentificacaoTomador.InscricaoMunicipal;
    tomador["Documento"] = {{"Tipo", tipo == tpPF ? "1" : tipo == tpPJforaPais ? "3" : "2"},
                            {"Valor", t.IdentificacaoTomador.CpfCnpj}};
    tomador["Nome"] = t.RazaoSocial;
    tomador["RgIe"] = t.IdentificacaoTomador.InscricaoEstadual;
    tomador["Telefone"] = t.Contato.Telefone;
    tomador["Email"] = t.Contato.Email;
    // The service takes the CEP as a number: a CEP written "68270-000" is its digits.
    tomador["Endereco"] = {{"Logradouro", t.Endereco.Endereco},   {"Numero", t.Endereco.Numero},
                           {"Complemento", t.Endereco.Complemento}, {"Bairro", t.Endereco.Bairro},
                           {"Cep", InteiroOuZero(Digitos(t.Endereco.CEP))}, {"Cidade", t.Endereco.xMunicipio},
                           {"Estado", t.Endereco.UF},             {"Pais", t.Endereco.xPais}};
    nota["Tomador"] = tomador;
    nota["TomadorPais"] = t.Endereco.xPais;
    Json itens = Json::array();
    for (std::size_t i = 0; i < s.ItemServico.Count(); ++i) {
      const auto& item = s.ItemServico[i];
      itens.push_back({{"Quantidade", Numero(item.Quantidade)},
                       {"ValorUnitario", Numero(item.ValorUnitario)},
                       {"Descricao", item.Descricao}});
    }
    nota["Itens"] = itens;
    // The service reads plain ASCII only.
    ConteudoTxt = fiscal::RetirarAcentosFiscal(Json{{"NotaFiscal", nota}}.dump());
    return true;
  }
};

// ---- reader -------------------------------------------------------------------------------

std::string Texto(const Json& j, const char* nome) {
  if (!j.is_object() || !j.contains(nome)) return "";
  const auto& v = j[nome];
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

Decimal Valor(const Json& j, const char* nome) {
  const std::string t = Texto(j, nome);
  if (t.empty()) return Decimal();
  const auto d = Decimal::parsePlain(t);
  if (!d) throw fiscal::ERUDaDFeException("Valor inválido em " + std::string(nome) + ": " + t);
  return *d;
}

const Json* Objeto(const Json& j, const char* nome) {
  if (!j.is_object() || !j.contains(nome) || !j[nome].is_object()) return nullptr;
  return &j[nome];
}

class TNFSeR_eISS : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;

  bool LerXml() override {
    Configuracao();
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo Json não carregado.");
    Arquivo = fiscal::RetirarAcentosFiscal(Arquivo);
    const Json j = Json::parse(Arquivo);
    *NFSe = TNFSe();
    if (Arquivo.find("DadosNfse") != std::string::npos) {
      tpXML = txmlNFSe;
      LerJsonNfse(j);
    } else {
      tpXML = txmlRPS;
      LerJsonRps(j);
    }
    return true;
  }

 private:
  void LerJsonNfse(const Json& j) {
    const Json* d = Objeto(j, "DadosNfse");
    if (!d) return;
    auto& n = *NFSe;
    n.Servico.CodigoMunicipio = Texto(*d, "MunicipioPrestacao");
    n.Numero = Texto(*d, "NumeroNfse");
    n.CodigoVerificacao = Texto(*d, "CodigoValidacao");
    n.Link = Texto(*d, "LinkNfse");
    TrocarTodas(n.Link, "&amp;", "&");
    if (const Json* rps = Objeto(*d, "Rps")) n.SeriePrestacao = Texto(*rps, "Serie");
    n.DataEmissao = LerData(Texto(*d, "DataEmissao"));
    n.Competencia = LerData(Texto(*d, "Competencia"));
    if (Objeto(*d, "Cancelamento")) {
      n.Situacao = static_cast<int>(InteiroComSinal(Texto(*d, "SituacaoNfse")));
      if (n.Situacao == -8) n.SituacaoNfse = snNormal;
      if (n.Situacao == -2) {
        n.SituacaoNfse = snCancelado;
        n.MotivoCancelamento = Texto(*d, "Motivo");
      }
    }
    LerFimDoCabecalho(*d);
    if (const Json* p = Objeto(*d, "Prestador")) {
      auto& pr = n.Prestador;
      pr.RazaoSocial = Texto(*p, "RazaoSocial");
      pr.NomeFantasia = Texto(*p, "NomeFantasia");
      pr.IdentificacaoPrestador.CpfCnpj = Completar(Digitos(Texto(*p, "Cnpj")), 14);
      pr.IdentificacaoPrestador.InscricaoMunicipal = Texto(*p, "InscricaoMunicipal");
      LerEndereco(*p, pr.Endereco);
      LerContato(*p, pr.Contato);
    }
    LerTomador(*d);
    LerRps(*d);
    LerServicos(*d);
  }

  void LerJsonRps(const Json& j) {
    const Json* d = Objeto(j, "DadosNota");
    if (!d) return;
    auto& n = *NFSe;
    n.Servico.CodigoMunicipio = Texto(*d, "MunicipioPrestacao");
    bool ok = false;
    if (const std::string nat = Texto(*d, "NaturezaOperacao"); !nat.empty()) n.NaturezaOperacao = StrToNaturezaOperacao(ok, nat);
    if (const Json* a = Objeto(*d, "Atividade")) {
      n.Servico.CodigoTributacaoMunicipio = Texto(*a, "Codigo");
      n.Servico.CodigoCnae = Texto(*a, "CodigoCnae");
      n.Servico.ItemListaServico = Texto(*a, "CodigoLc116");
    }
    LerFimDoCabecalho(*d);
    if (const Json* p = Objeto(*d, "Prestador"))
      n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Texto(*p, "InscricaoMunicipal");
    LerTomador(*d);
    LerRps(*d);
    LerServicos(*d);
  }

  // The other information and the values, the same in both kinds.
  void LerFimDoCabecalho(const Json& d) {
    auto& n = *NFSe;
    n.OutrasInformacoes = ComQuebrasDeLinha(Texto(d, "Observacoes"));
    const Json* val = Objeto(d, "Valores");
    if (!val) return;
    auto& v = n.Servico.Valores;
    v.IssRetido = Texto(d, "IssRetido") == "N" ? stNormal : stRetencao;
    v.ValorServicos = Valor(*val, "ValorServicos");
    v.ValorDeducoes = Valor(*val, "ValorDeducoes");
    v.ValorPis = Valor(*val, "ValorPis");
    v.ValorCofins = Valor(*val, "ValorCofins");
    v.ValorInss = Valor(*val, "ValorInss");
    v.ValorIr = Valor(*val, "ValorIr");
    v.ValorCsll = Valor(*val, "ValorCsll");
    v.OutrasRetencoes = Valor(*val, "OutrasRetencoes");
    v.DescontoIncondicionado = Valor(*val, "DescontoIncondicionado");
    v.DescontoCondicionado = Valor(*val, "DescontoCondicionado");
    v.BaseCalculo = Valor(*val, "BaseCalculo");
    v.Aliquota = Valor(*val, "Aliquota");
    v.ValorIss = Valor(*val, "ValorIss");
    v.ValorTotalTributos = Valor(*val, "ValorTotalTributos");
    n.ValorCredito = Valor(*val, "ValorCredito");
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorLiquidoNfse = v.ValorServicos - (v.RetencoesFederais + v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
  }

  void LerTomador(const Json& d) {
    const Json* t = Objeto(d, "Tomador");
    if (!t) return;
    auto& to = NFSe->Tomador;
    to.RazaoSocial = Texto(*t, "RazaoSocial");
    to.NomeFantasia = Texto(*t, "NomeFantasia");
    LerEndereco(*t, to.Endereco);
    LerContato(*t, to.Contato);
    const std::string doc = Digitos(Texto(*t, "NrDocumento"));
    const std::string tipo = Texto(*t, "TipoPessoa");
    auto& id = to.IdentificacaoTomador;
    if (tipo == "J" || tipo == "2") {
      id.CpfCnpj = Completar(doc, 14);
      id.Tipo = to.Endereco.CodigoMunicipio == NFSe->Prestador.Endereco.CodigoMunicipio ? tpPJdoMunicipio
                                                                                          : tpPJforaMunicipio;
    } else {
      id.CpfCnpj = Completar(doc, 11);
      id.Tipo = tpPF;
    }
  }

  void LerRps(const Json& d) {
    const Json* r = Objeto(d, "Rps");
    if (!r) return;
    NFSe->DataEmissaoRps = LerData(Texto(*r, "DataEmissao"));
    NFSe->IdentificacaoRps.Numero = Texto(*r, "Numero");
    NFSe->IdentificacaoRps.Serie = Texto(*r, "Serie");
  }

  void LerServicos(const Json& d) {
    if (!d.contains("Servicos") || !d["Servicos"].is_array()) return;
    for (const auto& s : d["Servicos"]) {
      auto& item = NFSe->Servico.ItemServico.New();
      item.Unidade = Texto(s, "Unidade");
      item.Descricao = ComQuebrasDeLinha(Texto(s, "Descricao"));
      item.Quantidade = Valor(s, "Quantidade");
      item.ValorUnitario = Valor(s, "ValorUnitario");
      item.ValorTotal = item.ValorUnitario.times(item.Quantidade, 2);
    }
  }

  // A municipality of fewer than seven characters: its first two, then the rest as a
  // number of five digits ("3512" gives "3500012").
  void LerEndereco(const Json& pai, TEndereco& e) {
    const Json* en = Objeto(pai, "Endereco");
    if (!en) return;
    e.Endereco = Texto(*en, "Logradouro");
    e.Numero = Texto(*en, "Numero");
    e.Complemento = Texto(*en, "Complemento");
    e.Bairro = Texto(*en, "Bairro");
    e.CodigoMunicipio = Texto(*en, "Municipio");
    if (e.CodigoMunicipio.size() < 7) {
      const std::string resto = e.CodigoMunicipio.size() > 2 ? e.CodigoMunicipio.substr(2, 5) : "";
      std::string cinco = std::to_string(InteiroOuZero(resto));
      cinco.insert(0, 5 - std::min<std::size_t>(5, cinco.size()), '0');
      e.CodigoMunicipio = e.CodigoMunicipio.substr(0, 2) + cinco;
    }
    std::string uf;
    e.xMunicipio = ObterNomeMunicipio(static_cast<int>(InteiroOuZero(e.CodigoMunicipio)), uf);
    if (e.UF.empty()) e.UF = uf;
    e.CEP = Texto(*en, "Cep");
  }

  static void LerContato(const Json& pai, TContato& c) {
    const Json* co = Objeto(pai, "Contato");
    if (!co) return;
    c.Telefone = Texto(*co, "Telefone");
    c.Email = Texto(*co, "Email");
  }


  static std::string Completar(std::string s, std::size_t n) {
    if (s.size() < n) s.insert(0, n - s.size(), '0');
    return s;
  }

  static long long InteiroComSinal(const std::string& s) {
    const std::string t = rtl::Trim(s);
    if (!t.empty() && t[0] == '-') return -InteiroOuZero(t.substr(1));
    return InteiroOuZero(t);
  }

  // An ISO date, with or without its time; none for anything else.
  static rtl::DateTime LerData(const std::string& s) {
    rtl::DateTime d = xml::DataDiaMesAno(s);
    if (!d.isNull() && s.size() >= 19 && s[10] == 'T')
      d.time = {static_cast<int>(InteiroOuZero(s.substr(11, 2))), static_cast<int>(InteiroOuZero(s.substr(14, 2))),
                static_cast<int>(InteiroOuZero(s.substr(17, 2))), 0};
    return d;
  }
};

// ---- transport ----------------------------------------------------------------------------

// The token request goes without authorization; every other call with the company's last
// token. The body is the message as it is, in UTF-8.
class TRUDaNFSeXWebserviceeISS : public TRUDaNFSeXWebserviceRest {
 public:
  TRUDaNFSeXWebserviceeISS(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceRest(o, m, std::move(url), "POST", "application/json") {
    corpoWindows1252_ = false;
  }
  std::string GerarToken(const std::string&, const std::string& msg) override { return Executar("", msg, {}, {}); }
  std::string Recepcionar(const std::string&, const std::string& msg) override { return Executar("", msg, {}, {}); }

  // The answer as text: without declaration, line breaks and escaped breaks; "<br>" a
  // ";"; and the doubled quote a broken answer closes its last object with, taken out.
  std::string TratarXmlRetornado(const std::string& xml) override {
    std::string t = LimparQuebras(SemDeclaracao(TRUDaNFSeXWebserviceRest::TratarXmlRetornado(xml)));
    TrocarTodas(t, "\"}\"}", "\"}}");
    return t;
  }

 protected:
  void IncluirHeaders(net::HttpHeaders& headers) override {
    if (metodo_ == tmGerarToken) return;
    headers.emplace_back("Authorization", "Bearer " + owner_.WebService().GerarToken.Token);
    headers.emplace_back("Connection", "keep-alive");
    headers.emplace_back("Accept", "*/*");
  }
  // The token the answer hands over is masked from the answer's own saved files on.
  void GuardarSegredosDoRetorno(const std::string& retorno) override {
    if (metodo_ != tmGerarToken) return;
    const std::string t = rtl::Trim(TratarXmlRetornado(retorno));
    if (!t.empty() && t[0] != '{') owner_.AcrescentarSegredo(t);
  }
};

// ---- provider -----------------------------------------------------------------------------

class TRUDaNFSeProvidereISS : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaNFSe = false;
    g.FormatoArqEnvio = g.FormatoArqRetorno = g.FormatoArqEnvioSoap = g.FormatoArqRetornoSoap = g.FormatoArqRecibo =
        g.FormatoArqNota = tfaJson;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerChaveAcesso = true;
    g.ServicosDisponibilizados = {};
    g.ServicosDisponibilizados.EnviarLoteAssincrono = g.ServicosDisponibilizados.GerarToken = true;
    SetXmlNameSpace("");
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_eISS>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_eISS>(*this); }
  // The operation's path after the municipality's address; no address, no path, so the
  // transport refuses the call naming the setting.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string url = GetWebServiceURL(metodo);
    const std::string caminho = metodo == tmGerarToken ? kCaminhoToken : kCaminhoNotas;
    return std::make_unique<TRUDaNFSeXWebserviceeISS>(Owner(), metodo,
                                                      url.empty() ? url : SemBarraFinal(url) + caminho);
  }

  // Each note's JSON followed by a comma; the message drops the last one.
  std::string AjustarTagRps(const std::string& xml) override { return xml + ","; }

  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    if (r.ModoEnvio != meLoteAssincrono) return Erro(r, "X001", "Serviço não implementado pelo Provedor.");
    // The notes go with the token the company took: without one the service refuses them.
    if (rtl::Trim(Owner().WebService().GerarToken.Token).empty())
      return Erro(r, "X999", "Erro de Conexão: nenhum token obtido; gere o token (GerarToken) antes do envio.");
    TRUDaNFSeProviderProprio::PrepararEmitir(r);
  }

  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    std::string notas = p.Xml;
    if (!notas.empty()) notas.pop_back();
    r.ArquivoEnvio = fiscal::Base64Encode(TrocarQuebraDeLinha("{\"Notas\":[" + notas + "]}", ""));
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override { LerResposta(r); }

  // The message: the company's access key, CNPJ and municipality, each a JSON string.
  void PrepararGerarToken(TNFSeGerarTokenResponse& r) override {
    const auto& g = Owner().Configuracoes().Geral();
    if (rtl::Trim(g.Emitente.WSChaveAcesso).empty())
      return Erro(r, "X124", "Emitente.WSChaveAcesso não informada.");
    r.ArquivoEnvio = "{\"AccessKey\":" + Json(g.Emitente.WSChaveAcesso).dump() + ",\"Documento\":" +
                     Json(g.Emitente.CNPJ).dump() + ",\"CodigoCidade\":" +
                     Json(std::to_string(g.CodigoMunicipio())).dump() + "}";
  }

  // The token is the answer's whole text. A JSON answer is the service's message, and an
  // answer that cannot be a token (a page, a text with blanks) is no token either.
  void TratarRetornoGerarToken(TNFSeGerarTokenResponse& r) override {
    if (!LerResposta(r)) return;
    const std::string t = rtl::Trim(r.ArquivoRetorno);
    if (t[0] == '{' || t.find_first_of(" \t<>\"") != std::string::npos)
      return Erro(r, "X999", "Erro de Conexão: o serviço não devolveu o token.");
    r.Token = t;
    Owner().AcrescentarSegredo(t);
  }

 private:
  static std::string SemBarraFinal(std::string u) {
    while (!u.empty() && u.back() == '/') u.pop_back();
    return u;
  }

  // An empty answer, an answer that starts as JSON but is none, or one with the service's
  // "message" is an error; a send is taken only when the answer is JSON. False on error.
  bool LerResposta(TNFSeWebserviceResponse& r) {
    const std::string t = rtl::Trim(r.ArquivoRetorno);
    if (t.empty()) return Erro(r, "X201", "WebService retornou um XML vazio."), false;
    const bool token = dynamic_cast<TNFSeGerarTokenResponse*>(&r) != nullptr;
    if (t[0] != '{') {
      if (token) return true;
      return Erro(r, "X999", "Erro de Conexão: a resposta do serviço não é JSON: " + t.substr(0, 120)), false;
    }
    const Json j = Json::parse(t, nullptr, false);
    if (j.is_discarded() || !j.is_object())
      return Erro(r, "X999", "Erro de Conexão: a resposta do serviço não é JSON: " + t.substr(0, 120)), false;
    if (const std::string m = Texto(j, "message"); !rtl::Trim(m).empty()) return Erro(r, "X999", m), false;
    return true;
  }
};

}  // namespace

NFSE_PROVEDOR(eISS) { return RegistrarProvider<TRUDaNFSeProvidereISS>(proeISS); }

}  // namespace nfse
