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

#include "platform/rtl/datetime.h"
#include "registry/import/Tabela.h"

class QWidget;
namespace db {
class Connection;
}

namespace importacao {

// Called before each source row: its position (from 1), the row count and its name.
using Progresso = std::function<void(int linha, int total, const std::string& nome)>;

struct ResultadoImportacao {
  int importados = 0;                // rows counted (as each import says)
  std::vector<std::string> tarefas;  // the export workers to start after the commit, each once
};

// The NetPlus customers of NETCLI.DBF: a row without CLI_NOME is skipped, one whose name
// tcli already has is left as it is; the others are inserted with their registration and
// birth dates (empty: none), document and state registration without mask, postal code
// (8 characters), address, and the three phones and the extension in Obs. A row whose
// insert fails is said ("Ação: Tentativa de inserir cadastro de cliente.") and not
// counted; the run goes on. Anything else that fails rolls the whole run back and throws.
ResultadoImportacao ImportaClientesNetPlus(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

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
ResultadoImportacao ImportaClientesFaqSystem(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

// The FaqSystem plates of PLACA.DBF as "ABC-1234", each linked to the customer of its
// CODCLI; a plate without 7 characters, or one tveic already has, is left out. A plate
// whose customer is not in tcli is not linked: it is left out and listed in `semCliente`.
struct ResultadoPlacas : ResultadoImportacao {
  std::vector<std::string> semCliente;
};
ResultadoPlacas ImportaPlacasFaqSystem(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

// The menu item "Sistema FaqSystem": the customers, then the plates, each as NetPlus but
// for the table's place: the vendor's own folder when the table is there, without a dialog.
void SistemaFaqSystem1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza);

}  // namespace importacao

namespace importacao {

// The SIC customers of TabCli.db (read in the order of Nome) under their own codes
// (Controle): a code tcli already has is left out. Document, registration and postal code
// without mask, the phone when it has 10 digits, e-mail and site, and the other values in
// Obs. Failing rows as for NetPlus.
ResultadoImportacao ImportaClientesSic(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

// The query of each Firebird source's customers.
extern const char* const kSqlEgonCliente;
extern const char* const kSqlSuperOficinaCliente;

// The Egon customers (table CLIENTES) and the Super Oficina customers (table CLIENTE, in
// the order of RAZAO), under new keys: a row without a name, or whose name in upper case
// or whose document tcli already has, is left out. The name is written in upper case;
// phones by their digits (10 a landline, 11 a mobile); an Egon customer with INATIVO "1"
// is inactive. The count is the rows inserted; the first failure rolls the whole run back
// and throws.
ResultadoImportacao ImportaClientesEgon(db::Connection& c, const Tabela& t, const Progresso& progresso = {});
ResultadoImportacao ImportaClientesSuperOficina(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

// The HL Systems customers (table Clientes, in the order of RazSoc_Cli) and the Progercom
// customers (table TabCliente, in the order of cliNome) under their own codes: a customer
// of the same code is updated, the columns the source does not fill keeping their values.
// The document and person type only for a valid CPF or CNPJ. HL Systems puts the area code
// of the company's phone before a phone of 8 digits (landline) or 9 (mobile). The count is
// every row read; a code that is not a whole number, or any failure, rolls the whole run
// back and throws.
ResultadoImportacao ImportaClientesHLSystems(db::Connection& c, const Tabela& t, const std::string& telefoneEmpresa,
                                             const Progresso& progresso = {});
ResultadoImportacao ImportaClientesProgercom(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

// The codes of field `campo` of every row (0 where it is not a whole number): what an
// import by code will find in its target (ContaExistentes).
std::vector<std::int64_t> CodigosDaTabela(const Tabela& t, const char* campo);

}  // namespace importacao

namespace importacao {

// The other menu items of the customer registry, each as NetPlus: "Sistema SIC" (a file
// dialog for TabCli.db), "Sistema Egon" and "Sistema Super Oficina" (a file dialog for the
// ".fdb", then the account of the workstation's Firebird server, asked and never kept),
// and the two Access items, whose fixed database is read before the confirmation so that
// it says how many existing customers the run will update.
void SistemaSICemCwinsic1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza);
void SistemaEgon1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza);
void SistemaDravinta1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza);
void SistemaHLSystemsemCHLSYSTEMSDadosmdb1Click(db::Connection& c, const std::function<void()>& atualiza);
void SistemaProgercomemCProgercomProgercommdb1Click(db::Connection& c, const std::function<void()>& atualiza);

}  // namespace importacao

namespace importacao {

// The Ciaf database on the company's server, read through a connection of its own with
// the main connection's server and account (ParametrosDoBanco).
extern const char* const kBancoCiaf;  // "ciaf"

// Its table CLIENTES in the order of NOME.
Tabela LeClientesCiaf(db::Connection& ciaf);

// The Ciaf customers under new keys: a row whose NOME is blank is skipped, one whose name
// (trimmed, in upper case) or whose document (CPF without blanks or mask) tcli already has
// is left out. The name is written trimmed in upper case; the document only when its check
// digits are right (and it is not all zeros); the registration date `hoje` when CADASTRO
// is none or 30/12/1899; the e-mail in lower case when valid; phones by their digits;
// FONE_TRAB in Obs. The count is the rows inserted; the first failure rolls the whole run
// back and throws.
ResultadoImportacao ImportaClientesCiaf(db::Connection& c, const Tabela& t, const rtl::Date& hoje,
                                        const Progresso& progresso = {});

// The menu item "Sistema Ciaf": no file to find, the confirmation at once, then the run
// over the database `banco` of the main connection's server.
void SistemaCiaf1Click(db::Connection& c, const std::function<void()>& atualiza, const std::string& banco = kBancoCiaf);

}  // namespace importacao

namespace importacao {

using ImportaTabela = std::function<ResultadoImportacao(const Tabela&, const Progresso&)>;

// The run of a customer import by code once its source is found: the table `le` gives is
// read first, the confirmation says how many of its codes (field `campoCodigo`) tcli
// already has and will be updated, and Yes runs `importa` under the wait screen; then
// `atualiza` and the count (" Clientes importados e ou atualizados com sucesso."). A
// failure is said and leaves nothing; No leaves nothing and says nothing more.
void ImportaClientesPorCodigo(db::Connection& c, const std::function<Tabela()>& le, const char* campoCodigo,
                              const ImportaTabela& importa, const std::function<void()>& atualiza);
// The same for any target table `alvo` (tcli, tproduto), with its confirmation lines, the
// operation named when it fails and the closing text of the count.
void ImportaPorCodigo(db::Connection& c, const std::function<Tabela()>& le, const char* alvo, const char* campoCodigo,
                      const std::string& linhas, const std::string& acao, const ImportaTabela& importa,
                      const std::function<void()>& atualiza, const std::string& fechamento);

}  // namespace importacao
