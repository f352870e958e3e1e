// Eight components on eight threads send 200 notes to one slow authority that drops some
// answers past the client's time-out (after processing the batch) and answers 105 at
// times: every note is authorised once and has one valid nfeProc.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "fiscal/util/ValidadorSchema.h"
#include "platform/testing/time_factor.h"
#include "platform/testing/caminhos.h"

namespace {
using namespace fiscal;
using fiscal_teste::AmbienteNFe;
using fiscal_teste::Falha;

TEST(Carga, OitoComponentesDuzentasNotasUmaAutorizacaoCada) {
  AmbienteNFe a;
  a.estado.ProcessarAntesDeFalhar = true;
  // For an answer to be lost, this delay has to outlast the client's time-out set below: 2500 ms
  // against 1500 ms before scaling. The client then gives up on a batch the authority has already
  // processed, which is the case that could authorise a note twice.
  a.estado.AtrasoMs = 2500;
  a.estado.ProcessamentoAleatorio = 3;
  a.estado.FalharProximas("NFeAutorizacao4", Falha::Atraso, 12);
  constexpr int kComponentes = 8, kNotas = 25;
  std::vector<std::unique_ptr<TRUDaNFe>> comps;
  for (int i = 0; i < kComponentes; ++i) {
    comps.push_back(std::make_unique<TRUDaNFe>());
    // Separate folders, c0 to c7, keep the threads from writing to the same place.
    AmbienteNFe::Configurar(*comps.back(), a.inst.dir.path() / ("c" + std::to_string(i)));
    comps.back()->Configuracoes().WebServices().setTimeOut(testing_support::scaledMs(1500));
    comps.back()->Configuracoes().WebServices().setTentativas(20);
    comps.back()->Aguardar = [](unsigned) {};
  }
  // Sized before the threads start, so a thread writes its own slots without a lock and the
  // vectors never reallocate. falhas grows while the threads run and needs the mutex.
  std::vector<std::string> chaves(kComponentes * kNotas), arquivos(kComponentes * kNotas), falhas;
  std::mutex mFalhas;
  std::vector<std::thread> ts;
  for (int i = 0; i < kComponentes; ++i)
    ts.emplace_back([&, i] {
      TRUDaNFe& c = *comps[i];
      for (int k = 0; k < kNotas; ++k) {
        c.NotasFiscais.Clear();
        // The numbers of two components never meet: i = 0 takes 1 to 25, i = 1 takes 26 to 50, and
        // i = 7 ends at 200.
        NotaFiscal& n = AmbienteNFe::NovaNota(c, 1 + i * kNotas + k);
        bool ok = false;
        std::string erro;
        // A failed submission is sent again as it stands, at most a few times.
        for (int t = 0; t < 4 && !ok; ++t) {
          try {
            ok = c.Enviar(std::to_string(k + 1));
          } catch (const std::exception& e) {
            erro = e.what();
          }
        }
        const int idx = i * kNotas + k;
        chaves[idx] = n.NumID();
        arquivos[idx] = n.CalcularNomeArquivoCompleto();
        if (!ok || !n.Confirmada()) {
          std::lock_guard<std::mutex> g(mFalhas);
          falhas.push_back(n.NumID() + ": " + erro);
        }
      }
    });
  // The results are read after the join, when no thread can still be writing them.
  for (auto& t : ts) t.join();
  for (const auto& f : falhas) ADD_FAILURE() << f;
  const auto aut = a.estado.Autorizacoes();
  // As many authorised keys as notes, together with each note's key found once below, leaves no
  // room for an authorisation that belongs to no note.
  EXPECT_EQ(aut.size(), chaves.size());
  for (const auto& k : chaves) {
    const auto it = aut.find(k);
    EXPECT_TRUE(it != aut.end() && it->second == 1) << k;
  }
  const TSchemaXML proc(testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/procNFe_v4.00.xsd");
  for (const auto& arq : arquivos) {
    std::string erros;
    EXPECT_TRUE(proc.Validar(testing_support::readFile(arq), erros)) << arq << "\n" << erros;
  }
  for (const auto& e : a.estado.Erros()) ADD_FAILURE() << e;
  std::printf("envios: %d, consultas de recibo: %d, consultas por chave: %d\n", a.estado.Contar("NFeAutorizacao4"),
              a.estado.Contar("NFeRetAutorizacao4"), a.estado.Contar("NFeConsultaProtocolo4"));
}

}  // namespace
