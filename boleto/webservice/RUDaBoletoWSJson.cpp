/*
 * Reads and writes JSON on nlohmann's tree while keeping fractional numbers as text, so an amount
 * is not altered by passing through a double. Such a number is a binary node with a private
 * subtype: Construtor makes it when parsing and Numero when building a request, ValorDe turns it
 * into a Decimal, and the writer prints its text unquoted. The Ler functions find members
 * regardless of ASCII case, give an empty value for a missing or null one and raise for a wrong
 * type. LerObjeto and LerLista return references, so the parsed tree must outlive their use.
 */
#include "boleto/webservice/RUDaBoletoWSJson.h"

#include <cstdio>

#include "boleto/RUDaBoletoUtil.h"

namespace boleto::ws {
namespace {

// A number whose text is kept as it came (or as the decimal wrote it) travels inside the
// tree as a binary value of this subtype.
constexpr std::uint8_t kNumeroExato = 0xD1;

// JSON has no binary type, so a parsed answer can't contain a node that is mistaken for one of
// these.
Json numeroDeTexto(const std::string& texto) {
  return Json::binary(Json::binary_t::container_type(texto.begin(), texto.end()), kNumeroExato);
}

bool ehNumeroExato(const Json& j) { return j.is_binary() && j.get_binary().has_subtype() && j.get_binary().subtype() == kNumeroExato; }

std::string textoDoNumero(const Json& j) {
  const auto& b = j.get_binary();
  return std::string(b.begin(), b.end());
}

void escreverTexto(std::string& out, const std::string& s) {
  out += '"';
  char buf[16];
  auto unidade = [&](unsigned u) {
    std::snprintf(buf, sizeof buf, "\\u%04x", u);
    out += buf;
  };
  for (char32_t c : Caracteres(s)) {
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'/': out += "\\/"; break;
      case U'\b': out += "\\b"; break;
      case U'\f': out += "\\f"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      default:
        if (c < 32 || (c >= 128 && c <= 0xFFFF)) {
          unidade(static_cast<unsigned>(c));
        } else if (c > 0xFFFF) {
          const unsigned v = static_cast<unsigned>(c) - 0x10000;
          unidade(0xD800 + (v >> 10));
          unidade(0xDC00 + (v & 0x3FF));
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// Walks the tree recursively and writes it without white space.
void escrever(std::string& out, const Json& j) {
  switch (j.type()) {
    case Json::value_t::object: {
      out += '{';
      bool primeiro = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (!primeiro) out += ',';
        primeiro = false;
        escreverTexto(out, it.key());
        out += ':';
        escrever(out, it.value());
      }
      out += '}';
      break;
    }
    case Json::value_t::array: {
      out += '[';
      bool primeiro = true;
      for (const auto& e : j) {
        if (!primeiro) out += ',';
        primeiro = false;
        escrever(out, e);
      }
      out += ']';
      break;
    }
    case Json::value_t::string: escreverTexto(out, j.get_ref<const std::string&>()); break;
    case Json::value_t::boolean: out += j.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: out += std::to_string(j.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: out += std::to_string(j.get<std::uint64_t>()); break;
    case Json::value_t::number_float: {
      char buf[40];
      // Fifteen digits hide binary noise: the sum 0.1 + 0.2 prints as 0.3. Parsed fractions don't
      // come here, since they are exact nodes.
      std::snprintf(buf, sizeof buf, "%.15g", j.get<double>());
      out += buf;  // the C locale of this process: a point
      break;
    }
    case Json::value_t::binary:
      // Prints the number as it was received, so 10.50 keeps its final zero. Other binary nodes
      // fall through to null.
      if (ehNumeroExato(j)) {
        out += textoDoNumero(j);
        break;
      }
      [[fallthrough]];
    default: out += "null";
  }
}

// Builds the tree as nlohmann's own builder does, but keeps a fraction's text.
class Construtor {
 public:
  // The true argument makes the library raise on bad input; LerJson converts that exception.
  explicit Construtor(Json& raiz) : dom_(raiz, true) {}
  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  // Ignores the double and keeps the token. nlohmann also reports integers too large for 64 bits
  // this way, so their digits survive as well.
  bool number_float(Json::number_float_t, const std::string& texto) {
    // The lexer hands the token over with the locale's decimal separator in place of the
    // point (it was made for strtod); the point is put back.
    Json::binary_t::container_type bytes;
    // Whatever is not a digit, sign or exponent letter must be the separator: "12,50" is stored as
    // "12.50".
    for (char c : texto)
      bytes.push_back(static_cast<std::uint8_t>((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E' ? c : '.'));
    Json::binary_t b(std::move(bytes), kNumeroExato);
    return dom_.binary(b);
  }
  bool string(std::string& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return dom_.start_object(n); }
  bool key(std::string& k) { return dom_.key(k); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t n) { return dom_.start_array(n); }
  bool end_array() { return dom_.end_array(); }
  template <class E>
  bool parse_error(std::size_t pos, const std::string& tok, const E& ex) {
    return dom_.parse_error(pos, tok, ex);
  }

 private:
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
};

bool letraIgual(char a, char b) {
  // Folds ASCII letters without consulting the locale; accented letters must match byte for byte.
  auto baixa = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return baixa(a) == baixa(b);
}

bool nomeIgual(std::string_view a, std::string_view b) {
  // Equal lengths also keep b[i] in range in the loop below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!letraIgual(a[i], b[i])) return false;
  return true;
}

// Being [[noreturn]], it can stand as the last statement of the value-returning readers below.
[[noreturn]] void tipoErrado(std::string_view nome, const char* esperado) {
  throw ErroLeituraJson("Campo \"" + std::string(nome) + "\" não é " + esperado);
}

}  // namespace

Json Numero(rtl::Decimal v) {
  std::string t = v.plain(4);
  // Zeros are stripped only after a point: 12.5000 becomes "12.5" and 100.0000 becomes "100", but
  // a plain "100" must not shrink to "1".
  if (t.find('.') != std::string::npos) {
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
  }
  // Stripping a tiny negative value can leave "-0", which is written as "0".
  if (t == "-0") t = "0";
  return numeroDeTexto(t);
}

// A null date becomes an empty text, not a JSON null.
Json DataJson(const rtl::Date& d) { return d.isNull() ? std::string() : rtl::toIsoText(d); }

std::string EscreverJson(const Json& j) {
  std::string out;
  escrever(out, j);
  return out;
}

Json LerJson(const std::string& texto) {
  Json raiz;
  Construtor c(raiz);
  try {
    // Fills raiz in place through the handler; library errors leave as ErroLeituraJson, so callers
    // meet one exception type.
    if (!Json::sax_parse(texto, &c)) throw ErroLeituraJson("Resposta não é JSON");
  } catch (const nlohmann::json::exception& e) {
    throw ErroLeituraJson(std::string("Resposta não é JSON: ") + e.what());
  }
  return raiz;
}

// Returns a pointer into `objeto`. If two names differ only in case, the first in the tree's order
// wins. A node that is not an object acts as one without members, so readers return their empty
// value for it.
const Json* Membro(const Json& objeto, std::string_view nome) {
  if (!objeto.is_object()) return nullptr;
  for (auto it = objeto.begin(); it != objeto.end(); ++it)
    if (nomeIgual(it.key(), nome)) return &it.value();
  return nullptr;
}

std::string LerTexto(const Json& objeto, std::string_view nome) {
  const Json* v = Membro(objeto, nome);
  if (!v || v->is_null()) return {};
  if (!v->is_string()) tipoErrado(nome, "texto");
  return v->get<std::string>();
}

// Accepts exact nodes, integers and numbers sent as text, with an empty text counting as the
// default Decimal. A plain double node is refused.
rtl::Decimal ValorDe(const Json& v) {
  if (v.is_null()) return {};
  std::optional<rtl::Decimal> d;
  if (ehNumeroExato(v))
    d = rtl::Decimal::parsePlain(textoDoNumero(v));
  else if (v.is_number_integer())
    d = rtl::Decimal::fromInt(v.get<std::int64_t>());
  else if (v.is_string())
    d = v.get_ref<const std::string&>().empty() ? rtl::Decimal() : rtl::Decimal::parsePlain(v.get_ref<const std::string&>());
  else
    throw ErroLeituraJson("Valor não é número");
  if (!d) throw ErroLeituraJson("Valor não é número");
  return *d;
}

rtl::Decimal LerValor(const Json& objeto, std::string_view nome) {
  const Json* v = Membro(objeto, nome);
  if (!v) return {};
  try {
    return ValorDe(*v);
  } catch (const ErroLeituraJson&) {
    // ValorDe doesn't know the member's name, so its error is replaced by one that names the
    // field.
    tipoErrado(nome, "número");
  }
}

std::int64_t LerInteiro(const Json& objeto, std::string_view nome) {
  const Json* v = Membro(objeto, nome);
  if (!v || v->is_null()) return 0;
  if (v->is_number_integer()) return v->get<std::int64_t>();
  // Whole numbers sent as text are accepted, but 12.0 is refused: its fraction makes it an exact
  // node, not an integer.
  if (v->is_string() && IsInteger(v->get_ref<const std::string&>())) return StrToInt(v->get<std::string>());
  tipoErrado(nome, "número inteiro");
}

// For codes sent as either number or text. Text is kept unchanged, so "007" retains its zeros,
// while the number 7 gives "7".
std::string LerInteiroOuTexto(const Json& objeto, std::string_view nome) {
  const Json* v = Membro(objeto, nome);
  if (!v || v->is_null()) return {};
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number_integer()) return std::to_string(v->get<std::int64_t>());
  tipoErrado(nome, "código");
}

bool LerLogico(const Json& objeto, std::string_view nome) {
  const Json* v = Membro(objeto, nome);
  if (!v || v->is_null()) return false;
  // The text "true" is not converted; it raises.
  if (!v->is_boolean()) tipoErrado(nome, "verdadeiro ou falso");
  return v->get<bool>();
}

const Json& LerObjeto(const Json& objeto, std::string_view nome) {
  // A static empty object gives the returned reference something lasting to point to, so callers
  // can read its members without testing for absence.
  static const Json vazio = Json::object();
  const Json* v = Membro(objeto, nome);
  if (!v || v->is_null()) return vazio;
  if (!v->is_object()) tipoErrado(nome, "objeto");
  return *v;
}

const Json& LerLista(const Json& objeto, std::string_view nome) {
  // Shared empty list, which lets callers loop directly over the result.
  static const Json vazia = Json::array();
  const Json* v = Membro(objeto, nome);
  if (!v || v->is_null()) return vazia;
  if (!v->is_array()) tipoErrado(nome, "lista");
  return *v;
}

rtl::Date LerData(const Json& objeto, std::string_view nome) {
  const std::string t = LerTexto(objeto, nome);
  // Only the first ten characters count, so "2024-03-05T14:30:00" gives 5 March 2024. Text of
  // another shape yields a null date, whereas a member that is not text raises in LerTexto.
  if (t.size() < 10 || t[4] != '-' || t[7] != '-') return {};
  const std::string_view s(t);
  if (!IsInteger(s.substr(0, 4)) || !IsInteger(s.substr(5, 2)) || !IsInteger(s.substr(8, 2))) return {};
  rtl::Date d{static_cast<int>(StrToIntDef(s.substr(0, 4), 0)), static_cast<int>(StrToIntDef(s.substr(5, 2), 0)),
              static_cast<int>(StrToIntDef(s.substr(8, 2), 0))};
  // Well-formed but impossible dates, such as 2024-02-30, also become null.
  return d.isValid() ? d : rtl::Date{};
}

}  // namespace boleto::ws
