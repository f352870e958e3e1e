#pragma once
// The e-mail of a complementary note: the shared e-mail dialog filled with the
// salesperson as sender, the supplier's valid address, the subject, the note's listing
// and, as attachments, the DANFE (PDF) and XML of its NF-e when it has one and its A4
// form as a PDF under "Temp".
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

class QDialog;
class QWidget;
namespace db {
class Connection;
}

namespace complementar {

// The message lines of note `numero`.
std::vector<std::string> MensagemEmailCompl(db::Connection& c, const std::string& numero, const std::string& empresa);

struct PedidoEmailCompl {
  std::string numero;
  std::filesystem::path pasta;  // the work folder
  rtl::DateTime agora = rtl::DateTime::now();
  std::function<void(QDialog&)> mostra;  // modal by default
};

// Prepares the dialog and shows it; false when the right or the dialog is missing
// (message shown).
bool EnviaEmailCompl(db::Connection& c, const PedidoEmailCompl& p, QWidget* pai);

}  // namespace complementar
