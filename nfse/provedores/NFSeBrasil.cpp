// NFSeBrasil: first-layout RPS lots on RPC-style SOAP 1.1 operations of its own. Every
// request carries the issuer's user data (municipality, CNPJ and the access key as
// "hashValidador") instead of a client certificate; the queries send a bare number; the
// answers have their own layout ("RespostaLoteRps" with status, protocol, notes and errors)
// and the notes their own shape (dates day first, amounts with thousands points).
#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using fiscal::tcDe2;
using fiscal::tcStr;

// Replaces every occurrence in place and resumes after the inserted text, so a replacement that
// contains the searched text is not replaced again: "a;b" with ";" turned into ";;" gives "a;;b"
// and ends. The searched text must not be empty, since an empty one matches at each position and
// the loop would not finish; callers pass a literal or check it first.
void Trocar(std::string& s, const std::string& de, const std::string& para) {
  for (auto p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size())) s.replace(p, de.size(), para);
}

class TNFSeW_NFSeBrasil : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    FormatoAliq = tcDe2;
    // Of these, the counts for the complement, telephone and e-mail are handed to wCampo by
    // GerarTomador and GerarEnderecoTomador below; changing them here changes those fields.
    NrOcorrComplTomador = NrOcorrFoneTomador = NrOcorrEmailTomador = NrOcorrAliquota = NrOcorrValorDeducoes =
        NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll =
            NrOcorrValorIss = NrOcorrOutrasRet = NrOcorrDescIncond = NrOcorrDescCond = 1;
    NrOcorrBaseCalc = NrOcorrValLiq = NrOcorrOptanteSN = NrOcorrIncentCult = NrOcorrValorISSRetido_1 =
        NrOcorrValorISSRetido_2 = -1;
    // The RPS root never carries a namespace.
    GerarNSRps = false;
  }
  // The Id is the bare RPS number, without series or type, so two RPS of the same number in
  // different series get the same Id.
  void DefinirIDRps() override { NFSe->InfID.ID = NFSe->IdentificacaoRps.Numero; }

 protected:
  // Writes the whole service group itself, in this fixed order: the values, the municipal tax
  // code, the CNAE, the description and last the municipality. GerarValores still supplies the
  // amounts, governed by the counts set in Configuracao.
  void GerarServico() override {
    const auto& s = NFSe->Servico;
    Gerador.wGrupo("Servico");
    GerarValores();
    Gerador.wCampo(tcStr, "#31", "CodigoTributacaoMunicipio", 1, 20, 0, s.CodigoTributacaoMunicipio);
    Gerador.wCampo(tcStr, "#30", "CodigoCnae", 1, 7, 1, Digitos(s.CodigoCnae));
    std::string discriminacao = s.Discriminacao;
    // A ";" in the description stands for a line break and becomes the configured mark: with "|",
    // "Item A;Item B" is sent as "Item A|Item B". An empty mark leaves the text as it is, and a
    // mark of ";" would change nothing. The work is done on a copy, so the note keeps its own
    // text.
    if (const auto& q = provider_.ConfigGeral().QuebradeLinha; !q.empty() && q != ";") Trocar(discriminacao, ";", q);
    Gerador.wCampo(tcStr, "#32", "Discriminacao", 1, 2000, 1, discriminacao);
    GerarServicoCodigoMunicipio();
    Gerador.wGrupo("/Servico");
  }
  void GerarTomador() override {
    const auto& t = NFSe->Tomador;
    // The group is left out when document, name, street, telephone and e-mail are all empty; any
    // one of them is enough to open it.
    if (t.IdentificacaoTomador.CpfCnpj.empty() && t.RazaoSocial.empty() && t.Endereco.Endereco.empty() &&
        t.Contato.Telefone.empty() && t.Contato.Email.empty())
      return;
    Gerador.wGrupo("Tomador");
    // A taker abroad (state "EX") gets no identification group even if a document is filled in.
    // For the others, either the CPF/CNPJ or the municipal registration is enough.
    if (t.Endereco.UF != "EX" &&
        (!t.IdentificacaoTomador.CpfCnpj.empty() || !t.IdentificacaoTomador.InscricaoMunicipal.empty()))
      GerarIdentificacaoTomador();
    Gerador.wCampo(tcStr, "#38", "RazaoSocial", 1, 115, 0, t.RazaoSocial);
    GerarEnderecoTomador();
    // E-mail and telephone are written straight under "Tomador", e-mail first, without a contact
    // group around them. The telephone goes as digits: "(11) 3333-4444" becomes "1133334444".
    Gerador.wCampo(tcStr, "#47", "Email", 1, 80, NrOcorrEmailTomador, t.Contato.Email);
    Gerador.wCampo(tcStr, "#46", "Telefone", 1, 11, NrOcorrFoneTomador, Digitos(t.Contato.Telefone));
    Gerador.wGrupo("/Tomador");
  }
  void GerarEnderecoTomador() override {
    const auto& e = NFSe->Tomador.Endereco;
    // The complement is not among the fields tested, so an address holding nothing but a
    // complement writes no group.
    if (e.Endereco.empty() && e.Numero.empty() && e.Bairro.empty() && e.CodigoMunicipio.empty() && e.UF.empty() &&
        e.CEP.empty())
      return;
    Gerador.wGrupo("Endereco");
    Gerador.wCampo(tcStr, "#39", "Endereco", 1, 125, 0, e.Endereco);
    Gerador.wCampo(tcStr, "#40", "Numero", 1, 10, 0, e.Numero);
    Gerador.wCampo(tcStr, "#41", "Complemento", 1, 60, NrOcorrComplTomador, e.Complemento);
    Gerador.wCampo(tcStr, "#42", "Bairro", 1, 60, 0, e.Bairro);
    Gerador.wCampo(tcStr, "#43", "CodigoMunicipio", 1, 7, 0, e.CodigoMunicipio);
    Gerador.wCampo(tcStr, "#44", "Uf", 1, 2, 0, e.UF);
    // The field is exactly eight characters wide, so the hyphen has to go: "01310-100" is written
    // as "01310100".
    Gerador.wCampo(tcStr, "#45", "Cep", 8, 8, 0, Digitos(e.CEP));
    Gerador.wGrupo("/Endereco");
  }
};

// "DD/MM/YYYY" (a time after it is left out); empty: no date.
rtl::DateTime Dia(const _xmlNode* no, const char* elemento) {
  const std::string t = xml::Texto(no, elemento);
  if (t.empty()) return {};
  // Taking the first ten characters turns "15/03/2024 10:20:30" into "15/03/2024"; a shorter text
  // is passed whole. What cannot be read as a date stops the reading with an error naming the
  // element, instead of leaving the date blank unnoticed.
  const auto d = rtl::TryStrToDate(t.substr(0, 10));
  if (!d) throw fiscal::ERUDaDFeException(std::string("Data inválida em ") + elemento + ": " + t);
  return {*d, {}};
}

// An amount with thousands points and a decimal comma ("1.234,56"); empty: zero; any other
// text is an error naming the element.
Decimal Valor(const _xmlNode* no, const char* elemento) {
  std::string t = xml::Texto(no, elemento);
  // The points must go before the comma is turned into one: "1.234,56" becomes "1234,56" and then
  // "1234.56". In the other order the decimal point would be erased too, giving 123456. A point in
  // the answer therefore always counts as a thousands mark.
  std::erase(t, '.');
  for (char& c : t)
    if (c == ',') c = '.';
  if (t.empty()) return {};
  const auto v = Decimal::parsePlain(t);
  // The element is read again for the message so that it shows the text as the service sent it,
  // since t has already been altered.
  if (!v) throw fiscal::ERUDaDFeException(std::string("Valor inválido em ") + elemento + ": " + xml::Texto(no, elemento));
  return *v;
}

// The notes the service returns, in its own shape; an RPS is read as the layout's.
class TNFSeR_NFSeBrasil : public TNFSeR_ABRASFv1 {
 public:
  using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
  // Chooses between two shapes by the text of the file: without "InfNfse" it is an RPS and the
  // base reads it; with it, the service's own note layout is read here, field by field.
  bool LerXml() override {
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    if (Arquivo.find("InfNfse") == std::string::npos) return TNFSeR_ABRASFv1::LerXml();
    // This branch does not pass through the base's LerXml, so the configuration, the parameter
    // table and the normalising of the text are called here, before the document is parsed.
    Configuracao();
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    tpXML = txmlNFSe;
    fiscal::TDocumentoXml doc(Arquivo);
    // The note is emptied first so that nothing from an earlier reading survives. With
    // ManterRegistro set, which CriarLeitorXml copies from the provider, the fields not assigned
    // below keep their values.
    if (!ManterRegistro) *NFSe = TNFSe();
    const auto* comp = xml::Achar(doc.Raiz(), "CompNfse");
    // Accepts "Nfse" inside "CompNfse" or, when there is no such element, directly under the root.
    const auto* inf = xml::Filho(xml::Filho(comp ? comp : doc.Raiz(), "Nfse"), "InfNfse");
    if (!inf) return true;
    bool ok = false;
    auto& n = *NFSe;
    n.Numero = xml::Texto(inf, "Numero");
    n.CodigoVerificacao = xml::Texto(inf, "CodigoVerificacao");
    n.DataEmissao = Dia(inf, "DataEmissao");
    n.NfseSubstituida = xml::Texto(inf, "NfseSubstituida");
    n.IdentificacaoRps.Numero = xml::Texto(inf, "NumeroRps");
    // The RPS number is all that is read of the RPS's identification here, so series and type
    // receive fixed values.
    n.IdentificacaoRps.Serie = "1";
    n.IdentificacaoRps.Tipo = trRPS;
    n.DataEmissaoRps = Dia(inf, "DataEmissaoRps");
    n.RegimeEspecialTributacao = provider_.StrToRegimeEspecialTributacao(ok, xml::Texto(inf, "RegimeEspecialTributacao"));
    n.OptanteSimplesNacional = provider_.StrToSimNao(ok, xml::Texto(inf, "OptanteSimplesNacional"));
    n.IncentivadorCultural = provider_.StrToSimNao(ok, xml::Texto(inf, "IncentivadorCultural"));
    // The competence is the year and month ("202403"): the first day of that month.
    const std::string comp6 = xml::Texto(inf, "Competencia");
    // "202403" is split into 2024 and 03 and becomes 1 March 2024. A text of fewer than six
    // characters is skipped, and one with an impossible month, such as "202413", fails isValid; in
    // both cases the competence is not assigned.
    if (comp6.size() >= 6) {
      const rtl::Date d{std::atoi(comp6.substr(0, 4).c_str()), std::atoi(comp6.substr(4, 2).c_str()), 1};
      if (d.isValid()) n.Competencia = {d, {}};
    }
    n.OutrasInformacoes = xml::Texto(inf, "OutrasInformacoes");
    const std::string& quebra = provider_.ConfigGeral().QuebradeLinha;
    if (const auto* s = xml::Filho(inf, "Servico")) {
      auto& sv = n.Servico;
      if (const auto* v = xml::Filho(s, "Valores")) {
        auto& vl = sv.Valores;
        vl.ValorServicos = Valor(v, "ValorServicos");
        vl.ValorDeducoes = Valor(v, "ValorDeducoes");
        vl.ValorPis = Valor(v, "ValorPIS");
        vl.ValorCofins = Valor(v, "ValorCOFINS");
        vl.ValorInss = Valor(v, "ValorINSS");
        vl.ValorIr = Valor(v, "ValorIR");
        vl.ValorCsll = Valor(v, "ValorCSLL");
        vl.IssRetido = provider_.StrToSituacaoTributaria(ok, xml::Texto(v, "ISSRetido"));
        vl.ValorIss = Valor(v, "ValorISS");
        vl.OutrasRetencoes = Valor(v, "OutrasRetencoes");
        vl.BaseCalculo = Valor(v, "BaseCalculo");
        vl.Aliquota = Valor(v, "AliquotaServicos");
        // A net amount that is absent or zero is not stored, so it cannot overwrite a value the
        // note already holds.
        if (const Decimal liquido = Valor(v, "ValorLiquidoNFSe"); !liquido.isZero()) vl.ValorLiquidoNfse = liquido;
        vl.ValorIssRetido = Valor(v, "ValorISSRetido");
        vl.DescontoCondicionado = Valor(v, "ValorDescontoCondicionado");
        vl.DescontoIncondicionado = Valor(v, "ValorDescontoIncondicionado");
        // Two totals are worked out here from the amounts just read, so they must come after them.
        // Withholdings of 6.50, 30.00, 110.00, 15.00 and 10.00 give 171.50 in federal taxes.
        // Services of 1000.00 with discounts of 10.00 and 40.00 give a note total of 950.00;
        // neither deductions nor withholdings are taken from that total.
        vl.RetencoesFederais = vl.ValorPis + vl.ValorCofins + vl.ValorInss + vl.ValorIr + vl.ValorCsll;
        vl.ValorTotalNotaFiscal = vl.ValorServicos - vl.DescontoCondicionado - vl.DescontoIncondicionado;
      }
      sv.ItemListaServico = NormatizarItemListaServico(xml::Texto(s, "ItemListaServico"));
      // The description is looked up by the item code already normalised in the line before. The
      // text sent by the service is a fallback for when the lookup gives nothing.
      sv.xItemListaServico = ObterDescricaoServico(sv.ItemListaServico);
      if (sv.xItemListaServico.empty()) sv.xItemListaServico = xml::Texto(s, "DescricaoItemListaServico");
      sv.CodigoCnae = xml::Texto(s, "CodigoCnae");
      sv.CodigoTributacaoMunicipio = xml::Texto(s, "CodigoTributacaoMunicipio");
      sv.Discriminacao = xml::Texto(s, "Discriminacao");
      // The configured mark comes back as a real line break: with "|", "Item A|Item B" is stored
      // on two lines. The check for an empty mark is required by Trocar, which would not end with
      // one.
      if (!quebra.empty()) Trocar(sv.Discriminacao, quebra, "\r\n");
      sv.CodigoMunicipio = xml::Texto(s, "CodigoMunicipio");
    }
    n.ValorCredito = Valor(inf, "ValorCredito");
    if (const auto* p = xml::Filho(inf, "PrestadorServico")) {
      const auto* id = xml::Filho(p, "IdentificacaoPrestador");
      n.Prestador.IdentificacaoPrestador.CpfCnpj = xml::Texto(id, "CNPJ");
      n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(id, "InscricaoMunicipal");
      n.Prestador.RazaoSocial = xml::Texto(p, "RazaoSocial");
      n.Prestador.NomeFantasia = xml::Texto(p, "NomeFantasia");
    }
    if (const auto* t = xml::Filho(inf, "TomadorServico")) {
      if (const auto* id = xml::Filho(t, "IdentificacaoTomador")) {
        n.Tomador.IdentificacaoTomador.CpfCnpj = xml::Texto(id, "CpfCnpj");
        n.Tomador.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(id, "InscricaoMunicipal");
        n.Tomador.IdentificacaoTomador.InscricaoEstadual = xml::Texto(id, "InscricaoEstadual");
      }
      n.Tomador.RazaoSocial = xml::Texto(t, "RazaoSocial");
    }
    LerCampoLink();
    return true;
  }
};

// One RPC element per operation, its data element, then the user data.
class TRUDaNFSeXWebserviceNFSeBrasil : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  // The header argument is not used: the credentials travel in the user data that Chamar adds. The
  // opening tag is passed apart from the closing one because it carries a type attribute.
  std::string Recepcionar(const std::string&, const std::string& msg) override {
    return Chamar("importarLoteRPS", "importarLoteRPS", "xml xsi:type=\"xsd:string\"", "xml", msg, {"return", "RespostaLoteRps"});
  }
  // Here the request element ends in "Request" while the SOAP action does not, which is why Chamar
  // takes the two names separately.
  std::string TesteEnvio(const std::string&, const std::string& msg) override {
    return Chamar("testarLoteRPSRequest", "testarLoteRPS", "xml xsi:type=\"xsd:string\"", "xml", msg,
                  {"return", "RespostaLoteRps"});
  }
  // The message is the bare protocol prepared by PrepararConsultaLoteRps. Only "return" is named
  // as the answer's path, so the element inside it is found later by LerNotasDaResposta.
  std::string ConsultarLote(const std::string&, const std::string& msg) override {
    return Chamar("consultarLoteRPS", "consultarLoteRPS", "protocolo", "protocolo", msg, {"return"});
  }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& msg) override {
    return Chamar("consultarRPS", "consultarRPS", "numeroRPS", "numeroRPS", msg, {"return"});
  }
  std::string ConsultarNFSe(const std::string&, const std::string& msg) override {
    return Chamar("consultarNFSE", "consultarNFSE", "numeroNFSE", "numeroNFSE", msg, {"return", "ConsultarNfseResposta"});
  }
  // A cancellation has the same form as the query by note number: it sends the number in
  // "numeroNFSE" and looks for its answer under "ConsultarNfseResposta".
  std::string Cancelar(const std::string&, const std::string& msg) override {
    return Chamar("cancelarNFSE", "cancelarNFSE", "numeroNFSE", "numeroNFSE", msg, {"return", "ConsultarNfseResposta"});
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    std::string r = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    // Read from the inside out: the escaped text must become markup first, because the steps after
    // it work on real CDATA sections, tags and prefixes.
    r = LimparQuebras(TirarPrefixosNs(TirarEspacosEntreTags(TirarCDATA(MarcacaoDoTextoEscapado(r)))));
    // Valor accepts no currency sign, so "R$1.234,56" must be left as "1.234,56". The sign is
    // taken out of the whole answer, descriptions included.
    Trocar(r, "R$", "");
    return r;
  }

 private:
  // Builds the body shared by all the operations: the operation's element, one data element with
  // the message, then the user data. The message is escaped, so a lot travels as text inside its
  // element and a bare number passes unchanged.
  std::string Chamar(const std::string& elemento, const std::string& acao, const std::string& abre,
                     const std::string& fecha, const std::string& msg, const std::vector<std::string>& respostas) {
    msgOrig_ = msg;  // saved as the message, without the user data
    const auto& g = owner_.Configuracoes().Geral();
    // The user data is rebuilt at each call from the current settings. The CNPJ goes as digits,
    // and the access key is put in lower case before it is escaped, so capitals in the configured
    // key make no difference.
    const std::string usuario =
        "<codMunicipio xsi:type=\"xsd:string\">" + std::to_string(g.CodigoMunicipio()) + "</codMunicipio>" +
        "<cnpjPrestador xsi:type=\"xsd:string\">" + Digitos(g.Emitente.CNPJ) + "</cnpjPrestador>" +
        "<hashValidador xsi:type=\"xsd:string\">" + Escapar(rtl::LowerCase(g.Emitente.WSChaveAcesso)) + "</hashValidador>";
    const std::string corpo = "<urn:tm_lote_rps_service." + elemento +
                              " soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><" + abre + ">" +
                              Escapar(msg) + "</" + fecha + ">" + usuario + "</urn:tm_lote_rps_service." + elemento + ">";
    return Executar("urn:loterpswsdl#tm_lote_rps_service." + acao, corpo, respostas,
                    {"xmlns:urn=\"urn:loterpswsdl\"", "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""});
  }
};

// Ties the pieces together for each method: a Preparar step fills ArquivoEnvio, the web service
// wraps and sends it, and a Tratar step reads ArquivoRetorno. Sending builds a lot; the queries
// and the cancellation put just a number in ArquivoEnvio. The state kept here is teste_, which
// links PrepararEmitir to GerarMsgDadosEmitir.
class TRUDaNFSeProviderNFSeBrasil : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    // These two go together: the issuer is identified by the access key that Chamar sends, so the
    // key is demanded and the certificate is not.
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerChaveAcesso = true;
    g.ServicosDisponibilizados.ConsultarSituacao = false;
    g.ServicosDisponibilizados.TestarEnvio = true;
    ConfigMsgDados().Prefixo = "xs";
    SetXmlNameSpace(XmlNameSpaceDoAmbiente(""));
    ConfigMsgDados().ConsultarNFSe.DocElemento = "ConsultarNfsePorRpsEnvio";
    SetSchema("rps.xsd");
    // Validation must stay off while the queries and the cancellation send a bare number, which is
    // not an XML document that a schema could check.
    ConfigSchemas().Validar = false;
  }
  // The lot's Id is its number as it stands.
  std::string GerarIdLote(const std::string& numero) override {
    // The result starts with a space so that it can follow the other attributes of the tag
    // directly: identifier "Id" and number "15" give ' Id="15"'. With no identifier configured,
    // the lot has no such attribute.
    const auto& id = ConfigGeral().Identificador;
    return id.empty() ? "" : " " + id + "=\"" + EscaparTags(numero) + "\"";
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_NFSeBrasil>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override {
    auto r = std::make_unique<TNFSeR_NFSeBrasil>(*this);
    r->ManterRegistro = manterRegistro_;
    return r;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceNFSeBrasil>(Owner(), metodo, GetWebServiceURL(metodo));
  }

  // The test send builds the lot's RPS as the lot does; the synchronous lot and the
  // single RPS are not offered.
  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    // A test is prepared as an asynchronous lot, so the mode is swapped while the base works and
    // put back afterwards for the steps that follow. During the swap the mode no longer tells a
    // test from a real lot, hence the flag. It is set again at each call, so a test does not
    // affect the next send.
    teste_ = r.ModoEnvio == meTeste;
    if (teste_) r.ModoEnvio = meLoteAssincrono;
    TRUDaNFSeProviderABRASFv1::PrepararEmitir(r);
    if (teste_) r.ModoEnvio = meTeste;
  }
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    // A test message holds the RPS directly under the sending element, without the "LoteRps"
    // wrapper and its number, CNPJ and count.
    if (teste_) {
      r.ArquivoEnvio = "<" + p.Prefixo + p.TagEnvio + p.NameSpace + ">" + p.Xml + "</" + p.Prefixo + p.TagEnvio + ">";
      return;
    }
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    const std::string T = p.Prefixo2;
    // The values are inserted as they come, so each caller must pass text that is already fit for
    // XML: the lot number is escaped, the CNPJ reduced to digits, and the RPS list is markup that
    // must not be escaped.
    auto el = [&](const std::string& nome, const std::string& valor) {
      return "<" + T + nome + ">" + valor + "</" + T + nome + ">";
    };
    // The outer element and "LoteRps" are written without prefix, while the elements built by el
    // take Prefixo2. The count comes from the component's list of notes, so p.Xml has to hold one
    // RPS for each of them.
    r.ArquivoEnvio = "<" + p.TagEnvio + p.NameSpace + "><LoteRps codMunicipio=\"" +
                     std::to_string(Owner().Configuracoes().Geral().CodigoMunicipio()) + "\" versao=\"1\"" +
                     p.NameSpace2 + p.IdAttr + ">" + el("NumeroLote", EscaparTags(r.NumeroLote)) +
                     el("Cnpj", Digitos(e.CNPJ)) + GetInscMunic(e.InscMun, T) +
                     el("QuantidadeRps", std::to_string(Owner().NotasFiscais().Count())) + el("ListaRps", p.Xml) +
                     "</LoteRps></" + p.TagEnvio + ">";
  }
  // The status and the protocol; an answer without either error or protocol is no answer.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    if (rtl::Trim(r.ArquivoRetorno).empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    LerMensagensRetorno(doc.Raiz(), r, "erros", "erro");
    r.Situacao = xml::Texto(doc.Raiz(), "status");
    r.Protocolo = xml::Texto(doc.Raiz(), "protocolo");
    // A protocol without a single digit, such as "-", counts as none, so that the test below can
    // recognise an answer that brings nothing.
    if (Digitos(r.Protocolo).empty()) r.Protocolo.clear();
    // An answer with errors and no protocol is a valid refusal and keeps the service's own
    // messages. One with both keeps the protocol, but Sucesso is false.
    if (r.Erros.Count() == 0 && r.Protocolo.empty())
      return Erro(r, "X999", "Erro de Conexão: a resposta não traz o protocolo do lote.");
    r.Sucesso = r.Erros.Count() == 0;
  }

  // The queries and the cancellation send the bare number.
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    if (r.Protocolo.empty()) return Erro(r, "X101", "Número do Protocolo não informado.");
    // The number is the entire message; Chamar places it inside the "protocolo" element.
    r.ArquivoEnvio = r.Protocolo;
  }
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (r.NumeroRps.empty()) return Erro(r, "X102", "Número do RPS não informado.");
    r.ArquivoEnvio = r.NumeroRps;
  }
  void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    // The method is fixed here, whatever kind of query was asked for. Only the initial number is
    // sent, so the end of a range has no effect.
    r.Metodo = tmConsultarNFSe;
    if (r.InfConsultaNFSe.NumeroIniNFSe.empty()) return Erro(r, "X105", "Número Inicial da NFSe não informado");
    r.ArquivoEnvio = r.InfConsultaNFSe.NumeroIniNFSe;
  }
  // Left empty because the message is a bare number, with no XML element to sign.
  void AssinarConsultaNFSe(TNFSeConsultaNFSeResponse&) override {}
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    if (r.InfCancelamento.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    r.ArquivoEnvio = r.InfCancelamento.NumeroNFSe;
  }
  // Both queries share one reader; the flag says whether the answer belongs to a lot, which
  // decides an error code and whether the protocol is taken from the answer.
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override { LerNotasDaResposta(r, true); }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override { LerNotasDaResposta(r, false); }

  // The first message of each list is an error without code; the first of each "avisos"
  // an alert.
  void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r, const std::string& lista,
                           const std::string& mensagem) override {
    // Only the direct children of raiz are examined, so the caller must pass the element that
    // holds the lists: the document's root after a send, "RespostaLoteRps" in the queries.
    for (const xmlNode* c = raiz ? raiz->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      const auto nome = fiscal::NomeLocal(c);
      const bool erro = nome == lista, aviso = nome == "avisos";
      if (!erro && !aviso) continue;
      const std::string texto = xml::Texto(c, erro ? mensagem : "aviso");
      if (texto.empty()) continue;
      auto& item = (erro ? r.Erros : r.Alertas).New();
      item.Descricao = texto;
    }
  }

 private:
  // The note a returned NFS-e belongs to: the one of its number, else the RPS of its RPS
  // number that has no note yet (the layout names an RPS by its number alone); none: a new one.
  TNotaFiscal* NotaDe(const std::string& numero, const std::string& rps) {
    auto& notas = Owner().NotasFiscais();
    if (auto* n = notas.FindByNFSe(numero)) return n;
    auto* n = rps.empty() ? nullptr : notas.FindByRps(rps);
    // A match by RPS number is accepted while that note has no NFS-e number. If RPS 10 already has
    // note 500 and the answer brings note 501 for RPS 10, the existing note is left alone and null
    // is returned.
    return n && Digitos(n->NFSe.Numero).empty() ? n : nullptr;
  }
  // The notes of a lot or RPS query: RespostaLoteRps / notas / nota / xml / CompNfse, each
  // stored into its note (NotaDe).
  void LerNotasDaResposta(TNFSeWebserviceResponse& r, bool lote) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    // The status starts at "3", gives way to the one the service sends, if any, and becomes "4"
    // once a note has been stored, whatever came before.
    r.Situacao = "3";
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    // "RespostaLoteRps" may be the root itself or a child of it; both forms are accepted.
    const auto* resposta = fiscal::NomeLocal(doc.Raiz()) == "RespostaLoteRps" ? doc.Raiz()
                                                                              : xml::Filho(doc.Raiz(), "RespostaLoteRps");
    if (!resposta) return Erro(r, lote ? "X201" : "X202", "Resposta do lote não encontrada! (RespostaLoteRps)");
    // The service's messages are read before the notes are looked for, so they are already in the
    // response when a missing "notas" adds its own error and ends the method.
    LerMensagensRetorno(resposta, r, "erros", "erro");
    if (!xml::Texto(resposta, "status").empty()) r.Situacao = xml::Texto(resposta, "status");
    // In a lot query the protocol is the caller's input and is kept; in a query by RPS it is
    // learnt from the answer.
    if (!lote) r.Protocolo = xml::Texto(resposta, "protocolo");
    const auto* notas = xml::Filho(resposta, "notas");
    if (!notas) return Erro(r, "X202", "Lista de NFSe não encontrada! (ListaNfse)");
    if (!xml::Filho(notas, "nota")) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    for (const xmlNode* nota = notas->children; nota; nota = nota->next) {
      if (nota->type != XML_ELEMENT_NODE || fiscal::NomeLocal(nota) != "nota") continue;
      const auto* x = xml::Filho(nota, "xml");
      const auto* inf = xml::Filho(xml::Filho(xml::Filho(x, "CompNfse"), "Nfse"), "InfNfse");
      // A "nota" without the expected inner elements ends the method at once: the notes before it
      // remain stored, and the final assignment of Sucesso is not reached.
      if (!inf) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      // These response fields are overwritten on each turn, so after several notes they describe
      // the last one; the complete set is in the component's list of notes.
      r.NumeroNota = xml::Texto(inf, "Numero");
      r.CodigoVerificacao = xml::Texto(inf, "CodigoVerificacao");
      r.Data = Dia(inf, "DataEmissao");
      std::string id;
      if (fiscal::AtributoDe(inf, "Id", id)) r.idNota = rtl::Trim(id);
      auto* n = CarregarXmlNfse(NotaDe(r.NumeroNota, xml::Texto(inf, "NumeroRps")), fiscal::XmlDe(x));
      SalvarXmlNfse(*n);
      r.Situacao = "4";
    }
    r.Sucesso = r.Erros.Count() == 0;
  }

  // True while the send in progress is a test; written by PrepararEmitir and read by
  // GerarMsgDadosEmitir.
  bool teste_ = false;
};

}  // namespace

NFSE_PROVEDOR(NFSeBrasil) { return RegistrarProvider<TRUDaNFSeProviderNFSeBrasil>(proNFSeBrasil); }

}  // namespace nfse
