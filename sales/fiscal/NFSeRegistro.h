#pragma once
// What a sale keeps of its service invoice: the issued note recorded (the sale's fiscal
// columns, the archive row with its protocol, the batch and RPS counters, the pooled RPS
// number it used, its pending batch and its reservation) and the cancelled note recorded
// (the cancelled archive, the archive row gone, the sale's columns without it, its RPS
// number back in the pool), and the note that replaced another, each in one transaction.
#include <optional>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace vendas::fiscal {

struct NFSeEmitida {
  std::string documento, numero;  // the sale
  std::string numeroNFSe, xml;
  rtl::Date data;
  std::string total;               // the net value, or the services value when not above zero
  std::optional<std::string> protocolo;
  std::string numeroRps, lote;     // as sent
  bool rpsDoPool = false;
  // The pending batch the note came from (its sale).
  std::optional<std::pair<std::string, std::string>> pendente;
};
// Throws with the message to show; nothing is recorded then.
void RegistraNFSeVenda(db::Connection& c, const NFSeEmitida& n);

// The note that replaced `substituida` (its archived number, nine digits): the new note
// recorded as above, the replaced one moved to the cancelled archive with the reference to
// the new one and taken out of its own sale's fiscal columns. Throws; nothing recorded then.
void RegistraSubstituicaoNFSe(db::Connection& c, const NFSeEmitida& nova, const std::string& substituida);

// A pooled RPS number the municipality refused as already used: it leaves the pool and
// the sale's reservation goes with it, in one transaction, so the sale's next issue draws
// another number. Throws; nothing changed then.
void DescartaRPSUtilizado(db::Connection& c, const std::string& documento, const std::string& numero,
                          const std::string& numeroRps);

struct NFSeCancelada {
  std::string documento, numero;  // the sale
  std::string numeroNFSe, xml, justificativa, numeroRps;
  rtl::Date data;
  bool guardaRps = false;  // the RPS number goes to the pool for reuse
};
// Throws with the message to show; nothing is recorded then.
void RegistraCancelamentoNFSe(db::Connection& c, const NFSeCancelada& n);

}  // namespace vendas::fiscal
