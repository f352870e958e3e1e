// Bauhaus (layout 1.00): JSON over REST, one note per call with the company's
// authorization key in the "Authorization" header; issue by POST, the note by GET with its
// RPS or note number in the query, cancellation by POST. Every JSON text is written and read
// by the JSON library, each value escaped once.
#include <nlohmann/json.hpp>

#include "fiscal/dfe/RUDaDFe.h"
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

// The whole number of a text's digits (0 when it has none or is no whole number).
long long Inteiro(const std::string& s) {
  const std::string t = rtl::Trim(s);
  if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoll(t);
}

double Numero(Decimal v) { return v.toDouble(); }

// A JSON text parsed; one that is not JSON is refused as the service's fault.
Json Analisar(const std::string& texto) {
  try {
    return Json::parse(texto);
  } catch (const nlohmann::json::exception& e) {
    throw fiscal::ERUDaDFeException(std::string("WebService retornou um JSON inválido: ") + e.what());
  }
}

// A member of an object as text: a string as it is, a number by its digits, else empty.
std::string Texto(const Json& o, const char* nome) {
  if (!o.is_object() || !o.contains(nome)) return "";
  const auto& v = o[nome];
  if (v.is_string()) return rtl::Trim(v.get<std::string>());
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number()) return v.dump();
  return "";
}
// A number member (a text holding one as well) as an amount of four decimals.
Decimal Valor(const Json& o, const char* nome) {
  if (!o.is_object() || !o.contains(nome)) return {};
  const auto& v = o[nome];
  if (v.is_number()) try {
      return Decimal::fromDouble(v.get<double>());
    } catch (const std::exception&) {
      throw fiscal::ERUDaDFeException(std::string("Valor inválido em ") + nome);
    }
  if (v.is_string()) return Decimal::parsePlain(rtl::Trim(v.get<std::string>())).value_or(Decimal());
  return {};
}
const Json* Objeto(const Json& o, const char* nome) {
  return o.is_object() && o.contains(nome) && o[nome].is_object() ? &o[nome] : nullptr;
}
// "yyyy-MM-dd", with a time after it when there is one ("T" or a blank).
rtl::DateTime Data(const Json& o, const char* nome) {
  std::string t = Texto(o, nome);
  if (t.size() < 10 || t[4] != '-' || t[7] != '-') return {};
  rtl::DateTime d;
  d.date = {std::atoi(t.substr(0, 4).c_str()), std::atoi(t.substr(5, 2).c_str()), std::atoi(t.substr(8, 2).c_str())};
  if (t.size() >= 19 && (t[10] == 'T' || t[10] == ' '))
    d.time = {std::atoi(t.substr(11, 2).c_str()), std::atoi(t.substr(14, 2).c_str()), std::atoi(t.substr(17, 2).c_str()), 0};
  return d.date.isValid() ? d : rtl::DateTime{};
}

// Every occurrence of the line-break text (any letter case) as CR LF.
std::string ComQuebras(const std::string& texto, const std::string& quebra) {
  return TrocarTodasSemCaixa(texto, quebra, "\r\n");
}

std::string Compacto(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

class TNFSeW_Bauhaus : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    const auto& n = *NFSe;
    const auto& s = n.Servico;
    const auto& v = s.Valores;
    const auto& t = n.Tomador;
    Json nota;
    nota["MunicipioPrestacao"] = Inteiro(n.Prestador.Endereco.CodigoMunicipio);
    nota["NaturezaOperacao"] = Inteiro(NaturezaOperacaoToStr(n.NaturezaOperacao));
    nota["IssRetido"] = v.IssRetido == stRetencao ? "S" : "N";
    nota["Observacoes"] = n.OutrasInformacoes;
    nota["Atividade"] = {{"Codigo", Inteiro(s.CodigoTributacaoMunicipio)}, {"CodigoCnae", s.CodigoCnae}};
    nota["Prestador"] = {{"InscricaoMunicipal", Digitos(n.Prestador.IdentificacaoPrestador.InscricaoMunicipal)}};
    const auto tipo = t.IdentificacaoTomador.Tipo;
    nota["Tomador"] = {
        {"TipoPessoa", tipo == tpPF ? "F" : tipo == tpPJforaPais ? "E" : "J"},
        {"NrDocumento", t.IdentificacaoTomador.CpfCnpj},
        {"RazaoSocial", t.RazaoSocial},
        {"Endereco",
         {{"Logradouro", t.Endereco.Endereco},
          {"Numero", t.Endereco.Numero},
          {"Complemento", t.Endereco.Complemento},
          {"Bairro", t.Endereco.Bairro},
          {"Municipio", Inteiro(t.Endereco.CodigoMunicipio)},
          {"Cep", Inteiro(t.Endereco.CEP)}}},
        {"Contato", {{"Telefone", t.Contato.Telefone}, {"Email", t.Contato.Email}}}};
    nota["Rps"] = {{"Numero", Inteiro(n.IdentificacaoRps.Numero)},
                   {"Serie", Inteiro(n.IdentificacaoRps.Serie)},
                   {"Tipo", 1},
                   {"DataEmissao", n.DataEmissaoRps.date.year > 0 ? rtl::FormatDateTime("yyyy-mm-dd", n.DataEmissaoRps) : std::string()}};
    Json servicos = Json::array();
    for (std::size_t i = 0; i < s.ItemServico.Count(); ++i) {
      const auto& item = s.ItemServico[i];
      servicos.push_back({{"Unidade", item.Unidade},
                          {"Quantidade", Numero(item.Quantidade)},
                          {"Descricao", item.Descricao},
                          {"ValorUnitario", Numero(item.ValorUnitario)}});
    }
    nota["Servicos"] = servicos;
    nota["Valores"] = {{"ValorServicos", Numero(v.ValorServicos)},
                       {"ValorDeducoes", Numero(v.ValorDeducoes)},
                       {"ValorOutrasDeducoes", 0},
                       {"ValorPis", Numero(v.ValorPis)},
                       {"ValorCofins", Numero(v.ValorCofins)},
                       {"ValorInss", Numero(v.ValorInss)},
                       {"ValorIr", Numero(v.ValorIr)},
                       {"ValorCsll", Numero(v.ValorCsll)},
                       {"OutrasRetencoes", Numero(v.OutrasRetencoes)},
                       {"DescontoIncondicionado", Numero(v.DescontoIncondicionado)},
                       {"DescontoCondicionado", Numero(v.DescontoCondicionado)},
                       {"BaseCalculo", Numero(v.BaseCalculo)},
                       {"Aliquota", Numero(v.Aliquota)},
                       {"ValorIss", Numero(v.ValorIss)},
                       {"ValorLiquidoNota", Numero(v.ValorLiquidoNfse)},
                       {"ValorTotalTributos", Numero(v.ValorTotalTributos)},
                       {"ValorCredito", Numero(n.ValorCredito)},
                       {"ValorTotalNota", Numero(v.ValorLiquidoNfse)}};
    ConteudoTxt = Compacto(Json{{"DadosNota", nota}});
    return true;
  }
};

class TNFSeR_Bauhaus : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override {
    Configuracao();
    quebra_ = provider_.ConfigGeral().QuebradeLinha;
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo Json não carregado.");
    const Json j = Analisar(Arquivo);
    const bool nota = Arquivo.find("DadosNfse") != std::string::npos;
    tpXML = nota ? txmlNFSe : txmlRPS;
    const Json* principal = Objeto(j, nota ? "DadosNfse" : "DadosNota");
    if (!principal) return false;
    Ler(*principal, nota);
    return true;
  }

 private:
  void Ler(const Json& o, bool nota) {
    auto& n = *NFSe;
    auto& s = n.Servico;
    s.CodigoMunicipio = Texto(o, "MunicipioPrestacao");
    if (!nota) {
      bool ok = false;
      n.NaturezaOperacao = StrToNaturezaOperacao(ok, Texto(o, "NaturezaOperacao"));
      if (const auto* a = Objeto(o, "Atividade")) {
        s.CodigoTributacaoMunicipio = Texto(*a, "Codigo");
        s.CodigoCnae = Texto(*a, "CodigoCnae");
        s.ItemListaServico = Texto(*a, "CodigoLc116");
      }
    } else {
      n.Numero = Texto(o, "NumeroNfse");
      n.CodigoVerificacao = Texto(o, "CodigoValidacao");
      n.Link = Texto(o, "LinkNfse");
      TrocarTodas(n.Link, "&amp;", "&");
      if (const auto* rps = Objeto(o, "Rps")) n.SeriePrestacao = Texto(*rps, "Serie");
      n.DataEmissao = Data(o, "DataEmissao");
      n.Competencia = Data(o, "Competencia");
      n.Competencia.time = {};
      if (Objeto(o, "Cancelamento")) {
        n.Situacao = std::atoi(Texto(o, "SituacaoNfse").c_str());
        if (n.Situacao == -8) n.SituacaoNfse = snNormal;
        if (n.Situacao == -2) {
          n.SituacaoNfse = snCancelado;
          n.MotivoCancelamento = Texto(o, "Motivo");
        }
      }
    }
    n.OutrasInformacoes = ComQuebras(Texto(o, "Observacoes"), quebra_);
    if (const auto* val = Objeto(o, "Valores")) {
      auto& v = s.Valores;
      v.IssRetido = Texto(o, "IssRetido") == "N" ? stNormal : stRetencao;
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
    if (const auto* p = Objeto(o, "Prestador")) {
      n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Texto(*p, "InscricaoMunicipal");
      if (nota) {
        n.Prestador.RazaoSocial = Texto(*p, "RazaoSocial");
        n.Prestador.NomeFantasia = Texto(*p, "NomeFantasia");
        n.Prestador.IdentificacaoPrestador.CpfCnpj = Preencher(Digitos(Texto(*p, "Cnpj")), 14);
        LerEndereco(Objeto(*p, "Endereco"), n.Prestador.Endereco);
        LerContato(Objeto(*p, "Contato"), n.Prestador.Contato);
      }
    }
    if (const auto* t = Objeto(o, "Tomador")) {
      auto& tom = n.Tomador;
      tom.RazaoSocial = Texto(*t, "RazaoSocial");
      tom.NomeFantasia = Texto(*t, "NomeFantasia");
      const std::string tipo = Texto(*t, "TipoPessoa");
      const bool empresa = tipo == "J" || tipo == "2";
      tom.IdentificacaoTomador.CpfCnpj = Preencher(Digitos(Texto(*t, "NrDocumento")), empresa ? 14 : 11);
      if (!empresa) tom.IdentificacaoTomador.Tipo = tpPF;
      LerEndereco(Objeto(*t, "Endereco"), tom.Endereco);
      LerContato(Objeto(*t, "Contato"), tom.Contato);
      if (empresa)
        tom.IdentificacaoTomador.Tipo =
            tom.Endereco.CodigoMunicipio == n.Prestador.Endereco.CodigoMunicipio ? tpPJdoMunicipio : tpPJforaMunicipio;
    }
    if (const auto* rps = Objeto(o, "Rps")) {
      n.DataEmissaoRps = Data(*rps, "DataEmissao");
      n.DataEmissaoRps.time = {};
      n.IdentificacaoRps.Numero = Texto(*rps, "Numero");
      n.IdentificacaoRps.Serie = Texto(*rps, "Serie");
    }
    if (o.contains("Servicos") && o["Servicos"].is_array()) {
      // The note's items are those of the text, not added to the ones it was sent with.
      s.ItemServico.Clear();
      for (const auto& e : o["Servicos"]) {
        auto& item = s.ItemServico.New();
        item.Unidade = Texto(e, "Unidade");
        item.Descricao = ComQuebras(Texto(e, "Descricao"), quebra_);
        item.Quantidade = Valor(e, "Quantidade");
        item.ValorUnitario = Valor(e, "ValorUnitario");
        item.ValorTotal = item.ValorUnitario.times(item.Quantidade, 2);
      }
    }
  }

  // Digits padded on the left with "0" to `n`; a longer text keeps its first `n`.
  static std::string Preencher(std::string d, std::size_t n) {
    if (d.size() > n) return d.substr(0, n);
    return std::string(n - d.size(), '0') + d;
  }

  void LerEndereco(const Json* o, TEndereco& e) {
    if (!o) return;
    e.Endereco = Texto(*o, "Logradouro");
    e.Numero = Texto(*o, "Numero");
    e.Complemento = Texto(*o, "Complemento");
    e.Bairro = Texto(*o, "Bairro");
    e.CodigoMunicipio = Texto(*o, "Municipio");
    // A short code is the state's two digits and the rest padded to five.
    if (e.CodigoMunicipio.size() < 7) {
      const long long resto = e.CodigoMunicipio.size() > 2 ? Inteiro(e.CodigoMunicipio.substr(2)) : 0;
      e.CodigoMunicipio = e.CodigoMunicipio.substr(0, 2) + Preencher(std::to_string(resto), 5);
    }
    std::string uf;
    e.xMunicipio = ObterNomeMunicipio(static_cast<int>(Inteiro(e.CodigoMunicipio)), uf);
    if (e.UF.empty()) e.UF = uf;
    e.CEP = Texto(*o, "Cep");
  }
  static void LerContato(const Json* o, TContato& c) {
    if (!o) return;
    c.Telefone = Texto(*o, "Telefone");
    c.Email = Texto(*o, "Email");
  }

  std::string quebra_;
};

// Each operation the JSON message alone (none with GET), the key in the "Authorization"
// header; the answer as it came, repaired where the service closes two objects wrongly.
class TRUDaNFSeXWebserviceBauhaus : public TRUDaNFSeXWebserviceRest {
 public:
  TRUDaNFSeXWebserviceBauhaus(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method)
      : TRUDaNFSeXWebserviceRest(o, m, std::move(url), std::move(method), "application/json") {
    // JSON travels in UTF-8, never in an 8-bit code page.
    corpoWindows1252_ = false;
  }
  std::string GerarNFSe(const std::string&, const std::string& msg) override { return Chamar(msg); }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& msg) override { return Chamar(msg); }
  std::string ConsultarNFSe(const std::string&, const std::string& msg) override { return Chamar(msg); }
  std::string Cancelar(const std::string&, const std::string& msg) override { return Chamar(msg); }
  std::string SubstituirNFSe(const std::string&, const std::string& msg) override { return Chamar(msg); }

  std::string TratarXmlRetornado(const std::string& xml) override {
    std::string t = TirarDeclaracaoXml(TRUDaNFSeXWebserviceRest::TratarXmlRetornado(xml));
    // The service's broken closing of two objects, repaired only where the text does not
    // parse as it is.
    if (!nlohmann::json::accept(t)) TrocarTodas(t, "\"}\"}", "\"}}");
    return t;
  }

 private:
  std::string Chamar(const std::string& msg) {
    msgOrig_ = msg;
    return Executar("", Method() == "GET" ? std::string() : msg, {}, {});
  }
};

class TRUDaNFSeProviderBauhaus : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.UseAuthorizationHeader = true;
    g.ModoEnvio = meUnitario;
    g.ConsultaNFSe = false;
    g.FormatoArqEnvio = g.FormatoArqRetorno = g.FormatoArqEnvioSoap = g.FormatoArqRetornoSoap = g.FormatoArqRecibo =
        g.FormatoArqNota = tfaJson;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerChaveAutorizacao = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarUnitario = s.ConsultarRps = s.ConsultarNfse = s.CancelarNfse = s.SubstituirNfse = true;
    SetXmlNameSpace("");
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Bauhaus>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_Bauhaus>(*this); }
  // The query goes after the municipality's address; without an address nothing is sent.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string url = GetWebServiceURL(metodo);
    return std::make_unique<TRUDaNFSeXWebserviceBauhaus>(Owner(), metodo, url.empty() ? url : url + path_, method_);
  }

  std::string AjustarTagRps(const std::string& xml) override { return xml; }

  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    if (SemChave(r)) return;
    Chamada("POST", "");
    TRUDaNFSeProviderProprio::PrepararEmitir(r);
  }
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override { r.ArquivoEnvio = p.Xml; }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto j = Resposta(r);
    if (!j) return;
    const auto* nfse = Objeto(*j, "DadosNfse");
    if (!nfse) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.NumeroNota = Texto(*nfse, "Numero");
    const std::string mensagem = Texto(*nfse, "Mensagem");
    if (mensagem.find("AMBIENTE DE TESTE") != std::string::npos) {
      r.NumeroNota.clear();
      r.DescSituacao = "ATENÇÃO! AMBIENTE DE TESTE PARA VALIDAÇÃO DE INTEGRAÇÃO.";
      auto& e = r.Erros.New();
      e.Codigo = "X999";
      e.Descricao = mensagem;
      e.Correcao = "ENTRAR EM CONTATO COM A PREFEITURA PARA PEDIR A MUDANÇA PARA AMBIENTE EM PRODUÇÃO DO CNPJ DO EMISSOR";
    } else if (r.NumeroNota.empty()) {
      Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    }
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (SemChave(r)) return;
    if (r.NumeroRps.empty()) return Erro(r, "X102", "Número do RPS não informado.");
    r.ArquivoEnvio = "?NumeroRps=" + CodificarUrl(r.NumeroRps);
    Chamada("GET", r.ArquivoEnvio);
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override { LerNota(r); }

  void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    if (SemChave(r)) return;
    if (r.InfConsultaNFSe.NumeroIniNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    r.Metodo = tmConsultarNFSe;
    r.ArquivoEnvio = "?NumeroNfse=" + CodificarUrl(r.InfConsultaNFSe.NumeroIniNFSe);
    Chamada("GET", r.ArquivoEnvio);
  }
  void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    if (r.InfConsultaNFSe.tpRetorno == trPDF) return;
    LerNota(r);
  }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    if (SemChave(r)) return;
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    r.ArquivoEnvio = Compacto(Json{
        {"DadosNota",
         {{"Numero", Inteiro(i.NumeroNFSe)},
          {"Cancelamento", {{"Motivo", i.MotCancelamento}}},
          {"Prestador", {{"InscricaoMunicipal", Inteiro(Digitos(Owner().Configuracoes().Geral().Emitente.InscMun))}}}}}});
    Chamada("POST", "");
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto j = Resposta(r);
    if (!j) return;
    const auto* nfse = Objeto(*j, "DadosNfse");
    if (!nfse) return Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
    r.NumeroNota = Texto(*nfse, "Numero");
    r.DataCanc = Data(*nfse, "DataCancelamento");
    r.DataCanc.time = {};
    r.RetCancelamento.DataHora = r.DataCanc;
    r.Sucesso = r.Erros.Count() == 0;
  }

 private:
  void Chamada(const char* metodo, const std::string& caminho) {
    method_ = metodo;
    path_ = caminho;
  }
  // The key goes in every request's header: without it nothing is sent.
  bool SemChave(TNFSeWebserviceResponse& r) {
    if (!rtl::Trim(Owner().Configuracoes().Geral().Emitente.WSChaveAutoriz).empty()) return false;
    Erro(r, "X999", "O provedor Bauhaus necessita que a propriedade: Configuracoes.Geral.Emitente.WSChaveAutoriz seja informada.");
    return true;
  }

  // The answer parsed and its error read; an empty one is X201 and gives none.
  static std::unique_ptr<Json> Resposta(TNFSeWebserviceResponse& r) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    auto j = std::make_unique<Json>(Analisar(r.ArquivoRetorno));
    if (!j->is_object()) throw fiscal::ERUDaDFeException("WebService retornou um JSON inválido.");
    LerErros(*j, r);
    r.Sucesso = r.Erros.Count() == 0;
    return r.Sucesso ? std::move(j) : nullptr;
  }

  // The answer's "Message", one error.
  static void LerErros(const Json& j, TNFSeWebserviceResponse& r) {
    const auto* m = Objeto(j, "Message");
    if (!m) return;
    auto semFim = [](std::string t) {
      while (!t.empty() && (t.back() == ' ' || t.back() == '\r' || t.back() == '\n')) t.pop_back();
      return t;
    };
    auto& e = r.Erros.New();
    const std::string codigo = Texto(*m, "Code");
    e.Codigo = rtl::Trim(codigo.size() > 5 ? codigo.substr(5, 3) : "");
    e.Descricao = semFim(Texto(*m, "Message") + "\r" + Texto(*m, "MessageDev"));
    std::string correcao = Texto(*m, "Detail") + "\r" + Texto(*m, "DetailDev") + "\r";
    if (m->contains("DetailError") && (*m)["DetailError"].is_array()) {
      const auto& a = (*m)["DetailError"];
      for (auto it = a.rbegin(); it != a.rend(); ++it)
        if (it->is_string()) correcao += it->get<std::string>() + "\r";
    }
    e.Correcao = semFim(correcao);
  }

  // The note of a query: its numbers, and the answer stored into the note of its RPS or
  // number, else into a new note.
  void LerNota(TNFSeWebserviceResponse& r) {
    const auto j = Resposta(r);
    if (!j) return;
    const auto* nfse = Objeto(*j, "DadosNfse");
    if (!nfse) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    const auto* rps = Objeto(*nfse, "Rps");
    const std::string numeroRps = rps ? Texto(*rps, "Numero") : "";
    r.NumeroNota = Texto(*nfse, "NumeroNfse");
    if (r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.SerieNota = rps ? Texto(*rps, "Serie") : "";
    r.Data = Data(*nfse, "DataEmissao");
    r.Link = Texto(*nfse, "LinkNfse");
    TrocarTodas(r.Link, "&amp;", "&");
    r.Protocolo = Texto(*nfse, "CodigoValidacao");
    r.Situacao = Texto(*nfse, "SituacaoNfse");
    r.NumeroLote = numeroRps;
    if (r.Situacao == "2") {
      r.DescSituacao = "Cancelada";
      if (const auto* c = Objeto(*nfse, "Cancelamento")) {
        r.DataCanc = Data(*c, "Data");
        r.DataCanc.time = {};
      }
    } else {
      r.DescSituacao = "Normal";
    }
    auto& notas = Owner().NotasFiscais();
    TNotaFiscal* alvo = numeroRps.empty() ? notas.FindByNFSe(r.NumeroNota) : notas.FindByRps(numeroRps);
    auto* n = CarregarXmlNfse(alvo, r.ArquivoRetorno);
    SalvarXmlNfse(*n);
  }

  std::string path_, method_ = "POST";
};

}  // namespace

NFSE_PROVEDOR(Bauhaus) { return RegistrarProvider<TRUDaNFSeProviderBauhaus>(proBauhaus); }

}  // namespace nfse
