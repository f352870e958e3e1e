// What other workstations do meanwhile, on the program's whole declared schema: two saves
// of the same duplicate at once, a delete of a record that a document refers to, and the
// alteration of a record another workstation deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>

#include "screens/ExclusaoRegistro.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "registry/customers/Cliente.h"
#include "registry/products/Produto.h"
#include "registry/staff/Pessoa.h"
#include "registry/stock/MedidaModelo.h"
#include "registry/stock/RegraCompra.h"
#include "registry/suppliers/CadastrosFornecedor.h"
#include "registry/suppliers/VeiculoTransp.h"
#include "registry/tests/VendaRegistro.h"

namespace {

const rtl::Date kHoje{2026, 12, 15};

class Estacoes : public BaseVendas {
 protected:
  Estacoes() : BaseVendas("Cadastro") {}
  // valor is bound as text even for a numeric column such as Controle, where the database converts
  // it for the comparison.
  std::int64_t conta(const std::string& tabela, const std::string& coluna, const std::string& valor) {
    return c().query("SELECT COUNT(*) AS n FROM " + tabela + " WHERE " + coluna + " = :pV", {{"pV", valor}})[0]["n"]
        .asInt();
  }
};

produtos::Produto produto(const std::string& nome, const std::string& barras = "") {
  produtos::Produto p;
  p.produto = nome;
  p.codigoBarras = barras;
  return p;
}

equipe::Pessoa pessoa(const std::string& nome, const std::string& documento) {
  equipe::Pessoa p;
  p.nome = nome;
  p.cpfCnpj = documento;
  return p;
}

// Saves a new person (true, with 0 as the number) and reduces the outcome to saved or not; the
// reason for a refusal is dropped.
bool salvaPessoa(db::Connection& c, const equipe::Cadastro& k, const equipe::Pessoa& p) {
  std::optional<equipe::Recusa> recusa;
  return equipe::SalvaPessoa(c, k, p, true, 0, {}, recusa).has_value();
}

// Each case runs the same save from six threads, each with its own connection. One must win and
// the other five must be told no, which is why both the rows and the reported successes are
// counted.
TEST_F(Estacoes, TwoWorkstationsSavingTheSameDuplicateAtOnceWriteOneRow) {
  struct Caso {
    const char* tabela;
    const char* coluna;
    const char* valor;  // as stored
    std::function<bool(db::Connection&, int)> salva;  // the save of workstation `i`
  };
  const Caso casos[] = {
      {"tproduto", "Produto", "CORREIA",
       [](db::Connection& c, int) { return produtos::GravaProduto(c, produto("CORREIA"), 0, kHoje).has_value(); }},
      {"tproduto", "CodigoBarras", "7891234567895",
       [](db::Connection& c, int i) {
         // The names differ by workstation (VELA 0 to VELA 5), so the barcode is the one value
         // that can collide and the unique name cannot hide a failure of the barcode rule.
         return produtos::GravaProduto(c, produto("VELA " + std::to_string(i), "7891234567895"), 0, kHoje)
             .has_value();
       }},
      {"tvend", "CpfCnpj", "52998224725",
       [](db::Connection& c, int i) {
         // The document is given with punctuation and looked up as digits: 529.982.247-25 must be
         // stored as 52998224725 for the count below to find it.
         return salvaPessoa(c, equipe::CadastroVendedor(), pessoa("VENDEDORA " + std::to_string(i), "529.982.247-25"));
       }},
      {"tmec", "CpfCnpj", "52998224725",
       [](db::Connection& c, int i) {
         return salvaPessoa(c, equipe::CadastroMecanico(), pessoa("MECANICO " + std::to_string(i), "529.982.247-25"));
       }},
      {"tforn", "CpfCnpj", "11222333000181",
       [](db::Connection& c, int i) {
         return salvaPessoa(c, fornecedores::CadastroFornecedor(),
                            pessoa("FORNECEDOR " + std::to_string(i), "11.222.333/0001-81"));
       }},
      {"tcli", "CpfCnpj", "52998224725",
       [](db::Connection& c, int i) {
         clientes::Cliente k;
         k.nome = "CLIENTE " + std::to_string(i);
         k.cpfCnpj = "529.982.247-25";
         return clientes::GravaCliente(c, k, 0, {}, kHoje).has_value();
       }},
  };
  constexpr int kEstacoes = 6;
  for (const auto& k : casos) {
    // A latch cannot be reset, so each case makes its own. Its count must equal the number of
    // threads, or they would wait forever.
    std::latch largada(kEstacoes);
    std::atomic<int> gravados{0};
    std::vector<std::thread> estacoes;
    // i is captured by value because the loop changes it while the threads run. The rest is shared
    // by reference and stays alive until the joins below.
    for (int i = 0; i < kEstacoes; ++i)
      estacoes.emplace_back([&, i] {
        db::Connection estacao;
        estacao.connect(db_.params());
        // Connecting comes before the wait, so the time it takes does not spread the saves out: no
        // thread goes on until the sixth has arrived.
        largada.arrive_and_wait();
        // An exception leaving a thread function ends the whole program, so a losing save has to
        // answer false here. The counter is atomic because the threads share it.
        if (k.salva(estacao, i)) ++gravados;
      });
    for (auto& t : estacoes) t.join();
    // Checks what the table holds, then what the saves claimed. A second save reporting success
    // without writing a row would pass the first check and fail the other.
    EXPECT_EQ(conta(k.tabela, k.coluna, k.valor), 1) << k.tabela << "." << k.coluna;
    EXPECT_EQ(gravados.load(), 1) << k.tabela << "." << k.coluna;
  }
}

// Takes the references from the declared schema, so a newly declared table that refers to one of
// these records is tested without a change here. A reference not owned by the record must block
// its delete; owned rows must go with it.
TEST_F(Estacoes, ARecordThatADeclaredTableRefersToIsNotDeleted) {
  struct Registro {
    const char* tabela;
    std::vector<std::string> nomeadas;  // tables that must be among those that refer to it
    std::function<void(db::Connection&, std::int64_t)> exclui;
  };
  // The inner lambda keeps a reference to the Cadastro, which must therefore outlive the registros
  // table.
  const auto pessoaDe = [](const equipe::Cadastro& k) {
    return [&k](db::Connection& c, std::int64_t id) { equipe::ExcluiPessoa(c, k, id); };
  };
  const Registro registros[] = {
      {"tproduto",
       {"titemvenda", "titembalc", "titemorc", "titemcompl", "titemcompra", "titeminv", "tinversao",
        "tprodutoregcom", "tprodutosuccar"},
       [](db::Connection& c, std::int64_t id) { produtos::ExcluiProduto(c, id); }},
      {"tcli",
       {"tvenda", "tbalc", "torc", "tcontasr", "tordemservico", "tcotacaocliente"},
       [](db::Connection& c, std::int64_t id) { clientes::ExcluiCliente(c, id); }},
      {"tmec", {"tvenda", "titemvenda", "tordemservico"}, pessoaDe(equipe::CadastroMecanico())},
      {"tvend", {"tvenda", "tcompl", "tordemservico", "tinversao"}, pessoaDe(equipe::CadastroVendedor())},
      {"tcomp", {"tcompras", "titemcompra"}, pessoaDe(equipe::CadastroComprador())},
      {"tfunc", {"tpontomarcacao"}, pessoaDe(equipe::CadastroFuncionario())},
      {"tforn", {"tcompras", "tcompl", "tcreditor"}, pessoaDe(fornecedores::CadastroFornecedor())},
      {"ttransp", {"tvenda", "tcompl"},
       [](db::Connection& c, std::int64_t id) { fornecedores::ExcluiTransportadora(c, id); }},
  };
  for (const auto& r : registros) {
    const auto refs = schema::referencesTo(r.tabela);
    // The loop further down tests just what the schema declares, so a reference dropped from the
    // declaration would go unnoticed there. These named tables make that loss fail.
    for (const auto& n : r.nomeadas)
      EXPECT_TRUE(std::any_of(refs.begin(), refs.end(), [&](const auto& x) { return x.table == n && !x.owned; }))
          << n << " refers to " << r.tabela;
    const auto novo = [&] {
      return static_cast<std::int64_t>(
          c().execute("INSERT INTO " + std::string(r.tabela) + " (" + (r.tabela == std::string("tproduto") ? "Produto" : "Nome") +
                      ") VALUES ('REGISTRO')")
              .lastInsertId);
    };
    // Each blocking reference gets a fresh record with a single row pointing at it, so the refusal
    // can be put down to that table and column alone.
    for (const auto& ref : refs) {
      if (ref.owned) continue;
      const auto id = novo();
      c().execute("INSERT INTO " + ref.table + " (" + ref.column + ") VALUES (:pC)", {{"pC", id}});
      EXPECT_THROW(r.exclui(c(), id), acesso::RegistroEmUso) << ref.table << "." << ref.column;
      EXPECT_EQ(conta(r.tabela, "Controle", std::to_string(id)), 1) << ref.table << "." << ref.column;
      // The referring row and the record are removed directly, since the delete under test has
      // just refused; the next reference then starts without them.
      c().execute("DELETE FROM " + ref.table + " WHERE " + ref.column + " = :pC", {{"pC", id}});
      c().execute("DELETE FROM " + std::string(r.tabela) + " WHERE Controle = :pC", {{"pC", id}});
    }
    // What belongs to the record goes with it; nothing else refers to it then.
    const auto id = novo();
    // All owned tables get a row at once, so one delete has to clear every one of them.
    for (const auto& ref : refs)
      if (ref.owned) c().execute("INSERT INTO " + ref.table + " (" + ref.column + ") VALUES (:pC)", {{"pC", id}});
    ASSERT_NO_THROW(r.exclui(c(), id)) << r.tabela;
    EXPECT_EQ(conta(r.tabela, "Controle", std::to_string(id)), 0) << r.tabela;
    for (const auto& ref : refs)
      if (ref.owned) EXPECT_EQ(conta(ref.table, ref.column, std::to_string(id)), 0) << ref.table;
  }
}

// The saves report a missing record in two ways, by a message box or by an exception, and the test
// accepts either as long as the text is there and no row appears.
TEST_F(Estacoes, AlteringARecordAnotherWorkstationDeletedSavesNothingAndSaysSo) {
  const std::string sumiu = "Este registro não foi encontrado no banco de dados.";
  struct Caso {
    const char* tabela;
    std::function<bool(db::Connection&, std::int64_t)> altera;  // false: refused
  };
  const Caso casos[] = {
      {"tproduto",
       [](db::Connection& c, std::int64_t id) { return produtos::GravaProduto(c, produto("OUTRO"), id, kHoje).has_value(); }},
      {"tcli",
       [](db::Connection& c, std::int64_t id) {
         clientes::Cliente k;
         k.nome = "OUTRO";
         return clientes::GravaCliente(c, k, id, {}, kHoje).has_value();
       }},
      {"tvend",
       [](db::Connection& c, std::int64_t id) {
         std::optional<equipe::Recusa> recusa;
         return equipe::SalvaPessoa(c, equipe::CadastroVendedor(), pessoa("OUTRO", ""), false, id, {}, recusa)
             .has_value();
       }},
      {"tforn",
       [](db::Connection& c, std::int64_t id) {
         std::optional<equipe::Recusa> recusa;
         return equipe::SalvaPessoa(c, fornecedores::CadastroFornecedor(), pessoa("OUTRO", ""), false, id, {}, recusa)
             .has_value();
       }},
      {"tprodutoregcom",
       [](db::Connection& c, std::int64_t id) {
         // No result is read from this save or from the association's below: reaching the return
         // counts as saved, so they must throw for the case to pass.
         estoque::GravaRegra(c, {"1", "1,00", "2,00", "10,00", ""}, false, id, nullptr);
         return true;
       }},
      {"tmedidamodelo",
       [](db::Connection& c, std::int64_t id) {
         estoque::Associacao a;
         a.medida = 1;
         a.marca = 1;
         a.modelo = 1;
         a.anoMod = "2020";
         estoque::GravaAssociacao(c, a, false, id, "2026-12-15", nullptr);
         return true;
       }},
  };
  // The rule case refers to product 1, so it exists beforehand and its absence cannot be the cause
  // of the refusal.
  c().execute("INSERT INTO tproduto (Controle, Produto) VALUES (1, 'PRODUTO DA REGRA')");
  for (const auto& k : casos) {
    // Inserting and then deleting yields a number that was really given out and has no row any
    // more, as when another workstation deletes the record while it is being edited.
    const auto id = static_cast<std::int64_t>(
        c().execute("INSERT INTO " + std::string(k.tabela) + " () VALUES ()").lastInsertId);
    c().execute("DELETE FROM " + std::string(k.tabela) + " WHERE Controle = :pC", {{"pC", id}});
    // Without this, the message left by the previous case could satisfy the check for this one.
    s_.clear();
    bool gravou = false;
    std::string dito;  // the error box of the save, or the failure it throws to its screen
    try {
      gravou = k.altera(c(), id);
      dito = s_.lastText();
    } catch (const std::exception& e) {
      dito = e.what();
    }
    EXPECT_FALSE(gravou) << k.tabela;
    // Looks for the sentence inside the text, because an exception or a box may carry more around
    // it.
    EXPECT_NE(dito.find(sumiu), std::string::npos) << k.tabela << ": " << dito;
    // A save that fell back to inserting the missing record under its old number would show up
    // here.
    EXPECT_EQ(conta(k.tabela, "Controle", std::to_string(id)), 0) << k.tabela;
  }
}

}  // namespace
