// 50 workstations (a connection and a thread each) saving sales of three items for a
// stretch on the private test server (scripts/testdb) and then on a three-node cluster
// started here, the workstations spread over the nodes: saves per second, p50 and p99 of
// a save's time, failed saves, and the cluster's certification conflicts (transactions it
// gave up and the sales core ran again). Prints, never asserts. Target: cluster p50 at
// most twice the single server's, no failed save.
//   VORLEN_BENCH_SEGUNDOS (default 60) sets the stretch.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/ListaTabelas.h"
#include "bench/medida.h"
#include "platform/db/schema.h"
#include "platform/testing/cluster.h"
#include "platform/testing/testing.h"
#include "sales/GravaVenda.h"

namespace {

constexpr int kEstacoes = 50;

// Times are in milliseconds and cover successful saves only. With no save at all the percentiles
// stay at 0, and `conflitos` stays 0 when there is a single server.
struct Resultado {
  double porSegundo = 0, p50 = 0, p99 = 0;
  int gravadas = 0, falhas = 0;
  std::int64_t conflitos = 0;
  std::string primeiraFalha;
};

// The two counters belong to each node and keep growing while it runs, so every node is asked over
// its own connection and the caller subtracts an earlier reading.
std::int64_t conflitosDe(const std::vector<db::ConnectParams>& nos) {
  std::int64_t n = 0;
  for (const auto& p : nos) {
    db::Connection c;
    c.connect(p);
    for (const auto& r : c.query("SELECT VARIABLE_VALUE AS v FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME "
                                 "IN ('WSREP_LOCAL_CERT_FAILURES', 'WSREP_LOCAL_BF_ABORTS')"))
      n += r["v"].asInt();
  }
  return n;
}

// `nos`: the servers (one, or the cluster's nodes); the database is made through the first.
Resultado mede(const std::vector<db::ConnectParams>& nos, std::chrono::seconds duracao) {
  const std::string banco = testing_support::uniqueDatabaseName("vb");
  db::Connection adm;
  adm.connect(nos[0]);
  adm.execute("CREATE DATABASE " + db::quoteIdentifier(banco));
  adm.selectDatabase(banco);
  schema::apply(adm, schema::tables());
  adm.execute("INSERT INTO tvend (Nome) VALUES ('VENDEDOR')");
  adm.execute("INSERT INTO tcli (Nome) VALUES ('CLIENTE')");
  std::vector<std::int64_t> produtos;
  // Each line sold takes one unit, so ten million in stock will not run out during a stretch. The
  // keys are kept as returned: cluster nodes may step auto-increment by more than one, so they
  // need not be 1 to 200.
  for (int i = 0; i < 200; ++i)
    produtos.push_back(static_cast<std::int64_t>(
        adm.execute("INSERT INTO tproduto (Produto, Custo, Venda, Qtd, Comissao, TipoItemSped) VALUES (:pN, 10, 25, "
                    "10000000, 2, '00 - MERCADORIA')",
                    {{"pN", "PRODUTO " + std::to_string(i)}})
            .lastInsertId));
  const auto cliente = adm.query("SELECT Controle FROM tcli")[0]["Controle"].asInt();
  const auto vendedor = adm.query("SELECT Controle FROM tvend")[0]["Controle"].asInt();
  // Read after the setup, so that only what happens from here on enters the difference.
  const std::int64_t conflitosAntes = nos.size() > 1 ? conflitosDe(nos) : 0;

  const rtl::DateTime agora{{2026, 3, 2}, {10, 0, 0}};
  std::mutex m;
  std::vector<double> tempos;
  Resultado res;
  const auto inicio = std::chrono::steady_clock::now();
  // One deadline for all stations, set before any thread starts, so connecting uses up part of the
  // stretch. A save begun before the deadline still runs to its end.
  const auto fim = inicio + duracao;
  auto estacao = [&](int id) {
    db::ConnectParams p = nos[0];
    std::string lista;
    // Each station gets the same nodes in a rotated order. With three nodes, station 4 starts at
    // index 4 % 3 = 1 and lists nodes 1, 2, 0; over 50 stations the first places fall 17, 17 and
    // 16.
    for (std::size_t k = 0; k < nos.size(); ++k) {
      const auto& n = nos[(static_cast<std::size_t>(id) + k) % nos.size()];
      lista += (lista.empty() ? "" : ",") + n.host + ":" + std::to_string(n.port);
    }
    p.host = nos.size() > 1 ? lista : nos[0].host;
    p.database = banco;
    db::Connection c;
    c.connect(p);
    std::vector<double> meus;
    int falhas = 0;
    std::string primeira;
    // The step 104729 is 129 modulo 200, which shares no factor with 200, so the three items of a
    // sale are different products. Station 0 begins with indexes 129, 58 and 187. Unsigned
    // overflow only shifts the walk, and the index stays in range.
    unsigned k = static_cast<unsigned>(id) * 7919u;
    while (std::chrono::steady_clock::now() < fim) {
      vendas::Venda v;
      v.cliente = cliente;
      v.vendedor = vendedor;
      v.data = agora.date;
      v.tipoFrete = "9";
      for (int j = 0; j < 3; ++j) {
        vendas::ItemDocumento i;
        i.codigo = produtos[(k += 104729u) % produtos.size()];
        i.descricao = "ITEM";
        i.preco = rtl::Decimal::fromInt(25);
        i.quantidade = rtl::Decimal::fromInt(1);
        vendas::CalculaItem(i);
        v.itens.push_back(i);
      }
      try {
        // Building the sale stays outside the timing. A save that throws adds no time; it is
        // counted as a failure and the station goes on with the next sale.
        meus.push_back(cronometra([&] { vendas::GravaVenda(c, v, false, agora, ""); }));
      } catch (const std::exception& e) {
        if (primeira.empty()) primeira = e.what();
        ++falhas;
      }
    }
    // Stations keep their own figures until the end and merge them once, so waiting for this lock
    // never falls inside a timed save.
    std::lock_guard<std::mutex> g(m);
    tempos.insert(tempos.end(), meus.begin(), meus.end());
    res.falhas += falhas;
    if (res.primeiraFalha.empty()) res.primeiraFalha = primeira;
  };
  std::vector<std::thread> ts;
  for (int i = 0; i < kEstacoes; ++i) ts.emplace_back(estacao, i);
  for (auto& t : ts) t.join();
  // Taken after the joins, because the last saves may pass the deadline and are counted in
  // `gravadas` too.
  const double segundos = ms(std::chrono::steady_clock::now() - inicio) / 1000.0;
  std::sort(tempos.begin(), tempos.end());
  res.gravadas = static_cast<int>(tempos.size());
  res.porSegundo = res.gravadas / segundos;
  if (!tempos.empty()) {
    // With 1000 sorted times these are indexes 500 and 990.
    res.p50 = tempos[tempos.size() / 2];
    res.p99 = tempos[std::min(tempos.size() - 1, tempos.size() * 99 / 100)];
  }
  if (nos.size() > 1) res.conflitos = conflitosDe(nos) - conflitosAntes;
  adm.execute("DROP DATABASE " + db::quoteIdentifier(banco));
  return res;
}

void imprime(const char* nome, const Resultado& r) {
  std::printf("%-16s %6d gravadas  %7.1f/s  p50 %7.1f ms  p99 %7.1f ms  %d falhas  %lld conflitos de certificação\n",
              nome, r.gravadas, r.porSegundo, r.p50, r.p99, r.falhas, static_cast<long long>(r.conflitos));
  if (r.falhas) std::printf("                 a primeira falha: %s\n", r.primeiraFalha.c_str());
}

}  // namespace

int main() {
  testing_support::useBrazilianLocale();
  app::RegistraTabelas();
  const char* s = std::getenv("VORLEN_BENCH_SEGUNDOS");
  const std::chrono::seconds duracao(s ? std::atoi(s) : 60);
  auto um = testing_support::testServer();
  um.unixSocket.clear();
  um.host = "127.0.0.1";
  // The single server is measured before the cluster is started, so the nodes do not compete with
  // it for the machine.
  const Resultado servidor = mede({um}, duracao);
  testing_support::Cluster cluster;
  std::vector<db::ConnectParams> nos;
  for (int n = 1; n <= cluster.size(); ++n) nos.push_back(cluster.node(n));
  const Resultado tres = mede(nos, duracao);
  const Carga carga = CargaDaMaquina();
  std::printf("%d estações, %lld s cada medida, carga da máquina %.1f %.1f %.1f\n", kEstacoes,
              static_cast<long long>(duracao.count()), carga.um, carga.cinco, carga.quinze);
  imprime("um servidor", servidor);
  imprime("cluster de 3", tres);
  // Both divisors must be above zero. The times are sorted, so p99 is at least p50 and needs no
  // test of its own.
  if (servidor.p50 > 0 && servidor.porSegundo > 0)
    std::printf("cluster / um servidor: gravações por segundo %.2f, p50 %.2f, p99 %.2f (alvo p50 <= 2)\n",
                tres.porSegundo / servidor.porSegundo, tres.p50 / servidor.p50, tres.p99 / servidor.p99);
  return 0;
}
