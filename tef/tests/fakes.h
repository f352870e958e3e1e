#pragma once
// Test doubles: a file-exchange payment manager played by a thread over real files, and
// an application that answers the component's events with a small receipt printer.
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "tef/RUDaTEFArquivo.h"
#include "tef/RUDaTEFD.h"
#include "tef/RUDaTEFDClass.h"

namespace tef_teste {

using namespace tef;

inline std::filesystem::path PastaTemporaria(const std::string& nome) {
  static int n = 0;
  auto d = std::filesystem::temp_directory_path() /
           ("tef_" + nome + "_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

// Writes a file under a temporary name and renames it, as a manager would.
inline void GravaAtomico(const std::filesystem::path& p, const std::string& bytes) {
  auto tmp = p;
  tmp += ".part";
  GravarBytes(tmp.string(), bytes, false);
  std::filesystem::rename(tmp, p);
}

// A file-exchange manager: answers each request file with a status file and, for the
// operations that have one, the response the test scripts.
class FakeGerenciador {
 public:
  explicit FakeGerenciador(const std::filesystem::path& pasta) : pasta_(pasta) {
    std::filesystem::create_directories(pasta / "req");
    std::filesystem::create_directories(pasta / "resp");
  }
  ~FakeGerenciador() { Parar(); }

  std::string Req() const { return (pasta_ / "req" / "intpos.001").string(); }
  std::string Tmp() const { return (pasta_ / "req" / "intpos.tmp").string(); }
  std::string Sts() const { return (pasta_ / "resp" / "intpos.sts").string(); }
  std::string Resp() const { return (pasta_ / "resp" / "intpos.001").string(); }

  void Configura(TRUDaTEFDClass& d) {
    d.SetArqReq(Req());
    d.SetArqTemp(Tmp());
    d.SetArqSTS(Sts());
    d.SetArqResp(Resp());
  }

  // Lines of the response (without header, identification and trailer) for a request;
  // nothing means no response file is written.
  std::function<std::optional<std::string>(const TRUDaTEFArquivo& req)> Responder =
      [](const TRUDaTEFArquivo&) { return std::optional<std::string>("009-000 = 0\r\n"); };
  std::atomic<bool> Ativo{true};
  std::atomic<int> DesvioID{0};  // added to the identification of the status file
  // A slow manager for requests of `HeaderAtrasado` (set before Iniciar): it takes such a
  // request this long after it appears, and writes its status this long after taking it.
  std::string HeaderAtrasado = "CRT";
  std::atomic<int> AtrasoPegarMs{0}, AtrasoStatusMs{0};
  // A response written in place, piece after piece with a pause between, instead of the
  // whole file renamed into place: the pieces are the whole file's text, header and
  // trailer included as the test wants them (the header and identification of the
  // request replace "{H}" and "{ID}").
  std::function<std::vector<std::string>(const TRUDaTEFArquivo& req)> Pedacos;
  std::atomic<int> PausaPedacosMs{300};

  void Iniciar() {
    parar_ = false;
    th_ = std::thread([this] { laco(); });
  }
  void Parar() {
    parar_ = true;
    if (th_.joinable()) th_.join();
  }

  std::vector<std::string> Bytes() {
    std::lock_guard<std::mutex> g(m_);
    return bytes_;
  }
  std::vector<std::string> Headers() {
    std::lock_guard<std::mutex> g(m_);
    std::vector<std::string> h;
    for (const auto& b : bytes_) {
      TRUDaTEFArquivo a;
      a.SetTexto(Cp1252ParaUtf8(b));
      h.push_back(a.LeInformacao(0, 0));
    }
    return h;
  }
  TRUDaTEFArquivo Requisicao(std::size_t i) {
    std::lock_guard<std::mutex> g(m_);
    TRUDaTEFArquivo a;
    a.SetTexto(Cp1252ParaUtf8(bytes_.at(i)));
    return a;
  }

 private:
  void laco() {
    while (!parar_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      if (!Ativo || !std::filesystem::exists(Req())) continue;
      std::string bytes;
      if (!LerBytes(Req(), bytes)) continue;
      TRUDaTEFArquivo lido;
      lido.SetTexto(Cp1252ParaUtf8(bytes));
      const bool atrasado = lido.LeInformacao(0, 0) == HeaderAtrasado;
      if (atrasado && AtrasoPegarMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(AtrasoPegarMs));
        if (!std::filesystem::exists(Req())) continue;  // withdrawn meanwhile
      }
      std::filesystem::remove(Req());
      {
        std::lock_guard<std::mutex> g(m_);
        bytes_.push_back(bytes);
      }
      TRUDaTEFArquivo req;
      req.SetTexto(Cp1252ParaUtf8(bytes));
      const std::string h = req.LeInformacao(0, 0);
      const std::string id = std::to_string(informacao::ParaInteiro(req.LeInformacao(1, 0)) + DesvioID);
      if (atrasado && AtrasoStatusMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(AtrasoStatusMs));
      GravaAtomico(Sts(), "000-000 = " + h + "\r\n001-000 = " + id + "\r\n999-999 = 0\r\n");
      if (h == "ATV" || h == "CNF" || h == "NCN") continue;
      if (Pedacos) {
        for (int i = 0; i < 400 && std::filesystem::exists(Sts()) && !parar_; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        bool primeiro = true;
        for (std::string p : Pedacos(req)) {
          for (auto [marca, valor] : {std::pair<std::string, std::string>{"{H}", h}, {"{ID}", id}})
            for (auto k = p.find(marca); k != std::string::npos; k = p.find(marca)) p.replace(k, marca.size(), valor);
          if (!primeiro) std::this_thread::sleep_for(std::chrono::milliseconds(PausaPedacosMs));
          std::string atual;
          if (!primeiro) LerBytes(Resp(), atual);
          GravarBytes(Resp(), atual + p, false);
          primeiro = false;
        }
        continue;
      }
      auto resp = Responder(req);
      if (!resp) continue;
      // The status file is taken before the response arrives.
      for (int i = 0; i < 400 && std::filesystem::exists(Sts()) && !parar_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      TRUDaTEFArquivo r;
      r.SetTexto("000-000 = " + h + "\r\n001-000 = " + id + "\r\n" + *resp + "999-999 = 0\r\n");
      GravaAtomico(Resp(), Utf8ParaCp1252(r.Texto()));
    }
  }

  std::filesystem::path pasta_;
  std::thread th_;
  std::atomic<bool> parar_{false};
  std::mutex m_;
  std::vector<std::string> bytes_;
};

// The application side: messages recorded and answered from a queue (no when empty), a
// receipt printer whose state follows the commands, and every printer call recorded.
struct FakeAplicacao {
  std::vector<std::string> Mensagens;
  std::deque<int> Respostas;  // modal results for yes/no questions
  std::vector<std::string> ECF;
  char Estado = 'L';
  rtl::Decimal SubTotal;
  rtl::Decimal TotalPago;
  std::vector<std::vector<std::string>> Vias;
  std::vector<std::string> Log;
  int FalhasImprimeVia = 0;  // the next n copies fail

  void Liga(TRUDaTEFD& c) {
    c.Dormir = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    c.SetEsperaSleep(10);
    c.OnExibeMsg = [this](TRUDaTEFDOperacaoMensagem op, const std::string& m, int& modal) {
      if (op == TRUDaTEFDOperacaoMensagem::opmRemoverMsgOperador ||
          op == TRUDaTEFDOperacaoMensagem::opmRemoverMsgCliente)
        return;
      Mensagens.push_back(m);
      if (op == TRUDaTEFDOperacaoMensagem::opmYesNo) {
        modal = Respostas.empty() ? 7 : Respostas.front();
        if (!Respostas.empty()) Respostas.pop_front();
      }
    };
    c.OnComandaECF = [this](TRUDaTEFDOperacaoECF op, TRUDaTEFDResp&, int& ret) {
      ECF.push_back(std::string(NomeOperacaoECF(op)));
      switch (op) {
        case TRUDaTEFDOperacaoECF::opeAbreGerencial: Estado = 'G'; break;
        case TRUDaTEFDOperacaoECF::opeFechaGerencial:
        case TRUDaTEFDOperacaoECF::opeFechaVinculado:
        case TRUDaTEFDOperacaoECF::opeCancelaCupom: Estado = 'L'; break;
        case TRUDaTEFDOperacaoECF::opeFechaCupom:
          Estado = 'L';
          SubTotal = rtl::Decimal();
          break;
        case TRUDaTEFDOperacaoECF::opeSubTotalizaCupom: Estado = 'P'; break;
        case TRUDaTEFDOperacaoECF::opeImprimePagamentos:
          if (!(TotalPago < SubTotal)) SubTotal = rtl::Decimal();
          break;
        default: break;
      }
      ret = 1;
    };
    c.OnComandaECFPagamento = [this](const std::string& indice, rtl::Decimal v, int& ret) {
      ECF.push_back("Pagamento " + indice + " " + v.edit(2));
      TotalPago = TotalPago + v;
      ret = 1;
    };
    c.OnComandaECFAbreVinculado = [this](const std::string& coo, const std::string& indice, rtl::Decimal v, int& ret) {
      ECF.push_back("AbreVinculado " + coo + " " + indice + " " + v.edit(2));
      Estado = 'C';
      ret = 1;
    };
    c.OnComandaECFImprimeVia = [this](TRUDaTEFDTipoRelatorio t, int via, const std::vector<std::string>& l,
                                      int& ret) {
      if (FalhasImprimeVia > 0) {
        --FalhasImprimeVia;
        ret = 0;
        return;
      }
      ECF.push_back(std::string("ImprimeVia ") + std::string(NomeTipoRelatorio(t)) + " " + std::to_string(via));
      Vias.push_back(l);
      ret = 1;
    };
    c.OnInfoECF = [this](TRUDaTEFDInfoECF op, std::string& r) {
      if (op == TRUDaTEFDInfoECF::ineEstadoECF) r = std::string(1, Estado);
      if (op == TRUDaTEFDInfoECF::ineSubTotal) r = SubTotal.edit(2);
      if (op == TRUDaTEFDInfoECF::ineTotalAPagar) r = TotalPago.edit(2);
    };
    c.OnGravarLog = [this](TRUDaTEFDTipo, const std::string& l, bool& tratado) {
      Log.push_back(l);
      tratado = false;
    };
  }
};

}  // namespace tef_teste
