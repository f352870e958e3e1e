#include "fiscal/sat/RUDaSATDinamico.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
enum {
  fAssociarAssinatura, fAtivarSAT, fAtualizarSoftwareSAT, fBloquearSAT, fCancelarUltimaVenda,
  fComunicarCertificado, fConfigurarInterfaceDeRede, fConsultarNumeroSessao, fConsultarSAT,
  fConsultarStatusOperacional, fDesbloquearSAT, fEnviarDadosVenda, fExtrairLogs, fTesteFimAFim,
  fTrocarCodigoDeAtivacao, fConsultarUltimaSessaoFiscal
};

using Txt = const char*;
std::string Copia(Txt r) { return r ? std::string(r) : std::string(); }

}  // namespace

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
  if (caminho.empty() || !fs::path(caminho).is_absolute())
    throw ERUDaSATErro("A biblioteca do SAT deve ser indicada pelo caminho completo do arquivo: " + caminho);
  if (!fs::is_regular_file(caminho)) throw ERUDaSATErro("Arquivo não encontrado: " + caminho);
  const std::string esperado = LowerAscii(Trim(fpOwner.ChecksumDLL));
  if (esperado.empty())
    throw ERUDaSATErro("A biblioteca do SAT não tem o checksum confirmado pelo administrador: " + caminho);
  if (SHA256Arquivo(caminho) != esperado)
    throw ERUDaSATErro("O checksum da biblioteca do SAT não confere com o confirmado pelo administrador: " +
                       caminho);
  if (!handle_) {
    handle_ = dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
    carregada_ = caminho;
  }
  for (int i = 0; i < 16; ++i) {
    if (funcoes_[i]) continue;
    void* f = handle_ ? dlsym(handle_, kNomes[i]) : nullptr;
    if (!f && i < 15)
      throw ERUDaSATErro(std::string("Erro ao carregar a função: ") + kNomes[i] + " na Biblioteca: " + caminho);
    funcoes_[i] = f;
  }
}

void TRUDaSATDinamico::ReleaseDLLFunctions() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  carregada_.clear();
  for (auto& f : funcoes_) f = nullptr;
}

template <class F>
F TRUDaSATDinamico::Funcao(int i) const {
  if (!funcoes_[i])
    throw ERUDaSATErro(std::string("Erro ao carregar a função: ") + kNomes[i] + " na Biblioteca: " +
                       fpOwner.NomeDLL());
  return reinterpret_cast<F>(funcoes_[i]);
}

#define SESSAO fpOwner.numeroSessao()
#define CODIGO fpOwner.codigoDeAtivacao().c_str()

std::string TRUDaSATDinamico::AssociarAssinatura(const std::string& cnpj, const std::string& assinatura) {
  return Copia(Funcao<Txt (*)(int, Txt, Txt, Txt)>(fAssociarAssinatura)(SESSAO, CODIGO, cnpj.c_str(),
                                                                         assinatura.c_str()));
}
std::string TRUDaSATDinamico::AtivarSAT(int sub, const std::string& cnpj, int cUF) {
  return Copia(Funcao<Txt (*)(int, int, Txt, Txt, int)>(fAtivarSAT)(SESSAO, sub, CODIGO, cnpj.c_str(), cUF));
}
std::string TRUDaSATDinamico::AtualizarSoftwareSAT() {
  return Copia(Funcao<Txt (*)(int, Txt)>(fAtualizarSoftwareSAT)(SESSAO, CODIGO));
}
std::string TRUDaSATDinamico::BloquearSAT() { return Copia(Funcao<Txt (*)(int, Txt)>(fBloquearSAT)(SESSAO, CODIGO)); }
std::string TRUDaSATDinamico::CancelarUltimaVenda(const std::string& chave, const std::string& dados) {
  return Copia(Funcao<Txt (*)(int, Txt, Txt, Txt)>(fCancelarUltimaVenda)(SESSAO, CODIGO, chave.c_str(), dados.c_str()));
}
std::string TRUDaSATDinamico::ComunicarCertificadoICPBRASIL(const std::string& certificado) {
  return Copia(Funcao<Txt (*)(int, Txt, Txt)>(fComunicarCertificado)(SESSAO, CODIGO, certificado.c_str()));
}
std::string TRUDaSATDinamico::ConfigurarInterfaceDeRede(const std::string& dados) {
  return Copia(Funcao<Txt (*)(int, Txt, Txt)>(fConfigurarInterfaceDeRede)(SESSAO, CODIGO, dados.c_str()));
}
std::string TRUDaSATDinamico::ConsultarNumeroSessao(int n) {
  return Copia(Funcao<Txt (*)(int, Txt, int)>(fConsultarNumeroSessao)(SESSAO, CODIGO, n));
}
std::string TRUDaSATDinamico::ConsultarSAT() { return Copia(Funcao<Txt (*)(int)>(fConsultarSAT)(SESSAO)); }
std::string TRUDaSATDinamico::ConsultarStatusOperacional() {
  return Copia(Funcao<Txt (*)(int, Txt)>(fConsultarStatusOperacional)(SESSAO, CODIGO));
}
std::string TRUDaSATDinamico::DesbloquearSAT() {
  return Copia(Funcao<Txt (*)(int, Txt)>(fDesbloquearSAT)(SESSAO, CODIGO));
}
std::string TRUDaSATDinamico::EnviarDadosVenda(const std::string& dados) {
  return Copia(Funcao<Txt (*)(int, Txt, Txt)>(fEnviarDadosVenda)(SESSAO, CODIGO, dados.c_str()));
}
std::string TRUDaSATDinamico::ExtrairLogs() { return Copia(Funcao<Txt (*)(int, Txt)>(fExtrairLogs)(SESSAO, CODIGO)); }
std::string TRUDaSATDinamico::TesteFimAFim(const std::string& dados) {
  return Copia(Funcao<Txt (*)(int, Txt, Txt)>(fTesteFimAFim)(SESSAO, CODIGO, dados.c_str()));
}
std::string TRUDaSATDinamico::TrocarCodigoDeAtivacao(const std::string& codigo, int opcao, const std::string& novo) {
  const std::string atual = codigo.empty() ? fpOwner.codigoDeAtivacao() : codigo;
  return Copia(Funcao<Txt (*)(int, Txt, int, Txt, Txt)>(fTrocarCodigoDeAtivacao)(SESSAO, atual.c_str(), opcao,
                                                                                 novo.c_str(), novo.c_str()));
}
std::string TRUDaSATDinamico::ConsultarUltimaSessaoFiscal() {
  return Copia(Funcao<Txt (*)(int, Txt)>(fConsultarUltimaSessaoFiscal)(SESSAO, CODIGO));
}

#undef SESSAO
#undef CODIGO

}  // namespace fiscal::sat
