// Customers from the Paradox, Firebird and Access databases of other shop systems: each
// reader's values (code page, dates, exact numbers, NULL), each source's mapping and
// duplicate rule, and the run by code that tells, before it starts, how many existing
// customers it will update. The Paradox tables are written here by pxlib; the Firebird
// databases by isql on a private Firebird server started for these tests. Nothing on
// this machine writes Access files: the Access reader's refusal of a file that is not
// one is tested, and the Access sources' mappings through the table the reader yields.
#include <gtest/gtest.h>
// pxlib's header declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <fstream>

#include "app/ListaTabelas.h"
#include "platform/db/schema.h"
#include "platform/testing/template.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "registry/import/ImportaClientes.h"
#include "registry/import/ImportaProdutos.h"
#include "registry/import/LeitorAccess.h"
#include "registry/import/LeitorFirebird.h"
#include "registry/import/LeitorParadox.h"
#include "registry/import/Valores.h"
#include "platform/testing/caminhos.h"

namespace {

// A program's standard output; throws when it fails.
std::string corre(const std::vector<std::string>& args, const std::string& entrada = {}) {
  // `in` carries the child's standard input and `out` its standard output. Standard error is not
  // redirected, so a program's complaints go to the test's own output and not into the returned
  // text.
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
  const pid_t p = fork();
  if (p == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    // The child must drop its copy of the write end of its own input. While that copy stayed open,
    // a program reading until end of file would wait on itself forever.
    close(in[1]);
    close(out[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the list by the null pointer. The pointers lead into `args`, which
    // outlives the call.
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and buffered output that the
    // child inherited from the test process, and 127 becomes the exception thrown by the parent.
    _exit(127);
  }
  close(in[0]);
  // The read loop below ends when no process holds the write end of `out`, so the parent has to
  // give up its own copy first.
  close(out[1]);
  if (!entrada.empty() && write(in[1], entrada.data(), entrada.size()) < 0) throw std::runtime_error("write");
  // Closing the pipe is the end of file that tells the program its input is over; isql would
  // otherwise go on waiting for statements.
  close(in[1]);
  std::string saida;
  char b[4096];
  // Reads until the child closes its output. Waiting for its exit comes after this, because a
  // child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(out[0], b, sizeof b)) > 0;) saida.append(b, static_cast<std::size_t>(n));
  close(out[0]);
  int estado = 0;
  waitpid(p, &estado, 0);
  // A death by signal counts as a failure as well as a non-zero exit code. The output read so far
  // goes into the message, since it may be the one clue to what the program disliked.
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) throw std::runtime_error(args[0] + " failed: " + saida);
  return saida;
}

// The text in code page 1252 (the tests' texts are Portuguese letters only).
std::string latin1(const std::string& utf8) {
  // In UTF-8 the letters U+00C0 to U+00FF are the byte C3 followed by 80 to BF, and code page 1252
  // holds the same letters at C0 to FF, hence the 0x40. É is C3 89, and 0x89 + 0x40 = 0xC9. The
  // `++i` consumes the second byte; bytes of other sequences are copied as they are.
  std::string r;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto ch = static_cast<unsigned char>(utf8[i]);
    if (ch == 0xC3 && i + 1 < utf8.size()) r += static_cast<char>(static_cast<unsigned char>(utf8[++i]) + 0x40);
    else r += static_cast<char>(ch);
  }
  return r;
}

// A Paradox table as the other system writes it, by pxlib: code page 1252, Alpha, Long,
// Date and Currency fields; an empty value is the field's NULL.
struct CampoPx {
  const char* nome;
  char tipo;
  // Bytes the field takes in the record, not digits: 4 for Long and Date, 8 for Currency, the
  // column's width for Alpha.
  int tamanho;
};
// Builds every record by hand in one buffer, field after field in the order of `campos`. It
// returns void because ASSERT_GE needs that, and a failed assertion leaves only this helper: the
// calling test goes on.
void escreveParadox(const std::filesystem::path& arquivo, const std::vector<CampoPx>& campos,
                    const std::vector<std::vector<std::string>>& linhas) {
  pxdoc_t* px = PX_new();
  // The field array and the names come from the document's own allocator, and this function does
  // not free them itself.
  auto* f = static_cast<pxfield_t*>(px->malloc(px, campos.size() * sizeof(pxfield_t), "campos"));
  int tamanho = 0;
  for (std::size_t i = 0; i < campos.size(); ++i) {
    f[i].px_fname = PX_strdup(px, campos[i].nome);
    f[i].px_ftype = campos[i].tipo;
    f[i].px_flen = campos[i].tamanho;
    f[i].px_fdc = 0;
    // The sum of the widths is the record's length, which sizes the buffer for each row below.
    tamanho += campos[i].tamanho;
  }
  ASSERT_GE(PX_create_file(px, f, static_cast<int>(campos.size()), arquivo.c_str(), pxfFileTypNonIndexDB), 0);
  // Declares the code page that matches the bytes latin1() produces; the two have to change
  // together.
  PX_set_value(px, "codepage", 1252);
  for (const auto& l : linhas) {
    // The record starts as zero bytes, which is how Paradox stores NULL, so a field that is
    // skipped below needs no further work.
    std::string dados(static_cast<std::size_t>(tamanho), '\0');
    int pos = 0;
    for (std::size_t i = 0; i < campos.size(); ++i) {
      // A row may be shorter than the field list: {"13", "ANA", ""} against the 20 fields of
      // kTabCli leaves the 17 missing ones NULL.
      const std::string v = i < l.size() ? l[i] : "";
      char* d = dados.data() + pos;
      // A field type without a case here would stay NULL silently, so a test that uses a new type
      // must add one.
      if (!v.empty()) switch (campos[i].tipo) {
          case pxfAlpha: {
            std::string cp = latin1(v);
            PX_put_data_alpha(px, d, campos[i].tamanho, cp.data());
            break;
          }
          case pxfLong:
            PX_put_data_long(px, d, 4, std::stoi(v));
            break;
          case pxfDate:  // yyyymmdd
            // Paradox counts days from 0001-01-01 as day 1, while PX_GregorianToSdn gives the
            // serial day number, in which that date is 1721426. For 20190315 this is 2458558 -
            // 1721425 = 737133.
            PX_put_data_long(px, d, 4,
                             static_cast<int>(PX_GregorianToSdn(std::stoi(v.substr(0, 4)), std::stoi(v.substr(4, 2)),
                                                                std::stoi(v.substr(6, 2))) -
                                              1721425));
            break;
          case pxfCurrency:
            {
              double x = 0;
              // from_chars ignores the locale, so "1234.5" is read with a point on a machine set
              // to Portuguese too.
              std::from_chars(v.data(), v.data() + v.size(), x);
              PX_put_data_double(px, d, 8, x);
            }
            break;
        }
      // The position advances for an empty value too; otherwise all later fields would land at the
      // wrong offset.
      pos += campos[i].tamanho;
    }
    ASSERT_GE(PX_put_record(px, dados.data()), 0);
  }
  PX_close(px);
  PX_delete(px);
}

// The rows of the tests are matched to this list by position, so inserting or moving a field
// shifts their values: index 13 is Telefone and index 19 is Limite.
const std::vector<CampoPx> kTabCli = {
    {"Controle", pxfLong, 4},    {"Nome", pxfAlpha, 40},     {"Data", pxfDate, 4},        {"CGC", pxfAlpha, 18},
    {"Insc", pxfAlpha, 15},      {"Nascimento", pxfDate, 4}, {"Cep", pxfAlpha, 10},       {"Endereco", pxfAlpha, 40},
    {"Bairro", pxfAlpha, 20},    {"Cidade", pxfAlpha, 20},   {"Estado", pxfAlpha, 2},     {"eMail", pxfAlpha, 40},
    {"web", pxfAlpha, 40},       {"Telefone", pxfAlpha, 16}, {"Obs", pxfAlpha, 40},       {"Atividade", pxfAlpha, 20},
    {"Contato", pxfAlpha, 20},   {"Fax", pxfAlpha, 16},      {"Identidade", pxfAlpha, 15}, {"Limite", pxfCurrency, 8}};

// Each test gets a fresh fixture object, with its own database made from the template, its own
// temporary folder and a scripted user interface in place of a person.
class ImportacaoOutros : public ::testing::Test {
 protected:
  static testing_support::Template modelo() {
    // The tables are registered before schema::tables() is asked for them, since the template is
    // built from that list.
    app::RegistraTabelas();
    return {"importacao", schema::tables(), {}};
  }
  db::Connection& c() { return db_.conn(); }
  // Gives the first column of the first row. A query without rows yields "<NULL>" just like a NULL
  // value, so a missing row shows up as a readable mismatch.
  std::string campo(const std::string& sql) {
    const auto r = c().query(sql);
    return r.empty() || r[0].at(0).isNull() ? "<NULL>" : r[0].at(0).asString();
  }
  testing_support::TemplateDatabase db_{modelo()};
  testing_support::TempDir pasta_;
  ui::ScriptedService s_;
  // Takes `s_`, so it must be declared after it: members are built in order of declaration and
  // destroyed in reverse.
  ui::ScopedService in_{s_};
};

TEST_F(ImportacaoOutros, AParadoxTableIsReadInItsCodePageWithDatesNumbersAndNulls) {
  const auto a = pasta_ / "TabCli.db";
  escreveParadox(a, kTabCli,
                 {{"12", "JOSÉ DAS NEVES", "20190315", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                   "1234.5"},
                  {"13", "ANA", ""}});
  const auto t = importacao::LeParadox(a);
  ASSERT_EQ(t.registros.size(), 2u);
  EXPECT_EQ(t.texto(t.registros[0], "Nome"), "JOSÉ DAS NEVES");
  EXPECT_EQ(t.texto(t.registros[0], "Controle"), "12");
  EXPECT_EQ(t.data(t.registros[0], "Data"), (rtl::Date{2019, 3, 15}));
  EXPECT_EQ(t.texto(t.registros[0], "Limite"), "1234.5");
  // NULL arrives as an empty string, whether the row gave an empty value (Data) or ended before
  // the column (Limite).
  EXPECT_EQ(t.texto(t.registros[1], "Data"), "");
  EXPECT_EQ(t.texto(t.registros[1], "Limite"), "");
  const auto lixo = pasta_ / "lixo.db";
  // Plain text under a Paradox extension: the name alone must not get a file accepted.
  std::ofstream(lixo) << "nome;telefone\nANA;123\n";
  EXPECT_THROW(importacao::LeParadox(lixo), std::runtime_error);
}

TEST_F(ImportacaoOutros, SicCustomersKeepTheirCodesInTheOrderOfTheirNamesAndExistingCodesAreLeftAlone) {
  // Code 7 is taken before the run, so that the source's own customer 7 collides with it.
  c().execute("INSERT INTO tcli (Controle, Nome) VALUES (7, 'CLIENTE DESTE SISTEMA')");
  const auto a = pasta_ / "TabCli.db";
  escreveParadox(a, kTabCli,
                 {{"20", "ZULMIRA", "", "", "", "", "", "", "", "", "", "", "", "(11) 93333-4444"},
                  {"7", "OUTRA COM O CÓDIGO"},
                  {"12", "ANTÔNIO LIMA", "20190315", "123.456.789-09", "12.345", "19800101", "80010-100", "RUA XV",
                   "CENTRO", "CURITIBA", "PR", "antonio@exemplo.com", "www.lima.com.br", "(41) 3333-4444", "bom pagador",
                   "OFICINA", "MARIA", "4133335555", "1234567"}});
  auto t = importacao::LeParadox(a);
  // The importer goes through the rows in the order it is given, so the sorting is done here: the
  // file holds 20, 7, 12 and the run sees 12, 7, 20.
  t.ordenaPor("Nome");
  std::vector<std::string> vistos;
  const auto r = importacao::ImportaClientesSic(c(), t, [&](int, int, const std::string& n) { vistos.push_back(n); });
  // Progress is reported for the skipped customer too: three names are seen while two are
  // imported.
  EXPECT_EQ(vistos, (std::vector<std::string>{"ANTÔNIO LIMA", "OUTRA COM O CÓDIGO", "ZULMIRA"}));
  EXPECT_EQ(r.importados, 2);
  // CONCAT_WS leaves out NULL arguments together with their separator, so a column that was
  // wrongly left NULL shortens the text and fails the comparison. Documents, postcode and
  // telephone are stored as digits, "(41) 3333-4444" becoming 4133334444, while Obs keeps the
  // number as it was typed.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Nome, DataCadastro, CpfCnpj, RgInscEst, DataNascimento, Cep, Endereco, Bairro, "
                  "Cidade, Estado, Email, Site, Telefone, Pessoa, Obs) FROM tcli WHERE Controle = 12"),
            "ANTÔNIO LIMA|2019-03-15|12345678909|12345|1980-01-01|80010100|RUA XV|CENTRO|CURITIBA|PR|"
            "antonio@exemplo.com|www.lima.com.br|4133334444|F|Obs: bom pagador | Ativ:OFICINA | Tel: (41) 3333-4444 | "
            "Cont:MARIA | Fax: 4133335555 | Iden:1234567");
  // A mobile number is no landline (SIC fills only the landline); empty values are NULL.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(Telefone, 'NULL'), IFNULL(DataCadastro, 'NULL'), IFNULL(Pessoa, 'NULL')) "
                  "FROM tcli WHERE Controle = 20"),
            "NULL|NULL|NULL");
  EXPECT_EQ(campo("SELECT Nome FROM tcli WHERE Controle = 7"), "CLIENTE DESTE SISTEMA");
  // The first run has stored codes 12 and 20, and 7 was there before, so a second run over the
  // same table finds nothing new.
  EXPECT_EQ(importacao::ImportaClientesSic(c(), t).importados, 0);
}

// A private Firebird server for the suite, and the databases isql creates on it.
class ImportacaoFirebird : public ImportacaoOutros {
 protected:
  // Runs once before the suite's first test, so that one server serves all of them; each test
  // creates its database in its own folder.
  static void SetUpTestSuite() {
    pastaServidor_ = new testing_support::TempDir;
    std::istringstream saida(corre({testing_support::CaminhoFonte("registry/import/tests/servidor-firebird"), "start", (pastaServidor_->path() / "fb").string()}));
    // The script's output is read as the port and then the password, separated by white space; its
    // order is part of the contract with this line.
    saida >> porta_ >> senha_;
  }
  static void TearDownTestSuite() {
    // The server is stopped before the folder is deleted, because its directory lies inside. The
    // path must be the one given to "start".
    corre({testing_support::CaminhoFonte("registry/import/tests/servidor-firebird"), "stop", (pastaServidor_->path() / "fb").string()});
    delete pastaServidor_;
  }
  // Returns a separate object, so a test can change one setting, such as the password, without
  // touching the connection of others.
  importacao::ConexaoFirebird conexao(const std::filesystem::path& arquivo) const {
    importacao::ConexaoFirebird c;
    c.porta = porta_;
    c.arquivo = arquivo;
    c.usuario = "SYSDBA";
    c.senha = senha_;
    return c;
  }
  // A WIN1252 database made by isql from `sql`.
  std::filesystem::path banco(const std::string& sql) {
    // The name is fixed, so a test can call this once: a second CREATE DATABASE would meet the
    // existing file.
    const auto a = pasta_ / "dados.fdb";
    // With -b isql stops at the first error with a failing exit code, which corre() turns into an
    // exception. -ch UTF8 declares the encoding of the script, and the server converts the texts
    // to WIN1252 on storing. isql commits table definitions by itself, so the INSERTs can use
    // them; the rows need the final COMMIT.
    corre({"isql-fb", "-q", "-b", "-ch", "UTF8"}, "CREATE DATABASE 'localhost/" + std::to_string(porta_) + ":" + a.string() +
                                       "' USER 'SYSDBA' PASSWORD '" + senha_ +
                                       "' DEFAULT CHARACTER SET WIN1252;\n" + sql + "\nCOMMIT;\n");
    return a;
  }
  static inline testing_support::TempDir* pastaServidor_ = nullptr;
  static inline int porta_ = 0;
  static inline std::string senha_;
};

TEST_F(ImportacaoFirebird, AQueryIsReadWithExactNumbersDatesTextBlobsAndNulls) {
  const auto a = banco(
      "CREATE TABLE T (NOME VARCHAR(30), FIXO CHAR(6), D DATE, TS TIMESTAMP, V NUMERIC(12,2), N NUMERIC(15,3), "
      "I INTEGER, S SMALLINT, F DOUBLE PRECISION, B BLOB SUB_TYPE TEXT);\n"
      "INSERT INTO T VALUES ('JOSÉ', 'AB', '2020-01-02', '2021-03-04 10:11:12', 1234.5, -0.05, 7, -3, 1.25, "
      "'observação longa');\n"
      "INSERT INTO T (NOME) VALUES ('VAZIO');");
  const auto t = importacao::LeFirebird(conexao(a), "SELECT NOME, FIXO, D, TS, V, N, I, S, F, B FROM T ORDER BY NOME");
  ASSERT_EQ(t.registros.size(), 2u);
  const auto& r = t.registros[0];
  // CHAR(6) loses its padding, the timestamp its time, and the decimals keep the column's scale.
  // -0.05 in NUMERIC(15,3) is stored as the integer -50: its whole part is 0, which carries no
  // sign, so the minus has to be kept separately to give "-0.050".
  EXPECT_EQ(r, (std::vector<std::string>{"JOSÉ", "AB", "20200102", "20210304", "1234.50", "-0.050", "7", "-3", "1.25",
                                         "observação longa"}));
  EXPECT_EQ(t.registros[1], (std::vector<std::string>{"VAZIO", "", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(t.data(r, "D"), (rtl::Date{2020, 1, 2}));
  // A wrong password or query is refused with the server's words, never the password.
  auto errada = conexao(a);
  errada.senha = "senha-errada-123";
  try {
    importacao::LeFirebird(errada, "SELECT NOME FROM T");
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).find("senha-errada-123"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(a.string()), std::string::npos) << e.what();
  }
  EXPECT_THROW(importacao::LeFirebird(conexao(a), "SELECT FALTA FROM T"), std::runtime_error);
}

TEST_F(ImportacaoFirebird, EgonCustomersAreSkippedByNameOrDocumentAndKeepTheirInactiveFlag) {
  // The stored document is bare digits while the source writes 11.222.333/0001-81, so the
  // duplicate is found only if both are compared without punctuation.
  c().execute("INSERT INTO tcli (Nome, CpfCnpj) VALUES ('JÁ CADASTRADO', '11222333000181')");
  // Of the five rows two are imported. The second repeats the name of the first in capitals, the
  // third has the document of the stored customer, and the last has no name. The fourth shows that
  // an empty document is no duplicate of anything.
  const auto a = banco(
      "CREATE TABLE CLIENTES (DATAINCLUSAO TIMESTAMP, NOME VARCHAR(60), DOCUMENTO1 VARCHAR(20), DOCUMENTO2 "
      "VARCHAR(20), EMAIL VARCHAR(60), ENDERECO VARCHAR(60), NUMERO VARCHAR(5), BAIRRO VARCHAR(30), CIDADE "
      "VARCHAR(30), CEP VARCHAR(10), ESTADO CHAR(2), REFERENCIA VARCHAR(30), TELEFONE VARCHAR(20), CELULAR "
      "VARCHAR(20), FAX VARCHAR(20), INATIVO CHAR(1), SEXO CHAR(1), DATANASC DATE, OBSERVACOES BLOB SUB_TYPE TEXT);\n"
      "INSERT INTO CLIENTES VALUES ('2018-05-06 08:00:00', 'joão pé', '123.456.789-09', '12.345.678-9', "
      "'joao@exemplo.com', 'RUA A', '12', 'CENTRO', 'SÃO PAULO', '01001-000', 'SP', 'PERTO DA PRAÇA', "
      "'(11) 3333-4444', '(11) 98888-7777', '11 3222 1111', '1', 'M', '1970-02-03', 'cliente antigo');\n"
      "INSERT INTO CLIENTES (NOME, DOCUMENTO1) VALUES ('JOÃO PÉ', '');\n"
      "INSERT INTO CLIENTES (NOME, DOCUMENTO1) VALUES ('OUTRO NOME', '11.222.333/0001-81');\n"
      "INSERT INTO CLIENTES (NOME, DOCUMENTO1, INATIVO) VALUES ('SEM DOCUMENTO', '', '0');\n"
      "INSERT INTO CLIENTES (NOME) VALUES ('');");
  const auto t = importacao::LeFirebird(conexao(a), importacao::kSqlEgonCliente);
  const auto r = importacao::ImportaClientesEgon(c(), t);
  EXPECT_EQ(r.importados, 2);
  // INATIVO '1' turns into Ativo 'N', the fax fills Telefone2, and the eleven digits of the CPF
  // make the person type F.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DataCadastro, CpfCnpj, RgInscEst, Email, Endereco, Numero, Cep, Sexo, "
                  "DataNascimento, Telefone, Celular, Telefone2, Pessoa, Ativo, Obs) FROM tcli WHERE Nome = 'JOÃO PÉ'"),
            "2018-05-06|12345678909|123456789|joao@exemplo.com|RUA A|12|01001000|M|1970-02-03|1133334444|11988887777|"
            "1132221111|F|N|Obs: cliente antigo | Ref:PERTO DA PRAÇA | Tel: (11) 3333-4444 | Fax:11 3222 1111 | Cel: "
            "(11) 98888-7777");
  // INATIVO '0' writes no flag at all: Ativo stays NULL, as does the empty document.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(Ativo, 'NULL'), IFNULL(CpfCnpj, 'NULL')) FROM tcli WHERE Nome = "
                  "'SEM DOCUMENTO'"),
            "NULL|NULL");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcli"), "3");
  EXPECT_EQ(importacao::ImportaClientesEgon(c(), t).importados, 0);
}

TEST_F(ImportacaoFirebird, SuperOficinaCustomersComeInTheOrderOfTheirNamesAndAFailureLeavesNothing) {
  const auto a = banco(
      "CREATE TABLE CLIENTE (DATCAD DATE, CPF VARCHAR(20), INSCRICAO VARCHAR(20), RAZAO VARCHAR(60), FANTASIA "
      "VARCHAR(60), FUNDACAO DATE, CEP VARCHAR(10), LOGRADOURO VARCHAR(60), BAIRRO VARCHAR(30), CIDADE VARCHAR(30), "
      "ESTADO CHAR(2), EMAIL VARCHAR(60), TEL1 VARCHAR(20), TEL2 VARCHAR(20), TEL3 VARCHAR(20), OBSERVACAO "
      "VARCHAR(100));\n"
      "INSERT INTO CLIENTE VALUES ('2019-01-01', '11.222.333/0001-81', '123', 'Zeta Peças Ltda', 'Zeta', "
      "'2001-02-03', '80000-000', 'AV B', 'BATEL', 'CURITIBA', 'PR', 'Contato@Zeta.COM', '4133334444', "
      "'41 3333 5555', '41999990000', 'boa');\n"
      "INSERT INTO CLIENTE (RAZAO) VALUES ('alfa');");
  const auto t = importacao::LeFirebird(conexao(a), importacao::kSqlSuperOficinaCliente);
  std::vector<std::string> vistos;
  const auto r = importacao::ImportaClientesSuperOficina(c(), t, [&](int, int, const std::string& n) { vistos.push_back(n); });
  // "Zeta" precedes "alfa" because byte by byte 'Z' (0x5A) is below 'a' (0x61); an order blind to
  // case would reverse them. Progress shows the source's spelling, while the table gets the name
  // in capitals.
  EXPECT_EQ(vistos, (std::vector<std::string>{"Zeta Peças Ltda", "alfa"}));
  EXPECT_EQ(r.importados, 2);
  // The name is put in capitals and the e-mail in small letters, but the trade name stays as
  // typed. Fourteen digits make the person type J. The mobile number in TEL3 is kept in Obs alone,
  // so Celular is NULL.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Nome, NomeFantasia, CpfCnpj, Pessoa, Email, Telefone, Telefone2, "
                  "IFNULL(Celular, 'NULL'), DataNascimento, Obs) FROM tcli WHERE CpfCnpj = '11222333000181'"),
            "ZETA PEÇAS LTDA|Zeta|11222333000181|J|contato@zeta.com|4133334444|4133335555|NULL|2001-02-03|"
            "Obs: boa | Tel1: 4133334444 | TEL2:41 3333 5555 | TEL3: 41999990000");
  // A row the table refuses (a name longer than the column) rolls back the whole run.
  c().execute("DELETE FROM tcli");
  importacao::Tabela longa = t;
  // Index 3 is the name's position in the query's column list, so it follows any change to that
  // list. The long name is put in the second row on purpose: the first is valid, and the count of
  // 0 below proves that it was undone.
  longa.registros[1][3] = std::string(200, 'X');
  EXPECT_THROW(importacao::ImportaClientesSuperOficina(c(), longa), db::Error);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcli"), "0");
}

TEST_F(ImportacaoOutros, TheAccessReaderRefusesAFileThatIsNoAccessDatabase) {
  const auto lixo = pasta_ / "Dados.mdb";
  std::ofstream(lixo) << std::string(4096, 'x');
  try {
    importacao::LeAccess(lixo, "Clientes");
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& e) {
    // The message must name the file, so that the user knows which one was refused.
    EXPECT_NE(std::string(e.what()).find("Dados.mdb"), std::string::npos) << e.what();
  }
  EXPECT_THROW(importacao::LeAccess(pasta_ / "falta.mdb", "Clientes"), std::runtime_error);
}

// The HL Systems table as the Access reader yields it.
importacao::Tabela hlSystems(const std::vector<std::vector<std::string>>& linhas) {
  importacao::Tabela t;
  for (const char* n : {"Codigo_Cli", "RazSoc_Cli", "NomFan_Cli", "Cnpj___Cli", "InsEst_Cli", "EndEmp_Cli", "NumEmp_Cli",
                        "ComEmp_Cli", "BaiEmp_Cli", "CidEmp_Cli", "Uf_Emp_Cli", "CepEmp_Cli", "Dt_Cad_Cli", "Email__Cli",
                        "Fone1__Cli", "Fone2__Cli", "Fone3__Cli", "Fax____Cli"})
    t.campos.push_back({n});
  // Copies each row in order to pad it to the 18 fields, so the tests can stop at the last value
  // they care about.
  for (auto l : linhas) {
    l.resize(t.campos.size());
    t.registros.push_back(l);
  }
  return t;
}

TEST_F(ImportacaoOutros, HLSystemsCustomersOverwriteTheMappedColumnsOfTheirCodeAndKeepTheOthers) {
  // The document, person type, second mobile and e-mail stored here are the values that must
  // survive the overwriting run.
  c().execute("INSERT INTO tcli (Controle, Nome, CpfCnpj, Pessoa, Celular2, Email) VALUES (5, 'NOME ANTIGO', "
              "'11144477735', 'F', '41977776666', 'antigo@exemplo.com')");
  // 123.456.789-00 is no valid CPF: the check digits for 123456789 are 09.
  const auto t = hlSystems({{"5", "NOME NOVO", "FANTASIA", "123.456.789-00", "ISENTO", "RUA C", "100", "SALA 2", "AHU",
                             "CURITIBA", "PR", "80540-000", "20200101", "email invalido", "3333-4444", "x", "y", "z"},
                            {"6", "MÓVEL", "", "11.222.333/0001-81", "", "", "", "", "", "", "", "", "", "m@m.com",
                             "98888-7777"},
                            {"7", "DEZ", "", "", "", "", "", "", "", "", "", "", "", "", "(11) 3333-4444"}});
  // The last argument is a telephone number whose area code completes numbers that have none: with
  // 41, "3333-4444" becomes 4133334444 and "98888-7777" becomes 41988887777, stored as a mobile.
  // "(11) 3333-4444" keeps its own 11.
  const auto r = importacao::ImportaClientesHLSystems(c(), t, "4130304040");
  EXPECT_EQ(r.importados, 3);
  // An invalid CPF writes neither document nor person type: the stored ones stay, as do
  // the columns the source does not fill and an e-mail it does not accept.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Nome, NomeFantasia, CpfCnpj, Pessoa, RgInscEst, Endereco, Numero, Complemento, "
                  "Bairro, Cep, DataCadastro, Email, Telefone, Celular2, Obs) FROM tcli WHERE Controle = 5"),
            "NOME NOVO|FANTASIA|11144477735|F|ISENTO|RUA C|100|SALA 2|AHU|80540000|2020-01-01|antigo@exemplo.com|"
            "4133334444|41977776666|Fone 1: 3333-4444 Fone 2: x Fone 3: y Fax: z");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', CpfCnpj, Pessoa, Email, Celular, IFNULL(Telefone, 'NULL')) FROM tcli WHERE "
                  "Controle = 6"),
            "11222333000181|J|m@m.com|41988887777|NULL");
  EXPECT_EQ(campo("SELECT Telefone FROM tcli WHERE Controle = 7"), "1133334444");
  // A code that is not a whole number rolls the whole run back.
  EXPECT_THROW(importacao::ImportaClientesHLSystems(c(), hlSystems({{"8", "OITO"}, {"A9", "NOVE"}}), "4130304040"),
               db::Error);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcli WHERE Controle = 8"), "0");
}

TEST_F(ImportacaoOutros, ARunByCodeSaysHowManyCustomersItWillUpdateAndNoLeavesThemAsTheyWere) {
  // The source brings 5, 6 and 7: two of them update, 7 is new, and 9 is there to show that a
  // customer absent from the source is not touched.
  c().execute("INSERT INTO tcli (Controle, Nome) VALUES (5, 'CINCO'), (6, 'SEIS'), (9, 'NOVE')");
  importacao::Tabela t;
  for (const char* n : {"cliCod", "cliNome", "cliBairro", "cliCPF", "cliTel"}) t.campos.push_back({n});
  // Rows shorter than the field list are meant: their missing values are expected to count as
  // empty.
  t.registros = {{"5", "CINCO NOVO", "CENTRO", "", "3333"}, {"6", "SEIS NOVO"}, {"7", "SETE", "", "111.444.777-35"}};
  int atualizou = 0;
  // One run as the screen would start it: a function that yields the table, the name of its code
  // field, the importer, and a callback counted in `atualizou` to show whether the run went
  // through.
  const auto roda = [&] {
    importacao::ImportaClientesPorCodigo(
        c(), [&] { return t; }, "cliCod",
        [&](const importacao::Tabela& x, const importacao::Progresso& p) {
          return importacao::ImportaClientesProgercom(c(), x, p);
        },
        [&] { ++atualizou; });
  };
  // The answer has to be queued before the run, because the question is asked and answered inside
  // it.
  s_.queueAnswer(ui::Answer::No);
  roda();
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_NE(s_.boxes()[0].box.text.find("- Cadastro de clientes\r\r2 cadastros já existentes serão atualizados com os "
                                        "dados do outro sistema.\r\rDeseja realmente continuar?"),
            std::string::npos)
      << s_.boxes()[0].box.text;
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Nome ORDER BY Controle) FROM tcli"), "CINCO,SEIS,NOVE");
  EXPECT_EQ(atualizou, 0);
  // Counted once each, in a source longer than one query's list.
  std::vector<std::int64_t> codigos = {9, 5};
  // With 9 and 5 in front and 5 again at the end the list has 1293 codes. If it is split over
  // several queries, the two 5s fall far apart, and adding up the partial counts would give 3
  // instead of 2.
  for (std::int64_t i = 10; i < 1300; ++i) codigos.push_back(i);
  codigos.push_back(5);
  EXPECT_EQ(importacao::ContaExistentes(c(), "tcli", codigos), 2);

  // Drops the question recorded in the first run, so that what is read afterwards belongs to the
  // second.
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  roda();
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS(':', Nome, IFNULL(Bairro, '-'), IFNULL(CpfCnpj, '-')) ORDER BY "
                  "Controle) FROM tcli"),
            "CINCO NOVO:CENTRO:-,SEIS NOVO:-:-,SETE:-:11144477735,NOVE:-:-");
  // This importer writes its labels even when there is nothing to put after them, which explains
  // the double spaces.
  EXPECT_EQ(campo("SELECT Obs FROM tcli WHERE Controle = 5"), "Tel: 3333 Fax:  Contato:  Representante:  Obs: ");
  EXPECT_EQ(atualizou, 1);
  // The total covers both kinds: customers 5 and 6 updated and 7 inserted.
  EXPECT_EQ(s_.lastText(), "3 Clientes importados e ou atualizados com sucesso.");
}

TEST_F(ImportacaoOutros, HSZeradodedavProductsGetTheirBarcodeFromTheCodeAndKeepAProfitAboveZero) {
  // Profit and price are stored beforehand to show what an update of an existing product leaves
  // alone.
  c().execute("INSERT INTO tproduto (Controle, Produto, Lucro, Venda) VALUES (7891, 'ANTIGO', 35, 99.90)");
  const auto a = pasta_ / "PRODUTOS.db";
  escreveParadox(a,
                 {{"CODIGO", pxfLong, 4}, {"DESCRICAO", pxfAlpha, 40}, {"REFERENCIA", pxfAlpha, 15},
                  {"PRECOEMB", pxfCurrency, 8}, {"CFOP", pxfAlpha, 4}, {"NCM", pxfAlpha, 8}, {"CODSUBSUB", pxfLong, 4},
                  {"CODMARCA", pxfLong, 4}},
                 {{"123", "CORREIA DENTADA", "CD-1", "45.9", "5405", "40103900", "3", "4"},
                  {"7891", "FILTRO NOVO", "", "10", "5102"}});
  // The date is handed in, so the expected DataUltimaCompra does not depend on the day the test
  // runs.
  const rtl::Date hoje{2026, 12, 17};
  const auto r = importacao::ImportaProdutosHSZeradodedav(c(), importacao::LeParadox(a), hoje);
  EXPECT_EQ(r.importados, 2);
  // The barcode is the code padded to twelve digits plus the EAN-13 check digit. For 000000000123
  // the weighted sum is 1×3 + 2×1 + 3×3 = 14, and 6 completes it to 20. CFOP 5405 sets ST to SIM
  // and is not stored itself, while 5102 below gives NAO and is kept. The profit of 20.00 is what
  // a new product gets here.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Produto, CodigoBarras, CodigoFornecedor, Unidade, Custo, Lucro, ST, "
                  "IFNULL(CFOP, 'NULL'), NCM, Grupo, Marca, DataUltimaCompra) FROM tproduto WHERE Controle = 123"),
            "CORREIA DENTADA|0000000001236|CD-1|UN|45.90|20.00|SIM|NULL|40103900|3|4|2026-12-17");
  // The stored profit above zero stays, the price the source does not give too.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Produto, Lucro, Venda, ST, CFOP) FROM tproduto WHERE Controle = 7891"),
            "FILTRO NOVO|35.00|99.90|NAO|5102");

  importacao::Tabela marcas;
  marcas.campos = {{"CODIGO"}, {"NOME"}};
  marcas.registros = {{"4", "BOSCH"}};
  // The last argument chooses between groups and brands; false writes to tmarca.
  EXPECT_EQ(importacao::ImportaGruposOuMarcasPorCodigo(c(), marcas, false).importados, 1);
  EXPECT_EQ(campo("SELECT Marca FROM tmarca WHERE Controle = 4"), "BOSCH");
}

TEST_F(ImportacaoOutros, ProrsoftPricesAreReadAsBrazilianTextAndGroupsAreFoundByNameWithoutAccents) {
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (3, 'ELETRICA')");
  importacao::Tabela t;
  t.campos = {{"CODIGO"}, {"MODELO"}, {"UNIDADE"}, {"OBS3"}};
  // The price stands in UNIDADE and the group's name in OBS3. The spaces around 123 must not make
  // the code invalid.
  t.registros = {{" 123 ", "LAMPADA", "1.234,50", "ELÉTRICA"}, {"20", "RELE", "10", "NOVO GRUPO"}};
  const auto r = importacao::ImportaProdutosProrsoft(c(), t, rtl::Date{2026, 12, 17});
  EXPECT_EQ(r.importados, 2);
  // The cost is half of the price, 1234.50 / 2 = 617.25, which agrees with a profit of 100%.
  // ELÉTRICA finds the stored ELETRICA, so group 3 is used and no second one is created.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Produto, CodigoBarras, Venda, Custo, Lucro, Grupo, TipoItemSped, ST) FROM "
                  "tproduto WHERE Controle = 123"),
            "LAMPADA|0000000001236|1234.50|617.25|100.00|3|00 - MERCADORIA PARA REVENDA|SIM");
  // NOVO GRUPO matched nothing and was created with the next code, 4.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Venda, Custo, Grupo) FROM tproduto WHERE Controle = 20"), "10.00|5.00|4");
  EXPECT_EQ(campo("SELECT Grupo FROM tgrupo WHERE Controle = 4"), "NOVO GRUPO");
  // A code that is not a whole number ends the run with nothing of it written.
  c().execute("DELETE FROM tproduto");
  t.registros.push_back({"12A", "CABO", "1,00", ""});
  EXPECT_THROW(importacao::ImportaProdutosProrsoft(c(), t, rtl::Date{2026, 12, 17}), db::Error);
  // Products 123 and 20 come before the bad row and are valid, so zero rows means that they were
  // undone as well.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tproduto"), "0");
}

TEST_F(ImportacaoFirebird, SuperOficinaProductsTakeTheirCategoryTaxesAndTheirGroupsTheSourceCodes) {
  // The source has the same product in small letters; it is skipped, which leaves three of the
  // four rows.
  c().execute("INSERT INTO tproduto (Produto) VALUES ('FILTRO DE AR')");
  const auto a = banco(
      "CREATE TABLE TABESTOQUE (CATEGORIA VARCHAR(20), CODFAB VARCHAR(20), CODIGOBARRA VARCHAR(14), DESCRICAO "
      "VARCHAR(60), ESTOATU VARCHAR(12), ESTOMIM VARCHAR(12), ESTOQUEMAXIMO VARCHAR(12), GRUPOESTOQUE INTEGER, "
      "PRECUST VARCHAR(12), ULTCOMPRA DATE, UNIDADE VARCHAR(5), VALR01 VARCHAR(12), MARGEMLUCRO VARCHAR(12), NCM "
      "VARCHAR(10), ORIGEM VARCHAR(1), CEST VARCHAR(7));\n"
      "CREATE TABLE GRUPOESTOQUE (CODIGO INTEGER, DESCRICAO VARCHAR(40));\n"
      "INSERT INTO TABESTOQUE VALUES ('Produtos', 'F-1', '7891234567895', 'Pastilha', '3,5', '1', '10', 8, "
      "'1.234,56', '2025-01-10', 'pc', '2.000,00', '62', '87083090', '0', '0100100');\n"
      "INSERT INTO TABESTOQUE (CATEGORIA, DESCRICAO, UNIDADE) VALUES ('Serviços', 'Troca de óleo', 'HORAS');\n"
      "INSERT INTO TABESTOQUE (CATEGORIA, DESCRICAO) VALUES ('Outros', 'Brinde');\n"
      "INSERT INTO TABESTOQUE (DESCRICAO) VALUES ('filtro de ar');\n"
      "INSERT INTO GRUPOESTOQUE VALUES (8, 'Freios');\n"
      "INSERT INTO GRUPOESTOQUE VALUES (9, '');");
  const auto r = importacao::ImportaProdutosSuperOficina(c(), importacao::LeFirebird(conexao(a), importacao::kSqlSuperOficinaProduto));
  EXPECT_EQ(r.importados, 3);
  // The texts are read as Brazilian numbers, "1.234,56" as 1234.56. The price is the source's own
  // and is not worked out from the margin: 1234.56 × 1.62 would give 1999.99.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', CodigoBarras, CodigoFornecedor, Unidade, Grupo, Custo, Lucro, Venda, Qtd, "
                  "EstMinimo, EstMaximo, TipoItemSped, ST, NCM, Origem, CEST, DataUltimaCompra) FROM tproduto WHERE "
                  "Produto = 'Pastilha'"),
            "7891234567895|F-1|PC|8|1234.56|62.00|2000.00|3.5|1|10|00 - MERCADORIA PARA REVENDA|SIM|87083090|0|"
            "0100100|2025-01-10");
  // A service gets its item type, NCM, both CFOPs and CST from its category, as the source row has
  // none of them. The unit HORAS is not stored.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(Unidade, 'NULL'), Qtd, TipoItemSped, ST, NCM, CFOP, CFOP1, CST) FROM "
                  "tproduto WHERE Produto = 'Troca de óleo'"),
            "NULL|0|09 - SERVIÇOS|NAO|120013100|5933|6933|900");
  // A category that is neither products nor services gets no tax data: the columns stay NULL
  // instead of taking a guess.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(TipoItemSped, 'NULL'), IFNULL(ST, 'NULL'), IFNULL(NCM, 'NULL')) FROM "
                  "tproduto WHERE Produto = 'Brinde'"),
            "NULL|NULL|NULL");
  // Group 8 keeps its source code, so the product stored above with Grupo 8 now finds its name.
  // Group 9 has an empty name and is left out.
  const auto g = importacao::ImportaGruposSuperOficina(c(), importacao::LeFirebird(conexao(a), importacao::kSqlSuperOficinaGrupo));
  EXPECT_EQ(g.importados, 1);
  EXPECT_EQ(campo("SELECT Grupo FROM tgrupo WHERE Controle = 8"), "Freios");
}

}  // namespace
