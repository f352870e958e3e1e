#pragma once
// The company's logo files in the install folder, which the fiscal prints show: refreshed
// from the company row when the main window starts.
#include <filesystem>
#include <string>

#include "lib/LogotipoFiscal.h"

namespace db {
class Connection;
}

namespace app {

inline constexpr const char* kLogoEstendido = "logovelumarintoestendido.jpg";
inline constexpr const char* kLogoNormal = "logovelumarinto.jpg";
inline constexpr const char* kLogoPadrao = "logovelumarintopadrao.jpg";

// The logo the prints take, first rule that applies: the wide file; the company's
// LogotipoEstendido written as that file; the normal file; the company's Logotipo written
// as that file; the default file; none (empty `arquivo`). `expande` for the wide one.
// A stored picture that is not a JPEG throws std::runtime_error.
struct Logotipo {
  std::filesystem::path arquivo;
  bool expande = false;
  std::string site;
};
Logotipo CarregaLogotipos(db::Connection& c, const std::filesystem::path& caminhoPadrao);

// The main window's refresh: the two company logo files are deleted and written again
// from the database, and the municipality's NFS-e logo file is deleted (the NFS-e set-up
// writes it again). Errors reach the caller.
Logotipo AtualizaLogotipos(db::Connection& c, const std::filesystem::path& caminhoPadrao);

// The fiscal prints take the company's logo from `c` and the install folder `caminhoPadrao`
// (CarregaLogotipos at each print) while the returned source lives.
[[nodiscard]] lib::FonteLogotipoFiscal LigaLogotiposImpressoes(db::Connection& c,
                                                               const std::filesystem::path& caminhoPadrao);

}  // namespace app
