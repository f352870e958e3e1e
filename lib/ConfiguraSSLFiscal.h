#pragma once
// The fiscal components' transport and rules from the settings (`tnfe` row 1 and two
// settings of `tconfiguracao`), and the GTIN component's certificate.
//
// Every component of this program reaches the authorities over the one transport built
// here (OpenSSL for TLS and the cryptography, libxml2 for the XML signature): the library
// names a workstation stored for the Windows interfaces select that transport. The
// protocol is TLS 1.2 or, when `SSLType` asks for it, TLS 1.3; an older protocol stored
// ("LT_TLSv1", "LT_SSLv3", ...) is never used.
#include <filesystem>

namespace db {
class Connection;
struct ConnectParams;
}  // namespace db
namespace fiscal {
class TRUDaDFe;
class TRUDaNFe;
class TRUDaGTIN;
class TRUDaNFeDANFEClass;
}  // namespace fiscal

namespace lib {

// The transport and protocol on `componente` (an NF-e, MDF-e or GTIN component).
// Throws on a database failure.
void ConfiguraTransporteFiscal(db::Connection& c, fiscal::TRUDaDFe& componente);

// The transport, the tag-938 rule of the NF-e ("NFeForcarGerarTagRejeicao938": "0" to
// "3"; any other text leaves it) and the invoice block of the DANFE
// ("NF-eDanfeMostraDadosFatura" "SIM"). False after the box "Ação: Tentativa de
// configurar SSL da NF-e." when the settings cannot be read.
bool ConfiguraSSLNFe(db::Connection& c, fiscal::TRUDaNFe& nfe, fiscal::TRUDaNFeDANFEClass* danfe = nullptr);

// The GTIN component's transport and schema folder (`instalacao` + "GTIN/Schemas"), and
// its company certificate (an A1 one; its expiry stored in `tcertificadodigital`). The
// background notices job runs them on a connection and a component of its own, so both
// answer false without a box: false when no certificate is chosen, when it is on a token
// (whose PIN nobody is there to type) or cannot be read.
bool ConfiguraSSLGTIN(db::Connection& c, fiscal::TRUDaGTIN& gtin, const std::filesystem::path& instalacao);
bool ConfiguraCertificadoGTIN(db::Connection& c, fiscal::TRUDaGTIN& gtin);

// The pair as the background notices job runs it, on any thread: a connection to
// `conexao` and a GTIN component of its own, nothing shared with the interface thread.
// True when the certificate was read and its expiry stored.
bool ConfiguraGTINEmSegundoPlano(const db::ConnectParams& conexao, const std::filesystem::path& instalacao);

}  // namespace lib
