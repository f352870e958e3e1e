// SimplISS. 1.00: its own schema namespace with the prefix "nfse", the service items as
// groups of their own, the web-service user and password in every body, and each message's
// root moved into the service's "sis" namespace before it is sent. 2.03: asynchronous lots,
// the header and the message escaped in "...Request" elements on the ABRASF actions of
// "INfseService", OutrasInformacoes read from Servico too, and its own special-regime codes.
#include <libxml/tree.h>

#include <map>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using fiscal::tcDe2;
using fiscal::tcStr;

// Runs one provider in two layouts that meet only at the registration below. In the 1.00 layout
// the generator writes the message with the "nfse" prefix, ValidarSchema checks it and then
// rewrites its root, and the client's Chamar adds the login and wraps both in an operation
// element. That order matters: the schema check needs the root as built, while the client sends it
// as rewritten. In the 2.03 layout the client gets a table of operations after it is constructed,
// and the generator, reader and regime table only adjust what the ABRASF base classes do.
constexpr const char* kRaizSimplISS = "http://www.sistema.com.br";

// Used by the provider as the messages' namespace, by ValidarSchema in the root it searches for,
// and by Chamar in the envelope's declaration. The search is an exact text match, so the three
// must stay identical.
std::string NamespaceSimplISS() { return std::string(kRaizSimplISS) + "/Nfse/arquivos/nfse_3.xsd"; }

// ---- layout 1.00 ------------------------------------------------------------------------

class TNFSeW_SimplISS : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    // The base runs first so that the assignments below have the last word.
    TNFSeW_ABRASFv1::Configuracao();
    FormatoItemListaServico = filsComFormatacaoSemZeroEsquerda;
    NrOcorrOutrasInformacoes = NrOcorrInscEstTomador = 0;
    // Its schema has OutrasInformacoes after Status.
    OutrasInformacoesAposStatus = true;
    PrefixoPadrao = "nfse";
  }

 protected:
  // Each item becomes its own ItensServico group, written one after another with no group around
  // them; a service without items writes nothing here.
  void GerarItensServico() override {
    const auto& itens = NFSe->Servico.ItemServico;
    for (std::size_t i = 0; i < itens.Count(); ++i) {
      Gerador.wGrupo("ItensServico");
      Gerador.wCampo(tcStr, "#33", "Descricao", 1, 100, 1, itens[i].Descricao);
      wValor(tcDe2, "#34", "Quantidade", 1, 15, 1, itens[i].Quantidade);
      wValor(tcDe2, "#35", "ValorUnitario", 1, 15, 1, itens[i].ValorUnitario);
      Gerador.wGrupo("/ItensServico");
    }
    // Comes after the loop and only raises an alert: 999 items pass silently, while 1000 items are
    // all written and then reported.
    if (itens.Count() >= 1000)
      Gerador.wAlerta("#54", "ItensServico", "", "Número de ocorrências maior que o máximo permitido - Máximo 999");
  }
};

// Each operation a "sis:" element with the message and the user block; the answer in
// its "...Result" element.
class TRUDaNFSeXWebserviceSimplISS : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  // The header argument is left unnamed here and in the calls below, because Chamar sends no
  // header, only the message and the user block.
  std::string Recepcionar(const std::string&, const std::string& m) override { return Chamar("RecepcionarLoteRps", m); }
  std::string ConsultarSituacao(const std::string&, const std::string& m) override {
    return Chamar("ConsultarSituacaoLoteRps", m);
  }
  std::string ConsultarLote(const std::string&, const std::string& m) override { return Chamar("ConsultarLoteRps", m); }
  // The operation is ConsultarNfsePorRps although its message root is ConsultarNfseRpsEnvio; the
  // two names are not derived from each other, so a change to one must not be copied to the other.
  std::string ConsultarNFSePorRps(const std::string&, const std::string& m) override {
    return Chamar("ConsultarNfsePorRps", m);
  }
  std::string ConsultarNFSe(const std::string&, const std::string& m) override { return Chamar("ConsultarNfse", m); }
  std::string Cancelar(const std::string&, const std::string& m) override { return Chamar("CancelarNfse", m); }
  std::string TratarXmlRetornado(const std::string& xml) override {
    return TirarPrefixosNs(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }

 private:
  // Shared path of the six calls. The operation name is used three times: "CancelarNfse" gives the
  // action ending in INfseService/CancelarNfse, the element sis:CancelarNfse around the body, and
  // CancelarNfseResult as the element the answer is taken from.
  std::string Chamar(const std::string& operacao, const std::string& msg) {
    // Keeps the message as received, before the user block with the password is joined to it.
    msgOrig_ = msg;
    // Comes before the user and password are read into the body below.
    ExigirCredenciais();
    const auto& e = owner_.Configuracoes().Geral().Emitente;
    // The user and the password are values of the body: each escaped once.
    const std::string usuario = "<sis:pParam><sis1:P1>" + EscaparTags(e.WSUser) + "</sis1:P1><sis1:P2>" +
                                EscaparTags(e.WSSenha) + "</sis1:P2></sis:pParam>";
    const std::string raiz = kRaizSimplISS;
    // The message goes in unescaped, as child elements beside sis:pParam. Its root has lost its
    // own namespace declaration in ValidarSchema, so the declarations of "sis" and "nfse" given
    // here are what keep those prefixes bound.
    return Executar(raiz + "/Sistema.Ws.Nfse/INfseService/" + operacao,
                    "<sis:" + operacao + ">" + msg + usuario + "</sis:" + operacao + ">", {operacao + "Result"},
                    {"xmlns:sis=\"" + raiz + "/Sistema.Ws.Nfse\"", "xmlns:sis1=\"" + raiz + "/Sistema.Ws.Nfse.Cn\"",
                     "xmlns:nfse=\"" + NamespaceSimplISS() + "\""});
  }
};

class TRUDaNFSeProviderSimplISS : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().Identificador = "id";
    ConfigGeral().UseCertificateHTTP = false;
    ConfigGeral().Autenticacao.RequerLogin = true;
    SetXmlNameSpace(NamespaceSimplISS());
    // ValidarSchema looks for a root written with exactly this prefix and the namespace set just
    // above; changing either here without changing it there ends in error X800.
    ConfigMsgDados().Prefixo = ConfigMsgDados().PrefixoTS = "nfse";
    SetSchema("nfse_3.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SimplISS>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceSimplISS>(Owner(), metodo, GetWebServiceURL(metodo));
  }
  // Validated as built; then the root goes into the service's "sis" namespace, whose
  // declaration, like the "nfse" one, the envelope carries. A message whose root is not the
  // one expected is refused, naming it, instead of going out empty.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    // The check has to see the "nfse" root; after the rewriting below the root belongs to another
    // namespace.
    TRUDaNFSeProviderABRASFv1::ValidarSchema(r, metodo);
    // With errors recorded, the message stays as it was built, root included.
    if (r.Erros.Count() > 0) return;
    // Message root expected for each method the client implements, built once on first use. A
    // method added to the client needs its row here, since one without a row returns below with
    // its root unchanged.
    static const std::map<TMetodo, const char*> raizes = {{tmRecepcionar, "EnviarLoteRpsEnvio"},
                                                          {tmConsultarSituacao, "ConsultarSituacaoLoteRpsEnvio"},
                                                          {tmConsultarLote, "ConsultarLoteRpsEnvio"},
                                                          {tmConsultarNFSePorRps, "ConsultarNfseRpsEnvio"},
                                                          {tmConsultarNFSe, "ConsultarNfseEnvio"},
                                                          {tmCancelarNFSe, "CancelarNfseEnvio"}};
    const auto d = raizes.find(metodo);
    if (d == raizes.end()) return;
    const std::string raiz = d->second;
    const std::string inicio = "<nfse:" + raiz + " xmlns:nfse=\"" + NamespaceSimplISS() + "\">", fim = "</nfse:" + raiz + ">";
    std::string& t = r.ArquivoEnvio;
    const auto i = t.find(inicio);
    // The closing tag is searched for only past the opening one, and a missing opening tag carries
    // npos over to j, so a single test covers both failures.
    const auto j = i == std::string::npos ? i : t.find(fim, i + inicio.size());
    if (i == std::string::npos || j == std::string::npos)
      return Erro(r, "X800", "Erro de Validação: a mensagem não começa por " + inicio + " nem termina por " + fim + ".");
    // Keeps just what lies between the two tags and puts it under the new root:
    // nfse:CancelarNfseEnvio around X becomes sis:CancelarNfseEnvio around the same X. Whatever
    // stood before the opening tag or after the closing one is dropped.
    t = "<sis:" + raiz + ">" + t.substr(i + inicio.size(), j - i - inicio.size()) + "</sis:" + raiz + ">";
  }
};

// ---- version 2.03 -------------------------------------------------------------------------

class TNFSeW_SimplISS203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    // The configuration parameter Aliquota4Casas switches the rate from two decimal places to
    // four.
    FormatoAliq = provider_.ConfigGeral().Params.TemParametro("Aliquota4Casas") ? fiscal::tcDe4 : tcDe2;
    NrOcorrValorDeducoes = NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr =
        NrOcorrValorCsll = NrOcorrValorIss = NrOcorrOutrasRet = NrOcorrValTotTrib = NrOcorrAliquota =
            NrOcorrDescIncond = NrOcorrDescCond = NrOcorrCodigoPaisServico = 1;
    GerarIDRps = true;
  }
};

class TNFSeR_SimplISS203 : public TNFSeR_ABRASFv2 {
 public:
  using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;

 protected:
  // The base reads first, and a text it has found wins; the one under Servico is a fallback, so a
  // note that has both keeps the base's.
  void LerDeclaracao(const _xmlNode* inf) override {
    TNFSeR_ABRASFv2::LerDeclaracao(inf);
    if (!NFSe->OutrasInformacoes.empty()) return;
    const auto* s = xml::Filho(inf, "Servico");
    if (!s) return;
    std::string t = xml::Texto(s, "OutrasInformacoes");
    const std::string& q = provider_.ConfigGeral().QuebradeLinha;
    // The break mark, still escaped in the text, is 10 characters long, hence the 10. With a
    // separator of ";" the text a, mark, b becomes "a;b" here and a, CR LF, b after the next loop.
    for (auto p = t.find("&lt;br&gt;"); p != std::string::npos; p = t.find("&lt;br&gt;", p)) t.replace(p, 10, q);
    // An empty separator must skip this loop, because an empty string is found at every position
    // and the loop would not end. The search resumes two characters on, past the CR LF just
    // written, so a separator of "\n" does not match its own replacement.
    if (!q.empty())
      for (auto p = t.find(q); p != std::string::npos; p = t.find(q, p + 2)) t.replace(p, q.size(), "\r\n");
    NFSe->OutrasInformacoes = t;
  }
};

// The ABRASF operations on the actions of INfseService, two of them under names of the
// service's own; the answer's element reached under outputXML.
std::map<std::string, TOperacaoServico> OperacoesSimplISS203() {
  const std::string raiz = kRaizAcoesAbrasf;
  // The last argument gives the two operations whose names on the service differ from the shared
  // table's.
  auto t = OperacoesAbrasfV2Request("nfse:", raiz + "/INfseService/", "xmlns:nfse=\"" + raiz + "\"", "nfseCabecMsg",
                                    "nfseDadosMsg",
                                    {{"ConsultarNFSePorFaixa", "ConsultarNfseFaixa"}, {"ConsultarNFSePorRps", "ConsultarNfseRps"}});
  for (auto& [nome, o] : t) {
    // The answer is looked up by the same key as the operation; at() throws for a name that has no
    // answer listed, so the two tables must cover the same names.
    o.respostas = {"outputXML", RespostasAbrasfV2().at(nome)};
    o.respostaEscapada = false;
  }
  return t;
}

class TRUDaNFSeXWebserviceSimplISS203 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparRespostaEscapada(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

// Serves both directions: the three conversions of the provider below read code, description and
// regime from these rows. The code also opens the description text, so a change must be made in
// both columns.
constexpr TCodigoRegime kRegimes[] = {
    {retMicroempresaMunicipal, "1", "1 - Microempresa municipal"},
    {retEstimativa, "2", "2 - Estimativa"},
    {retSociedadeProfissionais, "3", "3 - Sociedade de profissionais"},
    {retCooperativa, "4", "4 - Cooperativa"},
    {retMicroempresarioIndividual, "5", "5 - Microempresário Individual (MEI)"},
    {retMicroempresarioEmpresaPP, "6", "6 - Microempresário e Empresa de Pequeno Porte (ME EPP)"},
    {retTribFaturamentoVariavel, "7", "7 - Tributação por Faturamento (Variável)"},
    {retFixo, "8", "8 - Fixo"},
    {retIsencao, "9", "9 - Isenção"},
    {retImune, "10", "10 - Imune"},
    {retExigibSuspensaJudicial, "11", "11 - Exigibilidade suspensa por decisão judicial"},
    {retExigibSuspensaAdm, "12", "12 - Exigibilidade suspensa por procedimento administrativo"}};

class TRUDaNFSeProviderSimplISS203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().ModoEnvio = meLoteAssincrono;
    ConfigGeral().ServicosDisponibilizados.EnviarLoteSincrono = false;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.RpsGerarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    ConfigMsgDados().GerarNSLoteRps = true;
    SetSchema("nfse_v2.0.3.xsd");
  }
  // Returns the RPS text untouched, replacing the base's adjustment.
  std::string AjustarTagRps(const std::string& xml) override { return xml; }
  std::string RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao v) override {
    return CodigoDoRegime(kRegimes, v);
  }
  std::string RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao v) override {
    return DescricaoDoRegime(kRegimes, v);
  }
  TnfseRegimeEspecialTributacao StrToRegimeEspecialTributacao(bool& ok, const std::string& s) override {
    return RegimeDoCodigo(kRegimes, ok, s);
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SimplISS203>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override {
    auto r = std::make_unique<TNFSeR_SimplISS203>(*this);
    r->ManterRegistro = manterRegistro_;
    return r;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSimplISS203>(Owner(), metodo, GetWebServiceURL(metodo));
    // The client is built without operations, so the table must be set before it is handed to the
    // caller.
    t->Operacoes = OperacoesSimplISS203();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(SimplISS) {
  // The version picks the class. Because of the && the 2.03 provider is registered only if the
  // first registration returned true.
  return RegistrarProvider<TRUDaNFSeProviderSimplISS>(proSimplISS, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderSimplISS203>(proSimplISS, {ve203});
}

}  // namespace nfse
