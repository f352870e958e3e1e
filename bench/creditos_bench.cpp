// The open-item registers on the private test server (scripts/testdb); prints
// milliseconds, asserts nothing. "Quitar Tudo" over 20,000 listed credits (the settlement
// with its lock and issue-date conditions and the count of skipped rows) against one
// plain prepared UPDATE of the same keys bound as a list, target at most 2 times; the
// voucher list of 100,000 rows with a quick-filter text, its statement with the bound
// pattern against the same SELECT with the values written into its text, target at most
// 1.5 times. Each is the median of five runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/ListaTabelas.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "sales/credits/ListaRegistro.h"
#include "sales/credits/Quitacao.h"

namespace {

double mediana(const std::function<void()>& preparo, const std::function<void()>& f) {
  std::vector<double> t;
  for (int i = 0; i < 5; ++i) {
    preparo();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(t.begin(), t.end());
  return t[2];
}

}  // namespace

int main() {
  testing_support::useBrazilianLocale();
  testing_support::TestDatabase banco;
  db::Connection& c = banco.conn();
  app::RegistraTabelas();
  schema::apply(c, schema::tables());
  c.execute("INSERT INTO tforn (Controle, Nome) VALUES (1, 'FORNECEDOR')");
  c.execute("INSERT INTO tfunc (Controle, Nome) VALUES (1, 'FUNCIONARIO')");

  // Quitar Tudo.
  c.execute("SET SESSION max_recursive_iterations = 1000000");
  c.execute("INSERT INTO tcreditor (Fornecedor, Documento, Numero, Emissao, Vencimento, Total) WITH RECURSIVE s(n) AS "
            "(SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 20000) SELECT 1, 'CRF', LPAD(n, 6, '0'), '2026-01-01', "
            "'2026-02-01', 10 FROM s");
  std::vector<std::int64_t> chaves;
  for (const auto& l : c.query("SELECT Controle FROM tcreditor ORDER BY Controle")) chaves.push_back(l["Controle"].asInt());
  const auto reabre = [&] { c.execute("UPDATE tcreditor SET Quitacao = NULL"); };
  const rtl::Date data{2026, 3, 1};
  const double quita = mediana(reabre, [&] {
    creditos::QuitaTodos(c, "tcreditor", creditos::Coluna::Quitacao, chaves, data);
  });
  const double simples = mediana(reabre, [&] {
    db::Params p{{"pD", data}};
    std::string em;
    for (std::size_t i = 0; i < chaves.size(); ++i) {
      em += (i ? ", :pK" : ":pK") + std::to_string(i);
      p.set("pK" + std::to_string(i), chaves[i]);
    }
    db::Transaction t(c);
    c.execute("UPDATE tcreditor SET Quitacao = :pD WHERE Controle IN (" + em + ")", p);
    t.commit();
  });
  std::printf("Quitar Tudo, 20000 creditos: %.1f ms; UPDATE simples das mesmas chaves: %.1f ms; razao %.2f (alvo <= 2)\n",
              quita, simples, quita / simples);

  // The voucher list with a quick-filter text.
  c.execute("INSERT INTO tvale (Funcionario, Documento, Numero, Emissao, Vencimento, Total, Descricao, NumParcela, "
            "QtdParcela) WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 100000) SELECT 1, "
            "'VL', LPAD(n, 6, '0'), '2026-01-01', DATE_ADD('2026-01-01', INTERVAL n MOD 300 DAY), 10, CONCAT('VALE ', n), "
            "'01', '01' FROM s");
  creditos::DefinicaoLista d;
  d.tabela = "tvale";
  d.selecao = "SELECT tvale.*, tfunc.Nome, tfunc.RgInscEst, tfunc.CpfCnpj FROM tvale LEFT JOIN tfunc ON "
              "tvale.Funcionario = tfunc.Controle";
  d.colunasBusca = {"tfunc.Nome", "tvale.Numero", "tvale.NumOrigem", "tvale.Descricao", "tvale.Historico"};
  creditos::FiltroRegistro f;
  f.texto = "123";
  f.status = 2;
  const auto q = creditos::SqlRegistro(d, f, {2026, 3, 1});
  std::string plano = q.sql;
  for (std::size_t i; (i = plano.find(":pT")) != std::string::npos;) plano.replace(i, 3, "'%123%'");
  std::size_t linhas = 0, linhasPlano = 0;
  const double lista = mediana([] {}, [&] { linhas = c.query(q.sql, q.params).size(); });
  const double direta = mediana([] {}, [&] { linhasPlano = c.query(plano).size(); });
  std::printf("Lista de 100000 vales com o texto \"123\": %.1f ms (%zu linhas); o mesmo SELECT sem parametros: %.1f ms "
              "(%zu linhas); razao %.2f (alvo <= 1.5)\n",
              lista, linhas, direta, linhasPlano, lista / direta);
  return 0;
}
