// Eight workstations at once against the loopback authority, each with its own connection
// and component: NF-e for complementary notes of their own mixed with NF-e for sales of
// their own, and NF-e for complementary notes every workstation tries at the same time.
// Every note and sale gets one NF-e, no number is drawn twice and they run without a gap
// from the counter on, and every note ends in the state its NF-e says.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "finance/compl/Complementar.h"
#include "finance/compl/NFeCompl.h"
#include "lib/text_helpers.h"
#include "sales/fiscal/tests/BaseFiscal.h"

namespace {

using complementar::ResultadoNFe;
using rtl::Decimal;

// The user at every workstation: yes to each question, OK to each box; the boxes kept.
class Balcao : public ui::Service {
 public:
  ui::Answer ask(const ui::Box& box) override {
    std::lock_guard<std::mutex> l(m_);
    textos_.push_back(box.text);
    return box.buttons == ui::Buttons::YesNo || box.buttons == ui::Buttons::YesNoCancel ? ui::Answer::Yes
                                                                                         : ui::Answer::Ok;
  }
  std::optional<std::string> input(const ui::InputRequest&) override { return std::nullopt; }
  std::unique_ptr<ui::WaitScreen> openWait(const std::string& m) override { return fallback_.openWait(m); }
  std::vector<std::string> textos() {
    std::lock_guard<std::mutex> l(m_);
    return textos_;
  }

 private:
  std::mutex m_;
  std::vector<std::string> textos_;
  ui::ScriptedService fallback_;
};

class CargaNFeCompl : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    c().execute("INSERT INTO tforn (Controle, Nome, CpfCnpj, Pessoa, RgInscEst, Endereco, Numero, Bairro, Cidade, "
                "Estado, Cep, CodigoMunicipio, Telefone) VALUES (3, 'PNEUS SUL LTDA', '22333444000181', 'J', "
                "'ISENTO', 'RUA B', '20', 'CENTRO', 'SAO PAULO', 'SP', '01001000', '3550308', '1133335555')");
    c().execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, FinalidadeFiscal, Tipo, GeraCredito) "
                "VALUES (10, 'OUTRAS SAIDAS', 'NORMAL', 'SAIDA', 'S')");
    produto_ = produtoFiscal("PASTILHA DE FREIO");
  }
  std::string nota() {
    complementar::NotaCompl n;
    n.natureza = 10;
    n.tipo = "SAIDA";
    n.destinatario = 3;
    n.vendedor = 1;
    n.data = {2026, 3, 10};
    complementar::ItemCompl i;
    i.produto = produto_;
    i.descricao = "PASTILHA DE FREIO";
    i.quantidade = Decimal::fromInt(1);
    i.valor = Decimal::fromInt(100);
    i.cfop = "5949";
    i.cst = "00";
    i.aliqICMS = Decimal::fromInt(18);
    n.itens.push_back(i);
    complementar::OpcoesGravacao o;
    o.hoje = {2026, 3, 10};
    return complementar::GravaCompl(c(), n, "", o).numero;
  }
  std::string vendaPaga() {
    const auto n = venda(clienteFiscal(), {{produto_, "100.00"}});
    pagamento(n, "DINHEIRO", "100.00");
    return n;
  }
  std::int64_t produto_ = 0;
};

TEST_F(CargaNFeCompl, EightWorkstationsIssuingNotesAndSalesNeverShareANumberNorIssueANoteTwice) {
  constexpr int kEstacoes = 8, kNotas = 2, kVendas = 2, kDisputadas = 4;
  std::vector<std::vector<std::string>> notas(kEstacoes), vendas(kEstacoes);
  for (int e = 0; e < kEstacoes; ++e) {
    for (int i = 0; i < kNotas; ++i) notas[e].push_back(nota());
    for (int i = 0; i < kVendas; ++i) vendas[e].push_back(vendaPaga());
  }
  std::vector<std::string> disputadas;
  for (int i = 0; i < kDisputadas; ++i) disputadas.push_back(nota());
  // The sales' requests made beforehand: the test's own connection stays on this thread.
  std::map<std::string, vendas::fiscal::PedidoNota> pedidos;
  for (const auto& v : vendas)
    for (const auto& n : v) {
      auto p = pedido(55, n);
      p.perguntar = false;
      p.imprime = nullptr;
      pedidos.emplace(n, p);
    }

  Balcao balcao;
  ui::ScopedService usa(balcao);
  std::vector<std::map<std::string, ResultadoNFe>> proprias(kEstacoes), contestadas(kEstacoes);
  std::vector<std::map<std::string, vendas::fiscal::Resultado>> deVenda(kEstacoes);
  auto estacao = [&](int e) {
    db::Connection conn;
    conn.connect(db_.params());
    fiscal::TRUDaNFe componente;
    fiscal_teste::AmbienteNFe::Configurar(componente, amb_.inst.dir / ("estacao" + std::to_string(e)));
    componente.Aguardar = [](unsigned) {};
    const auto emite = [&](const std::string& numero) {
      complementar::PedidoNFeCompl p;
      p.numero = numero;
      p.cpfCnpjLista = "22333444000181";
      p.pastaInstalacao = pasta_;
      return complementar::EmiteNFeCompl(conn, componente, p);
    };
    // Its own notes and sales interleaved with the contested notes, taken from a
    // different start at each workstation.
    for (int i = 0; i < kDisputadas; ++i) {
      if (i < kNotas) proprias[e][notas[e][i]] = emite(notas[e][i]);
      if (i < kVendas) deVenda[e][vendas[e][i]] = vendas::fiscal::EmiteNotaVenda(conn, componente, pedidos.at(vendas[e][i]));
      const auto& n = disputadas[(e + i) % kDisputadas];
      contestadas[e][n] = emite(n);
    }
  };
  std::vector<std::thread> ts;
  for (int e = 0; e < kEstacoes; ++e) ts.emplace_back(estacao, e);
  for (auto& t : ts) t.join();

  for (int e = 0; e < kEstacoes; ++e) {
    for (const auto& [n, r] : proprias[e]) EXPECT_EQ(r, ResultadoNFe::Emitida) << "estação " << e << " nota " << n;
    for (const auto& [n, r] : deVenda[e])
      EXPECT_EQ(r, vendas::fiscal::Resultado::Emitida) << "estação " << e << " venda " << n;
  }
  // Each contested note issued by one workstation only.
  for (const auto& n : disputadas) {
    int emitidas = 0;
    for (int e = 0; e < kEstacoes; ++e) emitidas += contestadas[e][n] == ResultadoNFe::Emitida;
    EXPECT_EQ(emitidas, 1) << n;
  }

  // One counter for notes and sales: 42 on, each number once, no gap.
  constexpr int kTotal = kEstacoes * (kNotas + kVendas) + kDisputadas;
  std::vector<std::string> esperado;
  for (int k = 42; k < 42 + kTotal; ++k) esperado.push_back(lib::CompletaZeros9(std::to_string(k)));
  std::vector<std::string> numeros;
  for (const auto& l : c().query("SELECT NumFiscal FROM tarquivofiscal WHERE DocFiscal = 'NF-E' ORDER BY NumFiscal"))
    numeros.push_back(l["NumFiscal"].asString());
  EXPECT_EQ(numeros, esperado);
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), std::to_string(41 + kTotal));

  // Every note holds the NF-e archived for it, its credit names it, and it is free again.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcompl"), std::to_string(kEstacoes * kNotas + kDisputadas));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcompl n JOIN tarquivofiscal a ON a.DocOrigem = 'CPT' AND a.NumOrigem = "
                  "n.Numero AND a.DocFiscal = 'NF-E' AND a.NumFiscal = n.NumFiscal WHERE n.DocFiscal = 'NF-E' AND "
                  "n.Edit IS NULL"),
            std::to_string(kEstacoes * kNotas + kDisputadas));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE DocOrigem = 'CPT'"),
            std::to_string(kEstacoes * kNotas + kDisputadas));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcreditor r JOIN tcompl n ON r.DocOrigem = 'CPT' AND r.NumOrigem = n.Numero "
                  "WHERE r.DocFiscal = 'NF-E' AND r.NumFiscal = n.NumFiscal"),
            std::to_string(kEstacoes * kNotas + kDisputadas));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda WHERE DocFiscal = 'NF-E' AND NumFiscal IS NOT NULL"),
            std::to_string(kEstacoes * kVendas));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
  for (const auto& [chave, vezes] : amb_.estado.Autorizacoes()) EXPECT_EQ(vezes, 1) << chave;
  EXPECT_EQ(amb_.estado.Autorizacoes().size(), std::size_t(kTotal));
  EXPECT_TRUE(amb_.estado.Erros().empty()) << amb_.estado.Erros()[0];
  // No workstation was told of a failure to store or number an authorised note.
  for (const auto& t : balcao.textos()) EXPECT_EQ(t.find("porem não foi possivel"), std::string::npos) << t;
}

}  // namespace
