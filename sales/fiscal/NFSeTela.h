#pragma once
// The NFS-e commands of the sale editor and the point of sale for one sale: the access
// check, the installation's service-invoice component and its printed form (logos,
// municipality heading, layout, PDF folder), around the shared issue and cancellation.
#include <filesystem>
#include <functional>
#include <string>

#include "sales/fiscal/NFSeConfiguracao.h"
#include "sales/fiscal/TelaFiscal.h"

namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFSeXDANFSeRL;
}
namespace nfse {
class TRUDaNFSeX;
}

namespace vendas::fiscal {

// The printed service invoice as the settings describe it; the logos stored in the
// database are written once to the installation folder and used from there.
void ConfiguraDANFSe(db::Connection& c, ::fiscal::TRUDaNFSeXDANFSeRL& danfse, const std::filesystem::path& instalacao);
// The component and its printed form linked and set up to read and print stored notes:
// the municipality's provider is all they need, so no certificate PIN is asked and a
// certificate problem does not stop them. Throws std::runtime_error with the set-up's
// reason (the caller's box shows it) when the municipality has no provider.
void PreparaLeituraNFSe(db::Connection& c, nfse::TRUDaNFSeX& componente, ::fiscal::TRUDaNFSeXDANFSeRL& danfse,
                        const std::filesystem::path& instalacao);
// Prints the linked component's notes through the printed form so set up, stamped as
// cancelled when asked; a failure is shown.
void ImprimeNFSe(db::Connection& c, ::fiscal::TRUDaNFSeXDANFSeRL& danfse, const std::filesystem::path& instalacao,
                 bool cancelada);
// The set-up of this workstation: the work folder, and the PIN of an A3 certificate asked
// of the user.
OpcoesNFSe OpcoesNFSeInstalacao();

// `frenteCaixa`: the point of sale's run (its own sale only). `localiza` moves the list
// to the sale whose note was worked on, widening its period to the day of a resolved
// pending batch's sale. True when a note was issued or reprinted.
bool EmiteNFSeDocumento(db::Connection& c, const VendaFiscal& v, const std::string& tela, bool perguntar,
                        bool frenteCaixa, std::function<void()> enviaEmail, LocalizaVenda localiza = {});
// True when the cancellation was recorded.
bool CancelaNFSeDocumento(db::Connection& c, const VendaFiscal& v, const std::string& tela);
// The substitution of an NFS-e by the sale's RPS: a request of the older component only.
void SubstituiNFSeDocumento(db::Connection& c, const VendaFiscal& v, const std::string& tela);

}  // namespace vendas::fiscal
