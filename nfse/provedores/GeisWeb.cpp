// GeisWeb: a layout of its own ("Rps" elements under the lot namespace of the published
// schemas), signed RPS sent in synchronous lots, the lot query, the NFS-e query by number,
// range or dates and the cancellation, over SOAP 1.1 with each message escaped inside a
// SOAP-encoded operation element. One end point per municipality, named by the alias of the
// municipality's Params "AliasCidade".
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

// The lot namespace of the published schemas, and the site of the service's operations.
constexpr const char* kNameSpaceLote = "http://www.geisweb.com.br/xsd/envio_lote_rps.xsd";
// Goes into the service's urn, which serves as action prefix and namespace; the address connected
// to comes from GetWebServiceURL instead.
constexpr const char* kSite = "https://www.geisweb.com.br";

// One table for both directions and for the descriptions: the writer's code, the reader's regime
// and the text shown come from the same row, so a regime added here is known to all three. The
// codes are not consecutive and must stay as they are.
constexpr TCodigoRegime kRegimes[] = {
    {retSimplesNacional, "1", "1 - Simples Nacional"},
    {retMicroempresarioIndividual, "2", "2 - Microempresário Individual (MEI)"},
    {retImune, "4", "4 - Imune"},
    {retOutros, "6", "6 - Outros/Sem Vinculo"}};

// ---- writer -------------------------------------------------------------------------------

class TNFSeW_GeisWeb : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;

  // Writes the note as an "Rps" document, the groups in a fixed order that must be kept. The
  // alerts and the text of an earlier run are cleared first, so the same writer can be run again.
  // The result is true whatever the values were.
  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    const auto& n = *NFSe;
    const auto& s = n.Servico;
    const auto& v = s.Valores;
    const auto& t = n.Tomador;
    // The namespace is declared on the "Rps" itself because the RPS stands here as a document of
    // its own; AjustarTagRps writes this tag anew when the RPS goes into the lot.
    Gerador.wGrupo("Rps xmlns=\"" + provider_.ConfigMsgDados().LoteRps.xmlns + "\"");
    Gerador.wGrupo("IdentificacaoRps");
    // Reduced to its digits: the field goes out as an integer, of at most 8 positions.
    Gerador.wCampo(tcInt, "#1", "NumeroRps", 1, 8, 1, Digitos(n.IdentificacaoRps.Numero));
    Gerador.wGrupo("/IdentificacaoRps");
    // Day, month and year without the time: 5 March 2024 gives "05/03/2024", the full 10
    // characters. The reader takes its dates back in the same order.
    Str("DataEmissao", 10, rtl::FormatDateTime("dd/mm/yyyy", n.DataEmissao));
    Gerador.wGrupo("Servico");
    Gerador.wGrupo("Valores");
    Val("ValorServicos", v.ValorServicos);
    Val("BaseCalculo", v.BaseCalculo);
    Val("Aliquota", v.Aliquota);
    Gerador.wGrupo("/Valores");
    // The item of the service list without its dot: "14.01" goes as "1401", which fills the 4
    // characters allowed.
    Str("CodigoServico", 4, Digitos(s.ItemListaServico));
    Str("TipoLancamento", 1, TipoLancamentoToStr(s.TipoLancamento));
    Str("Discriminacao", 1500, s.Discriminacao);
    Str("MunicipioPrestacaoServico", 100, s.MunicipioPrestacaoServico);
    Gerador.wGrupo("/Servico");
    Gerador.wGrupo("PrestadorServico");
    Gerador.wGrupo("IdentificacaoPrestador");
    Str("CnpjCpf", 14, n.Prestador.IdentificacaoPrestador.CpfCnpj);
    Str("InscricaoMunicipal", 16, n.Prestador.IdentificacaoPrestador.InscricaoMunicipal);
    Str("Regime", 1, provider_.RegimeEspecialTributacaoToStr(n.RegimeEspecialTributacao));
    Gerador.wGrupo("/IdentificacaoPrestador");
    Gerador.wGrupo("/PrestadorServico");
    Gerador.wGrupo("TomadorServico");
    Gerador.wGrupo("IdentificacaoTomador");
    Str("CnpjCpf", 14, t.IdentificacaoTomador.CpfCnpj);
    Gerador.wGrupo("/IdentificacaoTomador");
    Str("RazaoSocial", 100, t.RazaoSocial);
    Gerador.wGrupo("Endereco");
    Str("Rua", 60, t.Endereco.Endereco);
    Str("Numero", 10, t.Endereco.Numero);
    Str("Bairro", 50, t.Endereco.Bairro);
    // "Cidade" takes the municipality's code, not its name, which is why LerEndereco is asked to
    // keep just the digits of the taker's city.
    Str("Cidade", 40, t.Endereco.CodigoMunicipio);
    Str("Estado", 2, t.Endereco.UF);
    Str("Cep", 11, t.Endereco.CEP);
    Gerador.wGrupo("/Endereco");
    Gerador.wGrupo("/TomadorServico");
    Gerador.wGrupo("OrgaoGerador");
    // The issuing body is taken from the service's own municipality and state, not from the note's
    // OrgaoGerador, which is what LerComum fills.
    Str("CodigoMunicipio", 10, s.CodigoMunicipio);
    Str("Uf", 2, s.UFPrestacao);
    Gerador.wGrupo("/OrgaoGerador");
    Gerador.wGrupo("OutrosImpostos");
    Val("Pis", v.ValorPis);
    Val("Cofins", v.ValorCofins);
    Val("Csll", v.ValorCsll);
    Val("Irrf", v.ValorIr);
    Val("Inss", v.ValorInss);
    Gerador.wGrupo("/OutrosImpostos");
    Gerador.wGrupo("/Rps");
    return true;
  }

 private:
  // A text field: the caller gives the tag, the maximum length and the value, the other arguments
  // being the same for all of them.
  void Str(const char* tag, int max, const std::string& valor) { Gerador.wCampo(tcStr, "#1", tag, 1, max, 1, valor); }
  // The amounts and the rate share one format and one size, so a change here reaches "Aliquota" as
  // well as the taxes.
  void Val(const char* tag, Decimal valor) { wValor(tcDe2, "#1", tag, 1, 13, 1, valor); }
};

// ---- reader -------------------------------------------------------------------------------

class TNFSeR_GeisWeb : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;

  // Opens the document, settles its kind, then empties the note before filling it, so an element
  // absent from this XML leaves the default and not the value of an earlier reading.
  bool LerXml() override {
    const auto doc = AbrirArquivo();
    const auto* raiz = doc.Raiz();
    // The kind is told by the raw text, case included, and not by the root: the lot query gives
    // its notes in "Rps" elements, while none of the tags GerarXml writes contains "Nfse".
    tpXML = Arquivo.find("Nfse") != std::string::npos ? txmlNFSe : txmlRPS;
    *NFSe = TNFSe();
    return tpXML == txmlNFSe ? LerXmlNfse(raiz) : LerXmlRps(raiz);
  }

 private:
  bool LerXmlNfse(const _xmlNode* r) {
    auto& n = *NFSe;
    if (const auto* i = xml::Filho(r, "IdentificacaoNfse")) {
      n.Numero = xml::Texto(i, "Numero");
      // The number comes under either name; "NumeroNfse" is tried when "Numero" gave nothing.
      if (n.Numero.empty()) n.Numero = xml::Texto(i, "NumeroNfse");
      n.CodigoVerificacao = xml::Texto(i, "CodigoVerificacao");
      n.IdentificacaoRps.Numero = xml::Texto(i, "NumeroRps");
    }
    // After the block above on purpose: where the note also has an "IdentificacaoRps" group, its
    // number replaces the one found in "IdentificacaoNfse".
    LerIdentificacaoRps(r);
    n.DataEmissao = xml::DataDiaMesAno(xml::Texto(r, "DataEmissao"));
    n.dhRecebimento = xml::DataDiaMesAno(xml::Texto(r, "DataLancamento"));
    n.Competencia = xml::DataDiaMesAno(xml::Texto(r, "Competencia"));
    bool ok = false;
    // The flag is not looked at, since the provider already answers retSimplesNacional for a code
    // it does not recognise.
    n.RegimeEspecialTributacao = provider_.StrToRegimeEspecialTributacao(ok, xml::Texto(r, "Regime"));
    LerComum(r);
    n.Link = xml::Texto(r, "LinkConsulta");
    // Parsing has decoded one level of entities; this undoes a second one, so "a=1&amp;b=2" left
    // in the text becomes "a=1&b=2" and the link can be opened.
    TrocarTodas(n.Link, "&amp;", "&");
    return true;
  }

  bool LerXmlRps(const _xmlNode* r) {
    NFSe->DataEmissao = xml::DataDiaMesAno(xml::Texto(r, "DataEmissao"));
    LerIdentificacaoRps(r);
    LerComum(r);
    return true;
  }

  void LerIdentificacaoRps(const _xmlNode* r) {
    // Without the group the number already read stays as it was, which LerXmlNfse relies on.
    if (const auto* i = xml::Filho(r, "IdentificacaoRps")) NFSe->IdentificacaoRps.Numero = xml::Texto(i, "NumeroRps");
  }

  // The part common to a note and an RPS. Each group is optional: a missing one leaves its fields
  // at the defaults set by LerXml.
  void LerComum(const _xmlNode* r) {
    auto& n = *NFSe;
    auto& s = n.Servico;
    auto& v = s.Valores;
    if (const auto* sv = xml::Filho(r, "Servico")) {
      if (const auto* val = xml::Filho(sv, "Valores")) {
        v.ValorServicos = xml::Valor(val, "ValorServicos");
        v.BaseCalculo = xml::Valor(val, "BaseCalculo");
        v.Aliquota = xml::Valor(val, "Aliquota");
        v.ValorIss = xml::Valor(val, "IssDevido");
        v.ValorIssRetido = xml::Valor(val, "IssRetido");
        v.ValorLiquidoNfse = v.ValorServicos - v.ValorInss - v.ValorIssRetido;
        v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
      }
      s.ItemListaServico = xml::Texto(sv, "CodigoServico");
      // The description is looked up from the code, as the text itself is not read from the XML.
      s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
      s.Discriminacao = ComQuebrasDeLinha(xml::Texto(sv, "Discriminacao"));
      s.CodigoMunicipio = xml::Texto(sv, "MunicipioPrestacaoServico");
      // The one service code read here also stands for the municipal taxation code, and so does
      // its description.
      s.CodigoTributacaoMunicipio = s.ItemListaServico;
      s.xCodigoTributacaoMunicipio = s.xItemListaServico;
      bool ok = false;
      // Put in upper case before the lookup, so a lower-case letter is recognised too.
      s.TipoLancamento = StrToTipoLancamento(ok, rtl::UpperCase(xml::Texto(sv, "TipoLancamento")));
      // A missing or unknown type counts as tax due in the provider's municipality, so the note
      // below comes out as normal.
      if (!ok) s.TipoLancamento = tlDevidoNoMunicPrestador;
      // The situation is derived from the type of entry alone: tlCancelado makes the note
      // cancelled, every other type leaves it normal.
      n.SituacaoNfse = s.TipoLancamento == tlCancelado ? snCancelado : snNormal;
    }
    if (const auto* p = xml::Filho(r, "PrestadorServico")) {
      auto& pr = n.Prestador;
      if (const auto* i = xml::Filho(p, "IdentificacaoPrestador")) {
        pr.IdentificacaoPrestador.CpfCnpj = xml::Texto(i, "CnpjCpf");
        pr.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(i, "InscricaoMunicipal");
      }
      pr.RazaoSocial = xml::Texto(p, "RazaoSocial");
      // The provider's city is kept as text; for the taker, further down, it is cut to its digits.
      LerEndereco(p, pr.Endereco, false);
      if (const auto* c = xml::Filho(p, "Contato")) {
        pr.Contato.Telefone = xml::Texto(c, "Telefone");
        pr.Contato.Email = xml::Texto(c, "Email");
      }
    }
    if (const auto* t = xml::Filho(r, "TomadorServico")) {
      if (const auto* i = xml::Filho(t, "IdentificacaoTomador"))
        n.Tomador.IdentificacaoTomador.CpfCnpj = xml::Texto(i, "CnpjCpf");
      n.Tomador.RazaoSocial = xml::Texto(t, "RazaoSocial");
      LerEndereco(t, n.Tomador.Endereco, true);
    }
    if (const auto* o = xml::Filho(r, "OrgaoGerador")) {
      n.OrgaoGerador.CodigoMunicipio = xml::Texto(o, "CodigoMunicipio");
      n.OrgaoGerador.Uf = xml::Texto(o, "Uf");
    }
    if (const auto* o = xml::Filho(r, "OutrosImpostos")) {
      v.ValorPis = xml::Valor(o, "Pis");
      v.ValorCofins = xml::Valor(o, "Cofins");
      v.ValorCsll = xml::Valor(o, "Csll");
      v.ValorIr = xml::Valor(o, "Irrf");
      v.ValorInss = xml::Valor(o, "Inss");
      // The five federal amounts, the ISS left out. PIS 6.50, Cofins 30.00, CSLL 10.00, IRRF 15.00
      // and no INSS give 61.50. It must come after the five readings above.
      v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    }
  }

  // Fills the address in place; without an "Endereco" group it is left untouched. With
  // cidadeEmDigitos, a city such as "3550308" stays whole while other characters around the digits
  // are dropped.
  static void LerEndereco(const _xmlNode* pai, TEndereco& e, bool cidadeEmDigitos) {
    const auto* en = xml::Filho(pai, "Endereco");
    if (!en) return;
    e.Endereco = xml::Texto(en, "Rua");
    e.Numero = xml::Texto(en, "Numero");
    e.Bairro = xml::Texto(en, "Bairro");
    e.xMunicipio = xml::Texto(en, "Cidade");
    if (cidadeEmDigitos) e.xMunicipio = Digitos(e.xMunicipio);
    e.UF = xml::Texto(en, "Estado");
    e.CEP = xml::Texto(en, "Cep");
  }



};

// ---- transport ----------------------------------------------------------------------------

// Each operation a "geis:" element in the SOAP encoding, the message escaped inside the
// element of its own name; the answer, escaped the same way, taken in as markup.
class TRUDaNFSeXWebserviceGeisWeb : public TRUDaNFSeXWebserviceSoap11 {
 public:
  // The path comes without slashes at either end, as they are added here: "homologacao/modelo"
  // gives a urn ending in "homologacao/modelo/webservice/GeisWebServiceImpl.php". It is built
  // once, for Chamar to use in both the action and the namespace.
  TRUDaNFSeXWebserviceGeisWeb(TRUDaNFSeX& o, TMetodo m, std::string url, std::string caminhoAmbiente)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)),
        servico_(std::string("urn:") + kSite + "/" + caminhoAmbiente + "/webservice/GeisWebServiceImpl.php") {}

  // The first argument goes unused in these four operations. The name handed to Chamar settles the
  // action, both request elements and the answer's element, so it must be the service's own
  // spelling.
  std::string RecepcionarSincrono(const std::string&, const std::string& msg) override { return Chamar("EnviaLoteRps", msg); }
  std::string ConsultarLote(const std::string&, const std::string& msg) override { return Chamar("ConsultaLoteRps", msg); }
  std::string ConsultarNFSe(const std::string&, const std::string& msg) override { return Chamar("ConsultaNfse", msg); }
  std::string Cancelar(const std::string&, const std::string& msg) override { return Chamar("CancelaNfse", msg); }

  // The base class's treatment comes first, then the escaped text becomes markup. Without that
  // step the answer would be one long text, and Ler and LerLista would find no "Msg", "Nfse" or
  // "Rps" under the root.
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }

 private:
  // Builds the whole call from the operation's name. For "ConsultaNfse" the action ends in
  // "#ConsultaNfse", the body is geis:ConsultaNfse holding an unprefixed ConsultaNfse, and the
  // answer is sought in "ConsultaNfseResposta".
  std::string Chamar(const std::string& op, const std::string& msg) {
    // The message escaped once, "&" as well as "<" and ">", so the service reads it back
    // exactly.
    const std::string corpo = "<geis:" + op + " soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><" +
                              op + " xsi:type=\"xsd:string\">" + Escapar(msg) + "</" + op + "></geis:" + op + ">";
    // The answer's name is given twice because it nests as the request does, an element inside
    // another of the same name. The xsi and xsd prefixes must be declared, as the body uses them
    // in its type attribute.
    return Executar(servico_ + "#" + op, corpo, {op + "Resposta", op + "Resposta"},
                    {"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"",
                     "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"", "xmlns:geis=\"" + servico_ + "\""});
  }
  std::string servico_;
};

// ---- provider -----------------------------------------------------------------------------

class TRUDaNFSeProviderGeisWeb : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  // The base class's settings come first, so that the ones below prevail.
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    // GerarXml writes no identifier attribute on the "Rps", so there is no attribute name to give.
    g.Identificador.clear();
    // Of the sending operations, the transport above implements just the synchronous one.
    g.ModoEnvio = meLoteSincrono;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.EnviarLoteSincrono = s.ConsultarLote = s.ConsultarNfse = s.CancelarNfse = true;
    // The signature belongs to each RPS, which is then placed in the lot already signed.
    ConfigAssinar().Rps = true;
    SetXmlNameSpace(kNameSpaceLote);
    auto& m = ConfigMsgDados();
    // In line with PrepararConsultaLoteRps, which asks by the lot's number and refuses a query
    // without it.
    m.UsarNumLoteConsLote = true;
    // The same element is both the document and its information group, as the layout has no inner
    // group in the "Rps".
    m.XmlRps.DocElemento = m.XmlRps.InfElemento = "Rps";
    SetSchema("***");
    // One schema file for each operation the transport offers. They are set after SetSchema, so
    // nothing it does can replace them.
    auto& sc = ConfigSchemas();
    sc.RecepcionarSincrono = "envio_lote_rps.xsd";
    sc.ConsultarLote = "consulta_lote_rps.xsd";
    sc.ConsultarNFSe = "consulta_nfse.xsd";
    sc.CancelarNFSe = "cancela_nfse.xsd";
  }

  std::string RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao v) override { return CodigoDoRegime(kRegimes, v); }
  TnfseRegimeEspecialTributacao StrToRegimeEspecialTributacao(bool& ok, const std::string& s) override {
    // An unknown code gives retSimplesNacional, but ok remains false, so a caller that cares can
    // still tell it from a real "1".
    const auto r = RegimeDoCodigo(kRegimes, ok, s);
    return ok ? r : retSimplesNacional;
  }
  std::string RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao v) override {
    return DescricaoDoRegime(kRegimes, v);
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_GeisWeb>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_GeisWeb>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // The path is not checked here: the four Preparar methods have already called AliasExigido,
    // without which production could yield a bare "producao/".
    return std::make_unique<TRUDaNFSeXWebserviceGeisWeb>(Owner(), metodo, GetWebServiceURL(metodo), CaminhoDoAmbiente());
  }

  // Each signed RPS re-wrapped under the lot namespace.
  std::string AjustarTagRps(const std::string& xml) override {
    // The outer tag is replaced and the content kept. As the RPS is already signed, the namespace
    // has to be the one it was signed under and the content must not change, or the signature
    // would no longer match.
    return std::string("<Rps xmlns=\"") + kNameSpaceLote + "\">" + SepararConteudoTag(xml, "Rps", false, true) + "</Rps>";
  }

  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    // The check comes before the base class's preparation, so a municipality without its alias
    // stops before any lot is built.
    if (AliasExigido(r)) TRUDaNFSeProviderProprio::PrepararEmitir(r);
  }
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    // The lot's number is escaped as a value, while p.Xml goes in as it is, being the markup of
    // the RPS already wrapped by AjustarTagRps.
    r.ArquivoEnvio = std::string("<EnviaLoteRps xmlns=\"") + kNameSpaceLote + "\"><CnpjCpf>" + CnpjEmitente() +
                     "</CnpjCpf><NumeroLote>" + EscaparTags(r.NumeroLote) + "</NumeroLote>" + p.Xml + "</EnviaLoteRps>";
  }
  // Stores every returned note in its RPS's note. The response has room for one, so for a lot of
  // three its number, code, date and link end up being those of the last.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    bool alguma = false;
    for (const xmlNode* nf = doc->Raiz()->children; nf; nf = nf->next) {
      if (nf->type != XML_ELEMENT_NODE || fiscal::NomeLocal(nf) != "Nfse") continue;
      // Set before the identification is looked for: an "Nfse" without it counts as returned,
      // though it is not loaded into a note.
      alguma = true;
      r.Data = xml::DataDiaMesAno(xml::Texto(nf, "DataLancamento"));
      r.Link = xml::Texto(nf, "LinkConsulta");
      TrocarTodas(r.Link, "&amp;", "&");
      const auto* id = xml::Filho(nf, "IdentificacaoNfse");
      if (!id) continue;
      r.NumeroNota = xml::Texto(id, "NumeroNfse");
      r.CodigoVerificacao = xml::Texto(id, "CodigoVerificacao");
      auto* nota = CarregarXmlNfse(Owner().NotasFiscais().FindByRps(xml::Texto(id, "NumeroRps")), fiscal::XmlDe(nf));
      // Set again after loading, because the reader prefers "Numero" while the answer's
      // "NumeroNfse" is what counts here; and before saving, so the note is saved with both
      // values.
      nota->NFSe.Numero = r.NumeroNota;
      nota->NFSe.CodigoVerificacao = r.CodigoVerificacao;
      SalvarXmlNfse(*nota);
    }
    // Added beside the errors Ler took from "Msg", so a refused lot shows the service's reason and
    // this one.
    if (!alguma) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
  }

  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    // The missing number is reported before the alias is checked, and each refusal returns with no
    // message built.
    if (rtl::Trim(r.NumeroLote).empty()) return Erro(r, "X111", "Número do Lote não informado.");
    if (!AliasExigido(r)) return;
    // The issuer's CNPJ appears twice, as the sender and as the provider whose lot is asked for.
    r.ArquivoEnvio = "<ConsultaLoteRps><CnpjCpf>" + CnpjEmitente() + "</CnpjCpf><Consulta><CnpjCpfPrestador>" +
                     CnpjEmitente() + "</CnpjCpfPrestador><NumeroLote>" + EscaparTags(r.NumeroLote) +
                     "</NumeroLote></Consulta></ConsultaLoteRps>";
  }
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    // The last argument lets the RPS number come from "IdentificacaoRps" too, for entries that
    // have none under "IdentificacaoNfse".
    LerLista(r, "Rps", "X208", "Não foi retornado nenhum Rps.", true);
  }

  void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    auto& i = r.InfConsultaNFSe;
    if (rtl::Trim(i.NumeroIniNFSe).empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (!AliasExigido(r)) return;
    // The query by number goes out as ConsultarNFSe, the one note query the transport offers.
    r.Metodo = tmConsultarNFSe;
    const std::string ini = Digitos(i.NumeroIniNFSe);
    std::string fim = Digitos(i.NumeroFinNFSe);
    // A range that starts and ends at the same number is a query for one note: 15 to 15 is sent as
    // "NumeroNfse" 15.
    if (fim == ini) fim.clear();
    const bool semDatas = i.DataInicial.isNull() && i.DataFinal.isNull();
    std::string filtro;
    // Without dates, 10 alone fills "NumeroNfse", and 10 to 20 fills "NumeroInicial" and
    // "NumeroFinal". The elements not used are still written, empty and in the same order.
    if (!ini.empty() && fim.empty() && semDatas)
      filtro = "<NumeroNfse>" + ini + "</NumeroNfse><DtInicial/><DtFinal/><NumeroInicial/><NumeroFinal/>";
    else if (!ini.empty() && !fim.empty() && semDatas)
      filtro = "<NumeroNfse/><DtInicial/><DtFinal/><NumeroInicial>" + ini + "</NumeroInicial><NumeroFinal>" + fim +
               "</NumeroFinal>";
    // One page per call, the one the caller asked for; no further page is fetched here.
    r.ArquivoEnvio = "<ConsultaNfse><CnpjCpf>" + CnpjEmitente() + "</CnpjCpf><Consulta><CnpjCpfPrestador>" +
                     CnpjEmitente() + "</CnpjCpfPrestador>" + filtro + "<Pagina>" + std::to_string(i.Pagina) +
                     "</Pagina></Consulta></ConsultaNfse>";
  }
  void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    LerLista(r, "Nfse", "X203", "Não foi retornado nenhuma NFSe.", false);
  }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    if (rtl::Trim(r.InfCancelamento.NumeroNFSe).empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (!AliasExigido(r)) return;
    r.ArquivoEnvio = "<CancelaNfse><CnpjCpf>" + CnpjEmitente() + "</CnpjCpf><Cancela><CnpjCpfPrestador>" +
                     CnpjEmitente() + "</CnpjCpfPrestador><NumeroNfse>" + EscaparTags(r.InfCancelamento.NumeroNFSe) +
                     "</NumeroNfse></Cancela></CancelaNfse>";
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    // Parsed here just for the lot's number, and again by LerLista. A blank answer skips this step
    // and is left for Ler to report as X201.
    if (!rtl::Trim(r.ArquivoRetorno).empty()) {
      fiscal::TDocumentoXml doc(r.ArquivoRetorno);
      r.NumeroLote = xml::Texto(doc.Raiz(), "NumeroLote");
    }
    LerLista(r, "Nfse", "X203", "Não foi retornado nenhuma NFSe.", false);
  }

 private:
  // The bare digits: "12.345.678/0001-95" becomes "12345678000195".
  std::string CnpjEmitente() { return Digitos(Owner().Configuracoes().Geral().Emitente.CNPJ); }

  // "producao/" and the municipality's alias in production, "homologacao/modelo" otherwise.
  std::string CaminhoDoAmbiente() {
    // Code 1 is production. Any other environment shares one fixed path, so the alias is needed in
    // production alone.
    if (Owner().Configuracoes().WebServices().AmbienteCodigo() != 1) return "homologacao/modelo";
    return "producao/" + rtl::Trim(ConfigGeral().Params.ValorParametro("AliasCidade"));
  }
  // In production the end point is the municipality's: without its alias nothing is sent.
  bool AliasExigido(TNFSeWebserviceResponse& r) {
    // Must agree with CaminhoDoAmbiente on the environment code and the trimming: an alias made of
    // spaces counts as missing in both.
    if (Owner().Configuracoes().WebServices().AmbienteCodigo() != 1 ||
        !rtl::Trim(ConfigGeral().Params.ValorParametro("AliasCidade")).empty())
      return true;
    const auto& g = Owner().Configuracoes().Geral();
    // The message names the municipality and its code, to show which entry of the table lacks the
    // parameter; the false result tells the caller to stop.
    Erro(r, "X999", "Erro de Conexão: O município " + g.xMunicipio() + " (" + std::to_string(g.CodigoMunicipio()) +
                        ") não tem o nome do seu serviço: falta AliasCidade em Params na tabela de municípios.");
    return false;
  }


  // An empty answer is X201; the errors of its Msg entries.
  std::unique_ptr<fiscal::TDocumentoXml> Ler(TNFSeWebserviceResponse& r) {
    // A blank answer is the one case that gives a null document, so callers test the pointer
    // before walking the root.
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    auto doc = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    for (const xmlNode* m = doc->Raiz()->children; m; m = m->next) {
      // Just the root's direct children are looked at, by local name, so a prefix makes no
      // difference.
      if (m->type != XML_ELEMENT_NODE || fiscal::NomeLocal(m) != "Msg") continue;
      auto& e = r.Erros.New();
      e.Codigo = xml::Texto(m, "Erro");
      e.Descricao = xml::Texto(m, "Status");
    }
    // Returned even when errors were added: the callers go on to read whatever notes came along
    // with them.
    return doc;
  }

  // The answer's notes ("Rps" of a lot, "Nfse" of a query), each into the note of its RPS
  // number (a new one when none).
  void LerLista(TNFSeWebserviceResponse& r, const char* elemento, const char* codigo, const char* texto, bool rpsTambem) {
    const auto doc = Ler(r);
    if (!doc) return;
    bool alguma = false;
    for (const xmlNode* e = doc->Raiz()->children; e; e = e->next) {
      if (e->type != XML_ELEMENT_NODE || fiscal::NomeLocal(e) != elemento) continue;
      alguma = true;
      std::string rps = xml::Texto(xml::Filho(e, "IdentificacaoNfse"), "NumeroRps");
      // Used when the first place gave no number, and for the lot query alone, where rpsTambem is
      // true.
      if (rps.empty() && rpsTambem) rps = xml::Texto(xml::Filho(e, "IdentificacaoRps"), "NumeroRps");
      // Each entry is cut out as an XML of its own, so the note is loaded and saved without the
      // rest of the answer.
      SalvarXmlNfse(*CarregarXmlNfse(Owner().NotasFiscais().FindByRps(rps), fiscal::XmlDe(e)));
    }
    // The code and the text are the caller's: X208 for a lot without RPS, X203 for a query or
    // cancellation without notes.
    if (!alguma) Erro(r, codigo, texto);
  }
};

}  // namespace

NFSE_PROVEDOR(GeisWeb) { return RegistrarProvider<TRUDaNFSeProviderGeisWeb>(proGeisWeb); }

}  // namespace nfse
