#pragma once
// The main window's NFS-e queries (by batch protocol, by RPS, by note number) and its
// cancellation by protocol: the installation's service-invoice component set up from the
// settings, the values asked of the user with the presets the municipality's provider
// needs, the query run off the screen's thread with the status window following it, the
// answer report shown when no note came back, and the note found printed (as cancelled
// when the municipality says so).
//
//   app::AcaoNFSe a{.instalacao = os::workFolder(), .imprime = ...};
//   app::ConsultaNFSePorRps(c, componente, a);
#include <filesystem>
#include <functional>

namespace db {
class Connection;
}
namespace nfse {
class TRUDaNFSeX;
}

namespace app {

struct AcaoNFSe {
  std::filesystem::path instalacao;  // the work folder: "NFS-e" and its schemas hang below it
  // Prints the component's first note, stamped as cancelled when `cancelada`.
  std::function<void(nfse::TRUDaNFSeX&, bool cancelada)> imprime;
};

// Each true when a note was printed; every stop has shown its box.
bool ConsultaNFSePorProtocolo(db::Connection& c, nfse::TRUDaNFSeX& nfse, const AcaoNFSe& a);
bool ConsultaNFSePorRps(db::Connection& c, nfse::TRUDaNFSeX& nfse, const AcaoNFSe& a);
bool ConsultaNFSePorNumero(db::Connection& c, nfse::TRUDaNFSeX& nfse, const AcaoNFSe& a);
// A request of the older component only: the current one says so.
void CancelaNFSePorProtocolo(db::Connection& c);

// The menu items on the installation's component and printed form.
void ConsultarLoteRpsClick(db::Connection& c);
void ConsultarNFSeporRpsClick(db::Connection& c);
void ConsultarNFSeporNumeroClick(db::Connection& c);
void CancelarpeloProtocolo1Click(db::Connection& c);

}  // namespace app
