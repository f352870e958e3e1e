// Equiplano: a layout of its own (flat "rps" documents, each service code split into item
// and sub-item, a retention group) sent in signed asynchronous lots over SOAP 1.1, the
// message escaped in "ser:xml" after the layout version in "ser:nrVersaoXml". Every
// message carries the issuer block with the municipality's entity number, the table's
// Params "CodigoCidade". Six operations: the lot, its situation, the lot query, the query
// by RPS, the query by number and the cancellation.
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

using fiscal::tcDatHor;
using fiscal::tcDe2;
using fiscal::tcInt;
using fiscal::tcStr;

// The item and sub-item of a service code: of its digits read as a number, the first two
// and the next two above 999, else the first one and the next two. False for a code of
// fewer than two digits, which has no sub-item.
bool DividirCodigo(const std::string& codigo, int& item, int& subItem) {
  // Leading zeros go first, so the cut depends on the value: "14.01" becomes 1401 and gives 14 and
  // 1, "01.07" becomes 107 and gives 1 and 7. The loop keeps the last digit, so "00" ends as "0".
  std::string d = Digitos(codigo);
  while (d.size() > 1 && d[0] == '0') d.erase(0, 1);
  // Any 18 digits fit a 64-bit integer; 19 may not, and std::stoll would throw.
  if (d.size() > 18) d.resize(18);
  const long long n = d.empty() ? 0 : std::stoll(d);
  const std::string t = std::to_string(n);
  // A code without digits counts as 0 and ends here too, before item and subItem are touched.
  if (t.size() < 2) return false;
  // Digits after the fourth are ignored: 14013 gives 14 and 01, the same as 1401.
  const std::size_t corte = n > 999 ? 2 : 1;
  item = std::stoi(t.substr(0, corte));
  subItem = std::stoi(t.substr(corte, 2));
  return true;
}

// ---- writer -------------------------------------------------------------------------------

class TNFSeW_Equiplano : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;

  // Writes the elements in the order of the calls, so moving a line moves its element. The text is
  // built up in Gerador, and the result is true even when alerts were added.
  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Alerts and text are emptied so that a second run of the same writer does not add to the
    // first.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    // The number's digits and the series run together, so "123" and "1" give "1231". The
    // identifier is kept in the note; this document has no element or attribute for it.
    n.InfID.ID = Digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    Gerador.wGrupo("rps");
    Gerador.wCampo(tcInt, "#1", "nrRps", 1, 15, 1, Digitos(n.IdentificacaoRps.Numero), "Numero do RPS");
    Gerador.wCampo(tcStr, "#2", "nrEmissorRps", 1, 1, 1, n.IdentificacaoRps.Serie, "Serie do RPS");
    Gerador.wCampo(tcDatHor, "#3", "dtEmissaoRps", 19, 19, 1, n.DataEmissao, "Data de emissão");
    Gerador.wCampo(tcStr, "#4", "stRps", 1, 1, 1, std::string("1"));
    Gerador.wCampo(tcStr, "#5", "tpTributacao", 1, 1, 1, NaturezaOperacaoToStr(n.NaturezaOperacao));
    Gerador.wCampo(tcStr, "#6", "nrCidadeIbgeServico", 0, 7, 0, n.Servico.CodigoMunicipio);
    Gerador.wCampo(tcStr, "#7", "isIssRetido", 1, 1, 1, provider_.SituacaoTributariaToStr(v.IssRetido));
    GerarTomador();
    GerarServicos();
    // Both totals come from the note's own values, not from a sum over the services written just
    // above.
    wValor(tcDe2, "#10", "vlTotalRps", 1, 15, 1, v.ValorServicos);
    wValor(tcDe2, "#11", "vlLiquidoRps", 1, 15, 1, v.ValorLiquidoNfse);
    // Within this group vlIss is the withheld ISS, and LerXmlRps reads it back as such. The ISS
    // charged for a service goes to vlIssServico in GerarServicos.
    Gerador.wGrupo("retencoes");
    wValor(tcDe2, "#1", "vlCofins", 1, 15, 1, v.ValorCofins);
    wValor(tcDe2, "#2", "vlCsll", 1, 15, 1, v.ValorCsll);
    wValor(tcDe2, "#3", "vlInss", 1, 15, 1, v.ValorInss);
    wValor(tcDe2, "#4", "vlIrrf", 1, 15, 1, v.ValorIr);
    wValor(tcDe2, "#5", "vlPis", 1, 15, 1, v.ValorPis);
    wValor(tcDe2, "#6", "vlIss", 1, 15, 1, v.ValorIssRetido);
    wValor(tcDe2, "#7", "vlAliquotaCofins", 1, 2, 1, v.AliquotaCofins);
    wValor(tcDe2, "#8", "vlAliquotaCsll", 1, 2, 1, v.AliquotaCsll);
    wValor(tcDe2, "#9", "vlAliquotaInss", 1, 2, 1, v.AliquotaInss);
    wValor(tcDe2, "#10", "vlAliquotaIrrf", 1, 2, 1, v.AliquotaIr);
    wValor(tcDe2, "#11", "vlAliquotaPis", 1, 2, 1, v.AliquotaPis);
    Gerador.wGrupo("/retencoes");
    Gerador.wGrupo("/rps");
    return true;
  }

 private:
  void GerarTomador() {
    const auto& t = NFSe->Tomador;
    const auto& id = t.IdentificacaoTomador;
    // The customer is either identified or absent: without a document number or a name the whole
    // group is left out, not written with empty elements.
    if (id.CpfCnpj.empty() || t.RazaoSocial.empty()) return;
    Gerador.wGrupo("tomador");
    Gerador.wGrupo("documento");
    Gerador.wCampo(tcStr, "#1", "nrDocumento", 1, 14, 1, Digitos(id.CpfCnpj));
    // A foreign document decides the type before the length is looked at. Otherwise 14 digits give
    // "2" and any other length gives "1".
    const std::string tipo = !rtl::Trim(id.DocEstrangeiro).empty() ? "3" : Digitos(id.CpfCnpj).size() == 14 ? "2" : "1";
    Gerador.wCampo(tcStr, "#2", "tpDocumento", 1, 1, 1, tipo);
    Gerador.wCampo(tcStr, "#3", "dsDocumentoEstrangeiro", 0, 20, 1, id.DocEstrangeiro);
    Gerador.wGrupo("/documento");
    Gerador.wCampo(tcStr, "#2", "nmTomador", 1, 80, 1, t.RazaoSocial);
    Gerador.wCampo(tcStr, "#3", "dsEmail", 1, 80, 0, t.Contato.Email);
    Gerador.wCampo(tcStr, "#4", "nrInscricaoEstadual", 1, 20, 0, id.InscricaoEstadual);
    Gerador.wCampo(tcStr, "#5", "nrInscricaoMunicipal", 1, 20, 0, id.InscricaoMunicipal);
    Gerador.wCampo(tcStr, "#6", "dsEndereco", 1, 40, 1, t.Endereco.Endereco);
    Gerador.wCampo(tcStr, "#7", "nrEndereco", 0, 10, 1, t.Endereco.Numero);
    Gerador.wCampo(tcStr, "#8", "dsComplemento", 0, 60, 1, t.Endereco.Complemento);
    Gerador.wCampo(tcStr, "#9", "nmBairro", 0, 25, 1, t.Endereco.Bairro);
    Gerador.wCampo(tcStr, "#10", "nrCidadeIbge", 0, 7, 1, t.Endereco.CodigoMunicipio);
    Gerador.wCampo(tcStr, "#11", "nmUf", 0, 2, 1, t.Endereco.UF);
    Gerador.wCampo(tcStr, "#12", "nmPais", 0, 40, 1, t.Endereco.xPais);
    Gerador.wCampo(tcStr, "#13", "nrCep", 0, 15, 1, Digitos(t.Endereco.CEP));
    Gerador.wCampo(tcStr, "#14", "nrTelefone", 0, 20, 1, t.Contato.Telefone);
    Gerador.wGrupo("/tomador");
  }

  void GerarServicos() {
    const auto& s = NFSe->Servico;
    const auto& v = s.Valores;
    Gerador.wGrupo("listaServicos");
    const std::size_t n = s.ItemServico.Count();
    // A note without items still gets one servico, because a count of 0 is raised to 1. In that
    // pass item is null, and code, amounts and text come from the service as a whole; comItem
    // guards the uses of the pointer.
    for (std::size_t i = 0; i < std::max<std::size_t>(n, 1); ++i) {
      const bool comItem = n > 0;
      const auto* item = comItem ? &s.ItemServico[i] : nullptr;
      // The item's CodServ comes first; the service's ItemListaServico stands in when that is
      // empty or there are no items.
      const std::string codigo = comItem && !item->CodServ.empty() ? item->CodServ : s.ItemListaServico;
      Gerador.wGrupo("servico");
      int it = 0, sub = 0;
      // The parts are passed on as integers, so "14.01" gives 14 and 1; LerServicos pads them
      // again when it reads the document.
      if (DividirCodigo(codigo, it, sub)) {
        Gerador.wCampo(tcInt, "#1", "nrServicoItem", 1, 2, 1, it);
        Gerador.wCampo(tcInt, "#2", "nrServicoSubItem", 1, 2, 1, sub);
      } else {
        // A code of one digit has no sub-item: the service refuses the RPS, so it is said
        // here, naming the field, and the document is still written.
        Gerador.wAlerta("#1", "nrServicoItem", "Código do serviço",
                        "Código do serviço \"" + codigo + "\" sem item e subitem (informe ao menos dois dígitos)");
        Gerador.wCampo(tcStr, "#1", "nrServicoItem", 1, 2, 1, std::string());
        Gerador.wCampo(tcStr, "#2", "nrServicoSubItem", 1, 2, 1, std::string());
      }
      wValor(tcDe2, "#3", "vlServico", 1, 15, 1, comItem ? item->ValorUnitario : v.ValorServicos);
      wValor(tcDe2, "#4", "vlAliquota", 1, 2, 1, comItem ? item->Aliquota : v.Aliquota);
      // The deduction group is optional and appears for an amount above zero.
      if (v.ValorDeducoes.isPositive()) {
        Gerador.wGrupo("deducao");
        wValor(tcDe2, "#1", "vlDeducao", 1, 15, 1, v.ValorDeducoes);
        Gerador.wCampo(tcStr, "#2", "dsJustificativaDeducao", 1, 255, 1, v.JustificativaDeducao);
        Gerador.wGrupo("/deducao");
      }
      wValor(tcDe2, "#6", "vlBaseCalculo", 1, 15, 1, comItem ? item->BaseCalculo : v.BaseCalculo);
      wValor(tcDe2, "#7", "vlIssServico", 1, 15, 1, comItem ? item->ValorISS : v.ValorIss);
      Gerador.wCampo(tcStr, "#8", "dsDiscriminacaoServico", 1, 1024, 1, comItem ? item->Descricao : s.Discriminacao);
      Gerador.wGrupo("/servico");
    }
    Gerador.wGrupo("/listaServicos");
  }
};

// ---- reader -------------------------------------------------------------------------------

class TNFSeR_Equiplano : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;

  bool LerXml() override {
    // The nodes used below belong to doc, so it has to outlive both reading methods. The note is
    // then reset, so that no field of an earlier reading survives in it.
    const auto doc = AbrirArquivo();
    const auto* raiz = doc.Raiz();
    *NFSe = TNFSe();
    // The raw text tells the two kinds apart, and case matters. A stored compNfse qualifies
    // through its inner nfse element, as its own name has a capital N; a document without "nfs"
    // anywhere is read as an RPS.
    const bool nfse = Arquivo.find("nfse") != std::string::npos || Arquivo.find("nfs") != std::string::npos;
    tpXML = nfse ? txmlNFSe : txmlRPS;
    return nfse ? LerXmlNfse(raiz) : LerXmlRps(raiz);
  }

 private:
  bool LerXmlNfse(const _xmlNode* no) {
    // The note counts as normal until a cancelamento element is found below.
    NFSe->SituacaoNfse = snNormal;
    if (const auto* nf = xml::Filho(no, "nfse")) {
      NFSe->Numero = xml::Texto(nf, "nrNfse");
      NFSe->CodigoVerificacao = xml::Texto(nf, "cdAutenticacao");
      NFSe->DataEmissao = xml::DataHora(nf, "dtEmissaoNfs");
      // The RPS's fields lie directly in nfse beside the note's own, so the same node goes to the
      // RPS reader. That one fills DataEmissaoRps, which leaves the DataEmissao read above intact.
      LerXmlRps(nf);
      if (const auto* c = xml::Filho(nf, "cancelamento")) {
        NFSe->NfseCancelamento.DataHora = xml::DataHora(c, "dtCancelamento");
        NFSe->MotivoCancelamento = xml::Texto(c, "dsCancelamento");
        NFSe->SituacaoNfse = snCancelado;
      }
    }
    LerCampoLink();
    return true;
  }

  bool LerXmlRps(const _xmlNode* no) {
    auto& n = *NFSe;
    auto& v = n.Servico.Valores;
    bool ok = false;
    n.IdentificacaoRps.Numero = xml::Texto(no, "nrRps");
    n.IdentificacaoRps.Serie = xml::Texto(no, "nrEmissorRps");
    n.DataEmissaoRps = xml::DataHora(no, "dtEmissaoRps");
    n.NaturezaOperacao = StrToNaturezaOperacao(ok, xml::Texto(no, "tpTributacao"));
    v.IssRetido = provider_.StrToSituacaoTributaria(ok, xml::Texto(no, "isIssRetido"));
    // These two figures are provisional: when the document has a listaServicos, LerServicos
    // replaces both with its own. They stand for a document without that list.
    v.ValorServicos = xml::Valor(no, "vlTotalRps");
    v.ValorLiquidoNfse = xml::Valor(no, "vlLiquidoRps");
    if (const auto* t = xml::Filho(no, "tomador")) {
      auto& to = n.Tomador;
      to.RazaoSocial = xml::Texto(t, "nmTomador");
      to.Contato.Email = xml::Texto(t, "dsEmail");
      to.Contato.Telefone = xml::Texto(t, "nrTelefone");
      to.IdentificacaoTomador.InscricaoEstadual = xml::Texto(t, "nrInscricaoEstadual");
      to.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(t, "nrInscricaoMunicipal");
      auto& e = to.Endereco;
      e.Endereco = xml::Texto(t, "dsEndereco");
      e.Numero = xml::Texto(t, "nrEndereco");
      e.Complemento = xml::Texto(t, "dsComplemento");
      e.Bairro = xml::Texto(t, "nmBairro");
      e.CodigoMunicipio = xml::Texto(t, "nrCidadeIbge");
      e.UF = xml::Texto(t, "nmUf");
      e.xPais = xml::Texto(t, "nmPais");
      e.CEP = xml::Texto(t, "nrCep");
      std::string uf;
      const std::string cod = Digitos(e.CodigoMunicipio);
      // Nine digits fit an int and ten may not, so a longer code is looked up as 0, like an empty
      // one. The state that comes back in uf is used when the document gave none.
      e.xMunicipio = ObterNomeMunicipio(cod.empty() || cod.size() > 9 ? 0 : std::stoi(cod), uf);
      if (e.UF.empty()) e.UF = uf;
      if (const auto* d = xml::Filho(t, "documento")) {
        to.IdentificacaoTomador.CpfCnpj = xml::Texto(d, "nrDocumento");
        to.IdentificacaoTomador.DocEstrangeiro = xml::Texto(d, "dsDocumentoEstrangeiro");
      }
    }
    LerServicos(no);
    if (const auto* r = xml::Filho(no, "retencoes")) {
      v.ValorCofins = xml::Valor(r, "vlCofins");
      v.ValorCsll = xml::Valor(r, "vlCsll");
      v.ValorInss = xml::Valor(r, "vlInss");
      v.ValorIr = xml::Valor(r, "vlIrrf");
      v.ValorPis = xml::Valor(r, "vlPis");
      v.ValorIssRetido = xml::Valor(r, "vlIss");
      v.AliquotaCofins = xml::Valor(r, "vlAliquotaCofins");
      v.AliquotaCsll = xml::Valor(r, "vlAliquotaCsll");
      v.AliquotaInss = xml::Valor(r, "vlAliquotaInss");
      v.AliquotaIr = xml::Valor(r, "vlAliquotaIrrf");
      v.AliquotaPis = xml::Valor(r, "vlAliquotaPis");
    }
    return true;
  }

  void LerServicos(const _xmlNode* no) {
    const auto* lista = xml::Filho(no, "listaServicos");
    if (!lista) return;
    auto& s = NFSe->Servico;
    auto& v = s.Valores;
    // Brings a part to two characters: "1" becomes "01", an empty one "00", and anything longer is
    // cut. Item 14 with sub-item 1 thus reads "14.01", which DividirCodigo splits back into 14 and
    // 1.
    auto dois = [](std::string t) {
      if (t.size() > 2) t.resize(2);
      return std::string(2 - t.size(), '0') + t;
    };
    for (const xmlNode* c = lista->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "servico") continue;
      auto& item = s.ItemServico.New();
      // The document carries no quantity. With 1, the item's total equals vlServico, and so does
      // what it adds to ValorServicos below.
      item.Quantidade = Decimal::fromInt(1);
      item.ItemListaServico = dois(xml::Texto(c, "nrServicoItem")) + "." + dois(xml::Texto(c, "nrServicoSubItem"));
      item.ValorUnitario = xml::Valor(c, "vlServico");
      item.Aliquota = xml::Valor(c, "vlAliquota");
      if (const auto* d = xml::Filho(c, "deducao")) {
        item.ValorDeducoes = xml::Valor(d, "vlDeducao");
        item.xJustDeducao = xml::Texto(d, "dsJustificativaDeducao");
      }
      item.BaseCalculo = xml::Valor(c, "vlBaseCalculo");
      item.ValorISS = xml::Valor(c, "vlIssServico");
      item.Descricao = ComQuebrasDeLinha(xml::Texto(c, "dsDiscriminacaoServico"));
      item.ValorTotal = item.ValorUnitario.times(item.Quantidade, 2);
    }
    // Cleared before summing, which also drops the vlTotalRps read earlier: services of 100.00 and
    // 50.00 give 150.00 whatever that element said. With no servico in the list the sums stay at
    // zero.
    v.ValorServicos = v.Aliquota = v.BaseCalculo = v.ValorIss = Decimal();
    s.Discriminacao.clear();
    for (std::size_t i = 0; i < s.ItemServico.Count(); ++i) {
      const auto& item = s.ItemServico[i];
      v.ValorServicos += item.ValorUnitario.times(item.Quantidade, 2);
      v.BaseCalculo += item.BaseCalculo;
      v.ValorIss += item.ValorISS;
      s.Discriminacao += item.Descricao;
      // The service as a whole has one code and one rate, so the first item supplies them; the
      // amounts are summed and the descriptions joined without a separator.
      if (i == 0) {
        s.ItemListaServico = item.ItemListaServico;
        v.Aliquota = item.Aliquota;
      }
    }
    s.Discriminacao = ComQuebrasDeLinha(s.Discriminacao);
    v.ValorLiquidoNfse = v.ValorServicos - v.RetencoesFederais - v.OutrasRetencoes - v.ValorIssRetido -
                         v.DescontoIncondicionado - v.DescontoCondicionado;
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
  }


};

// ---- transport ----------------------------------------------------------------------------

class TRUDaNFSeXWebserviceEquiplano : public TRUDaNFSeXWebserviceSoap11 {
 public:
  // Fills the operation table for this client. The first name of a pair is the key in Operacoes;
  // the second is the service's own name, from which action, request element and reply are
  // derived.
  TRUDaNFSeXWebserviceEquiplano(TRUDaNFSeX& o, TMetodo m, std::string url, const std::string& nsServico)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    static const std::pair<const char*, const char*> ops[] = {
        {"Recepcionar", "esRecepcionarLoteRps"},         {"ConsultarSituacao", "esConsultarSituacaoLoteRps"},
        {"ConsultarLote", "esConsultarLoteRps"},         {"ConsultarNFSePorRps", "esConsultarNfsePorRps"},
        {"ConsultarNFSe", "esConsultarNfse"},            {"Cancelar", "esCancelarNfse"}};
    // A reply element is the operation's name plus "Resposta", as in esConsultarNfseResposta. The
    // lot's reception breaks that rule, so its reply is listed here.
    static const std::map<std::string, std::string> respostas = {
        {"esRecepcionarLoteRps", "esEnviarLoteRpsResposta"}};
    for (const auto& [nome, op] : ops) {
      auto& o2 = Operacoes[nome];
      o2.acao = std::string("urn:") + op;
      o2.elemento = std::string("ser:") + op;
      o2.cabecalho = "ser:nrVersaoXml";
      o2.entrada = "ser:xml";
      const auto r = respostas.find(op);
      o2.respostas = {"return", r != respostas.end() ? r->second : std::string(op) + "Resposta"};
      // Binds ser to the service's namespace; the message inside has its own, which Declaracao
      // binds to es.
      o2.namespaces = {"xmlns:ser=\"" + nsServico + "\""};
    }
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    // Works from the inside out: the base class's treatment, line breaks, escaped text turned into
    // markup, prefixes. The prefixes come last so that tags which were escaped until then lose
    // theirs too, and can be found by bare names such as "nfse".
    return TirarPrefixosNs(MarcacaoDoTextoEscapado(LimparQuebras(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml))));
  }
};

// ---- provider -----------------------------------------------------------------------------

class TRUDaNFSeProviderEquiplano : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    // The entity number goes into the issuer block of the messages, so the configuration has to
    // run before one is built.
    codigoCidade_ = g.Params.ValorParametro("CodigoCidade");
    g.ModoEnvio = meLoteAssincrono;
    g.DetalharServico = true;
    auto& s = g.ServicosDisponibilizados;
    // The flags go back to their defaults before the six operations are switched on, so that
    // nothing set by the base class lingers.
    s = {};
    s.EnviarLoteAssincrono = s.ConsultarSituacao = s.ConsultarLote = s.ConsultarRps = s.ConsultarNfse =
        s.CancelarNfse = true;
    auto& a = ConfigAssinar();
    a.LoteRps = a.ConsultarSituacao = a.ConsultarLote = a.ConsultarNFSeRps = a.ConsultarNFSe = a.CancelarNFSe = true;
    // The signature covers the lot, so the RPS inside it carry none of their own.
    a.Rps = false;
    auto& m = ConfigMsgDados();
    m.Prefixo = "es";
    m.UsarNumLoteConsLote = true;
    // This value goes out as nrVersaoXml in the SOAP call. GerarMsgDadosEmitir writes its own 1
    // inside the lot, so a new layout version has to be changed in both places.
    m.DadosCabecalho = "1";
    // The messages have no Id attributes: each signature covers its whole message.
    m.LoteRps = {"", "", "enviarLoteRpsEnvio"};
    // These names repeat the root elements typed in the Preparar methods below; when one is
    // renamed, the other has to follow.
    m.ConsultarSituacao = {"", "", "esConsultarSituacaoLoteRpsEnvio"};
    m.ConsultarLote = {"", "", "esConsultarLoteRpsEnvio"};
    m.ConsultarNFSeRps = {"", "", "esConsultarNfsePorRpsEnvio"};
    m.ConsultarNFSe = {"", "", "esConsultarNfseEnvio"};
    m.CancelarNFSe = {"", "", "esCancelarNfseEnvio"};
    ConfigSchemas().Validar = false;
  }

  // Inverse of StrToSituacaoLoteRps. The names of the last two constants do not tell what 3 and 4
  // mean to this service; SituacaoLoteRpsToDescr does.
  std::string SituacaoLoteRpsToStr(TSituacaoLoteRps v) override {
    switch (v) {
      case sLoteNaoProcessado: return "1";
      case sLoteProcessadoErro: return "2";
      case sLoteProcessadoSucesso: return "3";
      case sLoteProcessadoAviso: return "4";
      default: return "";
    }
  }
  TSituacaoLoteRps StrToSituacaoLoteRps(bool& ok, const std::string& s) override {
    ok = true;
    const std::string t = rtl::Trim(s);
    if (t == "1") return sLoteNaoProcessado;
    if (t == "2") return sLoteProcessadoErro;
    if (t == "3") return sLoteProcessadoSucesso;
    if (t == "4") return sLoteProcessadoAviso;
    // An unknown code shows in ok alone, since the value returned is the same as for "1".
    ok = false;
    return sLoteNaoProcessado;
  }
  // Code 3 is a lot processed with warnings, 4 one processed without.
  std::string SituacaoLoteRpsToDescr(TSituacaoLoteRps v) override {
    switch (v) {
      case sLoteNaoProcessado: return "Lote Não Processado";
      case sLoteProcessadoErro: return "Lote Processado com Erro";
      case sLoteProcessadoSucesso: return "Lote Processado com Aviso";
      case sLoteProcessadoAviso: return "Lote Processado com Sucesso";
      default: return "";
    }
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Equiplano>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_Equiplano>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceEquiplano>(Owner(), metodo, GetWebServiceURL(metodo),
                                                           NameSpaceDoAmbiente());
  }

  // The listed RPS carry no namespace: "<rps>" and the first rps element's content.
  std::string AjustarTagRps(const std::string& xml) override {
    // Rebuilding the tag drops any attributes it had, so none of them reach listaRps.
    return "<rps>" + SepararConteudoTag(xml, "rps", false, true) + "</rps>";
  }

  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    // The namespace is fetched before the base class builds the message, because
    // GerarMsgDadosEmitir uses it through Declaracao.
    if (NameSpaceDaMensagem(r)) TRUDaNFSeProviderProprio::PrepararEmitir(r);
  }

  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    if (rtl::Trim(r.NumeroLote).empty()) return Erro(r, "X111", "Número do Lote não informado.");
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    auto& notas = Owner().NotasFiscais();
    // The issuer block is written out here because it differs from Prestador: the CNPJ goes in
    // nrCnpj and the Simples Nacional option is added. That option comes from the first note and
    // speaks for the whole lot, so the list has to hold at least one note. qtRps counts that list,
    // and p.Xml has to carry the same RPS.
    r.ArquivoEnvio = "<es:enviarLoteRpsEnvio" + Declaracao() + "><lote><nrLote>" + EscaparTags(r.NumeroLote) +
                     "</nrLote><qtRps>" + std::to_string(notas.Count()) + "</qtRps><nrVersaoXml>1</nrVersaoXml>"
                     "<prestador><nrCnpj>" + Digitos(e.CNPJ) + "</nrCnpj><nrInscricaoMunicipal>" + Digitos(e.InscMun) +
                     "</nrInscricaoMunicipal><isOptanteSimplesNacional>" +
                     SimNaoToStr(notas.Items(0).NFSe.OptanteSimplesNacional) + "</isOptanteSimplesNacional><idEntidade>" +
                     EscaparTags(codigoCidade_) + "</idEntidade></prestador><listaRps>" + p.Xml +
                     "</listaRps></lote></es:enviarLoteRpsEnvio>";
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    const auto* p = xml::Filho(doc->Raiz(), "protocolo");
    if (!p) {
      // X202 is added when the service gave no reason of its own; errors it sent already explain
      // the missing protocol.
      if (r.Erros.Count() == 0) Erro(r, "X202", "Protocolo não encontrado na resposta.");
      return;
    }
    r.Data = xml::DataHora(p, "dtRecebimento");
    r.Protocolo = xml::Texto(p, "nrProtocolo");
  }

  void PrepararConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override {
    if (NameSpaceDaMensagem(r)) MensagemDoLote(r, "esConsultarSituacaoLoteRpsEnvio");
  }
  void TratarRetornoConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    const auto* raiz = doc->Raiz();
    r.NumeroLote = xml::Texto(raiz, "nrLoteRps");
    r.Situacao = xml::Texto(raiz, "stLote");
    if (r.Erros.Count() == 0 && r.Situacao.empty()) return Erro(r, "X202", "Situação do lote não encontrada na resposta.");
    bool ok = false;
    // Situacao keeps the code as received; the description is worked out from it through the
    // constant.
    r.DescSituacao = SituacaoLoteRpsToDescr(StrToSituacaoLoteRps(ok, r.Situacao));
  }

  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    if (NameSpaceDaMensagem(r)) MensagemDoLote(r, "esConsultarLoteRpsEnvio");
  }
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    const auto* raiz = doc->Raiz();
    // Two shapes of answer are read: one nfse right under the root, or a listaNfse with several.
    if (const auto* nf = xml::Filho(raiz, "nfse")) {
      LerNotaDaResposta(r, nf, false);
      // Has to follow LerNotaDaResposta, which sets the NumeroRps that is compared with the
      // note's.
      GuardarNaUltimaNota(r, r.ArquivoRetorno);
      return;
    }
    const auto* lista = xml::Filho(raiz, "listaNfse");
    if (!lista) {
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      return;
    }
    if (!xml::Filho(lista, "nfse")) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    auto& notas = Owner().NotasFiscais();
    for (const xmlNode* nf = lista->children; nf; nf = nf->next) {
      if (nf->type != XML_ELEMENT_NODE || fiscal::NomeLocal(nf) != "nfse" || notas.Count() == 0) continue;
      // The summary is made before the search, so it exists even when no RPS in the list matches
      // the returned note.
      auto& res = r.Resumos.New();
      res.NumeroRps = xml::Texto(nf, "nrRps");
      res.NumeroNota = xml::Texto(nf, "nrNfse");
      res.CodigoVerificacao = xml::Texto(nf, "cdAutenticacao");
      res.Data = xml::DataHora(nf, "dtEmissaoNfs");
      for (std::size_t i = 0; i < notas.Count(); ++i) {
        auto& nota = notas.Items(i);
        // Numbers are compared as text, so "012" and "12" differ. The first match receives this
        // nfse alone, not the whole answer, and the search stops.
        if (nota.NFSe.IdentificacaoRps.Numero != res.NumeroRps) continue;
        Guardar(nota, fiscal::XmlDe(nf));
        break;
      }
    }
  }

  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (rtl::Trim(r.NumeroRps).empty()) return Erro(r, "X102", "Número do RPS não informado.");
    if (!NameSpaceDaMensagem(r)) return;
    // The issuer of the RPS is fixed at 1, and the rps group comes before the issuer block, unlike
    // in the other queries, where the block is first.
    r.ArquivoEnvio = "<es:esConsultarNfsePorRpsEnvio" + Declaracao() + "><rps><nrRps>" + EscaparTags(r.NumeroRps) +
                     "</nrRps><nrEmissorRps>1</nrEmissorRps></rps>" + Prestador() + "</es:esConsultarNfsePorRpsEnvio>";
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    const auto* nf = xml::Filho(doc->Raiz(), "nfse");
    if (!nf) {
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      return;
    }
    // The time of issue is kept here, whereas the lot query clears it.
    LerNotaDaResposta(r, nf, true);
    if (const auto* c = xml::Filho(nf, "cancelamento")) {
      r.Cancelamento.DataHora = xml::DataHora(c, "dtCancelamento");
      r.Cancelamento.Motivo = xml::Texto(c, "dsCancelamento");
    }
    GuardarNaUltimaNota(r, r.ArquivoRetorno);
  }

  void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    // Of the query's filters the first number is the one used, as the message holds a single
    // nrNfse.
    if (rtl::Trim(i.NumeroIniNFSe).empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (!NameSpaceDaMensagem(r)) return;
    r.Metodo = tmConsultarNFSe;
    r.ArquivoEnvio = "<es:esConsultarNfseEnvio" + Declaracao() + ">" + Prestador() + "<nrNfse>" +
                     EscaparTags(i.NumeroIniNFSe) + "</nrNfse></es:esConsultarNfseEnvio>";
  }
  void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    const auto* raiz = doc->Raiz();
    if (!xml::Filho(raiz, "listaNfse") && r.Erros.Count() > 0) return;
    bool alguma = false;
    for (const xmlNode* item = raiz->children; item; item = item->next) {
      if (item->type != XML_ELEMENT_NODE || fiscal::NomeLocal(item) != "nfse") continue;
      // Set before the checks below, so an element that is then skipped, for lack of an inner nfse
      // or of an RPS number, still keeps X203 from being reported.
      alguma = true;
      const auto* nf = xml::Filho(item, "nfse");
      if (!nf) continue;
      const std::string rps = xml::Texto(nf, "nrRps");
      if (rps.empty()) continue;
      auto* nota = Owner().NotasFiscais().FindByRps(rps);
      // The outer element is passed on, not nf, because LerXmlNfse looks for the note in a child
      // named nfse.
      SalvarXmlNfse(*CarregarXmlNfse(nota, fiscal::XmlDe(item)));
    }
    if (!alguma) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
  }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (rtl::Trim(i.NumeroNFSe).empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    // The message carries the reason as text and no cancellation code, so the reason is what has
    // to be present.
    if (rtl::Trim(i.MotCancelamento).empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    if (!NameSpaceDaMensagem(r)) return;
    r.ArquivoEnvio = "<es:esCancelarNfseEnvio" + Declaracao() + ">" + Prestador() + "<nrNfse>" +
                     EscaparTags(i.NumeroNFSe) + "</nrNfse><dsMotivoCancelamento>" + EscaparTags(i.MotCancelamento) +
                     "</dsMotivoCancelamento></es:esCancelarNfseEnvio>";
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    const auto* raiz = doc->Raiz();
    r.RetCancelamento.Situacao = xml::Texto(raiz, "sucesso");
    r.RetCancelamento.DataHora = r.DataCanc = xml::DataHora(raiz, "dtCancelamento");
    // Any value but "true", in whatever case, counts as no confirmation. If the service sent
    // errors, they stand alone.
    if (r.Erros.Count() == 0 && rtl::LowerCase(r.RetCancelamento.Situacao) != "true")
      Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
  }

 private:
  // The message namespace the table gives the environment in use; a municipality without
  // it is refused before anything is sent, naming the setting.
  bool NameSpaceDaMensagem(TNFSeWebserviceResponse& r) {
    // XmlNameSpaceExigido reports a missing setting by exception. Here that becomes an X999 error
    // and a false result, on which the Preparar methods stop without building a message.
    try {
      nsMensagem_ = XmlNameSpaceExigido();
      return true;
    } catch (const std::exception& e) {
      Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
      return false;
    }
  }
  // The leading space lets the text follow an element name directly. It relies on what
  // NameSpaceDaMensagem stored, so that call has to come first.
  std::string Declaracao() const { return " xmlns:es=\"" + nsMensagem_ + "\""; }

  // Issuer block of the queries and the cancellation. Registration and CNPJ are reduced to their
  // digits; the entity number goes as configured, escaped.
  std::string Prestador() {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    return "<prestador><nrInscricaoMunicipal>" + Digitos(e.InscMun) + "</nrInscricaoMunicipal><cnpj>" + Digitos(e.CNPJ) +
           "</cnpj><idEntidade>" + EscaparTags(codigoCidade_) + "</idEntidade></prestador>";
  }

  // The situation and the lot queries: the protocol when given, else the lot number.
  template <class R>
  void MensagemDoLote(R& r, const std::string& raiz) {
    // With neither number given, both errors are recorded, which shows that either one would do.
    if (rtl::Trim(r.Protocolo).empty() && rtl::Trim(r.NumeroLote).empty()) {
      Erro(r, "X101", "Número do Protocolo não informado.");
      return Erro(r, "X111", "Número do Lote não informado.");
    }
    // One filter is sent: with protocol 77 and lot 5, the message carries nrProtocolo 77 and the
    // lot is left out.
    const std::string filtro = !rtl::Trim(r.Protocolo).empty()
                                   ? "<nrProtocolo>" + EscaparTags(r.Protocolo) + "</nrProtocolo>"
                                   : "<nrLoteRps>" + EscaparTags(r.NumeroLote) + "</nrLoteRps>";
    r.ArquivoEnvio = "<es:" + raiz + Declaracao() + ">" + Prestador() + filtro + "</es:" + raiz + ">";
  }

  // The common steps: an empty answer is X201; the errors of mensagemRetorno (under
  // listaErros or right under it). Null on X201.
  std::unique_ptr<fiscal::TDocumentoXml> Ler(TNFSeWebserviceResponse& r) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    auto doc = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    if (const auto* m = xml::Filho(doc->Raiz(), "mensagemRetorno")) {
      const auto* lista = xml::Filho(m, "listaErros");
      for (const xmlNode* e = (lista ? lista : m)->children; e; e = e->next) {
        if (e->type != XML_ELEMENT_NODE || fiscal::NomeLocal(e) != "erro") continue;
        auto& item = r.Erros.New();
        item.Codigo = xml::Texto(e, "cdMensagem");
        item.Descricao = xml::Texto(e, "dsMensagem");
      }
    }
    // Errors mean failure even if the document has data. The caller still gets the document and
    // may read on, so it checks Erros before adding a complaint about a missing element.
    r.Sucesso = r.Erros.Count() == 0;
    return doc;
  }

  // Copies the note's keys to the response. NumeroRps matters beyond reporting, because
  // GuardarNaUltimaNota compares it; with comHora false the date loses its time.
  void LerNotaDaResposta(TNFSeWebserviceResponse& r, const _xmlNode* nf, bool comHora) {
    r.NumeroNota = xml::Texto(nf, "nrNfse");
    r.CodigoVerificacao = xml::Texto(nf, "cdAutenticacao");
    r.Data = xml::DataHora(nf, "dtEmissaoNfs");
    if (!comHora) r.Data.time = {};
    r.NumeroRps = xml::Texto(nf, "nrRps");
  }

  // The answer's note goes into the last note of the list when that is its RPS.
  void GuardarNaUltimaNota(TNFSeWebserviceResponse& r, const std::string& retorno) {
    auto& notas = Owner().NotasFiscais();
    if (notas.Count() == 0) return;
    auto& nota = notas.Items(notas.Count() - 1);
    if (nota.NFSe.IdentificacaoRps.Numero == r.NumeroRps) Guardar(nota, retorno);
  }

  void Guardar(TNotaFiscal& nota, const std::string& retorno) {
    // The RPS's own document is the first choice as source of its fields; without it, the note's
    // stored XML is searched instead.
    nota.setXmlNfse(MontarXmlNfse(nota.XmlRps.empty() ? nota.XmlNfse() : nota.XmlRps, retorno));
    SalvarXmlNfse(nota);
  }

  // compNfse/nfse: the returned note's fields up to its RPS number, then the RPS's own.
  // Without the RPS's document (a note of the list that was never written) the returned
  // fields stay whole, so the stored note keeps the RPS number the answer gave.
  std::string MontarXmlNfse(const std::string& rps, const std::string& retorno) {
    std::string nfse = SepararConteudoTag(retorno, "nfse", false, true);
    const std::string doRps = SepararConteudoTag(rps, "rps", false, true);
    // The RPS's fields are appended below, so the returned copy of them is cut off first and they
    // do not appear twice. Trying both names puts the cut at whichever comes first: a note with
    // nrNfse 9, nrRps 12 and nrEmissorRps 1 keeps nrNfse alone.
    if (doRps.find("<nrRps") != std::string::npos)
      for (const char* corte : {"<nrEmissorRps", "<nrRps"})
        if (const auto p = nfse.find(corte); p != std::string::npos) nfse.erase(p);
    return "<compNfse xmlns=\"" + XmlNameSpaceDoAmbiente(nsMensagem_) + "\"><nfse>" + nfse + doRps +
           "</nfse></compNfse>";
  }

  // codigoCidade_ is set by Configuracao and used in the issuer blocks; nsMensagem_ is refreshed
  // by each Preparar method before it builds its message.
  std::string codigoCidade_, nsMensagem_;
};

}  // namespace

// Registers the class under proEquiplano; its unnamed namespace hides it from the rest of the
// program otherwise.
NFSE_PROVEDOR(Equiplano) { return RegistrarProvider<TRUDaNFSeProviderEquiplano>(proEquiplano); }

}  // namespace nfse
