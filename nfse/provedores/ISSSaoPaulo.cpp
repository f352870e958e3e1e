// ISSSaoPaulo: the São Paulo layout of its own ("RPS" of version 1, each RPS carrying
// the certificate's RSA-SHA1 signature of a fixed-width text of its fields), flat
// request messages signed whole, on SOAP 1.1 operations whose request holds the schema
// version and the message escaped; the answers are escaped too, and every note comes
// back as an "NFe" element.
#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "nfse/provedores/TextoDeChave.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using chave::Completar;
using chave::TipoDocumento;
using chave::EmCentavos;
using chave::EmCp1252;
using chave::TotalDoLote;
using chave::ZerosAEsquerda;
using fiscal::tcDat;
using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcStr;

// The retention as the signature codes it.
std::string RetencaoAssinada(TnfseSituacaoTributaria s) { return chave::RetencaoSN(s == stRetencao, s == stNormal); }

// The XML form of the retention; the signature text has its own coding in RetencaoAssinada. A
// value other than the two named gives an empty text instead of passing for "false".
std::string RetencaoTexto(TnfseSituacaoTributaria s) {
  return s == stRetencao ? "true" : s == stNormal ? "false" : "";
}

// A kind without a code in this layout gives an empty text, so nothing is sent under a wrong kind.
std::string TipoRpsTexto(TTipoRPS t) {
  switch (t) {
    case trRPS: return "RPS";
    case trNFConjugada: return "RPS-M";
    case trCupom: return "RPS-C";
    default: return "";
  }
}

// The taxation kinds due in the provider's own municipality.
bool TributadoNoMunicipio(TTipoTributacaoRPS t) {
  // Suspended taxation is not counted here: GerarXml therefore writes MunicipioPrestacao for it,
  // and LerXmlNfse adds that case by itself when it looks for the municipality of incidence.
  return t == ttTribnoMun || t == ttTribnoMunIsento || t == ttTribnoMunImune;
}

// The rate as a fraction with two to four decimals ("0.05" for 5 %, "0.025" for 2.5 %);
// "0" for none.
std::string AliquotaFracao(Decimal aliquota) {
  // Zero and negative rates both end here, written without decimals.
  if (!aliquota.isPositive()) return "0";
  // Four decimals come out first and the loop then drops ending zeros, but stops at two decimals:
  // 10 % gives "0.1000" and ends as "0.10", not "0.1"; 2.79 % gives "0.0279" and stays as it is.
  std::string t = aliquota.dividedBy(Decimal::fromInt(100), 4).plain(4);
  while (t.size() > t.find('.') + 3 && t.back() == '0') t.pop_back();
  return t;
}

// The sender of every message: the emitter's CNPJ, or its CPF.
std::string Remetente(const std::string& documento, const char* grupo = "CPFCNPJRemetente") {
  // Punctuation goes before the length is tested. Fourteen digits make a CNPJ and every other
  // length is tagged CPF, so the caller must hand over a complete document. The second argument
  // renames the outer group, as the query of services taken does for the taker's document.
  const std::string d = Digitos(documento);
  const char* tag = d.size() == 14 ? "CNPJ" : "CPF";
  return std::string("<") + grupo + "><" + tag + ">" + d + "</" + tag + "></" + grupo + ">";
}

// Writes one RPS in the city's own layout. The signature is not computed here: PrepararEmitir must
// have stored it in the note before, and GerarXml only copies it into the Assinatura tag. Tags go
// out in the order of the calls, so moving a line moves its tag in the message.
class TNFSeW_ISSSaoPaulo : public TNFSeWClass {
 public:
  // The namespace is fixed when the writer is created; an empty one leaves the RPS root without a
  // declaration.
  TNFSeW_ISSSaoPaulo(TRUDaNFSeXProvider& p, std::string ns) : TNFSeWClass(p), ns_(std::move(ns)) {}

  bool GerarXml() override {
    // Settings are applied again on every call, before any tag is written, because Gerador reads
    // its options while writing.
    Configuracao();
    Gerador.Opcoes.SuprimirDecimais = true;
    Gerador.Opcoes.DecimalChar = '.';
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Alerts and text of an earlier call are dropped, so that a writer used twice does not append
    // a second RPS to the first.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    // The Id is the RPS number alone, without the series.
    n.InfID.ID = n.IdentificacaoRps.Numero;
    // The group is opened with the attribute inside its name, but closed below by the bare "/RPS".
    // The namespace is escaped because it lands inside a quoted attribute.
    Gerador.wGrupo(ns_.empty() ? std::string("RPS") : "RPS xmlns=\"" + EscaparTags(ns_) + "\"");
    Gerador.wCampo(tcStr, "#1", "Assinatura", 1, 2000, 1, n.Assinatura);
    GerarChaveRPS();
    Gerador.wCampo(tcStr, "#3", "TipoRPS", 1, 5, 1, TipoRpsTexto(n.IdentificacaoRps.Tipo));
    Gerador.wCampo(tcDat, "#4", "DataEmissao", 1, 10, 1, n.DataEmissao);
    Gerador.wCampo(tcStr, "#5", "StatusRPS", 1, 1, 1, std::string(n.StatusRps == srCancelado ? "C" : "N"));
    Gerador.wCampo(tcStr, "#6", "TributacaoRPS", 1, 1, 1, provider_.TipoTributacaoRPSToStr(n.TipoTributacaoRPS));
    wValor(tcDe2, "#7", "ValorServicos", 1, 15, 1, v.ValorServicos);
    wValor(tcDe2, "#8", "ValorDeducoes", 1, 15, 1, v.ValorDeducoes);
    wValor(tcDe2, "#9", "ValorPIS", 1, 15, 0, v.ValorPis);
    wValor(tcDe2, "#10", "ValorCOFINS", 1, 15, 0, v.ValorCofins);
    wValor(tcDe2, "#11", "ValorINSS", 1, 15, 0, v.ValorInss);
    wValor(tcDe2, "#12", "ValorIR", 1, 15, 0, v.ValorIr);
    wValor(tcDe2, "#13", "ValorCSLL", 1, 15, 0, v.ValorCsll);
    Gerador.wCampo(tcStr, "#14", "CodigoServico", 1, 5, 1, Digitos(n.Servico.ItemListaServico));
    // The record holds a percentage and the tag takes a fraction: a rate of 5 goes out as "0.05".
    Gerador.wCampo(tcStr, "#15", "AliquotaServicos", 1, 6, 1, AliquotaFracao(v.Aliquota));
    Gerador.wCampo(tcStr, "#16", "ISSRetido", 1, 5, 1, RetencaoTexto(v.IssRetido));
    GerarCPFCNPJTomador();
    const auto& t = n.Tomador;
    Gerador.wCampo(tcStr, "#18", "InscricaoMunicipalTomador", 1, 8, 0, Digitos(t.IdentificacaoTomador.InscricaoMunicipal));
    Gerador.wCampo(tcStr, "#19", "InscricaoEstadualTomador", 1, 19, 0, Digitos(t.IdentificacaoTomador.InscricaoEstadual));
    Gerador.wCampo(tcStr, "#20", "RazaoSocialTomador", 1, 75, 0, t.RazaoSocial);
    GerarEnderecoTomador();
    Gerador.wCampo(tcStr, "#22", "EmailTomador", 1, 75, 0, t.Contato.Email);
    // The result tells whether an intermediary's document was written; without one, the
    // intermediary's registration, retention and e-mail are left out too, since they would belong
    // to nobody.
    if (GerarCPFCNPJIntermediario()) {
      const auto& i = n.Intermediario;
      Gerador.wCampo(tcStr, "#24", "InscricaoMunicipalIntermediario", 1, 8, 0, Digitos(i.Identificacao.InscricaoMunicipal));
      Gerador.wCampo(tcStr, "#25", "ISSRetidoIntermediario", 1, 5, 0, RetencaoTexto(i.IssRetido));
      Gerador.wCampo(tcStr, "#26", "EmailIntermediario", 1, 75, 0, i.Contato.Email);
    }
    Gerador.wCampo(tcStr, "#27", "Discriminacao", 1, 2000, 1, n.Servico.Discriminacao);
    wValor(tcDe2, "#28", "ValorCargaTributaria", 1, 15, 0, n.Servico.ValorCargaTributaria);
    wValor(tcDe4, "#29", "PercentualCargaTributaria", 1, 5, 0, n.Servico.PercentualCargaTributaria);
    Gerador.wCampo(tcStr, "#30", "FonteCargaTributaria", 1, 10, 0, n.Servico.FonteCargaTributaria);
    Gerador.wCampo(tcStr, "#31", "CodigoCEI", 1, 12, 0, n.ConstrucaoCivil.nCei);
    Gerador.wCampo(tcStr, "#32", "MatriculaObra", 1, 12, 0, n.ConstrucaoCivil.nMatri);
    // The place of the service is told only when the tax is not due in the provider's own
    // municipality, normally, exempt or immune.
    if (!TributadoNoMunicipio(n.TipoTributacaoRPS))
      Gerador.wCampo(tcStr, "#33", "MunicipioPrestacao", 1, 7, 0, n.Servico.CodigoMunicipio);
    Gerador.wCampo(tcStr, "#34", "NumeroEncapsulamento", 1, 12, 0, n.ConstrucaoCivil.nNumeroEncapsulamento);
    wValor(tcDe2, "#35", "ValorTotalRecebido", 1, 15, 0, n.Servico.ValorTotalRecebido);
    Gerador.wGrupo("/RPS");
    return true;
  }

 private:
  void GerarChaveRPS() {
    const auto& n = *NFSe;
    Gerador.wGrupo("ChaveRPS");
    Gerador.wCampo(tcStr, "#2", "InscricaoPrestador", 1, 11, 1, n.Prestador.IdentificacaoPrestador.InscricaoMunicipal,
                   "Inscrição Municipal");
    Gerador.wCampo(tcStr, "#2", "SerieRPS", 1, 5, 1, n.IdentificacaoRps.Serie, "Serie do RPS");
    Gerador.wCampo(tcStr, "#2", "NumeroRPS", 1, 12, 1, n.IdentificacaoRps.Numero, "Numero do RPS");
    Gerador.wGrupo("/ChaveRPS");
  }
  // A taker without digits in the document gets no group at all, not an empty one; the other taker
  // tags are written by GerarXml all the same.
  void GerarCPFCNPJTomador() {
    const std::string doc = Digitos(NFSe->Tomador.IdentificacaoTomador.CpfCnpj);
    if (doc.empty()) return;
    Gerador.wGrupo("CPFCNPJTomador");
    Gerador.wCampoCNPJCPF("#17", "#17", doc);
    Gerador.wGrupo("/CPFCNPJTomador");
  }
  // Returns false, with nothing written, when the document has no digits; GerarXml relies on that
  // to skip the tags that follow.
  bool GerarCPFCNPJIntermediario() {
    const std::string doc = Digitos(NFSe->Intermediario.Identificacao.CpfCnpj);
    if (doc.empty()) return false;
    Gerador.wGrupo("CPFCNPJIntermediario");
    Gerador.wCampoCNPJCPF("#23", "#23", doc);
    Gerador.wGrupo("/CPFCNPJIntermediario");
    return true;
  }
  // Cidade carries the municipality's code, not its name, and the CEP goes without punctuation.
  // The group is opened and closed without a test of its content, unlike the two document groups.
  void GerarEnderecoTomador() {
    const auto& e = NFSe->Tomador.Endereco;
    Gerador.wGrupo("EnderecoTomador");
    Gerador.wCampo(tcStr, "#21", "TipoLogradouro", 1, 10, 0, e.TipoLogradouro);
    Gerador.wCampo(tcStr, "#21", "Logradouro", 1, 50, 0, e.Endereco);
    Gerador.wCampo(tcStr, "#21", "NumeroEndereco", 1, 9, 0, e.Numero);
    Gerador.wCampo(tcStr, "#21", "ComplementoEndereco", 1, 30, 0, e.Complemento);
    Gerador.wCampo(tcStr, "#21", "Bairro", 1, 50, 0, e.Bairro);
    Gerador.wCampo(tcStr, "#21", "Cidade", 1, 10, 0, e.CodigoMunicipio);
    Gerador.wCampo(tcStr, "#21", "UF", 1, 2, 0, e.UF);
    Gerador.wCampo(tcStr, "#21", "CEP", 1, 8, 0, Digitos(e.CEP));
    Gerador.wGrupo("/EnderecoTomador");
  }

  std::string ns_;
};

// Reads both kinds of document of this layout, the issued note and the RPS, into the same NFSe
// record. LerXml chooses between them, and the small Ler methods for keys, documents and addresses
// serve one or both.
class TNFSeR_ISSSaoPaulo : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override {
    Configuracao();
    // Taken before any field is read, because both readers need it to put the line breaks back
    // into Discriminacao.
    quebraDeLinha_ = provider_.ConfigGeral().QuebradeLinha;
    // A blank text is refused here with its own message, before the parser is given anything.
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    const auto doc = DocumentoNormatizado();
    const auto* raiz = doc->Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    // The kind of document is its root: a text that mentions a note inside an RPS is
    // still an RPS.
    const _xmlNode* nfe = fiscal::NomeLocal(raiz) == "NFe" ? raiz : xml::Achar(raiz, "NFe");
    // A note anywhere in the tree wins over an RPS: an answer that wraps an NFe in other elements
    // is read as a note, from the NFe element down.
    tpXML = nfe ? txmlNFSe : txmlRPS;
    if (nfe) return LerXmlNfse(nfe);
    const _xmlNode* rps = fiscal::NomeLocal(raiz) == "RPS" ? raiz : xml::Achar(raiz, "RPS");
    // When no RPS element is found either, the root itself is read as one.
    return LerXmlRps(rps ? rps : raiz);
  }

 private:
  // Spaces and letter case are ignored, so " t " and "T" read alike. A code the provider does not
  // know becomes taxation in the municipality instead of failing the whole reading.
  TTipoTributacaoRPS Tributacao(const std::string& s) {
    bool ok = false;
    const TTipoTributacaoRPS t = provider_.StrToTipoTributacaoRPS(ok, rtl::UpperCase(rtl::Trim(s)));
    return ok ? t : ttTribnoMun;
  }

  // "0" and the integer of the code's digits, four at least; a code below 100 is the
  // first item of its group.
  void NormatizarCodigoServico(const std::string& codigo) {
    // Traced: "7" gives 7, then 701, "0701" and the item "00701"; "02660" gives 2660 and the item
    // "02660". The description is looked up with the text that lacks the added leading "0".
    const std::string d = Digitos(codigo);
    long long n = 0;
    // The cut to twelve digits keeps the sum well inside a long long, however long the text of the
    // tag is.
    for (const char c : d.substr(0, 12)) n = n * 10 + (c - '0');
    if (n < 100) n = n * 100 + 1;
    // The width is the larger of four and the number's own length, so a longer code is never asked
    // to fit in four places: 12345 stays whole and the item becomes "012345".
    const std::string quatro = ZerosAEsquerda(std::to_string(n), std::max<std::size_t>(4, std::to_string(n).size()));
    NFSe->Servico.ItemListaServico = "0" + quatro;
    NFSe->Servico.xItemListaServico = ObterDescricaoServico(quatro);
  }

  // Fills the record from one NFe element. The order matters in places: the emission date comes
  // before Competencia, the amounts before the totals made from them, and both addresses before
  // the municipality of incidence.
  bool LerXmlNfse(const _xmlNode* no) {
    auto& n = *NFSe;
    auto& v = n.Servico.Valores;
    // This is the clock at the moment of reading, not a date found in the document.
    n.dhRecebimento = rtl::DateTime::now();
    n.SituacaoNfse = snNormal;
    n.NumeroLote = xml::Texto(no, "NumeroLote");
    n.DataEmissao = xml::DataHora(no, "DataEmissaoNFe");
    n.DataEmissaoRps = xml::DataHora(no, "DataEmissaoRPS");
    n.Competencia = n.DataEmissao;
    // Only "C" cancels; any other status leaves the note normal, and the cancellation date is read
    // for a cancelled one alone.
    if (xml::Texto(no, "StatusNFe") == "C") {
      n.SituacaoNfse = snCancelado;
      n.NfseCancelamento.DataHora = xml::DataHora(no, "DataCancelamento");
    }
    n.TipoTributacaoRPS = Tributacao(xml::Texto(no, "TributacaoNFe"));
    n.OptanteSimplesNacional = xml::Texto(no, "OpcaoSimples") == "0" ? snNao : snSim;
    NormatizarCodigoServico(xml::Texto(no, "CodigoServico"));
    n.Servico.Discriminacao = chave::ComQuebras(xml::Texto(no, "Discriminacao"), quebraDeLinha_);
    v.ValorServicos = v.BaseCalculo = xml::Valor(no, "ValorServicos");
    v.ValorDeducoes = xml::Valor(no, "ValorDeducoes");
    // Turns the fraction back into the percentage the record holds, the reverse of AliquotaFracao:
    // "0.025" becomes 2.5.
    v.Aliquota = xml::Valor(no, "AliquotaServicos").times(Decimal::fromInt(100), 4);
    v.ValorIss = xml::Valor(no, "ValorISS");
    v.ValorPis = xml::Valor(no, "ValorPIS");
    v.ValorCofins = xml::Valor(no, "ValorCOFINS");
    v.ValorInss = xml::Valor(no, "ValorINSS");
    v.ValorIr = xml::Valor(no, "ValorIR");
    v.ValorCsll = xml::Valor(no, "ValorCSLL");
    // An absent retention is no retention (the record's default), never a retained tax.
    v.IssRetido = stNormal;
    // A tag that is present means retention unless it says exactly "false". LerXmlRps tests the
    // other way round, for an exact "true", so the two lines are not interchangeable.
    if (xml::Filho(no, "ISSRetido")) v.IssRetido = xml::Texto(no, "ISSRetido") == "false" ? stNormal : stRetencao;
    // For example, PIS of 6.50 and COFINS of 30.00 with the other three at zero give 36.50, which
    // the net amount below then takes off the services.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorLiquidoNfse = v.ValorServicos - (v.RetencoesFederais + v.ValorDeducoes + v.ValorIssRetido +
                                            v.DescontoCondicionado + v.DescontoIncondicionado);
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    // These repeat the figures of Valores for readers of ValoresNfse, so they must come after the
    // calculations above; a later change to v has to be repeated here.
    n.ValoresNfse.BaseCalculo = v.BaseCalculo;
    n.ValoresNfse.Aliquota = v.Aliquota;
    n.ValoresNfse.ValorIss = v.ValorIss;
    n.ValoresNfse.ValorLiquidoNfse = v.ValorLiquidoNfse;
    n.Prestador.RazaoSocial = xml::Texto(no, "RazaoSocialPrestador");
    n.Prestador.Contato.Email = xml::Texto(no, "EmailPrestador");
    n.Tomador.RazaoSocial = xml::Texto(no, "RazaoSocialTomador");
    n.Tomador.Contato.Email = xml::Texto(no, "EmailTomador");
    // Both keys carry the provider's municipal registration. The RPS key is read second, so its
    // value stands when the note has the two of them.
    LerChaveNFe(no);
    LerChaveRPS(no);
    LerCPFCNPJ(xml::Filho(no, "CPFCNPJPrestador"), n.Prestador.IdentificacaoPrestador);
    LerEndereco(xml::Filho(no, "EnderecoPrestador"), n.Prestador.Endereco);
    LerCPFCNPJ(xml::Filho(no, "CPFCNPJTomador"), n.Tomador.IdentificacaoTomador);
    LerEndereco(xml::Filho(no, "EnderecoTomador"), n.Tomador.Endereco);
    const TTipoTributacaoRPS t = n.TipoTributacaoRPS;
    // Suspended taxation is added here because TributadoNoMunicipio leaves it out. For these kinds
    // the incidence is the provider's municipality; for the others it is the taker's.
    const bool noMunicipio = TributadoNoMunicipio(t) || t == ttTribnoMunSuspensa;
    const std::string incidencia = noMunicipio ? n.Prestador.Endereco.CodigoMunicipio : n.Tomador.Endereco.CodigoMunicipio;
    // The code is converted only when it is all digits, since std::stol throws on text without a
    // number, and it is cut to nine digits so that the result fits an int. "3550308" gives
    // 3550308; an empty code or one with a letter gives 0.
    n.Servico.MunicipioIncidencia = Digitos(incidencia) == rtl::Trim(incidencia) && !incidencia.empty()
                                        ? static_cast<int>(std::stol(incidencia.substr(0, 9)))
                                        : 0;
    n.Servico.CodigoMunicipio = xml::Texto(no, "MunicipioPrestacao");
    // A note that does not name the place of the service is taken as performed where the provider
    // is; this needs the provider's address read above.
    if (n.Servico.CodigoMunicipio.empty()) n.Servico.CodigoMunicipio = n.Prestador.Endereco.CodigoMunicipio;
    n.ConstrucaoCivil.nNumeroEncapsulamento = xml::Texto(no, "NumeroEncapsulamento");
    n.Servico.ValorTotalRecebido = xml::Valor(no, "ValorTotalRecebido");
    LerCampoLink();
    return true;
  }

  // Reads back what the writer class puts out, tag by tag. Unlike LerXmlNfse, it calculates no
  // totals and takes the service code as it is written, without normalizing it.
  bool LerXmlRps(const _xmlNode* no) {
    auto& n = *NFSe;
    auto& v = n.Servico.Valores;
    n.Assinatura = xml::Texto(no, "Assinatura");
    n.DataEmissao = xml::DataHora(no, "DataEmissao");
    // An absent status is a normal RPS (the record's default), never a cancelled one.
    n.StatusRps = xml::Texto(no, "StatusRPS") == "C" ? srCancelado : srNormal;
    n.TipoTributacaoRPS = Tributacao(xml::Texto(no, "TributacaoRPS"));
    LerChaveRPS(no);
    n.Servico.ItemListaServico = xml::Texto(no, "CodigoServico");
    n.Servico.Discriminacao = chave::ComQuebras(xml::Texto(no, "Discriminacao"), quebraDeLinha_);
    n.Servico.ValorCargaTributaria = xml::Valor(no, "ValorCargaTributaria");
    n.Servico.PercentualCargaTributaria = xml::Valor(no, "PercentualCargaTributaria");
    n.Servico.FonteCargaTributaria = xml::Texto(no, "FonteCargaTributaria");
    n.Servico.MunicipioIncidencia = xml::Inteiro(no, "MunicipioPrestacao");
    n.Servico.ValorTotalRecebido = xml::Valor(no, "ValorTotalRecebido");
    v.ValorServicos = xml::Valor(no, "ValorServicos");
    v.ValorDeducoes = xml::Valor(no, "ValorDeducoes");
    v.ValorPis = xml::Valor(no, "ValorPIS");
    v.ValorCofins = xml::Valor(no, "ValorCOFINS");
    v.ValorInss = xml::Valor(no, "ValorINSS");
    v.ValorIr = xml::Valor(no, "ValorIR");
    v.ValorCsll = xml::Valor(no, "ValorCSLL");
    v.Aliquota = xml::Valor(no, "AliquotaServicos").times(Decimal::fromInt(100), 4);
    // Only an exact "true" is retention; an absent or empty tag reads as none. The intermediary's
    // retention below follows the same rule.
    v.IssRetido = xml::Texto(no, "ISSRetido") == "true" ? stRetencao : stNormal;
    auto& t = n.Tomador;
    LerCPFCNPJ(xml::Filho(no, "CPFCNPJTomador"), t.IdentificacaoTomador);
    t.RazaoSocial = xml::Texto(no, "RazaoSocialTomador");
    t.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(no, "InscricaoMunicipalTomador");
    t.IdentificacaoTomador.InscricaoEstadual = xml::Texto(no, "InscricaoEstadualTomador");
    t.Contato.Email = xml::Texto(no, "EmailTomador");
    LerEndereco(xml::Filho(no, "EnderecoTomador"), t.Endereco);
    auto& i = n.Intermediario;
    LerCPFCNPJ(xml::Filho(no, "CPFCNPJIntermediario"), i.Identificacao);
    i.Identificacao.InscricaoMunicipal = xml::Texto(no, "InscricaoMunicipalIntermediario");
    i.Contato.Email = xml::Texto(no, "EmailIntermediario");
    i.IssRetido = xml::Texto(no, "ISSRetidoIntermediario") == "true" ? stRetencao : stNormal;
    n.ConstrucaoCivil.nCei = xml::Texto(no, "CodigoCEI");
    n.ConstrucaoCivil.nMatri = xml::Texto(no, "MatriculaObra");
    n.ConstrucaoCivil.nNumeroEncapsulamento = xml::Texto(no, "NumeroEncapsulamento");
    return true;
  }

  // Without the group the method returns at once and the note keeps the values it had.
  void LerChaveNFe(const _xmlNode* raiz) {
    const auto* c = xml::Filho(raiz, "ChaveNFe");
    if (!c) return;
    NFSe->Prestador.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(c, "InscricaoPrestador");
    NFSe->Numero = xml::Texto(c, "NumeroNFe");
    NFSe->CodigoVerificacao = xml::Texto(c, "CodigoVerificacao");
  }
  void LerChaveRPS(const _xmlNode* raiz) {
    const auto* c = xml::Filho(raiz, "ChaveRPS");
    if (!c) return;
    auto& n = *NFSe;
    n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(c, "InscricaoPrestador");
    n.IdentificacaoRps.Numero = xml::Texto(c, "NumeroRPS");
    n.IdentificacaoRps.Serie = xml::Texto(c, "SerieRPS");
    n.IdentificacaoRps.Tipo = trRPS;
    // An Id already in the record is kept. Otherwise it is made of the number's digits and the
    // series: number "123" with series "A" gives "123A".
    if (n.InfID.ID.empty()) n.InfID.ID = Digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
  }
  // The CNPJ wins when the group has one, and the CPF is read only when it is empty. An absent
  // group leaves the identification untouched.
  static void LerCPFCNPJ(const _xmlNode* grupo, TIdentificacao& i) {
    if (!grupo) return;
    i.CpfCnpj = xml::Texto(grupo, "CNPJ");
    if (i.CpfCnpj.empty()) i.CpfCnpj = xml::Texto(grupo, "CPF");
  }
  void LerEndereco(const _xmlNode* grupo, TEndereco& e) {
    if (!grupo) return;
    e.TipoLogradouro = xml::Texto(grupo, "TipoLogradouro");
    e.Endereco = xml::Texto(grupo, "Logradouro");
    e.Numero = xml::Texto(grupo, "NumeroEndereco");
    e.Complemento = xml::Texto(grupo, "ComplementoEndereco");
    e.Bairro = xml::Texto(grupo, "Bairro");
    e.CodigoMunicipio = xml::Texto(grupo, "Cidade");
    e.UF = xml::Texto(grupo, "UF");
    e.CEP = xml::Texto(grupo, "CEP");
    const std::string d = Digitos(e.CodigoMunicipio);
    // Checked before std::stoi, which throws on an empty text and on a number too large for an
    // int; nine digits always fit. The address fields read above stay in place, and only the name
    // lookup is skipped.
    if (d.empty() || d.size() > 9) return;
    std::string uf;
    e.xMunicipio = ObterNomeMunicipio(std::stoi(d), uf);
    // The state found with the municipality's name only fills a gap; one given in the XML is kept.
    if (e.UF.empty()) e.UF = uf;
  }
};

// Each operation a "nfe:<W>Request" element holding the schema version and the message
// escaped, under the action N/ws/<w>; the answer the escaped "RetornoXML", taken in as
// markup.
class TRUDaNFSeXWebserviceISSSaoPaulo : public TRUDaNFSeXWebserviceSoap11 {
 public:
  // Fills the operation table once, when the transport is created, because its entries depend on
  // the service namespace of the environment in use. The HTTP method and the content type are
  // fixed here too.
  TRUDaNFSeXWebserviceISSSaoPaulo(TRUDaNFSeX& o, TMetodo m, std::string url, const std::string& ns)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url), "POST", "text/xml") {
    struct Op {
      const char* nome;
      const char* pedido;
      const char* acao;
      const char* retorno;
    };
    // Rows may share an operation: the queries by RPS and by number both go to "consultaNFe" and
    // differ only in the message they carry. The test send has its own request but is answered
    // with the same root as the asynchronous lot.
    const Op ops[] = {{"Recepcionar", "EnvioLoteRPSRequest", "envioLoteRPS", "RetornoEnvioLoteRPS"},
                      {"GerarNFSe", "EnvioRPSRequest", "envioRPS", "RetornoEnvioRPS"},
                      {"TesteEnvio", "TesteEnvioLoteRPSRequest", "testeenvio", "RetornoEnvioLoteRPS"},
                      {"ConsultarSituacao", "ConsultaInformacoesLoteRequest", "consultaInformacoesLote",
                       "RetornoInformacoesLote"},
                      {"ConsultarLote", "ConsultaLoteRequest", "consultaLote", "RetornoConsulta"},
                      {"ConsultarNFSePorRps", "ConsultaNFeRequest", "consultaNFe", "RetornoConsulta"},
                      {"ConsultarNFSe", "ConsultaNFeRequest", "consultaNFe", "RetornoConsulta"},
                      {"ConsultarNFSeServicoTomado", "ConsultaNFeRecebidasRequest", "consultaNFeRecebidas",
                       "RetornoConsulta"},
                      {"Cancelar", "CancelamentoNFeRequest", "cancelamentoNFe", "RetornoCancelamentoNFe"}};
    for (const auto& op : ops) {
      // Indexing creates the entry when it is new. For "Cancelar" the action is ns +
      // "/ws/cancelamentoNFe", the element "nfe:CancelamentoNFeRequest", and the answer is looked
      // for in "RetornoXML" and then "RetornoCancelamentoNFe".
      auto& o = Operacoes[op.nome];
      o.acao = ns + "/ws/" + op.acao;
      o.elemento = std::string("nfe:") + op.pedido;
      // The place where other services take a header document takes the schema version here: the
      // provider sets DadosCabecalho to "1".
      o.cabecalho = "nfe:VersaoSchema";
      o.entrada = "nfe:MensagemXML";
      o.namespaces = {"xmlns:nfe=\"" + ns + "\""};
      o.respostas = {"RetornoXML", op.retorno};
    }
  }
  // Gives the rest of the class plain markup, which Resposta needs to find the expected root
  // element.
  std::string TratarXmlRetornado(const std::string& xml) override {
    return MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

// Builds and reads the messages of the city's service. Each Preparar method checks its input,
// calls Namespace and then puts the message together with Mensagem; the answers all go through
// Resposta, which decides Sucesso, before a Tratar method or LerNotas takes anything from them.
class TRUDaNFSeProviderISSSaoPaulo : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador.clear();
    // Shared by both directions: the writer gives it to Gerador as its line break, and the reader
    // uses it to restore the breaks of Discriminacao.
    g.QuebradeLinha = "|";
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaNFSe = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.EnviarUnitario = s.TestarEnvio = s.ConsultarSituacao = s.ConsultarLote =
        s.ConsultarRps = s.ConsultarServicoTomado = s.CancelarNfse = true;
    auto& a = ConfigAssinar();
    // Only the message switches are turned on here. The signature each RPS carries is separate,
    // made by GerarAssinaturaRps whatever these say.
    a.LoteRps = a.ConsultarSituacao = a.ConsultarLote = a.ConsultarNFSeRps = a.ConsultarNFSe = a.CancelarNFSe =
        a.LoteGerarNFSe = a.ConsultarNFSeServicoTomado = true;
    a.IncluirURI = false;
    auto& m = ConfigMsgDados();
    m.UsarNumLoteConsLote = m.GerarNSLoteRps = true;
    m.DadosCabecalho = "1";
    // Every message is signed whole (its signature's reference is the document).
    m.LoteRps.DocElemento = "PedidoEnvioLoteRPS";
    m.ConsultarSituacao.DocElemento = "PedidoInformacoesLote";
    m.ConsultarLote.DocElemento = "PedidoConsultaLote";
    m.ConsultarNFSeRps.DocElemento = m.ConsultarNFSe.DocElemento = "PedidoConsultaNFe";
    m.CancelarNFSe.DocElemento = "PedidoCancelamentoNFe";
    m.GerarNFSe.DocElemento = "PedidoEnvioRPS";
    m.ConsultarNFSeServicoTomado.DocElemento = "PedidoConsultaNFePeriodo";
    // The loop works on pointers to the elements themselves, so it changes the configuration in
    // place. With no inner element named, the signature covers the document's root.
    for (auto* e : m.Elementos()) e->InfElemento.clear();
    SetSchema("***");
    auto& sc = ConfigSchemas();
    sc.Validar = true;
    // The names for the three kinds of send are kept, but ValidarSchema below returns before the
    // schema check for them.
    sc.Recepcionar = sc.Teste = "PedidoEnvioLoteRPS_v02.xsd";
    sc.ConsultarSituacao = "PedidoInformacoesLote_v02.xsd";
    sc.ConsultarLote = "PedidoConsultaLote_v02.xsd";
    sc.ConsultarNFSeRps = sc.ConsultarNFSe = "PedidoConsultaNFe_v02.xsd";
    sc.CancelarNFSe = "PedidoCancelamentoNFe_v02.xsd";
    sc.GerarNFSe = "PedidoEnvioRPS_v02.xsd";
    sc.ConsultarNFSeServicoTomado = "PedidoConsultaNFePeriodo_v02.xsd";
  }

  // The service has no separate lot status, so the header's Sucesso stands for it and just two
  // states have a text; any other gives an empty one.
  std::string SituacaoLoteRpsToStr(TSituacaoLoteRps v) override {
    return v == sLoteProcessadoSucesso ? "true" : v == sLoteProcessadoErro ? "false" : "";
  }
  // Letter case and outer spaces are ignored, so "True " counts as "true". For any other text ok
  // is false, and the returned value then says nothing about the lot.
  TSituacaoLoteRps StrToSituacaoLoteRps(bool& ok, const std::string& s) override {
    const std::string t = rtl::LowerCase(rtl::Trim(s));
    ok = t == "true" || t == "false";
    return t == "false" ? sLoteProcessadoErro : sLoteProcessadoSucesso;
  }
  std::string SituacaoLoteRpsToDescr(TSituacaoLoteRps v) override {
    return v == sLoteProcessadoSucesso ? "Lote Processado com Sucesso"
           : v == sLoteProcessadoErro  ? "Lote Processado com Erro"
                                       : "";
  }

  // The signature of one RPS: the certificate's RSA-SHA1 of its fixed-width key text, in
  // Base64, kept in the note.
  void GerarAssinaturaRps(TNotaFiscal& nota) { nota.NFSe.Assinatura = Owner().SSL().CalcHash(EmCp1252(TextoAssinaturaRps(nota.NFSe)), fiscal::dgstSHA1, fiscal::outBase64, true); }

  // Joins the fields in a fixed order and with fixed widths, with no separators, so each position
  // has its meaning and any change alters the signature. For example, registration "1234567"
  // becomes "01234567", number "150" becomes "000000000150", and 5 March 2024 becomes "20240305".
  std::string TextoAssinaturaRps(const TNFSe& n) {
    const auto& v = n.Servico.Valores;
    const std::string tomador = Digitos(n.Tomador.IdentificacaoTomador.CpfCnpj);
    const std::string intermediario = Digitos(n.Intermediario.Identificacao.CpfCnpj);
    std::string t = ZerosAEsquerda(n.Prestador.IdentificacaoPrestador.InscricaoMunicipal, 8) +
                    Completar(EmCp1252(n.IdentificacaoRps.Serie), 5) +
                    ZerosAEsquerda(n.IdentificacaoRps.Numero, 12) + rtl::FormatDateTime("yyyymmdd", n.DataEmissao) +
                    TipoTributacaoRPSToStr(n.TipoTributacaoRPS) +
                    (n.SituacaoNfse == snNormal ? "N" : n.SituacaoNfse == snCancelado ? "C" : "") +
                    RetencaoAssinada(v.IssRetido) + EmCentavos(v.ValorServicos) + EmCentavos(v.ValorDeducoes) +
                    ZerosAEsquerda(Digitos(n.Servico.ItemListaServico), 5) + TipoDocumento(tomador) +
                    ZerosAEsquerda(tomador, 14);
    // The type "3" stands for no document. The intermediary's part is then left out and the text
    // is shorter, whereas the taker's type and fourteen positions are always there.
    if (TipoDocumento(intermediario) != "3")
      t += TipoDocumento(intermediario) + ZerosAEsquerda(intermediario, 14) + RetencaoAssinada(n.Intermediario.IssRetido);
    return t;
  }

  // The cancellation's text: the emitter's municipal registration and the note's number.
  std::string TextoAssinaturaCancelamento(const std::string& numeroNFSe) {
    // Always eight positions and then twelve: registration "1234567" and note "89" give
    // "01234567000000000089".
    return ZerosAEsquerda(Digitos(Emitente().InscMun), 8) + ZerosAEsquerda(Digitos(numeroNFSe), 12);
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    // The namespace is read from the configuration at this moment, so Namespace must have run
    // before the writer is created; PrepararEmitir sees to that order.
    return std::make_unique<TNFSeW_ISSSaoPaulo>(*this, ConfigMsgDados().LoteRps.xmlns);
  }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_ISSSaoPaulo>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // The transport works with the service's namespace, which is not the one of the messages that
    // Namespace puts on their elements.
    return std::make_unique<TRUDaNFSeXWebserviceISSSaoPaulo>(Owner(), metodo, GetWebServiceURL(metodo), NameSpaceDoAmbiente());
  }

  // The RPS's content inside an RPS element of no namespace.
  std::string AjustarTagRps(const std::string& xml) override {
    // The message's root declares a default namespace that the RPS would otherwise inherit; the
    // empty declaration takes it and its children out of it. The old RPS tag, with whatever it
    // declared, is dropped and only its content is kept.
    return "<RPS xmlns=\"\">" + SepararConteudoTag(xml, "RPS") + "</RPS>";
  }

  // The published schemas are of the layout's second version, whose RPS has groups the
  // first does not: a send is checked by its rows, the queries and the cancellation by
  // those schemas. A municipality without the service's namespaces is refused here,
  // before anything is sent.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    try {
      // Both are called only for the exception they throw when the namespace is not configured;
      // their results are not used.
      XmlNameSpaceExigido();
      NameSpaceDoAmbiente();
    } catch (const std::exception& e) {
      return r.Erro("X999", e.what());
    }
    if (metodo == tmRecepcionar || metodo == tmTeste || metodo == tmGerar) return;
    TRUDaNFSeProviderProprio::ValidarSchema(r, metodo);
  }

  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    // The error is recorded without returning: it makes the signing below be skipped, and the base
    // method still runs with the error already in the list.
    if (r.ModoEnvio == meLoteSincrono) r.Erro("X001", "Serviço não implementado pelo Provedor.");
    auto& notas = Owner().NotasFiscais();
    const int n = static_cast<int>(notas.Count());
    // Must come before the base call, since the writer takes its namespace from the elements that
    // this fills.
    if (!Namespace(r)) return;
    // Nothing is signed for an empty list, for more RPS than allowed or after an error, which
    // spares the certificate needless use; the base method is still called in those cases.
    if (r.Erros.Count() == 0 && n > 0 && n <= r.MaxRps) {
      for (std::size_t i = 0; i < notas.Count(); ++i) {
        try {
          // The signature has to be in the note before the base method runs, because the writer
          // copies it into the XML.
          GerarAssinaturaRps(notas.Items(i));
        } catch (const std::exception& e) {
          // The first failure ends the whole send: the base is not called, so no message goes out
          // with some RPS unsigned.
          return r.Erro("X801", std::string("Erro ao Assinar: ") + e.what());
        }
      }
    }
    TRUDaNFSeProviderProprio::PrepararEmitir(r);
  }

  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    auto& notas = Owner().NotasFiscais();
    const bool unitario = r.ModoEnvio == meUnitario;
    // The sender is the whole header when a single RPS is sent; dates, count and totals belong to
    // the lot.
    std::string cabecalho = Remetente(Emitente().CNPJ);
    if (!unitario) {
      rtl::DateTime inicio, fim;
      Decimal servicos, deducoes;
      for (std::size_t i = 0; i < notas.Count(); ++i) {
        const auto& n = notas.Items(i).NFSe;
        // The first note sets both limits and the later ones only widen them, so the notes need no
        // order: emissions of 5, 3 and 9 March give a period from the 3rd to the 9th.
        if (i == 0 || n.DataEmissao < inicio) inicio = n.DataEmissao;
        if (i == 0 || fim < n.DataEmissao) fim = n.DataEmissao;
        servicos += n.Servico.Valores.ValorServicos;
        deducoes += n.Servico.Valores.ValorDeducoes;
      }
      // Count, period and totals all come from the same list of notes the RPS were made from; they
      // describe the lot and must agree with the RPS that follow the header.
      cabecalho += std::string("<transacao>") + (notas.Transacao ? "true" : "false") + "</transacao><dtInicio>" +
                   rtl::FormatDateTime("yyyy-mm-dd", inicio) + "</dtInicio><dtFim>" +
                   rtl::FormatDateTime("yyyy-mm-dd", fim) + "</dtFim><QtdRPS>" + std::to_string(notas.Count()) +
                   "</QtdRPS><ValorTotalServicos>" + TotalDoLote(servicos) + "</ValorTotalServicos><ValorTotalDeducoes>" +
                   TotalDoLote(deducoes) + "</ValorTotalDeducoes>";
    }
    const auto& m = ConfigMsgDados();
    r.ArquivoEnvio = Mensagem(unitario ? m.GerarNFSe : m.LoteRps, cabecalho, p.Xml);
  }

  // An answer is refused unless its root is the one of the operation used; every mode but the
  // single send expects the lot's root. Lot number and keys are read even when the answer has
  // errors, if it brings them.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto doc = Resposta(r, r.ModoEnvio == meUnitario ? "RetornoEnvioRPS" : "RetornoEnvioLoteRPS");
    if (!doc) return;
    const auto* raiz = doc->Raiz();
    const auto* lote = xml::Filho(xml::Filho(xml::Filho(raiz, "Cabecalho"), "InformacoesLote"), "NumeroLote");
    if (lote) r.NumeroLote = rtl::Trim(fiscal::TextoDe(lote));
    if (const auto* chave = xml::Filho(raiz, "ChaveNFeRPS")) {
      if (const auto* rps = xml::Filho(chave, "ChaveRPS")) {
        r.SerieRps = xml::Texto(rps, "SerieRPS");
        r.NumeroRps = xml::Texto(rps, "NumeroRPS");
      }
      if (const auto* nfe = xml::Filho(chave, "ChaveNFe")) {
        r.NumeroNota = xml::Texto(nfe, "NumeroNFe");
        r.CodigoVerificacao = xml::Texto(nfe, "CodigoVerificacao");
      }
    }
    // A lot taken in is known by its number, which the later queries ask for.
    if (r.Sucesso && r.ModoEnvio == meLoteAssincrono && (!lote || r.NumeroLote.empty())) {
      Erro(r, "X212", "Número do lote não retornado.");
      r.Sucesso = false;
    }
  }

  void PrepararConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override {
    // Checked before Namespace, so a missing argument is reported first and no message is built.
    if (r.NumeroLote.empty()) return Erro(r, "X111", "Número do Lote não informado.");
    if (!Namespace(r)) return;
    r.ArquivoEnvio = Mensagem(ConfigMsgDados().ConsultarSituacao,
                              Remetente(Emitente().CNPJ) + "<NumeroLote>" + EscaparTags(r.NumeroLote) +
                                  "</NumeroLote><InscricaoPrestador>" + Digitos(Emitente().InscMun) + "</InscricaoPrestador>");
  }
  void TratarRetornoConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override {
    const auto doc = Resposta(r, "RetornoInformacoesLote");
    if (!doc) return;
    bool ok = false;
    r.DescSituacao = SituacaoLoteRpsToDescr(StrToSituacaoLoteRps(ok, r.Situacao));
    // The number in the answer replaces the one asked for, but only when the header has the lot's
    // group.
    if (const auto* lote = xml::Filho(xml::Filho(doc->Raiz(), "Cabecalho"), "InformacoesLote"))
      r.NumeroLote = xml::Texto(lote, "NumeroLote");
  }

  // Asks for the notes of a lot, where PrepararConsultaSituacao asks only for its state; this
  // message carries no municipal registration.
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    if (r.NumeroLote.empty()) return Erro(r, "X111", "Número do Lote não informado.");
    if (!Namespace(r)) return;
    r.ArquivoEnvio = Mensagem(ConfigMsgDados().ConsultarLote,
                              Remetente(Emitente().CNPJ) + "<NumeroLote>" + EscaparTags(r.NumeroLote) + "</NumeroLote>");
  }
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override { LerNotas(r); }

  // The RPS is identified by number and series together with the emitter's registration, so both
  // are required. The texts are escaped because they go straight into the markup.
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (r.NumeroRps.empty()) return Erro(r, "X102", "Número do RPS não informado.");
    if (r.SerieRps.empty()) return Erro(r, "X103", "Série do Rps não informada.");
    if (!Namespace(r)) return;
    // Detalhe clears the default namespace of the root, as Mensagem does for Cabecalho; its
    // children then have no namespace either.
    r.ArquivoEnvio = Mensagem(ConfigMsgDados().ConsultarNFSeRps, Remetente(Emitente().CNPJ),
                              "<Detalhe xmlns=\"\"><ChaveRPS><InscricaoPrestador>" + Digitos(Emitente().InscMun) +
                                  "</InscricaoPrestador><SerieRPS>" + EscaparTags(r.SerieRps) + "</SerieRPS><NumeroRPS>" +
                                  EscaparTags(r.NumeroRps) + "</NumeroRPS></ChaveRPS></Detalhe>");
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override { LerNotas(r); }

  // Every kind of query but the notes received is the query by number.
  void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    if (r.InfConsultaNFSe.tpConsulta == tcServicoTomado) {
      // Set before handing over, so that the method is right even when the other Preparar method
      // returns early with an error.
      r.Metodo = tmConsultarNFSeServicoTomado;
      return PrepararConsultaNFSeServicoTomado(r);
    }
    r.Metodo = tmConsultarNFSe;
    // Only the first number of the range is used, and it is required here whatever other filters
    // were given.
    if (r.InfConsultaNFSe.NumeroIniNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (!Namespace(r)) return;
    r.ArquivoEnvio = Mensagem(ConfigMsgDados().ConsultarNFSe, Remetente(Emitente().CNPJ),
                              "<Detalhe xmlns=\"\"><ChaveNFe><InscricaoPrestador>" + Digitos(Emitente().InscMun) +
                                  "</InscricaoPrestador><NumeroNFe>" + EscaparTags(r.InfConsultaNFSe.NumeroIniNFSe) +
                                  "</NumeroNFe></ChaveNFe></Detalhe>");
  }
  void PrepararConsultaNFSeServicoTomado(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    if (i.CNPJTomador.empty()) return Erro(r, "X127", "CNPJ do Tomador não informado.");
    // A date that was never set has a serial of zero or less, which is how a missing one is
    // recognized.
    if (i.DataInicial.toSerial() <= 0) return Erro(r, "X115", "Data Inicial não informada.");
    if (i.DataFinal.toSerial() <= 0) return Erro(r, "X116", "Data Final não informada.");
    if (!Namespace(r)) return;
    r.Metodo = tmConsultarNFSeServicoTomado;
    r.ArquivoEnvio = Mensagem(ConfigMsgDados().ConsultarNFSe,
                              Remetente(Emitente().CNPJ) + Remetente(i.CNPJTomador, "CPFCNPJ") + "<dtInicio>" +
                                  rtl::FormatDateTime("yyyy-mm-dd", i.DataInicial) + "</dtInicio><dtFim>" +
                                  rtl::FormatDateTime("yyyy-mm-dd", i.DataFinal) + "</dtFim><NumeroPagina>" +
                                  std::to_string(i.Pagina) + "</NumeroPagina>");
  }
  void AssinarConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    if (r.InfConsultaNFSe.tpConsulta == tcServicoTomado)
      Assinar(r, ConfigAssinar().ConsultarNFSeServicoTomado, ConfigMsgDados().ConsultarNFSeServicoTomado);
    else
      Assinar(r, ConfigAssinar().ConsultarNFSe, ConfigMsgDados().ConsultarNFSe);
  }
  void TratarRetornoConsultaNFSe(TNFSeConsultaNFSeResponse& r) override { LerNotas(r); }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    // Reduced to digits once, so that the signed text, the message and the check for an empty
    // number all work on the same value.
    const std::string numero = Digitos(r.InfCancelamento.NumeroNFSe);
    if (numero.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (!Namespace(r)) return;
    std::string assinatura;
    try {
      // The text holds nothing but digits, so it needs no change of character set before it is
      // hashed, unlike the text of an RPS.
      assinatura = Owner().SSL().CalcHash(TextoAssinaturaCancelamento(numero), fiscal::dgstSHA1, fiscal::outBase64, true);
    } catch (const std::exception& e) {
      return Erro(r, "X801", std::string("Erro ao Assinar: ") + e.what());
    }
    // The signature goes inside Detalhe next to the note's key, and the message as a whole is
    // still signed afterwards as configured.
    r.ArquivoEnvio = Mensagem(ConfigMsgDados().CancelarNFSe, Remetente(Emitente().CNPJ) + "<transacao>false</transacao>",
                              "<Detalhe xmlns=\"\"><ChaveNFe><InscricaoPrestador>" + Digitos(Emitente().InscMun) +
                                  "</InscricaoPrestador><NumeroNFe>" + numero + "</NumeroNFe></ChaveNFe>"
                                  "<AssinaturaCancelamento>" + assinatura + "</AssinaturaCancelamento></Detalhe>");
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    if (!Resposta(r, "RetornoCancelamentoNFe")) return;
    // The number comes from the request, not from the answer, and only once the answer counts as a
    // success.
    if (r.Sucesso) r.RetCancelamento.NumeroNota = r.InfCancelamento.NumeroNFSe;
  }

 private:
  const TEmitenteConfNFSe& Emitente() { return Owner().Configuracoes().Geral().Emitente; }

  // The messages' namespace of the environment in use, set on every message element; a
  // municipality without it is refused before anything is written.
  bool Namespace(TNFSeWebserviceResponse& r) {
    try {
      const std::string ns = XmlNameSpaceExigido();
      // Elements of every operation get the namespace, not just the one about to be used, so any
      // message built afterwards finds it.
      for (auto* e : ConfigMsgDados().Elementos()) e->xmlns = ns;
      return true;
    } catch (const std::exception& e) {
      // The exception becomes an error of the response and the caller stops on false, so its
      // message stays unbuilt.
      r.Erro("X999", e.what());
      return false;
    }
  }

  // A message: its root in the message namespace, the header (version 1, no namespace)
  // and what follows it.
  static std::string Mensagem(const TDocElement& e, const std::string& cabecalho, const std::string& resto = "") {
    // For PedidoConsultaLote the result is that root with its namespace, then Cabecalho, then the
    // rest if there is any, and the closing tag. Header and rest are inserted as they come, so the
    // callers must have escaped the values in them.
    return "<" + e.DocElemento + (e.xmlns.empty() ? "" : " xmlns=\"" + EscaparTags(e.xmlns) + "\"") +
           "><Cabecalho xmlns=\"\" Versao=\"1\">" + cabecalho + "</Cabecalho>" + resto + "</" + e.DocElemento + ">";
  }

  // The answer parsed when it is the one expected (`raiz`): its errors and alerts read,
  // its header's Sucesso in Situacao. An empty answer, another document or a Sucesso that
  // is neither "true" nor "false" is an error, never a success.
  std::unique_ptr<fiscal::TDocumentoXml> Resposta(TNFSeWebserviceResponse& r, const std::string& raiz) {
    // Starts as a failure, so that each early return below leaves the response unsuccessful
    // without setting it again.
    r.Sucesso = false;
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    std::unique_ptr<fiscal::TDocumentoXml> doc;
    try {
      doc = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    } catch (const std::exception& e) {
      Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
      return nullptr;
    }
    if (!doc->Raiz() || fiscal::NomeLocal(doc->Raiz()) != raiz) {
      Erro(r, "X202", "Resposta do serviço não encontrada! (" + raiz + ")");
      return nullptr;
    }
    // The service's own errors are read before Sucesso is judged, because the generic errors below
    // are added only when it gave none.
    LerMensagensErro(doc->Raiz(), r);
    r.Situacao = xml::Texto(xml::Filho(doc->Raiz(), "Cabecalho"), "Sucesso");
    const std::string sucesso = rtl::LowerCase(r.Situacao);
    if (sucesso != "true" && sucesso != "false" && r.Erros.Count() == 0)
      Erro(r, "X202", "Resposta sem a situação do pedido (Cabecalho/Sucesso).");
    else if (sucesso == "false" && r.Erros.Count() == 0)
      Erro(r, "X202", "O serviço recusou o pedido sem informar o erro.");
    // Errors decide, not the text of Sucesso: an answer saying "true" that also brings an Erro is
    // a failure, while alerts alone do not spoil a success.
    r.Sucesso = r.Erros.Count() == 0;
    return doc;
  }

  // Looks only at the direct children of the root and skips text nodes and comments.
  static void LerMensagensErro(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
    for (const xmlNode* c = raiz->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      const auto nome = fiscal::NomeLocal(c);
      if (nome != "Erro" && nome != "Alerta") continue;
      const std::string descricao = xml::Texto(c, "Descricao");
      // An alert without text is dropped since it tells nothing, but an error without text is
      // kept, because its presence alone makes the answer a failure.
      if (nome == "Alerta" && descricao.empty()) continue;
      auto& item = nome == "Erro" ? r.Erros.New() : r.Alertas.New();
      item.Codigo = xml::Texto(c, "Codigo");
      item.Descricao = descricao;
      // When the message concerns one RPS, its number and series go into the correction text, for
      // example "123/A", so that the user can find it in the lot.
      if (const auto* rps = xml::Filho(c, "ChaveRPS"))
        item.Correcao = "Numero/Série Rps: " + xml::Texto(rps, "NumeroRPS") + "/" + xml::Texto(rps, "SerieRPS");
    }
  }

  // Every "NFe" of the answer into the note of its RPS (number and series), else of its
  // number, else a new note.
  void LerNotas(TNFSeWebserviceResponse& r) {
    // A null document means that Resposta has already recorded the reason.
    const auto doc = Resposta(r, "RetornoConsulta");
    if (!doc) return;
    // These point into doc and are not copies, so doc must live until the last note has been
    // loaded.
    std::vector<const _xmlNode*> nfes;
    for (const xmlNode* c = doc->Raiz()->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "NFe") nfes.push_back(c);
    if (nfes.empty()) {
      // Added only when the service explained nothing itself; Sucesso becomes false in both cases,
      // as a query without notes found nothing.
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      r.Sucesso = false;
      return;
    }
    auto& notas = Owner().NotasFiscais();
    for (const auto* nfe : nfes) {
      const auto* rps = xml::Filho(nfe, "ChaveRPS");
      const std::string numeroRps = xml::Texto(rps, "NumeroRPS"), serieRps = xml::Texto(rps, "SerieRPS");
      const std::string numero = xml::Texto(xml::Filho(nfe, "ChaveNFe"), "NumeroNFe");
      TNotaFiscal* nota = nullptr;
      // The loop stops at the first match, and it is skipped when the note names no RPS, so that
      // notes without an RPS number are not matched with each other by an empty text.
      for (std::size_t i = 0; i < notas.Count() && !nota && !numeroRps.empty(); ++i) {
        const auto& id = notas.Items(i).NFSe.IdentificacaoRps;
        if (Digitos(id.Numero) == Digitos(numeroRps) && rtl::Trim(id.Serie) == rtl::Trim(serieRps)) nota = &notas.Items(i);
      }
      // Second try, reached only when no RPS matched: it recognizes a note that was already loaded
      // earlier by its own number.
      for (std::size_t i = 0; i < notas.Count() && !nota && !numero.empty(); ++i)
        if (notas.Items(i).NFSe.Numero == numero) nota = &notas.Items(i);
      // Gets either the note found or a null pointer, which asks for a new one, and returns the
      // note that was filled; that one is then saved.
      nota = CarregarXmlNfse(nota, fiscal::XmlDe(nfe));
      SalvarXmlNfse(*nota);
      // The response has room for a single note, so the first one with a number fills these
      // fields; the others are found only in the list of notes.
      if (r.NumeroNota.empty()) {
        r.NumeroNota = numero;
        r.CodigoVerificacao = xml::Texto(xml::Filho(nfe, "ChaveNFe"), "CodigoVerificacao");
        r.NumeroRps = numeroRps;
        r.SerieRps = serieRps;
      }
    }
  }
};

}  // namespace

NFSE_PROVEDOR(ISSSaoPaulo) { return RegistrarProvider<TRUDaNFSeProviderISSSaoPaulo>(proISSSaoPaulo); }

}  // namespace nfse
