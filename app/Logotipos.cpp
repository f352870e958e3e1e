/*
 * Chooses the logo file for the fiscal prints, writing it from the company row when the folder
 * lacks it. Files act as a cache in front of the database: CarregaLogotipos trusts a file it
 * finds, and AtualizaLogotipos deletes the files first to force a fresh read.
 */
#include "app/Logotipos.h"

#include <fstream>
#include <optional>
#include <stdexcept>

#include "platform/db/db.h"
#include "platform/db/schema.h"

namespace app {
namespace fs = std::filesystem;
namespace {

// The first company row's column, when the database has it and it is not NULL.
std::optional<std::string> campoEmpresa(db::Connection& c, const char* coluna) {
  // Checked first because naming a missing column would make the query fail.
  if (!schema::columnExists(c, "tempresa", coluna)) return std::nullopt;
  const auto r = c.query("SELECT " + db::quoteIdentifier(coluna) + " AS v FROM tempresa ORDER BY Controle LIMIT 1");
  if (r.empty() || r[0]["v"].isNull()) return std::nullopt;
  return r[0]["v"].asString();
}

void gravaJpeg(const std::string& dados, const fs::path& arquivo) {
  // The three bytes FF D8 FF open a JPEG; a column that is empty but not NULL is too short and
  // throws here too.
  if (dados.size() < 3 || static_cast<unsigned char>(dados[0]) != 0xFF ||
      static_cast<unsigned char>(dados[1]) != 0xD8 || static_cast<unsigned char>(dados[2]) != 0xFF)
    throw std::runtime_error("O logotipo da empresa não é uma imagem JPEG válida.");
  std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
  out.write(dados.data(), static_cast<std::streamsize>(dados.size()));
  if (!out) throw std::runtime_error("Não foi possível gravar o arquivo " + arquivo.string() + ".");
}

}  // namespace

Logotipo CarregaLogotipos(db::Connection& c, const fs::path& pasta) {
  Logotipo l;
  std::error_code ec;
  // With ec, a file system error counts as "not there" and the next rule is tried.
  if (fs::exists(pasta / kLogoEstendido, ec)) {
    l = {pasta / kLogoEstendido, true, {}};
  } else if (auto estendido = campoEmpresa(c, "LogotipoEstendido")) {
    // Once written, this file wins on later calls, so a changed picture shows after the next
    // AtualizaLogotipos.
    gravaJpeg(*estendido, pasta / kLogoEstendido);
    l = {pasta / kLogoEstendido, true, {}};
  } else if (fs::exists(pasta / kLogoNormal, ec)) {
    l = {pasta / kLogoNormal, false, {}};
  } else if (auto normal = campoEmpresa(c, "Logotipo")) {
    gravaJpeg(*normal, pasta / kLogoNormal);
    l = {pasta / kLogoNormal, false, {}};
  } else if (fs::exists(pasta / kLogoPadrao, ec)) {
    l = {pasta / kLogoPadrao, false, {}};
  }
  l.site = campoEmpresa(c, "Site").value_or("");
  return l;
}

Logotipo AtualizaLogotipos(db::Connection& c, const fs::path& pasta) {
  std::error_code ec;
  // A missing file is no error. When a wide logo is found afterwards, the normal one is not
  // written again.
  fs::remove(pasta / kLogoEstendido, ec);
  fs::remove(pasta / kLogoNormal, ec);
  Logotipo l = CarregaLogotipos(c, pasta);
  fs::remove(pasta / "NFS-e" / "logoprefeitura.jpg", ec);
  return l;
}

lib::FonteLogotipoFiscal LigaLogotiposImpressoes(db::Connection& c, const fs::path& caminhoPadrao) {
  // Both arguments are captured by reference and must outlive the returned source; a temporary
  // path would dangle.
  return lib::FonteLogotipoFiscal([&c, &caminhoPadrao] {
    const Logotipo l = CarregaLogotipos(c, caminhoPadrao);
    return lib::LogotipoFiscal{l.arquivo.string(), l.expande, l.site};
  });
}

}  // namespace app
