// The text searches narrowed through the runs of three characters kept by the triggers on
// tproduto find exactly what the plain LIKE finds, after every kind of write.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "registry/products/BuscaProduto.h"
#include "registry/products/Configuracoes.h"
#include "registry/products/Produto.h"
#include "registry/products/tests/BaseProduto.h"

namespace {

using produtos::FiltroTrigramas;
using produtos::TrigramasBusca;
using V = std::vector<std::string>;

TEST(Trigramas, RunsOfThreeComeOnlyFromThePlainStretchesOfTheText) {
  const struct {
    const char* texto;
    V esperado;
  } casos[] = {
      {"", {}},
      {"AB", {}},
      {"ABC", {"ABC"}},
      {"ABCD", {"ABC", "BCD"}},
      {"AAAA", {"AAA"}},
      {"A B", {"A B"}},
      {"ÇÃOX", {"ÇÃO", "ÃOX"}},  // characters, not bytes
      {"AB%CD", {}},
      {"A%BCD", {"BCD"}},
      {"AB_CDE", {"CDE"}},
      {"AB\\%CDE", {"CDE"}},
      {"%_\\", {}},
  };
  for (const auto& k : casos) EXPECT_EQ(TrigramasBusca(k.texto), k.esperado) << k.texto;
}

class Busca : public BaseProduto {
 protected:
  const std::vector<std::string> kTodos{"Produto", "Controle", "CodigoBarras", "CodigoFornecedor", "Local"};

  std::int64_t grava(const std::string& nome, const std::string& barras, const std::string& fabricante,
                     const std::string& local, std::int64_t alterado = 0) {
    produtos::Produto p = alterado ? *produtos::LeProduto(c(), alterado) : produtos::Produto{};
    p.produto = nome;
    p.codigoBarras = barras;
    p.codigoFornecedor = fabricante;
    p.local = local;
    std::optional<produtos::Recusa> recusa;
    const auto g = produtos::GravaProduto(c(), p, alterado, rtl::Date{2026, 12, 15}, &recusa);
    EXPECT_TRUE(g) << (recusa ? recusa->mensagem : s_.lastText());
    return g ? g->controle : 0;
  }

  // The keys that `colunas` LIKE '%texto%' finds, alone or narrowed first.
  V busca(const std::vector<std::string>& colunas, const std::string& texto, bool narrowed) {
    db::Params p{{"pP", "%" + texto + "%"}};
    std::string like;
    for (const auto& col : colunas) like += (like.empty() ? "(" : " OR ") + ("tproduto." + col) + " LIKE :pP";
    like += ")";
    if (narrowed) {
      const std::string f = FiltroTrigramas(colunas, texto, p);
      if (!f.empty()) like = f + " AND " + like;
    }
    V out;
    for (const auto& r : c().query("SELECT Controle FROM tproduto WHERE " + like + " ORDER BY Controle", p))
      out.push_back(r["Controle"].asString());
    return out;
  }

  // The whole index, byte for byte.
  V indice() {
    V out;
    for (const auto& r : c().query("SELECT CONCAT(Campo, '|', HEX(Trigrama), '|', Produto) AS l FROM tprodutotrigrama "
                                   "ORDER BY Campo, HEX(Trigrama), Produto"))
      out.push_back(r["l"].asString());
    return out;
  }

  void escreveDeTodasAsFormas() {
    c().execute("INSERT INTO tfaixacontrole (Tabela, Inicial, Final) VALUES ('tproduto', 100, 999)");
    const auto filtro = grava("FILTRO DE AR", "7891000100103", "F-1200", "PRATELEIRA 1");
    grava("Óleo 5W30 sintético", "7891000200209", "OL-5W30", "A3");
    const auto apagado = grava("PASTILHA DE FREIO APAGADA", "", "PF 77", "");
    grava("lâmpada h4 12v", "7896543210982", "", "CAIXA ÇÃO");
    // Altered through the save: name and location change, the old runs go.
    grava("FILTRO DE AR CONDICIONADO", "7891000100103", "F-1200", "GAVETA 9", filtro);
    produtos::ExcluiProduto(c(), apagado);
    // Multi-row insert with chosen keys, as the bulk and download paths write.
    c().execute("INSERT INTO tproduto (Controle, Produto, CodigoBarras, CodigoFornecedor, Local) VALUES "
                "(1234, 'CORREIA DENTADA', '7890000012345', 'CD-1234', NULL), "
                "(51234, 'correia poly v', NULL, 'PV 6', 'FUNDO'), "
                "(7, 'ABC', NULL, NULL, NULL), (8, 'VELA', '7890000000008', 'NGK', 'A B C')");
    // The key changes; a sale changes only the stock.
    c().execute("UPDATE tproduto SET Controle = 99 WHERE Controle = 8");
    c().execute("UPDATE tproduto SET Qtd = 3 WHERE Controle = 1234");
    // Changes the collation calls equal still change the runs.
    c().execute("UPDATE tproduto SET Produto = 'ABC ' WHERE Controle = 7");
    // Replace and insert-or-update by key.
    c().execute("REPLACE INTO tproduto (Controle, Produto, CodigoFornecedor) VALUES (51234, 'CORREIA POLY V 6PK', 'PV6PK')");
    c().execute("INSERT INTO tproduto (Controle, Produto) VALUES (1234, 'x') ON DUPLICATE KEY UPDATE Produto = "
                "'CORREIA DENTADA 1234'");
    // A rolled-back rename leaves the index as it was.
    c().begin();
    c().execute("UPDATE tproduto SET Produto = 'TEMPORARIO', Local = NULL WHERE Controle = 99");
    c().rollback();
  }
};

TEST_F(Busca, NarrowedSearchesFindExactlyWhatTheLikeFinds) {
  escreveDeTodasAsFormas();
  const char* textos[] = {"FILTRO", "filtro", "FILTRO DE AR", "DE AR", "CONDICIONADO", "PRATELEIRA", "GAVETA",
                          "OLEO", "ÓLEO", "óleo", "LEO", "SINTETICO", "5W3", "LAMPADA", "ÇÃO", "CAO", "H4 12V",
                          "PASTILHA", "APAGADA", "CORREIA", "POLY", "6PK", "DENTADA 1234", "1234", "123", "12",
                          "1", "99", "789", "7891000", "7891000100103", "000", "F-1", "PV 6", "ABC", "ABC ", "BC ",
                          "A B", "A B C", "VELA", "TEMPORARIO", "O", "OL", "%", "_", "FIL%AR", "CORREIA_", "A\\B",
                          "ZZZ", "  "};
  for (const char* t : textos) {
    for (const auto& col : kTodos) EXPECT_EQ(busca({col}, t, true), busca({col}, t, false)) << col << " " << t;
    EXPECT_EQ(busca(kTodos, t, true), busca(kTodos, t, false)) << "todos " << t;
  }
  // What the writes left, spelled out.
  EXPECT_EQ(busca({"Produto"}, "FILTRO DE AR", true), V{"100"});
  EXPECT_EQ(busca({"Local"}, "PRATELEIRA", true), V{});
  EXPECT_EQ(busca({"Produto"}, "ÓLEO", true), V{"101"});
  EXPECT_EQ(busca({"Local"}, "CAO", true), V{"103"});
  EXPECT_EQ(busca({"Produto"}, "APAGADA", true), V{});
  EXPECT_EQ(busca({"Produto"}, "CORREIA", true), (V{"1234", "51234"}));
  EXPECT_EQ(busca({"CodigoFornecedor"}, "PV 6", true), V{});
  EXPECT_EQ(busca({"Controle"}, "123", true), (V{"1234", "51234"}));
  EXPECT_EQ(busca({"Controle"}, "99", true), V{"99"});
  EXPECT_EQ(busca({"Produto"}, "BC ", true), V{"7"});
  EXPECT_EQ(busca({"Produto"}, "VELA", true), V{"99"});
  EXPECT_EQ(busca({"Local"}, "A B", true), V{"99"});
  EXPECT_EQ(busca(kTodos, "1234", true), (V{"1234", "51234"}));
}

// The narrowing is used only where the rarest run of three of each column, summed over the
// columns, holds few products: a common word goes by the LIKE alone.
TEST_F(Busca, TheNarrowingIsChosenOnlyWhereItsRarestRunIsRare) {
  c().execute("INSERT INTO tproduto (Controle, Produto, CodigoFornecedor) VALUES (1, 'FILTRO A', 'XPTO'), "
              "(2, 'FILTRO B', 'XPTO'), (3, 'FILTRO C', 'FILTRO'), (4, 'FILTRO D', NULL), (5, 'CORREIA', 'CORREIA'), "
              "(6, 'CORREIA X', 'CORREIA B')");
  struct Caso {
    std::vector<std::string> colunas;
    const char* texto;
    bool estreita;
  };
  const Caso casos[] = {
      {{"Produto"}, "FILTRO", false},                         // four names hold every run
      {{"Produto"}, "FILTRO D", true},                        // "O D" is in one
      {{"Produto"}, "CORREIA", true},                         // two names
      {{"Produto", "CodigoFornecedor"}, "CORREIA", false},    // two and two: four
      {{"CodigoFornecedor"}, "FILTRO", true},                 // one code
      {{"Produto"}, "ZZZ", true},                             // nobody
      {{"Produto"}, "FI", false},                             // no run of three: nothing to narrow by
  };
  for (const auto& k : casos) EXPECT_EQ(produtos::TrigramasEstreitam(c(), k.colunas, k.texto, 3), k.estreita) << k.texto;

  // Beyond the first, low count the runs are counted again up to the limit.
  std::string linhas;
  for (int i = 10; i < 260; ++i) linhas += (linhas.empty() ? "" : ", ") + ("(" + std::to_string(i) + ", 'VELA " + std::to_string(i) + "')");
  c().execute("INSERT INTO tproduto (Controle, Produto) VALUES " + linhas);
  EXPECT_TRUE(produtos::TrigramasEstreitam(c(), {"Produto"}, "VELA", 300));   // 250 names
  EXPECT_FALSE(produtos::TrigramasEstreitam(c(), {"Produto"}, "VELA", 249));
  EXPECT_TRUE(produtos::TrigramasEstreitam(c(), {"Produto"}, "VELA 25", 249));  // "A 2" is rarer

  // A screen keeps the counts while it is open: whatever was counted before, to whatever
  // bound, each answer is the one fresh counts give.
  struct Limite {
    const char* texto;
    int limite;
    bool estreita;
  };
  const Limite limites[] = {{"VELA", 249, false}, {"VELA", 300, true}, {"VELA", 249, false}, {"VELA 25", 249, true},
                            {"VELA", 5000, true}, {"VELA", 100, false}, {"VELA", 250, true}};
  for (const bool inverso : {false, true}) {
    produtos::ContagensTrigramas contagens(c());
    for (std::size_t i = 0; i < std::size(limites); ++i) {
      const auto& k = limites[inverso ? std::size(limites) - 1 - i : i];
      EXPECT_EQ(produtos::TrigramasEstreitam(contagens, {"Produto"}, k.texto, k.limite), k.estreita)
          << k.texto << " " << k.limite << (inverso ? " (inverse order)" : "");
    }
    for (const auto& k : casos)
      EXPECT_EQ(produtos::TrigramasEstreitam(contagens, k.colunas, k.texto, 3), k.estreita) << k.texto;
  }
}

TEST_F(Busca, TheTriggersKeepTheSameIndexAsTheRebuildFromTheProducts) {
  escreveDeTodasAsFormas();
  const V mantido = indice();
  ASSERT_FALSE(mantido.empty());
  EXPECT_GT(produtos::PreencheTrigramas(c()), 0);
  EXPECT_EQ(indice(), mantido);
  // A database whose products came before the triggers gets them all from the rebuild.
  c().execute("DELETE FROM tprodutotrigrama");
  produtos::PreencheTrigramas(c());
  EXPECT_EQ(indice(), mantido);
  EXPECT_EQ(busca({"Produto"}, "DENTADA 1234", true), V{"1234"});
}

TEST_F(Busca, TheNarrowingIsUsedOnlyWhereTheTriggersExist) {
  EXPECT_TRUE(produtos::TrigramasDisponiveis(c()));
  // A database restored from a backup taken before the triggers.
  c().execute("DROP TRIGGER tproduto_trigrama_au");
  EXPECT_FALSE(produtos::TrigramasDisponiveis(c()));
  EXPECT_GT(schema::apply(c(), tabelas()), 0);
  EXPECT_TRUE(produtos::TrigramasDisponiveis(c()));
  EXPECT_EQ(schema::apply(c(), tabelas()), 0);
  // The triggers without their table.
  c().execute("DROP TABLE tprodutotrigrama");
  EXPECT_FALSE(produtos::TrigramasDisponiveis(c()));
  EXPECT_GT(schema::apply(c(), tabelas()), 0);
  EXPECT_TRUE(produtos::TrigramasDisponiveis(c()));
}

// The settings of a window in one statement, every key bound, whatever its text; each key
// reads its first row, without regard to case.
class Configuracao : public BaseProduto {};

TEST_F(Configuracao, EachKeyReadsItsFirstRowWhateverItsText) {
  c().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('M', 'PermitiAlgo', 'SIM'), "
              "('M', 'Chave com espaço', 'A'), ('M', 'Chave '' aspas', 'B'), ('M', 'Duplicada', '1'), "
              "('M', 'Duplicada', '2')");
  const auto k = produtos::LeConfiguracoes(
      c(), {"PermitiAlgo", "Chave com espaço", "Chave ' aspas", "Duplicada", "DUPLICADA", "Ausente", "x') OR ('1'='1"});
  const std::map<std::string, std::string> esperado{
      {"PermitiAlgo", "SIM"}, {"Chave com espaço", "A"}, {"Chave ' aspas", "B"}, {"Duplicada", "1"},
      {"DUPLICADA", "1"},     {"Ausente", ""},          {"x') OR ('1'='1", ""}};
  EXPECT_EQ(k, esperado);
}

}  // namespace
