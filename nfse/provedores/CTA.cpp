// CTA (layout 2.00): a layout of its own, a flat "Rps" of five service lines collected
// into "RpsNfse", posted as an XML file in a multipart form without a certificate. Each
// request carries a security key made of the company's CNPJ, its access key and the time
// of the request; the access key itself never travels. Two operations: the lot
// (asynchronous) and the cancellation.
#include <libxml/tree.h>

#include <map>
#include <mutex>

#include "fiscal/util/Criptografia.h"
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

using fiscal::tcDatHor;
using fiscal::tcDe2;
using fiscal::tcInt;
using fiscal::tcStr;

// GerarLinhas loops up to this count, and the text of its alert spells the maximum out as 5, so
// the two must change together.
constexpr int kLinhasCTA = 5;

// Conversions of codes go through provider_, so the texts written for tax type, retention and
// responsibility are those of the provider that created this writer. The tags come out in the
// order of the calls, so moving a call moves its element in the request.
class TNFSeW_CTA200 : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Alerts and text left by an earlier run on the same writer are dropped first, so each run
    // reports and returns just its own.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    const auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    Gerador.wGrupo("Rps");
    Gerador.wGrupo("IdentificacaoRps");
    Gerador.wCampo(tcStr, "#1", "Numero", 1, 15, 1, Digitos(n.IdentificacaoRps.Numero), "Numero do RPS");
    Gerador.wCampo(tcDatHor, "#2", "Competencia", 19, 19, 1, n.Competencia, "Data de emissão");
    Gerador.wCampo(tcStr, "#3", "TipodeTributacao", 1, 1, 1, provider_.TipoTributacaoRPSToStr(n.TipoTributacaoRPS));
    Gerador.wGrupo("/IdentificacaoRps");
    // This must come before the Valores group: it fills ValorTotalDosServicos, which that group
    // writes next. Moved below, the group would carry the total of the previous run, or the
    // initial value on the first one.
    GerarLinhas();
    Gerador.wGrupo("Valores");
    // The total is the sum of the five lines just written, so it agrees with them by construction.
    // The deductions, discounts, base and tax that follow are copied from the note's own values;
    // nothing here recalculates them from the lines.
    wValor(tcDe2, "#1", "ValorTotalDosServicos", 1, 15, 1, ValorTotalDosServicos);
    wValor(tcDe2, "#1", "ValorDeducoes", 1, 15, 1, v.ValorDeducoes);
    wValor(tcDe2, "#1", "DescontoIncondicionado", 1, 15, 1, v.DescontoIncondicionado, "Valor Desconto Incondicionado");
    wValor(tcDe2, "#1", "DescontoCondicionado", 1, 15, 1, v.DescontoCondicionado, "Valor Desconto Condicionado");
    wValor(tcDe2, "#1", "BaseDeCalculoDoISS", 1, 15, 1, v.BaseCalculo);
    wValor(tcDe2, "#1", "Aliquota", 1, 5, 1, v.Aliquota, "Alíquota");
    wValor(tcDe2, "#1", "ValorIss", 1, 15, 1, v.ValorIss, "Valor do Imposto sobre Serviço");
    Gerador.wGrupo("/Valores");
    Gerador.wGrupo("Informacoes");
    Gerador.wCampo(tcStr, "#1", "IssRetido", 1, 1, 1, provider_.SituacaoTributariaToStr(v.IssRetido),
                   "Indicador de ISS Retido");
    Gerador.wCampo(tcStr, "#1", "ResponsavelRetencao", 1, 1, 1,
                   provider_.ResponsavelRetencaoToStr(n.Servico.ResponsavelRetencao),
                   "Indicador de Responsável pela Retenção");
    // The occurrence argument comes from the setting NrOcorrItemListaServico, where the
    // neighbouring fields pass a fixed 1, so Configuracao or the provider can change how this code
    // is written without touching the layout.
    Gerador.wCampo(tcStr, "#1", "ItemListaServico", 1, 8, NrOcorrItemListaServico,
                   FormatarItemServico(n.Servico.ItemListaServico, FormatoItemListaServico),
                   "Lista Prestação de Serviços");
    Gerador.wCampo(tcStr, "#1", "ClassificacaoCNAE", 1, 9, 1, Digitos(n.Servico.CodigoCnae),
                   "Classificação Nacional de Atividades Econômicas");
    Gerador.wCampo(tcStr, "#31", "CodigoTributacaoMunicipio", 1, 20, 1, n.Servico.CodigoTributacaoMunicipio,
                   "Codigo de tributação pelo ISSQN do municipio");
    Gerador.wGrupo("/Informacoes");
    Gerador.wGrupo("ValoresRetencoes");
    wValor(tcDe2, "#1", "AliquotaPIS", 1, 15, 1, v.AliquotaPis, "Alíquota");
    wValor(tcDe2, "#1", "ValorPIS", 1, 15, 1, v.ValorPis, "Valor do PIS");
    wValor(tcDe2, "#1", "AliquotaCOFINS", 1, 15, 1, v.AliquotaCofins, "Alíquota");
    wValor(tcDe2, "#1", "ValorCOFINS", 1, 15, 1, v.ValorCofins, "Valor do COFINS");
    wValor(tcDe2, "#1", "AliquotaCSLL", 1, 15, 1, v.AliquotaCsll, "Alíquota");
    wValor(tcDe2, "#1", "ValorCSLL", 1, 15, 1, v.ValorCsll, "Valor do CSLL");
    wValor(tcDe2, "#1", "BaseCalculoINSS", 1, 15, 1, v.BaseCalculo);
    wValor(tcDe2, "#1", "AliquotaINSS", 1, 15, 1, v.AliquotaInss, "Alíquota");
    wValor(tcDe2, "#1", "ValorINSS", 1, 15, 1, v.ValorInss, "Valor do INSS");
    wValor(tcDe2, "#1", "AliquotaIR", 1, 15, 1, v.AliquotaIr, "Alíquota");
    wValor(tcDe2, "#1", "ValorIR", 1, 15, 1, v.ValorIr, "Valor do IR");
    Gerador.wGrupo("/ValoresRetencoes");
    Gerador.wCampo(tcStr, "#1", "Observacoes", 1, 1000, 1, n.OutrasInformacoes);
    // This adds two sibling groups, Tomador and Endereco, and closes both, so the Rps group is
    // again the innermost open one when the next line closes it.
    GerarTomador();
    Gerador.wGrupo("/Rps");
    return true;
  }

  // The sum of the line totals of the document last written.
  Decimal ValorTotalDosServicos;

 private:
  // Always five lines, the missing ones empty. A quantity with decimals is written as it
  // is: the service would otherwise bill a line of 2.5 hours as none.
  void GerarLinhas() {
    const auto& itens = NFSe->Servico.ItemServico;
    // The total is a public member that outlives the call, so it restarts here; without this a
    // second GerarXml on the same writer would add its lines to the earlier sum.
    ValorTotalDosServicos = Decimal();
    for (int i = 0; i < kLinhasCTA; ++i) {
      // This guards every access to itens[i] below. With two items, passes 0 and 1 read the note,
      // while passes 2 to 4 use zero amounts and touch no element.
      const bool tem = static_cast<std::size_t>(i) < itens.Count();
      const Decimal quantidade = tem ? itens[i].Quantidade : Decimal();
      const Decimal unitario = tem ? itens[i].ValorUnitario : Decimal();
      // Each line is brought to two decimals before it is added, so the total is the sum of the
      // amounts printed, not a rounding of the exact sum. Lines of 2.5 at 80.00 and 1 at 50.00
      // give 200.00 and 50.00, and a total of 250.00; the three missing lines add zero.
      const Decimal total = quantidade.times(unitario, 2);
      ValorTotalDosServicos += total;
      // The group names count from 1 while the items count from 0: itens[0] goes into Servico1 and
      // itens[4] into Servico5.
      const std::string grupo = "Servico" + std::to_string(i + 1);
      Gerador.wGrupo(grupo);
      Gerador.wCampo(tcStr, "#1", "QuantidadeDoItem", 1, 10, 1, DecimalCurto(quantidade));
      Gerador.wCampo(tcStr, "#1", "DescritivoDoItem", 1, 60, 1, tem ? itens[i].Descricao : std::string());
      wValor(tcDe2, "#1", "ValorUnitarioDoItem", 1, 15, 1, unitario);
      wValor(tcDe2, "#1", "ValorTotalDoItem", 1, 15, 1, total);
      Gerador.wGrupo("/" + grupo);
    }
    // Items past the fifth enter neither the lines nor the total. The excess is reported as an
    // alert and GerarXml still returns true, so a caller has to look at the alerts to learn of it:
    // with seven items, the last two are left out.
    if (itens.Count() > kLinhasCTA)
      Gerador.wAlerta("#1", "Servico", "", "Número de ocorrências maior que o máximo permitido - Máximo 5");
  }

  // A company is coded the same whether it is in the municipality, outside it or abroad, so the
  // three cases share one code; where the customer is located shows just in the address group.
  static std::string TipoTomador(TTipoPessoa t) {
    switch (t) {
      case tpPJdoMunicipio:
      case tpPJforaMunicipio:
      case tpPJforaPais: return "1";
      case tpPF: return "2";
      default: return "";
    }
  }

  // The address is a group beside Tomador, not inside it, and it also takes the telephone and
  // e-mail, which the note keeps under Contato. The municipality, postal code and telephone pass
  // through Digitos, so punctuation typed by the user does not count against their sizes.
  void GerarTomador() {
    const auto& t = NFSe->Tomador;
    const auto& e = t.Endereco;
    Gerador.wGrupo("Tomador");
    Gerador.wCampo(tcStr, "#1", "Tipo", 1, 1, 1, TipoTomador(t.IdentificacaoTomador.Tipo));
    Gerador.wCampo(tcStr, "#1", "CpfCnpj", 1, 14, 1, t.IdentificacaoTomador.CpfCnpj);
    Gerador.wCampo(tcStr, "#1", "InscricaoMunicipal", 1, 15, 1, t.IdentificacaoTomador.InscricaoMunicipal,
                   "Inscrição Municipal");
    Gerador.wCampo(tcStr, "#1", "InscricaoEstadual", 1, 20, 1, t.IdentificacaoTomador.InscricaoEstadual,
                   "Inscrição Estadual");
    // The occurrence argument is 0 here and 1 in the other fields of these two groups: the name is
    // the one field that may be left out when it is missing.
    Gerador.wCampo(tcStr, "#1", "RazaoSocial", 1, 115, 0, t.RazaoSocial, "Razão Social ou Nome");
    Gerador.wGrupo("/Tomador");
    Gerador.wGrupo("Endereco");
    Gerador.wCampo(tcStr, "#1", "TipoLogradouro", 1, 50, 1, e.TipoLogradouro, "Logradouro");
    Gerador.wCampo(tcStr, "#1", "Logradouro", 1, 125, 1, e.Endereco, "Logradouro");
    Gerador.wCampo(tcStr, "#1", "Numero", 1, 10, 1, e.Numero, "Número");
    Gerador.wCampo(tcStr, "#1", "Complemento", 1, 60, 1, e.Complemento, "Complemento (Endereço)");
    Gerador.wCampo(tcStr, "#1", "Bairro", 1, 60, 1, e.Bairro, "Bairro");
    Gerador.wCampo(tcStr, "#1", "CodigoMunicipio", 7, 7, 1, Digitos(e.CodigoMunicipio), "Código do Município");
    Gerador.wCampo(tcStr, "#1", "Uf", 2, 2, 1, e.UF, "Sigla da UF");
    Gerador.wCampo(tcInt, "#1", "CodigoPais", 4, 4, 1, e.CodigoPais, "Código do País");
    Gerador.wCampo(tcStr, "#1", "Cep", 8, 8, 1, Digitos(e.CEP), "CEP");
    Gerador.wCampo(tcStr, "#1", "TelefoneContatoTomador", 1, 11, 1, Digitos(t.Contato.Telefone), "Telefone");
    Gerador.wCampo(tcStr, "#1", "EmailTomador", 1, 80, 1, t.Contato.Email, "Endereço de Email");
    Gerador.wGrupo("/Endereco");
  }
};

// The service returns the note data, which the provider stores as it comes: a note text
// fills only its link.
class TNFSeR_CTA200 : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  // The blank check comes before the text is normalised, and the kind of document is decided
  // before the link is read. Blank text and a document without a root both end in an exception, so
  // a return of true means that the text was parsed.
  bool LerXml() override {
    Configuracao();
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    // The kind is settled by a case-sensitive search for NOTA in the whole normalised text, not by
    // the name of the root. Text without it is taken as an RPS, and then no link is read.
    tpXML = Arquivo.find("NOTA") != std::string::npos ? txmlNFSe : txmlRPS;
    const auto doc = DocumentoNormatizado();
    if (!doc || !doc->Raiz()) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    if (tpXML == txmlNFSe) LerCampoLink();
    return true;
  }
};

// The time text of a security key, and the key of the last request of each company: two
// requests of one company never carry the same time, so never the same key (a key seen
// once cannot be sent again as a new request). A request in the second already used
// takes the next one.
std::string MomentoDaChave(const std::string& empresa, const rtl::DateTime& agora) {
  // Both statics belong to the process, not to a provider, so providers working for the same
  // company on different threads draw from one sequence. The lock covers reading and updating the
  // entry together; split, two threads could take the same second.
  static std::mutex m;
  static std::map<std::string, std::int64_t> ultimos;  // in seconds since the serial epoch
  std::lock_guard<std::mutex> g(m);
  // Whole seconds are counted and any fraction is dropped, because the key's time text has no
  // finer unit.
  std::int64_t s = agora.date.serial() * 86400 + agora.time.hour * 3600 + agora.time.minute * 60 + agora.time.second;
  auto& ultimo = ultimos[empresa];
  // A company seen for the first time has 0 here, far below any current time, so it gets the
  // clock's own second. Three requests at 10:00:00 get 10:00:00, 10:00:01 and 10:00:02, and a
  // fourth at 10:00:01 gets 10:00:03. A clock set back also keeps counting forward from the last
  // value.
  if (s <= ultimo) s = ultimo + 1;
  ultimo = s;
  // The date and time are rebuilt from the count, not from agora, since s may have moved on. A
  // remainder of 36061 seconds gives 10:01:01, and a second request at 23:59:59 becomes 00:00:00
  // of the next day.
  const rtl::DateTime t{rtl::Date::fromSerial(s / 86400),
                        {static_cast<int>(s % 86400 / 3600), static_cast<int>(s % 3600 / 60), static_cast<int>(s % 60), 0}};
  // In these masks nn stands for the minutes, as mm already means the month.
  return rtl::FormatDateTime("yyyy-mm-dd", t) + "T" + rtl::FormatDateTime("hh:nn:ss", t);
}

// Both operations ignore the header argument, keep the message in msgOrig_ and post it through
// Executar; they differ in the element name they hand over.
class TRUDaNFSeXWebserviceCTA200 : public TRUDaNFSeXWebserviceMulti2 {
 public:
  using TRUDaNFSeXWebserviceMulti2::TRUDaNFSeXWebserviceMulti2;
  std::string Recepcionar(const std::string&, const std::string& msg) override {
    msgOrig_ = msg;
    return Executar("", msg, {"Informacoes"}, {});
  }
  std::string Cancelar(const std::string&, const std::string& msg) override {
    msgOrig_ = msg;
    return Executar("", msg, {"GerarNfseResposta"}, {});
  }
  // A reply in markup is cleaned of its declaration, prefixes and line breaks (its
  // entities repaired, never decoded: an escaped "<" in a text stays text); any other
  // reply is a message of its own, one error holding its text.
  std::string TratarXmlRetornado(const std::string& xml) override {
    // A closing tag is the test for markup. The wrapper is shaped for LerMensagensRetorno: its
    // root has no child "a" or "Rps", so the root itself is the list and its "mensagem" child
    // gives one error with the reply's text.
    if (xml.find("</") == std::string::npos)
      return "<a><mensagem><codigo></codigo><Mensagem>" + EscaparTags(rtl::Trim(xml)) +
             "</Mensagem><Correcao></Correcao></mensagem></a>";
    return LimparQuebras(TirarPrefixosNs(TirarDeclaracaoXml(RepararEntidades(xml))));
  }
};

// Each operation has a pair of methods here: GerarMsgDadosEmitir and TratarRetornoEmitir for the
// lot, PrepararCancelaNFSe and TratarRetornoCancelaNFSe for the cancellation. The first of each
// pair builds the message around a time and the key made from it; the second sets Sucesso from the
// answer.
class TRUDaNFSeProviderCTA200 : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  // The base settings are loaded first, since the assignments below replace some of them; in the
  // other order the base could undo these.
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meLoteAssincrono;
    g.DetalharServico = true;
    g.ConsultaLote = false;
    g.ConsultaNFSe = false;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerChaveAcesso = true;
    g.ServicosDisponibilizados.EnviarLoteAssincrono = g.ServicosDisponibilizados.CancelarNfse = true;
    auto& w = ConfigWebServices();
    w.VersaoDados = w.VersaoAtrib = "2.00";
    w.AtribVerLote = "versao";
    SetXmlNameSpace("");
    ConfigSchemas().Validar = false;
  }

  // Several types share a code: the exempt and immune ones, inside or outside the municipality,
  // all give "2", and the two suspended ones give "3". The way back through StrToTipoTributacaoRPS
  // therefore cannot restore the original type in every case.
  std::string TipoTributacaoRPSToStr(TTipoTributacaoRPS t) override {
    switch (t) {
      case ttTribnoMun: return "0";
      case ttTribforaMun: return "1";
      case ttTribnoMunIsento:
      case ttTribforaMunIsento:
      case ttTribnoMunImune:
      case ttTribforaMunImune: return "2";
      case ttTribnoMunSuspensa:
      case ttTribforaMunSuspensa: return "3";
      case ttSimplesNacional: return "4";
      case ttRetidonoMun: return "5";
      default: return "";
    }
  }
  // Each code gives one representative of its group: ttTribnoMunIsento is written as "2", and "2"
  // is read back as ttTribforaMunImune. An unknown code returns ttTribnoMun, the same value as
  // "0", so the caller must check ok to tell them apart.
  TTipoTributacaoRPS StrToTipoTributacaoRPS(bool& ok, const std::string& s) override {
    static const std::map<std::string, TTipoTributacaoRPS> k = {
        {"0", ttTribnoMun},         {"1", ttTribforaMun},     {"2", ttTribforaMunImune},
        {"3", ttTribforaMunSuspensa}, {"4", ttSimplesNacional}, {"5", ttRetidonoMun}};
    const auto i = k.find(rtl::Trim(s));
    ok = i != k.end();
    return ok ? i->second : ttTribnoMun;
  }

 protected:
  // The writer receives this provider, not the note, which is why GerarXml can call the
  // conversions above through provider_.
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_CTA200>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_CTA200>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceCTA200>(Owner(), metodo, GetWebServiceURL(metodo), "POST");
  }

  // The content is taken out and put under a fresh Rps tag, so attributes of the original tag do
  // not reach the lot.
  std::string AjustarTagRps(const std::string& xml) override {
    return "<Rps>" + SepararConteudoTag(xml, "Rps", false, true, true) + "</Rps>";
  }
  // The result starts with a blank because such an attribute is glued straight after another one,
  // as GerarMsgDadosEmitir does with p.IdAttr. An Identificador of Id and lot 15 give a blank and
  // then Id="15"; without an Identificador there is no attribute.
  std::string GerarIdLote(const std::string& numero) override {
    const std::string& id = ConfigGeral().Identificador;
    return id.empty() ? "" : " " + id + "=\"" + numero + "\"";
  }

  // The lot needs at least one note, as the first is read without a check. Its state registration,
  // Simples Nacional option and incentive flag speak for the whole lot, so notes that differ in
  // these do not belong together. CNPJ and municipal registration come from the configured issuer
  // instead.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    const auto& primeira = Owner().NotasFiscais().Items(0).NFSe;
    // The time is taken once and used in both the key and DataEmissao. A second call to Momento
    // would return a later second, and the key would no longer match the date sent with it.
    const std::string momento = Momento();
    r.ArquivoEnvio = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><RpsNfse versao=\"" +
                     ConfigWebServices().VersaoAtrib + "\"" + p.IdAttr + "><ChaveSeguranca>" +
                     ChaveSeguranca(momento, fiscal::dgstSHA256) + "</ChaveSeguranca><Producao>" + Producao() +
                     "</Producao><Prestador><DataEmissao>" + momento + "</DataEmissao><Cnpj>" + EscaparTags(e.CNPJ) +
                     "</Cnpj><InscricaoEstadual>" +
                     EscaparTags(primeira.Prestador.IdentificacaoPrestador.InscricaoEstadual) +
                     "</InscricaoEstadual><InscricaoMunicipal>" + EscaparTags(e.InscMun) +
                     "</InscricaoMunicipal><OptanteSimplesNacional>" + SimNaoToStr(primeira.OptanteSimplesNacional) +
                     "</OptanteSimplesNacional><IncentivoFiscal>" + SimNaoToStr(primeira.IncentivadorCultural) +
                     "</IncentivoFiscal></Prestador><ListaRps>" + p.Xml + "</ListaRps></RpsNfse>";
  }

  // The checks come before Momento, so a refused request does not use up a second of the company's
  // sequence. The note number is escaped once and serves as both the Id attribute and the Numero
  // element.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    const std::string momento = Momento();
    const std::string numero = EscaparTags(i.NumeroNFSe);
    r.ArquivoEnvio = "<CancelaNfse " + ConfigWebServices().AtribVerLote + "=\"" + ConfigWebServices().VersaoDados +
                     "\" Id=\"" + numero + "\"><ChaveSeguranca>" + ChaveSeguranca(momento, fiscal::dgstSHA1) +
                     "</ChaveSeguranca><Producao>" + Producao() + "</Producao><Prestador><DataEmissao>" + momento +
                     "</DataEmissao><Cnpj>" + EscaparTags(e.CNPJ) + "</Cnpj></Prestador><Nfse><IdentificacaoNfse><Numero>" +
                     numero + "</Numero><Justificativa>" + EscaparTags(i.MotCancelamento) +
                     "</Justificativa></IdentificacaoNfse></Nfse></CancelaNfse>";
  }

  // Sucesso starts false and turns true on the last line alone, so every early return leaves a
  // failure. The RPS is read even when there are errors: a rejected lot still reports its number
  // and state in a summary, and only then does the error count end the method.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    r.Sucesso = false;
    if (rtl::Trim(r.ArquivoRetorno).empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    const fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const auto* raiz = doc.Raiz();
    LerMensagensRetorno(raiz, r);
    const auto* rps = xml::Filho(raiz, "Rps");
    if (rps) {
      r.NumeroRps = xml::Texto(rps, "NumeroRPS");
      r.DescSituacao = xml::Texto(rps, "EstadoDoRPS");
      auto& s = r.Resumos.New();
      s.NumeroRps = r.NumeroRps;
      s.DescSituacao = r.DescSituacao;
    }
    if (r.Erros.Count() > 0) return;
    // Neither a message nor the RPS received: not the answer of a lot.
    if (!rps || r.NumeroRps.empty()) return Erro(r, "X202", "Lista de RPS não encontrada! (Rps)");
    r.Sucesso = true;
  }

  // Two shapes of answer are accepted: the note's values directly under the root, or one or more
  // "nfse" elements. Messages are checked before either, so an answer with errors changes no note.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    r.Sucesso = false;
    if (rtl::Trim(r.ArquivoRetorno).empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    const fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const auto* raiz = doc.Raiz();
    LerMensagensRetorno(raiz, r);
    if (r.Erros.Count() > 0) return;
    if (!xml::Filho(raiz, "nfse")) {
      LerNota(raiz, r, r.Resumos.New());
      // Either value is enough: an answer with a situation but no number still counts as a
      // cancellation's answer.
      if (r.NumeroNota.empty() && r.Situacao.empty())
        return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      r.Sucesso = true;
      return;
    }
    // The sibling list also holds text nodes and other elements, which the type and name tests
    // skip. With several "nfse" items each gets its own summary, while the single fields of r end
    // up with the values of the last.
    for (const xmlNode* item = raiz->children; item; item = item->next) {
      if (item->type != XML_ELEMENT_NODE || fiscal::NomeLocal(item) != "nfse") continue;
      const std::string rps = xml::Texto(xml::Filho(item, "rps"), "nro_recibo_provisorio");
      TNFSeWebserviceResponse lido;
      LerNota(xml::Filho(item, "nf"), lido, r.Resumos.New());
      r.NumeroNota = lido.NumeroNota;
      r.SerieNota = lido.SerieNota;
      r.Data = lido.Data;
      r.Link = lido.Link;
      r.Protocolo = lido.Protocolo;
      r.Situacao = lido.Situacao;
      r.DescSituacao = lido.DescSituacao;
      auto& notas = Owner().NotasFiscais();
      // The RPS number has priority, and the note number is used when the item brings none. The
      // note saved below is the one CarregarXmlNfse returns, not alvo, so the code after it does
      // not depend on this search finding a match.
      TNotaFiscal* alvo = !rps.empty() ? notas.FindByRps(rps) : notas.FindByNFSe(lido.NumeroNota);
      auto* n = CarregarXmlNfse(alvo, fiscal::XmlDe(item));
      SalvarXmlNfse(*n);
    }
    r.Sucesso = true;
  }

 private:
  // Each call uses up a second of the issuer's sequence, so a request must call it once and keep
  // the result. The CNPJ is the map key, so different issuers do not delay each other.
  std::string Momento() {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    return MomentoDaChave(e.CNPJ, Owner().Relogio());
  }

  // "1" in the test environment, "2" in production, as the service's manual codes it.
  std::string Producao() { return Owner().Configuracoes().WebServices().AmbienteCodigo() == 2 ? "1" : "2"; }

  // The security key of a request at `momento`: of the lot, the Base64 of the SHA-256
  // digest written in lower-case hexadecimal; of the cancellation, the Base64 of the
  // SHA-1 digest itself. The digested text goes in the 8-bit code page the service
  // reads. The key is a credential: masked in every file saved.
  std::string ChaveSeguranca(const std::string& momento, fiscal::TSSLDgst digest) {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    // The three parts are joined without separators and in this order; changing either gives
    // another digest.
    const std::string texto = Utf8ParaWindows1252(e.CNPJ + e.WSChaveAcesso + momento);
    // The hexadecimal must be lower-cased before the Base64, which encodes the letters themselves.
    // The lot's 64 hexadecimal characters become 88 in Base64, while the cancellation's 20 raw
    // bytes become 28.
    const std::string chave =
        digest == fiscal::dgstSHA256
            ? fiscal::Base64Encode(rtl::LowerCase(Owner().SSL().CalcHash(texto, digest, fiscal::outHexa)))
            : Owner().SSL().CalcHash(texto, digest, fiscal::outBase64);
    // The key is registered as a secret before it is returned, so it is already known as one when
    // the caller puts it into ArquivoEnvio.
    Owner().AcrescentarSegredo(chave);
    return chave;
  }

  // The list is the root's "a", else its "Rps", else the root; its items the "mensagem"
  // elements, else the "ListadeErros"; each with a text is one error.
  static void LerMensagensRetorno(const xmlNode* raiz, TNFSeWebserviceResponse& r) {
    // Only direct children of the chosen list are examined. For a lot answered with an "Rps" that
    // holds "ListadeErros", the list is that "Rps", which TratarRetornoEmitir then also reads for
    // the number and state.
    const xmlNode* lista = xml::Filho(raiz, "a");
    if (!lista) lista = xml::Filho(raiz, "Rps");
    if (!lista) lista = raiz;
    // One "mensagem" in the list decides for the whole list: any "ListadeErros" beside it is then
    // not read.
    const char* nome = xml::Filho(lista, "mensagem") ? "mensagem" : "ListadeErros";
    for (const xmlNode* c = lista->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != nome) continue;
      const std::string texto = rtl::Trim(fiscal::TextoDe(c));
      if (!texto.empty()) r.Erro("", texto);
    }
  }

  // The values of one note ("nf" or the root of an answer without notes) into the
  // response and a summary of it.
  static void LerNota(const xmlNode* no, TNFSeWebserviceResponse& r, TNFSeResumoCollectionItem& s) {
    r.NumeroNota = xml::Texto(no, "numero_nfse");
    r.SerieNota = xml::Texto(no, "serie_nfse");
    // The service sends day and time as separate texts, with the day first; they are joined into
    // one value here.
    r.Data = xml::DataDiaMesAno(xml::Texto(no, "data_nfse"), xml::Texto(no, "hora_nfse"));
    r.Link = xml::Texto(no, "link_nfse");
    // A link escaped twice by the service still holds one level of escaping after parsing, and the
    // address would not open as it stands. This runs before the copies below, so the summary gets
    // the same corrected link.
    TrocarTodas(r.Link, "&amp;", "&");
    r.Protocolo = xml::Texto(no, "cod_verificador_autenticidade");
    r.Situacao = xml::Texto(no, "situacao_codigo_nfse");
    r.DescSituacao = xml::Texto(no, "situacao_descricao_nfse");
    s.NumeroNota = r.NumeroNota;
    s.SerieNota = r.SerieNota;
    s.Data = r.Data;
    s.Link = r.Link;
    s.Protocolo = r.Protocolo;
    s.Situacao = r.Situacao;
    s.DescSituacao = r.DescSituacao;
  }
};

}  // namespace

// The classes above are local to this source, so this registration is how the rest of the program
// reaches them. It offers layout ve200 alone.
NFSE_PROVEDOR(CTA) { return RegistrarProvider<TRUDaNFSeProviderCTA200>(proCTA, {ve200}); }

}  // namespace nfse
