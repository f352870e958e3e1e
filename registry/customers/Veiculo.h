#pragma once
// A customer's vehicles (rows of tveic, identified by plate across the database): the
// plate rules of the entry, the working list of the customer screen with its pending
// changes, their write inside the customer's save (with the next-maintenance dates of the
// plate's sale items), and the immediate operations: activate, deactivate, correct the
// plate or change it to the Mercosul plate in every document, transfer to another owner.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace clientes {

// One row of the working list.
struct Veiculo {
  std::string placa;
  std::int64_t marca = 0;  // fp_marca.codigo_marca; 0 none
  std::string nomeMarca;
  std::int64_t modelo = 0;  // fp_modelo.codigo_modelo; 0 none
  std::string nomeModelo;
  std::string anoFab, anoMod, kmMediaDia, obs;
  std::string ativo;  // "" active, "N" inactive
  std::int64_t tipo = 0;  // FIPE type of the make; 0 none
};

// The working list of an edit and its pending changes: plates confirmed (added or
// altered) and plates deleted, in order and without limit.
struct ListaVeiculos {
  std::vector<Veiculo> itens;
  std::vector<std::string> inseridos;
  std::vector<std::string> excluidos;
  const Veiculo* procura(const std::string& placa) const;
  void limpa() { *this = {}; }
};

// The customer's vehicles, newest first, with make and model names.
std::vector<Veiculo> LeVeiculos(db::Connection& c, std::int64_t cliente);
// "1 Veiculo cadastrado.", "3 Veiculos cadastrados." or the hint for none.
std::string TextoQtdVeiculos(std::size_t n);

// The plate without blanks and mask characters.
std::string PlacaLimpa(const std::string& placa);
// Accepted by the old (LLL-NNNN) or the Mercosul (LLLNLNN) form.
bool PlacaValida(const std::string& placa);

// The plate field's key rule: `texto` before the key, `tecla` the typed character ('\b'
// Backspace). Answers the text after the key (the key discarded when unchanged).
std::string TeclaPlaca(const std::string& texto, char tecla);

// The model name a vehicle gives its sales: the model's name, else (with `assumeObs`)
// the text between the note's first and last double quote, the whole note without any,
// nothing with exactly one.
std::string NomeVeiculo(const Veiculo& v, bool assumeObs);

// The owner of the plate in tveic, or nothing.
std::optional<std::int64_t> DonoDaPlaca(db::Connection& c, const std::string& placa);

// The plate is used by a sale, counter sale or quote (the tables of this build).
bool PlacaReferenciada(db::Connection& c, const std::string& placa);
std::string TextoVeiculoReferenciado(const std::string& placa);

// Writes the pending changes of customer `cliente` inside the caller's transaction: every
// confirmed plate still listed is updated (this customer's row) or inserted, its name
// given to the sales and quotes of the plate, queued for the cloud and its sale items'
// maintenance dates recomputed; every deleted plate of this customer is removed. A plate
// of another customer stops the save (db::Error). Answers the number of sale items
// re-dated.
int GravaVeiculos(db::Connection& c, std::int64_t cliente, const ListaVeiculos& lista, bool assumeObs);

// Next maintenance dates of every sale item of `placa` by its product's durability and
// validity and the vehicle's km per day. Answers the number of items updated; a build
// without sale items has none.
int RecalculaAgendamentoPlaca(db::Connection& c, const std::string& placa, const std::string& kmMediaDia);

// Immediate operations (throw on a database failure).
void AtivaVeiculo(db::Connection& c, std::int64_t cliente, const std::string& placa, bool ativo);
// Rewrites `antiga` as `nova` in tveic and in every document that stores a plate, in one
// transaction.
void TrocaPlaca(db::Connection& c, const std::string& antiga, const std::string& nova);
void TransfereVeiculo(db::Connection& c, const std::string& placa, std::int64_t novoDono);

}  // namespace clientes
