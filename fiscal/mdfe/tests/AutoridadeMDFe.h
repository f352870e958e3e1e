#pragma once
// A loopback SVRS for the MDF-e component's tests: an HTTPS SOAP 1.2 server that asks for
// the company's client certificate, unpacks the synchronous message (Base64 then gzip),
// checks every request against the published MDF-e 3.00 schemas and every answer against
// its ret* schema, keeps the manifests it authorised and answers with the authority's
// codes. It can fail on purpose: a late answer, HTTP 500, a SOAP fault, an empty or a
// malformed answer (optionally after processing the manifest).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/ssl/tests/ServidorTeste.h"
#include "fiscal/util/ValidadorSchema.h"

namespace fiscal_teste {

enum class FalhaMDFe { Nenhuma, Atraso, Http500, FalhaSoap, Vazia, Malformada };

struct PedidoMDFe {
  std::string servico;  // "MDFeRecepcaoSinc"...
  std::string dados;    // the data message (unpacked)
};

class AutoridadeMDFe {
 public:
  explicit AutoridadeMDFe(CertificadosTeste& certs);
  ~AutoridadeMDFe();

  std::string Url(const std::string& servico) const { return servidor_.Url("/ws/" + servico + ".asmx"); }

  // What the authority decides for a manifest by its key: 100 by default; a code other
  // than 100 and 150 rejects it.
  std::function<int(const std::string& chave)> Decisao;
  // Receipt queries answered 105 before the lot is processed.
  int ConsultasEmProcessamento = 0;
  void FalharProximas(const std::string& servico, FalhaMDFe falha, int vezes = 1);
  bool ProcessarAntesDeFalhar = false;
  // Milliseconds of a late answer, stretched by the tests' time factor
  // (platform/testing/time_factor.h) like the time-outs it is set against.
  int AtrasoMs = 1500;
  // The code of an event's result (135 by default) and a last change to the answer text.
  int DecisaoEvento = 135;
  std::function<void(std::string& resposta)> AlterarRespostaEvento;

  // Documents the distribution hands out: schema name and XML (packed on the way out).
  struct Documento {
    std::string schema, xml;
  };
  std::vector<Documento> Distribuir;

  std::vector<PedidoMDFe> Pedidos() const;
  int Contar(const std::string& servico) const;
  std::vector<std::string> Erros() const;
  std::map<std::string, int> Autorizacoes() const;
  // The protocol element the authority issued for a key.
  std::string Protocolo(const std::string& chave) const;

 private:
  struct Manifesto {
    int cStat = 0;
    std::string nProt, digVal, protocolo;
    bool encerrado = false;  // closed or cancelled by an event
    std::vector<std::string> eventos;  // procEventoMDFe of each registered event
  };
  void Atender(const std::string& servico, const httplib::Request& req, httplib::Response& res);
  std::string Responder(const std::string& servico, const std::string& dados);
  std::string Processar(const std::string& mdfe, int& cStat, std::string& motivo);
  std::string Validar(const std::string& xml, const std::string& schema, const std::string& papel);

  CertificadosTeste& certs_;
  ServidorHttps servidor_;
  mutable std::recursive_mutex mutex_;
  std::vector<PedidoMDFe> pedidos_;
  std::vector<std::string> erros_;
  std::map<std::string, Manifesto> manifestos_;
  std::map<std::string, int> autorizacoes_;
  std::map<std::string, std::vector<std::string>> lotes_;  // receipt -> keys
  std::map<std::string, int> consultasLote_;
  std::map<std::string, std::pair<FalhaMDFe, int>> falhas_;
  std::map<std::string, std::unique_ptr<fiscal::TSchemaXML>> schemas_;
  long long protocolo_ = 935260000000000;
  long long recibo_ = 431000000000000;
};

}  // namespace fiscal_teste
