// Tyre sizes: the association's checks (an unchanged alteration accepted), the save with
// the numbering range (an exhausted range writes nothing), the retroactive association
// from past sales (once, and stopped by an exhausted range), and the finder's steps.
#include <atomic>
#include <latch>
#include <thread>

#include "BaseEstoque.h"
#include "registry/stock/MedidaLocaliza.h"
#include "registry/stock/MedidaModelo.h"

namespace {

// Adds two tyre sizes to the base database and helpers for the numbering range and past sales.
// Tests that don't call faixa() leave tmedidamodelo without a range row of their own.
class Medida : public BaseEstoque {
 protected:
  void SetUp() override {
    BaseEstoque::SetUp();
    c().execute("INSERT INTO tmedida (Controle, Medida) VALUES (1, '175/70R13'), (2, '205/55R16')");
  }
  // atual is the last number already used, not the next one: with 100, 101 and 99 the first key
  // handed out is 100.
  void faixa(int inicial, int final, int atual) {
    c().execute("INSERT INTO tfaixacontrole (Tabela, Inicial, Final, Atual) VALUES ('tmedidamodelo', :pI, :pF, :pA)",
                {{"pI", std::int64_t{inicial}}, {"pF", std::int64_t{final}}, {"pA", std::int64_t{atual}}});
  }
  // Writes only what the retroactive pass needs: the product leads to the size, and the plate
  // leads to the vehicle in tveic.
  void venda(const char* placa, std::int64_t produto, const char* data) {
    c().execute("INSERT INTO titemvenda (NumMaterial, Placa, Data) VALUES (:pP, :pPl, :pD)",
                {{"pP", produto}, {"pPl", std::string(placa)}, {"pD", std::string(data)}});
  }
};

// Each refused case breaks a single rule, so its message can be traced to that rule alone.
TEST_F(Medida, ChecksInOrderAndAnUnchangedAlterationIsAccepted) {
  // The stored association that the later cases repeat; its key k tells an alteration of this row
  // from one of another row.
  const auto k = c().execute("INSERT INTO tmedidamodelo (Medida, Marca, Modelo, AnoMod) VALUES (1, 21, 4400, '2015')")
                     .lastInsertId;
  using A = estoque::Associacao;
  struct Caso {
    A a;
    bool inserindo;
    std::int64_t controle;
    const char* mensagem;
  };
  // The year "32000" fits the varchar(5) column and is still refused as not filled in. The same
  // values pass when the altered key is k, because the row found is the record itself, but are
  // refused for k + 1, where the row belongs to another record. Changing just the size from 1 to 2
  // makes the association new.
  const Caso casos[] = {
      {A{-1, 21, 4400, "2015", ""}, true, 0, "A Medida tem que ser preenchida."},
      {A{1, -1, 4400, "2015", ""}, true, 0, "A Marca tem que ser preenchida."},
      {A{1, 21, -1, "2015", ""}, true, 0, "O Modelo tem que ser preenchido."},
      {A{1, 21, 4400, "32000", ""}, true, 0, "O Ano Modelo tem que ser preenchido."},
      {A{1, 21, 4400, "2015", ""}, true, 0, "Já existe uma associação identica a esta."},
      {A{1, 21, 4400, "2015", ""}, false, static_cast<std::int64_t>(k), ""},
      {A{1, 21, 4400, "2015", ""}, false, static_cast<std::int64_t>(k) + 1, "Já existe uma associação identica a esta."},
      {A{2, 21, 4400, "2015", ""}, true, 0, ""},
  };
  for (const auto& x : casos) {
    // No result means the association is accepted, which the table writes as an empty message.
    const auto r = estoque::ChecaAssociacao(c(), x.a, x.inserindo, x.controle);
    EXPECT_EQ(r ? r->mensagem : std::string(), x.mensagem) << x.a.medida << " " << x.a.anoMod;
  }
}

TEST_F(Medida, SaveTakesTheRangeKeyAndAnExhaustedRangeWritesNothing) {
  // Leaves two free keys, 100 and 101, so the third insert finds the range used up.
  faixa(100, 101, 99);
  const estoque::Associacao a{1, 21, 4400, "2015", ""};
  EXPECT_EQ(estoque::GravaAssociacao(c(), a, true, 0, "2026-12-15", nullptr), std::optional<std::int64_t>(100));
  EXPECT_EQ(estoque::GravaAssociacao(c(), {2, 21, 4400, "2015", ""}, true, 0, "2026-12-15", nullptr),
            std::optional<std::int64_t>(101));
  // Drops earlier messages, so the one found below must come from the third save.
  s_.clear();
  // Make 22 is not stored yet, so the duplicate check can't be what refuses this save.
  EXPECT_FALSE(estoque::GravaAssociacao(c(), {2, 22, 4400, "2015", ""}, true, 0, "2026-12-15", nullptr));
  EXPECT_TRUE(s_.shownContaining("Faixa de numeração do campo controle foi esgotada"));
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tmedidamodelo"), 2);
  EXPECT_EQ(c().query("SELECT Data FROM tmedidamodelo WHERE Controle = 100")[0]["Data"].asString(), "2026-12-15");
  // An alteration keeps the key and the date.
  EXPECT_EQ(estoque::GravaAssociacao(c(), {2, 30, 4400, "2016", ""}, false, 100, "2027-01-01", nullptr),
            std::optional<std::int64_t>(100));
  // The alteration passed 2027-01-01, yet the row keeps the date of its insert while the make
  // changes from 21 to 30.
  const auto r = c().query("SELECT Medida, Marca, AnoMod, Data FROM tmedidamodelo WHERE Controle = 100");
  EXPECT_EQ(r[0]["Marca"].asInt(), 30);
  EXPECT_EQ(r[0]["Data"].asString(), "2026-12-15");
}

// The association is written by the registry template's save: a typed key inside the
// range, an alteration of the same row, the same association saved meanwhile by another
// workstation refused by the check under the save lock with nothing written, and an
// alteration of a row deleted meanwhile refused.
TEST_F(Medida, SaveTakesATypedKeyAltersAndRefusesWhatWasSavedOrDeletedMeanwhile) {
  // The next automatic key would be 100, so getting 150 below shows that the typed key was used.
  faixa(100, 200, 99);
  // The last field of the association is the typed key; left empty, as in the other saves, the key
  // comes from the range.
  EXPECT_EQ(estoque::GravaAssociacao(c(), {1, 21, 4400, "2015", "150"}, true, 0, "2026-12-15", nullptr),
            std::optional<std::int64_t>(150));
  EXPECT_EQ(estoque::GravaAssociacao(c(), {2, 21, 4400, "2015", ""}, false, 150, "2027-01-01", nullptr),
            std::optional<std::int64_t>(150));
  // Joins the whole table, expected to be one row, into a single string, so an added row or a
  // change in any of these columns shows up after a refused save.
  const auto linha = [&] {
    const auto r = c().query("SELECT Controle, Medida, Marca, Modelo, AnoMod, Data FROM tmedidamodelo");
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? std::string() : r[0]["Controle"].asString() + " " + r[0]["Medida"].asString() + " " +
                                           r[0]["Marca"].asString() + " " + r[0]["Modelo"].asString() + " " +
                                           r[0]["AnoMod"].asString() + " " + r[0]["Data"].asString();
  };
  EXPECT_EQ(linha(), "150 2 21 4400 2015 2026-12-15");

  // The first case inserts what row 150 already holds. The second alters key 151, which doesn't
  // exist, as if deleted meanwhile; its values are not stored anywhere, so the duplicate check
  // lets them through and the missing row is what refuses it.
  struct Caso {
    estoque::Associacao a;
    bool inserindo;
    std::int64_t controle;
    const char* mensagem;
  } casos[] = {
      {{2, 21, 4400, "2015", ""}, true, 0, "Já existe uma associação identica a esta."},
      {{1, 22, 4400, "2016", ""}, false, 151, "Este registro não foi encontrado no banco de dados."},
  };
  // These refusals arrive as exceptions, unlike the exhausted range, which shows a message and
  // returns no key. A save that returns normally is therefore a failure here.
  for (const auto& x : casos) {
    try {
      estoque::GravaAssociacao(c(), x.a, x.inserindo, x.controle, "2027-01-02", nullptr);
      ADD_FAILURE() << x.mensagem;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), x.mensagem);
    }
  }
  EXPECT_EQ(linha(), "150 2 21 4400 2015 2026-12-15");
}

TEST_F(Medida, RetroactiveAssociationLearnsOnceFromPastSales) {
  // The size is taken from the product, so sales of this one can teach an association and sales of
  // the oil can't.
  const auto pneu = c().execute("INSERT INTO tproduto (Produto, Medida) VALUES ('PNEU 175', 1)").lastInsertId;
  const auto semMedida = c().execute("INSERT INTO tproduto (Produto) VALUES ('OLEO')").lastInsertId;
  c().execute("INSERT INTO tveic (Placa, Marca, Modelo, AnoMod) VALUES ('ABC-1234', 21, 4400, '2015'), "
              "('DEF-5678', 21, 4400, '2015'), ('GHI-9012', 21, NULL, '2015')");
  venda("ABC-1234", static_cast<std::int64_t>(pneu), "2026-03-01");
  venda("DEF-5678", static_cast<std::int64_t>(pneu), "2026-05-01");  // same size, make, model, year
  venda("GHI-9012", static_cast<std::int64_t>(pneu), "2026-05-01");  // vehicle without model
  venda("ABC-1234", static_cast<std::int64_t>(semMedida), "2026-05-01");
  // Four sales give one association: the second repeats the size, make, model and year of the
  // first under another plate, the third has no model and the fourth no size.
  EXPECT_EQ(estoque::AssociacaoRetroativa(c(), nullptr), 1);
  const auto r = c().query("SELECT Medida, Marca, Modelo, AnoMod, Data FROM tmedidamodelo");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["Medida"].asInt(), 1);
  // The date is that of the March sale, not of the May one and not the day of the pass.
  EXPECT_EQ(r[0]["Data"].asString(), "2026-03-01");
  // A second pass finds the association stored and adds nothing, so the pass can be repeated.
  EXPECT_EQ(estoque::AssociacaoRetroativa(c(), nullptr), 0);
  // With the range used up the insert is refused with the message, and the pass ends.
  c().execute("DELETE FROM tmedidamodelo");
  // The last used number equals the final one, so no key is left. The rows were deleted first
  // because a stored association would also give 0, without ever asking for a key.
  faixa(1, 1, 1);
  s_.clear();
  EXPECT_EQ(estoque::AssociacaoRetroativa(c(), nullptr), 0);
  EXPECT_TRUE(s_.shownContaining("Aviso: Faixa de numeração do campo controle foi esgotada"));
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tmedidamodelo"), 0);
}

// Workstations running the retroactive pass at once learn each association once: the pass
// takes the registry's save lock and looks for the association again inside its own
// transaction, as the screen's save does.
TEST_F(Medida, RetroactivePassesOfSeveralWorkstationsAtOnceLearnEachAssociationOnce) {
  const auto pneu = static_cast<std::int64_t>(
      c().execute("INSERT INTO tproduto (Produto, Medida) VALUES ('PNEU 175', 1)").lastInsertId);
  // One vehicle and one sale per year, from 1980 to 2019, make 40 distinct associations: the same
  // size, make and model, with the year as the only difference.
  constexpr int kAnos = 40;
  for (int i = 0; i < kAnos; ++i) {
    const std::string placa = "ABC-" + std::to_string(1000 + i), ano = std::to_string(1980 + i);
    c().execute("INSERT INTO tveic (Placa, Marca, Modelo, AnoMod) VALUES (:pP, 21, 4400, :pA)",
                {{"pP", placa}, {"pA", ano}});
    venda(placa.c_str(), pneu, "2026-03-01");
  }
  constexpr int kEstacoes = 6;
  // Holds every thread until all six are connected, so the passes overlap instead of running one
  // after another.
  std::latch largada(kEstacoes);
  std::atomic<int> inseridas{0}, falhas{0};
  std::vector<std::thread> estacoes;
  for (int i = 0; i < kEstacoes; ++i)
    estacoes.emplace_back([&] {
      // Each thread opens its own connection, as a workstation would; locks and transactions
      // belong to a connection, so sharing one would not test them.
      db::Connection estacao;
      estacao.connect(db_.params());
      largada.arrive_and_wait();
      try {
        inseridas += estoque::AssociacaoRetroativa(estacao, nullptr);
      } catch (const std::exception&) {
        ++falhas;
      }
    });
  for (auto& t : estacoes) t.join();
  EXPECT_EQ(falhas.load(), 0);
  // Total and distinct counts are both needed: a double insert would raise the first above 40, and
  // a lost association would lower the second.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tmedidamodelo"), kAnos);
  EXPECT_EQ(conta("SELECT COUNT(DISTINCT Medida, Marca, Modelo, AnoMod) FROM tmedidamodelo"), kAnos);
  // The passes' results must also add up to 40, so a pass counts only the rows it inserted itself
  // and not those another one stored first.
  EXPECT_EQ(inseridas.load(), kAnos);
}

// Walks the finder from make to size. The data holds a dead end for each step: a make without
// models, a model without years, a year without versions and a version whose size has no row.
TEST_F(Medida, FinderStepsAndTheirMessages) {
  c().execute("INSERT INTO cnv_marca (id, nome) VALUES (1, 'FIAT'), (2, 'SEM MODELOS')");
  c().execute("INSERT INTO cnv_modelo (id, marca, nome) VALUES (10, 1, 'UNO'), (11, 1, 'SEM ANOS')");
  c().execute("INSERT INTO cnv_ano (id, ano) VALUES (100, '2010'), (101, '2011')");
  c().execute("INSERT INTO cnv_modelo_ano (id, modelo, ano) VALUES (1000, 10, 100), (1001, 10, 101)");
  c().execute("INSERT INTO cnv_versao (id, versao) VALUES (5, 'MILLE'), (6, 'FIRE')");
  // Only pair 1000 (UNO, 2010) gets versions. Version 6 points to size 78, which is left out of
  // cnv_medida on purpose for the check further down.
  c().execute("INSERT INTO cnv_modelo_ano_versao (modelo_ano, versao, medida) VALUES (1000, 5, 77), (1000, 6, 78)");
  c().execute("INSERT INTO cnv_medida (id, medida) VALUES (77, '165/70R13 79T')");
  EXPECT_EQ(estoque::MarcasCnv(c()).itens.size(), 2u);
  EXPECT_EQ(estoque::ModelosCnv(c(), 2).mensagem, "Não localizado nenhum modelo para esta marca.");
  EXPECT_EQ(estoque::ModelosCnv(c(), 1).itens.size(), 2u);
  EXPECT_EQ(estoque::AnosCnv(c(), 11).mensagem, "Não localizado nenhum ano para este modelo.");
  const auto anos = estoque::AnosCnv(c(), 10);
  ASSERT_EQ(anos.itens.size(), 2u);
  EXPECT_EQ(anos.itens[0].second, "2010");
  // The arguments are the model and year ids, not the id of their pair: 10 and 101 lead to pair
  // 1001, which has no versions.
  EXPECT_EQ(estoque::VersoesCnv(c(), 10, 101).mensagem, "Não localizado nenhuma versão para este ano.");
  const auto versoes = estoque::VersoesCnv(c(), 10, 100);
  ASSERT_EQ(versoes.itens.size(), 2u);
  // FIRE has the higher id and was inserted last, so coming first shows the list is sorted by
  // name.
  EXPECT_EQ(versoes.itens[0].second, "FIRE");
  EXPECT_EQ(estoque::MedidaCnv(c(), 10, 100, 5).medida, "165/70R13 79T");
  // Version 6 is linked to the pair but its size is missing, while version 9 below isn't linked at
  // all; the two cases answer with different messages.
  EXPECT_EQ(estoque::MedidaCnv(c(), 10, 100, 6).mensagem, "Não localizado nenhuma medida para este ano.");
  EXPECT_EQ(estoque::MedidaCnv(c(), 10, 100, 9).mensagem, "Não localizado nenhuma medida para esta versão.");
  // Keeps the part before the space. A text without a space, as in the next check, gives an empty
  // string and not the text itself.
  EXPECT_EQ(estoque::MedidaDoBotao("165/70R13 79T"), "165/70R13");
  EXPECT_EQ(estoque::MedidaDoBotao("165/70R13"), "");
}

}  // namespace
