#pragma once
// Products brought from other shop systems into tproduto, one transaction per run (see
// ImportaClientes.h); each row written is queued as the product registry's save queues it.
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "registry/import/ImportaClientes.h"

namespace importacao {

// The NetPlus products of NETEST.DBF: a product whose name tproduto already has is left as
// it is, the others are inserted with their barcode (only a valid GTIN of digits), unit,
// cost, profit, price, stock, minimum and maximum, last sale and purchase dates (empty:
// none), NCM without mask, origin and CEST. The count is every row read. A failure rolls
// the whole run back and throws.
ResultadoImportacao ImportaProdutosNetPlus(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

// The SIC products of TabEst1.db under their own codes (Controle), the brand found or made
// by the name of Fabricante without accents.
ResultadoImportacao ImportaProdutosSic(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

// The HS Zeradodedav products of PRODUTOS.db under their own codes (CODIGO): the barcode is
// the code when it is a valid GTIN, else the EAN-13 made of it; the profit 20 unless the
// stored one is above zero; `hoje` the last purchase date. Their brands (Marcas.DB: CODIGO,
// NOME) and groups (GRUPOS.DB: CODIGO, DESCGRUPO) under their own codes as well.
ResultadoImportacao ImportaProdutosHSZeradodedav(db::Connection& c, const Tabela& t, const rtl::Date& hoje,
                                                 const Progresso& progresso = {});
ResultadoImportacao ImportaGruposOuMarcasPorCodigo(db::Connection& c, const Tabela& t, bool grupos,
                                                   const Progresso& progresso = {});

// The Access products under their own codes: Prorsoft (table PRODUTO; the price read from
// the Brazilian text of UNIDADE, the cost its half, the group found or made by OBS3),
// Progercom (table TabEstoque; group and brand found or made by name) and HL Systems
// (table Produtos).
ResultadoImportacao ImportaProdutosProrsoft(db::Connection& c, const Tabela& t, const rtl::Date& hoje,
                                            const Progresso& progresso = {});
ResultadoImportacao ImportaProdutosProgercom(db::Connection& c, const Tabela& t, const rtl::Date& hoje,
                                             const Progresso& progresso = {});
ResultadoImportacao ImportaProdutosHLSystems(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

// The Super Oficina products (TABESTOQUE) by name: a product whose name in upper case
// tproduto has is left out; then its groups (GRUPOESTOQUE) under their own codes, a group
// whose name in upper case tgrupo has left out. The counts are the rows inserted.
extern const char* const kSqlSuperOficinaProduto;
extern const char* const kSqlSuperOficinaGrupo;
ResultadoImportacao ImportaProdutosSuperOficina(db::Connection& c, const Tabela& t, const Progresso& progresso = {});
ResultadoImportacao ImportaGruposSuperOficina(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

// The Ciaf table produtos in the order of DESCRICAO, and its products under new keys: a
// row whose DESCRICAO is blank is skipped, one whose name (trimmed, in upper case) tproduto
// already has is left out; numbers of text read as Brazilian or plain text, the stock 0
// when empty, goods for resale with tax substitution. The count is the rows inserted; the
// first failure rolls the whole run back and throws.
Tabela LeProdutosCiaf(db::Connection& ciaf);
ResultadoImportacao ImportaProdutosCiaf(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

// The FaqSystem products of PRODUTOS.DBF under their own codes (CODIGO): a code tproduto
// already has is left as it is. A TIPO "SERVICO" is a service, anything else goods for
// resale; the profit is the price over the cost; the group and the brand are those of the
// codes CODCAT and CODMAR, made under those codes with the names CATEGORIA and MARCA when
// there are none yet. The count is every row read; a failure rolls the whole run back and
// throws.
ResultadoImportacao ImportaProdutosFaqSystem(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

// The menu item "Sistema NetPlus" of the product registry.
void SistemaQuarvela1ProdutoClick(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza);

// The other menu items of the product registry: "Sistema Ciaf" (as the customers'),
// "Sistema FaqSystem" (PRODUTOS.DBF in the vendor's folder, or where the user says),
// "Sistema SIC" (TabEst1.db), "Sistema Super
// Oficina" (the ".fdb" and the account of the workstation's Firebird server, asked and
// never kept; the products, then the groups), "Sistema HS Zeradodedav" (PRODUTOS.db,
// Marcas.DB and GRUPOS.DB of one folder) and the three Access items. The imports by code
// read their table before the confirmation, which says how many existing products they
// will update.
void SistemaCiaf1ProdutoClick(db::Connection& c, const std::function<void()>& atualiza,
                               const std::string& banco = kBancoCiaf);
void SistemaFaqSystem1ProdutoClick(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza);
void SistemaSICemCwinsic1ProdutoClick(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza);
void SistemaDravinta1ProdutoClick(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza);
void SistemaHSInformatica1Click(db::Connection& c, QWidget* tela);
void SistemaProrsoftemCprorsoft1Click(db::Connection& c, const std::function<void()>& atualiza);
void SistemaProgercomemCProgercomProgercommdb1ProdutoClick(db::Connection& c, const std::function<void()>& atualiza);
void SistemaHLSystemsemCHLSYSTEMSDadosmdb1ProdutoClick(db::Connection& c, const std::function<void()>& atualiza);

}  // namespace importacao
