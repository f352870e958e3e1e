#include "registry/products/ListaProduto.h"

#include "lib/text_helpers.h"
#include "platform/rtl/text.h"

namespace produtos {

namespace {

// The condition and order after WHERE.
std::string Condicao(const FiltroListaProduto& f, ContagensTrigramas* trigramas, db::Params& p) {
  std::string sufixo;
  if (f.grupo) {
    sufixo += " AND tproduto.Grupo = :pGrupo";
    p.set("pGrupo", *f.grupo);
  }
  if (f.marca) {
    sufixo += " AND tproduto.Marca = :pMarca";
    p.set("pMarca", *f.marca);
  }
  if (f.estoque == "A") sufixo += " AND tproduto.Qtd > tproduto.EstMaximo AND tproduto.EstMaximo > 0";
  else if (f.estoque == "B") sufixo += " AND tproduto.Qtd < tproduto.EstMinimo AND tproduto.EstMinimo > 0";

  static const char* kTexto[] = {nullptr, "Produto", "Controle", "CodigoBarras", "CodigoFornecedor", "Local"};
  static const char* kData[] = {"DataUltimaAltPreco", "DataUltimaCompra", "DataUltimaVenda"};
  if (f.item >= 6 && f.item <= 8) {
    const std::string col = std::string("tproduto.") + kData[f.item - 6];
    p.set("pDI", f.inicio);
    p.set("pDF", f.fim);
    return col + " >= :pDI AND " + col + " <= :pDF" + sufixo + " ORDER BY " + col + " DESC, tproduto.Produto, tproduto.Controle";
  }
  // Nothing typed matches every row that has the column: no LIKE to evaluate, so the
  // index of the list's order is walked for the rows the grid shows.
  const bool vazio = f.texto.empty();
  if (!vazio) p.set("pP", lib::PadraoContem(f.texto));
  const auto contem = [vazio](const std::string& col) { return col + (vazio ? " IS NOT NULL" : " LIKE :pP"); };
  if (f.item == 3 && rtl::Utf8ToU32(f.texto).size() >= 13) {
    // A whole bar code: in a column of 13 characters containing it means being it, and
    // the equality uses the index.
    p.set("pT", f.texto);
    return "tproduto.CodigoBarras = :pT" + sufixo + " ORDER BY tproduto.CodigoBarras, tproduto.Controle";
  }
  if (f.item >= 1 && f.item <= 5) {
    const std::string col = std::string("tproduto.") + kTexto[f.item];
    std::string onde = contem(col) + sufixo;
    if (trigramas)
      if (const auto filtro = FiltroTrigramasSeEstreita(*trigramas, {kTexto[f.item]}, f.texto, p); !filtro.empty())
        onde = filtro + " AND " + onde;
    return onde + " ORDER BY " + col + (f.item == 2 ? "" : ", tproduto.Controle");
  }
  // Any column: every row has the key.
  std::string ou;
  for (const char* c : {"Produto", "Controle", "CodigoBarras", "CodigoFornecedor", "Local"})
    if (!vazio || std::string(c) == "Controle")
      ou += std::string(ou.empty() ? "(" : " OR (") + contem(std::string("tproduto.") + c) + sufixo + ")";
  if (trigramas)
    if (const auto filtro = FiltroTrigramasSeEstreita(
            *trigramas, {"Produto", "Controle", "CodigoBarras", "CodigoFornecedor", "Local"}, f.texto, p);
        !filtro.empty())
      ou = filtro + " AND (" + ou + ")";
  return ou + " ORDER BY tproduto.Produto, tproduto.Controle";
}

}  // namespace

std::string ConsultaListaProduto(const FiltroListaProduto& f, ContagensTrigramas* trigramas, db::Params& p) {
  // Nothing typed, in name order: the name's index is walked for the page (the server
  // would rather sort the whole table).
  const bool porNome = f.texto.empty() && f.item <= 1;
  return "SELECT tproduto.Controle, tproduto.CodigoBarras, tproduto.CodigoFornecedor, tproduto.Produto, tproduto.Qtd,"
         " tproduto.EstMinimo, tproduto.EstMaximo, tproduto.Custo, tproduto.Lucro, tproduto.Venda,"
         " tproduto.DataUltimaCompra, tproduto.NCM, tproduto.CEST, tproduto.Marca, tproduto.Medida,"
         " tproduto.Durabilidade, tproduto.Validade, tproduto.Grupo, tproduto.DataUltimaVenda, tproduto.Ativo,"
         " tproduto.Generico, tproduto.DataUltimaAltPreco, tgrupo.Grupo AS NomeGrupo, tmarca.Marca AS NomeMarca,"
         " tmedida.Medida AS NomeMedida FROM tproduto" +
         std::string(porNome ? " FORCE INDEX (Produto)" : "") +
         " LEFT JOIN tgrupo ON tproduto.Grupo = tgrupo.Controle LEFT JOIN tmarca ON tproduto.Marca = tmarca.Controle"
         " LEFT JOIN tmedida ON tproduto.Medida = tmedida.Controle WHERE " + Condicao(f, trigramas, p);
}

}  // namespace produtos
