#pragma once
// What every NFS-e operation of a sale shares once the component is set up: the first
// note completed with the company's and the taker's registry data before it is printed,
// the queries by RPS and by number adapted to the municipality's provider, and the report
// of an answer's errors and alerts.
#include <string>

#include "nfse/RUDaNFSeXWebserviceResponse.h"

namespace db {
class Connection;
}
namespace nfse {
class TRUDaNFSeX;
}

namespace vendas::fiscal {

// The first note's provider gets the company's name, registrations, address and contact
// (a valid landline, else a valid mobile); its taker the state registration of the
// customer with its CPF/CNPJ; a note read back from the archive without its other
// information gets it again from its sale.
void CompletaPrestadorTomadorNFSeX(db::Connection& c, nfse::TRUDaNFSeX& nfse);

// The report of a web-service answer: the action, then each error and alert with its
// code, message and correction.
std::string RelatorioNFSe(const std::string& acao, const nfse::TNFSeWebserviceResponse& r);
// The errors (or alerts) of an answer, five lines each; `vazio` when there is none.
template <typename Lista>
std::string TextoMensagens(const Lista& l, const char* vazio) {
  std::string t;
  for (const auto& m : l)
    t += "Código  : " + m.Codigo + "\rMensagem: " + m.Descricao + "\rCorreção: " + m.Correcao + "\r---------\r\r";
  return t.empty() ? std::string(vazio) : t;
}

// Whether the answer's errors say the municipality was not reached or its answer not read
// (the framework's X999, a connection or time-out text), rather than a refusal.
bool ErroDeConexaoNFSe(const nfse::TNFSeWebserviceResponse& r);

// Whether the municipality refused the RPS sent because its number is already used (the
// framework layout's E10 "RPS já informado").
bool RpsJaUtilizadoNFSe(const nfse::TNFSeWebserviceResponse& r);

// The NFS-e of the RPS at the municipality: arguments left empty come from the first
// note, adapted to the provider. False when the query raised (message shown; the answer
// is left empty) or when the municipality's answer carries errors (left in the
// component's answer for the caller to report).
bool ConsultaNFSePorRpsVenda(nfse::TRUDaNFSeX& nfse, const std::string& numero, const std::string& serie,
                             const std::string& tipo, const std::string& codVerificacao);
// The NFS-e by its number (empty: the first note's), adapted to the provider. False as
// for the query by RPS.
bool ConsultaNFSePorNumeroVenda(db::Connection& c, nfse::TRUDaNFSeX& nfse, const std::string& numero,
                                const std::string& serie, const std::string& pagina, const std::string& lote,
                                const std::string& dataInicial, const std::string& dataFinal,
                                const std::string& codServ, const std::string& codVerificacao);

}  // namespace vendas::fiscal
