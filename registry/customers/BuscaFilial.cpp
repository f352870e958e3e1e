/*
 * Asks all active branch databases at once whether a phone number belongs to a customer and
 * reduces the answers to one letter. The calling thread reads the branch list, starts one thread
 * per branch, then looks into a shared box about every 50 ms, processing screen events between
 * looks. Workers touch only that box, under its mutex; the error callback runs on the calling
 * thread alone.
 */
#include "registry/customers/BuscaFilial.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "company/Filiais.h"
#include "lib/text_helpers.h"
#include "platform/ui/messages.h"

namespace clientes {
namespace {

// What the workers hand to the calling thread, in the order they arrive.
struct Caixa {
  std::mutex m;
  std::vector<std::pair<bool, std::string>> relatos;  // (is an error, text)
  // Counts every worker that ended, also those that found nothing and left no report, so it and
  // not the size of `relatos` tells when the search is over.
  int terminadas = 0;
};

void pergunta(const Filial& f, const std::string& numero, unsigned segundos, const std::shared_ptr<Caixa>& caixa) {
  std::pair<bool, std::string> relato{false, ""};
  bool temRelato = false;
  try {
    // Thrown so that a password that did not open is reported through the same catch as a failed
    // connection or query.
    if (!f.erro.empty()) throw db::Error(f.erro);
    db::Connection c;
    db::ConnectParams p = f.conexao;
    p.connectTimeoutSeconds = segundos;
    c.connect(p);
    // Bounds the query itself; a server that does not know the variable still answers.
    try {
      c.execute("SET SESSION max_statement_time = " + std::to_string(segundos));
    } catch (const std::exception&) {
    }
    const auto r = c.query("SELECT Ativo FROM tcli WHERE Telefone = :pAddress OR Telefone2 = :pAddress OR Celular ="
                           " :pAddress OR Celular2 = :pAddress LIMIT 1",
                           {{"pAddress", numero}});
    // No row leaves `temRelato` false: a branch that does not know the number adds no report.
    // Otherwise "N" gives "D" and any other value gives "S".
    if (!r.empty()) {
      relato = {false, r[0]["Ativo"].asString() == "N" ? "D" : "S"};
      temRelato = true;
    }
  } catch (const std::exception& e) {
    relato = {true, "Filial: " + f.controle + " Erro: " + e.what()};
    temRelato = true;
  }
  // Locked only after the network work, so a slow branch never holds up the calling thread. The
  // report and the count change under one lock: a full count means all reports are in.
  std::lock_guard<std::mutex> l(caixa->m);
  if (temRelato) caixa->relatos.push_back(relato);
  ++caixa->terminadas;
}

}  // namespace

std::vector<Filial> FiliaisAtivas(db::Connection& c, const db::ConnectParams& propria, const std::string& cnpjEmpresa) {
  std::vector<Filial> r;
  const std::string empresa = lib::RemoveMascara(cnpjEmpresa);
  for (const auto& l : c.query("SELECT Controle, Nome, Host, BancoDados, Usuario, Senha, Porta, CpfCnpj FROM tfilial"
                               " WHERE Ativo IS NULL ORDER BY Controle")) {
    Filial f;
    f.controle = l["Controle"].asString();
    f.nome = l["Nome"].asString();
    // Without the test for empty, a missing company CNPJ would match a branch row that has none
    // either.
    if (!empresa.empty() && lib::RemoveMascara(l["CpfCnpj"].asString()) == empresa) {
      f.conexao = propria;
    } else {
      f.conexao.host = l["Host"].asString();
      f.conexao.port = static_cast<unsigned>(l["Porta"].asInt(3306));
      f.conexao.database = l["BancoDados"].asString();
      f.conexao.user = l["Usuario"].asString();
      f.conexao.unixSocket.clear();
      // Stored sealed: a branch whose password this workstation cannot open is reported
      // by its worker, the other branches are still asked.
      try {
        f.conexao.password = filiais::AbreSenha(l["Senha"].asString());
      } catch (const std::exception& e) {
        f.erro = e.what();
      }
    }
    r.push_back(std::move(f));
  }
  return r;
}

std::string VerificaSeClienteJaCadastradoFilial(db::Connection& c, const db::ConnectParams& propria,
                                                const std::string& cnpjEmpresa, const std::string& numero,
                                                const std::function<void(const std::string&)>& erro,
                                                unsigned segundos) {
  std::vector<Filial> filiais;
  try {
    filiais = FiliaisAtivas(c, propria, cnpjEmpresa);
  } catch (const std::exception& e) {
    ui::showError("VerificaSeClienteJaCadastradoFilial", e.what());
    return "";
  }
  if (filiais.empty()) return "";
  auto caixa = std::make_shared<Caixa>();
  std::vector<std::thread> tarefas;
  for (const auto& f : filiais) tarefas.emplace_back(pergunta, f, numero, segundos, caixa);
  std::string ativo;
  std::size_t lidos = 0;
  for (;;) {
    std::vector<std::pair<bool, std::string>> novos;
    bool fim;
    {
      std::lock_guard<std::mutex> l(caixa->m);
      // Takes only what arrived since the last look: with `lidos` at 2 and three reports in the
      // box, just the third is copied.
      novos.assign(caixa->relatos.begin() + static_cast<std::ptrdiff_t>(lidos), caixa->relatos.end());
      lidos = caixa->relatos.size();
      fim = caixa->terminadas == static_cast<int>(filiais.size());
    }
    // Handled outside the lock, so workers can deliver while `erro` runs. The end is tested after
    // this loop, so the last reports are not lost.
    for (const auto& [ehErro, texto] : novos) {
      if (ehErro) {
        if (erro) erro(texto);
      } else {
        ativo = texto;
      }
    }
    if (fim) break;
    ui::service().processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Every worker has already counted itself as finished, so these joins are short; a std::thread
  // destroyed unjoined would end the program.
  for (auto& t : tarefas) t.join();
  return ativo;
}

}  // namespace clientes
