#pragma once
// The tyre size finder's steps over the vehicle fitment reference tables: the models of
// a make, the years of a model, the versions of a model-year and the size of a version,
// each with its "not found" message; and the size handed to the caller.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace estoque {

// (key, text) pairs of one list, or the message when there is none.
struct Passo {
  std::vector<std::pair<std::int64_t, std::string>> itens;
  std::string mensagem;  // empty when the list has rows
};
Passo MarcasCnv(db::Connection& c);
Passo ModelosCnv(db::Connection& c, std::int64_t marca);
Passo AnosCnv(db::Connection& c, std::int64_t modelo);
Passo VersoesCnv(db::Connection& c, std::int64_t modelo, std::int64_t ano);
// The size text (the button's caption), or the message in `mensagem`.
struct MedidaEncontrada {
  std::string medida, mensagem;
};
MedidaEncontrada MedidaCnv(db::Connection& c, std::int64_t modelo, std::int64_t ano, std::int64_t versao);

// The size handed over: the caption before its first blank ("205/55R16 91V" gives
// "205/55R16"; a caption without a blank gives an empty text).
std::string MedidaDoBotao(const std::string& caption);

}  // namespace estoque
