/*
 * Describes a set of database tables as data: names, columns with their SQL types, and indexes.
 * Nothing here opens a connection or changes a database; coreTables builds a fresh list on each
 * call and hands it to the caller. Tables of the plain branch-queue shape come from queue, the
 * others are written out in full. The names are what SQL elsewhere must use: ArquivoTabelaIBPTax
 * reads tconf.IBPTax by name, and if that column were renamed it would take the version as empty.
 */
#include "lib/core_tables.h"

namespace lib {
namespace {

using schema::Column;
using schema::controle;
using schema::table;

// A branch queue: Controle, Filial, the item column and Acao.
schema::Table queue(const char* name, const char* item) {
  // Only the table name and the item column vary: queue("tfilialmarca", "Marca") gives Controle,
  // Filial, Marca and Acao. The item column is an int, so a queue keyed by text cannot be made
  // with it.
  return table(name, {controle(), {"Filial", "int(11)"}, {item, "int(11)"}, {"Acao", "char(1)"}});
}

}  // namespace

std::vector<schema::Table> coreTables() {
  std::vector<schema::Table> t;
  // Suited to settings kept as rows, so a new setting needs no new column. The index on
  // Configuracao serves a search by that column.
  t.push_back(table("tconfiguracao", {controle(),
                                      {"Modulo", "varchar(32)"},
                                      {"Descricao", "varchar(250)"},
                                      {"Configuracao", "varchar(50)"},
                                      {"Definicao", "varchar(100)"},
                                      {"Data", "date"},
                                      {"Edit", "char(1)"},
                                      {"Ativo", "char(1)"}},
                    {{"Configuracao", {"Configuracao"}, false}}));
  // Here each setting has its own column, so a new one has to be added to this list. Names such as
  // PerimitirVendaSenQTD are part of the schema: a query has to spell them exactly like this, and
  // respelling one here would describe another column. Controle is a plain int(11) and does not
  // come from controle(), as in tseg and tmanu below.
  t.push_back(table("tconfigura", {{"Controle", "int(11)"},
                                   {"SolicitarSenhaBanco", "varchar(3)"},
                                   {"SolicitarSenhaRelVendaBalcao", "varchar(3)"},
                                   {"EndImpressoraCupom", "varchar(80)"},
                                   {"ModoImpressoraCupom", "varchar(10)"},
                                   {"TipoSistema", "varchar(10)"},
                                   {"CodMaodeObra", "int(11)"},
                                   {"PerimitirVendaSenQTD", "varchar(3)"},
                                   {"SolicitarSenhaDescPreco", "varchar(3)"},
                                   {"SolicitarSenhaDataVendaOrc", "varchar(3)"},
                                   {"OcultarDescontoCupom", "varchar(3)"},
                                   {"SempreImprimirCupomSemPerguntarVB", "varchar(3)"},
                                   {"BloquearNumeroVenda", "varchar(3)"},
                                   {"SolicitarSenhaVendaCRVencida", "char(3)"},
                                   {"ComandoAbreGaveta", "varchar(30)"},
                                   {"MostrarTotalMOMTRelatorioVendas", "char(3)"},
                                   {"GrupoMaodeObra", "int(11)"},
                                   {"MostrarDetalhesConsultaProduto", "char(3)"},
                                   {"CodProdutoCoringa", "int(11)"},
                                   {"ValorHoraMaodeObra", "double"},
                                   {"BalancaTipo", "varchar(10)"},
                                   {"BalancaPorta", "varchar(5)"},
                                   {"BalancaBaudRate", "varchar(5)"},
                                   {"AtivarRelatorioSemMargem", "varchar(3)"},
                                   {"AssociarTipoVendaProdutoPrecos", "char(3)"},
                                   {"DesmembrarProdServOrcVen", "varchar(3)"},
                                   {"PermitirRecebimentoNulo", "varchar(3)"},
                                   {"SolicitarSenhaFornecedor", "char(3)"},
                                   {"SolicitarSenhaF11", "char(3)"},
                                   {"AlterarPrecoVendaNaCompra", "char(3)"},
                                   {"AtivaIntelArtificial", "char(3)"}}));
  t.push_back(table("tseg", {{"Controle", "int(11)"}}));
  // Versao takes ten characters, enough for "10.12.1234"; a longer version text does not fit.
  t.push_back(table("tmanu", {{"Controle", "int(11)"},
                              {"Versao", "varchar(10)"},
                              {"Atualizando", "char(3)"}}));
  // IBPTax is a version text that becomes part of a file name, while the other values are dates.
  // With "24.1.A", which fills the six characters, and the state "SP", ArquivoTabelaIBPTax names
  // TabelaIBPTaxSP24.1.A.csv. It reads the row with the lowest Controle, so a value in a later row
  // has no effect there.
  t.push_back(table("tconf", {controle(),
                              {"IBPTax", "varchar(6)"},
                              {"Fipe", "date"},
                              {"NFSe", "date"},
                              {"NFe", "date"},
                              {"MDFe", "date"},
                              {"nfsex", "date"},
                              {"pgweblib", "date"},
                              {"libidbio", "date"},
                              {"GTIN", "date"}}));
  // Numero is text here, so leading zeros are kept, but ordering goes by character: "10" comes
  // before "9". The index begins with Documento, so it helps a search by document, or by document
  // and number, and not one by number alone.
  t.push_back(table("tnumero", {controle(), {"Documento", "varchar(5)"}, {"Numero", "varchar(9)"}},
                    {{"Documento", {"Documento", "Numero"}, false}}));
  // The last number drawn per table, counter column and document code: the row that a
  // drawing locks, so two workstations never take the same number.
  t.push_back(table("tnumerosequencia", {controle(),
                                         {"Tabela", "varchar(30)", true},
                                         {"Coluna", "varchar(10)", true},
                                         {"Documento", "varchar(5)", true},
                                         {"Numero", "int(11)", true, false, "0"}},
                    {{"Sequencia", {"Tabela", "Coluna", "Documento"}, true}}));
  // Inicial, Atual and Final are int(11), where 11 is a display width in MySQL and not a limit:
  // the largest value is 2147483647.
  t.push_back(table("tfaixacontrole", {controle(),
                                       {"Janela", "varchar(50)"},
                                       {"Tabela", "varchar(30)"},
                                       {"Inicial", "int(11)"},
                                       {"Atual", "int(11)"},
                                       {"Final", "int(11)"},
                                       {"Edit", "char(1)"}}));
  // Senha holds the sealed password, longer than the clear text it replaced.
  t.push_back(table("tfilial", {controle(),
                                {"Nome", "varchar(80)"},
                                {"Host", "varchar(50)"},
                                {"Porta", "int(11)"},
                                {"BancoDados", "varchar(50)"},
                                {"Usuario", "varchar(20)"},
                                {"Senha", "varchar(255)"},
                                {"Edit", "char(1)"},
                                {"Ativo", "char(1)"},
                                {"CpfCnpj", "varchar(14)"},
                                {"HostEsp", "varchar(50)"}}));
  // The second argument becomes a column name, so it must match the column that queries on the
  // queue use.
  t.push_back(queue("tfilialproduto", "Produto"));
  t.push_back(queue("tfilialgrupo", "Grupo"));
  t.push_back(queue("tfilialmarca", "Marca"));
  t.push_back(queue("tfilialmedida", "Medida"));
  t.push_back(queue("tfilialmedidamodelo", "MedidaModelo"));
  t.push_back(queue("tfilialnaturezaoperacao", "NaturezaOperacao"));
  t.push_back(queue("tfilialtipopagamento", "TipoPagamento"));
  // Written out because Acao stands before Regra, an order queue cannot give; an INSERT without a
  // column list depends on it.
  t.push_back(table("tfilialregracompraproduto",
                    {controle(), {"Filial", "int(11)"}, {"Acao", "char(1)"}, {"Regra", "int(11)"}}));
  // The item column is Conta, not CaixaConta: it is not derived from the table's name.
  t.push_back(queue("tfilialcaixaconta", "Conta"));
  // The last change of each shared registry row that this shop holds: when it was made (UTC,
  // by the server of the shop that made it) and at which shop (its CPF/CNPJ). A change
  // replicated to a branch is applied there only when it is newer than this.
  t.push_back(table("tfilialversao", {controle(),
                                      {"Tabela", "varchar(30)", true},
                                      {"Item", "int(11)", true},
                                      {"DataHora", "datetime(6)", true},
                                      {"Origem", "varchar(14)", true}},
                    {{"TabelaItem", {"Tabela", "Item"}, true}}));
  // There is no Filial column, so these options are not told apart by branch.
  t.push_back(table("tfilialconfigura", {controle(),
                                         {"ProdutoExpCusto", "char(3)"},
                                         {"ProdutoExpLucro", "char(3)"},
                                         {"ProdutoExpVenda", "char(3)"},
                                         {"ProdutoOpcao", "char(1)"}}));
  // Queuing a row first deletes its earlier entry by these three: without the index every
  // queued row scans the whole queue (an import of thousands of rows slows to a crawl).
  t.push_back(table("texportageral",
                    {controle(), {"Tabela", "varchar(20)"}, {"Item", "varchar(11)"}, {"Acao", "char(1)"}},
                    {{"TabelaItemAcao", {"Tabela", "Item", "Acao"}, false}}));
  t.push_back(table("tconexao", {controle(),
                                 {"MacAdress", "varchar(17)"},
                                 {"DataRegistro", "date"},
                                 {"HoraRegistro", "time"},
                                 {"DataConexao", "date"},
                                 {"HoraConexao", "time"},
                                 {"DataDesconexao", "date"},
                                 {"HoraDesconexao", "time"},
                                 {"NomePC", "varchar(30)"},
                                 {"NomeUsuario", "varchar(30)"},
                                 {"IPLocal", "varchar(15)"},
                                 {"IPExterno", "varchar(15)"},
                                 {"SO", "varchar(50)"},
                                 {"Servidor", "char(3)"},
                                 {"Status", "varchar(12)"}}));
  // The columns go in pairs, a three-character field and a long text with the same name plus M.
  t.push_back(table("tmensagem", {controle(),
                                  {"Abertura", "char(3)"},
                                  {"AberturaM", "text"},
                                  {"VendaImpFolha", "char(3)"},
                                  {"VendaImpFolhaM", "text"}}));
  // Codigo is text, so a code such as "01" keeps its zero.
  t.push_back(table("tramonegocio", {controle(), {"Codigo", "char(2)"}, {"Descricao", "varchar(120)"}}));
  // Token has no declared length; the type text holds up to 65,535 bytes in MySQL.
  t.push_back(table("tsign", {controle(), {"Companie", "int(11)"}, {"Token", "text"}}));
  t.push_back(table("tconfigemail", {controle(),
                                     {"Host", "varchar(50)"},
                                     {"Usuario", "varchar(80)"},
                                     {"Senha", "varchar(255)"},
                                     {"Porta", "char(5)"},  // 587, 2525, 10025: ports of up to five digits
                                     {"Usar", "varchar(3)"},
                                     {"Padrao", "char(1)"}}));
  // A MySQL blob holds at most 65,535 bytes, which bounds the size of a file kept in Arquivo.
  t.push_back(table("tcertificadodigital", {controle(),
                                            {"Modelo", "char(2)"},
                                            {"Nome", "varchar(80)"},
                                            {"Senha", "varchar(255)"},
                                            {"NumeroSerie", "varchar(50)"},
                                            {"Arquivo", "blob"},
                                            {"DataValidade", "date"}}));
  // Six characters in Baud leave room for "115200", one more than BalancaBaudRate in tconfigura
  // has.
  t.push_back(table("tmodem", {controle(),
                               {"Modelo", "int(11)"},
                               {"Porta", "varchar(30)"},
                               {"Baud", "varchar(6)"},
                               {"Cmd", "int(11)"}}));
  return t;
}

}  // namespace lib
