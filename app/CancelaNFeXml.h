#pragma once
// Cancelling an NF-e from its XML file, from the main window's "Fiscal" menu: the note of
// the file, the local document it was issued from (its kind typed, its number read from
// the note's numeric code), the justification, the cancellation event unless the
// authority already holds the note as cancelled, the record of the note and of the event
// in tarquivofiscalcanc in one transaction, and the print as cancelled.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/rtl/datetime.h"

class QWidget;
namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
class TRUDaDFeReport;
}  // namespace fiscal

namespace app {

// The six-digit local document number of a note whose numeric code the issuing screens
// set to "9" followed by the document number in seven digits: characters 3 to 8 of the
// code written in decimal.
std::string NumeroLocalDoCNF(int cNF);

struct PedidoCancelaXml {
  std::filesystem::path arquivo;
  rtl::Date hoje = rtl::Date::today();
  std::function<void(fiscal::TRUDaNFe&)> configuraCertificado;  // throws with the message to show
  std::function<void(fiscal::TRUDaNFe&)> imprime;               // prints the loaded note as cancelled
  std::function<void(const std::string&)> copia;                // puts a text on the clipboard
  // Where the note's and the event's XML are kept when they cannot be recorded.
  std::filesystem::path pastaGuarda;
};

// True when the note is cancelled at the authority (recorded, or kept in files the box
// names when the record failed).
bool CancelaNFeDoXml(db::Connection& c, fiscal::TRUDaNFe& nfe, const PedidoCancelaXml& p);

// The menu item "Cancelar com arquivo XML" (the menu has checked "NF-e Cancelar com
// arquivo XML"): the file dialog, then the cancellation on the installation's component.
// `logotipos` puts the company's logo on the DANFE.
void CancelarComArquivoXmlClick(db::Connection& c, const std::function<void(fiscal::TRUDaDFeReport&)>& logotipos,
                                QWidget* pai);

}  // namespace app
