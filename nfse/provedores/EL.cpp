// EL: a layout of its own ("Rps" tables, a lot of up to five RPS) on plain SOAP 1.1
// operations of the "el" vocabulary, without a certificate: every lot goes inside a
// session opened with the company's web-service password and closed after it; the notes
// come back as data from which the note is built in the layout of the RPS. EL 2.04 is the
// ABRASF second layout with the header and the message in CDATA.
#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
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
using fiscal::tcDe4;
using fiscal::tcInt;
using fiscal::tcStr;

// Namespace of the layout: the lot declares it as its default, and so does the note MontarXmlNota
// builds. SemNamespaces strips this same constant from copied elements, so the three have to stay
// equal.
constexpr const char* kNameSpaceEL = "http://www.el.com.br/nfse/xsd/el-nfse.xsd";
// Bound to the "el" prefix in the envelope, and separate from the layout's namespace above. The
// messages write their outer element with that prefix and do not declare it themselves, so this
// binding is what makes them well-formed.
constexpr const char* kServicoEL = "http://www.el.com.br:8080/el-issonline/";

// "2" for a document of more than 11 digits (CNPJ), else "1".
std::string IndicacaoCpfCnpj(const std::string& digitos) { return digitos.size() > 11 ? "2" : "1"; }

// Writes one RPS. GerarXml fixes the order of the groups and the private methods fill one group
// each, through the shared Gerador. The names written here matter beyond the sending:
// MontarXmlNota later copies whole groups out of this text into the note, and TNFSeR_EL reads
// both.
class TNFSeW_EL : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  // The base settings come first, so that the two below replace its defaults and are not
  // overwritten by them.
  void Configuracao() override {
    TNFSeWClass::Configuracao();
    FormatoItemListaServico = provider_.ConfigGeral().Params.TemParametro("NaoFormatarItemServico")
                                  ? filsComFormatacaoSemZeroEsquerda
                                  : filsNaoSeAplica;
    DivAliq100 = true;
  }

  bool GerarXml() override {
    // The item code format and the rate handling used by GerarServicos are set here, so this has
    // to run before any group is written.
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Alerts and text of an earlier call are dropped, else a second generation with the same
    // writer would be appended to the first.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    // Fifteen zeros go in front and the last fifteen characters are kept, which pads and cuts in
    // one step. Number 123 of series A gives eleven zeros and 123A. When number and series
    // together pass fifteen characters, the leading digits are the ones lost.
    const std::string id = std::string(15, '0') + Digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    n.InfID.ID = id.substr(id.size() - 15);
    Gerador.wGrupo("Rps");
    Gerador.wCampo(tcStr, "#1", "Id", 1, 15, 1, n.InfID.ID);
    const std::string& munPrestador = n.Prestador.Endereco.CodigoMunicipio;
    // "2" when the provider's municipality is known and is the one of the service, else "1". The
    // test for empty matters when both codes are missing: they would compare equal and give "2".
    Gerador.wCampo(tcStr, "#1", "LocalPrestacao", 1, 1, 1,
                   std::string(!munPrestador.empty() && munPrestador == n.Servico.CodigoMunicipio ? "2" : "1"));
    // The provider's own table gives "1" for not withheld and "2" for withheld; any other state
    // becomes an empty text in a required field.
    Gerador.wCampo(tcStr, "#1", "IssRetido", 1, 1, 1, provider_.SituacaoTributariaToStr(n.Servico.Valores.IssRetido));
    Gerador.wCampo(tcDatHor, "#1", "DataEmissao", 19, 19, 1, n.DataEmissao, "Data de emissão");
    Gerador.wGrupo("IdentificacaoRps");
    Gerador.wCampo(tcStr, "#1", "Numero", 1, 15, 1, Digitos(n.IdentificacaoRps.Numero), "Numero do RPS");
    Gerador.wCampo(tcStr, "#1", "Serie", 1, 5, 1, n.IdentificacaoRps.Serie, "Serie do RPS");
    Gerador.wCampo(tcStr, "#1", "Tipo", 1, 1, 1, provider_.TipoRPSToStr(n.IdentificacaoRps.Tipo), "Tipo do RPS");
    Gerador.wGrupo("/IdentificacaoRps");
    GerarPrestador();
    GerarTomador();
    GerarIntermediario();
    GerarServicos();
    GerarValores();
    if (!n.RpsSubstituido.Numero.empty()) {
      // Number and series joined and filled with zeros on the left up to fifteen characters:
      // number 45 of series A becomes twelve zeros and 45A. The group is written only for an RPS
      // that names the one it replaces.
      std::string sub = rtl::Trim(Digitos(n.RpsSubstituido.Numero) + n.RpsSubstituido.Serie);
      sub = sub.size() < 15 ? std::string(15 - sub.size(), '0') + sub : sub.substr(0, 15);
      Gerador.wGrupo("RpsSubstituido");
      Gerador.wCampo(tcStr, "#1", "Id", 1, 15, 1, sub);
      Gerador.wGrupo("/RpsSubstituido");
    }
    Gerador.wCampo(tcStr, "#1", "Observacao", 1, 255, 0, n.OutrasInformacoes);
    // Two states are written, "2" for a cancelled RPS and "1" for the rest. The reader knows a
    // third, "3" for substituted, which can come in but is not produced here.
    Gerador.wCampo(tcStr, "#1", "Status", 1, 1, 1, std::string(n.StatusRps == srCancelado ? "2" : "1"));
    Gerador.wCampo(tcStr, "#1", "CodigoMunicipioPrestacao", 7, 7, 0, Digitos(n.Servico.CodigoMunicipio));
    Gerador.wGrupo("/Rps");
    return true;
  }

 private:
  // Serves provider and taker, whose groups differ in name alone. The document is reduced to
  // digits before its length is looked at, since punctuation would push a CPF of 11 digits past
  // the limit and mark it as a CNPJ. An empty document is marked "1".
  void GerarIdentificacao(const char* grupo, const TIdentificacao& i) {
    const std::string doc = Digitos(i.CpfCnpj);
    Gerador.wGrupo(grupo);
    Gerador.wCampo(tcStr, "#1", "CpfCnpj", 11, 14, 1, doc);
    Gerador.wCampo(tcStr, "#1", "IndicacaoCpfCnpj", 1, 1, 1, IndicacaoCpfCnpj(doc));
    Gerador.wCampo(tcStr, "#1", "InscricaoMunicipal", 1, 15, 0, i.InscricaoMunicipal);
    Gerador.wGrupo(std::string("/") + grupo);
  }
  void GerarEndereco(const TEndereco& e) {
    Gerador.wGrupo("Endereco");
    Gerador.wCampo(tcStr, "#1", "LogradouroTipo", 1, 125, 0, e.TipoLogradouro);
    Gerador.wCampo(tcStr, "#1", "Logradouro", 1, 125, 0, e.Endereco);
    Gerador.wCampo(tcStr, "#1", "LogradouroNumero", 1, 10, 0, e.Numero);
    Gerador.wCampo(tcStr, "#1", "LogradouroComplemento", 1, 60, 0, e.Complemento);
    Gerador.wCampo(tcStr, "#1", "Bairro", 1, 60, 0, e.Bairro);
    Gerador.wCampo(tcStr, "#1", "CodigoMunicipio", 7, 7, 0, Digitos(e.CodigoMunicipio));
    Gerador.wCampo(tcStr, "#1", "Municipio", 1, 100, 0, e.xMunicipio);
    Gerador.wCampo(tcStr, "#1", "Uf", 2, 2, 1, e.UF);
    Gerador.wCampo(tcStr, "#1", "Cep", 8, 8, 0, Digitos(e.CEP));
    Gerador.wGrupo("/Endereco");
  }
  void GerarContato(const TContato& c) {
    Gerador.wGrupo("Contato");
    Gerador.wCampo(tcStr, "#1", "Telefone", 1, 11, 0, Digitos(c.Telefone));
    Gerador.wCampo(tcStr, "#1", "Email", 1, 80, 1, c.Email);
    Gerador.wGrupo("/Contato");
  }
  void GerarPrestador() {
    const auto& n = *NFSe;
    const auto& p = n.Prestador;
    Gerador.wGrupo("DadosPrestador");
    GerarIdentificacao("IdentificacaoPrestador", p.IdentificacaoPrestador);
    Gerador.wCampo(tcStr, "#1", "RazaoSocial", 1, 115, 0, p.RazaoSocial);
    Gerador.wCampo(tcStr, "#1", "NomeFantasia", 1, 115, 0, p.NomeFantasia);
    Gerador.wCampo(tcStr, "#1", "IncentivadorCultural", 1, 1, 1, provider_.SimNaoToStr(n.IncentivadorCultural));
    Gerador.wCampo(tcStr, "#1", "OptanteSimplesNacional", 1, 1, 1, provider_.SimNaoToStr(n.OptanteSimplesNacional));
    Gerador.wCampo(tcStr, "#1", "NaturezaOperacao", 1, 1, 1, NaturezaOperacaoToStr(n.NaturezaOperacao));
    // A regime outside the provider's table comes back as an empty text, on which stoi would
    // throw; it is written as 0, the same code as retNenhum. The table's other codes run from 1 to
    // 6.
    const std::string regime = provider_.RegimeEspecialTributacaoToStr(n.RegimeEspecialTributacao);
    Gerador.wCampo(tcInt, "#1", "RegimeEspecialTributacao", 1, 1, 1, regime.empty() ? 0 : std::stoi(regime));
    GerarEndereco(p.Endereco);
    GerarContato(p.Contato);
    Gerador.wGrupo("/DadosPrestador");
  }
  // There is no early return here, unlike the intermediary: the taker's group is written even for
  // a note without a taker, its optional fields then being empty.
  void GerarTomador() {
    const auto& t = NFSe->Tomador;
    Gerador.wGrupo("DadosTomador");
    GerarIdentificacao("IdentificacaoTomador", t.IdentificacaoTomador);
    Gerador.wCampo(tcStr, "#1", "RazaoSocial", 1, 115, 0, t.RazaoSocial);
    Gerador.wCampo(tcStr, "#1", "NomeFantasia", 1, 115, 0, t.NomeFantasia);
    GerarEndereco(t.Endereco);
    GerarContato(t.Contato);
    Gerador.wGrupo("/DadosTomador");
  }
  // Named as the published schema names it (the layout's table calls it
  // IntermediarioServico, which the schema does not admit).
  void GerarIntermediario() {
    const auto& i = NFSe->Intermediario;
    // A name or a document is enough to write the group; it is left out when both are missing.
    if (i.RazaoSocial.empty() && i.Identificacao.CpfCnpj.empty()) return;
    const std::string doc = Digitos(i.Identificacao.CpfCnpj);
    Gerador.wGrupo("IdentificacaoIntermediario");
    Gerador.wCampo(tcStr, "#1", "RazaoSocial", 1, 115, 0, i.RazaoSocial);
    Gerador.wCampo(tcStr, "#1", "CpfCnpj", 14, 14, 1, doc);
    Gerador.wCampo(tcStr, "#1", "IndicacaoCpfCnpj", 1, 1, 1, IndicacaoCpfCnpj(doc));
    Gerador.wCampo(tcStr, "#1", "InscricaoMunicipal", 1, 15, 0, i.Identificacao.InscricaoMunicipal);
    Gerador.wGrupo("/IdentificacaoIntermediario");
  }
  void GerarServicos() {
    const auto& itens = NFSe->Servico.ItemServico;
    Gerador.wGrupo("Servicos");
    // Items are written in the order of the note, all of them inside one Servicos group.
    // LerServicos looks for that same nesting first.
    for (std::size_t k = 0; k < itens.Count(); ++k) {
      const auto& s = itens[k];
      Gerador.wGrupo("Servico");
      Gerador.wCampo(tcStr, "#", "CodigoCnae", 1, 7, 0, s.CodigoCnae);
      // A sale's RPS gives the item its list code alone, and the municipal code once for
      // the note.
      const std::string& codigo = !s.CodLCServ.empty() ? s.CodLCServ : s.ItemListaServico;
      // The municipal code is looked for from the nearest place outwards: the item's own, then the
      // note's, then the list code chosen just above. The field is required, so the last step
      // keeps it filled whenever the item has a list code of either kind.
      const std::string& municipal = !s.CodServ.empty()                                  ? s.CodServ
                                     : !NFSe->Servico.CodigoTributacaoMunicipio.empty() ? NFSe->Servico.CodigoTributacaoMunicipio
                                                                                        : codigo;
      Gerador.wCampo(tcStr, "#", "CodigoServico116", 1, 5, 1, FormatarItemServico(codigo, FormatoItemListaServico));
      Gerador.wCampo(tcStr, "#", "CodigoServicoMunicipal", 1, 20, 1, municipal);
      wValor(tcDe2, "#", "Quantidade", 1, 5, 1, s.Quantidade);
      Gerador.wCampo(tcStr, "#", "Unidade", 1, 20, 1, s.Unidade);
      Gerador.wCampo(tcStr, "#", "Descricao", 1, 255, 1, s.Descricao);
      wValor(FormatoAliq, "#", "Aliquota", 1, 5, 1, NormatizarAliquota(s.Aliquota, DivAliq100));
      wValor(tcDe4, "#", "ValorServico", 1, 15, 1, s.ValorTotal);
      wValor(tcDe4, "#", "ValorIssqn", 1, 15, 1, s.ValorISS);
      // The item's deductions travel under the name ValorDesconto, as an optional field.
      wValor(tcDe2, "#", "ValorDesconto", 1, 15, 0, s.ValorDeducoes);
      Gerador.wGrupo("/Servico");
    }
    // The limit gives an alert and no more: with 51 items all 51 have already been written by the
    // loop, and GerarXml still returns true. Whoever sends the text has to look at the alerts.
    if (itens.Count() > 50)
      Gerador.wAlerta("#", "Servico", "", "Número de ocorrências maior que o máximo permitido - Máximo 50");
    Gerador.wGrupo("/Servicos");
  }
  void GerarValores() {
    const auto& v = NFSe->Servico.Valores;
    Gerador.wGrupo("Valores");
    wValor(tcDe4, "#1", "ValorServicos", 1, 15, 1, v.ValorServicos);
    // The optional amounts as pairs of tag and value, written by one loop with the same format of
    // four decimals. The order of the rows is the order of the elements in the document, so a new
    // amount goes where the layout expects it and not simply at the end.
    const std::pair<const char*, Decimal> opcionais[] = {
        {"ValorDeducoes", v.ValorDeducoes},       {"ValorPis", v.ValorPis},
        {"ValorCofins", v.ValorCofins},           {"ValorInss", v.ValorInss},
        {"ValorIr", v.ValorIr},                   {"ValorCsll", v.ValorCsll},
        {"ValorIss", v.ValorIss},                 {"ValorOutrasRetencoes", v.OutrasRetencoes},
        {"ValorLiquidoNfse", v.ValorLiquidoNfse}, {"ValorIssRetido", v.ValorIssRetido},
        {"OutrosDescontos", v.OutrosDescontos}};
    for (const auto& [tag, valor] : opcionais) wValor(tcDe4, "#1", tag, 1, 15, 0, valor);
    Gerador.wGrupo("/Valores");
  }
};

// Reads two kinds of text into the same NFSe: an RPS as TNFSeW_EL writes it, and a note, either as
// the provider builds it from a query or with the service's own data beside it. LerXml picks the
// path; LerComuns and LerGrupos are shared, because the note repeats the groups of the RPS.
class TNFSeR_EL : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override {
    Configuracao();
    quebraDeLinha_ = provider_.ConfigGeral().QuebradeLinha;
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    // The kind is told by the text and not by the root: a note built by MontarXmlNota has
    // notasFiscais as its root and Nfse inside. Text without the unprefixed tag is taken as an
    // RPS. The test runs on the normalised text, the same that is parsed next.
    tpXML = Arquivo.find("<Nfse") != std::string::npos ? txmlNFSe : txmlRPS;
    // The nodes passed to the two readers belong to this document, so it has to outlive them; it
    // does, being local to this call.
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    return tpXML == txmlNFSe ? LerXmlNfse(raiz) : LerXmlRps(raiz);
  }

 private:

  // The service's data, when a child of the root carries it, is read first, and the Nfse element
  // after it. Both write the same fields of the note, so the order decides which value stays. For
  // a note built by MontarXmlNota the root itself is notasFiscais and its child is Nfse, so only
  // the second part applies.
  bool LerXmlNfse(const _xmlNode* raiz) {
    auto& n = *NFSe;
    n.SituacaoNfse = snNormal;
    const auto* notas = xml::Filho(raiz, "notasFiscais");
    // The service uses either name for the element with the note's numbers, and the fields inside
    // are the same.
    if (!notas) notas = xml::Filho(raiz, "nfeRpsNotaFiscal");
    if (notas) {
      n.Numero = xml::Texto(notas, "numero");
      n.CodigoVerificacao = xml::Texto(notas, "idRps");
      n.DataEmissao = xml::DataHora(notas, "dataProcessamento");
      n.IdentificacaoRps.Numero = xml::Texto(notas, "rpsNumero");
      if (xml::Texto(notas, "situacao") != "A") n.SituacaoNfse = snCancelado;
      if (xml::Filho(notas, "idNota")) n.CodigoVerificacao = xml::Texto(notas, "idNota");
    }
    const auto* no = xml::Filho(raiz, "Nfse");
    // Without an Nfse child the root is taken as the note itself, so a document that starts
    // directly at Nfse reads the same way.
    if (!no) no = raiz;
    n.CodigoVerificacao = xml::Texto(no, "Id");
    n.Link = n.CodigoVerificacao;
    // The identifier can still hold an escaped ampersand after parsing, when it was escaped twice.
    // The link is given the plain character while CodigoVerificacao keeps the text as read.
    TrocarTodas(n.Link, "&amp;", "&");
    LerComuns(no);
    if (const auto* id = xml::Filho(no, "IdentificacaoNfse")) {
      n.Numero = xml::Texto(id, "Numero");
      n.InfID.ID = n.Numero;
      n.IdentificacaoRps.Numero = xml::Texto(id, "NumeroRps");
      n.IdentificacaoRps.Serie = xml::Texto(id, "Serie");
      n.IdentificacaoRps.Tipo = TipoRps(xml::Texto(id, "Tipo"));
    }
    LerGrupos(no);
    return true;
  }

  // The path for an RPS differs from that of a note in the identification group: here the number
  // is the RPS's own, and there is no note number to take.
  bool LerXmlRps(const _xmlNode* raiz) {
    auto& n = *NFSe;
    n.CodigoVerificacao = xml::Texto(raiz, "Id");
    LerComuns(raiz);
    if (const auto* id = xml::Filho(raiz, "IdentificacaoRps")) {
      n.IdentificacaoRps.Numero = xml::Texto(id, "Numero");
      n.IdentificacaoRps.Serie = xml::Texto(id, "Serie");
      n.IdentificacaoRps.Tipo = TipoRps(xml::Texto(id, "Tipo"));
    }
    LerGrupos(raiz);
    return true;
  }

  // An unknown or missing type reads as a plain RPS, so that a document lacking it still loads.
  TTipoRPS TipoRps(const std::string& s) {
    bool ok = false;
    const TTipoRPS t = provider_.StrToTipoRPS(ok, s);
    return ok ? t : trRPS;
  }

  void LerComuns(const _xmlNode* no) {
    auto& n = *NFSe;
    n.DataEmissao = xml::DataHora(no, "DataEmissao");
    n.OutrasInformacoes = ComQuebrasDeLinha(xml::Texto(no, "Observacao"));
    const std::string status = xml::Texto(no, "Status");
    // "2" is cancelled, "3" substituted, and anything else normal, a missing status included.
    n.SituacaoNfse = status == "2" ? snCancelado : status == "3" ? snSubstituido : snNormal;
    bool ok = false;
    // The flag is not looked at because the conversion already falls back: any text but "2", an
    // empty one included, gives stNormal.
    n.Servico.Valores.IssRetido = provider_.StrToSituacaoTributaria(ok, xml::Texto(no, "IssRetido"));
  }

  // Each group is optional and, if absent, leaves the note's fields as they were. The note itself
  // is passed to LerServicos together with the Servicos element, since the items may be the note's
  // children and not those of Servicos.
  void LerGrupos(const _xmlNode* no) {
    auto& n = *NFSe;
    bool ok = false;
    if (const auto* p = xml::Filho(no, "DadosPrestador")) {
      const auto natureza = StrToNaturezaOperacao(ok, xml::Texto(p, "NaturezaOperacao"));
      // An unknown nature of operation becomes no0 explicitly. The regime on the next line needs
      // no such choice, as its conversion returns retNenhum by itself.
      n.NaturezaOperacao = ok ? natureza : no0;
      n.RegimeEspecialTributacao = provider_.StrToRegimeEspecialTributacao(ok, xml::Texto(p, "RegimeEspecialTributacao"));
      n.OptanteSimplesNacional = SimNao(xml::Texto(p, "OptanteSimplesNacional"));
      n.IncentivadorCultural = SimNao(xml::Texto(p, "IncentivadorCultural"));
      n.Prestador.RazaoSocial = xml::Texto(p, "RazaoSocial");
      n.Prestador.NomeFantasia = xml::Texto(p, "NomeFantasia");
      LerIdentificacao(xml::Filho(p, "IdentificacaoPrestador"), n.Prestador.IdentificacaoPrestador);
      LerEndereco(xml::Filho(p, "Endereco"), n.Prestador.Endereco);
      LerContato(xml::Filho(p, "Contato"), n.Prestador.Contato);
    }
    if (const auto* t = xml::Filho(no, "DadosTomador")) {
      n.Tomador.RazaoSocial = xml::Texto(t, "RazaoSocial");
      n.Tomador.NomeFantasia = xml::Texto(t, "NomeFantasia");
      LerIdentificacao(xml::Filho(t, "IdentificacaoTomador"), n.Tomador.IdentificacaoTomador);
      LerEndereco(xml::Filho(t, "Endereco"), n.Tomador.Endereco);
      LerContato(xml::Filho(t, "Contato"), n.Tomador.Contato);
    }
    if (const auto* s = xml::Filho(no, "Servicos")) LerServicos(no, s);
    if (const auto* v = xml::Filho(no, "Valores")) LerValores(v);
  }

  // "1" yes, "2" or nothing no, any other text yes.
  static TnfseSimNao SimNao(const std::string& s) { return s == "2" || s.empty() ? snNao : snSim; }

  // The three readers of this kind take the result of a search as it comes: a null node means the
  // group is missing, and the target keeps its values.
  static void LerIdentificacao(const _xmlNode* no, TIdentificacao& i) {
    if (!no) return;
    i.CpfCnpj = xml::Texto(no, "CpfCnpj");
    i.InscricaoMunicipal = xml::Texto(no, "InscricaoMunicipal");
    i.InscricaoEstadual = xml::Texto(no, "InscricaoEstadual");
  }
  static void LerEndereco(const _xmlNode* no, TEndereco& e) {
    if (!no) return;
    e.Endereco = xml::Texto(no, "Logradouro");
    e.Numero = xml::Texto(no, "LogradouroNumero");
    e.Complemento = xml::Texto(no, "LogradouroComplemento");
    e.Bairro = xml::Texto(no, "Bairro");
    e.CodigoMunicipio = xml::Texto(no, "CodigoMunicipio");
    e.UF = xml::Texto(no, "Uf");
    e.CEP = xml::Texto(no, "Cep");
    e.xMunicipio = xml::Texto(no, "Municipio");
  }
  static void LerContato(const _xmlNode* no, TContato& c) {
    if (!no) return;
    c.Telefone = xml::Texto(no, "Telefone");
    c.Email = xml::Texto(no, "Email");
  }

  // The items are the Servico children of Servicos; without any, the Servicos elements
  // side by side under the note are the items.
  void LerServicos(const _xmlNode* pai, const _xmlNode* servicos) {
    std::vector<const _xmlNode*> itens;
    for (const xmlNode* c = servicos->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "Servico") itens.push_back(c);
    // The second form is tried only when the first found nothing. The code element is required of
    // each candidate because Servicos is also the name of the wrapper: an empty wrapper would
    // otherwise be read as one item without data.
    if (itens.empty())
      for (const xmlNode* c = pai->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "Servicos" && xml::Filho(c, "CodigoServico116"))
          itens.push_back(c);
    auto& s = NFSe->Servico;
    for (const auto* i : itens) {
      const std::string codigo = xml::Texto(i, "CodigoServico116");
      // The list code, its description and the CNAE of the note are set again for each item, so a
      // note with several ends with those of the last: items 1.07 and 14.01 leave 14.01. The items
      // themselves keep the code exactly as it was received, in CodLCServ.
      s.ItemListaServico = NormatizarItemListaServico(Digitos(codigo));
      s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
      s.CodigoCnae = xml::Texto(i, "CodigoCnae");
      auto& item = s.ItemServico.New();
      item.CodLCServ = codigo;
      item.CodServ = xml::Texto(i, "CodigoServicoMunicipal");
      item.CodigoCnae = s.CodigoCnae;
      item.Quantidade = xml::Valor(i, "Quantidade");
      item.Unidade = xml::Texto(i, "Unidade");
      item.ValorUnitario = xml::Valor(i, "ValorServico");
      item.Descricao = ComQuebrasDeLinha(xml::Texto(i, "Descricao"));
      item.Aliquota = xml::Valor(i, "Aliquota");
      item.ValorISS = xml::Valor(i, "ValorIssqn");
      item.ValorTotal = item.Quantidade.times(item.ValorUnitario, 2, rtl::Rounding::HalfEven);
    }
  }

  void LerValores(const _xmlNode* no) {
    auto& v = NFSe->Servico.Valores;
    // Tags paired with the addresses of their fields, so one loop fills them all. The derived
    // values below the loop depend on these, so a new derived value belongs after it.
    const std::pair<const char*, Decimal*> campos[] = {
        {"ValorServicos", &v.ValorServicos}, {"ValorIss", &v.ValorIss},
        {"ValorLiquidoNfse", &v.ValorLiquidoNfse}, {"ValorDeducoes", &v.ValorDeducoes},
        {"ValorPis", &v.ValorPis},           {"ValorCofins", &v.ValorCofins},
        {"ValorInss", &v.ValorInss},         {"ValorIr", &v.ValorIr},
        {"ValorCsll", &v.ValorCsll},         {"OutrasRetencoes", &v.OutrasRetencoes},
        {"ValorIssRetido", &v.ValorIssRetido}, {"OutrosDescontos", &v.OutrosDescontos}};
    for (const auto& [tag, alvo] : campos) *alvo = xml::Valor(no, tag);
    // The layout has no element read for these three, so they are computed. Services of 1000.00
    // with deductions of 100.00 give a base of 900.00; PIS 6.50, COFINS 30.00 and CSLL 10.00 give
    // federal withholdings of 46.50. The deductions do not lower the note's total, which subtracts
    // only the two discounts.
    v.BaseCalculo = v.ValorServicos - v.ValorDeducoes;
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
  }
};

// Every operation the message alone in the Body, without an action, the "el" namespace
// declared by the envelope; the answer the operation's response element, its escaped
// parts taken in as markup.
class TRUDaNFSeXWebserviceEL : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceEL(TRUDaNFSeX& o, TMetodo m, std::string url) : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    // Operations are created by name, with the namespace as the one setting changed. The two
    // session operations stand beside the usual ones, and a name missing here would make the
    // lookup with at in the methods below throw.
    for (const char* nome : {"Recepcionar", "ConsultarSituacao", "ConsultarLote", "ConsultarNFSePorRps", "ConsultarNFSe",
                             "Cancelar", "AbrirSessao", "FecharSessao"})
      Operacoes[nome].namespaces = {std::string("xmlns:el=\"") + kServicoEL + "\""};
  }
  // Called directly by the provider's Sessao: opening and closing are steps around a send, with a
  // response object of their own.
  std::string AbrirSessao(const std::string& cab, const std::string& msg) {
    return ExecutarOperacao(Operacoes.at("AbrirSessao"), cab, msg);
  }
  std::string FecharSessao(const std::string& cab, const std::string& msg) {
    return ExecutarOperacao(Operacoes.at("FecharSessao"), cab, msg);
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    // The base treatment goes first and the escaped text is turned into markup last. Without that
    // step the fields inside "return" would be one piece of text, and the provider's searches for
    // child elements would find nothing.
    return MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

// Most operations follow one pattern: a Preparar method checks its input and sets ArquivoEnvio, or
// records an error; after the call a Tratar method parses ArquivoRetorno, collects the messages
// and then the data. The send adds a session around it, and hash_ is what ties the three calls
// together. Since it is one member, a provider object carries one send at a time.
class TRUDaNFSeProviderEL : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meLoteAssincrono;
    g.NumMaxRpsEnviar = 5;
    g.DetalharServico = true;
    // The company is recognised by its password, not by a certificate; AbrirSessao checks that the
    // password is there before anything is sent.
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerLogin = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.ConsultarSituacao = s.ConsultarLote = s.ConsultarRps = s.ConsultarNfse =
        s.CancelarNfse = true;
    SetXmlNameSpace(kNameSpaceEL);
    DefaultNameSpaceURI = kNameSpaceEL;
    SetSchema("el-nfse.xsd");
    // The messages are operations of the service; only the lot they carry has a schema.
    ConfigSchemas().Validar = false;
  }

  // One send is a session: opened with the password, the lot sent with its identifier,
  // closed. A session that did not open sends nothing, and its errors are the send's.
  void Emite() override {
    // The send's own response, which the base Emite fills. The lot number has to be in it already,
    // because the session is opened with it before the base runs.
    auto& r = Owner().WebService().Emite;
    TNFSeWebserviceResponse abertura;
    if (!AbrirSessao(abertura, r.NumeroLote)) {
      // When the session fails the base Emite does not run, so what an earlier send left in the
      // response is removed here. Only the opening's errors then remain.
      r.Erros.Clear();
      r.Alertas.Clear();
      r.Resumos.Clear();
      for (const auto& e : abertura.Erros) r.Erros.New() = e;
      r.Sucesso = false;
      return;
    }
    // The closing follows whether or not the lot was accepted, since the session is open in both
    // cases.
    TRUDaNFSeProviderProprio::Emite();
    TNFSeWebserviceResponse fechamento;
    FecharSessao(fechamento, r.NumeroLote);
    // Errors of the closing join those of the lot, and one is enough to make the whole send
    // unsuccessful. The protocol stays in the response, so a lot that was received can still be
    // queried.
    for (const auto& e : fechamento.Erros) r.Erros.New() = e;
    if (r.Erros.Count() > 0) r.Sucesso = false;
  }

  // The one table of the lot's codes. The conversion from text below goes through it in reverse,
  // so a changed code takes effect in both directions.
  std::string SituacaoLoteRpsToStr(TSituacaoLoteRps v) override {
    switch (v) {
      case sLoteNaoProcessado: return "1";
      case sLoteProcessadoErro: return "2";
      case sLoteProcessadoAviso: return "3";
      case sLoteProcessadoSucesso: return "4";
      default: return "";
    }
  }
  TSituacaoLoteRps StrToSituacaoLoteRps(bool& ok, const std::string& s) override {
    const TSituacaoLoteRps t[] = {sLoteNaoProcessado, sLoteProcessadoErro, sLoteProcessadoAviso, sLoteProcessadoSucesso};
    for (const auto v : t)
      if (SituacaoLoteRpsToStr(v) == rtl::Trim(s)) return ok = true, v;
    // A code outside the four is reported through the flag; the state returned with it is just a
    // value to return and should not be read as the lot's state.
    ok = false;
    return sLoteNaoProcessado;
  }
  std::string SituacaoLoteRpsToDescr(TSituacaoLoteRps v) override {
    switch (v) {
      case sLoteNaoProcessado: return "Lote Não Processado";
      case sLoteProcessadoErro: return "Lote Processado com Erro";
      case sLoteProcessadoAviso: return "Lote Processado com Aviso";
      case sLoteProcessadoSucesso: return "Lote Processado com Sucesso";
      default: return "";
    }
  }
  std::string RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao v) override {
    // The code is the regime's position in kRegimes, and -1 for one that is not there, which
    // becomes an empty text.
    const int codigo = RegimeEspecial(v);
    return codigo < 0 ? "" : std::to_string(codigo);
  }
  TnfseRegimeEspecialTributacao StrToRegimeEspecialTributacao(bool& ok, const std::string& s) override {
    // The text is compared with each regime's code after trimming: "5" finds
    // retMicroempresarioIndividual. An empty text matches none, as all the regimes in the table
    // have a code, and so ends as retNenhum with the flag false.
    for (const auto v : kRegimes)
      if (RegimeEspecialTributacaoToStr(v) == rtl::Trim(s)) return ok = true, v;
    ok = false;
    return retNenhum;
  }
  std::string SituacaoTributariaToStr(TnfseSituacaoTributaria v) override {
    return v == stNormal ? "1" : v == stRetencao ? "2" : "";
  }
  TnfseSituacaoTributaria StrToSituacaoTributaria(bool& ok, const std::string& s) override {
    // The comparison is with the exact text. Anything but "1" or "2" clears the flag and gives
    // stNormal.
    ok = s == "1" || s == "2";
    return s == "2" ? stRetencao : stNormal;
  }
  std::string SituacaoTributariaDescricao(TnfseSituacaoTributaria v) override {
    return v == stNormal ? "Não Retido" : v == stRetencao ? "Retido" : "";
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_EL>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_EL>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // The client for the ordinary operations. Sessao creates its own, of the same class.
    return std::make_unique<TRUDaNFSeXWebserviceEL>(Owner(), metodo, GetWebServiceURL(metodo));
  }

  // The RPS element without its attributes or prefix.
  std::string AjustarTagRps(const std::string& xml) override {
    // The content is taken out and wrapped again, so the RPS has a bare element and takes its
    // namespace from the LoteRps that will enclose it.
    return "<Rps>" + SepararConteudoTag(xml, "Rps", false, true) + "</Rps>";
  }

  // Runs inside Emite, after the session was opened: hash_ has to hold the identifier of that
  // session by now.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    const auto& e = Emitente();
    const std::string cnpj = Digitos(e.CNPJ);
    // Zeros on the left up to thirteen characters: lot 25 becomes eleven zeros and 25. A longer
    // number goes as it is, and the test before the subtraction keeps the unsigned difference from
    // wrapping around.
    const std::string id = r.NumeroLote.size() > 12 ? r.NumeroLote
                                                    : std::string(13 - r.NumeroLote.size(), '0') + r.NumeroLote;
    // The count is of the notes held by the component, so p.Xml has to contain all of them for the
    // two to agree. That list is markup already and goes in as it is, while the identifier and the
    // lot number are escaped.
    const std::string lote =
        std::string("<LoteRps xmlns=\"") + kNameSpaceEL +
        "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xsi:schemaLocation=\"" + kNameSpaceEL + " el-nfse.xsd \"><Id>" + EscaparTags(id) + "</Id><NumeroLote>" +
        EscaparTags(r.NumeroLote) + "</NumeroLote><QuantidadeRps>" + std::to_string(Owner().NotasFiscais().Count()) +
        "</QuantidadeRps><IdentificacaoPrestador><CpfCnpj>" + cnpj + "</CpfCnpj><IndicacaoCpfCnpj>" +
        (cnpj.size() == 14 ? "2" : "1") + "</IndicacaoCpfCnpj><InscricaoMunicipal>" + Digitos(e.InscMun) +
        "</InscricaoMunicipal></IdentificacaoPrestador><ListaRps>" + p.Xml + "</ListaRps></LoteRps>";
    // The lot is a document of its own inside the message. CDATA carries it as text, so its
    // declarations and tags are not taken as part of the envelope.
    r.ArquivoEnvio = "<el:EnviarLoteRpsEnvio><identificacaoPrestador>" + cnpj +
                     "</identificacaoPrestador><hashIdentificador>" + EscaparTags(hash_) +
                     "</hashIdentificador><arquivo>" + EnvolverCDATA(lote) + "</arquivo></el:EnviarLoteRpsEnvio>";
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc) return;
    const auto* ret = xml::Filho(doc->Raiz(), "return");
    if (!ret) return Erro(r, "X202", "Resposta do envio do lote não encontrada! (return)");
    // The messages are read before the data, so that the checks below can tell a refused lot from
    // an incomplete answer.
    LerMensagens(doc->Raiz(), r);
    r.Data = xml::DataHora(ret, "dataRecebimento");
    r.NumeroLote = xml::Texto(ret, "numeroLote");
    r.Protocolo = xml::Texto(ret, "numeroProtocolo");
    // An answer without messages and without a protocol counts as a failure, because the queries
    // for the lot's state and its notes cannot be made without one. When the service did send
    // messages, they already explain the absence and nothing is added.
    if (r.Erros.Count() == 0 && r.Protocolo.empty()) return Erro(r, "X212", "Protocolo do lote não retornado.");
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override {
    if (r.Protocolo.empty()) return Erro(r, "X101", "Número do Protocolo não informado.");
    r.ArquivoEnvio = "<el:ConsultarSituacaoLoteRpsEnvio>" + Prestador() + "<numeroProtocolo>" + EscaparTags(r.Protocolo) +
                     "</numeroProtocolo></el:ConsultarSituacaoLoteRpsEnvio>";
  }
  void TratarRetornoConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc) return;
    // This has to come before Retorno, which adds its own error only if the service gave none.
    LerMensagens(doc->Raiz(), r);
    const auto* ret = Retorno(*doc, r, "situacaoLoteRps");
    if (!ret) return;
    r.NumeroLote = xml::Texto(ret, "numeroLote");
    r.Situacao = xml::Texto(ret, "situacaoLoteRps");
    bool ok = false;
    r.DescSituacao = SituacaoLoteRpsToDescr(StrToSituacaoLoteRps(ok, r.Situacao));
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    if (r.Protocolo.empty()) return Erro(r, "X101", "Número do Protocolo não informado.");
    r.ArquivoEnvio = "<el:ConsultarLoteRpsEnvio>" + Prestador() + "<numeroProtocolo>" + EscaparTags(r.Protocolo) +
                     "</numeroProtocolo></el:ConsultarLoteRpsEnvio>";
  }
  // Each returned item a summary and, for the note of its RPS, the note built from that
  // RPS and the item's numbers.
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc) return;
    LerMensagens(doc->Raiz(), r);
    const auto* ret = xml::Filho(doc->Raiz(), "return");
    // The data sits in a notasFiscais inside "return" or directly in it; both are read alike from
    // here on.
    const auto* no = ret && xml::Filho(ret, "notasFiscais") ? xml::Filho(ret, "notasFiscais") : ret;
    if (!no) {
      if (r.Erros.Count() == 0) Erro(r, "X202", "Lista de NFSe não encontrada! (return)");
      return;
    }
    LerNota(no, r);
    r.NumeroRps = xml::Texto(no, "rpsNumero");
    std::vector<const _xmlNode*> itens;
    for (const xmlNode* c = no->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "nfeRpsNotaFiscal") itens.push_back(c);
    // Without a list of items the fields read by LerNota describe a single note. It gives one
    // summary and no XML is built. With neither a number nor a message the answer is an error of
    // its own.
    if (itens.empty()) {
      if (!r.NumeroNota.empty())
        Resumo(r, r.idNota, r.NumeroNota, r.Data, r.Situacao, r.NumeroRps);
      else if (r.Erros.Count() == 0)
        Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      r.Sucesso = r.Erros.Count() == 0;
      return;
    }
    auto& notas = Owner().NotasFiscais();
    for (const auto* item : itens) {
      const std::string rps = xml::Texto(item, "rpsNumero");
      Resumo(r, xml::Texto(item, "idNota"), xml::Texto(item, "numero"), xml::DataHora(item, "dataProcessamento"),
             xml::Texto(item, "situacao"), rps);
      // The note is found by its RPS number, compared as text, so 0012 and 12 are different. The
      // first match ends the search. An item that matches no loaded note still has its summary and
      // is otherwise left alone.
      for (std::size_t i = 0; i < notas.Count(); ++i) {
        auto& nota = notas.Items(i);
        if (nota.NFSe.IdentificacaoRps.Numero != rps) continue;
        // A note read back at a later call holds its record, not the RPS text it was sent as.
        if (nota.XmlRps.empty() && nota.XmlNfseGuardado().empty()) nota.GerarXML();
        // Either text will do as the source: the RPS is preferred, and the stored note serves when
        // there is none. The result is then loaded into the note and saved, in that order.
        const std::string xmlNota = MontarXmlNota(nota.XmlRps.empty() ? nota.XmlNfseGuardado() : nota.XmlRps, item);
        CarregarXmlNfse(&nota, xmlNota);
        SalvarXmlNfse(nota);
        break;
      }
    }
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (r.NumeroRps.empty()) return Erro(r, "X102", "Número do RPS não informado.");
    r.ArquivoEnvio = "<el:ConsultarNfseRpsEnvio><identificacaoRps>" + EscaparTags(r.NumeroRps) + "</identificacaoRps>" +
                     Prestador() + "</el:ConsultarNfseRpsEnvio>";
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override { LerNotaDoRetorno(r); }

  void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    if (r.InfConsultaNFSe.NumeroIniNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    // A query by number is set to the plain ConsultarNFSe method, a name under which the service
    // class registers an operation.
    r.Metodo = tmConsultarNFSe;
    r.ArquivoEnvio = "<el:ConsultarNfseEnvio>" + Prestador() + "<numeroNfse>" + EscaparTags(r.InfConsultaNFSe.NumeroIniNFSe) +
                     "</numeroNfse></el:ConsultarNfseEnvio>";
  }
  void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc) return;
    LerMensagens(doc->Raiz(), r);
    // The answer counts only if its "return" has a number; otherwise the errors are already
    // recorded and there is nothing to read.
    const auto* ret = Retorno(*doc, r, "numero");
    if (!ret) return;
    LerNota(ret, r);
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    if (r.InfCancelamento.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    r.ArquivoEnvio = "<el:CancelarNfseEnvio>" + Prestador() + "<numeroNfse>" + EscaparTags(r.InfCancelamento.NumeroNFSe) +
                     "</numeroNfse></el:CancelarNfseEnvio>";
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    LerNotaDoRetorno(r);
    // LerNotaDoRetorno has filled the general fields, and they are copied into the cancellation
    // only if nothing failed. The date is the processing date of the note in the answer, used for
    // both cancellation dates.
    if (r.Erros.Count() == 0) {
      r.RetCancelamento.NumeroNota = r.NumeroNota;
      r.RetCancelamento.Situacao = r.Situacao;
      r.RetCancelamento.DataHora = r.DataCanc = r.Data;
    }
  }

 private:
  // The position is the code sent to the service: retNenhum is 0, retMicroempresaMunicipal 1, and
  // so on to retMicroempresarioEmpresaPP at 6. Inserting or reordering entries would change what
  // is sent and how received codes are read.
  static constexpr TnfseRegimeEspecialTributacao kRegimes[] = {
      retNenhum,           retMicroempresaMunicipal,     retEstimativa,
      retSociedadeProfissionais, retCooperativa, retMicroempresarioIndividual, retMicroempresarioEmpresaPP};
  static int RegimeEspecial(TnfseRegimeEspecialTributacao v) {
    for (std::size_t i = 0; i < std::size(kRegimes); ++i)
      if (kRegimes[i] == v) return static_cast<int>(i);
    return -1;
  }

  const TEmitenteConfNFSe& Emitente() { return Owner().Configuracoes().Geral().Emitente; }
  // The element common to the opening, the queries and the cancellation. It has no prefix, unlike
  // the message around it, and takes the CNPJ as digits.
  std::string Prestador() { return "<identificacaoPrestador>" + Digitos(Emitente().CNPJ) + "</identificacaoPrestador>"; }

  // The answer parsed; an empty one is X201 and gives none.
  static std::unique_ptr<fiscal::TDocumentoXml> Resposta(TNFSeWebserviceResponse& r) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    // The nodes found in the answer belong to this document, so a caller keeps the pointer for as
    // long as it uses them.
    return std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
  }
  // The answer's "return" holding `campo`; without it an answer without errors is not the
  // one asked for.
  static const _xmlNode* Retorno(const fiscal::TDocumentoXml& doc, TNFSeWebserviceResponse& r, const char* campo) {
    // To be called after LerMensagens. The named field is the proof that the answer is of the
    // expected kind: a "return" with messages alone lacks it, and then the service's errors stand
    // by themselves.
    const auto* ret = xml::Filho(doc.Raiz(), "return");
    if (ret && xml::Filho(ret, campo)) return ret;
    if (r.Erros.Count() == 0) Erro(r, "X202", std::string("Resposta não encontrada! (") + campo + ")");
    return nullptr;
  }

  // Every "mensagens" of the answer's "return" (or of its root) is an error: the text of
  // its own "mensagens" child, else its whole text.
  static void LerMensagens(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
    const auto* lista = xml::Filho(raiz, "return");
    if (!lista) lista = raiz;
    // Just the direct children are visited, so a "mensagens" inside another supplies the text of
    // one error and is not counted as a second. The code of the error is left blank, the text
    // being all that is taken.
    for (const xmlNode* c = lista ? lista->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "mensagens") continue;
      std::string texto = xml::Texto(c, "mensagens");
      if (texto.empty()) texto = rtl::Trim(fiscal::TextoDe(c));
      r.Erro("", texto);
    }
  }

  // Replaces the four general fields of the response. They are then the source for a summary or
  // for the cancellation's data.
  static void LerNota(const _xmlNode* no, TNFSeWebserviceResponse& r) {
    r.Data = xml::DataHora(no, "dataProcessamento");
    r.idNota = xml::Texto(no, "idNota");
    r.NumeroNota = xml::Texto(no, "numero");
    r.Situacao = xml::Texto(no, "situacao");
  }

  static void Resumo(TNFSeWebserviceResponse& r, const std::string& idNota, const std::string& numero,
                     const rtl::DateTime& data, const std::string& situacao, const std::string& rps) {
    auto& s = r.Resumos.New();
    s.idNota = idNota;
    s.NumeroNota = numero;
    s.Data = data;
    s.Situacao = situacao;
    s.NumeroRps = rps;
  }

  // The note of a query by RPS or of a cancellation: "return", or its nfeRpsNotaFiscal.
  void LerNotaDoRetorno(TNFSeWebserviceResponse& r) {
    const auto doc = Resposta(r);
    if (!doc) return;
    LerMensagens(doc->Raiz(), r);
    const auto* ret = xml::Filho(doc->Raiz(), "return");
    const auto* no = ret && xml::Filho(ret, "nfeRpsNotaFiscal") ? xml::Filho(ret, "nfeRpsNotaFiscal") : ret;
    // The number decides whether there is a note. If it is missing, X203 is added only when the
    // service's messages have not already said why.
    if (!no || !xml::Filho(no, "numero")) {
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      return;
    }
    LerNota(no, r);
    r.Sucesso = r.Erros.Count() == 0;
  }

  // The note in the layout of its RPS: the RPS's elements and the numbers of the returned
  // item, read from both as XML.
  static std::string MontarXmlNota(const std::string& xmlRps, const _xmlNode* item) {
    fiscal::TDocumentoXml doc(xmlRps);
    const _xmlNode* rps = doc.Raiz();
    // The RPS, or the note built from it earlier, which has the same elements.
    if (rps && fiscal::NomeLocal(rps) != "Rps") rps = xml::Achar(rps, "Rps") ? xml::Achar(rps, "Rps") : xml::Achar(rps, "Nfse");
    // An element missing from the source gives an empty text, so the note simply lacks it. The
    // copy is serialised markup and must not be escaped again, unlike the values taken from the
    // item.
    auto copia = [&](const char* nome) -> std::string {
      const auto* e = rps ? xml::Filho(rps, nome) : nullptr;
      return e ? SemNamespaces(fiscal::XmlDe(e)) : "";
    };
    // Needed for the type of the RPS alone. A source that is itself a note built earlier has it
    // under IdentificacaoNfse, so building a note from its own previous result keeps the type.
    const auto* identificacao =
        !rps ? nullptr : xml::Filho(rps, "IdentificacaoRps") ? xml::Filho(rps, "IdentificacaoRps") : xml::Filho(rps, "IdentificacaoNfse");
    const auto* tipo = identificacao ? xml::Filho(identificacao, "Tipo") : nullptr;
    std::string rpsNumero;
    // This name is compared without regard to case, so a different capitalisation in the answer
    // still gives the number. If more than one matched, the last would stay.
    for (const xmlNode* c = item->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && rtl::LowerCase(std::string(fiscal::NomeLocal(c))) == "rpsnumero")
        rpsNumero = rtl::Trim(fiscal::TextoDe(c));
    // The shape is the one TNFSeR_EL takes as a note: Nfse inside the root. The identifier and the
    // numbers come from the item, the rest from the RPS, in the order written here. The series is
    // a fixed text, so the series of the RPS is not carried into the note.
    return std::string("<notasFiscais xmlns=\"") + kNameSpaceEL + "\"><Nfse><Id>" +
           EscaparTags(xml::Texto(item, "idNota")) + "</Id>" + copia("LocalPrestacao") + copia("IssRetido") +
           copia("DataEmissao") + "<IdentificacaoNfse><Numero>" + EscaparTags(xml::Texto(item, "numero")) +
           "</Numero><NumeroRps>" + EscaparTags(rpsNumero) + "</NumeroRps><Serie>NFS-e</Serie>" +
           (tipo ? SemNamespaces(fiscal::XmlDe(tipo)) : "") + "</IdentificacaoNfse>" + copia("DadosPrestador") +
           copia("DadosTomador") + copia("Servicos") + copia("Valores") + copia("Status") + "</Nfse></notasFiscais>";
  }
  // An element copied out of the RPS keeps the note's default namespace, not its own.
  static std::string SemNamespaces(std::string t) { return TirarNamespacePadrao(std::move(t), kNameSpaceEL); }

  // The session of one send: its password checked, the opening sent and its identifier
  // kept for the lot and the closing.
  bool AbrirSessao(TNFSeWebserviceResponse& s, const std::string& lote) {
    const auto& e = Emitente();
    // The checks form one chain, so the first missing value is the one reported. With an error
    // nothing is sent, and Emite sends no lot either.
    if (lote.empty())
      Erro(s, "X111", "Número do Lote não informado.");
    else if (Digitos(e.CNPJ).empty())
      Erro(s, "X130", "Emitente.CNPJ não informado.");
    else if (rtl::Trim(e.WSSenha).empty())
      Erro(s, "X120", "Emitente.WSSenha não informada.");
    if (s.Erros.Count() > 0) return false;
    // The password may contain characters such as an ampersand, which would break the message if
    // it were not escaped.
    s.ArquivoEnvio = "<el:autenticarContribuinte>" + Prestador() + "<senha>" + EscaparTags(e.WSSenha) +
                     "</senha></el:autenticarContribuinte>";
    return Sessao(s, stNFSeAbrirSessao, tmAbrirSessao, lote, true);
  }
  void FecharSessao(TNFSeWebserviceResponse& s, const std::string& lote) {
    // Closes the session whose identifier is in hash_, so it belongs after a successful opening.
    // The outcome is left in the response, where Emite picks up the errors.
    s.ArquivoEnvio = "<el:finalizarSessao><hashIdentificador>" + EscaparTags(hash_) +
                     "</hashIdentificador></el:finalizarSessao>";
    Sessao(s, stNFSeFecharSessao, tmFecharSessao, lote, false);
  }
  bool Sessao(TNFSeWebserviceResponse& s, TStatusRUDaNFSe status, TMetodo metodo, const std::string& lote,
              bool abertura) {
    // Opening and closing differ in the method called and in what is read from the answer; status,
    // error handling and the result are common to both.
    Owner().SetStatus(status);
    try {
      // Held by its concrete class, since the two session methods are not part of the base class
      // that CriarServiceClient returns.
      auto t = std::make_unique<TRUDaNFSeXWebserviceEL>(Owner(), metodo, GetWebServiceURL(metodo));
      t->Prefixo = lote;
      s.ArquivoRetorno = abertura ? t->AbrirSessao(ConfigMsgDados().DadosCabecalho, s.ArquivoEnvio)
                                  : t->FecharSessao(ConfigMsgDados().DadosCabecalho, s.ArquivoEnvio);
      Owner().SetStatus(stNFSeAguardaProcesso);
      const auto doc = Resposta(s);
      if (doc) {
        LerMensagens(doc->Raiz(), s);
        if (abertura) {
          // Each opening that gets an answer replaces the identifier, and a closing leaves it
          // alone. An answer with neither messages nor an identifier is an error, because the lot
          // and the closing could not name their session.
          hash_ = xml::Texto(doc->Raiz(), "return");
          if (s.Erros.Count() == 0 && hash_.empty()) Erro(s, "X202", "Identificador da sessão não retornado.");
        }
      }
    } catch (const std::exception& ex) {
      // A failure of the connection or in reading the answer becomes an error of the response, so
      // Emite sees it as a session that did not open or close. Execution goes on below, and the
      // status returns to idle in this case too.
      s.Erro("X999", std::string("Erro de Conexão: ") + ex.what());
    }
    Owner().SetStatus(stNFSeIdle);
    s.Sucesso = s.Erros.Count() == 0;
    return s.Sucesso;
  }

  std::string hash_;  // the identifier of the session last opened by this component
};

// EL 2.04: the second ABRASF layout, each operation's header and message in CDATA inside
// "nfse:<W>Request" of a "nfse:<W>" element, the answer escaped in outputXML.
class TNFSeW_EL204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  // Differences from the second ABRASF layout, set after the base has put in its defaults.
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = tcDe2;
    NrOcorrInformacoesComplemetares = 0;
    NrOcorrCepTomador = 1;
    NrOcorrCodigoPaisTomador = -1;
    TagTomador = "TomadorServico";
  }
};

class TRUDaNFSeProviderEL204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().ConsultaPorFaixaPreencherNumNfseFinal = true;
    ConfigAssinar().Rps = ConfigAssinar().LoteRps = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.04";
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-04.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_EL204>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    // Starts from the common ABRASF table and reshapes each entry in the loop, so the set of
    // operations stays the one the table has. The two name tables are looked up with at, so an
    // operation missing from either would throw.
    t->Operacoes = OperacoesAbrasfV2Request();
    for (auto& [nome, o] : t->Operacoes) {
      const std::string w = OperacoesAbrasfV2().at(nome);
      // The order of these two matters: the request element of the common table becomes the inner
      // one, and only then is its place taken by the outer element. Swapped, both levels would
      // have the same name.
      o.agrupador = o.elemento;
      o.elemento = "nfse:" + w;
      o.cdata = true;
      o.respostas = {"outputXML", RespostasAbrasfV2().at(nome)};
      o.respostaEscapada = false;
    }
    t->RetornoDecodificado = true;
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(EL) {
  // The first registration is for version ve204 and the second names no version. They are joined
  // by a logical and, so the second is attempted only after the first succeeded, and the result is
  // true when both did.
  return RegistrarProvider<TRUDaNFSeProviderEL204>(proEL, {ve204}) && RegistrarProvider<TRUDaNFSeProviderEL>(proEL);
}

}  // namespace nfse
