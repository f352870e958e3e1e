/*
 * Runs the operations of a municipality's NFS-e web service through one template, Executar:
 * prepare the message, sign it, check it against its schema, send it and read the answer, stopping
 * at the first stage that leaves an error in the response object. Configuracao must come first,
 * since element names, signing flags, schema names and addresses are read later from the settings
 * it fills. The response objects belong to the owner's WebService and carry both the request data
 * and the results between stages. Around this template sit the writing, reading and saving of
 * documents and the tables that turn layout codes into enum values.
 */
#include "nfse/RUDaNFSeXProvider.h"

#include "nfse/RUDaNFSeXTexto.h"

#include <filesystem>
#include <fstream>

#include "fiscal/codes/TabelaCodigos.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/TextosImpressosNFSe.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/os/paths.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {

using fiscal::EntradaTabela;

namespace {




// A format other than JSON or plain text gets the XML extension, so the result can be appended
// without a check for empty.
std::string Extensao(TFormatoArq f) { return f == tfaJson ? ".json" : f == tfaTxt ? ".txt" : ".xml"; }

// Replaces every ".xml" in the name, not just one at the end: with ".json", "12-nfse.xml" becomes
// "12-nfse.json". The search resumes after the inserted text, so a replacement is not scanned
// again and the loop ends whatever the extension is.
void TrocarXml(std::string& nome, const std::string& ext) {
  for (auto p = nome.find(".xml"); p != std::string::npos; p = nome.find(".xml", p + ext.size())) nome.replace(p, 4, ext);
}

}  // namespace

// The other methods dereference owner_ without testing it, so a null owner is refused here. The
// owner also supplies the configuration, the SSL object, the response objects and the list of
// notes, and must stay alive as long as the provider is used.
TRUDaNFSeXProvider::TRUDaNFSeXProvider(TRUDaNFSeX* owner) : owner_(owner) {
  if (!owner) throw fiscal::ERUDaDFeException("Componente RUDaNFSeX não informado");
}

TRUDaNFSeXProvider::~TRUDaNFSeXProvider() = default;

// Gives the settings their common starting values; a concrete provider changes them afterwards, so
// its own adjustments have to follow this call or they are overwritten. Settings not assigned
// here, such as VersaoDados and VersaoAtrib, keep whatever value they had before.
void TRUDaNFSeXProvider::Configuracao() {
  auto& g = configGeral_;
  g.UseCertificateHTTP = true;
  g.UseAuthorizationHeader = false;
  g.NumMaxRpsGerar = 1;
  g.NumMaxRpsEnviar = 50;
  g.NumMinRpsEnviar = 1;
  g.ModoEnvio = meAutomatico;
  g.TabServicosExt = false;
  g.Identificador = "Id";
  g.ConsultaSitLote = false;
  g.ConsultaLote = true;
  g.ConsultaNFSe = true;
  g.QuebradeLinha = ";";
  g.CancPreencherMotivo = g.CancPreencherSerieNfse = g.CancPreencherCodVerificacao = false;
  g.DetalharServico = false;
  g.FormatoArqEnvio = g.FormatoArqRetorno = g.FormatoArqEnvioSoap = g.FormatoArqRetornoSoap = g.FormatoArqRecibo =
      g.FormatoArqNota = g.FormatoArqEvento = tfaXml;
  // Assigning an empty struct clears every requirement before the certificate alone is switched
  // on, so a repeated call does not keep a flag that was raised after the previous one. The list
  // of available services is reset the same way and starts with nothing offered.
  g.Autenticacao = {};
  g.Autenticacao.RequerCertificado = true;
  g.ServicosDisponibilizados = {};

  auto& conf = owner_->Configuracoes();
  g.Provedor = conf.Geral().Provedor;
  g.Versao = conf.Geral().Versao;
  g.xMunicipio = conf.Geral().xMunicipio();
  g.Ambiente = conf.WebServices().AmbienteCodigo() == 1 ? taProducao : taHomologacao;
  // The municipality code becomes plain decimal text with no padding; CarregarConfigWebServices
  // builds the section name of the municipality table in the same way.
  g.CodIBGE = std::to_string(conf.Geral().CodigoMunicipio());
  g.IniTabServicos = conf.Arquivos().IniTabServicos();

  auto& m = configMsgDados_;
  m.Prefixo.clear();
  m.PrefixoTS.clear();
  m.UsarNumLoteConsLote = false;
  // Elementos returns pointers to the members themselves, so this loop empties the real settings.
  // Messages that get no name below, such as the event and token ones, are left with empty element
  // names until a provider fills them in.
  for (auto* e : m.Elementos()) *e = {};
  m.XmlRps = {"", "InfRps", "Rps"};
  m.LoteRps = {"", "LoteRps", "EnviarLoteRpsEnvio"};
  m.LoteRpsSincrono = {"", "LoteRps", "EnviarLoteRpsSincronoEnvio"};
  m.ConsultarSituacao.DocElemento = "ConsultarSituacaoLoteRpsEnvio";
  m.ConsultarLote.DocElemento = "ConsultarLoteRpsEnvio";
  m.ConsultarNFSeRps.DocElemento = "ConsultarNfseRpsEnvio";
  m.ConsultarNFSe.DocElemento = "ConsultarNfseEnvio";
  m.ConsultarNFSePorFaixa.DocElemento = "ConsultarNfseFaixaEnvio";
  m.ConsultarNFSeServicoPrestado.DocElemento = "ConsultarNfseServicoPrestadoEnvio";
  m.ConsultarNFSeServicoTomado.DocElemento = "ConsultarNfseServicoTomadoEnvio";
  // For a cancellation the document element is the inner "Pedido", not the outer message. Assinar
  // passes this name to the signer, so the request itself is what gets signed, and SubstituiNFSe
  // can later lift it out of its envelope.
  m.CancelarNFSe = {"", "InfPedidoCancelamento", "Pedido"};
  m.GerarNFSe.DocElemento = "GerarNfseEnvio";
  m.SubstituirNFSe = {"", "SubstituicaoNfse", "SubstituirNfseEnvio"};

  // Turns off signing for every message; a provider raises the flags of those its layout signs.
  // IncluirURI has to be set after this reset, because the struct's own default is false and
  // Assinar would then use "ID" as the identifier attribute.
  configAssinar_ = {};
  configAssinar_.IncluirURI = true;
  configAssinar_.AssinaturaAdicional = false;
  configAssinar_.Assinaturas = conf.Geral().Assinaturas;
  SetSchema("nfse.xsd");
  configWebServices_.AtribVerLote.clear();
  CarregarConfigWebServices();
}

// Loads addresses, namespaces, SOAP actions and parameters in two passes: first from the section
// named by the municipality code, for example "1234567", then from the section named after the
// provider for what the first pass left empty. The city section must be read first, because the
// emptiness tests below decide on its results.
void TRUDaNFSeXProvider::CarregarConfigWebServices() {
  auto& conf = owner_->Configuracoes();
  const ini::IniFile& ini = conf.Geral().PIniParams();
  auto& w = configWebServices_;
  const std::string cidade = std::to_string(conf.Geral().CodigoMunicipio());
  w.LoadUrlProducao(ini, cidade);
  w.LoadUrlHomologacao(ini, cidade);
  w.LoadLinkUrlProducao(ini, cidade);
  w.LoadLinkUrlHomologacao(ini, cidade);
  w.LoadXMLNameSpaceProducao(ini, cidade);
  w.LoadXMLNameSpaceHomologacao(ini, cidade);
  w.LoadNameSpaceProducao(ini, cidade);
  w.LoadNameSpaceHomologacao(ini, cidade);
  w.LoadSoapActionProducao(ini, cidade);
  w.LoadSoapActionHomologacao(ini, cidade);
  configGeral_.LoadParams(ini, cidade);

  const std::string prov = conf.Geral().xProvedor();
  // For the national standard provider the provider section is read for the URLs even when the
  // city section has already filled them. Namespaces, SOAP actions and parameters do not follow
  // this exception and are still read from there only when empty.
  const bool nacional = conf.Geral().Provedor == proPadraoNacional;
  // Recepcionar stands for the whole set of operation URLs: if the city leaves it empty, the
  // provider's URLs are loaded, whichever other operations the city has defined. Each environment
  // is tested separately, so one can come from the city and the other from the provider.
  if (w.Producao.Recepcionar.empty() || nacional) w.LoadUrlProducao(ini, prov);
  if (w.Homologacao.Recepcionar.empty() || nacional) w.LoadUrlHomologacao(ini, prov);
  if (w.Producao.LinkURL.empty() || nacional) w.LoadLinkUrlProducao(ini, prov);
  if (w.Homologacao.LinkURL.empty() || nacional) w.LoadLinkUrlHomologacao(ini, prov);
  if (w.Producao.XMLNameSpace.empty()) w.LoadXMLNameSpaceProducao(ini, prov);
  if (w.Homologacao.XMLNameSpace.empty()) w.LoadXMLNameSpaceHomologacao(ini, prov);
  if (w.Producao.NameSpace.empty()) w.LoadNameSpaceProducao(ini, prov);
  if (w.Homologacao.NameSpace.empty()) w.LoadNameSpaceHomologacao(ini, prov);
  if (w.Producao.SoapAction.empty()) w.LoadSoapActionProducao(ini, prov);
  if (w.Homologacao.SoapAction.empty()) w.LoadSoapActionHomologacao(ini, prov);
  // Parameters are all or nothing: a city with any parameter text of its own gets none of the
  // provider's entries, so its line in the table must carry everything the layout needs.
  if (configGeral_.Params.AsString().empty()) configGeral_.LoadParams(ini, prov);
}

// Builds the folder from the schema root, the provider name and the version, in that order. It
// ends with a slash because ValidarSchema appends the file name directly.
std::string TRUDaNFSeXProvider::GetSchemaPath() {
  auto& conf = owner_->Configuracoes();
  return ComBarra(ComBarra(conf.Arquivos().PathSchemas()) + conf.Geral().xProvedor()) +
         VersaoNFSeToStr(conf.Geral().Versao) + "/";
}

// Picks the address for the operation in the current environment: code 2 reads the homologation
// set and any other code the production set. An operation that has no case, or no address in the
// table, gives an empty string and not an exception, so the caller has to deal with that.
std::string TRUDaNFSeXProvider::GetWebServiceURL(TMetodo m) {
  const auto& w = owner_->Configuracoes().WebServices().AmbienteCodigo() == 2 ? configWebServices_.Homologacao
                                                                              : configWebServices_.Producao;
  switch (m) {
    case tmRecepcionar: return w.Recepcionar;
    case tmConsultarSituacao: return w.ConsultarSituacao;
    case tmConsultarLote: return w.ConsultarLote;
    case tmConsultarNFSePorRps: return w.ConsultarNFSeRps;
    case tmConsultarNFSe: return w.ConsultarNFSe;
    case tmConsultarNFSePorFaixa: return w.ConsultarNFSePorFaixa;
    case tmConsultarNFSeServicoPrestado: return w.ConsultarNFSeServicoPrestado;
    case tmConsultarNFSeServicoTomado: return w.ConsultarNFSeServicoTomado;
    case tmCancelarNFSe: return w.CancelarNFSe;
    case tmGerar: return w.GerarNFSe;
    case tmRecepcionarSincrono: return w.RecepcionarSincrono;
    case tmSubstituirNFSe: return w.SubstituirNFSe;
    case tmAbrirSessao: return w.AbrirSessao;
    case tmFecharSessao: return w.FecharSessao;
    case tmTeste: return w.TesteEnvio;
    case tmGerarToken: return w.GerarToken;
    case tmEnviarEvento: return w.EnviarEvento;
    case tmConsultarEvento: return w.ConsultarEvento;
    case tmConsultarDFe: return w.ConsultarDFe;
    case tmConsultarParam: return w.ConsultarParam;
    case tmConsultarSeqRps: return w.ConsultarSeqRps;
    case tmConsultarLinkNFSe: return w.ConsultarLinkNFSe;
    case tmConsultarNFSePorChave: return w.ConsultarNFSePorChave;
    default: return "";
  }
}

// An empty xmlns falls back to the namespace of the RPS element, so SetXmlNameSpace should already
// have run when the caller relies on the default. VersaoAtrib goes into the attribute and
// VersaoDados into the content; the two may differ. None of the values is escaped here.
std::string TRUDaNFSeXProvider::GetCabecalho(const std::string& xmlns) {
  return "<cabecalho versao=\"" + configWebServices_.VersaoAtrib + "\" xmlns=\"" +
         (xmlns.empty() ? configMsgDados_.XmlRps.xmlns : xmlns) + "\"><versaoDados>" + configWebServices_.VersaoDados +
         "</versaoDados></cabecalho>";
}

// The length of the cleaned number decides the element: "12.345.678/0001-95" has 14 digits and
// becomes a Cnpj, while any other length, not just 11, becomes a Cpf. Without digits nothing is
// written, so the element is omitted and not left empty. The prefix must include its colon.
std::string TRUDaNFSeXProvider::GetCpfCnpj(const std::string& cpfCnpj, const std::string& prefixo) {
  const std::string d = Digitos(cpfCnpj);
  if (d.empty()) return "";
  const std::string tag = d.size() == 14 ? "Cnpj" : "Cpf";
  return "<" + prefixo + tag + ">" + d + "</" + prefixo + tag + ">";
}

// An empty registration omits the element altogether. The value is escaped because, unlike the CPF
// or CNPJ, it is not reduced to digits first and could contain characters that break the XML. The
// prefix is pasted in as given, colon included.
std::string TRUDaNFSeXProvider::GetInscMunic(const std::string& im, const std::string& prefixo) {
  return im.empty() ? "" : "<" + prefixo + "InscricaoMunicipal>" + EscaparTags(im) + "</" + prefixo + "InscricaoMunicipal>";
}

// Works out the namespace declarations of a message and the prefixes for its own elements
// (Prefixo) and for the RPS types (Prefixo2). With prefixes "ws" and "tc", message namespace A,
// RPS namespace B and xmlnsComparado A, NameSpace declares ws as A and tc as B, and the prefixes
// become "ws:" and "tc:". All three outputs are cleared first, so they stay empty when no
// namespace is configured.
void TRUDaNFSeXProvider::PrefixosDaMensagem(const TDocElement& elemento, const std::string& xmlnsComparado,
                                            TNFSeParamsResponse& p) {
  const auto& m = configMsgDados_;
  p.NameSpace.clear();
  p.Prefixo.clear();
  p.Prefixo2.clear();
  // The leading space lets declarations be joined one after another behind an element name. An
  // empty prefix produces a default namespace declaration.
  auto declaracao = [](const std::string& prefixo, const std::string& ns) {
    return (prefixo.empty() ? " xmlns=\"" : " xmlns:" + prefixo + "=\"") + ns + "\"";
  };
  if (!elemento.xmlns.empty()) {
    p.NameSpace = declaracao(m.Prefixo, elemento.xmlns);
    if (!m.Prefixo.empty()) p.Prefixo = m.Prefixo + ":";
  }
  if (m.XmlRps.xmlns.empty()) return;
  // With both prefixes empty, a differing RPS namespace is not declared: it would be a second
  // default declaration on the same element, which is not well-formed XML. With only PrefixoTS
  // empty, the RPS namespace becomes the default one and Prefixo2 stays empty.
  if (m.XmlRps.xmlns != xmlnsComparado && (!m.Prefixo.empty() || !m.PrefixoTS.empty())) {
    p.NameSpace += declaracao(m.PrefixoTS, m.XmlRps.xmlns);
    if (!m.PrefixoTS.empty()) p.Prefixo2 = m.PrefixoTS + ":";
  } else if (!m.PrefixoTS.empty()) {
    // A non-empty PrefixoTS reaches this branch only if the RPS namespace equals xmlnsComparado.
    // When both prefixes are the same text, the declaration is skipped, since repeating an
    // attribute on one element is not allowed in XML.
    p.Prefixo2 = m.PrefixoTS + ":";
    // One namespace for both: the second prefix still needs its own declaration.
    if (m.PrefixoTS != m.Prefixo) p.NameSpace += declaracao(m.PrefixoTS, m.XmlRps.xmlns);
  }
}

// Replaces the start tag of an RPS, attributes included, with one that carries only the PrefixoTS
// prefix, so namespace declarations on the old tag disappear. Everything up to the first closing
// angle bracket is dropped, so the text must begin with the RPS element itself and not with an XML
// declaration. Text without such a bracket yields the new start tag alone.
std::string TRUDaNFSeXProvider::AjustarTagRps(const std::string& xml) {
  const auto p = xml.find('>');
  const std::string pre = configMsgDados_.PrefixoTS.empty() ? "" : configMsgDados_.PrefixoTS + ":";
  std::string resto = p == std::string::npos ? "" : xml.substr(p + 1);
  // The end tag takes the same name, or the RPS would not be well-formed.
  const auto fim = resto.rfind("</Rps>");
  // The end tag is renamed only if nothing but white space follows it; the 6 is its length. An end
  // tag that already has a prefix is not matched and stays as it is.
  if (fim != std::string::npos && resto.find_first_not_of(" \t\r\n", fim + 6) == std::string::npos)
    resto.replace(fim, 6, "</" + pre + "Rps>");
  return "<" + pre + "Rps>" + resto;
}

// The result starts with a space so it can follow an element name directly: identifier "Id" and
// lot "15" give Id="Lote_15". A layout that clears Identificador gets no attribute at all.
std::string TRUDaNFSeXProvider::GerarIdLote(const std::string& numero) {
  const auto& id = configGeral_.Identificador;
  return id.empty() ? "" : " " + id + "=\"Lote_" + numero + "\"";
}

// Configuracao clears AtribVerLote, so lots carry no version attribute until a provider names one.
// The value written is VersaoDados, not VersaoAtrib.
std::string TRUDaNFSeXProvider::AtributoVersaoLote() const {
  const auto& w = configWebServices_;
  return w.AtribVerLote.empty() ? "" : " " + w.AtribVerLote + "=\"" + w.VersaoDados + "\"";
}

// The three parts are joined without a separator, so "12", "345" and "6" give Canc_123456. As with
// the lot, an empty Identificador drops the attribute.
std::string TRUDaNFSeXProvider::GerarIdCancelamento(const std::string& a, const std::string& b, const std::string& c) {
  const auto& id = configGeral_.Identificador;
  return id.empty() ? "" : " " + id + "=\"Canc_" + a + b + c + "\"";
}

// The tolerant counterpart of XmlNameSpaceExigido: when the table has no message namespace for the
// current environment, the caller's default is used and no exception is raised.
std::string TRUDaNFSeXProvider::XmlNameSpaceDoAmbiente(const std::string& padrao) {
  const auto& w = configWebServices_;
  const std::string& r =
      owner_->Configuracoes().WebServices().AmbienteCodigo() == 2 ? w.Homologacao.XMLNameSpace : w.Producao.XMLNameSpace;
  return r.empty() ? padrao : r;
}

// The pointer to member says which setting to read, so the three methods below share the choice of
// environment and the error text. The key is used only to name the missing setting: in
// homologation "NameSpace" is reported as HomNameSpace. An empty value throws, which keeps a
// message from being built with a blank namespace or action.
std::string TRUDaNFSeXProvider::ValorExigidoDoAmbiente(std::string TWebserviceInfo::*campo, const std::string& chave,
                                                       const std::string& oQue) {
  const bool homologacao = owner_->Configuracoes().WebServices().AmbienteCodigo() == 2;
  const std::string& r = (homologacao ? configWebServices_.Homologacao : configWebServices_.Producao).*campo;
  if (r.empty())
    throw fiscal::ERUDaDFeException("O município " + std::to_string(owner_->Configuracoes().Geral().CodigoMunicipio()) +
                                    " não tem " + oQue + ": falta a configuração " + (homologacao ? "Hom" : "Pro") +
                                    chave + " na tabela de municípios.");
  return r;
}

std::string TRUDaNFSeXProvider::NameSpaceDoAmbiente() {
  return ValorExigidoDoAmbiente(&TWebserviceInfo::NameSpace, "NameSpace", "o namespace do serviço");
}

std::string TRUDaNFSeXProvider::SoapActionDoAmbiente() {
  return ValorExigidoDoAmbiente(&TWebserviceInfo::SoapAction, "SoapAction", "a ação SOAP do serviço");
}

std::string TRUDaNFSeXProvider::XmlNameSpaceExigido() {
  return ValorExigidoDoAmbiente(&TWebserviceInfo::XMLNameSpace, "XMLNameSpace", "o namespace das mensagens");
}

// A value of nothing but white space counts as missing, yet a valid one is returned untrimmed. Use
// this for parameters the layout cannot work without; reading Params directly gives an empty
// string for an absent one.
std::string TRUDaNFSeXProvider::ParametroExigido(const std::string& chave) {
  const std::string r = configGeral_.Params.ValorParametro(chave);
  if (rtl::Trim(r).empty())
    throw fiscal::ERUDaDFeException("O município " + std::to_string(owner_->Configuracoes().Geral().CodigoMunicipio()) +
                                    " não tem o parâmetro " + chave + ": falta a entrada " + chave +
                                    " em Params na tabela de municípios.");
  return r;
}

// Gives all operations the same schema file and turns validation on. Since it overwrites every
// name, a provider with separate files must set those after this call. The name "***" has a
// special meaning: ValidarSchema then reports the operation as not implemented.
void TRUDaNFSeXProvider::SetSchema(const std::string& nome) {
  for (auto* s : configSchemas_.Nomes()) *s = nome;
  configSchemas_.Validar = true;
}

// Sets one namespace for every message element, the RPS included, so a provider that needs a
// different one for some message must assign it afterwards. The default copy serves the methods
// that SetNameSpaceURI has no element for.
void TRUDaNFSeXProvider::SetXmlNameSpace(const std::string& ns) {
  for (auto* e : configMsgDados_.Elementos()) e->xmlns = ns;
  DefaultNameSpaceURI = ns;
}

// Tells the SSL object which namespace the next message uses. The default is taken only for
// methods without a case, such as tmTeste; an element whose own namespace is empty passes that
// empty value on. ValidarSchema calls this just before validating, and skips it when validation is
// off.
void TRUDaNFSeXProvider::SetNameSpaceURI(TMetodo m) {
  auto& d = configMsgDados_;
  const TDocElement* e = nullptr;
  switch (m) {
    case tmRecepcionar: e = &d.LoteRps; break;
    case tmRecepcionarSincrono: e = &d.LoteRpsSincrono; break;
    case tmGerar: e = &d.GerarNFSe; break;
    case tmConsultarNFSePorRps: e = &d.ConsultarNFSeRps; break;
    case tmConsultarSituacao: e = &d.ConsultarSituacao; break;
    case tmConsultarLote: e = &d.ConsultarLote; break;
    case tmConsultarNFSe: e = &d.ConsultarNFSe; break;
    case tmConsultarNFSePorFaixa: e = &d.ConsultarNFSePorFaixa; break;
    case tmConsultarNFSeServicoPrestado: e = &d.ConsultarNFSeServicoPrestado; break;
    case tmConsultarNFSeServicoTomado: e = &d.ConsultarNFSeServicoTomado; break;
    case tmCancelarNFSe: e = &d.CancelarNFSe; break;
    case tmSubstituirNFSe: e = &d.SubstituirNFSe; break;
    case tmAbrirSessao: e = &d.AbrirSessao; break;
    case tmFecharSessao: e = &d.FecharSessao; break;
    case tmGerarToken: e = &d.GerarToken; break;
    case tmEnviarEvento: e = &d.EnviarEvento; break;
    case tmConsultarEvento: e = &d.ConsultarEvento; break;
    case tmConsultarDFe: e = &d.ConsultarDFe; break;
    case tmConsultarParam: e = &d.ConsultarParam; break;
    case tmConsultarSeqRps: e = &d.ConsultarSeqRps; break;
    case tmConsultarLinkNFSe: e = &d.ConsultarLinkNFSe; break;
    case tmConsultarNFSePorChave: e = &d.ConsultarNFSePorChave; break;
    default: break;
  }
  owner_->SSL().NameSpaceURI = e ? e->xmlns : DefaultNameSpaceURI;
}

// ---- writing and reading ----------------------------------------------------------------

bool TRUDaNFSeXProvider::GerarXml(TNFSe& nfse, std::string& xml, std::string& alertas) {
  // The concrete provider supplies the writer, and this method hands it the settings: environment,
  // municipality, issuer credentials, version and formatting options. They must all be set before
  // the writer's GerarXml runs, as that call produces the document.
  auto w = CriarGeradorXml(nfse);
  auto& conf = owner_->Configuracoes();
  w->NFSe = &nfse;
  w->Ambiente = conf.WebServices().AmbienteCodigo() == 1 ? taProducao : taHomologacao;
  w->CodMunEmit = conf.Geral().CodigoMunicipio();
  w->CNPJPrefeitura = conf.Geral().CNPJPrefeitura;
  const auto& e = conf.Geral().Emitente;
  w->Usuario = e.WSUser;
  w->Senha = e.WSSenha;
  w->ChaveAcesso = e.WSChaveAcesso;
  w->ChaveAutoriz = e.WSChaveAutoriz;
  w->FraseSecreta = e.WSFraseSecr;
  w->Provedor = conf.Geral().Provedor;
  w->VersaoNFSe = conf.Geral().Versao;
  w->IniParams = &conf.Geral().PIniParams();
  w->Gerador.Opcoes.FormatoAlerta = conf.Geral().FormatoAlerta();
  w->Gerador.Opcoes.RetirarAcentos = conf.Geral().RetirarAcentos;
  w->Gerador.Opcoes.RetirarEspacos = conf.Geral().RetirarEspacos;
  w->Gerador.Opcoes.IdentarXML = conf.Geral().IdentarXML;
  const bool r = w->GerarXml();
  // Layouts that produce plain text fill ConteudoTxt, which takes precedence; otherwise the
  // generator's XML is returned. The text is handed back even when the writer reports failure, so
  // the caller has to look at the return value.
  xml = !w->ConteudoTxt.empty() ? w->ConteudoTxt : w->Gerador.ArquivoFormatoXML;
  alertas.clear();
  // Each alert ends with a line break, the separator AlertasDoEscritor later uses to split such
  // text into single items.
  for (const auto& a : w->Gerador.ListaDeAlertas) alertas += a + "\n";
  return r;
}

// Mirrors GerarXml with the provider's reader. The detected document type and the reader's own
// copy of the text are returned even when reading fails; xmlTratado is taken after the reader has
// run, so it reflects any change made there and may differ from the input.
bool TRUDaNFSeXProvider::LerXML(const std::string& xml, TNFSe& nfse, TtpXML& tipo, std::string& xmlTratado) {
  auto r = CriarLeitorXml(nfse);
  r->NFSe = &nfse;
  r->Arquivo = xml;
  r->Ambiente = owner_->Configuracoes().WebServices().AmbienteCodigo() == 1 ? taProducao : taHomologacao;
  r->Provedor = owner_->Configuracoes().Geral().Provedor;
  r->IniParams = &owner_->Configuracoes().Geral().PIniParams();
  const bool ok = r->LerXml();
  tipo = r->tpXML;
  xmlTratado = r->Arquivo;
  return ok;
}

// ---- the operation template -------------------------------------------------------------

ERUDaNFSeServicoRecusado::ERUDaNFSeServicoRecusado()
    : fiscal::ERUDaDFeException("Serviço não implementado para este provedor.") {}

// Ends an operation by exception. The status goes back to idle first, because an exception thrown
// from a preparation step leaves Executar before its closing status change.
void TRUDaNFSeXProvider::Recusar() {
  owner_->SetStatus(stNFSeIdle);
  throw ERUDaNFSeServicoRecusado();
}

// The quiet alternative to Recusar: it records the error and returns, and Executar stops at its
// next check of the error list.
void TRUDaNFSeXProvider::NaoDisponivel(TNFSeWebserviceResponse& r) {
  r.Erro("X001", "Serviço não implementado pelo Provedor.");
}

void TRUDaNFSeXProvider::Erro(TNFSeWebserviceResponse& r, const std::string& codigo, const std::string& descricao) {
  r.Erro(codigo, descricao);
}

// Returns what lies between the first occurrence of the opening mark and the last occurrence of
// the closing one. For "ABcdYZ" with marks "AB" and "YZ", the positions are 0 and 4, so two
// characters from position 2 are taken: "cd". The size test rejects marks that overlap or come in
// the wrong order. An empty result can mean either an error or empty content, so check the
// response's errors to tell them apart.
std::string TRUDaNFSeXProvider::ConteudoDaMensagem(TNFSeWebserviceResponse& r, const std::string& inicio,
                                                   const std::string& fim) {
  const std::string& t = r.ArquivoEnvio;
  const auto i = t.find(inicio);
  const auto j = t.rfind(fim);
  if (i == std::string::npos || j == std::string::npos || j < i + inicio.size()) {
    Erro(r, "X800", "Erro de Validação: a mensagem não começa por " + inicio + " nem termina por " + fim + ".");
    return "";
  }
  return t.substr(i + inicio.size(), j - i - inicio.size());
}

// Splits the writer's alerts at line breaks and adds one response item for each line that is not
// blank: "a", an empty line and "b" give two alerts. A last line without a line break is kept,
// because the end of the text then serves as its limit.
void TRUDaNFSeXProvider::AlertasDoEscritor(TNFSeWebserviceResponse& r, const TNotaFiscal& nota) {
  const std::string& a = nota.Alertas();
  for (std::size_t p = 0, q; p < a.size(); p = q + 1) {
    q = a.find('\n', p);
    if (q == std::string::npos) q = a.size();
    const std::string linha = rtl::Trim(a.substr(p, q - p));
    if (!linha.empty()) r.Alertas.New().Descricao = linha;
  }
}

// Signs ArquivoEnvio in place, or leaves it alone when the flag is off. The document element
// always gets the Prefixo prefix, while the signed inner element gets it only through
// prefixoNoInf, or a different one through prefixoInf; callers use one or the other, since both
// together would stack two prefixes. If signing fails, the message stays unsigned and X801 is
// recorded, which stops Executar before sending.
void TRUDaNFSeXProvider::Assinar(TNFSeWebserviceResponse& r, bool assinar, const TDocElement& elemento,
                                 bool prefixoNoInf, const std::string& prefixoInf) {
  if (!assinar) return;
  const std::string idAttr = configAssinar_.IncluirURI ? configGeral_.Identificador : "ID";
  const std::string pre = configMsgDados_.Prefixo.empty() ? "" : configMsgDados_.Prefixo + ":";
  std::string inf = elemento.InfElemento;
  if (prefixoNoInf) inf = pre + inf;
  if (!prefixoInf.empty()) inf = prefixoInf + ":" + inf;
  try {
    r.ArquivoEnvio = owner_->SSL().Assinar(r.ArquivoEnvio, pre + elemento.DocElemento, inf, "", "", "", idAttr);
  } catch (const std::exception& e) {
    r.Erro("X801", std::string("Erro ao Assinar: ") + e.what());
  }
}

// The flag LoteRps governs both kinds of lot; what differs is the document element and the prefix
// of the signed part. A test send is signed like an asynchronous lot. Single generation has its
// own flag and takes the PrefixoTS prefix on the inner element.
void TRUDaNFSeXProvider::AssinarEmitir(TNFSeEmiteResponse& r) {
  switch (r.ModoEnvio) {
    case meLoteAssincrono:
    case meTeste: Assinar(r, configAssinar_.LoteRps, configMsgDados_.LoteRps); break;
    case meLoteSincrono: Assinar(r, configAssinar_.LoteRps, configMsgDados_.LoteRpsSincrono, true); break;
    default: Assinar(r, configAssinar_.LoteGerarNFSe, configMsgDados_.GerarNFSe, false, configMsgDados_.PrefixoTS); break;
  }
}
void TRUDaNFSeXProvider::AssinarConsultaSituacao(TNFSeConsultaSituacaoResponse& r) {
  Assinar(r, configAssinar_.ConsultarSituacao, configMsgDados_.ConsultarSituacao);
}
void TRUDaNFSeXProvider::AssinarConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) {
  Assinar(r, configAssinar_.ConsultarLote, configMsgDados_.ConsultarLote);
}
void TRUDaNFSeXProvider::AssinarConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) {
  Assinar(r, configAssinar_.ConsultarNFSeRps, configMsgDados_.ConsultarNFSeRps);
}
// The query type selects flag and element here, not the method in r.Metodo. Queries by period
// share the range settings, and any type without a case, queries by number or key among them, uses
// those of ConsultarNFSe.
void TRUDaNFSeXProvider::AssinarConsultaNFSe(TNFSeConsultaNFSeResponse& r) {
  switch (r.InfConsultaNFSe.tpConsulta) {
    case tcPorFaixa:
    case tcPorPeriodo: Assinar(r, configAssinar_.ConsultarNFSePorFaixa, configMsgDados_.ConsultarNFSePorFaixa); break;
    case tcServicoPrestado:
      Assinar(r, configAssinar_.ConsultarNFSeServicoPrestado, configMsgDados_.ConsultarNFSeServicoPrestado);
      break;
    case tcServicoTomado:
      Assinar(r, configAssinar_.ConsultarNFSeServicoTomado, configMsgDados_.ConsultarNFSeServicoTomado);
      break;
    default: Assinar(r, configAssinar_.ConsultarNFSe, configMsgDados_.ConsultarNFSe); break;
  }
}
// Also called by SubstituiNFSe on a temporary response, so changes to how a cancellation is signed
// reach substitutions as well.
void TRUDaNFSeXProvider::AssinarCancelaNFSe(TNFSeCancelaNFSeResponse& r) {
  Assinar(r, configAssinar_.CancelarNFSe, configMsgDados_.CancelarNFSe);
}
void TRUDaNFSeXProvider::AssinarSubstituiNFSe(TNFSeSubstituiNFSeResponse& r) {
  Assinar(r, configAssinar_.SubstituirNFSe, configMsgDados_.SubstituirNFSe);
}
void TRUDaNFSeXProvider::AssinarEnviarEvento(TNFSeEnviarEventoResponse& r) {
  Assinar(r, configAssinar_.EnviarEvento, configMsgDados_.EnviarEvento);
}

// For schemas that do not describe the signature: runs the given validation on a copy of the
// message without it, then puts the signed text back for sending. The cut goes from the first
// opening to the last closing signature tag, whose length is 12, and takes everything in between
// with it. Signature elements written with a namespace prefix are not found, so such a message is
// validated as it stands.
void TRUDaNFSeXProvider::ValidarSemAssinatura(TNFSeWebserviceResponse& r, const std::function<void()>& validar) {
  const auto i = r.ArquivoEnvio.find("<Signature");
  const auto j = r.ArquivoEnvio.rfind("</Signature>");
  if (i == std::string::npos || j == std::string::npos || j < i) return validar();
  const std::string assinada = r.ArquivoEnvio;
  r.ArquivoEnvio.erase(i, j + 12 - i);
  validar();
  r.ArquivoEnvio = assinada;
}

// Finds the operation's schema file, validates ArquivoEnvio against it and records a problem as
// X800 without throwing. With validation off it returns at once, which also skips the "***" test
// and the namespace setup.
void TRUDaNFSeXProvider::ValidarSchema(TNFSeWebserviceResponse& r, TMetodo m) {
  if (!configSchemas_.Validar) return;
  SetNameSpaceURI(m);
  auto& s = configSchemas_;
  std::string nome;
  switch (m) {
    case tmRecepcionar: nome = s.Recepcionar; break;
    case tmConsultarSituacao: nome = s.ConsultarSituacao; break;
    case tmConsultarLote: nome = s.ConsultarLote; break;
    case tmConsultarNFSePorRps: nome = s.ConsultarNFSeRps; break;
    case tmConsultarNFSe: nome = s.ConsultarNFSe; break;
    case tmConsultarNFSePorFaixa: nome = s.ConsultarNFSePorFaixa; break;
    case tmConsultarNFSeServicoPrestado: nome = s.ConsultarNFSeServicoPrestado; break;
    case tmConsultarNFSeServicoTomado: nome = s.ConsultarNFSeServicoTomado; break;
    case tmCancelarNFSe: nome = s.CancelarNFSe; break;
    case tmGerar: nome = s.GerarNFSe; break;
    case tmRecepcionarSincrono: nome = s.RecepcionarSincrono; break;
    case tmSubstituirNFSe: nome = s.SubstituirNFSe; break;
    case tmAbrirSessao: nome = s.AbrirSessao; break;
    case tmFecharSessao: nome = s.FecharSessao; break;
    case tmGerarToken: nome = s.GerarToken; break;
    case tmEnviarEvento: nome = s.EnviarEvento; break;
    case tmConsultarEvento: nome = s.ConsultarEvento; break;
    case tmConsultarDFe: nome = s.ConsultarDFe; break;
    case tmConsultarParam: nome = s.ConsultarParam; break;
    case tmConsultarSeqRps: nome = s.ConsultarSeqRps; break;
    case tmConsultarLinkNFSe: nome = s.ConsultarLinkNFSe; break;
    case tmConsultarNFSePorChave: nome = s.ConsultarNFSePorChave; break;
    default: nome = s.Teste; break;
  }
  // A provider marks an operation it does not offer with this name in place of a schema file. The
  // operation ends here with X001, after the message was built and signed but before anything is
  // sent.
  if (nome == "***") {
    r.Erro("X001", "Serviço não implementado pelo Provedor.");
    return;
  }
  auto& conf = owner_->Configuracoes();
  // Either the file is looked up in the subfolder for provider and version, or directly in the
  // schema root when the user's setup keeps all schemas together.
  const std::string arquivo = conf.Geral().MontarPathSchema ? GetSchemaPath() + nome : ComBarra(conf.Arquivos().PathSchemas()) + nome;
  std::string msg;
  try {
    owner_->SSL().Validar(r.ArquivoEnvio, arquivo, msg);
  } catch (const std::exception& e) {
    // A validator that throws, for instance over a schema it cannot load, is reported in the same
    // way as an invalid message. An empty msg is what counts as valid.
    msg = e.what();
  }
  if (!msg.empty()) r.Erro("X800", "Erro de Validação: " + msg);
}

// Creates the client for the method, sends the message and stores answer and envelopes in the
// response. Sucesso means at this point only that the exchange worked; Executar withdraws it later
// if reading the answer leaves errors. The client is declared outside the try block so that the
// handler can still read from it.
bool TRUDaNFSeXProvider::Enviar(TNFSeWebserviceResponse& r, TMetodo metodo, const std::string& prefixo) {
  std::unique_ptr<TRUDaNFSeXWebservice> t;
  try {
    t = CriarServiceClient(metodo);
    t->Prefixo = prefixo;
    const std::string& cab = configMsgDados_.DadosCabecalho;
    const std::string& msg = r.ArquivoEnvio;
    switch (metodo) {
      case tmRecepcionar: r.ArquivoRetorno = t->Recepcionar(cab, msg); break;
      case tmConsultarSituacao: r.ArquivoRetorno = t->ConsultarSituacao(cab, msg); break;
      case tmConsultarLote: r.ArquivoRetorno = t->ConsultarLote(cab, msg); break;
      case tmConsultarNFSePorRps: r.ArquivoRetorno = t->ConsultarNFSePorRps(cab, msg); break;
      case tmConsultarNFSePorFaixa: r.ArquivoRetorno = t->ConsultarNFSePorFaixa(cab, msg); break;
      case tmConsultarNFSeServicoPrestado: r.ArquivoRetorno = t->ConsultarNFSeServicoPrestado(cab, msg); break;
      case tmConsultarNFSeServicoTomado: r.ArquivoRetorno = t->ConsultarNFSeServicoTomado(cab, msg); break;
      case tmConsultarNFSePorChave: r.ArquivoRetorno = t->ConsultarNFSePorChave(cab, msg); break;
      case tmConsultarNFSe: r.ArquivoRetorno = t->ConsultarNFSe(cab, msg); break;
      case tmConsultarLinkNFSe: r.ArquivoRetorno = t->ConsultarLinkNFSe(cab, msg); break;
      case tmCancelarNFSe: r.ArquivoRetorno = t->Cancelar(cab, msg); break;
      case tmGerar: r.ArquivoRetorno = t->GerarNFSe(cab, msg); break;
      case tmRecepcionarSincrono: r.ArquivoRetorno = t->RecepcionarSincrono(cab, msg); break;
      case tmSubstituirNFSe: r.ArquivoRetorno = t->SubstituirNFSe(cab, msg); break;
      case tmGerarToken: r.ArquivoRetorno = t->GerarToken(cab, msg); break;
      case tmTeste: r.ArquivoRetorno = t->TesteEnvio(cab, msg); break;
      case tmEnviarEvento: r.ArquivoRetorno = t->EnviarEvento(cab, msg); break;
      case tmConsultarEvento: r.ArquivoRetorno = t->ConsultarEvento(cab, msg); break;
      case tmConsultarDFe: r.ArquivoRetorno = t->ConsultarDFe(cab, msg); break;
      case tmConsultarParam: r.ArquivoRetorno = t->ConsultarParam(cab, msg); break;
      case tmConsultarSeqRps: r.ArquivoRetorno = t->ConsultarSeqRps(cab, msg); break;
      // Methods without a case, tmAbrirSessao and tmFecharSessao among them, throw here and are
      // caught just below, so the caller sees X999 in the response and not an exception.
      default: throw fiscal::ERUDaDFeException("Serviço não implementado para este provedor.");
    }
    r.Sucesso = true;
    r.EnvelopeEnvio = t->Envio();
    r.EnvelopeRetorno = t->Retorno();
    r.HtmlRetorno = t->HtmlRetorno();
  } catch (const std::exception& e) {
    // The envelopes are kept on failure too, so that what was exchanged can be examined. The
    // pointer is null when creating the client was what failed, and then there is nothing to copy.
    if (t) {
      r.EnvelopeEnvio = t->Envio();
      r.EnvelopeRetorno = t->Retorno();
    }
    r.Erro("X999", std::string("Erro de Conexão: ") + e.what());
  }
  return r.Sucesso;
}

// Drives one operation through its stages. The method is taken by reference on purpose:
// ConsultaNFSe and ConsultaLinkNFSe pass r.Metodo, and a choice made in their preparar step is
// then seen by validation and sending. A copy would hold the value from before preparation. The
// same goes for a prefix passed straight from a response field.
void TRUDaNFSeXProvider::Executar(TNFSeWebserviceResponse& r, TStatusRUDaNFSe status, const TMetodo& metodo,
                                  const std::string& prefixo, const std::function<void()>& preparar,
                                  const std::function<void()>& assinar, const std::function<void()>& tratar,
                                  bool manterStatusConsulta) {
  // Items left from an earlier run of the same response object would make the first check below
  // stop the operation, so the lists are emptied before anything else.
  r.Erros.Clear();
  r.Alertas.Clear();
  r.Resumos.Clear();
  owner_->SetStatus(status);
  // Answers whether the stage just run has left errors and, if so, resets the status. It has to be
  // called after each stage before sending, otherwise a message that failed to sign or validate
  // would still go out.
  auto parar = [&] {
    if (r.Erros.Count() == 0) return false;
    owner_->SetStatus(stNFSeIdle);
    return true;
  };
  preparar();
  if (parar()) return;
  assinar();
  if (parar()) return;
  ValidarSchema(r, metodo);
  if (parar()) return;
  owner_->SetStatus(manterStatusConsulta ? stNFSeConsulta : stNFSeEnvioWebService);
  // The answer is read only if the exchange worked; after a failed one, the response already holds
  // the X999 error.
  if (Enviar(r, metodo, prefixo)) {
    owner_->SetStatus(stNFSeAguardaProcesso);
    // An answer that cannot be read is an error of the operation, never an exception.
    try {
      tratar();
    } catch (const std::exception& e) {
      r.Erro("X999", std::string("Erro de Conexão: ") + e.what());
    }
    // An answer that left an error item is no success, wherever its reading stopped.
    if (r.Erros.Count() > 0) r.Sucesso = false;
  }
  owner_->SetStatus(stNFSeIdle);
}

namespace {
// Unitary sending and any mode without a case map to tmGerar. That includes automatic, which can
// still arrive here when the provider's own setting is automatic, the value Configuracao starts
// with.
TMetodo MetodoDoModo(TmodoEnvio m) {
  switch (m) {
    case meLoteAssincrono: return tmRecepcionar;
    case meLoteSincrono: return tmRecepcionarSincrono;
    case meTeste: return tmTeste;
    default: return tmGerar;
  }
}
// Writes a number with leading zeros up to n characters: "123" with 15 gives "000000000000123".
// Text that is not a number, or is too large for a long long, counts as 0, and trailing letters
// are ignored, so "12abc" counts as 12. A number longer than n is kept whole.
std::string Pad(const std::string& s, std::size_t n) {
  long long v = 0;
  try {
    v = std::stoll(s);
  } catch (const std::exception&) {
  }
  std::string t = std::to_string(v);
  if (t.size() < n) t.insert(0, n - t.size(), '0');
  return t;
}
}  // namespace

// An automatic mode is replaced by the provider's preferred one in the response itself, so that
// AssinarEmitir and the steps that build and read the message all work with the same choice. The
// limits are set before Executar so that the preparation step can read them.
void TRUDaNFSeXProvider::Emite() {
  auto& r = owner_->WebService().Emite;
  if (r.ModoEnvio == meAutomatico) r.ModoEnvio = configGeral_.ModoEnvio;
  r.MinRps = configGeral_.NumMinRpsEnviar;
  r.MaxRps = r.ModoEnvio == meUnitario ? configGeral_.NumMaxRpsGerar : configGeral_.NumMaxRpsEnviar;
  Executar(r, stNFSeRecepcao, MetodoDoModo(r.ModoEnvio), r.NumeroLote, [&] { PrepararEmitir(r); },
           [&] { AssinarEmitir(r); }, [&] { TratarRetornoEmitir(r); });
}

// Runs the same stages as Emite up to validation, then writes the lot to a file and sends nothing.
// Since it does not go through Executar, it clears the lists and tests for errors itself before
// each further stage; a stage added to one path may need adding to the other.
void TRUDaNFSeXProvider::GeraLote() {
  auto& r = owner_->WebService().Gerar;
  r.Erros.Clear();
  r.Alertas.Clear();
  r.Resumos.Clear();
  owner_->SetStatus(stNFSeRecepcao);
  if (r.ModoEnvio == meAutomatico) r.ModoEnvio = configGeral_.ModoEnvio;
  r.MaxRps = r.ModoEnvio == meUnitario ? configGeral_.NumMaxRpsGerar : configGeral_.NumMaxRpsEnviar;
  PrepararEmitir(r);
  if (r.Erros.Count() == 0) AssinarEmitir(r);
  if (r.Erros.Count() == 0) ValidarSchema(r, MetodoDoModo(r.ModoEnvio));
  if (r.Erros.Count() == 0) {
    // Gravar is given the bare file name, "15-env-lot.xml" for lot 15; only afterwards does
    // NomeArq become the full path reported to the caller. The lot number is cleaned because it
    // could hold characters that are not valid in a file name.
    r.NomeArq = os::safeFileName(r.NumeroLote + "-env-lot.xml");
    owner_->Gravar(r.NomeArq, r.ArquivoEnvio);
    r.NomeArq = ComBarra(owner_->Configuracoes().Arquivos().PathSalvar()) + r.NomeArq;
  }
  owner_->SetStatus(stNFSeIdle);
}

void TRUDaNFSeXProvider::ConsultaSituacao() {
  auto& r = owner_->WebService().ConsultaSituacao;
  Executar(r, stNFSeConsultaSituacao, tmConsultarSituacao, r.Protocolo, [&] { PrepararConsultaSituacao(r); },
           [&] { AssinarConsultaSituacao(r); }, [&] { TratarRetornoConsultaSituacao(r); });
}

void TRUDaNFSeXProvider::ConsultaLoteRps() {
  auto& r = owner_->WebService().ConsultaLoteRps;
  Executar(r, stNFSeConsulta, tmConsultarLote, r.Protocolo, [&] { PrepararConsultaLoteRps(r); },
           [&] { AssinarConsultaLoteRps(r); }, [&] { TratarRetornoConsultaLoteRps(r); });
}

// The prefix joins number and series without a separator, so RPS 12 of series "A1" gives "12A1".
void TRUDaNFSeXProvider::ConsultaNFSeporRps() {
  auto& r = owner_->WebService().ConsultaNFSeporRps;
  Executar(r, stNFSeConsulta, tmConsultarNFSePorRps, r.NumeroRps + r.SerieRps, [&] { PrepararConsultaNFSeporRps(r); },
           [&] { AssinarConsultaNFSeporRps(r); }, [&] { TratarRetornoConsultaNFSeporRps(r); });
}

// The prefix identifies the query: with both dates set it is the two dates, 16 digits such as
// 2024010120240131; otherwise it is first number, last number and page padded to 15, 15 and 6, so
// 36 digits. One date alone is not enough and leads to the numeric form. It is computed before the
// preparation step, which therefore cannot change it.
void TRUDaNFSeXProvider::ConsultaNFSe() {
  auto& r = owner_->WebService().ConsultaNFSe;
  const auto& i = r.InfConsultaNFSe;
  std::string prefixo;
  if (i.DataInicial.toSerial() > 0 && i.DataFinal.toSerial() > 0)
    prefixo = rtl::FormatDateTime("yyyymmdd", i.DataInicial) + rtl::FormatDateTime("yyyymmdd", i.DataFinal);
  else
    prefixo = Pad(i.NumeroIniNFSe, 15) + Pad(i.NumeroFinNFSe, 15) + Pad(std::to_string(i.Pagina), 6);
  Executar(r, stNFSeConsulta, r.Metodo, prefixo, [&] { PrepararConsultaNFSe(r); },
           [&] { AssinarConsultaNFSe(r); },
           [&] {
             // Aligns the query type with the method actually used before the answer is read, so a
             // query by period sent through the range method is read as tcPorFaixa. This happens
             // after signing, where the original type still picks the settings.
             switch (r.Metodo) {
               case tmConsultarNFSePorFaixa: r.InfConsultaNFSe.tpConsulta = tcPorFaixa; break;
               case tmConsultarNFSeServicoPrestado: r.InfConsultaNFSe.tpConsulta = tcServicoPrestado; break;
               case tmConsultarNFSeServicoTomado: r.InfConsultaNFSe.tpConsulta = tcServicoTomado; break;
               case tmConsultarNFSePorChave: r.InfConsultaNFSe.tpConsulta = tcPorChave; break;
               default: r.InfConsultaNFSe.tpConsulta = tcPorNumero; break;
             }
             TratarRetornoConsultaNFSe(r);
           });
}

// The final argument keeps the status at stNFSeConsulta while the message is sent, in place of the
// usual sending status.
void TRUDaNFSeXProvider::ConsultaLinkNFSe() {
  auto& r = owner_->WebService().ConsultaLinkNFSe;
  Executar(r, stNFSeConsulta, r.Metodo, r.Protocolo, [&] { PrepararConsultaLinkNFSe(r); },
           [&] { Assinar(r, configAssinar_.ConsultarLinkNFSe, configMsgDados_.ConsultarLinkNFSe); },
           [&] { TratarRetornoConsultaLinkNFSe(r); }, true);
}

// The note's number labels the exchange, and its access key takes over for layouts or calls that
// identify the note by key alone.
void TRUDaNFSeXProvider::CancelaNFSe() {
  auto& r = owner_->WebService().CancelaNFSe;
  const std::string prefixo = r.InfCancelamento.NumeroNFSe.empty() ? r.InfCancelamento.ChaveNFSe : r.InfCancelamento.NumeroNFSe;
  Executar(r, stNFSeCancelamento, tmCancelarNFSe, prefixo, [&] { PrepararCancelaNFSe(r); },
           [&] { AssinarCancelaNFSe(r); }, [&] { TratarRetornoCancelaNFSe(r); });
}

// A substitution carries a cancellation request inside it, so this builds and signs one first with
// the same steps a cancellation uses, then runs the substitution itself through Executar. Nothing
// is sent for the inner request.
void TRUDaNFSeXProvider::SubstituiNFSe() {
  auto& r = owner_->WebService().SubstituiNFSe;
  r.Erros.Clear();
  r.Alertas.Clear();
  r.Resumos.Clear();
  owner_->SetStatus(stNFSeSubstituicao);
  // A local response keeps the owner's own cancellation response, with its last result, untouched.
  // Only the fields copied here reach the inner request, so a layout that needs another one must
  // have it added.
  TNFSeCancelaNFSeResponse canc;
  canc.InfCancelamento.NumeroNFSe = r.InfCancelamento.NumeroNFSe;
  canc.InfCancelamento.SerieNFSe = r.InfCancelamento.SerieNFSe;
  canc.InfCancelamento.CodCancelamento = r.InfCancelamento.CodCancelamento;
  canc.InfCancelamento.MotCancelamento = r.InfCancelamento.MotCancelamento;
  canc.InfCancelamento.NumeroLote = r.InfCancelamento.NumeroLote;
  canc.InfCancelamento.CodVerificacao = r.InfCancelamento.CodVerificacao;
  canc.InfCancelamento.ChaveNFSe = r.InfCancelamento.ChaveNFSe;
  // Moves the inner request's errors into the substitution's response, the only one the caller
  // sees. Alerts raised there are not carried over.
  auto falhou = [&] {
    if (canc.Erros.Count() == 0) return false;
    for (const auto& e : canc.Erros) r.Erros.New() = e;
    owner_->SetStatus(stNFSeIdle);
    return true;
  };
  PrepararCancelaNFSe(canc);
  if (falhou()) return;
  AssinarCancelaNFSe(canc);
  if (falhou()) return;
  // Takes the signed request out of its outer element for embedding. This has to precede Executar,
  // whose first step builds the substitution message, and the content must not be altered
  // afterwards, or its signature would no longer match.
  r.PedCanc = ObterConteudoTag(canc.ArquivoEnvio, "CancelarNfseEnvio", false, true);
  Executar(r, stNFSeSubstituicao, tmSubstituirNFSe, r.InfCancelamento.NumeroNFSe, [&] { PrepararSubstituiNFSe(r); },
           [&] { AssinarSubstituiNFSe(r); }, [&] { TratarRetornoSubstituiNFSe(r); });
}

void TRUDaNFSeXProvider::GerarToken() {
  auto& r = owner_->WebService().GerarToken;
  Executar(r, stNFSeGerarToken, tmGerarToken, "", [&] { PrepararGerarToken(r); },
           [&] { Assinar(r, configAssinar_.GerarToken, configMsgDados_.GerarToken); }, [&] { TratarRetornoGerarToken(r); });
}

void TRUDaNFSeXProvider::EnviarEvento() {
  auto& r = owner_->WebService().EnviarEvento;
  Executar(r, stNFSeGerarToken, tmEnviarEvento, r.InfEvento.pedRegEvento.ID, [&] { PrepararEnviarEvento(r); },
           [&] { AssinarEnviarEvento(r); }, [&] { TratarRetornoEnviarEvento(r); });
}

void TRUDaNFSeXProvider::ConsultarEvento() {
  auto& r = owner_->WebService().ConsultarEvento;
  Executar(r, stNFSeConsultarEvento, tmConsultarEvento, r.ChaveNFSe, [&] { PrepararConsultarEvento(r); },
           [&] { Assinar(r, configAssinar_.ConsultarEvento, configMsgDados_.ConsultarEvento); },
           [&] { TratarRetornoConsultarEvento(r); });
}

void TRUDaNFSeXProvider::ConsultarDFe() {
  auto& r = owner_->WebService().ConsultarDFe;
  Executar(r, stNFSeConsultarDFe, tmConsultarDFe, r.ChaveNFSe, [&] { PrepararConsultarDFe(r); },
           [&] { Assinar(r, configAssinar_.ConsultarDFe, configMsgDados_.ConsultarDFe); },
           [&] { TratarRetornoConsultarDFe(r); });
}

// The prefix combines municipality and kind of parameter, so queries for different parameters of
// one city can be told apart.
void TRUDaNFSeXProvider::ConsultarParam() {
  auto& r = owner_->WebService().ConsultarParam;
  Executar(r, stNFSeConsultarParam, tmConsultarParam,
           std::to_string(r.CodigoMunicipio) + "-" + ParamMunicToStr(r.tpParamMunic), [&] { PrepararConsultarParam(r); },
           [&] { Assinar(r, configAssinar_.ConsultarParam, configMsgDados_.ConsultarParam); },
           [&] { TratarRetornoConsultarParam(r); });
}

void TRUDaNFSeXProvider::ConsultarSeqRps() {
  auto& r = owner_->WebService().ConsultarSeqRps;
  Executar(r, stNFSeConsultarSeqRps, tmConsultarSeqRps, "", [&] { PrepararConsultarSeqRps(r); },
           [&] { Assinar(r, configAssinar_.ConsultarSeqRps, configMsgDados_.ConsultarSeqRps); },
           [&] { TratarRetornoConsultarSeqRps(r); });
}

// ---- saving -------------------------------------------------------------------------------

TNotaFiscal* TRUDaNFSeXProvider::CarregarXmlNfse(TNotaFiscal* nota, const std::string& xml) {
  // A note the caller already knows just receives the XML. Otherwise the text is loaded into the
  // owner's list and the last item is returned, which relies on the load having appended one. In
  // that case the pointer refers to an element of the list, so the caller must not delete it.
  if (nota) {
    nota->setXmlNfse(xml);
    return nota;
  }
  auto& notas = owner_->NotasFiscais();
  notas.LoadFromString(xml, false);
  return &notas.Items(notas.Count() - 1);
}

// Does nothing when saving is turned off, so the note then gets no file name either. For formats
// other than XML the declaration is removed from the note's own text, not just from the saved
// copy, and the extension is changed. A file name set earlier is reused, so saving again targets
// the same file.
void TRUDaNFSeXProvider::SalvarXmlRps(TNotaFiscal& nota) {
  if (!owner_->Configuracoes().Arquivos().Salvar) return;
  const bool xml = configGeral_.FormatoArqRecibo == tfaXml;
  if (!xml) nota.XmlRps = SemDeclaracao(nota.XmlRps);
  if (nota.NomeArqRps.empty()) nota.NomeArqRps = nota.CalcularNomeArquivoCompleto();
  if (!xml) TrocarXml(nota.NomeArqRps, Extensao(configGeral_.FormatoArqRecibo));
  // Layouts that carry the web-service credentials in the RPS leave them out of the file.
  owner_->Gravar(nota.NomeArqRps, MascararSegredos(*owner_, nota.XmlRps), "", xml);
}

// The file name and the confirmed mark are set even when saving is off, since they describe the
// note and not the file. The extension changes only if the file is really written. The text is
// copied first, so removing the declaration does not affect the XML the note holds.
void TRUDaNFSeXProvider::SalvarXmlNfse(TNotaFiscal& nota) {
  auto& conf = owner_->Configuracoes();
  const auto& e = conf.Geral().Emitente;
  nota.NomeArq = ComBarra(conf.Arquivos().GetPathNFSe({}, e.CNPJ, e.DadosEmitente.InscricaoEstadual)) +
                 os::safeFileName(owner_->GetNumID(&nota.NFSe) + "-nfse.xml");
  nota.Confirmada = true;
  if (!conf.Arquivos().Salvar) return;
  const bool xml = configGeral_.FormatoArqNota == tfaXml;
  std::string conteudo = nota.XmlNfseGuardado();
  if (!xml) {
    conteudo = SemDeclaracao(conteudo);
    TrocarXml(nota.NomeArq, Extensao(configGeral_.FormatoArqNota));
  }
  owner_->Gravar(nota.NomeArq, conteudo, "", xml);
}

// Writes the PDF whether or not saving is configured, unlike the XML methods. Binary mode matters:
// on Windows, text mode would alter line-break bytes and damage the document. An existing file of
// that name is replaced.
void TRUDaNFSeXProvider::SalvarPDFNfse(const std::string& nome, const std::string& conteudo) {
  auto& conf = owner_->Configuracoes();
  const auto& e = conf.Geral().Emitente;
  const auto arquivo = std::filesystem::path(conf.Arquivos().GetPathNFSe({}, e.CNPJ, e.DadosEmitente.InscricaoEstadual)) /
                       os::safeFileName(nome + "-nfse.pdf");
  std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
  f << conteudo;
}

// Writes straight to the file instead of through the owner's Gravar, in binary mode so that the
// bytes stay as received. The caller's text is copied before the declaration is removed for
// formats other than XML.
void TRUDaNFSeXProvider::SalvarXmlEvento(const std::string& nome, const std::string& conteudo) {
  auto& conf = owner_->Configuracoes();
  const auto& e = conf.Geral().Emitente;
  std::string arquivo = ComBarra(conf.Arquivos().GetPathEvento({}, e.CNPJ, e.DadosEmitente.InscricaoEstadual)) +
                        os::safeFileName(nome + ".xml");
  if (!conf.Arquivos().Salvar) return;
  std::string texto = conteudo;
  if (configGeral_.FormatoArqEvento != tfaXml) {
    texto = SemDeclaracao(texto);
    TrocarXml(arquivo, Extensao(configGeral_.FormatoArqEvento));
  }
  std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
  f << texto;
}

// ---- converters --------------------------------------------------------------------------

namespace {
// From here on, each table pairs a layout's text with an enum value. The code tables serve both
// directions through the converter macro, so one entry changes reading and writing together; the
// tables ending in Desc are used only to produce text for display.
const EntradaTabela kSitLote[] = {{"1", sLoteNaoRecibo}, {"2", sLoteNaoProcessado}, {"3", sLoteProcessadoErro},
                                  {"4", sLoteProcessadoSucesso}};
const EntradaTabela kSitLoteDesc[] = {{"Lote Não Recebido", sLoteNaoRecibo},
                                      {"Lote Não Processado", sLoteNaoProcessado},
                                      {"Lote Processado com Erro", sLoteProcessadoErro},
                                      {"Lote Processado com Sucesso", sLoteProcessadoSucesso}};
const EntradaTabela kSimNao[] = {{"1", snSim}, {"2", snNao}};
// Used only for reading: an empty text counts as No. Writing goes through kSimNao, where No has
// the single code "2", so the choice between "2" and empty never arises.
const EntradaTabela kStrSimNao[] = {{"1", snSim}, {"2", snNao}, {"", snNao}};
const EntradaTabela kSimNaoDesc[] = {{"Sim", snSim}, {"Não", snNao}};
// An empty text stands for no special regime, so a missing element is a valid value here and not
// an unknown code. Codes carry no leading zero.
const EntradaTabela kRegime[] = {{"", retNenhum},
                                 {"1", retMicroempresaMunicipal},
                                 {"2", retEstimativa},
                                 {"3", retSociedadeProfissionais},
                                 {"4", retCooperativa},
                                 {"5", retMicroempresarioIndividual},
                                 {"6", retMicroempresarioEmpresaPP},
                                 {"7", retLucroReal},
                                 {"8", retLucroPresumido},
                                 {"9", retSimplesNacional},
                                 {"10", retImune},
                                 {"11", retEmpresaIndividualRELI},
                                 {"12", retEmpresaPP},
                                 {"13", retMicroEmpresario},
                                 {"14", retOutros}};
const EntradaTabela kSitTrib[] = {{"1", stRetencao}, {"2", stNormal}, {"3", stSubstituicao}, {"", stNenhum}};
const EntradaTabela kSitTribDesc[] = {{"1 - Sim", stRetencao}, {"2 - Nao", stNormal}, {"3 - Substituicao", stSubstituicao}};
// Provider and none are both written as empty text, so the two cannot be told apart once written.
// The description table below covers only the three real parties, and its number 3 for the
// provider is part of the display text, not a code.
const EntradaTabela kResp[] = {{"1", rtTomador}, {"", rtPrestador}, {"2", rtIntermediario}, {"", rtNenhum}};
const EntradaTabela kRespDesc[] = {{"1 - Tomador", rtTomador}, {"3 - Prestador", rtPrestador}, {"2 - Intermediário", rtIntermediario}};
const EntradaTabela kTipoPessoa[] = {{"1", tpPFNaoIdentificada}, {"2", tpPF}, {"3", tpPJdoMunicipio},
                                     {"4", tpPJforaMunicipio},   {"5", tpPJforaPais}};
const EntradaTabela kExig[] = {{"1", exiExigivel}, {"2", exiNaoIncidencia}, {"3", exiIsencao},
                               {"4", exiExportacao}, {"5", exiImunidade}, {"6", exiSuspensaDecisaoJudicial},
                               {"7", exiSuspensaProcessoAdministrativo}, {"8", exiISSFixo}};
const EntradaTabela kExigDesc[] = {{"1 - Exigível", exiExigivel},
                                   {"2 - Não Incidência", exiNaoIncidencia},
                                   {"3 - Isenção", exiIsencao},
                                   {"4 - Exportação", exiExportacao},
                                   {"5 - Imunidade", exiImunidade},
                                   {"6 - Suspensa Decisao Judicial", exiSuspensaDecisaoJudicial},
                                   {"7 - Suspensa Processo Administrativo", exiSuspensaProcessoAdministrativo},
                                   {"8 - ISS Fixo", exiISSFixo}};
const EntradaTabela kTipoRps[] = {{"1", trRPS}, {"2", trNFConjugada}, {"3", trCupom}, {"0", trNone}};
const EntradaTabela kSituacaoTrib[] = {{"tp", tsTributadaNoPrestador}, {"tt", tsTibutadaNoTomador}, {"is", tsIsenta},
                                       {"im", tsImune}, {"nt", tsNaoTributada}};
const EntradaTabela kTributacao[] = {{"C", ttIsentaISS}, {"E", ttNaoIncidencianoMunic}, {"F", ttImune},
                                     {"K", ttExigibilidadeSusp}, {"N", ttNaoTributavel}, {"T", ttTributavel},
                                     {"G", ttTributavelFixo}, {"H", ttTributavelSN}, {"M", ttMEI}};
const EntradaTabela kTributacaoDesc[] = {{"C - Isenta de ISS", ttIsentaISS},
                                         {"E - Não Incidência no Município", ttNaoIncidencianoMunic},
                                         {"F - Imune", ttImune},
                                         {"K - Exigibilidade Susp.Dec.J/Proc.A", ttExigibilidadeSusp},
                                         {"N - Não Tributável", ttNaoTributavel},
                                         {"T - Tributável", ttTributavel},
                                         {"G - Tributável Fixo", ttTributavelFixo},
                                         {"H - Tributável S.N.", ttTributavelSN},
                                         {"M - Micro Empreendedor Individual(MEI)", ttMEI}};
const EntradaTabela kTipoDeducao[] = {{"1", tdNenhum}, {"2", tdMateriais}, {"3", tdPercentual}, {"4", tdValor},
                                      {"5", tdPercMateriais}, {"6", tdVeiculacao}, {"7", tdIntermediacao}};
const EntradaTabela kTipoTribRps[] = {{"T", ttTribnoMun}, {"F", ttTribforaMun}, {"A", ttTribnoMunIsento},
                                      {"B", ttTribforaMunIsento}, {"M", ttTribnoMunImune}, {"N", ttTribforaMunImune},
                                      {"X", ttTribnoMunSuspensa}, {"V", ttTribforaMunSuspensa}, {"P", ttExpServicos}};
const EntradaTabela kCondicao[] = {{"1", cpAVista}, {"2", cpNaApresentacao}, {"3", cpAPrazo},
                                   {"4", cpCartaoDebito}, {"5", cpCartaoCredito}};


// The enum type has to be named by the caller, because it appears only in the return type; the
// table's size is deduced from the array. The ok flag is passed through to the table search, so
// callers should check it before using the value.
template <class E, std::size_t N>
E De(bool& ok, const std::string& s, const EntradaTabela (&t)[N]) {
  return fiscal::tabela::strTo<E>(ok, s, t);
}
template <class E, std::size_t N>
std::string Para(E v, const EntradaTabela (&t)[N]) {
  return fiscal::tabela::toStr(v, t);
}
}  // namespace

// Defines both converters of one enum from a single table: the name SituacaoLoteRps yields
// SituacaoLoteRpsToStr and StrToSituacaoLoteRps. Use it only where both directions share a table;
// the yes/no pair is written out by hand below because its reading table has an extra entry.
#define NFSE_PAR_PROVIDER(Nome, Tipo, Tabela)                                                             \
  std::string TRUDaNFSeXProvider::Nome##ToStr(Tipo v) { return Para(v, Tabela); }                          \
  Tipo TRUDaNFSeXProvider::StrTo##Nome(bool& ok, const std::string& s) { return De<Tipo>(ok, s, Tabela); }
NFSE_PAR_PROVIDER(SituacaoLoteRps, TSituacaoLoteRps, kSitLote)
NFSE_PAR_PROVIDER(RegimeEspecialTributacao, TnfseRegimeEspecialTributacao, kRegime)
NFSE_PAR_PROVIDER(SituacaoTributaria, TnfseSituacaoTributaria, kSitTrib)
NFSE_PAR_PROVIDER(ResponsavelRetencao, TnfseResponsavelRetencao, kResp)
NFSE_PAR_PROVIDER(TipoPessoa, TTipoPessoa, kTipoPessoa)
NFSE_PAR_PROVIDER(ExigibilidadeISS, TnfseExigibilidadeISS, kExig)
NFSE_PAR_PROVIDER(TipoRPS, TTipoRPS, kTipoRps)
NFSE_PAR_PROVIDER(SituacaoTrib, TSituacaoTrib, kSituacaoTrib)
NFSE_PAR_PROVIDER(Tributacao, TTributacao, kTributacao)
NFSE_PAR_PROVIDER(TipoDeducao, TTipoDeducao, kTipoDeducao)
NFSE_PAR_PROVIDER(TipoTributacaoRPS, TTipoTributacaoRPS, kTipoTribRps)
NFSE_PAR_PROVIDER(CondicaoPag, TnfseCondicaoPagamento, kCondicao)
#undef NFSE_PAR_PROVIDER

std::string TRUDaNFSeXProvider::SimNaoToStr(TnfseSimNao v) { return Para(v, kSimNao); }
TnfseSimNao TRUDaNFSeXProvider::StrToSimNao(bool& ok, const std::string& s) { return De<TnfseSimNao>(ok, s, kStrSimNao); }
std::string TRUDaNFSeXProvider::SimNaoDescricao(TnfseSimNao v) { return Para(v, kSimNaoDesc); }
std::string TRUDaNFSeXProvider::SituacaoLoteRpsToDescr(TSituacaoLoteRps v) { return Para(v, kSitLoteDesc); }
// The printed text comes from a shared function and not from a table here, so this wording is
// changed there.
std::string TRUDaNFSeXProvider::RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao v) {
  return RegimeEspecialTributacaoTextoImpresso(v);
}
std::string TRUDaNFSeXProvider::SituacaoTributariaDescricao(TnfseSituacaoTributaria v) { return Para(v, kSitTribDesc); }
std::string TRUDaNFSeXProvider::ResponsavelRetencaoDescricao(TnfseResponsavelRetencao v) { return Para(v, kRespDesc); }
std::string TRUDaNFSeXProvider::ExigibilidadeISSDescricao(TnfseExigibilidadeISS v) { return Para(v, kExigDesc); }
std::string TRUDaNFSeXProvider::TributacaoDescricao(TTributacao v) { return Para(v, kTributacaoDesc); }
// Turns the enum value into its layout number through an array built from the NFSE_NATUREZAS list,
// then fetches the printed text for that number. The enum value is used as the index, so the list
// and the enum must keep the same order. A value beyond the list gives an empty string and does
// not read past the array.
std::string TRUDaNFSeXProvider::NaturezaOperacaoDescricao(TnfseNaturezaOperacao v) {
#define NFSE_NUMERO_NATUREZA(n) n,
  static constexpr int kNumero[] = {NFSE_NATUREZAS(NFSE_NUMERO_NATUREZA)};
#undef NFSE_NUMERO_NATUREZA
  return v < std::size(kNumero) ? NaturezaOperacaoTextoImpresso(kNumero[v]) : std::string();
}

}  // namespace nfse
