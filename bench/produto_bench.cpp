// The product searches of the lookup dialog and of the product list over 200,000
// generated products, as the screens run them (the query and the grid): the lookup's
// opening (its first screen; also at 5,000, 20,000 and 200,000 products, with the
// server's plan), three letters, a common word, and one-row searches by name, code and
// bar code, each beside the same statement run alone in the same session
// (the ratio is what the dialog adds to the server), and beside the same statement in one
// session of the MariaDB command-line client, timed by the server's own profile of each
// statement (what the server alone needs). Runs against the private test server
// (scripts/testdb) on the offscreen platform; prints the median and the fastest
// milliseconds of repeated searches and the machine's load average, narrowed through the
// trigram table where the narrowing pays and then by the LIKE alone (a database without
// the triggers), the time the upgrade takes to index the products, and what the triggers
// add to a product's write.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryFile>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <optional>
#include <cstdio>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "access/TabelasAcesso.h"
#include "bench/medida.h"
#include "lib/Bloqueio.h"
#include "lib/ClienteMysql.h"
#include "lib/core_tables.h"
#include "lib/validators.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/testing/testing.h"
#include "registry/products/BuscaProduto.h"
#include "registry/products/FConProduto.h"
#include "registry/products/FProd.h"
#include "registry/products/TabelasProduto.h"

namespace {

// VORLEN_BENCH_PRODUTOS sets another count (a quick run of the dialog's own work).
const int kProdutos = [] {
  const int n = qEnvironmentVariableIntValue("VORLEN_BENCH_PRODUTOS");
  return n >= 1000 ? n : 200000;
}();

std::string codigoBarras(int i) {
  std::string base = std::to_string(789000000000LL + i);
  return base + lib::CalculaDigitoEAN13(base);
}

// Products `de` to `ate`.
void gera(db::Connection& c, int de, int ate) {
  const char* palavras[] = {"FILTRO", "OLEO", "PNEU", "VELA", "CORREIA", "PASTILHA", "AMORTECEDOR", "LAMPADA"};
  for (int ini = de; ini <= ate; ini += 2000) {
    std::string sql = "INSERT INTO tproduto (Controle, Produto, CodigoBarras, CodigoFornecedor, Grupo, Marca, Qtd, "
                      "Custo, Lucro, Venda) VALUES ";
    for (int i = ini; i < ini + 2000 && i <= ate; ++i) {
      if (i > ini) sql += ",";
      sql += "(" + std::to_string(i) + ",'" + palavras[i % 8] + " MODELO " + std::to_string(i) + "','" +
             codigoBarras(i) + "','F" + std::to_string(i * 7) + "'," + std::to_string(i % 40 + 1) + "," +
             std::to_string(i % 90 + 1) + ",5,10.00,35.00,13.50)";
    }
    c.execute(sql);
  }
}

// The median and the fastest of `vezes` runs after one warm-up run, and the warm-up run
// (a search's first run in a dialog, before the dialog knows the counts of its runs of
// three).
struct Tempo {
  double mediana = 0, minimo = 0, primeira = 0;
};
template <class F>
Tempo mede(F f, int vezes = 21) {
  const auto p0 = std::chrono::steady_clock::now();
  f();
  const double primeira = ms(std::chrono::steady_clock::now() - p0);
  std::vector<double> t;
  for (int i = 0; i < vezes; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    t.push_back(ms(std::chrono::steady_clock::now() - t0));
  }
  std::nth_element(t.begin(), t.begin() + vezes / 2, t.end());
  return {t[vezes / 2], *std::min_element(t.begin(), t.end()), primeira};
}

// A bound value written as an SQL literal, for the client session.
std::string literal(const db::Param& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          return "NULL";
        } else if constexpr (std::is_same_v<T, std::string>) {
          std::string q = "'";
          for (char ch : x) {
            if (ch == '\\' || ch == '\'') q += '\\';
            q += ch;
          }
          return q + "'";
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return std::to_string(x);
        } else if constexpr (std::is_same_v<T, bool>) {
          return x ? "1" : "0";
        } else {
          throw std::invalid_argument("a bench parameter of another type");
        }
      },
      v);
}

// The statement with its parameters written as literals.
std::string comLiterais(const std::string& sql, const db::Params& p) {
  std::vector<std::string> nomes;
  const std::string marcado = db::rewriteParameters(sql, nomes);
  std::string s;
  std::size_t n = 0;
  for (char ch : marcado) {
    if (ch != '?') {
      s += ch;
      continue;
    }
    const auto* v = n < nomes.size() ? p.find(nomes[n]) : nullptr;
    if (!v) throw std::invalid_argument("parameter without a value in " + sql);
    s += literal(*v);
    ++n;
  }
  return s;
}

// One session of the MariaDB command-line client on the bench's database (started with
// an argument list, the password in a private option file). Each statement is run
// `vezes` times after one warm-up run with the server's profiling on, and the median of
// the server's own durations (SHOW PROFILES) answered.
class SessaoMysql {
 public:
  explicit SessaoMysql(const db::ConnectParams& p) {
    QStringList args;
    if (!p.password.empty()) {
      opcoes_ = std::make_unique<QTemporaryFile>();
      if (opcoes_->open()) {
        opcoes_->write(("[client]\n" + lib::LinhaSenhaOpcoes(p.password) + "\n").c_str());
        opcoes_->flush();
      }
    }
    for (const auto& a : lib::ArgumentosConexao(p, opcoes_ ? opcoes_->fileName().toStdString() : std::string()))
      args << QString::fromStdString(a);
    args << "--batch" << "--skip-column-names" << "--unbuffered" << QString::fromStdString(p.database);
    cliente_.start("mysql", args);
    ok_ = cliente_.waitForStarted(5000);
  }
  ~SessaoMysql() {
    cliente_.closeWriteChannel();
    if (!cliente_.waitForFinished(5000)) cliente_.kill();
  }
  std::optional<Tempo> mede(const std::string& sql, int vezes = 21) {
    if (!ok_) return std::nullopt;
    std::string script = "SET profiling_history_size = 100; SET profiling = 1;\n";
    for (int i = 0; i <= vezes; ++i) script += sql + ";\n";
    script += "SET profiling = 0;\nSELECT 'perfis-do-banco';\nSHOW PROFILES;\nSELECT 'fim-dos-perfis';\n";
    cliente_.write(script.c_str());
    std::vector<double> t;
    bool perfis = false;
    std::string linha;
    while (true) {
      if (!cliente_.canReadLine() && !cliente_.waitForReadyRead(60000)) return std::nullopt;
      while (cliente_.canReadLine()) {
        linha = cliente_.readLine().trimmed().toStdString();
        if (linha == "fim-dos-perfis") {
          // The server keeps the earlier statements' profiles too: the last `vezes` rows
          // are this statement's runs (the warm-up before them).
          if (t.size() < static_cast<std::size_t>(vezes) + 1) return std::nullopt;
          t.erase(t.begin(), t.end() - vezes);
          std::nth_element(t.begin(), t.begin() + vezes / 2, t.end());
          return Tempo{t[vezes / 2], *std::min_element(t.begin(), t.end())};
        }
        if (linha == "perfis-do-banco") {
          perfis = true;
          continue;
        }
        if (!perfis) continue;
        // Query_ID, Duration (seconds), Query
        const auto a = linha.find('\t'), b = a == std::string::npos ? a : linha.find('\t', a + 1);
        if (b == std::string::npos) continue;
        if (linha.compare(b + 1, 3, "SET") == 0) continue;
        // The server writes "0.00059295" whatever the workstation's locale.
        double segundos = 0;
        const auto r = std::from_chars(linha.data() + a + 1, linha.data() + b, segundos);
        if (r.ec != std::errc() || r.ptr != linha.data() + b) return std::nullopt;
        t.push_back(segundos * 1000.0);
      }
    }
  }

 private:
  QProcess cliente_;
  std::unique_ptr<QTemporaryFile> opcoes_;
  bool ok_ = false;
};

// The lookup's opening (nothing typed) over `produtos` products: the dialog as it opens
// (its first run in a new dialog beside), its statement alone, and the server's plan for
// the products table (an index walk reads the first rows; a scan reads and sorts all).
void abertura(db::Connection& c, int produtos) {
  int linhas = 0;
  const Tempo dialogo = mede([&] {
    auto* d = new TF_ConProduto(c);
    d->show();
    linhas = d->DBGrid1->model()->rowCount();
    delete d;
  });
  const auto q = MontaConsultaProduto(0, "", std::nullopt, std::nullopt, nullptr, 201);
  const Tempo so = mede([&] { c.query(q.sql, q.parametros); });
  std::string plano;
  for (const auto& r : c.query("EXPLAIN " + q.sql, q.parametros))
    if (r["table"].asString() == "tproduto")
      plano = r["type"].asString() + " " + (r["key"].isNull() ? std::string("(no key)") : r["key"].asString()) +
              ", " + r["rows"].asString() + " rows estimated, " + r["Extra"].asString();
  std::printf("opening at %7d products (load average %s): dialog %s/%s ms, 1st run %s ms; its statement %s/%s ms; "
              "%d rows; plan: %s\n",
              produtos, rtl::FloatToStrBr(CargaDaMaquina().um, 2).c_str(), rtl::FloatToStrBr(dialogo.mediana, 2).c_str(),
              rtl::FloatToStrBr(dialogo.minimo, 2).c_str(), rtl::FloatToStrBr(dialogo.primeira, 2).c_str(),
              rtl::FloatToStrBr(so.mediana, 2).c_str(), rtl::FloatToStrBr(so.minimo, 2).c_str(), linhas,
              plano.c_str());
}

void removeGatilhos(db::Connection& c) {
  for (const auto& g : produtos::GatilhosTrigramas()) c.execute("DROP TRIGGER IF EXISTS " + g.name);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    testing_support::TestDatabase banco;
    auto& c = banco.conn();
    auto t = lib::coreTables();
    for (auto& b : lib::TabelasBloqueio()) t.push_back(b);
    for (auto& a : acesso::TabelasAcesso()) t.push_back(a);
    for (auto& p : produtos::TabelasProduto()) t.push_back(p);
    schema::add(t);
    schema::apply(c, t);
    // As a database of the version before the triggers: the products are written first
    // and indexed by the upgrade's rebuild; then the triggers are declared again.
    removeGatilhos(c);
    auto g0 = std::chrono::steady_clock::now();
    // The opening at three sizes of registry on the way (medians/fastest), then the rest
    // at the full count.
    int geradas = 0;
    for (const int tamanho : {5000, 20000, 200000}) {
      if (tamanho > kProdutos) break;
      gera(c, geradas + 1, tamanho);
      geradas = tamanho;
      c.execute("ANALYZE TABLE tproduto");
      abertura(c, tamanho);
    }
    gera(c, geradas + 1, kProdutos);
    c.execute("ANALYZE TABLE tproduto");
    std::printf("%d products generated in %.0f ms\n", kProdutos, ms(std::chrono::steady_clock::now() - g0));
    g0 = std::chrono::steady_clock::now();
    const auto linhas = produtos::PreencheTrigramas(c);
    c.execute("ANALYZE TABLE tprodutotrigrama");
    std::printf("upgrade index of the products: %lld rows in %.0f ms\n", static_cast<long long>(linhas),
                ms(std::chrono::steady_clock::now() - g0));
    schema::apply(c, t);

    const std::string alvo = std::to_string(kProdutos / 2 + 7);
    const char* palavras[] = {"FILTRO", "OLEO", "PNEU", "VELA", "CORREIA", "PASTILHA", "AMORTECEDOR", "LAMPADA"};
    const QString nome = QString::fromStdString(std::string(palavras[(kProdutos / 2 + 7) % 8]) + " MODELO " + alvo);
    const QString meio = QString::fromStdString("MODELO " + alvo);
    const QString barras = QString::fromStdString(codigoBarras(kProdutos / 2 + 7));
    SessaoMysql mysql(banco.params());
    const auto mostra = [](const char* oque, Tempo t, int linhas) {
      std::printf("%-52s %8s ms (min %s), %d rows\n", oque, rtl::FloatToStrBr(t.mediana, 1).c_str(),
                  rtl::FloatToStrBr(t.minimo, 1).c_str(), linhas);
    };

    for (const bool narrowed : {true, false}) {
      if (!narrowed) removeGatilhos(c);
      std::printf("\n%s (load average %s)\n",
                  narrowed ? "narrowed through the trigram table where it pays:" : "LIKE alone (no triggers):",
                  rtl::FloatToStrBr(CargaDaMaquina().um, 2).c_str());
      // Each search of the lookup dialog as the user meets it (typing the text runs it,
      // the list is filled), beside the same statement run alone in the same session, and
      // beside the plain LIKE statement of that search (the server's floor without the
      // narrowing; the same in the section without the triggers).
      const auto servidor = [&](int item, const QString& texto, bool estreita) {
        produtos::ContagensTrigramas contagens(c);
        const auto q = MontaConsultaProduto(item, texto.toStdString(), std::nullopt, std::nullopt,
                                            estreita ? &contagens : nullptr, 201);
        return mede([&] { c.query(q.sql, q.parametros); });
      };
      const auto cliente = [&](int item, const QString& texto) {
        produtos::ContagensTrigramas contagens(c);
        const auto q = MontaConsultaProduto(item, texto.toStdString(), std::nullopt, std::nullopt,
                                            narrowed ? &contagens : nullptr, 201);
        return mysql.mede(comLiterais(q.sql, q.parametros));
      };
      // Medians, each with its fastest run after the slash; the ratios are of the medians.
      const auto compara = [&](const char* oque, Tempo dialogo, int item, const QString& texto, int linhas) {
        const Tempo so = servidor(item, texto, narrowed), like = narrowed ? servidor(item, texto, false) : so;
        const auto sessao = cliente(item, texto);
        const Tempo m = sessao.value_or(Tempo{});
        const auto par = [](Tempo t) {
          return rtl::FloatToStrBr(t.mediana, 2) + "/" + rtl::FloatToStrBr(t.minimo, 2);
        };
        const auto razao = [&](Tempo t) { return t.mediana > 0 ? dialogo.mediana / t.mediana : 0.0; };
        std::printf("%-44s %15s %15s %5.2fx %15s %5.2fx %15s %5.2fx %8s  %d rows\n", oque, par(dialogo).c_str(),
                    par(so).c_str(), razao(so), par(like).c_str(), razao(like), sessao ? par(m).c_str() : "-",
                    razao(m), rtl::FloatToStrBr(dialogo.primeira, 2).c_str(), linhas);
      };
      std::printf("%-44s %15s %15s %6s %15s %6s %15s %6s %8s\n", "", "dialog ms", "its stmt", "ratio", "plain LIKE",
                  "ratio", "mysql", "ratio", "1st run");
      int linhas = 0;
      const Tempo abre = mede([&] {
        auto* d = new TF_ConProduto(c);
        d->show();
        linhas = d->DBGrid1->model()->rowCount();
        delete d;
      });
      compara("opening, first screen (nothing typed):", abre, 0, {}, linhas);
      struct Caso {
        const char* oque;
        int item;
        QString texto;
      };
      const Caso casos[] = {{"three letters, all searchable (\"FIL\"):", 0, "FIL"},
                            {"a common word, all searchable (\"FILTRO\"):", 0, "FILTRO"},
                            {"a common word, \"Produto\" (\"MODELO\"):", 1, "MODELO"},
                            {"one row by name, \"Produto\":", 1, nome},
                            {"one row by name, all searchable:", 0, nome},
                            {"one row by the middle and end of a name:", 1, meio},
                            {"one row by code, \"Controle\":", 2, QString::fromStdString(alvo)},
                            {"one row by code, all searchable:", 0, QString::fromStdString(alvo)},
                            {"one row by bar code, \"Codigo de Barras\":", 3, barras},
                            {"part of a bar code:", 3, barras.left(9)}};
      auto* dialogo = new TF_ConProduto(c);
      dialogo->show();
      for (const auto& k : casos) {
        dialogo->ComboBoxCampos->setCurrentIndex(k.item);
        const Tempo t = mede([&] {
          {
            const QSignalBlocker b(dialogo->EditCriterioRapido);
            dialogo->EditCriterioRapido->clear();
          }
          dialogo->EditCriterioRapido->setText(k.texto);
        });
        compara(k.oque, t, k.item, k.texto, dialogo->DBGrid1->model()->rowCount());
      }
      delete dialogo;

      Tempo m;
      auto* lista = new TF_Prod(c);
      const auto buscaLista = [&](int item, const QString& texto) {
        lista->ComboBoxCampos->setCurrentIndex(item);
        return mede([&] {
          lista->EditCriterioRapido->clear();
          lista->EditCriterioRapido->setText(texto);
        });
      };
      m = buscaLista(1, nome);
      mostra("product list, name (\"Produto\"):", m, lista->DBGrid1->rowCount());
      m = buscaLista(2, QString::fromStdString(alvo));
      mostra("product list, code (\"Controle\"):", m, lista->DBGrid1->rowCount());
      m = buscaLista(3, barras);
      mostra("product list, bar code (\"Codigo de Barras\"):", m, lista->DBGrid1->rowCount());
      m = buscaLista(0, nome);
      mostra("product list, all searchable, name:", m, lista->DBGrid1->rowCount());
      delete lista;

      // A renamed product: one row's write with (or without) the triggers.
      int n = 0;
      m = mede([&] {
        c.execute("UPDATE tproduto SET Produto = :pP WHERE Controle = 7",
                  {{"pP", "CORREIA MODELO RENOMEADA " + std::to_string(++n)}});
      });
      mostra("rename of one product (UPDATE):", m, 1);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
