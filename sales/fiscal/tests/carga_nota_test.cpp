// Eight workstations at once against the loopback authority, each with its own
// connection and component: NF-e for sales of their own and NFC-e for sales all of them
// try at the same time. Every sale gets one note of a kind, every number is used once and
// the numbers run without a gap from the counter on.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "BaseFiscal.h"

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

TEST_F(CargaNota, EightWorkstationsNeverShareANumberNorIssueASaleTwice) {
  constexpr int kEstacoes = 8, kProprias = 3, kDisputadas = 4;
  std::vector<std::vector<std::string>> proprias(kEstacoes);
  for (auto& v : proprias)
    for (int i = 0; i < kProprias; ++i) v.push_back(vendaPaga());
  std::vector<std::string> disputadas;
  for (int i = 0; i < kDisputadas; ++i) disputadas.push_back(vendaPaga());

  // The requests made beforehand: the test's own connection stays on this thread.
  std::map<std::pair<int, std::string>, vendas::fiscal::PedidoNota> pedidos;
  auto prepara = [&](int modelo, const std::string& numero) {
    auto p = pedido(modelo, numero);
    p.perguntar = false;
    p.imprime = nullptr;
    pedidos.emplace(std::make_pair(modelo, numero), p);
  };
  for (const auto& v : proprias)
    for (const auto& n : v) prepara(55, n);
  for (const auto& n : disputadas) prepara(65, n);

  std::vector<std::map<std::string, Resultado>> nfe(kEstacoes), nfce(kEstacoes);
  auto estacao = [&](int e) {
    db::Connection conn;
    conn.connect(db_.params());
    fiscal::TRUDaNFe componente;
    fiscal_teste::AmbienteNFe::Configurar(componente, amb_.inst.dir / ("estacao" + std::to_string(e)));
    componente.Aguardar = [](unsigned) {};
    auto pedidoDe = [&](int modelo, const std::string& numero) { return pedidos.at({modelo, numero}); };
    // Its own sales' NF-e interleaved with the contested sales' NFC-e, the contested ones
    // taken from a different start at each workstation.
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
    for (const auto& [n, r] : nfe[e]) EXPECT_EQ(r, Resultado::Emitida) << "estação " << e << " venda " << n;
  // NF-e: the 24 sales took 42 to 65, each once.
  std::vector<int> esperado;
  for (int k = 42; k < 42 + kEstacoes * kProprias; ++k) esperado.push_back(k);
  EXPECT_EQ(numeros("NF-E"), esperado);
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), std::to_string(esperado.back()));

  // NFC-e: each contested sale has exactly one, issued by one workstation; the numbers
  // 42 to 45 without a gap.
  for (const auto& n : disputadas) {
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocFiscal = 'NFC-E' AND NumOrigem = :pN", {{"pN", n}}),
              "1")
        << n;
    int emitidas = 0;
    for (int e = 0; e < kEstacoes; ++e) emitidas += nfce[e][n] == Resultado::Emitida;
    EXPECT_EQ(emitidas, 1) << n;
  }
  EXPECT_EQ(numeros("NFC-E"), (std::vector<int>{42, 43, 44, 45}));
  EXPECT_EQ(campo("SELECT Numero FROM tnfce WHERE Controle = 1"), "45");

  // Nothing left reserved, no sale locked, every key authorised once.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
  for (const auto& [chave, vezes] : amb_.estado.Autorizacoes()) EXPECT_EQ(vezes, 1) << chave;
  EXPECT_EQ(amb_.estado.Autorizacoes().size(), std::size_t(kEstacoes * kProprias + kDisputadas));
  EXPECT_TRUE(amb_.estado.Erros().empty()) << amb_.estado.Erros()[0];
}

}  // namespace
