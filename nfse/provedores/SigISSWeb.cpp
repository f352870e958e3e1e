// SigISSWeb (a layout of its own): REST with XML bodies under the municipality's base address.
// A log-in with the company's user and password hands over a "Bearer" token, which goes as
// the Authorization header of the issue of one "notafiscal" at a time and of the
// cancellation, a GET whose path names the note's number, series and reason.
#include <libxml/tree.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "fiscal/codes/fscConversao.h"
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

using fiscal::EntradaTabela;
using fiscal::tcDatVcto;
using fiscal::tcDe2;
using fiscal::tcStr;

// Builds the notafiscal element of one RPS in the order the fields are written here. Its tags and
// codes mirror what TNFSeR_SigISSWeb reads, so a tag changed here has to be changed there too.
class TNFSeW_SigISSWeb : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.DecimalChar = ',';
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // The alerts and the text of an earlier run are dropped first; otherwise a second call on the
    // same writer would add its fields to the old ones.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    const auto& n = *NFSe;
    const auto& t = n.Tomador;
    const auto& v = n.Servico.Valores;
    Gerador.wGrupo("notafiscal");
    Texto("cnpj_cpf_prestador", 11, 14, 1, n.Prestador.IdentificacaoPrestador.CpfCnpj);
    const std::string& doc = t.IdentificacaoTomador.CpfCnpj;
    // A taker without a document is declared as foreign ("1"), and the document, person type and
    // both registrations are then left out. With a document the flag is "0".
    Texto("exterior_dest", 1, 1, 1, doc.empty() ? "1" : "0");
    if (!doc.empty()) {
      Texto("cnpj_cpf_destinatario", 11, 14, 1, doc);
      // The length decides the person type: an 11-character CPF gives "F", a 14-character CNPJ
      // gives "J". The test counts characters, so the document has to be held as bare digits.
      Texto("pessoa_destinatario", 1, 1, 1, doc.size() < 14 ? "F" : "J");
      Texto("ie_destinatario", 1, 16, 1, t.IdentificacaoTomador.InscricaoEstadual);
      Texto("im_destinatario", 1, 16, 1, t.IdentificacaoTomador.InscricaoMunicipal);
    }
    Texto("razao_social_destinatario", 1, 60, 1, t.RazaoSocial);
    Texto("endereco_destinatario", 1, 60, 1, t.Endereco.Endereco);
    Texto("numero_ende_destinatario", 1, 10, 1, t.Endereco.Numero);
    Texto("complemento_ende_destinatario", 1, 60, 1, t.Endereco.Complemento);
    Texto("bairro_destinatario", 1, 60, 1, t.Endereco.Bairro);
    Texto("cep_destinatario", 1, 8, 1, t.Endereco.CEP);
    Texto("cidade_destinatario", 1, 60, 1, t.Endereco.xMunicipio);
    Texto("uf_destinatario", 2, 2, 1, t.Endereco.UF);
    Texto("pais_destinatario", 1, 60, 1, t.Endereco.xPais);
    // The phone is the one field passed with 0 in ocorrencias; the other fields of the element
    // pass 1.
    Texto("fone_destinatario", 1, 10, 0, t.Contato.Telefone);
    Texto("email_destinatario", 1, 100, 1, t.Contato.Email);
    Valor("valor_nf", v.ValorServicos);
    Valor("deducao", v.ValorDeducoes);
    // valor_servico carries the net value, while the gross service value goes in valor_nf above.
    // The reader keeps the same pairing, so the two must not be swapped on one side only.
    Valor("valor_servico", v.ValorLiquidoNfse);
    Gerador.wCampo(tcDatVcto, "#1", "data_emissao", 10, 10, 1, n.DataEmissao);
    Texto("forma_de_pagamento", 1, 2, 1, "");
    Texto("descricao", 1, 100, 1, n.Servico.Discriminacao);
    Texto("id_codigo_servico", 1, 5, 1, n.Servico.ItemListaServico);
    Texto("cancelada", 1, 1, 1, "N");
    // Three withholding situations have a letter of their own, and whatever else IssRetido holds
    // goes out as "N".
    Texto("iss_retido", 1, 1, 1,
          v.IssRetido == stRetencao               ? "S"
          : v.IssRetido == stRetidoForaMunicipio  ? "F"
          : v.IssRetido == stDevidoForaMunicipioNaoRetido ? "D"
                                                          : "N");
    Valor("aliq_iss", v.Aliquota);
    Valor("valor_iss", v.ValorIss);
    // Each tuple yields three tags from its name: "pis" gives bc_pis, aliq_pis and valor_pis. All
    // five tuples need the same type for the braced list to compile, and their order is the order
    // of the tags in the XML.
    for (const auto& [tributo, aliquota, valor] :
         {std::tuple{"pis", v.AliquotaPis, v.ValorPis}, std::tuple{"cofins", v.AliquotaCofins, v.ValorCofins},
          std::tuple{"csll", v.AliquotaCsll, v.ValorCsll}, std::tuple{"irrf", v.AliquotaIr, v.ValorIr},
          std::tuple{"inss", v.AliquotaInss, v.ValorInss}}) {
      // The five federal taxes share the one BaseCalculo of the service; the model read here has
      // no separate base for each.
      Valor(std::string("bc_") + tributo, v.BaseCalculo);
      Valor(std::string("aliq_") + tributo, aliquota);
      Valor(std::string("valor_") + tributo, valor);
    }
    Texto("sistema_gerador", 1, 60, 1, n.verAplic);
    Texto("serie_rps", 1, 10, 1, n.IdentificacaoRps.Serie);
    Texto("rps", 1, 10, 1, n.IdentificacaoRps.Numero);
    Gerador.wGrupo("/notafiscal");
    return true;
  }

 private:
  void Texto(std::string_view tag, int min, int max, int ocorrencias, const std::string& valor) {
    Gerador.wCampo(tcStr, "#1", tag, min, max, ocorrencias, valor);
  }
  // The tag comes as a std::string because the tax loop composes its names at run time. The
  // decimal comma set in GerarXml has to be in place before the first call.
  void Valor(const std::string& tag, Decimal v) { wValor(tcDe2, "#1", tag, 1, 15, 1, v); }
};

// Fills the note from either of two documents with the same taker and service tags: a note
// returned by the service, or an RPS as the writer above produces it. Ler takes the provider's
// details, the federal total and the verification code only from a note.
class TNFSeR_SigISSWeb : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override {
    Configuracao();
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    // Normalising comes before both the search for the tag and the parse, so the two work on the
    // same text.
    Arquivo = NormatizarXml(Arquivo);
    // Only the literal text <numero_nf> marks a returned note. An empty <numero_nf/> or a tag with
    // attributes does not match and is read as an RPS.
    tpXML = Arquivo.find("<numero_nf>") != std::string::npos ? txmlNFSe : txmlRPS;
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    Ler(raiz, tpXML == txmlNFSe);
    return true;
  }

 private:
  // A returned note (`nota`) or an RPS of this layout.
  void Ler(const _xmlNode* r, bool nota) {
    auto& n = *NFSe;
    auto& p = n.Prestador;
    p.IdentificacaoPrestador.CpfCnpj = xml::Texto(r, "cnpj_cpf_prestador");
    // The writer puts nothing but the document of the provider in an RPS, so the rest of the
    // provider's data is read only from a returned note.
    if (nota) {
      p.IdentificacaoPrestador.Tipo = xml::Texto(r, "pessoa_prestador") == "J" ? tpPJdoMunicipio : tpPF;
      p.IdentificacaoPrestador.InscricaoEstadual = xml::Texto(r, "ie_prestador");
      p.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(r, "im_prestador");
      p.RazaoSocial = xml::Texto(r, "razao_social_prestador");
      p.Endereco.Endereco = xml::Texto(r, "endereco_prestador");
      p.Endereco.Numero = xml::Texto(r, "numero_ende_prestador");
      p.Endereco.Bairro = xml::Texto(r, "bairro_prestador");
      p.Endereco.CEP = xml::Texto(r, "cep_prestador");
      p.Endereco.xMunicipio = xml::Texto(r, "cidade_prestador");
      p.Endereco.UF = xml::Texto(r, "uf_prestador");
      p.Contato.Telefone = xml::Texto(r, "fone_prestador");
      p.Contato.Email = xml::Texto(r, "email_prestador");
    }
    auto& t = n.Tomador;
    const std::string doc = xml::Texto(r, "cnpj_cpf_destinatario");
    t.IdentificacaoTomador.CpfCnpj = doc;
    // Any text other than "0" means a foreign taker, which matches the "1" written when there is
    // no document. With "0", 14 characters make a company and other lengths a person; the taker's
    // city plays no part in the choice.
    t.IdentificacaoTomador.Tipo = xml::Texto(r, "exterior_dest") != "0" ? tpPJforaPais
                                  : doc.size() == 14                    ? tpPJdoMunicipio
                                                                        : tpPF;
    t.IdentificacaoTomador.InscricaoEstadual = xml::Texto(r, "ie_destinatario");
    t.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(r, "im_destinatario");
    t.RazaoSocial = xml::Texto(r, "razao_social_destinatario");
    t.Endereco.Endereco = xml::Texto(r, "endereco_destinatario");
    t.Endereco.Numero = xml::Texto(r, "numero_ende_destinatario");
    t.Endereco.Complemento = xml::Texto(r, "complemento_ende_destinatario");
    t.Endereco.Bairro = xml::Texto(r, "bairro_destinatario");
    t.Endereco.CEP = xml::Texto(r, "cep_destinatario");
    t.Endereco.xMunicipio = xml::Texto(r, "cidade_destinatario");
    t.Endereco.UF = xml::Texto(r, "uf_destinatario");
    t.Endereco.xPais = xml::Texto(r, "pais_destinatario");
    t.Contato.Telefone = xml::Texto(r, "fone_destinatario");
    t.Contato.Email = xml::Texto(r, "email_destinatario");
    n.Numero = xml::Texto(r, "numero_nf");
    n.SeriePrestacao = xml::Texto(r, "serie");
    n.DataEmissao = xml::DataDiaMesAno(xml::Texto(r, "data_emissao"));
    // Line breaks are restored only in the description of a returned note; that of an RPS is taken
    // as it stands.
    n.Servico.Discriminacao = nota ? ComQuebrasDeLinha(xml::Texto(r, "descricao")) : xml::Texto(r, "descricao");
    n.Servico.ItemListaServico = xml::Texto(r, "id_codigo_servico");
    auto& v = n.Servico.Valores;
    v.ValorServicos = xml::Valor(r, "valor_nf");
    v.ValorDeducoes = xml::Valor(r, "deducao");
    v.ValorLiquidoNfse = xml::Valor(r, "valor_servico");
    // "S" is withheld in both kinds of document, whereas "F" and "D" count only in a returned
    // note. Other values end as stNormal.
    const std::string retido = xml::Texto(r, "iss_retido");
    v.IssRetido = retido == "S"            ? stRetencao
                  : nota && retido == "F" ? stRetidoForaMunicipio
                  : nota && retido == "D" ? stDevidoForaMunicipioNaoRetido
                                          : stNormal;
    v.Aliquota = xml::Valor(r, "aliq_iss");
    v.ValorIss = xml::Valor(r, "valor_iss");
    // The five tags go to one field, so the value that stays is the last one, bc_inss. The writer
    // gives all five the same base.
    for (const char* b : {"bc_pis", "bc_cofins", "bc_csll", "bc_irrf", "bc_inss"}) v.BaseCalculo = xml::Valor(r, b);
    v.AliquotaPis = xml::Valor(r, "aliq_pis");
    v.ValorPis = xml::Valor(r, "valor_pis");
    v.AliquotaCofins = xml::Valor(r, "aliq_cofins");
    v.ValorCofins = xml::Valor(r, "valor_cofins");
    v.AliquotaCsll = xml::Valor(r, "aliq_csll");
    v.ValorCsll = xml::Valor(r, "valor_csll");
    v.AliquotaIr = xml::Valor(r, "aliq_irrf");
    v.ValorIr = xml::Valor(r, "valor_irrf");
    v.AliquotaInss = xml::Valor(r, "aliq_inss");
    v.ValorInss = xml::Valor(r, "valor_inss");
    // The two discounts have no tag in this layout and are not set here, so the total uses what
    // the note object already holds. Services of 100 with both discounts at zero give 100.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    n.verAplic = xml::Texto(r, "sistema_gerador");
    n.IdentificacaoRps.Serie = xml::Texto(r, "serie_rps");
    n.IdentificacaoRps.Numero = xml::Texto(r, "rps");
    if (!nota) return;
    // Sum of the five federal amounts read above: PIS 6.50, COFINS 30, INSS 0, IR 15 and CSLL 10
    // give 61.50. It has to stay after those reads.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    n.ValoresNfse.ValorLiquidoNfse = v.ValorServicos;
    n.CodigoVerificacao = xml::Texto(r, "codigo");
    LerCampoLink();
  }

};

// The message is the body; the token of the component's log-in goes as the Authorization
// header of the issue and the cancellation.
class TRUDaNFSeXWebserviceSigISSWeb : public TRUDaNFSeXWebserviceRest {
 public:
  // The url arrives complete, with the route already joined to it. The code page of the body
  // depends on the exact text ISO-8859-1 in the mime type, which only the route of the issue
  // contains.
  TRUDaNFSeXWebserviceSigISSWeb(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method, std::string mime,
                                std::string autorizacao)
      : TRUDaNFSeXWebserviceRest(o, m, std::move(url), std::move(method), std::move(mime)),
        autorizacao_(std::move(autorizacao)) {
    // The issue declares ISO-8859-1: its body goes in that code page.
    corpoWindows1252_ = mimeType_.find("ISO-8859-1") != std::string::npos;
  }
  // The three operations differ only in the address, verb and mime type given to the constructor,
  // so each just sends its message; the first parameter is not used.
  std::string GerarToken(const std::string&, const std::string& msg) override { return Executar("", msg, {}, {}); }
  std::string GerarNFSe(const std::string&, const std::string& msg) override { return Executar("", msg, {}, {}); }
  std::string Cancelar(const std::string&, const std::string& msg) override { return Executar("", msg, {}, {}); }

  std::string TratarXmlRetornado(const std::string& xml) override {
    // An answer without markup is taken as a plain message and wrapped as an erro with an empty
    // code, the shape LerMensagensErro looks for. Its text is escaped so that an ampersand in it
    // does not break the XML. An empty text is wrapped as well.
    if (xml.find('<') == std::string::npos || xml.find('>') == std::string::npos)
      return "<a><erros><erro><codigo></codigo><descricao>" + EscaparTags(rtl::Trim(xml)) +
             "</descricao><correcao></correcao></erro></erros></a>";
    // The calls run from the inside out. Prefixes go so that searches for plain names such as
    // descricao or <numero_nf> match, and stray ampersands are escaped because a parser would
    // reject them.
    return EscaparEComercialAvulso(
        TirarPrefixosNs(LimparQuebras(TirarEspacosEntreTags(TirarDeclaracaoXml(TRUDaNFSeXWebserviceRest::TratarXmlRetornado(xml))))));
  }

 protected:
  // The value already contains the word Bearer, as it came from the log-in, and is sent unchanged.
  // It is empty for the log-in itself, which then goes without the header.
  void IncluirHeaders(net::HttpHeaders& headers) override {
    if (!autorizacao_.empty()) headers.emplace_back("Authorization", autorizacao_);
  }
  // The token a log-in hands over is masked in every saved file from its answer on.
  void GuardarSegredosDoRetorno(const std::string& retorno) override {
    if (metodo_ != tmGerarToken) return;
    // The answer arrives here untreated, so it gets the same treatment as the one the provider
    // reads, and the token is found in the same tag.
    const std::string t = rtl::Trim(SepararConteudoTag(TratarXmlRetornado(retorno), "descricao", false, true));
    // Without the word Bearer the description is a message, not a token, and there is nothing to
    // mask.
    if (t.find("Bearer") == std::string::npos) return;
    owner_.AcrescentarSegredo(t);
    // The token is registered with and without its prefix. For "Bearer abc" the search gives 0,
    // skipping the 6 letters leaves " abc", and the trim gives "abc", so the bare value is masked
    // too.
    owner_.AcrescentarSegredo(rtl::Trim(t.substr(t.find("Bearer") + 6)));
  }

 private:
  std::string autorizacao_;
};

// Used in both directions, from value to code and back. A code added here needs its line in
// kTributacaoDesc as well, since both tables are searched by the same TTributacao value.
const EntradaTabela kTributacao[] = {{"1", ttIsentaISS},        {"2", ttImune},          {"3", ttExigibilidadeSusp},
                                     {"4", ttTributavel},       {"5", ttNaoIncidencianoMunic}, {"6", ttTributavelSN},
                                     {"7", ttTributavelFixo},   {"8", ttNaoTributavel},  {"9", ttMEI}};
const EntradaTabela kTributacaoDesc[] = {{"1 - Isenta de ISS", ttIsentaISS},
                                         {"2 - Imune", ttImune},
                                         {"3 - Exigibilidade Susp.Dec.J/Proc.A", ttExigibilidadeSusp},
                                         {"4 - Tributável", ttTributavel},
                                         {"5 - Não Incidência no Município", ttNaoIncidencianoMunic},
                                         {"6 - Tributável S.N.", ttTributavelSN},
                                         {"7 - Tributável Fixo", ttTributavelFixo},
                                         {"8 - Não Tributável", ttNaoTributavel},
                                         {"9 - Micro Empreendedor Individual(MEI)", ttMEI}};

// Each Preparar method checks its input, stores the route through Rota and fills ArquivoEnvio;
// CriarServiceClient turns that route into a client; the matching Tratar method reads the answer.
// The token from the log-in is kept between calls for the issue and the cancellation.
class TRUDaNFSeProviderSigISSWeb : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    // The base settings come first so that the ones below override them.
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meUnitario;
    g.ConsultaLote = g.ConsultaNFSe = false;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerLogin = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarUnitario = s.GerarToken = s.CancelarNfse = true;
    // The tags of this layout are written without a namespace, and validation against a schema is
    // switched off.
    SetXmlNameSpace("");
    ConfigSchemas().Validar = false;
  }
  std::string TributacaoToStr(TTributacao v) override { return fiscal::ValorTabeladoToStr(v, kTributacao); }
  // ok tells whether the code is in the table; the result is meaningful only when it is true.
  TTributacao StrToTributacao(bool& ok, const std::string& s) override {
    return static_cast<TTributacao>(fiscal::StrToValorTabelado(ok, s, kTributacao));
  }
  std::string TributacaoDescricao(TTributacao v) override { return fiscal::ValorTabeladoToStr(v, kTributacaoDesc); }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SigISSWeb>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_SigISSWeb>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    std::string url = GetWebServiceURL(metodo);
    // The base address may come with or without its final slash: "base/ws" and "base/ws/" both end
    // as "base/ws/rest/login". An empty address gets no slash.
    if (!url.empty() && url.back() != '/') url += '/';
    // The route fields must already hold the values of this operation, so the Preparar method has
    // to run first. The log-in gets an empty authorization, so a token from an earlier log-in is
    // not sent with it.
    return std::make_unique<TRUDaNFSeXWebserviceSigISSWeb>(Owner(), metodo, url + caminho_, metodo_,
                                                           tipo_, metodo == tmGerarToken ? "" : Token());
  }

  std::string AjustarTagRps(const std::string& xml) override { return SepararConteudoTag(xml, "notafiscal", false, true); }

  void PrepararGerarToken(TNFSeGerarTokenResponse& r) override {
    r.Token.clear();
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    if (e.WSUser.empty()) return Erro(r, "X119", "Emitente.WSUser não informado.");
    if (e.WSSenha.empty()) return Erro(r, "X120", "Emitente.WSSenha não informada.");
    Rota(r, "rest/login", "POST", "application/json");
    // ordered_json keeps login ahead of senha, where the plain json type would sort the keys by
    // name. dump escapes quotes and backslashes in the password and throws if the text is not
    // valid UTF-8.
    r.ArquivoEnvio = nlohmann::ordered_json{{"login", Digitos(e.WSUser)}, {"senha", e.WSSenha}}.dump();
  }
  // Only a "Bearer" token becomes the component's token; a failed log-in leaves none.
  void TratarRetornoGerarToken(TNFSeGerarTokenResponse& r) override {
    const auto* raiz = Raiz(r);
    if (!raiz) return;
    // The service uses descricao for the token and for its error messages alike, so the word
    // Bearer is what tells them apart.
    const std::string token = rtl::Trim(SepararConteudoTag(r.ArquivoRetorno, "descricao", false, true));
    if (token.find("Bearer") != std::string::npos) {
      std::lock_guard<std::mutex> g(mToken_);
      // The whole text is kept, prefix included, because IncluirHeaders sends it as the header
      // value without adding anything.
      token_ = r.Token = token;
      r.Sucesso = true;
      return;
    }
    {
      std::lock_guard<std::mutex> g(mToken_);
      token_.clear();
    }
    LerMensagensErro(raiz, r);
    // The general error is added only when the service gave no message of its own, so its
    // explanation is not buried under ours.
    if (r.Erros.Count() == 0) Erro(r, "X213", "Não foi retornado nenhum Token.");
  }

  // One RPS: its notafiscal element in ISO-8859-1 as the body.
  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    auto& notas = Owner().NotasFiscais();
    const int n = static_cast<int>(notas.Count());
    if (n <= 0) return Erro(r, "X002", "Nenhum RPS adicionado ao componente.");
    // MaxRps is inclusive: with a limit of 1, one note passes and two are refused.
    if (n > r.MaxRps)
      return Erro(r, "X003", "Conjunto de RPS transmitidos (máximo de " + std::to_string(r.MaxRps) +
                                 " RPS) excedido. Quantidade atual: " + std::to_string(n));
    // Checked before the loop, so without a token no note is generated or saved.
    if (!ExigirToken(r)) return;
    std::string msg;
    for (std::size_t i = 0; i < notas.Count(); ++i) {
      auto& nota = notas.Items(i);
      nota.GerarXML();
      AlertasDoEscritor(r, nota);
      // The line breaks are removed in the note itself, so the file saved next and the body sent
      // hold the same text.
      nota.XmlRps = TrocarQuebraDeLinha(ConverterXmlUtf8(nota.XmlRps), "");
      SalvarXmlRps(nota);
      // Each note loses its own declaration because a single one is put before the body below. No
      // element surrounds the notes, so the body is well-formed only with one of them, in line
      // with the meUnitario mode.
      msg += SemDeclaracao(nota.XmlRps);
    }
    // The charset in this mime type also makes the client send the body in an 8-bit code page. It
    // has to agree with the encoding declared in the next line; msg itself is still UTF-8 here.
    Rota(r, "rest/nfes", "POST", "text/xml; charset=ISO-8859-1");
    r.ArquivoEnvio = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + msg;
  }
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto* raiz = Raiz(r);
    if (!raiz) return;
    // These three are filled before the errors are read, so the response keeps them even when the
    // issue is refused.
    r.CodigoVerificacao = xml::Texto(raiz, "codigo");
    r.NumeroNota = xml::Texto(raiz, "numero_nf");
    r.NumeroRps = xml::Texto(raiz, "rps");
    LerMensagensErro(raiz, r);
    if (r.Erros.Count() > 0) return;
    if (r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    auto& notas = Owner().NotasFiscais();
    // The RPS number in the answer links the new note to the one that was sent. Without it alvo
    // stays null.
    TNotaFiscal* alvo = r.NumeroRps.empty() ? nullptr : notas.FindByRps(r.NumeroRps);
    SalvarXmlNfse(*CarregarXmlNfse(alvo, fiscal::XmlDe(raiz)));
    r.Sucesso = true;
  }

  // The number, series and reason go in the path, each percent-encoded.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    // Number, series and reason are all segments of the path, so an empty one would leave a gap in
    // the route; each is refused before the token is looked at.
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.SerieNFSe.empty()) return Erro(r, "X112", "Série da NFSe não informada.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    if (!ExigirToken(r)) return;
    // Encoding keeps a slash inside a value from splitting the path: number 123 with series "A/1"
    // gives rest/nfes/cancela/123/serie/A%2F1/motivo/ followed by the reason.
    Rota(r, "rest/nfes/cancela/" + CodificarUrl(i.NumeroNFSe) + "/serie/" + CodificarUrl(i.SerieNFSe) + "/motivo/" +
                CodificarUrl(i.MotCancelamento),
         "GET", "");
    // A GET carries no body, so no content type either.
    r.ArquivoEnvio.clear();
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto* raiz = Raiz(r);
    if (!raiz) return;
    r.Protocolo = xml::Texto(raiz, "protocolo");
    r.Situacao = xml::Texto(raiz, "codigoStatus");
    LerMensagensErro(raiz, r);
    if (r.Erros.Count() > 0) return;
    // An answer with neither errors nor a protocol is not taken as success: the protocol is the
    // only proof of the cancellation.
    if (r.Protocolo.empty()) return Erro(r, "X204", "Confirmação do Cancelamento não encontrada.");
    r.Sucesso = true;
  }

 private:
  // Holds the route until CriarServiceClient reads it. The values stay until the next call, so
  // each Preparar method must set its own; the response parameter is not used.
  void Rota(TNFSeWebserviceResponse&, const std::string& caminho, const std::string& metodo, const std::string& tipo) {
    caminho_ = caminho;
    metodo_ = metodo;
    tipo_ = tipo;
  }
  // Returns a copy made under the lock; a reference would let the caller read the text while a new
  // log-in replaces it.
  std::string Token() {
    std::lock_guard<std::mutex> g(mToken_);
    return token_;
  }
  // No call goes out without the token of a log-in.
  bool ExigirToken(TNFSeWebserviceResponse& r) {
    if (!Token().empty()) return true;
    Erro(r, "X213", "Não foi retornado nenhum Token: faça o login (GerarToken) antes.");
    return false;
  }
  // Returns null after recording X201 when the answer is blank. The caller gets a pointer into
  // doc_, which the next call replaces, so a root must not be kept beyond the method that asked
  // for it.
  const _xmlNode* Raiz(TNFSeWebserviceResponse& r) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    doc_ = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    return doc_->Raiz();
  }
  static void LerMensagensErro(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
    // The errors may sit inside an erros element or directly under the root; without the first,
    // the root's own children are searched.
    const auto* lista = xml::Filho(raiz, "erros");
    if (!lista) lista = raiz;
    // Only element nodes named erro count, so blanks and comments between them are passed over.
    // The local name is compared, without any prefix.
    for (const xmlNode* c = lista->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "erro")
        r.Erro(xml::Texto(c, "codigo"), xml::Texto(c, "descricao"));
  }

  std::string caminho_, metodo_ = "POST", tipo_ = "text/xml";
  // Guards token_ alone. It is not recursive, so Token and ExigirToken must not be called while it
  // is held.
  std::mutex mToken_;
  std::string token_;
  // Keeps the parsed answer alive while the Tratar methods read the nodes that Raiz returned.
  std::unique_ptr<fiscal::TDocumentoXml> doc_;
};

}  // namespace

// The classes above are in an unnamed namespace, so this registration is the way the rest of the
// program reaches them: the provider directly, and the writer, reader and client through its Criar
// methods.
NFSE_PROVEDOR(SigISSWeb) { return RegistrarProvider<TRUDaNFSeProviderSigISSWeb>(proSigISSWeb); }

}  // namespace nfse
