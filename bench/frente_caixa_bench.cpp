// The counter sale on the private test server (scripts/testdb), driven by its keys under
// the offscreen platform; prints, asserts nothing:
// - a 30-item counter sale from the first key to saved (F8, each code's digits and the
//   Enter that rings it up, F8), payment and panel off, against the core's 50-item save,
//   in rounds alternating the two in the same run: the medians and the fastest, their
//   ratios (target: at most 2,5 times), the processor time
//   the bench's own process spent in each (the rest is the server and the round trips),
//   and the machine's load before and after the rounds;
// - on 200,000 products, a barcode typed and Enter up to its line shown: median and worst
//   (target 20 ms).
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "access/Logado.h"
#include "app/ListaTabelas.h"
#include "bench/comandos_servidor.h"
#include "bench/medida.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "sales/FFrenteCaixa.h"
#include "sales/GravaVenda.h"

namespace {

// The processor time of this process (every thread, user and system), in milliseconds.
double processador() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

QWidget* tela = nullptr;
QWidget* foco() { return QApplication::focusWidget() ? QApplication::focusWidget() : tela; }
void tecla(Qt::Key k) { QTest::keyClick(foco(), k); }

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing_support::useBrazilianLocale();
  testing_support::TestDatabase banco;
  db::Connection& c = banco.conn();
  app::RegistraTabelas();
  schema::apply(c, schema::tables());
  c.execute("INSERT INTO tvend (Nome, Usuario) VALUES ('VENDEDOR', 1)");
  c.execute("INSERT INTO tcli (Nome) VALUES ('CONSUMIDOR')");
  c.execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
  c.execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('Frente de Caixa', "
            "'FrenteCaixaDefiniAutoClientePadrao', '1'), ('Frente de Caixa', 'FrenteCaixaImprimeCupomSemPerguntar', "
            "'ESC')");
  PapelLogado = 1;
  UsuarioLogado = 1;
  ui::ScriptedService caixas;  // the boxes are answered, none waits
  ui::ScopedService usa(caixas);

  // 200,000 products with barcodes and supplier codes, the first 50 for the sales
  // (VORLEN_BENCH_PRODUTOS sets another count, at least 1000: a quick run of the screen's
  // own work).
  const int kProdutos = [] {
    const int n = qEnvironmentVariableIntValue("VORLEN_BENCH_PRODUTOS");
    return n >= 1000 ? n : 200000;
  }();
  for (int ini = 1; ini <= kProdutos; ini += 2000) {
    std::string sql = "INSERT INTO tproduto (Controle, Produto, CodigoBarras, CodigoFornecedor, Qtd, Custo, Venda, "
                      "Comissao, TipoItemSped) VALUES ";
    for (int i = ini; i < ini + 2000 && i <= kProdutos; ++i)
      sql += std::string(i > ini ? "," : "") + "(" + std::to_string(i) + ",'PRODUTO " + std::to_string(i) + "','" +
             std::to_string(7890000000000LL + i) + "','F" + std::to_string(i * 7) +
             "',1000000,10,25,2,'00 - MERCADORIA')";
    c.execute(sql);
  }
  c.execute("ANALYZE TABLE tproduto");

  const rtl::DateTime agora{{2026, 3, 2}, {10, 0, 0}};
  // The core's save on a connection of its own: what the open counter keeps prepared on
  // its connection does not help it.
  db::Connection nucleo;
  nucleo.connect(banco.params());
  auto vendaNucleo = [&] {
    vendas::Venda v;
    v.cliente = 1;
    v.vendedor = 1;
    v.data = agora.date;
    v.tipoFrete = "9";
    for (int p = 1; p <= 50; ++p) {
      vendas::ItemDocumento i;
      i.codigo = p;
      i.descricao = "PRODUTO";
      i.preco = rtl::Decimal::fromInt(25);
      i.quantidade = rtl::Decimal::fromInt(2);
      vendas::CalculaItem(i);
      v.itens.push_back(i);
    }
    vendas::GravaVenda(nucleo, v, false, agora, "");
  };

  TF_FrenteCaixa t(c);
  tela = &t;
  t.agora = [&] { return agora; };
  t.mostraDialogo = [](QDialog&) {};
  t.mostraConsulta = [](QDialog&) {};
  t.show();
  QApplication::setActiveWindow(&t);
  (void)QTest::qWaitForWindowActive(&t);
  auto vendaTela = [&] {
    tecla(Qt::Key_F8);
    for (int p = 1; p <= 30; ++p) {
      // A code as a reader sends it: its digits and Enter, which rings it up.
      QTest::keyClicks(foco(), QString::number(7890000000000LL + p));
      tecla(Qt::Key_Return);
    }
    tecla(Qt::Key_F8);
  };

  for (int aquece = 0; aquece < 2; ++aquece) vendaNucleo(), vendaTela();
  const std::string cargaAntes = rtl::FloatToStrBr(CargaDaMaquina().um, 2);
  std::vector<double> tn, tt, cn, ct;
  const auto mede = [](const std::function<void()>& f, std::vector<double>& tempo, std::vector<double>& cpu) {
    const double c0 = processador();
    tempo.push_back(cronometra(f));
    cpu.push_back(processador() - c0);
  };
  for (int rodada = 0; rodada < 25; ++rodada) {
    mede(vendaNucleo, tn, cn);
    mede(vendaTela, tt, ct);
  }
  const std::string cargaDepois = rtl::FloatToStrBr(CargaDaMaquina().um, 2);
  const auto n0 = LeComandosServidor(nucleo);
  vendaNucleo();
  const auto n1 = LeComandosServidor(nucleo);
  const auto c1 = LeComandosServidor(c);
  vendaTela();
  const auto c2 = LeComandosServidor(c);
  std::printf("comandos no servidor: gravação de 50 itens do núcleo %s; venda de 30 itens na tela %s\n",
              ComandosPorVez(n0, n1, 1).c_str(), ComandosPorVez(c1, c2, 1).c_str());
  const Medida n = resume(tn), f = resume(tt);
  std::printf("%zu rodadas alternadas, carga da máquina %s antes e %s depois\n", tt.size(), cargaAntes.c_str(),
              cargaDepois.c_str());
  std::printf("frente de caixa, 30 itens da primeira tecla à venda gravada: mediana %.1f ms (mínimo %.1f, máximo %.1f), "
              "processador do programa %.1f ms\n",
              f.mediana, f.minimo, f.maximo, resume(ct).mediana);
  std::printf("gravação de 50 itens do núcleo: mediana %.1f ms (mínimo %.1f, máximo %.1f), processador do programa "
              "%.1f ms\n",
              n.mediana, n.minimo, n.maximo, resume(cn).mediana);
  std::printf("razão: das medianas %.2f, dos mínimos %.2f (meta 2,5)\n", f.mediana / n.mediana, f.minimo / n.minimo);

  // Barcode and Enter up to the line shown, over products spread across the table.
  tecla(Qt::Key_F8);
  std::vector<double> tl;
  for (int k = 0; k < 60; ++k) {
    const long long produto = 1 + (static_cast<long long>(k) * 3331) % kProdutos;
    const int antes = t.ListViewItems->topLevelItemCount();
    QTest::keyClicks(foco(), QString::number(7890000000000LL + produto));
    const auto t0 = std::chrono::steady_clock::now();
    tecla(Qt::Key_Return);
    const double d = ms(std::chrono::steady_clock::now() - t0);
    if (t.ListViewItems->topLevelItemCount() == antes + 1) tl.push_back(d);
  }
  if (!tl.empty()) {
    const Medida l = resume(tl);
    std::printf("código de barras a linha mostrada, %d produtos, %zu leituras: mediana %.2f ms, pior %.2f ms (meta "
                "20 ms)\n",
                kProdutos, tl.size(), l.mediana, l.maximo);
  } else {
    std::printf("nenhuma leitura mostrou a linha\n");
  }
  return 0;
}
