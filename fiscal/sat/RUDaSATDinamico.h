#pragma once
// The SAT device library, loaded at run time with its sixteen standard functions. On
// x86-64 the C and the Windows standard calling conventions are one and the same, so the
// two models share one binding and differ only in their names. Each call waits for the
// library at most the component's TempoLimiteDispositivo (ERUDaSATSemResposta).
#include <memory>
#include <string>

#include "fiscal/sat/RUDaSATClass.h"

namespace fiscal::sat {

class TRUDaSATDinamico : public TRUDaSATClass {
 public:
  TRUDaSATDinamico(TRUDaSAT& owner, std::string modeloStr);
  ~TRUDaSATDinamico() override;

  // Loads NomeDLL (an absolute path whose SHA-256 equals ChecksumDLL) and resolves the
  // functions; the last, ConsultarUltimaSessaoFiscal, may be missing.
  void LoadDLLFunctions() override;
  void ReleaseDLLFunctions() override;

  std::string AssociarAssinatura(const std::string& CNPJvalue, const std::string& assinaturaCNPJs) override;
  std::string AtivarSAT(int subComando, const std::string& CNPJ, int cUF) override;
  std::string AtualizarSoftwareSAT() override;
  std::string BloquearSAT() override;
  std::string CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento) override;
  std::string ComunicarCertificadoICPBRASIL(const std::string& certificado) override;
  std::string ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao) override;
  std::string ConsultarNumeroSessao(int cNumeroDeSessao) override;
  std::string ConsultarSAT() override;
  std::string ConsultarStatusOperacional() override;
  std::string DesbloquearSAT() override;
  std::string EnviarDadosVenda(const std::string& dadosVenda) override;
  std::string ExtrairLogs() override;
  std::string TesteFimAFim(const std::string& dadosVenda) override;
  std::string TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacaoOuEmergencia, int opcao,
                                     const std::string& novoCodigo) override;
  std::string ConsultarUltimaSessaoFiscal() override;

 private:
  void* Resolver(const char* nome);
  template <class F>
  F Funcao(int indice) const;
  template <class F, class... A>
  std::string Chamar(F funcao, A... args);
  std::shared_ptr<void> biblioteca_;  // the dlopen handle; each call under way holds it too
  void* funcoes_[16] = {};
  std::string carregada_;
};

class TRUDaSATDinamico_cdecl : public TRUDaSATDinamico {
 public:
  explicit TRUDaSATDinamico_cdecl(TRUDaSAT& owner) : TRUDaSATDinamico(owner, "Emulador_SAT_Dinamico_cdecl") {}
};

class TRUDaSATDinamico_stdcall : public TRUDaSATDinamico {
 public:
  explicit TRUDaSATDinamico_stdcall(TRUDaSAT& owner) : TRUDaSATDinamico(owner, "Emulador_SAT_Dinamico") {}
};

// The SHA-256 of a file in lower-case hexadecimal; empty when it cannot be read.
std::string SHA256Arquivo(const std::string& arquivo);

}  // namespace fiscal::sat
