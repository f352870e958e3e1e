/*
 * Reads and writes the DocRef and NumRef pair of a tvenda or tcompl row found by Documento and
 * Numero. A write puts the number in its kept form, checks it in memory, and only then opens a
 * transaction that locks and updates the row. The outcome comes back as a ResultadoReferencia,
 * which MensagemReferencia turns into the text of a refusal.
 */
#include "fiscalscreens/Referencia.h"

#include "lib/text_helpers.h"
#include "platform/db/db.h"

namespace configfiscal {

namespace {

// A table name cannot be a bound parameter, so it is joined into the SQL; it is one of these two
// literals, never caller text.
const char* tabela(OrigemReferencia o) { return o == OrigemReferencia::Venda ? "tvenda" : "tcompl"; }

bool digitos(const std::string& s) {
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

}  // namespace

std::optional<OrigemReferencia> OrigemDoTexto(const std::string& texto) {
  if (texto == "VENDA") return OrigemReferencia::Venda;
  if (texto == "COMPLEMENTAR") return OrigemReferencia::Complementar;
  return std::nullopt;
}

std::optional<Referencia> LeReferencia(db::Connection& c, OrigemReferencia o, const std::string& documento,
                                       const std::string& numero) {
  const auto r = c.query(std::string("SELECT DocRef, NumRef FROM ") + tabela(o) +
                             " WHERE Documento = :pD AND Numero = :pN LIMIT 1",
                         {{"pD", documento}, {"pN", numero}});
  if (r.empty()) return std::nullopt;
  Referencia ref;
  // NumRef alone decides: when it is NULL the row exists but refers to nothing, and the empty
  // Referencia differs from the nullopt of a missing row.
  if (!r[0]["NumRef"].isNull()) {
    ref.tipo = r[0]["DocRef"].asString();
    ref.numero = r[0]["NumRef"].asString();
  }
  return ref;
}

RegraTipo RegraDoTipo(const std::string& tipo) {
  if (tipo == "NF") return {"Numero da NF modelo 1/1A", 6};
  if (tipo == "CF") return {"Numero COO do Cupom Fiscal", 6};
  if (tipo == "NF-E") return {"Chave da NF-e a qual esta será referenciada", 44};
  return {"Numero", 9};
}

std::string NumeroDoTipo(const std::string& tipo, const std::string& numero) {
  // An empty COO stays empty, since padding it would turn a removal into a reference; "123"
  // becomes "000123".
  if (tipo == "CF" && !numero.empty()) return lib::CompletaZeros6(numero);
  return numero;
}

ResultadoReferencia GravaReferencia(db::Connection& c, OrigemReferencia o, const std::string& documento,
                                    const std::string& numero, const std::string& tipo, const std::string& numeroRef) {
  const std::string num = NumeroDoTipo(tipo, numeroRef);
  // Tested before the empty number below, so under NF-E an empty number is refused here and does
  // not count as a removal.
  if (tipo == "NF-E" && num.size() != 44) return ResultadoReferencia::ChaveInvalida;
  if (!num.empty()) {
    if (tipo != "NF" && tipo != "NF-E" && tipo != "CF") return ResultadoReferencia::SemTipo;
    if (!digitos(num) || static_cast<int>(num.size()) > RegraDoTipo(tipo).maximo)
      return ResultadoReferencia::NumeroInvalido;
  }
  db::Params p{{"pD", documento}, {"pN", numero}};
  if (num.empty()) {
    p.set("pT", nullptr).set("pR", nullptr);
  } else {
    p.set("pT", tipo).set("pR", num);
  }
  db::Transaction t(c);
  // FOR UPDATE holds the row until the commit, so it cannot go away between this check and the
  // UPDATE, which would match no row without an error.
  const auto achou = c.query(std::string("SELECT Controle FROM ") + tabela(o) +
                                 " WHERE Documento = :pD AND Numero = :pN FOR UPDATE",
                             {{"pD", documento}, {"pN", numero}});
  if (achou.empty()) return ResultadoReferencia::SemRegistro;
  c.execute(std::string("UPDATE ") + tabela(o) + " SET DocRef = :pT, NumRef = :pR WHERE Documento = :pD AND Numero = :pN",
            p);
  t.commit();
  return num.empty() ? ResultadoReferencia::Removida : ResultadoReferencia::Gravada;
}

std::string MensagemReferencia(ResultadoReferencia r) {
  switch (r) {
    case ResultadoReferencia::ChaveInvalida:
      return "A Chave da nota de compra deve ter 44 digitos.";
    case ResultadoReferencia::SemTipo:
      return "Escolha o tipo do documento fiscal referenciado.";
    case ResultadoReferencia::NumeroInvalido:
      return "O numero do documento referenciado deve conter somente digitos, no tamanho do tipo escolhido.";
    case ResultadoReferencia::SemRegistro:
      return "O Registro que você selecionou não existe no Banco de Dados.";
    default:
      return {};
  }
}

}  // namespace configfiscal
