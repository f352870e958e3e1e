// Purchase price rules (the bracket test as a table of cases, the save's checks, the
// split stored as typed or NULL, the branch queue written with the rule or not at all),
// their mass creation (keys reused, one transaction, every group) and scrap rules (the
// record replaced in one transaction).
#include <chrono>
#include <optional>
#include <thread>

#include "BaseEstoque.h"
#include "platform/db/trava.h"
#include "registry/stock/RegraCompra.h"
#include "registry/stock/RegraSucata.h"

using rtl::Decimal;

namespace {

using estoque::TextoRegra;

class Regras : public BaseEstoque {
 protected:
  std::int64_t regra(std::int64_t produto, const char* ci, const char* cf, const char* lucro = "30") {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tprodutoregcom (Produto, CustoInicial, CustoFinal, Lucro) VALUES (:pP, :pI, :pF, :pL)",
                    {{"pP", produto}, {"pI", std::string(ci)}, {"pF", std::string(cf)}, {"pL", std::string(lucro)}})
            .lastInsertId);
  }
  static Decimal d(const char* t) { return *Decimal::parseDisplay(t); }
  std::vector<std::string> regrasDe(std::int64_t p) {
    std::vector<std::string> v;
    for (const auto& l : c().query("SELECT Controle, CustoInicial, CustoFinal, Lucro, Desmembra FROM tprodutoregcom "
                                   "WHERE Produto = :pP ORDER BY Controle",
                                   {{"pP", p}}))
      v.push_back(l["Controle"].asString() + ":" + l["CustoInicial"].asString() + "-" + l["CustoFinal"].asString() +
                  "/" + l["Lucro"].asString() + "/" + (l["Desmembra"].isNull() ? "NULL" : l["Desmembra"].asString()));
    return v;
  }
};

TEST_F(Regras, BracketTestTableOfCases) {
  const auto p = produto("PNEU 175/70R13");
  const auto r = regra(p, "0", "10");
  struct Caso {
    const char* valor;
    bool inserindo;
    std::int64_t propria;
    bool dentro;
  };
  const Caso casos[] = {
      {"10,00", true, 0, true},   {"5,00", true, 0, true},   {"0,00", true, 0, true},
      {"10,01", true, 0, false},  {"5,00", false, r, false},  // the rule itself while altering
      {"5,00", false, r + 1, true},
  };
  for (const auto& k : casos)
    EXPECT_EQ(estoque::ValorEmOutraRegra(c(), p, d(k.valor), k.inserindo, k.propria), k.dentro) << k.valor;
  // Another product's brackets never count.
  EXPECT_FALSE(estoque::ValorEmOutraRegra(c(), produto("OUTRO"), d("5,00"), true, 0));
}

TEST_F(Regras, SaveChecksInOrderWithBracketAndProduct) {
  const auto p = std::to_string(produto("PNEU"));
  regra(std::stoll(p), "10", "20");
  struct Caso {
    TextoRegra t;
    const char* mensagem;
  };
  const char* dentro = "Este valor ja esta cadastrado dentro de outra regra para este produto.";
  const Caso casos[] = {
      {{"", "1", "2", "3", ""}, "O Codigo tem que ser preenchido."},
      {{p, "", "2", "3", ""}, "O Custo Inicial tem que ser preenchido."},
      {{p, "1", "", "3", ""}, "O Custo Final tem que ser preenchido."},
      {{p, "5,00", "5,00", "3", ""}, "O Custo Inicial não pode ser maior ou igual ao Custo Final."},
      {{p, "1", "2", "", ""}, "O Lucro tem que ser preenchido."},
      {{"999", "1", "2", "3", ""}, "O Produto informado não existe no cadastro de produtos."},
      {{p, "15,00", "30,00", "3", ""}, dentro},
      {{p, "0,00", "10,00", "3", ""}, dentro},
      {{p, "0,00", "100,00", "3", ""}, ""},  // encloses 10-20: each end is tested on its own
      {{p, "20,01", "30,00", "3", ""}, ""},
  };
  for (const auto& k : casos) {
    const auto r = estoque::ChecaRegra(c(), k.t, true, 0);
    EXPECT_EQ(r ? r->mensagem : std::string(), k.mensagem) << k.t.custoInicial << "-" << k.t.custoFinal;
  }
}

TEST_F(Regras, SaveStoresTheSplitAsTypedAndQueuesWithTheRule) {
  setConfig("FilialCompRegraCompraProdutoInserir", "SIM");
  setConfig("FilialCompRegraCompraProdutoExcluir", "SIM");
  outraFilial();
  const auto p = produto("PNEU");
  std::vector<std::string> tarefas;
  const auto semSplit = estoque::GravaRegra(c(), {std::to_string(p), "0", "10", "30", ""}, true, 0, &tarefas);
  const auto zero = estoque::GravaRegra(c(), {std::to_string(p), "10,01", "20", "30", "0"}, true, 0, &tarefas);
  const auto r = c().query("SELECT Controle, Desmembra FROM tprodutoregcom ORDER BY Controle");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_TRUE(r[0]["Desmembra"].isNull());
  EXPECT_EQ(r[1]["Desmembra"].asString(), "0.00");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tfilialregracompraproduto WHERE Acao = 'I'"), 2);
  EXPECT_FALSE(tarefas.empty());
  // Altering keeps a NULL split NULL.
  estoque::GravaRegra(c(), {std::to_string(p), "0", "9", "35", ""}, false, semSplit, nullptr);
  EXPECT_TRUE(c().query("SELECT Desmembra FROM tprodutoregcom WHERE Controle = :pC", {{"pC", semSplit}})[0]["Desmembra"]
                  .isNull());
  // A failed delete queues nothing.
  c().execute("CREATE TRIGGER falha BEFORE DELETE ON tprodutoregcom FOR EACH ROW SIGNAL SQLSTATE '45000'");
  EXPECT_THROW(estoque::ExcluiRegra(c(), zero, nullptr), std::exception);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tfilialregracompraproduto WHERE Acao = 'E'"), 0);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tprodutoregcom"), 2);
  c().execute("DROP TRIGGER falha");
  estoque::ExcluiRegra(c(), zero, nullptr);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tfilialregracompraproduto WHERE Acao = 'E' AND Regra = " +
                  std::to_string(zero)),
            1);
  // A failing insert writes neither the rule nor its queue row.
  const auto filas = conta("SELECT COUNT(*) FROM tfilialregracompraproduto");
  c().execute("CREATE TRIGGER falha2 BEFORE INSERT ON tprodutoregcom FOR EACH ROW SIGNAL SQLSTATE '45000'");
  EXPECT_THROW(estoque::GravaRegra(c(), {std::to_string(p), "50", "60", "30", ""}, true, 0, nullptr), std::exception);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tfilialregracompraproduto"), filas);
}

// The rule is written by the registry template's save: an insert, an alteration of the
// same row, a bracket another workstation saved meanwhile refused by the check under the
// save lock with nothing written, and an alteration of a rule deleted meanwhile refused.
TEST_F(Regras, SaveInsertsAltersAndRefusesWhatWasSavedOrDeletedMeanwhile) {
  const auto p = produto("PNEU");
  const auto k = estoque::GravaRegra(c(), {std::to_string(p), "0", "10", "30", "40"}, true, 0, nullptr);
  EXPECT_EQ(regrasDe(p), std::vector<std::string>{std::to_string(k) + ":0.00-10.00/30.00/40.00"});
  EXPECT_EQ(estoque::GravaRegra(c(), {std::to_string(p), "0", "12,5", "35", ""}, false, k, nullptr), k);
  EXPECT_EQ(regrasDe(p), std::vector<std::string>{std::to_string(k) + ":0.00-12.50/35.00/NULL"});

  struct Caso {
    TextoRegra t;
    bool inserindo;
    std::int64_t regra;
    const char* mensagem;
  } casos[] = {
      {{std::to_string(p), "5", "20", "30", ""}, true, 0,
       "Este valor ja esta cadastrado dentro de outra regra para este produto."},
      {{std::to_string(p), "20", "30", "30", ""}, false, k + 1, "Este registro não foi encontrado no banco de dados."},
  };
  for (const auto& x : casos) {
    try {
      estoque::GravaRegra(c(), x.t, x.inserindo, x.regra, nullptr);
      ADD_FAILURE() << x.mensagem;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), x.mensagem);
    }
  }
  EXPECT_EQ(regrasDe(p), std::vector<std::string>{std::to_string(k) + ":0.00-12.50/35.00/NULL"});
}

TEST_F(Regras, MassLinesTableOfCases) {
  using L = estoque::LinhaRegra;
  struct Caso {
    std::vector<L> linhas;
    TextoRegra nova;
    const char* mensagem;
  };
  const Caso casos[] = {
      {{L{d("0"), d("10"), d("30"), {}}}, {"", "10,00", "20,00", "30", ""}, "O Custo Inicial ja esta dentro de uma regra."},
      {{L{d("10"), d("20"), d("30"), {}}}, {"", "0,00", "10,00", "30", ""}, "O Custo Final ja esta dentro de uma regra."},
      {{L{d("10"), d("20"), d("30"), {}}}, {"", "0,00", "30,00", "30", ""}, ""},
      {{}, {"", "5", "5", "30", ""}, "O Custo Inicial não pode ser maior ou igual ao Custo Final."},
      {{}, {"", "1", "5", "", ""}, "O Lucro tem que ser preenchido."},
  };
  for (const auto& k : casos) {
    const auto r = estoque::ChecaLinha(k.linhas, k.nova);
    EXPECT_EQ(r ? r->mensagem : std::string(), k.mensagem) << k.nova.custoInicial;
  }
}

TEST_F(Regras, MassCreationGivesEveryProductOfTheGroupExactlyTheLines) {
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (1, 'PNEUS'), (2, 'OLEOS')");
  const auto tres = produto("PNEU A", 1), nenhuma = produto("PNEU B", 1), fora = produto("OLEO", 2);
  const auto a1 = regra(tres, "0", "1"), a2 = regra(tres, "1", "2"), a3 = regra(tres, "2", "3");
  regra(fora, "0", "5");
  const std::vector<estoque::LinhaRegra> linhas{{d("10"), d("20"), d("40"), d("0")}, {d("0"), d("10"), d("50"), d("12,5")}};
  EXPECT_EQ(estoque::AplicaRegrasGrupo(c(), 1, linhas, nullptr), 2);
  // The first rule returned is the one deleted; the others keep their keys, overwritten in
  // cost order; a split of 0 is no split.
  EXPECT_EQ(regrasDe(tres), (std::vector<std::string>{std::to_string(a2) + ":0.00-10.00/50.00/12.50",
                                                      std::to_string(a3) + ":10.00-20.00/40.00/NULL"}));
  (void)a1;
  EXPECT_EQ(regrasDe(nenhuma).size(), 2u);
  EXPECT_EQ(regrasDe(fora).size(), 1u);  // another group is untouched
  // A group without products changes nothing.
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (3, 'VAZIO')");
  EXPECT_EQ(estoque::AplicaRegrasGrupo(c(), 3, linhas, nullptr), 0);
  // "Todos os Grupos": every product that has a group.
  const auto semGrupo = produto("SEM GRUPO");
  EXPECT_EQ(estoque::AplicaRegrasGrupo(c(), std::nullopt, {linhas[0]}, nullptr), 3);
  EXPECT_EQ(regrasDe(fora).size(), 1u);
  EXPECT_EQ(regrasDe(fora)[0].substr(regrasDe(fora)[0].find(':')), ":10.00-20.00/40.00/NULL");
  EXPECT_TRUE(regrasDe(semGrupo).empty());
}

TEST_F(Regras, MassCreationFailureKeepsTheOldRules) {
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (1, 'PNEUS')");
  const auto p1 = produto("PNEU A", 1), p2 = produto("PNEU B", 1);
  regra(p1, "0", "1");
  const auto antes1 = regrasDe(p1);
  // The second product's insert fails after the first product was rewritten.
  c().execute("CREATE TRIGGER falha BEFORE INSERT ON tprodutoregcom FOR EACH ROW BEGIN IF NEW.Produto = " +
              std::to_string(p2) + " THEN SIGNAL SQLSTATE '45000'; END IF; END");
  EXPECT_THROW(estoque::AplicaRegrasGrupo(c(), 1, {{d("5"), d("6"), d("7"), {}}}, nullptr), std::exception);
  EXPECT_EQ(regrasDe(p1), antes1);
  EXPECT_TRUE(regrasDe(p2).empty());
}

TEST_F(Regras, ScrapRecordIsReplacedInOneTransaction) {
  const auto sucata = produto("CARCACA PNEU"), vendido = produto("PNEU NOVO");
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (1, 'PNEUS')");
  using L = estoque::LinhaSucata;
  std::vector<L> linhas{{"Produto", vendido, "", "1,000"}, {"Grupo", 1, "", "0,125"}};
  ASSERT_FALSE(estoque::ChecaSucata(sucata, linhas));
  estoque::GravaSucata(c(), sucata, linhas, false, 0);
  const auto lidas = estoque::LinhasSucata(c(), sucata);
  ASSERT_EQ(lidas.size(), 2u);
  EXPECT_EQ(lidas[0].tipo, "Grupo");
  EXPECT_EQ(lidas[0].nome, "PNEUS");
  EXPECT_EQ(lidas[0].qtd, "0,130");  // the column keeps two decimals
  EXPECT_EQ(lidas[1].nome, "PNEU NOVO");
  // The save's checks.
  EXPECT_EQ(estoque::ChecaSucata(0, linhas)->mensagem, "O Produto sucata tem que ser preenchido.");
  EXPECT_EQ(estoque::ChecaSucata(sucata, {})->mensagem, "O Item tem que ser preenchido.");
  EXPECT_EQ(estoque::ChecaSucata(sucata, {{"Grupo", 1, "", ""}})->mensagem, "A Quantidade tem que ser preenchido.");
  // A failing insert while altering keeps the old lines.
  c().execute("CREATE TRIGGER falha BEFORE INSERT ON tprodutosuccar FOR EACH ROW SIGNAL SQLSTATE '45000'");
  EXPECT_THROW(estoque::GravaSucata(c(), sucata, {{"Medida", 3, "", "2"}}, true, sucata), std::exception);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tprodutosuccar"), 2);
  c().execute("DROP TRIGGER falha");
  estoque::GravaSucata(c(), sucata, {{"Medida", 3, "", "2"}}, true, sucata);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tprodutosuccar"), 1);
}

// The scrap save is written by the registry template's writer: a quantity its column
// cannot hold is refused naming the field with the stored lines kept, and the save waits
// while another workstation holds the table's save lock.
TEST_F(Regras, ScrapSaveRefusesWhatItsColumnCannotHoldAndWaitsForTheSaveLock) {
  const auto sucata = produto("CARCACA"), vendido = produto("PNEU NOVO");
  const auto linhas = [&] {
    std::string r;
    for (const auto& l : estoque::LinhasSucata(c(), sucata)) r += l.tipo + " " + std::to_string(l.codigo) + " " + l.qtd + ";";
    return r;
  };
  estoque::GravaSucata(c(), sucata, {{"Produto", vendido, "", "1,000"}}, false, 0);
  const std::string antes = linhas();
  EXPECT_EQ(antes, "Produto " + std::to_string(vendido) + " 1,000;");
  struct Caso {
    bool alterando;
    const char* qtd;
  } casos[] = {{false, "100.000.000"}, {true, "999.999.999,999"}};
  for (const auto& k : casos) {
    try {
      estoque::GravaSucata(c(), sucata, {{"Grupo", 1, "", k.qtd}}, k.alterando, sucata);
      ADD_FAILURE() << k.qtd;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "O campo Quantidade aceita valores até 99.999.999,99.") << k.qtd;
    }
  }
  EXPECT_EQ(linhas(), antes);
  // The largest quantity the column holds is stored.
  estoque::GravaSucata(c(), sucata, {{"Grupo", 1, "", "99.999.999,99"}}, true, sucata);
  EXPECT_EQ(linhas(), "Grupo 1 99.999.999,990;");

  db::Connection outra;
  outra.connect(db_.params());
  std::optional<db::Trava> trava;
  trava.emplace(outra, "gravacao.tprodutosuccar", std::chrono::milliseconds(0), std::chrono::minutes(1));
  ASSERT_TRUE(trava->obtida());
  std::string falha;
  std::thread estacao([&] {
    try {
      db::Connection e;
      e.connect(db_.params());
      estoque::GravaSucata(e, sucata, {{"Medida", 3, "", "2"}}, true, sucata);
    } catch (const std::exception& e) {
      falha = e.what();
    }
  });
  // While the other workstation holds the save lock, the save waits and writes nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(linhas(), "Grupo 1 99.999.999,990;");
  trava.reset();
  estacao.join();
  EXPECT_EQ(falha, "");
  EXPECT_EQ(linhas(), "Medida 3 2,000;");
}

}  // namespace
