#pragma once
// A sale database with what an installation that issues notes has: the company of the
// test certificate (São Paulo, regime normal), the NF-e and NFC-e settings rows, the
// default nature of operation, the state table, two payment types and the tax-burden
// table file; and the NF-e component pointed at the loopback authorities.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "sales/fiscal/EmissaoNota.h"
#include "sales/tests/BaseDocumento.h"

// The screen of the workstation: counts how often a long step lets it repaint.
class TelaQueRepinta : public ui::ScriptedService {
 public:
  void processEvents() override { ++repinturas; }
  // Called from inside an authority's or a device's call: true when the screen repaints
  // meanwhile (waits for it at most five seconds).
  bool repintaDurante() const {
    const int antes = repinturas;
    for (int i = 0; i < 500 && repinturas == antes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return repinturas > antes;
  }
  std::atomic<int> repinturas{0};
};

// One call to an authority as the component reported it: the service, the thread it ran
// on, whether the wait screen was open and whether the screen repainted meanwhile.
struct ChamadaAutoridade {
  int servico;
  std::thread::id thread;
  bool esperaAberta, repintou;
};

// The component's status handler that notes each call to an authority (every status but
// `ocioso`) in `chamadas`, waiting inside the call for the screen to repaint.
template <typename Status>
std::function<void(Status)> ObservaChamadas(TelaQueRepinta& tela, std::vector<ChamadaAutoridade>& chamadas,
                                            Status ocioso) {
  return [&tela, &chamadas, ocioso](Status s) {
    if (s == ocioso) return;
    const bool aberta = tela.openWaitScreens() == 1;
    chamadas.push_back({static_cast<int>(s), std::this_thread::get_id(), aberta, tela.repintaDurante()});
  };
}

// Every call ran off the screen's thread, under the wait screen, while the screen
// repainted; the services in order (one reported twice in a row counts once).
void ConfereChamadasForaDaTela(const std::vector<ChamadaAutoridade>& chamadas, const std::vector<int>& servicos,
                               std::thread::id threadDaTela);

class BaseFiscal : public BaseDocumento {
 protected:
  void SetUp() override;
  // A product of the given NCM, CFOP, CST and ICMS rate; `extra`/`valores` as for produto().
  std::int64_t produtoFiscal(const std::string& nome, const std::string& ncm = "87083090",
                             const std::string& tipoItem = "00 - MERCADORIA", const std::string& extra = "",
                             const std::string& valores = "");
  // A customer of São Paulo (or of `uf`) with a valid CPF.
  std::int64_t clienteFiscal(const std::string& uf = "SP", const std::string& cpf = "11144477735");
  // A sale "NC" of the customer with the items (product, total, discount).
  struct Item {
    std::int64_t produto;
    const char* total;
    const char* desconto = "0";
    const char* tis = "00";
  };
  std::string venda(std::int64_t cliente, std::initializer_list<Item> itens, const std::string& extraCols = "",
                    const std::string& extraVals = "");
  void pagamento(const std::string& numero, const std::string& meio, const char* valor);
  vendas::fiscal::PedidoNota pedido(int modelo, const std::string& numero);

  fiscal_teste::AmbienteNFe amb_;
  std::filesystem::path pasta_;
  int impressoes_ = 0;
  int vendas_ = 0;
};
