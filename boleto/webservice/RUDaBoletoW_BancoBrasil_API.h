#pragma once
// Banco do Brasil's collection API ("cobrancas", version 2): registration, instructions
// chosen by the title's occurrence, write-off, list and detail queries and the PIX charge
// of a slip.
#include "boleto/webservice/RUDaBoletoWSREST.h"

namespace boleto::ws {

class TBoletoW_BancoBrasil_API : public TBoletoWSREST {
 public:
  explicit TBoletoW_BancoBrasil_API(TBoletoWS& driver);
  const char* NomeClasse() const override { return "TBoletoW_BancoBrasil_API"; }

  // Settings: the API base (path ending "/cobrancas/v2") and the token endpoint, each
  // per environment.
  static constexpr const char* kEnderecoProducao = "bb.cobranca";
  static constexpr const char* kEnderecoHomologacao = "bb.cobranca.homologacao";
  static constexpr const char* kEnderecoToken = "bb.token";
  static constexpr const char* kEnderecoTokenHomologacao = "bb.token.homologacao";

 protected:
  void Authorization() override { DefinirBearer(ObterToken()); }
  void DefinirTipoConteudo() override { PContentType = "application/json"; }
  void DefinirURL() override;
  void GerarHeader() override;
  void GerarDados() override;

 private:
  std::string Id() const;
  std::string ParametrosConsulta() const;
  Json Convenio() const;
  Json CorpoInclusao();
  Json CorpoAlteracao();
};

class TRetornoEnvio_BancoBrasil_API : public TRetornoEnvioREST {
 public:
  using TRetornoEnvioREST::TRetornoEnvioREST;
  bool LerListaRetorno() override;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  const char* NomeClasse() const override { return "TRetornoEnvio_BancoBrasil_API"; }
};

// The species number of Banco do Brasil's table ("CH" 1 ... "PC" 22, exact letters); any
// other text read as a number, 0 when it is none. PenseBank takes the same table.
int CodigoEspecieBB(const std::string& especie);

// "05.03.2024", as the bank writes dates; a null date when the text is not one.
rtl::Date DataPontos(const std::string& texto);

}  // namespace boleto::ws
