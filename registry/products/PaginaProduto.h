#pragma once
// The product's edit page: every field of a product with its captions, lengths and key
// filters, the price and margin calculations and the goods/services switch of the fiscal
// fields. The product registry edits products on it; the cloud catalogue shows its rows
// on the same page.
#include <QWidget>
#include <functional>
#include <string>

#include "registry/products/Produto.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace db {
class Connection;
}

class PaginaProduto {
 public:
  QCheckBox* CheckBoxAtivo;
  QLineEdit *EditControle, *EditCodBarras, *EditCodFabricante, *EditProduto;
  QComboBox *CbUnidade, *DBGrupo, *DBMarca, *DBMedida;
  QLineEdit *EditCusto, *EditLucro, *EditVenda, *EditEstAtual, *EditEstMinimo, *EditEstMaximo, *EditObr;
  QCheckBox *CheckBoxImpar, *CheckBoxGenerico, *CheckBoxPromo;
  QLineEdit *EditDesconto, *EditComissao, *EditPeso, *EditGarantia, *EditDura, *EditValidade;
  QGroupBox* GroupBoxFiscal;
  QComboBox *CBItemSpeed, *CBST, *CBOrigem;
  QLineEdit *EditCFOPde, *EditCFOPfe, *EditCST, *EditCEST, *EditCSTpiscofins, *EditCSTipi, *EditNCM, *EditICMS,
      *EditIPI, *EditMVA, *EditRBC, *EditCSP, *EditPOSECF, *EditLocalFisico;
  QPlainTextEdit* MemoNCM;
  QLabel *LabelICMS, *LabelNCM, *LabelCST, *LabelCSP, *ImageProd;

  // The company's tax regime ("01", "02", "03"); read from the company record.
  std::string RegimeTributario;
  void leRegimeTributario(db::Connection& c);

  void CalculaVenda();
  void CalculaLucro();
  // The goods/services and tax-substitution switch. `aplicaValores`: the user changed the
  // choice, so the service defaults are written; when a stored row is shown only the
  // labels and enabled states follow, and the stored values stay.
  void ICMSouISSouST(bool aplicaValores);
  // Shows the picture bytes on the page (empty: the placeholder); a picture that is not a
  // JPEG gives the warning box and the placeholder.
  void mostraFoto(const QByteArray& jpeg);

 protected:
  // Builds the fields and their layout into `painel`.
  void montaPagina(QWidget* painel);
  // The defaults of a new product.
  void limpaCampos();
  // The product's values in the fields, with the page's masks.
  void mostraProduto(const produtos::Produto& p);
  produtos::Produto doFormulario() const;
  // The first decimal field that holds text but no number.
  std::optional<produtos::Recusa> numeroInvalido() const;
  // How the switch enables a field (the registry keeps the fields its rights refuse off).
  std::function<void(QWidget*, bool)> habilitaCampo = [](QWidget* w, bool sim) { w->setEnabled(sim); };
};
