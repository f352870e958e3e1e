/*
 * Runs an HTTPS server on a loopback port in its own thread and answers from a table that tests
 * may change while it runs. The handlers turn each request into a PedidoRecebido and hand it to
 * one shared lambda, which records it and looks up the answer by method and path. One mutex guards
 * both the record and the answers, because server threads and the test use them together. The
 * constructor returns only when the server is running.
 */
#include "ServicoAssinaturaTeste.h"

ServicoAssinaturaTeste::ServicoAssinaturaTeste() : s_(certs_.servidorCert.c_str(), certs_.servidorChave.c_str()) {
  auto responde = [this](const httplib::Request& q, httplib::Response& r, PedidoRecebido p) {
    p.metodo = q.method;
    p.alvo = q.target;
    p.autorizacao = q.get_header_value("Authorization");
    // The wait comes before the lock, so a slow answer does not block a test that calls pedidos()
    // or responde().
    std::this_thread::sleep_for(atraso_.load());
    std::lock_guard<std::mutex> g(m_);
    pedidos_.push_back(p);
    const auto i = respostas_.find(q.method + " " + q.path);
    if (i == respostas_.end()) {
      r.status = 404;
      r.set_content(R"({"message":"not found"})", "application/json");
      return;
    }
    r.status = std::get<0>(i->second);
    r.set_content(std::get<1>(i->second), std::get<2>(i->second).c_str());
  };
  auto simples = [responde](const httplib::Request& q, httplib::Response& r) {
    PedidoRecebido p;
    p.corpo = q.body;
    responde(q, r, p);
  };
  // POST bodies are read as they come, so the multipart parts keep their order.
  auto comCorpo = [responde](const httplib::Request& q, httplib::Response& r, const httplib::ContentReader& leitor) {
    PedidoRecebido p;
    if (q.is_multipart_form_data()) {
      std::vector<httplib::MultipartFormData> partes;
      leitor(
          [&](const httplib::MultipartFormData& f) {
            // This callback opens a part; the next one appends its content, which may come in
            // several chunks, to the last part opened.
            partes.push_back(f);
            return true;
          },
          [&](const char* d, std::size_t n) {
            partes.back().content.append(d, n);
            return true;
          });
      for (const auto& f : partes) {
        if (f.filename.empty()) {
          p.campos.emplace_back(f.name, f.content);
        } else {
          p.arquivo = f.content;
          p.nomeArquivo = f.filename;
        }
      }
    } else {
      leitor([&](const char* d, std::size_t n) {
        p.corpo.append(d, n);
        return true;
      });
    }
    responde(q, r, p);
  };
  const char* padrao = R"(/.*)";
  s_.Get(padrao, simples);
  s_.Post(padrao, comCorpo);
  s_.Put(padrao, simples);
  s_.Delete(padrao, simples);
  const int porta = s_.bind_to_any_port("127.0.0.1");
  t_ = std::thread([this] { s_.listen_after_bind(); });
  while (!s_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  base_ = "https://127.0.0.1:" + std::to_string(porta) + "/api";
}

ServicoAssinaturaTeste::~ServicoAssinaturaTeste() {
  // listen_after_bind returns only after stop, so joining first would hang.
  s_.stop();
  t_.join();
}

void ServicoAssinaturaTeste::responde(const std::string& rota, int status, const std::string& corpo,
                                      const std::string& tipo) {
  std::lock_guard<std::mutex> g(m_);
  respostas_[rota] = {status, corpo, tipo};
}

std::vector<PedidoRecebido> ServicoAssinaturaTeste::pedidos() {
  std::lock_guard<std::mutex> g(m_);
  return pedidos_;
}
