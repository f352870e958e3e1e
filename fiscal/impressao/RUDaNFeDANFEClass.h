#pragma once
// Between the DANFE print base and the printers: the DANFE settings and the builders of
// the item detail texts (vehicles, medicines, arms, fuel, traceability, approximate
// taxes) and of the additional data box (protocol, SUFRAMA, payments, referenced
// documents, contingency); and the NFC-e receipt settings with its payment description.
#include <set>
#include <string>

#include "fiscal/impressao/RUDaDFeDANFeReport.h"

namespace fiscal {

enum TDetVeiculo : std::uint8_t {
  dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie, dv_tpComb, dv_nMotor,
  dv_CMT, dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic, dv_espVeic, dv_VIN, dv_condVeic, dv_cMod,
  dv_cCorDENATRAN, dv_lota, dv_tpRest
};
enum TDetMedicamento : std::uint8_t { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento : std::uint8_t { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel : std::uint8_t {
  dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE
};
enum TDetRastro : std::uint8_t { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };
enum TDescricaoPagamento : std::uint8_t { icaTipo, icaBandeira, icaAutorizacao };

class TRUDaNFeDANFEClass : public TRUDaDFeDANFeReport {
 public:
  TImprimirUnidQtdeValor ImprimeValor = iuComercial;
  bool ImprimeDescPorPercentual = false;
  bool ImprimeDetalhamentoEspecifico = true;
  TfscImprimeDescAcrescItem ImprimeDescAcrescItem = idaiSempre;
  TPosRecibo PosCanhoto = prCabecalho;
  TPosReciboLayout PosCanhotoLayout = prlPadrao;
  bool ExibeResumoCanhoto = true;
  std::string TextoResumoCanhoto;
  bool ExibeCampoFatura = true;
  bool ExibeDadosISSQN = false;
  bool ExibeDadosDocReferenciados = true;
  bool ExibeDadosInscricaoSuframa = true;
  std::set<TDetVeiculo> DetVeiculos{dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
  std::set<TDetMedicamento> DetMedicamentos{dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
  std::set<TDetArmamento> DetArmamentos{da_tpArma, da_nSerie, da_nCano, da_descr};
  std::set<TDetCombustivel> DetCombustiveis{dc_cProdANP, dc_CODIF,     dc_qTemp,     dc_UFCons,
                                            dc_CIDE,     dc_qBCProd,   dc_vAliqProd, dc_vCIDE};
  std::set<TDetRastro> DetRastros{dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
  bool ExpandirDadosAdicionaisAuto = false;
  TfscInformacoesDePagamento ExibeCampoDePagamento = eipNunca;

  TfscPercentualTributos TributosPercentual() const { return tributosPercentual_; }
  // Any base but ptPersonalizado resets the fixed percentage to 0.
  void setTributosPercentual(TfscPercentualTributos v);
  double TributosPercentualPersonalizado() const { return tributosPersonalizado_; }
  void setTributosPercentualPersonalizado(double v);  // kept only under ptPersonalizado
  bool FormularioContinuoAtivo() const { return FormularioContinuo; }
  void setFormularioContinuo(bool v) { FormularioContinuo = v; }

  virtual std::string ManterVeiculos(const TNFe& nfe, int item) const;
  virtual std::string ManterMedicamentos(const TNFe& nfe, int item) const;
  virtual std::string ManterArma(const TNFe& nfe, int item) const;
  virtual std::string ManterCombustivel(const TNFe& nfe, int item) const;
  virtual std::string ManterRastro(const TNFe& nfe, int item) const;
  // The item discount, or its percentage of unit value × quantity.
  virtual rtl::Decimal ManterVDesc(const rtl::Decimal& vDesc, double vUnCom, const rtl::Decimal& qCom) const;
  virtual std::string ManterDocreferenciados(const TNFe& nfe) const;
  virtual std::string ManterContingencia(const TNFe& nfe) const;
  virtual double ManterVTribPerc(const rtl::Decimal& vTotTrib, const rtl::Decimal& vProd,
                                 const rtl::Decimal& vNF) const;
  virtual std::string ManterValAprox(const TNFe& nfe, int item) const;
  std::string ManterinfAdProd(const TNFe& nfe, int item) const override;

  bool ManterColunaDesconto(const rtl::Decimal& valor) const;
  std::string ManterProtocolo(const TNFe& nfe) const;
  std::string ManterSuframa(const TNFe& nfe) const;
  std::string ManterPagamentos(const TNFe& nfe) const;
  // The text of the DANFE's additional data box, every ";" turned into a line break.
  std::string ManterInformacoesDadosAdicionais(const TNFe& nfe) const;

  // "CFe-SAT Ref.:", "NFCe Ref.:" or "NFe Ref.:" by the key's model digits.
  static std::string DescricaoModeloReferenciado(const std::string& chave);
  static std::string AcrescentarReferencia(const std::string& atual, const std::string& rotulo,
                                           const std::string& valor);
  static std::string AcrescentarPagamento(const std::string& atual, const std::string& texto);

 protected:
  const char* NomeClasse() const override { return "TRUDaNFeDANFEClass"; }

 private:
  TfscPercentualTributos tributosPercentual_ = ptValorProdutos;
  double tributosPersonalizado_ = 0;
};

class TRUDaNFeDANFCEClass : public TRUDaDFeDANFeReport {
 public:
  int LarguraBobina = 302;  // roll width in report pixels (96 per inch)
  bool ImprimeDescAcrescItem = true;
  bool ImprimeItens = true;
  bool ImprimeQRCodeLateral = false;
  bool ImprimeLogoLateral = false;
  int EspacoFinal = 38;
  std::set<TDescricaoPagamento> DescricaoPagamentos{icaTipo, icaBandeira};
  bool FormularioContinuoAtivo() const { return FormularioContinuo; }
  void setFormularioContinuo(bool v) { FormularioContinuo = v; }

  bool ImprimeEmUmaLinha() const { return umaLinha_; }
  void setImprimeEmUmaLinha(bool v);  // on turns ImprimeEmDuasLinhas off
  bool ImprimeEmDuasLinhas() const { return duasLinhas_; }
  void setImprimeEmDuasLinhas(bool v);  // on turns ImprimeEmUmaLinha off

  rtl::Decimal vTroco;
  bool ViaConsumidor = false;

  virtual std::string ManterDescricaoPagamentos(const TpagCollectionItem& pagamento) const;

 protected:
  const char* NomeClasse() const override { return "TRUDaNFeDANFCEClass"; }

 private:
  bool umaLinha_ = false;
  bool duasLinhas_ = false;
};

}  // namespace fiscal
