#pragma once
// JSON of the bank APIs. Bodies are built as nlohmann::ordered_json (members in the order
// added) and written by EscreverJson: compact, "/" escaped, every character from code 128
// up as \u escapes, amounts from the decimal's exact text (150.5, 60), never through a
// double. Answers are read by LerJson, which keeps each number's own text, and by the
// readers below, which match member names ignoring ASCII case. A member that is absent
// reads as empty; one of another kind than asked raises ErroLeituraJson.
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace boleto::ws {

using Json = nlohmann::ordered_json;

class ErroLeituraJson : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An amount as a JSON number written from its exact text.
Json Numero(rtl::Decimal v);
// A date as "YYYY-MM-DD".
Json DataJson(const rtl::Date& d);
std::string EscreverJson(const Json& j);

// The answer text parsed; raises ErroLeituraJson when it is not JSON.
Json LerJson(const std::string& texto);

// The member `nome` of an object (ASCII case ignored), or nullptr.
const Json* Membro(const Json& objeto, std::string_view nome);
std::string LerTexto(const Json& objeto, std::string_view nome);
// A number, or a text holding one with a point as decimal separator; 0 when absent.
rtl::Decimal LerValor(const Json& objeto, std::string_view nome);
std::int64_t LerInteiro(const Json& objeto, std::string_view nome);
bool LerLogico(const Json& objeto, std::string_view nome);
// The member object or array; an empty one when absent.
const Json& LerObjeto(const Json& objeto, std::string_view nome);
const Json& LerLista(const Json& objeto, std::string_view nome);
// A text beginning "YYYY-MM-DD"; a null date when absent or not a date.
rtl::Date LerData(const Json& objeto, std::string_view nome);
// A code the banks send as a number or as a text, as text ("200").
std::string LerInteiroOuTexto(const Json& objeto, std::string_view nome);
// The value itself read as a number (an element of a list).
rtl::Decimal ValorDe(const Json& v);

}  // namespace boleto::ws
