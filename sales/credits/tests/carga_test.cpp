// Eight workstations at once on the private server, each on its own connection: they save
// vouchers, save, alter and delete mix-ups of the same two products and use the same
// supplier's credits on the same payables. Afterwards no number is held twice, every
// credit was used once, every stock is its start moved by the mix-ups that remain, and
// every payable's total is its value less the credits used plus its interest. A process
// killed in the middle of an alteration leaves the old mix-up whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <thread>

#include "access/Logado.h"
#include "app/CatalogoConfiguracao.h"
#include "lib/text_helpers.h"
#include "platform/testing/testing.h"
#include "sales/credits/Inversao.h"
#include "sales/credits/UtilizaCredito.h"
#include "sales/credits/Vale.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using creditos::Inversao;
using creditos::TipoInversao;

class Carga : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    app::SemeiaConfiguracoes(c(), true);
    c().execute("INSERT INTO tusuario (Controle, Nome) VALUES (3, 'JOAO')");
    c().execute("INSERT INTO tvend (Controle, Nome, Usuario) VALUES (2, 'JOAO VENDEDOR', 3)");
    c().execute("INSERT INTO tfunc (Controle, Nome, Usuario) VALUES (5, 'JOAO DA SILVA', 3)");
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL')");
    w_ = produto("FILTRO A", "5.00", "10.00", "1000");
    r_ = produto("FILTRO B", "5.00", "15.00", "1000");
    c().execute("INSERT INTO tvenda (Documento, Numero, Vendedor, Data) VALUES ('NC', '000123', 2, '2026-03-10')");
    c().execute("INSERT INTO titemvenda (Documento, Numero, NumMaterial, Produto, Quantidade) VALUES ('NC', '000123', "
                ":pW, 'FILTRO A', 3)",
                {{"pW", w_}});
  }
  Inversao inversao(int q) {
    Inversao i;
    i.vendedor = 2;
    i.emissao = {2026, 3, 15};
    i.vencimento = {2026, 3, 31};
    i.numOrigem = "000123";
    i.errado = w_;
    i.certo = r_;
    i.quantidade = rtl::Decimal::fromInt(q);
    i.total = creditos::DiferencaInversao(rtl::Decimal::fromInt(10), rtl::Decimal::fromInt(15), i.quantidade);
    return i;
  }
  std::int64_t w_ = 0, r_ = 0;
};

TEST_F(Carga, EightWorkstationsKeepNumbersStockAndPayablesExact) {
  constexpr int kContas = 4, kCreditos = 40, kEstacoes = 8, kRodadas = 30;
  for (int i = 1; i <= kContas; ++i)
    c().execute("INSERT INTO tcontasp (Fornecedor, Documento, Numero, Emissao, Vencimento, Valor, ValorJuros, Credito, "
                "Total) VALUES (3, 'CP', :pN, '2026-04-01', '2026-04-20', 100.00, 2.50, 0, 102.50)",
                {{"pN", "00001" + std::to_string(i)}});
  for (int i = 1; i <= kCreditos; ++i)
    c().execute("INSERT INTO tcreditor (Fornecedor, Documento, Numero, Emissao, Vencimento, Total) VALUES (3, 'CRF', "
                ":pN, '2026-04-02', '2026-05-02', 7.50)",
                {{"pN", lib::CompletaZeros6(std::to_string(i))}});
  std::atomic<int> feitos{0}, criadas{0};
  const auto estacao = [&](int n) {
    db::Connection k;
    k.connect(db_.params());
    std::mt19937 sorte(n);
    for (int i = 0; i < kRodadas; ++i) {
      try {
        switch (sorte() % 5) {
          case 0: {
            creditos::Vale v;
            v.funcionario = 5;
            v.emissao = v.vencimento = {2026, 3, 15};
            v.descricao = "ADIANTAMENTO";
            v.numParcela = v.qtdParcela = "01";
            v.totalDigitado = "10,00";
            creditos::GravaVale(k, v, 0, {});
            break;
          }
          case 1:
            creditos::GravaInversao(k, TipoInversao::Simples, inversao(1 + static_cast<int>(sorte() % 3)), 0);
            ++criadas;
            break;
          case 2:
          case 3: {
            const auto r = k.query("SELECT Controle FROM tinversao ORDER BY RAND() LIMIT 1");
            if (r.empty()) break;
            if (sorte() % 2) creditos::GravaInversao(k, TipoInversao::Simples, inversao(2), r[0]["Controle"].asInt());
            else creditos::ExcluiInversao(k, TipoInversao::Simples, r[0]["Controle"].asInt());
            break;
          }
          default: {
            const auto abertos = k.query("SELECT Numero FROM tcreditor WHERE Quitacao IS NULL ORDER BY RAND() LIMIT 2");
            if (abertos.empty()) break;
            std::vector<std::string> numeros;
            for (const auto& a : abertos) numeros.push_back(a["Numero"].asString());
            const auto conta = k.query("SELECT Controle FROM tcontasp ORDER BY RAND() LIMIT 1");
            creditos::UtilizaCreditos(k, conta[0]["Controle"].asInt(), numeros, {2026, 4, 15});
            break;
          }
        }
        ++feitos;
      } catch (const db::Error&) {
        // A deadlock or a lock wait given up: that workstation's work was rolled back whole.
      }
    }
  };
  std::vector<std::thread> estacoes;
  for (int n = 0; n < kEstacoes; ++n) estacoes.emplace_back(estacao, n);
  for (auto& e : estacoes) e.join();
  ASSERT_GT(feitos.load(), kEstacoes * kRodadas / 2);

  for (const char* t : {"tvale", "tinversao", "tcreditor"})
    EXPECT_EQ(campo(std::string("SELECT COUNT(*) FROM (SELECT Documento, Numero FROM ") + t +
                    " GROUP BY Documento, Numero HAVING COUNT(*) > 1) x"),
              "0")
        << t;
  // Every mix-up has its one voucher, and no voucher outlived its mix-up.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tinversao WHERE (SELECT COUNT(*) FROM tvale WHERE DocOrigem = 'INV' AND "
                  "NumOrigem = tinversao.Numero) <> 1"),
            "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvale WHERE DocOrigem = 'INV' AND NumOrigem NOT IN (SELECT Numero FROM "
                  "tinversao)"),
            "0");
  // Mix-ups were made; whether any outlived the deletions depends on how the workstations
  // took turns, so the stock is checked against those that remain.
  EXPECT_GT(criadas.load(), 0);
  const double movido = std::stod(campo("SELECT COALESCE(SUM(Quantidade), 0) FROM tinversao"));
  EXPECT_DOUBLE_EQ(std::stod(qtd(w_)), 1000 + movido);
  EXPECT_DOUBLE_EQ(std::stod(qtd(r_)), 1000 - movido);
  // Each settled credit names one payable; each payable took exactly the credits that
  // name it.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcreditor WHERE (Quitacao IS NULL) <> (Historico IS NULL)"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcreditor WHERE Quitacao IS NOT NULL AND (SELECT COUNT(*) FROM tcontasp WHERE "
                  "tcreditor.Historico = CONCAT('[Quitado via utilização documento CP ', tcontasp.Numero, ']')) <> 1"),
            "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp WHERE Credito <> (SELECT COALESCE(SUM(Total), 0) FROM tcreditor WHERE "
                  "Historico = CONCAT('[Quitado via utilização documento CP ', tcontasp.Numero, ']')) OR Total <> "
                  "Valor - Credito + ValorJuros OR Credito > Valor"),
            "0");
  EXPECT_NE(campo("SELECT COUNT(*) FROM tcreditor WHERE Quitacao IS NOT NULL"), "0");
}

TEST_F(Carga, AProcessKilledMidAlterationLeavesTheOldMixUpWhole) {
  creditos::GravaInversao(c(), TipoInversao::Simples, inversao(2), 0);
  const auto retrato = [&] {
    return campo("SELECT CONCAT_WS('|', Controle, Numero, Total, Quantidade) FROM tinversao") + "/" +
           campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Numero, NumOrigem, Total)) FROM tvale") + "/" +
           campo("SELECT GROUP_CONCAT(Qtd ORDER BY Controle) FROM tproduto");
  };
  const std::string antes = retrato();
  const std::int64_t controle = std::stoll(campo("SELECT Controle FROM tinversao"));
  // Another workstation holds the right product: the alteration stops there, after it has
  // removed the old voucher and row and put the wrong product's stock back.
  db::Connection outra;
  outra.connect(db_.params());
  outra.execute("START TRANSACTION");
  outra.execute("UPDATE tproduto SET Qtd = Qtd WHERE Controle = :pC", {{"pC", r_}});
  const auto params = db_.params();
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    try {
      db::Connection k;
      k.connect(params);
      creditos::GravaInversao(k, TipoInversao::Simples, inversao(3), controle);
    } catch (...) {
    }
    _exit(0);
  }
  // Wait until the child's alteration waits for the lock, then kill it there.
  bool esperando = false;
  for (int i = 0; i < 2000 && !esperando; ++i) {
    esperando = campo("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE 'UPDATE tproduto%'") == "1";
    if (!esperando) usleep(5000);
  }
  kill(filho, SIGKILL);
  int status = 0;
  waitpid(filho, &status, 0);
  ASSERT_TRUE(esperando) << "the alteration never reached the locked product";
  ASSERT_TRUE(WIFSIGNALED(status));
  outra.execute("ROLLBACK");
  // The server rolls the dead connection's work back when it sees the connection gone:
  // only this test's two connections are left.
  for (int i = 0; i < 2000 && campo("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = DATABASE()") != "2";
       ++i)
    usleep(5000);
  EXPECT_EQ(retrato(), antes);
  // Left alone, the same alteration replaces it whole.
  creditos::GravaInversao(c(), TipoInversao::Simples, inversao(3), controle);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total, Quantidade) FROM tinversao"), "000001|-15.00|3.00");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Qtd ORDER BY Controle) FROM tproduto WHERE Controle IN (:pW, :pR)",
                  {{"pW", w_}, {"pR", r_}}),
            "1003,997");
}

}  // namespace
