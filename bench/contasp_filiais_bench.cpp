// Gathering the payables of four branch databases of 50,000 payables each into the
// combined list, beside its floor in the same run, rounds alternating: the same rows copied
// on the server, one INSERT ... SELECT of the branch's own statement per branch, over one
// connection. Median and fastest of each, the ratio and the machine's load are printed,
// never asserted.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/medida.h"

#include "app/AtualizaBD.h"
#include "app/ListaTabelas.h"
#include "finance/payables/ContaPFilialTodos.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"

namespace {

constexpr int kContas = 50000;

void semeia(db::Connection& c) {
  c.execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL')");
  c.execute("INSERT INTO ttipopagamento (Controle, Nome) VALUES (4, 'BOLETO')");
  for (int inicio = 0; inicio < kContas; inicio += 5000) {
    std::string v;
    for (int i = inicio + 1; i <= inicio + 5000; ++i)
      v += std::string(v.empty() ? "" : ",") + "(" + std::to_string(i) + ", 3, 'CP', '" + std::to_string(100000 + i) +
           "', '2026-04-01', '2026-04-20', 4, '01', '01', 10.50, 10.50, 'COM', '000001', 'conta')";
    c.execute("INSERT INTO tcontasp (Controle, Fornecedor, Documento, Numero, Emissao, Vencimento, TipoConta, "
              "NumParcela, QtdParcela, Valor, Total, DocOrigem, NumOrigem, Historico) VALUES " + v);
  }
}

}  // namespace

int main() {
  testing_support::useBrazilianLocale();
  app::RegistraTabelas();
  testing_support::TestDatabase local;
  schema::apply(local.conn(), schema::tables());
  std::vector<std::unique_ptr<testing_support::TestDatabase>> ramos;
  std::vector<pagar::Ramo> definicoes;
  for (int i = 1; i <= 4; ++i) {
    ramos.push_back(std::make_unique<testing_support::TestDatabase>());
    schema::apply(ramos.back()->conn(), schema::tables());
    semeia(ramos.back()->conn());
    pagar::Ramo r;
    r.filial = i;
    r.nome = "FILIAL " + std::to_string(i);
    r.params = ramos.back()->params();
    r.params.readTimeoutSeconds = r.params.writeTimeoutSeconds = 60;
    definicoes.push_back(r);
  }
  pagar::FiltroFiliais f;
  f.status = 'T';
  const rtl::Date hoje{2026, 4, 5};
  const auto agora = [] { return rtl::DateTime::now(); };
  auto& c = local.conn();
  // The floor's table: the combined list's columns, in the workstation's database, where
  // a statement run in a branch's database writes by name.
  c.execute("CREATE TABLE piso LIKE tcontaspfilialtodos");
  const std::string piso = "`" + local.params().database + "`.piso";
  static const char* const colunas[] = {"Controle",  "Documento", "Numero",     "Fornecedor", "Emissao",
                                        "Vencimento", "Quitacao",  "Valor",      "Juros",      "Historico",
                                        "ValorJuros", "Total",     "TipoConta",  "DocOrigem",  "NumOrigem",
                                        "NumParcela", "QtdParcela", "Conferido", "Unificado",  "Credito",
                                        "Baixada",   "DocFiscal",  "NumFiscal"};
  std::string cabeca = "INSERT INTO " + piso + " (Estacao, Filial";
  for (const char* k : colunas) cabeca += std::string(", ") + k;
  cabeca += ") SELECT 'P', ";
  const auto q = pagar::SqlContasPFilial(f, hoje);
  std::vector<double> reunioes, pisos, razoes;
  long long linhas = 0, copiadas = 0;
  std::size_t falhas = 0;
  for (int rodada = 1; rodada <= 5; ++rodada) {
    const double reuniao = cronometra([&] { falhas = pagar::ReuneContasPFiliais(c, definicoes, f, hoje, "BENCH", agora).falhas.size(); });
    linhas = c.query("SELECT COUNT(*) AS n FROM tcontaspfilialtodos")[0]["n"].asInt();
    c.execute("DELETE FROM piso");
    // The floor: each branch's own statement, its rows written where they are read.
    const double chao = cronometra([&] {
      db::Connection ramo;
      for (const auto& d : definicoes) {
        if (!ramo.connected()) ramo.connect(d.params);
        else ramo.selectDatabase(d.params.database);
        ramo.execute(cabeca + std::to_string(d.filial) + ", x.* FROM (" + q.sql + ") x", q.params);
      }
    });
    copiadas = c.query("SELECT COUNT(*) AS n FROM piso")[0]["n"].asInt();
    reunioes.push_back(reuniao);
    pisos.push_back(chao);
    razoes.push_back(reuniao / chao);
  }
  const Carga carga = CargaDaMaquina();
  const Medida r = resume(reunioes), p = resume(pisos), z = resume(razoes);
  std::printf("carga da máquina %.2f %.2f %.2f\nreunião de %lld contas de 4 filiais (%zu falhas), %zu rodadas "
              "alternadas: mediana %.0f ms (mínimo %.0f); piso INSERT ... SELECT de %lld linhas, mediana %.0f ms "
              "(mínimo %.0f); razão mediana %.2f, mínima %.2f (alvo <= 1,5)\n",
              carga.um, carga.cinco, carga.quinze, linhas, falhas, reunioes.size(), r.mediana, r.minimo, copiadas, p.mediana,
              p.minimo, z.mediana, z.minimo);
  return 0;
}
