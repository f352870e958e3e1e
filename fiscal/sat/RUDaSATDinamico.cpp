/*
 * Drives a SAT device through the shared library whose path and checksum the owner supplies.
 * LoadDLLFunctions checks the file, opens it and fills funcoes_, and has to succeed before any
 * device operation is used. Each operation then takes its pointer from that table through Funcao
 * and hands it to Chamar, which runs it on a separate thread under a time limit. The library
 * handle is shared between the driver and the running calls, so releasing the driver does not
 * unload code that is still executing.
 */
#include "fiscal/sat/RUDaSATDinamico.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "fiscal/sat/RUDaSAT.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::sat {
namespace {

// In the order the functions are resolved; the last may be missing.
const char* const kNomes[16] = {
    "AssociarAssinatura", "AtivarSAT", "AtualizarSoftwareSAT", "BloquearSAT", "CancelarUltimaVenda",
    "ComunicarCertificadoICPBRASIL", "ConfigurarInterfaceDeRede", "ConsultarNumeroSessao", "ConsultarSAT",
    "ConsultarStatusOperacional", "DesbloquearSAT", "EnviarDadosVenda", "ExtrairLogs", "TesteFimAFim",
    "TrocarCodigoDeAtivacao", "ConsultarUltimaSessaoFiscal"};
// These values index both kNomes and funcoes_, so their order must match the name table exactly.
enum {
  fAssociarAssinatura, fAtivarSAT, fAtualizarSoftwareSAT, fBloquearSAT, fCancelarUltimaVenda,
  fComunicarCertificado, fConfigurarInterfaceDeRede, fConsultarNumeroSessao, fConsultarSAT,
  fConsultarStatusOperacional, fDesbloquearSAT, fEnviarDadosVenda, fExtrairLogs, fTesteFimAFim,
  fTrocarCodigoDeAtivacao, fConsultarUltimaSessaoFiscal
};

using Txt = const char*;
// A null answer becomes an empty string, which Legivel later reports as unreadable.
std::string Copia(Txt r) { return r ? std::string(r) : std::string(); }
// The pointer is valid only while the string lives, so Chamar applies Arg to the copies its thread
// owns.
Txt Arg(const std::string& s) { return s.c_str(); }
int Arg(int i) { return i; }

// Whole seconds are shortened: 3000 gives "3 s", 1500 gives "1500 ms".
std::string Duracao(std::chrono::milliseconds ms) {
  return ms.count() % 1000 == 0 ? std::to_string(ms.count() / 1000) + " s" : std::to_string(ms.count()) + " ms";
}

}  // namespace

// Gives lower-case hex, two digits a byte (0xAF becomes "af"), or empty text when the file cannot
// be opened. LoadDLLFunctions rejects an empty expected checksum first, so that empty result can
// never match.
std::string SHA256Arquivo(const std::string& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) return "";
  std::stringstream ss;
  ss << f.rdbuf();
  static const char* d = "0123456789abcdef";
  std::string r;
  for (unsigned char c : SHA256(ss.str())) {
    r += d[c >> 4];
    r += d[c & 15];
  }
  return r;
}

TRUDaSATDinamico::TRUDaSATDinamico(TRUDaSAT& owner, std::string modeloStr)
    : TRUDaSATClass(owner, std::move(modeloStr)) {}

TRUDaSATDinamico::~TRUDaSATDinamico() { ReleaseDLLFunctions(); }

void TRUDaSATDinamico::LoadDLLFunctions() {
  const std::string caminho = fpOwner.NomeDLL();
  namespace fs = std::filesystem;
  // A bare name would make dlopen search the system's library folders, and the file loaded might
  // not be the one whose checksum was compared.
  if (caminho.empty() || !fs::path(caminho).is_absolute())
    throw ERUDaSATErro("A biblioteca do SAT deve ser indicada pelo caminho completo do arquivo: " + caminho);
  if (!fs::is_regular_file(caminho)) throw ERUDaSATErro("Arquivo não encontrado: " + caminho);
  const std::string esperado = LowerAscii(Trim(fpOwner.ChecksumDLL));
  if (esperado.empty())
    throw ERUDaSATErro("A biblioteca do SAT não tem o checksum confirmado pelo administrador: " + caminho);
  if (SHA256Arquivo(caminho) != esperado)
    throw ERUDaSATErro("O checksum da biblioteca do SAT não confere com o confirmado pelo administrador: " +
                       caminho);
  // A library already held is kept, and the loop below fills only the empty slots. RTLD_NOW
  // resolves the library's own symbols here and not in the middle of a device call.
  if (!biblioteca_) {
    if (void* h = dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL)) biblioteca_.reset(h, [](void* p) { dlclose(p); });
    carregada_ = caminho;
  }
  for (int i = 0; i < 16; ++i) {
    if (funcoes_[i]) continue;
    // If dlopen failed, the handle is null and the error names the first function,
    // AssociarAssinatura. Only slot 15 may stay null without an error.
    void* f = biblioteca_ ? dlsym(biblioteca_.get(), kNomes[i]) : nullptr;
    if (!f && i < 15)
      throw ERUDaSATErro(std::string("Erro ao carregar a função: ") + kNomes[i] + " na Biblioteca: " + caminho);
    funcoes_[i] = f;
  }
}

void TRUDaSATDinamico::ReleaseDLLFunctions() {
  biblioteca_.reset();  // unloaded once no call is left inside it
  carregada_.clear();
  // The pointers must go together with the handle, or Funcao would hand out addresses in an
  // unloaded library.
  for (auto& f : funcoes_) f = nullptr;
}

// F has to be the function's exact C signature: the cast is unchecked, and a mismatch would
// corrupt the call.
template <class F>
F TRUDaSATDinamico::Funcao(int i) const {
  if (!funcoes_[i])
    throw ERUDaSATErro(std::string("Erro ao carregar a função: ") + kNomes[i] + " na Biblioteca: " +
                       fpOwner.NomeDLL());
  return reinterpret_cast<F>(funcoes_[i]);
}

// Calls the library on a thread of its own and waits for it up to the owner's time limit.
// A call that does not return in time is left running (with its own copies of the
// arguments and its own hold on the library) and the command fails as one whose outcome
// is unknown.
template <class F, class... A>
std::string TRUDaSATDinamico::Chamar(F funcao, A... args) {
  // Shared because either side may finish first: after a timeout the thread still needs somewhere
  // to put its late answer.
  auto resultado = std::make_shared<std::promise<std::string>>();
  std::future<std::string> futuro = resultado->get_future();
  const int sessao = fpOwner.numeroSessao();
  // Everything is captured by value and "this" is not, so a late call does not depend on the
  // driver still existing.
  std::thread([funcao, biblioteca = biblioteca_, resultado, args...] {
    (void)biblioteca;
    resultado->set_value(Copia(funcao(Arg(args)...)));
  }).detach();
  const auto limite = fpOwner.TempoLimiteDispositivo;
  // Thrown as an unknown outcome, not a refusal, because the device may still complete the
  // command.
  if (futuro.wait_for(limite) != std::future_status::ready)
    throw ERUDaSATSemResposta("O SAT não respondeu à sessão " + std::to_string(sessao) + " em " + Duracao(limite) +
                              ": resultado desconhecido");
  return futuro.get();
}

// Both are read from the owner at each call, so the session number has to be set before the
// operation starts.
#define SESSAO fpOwner.numeroSessao()
#define CODIGO fpOwner.codigoDeAtivacao()

std::string TRUDaSATDinamico::AssociarAssinatura(const std::string& cnpj, const std::string& assinatura) {
  return Chamar(Funcao<Txt (*)(int, Txt, Txt, Txt)>(fAssociarAssinatura), SESSAO, CODIGO, cnpj,
                assinatura);
}
std::string TRUDaSATDinamico::AtivarSAT(int sub, const std::string& cnpj, int cUF) {
  // Here the subcommand comes before the activation code, unlike in the other calls.
  return Chamar(Funcao<Txt (*)(int, int, Txt, Txt, int)>(fAtivarSAT), SESSAO, sub, CODIGO, cnpj, cUF);
}
std::string TRUDaSATDinamico::AtualizarSoftwareSAT() {
  return Chamar(Funcao<Txt (*)(int, Txt)>(fAtualizarSoftwareSAT), SESSAO, CODIGO);
}
std::string TRUDaSATDinamico::BloquearSAT() { return Chamar(Funcao<Txt (*)(int, Txt)>(fBloquearSAT), SESSAO, CODIGO); }
std::string TRUDaSATDinamico::CancelarUltimaVenda(const std::string& chave, const std::string& dados) {
  return Chamar(Funcao<Txt (*)(int, Txt, Txt, Txt)>(fCancelarUltimaVenda), SESSAO, CODIGO, chave, dados);
}
std::string TRUDaSATDinamico::ComunicarCertificadoICPBRASIL(const std::string& certificado) {
  return Chamar(Funcao<Txt (*)(int, Txt, Txt)>(fComunicarCertificado), SESSAO, CODIGO, certificado);
}
std::string TRUDaSATDinamico::ConfigurarInterfaceDeRede(const std::string& dados) {
  return Chamar(Funcao<Txt (*)(int, Txt, Txt)>(fConfigurarInterfaceDeRede), SESSAO, CODIGO, dados);
}
std::string TRUDaSATDinamico::ConsultarNumeroSessao(int n) {
  // Two sessions are sent: this query's own, and n, the one being asked about.
  return Chamar(Funcao<Txt (*)(int, Txt, int)>(fConsultarNumeroSessao), SESSAO, CODIGO, n);
}
std::string TRUDaSATDinamico::ConsultarSAT() { return Chamar(Funcao<Txt (*)(int)>(fConsultarSAT), SESSAO); }
std::string TRUDaSATDinamico::ConsultarStatusOperacional() {
  return Chamar(Funcao<Txt (*)(int, Txt)>(fConsultarStatusOperacional), SESSAO, CODIGO);
}
std::string TRUDaSATDinamico::DesbloquearSAT() {
  return Chamar(Funcao<Txt (*)(int, Txt)>(fDesbloquearSAT), SESSAO, CODIGO);
}
std::string TRUDaSATDinamico::EnviarDadosVenda(const std::string& dados) {
  return Chamar(Funcao<Txt (*)(int, Txt, Txt)>(fEnviarDadosVenda), SESSAO, CODIGO, dados);
}
std::string TRUDaSATDinamico::ExtrairLogs() { return Chamar(Funcao<Txt (*)(int, Txt)>(fExtrairLogs), SESSAO, CODIGO); }
std::string TRUDaSATDinamico::TesteFimAFim(const std::string& dados) {
  return Chamar(Funcao<Txt (*)(int, Txt, Txt)>(fTesteFimAFim), SESSAO, CODIGO, dados);
}
std::string TRUDaSATDinamico::TrocarCodigoDeAtivacao(const std::string& codigo, int opcao, const std::string& novo) {
  // An empty code means the owner's current activation code.
  const std::string atual = codigo.empty() ? fpOwner.codigoDeAtivacao() : codigo;
  // The new code fills both closing parameters, so the two always agree.
  return Chamar(Funcao<Txt (*)(int, Txt, int, Txt, Txt)>(fTrocarCodigoDeAtivacao), SESSAO, atual, opcao,
                novo, novo);
}
// When the library lacks this function, Funcao throws before a thread starts, so nothing reaches
// the device.
std::string TRUDaSATDinamico::ConsultarUltimaSessaoFiscal() {
  return Chamar(Funcao<Txt (*)(int, Txt)>(fConsultarUltimaSessaoFiscal), SESSAO, CODIGO);
}

#undef SESSAO
#undef CODIGO

}  // namespace fiscal::sat
