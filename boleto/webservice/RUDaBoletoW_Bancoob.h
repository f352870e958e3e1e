#pragma once
// Sicoob's boleto API (collection, version 2): registration, changes by the title's
// occurrence, write-off and detail of one title. Homologation goes to the bank's sandbox
// with its fixed token; production asks for an OAuth2 token.
#include "boleto/webservice/RUDaBoletoWSREST.h"

namespace boleto::ws {

class TBoletoW_Bancoob : public TBoletoWSREST {
 public:
  explicit TBoletoW_Bancoob(TBoletoWS& driver);
  const char* NomeClasse() const override { return "TBoletoW_Bancoob"; }
  std::string GerarRemessa() override;
  bool Enviar() override;

  static constexpr const char* kEnderecoProducao = "sicoob.cobranca";
  static constexpr const char* kEnderecoHomologacao = "sicoob.cobranca.homologacao";
  static constexpr const char* kEnderecoToken = "sicoob.token";
  static constexpr const char* kTokenSandbox = "sicoob.token.sandbox";

 protected:
  void Authorization() override;
  void DefinirTipoConteudo() override { PContentType = "application/json"; }
  void DefinirURL() override;
  void GerarHeader() override;
  void GerarDados() override;
  std::string ObterToken() override;
  void DefinirParametrosOAuth() override;

 private:
  std::string NNDigitos();
  Json Comuns(bool comNossoNumero);
  Json CorpoInclusao();
  Json CorpoAlteracao();
  void Descontos(Json& j);
  void Juros(Json& j);
  void Multa(Json& j);
};

class TRetornoEnvio_Bancoob : public TRetornoEnvioREST {
 public:
  using TRetornoEnvioREST::TRetornoEnvioREST;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  bool LerListaRetorno() override { return true; }  // the writer refuses list queries
  const char* NomeClasse() const override { return "TRetornoEnvio_Bancoob"; }
};

// "2024-03-05T00:00:00-03:00": the date and time with the machine's current UTC offset.
std::string DataHoraSicoob(const rtl::Date& d, const rtl::Time& t = {});
// The amount written after the first "R$" of a text; "." or "," before the decimals
// (only the last one counts); 0 when unreadable.
rtl::Decimal ValorAposRS(const std::string& texto);

}  // namespace boleto::ws
