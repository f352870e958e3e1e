/*
 * Builds the clipboard text of a purchase or order, and corrects the supplier of a purchase or a
 * plate inside its observation. The text comes from one header query and one item query, on tables
 * chosen by the document code. Each correction hands its whole transaction to db::RepeteNoImpasse
 * as a closure: it locks the purchase row, checks it, writes the purchase and the order linked to
 * it, and commits last. A failed check returns a refusal text before any write, and an empty
 * string means there was nothing to refuse.
 */
#include "finance/compras/ConsultaCompra.h"

#include <algorithm>
#include <cctype>

#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/db/impasse.h"

namespace compras {

namespace {

// The names pD, pN and pF must match the placeholders of the statements below; callers that need
// more values add them to the returned set.
db::Params chave(const ChaveCompra& k) { return {{"pD", k.documento}, {"pN", k.numero}, {"pF", k.fornecedor}}; }
bool pedido(const ChaveCompra& k) { return k.documento == "PED"; }

std::string minusculas(std::string s) {
  // The unsigned char parameter is needed because std::tolower is undefined for negative values,
  // which bytes of accented UTF-8 letters can be where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return s;
}

// Every occurrence of `de` in `texto` replaced by `por`, ignoring the case of ASCII letters.
std::string trocaSemCaixa(const std::string& texto, const std::string& de, const std::string& por) {
  // An empty search text would be found at position i again and again without moving forward, so
  // the loop below would not end.
  if (de.empty()) return texto;
  // The lowercase copy has the same length as the original, byte for byte, so an offset found in
  // it also cuts the original text.
  const std::string baixo = minusculas(texto), alvo = minusculas(de);
  std::string r;
  std::size_t i = 0;
  // With texto "abc1234 x ABC1234" and de "ABC1234", the first match is at 0 and i becomes 7; the
  // second is at 10, so " x " is copied between two replacements and i ends at 17.
  for (std::size_t achado; (achado = baixo.find(alvo, i)) != std::string::npos; i = achado + de.size())
    r += texto.substr(i, achado - i) + por;
  return r + texto.substr(i);
}

}  // namespace

std::string DescricaoDocumento(db::Connection& c, const ChaveCompra& k) {
  const std::string cab = pedido(k) ? "tped" : "tcompras", itens = pedido(k) ? "titemped" : "titemcompra";
  const auto d = c.query("SELECT Total, Obs FROM " + cab + " WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF",
                         chave(k));
  if (d.empty()) return {};
  std::string t;
  for (const auto& i : c.query("SELECT Quantidade, Obs, PrecoCusto, Total FROM " + itens +
                                   " WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF ORDER BY Controle",
                               chave(k)))
    t += i["Quantidade"].asDecimal().shortest() + " - " + i["Obs"].asString() + " Unit. R$ " +
         i["PrecoCusto"].asDecimal().display(2) + " Total R$ " + i["Total"].asDecimal().display(2) + " \n";
  // The general total is the Total stored in the header, not a sum of the lines above it.
  t += "\nTotal Geral R$ " + d[0]["Total"].asDecimal().display(2) + "\n\n" + d[0]["Obs"].asString() + "\n";
  return t;
}

std::string CorrigeFornecedorCompra(db::Connection& c, const ChaveCompra& k, std::int64_t fornecedor) {
  return db::RepeteNoImpasse([&]() -> std::string {
    db::Transaction t(c);
    if (c.query("SELECT Controle FROM tforn WHERE Controle = :pF", {{"pF", fornecedor}}).empty())
      return "Fornecedor não encontrado.";
    // The lock on the header row is taken before the child rows are touched, so two corrections of
    // the same purchase follow one another.
    if (c.query("SELECT Controle FROM tcompras WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF FOR UPDATE",
                chave(k))
            .empty())
      return kCompraSumiu;
    // The same set carries the old supplier as pF and the new one as pNovo, because the statements
    // both search by Fornecedor and change it.
    db::Params p = chave(k);
    p.set("pNovo", fornecedor);
    for (const char* tabela : {"tcompras", "titemcompra"})
      c.execute(std::string("UPDATE ") + tabela +
                    " SET Fornecedor = :pNovo WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF",
                p);
    c.execute("UPDATE tcontasp SET Fornecedor = :pNovo WHERE DocOrigem = :pD AND NumOrigem = :pN AND Fornecedor = :pF",
              p);
    // The order points to its purchase through DocCompra and NumCompra, but its items hang on the
    // order's own Documento and Numero, so those are read first. Its rows still carry the old
    // supplier at this point.
    for (const auto& o : c.query("SELECT Controle, Documento, Numero FROM tped WHERE DocCompra = :pD AND NumCompra = "
                                 ":pN AND Fornecedor = :pF FOR UPDATE",
                                 chave(k))) {
      c.execute("UPDATE titemped SET Fornecedor = :pNovo WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF",
                {{"pNovo", fornecedor},
                 {"pD", o["Documento"].asString()},
                 {"pN", o["Numero"].asString()},
                 {"pF", k.fornecedor}});
      c.execute("UPDATE tped SET Fornecedor = :pNovo WHERE Controle = :pC",
                {{"pNovo", fornecedor}, {"pC", o["Controle"].asInt()}});
    }
    t.commit();
    return {};
  });
}

bool PlacaValida(const std::string& placa) { return lib::ValidaPlaca(placa) || lib::ValidaPlacaMercosul(placa); }

std::string CorrigePlacaCompra(db::Connection& c, const ChaveCompra& k, const std::string& errada,
                               const std::string& certa) {
  // Checked before the transaction opens, so a malformed plate takes no lock.
  if (!PlacaValida(errada)) return "Placa errada invalida.";
  return db::RepeteNoImpasse([&]() -> std::string {
    db::Transaction t(c);
    const auto r = c.query("SELECT Obs FROM tcompras WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF FOR "
                           "UPDATE",
                           chave(k));
    if (r.empty()) return kCompraSumiu;
    std::string obs = r[0]["Obs"].asString();
    // Leading spaces are cut, and a text made only of spaces becomes empty; the trimmed text is
    // what the updates write.
    obs.erase(0, obs.find_first_not_of(' ') == std::string::npos ? obs.size() : obs.find_first_not_of(' '));
    if (obs.find(errada) == std::string::npos) return "Placa errada não encontrada na observação.";
    // The screen calls with an empty certa between its two questions, to test the wrong plate
    // before asking for the right one.
    if (certa.empty()) return {};
    if (!PlacaValida(certa)) return "Placa certa invalida.";
    db::Params p = chave(k);
    p.set("pObs", trocaSemCaixa(obs, errada, certa));
    c.execute("UPDATE tcompras SET Obs = :pObs WHERE Documento = :pD AND Numero = :pN AND Fornecedor = :pF", p);
    // The order receives the purchase's whole corrected observation, which replaces whatever text
    // the order had.
    c.execute("UPDATE tped SET Obs = :pObs WHERE DocCompra = :pD AND NumCompra = :pN AND Fornecedor = :pF", p);
    t.commit();
    return {};
  });
}

}  // namespace compras
