#include "sales/fiscal/NFSeTabelas.h"

namespace vendas::fiscal {

std::vector<schema::Table> TabelasNFSe() {
  using schema::controle;
  using schema::table;
  return {
      // One row per batch sent asynchronously whose note has not come back; every
      // workstation resolves the first one before its next asynchronous issue. The
      // protocol is kept whole: the framework's layouts give it up to 50 characters and
      // the municipalities' own layouts no limit.
      table("tnfseprotocolo",
            {controle(),
             {"DocOrigem", "char(3)"},
             {"NumOrigem", "varchar(6)"},
             {"NumRPS", "varchar(9)"},
             {"NumLote", "varchar(36)"},
             {"NumProtocolo", "varchar(255)"},
             {"DataVenda", "date"},
             {"DataProtocolo", "date"}},
            {{"Origem", {"DocOrigem", "NumOrigem"}, false}}),
      // The RPS number (empty when the municipality numbers it), its series and the batch
      // drawn for a sale: a retry of the same sale sends the same RPS, so the municipality
      // can tell it from a new one. `Pool` "S" when the number came from the pool of
      // cancelled RPS numbers. The row goes when the note is recorded.
      table("tnfsereservada",
            {controle(),
             {"DocOrigem", "char(3)"},
             {"NumOrigem", "varchar(6)"},
             {"NumRPS", "varchar(9)"},
             {"Serie", "varchar(6)"},
             {"NumLote", "varchar(9)"},
             {"Pool", "char(1)"},
             {"Enviado", "char(1)"}},
            {{"Venda", {"DocOrigem", "NumOrigem"}, true}}),
  };
}

}  // namespace vendas::fiscal
