#pragma once
// Itaú's cash-management boleto API (version 2): registration, instructions chosen by
// the title's occurrence, write-off, list and detail queries. The token request and the
// bank's identification headers (API key, flow and correlation identifiers) are its own.
#include "boleto/webservice/RUDaBoletoWSREST.h"

namespace boleto::ws {

class TBoletoW_Itau_API : public TBoletoWSREST {
 public:
  explicit TBoletoW_Itau_API(TBoletoWS& driver);
  const char* NomeClasse() const override { return "TBoletoW_Itau_API"; }

  // Settings: the API base, the query base and the token endpoint, each per environment
  // (homologation queries go to the homologation API base).
  static constexpr const char* kEnderecoProducao = "itau.cobranca";
  static constexpr const char* kEnderecoHomologacao = "itau.cobranca.homologacao";
  static constexpr const char* kEnderecoConsulta = "itau.consulta";
  static constexpr const char* kEnderecoToken = "itau.token";
  static constexpr const char* kEnderecoTokenHomologacao = "itau.token.homologacao";

 protected:
  void Authorization() override;
  void DefinirTipoConteudo() override { PContentType = "application/json"; }
  void DefinirURL() override;
  void GerarHeader() override;
  void GerarDados() override;
  std::string ObterToken() override;

 private:
  bool Homologacao() const { return Config().Ambiente == TfscTipoAmbiente::taHomologacao; }
  std::string Beneficiario() const;
  std::string DigitoConta() const;
  Json CorpoInclusao() const;
  Json CorpoAlteracao() const;
};

class TRetornoEnvio_Itau_API : public TRetornoEnvioREST {
 public:
  using TRetornoEnvioREST::TRetornoEnvioREST;
  bool LerListaRetorno() override;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  const char* NomeClasse() const override { return "TRetornoEnvio_Itau_API"; }
};

// Itaú's species code: "DM" "01", "NP" "02" ... "BP" "18" (letter case ignored), else "99".
std::string CodigoEspecieItau(const std::string& especie);
// The bank's amount and percentage fields: cents in 17 digits (150.50 gives
// "00000000000015050"), a rate times 100 000 in 12 digits (2.5 gives "000000250000").
std::string ValorItau17(rtl::Decimal v);
std::string PercentualItau12(rtl::Decimal v);
// A rate as the instructions take it: five decimals with a point ("2.50000").
std::string CincoCasas(rtl::Decimal v);
// A text of cents read as an amount ("15050" gives 150.50); 0 when not a number.
rtl::Decimal CentavosItau(const std::string& texto);

}  // namespace boleto::ws
