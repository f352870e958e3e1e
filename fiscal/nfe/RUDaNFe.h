#pragma once
// The NF-e/NFC-e component: its configuration, its notes, its event batch and voiding
// request, and the web services of the tax authorities that concern them; the NFC-e QR
// code and query URL, the contingency key, the schema files by service, and the classes
// of status codes.
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "fiscal/codes/fscConversaoNFe.h"
#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/nfe/ConfiguracoesNFe.h"
#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/InutNFe.h"
#include "fiscal/nfe/NotasFiscais.h"

namespace fiscal {

class TWebServices;
class TSchemaXML;
class TRUDaNFeImpressao;

// The layout version of a number (4.0 gives ve400); 4.00 for a number of no layout.
TfscVersaoDF VersaoDFDe(double versao);
TfscVersaoDF DblToVersaoDFOu(double versao);

class TRUDaNFe : public TRUDaDFe {
 public:
  TRUDaNFe();
  ~TRUDaNFe() override;

  TConfiguracoesNFe& Configuracoes() { return static_cast<TConfiguracoesNFe&>(TRUDaDFe::Configuracoes()); }
  TNotasFiscais NotasFiscais{*this};
  TEventoNFe EventoNFe;
  TInutNFe InutNFe;
  TWebServices& WebServices() { return *webServices_; }

  TRUDaNFeImpressao* DANFE() const { return danfe_; }
  void setDANFE(TRUDaNFeImpressao* d) { danfe_ = d; }

  TStatusRUDaNFe Status() const { return status_; }
  void SetStatus(TStatusRUDaNFe s);
  std::function<void(TStatusRUDaNFe)> OnStatusChange;

  // The current time of the business rules; tests set a clock of their own.
  std::function<rtl::DateTime()> Relogio;

  // Signs and validates the notes and sends them; true only when every note was
  // authorised. A note already signed is sent as it stands (a resend is the same
  // document).
  bool Enviar(const std::string& lote, bool imprimir = false, bool sincrono = false, bool zipado = false);
  bool Enviar(std::int64_t lote, bool imprimir = false, bool sincrono = false, bool zipado = false) {
    return Enviar(std::to_string(lote), imprimir, sincrono, zipado);
  }
  // The status query of a key, or of every loaded note; true when every query found the
  // note processed or cancelled.
  bool Consultar(const std::string& chave = "", bool extrairEventos = false);
  bool Cancelamento(const std::string& justificativa, std::int64_t lote = 0);
  bool EnviarEvento(std::int64_t idLote);
  // Correction letters prepared by a caller, copied into the event batch and sent.
  TEventoNFe CartaCorrecao;
  bool EnviarCartaCorrecao(std::int64_t idLote);
  bool Inutilizar(const std::string& cnpj, const std::string& justificativa, int ano, int serie, int numInicial,
                  int numFinal);
  bool DistribuicaoDFe(int cUFAutor, const std::string& cnpjcpf, const std::string& ultNSU, const std::string& nsu,
                       const std::string& chNFe);
  bool DistribuicaoDFePorUltNSU(int cUFAutor, const std::string& cnpjcpf, const std::string& ultNSU) {
    return DistribuicaoDFe(cUFAutor, cnpjcpf, ultNSU, "", "");
  }
  bool DistribuicaoDFePorNSU(int cUFAutor, const std::string& cnpjcpf, const std::string& nsu) {
    return DistribuicaoDFe(cUFAutor, cnpjcpf, "", nsu, "");
  }
  bool DistribuicaoDFePorChaveNFe(int cUFAutor, const std::string& cnpjcpf, const std::string& chNFe) {
    return DistribuicaoDFe(cUFAutor, cnpjcpf, "", "", chNFe);
  }
  bool AdministrarCSC(const std::string& raizCNPJ, TfscIndOperacao indOP, int idCSC, const std::string& codigoCSC);
  // The base's e-mail with the component's status stNFeEmail while it runs.
  void EnviarEmail(const std::string& para, const std::string& assunto, const std::vector<std::string>* mensagem = nullptr,
                   const std::vector<std::string>* cc = nullptr, const std::vector<std::string>* anexos = nullptr,
                   const std::string* dadosAnexo = nullptr, const std::string& nomeArq = "",
                   const std::vector<std::string>* replyTo = nullptr,
                   const std::vector<std::string>* bcc = nullptr) override;
  // The event batch and the voiding request through the linked print component, printed
  // or as PDF files.
  void ImprimirEvento();
  void ImprimirEventoPDF();
  void ImprimirInutilizacao();
  void ImprimirInutilizacaoPDF();
  // The batch's registered event (its procEventoNFe, named by its Id) with its PDF
  // through the mail link. One event per message: a batch of several is refused, and so
  // is an event the authority has not registered.
  void EnviarEmailEvento(const std::string& para, const std::string& assunto,
                         const std::vector<std::string>* mensagem = nullptr,
                         const std::vector<std::string>* cc = nullptr,
                         const std::vector<std::string>* anexos = nullptr,
                         const std::vector<std::string>* replyTo = nullptr);

  // The event batch's envEvento (each event as signed when it has been) into a stream,
  // as a note's GravarStream writes the note; false when the stream fails.
  bool GravarStream(std::ostream& saida);

  // NFC-e QR code (versions 1 and 2) and the query page. Refuses an empty CSC.
  std::string GetURLQRCode(int cUF, TfscTipoAmbiente tipoAmbiente, const std::string& chaveNFe,
                           const std::string& destinatario, const rtl::DateTime& dataHoraEmissao,
                           rtl::Decimal valorTotalNF, rtl::Decimal valorTotalICMS, const std::string& digestValue,
                           double versao);
  std::string GetURLConsultaNFCe(int cUF, TfscTipoAmbiente tipoAmbiente, double versao);
  static TfscVersaoQrCode AjustarVersaoQRCode(TfscVersaoQrCode versaoQRCode, TfscVersaoDF versaoXML);
  // The 36-digit key of a DANFE printed in paper contingency; refuses a part that is not
  // numeric.
  static std::string GerarChaveContingencia(const TNFe& nfe);

  std::string GerarNomeArqSchema(TLayOut layout, double versaoServico);
  std::string GerarNomeArqSchemaEvento(TSchemaNFe schema, double versaoServico);
  static TSchemaNFe IdentificaSchema(const std::string& xml);
  bool EhAutorizacao(TfscVersaoDF versao, TfscModeloDF modelo, int ufCodigo) const;
  // Service entry of the configured kind and state (SVC-AN, SVC-RS under those emission
  // types), environment and layout version.
  void LerServicoDeParams(TLayOut layout, double& versao, std::string& url, std::string& servico,
                          std::string& soapAction);
  std::string LerVersaoDeParams(TLayOut layout);

  // The text against a schema file; each file is loaded once for the component's life.
  bool ValidarComSchema(const std::string& xml, const std::string& arquivoSchema, std::string& erros);

  static bool CstatConfirmada(int cStat);
  static bool CstatProcessado(int cStat);
  static bool CstatCancelada(int cStat);

  std::string SchemaDoServico(const std::string& nomeServico) override;
  std::string GetNomeModeloDFe() override;
  std::string GetNameSpaceURI() override;

 protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;

 private:
  std::unique_ptr<TWebServices> webServices_;
  TRUDaNFeImpressao* danfe_ = nullptr;
  TStatusRUDaNFe status_ = stIdle;
  std::mutex mutexSchemas_;
  std::map<std::string, std::unique_ptr<TSchemaXML>> schemas_;
};

// A file name taken from outside (an answer, a key) made safe to save under: only
// letters, digits, "-", "_" and "."; no folder part; never "." or "..".
std::string NomeArquivoSeguro(const std::string& nome);

}  // namespace fiscal
