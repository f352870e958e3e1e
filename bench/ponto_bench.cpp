// The closing pass over 50 employees and 62 days with four marks on each working day,
// beside its floor in the same run: one query of all the window's marks plus the same
// number of closed-day rows written by a plain prepared multi-row insert (every value
// bound). Printed, never asserted.
#include <chrono>
#include <cstdio>
#include <string>

#include "app/AtualizaBD.h"
#include "app/ListaTabelas.h"
#include "finance/ponto/Fechamento.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"

namespace {

// Reads the clock at the call, so it has to be called right after the step being timed; whatever
// runs in between is counted too.
double ms(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

}  // namespace

// Each round times the pass on an emptied table, then the floor, then the text insert, then the
// pass again. The order matters: the two inserts write to piso, so the rows of the first pass are
// still there for the repeated one.
int main() {
  testing_support::useBrazilianLocale();
  app::RegistraTabelas();
  testing_support::TestDatabase t;
  auto& c = t.conn();
  schema::apply(c, schema::tables());
  app::SemeiaBancoNovo(c, "fabrica", "suporte");
  const rtl::Date hoje{2026, 8, 31}, inicio{2026, 7, 1};
  const int funcionarios = 50;
  for (int f = 1; f <= funcionarios; ++f) {
    // Controle is given explicitly so that the marks below can refer to f. Odd numbers get Escala
    // 2 and even ones Escala 1, 25 employees on each.
    c.execute("INSERT INTO tfunc (Controle, Nome, Escala) VALUES (:pC, :pN, :pE)",
              {{"pC", std::int64_t{f}}, {"pN", "FUNC " + std::to_string(f)}, {"pE", std::int64_t{1 + f % 2}}});
    std::string valores;
    for (rtl::Date d = inicio; d <= hoje; d = d.addDays(1)) {
      // Day 7 is Sunday. The window has 9 of them, leaving 53 days of 4 marks: 212 rows per
      // employee, 10,600 in all.
      if (d.isoDayOfWeek() == 7) continue;
      for (const char* m : {"'08:00:00', '1ª Entrada'", "'12:00:00', '1ª Saida'", "'14:00:00', '2ª Entrada'",
                            "'18:00:00', '2ª Saida'"})
        valores += std::string(valores.empty() ? "" : ",") + "(" + std::to_string(f) + ", '" + rtl::toIsoText(d) +
                   "', " + m + ", 'Original')";
    }
    c.execute("INSERT INTO tpontomarcacao (Funcionario, DataMarcacao, HoraMarcacao, TipoMarcacaoDescricao, "
              "TipoRegistroDescricao) VALUES " + valores);
  }
  // Both ends count: 1 July to 31 August is a difference of 61, plus 1.
  const int dias = static_cast<int>(hoje.serial() - inicio.serial() + 1);
  for (int rodada = 1; rodada <= 3; ++rodada) {
    // Without this, rounds 2 and 3 would time days already closed. It runs before the clock
    // starts.
    c.execute("DELETE FROM tpontofechamentojornada");
    auto a = std::chrono::steady_clock::now();
    ponto::RealizaFechamentoJornada(c, hoje, hoje);
    const double passe = ms(a);
    const auto linhas = c.query("SELECT COUNT(*) FROM tpontofechamentojornada")[0].at(0).asInt();
    auto b = std::chrono::steady_clock::now();
    const auto marcas = c.query("SELECT Funcionario, DataMarcacao, HoraMarcacao, TipoMarcacaoDescricao FROM "
                                "tpontomarcacao WHERE DataMarcacao BETWEEN :pI AND :pU",
                                {{"pI", inicio}, {"pU", hoje}});
    // The temporary table outlives the round, hence IF NOT EXISTS and the DELETE after it. LIKE
    // copies the indexes too, so the floor pays for maintaining them. Both statements fall inside
    // the floor's time.
    c.execute("CREATE TEMPORARY TABLE IF NOT EXISTS piso LIKE tpontofechamentojornada");
    c.execute("DELETE FROM piso");
    // The same rows by a plain prepared multi-row insert: every value bound, in
    // statements of 500 rows.
    std::string cabeca =
        "INSERT INTO piso (Funcionario, DataFechamento, DiaSemana, ClassificacaoJornada, CodigoHorario, "
        "CargaHorariaEsperada, CargaHorariaTotal, Entrada01, Saida01, Entrada02, Saida02) VALUES ";
    std::string v;
    db::Params p;
    int linha = 0;
    // Sends the pending rows and starts a new batch; with none pending it sends nothing, so the
    // final call is harmless after a full batch. Here 50 x 62 = 3,100 rows go as six statements of
    // 500 and one of 100.
    auto grava = [&] {
      if (linha) c.execute(cabeca + v, p);
      v.clear();
      p = {};
      linha = 0;
    };
    for (int f = 1; f <= funcionarios; ++f)
      for (rtl::Date d = inicio; d <= hoje; d = d.addDays(1)) {
        // The suffix is the row's position in its batch, which keeps names unique within a
        // statement: the first row binds p0_0 to p10_0, the 500th p0_499 to p10_499.
        const std::string n = std::to_string(linha++);
        v += std::string(v.empty() ? "(" : ", (");
        int k = 0;
        // The order must follow the column list in cabeca. Only the employee and the date vary;
        // the other nine values are fixed, Sundays included.
        for (db::Param x : {db::Param(std::int64_t{f}), db::Param(d), db::Param("SEGUNDA"), db::Param(std::int64_t{1}),
                            db::Param("0001"), db::Param("08:00:00"), db::Param("08:00:00"), db::Param("08:00:00"),
                            db::Param("12:00:00"), db::Param("14:00:00"), db::Param("18:00:00")}) {
          const std::string nome = "p" + std::to_string(k) + "_" + n;
          // The test sees k before the increment, so only the first value goes without a comma.
          v += (k++ ? ", :" : ":") + nome;
          p.set(nome, x);
        }
        v += ")";
        if (linha == 500) grava();
      }
    grava();
    const double piso = ms(b);
    // For comparison: the same rows written as text in one statement.
    c.execute("DELETE FROM piso");
    // Started after the DELETE, so this time covers building the text and running it, but not
    // emptying the table.
    auto lt = std::chrono::steady_clock::now();
    std::string texto;
    for (int f = 1; f <= funcionarios; ++f)
      for (rtl::Date d = inicio; d <= hoje; d = d.addDays(1))
        texto += std::string(texto.empty() ? "" : ",") + "(" + std::to_string(f) + ",'" + rtl::toIsoText(d) +
                 "','SEGUNDA',1,'0001','08:00:00','08:00:00','08:00:00','12:00:00','14:00:00','18:00:00')";
    c.execute(cabeca + texto);
    const double literal = ms(lt);
    auto r = std::chrono::steady_clock::now();
    ponto::RealizaFechamentoJornada(c, hoje, hoje);
    const double repete = ms(r);
    std::printf("rodada %d: %d funcionarios x %d dias, %lld dias fechados, %zu marcas\n", rodada, funcionarios, dias,
                static_cast<long long>(linhas), marcas.size());
    std::printf("  passe %.1f ms | piso (consulta das marcas + insercao preparada em lote) %.1f ms | razao %.2f "
                "(meta <= 2)\n",
                passe, piso, passe / piso);
    std::printf("  (as mesmas linhas escritas como texto num comando: %.1f ms)\n", literal);
    std::printf("  passe repetido sobre dias ja fechados %.1f ms\n", repete);
  }
  return 0;
}
