#pragma once
// Blocks of return records that several layouts' readers read alike. A layout passes the
// column readers of its base (ValorCentavos, Col) along.
#include <cstddef>
#include <string>
#include <string_view>

#include "boleto/RUDaArquivoRetorno.h"
#include "boleto/RUDaBoleto.h"

namespace boleto {

using TLeitorCentavos = rtl::Decimal (*)(std::string_view linha, std::size_t pos, std::size_t len);
using TLeitorColunas = std::string (*)(std::string_view linha, std::size_t pos, std::size_t len);

// The money block of a CNAB 240 segment U, 15 digits of cents each: interest (18),
// discount (33), rebate (48) and IOF (63); the amount at 78 as the title's received
// value, or, with `valorPago`, as its paid value with the received one at 93; other
// expenses (108) and other credits (123).
void LerValoresSegmentoU(std::string_view linha, TRUDaTitulo& t, bool valorPago, TLeitorCentavos centavos);

// The assignor of a CNAB 400 return, read and checked on the file's first detail (the
// line after the header, when it is a detail "1"): with LeCedenteRetorno the name from
// the header (47-76), the inscription (4-17) and the code (18-37) are taken; the code
// must then be the assignor's (trimmed), else "O Código de cedente do arquivo ... não é
// o mesmo do componente ..."; the kind of inscription is 2-3 ("01" a person). A file
// without movement has no such detail and changes at most the name.
void LerCedentePrimeiroDetalhe400(TRUDaBoleto& b, const TArquivoRetorno& retorno, TLeitorColunas col);

}  // namespace boleto
