#pragma once
// The company's digital certificate (the row of `tcertificadodigital`) put on a fiscal
// component before it calls a tax authority: an A1 certificate as its PKCS#12 content and
// password (kept in memory, never written out as a file), an A3 one as its serial number
// on the token, whose PIN `pedePIN` asks (nothing: the user gave up).
#include <functional>
#include <optional>
#include <string>

#include "fiscal/dfe/RUDaDFe.h"
namespace db {
class Connection;
}

namespace lib {

// Raises std::runtime_error "Indique o Certificado Digital na tela Dados de sua Empresa."
// when the company has none, and "Informe o PIN do certificado digital A3." when the
// PIN of an A3 one is not given. An A1 certificate's expiry is stored in the row's
// DataValidade.
void ConfiguraCertificadoFiscal(db::Connection& c, fiscal::TRUDaDFe& componente,
                                const std::function<std::optional<std::string>()>& pedePIN = {});

}  // namespace lib
