// Gathering the payables of four branch databases of 50,000 payables each into the
// combined list, beside its floor in the same run: the same rows read and inserted branch
// after branch by a plain multi-row insert. Printed, never asserted.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AtualizaBD.h"
#include "app/ListaTabelas.h"
#include "finance/payables/ContaPFilialTodos.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"

namespace {

double ms(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}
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
  for (int rodada = 1; rodada <= 3; ++rodada) {
    auto a = std::chrono::steady_clock::now();
    const auto r = pagar::ReuneContasPFiliais(c, definicoes, f, hoje, "BENCH", agora);
    const double reuniao = ms(a);
    const auto linhas = c.query("SELECT COUNT(*) AS n FROM tcontaspfilialtodos")[0]["n"].asInt();
    // The floor: each branch read and its rows inserted, one branch after the other.
    c.execute("CREATE TEMPORARY TABLE IF NOT EXISTS piso LIKE tcontaspfilialtodos");
    c.execute("DELETE FROM piso");
    const auto q = pagar::SqlContasPFilial(f, hoje);
    auto b = std::chrono::steady_clock::now();
    for (const auto& d : definicoes) {
      db::Connection ramo;
      ramo.connect(d.params);
      const auto res = ramo.query(q.sql, q.params);
      // The same columns as the gathering writes.
      static const char* const colunas[] = {"Controle",  "Documento", "Numero",    "Fornecedor", "Emissao",
                                            "Vencimento", "Quitacao", "Valor",     "Juros",      "Historico",
                                            "ValorJuros", "Total",    "TipoConta", "DocOrigem",  "NumOrigem",
                                            "NumParcela", "QtdParcela", "Conferido", "Unificado", "Credito",
                                            "Baixada",   "DocFiscal", "NumFiscal"};
      std::string cabeca = "INSERT INTO piso (Estacao, Filial";
      for (const char* k : colunas) cabeca += std::string(", ") + k;
      cabeca += ") VALUES ";
      for (std::size_t i = 0; i < res.size(); i += 500) {
        std::string sql = cabeca;
        db::Params p;
        for (std::size_t j = i; j < std::min(res.size(), i + 500); ++j) {
          sql += std::string(j == i ? "" : ",") + "('P', " + std::to_string(d.filial);
          for (std::size_t k = 0; k < std::size(colunas); ++k) {
            const std::string n = "p" + std::to_string(j - i) + "_" + std::to_string(k);
            sql += ", :" + n;
            const auto& f = res[j][colunas[k]];
            p.set(n, f.isNull() ? db::Param(nullptr) : db::Param(f.asString()));
          }
          sql += ")";
        }
        c.execute(sql, p);
      }
    }
    const double piso = ms(b);
    std::printf("rodada %d: reunião de %lld contas de 4 filiais em %.0f ms (%zu falhas); piso %.0f ms; razão %.2f\n",
                rodada, static_cast<long long>(linhas), reuniao, r.falhas.size(), piso, reuniao / piso);
  }
  return 0;
}
