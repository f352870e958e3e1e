#pragma once
// The settings catalogue of tconfiguracao: every key with its module, description and
// default, in the order they are seeded, and the seeding itself.
#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace app {

struct Configuracao {
  std::string modulo;
  std::string chave;
  std::string descricao;
  std::optional<std::string> definicao;  // nothing: not set (NULL)
  bool ativo = true;                     // false: the key is switched off (Ativo "N")
};

// The catalogue with each default worked out. With a connection, defaults that come
// from the legacy settings row (tconfigura), the SAT row, the company, the NFS-e
// settings or an older key are read from that database; without one they are the values
// of a new installation. `final` gives the values after the whole upgrade (converted
// values, switched-off keys); otherwise the values as first seeded, which later upgrade
// steps convert.
std::vector<Configuracao> CatalogoConfiguracao(db::Connection* c, bool final);

// Inserts every key of the catalogue that tconfiguracao does not hold yet (one bound
// insert each); keys already present keep their rows and values. Returns how many were
// inserted.
int SemeiaConfiguracoes(db::Connection& c, bool final);

}  // namespace app
