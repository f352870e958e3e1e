// Customers from another system's dBase table: the table read as written (code page,
// deleted records, empty dates), the row mapping, the rows skipped or kept, a run killed
// in the middle that leaves nothing, and the run made again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "access/Logado.h"
#include "app/ListaTabelas.h"
#include "platform/db/schema.h"
#include "platform/os/paths.h"
#include "platform/testing/template.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "registry/import/FilaNuvem.h"
#include "registry/import/ImportaClientes.h"
#include "registry/import/ImportaProdutos.h"
#include "registry/import/LeitorDbf.h"
#include "registry/import/tests/EscreveDbf.h"

namespace {

using importacao::teste::Campo;
using importacao::teste::escreveDbf;

// The NETCLI layout. Rows give their values in this order, and escreveDbf pads or cuts each one to
// the width here, so adding or moving a field means changing every row too.
const std::vector<Campo> kNetcli = {{"CLI_NOME", 'C', 40}, {"CLI_CAD", 'D', 8},  {"CLI_CGC", 'C', 18},
                                    {"CLI_IE", 'C', 15},   {"CLI_ANIV", 'D', 8}, {"CLI_CEP", 'C', 10},
                                    {"CLI_END", 'C', 40},  {"CLI_BAIR", 'C', 20}, {"CLI_CID", 'C', 20},
                                    {"CLI_EST", 'C', 2},   {"CLI_TEL1", 'C', 15}, {"CLI_TEL2", 'C', 15},
                                    {"CLI_TEL3", 'C', 15}, {"CLI_INTE", 'C', 5}};

// Gives each test its own database, temporary folder and scripted message boxes, so rows, files
// and box counts start afresh every time.
class Importacao : public ::testing::Test {
 protected:
  // Static, so the initializer of db_ can call it while the fixture is still being built. The
  // tables are registered before schema::tables() is asked for them.
  static testing_support::Template modelo() {
    app::RegistraTabelas();
    return {"importacao", schema::tables(), {}};
  }
  db::Connection& c() { return db_.conn(); }
  // The first column of the first row as text. No row and a NULL both give "<NULL>". CONCAT_WS
  // drops NULL arguments together with their separator, so the queries wrap a column in IFNULL
  // where its NULL must be seen.
  std::string campo(const std::string& sql) {
    const auto r = c().query(sql);
    return r.empty() || r[0].at(0).isNull() ? "<NULL>" : r[0].at(0).asString();
  }
  // NETCLI.DBF with `n` customers "CLIENTE 001"... after the three rows of the mapping.
  std::filesystem::path netcli(int n = 0) {
    // One row per case: every kind of value with its mask, a row without a name, a company with
    // blank dates, and a deleted record. Byte 0x90 is "É" in code page 850.
    std::vector<std::vector<std::string>> l = {
        {"JOS\x90 DA SILVA", "20190315", "123.456.789-09", "12.345", "19800101", "80010-100", "RUA XV", "CENTRO",
         "CURITIBA", "PR", "(41) 3333-4444", "41999887766", "", "12"},
        {"", "20190315", "", "", "", "", "", "", "", "", "", "", "", ""},
        {"AUTO PECAS BETA LTDA", "        ", "11.222.333/0001-81", "", "        ", "", "", "", "", "SP", "", "", "",
         ""},
        {"APAGADO", "", "", "", "", "", "", "", "", "", "", "", "", ""}};
    // Only the name is given; escreveDbf fills the other fields with blanks. The names run from
    // "CLIENTE 1001" and all differ, so none of them is a duplicate of another.
    for (int i = 1; i <= n; ++i) l.push_back({"CLIENTE " + std::to_string(1000 + i)});
    const auto a = pasta_.path() / "NETCLI.DBF";
    // The flags cover the four fixed rows, marking the last as deleted. escreveDbf takes rows
    // beyond the end of this list as not deleted, so the numbered customers need no flags.
    escreveDbf(a, kNetcli, l, {false, false, false, true});
    return a;
  }
  testing_support::TemplateDatabase db_{modelo()};
  testing_support::TempDir pasta_;
  ui::ScriptedService s_;
  // Built from s_, so it must be declared after it: members are built in declaration order and
  // destroyed in reverse.
  ui::ScopedService in_{s_};
};

TEST_F(Importacao, TheTableIsReadInItsCodePageWithoutDeletedRecords) {
  const auto t = importacao::LeDbf(netcli());
  // Four records are written and one is marked "*", which leaves three; the nameless one is still
  // read, since leaving it out is the import's work.
  ASSERT_EQ(t.registros.size(), 3u);
  EXPECT_EQ(t.texto(t.registros[0], "CLI_NOME"), "JOSÉ DA SILVA");
  EXPECT_EQ(t.data(t.registros[0], "CLI_CAD"), (rtl::Date{2019, 3, 15}));
  // The eight blanks of this date arrive as empty text, which data() answers with no date.
  EXPECT_FALSE(t.data(t.registros[2], "CLI_CAD"));
  // A field the table does not have reads as empty text and does not throw, so a source without
  // some column can still be imported.
  EXPECT_EQ(t.texto(t.registros[2], "CLI_FALTA"), "");
  const auto lixo = pasta_.path() / "lixo.dbf";
  // Plain text under a .dbf name: the reader must refuse it by its content, with an exception and
  // not an empty table.
  std::ofstream(lixo) << "nome;telefone\nANA;123\n";
  EXPECT_THROW(importacao::LeDbf(lixo), std::runtime_error);
}

TEST_F(Importacao, EachNamedNewCustomerIsWrittenAsMappedAndASecondRunAddsNothing) {
  const auto t = importacao::LeDbf(netcli());
  std::vector<std::string> vistos;
  // Records the position, total and name that the run reports, to check that progress follows the
  // records read and not the rows written.
  const auto r = importacao::ImportaClientesNetPlus(c(), t, [&](int i, int n, const std::string& nome) {
    vistos.push_back(std::to_string(i) + "/" + std::to_string(n) + " " + nome);
  });
  // Two written out of three read: the nameless row is passed over, yet it still appears below as
  // "2/3 " with nothing after the blank.
  EXPECT_EQ(r.importados, 2);
  EXPECT_EQ(vistos, (std::vector<std::string>{"1/3 JOSÉ DA SILVA", "2/3 ", "3/3 AUTO PECAS BETA LTDA"}));
  // Masks are gone from the document, the registration and the postal code: "80010-100" becomes
  // 80010100. The document's 11 digits make the person type "F".
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Nome, DataCadastro, CpfCnpj, RgInscEst, DataNascimento, Cep, Endereco, "
                  "Bairro, Cidade, Estado, Pessoa) FROM tcli WHERE Nome = 'JOSÉ DA SILVA'"),
            "JOSÉ DA SILVA|2019-03-15|12345678909|12345|1980-01-01|80010100|RUA XV|CENTRO|CURITIBA|PR|F");
  // The phones go to the note as typed, masks included, and the empty third one keeps its label,
  // so the blanks around it are part of the expected text.
  EXPECT_EQ(campo("SELECT Obs FROM tcli WHERE Nome = 'JOSÉ DA SILVA'"),
            "Tel 1: (41) 3333-4444 | Tel 2:41999887766 | Tel 3:  | Int: 12");
  // Empty dates are none, not a zero date; a company's document makes it "J".
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(DataCadastro, 'NULL'), IFNULL(DataNascimento, 'NULL'), Pessoa, "
                  "IFNULL(Cep, 'NULL')) FROM tcli WHERE Nome = 'AUTO PECAS BETA LTDA'"),
            "NULL|NULL|J|NULL");
  // Each row is queued for the cloud as the registry's save queues it.
  EXPECT_EQ(r.tarefas.size(), 1u);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcli"), "2");
  // The same table again: both names are already in tcli, so the count is 0 and the table keeps
  // its two rows.
  EXPECT_EQ(importacao::ImportaClientesNetPlus(c(), t).importados, 0);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcli"), "2");
}

TEST_F(Importacao, ARunKilledInTheMiddleLeavesNothingAndTheNextRunImportsAll) {
  // 43 live records: the three of the mapping and 40 numbered ones. One has no name, so a full run
  // writes 42.
  const auto t = importacao::LeDbf(netcli(40));
  // Taken before the fork so that the child can open a connection of its own. Using the inherited
  // one would put two processes on the same socket.
  const auto params = db_.params();
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    // Another workstation's program, killed while it imports the 20th row.
    db::Connection outra;
    outra.connect(params);
    // SIGKILL cannot be caught, so no destructor runs and no rollback is sent from the child.
    // Undoing the rows already written is left entirely to the server.
    importacao::ImportaClientesNetPlus(outra, t, [](int i, int, const std::string&) {
      if (i == 20) raise(SIGKILL);
    });
    // Reached only if the kill did not happen. _exit skips the exit handlers and static
    // destructors copied from the parent, and its normal status then fails the WIFSIGNALED check.
    _exit(0);
  }
  int estado = 0;
  ASSERT_EQ(waitpid(filho, &estado, 0), filho);
  // Checked before WTERMSIG, whose value has a meaning only for a child ended by a signal.
  ASSERT_TRUE(WIFSIGNALED(estado));
  EXPECT_EQ(WTERMSIG(estado), SIGKILL);
  // The server has let go of the killed connection's transaction: nothing of it remains.
  for (int i = 0; i < 50 && campo("SELECT COUNT(*) FROM information_schema.innodb_trx") != "0"; ++i) usleep(100000);
  // Read after a wait of at most 50 turns of 0.1 s, about 5 seconds, because the server may notice
  // the lost connection a little after the child is gone.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcli"), "0");
  // All 42 named customers come in, which also shows that the killed run left no row that would
  // count as a duplicate.
  EXPECT_EQ(importacao::ImportaClientesNetPlus(c(), t).importados, 42);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcli"), "42");
}

// The FaqSystem customer layout. COD is a number field, so the rows give it already right-aligned
// in its six characters ("    12"), as escreveDbf pads only on the right.
const std::vector<Campo> kFaqClientes = {
    {"COD", 'N', 6},     {"NOM", 'C', 40},    {"DATA", 'D', 8},     {"CGC", 'C', 18},  {"CPF", 'C', 14},
    {"IE", 'C', 15},     {"RG", 'C', 15},     {"EST", 'C', 30},     {"DATANASC", 'D', 8}, {"CEP", 'C', 9},
    {"RUA", 'C', 40},    {"CPL", 'C', 20},    {"BAI", 'C', 20},     {"CID", 'C', 20},  {"UF", 'C', 2},
    {"EMAIL", 'C', 40},  {"MSN", 'C', 40},    {"TEL1", 'C', 16},    {"TEL2", 'C', 16}, {"CEL", 'C', 16}};
// CODCLI holds the COD of the customer who owns the plate, which is the link the plates' import
// follows.
const std::vector<Campo> kFaqPlacas = {{"CODCLI", 'N', 6}, {"PLACA", 'C', 8}, {"MARCA", 'C', 15}, {"MODELO", 'C', 15},
                                       {"RENAVAN", 'C', 11}, {"CHASSI", 'C', 17}, {"COR", 'C', 10},
                                       {"ANOFAB", 'C', 4}, {"ANOMOD", 'C', 4}, {"EIXO", 'C', 2}};

TEST_F(Importacao, FaqSystemCustomersKeepTheirCodesAndTheirPhonesAreClassifiedByDigits) {
  // Takes code 7 beforehand, so that the source's row 7, a different customer, meets a key already
  // in use.
  c().execute("INSERT INTO tcli (Controle, Nome) VALUES (7, 'CLIENTE DESTE SISTEMA')");
  const auto a = pasta_.path() / "CLIENTES.DBF";
  // Two rows to import, one whose code is taken and one without a name. Rows may stop early: the
  // fields not given are written as blanks.
  escreveDbf(a, kFaqClientes,
             {{"    12", "MARIA SOUZA", "20200110", "", "111.444.777-35", "", "12.345.678-9", "", "", "01001-000",
               "RUA A", "AP 2", "SE", "SAO PAULO", "SP", "maria@exemplo.com", "maria em msn", "(11) 3333 4444",
               "(11) 9 8888 7777", "11 3222-1111"},
              // Both landlines taken: the third one goes to the note, as read.
              {"    13", "JOAO", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "1133334444",
               "1144445555", "11 3222-1111"},
              {"     7", "OUTRO COM O MESMO CODIGO"},
              {"    14", ""}});
  const auto r = importacao::ImportaClientesFaqSystem(c(), importacao::LeDbf(a));
  EXPECT_EQ(r.importados, 2);
  // Phones go by their digit count, not by their source column: TEL1 has 10 digits and fills
  // Telefone, TEL2 has 11 and fills Celular2, and CEL, with only 10, becomes the second landline.
  // The MSN text is no e-mail address, so Email2 stays NULL and the text goes to the note.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Nome, CpfCnpj, RgInscEst, Pessoa, Cep, Email, IFNULL(Email2, 'NULL'), "
                  "Telefone, Celular2, Telefone2, Obs) FROM tcli WHERE Controle = 12"),
            "MARIA SOUZA|11144477735|123456789|F|01001000|maria@exemplo.com|NULL|1133334444|11988887777|1132221111| "
            "MSN: maria em msn");
  // The two landlines fill Telefone and Telefone2. CEL also has 10 digits, so it is not put in
  // Celular but kept in the note with its label and mask.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Telefone, Telefone2, IFNULL(Celular, 'NULL'), Obs) FROM tcli WHERE "
                  "Controle = 13"),
            "1133334444|1144445555|NULL| CEL: 11 3222-1111");
  // The customer already holding the code wins; the source's row of the same code does not
  // overwrite the name.
  EXPECT_EQ(campo("SELECT Nome FROM tcli WHERE Controle = 7"), "CLIENTE DESTE SISTEMA");
}

TEST_F(Importacao, FaqSystemPlatesAreLinkedOnlyToImportedCustomersAndNeverTwice) {
  // Only customer 12 exists, so a plate of any other code has no owner to be linked to.
  c().execute("INSERT INTO tcli (Controle, Nome) VALUES (12, 'MARIA SOUZA')");
  const auto a = pasta_.path() / "PLACA.DBF";
  // In order: a full row, the same plate again, a plate whose customer 99 is absent, and a text
  // too short to be a plate.
  escreveDbf(a, kFaqPlacas,
             {{"    12", "ABC1234", "FIAT", "UNO", "123", "9BW", "BRANCO", "2010", "2011", "2"},
              {"    12", "ABC1234"},
              {"    99", "XYZ9876"},
              {"    12", "AB123"}});
  const auto r = importacao::ImportaPlacasFaqSystem(c(), importacao::LeDbf(a));
  EXPECT_EQ(r.importados, 1);
  // Only the plate without a customer is reported, already written with its hyphen. The repeated
  // and the malformed ones are left out of this list.
  EXPECT_EQ(r.semCliente, std::vector<std::string>{"XYZ-9876"});
  // The vehicle's details are joined into the note, each with its label, and the Marca column
  // stays NULL. "Mod:" appears twice, first for the model and then for the model year.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Cliente, Placa, Obs, IFNULL(Marca, 'NULL')) FROM tveic"),
            "12|ABC-1234|Mar: FIAT Mod: UNO Ren: 123 Cha: 9BW Cor: BRANCO Fab: 2010 Mod: 2011 Eixo: 2|NULL");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tveic"), "1");
}

TEST_F(Importacao, NetPlusProductsAreReadWithTheirDecimalPointAndKeptWhenTheNameExists) {
  // The name is the duplicate key here; the price of 30.00 differs from the source's 99.00, so an
  // overwrite would show.
  c().execute("INSERT INTO tproduto (Produto, Venda) VALUES ('FILTRO DE OLEO', 30.00)");
  // The prices and quantities are 'N' fields, whose text is read with a "." decimal point; as 'C'
  // fields they would also be read in the Brazilian form.
  const std::vector<Campo> campos = {{"EST_DESC", 'C', 40}, {"EST_BARRAS", 'C', 14}, {"EST_UNID", 'C', 3},
                                     {"EST_COMP", 'N', 12}, {"EST_MGL", 'N', 8},    {"EST_UNI", 'N', 12},
                                     {"EST_MIN", 'N', 8},   {"EST_MAX", 'N', 8},    {"EST_MULTI", 'N', 10},
                                     {"EST_DVEN", 'D', 8},  {"EST_ULTC", 'D', 8},   {"EST_NCM", 'C', 10},
                                     {"EST_ORIG", 'C', 1},  {"EST_CEST", 'C', 7}};
  const auto a = pasta_.path() / "NETEST.DBF";
  escreveDbf(a, campos,
             {{"PASTILHA DE FREIO", "7891234567895", "PC", "   1234.50", "   50.00", "   1851.75", "2", "10", "  3.5",
               "20250110", "        ", "8708.30.90", "0", "0100100"},
              {"FILTRO DE OLEO", "", "UN", "10.00", "50", "99.00"},
              {"LAMPADA H4", "12345", "UN", "5", "", "9.9"}});
  const auto r = importacao::ImportaProdutosNetPlus(c(), importacao::LeDbf(a));
  // This count is of records read, unlike the customers' count: the product kept as it was is
  // included.
  EXPECT_EQ(r.importados, 3);  // every row read
  // The blanks before the numbers are gone, so "   1234.50" is stored as 1234.50. The blank
  // purchase date becomes NULL, and the NCM loses its dots.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', CodigoBarras, Unidade, Custo, Lucro, Venda, EstMinimo, EstMaximo, Qtd, "
                  "DataUltimaVenda, IFNULL(DataUltimaCompra, 'NULL'), NCM, Origem, CEST) FROM tproduto WHERE "
                  "Produto = 'PASTILHA DE FREIO'"),
            "7891234567895|PC|1234.50|50.00|1851.75|2|10|3.5|2025-01-10|NULL|87083090|0|0100100");
  // An existing name is left as it is; a code that is no valid GTIN is not a barcode.
  EXPECT_EQ(campo("SELECT Venda FROM tproduto WHERE Produto = 'FILTRO DE OLEO'"), "30.00");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(CodigoBarras, 'NULL'), Venda) FROM tproduto WHERE Produto = "
                  "'LAMPADA H4'"),
            "NULL|9.90");
  // A value that is not a number rolls the whole run back, naming the field.
  c().execute("DELETE FROM tproduto WHERE Produto <> 'FILTRO DE OLEO'");
  // The valid row comes first on purpose: it is written before "1,234" is refused, so finding it
  // gone afterwards proves the rollback.
  escreveDbf(a, campos, {{"CORREIA", "", "UN", "10.00"}, {"VELA", "", "UN", "1,234"}});
  try {
    importacao::ImportaProdutosNetPlus(c(), importacao::LeDbf(a));
    ADD_FAILURE() << "imported";
  } catch (const std::runtime_error& e) {
    // The text must name the field, since the user has only this message to find the bad value in
    // the source.
    EXPECT_NE(std::string(e.what()).find("EST_COMP"), std::string::npos) << e.what();
  }
  // Only the product that was there before the run remains; CORREIA went back with the
  // transaction.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tproduto"), "1");
}

TEST_F(Importacao, AFailingRowIsSaidAndLeftOutWhileTheOthersAreWrittenAndQueued) {
  importacao::Tabela t;
  // A table built in memory, without a file. The type defaults to 'C', and the fields the import
  // asks for that are not listed here read as empty.
  t.campos = {{"CLI_NOME"}, {"CLI_EST"}};
  t.registros = {{"ANA", "PR"}, {"BRUNO", "PARANA"}, {"CARLA", "SP"}};  // Estado holds 2 characters
  const auto r = importacao::ImportaClientesNetPlus(c(), t);
  // BRUNO's state is too long for its column, so that statement alone fails. The run goes on, and
  // the rows before and after it are kept.
  EXPECT_EQ(r.importados, 2);
  ASSERT_EQ(s_.boxes().size(), 1u);
  // Only the start of the text is compared, rfind with position 0 being a prefix test, because the
  // rest is the database server's own wording.
  EXPECT_EQ(s_.lastText().rfind("Ação: Tentativa de inserir cadastro de cliente.\n\nErro: ", 0), 0u) << s_.lastText();
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Nome ORDER BY Controle) FROM tcli"), "ANA,CARLA");
  // Gives one "1" for each queue entry whose Item is a customer's key, so "1,1" means both written
  // customers are queued.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(t.Item = c.Controle) FROM texportageral t JOIN tcli c ON c.Controle = t.Item"),
            "1,1");
  // With both entries matched above, a total of 2 leaves no entry for the row that failed.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM texportageral"), "2");
}

// CODCAT and CODMAR are the source's group and brand codes; the name beside each is repeated on
// every product and may differ from row to row.
const std::vector<Campo> kFaqProdutos = {
    {"CODIGO", 'N', 6},     {"REFERENCIA", 'C', 20}, {"DESCRICAO", 'C', 40}, {"BARRA", 'C', 14},
    {"TIPO", 'C', 10},      {"UNIDADE", 'C', 3},     {"P_CUSTO", 'N', 10},   {"P_VENDA", 'N', 10},
    {"QUANT_MINI", 'N', 8}, {"QUANT_MAX", 'N', 8},   {"QUANT_ATUA", 'N', 8}, {"CODCAT", 'N', 4},
    {"CATEGORIA", 'C', 20}, {"CODMAR", 'N', 4},      {"MARCA", 'C', 20}};

TEST_F(Importacao, FaqSystemProductsKeepTheirCodesAndShareOneGroupAndBrandPerSourceCode) {
  c().execute("INSERT INTO tproduto (Controle, Produto, Venda) VALUES (9, 'ANTIGO', 5)");
  // Brand 7 exists under a name other than the source's "BOSCH", to show that the code decides and
  // the existing name stays.
  c().execute("INSERT INTO tmarca (Controle, Marca) VALUES (7, 'COBREQ')");
  const auto a = pasta_.path() / "PRODUTOS.DBF";
  // A service, a product that shares its group code under another name, a product whose code is
  // taken, and one with neither group nor brand. Byte 0x80 is "Ç" in code page 850.
  escreveDbf(a, kFaqProdutos,
             {{"     5", "SERVI\x80O", "ALINHAMENTO", "", "SERVICO", "UN", "10.00", "15.00", "", "", "", "3",
               "SERVI\x80OS", "", ""},
              {"     6", "AB-1", "PASTILHA", "7891234567895", "PRODUTO", "JG", "0", "80.00", "2", "10", "4.5", "3",
               "OUTRO NOME", "7", "BOSCH"},
              {"     9", "PRODUTO", "ANTIGO COM OUTRO NOME", "", "", "", "", "", "", "", "", "8", "NOVO"},
              {"    10", "", "CABO", "12345", "", "UN", "3", "", "", "", "", "", "", "", ""}});
  const auto t = importacao::LeDbf(a);
  const auto r = importacao::ImportaProdutosFaqSystem(c(), t);
  EXPECT_EQ(r.importados, 4);  // every row read
  // A service gets its own item type, ST "NAO" and a fixed NCM, and its reference is not stored as
  // a supplier code. The profit is worked out from the prices: (15.00 - 10.00) / 10.00 is 50.00
  // percent.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Produto, IFNULL(CodigoFornecedor, '-'), TipoItemSped, ST, Origem, NCM, Unidade, "
                  "Custo, Lucro, Venda, Grupo, IFNULL(Marca, '-')) FROM tproduto WHERE Controle = 5"),
            "ALINHAMENTO|-|09 - SERVIÇOS|NAO|0|120013100|UN|10.00|50.00|15.00|3|-");
  // With a cost of 0 there is no base for a percentage, so the profit is 0.00. The group is 3
  // again, whatever name this row gives it.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Produto, CodigoFornecedor, CodigoBarras, TipoItemSped, ST, Origem, "
                  "IFNULL(NCM, '-'), Lucro, EstMinimo, EstMaximo, Qtd, Grupo, Marca) FROM tproduto WHERE Controle = 6"),
            "PASTILHA|AB-1|7891234567895|00 - MERCADORIA PARA REVENDA|SIM|2|-|0.00|2|10|4.5|3|7");
  // No sale price also gives a profit of 0.00. "12345" is not a valid barcode, and the empty group
  // and brand codes stay NULL.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(CodigoBarras, '-'), Lucro, IFNULL(Grupo, '-'), IFNULL(Marca, '-')) FROM "
                  "tproduto WHERE Controle = 10"),
            "-|0.00|-|-");
  // The code of a product already here is left as it is, and makes no group.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Produto, Venda) FROM tproduto WHERE Controle = 9"), "ANTIGO|5.00");
  // One group for code 3, named by the first row that brought it; "OUTRO NOME" is ignored. Group 8
  // is absent because its only product was skipped.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Controle, ':', Grupo)) FROM tgrupo"), "3:SERVIÇOS");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Controle, ':', Marca)) FROM tmarca"), "7:COBREQ");
  // Products 5, 6 and 10 are queued; product 9 was not written, so it has no entry.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM texportageral WHERE Tabela = 'tproduto'"), "3");
  // A second run writes nothing and still counts every row.
  EXPECT_EQ(importacao::ImportaProdutosFaqSystem(c(), t).importados, 4);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tproduto"), "4");
}

TEST_F(Importacao, FaqSystemItemsReadTheVendorsFolderWithoutADialog) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
  // The logged-in role is a global, given here the full-access role just inserted; it is set back
  // to 0 at the end so that later tests do not inherit it.
  PapelLogado = 1;
  // Set before the vendor's Windows path is resolved, so that the folder created below and the one
  // the menu items read are the same.
  os::setWorkFolder(pasta_.path());
  const auto dados = os::windowsProgramFolder("C:\\FaqSystem\\DADOS");
  std::filesystem::create_directories(dados);
  escreveDbf(dados / "PRODUTOS.DBF", kFaqProdutos, {{"     5", "", "ALINHAMENTO"}});
  escreveDbf(dados / "CLIENTES.DBF", kFaqClientes, {{"    12", "MARIA SOUZA"}});
  escreveDbf(dados / "PLACA.DBF", kFaqPlacas, {{"    12", "ABC1234"}});
  int atualizou = 0;
  // Answers are queued before the click because the boxes open during the call, with nobody there
  // to answer them.
  s_.queueAnswer(ui::Answer::Yes);
  importacao::SistemaFaqSystem1ProdutoClick(c(), nullptr, [&] { ++atualizou; });
  EXPECT_EQ(s_.boxes().front().box.text,
            "Atenção esta operação vai importar os seguintes dados: \r\r- Cadastro de produtos\r- Cadastro de "
            "grupos\r- Cadastro de marcas\r\rDeseja realmente continuar?");
  EXPECT_EQ(s_.lastText(), "1 Produtos copiados com sucesso.");
  EXPECT_EQ(campo("SELECT Produto FROM tproduto WHERE Controle = 5"), "ALINHAMENTO");

  // Drops the products' boxes, so that the last text read below belongs to the customers' item.
  s_.clear();
  // One click runs two imports: Yes starts the customers, Ok closes their result, and Yes starts
  // the plates. The answers are used in this order.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueAnswer(ui::Answer::Ok);
  s_.queueAnswer(ui::Answer::Yes);
  importacao::SistemaFaqSystem1Click(c(), nullptr, [&] { ++atualizou; });
  EXPECT_EQ(s_.lastText(), "1 Placas importadas com sucesso.");
  // The plate finds its owner only because the customers were imported first, under their source
  // code 12.
  EXPECT_EQ(campo("SELECT CONCAT(c.Nome, ':', v.Placa) FROM tveic v JOIN tcli c ON c.Controle = v.Cliente"),
            "MARIA SOUZA:ABC-1234");
  // One refresh from the products' item and two from this one, which refreshes after the customers
  // and after the plates.
  EXPECT_EQ(atualizou, 3);
  // The work folder is global too, and the temporary one goes away with the fixture.
  os::setWorkFolder({});
  PapelLogado = 0;
}

// The cloud queue of a run, written a batch at a time, keeps the queue's rule: one pending
// action per row, a pending deletion of a key given again replaced by its insertion, a key
// written twice queued once, and every row of a run longer than a batch queued.
TEST_F(Importacao, TheRunsCloudQueueKeepsOnePendingActionPerRowAcrossBatches) {
  // One starting state per rule: a pending deletion of 12, a pending insertion of 13, and a
  // deletion of 14 that belongs to another table.
  c().execute("INSERT INTO texportageral (Tabela, Item, Acao) VALUES ('tcli', '12', 'E'), ('tcli', '13', 'I'), "
              "('tveic', '14', 'E')");
  importacao::Tabela faq;
  faq.campos = {{"COD"}, {"NOM"}};
  faq.registros = {{"12", "DOZE"}, {"13", "TREZE"}, {"14", "QUATORZE"}};
  const auto r = importacao::ImportaClientesFaqSystem(c(), faq);
  EXPECT_EQ(r.importados, 3);
  EXPECT_EQ(r.tarefas, std::vector<std::string>{"TExportaGeralCliente"});
  // 12 turns from "E" to "I", 13 is not doubled, and 14 gains its own entry while the vehicle's
  // deletion of the same number stays: the rule goes by table and key together.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Tabela, ':', Item, ':', Acao) ORDER BY Tabela, Item) FROM texportageral"),
            "tcli:12:I,tcli:13:I,tcli:14:I,tveic:14:E");

  importacao::Tabela progercom;
  progercom.campos = {{"cliCod"}, {"cliNome"}};
  progercom.registros = {{"13", "TREZE NOVO"}, {"15", "QUINZE"}, {"15", "QUINZE DE NOVO"}};
  // This import also writes over existing codes, so 13 counts, and so do both rows of 15: three
  // writes for two customers.
  EXPECT_EQ(importacao::ImportaClientesProgercom(c(), progercom).importados, 3);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Item, ':', Acao) ORDER BY Item) FROM texportageral WHERE Tabela = 'tcli'"),
            "12:I,13:I,14:I,15:I");

  c().execute("DELETE FROM texportageral");
  // Sized from the batch constant, so the run stays longer than two batches if that constant
  // changes. With the two named rows of the mapping it writes n + 2 customers.
  const int n = 2 * static_cast<int>(importacao::FilaNuvem::kLote) + 3;
  EXPECT_EQ(importacao::ImportaClientesNetPlus(c(), importacao::LeDbf(netcli(n))).importados, n + 2);
  // The total and the distinct count must agree: a lower total means rows lost between batches, a
  // lower distinct count means a key queued twice. The names excluded are those of the earlier
  // runs.
  EXPECT_EQ(campo("SELECT CONCAT(COUNT(*), ':', COUNT(DISTINCT Item)) FROM texportageral t JOIN tcli c ON c.Controle = "
                  "t.Item WHERE t.Tabela = 'tcli' AND t.Acao = 'I' AND c.Nome NOT IN ('DOZE', 'TREZE NOVO', "
                  "'QUATORZE', 'QUINZE DE NOVO')"),
            std::to_string(n + 2) + ":" + std::to_string(n + 2));
}

}  // namespace
