// Eight workstations at once against the loopback authority, each with its own
// connection and component, round after round for a bounded time
// (VORLEN_CARGA_SEGUNDOS, 20 by default): NF-e for sales of their own and NFC-e for sales
// all of them try at the same time. Every sale gets one note of a kind, every number is
// used once and the numbers run without a gap from the counter on. And a workstation
// process killed after the authority's answer, before it records: the re-run records
// the note without sending it again.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <thread>

#include "BaseFiscal.h"
#include "lib/Bloqueio.h"

namespace {

using vendas::fiscal::EmiteNotaVenda;
using vendas::fiscal::Resultado;

class CargaNota : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    produto_ = produtoFiscal("PASTILHA DE FREIO");
  }
  std::string vendaPaga() {
    const auto n = venda(clienteFiscal(), {{produto_, "100.00"}});
    pagamento(n, "DINHEIRO", "100.00");
    return n;
  }
  vendas::fiscal::PedidoNota semTela(int modelo, const std::string& numero) {
    auto p = pedido(modelo, numero);
    p.perguntar = false;
    p.imprime = nullptr;
    return p;
  }
  // The numbers recorded for the kind, in order.
  std::vector<int> numeros(const char* tipo) {
    std::vector<int> r;
    for (const auto& l : c().query("SELECT NumFiscal FROM tarquivofiscal WHERE DocFiscal = :pT ORDER BY NumFiscal",
                                   {{"pT", std::string(tipo)}}))
      r.push_back(static_cast<int>(std::stoll(l["NumFiscal"].asString())));
    return r;
  }
  std::int64_t produto_ = 0;
};

std::chrono::seconds duracaoDaCarga() {
  const char* t = std::getenv("VORLEN_CARGA_SEGUNDOS");
  const long s = t ? std::strtol(t, nullptr, 10) : 0;
  return std::chrono::seconds(s > 0 ? s : 20);
}

TEST_F(CargaNota, EightWorkstationsNeverShareANumberNorIssueASaleTwice) {
  constexpr int kEstacoes = 8, kProprias = 2, kDisputadas = 4;
  const auto fim = std::chrono::steady_clock::now() + duracaoDaCarga();
  std::vector<std::string> todasProprias, todasDisputadas;
  int rodadas = 0;
  do {
    std::vector<std::vector<std::string>> proprias(kEstacoes);
    for (auto& v : proprias)
      for (int i = 0; i < kProprias; ++i) v.push_back(vendaPaga());
    std::vector<std::string> disputadas;
    for (int i = 0; i < kDisputadas; ++i) disputadas.push_back(vendaPaga());

    // The requests made beforehand: the test's own connection stays on this thread.
    std::map<std::pair<int, std::string>, vendas::fiscal::PedidoNota> pedidos;
    for (const auto& v : proprias)
      for (const auto& n : v) pedidos.emplace(std::make_pair(55, n), semTela(55, n));
    for (const auto& n : disputadas) pedidos.emplace(std::make_pair(65, n), semTela(65, n));

    std::vector<std::map<std::string, Resultado>> nfe(kEstacoes), nfce(kEstacoes);
    auto estacao = [&](int e) {
      db::Connection conn;
      conn.connect(db_.params());
      fiscal::TRUDaNFe componente;
      fiscal_teste::AmbienteNFe::Configurar(componente, amb_.inst.dir / ("estacao" + std::to_string(e)));
      componente.Aguardar = [](unsigned) {};
      auto pedidoDe = [&](int modelo, const std::string& numero) { return pedidos.at({modelo, numero}); };
      // Its own sales' NF-e interleaved with the contested sales' NFC-e, the contested
      // ones taken from a different start at each workstation.
      for (int i = 0; i < std::max(kProprias, kDisputadas); ++i) {
        if (i < kProprias) nfe[e][proprias[e][i]] = EmiteNotaVenda(conn, componente, pedidoDe(55, proprias[e][i]));
        if (i < kDisputadas) {
          const auto& n = disputadas[(e + i) % kDisputadas];
          nfce[e][n] = EmiteNotaVenda(conn, componente, pedidoDe(65, n));
        }
      }
    };
    std::vector<std::thread> ts;
    for (int e = 0; e < kEstacoes; ++e) ts.emplace_back(estacao, e);
    for (auto& t : ts) t.join();

    for (int e = 0; e < kEstacoes; ++e)
      for (const auto& [n, r] : nfe[e]) EXPECT_EQ(r, Resultado::Emitida) << "rodada " << rodadas << " venda " << n;
    // Each contested sale issued by exactly one workstation.
    for (const auto& n : disputadas) {
      int emitidas = 0;
      for (int e = 0; e < kEstacoes; ++e) emitidas += nfce[e][n] == Resultado::Emitida;
      EXPECT_EQ(emitidas, 1) << "rodada " << rodadas << " venda " << n;
    }
    for (const auto& v : proprias) todasProprias.insert(todasProprias.end(), v.begin(), v.end());
    todasDisputadas.insert(todasDisputadas.end(), disputadas.begin(), disputadas.end());
    ++rodadas;
  } while (std::chrono::steady_clock::now() < fim && !HasFailure());
  std::cout << "[ carga    ] " << rodadas << " rodadas: " << todasProprias.size() << " NF-e, "
            << todasDisputadas.size() << " NFC-e disputadas por " << kEstacoes << " estações\n";

  // NF-e: every own sale once, the numbers from 42 on without a gap.
  std::vector<int> esperado;
  for (int k = 42; k < 42 + static_cast<int>(todasProprias.size()); ++k) esperado.push_back(k);
  EXPECT_EQ(numeros("NF-E"), esperado);
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), std::to_string(esperado.back()));
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT NumOrigem) FROM tarquivofiscal WHERE DocFiscal = 'NF-E'"),
            std::to_string(todasProprias.size()));

  // NFC-e: each contested sale has exactly one; the numbers from 42 on without a gap.
  for (const auto& n : todasDisputadas)
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'NFC-E' AND NumOrigem = :pN", {{"pN", n}}),
              "1")
        << n;
  std::vector<int> esperadoNfce;
  for (int k = 42; k < 42 + static_cast<int>(todasDisputadas.size()); ++k) esperadoNfce.push_back(k);
  EXPECT_EQ(numeros("NFC-E"), esperadoNfce);

  // Nothing left reserved, no sale locked, every key authorised once.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda WHERE Edit IS NOT NULL AND Edit <> ''"), "0");
  for (const auto& [chave, vezes] : amb_.estado.Autorizacoes()) EXPECT_EQ(vezes, 1) << chave;
  EXPECT_EQ(amb_.estado.Autorizacoes().size(), todasProprias.size() + todasDisputadas.size());
  EXPECT_TRUE(amb_.estado.Erros().empty()) << amb_.estado.Erros()[0];
}

// The wait screen of the send, in the worker process: when it closes the authority's
// answer is in; the worker says so on the pipe and stops there until it is killed.
struct ParaAposResposta : ui::ScriptedService {
  int fd = -1;
  struct Tela : ui::WaitScreen {
    int fd = -1;
    bool envio = false;
    ~Tela() override {
      if (!envio) return;
      const char r = 'R';
      if (::write(fd, &r, 1) != 1) ::_exit(4);
      for (;;) ::pause();
    }
    void setMessage(const std::string&) override {}
    void setDetail(const std::string&) override {}
    void setProgress(int, int) override {}
  };
  std::unique_ptr<ui::WaitScreen> openWait(const std::string& m) override {
    auto t = std::make_unique<Tela>();
    t->fd = fd;
    t->envio = m.rfind("Enviando ", 0) == 0;
    return t;
  }
};

// A workstation process (forked) gets the authority's answer and is killed before it
// records. The sale stays locked by the dead workstation until the shop clears the lock
// ("Efetuar desbloqueio"); the re-run then records the authorised note from the
// authority's query, without sending it a second time.
TEST_F(CargaNota, AWorkstationKilledAfterTheAnswerIsRecordedByTheReRunWithoutASecondSend) {
  const auto numero = vendaPaga();
  const auto pedidoNota = semTela(55, numero);
  int canal[2];
  ASSERT_EQ(::pipe(canal), 0);
  const pid_t filho = ::fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    ::close(canal[0]);
    ParaAposResposta tela;
    tela.fd = canal[1];
    ui::ScopedService so(tela);
    try {
      db::Connection conn;
      conn.connect(db_.params());
      fiscal::TRUDaNFe componente;
      fiscal_teste::AmbienteNFe::Configurar(componente, amb_.inst.dir / "estacao-morta");
      componente.Aguardar = [](unsigned) {};
      EmiteNotaVenda(conn, componente, pedidoNota);
    } catch (...) {
    }
    ::_exit(3);  // only when the send's wait screen never closed
  }
  ::close(canal[1]);
  pollfd p{canal[0], POLLIN, 0};
  const int pronto = ::poll(&p, 1, 120000);
  char r = 0;
  const bool respondido = pronto == 1 && ::read(canal[0], &r, 1) == 1 && r == 'R';
  ::kill(filho, SIGKILL);
  int estado = 0;
  ::waitpid(filho, &estado, 0);
  ::close(canal[0]);
  ASSERT_TRUE(respondido) << "the worker ended without the answer (status " << estado << ")";
  ASSERT_TRUE(WIFSIGNALED(estado));

  // Authorised once, recorded nowhere, the number still reserved for the sale.
  ASSERT_EQ(amb_.estado.Autorizacoes().size(), 1u);
  const int envios = amb_.estado.Contar("NFeAutorizacao4");
  EXPECT_EQ(envios, 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(campo("SELECT CONCAT(Modelo, ' ', Numero) FROM tnotareservada WHERE NumOrigem = :pN", {{"pN", numero}}),
            "55 42");
  EXPECT_EQ(campo("SELECT Edit FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), "A");

  lib::Desbloqueia(c(), "Venda", numero);
  fiscal::TRUDaNFe componente;
  fiscal_teste::AmbienteNFe::Configurar(componente, amb_.inst.dir / "estacao-nova");
  componente.Aguardar = [](unsigned) {};
  ASSERT_EQ(EmiteNotaVenda(c(), componente, pedidoNota), Resultado::Emitida) << s_.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeAutorizacao4"), envios);
  EXPECT_EQ(amb_.estado.Autorizacoes().begin()->second, 1);
  EXPECT_EQ(campo("SELECT NumFiscal FROM tarquivofiscal WHERE NumOrigem = :pN AND DocFiscal = 'NF-E'", {{"pN", numero}}),
            "000000042");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), "42");
}

}  // namespace
