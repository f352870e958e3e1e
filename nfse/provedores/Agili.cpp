// Agili (layout 1.00): a layout of its own with negative codes, each RPS an
// "Rps/InfDeclaracaoPrestacaoServico" sent as a "DeclaracaoPrestacaoServico" inside plain
// XML requests posted without a SOAP envelope, identified by the company's digital key; the
// notes come back as "Nfse" elements holding their declaration.
#include <libxml/tree.h>

#include <utility>

#include "fiscal/dfe/RUDaDFe.h"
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
using fiscal::tcDe4;
using fiscal::tcStr;

// Set as the message namespace in Configuracao. It reaches the requests through Ns(), which reads
// it back from each message's settings, and GerarXml puts the RPS's own setting on the "Rps"
// element.
constexpr const char* kNameSpaceAgili = "http://www.agili.com.br/nfse_v_1.00.xsd";

// A code table of the layout: (value, text) pairs in table order.
template <class T>
using Tabela = std::initializer_list<std::pair<T, const char*>>;

// Looks a value up in order and returns its text, or an empty string when the table has no entry.
// Callers rely on that empty result: GerarDeclaracao leaves out the whole RegimeEspecialTributacao
// group when the regime has no code.
template <class T>
std::string TextoDe(Tabela<T> t, T v) {
  for (const auto& [valor, texto] : t)
    if (valor == v) return texto;
  return "";
}
// The value of a text (ignoring case); without it, the flag cleared and the table's first value.
template <class T>
T ValorDe(Tabela<T> t, bool& ok, const std::string& s) {
  // Both results come through here: a match sets the flag and returns at once, so with duplicate
  // texts the first pair wins. The text read is trimmed before comparing, so " -2 " still matches
  // "-2".
  for (const auto& [valor, texto] : t)
    if (rtl::SameText(texto, rtl::Trim(s))) return ok = true, valor;
  ok = false;
  // The fallback is whatever pair stands first, so the order of a table is part of its meaning and
  // a table must never be empty. An unknown yes/no text reads as snNao, an unknown RPS type as
  // trRPS and an unknown regime as retNenhum.
  return t.begin()->first;
}

// An initializer_list doesn't own its pairs: their array lives as long as this named object, which
// at namespace scope is the whole run. Returning such a list from a function would leave it
// pointing at dead storage. Keep snNao first, since ValorDe falls back to it.
const Tabela<TnfseSimNao> kSimNao = {{snNao, "0"}, {snSim, "1"}};
// Used for writing only. It has no entry for retNenhum, so TextoDe gives an empty string for it
// and the regime group isn't written.
const Tabela<TnfseRegimeEspecialTributacao> kRegimes = {{retEstimativa, "-2"},
                                                         {retCooperativa, "-4"},
                                                         {retMicroempresarioIndividual, "-5"},
                                                         {retMicroempresarioEmpresaPP, "-6"}};
// Used for reading only. It adds "-1" for retNenhum and keeps it first, so an absent or unknown
// code also reads as no special regime rather than as retEstimativa.
const Tabela<TnfseRegimeEspecialTributacao> kRegimesLidos = {{retNenhum, "-1"},
                                                              {retEstimativa, "-2"},
                                                              {retCooperativa, "-4"},
                                                              {retMicroempresarioIndividual, "-5"},
                                                              {retMicroempresarioEmpresaPP, "-6"}};
const Tabela<TnfseResponsavelRetencao> kResponsaveis = {{rtTomador, "-1"}, {rtIntermediario, "-2"}, {rtPrestador, "-3"}};
// exiISSFixo isn't in the table; ExigibilidadeISSToStr gives its code directly. The first pair,
// exiExigivel, is what an unknown text reads as.
const Tabela<TnfseExigibilidadeISS> kExigibilidades = {{exiExigivel, "-1"},
                                                        {exiNaoIncidencia, "-2"},
                                                        {exiIsencao, "-3"},
                                                        {exiExportacao, "-4"},
                                                        {exiImunidade, "-5"},
                                                        {exiSuspensaDecisaoJudicial, "-6"},
                                                        {exiSuspensaProcessoAdministrativo, "-7"}};
const Tabela<TTipoRPS> kTiposRps = {{trRPS, "-2"}, {trNFConjugada, "-4"}, {trCupom, "-5"}};

// A CNAE's digits; seven of them masked "99.9.9-9.99".
std::string FormatarCnae(const std::string& cnae) {
  // Punctuation is dropped first, so masked and plain input give the same result. With any other
  // count than seven digits the bare digits are returned, which may be an empty string.
  const std::string d = Digitos(cnae);
  if (d.size() != 7) return d;
  // For example "6201501" is cut into 62, 0, 1, 5 and 01 and gives "62.0.1-5.01".
  return d.substr(0, 2) + "." + d.substr(2, 1) + "." + d.substr(3, 1) + "-" + d.substr(4, 1) + "." + d.substr(5, 2);
}

long long NumeroDosDigitos(const std::string& s) {
  const std::string d = Digitos(s);
  long long n = 0;
  // Only the last 15 digits count, which keeps the product well inside a long long however long
  // the input is: an 18-digit text loses its first three digits. Text without digits gives 0.
  for (char c : d.substr(d.size() > 15 ? d.size() - 15 : 0)) n = n * 10 + (c - '0');
  return n;
}

// The item code as the service writes it: "14.01" from 14.01, 1401 or 0014.01; 7 stays 7.
std::string ItemLei116(const std::string& codServ) {
  // Going through a number drops both the punctuation and the leading zeros, so "0014.01" and
  // "1401" both become 1401 before the point is put back.
  std::string t = std::to_string(NumeroDosDigitos(codServ));
  // The point goes before the last two digits, and only when there are more than two: 1401 gives
  // "14.01", 701 gives "7.01", while 14 stays "14". No leading zero is restored here, unlike in
  // ItemLei116Lido.
  if (t.size() > 2) t.insert(t.size() - 2, ".");
  return t;
}

// The item code as read: 7 gives 07.01, 14 gives 14.01, 1401 gives 14.01, 107 gives 01.07.
std::string ItemLei116Lido(const std::string& codigo) {
  long long n = NumeroDosDigitos(codigo);
  // A code below 100 is taken as an item without its subitem and gets subitem 01: 7 becomes 7 *
  // 100 + 1 = 701. From 100 up the last two digits are already the subitem.
  if (n < 100) n = n * 100 + 1;
  std::string t = std::to_string(n);
  // Padding to four digits makes the fixed cuts below valid: 701 becomes "0701" and then "07.01".
  // Without it, substr would take "70" as the item.
  if (t.size() < 4) t.insert(0, 4 - t.size(), '0');
  return t.substr(0, 2) + "." + t.substr(2, 2);
}

// Every occurrence of the line-break text (any letter case) as CR LF.
std::string ComQuebras(const std::string& texto, const std::string& quebra) {
  return TrocarTodasSemCaixa(texto, quebra, "\r\n");
}

// Writes one RPS as "Rps/InfDeclaracaoPrestacaoServico". The provider supplies the code texts and
// the parameters. Before sending, its AjustarTagRps keeps only the content of the inner element,
// so whatever the service must receive has to be written inside that element.
class TNFSeW_Agili : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  // Reads the municipality's Params that change the layout: the name of the activity element, and
  // whether CodigoCnae and ItemLei116 are left out of the items. An occurrence of -1 suppresses a
  // field whatever its value. Each call sets all three fields again, so nothing carries over from
  // an earlier configuration.
  void Configuracao() override {
    TNFSeWClass::Configuracao();
    const auto& params = provider_.ConfigGeral().Params;
    atividade_ = rtl::Trim(params.ValorParametro("NomeTagAtividadeEconomica"));
    if (atividade_.empty()) atividade_ = "CodigoCnaeAtividadeEconomica";
    ocorrCnae_ = params.ParamTemValor("NaoGerarTag", "CodigoCnae") ? -1 : 1;
    ocorrItemLei116_ = params.ParamTemValor("NaoGerarTag", "ItemLei116") ? -1 : 1;
  }

  // The configuration is read first, because the group methods use its tag name and occurrences.
  // The alerts and the text are then emptied, so a second call on the same object doesn't append
  // to the first result.
  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    // The Id is the digits of the number followed by the series, so number 12 of series "A1" gives
    // "12A1". The reader rebuilds it the same way, and both must change together.
    n.InfID.ID = Digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    const std::string& ns = provider_.ConfigMsgDados().XmlRps.xmlns;
    // The namespace is written as part of the group's opening text, while the closing call names
    // the bare element. The attribute appears only when the RPS message has a namespace
    // configured.
    Gerador.wGrupo(ns.empty() ? "Rps" : "Rps xmlns=\"" + ns + "\"");
    Gerador.wGrupo("InfDeclaracaoPrestacaoServico");
    GerarDeclaracao();
    Gerador.wGrupo("/InfDeclaracaoPrestacaoServico");
    Gerador.wGrupo("/Rps");
    return true;
  }

 private:
  // The elements leave in the order of these calls, so moving a call moves its element in the
  // message. In the calls, the number before the value is the occurrence: 1 for a field that is
  // required, 0 for one left out when empty.
  void GerarDeclaracao() {
    const auto& n = *NFSe;
    const auto& s = n.Servico;
    const auto& v = s.Valores;
    auto& p = provider_;
    Gerador.wGrupo("IdentificacaoPrestador");
    // The digital key identifies the issuer inside each declaration; the requests carry the same
    // group again, built by Prestador().
    Gerador.wCampo(tcStr, "#1", "ChaveDigital", 32, 32, 1, ChaveAcesso);
    GerarCPFCNPJ(n.Prestador.IdentificacaoPrestador.CpfCnpj);
    Gerador.wCampo(tcStr, "#1", "InscricaoMunicipal", 1, 15, 0, n.Prestador.IdentificacaoPrestador.InscricaoMunicipal);
    Gerador.wGrupo("/IdentificacaoPrestador");
    Gerador.wCampo(tcStr, "#1", "NfseSubstituida", 1, 15, 0, Digitos(n.NfseSubstituida));
    Gerador.wGrupo("Rps");
    Gerador.wGrupo("IdentificacaoRps");
    Gerador.wCampo(tcStr, "#1", "Numero", 1, 15, 1, Digitos(n.IdentificacaoRps.Numero), "Numero do RPS");
    Gerador.wCampo(tcStr, "#1", "Serie", 1, 5, 1, n.IdentificacaoRps.Serie, "Serie do RPS");
    Gerador.wCampo(tcStr, "#1", "Tipo", 1, 1, 1, p.TipoRPSToStr(n.IdentificacaoRps.Tipo), "Tipo do RPS");
    Gerador.wGrupo("/IdentificacaoRps");
    Gerador.wCampo(tcDat, "#1", "DataEmissao", 10, 10, 1, n.DataEmissao, "Data de emissão");
    Gerador.wGrupo("/Rps");
    GerarTomador();
    GerarIntermediario();
    if (!n.ConstrucaoCivil.CodigoObra.empty()) {
      Gerador.wGrupo("ConstrucaoCivil");
      Gerador.wCampo(tcStr, "#1", "CodigoObra", 1, 15, 1, n.ConstrucaoCivil.CodigoObra);
      Gerador.wCampo(tcStr, "#1", "Art", 1, 15, 1, n.ConstrucaoCivil.Art);
      Gerador.wGrupo("/ConstrucaoCivil");
    }
    // The regime has a code only if it is in kRegimes. An empty text means there is nothing to
    // declare, and the group is skipped as a whole instead of being written with an empty Codigo.
    const std::string regime = p.RegimeEspecialTributacaoToStr(n.RegimeEspecialTributacao);
    if (!regime.empty()) {
      Gerador.wGrupo("RegimeEspecialTributacao");
      Gerador.wCampo(tcStr, "#1", "Codigo", 1, 1, 1, regime);
      Gerador.wGrupo("/RegimeEspecialTributacao");
    }
    Gerador.wCampo(tcStr, "#1", "OptanteSimplesNacional", 1, 1, 1, p.SimNaoToStr(n.OptanteSimplesNacional));
    Gerador.wCampo(tcStr, "#1", "OptanteMEISimei", 1, 1, 1, p.SimNaoToStr(n.OptanteMEISimei));
    // Only stRetencao counts as withheld here and gives "1"; every other state gives "0". The
    // group that names who is responsible follows a different test, just below.
    Gerador.wCampo(tcStr, "#1", "ISSQNRetido", 1, 1, 1, p.SimNaoToStr(v.IssRetido == stRetencao ? snSim : snNao));
    // Written for every state but stNormal, so a state that is neither stNormal nor stRetencao
    // sends ISSQNRetido "0" together with a responsible party.
    if (v.IssRetido != stNormal) {
      Gerador.wGrupo("ResponsavelISSQN");
      Gerador.wCampo(tcStr, "#1", "Codigo", 1, 1, 1, p.ResponsavelRetencaoToStr(s.ResponsavelRetencao));
      Gerador.wGrupo("/ResponsavelISSQN");
    }
    // The element's name comes from the municipality's parameter. The municipal tax code is sent
    // as it stands when there is one; otherwise the CNAE takes its place, masked, so "6201501"
    // goes as "62.0.1-5.01".
    Gerador.wCampo(tcStr, "#1", atividade_, 1, 140, 1,
                   s.CodigoTributacaoMunicipio.empty() ? FormatarCnae(s.CodigoCnae) : s.CodigoTributacaoMunicipio);
    Gerador.wGrupo("ExigibilidadeISSQN");
    Gerador.wCampo(tcStr, "#1", "Codigo", 1, 1, 1, p.ExigibilidadeISSToStr(s.ExigibilidadeISS));
    Gerador.wGrupo("/ExigibilidadeISSQN");
    Gerador.wCampo(tcStr, "#1", "BeneficioProcesso", 1, 30, 0, s.NumeroProcesso);
    // The municipality of incidence is left out for an issuer under OptanteMEISimei. The test is
    // for snNao exactly, so the group depends on that field being set properly before the RPS is
    // written.
    if (n.OptanteMEISimei == snNao) {
      Gerador.wGrupo("MunicipioIncidencia");
      Gerador.wCampo(tcStr, "#1", "CodigoMunicipioIBGE", 7, 7, 1, std::to_string(s.MunicipioIncidencia));
      Gerador.wGrupo("/MunicipioIncidencia");
    }
    wValor(tcDe2, "#1", "ValorServicos", 1, 15, 1, v.ValorServicos);
    wValor(tcDe2, "#1", "ValorDescontos", 1, 15, 1, v.DescontoIncondicionado);
    wValor(tcDe2, "#1", "ValorPis", 1, 15, 1, v.ValorPis);
    wValor(tcDe2, "#1", "ValorCofins", 1, 15, 1, v.ValorCofins);
    wValor(tcDe2, "#1", "ValorInss", 1, 15, 1, v.ValorInss);
    wValor(tcDe2, "#1", "ValorIrrf", 1, 15, 1, v.ValorIr);
    wValor(tcDe2, "#1", "ValorCsll", 1, 15, 1, v.ValorCsll);
    wValor(tcDe2, "#1", "ValorOutrasRetencoes", 1, 15, 1, v.OutrasRetencoes);
    wValor(tcDe2, "#1", "ValorBaseCalculoISSQN", 1, 15, 0, v.BaseCalculo);
    wValor(tcDe2, "#1", "AliquotaISSQN", 1, 5, 0, v.Aliquota);
    wValor(tcDe2, "#1", "ValorISSQNCalculado", 1, 15, 0, v.ValorIss);
    // The tax to be paid repeats the calculated tax, and is sent only when the issuer is under
    // neither of the two simplified regimes. Either flag alone is enough to leave it out.
    if (n.OptanteSimplesNacional == snNao && n.OptanteMEISimei == snNao)
      wValor(tcDe2, "#1", "ValorISSQNRecolher", 1, 15, 0, v.ValorIss);
    wValor(tcDe2, "#1", "ValorDeducaoConstCivil", 1, 15, 1, Decimal());
    wValor(tcDe2, "#1", "ValorLiquido", 1, 15, 1, v.ValorLiquidoNfse);
    Gerador.wCampo(tcStr, "#1", "Observacao", 1, 4000, 0, n.OutrasInformacoes);
    GerarListaServico();
    // The declaration ends with its own version. In a single issue this is the only version sent,
    // as GerarMsgDadosEmitir adds kVersao to lots alone.
    Gerador.wCampo(tcStr, "#1", "Versao", 4, 4, 1, std::string("1.00"));
  }

  void GerarTomador() {
    const auto& t = NFSe->Tomador;
    // The state "EX" marks a taker abroad. It decides three things below: no identification group,
    // LocalEndereco "2" instead of "1", and an EnderecoExterior group in place of Endereco.
    const bool exterior = t.Endereco.UF == "EX";
    Gerador.wGrupo("DadosTomador");
    // The DadosTomador group is opened before this test and closed after it, so a taker with none
    // of these five values gives an empty group, not a missing one. Any one of the values is
    // enough to write the rest.
    if (!t.IdentificacaoTomador.CpfCnpj.empty() || !t.RazaoSocial.empty() || !t.Endereco.Endereco.empty() ||
        !t.Contato.Telefone.empty() || !t.Contato.Email.empty()) {
      if (!exterior) {
        Gerador.wGrupo("IdentificacaoTomador");
        GerarCPFCNPJ(t.IdentificacaoTomador.CpfCnpj);
        Gerador.wCampo(tcStr, "#1", "InscricaoMunicipal", 1, 15, 0, t.IdentificacaoTomador.InscricaoMunicipal);
        Gerador.wGrupo("/IdentificacaoTomador");
      }
      Gerador.wCampo(tcStr, "#1", "RazaoSocial", 1, 115, 0, t.RazaoSocial);
      Gerador.wCampo(tcStr, "#1", "LocalEndereco", 1, 1, 1, std::string(exterior ? "2" : "1"));
      if (exterior) {
        Gerador.wGrupo("EnderecoExterior");
        Gerador.wCampo(tcStr, "#1", "Descricao", 1, 125, 0, t.Endereco.Endereco);
        GerarPais();
        Gerador.wGrupo("/EnderecoExterior");
      } else {
        Gerador.wGrupo("Endereco");
        Gerador.wCampo(tcStr, "#1", "TipoLogradouro", 1, 120, 1, t.Endereco.TipoLogradouro);
        Gerador.wCampo(tcStr, "#1", "Logradouro", 1, 120, 1, t.Endereco.Endereco);
        Gerador.wCampo(tcStr, "#1", "Numero", 1, 10, 1, t.Endereco.Numero);
        Gerador.wCampo(tcStr, "#1", "Complemento", 1, 300, 0, t.Endereco.Complemento);
        Gerador.wCampo(tcStr, "#1", "Bairro", 1, 120, 0, t.Endereco.Bairro);
        Gerador.wGrupo("Municipio");
        Gerador.wCampo(tcStr, "#1", "CodigoMunicipioIBGE", 7, 7, 0, Digitos(t.Endereco.CodigoMunicipio));
        Gerador.wCampo(tcStr, "#1", "Descricao", 1, 300, 0, t.Endereco.xMunicipio);
        Gerador.wCampo(tcStr, "#1", "Uf", 2, 2, 0, t.Endereco.UF);
        Gerador.wGrupo("/Municipio");
        // The country is written inside both kinds of address, from the same taker fields, so it
        // needs CodigoPais filled for a domestic taker too.
        GerarPais();
        Gerador.wCampo(tcStr, "#1", "Cep", 8, 8, 0, Digitos(t.Endereco.CEP));
        Gerador.wGrupo("/Endereco");
      }
      if (!t.Contato.Telefone.empty() || !t.Contato.Email.empty()) {
        Gerador.wGrupo("Contato");
        Gerador.wCampo(tcStr, "#1", "Telefone", 1, 14, 0, Digitos(t.Contato.Telefone));
        Gerador.wCampo(tcStr, "#1", "Email", 1, 300, 0, t.Contato.Email);
        Gerador.wGrupo("/Contato");
      }
      Gerador.wCampo(tcStr, "#1", "InscricaoEstadual", 1, 20, 0, t.IdentificacaoTomador.InscricaoEstadual);
    }
    Gerador.wGrupo("/DadosTomador");
  }

  void GerarPais() {
    const auto& e = NFSe->Tomador.Endereco;
    Gerador.wGrupo("Pais");
    Gerador.wCampo(tcStr, "#1", "CodigoPaisBacen", 4, 4, 1, std::to_string(e.CodigoPais));
    Gerador.wCampo(tcStr, "#1", "Descricao", 1, 300, 0, e.xPais);
    Gerador.wGrupo("/Pais");
  }

  void GerarIntermediario() {
    const auto& i = NFSe->Intermediario;
    // One of the two values is enough to declare an intermediary; the group is skipped only when
    // both are empty.
    if (i.RazaoSocial.empty() && i.Identificacao.CpfCnpj.empty()) return;
    // Named as the published schema names it (DadosIntermediario).
    Gerador.wGrupo("DadosIntermediario");
    Gerador.wGrupo("IdentificacaoIntermediario");
    GerarCPFCNPJ(i.Identificacao.CpfCnpj);
    Gerador.wCampo(tcStr, "#1", "InscricaoMunicipal", 1, 15, 0, i.Identificacao.InscricaoMunicipal);
    Gerador.wGrupo("/IdentificacaoIntermediario");
    Gerador.wCampo(tcStr, "#1", "RazaoSocial", 1, 115, 0, i.RazaoSocial);
    Gerador.wGrupo("/DadosIntermediario");
  }

  void GerarListaServico() {
    const auto& itens = NFSe->Servico.ItemServico;
    const std::string& quebra = provider_.ConfigGeral().QuebradeLinha;
    Gerador.wGrupo("ListaServico");
    for (std::size_t i = 0; i < itens.Count(); ++i) {
      const auto& s = itens[i];
      std::string descricao = s.Descricao;
      // Works on a copy, since the note is read-only here. Each ";" in the description becomes the
      // configured line-break text, and the reader later turns that text into CR LF. A ";"
      // therefore doesn't survive the round trip: "a;b" comes back as two lines.
      TrocarTodas(descricao, ";", quebra);
      Gerador.wGrupo("DadosServico");
      Gerador.wCampo(tcStr, "#1", "Discriminacao", 1, 2000, 1, descricao);
      // An item without a CNAE leaves it out: the schema takes no empty one.
      Gerador.wCampo(tcStr, "#1", "CodigoCnae", 1, 7, ocorrCnae_ < 0 ? ocorrCnae_ : 0, FormatarCnae(s.CodigoCnae));
      // Follows its own parameter: it is either required or suppressed with -1. CodigoCnae above
      // differs in that it is optional even when it isn't suppressed.
      Gerador.wCampo(tcStr, "#1", "ItemLei116", 1, 140, ocorrItemLei116_, ItemLei116(s.CodServ));
      wValor(tcDe4, "#1", "Quantidade", 1, 17, 1, s.Quantidade);
      wValor(tcDe2, "#1", "ValorServico", 1, 15, 1, s.ValorUnitario);
      wValor(tcDe2, "#1", "ValorDesconto", 1, 15, 1, s.DescontoIncondicionado);
      // The partner group only for an item that has a partner: the schema takes no empty one.
      const auto& parceiro = s.DadosProfissionalParceiro;
      // Either the document or the name makes the group appear, and then its registration, name
      // and percentage are written as required fields.
      if (!parceiro.IdentificacaoParceiro.CpfCnpj.empty() || !parceiro.RazaoSocial.empty()) {
        Gerador.wGrupo("DadosProfissionalParceiro");
        Gerador.wGrupo("IdentificacaoProfissionalParceiro");
        GerarCPFCNPJ(parceiro.IdentificacaoParceiro.CpfCnpj);
        Gerador.wCampo(tcStr, "#1", "InscricaoMunicipal", 1, 100, 1, parceiro.IdentificacaoParceiro.InscricaoMunicipal);
        Gerador.wGrupo("/IdentificacaoProfissionalParceiro");
        Gerador.wCampo(tcStr, "#1", "RazaoSocial", 1, 120, 1, parceiro.RazaoSocial);
        wValor(tcDe2, "#1", "PercentualProfissionalParceiro", 1, 5, 1, parceiro.PercentualProfissionalParceiro);
        Gerador.wGrupo("/DadosProfissionalParceiro");
      }
      Gerador.wGrupo("/DadosServico");
    }
    // More than ten items only raise an alert: all of them have already been written, and
    // generation goes on. An eleventh item is thus reported but still in the XML.
    if (itens.Count() > 10)
      Gerador.wAlerta("#1", "DadosServico", "", "Número de ocorrências maior que o máximo permitido - Máximo 10");
    Gerador.wGrupo("/ListaServico");
  }

  // Set by Configuracao on each GerarXml; the initial occurrences of 1 stand for "not suppressed".
  std::string atividade_;
  int ocorrCnae_ = 1, ocorrItemLei116_ = 1;
};

// Reads either a note returned by the service or an RPS into the provider's note object. Both
// paths end in LerDeclaracaoPrestacaoServico, as a note holds the same declaration as an RPS and
// adds its number, status, issuer data and link around it.
class TNFSeR_Agili : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override {
    const auto doc = AbrirArquivo();
    // Must be set before either path runs, because the descriptions and the remarks are converted
    // with it.
    quebra_ = provider_.ConfigGeral().QuebradeLinha;
    const auto* raiz = doc.Raiz();
    tpXML = Arquivo.find("Nfse") != std::string::npos ? txmlNFSe : txmlRPS;
    if (tpXML == txmlNFSe)
      LerXmlNfse(raiz);
    else
      LerXmlRps(raiz);
    return true;
  }

 private:
  void LerXmlNfse(const _xmlNode* raiz) {
    // The two codes are filled by LerListaServico and copied to the service afterwards. Clearing
    // them first keeps a note without an item list from taking the codes of a note read earlier
    // with the same object.
    codCnae_.clear();
    codLCServ_.clear();
    auto& n = *NFSe;
    n.Numero = xml::Texto(raiz, "Numero");
    n.CodigoVerificacao = xml::Texto(raiz, "CodigoAutenticidade");
    n.DataEmissao = xml::DataHora(raiz, "DataEmissao");
    // Code -8 is a normal note and -2 a cancelled one, the only case in which a reason is read.
    // Any other code is kept in Situacao and leaves SituacaoNfse as it was.
    if (const auto* sit = xml::Filho(raiz, "SituacaoNfse")) {
      n.Situacao = xml::Inteiro(sit, "Codigo");
      if (n.Situacao == -8) n.SituacaoNfse = snNormal;
      if (n.Situacao == -2) {
        n.SituacaoNfse = snCancelado;
        n.MotivoCancelamento = xml::Texto(sit, "MotivoCancelamento");
      }
    }
    if (const auto* org = xml::Filho(raiz, "IdentificacaoOrgaoGerador"))
      if (const auto* mun = xml::Filho(org, "Municipio")) {
        n.OrgaoGerador.CodigoMunicipio = xml::Texto(mun, "CodigoMunicipioIBGE");
        n.OrgaoGerador.Uf = xml::Texto(mun, "Uf");
      }
    if (const auto* p = xml::Filho(raiz, "DadosPrestador")) {
      n.Prestador.RazaoSocial = xml::Texto(p, "RazaoSocial");
      n.Prestador.NomeFantasia = xml::Texto(p, "NomeFantasia");
      LerEndereco(xml::Filho(p, "Endereco"), n.Prestador.Endereco);
      if (const auto* c = xml::Filho(p, "Contato")) {
        n.Prestador.Contato.Telefone = xml::Texto(c, "Telefone");
        n.Prestador.Contato.Email = xml::Texto(c, "Email");
      }
    }
    // The declaration may be absent: the method returns at once on a null element, and the note
    // keeps just the data read above.
    LerDeclaracaoPrestacaoServico(xml::Filho(raiz, "DeclaracaoPrestacaoServico"));
    LerCampoLink();
  }

  void LerXmlRps(const _xmlNode* raiz) {
    const auto* d = xml::Filho(raiz, "DeclaracaoPrestacaoServico");
    // Accepts both names of the same content: "InfDeclaracaoPrestacaoServico" as GerarXml writes
    // it, and "DeclaracaoPrestacaoServico" as AjustarTagRps renames it for sending.
    LerDeclaracaoPrestacaoServico(d ? d : xml::Filho(raiz, "InfDeclaracaoPrestacaoServico"));
  }

  // The Cnpj of a CpfCnpj group, else its Cpf (`cpfPrimeiro`: the other way round).
  static std::string Documento(const _xmlNode* no, bool cpfPrimeiro = false) {
    const auto* g = xml::Filho(no, "CpfCnpj");
    // The second kind of document is looked up only when the first is empty. Callers choose the
    // order: the issuer is read as Cnpj first, the taker and the partner as Cpf first.
    const std::string a = xml::Texto(g, cpfPrimeiro ? "Cpf" : "Cnpj");
    return a.empty() ? xml::Texto(g, cpfPrimeiro ? "Cnpj" : "Cpf") : a;
  }

  void LerDeclaracaoPrestacaoServico(const _xmlNode* d) {
    if (!d) return;
    auto& n = *NFSe;
    auto& p = provider_;
    // The converters need this flag, but it isn't tested here: a missing or unknown code takes the
    // first value of its table, so reading goes on with the default.
    bool ok = false;
    if (const auto* ip = xml::Filho(d, "IdentificacaoPrestador")) {
      n.Prestador.IdentificacaoPrestador.CpfCnpj = Documento(ip);
      n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(ip, "InscricaoMunicipal");
    }
    if (const auto* rps = xml::Filho(d, "Rps")) {
      n.DataEmissaoRps = xml::DataHora(rps, "DataEmissao");
      if (const auto* id = xml::Filho(rps, "IdentificacaoRps")) {
        n.IdentificacaoRps.Numero = xml::Texto(id, "Numero");
        n.IdentificacaoRps.Serie = xml::Texto(id, "Serie");
        n.IdentificacaoRps.Tipo = p.StrToTipoRPS(ok, xml::Texto(id, "Tipo"));
      }
      n.InfID.ID = Digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    }
    if (const auto* t = xml::Filho(d, "DadosTomador")) {
      n.Tomador.RazaoSocial = xml::Texto(t, "RazaoSocial");
      n.Tomador.IdentificacaoTomador.InscricaoEstadual = xml::Texto(t, "InscricaoEstadual");
      if (const auto* it = xml::Filho(t, "IdentificacaoTomador")) {
        n.Tomador.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(it, "InscricaoMunicipal");
        n.Tomador.IdentificacaoTomador.CpfCnpj = Documento(it, true);
      }
      LerEndereco(xml::Filho(t, "Endereco"), n.Tomador.Endereco);
      if (const auto* c = xml::Filho(t, "Contato")) {
        n.Tomador.Contato.Telefone = xml::Texto(c, "Telefone");
        n.Tomador.Contato.Email = xml::Texto(c, "Email");
      }
    }
    if (const auto* g = xml::Filho(d, "RegimeEspecialTributacao"))
      n.RegimeEspecialTributacao = p.StrToRegimeEspecialTributacao(ok, xml::Texto(g, "Codigo"));
    n.OptanteSimplesNacional = p.StrToSimNao(ok, xml::Texto(d, "OptanteSimplesNacional"));
    n.NfseSubstituida = xml::Texto(d, "NfseSubstituida");
    n.OptanteMEISimei = p.StrToSimNao(ok, xml::Texto(d, "OptanteMEISimei"));
    auto& s = n.Servico;
    if (const auto* g = xml::Filho(d, "ResponsavelISSQN"))
      s.ResponsavelRetencao = p.StrToResponsavelRetencao(ok, xml::Texto(g, "Codigo"));
    if (const auto* g = xml::Filho(d, "ExigibilidadeISSQN")) s.ExigibilidadeISS = p.StrToExigibilidadeISS(ok, xml::Texto(g, "Codigo"));
    // Has to run before the codes are copied to the service below, since it is what fills codCnae_
    // and codLCServ_.
    LerListaServico(d);
    // The activity element goes by different names, so these three are tried in turn and the first
    // with text is kept. When none has any, the field ends up empty.
    for (const char* nome : {"CodigoAtividadeEconomica", "CodigoCnaeAtividadeEconomica", "ItemLei116AtividadeEconomica"}) {
      s.CodigoTributacaoMunicipio = xml::Texto(d, nome);
      if (!s.CodigoTributacaoMunicipio.empty()) break;
    }
    // The service has one CNAE and one item code while the list may have many; the members hold
    // those of the last item read.
    s.CodigoCnae = codCnae_;
    s.ItemListaServico = codLCServ_;
    s.xItemListaServico = ObterDescricaoServico(codLCServ_);
    s.NumeroProcesso = xml::Texto(d, "BeneficioProcesso");
    auto& v = s.Valores;
    v.ValorServicos = xml::Valor(d, "ValorServicos");
    v.DescontoIncondicionado = xml::Valor(d, "ValorDescontos");
    v.ValorPis = xml::Valor(d, "ValorPis");
    v.ValorCofins = xml::Valor(d, "ValorCofins");
    v.ValorInss = xml::Valor(d, "ValorInss");
    v.ValorIr = xml::Valor(d, "ValorIrrf");
    v.ValorCsll = xml::Valor(d, "ValorCsll");
    v.valorOutrasRetencoes = xml::Valor(d, "ValorOutrasRetencoes");
    v.BaseCalculo = xml::Valor(d, "ValorBaseCalculoISSQN");
    v.Aliquota = xml::Valor(d, "AliquotaISSQN");
    v.ValorIss = xml::Valor(d, "ValorISSQNCalculado");
    // The federal withholdings aren't taken from an element but summed from the five values just
    // read: 6.50 + 30.00 + 0 + 15.00 + 10.00 gives 61.50. The five must therefore be read first.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // When withheld, the whole calculated tax becomes the withheld amount, so ValorIss must
    // already be read. A missing or unknown flag reads as snNao and clears the withheld amount.
    if (p.StrToSimNao(ok, xml::Texto(d, "ISSQNRetido")) == snSim) {
      v.ValorIssRetido = v.ValorIss;
      v.IssRetido = stRetencao;
    } else {
      v.ValorIssRetido = Decimal();
      v.IssRetido = stNormal;
    }
    v.ValorLiquidoNfse = xml::Valor(d, "ValorLiquido");
    // Computed, not read. The conditional discount has no element in this method, so it is
    // whatever the note already holds; with none, 1000.00 less an unconditional 50.00 gives
    // 950.00.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    n.OutrasInformacoes = ComQuebras(xml::Texto(d, "Observacao"), quebra_);
    if (const auto* m = xml::Filho(d, "MunicipioIncidencia")) {
      s.CodigoMunicipio = xml::Texto(m, "CodigoMunicipioIBGE");
      s.CodigoPais = 1058;
      s.MunicipioIncidencia = static_cast<int>(NumeroDosDigitos(s.CodigoMunicipio));
    }
  }

  void LerEndereco(const _xmlNode* no, TEndereco& e) {
    // A missing address leaves the fields as they were, so a note matched to an RPS of the same
    // run keeps what it had.
    if (!no) return;
    e.TipoLogradouro = xml::Texto(no, "TipoLogradouro");
    e.Endereco = xml::Texto(no, "Logradouro");
    e.Numero = xml::Texto(no, "Numero");
    e.Complemento = xml::Texto(no, "Complemento");
    e.Bairro = xml::Texto(no, "Bairro");
    if (const auto* m = xml::Filho(no, "Municipio")) {
      e.CodigoMunicipio = xml::Texto(m, "CodigoMunicipioIBGE");
      // A short code is the state's two digits and the rest padded to five.
      if (e.CodigoMunicipio.size() < 7) {
        // Taking the rest as a number drops its leading zeros before it is padded again. "43123"
        // splits into "43" and 123 and gives "43" + "00" + "123", that is "4300123". A code of two
        // digits or fewer has 0 as its rest.
        const std::string resto = std::to_string(e.CodigoMunicipio.size() > 2 ? NumeroDosDigitos(e.CodigoMunicipio.substr(2)) : 0);
        e.CodigoMunicipio = e.CodigoMunicipio.substr(0, 2) + std::string(5 - std::min<std::size_t>(5, resto.size()), '0') + resto;
      }
      e.UF = xml::Texto(m, "Uf");
      std::string uf;
      // The name comes from the completed code, so the padding above must be done first. The
      // lookup also gives a state, used only when the XML has none.
      e.xMunicipio = ObterNomeMunicipio(static_cast<int>(NumeroDosDigitos(e.CodigoMunicipio)), uf);
      if (e.UF.empty()) e.UF = uf;
    }
    if (const auto* pais = xml::Filho(no, "Pais")) e.CodigoPais = xml::Inteiro(pais, "CodigoPaisBacen");
    e.CEP = xml::Texto(no, "Cep");
  }

  void LerListaServico(const _xmlNode* d) {
    const auto* lista = xml::Filho(d, "ListaServico");
    if (!lista) return;
    // The note's items are those returned, not added to the ones it was sent with.
    NFSe->Servico.ItemServico.Clear();
    // Walks the direct children and compares local names, so a namespace prefix on the elements
    // makes no difference and text nodes between them are skipped.
    for (const xmlNode* c = lista->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "DadosServico") continue;
      auto& item = NFSe->Servico.ItemServico.New();
      item.Descricao = ComQuebras(xml::Texto(c, "Discriminacao"), quebra_);
      // Overwritten at each item, so after the loop the two members describe the last one. The
      // item code is normalised only when present; an empty one would otherwise turn into "00.01".
      codCnae_ = xml::Texto(c, "CodigoCnae");
      codLCServ_ = xml::Texto(c, "ItemLei116");
      if (!codLCServ_.empty()) codLCServ_ = ItemLei116Lido(codLCServ_);
      item.Quantidade = xml::Valor(c, "Quantidade");
      item.ValorUnitario = xml::Valor(c, "ValorServico");
      // The XML carries the unit value and the quantity; the total is derived with two decimals,
      // so 3 at 10.50 gives 31.50.
      item.ValorTotal = item.ValorUnitario.times(item.Quantidade, 2);
      item.DescontoIncondicionado = xml::Valor(c, "ValorDesconto");
      if (const auto* pp = xml::Filho(c, "DadosProfissionalParceiro")) {
        auto& parceiro = item.DadosProfissionalParceiro;
        const auto* ip = xml::Filho(pp, "IdentificacaoProfissionalParceiro");
        // The partner's Cnpj may stand directly in the identification; only when it doesn't is the
        // CpfCnpj group tried.
        std::string doc = xml::Texto(ip, "Cnpj");
        if (doc.empty()) doc = Documento(ip, true);
        // Twelve or thirteen digits are too many for a CPF and too few for a CNPJ, so they are
        // taken as a CNPJ without its leading zeros and filled to 14. Eleven digits or fewer stay
        // as they are.
        if (doc.size() > 11 && doc.size() < 14) doc.insert(0, 14 - doc.size(), '0');
        parceiro.IdentificacaoParceiro.CpfCnpj = doc;
        parceiro.IdentificacaoParceiro.InscricaoMunicipal = xml::Texto(ip, "InscricaoMunicipal");
        parceiro.RazaoSocial = xml::Texto(pp, "RazaoSocial");
        parceiro.PercentualProfissionalParceiro = xml::Valor(pp, "PercentualProfissionalParceiro");
      }
    }
  }

  std::string quebra_, codCnae_, codLCServ_;
};

// Each operation the message alone, posted as plain XML; the answer as it came.
class TRUDaNFSeXWebserviceAgili : public TRUDaNFSeXWebserviceNoSoap {
 public:
  // Fixes the method and content type for all operations; only the URL, chosen by the provider for
  // each method, differs between them.
  TRUDaNFSeXWebserviceAgili(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceNoSoap(o, m, std::move(url), "POST", "application/xml") {}
  std::string Recepcionar(const std::string&, const std::string& msg) override { return Postar(msg); }
  std::string GerarNFSe(const std::string&, const std::string& msg) override { return Postar(msg); }
  std::string ConsultarLote(const std::string&, const std::string& msg) override { return Postar(msg); }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& msg) override { return Postar(msg); }
  std::string ConsultarNFSePorFaixa(const std::string&, const std::string& msg) override { return Postar(msg); }
  std::string Cancelar(const std::string&, const std::string& msg) override { return Postar(msg); }
  std::string SubstituirNFSe(const std::string&, const std::string& msg) override { return Postar(msg); }
  // The answer is UTF-8 by now, whatever its declaration says: the declaration goes, so the
  // parser reads it once.
  std::string TratarXmlRetornado(const std::string& xml) override {
    // The inherited treatment runs first and the declaration is removed from its result, not from
    // the raw answer.
    return TirarDeclaracaoXml(TRUDaNFSeXWebserviceNoSoap::TratarXmlRetornado(xml));
  }

 private:
  // The operations all end here: the service tells them apart by the message's root element, so
  // the header argument is ignored and the action sent is empty.
  std::string Postar(const std::string& msg) {
    msgOrig_ = msg;
    return Executar("", msg, {}, {});
  }
};

// Drives each operation in two halves: a Preparar or GerarMsgDados method writes the request into
// ArquivoEnvio, and the TratarRetorno method reads ArquivoRetorno. It is also the code table that
// the writer and the reader call back for every coded value.
class TRUDaNFSeProviderAgili : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    // The base configuration comes first, so the settings below replace its values; in the other
    // order they would be lost wherever the base sets the same field.
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador.clear();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meLoteAssincrono;
    g.DetalharServico = true;
    g.NumMinRpsEnviar = 2;
    // The company is identified by its digital key, written as ChaveDigital, and not by a
    // certificate, neither in the messages nor on the connection.
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerChaveAcesso = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.EnviarUnitario = s.ConsultarLote = s.ConsultarRps = s.ConsultarFaixaNfse =
        s.CancelarNfse = s.SubstituirNfse = true;
    SetXmlNameSpace(kNameSpaceAgili);
    SetSchema("nfse_v_1.00.xsd");
  }

  std::string SimNaoToStr(TnfseSimNao v) override { return TextoDe(kSimNao, v); }
  TnfseSimNao StrToSimNao(bool& ok, const std::string& s) override { return ValorDe(kSimNao, ok, s); }
  std::string RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao v) override { return TextoDe(kRegimes, v); }
  TnfseRegimeEspecialTributacao StrToRegimeEspecialTributacao(bool& ok, const std::string& s) override {
    return ValorDe(kRegimesLidos, ok, s);
  }
  std::string RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao v) override {
    // The table is a temporary that lasts until the end of this expression. That is enough,
    // because TextoDe returns the text as a string of its own.
    return TextoDe<TnfseRegimeEspecialTributacao>({{retEstimativa, "2 - Estimativa"},
                                                   {retCooperativa, "4 - Cooperativa"},
                                                   {retMicroempresarioIndividual, "5 - Microempresário Individual (MEI)"},
                                                   {retMicroempresarioEmpresaPP,
                                                    "6 - Microempresário e Empresa de Pequeno Porte (ME EPP)"}},
                                                  v);
  }
  std::string ResponsavelRetencaoToStr(TnfseResponsavelRetencao v) override { return TextoDe(kResponsaveis, v); }
  TnfseResponsavelRetencao StrToResponsavelRetencao(bool& ok, const std::string& s) override {
    return ValorDe(kResponsaveis, ok, s);
  }
  std::string ExigibilidadeISSToStr(TnfseExigibilidadeISS v) override {
    // The fixed tax is handled apart from the table when writing; all other values go through
    // kExigibilidades.
    return v == exiISSFixo ? "-8" : TextoDe(kExigibilidades, v);
  }
  TnfseExigibilidadeISS StrToExigibilidadeISS(bool& ok, const std::string& s) override {
    return ValorDe(kExigibilidades, ok, s);
  }
  std::string TipoRPSToStr(TTipoRPS v) override { return TextoDe(kTiposRps, v); }
  TTipoRPS StrToTipoRPS(bool& ok, const std::string& s) override { return ValorDe(kTiposRps, ok, s); }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Agili>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_Agili>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceAgili>(Owner(), metodo, GetWebServiceURL(metodo));
  }

  // The declaration's content under a bare "DeclaracaoPrestacaoServico".
  std::string AjustarTagRps(const std::string& xml) override {
    // Drops the outer "Rps" with its namespace and the "Inf" element, keeping the content alone.
    // The bare element then takes the namespace of the request it is placed in.
    return "<DeclaracaoPrestacaoServico>" + SepararConteudoTag(xml, "InfDeclaracaoPrestacaoServico", false, true) +
           "</DeclaracaoPrestacaoServico>";
  }

  // Every request names the municipality by its CNPJ: without it nothing is sent.
  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    // Checked before the base prepares anything, so without the municipality's CNPJ no RPS is
    // generated.
    if (SemUnidade(r)) return;
    TRUDaNFSeProviderProprio::PrepararEmitir(r);
  }

  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    // The mode decides the root element, the namespace setting and the body. A single issue sends
    // the declaration directly after the municipality; a lot wraps the declarations with its
    // number, the issuer and the count of notes loaded.
    const bool unitario = r.ModoEnvio == meUnitario;
    const std::string tag = unitario ? "GerarNfseEnvio" : "EnviarLoteRpsEnvio";
    const std::string corpo = unitario ? p.Xml
                                       : "<LoteRps><NumeroLote>" + EscaparTags(r.NumeroLote) + "</NumeroLote>" +
                                             Prestador() + "<QuantidadeRps>" +
                                             std::to_string(Owner().NotasFiscais().Count()) + "</QuantidadeRps><ListaRps>" +
                                             p.Xml + "</ListaRps></LoteRps>" + kVersao;
    r.ArquivoEnvio = "<" + tag + Ns(unitario ? ConfigMsgDados().GerarNFSe : ConfigMsgDados().LoteRps) + ">" + Unidade() +
                     corpo + "</" + tag + ">";
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc || !doc->Raiz()) return;
    const auto* raiz = doc->Raiz();
    r.Data = xml::DataHora(raiz, "DataRecebimento");
    r.Protocolo = xml::Texto(raiz, "Protocolo");
    // A single issue must bring the note at once, and a lot only a protocol to ask with later. The
    // X203 and X212 errors are added only when the service sent no message of its own, so its
    // explanation isn't buried under a generic one.
    if (r.ModoEnvio == meUnitario) {
      // The note issued, or no success.
      const auto* nfse = xml::Filho(raiz, "Nfse");
      if (!nfse) {
        if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      } else {
        LerNotas({nfse});
      }
    } else if (r.Erros.Count() == 0 && r.Protocolo.empty()) {
      Erro(r, "X212", "Protocolo do lote não retornado.");
    }
    // Computed again, because Resposta set it before the checks above could add an error.
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    // The checks run in order and the first failure returns before ArquivoEnvio is written, so a
    // refused query reports one error at a time. The other Preparar methods follow the same
    // pattern.
    if (SemUnidade(r)) return;
    if (r.Protocolo.empty()) return Erro(r, "X101", "Número do Protocolo não informado.");
    r.ArquivoEnvio = "<ConsultarLoteRpsEnvio" + Ns(ConfigMsgDados().ConsultarLote) + ">" + Unidade() + Prestador() +
                     "<Protocolo>" + EscaparTags(r.Protocolo) + "</Protocolo>" + kVersao + "</ConsultarLoteRpsEnvio>";
  }
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc || !doc->Raiz()) return;
    // The situation is read whether or not notes came with it: a lot still being processed may
    // have a situation and no list. X202 is raised only when neither a situation nor any message
    // arrived.
    r.Situacao = xml::Texto(doc->Raiz(), "Situacao");
    if (const auto* lista = xml::Filho(doc->Raiz(), "ListaNfse")) LerListaNfse(r, lista);
    if (r.Erros.Count() == 0 && r.Situacao.empty()) Erro(r, "X202", "Lista de NFSe não encontrada! (ListaNfse)");
  }

  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (SemUnidade(r)) return;
    if (r.NumeroRps.empty()) return Erro(r, "X102", "Número do RPS não informado.");
    if (r.SerieRps.empty()) return Erro(r, "X103", "Série do Rps não informada.");
    if (r.TipoRps.empty()) return Erro(r, "X104", "Tipo do Rps não informado.");
    // A type in the common coding ("1" for an RPS) goes in the service's own ("-2").
    bool comum = false;
    // Calls the base's version by name, as a plain call would use this class's own table. "1" is
    // known there and goes out as "-2"; a text the base doesn't know, such as one already in the
    // service's coding, is sent unchanged.
    const TTipoRPS tipo = TRUDaNFSeProviderProprio::StrToTipoRPS(comum, r.TipoRps);
    r.ArquivoEnvio = "<ConsultarNfseRpsEnvio" + Ns(ConfigMsgDados().ConsultarNFSeRps) + ">" + Unidade() +
                     "<IdentificacaoRps><Numero>" + EscaparTags(r.NumeroRps) + "</Numero><Serie>" + EscaparTags(r.SerieRps) +
                     "</Serie><Tipo>" + EscaparTags(comum ? TipoRPSToStr(tipo) : r.TipoRps) + "</Tipo></IdentificacaoRps>" + Prestador() + kVersao +
                     "</ConsultarNfseRpsEnvio>";
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc || !doc->Raiz()) return;
    // Here the notes are direct children of the root, with no ListaNfse around them, so the root
    // itself is passed as the list.
    LerListaNfse(r, doc->Raiz());
    if (!r.Resumos.Count()) return;
    // The last note summarised gives the RPS number of the response, whereas LerListaNfse takes
    // the note number from the first.
    r.NumeroRps = r.Resumos[r.Resumos.Count() - 1].NumeroRps;
  }

  void PrepararConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    if (SemUnidade(r)) return;
    if (i.NumeroIniNFSe.empty()) return Erro(r, "X105", "Número Inicial da NFSe não informado.");
    if (i.NumeroFinNFSe.empty()) return Erro(r, "X106", "Número Final da NFSe não informado.");
    // Set so that the rest of the query runs as one by range, the method whose message is built
    // here.
    r.Metodo = tmConsultarNFSePorFaixa;
    r.ArquivoEnvio = "<ConsultarNfseFaixaEnvio" + Ns(ConfigMsgDados().ConsultarNFSe) + ">" + Unidade() + Prestador() +
                     "<NumeroNfseInicial>" + EscaparTags(i.NumeroIniNFSe) + "</NumeroNfseInicial><NumeroNfseFinal>" +
                     EscaparTags(i.NumeroFinNFSe) + "</NumeroNfseFinal>" + kVersao + "</ConsultarNfseFaixaEnvio>";
  }
  void TratarRetornoConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc || !doc->Raiz()) return;
    const auto* lista = xml::Filho(doc->Raiz(), "ListaNfse");
    // A list that is present but has no note gives X203 from LerListaNfse; a missing one gives
    // X202, unless the service already explained itself with a message.
    if (lista)
      LerListaNfse(r, lista);
    else if (r.Erros.Count() == 0)
      Erro(r, "X202", "Lista de NFSe não encontrada! (ListaNfse)");
  }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (SemUnidade(r)) return;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.CodCancelamento.empty()) return Erro(r, "X109", "Código de Cancelamento não informado.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    // The note is identified by its number together with the issuer, and the version goes inside
    // PedidoCancelamento, not at the end of the root as in the queries.
    r.ArquivoEnvio = "<CancelarNfseEnvio" + Ns(ConfigMsgDados().CancelarNFSe) + ">" + Unidade() +
                     "<PedidoCancelamento><IdentificacaoNfse><Numero>" + EscaparTags(i.NumeroNFSe) + "</Numero>" +
                     Prestador() + "</IdentificacaoNfse><CodigoCancelamento>" + EscaparTags(i.CodCancelamento) +
                     "</CodigoCancelamento><JustificativaCancelamento>" + EscaparTags(i.MotCancelamento) +
                     "</JustificativaCancelamento>" + kVersao + "</PedidoCancelamento></CancelarNfseEnvio>";
  }
  // The cancellation's answer confirms it by its date or its protocol.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc || !doc->Raiz()) return;
    r.Data = xml::DataHora(doc->Raiz(), "DataHora");
    r.Protocolo = xml::Texto(doc->Raiz(), "ProtocoloRequerimentoCancelamento");
    // A year of 0 means no date was read. Either proof is enough: an answer with a date and no
    // protocol is still accepted, and one with neither is an error even if it had no messages.
    if (r.Erros.Count() == 0 && r.Protocolo.empty() && r.Data.date.year == 0)
      Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
    r.DataCanc = r.Data;
    r.RetCancelamento.DataHora = r.Data;
    r.Sucesso = r.Erros.Count() == 0;
  }

  void GerarMsgDadosSubstituiNFSe(TNFSeSubstituiNFSeResponse& r, const TNFSeParamsResponse& p) override {
    // The cancellation of the old note comes first, followed by the declaration of the one that
    // replaces it.
    r.ArquivoEnvio = "<SubstituirNfseEnvio" + p.NameSpace + ">" + r.PedCanc + p.Xml + "</SubstituirNfseEnvio>";
  }
  void TratarRetornoSubstituiNFSe(TNFSeSubstituiNFSeResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc || !doc->Raiz()) return;
    // The answer has two halves: NfseSubstituida with the date the old note was cancelled, and
    // NfseSubstituidora with the new note. The cancellation date is stored before the new note is
    // looked for, so it is kept even when X207 follows.
    const auto* ret = xml::Filho(doc->Raiz(), "RetSubstituicao");
    if (!ret) {
      if (r.Erros.Count() == 0) Erro(r, "X205", "Retorno da Substituição não encontrado.");
      return;
    }
    r.RetCancelamento.DataHora = xml::DataHora(xml::Filho(ret, "NfseSubstituida"), "DataHora");
    // The old note's number is taken from the request, not from the answer.
    r.NumNotaSubstituida = r.InfCancelamento.NumeroNFSe;
    const auto* nova = xml::Filho(ret, "NfseSubstituidora");
    if (!nova || !xml::Filho(nova, "Nfse")) {
      if (r.Erros.Count() == 0) Erro(r, "X207", "Nfse Substituidora não encontrada.");
      return;
    }
    LerListaNfse(r, nova);
    if (r.Resumos.Count()) r.NumNotaSubstituidora = r.Resumos[0].NumeroNota;
  }

 private:
  static constexpr const char* kVersao = "<Versao>1.00</Versao>";

  bool SemUnidade(TNFSeWebserviceResponse& r) {
    // Tested by its digits, so a value made only of punctuation counts as missing. True means the
    // error is already recorded and the caller must just return.
    if (!Digitos(Owner().Configuracoes().Geral().CNPJPrefeitura).empty()) return false;
    Erro(r, "X999", "O provedor Agili necessita que a propriedade: Configuracoes.Geral.CNPJPrefeitura seja informada.");
    return true;
  }
  // Gives the attribute with its leading space, so it can follow a tag name directly; without a
  // namespace it gives nothing.
  static std::string Ns(const TDocElement& e) { return e.xmlns.empty() ? "" : " xmlns=\"" + e.xmlns + "\""; }
  std::string Unidade() {
    return "<UnidadeGestora>" + EscaparTags(Owner().Configuracoes().Geral().CNPJPrefeitura) + "</UnidadeGestora>";
  }
  std::string Prestador() {
    // The issuer as every request names it, from the configuration and not from a note, so queries
    // and cancellations work with no note loaded.
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    return "<IdentificacaoPrestador><ChaveDigital>" + EscaparTags(e.WSChaveAcesso) + "</ChaveDigital><CpfCnpj>" +
           GetCpfCnpj(e.CNPJ) + "</CpfCnpj><InscricaoMunicipal>" + EscaparTags(e.InscMun) +
           "</InscricaoMunicipal></IdentificacaoPrestador>";
  }

  // The answer parsed and its messages read; an empty one is X201 and gives none.
  static std::unique_ptr<fiscal::TDocumentoXml> Resposta(TNFSeWebserviceResponse& r) {
    // Tested before parsing, so a blank answer becomes an error in the response instead of
    // reaching the parser. Callers must check for null before using the document.
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    auto doc = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    LerMensagensRetorno(doc->Raiz(), r);
    // A first verdict from the service's messages alone; callers that add errors of their own
    // afterwards set it again.
    r.Sucesso = r.Erros.Count() == 0;
    return doc;
  }

  // Each "MensagemRetorno" of "ListaMensagemRetorno" (or of the root) an error.
  static void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
    const auto* lista = xml::Filho(raiz, "ListaMensagemRetorno");
    // When the list element is missing, the messages are looked for directly under the root. A
    // document without a root leaves the pointer null, and the loop then does nothing.
    if (!lista) lista = raiz;
    for (const xmlNode* c = lista ? lista->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "MensagemRetorno") continue;
      auto& e = r.Erros.New();
      e.Codigo = xml::Texto(c, "Codigo");
      e.Descricao = xml::Texto(c, "Mensagem");
      e.Correcao = xml::Texto(c, "Correcao");
    }
  }

  // The "Nfse" children of `lista`: each stored into the note of its RPS (number, series
  // and type together), else into a new note, and summarised. A list without any is X203.
  void LerListaNfse(TNFSeWebserviceResponse& r, const _xmlNode* lista) {
    // These pointers belong to the caller's document, which must stay alive until the notes are
    // loaded. They are gathered first so that an empty list can be refused before any note is
    // touched.
    std::vector<const _xmlNode*> notas;
    for (const xmlNode* c = lista->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "Nfse") notas.push_back(c);
    if (notas.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    for (const auto* n : LerNotas(notas)) {
      auto& s = r.Resumos.New();
      s.NumeroNota = n->NFSe.Numero;
      s.CodigoVerificacao = n->NFSe.CodigoVerificacao;
      s.NumeroRps = n->NFSe.IdentificacaoRps.Numero;
      s.SerieRps = n->NFSe.IdentificacaoRps.Serie;
      // Only the first note fills the response's own number and code; the others appear in the
      // summaries alone. A number already in the response is kept.
      if (r.NumeroNota.empty()) {
        r.NumeroNota = s.NumeroNota;
        r.CodigoVerificacao = s.CodigoVerificacao;
      }
    }
  }

  // Loads each note into the collection, saves its XML and returns the notes loaded, in the order
  // of the answer. A single issue calls it directly with its one note, and LerListaNfse calls it
  // to build the summaries.
  std::vector<TNotaFiscal*> LerNotas(const std::vector<const _xmlNode*>& nfses) {
    std::vector<TNotaFiscal*> lidas;
    for (const auto* nfse : nfses) {
      const auto* rps = xml::Filho(xml::Filho(nfse, "DeclaracaoPrestacaoServico"), "Rps");
      if (!rps) break;
      const auto* id = xml::Filho(rps, "IdentificacaoRps");
      if (!id) continue;
      bool ok = false;
      // The RPS identification is read here, ahead of the real reading, only to find the note to
      // fill. The element is then turned back into text, so the reader gets a document whose root
      // is "Nfse".
      auto* n = CarregarXmlNfse(NotaDoRps(xml::Texto(id, "Numero"), xml::Texto(id, "Serie"),
                                          StrToTipoRPS(ok, xml::Texto(id, "Tipo"))),
                                fiscal::XmlDe(nfse));
      SalvarXmlNfse(*n);
      lidas.push_back(n);
    }
    return lidas;
  }

  TNotaFiscal* NotaDoRps(const std::string& numero, const std::string& serie, TTipoRPS tipo) {
    auto& notas = Owner().NotasFiscais();
    for (std::size_t i = 0; i < notas.Count(); ++i) {
      const auto& id = notas.Items(i).NFSe.IdentificacaoRps;
      // Numbers are compared by their digits, while the series must match exactly and so must the
      // type. The first match wins, and null tells the caller that no loaded note has this RPS.
      if (Digitos(id.Numero) == Digitos(numero) && id.Serie == serie && id.Tipo == tipo) return &notas.Items(i);
    }
    return nullptr;
  }
};

}  // namespace

// The classes above are in an unnamed namespace, so other files reach this provider through its
// registration and not by its class name.
NFSE_PROVEDOR(Agili) { return RegistrarProvider<TRUDaNFSeProviderAgili>(proAgili); }

}  // namespace nfse
