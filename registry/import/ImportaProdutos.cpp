#include "registry/import/ImportaProdutos.h"

#include <stdexcept>

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "registry/import/Valores.h"
#include "platform/rtl/decimal.h"
#include "screens/CadastroPadrao.h"

namespace importacao {


ResultadoImportacao ImportaProdutosNetPlus(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  PercorreTabela(c, t, "EST_DESC", progresso, [&](const std::vector<std::string>& reg, const std::string& nome) {
    ++r.importados;
    if (!c.query("SELECT Controle FROM tproduto WHERE Produto = :pP LIMIT 1", {{"pP", nome}}).empty()) return;
    const std::string barras = t.texto(reg, "EST_BARRAS");
    const bool gtin = !barras.empty() && lib::ContemSomenteNumeros(barras) && lib::ValidaGTIN(barras);
    const auto res = c.execute(
        "INSERT INTO tproduto (Produto, CodigoBarras, Unidade, Custo, Lucro, Venda, EstMinimo, EstMaximo, Qtd, "
        "DataUltimaVenda, DataUltimaCompra, NCM, Origem, CEST) VALUES (:pP, :pB, :pU, :pC, :pL, :pV, :pMin, :pMax, "
        ":pQ, :pDV, :pDC, :pNCM, :pO, :pCEST)",
        {{"pP", nome},
         {"pB", gtin ? db::Param(barras) : db::Param(nullptr)},
         {"pU", TextoOuNulo(t.texto(reg, "EST_UNID"))},
         {"pC", NumeroOuNulo(t, reg, "EST_COMP")},
         {"pL", NumeroOuNulo(t, reg, "EST_MGL")},
         {"pV", NumeroOuNulo(t, reg, "EST_UNI")},
         {"pMin", NumeroOuNulo(t, reg, "EST_MIN")},
         {"pMax", NumeroOuNulo(t, reg, "EST_MAX")},
         {"pQ", NumeroOuNulo(t, reg, "EST_MULTI")},
         {"pDV", DataOuNula(t.data(reg, "EST_DVEN"))},
         {"pDC", DataOuNula(t.data(reg, "EST_ULTC"))},
         {"pNCM", TextoOuNulo(lib::RemoveMascara(t.texto(reg, "EST_NCM")))},
         {"pO", TextoOuNulo(t.texto(reg, "EST_ORIG"))},
         {"pCEST", TextoOuNulo(t.texto(reg, "EST_CEST"))}});
    AcrescentaTarefas(r.tarefas, EnfileiraRegistro(c, "tproduto", static_cast<std::int64_t>(res.lastInsertId), "I", true));
  });
  return r;
}

}  // namespace importacao
