#pragma once
// The online registration driver: for the component's bank and the version text it
// picks one writer and one reader, sends each title of the slip list (or one query when
// the list is empty), hands each answer to the reader and keeps the log "ArqBoletoWS.log"
// in the component's PathGravarRegistro. The writer and reader bases every bank derives
// from are here too.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "boleto/RUDaBoleto.h"
#include "boleto/webservice/RUDaHttpWS.h"

namespace boleto::ws {

class ERUDaBoletoWSException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TBoletoWS;
class TOAuth;

// Base of the readers: turns one answer text into the component's answer records.
class TRetornoEnvioClass {
 public:
  explicit TRetornoEnvioClass(TRUDaBoleto& boleto) : boleto_(boleto) {}
  virtual ~TRetornoEnvioClass() = default;
  virtual bool LerListaRetorno();
  virtual bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS);
  virtual bool RetornoEnvio(int AIndex);
  virtual const char* NomeClasse() const { return "TRetornoEnvioClass"; }

  std::string RetWS;  // answer text to read
  std::string EnvWS;  // the request body that produced it
  int CodRetorno = 0;
  std::string Msg;
  int HTTPResultCode = 0;

 protected:
  [[noreturn]] void NaoImplementado(const char* metodo) const;
  TRUDaBoleto& boleto_;
};

// Base of the writers: builds the request of one title and sends it.
class TBoletoWSClass {
 public:
  explicit TBoletoWSClass(TBoletoWS& driver);
  virtual ~TBoletoWSClass();
  virtual std::string GerarRemessa();
  virtual bool Enviar();
  virtual const char* NomeClasse() const { return "TBoletoWSClass"; }

  TRUDaTitulo* Titulo = nullptr;  // nullptr for a query without titles
  std::string RetornoWS;          // answer text of the last request
  std::string DadosMsg;           // request body
  std::string TipoRegistro = "xml";

 protected:
  [[noreturn]] void NaoImplementado(const char* metodo) const;
  // Refuses an operation this bank does not serve.
  [[noreturn]] void OperacaoNaoImplementada() const;
  TRUDaBoleto& Boleto() const;
  TRUDaWebService& Config() const { return Boleto().Configuracoes().WebService; }
  TOperacao Operacao() const { return Config().Operacao; }
  // The setting of a bank address by name, or `padrao`; raises when neither is set.
  std::string Endereco(const std::string& nome, const std::string& padrao = {}) const;
  // A homologation run must use its own address: raises when `nome` is not set.
  std::string EnderecoHomologacao(const std::string& nome) const;
  // Runs `executar` (one request) and logs its answer: the text when the HTTP code is 200 to
  // `ultimoSucesso`, else the code, the bank's error code and the text; the log is written
  // also when `executar` raises, and the exception goes on. True on success.
  bool ExecutaERegistra(int ultimoSucesso, const std::function<void()>& executar);
  // The client certificate and key, and the proxy, time-out and trusted authorities, of
  // the settings onto the writer's HTTP client.
  void AplicarCertificados();
  void AplicarProxy();
  TOAuth& OAuth() { return *oauth_; }

  TBoletoWS& driver_;
  THttpWS http_;
  std::unique_ptr<TOAuth> oauth_;
};

class TBoletoWS : public TRUDaWebService, public TBoletoWSDriver {
 public:
  explicit TBoletoWS(TRUDaBoleto& boleto);
  ~TBoletoWS() override;

  bool Enviar() override;
  int CodRetorno() const override { return reader_ ? reader_->CodRetorno : 0; }
  std::string Msg() const override { return reader_ ? reader_->Msg : std::string(); }

  void SetBanco(TRUDaTipoCobranca banco);
  // Offers one line to the log; secrets registered with Segredo are masked first.
  void DoLog(const std::string& linha);
  // A value that must never reach the log (client secret, token, key).
  void Segredo(const std::string& valor);
  TRetornoEnvioClass* RetornoBanco() const { return reader_.get(); }
  TBoletoWSClass* Escritor() const { return writer_.get(); }
  TRUDaBoleto& Boleto() const { return boleto_; }
  const std::string& ArqLOG() const { return arqLog_; }
  const std::string& RetornoWS() const { return retornoWS_; }

 private:
  bool EnviarTitulo(int indice);
  TRUDaBoleto& boleto_;
  TRUDaTipoCobranca banco_ = TRUDaTipoCobranca::cobNenhum;
  std::unique_ptr<TBoletoWSClass> writer_;
  std::unique_ptr<TRetornoEnvioClass> reader_;
  std::string retornoWS_;
  std::string arqLog_;
  std::vector<std::string> segredos_;
};

// Fills an empty CodigoMora of the title from CodigoMoraJuros as most banks code it:
// amount per day "1", monthly rate "2", exempt "3"; other kinds leave it empty.
void PreencherCodigoMora(TRUDaTitulo& t);

// Masks the secrets in a log line: the values given, authorization, token and key
// header lines, token members of JSON answers and credentials of form bodies.
std::string MascararSegredos(const std::string& linha, const std::vector<std::string>& segredos);

// Fills the component's CriarBoletoWS hook with this driver.
void AssociarRegistroOnline(TRUDaBoleto& boleto);

}  // namespace boleto::ws
