/*
 * Asks the active branches for one product in parallel and passes each answer to a callback.
 * Inicia creates one shared Estado and starts a detached thread per branch, which runs consulta,
 * then entrega1, then terminou. Each thread holds its own reference to Estado, so that state
 * outlives the ConsultaProdutoFilial object. Its mutex guards the count of running workers, the
 * cancel flag and the delivery itself.
 */
#include "jobs/ConsultaProdutoFilial.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "company/Filiais.h"

namespace jobs {

struct ConsultaProdutoFilial::Estado {
  std::mutex m;
  std::condition_variable fim;
  int ativos = 0;
  bool cancelada = false;
  Entrega entrega;
  // The callback runs with the mutex held, so Cancela waits for a delivery in progress. For the
  // same reason the callback must not call Cancela or Aguarda on this query: std::mutex is not
  // recursive and the thread would block itself.
  void entrega1(const LinhaConsultaFilial& l) {
    std::lock_guard g(m);  // one hand-over at a time, never after Cancela
    if (!cancelada && entrega) entrega(l);
  }
  void terminou() {
    std::lock_guard g(m);
    --ativos;
    fim.notify_all();
  }
};

namespace {

// Turns a std::exception into an Erro row, so a failing branch still yields its one row and the
// thread goes on to terminou.
LinhaConsultaFilial consulta(const filiais::Filial& f, const db::ConnectParams& p, std::int64_t produto) {
  LinhaConsultaFilial l;
  l.filial = f.nome;
  try {
    db::Connection c;
    c.connect(p);
    // The product alone: an empty company table at the branch does not hide its stock.
    auto r = c.query("SELECT Controle, Produto, Qtd, Impar, Custo, Lucro, Venda FROM tproduto WHERE Controle = :pC",
                     {{"pC", produto}});
    if (r.empty()) {
      l.tipo = LinhaConsultaFilial::NaoLocalizado;
      return l;
    }
    l.controle = r[0]["Controle"].asString();
    l.produto = r[0]["Produto"].asString();
    l.qtd = r[0]["Qtd"].asString();
    l.impar = r[0]["Impar"].asString();
    l.custo = r[0]["Custo"].asString();
    l.lucro = r[0]["Lucro"].asString();
    l.venda = r[0]["Venda"].asString();
  } catch (const std::exception& e) {
    l.tipo = LinhaConsultaFilial::Erro;
    l.erro = e.what();
  }
  return l;
}

}  // namespace

std::shared_ptr<ConsultaProdutoFilial> ConsultaProdutoFilial::Inicia(db::Connection& conn,
                                                                     const ContextoConsultaFilial& ctx,
                                                                     std::int64_t produto, Entrega entrega,
                                                                     int* quantas) {
  auto c = std::shared_ptr<ConsultaProdutoFilial>(new ConsultaProdutoFilial);
  c->estado_ = std::make_shared<Estado>();
  c->estado_->entrega = std::move(entrega);
  std::vector<filiais::Filial> lista;
  for (auto& f : filiais::LeFiliais(conn))
    if (f.ativo) lista.push_back(f);
  if (quantas) *quantas = static_cast<int>(lista.size());
  for (const auto& f : lista) {
    db::ConnectParams p = filiais::ParametrosConexao(f, ctx.tempo);
    // The empty test keeps a branch without a number from matching a company whose number is also
    // empty.
    if (!f.cpfCnpj.empty() && f.cpfCnpj == ctx.cnpjEmpresa) {
      p = ctx.local;
      p.connectTimeoutSeconds = ctx.tempo;
      p.readTimeoutSeconds = ctx.tempo;
      p.writeTimeoutSeconds = ctx.tempo;
    }
    {
      // Counted before the thread starts; otherwise a quick worker could take the count to -1, or
      // Aguarda could find 0 with a worker still running.
      std::lock_guard g(c->estado_->m);
      ++c->estado_->ativos;
    }
    // Captures copies, because `f` and `p` end with the loop while the detached thread goes on.
    std::thread([e = c->estado_, f, p, produto] {
      e->entrega1(consulta(f, p, produto));
      e->terminou();
    }).detach();
  }
  return c;
}

void ConsultaProdutoFilial::Cancela() {
  std::lock_guard g(estado_->m);
  estado_->cancelada = true;
}

void ConsultaProdutoFilial::Aguarda() {
  std::unique_lock g(estado_->m);
  estado_->fim.wait(g, [this] { return estado_->ativos == 0; });
}

// Does not wait for the workers; they finish on their own copies and their rows are dropped.
ConsultaProdutoFilial::~ConsultaProdutoFilial() { Cancela(); }

}  // namespace jobs
