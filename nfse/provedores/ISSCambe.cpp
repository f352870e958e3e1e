// ISSCambe (a layout of its own): one RPS at a time as a "declaracaoPrestacaoServico"
// element inside a SOAP 1.1 request whose SOAP header carries the company's user, password
// and CNPJ; the municipality answers with the note it issued, and a range or a period of
// notes can be queried. Nothing is signed and no client certificate is asked for. The
// service's namespace is the municipality's NameSpace setting.
#include <libxml/tree.h>

#include "fiscal/codes/fscConversao.h"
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

using fiscal::EntradaTabela;
using fiscal::tcDat;
using fiscal::tcDatHor;
using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcInt;
using fiscal::tcStr;

// The service's codes for the kind of person, used in both directions: TipoPessoaToStr looks up
// the code for tipoTomador and StrToTipoPessoa reads it back. A changed row alters both what is
// sent and what is understood from answers; tpPF, for example, goes out as "3" and "3" comes back
// as tpPF.
const EntradaTabela kTipoPessoa[] = {{"1", tpPJdoMunicipio}, {"2", tpPJforaMunicipio}, {"3", tpPF},
                                     {"4", tpPFNaoIdentificada}, {"5", tpPJforaPais}};
// Exempt and immune share the code 5, read back as immune.
const EntradaTabela kSituacaoTrib[] = {{"1", tsTributadaNoPrestador}, {"2", tsFixo}, {"3", tsTibutadaNoTomador},
                                       {"4", tsOutroMunicipio},       {"5", tsIsenta}, {"5", tsImune},
                                       {"6", tsNaoTributada}};

// Writes the declaration of one RPS in the order in which GerarXml calls its groups: RPS,
// provider, taker, remaining data. Its codes come from the provider's tables, the same ones
// TNFSeR_ISSCambe reads answers with.
class TNFSeW_ISSCambe : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  void Configuracao() override {
    TNFSeWClass::Configuracao();
    // Both settings follow the base call so that they prevail over it. GerarDemaisDados hands them
    // to the aliquota field: four decimals, and the rate not divided by 100.
    FormatoAliq = tcDe4;
    DivAliq100 = false;
  }

  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = "\r\n";
    Gerador.Opcoes.RetirarEspacos = false;
    // Alerts and text of an earlier run are emptied before the first group is opened; otherwise a
    // second GerarXml on the same writer would add its declaration to the first.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo("declaracaoPrestacaoServico");
    // A note without an RPS number is written without the RPS group; the groups after it do not
    // depend on it.
    if (!NFSe->IdentificacaoRps.Numero.empty()) GerarRPS();
    GerarDadosPrestador();
    GerarDadosTomador();
    GerarDemaisDados();
    Gerador.wGrupo("/declaracaoPrestacaoServico");
    return true;
  }

 private:
  // Fixes the field id and the minimum length of 1, leaving the type, the maximum length and the
  // occurrences to the caller. Callers pass 0 occurrences for data that may be lacking, such as
  // the taker's address, and 1 for what the declaration has to contain.
  void Campo(fiscal::TfscTipoCampo tipo, std::string_view tag, int max, int ocorrencias, const fiscal::Variant& valor) {
    Gerador.wCampo(tipo, "#1", tag, 1, max, ocorrencias, valor);
  }
  void Valor(std::string_view tag, Decimal v) { wValor(tcDe2, "#1", tag, 1, 15, 1, v); }

  void GerarRPS() {
    Gerador.wGrupo("RPS");
    Campo(tcInt, "RPSNumero", 10, 1, NFSe->IdentificacaoRps.Numero);
    Campo(tcDat, "RPSDataEmissao", 10, 1, NFSe->DataEmissao);
    Gerador.wGrupo("/RPS");
  }
  void GerarDadosPrestador() {
    Gerador.wGrupo("dadosPrestador");
    Campo(tcInt, "prestadorCMC", 9, 1, NFSe->Prestador.IdentificacaoPrestador.InscricaoMunicipal);
    Gerador.wGrupo("/dadosPrestador");
  }
  void GerarDadosTomador() {
    const auto& t = NFSe->Tomador;
    Gerador.wGrupo("dadosTomador");
    Campo(tcStr, "tipoTomador", 1, 1, provider_.TipoPessoaToStr(t.IdentificacaoTomador.Tipo));
    Campo(tcStr, "tomadorCPFCNPJ", 14, 0, t.IdentificacaoTomador.CpfCnpj);
    Campo(tcStr, "tomadorInscricaoEstadual", 15, 0, t.IdentificacaoTomador.InscricaoEstadual);
    Campo(tcInt, "tomadorCMC", 9, 0, t.IdentificacaoTomador.InscricaoMunicipal);
    Campo(tcStr, "tomadorRazaoSocial", 60, 0, t.RazaoSocial);
    Campo(tcStr, "tomadorLogradouro", 40, 0, t.Endereco.Endereco);
    Campo(tcStr, "tomadorNumero", 6, 0, t.Endereco.Numero);
    Campo(tcStr, "tomadorComplemento", 30, 0, t.Endereco.Complemento);
    Campo(tcStr, "tomadorBairro", 40, 0, t.Endereco.Bairro);
    Campo(tcStr, "tomadorCEP", 8, 0, Digitos(t.Endereco.CEP));
    Campo(tcInt, "tomadorMunicipio", 9, 0, Digitos(t.Endereco.CodigoMunicipio));
    Campo(tcStr, "tomadorUF", 2, 0, t.Endereco.UF);
    Campo(tcStr, "tomadorEmail", 50, 0, t.Contato.Email);
    Campo(tcInt, "tomadorPais", 5, 0, std::to_string(t.Endereco.CodigoPais));
    Gerador.wGrupo("/dadosTomador");
  }
  void GerarDemaisDados() {
    const auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    Gerador.wGrupo("demaisDados");
    // The item goes as bare digits, "14.01" as 1401; LerDemaisDados brings the number back into
    // its usual form with NormatizarItemListaServico.
    Campo(tcInt, "servicoISS", 9, 1, Digitos(n.Servico.ItemListaServico));
    Campo(tcStr, "codigoObra", 15, 0, n.ConstrucaoCivil.CodigoObra);
    Campo(tcStr, "ART", 20, 0, n.ConstrucaoCivil.Art);
    Campo(tcStr, "incentivoFiscal", 5, 1, std::string("false"));
    Campo(tcStr, "optanteSimplesNacional", 5, 1, std::string(n.OptanteSimplesNacional == snSim ? "true" : "false"));
    wValor(FormatoAliq, "#1", "aliquota", 1, 6, 1, NormatizarAliquota(v.Aliquota, DivAliq100));
    Campo(tcInt, "ISSDevido", 1, 1, provider_.SituacaoTribToStr(n.SituacaoTrib));
    Campo(tcInt, "paisPrestacao", 5, 0, std::to_string(n.Servico.CodigoPais));
    Campo(tcStr, "municipioPrestacao", 9, 0, n.Servico.CodigoMunicipio);
    Valor("servicoValor", v.ValorServicos);
    Valor("valorBaseCalculo", v.BaseCalculo);
    Campo(tcInt, "tipoDeducao", 1, 1, std::string("1"));
    Valor("valorDeducao", v.ValorDeducoes);
    Valor("valorIR", v.ValorIr);
    Valor("valorPIS", v.ValorPis);
    Valor("valorCOFINS", v.ValorCofins);
    Valor("valorCSLL", v.ValorCsll);
    Valor("valorINSS", v.ValorInss);
    Campo(tcStr, "servicoDiscriminacao", 1400, 0, n.Servico.Discriminacao);
    Gerador.wGrupo("/demaisDados");
  }
};

// The issued note: ListaDadosNFSeInfo / DadosNFSe / EspelhoXML / NFSe, or null.
const _xmlNode* NotaDoEspelho(const _xmlNode* raiz) {
  const _xmlNode* no = raiz;
  // The search goes down one level per name. Once a level is missing, no stays null through the
  // remaining names, so a single null test by the caller covers a gap at whatever depth. A null
  // root gives null too.
  for (const char* nome : {"ListaDadosNFSeInfo", "DadosNFSe", "EspelhoXML", "NFSe"}) no = no ? xml::Filho(no, nome) : nullptr;
  return no;
}

std::string LinkSemEscape(std::string link) {
  // A link whose ampersands were escaped twice still holds "&amp;" after parsing: "a=1&amp;b=2"
  // becomes "a=1&b=2". A link that is already plain is unchanged.
  TrocarTodas(link, "&amp;", "&");
  return link;
}

// Fills the note from the service's answer. The text may be the whole answer, since NotaDoEspelho
// finds the note from the root, and LerRetorno of the provider passes it that way.
class TNFSeR_ISSCambe : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override {
    Configuracao();
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    // The test is made on the text before parsing and is case sensitive: the declaration written
    // by TNFSeW_ISSCambe has dadosPrestador and dadosTomador but no "DadosNFSe" element, so it
    // counts as an RPS.
    tpXML = Arquivo.find("DadosNFSe") != std::string::npos ? txmlNFSe : txmlRPS;
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    // An RPS text leaves the note as it is.
    if (tpXML == txmlNFSe) LerXmlNfse(raiz);
    return true;
  }

 private:
  void LerXmlNfse(const _xmlNode* raiz) {
    const auto* nfse = NotaDoEspelho(raiz);
    if (!nfse) return;
    LerIdentificacaoNFSe(nfse);
    LerSubstituicaoNFSe(nfse);
    if (const auto* dados = xml::Filho(nfse, "dadosNFSe")) {
      LerDadosPrestador(dados);
      LerDadosTomador(dados);
    }
    // demaisDados is looked up beside dadosNFSe, not inside it, and has to be read after the
    // taker: LerDadosTomador puts the taker's municipality into Servico.CodigoMunicipio, and
    // municipioPrestacao replaces it here.
    LerDemaisDados(nfse);
  }

  void LerIdentificacaoNFSe(const _xmlNode* pai) {
    const auto* id = xml::Filho(pai, "identificacaoNFSe");
    if (!id) return;
    auto& n = *NFSe;
    n.Numero = xml::Texto(id, "numero");
    n.CodigoVerificacao = xml::Texto(id, "codigoVerificacao");
    n.Link = LinkSemEscape(xml::Texto(id, "linkImpressao"));
    n.DataEmissao = xml::DataHora(id, "dataEmissao");
    // The competence is the first day of its year and month; a year or month that is no
    // number leaves it empty.
    const int ano = std::atoi(xml::Texto(id, "anoCompetencia").c_str());
    const int mes = std::atoi(xml::Texto(id, "mesCompetencia").c_str());
    // Year 2024 and month 3 give 1 March 2024; month 13, or a text that atoi turns into 0, gives
    // the empty date. The range is tested before the date is built, so an impossible month does
    // not get into it.
    n.Competencia = ano > 0 && mes >= 1 && mes <= 12 ? rtl::DateTime{{ano, mes, 1}, {}} : rtl::DateTime{};
    n.dhRecebimento = rtl::DateTime::now();
    n.SituacaoNfse = snNormal;
  }
  void LerSubstituicaoNFSe(const _xmlNode* pai) {
    const auto* s = xml::Filho(pai, "substituicaoNFSe");
    if (!s) return;
    NFSe->NfseSubstituidora = xml::Texto(s, "NFSeSubstituta");
    NFSe->NfseSubstituida = xml::Texto(s, "NFSeSubstituida");
  }
  // Provider and taker have the same address fields under different prefixes: with p "tomador"
  // this reads tomadorLogradouro, tomadorCEP and so on.
  void LerEndereco(const _xmlNode* no, const std::string& p, TEndereco& e) {
    e.Endereco = xml::Texto(no, p + "Logradouro");
    e.Numero = xml::Texto(no, p + "Numero");
    e.Complemento = xml::Texto(no, p + "Complemento");
    e.Bairro = xml::Texto(no, p + "Bairro");
    e.CEP = xml::Texto(no, p + "CEP");
    e.CodigoMunicipio = xml::Texto(no, p + "Municipio");
    e.UF = xml::Texto(no, p + "UF");
    std::string uf;
    // The municipality's name comes from its code, with 0 looked up for a code that is no number.
    // The lookup also yields the state, which fills UF only where the answer left it empty.
    e.xMunicipio = ObterNomeMunicipio(std::atoi(e.CodigoMunicipio.c_str()), uf);
    if (e.UF.empty()) e.UF = uf;
  }
  void LerDadosPrestador(const _xmlNode* pai) {
    const auto* p = xml::Filho(pai, "dadosPrestador");
    if (!p) return;
    auto& pr = NFSe->Prestador;
    pr.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(p, "prestadorCMC");
    pr.IdentificacaoPrestador.CpfCnpj = xml::Texto(p, "prestadorCNPJ");
    pr.RazaoSocial = xml::Texto(p, "prestadorRazaoSocial");
    pr.NomeFantasia = xml::Texto(p, "prestadorNomeFantasia");
    LerEndereco(p, "prestador", pr.Endereco);
    pr.Contato.Telefone = xml::Texto(p, "prestadorTelefone");
    pr.Contato.Email = xml::Texto(p, "prestadorEmail");
  }
  void LerDadosTomador(const _xmlNode* pai) {
    const auto* t = xml::Filho(pai, "dadosTomador");
    if (!t) return;
    auto& tm = NFSe->Tomador;
    bool ok = false;
    tm.IdentificacaoTomador.Tipo = provider_.StrToTipoPessoa(ok, xml::Texto(t, "tipoTomador"));
    tm.IdentificacaoTomador.CpfCnpj = xml::Texto(t, "tomadorCPFCNPJ");
    tm.IdentificacaoTomador.InscricaoEstadual = xml::Texto(t, "tomadorInscricaoEstadual");
    tm.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(t, "tomadorCMC");
    tm.RazaoSocial = xml::Texto(t, "tomadorRazaoSocial");
    LerEndereco(t, "tomador", tm.Endereco);
    tm.Endereco.CodigoPais = xml::Inteiro(t, "tomadorPais");
    NFSe->Servico.CodigoMunicipio = tm.Endereco.CodigoMunicipio;
    tm.Contato.Email = xml::Texto(t, "tomadorEmail");
  }
  // The line break the service writes as its separator becomes CR LF.
  void LerDemaisDados(const _xmlNode* pai) {
    const auto* d = xml::Filho(pai, "demaisDados");
    if (!d) return;
    auto& n = *NFSe;
    n.OptanteSimplesNacional = xml::Texto(d, "optanteSimplesNacional") == "true" ? snSim : snNao;
    n.IncentivadorCultural = xml::Texto(d, "incentivoFiscal") == "true" ? snSim : snNao;
    auto& s = n.Servico;
    s.ItemListaServico = NormatizarItemListaServico(xml::Texto(d, "servicoISS"));
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
    s.Discriminacao = ComQuebrasDeLinha(xml::Texto(d, "servicoDiscriminacao"));
    auto& vn = n.ValoresNfse;
    vn.ValorLiquidoNfse = xml::Valor(d, "servicoValor");
    vn.BaseCalculo = xml::Valor(d, "valorBaseCalculo");
    // The rate of the answer is multiplied by 100 and kept with four decimals: 0.025 becomes 2.5.
    vn.Aliquota = xml::Valor(d, "aliquota").times(Decimal::fromInt(100), 4);
    vn.ValorIss = xml::Valor(d, "valorISS");
    auto& v = s.Valores;
    v.ValorDeducoes = xml::Valor(d, "valorDeducao");
    // Servico.Valores repeats the services, base, rate and ISS of ValoresNfse, copied from the
    // values just read so that both parts of the note agree. vn therefore has to be filled first.
    v.ValorServicos = vn.ValorLiquidoNfse;
    v.BaseCalculo = vn.BaseCalculo;
    v.Aliquota = vn.Aliquota;
    v.ValorIss = vn.ValorIss;
    v.ValorIr = xml::Valor(d, "valorIR");
    v.ValorPis = xml::Valor(d, "valorPIS");
    v.ValorCofins = xml::Valor(d, "valorCOFINS");
    v.ValorCsll = xml::Valor(d, "valorCSLL");
    v.ValorInss = xml::Valor(d, "valorINSS");
    v.IssRetido = xml::Texto(d, "ISSRetido") == "false" ? stNormal : stRetencao;
    // Needs the five amounts above already read: IR 15.00, PIS 6.50, COFINS 30.00, CSLL 10.00 and
    // INSS 0 give 61.50.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorLiquidoNfse = xml::Valor(d, "valorLiquidoNFSe");
    // The discounts are not read from this answer, so they are whatever the note already held:
    // services of 1000.00 with discounts of 50.00 and 20.00 give 930.00.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    s.CodigoMunicipio = xml::Texto(d, "municipioPrestacao");
    s.MunicipioIncidencia = std::atoi(xml::Texto(d, "municipioIncidencia").c_str());
    n.OutrasInformacoes = ComQuebrasDeLinha(xml::Texto(d, "outrasInformacoes"));
    bool ok = false;
    n.SituacaoTrib = provider_.StrToSituacaoTrib(ok, xml::Texto(d, "ISSDevido"));
    n.OrgaoGerador.CodigoMunicipio = xml::Texto(d, "municipioOrgaoGerador");
    n.OrgaoGerador.Uf = xml::Texto(d, "UFOrgaoGerador");
  }

};

// Each operation's element in the service's schema namespace, the message inside it as
// markup; the SOAP header authenticates the company.
class TRUDaNFSeXWebserviceISSCambe : public TRUDaNFSeXWebserviceSoap11 {
 public:
  // raiz is the root from which the header and both operations build their namespaces by adding a
  // fixed path. User and password are escaped because they are pasted into markup, where a "&" in
  // a password would break the request; the CNPJ goes as digits.
  TRUDaNFSeXWebserviceISSCambe(TRUDaNFSeX& o, TMetodo m, std::string url, const std::string& raiz)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    const auto& e = o.Configuracoes().Geral().Emitente;
    const std::string cabecalho = "<auth:authentication xmlns:auth=\"" + raiz + "/nfse-ws/security\"><auth:username>" +
                                  EscaparTags(e.WSUser) + "</auth:username><auth:password>" + EscaparTags(e.WSSenha) +
                                  "</auth:password><auth:CNPJ>" + Digitos(e.CNPJ) + "</auth:CNPJ></auth:authentication>";
    // Both operations share one SOAP header. The namespace declaration is made part of the
    // element's text, so that sending an RPS opens a GeracaoNFSeRequest that carries its own
    // xmlns.
    for (const auto& [nome, elemento] :
         {std::pair{"GerarNFSe", "GeracaoNFSeRequest"}, std::pair{"ConsultarNFSePorFaixa", "ConsultarNFSeRequest"}}) {
      auto& op = Operacoes[nome];
      op.elemento = std::string(elemento) + " xmlns=\"" + raiz + "/nfse-ws/xmlschema/v1_0\"";
      op.cabecalhoSoap = cabecalho;
    }
  }
  // The answer is markup: its prefixes go and a bare "&" is escaped; its references stay.
  std::string TratarXmlRetornado(const std::string& xml) override {
    // The repair has to come before the text is parsed: LerRetorno loads it as XML, and a bare "&"
    // is not well-formed there. With the prefixes gone, NotaDoEspelho can ask for the elements by
    // their plain names.
    return TirarPrefixosNs(RepararEntidades(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderISSCambe : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador.clear();
    g.UseCertificateHTTP = false;
    // One RPS per send. LerRetorno builds on this when it puts an issued note into the single note
    // loaded.
    g.ModoEnvio = meUnitario;
    g.ConsultaNFSe = false;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerLogin = true;
    // The two services switched on are the two that TRUDaNFSeXWebserviceISSCambe sets up in
    // Operacoes; a further one needs an entry there as well.
    g.ServicosDisponibilizados.EnviarUnitario = g.ServicosDisponibilizados.ConsultarFaixaNfse = true;
    SetSchema("nfse-cambe-schema-v1_0.xsd");
    ConfigSchemas().Validar = false;
  }

  std::string TipoPessoaToStr(TTipoPessoa v) override { return fiscal::ValorTabeladoToStr(v, kTipoPessoa); }
  TTipoPessoa StrToTipoPessoa(bool& ok, const std::string& s) override {
    return static_cast<TTipoPessoa>(fiscal::StrToValorTabelado(ok, s, kTipoPessoa));
  }
  std::string SituacaoTribToStr(TSituacaoTrib v) override { return fiscal::ValorTabeladoToStr(v, kSituacaoTrib); }
  TSituacaoTrib StrToSituacaoTrib(bool& ok, const std::string& s) override {
    return static_cast<TSituacaoTrib>(fiscal::StrToValorTabelado(ok, s, kSituacaoTrib));
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSCambe>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_ISSCambe>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceISSCambe>(Owner(), metodo, GetWebServiceURL(metodo),
                                                          NameSpaceDoAmbiente());
  }

  std::string AjustarTagRps(const std::string& xml) override { return xml; }
  // The message is the RPS element alone.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override { r.ArquivoEnvio = p.Xml; }
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override { LerRetorno(r, true); }

  void PrepararConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    std::string faixa;
    // A number range needs both ends, and a missing end stops the query with its own error before
    // a message is written. For other kinds of query the period is used when both dates are set.
    if (i.tpConsulta == tcPorFaixa) {
      if (i.NumeroIniNFSe.empty()) return Erro(r, "X105", "Número Inicial da NFSe não informado.");
      if (i.NumeroFinNFSe.empty()) return Erro(r, "X106", "Número Final da NFSe não informado.");
      faixa = "<faixaNumero><numeroInicial>" + EscaparTags(i.NumeroIniNFSe) + "</numeroInicial><numeroFinal>" +
              EscaparTags(i.NumeroFinNFSe) + "</numeroFinal><tipoFaixa>1</tipoFaixa></faixaNumero>";
    } else if (!i.DataInicial.isNull() && !i.DataFinal.isNull()) {
      faixa = "<faixaData><dataInicial>" + rtl::toIsoText(i.DataInicial.date) + "</dataInicial><dataFinal>" +
              rtl::toIsoText(i.DataFinal.date) + "</dataFinal><tipoFaixa>1</tipoFaixa></faixaData>";
    }
    // The message has no root of its own: these elements stand directly inside the
    // ConsultarNFSeRequest that the web service class opens.
    r.ArquivoEnvio = "<servicosTomados>2</servicosTomados>" + faixa + "<dadosPrestador><prestadorCMC>" +
                     Digitos(Owner().Configuracoes().Geral().Emitente.InscMun) + "</prestadorCMC></dadosPrestador>";
  }
  void TratarRetornoConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) override { LerRetorno(r, false); }

 private:
  // The messages of the answer, then its first note: into the note of its number, or, for
  // the issue of the one RPS sent, into that RPS's note. An answer with neither a message
  // nor a note is no success.
  void LerRetorno(TNFSeWebserviceResponse& r, bool emissao) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const auto* raiz = doc.Raiz();
    // Messages are read before the note is judged missing, because X203 is added only when the
    // service gave no reason of its own.
    LerMensagensErro(raiz, r);
    const auto* nfse = NotaDoEspelho(raiz);
    const auto* id = nfse ? xml::Filho(nfse, "identificacaoNFSe") : nullptr;
    const std::string numero = id ? xml::Texto(id, "numero") : "";
    if (numero.empty()) {
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      return;
    }
    r.NumeroNota = numero;
    r.Link = LinkSemEscape(xml::Texto(id, "linkImpressao"));
    auto& notas = Owner().NotasFiscais();
    TNotaFiscal* alvo = notas.FindByNFSe(numero);
    // With two notes loaded, an issued number unknown to both leaves alvo null and the answer
    // becomes a new note; with one note loaded, that note receives it. A query does not take this
    // path, as the note it finds may have nothing to do with the one loaded.
    if (!alvo && emissao && notas.Count() == 1) alvo = &notas.Items(0);
    // The whole answer is passed, not just its NFSe element, because TNFSeR_ISSCambe starts at the
    // root and goes down the path itself.
    SalvarXmlNfse(*CarregarXmlNfse(alvo, fiscal::XmlDe(raiz)));
    // Success is judged last: an answer with both a note and a message stores the note and still
    // reports failure.
    r.Sucesso = r.Erros.Count() == 0;
  }

  // Every MensagemRetorno of the answer's ListaMensagemRetorno with a Mensagem is an error.
  static void LerMensagensErro(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
    const auto* lista = raiz ? xml::Filho(raiz, "ListaMensagemRetorno") : nullptr;
    // The children are walked one by one because text nodes, such as white space, may stand
    // between the messages; the node type is tested before the name.
    for (const xmlNode* m = lista ? lista->children : nullptr; m; m = m->next) {
      if (m->type != XML_ELEMENT_NODE || fiscal::NomeLocal(m) != "MensagemRetorno") continue;
      const std::string texto = xml::Texto(m, "Mensagem");
      if (texto.empty()) continue;
      r.Erro(xml::Texto(m, "Codigo"), texto, xml::Texto(m, "Correcao"));
    }
  }
};

}  // namespace

NFSE_PROVEDOR(ISSCambe) { return RegistrarProvider<TRUDaNFSeProviderISSCambe>(proISSCambe); }

}  // namespace nfse
