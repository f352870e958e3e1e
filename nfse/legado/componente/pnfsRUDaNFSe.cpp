/*
 * Runs the operations of the older service-invoice generation: sending, generating, replacing,
 * cancelling and querying notes through the TWebServices object the component owns. The operations
 * that send notes check their count, sign them, fetch the service set through Servicos() and pass
 * their arguments on, in that order; queries and cancelling go straight to the service set. A
 * refusal is raised through GerarException and turns into false where that call returns. The
 * remaining methods serve the notes and the web services with links, keys, schema names, URLs,
 * e-mail and a copy of the settings, drawn mainly from Configuracoes().
 */
#include "nfse/legado/componente/pnfsRUDaNFSe.h"

#include <charconv>

#include "fiscal/util/TextoFiscal.h"
#include "nfse/RUDaNFSeX.h"
#include "platform/rtl/text.h"

namespace nfse::legado {

namespace {

// Replaces each occurrence of the marker in place. The marker must not be empty, because an empty
// one is found at every position and the loop would not end.
void Substituir(std::string& texto, const std::string& marca, const std::string& valor) {
  // The search goes on after the inserted value, so a value that contains its own marker is not
  // expanded again and can't loop forever.
  for (std::size_t p = texto.find(marca); p != std::string::npos; p = texto.find(marca, p + valor.size()))
    texto.replace(p, marca.size(), valor);
}

std::string Excedido(int maximo, std::size_t quantidade) {
  return "ERRO: Conjunto de RPS transmitidos (máximo de " + std::to_string(maximo) +
         " RPS) excedido. Quantidade atual: " + std::to_string(quantidade);
}

}  // namespace

// The notes receive the component while it is still being built: status_, webServices_ and
// configNotas_ are declared after notas_ and don't exist yet, so the constructor of the notes must
// not use them.
TRUDaNFSe::TRUDaNFSe() : notas_(*this) {}
TRUDaNFSe::~TRUDaNFSe() = default;

// Configuracoes() in the header casts the base's object to TConfiguracoesNFSe without a check, so
// this must go on creating that type or one derived from it.
std::unique_ptr<fiscal::TConfiguracoes> TRUDaNFSe::CriarConfiguracoes() {
  return std::make_unique<TConfiguracoesNFSe>(this);
}

// The new status is stored before the event fires, so a handler reads the new value, and setting
// the same status again fires nothing.
void TRUDaNFSe::SetStatus(TStatusRUDaNFSe s) {
  if (s == status_) return;
  status_ = s;
  if (OnStatusChange) OnStatusChange(*this);
}

void TRUDaNFSe::Notification(TImpressoraNFSeLegado* removida) {
  if (removida && danfse_) danfse_ = nullptr;
}

bool TRUDaNFSe::Recusar(const std::string& msg) {
  GerarException(msg);
  return false;
}

// Gives null when the set is absent and GerarException returned instead of throwing, which is why
// callers test `ws &&` before each call.
TWebServices* TRUDaNFSe::Servicos() {
  if (!webServices_) GerarException("Serviços web do componente não disponíveis");
  return webServices_.get();
}

// The limit itself is allowed: with qMax 50, 50 notes pass and 51 are refused. qMax must not be
// negative, since the cast would turn it into a huge limit.
bool TRUDaNFSe::ChecarLote(int qMax) {
  if (notas_.Count() == 0) return Recusar("ERRO: Nenhum RPS adicionado ao Lote");
  if (notas_.Count() > static_cast<std::size_t>(qMax)) return Recusar(Excedido(qMax, notas_.Count()));
  return true;
}

// Without a linked printer this returns at once and leaves the status as it is. With one, the
// status goes back to idle even if printing was not asked for.
void TRUDaNFSe::ImprimirConfirmadas(bool imprimir) {
  if (!danfse_) return;
  if (imprimir)
    for (std::size_t i = 0; i < notas_.Count(); ++i)
      if (notas_.Items(i).Confirmada) notas_.Items(i).Imprimir();
  SetStatus(stNFSeIdle);
}

// The check comes before the signing, so a refused lot is left unsigned. The caller's qMaxRps
// serves as the limit here, whereas EnviarLote uses a fixed 50.
bool TRUDaNFSe::GerarLote(const std::string& lote, int qMaxRps, bool sincrono) {
  if (!ChecarLote(qMaxRps)) return false;
  notas_.Assinar(Configuracoes().Geral().ConfigAssinar().RPS);
  auto* ws = Servicos();
  return ws && ws->GeraLote(lote, qMaxRps, sincrono);
}
bool TRUDaNFSe::GerarLote(int lote, int qMaxRps, bool sincrono) {
  return GerarLote(std::to_string(lote), qMaxRps, sincrono);
}

// Has three outcomes: nullopt when the count check refused the lot, false when the service set is
// absent or answered false, true when it accepted. Callers use the difference to decide whether
// the printing step still runs.
std::optional<bool> TRUDaNFSe::EnviarLote(bool (TWebServices::*envio)(const std::string&), const std::string& lote) {
  if (!ChecarLote(50)) return std::nullopt;
  notas_.Assinar(Configuracoes().Geral().ConfigAssinar().RPS);
  auto* ws = Servicos();
  return ws && (ws->*envio)(lote);
}

// Printing also runs after a send that answered false, for the notes marked Confirmada; the answer
// of the send is returned unchanged. Only a refused lot skips it.
bool TRUDaNFSe::Enviar(const std::string& lote, bool imprimir) {
  const auto ok = EnviarLote(&TWebServices::Envia, lote);
  if (!ok) return false;
  ImprimirConfirmadas(imprimir);
  return *ok;
}
bool TRUDaNFSe::Enviar(int lote, bool imprimir) { return Enviar(std::to_string(lote), imprimir); }

bool TRUDaNFSe::EnviarSincrono(const std::string& lote, bool imprimir) {
  const auto ok = EnviarLote(&TWebServices::EnviaSincrono, lote);
  if (!ok) return false;
  ImprimirConfirmadas(imprimir);
  return *ok;
}
bool TRUDaNFSe::EnviarSincrono(int lote, bool imprimir) { return EnviarSincrono(std::to_string(lote), imprimir); }

// Has its own limit instead of ChecarLote: three notes for the providers named below, one for the
// others. Two notes pass with proBHISS, but with proGINFES they are refused with a maximum of 1
// and a current quantity of 2.
bool TRUDaNFSe::Gerar(int rps, int lote, bool imprimir) {
  if (notas_.Count() == 0) return Recusar("ERRO: Nenhum RPS adicionado ao componente");
  const TnfseProvedor p = Configuracoes().Geral().Provedor();
  const int maximo = (p == proWebISS || p == proWebISSv2 || p == proBHISS) ? 3 : 1;
  if (notas_.Count() > static_cast<std::size_t>(maximo)) return Recusar(Excedido(maximo, notas_.Count()));
  // Signing follows RpsGerar here, not the RPS setting that the lot operations use.
  notas_.Assinar(Configuracoes().Geral().ConfigAssinar().RpsGerar);
  auto* ws = Servicos();
  const bool ok = ws && ws->Gera(rps, lote);
  ImprimirConfirmadas(imprimir);
  return ok;
}

// Takes the same checks and signing as a real send, but prints nothing, so a refused lot and a
// failed test both answer false.
bool TRUDaNFSe::TesteEnviar(const std::string& lote) {
  return EnviarLote(&TWebServices::TestaEnvio, lote).value_or(false);
}
bool TRUDaNFSe::TesteEnviar(int lote) { return TesteEnviar(std::to_string(lote)); }

// Like the other queries below, this needs no notes in the component, so there is no count check
// and no signing.
bool TRUDaNFSe::ConsultarSituacao(const std::string& protocolo, const std::string& numLote) {
  auto* ws = Servicos();
  return ws && ws->ConsultaSituacao(protocolo, numLote);
}

bool TRUDaNFSe::ConsultarURL(const std::string& cnpjPrestador, const std::string& imPrestador,
                             const std::string& numeroNFSe, const std::string& codigoTribMun) {
  auto* ws = Servicos();
  return ws && ws->ConsultaURL(cnpjPrestador, imPrestador, numeroNFSe, codigoTribMun);
}

// The lot number comes before the protocol, the reverse of ConsultarSituacao. Both are strings, so
// the compiler won't notice a swap.
bool TRUDaNFSe::ConsultarLoteRps(const std::string& numLote, const std::string& protocolo) {
  auto* ws = Servicos();
  return ws && ws->ConsultaLoteRps(numLote, protocolo);
}

bool TRUDaNFSe::ConsultarNFSeporRps(const std::string& numero, const std::string& serie, const std::string& tipo,
                                    const std::string& numLote, int codMunicipioTOM) {
  auto* ws = Servicos();
  return ws && ws->ConsultaNFSeporRps(numero, serie, tipo, numLote, codMunicipioTOM);
}

bool TRUDaNFSe::ConsultarNFSe(const rtl::DateTime& dataInicial, const rtl::DateTime& dataFinal,
                              const std::string& numeroNFSe, int pagina, const std::string& cnpjTomador,
                              const std::string& imTomador, const std::string& nomeInter,
                              const std::string& cnpjInter, const std::string& imInter, const std::string& serie,
                              const std::string& numeroLote) {
  auto* ws = Servicos();
  return ws && ws->ConsultaNFSe(dataInicial, dataFinal, numeroNFSe, pagina, cnpjTomador, imTomador, nomeInter,
                                cnpjInter, imInter, serie, numeroLote);
}

// The values go on as given, empty ones included, and no note has to be loaded.
bool TRUDaNFSe::CancelarNFSe(const std::string& codigoCancelamento, const std::string& numeroNFSe,
                             const std::string& motivoCancelamento, const std::string& numLote,
                             const std::string& codigoVerificacao, const std::string& serieNFSe,
                             const std::string& numeroRps, const std::string& serieRps, double valorNFSe) {
  auto* ws = Servicos();
  return ws && ws->CancelaNFSe(codigoCancelamento, numeroNFSe, motivoCancelamento, numLote, codigoVerificacao,
                               serieNFSe, numeroRps, serieRps, valorNFSe);
}

// The checks run in this order and the first that fails gives the message; the notes are signed
// only after all three pass.
bool TRUDaNFSe::SubstituirNFSe(const std::string& codigoCancelamento, const std::string& numeroNFSe,
                               const std::string& motivoCancelamento) {
  if (codigoCancelamento.empty()) return Recusar("ERRO: Código de Cancelamento não informado");
  if (numeroNFSe.empty()) return Recusar("ERRO: Numero da NFS-e não informada");
  if (notas_.Count() == 0) return Recusar("ERRO: Nenhum RPS adicionado ao Lote");
  const TConfigAssinar& a = Configuracoes().Geral().ConfigAssinar();
  // Either setting is enough to ask for the signature, so a provider can have it for replacement
  // alone.
  notas_.Assinar(a.RPS || a.SubstituirRps);
  auto* ws = Servicos();
  return ws && ws->SubstituiNFSe(codigoCancelamento, numeroNFSe, motivoCancelamento);
}

// Any environment other than taHomologacao counts as production in the choice of links and URLs.
bool TRUDaNFSe::Homologacao() { return Configuracoes().WebServices().Ambiente == fiscal::taHomologacao; }

// Works on a copy of the environment's template. The markers are replaced one after another, so a
// text inserted by an earlier step is still searched for the later markers: the order of the steps
// is part of the result.
std::string TRUDaNFSe::LinkNFSe(const std::string& numeroNFSe, const std::string& codVerificacao,
                                const std::string& chaveAcesso) {
  TGeralConfNFSe& g = Configuracoes().Geral();
  const bool hom = Homologacao();
  std::string link = hom ? g.ConfigGeral().HomLinkNFSe : g.ConfigGeral().ProLinkNFSe;
  Substituir(link, "%CodVerif%", codVerificacao);
  Substituir(link, "%NumeroNFSe%", numeroNFSe);
  Substituir(link, "%NomeMunicipio%", hom ? g.xNomeURL_H() : g.xNomeURL_P());
  Substituir(link, "%InscMunic%", g.Emitente.InscMun);
  Substituir(link, "%ChaveAcesso%", chaveAcesso);
  Substituir(link, "%Cnpj%", g.Emitente.CNPJ);
  Substituir(link, "%LinkURL%", hom ? g.xLinkURL_H() : g.xLinkURL_P());
  return link;
}

std::string TRUDaNFSe::LinkNFSe(std::int64_t numeroNFSe, const std::string& codVerificacao,
                                const std::string& chaveAcesso) {
  return LinkNFSe(std::to_string(numeroNFSe), codVerificacao, chaveAcesso);
}

std::string TRUDaNFSe::LinkNFSe(double numeroNFSe, const std::string& codVerificacao,
                                const std::string& chaveAcesso) {
  char buf[64];
  // Fixed format without a precision writes the shortest digits that give the number back, with no
  // exponent: 1234.0 becomes "1234", where std::to_string would give "1234.000000".
  const auto r = std::to_chars(buf, buf + sizeof buf, numeroNFSe, std::chars_format::fixed);
  return LinkNFSe(std::string(buf, r.ptr), codVerificacao, chaveAcesso);
}

std::string TRUDaNFSe::GetNumID(const TNFSe* nfse) const {
  // Thrown directly and not through GerarException, so the log handler can't take this error and
  // no null note gets past this line.
  if (!nfse) throw nfse::ERUDaNFSeException("Não foi informado o objeto TNFSe para gerar a chave!");
  return GetNumID(*nfse);
}

// A note without a number of its own is identified by the number of its RPS. With short names the
// result is number plus series, so "15" and "A" give "15A"; with long names it is a key built from
// state code, CNPJ digits, emission date and number.
std::string TRUDaNFSe::GetNumID(const TNFSe& n) const {
  const std::string numero = n.Numero.empty() ? n.IdentificacaoRps.Numero : n.Numero;
  auto& self = const_cast<TRUDaNFSe&>(*this);
  if (!self.Configuracoes().Arquivos().NomeLongoNFSe) return numero + n.IdentificacaoRps.Serie;
  const std::string cnpj = n.PrestadorServico.IdentificacaoPrestador.Cnpj.empty()
                               ? n.Prestador.Cnpj
                               : n.PrestadorServico.IdentificacaoPrestador.Cnpj;
  std::int64_t num = 0;
  const std::string t = rtl::Trim(numero);
  const auto r = std::from_chars(t.data(), t.data() + t.size(), num);
  // The whole trimmed text must be a number that fits 64 bits. " 123 " gives 123, while "12A", an
  // empty text or an overflow gives 0; the reset is needed because from_chars has already stored
  // 12 for "12A".
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) num = 0;
  return GerarChaveNFSe(self.Configuracoes().WebServices().UFCodigo(), fiscal::SomenteNumeros(cnpj), 56,
                        n.DataEmissao, num);
}

// Goes from method name to layout to schema kind to its text. An unknown name gives an empty text,
// which GerarNomeArqSchema takes as the sign to stop before looking for a file.
std::string TRUDaNFSe::SchemaDoServico(const std::string& nomeServico) {
  bool ok = false;
  const TLayOutNFSe layout = ServicoToLayOut(ok, nomeServico);
  if (!ok) return "";
  return SchemaNFSeToStr(LayOutToSchema(layout));
}

std::string TRUDaNFSe::GerarNomeArqSchema(TLayOutNFSe layout, double versaoServico) {
  const std::string nome = SchemaDoServico(LayOutToServico(layout));
  if (nome.empty()) return "";
  double versao = versaoServico;
  return LocalizarSchema(nome, versao);
}

// The order matters: an XML with both tags counts as a note, not as a cancellation. The search is
// case-sensitive and matches only the start of a tag name, so "<infCancelamento" is found too, but
// a tag with a namespace prefix is not.
TSchemaNFSe TRUDaNFSe::IdentificaSchema(const std::string& xml) {
  if (xml.find("<infNFSe") != std::string::npos) return schNFSe;
  if (xml.find("<infCanc") != std::string::npos) return schCancNFSe;
  return schNFSe;
}

std::string TRUDaNFSe::LerVersaoDeParams(TLayOutNFSe layout) {
  auto& ws = Configuracoes().WebServices();
  // The base class has to be named, because the one-argument method here hides the base's method
  // of the same name.
  const double v = fiscal::TRUDaDFe::LerVersaoDeParams(GetNomeModeloDFe(), ws.UF(), ws.Ambiente,
                                                       LayOutToServico(layout), VersaoNFSeToDbl(ve100));
  char buf[64];
  // to_chars ignores the locale, so 2.0 becomes "2.00" even where the system writes decimals with
  // a comma.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr);
}

void TRUDaNFSe::LerServicoDeParams(TLayOutNFSe layout, double& versao, std::string& url) {
  (void)versao;
  const TConfigURL& u = Configuracoes().Geral().ConfigURL();
  const bool hom = Homologacao();
  // Each operation picks its test or production URL, so LayNfseGerar in homologation gives
  // HomGerarNFSe. A further layout needs a case with both URLs, or the caller keeps whatever `url`
  // held before.
  switch (layout) {
    case LayNfseRecepcaoLote: url = hom ? u.HomRecepcaoLoteRPS : u.ProRecepcaoLoteRPS; break;
    case LayNfseConsultaLote: url = hom ? u.HomConsultaLoteRPS : u.ProConsultaLoteRPS; break;
    case LayNfseConsultaNfseRps: url = hom ? u.HomConsultaNFSeRPS : u.ProConsultaNFSeRPS; break;
    case LayNfseConsultaSitLoteRps: url = hom ? u.HomConsultaSitLoteRPS : u.ProConsultaSitLoteRPS; break;
    case LayNfseConsultaNfse: url = hom ? u.HomConsultaNFSe : u.ProConsultaNFSe; break;
    case LayNfseCancelaNfse: url = hom ? u.HomCancelaNFSe : u.ProCancelaNFSe; break;
    case LayNfseGerar: url = hom ? u.HomGerarNFSe : u.ProGerarNFSe; break;
    case LayNfseRecepcaoLoteSincrono: url = hom ? u.HomRecepcaoSincrono : u.ProRecepcaoSincrono; break;
    case LayNfseSubstituiNfse: url = hom ? u.HomSubstituiNFSe : u.ProSubstituiNFSe; break;
    case LayNfseAbrirSessao: url = hom ? u.HomAbrirSessao : u.ProAbrirSessao; break;
    case LayNfseFecharSessao: url = hom ? u.HomFecharSessao : u.ProFecharSessao; break;
    case LayNfseConsultaURL: url = hom ? u.HomConsultaURL : u.ProConsultaURL; break;
  }
}

std::string TRUDaNFSe::GerarIntegridade(const std::string& xml) {
  std::string dados;
  for (char c : xml)
    if (c >= '!' && c <= '~') dados += c;
  dados += Configuracoes().Geral().Emitente.WebChaveAcesso;
  return rtl::LowerCase(SSL().CalcHash(dados, fiscal::dgstSHA512, fiscal::outHexa));
}

void TRUDaNFSe::EnviarEmail(const std::string& para, const std::string& assunto,
                            const std::vector<std::string>* mensagem, const std::vector<std::string>* cc,
                            const std::vector<std::string>* anexos, const std::string* dadosAnexo,
                            const std::string& nomeArq, const std::vector<std::string>* replyTo,
                            const std::vector<std::string>* bcc) {
  SetStatus(stNFSeEmail);
  try {
    fiscal::TRUDaDFe::EnviarEmail(para, assunto, mensagem, cc, anexos, dadosAnexo, nomeArq, replyTo, bcc);
  } catch (...) {
    // A failed send must not leave the component in the e-mail status, so it returns to idle
    // before the error goes on to the caller.
    SetStatus(stNFSeIdle);
    throw;
  }
  SetStatus(stNFSeIdle);
}

// Adapts the notes' call to the overload with pointers: empty attachment data becomes a null
// pointer, while empty lists are still passed as lists. There is no blind copy on this path.
void TRUDaNFSe::EnviarEmail(const std::string& para, const std::string& assunto,
                            const std::vector<std::string>& mensagem, const std::vector<std::string>& cc,
                            const std::vector<std::string>& anexos, const std::string& dadosAnexo,
                            const std::string& nomeAnexo, const std::vector<std::string>& replyTo) {
  EnviarEmail(para, assunto, &mensagem, &cc, &anexos, dadosAnexo.empty() ? nullptr : &dadosAnexo, nomeAnexo,
              &replyTo, nullptr);
}

// Refills the one configNotas_ object on each call and returns a reference to it. Changed settings
// reach the notes only with the next call, and a reference kept from before then shows the new
// values. A field added to TConfiguracaoNotas needs its line here.
const TConfiguracaoNotas& TRUDaNFSe::Configuracao() const {
  auto& c = const_cast<TRUDaNFSe&>(*this).Configuracoes();
  const TGeralConfNFSe& g = c.Geral();
  TConfiguracaoNotas& n = configNotas_;
  n.Provedor = g.Provedor();
  n.Prefixo3 = g.ConfigGeral().Prefixo3;
  n.Prefixo4 = g.ConfigGeral().Prefixo4;
  n.Identificador = g.ConfigGeral().Identificador;
  n.QuebradeLinha = g.ConfigGeral().QuebradeLinha;
  n.NameSpace = g.ConfigXML().NameSpace;
  n.xNomeURL_H = g.xNomeURL_H();
  n.xNomeURL_P = g.xNomeURL_P();
  n.Ambiente = c.WebServices().Ambiente;
  n.VersaoXML = g.ConfigXML().VersaoXML;
  n.VersaoDados = g.ConfigXML().VersaoDados;
  n.DefTipos = g.ConfigSchemas().DefTipos;
  n.ServicoEnviar = g.ConfigSchemas().ServicoEnviar;
  n.FormatoAlerta = g.FormatoAlerta();
  n.RetirarAcentos = g.RetirarAcentos;
  n.RetirarEspacos = g.RetirarEspacos;
  n.IdentarXML = g.IdentarXML;
  n.PathIniCidades = g.PathIniCidades;
  n.TabServicosExt = c.Arquivos().TabServicosExt();
  n.AssinarComURI = g.ConfigAssinar().URI;
  n.TagTransform = g.ConfigRemover().TagTransform;
  n.Salvar = g.Salvar;
  n.SalvarApenasNFSeProcessadas = c.Arquivos().SalvarApenasNFSeProcessadas;
  n.EmissaoPathNFSe = c.Arquivos().EmissaoPathNFSe;
  n.ExibirErroSchema = g.ExibirErroSchema;
  return n;
}

// The date moves to the front in the call to the file settings, whose parameters come in another
// order.
std::string TRUDaNFSe::GetPathRPS(const std::string& cnpj, const std::string& ie, const DateTime& data) const {
  return const_cast<TRUDaNFSe&>(*this).Configuracoes().Arquivos().GetPathRPS(data, cnpj, ie);
}

// Masks only what is written; the caller's text stays as it was. The base must be named, since a
// plain Gravar would call this method again without end.
bool TRUDaNFSe::Gravar(const std::string& caminhoCompleto, const std::string& conteudo) {
  return fiscal::TRUDaDFe::Gravar(caminhoCompleto, Configuracoes().Geral().Mascarar(conteudo));
}

}  // namespace nfse::legado
