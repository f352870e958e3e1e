#pragma once
// The main window's NF-e and NFC-e XML viewers: a file chosen by the user is loaded as it
// stands (nothing regenerated) and its DANFE or DANFC-e previewed; the company's own note
// prints with its own logo or printer settings, a third party's without our logo.
#include <filesystem>
#include <functional>

class QWidget;
namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
class TRUDaDFeReport;
}  // namespace fiscal

namespace app {

struct PedidoAbreXml {
  int modelo = 55;  // 55 NF-e, 65 NFC-e: the model the file must hold
  std::filesystem::path arquivo;
  fiscal::TRUDaDFeReport* impressao = nullptr;  // the print component of the model
  // Applied to the print component for a note whose issuer is the company.
  std::function<void(fiscal::TRUDaDFeReport&)> propria;
  // Previews the loaded note.
  std::function<void(fiscal::TRUDaNFe&)> imprime;
};

// True when the note was loaded and handed to the print; a file of another model or one
// that cannot be read is said in its box.
bool AbreXmlNota(db::Connection& c, fiscal::TRUDaNFe& nfe, const PedidoAbreXml& p);

// The menu items "Abrir arquivo XML" of the NF-e (55) and NFC-e (65) menus: the file
// dialog, then the viewer on the installation's component and print.
void AbrirArquivoXmlClick(db::Connection& c, int modelo, const std::function<void(fiscal::TRUDaDFeReport&)>& propria,
                          QWidget* pai);

}  // namespace app
