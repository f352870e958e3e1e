/*
 * Lists cancelled fiscal documents from the database and prepares them for export. A listed row
 * carries its own XML, from which the key and then the file name are derived, so those steps need
 * no further query. The sale document behind a cancellation is fetched separately by the row's
 * number, and the file writer works on any text.
 */
#include "fiscalscreens/CanceladaFiscal.h"

#include <fstream>

#include "fiscal/config/XmlFiscal.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"

namespace configfiscal {

std::vector<Cancelada> ListaCanceladas(db::Connection& c, const std::string& tipo) {
  const auto r = c.query(
      "SELECT Controle, DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data, Justificativa FROM "
      "tarquivofiscalcanc WHERE DocFiscal = :pT ORDER BY NumFiscal DESC",
      {{"pT", tipo}});
  std::vector<Cancelada> v;
  for (const auto& l : r) {
    Cancelada k;
    k.controle = l["Controle"].asInt();
    k.docOrigem = l["DocOrigem"].asString();
    k.numOrigem = l["NumOrigem"].asString();
    k.docFiscal = l["DocFiscal"].asString();
    k.numFiscal = l["NumFiscal"].asString();
    k.data = l["Data"].asString();
    k.justificativa = l["Justificativa"].asString();
    // Null stays distinct from an empty text: without XML the key is empty.
    if (!l["ArquivoFiscal"].isNull()) k.xml = l["ArquivoFiscal"].asString();
    v.push_back(std::move(k));
  }
  return v;
}

std::optional<std::string> CFeDaCancelada(db::Connection& c, std::int64_t controle) {
  // The row number is matched as six-digit text, 42 as "000042"; the highest Controle wins when
  // several rows match.
  const auto r = c.query(
      "SELECT ArquivoFiscal FROM tarquivofiscal WHERE DocOrigem = 'CAN' AND NumOrigem = :pN AND DocFiscal = 'CF-E' "
      "ORDER BY Controle DESC LIMIT 1",
      {{"pN", lib::CompletaZeros6(std::to_string(controle))}});
  if (r.empty() || r[0]["ArquivoFiscal"].isNull()) return std::nullopt;
  return r[0]["ArquivoFiscal"].asString();
}

std::string ChaveDaCancelada(const Cancelada& k) {
  if (!k.xml) return {};
  try {
    return ChaveDoDocumento(*k.xml);
  } catch (const std::exception&) {
    return {};
  }
}

std::string NomeCancelada(const Cancelada& k) {
  return os::safeFileName(k.docFiscal + " " + k.numFiscal + " canc " + ChaveDaCancelada(k));
}

bool GravaArquivoFiscal(const std::filesystem::path& arquivo, const std::string& dados) {
  const auto temp = arquivo.string() + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(dados.data(), static_cast<std::streamsize>(dados.size()));
    // Flushing here brings a full disk to light before the rename.
    if (!f.flush()) {
      f.close();
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  // The stream is closed by now, which Windows requires for renaming. A failure removes the
  // temporary file and leaves the final name as it was.
  std::filesystem::rename(temp, arquivo, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

}  // namespace configfiscal
