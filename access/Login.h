#pragma once
// The checks behind the login screens, without screens: the typed login, the first-start
// test of the ADMIN factory password and the reading of fingerprint templates. All of
// them throw db::Error on a database failure; the screens report it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/fingerprint.h"

namespace db {
class Connection;
}

namespace acesso {

struct UsuarioLogin {
  std::int64_t controle = 0;
  std::int64_t papel = 0;
  std::int64_t biometriaDedo = 0;
  std::string nome;
};

enum class ResultadoLogin { Ok, Desativado, Invalido };

// The first active user (`Ativo` NULL) of that name whose stored password verifies
// against `senha`; a legacy plain password that verifies is replaced by its hash. When
// none does but an inactive user of that name verifies: Desativado. A user without a
// stored password (fingerprint only) never verifies.
ResultadoLogin LoginDigitado(db::Connection& conn, const std::string& nome, const std::string& senha,
                             UsuarioLogin& usuario);

// The active "ADMIN" whose stored password is still the installation's factory password.
std::optional<UsuarioLogin> AdminComSenhaFabrica(db::Connection& conn, const std::string& senhaFabrica);

// Stores the hash of a new password for the user.
void GravaSenha(db::Connection& conn, std::int64_t controle, const std::string& senha);

// Which stored template a fingerprint login compares with.
enum class TipoLeitor { DigitalPersona, IDBio };

struct UsuarioBiometria {
  UsuarioLogin usuario;
  devices::FingerTemplate modelo;
};

// The active users with a template of that kind, in the database's order by Controle.
std::vector<UsuarioBiometria> UsuariosComBiometria(db::Connection& conn, TipoLeitor tipo);

// The stored form of a DigitalPersona template: a block of exactly 2513 bytes, the
// template at its start and zeros after it. Throws std::length_error when the template
// does not fit.
inline constexpr std::size_t kTamanhoBlocoDigital = 2513;
std::string BlocoDigital(const devices::FingerTemplate& modelo);
// The template handed to the reader from a stored block: its first 2512 bytes and a
// final zero.
devices::FingerTemplate ModeloDoBloco(const std::string& bloco);

// The iDBio template is stored as text: the template's bytes in base64.
std::string TextoIDBio(const devices::FingerTemplate& modelo);
devices::FingerTemplate ModeloDoTextoIDBio(const std::string& texto);

}  // namespace acesso
