#pragma once
// Routines several fiscal families share: the access key and its numeric code, number
// checks of export, drawback, RECOPI and NVE, the XML-DSig template and reference id,
// municipality look-ups, the technical-responsible hash and group extraction.
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/base/TSSLDgst.h"
#include "fiscal/util/MunicipiosIBGE.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

// `codigo` -1 or 0 draws a new numeric code, other negatives write zeros; `digitoExtra`
// -1 when absent (else it takes position 36 and the code 7 digits).
std::string GerarChaveAcesso(int codigoUF, const rtl::DateTime& dataEmissao,
                             std::string_view cnpjCpf, int serie, std::int64_t numero,
                             int tipoEmissao, std::int64_t codigo, int modelo,
                             int digitoExtra = -1);
std::int64_t GerarCodigoNumerico(std::int64_t numeroDocumento, int digitos = 8);
std::string FormatarChaveAcesso(std::string_view chave);
std::string FormatarNumeroDocumento(std::string_view numero);
bool RegistroExportacaoValido(std::string_view nRE);
bool NumeroDrawbackValido(std::string_view nDraw);
bool NumeroRECOPIValido(std::string_view nRECOPI);
bool NVEValido(std::string_view nve);
bool XmlEstaAssinado(std::string_view xml);
std::string MontarModeloAssinatura(std::string_view uri, bool adicionarCertificado,
                                   std::string_view atributosSignature, TSSLDgst digest);
// Raises ERUDaDFeException when the id's quotes are missing.
std::string ExtrairURI(std::string_view xml, std::string_view elemento = "",
                       std::string_view atributoId = "");
TRUDaIBGE& ObterTabelaIBGE(std::string_view pasta);
// Name of the municipality; `uf` receives its state. Errors of the search raise
// ERUDaDFeException when `gerarErros` is set.
std::string ObterMunicipioPorCodigo(int codigo, std::string& uf, std::string_view pasta = "",
                                    bool gerarErros = false);
int ObterCodigoMunicipio(std::string_view nome, std::string_view uf, std::string_view pasta = "");
std::string CalcularHashCSRT(std::string_view csrt, std::string_view chave);
std::string ExtrairGrupoComNamespace(std::string_view xml, std::string_view grupo,
                                     std::string_view ns);

}  // namespace fiscal
