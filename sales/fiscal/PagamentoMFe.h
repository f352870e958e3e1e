#pragma once
// The card payments of a sale's CF-e through the MF-e: before the receipt goes to the
// device, each card payment line not announced yet is announced to the Integrador, which
// gives it a payment id (stored on the line); after the receipt is recorded, each card
// line is answered with the receipt's data and its own payment id, and the fiscal
// response id the Integrador gives is stored on the line.
//
//   auto linhas = vendas::fiscal::LinhasCartaoMFe(c, "NC", "000123");
//   if (!vendas::fiscal::AnunciaPagamentosMFe(c, troca, "NC", "000123", linhas)) return;  // no receipt
//   ... the receipt issued and recorded ...
//   vendas::fiscal::RespondePagamentosMFe(c, troca, linhas, sat.CFe, sat.Extrato);
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fiscal/sat/RUDaIntegradorPagamento.h"
#include "platform/rtl/decimal.h"

namespace db {
class Connection;
}
namespace fiscal {
namespace cfe {
class TCFe;
}
namespace sat {
class TRUDaSAT;
class TRUDaSATExtratoClass;
class TRUDaIntegradorXML;
}  // namespace sat
}  // namespace fiscal

namespace vendas::fiscal {

// A card payment line of the sale (credit or debit card) with the card data of its own
// receivable.
struct LinhaCartaoMFe {
  std::int64_t controle = 0;  // trecebimento.Controle
  rtl::Decimal valor;
  std::optional<int> idPagamento;
  std::string bandeira, adquirente, numDoc, numAut;
  std::string serialPOS;  // empty: not registered on the payment type
};
std::vector<LinhaCartaoMFe> LinhasCartaoMFe(db::Connection& c, const std::string& documento, const std::string& numero);

// The two messages' route: the SAT component's MF-e driver when it runs on it, else the
// stand-alone Integrador. Each call blocks until the Integrador answers or gives up.
struct RotaMFe {
  std::function<::fiscal::sat::TRespostaPagamento(::fiscal::sat::TEnviarPagamento&)> enviarPagamento;
  std::function<::fiscal::sat::TRetornoRespostaFiscal(::fiscal::sat::TRespostaFiscal&)> respostaFiscal;
};
RotaMFe RotaDoSAT(::fiscal::sat::TRUDaSAT& sat, ::fiscal::sat::TRUDaIntegradorXML* avulso);

struct TrocaMFe {
  RotaMFe rota;
  std::string chaveValidador;  // ChaveAcessoValidador()
  std::string cnpj;            // the company's, digits only
  // The request key of each announcement; unset: a new GUID.
  std::function<std::string()> chaveRequisicao;
};

// Announces every card line without a payment id; stores each id the Integrador gives.
// False when the issue must end (a line's POS serial missing, an id not stored): message
// shown, no receipt to be sent.
bool AnunciaPagamentosMFe(db::Connection& c, const TrocaMFe& t, const std::string& documento,
                          const std::string& numero, std::vector<LinhaCartaoMFe>& linhas);
// Answers every card line with the recorded receipt `cfe` (its printed form the one
// `extrato`, the SAT's extract, gives; none without one) and stores each fiscal response
// id; an answer without a valid id asks to repeat or to type it.
void RespondePagamentosMFe(db::Connection& c, const TrocaMFe& t, const std::vector<LinhaCartaoMFe>& linhas,
                           const ::fiscal::cfe::TCFe& cfe, ::fiscal::sat::TRUDaSATExtratoClass* extrato);

// The fiscal validator's access key of the installation (tconfiguracao
// "ChaveAcessoValidadorMFe", kept sealed; a value stored in clear is still read), or its
// default. Throws secrets::MissingKey when this workstation cannot open it.
std::string ChaveAcessoValidador(db::Connection& c);
// Stores the key sealed. Throws std::invalid_argument when it is not an upper-case GUID
// ("XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX").
void GravaChaveAcessoValidador(db::Connection& c, const std::string& chave);
bool ChaveValidadorValida(const std::string& chave);

}  // namespace vendas::fiscal
