#pragma once
// The e-mail of a sale's documents, shared by the sale editor and the point of sale: the
// e-mail dialog filled with the seller as sender, the customer's valid addresses, the
// subject, the sale's listing and, as attachments, the printed form (PDF) and the XML of
// every NF-e, NFC-e, CF-e and NFS-e archived for the sale, oldest first, the sale's
// printout and the PDF of its open bank slips. Every file is written under its final name
// and only files that exist are attached.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QWidget;
namespace db {
class Connection;
}

namespace vendas::fiscal {

// The PDF and then the XML of each archived NF-e, NFC-e, CF-e and NFS-e of the sale, named
// "<kind> <number> - <key>" (the access key, the CF-e's Id, or the NFS-e's verification
// code), under `pasta` ("NF-e/PathNFe", "NF-e/PDF", "CF-e/Venda/PDF", "CF-e/Venda/XML",
// "NFS-e/Venda/PDF", "NFS-e/Venda/XML"). The NFS-e through the installation's current
// component (the older one attaches nothing). Only files written.
std::vector<std::filesystem::path> AnexosFiscaisVenda(db::Connection& c, const std::string& documento,
                                                      const std::string& numero, const std::filesystem::path& pasta);

struct PedidoEmailVenda {
  std::string documento, numero;
  std::string tela;  // "TF_Venda", "TF_FrenteCaixa": whose "Botao E-mail" right applies
  // Printing allowed before the payment is entered (the screen's setting).
  bool semPagamentoPermitido = false;
  bool oficina = true;  // the workshop mode lists plate and vehicle
  std::filesystem::path pasta;  // the work folder
  // Writes the sale's printout as PDF and gives its path; nothing when no printout is made.
  std::function<std::optional<std::filesystem::path>()> impressaoVenda;
  std::function<void(QDialog&)> mostra;
};

// Prepares the dialog and shows it; false when the right, the payment or the dialog is
// missing (message shown).
bool EnviaEmailVenda(db::Connection& c, const PedidoEmailVenda& p, QWidget* pai);

}  // namespace vendas::fiscal
