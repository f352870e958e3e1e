#pragma once
// The web services of the NF-e component, one object per service, held by TWebServices:
// status, batch submission and receipt polling, note status, number voiding, events,
// NFC-e security-code administration, distribution and the generic envelope call. Every
// request is checked against its published schema before it leaves.
#include <memory>
#include <string>
#include <vector>

#include "fiscal/codes/fscConversaoNFe.h"
#include "fiscal/dfe/RUDaDFeWebService.h"
#include "fiscal/nfe/AdmCscNFCe.h"
#include "fiscal/nfe/ConsCad.h"
#include "fiscal/nfe/ConsReciDFe.h"
#include "fiscal/nfe/ConsSitNFe.h"
#include "fiscal/nfe/ConsStatServ.h"
#include "fiscal/nfe/DistDFeInt.h"
#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/InutNFe.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RetEnvNFe.h"

namespace fiscal {

class TRUDaNFe;
class NotaFiscal;
class TNotasFiscais;

class TNFeWebService : public TDFeWebService {
 public:
  explicit TNFeWebService(TRUDaNFe* owner);
  TStatusRUDaNFe Status() const { return status_; }
  TLayOut Layout() const { return layout_; }
  int cStat = 0;
  std::string xMotivo;
  void Clear() override;

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirParametrosIntegrador() override;
  void TransmitirDados() override;
  void EncerrarServico() override;
  std::string GerarVersaoDadosSoap() override;
  // The Integrador's method of the service (empty: the service sets none).
  virtual std::string MetodoIntegrador() const { return ""; }
  // The parameters of the note an NFC-e call through the Integrador identifies.
  void ParametrosNotaIntegrador(const NotaFiscal& n);
  // The service word of layout 4.00 and its operation.
  virtual std::string PalavraServico() const = 0;
  virtual std::string Operacao() const = 0;
  // The layout version the call follows: the configured one (the submission and the
  // receipt query follow their batch's notes). It picks the service's address, names and
  // schema, and whether the envelope has a header (only before 4.00).
  virtual TfscVersaoDF VersaoDF() const;
  // The service word before layout 4.00; empty: the service keeps its 4.00 names.
  virtual std::string PalavraServicoAnterior() const { return ""; }
  // The names before 4.00: always built, the action equal to the service name.
  virtual void DefinirServicoEActionAnterior();
  // Bahia's NF-e 3.10 services in normal emission had names of their own.
  bool NFe310DaBahia(int modelo) const;
  // The request's schema file: the base name with the service version.
  std::string ArquivoSchema(const std::string& base) const { return base + "_v" + VersaoServico + ".xsd"; }
  // State of the URL (SVC-AN and SVC-RS under those emission types): `uf` otherwise.
  std::string UFDoServico(const std::string& uf) const;
  // The address of the layout's service (or of `servico` when given) in the table.
  void DefinirURLPara(const std::string& modelo, const std::string& uf, TfscTipoAmbiente amb,
                      const std::string& servico = "");
  // The request against its schema (the file name in the schema folder); a request that
  // fails never leaves.
  void ValidarPedido(const std::string& xml, const std::string& arquivoSchema);
  // The receipt query of `recibo` into DadosMsg, checked against its schema.
  void DefinirConsultaRecibo(const std::string& recibo);
  // The receipt query's answer read into `r`, with its status and reason.
  void LerRespostaRecibo(TRetConsReciDFe& r);

  TRUDaNFe* nfe_;
  TStatusRUDaNFe status_ = stIdle;
  TLayOut layout_ = LayNfeStatusServico;
  TSSLType oldSSLType_ = LT_TLSv1_2;
  std::string oldHeader_;
};

class TNFeStatusServico : public TNFeWebService {
 public:
  explicit TNFeStatusServico(TRUDaNFe* o) : TNFeWebService(o) { Clear(); }
  TRetConsStatServ Retorno;
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TNFeStatusServico"; }
  std::string PalavraServico() const override { return "NFeStatusServico4"; }
  std::string MetodoIntegrador() const override { return "NfeStatusServico2Soap12"; }
  std::string Operacao() const override { return "nfeStatusServicoNF"; }
  std::string PalavraServicoAnterior() const override;
  void DefinirServicoEActionAnterior() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoLog() override;
};

// Applies the protocols of an answer to the notes they belong to (by key): each note
// gets its protocol; an authorised or denied note becomes its nfeProc and is saved.
// True when every note of the collection is authorised; otherwise `msg` names each note
// that is not.
bool AplicarProtocolos(TRUDaNFe& nfe, TNotasFiscais& notas, const std::vector<TProtDFe>& protocolos,
                       const std::string& versao, std::string& msg);

// Why a batch message of this many characters cannot be sent (over 512,000); empty when
// it can.
std::string ExcessoDoLote(std::size_t tamanho);

// A batch its schema refused; the schema holds every note's own, so the batch's check is
// the one each note passes on the way out.
class ERUDaNFeLoteRecusado : public ERUDaNFeException {
 public:
  using ERUDaNFeException::ERUDaNFeException;
};

class TNFeRecepcao : public TNFeWebService {
 public:
  TNFeRecepcao(TRUDaNFe* o, TNotasFiscais& n) : TNFeWebService(o), notas_(n) { Clear(); }
  std::string Lote, Recibo;
  bool Sincrono = false, Zipado = false;
  int TMed = 0;
  TRetEnvNFe Retorno;
  void Clear() override;
  // The batch message as sent (before zipping).
  const std::string& Lote_XML() const { return loteXml_; }

 protected:
  std::string NomeClasse() const override { return "TNFeRecepcao"; }
  std::string PalavraServico() const override { return "NFeAutorizacao4"; }
  std::string Operacao() const override { return "nfeAutorizacaoLote"; }
  std::string MetodoIntegrador() const override { return "NfeAutorizacaoLote12"; }
  TfscVersaoDF VersaoDF() const override;
  std::string PalavraServicoAnterior() const override {
    return layout_ == LayNfeRecepcao ? "NfeRecepcao2" : "NfeAutorizacao";
  }
  void DefinirParametrosIntegrador() override;
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoLog() override;
  std::string PrefixoArquivo() override;

 private:
  TNotasFiscais& notas_;
  std::string loteXml_;
};

class TNFeRetRecepcao : public TNFeWebService {
 public:
  TNFeRetRecepcao(TRUDaNFe* o, TNotasFiscais& n) : TNFeWebService(o), notas_(n) { Clear(); }
  std::string Recibo;
  TRetConsReciDFe Retorno;
  int Consultas = 0;  // queries made by the last polling
  void Clear() override;
  // Polls until the batch is no longer in process (105); true when every note of the
  // batch is authorised.
  bool Executar() override;

 protected:
  std::string NomeClasse() const override { return "TNFeRetRecepcao"; }
  std::string PalavraServico() const override { return "NFeRetAutorizacao4"; }
  std::string Operacao() const override { return "nfeRetAutorizacaoLote"; }
  std::string MetodoIntegrador() const override { return "NfeRetAutorizacaoLote12"; }
  TfscVersaoDF VersaoDF() const override;
  std::string PalavraServicoAnterior() const override {
    return layout_ == LayNfeRetRecepcao ? "NfeRetRecepcao2" : "NfeRetAutorizacao";
  }
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  void EncerrarServico() override;
  std::string PrefixoArquivo() override { return Recibo; }

 private:
  TNotasFiscais& notas_;
};

// The receipt query run once for a receipt the caller gives; the notes are left alone.
class TNFeRecibo : public TNFeWebService {
 public:
  explicit TNFeRecibo(TRUDaNFe* o) : TNFeWebService(o) { Clear(); }
  std::string Recibo;
  TRetConsReciDFe Retorno;
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TNFeRecibo"; }
  std::string PalavraServico() const override { return "NFeRetAutorizacao4"; }
  std::string Operacao() const override { return "nfeRetAutorizacaoLote"; }
  std::string MetodoIntegrador() const override { return "NfeRetAutorizacaoLote12"; }
  std::string PalavraServicoAnterior() const override {
    return layout_ == LayNfeRetRecepcao ? "NfeRetRecepcao2" : "NfeRetAutorizacao";
  }
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
};

class TNFeConsulta : public TNFeWebService {
 public:
  TNFeConsulta(TRUDaNFe* o, TNotasFiscais& n) : TNFeWebService(o), notas_(n) { Clear(); }
  std::string NFeChave, Protocolo;
  bool ExtrairEventos = false;
  // The note's nfeProc and its registered events in one NFeDFe document, when the answer
  // brought events for a loaded note (saved as key + "-NFeDFe.xml").
  std::string RetNFeDFe;
  TRetConsSitNFe Retorno;
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TNFeConsulta"; }
  std::string PalavraServico() const override { return "NFeConsultaProtocolo4"; }
  std::string Operacao() const override { return "nfeConsultaNF"; }
  std::string MetodoIntegrador() const override { return "NfeConsulta2Soap12"; }
  std::string PalavraServicoAnterior() const override;
  // The header names the key's state, not the configured one.
  std::string MontarUFSoap() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string PrefixoArquivo() override { return NomeArquivoChave(); }

 private:
  std::string NomeArquivoChave() const;
  TNotasFiscais& notas_;
};

class TNFeInutilizacao : public TNFeWebService {
 public:
  explicit TNFeInutilizacao(TRUDaNFe* o) : TNFeWebService(o) { Clear(); }
  TInutNFe Pedido;
  TRetInutNFe Retorno;
  std::string XMLAssinado, XML_ProcInutNFe, Protocolo;
  const std::string& Justificativa() const { return Pedido.xJust; }
  // Refuses a text of fewer than 15 characters (after trimming).
  void setJustificativa(const std::string& v);
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TNFeInutilizacao"; }
  std::string PalavraServico() const override { return "NFeInutilizacao4"; }
  std::string Operacao() const override { return "nfeInutilizacaoNF"; }
  std::string MetodoIntegrador() const override { return "NfeInutilizacao2Soap12"; }
  std::string PalavraServicoAnterior() const override;
  void DefinirServicoEActionAnterior() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string PrefixoArquivo() override { return SomenteDigitosId(); }

 private:
  std::string SomenteDigitosId() const;
};

class TNFeEnvEvento : public TNFeWebService {
 public:
  TNFeEnvEvento(TRUDaNFe* o, TEventoNFe& e) : TNFeWebService(o), evento_(e) { Clear(); }
  int64_t idLote = 0;
  TRetEnvEvento EventoRetorno;
  std::string Falhas;  // the events not registered, one a line
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TNFeEnvEvento"; }
  std::string PalavraServico() const override { return "NFeRecepcaoEvento4"; }
  std::string Operacao() const override { return "nfeRecepcaoEvento"; }
  std::string MetodoIntegrador() const override { return "RecepcaoEvento"; }
  std::string PalavraServicoAnterior() const override { return "RecepcaoEvento"; }
  void DefinirParametrosIntegrador() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string PrefixoArquivo() override { return std::to_string(idLote); }
  std::string TextoLog() override;

 private:
  TEventoNFe& evento_;
};

class TDistribuicaoDFe : public TNFeWebService {
 public:
  explicit TDistribuicaoDFe(TRUDaNFe* o) : TNFeWebService(o) { Clear(); }
  TDistDFeInt Pedido;
  TRetDistDFeInt Retorno;
  std::vector<std::string> ArquivosGravados;
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TDistribuicaoDFe"; }
  std::string PalavraServico() const override { return "NFeDistribuicaoDFe"; }
  std::string Operacao() const override { return "nfeDistDFeInteresse"; }
  // The national environment's service never takes a header, whatever the layout.
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
};

class TAdministrarCSCNFCe : public TNFeWebService {
 public:
  explicit TAdministrarCSCNFCe(TRUDaNFe* o) : TNFeWebService(o) { Clear(); }
  std::string RaizCNPJ, CodigoCSC;
  TfscIndOperacao indOP = ioConsultaCSC;
  int IdCSC = 0;
  TRetAdmCSCNFCe Retorno;
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TAdministrarCSCNFCe"; }
  std::string PalavraServico() const override { return "CscNFCe"; }
  std::string Operacao() const override { return "admCscNFCe"; }
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  // The saved request and answer never hold a security code in the clear.
  void GravarEnvio() override;
  void SalvarRetorno() override;
};

// One SOAP call with a message the caller wrote, to an address the caller gives.
class TNFeEnvioWebService : public TNFeWebService {
 public:
  explicit TNFeEnvioWebService(TRUDaNFe* o) : TNFeWebService(o) { Clear(); }
  std::string XMLEnvio, URLEnvio, SoapActionEnvio;
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TNFeEnvioWebService"; }
  std::string PalavraServico() const override { return ""; }
  std::string Operacao() const override { return ""; }
  void DefinirURL() override { URL = URLEnvio; }
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override { DadosMsg = XMLEnvio; }
  void MontarEnvelopeSoap() override;
  bool TratarResposta() override;
};

// The taxpayer registry query: a state authority is asked for the registry entries of a
// taxpayer identified by exactly one of CNPJ, CPF or state registration (IE).
class TNFeConsultaCadastro : public TNFeWebService {
 public:
  explicit TNFeConsultaCadastro(TRUDaNFe* o) : TNFeWebService(o) { Clear(); }

  std::string UF;  // the configured state when empty at call time (and kept afterwards)
  const std::string& CNPJ() const { return cnpj_; }
  const std::string& CPF() const { return cpf_; }
  const std::string& IE() const { return ie_; }
  // Setting one identifier to a non-empty value empties the other two.
  void setCNPJ(const std::string& v);
  void setCPF(const std::string& v);
  void setIE(const std::string& v);

  std::string versao, verAplic;
  int cUF = 0;
  rtl::DateTime DhCons;
  const TRetConsCad& RetConsCad() const { return *ret_; }

  void Clear() override;
  std::string TextoLog() override;

 protected:
  std::string NomeClasse() const override { return "TNFeConsultaCadastro"; }
  std::string PalavraServico() const override { return "CadConsultaCadastro4"; }
  std::string Operacao() const override { return "consultaCadastro"; }
  std::string MetodoIntegrador() const override { return "CadConsultaCadastro2Soap12"; }
  std::string PalavraServicoAnterior() const override { return "CadConsultaCadastro2"; }
  void PrepararServico() override;
  void EncerrarServico() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string MontarUFSoap() override;

 private:
  bool MatoGrosso400() const;
  std::string cnpj_, cpf_, ie_;
  std::string bodyAnterior_;
  std::unique_ptr<TRetConsCad> ret_ = std::make_unique<TRetConsCad>();
};

class TWebServices {
 public:
  explicit TWebServices(TRUDaNFe& owner);
  TNFeStatusServico StatusServico;
  TNFeRecepcao Enviar;
  TNFeRetRecepcao Retorno;
  TNFeRecibo Recibo;
  TNFeConsulta Consulta;
  TNFeInutilizacao Inutilizacao;
  TNFeEnvEvento EnvEvento;
  TDistribuicaoDFe DistribuicaoDFe;
  TAdministrarCSCNFCe AdministrarCSCNFCe;
  TNFeEnvioWebService EnvioWebService;
  TNFeConsultaCadastro ConsultaCadastro;

  // Submission and, for an asynchronous batch, receipt polling. True when every note was
  // authorised; otherwise raises naming the notes that were not. A transport failure or
  // an unreadable answer is never followed by a second submission: each note is looked
  // up by its key and takes the protocol found.
  bool Envia(const std::string& lote, bool sincrono = false, bool zipado = false);
  void Inutiliza(const std::string& cnpj, const std::string& justificativa, int ano, int modelo, int serie,
                 int numeroInicial, int numeroFinal);

 private:
  bool RecuperarPorConsulta(const std::exception& falha);
  TRUDaNFe& owner_;
};

}  // namespace fiscal
