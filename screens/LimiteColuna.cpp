/*
 * Parses a column's declared type into a name and its bracketed numbers, then compares the text of
 * a bound value with what that type can hold. ValorAlemDaColuna walks the table's columns and
 * returns the first excess as a message and a control name; TamanhoColuna reads a text column's
 * length through the same parsing. Unknown tables, null values and types without a rule here are
 * passed over, and nothing is kept between calls.
 */
#include "screens/LimiteColuna.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "platform/db/db.h"
#include "platform/db/schema.h"

namespace acesso {
namespace {

struct Tipo {
  std::string nome;  // "varchar", "decimal", "int", ...
  int m = 0, d = 0;  // the numbers in brackets (0 when absent)
};

// "decimal(10,2)" gives nome "decimal", m 10 and d 2; "varchar(50)" gives m 50 and leaves d at 0.
Tipo tipoDe(const std::string& declarado) {
  const std::string t = schema::normaliseType(declarado);
  Tipo r;
  const auto abre = t.find('(');
  // Without a bracket abre is npos, and substr then takes the whole text as the name.
  r.nome = t.substr(0, abre);
  if (abre != std::string::npos) {
    r.m = std::atoi(t.c_str() + abre + 1);
    const auto virgula = t.find(',', abre);
    if (virgula != std::string::npos) r.d = std::atoi(t.c_str() + virgula + 1);
  }
  return r;
}

// Characters of UTF-8 text (the server counts a column's length in characters).
std::size_t caracteres(const std::string& s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "não", four bytes, counts
  // as 3.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The whole digits of a number's text ("-001234.5600": 4); nothing when it is no number.
std::optional<int> digitosInteiros(const std::string& s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  while (i < s.size() && s[i] == '0') ++i;
  int n = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) ++n;
  // A point or a comma ends the whole part and what follows it is not examined; another character,
  // as in "1e5", gives nothing.
  if (i < s.size() && s[i] != '.' && s[i] != ',') return std::nullopt;
  return n;
}

// "9.999.999.999,99": the largest value of decimal(m, d).
std::string maximoDecimal(int m, int d) {
  // With no whole digits the whole part is a single zero: decimal(2,2) gives "0,99".
  std::string inteiros(static_cast<std::size_t>(m - d > 0 ? m - d : 1), m - d > 0 ? '9' : '0');
  std::string r;
  for (std::size_t i = 0; i < inteiros.size(); ++i) {
    // A point goes in wherever a multiple of three digits remains: for decimal(6,2), "9999" gets
    // one before its second digit, giving "9.999,99".
    if (i > 0 && (inteiros.size() - i) % 3 == 0) r += '.';
    r += inteiros[i];
  }
  if (d > 0) r += "," + std::string(static_cast<std::size_t>(d), '9');
  return r;
}

// Signed ranges; another name, such as bigint, gives nothing and its column goes unchecked.
std::optional<std::pair<long long, long long>> faixaInteira(const std::string& nome) {
  if (nome == "tinyint") return std::pair<long long, long long>{-128, 127};
  if (nome == "smallint") return std::pair<long long, long long>{-32768, 32767};
  if (nome == "mediumint") return std::pair<long long, long long>{-8388608, 8388607};
  if (nome == "int") return std::pair<long long, long long>{INT_MIN, INT_MAX};
  return std::nullopt;
}

std::string valorTexto(const db::Param& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  // std::to_string writes a double without an exponent, so digitosInteiros can count its digits:
  // 1234.5 becomes "1234.500000", 4 digits.
  if (const auto* d = std::get_if<double>(&v)) return std::to_string(*d);
  return {};
}

bool mesmoNome(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::optional<std::size_t> TamanhoColuna(const std::string& tabela, const std::string& coluna) {
  const auto* t = schema::find(tabela);
  const auto* c = t ? t->column(coluna) : nullptr;
  if (!c) return std::nullopt;
  const Tipo k = tipoDe(c->type);
  if ((k.nome == "varchar" || k.nome == "char") && k.m > 0) return static_cast<std::size_t>(k.m);
  return std::nullopt;
}

std::optional<Excesso> ValorAlemDaColuna(const std::string& tabela, const db::Params& p,
                                         const std::vector<CampoColuna>& campos) {
  const auto* t = schema::find(tabela);
  if (!t) return std::nullopt;
  for (const auto& coluna : t->columns) {
    const auto* c = &coluna;
    const db::Param* v = p.find("p" + c->name);
    if (!v || std::holds_alternative<std::nullptr_t>(*v)) continue;
    const db::Param& valor = *v;
    const Tipo k = tipoDe(c->type);
    std::string rotulo = c->name, campo = "Edit" + c->name;
    // Names are matched without regard to case, and when two entries name the same column the
    // later one wins.
    for (const auto& f : campos)
      if (mesmoNome(f.coluna, c->name)) {
        rotulo = f.rotulo;
        campo = f.campo;
      }
    const std::string texto = valorTexto(valor);
    if ((k.nome == "varchar" || k.nome == "char") && k.m > 0) {
      if (caracteres(texto) > static_cast<std::size_t>(k.m))
        return Excesso{"O campo " + rotulo + " aceita no maximo " + std::to_string(k.m) + " caracteres.", campo};
    } else if (k.nome == "decimal" && k.m > 0) {
      const auto n = digitosInteiros(texto);
      // decimal(10,2) leaves 8 whole digits: 99999999.99 passes and 100000000, with 9, is
      // reported.
      if (n && *n > k.m - k.d)
        return Excesso{"O campo " + rotulo + " aceita valores até " + maximoDecimal(k.m, k.d) + ".", campo};
    } else if (auto faixa = faixaInteira(k.nome)) {
      long long numero = 0;
      try {
        std::size_t usado = 0;
        numero = std::stoll(texto, &usado);
        // Text with something left after the number, such as "12a", is not judged here.
        if (usado != texto.size()) continue;
      } catch (const std::out_of_range&) {
        // A number too big even for long long is set to the extreme of its sign, so the range test
        // below still reports it.
        numero = texto[0] == '-' ? LLONG_MIN : LLONG_MAX;
      } catch (const std::exception&) {
        continue;  // no number: not this check's business
      }
      if (numero < faixa->first || numero > faixa->second)
        return Excesso{"O campo " + rotulo + " aceita valores até " + std::to_string(faixa->second) + ".", campo};
    }
  }
  return std::nullopt;
}

}  // namespace acesso
