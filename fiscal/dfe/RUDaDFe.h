#pragma once
// The base of every fiscal document component (NF-e/NFC-e, MDF-e, NFS-e, GTIN lookup):
// its configuration, its certificates, signing and transport facade, the schema files,
// the service address tables, saving files, the log hook through which every error
// passes, sending mail through a linked mail component, and the link to an MF-e
// Integrador. The families derive from it and give their model name, namespace and
// schema names.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fiscal/dfe/RUDaDFeConfiguracoes.h"
#include "fiscal/dfe/RUDaDFeServicos.h"
#include "fiscal/dfe/RUDaIntegrador.h"
#include "fiscal/ssl/RUDaDFeSSL.h"

namespace fiscal {

// What a fiscal component asks of the mail component.
class TRUDaMail {
 public:
  virtual ~TRUDaMail() = default;
  std::string Subject;
  std::string Body;
  std::string AltBody;
  bool UseThread = false;
  virtual void Clear() = 0;
  virtual void AddAddress(const std::string& email, const std::string& nome) = 0;
  virtual void AddCC(const std::string& email, const std::string& nome) = 0;
  virtual void AddBCC(const std::string& email) = 0;
  virtual void AddReplyTo(const std::string& email, const std::string& nome) = 0;
  virtual void ClearAttachments() = 0;
  // An attachment from memory under a name, or from a file; always as an attachment.
  virtual void AddAttachmentData(const std::string& dados, const std::string& nome) = 0;
  virtual void AddAttachment(const std::string& arquivo, const std::string& descricao) = 0;
  virtual void Send(bool useThread) = 0;
};

using TRUDaGravarLog = std::function<void(const std::string& linha, bool& tratado)>;
using TRUDaDFeOnTransmit =
    std::function<void(const std::string& dados, const std::string& url, const std::string& soapAction,
                       const std::string& mimeType, std::string& resposta, int& httpResultCode,
                       int& internalErrorCode)>;
using TRUDaDFeOnTransmitError =
    std::function<void(int httpError, int internalError, const std::string& url, const std::string& dadosEnviados,
                       const std::string& soapAction, bool& retentar, bool& tratado)>;

class TRUDaDFe {
 public:
  TRUDaDFe();
  virtual ~TRUDaDFe();
  TRUDaDFe(const TRUDaDFe&) = delete;
  TRUDaDFe& operator=(const TRUDaDFe&) = delete;

  TConfiguracoes& Configuracoes();
  TDFeSSL& SSL() { return ssl_; }

  TRUDaGravarLog OnGerarLog;
  TRUDaDFeOnTransmit OnTransmit;
  TRUDaDFeOnTransmitError OnTransmitError;
  // Shows a text to the user (the screen layer sets it). Called only on the thread that
  // created the component: a call from a worker thread never opens a box.
  std::function<void(const std::string&)> OnExibirMensagem;
  bool NaThreadDoComponente() const { return std::this_thread::get_id() == thread_; }
  // Waits between the queries of a receipt (or of a lot); none set: the thread sleeps.
  // Tests set a wait of their own.
  std::function<void(unsigned milissegundos)> Aguardar;
  void Esperar(unsigned milissegundos);

  // Linked components are not owned; whoever frees one unlinks it first.
  TRUDaMail* MAIL() const { return mail_; }
  void setMAIL(TRUDaMail* m) { mail_ = m; }
  TRUDaIntegrador* Integrador() const { return integrador_; }
  void setIntegrador(TRUDaIntegrador* i) { integrador_ = i; }

  // Saves a text as a UTF-8 XML file; true when saved (false only when the log handler
  // took the error).
  bool Gravar(const std::string& nomeArquivo, const std::string& conteudoXML, const std::string& aPath = "",
              bool conteudoEhUTF8 = true);
  virtual void EnviarEmail(const std::string& para, const std::string& assunto,
                           const std::vector<std::string>* mensagem = nullptr,
                           const std::vector<std::string>* cc = nullptr,
                           const std::vector<std::string>* anexos = nullptr, const std::string* dadosAnexo = nullptr,
                           const std::string& nomeArq = "", const std::vector<std::string>* replyTo = nullptr,
                           const std::vector<std::string>* bcc = nullptr);
  void FazerLog(const std::string& msg, bool& tratado);
  // Logs "ERRO: " + the message (and the cause's); raises ERUDaDFeException unless the
  // log handler took it.
  void GerarException(const std::string& msg, const std::exception* e = nullptr);

  // Schemas.
  virtual std::string SchemaDoServico(const std::string& nomeServico) { return ""; }
  virtual std::string VersaoDoArquivoSchema(const std::string& nomeArquivo);
  virtual std::string VersaoParaTexto(double versao);
  virtual double TextoParaVersao(const std::string& texto);
  virtual std::string LocalizarSchema(const std::string& nomeSchema, double& versao);
  virtual std::string GetNomeModeloDFe() { return ""; }
  virtual std::string GetNameSpaceURI() { return ""; }

  // Service address tables.
  virtual void CarregarServicosIni(bool apenasSeNecessario);
  void LerServicoChaveDeParams(const std::string& nomeSessao, const std::string& nomeServico, double& versao,
                               std::string& url);
  void LerDeParams(const std::string& nomeSessao, const std::string& nomeServico, double& versao,
                   std::string& servico);
  void LerServicoDeParams(const std::string& modeloDFe, const std::string& uf, TfscTipoAmbiente tipoAmbiente,
                          const std::string& nomeServico, double& versao, std::string& url, std::string& servico,
                          std::string& soapAction);
  void LerServicoDeParams(const std::string& modeloDFe, const std::string& uf, TfscTipoAmbiente tipoAmbiente,
                          const std::string& nomeServico, double& versao, std::string& url);
  virtual double LerVersaoDeParams(const std::string& modeloDFe, const std::string& uf,
                                   TfscTipoAmbiente tipoAmbiente, const std::string& nomeServico, double versaoBase);
  virtual std::string LerURLDeParams(const std::string& modeloDFe, const std::string& uf,
                                     TfscTipoAmbiente tipoAmbiente, const std::string& nomeServico,
                                     double versaoBase);

 protected:
  virtual std::unique_ptr<TConfiguracoes> CriarConfiguracoes();

 private:
  void Iniciar();
  std::unique_ptr<TConfiguracoes> conf_;
  TDFeSSL ssl_;
  TRUDaMail* mail_ = nullptr;
  TRUDaIntegrador* integrador_ = nullptr;
  std::vector<std::string> listaDeSchemas_;
  std::string pathSchemas_;
  TIniServicos iniParams_;
  bool iniParamsCarregado_ = false;
  std::thread::id thread_ = std::this_thread::get_id();
};

// The text as UTF-8 with the UTF-8 declaration in front, unless it declares UTF-8
// already (then unchanged); bytes that are not UTF-8 are read as Windows-1252. A
// byte-order mark in front goes first (SemMarcaDeOrdem).
std::string ConverterParaUTF8(const std::string& conteudo);

// Now, in the component's configured time zone.
rtl::DateTime DataHoraAtualFusoConfigurado(TRUDaDFe& componente);

}  // namespace fiscal
