#pragma once
// Customers brought from other shop systems into tcli. Each run is one transaction: a run
// that is interrupted (the program killed, the connection lost) leaves nothing of it, and
// running it again starts from what was there before. Each row written is queued for the
// cloud as the customer registry's save queues it.
//
//   auto t = importacao::LeDbf(pasta / "NETCLI.DBF");
//   auto r = importacao::ImportaClientesNetPlus(c, t, progresso);
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "registry/import/LeitorDbf.h"

class QWidget;
namespace db {
class Connection;
}

namespace importacao {

// Called before each source row: its position (from 1), the row count and its name.
using Progresso = std::function<void(int linha, int total, const std::string& nome)>;

struct ResultadoImportacao {
  int importados = 0;                // rows inserted
  std::vector<std::string> tarefas;  // the export workers to start after the commit, each once
};

// The NetPlus customers of NETCLI.DBF: a row without CLI_NOME is skipped, one whose name
// tcli already has is left as it is; the others are inserted with their registration and
// birth dates (empty: none), document and state registration without mask, postal code
// (8 characters), address, and the three phones and the extension in Obs. A row whose
// insert fails is said ("Ação: Tentativa de inserir cadastro de cliente.") and not
// counted; the run goes on. Anything else that fails rolls the whole run back and throws.
ResultadoImportacao ImportaClientesNetPlus(db::Connection& c, const TabelaDbf& t, const Progresso& progresso = {});

// The menu item "Sistema NetPlus" of the customer registry: the right to alter customers,
// the file dialog, the table's presence, the confirmation, the run under the wait screen
// with its progress, the count, and `atualiza` (the registry's search) afterwards.
void SistemaQuarvela1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza);

}  // namespace importacao

namespace importacao {

// The FaqSystem customers of CLIENTES.DBF under their own codes (COD): a row without NOM,
// or whose code tcli already has, is left out. The document is CGC or else CPF, the state
// registration IE or else RG, both without mask; an e-mail the validator refuses, and a
// third phone with no free column, go into Obs. Phones are classified by their digits: 10
// a landline, 11 a mobile. Failing rows as for NetPlus.
ResultadoImportacao ImportaClientesFaqSystem(db::Connection& c, const TabelaDbf& t, const Progresso& progresso = {});

// The FaqSystem plates of PLACA.DBF as "ABC-1234", each linked to the customer of its
// CODCLI; a plate without 7 characters, or one tveic already has, is left out. A plate
// whose customer is not in tcli is not linked: it is left out and listed in `semCliente`.
struct ResultadoPlacas : ResultadoImportacao {
  std::vector<std::string> semCliente;
};
ResultadoPlacas ImportaPlacasFaqSystem(db::Connection& c, const TabelaDbf& t, const Progresso& progresso = {});

// The menu item "Sistema FaqSystem": the customers, then the plates, each as NetPlus.
void SistemaFaqSystem1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza);

}  // namespace importacao
