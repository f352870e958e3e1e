#pragma once
// The earlier fiscal document a sale (tvenda) or a complementary note (tcompl) refers to,
// kept in its DocRef and NumRef: a paper note of model 1/1A ("NF"), an NF-e ("NF-E", its
// 44-digit key) or a fiscal coupon ("CF", its COO in six digits). The caller names the
// table; both columns NULL when the document refers to nothing.
#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace configfiscal {

enum class OrigemReferencia { Venda, Complementar };
// "VENDA" or "COMPLEMENTAR", the value the openers give the dialog; nothing otherwise.
std::optional<OrigemReferencia> OrigemDoTexto(const std::string& texto);

struct Referencia {
  std::string tipo, numero;  // both empty: no reference
};
// The document's reference; nothing when the row is not there.
std::optional<Referencia> LeReferencia(db::Connection& c, OrigemReferencia o, const std::string& documento,
                                       const std::string& numero);

// The number's caption and most characters for a kind ("" while none is chosen).
struct RegraTipo {
  const char* rotulo;
  int maximo;
};
RegraTipo RegraDoTipo(const std::string& tipo);
// The number as it is kept once typed: a COO left-padded with zeros to six digits.
std::string NumeroDoTipo(const std::string& tipo, const std::string& numero);

enum class ResultadoReferencia { Gravada, Removida, ChaveInvalida, SemTipo, NumeroInvalido, SemRegistro };
// Writes the reference (an empty number removes it). Refused, nothing written: an NF-e
// key that is not 44 digits, a number without a kind, a number that is not digits or is
// longer than its kind allows, a document that is not there. Throws on a database failure.
ResultadoReferencia GravaReferencia(db::Connection& c, OrigemReferencia o, const std::string& documento,
                                    const std::string& numero, const std::string& tipo, const std::string& numeroRef);
// The message of a refusal (empty for Gravada and Removida, whose messages are the
// screen's success texts).
std::string MensagemReferencia(ResultadoReferencia r);

}  // namespace configfiscal
