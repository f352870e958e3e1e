#pragma once
// The taxpayer registry query of the NF-e web services: a state authority is asked for
// the registry entries of a taxpayer identified by exactly one of CNPJ, CPF or state
// registration (IE), and answers one record per registered establishment. The request
// is signed by nothing; it travels with the company's certificate over HTTPS.
//
// `TRUDaNFeCadastro` is the NF-e component's part the registry screens need: the NF-e
// model name, namespace and service address table, with this one service.
#include <memory>
#include <string>
#include <vector>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/dfe/RUDaDFeWebService.h"

namespace fiscal {

struct TConsCad {
  std::string UF, IE, CNPJ, CPF, Versao;
  std::string GerarXML() const;
};

struct TInfCadCollectionItem {
  std::string IE, CNPJ, CPF, UF;
  int cSit = 0, indCredNFe = 0, indCredCTe = 0;
  std::string xNome, xFant, xRegApur;
  int CNAE = 0;
  rtl::Date dIniAtiv, dUltSit, dBaixa;
  std::string IEUnica, IEAtual, xLgr, nro, xCpl, xBairro;
  int cMun = 0;
  std::string xMun;
  int CEP = 0;
};

struct TRetConsCad {
  std::string Arquivo;  // the answer to read
  std::string versao, verAplic, xMotivo, UF, IE, CNPJ, CPF;
  int cStat = 0, cUF = 0;
  rtl::DateTime dhCons;
  std::vector<TInfCadCollectionItem> InfCad;
  bool LerXML();
};

enum TVersaoCadastroNFe : std::uint8_t { ve200, ve300, ve310, ve400 };

class TRUDaNFeCadastro : public TRUDaDFe {
 public:
  TRUDaNFeCadastro();
  TVersaoCadastroNFe VersaoDF = ve400;
  std::string GetNomeModeloDFe() override { return "NFe"; }
  std::string GetNameSpaceURI() override;

 protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;
};

class TNFeConsultaCadastro : public TDFeWebService {
 public:
  explicit TNFeConsultaCadastro(TRUDaNFeCadastro* owner);

  std::string UF;
  const std::string& CNPJ() const { return cnpj_; }
  const std::string& CPF() const { return cpf_; }
  const std::string& IE() const { return ie_; }
  // Setting one identifier to a non-empty value empties the other two.
  void setCNPJ(const std::string& v);
  void setCPF(const std::string& v);
  void setIE(const std::string& v);

  std::string versao, verAplic, xMotivo;
  int cStat = 0, cUF = 0;
  rtl::DateTime DhCons;
  const TRetConsCad& RetConsCad() const { return *ret_; }

  void Clear() override;
  std::string TextoLog() override;

 protected:
  void PrepararServico() override;
  void EncerrarServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarVersaoDadosSoap() override;
  std::string MontarUFSoap() override;
  std::string NomeClasse() const override { return "TNFeConsultaCadastro"; }

 private:
  TRUDaNFeCadastro* nfe_;
  std::string cnpj_, cpf_, ie_;
  std::string bodyAnterior_, headerAnterior_;
  std::unique_ptr<TRetConsCad> ret_ = std::make_unique<TRetConsCad>();
};

}  // namespace fiscal
