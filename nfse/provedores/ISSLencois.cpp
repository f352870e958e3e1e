// ISSLencois (a layout of its own): one note per call, the RPS a small "Nota" document
// escaped inside the SOAP 1.2 operation GerarNotaFiscal beside the company's municipal
// registration and web-service password; the cancellation a second "Nota" document through
// CancelarNotaFiscal. Nothing is signed and no client certificate is asked for. The
// service's namespace (a web address ending in "/") is the municipality's NameSpace
// setting; joined with the operation it is the SOAP action.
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
using fiscal::tcDe6;
using fiscal::tcInt;
using fiscal::tcStr;

// Issues and cancels service notes one at a time, in a document format that the inherited layouts
// do not cover. To issue, the writer builds a Nota, the provider sends it unwrapped, and the
// client escapes it into the operation's body. The answer comes back as markup, LerRetorno
// collects its errors and finds its Nota, and that node's XML goes through CarregarXmlNfse into a
// loaded note. A cancellation follows the same road, but its document is assembled by the provider
// from the request's fields. The parsed answer stays in a member of the provider, since the
// handlers work on pointers into it.
constexpr const char* kNsGeracao = "NotaFiscal-Geracao.xsd";
constexpr const char* kNsCancelamento = "NotaFiscal-Cancelamento.xsd";

// Writes the Nota of an RPS in a fixed sequence of elements, with nested groups opened and closed
// by name. What it writes under PASNF, Tomador and RecolhimentoFora is what LerXmlRps of the
// reader looks for, so a tag renamed here must be renamed there too.
class TNFSeW_ISSLencois : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  bool GerarXml() override {
    Configuracao();
    // Alerts and text of an earlier run are dropped before the new document is begun.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    // The identifier joins the digits of the number to the series as it stands: number 12 of
    // series A gives "12A".
    n.InfID.ID = Digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    // The opening group carries the namespace attribute within its name; the closing one at the
    // end names only "/Nota".
    Gerador.wGrupo("Nota xmlns=\"" + provider_.ConfigMsgDados().XmlRps.xmlns + "\"");
    Gerador.wCampo(tcStr, "#", "Versao", 1, 3, 1, std::string("1.1"));
    Gerador.wCampo(tcStr, "#", "InscricaoMunicipal", 1, 5, 1, n.Prestador.IdentificacaoPrestador.InscricaoMunicipal);
    GerarPASNF();
    GerarTomador();
    Gerador.wCampo(tcStr, "#", "CidadeExecucao", 1, 7, 0, n.Servico.CodigoMunicipio);
    Gerador.wCampo(tcStr, "#", "Descricao", 1, 1000, 1, n.Servico.Discriminacao);
    Valor("ValorTotal", v.ValorServicos);
    Valor("ValorDeducao", v.ValorDeducoes);
    wValor(tcDe6, "#", "Aliquota", 1, 7, 1, v.Aliquota);
    Valor("ValorPIS", v.ValorPis);
    Valor("ValorCOFINS", v.ValorCofins);
    Valor("RetencaoIRRF", v.ValorIr);
    Valor("RetencaoINSS", v.ValorInss);
    Valor("RetencaoPIS", v.ValorPis);
    Valor("RetencaoCOFINS", v.ValorCofins);
    Valor("RetencaoCSLL", v.ValorCsll);
    Gerador.wCampo(tcInt, "#", "EnviarEmail", 1, 1, 1, std::string("1"));
    Gerador.wCampo(tcInt, "#", "TributacaoISS", 1, 1, 1, std::string("0"));
    // Zero stands for no municipality of incidence, and the group is then left out. LerXmlRps
    // accepts its absence and keeps the responsibility for the tax as it was.
    if (n.Servico.MunicipioIncidencia > 0) GerarRecolhimentoFora();
    Gerador.wGrupo("/Nota");
    return true;
  }

 private:
  void Valor(std::string_view tag, Decimal v) { wValor(tcDe2, "#", tag, 1, 15, 1, v); }
  // The RPS: its number (the note has none yet) and its issue date.
  void GerarPASNF() {
    Gerador.wGrupo("PASNF");
    Gerador.wCampo(tcStr, "#1", "Numero", 1, 5, 1, NFSe->IdentificacaoRps.Numero);
    // Ten characters hold the date alone, so the time of issue does not survive a round trip
    // through this document.
    Gerador.wCampo(tcDat, "#1", "Data", 10, 10, 1, NFSe->DataEmissao);
    Gerador.wGrupo("/PASNF");
  }
  void GerarTomador() {
    const auto& t = NFSe->Tomador;
    Gerador.wGrupo("Tomador");
    // The Tomador group is written even when the customer is unknown; its content appears once at
    // least one of these five fields is filled.
    if (!t.IdentificacaoTomador.CpfCnpj.empty() || !t.RazaoSocial.empty() || !t.Endereco.Endereco.empty() ||
        !t.Contato.Telefone.empty() || !t.Contato.Email.empty()) {
      // "EX" is the state used for addresses abroad, whose holders have no CPF or CNPJ to give.
      if (t.Endereco.UF != "EX")
        Gerador.wCampo(tcStr, "#1", "CPF_CNPJ", 11, 14, 1, Digitos(t.IdentificacaoTomador.CpfCnpj));
      Gerador.wCampo(tcStr, "#1", "Nome", 1, 50, 0, t.RazaoSocial);
      GerarEndereco();
      Gerador.wCampo(tcStr, "#1", "Email", 1, 50, 1, t.Contato.Email);
      const bool cnpj = Digitos(NFSe->Prestador.IdentificacaoPrestador.CpfCnpj).size() > 11;
      Gerador.wCampo(tcStr, "#1", "Particular", 1, 1, 1, std::string(cnpj ? "0" : "1"));
    }
    Gerador.wGrupo("/Tomador");
  }
  void GerarEndereco() {
    const auto& e = NFSe->Tomador.Endereco;
    Gerador.wGrupo("Endereco");
    Gerador.wCampo(tcStr, "#1", "Logradouro", 1, 55, 1, e.Endereco);
    Gerador.wCampo(tcStr, "#1", "Numero", 1, 15, 1, e.Numero);
    Gerador.wCampo(tcStr, "#1", "Complemento", 1, 25, 1, e.Complemento);
    Gerador.wCampo(tcStr, "#1", "Bairro", 1, 75, 1, e.Bairro);
    Gerador.wCampo(tcStr, "#1", "Municipio", 7, 7, 1, Digitos(e.CodigoMunicipio));
    Gerador.wGrupo("/Endereco");
  }
  void GerarRecolhimentoFora() {
    Gerador.wGrupo("RecolhimentoFora");
    wValor(tcDe6, "#1", "Aliquota", 1, 8, 1, NFSe->Servico.Valores.Aliquota);
    // "1" puts the payment on the customer and "0" on the provider; LerXmlRps turns the same two
    // values back into ResponsavelRetencao.
    Gerador.wCampo(tcInt, "#1", "Obrigacao", 1, 1, 1,
                   std::string(NFSe->Servico.ResponsavelRetencao == rtTomador ? "1" : "0"));
    Gerador.wGrupo("/RecolhimentoFora");
  }
};

// Reads both documents that can be loaded as a note: the RPS written by the class above and the
// note returned by the service. They share the root's name but little else, so each has a method
// of its own, chosen by LerXml. Both fill the note that NFSe points to, which may already hold
// data.
class TNFSeR_ISSLencois : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override {
    Configuracao();
    // Blank text is refused with an exception before the parser sees it, and callers must expect
    // that instead of a false result.
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    // The two kinds are told apart by the text alone: an RPS names its group PASNF, while a
    // returned note has PAS, which this search does not match.
    tpXML = Arquivo.find("PASNF") != std::string::npos ? txmlRPS : txmlNFSe;
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    if (tpXML == txmlRPS)
      LerXmlRps(raiz);
    else
      LerXmlNfse(raiz);
    return true;
  }

 private:
  // Resolves the city's name from its code and fills the state only when none was read. An empty
  // code becomes 0 in atoi, and the name is overwritten with whatever the lookup gives for it.
  void LerMunicipio(TEndereco& e) {
    std::string uf;
    e.xMunicipio = ObterNomeMunicipio(std::atoi(e.CodigoMunicipio.c_str()), uf);
    if (e.UF.empty()) e.UF = uf;
  }

  void LerXmlRps(const _xmlNode* raiz) {
    auto& n = *NFSe;
    n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(raiz, "InscricaoMunicipal");
    if (const auto* pas = xml::Filho(raiz, "PASNF")) {
      n.IdentificacaoRps.Numero = xml::Texto(pas, "Numero");
      n.DataEmissao = xml::DataHora(pas, "Data");
    }
    if (const auto* t = xml::Filho(raiz, "Tomador")) {
      n.Tomador.IdentificacaoTomador.CpfCnpj = xml::Texto(t, "CPF_CNPJ");
      n.Tomador.RazaoSocial = xml::Texto(t, "Nome");
      if (const auto* e = xml::Filho(t, "Endereco")) {
        auto& en = n.Tomador.Endereco;
        en.Endereco = xml::Texto(e, "Logradouro");
        en.Numero = xml::Texto(e, "Numero");
        en.Complemento = xml::Texto(e, "Complemento");
        en.Bairro = xml::Texto(e, "Bairro");
        en.CodigoMunicipio = xml::Texto(e, "Municipio");
        // The RPS address has just the municipality's code, with neither name nor state, so both
        // have to come from the lookup.
        LerMunicipio(en);
      }
      n.Tomador.Contato.Email = xml::Texto(t, "Email");
    }
    n.Servico.CodigoMunicipio = xml::Texto(raiz, "CidadeExecucao");
    n.Servico.Descricao = xml::Texto(raiz, "Descricao");
    auto& v = n.Servico.Valores;
    v.ValorServicos = xml::Valor(raiz, "ValorTotal");
    v.ValorDeducoes = xml::Valor(raiz, "ValorDeducao");
    v.Aliquota = xml::Valor(raiz, "Aliquota");
    v.ValorPis = xml::Valor(raiz, "ValorPIS");
    v.ValorCofins = xml::Valor(raiz, "ValorCOFINS");
    v.ValorIr = xml::Valor(raiz, "RetencaoIRRF");
    v.ValorInss = xml::Valor(raiz, "RetencaoINSS");
    v.ValorPis = xml::Valor(raiz, "RetencaoPIS");
    v.ValorCofins = xml::Valor(raiz, "RetencaoCOFINS");
    v.ValorCsll = xml::Valor(raiz, "RetencaoCSLL");
    if (const auto* f = xml::Filho(raiz, "RecolhimentoFora")) {
      // Any value other than "1", an empty one included, leaves the provider responsible.
      n.Servico.ResponsavelRetencao = xml::Texto(f, "Obrigacao") == "1" ? rtTomador : rtPrestador;
      // Read after the root's Aliquota, so the rate of this group prevails when the group is
      // present.
      v.Aliquota = xml::Valor(f, "Aliquota");
    }
  }

  void LerXmlNfse(const _xmlNode* raiz) {
    auto& n = *NFSe;
    // Only "0" means cancelled; any other text, or none, reads as a normal note, and both status
    // fields are derived from this one test.
    const bool cancelada = xml::Texto(raiz, "Situacao") == "0";
    n.SituacaoNfse = cancelada ? snCancelado : snNormal;
    n.StatusRps = cancelada ? srCancelado : srNormal;
    n.Numero = xml::Texto(raiz, "Numero");
    n.DataEmissao = n.Competencia = xml::DataHora(raiz, "EmissaoData");
    n.CodigoVerificacao = xml::Texto(raiz, "CodigoValidacao");
    // The fields cleared from here to the replaced RPS are not taken from the answer. Resetting
    // them keeps values of the note loaded earlier from passing for returned ones.
    n.NfseSubstituida.clear();
    n.RegimeEspecialTributacao = retNenhum;
    n.RpsSubstituido.Numero.clear();
    n.RpsSubstituido.Serie.clear();
    n.RpsSubstituido.Tipo = trRPS;
    if (const auto* p = xml::Filho(raiz, "Prestador")) {
      auto& pr = n.Prestador;
      pr.IdentificacaoPrestador.CpfCnpj = xml::Texto(p, "Inscricao");
      pr.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(p, "InscricaoMunicipal");
      pr.RazaoSocial = xml::Texto(p, "RazaoSocial");
      pr.NomeFantasia = xml::Texto(p, "NomeFantasia");
      // Only "0" means outside the regime: an empty SuperSimples is read as opting for it.
      n.OptanteSimplesNacional = xml::Texto(p, "SuperSimples") == "0" ? snNao : snSim;
      if (const auto* e = xml::Filho(p, "Endereco")) {
        LerEnderecoNfse(e, pr.Endereco);
        // The answer's address brings no country, so the code and the name are fixed here and must
        // stay a matching pair.
        pr.Endereco.CodigoPais = 1058;
        pr.Endereco.xPais = "BRASIL";
        n.OrgaoGerador.CodigoMunicipio = pr.Endereco.CodigoMunicipio;
        n.OrgaoGerador.Uf = pr.Endereco.UF;
      }
      if (const auto* a = xml::Filho(p, "Atividade")) {
        n.Servico.ItemListaServico = xml::Texto(a, "Codigo");
        n.Servico.xItemListaServico = xml::Texto(a, "Descricao");
        n.Servico.CodigoMunicipio = xml::Texto(a, "CidadeExecucao");
      }
    }
    // Has to follow the reading of Prestador, whose address supplies the code. Without a code atoi
    // gives 0, the same value that GerarXml takes as no municipality.
    n.Servico.MunicipioIncidencia = std::atoi(n.Prestador.Endereco.CodigoMunicipio.c_str());
    if (const auto* pas = xml::Filho(raiz, "PAS")) {
      n.IdentificacaoRps.Tipo = trRPS;
      n.IdentificacaoRps.Serie.clear();
      n.IdentificacaoRps.Numero = xml::Texto(pas, "Numero");
      n.DataEmissaoRps = xml::DataHora(pas, "DataGeracao");
      n.dhRecebimento = xml::DataHora(pas, "DataProcessamento");
    }
    n.Servico.Discriminacao = ComQuebrasDeLinha(xml::Texto(raiz, "Descricao"));
    if (const auto* t = xml::Filho(raiz, "Tomador")) {
      auto& tm = n.Tomador;
      tm.IdentificacaoTomador.CpfCnpj = xml::Texto(t, "Inscricao");
      tm.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(t, "InscricaoMunicipal");
      tm.RazaoSocial = xml::Texto(t, "Nome");
      tm.Contato.Email = xml::Texto(t, "Email");
      tm.Contato.Telefone.clear();
      tm.Endereco.TipoLogradouro.clear();
      if (const auto* e = xml::Filho(t, "Endereco")) {
        LerEnderecoNfse(e, tm.Endereco);
        const std::string mun = rtl::Trim(tm.Endereco.CodigoMunicipio);
        // TipoPessoa sits inside the address. Anything but "1" is a natural person; a company is
        // from outside only when its city code is filled and differs from the provider's, so with
        // no code it counts as local. Prestador must therefore have been read before.
        tm.IdentificacaoTomador.Tipo = xml::Texto(e, "TipoPessoa") != "1"      ? tpPF
                                       : !mun.empty() && mun != n.Prestador.Endereco.CodigoMunicipio ? tpPJforaMunicipio
                                                                                                     : tpPJdoMunicipio;
      }
    }
    auto& v = n.Servico.Valores;
    v.BaseCalculo = xml::Valor(raiz, "BaseDeCalculo");
    v.ValorIss = xml::Valor(raiz, "ValorISS");
    v.ValorServicos = xml::Valor(raiz, "ValorTotal");
    v.ValorDeducoes = xml::Valor(raiz, "ValorDeducao");
    v.Aliquota = xml::Valor(raiz, "Aliquota");
    v.ValorPis = xml::Valor(raiz, "ValorPIS");
    v.ValorCofins = xml::Valor(raiz, "ValorCOFINS");
    // The retention amounts: a tax is retained when its amount is above zero.
    auto retido = [&](std::string_view tag) { return xml::Valor(raiz, tag) > Decimal() ? snSim : snNao; };
    v.RetidoIr = retido("RetencaoIRRF");
    v.RetidoInss = retido("RetencaoINSS");
    v.RetidoPis = retido("RetencaoPIS");
    v.RetidoCofins = retido("RetencaoCOFINS");
    v.RetidoCsll = retido("RetencaoCSLL");
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorLiquidoNfse = v.ValorServicos - v.RetencoesFederais - v.OutrasRetencoes - v.ValorIssRetido -
                         v.DescontoIncondicionado - v.DescontoCondicionado;
    // Only the discounts lower this total: 1000.00 of services with 50.00 of discounts gives
    // 950.00, whatever taxes were withheld.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    if (const auto* c = xml::Filho(raiz, "Cancelamento")) {
      n.NfseCancelamento.DataHora = xml::DataHora(c, "DataCancelamento");
      // The date is the proof of the cancellation: a Cancelamento group without a readable one
      // leaves Sucesso false.
      n.NfseCancelamento.Sucesso = !n.NfseCancelamento.DataHora.isNull();
      n.NfseCancelamento.Pedido.CodigoCancelamento = xml::Texto(c, "MotivoCodigo");
    }
    if (const auto* inf = xml::Filho(raiz, "Informacoes")) {
      std::string t;
      for (const xmlNode* i = inf->children; i; i = i->next)
        if (i->type == XML_ELEMENT_NODE && fiscal::NomeLocal(i) == "Informacao") t += "\r\n" + fiscal::TextoDe(i);
      // Every piece was added with a line break before it, so the trim removes the first one: "A"
      // and "B" become "A", a break and "B".
      n.InformacoesComplementares = ComQuebrasDeLinha(rtl::Trim(t));
    }
    // Note 15 gets the name "15-nfse.xml"; the number must have been read by now.
    n.NomeArq = n.Numero + "-nfse.xml";
    LerCampoLink();
  }

  // Shared by the provider's and the customer's addresses. The service sends the city's name and
  // state beside the code, so no lookup is made, and every field listed is overwritten.
  static void LerEnderecoNfse(const _xmlNode* e, TEndereco& en) {
    en.CodigoMunicipio = xml::Texto(e, "CidadeIBGE");
    en.Endereco = xml::Texto(e, "Logradouro");
    en.Numero = xml::Texto(e, "Numero");
    en.Complemento = xml::Texto(e, "Complemento");
    en.Bairro = xml::Texto(e, "Bairro");
    en.xMunicipio = xml::Texto(e, "Cidade");
    en.UF = xml::Texto(e, "Estado");
    en.CEP = xml::Texto(e, "Cep");
  }

};

// Each operation's element with the company's registration, its password and the document
// escaped; the answer's result taken in as markup.
class TRUDaNFSeXWebserviceISSLencois : public TRUDaNFSeXWebserviceSoap12 {
 public:
  // The namespace is kept beside the inherited settings because Chamar needs it twice, for the
  // action and for the prefix declaration.
  TRUDaNFSeXWebserviceISSLencois(TRUDaNFSeX& o, TMetodo m, std::string url, std::string ns)
      : TRUDaNFSeXWebserviceSoap12(o, m, std::move(url), "POST", "application/soap+xml"), ns_(std::move(ns)) {}
  // The header argument is ignored. The two operations differ in the element that holds the
  // registration, "inscricaoMunicipal" here and "inscricao" in Cancelar, which is why Chamar
  // receives its name.
  std::string GerarNFSe(const std::string&, const std::string& msg) override {
    return Chamar("GerarNotaFiscal", "inscricaoMunicipal", msg);
  }
  std::string Cancelar(const std::string&, const std::string& msg) override {
    return Chamar("CancelarNotaFiscal", "inscricao", msg);
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    // The escaped result must become markup before the spaces between tags and the breaks can be
    // cleaned, as until then it has no tags. The default namespace goes last, from text already in
    // its final shape.
    const std::string t = LimparQuebras(
        TirarEspacosEntreTags(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap12::TratarXmlRetornado(xml))));
    return TirarNamespacePadrao(t, kNsGeracao);
  }

 private:
  // Builds the body of either operation. The document is escaped whole, so that it travels as the
  // text of one element and not as part of the envelope; registration and password are escaped
  // too, since a "<" or "&" in them would break the XML.
  std::string Chamar(const std::string& operacao, const std::string& inscricao, const std::string& msg) {
    const auto& e = owner_.Configuracoes().Geral().Emitente;
    const std::string corpo = "<apl2:" + operacao + "><apl2:" + inscricao + ">" + EscaparTags(rtl::Trim(e.InscMun)) +
                              "</apl2:" + inscricao + "><apl2:validacao>" + EscaparTags(e.WSSenha) +
                              "</apl2:validacao><apl2:xml>" + Escapar(msg) + "</apl2:xml></apl2:" + operacao + ">";
    // For GerarNotaFiscal the answer is sought in GerarNotaFiscalResult. No separator is put
    // between namespace and operation.
    return Executar(ns_ + operacao, corpo, {operacao + "Result"}, {"xmlns:apl2=\"" + ns_ + "\""});
  }
  std::string ns_;
};

// Drives the two operations offered, issue and cancellation. The Tratar methods depend on
// LerRetorno having run first, because it stores the document, the errors and the link that they
// use.
class TRUDaNFSeProviderISSLencois : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador.clear();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meUnitario;
    g.ConsultaNFSe = false;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerLogin = true;
    g.ServicosDisponibilizados.EnviarUnitario = g.ServicosDisponibilizados.CancelarNfse = true;
    SetXmlNameSpace(kNsGeracao);
    auto& m = ConfigMsgDados();
    m.LoteRps.InfElemento = "InfDeclaracaoPrestacaoServico";
    m.LoteRps.DocElemento = "Rps";
    // The cancellation has a namespace of its own, the same constant that PrepararCancelaNFSe
    // writes into its Nota.
    m.CancelarNFSe.xmlns = kNsCancelamento;
    // The service publishes no schema of its documents: nothing to validate them by.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSLencois>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_ISSLencois>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceISSLencois>(Owner(), metodo, GetWebServiceURL(metodo),
                                                            NameSpaceDoAmbiente());
  }

  // The RPS document is already the complete message, so it is neither retagged here nor wrapped
  // in a lot by GerarMsgDadosEmitir below.
  std::string AjustarTagRps(const std::string& xml) override { return xml; }
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override { r.ArquivoEnvio = p.Xml; }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto* nota = LerRetorno(r);
    if (!nota) return;
    // A Nota without a number is not an issued note, and nothing is loaded from it.
    if (xml::Texto(nota, "Numero").empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    // The note goes into the note of its RPS number, else into the one RPS sent.
    auto& notas = Owner().NotasFiscais();
    const std::string rps = xml::Texto(xml::Filho(nota, "PAS"), "Numero");
    TNotaFiscal* alvo = rps.empty() ? nullptr : notas.FindByRps(rps);
    // With a single note loaded there is no doubt about the target, even if the returned RPS
    // number is missing or matches nothing.
    if (!alvo && notas.Count() == 1) alvo = &notas.Items(0);
    // With several notes and no match the pointer passed is null. What follows must use the note
    // handed back, not the one sought.
    alvo = CarregarXmlNfse(alvo, fiscal::XmlDe(nota));
    const auto& n = alvo->NFSe;
    r.CodigoVerificacao = n.CodigoVerificacao;
    r.NumeroNota = n.Numero;
    r.NumeroLote = n.NumeroLote;
    r.Data = n.DataEmissao;
    r.DataCanc = n.NfseCancelamento.DataHora;
    r.NumeroRps = n.IdentificacaoRps.Numero;
    // The address stands in Retorno, outside the Nota that was just loaded, so it has to be copied
    // by hand before the note is saved.
    alvo->NFSe.Link = r.Link;
    SalvarXmlNfse(*alvo);
    r.Sucesso = r.Erros.Count() == 0;
  }

  // Checks the fields one by one and stops at the first one absent, leaving the message unbuilt,
  // so a request lacking several reports a single error. A numeric RPS of 0 counts as absent.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.NumeroRps == 0) return Erro(r, "X102", "Número do RPS não informado. - PAS");
    if (i.DataEmissaoNFSe.isNull()) return Erro(r, "X122", "Data Emissão da NFSe não informada.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    if (i.CodCancelamento.empty()) return Erro(r, "X109", "Código de Cancelamento não informado.");
    if (i.CodVerificacao.empty()) return Erro(r, "X117", "Código de Verificação/Validação não informado.");
    // Every value goes through this helper, which escapes it; a reason such as "A & B" would
    // otherwise make the document malformed.
    auto el = [](const std::string& nome, const std::string& valor) {
      return "<" + nome + ">" + EscaparTags(valor) + "</" + nome + ">";
    };
    // The registration comes from the configured company and not from the note. The RPS date is
    // written in ISO form, year first, without the time.
    r.ArquivoEnvio = std::string("<Nota xmlns=\"") + kNsCancelamento + "\">" + el("Versao", "1.1") +
                     el("InscricaoMunicipal", rtl::Trim(Owner().Configuracoes().Geral().Emitente.InscMun)) + "<PASNF>" +
                     el("Numero", std::to_string(i.NumeroRps)) + el("Data", rtl::toIsoText(i.DataEmissaoNFSe.date)) +
                     "</PASNF>" + el("NotaNumero", i.NumeroNFSe) + el("CodigoValidacao", i.CodVerificacao) +
                     el("DescricaoCancelamento", i.MotCancelamento) + el("CodigoCancelamento", i.CodCancelamento) +
                     "</Nota>";
  }

  // The cancellation is confirmed by the note's Cancelamento; its PAS gives the dates.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    // Errors do not stop this reading, unlike an issue, so the note's number and code are still
    // reported beside them.
    const auto* nota = LerRetorno(r, false);
    if (!nota) return;
    r.CodigoVerificacao = xml::Texto(nota, "CodigoValidacao");
    r.NumeroNota = r.RetCancelamento.NumeroNota = xml::Texto(nota, "Numero");
    // The note is loaded before its Cancelamento is looked for, so an answer that lacks the
    // confirmation gives X209 with the note already handed over.
    CarregarXmlNfse(Owner().NotasFiscais().FindByNFSe(r.NumeroNota), fiscal::XmlDe(nota));
    const auto* canc = xml::Filho(nota, "Cancelamento");
    if (!canc) return Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
    if (const auto* pas = xml::Filho(canc, "PAS")) {
      r.Data = r.DataCanc = xml::DataHora(pas, "DataGeracao");
      r.RetCancelamento.DataHora = xml::DataHora(pas, "DataProcessamento");
    }
    r.RetCancelamento.Situacao = "Nota Cancelada";
    r.RetCancelamento.Sucesso = r.RetCancelamento.MsgCanc = "NFS-e Cancelada com Sucesso";
    // An error listed beside the confirmation still denies the success.
    r.Sucesso = r.Erros.Count() == 0;
  }

 private:
  // The answer's errors, its link and its note (null, with the error, when it has none).
  // An issue whose answer has errors reads no further.
  const _xmlNode* LerRetorno(TNFSeWebserviceResponse& r, bool pararComErros = true) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    // The new document replaces the one before it. The node returned points into it, so it is
    // valid only until the next LerRetorno or the end of the provider, and must not be freed by
    // the caller.
    doc_ = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    const auto* raiz = doc_->Raiz();
    LerMensagensErro(raiz, r);
    if (pararComErros && r.Erros.Count() > 0) return nullptr;
    const auto* retorno = xml::Filho(raiz, "Retorno");
    if (!retorno) {
      // The generic error is added only if the service gave none, so that its own explanation is
      // not buried under a second one.
      if (r.Erros.Count() == 0) Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    r.Link = xml::Texto(retorno, "url");
    const auto* nota = xml::Filho(retorno, "Nota");
    if (!nota && r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    return nota;
  }

  // Each Erro of the answer's Erros (or of its root) is an error; its whole text when it
  // has no Descricao.
  static void LerMensagensErro(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
    const auto* lista = xml::Filho(raiz, "Erros");
    // Without an Erros group the root's own children are searched; a null root simply gives no
    // messages.
    if (!lista) lista = raiz;
    for (const xmlNode* m = lista ? lista->children : nullptr; m; m = m->next) {
      if (m->type != XML_ELEMENT_NODE || fiscal::NomeLocal(m) != "Erro") continue;
      std::string descricao = xml::Texto(m, "Descricao");
      if (descricao.empty()) descricao = rtl::Trim(fiscal::TextoDe(m));
      r.Erro(xml::Texto(m, "Codigo"), descricao, xml::Texto(m, "AvisoTecnico"));
    }
  }

  std::unique_ptr<fiscal::TDocumentoXml> doc_;
};

}  // namespace

NFSE_PROVEDOR(ISSLencois) { return RegistrarProvider<TRUDaNFSeProviderISSLencois>(proISSLencois); }

}  // namespace nfse
