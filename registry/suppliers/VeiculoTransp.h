#pragma once
// The carriers' road vehicles: the plate typing aid, the plate checks, the list of a
// carrier's vehicles and the pass of the carrier's save that writes the confirmed ones and
// deletes the removed ones, and the deletion of a carrier with its vehicles.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace fornecedores {

// The fiscal value names the type and body lists show and store.
const std::vector<std::string>& TiposRodado();
const std::vector<std::string>& TiposCarroceria();

struct Veiculo {
  std::int64_t controle = 0;
  std::string placa, estadoVeiculo, renavam, ativo, tipo, carroceria;
  int tara = 0, capKG = 0, capM3 = 0;
  std::string rntc, cpfMotorista, nomeMotorista;
};

// The carrier's vehicles, newest first, inactive ones included.
std::vector<Veiculo> VeiculosDaTransportadora(db::Connection& c, std::int64_t transportadora);
// "Clique no botão adicionar veiculo para cadastrar.", "1 Veiculo cadastrado.", "3 Veiculos cadastrados.".
std::string RotuloVeiculos(std::size_t n);

// The plate typing aid: the text after key `tecla` is typed at the end of `texto`, or
// nothing when the key is refused. Letters come out in upper case; at most 8 characters.
// A B C 1 2 3 4 gives ABC-1234; A B C 1 D 2 3 gives ABC1D23.
std::optional<std::string> DigitaPlaca(const std::string& texto, char tecla);

// The checks of a plate leaving its field, in order. `lista` the plates in the screen's
// list, `transportadora` the carrier being altered (0 while inserting).
enum class RecusaPlaca { Nenhuma, NaLista, Invalida, OutraTransportadora, PropriaTransportadora };
RecusaPlaca ChecaPlaca(db::Connection& c, const std::string& placa, const std::vector<std::string>& lista,
                       bool inserindo, std::int64_t transportadora);

// The vehicle pass, inside the caller's transaction: every confirmed plate still in
// `lista` is updated (a plate the carrier already holds) or inserted under the carrier;
// every removed plate of the carrier is deleted. Empty texts and numbers of 0 are NULL.
// A failing statement throws with the plate in `placaComFalha`.
void GravaVeiculos(db::Connection& c, std::int64_t transportadora, const std::vector<Veiculo>& lista,
                   const std::vector<std::string>& confirmados, const std::vector<std::string>& removidos,
                   std::string* placaComFalha = nullptr);

// The carrier row and its vehicles deleted in one transaction, unless a record refers to
// the carrier (acesso::RegistroEmUso); throws on failure (nothing is deleted then).
void ExcluiTransportadora(db::Connection& c, std::int64_t controle);

}  // namespace fornecedores
