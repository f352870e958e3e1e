/*
 * Inserts the products of two other shop systems into tproduto, leaving products already there as
 * they are. Both imports walk the source table row by row, build the columns, insert, and at once
 * queue the new product for the cloud, gathering the workers to start in the result. They differ
 * in what makes a product known: the NetPlus one compares the description and gives new keys, the
 * FaqSystem one keeps the source's code as key. The latter also makes the group and brand a
 * product points to before writing it.
 */
#include "registry/import/ImportaProdutos.h"

#include <stdexcept>

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "registry/import/Valores.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/text.h"
#include "screens/CadastroPadrao.h"

namespace importacao {

ResultadoImportacao ImportaProdutosNetPlus(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  PercorreTabela(c, t, "EST_DESC", progresso, [&](const std::vector<std::string>& reg, const std::string& nome) {
    // Counted before any check, so the total is the rows visited, including products that were
    // already there.
    ++r.importados;
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    const std::string barras = v("EST_BARRAS");
    // The order matters: the check digit is tested only on text that is not empty and holds digits
    // alone. A code that fails is stored as null, and the product is still imported.
    const bool gtin = !barras.empty() && lib::ContemSomenteNumeros(barras) && lib::ValidaGTIN(barras);
    const Colunas col = {{"Produto", nome},
                         {"CodigoBarras", gtin ? db::Param(barras) : db::Param(nullptr)},
                         {"Unidade", TextoOuNulo(v("EST_UNID"))},
                         {"Custo", NumeroOuNulo(t, reg, "EST_COMP")},
                         {"Lucro", NumeroOuNulo(t, reg, "EST_MGL")},
                         {"Venda", NumeroOuNulo(t, reg, "EST_UNI")},
                         {"EstMinimo", NumeroOuNulo(t, reg, "EST_MIN")},
                         {"EstMaximo", NumeroOuNulo(t, reg, "EST_MAX")},
                         {"Qtd", NumeroOuNulo(t, reg, "EST_MULTI")},
                         {"DataUltimaVenda", DataOuNula(t.data(reg, "EST_DVEN"))},
                         {"DataUltimaCompra", DataOuNula(t.data(reg, "EST_ULTC"))},
                         {"NCM", TextoOuNulo(lib::RemoveMascara(v("EST_NCM")))},
                         {"Origem", TextoOuNulo(v("EST_ORIG"))},
                         {"CEST", TextoOuNulo(v("EST_CEST"))}};
    // The description is compared as read, with no change of case here. One that occurs twice in
    // the source is inserted the first time and found the second, and only the insert is queued.
    if (const auto id = InsereSeAusente(c, "tproduto", col, "Produto = :eP", {{"eP", nome}}))
      AcrescentaTarefas(r.tarefas, EnfileiraRegistro(c, "tproduto", static_cast<std::int64_t>(*id), "I", true));
  });
  return r;
}

namespace {

// The group (tgrupo) or brand (tmarca) of the source's code `lido`, made under that code
// with the source's name when there is none yet, so that the products of one code share
// one row; none when the code is not a whole positive number.
db::Param grupoOuMarcaDoCodigo(db::Connection& c, bool grupo, const std::string& lido, const std::string& nome) {
  // Trimmed first, so a padded code such as " 12 " still gives 12. Blank or non-numeric text gives
  // 0 and the product is left without group or brand.
  const std::int64_t codigo = rtl::StrToInt64Def(rtl::Trim(lido), 0);
  if (codigo <= 0) return nullptr;
  // The result is not needed: whether the row was just made or already existed, its key is
  // `codigo`. An existing row keeps its name, so the first product to bring a code decides what it
  // is called.
  InsereSeAusente(c, grupo ? "tgrupo" : "tmarca", {{"Controle", codigo}, {grupo ? "Grupo" : "Marca", TextoOuNulo(nome)}},
                  "Controle = :eC", {{"eC", codigo}});
  return codigo;
}

}  // namespace

ResultadoImportacao ImportaProdutosFaqSystem(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  PercorreTabela(c, t, "DESCRICAO", progresso, [&](const std::vector<std::string>& reg, const std::string& nome) {
    ++r.importados;
    const std::int64_t codigo = CodigoDe(t, reg, "CODIGO");
    // Tested before the group and brand are made, so a skipped product creates neither. It also
    // guarantees that the write below is always an insert.
    if (!c.query("SELECT Controle FROM tproduto WHERE Controle = :pC", {{"pC", codigo}}).empty()) return;
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    const std::string referencia = v("REFERENCIA"), barras = v("BARRA");
    // An exact comparison; any other TIPO, blank included, is treated as goods. The choice sets
    // the item type, ST, Origem and NCM together.
    const bool servico = v("TIPO") == "SERVICO";
    // A missing price counts as zero only for the margin below; the Custo and Venda columns read
    // the source again and stay null.
    const rtl::Decimal custo = NumeroDe(t, reg, "P_CUSTO").value_or(rtl::Decimal()),
                       venda = NumeroDe(t, reg, "P_VENDA").value_or(rtl::Decimal());
    // The margin is a percentage over cost: cost 40 and price 50 give 50 × 100 / 40 = 125, less
    // 100, so 25. A price of 30 would give -25. Requiring both to be positive avoids dividing by
    // zero, and the margin is then 0.
    const rtl::Decimal lucro = custo.isPositive() && venda.isPositive()
                                   ? venda.times(rtl::Decimal::fromInt(100), 4).dividedBy(custo, 2) - rtl::Decimal::fromInt(100)
                                   : rtl::Decimal();
    // The group first, then the brand, as each new product needs them.
    const db::Param grupo = grupoOuMarcaDoCodigo(c, true, v("CODCAT"), v("CATEGORIA"));
    const db::Param marca = grupoOuMarcaDoCodigo(c, false, v("CODMAR"), v("MARCA"));
    // A REFERENCIA that is just one of these three generic words is no supplier code and is stored
    // as null. The final false goes with the check above: the code is known to be new, so there is
    // no row to update.
    GravaColunas(c, "tproduto",
                 {{"Controle", codigo},
                  {"CodigoFornecedor", referencia == "PRODUTO" || referencia == "SERVIÇO" || referencia == "SERVIÇO LAVA JATO"
                                           ? db::Param(nullptr)
                                           : TextoOuNulo(referencia)},
                  {"Produto", nome},
                  {"CodigoBarras", !barras.empty() && lib::ContemSomenteNumeros(barras) && lib::ValidaGTIN(barras)
                                       ? db::Param(barras)
                                       : db::Param(nullptr)},
                  {"TipoItemSped", std::string(servico ? "09 - SERVIÇOS" : "00 - MERCADORIA PARA REVENDA")},
                  {"ST", std::string(servico ? "NAO" : "SIM")},
                  {"Origem", std::string(servico ? "0" : "2")},
                  {"NCM", servico ? db::Param(std::string("120013100")) : db::Param(nullptr)},
                  {"Unidade", TextoOuNulo(v("UNIDADE"))},
                  {"Custo", NumeroOuNulo(t, reg, "P_CUSTO")},
                  {"Lucro", lucro.sql()},
                  {"Venda", NumeroOuNulo(t, reg, "P_VENDA")},
                  {"EstMinimo", NumeroOuNulo(t, reg, "QUANT_MINI")},
                  {"EstMaximo", NumeroOuNulo(t, reg, "QUANT_MAX")},
                  {"Qtd", NumeroOuNulo(t, reg, "QUANT_ATUA")},
                  {"Grupo", grupo},
                  {"Marca", marca}},
                 false);
    AcrescentaTarefas(r.tarefas, EnfileiraRegistro(c, "tproduto", codigo, "I", true));
  });
  return r;
}

}  // namespace importacao
