// The products of the Paradox, Firebird and Access sources. The sources by code (SIC, HS
// Zeradodedav, Prorsoft, Progercom, HL Systems) update a product of the same code and
// count every row read; Super Oficina inserts by name and counts the rows inserted. Any
// failure rolls the whole run back and throws.
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "registry/import/ImportaProdutos.h"
#include "registry/import/Valores.h"
#include "screens/CadastroPadrao.h"

namespace importacao {

namespace {

// Shared by Prorsoft, Progercom, HL Systems and the "Produtos" category of Super Oficina, so a
// change of this text reaches all four imports.
const char* const kRevenda = "00 - MERCADORIA PARA REVENDA";

// The code as a barcode: itself when it is a valid GTIN, otherwise the EAN-13 made of it
// (left-padded with zeros to 12 characters, then its check digit).
std::string barras(const std::string& codigo) {
  if (lib::ValidaGTIN(codigo)) return codigo;
  // For the code "123" the padding gives "000000000123". Its weighted sum is 1*3 + 2*1 + 3*3 = 14,
  // so the check digit is 6 and the barcode is "0000000001236".
  const std::string doze = lib::CompletaZeros(codigo, 12);
  return doze + lib::CalculaDigitoEAN13(doze);
}

// The key of the group (tgrupo/Grupo) or brand (tmarca/Marca) of that name without accents,
// made when there is none.
std::int64_t grupoOuMarca(db::Connection& c, bool grupo, const std::string& lido) {
  // The accents go before both the search and the insert, so the name that is stored is the one
  // the next row with the same text looks for.
  const std::string nome = lib::RemoveAcentos(lido);
  // A table or column name cannot be a bound parameter, hence two whole statements chosen by the
  // flag, with the name itself bound in both.
  const auto r = c.query(grupo ? "SELECT Controle FROM tgrupo WHERE Grupo = :pN LIMIT 1"
                               : "SELECT Controle FROM tmarca WHERE Marca = :pN LIMIT 1",
                         {{"pN", nome}});
  if (!r.empty()) return r[0]["Controle"].asInt();
  // The insert runs on the connection of the import, so a group or brand made here belongs to the
  // run's transaction and goes away with it when a later row fails.
  return static_cast<std::int64_t>(
      c.execute(grupo ? "INSERT INTO tgrupo (Grupo) VALUES (:pN)" : "INSERT INTO tmarca (Marca) VALUES (:pN)",
                {{"pN", nome}})
          .lastInsertId);
}

// Each row's columns written into tproduto by its code (the first column), queued as the
// product registry's save queues it.
ResultadoImportacao porCodigo(db::Connection& c, const Tabela& t, const char* campoNome, const Progresso& progresso,
                              const std::function<Colunas(const std::vector<std::string>&)>& colunas) {
  // The shared loop of the five sources that bring their own codes. The caller supplies a function
  // that turns a source row into columns; the writing, the queueing and the counting are done
  // here, in that order, for each row PercorreTabela hands over.
  ResultadoImportacao r;
  PercorreTabela(c, t, campoNome, progresso, [&](const std::vector<std::string>& reg, const std::string&) {
    const Colunas col = colunas(reg);
    GravaColunas(c, "tproduto", col, true);
    // The first column must be Controle and must hold an std::int64_t: std::get throws
    // std::bad_variant_access for any other type, which would end the run. The operation queued is
    // "I" whether the code was new or already there.
    AcrescentaTarefas(r.tarefas, EnfileiraRegistro(c, "tproduto", std::get<std::int64_t>(col.front().second), "I", true));
    ++r.importados;
  });
  return r;
}

}  // namespace

// Brings the SIC rows in through porCodigo. The single source field Codigo feeds two columns here,
// and the brand's key is looked up or made while the column list is being built, so it exists
// before the product row is written.
ResultadoImportacao ImportaProdutosSic(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  return porCodigo(c, t, "Produto", progresso, [&](const std::vector<std::string>& reg) {
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    const std::string cod = v("Codigo");
    // Codigo is sorted by its shape. A valid GTIN becomes CodigoBarras, a code with something
    // other than digits, such as "AB-12", becomes CodigoFornecedor, and plain digits that are no
    // GTIN, such as "12345", go to neither column.
    return Colunas{{"Controle", CodigoDe(t, reg, "Controle")},
                   {"Produto", v("Produto")},
                   {"CodigoBarras", lib::ValidaGTIN(cod) ? db::Param(cod) : db::Param(nullptr)},
                   {"CodigoFornecedor", !cod.empty() && !lib::ContemSomenteNumeros(cod) ? db::Param(cod) : db::Param(nullptr)},
                   {"Unidade", TextoOuNulo(v("Unidade"))},
                   {"Custo", NumeroOuNulo(t, reg, "PrecoCusto")},
                   {"Lucro", NumeroOuNulo(t, reg, "Lucro")},
                   {"Venda", NumeroOuNulo(t, reg, "PrecoVenda")},
                   {"EstMinimo", NumeroOuNulo(t, reg, "EstMinimo")},
                   {"Qtd", NumeroOuNulo(t, reg, "Quantidade")},
                   {"Marca", grupoOuMarca(c, false, v("Fabricante"))},
                   {"DataUltimaCompra", DataOuNula(t.data(reg, "UltReaj"))}};
  });
}

// Unlike the other sources by code, this one first looks at the product already stored, because
// the profit written depends on it. The columns therefore vary from row to row, and the list is
// built in steps.
ResultadoImportacao ImportaProdutosHSZeradodedav(db::Connection& c, const Tabela& t, const rtl::Date& hoje,
                                                 const Progresso& progresso) {
  return porCodigo(c, t, "DESCRICAO", progresso, [&](const std::vector<std::string>& reg) {
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    // Read once as a number and used three times: as the key, as the source of the barcode and in
    // the search for the stored profit. All three must be the same code.
    const std::int64_t cod = CodigoDe(t, reg, "CODIGO");
    Colunas col = {{"Controle", cod},
                   {"Produto", v("DESCRICAO")},
                   {"CodigoBarras", barras(std::to_string(cod))},
                   {"CodigoFornecedor", TextoOuNulo(v("REFERENCIA"))},
                   {"Unidade", std::string("UN")},
                   {"Custo", NumeroOuNulo(t, reg, "PRECOEMB")}};
    // A profit already above zero stays; none (a new product included) becomes 20.
    const auto atual = c.query("SELECT Lucro FROM tproduto WHERE Controle = :pC", {{"pC", cod}});
    // The query above runs before porCodigo writes the row, so it sees the profit from before this
    // import. With a stored 35 no Lucro column is added; with a stored 0, or no such product, "20"
    // is.
    if (atual.empty() || atual[0]["Lucro"].asDecimal() <= rtl::Decimal()) col.emplace_back("Lucro", std::string("20"));
    // The text "5405" alone selects ST "SIM", and then no CFOP column is in the list. Any other
    // value, an empty one included, gives "NAO" together with the CFOP of the row.
    if (v("CFOP") == "5405") {
      col.emplace_back("ST", std::string("SIM"));
    } else {
      col.emplace_back("ST", std::string("NAO"));
      col.emplace_back("CFOP", TextoOuNulo(v("CFOP")));
    }
    // Group and brand are the source's own numbers, with no search by name. This relies on
    // ImportaGruposOuMarcasPorCodigo, which writes groups and brands under the CODIGO they had in
    // the source.
    col.insert(col.end(), {{"NCM", TextoOuNulo(v("NCM"))},
                           {"Grupo", NumeroOuNulo(t, reg, "CODSUBSUB")},
                           {"Marca", NumeroOuNulo(t, reg, "CODMARCA")},
                           {"DataUltimaCompra", hoje}});
    return col;
  });
}

// One body for two tables: the flag picks the source field, the target table and the target
// column, and the three choices must agree. No task is queued here, so the result carries a count
// and an empty task list.
ResultadoImportacao ImportaGruposOuMarcasPorCodigo(db::Connection& c, const Tabela& t, bool grupos,
                                                   const Progresso& progresso) {
  ResultadoImportacao r;
  const char* campo = grupos ? "DESCGRUPO" : "NOME";
  PercorreTabela(c, t, campo, progresso, [&](const std::vector<std::string>& reg, const std::string& nome) {
    GravaColunas(c, grupos ? "tgrupo" : "tmarca", {{"Controle", CodigoDe(t, reg, "CODIGO")}, {grupos ? "Grupo" : "Marca", nome}},
                 true);
    ++r.importados;
  });
  return r;
}

// Here UNIDADE holds the price, not a unit, so the unit is the fixed "UN" and both cost and price
// are worked out from that one text.
ResultadoImportacao ImportaProdutosProrsoft(db::Connection& c, const Tabela& t, const rtl::Date& hoje,
                                            const Progresso& progresso) {
  return porCodigo(c, t, "MODELO", progresso, [&](const std::vector<std::string>& reg) {
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    const std::int64_t cod = CodigoDe(t, reg, "CODIGO");
    std::string preco = v("UNIDADE");
    // The dots are thousands separators and must go before parsing: "1.234,50" becomes "1234,50",
    // which is read as 1234.50.
    std::erase(preco, '.');
    const auto venda = rtl::Decimal::parseDisplay(preco);
    // The message quotes the field as it was read, dots included, so that the user can find it in
    // the source. The throw stops the whole run, not just this row.
    if (!venda) throw db::Error("'" + v("UNIDADE") + "' não é um número válido no campo UNIDADE.");
    // Cost and profit are set to agree with the price: 1234.50 gives a cost of 617.25, and 100
    // percent on top of that is 1234.50 again. The barcode starts from the trimmed text of CODIGO
    // rather than from the number, so leading zeros still count when it is tested as a GTIN.
    return Colunas{{"Controle", cod},
                   {"Produto", v("MODELO")},
                   {"CodigoBarras", barras(rtl::Trim(v("CODIGO")))},
                   {"Unidade", std::string("UN")},
                   {"Custo", venda->dividedBy(rtl::Decimal::fromInt(2), 2).sql()},
                   {"Lucro", std::string("100")},
                   {"Venda", venda->sql()},
                   {"TipoItemSped", std::string(kRevenda)},
                   {"ST", std::string("SIM")},
                   {"Grupo", grupoOuMarca(c, true, v("OBS3"))},
                   {"DataUltimaCompra", hoje}};
  });
}

// The source gives group and brand as names, so up to two rows may be made in tgrupo and tmarca
// before the product itself is written.
ResultadoImportacao ImportaProdutosProgercom(db::Connection& c, const Tabela& t, const rtl::Date& hoje,
                                             const Progresso& progresso) {
  return porCodigo(c, t, "esDescricao", progresso, [&](const std::vector<std::string>& reg) {
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    // No CodigoBarras is in this list; the source's esCodPro goes to CodigoFornecedor. The braces
    // evaluate their items from left to right, so the code is read before a group or brand can be
    // made.
    return Colunas{{"Controle", CodigoDe(t, reg, "esCod")},
                   {"Produto", v("esDescricao")},
                   {"CodigoFornecedor", TextoOuNulo(v("esCodPro"))},
                   {"Unidade", std::string("UN")},
                   {"Custo", NumeroOuNulo(t, reg, "esVCusto")},
                   {"Lucro", NumeroOuNulo(t, reg, "esMargem")},
                   {"Venda", NumeroOuNulo(t, reg, "esValor")},
                   {"TipoItemSped", std::string(kRevenda)},
                   {"ST", std::string("SIM")},
                   {"NCM", TextoOuNulo(v("esNcm"))},
                   {"Qtd", NumeroOuNulo(t, reg, "esQtd")},
                   {"EstMinimo", NumeroOuNulo(t, reg, "esQtdMinima")},
                   {"Local", TextoOuNulo(v("esAlocado"))},
                   {"Grupo", grupoOuMarca(c, true, v("esGrupo"))},
                   {"Marca", grupoOuMarca(c, false, v("esMarca"))},
                   {"DataUltimaCompra", hoje}};
  });
}

// The list has no barcode, group or brand. The last purchase date comes from the row itself, which
// is why this import takes no `hoje` as Prorsoft and Progercom do.
ResultadoImportacao ImportaProdutosHLSystems(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  return porCodigo(c, t, "Descri_Pro", progresso, [&](const std::vector<std::string>& reg) {
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    return Colunas{{"Controle", CodigoDe(t, reg, "Codigo_Pro")},
                   {"Produto", v("Descri_Pro")},
                   {"CodigoFornecedor", TextoOuNulo(v("RefFor_Pro"))},
                   {"Unidade", std::string("UN")},
                   {"Custo", NumeroOuNulo(t, reg, "VrCus__Pro")},
                   {"Lucro", NumeroOuNulo(t, reg, "VrLuc1_Pro")},
                   {"Venda", NumeroOuNulo(t, reg, "VrVen1_Pro")},
                   {"TipoItemSped", std::string(kRevenda)},
                   {"ST", std::string("SIM")},
                   {"Qtd", NumeroOuNulo(t, reg, "EstRes_Pro")},
                   {"EstMinimo", NumeroOuNulo(t, reg, "EstMin_Pro")},
                   {"EstMaximo", NumeroOuNulo(t, reg, "EstMax_Pro")},
                   {"DataUltimaCompra", DataOuNula(t.data(reg, "DtLanc_Pro"))}};
  });
}

// The names selected are the ones ImportaProdutosSuperOficina asks for by text, so a column
// renamed or dropped here must change there too. The header's extern declaration is what makes
// these constants visible to other sources, since a const at namespace scope is otherwise local to
// its file.
const char* const kSqlSuperOficinaProduto =
    "SELECT CATEGORIA, CODFAB, CODIGOBARRA, DESCRICAO, ESTOATU, ESTOMIM, ESTOQUEMAXIMO, GRUPOESTOQUE, PRECUST, "
    "ULTCOMPRA, UNIDADE, VALR01, MARGEMLUCRO, NCM, ORIGEM, CEST FROM TABESTOQUE ORDER BY DESCRICAO";
const char* const kSqlSuperOficinaGrupo = "SELECT CODIGO, DESCRICAO FROM GRUPOESTOQUE ORDER BY DESCRICAO";

// Products get new keys here, so the name decides whether a row is new, and an existing product is
// not updated.
ResultadoImportacao ImportaProdutosSuperOficina(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  PercorreTabela(c, t, "DESCRICAO", progresso, [&](const std::vector<std::string>& reg, const std::string& nome) {
    if (nome.empty()) return;
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    const std::string barras = v("CODIGOBARRA"), unidade = rtl::UpperCase(v("UNIDADE")),
                      categoria = v("CATEGORIA");
    // A text that is no number falls back to 0, and the list below turns 0 or less into a null
    // group.
    const std::int64_t grupo = rtl::StrToInt64Def(v("GRUPOESTOQUE"), 0);
    // The unit is kept at one to three characters, counted as UTF-8 characters and not as bytes:
    // "PEÇ" has four bytes and passes, "CAIXA" becomes null. An empty stock is written as "0", not
    // as null.
    Colunas col = {{"CodigoBarras", lib::ValidaGTIN(barras) ? db::Param(barras) : db::Param(nullptr)},
                   {"CodigoFornecedor", TextoOuNulo(v("CODFAB"))},
                   {"Produto", nome},
                   {"Unidade", rtl::Utf8Length(unidade) >= 1 && rtl::Utf8Length(unidade) <= 3 ? db::Param(unidade)
                                                                                              : db::Param(nullptr)},
                   {"Grupo", grupo > 0 ? db::Param(grupo) : db::Param(nullptr)},
                   {"Custo", NumeroOuNulo(t, reg, "PRECUST")},
                   {"Lucro", NumeroOuNulo(t, reg, "MARGEMLUCRO")},
                   {"Venda", NumeroOuNulo(t, reg, "VALR01")},
                   {"Qtd", v("ESTOATU").empty() ? db::Param(std::string("0")) : NumeroOuNulo(t, reg, "ESTOATU")},
                   {"EstMinimo", NumeroOuNulo(t, reg, "ESTOMIM")},
                   {"EstMaximo", NumeroOuNulo(t, reg, "ESTOQUEMAXIMO")},
                   {"CEST", TextoOuNulo(v("CEST"))},
                   {"Origem", TextoOuNulo(v("ORIGEM"))},
                   {"DataUltimaCompra", DataOuNula(t.data(reg, "ULTCOMPRA"))}};
    // The match is exact, case and accent included. A row of any other category is still inserted,
    // but without TipoItemSped, ST and NCM in its columns.
    if (categoria == "Produtos") {
      col.insert(col.end(), {{"TipoItemSped", std::string(kRevenda)}, {"ST", std::string("SIM")},
                             {"NCM", TextoOuNulo(v("NCM"))}});
    } else if (categoria == "Serviços") {
      col.insert(col.end(), {{"TipoItemSped", std::string("09 - SERVIÇOS")}, {"ST", std::string("NAO")},
                             {"NCM", std::string("120013100")}, {"CFOP", std::string("5933")},
                             {"CFOP1", std::string("6933")}, {"CST", std::string("900")}});
    }
    // The name is stored as it was read; only the value it is compared with is put in upper case.
    const auto id = InsereSeAusente(c, "tproduto", col, "Produto = :eP", {{"eP", rtl::UpperCase(nome)}});
    // No key back means the name was already there: the row is neither queued nor counted.
    if (!id) return;
    AcrescentaTarefas(r.tarefas, EnfileiraRegistro(c, "tproduto", static_cast<std::int64_t>(*id), "I", true));
    ++r.importados;
  });
  return r;
}

ResultadoImportacao ImportaGruposSuperOficina(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  PercorreTabela(c, t, "DESCRICAO", progresso, [&](const std::vector<std::string>& reg, const std::string& nome) {
    if (nome.empty()) return;
    // The group keeps the source's CODIGO as its key, since the products carry that same number in
    // Grupo. Only a real insert raises the count, and nothing is queued.
    if (InsereSeAusente(c, "tgrupo", {{"Controle", CodigoDe(t, reg, "CODIGO")}, {"Grupo", nome}}, "Grupo = :eG",
                        {{"eG", rtl::UpperCase(nome)}}))
      ++r.importados;
  });
  return r;
}

}  // namespace importacao
