#pragma once
// A loopback tax authority for the NF-e component's tests: an HTTPS SOAP server that asks
// for the company's client certificate, checks every request against its published
// schema on arrival, keeps the notes it authorised and the events it registered, and
// answers in the published layouts (each answer is checked against its ret* schema too)
// with the authorities' codes and texts. It can fail on purpose: a late answer, HTTP 500,
// a SOAP fault, an empty or a malformed answer. Besides the 4.00 services it answers the
// 3.10 ones (their own paths and result elements, the nfeCabecMsg header both ways, the
// 3.10 schemas); a 3.10 request without the header, or a 4.00 request with one, is an
// error it records.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/util/ValidadorSchema.h"
#include "fiscal/ssl/tests/ServidorTeste.h"

namespace fiscal_teste {

// The texts of the status codes (tests/dados/cstat.txt).
std::string TextoCStat(int cStat);

enum class Falha { Nenhuma, Atraso, Http500, FalhaSoap, Vazia, Malformada };

struct PedidoRecebido {
  std::string servico;  // the path's service word: "NFeAutorizacao4"...
  std::string dados;    // the data message (unzipped)
  std::string soapAction;
  // The SOAP header's nfeCabecMsg (sent only before layout 4.00): its namespace and fields.
  bool comCabecalho = false;
  std::string nsCabecalho, cUF, versaoDados;
  std::string resposta;  // the SOAP answer the authority built (even when it then failed)
};

class AutoridadeTeste {
 public:
  AutoridadeTeste(CertificadosTeste& certs, std::string nome, int cUF = 35);
  ~AutoridadeTeste();

  std::string Url(const std::string& servico) const { return servidor_.Url("/ws/" + servico + ".asmx"); }
  const std::string& Nome() const { return nome_; }

  // What the authority decides for a note (by key and number) that passes its rules
  // (RegrasAutoridade.h): 100 by default.
  std::function<int(const std::string& chave, int nNF)> Decisao;
  // The authority's clock (the system's by default): the receipt moment of its answers and
  // the moment the emission rules (704, 228) measure against.
  std::function<std::chrono::system_clock::time_point()> Relogio = [] { return std::chrono::system_clock::now(); };
  // CNPJ or CPF digits of issuers (301) and recipients (302) in irregular standing: their
  // notes are denied.
  std::set<std::string> EmitentesIrregulares, DestinatariosIrregulares;
  // Queries of a receipt answered 105 before the batch is processed.
  int ConsultasEmProcessamento = 0;
  int TMed = 1;
  // The next calls of a service (empty: any) that fail, and how.
  void FalharProximas(const std::string& servico, Falha falha, int vezes = 1);
  // A submission that is processed but answered as `falha` (the note is authorised).
  bool ProcessarAntesDeFalhar = false;
  // Milliseconds of a late answer, stretched by the tests' time factor
  // (platform/testing/time_factor.h) like the time-outs it is set against.
  int AtrasoMs = 1500;
  // Every call of a service answered 105 at random (the load test): one in `n`.
  int ProcessamentoAleatorio = 0;

  std::vector<PedidoRecebido> Pedidos() const;
  int Contar(const std::string& servico) const;
  // Problems found by the server: requests or answers that did not pass their schema.
  std::vector<std::string> Erros() const;
  // How many times each key was authorised.
  std::map<std::string, int> Autorizacoes() const;
  // A key the authority holds as authorised (a note sent by another means).
  void Autorizar(const std::string& chave, int cStat = 100);

  std::string PastaSchemas;
  // Documents the distribution service hands out: NSU, schema name, XML.
  struct Documento {
    std::string nsu, schema, xml;
  };
  std::vector<Documento> Distribuir;
  // Other than 0: the distribution answers this status with no documents (656: the
  // company asked too often).
  int RecusaDistribuicao = 0;

 private:
  struct Nota {
    int cStat = 0;
    std::string nProt, digVal, xml;
    bool cancelada = false;
    std::set<std::string> eventos;  // type + sequence
    std::vector<std::string> procEventos;
  };
  struct Lote {
    std::vector<std::string> chaves;
    int consultas = 0;
  };
  void Atender(const std::string& servico, const httplib::Request& req, httplib::Response& res);
  std::string Responder(const std::string& servico, const std::string& dados);
  void ConferirCabecalho(const std::string& servico, const PedidoRecebido& p);
  std::string Autorizacao(const std::string& dados);
  std::string RetAutorizacao(const std::string& dados);
  std::string Consulta(const std::string& dados);
  std::string Inutilizacao(const std::string& dados);
  std::string Evento(const std::string& dados);
  std::string Distribuicao(const std::string& dados);
  std::string Status();
  std::string Protocolo(const std::string& chave, const Nota& n, std::string motivo = {});
  std::string ProcessarNota(const std::string& nfe);
  void Validar(const std::string& xml, const std::string& schema, const std::string& papel);
  std::string Agora() const;
  std::string NovoProtocolo();

  CertificadosTeste& certs_;
  std::string nome_;
  int cUF_;
  ServidorHttps servidor_;
  mutable std::recursive_mutex mutex_;
  std::vector<PedidoRecebido> pedidos_;
  std::vector<std::string> erros_;
  std::map<std::string, Nota> notas_;
  std::map<std::string, int> autorizacoes_;
  std::map<std::string, std::string> numeros_;  // series+number -> key
  std::map<std::string, Lote> lotes_;
  std::set<std::string> inutilizadas_;
  std::map<std::string, std::pair<Falha, int>> falhas_;
  std::map<std::string, std::unique_ptr<fiscal::TSchemaXML>> schemas_;
  long long protocolo_ = 135250000000000;
  long long recibo_ = 351000000000000;
  unsigned semente_ = 12345;
  std::string versao_ = "4.00";  // layout of the request being answered
};

}  // namespace fiscal_teste
