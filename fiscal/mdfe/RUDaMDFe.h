#pragma once
// The MDF-e component: its configuration, its manifests and the web services of the
// shared national authority (status, synchronous and lot sending with receipt polling,
// query); the QR code and query page of the DAMDFE, the schema files and the classes of
// status codes.
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/mdfe/ConfiguracoesMDFe.h"
#include "fiscal/mdfe/EventoMDFe.h"
#include "fiscal/mdfe/ImpressaoMDFe.h"
#include "fiscal/mdfe/Manifestos.h"

namespace fiscal {
class TSchemaXML;
}

namespace fiscal::mdfe {

class TWebServicesMDFe;

class TRUDaMDFe : public TRUDaDFe {
 public:
  TRUDaMDFe();
  ~TRUDaMDFe() override;

  TConfiguracoesMDFe& Configuracoes() {
    return static_cast<TConfiguracoesMDFe&>(TRUDaDFe::Configuracoes());
  }
  TManifestos Manifestos{*this};
  TEventoMDFe EventoMDFe;
  TWebServicesMDFe& WebServices() { return *webServices_; }

  // The linked print component (not owned). Linking tells the print component too, so
  // both links agree; whoever frees one side unlinks it first (the print does it itself).
  TRUDaMDFeImpressao* DAMDFE() const { return damdfe_; }
  void setDAMDFE(TRUDaMDFeImpressao* d);
  // The event batch on paper or as PDF, each event with its loaded manifest; raises
  // ERUDaMDFeException without a linked print component.
  void ImprimirEvento();
  void ImprimirEventoPDF();
  // E-mails the event batch's XML (named by the first event's Id) with its PDF.
  void EnviarEmailEvento(const std::string& para, const std::string& assunto,
                         const std::vector<std::string>* mensagem = nullptr,
                         const std::vector<std::string>* cc = nullptr,
                         const std::vector<std::string>* anexos = nullptr,
                         const std::vector<std::string>* replyTo = nullptr);
  void EnviarEmail(const std::string& para, const std::string& assunto,
                   const std::vector<std::string>* mensagem = nullptr, const std::vector<std::string>* cc = nullptr,
                   const std::vector<std::string>* anexos = nullptr, const std::string* dadosAnexo = nullptr,
                   const std::string& nomeArq = "", const std::vector<std::string>* replyTo = nullptr,
                   const std::vector<std::string>* bcc = nullptr) override;
  TRUDaMDFeImpressao& DAMDFEExigido();

  TStatusRUDaMDFe Status() const { return status_; }
  void SetStatus(TStatusRUDaMDFe s);
  std::function<void(TStatusRUDaMDFe)> OnStatusChange;

  // The clock of the business rules; tests set their own.
  std::function<rtl::DateTime()> Relogio;

  // Signs (a manifest already signed is sent as it stands), validates and sends the one
  // manifest of the collection; true only when it was authorised. With `imprimir` and a
  // DAMDFE linked, the authorised manifest is printed afterwards.
  bool Enviar(const std::string& lote, bool sincrono = false, bool imprimir = false);
  // The situation of a key, or of every loaded manifest; true when each was found
  // authorised, processed or cancelled.
  bool Consultar(const std::string& chave = "", bool extrairEventos = false);
  // Sends the events of EventoMDFe; true when every one was registered (135, 136).
  bool EnviarEvento(std::int64_t idLote);
  // The manifests of this CNPJ or CPF not yet closed (WebServices().ConsultaMDFeNaoEnc).
  bool ConsultarMDFeNaoEnc(const std::string& cnpjcpf);
  // Documents of interest from the distribution (WebServices().DistribuicaoDFe).
  bool DistribuicaoDFe(const std::string& cnpjcpf, const std::string& ultNSU, const std::string& nsu,
                       const std::string& chMDFe = "");

  std::string GetURLQRCode(int cUF, TfscTipoAmbiente tipoAmbiente, TfscTipoEmissao tipoEmissao,
                           const std::string& chaveMDFe, double versao);
  std::string GetURLConsulta(int cUF, TfscTipoAmbiente tipoAmbiente, double versao);

  std::string GerarNomeArqSchema(TLayOutMDFe layout, double versaoServico);
  std::string GerarNomeArqSchemaModal(const std::string& xml, double versaoServico);
  static TSchemaMDFe IdentificaSchemaModal(const std::string& xml);
  bool ValidarComSchema(const std::string& xml, const std::string& arquivoSchema, std::string& erros);
  // The version of the service in the services table, "3.00".
  std::string LerVersaoDeParams(TLayOutMDFe layout);

  static bool CstatConfirmada(int cStat);   // 100, 150
  static bool CstatProcessado(int cStat);   // 100, 110, 150
  static bool CstatCancelada(int cStat);    // 101, 151, 155

  std::string SchemaDoServico(const std::string& nomeServico) override;
  std::string GetNomeModeloDFe() override { return "MDFe"; }
  std::string GetNameSpaceURI() override { return kNamespaceMDFe; }

 protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;

 private:
  std::unique_ptr<TWebServicesMDFe> webServices_;
  TRUDaMDFeImpressao* damdfe_ = nullptr;
  TStatusRUDaMDFe status_ = stMDFeIdle;
  std::mutex mutexSchemas_;
  std::map<std::string, std::unique_ptr<TSchemaXML>> schemas_;
};

// The names in a print component's ArquivoPDF (CR LF between them).
std::vector<std::string> DividirLinhasPDF(const std::string& arquivos);

}  // namespace fiscal::mdfe
