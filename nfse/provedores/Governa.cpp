// Governa (layouts 1.00 and 1.01): a SOAP 1.1 service that takes each whole message escaped
// in one parameter, "tem:pArquivoXML". A lot of "tcRps" whose answer carries the notes'
// numbers at once, the query of one RPS and the cancellation; nothing signed, the issuer
// known by its municipal registration, the file version of the municipality's Params and
// its access key.
#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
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

using fiscal::tcDe2;
using fiscal::tcInt;
using fiscal::tcStr;

// The collection forms and their codes (the regimes have theirs in RegRecToStr).
constexpr std::pair<TFrmRec, const char*> kFormas[] = {
    {frmNormal, "00"},        {frmRetidoNaFonte, "01"},        {frmSimplesNacional, "03"}, {frmFixoAnual, "04"},
    {frmSemRecolhimento, "05"}, {frmDevidoOutroMunicipio, "06"}, {frmFixoMensal, "07"}};

// A linear search of kFormas. A form outside the table, such as frmNenhum, gives an empty string,
// so the caller writes tsFrmRec without a code.
std::string CodigoDaForma(TFrmRec f) {
  for (const auto& [forma, codigo] : kFormas)
    if (forma == f) return codigo;
  return "";
}
// The reverse search trims the text but then compares it exactly: " 01 " gives frmRetidoNaFonte,
// while "1" matches nothing and gives frmNenhum.
TFrmRec FormaDoCodigo(const std::string& s) {
  for (const auto& [forma, codigo] : kFormas)
    if (rtl::Trim(s) == codigo) return forma;
  return frmNenhum;
}


// ---- writer -------------------------------------------------------------------------------

class TNFSeW_Governa : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;

  // Writes the fields in the fixed order of the layout, so a new field has to go in at its place.
  // The result is true even when alerts were raised; callers find those in ListaDeAlertas.
  bool GerarXml() override {
    Configuracao();
    // Amounts go out with a decimal comma, which Valor in the reader turns back into a point.
    Gerador.Opcoes.DecimalChar = ',';
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Alerts and text of an earlier run are dropped, so that the same writer can be used again
    // without appending to its old document.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    const auto& n = *NFSe;
    const auto& s = n.Servico;
    const auto& v = s.Valores;
    const auto& t = n.Tomador;
    // Whether the regime has a code decides two later branches: regime and dates here, place of
    // service further down.
    const bool comRegime = !RegRecToStr(n.RegRec).empty();
    Gerador.wGrupo("tcRps");
    Gerador.wGrupo("tcInfRps");
    Str("tsNumRps", 1, 10, n.IdentificacaoRps.Numero, "Numero do RPS");
    Str("tsCodVer", 1, 10, n.CodigoVerificacao);
    Str("tsVrsImp", 1, 1, provider_.ConfigGeral().Params.ValorParametro("VersaoImpressao"));
    Str("tsNumDocTmd", 11, 14, t.IdentificacaoTomador.CpfCnpj);
    Str("tsInsEstTmd", 1, 20, t.IdentificacaoTomador.InscricaoEstadual);
    Str("tsTlfTmd", 1, 11, t.Contato.Telefone);
    Str("tsInsMunTmd", 1, 20, t.IdentificacaoTomador.InscricaoMunicipal);
    Str("tsNomTmd", 5, 100, t.RazaoSocial);
    Str("tsDesEndTmd", 5, 100, t.Endereco.Endereco);
    Str("tsNomBaiTmd", 1, 60, t.Endereco.Bairro);
    Str("tsNomCidTmd", 1, 60, t.Endereco.xMunicipio);
    Str("tsCodEstTmd", 2, 2, t.Endereco.UF);
    Str("tsCEPTmd", 8, 8, t.Endereco.CEP);
    Str("tsEmlTmd", 1, 50, t.Contato.Email);
    Str("tsCodAti", 4, 10, s.CodigoTributacaoMunicipio);
    Val("tsPerAlq", 15, v.Aliquota);
    if (comRegime) {
      Str("tsRegRec", 1, 2, RegRecToStr(n.RegRec));
      Str("tsFrmRec", 1, 2, CodigoDaForma(n.FrmRec));
      // A null date becomes an empty field, so no made-up date is formatted. The competence is
      // split into month and year, for example "03" and "2024".
      const std::string mes = n.Competencia.isNull() ? "" : rtl::FormatDateTime("mm", n.Competencia);
      const std::string ano = n.Competencia.isNull() ? "" : rtl::FormatDateTime("yyyy", n.Competencia);
      const std::string data = n.DataEmissao.isNull() ? "" : rtl::FormatDateTime("yyyymmdd", n.DataEmissao);
      // The two layouts differ in both names and order. Layout 1.01 has month, year, then emission
      // date, with names ending in Cmp; layout 1.00 has emission date, year, then month, with
      // names ending in Cpt. Another version writes none of the three.
      if (VersaoNFSe == ve101) {
        Str("tsMesCmp", 1, 4, mes);
        Str("tsAnoCmp", 1, 4, ano);
        Str("tsDatEmsRps", 8, 8, data);
      } else if (VersaoNFSe == ve100) {
        Str("tsDatEmsRps", 8, 8, data);
        Str("tsAnoCpt", 1, 4, ano);
        Str("tsMesCpt", 1, 4, mes);
      }
    } else {
      // Without a regime code the dates are left out, and the note's own TipoRecolhimento is sent
      // beside a fixed code.
      Str("tsFrmTrb", 1, 2, "11");
      Str("tsTipRec", 1, 1, n.TipoRecolhimento);
    }
    Val("tsVlrRep", 16, v.ValorRepasse);
    Val("tsVlrDed", 16, v.ValorDeducoes);
    Val("tsVlrDsc", 16, v.DescontoCondicionado);
    Val("tsVlrPIS", 16, v.ValorPis);
    Val("tsVlrCOFINS", 16, v.ValorCofins);
    Val("tsVlrINSS", 16, v.ValorInss);
    Val("tsVlrIR", 16, v.ValorIr);
    Val("tsVlrCSLL", 16, v.ValorCsll);
    Val("tsVlrOtrRtn", 16, v.valorOutrasRetencoes);
    if (comRegime) {
      // The place of service falls back to the taker's address, state and municipality separately,
      // so one may come from the service and the other from the taker.
      Str("tsEstServ", 2, 2, s.UFPrestacao.empty() ? t.Endereco.UF : s.UFPrestacao);
      Str("tsMunSvc", 1, 7, s.CodigoMunicipio.empty() ? t.Endereco.CodigoMunicipio : s.CodigoMunicipio);
      Str("tsDesOtrRtn", 1, 1000, v.DescricaoOutrasRetencoes);
    }
    Str("tsObs", 1, 1000, n.OutrasInformacoes);
    Gerador.wGrupo("tcItensRps");
    for (std::size_t i = 0; i < s.ItemServico.Count(); ++i) {
      Gerador.wGrupo("tcItemRps");
      // The sequence starts at 1, while the index starts at 0.
      Gerador.wCampo(tcInt, "#1", "tsSeqItem", 1, 2, 1, std::to_string(i + 1));
      Str("tsDesSvc", 1, 100, s.ItemServico[i].Descricao);
      Val("tsVlrUnt", 16, s.ItemServico[i].ValorUnitario);
      Gerador.wGrupo("/tcItemRps");
    }
    // This only raises an alert: with 21 items all 21 have already been written, and the caller
    // must decide whether to send the document.
    if (s.ItemServico.Count() > 20)
      Gerador.wAlerta("#54", "tcItemRps", "", "Número de ocorrências maior que o máximo permitido - Máximo 20");
    Gerador.wGrupo("/tcItensRps");
    Gerador.wGrupo("/tcInfRps");
    Gerador.wGrupo("/tcRps");
    return true;
  }

 private:
  // Fixes the arguments the text fields share, so that a call gives just the tag, its limits and
  // the value.
  void Str(const char* tag, int min, int max, const std::string& valor, const char* descricao = "") {
    Gerador.wCampo(tcStr, "#1", tag, min, max, 1, valor, descricao);
  }
  void Val(const char* tag, int max, Decimal valor) { wValor(tcDe2, "#1", tag, 1, max, 1, valor); }
};

// ---- reader -------------------------------------------------------------------------------

class TNFSeR_Governa : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;

  bool LerXml() override {
    // The document must outlive both readers below, since the root is a pointer into its tree.
    const auto doc = AbrirArquivo();
    const auto* raiz = doc.Raiz();
    // The kind is decided by a plain text search over the whole input: "tcRps" anywhere makes it
    // an RPS, anything else is read as an issued note.
    tpXML = Arquivo.find("tcRps") != std::string::npos ? txmlRPS : txmlNFSe;
    *NFSe = TNFSe();
    return tpXML == txmlRPS ? LerXmlRps(raiz) : LerXmlNfse(raiz);
  }

 private:
  // Reads back the tags that TNFSeW_Governa writes. When tcInfRps is not found the result is still
  // true and the note stays as LerXml reset it.
  bool LerXmlRps(const _xmlNode* no) {
    const auto* rps = xml::Filho(no, "tcRps");
    // The group is looked for inside a tcRps child if there is one, else directly below the given
    // node, so a bare tcRps root works as well as a wrapper around it.
    const auto* i = xml::Filho(rps ? rps : no, "tcInfRps");
    if (!i && fiscal::NomeLocal(no) == "tcRps") i = xml::Filho(no, "tcInfRps");
    if (!i) return true;
    auto& n = *NFSe;
    auto& s = n.Servico;
    auto& v = s.Valores;
    auto& t = n.Tomador;
    n.IdentificacaoRps.Numero = xml::Texto(i, "tsNumRps");
    n.CodigoVerificacao = xml::Texto(i, "tsCodVer");
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(i, "tsNumDocTmd");
    t.IdentificacaoTomador.InscricaoEstadual = xml::Texto(i, "tsInsEstTmd");
    t.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(i, "tsInsMunTmd");
    t.RazaoSocial = xml::Texto(i, "tsNomTmd");
    t.Endereco.Endereco = xml::Texto(i, "tsDesEndTmd");
    t.Endereco.Bairro = xml::Texto(i, "tsNomBaiTmd");
    t.Endereco.xMunicipio = xml::Texto(i, "tsNomCidTmd");
    t.Endereco.UF = xml::Texto(i, "tsCodEstTmd");
    t.Endereco.CEP = xml::Texto(i, "tsCEPTmd");
    t.Contato.Email = xml::Texto(i, "tsEmlTmd");
    s.CodigoTributacaoMunicipio = xml::Texto(i, "tsCodAti");
    v.Aliquota = Valor(i, "tsPerAlq");
    v.ValorRepasse = Valor(i, "tsVlrRep");
    v.ValorDeducoes = Valor(i, "tsVlrDed");
    v.DescontoCondicionado = Valor(i, "tsVlrDsc");
    v.ValorPis = Valor(i, "tsVlrPIS");
    v.ValorCofins = Valor(i, "tsVlrCOFINS");
    v.ValorInss = Valor(i, "tsVlrINSS");
    v.ValorIr = Valor(i, "tsVlrIR");
    v.ValorCsll = Valor(i, "tsVlrCSLL");
    v.valorOutrasRetencoes = Valor(i, "tsVlrOtrRtn");
    v.DescricaoOutrasRetencoes = xml::Texto(i, "tsDesOtrRtn");
    s.UFPrestacao = xml::Texto(i, "tsEstServ");
    s.CodigoMunicipio = xml::Texto(i, "tsMunSvc");
    bool ok = false;
    n.RegRec = StrToRegRec(ok, xml::Texto(i, "tsRegRec"));
    // An unknown or absent code is forced to regNenhum, whatever value the conversion returned
    // with its failure.
    if (!ok) n.RegRec = regNenhum;
    n.FrmRec = FormaDoCodigo(xml::Texto(i, "tsFrmRec"));
    const std::string d = Digitos(xml::Texto(i, "tsDatEmsRps"));
    // Expects year, month and day without separators: "20240315" gives 2024, 3 and 15. Any other
    // count of digits leaves the emission date unset, which also keeps substr and stoi within
    // range.
    if (d.size() == 8) n.DataEmissao.date = {std::stoi(d.substr(0, 4)), std::stoi(d.substr(4, 2)), std::stoi(d.substr(6, 2))};
    n.TipoRecolhimento = xml::Texto(i, "tsTipRec");
    n.OutrasInformacoes = ComQuebrasDeLinha(xml::Texto(i, "tsObs"));
    if (const auto* itens = xml::Filho(i, "tcItensRps")) {
      Decimal soma;
      for (const xmlNode* c = itens->children; c; c = c->next) {
        // The libxml2 child list also holds text nodes, such as the white space between tags, so
        // the node type is checked before the name.
        if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "tcItemRps") continue;
        auto& item = s.ItemServico.New();
        item.Descricao = ComQuebrasDeLinha(xml::Texto(c, "tsDesSvc"));
        // The layout has a single amount per item. It serves as unit price and total, and the
        // quantity is set to 1 so that the two agree.
        item.ValorUnitario = item.ValorTotal = Valor(c, "tsVlrUnt");
        item.Quantidade = Decimal::fromInt(1);
        soma += item.ValorTotal;
      }
      // The layout has no total of its own, so the three totals are taken from the sum of the
      // items. Without a tcItensRps group they are not touched.
      v.ValorServicos = v.ValorLiquidoNfse = v.BaseCalculo = soma;
      // Depends on the rate having been read above: items of 100,00 and 50,00 at a rate of 2 give
      // a tax of 3,00, rounded to two places.
      v.ValorIss = soma.percent(v.Aliquota, 2);
    }
    return true;
  }

  bool LerXmlNfse(const _xmlNode* no) {
    const auto* nf = xml::Filho(no, "Nfse");
    // As with the RPS, a missing group is not reported as a failure: the result is true and the
    // note remains empty.
    if (!nf) return true;
    auto& n = *NFSe;
    auto& s = n.Servico;
    auto& v = s.Valores;
    n.Numero = xml::Texto(nf, "NumNot");
    n.CodigoVerificacao = xml::Texto(nf, "CodVer");
    // One tag fills both dates, as the competence is taken to be the moment of emission.
    n.DataEmissao = n.Competencia = xml::DataHora(nf, "DtemiNfse");
    n.TipoRecolhimento = xml::Texto(nf, "TipRec");
    n.OutrasInformacoes = ComQuebrasDeLinha(xml::Texto(nf, "Obs"));
    n.IdentificacaoRps.Numero = xml::Texto(nf, "NumRps");
    auto& p = n.Prestador;
    p.RazaoSocial = xml::Texto(nf, "RzSocialPr");
    p.IdentificacaoPrestador.CpfCnpj = xml::Texto(nf, "CNPJPr");
    p.IdentificacaoPrestador.InscricaoEstadual = xml::Texto(nf, "IEPr");
    // The same registration that the provider sends as tsCodCadBic in its message header.
    p.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(nf, "CodCadBic");
    p.Endereco.Endereco = xml::Texto(nf, "EndLogradouroPr");
    p.Endereco.Numero = xml::Texto(nf, "EndNumeroPr");
    p.Endereco.Bairro = xml::Texto(nf, "EndBairroPr");
    p.Endereco.Complemento = xml::Texto(nf, "EndComplPr");
    p.Endereco.xMunicipio = xml::Texto(nf, "EndCidadePr");
    p.Endereco.CEP = xml::Texto(nf, "EndCEPPr");
    p.Endereco.UF = xml::Texto(nf, "EndUFPr");
    auto& t = n.Tomador;
    t.RazaoSocial = xml::Texto(nf, "NomTmd");
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(nf, "NumDocTmd");
    t.IdentificacaoTomador.InscricaoEstadual = xml::Texto(nf, "InscricaoEstadual");
    t.Endereco.Endereco = xml::Texto(nf, "DesEndTmd");
    t.Endereco.Bairro = xml::Texto(nf, "NomBaiTmd");
    t.Endereco.xMunicipio = xml::Texto(nf, "NomCidTmd");
    t.Endereco.CEP = xml::Texto(nf, "CEPTmd");
    t.Endereco.UF = xml::Texto(nf, "CodEstTmd");
    // Here the activity code goes to CodigoCnae, whereas the RPS reader puts tsCodAti into
    // CodigoTributacaoMunicipio.
    s.CodigoCnae = xml::Texto(nf, "CodAti");
    s.Discriminacao = ComQuebrasDeLinha(xml::Texto(nf, "DesSvc"));
    s.Descricao = ComQuebrasDeLinha(xml::Texto(nf, "DescricaoServ"));
    v.ValorServicos = Valor(nf, "VlrUnt");
    v.ValorPis = Valor(nf, "VlrPIS");
    v.ValorCofins = Valor(nf, "VlrCofins");
    v.ValorInss = Valor(nf, "VlrINSS");
    v.ValorIr = Valor(nf, "VlrIR");
    // Must stay below the reads above, because it adds up fields they have just filled.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    // Set to zero because the loop below adds to it. The net value is thus the sum of the item
    // totals, and zero for a note without ItemNfse.
    v.ValorLiquidoNfse = Decimal();
    for (const xmlNode* c = nf->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "ItemNfse") continue;
      auto& item = s.ItemServico.New();
      item.Descricao = ComQuebrasDeLinha(xml::Texto(c, "DesSvc"));
      item.Quantidade = Valor(c, "QdeSvc");
      item.ValorUnitario = Valor(c, "VlrUnt");
      // The total is worked out, not read: a quantity of 3 at 10,50 gives 31,50, rounded to two
      // places.
      item.ValorTotal = item.ValorUnitario.times(item.Quantidade, 2);
      v.ValorLiquidoNfse += item.ValorTotal;
    }
    LerCampoLink();
    return true;
  }

  // An amount with a decimal comma, as the layout writes them ("1500,00"), or a point.
  static Decimal Valor(const _xmlNode* no, const char* nome) {
    std::string t = xml::Texto(no, nome);
    // An absent or empty field counts as zero and is no error.
    if (t.empty()) return Decimal();
    // A point is a thousands separator only if there is a comma too: "1.500,00" becomes "1500.00",
    // while "1.500" alone is read as one and a half. The points must go first, or the new decimal
    // point would be removed with them.
    if (t.find(',') != std::string::npos) {
      TrocarTodas(t, ".", "");
      TrocarTodas(t, ",", ".");
    }
    const auto d = Decimal::parsePlain(t);
    // Text that is no number stops the whole reading with an exception that names the tag; nothing
    // in this reader catches it.
    if (!d) throw fiscal::ERUDaDFeException("Valor inválido em " + std::string(nome) + ": " + t);
    return *d;
  }

};

// ---- transport ----------------------------------------------------------------------------

class TRUDaNFSeXWebserviceGoverna : public TRUDaNFSeXWebserviceSoap11 {
 public:
  // The namespace is kept for the life of the client, since Chamar needs it for both the action
  // and the "tem" declaration.
  TRUDaNFSeXWebserviceGoverna(TRUDaNFSeX& o, TMetodo m, std::string url, std::string ns)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)), ns_(std::move(ns)) {}
  // The three overrides ignore the header argument, as the service has no parameter for it. They
  // differ just in the operation and in the element its answer is wrapped in.
  std::string Recepcionar(const std::string&, const std::string& msg) override {
    return Chamar("RecepcionarLoteRps", "tcRetornoLoteRps", msg);
  }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& msg) override {
    return Chamar("RecepcionarConsultaRPS", "tcRetornoConsultaRPS", msg);
  }
  std::string Cancelar(const std::string&, const std::string& msg) override {
    return Chamar("RecepcionarLoteNotasCanceladas", "tcRetornoLoteCancelamento", msg);
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    // The base class does its work first; then the escaped answer becomes markup, which the
    // provider needs to find elements in it.
    return MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }

 private:
  // The message escaped once, "&" as well as "<" and ">", in the one parameter.
  std::string Chamar(const std::string& metodo, const std::string& retorno, const std::string& msg) {
    // Values that already went through EscaparTags are escaped a second time here. That is
    // intended: the service undoes one level to get the message and its XML parser undoes the
    // other.
    const std::string corpo =
        "<tem:" + metodo + "><tem:pArquivoXML>" + Escapar(msg) + "</tem:pArquivoXML></tem:" + metodo + ">";
    // The operation name is joined to the namespace with nothing between, so the configured
    // NameSpace must bring its own final separator. The answer is looked for below the name plus
    // "Result", then below the return element.
    return Executar(ns_ + metodo, corpo, {metodo + "Result", retorno},
                    {"xmlns:tem=\"" + ns_ + "\""});
  }
  std::string ns_;
};

// ---- provider -----------------------------------------------------------------------------

class TRUDaNFSeProviderGoverna : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    // Read once here and kept, because Cabecalho puts it into each of the three messages.
    versaoArquivo_ = g.Params.ValorParametro("VersaoArquivo");
    g.Identificador.clear();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meLoteAssincrono;
    // The queries by lot and by note are switched off; the services enabled below match the three
    // operations the client overrides.
    g.ConsultaLote = g.ConsultaNFSe = false;
    g.DetalharServico = true;
    g.Autenticacao.RequerCertificado = false;
    // The access key replaces the certificate as identification, and Cabecalho sends it as
    // tsChvAcs.
    g.Autenticacao.RequerChaveAcesso = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.ConsultarRps = s.CancelarNfse = true;
    // The messages are sent without a schema check, so the tests in the Preparar methods are the
    // ones this class makes before sending.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Governa>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_Governa>(*this); }
  // The service's namespace is the municipality table's NameSpace; without it nothing is
  // sent.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceGoverna>(Owner(), metodo, GetWebServiceURL(metodo), NameSpaceDoAmbiente());
  }

  std::string AjustarTagRps(const std::string& xml) override {
    // Takes the content out of the generated tcRps and wraps it again in a bare tag, ready to be
    // placed in the lot.
    return "<tcRps>" + SepararConteudoTag(xml, "tcRps", false, true) + "</tcRps>";
  }

  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    // The identification has to come before the RPS, whose markup is inserted as it is and must
    // therefore be escaped already.
    r.ArquivoEnvio = "<tcLoteRps>" + Cabecalho() + p.Xml + "</tcLoteRps>";
  }
  // Handles the answer in two layers: Ler reports problems with the lot as a whole, then the loop
  // goes through the result of each RPS. The document is held in a local, as the node pointers are
  // valid only while it lives.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto doc = Ler(r, "tcValidaLoteRps");
    if (!doc) return;
    const auto* ret = xml::Filho(doc->Raiz(), "tcRetRps");
    if (!ret) {
      // X203 is added only if Ler found no error, so that the service's own reason is not joined
      // by a vaguer one.
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      return;
    }
    bool algum = false;
    for (const xmlNode* i = ret->children; i; i = i->next) {
      if (i->type != XML_ELEMENT_NODE || fiscal::NomeLocal(i) != "tcInfRetRps") continue;
      algum = true;
      const std::string flag = xml::Texto(i, "tsFlgRet"), oco = xml::Texto(i, "tsDesOco");
      // Any flag but "V", an empty one included, counts as a refusal. The entry still goes on to
      // Resumos, so the caller sees refused RPS there as well.
      if (flag != "V") {
        auto& e = r.Erros.New();
        e.Codigo = flag;
        // Without a description the whole text of the entry is used, so the error does not end up
        // blank.
        e.Descricao = oco.empty() ? rtl::Trim(fiscal::TextoDe(i)) : oco;
      }
      auto& res = r.Resumos.New();
      // Resumos keeps every entry, but the fields of the response itself are overwritten each
      // time: after notes 10 and 11, NumeroNota is 11.
      res.NumeroRps = r.NumeroRps = xml::Texto(i, "tsNumRps");
      res.NumeroNota = r.NumeroNota = xml::Texto(i, "tsNumNot");
      res.CodigoVerificacao = r.CodigoVerificacao = xml::Texto(i, "tsCodVer");
      res.Situacao = r.Situacao = flag;
      res.DescSituacao = r.DescSituacao = oco;
    }
    // Covers a tcRetRps that is present but has no result entry in it.
    if (!algum) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
  }

  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    // Text of blanks alone counts as missing. The first failed test returns, so one call reports
    // one error and builds no message.
    if (rtl::Trim(r.NumeroRps).empty()) return Erro(r, "X102", "Número do RPS não informado.");
    if (rtl::Trim(r.CodigoVerificacao).empty())
      return Erro(r, "X117", "Código de Verificação/Validação não informado.");
    // The request spells the tag tsNumRPS, while the answer read below has tsNumRps; the two must
    // not be made alike.
    r.ArquivoEnvio = "<tcConsultaRPS>" + Cabecalho() + "<tcInfConsultaRPS><tsNumRPS>" + EscaparTags(r.NumeroRps) +
                     "</tsNumRPS><tsCodVer>" + EscaparTags(r.CodigoVerificacao) + "</tsCodVer></tcInfConsultaRPS></tcConsultaRPS>";
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    const auto doc = Ler(r, "tcValidaConsultaRPS");
    if (!doc) return;
    const auto* i = xml::Filho(xml::Filho(doc->Raiz(), "tcRetConsultaRPS"), "tcInfRetConsultaRPS");
    if (!i) {
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      return;
    }
    // The values of the answer replace the number and code the query was made with.
    r.NumeroRps = xml::Texto(i, "tsNumRps");
    r.NumeroNota = xml::Texto(i, "tsNumNot");
    r.CodigoVerificacao = xml::Texto(i, "tsCodVer");
    r.Situacao = xml::Texto(i, "tsFlgRet");
    r.DescSituacao = xml::Texto(i, "tsDesOco");
  }

  // The service needs number, verification code and reason together. They are tested in that
  // order, and the first one missing ends the method before a message is built.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (rtl::Trim(i.NumeroNFSe).empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (rtl::Trim(i.CodVerificacao).empty()) return Erro(r, "X117", "Código de Verificação/Validação não informado.");
    if (rtl::Trim(i.MotCancelamento).empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    r.ArquivoEnvio = "<tcLoteCancelamento>" + Cabecalho() + "<tcNotCan><tcInfNotCan><tsNumNot>" + EscaparTags(i.NumeroNFSe) +
                     "</tsNumNot><tsCodVer>" + EscaparTags(i.CodVerificacao) + "</tsCodVer><tsDesMotCan>" +
                     EscaparTags(i.MotCancelamento) + "</tsDesMotCan></tcInfNotCan></tcNotCan></tcLoteCancelamento>";
  }
  // Follows the same steps as the answer to the lot, with X209 when the result group is missing
  // and no other error is known.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto doc = Ler(r, "tcValidaLoteCancelamento");
    if (!doc) return;
    const auto* ret = xml::Filho(doc->Raiz(), "tcRetNotCan");
    if (!ret) {
      if (r.Erros.Count() == 0) Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
      return;
    }
    bool algum = false;
    for (const xmlNode* i = ret->children; i; i = i->next) {
      if (i->type != XML_ELEMENT_NODE || fiscal::NomeLocal(i) != "tcInfRetNotCan") continue;
      algum = true;
      auto& res = r.Resumos.New();
      // The response keeps the values of the last entry, Resumos those of all entries.
      res.NumeroNota = r.NumeroNota = xml::Texto(i, "tsNumNot");
      res.CodigoVerificacao = r.CodigoVerificacao = xml::Texto(i, "tsCodVer");
      res.Situacao = r.Situacao = xml::Texto(i, "tsFlgRet");
      res.DescSituacao = r.DescSituacao = xml::Texto(i, "tsDesOco");
    }
    if (!algum) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
  }

 private:
  // The issuer's registration, the municipality's file version and the access key.
  std::string Cabecalho() {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    // The registration is reduced to its digits, so "12.345-6" is sent as "123456"; the other two
    // values are escaped as text.
    return "<tsCodCadBic>" + Digitos(e.InscMun) + "</tsCodCadBic><tsVrsArq>" + EscaparTags(versaoArquivo_) +
           "</tsVrsArq><tsChvAcs>" + EscaparTags(e.WSChaveAcesso) + "</tsChvAcs>";
  }

  // An empty answer is X201; each entry element whose tsFlgEtt is not "V" an error.
  std::unique_ptr<fiscal::TDocumentoXml> Ler(TNFSeWebserviceResponse& r, const char* entrada) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    auto doc = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    // Only direct children of the root are checked, under the entry name that belongs to the
    // operation.
    for (const xmlNode* c = doc->Raiz()->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != entrada) continue;
      const std::string flag = xml::Texto(c, "tsFlgEtt");
      if (flag == "V") continue;
      auto& e = r.Erros.New();
      e.Codigo = flag;
      e.Descricao = xml::Texto(c, "tsDesOco");
      // Falls back to the full text of the entry when it has no description.
      if (e.Descricao.empty()) e.Descricao = rtl::Trim(fiscal::TextoDe(c));
    }
    // The document is returned even when errors were added, so callers can still read the results;
    // they must look at Erros and not take a non-null pointer as success. Null is returned for an
    // empty answer.
    return doc;
  }

  // Empty until Configuracao has run, which must therefore come before any message is built.
  std::string versaoArquivo_;
};

}  // namespace

NFSE_PROVEDOR(Governa) { return RegistrarProvider<TRUDaNFSeProviderGoverna>(proGoverna); }

}  // namespace nfse
