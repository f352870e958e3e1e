// eGoverneISS (layout 1.00): a layout of its own, each note an "eis:NotaFiscal" data-contract
// record (its fields under "eis1", the taker's under "eis2") with the company's access key,
// sent in a lot or one at a time on SOAP 1.1 operations of the service's data contracts,
// without a certificate; the lot queried by its code, notes cancelled by number.
#include <libxml/tree.h>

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

using fiscal::tcDat;
using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcStr;

// Written without a final slash because its users add their own: the SOAP action appends the
// contract path to it, while the "tem" namespace appends a bare slash.
constexpr const char* kServico = "http://tempuri.org";
// Ends in a slash, unlike kServico, since the contract names are appended to it directly.
constexpr const char* kContratos = "http://schemas.datacontract.org/2004/07/";

std::string Booleano(bool v) { return v ? "true" : "false"; }

// A taker abroad: a country given that is not written "BRASIL".
bool Estrangeiro(const std::string& pais) { return !rtl::Trim(pais).empty() && pais != "BRASIL"; }

// Writes one note as a record. The generator's current Prefixo is shared state: the methods here
// switch it before opening a group or writing its fields and put it back before the closing tag,
// so a field moved across a switch changes its namespace.
class TNFSeW_eGoverneISS : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    const auto& t = n.Tomador;
    // The record's id joins the digits of the RPS number to its series, so number "12" with series
    // "A" gives "12A".
    n.InfID.ID = Digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    Gerador.Prefixo = "eis:";
    Gerador.wGrupo("NotaFiscal");
    Gerador.Prefixo = "eis1:";
    wValor(tcDe4, "", "Aliquota", 1, 15, 1, v.Aliquota);
    Gerador.wCampo(tcStr, "", "Atividade", 1, 9, 1, n.Servico.CodigoTributacaoMunicipio);
    // The place-of-service fields are filled from the taker's address, and they are written even
    // when the Tomador group is left out. The CEP goes here as it was given, while GerarEndereco
    // reduces it to digits.
    Gerador.wCampo(tcStr, "", "CEPPrestacaoServico", 1, 36, 1, t.Endereco.CEP);
    Gerador.wCampo(tcStr, "", "ChaveAutenticacao", 1, 36, 1, ChaveAcesso);
    Gerador.wCampo(tcStr, "", "CidadePrestacaoServico", 1, 36, 1, t.Endereco.xMunicipio);
    Gerador.wCampo(tcStr, "", "CodObra", 1, 15, 0, n.ConstrucaoCivil.CodigoObra);
    // The receipt date is tied to the RPS number: a note without a number gets no date either.
    if (!n.IdentificacaoRps.Numero.empty()) Gerador.wCampo(tcDat, "", "DataRecibo", 1, 10, 0, n.DataEmissaoRps);
    Gerador.wCampo(tcStr, "", "EnderecoPrestacaoServico", 1, 36, 1, t.Endereco.Endereco);
    Gerador.wCampo(tcStr, "", "EqptoRecibo", 1, 5, 0, n.EqptoRecibo);
    Gerador.wCampo(tcStr, "", "EstadoPrestacaoServico", 2, 2, 1, t.Endereco.UF);
    // The flag is the inverse of Producao, and anything other than snSim counts as a test note, so
    // an unset value does not issue a real one.
    Gerador.wCampo(tcStr, "", "Homologacao", 4, 5, 1, Booleano(n.Producao != snSim));
    Gerador.wCampo(tcStr, "", "InformacoesAdicionais", 1, 2300, 0, n.OutrasInformacoes);
    Gerador.wCampo(tcStr, "", "NotaSubstituida", 1, 10, 0, n.NfseSubstituida);
    Gerador.wCampo(tcStr, "", "NotificarTomadorPorEmail", 4, 5, 1, Booleano(!t.Contato.Email.empty()));
    Gerador.wCampo(tcStr, "", "NumeroCDC", 1, 15, 0, n.ConstrucaoCivil.Art);
    Gerador.wCampo(tcStr, "", "NumeroCei", 1, 15, 0, n.ConstrucaoCivil.nCei);
    Gerador.wCampo(tcStr, "", "NumeroRecibo", 1, 15, 0, n.IdentificacaoRps.Numero);
    // Worked out once because two fields depend on it: "PORTUGAL" makes both SemIncidenciaISS and
    // TomadorEstrangeiro "true", while a blank country or "BRASIL" makes both "false".
    const bool estrangeiro = Estrangeiro(t.Endereco.xPais);
    Gerador.wCampo(tcStr, "", "SemIncidenciaISS", 4, 5, 1, Booleano(estrangeiro));
    Gerador.wCampo(tcStr, "", "SimplesNacional", 4, 5, 1, Booleano(n.OptanteSimplesNacional == snSim));
    Gerador.wCampo(tcStr, "", "SubstituicaoTributaria", 5, 5, 1, std::string("false"));
    // The document number decides whether the taker exists at all: when it is empty, the name,
    // contact and address are left out with it.
    if (!t.IdentificacaoTomador.CpfCnpj.empty()) GerarTomador();
    Gerador.wCampo(tcStr, "", "TomadorEstrangeiro", 4, 5, 1, Booleano(estrangeiro));
    wValor(tcDe2, "", "Valor", 1, 15, 1, v.ValorServicos);
    wValor(tcDe2, "", "ValorCSLL", 1, 15, 0, v.ValorCsll);
    wValor(tcDe2, "", "ValorCOFINS", 1, 15, 0, v.ValorCofins);
    wValor(tcDe2, "", "ValorDeducao", 1, 15, 1, v.ValorDeducoes);
    wValor(tcDe2, "", "ValorINSS", 1, 15, 0, v.ValorInss);
    wValor(tcDe2, "", "ValorIR", 1, 15, 0, v.ValorIr);
    wValor(tcDe2, "", "ValorOutrosImpostos", 1, 15, 0, v.OutrasRetencoes);
    wValor(tcDe2, "", "ValorPisPasep", 1, 15, 0, v.ValorPis);
    wValor(tcDe2, "", "ValorRepasse", 1, 15, 0, v.ValorRepasse);
    // The closing tag must carry the prefix its opening tag had, so "eis:" comes back before the
    // group is closed.
    Gerador.Prefixo = "eis:";
    Gerador.wGrupo("/NotaFiscal");
    Gerador.Prefixo.clear();
    return true;
  }

 private:
  // Expects the prefix to be "eis1:" on entry: the Tomador tag itself belongs to that namespace
  // and only its content to "eis2:". The prefix is restored before the closing tag, which also
  // leaves it right for the fields GerarXml writes next.
  void GerarTomador() {
    const auto& t = NFSe->Tomador;
    const std::string& doc = t.IdentificacaoTomador.CpfCnpj;
    // The phone is split from its right end: the last eight digits go to Telefone and what
    // precedes them to DDD. "(11) 3333-4444" becomes "1133334444", then "11" and "33334444"; with
    // eleven digits DDD takes three. At any other length no DDD is written, and Telefone still
    // keeps at most the last eight digits.
    const std::string d = Digitos(t.Contato.Telefone);
    Gerador.wGrupo("Tomador");
    Gerador.Prefixo = "eis2:";
    // A CPF has 11 digits and a CNPJ 14, so a length under 12 selects CPF. The length is taken
    // from the text as stored, which therefore has to hold the number without punctuation.
    Gerador.wCampo(tcStr, "", doc.size() < 12 ? "CPF" : "CNPJ", 1, 14, 1, doc);
    if (d.size() == 11 || d.size() == 10) Gerador.wCampo(tcStr, "", "DDD", 1, 3, 0, d.substr(0, d.size() - 8));
    Gerador.wCampo(tcStr, "", "Email", 1, 120, 0, t.Contato.Email);
    GerarEndereco();
    Gerador.wCampo(tcStr, "", "InscricaoMunicipal", 1, 11, 0, t.IdentificacaoTomador.InscricaoMunicipal);
    Gerador.wCampo(tcStr, "", "Nome", 1, 120, 0, t.RazaoSocial);
    Gerador.wCampo(tcStr, "", "Telefone", 1, 8, 0, d.size() > 8 ? d.substr(d.size() - 8) : d);
    Gerador.Prefixo = "eis1:";
    Gerador.wGrupo("/Tomador");
  }
  // Inherits the "eis2:" prefix set by GerarTomador. The fields stand in alphabetical order, the
  // default member order of .NET data contracts, so a new field belongs at its alphabetical place.
  void GerarEndereco() {
    const auto& e = NFSe->Tomador.Endereco;
    Gerador.wGrupo("Endereco");
    Gerador.wCampo(tcStr, "", "Bairro", 1, 50, 1, e.Bairro);
    Gerador.wCampo(tcStr, "", "CEP", 1, 8, 1, Digitos(e.CEP));
    Gerador.wCampo(tcStr, "", "Cidade", 1, 50, 1, e.xMunicipio);
    Gerador.wCampo(tcStr, "", "Complemento", 1, 30, 0, e.Complemento);
    Gerador.wCampo(tcStr, "", "Estado", 2, 2, 1, e.UF);
    Gerador.wCampo(tcStr, "", "Logradouro", 1, 50, 1, e.Endereco);
    Gerador.wCampo(tcStr, "", "Numero", 1, 9, 1, e.Numero);
    Gerador.wCampo(tcStr, "", "Pais", 1, 8, 1, e.xPais);
    Gerador.wCampo(tcStr, "", "TipoLogradouro", 1, 10, 0, e.TipoLogradouro);
    Gerador.wGrupo("/Endereco");
  }
};

class TNFSeR_eGoverneISS : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  // Blank text is refused before parsing, and a document without a root after it, both by
  // exception. Arquivo is replaced by its normalised form, so the later steps work on that text
  // and not on what the caller supplied.
  bool LerXml() override {
    quebraDeLinha_ = provider_.ConfigGeral().QuebradeLinha;
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    // The kind is chosen by a plain search of the text, prefix included, and not by looking at the
    // root element. Text without that name is read as an RPS.
    tpXML = Arquivo.find("eis:NotaFiscal") != std::string::npos ? txmlNFSe : txmlRPS;
    if (tpXML == txmlNFSe)
      LerCampoLink();
    else
      LerXmlRps(raiz);
    return true;
  }

 private:

  void LerXmlRps(const _xmlNode* raiz) {
    auto& n = *NFSe;
    // Mirrors the inversion made by the writer. Only the exact text "true" marks a test note; any
    // other content is read as production.
    n.Producao = xml::Texto(raiz, "Homologacao") == "true" ? snNao : snSim;
    n.OutrasInformacoes = ComQuebrasDeLinha(xml::Texto(raiz, "InformacoesAdicionais"));
    n.Servico.CodigoTributacaoMunicipio = xml::Texto(raiz, "Atividade");
    auto& v = n.Servico.Valores;
    v.Aliquota = xml::Valor(raiz, "Aliquota");
    v.ValorServicos = xml::Valor(raiz, "Valor");
    v.ValorCsll = xml::Valor(raiz, "ValorCSLL");
    v.ValorCofins = xml::Valor(raiz, "ValorCOFINS");
    v.ValorDeducoes = xml::Valor(raiz, "ValorDeducao");
    v.ValorInss = xml::Valor(raiz, "ValorINSS");
    v.ValorIr = xml::Valor(raiz, "ValorIR");
    v.OutrasRetencoes = xml::Valor(raiz, "ValorOutrosImpostos");
    v.ValorPis = xml::Valor(raiz, "ValorPisPasep");
    // Derived, not read, so it must follow the five amounts it adds. PIS 6.50, COFINS 30.00, INSS
    // 110.00, IR 15.00 and CSLL 10.00 give 171.50; OutrasRetencoes stays out of the sum.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    auto& pe = n.Prestador.Endereco;
    pe.Endereco = xml::Texto(raiz, "EnderecoPrestacaoServico");
    pe.CEP = xml::Texto(raiz, "CEPPrestacaoServico");
    pe.xMunicipio = xml::Texto(raiz, "CidadePrestacaoServico");
    pe.UF = xml::Texto(raiz, "EstadoPrestacaoServico");
    LerTomador(raiz);
    // Has to come after LerTomador, which copies the country from the address and would overwrite
    // this value. "BRASIL" is the spelling Estrangeiro tests for, so a note read here and written
    // again keeps its "false".
    if (xml::Texto(raiz, "TomadorEstrangeiro") == "false") n.Tomador.Endereco.xPais = "BRASIL";
  }

  // Without a Tomador group the taker is left as it was, address included.
  void LerTomador(const _xmlNode* no) {
    const auto* g = xml::Filho(no, "Tomador");
    if (!g) return;
    auto& t = NFSe->Tomador;
    t.RazaoSocial = xml::Texto(g, "Nome");
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(g, "CNPJ");
    // The writer emits either a CNPJ or a CPF, never both, so the second is looked for only when
    // the first gives nothing.
    if (t.IdentificacaoTomador.CpfCnpj.empty()) t.IdentificacaoTomador.CpfCnpj = xml::Texto(g, "CPF");
    t.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(g, "InscricaoMunicipal");
    t.Contato.Email = xml::Texto(g, "Email");
    // Undoes the writer's split: "11" and "33334444" become "1133334444" again.
    t.Contato.Telefone = xml::Texto(g, "DDD") + xml::Texto(g, "Telefone");
    LerEndereco(g);
  }

  void LerEndereco(const _xmlNode* no) {
    const auto* g = xml::Filho(no, "Endereco");
    if (!g) return;
    auto& e = NFSe->Tomador.Endereco;
    e.Bairro = xml::Texto(g, "Bairro");
    e.CEP = xml::Texto(g, "CEP");
    e.xMunicipio = xml::Texto(g, "Cidade");
    e.Complemento = xml::Texto(g, "Complemento");
    e.UF = xml::Texto(g, "Estado");
    e.Endereco = xml::Texto(g, "Logradouro");
    e.Numero = xml::Texto(g, "Numero");
    e.xPais = xml::Texto(g, "Pais");
    e.TipoLogradouro = xml::Texto(g, "TipoLogradouro");
  }
};

// Each operation "tem:<Operacao>" with the message as markup in "tem:request"; the answer is
// the Body's content.
class TRUDaNFSeXWebserviceeGoverneISS : public TRUDaNFSeXWebserviceSoap11 {
 public:
  // Fills one entry for each of the four operations the provider offers. The key is the
  // transport's method name and the second name is the service's own: a lot goes through
  // "Recepcionar" to EmitirEmLote, a single note through "GerarNFSe" to Emitir.
  TRUDaNFSeXWebserviceeGoverneISS(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url), "POST", "text/xml") {
    for (const auto& [nome, operacao] : {std::pair{"Recepcionar", "EmitirEmLote"}, std::pair{"GerarNFSe", "Emitir"},
                                         std::pair{"ConsultarLote", "ConsultarLote"}, std::pair{"Cancelar", "Cancelar"}}) {
      auto& op = Operacoes[nome];
      op.acao = std::string(kServico) + "/INotaFiscalEletronicaServico/" + operacao;
      op.elemento = std::string("tem:") + operacao;
      op.entrada = "tem:request";
      op.entradaComoEsta = true;
      // The messages use "eis", "eis1" and "eis2" without declaring them, so these declarations
      // are what makes the request well formed in its namespaces. Renaming a prefix here means
      // renaming it in the writer and in the provider's messages too.
      op.namespaces = {std::string("xmlns:tem=\"") + kServico + "/\"",
                       std::string("xmlns:eis=\"") + kContratos + "Eissnfe.Negocio.WebServices.Mensagem\"",
                       std::string("xmlns:eis1=\"") + kContratos + "Eissnfe.Dominio.DataTransferObject.Prestador\"",
                       std::string("xmlns:eis2=\"") + kContratos + "Eissnfe.Dominio.DataTransferObject.Contribuinte\""};
    }
  }
  // The base class treats the answer first; the prefixes are then removed from its result, because
  // the provider looks elements up by their bare names.
  std::string TratarXmlRetornado(const std::string& xml) override {
    return TirarPrefixosNs(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

// Prepares the messages and reads the answers for sending, lot query and cancellation. The Prepara
// methods record an error and leave the message unbuilt when data is missing; the Trata methods
// set Sucesso only once no error has been recorded. A lot's code passes from the send to a later
// query through codigoLote_.
class TRUDaNFSeProvidereGoverneISS : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  // The base configuration runs first so that the values set here have the last word.
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.Identificador.clear();
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaNFSe = false;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerChaveAcesso = true;
    auto& s = g.ServicosDisponibilizados;
    // These four services match the four operations registered by the webservice class; enabling
    // another one needs an entry there as well.
    s.EnviarLoteAssincrono = s.EnviarUnitario = s.ConsultarLote = s.CancelarNfse = true;
    SetXmlNameSpace("");
    ConfigMsgDados().Prefixo = "eis";
    ConfigMsgDados().UsarNumLoteConsLote = true;
    // No schema of this layout is published.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_eGoverneISS>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_eGoverneISS>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceeGoverneISS>(Owner(), metodo, GetWebServiceURL(metodo));
  }

  // The record's prefixes are declared by the envelope alone, so it is cut as text.
  std::string AjustarTagRps(const std::string& xml) override {
    // The lowercase copy serves only to find the tags in any letter case; the content is cut from
    // the original text. This relies on lowercasing keeping every character at its position.
    const std::string baixo = rtl::LowerCase(xml);
    // The search leaves out the closing bracket, so an opening tag with attributes is found as
    // well; the cut starts after that tag's own bracket.
    const auto inicio = baixo.find("<eis:notafiscal");
    const auto abre = inicio == std::string::npos ? inicio : baixo.find('>', inicio);
    const auto fim = baixo.rfind("</eis:notafiscal>");
    const std::string conteudo =
        abre == std::string::npos || fim == std::string::npos || fim < abre ? "" : xml.substr(abre + 1, fim - abre - 1);
    // Rebuilds the tags in one exact spelling, without attributes, because GerarMsgDadosEmitir
    // replaces precisely these strings. A record whose tags are not found comes out empty.
    return "<eis:NotaFiscal>" + conteudo + "</eis:NotaFiscal>";
  }

  // The key is checked before any note is generated: an empty one records X124 and the base
  // preparation does not run.
  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    if (!Chave(r).empty()) TRUDaNFSeProviderProprio::PrepararEmitir(r);
  }

  // A single note is sent just as AjustarTagRps left it. In a lot each record is renamed to
  // NotaFiscalLoteDTO and the whole is wrapped with the key and the contact e-mail, which are
  // escaped because the message is inserted as markup.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    if (r.ModoEnvio != meLoteAssincrono) {
      r.ArquivoEnvio = p.Xml;
      return;
    }
    std::string notas = p.Xml;
    TrocarTodas(notas, "<eis:NotaFiscal>", "<eis1:NotaFiscalLoteDTO>");
    TrocarTodas(notas, "</eis:NotaFiscal>", "</eis1:NotaFiscalLoteDTO>");
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    r.ArquivoEnvio = "<eis:Notas><eis1:ChaveAutenticacao>" + EscaparTags(e.WSChaveAcesso) +
                     "</eis1:ChaveAutenticacao><eis1:EmailContato>" + EscaparTags(e.DadosEmitente.Email) +
                     "</eis1:EmailContato><eis1:Notas>" + notas + "</eis1:Notas></eis:Notas>";
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    // Cleared before anything can fail, so that after a refused send a query does not pick up the
    // code of an earlier lot.
    codigoLote_.clear();
    const bool lote = r.ModoEnvio == meLoteAssincrono;
    // The writer's alerts come first; the lot's code is in the service's first.
    const std::size_t doEscritor = r.Alertas.Count();
    const auto doc = Resposta(r, lote ? "EmitirEmLoteResult" : "EmitirResult");
    if (!doc) return;
    const auto* resultado = xml::Filho(doc->Raiz(), lote ? "EmitirEmLoteResult" : "EmitirResult");
    // Resposta appends the service's alerts after those already counted, so the index doEscritor
    // is the service's first one, and it exists only if the count has grown.
    if (r.Alertas.Count() > doEscritor) {
      const std::string& d = r.Alertas[doEscritor].Descricao;
      // Only the last 20 characters are searched, which keeps earlier numbers out of the code:
      // "Lote de 3 notas recebido: protocolo 98765" is cut to "ido: protocolo 98765" and gives
      // "98765".
      r.NumeroLote = Digitos(d.size() > 20 ? d.substr(d.size() - 20) : d);
      codigoLote_ = r.NumeroLote;
    }
    // Resposta has already confirmed that the result element exists, so it is used without a null
    // test. Each generated note adds a summary, while the response's own number, code and link end
    // up being those of the last one.
    for (const xmlNode* c = resultado->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "NotaFiscalGerada") Resumo(c, r);
    if (r.Erros.Count() > 0) return;
    // What counts as success depends on the mode: a lot needs its code for the later query, a
    // single note needs its number at once.
    if (lote && codigoLote_.empty()) return Erro(r, "X212", "Protocolo do lote não retornado.");
    if (!lote && r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = true;
  }

  // The lot the caller names; without one, the lot of the last send.
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    const std::string codigo = !r.NumeroLote.empty() ? r.NumeroLote : codigoLote_;
    if (codigo.empty()) return Erro(r, "X111", "Número do Lote não informado.");
    const std::string chave = Chave(r);
    if (chave.empty()) return;
    r.ArquivoEnvio = "<eis:ChaveAutenticacao>" + EscaparTags(chave) + "</eis:ChaveAutenticacao><eis:CodigoLote>" +
                     EscaparTags(codigo) + "</eis:CodigoLote>";
    // The remembered code serves one query: once the message is built it is dropped, even if the
    // caller named another lot. A second query without a number then ends in X111, whereas a
    // failure before this point keeps the code.
    codigoLote_.clear();
  }

  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    const auto doc = Resposta(r, "ConsultarLoteResult");
    if (!doc) return;
    const auto* resultado = xml::Filho(doc->Raiz(), "ConsultarLoteResult");
    const auto* geradas = xml::Filho(resultado, "NotasGeradas");
    // A missing NotasGeradas group means no turns of the loop, which ends in X203 below unless the
    // service reported an error.
    for (const xmlNode* c = geradas ? geradas->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "NotaFiscalLoteGeradaDTO") continue;
      // A note refused inside the lot records its error and still gets a summary. One such note is
      // enough to leave the whole query without success, though the summaries of the others
      // remain.
      const std::string erro = xml::Texto(c, "MensagemErro");
      if (!erro.empty()) r.Erro("", erro);
      Resumo(c, r);
    }
    if (r.Erros.Count() > 0) return;
    if (r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = true;
  }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    if (r.InfCancelamento.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    const std::string chave = Chave(r);
    if (chave.empty()) return;
    // Environment code 2 is the test environment, so it sends Homologacao as "true" and any other
    // code sends "false".
    const bool homologacao = Owner().Configuracoes().WebServices().AmbienteCodigo() == 2;
    r.ArquivoEnvio = "<eis:ChaveAutenticacao>" + EscaparTags(chave) + "</eis:ChaveAutenticacao><eis:Homologacao>" +
                     Booleano(homologacao) + "</eis:Homologacao><eis:NumeroNota>" +
                     EscaparTags(r.InfCancelamento.NumeroNFSe) + "</eis:NumeroNota>";
  }

  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    // Only the presence of the document matters here; its messages are already in the response, so
    // it can be released at once.
    if (!Resposta(r, "CancelarResult")) return;
    r.Sucesso = r.Erros.Count() == 0;
  }

 private:
  // The company's access key, which every message carries; refused when empty.
  std::string Chave(TNFSeWebserviceResponse& r) {
    const std::string& c = Owner().Configuracoes().Geral().Emitente.WSChaveAcesso;
    if (rtl::Trim(c).empty()) return Erro(r, "X124", "Emitente.WSChaveAcesso não informada."), "";
    return c;
  }

  // The answer's document, the operation's "...Response" holding its result element
  // ("...Result"), its messages read; else the error, and nothing.
  std::unique_ptr<fiscal::TDocumentoXml> Resposta(TNFSeWebserviceResponse& r, const std::string& resultado) {
    // The name passed in must end in "Result", whose six letters are cut: "EmitirEmLoteResult"
    // leads to "EmitirEmLoteResponse".
    auto doc = DocumentoDaResposta(r, resultado.substr(0, resultado.size() - 6) + "Response");
    if (!doc) return nullptr;
    if (!xml::Filho(doc->Raiz(), resultado)) {
      Erro(r, "X202", "Resposta não encontrada! (" + resultado + ")");
      return nullptr;
    }
    // A document is returned even when the service reported errors, so callers still have to check
    // Erros. They own it and must keep it while they use its nodes.
    LerMensagensRetorno(doc->Raiz(), r, resultado.c_str());
    return doc;
  }

  // Each result element: "Erro" other than "false" an error with its message (or the
  // service's silence said), "false" with a message an alert.
  static void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r, const char* resultado) {
    for (const xmlNode* c = raiz->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != resultado) continue;
      const std::string mensagem = xml::Texto(c, "Mensagem");
      // A missing or empty "Erro" counts as a failure, since only "false" is accepted as success.
      // The text falls back from MensagemErro to Mensagem and then to a fixed sentence, so the
      // error is never blank.
      if (xml::Texto(c, "Erro") != "false") {
        std::string texto = xml::Texto(c, "MensagemErro");
        if (texto.empty()) texto = mensagem;
        if (texto.empty()) texto = "Ocorreu um erro, sem retorno do provedor";
        r.Erro("", texto);
      } else if (!mensagem.empty()) {
        auto& a = r.Alertas.New();
        a.Descricao = mensagem;
      }
    }
  }

  // Overwrites the response's number, code and link on each call but appends a new summary, so
  // calling it for several notes keeps them all in Resumos.
  static void Resumo(const _xmlNode* nota, TNFSeWebserviceResponse& r) {
    r.NumeroNota = xml::Texto(nota, "Numero");
    r.CodigoVerificacao = xml::Texto(nota, "Autenticador");
    r.Link = xml::Texto(nota, "Link");
    // An ampersand can still be written as an entity after parsing; it is turned back so that the
    // link's parameters are separated properly.
    TrocarTodas(r.Link, "&amp;", "&");
    auto& s = r.Resumos.New();
    s.NumeroNota = r.NumeroNota;
    s.CodigoVerificacao = r.CodigoVerificacao;
    s.Link = r.Link;
  }

  // Lives in the provider object, so a query without a lot number works only on the same object
  // that made the send.
  std::string codigoLote_;  // the lot code of the last send's answer
};

}  // namespace

NFSE_PROVEDOR(eGoverneISS) { return RegistrarProvider<TRUDaNFSeProvidereGoverneISS>(proeGoverneISS, {ve100}); }

}  // namespace nfse
