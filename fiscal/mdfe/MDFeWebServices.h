#pragma once
// The web services of the MDF-e component, one object per service, held by
// TWebServicesMDFe: status, synchronous sending (gzip then Base64), lot sending with
// receipt polling, and the situation query. Every request is checked against its
// published schema before it leaves.
#include <string>
#include <vector>

#include "fiscal/dfe/RUDaDFeWebService.h"
#include "fiscal/mdfe/MDFeConversao.h"
#include "fiscal/nfe/ConsStatServ.h"
#include "fiscal/nfe/DistDFeInt.h"
#include "fiscal/nfe/ProtDFe.h"

namespace fiscal::mdfe {

class TRUDaMDFe;
class TManifestos;

class TMDFeWebService : public TDFeWebService {
 public:
  explicit TMDFeWebService(TRUDaMDFe* owner);
  TStatusRUDaMDFe Status() const { return status_; }
  TLayOutMDFe Layout() const { return layout_; }
  int cStat = 0;
  std::string xMotivo;
  void Clear() override;

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void EncerrarServico() override;
  std::string GerarVersaoDadosSoap() override;
  std::string MontarUFSoap() override;
  virtual std::string PalavraServico() const = 0;
  virtual std::string Operacao() const = 0;
  // The state whose service is called: the component's, or the one a key names.
  virtual int CodigoUF() const;
  // A request that fails its schema never leaves.
  void ValidarPedido(const std::string& xml, TSchemaMDFe schema);
  // The schema file a request of `schema` is checked against.
  std::string ArquivoSchemaPedido(TSchemaMDFe schema) const;

  TRUDaMDFe* mdfe_;
  TStatusRUDaMDFe status_ = stMDFeIdle;
  TLayOutMDFe layout_ = LayMDFeStatusServico;
};

class TMDFeStatusServico : public TMDFeWebService {
 public:
  explicit TMDFeStatusServico(TRUDaMDFe* o) : TMDFeWebService(o) { Clear(); }
  TRetConsStatServ Retorno;
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TMDFeStatusServico"; }
  std::string PalavraServico() const override { return "MDFeStatusServico"; }
  std::string Operacao() const override { return "mdfeStatusServicoMDF"; }
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
};

// What the reception and query answers carry.
struct TRetornoMDFe {
  std::string versao, verAplic, xMotivo, nRec;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0, cUF = 0, tMed = 0;
  std::vector<TProtDFe> protMDFe;
  // False when the element is missing or the text cannot be read.
  bool LerXml(const std::string& xml, const char* raiz);
};

// Sends the one manifest of the collection: synchronously (the signed MDFe gzipped and
// Base64-encoded) or as a lot (enviMDFe), answered with a receipt.
class TMDFeRecepcao : public TMDFeWebService {
 public:
  TMDFeRecepcao(TRUDaMDFe* o, TManifestos& m) : TMDFeWebService(o), manifestos_(m) { Clear(); }
  std::string Lote, Recibo;
  bool Sincrono = false;
  TRetornoMDFe Retorno;
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TMDFeRecepcao"; }
  std::string PalavraServico() const override {
    return Sincrono ? "MDFeRecepcaoSinc" : "MDFeRecepcao";
  }
  std::string Operacao() const override { return Sincrono ? "mdfeRecepcao" : "mdfeRecepcaoLote"; }
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  int CodigoUF() const override;

 private:
  TManifestos& manifestos_;
};

// Polls a receipt until it is processed (or the attempts run out), waiting on the
// component's clock between queries; the protocol found is attached.
class TMDFeRetRecepcao : public TMDFeWebService {
 public:
  TMDFeRetRecepcao(TRUDaMDFe* o, TManifestos& m) : TMDFeWebService(o), manifestos_(m) { Clear(); }
  std::string Recibo;
  int Consultas = 0;  // queries made by the last Executar
  TRetornoMDFe Retorno;
  void Clear() override;
  bool Executar() override;

 protected:
  std::string NomeClasse() const override { return "TMDFeRetRecepcao"; }
  std::string PalavraServico() const override { return "MDFeRetRecepcao"; }
  std::string Operacao() const override { return "mdfeRetRecepcao"; }
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  void EncerrarServico() override {}

 private:
  TManifestos& manifestos_;
};

// The situation of one key; the manifest of that key, when loaded, gets its protocol.
class TMDFeConsulta : public TMDFeWebService {
 public:
  TMDFeConsulta(TRUDaMDFe* o, TManifestos& m) : TMDFeWebService(o), manifestos_(m) { Clear(); }
  std::string MDFeChave;
  bool ExtrairEventos = false;  // save each event of the answer as its procEventoMDFe
  TRetornoMDFe Retorno;
  std::string protMDFe;                      // the protocol element as received
  std::vector<std::string> procEventoMDFe;   // the events registered for the manifest
  std::vector<std::string> ArquivosEventos;  // the files saved from them
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TMDFeConsulta"; }
  std::string PalavraServico() const override { return "MDFeConsulta"; }
  std::string Operacao() const override { return "mdfeConsultaMDF"; }
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  int CodigoUF() const override;

 private:
  TManifestos& manifestos_;
};

class TEventoMDFe;

// The issuer's manifests not yet closed (answers 111 with the list, 112 for none).
class TMDFeConsultaMDFeNaoEnc : public TMDFeWebService {
 public:
  explicit TMDFeConsultaMDFeNaoEnc(TRUDaMDFe* o) : TMDFeWebService(o) { Clear(); }
  std::string CNPJCPF;  // kept by Clear
  struct TRetInfMDFe {
    std::string chMDFe, nProt;
  };
  std::vector<TRetInfMDFe> InfMDFe;
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TMDFeConsultaMDFeNaoEnc"; }
  std::string PalavraServico() const override { return "MDFeConsNaoEnc"; }
  std::string Operacao() const override { return "mdfeConsNaoEnc"; }
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
};

// Sends each event of the component's batch on its own: written, signed, the message and
// its detail checked against their schemas; an event counts as registered only when the
// authority's result for its key, type and sequence says 135 or 136, and then its
// procEventoMDFe is built and saved.
class TMDFeEnvEvento : public TMDFeWebService {
 public:
  TMDFeEnvEvento(TRUDaMDFe* o, TEventoMDFe& e) : TMDFeWebService(o), eventos_(e) { Clear(); }
  void Clear() override;
  bool Executar() override;
  std::string EventoRetorno;  // the answer of the last event, as received

 protected:
  std::string NomeClasse() const override { return "TMDFeEnvEvento"; }
  std::string PalavraServico() const override { return "MDFeRecepcaoEvento"; }
  std::string Operacao() const override { return "mdfeRecepcaoEvento"; }
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  int CodigoUF() const override;

 private:
  TEventoMDFe& eventos_;
  std::size_t atual_ = 0;
  std::string eventoAssinado_;
};

// Documents of interest to the company from the national distribution: by last NSU, by
// one NSU or by one key. Processed manifests and events received are saved under names
// made of their key or Id digits only; each packed document is unpacked within a limit.
class TDistribuicaoDFe : public TMDFeWebService {
 public:
  explicit TDistribuicaoDFe(TRUDaMDFe* o) : TMDFeWebService(o) { Clear(); }
  std::string CNPJCPF, ultNSU, NSU, chMDFe;  // kept by Clear
  TRetDistDFeInt retDistDFeInt;
  std::vector<std::string> ListaArqs;
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TDistribuicaoDFe"; }
  std::string PalavraServico() const override { return "MDFeDistribuicaoDFe"; }
  std::string Operacao() const override { return "mdfeDistDFeInteresse"; }
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
};

// Sends a message the caller wrote, as it stands, to the address and SOAP action the
// caller gives; the version in the header is the root's versao attribute. Nothing is saved;
// RetWS is the body of the answer.
class TMDFeEnvioWebService : public TMDFeWebService {
 public:
  explicit TMDFeEnvioWebService(TRUDaMDFe* o) : TMDFeWebService(o) { Clear(); }
  std::string XMLEnvio, URLEnvio, SoapActionEnvio;
  std::string Versao;  // read from XMLEnvio
  void Clear() override;

 protected:
  std::string NomeClasse() const override { return "TMDFeEnvioWebService"; }
  std::string PalavraServico() const override { return ""; }
  std::string Operacao() const override { return ""; }
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  std::string GerarVersaoDadosSoap() override { return "<versaoDados>" + Versao + "</versaoDados>"; }
  bool TratarResposta() override;
  void GravarEnvio() override {}
  void SalvarRetorno() override {}
  std::string TextoErro(const std::exception&) override {
    return "WebService: " + Servico + "\r\n- Inativo ou Inoperante tente novamente.";
  }
};

class TWebServicesMDFe {
 public:
  explicit TWebServicesMDFe(TRUDaMDFe& owner);
  TMDFeStatusServico StatusServico;
  TMDFeRecepcao Enviar;
  TMDFeRetRecepcao Retorno;
  TMDFeConsulta Consulta;
  TMDFeEnvEvento EnvEvento;
  TMDFeConsultaMDFeNaoEnc ConsultaMDFeNaoEnc;
  TDistribuicaoDFe DistribuicaoDFe;
  TMDFeEnvioWebService EnvioWebService;

  // Sends the manifest and, for a lot, polls its receipt. After a time-out or an
  // unreadable answer the key is queried before anything else: the manifest sent may
  // have been authorised, and a resend would be the same signed document anyway.
  bool Envia(const std::string& lote, bool sincrono);

 private:
  bool RecuperarPorConsulta();
  TRUDaMDFe& owner_;
};

// Why a data message of this many characters cannot be sent (over 1,048,576); empty
// when it can.
std::string ExcessoDaMensagem(std::size_t tamanho);

// Attaches an authority's protocol to the manifest of its key: the digest is checked,
// and an authorised manifest (100 or 150) becomes its mdfeProc and is saved. False when
// no manifest of the collection has the key.
bool AplicarProtocolo(TRUDaMDFe& mdfe, TManifestos& manifestos, const TProtDFe& p,
                      const std::string& versao);

}  // namespace fiscal::mdfe
