#pragma once
// The national GTIN registry (the tax authorities' central GTIN web service): one GTIN
// asked, its status, reason, description, NCM, CEST and type answered. SOAP 1.2 over
// HTTPS with the company's certificate; the address is a setting of the installation.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace produtos {

struct RespostaGTIN {
  std::string cStat, xMotivo, xProd, NCM, CEST, tpGTIN, dhResp;
};

struct OpcoesGTIN {
  std::string endereco = "https://dfe-servico.svrs.rs.gov.br/ws/ccgConsGTIN/ccgConsGTIN.asmx";
  std::filesystem::path certificado;  // PKCS#12; empty: none
  std::string senhaCertificado;
  long tempoMs = 15000;
};

// The options the screens use (the address can be changed by the installation).
OpcoesGTIN& OpcoesConsultaGTIN();

// Nothing when the service could not be reached or its answer is not a GTIN answer; a
// GTIN that is not 8 to 14 digits is never sent.
std::optional<RespostaGTIN> ConsultaGTIN(const std::string& gtin, const OpcoesGTIN& opcoes = OpcoesConsultaGTIN());

// The main window's tray notices ("Vorlen informa"); empty until the main window sets it.
std::function<void(const std::string& titulo, const std::string& texto, bool erro)>& AvisoBandeja();

}  // namespace produtos
