#pragma once
// The company's branches (table tfilial): one database per shop, the shop's own one
// included. The rows are read and written here for the branch registry, the replication
// workers and the per-branch lookups; a branch's database password is kept sealed with
// the installation key (a legacy value in clear is still read, and sealed at the next
// save) and is never put into a message or a log.
//
// The other active branches are the rows whose Ativo is NULL and whose CpfCnpj differs
// from the company's own number; a row without CpfCnpj is never one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"

namespace filiais {

// Seconds a branch server gets to answer a connection and each statement.
inline constexpr unsigned kTempoFilial = 10;

struct Filial {
  std::int64_t controle = 0;
  std::string nome;
  std::string cpfCnpj;  // bare digits; empty when none
  std::string host;
  int porta = 3306;
  std::string bancoDados;
  std::string usuario;
  std::string senha;    // the password in clear (opened)
  std::string hostEsp;  // the branch installation's code as stored
  bool ativo = true;
};

// The password as tfilial keeps it: sealed text opened, a legacy clear value as it is.
// Throws secrets::MissingKey when this workstation lacks the key that sealed it.
std::string AbreSenha(const std::string& armazenada);

// Every row, in key order.
std::vector<Filial> LeFiliais(db::Connection& c);
std::optional<Filial> LeFilial(db::Connection& c, std::int64_t controle);
// The other active branches of the company whose number is `cnpjEmpresa` (mask allowed);
// none when that number is neither a valid CNPJ nor a valid CPF.
std::vector<Filial> OutrasFiliaisAtivas(db::Connection& c, const std::string& cnpjEmpresa);

// Parameters that reach the branch's database, with time-outs of `segundos` on the
// connection and on every statement.
db::ConnectParams ParametrosConexao(const Filial& f, unsigned segundos = kTempoFilial);

// What the connection test reads from the branch database's company record; all empty
// when that database holds no company record yet.
struct EmpresaFilial {
  std::string empresa;
  std::string cnpj;
  std::string codigoInstalacao;  // NFCeWork, as stored
};
// Connects to the branch and reads its company record. Throws db::Error.
EmpresaFilial TestaConexao(const Filial& f);

// The save's checks, in their order, against the other rows of tfilial. `atual` is the
// row being altered (nothing when inserting); `controleDigitado` the typed key (empty:
// automatic). The first failure: its message and the objectName of the field to focus.
struct Recusa {
  std::string mensagem;
  std::string campo;
};
std::optional<Recusa> ValidaFilial(db::Connection& c, const Filial& f, const std::string& controleDigitado,
                                   const std::optional<Filial>& atual, const std::string& portaDigitada);
// The checks of the number field alone (steps of the CPF/CNPJ).
std::optional<Recusa> ValidaCpfCnpjFilial(db::Connection& c, const std::string& digitos,
                                          const std::optional<Filial>& atual);

// Inserts (controle 0: automatic key) or updates the row, the password sealed. Answers
// the row's key. Throws.
std::int64_t GravaFilial(db::Connection& c, const Filial& f, bool inserindo);
// Deletes the branch and, in the same transaction, every queue row addressed to it, so
// no worker keeps retrying changes for a branch that is gone. Throws.
void ExcluiFilial(db::Connection& c, std::int64_t controle);
// Sets every row inactive. Throws.
void DesabilitaTodas(db::Connection& c);
// The branch queue tables (tfilialproduto, ...).
const std::vector<std::string>& FilasFilial();

// Writes the branch sections of the workstation file `vorlenIni` from `lista`: section
// "Filial " + Controle per row, in the list's order. The other sections of the file (the
// workstation's devices, printers, biometric reader) are kept; former branch sections
// not in the list are removed. The file is replaced whole or not at all. Throws.
void ReconstroiVorlenIni(const std::filesystem::path& vorlenIni, const std::vector<Filial>& lista);
// Writes the one-run redirection file Vortemp.ini in `pasta` for the branch. Throws.
void GravaVortemp(const std::filesystem::path& pasta, const Filial& f);

}  // namespace filiais
