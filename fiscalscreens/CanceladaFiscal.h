#pragma once
// The cancelled fiscal documents of one kind ("NF-E", "NFC-E", "CF-E", "MDF-E") as the
// cancellations stored them in tarquivofiscalcanc, with what the browser's actions need:
// the key, the proposed file name, the sale CF-e a CF-e cancellation cancelled, and the
// XML written to a file with a failed write reported.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace configfiscal {

struct Cancelada {
  std::int64_t controle = 0;
  std::string docOrigem, numOrigem, docFiscal, numFiscal, data, justificativa;
  std::optional<std::string> xml;  // nothing when the row has none
};

// The rows of the kind, by fiscal number descending as text.
std::vector<Cancelada> ListaCanceladas(db::Connection& c, const std::string& tipo);
// The sale CF-e a CF-e cancellation cancelled (tarquivofiscal "CAN" + the row's key in six digits).
std::optional<std::string> CFeDaCancelada(db::Connection& c, std::int64_t controle);
// The document's (or the CF-e cancellation's) 44-digit key; empty without XML or key.
std::string ChaveDaCancelada(const Cancelada& k);
// Kind, blank, fiscal number, " canc " and the key: the name the exports propose.
std::string NomeCancelada(const Cancelada& k);
// Writes `dados` to `arquivo` through a temporary name in the same folder; false when the
// write or the rename failed (nothing is left under the final name then).
bool GravaArquivoFiscal(const std::filesystem::path& arquivo, const std::string& dados);

}  // namespace configfiscal
