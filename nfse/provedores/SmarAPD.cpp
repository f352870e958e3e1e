// SmarAPD: a layout of its own ("nfd" documents in a "tbnfd" lot, decimal commas) posted
// escaped inside RPC-style SOAP 1.1 operations of the service's namespace, each with the
// company's user and the SHA-1 digest of its password (never the password itself); the
// notes come back as the "nfdok" data set of display texts. SmarAPD 2.03 and 2.04 are the
// ABRASF second layout: 2.03 with the message in CDATA, 2.04 with header and message
// escaped in ABRASF "Request" elements.
#include <libxml/tree.h>

#include <cstdio>

#include "fiscal/util/Criptografia.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using fiscal::tcDatVcto;
using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcStr;

// Tells whether a note number is a real one: digits only after trimming, with at least one that is
// not zero. " 0012 " passes; "", "000" and "12A" do not. The test works on the text, so a long
// number cannot overflow.
bool NumeroPositivo(const std::string& s) {
  const std::string t = rtl::Trim(s);
  return !t.empty() && Digitos(t) == t && t.find_first_not_of('0') != std::string::npos;
}

// The service's namespace of the environment in use, as the municipality table gives it.
std::string NameSpaceSmarAPD(TRUDaNFSeXProvider& p) {
  const auto& w = p.ConfigWebServices();
  // Code 2 selects the homologation namespace; any other code takes the production one.
  return p.Owner().Configuracoes().WebServices().AmbienteCodigo() == 2 ? w.Homologacao.NameSpace : w.Producao.NameSpace;
}

// Competencia as the layout's fatorgerador: month and year, "032024".
std::string FatorGerador(const rtl::DateTime& d) { return rtl::FormatDateTime("mmyyyy", d); }

// Writes one note as an "nfd" document. GerarXml sets up the generator and writes the fields in
// the order of the layout, calling GerarFaturas and GerarServicos at their place in the middle.
// TNFSeR_SmarAPD::LerXmlRps reads the same tags back, so a tag changed here must change there too.
class TNFSeW_SmarAPD : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  bool GerarXml() override {
    Configuracao();
    // Amounts are written with a decimal comma, 1234.5 as 1234,50, and the provider's line break
    // mark is the one LerXml later turns back into real line breaks.
    Gerador.Opcoes.DecimalChar = ',';
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Alerts and text of an earlier run are dropped, so calling GerarXml twice does not join two
    // documents.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    const auto& t = n.Tomador;
    const auto& v = n.Servico.Valores;
    // The identifier is the digits of the RPS number followed by its series: number "12" and
    // series "A" give "12A".
    n.InfID.ID = Digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    const std::string ns = NameSpaceSmarAPD(provider_);
    // Without a namespace in the municipality table the element goes without the attribute. The
    // value is escaped because it stands inside quotes.
    Gerador.wGrupo(ns.empty() ? "nfd" : "nfd xmlns=\"" + EscaparTags(ns) + "\"");
    // This flag decides two places that must agree. A note that has its number sends it in
    // numeronfd and leaves out the RPS fields near the end; one without it sends "0" there and
    // identifies itself by numerort, codigoseriert and dataemissaort.
    const bool comNumero = NumeroPositivo(n.Numero);
    Gerador.wCampo(tcStr, "#1", "numeronfd", 1, 12, 1, comNumero ? rtl::Trim(n.Numero) : std::string("0"));
    Gerador.wCampo(tcStr, "#2", "codseriedocumento", 1, 12, 1, n.IdentificacaoRps.Serie);
    Gerador.wCampo(tcStr, "#2", "codnaturezaoperacao", 1, 12, 1, NaturezaOperacaoToStr(n.NaturezaOperacao));
    Gerador.wCampo(tcStr, "#2", "codigocidade", 1, 1, 1, std::string("3"));
    Gerador.wCampo(tcStr, "#2", "inscricaomunicipalemissor", 1, 11, 1, n.Prestador.IdentificacaoPrestador.InscricaoMunicipal);
    Gerador.wCampo(tcDatVcto, "#2", "dataemissao", 1, 21, 1, n.DataEmissao);
    Gerador.wCampo(tcStr, "#2", "razaotomador", 1, 120, 1, t.RazaoSocial);
    const std::string doc = Digitos(t.IdentificacaoTomador.CpfCnpj);
    // The municipality code 9999999 wins over the document and gives "O". Otherwise 11 digits give
    // "F", and any other length, an empty document included, gives "J".
    Gerador.wCampo(tcStr, "#2", "tppessoa", 1, 1, 1,
                   std::string(t.Endereco.CodigoMunicipio == "9999999" ? "O" : doc.size() == 11 ? "F" : "J"));
    Gerador.wCampo(tcStr, "#2", "nomefantasiatomador", 1, 120, 1, t.NomeFantasia);
    Gerador.wCampo(tcStr, "#2", "enderecotomador", 1, 50, 1, t.Endereco.Endereco);
    Gerador.wCampo(tcStr, "#2", "numeroendereco", 1, 50, 1, t.Endereco.Numero);
    Gerador.wCampo(tcStr, "#2", "cidadetomador", 1, 50, 1, t.Endereco.xMunicipio);
    Gerador.wCampo(tcStr, "#2", "estadotomador", 1, 50, 1, t.Endereco.UF);
    Gerador.wCampo(tcStr, "#2", "paistomador", 1, 50, 1, t.Endereco.xPais);
    Gerador.wCampo(tcStr, "#2", "fonetomador", 1, 50, 1, t.Contato.Telefone);
    Gerador.wCampo(tcStr, "#2", "ceptomador", 1, 8, 1, Digitos(t.Endereco.CEP));
    Gerador.wCampo(tcStr, "#2", "bairrotomador", 1, 50, 1, t.Endereco.Bairro);
    Gerador.wCampo(tcStr, "#2", "emailtomador", 1, 50, 1, t.Contato.Email);
    Gerador.wCampo(tcStr, "#2", "cpfcnpjtomador", 1, 14, 1, doc);
    Gerador.wCampo(tcStr, "#2", "inscricaoestadualtomador", 1, 14, 1, Digitos(t.IdentificacaoTomador.InscricaoEstadual));
    Gerador.wCampo(tcStr, "#2", "inscricaomunicipaltomador", 1, 14, 0, Digitos(t.IdentificacaoTomador.InscricaoMunicipal));
    Gerador.wCampo(tcStr, "#2", "observacao", 1, 50, 1, n.OutrasInformacoes);
    // Invoices and services are written here because they stand between observacao and the
    // carrier's fields in the document.
    GerarFaturas();
    GerarServicos();
    Gerador.wCampo(tcStr, "#2", "razaotransportadora", 1, 255, 0, n.Transportadora.xNomeTrans);
    Gerador.wCampo(tcStr, "#2", "cpfcnpjtransportadora", 1, 20, 0, Digitos(n.Transportadora.xCpfCnpjTrans));
    Gerador.wCampo(tcStr, "#2", "enderecotransportadora", 1, 255, 0, n.Transportadora.xEndTrans);
    Gerador.wCampo(tcStr, "#2", "tipofrete", 1, 1, 1, std::string("2"));
    Gerador.wCampo(tcStr, "#2", "pesoliquido", 1, 1, 1, std::string("0"));
    Gerador.wCampo(tcStr, "#2", "pesobruto", 1, 1, 1, std::string("0"));
    wValor(tcDe2, "#2", "pis", 1, 15, 1, v.ValorPis);
    wValor(tcDe2, "#2", "cofins", 1, 15, 1, v.ValorCofins);
    wValor(tcDe2, "#2", "csll", 1, 15, 1, v.ValorCsll);
    wValor(tcDe2, "#2", "irrf", 1, 15, 1, v.ValorIr);
    wValor(tcDe2, "#2", "inss", 1, 15, 1, v.ValorInss);
    Gerador.wCampo(tcStr, "#2", "descdeducoesconstrucao", 1, 500, 0, v.JustificativaDeducao);
    wValor(tcDe2, "#2", "totaldeducoesconstrucao", 1, 15, 0, v.ValorDeducoes);
    Gerador.wCampo(tcStr, "#1", "tributadonomunicipio", 1, 5, 1,
                   std::string(n.TipoTributacaoRPS == ttTribnoMun ? "true" : "false"));
    // Only a note still without a number carries the RPS identification; numeronfd was sent as "0"
    // above in that case.
    if (!comNumero) {
      Gerador.wCampo(tcStr, "#2", "numerort", 1, 2, 1, n.IdentificacaoRps.Numero);
      Gerador.wCampo(tcStr, "#2", "codigoseriert", 1, 2, 1, n.IdentificacaoRps.Serie);
      Gerador.wCampo(tcDatVcto, "#2", "dataemissaort", 1, 21, 1, n.DataEmissaoRps);
    }
    // A null competence writes no element at all, so no meaningless month is formatted.
    if (!n.Competencia.isNull()) Gerador.wCampo(tcStr, "#2", "fatorgerador", 1, 21, 1, FatorGerador(n.Competencia));
    Gerador.wGrupo("/nfd");
    return true;
  }

 private:
  // Writes the instalments, or nothing when there are none: the tbfatura group itself is left out
  // then, unlike tbservico, which is written even when empty.
  void GerarFaturas() {
    const auto& parcelas = NFSe->CondicaoPagamento.Parcelas;
    if (parcelas.Count() == 0) return;
    Gerador.wGrupo("tbfatura");
    for (std::size_t i = 0; i < parcelas.Count(); ++i) {
      const auto& p = parcelas[i];
      Gerador.wGrupo("fatura");
      Gerador.wCampo(tcStr, "#55", "numfatura", 1, 12, 1, p.Parcela);
      Gerador.wCampo(tcDatVcto, "#56", "vencimentofatura", 1, 12, 1, p.DataVencimento);
      wValor(tcDe2, "#57", "valorfatura", 1, 12, 1, p.Valor);
      Gerador.wGrupo("/fatura");
    }
    // The limit only raises an alert. With 11 instalments, all 11 are already in the document at
    // this point and the alert is added to the list.
    if (parcelas.Count() > 10)
      Gerador.wAlerta("#54", "fatura", "", "Número de ocorrências maior que o máximo permitido - Máximo 10");
    Gerador.wGrupo("/tbfatura");
  }

  void GerarServicos() {
    const auto& n = *NFSe;
    const auto& itens = n.Servico.ItemServico;
    const auto retido = n.Servico.Valores.IssRetido;
    // Withholding is decided once for the note and repeated in each service. The nature no400
    // gives "i" whatever the withholding; otherwise stNormal and stSubstituicao give "false" and
    // the remaining case "true". On reading back, only "true" counts as withheld.
    const std::string impostoRetido = n.NaturezaOperacao == no400                            ? "i"
                                      : retido == stNormal || retido == stSubstituicao ? "false"
                                                                                        : "true";
    Gerador.wGrupo("tbservico");
    for (std::size_t i = 0; i < itens.Count(); ++i) {
      const auto& s = itens[i];
      Gerador.wGrupo("servico");
      wValor(tcDe2, "#55", "quantidade", 1, 15, 1, s.Quantidade);
      Gerador.wCampo(tcStr, "#56", "descricao", 1, 255, 1, s.Descricao);
      Gerador.wCampo(tcStr, "#57", "codatividade", 1, 20, 1, s.CodServ);
      // The unit price is written with four decimals, the other figures of the item with two: a
      // price of 0.3333 would otherwise lose its last digits and no longer match the total.
      wValor(tcDe4, "#57", "valorunitario", 1, 15, 1, s.ValorUnitario);
      wValor(tcDe2, "#57", "aliquota", 1, 15, 1, s.Aliquota);
      Gerador.wCampo(tcStr, "#57", "impostoretido", 1, 5, 1, impostoRetido);
      Gerador.wGrupo("/servico");
    }
    if (itens.Count() > 10)
      Gerador.wAlerta("#54", "servico", "", "Número de ocorrências maior que o máximo permitido - Máximo 10");
    Gerador.wGrupo("/tbservico");
  }
};

// A 1-based piece of `s` (`n` characters from `inicio`), trimmed; a count below 1 is empty.
std::string Pedaco(const std::string& s, long inicio, long n) {
  // The callers compute the count from positions that are 0 when a separator is missing. A missing
  // comma, for instance, asks for 0 - 1 characters and must give an empty piece, not a huge
  // unsigned length.
  if (n < 1 || inicio < 1 || static_cast<std::size_t>(inicio) > s.size()) return "";
  // A count running past the end is allowed, since substr stops at the end of the text. The
  // callers use this to ask for "the rest" with a generous count.
  return rtl::Trim(s.substr(static_cast<std::size_t>(inicio - 1), static_cast<std::size_t>(n)));
}
// Positions are 1-based and 0 means not found, as Pedaco expects: the text before a separator at
// position c is then the c - 1 characters from 1.
long Posicao(const std::string& s, const std::string& de) {
  const auto p = s.find(de);
  return p == std::string::npos ? 0 : static_cast<long>(p) + 1;
}

// Reads both documents of the service into the note: the "nfdok" data set of an issued note
// through LerXmlNfse, and the "nfd" this provider writes through LerXmlRps. The two share almost
// no tag names, so LerXml has to choose the right one before reading any field.
class TNFSeR_SmarAPD : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override {
    Configuracao();
    // Taken before the parsing, because ComQuebras uses it for each free text read.
    quebra_ = provider_.ConfigGeral().QuebradeLinha;
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    // The kind is decided by looking for "nfdok" anywhere in the text, not by the root's name,
    // because an issued note may come wrapped in "tbnfd". Anything without it is read as an RPS.
    tpXML = Arquivo.find("nfdok") != std::string::npos ? txmlNFSe : txmlRPS;
    // The document is kept in a local variable until the reading ends: the nodes handed to the two
    // readers belong to it.
    const auto doc = DocumentoNormatizado();
    if (!doc || !doc->Raiz()) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    if (tpXML == txmlNFSe)
      LerXmlNfse(doc->Raiz());
    else
      LerXmlRps(doc->Raiz());
    return true;
  }

 private:
  std::string quebra_;

  // Replaces the configured break mark by CR LF, whatever its letter case. With the mark "<br>",
  // "A<BR>b" becomes "A", CR LF, "b".
  std::string ComQuebras(std::string t) const {
    // An empty mark would be found at each position and the loop would not end.
    if (quebra_.empty()) return t;
    const std::string baixo = rtl::LowerCase(quebra_);
    // The text is lowered again after each replacement because its positions have moved. The
    // search goes on 2 characters later, just past the CR LF inserted. Positions found in the
    // lowered copy are applied to the original, so lowering must not change the length in bytes.
    for (auto p = rtl::LowerCase(t).find(baixo); p != std::string::npos; p = rtl::LowerCase(t).find(baixo, p + 2))
      t.replace(p, quebra_.size(), "\r\n");
    return t;
  }

  // The month and year of fatorgerador ("032024") as the first day of that month; the
  // day/month/year form of an older file is read too.
  static rtl::DateTime LerFatorGerador(const std::string& t) {
    int m = 0, a = 0;
    // "032024" gives month 3 and year 2024. The digits test keeps out signs and blanks that sscanf
    // would accept, and a month such as 13 falls through to the day/month/year reading.
    if (t.size() == 6 && Digitos(t) == t && std::sscanf(t.c_str(), "%2d%4d", &m, &a) == 2 && m >= 1 && m <= 12)
      return {{a, m, 1}, {}};
    return xml::DataDiaMesAno(t);
  }

  // Fills the note from the display texts of NOTA_FISCAL. The header fields come first, then the
  // ITENS, which overwrite the rate and the withholding of the header, and last the totals, which
  // are computed from both.
  void LerXmlNfse(const xmlNode* raiz) {
    auto& n = *NFSe;
    n.SituacaoNfse = snNormal;
    // The root may be nfdok itself or a wrapper holding it. The lot query passes each "tbnfd"
    // whole, so there it is a child.
    const xmlNode* nfdok = fiscal::NomeLocal(raiz) == "nfdok" ? raiz : xml::Filho(raiz, "nfdok");
    const auto* nota = xml::Filho(xml::Filho(nfdok, "NewDataSet"), "NOTA_FISCAL");
    // Without a NOTA_FISCAL the fields of the note keep what they had, apart from the situation
    // set above.
    if (!nota) return;
    auto& v = n.Servico.Valores;
    n.Numero = xml::Texto(nota, "NumeroNota");
    n.CodigoVerificacao = xml::Texto(nota, "ChaveValidacao");
    n.DataEmissaoRps = xml::DataHora(nota, "DataEmissao");
    // The data set is read for one date only, and it serves as the RPS date, issue date, receipt
    // date and competence.
    n.Competencia = n.DataEmissao = n.dhRecebimento = n.DataEmissaoRps;
    bool ok = false;
    n.NaturezaOperacao = StrToNaturezaOperacao(ok, xml::Texto(nota, "NaturezaOperacao"));
    n.OutrasInformacoes = ComQuebras(xml::Texto(nota, "Observacao"));
    n.MotivoCancelamento.clear();
    n.Intermediario.Identificacao.CpfCnpj.clear();
    if (xml::Texto(nota, "SituacaoNf") == "Cancelada") {
      n.SituacaoNfse = snCancelado;
      n.NfseCancelamento.DataHora = n.DataEmissao;
    }
    n.IdentificacaoRps.Numero = xml::Texto(nota, "NumeroRps");
    n.IdentificacaoRps.Tipo = trRPS;
    n.InfID.ID = Digitos(n.Numero);
    auto& p = n.Prestador;
    p.RazaoSocial = xml::Texto(nota, "TimbreContribuinteLinha1");
    const std::string l2 = xml::Texto(nota, "TimbreContribuinteLinha2");
    // The line holds street, number and district in one text. In "Rua X, 10 - Centro" the comma is
    // at 6 and the hyphen at 11: the street is the first 5 characters, the number the 4 from
    // position 7, trimmed to "10", and the district the rest from 12.
    const long c = Posicao(l2, ","), d = Posicao(l2, "-");
    p.Endereco.Endereco = Pedaco(l2, 1, c - 1);
    p.Endereco.Numero = Pedaco(l2, c + 1, d - c - 1);
    p.Endereco.Bairro = Pedaco(l2, d + 1, static_cast<long>(l2.size()) - 1);
    p.Endereco.Complemento.clear();
    std::string l3 = xml::Texto(nota, "TimbreContribuinteLinha3");
    // Everything up to the first hyphen is dropped, then the remainder is split at its own first
    // hyphen. "X - Campinas - SP" becomes "Campinas - SP", which gives the city "Campinas" and the
    // state "SP".
    l3 = Pedaco(l3, Posicao(l3, "-") + 1, static_cast<long>(l3.size()) - 1);
    const long d3 = Posicao(l3, "-");
    p.Endereco.xMunicipio = Pedaco(l3, 1, d3 - 1);
    p.Endereco.UF = Pedaco(l3, d3 + 1, static_cast<long>(l3.size()) - 1);
    p.Contato.Email.clear();
    p.Contato.Telefone = xml::Texto(nota, "TelefoneTomador");
    const std::string l4 = xml::Texto(nota, "TimbreContribuinteLinha4");
    const long r = Posicao(l4, "CPF/CNPJ:");
    // The registration starts at the fixed column 22 and ends two characters before the label's
    // start, leaving out the one between them. With the label at 30 that is the 7 characters from
    // 22 to 28.
    p.IdentificacaoPrestador.InscricaoMunicipal = Pedaco(l4, 22, r - 23);
    // The label is 9 characters long and one more is skipped after it: with the label at 30, the
    // document starts at 40.
    p.IdentificacaoPrestador.CpfCnpj = Pedaco(l4, r + 10, static_cast<long>(l4.size()) - 1);
    auto& t = n.Tomador;
    t.RazaoSocial = xml::Texto(nota, "ClienteNomeRazaoSocial");
    t.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(nota, "ClienteInscricaoMunicipal");
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(nota, "ClienteCNPJCPF");
    t.Endereco.TipoLogradouro.clear();
    t.Endereco.Endereco = xml::Texto(nota, "ClienteEndereco");
    t.Endereco.Numero = xml::Texto(nota, "ClienteNumeroLogradouro");
    t.Endereco.Complemento.clear();
    t.Endereco.TipoBairro.clear();
    t.Endereco.Bairro = xml::Texto(nota, "ClienteBairro");
    // Only the city's name is read from the answer, so the code is set to "0" and does not keep
    // one from an earlier reading.
    t.Endereco.CodigoMunicipio = "0";
    t.Endereco.xMunicipio = xml::Texto(nota, "ClienteCidade");
    t.Endereco.UF = xml::Texto(nota, "ClienteUF");
    t.Endereco.CEP = xml::Texto(nota, "ClienteCEP");
    t.Contato.Email = xml::Texto(nota, "ClienteEmail");
    t.Contato.Telefone = xml::Texto(nota, "ClienteFone");
    n.Servico.CodigoCnae = n.Servico.CodigoTributacaoMunicipio = xml::Texto(nota, "CodigoAtividade");
    n.Servico.CodigoMunicipio.clear();
    v.Aliquota = xml::Valor(nota, "Aliquota");
    // Kept aside because the header and each withheld item below use the same amount.
    const Decimal issCliente = xml::Valor(nota, "ISSQNCliente");
    const bool retido = xml::Texto(nota, "ImpostoRetido") == "true";
    v.IssRetido = retido ? stRetencao : stNormal;
    if (retido) v.ValorIssRetido = issCliente;
    v.ValorPis = xml::Valor(nota, "Pis");
    v.ValorCofins = xml::Valor(nota, "Cofins");
    v.ValorInss = xml::Valor(nota, "Inss");
    v.ValorIr = xml::Valor(nota, "Irrf");
    v.ValorCsll = xml::Valor(nota, "Csll");
    // Only the amounts of the federal taxes are read; the rates are reset so that none from before
    // stays beside the new amounts.
    v.AliquotaPis = v.AliquotaCofins = v.AliquotaInss = v.AliquotaIr = v.AliquotaCsll = Decimal();
    // Items, description and total are built up by the loop below, so they start empty; reading
    // the same note again would otherwise double them.
    n.Servico.ItemServico.Clear();
    n.Servico.Discriminacao.clear();
    v.ValorServicos = Decimal();
    for (const xmlNode* c2 = nota->children; c2; c2 = c2->next) {
      // The ITENS are direct children mixed with the note's other fields and with text nodes, so
      // anything else is passed over.
      if (c2->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c2) != "ITENS") continue;
      auto& i = n.Servico.ItemServico.New();
      i.Quantidade = xml::Valor(c2, "Quantidade");
      i.ItemListaServico = xml::Texto(c2, "CodigoAtividade");
      i.Descricao = ComQuebras(xml::Texto(c2, "Servico"));
      // The separator goes in only from the second item on: "A" and "B" give "A;B".
      n.Servico.Discriminacao += (n.Servico.Discriminacao.empty() ? "" : ";") + i.Descricao;
      i.ValorUnitario = xml::Valor(c2, "ValorUnitario");
      i.ValorTotal = xml::Valor(c2, "ValorTotal");
      i.Aliquota = xml::Valor(c2, "Aliquota");
      i.Tributavel = snSim;
      if (xml::Texto(c2, "ImpostoRetido") == "true") {
        v.IssRetido = stRetencao;
        v.ValorIssRetido = issCliente;
      } else {
        v.IssRetido = stNormal;
      }
      // The note has room for one rate, and the last item's stands. Without any item the header's
      // rate remains.
      v.Aliquota = i.Aliquota;
      v.ValorServicos += i.ValorTotal;
    }
    // Run again over the joined text: when the break mark is itself ";", the separators between
    // the items become line breaks too.
    n.Servico.Discriminacao = ComQuebras(n.Servico.Discriminacao);
    // Computed after the loop because it needs the sum of the items and the final rate: 1000.00 at
    // 5% gives 50.00, rounded to two decimals.
    v.ValorIss = v.ValorServicos.percent(v.Aliquota, 2);
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // For services of 1000.00 with 50.00 of ISS withheld, 46.50 of federal taxes and no deductions
    // or discounts, the net value is 903.50. RetencoesFederais must be summed before this.
    // Deductions and discounts are not read from this document, so the values already in the note
    // count.
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado +
                                            v.ValorIssRetido + v.RetencoesFederais);
    v.BaseCalculo = v.ValorLiquidoNfse;
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    LerCampoLink();
  }

  // The counterpart of TNFSeW_SmarAPD::GerarXml, reading its tags back into the same fields.
  void LerXmlRps(const xmlNode* raiz) {
    auto& n = *NFSe;
    auto& t = n.Tomador;
    auto& v = n.Servico.Valores;
    bool ok = false;
    n.IdentificacaoRps.Serie = xml::Texto(raiz, "codseriedocumento");
    // Present only when the note was written without a number of its own; the RPS date next to it
    // follows the same rule.
    n.IdentificacaoRps.Numero = xml::Texto(raiz, "numerort");
    n.DataEmissaoRps = xml::DataDiaMesAno(xml::Texto(raiz, "dataemissaort"));
    n.Competencia = LerFatorGerador(xml::Texto(raiz, "fatorgerador"));
    n.NaturezaOperacao = StrToNaturezaOperacao(ok, xml::Texto(raiz, "codnaturezaoperacao"));
    n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(raiz, "inscricaomunicipalemissor");
    n.DataEmissao = xml::DataDiaMesAno(xml::Texto(raiz, "dataemissao"));
    t.RazaoSocial = xml::Texto(raiz, "razaotomador");
    t.NomeFantasia = xml::Texto(raiz, "nomefantasiatomador");
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(raiz, "cpfcnpjtomador");
    t.IdentificacaoTomador.InscricaoEstadual = xml::Texto(raiz, "inscricaoestadualtomador");
    t.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(raiz, "inscricaomunicipaltomador");
    // The document has no municipality code. "O" is turned back into the 9999999 it was written
    // from, so writing the note again gives "O" once more; "F" and "J" leave "0".
    t.Endereco.CodigoMunicipio = xml::Texto(raiz, "tppessoa") == "O" ? "9999999" : "0";
    t.Endereco.Endereco = xml::Texto(raiz, "enderecotomador");
    t.Endereco.Numero = xml::Texto(raiz, "numeroendereco");
    t.Endereco.xMunicipio = xml::Texto(raiz, "cidadetomador");
    t.Endereco.UF = xml::Texto(raiz, "estadotomador");
    t.Endereco.xPais = xml::Texto(raiz, "paistomador");
    t.Endereco.CEP = xml::Texto(raiz, "ceptomador");
    t.Endereco.Bairro = xml::Texto(raiz, "bairrotomador");
    t.Contato.Telefone = xml::Texto(raiz, "fonetomador");
    t.Contato.Email = xml::Texto(raiz, "emailtomador");
    n.OutrasInformacoes = ComQuebras(xml::Texto(raiz, "observacao"));
    if (const auto* faturas = xml::Filho(raiz, "tbfatura")) {
      // The list is emptied only when the group is there: a document without tbfatura leaves the
      // note's instalments as they were. The services below follow the same rule.
      n.CondicaoPagamento.Parcelas.Clear();
      for (const xmlNode* f = faturas->children; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE || fiscal::NomeLocal(f) != "fatura") continue;
        auto& p = n.CondicaoPagamento.Parcelas.New();
        p.Parcela = xml::Texto(f, "numfatura");
        p.DataVencimento = xml::DataDiaMesAno(xml::Texto(f, "vencimentofatura"));
        p.Valor = xml::Valor(f, "valorfatura");
      }
    }
    if (const auto* servicos = xml::Filho(raiz, "tbservico")) {
      n.Servico.ItemServico.Clear();
      for (const xmlNode* s = servicos->children; s; s = s->next) {
        if (s->type != XML_ELEMENT_NODE || fiscal::NomeLocal(s) != "servico") continue;
        auto& i = n.Servico.ItemServico.New();
        i.Quantidade = xml::Valor(s, "quantidade");
        i.Descricao = ComQuebras(xml::Texto(s, "descricao"));
        i.CodServ = xml::Texto(s, "codatividade");
        i.ValorUnitario = xml::Valor(s, "valorunitario");
        i.Aliquota = xml::Valor(s, "aliquota");
        // Withholding belongs to the note, so the last service read decides it. A document from
        // GerarServicos has the same value in each service; an "i" reads as not withheld.
        v.IssRetido = xml::Texto(s, "impostoretido") == "true" ? stRetencao : stNormal;
        // The layout has no total per item, so it is computed: 2 units at 10.1234 make 20.2468,
        // kept as 20.25.
        i.ValorTotal = i.Quantidade.times(i.ValorUnitario, 2);
      }
    }
    n.Transportadora.xNomeTrans = xml::Texto(raiz, "razaotransportadora");
    n.Transportadora.xCpfCnpjTrans = xml::Texto(raiz, "cpfcnpjtransportadora");
    n.Transportadora.xEndTrans = xml::Texto(raiz, "enderecotransportadora");
    v.ValorPis = xml::Valor(raiz, "pis");
    v.ValorCofins = xml::Valor(raiz, "cofins");
    v.ValorCsll = xml::Valor(raiz, "csll");
    v.ValorIr = xml::Valor(raiz, "irrf");
    v.ValorInss = xml::Valor(raiz, "inss");
    v.JustificativaDeducao = xml::Texto(raiz, "descdeducoesconstrucao");
    v.ValorDeducoes = xml::Valor(raiz, "totaldeducoesconstrucao");
  }
};

// Each operation a "sil:" element of the service's namespace with the company's user and
// password digest; the message escaped once, by the one rule of every escaped message.
class TRUDaNFSeXWebserviceSmarAPD : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceSmarAPD(TRUDaNFSeX& o, TMetodo m, std::string url, std::string ns)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)), ns_(std::move(ns)) {}
  // The message travels as escaped text inside an outer "nfd" element, after the user's fields.
  // The unescaped text is passed along as the original message. The header argument is not used by
  // any operation of this service.
  std::string Recepcionar(const std::string&, const std::string& m) override {
    return Chamar("nfdEntrada", Usuario() + "<nfd>" + Escapar(m) + "</nfd>", m);
  }
  std::string ConsultarLote(const std::string&, const std::string& m) override {
    const auto& e = owner_.Configuracoes().Geral().Emitente;
    // The outer "recibo" is the operation's parameter; the message inside it, escaped, has a
    // "recibo" root of its own.
    return Chamar("nfdSaida", Usuario() + "<inscricaoMunicipal>" + Escapar(e.InscMun) + "</inscricaoMunicipal><recibo>" +
                                  Escapar(m) + "</recibo>",
                  m);
  }
  // The one operation without the user's fields and without escaping the message:
  // PrepararConsultaLinkNFSe already builds it as the parameter elements themselves, with their
  // values escaped.
  std::string ConsultarLinkNFSe(const std::string&, const std::string& m) override { return Chamar("urlNfd", m, m); }
  std::string Cancelar(const std::string&, const std::string& m) override {
    return Chamar("nfdEntradaCancelar", Usuario() + "<nfd>" + Escapar(m) + "</nfd>", m);
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    // Line breaks are removed while the content is still escaped. The blanks between tags come
    // last, since the inner tags only exist as tags once the escaped text has become markup.
    return TirarEspacosEntreTags(MarcacaoDoTextoEscapado(LimparQuebras(ExtrairConteudoBody(xml))));
  }

 private:
  std::string ns_;
  std::string Chamar(const std::string& operacao, const std::string& conteudo, const std::string& m) {
    // The message is kept before its escaping and wrapping, apart from the envelope that Executar
    // sends.
    msgOrig_ = m;
    return Executar("", "<sil:" + operacao + " xmlns:sil=\"" + Escapar(ns_) + "\">" + conteudo + "</sil:" + operacao + ">",
                    {}, {});
  }
  // The user's CPF and the Base64 of the SHA-1 digest of the password in upper case, in
  // the 8-bit code page the service reads. The digest stands for the password: masked in
  // every file saved.
  std::string Usuario() {
    const auto& e = owner_.Configuracoes().Geral().Emitente;
    const std::string hash =
        owner_.SSL().CalcHash(Utf8ParaWindows1252(rtl::UpperCase(e.WSSenha)), fiscal::dgstSHA1, fiscal::outBase64);
    // Registered before the digest is returned, so it is already known as a secret when the
    // request holding it is built.
    owner_.AcrescentarSegredo(hash);
    // The digest needs no escaping: Base64 uses only letters, digits, "+", "/" and "=".
    return "<cpfUsuario>" + Escapar(e.WSUser) + "</cpfUsuario><hashSenha>" + hash + "</hashSenha>";
  }
};

// The provider of the service's own layout. For each operation a Preparar or Gerar method builds
// the message in ArquivoEnvio, the client made by CriarServiceClient wraps and posts it, and a
// Tratar method reads ArquivoRetorno. Each of these readers starts with Ler, which sets the
// failure state and collects the service's errors.
class TRUDaNFSeProviderSmarAPD : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador = "id";
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaNFSe = false;
    g.DetalharServico = true;
    g.Autenticacao.RequerLogin = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.ConsultarLote = s.ConsultarLinkNfse = s.CancelarNfse = true;
    auto& a = ConfigAssinar();
    a.LoteRps = a.CancelarNFSe = true;
    a.IncluirURI = false;
    SetXmlNameSpace(NameSpaceSmarAPD(*this));
    auto& m = ConfigMsgDados();
    // The lot is signed whole: its "nfd" documents carry no Id a signature could name.
    m.LoteRps.InfElemento = m.LoteRps.DocElemento = "tbnfd";
    // PrepararCancelaNFSe writes a bare "nfd" without a namespace, and that same element is the
    // one signed.
    m.CancelarNFSe.xmlns.clear();
    m.CancelarNFSe.InfElemento = "nfd";
    m.CancelarNFSe.DocElemento = "nfd";
    // Its published schema of the lot (WSEntradaNfd.xsd) is older than the layout the
    // service reads: it lacks numeroendereco and fatorgerador and takes impostoretido of
    // one character. The messages are checked by their texts.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SmarAPD>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_SmarAPD>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // The namespace is handed over when the client is made, since the client writes it in each
    // operation element.
    return std::make_unique<TRUDaNFSeXWebserviceSmarAPD>(Owner(), metodo, GetWebServiceURL(metodo), NameSpaceDoAmbiente());
  }

  std::string AjustarTagRps(const std::string& xml) override {
    // The content is wrapped again in a plain "nfd", so the namespace attribute that GerarXml put
    // on the opening tag is not carried into the lot.
    return "<nfd>" + SepararConteudoTag(xml, "nfd", false, true, true) + "</nfd>";
  }
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    // The root must stay "tbnfd", the name the signature settings in Configuracao give for the
    // lot.
    r.ArquivoEnvio = "<tbnfd>" + p.Xml + "</tbnfd>";
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto raiz = Ler(r);
    if (!raiz) return;
    const auto* recibo = xml::Filho(xml::Filho(xml::Filho(raiz->Raiz(), "return"), "nfd"), "recibo");
    // Errors are tested before the missing receipt: a refused lot has no receipt either, and the
    // service's own message should not be followed by a second, vaguer one.
    if (r.Erros.Count() > 0) return;
    if (!recibo) return Erro(r, "X202", "Recibo do lote não encontrado! (recibo)");
    r.Protocolo = xml::Texto(recibo, "codrecibo");
    r.Data = xml::DataDiaMesAno(xml::Texto(recibo, "datahora"));
    if (r.Protocolo.empty()) return Erro(r, "X202", "Recibo do lote sem o seu código (codrecibo).");
    // Only an explicit "N" means failure. An answer without the Sucesso element counts as accepted
    // once it has given a receipt code.
    r.Sucesso = xml::Texto(recibo, "Sucesso") != "N";
  }

  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    if (r.Protocolo.empty()) return Erro(r, "X101", "Número do Protocolo não informado.");
    r.ArquivoEnvio = "<recibo><codrecibo>" + EscaparTags(r.Protocolo) + "</codrecibo></recibo>";
  }
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    if (r.Erros.Count() > 0) return;
    const auto* ret = xml::Filho(doc->Raiz(), "return");
    // An answer with no lot element at all ends here; one whose "tbnfd" holds no note gets through
    // and is caught after the loop.
    if (!xml::Filho(ret, "tbnfd")) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    for (const xmlNode* t = ret->children; t; t = t->next) {
      if (t->type != XML_ELEMENT_NODE || fiscal::NomeLocal(t) != "tbnfd") continue;
      const auto* nota = xml::Filho(xml::Filho(xml::Filho(t, "nfdok"), "NewDataSet"), "NOTA_FISCAL");
      // A "tbnfd" without its NOTA_FISCAL is skipped and the remaining ones are still read.
      if (!nota) continue;
      r.NumeroNota = xml::Texto(nota, "NumeroNota");
      // The note is matched by its RPS number and given the whole "tbnfd" as its XML, which
      // LerXmlNfse accepts as a wrapper of nfdok.
      auto* n = CarregarXmlNfse(Owner().NotasFiscais().FindByRps(xml::Texto(nota, "NumeroRps")), fiscal::XmlDe(t));
      SalvarXmlNfse(*n);
    }
    // NumeroNota ends up with the number of the last note read, and an empty one means the loop
    // found none.
    if (r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = true;
  }

  void PrepararConsultaLinkNFSe(TNFSeConsultaLinkNFSeResponse& r) override {
    const auto& i = r.InfConsultaLinkNFSe;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.SerieNFSe.empty()) return Erro(r, "X112", "Série da NFSe não informada.");
    const auto& g = Owner().Configuracoes().Geral();
    // These are sibling elements without a common root, put straight into the operation by
    // ConsultarLinkNFSe. Nothing escapes them afterwards, so the number and the series have to be
    // escaped here.
    r.ArquivoEnvio = "<codigoMunicipio>" + std::to_string(g.CodigoMunicipio()) + "</codigoMunicipio><numeroNfd>" +
                     EscaparTags(i.NumeroNFSe) + "</numeroNfd><serieNfd>" + EscaparTags(i.SerieNFSe) +
                     "</serieNfd><inscricaoMunicipal>" + Digitos(g.Emitente.InscMun) + "</inscricaoMunicipal>";
  }
  void TratarRetornoConsultaLinkNFSe(TNFSeConsultaLinkNFSeResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    if (r.Erros.Count() > 0) return;
    const auto* util = xml::Filho(xml::Filho(doc->Raiz(), "return"), "util");
    if (!util) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Link = xml::Texto(util, "urlAutenticidade");
    r.Protocolo.clear();
    // The key is searched for without regard to letter case, but cut from the original link so
    // that its own case is kept. "&CHAVE=" has 7 characters: from "&chave=ABCDEF123456" the 12
    // after them are taken. A link without the key leaves Protocolo empty and still succeeds.
    const auto p = rtl::UpperCase(r.Link).find("&CHAVE=");
    if (p != std::string::npos) r.Protocolo = rtl::Trim(r.Link.substr(p + 7, 12));
    if (r.Link.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = true;
  }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    // Number and reason are escaped as values of this document. The client then escapes the
    // finished document, now text of the request, a second time. The date is the day given by the
    // owner's clock.
    r.ArquivoEnvio = "<nfd><inscricaomunicipalemissor>" + Digitos(Owner().Configuracoes().Geral().Emitente.InscMun) +
                     "</inscricaomunicipalemissor><numeronf>" + EscaparTags(i.NumeroNFSe) + "</numeronf><motivocancelamento>" +
                     EscaparTags(i.MotCancelamento) + "</motivocancelamento><datacancelamento>" +
                     rtl::FormatDateTime("dd/mm/yyyy", Owner().Relogio()) + "</datacancelamento></nfd>";
  }
  // An answer with neither an error nor a word of the service is not a cancellation.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    if (r.Erros.Count() > 0) return;
    const auto* ret = xml::Filho(doc->Raiz(), "return");
    // A missing "return" and a blank one are treated alike. Errors were tested before, so this
    // message appears only when the service gave none.
    if (!ret || rtl::Trim(fiscal::TextoDe(ret)).empty()) return Erro(r, "X202", "Resposta do cancelamento vazia (return).");
    r.Sucesso = true;
  }

 private:
  // The answer parsed and its messages read; null after X201.
  std::unique_ptr<fiscal::TDocumentoXml> Ler(TNFSeWebserviceResponse& r) {
    // Set before anything else, so each early return of the callers leaves a failure and only
    // their last step reports success.
    r.Sucesso = false;
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    auto doc = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    LerMensagensRetorno(doc->Raiz(), r);
    // The caller receives the ownership and must hold the document while it uses nodes taken from
    // it.
    return doc;
  }

  // Each "return" of the root: a text with "Erro:" is one error of that text; else its
  // Codigo and Descricao, when both are given.
  static void LerMensagensRetorno(const xmlNode* raiz, TNFSeWebserviceResponse& r) {
    // A missing root gives no rounds, and so no messages.
    for (const xmlNode* c = raiz ? raiz->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "return") continue;
      const std::string texto = rtl::Trim(fiscal::TextoDe(c));
      if (texto.find("Erro:") != std::string::npos) {
        // The error may sit in a second "return" nested in the first; its text is preferred, and
        // the whole text is used when there is none.
        const std::string filho = xml::Texto(c, "return");
        r.Erro("", filho.empty() ? texto : filho);
        // Skips the Codigo and Descricao below, so the same "return" is not reported twice.
        continue;
      }
      const std::string codigo = xml::Texto(c, "Codigo"), descricao = xml::Texto(c, "Descricao");
      // Both are required: a code alone or a description alone adds no error, and the caller goes
      // on to look for its data.
      if (!codigo.empty() && !descricao.empty()) r.Erro(codigo, descricao);
    }
  }
};

// ---- 2.03 and 2.04 ------------------------------------------------------------------------

class TNFSeW_SmarAPD203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrValTotTrib = 0;
    // The rate is asked for here and in 2.03 only. The 2.04 generator leaves this count to the
    // base and instead renames the taker's element and drops the taker's country code.
    NrOcorrAliquota = 1;
    NrOcorrCodigoPaisServico = -1;
  }
};

class TNFSeW_SmarAPD204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrInformacoesComplemetares = 0;
    NrOcorrValTotTrib = 0;
    NrOcorrCodigoPaisServico = -1;
    NrOcorrCodigoPaisTomador = -1;
    TagTomador = "TomadorServico";
  }
};

// 2.03: each operation the ABRASF one with a lower-case initial, the message in CDATA in
// "xml", no action and no header; the answer escaped in "return".
std::map<std::string, TOperacaoServico> OperacoesSmarAPD203(const std::string& ns) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, abrasf] : OperacoesAbrasfV2()) {
    // Worked on as a copy, since only the initial changes and the shared table must keep its own:
    // "RecepcionarLoteRps" becomes "recepcionarLoteRps".
    std::string w = abrasf;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    w[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(w[0])));
    auto& o = t[nome];
    o.elemento = "nfse:" + w;
    o.entrada = "xml";
    o.cdata = true;
    o.respostas = {"return"};
    o.respostaEscapada = true;
    o.namespaces = {"xmlns:nfse=\"" + ns + "\""};
  }
  return t;
}

class TRUDaNFSeProviderSmarAPD203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().ConsultaPorFaixaPreencherNumNfseFinal = true;
    auto& a = ConfigAssinar();
    a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = a.ConsultarNFSeRps = true;
    // The signatures name the Id of the element they sign: without it (a reference to the
    // whole message) the lot's and the cancellation's signature have no element to sign.
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    SetSchema("nfse_v2-03.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SmarAPD203>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // The common SOAP 1.1 client is enough here: the operations table itself marks the answer as
    // escaped, so no class of its own is needed to turn it into markup.
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSmarAPD203(NameSpaceDoAmbiente());
    return t;
  }
};

class TRUDaNFSeProviderSmarAPD204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    // Unlike 2.03, each RPS is signed too, while the query by RPS is not in this list.
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.04";
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-04.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SmarAPD204>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string ns = NameSpaceDoAmbiente();
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    // The one namespace serves twice: with a "/" added it is the start of the actions, and as it
    // stands it is declared for the "nfse:" prefix.
    t->Operacoes = OperacoesAbrasfV2Request("nfse:", ns + "/", "xmlns:nfse=\"" + ns + "\"");
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(SmarAPD) {
  // Each layout is registered for its own version. The && stops at the first registration that
  // fails, so the later versions are then not registered and the result is false.
  return RegistrarProvider<TRUDaNFSeProviderSmarAPD>(proSmarAPD, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderSmarAPD203>(proSmarAPD, {ve203}) &&
         RegistrarProvider<TRUDaNFSeProviderSmarAPD204>(proSmarAPD, {ve204});
}

}  // namespace nfse
