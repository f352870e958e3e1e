// Customers and products of the Ciaf database, a MySQL database beside the company's own on
// the same server (here a second database of the private test server): the columns read
// with their kinds, each mapping and duplicate rule, and the two menu items with their
// confirmation, count, failure and list refresh.
#include <gtest/gtest.h>

#include "access/Logado.h"
#include "app/ListaTabelas.h"
#include "platform/db/schema.h"
#include "platform/testing/template.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "registry/import/ImportaClientes.h"
#include "registry/import/ImportaProdutos.h"
#include "registry/import/LeitorMysql.h"

namespace {

const rtl::Date kHoje{2026, 12, 17};

class Ciaf : public ::testing::Test {
 protected:
  static testing_support::Template modelo() {
    app::RegistraTabelas();
    return {"importacao", schema::tables(), {}};
  }
  void SetUp() override {
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    ciaf_.conn().execute(
        "CREATE TABLE CLIENTES (NOME varchar(60), RAZAO varchar(60), ENDERECO varchar(60), COMPLEMENT varchar(30), "
        "BAIRRO varchar(30), CIDADE varchar(30), UF char(2), CEP varchar(10), FONE_RES varchar(20), FONE2 "
        "varchar(20), CPF varchar(20), RGPFISICA varchar(20), FONE_TRAB varchar(20), NASCIMENTO date, CADASTRO date, "
        "EMAIL varchar(60))");
    ciaf_.conn().execute(
        "CREATE TABLE produtos (CODIGOB varchar(20), DESCRICAO varchar(120), UNIDADE varchar(10), VL_CUSTO "
        "varchar(15), P_LUCRO varchar(15), VL_VENDA varchar(15), ESTOQUE varchar(15))");
  }
  void TearDown() override { PapelLogado = 0; }
  db::Connection& c() { return db_.conn(); }
  std::string campo(const std::string& sql) {
    const auto r = c().query(sql);
    return r.empty() || r[0].at(0).isNull() ? "<NULL>" : r[0].at(0).asString();
  }
  // The Ciaf customers of the mapping, in an order their names do not have.
  void clientes() {
    ciaf_.conn().execute(
        "INSERT INTO CLIENTES VALUES "
        "('Maria da Silva', 'X', 'R', '', '', '', '', '', '', '', '', '', '', NULL, NULL, ''), "
        "('  maria da silva ', 'RAZAO', ' RUA XV ', ' 1234567 ', ' CENTRO ', ' CURITIBA ', 'PR', '80010-100', "
        "'(41) 3333-4444', '(41) 9 8888-7777', ' 111.444.777-35 ', ' 12.345.678-9 ', '41 3030-4040', '1980-01-01', "
        "'2019-03-15', ' Maria@Exemplo.COM '), "
        "('JOSE ZEROS', '', '', '', '', '', '', '', '4133334444', '', '000.000.000-00', '', '123', NULL, "
        "'1899-12-30', 'invalido'), "
        "('ANA INVALIDA', '', '', '', '', '', '', '', '', '', '123.456.789-00', '', '', NULL, '0000-00-00', ''), "
        "('EMPRESA NOVA', '', '', '', '', '', '', '', '', '', '11.222.333/0001-81', '', '', NULL, NULL, ''), "
        "('pedro antigo', '', '', '', '', '', '', '', '', '', '', '', '', NULL, NULL, ''), "
        "('   ', '', '', '', '', '', '', '', '', '', '', '', '', NULL, NULL, '')");
    c().execute("INSERT INTO tcli (Nome, CpfCnpj) VALUES ('JÁ CADASTRADA', '11222333000181'), ('PEDRO ANTIGO', NULL)");
  }
  testing_support::TemplateDatabase db_{modelo()};
  testing_support::TestDatabase ciaf_;
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
};

TEST_F(Ciaf, TheTableIsReadWithItsColumnsKindsInTheOrderAskedAndAMissingColumnIsNamed) {
  clientes();
  const auto t = importacao::LeClientesCiaf(ciaf_.conn());
  ASSERT_EQ(t.registros.size(), 7u);
  EXPECT_EQ(t.texto(t.registros[0], "NOME"), "   ");  // ordered by NOME
  EXPECT_EQ(t.texto(t.registros[1], "NOME"), "  maria da silva ");
  EXPECT_EQ(t.data(t.registros[1], "CADASTRO"), (rtl::Date{2019, 3, 15}));
  EXPECT_EQ(t.texto(t.registros[1], "COMPLEMENT"), " 1234567 ");
  // A zero date and NULL are both no date.
  for (const auto& r : t.registros)
    if (t.texto(r, "NOME") == "ANA INVALIDA" || t.texto(r, "NOME") == "EMPRESA NOVA") {
      EXPECT_EQ(t.texto(r, "CADASTRO"), "");
    }
  try {
    importacao::LeMysql(ciaf_.conn(), "produtos", {"DESCRICAO", "PRECO"}, "DESCRICAO");
    ADD_FAILURE() << "read";
  } catch (const db::Error& e) {
    EXPECT_NE(std::string(e.what()).find("PRECO"), std::string::npos) << e.what();
  }
  EXPECT_THROW(importacao::LeMysql(ciaf_.conn(), "estoque", {"DESCRICAO"}, "DESCRICAO"), db::Error);
}

TEST_F(Ciaf, CustomersAreSkippedByNameOrDocumentAndOnlyValidDocumentsAreWritten) {
  clientes();
  const auto t = importacao::LeClientesCiaf(ciaf_.conn());
  const auto r = importacao::ImportaClientesCiaf(c(), t, kHoje);
  EXPECT_EQ(r.importados, 3);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Nome, CpfCnpj, Pessoa, RgInscEst, DataCadastro, DataNascimento, Cep, Endereco, "
                  "Numero, Bairro, Cidade, Estado, Email, Telefone, IFNULL(Celular, '-'), Celular2, Obs) FROM tcli "
                  "WHERE CpfCnpj = '11144477735'"),
            "MARIA DA SILVA|11144477735|F|123456789|2019-03-15|1980-01-01|80010100|RUA XV|12345|CENTRO|CURITIBA|PR|"
            "maria@exemplo.com|4133334444|-|41988887777|FONE_TRAB: 4130304040");
  // All zeros, wrong check digits: no document, and the customer still comes; no date, a
  // zero one or 30/12/1899 is today; an e-mail the validator refuses and a short work
  // phone are none.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS(':', Nome, IFNULL(CpfCnpj, '-'), IFNULL(Pessoa, '-'), DataCadastro, "
                  "IFNULL(Email, '-'), IFNULL(Obs, '-')) ORDER BY Nome) FROM tcli WHERE Controle > 2"),
            "ANA INVALIDA:-:-:2026-12-17:-:-,JOSE ZEROS:-:-:2026-12-17:-:-,MARIA DA SILVA:11144477735:F:2019-03-15:"
            "maria@exemplo.com:FONE_TRAB: 4130304040");
  // The second Maria (the same name), the company of a known document and the known name
  // in other letters are left out.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcli"), "5");
  EXPECT_EQ(r.tarefas, std::vector<std::string>{"TExportaGeralCliente"});
  EXPECT_EQ(campo("SELECT COUNT(*) FROM texportageral WHERE Tabela = 'tcli' AND Acao = 'I'"), "3");
  EXPECT_EQ(importacao::ImportaClientesCiaf(c(), t, kHoje).importados, 0);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcli"), "5");
}

TEST_F(Ciaf, ProductsAreSkippedByNameInUpperCaseAndTheirNumbersReadFromText) {
  c().execute("INSERT INTO tproduto (Produto, Venda) VALUES ('CORREIA', 10)");
  ciaf_.conn().execute(
      "INSERT INTO produtos VALUES ('F-10', '  Filtro de Óleo ', 'pc', '1.234,50', '50', '1851,75', '3,5'), "
      "('', 'FILTRO DE ÓLEO', 'UN', '1', '1', '1', '1'), ('', 'Vela', 'UNIDADES', '', '', '9.90', ''), "
      "('X', 'correia', 'UN', '1', '1', '1', '1'), ('Y', '   ', 'UN', '1', '1', '1', '1')");
  const auto r = importacao::ImportaProdutosCiaf(c(), importacao::LeProdutosCiaf(ciaf_.conn()));
  EXPECT_EQ(r.importados, 2);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Produto, CodigoFornecedor, Unidade, Custo, Lucro, Venda, Qtd, TipoItemSped, ST) "
                  "FROM tproduto WHERE CodigoFornecedor = 'F-10'"),
            "Filtro de Óleo|F-10|PC|1234.50|50.00|1851.75|3.5|00 - MERCADORIA PARA REVENDA|SIM");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(CodigoFornecedor, '-'), IFNULL(Unidade, '-'), IFNULL(Custo, '-'), Venda, "
                  "Qtd) FROM tproduto WHERE Produto = 'Vela'"),
            "-|-|-|9.90|0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tproduto"), "3");
  EXPECT_EQ(campo("SELECT Venda FROM tproduto WHERE Produto = 'CORREIA'"), "10.00");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM texportageral WHERE Tabela = 'tproduto'"), "2");
}

TEST_F(Ciaf, TheMenuItemsConfirmCountAndRefreshAndAFailureLeavesNothing) {
  clientes();
  int atualizou = 0;
  const auto atualiza = [&] { ++atualizou; };
  // No writes nothing and says nothing more.
  importacao::SistemaCiaf1Click(c(), atualiza, ciaf_.name());
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_EQ(s_.boxes()[0].box.text,
            "Atenção esta operação vai importar os seguintes dados: \r\r- Cadastro de clientes\r\rDeseja realmente "
            "continuar?");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcli"), "2");
  EXPECT_EQ(atualizou, 0);

  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  importacao::SistemaCiaf1Click(c(), atualiza, ciaf_.name());
  EXPECT_EQ(s_.lastText(), "3 clientes importados com sucesso.");
  EXPECT_EQ(s_.boxes().back().box.caption, "Informação do Sistema");
  EXPECT_EQ(atualizou, 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcli"), "5");

  // A price that is no number stops the products' run: the failure box, nothing of the
  // run kept, the list searched again all the same.
  ciaf_.conn().execute("INSERT INTO produtos VALUES ('', 'AAA', 'UN', '1', '1', '1', '1'), ('', 'BBB', 'UN', '1', '1', 'abc', '1')");
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  importacao::SistemaCiaf1ProdutoClick(c(), atualiza, ciaf_.name());
  EXPECT_EQ(s_.lastText().rfind("Ação: Tentativa de inserir cadastro de produto.\n\nErro: 'abc'", 0), 0u) << s_.lastText();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tproduto"), "0");
  EXPECT_EQ(atualizou, 2);

  // Without the database the run fails the same way.
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  importacao::SistemaCiaf1Click(c(), atualiza, ciaf_.name() + "_falta");
  EXPECT_EQ(s_.lastText().rfind("Ação: Tentativa de inserir cadastro de cliente.", 0), 0u) << s_.lastText();
  EXPECT_EQ(atualizou, 3);
}

}  // namespace
