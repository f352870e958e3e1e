// ISSNet: the first layout (1.00, schemas of its own under the ISSNet root, the types
// under "tc:", one SOAP parameter "xml" carrying the whole message escaped, no Id
// attributes) and version 2.04 (ABRASF actions, header and message in the body as they
// are, the NFS-e link query).
#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

namespace nfse {
namespace {

// Registers two providers under one identifier, told apart by layout version, each a set of
// overrides on the ABRASF base classes. In both, Configuracao settles namespaces, schemas and
// signing flags, which the message builders and signing steps read later, so it has to run before
// them. The provider creates the XML generator, the reader and the service client; the client's
// operation methods only name an operation and its answer, and Chamar builds the body and sends it
// through Executar. The first layout also replaces the signing and the cancellation message, while
// version 2.04 carries the link query from input checks to the reading of its answer.
constexpr const char* kRaizISSNet = "http://www.issnetonline.com.br";

// Builds the namespace names used by the messages. Namespaces are compared as plain text, so even
// a change of letter case here would make them differ from those in the schemas.
std::string Vsd(const std::string& arquivo) { return std::string(kRaizISSNet) + "/webserviceabrasf/vsd/" + arquivo; }

// ---- first layout -------------------------------------------------------------------------

// The issuer always in a CpfCnpj group, the service's municipality and the taker's city
// and state in ISSNet's own elements.
class TNFSeW_ISSNet : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    // The base's settings go in first and are then replaced where this layout differs.
    TNFSeW_ABRASFv1::Configuracao();
    const auto& p = provider_.ConfigGeral().Params;
    // Two provider parameters change the output by their mere presence. NaoFormatarItemServico
    // leaves the service item unformatted; without it the item loses its punctuation and leading
    // zero.
    FormatoItemListaServico = p.TemParametro("NaoFormatarItemServico") ? filsNaoSeAplica : filsSemFormatacaoSemZeroEsquerda;
    // The parameter is a negative, hence the inversion: with NaoDividir100 present DivAliq100 is
    // false, without it true.
    DivAliq100 = !p.TemParametro("NaoDividir100");
    NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorIss =
        NrOcorrAliquota = 1;
    // Has to agree with PrefixoTS in the provider's Configuracao, since both name the prefix of
    // the same complex types.
    PrefixoPadrao = "tc";
  }

 protected:
  void GerarPrestador() override {
    const auto& p = NFSe->Prestador.IdentificacaoPrestador;
    // A name starting with a slash closes the group, so the two wGrupo calls must stay paired
    // around the fields.
    Gerador.wGrupo("Prestador");
    GerarCPFCNPJ(p.CpfCnpj);
    Gerador.wCampo(fiscal::tcStr, "#35", "InscricaoMunicipal", 1, 15, 0, p.InscricaoMunicipal);
    Gerador.wGrupo("/Prestador");
  }
  void GerarServicoCodigoMunicipio() override {
    // Only the digits are written, so punctuation in the stored code does not reach the
    // seven-character field.
    Gerador.wCampo(fiscal::tcStr, "#33", "MunicipioPrestacaoServico", 1, 7, 1, Digitos(NFSe->Servico.CodigoMunicipio));
  }
  void GerarCodigoMunicipioUF() override {
    const auto& e = NFSe->Tomador.Endereco;
    Gerador.wCampo(fiscal::tcStr, "#43", "Cidade", 7, 7, 0, Digitos(e.CodigoMunicipio));
    Gerador.wCampo(fiscal::tcStr, "#44", "Estado", 2, 2, 0, e.UF);
  }
};

// Reader for the first layout, which makes the names independent of the prefixes the service
// chose.
class TNFSeR_ISSNet : public TNFSeR_ABRASFv1 {
 public:
  using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
  std::string NormatizarXml(const std::string& xml) override {
    // Works from the inside out: the base normalises the text, then the namespace prefixes go,
    // then the line breaks.
    return LimparQuebras(TirarPrefixosNs(TNFSeR_ABRASFv1::NormatizarXml(xml)));
  }
};

// Each operation an element of the service's namespace whose one child "xml" holds the
// declaration and the message, escaped; the answer, escaped too, below "...Result".
class TRUDaNFSeXWebserviceISSNet : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  // The header parameter is left unnamed in these methods because this service takes the message
  // alone.
  std::string Recepcionar(const std::string&, const std::string& m) override {
    return Chamar("RecepcionarLoteRps", "EnviarLoteRpsResposta", m);
  }
  std::string ConsultarSituacao(const std::string&, const std::string& m) override {
    // The operation names differ in spelling from the answer names, here Consulta against
    // Consultar and RPS against Rps. Chamar derives the element, the SOAP action and the result
    // name from the first string, so it must keep the service's exact spelling.
    return Chamar("ConsultaSituacaoLoteRPS", "ConsultarSituacaoLoteRpsResposta", m);
  }
  std::string ConsultarLote(const std::string&, const std::string& m) override {
    return Chamar("ConsultarLoteRps", "ConsultarLoteRpsResposta", m);
  }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& m) override {
    return Chamar("ConsultarNFSePorRPS", "ConsultarNfseRpsResposta", m);
  }
  std::string ConsultarNFSe(const std::string&, const std::string& m) override {
    return Chamar("ConsultarNfse", "ConsultarNfseResposta", m);
  }
  std::string Cancelar(const std::string&, const std::string& m) override {
    return Chamar("CancelarNfse", "CancelarNfseResposta", m);
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    const std::string r = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    // The order matters. The inner document is escaped text until the entities are decoded, so its
    // declaration, spacing and prefixes can only be removed after that step.
    return LimparQuebras(TirarPrefixosNs(TirarEspacosEntreTags(TirarDeclaracaoXml(DecodificarEntidades(r), true))));
  }

 private:
  // Single route for the six operations above. For CancelarNfse the body element is
  // nfd:CancelarNfse, the action ends in /CancelarNfse, and the answer is looked for by the names
  // CancelarNfseResult and CancelarNfseResposta.
  std::string Chamar(const std::string& operacao, const std::string& resposta, const std::string& msg) {
    // Keeps the message as it was before the declaration is added and the text escaped.
    msgOrig_ = msg;
    const std::string raiz = std::string(kRaizISSNet) + "/webservice/nfd";
    // Declaration and message are escaped together, so the service receives a string inside the
    // xml element and not child elements. Unescaped, a declaration in the middle of the envelope
    // would make it malformed.
    const std::string corpo = "<nfd:" + operacao + "><xml>" +
                              Escapar("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + msg) + "</xml></nfd:" + operacao + ">";
    return Executar(raiz + "/" + operacao, corpo, {operacao + "Result", resposta}, {"xmlns:nfd=\"" + raiz + "\""});
  }
};

// Provider for version 1.00. With no Id attributes to point at, it replaces the signing steps of
// emission and cancellation, and it writes the cancellation request itself.
class TRUDaNFSeProviderISSNet : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    // An empty identifier name goes with the signing overrides below, which clear InfElemento for
    // the same reason; restoring one without the other would break their agreement.
    ConfigGeral().Identificador.clear();
    auto& m = ConfigMsgDados();
    // Each message has its own namespace, while the shared types come from tipos_complexos.xsd
    // under the tc prefix.
    m.PrefixoTS = "tc";
    m.XmlRps.xmlns = Vsd("tipos_complexos.xsd");
    m.LoteRps.xmlns = Vsd("servico_enviar_lote_rps_envio.xsd");
    m.ConsultarSituacao.xmlns = Vsd("servico_consultar_situacao_lote_rps_envio.xsd");
    m.ConsultarLote.xmlns = Vsd("servico_consultar_lote_rps_envio.xsd");
    m.ConsultarNFSeRps.xmlns = Vsd("servico_consultar_nfse_rps_envio.xsd");
    m.ConsultarNFSe.xmlns = Vsd("servico_consultar_nfse_envio.xsd");
    m.CancelarNFSe.xmlns = Vsd("servico_cancelar_nfse_envio.xsd");
    // The batch and the cancellation are marked for signing here; the flag for the single Rps is
    // not touched.
    ConfigAssinar().LoteRps = ConfigAssinar().CancelarNFSe = true;
    // Comes before the assignments below, so the file names given there for each message are the
    // ones that stand.
    SetSchema("***");
    auto& s = ConfigSchemas();
    s.Recepcionar = "servico_enviar_lote_rps_envio.xsd";
    s.ConsultarSituacao = "servico_consultar_situacao_lote_rps_envio.xsd";
    s.ConsultarLote = "servico_consultar_lote_rps_envio.xsd";
    s.ConsultarNFSeRps = "servico_consultar_nfse_rps_envio.xsd";
    s.ConsultarNFSe = "servico_consultar_nfse_envio.xsd";
    s.CancelarNFSe = "servico_cancelar_nfse_envio.xsd";
    // Begins with a space because it is joined directly to the element name in
    // GerarMsgDadosCancelaNFSe. The namespace of p1 has to stay equal to CancelarNFSe.xmlns above.
    nameSpaceCanc_ = " xmlns:ts=\"" + Vsd("tipos_simples.xsd") + "\" xmlns:tc=\"" + Vsd("tipos_complexos.xsd") +
                     "\" xmlns:p1=\"" + Vsd("servico_cancelar_nfse_envio.xsd") + "\"";
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSNet>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override {
    auto r = std::make_unique<TNFSeR_ISSNet>(*this);
    // The reader follows the provider's setting on keeping the record, so it must be copied before
    // the reader is handed over.
    r->ManterRegistro = manterRegistro_;
    return r;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceISSNet>(Owner(), metodo, GetWebServiceURL(metodo));
  }
  // The issuer of every message but the cancellation: a CpfCnpj group holding the Cpf or
  // the Cnpj its digits make, then the municipal registration.
  std::string Cnpj(const TNFSeParamsResponse& p) override {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    // The prefix is joined to the names with nothing between, so Prefixo2 must already include its
    // colon when it is not empty.
    const std::string T = p.Prefixo2;
    return "<" + T + "CpfCnpj>" + GetCpfCnpj(e.CNPJ, T) + "</" + T + "CpfCnpj>" + GetInscMunic(e.InscMun, T);
  }
  // The request: Pedido, without declarations of its own, inside p1:CancelarNfseEnvio,
  // which declares the three namespaces; the request is signed whole, the signature
  // last in Pedido.
  void GerarMsgDadosCancelaNFSe(TNFSeCancelaNFSeResponse& r, const TNFSeParamsResponse& p) override {
    const auto& i = r.InfCancelamento;
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    const std::string T = p.Prefixo2;
    // Writes one prefixed element and inserts the value as given, so free text has to be escaped
    // by the caller, as is done below for the number and the cancellation code.
    auto el = [&](const std::string& nome, const std::string& valor) {
      return "<" + T + nome + ">" + valor + "</" + T + nome + ">";
    };
    // Pedido carries no prefix, while its contents take Prefixo2. Motivo is inserted as it stands
    // and must therefore arrive as finished XML. The municipality is the configured CodIBGE, not a
    // value from the cancellation data.
    r.ArquivoEnvio = "<p1:CancelarNfseEnvio" + nameSpaceCanc_ + "><Pedido><" + T + "InfPedidoCancelamento" + p.IdAttr +
                     "><" + T + "IdentificacaoNfse>" + el("Numero", EscaparTags(i.NumeroNFSe)) +
                     el("Cnpj", Digitos(e.CNPJ)) + GetInscMunic(e.InscMun, T) + el("CodigoMunicipio", ConfigGeral().CodIBGE) +
                     "</" + T + "IdentificacaoNfse>" + el("CodigoCancelamento", EscaparTags(i.CodCancelamento)) + p.Motivo +
                     "</" + T + "InfPedidoCancelamento></Pedido></p1:CancelarNfseEnvio>";
  }
  // Without Id attributes a signature covers its whole document.
  void AssinarEmitir(TNFSeEmiteResponse& r) override {
    // Works on a copy, so clearing InfElemento affects this signature only and leaves the shared
    // configuration as it was for later messages.
    TDocElement todo = ConfigMsgDados().LoteRps;
    todo.InfElemento.clear();
    Assinar(r, ConfigAssinar().LoteRps, todo);
  }
  void AssinarCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    TDocElement pedido = ConfigMsgDados().CancelarNFSe;
    // The signed document is narrowed to Pedido, the inner element, and not p1:CancelarNfseEnvio
    // around it. The name must match the element written by GerarMsgDadosCancelaNFSe.
    pedido.DocElemento = "Pedido";
    pedido.InfElemento.clear();
    Assinar(r, ConfigAssinar().CancelarNFSe, pedido);
  }
  // The cancellation is not validated: its schema names the reason otherwise.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    if (metodo != tmCancelarNFSe) TRUDaNFSeProviderABRASFv1::ValidarSchema(r, metodo);
  }

 private:
  // Filled by Configuracao and read when a cancellation is built; without that earlier call the p1
  // prefix in the request would be undeclared.
  std::string nameSpaceCanc_;
};

// ---- version 2.04 -------------------------------------------------------------------------

class TNFSeW_ISSNet204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrCodigoNBS = NrOcorrInformacoesComplemetares = 0;
    // The two groups are opposites: the _1 variants of description and municipality are set to -1
    // and the _2 variants to 1, so each pair has to be changed together.
    NrOcorrDiscriminacao_1 = NrOcorrCodigoMunic_1 = -1;
    NrOcorrDiscriminacao_2 = NrOcorrCodigoMunic_2 = 1;
    // The service country starts at -1 and is raised to 1 by GerarInfDeclaracaoPrestacaoServico
    // when the taker is abroad.
    NrOcorrCodigoPaisServico = NrOcorrCodigoPaisTomador = -1;
    TagTomador = "TomadorServico";
  }
  bool GerarXml() override {
    // The base's GerarXml runs Configuracao first: the taker's country and the issuer's
    // tax values are decided after it.
    estrangeiro_ = NFSe->Tomador.Endereco.CodigoMunicipio == "9999999" || NFSe->Tomador.Endereco.UF == "EX";
    // Either condition is enough: the Simples Nacional option or the individual micro-entrepreneur
    // regime. Both flags are worked out anew on each call, so a generator used again carries
    // nothing over from the previous document.
    simples_ = NFSe->OptanteSimplesNacional == snSim || NFSe->RegimeEspecialTributacao == retMicroempresarioIndividual;
    return TNFSeW_ABRASFv2::GerarXml();
  }

 protected:
  // These counts are changed here and not in GerarXml because Configuracao, run by the base in
  // between, would put the defaults back. When a flag is false the configured values remain.
  void GerarInfDeclaracaoPrestacaoServico() override {
    if (estrangeiro_) NrOcorrCodigoPaisServico = 1;
    if (simples_) NrOcorrValorIss = NrOcorrAliquota = 1;
    TNFSeW_ABRASFv2::GerarInfDeclaracaoPrestacaoServico();
  }

 private:
  bool estrangeiro_ = false, simples_ = false;
};

// Reader for version 2.04. Prefixes are removed here because TratarXmlRetornado of this layout's
// client leaves them in place.
class TNFSeR_ISSNet204 : public TNFSeR_ABRASFv2 {
 public:
  using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
  std::string NormatizarXml(const std::string& xml) override {
    return LimparQuebras(TirarPrefixosNs(TNFSeR_ABRASFv2::NormatizarXml(xml)));
  }
};

// Body form 1 as it is: the operation element of the ABRASF actions with the header and
// the message unescaped; the answer below the operation's "...Result" (escaped or not) or
// directly in the body.
class TRUDaNFSeXWebserviceISSNet204 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string Recepcionar(const std::string& c, const std::string& m) override {
    return Chamar("RecepcionarLoteRps", "EnviarLoteRpsResposta", c, m);
  }
  std::string RecepcionarSincrono(const std::string& c, const std::string& m) override {
    return Chamar("RecepcionarLoteRpsSincrono", "EnviarLoteRpsSincronoResposta", c, m);
  }
  std::string GerarNFSe(const std::string& c, const std::string& m) override {
    return Chamar("GerarNfse", "GerarNfseResposta", c, m);
  }
  std::string ConsultarLote(const std::string& c, const std::string& m) override {
    return Chamar("ConsultarLoteRps", "ConsultarLoteRpsResposta", c, m);
  }
  std::string ConsultarNFSePorFaixa(const std::string& c, const std::string& m) override {
    return Chamar("ConsultarNfsePorFaixa", "ConsultarNfseFaixaResposta", c, m);
  }
  std::string ConsultarNFSePorRps(const std::string& c, const std::string& m) override {
    return Chamar("ConsultarNfsePorRps", "ConsultarNfseRpsResposta", c, m);
  }
  std::string ConsultarNFSeServicoPrestado(const std::string& c, const std::string& m) override {
    return Chamar("ConsultarNfseServicoPrestado", "ConsultarNfseServicoPrestadoResposta", c, m);
  }
  std::string ConsultarNFSeServicoTomado(const std::string& c, const std::string& m) override {
    return Chamar("ConsultarNfseServicoTomado", "ConsultarNfseServicoTomadoResposta", c, m);
  }
  std::string ConsultarLinkNFSe(const std::string& c, const std::string& m) override {
    // The service calls the link query ConsultarUrlNfse; the provider builds and reads the same
    // message under its Url names.
    return Chamar("ConsultarUrlNfse", "ConsultarUrlNfseResposta", c, m);
  }
  std::string Cancelar(const std::string& c, const std::string& m) override {
    return Chamar("CancelarNfse", "CancelarNfseResposta", c, m);
  }
  std::string SubstituirNFSe(const std::string& c, const std::string& m) override {
    return Chamar("SubstituirNfse", "SubstituirNfseResposta", c, m);
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    // A bare "&" the service left in a text becomes "&amp;"; an entity stays as it is.
    const std::string r =
        EscaparEComercialAvulso(DecodificarEntidades(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
    // Cleaning follows the decoding above, since an escaped answer shows its declaration and tags
    // only afterwards.
    return LimparQuebras(TirarEspacosEntreTags(TirarDeclaracaoXml(r, true)));
  }

 private:
  // Differs from the first layout in sending the header too and in using the ABRASF root for both
  // the action and the namespace.
  std::string Chamar(const std::string& operacao, const std::string& resposta, const std::string& cab,
                     const std::string& msg) {
    msgOrig_ = msg;
    // Header and message become real child elements of the envelope, so both must be well formed
    // and come without an XML declaration, which is allowed only at the start of a document.
    const std::string corpo = "<nfse:" + operacao + "><nfseCabecMsg>" + cab + "</nfseCabecMsg><nfseDadosMsg>" + msg +
                              "</nfseDadosMsg></nfse:" + operacao + ">";
    return Executar(std::string(kRaizAcoesAbrasf) + "/" + operacao, corpo, {operacao + "Result", resposta},
                    {"xmlns:nfse=\"" + std::string(kRaizAcoesAbrasf) + "\""});
  }
};

// Provider for version 2.04. Most behaviour comes from the ABRASF 2 base; the additions are the
// link query, the cancellation municipality outside production and the wording of the operation
// natures.
class TRUDaNFSeProviderISSNet204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().ConsultaPorFaixaPreencherNumNfseFinal = true;
    ConfigGeral().ServicosDisponibilizados.ConsultarLinkNfse = true;
    // Signed where the published schema has room for a signature; its queries have none
    // (a signed query is refused by the schema before it is sent). The link query has no
    // published schema and is signed.
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.ConsultarLinkNFSe = a.CancelarNFSe = a.RpsGerarNFSe = a.SubstituirNFSe = true;
    // The data version and the version attribute differ on purpose in value, 2.04 against 1.00,
    // and both are set before GetCabecalho is called.
    ConfigWebServices().VersaoDados = "2.04";
    ConfigWebServices().VersaoAtrib = "1.00";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    // The link query has no Id: it is signed whole.
    ConfigMsgDados().ConsultarLinkNFSe.DocElemento = "ConsultarUrlNfseEnvio";
    ConfigMsgDados().ConsultarLinkNFSe.InfElemento.clear();
    // One schema file serves this version, where the first layout names one for each message.
    SetSchema("nfse_v2-04.xsd");
  }
  std::string NaturezaOperacaoDescricao(TnfseNaturezaOperacao v) override {
    // The value no3 has no text here and falls to the base, as does anything else not listed.
    switch (v) {
      case no1: return "1 - Exigível";
      case no2: return "2 - Não Incidência";
      case no4: return "4 - Exportação";
      case no5: return "5 - Imunidade";
      case no6: return "6 - Exigibilidade Suspensa por Decisão Judicial";
      case no7: return "7 - Exigibilidade Suspensa por Processo Administrativo";
      default: return TRUDaNFSeProviderABRASFv2::NaturezaOperacaoDescricao(v);
    }
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSNet204>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override {
    auto r = std::make_unique<TNFSeR_ISSNet204>(*this);
    r->ManterRegistro = manterRegistro_;
    return r;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceISSNet204>(Owner(), metodo, GetWebServiceURL(metodo));
  }
  // Outside production the service takes cancellations of one municipality only.
  std::string CodigoMunicipioCancelamento() override {
    // Only environment code 1 uses the base's municipality; any other code gets the fixed one.
    if (Owner().Configuracoes().WebServices().AmbienteCodigo() == 1)
      return TRUDaNFSeProviderABRASFv2::CodigoMunicipioCancelamento();
    return "5002704";
  }
  // The published schema has no link query: its message goes unvalidated.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    if (metodo == tmConsultarLinkNFSe) return;
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
  }

  // Checks the input, then builds the query. Each failed check records its error and returns at
  // once, so only the first problem is reported and no message is assigned.
  void PrepararConsultaLinkNFSe(TNFSeConsultaLinkNFSeResponse& r) override {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    const auto& i = r.InfConsultaLinkNFSe;
    if (e.CNPJ.empty()) return Erro(r, "X130", "Emitente.CNPJ não informado.");
    if (e.InscMun.empty()) return Erro(r, "X129", "Emitente.InscMun não informada.");
    if (i.NumeroNFSe.empty()) {
      // Without an NFS-e number, an Rps number or one of the two dates must be given; an Rps
      // number of 0 counts as absent. An Rps also needs its series and type, because the three are
      // sent together.
      if (i.NumeroRps == 0 && i.Competencia.isNull() && i.DtEmissao.isNull())
        return Erro(r, "X108", "Número da NFSe não informado.");
      if (i.NumeroRps != 0 && i.SerieRps.empty()) return Erro(r, "X103", "Série do Rps não informada.");
      if (i.NumeroRps != 0 && i.TipoRps.empty()) return Erro(r, "X104", "Tipo do Rps não informado.");
    }
    // Pages are counted from 1 here, and 0 stands for a page that was not given.
    if (i.Pagina == 0) return Erro(r, "X132", "Página de retorno da consulta não informada.");
    const std::string doc = Digitos(e.CNPJ);
    const std::string cpfCnpj = doc.size() > 10 ? "<Cnpj>" + doc + "</Cnpj>" : "<Cpf>" + doc + "</Cpf>";
    auto data = [](const rtl::Date& d) { return rtl::FormatDateTime("yyyy-mm-dd", d); };
    // Exactly one criterion is sent, in the order NFS-e number, Rps, issue date, competence. With
    // both an NFS-e number and an Rps filled in, only the first is used. The checks above ensure
    // that one branch applies.
    std::string criterio;
    if (!i.NumeroNFSe.empty()) {
      criterio = "<NumeroNfse>" + EscaparTags(i.NumeroNFSe) + "</NumeroNfse>";
    } else if (i.NumeroRps != 0) {
      criterio = "<IdentificacaoRps><Numero>" + std::to_string(i.NumeroRps) + "</Numero><Serie>" + EscaparTags(i.SerieRps) +
                 "</Serie><Tipo>" + EscaparTags(i.TipoRps) + "</Tipo></IdentificacaoRps>";
    } else if (!i.DtEmissao.isNull()) {
      // The same date is used at both ends, so the period covers a single day.
      criterio = "<PeriodoEmissao><DataInicial>" + data(i.DtEmissao.date) + "</DataInicial><DataFinal>" + data(i.DtEmissao.date) +
                 "</DataFinal></PeriodoEmissao>";
    } else if (!i.Competencia.isNull()) {
      // From the first of the competence's month to its last day, or to today while the
      // month is not over.
      const rtl::Date& c = i.Competencia.date;
      // For a competence of 10 March 2024 the period runs from 2024-03-01 to 2024-03-31; if today
      // is 15 March 2024, it ends on 2024-03-15.
      rtl::Date fim{c.year, c.month, rtl::Date::daysInMonth(c.year, c.month)};
      if (fim > rtl::Date::today()) fim = rtl::Date::today();
      criterio = "<PeriodoCompetencia><DataInicial>" + data({c.year, c.month, 1}) + "</DataInicial><DataFinal>" +
                 data(fim) + "</DataFinal></PeriodoCompetencia>";
    }
    // The root name must match the DocElemento set in Configuracao for this query, because the
    // signature is placed by that name.
    r.ArquivoEnvio = "<ConsultarUrlNfseEnvio" + NameSpace(ConfigMsgDados().ConsultarLinkNFSe) + "><Pedido><Prestador>"
                     "<CpfCnpj>" + cpfCnpj + "</CpfCnpj><InscricaoMunicipal>" + Digitos(e.InscMun) +
                     "</InscricaoMunicipal></Prestador>" + criterio + "<Pagina>" + std::to_string(i.Pagina) +
                     "</Pagina></Pedido></ConsultarUrlNfseEnvio>";
  }
  // Reads the list of links into one summary per entry and copies one of them to the response
  // itself. An empty answer is reported before any parsing is tried.
  void TratarRetornoConsultaLinkNFSe(TNFSeConsultaLinkNFSeResponse& r) override {
    if (r.ArquivoRetorno.empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    try {
      fiscal::TDocumentoXml doc(r.ArquivoRetorno);
      const auto* lista = xml::Filho(doc.Raiz(), "ListaLinks");
      // Depends only on the list being there. Without it the answer is taken as a refusal, and its
      // messages are read in place of links.
      r.Sucesso = lista != nullptr;
      if (!lista) return LerMensagensRetorno(doc.Raiz(), r, "ListaMensagemRetorno", "MensagemRetorno");
      bool algum = false;
      for (const auto* l = lista->children; l; l = l->next) {
        // The child list of libxml2 also holds text and comment nodes, which are skipped together
        // with elements of another name.
        if (l->type != XML_ELEMENT_NODE || fiscal::NomeLocal(l) != "Links") continue;
        algum = true;
        const auto* nfse = xml::Filho(l, "IdentificacaoNfse");
        if (!nfse) break;
        auto& s = r.Resumos.New();
        s.NumeroNota = xml::Texto(nfse, "Numero");
        const auto* rps = xml::Filho(l, "IdentificacaoRps");
        s.NumeroRps = xml::Texto(rps, "Numero");
        s.SerieRps = xml::Texto(rps, "Serie");
        s.Link = xml::Texto(l, "UrlVisualizacaoNfse");
        // The response takes the first entry that has a link. If entry one has an empty link and
        // entry two has one, the values of entry two replace those of entry one; after that later
        // entries change nothing.
        if (r.Link.empty()) {
          r.NumeroNota = s.NumeroNota;
          r.NumeroRps = s.NumeroRps;
          r.SerieRps = s.SerieRps;
          r.Link = s.Link;
        }
      }
      // Tells a list without entries apart from a missing list, which was dealt with above.
      if (!algum) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    } catch (const std::exception& e) {
      // Malformed XML and other standard exceptions thrown while reading end up here as an error
      // in the response, so they do not reach the caller.
      Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    }
  }
};

}  // namespace

// Both registrations share proISSNet and are separated by their version lists. The second is
// attempted only if the first returns true, because of the short circuit.
NFSE_PROVEDOR(ISSNet) {
  return RegistrarProvider<TRUDaNFSeProviderISSNet>(proISSNet, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderISSNet204>(proISSNet, {ve204});
}

}  // namespace nfse
