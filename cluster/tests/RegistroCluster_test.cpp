// The same new registry record saved at two nodes at once: the save lock holds across the
// nodes, so one is saved and the other refused with the registry's own message.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "cluster/tests/AmbienteCluster.h"
#include "registry/customers/Cliente.h"
#include "registry/products/Produto.h"
#include "sales/tests/BaseDocumento.h"

namespace {

// GoogleTest takes ownership of the environment and sets it up before the first test; the constant
// is there so that the registration runs during static initialization.
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new cluster_teste::Ambiente);

class RegistroCluster : public BaseDocumento {
 protected:
  // Runs `grava(conexao)` at node 1 and at node 2 together; answers each one's refusal
  // text, empty for the one that saved.
  template <typename F>
  std::pair<std::string, std::string> juntas(F grava) {
    // One connection for each thread, both opened before the threads start, so that the time to
    // connect cannot set the two saves apart.
    db::Connection a, b;
    a.connect(cluster_teste::Estacao(db_.params(), 0));
    b.connect(cluster_teste::Estacao(db_.params(), 1));
    std::atomic<int> prontas{0};
    std::string ra, rb;
    auto vez = [&](db::Connection& c, std::string& r) {
      // Each thread counts itself in and spins until the other has too, so both enter `grava` as
      // close together as possible.
      ++prontas;
      while (prontas.load() < 2) std::this_thread::yield();
      // Each thread writes only its own string, read after the joins, so no mutex is needed.
      // `grava` must answer its failures as text: an exception leaving a thread would end the
      // whole test program.
      r = grava(c);
    };
    std::thread ta(vez, std::ref(a), std::ref(ra)), tb(vez, std::ref(b), std::ref(rb));
    ta.join();
    tb.join();
    return {ra, rb};
  }
};

TEST_F(RegistroCluster, OMesmoCodigoDeBarrasOuCpfEmDoisNosAoMesmoTempo) {
  const std::string recusaBarras =
      "Já existe um Produto cadastrado com este Codigo de Barras ou ele é invalido, digite outro codigo";
  for (const char* barras : {"7891000100103", "7891000100110"}) {
    SCOPED_TRACE(barras);
    const auto [ra, rb] = juntas([&](db::Connection& c) -> std::string {
      produtos::Produto p;
      p.produto = std::string("PRODUTO ") + barras;
      p.codigoBarras = barras;
      std::optional<produtos::Recusa> recusa;
      if (produtos::GravaProduto(c, p, 0, agora_.date, &recusa)) return {};
      return recusa ? recusa->mensagem : "falhou: " + s_.lastText();
    });
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tproduto WHERE CodigoBarras = :pB", {{"pB", std::string(barras)}}), "1");
    // Exactly one text may be empty: two empty ones mean both saved, two filled ones that neither
    // did.
    EXPECT_TRUE(ra.empty() != rb.empty()) << ra << " | " << rb;
    // `rfind` from position 0 tests a prefix, so the message may go on after this text.
    EXPECT_EQ((ra.empty() ? rb : ra).rfind(recusaBarras, 0), 0u) << ra << " | " << rb;
  }
  for (const char* cpf : {"52998224725", "11144477735"}) {
    SCOPED_TRACE(cpf);
    const auto [ra, rb] = juntas([&](db::Connection& c) -> std::string {
      clientes::Cliente k;
      k.nome = std::string("CLIENTE ") + cpf;
      k.cpfCnpj = cpf;
      std::optional<clientes::Recusa> recusa;
      if (clientes::GravaCliente(c, k, 0, {}, agora_.date, &recusa)) return {};
      return recusa ? recusa->mensagem : "falhou: " + s_.lastText();
    });
    EXPECT_TRUE(ra.empty() != rb.empty()) << ra << " | " << rb;
    EXPECT_EQ(ra.empty() ? rb : ra, "Já existe um Cliente cadastrado com este CPF ou CNPJ.");
    // Counted by the name, which carries the CPF and so differs in each pass.
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcli WHERE Nome = :pN", {{"pN", std::string("CLIENTE ") + cpf}}), "1");
  }
}

}  // namespace
