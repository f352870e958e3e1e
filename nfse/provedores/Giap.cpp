// Giap, and Intertec, which speaks exactly its protocol: plain HTTP POST of XML documents
// (no SOAP), authorised by the company's municipal registration and authorisation key in
// the request's headers. A lot of "notaFiscal" RPS, the query of one NFS-e by its
// verification code and the cancellation; nothing signed, no client certificate.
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

using fiscal::tcDatVcto;
using fiscal::tcDe2;
using fiscal::tcInt;
using fiscal::tcStr;


// ---- writer -------------------------------------------------------------------------------

class TNFSeW_Giap : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;

  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.DecimalChar = '.';
    const std::string& quebra = provider_.ConfigGeral().QuebradeLinha;
    Gerador.Opcoes.QuebraLinha = quebra;
    // Clearing the alerts and the output drops whatever an earlier run left in Gerador, so a
    // second call starts a new document instead of adding to the old one.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    const auto& p = n.Prestador.Endereco;
    const auto& t = n.Tomador;
    // The identifier joins the number's digits and the series as it stands: number 12 with series
    // A gives 12A. The reader builds it differently, from the NFS-e number alone.
    n.InfID.ID = Digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    Gerador.wGrupo("notaFiscal");
    Gerador.wGrupo("dadosPrestador");
    // The RPS's date, or its issue date for an RPS that has none of its own.
    Gerador.wCampo(tcDatVcto, "#1", "dataEmissao", 1, 21, 1, n.DataEmissaoRps.isNull() ? n.DataEmissao : n.DataEmissaoRps);
    Str("im", 11, 1, n.Prestador.IdentificacaoPrestador.InscricaoMunicipal);
    Gerador.wCampo(tcInt, "#1", "numeroRps", 1, 11, 1, Digitos(n.IdentificacaoRps.Numero));
    // This field and the next two carry occurrence 0 instead of 1 because they are known only
    // after the service has answered. TratarRetornoEmitir then fills them in the note and has its
    // XML generated again.
    Str("numeroNota", 11, 0, n.Numero);
    Str("codigoVerificacao", 11, 0, n.CodigoVerificacao);
    Str("link", 11, 0, n.Link);
    Gerador.wGrupo("/dadosPrestador");
    // Despite the group's name, the address written here is the issuer's, taken from
    // Prestador.Endereco. The reader puts it back in the same place, so both sides must change
    // together.
    Gerador.wGrupo("dadosServico");
    Str("bairro", 25, 1, p.Bairro);
    Str("cep", 9, 1, p.CEP);
    Str("cidade", 30, 1, p.xMunicipio);
    Str("complemento", 30, 0, p.Complemento);
    Str("logradouro", 50, 1, p.Endereco);
    Str("numero", 10, 1, p.Numero);
    Str("pais", 9, 1, p.xPais);
    Str("uf", 2, 1, p.UF);
    Gerador.wGrupo("/dadosServico");
    Gerador.wGrupo("dadosTomador");
    const std::string doc = Digitos(t.IdentificacaoTomador.CpfCnpj);
    Str("bairro", 25, 1, t.Endereco.Bairro);
    Str("cep", 9, 1, t.Endereco.CEP);
    Str("cidade", 50, 1, t.Endereco.xMunicipio);
    Str("complemento", 30, 0, t.Endereco.Complemento);
    Str("documento", 14, 1, doc);
    Str("email", 14, 1, t.Contato.Email);
    Str("ie", 14, 0, Digitos(t.IdentificacaoTomador.InscricaoEstadual));
    Str("logradouro", 50, 1, t.Endereco.Endereco);
    Str("nomeTomador", 120, 1, t.RazaoSocial);
    Str("numero", 10, 1, t.Endereco.Numero);
    Str("pais", 9, 1, t.Endereco.xPais);
    // The type follows from the length of the document once punctuation is gone: 11 digits give F,
    // and every other length, an empty document included, gives J.
    Str("tipoDoc", 1, 1, doc.size() == 11 ? "F" : "J");
    Str("uf", 2, 1, t.Endereco.UF);
    Gerador.wGrupo("/dadosTomador");
    Gerador.wGrupo("detalheServico");
    Val("cofins", v.ValorCofins);
    Val("csll", v.ValorCsll);
    Val("deducaoMaterial", v.ValorDeducoes);
    Val("descontoIncondicional", v.DescontoIncondicionado);
    Val("inss", v.ValorInss);
    Val("ir", v.ValorIr);
    // Goes through the provider's own conversion, which yields 1 for withheld, 0 for normal and an
    // empty text for any other status.
    Str("issRetido", 1, 1, provider_.SituacaoTributariaToStr(v.IssRetido));
    Gerador.wGrupo("item");
    Val("aliquota", v.Aliquota);
    const std::string cnae = Digitos(n.Servico.CodigoCnae);
    // The activity code is written only when digits are left after cleaning, so a note without one
    // has no cnae element at all.
    if (!cnae.empty()) Gerador.wCampo(tcInt, "#1", "cnae", 1, 8, 0, cnae);
    // The service code loses its punctuation to fit the four positions: 14.01 is written as 1401,
    // and 7.02 as 702.
    Gerador.wCampo(tcInt, "#1", "codigo", 1, 4, 1, Digitos(n.Servico.ItemListaServico));
    Str("descricao", 4000, 1, ComQuebra(n.Servico.Discriminacao, quebra));
    Val("valor", v.ValorServicos);
    Gerador.wGrupo("/item");
    Str("obs", 4000, 1, ComQuebra(n.OutrasInformacoes, quebra));
    Val("pisPasep", v.ValorPis);
    Gerador.wGrupo("/detalheServico");
    Gerador.wGrupo("/notaFiscal");
    return true;
  }

 private:
  // Each ";" of a text written as the provider's line break.
  static std::string ComQuebra(std::string t, const std::string& quebra) {
    // The text arrives by value, so the note keeps its own semicolons. With the two backslashes
    // set in the provider's Configuracao, "a;b" goes out as "a\\b".
    TrocarTodas(t, ";", quebra);
    return t;
  }
  void Str(const char* tag, int max, int ocorrencias, const std::string& valor) {
    Gerador.wCampo(tcStr, "#1", tag, 1, max, ocorrencias, valor);
  }
  void Val(const char* tag, Decimal valor) { wValor(tcDe2, "#1", tag, 1, 15, 1, valor); }
};

// ---- reader -------------------------------------------------------------------------------

class TNFSeR_Giap : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;

  bool LerXml() override {
    // The document owns the tree that raiz points into, so it has to stay in scope until
    // LerXmlNfse has returned.
    const auto doc = AbrirArquivo();
    const auto* raiz = doc.Raiz();
    tpXML = Arquivo.find("notaFiscal") != std::string::npos ? txmlNFSe : txmlRPS;
    *NFSe = TNFSe();
    return LerXmlNfse(raiz);
  }

 private:
  // Expects the node whose direct children are the four groups. Each group is read only if
  // present; a missing one leaves the defaults of the freshly reset note, and the result is true
  // either way.
  bool LerXmlNfse(const _xmlNode* r) {
    auto& n = *NFSe;
    auto& v = n.Servico.Valores;
    n.SituacaoNfse = snNormal;
    if (const auto* p = xml::Filho(r, "dadosPrestador")) {
      // The layout has a single date, so the issue date and the accrual period both take it.
      n.DataEmissao = n.Competencia = xml::DataDiaMesAno(xml::Texto(p, "dataEmissao"));
      n.Numero = xml::Texto(p, "numeroNota");
      n.IdentificacaoRps.Numero = xml::Texto(p, "numeroRps");
      n.IdentificacaoRps.Serie.clear();
      n.IdentificacaoRps.Tipo = trRPS;
      n.CodigoVerificacao = xml::Texto(p, "codigoVerificacao");
      n.Link = xml::Texto(p, "link");
      n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(p, "im");
    }
    // Stands outside the block above, so it also runs when dadosPrestador is missing; the
    // identifier is then built from the empty number of the reset note.
    n.InfID.ID = Digitos(n.Numero);
    if (const auto* s = xml::Filho(r, "dadosServico")) {
      n.Prestador.RazaoSocial.clear();
      n.Prestador.IdentificacaoPrestador.CpfCnpj.clear();
      auto& e = n.Prestador.Endereco;
      e.Endereco = xml::Texto(s, "logradouro");
      // The address number is the address's; the layout has no telephone of the issuer.
      e.Numero = xml::Texto(s, "numero");
      e.Bairro = xml::Texto(s, "bairro");
      e.Complemento = xml::Texto(s, "complemento");
      e.xMunicipio = xml::Texto(s, "cidade");
      e.UF = xml::Texto(s, "uf");
      e.CEP = xml::Texto(s, "cep");
      e.xPais = xml::Texto(s, "pais");
    }
    if (const auto* t = xml::Filho(r, "dadosTomador")) {
      auto& to = n.Tomador;
      to.RazaoSocial = xml::Texto(t, "nomeTomador");
      to.IdentificacaoTomador.CpfCnpj = xml::Texto(t, "documento");
      to.IdentificacaoTomador.InscricaoEstadual = xml::Texto(t, "ie");
      to.IdentificacaoTomador.InscricaoMunicipal.clear();
      auto& e = to.Endereco;
      e.Endereco = xml::Texto(t, "logradouro");
      e.Numero = xml::Texto(t, "numero");
      e.Complemento = xml::Texto(t, "complemento");
      e.Bairro = xml::Texto(t, "bairro");
      e.xMunicipio = xml::Texto(t, "cidade");
      e.UF = xml::Texto(t, "uf");
      e.CEP = xml::Texto(t, "cep");
      e.TipoLogradouro.clear();
      e.TipoBairro.clear();
      // The layout names the customer's city but gives no code for it, so the code is set to a
      // fixed 0 instead of being left over or looked up.
      e.CodigoMunicipio = "0";
      to.Contato.Email = xml::Texto(t, "email");
      to.Contato.Telefone.clear();
    }
    if (const auto* d = xml::Filho(r, "detalheServico")) {
      v.Aliquota = xml::Valor(d, "Aliquota");
      v.ValorPis = xml::Valor(d, "pisPasep");
      v.ValorCofins = xml::Valor(d, "cofins");
      v.ValorInss = xml::Valor(d, "inss");
      v.ValorIr = xml::Valor(d, "ir");
      v.ValorCsll = xml::Valor(d, "csll");
      v.ValorDeducoes = xml::Valor(d, "deducaoMaterial");
      v.DescontoIncondicionado = xml::Valor(d, "descontoIncondicional");
      bool ok = false;
      // The ok flag is required by the signature and is not consulted here: a missing or unknown
      // value reads as stNormal.
      v.IssRetido = provider_.StrToSituacaoTributaria(ok, xml::Texto(d, "issRetido"));
      v.AliquotaPis = v.AliquotaCofins = v.AliquotaInss = v.AliquotaIr = v.AliquotaCsll = Decimal();
      // The layout brings the federal taxes as amounts without rates, so the rates are zeroed and
      // the total is summed here. PIS 6.50, COFINS 30.00, INSS 0, IR 15.00 and CSLL 10.00 give
      // 61.50.
      v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
      n.OutrasInformacoes = ComQuebrasDeLinha(xml::Texto(d, "obs"));
      if (const auto* i = xml::Filho(d, "item")) {
        n.Servico.CodigoCnae = xml::Texto(i, "cnae");
        n.Servico.ItemListaServico = xml::Texto(i, "codigo");
        n.Servico.Discriminacao = ComQuebrasDeLinha(xml::Texto(i, "descricao"));
        // The rate inside the item replaces the one taken from detalheServico, and must be read
        // before the ISS is worked out from it two lines below.
        v.Aliquota = xml::Valor(i, "aliquota");
        v.ValorServicos = xml::Valor(i, "valor");
        v.ValorIss = v.ValorServicos.percent(v.Aliquota, 2);
        // DescontoCondicionado and ValorIssRetido are not read from this layout and enter with
        // their defaults. With both at zero, services of 1000.00, deductions of 100.00 and an
        // unconditional discount of 50.00 give a net value and calculation base of 850.00, while
        // the note's total, which ignores deductions, is 950.00.
        v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado +
                                                v.ValorIssRetido);
        v.BaseCalculo = v.ValorLiquidoNfse;
        v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
      }
    }
    return true;
  }


};

// ---- transport ----------------------------------------------------------------------------

// The message is the body; the company's registration and authorisation key go in the
// headers.
class TRUDaNFSeXWebserviceGiap : public TRUDaNFSeXWebserviceNoSoap {
 public:
  TRUDaNFSeXWebserviceGiap(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceNoSoap(o, m, std::move(url), "POST", "application/xml") {}
  // The three operations ignore their first parameter and post the message unchanged. What tells
  // them apart is the URL given to the constructor, which CriarServiceClient picks by method.
  std::string Recepcionar(const std::string&, const std::string& msg) override { return Executar("", msg, {}, {}); }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& msg) override {
    return Executar("", msg, {}, {});
  }
  std::string Cancelar(const std::string&, const std::string& msg) override { return Executar("", msg, {}, {}); }

  // A plain-text answer becomes one message without code; any other answer taken in as
  // markup.
  std::string TratarXmlRetornado(const std::string& xml) override {
    // The wrapper is shaped for the provider's Ler: its notaFiscal has no statusEmissao, so it
    // does not count as 200 and the text ends up in the response's errors with an empty code.
    // Entities are decoded before escaping, so that text already escaped is not escaped twice.
    if (xml.find('<') == std::string::npos || xml.find('>') == std::string::npos)
      return "<nfeReposta><notaFiscal><messages><code></code><message>" + EscaparTags(rtl::Trim(DecodificarEntidades(xml))) +
             "</message><Correcao></Correcao></messages></notaFiscal></nfeReposta>";
    return rtl::Trim(LimparQuebras(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceNoSoap::TratarXmlRetornado(xml))));
  }

 protected:
  void IncluirHeaders(net::HttpHeaders& headers) override {
    const auto& e = owner_.Configuracoes().Geral().Emitente;
    // Registration and key are joined by a hyphen, so registration 123 with key K gives 123-K; the
    // second header repeats the key alone.
    headers.emplace_back("Authorization", e.InscMun + "-" + e.WSChaveAutoriz);
    headers.emplace_back("postman-token", e.WSChaveAutoriz);
  }
};

// ---- provider -----------------------------------------------------------------------------

class TRUDaNFSeProviderGiap : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador.clear();
    // As a C++ literal this is two backslash characters. The writer picks the value up on every
    // GerarXml, both for its generator and to replace semicolons in the long texts.
    g.QuebradeLinha = "\\\\";
    g.UseCertificateHTTP = false;
    g.UseAuthorizationHeader = true;
    // Has to agree with PrepararEmitir, which refuses every mode but this one.
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaLote = g.ConsultaNFSe = false;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerChaveAutorizacao = true;
    auto& s = g.ServicosDisponibilizados;
    // These three services match the three operations the transport class overrides; offering
    // another one needs an operation there as well.
    s.EnviarLoteAssincrono = s.ConsultarRps = s.CancelarNfse = true;
    SetXmlNameSpace("");
    auto& m = ConfigMsgDados();
    // The same names are written out by hand in GerarMsgDadosEmitir and looked up when the answer
    // is read, so a change here alone is not enough.
    m.XmlRps.InfElemento = m.LoteRps.InfElemento = "notaFiscal";
    m.XmlRps.DocElemento = m.LoteRps.DocElemento = "nfe";
    ConfigSchemas().Validar = false;
  }

  std::string SituacaoTributariaToStr(TnfseSituacaoTributaria v) override {
    return v == stRetencao ? "1" : v == stNormal ? "0" : "";
  }
  // Blanks around the value are ignored. Anything other than 1 or 0 clears ok but still returns
  // stNormal, so a caller that needs to tell the two cases apart must look at ok.
  TnfseSituacaoTributaria StrToSituacaoTributaria(bool& ok, const std::string& s) override {
    const std::string t = rtl::Trim(s);
    ok = t == "1" || t == "0";
    return t == "1" ? stRetencao : stNormal;
  }
  std::string SituacaoTributariaDescricao(TnfseSituacaoTributaria v) override {
    return v == stRetencao ? "1 - Sim" : v == stNormal ? "0 - Não" : "";
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Giap>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_Giap>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceGiap>(Owner(), metodo, GetWebServiceURL(metodo));
  }

  std::string AjustarTagRps(const std::string& xml) override { return xml; }

  // One lot at a time: the unit and synchronous modes are not offered.
  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    // Returning here leaves ArquivoEnvio unset by this method and skips the base preparation; the
    // response carries only the error.
    if (r.ModoEnvio != meLoteAssincrono) return Erro(r, "X001", "Serviço não implementado pelo Provedor.");
    TRUDaNFSeProviderProprio::PrepararEmitir(r);
  }
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    // The notes arrive already generated and joined, so one nfe element is put around them all:
    // two RPS give one nfe holding two notaFiscal elements.
    r.ArquivoEnvio = "<nfe>" + p.Xml + "</nfe>";
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto doc = Ler(r);
    // Errors that Ler found in the first notaFiscal end the processing here, before any note in
    // memory is changed.
    if (!doc || r.Erros.Count() > 0) return;
    bool alguma = false;
    auto& notas = Owner().NotasFiscais();
    for (const xmlNode* nf = doc->Raiz()->children; nf; nf = nf->next) {
      // libxml2 also lists text and comments among the children, so anything that is not an
      // element is passed over before its name is compared.
      if (nf->type != XML_ELEMENT_NODE || fiscal::NomeLocal(nf) != "notaFiscal") continue;
      alguma = true;
      // The response's own fields are overwritten on each pass and end up describing the last
      // note; the entry added to Resumos below is what keeps the data of every one.
      r.NumeroNota = xml::Texto(nf, "numeroNota");
      r.CodigoVerificacao = xml::Texto(nf, "codigoVerificacao");
      r.Situacao = xml::Texto(nf, "statusEmissao");
      r.Link = xml::Texto(nf, "link");
      // The link may still hold an escaped ampersand after parsing, which would break its query
      // parameters.
      TrocarTodas(r.Link, "&amp;", "&");
      r.NumeroRps = xml::Texto(nf, "numeroRps");
      auto& res = r.Resumos.New();
      res.NumeroNota = r.NumeroNota;
      res.CodigoVerificacao = r.CodigoVerificacao;
      res.NumeroRps = r.NumeroRps;
      res.Link = r.Link;
      res.Situacao = r.Situacao;
      // The note of its RPS, rebuilt with the number, code and link the service gave.
      TNotaFiscal* nota = notas.FindByRps(r.NumeroRps);
      // A note whose RPS is not loaded here still has its summary, but there is nothing in memory
      // to update or save.
      if (!nota) continue;
      nota->NFSe.Numero = r.NumeroNota;
      nota->NFSe.CodigoVerificacao = r.CodigoVerificacao;
      nota->NFSe.Link = r.Link;
      // The three assignments above must come first, because the XML is generated from the note's
      // fields; only the reloaded note is then saved.
      CarregarXmlNfse(nota, nota->GerarXML());
      SalvarXmlNfse(*nota);
    }
    if (!alguma) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
  }

  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    // The service looks notes up by verification code, so that code is required here and the RPS
    // number plays no part in the request.
    if (rtl::Trim(r.CodigoVerificacao).empty())
      return Erro(r, "X117", "Código de Verificação/Validação não informado.");
    r.ArquivoEnvio = "<consulta><inscricaoMunicipal>" + Digitos(Owner().Configuracoes().Geral().Emitente.InscMun) +
                     "</inscricaoMunicipal><codigoVerificacao>" + EscaparTags(r.CodigoVerificacao) +
                     "</codigoVerificacao></consulta>";
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    const auto* raiz = doc->Raiz();
    r.CodigoVerificacao = xml::Texto(raiz, "codigoVerificacao");
    const std::string existe = xml::Texto(raiz, "notaExiste");
    // The match is exact. Any other value, an empty one included, falls to the last branch and is
    // reported as not found.
    if (existe == "Sim") {
      r.DescSituacao = "Nota Autorizada";
    } else if (existe == "Cancelada") {
      r.DescSituacao = "Nota Cancelada";
      r.Cancelamento.DataHora = xml::DataDiaMesAno(xml::Texto(raiz, "dataCancelamento"));
      r.Cancelamento.Motivo = "Nota Cancelada";
    } else {
      r.DescSituacao = "Nota não Encontrada";
      // Adds the generic error only when Ler has recorded none, so a message from the service is
      // not followed by a second, vaguer one.
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    }
    r.NumeroNota = xml::Texto(raiz, "numeroNota");
    r.Link = xml::Texto(raiz, "wsLink");
  }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    // The reason code is checked before the number and each failure returns at once, so a request
    // lacking both reports only X109.
    if (rtl::Trim(i.CodCancelamento).empty()) return Erro(r, "X109", "Código de Cancelamento não informado.");
    if (rtl::Trim(i.NumeroNFSe).empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    r.ArquivoEnvio = "<nfe><cancelaNota><codigoMotivo>" + EscaparTags(i.CodCancelamento) + "</codigoMotivo><numeroNota>" +
                     EscaparTags(i.NumeroNFSe) + "</numeroNota></cancelaNota></nfe>";
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    r.NumeroLote = xml::Texto(doc->Raiz(), "NumeroLote");
    // Only the presence of a notaFiscal is tested, because one with a status other than 200 has
    // already had its messages turned into errors by Ler.
    if (!xml::Filho(doc->Raiz(), "notaFiscal")) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
  }

 private:

  // An empty answer is X201; the errors of its first notaFiscal whose statusEmissao is
  // not 200.
  std::unique_ptr<fiscal::TDocumentoXml> Ler(TNFSeWebserviceResponse& r) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    // The caller receives ownership and must keep the document for as long as it uses its nodes. A
    // null result means only the empty answer; service errors still come with a document.
    auto doc = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    const auto* nf = xml::Filho(doc->Raiz(), "notaFiscal");
    if (nf && xml::Texto(nf, "statusEmissao") != "200")
      for (const xmlNode* m = nf->children; m; m = m->next) {
        if (m->type != XML_ELEMENT_NODE || fiscal::NomeLocal(m) != "messages") continue;
        auto atributo = [m](const char* nome) {
          // xmlGetProp returns an allocated copy, so the value is moved into a std::string before
          // that copy is freed.
          xmlChar* v = xmlGetProp(m, BAD_CAST nome);
          std::string t = v ? reinterpret_cast<const char*>(v) : "";
          xmlFree(v);
          return rtl::Trim(t);
        };
        auto& e = r.Erros.New();
        // Code and text may come as attributes or as child elements. The test is for the
        // attribute's existence, so an attribute that is present but empty still wins over the
        // child.
        e.Codigo = xmlHasProp(m, BAD_CAST "code") ? atributo("code") : xml::Texto(m, "code");
        e.Descricao = xmlHasProp(m, BAD_CAST "message") ? atributo("message") : xml::Texto(m, "message");
      }
    return doc;
  }
};

}  // namespace

// Intertec speaks exactly Giap's protocol and layout.
NFSE_PROVEDOR(Giap) {
  // The second registration runs only if the first succeeds, and the result is true only when both
  // names are registered.
  return RegistrarProvider<TRUDaNFSeProviderGiap>(proGiap) && RegistrarProvider<TRUDaNFSeProviderGiap>(proIntertec);
}

}  // namespace nfse
