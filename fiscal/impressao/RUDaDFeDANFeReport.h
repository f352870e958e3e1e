#pragma once
// The base of the NF-e and NFC-e print components: the link to the NF-e component, the
// print entry points the component and its notes call (each raising here until a
// concrete printer overrides it), the settings both document models share, the PDF
// folder of NF-e documents, and the small text builders and value calculators that turn
// item and note fields into the printed texts of every layout.
#include <set>
#include <string>
#include <vector>

#include "fiscal/nfe/ImpressaoNFe.h"
#include "fiscal/nfe/fscNFe.h"
#include "fiscal/print/RUDaDFeReport.h"
#include "platform/rtl/decimal.h"

class QIODevice;

namespace fiscal {

class TRUDaNFe;
class TRUDaDFe;

enum TfscTributos : std::uint8_t { trbNenhum, trbNormal, trbSeparadamente };
enum TinfAdcProd : std::uint8_t { infNenhum, infDescricao, infSeparadamente };
enum TValorLiquido : std::uint8_t { TVLFrete, TVLDesconto, TVLOutros, TVLSeguros };
using TValoresLiquido = std::set<TValorLiquido>;

// Money on the prints, from the one money type: 1.234,50.
inline std::string Moeda(const rtl::Decimal& v) { return v.display(2); }
// 00.000.000/0000-00 for 14 characters, else 000.000.000-00 (digits padded in front).
std::string FormatarCNPJouCPF(const std::string& documento);
// 00000-000 of a postal code held as a number; empty for 0.
std::string FormatarCEP(int cep);
// (00)0000-0000 / (00)00000-0000 from the digits; other lengths as the digits.
std::string FormatarFone(const std::string& fone);
// A state registration in the mask of its state (`uf`) for its number of digits
// ("110.042.490.114" in SP, "224/3658792" in RS); "ISENTO", a text with letters, a state
// without a mask for that length, or an unknown state: the text as stored.
std::string FormatarIE(const std::string& ie, const std::string& uf);
// Date and date-time in the fixed Brazilian forms; empty for a null date.
std::string DataBR(const rtl::DateTime& d);
std::string DataHoraBR(const rtl::DateTime& d);
// Every occurrence of `de` in `texto` replaced by `para` (an empty `de` changes nothing).
std::string SubstituirTodos(const std::string& texto, const std::string& de, const std::string& para);
// The digits of an Id ("NFe3525..." gives "3525...").
std::string SomenteDigitos(const std::string& texto);

class TRUDaDFeDANFeReport : public TRUDaDFeReport, public TRUDaNFeImpressao {
 public:
  TRUDaDFeDANFeReport() = default;
  ~TRUDaDFeDANFeReport() override;
  TRUDaDFeDANFeReport(const TRUDaDFeDANFeReport&) = delete;
  TRUDaDFeDANFeReport& operator=(const TRUDaDFeDANFeReport&) = delete;

  // The link both ways: the component's DANFE points back to this printer. A component
  // of another kind raises ERUDaNFeException "RUDaDANFE.NFE deve ser do tipo TRUDaNFe"
  // and keeps the old link.
  TRUDaNFe* RUDaNFe() const { return nfe_; }
  void setRUDaNFe(TRUDaDFe* componente);
  // Told by a component that is going away (its DANFE link cleared on both sides).
  void ComponenteRemovido(const TRUDaDFe* componente) override;

  TfscTipoImpressao TipoDANFE() const { return tipoDANFE_; }
  virtual void SetTipoDANFE(TfscTipoImpressao tipo);

  bool QuebraLinhaEmDetalhamentos = true;
  bool ImprimeTotalLiquido = false;
  TfscTributos ImprimeTributos = trbNormal;
  bool ExibeICMSDesoneradoComoDesconto = false;
  bool ExibeTotalTributosItem = false;
  TinfAdcProd ExibeInforAdicProduto = infDescricao;
  bool ImprimeCodigoEan = false;
  bool ImprimeInfContr = true;
  bool ImprimeNomeFantasia = false;
  bool ImprimeXPedNItemPed = false;

  std::string Protocolo;
  bool Cancelada = false;
  rtl::Decimal vTribFed, vTribEst, vTribMun;
  std::string FonteTributos;
  std::string ChaveTributos;

  // Entry points: one note, or (null) every note of the linked component. A stream
  // entry point raises "AStream precisa estar definido" without a stream.
  void ImprimirDANFE(const TNFe* nfe) override;
  virtual void ImprimirDANFECancelado(const TNFe* nfe);
  virtual void ImprimirDANFEResumido(const TNFe* nfe);
  virtual void ImprimirDANFEPDF(const TNFe* nfe);
  virtual void ImprimirDANFEPDF(QIODevice* stream, const TNFe* nfe);
  std::string GerarPDFDANFE(const TNFe* nfe) override {
    ImprimirDANFEPDF(nfe);
    return ArquivoPDF();
  }
  std::string ArquivoPDFGerado() const override { return ArquivoPDF(); }
  virtual void ImprimirDANFEResumidoPDF(const TNFe* nfe);
  virtual void ImprimirDANFEResumidoPDF(QIODevice* stream, const TNFe* nfe);
  void ImprimirEVENTO() override { ImprimirEVENTO(nullptr); }
  virtual void ImprimirEVENTO(const TNFe* nfe);
  virtual void ImprimirEVENTOPDF(const TNFe* nfe);
  virtual void ImprimirEVENTOPDF(QIODevice* stream, const TNFe* nfe);
  void ImprimirINUTILIZACAO() override { ImprimirINUTILIZACAO(nullptr); }
  virtual void ImprimirINUTILIZACAO(const TNFe* nfe);
  virtual void ImprimirINUTILIZACAOPDF(const TNFe* nfe);
  virtual void ImprimirINUTILIZACAOPDF(QIODevice* stream, const TNFe* nfe);

  std::string AplicarSeparadorPathPDF(const std::string& pasta) const override;

  // Text builders.
  virtual std::string SeparadorDetalhamentos() const;
  virtual std::string ManterCodigo(const std::string& cEAN, const std::string& cProd) const;
  virtual std::string ManterNomeImpresso(const std::string& xNome, const std::string& xFant) const;
  virtual std::string ManterUnidades(const std::string& uCom, const std::string& uTrib) const;
  virtual std::string ManterQuantidades(const rtl::Decimal& qCom, const rtl::Decimal& qTrib) const;
  virtual std::string ManterValoresUnitarios(double vUnCom, double vUnTrib) const;
  virtual std::string ManterInfAdFisco(const TNFe& nfe) const;
  virtual std::string TrataDocumento(const std::string& documento) const;
  virtual std::string ManterinfAdProd(const TNFe& nfe, int item) const;
  virtual std::string ManterXPedNItemPed(const TNFe& nfe, int item) const;
  virtual std::string ManterInfCompl(const TNFe& nfe) const;
  virtual std::string ManterInfContr(const TNFe& nfe) const;
  virtual std::string ManterObsFisco(const TNFe& nfe) const;
  virtual std::string ManterProcreferenciado(const TNFe& nfe) const;
  virtual std::string ManterVprod(const rtl::Decimal& vProd, const rtl::Decimal& vDesc) const;
  virtual std::string ManterCst(TfscCRT crt, TfscCSOSNIcms csosn, TfscCSTIcms cst) const;
  virtual std::string ManterdvTotTrib(const rtl::Decimal& vTotTrib) const;
  std::string ManterXProd(const TNFe& nfe, int item) const;

  // Value calculators, in the one money type; an index that names no item gives 0.
  rtl::Decimal CalcularValorLiquidoItem(const TNFe& nfe, int item, const TValoresLiquido& partes) const;
  rtl::Decimal CalcularValorLiquidoItem(const TNFe& nfe, int item) const;
  rtl::Decimal CalcularValorDescontoTotal(const TNFe& nfe) const;
  rtl::Decimal CalcularValorDescontoItem(const TNFe& nfe, int item) const;

 protected:
  // The given note, or every note of the linked component in order; raises
  // "Componente RUDaNFe não atribuído" when there is neither.
  std::vector<const TNFe*> NotasAImprimir(const TNFe* nfe) const;
  [[noreturn]] void NaoImplementado(const char* operacao) const;
  virtual const char* NomeClasse() const { return "TRUDaDFeDANFeReport"; }
  static const TDetCollectionItem* Item(const TNFe& nfe, int item);

 private:
  TRUDaNFe* nfe_ = nullptr;
  TfscTipoImpressao tipoDANFE_ = tiRetrato;
};

}  // namespace fiscal
