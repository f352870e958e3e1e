#pragma once
// The national GTIN registry for the product screens: one GTIN asked through the fiscal
// GTIN component (fiscal/lookups/RUDaGTIN.h: SOAP 1.2 over HTTPS with the company's
// certificate, the address from its service table), its status, reason, description,
// NCM, CEST and type answered in the form the screens show.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace fiscal {
class TRUDaDFe;
}

namespace produtos {

struct RespostaGTIN {
  std::string cStat, xMotivo, xProd, NCM, CEST, tpGTIN, dhResp;
};

struct OpcoesGTIN {
  std::string endereco;  // empty: the address of the service table
  // Puts the company's certificate on the component (set when the screens are
  // registered); without it a PKCS#12 file and its password may be named here.
  std::function<void(fiscal::TRUDaDFe&)> configuraCertificado;
  std::filesystem::path certificado;
  std::string senhaCertificado;
  std::filesystem::path pastaSchemas;  // empty: the work folder's "GTIN/Schemas"
  std::filesystem::path arquivoCAs;    // extra trusted server certificates; empty: the system's
  long tempoMs = 15000;
};

// The options the screens use.
OpcoesGTIN& OpcoesConsultaGTIN();

// Nothing when the service could not be reached, the certificate could not be set or
// the answer is not a GTIN answer; a GTIN that is not 8 to 14 digits is never sent.
// Called from a screen: the component and its certificate are set up on the calling
// thread, the web call runs on a worker thread under the wait screen while the screen
// repaints, and the answer comes back on the calling thread. The screen may take input
// meanwhile, so a caller checks that the answer still applies before using it.
std::optional<RespostaGTIN> ConsultaGTIN(const std::string& gtin, const OpcoesGTIN& opcoes = OpcoesConsultaGTIN());

// The main window's tray notices ("Vorlen informa"); empty until the main window sets it.
std::function<void(const std::string& titulo, const std::string& texto, bool erro)>& AvisoBandeja();

}  // namespace produtos
