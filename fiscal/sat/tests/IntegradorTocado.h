#pragma once
// The MF-e Integrador played for the tests through its two folders, with the command and
// answer shapes of the Integrador's manual: it takes a command file (deleting it), reads
// its number, method and parameters, and writes the answer file of that number. It takes
// commands at once, only from the 7th second on, never, or answers each one twice.
// Driven by a virtual clock (each pause of the exchange is one tick of the player) or by
// a thread of its own on the real clock.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fiscal/sat/RUDaIntegradorXML.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscLeitor.h"
#include "platform/testing/testing.h"

namespace integrador_teste {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

struct RelogioVirtual : fiscal::sat::TRelogioIntegrador {
  milliseconds t{0};
  std::function<void()> aCadaPausa;
  rtl::DateTime Agora() override {
    const long long s = 14 * 3600 + t.count() / 1000;
    return {{2024, 3, 5}, {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60),
                           static_cast<int>(t.count() % 1000)}};
  }
  milliseconds Monotonico() override { return t; }
  void Dormir(milliseconds ms) override {
    t += ms;
    if (aCadaPausa) aCadaPausa();
  }
};

struct Comando {
  std::string arquivo;  // name it had in the input folder
  std::string xml;
  int numero = 0;
  std::string componente, metodo;
  std::vector<std::pair<std::string, std::string>> parametros;
  std::string Parametro(const std::string& nome) const {
    for (const auto& [n, v] : parametros)
      if (n == nome) return v;
    return "";
  }
};

class IntegradorTocado {
 public:
  enum Modo { Imediato, Depois7s, Nunca, DuasVezes, PerdeResposta };
  IntegradorTocado() {
    fs::create_directories(entrada());
    fs::create_directories(saida());
  }
  ~IntegradorTocado() { Parar(); }

  // The Integrador's folders under `dir` as the work folder would hold them.
  fs::path entrada() const { return dir.path() / "Integrador" / "Input"; }
  fs::path saida() const { return dir.path() / "Integrador" / "Output"; }
  void Configurar(fiscal::sat::TRUDaIntegradorXML& i) {
    i.setPastaInput(entrada().string() + "/");
    i.setPastaOutput(saida().string() + "/");
  }
  void Ligar(RelogioVirtual& r) {
    relogio_ = &r;
    r.aCadaPausa = [this] { Passo(); };
  }
  void Iniciar() {
    rodando_ = true;
    thread_ = std::thread([this] {
      while (rodando_) {
        Passo();
        std::this_thread::sleep_for(milliseconds(20));
      }
    });
  }
  void Parar() {
    rodando_ = false;
    if (thread_.joinable()) thread_.join();
  }

  Modo modo = Imediato;
  // The device's answer line for a command; by default "numero|08000|...".
  std::function<std::string(const Comando&)> Responder;
  // Answer files written as the Integrador's own error ("EE") with this text.
  std::string erroIntegrador;
  std::vector<Comando> recebidos;
  std::map<int, std::string> memoria;  // answers kept by session (the device's memory)
  std::mutex m;
  testing_support::TempDir dir;

  void Passo() {
    std::lock_guard l(m);
    if (modo == Nunca) return;
    if (modo == Depois7s && relogio_ && relogio_->t < milliseconds(7000)) return;
    std::vector<fs::path> arquivos;
    for (const auto& e : fs::directory_iterator(entrada()))
      if (e.path().extension() == ".xml") arquivos.push_back(e.path());
    for (const auto& arq : arquivos) {
      std::ifstream f(arq, std::ios::binary);
      std::stringstream ss;
      ss << f.rdbuf();
      f.close();
      fs::remove(arq);
      Comando c = Ler(ss.str());
      c.arquivo = arq.filename().string();
      recebidos.push_back(c);
      const std::string linha = Responder ? Responder(c) : std::to_string(c.numero) + "|08000|MF-e em operação|||";
      memoria[c.numero] = linha;
      if (modo == PerdeResposta && c.metodo == "EnviarDadosVenda") continue;
      Escrever(c.numero, linha, "1");
      if (modo == DuasVezes) Escrever(c.numero, linha, "2");
    }
  }

  void Escrever(int numero, const std::string& linha, const std::string& sufixo) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Integrador><Identificador><Valor>" +
                      std::to_string(numero) + "</Valor></Identificador><IntegradorResposta><Codigo>" +
                      (erroIntegrador.empty() ? "AP" : "EE") + "</Codigo><Valor>" +
                      (erroIntegrador.empty() ? "Arquivo processado" : erroIntegrador) +
                      "</Valor></IntegradorResposta><Resposta><retorno>" + linha + "</retorno></Resposta></Integrador>";
    const fs::path tmp = saida() / ("resposta-" + std::to_string(numero) + "-" + sufixo + ".part");
    { std::ofstream(tmp, std::ios::binary) << xml; }
    fs::rename(tmp, saida() / ("resposta-" + std::to_string(numero) + "-" + sufixo + ".xml"));
  }

  static Comando Ler(const std::string& xml) {
    Comando c;
    c.xml = xml;
    fiscal::TLeitor l;
    l.Arquivo = xml;
    l.rExtrai(1, "Identificador");
    c.numero = static_cast<int>(fiscal::LerInteiroCampo(l.rCampo(fiscal::tcInt, "Valor")));
    l.Grupo = l.Documento();
    c.componente = l.rAtributo("Nome", "Componente");
    c.metodo = l.rAtributo("Nome", "Metodo");
    l.Grupo = l.Documento();
    l.rExtrai(1, "Metodo");
    if (!l.rExtrai(2, "Parametros").empty()) {
      for (int k = 1;; ++k) {
        l.rExtrai(2, "Parametros");
        if (l.rExtrai(3, "Parametro", k).empty()) break;
        c.parametros.emplace_back(fiscal::LerTexto(l.rCampo(fiscal::tcStr, "Nome")),
                                  fiscal::LerTexto(l.rCampo(fiscal::tcStr, "Valor")));
      }
    }
    return c;
  }

 private:
  RelogioVirtual* relogio_ = nullptr;
  std::atomic<bool> rodando_{false};
  std::thread thread_;
};

}  // namespace integrador_teste
