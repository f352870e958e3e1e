/*
 * Narrows a vehicle down to its tyre size through the reference tables, one choice at a time:
 * make, model, year, version, size. The functions keep no state, so the caller passes back the
 * keys picked in earlier steps. Years and versions are reached through linking tables, whose ids
 * are gathered by lista and then read in display order. VersoesCnv and MedidaCnv both turn model
 * and year into one linking row with modeloAno.
 */
#include "registry/stock/MedidaLocaliza.h"

#include "platform/db/db.h"

namespace estoque {

namespace {

// "IN (...)" from keys read from the reference tables, each an integer.
std::string lista(const db::Result& r, const char* coluna) {
  std::string s;
  for (const auto& l : r) {
    // Null keys are skipped, so 3, null, 8 gives "3,8".
    if (l[coluna].isNull()) continue;
    s += (s.empty() ? "" : ",") + std::to_string(l[coluna].asInt());
  }
  return s;
}

Passo passo(const db::Result& r, const char* chave, const char* texto, const char* mensagem) {
  Passo p;
  for (const auto& l : r) p.itens.emplace_back(l[chave].asInt(), l[texto].asString());
  if (p.itens.empty()) p.mensagem = mensagem;
  return p;
}

std::int64_t modeloAno(db::Connection& c, std::int64_t modelo, std::int64_t ano) {
  const auto r = c.query("Select * from cnv_modelo_ano Where modelo = :pMO And ano =:pA ORDER BY id",
                         {{"pMO", modelo}, {"pA", ano}});
  // Zero stands for no such model and year, which callers test before going on; if several rows
  // match, the lowest id is used.
  return r.empty() ? 0 : r[0]["id"].asInt();
}

}  // namespace

Passo MarcasCnv(db::Connection& c) {
  return passo(c.query("Select * from cnv_marca Order By nome"), "id", "nome", "");
}

Passo ModelosCnv(db::Connection& c, std::int64_t marca) {
  return passo(c.query("Select * from cnv_modelo Where marca = :pM Order By nome", {{"pM", marca}}), "id", "nome",
               "Não localizado nenhum modelo para esta marca.");
}

Passo AnosCnv(db::Connection& c, std::int64_t modelo) {
  const char* msg = "Não localizado nenhum ano para este modelo.";
  const std::string ids = lista(c.query("Select * from cnv_modelo_ano Where modelo = :pMO", {{"pMO", modelo}}), "ano");
  // Standard SQL does not accept an empty IN (), so the step ends here with its message when no
  // year is linked.
  if (ids.empty()) return Passo{{}, msg};
  return passo(c.query("Select * from cnv_ano Where id IN (" + ids + ") Order By ano"), "id", "ano", msg);
}

Passo VersoesCnv(db::Connection& c, std::int64_t modelo, std::int64_t ano) {
  const char* msg = "Não localizado nenhuma versão para este ano.";
  const std::int64_t ma = modeloAno(c, modelo, ano);
  if (ma == 0) return Passo{{}, msg};
  const std::string ids =
      lista(c.query("Select * from cnv_modelo_ano_versao Where modelo_ano = :pMA", {{"pMA", ma}}), "versao");
  if (ids.empty()) return Passo{{}, msg};
  return passo(c.query("Select * from cnv_versao Where id IN (" + ids + ") Order By versao"), "id", "versao", msg);
}

MedidaEncontrada MedidaCnv(db::Connection& c, std::int64_t modelo, std::int64_t ano, std::int64_t versao) {
  const std::int64_t ma = modeloAno(c, modelo, ano);
  if (ma == 0) return {{}, "Não localizado nenhuma medida para esta versão."};
  // The linking row carries the id of the size, so one more read turns it into text.
  const auto v = c.query("Select * from cnv_modelo_ano_versao Where modelo_ano = :pMA And versao = :pV",
                         {{"pMA", ma}, {"pV", versao}});
  if (v.empty()) return {{}, "Não localizado nenhuma medida para esta versão."};
  const auto m = c.query("Select * from cnv_medida Where id = :pME", {{"pME", v[0]["medida"].asInt()}});
  if (m.empty()) return {{}, "Não localizado nenhuma medida para este ano."};
  return {m[0]["medida"].asString(), {}};
}

std::string MedidaDoBotao(const std::string& caption) {
  const auto p = caption.find(' ');
  return p == std::string::npos ? std::string() : caption.substr(0, p);
}

}  // namespace estoque
