#pragma once
// The service-invoice component: the notes of the current work, the configuration (the
// municipality's IBGE code chooses the provider), one response per web-service
// operation and the provider that knows the municipality's layout and services. Every
// operation refuses without a provider, resets and fills its response with the caller's
// arguments and hands over to the provider. One operation runs at a time on a component;
// any thread may run it, so screens run it off the interface thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <iosfwd>

#include "fiscal/dfe/RUDaDFe.h"
#include "nfse/ImpressaoNFSe.h"
#include "nfse/RUDaNFSeXClass.h"
#include "nfse/RUDaNFSeXConfiguracoes.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "nfse/RUDaNFSeXWebserviceResponse.h"

namespace nfse {

class ERUDaNFSeException : public fiscal::ERUDaDFeException {
 public:
  using fiscal::ERUDaDFeException::ERUDaDFeException;
};

extern const char* const kNenhumProvedor;  // "Nenhum provedor selecionado"

class TRUDaNFSeX;

class TNotaFiscal {
 public:
  explicit TNotaFiscal(TRUDaNFSeX& owner) : owner_(&owner) {}

  TNFSe NFSe;
  std::string NomeArq, NomeArqRps;
  bool Confirmada = false;
  std::string XmlRps, XmlEspelho;
  const std::string& Alertas() const { return alertas_; }

  // The NFS-e text with the UTF-8 declaration in front unless it has one.
  std::string XmlNfse() const;
  // Reads the text into the record, then keeps it.
  void setXmlNfse(const std::string& xml);
  std::string GerarXML();
  bool LerXML(const std::string& xml);
  // Saves the NFS-e (txmlNFSe) or the RPS; the name is reduced to a safe base name.
  bool GravarXML(const std::string& nomeArquivo = "", const std::string& pathArquivo = "", TtpXML tipo = txmlNFSe);
  std::string CalcularNomeArquivoCompleto(std::string nomeArquivo = "", std::string pathArquivo = "");
  std::string XmlNfseGuardado() const { return xmlNfse_; }
  // The NFS-e text (the RPS, generated first when missing, for a note not yet returned)
  // written to the stream in place of what it held.
  bool GravarStream(std::ostream& stream);
  // This note through the component's DANFSe, with the configuration's provider and
  // environment; raises "Componente DANFSE não associado." without one. The stream form
  // sets the provider only.
  void Imprimir();
  void ImprimirPDF();
  void ImprimirPDF(QIODevice* stream);
  // The note's XML as an attachment named by its identifier, with its PDF when asked
  // and a DANFSe is linked; the PDF is removed afterwards unless it is to be kept.
  void EnviarEmail(const std::string& para, const std::string& assunto, const std::vector<std::string>* mensagem = nullptr,
                   bool enviaPDF = true, const std::vector<std::string>* cc = nullptr,
                   const std::vector<std::string>* anexos = nullptr, const std::vector<std::string>* replyTo = nullptr,
                   bool manterPDFSalvo = true);
  // The record from INI text or an INI file (nothing cleared first), and the record as
  // INI text; both need the component's provider, whose codes the text carries.
  bool LerArqIni(const std::string& iniTextoOuArquivo);
  std::string GerarNFSeIni();

 private:
  TRUDaNFSeX* owner_;
  std::string alertas_, xmlNfse_;
};

class TNotasFiscais {
 public:
  explicit TNotasFiscais(TRUDaNFSeX& owner) : owner_(&owner) {}
  bool Transacao = true;
  std::string NumeroLote, XMLLoteOriginal, XMLLoteAssinado;

  TNotaFiscal& New();
  // A note made elsewhere, appended (its index returned) or put at `indice`; either drops
  // the order a search left.
  std::size_t Add(std::unique_ptr<TNotaFiscal> nota);
  void Insert(std::size_t indice, std::unique_ptr<TNotaFiscal> nota);
  TNotaFiscal& Items(std::size_t i) { return *notas_.at(i); }
  std::size_t Count() const { return notas_.size(); }
  void Clear() { notas_.clear(); }
  void Delete(std::size_t i) { notas_.erase(notas_.begin() + static_cast<std::ptrdiff_t>(i)); }
  void GerarNFSe();
  bool LoadFromString(const std::string& xml, bool gerarNFSe = false);
  bool LoadFromFile(const std::string& caminho, bool gerarNFSe = false);
  // The whole stream, from its start, as one note's text.
  bool LoadFromStream(std::istream& stream, bool gerarNFSe = false);
  // Every note through the component's DANFSe; raises "Componente DANFSE não associado."
  // without one.
  void Imprimir();
  void ImprimirPDF();
  void ImprimirPDF(QIODevice* stream);
  bool LoadFromLoteNfse(const std::string& caminhoOuTexto);
  // A new note read from INI text or an INI file; the first note as INI text.
  bool LoadFromIni(const std::string& iniTextoOuArquivo);
  std::string GerarIni();
  // Each note to its own file in the folder of the argument; a file name in the argument
  // names the first note, the others get their own identifiers.
  bool GravarXML(const std::string& pathNomeArquivo = "");
  TNotaFiscal* FindByRps(const std::string& numRps);
  TNotaFiscal* FindByNFSe(const std::string& numNFSe);
  TNotaFiscal* FindByCnpjCpfSerieRps(const std::string& cnpjCpf, const std::string& serie, const std::string& numRps);

 private:
  TRUDaNFSeX* owner_;
  std::vector<std::unique_ptr<TNotaFiscal>> notas_;
  int ordem_ = 0;  // 0 none, 1 RPS, 2 NFS-e, 3 CNPJ+series+RPS
};

class TRUDaNFSeX : public fiscal::TRUDaDFe {
 public:
  TRUDaNFSeX();
  ~TRUDaNFSeX() override;

  TConfiguracoesNFSe& Configuracoes() { return static_cast<TConfiguracoesNFSe&>(fiscal::TRUDaDFe::Configuracoes()); }
  TNotasFiscais& NotasFiscais() { return notas_; }
  TWebServices& WebService() { return webService_; }
  TRUDaNFSeXProvider* Provider() const { return provider_.get(); }
  TStatusRUDaNFSe Status() const { return status_; }
  void SetStatus(TStatusRUDaNFSe s);
  std::function<void(TRUDaNFSeX&)> OnStatusChange;
  // The clock of this component (tests set their own).
  std::function<rtl::DateTime()> Relogio = [] { return rtl::DateTime::now(); };
  // Prints one confirmed note (the printed-note component sets it).
  std::function<void(TNotaFiscal&)> ImprimirNota;
  // The printed-note component linked to this one (not owned; it links and unlinks
  // itself).
  TRUDaNFSeXImpressao* DANFSE() const { return danfse_; }
  void setDANFSE(TRUDaNFSeXImpressao* d) { danfse_ = d; }
  // Called as the component is destroyed, so the printed-note component forgets it.
  std::function<void()> AoDestruir;

  std::string GetNomeModeloDFe() override { return "NFSe"; }
  std::string GetNameSpaceURI() override { return ""; }

  void LerCidades();
  void SetProvider();
  void SetProvedor(TnfseProvedor provedor, TVersaoNFSe versao);
  // Leaves the component without a provider (after a failed municipality choice).
  void LiberarProvider() { provider_.reset(); }
  std::string GetNumID(const TNFSe* nfse);
  std::string GerarIntegridade(const std::string& xml);
  std::string LinkNFSe(const std::string& numNFSe, const std::string& codVerificacao,
                       const std::string& chaveAcesso, const std::string& valorServico);

  void GerarLote(const std::string& lote, int qMaxRps = 50, TmodoEnvio modo = meAutomatico);
  void Emitir(const std::string& lote, TmodoEnvio modo = meAutomatico, bool imprimir = true);
  void ConsultarSituacao(const std::string& protocolo, const std::string& numLote = "");
  void ConsultarLoteRps(const std::string& protocolo, const std::string& numLote = "");
  void ConsultarNFSePorRps(const std::string& numRps, const std::string& serie, const std::string& tipo,
                           const std::string& codVerificacao = "");
  void ConsultarDPSPorChave(const std::string& chave);
  void ConsultarNFSe();
  void ConsultarNFSeGenerico(const TInfConsultaNFSe& inf);
  void ConsultarNFSePorNumero(const std::string& numero, int pagina = 1);
  void ConsultarNFSePorFaixa(const std::string& inicial, const std::string& final, int pagina = 1);
  void ConsultarNFSePorPeriodo(const rtl::DateTime& inicio, const rtl::DateTime& fim, int pagina = 1,
                               const std::string& numeroLote = "", TtpPeriodo tipo = tpEmissao);
  void ConsultarNFSePorChave(const std::string& chave);
  void ConsultarNFSeServicoPrestadoPorPeriodo(const rtl::DateTime& inicio, const rtl::DateTime& fim, int pagina = 1,
                                              TtpPeriodo tipo = tpEmissao);
  void ConsultarNFSeServicoTomadoPorPeriodo(const rtl::DateTime& inicio, const rtl::DateTime& fim, int pagina = 1,
                                            TtpPeriodo tipo = tpEmissao);
  // The address of a note's public page as the municipality gives it.
  void ConsultarLinkNFSe(const TInfConsultaLinkNFSe& inf);
  void CancelarNFSe(const TInfCancelamento& inf);
  void SubstituirNFSe(const std::string& numNFSe, const std::string& serieNFSe, const std::string& codCancelamento,
                      const std::string& motCancelamento = "", const std::string& numLote = "",
                      const std::string& codVerificacao = "", const std::string& chaveNFSe = "");
  void GerarToken();
  void EnviarEvento(const TInfEvento& inf);
  void ConsultarEvento(const std::string& chave);
  void ConsultarEvento(const std::string& chave, TtpEvento tipo, int numSeq = -1);
  void ConsultarDFe(int nsu);
  void ConsultarDFe(const std::string& chave);
  void ConsultarParametros(TParamMunic tipo, const std::string& codigoServico, const rtl::DateTime& competencia,
                           const std::string& numeroBeneficio);
  void ConsultarSeqRps();

  // One operation at a time per component.
  std::recursive_mutex& Exclusao() { return exclusao_; }
  // A secret the component received from a service (a session token) and sends on: masked
  // like its own credentials in every saved file.
  void AcrescentarSegredo(const std::string& segredo) { segredosRecebidos_.push_back(segredo); }
  const std::vector<std::string>& SegredosRecebidos() const { return segredosRecebidos_; }

 protected:
  std::unique_ptr<fiscal::TConfiguracoes> CriarConfiguracoes() override;

 private:
  TRUDaNFSeXProvider& ExigirProvider();
  // The query of the services provided or taken in a period (`tipo` of the query, `metodo`
  // of the provider).
  void ConsultarNFSePorPeriodo(TtpConsulta tipoConsulta, TMetodo metodo, const rtl::DateTime& inicio,
                               const rtl::DateTime& fim, int pagina, TtpPeriodo tipo);
  TNotasFiscais notas_{*this};
  TWebServices webService_;
  std::unique_ptr<TRUDaNFSeXProvider> provider_;
  TRUDaNFSeXImpressao* danfse_ = nullptr;
  TStatusRUDaNFSe status_ = stNFSeIdle;
  bool cidadesLidas_ = false;
  std::recursive_mutex exclusao_;
  std::vector<std::string> segredosRecebidos_;
};

// The text with the component's web-service password, phrase and keys, the certificate
// password and the secrets it received masked, for every file and log line.
std::string MascararSegredos(TRUDaNFSeX& componente, std::string texto);

// A reason text as the services take it: line breaks as ";", no accents.
std::string LimparMotivo(const std::string& texto);

}  // namespace nfse
