// Conam (layout 2.00): a layout of its own, each RPS a "Reg20Item" record with its federal
// taxes in "Reg30", sent in a "Reg20" list with the "Reg90" totals and the company's login
// group on plain SOAP 1.1 operations of the "NFe" service, without a certificate; the
// protocol's state, its notes (returned as the same record), the print link and the
// cancellation.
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
using fiscal::tcStr;

constexpr const char* kVersaoConam = "2.00";

// An amount as the service's "#.00" spells it: two decimals, no thousands separator and
// nothing before the separator when the whole part is zero (",50"; zero is ",00").
std::string ValorConam(Decimal v, char separador) {
  // Works on the text with two decimals, so a "." must be present for the replacement at the end.
  // The sign is taken off first, or the test for a leading "0." would miss negative amounts: -0.50
  // becomes "0.50", then ".50", then ",50", and comes out as "-,50". 1234.50 keeps its whole part
  // and gives "1234,50".
  std::string t = v.plain(2);
  const bool negativo = !t.empty() && t[0] == '-';
  if (negativo) t.erase(0, 1);
  if (t.rfind("0.", 0) == 0) t.erase(0, 1);
  t[t.find('.')] = separador;
  return (negativo ? "-" : "") + t;
}

// A null date gives an empty text, not a zero date, so an element built from it is written empty.
std::string DiaMesAno(const rtl::DateTime& d) { return d.isNull() ? "" : rtl::FormatDateTime("dd/mm/yyyy", d.date); }

// Escapes the value but not the name, so the name must already be a valid tag. Markup that is
// already built has to be joined outside this helper, or its tags would be escaped.
std::string Elemento(const std::string& nome, const std::string& valor) {
  return "<" + nome + ">" + EscaparTags(valor) + "</" + nome + ">";
}

// Every ";" of a text written as the layout's line-break sequence.
std::string ComQuebraConam(std::string t, const std::string& quebra) {
  // t is a copy taken by value, so the note's own text keeps its ";".
  TrocarTodas(t, ";", quebra);
  return t;
}

// Writes one RPS as a Reg20Item record. The provider creates it through CriarGeradorXml and later
// puts the records inside the Reg20 list of the batch message, while the batch totals are added up
// again from the notes in GerarMsgDadosEmitir, not taken from here.
class TNFSeW_Conam : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  int QtdReg30 = 0;
  Decimal ValReg30;

  // Fills the generator's buffer from the NFSe object in the order of the layout, so a new field
  // belongs at its place in the sequence and not at the end. The generator's alerts and text are
  // cleared first, since leftovers from an earlier run would otherwise end up in this record.
  bool GerarXml() override {
    Configuracao();
    // Set after Configuracao so that this choice is the one in force: amounts in the record use a
    // decimal comma.
    Gerador.Opcoes.DecimalChar = ',';
    const std::string quebra = provider_.ConfigGeral().QuebradeLinha;
    Gerador.Opcoes.QuebraLinha = quebra;
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    const auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    const auto& t = n.Tomador;
    const auto& p = n.Prestador;
    std::string doc = rtl::Trim(t.IdentificacaoTomador.CpfCnpj);
    // The customer's document may hold one of two marker words in place of a number. They are
    // compared in upper case, after trimming, and are written to CpfCnpTom as they stand; anything
    // else is cut down to its digits, so "111.222.333-44" goes out as "11122233344".
    const bool consumidor = doc == "CONSUMIDOR", exterior = doc == "EXTERIOR";
    if (!consumidor && !exterior) doc = Digitos(doc);
    // City names are sent without apostrophes and in upper case: "Pau d'Alho" becomes "PAU D
    // ALHO". The parameter is a copy, so the note's address is not changed.
    const auto municipio = [](std::string m) {
      TrocarTodas(m, "'", " ");
      return rtl::UpperCase(m);
    };
    const std::string mp = municipio(p.Endereco.xMunicipio), mt = municipio(t.Endereco.xMunicipio);
    // An RPS without its own issue date is dated as the note.
    const rtl::DateTime emissao = n.DataEmissaoRps.isNull() ? n.DataEmissao : n.DataEmissaoRps;

    Gerador.wGrupo("Reg20Item");
    // Any type other than trRPS is sent as "RPC".
    Gerador.wCampo(tcStr, "", "TipoNFS", 1, 3, 1, std::string(n.IdentificacaoRps.Tipo == trRPS ? "RPS" : "RPC"));
    Gerador.wCampo(tcStr, "", "NumRps", 1, 9, 1, n.IdentificacaoRps.Numero, "Numero do RPS");
    Gerador.wCampo(tcStr, "", "SerRps", 1, 3, 1,
                   n.IdentificacaoRps.Serie.empty() ? std::string("001") : n.IdentificacaoRps.Serie, "Serie do RPS");
    Gerador.wCampo(tcStr, "", "DtEmi", 1, 10, 1, DiaMesAno(emissao));
    // Only stNormal means that the tax is not withheld; all other values are sent as "SIM".
    // LerXmlRps applies the same rule in reverse.
    Gerador.wCampo(tcStr, "", "RetFonte", 1, 3, 1, std::string(v.IssRetido == stNormal ? "NAO" : "SIM"));
    Gerador.wCampo(tcStr, "", "CodSrv", 1, 5, 1, n.Servico.ItemListaServico);
    Gerador.wCampo(tcStr, "", "DiscrSrv", 1, 4000, 1, ComQuebraConam(n.Servico.Discriminacao, quebra));
    wValor(tcDe2, "", "VlNFS", 1, 16, 1, v.ValorServicos);
    wValor(tcDe2, "", "VlDed", 1, 16, 1, v.ValorDeducoes);
    Gerador.wCampo(tcStr, "", "DiscrDed", 1, 4000, 1, ComQuebraConam(v.JustificativaDeducao, quebra));
    wValor(tcDe2, "", "VlBasCalc", 1, 16, 1, v.BaseCalculo);
    wValor(tcDe2, "", "AlqIss", 1, 5, 1, v.Aliquota);
    wValor(tcDe2, "", "VlIss", 1, 16, 1, v.ValorIss);
    wValor(tcDe2, "", "VlIssRet", 1, 16, 1, v.ValorIssRetido);
    Gerador.wCampo(tcStr, "", "CpfCnpTom", 1, 14, 1, doc);
    Gerador.wCampo(tcStr, "", "RazSocTom", 1, 60, 1, t.RazaoSocial);
    Gerador.wCampo(tcStr, "", "TipoLogtom", 1, 10, 1, t.Endereco.TipoLogradouro);
    Gerador.wCampo(tcStr, "", "LogTom", 1, 60, 1, t.Endereco.Endereco);
    Gerador.wCampo(tcStr, "", "NumEndTom", 1, 10, 1, t.Endereco.Numero);
    Gerador.wCampo(tcStr, "", "ComplEndTom", 1, 60, 1, t.Endereco.Complemento);
    Gerador.wCampo(tcStr, "", "BairroTom", 1, 60, 1, t.Endereco.Bairro);
    // An unidentified consumer takes the provider's city and state, and a foreign customer takes
    // "EXTERIOR" and "EX". Both get a postal code of eight zeros, whatever the customer's address
    // holds.
    Gerador.wCampo(tcStr, "", "MunTom", 1, 60, 1, consumidor ? mp : exterior ? std::string("EXTERIOR") : mt);
    Gerador.wCampo(tcStr, "", "SiglaUFTom", 2, 2, 1,
                   consumidor ? p.Endereco.UF : exterior ? std::string("EX") : t.Endereco.UF);
    Gerador.wCampo(tcStr, "", "CepTom", 1, 8, 1,
                   consumidor || exterior ? std::string("00000000") : Digitos(t.Endereco.CEP));
    const std::string fone = Digitos(t.Contato.Telefone);
    // Only the last eight digits are kept, which drops the area code: "(11) 3456-7890" has the
    // digits "1134567890" and is sent as "34567890". Shorter numbers go whole, and a consumer's
    // phone is left empty.
    Gerador.wCampo(tcStr, "", "Telefone", 1, 10, 1,
                   consumidor ? std::string() : fone.size() > 8 ? fone.substr(fone.size() - 8) : fone);
    Gerador.wCampo(tcStr, "", "InscricaoMunicipal", 1, 20, 1,
                   consumidor || exterior ? std::string() : t.IdentificacaoTomador.InscricaoMunicipal);
    // The place of service is written only when it is the provider's address, and it is then
    // copied from that address. In other cases the whole block of tags is left out.
    if (n.LogradouLocalPrestacaoServico == llpPrestador) {
      Gerador.wCampo(tcStr, "", "TipoLogLocPre", 1, 10, 1, p.Endereco.TipoLogradouro);
      Gerador.wCampo(tcStr, "", "LogLocPre", 1, 60, 1, p.Endereco.Endereco);
      Gerador.wCampo(tcStr, "", "NumEndLocPre", 1, 10, 1, p.Endereco.Numero);
      Gerador.wCampo(tcStr, "", "ComplEndLocPre", 1, 60, 1, p.Endereco.Complemento);
      Gerador.wCampo(tcStr, "", "BairroLocPre", 1, 60, 1, p.Endereco.Bairro);
      Gerador.wCampo(tcStr, "", "MunLocPre", 1, 60, 1, mp);
      Gerador.wCampo(tcStr, "", "SiglaUFLocpre", 2, 2, 1, p.Endereco.UF);
      Gerador.wCampo(tcStr, "", "CepLocPre", 1, 8, 1, p.Endereco.CEP);
    }
    Gerador.wCampo(tcStr, "", "Email1", 1, 120, 1, t.Contato.Email);
    // The list of extra addresses fills at most two tags: its first entry goes to Email2 and its
    // second to Email3. Further entries are not sent. Email1 is the customer's own contact
    // address.
    if (n.email.Count() >= 1) Gerador.wCampo(tcStr, "", "Email2", 1, 120, 1, n.email[0].emailCC);
    if (n.email.Count() >= 2) Gerador.wCampo(tcStr, "", "Email3", 1, 120, 1, n.email[1].emailCC);
    QtdReg30 = 0;
    ValReg30 = {};
    // Reg30 is opened only when at least one rate is above zero, so the record never carries an
    // empty tax group. The test must name the same five taxes as the table in GerarTributos.
    if (v.AliquotaPis.isPositive() || v.AliquotaCofins.isPositive() || v.AliquotaCsll.isPositive() ||
        v.AliquotaInss.isPositive() || v.AliquotaIr.isPositive())
      GerarTributos();
    Gerador.wGrupo("/Reg20Item");
    return true;
  }

  // One Reg30Item per federal tax whose rate is above zero, in the service's order.
  void GerarTributos() {
    const auto& v = NFSe->Servico.Valores;
    Gerador.wGrupo("Reg30");
    // Each row is code, rate, amount. The rate alone decides whether a tax is written, so an
    // amount with a zero rate produces no item. GerarMsgDadosEmitir counts by the same test on the
    // rate, and the two must change together to keep QtdReg30 equal to the items sent.
    const std::tuple<const char*, Decimal, Decimal> tributos[] = {{"PIS", v.AliquotaPis, v.ValorPis},
                                                                  {"COFINS", v.AliquotaCofins, v.ValorCofins},
                                                                  {"CSLL", v.AliquotaCsll, v.ValorCsll},
                                                                  {"INSS", v.AliquotaInss, v.ValorInss},
                                                                  {"IR", v.AliquotaIr, v.ValorIr}};
    for (const auto& [sigla, aliquota, valor] : tributos)
      if (aliquota.isPositive()) GerarTributo(sigla, valor, aliquota);
    Gerador.wGrupo("/Reg30");
  }
  // Takes the amount before the rate, although the rate is written first. Both are Decimal, so
  // swapped arguments would still compile.
  void GerarTributo(const std::string& sigla, Decimal valor, Decimal aliquota) {
    Gerador.wGrupo("Reg30Item");
    Gerador.wCampo(tcStr, "", "TributoSigla", 1, 6, 1, sigla);
    wValor(tcDe2, "", "TributoAliquota", 1, 5, 1, aliquota);
    wValor(tcDe2, "", "TributoValor", 1, 16, 1, valor);
    Gerador.wGrupo("/Reg30Item");
    ++QtdReg30;
    ValReg30 += valor;
  }
};

// Reads both forms of the record into the NFSe object: the RPS that TNFSeW_Conam writes and the
// note the service returns. The two share most tag names but not all of them, hence one method for
// each form and common helpers for the customer's address and the federal taxes.
class TNFSeR_Conam : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  // Needs the XML text in Arquivo and throws when it is blank or has no root element. The text is
  // normalised before it is parsed, and the normalised form replaces what Arquivo held.
  bool LerXml() override {
    Configuracao();
    quebraDeLinha_ = provider_.ConfigGeral().QuebradeLinha;
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    // A returned note has its note number; an RPS, as the writer makes it, has none.
    tpXML = xml::Achar(raiz, "NumNf") ? txmlNFSe : txmlRPS;
    return tpXML == txmlNFSe ? LerXmlNfse(raiz) : LerXmlRps(raiz);
  }

 private:
  // Accepts the record either as the root itself or as a child of the root. The second case is the
  // one met when TratarRetornoConsultaLoteRps hands over a whole Reg20 element. Null means that
  // there is no record.
  static const _xmlNode* Registro(const _xmlNode* raiz) {
    if (fiscal::NomeLocal(raiz) == "Reg20Item") return raiz;
    return xml::Filho(raiz, "Reg20Item");
  }
  static rtl::DateTime Data(const _xmlNode* no, const char* campo) { return xml::DataDiaMesAno(xml::Texto(no, campo)); }

  // Reads a returned note. With neither a Reg20Item nor a CompNfse element it returns true, having
  // set nothing but the normal status, so true does not prove that a note was read.
  bool LerXmlNfse(const _xmlNode* raiz) {
    auto& n = *NFSe;
    n.SituacaoNfse = snNormal;
    const auto* r = Registro(raiz);
    if (!r) r = xml::Filho(raiz, "CompNfse");
    if (!r) return true;
    n.Numero = xml::Texto(r, "NumNf");
    n.SeriePrestacao = xml::Texto(r, "SerNf");
    // Only "2" marks a cancelled note; any other value, or none, leaves the normal status set
    // above.
    if (xml::Texto(r, "SitNf") == "2") n.SituacaoNfse = snCancelado;
    n.MotivoCancelamento = xml::Texto(r, "MotivoCncNf");
    std::string emi = xml::Texto(r, "DtEmi");
    // DtEmi is preferred and DtEmiNf is used when it is empty. The date also becomes the
    // Competencia. When both are empty the two fields keep what they had.
    if (emi.empty()) emi = xml::Texto(r, "DtEmiNf");
    if (!emi.empty()) n.DataEmissao = n.Competencia = xml::DataDiaMesAno(emi);
    const std::string emiRps = xml::Texto(r, "DtEmiRps");
    n.DataEmissaoRps = xml::DataDiaMesAno(emiRps);
    // Unlike the note's date, this one is mandatory: a missing or unreadable DtEmiRps stops the
    // reading with an exception, leaving the fields after it unread. The message quotes the text
    // received.
    if (n.DataEmissaoRps.isNull())
      throw ERUDaNFSeException("Data de emissão do RPS (DtEmiRps) não informada ou inválida: '" + emiRps + "'.");
    const std::string gerada = xml::Texto(r, "DtHrGerNf");
    n.dhRecebimento = xml::DataDiaMesAno(gerada);
    // Without a readable date the present moment is used. Otherwise the time is cut from a fixed
    // position: in "15/03/2024 10:20:30", which has 19 characters, the 8 characters from index 11
    // are "10:20:30". A shorter text keeps the date alone, and a time that cannot be parsed falls
    // back to the default one.
    if (n.dhRecebimento.isNull())
      n.dhRecebimento = rtl::DateTime::now();
    else if (gerada.size() >= 19)
      n.dhRecebimento.time = rtl::TryStrToTime(gerada.substr(11, 8)).value_or(rtl::Time{});
    n.IdentificacaoRps.Numero = xml::Texto(r, "NumRps");
    n.IdentificacaoRps.Serie = xml::Texto(r, "SerRps");
    // The identifier joins the digits of the RPS number to the series with no separator: number
    // "123" and series "1" give "1231".
    n.InfID.ID = Digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    n.CodigoVerificacao = xml::Texto(r, "CodVernf");
    n.OptanteSimplesNacional = xml::Texto(r, "TipoTribPre") == "SN" ? snSim : snNao;
    const std::string adesao = xml::Texto(r, "DtAdeSN");
    // A date that was not filled in can arrive as its bare separators, so that text is treated
    // like an empty one and the field is left alone.
    if (!adesao.empty() && adesao != "/  /") n.DataOptanteSimplesNacional = xml::DataDiaMesAno(adesao);
    auto& p = n.Prestador;
    p.RazaoSocial = xml::Texto(r, "RazSocPre");
    p.IdentificacaoPrestador.CpfCnpj = xml::Texto(r, "CpfCnpjPre");
    p.IdentificacaoPrestador.InscricaoEstadual = xml::Texto(r, "IEPr");
    p.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(r, "CodCadBic");
    p.Endereco.Endereco = xml::Texto(r, "LogPre");
    p.Endereco.Numero = xml::Texto(r, "NumEndPre");
    p.Endereco.Bairro = xml::Texto(r, "BairroPre");
    p.Endereco.Complemento = xml::Texto(r, "ComplEndPre");
    p.Endereco.xMunicipio = xml::Texto(r, "MunPre");
    p.Endereco.CEP = xml::Texto(r, "CepPre");
    p.Endereco.UF = xml::Texto(r, "SiglaUFPre");
    auto& s = n.Servico;
    s.Discriminacao = ComQuebrasDeLinha(xml::Texto(r, "DiscrSrv"));
    s.ItemListaServico = xml::Texto(r, "CodSrv");
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
    const Decimal retido = xml::Valor(r, "VlIssRet");
    auto& vn = n.ValoresNfse;
    vn.ValorLiquidoNfse = xml::Valor(r, "VlNFS");
    // The net amount is the note's amount less the withheld tax: VlNFS 1000,00 with VlIssRet 50,00
    // gives 950.00. Nothing is subtracted when the withheld amount is zero or negative.
    if (retido.isPositive()) vn.ValorLiquidoNfse -= retido;
    vn.BaseCalculo = xml::Valor(r, "VlBasCalc");
    vn.Aliquota = xml::Valor(r, "AlqIss");
    vn.ValorIss = xml::Valor(r, "VlIss");
    auto& v = s.Valores;
    v.ValorServicos = vn.ValorLiquidoNfse;
    v.BaseCalculo = vn.BaseCalculo;
    v.Aliquota = vn.Aliquota;
    v.ValorIssRetido = retido;
    // A returned note is judged by the amount and not by a flag: VlIssRet above zero means that
    // the tax was withheld.
    v.IssRetido = retido.isPositive() ? stRetencao : stNormal;
    // Withheld tax is held in ValorIssRetido alone, so ValorIss of the service is set to zero in
    // that case. ValoresNfse still keeps VlIss as it was received.
    v.ValorIss = retido.isPositive() ? Decimal{} : vn.ValorIss;
    v.ValorDeducoes = xml::Valor(r, "VlDed");
    v.JustificativaDeducao = xml::Texto(r, "DiscrDed");
    auto& t = n.Tomador;
    t.RazaoSocial = xml::Texto(r, "RazSocTom");
    // The tag here is CpfCnpjTom, while the RPS form uses CpfCnpTom, without the "j". The two
    // spellings must not be unified, or one of the forms would lose the customer's document.
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(r, "CpfCnpjTom");
    LerEnderecoTomador(r, t.Endereco);
    // Has to come after ValorServicos is set, because LerTributos works out the note's total from
    // it.
    LerTributos(r);
    LerCampoLink();
    return true;
  }

  // Reads back the record made by TNFSeW_Conam. With no Reg20Item it returns true and leaves the
  // note as it was.
  bool LerXmlRps(const _xmlNode* raiz) {
    auto& n = *NFSe;
    const auto* r = Registro(raiz);
    if (!r) return true;
    // "RPC", which the writer uses for the other types, is read as trNone, so the original type
    // does not survive a round trip.
    n.IdentificacaoRps.Tipo = xml::Texto(r, "TipoNFS") == "RPS" ? trRPS : trNone;
    n.IdentificacaoRps.Numero = xml::Texto(r, "NumRps");
    n.IdentificacaoRps.Serie = xml::Texto(r, "SerRps");
    if (!xml::Texto(r, "DtEmi").empty()) n.DataEmissaoRps = n.Competencia = Data(r, "DtEmi");
    auto& s = n.Servico;
    s.ItemListaServico = xml::Texto(r, "CodSrv");
    s.Discriminacao = ComQuebrasDeLinha(xml::Texto(r, "DiscrSrv"));
    auto& v = s.Valores;
    // Anything but "NAO" counts as withheld, a missing RetFonte included.
    v.IssRetido = xml::Texto(r, "RetFonte") == "NAO" ? stNormal : stRetencao;
    v.ValorServicos = xml::Valor(r, "VlNFS");
    v.ValorDeducoes = xml::Valor(r, "VlDed");
    v.JustificativaDeducao = xml::Texto(r, "DiscrDed");
    v.BaseCalculo = xml::Valor(r, "VlBasCalc");
    v.Aliquota = xml::Valor(r, "AlqIss");
    v.ValorIss = xml::Valor(r, "VlIss");
    v.ValorIssRetido = xml::Valor(r, "VlIssRet");
    auto& t = n.Tomador;
    t.RazaoSocial = xml::Texto(r, "RazSocTom");
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(r, "CpfCnpTom");
    t.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(r, "InscricaoMunicipal");
    t.Endereco.TipoLogradouro = xml::Texto(r, "TipoLogtom");
    LerEnderecoTomador(r, t.Endereco);
    t.Contato.Telefone = xml::Texto(r, "Telefone");
    t.Contato.Email = xml::Texto(r, "Email1");
    auto& pe = n.Prestador.Endereco;
    pe.Endereco = xml::Texto(r, "LogLocPre");
    n.LogradouLocalPrestacaoServico = pe.Endereco != t.Endereco.Endereco ? llpPrestador : llpTomador;
    pe.TipoLogradouro = xml::Texto(r, "TipoLogLocPre");
    pe.Numero = xml::Texto(r, "NumEndLocPre");
    pe.Complemento = xml::Texto(r, "ComplEndLocPre");
    pe.Bairro = xml::Texto(r, "BairroLocPre");
    pe.xMunicipio = xml::Texto(r, "MunLocPre");
    pe.UF = xml::Texto(r, "SiglaUFLocpre");
    pe.CEP = xml::Texto(r, "CepLocPre");
    // The two extra addresses go back into the list from which the writer took them. Empty tags
    // are skipped so that no blank entries are added; if only Email3 is filled, it becomes the
    // first entry.
    for (const char* campo : {"Email2", "Email3"}) {
      const std::string email = xml::Texto(r, campo);
      if (!email.empty()) n.email.New().emailCC = email;
    }
    // Placed after the amounts for the same reason as in LerXmlNfse: the total is computed from
    // ValorServicos.
    LerTributos(r);
    return true;
  }

  // Covers only the tags that both forms spell alike. The street type is read by LerXmlRps itself.
  static void LerEnderecoTomador(const _xmlNode* r, TEndereco& e) {
    e.Endereco = xml::Texto(r, "LogTom");
    e.Numero = xml::Texto(r, "NumEndTom");
    e.Complemento = xml::Texto(r, "ComplEndTom");
    e.Bairro = xml::Texto(r, "BairroTom");
    e.xMunicipio = xml::Texto(r, "MunTom");
    e.UF = xml::Texto(r, "SiglaUFTom");
    e.CEP = xml::Texto(r, "CepTom");
  }

  // Fills the rates and amounts of the federal taxes from Reg30. Without that group it returns at
  // once, and the withheld sum and the total are not touched either.
  void LerTributos(const _xmlNode* r) {
    const auto* grupo = xml::Filho(r, "Reg30");
    if (!grupo) return;
    auto& v = NFSe->Servico.Valores;
    for (const xmlNode* c = grupo->children; c; c = c->next) {
      // The children also include text nodes, such as the white space between tags, so the node
      // type is tested before the name.
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "Reg30Item") continue;
      const std::string sigla = xml::Texto(c, "TributoSigla");
      const Decimal aliquota = xml::Valor(c, "TributoAliquota"), valor = xml::Valor(c, "TributoValor");
      // Each code is paired with pointers to the rate and the amount it fills, both inside the
      // note's own Valores. A code that is not in the table matches nothing and is ignored. A
      // repeated code overwrites the earlier values.
      const std::pair<const char*, std::pair<Decimal*, Decimal*>> alvos[] = {
          {"IR", {&v.AliquotaIr, &v.ValorIr}},       {"PIS", {&v.AliquotaPis, &v.ValorPis}},
          {"COFINS", {&v.AliquotaCofins, &v.ValorCofins}}, {"CSLL", {&v.AliquotaCsll, &v.ValorCsll}},
          {"INSS", {&v.AliquotaInss, &v.ValorInss}}};
      for (const auto& [nome, alvo] : alvos)
        if (sigla == nome) *alvo.first = aliquota, *alvo.second = valor;
      // Recomputed after each item from all five fields, so the last pass leaves the full sum: PIS
      // 6.50 followed by COFINS 30.00 gives 6.50 and then 36.50. Adding to the previous sum here
      // would count taxes twice.
      v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
      v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    }
  }
};

// Each operation an element "nfe:ws_nfe.<OPERACAO>" holding the message as markup; the print
// link's message escaped in "Xml_entrada". The answer, its escaped document taken in as
// markup and cleaned as the service writes it.
class TRUDaNFSeXWebserviceConam : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceConam(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url), "POST", "text/xml") {
    // Each row gives the method's name, the service's operation and the element names accepted in
    // the answer. Those names must agree with the ones the provider's TratarRetorno methods ask
    // for, or the answer would not be recognised.
    const std::tuple<const char*, const char*, std::vector<std::string>> ops[] = {
        {"Recepcionar", "PROCESSARPS", {"Sdt_processarpsout"}},
        {"ConsultarSituacao", "CONSULTAPROTOCOLO", {"Sdt_consultaprotocoloout"}},
        {"ConsultarLote", "CONSULTANOTASPROTOCOLO", {"Sdt_consultanotasprotocoloout"}},
        {"ConsultarLinkNFSe", "IMPRESSAOLINKNFSE", {"Xml_saida", "SDT_IMPRESSAO_OUT"}},
        {"Cancelar", "CANCELANOTAELETRONICA", {"Sdt_retornocancelanfe"}}};
    for (const auto& [nome, operacao, respostas] : ops) {
      auto& op = Operacoes[nome];
      // For "Recepcionar" this gives the action "NFeaction/AWS_NFE.PROCESSARPS" and the element
      // "nfe:ws_nfe.PROCESSARPS". The nfe prefix is the one declared in namespaces just below, so
      // both have to change together.
      op.acao = std::string("NFeaction/AWS_NFE.") + operacao;
      op.elemento = std::string("nfe:ws_nfe.") + operacao;
      op.respostas = respostas;
      op.namespaces = {"xmlns:nfe=\"NFe\""};
    }
    Operacoes["ConsultarLinkNFSe"].entrada = "Xml_entrada";
  }
  // The base class does its own treatment first, and the cleaning is applied to what it returns.
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparRespostaEscapada(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

// Joins the pieces: it creates the writer, the reader and the SOAP client, builds each request in
// ArquivoEnvio and reads each answer. A builder that finds something missing adds an error and
// returns before ArquivoEnvio gets a message. A reader sets Sucesso only at its end, after the
// errors have been examined.
class TRUDaNFSeProviderConam : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    // The base configuration runs first so that the values below replace its own.
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador.clear();
    // The C++ literal stands for two backslash characters. GerarXml puts them in place of each ";"
    // in the service and deduction descriptions.
    g.QuebradeLinha = "\\\\";
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaNFSe = false;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerLogin = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.ConsultarSituacao = s.ConsultarLote = s.ConsultarRps = s.ConsultarLinkNfse =
        s.CancelarNfse = true;
    SetXmlNameSpace("");
    ConfigSchemas().Validar = false;
  }

  // Gives an empty text for a state that has no row in kSituacoes.
  std::string SituacaoLoteRpsToStr(TSituacaoLoteRps v) override {
    for (const auto& [codigo, situacao, descricao] : kSituacoes)
      if (situacao == v) return codigo;
    return "";
  }
  // ok must be checked by the caller: an unknown code returns sLoteNaoProcessado, which is also
  // the proper result for "1". The input is trimmed, so " 5 " gives sLoteProcessadoSucesso with ok
  // true.
  TSituacaoLoteRps StrToSituacaoLoteRps(bool& ok, const std::string& s) override {
    for (const auto& [codigo, situacao, descricao] : kSituacoes)
      if (rtl::LowerCase(rtl::Trim(s)) == codigo) return ok = true, situacao;
    ok = false;
    return sLoteNaoProcessado;
  }
  std::string SituacaoLoteRpsToDescr(TSituacaoLoteRps v) override {
    for (const auto& [codigo, situacao, descricao] : kSituacoes)
      if (situacao == v) return descricao;
    return "";
  }

 protected:
  // Each call makes a new object that the caller owns. It is built on this provider and reads its
  // configuration while working, so the provider must outlive it.
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Conam>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_Conam>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceConam>(Owner(), metodo, GetWebServiceURL(metodo));
  }

  std::string AjustarTagRps(const std::string& xml) override {
    // Puts a bare Reg20Item tag around the content taken from the generated XML, the form in which
    // records stand inside Reg20 in the batch message.
    return "<Reg20Item>" + SepararConteudoTag(xml, "Reg20Item", false, true) + "</Reg20Item>";
  }

  // Builds the batch message: login, period, taxation, the records and their totals. The totals
  // come from the note objects and not from the XML, so the notes must not change between the
  // writing of the records and this call.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    const std::string login = Login(r);
    if (login.empty()) return;
    auto& notas = Owner().NotasFiscais();
    // The list must hold at least one note. The first one starts the period and also supplies the
    // taxation data for the whole batch, so notes taxed in different ways do not belong in one
    // batch.
    const TNFSe& primeira = notas.Items(0).NFSe;
    rtl::DateTime inicio = primeira.DataEmissao, fim = primeira.DataEmissao;
    Decimal servicos, deducoes, iss, retido, federais;
    int tributos = 0;
    for (std::size_t i = 0; i < notas.Count(); ++i) {
      const TNFSe& n = notas.Items(i).NFSe;
      const auto& v = n.Servico.Valores;
      // Widens the period to the earliest and the latest date, whatever the order of the notes.
      // With notes of 02/02/2024 and 30/01/2024 the message says DTIni 30/01/2024 and DTFin
      // 02/02/2024, and Ano and Mes follow the start: 2024 and "01".
      if (n.DataEmissao < inicio) inicio = n.DataEmissao;
      if (n.DataEmissao > fim) fim = n.DataEmissao;
      // Counts the tax items of the whole batch, one for each rate above zero: two notes with PIS
      // and COFINS each give 4.
      for (const Decimal a : {v.AliquotaPis, v.AliquotaCofins, v.AliquotaCsll, v.AliquotaInss, v.AliquotaIr})
        tributos += a.isPositive() ? 1 : 0;
      servicos += v.ValorServicos;
      deducoes += v.ValorDeducoes;
      iss += v.ValorIss;
      retido += v.ValorIssRetido;
      federais += v.ValorIr + v.ValorCofins + v.ValorPis + v.ValorInss + v.ValorCsll;
    }
    const auto dois = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // p.Xml and login are already markup and are joined as they are, while plain values pass
    // through Elemento to be escaped. Amounts use the decimal comma here, as in the records.
    r.ArquivoEnvio = "<Sdt_processarpsin>" + login + "<SDTRPS>" + Elemento("Ano", std::to_string(inicio.date.year)) +
                     Elemento("Mes", dois(inicio.date.month)) +
                     Elemento("CPFCNPJ", Owner().Configuracoes().Geral().Emitente.CNPJ) +
                     Elemento("DTIni", DiaMesAno(inicio)) + Elemento("DTFin", DiaMesAno(fim)) + Tributacao(primeira) +
                     "<Versao>" + kVersaoConam + "</Versao><Reg20>" + p.Xml + "</Reg20><Reg90>" +
                     Elemento("QtdRegNormal", std::to_string(notas.Count())) +
                     Elemento("ValorNFS", ValorConam(servicos, ',')) + Elemento("ValorISS", ValorConam(iss, ',')) +
                     Elemento("ValorDed", ValorConam(deducoes, ',')) +
                     Elemento("ValorIssRetTom", ValorConam(retido, ',')) +
                     Elemento("QtdReg30", std::to_string(tributos)) +
                     Elemento("ValorTributos", ValorConam(federais, ',')) + "</Reg90></SDTRPS></Sdt_processarpsin>";
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto doc = Resposta(r, "Sdt_processarpsout");
    if (!doc) return;
    r.Protocolo = xml::Texto(doc->Raiz(), "Protocolo");
    // A missing protocol is reported only when the service gave no error of its own, so its
    // explanation is not joined by a second, less useful one.
    if (r.Erros.Count() == 0 && r.Protocolo.empty()) return Erro(r, "X212", "Protocolo do lote não retornado.");
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override {
    r.ArquivoEnvio = MensagemDoProtocolo(r, r.Protocolo, "Sdt_consultaprotocoloin");
  }
  // Sucesso here means that the state was obtained, not that the batch went through: code "3",
  // processed with errors, still counts as success when the answer has no error messages. Callers
  // must look at Situacao for the outcome.
  void TratarRetornoConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override {
    const auto doc = Resposta(r, "Sdt_consultaprotocoloout");
    if (!doc) return;
    r.Protocolo = xml::Texto(doc->Raiz(), "PrtCSerRps");
    r.Situacao = xml::Texto(doc->Raiz(), "PrtXSts");
    bool ok = false;
    const auto situacao = StrToSituacaoLoteRps(ok, r.Situacao);
    // The description is left empty for an unknown code, because the fallback state would
    // otherwise be described as waiting.
    r.DescSituacao = ok ? SituacaoLoteRpsToDescr(situacao) : "";
    if (r.Erros.Count() == 0 && !ok)
      return Erro(r, "X202", "Situação do protocolo não reconhecida: '" + r.Situacao + "'. (PrtXSts)");
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    r.ArquivoEnvio = MensagemDoProtocolo(r, r.Protocolo, "Sdt_consultanotasprotocoloin");
  }
  // Loads each returned note into the component's list and adds a summary line for it. Any error
  // in the answer ends the reading before the notes are looked at. With several notes, NumeroNota
  // and CodigoVerificacao of the response keep those of the last one, and the full set is in
  // Resumos.
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    const auto doc = Resposta(r, "Sdt_consultanotasprotocoloout");
    if (!doc) return;
    if (r.Erros.Count() > 0) return;
    const auto* lista = xml::Filho(doc->Raiz(), "XML_Notas");
    std::vector<const _xmlNode*> registros;
    // A missing XML_Notas starts the loop at null, which leaves the vector empty and ends in the
    // same error as a list without notes.
    for (const xmlNode* c = lista ? lista->children : nullptr; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "Reg20") registros.push_back(c);
    if (registros.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    auto& notas = Owner().NotasFiscais();
    for (const auto* reg : registros) {
      const auto* item = xml::Filho(reg, "Reg20Item");
      const std::string rps = item ? xml::Texto(item, "NumRps") : "";
      // An entry with no record or no RPS number cannot be matched to a note, so it is passed over
      // without an error. If this happens to all of them, the check on Resumos after the loop
      // reports it.
      if (rps.empty()) continue;
      // Only the note of this very RPS (number and series) takes the returned note.
      TNotaFiscal* nota = notas.FindByRps(rps);
      // The search goes by number alone, so the series is compared here. Without this, RPS 10 of
      // series "2" could overwrite the note of RPS 10 of series "1".
      if (nota && nota->NFSe.IdentificacaoRps.Serie != xml::Texto(item, "SerRps")) nota = nullptr;
      // The pointer is replaced by the one returned, which is why the lines below can use it even
      // when no note matched. The whole Reg20 element is passed, and the reader finds the record
      // inside it.
      nota = CarregarXmlNfse(nota, fiscal::XmlDe(reg));
      auto& resumo = r.Resumos.New();
      resumo.NumeroNota = nota->NFSe.Numero;
      resumo.Data = nota->NFSe.DataEmissao;
      resumo.Link = nota->NFSe.Link;
      resumo.CodigoVerificacao = nota->NFSe.CodigoVerificacao;
      resumo.Situacao = std::to_string(nota->NFSe.Situacao);
      resumo.NumeroRps = rps;
      resumo.SerieRps = nota->NFSe.IdentificacaoRps.Serie;
      r.NumeroNota = resumo.NumeroNota;
      r.CodigoVerificacao = resumo.CodigoVerificacao;
      SalvarXmlNfse(*nota);
    }
    if (r.Resumos.Count() == 0) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = true;
  }

  // All five identifiers are required, and the checks stop at the first one missing, so a caller
  // sees one error at a time. The login fields are taken without their group, because here Versao
  // has to stand inside Login next to them.
  void PrepararConsultaLinkNFSe(TNFSeConsultaLinkNFSeResponse& r) override {
    const auto& i = r.InfConsultaLinkNFSe;
    if (i.Competencia.isNull()) return Erro(r, "X131", "Data de Competencia não informada.");
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.SerieNFSe.empty()) return Erro(r, "X112", "Série da NFSe não informada.");
    if (i.NumeroRps == 0) return Erro(r, "X102", "Número do RPS não informado.");
    if (i.SerieRps.empty()) return Erro(r, "X103", "Série do Rps não informada.");
    const std::string login = LoginCampos(r);
    if (login.empty()) return;
    // The month goes without a leading zero: March is "3" here, while the batch message writes
    // "03".
    r.ArquivoEnvio = "<SDT_IMPRESSAO_IN><Login>" + login + "<Versao>" + kVersaoConam + "</Versao></Login><Nota>" +
                     Elemento("Competencia_Mes", std::to_string(i.Competencia.date.month)) +
                     Elemento("Competencia_Ano", std::to_string(i.Competencia.date.year)) +
                     Elemento("RPS_Serie", i.SerieRps) + Elemento("RPS_Numero", std::to_string(i.NumeroRps)) +
                     Elemento("Nota_Serie", i.SerieNFSe) + Elemento("Nota_Numero", i.NumeroNFSe) +
                     "</Nota></SDT_IMPRESSAO_IN>";
  }
  // Does its own checks instead of using Resposta, since this answer also tells success by a
  // Sucesso flag. Messages are read only when that flag is not "true", compared without regard to
  // case.
  void TratarRetornoConsultaLinkNFSe(TNFSeConsultaLinkNFSeResponse& r) override {
    if (rtl::Trim(r.ArquivoRetorno).empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const auto* raiz = doc.Raiz();
    if (!raiz || fiscal::NomeLocal(raiz) != "SDT_IMPRESSAO_OUT")
      return Erro(r, "X202", "Resposta não encontrada! (SDT_IMPRESSAO_OUT)");
    if (rtl::LowerCase(xml::Texto(raiz, "Sucesso")) != "true") {
      LerMensagensRetorno(raiz, r);
      // Makes sure that a refusal without any message still leaves an error to explain it.
      if (r.Erros.Count() == 0) Erro(r, "X202", "Link da NFSe não retornado.");
      return;
    }
    const auto* lista = xml::Filho(raiz, "Lista_Notas");
    const auto* nota = lista ? xml::Filho(lista, "Nota") : nullptr;
    if (!nota) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Link = xml::Texto(nota, "LinkImpressao");
    r.Sucesso = true;
  }

  // The service is given the note, its RPS, its amount and a reason, and a missing one stops the
  // request before the login is read. A zero amount counts as missing.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.SerieNFSe.empty()) return Erro(r, "X112", "Série da NFSe não informada.");
    if (i.NumeroRps == 0) return Erro(r, "X102", "Número do RPS não informado.");
    if (i.SerieRps.empty()) return Erro(r, "X103", "Série do Rps não informada.");
    if (i.ValorNFSe.isZero()) return Erro(r, "X113", "Valor da NFSe não informado.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    const std::string login = Login(r);
    if (login.empty()) return;
    // The amount takes a decimal point here, not the comma of the batch message: 150 is sent as
    // "150.00" and 0.5 as ".50".
    r.ArquivoEnvio = "<Sdt_cancelanfe>" + login + "<Nota>" + Elemento("SerieNota", i.SerieNFSe) +
                     Elemento("NumeroNota", i.NumeroNFSe) + Elemento("SerieRPS", i.SerieRps) +
                     Elemento("NumeroRps", std::to_string(i.NumeroRps)) +
                     Elemento("ValorNota", ValorConam(i.ValorNFSe, '.')) +
                     Elemento("MotivoCancelamento", i.MotCancelamento) +
                     "<PodeCancelarGuia>S</PodeCancelarGuia></Nota></Sdt_cancelanfe>";
  }
  // The cancellation counts as done when the answer carries no error. An alert does not prevent
  // it.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto doc = Resposta(r, "Sdt_retornocancelanfe");
    if (!doc) return;
    r.Protocolo = xml::Texto(doc->Raiz(), "PrtCSerRps");
    r.Sucesso = r.Erros.Count() == 0;
  }

 private:
  // The only place where codes, states and descriptions are tied together. The three conversion
  // methods search it in order and stop at the first match, so each code and each state should
  // appear once.
  static constexpr std::tuple<const char*, TSituacaoLoteRps, const char*> kSituacoes[] = {
      {"1", sLoteNaoProcessado, "Aguardando Processamento"},
      {"2", sLoteEmProcessamento, "Em Processamento"},
      {"3", sLoteProcessadoErro, "Lote Processado com Erro"},
      {"4", sLoteProcessadoAviso, "Lote Processado com Aviso"},
      {"5", sLoteProcessadoSucesso, "Lote Processado com Sucesso"}};

  // The company's user and password, escaped; empty (and the error added) when either is
  // missing.
  std::string LoginCampos(TNFSeWebserviceResponse& r) {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    if (rtl::Trim(e.WSUser).empty()) return Erro(r, "X119", "Emitente.WSUser não informado."), "";
    if (rtl::Trim(e.WSSenha).empty()) return Erro(r, "X120", "Emitente.WSSenha não informada."), "";
    return Elemento("CodigoUsuario", e.WSUser) + Elemento("CodigoContribuinte", e.WSSenha);
  }
  // Passes the empty text on, so callers can test the result to know that a credential is missing.
  // An empty Login group would hide that from them.
  std::string Login(TNFSeWebserviceResponse& r) {
    const std::string campos = LoginCampos(r);
    return campos.empty() ? "" : "<Login>" + campos + "</Login>";
  }

  // Shared by the state query and the notes query, which differ only in the root element. An empty
  // result means that the error has already been added to r.
  std::string MensagemDoProtocolo(TNFSeWebserviceResponse& r, const std::string& protocolo, const std::string& raiz) {
    if (protocolo.empty()) return Erro(r, "X101", "Número do Protocolo não informado."), "";
    const std::string login = Login(r);
    if (login.empty()) return "";
    return "<" + raiz + ">" + Elemento("Protocolo", protocolo) + login + "</" + raiz + ">";
  }

  static std::string Tributacao(const TNFSe& n) {
    // Simples Nacional is tested first and outweighs the ISS status: such a note gets type 4, with
    // the date of joining and its own rate, so an AliquotaSN of 2.5 is written "2,50". The
    // remaining notes are classed by ExigibilidadeISS, and a status not listed gives no TipoTrib
    // element at all.
    if (n.OptanteSimplesNacional == snSim)
      return "<TipoTrib>4</TipoTrib>" + Elemento("DtAdeSN", DiaMesAno(n.DataOptanteSimplesNacional)) +
             Elemento("AlqIssSN_IP", ValorConam(n.Servico.Valores.AliquotaSN, ','));
    switch (n.Servico.ExigibilidadeISS) {
      case exiExigivel: return "<TipoTrib>1</TipoTrib>";
      case exiNaoIncidencia:
      case exiIsencao:
      case exiImunidade: return "<TipoTrib>2</TipoTrib>";
      case exiSuspensaDecisaoJudicial:
      case exiSuspensaProcessoAdministrativo: return "<TipoTrib>3</TipoTrib>";
      case exiExportacao: return "<TipoTrib>5</TipoTrib>";
      default: return "";
    }
  }

  // The answer's document when it is the element expected, its messages read.
  std::unique_ptr<fiscal::TDocumentoXml> Resposta(TNFSeWebserviceResponse& r, const char* raiz) {
    // The messages are read before the document is returned, so callers can rely on r.Erros at
    // once. Null means that there is nothing to read, and they must stop there.
    auto doc = DocumentoDaResposta(r, raiz);
    if (doc) LerMensagensRetorno(doc->Raiz(), r);
    return doc;
  }

  // Each "Message" of the answer's "Messages" (or of its root): "OK" and "EXITO" nothing,
  // "Arquivo Aceito" an alert, any other Id an error.
  static void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
    const auto* lista = xml::Filho(raiz, "Messages");
    if (!lista) lista = raiz;
    for (const xmlNode* c = lista->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "Message") continue;
      const std::string id = xml::Texto(c, "Id");
      if (id == "OK" || id == "EXITO") continue;
      // The reference binds to a new entry in one list or the other, and the code and the
      // description are then filled in the same way. A Message without an Id matches none of the
      // known words and so counts as an error with an empty code.
      auto& item = id == "Arquivo Aceito" ? r.Alertas.New() : r.Erros.New();
      item.Codigo = id;
      item.Descricao = xml::Texto(c, "Description");
    }
  }
};

}  // namespace

// The service has one layout, "2.00"; the table's municipalities that give no version
// (1.00) are served by it as well.
NFSE_PROVEDOR(Conam) { return RegistrarProvider<TRUDaNFSeProviderConam>(proConam, {ve100, ve200}); }

}  // namespace nfse
